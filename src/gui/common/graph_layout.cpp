#include "gui/common/graph_layout.h"

#include <QChart>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLegend>
#include <QListWidget>
#include <QPainter>
#include <QPieSeries>
#include <QTextDocument>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <optional>

namespace kw::gui::common {

namespace {

// The most of the chart's width that the names of the series take beside the plot.
constexpr double kLegendShare = 0.6;

// `text` broken at blanks into lines no wider than `width` where its words allow.
QStringList BrokenAtBlanks(const QString& text, const QFontMetricsF& metrics, double width) {
  QStringList lines;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString longer = lines.isEmpty() ? word : lines.last() + QLatin1Char(' ') + word;
    if (!lines.isEmpty() && metrics.horizontalAdvance(longer) <= width)
      lines.last() = longer;
    else
      lines << word;
  }
  return lines;
}

}  // namespace

void GraphLayout::KeepChartMargins() { chartMargins_ = parts.chart->margins(); }

double GraphLayout::PlotWidth() const {
  const double width = parts.chart->plotArea().width();
  return width > 0 ? width : 0.8 * wanted_.width();
}

void GraphLayout::LayOutLabels() {
  if (parts.axisX) parts.axisX->LayOutLabels(PlotWidth());
}

void GraphLayout::LayOutValueTicks() {
  if (parts.axisX) parts.axisX->LayOutValueTicks(PlotWidth());
}

std::vector<LegendEntry> GraphLayout::LegendEntries() const {
  std::vector<LegendEntry> entries;
  for (int i = 1; i <= plot_.SeriesCount; ++i)
    entries.push_back({parts.pie ? parts.pieTexts.value(i - 1) : plot_.SeriesNames.at(i - 1), SeriesColor(i)});
  return entries;
}

void GraphLayout::LayOutLegend(bool plotLaidOut) {
  // Each name stands whole, and the names never take the room the axes need. Beside the plot the
  // chart's own legend lists the names in one column while they fit its height and the share of
  // the width it gives a legend; more or longer names stand in as many columns as they need beside
  // the plot while the X axis keeps enough of the labels it shows without them; else in columns
  // below the plot while those leave the plot most of its height; else in a list below the plot,
  // which scrolls. On a sheet, names that the chart's own legend does not hold stand below the chart.
  GraphLegend* columns = parts.legend;
  if (!columns || layingOut_) return;
  layingOut_ = true;
  QChart* chart = parts.chart;
  QLegend* legend = chart->legend();
  const QSizeF size = chart->size();
  qreal left = 0, top = 0, right = 0, bottom = 0;
  chart->layout()->getContentsMargins(&left, &top, &right, &bottom);
  // The room inside the chart's margins, and the plot's as it would be without names beside or
  // below it.
  const QRectF inside(left + chartMargins_.left(), top + chartMargins_.top(),
                      size.width() - left - right - chartMargins_.left() - chartMargins_.right(),
                      size.height() - top - bottom - chartMargins_.top() - chartMargins_.bottom());
  const QRectF plot = chart->plotArea();
  const QMargins added = chart->margins() - chartMargins_;
  const double ownLegend = legend->isVisible() ? legend->geometry().width() : 0;
  // What the chart takes around its plot besides the names (heading, axes), as its last layout
  // gave it: the plot is laid out only after a new size.
  if (plotLaidOut && plot.width() > 0 && plot.height() > 0)
    plotInset_ =
        QSizeF(size.width() - plot.width() - added.right() - ownLegend, size.height() - plot.height() - added.bottom());
  const double freeWidth =
      plotInset_.isValid() ? std::max(size.width() - plotInset_.width(), 1.0) : 0.8 * inside.width();
  const double freeHeight =
      plotInset_.isValid() ? std::max(size.height() - plotInset_.height(), 1.0) : 0.7 * wanted_.height();
  const int perColumn = std::max(1, static_cast<int>(freeHeight / GraphLegend::ItemHeight(legend->font())));
  const auto labelCount = [this](double width) { return parts.axisX ? parts.axisX->LabelCount(width) : 0; };
  const auto labelReach = [this](double width, double room) {
    return parts.axisX ? parts.axisX->LabelReach(width, room) : 0.0;
  };
  LegendPlace place = parts.legendOn ? LegendPlace::Chart : LegendPlace::None;
  QMargins margins = chartMargins_;
  margins.setLeft(margins.left() + yTitleRoom_);
  constexpr int kGap = 10;  // between the plot's texts and the names
  if (parts.legendOn && size.width() > 0) {
    // The chart gives its legend at most this share of the width inside its margins, and cuts
    // longer names.
    constexpr double kOwnLegendShare = 0.4;
    // Names below the plot leave it at least this share of its height.
    constexpr double kBelowShare = 0.4;
    // Names beside the plot, in the chart's own legend or in columns, may thin the X axis's labels,
    // as they always did, but never below this many (or all it shows without them, where it shows
    // fewer): an axis of one label no longer tells where a point lies. Where they would, as in a
    // window made narrow and high, they stand below the plot. (A sheet is laid out at least as wide
    // as the chart's design, and its own legend stays beside the plot as it always did.)
    constexpr int kAxisLabelsKept = 3;
    const auto keepsLabels = [&](double beside) {
      return labelCount(freeWidth - beside) >= std::min(labelCount(freeWidth), kAxisLabelsKept);
    };
    const double ownWidth = legend->effectiveSizeHint(Qt::PreferredSize).width();
    if (plot_.SeriesCount > perColumn || ownWidth > kOwnLegendShare * inside.width() ||
        (!sheet_ && !keepsLabels(ownWidth))) {
      const QFont font = legend->font();
      columns->SetNames(LegendEntries(), font, legend->labelColor());
      const double beside = std::ceil(columns->WidthFor(perColumn));
      const double row = GraphLegend::ItemHeight(font);
      if (sheet_) {
        place = LegendPlace::Sheet;
      } else if (beside <= kLegendShare * size.width() && keepsLabels(beside + kGap)) {
        place = LegendPlace::Columns;
        columns->LayOut(perColumn);
        margins.setRight(margins.right() + kGap + static_cast<int>(beside));
        columns->setPos(size.width() - chartMargins_.right() - beside, plot.top());
      } else {
        const int count = static_cast<int>(columns->NameCount());
        const int rows = FewestRows(count, inside.width(), [columns](int r) { return columns->WidthFor(r); });
        const double width = columns->LayOut(rows);
        double height = std::ceil(width > 0 ? rows * row : 0);
        if (height <= kBelowShare * freeHeight && width <= inside.width()) {
          place = LegendPlace::ColumnsBelow;
          columns->setPos(inside.left(), inside.bottom() - height);
        } else {
          place = LegendPlace::List;
          const int listRow = FillLegendList();
          QListWidget* list = parts.legendList;
          const int frame = list ? list->frameWidth() : 0;
          // At least a row and a half while that leaves the plot some room.
          height =
              std::floor(std::max(kBelowShare * freeHeight, std::min(1.5 * listRow + 2 * frame, 0.6 * freeHeight)));
          const QRectF below(inside.left(), inside.bottom() - height, inside.width(), height);
          if (list && parts.view)
            list->setGeometry(parts.view->mapFromScene(chart->mapRectToScene(below))
                                  .boundingRect()
                                  .intersected(parts.view->viewport()->rect()));
        }
        margins.setBottom(margins.bottom() + kGap + static_cast<int>(height));
      }
    }
  }
  // The last label of the X axis stands whole inside the chart (the chart's own legend, beside
  // the plot, keeps its own gap): the right margin gives it the room it needs.
  if (place != LegendPlace::Chart && size.width() > 0) {
    constexpr double kPad = 2;
    const bool beside = place == LegendPlace::Columns;
    const double width = freeWidth - (beside ? margins.right() - chartMargins_.right() : 0);
    const double room = (beside ? kGap : right + chartMargins_.right()) - kPad;
    const double first = labelReach(width, room);
    const double reach = std::max(first, labelReach(width - first, room));
    margins.setRight(margins.right() + static_cast<int>(reach));
  }
  if (place != LegendPlace::None && place != LegendPlace::Chart && chart->margins() == chartMargins_)
    chart->setMinimumSize(chart->effectiveSizeHint(Qt::MinimumSize));
  place_ = place;
  legend->setVisible(place == LegendPlace::Chart);
  columns->setVisible(place == LegendPlace::Columns || place == LegendPlace::ColumnsBelow);
  if (parts.legendList) parts.legendList->setVisible(place == LegendPlace::List);
  if (chart->margins() != margins) {
    chart->setMargins(margins);
    FitTitle();  // the heading stands between the margins
  }
  layingOut_ = false;
}

int GraphLayout::FillLegendList() {
  // The names stand in columns as wide as the longest name, as many as the list's width holds; the
  // list scrolls down, and sideways when one name is wider than the list. It never cuts a name.
  QListWidget* list = parts.legendList;
  const QFont font = parts.chart->legend()->font();
  if (!list) return static_cast<int>(std::ceil(GraphLegend::ItemHeight(font)));
  const std::vector<LegendEntry> entries = LegendEntries();
  bool same = list->count() == static_cast<int>(entries.size()) && list->font() == font;
  for (int k = 0; same && k < list->count(); ++k) same = list->item(k)->text() == entries[k].name;
  if (!same) {
    const int square = static_cast<int>(std::round(0.6 * QFontMetricsF(font).height()));
    list->clear();
    list->setFont(font);
    list->setIconSize(QSize(square, square));
    for (const LegendEntry& entry : entries) {
      QPixmap mark(square, square);
      mark.fill(entry.colour);
      QPainter painter(&mark);
      painter.setPen(Qt::black);
      painter.drawRect(0, 0, square - 1, square - 1);
      auto* item = new QListWidgetItem(QIcon(mark), entry.name, list);
      item->setForeground(parts.chart->legend()->labelColor());
    }
    constexpr int kColumnGap = 14;
    const int widest = list->sizeHintForColumn(0);
    const int row = list->sizeHintForRow(0);
    list->setGridSize(QSize(widest + kColumnGap, row));
  }
  return list->gridSize().height();
}

void GraphLayout::FitPie() {
  // The chart cuts a slice label that reaches past the plot area: the pie is made small enough
  // for the widest label to stand whole beside it, and the labels above and below it.
  QPieSeries* pie = parts.pie;
  if (!pie || pie->slices().isEmpty()) return;
  const double plotWidth = parts.chart->plotArea().width();
  const QRectF area = plotWidth > 0 ? parts.chart->plotArea() : QRectF(QPointF(), wanted_ * 0.8);
  double widest = 0;
  double height = 0;
  double arm = 0;
  for (const QPieSlice* slice : pie->slices()) {
    const QFontMetricsF metrics(slice->labelFont());
    widest = std::max(widest, metrics.horizontalAdvance(parts.pieTexts.value(pie->slices().indexOf(slice))));
    height = std::max(height, metrics.height());
    arm = std::max(arm, slice->labelArmLengthFactor());
  }
  // From the centre a label reaches the radius, its arm (a share of the radius), a gap and the text.
  constexpr double kGap = 12;
  const double reach = 1 + arm;
  const double radius =
      std::min((area.width() / 2 - widest - kGap) / reach, (area.height() / 2 - height - kGap) / reach);
  const double side = std::min(area.width(), area.height());
  if (side <= 0) return;
  // A fifth of the plot at least, or less where the labels need it, down to a pie that still shows.
  const double least = std::max(std::min(0.2, 2 * radius / side), 2 * kLeastPieRadius / side);
  double size = std::clamp(2 * radius / side, std::min(least, 0.7), 0.7);
  // Where the plot is too small for the labels even beside the least pie, each label too long for
  // the room beside the pie stands on lines broken at blanks, its share on the last: the pie takes
  // a fifth of the plot again, and less while a label's lines would not stand whole beside it.
  QStringList labels = parts.pieTexts;
  if (size * side / 2 > radius) {
    for (double r = std::max(size, 0.2) * side / 2;; r = std::max(kLeastPieRadius, 0.9 * r)) {
      const std::optional<QStringList> broken = PieLabelLines(area, r);
      if (broken || r <= kLeastPieRadius) {
        if (broken) labels = *broken;
        size = 2 * r / side;
        break;
      }
    }
  }
  pie->setPieSize(size);
  for (qsizetype k = 0; k < pie->count() && k < labels.size(); ++k) {
    QStringList lines = labels[k].split(QLatin1Char('\n'));
    for (QString& line : lines) line = line.toHtmlEscaped();
    const QString label = lines.join(QStringLiteral("<br>"));
    if (pie->slices().at(k)->label() != label) pie->slices().at(k)->setLabel(label);
  }
}

std::optional<QStringList> GraphLayout::PieLabelLines(const QRectF& area, double radius) const {
  // The chart sets a label on the end of an arm that leaves the slice at its middle, a gap beyond
  // the radius, and turns off straight down; the text runs right of the arm's end on the right
  // half of the pie, left of it on the left half.
  constexpr double kArmGap = 5;
  constexpr double kSlack = 8;  // the label's text margins
  const auto offset = [](double degrees, double length) {
    const double a = degrees * M_PI / 180;
    return QPointF(std::sin(a) * length, -std::cos(a) * length);
  };
  QStringList labels;
  for (qsizetype k = 0; k < parts.pie->count(); ++k) {
    const QPieSlice* slice = parts.pie->slices().at(k);
    const double middle = slice->startAngle() + slice->angleSpan() / 2;
    double turned = std::fmod(middle, 360.0);
    if (turned < 0) turned += 360;
    if (turned > 170 && turned < 180) turned = 170;
    if (turned > 180 && turned < 190) turned = 190;
    const QPointF end =
        area.center() + offset(middle, radius + kArmGap) + offset(turned, radius * slice->labelArmLengthFactor());
    const double room = (turned < 180 ? area.right() - end.x() : end.x() - area.left()) - kSlack;
    const QFontMetricsF metrics(slice->labelFont());
    const QString& text = parts.pieTexts.value(k);
    const QStringList lines =
        metrics.horizontalAdvance(text) <= room ? QStringList{text} : BrokenAtBlanks(text, metrics, room);
    for (const QString& line : lines)
      if (metrics.horizontalAdvance(line) > room) return std::nullopt;
    // The text stands on the arm's end, its lines above it.
    const double high = (lines.size() - 1) * metrics.lineSpacing() + metrics.height() + kSlack;
    if (end.y() - high < area.top() || end.y() + kSlack > area.bottom()) return std::nullopt;
    labels << lines.join(QLatin1Char('\n'));
  }
  return labels;
}

void GraphLayout::FitTitle() {
  // The heading keeps its design size while it fits the chart's width; a longer one is set
  // smaller, and wrapped at blanks onto more lines when even the smallest size is too wide, so
  // that the chart never cuts it.
  constexpr int kSmallest = 14;
  constexpr double kSlack = 36;  // the chart's inset of its heading and the heading's text margins
  QChart* chart = parts.chart;
  const QString& title = plot_.Title;
  const double chartWidth = chart->size().width() > 0 ? chart->size().width() : wanted_.width();
  const double width = chartWidth - chart->margins().left() - chart->margins().right() - kSlack;
  QFont font = chart->titleFont();
  int points = kGraphTitlePoints;
  for (; points > kSmallest; --points) {
    font.setPointSize(points);
    if (QFontMetricsF(font).horizontalAdvance(title) <= width) break;
  }
  font.setPointSize(points);
  QString text = title.toHtmlEscaped();
  const QFontMetricsF metrics(font);
  if (metrics.horizontalAdvance(title) > width) {
    QStringList lines = BrokenAtBlanks(title, metrics, width);
    // In a window made very small the heading keeps to a share of the chart's height, so that it
    // never stands over the plot: its last line then ends the text with "…". A sheet has the room
    // for the whole heading.
    constexpr double kTitleShare = 0.25;
    const double chartHeight = chart->size().height() > 0 ? chart->size().height() : wanted_.height();
    const qsizetype most =
        std::max<qsizetype>(1, static_cast<qsizetype>(kTitleShare * chartHeight / metrics.lineSpacing()));
    if (!sheet_ && lines.size() > most) {
      const QString rest = lines.mid(most - 1).join(QLatin1Char(' '));
      lines.resize(most);
      lines.last() = metrics.elidedText(rest, Qt::ElideRight, width);
    }
    for (QString& line : lines) line = line.toHtmlEscaped();
    text = lines.join(QStringLiteral("<br>"));
  }
  if (font != chart->titleFont()) chart->setTitleFont(font);
  if (text != chart->title()) chart->setTitle(text);
}

void GraphLayout::FitAxisTitles() {
  // The chart cuts a value-axis title longer than the plot is high: such a title stands beside the
  // axis on more lines, broken at blanks, with the room it needs left of the axis.
  QChart* chart = parts.chart;
  QGraphicsTextItem* yTitle = parts.yTitle;
  QValueAxis* axisY = parts.axisY;
  const QRectF plot = chart->plotArea();
  if (!yTitle || plot.isEmpty()) return;
  constexpr double kSlack = 8;  // the title's text margins
  const QFontMetricsF metrics(axisY->titleFont());
  const bool whole = !axisY->isVisible() || metrics.horizontalAdvance(plot_.YTitle) <= plot.height() - kSlack;
  const QString own = whole ? plot_.YTitle.toHtmlEscaped() : QString();
  if (axisY->titleText() != own) axisY->setTitleText(own);
  int room = 0;
  if (whole) {
    yTitle->hide();
  } else {
    const QString text = BrokenAtBlanks(plot_.YTitle, metrics, plot.height() - kSlack).join(QLatin1Char('\n'));
    if (yTitle->toPlainText() != text) {
      yTitle->setFont(axisY->titleFont());
      yTitle->setDefaultTextColor(axisY->titleBrush().color());
      yTitle->setPlainText(text);
      yTitle->setTextWidth(-1);
      yTitle->setTextWidth(yTitle->boundingRect().width());
    }
    // Turned a quarter left about its top left corner: it stands between the chart's own left
    // margin and the axis, centred on the plot.
    const QRectF box = yTitle->boundingRect();
    qreal left = 0;
    chart->layout()->getContentsMargins(&left, nullptr, nullptr, nullptr);
    yTitle->setPos(left + chartMargins_.left(), plot.center().y() + box.width() / 2);
    yTitle->show();
    room = static_cast<int>(std::ceil(box.height()));
  }
  if (room != yTitleRoom_) {
    yTitleRoom_ = room;
    LayOutLegend();
  }
}

void GraphLayout::Resize(QSizeF size) {
  parts.chart->resize(size);
  // The chart lays itself out at once, so that what is drawn next has the new size; the axis asks
  // for a further layout when its labels change with the room.
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (parts.chart->layout()) parts.chart->layout()->activate();
    LayOutLegend(false);
  }
}

std::vector<LegendEntry> GraphLayout::ForSheet(QSizeF size) {
  sheet_ = true;
  FitTitle();
  Resize(size);
  return place_ == LegendPlace::Sheet ? LegendEntries() : std::vector<LegendEntry>{};
}

void GraphLayout::ForScreen(QSizeF size) {
  sheet_ = false;
  FitTitle();
  Resize(size);
}

}  // namespace kw::gui::common
