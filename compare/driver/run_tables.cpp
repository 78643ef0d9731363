// Table texts of every table of the demo through the table import (the grids' Paste and the File >
// Import of table text), as exported and with an empty, bad, extreme or grouped cell.

#include <QFile>

#include "driver.h"
#include "reference/calendar_file.h"
#include "session/current_case.h"
#include "session/table_text.h"

namespace kw::compare {

namespace {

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
  try {
    session::ReadCurrentCase(d.s);
    reference::ImportCalendarText(d.s, text, QStringLiteral("NO"));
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
    const QString t = c.command.section(':', 1);
    if (t != table || !d) {
      table = t;
      d = std::make_unique<DemoSession>(ctx.corpus + QStringLiteral("/demo.db"));
      d->s.Case.CurrentCaseId = QStringLiteral("TWO");
      try {
        session::ReadCurrentCase(d->s);
        bool countries = false;
        for (const session::ColumnInfo& col : d->s.MainConnection.columns(table))
          countries = countries || col.name.compare(QLatin1String("COUNTRYID"), Qt::CaseInsensitive) == 0;
        pristine = countries ? session::ExportTableToText(d->s, table, d->s.MainConnection)
                             : session::ExportTableToText(d->s, table, d->s.MainConnection, session::Where());
      } catch (const std::exception&) {
      }
    }
    Outcome o(c.family, c.name, c.about);
    QFile in(ctx.file(c.files.value(0)));
    in.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(in.readAll());
    const QStringList before = DumpTable(d->s.MainConnection, table);
    d->prompter.log.clear();
    try {
      session::ImportToTable(d->s, table, true, text);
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
