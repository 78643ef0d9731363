#include "gui/common/frm_graph.h"

#include <QApplication>
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsObject>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QPieSeries>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>
#include <limits>

#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "gui/session/modal.h"

namespace kw::gui::common {

namespace {

// Design size of the window and of its chart in twips.
constexpr double kDesignWidth = 12960;
constexpr double kDesignHeight = 9645;
constexpr double kChartDesignWidth = 11055;
constexpr double kChartDesignHeight = 8265;
constexpr int kTitlePoints = 24;  // the heading's design size
// The most of the chart's width that the names of the series take beside the plot.
constexpr double kLegendShare = 0.6;

QSize WantedChartSize(const QWidget* window) {
  return QSize(session::TwipsToPixels(kChartDesignWidth, window), session::TwipsToPixels(kChartDesignHeight, window));
}

QColor SeriesColor(int series) {
  const std::array<int, 3> rgb = GraphSeriesColor(series);
  return QColor(rgb[0], rgb[1], rgb[2]);
}

QFont ControlFont(const char* family) { return session::DesignFont(QString::fromLatin1(family), 12, true); }

QLineSeries* NewLineSeries(QObject* parent, const QList<QPointF>& points) {
  auto* series = new QLineSeries(parent);
  series->replace(points);
  return series;
}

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

// A line through one point draws nothing: a series of one point shows it as a marker, the chart's
// own one.
void ShowLonePoint(QLineSeries* series) {
  if (series->count() == 1) series->setPointsVisible(true);
}

}  // namespace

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

  explicit GraphBars(QChart* chart) : QGraphicsObject(chart), chart_(chart) {
    setObjectName(QStringLiteral("GraphBars"));
    setZValue(2.5);  // above the grid lines, below the axes and the series
    connect(chart, &QChart::plotAreaChanged, this, [this] { prepareGeometryChange(); });
  }

  void SetBars(std::vector<Bar> bars, int seriesCount) {
    bars_ = std::move(bars);
    colours_.clear();
    for (int i = 1; i <= seriesCount; ++i) colours_.push_back(SeriesColor(i));
    setProperty("barCount", static_cast<qulonglong>(bars_.size()));
  }
  // The axes' ranges and a series attached to them, for placing the bars.
  void SetFrame(QAbstractSeries* anchor, QRectF range) {
    anchor_ = anchor;
    range_ = range;
    update();
  }

  QRectF boundingRect() const override { return chart_->plotArea(); }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    if (!anchor_ || bars_.empty() || range_.width() <= 0 || range_.height() <= 0) return;
    const QPointF a = chart_->mapToPosition(range_.topLeft(), anchor_);
    const QPointF b = chart_->mapToPosition(range_.bottomRight(), anchor_);
    const double sx = (b.x() - a.x()) / range_.width();
    const double sy = (b.y() - a.y()) / range_.height();
    auto at = [&](double x, double y) {
      return QPointF(a.x() + (x - range_.left()) * sx, a.y() + (y - range_.top()) * sy);
    };
    painter->setClipRect(chart_->plotArea());
    for (const Bar& bar : bars_)
      painter->fillRect(QRectF(at(bar.left, bar.y), at(bar.right, 0)).normalized(), colours_[bar.series - 1]);
  }

 private:
  QChart* chart_;
  QPointer<QAbstractSeries> anchor_;
  QRectF range_;
  std::vector<Bar> bars_;
  std::vector<QColor> colours_;
};

// A series as its legend names it.
struct LegendEntry {
  QString name;
  QColor colour;
};

// The legend of a graph with more series than one column beside the plot holds: a colour square
// and the whole name of each series, in as many columns as they need. The printed page lists the
// names in it too, when the screen lists them beside the chart. Each name is measured once for a
// font and device: laying the names out again, as the window's size changes, measures nothing.
class GraphLegend : public QGraphicsObject {
 public:
  using Entry = LegendEntry;

  explicit GraphLegend(QChart* chart) : QGraphicsObject(chart) {
    setObjectName(QStringLiteral("GraphLegend"));
    setZValue(5);
  }

  // The names, in the font as `device` sets it (the screen when none is given); all of them shown.
  void SetNames(std::vector<Entry> entries, const QFont& font, const QColor& textColour,
                const QPaintDevice* device = nullptr) {
    const double dpi = device ? device->logicalDpiY() : 0;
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
  size_t NameCount() const { return entries_.size(); }

  // The width `count` names from `first` take `perColumn` to a column.
  double WidthFor(int perColumn, size_t first = 0, size_t count = SIZE_MAX) const {
    const size_t rows = static_cast<size_t>(std::max(perColumn, 1));
    const size_t end = first + std::min(count, entries_.size() - first);
    double x = 0;
    for (size_t k = first; k < end; k += rows)
      x += square_ + textGap_ + *std::max_element(widths_.begin() + k, widths_.begin() + std::min(end, k + rows)) +
           columnGap_;
    return x;
  }
  // Shows `count` names from `first`, `perColumn` to a column; returns the width they take.
  double LayOut(int perColumn, size_t first = 0, size_t count = SIZE_MAX) {
    prepareGeometryChange();
    perColumn_ = std::max(perColumn, 1);
    first_ = std::min(first, entries_.size());
    count_ = std::min(count, entries_.size() - first_);
    width_ = WidthFor(perColumn_, first_, count_);
    setProperty("entryCount", static_cast<int>(count_));
    update();
    return width_;
  }
  static double ItemHeight(const QFont& font, const QPaintDevice* device = nullptr) {
    return std::ceil(Metrics(font, device).height()) + 6 * PixelScale(device);
  }

  QRectF boundingRect() const override { return QRectF(0, 0, width_, row_ * std::min<double>(perColumn_, count_)); }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    painter->setFont(font_);
    const size_t rows = static_cast<size_t>(perColumn_);
    double x = 0;
    for (size_t k = 0; k < count_; ++k) {
      const size_t n = first_ + k;
      if (k > 0 && k % rows == 0)
        x += square_ + textGap_ +
             *std::max_element(widths_.begin() + static_cast<std::ptrdiff_t>(n - rows), widths_.begin() + n) +
             columnGap_;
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

 private:
  static QFontMetricsF Metrics(const QFont& font, const QPaintDevice* device) {
    return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
  }
  // The device's pixels to a pixel of the screen: gaps keep their share of the text. (A painter's
  // font is bound to its device, so its metrics cannot tell the screen's size.)
  static double PixelScale(const QPaintDevice* device) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return device && screen ? device->logicalDpiY() / screen->logicalDotsPerInchY() : 1.0;
  }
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

FrmGraph::FrmGraph(session::Session& session, GraphRequest request, QWidget* parent)
    : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("FrmGraph"));
  setProperty("kwGraphWindow", true);
  choosePrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return session::RunModal(dialog) == QDialog::Accepted;
  };
  BuildLayout();
  // The chart as the window at its design size holds it, until the window shows it.
  layout()->setGeometry(rect());
  graph1_->layout()->setGeometry(graph1_->rect());
  designChart_ = QSizeF(view_->size());

  session::BusyCursor busy;
  session_.Graph.Opened(request);
  const QString clipboard =
      request.GraphSource == kGraphSourceSpreadsheet ? QApplication::clipboard()->text() : QString();
  GraphOpening opening =
      OpenGraph(std::move(request), clipboard, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
  plot_ = std::move(opening.plot);

  FitTitle();
  connect(chart_, &QChart::geometryChanged, this, &FrmGraph::FitTitle);
  // The chart of the window shown at its design size (its menus and buttons in their own fonts,
  // in the program's frame) is the one a sheet starts from.
  connect(chart_, &QChart::geometryChanged, this, [this] {
    if (!sheet_ && isVisible() && size() == session::WantedSize(this)) designChart_ = chart_->size();
  });
  footer_->setText(plot_.Footer);
  listLoading_ = true;
  list1_->setCurrentIndex(plot_.ListIndex);
  listLoading_ = false;
  kind_ = plot_.ListIndex;
  // The caption is set even when the opening stops early, so the window is always found by it.
  setWindowTitle(QStringLiteral("Graph :") + plot_.Title);

  if (!opening.errorMessage.isEmpty()) {
    session_.prompter().message(opening.errorMessage);
    return;
  }
  if (plot_.Hidden) {
    graph1_->hide();
    return;
  }
  for (size_t j = 1; j < plot_.X.size(); ++j) {
    const double gap = std::fabs(plot_.X[j] - plot_.X[j - 1]);
    if (gap > 0 && (j == 1 || gap < slot_)) slot_ = gap;
  }
  BuildAxes();
  bars_ = new GraphBars(chart_);
  legend_ = new GraphLegend(chart_);
  chartMargins_ = chart_->margins();
  // Every new size lays the names out again, also where the plot keeps its size.
  connect(chart_, &QChart::plotAreaChanged, this, [this] { LayOutLegend(true); });
  connect(chart_, &QChart::geometryChanged, this, [this] { LayOutLegend(false); });
  std::vector<GraphBars::Bar> bars;
  bars.reserve(plot_.Y.size());
  const double width = 0.8 * slot_ / std::max(plot_.SeriesCount, 1);
  for (int i = 1; i <= plot_.SeriesCount; ++i)
    for (int j = 1; j <= plot_.PointCount; ++j) {
      const double left = plot_.X[j - 1] - 0.4 * slot_ + (i - 1) * width;
      bars.push_back({left, left + width, plot_.y(i, j), i});
    }
  bars_->SetBars(std::move(bars), plot_.SeriesCount);
  for (int i = 1; plot_.HasBands && i <= 2 * plot_.SeriesCount; ++i) {
    const int s = (i - 1) % plot_.SeriesCount + 1;
    QLineSeries* band = NewLineSeries(this, Points(i <= plot_.SeriesCount ? plot_.BandUpper : plot_.BandLower, s));
    QPen pen(SeriesColor(s));
    pen.setWidth(1);
    band->setPen(pen);
    ShowLonePoint(band);
    band->setVisible(false);
    bands_.append(band);
  }
  SetGraphType(kind_);
}

FrmGraph::~FrmGraph() = default;

FrmGraph* FrmGraph::Show(session::Session& session, GraphRequest request, session::FrmStartup* frame) {
  auto* window = new FrmGraph(session, std::move(request));
  if (frame) {
    frame->AddChild(window);
  } else {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
  }
  return window;
}

void FrmGraph::BuildLayout() {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  session::SetDesignSize(this, kDesignWidth, kDesignHeight);
  session::OpenAtWholeDesignSize(this);

  auto* menuBar = new QMenuBar(this);
  auto addMenu = [menuBar](const char* name, const QString& title) {
    QMenu* menu = menuBar->addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
  };
  auto addAction = [this](QMenu* menu, const char* name, const QString& text, void (FrmGraph::*slot)()) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    session::ConnectGuarded(action, &QAction::triggered, this, session_, slot);
  };
  QMenu* file = addMenu("MnuFile", QStringLiteral("File"));
  addAction(file, "MnuPrint", QStringLiteral("Print"), &FrmGraph::Print);
  addAction(file, "MnuExit", QStringLiteral("Exit"), &FrmGraph::ExitMenu);
  QMenu* edit = addMenu("MnuEdit", QStringLiteral("Edit"));
  addAction(edit, "MnuCopy", QStringLiteral("Copy"), &FrmGraph::CopyPicture);
  addAction(edit, "MnuCopyValues", QStringLiteral("CopyValues"), &FrmGraph::CopyValues);
  QMenu* show = addMenu("MnuGrid", QStringLiteral("Show"));
  addAction(show, "MnuToggleGrid", QStringLiteral("Toggle grid"), &FrmGraph::ToggleGrid);
  addAction(show, "MnuToggleLabels", QStringLiteral("Toggle Labels"), &FrmGraph::ToggleLabels);
  addAction(show, "MnuToggleConfidenceIntervals", QStringLiteral("Toggle Confidence Intervals"),
            &FrmGraph::ToggleConfidenceIntervals);
  QMenu* window = addMenu("MnuWiindow", QStringLiteral("Window"));
  windowList_ = session::MakeMenu(window, "MnuWindowX", QStringLiteral("Window"));
  connect(windowList_, &QMenu::aboutToShow, this, &FrmGraph::FillWindowMenu);

  auto addButton = [this](const char* name, const QString& text, const char* family, void (FrmGraph::*slot)()) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(ControlFont(family));
    session::ConnectGuarded(button, &QPushButton::clicked, this, session_, slot);
    return button;
  };
  auto* top = new QHBoxLayout;
  top->addWidget(addButton("Command4", QStringLiteral("Exit"), "MS Sans Serif", &FrmGraph::ExitButton));
  top->addWidget(addButton("Command2", QStringLiteral("Print"), "Times New Roman", &FrmGraph::Print));
  top->addWidget(addButton("Command1", QStringLiteral("Copy"), "Times New Roman", &FrmGraph::CopyPicture));
  top->addWidget(addButton("Command3", QStringLiteral("Copy values"), "Times New Roman", &FrmGraph::CopyValuesButton));
  auto* label = new QLabel(QStringLiteral("Graph type"), this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setFont(ControlFont("MS Sans Serif"));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  top->addWidget(label);
  list1_ = new QComboBox(this);
  list1_->setObjectName(QStringLiteral("List1"));
  list1_->setFont(ControlFont("MS Sans Serif"));
  list1_->addItems(kGraphKindTexts);
  connect(list1_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!listLoading_ && index >= 0) SetGraphType(index);
  });
  top->addWidget(list1_);
  top->addStretch();

  graph1_ = new QWidget(this);
  graph1_->setObjectName(QStringLiteral("Graph1"));
  chart_ = new QChart;
  QFont titleFont = chart_->titleFont();
  titleFont.setBold(true);
  titleFont.setPointSize(kTitlePoints);
  chart_->setTitleFont(titleFont);
  chart_->legend()->setAlignment(Qt::AlignRight);
  view_ = new QChartView(chart_, graph1_);
  // Smaller than this share of its design size the chart would have to cut its texts (the heading,
  // the axes' numbers and titles, a word of a title over the plot's height): the window is made no
  // smaller than that.
  const QSize design = WantedChartSize(this);
  view_->setMinimumSize(design.width() / 2, design.height() * 3 / 5);
  // The list of names for more names than the chart has room for stands over a strip that the
  // chart leaves free beside its plot.
  legendList_ = new QListWidget(view_->viewport());
  legendList_->setObjectName(QStringLiteral("LegendList"));
  legendList_->setTextElideMode(Qt::ElideNone);
  legendList_->setFlow(QListView::LeftToRight);
  legendList_->setWrapping(true);
  legendList_->setResizeMode(QListView::Adjust);
  legendList_->setSelectionMode(QAbstractItemView::NoSelection);
  legendList_->setFocusPolicy(Qt::NoFocus);
  legendList_->hide();
  footer_ = new QLabel(graph1_);
  footer_->setAlignment(Qt::AlignCenter);
  footer_->setTextFormat(Qt::PlainText);
  auto* chartLayout = new QVBoxLayout(graph1_);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  chartLayout->addWidget(view_, 1);
  chartLayout->addWidget(footer_);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(top);
  layout->addWidget(graph1_, 1);
}

void FrmGraph::BuildAxes() {
  if (plot_.TimeAxis || !plot_.PointLabels.isEmpty()) {
    // Labels stand at the points they name; which of them show depends on the room (LayOutLabels).
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisX_ = axis;
    connect(chart_, &QChart::plotAreaChanged, this, &FrmGraph::LayOutLabels);
  } else {
    axisX_ = new QValueAxis;
    wholeX_ = AllWhole(plot_.X);
    connect(chart_, &QChart::plotAreaChanged, this, &FrmGraph::LayOutValueTicks);
  }
  axisY_ = new QValueAxis;
  wholeY_ = AllWhole(plot_.Y);
  connect(chart_, &QChart::plotAreaChanged, this, &FrmGraph::FitPie);
  yTitle_ = new QGraphicsTextItem(chart_);
  yTitle_->setObjectName(QStringLiteral("ValueAxisTitle"));
  yTitle_->setRotation(-90);
  yTitle_->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
  yTitle_->setZValue(5);
  yTitle_->hide();
  connect(chart_, &QChart::plotAreaChanged, this, &FrmGraph::FitAxisTitles);
  // The chart reads every text it draws as markup; titles and names are plain text.
  axisX_->setTitleText(plot_.XTitle.toHtmlEscaped());
  axisY_->setTitleText(plot_.YTitle.toHtmlEscaped());
  axisX_->setGridLineVisible(session_.Graph.GraphGridOn);
  axisY_->setGridLineVisible(true);
  QPen axisLine = axisX_->linePen();
  axisLine.setWidth(2);
  axisX_->setLinePen(axisLine);
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisY_, Qt::AlignLeft);
}

std::vector<GraphAxisLabel> FrmGraph::AxisLabels(int maxLabels) const {
  if (plot_.TimeAxis) return GraphTimeLabels(*plot_.TimeAxis, plot_.PointCount, maxLabels);
  const qsizetype count = plot_.PointLabels.size();
  const qsizetype every = std::max<qsizetype>((count + maxLabels - 1) / std::max(maxLabels, 1), 1);
  std::vector<GraphAxisLabel> labels;
  for (qsizetype n = 1; n <= count; n += every) labels.push_back({static_cast<int>(n), plot_.PointLabels.at(n - 1)});
  return labels;
}

std::vector<GraphAxisLabel> FrmGraph::LabelsFor(double width) const {
  const double range = xMax_ - xMin_;
  if (width <= 0 || range <= 0) return {};
  // The chart cuts a label to its share of the axis and draws labels over each other: as many
  // labels as leave each its whole text and a gap to the next.
  const QFontMetricsF metrics(axisX_->labelsFont());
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

int FrmGraph::ValueTicksFor(double width) const {
  const QFontMetricsF metrics(axisX_->labelsFont());
  const double label = std::max(metrics.horizontalAdvance(QString::number(xMin_, 'f', 0)),
                                metrics.horizontalAdvance(QString::number(xMax_, 'f', 0))) +
                       metrics.horizontalAdvance(QStringLiteral("MM"));
  return std::max(1, static_cast<int>(width / label));
}

int FrmGraph::AxisLabelCount(double width) const {
  if (!axisX_ || !axisX_->isVisible()) return 0;
  if (qobject_cast<QCategoryAxis*>(axisX_)) return static_cast<int>(LabelsFor(width).size());
  if (wholeX_ && !plot_.X.empty()) {
    const double first = *std::min_element(plot_.X.begin(), plot_.X.end());
    const WholeTicks ticks = WholeAxisTicks(xMin_, xMax_, first, slot_, ValueTicksFor(width));
    return ticks.Interval > 0 ? static_cast<int>(std::floor((xMax_ - ticks.Anchor) / ticks.Interval)) + 1 : 1;
  }
  return 0;
}

double FrmGraph::LabelReach(double width, double room) const {
  const double range = xMax_ - xMin_;
  if (!axisX_ || !axisX_->isVisible() || width <= 0 || range <= 0) return 0;
  double at = 0;
  QString text;
  if (qobject_cast<QCategoryAxis*>(axisX_)) {
    const std::vector<GraphAxisLabel> labels = LabelsFor(width);
    if (labels.empty()) return 0;
    at = labels.back().point;
    text = labels.back().text;
  } else if (wholeX_ && !plot_.X.empty()) {
    const double first = *std::min_element(plot_.X.begin(), plot_.X.end());
    const WholeTicks ticks = WholeAxisTicks(xMin_, xMax_, first, slot_, ValueTicksFor(width));
    if (ticks.Interval <= 0) return 0;
    at = ticks.Anchor + std::floor((xMax_ - ticks.Anchor) / ticks.Interval) * ticks.Interval;
    text = QString::number(at, 'f', 0);
  } else {
    return 0;
  }
  // A label stands centred at its point: the plot narrowed by the margin moves it left by its share.
  const double share = (at - xMin_) / range;
  const double over = share * width + QFontMetricsF(axisX_->labelsFont()).horizontalAdvance(text) / 2 - width - room;
  return share > 0 && over > 0 ? std::ceil(over / share) : 0;
}

void FrmGraph::LayOutLabels() {
  auto* axis = qobject_cast<QCategoryAxis*>(axisX_);
  if (!axis || !axis->isVisible()) return;
  // Before the chart is first laid out, the plot area is taken as most of the chart's design.
  const double plotWidth = chart_->plotArea().width();
  const std::vector<GraphAxisLabel> labels = LabelsFor(plotWidth > 0 ? plotWidth : 0.8 * WantedChartSize(this).width());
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

QList<QPointF> FrmGraph::Points(const std::vector<double>& values, int series) const {
  const int points = plot_.PointCount;
  QList<QPointF> list;
  list.reserve(points);
  const double* v = values.data() + static_cast<size_t>(series - 1) * points;
  for (int j = 0; j < points; ++j)
    if (!std::isnan(v[j])) list.append(QPointF(plot_.X[j], v[j]));
  return list;
}

QList<QAbstractSeries*> FrmGraph::valueSeries() const {
  if (pie_) return {pie_};
  return QList<QAbstractSeries*>(values_.begin(), values_.end());
}

void FrmGraph::SetGraphType(int kind) {
  kind_ = GraphKindShown(kind);
  listLoading_ = true;
  list1_->setCurrentIndex(kind_);
  listLoading_ = false;
  if (plot_.SeriesCount < 1 || plot_.PointCount < 1) return;
  RemoveValueSeries();
  const GraphDrawing drawing = DrawingOf(kind_);
  bars_->setVisible(drawing == GraphDrawing::Bars);
  if (drawing == GraphDrawing::Pie)
    AddPie();
  else
    AddValueSeries(drawing);
  const bool axes = drawing != GraphDrawing::Pie;
  axisX_->setVisible(axes);
  axisY_->setVisible(axes);
  AttachBands(axes);
  // A new pie shows its labels, which name its slices: its legend shows only while they are hidden.
  legendOn_ = plot_.SeriesCount > 1 && !pie_;
  HideBandMarkers();
  UpdateRanges();
  LayOutLegend();
  FitAxisTitles();
}

std::vector<LegendEntry> FrmGraph::LegendEntries() const {
  std::vector<LegendEntry> entries;
  for (int i = 1; i <= plot_.SeriesCount; ++i)
    entries.push_back({pie_ ? pieTexts_.value(i - 1) : plot_.SeriesNames.at(i - 1), SeriesColor(i)});
  return entries;
}

namespace {

// The fewest rows of `entries` in columns that stand within `width`; `layOut` lays them out so
// many to a column and gives the width they take.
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

}  // namespace

void FrmGraph::LayOutLegend(bool plotLaidOut) {
  // Each name stands whole, and the names never take the room the axes need. Beside the plot the
  // chart's own legend lists the names in one column while they fit its height and the share of
  // the width it gives a legend; more or longer names stand in as many columns as they need beside
  // the plot while the X axis keeps enough of the labels it shows without them; else in columns
  // below the plot while those leave the plot most of its height; else in a list below the plot,
  // which scrolls. On a sheet, names that the chart's own legend does not hold stand below the chart.
  if (!legend_ || layingOut_) return;
  layingOut_ = true;
  QLegend* legend = chart_->legend();
  const QSizeF size = chart_->size();
  qreal left = 0, top = 0, right = 0, bottom = 0;
  chart_->layout()->getContentsMargins(&left, &top, &right, &bottom);
  // The room inside the chart's margins, and the plot's as it would be without names beside or
  // below it.
  const QRectF inside(left + chartMargins_.left(), top + chartMargins_.top(),
                      size.width() - left - right - chartMargins_.left() - chartMargins_.right(),
                      size.height() - top - bottom - chartMargins_.top() - chartMargins_.bottom());
  const QRectF plot = chart_->plotArea();
  const QMargins added = chart_->margins() - chartMargins_;
  const double ownLegend = legend->isVisible() ? legend->geometry().width() : 0;
  // What the chart takes around its plot besides the names (heading, axes), as its last layout
  // gave it: the plot is laid out only after a new size.
  if (plotLaidOut && plot.width() > 0 && plot.height() > 0)
    plotInset_ = QSizeF(size.width() - plot.width() - added.right() - ownLegend,
                        size.height() - plot.height() - added.bottom());
  const double freeWidth = plotInset_.isValid() ? std::max(size.width() - plotInset_.width(), 1.0) : 0.8 * inside.width();
  const double freeHeight = plotInset_.isValid() ? std::max(size.height() - plotInset_.height(), 1.0)
                                                 : 0.7 * WantedChartSize(this).height();
  const int perColumn = std::max(1, static_cast<int>(freeHeight / GraphLegend::ItemHeight(legend->font())));
  LegendPlace place = legendOn_ ? LegendPlace::Chart : LegendPlace::None;
  QMargins margins = chartMargins_;
  margins.setLeft(margins.left() + yTitleRoom_);
  constexpr int kGap = 10;  // between the plot's texts and the names
  if (legendOn_ && size.width() > 0) {
    // The chart gives its legend at most this share of the width inside its margins, and cuts
    // longer names.
    constexpr double kOwnLegendShare = 0.4;
    // Names below the plot leave it at least this share of its height.
    constexpr double kBelowShare = 0.4;
    // Columns beside the plot may thin the X axis's labels, as they always did, but never below
    // this many (or all it shows without them, where it shows fewer): an axis of one label no
    // longer tells where a point lies.
    constexpr int kAxisLabelsKept = 3;
    if (plot_.SeriesCount > perColumn ||
        legend->effectiveSizeHint(Qt::PreferredSize).width() > kOwnLegendShare * inside.width()) {
      const QFont font = legend->font();
      legend_->SetNames(LegendEntries(), font, legend->labelColor());
      const double beside = std::ceil(legend_->WidthFor(perColumn));
      const double row = GraphLegend::ItemHeight(font);
      if (sheet_) {
        place = LegendPlace::Sheet;
      } else if (beside <= kLegendShare * size.width() &&
                 AxisLabelCount(freeWidth - beside - kGap) >= std::min(AxisLabelCount(freeWidth), kAxisLabelsKept)) {
        place = LegendPlace::Columns;
        legend_->LayOut(perColumn);
        margins.setRight(margins.right() + kGap + static_cast<int>(beside));
        legend_->setPos(size.width() - chartMargins_.right() - beside, plot.top());
      } else {
        const int count = static_cast<int>(legend_->NameCount());
        const int rows = FewestRows(count, inside.width(), [this](int r) { return legend_->WidthFor(r); });
        const double width = legend_->LayOut(rows);
        double height = std::ceil(width > 0 ? rows * row : 0);
        if (height <= kBelowShare * freeHeight && width <= inside.width()) {
          place = LegendPlace::ColumnsBelow;
          legend_->setPos(inside.left(), inside.bottom() - height);
        } else {
          place = LegendPlace::List;
          const int listRow = FillLegendList();
          // At least a row and a half while that leaves the plot some room.
          height = std::floor(std::max(kBelowShare * freeHeight,
                                       std::min(1.5 * listRow + 2 * legendList_->frameWidth(), 0.6 * freeHeight)));
          const QRectF below(inside.left(), inside.bottom() - height, inside.width(), height);
          legendList_->setGeometry(
              view_->mapFromScene(chart_->mapRectToScene(below)).boundingRect().intersected(view_->viewport()->rect()));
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
    const double first = LabelReach(width, room);
    const double reach = std::max(first, LabelReach(width - first, room));
    margins.setRight(margins.right() + static_cast<int>(reach));
  }
  if (place != LegendPlace::None && place != LegendPlace::Chart && chart_->margins() == chartMargins_)
    chart_->setMinimumSize(chart_->effectiveSizeHint(Qt::MinimumSize));
  legendPlace_ = place;
  legend->setVisible(place == LegendPlace::Chart);
  legend_->setVisible(place == LegendPlace::Columns || place == LegendPlace::ColumnsBelow);
  legendList_->setVisible(place == LegendPlace::List);
  if (chart_->margins() != margins) {
    chart_->setMargins(margins);
    FitTitle();  // the heading stands between the margins
  }
  layingOut_ = false;
}

int FrmGraph::FillLegendList() {
  // The names stand in columns as wide as the longest name, as many as the list's width holds; the
  // list scrolls down, and sideways when one name is wider than the list. It never cuts a name.
  const std::vector<LegendEntry> entries = LegendEntries();
  const QFont font = chart_->legend()->font();
  bool same = legendList_->count() == static_cast<int>(entries.size()) && legendList_->font() == font;
  for (int k = 0; same && k < legendList_->count(); ++k) same = legendList_->item(k)->text() == entries[k].name;
  if (!same) {
    const int square = static_cast<int>(std::round(0.6 * QFontMetricsF(font).height()));
    legendList_->clear();
    legendList_->setFont(font);
    legendList_->setIconSize(QSize(square, square));
    for (const LegendEntry& entry : entries) {
      QPixmap mark(square, square);
      mark.fill(entry.colour);
      QPainter painter(&mark);
      painter.setPen(Qt::black);
      painter.drawRect(0, 0, square - 1, square - 1);
      auto* item = new QListWidgetItem(QIcon(mark), entry.name, legendList_);
      item->setForeground(chart_->legend()->labelColor());
    }
    constexpr int kColumnGap = 14;
    const int widest = legendList_->sizeHintForColumn(0);
    const int row = legendList_->sizeHintForRow(0);
    legendList_->setGridSize(QSize(widest + kColumnGap, row));
  }
  return legendList_->gridSize().height();
}

void FrmGraph::HideBandMarkers() {
  // A band has the colour of its series and no name: the legend lists the series only. The chart
  // shows a series' marker again whenever the series is shown.
  for (QLineSeries* band : bands_)
    for (QLegendMarker* marker : chart_->legend()->markers(band)) marker->setVisible(false);
}

void FrmGraph::RemoveValueSeries() {
  for (QAbstractSeries* series : values_) {
    chart_->removeSeries(series);
    delete series;
  }
  values_.clear();
  if (pie_) {
    chart_->removeSeries(pie_);
    delete pie_;
    pie_ = nullptr;
  }
}

void FrmGraph::AddPie() {
  // One slice per series, from the first point, labelled with its share of their total.
  pie_ = new QPieSeries;
  pieTexts_.clear();
  double total = 0;
  for (int i = 1; i <= plot_.SeriesCount; ++i) total += plot_.y(i, 1);
  // Of two narrow slices side by side, the second's label stands further out, off the first's.
  constexpr double kNarrow = 15;  // degrees
  double previousSpan = 360;
  bool longArm = false;
  for (int i = 1; i <= plot_.SeriesCount; ++i) {
    pieTexts_ << PieLabelText(plot_.SeriesNames.at(i - 1), plot_.y(i, 1), total);
    QPieSlice* slice = pie_->append(pieTexts_.last().toHtmlEscaped(), plot_.y(i, 1));
    slice->setColor(SeriesColor(i));
    slice->setLabelVisible(true);
    const double span = total != 0 ? 360 * plot_.y(i, 1) / total : 0;
    longArm = span < kNarrow && previousSpan < kNarrow && !longArm;
    slice->setLabelArmLengthFactor(longArm ? 0.45 : 0.15);
    previousSpan = span;
  }
  chart_->addSeries(pie_);
  FitPie();
}

void FrmGraph::FitPie() {
  // The chart cuts a slice label that reaches past the plot area: the pie is made small enough
  // for the widest label to stand whole beside it, and the labels above and below it.
  if (!pie_ || pie_->slices().isEmpty()) return;
  const double plotWidth = chart_->plotArea().width();
  const QRectF area = plotWidth > 0 ? chart_->plotArea() : QRectF(QPointF(), QSizeF(WantedChartSize(this)) * 0.8);
  double widest = 0;
  double height = 0;
  double arm = 0;
  for (const QPieSlice* slice : pie_->slices()) {
    const QFontMetricsF metrics(slice->labelFont());
    widest = std::max(widest, metrics.horizontalAdvance(pieTexts_.value(pie_->slices().indexOf(slice))));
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
  constexpr double kLeastRadius = 16;
  const double least = std::max(std::min(0.2, 2 * radius / side), 2 * kLeastRadius / side);
  pie_->setPieSize(std::clamp(2 * radius / side, std::min(least, 0.7), 0.7));
}

void FrmGraph::AddValueSeries(GraphDrawing drawing) {
  // Areas stack on the series before them: the running sum of the values drawn so far.
  std::vector<double> stacked(static_cast<size_t>(plot_.PointCount), 0.0);
  for (int i = 1; i <= plot_.SeriesCount; ++i) {
    QAbstractSeries* made = nullptr;
    switch (drawing) {
      case GraphDrawing::Areas:
        made = MakeStackedArea(i, stacked);
        break;
      case GraphDrawing::Bars:
        made = MakeBarLegendEntry(i);
        break;
      default:
        made = MakeLine(i, drawing == GraphDrawing::Markers);
        break;
    }
    made->setName(plot_.SeriesNames.at(i - 1).toHtmlEscaped());
    chart_->addSeries(made);
    made->attachAxis(axisX_);
    made->attachAxis(axisY_);
    values_.push_back(made);
  }
}

QPen FrmGraph::SeriesPen(int series) {
  QPen pen(SeriesColor(series));
  pen.setWidth(2);
  return pen;
}

QAbstractSeries* FrmGraph::MakeLine(int series, bool markersOnly) const {
  QLineSeries* line = NewLineSeries(nullptr, Points(plot_.Y, series));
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

QAbstractSeries* FrmGraph::MakeBarLegendEntry(int series) {
  // The bars item draws the bars; the empty series carries the legend entry and the axes.
  QLineSeries* entry = NewLineSeries(nullptr, {});
  entry->setPen(SeriesPen(series));
  return entry;
}

QAbstractSeries* FrmGraph::MakeStackedArea(int series, std::vector<double>& stacked) const {
  const int points = plot_.PointCount;
  QList<QPointF> top;
  QList<QPointF> bottom;
  top.reserve(points);
  bottom.reserve(points);
  for (int j = 0; j < points; ++j) {
    // An open point is left out of this area and adds nothing to the stack.
    const double v = plot_.y(series, j + 1);
    if (std::isnan(v)) continue;
    bottom.append(QPointF(plot_.X[j], stacked[j]));
    stacked[j] += v;
    top.append(QPointF(plot_.X[j], stacked[j]));
  }
  auto* area = new QAreaSeries;
  area->setUpperSeries(NewLineSeries(area, top));
  area->setLowerSeries(NewLineSeries(area, bottom));
  const QPen pen = SeriesPen(series);
  area->setColor(pen.color());
  area->setBorderColor(pen.color());
  area->setPen(pen);
  area->setPointsVisible(top.size() == 1);  // an area of one point has no width: its point shows
  return area;
}

void FrmGraph::AttachBands(bool attach) {
  for (QLineSeries* band : bands_) {
    const bool inChart = chart_->series().contains(band);
    if (attach && !inChart) {
      const bool visible = band->isVisible();
      chart_->addSeries(band);
      band->attachAxis(axisX_);
      band->attachAxis(axisY_);
      band->setVisible(visible);
    } else if (!attach && inChart) {
      chart_->removeSeries(band);
    }
  }
}

void FrmGraph::UpdateRanges() {
  if (!axisX_ || pie_) return;
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  auto take = [&lo, &hi](double v) {
    if (std::isnan(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  const int points = plot_.PointCount;
  const GraphDrawing drawing = DrawingOf(kind_);
  if (drawing == GraphDrawing::Areas) {
    take(0);
    for (int j = 1; j <= points; ++j) {
      double sum = 0;
      for (int i = 1; i <= plot_.SeriesCount; ++i) take(sum += plot_.y(i, j));
    }
  } else {
    if (drawing == GraphDrawing::Bars) take(0);
    for (double v : plot_.Y) take(v);
  }
  if (!bands_.isEmpty() && bands_.front()->isVisible()) {
    for (double v : plot_.BandUpper) take(v);
    for (double v : plot_.BandLower) take(v);
  }
  if (lo > hi) lo = 0, hi = 1;
  // Values that differ only in their last digits (what storing a flat day in a few digits leaves of
  // it) are drawn flat: on a range a hundred times their spread, and at least 1 either side, as
  // equal values always were; a spread blown up to the plot's height would draw a wild zigzag.
  constexpr double kFlatSpread = 1e-4;  // of the values' size
  if (hi - lo <= kFlatSpread * std::max(std::abs(lo), std::abs(hi))) {
    const double middle = lo + (hi - lo) / 2;
    const double half = std::max(1.0, 100 * (hi - lo));
    lo = middle - half;
    hi = middle + half;
  }
  axisY_->setRange(lo, hi);
  axisY_->applyNiceNumbers();
  // Counts tick at whole numbers only, and whole ticks are labelled without a fraction.
  const double yStep = (axisY_->max() - axisY_->min()) / std::max(axisY_->tickCount() - 1, 1);
  if (wholeY_ && yStep < 1) {
    const WholeTicks ticks = WholeAxisTicks(axisY_->min(), axisY_->max(), 0, 1, axisY_->tickCount());
    axisY_->setTickAnchor(ticks.Anchor);
    axisY_->setTickInterval(ticks.Interval);
    axisY_->setTickType(QValueAxis::TicksDynamic);
  } else {
    axisY_->setTickType(QValueAxis::TicksFixed);
  }
  auto whole = [](double v) { return std::abs(v - std::round(v)) <= 1e-9 * std::max(1.0, std::abs(v)); };
  const bool wholeTicks = (wholeY_ && yStep < 1) || (whole(yStep) && whole(axisY_->min()));
  axisY_->setLabelFormat(wholeTicks ? QStringLiteral("%.0f") : QString());

  double xlo = *std::min_element(plot_.X.begin(), plot_.X.end());
  double xhi = *std::max_element(plot_.X.begin(), plot_.X.end());
  if (drawing == GraphDrawing::Bars) xlo -= slot_ / 2, xhi += slot_ / 2;
  if (xlo == xhi) xlo -= 0.5, xhi += 0.5;
  xMin_ = xlo;
  xMax_ = xhi;
  bars_->SetFrame(values_.empty() ? nullptr : values_.front(),
                  QRectF(QPointF(xlo, axisY_->min()), QPointF(xhi, axisY_->max())));
  axisX_->setRange(xlo, xhi);
  if (auto* categories = qobject_cast<QCategoryAxis*>(axisX_)) {
    categories->setStartValue(xlo);
    LayOutLabels();
  }
  LayOutValueTicks();
}

void FrmGraph::LayOutValueTicks() {
  // An X axis of whole numbers (weeks, intervals, hours, days) ticks at whole points only, a bar
  // group's centre on a bar graph, as many as have room for their labels.
  auto* axis = qobject_cast<QValueAxis*>(axisX_);
  if (!axis || !wholeX_ || plot_.X.empty()) return;
  const double plotWidth = chart_->plotArea().width();
  const double width = plotWidth > 0 ? plotWidth : 0.8 * WantedChartSize(this).width();
  const double first = *std::min_element(plot_.X.begin(), plot_.X.end());
  const WholeTicks ticks = WholeAxisTicks(xMin_, xMax_, first, slot_, ValueTicksFor(width));
  if (axis->tickType() == QValueAxis::TicksDynamic && axis->tickAnchor() == ticks.Anchor &&
      axis->tickInterval() == ticks.Interval)
    return;
  axis->setTickAnchor(ticks.Anchor);
  axis->setTickInterval(ticks.Interval);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setLabelFormat(QStringLiteral("%.0f"));
}

void FrmGraph::FitTitle() {
  // The heading keeps its design size while it fits the chart's width; a longer one is set
  // smaller, and wrapped at blanks onto more lines when even the smallest size is too wide, so
  // that the chart never cuts it.
  constexpr int kSmallest = 14;
  constexpr double kSlack = 36;  // the chart's inset of its heading and the heading's text margins
  const QString& title = plot_.Title;
  const double chartWidth = chart_->size().width() > 0 ? chart_->size().width() : WantedChartSize(this).width();
  const double width = chartWidth - chart_->margins().left() - chart_->margins().right() - kSlack;
  QFont font = chart_->titleFont();
  int points = kTitlePoints;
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
    const double chartHeight = chart_->size().height() > 0 ? chart_->size().height() : WantedChartSize(this).height();
    const qsizetype most = std::max<qsizetype>(1, static_cast<qsizetype>(kTitleShare * chartHeight / metrics.lineSpacing()));
    if (!sheet_ && lines.size() > most) {
      const QString rest = lines.mid(most - 1).join(QLatin1Char(' '));
      lines.resize(most);
      lines.last() = metrics.elidedText(rest, Qt::ElideRight, width);
    }
    for (QString& line : lines) line = line.toHtmlEscaped();
    text = lines.join(QStringLiteral("<br>"));
  }
  if (font != chart_->titleFont()) chart_->setTitleFont(font);
  if (text != chart_->title()) chart_->setTitle(text);
}

void FrmGraph::FitAxisTitles() {
  // The chart cuts a value-axis title longer than the plot is high: such a title stands beside the
  // axis on more lines, broken at blanks, with the room it needs left of the axis.
  const QRectF plot = chart_->plotArea();
  if (!yTitle_ || plot.isEmpty()) return;
  constexpr double kSlack = 8;  // the title's text margins
  const QFontMetricsF metrics(axisY_->titleFont());
  const bool whole = !axisY_->isVisible() || metrics.horizontalAdvance(plot_.YTitle) <= plot.height() - kSlack;
  const QString own = whole ? plot_.YTitle.toHtmlEscaped() : QString();
  if (axisY_->titleText() != own) axisY_->setTitleText(own);
  int room = 0;
  if (whole) {
    yTitle_->hide();
  } else {
    const QString text = BrokenAtBlanks(plot_.YTitle, metrics, plot.height() - kSlack).join(QLatin1Char('\n'));
    if (yTitle_->toPlainText() != text) {
      yTitle_->setFont(axisY_->titleFont());
      yTitle_->setDefaultTextColor(axisY_->titleBrush().color());
      yTitle_->setPlainText(text);
      yTitle_->setTextWidth(-1);
      yTitle_->setTextWidth(yTitle_->boundingRect().width());
    }
    // Turned a quarter left about its top left corner: it stands between the chart's own left
    // margin and the axis, centred on the plot.
    const QRectF box = yTitle_->boundingRect();
    qreal left = 0;
    chart_->layout()->getContentsMargins(&left, nullptr, nullptr, nullptr);
    yTitle_->setPos(left + chartMargins_.left(), plot.center().y() + box.width() / 2);
    yTitle_->show();
    room = static_cast<int>(std::ceil(box.height()));
  }
  if (room != yTitleRoom_) {
    yTitleRoom_ = room;
    LayOutLegend();
  }
}

// ---- Commands -------------------------------------------------------------------------------------

void FrmGraph::CopyPicture() {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setImage(Picture());
  session_.prompter().message(QStringLiteral("Graph copied to the clipboard"));
}

void FrmGraph::Print() {
  QPrinter printer(QPrinter::HighResolution);
  if (!choosePrinter || !choosePrinter(printer)) return;
  if (!PrintTo(printer)) session_.prompter().message(QStringLiteral("The graph could not be printed."));
}

bool FrmGraph::PrintTo(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  if (!DrawSheets(painter, painter.viewport(), [&printer] { return printer.newPage(); })) return false;
  return painter.end();
}

void FrmGraph::ResizeChart(QSizeF size) {
  chart_->resize(size);
  // The chart lays itself out at once, so that what is drawn next has the new size; the axis asks
  // for a further layout when its labels change with the room.
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (chart_->layout()) chart_->layout()->activate();
    LayOutLegend(false);
  }
}

std::vector<LegendEntry> FrmGraph::LayOutForSheet(QSizeF size) {
  sheet_ = true;
  FitTitle();
  ResizeChart(size);
  return legendPlace_ == LegendPlace::Sheet ? LegendEntries() : std::vector<LegendEntry>{};
}

void FrmGraph::LayOutForScreen(QSizeF size) {
  sheet_ = false;
  FitTitle();
  ResizeChart(size);
}

QRectF FrmGraph::SheetSource() const {
  // The chart and every text of it that reaches past its right edge.
  QRectF source = chart_->sceneBoundingRect();
  const double right = source.right();
  for (const QGraphicsItem* item : chart_->scene()->items())
    if (item->isVisible() && chart_->isAncestorOf(item) &&
        (item->type() == QGraphicsTextItem::Type || item->type() == QGraphicsSimpleTextItem::Type))
      source.setRight(std::max(source.right(), std::ceil(item->sceneBoundingRect().right())));
  source.setRight(std::min(source.right(), right + 0.25 * source.width()));
  return source;
}

QSizeF FrmGraph::SheetBasis() {
  // A window made small, flat or narrow would give a sheet its shape: the sheet starts from the
  // window's chart, made as wide and as high as the chart's design size where it is less. (A chart
  // narrower than the screen's would lose labels of its X axis.)
  const QSizeF design = designChart_.isEmpty() ? QSizeF(WantedChartSize(this)) : designChart_;
  if (chart_->size().isEmpty())  // never shown: the chart as the window's design would hold it
    chart_->resize(design);
  return chart_->size().expandedTo(design);
}

bool FrmGraph::DrawSheets(QPainter& painter, const QRectF& page, const std::function<bool()>& newPage) {
  // The chart is laid out for the page, as the window would lay it out at the size the page gives
  // it: its texts keep their own sizes on paper, and the names that its own legend does not hold
  // follow below the footer in the page's text, in as many columns as the page's width holds, on
  // further pages when the page has no room left.
  const QPaintDevice* device = painter.device();
  const double unit = device->logicalDpiY() / static_cast<double>(logicalDpiY());  // device pixels to a screen pixel
  const QFont text = painter.font();
  const QFontMetricsF paper(text, device);
  const double footerHeight = 2.0 * paper.height();
  const QSizeF basis = SheetBasis();
  const QSizeF screen = chart_->size();
  // The texts of the chart may reach past its edge (the last label of the X axis): the chart is
  // set smaller by as much.
  std::vector<LegendEntry> names = LayOutForSheet(basis);
  const QSizeF reach = SheetSource().size() - basis;
  const double fit = std::min((page.width() / unit - reach.width()) / basis.width(),
                              (page.height() - footerHeight) / unit / basis.height());
  names = LayOutForSheet(basis * fit);
  // A page narrower than the chart's basis (portrait) would give its X axis fewer labels: the
  // chart is laid out as large as the basis, and drawn smaller, while its texts keep at least this
  // share of their own size and its names keep their place.
  constexpr double kLeastTextShare = 0.8;
  double laid = fit;
  double drawn = 1;
  if (const double larger = std::min(1.0, fit / kLeastTextShare); larger > fit) {
    const LegendPlace atFit = legendPlace_;
    std::vector<LegendEntry> below = LayOutForSheet(basis * larger);
    if (legendPlace_ == atFit && below.size() == names.size()) {
      names = std::move(below);
      laid = larger;
      drawn = fit / larger;
    } else {
      names = LayOutForSheet(basis * fit);
    }
  }
  QSizeF size = basis * laid;

  GraphLegend columns(nullptr);
  columns.SetNames(names, text, chart_->legend()->labelColor(), device);
  const double row = GraphLegend::ItemHeight(text, device);
  const int perColumn =
      FewestRows(static_cast<int>(names.size()), page.width(), [&columns](int rows) { return columns.WidthFor(rows); });
  // The runs of names below a chart `chartHeight` device pixels high and its footer: each as many
  // to a column as the room left on its page holds, in as many columns as the page's width holds.
  struct Run {
    size_t first;
    size_t count;
    int rows;
    double top;
    bool newPage;  // the run starts a page
  };
  const auto runs = [&](double chartHeight) {
    std::vector<Run> planned;
    double top = page.top() + chartHeight + footerHeight;
    bool fresh = false;
    for (size_t next = 0; next < names.size();) {
      const int rows = std::min(perColumn, static_cast<int>((page.bottom() - top) / row));
      if (rows < 1) {
        if (fresh) break;  // a page that holds no row
        fresh = true;
        top = page.top();
        continue;
      }
      size_t count = names.size() - next;
      while (columns.WidthFor(rows, next, count) > page.width() && count > static_cast<size_t>(rows))
        count -= (count - 1) % rows + 1;
      planned.push_back({next, count, rows, top, fresh});
      fresh = false;
      next += count;
      top = page.bottom();
    }
    return planned;
  };
  const auto pages = [&](double chartHeight) {
    const std::vector<Run> planned = runs(chartHeight * unit * drawn);
    return 1 + std::count_if(planned.begin(), planned.end(), [](const Run& r) { return r.newPage; });
  };
  // The chart gives the names below it room, down to half its height, where that saves a page; it
  // keeps its width, and so the labels of its X axis.
  if (!names.empty()) {
    const double full = size.height();
    const auto atFull = pages(full);
    const auto least = pages(full / 2);
    if (least < atFull) {
      double low = full / 2;
      double high = full;
      while (high - low > 0.5) {
        const double middle = (low + high) / 2;
        (pages(middle) == least ? low : high) = middle;
      }
      size.setHeight(std::floor(low));
      names = LayOutForSheet(size);
    }
  }

  const QRectF source = SheetSource();
  // The texts of a chart laid out larger may reach further past its edge.
  drawn = std::min(drawn, page.width() / unit / source.width());
  const QRectF target(page.topLeft(), source.size() * unit * drawn);
  chart_->scene()->render(&painter, target, source);
  LayOutForScreen(screen);
  // The footer stands centred below the chart, on the page's width when the chart is narrower.
  painter.setFont(text);
  const double footerWidth = std::clamp(paper.horizontalAdvance(footer_->text()), target.width(), page.width());
  const double footerLeft = std::clamp(target.center().x() - footerWidth / 2, page.left(), page.right() - footerWidth);
  painter.drawText(QRectF(footerLeft, target.bottom(), footerWidth, footerHeight), Qt::AlignCenter, footer_->text());

  for (const Run& run : runs(target.height())) {
    if (run.newPage && !newPage()) return false;
    columns.LayOut(run.rows, run.first, run.count);
    painter.save();
    painter.translate(page.left(), run.top);
    columns.paint(&painter, nullptr, nullptr);
    painter.restore();
  }
  return true;
}

QImage FrmGraph::Picture() {
  // A sheet as wide as the chart's basis: the chart at that size, the footer and every name.
  const QSizeF basis = SheetBasis();
  const QSizeF screen = chart_->size();
  const std::vector<LegendEntry> names = LayOutForSheet(basis);
  const double width = SheetSource().width();
  LayOutForScreen(screen);
  QImage measure(1, 1, QImage::Format_RGB32);
  const int dotsPerMeter = static_cast<int>(std::lround(logicalDpiY() / 0.0254));
  measure.setDotsPerMeterX(dotsPerMeter);
  measure.setDotsPerMeterY(dotsPerMeter);
  const QFont text = font();
  const QFontMetricsF metrics(text, &measure);
  double namesHeight = 0;
  if (!names.empty()) {
    GraphLegend columns(nullptr);
    columns.SetNames(names, text, Qt::black, &measure);
    const int rows = FewestRows(static_cast<int>(names.size()), width,
                                [&columns](int perColumn) { return columns.WidthFor(perColumn); });
    namesHeight = rows * GraphLegend::ItemHeight(text, &measure);
  }
  QImage image(QSizeF(width, basis.height() + 2.0 * metrics.height() + namesHeight).toSize(), QImage::Format_RGB32);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(text);
  DrawSheets(painter, QRectF(image.rect()), [] { return false; });
  return image;
}

void FrmGraph::CopyValues() {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(GraphValuesText(plot_));
}

void FrmGraph::CopyValuesButton() {
  {
    session::BusyCursor busy;
    CopyValues();
  }
  session_.prompter().message(QStringLiteral("Clipboard set."));
}

void FrmGraph::ExitButton() {
  session_.Graph.ExitButton();
  CloseWindow();
}

void FrmGraph::ExitMenu() {
  session_.Graph.ExitMenu();
  CloseWindow();
}

void FrmGraph::CloseWindow() { session::CloseDocumentWindow(this); }

void FrmGraph::ToggleGrid() {
  bool& on = session_.Graph.GraphGridOn;
  on = !on;
  if (axisX_) axisX_->setGridLineVisible(on);
  if (axisY_) axisY_->setGridLineVisible(true);
}

void FrmGraph::ToggleLabels() {
  bool& on = session_.Graph.GraphLabelsOn;
  on = !on;
  if (!pie_) return;
  for (QPieSlice* slice : pie_->slices()) slice->setLabelVisible(on);
  legendOn_ = plot_.SeriesCount > 1 && !on;
  LayOutLegend();
}

void FrmGraph::ToggleConfidenceIntervals() {
  if (!session_.Graph.GraphHasConfidence || bands_.isEmpty()) return;
  const bool show = !bands_.front()->isVisible();
  for (QLineSeries* band : bands_) band->setVisible(show);
  HideBandMarkers();
  UpdateRanges();
}

void FrmGraph::FillWindowMenu() { session::FillWindowMenu(windowList_, this); }

}  // namespace kw::gui::common
