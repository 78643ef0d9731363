#pragma once
// Text and number helpers shared by the settings, the database session, the importers and the
// reports. Every helper is a free function without state.
//
// "Trimmed" means that leading and trailing blanks are removed: the space character only, never
// tabs. Positions taken or returned by the position-based readers count characters from 1, the
// way the import formats describe their columns.

#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kw::session {

// Removes leading and trailing blanks (spaces only; tabs and other white space stay).
QString TrimBlanks(const QString& text);
// The same as a view of `text`.
QStringView TrimmedBlanks(QStringView text);
// An id as ids are compared: trimmed of blanks, letter case folded in every alphabet (the
// database's own comparison of text keys folds A to Z only), so "øst" and "ØST" give one key.
QString CaselessId(const QString& id);
// An id in upper case by the rule ids are compared by: each letter by its own upper case (never
// "ß" to "SS"), where that folds as the letter does, so that CaselessId of the result is CaselessId
// of the id.
QString UpperCaseId(const QString& id);
// A key value as a NOCASE column compares it: A to Z folded, every other character as it is.
QString FoldCase(const QString& text);
// Whether two key values name one row as the database compares them: trimmed of blanks, A to Z
// folded, every other letter as it is ("ÅR" and "år" are two cases, "TWO" and "two" one).
bool SameKeyValue(const QString& a, const QString& b);

// The characters that are a tab or printable (code 32 and up, but not 254 and 255 of the
// Latin range), trimmed of blanks. Line ends and other control characters are dropped.
QString PrintableText(QStringView value);

// The characters with code 32 or more, trimmed of blanks.
QString StripControlChars(const QString& value);

// ---- Numbers ----------------------------------------------------------------------------------

// Reads the longest leading number of the text, with "." as the decimal mark: an optional sign,
// digits with at most one decimal point, an optional exponent (E or D, optional sign, digits).
// Blanks, tabs and line feeds anywhere in the text are skipped ("1 234" reads 1234); "&H" and
// "&O" read a hexadecimal or octal whole number. A text that does not begin with a number is 0.
double ReadLeadingNumber(QStringView text);
// The same for a single-precision value: the number rounded from its own digits straight to the
// nearest float. Rounded first to the nearest double, a text can round a second time the other way
// (7.038531E-26, the shortest text of a float, would read as that float's neighbour).
float ReadLeadingSingle(QStringView text);

// The text with the locale's decimal mark and every "," written as ".": the one rule of decimal
// marks for numbers read from text, so that a number written in any locale (Arabic and Persian
// write U+066B) reads back whole wherever it is read.
QString WithDecimalPoint(const QString& text);

// A number typed or imported as text, whatever the decimal mark: the text is trimmed, empty text
// gives 0, the decimal marks become "." (WithDecimalPoint) and the leading number is read
// (ReadLeadingNumber). Thousands separators are not supported: "1,234.5" reads as 1.234. Where a
// text that is not a number must be refused, read it with LocaleNumber (locale_text.h) instead.
double ToNumber(const QString& value);
// ToNumber for a single-precision value (ReadLeadingSingle).
float ToSingle(const QString& value);

// ---- Front-cutting tokenizers: each cuts a piece off the front of `text` -----------------------
// `text` is a view of the caller's string, which must outlive it; cutting moves the view's start
// and copies nothing but the piece returned, so reading a whole file piece by piece takes time in
// proportion to its length. NextToken, NextField and NextNumber look through the whole view for
// their separator: give them one line (from NextLine), not a whole file.

// The part of `text` before the delimiter, trimmed; `text` keeps what follows the delimiter's
// first character, trimmed. An empty delimiter means ";"; when the delimiter does not occur the
// first ";" separates instead. Without either, the whole text is returned untrimmed and `text`
// becomes empty. A delimiter in the first place gives "".
QString NextToken(QStringView& text, const QString& delimiter);

// The next field of `text`, not trimmed. The separator is the first tab when the text holds one,
// else the first ";", else ",", else ".", else a blank. `text` keeps what follows, trimmed (only
// one character is dropped, the rest untrimmed, when the text begins with the separator, which
// gives ""). Without a separator the whole text is the field; an empty text gives `defaultValue`.
QString NextField(QStringView& text, const QString& defaultValue);

// The next number of `text` (ToNumber of the field). The separator is the first tab, else ";",
// else ","; when none occurs, `text` loses its leading blanks and a blank separates. `text`
// keeps what follows without leading blanks. An empty text or an empty first field gives
// `defaultValue`; a text without separator is read whole ("." as the decimal mark).
float NextNumber(QStringView& text, float defaultValue);
// The field that NextNumber reads, cut the same way: empty where NextNumber gives its default.
// `last` is set when no separator followed (the field is the rest of the text).
QStringView NextNumberField(QStringView& text, bool* last = nullptr);
// The two numbers of an answer such as "7,20", cut as NextNumber cuts them: each a whole number
// from `lo` to `hi` as the user types it (TypedWhole: a grouped "1.000" is none), an empty field
// giving its default; nullopt when either is no such number ("7,2O") or text follows them.
std::optional<std::pair<int, int>> WholeNumberPair(QStringView answer, int lo, int hi, int first, int second);

// The text up to its first CR or LF, not trimmed; `text` keeps what follows the break, and one
// further CR or LF directly after it is dropped too (so CR LF ends one line, CR LF CR LF leaves
// an empty line for the next call). Without a break the whole text is returned.
QString NextLine(QStringView& text);

// The text up to its first CR or LF as a view, nothing copied; `text` keeps what follows the line's
// end, where CR LF is one end but any other second break is an empty line (unlike NextLine). For
// readers that end their data at an empty line.
QStringView CutLine(QStringView& text);

// A cell cut off a text or read at a position, with the character that ended it.
struct TextCell {
  QString text;
  QChar delimiter;     // the separator found; the text's last character when none followed
  bool atEnd = false;  // no separator followed: the cell ran to the end of the text
};

// The next cell of `text`, ended by the first ";", tab, CR or LF (not trimmed); `text` keeps the
// rest as NextLine leaves it. Without a separator the whole text is the cell. An empty text gives
// an empty cell with a null delimiter.
TextCell TakeCell(QStringView& text);

// ---- Position-based readers (positions from 1) -------------------------------------------------
// Each returns the cell that starts at `position`. The character at the position is never taken
// as a separator: the scan starts at the next one. Afterwards `position` is the character after
// the separator (two on after a CR LF), or the text's length + 1 when the cell ran to the end.
// A position beyond the text's end gives an empty cell and moves the position on by 2.

// A cell ended by ";", tab, CR or LF. A cell that runs to the end of the text is trimmed and has
// `atEnd` set and the text's last character as delimiter. Beyond the end: empty, atEnd set.
TextCell NextCell(qsizetype& position, const QString& text);

// A cell ended by `delimiter`, CR or LF; a cell that runs to the end of the text is not trimmed.
QString NextCellAt(qsizetype& position, const QString& text, QChar delimiter);

// A line that a text file holds more than 10001 characters of without a break.
class LineTooLongError : public std::runtime_error {
 public:
  explicit LineTooLongError(const QString& description) : std::runtime_error(description.toStdString()) {}
  QString description() const { return QString::fromStdString(what()); }
};

// The line that starts at `position`, up to the next CR or LF, filtered by PrintableText.
// Throws LineTooLongError ("Possible error i line: " and the 100 characters before the point
// reached) when the line runs more than 10001 characters and the text goes on past it.
QString LineAt(qsizetype& position, const QString& text);

// ---- Fields, filters and small operations ------------------------------------------------------

// The n-th field (n from 1) of `text`, trimmed. An empty delimiter means ";". Runs of delimiters
// count as one and a delimiter at the very start is passed over; the last field counts only when
// a delimiter stands before it, so a text without any delimiter gives "". A field number beyond
// the text's fields gives "".
QString FieldOf(const QString& text, const QString& delimiter, int n);

// The text with every CR and every LF replaced by one blank.
QString LineBreaksToSpaces(const QString& text);

// The text trimmed of blanks, then with every trailing tab removed (blanks before them stay).
QString TrimTabs(const QString& value);

// The file name of a path: the part after the last "/" or "\"; the whole text when it holds
// neither; "" when it ends in one.
QString FileNameOfPath(const QString& value);

// `piece` repeated once for each character of `pattern` (underlines a heading with "-").
QString RepeatText(const QString& pattern, const QString& piece);

// The number of occurrences of `sought`, overlapping ones included. For a sought LF the result
// is the number of lines: one more is counted when characters follow the last LF (or a non-empty
// text holds none). An empty sought text gives 0.
int CountOccurrences(const QString& text, const QString& sought);

// Every occurrence of `sought` replaced by `replacement`, from left to right. The first one is
// found without regard to letter case, each later one exactly; the search goes on behind the
// inserted replacement, so a replacement holding the sought text is not replaced again. An empty
// sought text leaves the text unchanged.
QString ReplaceText(const QString& text, const QString& sought, const QString& replacement);

// The value of an XML attribute: `key` is sought after `position` (0 searches from the start);
// the next double quote after it opens the value and `position` moves to that quote. The result
// is the text up to the next double quote, or "" when that closing quote is missing or lies at
// or beyond `limit`. When the key (or an opening quote after it) does not occur, the result is ""
// and `position` becomes 0; callers end their loops on an empty result.
QString NextQuotedValue(const QString& key, const QString& text, qsizetype& position, qsizetype limit);

// What a delete command tells: " 3 records deleted.", the count with the blank of its sign place.
QString RecordsDeletedMessage(int count);

}  // namespace kw::session
