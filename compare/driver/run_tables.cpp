// Table texts of every table of the demo through the table import (the grids' Paste and the File >
// Import of table text), as exported and with an empty, bad, extreme or grouped cell.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSqlQuery>

#include "driver.h"
#include "gui/session/data_grid.h"
#include "gui/session/form_helpers.h"
#include "reference/calendar_file.h"
#include "session/current_case.h"
#include "session/grid_table.h"
#include "session/table_text.h"
#include "window_list.h"

namespace kw::compare {

namespace {

// The lines of a text, without its empty ones.
QStringList Cells(const QString& text) {
  QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  for (QString& l : lines) l.remove('\r');
  return lines;
}

// Deletes the rows of `country` from the tables that have a COUNTRYID, every row from the others.
void EmptyCountry(session::Connection& db, const QStringList& tables, const QString& country) {
  for (const QString& t : tables) {
    bool countries = false;
    for (const session::ColumnInfo& col : db.columns(t))
      countries = countries || col.name.compare(QLatin1String("COUNTRYID"), Qt::CaseInsensitive) == 0;
    if (countries) {
      db.exec(QStringLiteral("DELETE FROM ") + session::QuoteIdent(t) + QStringLiteral(" WHERE COUNTRYID = ?"),
              {country});
    } else {
      db.exec(QStringLiteral("DELETE FROM ") + session::QuoteIdent(t));
    }
  }
}

// A calendar file through the calendar window's Import, on a copy of the demo of its own.
void RunCalendar(const RunContext& ctx, const CorpusCase& c) {
  Outcome o(c.family, c.name, c.about);
  DemoSession d(ctx.corpus + QStringLiteral("/demo.db"));
  d.s.Case.CurrentCaseId = QStringLiteral("TWO");
  QFile in(ctx.file(c.files.value(0)));
  in.open(QIODevice::ReadOnly);
  const QString text = QString::fromUtf8(in.readAll());
  std::map<QString, QStringList> before;
  for (const QString& t : reference::kCalendarTables) before[t] = DumpTable(d.s.MainConnection, t);
  const bool asis = c.name.endsWith(QLatin1String("/asis"));
  try {
    session::ReadCurrentCase(d.s);
    // The file as exported reads back into tables without the country's rows.
    if (asis) EmptyCountry(d.s.MainConnection, reference::kCalendarTables, QStringLiteral("NO"));
    reference::ImportCalendarText(d.s, text, QStringLiteral("NO"));
    if (asis) {
      o.add(QStringLiteral("written"), Cells(text));
      o.add(QStringLiteral("read back"), Cells(reference::CalendarFileText(d.s, QStringLiteral("NO"))));
    }
  } catch (const std::exception& e) {
    d.prompter.log << Thrown(e);
  }
  o.add(QStringLiteral("messages"), d.prompter.log);
  for (const QString& t : reference::kCalendarTables) {
    const QStringList after = DumpTable(d.s.MainConnection, t);
    for (const QString& row : before[t])
      if (!after.contains(row)) o.add(QStringLiteral("stored"), QStringLiteral("was ") + row);
    for (const QString& row : after)
      if (!before[t].contains(row)) o.add(QStringLiteral("stored"), QStringLiteral("now ") + row);
  }
  ctx.write(o);
}

// The table's text as the corpus wrote it: the current country's rows of a table of countries, every
// row of the others.
QString ExportLikeTheCorpus(session::Session& s, const QString& table) {
  bool countries = false;
  for (const session::ColumnInfo& col : s.MainConnection.columns(table))
    countries = countries || col.name.compare(QLatin1String("COUNTRYID"), Qt::CaseInsensitive) == 0;
  return countries ? session::ExportTableToText(s, table, s.MainConnection)
                   : session::ExportTableToText(s, table, s.MainConnection, session::Where());
}

// A customer type the program holds that no analysis has made: its key, class and name only, as a
// new row of the customer-type window leaves it.
void AddNeverAnalysed(session::Connection& db, const QString& country) {
  db.exec(QStringLiteral("INSERT INTO TOTALLOADNAME (COUNTRYID, CUSTOMERID, TARIFFID, TOTALLOADCLASSID, NAME) "
                         "VALUES (?, 'NEWTYPE', 'H4', 'NEWT', 'A type not analysed yet')"),
          {country});
}

// The table text of TOTALLOADNAME with a type never analysed, exported and imported again into the
// table without those rows.
void RunNeverAnalysed(const RunContext& ctx, const CorpusCase& c) {
  Outcome o(c.family, c.name, c.about);
  DemoSession d(ctx.corpus + QStringLiteral("/demo.db"));
  d.s.Case.CurrentCaseId = QStringLiteral("TWO");
  const QString table = c.command.section(':', 1);
  try {
    session::ReadCurrentCase(d.s);
    AddNeverAnalysed(d.s.MainConnection, d.s.Case.CurrentCountryId);
    const QString text = ExportLikeTheCorpus(d.s, table);
    EmptyCountry(d.s.MainConnection, {table}, d.s.Case.CurrentCountryId);
    session::ImportToTable(d.s, table, true, text);
    o.add(QStringLiteral("written"), Cells(text));
    o.add(QStringLiteral("read back"), Cells(ExportLikeTheCorpus(d.s, table)));
  } catch (const std::exception& e) {
    d.prompter.log << Thrown(e);
  }
  o.add(QStringLiteral("messages"), d.prompter.log);
  ctx.write(o);
}

// A window's own Copy of its grid's rows, then its own Paste: the rows read back as they were. In
// between, a text column the grid shows is changed in the table, so that a Paste that stores
// nothing shows.
void RunCopyPaste(const RunContext& ctx, const CorpusCase& c) {
  Outcome o(c.family, c.name, c.about);
  const QString name = c.command.section(':', 1);
  test::Opened program(test::DefaultScreenFontSize());
  AnsweringPrompter prompter;
  program.session.setPrompter(prompter);
  if (name == QLatin1String("customer-types")) {
    try {
      AddNeverAnalysed(program.session.MainConnection, program.session.Case.CurrentCountryId.isEmpty()
                                                           ? QStringLiteral("NO")
                                                           : program.session.Case.CurrentCountryId);
    } catch (const std::exception& e) {
      prompter.log << Thrown(e);
    }
  }
  QWidget* window = program.started ? test::OpenProgramWindow(program, name) : nullptr;
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  gui::session::DataGrid* grid = nullptr;
  if (window) {
    for (gui::session::DataGrid* g : window->findChildren<gui::session::DataGrid*>()) {
      if (g->IsBound() && g->RowCount() > 0) {
        grid = g;
        break;
      }
    }
  }
  if (!grid) {
    o.add(QStringLiteral("messages"), prompter.log);
    o.add(QStringLiteral("messages"), QStringLiteral("the window has no grid of stored rows"));
    ctx.write(o);
    return;
  }
  session::BoundTable* bound = grid->Table();
  const QString table = bound->table();
  session::Connection& db = bound->connection();
  const QStringList before = DumpTable(db, table);
  // The first text column the grid shows that is no key.
  QString changed;
  QStringList keys;
  {
    QSqlQuery info = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(session::QuoteIdent(table)));
    while (info.next())
      if (info.value(5).toInt() > 0) keys << info.value(1).toString().toUpper();
  }
  for (const session::ColumnInfo& col : bound->columns()) {
    if (col.isKey || keys.contains(col.name.toUpper()) || col.type != session::ColumnType::Text || col.size < 24)
      continue;
    changed = col.name;
    break;
  }
  grid->SelectAllRows();
  auto* copy = window->findChild<QAction*>(QStringLiteral("MnuCopy"));
  auto* paste = window->findChild<QAction*>(QStringLiteral("MnuPaste"));
  try {
    if (copy) {
      copy->trigger();
    } else {
      gui::session::CopyGridToClipboard(*grid, true, false, true, true);
    }
    if (!changed.isEmpty())
      db.exec(QStringLiteral("UPDATE %1 SET %2 = 'changed before the paste'")
                  .arg(session::QuoteIdent(table), session::QuoteIdent(changed)));
    if (paste) {
      paste->trigger();
    } else {
      grid->Paste();
    }
  } catch (const std::exception& e) {
    prompter.log << Thrown(e);
  }
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  o.add(QStringLiteral("figures"),
        QStringLiteral("table : %1, column changed before the paste: %2, copy: %3, paste: %4")
            .arg(table, changed.isEmpty() ? QStringLiteral("none") : changed,
                 copy ? QStringLiteral("the window's") : QStringLiteral("the grid's"),
                 paste ? QStringLiteral("the window's") : QStringLiteral("the grid's")));
  o.add(QStringLiteral("messages"), prompter.log);
  o.add(QStringLiteral("written"), before);
  o.add(QStringLiteral("read back"), DumpTable(db, table));
  ctx.write(o);
}

}  // namespace

void RunTables(const RunContext& ctx) {
  // One copy of the demo serves the cases of a table in turn: after each, the table is put back
  // as it was by its own text.
  QString table;
  std::unique_ptr<DemoSession> d;
  QString pristine;
  for (const CorpusCase& c : ctx.cases) {
    if (c.command == QLatin1String("ImportCalendar")) {
      RunCalendar(ctx, c);
      continue;
    }
    if (c.command.startsWith(QLatin1String("NeverAnalysed:"))) {
      RunNeverAnalysed(ctx, c);
      continue;
    }
    if (c.command.startsWith(QLatin1String("CopyPaste:"))) {
      RunCopyPaste(ctx, c);
      continue;
    }
    const QString t = c.command.section(':', 1);
    if (t != table || !d) {
      table = t;
      d = std::make_unique<DemoSession>(ctx.corpus + QStringLiteral("/demo.db"));
      d->s.Case.CurrentCaseId = QStringLiteral("TWO");
      try {
        session::ReadCurrentCase(d->s);
        pristine = ExportLikeTheCorpus(d->s, table);
      } catch (const std::exception&) {
      }
    }
    Outcome o(c.family, c.name, c.about);
    QFile in(ctx.file(c.files.value(0)));
    in.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(in.readAll());
    const QStringList before = DumpTable(d->s.MainConnection, table);
    d->prompter.log.clear();
    const bool asis = c.name.endsWith(QLatin1String("/asis"));
    try {
      // A text as the program exported it reads back into the table without those rows.
      if (asis) EmptyCountry(d->s.MainConnection, {table}, d->s.Case.CurrentCountryId);
      session::ImportToTable(d->s, table, true, text);
      if (asis) {
        o.add(QStringLiteral("written"), Cells(text));
        o.add(QStringLiteral("read back"), Cells(ExportLikeTheCorpus(d->s, table)));
      }
    } catch (const std::exception& e) {
      d->prompter.log << Thrown(e);
    }
    o.add(QStringLiteral("messages"), d->prompter.log);
    // What the import changed: the rows no longer there and those new or altered.
    const QStringList after = DumpTable(d->s.MainConnection, table);
    QStringList changed;
    for (const QString& row : before)
      if (!after.contains(row)) changed << QStringLiteral("was ") + row;
    for (const QString& row : after)
      if (!before.contains(row)) changed << QStringLiteral("now ") + row;
    o.add(QStringLiteral("stored"), changed);
    ctx.write(o);
    if (!changed.isEmpty()) {
      // Put the table back: its rows as they were.
      d->prompter.log.clear();
      try {
        d->s.MainConnection.exec(QStringLiteral("DELETE FROM ") + session::QuoteIdent(table));
        session::ImportToTable(d->s, table, true, pristine);
      } catch (const std::exception&) {
      }
      if (DumpTable(d->s.MainConnection, table) != before) d.reset();
    }
  }
}

}  // namespace kw::compare
