#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "../metered/metered_program.h"
#include "gui/common/frm_graph.h"
#include "inspection/inspection_common.h"

using kw::gui::metered::FrmSingleCust;
using kw::session::Button;
using kw::test::MeteredProgram;

namespace {

// EVERY metered on 1 to 10 January 2004 (1 kWh/h, 3 at 18:00 on the 5th), HALF on five of those days.
MeteredProgram TwoCustomers() {
  return MeteredProgram(true, 60, [](kw::session::Connection& db) {
    kw::test::AddCustomer(db, "EVERY", 1, {{"NAME", "Every day"}});
    kw::test::AddCustomer(db, "HALF", 2, {{"NAME", "Half"}});
    const QDate jan1(2004, 1, 1);
    std::vector<float> day(24, 1.0f);
    kw::test::AddDays(db, "EVERY", 1, jan1, 10, day);
    day[17] = 3;
    db.exec("DELETE FROM METEREDDATA WHERE ALIAS = 1 AND DATO = '2004-01-05'");
    kw::test::AddDays(db, "EVERY", 1, jan1.addDays(4), 1, day);
    for (const int d : {0, 2, 4, 6, 9})
      kw::test::AddDays(db, "HALF", 2, jan1.addDays(d), 1, std::vector<float>(24, 2.0f));
  });
}

QStringList GraphTitles(MeteredProgram& p) {
  QStringList titles;
  for (const auto* g : p.frame.findChildren<kw::gui::common::FrmGraph*>()) titles << g->windowTitle();
  titles.sort();
  return titles;
}

}  // namespace

TEST(InspectionCommands, EachItemOpensItsGraphsAndTables) {
  MeteredProgram p = TwoCustomers();
  FrmSingleCust& w = p.open();
  w.TDBGrid1->SetCurrentCell(0, 0);  // EVERY, listed first by ALIAS

  p.prompter.answer(Button::No);
  w.MnuAnnualGraph->trigger();
  w.MnuDuration->trigger();
  w.MnuGraphET->trigger();
  EXPECT_EQ(GraphTitles(p), (QStringList{"Graph :Duration graph of power consumption per interval for Every day",
                                         "Graph :Energy demand per day /Temperature graph for Every day",
                                         "Graph :Metered load for id: EVERY"}));
  for (const auto* g : p.frame.findChildren<kw::gui::common::FrmGraph*>()) {
    if (g->windowTitle().contains("Duration")) {
      EXPECT_EQ(g->plot().PointCount, 100);
      EXPECT_EQ(g->plot().y(1, 1), 3000) << "3 kWh/h in W";
    }
    if (g->windowTitle().contains("Temperature")) {
      EXPECT_EQ(g->plot().PointCount, 10);
    }
  }

  w.TDBGrid1->SelectRows({0, 1});
  w.MnuPeakDays->trigger();
  const QStringList table = QApplication::clipboard()->text().split("\r\n");
  ASSERT_GE(table.size(), 5);
  EXPECT_EQ(table[2], "Customer ID\tMax date\tMax hour\tPeak value W\tTemperature Centigrade");
  EXPECT_TRUE(table[3].startsWith("EVERY\t")) << table[3].toStdString();
  EXPECT_TRUE(table[3].contains("\t18\t3000\t"));
  EXPECT_TRUE(table[4].startsWith("HALF\t"));

  w.MnuAverageProfiles->trigger();
  w.MnuWeeklyAverageProfiles->trigger();
  const QStringList titles = GraphTitles(p);
  EXPECT_EQ(titles.filter("Graph :Average day profiles ").size(), 6);
  EXPECT_EQ(titles.filter("Graph :Average week profiles ").size(), 3);
  EXPECT_TRUE(titles.contains("Graph :Peak load profile"));

  p.prompter.answerText(kw::inspection::ShortDate(p.env.session, QDate(2004, 1, 1)) + "," +
                        kw::inspection::ShortDate(p.env.session, QDate(2004, 1, 31)) + ",N");
  w.MnuQualityPerCustomer->trigger();
  const QStringList quality = QApplication::clipboard()->text().split("\r\n");
  EXPECT_EQ(quality[0], "SINGLECUSTID\tkwh\tmaxkw\tmaxdato\tmaxkl\tCount\tBrukstid\tKvalitet");
  EXPECT_TRUE(quality[1].startsWith("EVERY\t")) << quality[1].toStdString();
  EXPECT_TRUE(GraphTitles(p).contains("Graph :Quality of customer data per week for " + p.metered));
  EXPECT_FALSE(p.env.session.Busy.IsBusy());
  EXPECT_TRUE(w.MnuPeakDays->isEnabled());
}
