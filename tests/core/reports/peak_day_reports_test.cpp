// The peak-day reports: the tiny case's tables worked out by hand, the confidence columns, and
// the lines of a day on which summer time begins or ends.
#include "reports/peak_day_reports.h"

#include <gtest/gtest.h>

#include "../estimation/hand_records.h"
#include "reports/report_list.h"
#include "tiny_estimated_case.h"

using namespace kw;
using kw::reports::ReportState;

namespace {

const QDate kToday(2024, 3, 5);

struct EntryRun {
  QString body;  // the text after the report head
  std::vector<common::GraphRequest> graphs;
  bool ok = false;
};

EntryRun RunEntry(test::ModelFixture& f, ReportState& state, int index) {
  const reports::ReportOutcome out =
      reports::RunReport(f.s, state, reports::ReportList()[static_cast<std::size_t>(index)], {}, kToday);
  const QString head = reports::ReportHead(f.s, *state.LastEstimation, kToday);
  EXPECT_TRUE(out.Text.startsWith(head));
  return {out.Text.mid(head.size()), out.Graphs, out.Ok};
}

// The 24 lines of the tiny case's peak day: the time of day (from the hour of the first line)
// followed by the cells given for ordinary hours and for hours 8 and 18.
QString DayLines(int firstHour, const QString& ordinary, const QString& hour8, const QString& hour18) {
  QString text;
  for (int k = 0; k < 24; ++k) {
    const int interval = k + 1;
    text += QString("%1:00   ").arg((firstHour + k) % 24, 2, 10, QLatin1Char('0'));
    text += (interval == 8 ? hour8 : interval == 18 ? hour18 : ordinary) + "\r\n";
  }
  return text;
}

}  // namespace

TEST(PeakDayReports, TheTinyCaseByHand) {
  test::ModelFixture f(test::kTinyCaseValues);
  ReportState state = test::EstimatedTinyCase(f);
  ASSERT_EQ(state.LastEstimation->PeakTime, QDate(2005, 1, 1));

  struct Case {
    int index;
    QString body;
    QString title;
    QStringList series;
  };
  const QString units2 = "          [kW]  \t  [kW]  \t\r\n";
  const Case cases[] = {
      {6,
       "\r\n\r\n\r\nDISTRIBUTION OF POWER DEMAND DURING PEAK DAY\r\n"
       "--------------------------------------------\r\n\r\n"
       "IntervalExpected\tPeak    \t\r\n"
       "        demand  \tdemand  \t\r\n" +
           units2 + "\r\n" + DayLines(1, "    45.0\t    45.0\t", "    55.0\t    55.0\t", "    65.0\t    65.0\t") +
           "\r\n",
       "Distribution of power demand during peak day",
       {"Expected power demand", "Peak power demand"}},
      {7,
       "\r\n\r\nESTIMATED CONTRIBUTION TO DEMAND DURING PEAK DAY\r\n"
       "------------------------------------------------\r\n"
       "Results defined for level 1, utility input node\r\n\r\n"
       "IntervalContribution from\tContribution from\t\r\n"
       "        Houses  \tShops   \t\r\n" +
           units2 + "\r\n" + DayLines(0, "    15.0\t    30.0\t", "    25.0\t    30.0\t", "    35.0\t    30.0\t"),
       "Estimated contribution to demand during peak day ",
       {"Houses", "Shops"}},
      {8,
       "\r\n\r\nESTIMATED EXPECTED DEMAND AT PEAK DAY: \r\n\r\n"
       "        Houses  \tShops   \t\r\n"
       "Intervalexpected value\texpected value\t\r\n" +
           units2 + "\r\n" + DayLines(1, "    15.0\t    30.0\t", "    25.0\t    30.0\t", "    35.0\t    30.0\t"),
       "Estimated expected demand at peak day ",
       {"Houses", "Shops"}},
      // Each customer type on the day of its own peak: both peak on 1 January.
      {9,
       "\r\n\r\nESTIMATED MAXIMAL DEMAND AT CUSTOMER PEAK DAY\r\n\r\n"
       "IntervalCustomer type\tCustomer type\t\r\n"
       "        Houses  \tShops   \t\r\n" +
           units2 + "Date     1/1/05 \t 1/1/05 \t\r\n\r\n" +
           DayLines(1, "    15.0\t    30.0\t", "    25.0\t    30.0\t", "    35.0\t    30.0\t") + "\r\n",
       "Estimated maximal demand at customer peak day ",
       {"Houses", "Shops"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const EntryRun run = RunEntry(f, state, c.index);
    EXPECT_EQ(run.body, c.body);
    EXPECT_TRUE(run.ok);
    ASSERT_EQ(run.graphs.size(), 1u);
    const common::GraphRequest& g = run.graphs[0];
    EXPECT_EQ(g.GraphTitle, c.title);
    EXPECT_EQ(g.GraphXTitle, "Interval");
    EXPECT_EQ(g.GraphYTitle, "kW");
    EXPECT_EQ(g.GraphType, 3);
    EXPECT_EQ(g.GraphSeriesNames, c.series);
    ASSERT_EQ(g.GraphValues.points(), 24);
    ASSERT_EQ(g.GraphValues.series(), c.series.size());
    EXPECT_EQ(g.GraphValues(18, 0), 18) << "the interval number on the X axis";
    EXPECT_DOUBLE_EQ(g.GraphValues(18, 1), c.index == 6 ? 65.0 : 35.0);
    EXPECT_EQ(g.GraphHasConfidence, c.index == 8);
  }
  EXPECT_TRUE(f.prompter().log.empty());
}

TEST(PeakDayReports, ConfidenceColumnsAndALineWithoutCustomers) {
  // Line 1: 4 customers of 10 kW with a spread of 1 kW behind 2 metered days: the band is
  // √4 × 1 kW × t(1; 0.025) / √2 = 17.969 kW. Line 2 has no customers.
  estimation::EstimationResult r = test::HandRecords(24, 1, 2);
  r.CustomerAllocation[1].Description = "Houses";
  r.CustomerAllocation[1].Number = 4;
  r.CustomerAllocation[2].Description = "Empty";
  r.CustomerAllocation[2].Number = 0;
  for (int k = 1; k <= 2; ++k) r.CustomerAllocation[k].PeakDayLoad.assign(24, 1000.0f);
  test::SetCurve(r, model::PlaneB, 1, std::vector<float>(24, 10000));
  test::SetCurve(r, model::PlaneS, 1, std::vector<float>(24, 1000));
  test::SetCurve(r, model::PlaneB, 2, std::vector<float>(24, 7000));
  r.CustomerTypeProfiles.ProfileConfidenceDays(1, 1) = 2;
  r.PeakDay = 0;
  r.PeakTime = QDate(2005, 1, 1);
  test::TestEnv env;
  ReportState state;
  state.LastEstimation = std::make_shared<const estimation::EstimationResult>(r);
  state.Units = estimation::SelectDisplayUnits(1e5, 24);
  const reports::PeriodDialog none;

  reports::ReportJob job(env.session, state, none);
  reports::ReportPeakDayExpectedDemand(job, true);
  const QStringList lines = job.Text.Text().split("\r\n");
  ASSERT_GE(lines.size(), 9);
  EXPECT_EQ(lines[4], "        Houses  \tHouses  \tHouses  \tEmpty   \tEmpty   \tEmpty   \t");
  EXPECT_EQ(lines[5],
            "Intervale.v. - conf.\texpected value\te.v. + conf.\te.v. - conf.\texpected value\te.v. + conf.\t");
  EXPECT_EQ(lines[8], "01:00       22.0\t    40.0\t    58.0\t     0.0\t     0.0\t     0.0\t");
  ASSERT_EQ(job.Graphs.size(), 1u);
  const common::GraphRequest& g = job.Graphs[0];
  EXPECT_TRUE(g.GraphHasConfidence);
  EXPECT_EQ(g.GraphConfidence.series(), 2);
  EXPECT_NEAR(g.GraphConfidence(1, 1), 2 * 1.0 * 12.706 / std::sqrt(2.0), 1e-3);
  EXPECT_EQ(g.GraphConfidence(1, 2), 0.0f);

  // The contribution table has no column for the line without customers; its series stays 0.
  reports::ReportJob contribution(env.session, state, none);
  reports::ReportPeakDayContribution(contribution);
  EXPECT_TRUE(contribution.Text.Text().contains("        Houses  \t\r\n"));
  EXPECT_TRUE(contribution.Text.Text().contains("00:00        1.0\t\r\n"));
  ASSERT_EQ(contribution.Graphs.size(), 1u);
  EXPECT_EQ(contribution.Graphs[0].GraphValues.series(), 2);
  EXPECT_EQ(contribution.Graphs[0].GraphValues(1, 2), 0.0);
}

TEST(PeakDayLines, SummerTimeChangeDays) {
  struct Case {
    QDate day;
    int intervals;
    int lines;
    std::size_t from;  // the first line checked
    std::vector<int> interval;
    std::vector<int> minutes;
  };
  const Case cases[] = {
      {QDate(2005, 1, 20), 24, 24, 0, {1, 2, 3, 4}, {60, 120, 180, 240}},
      // Spring: the hour 02:00–03:00 does not exist, at every interval length; the line after
      // 02:00 ends the first interval after 03:00.
      {QDate(2005, 3, 27), 24, 23, 0, {1, 2, 4, 5}, {60, 120, 240, 300}},
      {QDate(2005, 3, 27), 48, 46, 3, {4, 7, 8}, {120, 210, 240}},
      {QDate(2005, 3, 27), 96, 92, 7, {8, 13, 14}, {120, 195, 210}},
      // Autumn: the hour 02:00–03:00 comes twice.
      {QDate(2005, 10, 30), 24, 25, 0, {1, 2, 3, 3, 4}, {60, 120, 180, 180, 240}},
      {QDate(2005, 10, 30), 48, 50, 4, {5, 6, 5, 6, 7}, {150, 180, 150, 180, 210}},
      {QDate(2005, 10, 30), 96, 100, 10, {11, 12, 9, 10}, {165, 180, 135, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.intervals));
    estimation::EstimationResult r;
    r.Case.IntervalsPerDay = c.intervals;
    r.Case.IntegrationMinutes = 1440 / c.intervals;
    r.PeakTime = c.day;
    const std::vector<reports::DayLine> lines = reports::PeakDayLines(r, r.Case.IntegrationMinutes);
    ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
    for (std::size_t k = 0; k < c.interval.size(); ++k) {
      EXPECT_EQ(lines[c.from + k].Interval, c.interval[k]) << k;
      EXPECT_EQ(lines[c.from + k].Minutes, c.minutes[k]) << k;
    }
    EXPECT_EQ(lines.back().Interval, c.intervals);
    EXPECT_EQ(lines.back().Minutes % 1440, 0) << "the last interval ends at midnight";
  }
}

TEST(ReportEntries, WithoutAnEstimationNoReportRuns) {
  test::TestEnv env;
  ReportState state;
  int asked = 0;
  const reports::PeriodDialog dialog = [&](reports::ReportPeriod&) { ++asked; };
  for (const int index : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 18}) {
    const reports::ReportOutcome out =
        reports::RunReport(env.session, state, reports::ReportList()[static_cast<std::size_t>(index)], dialog);
    EXPECT_TRUE(out.Text.isEmpty() && out.Graphs.empty() && !out.ToSpreadsheet()) << index;
  }
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(env.prompter.log.empty());
}
