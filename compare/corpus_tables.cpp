// The corpus's tables family: each table of the demo as the program exports it, and spoilt.

#include <QLocale>
#include <QTextStream>
#include <functional>
#include <random>

#include "corpus_internal.h"

namespace kw::compare::corpus_detail {

namespace {

// ---- Table texts: each table of the demo as the program exports it, and with an empty, a bad and
// an extreme cell in each column of its first row.

}  // namespace

void WriteTables(Writer& w, const CorpusOptions& o) {
  if (!o.tableText || o.demoDatabase.isEmpty()) return;
  QFile::remove(w.root + "/demo.db");
  QFile::copy(o.demoDatabase, w.root + "/demo.db");
  for (const QString& table : o.tables) {
    const QString text = o.tableText(w.root + "/demo.db", table);
    if (text.isEmpty()) continue;
    QStringList lines = text.split(kCrLf, Qt::SkipEmptyParts);
    if (lines.size() < 2) continue;
    const QString about = "the table text of " + table;
    // A text the program wrote of its own rows reads back as those rows.
    Truth readback;
    readback.add({QStringLiteral("expect"), QStringLiteral("readback")});
    w.add({"tables", table + "/asis", "ImportTableText:" + table, {}, {}, about + " as exported"},
          {{"t.txt", text.toUtf8()}}, readback);
    const QStringList head = lines[0].split('\t');
    const QStringList row = lines[1].split('\t');
    for (int c = 0; c < head.size() && c < row.size(); ++c) {
      const std::vector<std::pair<QString, QString>> cells{
          {"empty", ""}, {"bad", "x?"}, {"huge", "1E+30"}, {"negative", "-5"}, {"grouped", "1,000"}};
      for (const auto& [what, cell] : cells) {
        QStringList changed = row;
        changed[c] = cell;
        const QString body = lines[0] + kCrLf + changed.join('\t') + kCrLf;
        w.add({"tables",
               QString("%1/%2-%3").arg(table, head[c], what),
               "ImportTableText:" + table,
               {},
               {},
               QString("%1, its first row's %2 %3 (\"%4\")").arg(about, head[c], what, cell)},
              {{"t.txt", body.toUtf8()}});
      }
    }
  }
}

// The demo's calendar file, and the same with a cell of each block's first row emptied or spoilt.
void WriteCalendarFiles(Writer& w, const CorpusOptions& o) {
  if (!o.calendarText || o.demoDatabase.isEmpty()) return;
  const QString text = o.calendarText(w.root + "/demo.db");
  if (text.isEmpty()) return;
  const QString about = QStringLiteral("the demo's calendar file");
  Truth readback;
  readback.add({QStringLiteral("expect"), QStringLiteral("readback")});
  w.add({"tables", "calendar/asis", "ImportCalendar", {}, {}, about + " as exported"}, {{"c.txt", text.toUtf8()}},
        readback);
  QStringList lines = text.split(kCrLf);
  for (int i = 0; i + 2 < lines.size(); ++i) {
    if (!lines[i].startsWith(QStringLiteral("TableName: "))) continue;
    const QString table = lines[i].mid(11).trimmed();
    const QStringList head = lines[i + 1].split('\t');
    for (const auto& [what, cell] :
         {std::pair{QStringLiteral("empty"), QString()}, std::pair{QStringLiteral("bad"), QStringLiteral("x?")}}) {
      for (int c = 0; c < head.size(); ++c) {
        QStringList changed = lines;
        QStringList row = changed[i + 2].split('\t');
        if (c >= row.size()) continue;
        row[c] = cell;
        changed[i + 2] = row.join('\t');
        w.add({"tables",
               QString("calendar/%1-%2-%3").arg(table, head[c], what),
               "ImportCalendar",
               {},
               {},
               QString("%1, block %2, its first row's %3 %4").arg(about, table, head[c], what)},
              {{"c.txt", changed.join(kCrLf).toUtf8()}});
      }
    }
  }
}

}  // namespace kw::compare::corpus_detail
