#pragma once
// The layout of a graph's chart for a given size: where the names of the series stand, which labels
// the X axis shows, how large the pie is, how the heading and the value axis's title are set. It
// works on the chart and its parts alone, so that the window's screen and a sheet (paper, the
// copied picture) lay the chart out alike, and a test lays it out without a window.

#include <QMargins>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "common/graph_request.h"
#include "gui/common/graph_axes.h"
#include "gui/common/graph_items.h"
#include "gui/layer_names.h"

class QAbstractAxis;
class QChart;
class QGraphicsTextItem;
class QGraphicsView;
class QListWidget;
class QPieSeries;
class QValueAxis;

namespace kw::gui::common {

// The heading's design size, in points.
inline constexpr int kGraphTitlePoints = 24;
// The least radius of a pie, in pixels: smaller, it no longer shows its slices.
inline constexpr double kLeastPieRadius = 16;

// The parts of a graph's chart that its layout places and sizes. The window makes them; parts it
// has not made (a chart without axes, a layout without a window) stay null.
struct GraphParts {
  QChart* chart = nullptr;
  QValueAxis* axisY = nullptr;
  std::unique_ptr<GraphXAxis> axisX;
  QPieSeries* pie = nullptr;
  QStringList pieTexts;                 // the pie's labels as plain text
  GraphLegend* legend = nullptr;        // the names in columns, for more series than one column holds
  QGraphicsTextItem* yTitle = nullptr;  // the value axis's title where the plot is lower than its length
  // The names in a list, for more than columns hold: a widget over the view that shows the chart.
  QListWidget* legendList = nullptr;
  QGraphicsView* view = nullptr;
  bool legendOn = false;  // the graph shows a legend
};

class GraphLayout {
 public:
  // Where the names of the series stand: nowhere (one series, or a pie showing its labels), in
  // the chart's own legend, in columns beside the plot, in columns below it, or in a list below it.
  // On a sheet, names that the chart's own legend does not hold stand below the chart (Sheet).
  enum class LegendPlace { None, Chart, Columns, ColumnsBelow, List, Sheet };

  // `wanted`: the chart's size at the window's design size, which the layout assumes before the
  // chart has a size of its own.
  GraphLayout(const GraphPlot& plot, QSizeF wanted) : plot_(plot), wanted_(wanted) {}

  GraphParts parts;

  QSizeF Wanted() const { return wanted_; }

  // The chart's own margins, without room for names or titles, as they stand now.
  void KeepChartMargins();
  LegendPlace Place() const { return place_; }
  bool OnSheet() const { return sheet_; }

  // Chart content that follows the chart's size: the heading, the axes' titles, the labels or
  // ticks of the X axis and the pie's size.
  void FitTitle();
  void FitAxisTitles();
  void LayOutLabels();
  void LayOutValueTicks();
  void FitPie();
  // Places the names of the series; `plotLaidOut`: the chart has just laid its plot out for its size.
  void LayOutLegend(bool plotLaidOut = false);
  std::vector<LegendEntry> LegendEntries() const;

  // Lays the chart out at `size` for a sheet; the names it leaves to the sheet.
  std::vector<LegendEntry> ForSheet(QSizeF size);
  // Lays the chart out at `size` for the screen.
  void ForScreen(QSizeF size);

 private:
  void Resize(QSizeF size);
  // The pie's labels, each on lines that stand whole inside `area` beside a pie of `radius` (lines
  // joined by line feeds); none where a label's word or lines cannot.
  std::optional<QStringList> PieLabelLines(const QRectF& area, double radius) const;
  // Fills the list with the names, in columns of the widest name; returns the height of a row.
  int FillLegendList();
  // The width of the plot before the chart has laid it out: most of the chart's design.
  double PlotWidth() const;

  const GraphPlot& plot_;
  QSizeF wanted_;
  LegendPlace place_ = LegendPlace::None;
  bool sheet_ = false;      // the chart is laid out for a sheet (print, copy)
  bool layingOut_ = false;  // LayOutLegend is running
  QSizeF plotInset_;        // the chart's size less its plot's and the names'
  QMargins chartMargins_;   // the chart's own margins, without room for a legend in columns
  int yTitleRoom_ = 0;      // the width the value axis's title takes left of the axis
};

}  // namespace kw::gui::common
