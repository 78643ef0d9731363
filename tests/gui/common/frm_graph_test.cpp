#include "gui/common/frm_graph.h"

#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPieSeries>
#include <QPrinter>
#include <QPushButton>
#include <QValueAxis>
#include <climits>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "estimation/estimation_driver.h"
#include "fixtures.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/session/frm_startup.h"
#include "inspection/distribution.h"
#include "pdf_text.h"
#include "reports/report_list.h"
#include "session/demo_database.h"
#include "window_list.h"

namespace kw::gui::common {
namespace {

GraphRequest Request(int points, int series, int type = kGraphLine) {
  GraphRequest r;
  r.GraphTitle = QStringLiteral("Load");
  r.GraphXTitle = QStringLiteral("Interval");
  r.GraphYTitle = QStringLiteral("kW");
  r.GraphType = type;
  r.GraphValues = GraphValueArray(points, series);
  for (int j = 1; j <= points; ++j)
    for (int i = 1; i <= series; ++i) r.GraphValues(j, i) = i * 10 + j;
  for (int i = 1; i <= series; ++i) r.GraphSeriesNames << QStringLiteral("S%1").arg(i);
  return r;
}

void Click(QWidget& window, const char* name) {
  auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

QValueAxis* ValueAxis(const FrmGraph& g) { return qobject_cast<QValueAxis*>(g.chart()->axes(Qt::Vertical).value(0)); }

class FrmGraphTest : public ::testing::Test {
 protected:
  test::TestEnv env;

  // The graphs of the reports `reports` (indices in the report list) on the estimated demo case;
  // with `days`, on the demo case of that many days.
  std::vector<GraphRequest> DemoReportGraphs(std::initializer_list<int> reports, int days = 0) {
    const QString path = env.path("demo.db");
    session::CreateDemoDatabase(path);
    env.session.MainConnection.open(path);
    env.session.Case.CurrentCaseId = "TWO";
    if (days > 0) env.session.MainConnection.exec("UPDATE CASEDATA SET NOOFDAYS = ? WHERE CASEID = 'TWO'", {days});
    estimation::EstimationOutcome estimated = estimation::EstimateCaseLoad(env.session, false, "Case");
    EXPECT_TRUE(estimated.Estimation.has_value());
    if (!estimated.Estimation) return {};
    reports::ReportState state;
    state.LastEstimation = std::make_shared<const estimation::EstimationResult>(std::move(*estimated.Estimation));
    std::vector<GraphRequest> graphs;
    for (const int report : reports) {
      reports::ReportOutcome out = reports::RunReport(env.session, state, reports::ReportList()[report],
                                                      [](reports::ReportPeriod& p) { p.Status = reports::kPeriodOk; });
      EXPECT_FALSE(out.Graphs.empty()) << report;
      graphs.insert(graphs.end(), out.Graphs.begin(), out.Graphs.end());
    }
    return graphs;
  }
};

// Shows the window at its design size and lets the chart lay itself out.
void Shown(FrmGraph& g) {
  g.show();
  QCoreApplication::processEvents();
}

// The texts the chart draws outside its legend, with the centre of each in chart coordinates.
struct DrawnText {
  QString text;
  QPointF centre;
};
std::vector<DrawnText> DrawnTexts(const FrmGraph& g) {
  std::vector<DrawnText> texts;
  for (QGraphicsItem* item : g.chart()->scene()->items())
    if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible() && !g.chart()->legend()->isAncestorOf(t))
      texts.push_back({t->toPlainText(), g.chart()->mapFromScene(t->sceneBoundingRect().center())});
  return texts;
}

// The series colours that the plot area of the shown window shows, each with the count of its
// pixels.
// The chart as drawn, one image pixel to a pixel of the chart.
QImage ChartPicture(const FrmGraph& g) {
  QImage image(g.chart()->size().toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  g.chart()->scene()->render(&painter, QRectF(QPointF(), g.chart()->size()), g.chart()->sceneBoundingRect());
  return image;
}

std::map<QRgb, int> SeriesColoursDrawn(const FrmGraph& g) {
  QChart* chart = g.chart();
  const QImage image = ChartPicture(g);
  std::set<QRgb> colours;
  for (int i = 1; i <= g.plot().SeriesCount; ++i) {
    const std::array<int, 3> rgb = GraphSeriesColor(i);
    colours.insert(qRgb(rgb[0], rgb[1], rgb[2]));
  }
  std::map<QRgb, int> drawn;
  const QRect plot = chart->plotArea().toAlignedRect().intersected(image.rect());
  for (int y = plot.top(); y <= plot.bottom(); ++y)
    for (int x = plot.left(); x <= plot.right(); ++x)
      if (colours.count(image.pixel(x, y) | 0xff000000u)) ++drawn[image.pixel(x, y) | 0xff000000u];
  return drawn;
}

// The numbers written below the plot (the X axis) or left of it (the value axis).
std::vector<DrawnText> AxisNumbers(const FrmGraph& g, Qt::Orientation axis) {
  const QRectF plot = g.chart()->plotArea();
  std::vector<DrawnText> numbers;
  for (const DrawnText& t : DrawnTexts(g)) {
    bool number = false;
    t.text.toDouble(&number);
    const QPointF c = t.centre;
    const bool beside = axis == Qt::Horizontal
                            ? c.y() > plot.bottom() && c.x() >= plot.left() - 1 && c.x() <= plot.right() + 1
                            : c.x() < plot.left() && c.y() >= plot.top() - 1 && c.y() <= plot.bottom() + 1;
    if (number && beside) numbers.push_back(t);
  }
  return numbers;
}

TEST_F(FrmGraphTest, EveryKindOpensFromAnArray) {
  struct Case {
    int type;
    int listIndex;
    const char* seriesClass;
  };
  // Bars are painted by one item on the chart; their series carry only the legend entries.
  const Case cases[] = {{0, 0, "QLineSeries"}, {1, 1, "QLineSeries"}, {2, 2, "QLineSeries"},
                        {3, 3, "QLineSeries"}, {4, 4, "QAreaSeries"}, {5, 5, "QAreaSeries"},
                        {6, 6, "QPieSeries"},  {7, 7, "QLineSeries"}, {9, 3, "QLineSeries"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    FrmGraph g(env.session, Request(3, 2, c.type));
    EXPECT_EQ(g.objectName(), "FrmGraph");
    EXPECT_TRUE(g.property("kwGraphWindow").toBool());
    EXPECT_EQ(g.windowTitle(), "Graph :Load");
    EXPECT_EQ(g.findChild<QComboBox*>("List1")->currentIndex(), c.listIndex);
    const QList<QAbstractSeries*> series = g.valueSeries();
    ASSERT_FALSE(series.isEmpty());
    EXPECT_STREQ(series.front()->metaObject()->className(), c.seriesClass);
    if (c.type == kGraphPie) {
      auto* pie = static_cast<QPieSeries*>(series.front());
      ASSERT_EQ(pie->count(), 2);
      EXPECT_EQ(pie->slices().at(0)->label(), "S1 34.4%");  // 11 of 11 + 21
      EXPECT_TRUE(pie->slices().at(0)->isLabelVisible());
      EXPECT_TRUE(env.session.Graph.GraphLabelsOn);
    } else {
      ASSERT_EQ(series.size(), 2);
      EXPECT_EQ(series.at(1)->name(), "S2");
      const bool bars = c.type <= 1;
      QGraphicsObject* barsItem = nullptr;
      for (QGraphicsItem* item : g.chart()->childItems())
        if (item->toGraphicsObject() && item->toGraphicsObject()->objectName() == "GraphBars")
          barsItem = item->toGraphicsObject();
      ASSERT_NE(barsItem, nullptr);
      EXPECT_EQ(barsItem->isVisible(), bars);
      EXPECT_EQ(barsItem->property("barCount").toInt(), 6);
      if (auto* line = qobject_cast<QLineSeries*>(series.at(1))) {
        EXPECT_EQ(line->count(), bars ? 0 : 3);
        EXPECT_EQ(line->pointsVisible(), c.type == kGraphXY);
      }
      EXPECT_EQ(g.chart()->axes(Qt::Horizontal).value(0)->titleText(), "Interval");
    }
  }
  // The stacked areas reach the sum of the series.
  FrmGraph area(env.session, Request(3, 2, 5));
  EXPECT_EQ(static_cast<QAreaSeries*>(area.valueSeries().at(1))->upperSeries()->at(2).y(), 13 + 23);
  {  // An open point of the first series is left out of its area and adds nothing to the second.
    GraphRequest open = Request(3, 2, 5);
    open.GraphValues(3, 1) = std::numeric_limits<double>::quiet_NaN();
    FrmGraph holed(env.session, open);
    EXPECT_EQ(static_cast<QAreaSeries*>(holed.valueSeries().at(0))->upperSeries()->count(), 2);
    EXPECT_EQ(static_cast<QAreaSeries*>(holed.valueSeries().at(1))->upperSeries()->at(2).y(), 23);
  }
  // The kind list redraws the same data as another kind.
  area.findChild<QComboBox*>("List1")->setCurrentIndex(3);
  EXPECT_EQ(area.graphKind(), 3);
  EXPECT_EQ(static_cast<QLineSeries*>(area.valueSeries().at(1))->at(2).y(), 23);
}

TEST_F(FrmGraphTest, ClipboardTableOpensAsAGraph) {
  QGuiApplication::clipboard()->setText(QStringLiteral("Id\tJan\tFeb\r\nA\t1\t2\r\nB\t3\t4\r\n"));
  GraphRequest r;
  r.GraphTitle = QStringLiteral("Table");
  r.GraphSource = kGraphSourceSpreadsheet;
  FrmGraph g(env.session, r);
  const QList<QAbstractSeries*> series = g.valueSeries();
  ASSERT_EQ(series.size(), 2);
  EXPECT_EQ(series.at(0)->name(), "A");
  EXPECT_EQ(static_cast<QLineSeries*>(series.at(1))->points(), (QList<QPointF>{{1, 3}, {2, 4}}));
  auto* axis = qobject_cast<QCategoryAxis*>(g.chart()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(axis->categoriesLabels(), (QStringList{"Jan", "Feb"}));

  // No table on the clipboard: the opening stops with a message and the window stays empty.
  QGuiApplication::clipboard()->setText(QString());
  FrmGraph empty(env.session, r);
  EXPECT_EQ(env.prompter.messages(), QStringList{"Error in graph: 2: The clipboard holds no table."});
  EXPECT_TRUE(empty.valueSeries().isEmpty());
  EXPECT_EQ(empty.windowTitle(), "Graph :Table");
}

TEST_F(FrmGraphTest, ConfidenceBandsStartHiddenAndFollowTheSharedFlag) {
  GraphRequest r = Request(3, 2);
  r.GraphHasConfidence = true;
  r.GraphConfidence = GraphConfidenceArray(3, 2);
  for (int j = 1; j <= 3; ++j) r.GraphConfidence(j, 1) = r.GraphConfidence(j, 2) = 5;
  FrmGraph g(env.session, r);
  Shown(g);
  const QList<QLineSeries*> bands = g.bandSeries();
  ASSERT_EQ(bands.size(), 4);
  EXPECT_EQ(bands.at(0)->at(0).y(), 16);  // 11 + 5
  EXPECT_EQ(bands.at(3)->at(2).y(), 18);  // 23 - 5
  EXPECT_EQ(bands.at(3)->pen().color(), QColor(0, 255, 0));
  EXPECT_FALSE(bands.at(0)->isVisible());

  EXPECT_LT(ValueAxis(g)->max(), 28);
  g.ToggleConfidenceIntervals();
  EXPECT_TRUE(bands.at(3)->isVisible());
  EXPECT_GE(ValueAxis(g)->max(), 28);  // the range takes in the upper band
  QStringList legend;                  // the bands add no entries to the legend
  for (QLegendMarker* marker : g.chart()->legend()->markers())
    if (marker->isVisible()) legend << marker->label();
  EXPECT_EQ(legend, (QStringList{"S1", "S2"}));
  g.ToggleConfidenceIntervals();
  EXPECT_FALSE(bands.at(3)->isVisible());

  // The Exit button of any graph window clears the shared flag: the toggle then does nothing.
  FrmGraph other(env.session, Request(2, 1));
  Click(other, "Command4");
  g.ToggleConfidenceIntervals();
  EXPECT_FALSE(bands.at(0)->isVisible());
}

TEST_F(FrmGraphTest, CopyCommandsPutValuesAndPictureOnTheClipboard) {
  GraphRequest r = Request(2, 3);
  r.GraphXLabels = {QStringLiteral("1.5"), QStringLiteral("2.5")};
  r.GraphSeriesNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  FrmGraph g(env.session, r);
  Click(g, "Command3");
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            "Load\r\nkW\r\nInterval\tA\tB\tC\r\n1.5\t11\t21\t31\r\n2.5\t12\t22\t32\r\n");
  Click(g, "Command1");
  EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
  EXPECT_EQ(env.prompter.messages(), (QStringList{"Clipboard set.", "Graph copied to the clipboard"}));
}

TEST_F(FrmGraphTest, PrintsToAPdfFile) {
  auto printedSize = [this](GraphRequest request, const QString& name) {
    const QString pdf = env.path(name);
    FrmGraph g(env.session, std::move(request));
    g.choosePrinter = [&pdf](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    };
    Click(g, "Command2");
    return QFileInfo(pdf).size();
  };
  GraphRequest noData = Request(24, 2);
  noData.GraphSource = QStringLiteral("none");
  const qint64 empty = printedSize(noData, QStringLiteral("empty.pdf"));
  EXPECT_GT(empty, 0);
  EXPECT_GT(printedSize(Request(24, 2), QStringLiteral("graph.pdf")), empty + 1000);  // the chart's lines and axes
  EXPECT_TRUE(env.prompter.messages().isEmpty());
}

TEST_F(FrmGraphTest, ShowMenuTogglesAreSharedBetweenWindows) {
  FrmGraph pie(env.session, Request(1, 3, kGraphPie));
  FrmGraph line(env.session, Request(4, 1));                  // opening sets the labels flag off again
  EXPECT_TRUE(line.valueSeries().front()->name().isEmpty());  // a single series has no name
  auto* pieSeries = static_cast<QPieSeries*>(pie.valueSeries().front());
  pie.findChild<QAction*>("MnuToggleLabels")->trigger();  // from off: on, labels already shown
  EXPECT_TRUE(pieSeries->slices().at(0)->isLabelVisible());
  pie.findChild<QAction*>("MnuToggleLabels")->trigger();
  EXPECT_FALSE(pieSeries->slices().at(0)->isLabelVisible());

  QAbstractAxis* x = line.chart()->axes(Qt::Horizontal).value(0);
  EXPECT_FALSE(x->isGridLineVisible());
  line.findChild<QAction*>("MnuToggleGrid")->trigger();
  EXPECT_TRUE(x->isGridLineVisible());
  line.findChild<QAction*>("MnuToggleGrid")->trigger();
  EXPECT_FALSE(x->isGridLineVisible());
  EXPECT_TRUE(ValueAxis(line)->isGridLineVisible());
}

TEST_F(FrmGraphTest, DocumentWindowOfTheFrameClosesByItsExitCommands) {
  session::FrmStartup frame(env.session);
  GraphRequest r = Request(2, 1);
  r.GraphHasConfidence = true;
  FrmGraph::Show(env.session, r, &frame);
  ASSERT_EQ(frame.mdiArea()->subWindowList().size(), 1);
  QMdiSubWindow* sub = frame.mdiArea()->subWindowList().front();
  EXPECT_TRUE(sub->widget()->property("kwGraphWindow").toBool());

  env.session.Graph.GraphType = 6;
  sub->widget()->findChild<QAction*>("MnuExit")->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());
  EXPECT_EQ(env.session.Graph.GraphType, kGraphLine);
  EXPECT_EQ(env.session.Graph.GraphXTitle, "Interval");  // only the Exit button clears the titles
  EXPECT_TRUE(env.session.Graph.GraphHasConfidence);
}

// How long this takes is measured by bench/graph_bench.
TEST_F(FrmGraphTest, AYearOfQuarterHoursInThreeSeriesIsDrawnWhole) {
  constexpr int kPoints = 35040;
  GraphRequest r = Request(0, 3);
  r.GraphValues = GraphValueArray(kPoints, 3);
  const QDateTime start(QDate(2006, 1, 1), QTime(0, 0), Qt::UTC);
  for (int j = 1; j <= kPoints; ++j) {
    r.GraphXLabels << start.addSecs(900 * (j - 1)).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    for (int i = 1; i <= 3; ++i) r.GraphValues(j, i) = 100 * i + 50 * std::sin(j / 96.0);
  }
  FrmGraph g(env.session, r);
  g.show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(g.grab().isNull());
  EXPECT_EQ(static_cast<QLineSeries*>(g.valueSeries().at(2))->count(), kPoints);
  EXPECT_TRUE(g.plot().TimeAxis.has_value());
}

TEST_F(FrmGraphTest, TimeLabelsStandAtThePointsWholeAndAlikeInEveryKind) {
  struct Axis {
    int points;
    qint64 stepSeconds;
    QString first;  // the first label drawn
  };
  // A day of hours in the locale's date and time, a week of hours by weekday, 400 days by month.
  const Axis axes[] = {{24, 3600, "1/1/25 12:00 AM"}, {168, 3600, "Wednesday"}, {400, 86400, "Jan 2025"}};
  const QDateTime start(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
  for (const Axis& a : axes) {
    GraphRequest r = Request(a.points, 2);
    for (int j = 0; j < a.points; ++j)
      r.GraphXLabels << start.addSecs(a.stepSeconds * j).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QStringList firstKindLabels;
    for (const int kind : {1, 3, kGraphXY}) {
      SCOPED_TRACE(std::to_string(a.points) + " points, kind " + std::to_string(kind));
      r.GraphType = kind;
      FrmGraph g(env.session, r);
      g.show();
      QCoreApplication::processEvents();
      auto* axis = qobject_cast<QCategoryAxis*>(g.chart()->axes(Qt::Horizontal).value(0));
      ASSERT_NE(axis, nullptr);
      const QStringList labels = axis->categoriesLabels();
      ASSERT_GE(labels.size(), 2);
      if (firstKindLabels.isEmpty()) firstKindLabels = labels;
      EXPECT_EQ(labels, firstKindLabels) << "one format and one choice for every kind";
      EXPECT_EQ(labels.front(), a.first);

      const QFontMetricsF metrics(axis->labelsFont());
      QAbstractSeries* anchor = g.valueSeries().front();
      double previousRight = -1e9;
      for (const QString& label : labels) {
        // A label stands at its point's time: a bar's centre, a line's point.
        const double at = axis->endValue(label);
        EXPECT_EQ(at, std::round(at));
        EXPECT_EQ(label, GraphTimeLabel(*g.plot().TimeAxis, a.points, static_cast<int>(at)));
        // Whole: each label has room beside the next one and its share of the axis.
        const double centre = g.chart()->mapToPosition(QPointF(at, 0), anchor).x();
        const double width = metrics.horizontalAdvance(label);
        EXPECT_GE(centre - width / 2, previousRight) << label.toStdString();
        previousRight = centre + width / 2;
        EXPECT_LE(width * (labels.size() + 1), g.chart()->plotArea().width());
      }
    }
  }
}

}  // namespace
}  // namespace kw::gui::common

namespace kw::gui::common {
namespace {

TEST_F(FrmGraphTest, CountsAreLabelledWithWholeNumbersAtTheirPointsAndBarCentres) {
  // Weeks (a report of weeks) and intervals of the day (a report of the peak day), in their own
  // kind and as bars; days of a duration graph.
  std::vector<GraphRequest> graphs = DemoReportGraphs({3, 7});
  ASSERT_EQ(graphs.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    GraphRequest bars = graphs[k];
    bars.GraphType = 1;
    graphs.push_back(bars);
  }
  std::vector<float> energies;
  for (int d = 0; d < 40; ++d) energies.push_back(100 + 37.3f * static_cast<float>(d % 9));
  const std::vector<GraphRequest> distribution = inspection::DistributionGraphs(energies, "WINTER WORKDAY", "kW");
  graphs.push_back(distribution.at(0));
  for (const GraphRequest& request : graphs) {
    SCOPED_TRACE(request.GraphTitle.toStdString() + " kind " + std::to_string(request.GraphType));
    FrmGraph g(env.session, request);
    Shown(g);
    const std::vector<DrawnText> labels = AxisNumbers(g, Qt::Horizontal);
    ASSERT_GE(labels.size(), 3u);
    QAbstractSeries* anchor = g.valueSeries().front();
    for (const DrawnText& label : labels) {
      EXPECT_FALSE(label.text.contains('.')) << label.text.toStdString();
      const double value = label.text.toDouble();
      // At its point: on a bar graph the centre of the point's bars.
      EXPECT_NE(std::find(g.plot().X.begin(), g.plot().X.end(), value), g.plot().X.end()) << value;
      EXPECT_NEAR(g.chart()->mapToPosition(QPointF(value, 0), anchor).x(), label.centre.x(), 1.5) << value;
    }
  }

  // How many days fall in each band of energy: the value axis counts.
  FrmGraph frequency(env.session, distribution.at(1));
  Shown(frequency);
  const std::vector<DrawnText> counts = AxisNumbers(frequency, Qt::Vertical);
  ASSERT_GE(counts.size(), 3u);
  for (const DrawnText& count : counts) EXPECT_FALSE(count.text.contains('.')) << count.text.toStdString();
}

TEST_F(FrmGraphTest, TitlesStandWholeWhileTheWindowHasRoom) {
  std::vector<GraphRequest> graphs = DemoReportGraphs({7, 16});
  ASSERT_EQ(graphs.size(), 2u);
  GraphRequest longest = Request(3, 2);
  longest.GraphTitle =
      "Estimated expected demand at peak day of the case with losses of every voltage level "
      "and confidence bounds of 95 percent";
  graphs.push_back(longest);
  for (const GraphRequest& request : graphs) {
    for (const int width : {0, 560}) {
      SCOPED_TRACE(request.GraphTitle.toStdString() + " at width " + std::to_string(width));
      FrmGraph g(env.session, request);
      if (width > 0) g.resize(width, g.height());
      Shown(g);
      const std::vector<DrawnText> texts = DrawnTexts(g);
      EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const DrawnText& t) {
        return t.text.simplified() == request.GraphTitle.simplified();
      }));
    }
  }
}

TEST_F(FrmGraphTest, PieLabelsStandWhole) {
  // The shares of end uses and customer types in the period's energy: long names, narrow slices.
  const std::vector<GraphRequest> graphs = DemoReportGraphs({16});
  ASSERT_EQ(graphs.size(), 1u);
  FrmGraph g(env.session, graphs[0]);
  Shown(g);
  auto* pie = qobject_cast<QPieSeries*>(g.valueSeries().front());
  ASSERT_NE(pie, nullptr);
  ASSERT_GE(pie->count(), 5);
  const std::vector<DrawnText> texts = DrawnTexts(g);
  for (const QPieSlice* slice : pie->slices())
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const DrawnText& t) { return t.text == slice->label(); }))
        << slice->label().toStdString();
}

TEST_F(FrmGraphTest, ALegendOfManySeriesNamesEveryOneWhole) {
  auto legendItem = [](const FrmGraph& g) -> QGraphicsObject* {
    for (QGraphicsItem* item : g.chart()->childItems())
      if (item->toGraphicsObject() && item->toGraphicsObject()->objectName() == "GraphLegend")
        return item->toGraphicsObject();
    return nullptr;
  };
  FrmGraph few(env.session, Request(24, 3));
  Shown(few);
  EXPECT_TRUE(few.chart()->legend()->isVisible());
  ASSERT_NE(legendItem(few), nullptr);
  EXPECT_FALSE(legendItem(few)->isVisible());

  GraphRequest thirty = Request(24, 30);
  for (QString& name : thirty.GraphSeriesNames) name = "Customer type " + name + ", tariff H1";
  FrmGraph many(env.session, thirty);
  Shown(many);
  EXPECT_FALSE(many.chart()->legend()->isVisible());
  // The names stand in columns, or in a list where those would take too much of the chart.
  QGraphicsObject* columns = legendItem(many);
  ASSERT_NE(columns, nullptr);
  auto* list = many.findChild<QListWidget*>("LegendList");
  ASSERT_TRUE(columns->isVisible() || list->isVisible());
  if (list->isVisible()) {
    EXPECT_EQ(list->count(), 30);
  } else {
    EXPECT_EQ(columns->property("entryCount").toInt(), 30);
    const QRectF drawn = many.chart()->mapRectFromScene(columns->sceneBoundingRect());
    EXPECT_TRUE(QRectF(QPointF(), many.chart()->size()).contains(drawn));
    EXPECT_FALSE(drawn.intersects(many.chart()->plotArea()));
  }
}

// The names of the series that the shown window shows whole, in their order: in the chart's own
// legend, each text uncut inside the legend; in the columns beside the plot, inside the chart; or
// in the list, which never cuts a name and lies inside the chart's view.
QStringList NamesShownWhole(const FrmGraph& g) {
  QChart* chart = g.chart();
  const QRectF chartRect = chart->mapRectToScene(QRectF(QPointF(), chart->size()));
  QStringList names;
  if (chart->legend()->isVisible()) {
    const QRectF legendRect = chart->legend()->sceneBoundingRect().adjusted(-0.5, -0.5, 0.5, 0.5);
    for (QGraphicsItem* item : chart->scene()->items(Qt::AscendingOrder)) {
      auto* text = dynamic_cast<QGraphicsTextItem*>(item);
      if (text && text->isVisible() && chart->legend()->isAncestorOf(text) &&
          legendRect.contains(text->sceneBoundingRect()) && chartRect.contains(text->sceneBoundingRect()))
        names << text->toPlainText();
    }
  }
  for (QGraphicsItem* item : chart->childItems()) {
    QGraphicsObject* columns = item->toGraphicsObject();
    if (!columns || columns->objectName() != "GraphLegend" || !columns->isVisible()) continue;
    const QRectF drawn = columns->sceneBoundingRect();
    const QRectF plot = chart->mapRectToScene(chart->plotArea());
    if (chartRect.contains(drawn) && (drawn.left() >= plot.right() || drawn.top() >= plot.bottom()))
      names << g.plot().SeriesNames.mid(0, columns->property("entryCount").toInt());
  }
  if (auto* list = g.findChild<QListWidget*>("LegendList"); list && list->isVisible()) {
    if (list->textElideMode() == Qt::ElideNone && list->parentWidget()->rect().contains(list->geometry()))
      for (int k = 0; k < list->count(); ++k) names << list->item(k)->text();
  }
  return names;
}

// The end uses by customer type and the customer types by end use: 32 series of long names. Each
// name stands whole at every size the user can give the window, and on the printed page, with the
// chart; the graphs of fewer series keep the chart's own legend at the window's design size.
TEST_F(FrmGraphTest, EverySeriesIsNamedWholeOnScreenAndOnPaper) {
  const std::vector<GraphRequest> graphs = DemoReportGraphs({12, 13, 14, 4});
  ASSERT_EQ(graphs.size(), 4u);
  const std::vector<std::pair<const char*, QSize>> sizes = {
      {"design", {}}, {"maximised", {1600, 1000}}, {"narrowest", {1, 643}}, {"low", {864, 300}}, {"smallest", {1, 1}}};
  for (const GraphRequest& request : graphs) {
    for (const auto& [name, size] : sizes) {
      SCOPED_TRACE(request.GraphTitle.toStdString() + ", " + name);
      FrmGraph g(env.session, request);
      if (size.isValid()) g.resize(size);
      Shown(g);
      EXPECT_EQ(NamesShownWhole(g), g.plot().SeriesNames);
      EXPECT_GT(g.chart()->plotArea().width(), 0.15 * g.chart()->size().width()) << "the plot keeps its room";
      if (!size.isValid() && g.plot().SeriesCount < 10) {
        EXPECT_TRUE(g.chart()->legend()->isVisible());
      }
    }
    if (request.GraphSeriesNames.size() < 32) continue;
    SCOPED_TRACE(request.GraphTitle.toStdString() + " printed");
    FrmGraph g(env.session, request);
    Shown(g);
    const QString pdf = env.path("legend.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(g.PrintTo(printer));
    const std::vector<QStringList> pages = test::PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1u) << "the chart and its names on one page";
    for (const QString& series : g.plot().SeriesNames)
      EXPECT_TRUE(pages.front().contains(series)) << series.toStdString();
  }
}

// A case of one week has one point in each series of its weekly graphs: each point shows, in the
// line kinds and in the area kinds, and so do the points of the confidence bands.
TEST_F(FrmGraphTest, AOneWeekCaseShowsItsWeek) {
  const std::vector<GraphRequest> graphs = DemoReportGraphs({3, 4, 5}, 7);
  ASSERT_EQ(graphs.size(), 3u);
  for (const GraphRequest& request : graphs) {
    for (const int kind : {kGraphLine, 2, 5}) {
      SCOPED_TRACE(request.GraphTitle.toStdString() + ", kind " + std::to_string(kind));
      GraphRequest r = request;
      r.GraphType = kind;
      FrmGraph g(env.session, r);
      ASSERT_EQ(g.plot().PointCount, 1);
      Shown(g);
      EXPECT_EQ(SeriesColoursDrawn(g).size(), static_cast<size_t>(g.plot().SeriesCount));
    }
  }

  // A band of one point: its points stand above and below the value's, in the series' colour.
  GraphRequest r = Request(1, 1);
  r.GraphHasConfidence = true;
  r.GraphConfidence = GraphConfidenceArray(1, 1);
  r.GraphConfidence(1, 1) = 5;
  FrmGraph g(env.session, r);
  Shown(g);
  g.ToggleConfidenceIntervals();
  QCoreApplication::processEvents();
  const QImage image = ChartPicture(g);
  for (const double y : {16.0, 6.0}) {  // 11 ± 5
    const QPoint at = g.chart()->mapToPosition(QPointF(1, y), g.valueSeries().front()).toPoint();
    EXPECT_EQ(image.pixelColor(at), QColor(255, 0, 0)) << y;
  }
}

// A table whose heading cells are numbers: the heading line is a series of its own and the points'
// labels are empty, so the X axis has no texts (not the point numbers).
TEST(GraphOfATable, EmptyPointLabelsLeaveTheAxisWithoutTexts) {
  test::Opened o(test::DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  QGuiApplication::clipboard()->setText(QStringLiteral("Cust\t1\t2\t3\r\nC1\t5\t6\t7\r\n"));
  FrmSpreadsheet* sheet = SpreadsheetHost::Of(o.frame).Show(o.session);
  ASSERT_NE(sheet, nullptr);
  sheet->MnuGraph->trigger();
  FrmGraph* g = nullptr;
  for (QMdiSubWindow* sub : o.frame.mdiArea()->subWindowList())
    if (auto* graph = qobject_cast<FrmGraph*>(sub->widget())) g = graph;
  ASSERT_NE(g, nullptr);
  QCoreApplication::processEvents();
  const QList<QAbstractSeries*> series = g->valueSeries();
  ASSERT_EQ(series.size(), 2);
  EXPECT_EQ(series.at(0)->name(), "Cust");
  EXPECT_EQ(static_cast<QLineSeries*>(series.at(1))->points(), (QList<QPointF>{{1, 5}, {2, 6}, {3, 7}}));
  auto* axis = qobject_cast<QCategoryAxis*>(g->chart()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(axis, nullptr) << "the X axis shows numbers";
  for (QString label : axis->categoriesLabels())
    EXPECT_TRUE(label.remove(QChar(0x200B)).isEmpty()) << label.toStdString();
  EXPECT_TRUE(AxisNumbers(*g, Qt::Horizontal).empty());
}

}  // namespace
}  // namespace kw::gui::common

namespace kw::gui::common {
namespace {

// A page that records what is drawn on it: each run of text with its place and height on the
// page, and the plot's area, which the test paints in a colour of its own.
const QColor kPlotColour(1, 2, 3);

struct RecordedText {
  QString text;
  QRectF rect;
  double height;  // the font's ascent and descent on the page
  int page;
};

class RecordingEngine : public QPaintEngine {
 public:
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
    if (state.state() & QPaintEngine::DirtyBrush) brush_ = state.brush();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const QRectF rect(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    texts.push_back({item.text(), transform_.mapRect(rect), (item.ascent() + item.descent()) * transform_.m22(), page});
  }
  void drawPath(const QPainterPath& path) override { Area(path.boundingRect()); }
  void drawRects(const QRectF* rects, int count) override {
    for (int k = 0; k < count; ++k) Area(rects[k]);
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
    Area(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
  }
  Type type() const override { return QPaintEngine::User; }

  std::vector<RecordedText> texts;
  std::vector<QRectF> plots;  // on the first page
  int page = 0;

 private:
  void Area(const QRectF& rect) {
    if (brush_.style() != Qt::NoBrush && brush_.color() == kPlotColour && page == 0)
      plots.push_back(transform_.mapRect(rect));
  }
  QTransform transform_;
  QBrush brush_;
};

class RecordingPage : public QPaintDevice {
 public:
  RecordingPage(QSize size, int dpi) : size_(size), dpi_(dpi) {}
  QPaintEngine* paintEngine() const override { return &engine; }
  mutable RecordingEngine engine;

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmWidthMM:
        return qRound(size_.width() * 25.4 / dpi_);
      case PdmHeightMM:
        return qRound(size_.height() * 25.4 / dpi_);
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return dpi_;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      case PdmNumColors:
        return INT_MAX;
      case PdmDepth:
        return 32;
    }
    return 0;
  }

 private:
  QSize size_;
  int dpi_;
};

struct Paper {
  const char* name;
  QPageSize::PageSizeId size;
  QPageLayout::Orientation orientation;
};
const Paper kPapers[] = {{"A4 portrait", QPageSize::A4, QPageLayout::Portrait},
                         {"A4 landscape", QPageSize::A4, QPageLayout::Landscape},
                         {"Letter portrait", QPageSize::Letter, QPageLayout::Portrait},
                         {"Letter landscape", QPageSize::Letter, QPageLayout::Landscape}};

// What the graph window prints on a page of `paper` at a printer's resolution; the height of the
// page's own text.
struct Printed {
  std::vector<RecordedText> texts;
  QRectF plot;
  QRectF page;
  double textHeight = 0;
  int pages = 1;
};
Printed PrintOn(FrmGraph& g, const Paper& paper) {
  constexpr int kDpi = 1200;
  const QPageLayout layout(QPageSize(paper.size), paper.orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  RecordingPage device(layout.paintRectPixels(kDpi).size(), kDpi);
  g.chart()->setPlotAreaBackgroundBrush(kPlotColour);
  g.chart()->setPlotAreaBackgroundVisible(true);
  Printed printed;
  {
    QPainter painter(&device);
    printed.page = QRectF(QPointF(), QSizeF(device.width(), device.height()));
    const QFontMetricsF metrics(painter.font(), &device);
    printed.textHeight = metrics.ascent() + metrics.descent();
    EXPECT_TRUE(g.DrawSheets(painter, printed.page, [&] {
      ++device.engine.page;
      ++printed.pages;
      return true;
    }));
  }
  g.chart()->setPlotAreaBackgroundVisible(false);
  printed.texts = device.engine.texts;
  EXPECT_FALSE(device.engine.plots.empty());
  for (const QRectF& r : device.engine.plots) printed.plot |= r;
  return printed;
}

// Each name is printed whole at the page's text size, on the page and off the plot; so is every
// other text, which keeps to the page and to its own size.
void ExpectNamesPrintedWhole(FrmGraph& g, const Paper& paper) {
  SCOPED_TRACE(paper.name);
  const Printed printed = PrintOn(g, paper);
  QStringList names = g.plot().SeriesNames;
  if (g.plot().SeriesCount < 2) names.clear();
  for (const RecordedText& t : printed.texts) {
    EXPECT_TRUE(printed.page.adjusted(-1, -1, 1, 1).contains(t.rect)) << t.text.toStdString();
    if (!names.contains(t.text)) continue;
    names.removeOne(t.text);
    EXPECT_GT(t.height, 0.75 * printed.textHeight) << t.text.toStdString();
    EXPECT_LT(t.height, 1.5 * printed.textHeight) << t.text.toStdString();
    if (t.page == 0) {
      EXPECT_FALSE(t.rect.intersects(printed.plot)) << t.text.toStdString();
    }
  }
  EXPECT_TRUE(names.isEmpty()) << "not printed whole: " << names.join(" | ").toStdString();
}

// The graphs whose names stand beside the plot in columns or in a list, and in the chart's own
// legend, at the window's design size and larger: on every paper each name prints whole, at the
// page's text size and off the plot.
TEST_F(FrmGraphTest, NamesPrintAtThePagesTextSizeWholeAndOffThePlot) {
  std::vector<GraphRequest> graphs = DemoReportGraphs({1, 13});
  ASSERT_GE(graphs.size(), 2u);
  GraphRequest twenty = Request(24, 20);
  for (QString& name : twenty.GraphSeriesNames) name = "Customer type " + name;
  graphs.push_back(twenty);
  graphs.push_back(Request(24, 3));
  for (const GraphRequest& request : graphs) {
    for (const QSize size : {QSize(), QSize(1200, 800), QSize(1600, 1000)}) {
      SCOPED_TRACE(request.GraphTitle.toStdString() + " " + std::to_string(request.GraphSeriesNames.size()) +
                   " series at " + std::to_string(size.width()));
      FrmGraph g(env.session, request);
      if (size.isValid()) g.resize(size);
      Shown(g);
      const QSizeF onScreen = g.chart()->size();
      for (const Paper& paper : kPapers) ExpectNamesPrintedWhole(g, paper);
      EXPECT_EQ(g.chart()->size(), onScreen) << "the window keeps its own layout";
    }
  }
}

// Every visible text of the chart, its own legend's included, with its rectangle in the chart.
struct ChartText {
  QString text;
  QRectF rect;
  bool inLegend;
};
std::vector<ChartText> ChartTexts(const FrmGraph& g) {
  std::vector<ChartText> texts;
  for (QGraphicsItem* item : g.chart()->scene()->items())
    if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible())
      texts.push_back({t->toPlainText(), g.chart()->mapRectFromScene(t->sceneBoundingRect()),
                       g.chart()->legend()->isAncestorOf(t)});
  return texts;
}

// Where the names of the series stand in the chart: the chart's own legend, the columns or the
// list; empty when none shows.
QRectF NamesArea(const FrmGraph& g) {
  QChart* chart = g.chart();
  if (chart->legend()->isVisible()) return chart->legend()->geometry();
  for (QGraphicsItem* item : chart->childItems())
    if (QGraphicsObject* o = item->toGraphicsObject(); o && o->objectName() == "GraphLegend" && o->isVisible())
      return chart->mapRectFromScene(o->sceneBoundingRect());
  if (auto* list = g.findChild<QListWidget*>("LegendList"); list && list->isVisible()) {
    auto* view = qobject_cast<QGraphicsView*>(list->parentWidget()->parentWidget());
    return chart->mapRectFromScene(view->mapToScene(list->geometry()).boundingRect());
  }
  return {};
}

// The weekly segmentations of a case of one week (168 hours, labelled by weekday), the load
// research data of a customer type and the customer types by end use: at the design size,
// maximised, at the smallest size and after a resize either way, every name stands whole, neither
// the names nor the title stand over the plot, and the X axis keeps the labels it shows without
// the names.
TEST_F(FrmGraphTest, NamesAndTitleLeaveThePlotAndItsLabelsAtEverySize) {
  std::vector<GraphRequest> graphs = DemoReportGraphs({11, 13, 1}, 7);
  ASSERT_GE(graphs.size(), 3u);
  graphs.resize(3);  // of the load research data, the first customer type's
  const QSize maximised(1600, 1000);
  const QSize smallest(1, 1);
  const std::vector<std::pair<const char*, std::vector<QSize>>> resizes = {
      {"design", {}},
      {"maximised", {maximised}},
      {"smallest", {smallest}},
      {"maximised, then design", {maximised, QSize()}},
      {"smallest, then maximised", {smallest, maximised}}};
  for (const GraphRequest& request : graphs) {
    for (const auto& [name, sizes] : resizes) {
      SCOPED_TRACE(request.GraphTitle.toStdString() + ", " + name);
      FrmGraph g(env.session, request);
      const QSize design = g.size();
      Shown(g);
      for (const QSize& size : sizes) {
        g.resize(size.isValid() ? size : design);
        for (int k = 0; k < 10; ++k) QCoreApplication::processEvents();
      }
      const QRectF plot = g.chart()->plotArea();
      // (The chart's own legend sets a run of blanks as one.)
      EXPECT_EQ(NamesShownWhole(g).join(" | ").simplified().toStdString(),
                g.plot().SeriesNames.join(" | ").simplified().toStdString());
      EXPECT_FALSE(NamesArea(g).intersects(plot)) << "names over the plot " << NamesArea(g).x() << ","
                                                  << NamesArea(g).y() << " " << NamesArea(g).width() << "x"
                                                  << NamesArea(g).height() << " plot " << plot.x() << "," << plot.y()
                                                  << " " << plot.width() << "x" << plot.height();
      for (const ChartText& t : ChartTexts(g)) {
        if (t.text.simplified() == request.GraphTitle.simplified()) {
          EXPECT_LE(t.rect.bottom(), plot.top() + 1) << "the title over the plot";
        }
      }
      // The X axis shows as many labels as the plot of the same graph without names would.
      // The chart's own legend takes the width it always took.
      auto* axis = qobject_cast<QCategoryAxis*>(g.chart()->axes(Qt::Horizontal).value(0));
      if (!axis) continue;
      if (sizes.empty() && g.plot().PointCount == 168) {  // as the window showed them before it listed names
        for (const char* day : {"Friday", "Sunday", "Tuesday"}) {
          EXPECT_TRUE(axis->categoriesLabels().contains(day)) << axis->categoriesLabels().join(" | ").toStdString();
        }
      }
      if (g.chart()->legend()->isVisible()) continue;
      GraphRequest alone = request;
      alone.GraphValues = GraphValueArray(request.GraphValues.points(), 1);
      for (int j = 1; j <= request.GraphValues.points(); ++j) alone.GraphValues(j, 1) = request.GraphValues(j, 1);
      FrmGraph one(env.session, alone);
      one.resize(g.size());
      Shown(one);
      auto* oneAxis = qobject_cast<QCategoryAxis*>(one.chart()->axes(Qt::Horizontal).value(0));
      EXPECT_GE(axis->categoriesLabels().size(), oneAxis->categoriesLabels().size())
          << axis->categoriesLabels().join(" | ").toStdString();
    }
  }
}

// Copy gives the graph as a sheet shows it: the chart at its size on screen and every name whole
// below it, where the window lists them in columns beside the plot or in a list that scrolls.
TEST_F(FrmGraphTest, CopyGivesEveryNameWhole) {
  const std::vector<GraphRequest> graphs = DemoReportGraphs({12});
  ASSERT_EQ(graphs.size(), 1u);
  FrmGraph g(env.session, graphs[0]);
  Shown(g);
  ASSERT_EQ(g.plot().SeriesCount, 32);
  g.CopyPicture();
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_GE(copied.width(), qRound(g.chart()->size().width()));  // and the last axis label whole
  RecordingPage device(copied.size(), g.logicalDpiY());
  {
    QPainter painter(&device);
    painter.setFont(g.font());
    EXPECT_TRUE(g.DrawSheets(painter, QRectF(copied.rect()), [] { return false; }));
  }
  QStringList names = g.plot().SeriesNames;
  for (const RecordedText& t : device.engine.texts) {
    EXPECT_TRUE(QRectF(copied.rect()).adjusted(-1, -1, 1, 1).contains(t.rect))
        << t.text.toStdString() << " " << t.rect.x() << "," << t.rect.y() << " " << t.rect.width();
    names.removeOne(t.text);
  }
  EXPECT_TRUE(names.isEmpty()) << names.join(" | ").toStdString();
  QImage drawn(copied.size(), copied.format());
  drawn.setDotsPerMeterX(copied.dotsPerMeterX());
  drawn.setDotsPerMeterY(copied.dotsPerMeterY());
  drawn.fill(Qt::white);
  {
    QPainter painter(&drawn);
    painter.setFont(g.font());
    g.DrawSheets(painter, QRectF(drawn.rect()), [] { return false; });
  }
  EXPECT_EQ(copied, drawn);
}

// A title, an axis title or a name that holds "<" is drawn as written, in every place a text is
// drawn: heading, axis titles, legend, pie labels and footer.
TEST_F(FrmGraphTest, TitlesAndNamesAreDrawnAsWritten) {
  GraphRequest r = Request(3, 2);
  r.GraphTitle = QStringLiteral("Offices <100 kW \\<b>");
  r.GraphXTitle = QStringLiteral("<i>Hour</i>");
  r.GraphYTitle = QStringLiteral("kW <b>");
  r.GraphFooter = QStringLiteral("<b>Footer</b>");
  r.GraphSeriesNames = {QStringLiteral("Offices <100 kW"), QStringLiteral("\\<b>Shops")};
  for (const int kind : {kGraphLine, kGraphPie}) {
    SCOPED_TRACE(kind);
    r.GraphType = kind;
    FrmGraph g(env.session, r);
    Shown(g);
    QStringList drawn;
    for (const ChartText& t : ChartTexts(g)) drawn << t.text;
    QStringList wanted = {r.GraphTitle};
    if (kind == kGraphLine) wanted << r.GraphXTitle << r.GraphYTitle << r.GraphSeriesNames;
    if (kind == kGraphPie)
      for (int i = 1; i <= 2; ++i) wanted << PieLabelText(r.GraphSeriesNames.at(i - 1), g.plot().y(i, 1), 11 + 21);
    for (const QString& text : wanted) EXPECT_TRUE(drawn.contains(text)) << text.toStdString() << " in " << drawn.join(" | ").toStdString();
    auto* footer = g.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (QLabel* label : g.findChildren<QLabel*>())
      if (label->text() == r.GraphFooter) footer = label;
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->textFormat(), Qt::PlainText);
  }
}

}  // namespace
}  // namespace kw::gui::common

namespace kw::gui::common {
namespace {

// The texts a page or copy holds, in the order they are drawn.
QStringList TextsOf(const std::vector<RecordedText>& texts) {
  QStringList all;
  for (const RecordedText& t : texts) all << t.text;
  return all;
}

// A window made small, flat or narrow prints and copies its graph as from its design size: the
// pie with its labels, the heading and both axis titles whole, and every name.
TEST_F(FrmGraphTest, PaperAndCopyLayTheGraphOutForTheSheetWhateverTheWindowsShape) {
  std::vector<GraphRequest> graphs = DemoReportGraphs({5, 10});
  ASSERT_EQ(graphs.size(), 2u);
  GraphRequest pie = Request(1, 4, kGraphPie);
  pie.GraphTitle = QStringLiteral("Energy by customer type");
  pie.GraphSeriesNames = {"Households", "Offices", "Shops", "Industry"};
  graphs.push_back(pie);
  GraphRequest heading = Request(24, 3);
  heading.GraphTitle =
      "Estimated expected demand at peak day of the case with losses of every voltage level, every "
      "district or region";
  graphs.push_back(heading);
  for (const GraphRequest& request : graphs) {
    SCOPED_TRACE(request.GraphTitle.toStdString());
    FrmGraph design(env.session, request);
    Shown(design);
    QStringList wanted = {request.GraphTitle.simplified()};
    if (design.graphKind() == kGraphPie) {
      double total = 0;
      for (int i = 1; i <= 4; ++i) total += design.plot().y(i, 1);
      for (int i = 1; i <= 4; ++i)
        wanted << PieLabelText(request.GraphSeriesNames.at(i - 1), design.plot().y(i, 1), total);
    } else {
      wanted << request.GraphXTitle << request.GraphYTitle;
      if (request.GraphSeriesNames.size() > 1) wanted << request.GraphSeriesNames;
    }
    std::map<const char*, QStringList> atDesign;
    for (const Paper& paper : kPapers) atDesign[paper.name] = TextsOf(PrintOn(design, paper).texts);
    design.CopyPicture();
    const QImage copied = QGuiApplication::clipboard()->image();
    // A window as small as it may be made prints as at its design size; one made flat and wide, or
    // narrow and high, keeps the side it has larger than that.
    for (const auto& [size, asDesign] :
         {std::pair{QSize(1, 1), true}, {QSize(1, 1000), false}, {QSize(1600, 1), false}}) {
      SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
      // Opened at its design size, as every graph window opens, then made small.
      FrmGraph g(env.session, request);
      Shown(g);
      g.resize(size);
      for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
      for (const Paper& paper : kPapers) {
        SCOPED_TRACE(paper.name);
        const QStringList texts = TextsOf(PrintOn(g, paper).texts);
        const QString joined = texts.join(' ').simplified();
        for (const QString& text : wanted) EXPECT_TRUE(joined.contains(text.simplified())) << text.toStdString();
        EXPECT_FALSE(joined.contains(QChar(0x2026))) << joined.toStdString();
        if (asDesign) {
          EXPECT_EQ(texts.join(" | ").toStdString(), atDesign[paper.name].join(" | ").toStdString());
        }
      }
      g.CopyPicture();
      const QImage copy = QGuiApplication::clipboard()->image();
      if (asDesign) {
        EXPECT_EQ(copy, copied);
      } else {
        EXPECT_GE(copy.width(), copied.width());
      }
    }
  }
}

// A pie's slice labels stand whole with their shares in a window of any shape and on every paper:
// a label longer than the room beside the pie stands on lines of its own.
TEST_F(FrmGraphTest, PieLabelsStandWholeWithTheirSharesAtEveryShapeAndOnPaper) {
  GraphRequest dayNight = Request(1, 2, kGraphPie);
  dayNight.GraphTitle = "Energy demand during day-time and night-time";
  dayNight.GraphSeriesNames = {"Energy demand during day-time", "Energy demand during night-time"};
  dayNight.GraphValues(1, 1) = 60.8;
  dayNight.GraphValues(1, 2) = 39.2;
  GraphRequest longName = Request(1, 3, kGraphPie);
  longName.GraphTitle = "Energy by customer type";
  longName.GraphSeriesNames = {"Kommunale administrasjonsbygg og skoler under 1 MW, Storfjord N.", "Households",
                               "Shops"};
  for (const GraphRequest& request : {dayNight, longName}) {
    QStringList wanted;
    double total = 0;
    for (int i = 1; i <= request.GraphValues.series(); ++i) total += request.GraphValues(1, i);
    for (int i = 1; i <= request.GraphValues.series(); ++i)
      wanted << PieLabelText(request.GraphSeriesNames.at(i - 1), request.GraphValues(1, i), total);
    for (const QSize size : {QSize(), QSize(1, 1), QSize(604, 972), QSize(1600, 1)}) {
      SCOPED_TRACE(request.GraphTitle.toStdString() + " at " + std::to_string(size.width()) + "x" +
                   std::to_string(size.height()));
      FrmGraph g(env.session, request);
      Shown(g);
      if (size.isValid()) g.resize(size);
      for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
      QStringList shown;
      const QRectF chart = QRectF(QPointF(), g.chart()->size()).adjusted(-1, -1, 1, 1);
      for (const ChartText& t : ChartTexts(g)) {
        shown << QString(t.text).replace(QChar::LineSeparator, ' ').replace('\n', ' ').simplified();
        EXPECT_TRUE(chart.contains(t.rect)) << t.text.toStdString();
      }
      for (const QString& label : wanted)
        EXPECT_TRUE(shown.contains(label)) << label.toStdString() << " in " << shown.join(" | ").toStdString();
      for (const Paper& paper : kPapers) {
        SCOPED_TRACE(paper.name);
        const QString printed = TextsOf(PrintOn(g, paper).texts).join(' ').simplified();
        for (const QString& label : wanted) EXPECT_TRUE(printed.contains(label)) << printed.toStdString();
        EXPECT_FALSE(printed.contains("...") || printed.contains(QChar(0x2026))) << printed.toStdString();
      }
    }
  }
}

// A window made narrow and high: the names of the series leave the plot the labels of its X axis
// that standing beside it would cost (they stand below it), and the graph prints with the labels
// it prints from its design size.
TEST_F(FrmGraphTest, ANarrowHighWindowKeepsTheAxisLabelsOnScreenAndOnPaper) {
  const auto hours = [](int series, const QString& name) {
    GraphRequest r = Request(24, series);
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    for (int h = 0; h < 24; ++h) r.GraphXLabels << start.addSecs(3600 * h).toString("yyyy-MM-dd HH:mm:ss");
    for (int i = 1; i <= series; ++i) r.GraphSeriesNames[i - 1] = name.arg(i);
    return r;
  };
  const auto labelsOnScreen = [](const FrmGraph& g) {
    auto* axis = qobject_cast<QCategoryAxis*>(g.chart()->axes(Qt::Horizontal).value(0));
    return axis ? axis->categoriesLabels().size() : 0;
  };
  // The labels of the X axis that a page holds.
  const auto labelsPrinted = [](FrmGraph& g, const Paper& paper) {
    QStringList labels;
    for (int j = 1; j <= g.plot().PointCount; ++j) labels << GraphTimeLabel(*g.plot().TimeAxis, g.plot().PointCount, j);
    QStringList printed;
    for (QString text : TextsOf(PrintOn(g, paper).texts))
      if (labels.contains(text.remove(QChar(0x200B)).trimmed())) printed << text;
    return printed;
  };
  const QSize narrow(604, 972);
  for (const GraphRequest& request : {hours(30, "Customer type %1, tariff H1"), hours(2, "Load %1")}) {
    SCOPED_TRACE(request.GraphSeriesNames.size());
    FrmGraph design(env.session, request);
    Shown(design);
    FrmGraph g(env.session, request);
    Shown(g);
    g.resize(narrow);
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    GraphRequest alone = request;
    alone.GraphValues = GraphValueArray(24, 1);
    for (int j = 1; j <= 24; ++j) alone.GraphValues(j, 1) = request.GraphValues(j, 1);
    FrmGraph one(env.session, alone);
    Shown(one);
    one.resize(narrow);
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    EXPECT_GE(labelsOnScreen(g), std::min<qsizetype>(labelsOnScreen(one), 3));
    for (const Paper& paper : kPapers) {
      SCOPED_TRACE(paper.name);
      EXPECT_EQ(labelsPrinted(g, paper).join(" | ").toStdString(),
                labelsPrinted(design, paper).join(" | ").toStdString());
    }
  }
}

// A series whose values differ only in their last digits is drawn flat; one that varies, however
// little its values are or its variation beside its size, fills the plot as before.
TEST_F(FrmGraphTest, ValuesThatDifferOnlyInTheirLastDigitsAreDrawnFlat) {
  struct Case {
    const char* name;
    double low;
    double high;
    bool flat;
  };
  const Case cases[] = {{"equal", 0.948, 0.948, true},
                        {"last digits", 0.947997, 0.948003, true},
                        {"large, last digits", 125000.01, 125000.02, true},
                        {"small but varying", 0.0012, 0.0031, false},
                        {"a tenth", 0.9, 1.0, false},
                        {"a million, a ten-thousandth of it", 999950, 1000050, false},
                        {"100 000 plus or minus 5", 99995, 100005, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphRequest r = Request(24, 1);
    for (int j = 1; j <= 24; ++j) r.GraphValues(j, 1) = j % 2 ? c.low : c.high;
    FrmGraph g(env.session, r);
    Shown(g);
    const QValueAxis* axis = ValueAxis(g);
    ASSERT_NE(axis, nullptr);
    EXPECT_LE(axis->min(), c.low);
    EXPECT_GE(axis->max(), c.high);
    const double share = (c.high - c.low) / (axis->max() - axis->min());
    if (c.flat) {
      EXPECT_LT(share, 0.02) << axis->min() << " to " << axis->max();
    } else {
      EXPECT_GT(share, 0.3) << axis->min() << " to " << axis->max();
    }
  }
}

}  // namespace
}  // namespace kw::gui::common

namespace kw::gui::common {
namespace {

// The week of the end uses by customer type, 32 series, printed on every paper: the X axis keeps
// the labels the screen shows at the window's design size.
TEST_F(FrmGraphTest, EveryPaperKeepsTheAxisLabelsTheScreenShows) {
  // (Labels that would repeat a text carry zero-width blanks.)
  const auto plain = [](QString text) { return text.remove(QChar(0x200B)).trimmed(); };
  const auto labelsShown = [&](const FrmGraph& g) {
    QStringList shown;
    if (auto* axis = qobject_cast<QCategoryAxis*>(g.chart()->axes(Qt::Horizontal).value(0))) {
      for (const QString& label : axis->categoriesLabels())
        if (!plain(label).isEmpty()) shown << plain(label);
    } else {
      for (const DrawnText& number : AxisNumbers(g, Qt::Horizontal)) shown << number.text;
    }
    return shown;
  };
  const auto expectPrinted = [&](FrmGraph& g, const QStringList& shown) {
    ASSERT_GE(shown.size(), 5) << shown.join(" | ").toStdString();
    for (const Paper& paper : kPapers) {
      SCOPED_TRACE(paper.name);
      QStringList printed;
      for (const QString& text : TextsOf(PrintOn(g, paper).texts)) printed << plain(text);
      for (const QString& label : shown) EXPECT_TRUE(printed.contains(label)) << label.toStdString();
    }
  };
  {
    SCOPED_TRACE("the week of the end uses by customer type");
    const std::vector<GraphRequest> graphs = DemoReportGraphs({12}, 7);
    ASSERT_EQ(graphs.size(), 1u);
    FrmGraph g(env.session, graphs[0]);
    Shown(g);
    expectPrinted(g, labelsShown(g));
  }
  {
    // In the program's frame the chart is a little wider and lower than the window's own design;
    // the window made as small as it may be prints as at its design size.
    SCOPED_TRACE("the bars of the peak day, in the frame");
    test::Opened o(test::DefaultScreenFontSize());
    ASSERT_TRUE(o.started);
    QWidget* window = test::OpenProgramWindow(o, "graph-report-day-bar");
    ASSERT_NE(window, nullptr);
    auto* g = qobject_cast<FrmGraph*>(window);
    if (!g) g = window->findChild<FrmGraph*>();
    ASSERT_NE(g, nullptr);
    QCoreApplication::processEvents();
    const QStringList shown = labelsShown(*g);
    expectPrinted(*g, shown);
    SCOPED_TRACE("made small");
    (g->parentWidget() ? g->parentWidget() : g)->resize(1, 1);
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    expectPrinted(*g, shown);
  }
}

// Names that overflow the page under the chart: the chart gives them room, down to half its
// height, where that saves a page (no page holds a name or two alone that a lower chart would have
// taken), and keeps its height where they need another page anyway.
TEST_F(FrmGraphTest, ThePrintedChartGivesItsNamesRoomOnlyWhereThatSavesAPage) {
  const QStringList uses = {"Space heating", "Water heating", "Lighting", "Ventilation", "Cooling", "Other"};
  const QStringList types = {"Large office buildings, 22 kV", "Households with electric heating", "Shops",
                             "Hospitals and nursing homes", "Hotels and restaurants"};
  const auto named = [&](int series) {
    GraphRequest r = Request(168, series);
    for (int i = 0; i < series; ++i)
      r.GraphSeriesNames[i] =
          uses.at(i % uses.size()) + '-' + types.at(i / uses.size() % types.size()) + QStringLiteral(" %1").arg(i + 1);
    return r;
  };
  // The end uses by customer type (32 series); as many names again and more; few names, which
  // leave the chart its full height.
  std::vector<GraphRequest> graphs = DemoReportGraphs({12});
  ASSERT_EQ(graphs.size(), 1u);
  graphs.push_back(named(60));
  graphs.push_back(named(10));
  for (const Paper& paper : kPapers) {
    SCOPED_TRACE(paper.name);
    std::vector<Printed> printed;
    for (const GraphRequest& request : graphs) {
      FrmGraph g(env.session, request);
      Shown(g);
      printed.push_back(PrintOn(g, paper));
    }
    const double full = printed[2].plot.height();
    EXPECT_EQ(printed[0].pages, 1) << "the 32 names on the chart's page";
    EXPECT_GE(printed[1].plot.height(), full / 2 - 2);
    if (printed[1].pages > 1) {
      EXPECT_NEAR(printed[1].plot.height(), full, 2) << "names that need another page anyway";
    }
  }
}

// At its design size, maximised and at the smallest size the window allows, every text of the
// chart stands whole inside it: the last label of the week, the value axis's numbers and title.
TEST_F(FrmGraphTest, EveryLabelStandsWholeInsideTheWindowAtEverySize) {
  std::vector<GraphRequest> graphs = DemoReportGraphs({3, 5}, 7);
  ASSERT_EQ(graphs.size(), 2u);
  graphs.push_back(DemoReportGraphs({5}).front());
  for (const GraphRequest& request : graphs) {
    for (const QSize size : {QSize(), QSize(1600, 1000), QSize(1, 1), QSize(1600, 1), QSize(1, 1000)}) {
      SCOPED_TRACE(request.GraphTitle.toStdString() + " at " + std::to_string(size.width()) + "x" +
                   std::to_string(size.height()));
      FrmGraph g(env.session, request);
      if (size.isValid()) g.resize(size);
      Shown(g);
      const QRectF chart = QRectF(QPointF(), g.chart()->size()).adjusted(-1, -1, 1, 1);
      QStringList texts;
      for (const ChartText& t : ChartTexts(g)) {
        texts << t.text;
        EXPECT_FALSE(t.text.contains(QChar(0x2026)) || t.text.contains("...")) << t.text.toStdString();
        EXPECT_TRUE(chart.contains(t.rect)) << t.text.toStdString() << " at " << t.rect.x() << "," << t.rect.y() << " "
                                            << t.rect.width() << "x" << t.rect.height();
      }
      EXPECT_TRUE(texts.join(' ').simplified().contains(request.GraphYTitle.simplified()))
          << texts.join(" | ").toStdString();
      EXPECT_GE(AxisNumbers(g, Qt::Vertical).size(), 3u) << "the value axis keeps its numbers";
    }
  }
}

}  // namespace
}  // namespace kw::gui::common
