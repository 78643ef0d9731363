// The corpus's tables family: each table of the demo as the program exports it, and spoilt; and the
// program's own texts of days that do not follow each other under every locale.

#include <QLocale>
#include <QTextStream>
#include <functional>
#include <random>

#include "corpus_internal.h"

namespace kw::compare::corpus_detail {

namespace {

// The locales the program's own texts are written and read back under: those the files of the
// locale family are read under.
const QStringList& OwnTextLocales() {
  static const QStringList locales{"C",     "en_US", "en_GB", "de_DE", "nb_NO", "sv_SE", "da_DK",
                                   "fi_FI", "en_AU", "es_PR", "bg_BG", "hi_IN", "bn_BD"};
  return locales;
}

// The program's own texts of days that do not follow each other, each written by the program under
// a locale and read back under the same (the driver writes them as it runs): every row as it was,
// and no question about the order of their dates, which days up to the 12th leave open.
void WriteOwnTexts(Writer& w) {
  struct Own {
    QString name, command, about;
    double unit;  // the last digit the text writes a curve's values to; 0: the curve as stored
  };
  const std::vector<Own> texts{
      {"METEREDLOAD-5th-of-three-months", "OwnExport:METEREDLOAD:2025-01-05,2025-02-05,2025-03-05",
       "the table text of METEREDLOAD of days on 5 January, 5 February and 5 March 2025", 0},
      {"CLIMATEDATA-1st-of-four-months", "OwnExport:CLIMATEDATA:2025-01-01,2025-02-01,2025-03-01,2025-04-01",
       "the table text of CLIMATEDATA of days on the 1st of January, February, March and April 2025", 0},
      {"XHOLIDAY-5-January-of-three-years", "OwnExport:XHOLIDAY:2023-01-05,2024-01-05,2025-01-05",
       "the table text of XHOLIDAY of special days on 5 January 2023, 2024 and 2025", 0},
      {"calendar-1-February-and-5-March", "OwnCalendar:2025-02-01,2025-03-05",
       "the calendar file with special days on 1 February and 5 March 2025", 0},
      // The file writes MW with three decimals.
      {"meteredload-file-5th-of-three-months", "OwnMeteredLoadFile:2025-01-05,2025-02-05,2025-03-05",
       "the case metered load of days on 5 January, 5 February and 5 March 2025 through Export to file and "
       "Import from file",
       0.001},
  };
  for (const QString& locale : OwnTextLocales()) {
    for (const Own& t : texts) {
      Truth truth = UnchangedRows();
      if (t.unit > 0) truth.add({QStringLiteral("written-unit"), QString::number(t.unit)});
      w.add({"tables",
             "own/" + t.name + '/' + locale,
             t.command,
             {},
             {},
             t.about + ", written and read back under " + locale,
             locale},
            {}, truth);
    }
  }
}

}  // namespace

// ---- Table texts: each table of the demo as the program exports it, and with an empty, a bad, an
// extreme or a grouped cell in each column of its first row.

void WriteTables(Writer& w, const CorpusOptions& o) {
  if (!o.tableText || o.demoDatabase.isEmpty()) return;
  WriteOwnTexts(w);
  QFile::remove(w.root + "/demo.db");
  QFile::copy(o.demoDatabase, w.root + "/demo.db");
  for (const QString& table : o.tables) {
    const QString text = o.tableText(w.root + "/demo.db", table);
    if (text.isEmpty()) continue;
    QStringList lines = text.split(kCrLf, Qt::SkipEmptyParts);
    if (lines.size() < 2) continue;
    const QString about = "the table text of " + table;
    // A text the program wrote of its own rows reads back as those rows, every cell as it was.
    // (A table without a key is matched on none: its text is compared only.)
    const bool keyed = !o.keyless.contains(table);
    w.add({"tables", table + "/asis", "ImportTableText:" + table, {}, {}, about + " as exported"},
          {{"t.txt", text.toUtf8()}}, keyed ? UnchangedRows() : Truth());
    const QStringList head = lines[0].split('\t');
    const QStringList row = lines[1].split('\t');
    for (int c = 0; c < head.size() && c < row.size(); ++c) {
      const std::vector<std::pair<QString, QString>> cells{
          {"empty", ""}, {"bad", "x?"}, {"huge", "1E+30"}, {"negative", "-5"}, {"grouped", "1,000"}};
      for (const auto& [what, cell] : cells) {
        QStringList changed = row;
        changed[c] = cell;
        const QString body = lines[0] + kCrLf + changed.join('\t') + kCrLf;
        // Edited by another hand: its row stored as it holds it, or refused naming its line.
        Truth edited;
        if (keyed) {
          edited.add({QStringLiteral("expect"), QStringLiteral("as-written")});
          edited.add({QStringLiteral("table"), table});
          edited.add(QStringList{QStringLiteral("text-head")} + head);
          edited.add(QStringList{QStringLiteral("text-line"), QStringLiteral("2")} + changed);
          // Its line: the file's second, the text's first of rows.
          edited.add({QStringLiteral("names"), QStringLiteral("line:2|line:1")});
          // A row that names no country is one of the country the text was written of.
          const qsizetype country = head.indexOf(QStringLiteral("COUNTRYID"));
          if (country >= 0) edited.add({QStringLiteral("empty-is"), QStringLiteral("COUNTRYID"), row.value(country)});
        }
        w.add({"tables",
               QString("%1/%2-%3").arg(table, head[c], what),
               "ImportTableText:" + table,
               {},
               {},
               QString("%1, its first row's %2 %3 (\"%4\")").arg(about, head[c], what, cell)},
              {{"t.txt", body.toUtf8()}}, edited);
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
  w.add({"tables", "calendar/asis", "ImportCalendar", {}, {}, about + " as exported"}, {{"c.txt", text.toUtf8()}},
        UnchangedRows());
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
