// The check boxes of a grid's yes/no columns: what they show, and that ticking one is an edit like
// any other, judged, hooked and written, or refused and left as stored.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "fixtures.h"
#include "gui/session/data_grid.h"
#include "gui/session/form_helpers.h"
#include "session/cell_validation.h"
#include "session/table_text.h"

namespace kw::test {
namespace {

using gui::session::DataGrid;
using gui::session::GridRow;

// A fixture on a new main database with four end-use classes whose FIXED holds 0, 1, Null and the
// word 'True'. The tests read grid row r as the class numbered r+1, and the new-row line as the
// row after the last one.
class GridCheckBoxes : public ::testing::Test {
 protected:
  GridCheckBoxes() {
    db.open(env.newMainDatabase());
    db.exec("INSERT INTO COUNTRY (COUNTRYID, NAME) VALUES ('NO', 'Norway')");
    db.exec(
        "INSERT INTO ENDUSECLASS (COUNTRYID, No, ENDUSECLASSID, NAME, FIXED) VALUES ('NO', 1, 'HEAT', 'Heat', 0), "
        "('NO', 2, 'LIGT', 'Light', 1), ('NO', 3, 'NONE', 'Unmarked', NULL), ('NO', 4, 'WORD', 'Word', 'True')");
    // Only FIXED of these three columns takes a check box, as the first test checks against NAME.
    grid.Bind(db, session::GridSource{"ENDUSECLASS", {"ENDUSECLASSID", "NAME", "FIXED"}, {}, {{"No"}}});
    grid.SetAllowAddNew(true);
    // Kept from the first binding. Later rebinds must keep FIXED at the same index, or State and
    // Tick would read another column.
    fixed = grid.ColumnIndex("FIXED");
  }
  QModelIndex Cell(int row, int column) const { return grid.view()->model()->index(row, column); }
  int State(int row) const { return Cell(row, fixed).data(Qt::CheckStateRole).toInt(); }
  // Goes through the model's setData in the check-state role. It returns false when the edit is
  // refused, and then the stored value stays as it was.
  bool Tick(int row, bool on) {
    return grid.view()->model()->setData(Cell(row, fixed), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  }
  // Reads FIXED back as text, so a stored 1 reads "1" and a Null reads as an empty text.
  QString Stored(const QString& id) {
    return db.scalar("SELECT FIXED FROM ENDUSECLASS WHERE ENDUSECLASSID = ?", {id}).toString();
  }

  TestEnv env;
  session::Connection& db = env.session.MainConnection;
  DataGrid grid{env.prompter};
  int fixed = -1;
};

TEST_F(GridCheckBoxes, OnlyYesNoColumnsAreCheckBoxesTickedWhereTheTableHoldsYes) {
  EXPECT_EQ(State(0), Qt::Unchecked);
  EXPECT_EQ(State(1), Qt::Checked);
  // A Null shows unticked, while a stored text such as 'True' shows ticked.
  EXPECT_EQ(State(2), Qt::Unchecked) << "Null";
  EXPECT_EQ(State(3), Qt::Checked) << "a stored word";
  EXPECT_EQ(State(grid.RowCount()), Qt::Unchecked) << "the new-row line";
  EXPECT_FALSE(Cell(0, grid.ColumnIndex("NAME")).data(Qt::CheckStateRole).isValid());
  EXPECT_FALSE(Cell(0, grid.ColumnIndex("NAME")).flags() & Qt::ItemIsUserCheckable);
  // A column that takes no input keeps its box as it is.
  grid.SetColumnLocked(fixed, true);
  EXPECT_FALSE(Cell(0, fixed).flags() & Qt::ItemIsUserCheckable);
  grid.SetColumnLocked(fixed, false);
  // With updates off, stored rows lose their box, but the new-row line keeps it while adding is
  // still allowed.
  grid.SetAllowUpdate(false);
  EXPECT_FALSE(Cell(0, fixed).flags() & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(Cell(grid.RowCount(), fixed).flags() & Qt::ItemIsUserCheckable);
}

TEST_F(GridCheckBoxes, ATickIsJudgedHookedAndWrittenLikeATypedEntry) {
  grid.SetCellValidator(session::ModelCellValidator(env.session));
  QStringList hooked;
  bool keep = true;
  // The hook sees the row as it is about to be written. It records FIXED and returns keep, which
  // accepts or refuses the whole row.
  grid.SetRowHook([&](GridRow& row) {
    hooked << row.values.value("FIXED").toString();
    return keep;
  });
  EXPECT_TRUE(Tick(0, true));
  EXPECT_EQ(Stored("HEAT"), "1");
  EXPECT_EQ(State(0), Qt::Checked);
  EXPECT_EQ(hooked, QStringList{"1"});
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();

  // A row the hook refuses, or an entry the validator refuses, shows the table as stored.
  keep = false;
  EXPECT_FALSE(Tick(0, false));
  EXPECT_EQ(Stored("HEAT"), "1");
  EXPECT_EQ(State(0), Qt::Checked);
  keep = true;
  // This validator refuses an unticking, which reaches it as the text "NO", so LIGT must stay 1.
  grid.SetCellValidator([](const session::CellEdit& e) {
    return e.newText == "NO" ? session::CellVerdict::Refused("No clearing.") : session::CellVerdict::Accepted();
  });
  EXPECT_FALSE(Tick(1, false));
  EXPECT_EQ(env.prompter.messages(), QStringList{"No clearing."});
  EXPECT_EQ(Stored("LIGT"), "1");
  EXPECT_EQ(State(1), Qt::Checked);
}

// Pasted marks are taken as typed ones, YES and NO as the check boxes' own words; a copy keeps the
// stored marks.
TEST_F(GridCheckBoxes, PastedYesAndNoAreStoredAndACopyKeepsTheStoredMarks) {
  grid.SetCellValidator(session::ModelCellValidator(env.session));
  grid.SetPasteImporter([this](const QString& table, const QString& text) {
    return session::ImportToTable(env.session, table, true, text).committed;
  });
  // Binds again with no column list, so the copy below carries ids, names and FIXED together.
  grid.Bind(db, session::GridSource{"ENDUSECLASS", {}, {}, {{"No"}}});
  // The marks come in mixed case. PUMP is a key not yet stored, so the count of three includes a
  // row the paste adds.
  QApplication::clipboard()->setText(
      "COUNTRYID\tENDUSECLASSID\tFIXED\r\nNO\tHEAT\tYES\r\nNO\tLIGT\tno\r\nNO\tPUMP\tNo\r\n");
  // Answers the paste's single question.
  env.prompter.answer(Button::Yes);
  EXPECT_TRUE(grid.Paste());
  EXPECT_EQ(env.prompter.messages(), QStringList{"3 records are updated in ENDUSECLASS"});
  EXPECT_EQ(Stored("HEAT"), "1");
  EXPECT_EQ(Stored("LIGT"), "0");
  EXPECT_EQ(Stored("PUMP"), "0");

  env.prompter.clearLog();
  const auto copied = gui::session::CopyGridToClipboard(grid, true, false, true, true);
  ASSERT_TRUE(copied.has_value());
  // The copy carries the stored 1 and 0, not the YES and NO words the paste took in.
  EXPECT_TRUE(copied->contains("\tHEAT\tHeat\t1\r\n")) << copied->toStdString();
  EXPECT_TRUE(copied->contains("\tLIGT\tLight\t0\r\n")) << copied->toStdString();
}

}  // namespace
}  // namespace kw::test
