// Table texts of every table of the demo through the table import (the grids' Paste and the File >
// Import of table text), as exported and with an empty, bad, extreme or grouped cell; the program's
// own texts of days that do not follow each other, written and read back under each locale; each
// window's Copy then Paste. The rows a text changed are written as "was"/"now" rows, beside the
// tables' declared columns, so that the check judges them cell by cell.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSqlQuery>

#include "casesetup/metered_load_text.h"
#include "driver.h"
#include "gui/session/data_grid.h"
#include "gui/session/form_helpers.h"
#include "reference/calendar_file.h"
#include "session/current_case.h"
#include "session/grid_table.h"
#include "session/table_text.h"
#include "truth.h"
#include "window_list.h"

namespace kw::compare {

namespace {

// The lines of a text, without its empty ones.
QStringList Cells(const QString& text) {
  QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  for (QString& l : lines) l.remove('\r');
  return lines;
}

// The rows a step took away or changed ("was …") and those it added or changed ("now …").
QStringList Changes(const QStringList& before, const QStringList& after) {
  const QSet<QString> was(before.begin(), before.end()), now(after.begin(), after.end());
  QStringList out;
  for (const QString& row : before)
    if (!now.contains(row)) out << QStringLiteral("was ") + row;
  for (const QString& row : after)
    if (!was.contains(row)) out << QStringLiteral("now ") + row;
  return out;
}

std::map<QString, QStringList> DumpTables(session::Connection& db, const QStringList& tables) {
  std::map<QString, QStringList> rows;
  for (const QString& t : tables) rows[t] = DumpTable(db, t);
  return rows;
}

// What a step changed in the tables, and their declared columns.
void AddChanges(Outcome& o, session::Connection& db, const std::map<QString, QStringList>& before) {
  for (const auto& [table, rows] : before) {
    o.add(QStringLiteral("columns"), DeclaredColumns(db, table));
    o.add(QStringLiteral("stored"), Changes(rows, DumpTable(db, table)));
  }
}

// The rows the table holds under the keys of a text's lines (a date key under each reading of it).
QStringList TextRows(session::Connection& db, const QString& table, const QString& text) {
  const QStringList lines = Cells(text);
  if (lines.size() < 2) return {};
  std::map<QString, std::pair<QString, QString>> keys;  // upper-case name: name, declared type
  {
    QSqlQuery info = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(session::QuoteIdent(table)));
    while (info.next())
      if (info.value(5).toInt() > 0)
        keys[info.value(1).toString().toUpper()] = {info.value(1).toString(), info.value(2).toString().toUpper()};
  }
  const QStringList head = lines[0].split('\t');
  QStringList out;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList cells = lines[i].split('\t');
    QStringList where;
    QVariantList values;
    for (qsizetype c = 0; c < head.size(); ++c) {
      const auto key = keys.find(head[c].trimmed().toUpper());
      if (key == keys.end()) continue;
      const QString cell = cells.value(c).trimmed();
      // An empty key stands for what the text's layout gives it (a row's country): any.
      if (cell.isEmpty()) continue;
      if (key->second.second.contains(QLatin1String("DATE"))) {
        const QStringList dates = DateReadings(cell);
        QStringList marks;
        for (const QString& d : dates) {
          marks << QStringLiteral("?");
          values << d;
        }
        where << (dates.isEmpty() ? QStringLiteral("0")
                                  : QStringLiteral("substr(%1, 1, 10) IN (%2)")
                                        .arg(session::QuoteIdent(key->second.first), marks.join(',')));
      } else {
        where << session::QuoteIdent(key->second.first) + QStringLiteral(" = ?");
        values << cell;
      }
    }
    // A line whose every key is empty may stand for any row.
    out += where.isEmpty() ? DumpTable(db, table) : DumpTable(db, table, where.join(QStringLiteral(" AND ")), values);
  }
  out.removeDuplicates();
  return out;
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
  QString text = QString::fromUtf8(in.readAll());
  const auto before = DumpTables(d.s.MainConnection, reference::kCalendarTables);
  const bool asis = c.name.endsWith(QLatin1String("/asis"));
  try {
    session::ReadCurrentCase(d.s);
    // The program's own file of the rows this database holds.
    if (asis) text = reference::CalendarFileText(d.s, QStringLiteral("NO"));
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
  AddChanges(o, d.s.MainConnection, before);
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
  std::map<QString, QStringList> before;
  try {
    session::ReadCurrentCase(d.s);
    AddNeverAnalysed(d.s.MainConnection, d.s.Case.CurrentCountryId);
    before = DumpTables(d.s.MainConnection, {table});
    const QString text = ExportLikeTheCorpus(d.s, table);
    EmptyCountry(d.s.MainConnection, {table}, d.s.Case.CurrentCountryId);
    session::ImportToTable(d.s, table, true, text);
    o.add(QStringLiteral("written"), Cells(text));
    o.add(QStringLiteral("read back"), Cells(ExportLikeTheCorpus(d.s, table)));
  } catch (const std::exception& e) {
    d.prompter.log << Thrown(e);
  }
  o.add(QStringLiteral("messages"), d.prompter.log);
  AddChanges(o, d.s.MainConnection, before);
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
  // Else the first number column the grid shows that is no key, one more than it was.
  QString number;
  for (const session::ColumnInfo& col : bound->columns()) {
    if (col.isKey || keys.contains(col.name.toUpper())) continue;
    const bool numeric = col.type == session::ColumnType::Single || col.type == session::ColumnType::Double ||
                         col.type == session::ColumnType::Long || col.type == session::ColumnType::Integer;
    if (numeric && number.isEmpty()) number = col.name;
    if (col.type != session::ColumnType::Text || col.size < 24) continue;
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
    // Only the rows the window shows (its case, its grid): the others were never copied. A window
    // without Paste takes nothing back: its rows stay as they are.
    const session::Where& shown = bound->source().where;
    if (!changed.isEmpty() && paste) {
      db.exec(QStringLiteral("UPDATE %1 SET %2 = 'changed before the paste'%3")
                  .arg(session::QuoteIdent(table), session::QuoteIdent(changed), shown.sql()),
              shown.values());
    } else if (!number.isEmpty() && paste) {
      changed = number;
      db.exec(QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + 1%3")
                  .arg(session::QuoteIdent(table), session::QuoteIdent(number), shown.sql()),
              shown.values());
    }
    if (paste) {
      paste->trigger();
    } else {
      prompter.log << QStringLiteral("the window has no Paste");
    }
  } catch (const std::exception& e) {
    prompter.log << Thrown(e);
  }
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  o.add(QStringLiteral("figures"),
        QStringLiteral("table : %1, column changed before the paste: %2, copy: %3, paste: %4")
            .arg(table, changed.isEmpty() ? QStringLiteral("none") : changed,
                 copy ? QStringLiteral("the window's") : QStringLiteral("the grid's"),
                 paste ? QStringLiteral("the window's") : QStringLiteral("none")));
  o.add(QStringLiteral("messages"), prompter.log);
  o.add(QStringLiteral("written"), before);
  o.add(QStringLiteral("read back"), DumpTable(db, table));
  AddChanges(o, db, {{table, before}});
  ctx.write(o);
}

// ---- The program's own texts of days that do not follow each other, written and read back under
// the case's locale: "OwnExport:TABLE:DATE,DATE,…", "OwnCalendar:DATE,…" (special days of the
// calendar file) and "OwnMeteredLoadFile:DATE,…" (the case's metered load through its file).

QStringList DatesOf(const QString& command) { return command.section(':', -1).split(',', Qt::SkipEmptyParts); }

// Leaves the table's rows of the current country (and case, where it has cases) on `dates` only,
// each a copy of one of its rows with that date in DATE: every row of a table without countries.
// A table without such a row (the demo's special days) gets rows of a day type of the country.
void KeepOnlyDays(session::Session& s, const QString& table, const QStringList& dates) {
  session::Connection& db = s.MainConnection;
  QStringList columns, where;
  QVariantList values;
  for (const session::ColumnInfo& col : db.columns(table)) columns << col.name;
  const auto has = [&](const char* name) { return columns.contains(QLatin1String(name), Qt::CaseInsensitive); };
  if (has("COUNTRYID")) {
    where << QStringLiteral("COUNTRYID = ?");
    values << s.Case.CurrentCountryId;
  }
  if (has("CASEID")) {
    where << QStringLiteral("CASEID = ?");
    values << s.Case.CurrentCaseId;
  }
  const QString condition =
      where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
  QStringList quoted;
  for (const QString& c : columns) quoted << session::QuoteIdent(c);
  QSqlQuery first = db.query(
      QStringLiteral("SELECT %1 FROM %2%3 LIMIT 1").arg(quoted.join(','), session::QuoteIdent(table), condition),
      values);
  QVariantList row;
  if (first.next()) {
    for (int i = 0; i < columns.size(); ++i) row << first.value(i);
  } else {
    const QVariant dayType =
        db.scalar(QStringLiteral("SELECT DAYTYPEID FROM DAYTYPEDEF WHERE COUNTRYID = ? ORDER BY DAYTYPEID"),
                  {s.Case.CurrentCountryId});
    for (const QString& c : columns) {
      row << (c.compare(QLatin1String("COUNTRYID"), Qt::CaseInsensitive) == 0   ? QVariant(s.Case.CurrentCountryId)
              : c.compare(QLatin1String("DAYTYPEID"), Qt::CaseInsensitive) == 0 ? dayType
              : c.compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0 ? QVariant(QStringLiteral("A special day"))
                                                                           : QVariant());
    }
  }
  db.exec(QStringLiteral("DELETE FROM %1%2").arg(session::QuoteIdent(table), condition), values);
  QStringList marks;
  for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  const auto date = columns.indexOf(QStringLiteral("DATE"));
  for (const QString& day : dates) {
    row[date] = day;
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(session::QuoteIdent(table), quoted.join(','), marks.join(',')),
            row);
  }
}

void RunOwnExport(const RunContext& ctx, const CorpusCase& c) {
  Outcome o(c.family, c.name, c.about);
  DemoSession d(ctx.corpus + QStringLiteral("/demo.db"));
  d.s.Case.CurrentCaseId = QStringLiteral("TWO");
  const QString table = c.command.section(':', 1, 1);
  session::Connection& db = d.s.MainConnection;
  std::map<QString, QStringList> before;
  try {
    session::ReadCurrentCase(d.s);
    if (c.command.startsWith(QLatin1String("OwnCalendar:"))) {
      // Special days of the calendar file, beside the country's other calendar rows.
      const QString country = QStringLiteral("NO");
      const QString current = d.s.Case.CurrentCountryId;
      d.s.Case.CurrentCountryId = country;
      KeepOnlyDays(d.s, QStringLiteral("XHOLIDAY"), DatesOf(c.command));
      d.s.Case.CurrentCountryId = current;
      before = DumpTables(db, reference::kCalendarTables);
      const QString text = reference::CalendarFileText(d.s, country);
      o.add(QStringLiteral("written"), Cells(text));
      EmptyCountry(db, reference::kCalendarTables, country);
      reference::ImportCalendarText(d.s, text, country);
    } else if (c.command.startsWith(QLatin1String("OwnMeteredLoadFile:"))) {
      // The calibration window's Export to file, then its Import from file of that file.
      KeepOnlyDays(d.s, QStringLiteral("METEREDLOAD"), DatesOf(c.command));
      before = DumpTables(db, {QStringLiteral("METEREDLOAD")});
      const QString path = d.env.path(casesetup::kMeteredLoadFileName);
      d.prompter.saveAs = path;
      gui::session::SaveTextFile(d.prompter, casesetup::ExportMeteredLoad(d.s), casesetup::kMeteredLoadFileName, true);
      QFile written(path);
      if (written.open(QIODevice::ReadOnly))
        o.add(QStringLiteral("written"), Cells(QString::fromUtf8(written.readAll())));
      db.exec(QStringLiteral("DELETE FROM METEREDLOAD WHERE COUNTRYID = ? AND CASEID = ?"),
              {d.s.Case.CurrentCountryId, d.s.Case.CurrentCaseId});
      d.prompter.files = {path};
      casesetup::ImportMeteredLoad(d.s, false);
    } else {
      KeepOnlyDays(d.s, table, DatesOf(c.command));
      before = DumpTables(db, {table});
      const QString text = ExportLikeTheCorpus(d.s, table);
      o.add(QStringLiteral("written"), Cells(text));
      EmptyCountry(db, {table}, d.s.Case.CurrentCountryId);
      session::ImportToTable(d.s, table, true, text);
    }
  } catch (const std::exception& e) {
    d.prompter.log << Thrown(e);
  }
  o.add(QStringLiteral("messages"), d.prompter.log);
  AddChanges(o, db, before);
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
    if (c.command.startsWith(QLatin1String("Own"))) {
      RunOwnExport(ctx, c);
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
    const bool asis = c.name.endsWith(QLatin1String("/asis"));
    // The program's own text reads back the rows this database holds: exported here, so that it
    // holds them as they are (the demo's copy names its own files, not those the corpus was
    // written beside).
    const QString text = asis ? ExportLikeTheCorpus(d->s, table) : QString::fromUtf8(in.readAll());
    const QStringList before = DumpTable(d->s.MainConnection, table);
    d->prompter.log.clear();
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
    // What the import changed: the rows no longer there and those new or altered; of a text of one
    // row, the rows stored under its key as well.
    const QStringList after = DumpTable(d->s.MainConnection, table);
    const QStringList changed = Changes(before, after);
    o.add(QStringLiteral("columns"), DeclaredColumns(d->s.MainConnection, table));
    if (!asis) o.add(QStringLiteral("text rows"), TextRows(d->s.MainConnection, table, text));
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
