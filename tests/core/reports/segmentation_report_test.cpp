// The segmentation report on small hand-made cases: its columns in every mode, the compressed
// graph, the period energies, and the calibration to a metered total.
#include "reports/segmentation_report.h"

#include <gtest/gtest.h>

#include "estimation/display_units.h"
#include "model/metered_load.h"
#include "model_fixture.h"
#include "reports/report_list.h"
#include "session/format.h"
#include "tiny_case.h"

using namespace kw;
using kw::reports::ReportPeriod;
using kw::reports::SegmentationOutcome;
using kw::reports::SegmentationRequest;

namespace {

const QDate kFirst(2005, 1, 1);

// Two rows at one level with a constant loss of 10 Wh per interval: "House" (class HH, split into
// end uses) with a load of 1000 + 10·j Wh in interval j, and "Shop" (class SH, not split) with 500.
// The house's end uses are "Heating" (600, adjustable) and "Lighting" (200, fixed), so the split
// gives Lighting 200 and Heating the rest; the shop has no end-use profiles.
estimation::EstimationResult Segmented(int intervals = 24, int days = 2) {
  estimation::EstimationResult r = test::HandRecords(intervals, days, 2);
  r.Case.CurrentCaseId = "TINY";
  r.Case.CurrentCountryId = "NO";
  r.VoltageLevels[1].ConstantLoss = 10;
  const char* names[] = {"", "House", "Shop"};
  for (int row = 1; row <= 2; ++row) {
    model::CustomerTypeRow& line = r.CustomerAllocation[row];
    line.Description = names[row];
    line.LevelId = 1;
    line.Number = 1;
    line.ClassNo = row;
  }
  std::vector<float> house(static_cast<std::size_t>(intervals));
  for (int j = 0; j < intervals; ++j) house[static_cast<std::size_t>(j)] = 1000.0f + 10.0f * j;
  test::SetCurve(r, model::PlaneB, 1, house);
  test::SetCurve(r, model::PlaneB, 2, std::vector<float>(static_cast<std::size_t>(intervals), 500.0f));
  model::TotalLoadClassRow households;
  households.EndUse = true;
  households.MemberRows = {1};
  households.Name = "Households";
  households.TotalLoadClassId = "HH";
  model::TotalLoadClassRow shops;
  shops.MemberRows = {2};
  shops.Name = "Shops";
  shops.TotalLoadClassId = "SH";
  r.TotalLoadClasses = {{}, households, shops};
  return r;
}

std::shared_ptr<const model::EnduseProfiles> EndUses(int intervals, bool allFixed = false) {
  auto store = std::make_shared<model::EnduseProfiles>();
  store->EnduseClasses = {{}, {"HEAT", "Heating", allFixed}, {"LIGT", "Lighting", true}};
  const float values[] = {0, 600, 200};
  store->Columns.resize(3);
  for (int e = 1; e <= 2; ++e) {
    for (model::ProfileCube& c : store->Columns[static_cast<std::size_t>(e)]) c = model::ProfileCube(2, 1, intervals);
    float* curve = store->Columns[static_cast<std::size_t>(e)][model::PlaneB].Curve(1, 1);
    std::fill_n(curve, intervals, values[e]);
  }
  return store;
}

// The period dialog as a user answers it: OK on the proposed period, changed by `answer`.
struct Dialog {
  std::function<void(ReportPeriod&)> answer = [](ReportPeriod&) {};
  bool cancel = false;
  ReportPeriod shown;  // what the report proposed
  reports::PeriodDialog Ask() {
    return [this](ReportPeriod& p) {
      shown = p;
      if (cancel) {
        p.Status = reports::kPeriodCancelled;
        return;
      }
      p.Status = reports::kPeriodOk;
      p.Compression = 1;
      p.Sort = false;
      p.CalcLosses = true;
      p.CalcResidual = false;
      p.UseSingleCustData = false;
      answer(p);
    };
  }
};

struct Runner {
  test::TestEnv env;
  ReportPeriod period;
  Dialog dialog;
  SegmentationOutcome operator()(const estimation::EstimationResult& r, SegmentationRequest request) {
    if (!request.EnduseProfiles && request.Mode != reports::kCustomerSegmentation)
      request.EnduseProfiles = EndUses(r.IntervalsPerDay());
    return reports::ReportSegmentation(env.session, r, estimation::SelectDisplayUnits(0, r.IntervalsPerDay()), period,
                                       dialog.Ask(), std::move(request));
  }
};

SegmentationRequest Mode(int mode) {
  SegmentationRequest request;
  request.Mode = mode;
  return request;
}

std::vector<double> Point(const common::GraphRequest& g, int p) {
  std::vector<double> v;
  for (int i = 1; i <= g.GraphValues.series(); ++i) v.push_back(g.GraphValues(p, i));
  return v;
}

}  // namespace

TEST(SegmentationReport, ColumnsAndValuesOfEachMode) {
  struct Case {
    int mode;
    bool losses;
    QString title;
    QStringList names;
    std::vector<double> first;  // the first hour
  };
  const Case cases[] = {
      {0,
       true,
       "End-use segmentation of Estimated Load",
       {"Losses", "HH/Heating", "HH/Lighting", "Shops"},
       {10, 800, 200, 500}},
      {0, false, "End-use segmentation of Estimated Load", {"HH/Heating", "HH/Lighting", "Shops"}, {800, 200, 500}},
      {1,
       true,
       "End-use segmentation with customers",
       {"Losses", "Heating-House", "Heating-Shop", "Lighting-House", "Lighting-Shop"},
       {10, 800, 499.999, 200, 0.001}},
      // Without the losses the first column is the first end use, as its name says.
      {1,
       false,
       "End-use segmentation with customers",
       {"Heating-House", "Heating-Shop", "Lighting-House", "Lighting-Shop"},
       {800, 499.999, 200, 0.001}},
      {2,
       false,
       "Customer segmentation with end-use",
       {"House-Heating", "House-Lighting", "Shop-Heating", "Shop-Lighting"},
       {800, 200, 499.999, 0.001}},
      {3, true, "Customer segmentation of estimated Load", {"Losses", "Households", "Shops"}, {10, 1000, 500}},
  };
  for (const Case& c : cases) {
    Runner run;
    run.dialog.answer = [&](ReportPeriod& p) { p.CalcLosses = c.losses; };
    const SegmentationOutcome out = run(Segmented(), Mode(c.mode));
    const common::GraphRequest& g = out.Graph;
    ASSERT_TRUE(out.Ok && out.ShowGraph) << c.mode;
    EXPECT_EQ(g.GraphTitle, c.title + " for: TINY") << c.mode;
    EXPECT_EQ(g.GraphSeriesNames, c.names) << c.mode;
    EXPECT_EQ(g.GraphValues.points(), 48) << c.mode;
    const std::vector<double> first = Point(g, 1);
    ASSERT_EQ(first.size(), c.first.size()) << c.mode;
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(first[i], c.first[i], 2e-3) << c.mode << " " << i;
    EXPECT_EQ(g.GraphType, 5);
    EXPECT_TRUE(out.Text.isEmpty()) << "no tables unless asked";
    EXPECT_TRUE(run.env.prompter.texts().isEmpty()) << c.mode;
    EXPECT_EQ(run.env.prompter.progressLog().size(), 2u) << "the progress of the days";
  }
}

TEST(SegmentationReport, ThePeriodProposedAndTheResidual) {
  Runner run;
  run(Segmented(24, 8), Mode(reports::kEndUseSegmentation));
  EXPECT_EQ(run.dialog.shown.NumberOfDays, 7);
  EXPECT_EQ(run.dialog.shown.MsgText, "Give Start and end date of segmentation period:");
  EXPECT_EQ(run.dialog.shown.EndDate, kFirst.addDays(8));
  EXPECT_TRUE(run.dialog.shown.ShowIntervals && run.dialog.shown.ShowLosses);
  EXPECT_FALSE(run.dialog.shown.ShowResidual) << "heating is adjustable";

  run(Segmented(24, 5), Mode(reports::kEndUseSegmentation));
  EXPECT_EQ(run.dialog.shown.NumberOfDays, 5);

  // With every end use fixed the residual is offered and becomes a column of its own.
  SegmentationRequest request = Mode(reports::kEndUseByCustomerSegmentation);
  request.EnduseProfiles = EndUses(24, true);
  run.dialog.answer = [](ReportPeriod& p) {
    p.CalcResidual = true;
    p.CalcLosses = false;
  };
  const SegmentationOutcome out = run(Segmented(), request);
  EXPECT_TRUE(run.dialog.shown.ShowResidual);
  EXPECT_EQ(out.Graph.GraphSeriesNames.mid(4), (QStringList{"Residual-House", "Residual-Shop"}));
}

TEST(SegmentationReport, CompressedGraphTitlesLabelsAndFooter) {
  {
    Runner run;  // a point per day
    run.dialog.answer = [](ReportPeriod& p) { p.Compression = 24; };
    const common::GraphRequest g = run(Segmented(), Mode(reports::kCustomerSegmentation)).Graph;
    EXPECT_EQ(g.GraphXTitle, "Day");
    EXPECT_EQ(g.GraphYTitle, "Wh/day");
    EXPECT_EQ(g.GraphXLabels, (QStringList{"1/1/05", "1/2/05"}));
    // Each day: losses 240, house 24 000 + 10 × 276, shop 12 000.
    EXPECT_EQ(Point(g, 2), (std::vector<double>{240, 26760, 12000}));
    EXPECT_EQ(g.GraphFooter, "Peak power: 39000.00 Wh/day  Energy consumption: 78000.00 Wh Time period: 1/1/05-1/2/05");
  }
  {
    Runner run;  // one day, hours sorted by their total
    run.dialog.answer = [](ReportPeriod& p) {
      p.NumberOfDays = 1;
      p.Sort = true;
    };
    const common::GraphRequest g = run(Segmented(), Mode(reports::kCustomerSegmentation)).Graph;
    EXPECT_EQ(g.GraphXTitle, "Hour");
    EXPECT_EQ(g.GraphYTitle, "Wh/h");
    EXPECT_EQ(g.GraphXLabels.mid(0, 3), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Point(g, 1), (std::vector<double>{10, 1230, 500}));
    EXPECT_EQ(Point(g, 24), (std::vector<double>{10, 1000, 500}));
    EXPECT_TRUE(g.GraphFooter.endsWith(" Time: 1/1/05"));
  }
  {
    // Half-hour intervals two by two: each point is the hour's energy, whatever the interval.
    Runner run;
    run.dialog.answer = [](ReportPeriod& p) {
      p.Compression = 2;
      p.CalcLosses = false;
    };
    const common::GraphRequest g = run(Segmented(48), Mode(reports::kCustomerSegmentation)).Graph;
    EXPECT_EQ(g.GraphYTitle, "Wh/h");
    EXPECT_EQ(g.GraphValues.points(), 48);
    EXPECT_EQ(Point(g, 1), (std::vector<double>{1000 + 1010, 1000}));
  }
  {
    // Quarter hours one by one: labelled by their ends, a quarter hour apart.
    Runner run;
    const common::GraphRequest g = run(Segmented(96), Mode(reports::kCustomerSegmentation)).Graph;
    EXPECT_EQ(g.GraphXTitle, ".25 hour intervals");
    EXPECT_EQ(g.GraphYTitle, "Wh per interval");
    EXPECT_EQ(g.GraphXLabels[0], session::GeneralDate(QDateTime(kFirst, QTime(0, 15))));
    EXPECT_EQ(g.GraphXLabels[1], session::GeneralDate(QDateTime(kFirst, QTime(0, 30))));
    EXPECT_EQ(Point(g, 1), (std::vector<double>{10, 1000, 500}));
  }
}

TEST(SegmentationReport, PeriodEnergiesMakeAPie) {
  Runner run;
  const SegmentationOutcome out = run(Segmented(), Mode(reports::kPeriodEnergySegmentation));
  EXPECT_EQ(run.dialog.shown.NumberOfDays, 2) << "the whole case";
  EXPECT_EQ(run.dialog.shown.MsgText, "Give Start and end date of period to be considered:");
  EXPECT_FALSE(run.dialog.shown.ShowIntervals);
  EXPECT_FALSE(run.dialog.shown.ShowSort);
  const common::GraphRequest& g = out.Graph;
  EXPECT_EQ(g.GraphTitle, "Energy consumption for different end-uses by customer type for: TINY");
  EXPECT_EQ(g.GraphType, common::kGraphPie);
  EXPECT_EQ(g.GraphXTitle, "Type of customer");
  EXPECT_EQ(g.GraphYTitle, "kWh");
  EXPECT_EQ(g.GraphSeriesNames, (QStringList{"Losses", "HH/Heating", "HH/Lighting", "Shops"}));
  ASSERT_EQ(g.GraphValues.points(), 1);
  const std::vector<double> energy = Point(g, 1);
  const std::vector<double> expected{0.48, 2 * (19.2 + 2.76), 9.6, 24};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(energy[i], expected[i], 1e-4) << i;
  EXPECT_TRUE(out.Text.isEmpty());
}

TEST(SegmentationReport, DayTablesWhenKept) {
  Runner run;
  SegmentationRequest request = Mode(reports::kCustomerSegmentation);
  request.KeepText = true;
  run.dialog.answer = [](ReportPeriod& p) { p.NumberOfDays = 1; };
  const QStringList lines = run(Segmented(), request).Text.split("\r\n");
  EXPECT_EQ(lines.mid(0, 9),
            (QStringList{"", "", "CUSTOMER SEGMENTATION OF ESTIMATED LOAD ", QString(40, '-'),
                         "Starting time: 01/01/2005 End time:      01/01/2005",
                         "Day and hour\tLosses  \tHouseholds\tShops   ", "        \t  [W]   \t  [W]   \t  [W]   ", "",
                         "1/1/05  \t  10.000\t1000.000\t 500.000"}));
  EXPECT_EQ(lines[9], "2 :0    \t  10.000\t1010.000\t 500.000");
}

TEST(SegmentationReport, CancelDrawsNothing) {
  Runner run;
  run.dialog.cancel = true;
  const SegmentationOutcome out = run(Segmented(), Mode(reports::kEndUseSegmentation));
  EXPECT_FALSE(out.Ok);
  EXPECT_FALSE(out.ShowGraph);
  EXPECT_TRUE(out.Text.isEmpty());
  EXPECT_TRUE(run.env.prompter.log.empty());
}

TEST(SegmentationReport, CalibratedToTheCasesMeteredLoad) {
  test::ModelFixture f;
  ReportPeriod period;
  Dialog dialog;
  estimation::EstimationResult r = Segmented();
  r.Case.CurrentCaseId = "TEST";
  // 3 MW in every hour of the first day; the second day has no metered load.
  ASSERT_EQ(model::SaveMeteredLoad(f.s, "NO", "TEST", kFirst, std::vector<float>(24, 3.0f), true), 0);
  SegmentationRequest request = Mode(reports::kCustomerSegmentation);
  request.Calibrated = true;
  dialog.answer = [](ReportPeriod& p) { p.NumberOfDays = 1; };
  const estimation::DisplayUnits units = estimation::SelectDisplayUnits(0, 24);
  SegmentationOutcome out = reports::ReportSegmentation(f.s, r, units, period, dialog.Ask(), request);
  ASSERT_TRUE(out.Ok && out.ShowGraph);
  EXPECT_EQ(out.Graph.GraphTitle, "Customer segmentation of calibrated Load for: TEST");
  const std::vector<double> hour = Point(out.Graph, 1);
  EXPECT_NEAR(hour[0] + hour[1] + hour[2], 3e6, 1) << "losses and classes meet the metered value";
  EXPECT_NEAR(hour[1] / hour[2], 2, 1e-6) << "every row scaled by one factor";

  dialog.answer = [](ReportPeriod& p) { p.NumberOfDays = 2; };
  out = reports::ReportSegmentation(f.s, r, units, period, dialog.Ask(), request);
  EXPECT_FALSE(out.Ok);
  EXPECT_FALSE(out.ShowGraph);
  EXPECT_EQ(f.prompter().messages(), QStringList{"Missing Metered load for date: 1/2/05"});
}

namespace {

// The customer segmentation of a half-hourly case from 1 January 2005, calibrated to the metered
// days of the single customer "C7" (2 kWh/h over each half hour: 1000 Wh per interval), for the
// period the user chooses.
struct SingleCustomerRun {
  test::TestEnv env;
  session::Session& s = env.session;
  int caseDays = 2;
  SingleCustomerRun() {
    s.Case.IntervalsPerDay = 48;
    s.Case.IntegrationMinutes = 30;
    s.MeteredLoadDbPath = test::NewMeteredDatabase(env, "single_old.db", false);
  }
  void addDays(const QDate& first, const QDate& last) {
    session::Connection db;
    db.open(s.MeteredLoadDbPath);
    if (!db.scalar("SELECT COUNT(*) FROM SINGLECUSTINFO").toInt())
      test::AddRow(db, "SINGLECUSTINFO", {{"SINGLECUSTID", "C7"}, {"CLIMATEID", "C1"}});
    for (QDate d = first; d <= last; d = d.addDays(1))
      test::AddMeteredDay(db, "C7", -1, d, std::vector<float>(48, 2.0f));
  }
  SegmentationOutcome operator()(Dialog& dialog, const QDate& chosen = {}, int chosenDays = 0) {
    estimation::EstimationResult r = Segmented(48, caseDays);
    r.VoltageLevels[1].ConstantLoss = 0;
    ReportPeriod period;
    dialog.answer = [=](ReportPeriod& p) {
      p.UseSingleCustData = true;
      p.CalcLosses = false;
      if (chosen.isValid()) p.SelectedDate = chosen;
      if (chosenDays > 0) p.NumberOfDays = chosenDays;
    };
    SegmentationRequest request = Mode(reports::kCustomerSegmentation);
    request.Calibrated = true;
    request.ShowSingleCustomerOption = true;
    env.prompter.answerText("C7");
    return reports::ReportSegmentation(s, r, estimation::SelectDisplayUnits(0, 48), period, dialog.Ask(), request);
  }
};

}  // namespace

TEST(SegmentationReport, CalibratedToASingleCustomersMeteredDays) {
  SingleCustomerRun run;
  run.addDays(kFirst.addDays(1), kFirst.addDays(1));  // 2 January only
  Dialog dialog;
  const SegmentationOutcome out = run(dialog);
  ASSERT_TRUE(out.Ok && out.ShowGraph) << run.env.prompter.messages().join("\n").toStdString();
  EXPECT_TRUE(dialog.shown.ShowSingleCustdata);
  ASSERT_EQ(run.env.prompter.log[0].text, "Give ID of Single customer that should be used for calibration");
  EXPECT_EQ(run.env.prompter.log[0].defaultText, "TINY");
  // The period of the whole case starts before the customer's metered day: it becomes that day.
  EXPECT_EQ(out.Graph.GraphValues.points(), 48);
  EXPECT_TRUE(out.Graph.GraphFooter.endsWith(" Time: 1/2/05"));
  const std::vector<double> first = Point(out.Graph, 1);
  EXPECT_NEAR(first[0] + first[1], 1000, 1e-3);
}

// A customer that the metered database does not hold is named, and nothing is drawn.
TEST(SegmentationReport, ASingleCustomerMissingFromTheMeteredDatabaseIsNamed) {
  SingleCustomerRun run;
  Dialog dialog;
  const SegmentationOutcome out = run(dialog);
  EXPECT_FALSE(out.Ok && out.ShowGraph);
  EXPECT_EQ(run.env.prompter.messages(),
            QStringList{"The single customer C7 is not in the metered database " + run.s.MeteredLoadDbPath + "."});
}

// A period that starts before the customer's first metered day or ends after its last becomes the
// customer's whole metered range, of which only the days of the case are read.
TEST(SegmentationReport, ACalibrationPeriodOutsideTheMeteredDaysBecomesTheMeteredRange) {
  struct Case {
    int chosen, chosenDays;  // from 1 January 2005, in a case of 5 days
    int metered, meteredLast;
    int first, last;  // the days segmented
  };
  const Case cases[] = {
      {2, 1, 1, 3, 2, 2},   // within the metered days: as chosen
      {0, 1, 1, 3, 1, 3},   // starts before them
      {3, 2, 1, 3, 1, 3},   // ends after them
      {1, 3, -2, 2, 0, 2},  // ends after them, and they begin before the case
      {0, 5, 1, 3, 1, 3},   // the whole case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chosen << "+" << c.chosenDays);
    SingleCustomerRun run;
    run.caseDays = 5;
    run.addDays(kFirst.addDays(c.metered), kFirst.addDays(c.meteredLast));
    Dialog dialog;
    const SegmentationOutcome out = run(dialog, kFirst.addDays(c.chosen), c.chosenDays);
    ASSERT_TRUE(out.Ok) << run.env.prompter.messages().join("\n").toStdString();
    EXPECT_EQ(out.Graph.GraphValues.points(), 48 * (c.last - c.first + 1));
    const QString footer = c.first == c.last ? " Time: " + session::GeneralDate(kFirst.addDays(c.first))
                                             : " Time period: " + session::GeneralDate(kFirst.addDays(c.first)) + "-" +
                                                   session::GeneralDate(kFirst.addDays(c.last));
    EXPECT_TRUE(out.Graph.GraphFooter.endsWith(footer)) << out.Graph.GraphFooter.toStdString();
    const std::vector<double> last = Point(out.Graph, out.Graph.GraphValues.points());
    EXPECT_NEAR(last[0] + last[1], 1000, 1e-3) << "every day segmented is a metered day";
  }
}

// A period that falls in a gap of the customer's metered days is no error: its intervals have
// nothing to calibrate to, so the report shows the estimate (factor 1).
TEST(SegmentationReport, ACalibrationPeriodInAGapOfTheMeteredDaysShowsTheEstimate) {
  SingleCustomerRun run;
  run.caseDays = 5;
  run.addDays(kFirst, kFirst);
  run.addDays(kFirst.addDays(3), kFirst.addDays(3));
  Dialog dialog;
  const SegmentationOutcome out = run(dialog, kFirst.addDays(1), 2);
  ASSERT_TRUE(out.Ok && out.ShowGraph);
  EXPECT_TRUE(run.env.prompter.messages().isEmpty()) << run.env.prompter.messages().join("\n").toStdString();
  ASSERT_EQ(out.Graph.GraphValues.points(), 96);
  EXPECT_TRUE(out.Graph.GraphFooter.endsWith(" Time period: 1/2/05-1/3/05")) << out.Graph.GraphFooter.toStdString();
  EXPECT_EQ(Point(out.Graph, 1), (std::vector<double>{1000, 500}));
  EXPECT_EQ(Point(out.Graph, 96), (std::vector<double>{1000 + 10 * 47, 500}));
}

// The report works on the estimation it is given: with the case read again since with quarter
// hours, the case's metered load and a single customer's days are read at the estimation's
// intervals, in the energy of such an interval.
TEST(SegmentationReport, ACaseReadAgainWithQuarterHoursIsCalibratedAtTheEstimationsIntervals) {
  const auto quarterHours = [](session::Session& s) {
    s.Case.IntervalsPerDay = 96;
    s.Case.IntegrationMinutes = 15;
  };
  {
    SCOPED_TRACE("the case's metered load");
    test::ModelFixture f;
    estimation::EstimationResult r = Segmented();
    r.Case.CurrentCaseId = "TEST";
    ASSERT_EQ(model::SaveMeteredLoad(f.s, "NO", "TEST", kFirst, std::vector<float>(24, 3.0f), true), 0);
    quarterHours(f.s);
    SegmentationRequest request = Mode(reports::kCustomerSegmentation);
    request.Calibrated = true;
    ReportPeriod period;
    Dialog dialog;
    dialog.answer = [](ReportPeriod& p) { p.NumberOfDays = 1; };
    const SegmentationOutcome out =
        reports::ReportSegmentation(f.s, r, estimation::SelectDisplayUnits(0, 24), period, dialog.Ask(), request);
    ASSERT_TRUE(out.Ok) << f.prompter().messages().join("\n").toStdString();
    EXPECT_EQ(out.Graph.GraphValues.points(), 24);
    const std::vector<double> hour = Point(out.Graph, 1);
    EXPECT_NEAR(hour[0] + hour[1] + hour[2], 3e6, 1);
  }
  {
    SCOPED_TRACE("a single customer");
    SingleCustomerRun run;
    run.addDays(kFirst, kFirst);
    quarterHours(run.s);
    Dialog dialog;
    const SegmentationOutcome out = run(dialog, kFirst, 1);
    ASSERT_TRUE(out.Ok) << run.env.prompter.messages().join("\n").toStdString();
    EXPECT_EQ(out.Graph.GraphValues.points(), 48);
    const std::vector<double> first = Point(out.Graph, 1);
    EXPECT_NEAR(first[0] + first[1], 1000, 1e-3);
  }
}

TEST(SegmentationReport, TheReportWindowKeepsTheEndUseProfilesOfItsEstimation) {
  test::TestEnv env;
  reports::ReportState state;
  state.LastEstimation = std::make_shared<const estimation::EstimationResult>(Segmented());
  state.EnduseProfiles = EndUses(24);
  state.EnduseProfilesFor = state.LastEstimation;
  state.ReloadEnduseProfiles = false;
  Dialog dialog;
  const reports::PeriodDialog ask = dialog.Ask();
  reports::ReportDefinition report = reports::ReportList()[11];
  reports::ReportOutcome out = reports::RunReport(env.session, state, report, ask);
  EXPECT_TRUE(out.Ok);
  ASSERT_EQ(out.Graphs.size(), 1u);
  EXPECT_TRUE(env.prompter.messages().isEmpty());

  // A new estimation reads them again (here from a session without a database: a message, and
  // nothing drawn).
  state.LastEstimation = std::make_shared<const estimation::EstimationResult>(Segmented());
  out = reports::RunReport(env.session, state, report, ask);
  EXPECT_FALSE(out.Ok);
  EXPECT_TRUE(out.Graphs.empty());
  EXPECT_EQ(env.prompter.messages().size(), 1);
}
