/*
 * Builds the chart series a graph window draws its plot with: each value series becomes a line (or
 * bare markers), a stacked area, or an empty line carrying a bar series's legend entry; the pie
 * gets one slice per series; bars and confidence bands are built apart. Values come from flat
 * vectors laid out series after series, PointCount values each, and a NaN is an open point that is
 * skipped. Areas must be made series by series in order, since each stacks on the running sums the
 * earlier ones left in `stacked`.
 */
#include "gui/common/graph_series.h"

#include <QAreaSeries>
#include <QLineSeries>
#include <QPen>
#include <QPieSeries>
#include <cmath>
#include <limits>

namespace kw::gui::common {

namespace {

QLineSeries* NewLineSeries(QObject* parent, const QList<QPointF>& points) {
  auto* series = new QLineSeries(parent);
  series->replace(points);
  return series;
}

// A line through one point draws nothing: a series of one point shows it as a marker, the chart's
// own one.
void ShowLonePoint(QLineSeries* series) {
  if (series->count() == 1) series->setPointsVisible(true);
}

QPen SeriesPen(int series) {
  QPen pen(SeriesColor(series));
  pen.setWidth(2);
  return pen;
}

// The series is made without a parent; the caller places it.
QAbstractSeries* MakeLine(const GraphPlot& plot, int series, bool markersOnly) {
  QLineSeries* line = NewLineSeries(nullptr, SeriesPoints(plot, plot.Y, series));
  QPen pen = SeriesPen(series);
  if (markersOnly) {
    // Markers without lines, drawn by the line series itself: one item for the whole series.
    pen.setStyle(Qt::NoPen);
    line->setPointsVisible(true);
    line->setMarkerSize(4);
  }
  ShowLonePoint(line);
  line->setPen(pen);
  return line;
}

QAbstractSeries* MakeBarLegendEntry(int series) {
  // The bars item draws the bars; the empty series carries the legend entry and the axes.
  QLineSeries* entry = NewLineSeries(nullptr, {});
  entry->setPen(SeriesPen(series));
  return entry;
}

// `stacked` needs one running sum per point. Values 2 and 3 at a point with a sum of 0 give the
// first area 0 to 2 and the second 2 to 5.
QAbstractSeries* MakeStackedArea(const GraphPlot& plot, int series, std::vector<double>& stacked) {
  const int points = plot.PointCount;
  QList<QPointF> top;
  QList<QPointF> bottom;
  top.reserve(points);
  bottom.reserve(points);
  for (int j = 0; j < points; ++j) {
    // An open point is left out of this area and adds nothing to the stack.
    const double v = plot.y(series, j + 1);
    if (std::isnan(v)) continue;
    // The bottom is taken before the value is added, so the area spans from the earlier sum to the
    // new one.
    bottom.append(QPointF(plot.X[j], stacked[j]));
    stacked[j] += v;
    top.append(QPointF(plot.X[j], stacked[j]));
  }
  auto* area = new QAreaSeries;
  // The boundary lines are parented to the area.
  area->setUpperSeries(NewLineSeries(area, top));
  area->setLowerSeries(NewLineSeries(area, bottom));
  const QPen pen = SeriesPen(series);
  area->setColor(pen.color());
  area->setBorderColor(pen.color());
  area->setPen(pen);
  area->setPointsVisible(top.size() == 1);  // an area of one point has no width: its point shows
  return area;
}

}  // namespace

QList<QPointF> SeriesPoints(const GraphPlot& plot, const std::vector<double>& values, int series) {
  const int points = plot.PointCount;
  QList<QPointF> list;
  list.reserve(points);
  // Series s starts at offset (s − 1) × PointCount: with 3 points, series 2 reads values 3 to 5.
  const double* v = values.data() + static_cast<size_t>(series - 1) * points;
  for (int j = 0; j < points; ++j)
    if (!std::isnan(v[j])) list.append(QPointF(plot.X[j], v[j]));
  return list;
}

QAbstractSeries* MakeValueSeries(const GraphPlot& plot, GraphDrawing drawing, int series,
                                 std::vector<double>& stacked) {
  switch (drawing) {
    case GraphDrawing::Areas:
      return MakeStackedArea(plot, series, stacked);
    case GraphDrawing::Bars:
      return MakeBarLegendEntry(series);
    default:
      return MakeLine(plot, series, drawing == GraphDrawing::Markers);
  }
}

QPieSeries* MakePie(const GraphPlot& plot, QStringList& texts) {
  auto* pie = new QPieSeries;
  texts.clear();
  double total = 0;
  // The total sums each series's first point; a zero total gives every slice a span of 0.
  for (int i = 1; i <= plot.SeriesCount; ++i) total += plot.y(i, 1);
  // Of two narrow slices side by side, the second's label stands further out, off the first's.
  constexpr double kNarrow = 15;  // degrees
  double previousSpan = 360;
  bool longArm = false;
  for (int i = 1; i <= plot.SeriesCount; ++i) {
    texts << PieLabelText(plot.SeriesNames.at(i - 1), plot.y(i, 1), total);
    QPieSlice* slice = pie->append(texts.last().toHtmlEscaped(), plot.y(i, 1));
    slice->setColor(SeriesColor(i));
    slice->setLabelVisible(true);
    const double span = total != 0 ? 360 * plot.y(i, 1) / total : 0;
    // In a run of narrow slices the long arm alternates. Spans of 10, 8 and 6 degrees give short,
    // long, short, so no two neighbours both stand far out.
    longArm = span < kNarrow && previousSpan < kNarrow && !longArm;
    slice->setLabelArmLengthFactor(longArm ? 0.45 : 0.15);
    previousSpan = span;
  }
  return pie;
}

std::vector<GraphBars::Bar> MakeBars(const GraphPlot& plot, double slot) {
  std::vector<GraphBars::Bar> bars;
  bars.reserve(plot.Y.size());
  // The bars of a point share 0.8 of the slot: with slot 1 and 4 series, each is 0.2 wide and
  // together they span x − 0.4 to x + 0.4. The max keeps zero series from dividing by zero.
  const double width = 0.8 * slot / std::max(plot.SeriesCount, 1);
  for (int i = 1; i <= plot.SeriesCount; ++i)
    for (int j = 1; j <= plot.PointCount; ++j) {
      const double left = plot.X[j - 1] - 0.4 * slot + (i - 1) * width;
      bars.push_back({left, left + width, plot.y(i, j), i});
    }
  return bars;
}

QList<QLineSeries*> MakeBands(const GraphPlot& plot, QObject* parent) {
  QList<QLineSeries*> bands;
  // Indices 1 to SeriesCount take the upper bands and the rest the lower ones. With 3 series, i =
  // 5 maps to series 2.
  for (int i = 1; plot.HasBands && i <= 2 * plot.SeriesCount; ++i) {
    const int s = (i - 1) % plot.SeriesCount + 1;
    QLineSeries* band =
        NewLineSeries(parent, SeriesPoints(plot, i <= plot.SeriesCount ? plot.BandUpper : plot.BandLower, s));
    QPen pen(SeriesColor(s));
    pen.setWidth(1);
    band->setPen(pen);
    ShowLonePoint(band);
    band->setVisible(false);
    bands.append(band);
  }
  return bands;
}

std::pair<double, double> ValuesDrawn(const GraphPlot& plot, GraphDrawing drawing, bool bands) {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  auto take = [&lo, &hi](double v) {
    if (std::isnan(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  if (drawing == GraphDrawing::Areas) {
    // Areas are drawn from 0, so 0 is always in range; each running sum counts, so values 2 and −1
    // at a point take 0, 2 and 1.
    take(0);
    for (int j = 1; j <= plot.PointCount; ++j) {
      double sum = 0;
      for (int i = 1; i <= plot.SeriesCount; ++i) take(sum += plot.y(i, j));
    }
  } else {
    if (drawing == GraphDrawing::Bars) take(0);
    for (double v : plot.Y) take(v);
  }
  if (bands) {
    for (double v : plot.BandUpper) take(v);
    for (double v : plot.BandLower) take(v);
  }
  return {lo, hi};
}

}  // namespace kw::gui::common
