/*
 * Measures, places and paints what the graph adds to a chart besides its series. Font metrics come
 * from the device a legend is drawn on, and fixed gaps are scaled from screen pixels to that
 * device's pixels. GraphBars maps its bars through a series attached to the chart's axes, so it
 * needs SetFrame before it draws anything. GraphLegend measures its names in SetNames; WidthFor
 * and LayOut then only add up the stored widths for a given number of rows per column, and paint
 * walks the same columns.
 */
#include "gui/common/graph_items.h"

#include <QAbstractSeries>
#include <QChart>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "common/graph_request.h"

namespace kw::gui::common {

namespace {

// Without a device the metrics are the screen's.
QFontMetricsF Metrics(const QFont& font, const QPaintDevice* device) {
  return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

// The device's pixels to a pixel of the screen: gaps keep their share of the text. (A painter's
// font is bound to its device, so its metrics cannot tell the screen's size.)
double PixelScale(const QPaintDevice* device) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With a 600 dpi printer and a 96 dpi screen this gives 6.25, so a 5-pixel gap becomes 31.25
  // printer pixels; with no device or no screen it is 1.
  return device && screen ? device->logicalDpiY() / screen->logicalDotsPerInchY() : 1.0;
}

}  // namespace

QColor SeriesColor(int series) {
  const std::array<int, 3> rgb = GraphSeriesColor(series);
  return QColor(rgb[0], rgb[1], rgb[2]);
}

// A binary search for the fewest rows whose width fits. It expects the width to shrink or stay the
// same as rows grow. For count 10, with 4 or more rows fitting: middle 5 fits, 3 fails, 4 fits,
// giving 4. It returns `count` when nothing fits, and 1 for a count of 0.
int FewestRows(int count, double width, const std::function<double(int)>& layOut) {
  int rows = std::max(count, 1);
  for (int low = 1; low < rows;) {
    const int middle = (low + rows) / 2;
    if (layOut(middle) <= width)
      rows = middle;
    else
      low = middle + 1;
  }
  return rows;
}

// ---- GraphBars

GraphBars::GraphBars(QChart* chart) : QGraphicsObject(chart), chart_(chart) {
  setObjectName(QStringLiteral("GraphBars"));
  setZValue(2.5);  // above the grid lines, below the axes and the series
  // The bounding rectangle is the plot area, so each change of the plot area changes the item's
  // geometry.
  connect(chart, &QChart::plotAreaChanged, this, [this] { prepareGeometryChange(); });
}

void GraphBars::SetBars(std::vector<Bar> bars, int seriesCount) {
  bars_ = std::move(bars);
  colours_.clear();
  // Colours are indexed by series minus one: each bar's series must lie in 1 … seriesCount.
  for (int i = 1; i <= seriesCount; ++i) colours_.push_back(SeriesColor(i));
  setProperty("barCount", static_cast<qulonglong>(bars_.size()));
}

void GraphBars::SetFrame(QAbstractSeries* anchor, QRectF range) {
  anchor_ = anchor;
  range_ = range;
  update();
}

QRectF GraphBars::boundingRect() const { return chart_->plotArea(); }

void GraphBars::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  // Nothing is drawn until SetFrame has given an anchor series and a range with some width and
  // height.
  if (!anchor_ || bars_.empty() || range_.width() <= 0 || range_.height() <= 0) return;
  const QPointF a = chart_->mapToPosition(range_.topLeft(), anchor_);
  const QPointF b = chart_->mapToPosition(range_.bottomRight(), anchor_);
  // Two mapped corners give a linear scale. For a range 0…10 mapped to 50…550 pixels, sx is 50
  // pixels per unit; sy is usually negative, because Y grows upward.
  const double sx = (b.x() - a.x()) / range_.width();
  const double sy = (b.y() - a.y()) / range_.height();
  auto at = [&](double x, double y) {
    return QPointF(a.x() + (x - range_.left()) * sx, a.y() + (y - range_.top()) * sy);
  };
  painter->setClipRect(chart_->plotArea());
  // Each bar runs from its value down to 0, and normalized() keeps negative bars and a flipped Y
  // scale drawable.
  for (const Bar& bar : bars_)
    painter->fillRect(QRectF(at(bar.left, bar.y), at(bar.right, 0)).normalized(), colours_[bar.series - 1]);
}

// ---- GraphLegend

GraphLegend::GraphLegend(QChart* chart) : QGraphicsObject(chart) {
  setObjectName(QStringLiteral("GraphLegend"));
  setZValue(5);
}

void GraphLegend::SetNames(std::vector<Entry> entries, const QFont& font, const QColor& textColour,
                           const QPaintDevice* device) {
  const double dpi = device ? device->logicalDpiY() : 0;
  // Names are measured again only when the font, the device's dpi or the names change; the text
  // colour is always taken.
  bool same = font == font_ && dpi == dpi_ && entries.size() == entries_.size();
  for (size_t k = 0; same && k < entries.size(); ++k) same = entries[k].name == entries_[k].name;
  textColour_ = textColour;
  if (!same) {
    prepareGeometryChange();
    font_ = font;
    dpi_ = dpi;
    const QFontMetricsF metrics = Metrics(font, device);
    row_ = ItemHeight(font, device);
    square_ = std::round(0.6 * metrics.height());
    textGap_ = kTextGap * PixelScale(device);
    columnGap_ = kColumnGap * PixelScale(device);
    widths_.clear();
    for (const Entry& entry : entries) widths_.push_back(metrics.horizontalAdvance(entry.name));
  }
  entries_ = std::move(entries);
  first_ = 0;
  count_ = entries_.size();
  setProperty("entryCount", static_cast<int>(count_));
}

// Each column is a square, a gap, its widest name and a column gap. Five names two to a column
// give columns starting at 0, 2 and 4. `first` must not exceed the name count; LayOut clamps it
// first.
double GraphLegend::WidthFor(int perColumn, size_t first, size_t count) const {
  const size_t rows = static_cast<size_t>(std::max(perColumn, 1));
  const size_t end = first + std::min(count, entries_.size() - first);
  double x = 0;
  for (size_t k = first; k < end; k += rows)
    x += square_ + textGap_ + *std::max_element(widths_.begin() + k, widths_.begin() + std::min(end, k + rows)) +
         columnGap_;
  return x;
}

double GraphLegend::LayOut(int perColumn, size_t first, size_t count) {
  // The width and the row count change the bounding rectangle, so the scene is told first.
  prepareGeometryChange();
  perColumn_ = std::max(perColumn, 1);
  first_ = std::min(first, entries_.size());
  count_ = std::min(count, entries_.size() - first_);
  width_ = WidthFor(perColumn_, first_, count_);
  setProperty("entryCount", static_cast<int>(count_));
  update();
  return width_;
}

double GraphLegend::ItemHeight(const QFont& font, const QPaintDevice* device) {
  // A row is the text's height rounded up plus 6 screen pixels, scaled to the device.
  return std::ceil(Metrics(font, device).height()) + 6 * PixelScale(device);
}

// The legend is as high as its fullest column.
QRectF GraphLegend::boundingRect() const { return QRectF(0, 0, width_, row_ * std::min<double>(perColumn_, count_)); }

void GraphLegend::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->setFont(font_);
  const size_t rows = static_cast<size_t>(perColumn_);
  double x = 0;
  for (size_t k = 0; k < count_; ++k) {
    const size_t n = first_ + k;
    // Moves to the next column after every `rows` names, by the width of the column just drawn, as
    // WidthFor counts it.
    if (k > 0 && k % rows == 0)
      x += square_ + textGap_ +
           *std::max_element(widths_.begin() + static_cast<std::ptrdiff_t>(n - rows), widths_.begin() + n) + columnGap_;
    const double y = static_cast<double>(k % rows) * row_;
    const QRectF square(x, y + (row_ - square_) / 2, square_, square_);
    painter->fillRect(square, entries_[n].colour);
    painter->setPen(Qt::black);
    painter->drawRect(square);
    painter->setPen(textColour_);
    painter->drawText(QRectF(x + square_ + textGap_, y, width_ - x, row_), Qt::AlignLeft | Qt::AlignVCenter,
                      entries_[n].name);
  }
}

}  // namespace kw::gui::common
