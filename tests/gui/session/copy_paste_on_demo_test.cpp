// Every window with a Copy and a Paste command, on the demo database: the window's own copy of its
// rows, left as they were, pasted with its Paste, stores the same values. The values a copy must
// carry whole are given digits that no column format shows (1.52287352 in a curve shown with two
// decimals, 899.6486 in one shown without any); empty cells are among them (the demo types'
// analysis date).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QSqlQuery>
#include <algorithm>
#include <functional>

#include "gui/session/data_grid.h"
#include "model/metered_load.h"
#include "session/model_writers.h"
#include "session/schema_upkeep.h"
#include "session/text.h"
#include "window_list.h"

namespace kw::test {
namespace {

using session::ColumnType;

struct CopyPaste {
  const char* window;                         // as ProgramWindows names it
  QStringList tables;                         // what the paste writes to; none: the window's own cells
  std::vector<Button> answers;                // the paste's questions, in turn
  QString outcome;                            // the start of the paste's first message; empty: no message
  std::function<void(Opened&)> prepare = {};  // before the window opens
};

// Changes a text column of the rows the window's grids show, after the copy, so that a paste that
// stores nothing shows: the first text column of the table, no key or id, wide enough for the mark.
void ChangeAfterCopy(Opened& o, QWidget* window, const QStringList& tables) {
  for (gui::session::DataGrid* grid : window->findChildren<gui::session::DataGrid*>()) {
    const session::BoundTable* shown = grid->IsBound() ? grid->Table() : nullptr;
    if (!shown || !tables.contains(shown->table(), Qt::CaseInsensitive)) continue;
    for (const session::ColumnInfo& c : shown->tableColumns()) {
      if (c.isKey || c.type != ColumnType::Text || c.size < 24 || c.name.endsWith(QLatin1String("ID"))) continue;
      const session::Where& rows = shown->source().where;
      o.session.MainConnection.exec(
          QStringLiteral("UPDATE %1 SET %2 = 'changed after the copy'").arg(shown->table(), c.name) + rows.sql(),
          rows.values());
      break;
    }
  }
}

// A stored value as a table text carries it: a text trimmed, a number at its column's precision.
// An empty cell carries no difference between Null, blanks and (for a number) 0, and the table
// text import stores it as an empty text or 0.
QString AsCarried(const session::ColumnInfo& column, const QVariant& v) {
  const bool empty = session::IsNull(v);
  switch (column.type) {
    case ColumnType::Text:
    case ColumnType::Memo:
      return empty ? QString() : session::TrimBlanks(v.toString());
    case ColumnType::Single:
      return QString::number(empty ? 0.0f : static_cast<float>(v.toDouble()), 'g', 9);
    case ColumnType::Double:
      return QString::number(empty ? 0.0 : v.toDouble(), 'g', 17);
    case ColumnType::Date:
      return empty ? QStringLiteral("<null>") : v.toString();
    case ColumnType::Binary:
      return empty ? QStringLiteral("<null>") : QString::fromLatin1(v.toByteArray().toHex());
    default:
      return empty ? QStringLiteral("0") : v.toString();
  }
}

// The stored rows of the tables, sorted; or, without tables, the cells of the window's grids.
QStringList Stored(Opened& o, const QStringList& tables, QWidget* window) {
  QStringList out;
  for (const QString& table : tables) {
    const std::vector<session::ColumnInfo> columns = session::GetFieldsInTable(o.session.MainConnection, table);
    QSqlQuery q = o.session.MainConnection.query(QStringLiteral("SELECT * FROM ") + table);
    while (q.next()) {
      QStringList cells{table};
      for (size_t i = 0; i < columns.size(); ++i) cells << AsCarried(columns[i], q.value(static_cast<int>(i)));
      out << cells.join(QLatin1Char('|'));
    }
  }
  if (tables.isEmpty()) {
    for (const gui::session::DataGrid* grid : window->findChildren<gui::session::DataGrid*>()) {
      for (int r = 0; r < grid->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->ColumnCount(); ++c) cells << grid->ValueText(r, c);
        out << cells.join(QLatin1Char('|'));
      }
    }
  }
  out.sort();
  return out;
}

// The first row of `after` that `before` does not hold in its place, with that row of `before`.
std::string FirstDifference(const QStringList& before, const QStringList& after) {
  for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
    if (before.value(i) != after.value(i))
      return "row " + std::to_string(i) + " was\n" + before.value(i).toStdString() + "\nis\n" +
             after.value(i).toStdString();
  }
  return {};
}

std::string Lines(const QStringList& texts) { return texts.join(QLatin1Char('\n')).toStdString(); }

QAction* Command(QWidget* window, const char* name) {
  for (QAction* a : window->findChildren<QAction*>()) {
    if (a->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return a;
  }
  return nullptr;
}

void Exec(Opened& o, const QString& sql) { o.session.MainConnection.exec(sql); }

const std::vector<CopyPaste>& Windows() {
  const Button yes = Button::Yes;
  static const std::vector<CopyPaste> windows = {
      {"customer-types",
       {"TOTALLOADNAME"},
       {yes},
       " records are updated in TOTALLOADNAME",
       [](Opened& o) {
         Exec(o, "UPDATE TOTALLOADNAME SET MULTIPLE = 1.52287352, ENERGY = NULL WHERE CUSTOMERID = 'HOUSE_EH'");
       }},
      // Types as the program writes them: one never analysed (its recipe and multiple unset), one the
      // window itself makes (no customers analysed yet), one analysed from a metered database whose
      // path is longer than the column is wide (the analysis stores it whole), one a profile import
      // adds (its class the first four characters of its id, which no class row names).
      {"customer-types",
       {"TOTALLOADNAME"},
       {yes},
       " records are updated in TOTALLOADNAME",
       [](Opened& o) {
         Exec(o,
              "INSERT INTO TOTALLOADNAME (COUNTRYID, CUSTOMERID, TARIFFID, TOTALLOADCLASSID, NAME) SELECT COUNTRYID, "
              "'NEVER', TARIFFID, TOTALLOADCLASSID, 'N' FROM TOTALLOADNAME WHERE CUSTOMERID = 'HOUSE_EH'");
         Exec(o,
              "INSERT INTO TOTALLOADNAME (COUNTRYID, CUSTOMERID, TARIFFID, TOTALLOADCLASSID, MULTIPLE, ENERGY, "
              "QUALITYCHECK, NORMALISE, ABA, NOOFDAYS, CLIMATECORR, DATE, NOOFCUSTOMERS, SQLSTMT) SELECT COUNTRYID, "
              "'NEW', TARIFFID, TOTALLOADCLASSID, 1, 0, 1, 0, 1, 1, 1, '2025-01-06', 0, ' ' FROM TOTALLOADNAME WHERE "
              "CUSTOMERID = 'HOUSE_EH'");
         Exec(o, "UPDATE TOTALLOADNAME SET DATABASE = '/home/a user/" + QString(100, 'x') +
                     "/single_demo.db' WHERE CUSTOMERID = 'HOUSE_EH'");
         int added = 0;
         QString classId, name;
         session::AddTotalLoadName(o.session, "NO", "NEWTYPE", "H4", added, classId, name, {}, {}, {});
         ASSERT_EQ(classId, "NEWT");
       }},
      {"profile-editor",
       {"TOTALLOADDATA"},
       {yes, yes, Button::Cancel},
       " records are updated in TOTALLOADDATA",
       [](Opened& o) {
         Exec(o, "UPDATE TOTALLOADDATA SET HMAX = 1.52287352 WHERE TYPE = 'B' AND HMIN < 1.5 AND HMAX > HMIN");
       }},
      {"enduse-profiles",
       {"ENDUSEDATA"},
       {yes, yes, Button::Cancel},
       " records are updated in ENDUSEDATA",
       [](Opened& o) {
         Exec(o, "UPDATE ENDUSEDATA SET HMAX = 899.6486 WHERE TYPE = 'B' AND HMIN < 899 AND HMAX > HMIN");
       }},
      // The end uses' Paste reads end-use names, which the copy of their links is not: refused.
      {"enduse-types",
       {"CUSTENDUSE", "ENDUSENAME"},
       {},
       "Invalid Field in file: ",
       [](Opened& o) { Exec(o, "UPDATE CUSTENDUSE SET MULTIPLE = 1.52287352"); }},
      {"case-definition",
       {"CASEDATA"},
       {yes},
       " records are updated in CASEDATA",
       [](Opened& o) { Exec(o, "UPDATE CASEDATA SET SPOTPRICE = 0.123456789, MARGINALLOSSES = 1.0123456789"); }},
      {"customer-connection",
       {"CUSTOMERALLOCATION"},
       {yes},
       " records are updated in CUSTOMERALLOCATION",
       [](Opened& o) {
         Exec(o, "UPDATE CUSTOMERALLOCATION SET ENERGY = 12.3456789 WHERE ENERGY IS NOT NULL");
         Exec(o, "UPDATE CUSTOMERALLOCATION SET NUMBER = 1234.5678 WHERE NUMBER IS NOT NULL");
       }},
      {"voltage-level",
       {"VOLTAGELEVEL"},
       {yes},
       " records are updated in VOLTAGELEVEL",
       [](Opened& o) { Exec(o, "UPDATE VOLTAGELEVEL SET VARIABLEPERCENT = 1.23456789"); }},
      {"calibrate",
       {"METEREDLOAD"},
       {yes},
       " records are updated in METEREDLOAD",
       [](Opened& o) {
         std::vector<float> day(static_cast<size_t>(o.session.Case.IntervalsPerDay), 0.1f);
         day[0] = 1.52287352f;
         day[1] = 899.6486f;
         ASSERT_EQ(model::SaveMeteredLoad(o.session, "NO", "TWO", QDate(2025, 1, 6), day, true), 0);
       }},
      {"temperature-bands",
       {"TEMPBAND"},
       {yes},
       " records are updated in TEMPBAND",
       [](Opened& o) { Exec(o, "UPDATE TEMPBAND SET TYPICALTEMP = -4.123456789 WHERE TEMPBANDID <> '*'"); }},
      // The climate window copies its stations and pastes days: refused.
      {"climate", {"CLIMATE", "CLIMATEDATA"}, {}, "Invalid Field in file: "},
      {"spreadsheet", {}, {}, {}},
  };
  return windows;
}

TEST(CopyPasteOnDemo, AWindowsCopyPastesBackAsTheSameValues) {
  for (const CopyPaste& c : Windows()) {
    SCOPED_TRACE(c.window);
    Opened o(DefaultScreenFontSize());
    ASSERT_TRUE(o.started);
    if (c.prepare) c.prepare(o);
    QWidget* window = OpenProgramWindow(o, QLatin1String(c.window));
    ASSERT_NE(window, nullptr);
    QAction* copy = Command(window, "MnuCopy");
    QAction* paste = Command(window, "MnuPaste");
    ASSERT_TRUE(copy && paste);
    const QStringList before = Stored(o, c.tables, window);
    ASSERT_FALSE(before.isEmpty());

    o.env.prompter.clearLog();
    copy->trigger();
    ASSERT_TRUE(o.env.prompter.log.empty()) << Lines(o.env.prompter.texts());
    if (c.outcome.contains(QLatin1String("records are updated"))) ChangeAfterCopy(o, window, c.tables);
    for (const Button b : c.answers) o.env.prompter.answer(b);
    paste->trigger();
    QApplication::processEvents();
    const QStringList messages = o.env.prompter.messages();
    if (c.outcome.isEmpty()) {
      EXPECT_TRUE(messages.isEmpty()) << Lines(messages);
    } else {
      ASSERT_FALSE(messages.isEmpty());
      EXPECT_TRUE(messages.front().contains(c.outcome)) << Lines(messages);
    }
    EXPECT_TRUE(o.env.prompter.allAnswered()) << Lines(o.env.prompter.questions());
    const QStringList after = Stored(o, c.tables, window);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(FirstDifference(before, after), "");
  }
}

}  // namespace
}  // namespace kw::test
