#include "gui/common/graph_axes.h"

#include <QCategoryAxis>
#include <QFontMetricsF>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace kw::gui::common {

QFont GraphXAxis::LabelsFont() const { return axis_->labelsFont(); }

std::vector<GraphAxisLabel> GraphXAxis::AxisLabels(int maxLabels) const {
  if (plot_.TimeAxis) return GraphTimeLabels(*plot_.TimeAxis, plot_.PointCount, maxLabels);
  const qsizetype count = plot_.PointLabels.size();
  const qsizetype every = std::max<qsizetype>((count + maxLabels - 1) / std::max(maxLabels, 1), 1);
  std::vector<GraphAxisLabel> labels;
  for (qsizetype n = 1; n <= count; n += every) labels.push_back({static_cast<int>(n), plot_.PointLabels.at(n - 1)});
  return labels;
}

std::vector<GraphAxisLabel> GraphXAxis::LabelsFor(double width) const {
  const double range = max_ - min_;
  if (width <= 0 || range <= 0) return {};
  // The chart cuts a label to its share of the axis and draws labels over each other: as many
  // labels as leave each its whole text and a gap to the next.
  const QFontMetricsF metrics(LabelsFont());
  const double gap = metrics.horizontalAdvance(QStringLiteral("MM"));
  const auto widest = [&metrics](const std::vector<GraphAxisLabel>& labels) {
    double w = 0;
    for (const GraphAxisLabel& label : labels) w = std::max(w, metrics.horizontalAdvance(label.text));
    return w;
  };
  std::vector<GraphAxisLabel> labels = AxisLabels(1);
  int most = std::max(1, static_cast<int>(width / (widest(labels) + gap)) - 1);
  for (;;) {
    std::vector<GraphAxisLabel> tried = AxisLabels(most);
    const double need = widest(tried) + gap;
    bool fits = static_cast<double>(tried.size() + 1) * need <= width;
    for (size_t n = 1; fits && n < tried.size(); ++n)
      fits = (tried[n].point - tried[n - 1].point) * width / range >= need;
    if (fits || tried.size() <= 1) return tried;
    most = static_cast<int>(tried.size()) - 1;
  }
}

int GraphXAxis::ValueTicksFor(double width) const {
  const QFontMetricsF metrics(LabelsFont());
  const double label = std::max(metrics.horizontalAdvance(QString::number(min_, 'f', 0)),
                                metrics.horizontalAdvance(QString::number(max_, 'f', 0))) +
                       metrics.horizontalAdvance(QStringLiteral("MM"));
  return std::max(1, static_cast<int>(width / label));
}

int GraphXAxis::LabelCount(double width) const {
  if (!axis_ || !axis_->isVisible()) return 0;
  if (qobject_cast<QCategoryAxis*>(axis_)) return static_cast<int>(LabelsFor(width).size());
  if (whole_ && !plot_.X.empty()) {
    const double first = *std::min_element(plot_.X.begin(), plot_.X.end());
    const WholeTicks ticks = WholeAxisTicks(min_, max_, first, slot_, ValueTicksFor(width));
    return ticks.Interval > 0 ? static_cast<int>(std::floor((max_ - ticks.Anchor) / ticks.Interval)) + 1 : 1;
  }
  return 0;
}

double GraphXAxis::LabelReach(double width, double room) const {
  const double range = max_ - min_;
  if (!axis_ || !axis_->isVisible() || width <= 0 || range <= 0) return 0;
  double at = 0;
  QString text;
  if (qobject_cast<QCategoryAxis*>(axis_)) {
    const std::vector<GraphAxisLabel> labels = LabelsFor(width);
    if (labels.empty()) return 0;
    at = labels.back().point;
    text = labels.back().text;
  } else if (whole_ && !plot_.X.empty()) {
    const double first = *std::min_element(plot_.X.begin(), plot_.X.end());
    const WholeTicks ticks = WholeAxisTicks(min_, max_, first, slot_, ValueTicksFor(width));
    if (ticks.Interval <= 0) return 0;
    at = ticks.Anchor + std::floor((max_ - ticks.Anchor) / ticks.Interval) * ticks.Interval;
    text = QString::number(at, 'f', 0);
  } else {
    return 0;
  }
  // A label stands centred at its point: the plot narrowed by the margin moves it left by its share.
  const double share = (at - min_) / range;
  const double over = share * width + QFontMetricsF(LabelsFont()).horizontalAdvance(text) / 2 - width - room;
  return share > 0 && over > 0 ? std::ceil(over / share) : 0;
}

void GraphXAxis::LayOutLabels(double width) {
  auto* axis = qobject_cast<QCategoryAxis*>(axis_);
  if (!axis || !axis->isVisible()) return;
  const std::vector<GraphAxisLabel> labels = LabelsFor(width);
  if (labels.empty()) return;
  QStringList texts;
  for (const GraphAxisLabel& label : labels) {
    // The axis needs distinct texts: a repeated label gets invisible characters after it. The
    // chart reads its labels as markup: they are given as plain text.
    QString text = label.text.toHtmlEscaped();
    while (texts.contains(text)) text += QChar(0x200B);
    texts << text;
  }
  if (texts == axis->categoriesLabels()) return;
  for (const QString& old : axis->categoriesLabels()) axis->remove(old);
  for (size_t n = 0; n < labels.size(); ++n) axis->append(texts.at(static_cast<qsizetype>(n)), labels[n].point);
}

void GraphXAxis::LayOutValueTicks(double width) {
  // An X axis of whole numbers (weeks, intervals, hours, days) ticks at whole points only, a bar
  // group's centre on a bar graph, as many as have room for their labels.
  auto* axis = qobject_cast<QValueAxis*>(axis_);
  if (!axis || !whole_ || plot_.X.empty()) return;
  const double first = *std::min_element(plot_.X.begin(), plot_.X.end());
  const WholeTicks ticks = WholeAxisTicks(min_, max_, first, slot_, ValueTicksFor(width));
  if (axis->tickType() == QValueAxis::TicksDynamic && axis->tickAnchor() == ticks.Anchor &&
      axis->tickInterval() == ticks.Interval)
    return;
  axis->setTickAnchor(ticks.Anchor);
  axis->setTickInterval(ticks.Interval);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setLabelFormat(QStringLiteral("%.0f"));
}

void FitValueAxis(QValueAxis* axis, double lo, double hi, bool whole) {
  if (lo > hi) lo = 0, hi = 1;
  // Values that differ only in their last digits as stored are drawn flat: on a range a hundred
  // times their spread, and at least 1 either side, as equal values always were; a spread blown up
  // to the plot's height would draw a wild zigzag. Curves are stored and summed in single
  // precision, about seven significant digits: values that agree in their first five (a spread of
  // at most 1e-5 of their size, 0.947997 beside 0.948003) differ only in the last two, which the
  // storing and summing leave. A larger spread is a variation a reader can read off the numbers
  // (999 950 beside 1 000 050, 1e-4 of their size), and fills the plot.
  constexpr double kFlatSpread = 1e-5;  // of the values' size
  if (hi - lo <= kFlatSpread * std::max(std::abs(lo), std::abs(hi))) {
    const double middle = lo + (hi - lo) / 2;
    const double half = std::max(1.0, 100 * (hi - lo));
    lo = middle - half;
    hi = middle + half;
  }
  axis->setRange(lo, hi);
  axis->applyNiceNumbers();
  // Counts tick at whole numbers only, and whole ticks are labelled without a fraction.
  const double yStep = (axis->max() - axis->min()) / std::max(axis->tickCount() - 1, 1);
  if (whole && yStep < 1) {
    const WholeTicks ticks = WholeAxisTicks(axis->min(), axis->max(), 0, 1, axis->tickCount());
    axis->setTickAnchor(ticks.Anchor);
    axis->setTickInterval(ticks.Interval);
    axis->setTickType(QValueAxis::TicksDynamic);
  } else {
    axis->setTickType(QValueAxis::TicksFixed);
  }
  auto isWhole = [](double v) { return std::abs(v - std::round(v)) <= 1e-9 * std::max(1.0, std::abs(v)); };
  const bool wholeTicks = (whole && yStep < 1) || (isWhole(yStep) && isWhole(axis->min()));
  axis->setLabelFormat(wholeTicks ? QStringLiteral("%.0f") : QString());
}

}  // namespace kw::gui::common
