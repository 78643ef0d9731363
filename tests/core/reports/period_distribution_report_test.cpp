// The period distribution of expected demand: day-time and night-time energy month by month.
#include "reports/period_distribution_report.h"

#include <gtest/gtest.h>

#include "../estimation/hand_records.h"
#include "fixtures.h"
#include "reports/report_list.h"

using namespace kw;
using kw::reports::ReportPeriod;

namespace {

// One line at level 1 with 100 Wh in every hour of 2005; the calendar's periods are the months.
estimation::EstimationResult Year() {
  // The yearly energy is set to the curve's own sum, 100 Wh × 24 × 365 = 876 000 Wh, so the
  // allocation and the hourly curve describe the same load.
  estimation::EstimationResult r = test::HandRecords(24, 365, 1);
  r.CustomerAllocation[1].LevelId = 1;
  r.CustomerAllocation[1].Number = 1;
  r.CustomerAllocation[1].Energy = 100.0f * 24 * 365;
  test::SetCurve(r, model::PlaneB, 1, std::vector<float>(24, 100.0f));
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The twelve names in calendar order become the table's row names and the graph's X labels.
  for (const char* m : months) r.SeasonPeriods.Names.push_back(m);
  return r;
}

// Runs the report of entry 17 on the given records, with a period dialog that records what it was
// shown and answers 15 January for 31 days.
struct Runner {
  test::TestEnv env;
  reports::ReportState state;
  ReportPeriod shown;
  bool losses = false;
  bool cancel = false;
  reports::ReportOutcome operator()(const estimation::EstimationResult& r) {
    state.LastEstimation = std::make_shared<const estimation::EstimationResult>(r);
    // The period is copied before it is changed, so `shown` holds what the report set up, not the
    // dialog's answers.
    const reports::PeriodDialog ask = [this](ReportPeriod& p) {
      shown = p;
      p.Status = cancel ? reports::kPeriodCancelled : reports::kPeriodOk;
      p.SelectedDate = QDate(2005, 1, 15);
      p.NumberOfDays = 31;
      p.CalcLosses = losses;
    };
    return reports::RunReport(env.session, state, reports::ReportList()[17], ask);
  }
};

// Drops the report head by starting at the blank lines before the DISTRIBUTION heading.
QString Table(const QString& text) { return text.mid(text.indexOf("\r\n\r\nDISTRIBUTION")); }

}  // namespace

TEST(PeriodDistributionReport, DaytimeHours) {
  struct Case {
    const char* answer;
    int intervals;
    int first;
    int last;
  };
  // With 96 intervals a day, hours 7 and 20 become intervals 28 and 80 (four a hour); a missing
  // end stays at 24 and a missing start becomes 1.
  const Case cases[] = {{"7,20", 24, 7, 20}, {"7,20", 96, 28, 80}, {"8", 24, 8, 24}, {",18", 24, 1, 18}};
  for (const Case& c : cases) {
    // value() throws if the answer is rejected, which fails the test.
    const reports::DaytimeIntervals d = reports::DaytimeOf(c.answer, c.intervals).value();
    EXPECT_EQ(d.First, c.first) << c.answer;
    EXPECT_EQ(d.Last, c.last) << c.answer;
  }
}

// The day-time hours are whole hours of the day or asked again: read by their leading digits
// "7,2O" was 7 to 2, every hour night-time.
TEST(PeriodDistributionReport, DaytimeHoursAreWholeHoursOfTheDayOrAskedAgain) {
  // Rejected are letters, decimals, negatives, hours past 24, a third number and an overflowing
  // one.
  for (const char* answer : {"7,2O", "7,20x", "7.5,20", "-1,20", "7,25", "7,20,5", "x", "1e9"})
    EXPECT_FALSE(reports::DaytimeOf(answer, 24).has_value()) << answer;
  // Spaces around the numbers are allowed, and 0 is a valid first hour.
  EXPECT_EQ(reports::DaytimeOf(" 7 , 20 ", 24).value().Last, 20);
  EXPECT_EQ(reports::DaytimeOf("0,24", 48).value().First, 0);

  Runner proposed;
  proposed.env.prompter.answerDefault();
  const QString table = Table(proposed(Year()).Text);
  ASSERT_TRUE(table.contains("Jan\t22.1\t18.7\t40.8\r\n")) << table.toStdString();
  Runner typed;
  // Two wrong answers before the right one: each shows the message once, and the final table
  // equals the default answer's table.
  typed.env.prompter.answerText("7,2O").answerText("7;20,1").answerText("7,20");
  EXPECT_EQ(Table(typed(Year()).Text), table);
  EXPECT_EQ(typed.env.prompter.messages(), QStringList(2, "The hours must be whole numbers from 0 to 24."));
  EXPECT_TRUE(typed.env.prompter.allAnswered());
}

TEST(PeriodDistributionReport, SplitsThePeriodByMonthAndTimeOfDay) {
  Runner run;
  run.env.prompter.answerDefault();
  // January: 17 days × 13 h × 0.1 kWh = 22.1 kWh day-time and 17 × 11 × 0.1 = 18.7 kWh night;
  // February: 14 × 13 × 0.1 = 18.2 and 14 × 11 × 0.1 = 15.4.
  const reports::ReportOutcome out = run(Year());
  EXPECT_EQ(run.shown.MsgText,
            "Give Start date and number of days in period to be considered when estimating expected load:");
  // The dialog is first shown all 365 days of the records, before it answers 31.
  EXPECT_EQ(run.shown.NumberOfDays, 365);
  EXPECT_TRUE(run.shown.ShowLosses);
  EXPECT_FALSE(run.shown.ShowSort);
  EXPECT_EQ(run.env.prompter.log[0].text, "Give start and end hours that defines the 'day-time' period:");
  EXPECT_EQ(run.env.prompter.log[0].title, "Power/temperature graph");
  EXPECT_EQ(run.env.prompter.log[0].defaultText, "7,20");

  // 15 January for 31 days: 17 days of January, 14 of February; day-time is 07:00 to 20:00, 13 hours.
  QString expected =
      "\r\n\r\n"
      "DISTRIBUTION OF EXPECTED LOAD EXCLUDING LOSSES : \r\n"
      "-------------------------------------------------\r\n"
      "      \tEnergy demand  \tEnergy demand\tTotal during\r\n"
      "Month \tduring day-time\tduring night \tmonth       \r\n"
      "      \tkWh\tkWh\tkWh\r\n"
      "\r\n"
      "Jan\t22.1\t18.7\t40.8\r\n"
      "Feb\t18.2\t15.4\t33.6\r\n";
  // Months outside the chosen days still get a row, of zeros.
  for (const char* m : {"Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
    expected += QString(m) + "\t0.0\t0.0\t0.0\r\n";
  // The totals add the two months: 22.1 + 18.2 = 40.3, 18.7 + 15.4 = 34.1, and 31 × 24 × 0.1 =
  // 74.4 kWh in all.
  expected += "Total \t40.3\t34.1\t74.4\r\n\r\n";
  EXPECT_EQ(Table(out.Text), expected);
  EXPECT_FALSE(out.ToSpreadsheet());

  ASSERT_EQ(out.Graphs.size(), 1u);
  const common::GraphRequest& g = out.Graphs[0];
  EXPECT_EQ(g.GraphTitle, "Distribution of expected load excluding losses : ");
  EXPECT_EQ(g.GraphXTitle, "Month");
  EXPECT_EQ(g.GraphYTitle, "kWh");
  EXPECT_EQ(g.GraphSeriesNames, (QStringList{"Energy demand during day-time", "Energy demand during night-time"}));
  EXPECT_EQ(g.GraphValues.points(), 12);
  // Points and series count from 1, so point 2 is February and series 1 and 2 are day-time and
  // night.
  EXPECT_DOUBLE_EQ(g.GraphValues(2, 1), 18.2);
  EXPECT_DOUBLE_EQ(g.GraphValues(2, 2), 15.4);
  // The labels count from 0, so label 1 is February.
  EXPECT_EQ(g.GraphXLabels[1], "Feb");
}

TEST(PeriodDistributionReport, WithLossesTheSameLevelIsHigher) {
  Runner run;
  run.losses = true;
  estimation::EstimationResult r = Year();
  // With losses every value is divided by 0.9: 74.4 / 0.9 = 82.7, 40.3 / 0.9 = 44.8, 34.1 / 0.9 =
  // 37.9.
  r.VoltageLevels[1].ConstPercent = 10;
  run.env.prompter.answerDefault();
  // The leading "\r\n\r\n" gives two empty lines, so the heading is lines[2].
  const QStringList lines = Table(run(r).Text).split("\r\n");
  EXPECT_EQ(lines[2], "DISTRIBUTION OF EXPECTED LOAD INCLUDING LOSSES : ");
  EXPECT_TRUE(lines.contains("Total \t44.8\t37.9\t82.7")) << lines.join("|").toStdString();
}

TEST(PeriodDistributionReport, CancelOrNoHoursEndsWithoutTableOrGraph) {
  // True cancels the period dialog; false answers it but cancels the day-time hours prompt
  // instead. Neither way shows a message.
  for (const bool cancelDialog : {true, false}) {
    Runner run;
    run.cancel = cancelDialog;
    if (!cancelDialog) run.env.prompter.cancel();
    const reports::ReportOutcome out = run(Year());
    EXPECT_FALSE(out.Text.contains("DISTRIBUTION")) << cancelDialog;
    EXPECT_TRUE(out.Graphs.empty()) << cancelDialog;
    EXPECT_TRUE(run.env.prompter.messages().isEmpty()) << cancelDialog;
  }
}
