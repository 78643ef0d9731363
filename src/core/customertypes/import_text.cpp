/*
 * Holds the steps the customer-type text imports share. ImportSource gets the text from the
 * clipboard or a chosen file. ReadLabels reads the label line. ImportLines passes each following
 * data line to the caller's LineReader inside one transaction and ends with the save question.
 * LineReference and NoteCountry help the readers build their messages and country lists.
 */
#include "customertypes/import_text.h"

#include "session/busy.h"
#include "session/text.h"
#include "session/text_file.h"

namespace kw::customertypes::detail {

using session::Button;
using session::Buttons;

// For example, "a\t b\t\tc" gives "A" and "B", and the empty third label stops the reading, so "C"
// is never reached.
QStringList ReadLabels(const QString& line, int maxLabels) {
  QStringList labels;
  QStringView rest = line;
  while (!rest.isEmpty() && labels.size() < maxLabels) {
    const QString label = session::TrimBlanks(session::NextToken(rest, QStringLiteral("\t")));
    if (label.isEmpty()) break;
    labels << label.toUpper();
  }
  return labels;
}

std::optional<QString> ImportSource(session::Prompter& p, bool fromClipboard, const QString& text,
                                    const QString& title) {
  if (fromClipboard) {
    if (text.isEmpty()) {
      p.message(QStringLiteral("Clipboard empty"));
      return std::nullopt;
    }
    return text;
  }
  session::FileDialogRequest request;
  request.title = title;
  request.filter = QStringLiteral("Txt files (*.txt)");
  request.initialName = QStringLiteral("*.TXT");
  request.defaultSuffix = QStringLiteral("txt");
  const auto path = p.openFile(request);
  // An empty path is treated like Cancel.
  if (!path || path->isEmpty()) return std::nullopt;
  try {
    QString content = session::ReadTextFile(*path);
    // A file without a line has nothing to import; it ends the import as a cancel does.
    if (content.isEmpty()) return std::nullopt;
    return content;
  } catch (const std::exception& e) {
    // Any std::exception from reading the file is shown and ends the import as having no text.
    p.message(kw::session::FailureText(e, QStringLiteral("An error occurred, :") + QString::fromStdString(e.what())));
    return std::nullopt;
  }
}

QString LineReference(int lineNo, const QString& line) {
  return QStringLiteral(" Lineno :") + QString::number(lineNo) + QStringLiteral(" Line: ") + line;
}

LinesImported ImportLines(session::Session& s, TextLines& lines, const QString& table, const QString& source,
                          const LineReader& read) {
  session::Prompter& p = s.prompter();
  session::Connection& db = s.MainConnection;
  LinesImported out;
  try {
    session::TransactionScope transaction(db, session::kTaskImport);
    while (!lines.AtEnd()) {
      const QString line = lines.Next();
      // An empty line ends the data, so any lines after it are never read.
      if (session::TrimBlanks(line).isEmpty()) break;
      ++out.lines;
      p.yield();
      if (const std::optional<QString> stop = read(line, out.lines)) {
        // The rollback comes before the message, and committed stays false while lines keeps the
        // count so far.
        transaction.Rollback();
        p.message(*stop);
        return out;
      }
    }
    // The question is asked even when no data line was read.
    if (p.ask(QStringLiteral("Save all changes?"), Buttons::YesNo) != Button::Yes) {
      transaction.Rollback();
      p.message(QStringLiteral("No records are updated in ") + table);
      return out;
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    p.message(session::ImportFailureText(e, QStringLiteral("An error occurred, :") + QString::fromStdString(e.what()),
                                         source));
    return out;
  }
  out.committed = true;
  p.message(QString::number(out.lines) + QStringLiteral(" records are updated in ") + table);
  return out;
}

void NoteCountry(QStringList& countries, const QString& country) {
  // The spelling first noted is kept.
  if (!countries.contains(country, Qt::CaseInsensitive)) countries << country;
}

}  // namespace kw::customertypes::detail
