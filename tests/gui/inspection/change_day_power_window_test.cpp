// The days summer time begins and ends of a meter on local time, imported and inspected through
// the metered-data window as its user works: what the graphs and tables draw as power is the
// meter's power on both days.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <cmath>

#include "../metered/metered_program.h"
#include "gs2_series.h"
#include "gui/common/frm_graph.h"

using kw::gui::common::FrmGraph;
using kw::gui::metered::FrmSingleCust;
using kw::session::Button;
using kw::test::MeteredProgram;

namespace {

const QDate kFirst(2025, 3, 16);
const QDate kSpring(2025, 3, 30);
const QDate kAutumn(2025, 10, 26);
const QDate kLast(2025, 11, 2);

FrmGraph* GraphTitled(MeteredProgram& p, const QString& title) {
  for (auto* g : p.frame.findChildren<FrmGraph*>())
    if (g->windowTitle() == "Graph :" + title) return g;
  ADD_FAILURE() << "no graph " << title.toStdString();
  return nullptr;
}

}  // namespace

// FLAT drew 6 kW from 16 March to 2 November 2025; its GS2 file of normal time is imported by the
// window's GS2 menu. Energy demand per interval draws 6 kWh/h on both change days, the hour skipped
// left open; Energy Duration runs flat at 6000 W; Peak days finds 6000 W on the first day.
TEST(ChangeDayInspection, TheWindowsGraphsAndPeakOfAFlatMeterAreItsLoadOnBothChangeDays) {
  MeteredProgram p(true, 60, [](kw::session::Connection& db) {
    kw::test::AddCustomer(db, "FLAT", 1, {{"CLIMATEID", ""}});
  });
  FrmSingleCust& w = p.open();
  QStringList lines{"##START-MESSAGE"};
  lines << kw::test::FlatGs2Series("FLAT", kFirst, kLast, 60, 6) << "##END-MESSAGE";
  p.prompter.answerFiles({p.write("flat.gs2", lines)});
  MeteredProgram::ChooseInDialog();
  w.MnuImportGS2TS->trigger();
  ASSERT_TRUE(p.prompter.messages().isEmpty()) << p.prompter.messages().join('\n').toStdString();
  w.TDBGrid1->SetCurrentCell(0, 0);

  p.prompter.answer(Button::No);
  w.MnuGraphPerInterval->trigger();
  if (const FrmGraph* g = GraphTitled(p, "Metered load for id: FLAT")) {
    EXPECT_EQ(g->plot().YTitle, "kWh/h");
    for (const QDate& day : {kSpring, kAutumn}) {
      const int first = static_cast<int>(kFirst.daysTo(day)) * 24 + 1;
      for (int h = 0; h < 24; ++h) {
        const double y = g->plot().y(1, first + h);
        if (day == kSpring && h == 2) {
          EXPECT_TRUE(std::isnan(y)) << "the hour skipped: " << y;
        } else {
          EXPECT_NEAR(y, 6, 1e-4) << day.toString(Qt::ISODate).toStdString() << " hour " << h + 1;
        }
      }
    }
  }

  w.MnuDuration->trigger();
  if (const FrmGraph* g = GraphTitled(p, "Duration graph of power consumption per interval for FLAT")) {
    EXPECT_NEAR(g->plot().y(1, 1), 6000, 0.1);
    EXPECT_NEAR(g->plot().y(1, 100), 6000, 0.1);
  }

  w.MnuPeakDays->trigger();
  const QStringList table = QApplication::clipboard()->text().split("\r\n");
  ASSERT_GE(table.size(), 4);
  EXPECT_EQ(table[3].section('\t', 2, 3), "1\t6000") << table[3].toStdString();
}
