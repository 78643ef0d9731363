#include "common/graph_request.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kw::common {
namespace {

QStringList DailyLabels(const QDate& first, int days) {
  QStringList labels;
  for (int i = 0; i < days; ++i) labels << first.addDays(i).toString(Qt::ISODate);
  return labels;
}

QStringList HourlyLabels(const QDate& first, int hours) {
  QStringList labels;
  const QDateTime start(first, QTime(0, 0), Qt::UTC);
  for (int i = 0; i < hours; ++i) labels << start.addSecs(3600 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return labels;
}

GraphRequest ArrayRequest(int points, int series, const QStringList& labels = {}) {
  GraphRequest r;
  r.GraphTitle = QStringLiteral("Title");
  r.GraphXTitle = QStringLiteral("X");
  r.GraphYTitle = QStringLiteral("Y");
  r.GraphValues = GraphValueArray(points, series);
  for (int j = 1; j <= points; ++j)
    for (int i = 1; i <= series; ++i) r.GraphValues(j, i) = 10 * i + j;
  r.GraphXLabels = labels;
  return r;
}

GraphPlot Open(const GraphRequest& r, const QString& clipboard = {}) {
  GraphOpening o = OpenGraph(r, clipboard, QStringLiteral("kwentra"));
  EXPECT_EQ(o.errorMessage, QString());
  return o.plot;
}

struct TimeAxisCase {
  const char* name;
  QStringList labels;
  GraphTimeUnit unit;
  qint64 stepSeconds;
};

TEST(GraphTimeAxis, UnitFollowsTheLabelsAndTheirCount) {
  const QDate march1(2006, 3, 1);
  const std::vector<TimeAxisCase> cases = {
      {"31 days", DailyLabels(march1, 31), GraphTimeUnit::Day, 86400},
      {"1500 days", DailyLabels(march1, 1500), GraphTimeUnit::Day, 86400},
      {"Saturday and Sunday", DailyLabels(QDate(2006, 3, 4), 2), GraphTimeUnit::Week, 7 * 86400},
      {"one date", DailyLabels(march1, 1), GraphTimeUnit::Week, 7 * 86400},
      {"24 hours", HourlyLabels(march1, 24), GraphTimeUnit::Hour, 3600},
      {"169 hours", HourlyLabels(march1, 169), GraphTimeUnit::Hour, 3600},
  };
  for (const TimeAxisCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<GraphTimeAxis> axis = GraphTimeAxisFor(c.labels, static_cast<int>(c.labels.size()));
    ASSERT_TRUE(axis.has_value());
    EXPECT_EQ(axis->unit, c.unit);
    EXPECT_EQ(axis->stepSeconds, c.stepSeconds);
  }
}

struct TimeLabelCase {
  const char* name;
  GraphTimeAxis axis;
  int points;
  int maxLabels;
  std::vector<int> labelled;  // the points that get a label
  QString firstText;
};

TEST(GraphTimeLabels, RoundTimesWithinTheRoomInOneFormat) {
  const QDateTime midnight(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
  const GraphTimeAxis hours{midnight, GraphTimeUnit::Hour, 3600};
  const GraphTimeAxis quarters{midnight, GraphTimeUnit::Hour, 900};
  const GraphTimeAxis days{midnight, GraphTimeUnit::Day, 86400};
  const GraphTimeAxis weeks{midnight, GraphTimeUnit::Week, 7 * 86400};
  const GraphTimeAxis halfPast{midnight.addSecs(1800), GraphTimeUnit::Hour, 3600};
  const GraphTimeAxis fromMarch{QDateTime(QDate(2006, 3, 5), QTime(0, 0), Qt::UTC), GraphTimeUnit::Day, 86400};
  const std::vector<TimeLabelCase> cases = {
      {"a day of hours", hours, 24, 4, {1, 7, 13, 19}, "1/1/25 12:00 AM"},
      {"a day of hours, room for all", hours, 24, 24, {}, "1/1/25 12:00 AM"},
      {"two days of hours at midnights", hours, 48, 2, {1, 25}, "01 Jan"},
      {"three days of hours", hours, 72, 10, {1, 25, 49}, "01 Jan"},
      {"a week of hours by weekday", hours, 168, 10, {1, 25, 49, 73, 97, 121, 145}, "Wednesday"},
      {"a year of hours by two months", hours, 8760, 8, {1, 1417, 2881, 4345, 5833, 7297}, "01 Jan 2025"},
      {"a day of quarter hours", quarters, 96, 5, {1, 25, 49, 73}, "1/1/25 12:00 AM"},
      {"a year of days by month", days, 365, 12, {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}, "Jan 2025"},
      {"months from the first month start", fromMarch, 400, 5, {28, 119, 211, 303, 393}, "Apr 2006"},
      {"years at their first days", fromMarch, 1500, 10, {303, 668, 1034, 1399}, "2007"},
      {"weeks: every n-th", weeks, 52, 8, {1, 8, 15, 22, 29, 36, 43, 50}, "01 Jan 2025"},
      {"no round hour: every n-th", halfPast, 24, 4, {1, 7, 13, 19}, "1/1/25 12:30 AM"},
      {"no room: one label", hours, 24, 0, {1}, "1/1/25 12:00 AM"},
  };
  for (const TimeLabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<GraphAxisLabel> labels = GraphTimeLabels(c.axis, c.points, c.maxLabels);
    std::vector<int> labelled;
    for (const GraphAxisLabel& label : labels) labelled.push_back(label.point);
    if (c.labelled.empty()) {
      EXPECT_EQ(labels.size(), static_cast<size_t>(c.points));
    } else {
      EXPECT_EQ(labelled, c.labelled);
    }
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front().text, c.firstText);
    for (const GraphAxisLabel& label : labels)
      EXPECT_EQ(label.text, GraphTimeLabel(c.axis, c.points, label.point)) << "one format for the whole axis";
  }
  EXPECT_EQ(GraphTimeLabel(hours, 24, 15), "1/1/25 2:00 PM");
}

TEST(GraphTimeLabels, FormatFollowsTheUnitAndTheNumberOfPoints) {
  struct Case {
    GraphTimeUnit unit;
    int points;
    const char* format;
    const char* label;  // of the first point
  };
  // The first point is Wednesday 1 January 2025 at midnight.
  const Case cases[] = {
      {GraphTimeUnit::Week, 1, "%d %b %Y", "01 Jan 2025"},
      {GraphTimeUnit::Week, 52, "%d %b %Y", "01 Jan 2025"},
      {GraphTimeUnit::Day, 31, "%d %b %Y", "01 Jan 2025"},
      {GraphTimeUnit::Day, 92, "%d %b %Y", "01 Jan 2025"},
      {GraphTimeUnit::Day, 93, "%b %Y", "Jan 2025"},
      {GraphTimeUnit::Day, 364, "%b %Y", "Jan 2025"},
      {GraphTimeUnit::Day, 365, "%b %Y", "Jan 2025"},
      {GraphTimeUnit::Day, 1459, "%b %Y", "Jan 2025"},
      {GraphTimeUnit::Day, 1460, "%Y", "2025"},
      {GraphTimeUnit::Hour, 1, "%c", "1/1/25 12:00 AM"},
      {GraphTimeUnit::Hour, 24, "%c", "1/1/25 12:00 AM"},
      {GraphTimeUnit::Hour, 25, "%d %b", "01 Jan"},
      {GraphTimeUnit::Hour, 48, "%d %b", "01 Jan"},
      {GraphTimeUnit::Hour, 167, "%d %b", "01 Jan"},
      {GraphTimeUnit::Hour, 168, "%A", "Wednesday"},
      {GraphTimeUnit::Hour, 169, "%d %b %Y", "01 Jan 2025"},
  };
  const QDateTime start(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
  for (const Case& c : cases) {
    const qint64 step = c.unit == GraphTimeUnit::Week ? 7 * 86400 : c.unit == GraphTimeUnit::Day ? 86400 : 3600;
    const GraphTimeAxis axis{start, c.unit, step};
    SCOPED_TRACE(std::to_string(static_cast<int>(c.unit)) + " unit, " + std::to_string(c.points) + " points");
    EXPECT_EQ(GraphTimeFormat(axis, c.points), c.format);
    EXPECT_EQ(GraphTimeLabel(axis, c.points, 1), c.label);
  }
  // A week of hours names each day by its weekday; quarter hours count the hours they span.
  const GraphTimeAxis hours{start, GraphTimeUnit::Hour, 3600};
  EXPECT_EQ(GraphTimeLabel(hours, 168, 168), "Tuesday");
  EXPECT_EQ(GraphTimeFormat(GraphTimeAxis{start, GraphTimeUnit::Hour, 900}, 672), "%A");
  // Labels read from dated texts take the format of their axis.
  const std::optional<GraphTimeAxis> march = GraphTimeAxisFor(DailyLabels(QDate(2006, 3, 1), 400), 400);
  ASSERT_TRUE(march.has_value());
  EXPECT_EQ(GraphTimeLabel(*march, 400, 1), "Mar 2006");
}

TEST(GraphTimeAxis, OriginKeepsTheWholeFirstLabelAndLabelsNeedWholeDates) {
  const std::optional<GraphTimeAxis> pm = GraphTimeAxisFor(
      {QStringLiteral("3/1/06 1:30:00 PM"), QStringLiteral("3/1/06 2:30:00 PM"), QStringLiteral("3/1/06 3:30:00 PM")},
      3);
  ASSERT_TRUE(pm.has_value());
  EXPECT_EQ(pm->unit, GraphTimeUnit::Hour);
  EXPECT_EQ(pm->origin, QDateTime(QDate(2006, 3, 1), QTime(13, 30), Qt::UTC));
  EXPECT_EQ(pm->stepSeconds, 3600);

  // Quarter-hour labels keep their step on the axis and in the copied values.
  QStringList quarters;
  for (int i = 0; i < 96; ++i)
    quarters << QDateTime(QDate(2006, 3, 1), QTime(0, 0), Qt::UTC)
                    .addSecs(900 * i)
                    .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
  const GraphPlot quarterPlot = Open(ArrayRequest(96, 1, quarters));
  ASSERT_TRUE(quarterPlot.TimeAxis.has_value());
  EXPECT_EQ(quarterPlot.TimeAxis->stepSeconds, 900);
  EXPECT_EQ(GraphValuesText(quarterPlot).split(QStringLiteral("\r\n")).at(4), "3/1/06 12:15:00 AM\t12");

  // A date, ":" and an interval number: a time for the X values, but no time axis.
  const QStringList intervals = {QStringLiteral("2006.03.01:1"), QStringLiteral("2006.03.01:2")};
  EXPECT_FALSE(GraphTimeAxisFor(intervals, 2).has_value());
  EXPECT_TRUE(IsTime(intervals.at(0)));
  const GraphPlot plot = Open(ArrayRequest(2, 1, intervals));
  EXPECT_FALSE(plot.TimeAxis.has_value());
  EXPECT_EQ(plot.X, (std::vector<double>{1, 2}));
  EXPECT_TRUE(plot.PointLabels.isEmpty());

  EXPECT_FALSE(IsTime(QStringLiteral("5")));
  EXPECT_FALSE(IsTime(QStringLiteral("1.5")));
  EXPECT_FALSE(GraphTimeAxisFor(DailyLabels(QDate(2006, 3, 1), 3), 4).has_value());  // no label P
}

TEST(GraphOpening, XValuesComeFromTheXColumnNumbersOrPointNumbers) {
  GraphPlot numbers = Open(ArrayRequest(3, 1, {QStringLiteral("0.5"), QStringLiteral("1,5"), QStringLiteral("7")}));
  EXPECT_EQ(numbers.X, (std::vector<double>{0.5, 1.5, 7}));
  EXPECT_TRUE(numbers.PointLabels.isEmpty());

  GraphPlot texts = Open(ArrayRequest(3, 1, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
  EXPECT_EQ(texts.X, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(texts.PointLabels, (QStringList{"A", "B", "C"}));

  GraphRequest xy = ArrayRequest(2, 1, {QStringLiteral("A"), QStringLiteral("B")});
  xy.GraphValues.Resize(2, 1, true);
  xy.GraphValues(1, 0) = -4;
  xy.GraphValues(2, 0) = 8;
  GraphPlot withX = Open(xy);
  EXPECT_EQ(withX.X, (std::vector<double>{-4, 8}));
  EXPECT_EQ(withX.y(1, 2), 12);  // Resize kept the values
  EXPECT_TRUE(withX.PointLabels.isEmpty());
}

TEST(GraphOpening, KindSourceAndEmptyRequests) {
  GraphRequest r = ArrayRequest(2, 1);
  r.GraphType = 9;
  EXPECT_EQ(Open(r).ListIndex, kGraphLine);

  r.GraphSource = QStringLiteral("array");  // compared exactly: no data
  GraphPlot noData = Open(r);
  EXPECT_EQ(noData.SeriesCount, 0);
  EXPECT_TRUE(noData.AxisTitlesSet);
  EXPECT_EQ(noData.XTitle, "X");
  EXPECT_EQ(noData.Footer, "kwentra");

  GraphPlot hidden = Open(ArrayRequest(0, 2));
  EXPECT_TRUE(hidden.Hidden);

  GraphRequest none;
  none.GraphFooter = QStringLiteral("Own footer");
  GraphOpening failed = OpenGraph(none, {}, QStringLiteral("kwentra"));
  EXPECT_EQ(failed.errorMessage, "Error in graph: 1: The graph request holds no values.");
  EXPECT_EQ(failed.plot.Footer, "Own footer");
}

TEST(GraphOpening, SpreadsheetSourceTakesSeriesFromLinesAndPointsFromColumns) {
  GraphRequest r;
  r.GraphSource = kGraphSourceSpreadsheet;
  GraphPlot plot = Open(r, QStringLiteral("Id\tJan\tFeb\r\nA\t1\t2\r\nB\t3\t4\r\n"));
  EXPECT_EQ(plot.SeriesCount, 2);
  EXPECT_EQ(plot.PointCount, 2);
  EXPECT_EQ(plot.SeriesNames, (QStringList{"A", "B"}));
  EXPECT_EQ(plot.PointLabels, (QStringList{"Jan", "Feb"}));
  EXPECT_EQ(plot.Y, (std::vector<double>{1, 2, 3, 4}));

  // Numeric headings are data: the heading line is a series of its own, and the points' labels
  // are empty.
  plot = Open(r, QStringLiteral("Cust\t1\t2\t3\r\nC1\t5\t6\t7"));
  EXPECT_EQ(plot.SeriesNames, (QStringList{"Cust", "C1"}));
  EXPECT_EQ(plot.Y, (std::vector<double>{1, 2, 3, 5, 6, 7}));
  EXPECT_EQ(plot.X, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(plot.PointLabels, (QStringList{"", "", ""}));

  // Two label columns (one numeric) and two heading lines; blank trailing lines are dropped.
  const ClipboardCells cells =
      LoadClipboardCells(QStringLiteral("\t\tMon\tTue\r\nId\tNo\t1,5\tx\r\nA\t7\t2,5\t.\r\n\t\t\r\n"));
  ASSERT_EQ(cells.size(), 3u);
  const DataBlock block = FindDataBlock(cells);
  EXPECT_EQ(block.FirstColumn, 2);
  EXPECT_EQ(block.LastColumn, 3);
  EXPECT_EQ(block.FirstLine, 2);
  LoadValuesIntoYarray(cells, block, r);
  EXPECT_EQ(r.GraphSeriesNames, (QStringList{"A 7"}));
  EXPECT_EQ(r.GraphXLabels, (QStringList{"Mon 1,5", "Tue x"}));
  EXPECT_EQ(r.GraphValues(1, 1), 2.5);

  GraphOpening empty = OpenGraph(r, QStringLiteral("\r\n\t\r\n"), {});
  EXPECT_EQ(empty.errorMessage, "Error in graph: 2: The clipboard holds no table.");
}

TEST(GraphOpening, ConfidenceBandsAroundTheValuesWhereTheHalfWidthExists) {
  GraphRequest r = ArrayRequest(3, 2);
  r.GraphHasConfidence = true;
  r.GraphConfidence = GraphConfidenceArray(2, 2);  // one point short
  r.GraphConfidence(1, 1) = 1;
  r.GraphConfidence(2, 2) = 0.5f;
  const GraphPlot plot = Open(r);
  ASSERT_TRUE(plot.HasBands);
  EXPECT_EQ(plot.BandUpper[0], 12);  // series 1, point 1: 11 + 1
  EXPECT_EQ(plot.BandLower[0], 10);
  EXPECT_EQ(plot.BandUpper[3 + 1], 22.5);      // series 2, point 2: 22 + 0.5
  EXPECT_TRUE(std::isnan(plot.BandUpper[2]));  // point 3 has no half-width
  EXPECT_TRUE(std::isnan(plot.BandLower[3 + 2]));
}

TEST(GraphValuesText, HeadingTitlesNamesAndPointLines) {
  GraphRequest r = ArrayRequest(2, 3, {QStringLiteral("1.5"), QStringLiteral("2.5")});
  r.GraphSeriesNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  r.GraphValues(2, 3) = 0.125;
  r.GraphValues(1, 2) = std::numeric_limits<double>::quiet_NaN();  // an open point: an empty cell
  EXPECT_EQ(GraphValuesText(Open(r)), "Title\r\nY\r\nX\tA\tB\tC\r\n1.5\t11\t\t31\r\n2.5\t12\t22\t0.125\r\n");

  // One series, one point: the column is headed "1" and the point line has no line end.
  EXPECT_EQ(GraphValuesText(Open(ArrayRequest(1, 1, {QStringLiteral("A")}))), "Title\r\nY\r\nX\t1\r\n1\t11");

  // A weekly axis gives week numbers; an hourly one dates and times from the origin.
  const QStringList weeks = DailyLabels(QDate(2006, 1, 1), 29).mid(0, 29);
  QStringList sundays;
  for (int i = 0; i < 29; i += 7) sundays << weeks.at(i);
  EXPECT_EQ(GraphValuesText(Open(ArrayRequest(5, 1, sundays))),
            "Title\r\nY\r\nX\t1\r\n1\t11\r\n2\t12\r\n3\t13\r\n4\t14\r\n5\t15\r\n");
  const QString hourly = GraphValuesText(Open(ArrayRequest(48, 1, HourlyLabels(QDate(2006, 3, 1), 48))));
  const QStringList lines = hourly.split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines.at(3), "3/1/06\t11");
  EXPECT_EQ(lines.at(4), "3/1/06 1:00:00 AM\t12");
  EXPECT_EQ(lines.at(50), "3/2/06 11:00:00 PM\t58");
}

TEST(GraphSettings, OpeningAndExitCommandsChangeTheSharedState) {
  GraphSettings s;
  GraphRequest pie = ArrayRequest(1, 2);
  pie.GraphType = kGraphPie;
  pie.GraphHasConfidence = true;
  s.GraphGridOn = true;
  s.Opened(pie);
  EXPECT_FALSE(s.GraphGridOn);
  EXPECT_TRUE(s.GraphLabelsOn);
  EXPECT_EQ(s.NewRequest().GraphXTitle, "X");

  s.ExitMenu();
  EXPECT_EQ(s.GraphType, kGraphLine);
  EXPECT_TRUE(s.GraphHasConfidence);
  EXPECT_EQ(s.GraphXTitle, "X");
  s.ExitButton();
  EXPECT_FALSE(s.GraphHasConfidence);
  EXPECT_EQ(s.GraphXTitle, "");
  EXPECT_EQ(s.NewRequest().GraphTitle, "Title");
}

TEST(GraphLooks, WholeTicksStandOnPointsAtRoundNumbers) {
  struct Case {
    double lo, hi, first, unit;
    int most;
    double anchor, interval;
  };
  const Case cases[] = {
      {1, 24, 1, 1, 20, 2, 2},             // hours of a day: every second one
      {0.5, 24.5, 1, 1, 6, 5, 5},          // bars of 24 intervals, room for six labels
      {1, 8760, 1, 1, 10, 1000, 1000},     // hours of a year
      {2000, 2010, 2001, 2, 10, 2001, 2},  // every other year from 2001: the ticks keep to the points
      {0, 3, 0, 1, 7, 0, 1},               // a count of at most 3
      {1, 53, 1, 1, 1, 1, 100},            // room for one label only
  };
  for (const Case& c : cases) {
    const WholeTicks t = WholeAxisTicks(c.lo, c.hi, c.first, c.unit, c.most);
    EXPECT_EQ(t.Anchor, c.anchor) << c.lo << ".." << c.hi;
    EXPECT_EQ(t.Interval, c.interval) << c.lo << ".." << c.hi;
  }
}

TEST(GraphLooks, ColoursAndPieLabels) {
  EXPECT_EQ(GraphSeriesColor(1), (std::array<int, 3>{255, 0, 0}));
  // The first 24 series are told apart in a legend: no two colours alike or nearly so.
  for (int i = 1; i <= 24; ++i)
    for (int j = i + 1; j <= 24; ++j) {
      const std::array<int, 3> a = GraphSeriesColor(i);
      const std::array<int, 3> b = GraphSeriesColor(j);
      const double distance = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
      EXPECT_GE(distance, 40) << i << " and " << j;
    }
  EXPECT_EQ(GraphSeriesColor(24), (std::array<int, 3>{72, 72, 72}));
  EXPECT_EQ(GraphSeriesColor(85), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(PieLabelText(QStringLiteral("Day"), 1, 3), "Day 33.3%");
  EXPECT_EQ(PieLabelText(QStringLiteral("Day"), 1, 0), "Day");
}

}  // namespace
}  // namespace kw::common
