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

#include "gui/common/graph_series.h"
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

QSize WantedChartSize(const QWidget* window) {
  return QSize(session::TwipsToPixels(kChartDesignWidth, window), session::TwipsToPixels(kChartDesignHeight, window));
}

QFont ControlFont(const char* family) { return session::DesignFont(QString::fromLatin1(family), 12, true); }

}  // namespace

FrmGraph::FrmGraph(session::Session& session, GraphRequest request, QWidget* parent)
    : QWidget(parent), session_(session), layout_(plot_, QSizeF(WantedChartSize(this))) {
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

  layout_.FitTitle();
  connect(chart_, &QChart::geometryChanged, this, [this] { layout_.FitTitle(); });
  // The chart of the window shown at its design size (its menus and buttons in their own fonts,
  // in the program's frame) is the one a sheet starts from.
  connect(chart_, &QChart::geometryChanged, this, [this] {
    if (!layout_.OnSheet() && isVisible() && size() == session::WantedSize(this)) designChart_ = chart_->size();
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
  layout_.parts.legend = new GraphLegend(chart_);
  layout_.KeepChartMargins();
  // Every new size lays the names out again, also where the plot keeps its size.
  connect(chart_, &QChart::plotAreaChanged, this, [this] { layout_.LayOutLegend(true); });
  connect(chart_, &QChart::geometryChanged, this, [this] { layout_.LayOutLegend(false); });
  bars_->SetBars(MakeBars(plot_, slot_), plot_.SeriesCount);
  bands_ = MakeBands(plot_, this);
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
  titleFont.setPointSize(kGraphTitlePoints);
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
  auto* legendList = new QListWidget(view_->viewport());
  legendList->setObjectName(QStringLiteral("LegendList"));
  legendList->setTextElideMode(Qt::ElideNone);
  legendList->setFlow(QListView::LeftToRight);
  legendList->setWrapping(true);
  legendList->setResizeMode(QListView::Adjust);
  legendList->setSelectionMode(QAbstractItemView::NoSelection);
  legendList->setFocusPolicy(Qt::NoFocus);
  legendList->hide();
  layout_.parts.chart = chart_;
  layout_.parts.view = view_;
  layout_.parts.legendList = legendList;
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
  GraphParts& parts = layout_.parts;
  if (plot_.TimeAxis || !plot_.PointLabels.isEmpty()) {
    // Labels stand at the points they name; which of them show depends on the room (LayOutLabels).
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisX_ = axis;
    parts.axisX = std::make_unique<GraphXAxis>(plot_, axisX_, false, slot_);
    connect(chart_, &QChart::plotAreaChanged, this, [this] { layout_.LayOutLabels(); });
  } else {
    axisX_ = new QValueAxis;
    parts.axisX = std::make_unique<GraphXAxis>(plot_, axisX_, AllWhole(plot_.X), slot_);
    connect(chart_, &QChart::plotAreaChanged, this, [this] { layout_.LayOutValueTicks(); });
  }
  axisY_ = new QValueAxis;
  parts.axisY = axisY_;
  wholeY_ = AllWhole(plot_.Y);
  connect(chart_, &QChart::plotAreaChanged, this, [this] { layout_.FitPie(); });
  auto* yTitle = new QGraphicsTextItem(chart_);
  yTitle->setObjectName(QStringLiteral("ValueAxisTitle"));
  yTitle->setRotation(-90);
  yTitle->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
  yTitle->setZValue(5);
  yTitle->hide();
  parts.yTitle = yTitle;
  connect(chart_, &QChart::plotAreaChanged, this, [this] { layout_.FitAxisTitles(); });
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
  layout_.parts.legendOn = plot_.SeriesCount > 1 && !pie_;
  HideBandMarkers();
  UpdateRanges();
  layout_.LayOutLegend();
  layout_.FitAxisTitles();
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
    layout_.parts.pie = nullptr;
  }
}

void FrmGraph::AddPie() {
  pie_ = MakePie(plot_, layout_.parts.pieTexts);
  layout_.parts.pie = pie_;
  chart_->addSeries(pie_);
  layout_.FitPie();
}

void FrmGraph::AddValueSeries(GraphDrawing drawing) {
  // Areas stack on the series before them: the running sum of the values drawn so far.
  std::vector<double> stacked(static_cast<size_t>(plot_.PointCount), 0.0);
  for (int i = 1; i <= plot_.SeriesCount; ++i) {
    QAbstractSeries* made = MakeValueSeries(plot_, drawing, i, stacked);
    made->setName(plot_.SeriesNames.at(i - 1).toHtmlEscaped());
    chart_->addSeries(made);
    made->attachAxis(axisX_);
    made->attachAxis(axisY_);
    values_.push_back(made);
  }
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
  const GraphDrawing drawing = DrawingOf(kind_);
  const auto [lo, hi] = ValuesDrawn(plot_, drawing, !bands_.isEmpty() && bands_.front()->isVisible());
  FitValueAxis(axisY_, lo, hi, wholeY_);

  double xlo = *std::min_element(plot_.X.begin(), plot_.X.end());
  double xhi = *std::max_element(plot_.X.begin(), plot_.X.end());
  if (drawing == GraphDrawing::Bars) xlo -= slot_ / 2, xhi += slot_ / 2;
  if (xlo == xhi) xlo -= 0.5, xhi += 0.5;
  layout_.parts.axisX->SetRange(xlo, xhi);
  bars_->SetFrame(values_.empty() ? nullptr : values_.front(),
                  QRectF(QPointF(xlo, axisY_->min()), QPointF(xhi, axisY_->max())));
  axisX_->setRange(xlo, xhi);
  if (auto* categories = qobject_cast<QCategoryAxis*>(axisX_)) {
    categories->setStartValue(xlo);
    layout_.LayOutLabels();
  }
  layout_.LayOutValueTicks();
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

GraphSheet FrmGraph::Sheet() {
  return GraphSheet{layout_, footer_->text(), designChart_, static_cast<double>(logicalDpiY())};
}

bool FrmGraph::DrawSheets(QPainter& painter, const QRectF& page, const std::function<bool()>& newPage) {
  return common::DrawSheets(Sheet(), painter, page, newPage);
}

QImage FrmGraph::Picture() { return SheetPicture(Sheet(), font()); }

bool FrmGraph::PrintTo(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  if (!DrawSheets(painter, painter.viewport(), [&printer] { return printer.newPage(); })) return false;
  return painter.end();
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
  layout_.parts.legendOn = plot_.SeriesCount > 1 && !on;
  layout_.LayOutLegend();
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
