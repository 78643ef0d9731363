#pragma once
// What the customer-type text imports share: cutting a text into lines, reading the label line,
// finding the text to import, the parts of their messages and the closing question.

#include <QString>
#include <QStringList>
#include <cmath>
#include <functional>
#include <optional>

#include "model/reader_support.h"
#include "session/session.h"
#include "session/text.h"

namespace kw::customertypes::detail {

// The lines of a text, one after the other: CR, LF or CR LF ends a line, and a second break
// character right after the first goes with it, as NextLine cuts lines. Works by position, so a
// long text is cut in one pass.
class TextLines {
 public:
  explicit TextLines(QString text) : text_(std::move(text)), rest_(text_) {}
  TextLines(const TextLines&) = delete;  // `rest_` views `text_`
  TextLines& operator=(const TextLines&) = delete;
  bool AtEnd() const { return rest_.isEmpty(); }
  QString Next() { return session::NextLine(rest_); }

 private:
  QString text_;
  QStringView rest_;
};

// The labels of a label line: cut at tabs with NextToken, trimmed and upper-cased; at most
// `maxLabels`, ending at the first empty one.
QStringList ReadLabels(const QString& line, int maxLabels = 106);

// The text to import: `text` when `fromClipboard` is set ("Clipboard empty" when it is empty),
// else the text of a file that the user picks in a dialog titled `title`. nullopt when there is
// none: cancelled, or a file that cannot be read (said so).
std::optional<QString> ImportSource(session::Prompter& p, bool fromClipboard, const QString& text,
                                    const QString& title);

// " Lineno :" and the line's number, " Line: " and its text.
QString LineReference(int lineNo, const QString& line);
// The end of every message that stops an import.
inline const QString kCanceledTail =
    QStringLiteral("\n Please correct the error. \n All updates from the import are canceled.");

// Reads one data line (its number from 1) into the database; the message that stops the import,
// or nothing to go on.
using LineReader = std::function<std::optional<QString>(const QString& line, int lineNo)>;

struct LinesImported {
  bool committed = false;
  int lines = 0;  // data lines read
};

// The data lines that follow the label line, read in one transaction up to the end of the text or
// the first line that is empty after trimming blanks; pending window events run before each line.
// A line that stops the import rolls it back with its message; at the end "Save all changes?"
// decides between commit (the count and " records are updated in " `table`) and rollback. A
// change the database refuses meanwhile (a reader passes it on) stops it naming no line, and says
// that nothing of `source` (ImportedFile) is stored.
LinesImported ImportLines(session::Session& s, TextLines& lines, const QString& table, const QString& source,
                          const LineReader& read);

using model::detail::RoundHalfEven;

// Adds `country` to `countries` unless it is there (letter case ignored).
void NoteCountry(QStringList& countries, const QString& country);

}  // namespace kw::customertypes::detail
