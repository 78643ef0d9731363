// The expected load of a chosen period and the marginal losses: the period dialog's answers, the
// table, the graph's points, grouping, sorting, titles and footer, and the failures; what each
// period report asks the period dialog to show.
#include "reports/period_load_reports.h"

#include <gtest/gtest.h>

#include <numeric>

#include "../estimation/hand_records.h"
#include "reports/report_list.h"
#include "scoped_environment.h"
#include "session/format.h"
#include "tiny_estimated_case.h"

using namespace kw;
using kw::reports::ReportJob;
using kw::reports::ReportPeriod;
using kw::reports::ReportState;

namespace {

// A period dialog that answers OK with the given first day, days, interval count, sort and losses
// (and records what it was shown).
struct Dialog {
  Dialog(const QDate& first, int days, int compression = 1, bool sort = false, bool losses = false)
      : first(first), days(days), compression(compression), sort(sort), losses(losses) {}
  QDate first;
  int days;
  int compression;
  bool sort;
  bool losses;
  std::vector<ReportPeriod> shown;
  bool cancel = false;
  reports::PeriodDialog fn() {
    return [this](ReportPeriod& p) {
      shown.push_back(p);
      if (cancel) {
        reports::CancelPeriod(p, p.SelectedDate);
        return;
      }
      const reports::PeriodEntry e{
          first, QString::number(days), QString::number(compression), true, sort, false, losses, false};
      ASSERT_EQ(reports::AcceptPeriod(p, e), std::nullopt);
    };
  }
};

// One customer of a load of `wh` Wh per interval (rising by `rise` each interval of the day) at
// level 1, whose load-dependent loss is 10 % of its energy.
estimation::EstimationResult ConstantLoad(int intervals, int days, float wh, float rise = 0) {
  estimation::EstimationResult r = test::HandRecords(intervals, days, 1);
  std::vector<float> curve(static_cast<std::size_t>(intervals));
  for (int i = 0; i < intervals; ++i) curve[static_cast<std::size_t>(i)] = wh + rise * static_cast<float>(i);
  r.CustomerAllocation[1].LevelId = 1;
  r.CustomerAllocation[1].Number = 1;
  r.CustomerAllocation[1].Energy = std::accumulate(curve.begin(), curve.end(), 0.0f) * static_cast<float>(days);
  r.VoltageLevels[1].VariablePercent = 10;
  test::SetCurve(r, model::PlaneB, 1, curve);
  return r;
}

// The graph window's opening of a report's graph.
common::GraphPlot Opened(const common::GraphRequest& g) {
  const common::GraphOpening o = common::OpenGraph(g, {}, "kwentra");
  EXPECT_EQ(o.errorMessage, QString());
  return o.plot;
}

}  // namespace

TEST(GroupPoints, GroupsSumsOrMeansAndLabelsAsTheGraphShowsThem) {
  const std::vector<float> values{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  QStringList labels;
  for (int k = 1; k <= 10; ++k) labels << QString("L%1").arg(k);
  struct Case {
    int n;
    bool mean;
    std::vector<float> points;
    QStringList labels;
  };
  const Case cases[] = {
      {1, false, values, labels},
      // The last, shorter group takes the label of the value n − 1 places before its last.
      {4, false, {10, 26, 19}, {"L1", "L5", "L7"}},
      {4, true, {2.5f, 6.5f, 4.75f}, {"L1", "L5", "L7"}},
      {10, false, {55}, {"L1"}},
      {20, false, {55}, {"L1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const reports::GraphPoints p = reports::GroupPoints(values, labels, c.n, c.mean);
    EXPECT_EQ(p.Values, c.points);
    EXPECT_EQ(p.Labels, c.labels);
  }
  reports::GraphPoints p = reports::GroupPoints(values, labels, 4, false);
  reports::SortPoints(p);
  EXPECT_EQ(p.Values, (std::vector<float>{26, 19, 10}));
  EXPECT_EQ(p.Labels, (QStringList{"L5", "L7", "L1"}));
}

TEST(ExpectedLoadReport, TheTinyCaseOverItsPeriodAndOneDayOfIt) {
  test::ModelFixture f(test::kTinyCaseValues);
  ReportState state = test::EstimatedTinyCase(f);
  const reports::ReportDefinition& entry = reports::ReportList()[10];
  Dialog dialog(QDate(2005, 1, 1), 2);
  const QDate today(2024, 3, 5);
  reports::ReportOutcome out = reports::RunReport(f.s, state, entry, dialog.fn(), today);
  ASSERT_EQ(dialog.shown.size(), 1u);
  const ReportPeriod& asked = dialog.shown[0];
  EXPECT_EQ(asked.StartDate, QDate(2005, 1, 1));
  EXPECT_EQ(asked.EndDate, QDate(2005, 1, 3));
  EXPECT_EQ(asked.NumberOfDays, 2);
  EXPECT_TRUE(asked.ShowNumberOfDays && asked.ShowLosses && asked.ShowIntervals && !asked.ShowBeforeAfter);

  const QString body = out.Text.mid(reports::ReportHead(f.s, *state.LastEstimation, today).size());
  QString hours;
  for (int h = 1; h <= 24; ++h) hours += QString("%1:00\t").arg(h % 24, 2, 10, QLatin1Char('0'));
  QString day1 = "1/1/05";
  QString day2 = "1/2/05";
  for (int h = 1; h <= 24; ++h) {
    day1 += h == 8 ? "55.\t" : h == 18 ? "65.\t" : "45.\t";
    day2 += h == 8 ? "45.\t" : h == 18 ? "55.\t" : "35.\t";
  }
  EXPECT_EQ(body,
            "\r\n\r\nEXPECTED LOAD EXCLUDING LOSSES : \r\n"
            "---------------------------------\r\n"
            "VALUES ARE PRESENTED IN kW\r\n\r\n"
            "Date/hour" +
                hours + "\r\n" + day1 + "\r\n" + day2 + "\r\n");
  EXPECT_TRUE(out.Ok);
  EXPECT_FALSE(out.ToSpreadsheet());
  ASSERT_EQ(out.Graphs.size(), 1u);
  const common::GraphRequest& g = out.Graphs[0];
  EXPECT_EQ(g.GraphTitle, "Expected total power demand per interval during period.");
  EXPECT_EQ(g.GraphXTitle, "Hour");
  EXPECT_EQ(g.GraphYTitle, "kWh/h");
  EXPECT_EQ(g.GraphSeriesNames, QStringList{"Power"});
  EXPECT_FALSE(g.GraphValues.hasXColumn()) << "the X axis comes from the labels";
  ASSERT_EQ(g.GraphValues.points(), 48);
  EXPECT_EQ(g.GraphValues(18, 1), 65.0);
  EXPECT_EQ(g.GraphXLabels.size(), 48);
  EXPECT_EQ(g.GraphXLabels[0], "1/1/05");
  EXPECT_EQ(g.GraphXLabels[25], "1/2/05 1:00:00 AM");
  EXPECT_EQ(g.GraphFooter, "Peak power: 65.00 kWh/h  Energy consumption: 1980.00 kWh");
  // The progress window showed every day and was closed.
  const std::vector<test::PromptRecord> progress = f.prompter().progressLog();
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_EQ(progress[0].text, "Start of estimation: ");
  EXPECT_EQ(progress[2].title, "Annual Distribution of Expected Demand");
  EXPECT_EQ(progress[2].text, "Dayno: 2");

  // The second day alone, one point a day, with losses (none at this level), sorted.
  dialog = Dialog(QDate(2005, 1, 2), 5, 24, true, true);
  out = reports::RunReport(f.s, state, entry, dialog.fn(), today);
  EXPECT_TRUE(out.Text.contains("EXPECTED LOAD INCLUDING LOSSES : \r\n"));
  EXPECT_TRUE(out.Text.endsWith("\r\n1/2/05" + day2.mid(6) + "\r\n")) << "the period is cut to the case's";
  ASSERT_EQ(out.Graphs.size(), 1u);
  EXPECT_EQ(out.Graphs[0].GraphXTitle, "Day");
  EXPECT_EQ(out.Graphs[0].GraphYTitle, "kWh/day");
  ASSERT_EQ(out.Graphs[0].GraphValues.points(), 1);
  EXPECT_EQ(out.Graphs[0].GraphValues(1, 1), 870.0);
  EXPECT_EQ(out.Graphs[0].GraphXLabels, QStringList{"1/2/05"});
  EXPECT_TRUE(f.prompter().messages().isEmpty());

  // Cancel: no text of the report, no graph, Ok cleared.
  dialog.cancel = true;
  out = reports::RunReport(f.s, state, entry, dialog.fn(), today);
  EXPECT_FALSE(out.Ok);
  EXPECT_TRUE(out.Graphs.empty());
  EXPECT_TRUE(out.Text.endsWith("\r\n\r\n\r\n")) << "the head alone";
}

TEST(ExpectedLoadReport, QuarterHoursStepTheLabelsAndTheHeading) {
  test::TestEnv env;
  ReportState state;
  state.LastEstimation = std::make_shared<const estimation::EstimationResult>(ConstantLoad(96, 1, 250));
  state.Units = estimation::SelectDisplayUnits(1e6, 96);
  Dialog dialog(QDate(2005, 1, 1), 1);
  const reports::PeriodDialog ask = dialog.fn();
  ReportJob job(env.session, state, ask);
  reports::ecpectedloadwithlosses(job);
  const QStringList lines = job.Text.Text().split("\r\n");
  ASSERT_EQ(lines.size(), 9);
  EXPECT_TRUE(lines[6].startsWith("Date/hour00:15\t00:30\t00:45\t01:00\t")) << lines[6].toStdString();
  EXPECT_TRUE(lines[6].endsWith("23:45\t00:00\t"));
  EXPECT_EQ(lines[7].count('\t'), 96);
  ASSERT_EQ(job.Graphs.size(), 1u);
  EXPECT_EQ(job.Graphs[0].GraphXTitle, "Interval no") << "no title for 15-minute points";
  EXPECT_EQ(job.Graphs[0].GraphXLabels[1], "1/1/05 12:15:00 AM");
}

// A constant 1 kW over one day is 24 kWh at every resolution: the footer's energy and every point
// titled per day, per hour or per interval are the powers' sums × the interval's hours; a point of
// one interval is its power.
TEST(ExpectedLoadReport, EnergiesOfADayAtEveryResolution) {
  struct Case {
    int perDay;
    int every;
    QString xTitle;
    QString yTitle;
    int points;
    double first;
    QString peak;
  };
  const Case cases[] = {
      {24, 24, "Day", "kWh/day", 1, 24, "24.00 kWh/day"},
      {48, 48, "Day", "kWh/day", 1, 24, "24.00 kWh/day"},
      {96, 96, "Day", "kWh/day", 1, 24, "24.00 kWh/day"},
      {24, 1, "Hour", "kWh/h", 24, 1, "1.00 kWh/h"},
      {48, 2, "Hour", "kWh/h", 24, 1, "1.00 kWh/h"},
      {48, 1, "30 minutes interval", "kW", 48, 1, "1.00 kW"},
      {96, 1, "Interval no", "kW", 96, 1, "1.00 kW"},
      {96, 2, ".5 hour intervals", "kWh per interval", 48, 0.5, ".50 kWh per interval"},
      {48, 3, "1.5 hour intervals", "kWh per interval", 16, 1.5, "1.50 kWh per interval"},
      // An hourly group without a title row of its own keeps the power titles.
      {24, 3, "Interval no", "kW", 8, 3, "3.00 kW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.perDay << " a day, " << c.every << " a point");
    test::TestEnv env;
    ReportState state;
    state.LastEstimation =
        std::make_shared<const estimation::EstimationResult>(ConstantLoad(c.perDay, 1, 24000.0f / c.perDay));
    state.Units = estimation::SelectDisplayUnits(1e6, c.perDay);
    Dialog dialog(QDate(2005, 1, 1), 1, c.every);
    const reports::PeriodDialog ask = dialog.fn();
    ReportJob job(env.session, state, ask);
    reports::ecpectedloadwithlosses(job);
    ASSERT_EQ(job.Graphs.size(), 1u);
    const common::GraphRequest& g = job.Graphs[0];
    EXPECT_EQ(g.GraphXTitle.toStdString(), c.xTitle.toStdString());
    EXPECT_EQ(g.GraphYTitle.toStdString(), c.yTitle.toStdString());
    ASSERT_EQ(g.GraphValues.points(), c.points);
    EXPECT_NEAR(g.GraphValues(1, 1), c.first, 1e-5);
    EXPECT_EQ(g.GraphFooter.toStdString(), ("Peak power: " + c.peak + "  Energy consumption: 24.00 kWh").toStdString());
  }
}

// A year of 68.67 MW drawn hour by hour, half hour by half hour or quarter by quarter: the footer's
// energy is that of the drawn powers summed in double precision, 68.67 × 8760 MWh at every
// resolution (in single precision the quarter hours lost 40 MWh).
TEST(ExpectedLoadReport, AYearsEnergyIsTheSameAtEveryResolution) {
  for (const int perDay : {24, 48, 96}) {
    SCOPED_TRACE(testing::Message() << perDay << " a day");
    test::TestEnv env;
    ReportState state;
    const float wh = 68.67e6f * 24 / static_cast<float>(perDay);
    state.LastEstimation = std::make_shared<const estimation::EstimationResult>(ConstantLoad(perDay, 365, wh));
    state.Units = estimation::SelectDisplayUnits(wh, perDay);
    Dialog dialog(QDate(2005, 1, 1), 365);
    const reports::PeriodDialog ask = dialog.fn();
    ReportJob job(env.session, state, ask);
    reports::ecpectedloadwithlosses(job);
    ASSERT_EQ(job.Graphs.size(), 1u);
    EXPECT_EQ(
        job.Graphs[0].GraphFooter.toStdString(),
        std::string("Peak power: 68.67 ") + (perDay == 24 ? "MWh/h" : "MW") + "  Energy consumption: 601549.18 MWh");
  }
}

TEST(MarginalLossesReport, ALoadDependentLossOfTenPercent) {
  // Loss k·P² with k fitted to 10 % of the energy at the estimated load: the losses grow by
  // 2.01 % of k·P² for a load 1 % higher, so the marginal loss is 201 × 10 / 90 = 22.33 %.
  test::TestEnv env;
  ReportState state;
  state.LastEstimation = std::make_shared<const estimation::EstimationResult>(ConstantLoad(24, 3, 1000));
  state.Units = estimation::SelectDisplayUnits(1000, 24);
  Dialog dialog(QDate(2005, 1, 2), 2, 1, false, false);
  const reports::PeriodDialog ask = dialog.fn();
  ReportJob job(env.session, state, ask);
  reports::ReportMarginalLosses(job);
  EXPECT_TRUE(job.Ok);
  EXPECT_TRUE(env.prompter.messages().isEmpty());
  EXPECT_EQ(job.Text.Text(), "") << "the table is not kept";
  EXPECT_FALSE(dialog.shown.at(0).ShowLosses);
  ASSERT_EQ(job.Graphs.size(), 1u);
  const common::GraphRequest& g = job.Graphs[0];
  EXPECT_EQ(g.GraphTitle, "Expected marginal losses per interval during period.");
  EXPECT_EQ(g.GraphXTitle, "Hour");
  EXPECT_EQ(g.GraphYTitle, "%/h");
  EXPECT_EQ(g.GraphSeriesNames, QStringList{"Marginal"});
  ASSERT_EQ(g.GraphValues.points(), 48);
  EXPECT_NEAR(g.GraphValues(1, 1), 201.0 / 9, 1e-3);
  EXPECT_EQ(g.GraphXLabels[0], "1/2/05");
  EXPECT_EQ(g.GraphXLabels[47], "1/3/05 11:00:00 PM");
  EXPECT_EQ(g.GraphFooter, "Maximum marginal loss: 22.33 %  Mean marginal loss: 22.33 %");
  EXPECT_EQ(state.LastEstimation->VoltageLevels[1].LossCoefficient, 0) << "the estimation's records stay as they were";
  EXPECT_EQ(state.Units.DisplayPowerUnit, "W") << "the run's units stay";
}

// Both period graphs stand on the time axis of their intervals, hours or quarter hours, and copy
// their values with those times; sorted by value they stand at their ranks.
TEST(PeriodLoadReports, GraphsLayTheirIntervalsOnTheTimeAxisUnlessSorted) {
  struct Case {
    int entry;
    int perDay;
    bool sort;
    qint64 step;  // of the time axis; 0: none
    QString firstCopied;
  };
  const Case cases[] = {
      {18, 24, false, 3600, "1/2/05\t"},  // marginal losses
      {18, 96, false, 900, "1/2/05\t"},
      {18, 24, true, 0, "1\t"},
      {10, 24, false, 3600, "1/2/05\t"},  // expected load
      {10, 24, true, 0, "1\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entry << ", " << c.perDay << " a day" << (c.sort ? ", sorted" : ""));
    test::TestEnv env;
    ReportState state;
    state.LastEstimation = std::make_shared<const estimation::EstimationResult>(
        ConstantLoad(c.perDay, 3, 24000.0f / c.perDay, 10.0f / c.perDay));
    state.Units = estimation::SelectDisplayUnits(1e6, c.perDay);
    Dialog dialog(QDate(2005, 1, 2), 2, 1, c.sort);
    const reports::ReportOutcome out =
        reports::RunReport(env.session, state, reports::ReportList()[static_cast<std::size_t>(c.entry)], dialog.fn());
    ASSERT_EQ(out.Graphs.size(), 1u);
    const common::GraphPlot plot = Opened(out.Graphs[0]);
    ASSERT_EQ(plot.PointCount, 2 * c.perDay);
    const QStringList copied = common::GraphValuesText(plot).split("\r\n");
    EXPECT_TRUE(copied.at(3).startsWith(c.firstCopied)) << copied.at(3).toStdString();
    EXPECT_EQ(plot.TimeAxis.has_value(), c.step != 0);
    if (c.step == 0) {
      EXPECT_GT(out.Graphs[0].GraphValues(1, 1), out.Graphs[0].GraphValues(2 * c.perDay, 1)) << "largest first";
      continue;
    }
    if (!plot.TimeAxis) continue;
    EXPECT_EQ(plot.TimeAxis->unit, common::GraphTimeUnit::Hour);
    EXPECT_EQ(plot.TimeAxis->stepSeconds, c.step);
    EXPECT_EQ(plot.TimeAxis->origin, QDateTime(QDate(2005, 1, 2), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(plot.TimeAxis->PointTime(2 * c.perDay), QDateTime(QDate(2005, 1, 3), QTime(0, 0), Qt::UTC).addSecs(86400 - c.step));
  }
}

// A graph sorted by value stands at its ranks, and each point keeps its own label (the start of its
// interval) in every locale, those of midnight (the date alone) and of other times alike.
TEST(PeriodLoadReports, ASortedGraphKeepsEveryPointsOwnLabel) {
  for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c(),
                                QLocale(QLocale::NorwegianBokmal, QLocale::Norway)}) {
    SCOPED_TRACE(locale.name().toStdString());
    const test::LocaleGuard guard(locale);
    for (const int entry : {10, 18}) {  // the expected load, the marginal losses
      SCOPED_TRACE(entry);
      test::TestEnv env;
      ReportState state;
      state.LastEstimation = std::make_shared<const estimation::EstimationResult>(ConstantLoad(24, 3, 1000.0f, 10.0f));
      state.Units = estimation::SelectDisplayUnits(1e6, 24);
      Dialog dialog(QDate(2005, 1, 2), 2, 1, true);
      const reports::ReportOutcome out =
          reports::RunReport(env.session, state, reports::ReportList()[static_cast<std::size_t>(entry)], dialog.fn());
      ASSERT_EQ(out.Graphs.size(), 1u);
      const common::GraphRequest& g = out.Graphs[0];
      const common::GraphPlot plot = Opened(g);
      EXPECT_FALSE(plot.TimeAxis.has_value());
      EXPECT_EQ(plot.X.front(), 1);
      EXPECT_EQ(plot.X.back(), 48);
      EXPECT_EQ(plot.PointLabels.join(" | ").toStdString(), g.GraphXLabels.mid(0, 48).join(" | ").toStdString());
      // The largest point is the last hour of a day.
      if (plot.PointLabels.isEmpty()) continue;
      EXPECT_TRUE(plot.PointLabels.front().endsWith(session::GeneralDate(QDateTime(QDate(2005, 1, 2), QTime(23, 0)))
                                                        .mid(session::GeneralDate(QDate(2005, 1, 2)).size())))
          << plot.PointLabels.front().toStdString();
    }
  }
}

// The period dialog is shared: each report sets the prompt and boxes it relies on, and every other
// value shows as the dialog's last caller left it.
TEST(PeriodReports, EachSetsWhatItReliesOnAndLeavesTheRestAsTheLastCallerLeftIt) {
  const QString left = "Give Start and end date of segmentation period:";
  const QString distribution =
      "Give Start date and number of days in period to be considered when estimating expected load:";
  struct Case {
    int entry;
    bool leftIntervals;  // the interval box as the last caller left it
    QString prompt;
    bool intervals;
    bool residual;
    bool losses;
  };
  const Case cases[] = {
      {10, false, left, true, true, true},            // expected load: the interval and losses boxes
      {18, false, left, false, true, false},          // marginal losses: no losses box
      {18, true, left, true, true, false},            //
      {17, true, distribution, true, false, true},    // period distribution: its prompt, no residual
      {17, false, distribution, false, false, true},  //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entry << (c.leftIntervals ? " after intervals" : ""));
    test::TestEnv env;
    ReportState state;
    state.LastEstimation = std::make_shared<const estimation::EstimationResult>(ConstantLoad(24, 2, 1000));
    // What an earlier use of the dialog left.
    state.Period.MsgText = left;
    state.Period.ShowIntervals = c.leftIntervals;
    state.Period.ShowResidual = true;
    state.Period.ShowSingleCustdata = true;
    state.Period.ShowLosses = !c.losses;
    Dialog dialog(QDate(2005, 1, 1), 1);
    dialog.cancel = true;
    reports::RunReport(env.session, state, reports::ReportList()[static_cast<std::size_t>(c.entry)], dialog.fn());
    ASSERT_EQ(dialog.shown.size(), 1u);
    const ReportPeriod& asked = dialog.shown[0];
    EXPECT_EQ(asked.MsgText, c.prompt);
    EXPECT_EQ(asked.ShowIntervals, c.intervals);
    EXPECT_EQ(asked.ShowResidual, c.residual);
    EXPECT_EQ(asked.ShowLosses, c.losses);
    EXPECT_TRUE(asked.ShowSingleCustdata);
    EXPECT_EQ(asked.NumberOfDays, 2);
    EXPECT_FALSE(asked.ShowBeforeAfter);
    EXPECT_TRUE(asked.ShowNumberOfDays);
  }
}

TEST(PeriodLoadReports, AFailureShowsOneMessageAndNothingElse) {
  struct Case {
    const char* what;
    estimation::EstimationResult records;
    int entry;
    QString message;
  };
  estimation::EstimationResult badLoadType = ConstantLoad(24, 2, 1000);
  badLoadType.LoadTypeIndex(1, 1) = 7;
  const Case cases[] = {
      {"a load type outside the calendar", badLoadType, 10,
       "Error in ecpectedloadwithlosses: Error in EstimateLoadInLevel: A day of the period has no load type (7)."},
      {"no load to grow", ConstantLoad(24, 2, 0), 18, "Error in ecpectedloadwithlosses: Division by zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestEnv env;
    ReportState state;
    state.LastEstimation = std::make_shared<const estimation::EstimationResult>(c.records);
    Dialog dialog(QDate(2005, 1, 1), 2);
    const reports::ReportOutcome out =
        reports::RunReport(env.session, state, reports::ReportList()[static_cast<std::size_t>(c.entry)], dialog.fn());
    EXPECT_EQ(env.prompter.messages(), QStringList{c.message});
    EXPECT_FALSE(out.Ok);
    EXPECT_TRUE(out.Graphs.empty());
    EXPECT_TRUE(out.Text.endsWith("\r\n\r\n\r\n")) << "the head alone";
    EXPECT_FALSE(env.prompter.progressLog().empty());
  }
}
