#include "gui/session/data_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStyle>

#include "data_grid_fixture.h"
#include "gui/session/form_helpers.h"
#include "session/cell_validation.h"

using namespace kw::gui::session;
using kw::test::DataGridTest;
using kw::test::TestEnv;

TEST_F(DataGridTest, ValidatorDecidesWhatAnEditStores) {
  const QString invalid =
      QStringLiteral("The data you have entered is invalid, the cell contents will not be altered.");
  std::vector<CellEdit> seen;
  grid.SetCellValidator([&](const CellEdit& e) {
    seen.push_back(e);
    if (e.newText == "bad") return CellVerdict::Refused(invalid);
    if (e.newText.size() > e.dataWidth) return CellVerdict::Replaced(e.newText.left(e.dataWidth), "shortened");
    return CellVerdict::Accepted();
  });
  auto* model = grid.view()->model();

  EXPECT_FALSE(model->setData(cell(0, "NAME"), "bad"));
  EXPECT_EQ(grid.Text(0, grid.ColumnIndex("NAME")), "O'Brien");
  EXPECT_EQ(db.scalar("SELECT NAME FROM CLIMATE WHERE CLIMATEID = '6910'").toString(), "O'Brien");
  EXPECT_EQ(env.prompter.messages(), QStringList{invalid});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].table, "CLIMATE");
  EXPECT_EQ(seen[0].field, "NAME");
  EXPECT_EQ(seen[0].oldValue.toString(), "O'Brien");

  EXPECT_TRUE(model->setData(cell(0, "NAME"), "Oslo-Blindern"));
  EXPECT_EQ(db.scalar("SELECT NAME FROM CLIMATE WHERE CLIMATEID = '6910'").toString(), "Oslo-Blindern");

  const int width = grid.DataWidth(grid.ColumnIndex("CLIMATEID"));
  ASSERT_GT(width, 0);
  EXPECT_TRUE(model->setData(cell(3, "CLIMATEID"), QString(width + 3, 'Z')));
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CLIMATE WHERE CLIMATEID = ?", {QString(width, 'Z')}).toInt(), 1);
  EXPECT_EQ(env.prompter.messages().last(), "shortened");
}

TEST_F(DataGridTest, FilterTextIsMatchedLiterally) {
  grid.SetFilterBarVisible(true);
  typeFilter("NAME", "O'B");
  ASSERT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.Value(0, "CLIMATEID").toString(), "6910");

  typeFilter("NAME", "50%");
  ASSERT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.Value(0, "NAME").toString(), "50%off");

  typeFilter("NAME", "x' OR '1'='1");
  EXPECT_EQ(grid.RowCount(), 0);
  typeFilter("NAME", "'; DELETE FROM CLIMATE; --");
  EXPECT_EQ(grid.RowCount(), 0);
  EXPECT_EQ(storedRows(), 4);

  // With wildcards as typed: "*" stands for any text, a trailing blank asks for the exact value.
  grid.SetFilterRule(FilterRule::WildcardsOrExact);
  typeFilter("NAME", "50*f");
  EXPECT_EQ(grid.RowCount(), 2);
  typeFilter("NAME", "");
  typeFilter("CLIMATEID", "691 ");
  EXPECT_EQ(grid.RowCount(), 0);
  typeFilter("CLIMATEID", "6912 ");
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_TRUE(env.prompter.messages().isEmpty());

  // A filter under a column without a field is refused and every filter is cleared.
  const int count = grid.InsertComputedColumn(grid.ColumnCount(), "Count", [](int) { return 1; });
  grid.SetFilterText(count, "1");
  typeFilter("NAME", "O");
  EXPECT_EQ(env.prompter.messages().size(), 1);
  EXPECT_TRUE(env.prompter.messages().front().startsWith("Kwentra:\n"));
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_TRUE(grid.FilterText(grid.ColumnIndex("CLIMATEID")).isEmpty());
}

TEST_F(DataGridTest, CopyEndsLinesOnlyWhenSeveralRows) {
  QClipboard* clipboard = QApplication::clipboard();
  grid.SelectRows({1});
  ASSERT_TRUE(CopyGridToClipboard(grid, false, false, false, false));
  EXPECT_EQ(clipboard->text(), "6911\t50%off\tT");

  grid.SelectRows({0, 2, 3});
  ASSERT_TRUE(CopyGridToClipboard(grid, false, false, true, false));
  EXPECT_EQ(clipboard->text(), "CLIMATEID\tNAME\tTYPE\r\n6910\tO'Brien\tT\r\n6912\t50 off\tT\r\n6913\tOslo\tT\r\n");

  // No row selected: every row is copied and stays selected. No row at all: nothing is copied.
  grid.ClearSelection();
  ASSERT_TRUE(CopyGridToClipboard(grid, false, false, false, false));
  EXPECT_EQ(grid.SelBookmarks().size(), 4);
  db.exec("DELETE FROM CLIMATE");
  grid.Rebind();
  EXPECT_FALSE(CopyGridToClipboard(grid, false, false, false, false));
  EXPECT_EQ(env.prompter.messages(), QStringList{"Select one or more rows to be copied"});
  EXPECT_TRUE(clipboard->text().startsWith("6910"));
}

TEST_F(DataGridTest, DeleteAsksFirst) {
  grid.SelectRows({1, 2});
  env.prompter.answer(Button::No).answer(Button::Yes);
  EXPECT_FALSE(grid.DeleteRows("Delete?"));
  EXPECT_EQ(storedRows(), 4);
  EXPECT_TRUE(grid.DeleteRows("Delete?"));
  EXPECT_EQ(env.prompter.questions(), QStringList({"Delete?", "Delete?"}));
  EXPECT_EQ(storedRows(), 2);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Value(1, "CLIMATEID").toString(), "6913");
}

TEST_F(DataGridTest, AHookThatThrowsRefusesItsStepWithTheMessage) {
  grid.Bind(db, GridSource{"CUSTOMERALLOCATION", {"LINENO", "CUSTOMERID", "ENERGY"}});
  grid.SetInsertDefaults({{"COUNTRYID", "NO"}, {"CASEID", "C1"}});
  grid.SetRowHook([](GridRow&) -> bool { throw DbError("database is locked"); });
  EXPECT_FALSE(grid.AddRow({{"LINENO", 1}, {"CUSTOMERID", "H1"}}));
  EXPECT_EQ(grid.RowCount(), 0);
  ASSERT_EQ(env.prompter.messages().size(), 1);
  EXPECT_TRUE(env.prompter.messages().front().contains("database is locked"));
}

TEST_F(DataGridTest, NewRowsGetTheCaseDefaults) {
  CurrentCase c;
  c.CurrentCountryId = "NO";
  c.CurrentCaseId = "C1";
  c.CurrentCalendarId = "CAL";
  c.CurrentGridId = "C1";
  grid.Bind(db, GridSource{"CUSTOMERALLOCATION", {"LINENO", "CUSTOMERID", "ENERGY"}});
  grid.SetInsertDefaults(DataGrid::CaseDefaults(c));
  std::vector<GridRow> written;
  grid.SetRowHook([&](GridRow& r) {
    written.push_back(r);
    if (r.isEmpty("ENERGY")) r.values["ENERGY"] = "0";
    return true;
  });

  ASSERT_TRUE(grid.AddRow({{"LINENO", 1}, {"CUSTOMERID", "H1"}}));
  // The new-row line: the row is written when it is left (here: committed).
  grid.SetAllowAddNew(true);
  auto* model = grid.view()->model();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_TRUE(model->setData(model->index(1, 0), "2"));
  EXPECT_TRUE(model->setData(model->index(1, 1), "H2"));
  EXPECT_EQ(grid.RowCount(), 1);
  ASSERT_TRUE(grid.CommitPendingRow());
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(model->rowCount(), 3);

  ASSERT_EQ(written.size(), 2u);
  EXPECT_TRUE(written[1].isNew);
  EXPECT_EQ(written[1].values.value("COUNTRYID").toString(), "NO");
  QSqlQuery q = db.query("SELECT COUNTRYID, CASEID, CUSTOMERID, ENERGY FROM CUSTOMERALLOCATION ORDER BY LINENO");
  for (const char* customer : {"H1", "H2"}) {
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "NO");
    EXPECT_EQ(q.value(1).toString(), "C1");
    EXPECT_EQ(q.value(2).toString(), customer);
    EXPECT_EQ(q.value(3).toDouble(), 0.0);
  }
  EXPECT_EQ(grid.Value(1, "CUSTOMERID").toString(), "H2");
}

TEST(FormHelpers, ScaleMovesControlsAndNeverGrowsFonts) {
  QWidget form;
  auto* text = new QLineEdit(&form);
  text->setGeometry(80, 40, 100, 20);
  auto* label = new QLabel("Id", &form);
  QFont f = label->font();
  f.setPointSizeF(8.25);
  label->setFont(f);
  label->setGeometry(0, 0, 300, 20);
  auto* tight = new QLabel("A caption far too long for its place", &form);
  tight->setFont(f);
  tight->setGeometry(0, 60, 40, 20);

  auto* combo = new QComboBox(&form);
  combo->setGeometry(150, 150, 150, 24);
  auto* option = new QRadioButton(&form);
  option->setGeometry(60, 30, 90, 20);

  ScaleForm(&form, 14);
  EXPECT_EQ(text->geometry(), QRect(75, 37, 93, 19));
  EXPECT_EQ(combo->geometry(), QRect(140, 140, 140, 24));
  EXPECT_EQ(option->geometry(), QRect(56, 28, 90, 20));
  EXPECT_EQ(label->font().pointSizeF(), 8);
  EXPECT_EQ(tight->font().pointSizeF(), 2);
  EXPECT_FLOAT_EQ(GetFormFontSize(&form), 14.0f);
  ScaleForm(&form, 28);  // scaled by 28 / 14
  EXPECT_EQ(text->geometry(), QRect(150, 74, 186, 38));
  EXPECT_EQ(label->font().pointSizeF(), 8);
}

TEST(DataGridCells, RowHookRunsWhenAnEditedRowIsLeft) {
  kw::test::ScriptedPrompter prompter;
  CellArray cells;
  cells.AppendRow({"E1", "", "1"});
  DataGrid grid(prompter);
  grid.BindArray(cells);
  const QStringList captions{"ENDUSEID", "DAYTYPEID", "H-01"};
  for (int c = 0; c < 3; ++c) grid.SetCaption(c, captions[c]);
  grid.SetAllowAddNew(true);
  std::vector<GridRow> hooked;
  grid.SetRowHook([&](GridRow& r) {
    hooked.push_back(r);
    if (r.isEmpty("DAYTYPEID")) r.values["DAYTYPEID"] = "*";
    return true;
  });
  auto* model = grid.view()->model();

  grid.SetCurrentCell(0, 2);
  EXPECT_TRUE(model->setData(model->index(0, 2), "5"));
  EXPECT_EQ(cells.Cell(0, 2), "5");
  EXPECT_TRUE(hooked.empty());
  grid.SetCurrentCell(1, 0);  // leaves row 0: the hook writes it and fills the day type
  ASSERT_EQ(hooked.size(), 1u);
  EXPECT_FALSE(hooked[0].isNew);
  EXPECT_EQ(hooked[0].values.value("H-01").toString(), "5");
  EXPECT_EQ(cells.Row(0), QStringList({"E1", "*", "5"}));

  EXPECT_TRUE(model->setData(model->index(1, 0), "E2"));
  EXPECT_EQ(cells.RowCount(), 1);
  grid.SetCurrentCell(0, 0);  // leaves the new-row line: the row is added to the array
  ASSERT_EQ(hooked.size(), 2u);
  EXPECT_TRUE(hooked[1].isNew);
  EXPECT_EQ(cells.Row(1), QStringList({"E2", "*", ""}));
  EXPECT_EQ(grid.RowCount(), 2);
}

TEST(DataGridRules, TheModelRulesKeepTheOldValueOfAnInvalidEntry) {
  TestEnv env;
  env.session.MainConnection.open(env.newMainDatabase("rules.db", {"TWO"}));
  env.session.MainConnection.exec(
      "INSERT INTO CUSTOMERALLOCATION (COUNTRYID, CASEID, LINENO, LEVELID, CUSTOMERID, TARIFFID) "
      "VALUES ('NO', 'TWO', 5, 1, 'H', '*')");
  DataGrid grid(env.prompter);
  grid.Bind(env.session.MainConnection, GridSource{"CUSTOMERALLOCATION", {}, {}, {}});
  grid.SetCellValidator(ModelCellValidator(env.session));
  auto* model = grid.view()->model();
  const QModelIndex lineNo = model->index(0, grid.ColumnIndex("LINENO"));
  EXPECT_FALSE(model->setData(lineNo, "abc"));
  EXPECT_EQ(env.prompter.messages(),
            QStringList{"The data you have entered is invalid, the cell contents will not be altered."});
  EXPECT_EQ(env.session.MainConnection.scalar("SELECT LINENO FROM CUSTOMERALLOCATION").toInt(), 5);
}

// Values the user did not touch are not read again as typed text: a row whose stored name is
// longer than its column (an import stores it whole) can still have its other cells edited.
TEST_F(DataGridTest, EditingOneCellLeavesTheOtherStoredValuesAlone) {
  const QString longName(80, 'N');
  db.exec("UPDATE CLIMATE SET NAME = ? WHERE CLIMATEID = '6913'", {longName});
  grid.Rebind();
  const int row = 3;
  ASSERT_EQ(grid.Value(row, "CLIMATEID").toString(), "6913");
  EXPECT_TRUE(grid.view()->model()->setData(cell(row, "TYPE"), "M"));
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  EXPECT_EQ(db.scalar("SELECT TYPE FROM CLIMATE WHERE CLIMATEID = '6913'").toString(), "M");
  EXPECT_EQ(db.scalar("SELECT NAME FROM CLIMATE WHERE CLIMATEID = '6913'").toString(), longName);
}

TEST_F(DataGridTest, AColumnWidensToItsHeaderAndShownValuesUpToTwiceItsWidth) {
  // Design widths were made for other fonts: a narrow column grows to show its header and values,
  // again when a format makes the values longer, but never past twice the width asked for.
  const int name = grid.ColumnIndex("NAME");
  const int type = grid.ColumnIndex("TYPE");
  grid.SetCaption(type, "A rather long caption of the type");
  grid.SetColumnWidth(type, 40);
  EXPECT_EQ(grid.ColumnWidth(type), 80);
  grid.SetColumnWidth(type, 400);
  EXPECT_EQ(grid.ColumnWidth(type), 400);

  grid.SetColumnWidth(name, 30);
  const int before = grid.ColumnWidth(name);
  EXPECT_GT(before, 30);
  grid.SetColumnWidth(name, 200);
  const int shown = grid.ColumnWidth(name);
  EXPECT_EQ(shown, 200);
  grid.SetColumnWidth(name, shown / 2 + 1);
  grid.SetColumnFormat(name, [](const QVariant& v) { return v.toString().repeated(8); });
  EXPECT_EQ(grid.ColumnWidth(name), 2 * (shown / 2 + 1));
}

// A column that tells rows apart stays whole however its rows change: read again after another
// window stored them, typed wider, in other scripts, read again through a filter.
TEST_F(DataGridTest, ColumnsThatTellRowsApartStayWholeAfterEveryReadAndEdit) {
  grid.resize(600, 300);
  grid.show();
  grid.SetFilterBarVisible(true);
  grid.SetWholeTextColumns({"NAME"});
  const int name = grid.ColumnIndex("NAME");
  enum class How { ReadAgain, Typed, Filtered };
  struct Step {
    const char* name;
    How how;
    QString text;
  };
  const Step steps[] = {
      {"stored elsewhere, read again", How::ReadAgain, "Kommunal administrasjonsbygning, Storgata 112"},
      {"typed wider", How::Typed, "KOMMUNAL ADMINISTRASJONSBYGNING, STORGATA 112"},
      {"combining marks", How::ReadAgain,
       QString("Kommunal administrasjonsbygning, Storgata 112, o\u0301stre og ve\u0301stre fl\u00f8y, bygg A")},
      {"another script", How::ReadAgain,
       QString::fromUtf8("Μετεωρολογικός σταθμός Αθήνας, Ελληνικό αεροδρόμιο, νότια πλευρά του διαδρόμου")},
      {"read through a filter", How::Filtered,
       "Kommunal administrasjonsbygning, Storgata 112, østre og vestre fløy med kantine og parkeringshus under "
       "bakken"},
  };
  const QFontMetricsF metrics(grid.view()->font());
  const int margin = grid.view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid.view()) + 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.how == How::Typed) {
      ASSERT_TRUE(grid.view()->model()->setData(cell(0, "NAME"), step.text));
    } else {
      db.exec("UPDATE CLIMATE SET NAME = ? WHERE CLIMATEID = '6913'", {step.text});
      if (step.how == How::Filtered) {
        typeFilter("NAME", "K");
      } else {
        ASSERT_TRUE(grid.Rebind());
      }
    }
    bool shown = false;
    for (int row = 0; row < grid.RowCount(); ++row) {
      shown = shown || grid.Text(row, name) == step.text;
      EXPECT_LE(metrics.horizontalAdvance(grid.Text(row, name)) + 2 * margin, grid.ColumnWidth(name))
          << grid.Text(row, name).toStdString();
    }
    EXPECT_TRUE(shown);
  }
}

// A column that tells rows apart stands whole again when the rows are read again after what it
// shows changed without its values: narrowed by the user, a format or a list that shows longer
// texts, a larger font.
TEST_F(DataGridTest, ColumnsThatTellRowsApartStandWholeWhenWhatTheyShowChanges) {
  grid.resize(600, 300);
  grid.show();
  grid.SetWholeTextColumns({"NAME"});
  const int name = grid.ColumnIndex("NAME");
  const std::function<void()> changes[] = {
      [&] { grid.view()->setColumnWidth(name, 20); },
      [&] { grid.SetColumnFormat(name, [](const QVariant& v) { return v.toString() + " — målestasjon, nedlagt"; }); },
      [&] {
        grid.SetColumnList(name, {ListItem{"Oslo", {"Kommunal administrasjonsbygning, Storgata 112, bygg A og B"}}},
                           true);
      },
      [&] {
        QFont font = grid.view()->font();
        font.setPointSizeF(font.pointSizeF() * 2);
        grid.view()->setFont(font);
      },
  };
  const char* what[] = {"narrowed", "a longer format", "a translating list", "a larger font"};
  const int margin = grid.view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid.view()) + 1;
  for (size_t k = 0; k < std::size(changes); ++k) {
    SCOPED_TRACE(what[k]);
    changes[k]();
    ASSERT_TRUE(grid.Rebind());
    const QFontMetricsF metrics(grid.view()->font());
    for (int row = 0; row < grid.RowCount(); ++row)
      EXPECT_LE(metrics.horizontalAdvance(grid.Text(row, name)) + 2 * margin, grid.ColumnWidth(name))
          << grid.Text(row, name).toStdString();
  }
}
