// The voltage level and central-network editors driven offscreen.
#include <QApplication>
#include <QClipboard>

#include "case_windows_fixture.h"
#include "casesetup/voltage_level_setup.h"
#include "gui/casesetup/frm_central_network.h"
#include "gui/casesetup/frm_voltage_level.h"
#include "session/cell_validation.h"

using kw::gui::casesetup::FrmCentralNetwork;
using kw::gui::casesetup::frmVoltageLevel;

namespace kw::test {

namespace {

// Fixture for the voltage level and central-network editors, adding helpers to fill the template
// levels and read back the levels of case grid TWO.
class LevelWindowTest : public CaseWindowsTest {
 protected:
  // Inserts one level under the template country and the STANDARD grid, which the editor copies
  // into a case that has no levels of its own when it opens.
  void AddTemplateLevel(int level, const QString& name) {
    AddRow(db(), "VOLTAGELEVEL",
           {{"COUNTRYID", kw::casesetup::kTemplateCountry},
            {"GRIDID", "STANDARD"},
            {"LEVELID", level},
            {"NumberOfTrafos", 1},
            {"VARIABLEPERCENT", 2.0},
            {"CONSTPERCENT", 0.5},
            {"NAME", name}});
  }
  // Each row comes back as "GRIDID|LEVELID|NAME", ordered by level, so a whole set of levels
  // compares as one list.
  QStringList CaseLevels() {
    return Rows("SELECT GRIDID, LEVELID, NAME FROM VOLTAGELEVEL WHERE GRIDID = 'TWO' ORDER BY LEVELID");
  }
};

}  // namespace

TEST_F(LevelWindowTest, ACaseWithoutLevelsIsSeededFromTheTemplate) {
  Start();
  AddTemplateLevel(1, "High");
  AddTemplateLevel(2, "Low");
  // The template rows are added before this call, and the copy is already in the table right after
  // it.
  frmVoltageLevel* w = windows().ShowVoltageLevel(env.session);
  EXPECT_EQ(CaseLevels(), (QStringList{"TWO|1|High", "TWO|2|Low"}));
  kw::gui::session::DataGrid& g = *w->TDBGrid1;
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(env.session.Case.CurrentGridId, "TWO");
  EXPECT_FALSE(g.ColumnVisible(g.ColumnIndex("COUNTRYID")));
  EXPECT_FALSE(g.ColumnVisible(g.ColumnIndex("RESISTANCECOEFF")));
  EXPECT_EQ(g.Caption(g.ColumnIndex("LEVELID")), "LEVELID\nlevel\nidentification");
  EXPECT_TRUE(g.Caption(g.ColumnIndex("ANNUALCOST")).endsWith("\nin v. level\n" + env.session.LocalCurrency));

  // A new level is numbered after the case's own levels, under the case's grid.
  ASSERT_TRUE(Type(g, g.RowCount(), "NAME", "Lowest"));
  // The typed row is only written on commit; it takes level 3 because the case's highest level is
  // 2.
  ASSERT_TRUE(g.CommitPendingRow());
  EXPECT_EQ(CaseLevels(), (QStringList{"TWO|1|High", "TWO|2|Low", "TWO|3|Lowest"}));
}

TEST_F(LevelWindowTest, WithoutATemplateTheLastEstimationsLevelsAreNumberedOrNoneAreMade) {
  Start();
  // A first opening with neither template levels nor a last estimation leaves the case empty.
  Close(windows().ShowVoltageLevel(env.session));
  EXPECT_TRUE(CaseLevels().isEmpty()) << "nothing to copy and no estimation yet";

  kw::estimation::EstimationResult last;
  // Four levels in the last estimation give three case levels, numbered 1 to 3 and named by their
  // numbers.
  last.VoltageLevels.levels.resize(4);
  reports().SetLastEstimation(last);
  frmVoltageLevel* w = windows().ShowVoltageLevel(env.session);
  EXPECT_EQ(CaseLevels(), (QStringList{"TWO|1|1", "TWO|2|2", "TWO|3|3"}));
  EXPECT_EQ(w->TDBGrid1->RowCount(), 3);
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
}

// The demo's levels show their annual costs in plain digits, in the grid and in its copy.
TEST_F(LevelWindowTest, AnnualCostsShowInPlainDigits) {
  Start(true);
  frmVoltageLevel* w = windows().ShowVoltageLevel(env.session);
  kw::gui::session::DataGrid& g = *w->TDBGrid1;
  const QStringList costs{"25000000", "90000000", "160000000"};
  QStringList shown;
  for (int r = 0; r < g.RowCount(); ++r) shown << g.Text(r, g.ColumnIndex("ANNUALCOST"));
  EXPECT_EQ(shown, costs);

  w->MnuCopy->trigger();
  // The copy is a header line plus one line per grid row, joined by CRLF with tab-separated cells;
  // three demo levels give 4 lines.
  const QStringList lines = QApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4) << QApplication::clipboard()->text().toStdString();
  // The clipboard cell is looked up by the grid's column index, so the copy keeps the grid's
  // column order.
  ASSERT_TRUE(lines[0].split('\t').value(g.ColumnIndex("ANNUALCOST")).startsWith("ANNUALCOST"))
      << lines[0].toStdString();
  QStringList copied;
  for (qsizetype i = 1; i < lines.size(); ++i) copied << lines[i].split('\t').value(g.ColumnIndex("ANNUALCOST"));
  EXPECT_EQ(copied, costs);
}

TEST_F(LevelWindowTest, CentralNetworkPricesAreStoredUnderTheCaseAndChecked) {
  Start();
  FrmCentralNetwork* w = windows().ShowCentralNetwork(env.session);
  EXPECT_EQ(w->windowTitle(), caption("TWO"));
  kw::gui::session::DataGrid& g = *w->TDBGrid1;
  EXPECT_EQ(g.RowCount(), 0);
  EXPECT_EQ(g.Caption(g.ColumnIndex("ENERGYPRICEPR")), "Energy price\n" + env.session.LocalCurrency + "/kWh");
  // Typing into row 0 of the empty grid starts the new row.
  ASSERT_TRUE(Type(g, 0, "POWERPRICEPR", "400"));
  ASSERT_TRUE(Type(g, 0, "COSPHI", "20"));
  ASSERT_TRUE(g.CommitPendingRow());
  // COUNTRYID and CASEID are not typed but come from the session's case.
  EXPECT_EQ(Rows("SELECT COUNTRYID, CASEID, POWERPRICEPR, COSPHI FROM CENTRALNETWORK"), QStringList{"NO|TWO|400|20"});

  // A COSPHI of 0 is refused: Type fails, one invalid-cell message is shown and the stored 20 is
  // left as it was.
  EXPECT_FALSE(Type(g, 0, "COSPHI", "0"));
  EXPECT_EQ(env.prompter.messages(), QStringList{kw::session::kInvalidCellMessage});
  EXPECT_EQ(Rows("SELECT COSPHI FROM CENTRALNETWORK"), QStringList{"20"});
}

}  // namespace kw::test
