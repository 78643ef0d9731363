// The report frame: the head every report begins with, and one run of a report or of a batch.
#include "reports/report_frame.h"

#include <gtest/gtest.h>

#include "estimation/display_units.h"
#include "fixtures.h"

using namespace kw;
using kw::reports::ReportDefinition;
using kw::reports::ReportJob;
using kw::reports::ReportState;
using kw::session::Button;
using kw::test::TestEnv;

namespace {

// An hourly one-year case estimated with climate 6910, as the head reads it.
estimation::EstimationResult Estimated() {
  estimation::EstimationResult r;
  session::CurrentCase& c = r.Case;
  c.CurrentCaseId = "TWO";
  c.CaseDescription = "Demo grid";
  c.CaseConfidence = 95.5f;
  c.IntegrationMinutes = 60;
  c.IntervalsPerDay = 24;
  c.CaseYear = 2005;
  c.CaseStartMonth = 1;
  c.CaseStartDay = 1;
  c.CaseNoOfDays = 365;
  c.CaseInputMode = "E";
  c.CurrentClimateId = "6910";
  c.CaseSpotPrice = 0.25f;
  c.CaseMarginalLosses = 0.0525f;
  r.ClimateName = "Oslo";
  r.LowestMeanTemperature = -12.34f;
  r.PeriodMeanTemperature = 6.06f;
  r.PeakPower = 2.5e7f;  // Wh per hourly interval: a peak in the MW range
  return r;
}

const QDate kToday(2024, 3, 5);

}  // namespace

TEST(ReportHead, DescribesTheEstimatedCase) {
  TestEnv env;
  env.session.MainDbPath = "/data/kwentra_demo.db";
  const QString expected =
      "\r\n\r\n"
      "RESULTS FROM KWENTRA \r\n"
      "---------------------\r\n\r\n"
      "Estimation date:    3/5/24\r\n"
      "Name of database:    /data/kwentra_demo.db\r\n\r\n"
      "Case:                TWO\r\n"
      "Case text:           Demo grid\r\n"
      "Confidence interval: 95.5%\r\n"
      "Integration period:  60 minutes\r\n"
      "Start of simulation period:  1/1/05\r\n"
      "Number of simulation days:   365 days. \r\n"
      "CUSTOMERNO='E'. Annual energy by customer type are used \r\n"
      "to find number of single customers. \r\n"
      "Normal distribution is used (SNLE=false) \r\n\r\n"
      "Climate:  6910-Oslo\r\n"
      "Lowest mean day temperature: -12.3 Degrees Centigrade\r\n"
      "Period mean day temperature: 6.1 Degrees Centigrade\r\n"
      "\r\nPoint tariff calculation data:  \r\n"
      "Spot price: $250.00\r\n"
      "Marginal losses: 5.25%\r\n"
      "\r\n\r\n\r\n";
  EXPECT_EQ(reports::ReportHead(env.session, Estimated(), kToday), expected);
}

TEST(ReportHead, LinesThatDependOnTheCase) {
  TestEnv env;
  struct Case {
    const char* mode;
    bool partial;
    bool snle;
    const char* climate;
    QStringList lines;
  };
  const Case cases[] = {
      {"B",
       false,
       false,
       "6910",
       {"CUSTOMERNO='B'. Both annual energy and number are used in the estimation. ",
        "Customer profiles can be altered as a consequence. "}},
      {"B",
       true,
       false,
       "6910",
       {"User input of number of customer are used without altering", "to find number of single customers. "}},
      // Lines given by energy find their numbers from it over any period.
      {"E",
       true,
       false,
       "6910",
       {"CUSTOMERNO='E'. Annual energy by customer type are used ", "to find number of single customers. "}},
      {"N",
       false,
       true,
       " 0 ",
       {"User input of number of customer are used without altering",
        "Simplified log normal distribution is used (SNLE=true) ", "No climatedata used in this case.  "}},
  };
  for (const Case& c : cases) {
    estimation::EstimationResult r = Estimated();
    r.Case.CaseInputMode = c.mode;
    r.Case.CasePartialPeriod = c.partial;
    r.Case.CaseSnle = c.snle;
    r.Case.CurrentClimateId = c.climate;
    const QStringList head = reports::ReportHead(env.session, r, kToday).split("\r\n");
    for (const QString& line : c.lines) EXPECT_TRUE(head.contains(line)) << c.mode << ": " << line.toStdString();
    EXPECT_EQ(head.contains("Climate:  6910-Oslo"), QString(c.climate) == "6910");
  }
}

TEST(ReportFrame, ARunGivesTheHeadTheReportAndItsGraphs) {
  TestEnv env;
  ReportState state;
  state.LastEstimation = std::make_shared<const estimation::EstimationResult>(Estimated());
  state.Units.DisplayPowerUnit = "GW";  // left by an earlier window
  const reports::PeriodDialog noPeriod;
  bool busyInside = false;

  ReportDefinition text;
  text.KeepsSpreadsheet = true;
  text.Run = [&](ReportJob& job) {
    busyInside = job.Session.Busy.IsBusy();
    job.Text.AppendReportText(QString("Peak in %1\r\n").arg(job.State.Units.DisplayPowerUnit));
  };
  reports::ReportOutcome out = reports::RunReport(env.session, state, text, noPeriod, kToday);
  EXPECT_TRUE(busyInside);
  EXPECT_FALSE(env.session.Busy.IsBusy());
  EXPECT_TRUE(out.Text.startsWith(reports::ReportHead(env.session, *state.LastEstimation, kToday)));
  EXPECT_TRUE(out.Text.endsWith("\r\n\r\n\r\nPeak in MW\r\n")) << "units chosen from the peak before the report";
  EXPECT_TRUE(out.ToSpreadsheet());

  // A graph report leaves the spreadsheet window closed; a report that changes the units gets
  // them chosen again; a cancelled report clears Ok.
  ReportDefinition graph;
  graph.ReselectsUnits = true;
  graph.Run = [](ReportJob& job) {
    job.State.Units = estimation::SelectDisplayUnits(1, 24);
    common::GraphRequest g;
    g.GraphTitle = "Weekly peaks";
    job.Graphs.push_back(g);
  };
  out = reports::RunReport(env.session, state, graph, noPeriod, kToday);
  EXPECT_FALSE(out.ToSpreadsheet());
  ASSERT_EQ(out.Graphs.size(), 1u);
  EXPECT_EQ(out.Graphs[0].GraphTitle, "Weekly peaks");
  EXPECT_EQ(state.Units.DisplayPowerUnit, "MW");

  ReportDefinition cancelled;
  cancelled.KeepsSpreadsheet = true;
  cancelled.Run = [](ReportJob& job) { job.Ok = false; };
  EXPECT_FALSE(reports::RunReport(env.session, state, cancelled, noPeriod, kToday).ToSpreadsheet());
}

TEST(ReportFrame, ABatchAsksForConfidenceAndStopsOnCancel) {
  TestEnv env;
  ReportState state;
  state.LastEstimation = std::make_shared<const estimation::EstimationResult>(Estimated());
  QStringList ran;
  auto report = [&](const QString& name, const QString& confidenceTitle = {}) {
    ReportDefinition d;
    d.ConfidenceTitle = confidenceTitle;
    d.Run = [&ran, name](ReportJob& job) {
      ran << name + (job.InBatch ? "" : "?") + (job.Confidence ? "+" : "");
      job.Text.AppendReportText(name);
    };
    return d;
  };
  const std::vector<ReportDefinition> list = {report("A"), report("B", "Expected demand during weeks"), report("C"),
                                              ReportDefinition{}, report("E", "Expected demand during day")};

  env.prompter.answer(Button::Yes).answer(Button::No);
  reports::ReportOutcome out =
      reports::MakeReport(env.session, state, list, {true, true, false, true, true}, {}, kToday);
  EXPECT_EQ(ran, (QStringList{"A", "B+", "E"}));
  EXPECT_TRUE(out.Text.endsWith("ABE"));
  EXPECT_EQ(env.prompter.questions(), (QStringList{"Show confidence intervals", "Show confidence intervals"}));
  EXPECT_EQ(env.prompter.log[1].title, "Expected demand during day");

  ran.clear();
  env.prompter.answer(Button::Cancel);
  out = reports::MakeReport(env.session, state, list, {true, true, true, false, false}, {}, kToday);
  EXPECT_EQ(ran, QStringList{"A"}) << "Cancel ends the batch before its report";
  EXPECT_TRUE(out.Text.endsWith("A"));
}
