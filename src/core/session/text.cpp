/*
 * Text helpers the session code builds on. They trim only the space character, handle case for ids
 * and key values, drop control characters, and read the leading number of a text, taking ',' or
 * the locale's mark as the decimal point and reading &H/&O whole numbers. The rest cut texts into
 * tokens, fields, cells and lines, in two cursor styles. The view-taking functions consume the
 * front of the QStringView they are handed. NextCell, NextCellAt and LineAt instead move a 1-based
 * position through an unchanged QString, adding two on each call once it has passed the end.
 */
#include "session/text.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "session/locale_text.h"
#include "session/number_text.h"

namespace kw::session {

namespace {

constexpr QChar kBlank = QLatin1Char(' ');
constexpr QChar kTab = QLatin1Char('\t');
constexpr QChar kCr = QLatin1Char('\r');
constexpr QChar kLf = QLatin1Char('\n');

bool IsBreak(QChar c) { return c == kCr || c == kLf; }
// Cells end at a semicolon, a tab, a CR or an LF; a comma or blank never ends one.
bool IsCellSeparator(QChar c) { return c == QLatin1Char(';') || c == kTab || IsBreak(c); }

// Only the space character is dropped; a leading tab stays.
QStringView TrimLeadingBlanks(QStringView text) {
  qsizetype start = 0;
  while (start < text.size() && text.at(start) == kBlank) ++start;
  return text.sliced(start);
}

// The rest of `text` after a break at index `at`: one further CR or LF right after a CR or LF is
// dropped with it.
QStringView RestAfter(QStringView text, qsizetype at) {
  qsizetype next = at + 1;
  // A doubled CR or LF also collapses, so in "a\n\nb" the line after "a" is "b" and the empty line
  // between is lost.
  if (IsBreak(text.at(at)) && next < text.size() && IsBreak(text.at(next))) ++next;
  return text.sliced(next);
}

// The index of the first character of `text` at or after `from` that `isSeparator` accepts.
template <typename Pred>
qsizetype FindFirst(QStringView text, qsizetype from, Pred isSeparator) {
  for (qsizetype i = from; i < text.size(); ++i) {
    if (isSeparator(text.at(i))) return i;
  }
  return -1;
}

// The new position (from 1) after a separator at index `at`: two on after a CR LF.
qsizetype PositionAfter(QStringView text, qsizetype at) {
  // `at` counts from 0 and positions from 1, so at + 2 is the character after the separator: in
  // "ab;c" the ';' at index 2 gives position 4, the 'c'.
  if (text.at(at) == kCr && at + 1 < text.size() && text.at(at + 1) == kLf) return at + 3;
  return at + 2;
}

// The whole text as one piece; `text` becomes empty.
QString TakeAll(QStringView& text) {
  QString whole = text.toString();
  text = {};
  return whole;
}

double DigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  // 99 exceeds every base used, so a digit scan stops at any other character.
  return 99;
}

bool IsDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

}  // namespace

QString TrimBlanks(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text.at(start) == kBlank) ++start;
  while (end > start && text.at(end - 1) == kBlank) --end;
  return text.mid(start, end - start);
}

// Trims spaces, then applies Unicode case folding to the whole id.
QString CaselessId(const QString& id) { return TrimBlanks(id).toCaseFolded(); }

QString UpperCaseId(const QString& id) {
  QString out;
  out.reserve(id.size());
  // Each code point is uppercased only where the uppercase form folds to what the original folds
  // to; otherwise the original code point is kept.
  for (const char32_t c : id.toUcs4()) {
    const char32_t upper = QChar::toUpper(c);
    const char32_t kept = QChar::toCaseFolded(upper) == QChar::toCaseFolded(c) ? upper : c;
    out.append(QString::fromUcs4(&kept, 1));
  }
  return out;
}

QString FoldCase(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    // Only ASCII letters are lowered, so SameKeyValue matches "Ab " with "ab" but tells non-ASCII
    // letters of another case apart.
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
  }
  return out;
}

bool SameKeyValue(const QString& a, const QString& b) { return FoldCase(TrimBlanks(a)) == FoldCase(TrimBlanks(b)); }

QString PrintableText(QStringView value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    const char16_t u = c.unicode();
    // Keeps tabs and every character from 32 up except 0xFE and 0xFF; CR, LF and other controls
    // are dropped before the spaces are trimmed.
    if (u == u'\t' || (u >= 32 && u != 0xFE && u != 0xFF)) out.append(c);
  }
  return TrimBlanks(out);
}

QString StripControlChars(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    // Unlike PrintableText this drops tabs too.
    if (c.unicode() >= 32) out.append(c);
  }
  return TrimBlanks(out);
}

namespace {

// The leading number of a text as ReadLeadingNumber reads it: the value of a "&H" or "&O" whole
// number, or the text of a decimal number for std::from_chars (empty when there is none), its sign
// apart.
struct LeadingNumber {
  std::optional<double> whole;
  std::string number;
  bool negative = false;
  int exponentSign = 0;  // of a written exponent; 0 without one
};

LeadingNumber LeadingNumberOf(QStringView text) {
  QString s;
  s.reserve(text.size());
  // Spaces, tabs and LFs are removed throughout, not only at the ends, so "1 234.5" reads 1234.5;
  // CR is kept.
  for (const QChar c : text) {
    if (c != kBlank && c != kTab && c != kLf) s.append(c);
  }
  LeadingNumber out;
  if (s.size() >= 2 && s.at(0) == QLatin1Char('&')) {
    const QChar kind = s.at(1).toUpper();
    // "&h" and "&o" count too; after '&' with any other letter the whole number read is 0.
    const double base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    double value = 0;
    if (base != 0) {
      // Digits are read until the first one the base does not allow, so "&O78" reads 7; no sign is
      // allowed before '&'.
      for (qsizetype i = 2; i < s.size() && DigitValue(s.at(i)) < base; ++i) value = value * base + DigitValue(s.at(i));
    }
    out.whole = value;
    return out;
  }

  std::string& number = out.number;
  qsizetype i = 0;
  // The sign is kept apart because std::from_chars is handed only the magnitude.
  if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
    out.negative = s.at(i) == QLatin1Char('-');
    ++i;
  }
  bool digits = false;
  while (i < s.size() && IsDigit(s.at(i))) {
    number += static_cast<char>(s.at(i++).unicode());
    digits = true;
  }
  if (i < s.size() && s.at(i) == QLatin1Char('.')) {
    number += '.';
    ++i;
    while (i < s.size() && IsDigit(s.at(i))) {
      number += static_cast<char>(s.at(i++).unicode());
      digits = true;
    }
  }
  // At least one digit before or after the point is needed: ".5" reads, "." or "-x" gives no
  // number.
  if (!digits) {
    number.clear();
    return out;
  }
  if (i < s.size()) {
    const QChar e = s.at(i).toUpper();
    // A 'D' exponent is written to from_chars as 'e'; an exponent letter with no digits after it
    // is ignored, so "1e" reads 1.
    if (e == QLatin1Char('E') || e == QLatin1Char('D')) {
      qsizetype j = i + 1;
      std::string exponent = "e";
      int sign = 1;
      if (j < s.size() && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-'))) {
        sign = s.at(j) == QLatin1Char('-') ? -1 : 1;
        exponent += static_cast<char>(s.at(j++).unicode());
      }
      const qsizetype firstDigit = j;
      while (j < s.size() && IsDigit(s.at(j))) exponent += static_cast<char>(s.at(j++).unicode());
      if (j > firstDigit) {
        number += exponent;
        out.exponentSign = sign;
      }
    }
  }
  return out;
}

// The decimal number of `n` without its sign; a number beyond the range of T reads as infinity
// when it is large, as 0 when it is small.
template <typename T>
T Magnitude(const LeadingNumber& n) {
  T value = 0;
  // On result_out_of_range std::from_chars leaves `value` as it was, so the overflow or underflow
  // case is decided below.
  const auto [ptr, ec] = std::from_chars(n.number.data(), n.number.data() + n.number.size(), value);
  if (ec != std::errc::result_out_of_range) return value;
  if constexpr (std::is_same_v<T, double>) {
    return n.exponentSign > 0 ? HUGE_VAL : 0.0;
  } else {
    // The double reading tells a float's overflow from its underflow, also without an exponent.
    return Magnitude<double>(n) >= 1 ? std::numeric_limits<T>::infinity() : T(0);
  }
}

template <typename T>
T ReadLeading(QStringView text) {
  const LeadingNumber n = LeadingNumberOf(text);
  // An &H or &O value ignores `negative`, which the decimal path alone sets.
  if (n.whole) return static_cast<T>(*n.whole);
  // Text with no leading number, such as "abc", reads as 0; characters after the number are
  // ignored, so "12kg" reads 12.
  if (n.number.empty()) return 0;
  const T value = Magnitude<T>(n);
  // The sign is applied last, so "-1e999" gives minus infinity.
  return n.negative ? -value : value;
}

}  // namespace

double ReadLeadingNumber(QStringView text) { return ReadLeading<double>(text); }

float ReadLeadingSingle(QStringView text) { return ReadLeading<float>(text); }

QString WithDecimalPoint(const QString& text) {
  QString out = text;
  const QString mark = QLocale().decimalPoint();
  if (!mark.isEmpty() && mark != QLatin1String(".")) out.replace(mark, QStringLiteral("."));
  // Every comma also becomes a point whatever the locale, so "1,234" reads as 1.234.
  out.replace(QLatin1Char(','), QLatin1Char('.'));
  return out;
}

double ToNumber(const QString& value) {
  const QString s = TrimBlanks(value);
  // A text of only blanks gives 0 without a scan.
  if (s.isEmpty()) return 0;
  return ReadLeadingNumber(WithDecimalPoint(s));
}

float ToSingle(const QString& value) {
  const QString s = TrimBlanks(value);
  if (s.isEmpty()) return 0;
  return ReadLeadingSingle(WithDecimalPoint(s));
}

QString NextToken(QStringView& text, const QString& delimiter) {
  const QString delim = delimiter.isEmpty() ? QStringLiteral(";") : delimiter;
  if (text.isEmpty()) return QString();
  qsizetype at = text.indexOf(delim);
  // When the delimiter is missing, a semicolon is looked for instead.
  if (at < 0) at = text.indexOf(QLatin1Char(';'));
  // The last token is returned as it stands, without trimming.
  if (at < 0) return TakeAll(text);
  const QString token = TrimmedBlanks(text.first(at)).toString();
  text = TrimmedBlanks(text.sliced(at + 1));
  return token;
}

QString NextField(QStringView& text, const QString& defaultValue) {
  if (text.isEmpty()) return defaultValue;
  qsizetype at = -1;
  // The first kind of separator present anywhere wins, not the earliest one: in "a b;c" the field
  // is "a b" and the rest "c".
  for (const QChar separator : {kTab, QChar(u';'), QChar(u','), QChar(u'.'), kBlank}) {
    at = text.indexOf(separator);
    if (at >= 0) break;
  }
  if (at < 0) return TakeAll(text);
  // A separator at the front gives an empty field and drops only that character; empty text
  // instead gives `defaultValue`.
  if (at == 0) {
    text = text.sliced(1);
    return QString();
  }
  const QString field = text.first(at).toString();
  text = TrimmedBlanks(text.sliced(at + 1));
  return field;
}

QStringView NextNumberField(QStringView& text, bool* last) {
  if (last) *last = false;
  if (text.isEmpty()) return {};
  qsizetype at = -1;
  // No '.' here, so decimal points stay inside a number, while a comma always separates: "1,5" is
  // two fields.
  for (const QChar separator : {kTab, QChar(u';'), QChar(u',')}) {
    at = text.indexOf(separator);
    if (at >= 0) break;
  }
  if (at < 0) {
    // Without tab, ';' or ',' the fields are blank-separated, after leading blanks are skipped.
    text = TrimLeadingBlanks(text);
    at = text.indexOf(kBlank);
  }
  if (at < 0) {
    const QStringView whole = text;
    text = {};
    // `last` is set only when no separator remains; empty text returns an empty field with `last`
    // false.
    if (last) *last = true;
    return whole;
  }
  const QStringView field = text.first(at);
  text = at == 0 ? text.sliced(1) : TrimLeadingBlanks(text.sliced(at + 1));
  return field;
}

float NextNumber(QStringView& text, float defaultValue) {
  bool last = false;
  const QStringView field = NextNumberField(text, &last);
  // The last field skips ToNumber, so a text of only blanks reads 0 rather than `defaultValue`.
  if (last) return static_cast<float>(ReadLeadingNumber(field));
  return field.isEmpty() ? defaultValue : static_cast<float>(ToNumber(field.toString()));
}

std::optional<std::pair<int, int>> WholeNumberPair(QStringView answer, int lo, int hi, int first, int second) {
  const auto next = [&](int empty) -> std::optional<long long> {
    const QStringView field = NextNumberField(answer);
    if (TrimmedBlanks(field).isEmpty()) return empty;
    // A non-empty field is handed to TypedWhole, whose empty result makes the pair fail.
    return TypedWhole(field, lo, hi);
  };
  // Two statements keep the fields in order, each consuming `answer`: "3" gives (3, second),
  // "3,4,5" fails for the "5" left over.
  const std::optional<long long> a = next(first);
  const std::optional<long long> b = next(second);
  if (!a || !b || !TrimmedBlanks(answer).isEmpty()) return std::nullopt;
  return std::pair<int, int>(static_cast<int>(*a), static_cast<int>(*b));
}

QString NextLine(QStringView& text) {
  const qsizetype at = FindFirst(text, 0, IsBreak);
  if (at < 0) return TakeAll(text);
  const QString line = text.first(at).toString();
  text = RestAfter(text, at);
  return line;
}

TextCell TakeCell(QStringView& text) {
  if (text.isEmpty()) return {};
  const qsizetype at = FindFirst(text, 0, IsCellSeparator);
  if (at < 0) {
    const QChar last = text.back();
    // With no separator left, the rest's own last character fills the separator's place and the
    // flag is true.
    return {TakeAll(text), last, true};
  }
  TextCell cell{text.first(at).toString(), text.at(at), false};
  text = RestAfter(text, at);
  return cell;
}

TextCell NextCell(qsizetype& position, const QString& text) {
  if (position < 1) position = 1;
  if (position > text.size()) {
    position += 2;
    return {QString(), QChar(), true};
  }
  const qsizetype start = position - 1;
  // The scan starts at 0-based index `position`, one past the cell's first character `start`.
  const qsizetype at = FindFirst(text, position, IsCellSeparator);
  if (at < 0) {
    // Only the last cell is trimmed; past it the next call takes the branch above. Example "ab;c":
    // "ab" and position 4, then "c" and position 5, then empty.
    position = text.size() + 1;
    return {TrimBlanks(text.sliced(start)), text.back(), true};
  }
  position = PositionAfter(text, at);
  return {text.sliced(start, at - start), text.at(at), false};
}

QString NextCellAt(qsizetype& position, const QString& text, QChar delimiter) {
  if (position < 1) position = 1;
  if (position > text.size()) {
    position += 2;
    return QString();
  }
  const qsizetype start = position - 1;
  // Same walk as NextCell with one chosen delimiter, but the last cell comes back untrimmed.
  const qsizetype at = FindFirst(text, position, [delimiter](QChar c) { return c == delimiter || IsBreak(c); });
  if (at < 0) {
    position = text.size() + 1;
    return text.sliced(start);
  }
  position = PositionAfter(text, at);
  return text.sliced(start, at - start);
}

QString LineAt(qsizetype& position, const QString& text) {
  // A line may hold 10001 characters; the scan gives up on the character after that unless it
  // is a break or the text's last one.
  constexpr qsizetype kLongestLine = 10001;
  if (position < 1) position = 1;
  if (position > text.size()) {
    position += 2;
    return QString();
  }
  const qsizetype start = position - 1;
  for (qsizetype i = position; i < text.size(); ++i) {
    if (IsBreak(text.at(i))) {
      position = PositionAfter(text, i);
      return PrintableText(text.sliced(start, i - start));
    }
    if (i - start >= kLongestLine && i != text.size() - 1) {
      // The message carries the 100 characters before the one the scan stopped at; i is past start
      // + 10001, so i - 100 is never negative.
      throw LineTooLongError(QStringLiteral("Possible error i line: ") + text.sliced(i - 100, 100));
    }
  }
  position = text.size() + 1;
  // Lines come back through PrintableText, losing controls other than tabs and their outer blanks.
  return PrintableText(text.sliced(start));
}

QString FieldOf(const QString& text, const QString& delimiter, int n) {
  const QString d = delimiter.isEmpty() ? QStringLiteral(";") : delimiter;
  // Positions from 0 here; `end` is the index of the delimiter that ends field k.
  qsizetype start = 0;
  qsizetype end = -d.size();
  for (int k = 1; k <= n; ++k) {
    start = end + d.size();
    end = text.indexOf(d, start);
    // Empty fields are skipped, so consecutive delimiters count as one: field 2 of "a;;b" is "b".
    while (end == start) {
      start = end + d.size();
      end = text.indexOf(d, start);
    }
    if (end < 0) {
      if (k < n || start == 0) return QString();
      end = text.size();
    }
  }
  // An `n` below 1 leaves `end` negative and gives an empty string.
  if (end < start) return QString();
  return TrimBlanks(text.mid(start, end - start));
}

QString LineBreaksToSpaces(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    // Each CR and each LF becomes one blank, so a CR LF gives two.
    if (IsBreak(c)) c = kBlank;
  }
  return out;
}

QString TrimTabs(const QString& value) {
  QString out = TrimBlanks(value);
  while (out.endsWith(kTab)) out.chop(1);
  return out;
}

QString FileNameOfPath(const QString& value) {
  const qsizetype at = std::max(value.lastIndexOf(QLatin1Char('/')), value.lastIndexOf(QLatin1Char('\\')));
  // A path with no separator gives -1 + 1 = 0, the whole text; a path ending in a separator gives
  // an empty name.
  return value.mid(at + 1);
}

// Only the pattern's length is used: ("abc", "-") gives "---".
QString RepeatText(const QString& pattern, const QString& piece) { return piece.repeated(pattern.size()); }

int CountOccurrences(const QString& text, const QString& sought) {
  if (sought.isEmpty()) return 0;
  int count = 0;
  // The search resumes one character on, so overlaps count: "aa" occurs twice in "aaa".
  for (qsizetype at = text.indexOf(sought); at >= 0; at = text.indexOf(sought, at + 1)) ++count;
  // Counting "\n" in text not ending in LF adds one, giving the number of lines: "a\nb" gives 2.
  if (sought == QStringView(u"\n") && !text.isEmpty() && !text.endsWith(kLf)) ++count;
  return count;
}

QString ReplaceText(const QString& text, const QString& sought, const QString& replacement) {
  if (sought.isEmpty()) return text;
  QString out = text;
  qsizetype at = out.indexOf(sought, 0, Qt::CaseInsensitive);
  while (at >= 0) {
    out.replace(at, sought.size(), replacement);
    // Searching resumes after the inserted replacement, so a replacement holding the sought text
    // is not replaced again.
    at = out.indexOf(sought, at + replacement.size(), Qt::CaseSensitive);
  }
  return out;
}

QString NextQuotedValue(const QString& key, const QString& text, qsizetype& position, qsizetype limit) {
  const QChar quote = QLatin1Char('"');
  const qsizetype keyAt = text.indexOf(key, std::max<qsizetype>(position, 0));
  // The value opens at the first quote at or after the key's start.
  const qsizetype open = keyAt < 0 ? -1 : text.indexOf(quote, keyAt);
  if (open < 0) {
    position = 0;
    return QString();
  }
  // The position moves just past the opening quote, so a later search for the same key begins
  // inside this value. For key `a=` in `a="x"` the value is "x" when `limit` exceeds 5.
  position = open + 1;
  const qsizetype close = text.indexOf(quote, open + 1);
  if (close < 0 || close + 1 >= limit) return QString();
  return text.mid(open + 1, close - open - 1);
}

QStringView TrimmedBlanks(QStringView text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text.at(start) == kBlank) ++start;
  while (end > start && text.at(end - 1) == kBlank) --end;
  return text.sliced(start, end - start);
}

QStringView CutLine(QStringView& text) {
  qsizetype end = 0;
  while (end < text.size() && !IsBreak(text.at(end))) ++end;
  const QStringView line = text.first(end);
  // Only CR LF counts as one break; unlike RestAfter, "\n\n" leaves an empty line and LF CR is two
  // breaks.
  if (end < text.size()) end += text.at(end) == kCr && end + 1 < text.size() && text.at(end + 1) == kLf ? 2 : 1;
  text = text.sliced(end);
  return line;
}

QString RecordsDeletedMessage(int count) {
  // A leading blank and "records" for any count: 1 gives " 1 records deleted."
  return QStringLiteral(" ") + QString::number(count) + QStringLiteral(" records deleted.");
}

}  // namespace kw::session
