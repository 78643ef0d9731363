#pragma once
// The axes of a graph fitted to the room they have: which labels or ticks the X axis shows on a
// plot of a given width, and the value axis's range, ticks and number format for the values drawn.

#include <QFont>
#include <QString>
#include <vector>

#include "common/graph_request.h"
#include "gui/layer_names.h"

class QAbstractAxis;
class QValueAxis;

namespace kw::gui::common {

// The X axis of a graph: a category axis whose labels stand at the points they name (a time axis,
// point labels), or a value axis whose ticks stand at whole points when the X values are whole.
class GraphXAxis {
 public:
  GraphXAxis(const GraphPlot& plot, QAbstractAxis* axis, bool whole, double slot)
      : plot_(plot), axis_(axis), whole_(whole), slot_(slot) {}

  QAbstractAxis* axis() const { return axis_; }
  // The axis's range; SetRange does not change the axis itself.
  void SetRange(double lo, double hi) {
    min_ = lo;
    max_ = hi;
  }
  double min() const { return min_; }
  double max() const { return max_; }

  // The labels of the X axis, at most `maxLabels` of them; LayOutLabels shows as many as the
  // axis has room for.
  std::vector<GraphAxisLabel> AxisLabels(int maxLabels) const;
  // The labels the X axis shows on a plot `width` wide.
  std::vector<GraphAxisLabel> LabelsFor(double width) const;
  // The most ticks of a whole-numbered X axis on a plot `width` wide.
  int ValueTicksFor(double width) const;
  // How many labels or ticks the X axis shows on a plot `width` wide (0: as many at every width).
  int LabelCount(double width) const;
  // How much further right the chart's margin must reach for the last label of the X axis, on a
  // plot `width` wide, to stand whole within `room` right of the plot.
  double LabelReach(double width, double room) const;

  // Shows the labels a plot `width` wide has room for (a category axis).
  void LayOutLabels(double width);
  // Ticks at whole points only, as many as have room for their labels (a whole-numbered value axis).
  void LayOutValueTicks(double width);

 private:
  QFont LabelsFont() const;

  const GraphPlot& plot_;
  QAbstractAxis* axis_;
  bool whole_;   // the X values are whole numbers: ticks and labels of X stay whole
  double slot_;  // distance of neighbouring points
  double min_ = 0;
  double max_ = 0;
};

// Sets the value axis to show values from `lo` to `hi` (lo > hi: no values) on round numbers;
// `whole`: the values are whole numbers (counts), ticked and labelled whole.
void FitValueAxis(QValueAxis* axis, double lo, double hi, bool whole);

}  // namespace kw::gui::common
