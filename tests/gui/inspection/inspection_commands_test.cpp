/*
 * Runs the metered-data window's graph, statistics and quality menu items on a small seeded
 * database and checks the titles, point counts, values and clipboard tables they produce. Program
 * seeds two customers at one climate station, adds a temperature for each day and the standard
 * calendar, then rereads the case so those settings apply. Graphs and Graph find result windows by
 * a part of their title among the frame's FrmGraph children, so a count includes every graph
 * opened earlier in the same test. Prompt answers are queued on the prompter before each trigger.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "../metered/metered_program.h"
#include "gui/common/frm_graph.h"
#include "session/current_case.h"

using kw::gui::common::FrmGraph;
using kw::gui::metered::FrmSingleCust;
using kw::session::Button;
using kw::test::MeteredProgram;

namespace {

// EVERY metered on 1 to 10 January 2004 (1 kWh/h, 3 at 18:00 on the 5th), with load control;
// HALF, without, on five of those days (2 kWh/h). Both at station C1, which has a temperature for
// each of the ten days; the case's calendar is the standard one.
struct Program : MeteredProgram {
  Program()
      : MeteredProgram(true, 60, [](kw::session::Connection& db) {
          kw::test::AddCustomer(db, "EVERY", 1, {{"NAME", "Every day"}, {"CLIMATEID", "C1"}, {"Styring", "SMS"}});
          kw::test::AddCustomer(db, "HALF", 2, {{"NAME", "Half"}, {"CLIMATEID", "C1"}, {"Styring", "Nei"}});
          const QDate jan1(2004, 1, 1);
          std::vector<float> day(24, 1.0f);
          kw::test::AddDays(db, "EVERY", 1, jan1, 10, day);
          // Index 17 is the hour ending 18:00; EVERY's 5 January row is deleted and added again
          // with that peak, so only the 5th reaches 3.
          day[17] = 3;
          db.exec("DELETE FROM METEREDDATA WHERE ALIAS = 1 AND DATO = '2004-01-05'");
          kw::test::AddDays(db, "EVERY", 1, jan1.addDays(4), 1, day);
          // HALF has 1, 3, 5, 7 and 10 January, five of EVERY's ten days.
          for (const int d : {0, 2, 4, 6, 9})
            kw::test::AddDays(db, "HALF", 2, jan1.addDays(d), 1, std::vector<float>(24, 2.0f));
        }) {
    kw::session::Connection& db = env.session.MainConnection;
    kw::test::AddRow(db, "CLIMATE", {{"CLIMATEID", "C1"}, {"NAME", "Station"}});
    // Temperatures run from -5 on the 1st to 4 on the 10th.
    for (int d = 0; d < 10; ++d)
      kw::test::AddRow(db, "CLIMATEDATA",
                       {{"CLIMATEID", "C1"}, {"DATE", QDate(2004, 1, 1).addDays(d)}, {"TEMPERATURE", d - 5.0}});
    kw::test::AddStandardCalendar(db);
    db.exec("UPDATE CASEDATA SET CALID = 'CAL'");
    // Rereading the case makes the session see the calendar CAL set just above.
    kw::session::ReadCase(db, prompter, env.session.Case);
  }

  std::vector<FrmGraph*> Graphs(const QString& titlePart) {
    std::vector<FrmGraph*> out;
    for (auto* g : frame.findChildren<FrmGraph*>())
      if (g->windowTitle().contains(titlePart)) out.push_back(g);
    return out;
  }
  FrmGraph* Graph(const QString& titlePart) {
    const std::vector<FrmGraph*> found = Graphs(titlePart);
    // Exactly one match is expected; none gives null, so callers test the pointer before use.
    EXPECT_EQ(found.size(), 1u) << titlePart.toStdString();
    return found.empty() ? nullptr : found.front();
  }
  // Commands that make tables leave them on the clipboard as rows split by CRLF.
  static QStringList Table() { return QApplication::clipboard()->text().split("\r\n"); }
};

// Plot points are numbered from 1 to PointCount.
std::vector<double> Ys(const FrmGraph& g, int series = 1) {
  std::vector<double> ys;
  for (int p = 1; p <= g.plot().PointCount; ++p) ys.push_back(g.plot().y(series, p));
  return ys;
}

}  // namespace

TEST(InspectionCommands, GraphItemsOfTheCurrentCustomer) {
  Program p;
  FrmSingleCust& w = p.open();
  w.TDBGrid1->SetCurrentCell(0, 0);  // EVERY, listed first by ALIAS

  // One No answer for each of the two graph commands that follow.
  p.prompter.answer(Button::No).answer(Button::No);
  w.MnuAnnualGraph->trigger();
  w.MnuGraphPerInterval->trigger();
  EXPECT_EQ(p.Graphs("Graph :Metered load for id: EVERY").size(), 2u);

  w.MnuDuration->trigger();
  if (FrmGraph* g = p.Graph("Duration graph of power consumption per interval for Every day")) {
    EXPECT_EQ(g->plot().PointCount, 100);
    // The duration graph starts at the largest value, 3 kWh/h, drawn as 3000 W.
    EXPECT_EQ(g->plot().y(1, 1), 3000) << "3 kWh/h in W";
  }

  w.MnuGraphET->trigger();
  if (FrmGraph* g = p.Graph("Energy demand per day /Temperature graph for Every day")) {
    EXPECT_EQ(g->plot().PointCount, 10);
  }
  // The window 17 to 19 takes in index 17, the 5th's peak hour, so that day shows 3000 W and the
  // others 1000 W.
  p.prompter.answerText("17,19");
  w.MnuTempPowerGraph->trigger();
  if (FrmGraph* g = p.Graph("Max power per day /Temperature graph for Every day")) {
    std::vector<double> expected(10, 1000);
    expected[4] = 3000;
    EXPECT_EQ(Ys(*g), expected) << "the hour of the 5th's peak lies in the window";
  }

  w.MnuDistribution->trigger();
  const std::vector<FrmGraph*> durations = p.Graphs("Duration graph of Energy demand per day for ");
  EXPECT_EQ(durations.size(), 13u) << "one per load type of the standard calendar";
  EXPECT_EQ(p.Graphs("Frequency graph of Energy demand per day for ").size(), 13u);
  int days = 0;
  for (const FrmGraph* g : durations) days += g->plot().PointCount;
  // The ten days are spread over the load-type graphs, each day counted once.
  EXPECT_EQ(days, 10);

  w.MnuTempSens->trigger();
  const QStringList sensitivity = Program::Table();
  EXPECT_TRUE(sensitivity[0].startsWith("Average day profiles  ")) << sensitivity[0].toStdString();
  EXPECT_TRUE(sensitivity[1].startsWith("Correlation coefficient: \t"));
  EXPECT_FALSE(p.Graphs("Graph :Average day profiles  ").empty());

  EXPECT_TRUE(p.prompter.messages().isEmpty()) << p.prompter.messages().join(" | ").toStdString();
  EXPECT_EQ(p.env.session.Case.CaseYear, 2004) << "the case year stays the case's";
}

TEST(InspectionCommands, StatisticsAndQualityItemsOfTheSelection) {
  Program p;
  FrmSingleCust& w = p.open();
  w.TDBGrid1->SelectRows({0, 1});

  w.MnuPeakDays->trigger();
  const QStringList table = Program::Table();
  ASSERT_GE(table.size(), 5);
  EXPECT_EQ(table[2], "Customer ID\tMax date\tMax hour\tPeak value W\tTemperature Centigrade");
  EXPECT_TRUE(table[3].startsWith("EVERY\t")) << table[3].toStdString();
  EXPECT_TRUE(table[3].contains("\t18\t3000\t"));
  EXPECT_TRUE(table[4].startsWith("HALF\t"));
  EXPECT_NE(p.Graph("Graph :Peak load profile"), nullptr);

  w.MnuAverageProfiles->trigger();
  w.MnuWeeklyAverageProfiles->trigger();
  EXPECT_EQ(p.Graphs("Graph :Average day profiles ").size(), 6u);
  EXPECT_EQ(p.Graphs("Graph :Average week profiles ").size(), 3u);

  // The analysis dialog answered: the ten days from 1 January.
  w.AskAnalyseParameters = [](kw::analysis::AnalyseDialogValues& v) {
    v.Status = kw::analysis::kDialogOk;
    v.All = false;
    v.PeriodBefore = false;
    v.SelectedDate = QDate(2004, 1, 1);
    v.NumberOfDays = 10;
  };
  p.prompter.answer(Button::Yes);
  w.MnuSumCurve->trigger();
  if (FrmGraph* g = p.Graph("Graph :Total metered load for 2 customers.")) {
    ASSERT_EQ(g->plot().PointCount, 240);
    // On the 1st EVERY's 1 and HALF's 2 add to 3; point 25 is the 2nd's first hour, when HALF has
    // no data, leaving 1.
    EXPECT_EQ(g->plot().y(1, 1), 3) << "both customers on the 1st";
    EXPECT_EQ(g->plot().y(1, 25), 1) << "only EVERY on the 2nd";
  }
  EXPECT_EQ(p.prompter.messages(), QStringList{"Sum curve for 2 customers produced."});

  p.prompter.answerText("2004-01-01,2004-01-31,N");
  w.MnuQualityPerCustomer->trigger();
  const QStringList quality = Program::Table();
  EXPECT_EQ(quality[0], "SINGLECUSTID\tkwh\tmaxkw\tmaxdato\tmaxkl\tCount\tBrukstid\tKvalitet");
  EXPECT_TRUE(quality[1].startsWith("EVERY\t")) << quality[1].toStdString();
  EXPECT_NE(p.Graph("Graph :Quality of customer data per week for " + p.metered), nullptr);

  p.prompter.clearLog();
  p.prompter.answerText("2004-01-01,2004-01-10,N");
  w.MnuQualMeteredEnergy->trigger();
  const QStringList said = p.prompter.messages();
  ASSERT_EQ(said.size(), 1);
  // EVERY has all ten days and HALF only five, so one of the two customers is complete: 50
  // percent.
  EXPECT_TRUE(said[0].startsWith("Percent of customers having all values available for selected period: 50"))
      << said[0].toStdString();

  p.prompter.answerText("2004-01-01");
  w.MnuSjekkStyring->trigger();
  if (FrmGraph* g = p.Graph("Sammenligning av d\u00f8gnprofiler med og uten styring")) {
    // Each flat day divided by its own mean gives 1 every hour, EVERY's 1 and HALF's 2 alike.
    EXPECT_EQ(Ys(*g, 1), std::vector<double>(24, 1.0)) << "a flat day is 1 per unit of its mean";
    EXPECT_EQ(Ys(*g, 2), std::vector<double>(24, 1.0));
  }

  // After all the items the busy state is released and the menu is enabled again.
  EXPECT_FALSE(p.env.session.Busy.IsBusy());
  EXPECT_TRUE(w.MnuPeakDays->isEnabled());
}
