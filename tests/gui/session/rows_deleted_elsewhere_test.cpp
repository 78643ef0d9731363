// Rows deleted elsewhere stay deleted: an editor that writes a row it read earlier, and whose
// stored row another window has deleted since, refuses the edit with a message, stores nothing
// (neither the row nor what belongs to it in other tables) and shows what is stored.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include "gui/enduses/frm_enduse_type.h"
#include "gui/session/data_grid.h"
#include "model/metered_load.h"
#include "window_list.h"

namespace kw::test {
namespace {

struct DeletedRow {
  const char* window;                                  // as ProgramWindows names it
  QStringList deletes;                                 // what another window deletes: every row the editor shows
  QStringList tables;                                  // what must stay as the delete left it
  std::function<int(gui::session::DataGrid&)> column;  // the cell of the first row that is edited
  QString text;                                        // typed into it
  QString message;                                     // the start of what the edit says
  std::function<void(Opened&)> prepare = {};
};

QStringList Rows(Opened& o, const QStringList& tables) {
  QStringList out;
  for (const QString& table : tables) {
    QSqlQuery q = o.session.MainConnection.query(QStringLiteral("SELECT * FROM ") + table);
    while (q.next()) {
      QStringList cells{table};
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
      out << cells.join(QLatin1Char('|'));
    }
  }
  out.sort();
  return out;
}

std::string Lines(const QStringList& texts) { return texts.join(QLatin1Char('\n')).toStdString(); }

int Caption(gui::session::DataGrid& g, const QString& caption) { return g.ColumnIndex(caption); }

const std::vector<DeletedRow>& Editors() {
  const QString profileGone = QStringLiteral("The profile NO/");
  const QString rowChanged = QStringLiteral("The row was changed or deleted by someone else");
  static const std::vector<DeletedRow> editors = {
      {"profile-editor",
       {"DELETE FROM TOTALLOADDATA"},
       {"TOTALLOADDATA"},
       [](gui::session::DataGrid& g) { return Caption(g, "H-01"); },
       "9",
       profileGone},
      {"enduse-profiles",
       {"DELETE FROM ENDUSEDATA"},
       {"ENDUSEDATA"},
       [](gui::session::DataGrid& g) { return Caption(g, "H-01"); },
       "9",
       profileGone},
      // An end use's row writes its name row too, which is gone with it.
      {"enduse-types",
       {"DELETE FROM CUSTENDUSE", "DELETE FROM ENDUSENAME"},
       {"CUSTENDUSE", "ENDUSENAME"},
       [](gui::session::DataGrid& g) { return g.ColumnIndex("MULTIPLE"); },
       "3",
       rowChanged},
      {"enduse-types",
       {"DELETE FROM CUSTENDUSE", "DELETE FROM ENDUSENAME"},
       {"CUSTENDUSE", "ENDUSENAME"},
       [](gui::session::DataGrid&) { return gui::enduses::FrmEnduseType::kName; },
       "Renamed",
       rowChanged},
      {"calibrate",
       {"DELETE FROM METEREDLOAD"},
       {"METEREDLOAD"},
       [](gui::session::DataGrid& g) { return Caption(g, "H-01/1"); },
       "9",
       "The day ",
       [](Opened& o) {
         const std::vector<float> day(static_cast<size_t>(o.session.Case.IntervalsPerDay), 1.5f);
         ASSERT_EQ(model::SaveMeteredLoad(o.session, "NO", "TWO", QDate(2025, 1, 6), day, true), 0);
       }},
  };
  return editors;
}

TEST(RowsDeletedElsewhere, AnEditOfARowThatIsGoneIsRefusedAndStoresNothing) {
  for (const DeletedRow& e : Editors()) {
    SCOPED_TRACE(e.window + (" " + e.text).toStdString());
    Opened o(DefaultScreenFontSize());
    ASSERT_TRUE(o.started);
    if (e.prepare) e.prepare(o);
    QWidget* window = OpenProgramWindow(o, QLatin1String(e.window));
    ASSERT_NE(window, nullptr);
    auto* grid = window->findChild<gui::session::DataGrid*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->RowCount(), 0);
    const int column = e.column(*grid);
    ASSERT_GE(column, 0);

    for (const QString& sql : e.deletes) o.session.MainConnection.exec(sql);
    const QStringList left = Rows(o, e.tables);
    o.env.prompter.clearLog();
    grid->SetText(0, column, e.text);
    grid->CommitPendingRow();
    QApplication::processEvents();
    const QStringList messages = o.env.prompter.messages();
    EXPECT_EQ(messages.size(), 1) << Lines(o.env.prompter.texts());
    EXPECT_TRUE(messages.value(0).startsWith(e.message)) << Lines(messages);
    EXPECT_EQ(Lines(Rows(o, e.tables)), Lines(left));
    EXPECT_EQ(grid->RowCount(), 0);
  }
}

}  // namespace
}  // namespace kw::test
