// Grids typed into from the keyboard, key by key as the user types: Tab moves from cell to cell and
// opens each cell's editor on the way. A cell passed through, whose text the user did not change,
// is neither judged nor stored: an empty number cell is no invalid entry, a stored row passed
// through is not written, and what is typed into the next cell lands there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <QTest>

#include "../customertypes/customertypes_windows.h"
#include "gui/session/data_grid.h"
#include "session/cell_array.h"
#include "session/cell_validation.h"

namespace kw::test {
namespace {

using gui::session::DataGrid;

// Where the keyboard goes: the open cell editor, else the grid.
QWidget* KeyTarget(const DataGrid& grid) {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus : grid.view();
}

// Gives the grid's window the keyboard, with the cell pointer on a cell.
void Focus(DataGrid& grid, int row, int column) {
  QWidget* window = grid.window();
  window->show();
  QApplication::setActiveWindow(window);
  grid.view()->setFocus();
  grid.SetCurrentCell(row, column);
  ASSERT_TRUE(grid.view()->hasFocus());
}

// The keys, pressed one after another into whatever has the keyboard at each press; the events a
// key sends on (an editor commits after Return) are handled before the next press, as between two
// presses of the user.
void Press(const DataGrid& grid, std::initializer_list<Qt::Key> keys) {
  for (const Qt::Key key : keys) {
    QTest::keyClick(KeyTarget(grid), key);
    QApplication::processEvents();
  }
}
void Type(const DataGrid& grid, const QString& text) {
  for (const QChar c : text) {
    QTest::keyClick(KeyTarget(grid), c.toLatin1());
    QApplication::processEvents();
  }
}

class TypedCustomerTypes : public CustomerTypeWindows {};

TEST_F(TypedCustomerTypes, TabThroughEmptyCellsStoresWhatIsTypedAfterThem) {
  frame.show();
  DataGrid& g = *OpenCustomerTypes()->TDBGrid1;

  // A new type: its id, then Tab through the tariff, the class, the name and the multiple, all
  // left empty, and 12000 into the energy.
  Focus(g, g.RowCount(), Column(&g, "CUSTOMERID"));
  Type(g, "NEW");
  Press(g, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab});
  Type(g, "12000");
  Press(g, {Qt::Key_Return, Qt::Key_Up});  // the row is left: it is stored
  EXPECT_EQ(rows("SELECT TARIFFID, NAME, MULTIPLE, ENERGY FROM TOTALLOADNAME WHERE CUSTOMERID = 'NEW'"),
            QStringList{"UNKNOWN||1|12000"});

  // The stored type C1/T2, whose multiple and energy are empty: its name, multiple and energy
  // passed through (F2 opens the name) write nothing.
  Focus(g, 1, Column(&g, "NAME"));
  Press(g, {Qt::Key_F2, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Escape});
  EXPECT_EQ(rows("SELECT NAME, MULTIPLE, ENERGY FROM TOTALLOADNAME WHERE CUSTOMERID = 'C1' AND TARIFFID = 'T2'"),
            QStringList{"C1||"});
  EXPECT_TRUE(prompter().log.empty()) << prompter().texts().join("\n").toStdString();
}

TEST(GridTyping, ACellArrayPassedThroughKeepsItsCellsAndTakesTheNextOne) {
  TestEnv env;
  env.session.MainConnection.open(env.newMainDatabase());
  session::CellArray cells;
  cells.AppendRow({"A", "", "7"});
  DataGrid grid(env.prompter);
  grid.BindArray(cells);
  const QStringList captions{"NAME", "NUMBER", "ENERGY"};
  for (int c = 0; c < 3; ++c) grid.SetCaption(c, captions[c]);
  grid.SetCellValidator(session::ModelCellValidator(env.session));

  Focus(grid, 0, 0);
  Type(grid, "B");
  Press(grid, {Qt::Key_Tab, Qt::Key_Tab});  // through the empty number
  Type(grid, "12000");
  Press(grid, {Qt::Key_Return});
  EXPECT_EQ(cells.Row(0), (QStringList{"B", "", "12000"}));
  // A cell that the user empties is judged: an empty number is refused.
  grid.SetCurrentCell(0, 2);
  Press(grid, {Qt::Key_F2, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace,
               Qt::Key_Backspace, Qt::Key_Return});
  EXPECT_EQ(env.prompter.messages(), QStringList{session::kInvalidCellMessage});
  EXPECT_EQ(cells.Row(0), (QStringList{"B", "", "12000"}));
}

}  // namespace
}  // namespace kw::test
