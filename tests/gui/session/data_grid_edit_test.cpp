// The data grid used as an analyst uses it: typing, filtering, pasting, deleting, closing — no
// typed row is lost and no write is half done.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "data_grid_fixture.h"
#include "gui/session/data_grid.h"
#include "gui/session/form_helpers.h"
#include "session/cell_validation.h"
#include "session/table_text.h"

using namespace kw::gui::session;
using kw::test::DataGridTest;
using kw::test::TestEnv;

namespace {

const QString kDuplicateKey = QStringLiteral("A row with this key already exists.");

// Keeps the process locale for the length of a test.
class LocaleGuard {
 public:
  explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
  ~LocaleGuard() { QLocale::setDefault(saved_); }

 private:
  QLocale saved_ = QLocale();
};

}  // namespace

TEST_F(DataGridTest, TypedNewRowIsStoredBeforeTheGridReadsItsRowsAgain) {
  grid.SetPasteImporter([](const QString&, const QString&) { return false; });
  QApplication::clipboard()->setText("CLIMATEID\tNAME");
  const struct {
    const char* name;
    std::function<void()> action;
  } actions[] = {
      {"filter", [&] { typeFilter("NAME", "O"); }},
      {"rebind", [&] { grid.Rebind(); }},
      {"paste", [&] { grid.Paste(); }},
  };
  int key = 7000;
  for (const auto& a : actions) {
    const QString id = QString::number(++key);
    typeNewRow({"CLIMATEID", "NAME"}, {id, "New"});
    a.action();
    EXPECT_EQ(db.scalar("SELECT NAME FROM CLIMATE WHERE CLIMATEID = ?", {id}).toString(), "New") << a.name;
    EXPECT_FALSE(grid.HasUnsavedInput()) << a.name;
    typeFilter("NAME", "");
  }
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();

  // A row that cannot be stored stays on the new-row line; the filter is not applied.
  grid.SetFilterBarVisible(true);
  typeNewRow({"CLIMATEID", "NAME"}, {"6910", "Twin"});
  typeFilter("NAME", "Oslo");
  ASSERT_EQ(env.prompter.messages().size(), 1);
  EXPECT_TRUE(env.prompter.messages().front().startsWith(kDuplicateKey))
      << env.prompter.messages().front().toStdString();
  EXPECT_EQ(grid.FilterText(grid.ColumnIndex("NAME")), "");
  EXPECT_EQ(grid.RowCount(), storedRows());
  EXPECT_TRUE(grid.HasUnsavedInput());
  EXPECT_EQ(grid.Value(grid.RowCount(), "NAME").toString(), "Twin");
  EXPECT_FALSE(grid.Rebind());
  EXPECT_EQ(grid.Value(grid.RowCount(), "NAME").toString(), "Twin");
}

// A window holding a grid on the new-row line of CLIMATE, with a row typed into it.
struct GridWindow {
  GridWindow(TestEnv& env, const QString& id) {
    grid = new DataGrid(env.prompter, &window);
    (new QVBoxLayout(&window))->addWidget(grid);
    grid->Bind(env.session.MainConnection, GridSource{"CLIMATE"});
    grid->SetAllowAddNew(true);
    window.show();
    auto* model = grid->view()->model();
    model->setData(model->index(grid->RowCount(), grid->ColumnIndex("CLIMATEID")), id);
    model->setData(model->index(grid->RowCount(), grid->ColumnIndex("NAME")), "Typed");
  }
  QWidget window;
  DataGrid* grid;
};

TEST(DataGridWindow, ClosingOrHidingStoresTheTypedRowOrAsks) {
  TestEnv env;
  Connection& db = env.session.MainConnection;
  db.open(env.newMainDatabase());
  db.exec("INSERT INTO CLIMATE (CLIMATEID, NAME, TYPE) VALUES ('6910', 'Oslo', 'T')");
  const auto stored = [&](const QString& id) {
    return db.scalar("SELECT NAME FROM CLIMATE WHERE CLIMATEID = ?", {id}).toString() == "Typed";
  };
  {
    GridWindow w(env, "6911");
    EXPECT_TRUE(w.grid->HasUnsavedInput());
    EXPECT_TRUE(w.window.close());
    EXPECT_TRUE(stored("6911"));
  }
  {
    // Hidden without being closed: the row is stored once the hiding is done.
    GridWindow w(env, "6912");
    w.window.hide();
    QApplication::processEvents();
    EXPECT_FALSE(w.grid->HasUnsavedInput());
    EXPECT_TRUE(stored("6912"));
  }
  {
    GridWindow w(env, "6910");  // a key that exists: the row cannot be stored
    env.prompter.answer(Button::No).answer(Button::Yes);
    EXPECT_FALSE(w.window.close());
    EXPECT_TRUE(w.window.isVisible());
    EXPECT_TRUE(w.grid->HasUnsavedInput());
    EXPECT_TRUE(w.window.close());
    EXPECT_FALSE(w.grid->HasUnsavedInput());
    const QString question = "The new row could not be stored. Close and lose it?";
    EXPECT_EQ(env.prompter.questions(), QStringList({question, question}));
  }
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CLIMATE").toInt(), 3);
}

TEST_F(DataGridTest, DeletingSeveralRowsIsAllOrNothing) {
  db.exec(
      "CREATE TRIGGER keep_6912 BEFORE DELETE ON CLIMATE WHEN OLD.CLIMATEID = '6912' "
      "BEGIN SELECT RAISE(ABORT, 'station 6912 is in use'); END");
  grid.SelectRows({0, 1, 2, 3});
  env.prompter.answer(Button::Yes);
  EXPECT_FALSE(grid.DeleteRows());
  EXPECT_EQ(storedRows(), 4);
  EXPECT_EQ(grid.RowCount(), 4);
  ASSERT_EQ(env.prompter.messages().size(), 1);
  EXPECT_TRUE(env.prompter.messages().front().contains("station 6912 is in use"));

  // A block of cells over two rows deletes both rows, as the question says.
  db.exec("DROP TRIGGER keep_6912");
  grid.view()->selectionModel()->select(QItemSelection(cell(1, "NAME"), cell(2, "TYPE")),
                                        QItemSelectionModel::ClearAndSelect);
  env.prompter.answer(Button::Yes);
  EXPECT_TRUE(grid.DeleteRows());
  EXPECT_EQ(env.prompter.questions().last(), "Delete the selected rows?");
  QStringList left;
  for (int r = 0; r < grid.RowCount(); ++r) left << grid.Value(r, "CLIMATEID").toString();
  EXPECT_EQ(left, QStringList({"6910", "6913"}));
  EXPECT_EQ(storedRows(), 2);
}

// A row changed underneath by another connection: the grid says so and shows the table as it is.
TEST_F(DataGridTest, WriteThatFindsNoRowReadsTheRowsAgain) {
  const struct {
    const char* name;
    const char* underneath;
    std::function<bool()> write;
  } cases[] = {
      {"update", "UPDATE CLIMATE SET CLIMATEID = '7912' WHERE CLIMATEID = '6912'",
       [&] { return grid.SetText(2, grid.ColumnIndex("NAME"), "Changed"); }},
      {"delete", "DELETE FROM CLIMATE WHERE CLIMATEID = '6911'",
       [&] {
         grid.SelectRows({1});
         env.prompter.answer(Button::Yes);
         return grid.DeleteRows();
       }},
  };
  for (const auto& c : cases) {
    env.prompter.clearLog();
    grid.Rebind();
    Connection other;
    other.open(db.path());
    other.exec(c.underneath);
    EXPECT_FALSE(c.write()) << c.name;
    ASSERT_EQ(env.prompter.messages().size(), 1) << c.name;
    EXPECT_TRUE(env.prompter.messages().front().contains("changed or deleted")) << c.name;
    EXPECT_EQ(grid.RowCount(), storedRows()) << c.name;
  }
  EXPECT_EQ(grid.Value(1, "CLIMATEID").toString(), "6913");
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CLIMATE WHERE NAME = 'Changed'").toInt(), 0);
}

TEST_F(DataGridTest, TypedKeysAreStoredTrimmed) {
  typeNewRow({"CLIMATEID", "NAME"}, {" 6914 ", "Bergen"});
  ASSERT_TRUE(grid.CommitPendingRow());
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CLIMATE WHERE CLIMATEID = '6914'").toInt(), 1);

  // "6910 " is the key 6910, which exists.
  typeNewRow({"CLIMATEID", "NAME"}, {"6910 ", "Twin"});
  EXPECT_FALSE(grid.CommitPendingRow());
  ASSERT_EQ(env.prompter.messages().size(), 1);
  EXPECT_TRUE(env.prompter.messages().front().startsWith(kDuplicateKey + "\n"));
  EXPECT_EQ(storedRows(), 5);
  grid.CancelPendingRow();

  // A reference is stored as the reference check judged it.
  db.exec("INSERT INTO CLIMATEDATA (CLIMATEID, DATE, TEMPERATURE) VALUES ('6911', '2025-01-01', 1.5)");
  grid.Bind(db, GridSource{"CLIMATEDATA"});
  grid.SetCellValidator(ModelCellValidator(env.session));
  EXPECT_TRUE(grid.SetText(0, grid.ColumnIndex("CLIMATEID"), "6910 "));
  EXPECT_EQ(db.scalar("SELECT CLIMATEID FROM CLIMATEDATA").toString(), "6910");
}

TEST_F(DataGridTest, NumberAndDateFiltersCompareValues) {
  const LocaleGuard norwegian(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
  db.exec(
      "INSERT INTO CLIMATEDATA (CLIMATEID, DATE, TEMPERATURE) VALUES ('6910', '2025-01-02', 1.5), "
      "('6910', '2025-01-03', 0.1), ('6910', '2025-02-01', 15), ('6910', '2025-02-02', -1.5)");
  grid.Bind(db, GridSource{"CLIMATEDATA", {}, {}, {{"DATE", false}}});
  ASSERT_EQ(grid.Text(0, grid.ColumnIndex("TEMPERATURE")), "1,5");
  const struct {
    QString field;
    QString text;
    int rows;
  } cases[] = {
      {"TEMPERATURE", "1,5", 1},  {"TEMPERATURE", "1.5", 1}, {"TEMPERATURE", "0,1", 1},
      {"TEMPERATURE", "-1,5", 1}, {"TEMPERATURE", "abc", 0}, {"TEMPERATURE", "", 4},
      {"DATE", "02.01.2025", 1},  {"DATE", "2025-02", 2},    {"DATE", "1.2.2025", 1},
  };
  for (const auto& c : cases) {
    typeFilter(c.field, c.text);
    EXPECT_EQ(grid.RowCount(), c.rows) << c.field.toStdString() << " " << c.text.toStdString();
    typeFilter(c.field, "");
  }
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
}

TEST_F(DataGridTest, PasteRefusesWhatTypingRefuses) {
  db.exec("INSERT INTO DATATYPE (DATATYPEID, NAME) VALUES ('T', 'Temperature')");
  grid.SetCellValidator(ModelCellValidator(env.session));
  grid.SetPasteImporter([this](const QString& table, const QString& text) {
    return ImportToTable(env.session, table, true, text).committed;
  });
  const struct {
    const char* name;
    QString text;
    QString refusal;
  } cases[] = {
      {"long key", "CLIMATEID\tNAME\tTYPE\r\n7001\tA\tT\r\nABCDEFGHIJKLM\tB\tT\r\n", "line 2, column CLIMATEID"},
      {"long value", "CLIMATEID\tNAME\tTYPE\r\n7001\tA\tTT\r\n", "line 1, column TYPE"},
      {"empty key", "CLIMATEID\tNAME\tTYPE\r\n7001\tA\tT\r\n7002\tB\tT\r\n \tC\tT\r\n", "line 3, column CLIMATEID"},
  };
  for (const auto& c : cases) {
    env.prompter.clearLog();
    QApplication::clipboard()->setText(c.text);
    EXPECT_FALSE(grid.Paste()) << c.name;
    ASSERT_EQ(env.prompter.messages().size(), 1) << c.name;
    EXPECT_TRUE(env.prompter.messages().front().contains(c.refusal)) << env.prompter.messages().front().toStdString();
    EXPECT_EQ(storedRows(), 4) << c.name;
  }
  // What typing accepts is pasted as the import stores it.
  env.prompter.clearLog();
  QApplication::clipboard()->setText("CLIMATEID\tNAME\tTYPE\r\n 7001 \tA\tT\r\n");
  EXPECT_TRUE(grid.Paste());
  EXPECT_EQ(env.prompter.messages(), QStringList{"1 records are updated in CLIMATE"});
  EXPECT_EQ(grid.RowCount(), 5);
}

TEST_F(DataGridTest, CopyKeepsEveryCellInItsPlaceAndCtrlCCopiesTheGrid) {
  db.exec("UPDATE CLIMATE SET NAME = 'Two\tparts' WHERE CLIMATEID = '6910'");
  db.exec("UPDATE CLIMATE SET NAME = 'Two\r\nlines' WHERE CLIMATEID = '6911'");
  grid.Rebind();
  grid.SetCurrentCell(3, 1);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(grid.view(), &press);
  EXPECT_EQ(QApplication::clipboard()->text(),
            "6910\tTwo parts\tT\r\n6911\tTwo  lines\tT\r\n6912\t50 off\tT\r\n6913\tOslo\tT\r\n");
}

TEST_F(DataGridTest, CellEditorHoldsNoMoreThanTheColumn) {
  QStyleOptionViewItem option;
  for (const auto& [field, width] : {std::pair{"CLIMATEID", 8}, {"TYPE", 1}}) {
    std::unique_ptr<QWidget> editor(
        grid.view()->itemDelegate()->createEditor(grid.view()->viewport(), option, cell(0, field)));
    auto* line = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(line, nullptr) << field;
    EXPECT_EQ(line->maxLength(), width) << field;
  }
}

TEST_F(DataGridTest, SelectedRowsAreRowsCoveredWhole) {
  auto* selection = grid.view()->selectionModel();
  // Row 1 is covered whole by two blocks, row 2 only in part.
  QItemSelection blocks(cell(1, "CLIMATEID"), cell(2, "NAME"));
  blocks.select(cell(1, "TYPE"), cell(1, "TYPE"));
  selection->select(blocks, QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(grid.SelBookmarks(), QList<int>({1}));
  grid.SelectRows({3, 0, 2, 3});
  EXPECT_EQ(grid.SelBookmarks(), QList<int>({0, 2, 3}));
  grid.SelectColumns(1, 2);
  EXPECT_EQ(grid.SelStartCol(), 1);
  EXPECT_EQ(grid.SelEndCol(), 2);
  selection->select(cell(0, "NAME"), QItemSelectionModel::Deselect);
  EXPECT_EQ(grid.SelStartCol(), -1);
}

// After the session switches its main database, a grid bound to the old one neither reads nor
// writes the new file.
TEST_F(DataGridTest, BoundGridDoesNotFollowADatabaseSwitch) {
  TestEnv other;
  Connection next;
  next.open(other.newMainDatabase("next.db"));
  next.exec("INSERT INTO CLIMATE (CLIMATEID, NAME, TYPE) VALUES ('6910', 'Elsewhere', 'T')");
  const QString firstPath = db.path();
  db.swap(next);
  next.close();

  EXPECT_FALSE(grid.SetText(0, grid.ColumnIndex("NAME"), "Changed"));
  EXPECT_FALSE(grid.Rebind());
  EXPECT_EQ(grid.RowCount(), 4);
  ASSERT_EQ(env.prompter.messages().size(), 2);
  EXPECT_TRUE(env.prompter.messages().front().contains(firstPath)) << env.prompter.messages().front().toStdString();
  EXPECT_EQ(db.scalar("SELECT NAME FROM CLIMATE").toString(), "Elsewhere");
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CLIMATE").toInt(), 1);
}

TEST_F(DataGridTest, RowsAreAsTallAsTheirFont) {
  for (const double points : {8.25, 20.0}) {
    QFont font = grid.font();
    font.setPointSizeF(points);
    grid.setFont(font);
    const int line = QFontMetrics(font).lineSpacing();
    EXPECT_GE(grid.view()->rowHeight(0), line) << points;
    EXPECT_LE(grid.view()->rowHeight(0), line + 8) << points;
  }
}

// Numbers show in plain digits in the cells, in their editors and in the grid's copy, computed
// cells too; a cell whose editor is left as it was keeps its stored value to the last bit, and a
// typed number is stored as the cell then shows it.
TEST_F(DataGridTest, NumbersShowInPlainDigitsAndACellLeftAsItWasKeepsItsValue) {
  const double written = 0.1f;  // a Single as the program writes it: a float
  db.exec(
      "INSERT INTO VOLTAGELEVEL (COUNTRYID, GRIDID, LEVELID, VARIABLEPERCENT, ANNUALCOST) "
      "VALUES ('NO', 'ONE', 1, ?, 90000000)",
      {written});
  grid.Bind(db, GridSource{"VOLTAGELEVEL", {"LEVELID", "VARIABLEPERCENT", "ANNUALCOST"}});
  grid.InsertComputedColumn(3, "Energy", [](int) { return QVariant(100000.0); });
  grid.InsertComputedColumn(4, "Share", [](int) { return QVariant(0.1f); });
  QAbstractItemModel* model = grid.view()->model();
  const QStringList shown{"1", "0.1", "90000000", "100000", "0.1"};
  for (int c = 0; c < shown.size(); ++c) {
    EXPECT_EQ(model->index(0, c).data(Qt::DisplayRole).toString(), shown[c]) << c;
    EXPECT_EQ(model->index(0, c).data(Qt::EditRole).toString(), shown[c]) << c;
  }
  ASSERT_TRUE(CopyGridToClipboard(grid, false, false, false, false));
  EXPECT_EQ(QApplication::clipboard()->text(), shown.join('\t'));

  // The cell's editor opens on the text the cell shows; Enter on it stores nothing new.
  grid.show();
  QTableView* view = grid.view();
  view->setCurrentIndex(cell(0, "VARIABLEPERCENT"));
  view->edit(cell(0, "VARIABLEPERCENT"));
  auto* editor = view->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "0.1");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  QApplication::processEvents();
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  EXPECT_EQ(db.scalar("SELECT VARIABLEPERCENT FROM VOLTAGELEVEL").toDouble(), written);

  // More digits than a float holds: stored as the number the cell shows.
  ASSERT_TRUE(model->setData(cell(0, "VARIABLEPERCENT"), "0,123456789"));
  EXPECT_EQ(grid.Text(0, grid.ColumnIndex("VARIABLEPERCENT")), "0.12345679");
  EXPECT_EQ(db.scalar("SELECT VARIABLEPERCENT FROM VOLTAGELEVEL").toDouble(), 0.12345679);
}

// A grid that goes while one of its cells is being edited, a window of its own that hides as it
// goes, takes nothing more from its parts: the editor losing the focus stores nothing, and nothing
// is told.
TEST_F(DataGridTest, AGridThatGoesWhileACellIsEditedStoresNothingMore) {
  auto* own = new DataGrid(env.prompter);
  own->Bind(db, kw::session::GridSource{"CLIMATE", {}, {}, {{"CLIMATEID", false}}});
  own->show();
  QApplication::setActiveWindow(own);
  QTableView* view = own->view();
  const QModelIndex name = view->model()->index(0, own->ColumnIndex("NAME"));
  view->setCurrentIndex(name);
  view->edit(name);
  auto* editor = view->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("Changed");
  editor->setFocus();
  QApplication::processEvents();
  delete own;
  QApplication::processEvents();
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CLIMATE WHERE NAME = 'Changed'").toInt(), 0);
  EXPECT_TRUE(env.prompter.log.empty()) << env.prompter.texts().join("\n").toStdString();
}
