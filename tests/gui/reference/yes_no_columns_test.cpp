// The yes/no columns of the classification and calendar windows on the demo database: check
// boxes that show what the table holds and store what a click, the space key, a typed or an
// imported YES or NO gives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

#include "gui/reference/frm_calendar.h"
#include "gui/reference/frm_classification.h"
#include "gui/reference/reference_windows.h"
#include "session/demo_database.h"
#include "window_list.h"

namespace kw::test {
namespace {

using gui::session::DataGrid;

// A yes/no column of a window's grid, and the table column that names its rows.
struct YesNoColumn {
  DataGrid* grid;
  QString table;
  QString field;
  QString key;
};

class YesNoColumnsOnDemo : public ::testing::Test {
 protected:
  YesNoColumnsOnDemo() : o(DefaultScreenFontSize()) {}
  void SetUp() override {
    ASSERT_TRUE(o.started);
    auto& windows = gui::reference::ReferenceWindows::Of(o.frame);
    gui::reference::FrmClassification* classes = windows.ShowClassification(o.session);
    gui::reference::FrmCalendar* calendar = windows.ShowCalendar(o.session);
    ASSERT_NE(classes, nullptr);
    ASSERT_NE(calendar, nullptr);
    columns = {{classes->TDBGrid1, "TOTALLOADCLASS", "ENDUSE", "TOTALLOADCLASSID"},
               {classes->TDBGrid2, "ENDUSECLASS", "FIXED", "ENDUSECLASSID"},
               {calendar->TDBGrid5, "SEASONDEF", "Default", "SEASONID"},
               {calendar->TDBGRID6, "DAYTYPEDEF", "Default", "DAYTYPEID"}};
    QApplication::processEvents();
    prompter().clearLog();
  }
  ScriptedPrompter& prompter() { return o.env.prompter; }

  static QModelIndex Cell(const YesNoColumn& c, int row) {
    return c.grid->view()->model()->index(row, c.grid->ColumnIndex(c.field));
  }
  static bool Ticked(const YesNoColumn& c, int row) {
    return Cell(c, row).data(Qt::CheckStateRole).toInt() == Qt::Checked;
  }
  // What the table holds for a row's mark: "1", "0", or "" for Null.
  QString Stored(const YesNoColumn& c, const QString& key) {
    const QVariant v = o.session.MainConnection.scalar(
        QStringLiteral("SELECT \"%1\" FROM %2 WHERE %3 = ?").arg(c.field, c.table, c.key), {key});
    return v.isNull() ? QString() : v.toString();
  }
  QString StoredOfRow(const YesNoColumn& c, int row) { return Stored(c, c.grid->Value(row, c.key).toString()); }

  // A click in the middle of a cell, where its box is, as the user makes it.
  static void Click(const YesNoColumn& c, int row) {
    QTableView* view = c.grid->view();
    view->scrollTo(Cell(c, row));
    const QPointF at = view->visualRect(Cell(c, row)).center();
    QWidget* viewport = view->viewport();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &event);
    }
  }
  static void PressSpace(const YesNoColumn& c, int row) {
    c.grid->SetCurrentCell(row, c.grid->ColumnIndex(c.field));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(c.grid->view(), &press);
  }

  Opened o;
  std::vector<YesNoColumn> columns;
};

TEST_F(YesNoColumnsOnDemo, AreCheckBoxesTickedWhereTheTableHoldsYes) {
  for (const YesNoColumn& c : columns) {
    SCOPED_TRACE((c.table + "." + c.field).toStdString());
    ASSERT_GE(c.grid->RowCount(), 2);
    QStringList marks;
    for (int r = 0; r < c.grid->RowCount(); ++r) {
      EXPECT_TRUE(Cell(c, r).flags() & Qt::ItemIsUserCheckable) << r;
      const QString stored = StoredOfRow(c, r);
      EXPECT_EQ(Ticked(c, r), stored == "1") << r;
      // What an opened cell holds is taken back as it is.
      EXPECT_EQ(Cell(c, r).data(Qt::EditRole).toString(), stored == "1" ? "YES" : "NO");
      marks << stored;
    }
    // The demo holds yes and no in each of these columns.
    EXPECT_TRUE(marks.contains("1") && marks.contains("0")) << marks.join(",").toStdString();
  }
  // A cell stored again as it shows is taken without a word.
  for (const YesNoColumn& c : columns) {
    QAbstractItemModel* model = c.grid->view()->model();
    EXPECT_TRUE(model->setData(Cell(c, 0), Cell(c, 0).data(Qt::EditRole))) << c.table.toStdString();
  }
  EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join("\n").toStdString();
}

TEST_F(YesNoColumnsOnDemo, AClickOrTheSpaceKeyStoresWhatTheBoxShows) {
  for (const YesNoColumn& c : columns) {
    SCOPED_TRACE((c.table + "." + c.field).toStdString());
    for (int r = 0; r < 2; ++r) {
      const QString key = c.grid->Value(r, c.key).toString();
      const bool before = Ticked(c, r);
      Click(c, r);
      EXPECT_EQ(Ticked(c, r), !before) << key.toStdString();
      EXPECT_EQ(Stored(c, key), before ? "0" : "1") << key.toStdString();
      PressSpace(c, r);
      EXPECT_EQ(Ticked(c, r), before) << key.toStdString();
      EXPECT_EQ(Stored(c, key), before ? "1" : "0") << key.toStdString();
    }
  }
  EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join("\n").toStdString();
}

TEST_F(YesNoColumnsOnDemo, ATypedYesOrNoIsStoredAsTheMarkItNames) {
  const struct {
    const char* text;
    const char* stored;
  } entries[] = {{"no", "0"}, {"YES", "1"}, {"No", "0"}, {"yes", "1"}};
  for (const YesNoColumn& c : columns) {
    SCOPED_TRACE((c.table + "." + c.field).toStdString());
    const QString key = c.grid->Value(0, c.key).toString();
    for (const auto& e : entries) {
      EXPECT_TRUE(c.grid->SetText(0, c.grid->ColumnIndex(c.field), e.text)) << e.text;
      EXPECT_EQ(Stored(c, key), e.stored) << e.text;
      EXPECT_EQ(Ticked(c, 0), QString(e.stored) == "1") << e.text;
    }
  }
  EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join("\n").toStdString();
}

TEST_F(YesNoColumnsOnDemo, ANewRowStartsClearAndStoresWhatItShows) {
  for (const YesNoColumn& c : columns) {
    SCOPED_TRACE((c.table + "." + c.field).toStdString());
    DataGrid& g = *c.grid;
    const int key = g.ColumnIndex(c.key);
    ASSERT_TRUE(g.AllowAddNew());
    EXPECT_EQ(Cell(c, g.RowCount()).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(Cell(c, g.RowCount()).flags() & Qt::ItemIsUserCheckable);

    // Left clear, the row stores no.
    ASSERT_TRUE(g.SetText(g.RowCount(), key, "NEWA"));
    ASSERT_TRUE(g.CommitPendingRow());
    EXPECT_EQ(Stored(c, "NEWA"), "0");

    // Ticked on the new-row line, it stores yes.
    Click(c, g.RowCount());
    EXPECT_TRUE(Ticked(c, g.RowCount()));
    ASSERT_TRUE(g.SetText(g.RowCount(), key, "NEWB"));
    ASSERT_TRUE(g.CommitPendingRow());
    EXPECT_EQ(Stored(c, "NEWB"), "1");
    EXPECT_EQ(Cell(c, g.RowCount()).data(Qt::CheckStateRole).toInt(), Qt::Unchecked) << "the next new row";
  }
  EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join("\n").toStdString();
}

// The calendar file takes the marks as the grids show and take them, Yes and No as True and False.
TEST_F(YesNoColumnsOnDemo, TheCalendarImportTakesYesAndNo) {
  const QString path = o.env.path("CalendarYesNo.TXT");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "TableName: DAYTYPEDEF\r\nCOUNTRYID\tDAYTYPEID\tNAME\tDefault\r\nNO\tFEAST\tFeast\tYES\r\nNO\tFAST\tFast\tno\r\n"
      "\r\n");
  file.close();
  prompter().answerFile(path);
  auto& windows = gui::reference::ReferenceWindows::Of(o.frame);
  windows.ShowCalendar(o.session)->MnuImport->trigger();
  EXPECT_EQ(prompter().messages(), QStringList{"2 records are updated in DAYTYPEDEF"});
  const YesNoColumn& days = columns.back();
  EXPECT_EQ(Stored(days, "FEAST"), "1");
  EXPECT_EQ(Stored(days, "FAST"), "0");
}

}  // namespace
}  // namespace kw::test
