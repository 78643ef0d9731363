#pragma once
// What the graph window paints onto its chart besides the chart's own series: the bars of the bar
// kinds, and the names of many series in columns. Both serve the screen and the sheet alike.

#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "gui/layer_names.h"

class QAbstractSeries;
class QChart;
class QPaintDevice;

namespace kw::gui::common {

// The colour of value series `series` (1 …).
QColor SeriesColor(int series);

// A series as its legend names it.
struct LegendEntry {
  QString name;
  QColor colour;
};

// The fewest rows of `count` names in columns that stand within `width`; `layOut` lays them out so
// many to a column and gives the width they take.
int FewestRows(int count, double width, const std::function<double(int)>& layOut);

// The bars of the bar kinds, painted as rectangles straight onto the chart: quick for long series,
// and placed at the points' X values on any X axis.
class GraphBars : public QGraphicsObject {
 public:
  struct Bar {
    double left;
    double right;
    double y;
    int series;
  };

  explicit GraphBars(QChart* chart);

  void SetBars(std::vector<Bar> bars, int seriesCount);
  // The axes' ranges and a series attached to them, for placing the bars.
  void SetFrame(QAbstractSeries* anchor, QRectF range);

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

 private:
  QChart* chart_;
  QPointer<QAbstractSeries> anchor_;
  QRectF range_;
  std::vector<Bar> bars_;
  std::vector<QColor> colours_;
};

// The legend of a graph with more series than one column beside the plot holds: a colour square
// and the whole name of each series, in as many columns as they need. The printed page lists the
// names in it too, when the screen lists them beside the chart. Each name is measured once for a
// font and device: laying the names out again, as the window's size changes, measures nothing.
class GraphLegend : public QGraphicsObject {
 public:
  using Entry = LegendEntry;

  explicit GraphLegend(QChart* chart);

  // The names, in the font as `device` sets it (the screen when none is given); all of them shown.
  void SetNames(std::vector<Entry> entries, const QFont& font, const QColor& textColour,
                const QPaintDevice* device = nullptr);
  size_t NameCount() const { return entries_.size(); }

  // The width `count` names from `first` take `perColumn` to a column.
  double WidthFor(int perColumn, size_t first = 0, size_t count = SIZE_MAX) const;
  // Shows `count` names from `first`, `perColumn` to a column; returns the width they take.
  double LayOut(int perColumn, size_t first = 0, size_t count = SIZE_MAX);
  static double ItemHeight(const QFont& font, const QPaintDevice* device = nullptr);

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

 private:
  static constexpr double kTextGap = 5;
  static constexpr double kColumnGap = 14;
  std::vector<Entry> entries_;
  std::vector<double> widths_;  // of each name, in the font on its device
  QFont font_;
  double dpi_ = -1;  // the device's (0: the screen)
  QColor textColour_;
  size_t first_ = 0;  // the names shown
  size_t count_ = 0;
  int perColumn_ = 1;
  double row_ = 1;
  double square_ = 1;
  double textGap_ = kTextGap;
  double columnGap_ = kColumnGap;
  double width_ = 0;
};

}  // namespace kw::gui::common
