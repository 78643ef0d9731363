// The profile reports: the load-research curves of the load types in use at 96 intervals, the
// end-use question for any number of graphs, the refusal of more graph windows than the frame
// holds, and the end-use curves read once per opening of the report window.
#include "reports/profile_reports.h"

#include <gtest/gtest.h>

#include "../estimation/hand_records.h"
#include "reports/report_list.h"
#include "session/clipboard_table.h"
#include "tiny_estimated_case.h"

using namespace kw;
using kw::reports::ReportJob;
using kw::reports::ReportState;
using kw::test::Button;

namespace {

const QString kPlanesKw =
    "A: Temperature gradient of expected demand [kW/Centigrade].\r\n"
    "B: Expected demand at typical temperature. [kW]\r\n"
    "C: Standard deviation of demand.           [kW] \r\n\r\n\r\n";

ReportState StateOf(const estimation::EstimationResult& r) {
  ReportState state;
  state.LastEstimation = std::make_shared<const estimation::EstimationResult>(r);
  return state;
}

// Hourly records of `lines` lines, each with a curve for the one load type.
estimation::EstimationResult Lines(int lines) {
  estimation::EstimationResult r = test::HandRecords(24, 1, lines);
  for (int k = 1; k <= lines; ++k) r.CustomerAllocation[k].Description = QString("Line %1").arg(k);
  return r;
}

}  // namespace

TEST(LoadResearchReport, TheCurvesOfTheLoadTypesInUseAtQuarterHours) {
  // Load type 2 does not occur in the period; line 2's curve of load type 1 is missing.
  estimation::EstimationResult r = test::HandRecords(96, 1, 2, 1, 2);
  r.Dobject.LoadTypeUsed[2] = false;
  r.CustomerAllocation[1].Description = "Houses";
  r.CustomerAllocation[1].TariffId = "T1";
  r.CustomerAllocation[2].Description = "Empty";
  r.CustomerAllocation[2].TariffId = "T2";
  r.CustomerTypeProfiles.MissingCustomerTypeProfile(2, 1) = 1;
  // 250 Wh a quarter hour is 1 kW.
  test::SetCurve(r, model::PlaneA, 1, std::vector<float>(96, -25));
  test::SetCurve(r, model::PlaneB, 1, std::vector<float>(96, 250));
  test::SetCurve(r, model::PlaneS, 1, std::vector<float>(96, 50));
  test::TestEnv env;
  ReportState state = StateOf(r);
  const reports::ReportOutcome out = reports::RunReport(env.session, state, reports::ReportList()[1], {});

  QString table = "  Hour  \t    A    \t    B    \t    S    \r\n";
  for (int k = 1; k <= 96; ++k)
    table += QString("%1:%2   \t   -0.100\t    1.000\t    0.200\r\n")
                 .arg(k * 15 / 60 % 24, 2, 10, QLatin1Char('0'))
                 .arg(k * 15 % 60, 2, 10, QLatin1Char('0'));
  const QString expected =
      "\r\n\r\nLOAD RESEARCH DATA \r\n-------------------\r\n"
      "Only load curves that are actually used during simulation are shown.\r\n\r\n\r\n" +
      kPlanesKw + "\r\n\r\n Season: S Daytype: D\r\n" + "\r\n Customerid: Houses Tariffid: T1\r\n" +
      "\r\n Tempbandid: *\r\n" + table + "\r\n Customerid: Empty Tariffid: T2\r\n";
  EXPECT_TRUE(out.Text.endsWith(expected)) << out.Text.right(expected.size()).left(600).toStdString();
  EXPECT_TRUE(out.Text.contains("\r\n00:15   \t") && out.Text.contains("\r\n00:00   \t"));
  EXPECT_FALSE(out.ToSpreadsheet()) << "the text stays in the report text";

  ASSERT_EQ(out.Graphs.size(), 1u) << "one window per curve shown";
  const common::GraphRequest& g = out.Graphs[0];
  EXPECT_EQ(g.GraphTitle, "Houses-T1 S/D/*");
  EXPECT_EQ(g.GraphXTitle, "Interval no");
  EXPECT_EQ(g.GraphYTitle, "[kW]");
  EXPECT_EQ(g.GraphSeriesNames, (QStringList{"A: Temperature gradient of expected demand [kW/Centigrade]",
                                             "B: Expected demand at typical temperature. [kW]",
                                             "C: Standard deviation of demand.           [kW] "}));
  ASSERT_EQ(g.GraphValues.points(), 96);
  EXPECT_EQ(g.GraphValues(96, 0), 96);
  EXPECT_DOUBLE_EQ(g.GraphValues(1, 2), 1.0);
  EXPECT_TRUE(env.prompter.log.empty());
}

TEST(LoadResearchReport, AsksNothingAndRefusesMoreWindowsThanTheFrameHolds) {
  struct Case {
    int windows;
    bool refused;
  };
  const Case cases[] = {{21, false}, {reports::kMaxGraphWindows, false}, {reports::kMaxGraphWindows + 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windows);
    test::TestEnv env;
    ReportState state = StateOf(Lines(c.windows));
    const reports::PeriodDialog none;
    ReportJob job(env.session, state, none);
    reports::ReportLoadResearchData(job);
    EXPECT_EQ(job.Graphs.size(), c.refused ? 0u : static_cast<std::size_t>(c.windows));
    EXPECT_EQ(job.Ok, !c.refused);
    EXPECT_EQ(job.Text.IsEmpty(), c.refused) << "nothing half-built";
    EXPECT_TRUE(env.prompter.questions().isEmpty());
    EXPECT_EQ(env.prompter.messages(),
              c.refused ? QStringList{"501 graphs would be generated, more than the 500 graph windows that can be "
                                      "shown at once. No graph was generated."}
                        : QStringList{});
  }
}

TEST(EnduseProfilesReport, AsksForAnyNumberOfGraphsThenRefusesMoreWindowsThanTheFrameHolds) {
  // 2 classes × 3 load types × 251 lines, of which one load type is in use: 502 curves.
  estimation::EstimationResult r = test::HandRecords(24, 1, 251, 1, 3);
  r.Dobject.LoadTypeUsed[2] = r.Dobject.LoadTypeUsed[3] = false;
  model::EnduseProfiles store;
  for (const QString& id : {QStringLiteral("HEAT"), QStringLiteral("LIGHT")}) {
    model::EnduseClassRow c;
    c.Id = id;
    store.EnduseClasses.push_back(c);
    std::array<model::ProfileCube, 3> planes;
    for (model::ProfileCube& p : planes) p = model::ProfileCube(251, 3, 24);
    for (int line = 1; line <= 251; ++line) planes[model::PlaneB].Curve(line, 1)[0] = 100;
    store.Columns.push_back(planes);
  }
  const QString question =
      "1506 graphs will now be generated (all end-uses for all seasons and day types). Do you want to proceed?";
  for (const Button answer : {Button::Cancel, Button::Ok}) {
    test::TestEnv env;
    ReportState state = StateOf(r);
    state.EnduseProfiles = std::make_shared<const model::EnduseProfiles>(store);
    state.EnduseProfilesFor = state.LastEstimation;
    state.ReloadEnduseProfiles = false;
    env.prompter.answer(answer);
    const reports::PeriodDialog none;
    ReportJob job(env.session, state, none);
    reports::ReportEnduseProfiles(job);
    EXPECT_EQ(env.prompter.questions(), QStringList{question});
    EXPECT_FALSE(job.Ok);
    EXPECT_TRUE(job.Graphs.empty());
    EXPECT_EQ(env.prompter.messages(),
              answer == Button::Ok ? QStringList{"502 graphs would be generated, more than the 500 graph windows that "
                                                 "can be shown at once. No graph was generated."}
                                   : QStringList{});
  }
}

TEST(EnduseProfilesReport, ReadsTheStoreOncePerOpeningAndAsksFirst) {
  test::ModelFixture f(test::kTinyCaseValues);
  ReportState state = test::EstimatedTinyCase(f);
  test::AddRow(f.db(), "ENDUSECLASS", {{"COUNTRYID", "NO"}, {"ENDUSECLASSID", "HEAT"}, {"No", 1}, {"NAME", "Heat"}});
  test::AddRow(f.db(), "ENDUSECLASS", {{"COUNTRYID", "NO"}, {"ENDUSECLASSID", "LIGHT"}, {"No", 2}, {"NAME", "Light"}});
  test::AddRow(f.db(), "CUSTENDUSE", {{"CUSTOMERID", "HOUSE"}, {"ENDUSEID", "HEATER"}, {"MULTIPLE", 1}});
  test::AddRow(f.db(), "ENDUSENAME",
               {{"COUNTRYID", "NO"},
                {"CUSTOMERID", "HOUSE"},
                {"ENDUSEID", "HEATER"},
                {"ENDUSECLASSID", "HEAT"},
                {"NAME", "Heater"}});
  f.addEnduseProfile("HEATER", "HOUSE", "*", "*", "*", "B", std::vector<float>(24, 500));
  const QString question =
      "4 graphs will now be generated (all end-uses for all seasons and day types). Do you want to proceed?";
  const reports::ReportDefinition& entry = reports::ReportList()[2];

  // Only the one curve that is not all zero gets a table and a window.
  f.prompter().answer(Button::Ok);
  reports::ReportOutcome out = reports::RunReport(f.s, state, entry, {});
  EXPECT_EQ(f.prompter().questions(), QStringList{question});
  EXPECT_TRUE(out.Ok);
  ASSERT_EQ(out.Graphs.size(), 1u);
  EXPECT_EQ(out.Graphs[0].GraphTitle, "Houses-T1 S/ALL/*/HEAT");
  EXPECT_EQ(out.Graphs[0].GraphYTitle, "[W]");
  EXPECT_EQ(out.Graphs[0].GraphSeriesNames[1], "B: Expected demand at typical temperature. [W]");
  EXPECT_TRUE(
      out.Text.contains("\r\nEND-USE PROFILES \r\n-----------------\r\n\r\n\r\n"
                        "A: Temperature gradient of expected demand [W/Centigrade].\r\n"));
  EXPECT_TRUE(
      out.Text.contains(" Customerid: Houses Tariffid: T1\r\n\r\n End-Use Class: HEAT\r\n"
                        " Tempbandid: *\r\n\r\n  Hour  \t    A    \t    B    \t    S    \r\n"
                        "01:00   \t        0\t      500\t        0\r\n"));
  EXPECT_TRUE(out.Text.endsWith(" Customerid: Shops Tariffid: T1\r\n"));
  EXPECT_FALSE(state.ReloadEnduseProfiles);

  // The second run reads nothing: the curve stays though the database lost it. Cancel keeps the
  // head of the report's text and the store.
  f.db().exec("DELETE FROM ENDUSEDATA");
  f.prompter().answer(Button::Cancel);
  out = reports::RunReport(f.s, state, entry, {});
  EXPECT_FALSE(out.Ok);
  EXPECT_TRUE(out.Graphs.empty());
  EXPECT_TRUE(out.Text.endsWith("[W] \r\n\r\n\r\n"));
  f.prompter().answer(Button::Ok);
  EXPECT_EQ(reports::RunReport(f.s, state, entry, {}).Graphs.size(), 1u);

  // A new opening of the report window reads the store again.
  state.ReloadEnduseProfiles = true;
  f.prompter().answer(Button::Ok);
  EXPECT_TRUE(reports::RunReport(f.s, state, entry, {}).Graphs.empty());
  EXPECT_FALSE(state.ReloadEnduseProfiles);
  EXPECT_TRUE(f.prompter().messages().isEmpty());
  EXPECT_TRUE(f.prompter().allAnswered());

  // A store that cannot be read ends the report before any text and is read again next time.
  for (int k = 3; k <= 21; ++k)
    test::AddRow(f.db(), "ENDUSECLASS",
                 {{"COUNTRYID", "NO"}, {"ENDUSECLASSID", QString("C%1").arg(k)}, {"No", k}, {"NAME", "More"}});
  state.ReloadEnduseProfiles = true;
  out = reports::RunReport(f.s, state, entry, {});
  EXPECT_FALSE(out.Ok);
  EXPECT_TRUE(out.Text.endsWith("\r\n\r\n\r\n")) << "the head alone";
  EXPECT_EQ(f.prompter().messages().size(), 1);
  EXPECT_TRUE(state.ReloadEnduseProfiles);
}
