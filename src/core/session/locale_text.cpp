#include "session/locale_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "session/dates.h"
#include "session/format.h"
#include "session/number_text.h"
#include "session/text.h"

namespace kw::session {

namespace {

// The locale's short-date pattern with the year widened to four digits, so that a date written
// and read back on the same system names the same century.
QString FourDigitYearPattern() {
  static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
  QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
  pattern.replace(twoDigitYear, QStringLiteral("yyyy"));
  return pattern;
}

const QString kTime = QStringLiteral("HH:mm:ss");

int ExpandYear(const QString& digits, TwoDigitYears years) {
  const int year = digits.toInt();
  if (digits.size() > 2) return year;
  return TwoDigitYear(year, years);
}

// The separator of the locale's short date (its first mark that is no letter, nor a mark of writing
// direction, which the reading passes over), "/" where none.
QChar ShortDateSeparator(const QString& pattern) {
  for (const QChar c : pattern) {
    const char16_t u = c.unicode();
    if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\'') && u != 0x200E && u != 0x200F && u != 0x061C) return c;
  }
  return QLatin1Char('/');
}

// A date of three numeric parts, with an optional time of day (its parts after ":" or ".", as
// locales that write "13.00.00" give it).
std::optional<QDateTime> NumericDate(const QString& text, const DateReading& reading) {
  static const QRegularExpression re(
      QStringLiteral("^(\\d{1,4})([/.-])(\\d{1,2})[/.-](\\d{1,4})"
                     "(?:(?:\\s+|T)(\\d{1,2})(?:[:.](\\d{1,2}))?(?:[:.](\\d{1,2}))?\\s*([AaPp][Mm])?)?$"));
  const QRegularExpressionMatch m = re.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  int year = 0, month = 0, day = 0;
  // Group 2 is the first separator; the parts are 1, 3 and 4, the time 5 to 8.
  const QString p1 = m.captured(1), p2 = m.captured(3), p3 = m.captured(4);
  if (p1.size() == 4) {
    if (p3.size() > 2) return std::nullopt;
    year = p1.toInt();
    month = p2.toInt();
    day = p3.toInt();
  } else if (reading.order == DateOrder::YearFirst) {
    // A year of two digits first, as the file's series of days shows it.
    if (p1.size() != 2 || p3.size() > 2) return std::nullopt;
    year = ExpandYear(p1, reading.years);
    month = p2.toInt();
    day = p3.toInt();
  } else if (reading.order != DateOrder::Machine) {
    // The file's own order, decided from all its dates (DecideDateOrder).
    if (p1.size() > 2 || (p3.size() != 2 && p3.size() != 4)) return std::nullopt;
    const bool monthFirst = reading.order == DateOrder::MonthFirst;
    month = (monthFirst ? p1 : p2).toInt();
    day = (monthFirst ? p2 : p1).toInt();
    year = ExpandYear(p3, reading.years);
  } else {
    // The parts in the order of the locale's short date: year, month and day by where the
    // pattern has them (month before day, year last when the pattern says nothing).
    const QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype y = pattern.indexOf(QLatin1Char('y'));
    const qsizetype mo = pattern.indexOf(QLatin1Char('M'));
    const qsizetype d = pattern.indexOf(QLatin1Char('d'));
    const bool yearFirst = y >= 0 && y < mo && y < d;
    // A short first part is a year only as the locale writes it, with its own separator: under a
    // locale that puts the year first, "15.12.26" is no date rather than a day of 2015.
    if (yearFirst && m.captured(2) != ShortDateSeparator(pattern)) return std::nullopt;
    const bool monthFirst = mo < 0 || d < 0 || mo < d;
    const QString yearPart = yearFirst ? p1 : p3;
    const QString first = yearFirst ? p2 : p1;
    const QString second = yearFirst ? p3 : p2;
    if (first.size() > 2 || second.size() > 2) return std::nullopt;
    // A file's year written last has two digits or four: "26/2/1" is a date written year first
    // ("yy/M/d"), never a day of 2001.
    if (!yearFirst && reading.years == TwoDigitYears::NotInTheFuture && yearPart.size() != 2 && yearPart.size() != 4)
      return std::nullopt;
    month = (monthFirst ? first : second).toInt();
    day = (monthFirst ? second : first).toInt();
    year = ExpandYear(yearPart, reading.years);
  }
  const QDate date(year, month, day);
  if (!date.isValid()) return std::nullopt;
  QTime time(0, 0);
  if (m.hasCaptured(5)) {
    int hour = m.captured(5).toInt();
    const int minute = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
    const int second = m.hasCaptured(7) ? m.captured(7).toInt() : 0;
    if (m.hasCaptured(8)) {
      if (hour < 1 || hour > 12) return std::nullopt;
      const bool pm = m.captured(8).startsWith(QLatin1Char('p'), Qt::CaseInsensitive);
      hour = hour % 12 + (pm ? 12 : 0);
    }
    time = QTime(hour, minute, second);
    if (!time.isValid()) return std::nullopt;
  }
  return WallClock(date, time);
}

// What a number column holds.
struct NumberRange {
  bool whole = false;
  qlonglong low = 0;
  qlonglong high = 0;
  QString lowText;
  QString highText;
};

NumberRange WholeRange(qlonglong low, qlonglong high) {
  return {true, low, high, QString::number(low), QString::number(high)};
}

NumberRange RangeOf(ColumnType type) {
  switch (type) {
    case ColumnType::Integer:
      return WholeRange(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    case ColumnType::Byte:
      return WholeRange(0, 255);
    case ColumnType::Long:
      // SQLite would keep 64 bits, but the program reads these columns back as int.
      return WholeRange(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    default:
      return {};
  }
}

// The number a single-precision cell shows for a value: the shortest text of the float, read back
// (0.123456789 shows and is stored as 0.12345679). A number that float precision holds as typed,
// such as 0.1, stays as it is. Where that text's double would be read back as another float (as
// for 7.038531E-26), the float's own value is stored.
double ShownSingle(float value) {
  char buf[64];
  const auto written = std::to_chars(buf, buf + sizeof buf, value);
  double shown = value;
  std::from_chars(buf, written.ptr, shown);
  return static_cast<float>(shown) == value ? shown : static_cast<double>(value);
}

// The text with the locale's own decimal mark written as "." where the locale's mark is neither
// "." nor "," (which the strict reader takes as they are); nullopt where it holds no such mark.
std::optional<QString> WithLocaleMark(const QString& text) {
  const QString mark = QLocale().decimalPoint();
  if (mark.isEmpty() || mark == QLatin1String(".") || mark == QLatin1String(",") || !text.contains(mark))
    return std::nullopt;
  return QString(text).replace(mark, QStringLiteral("."));
}

}  // namespace

std::optional<double> LocaleNumber(const QString& text) {
  if (const std::optional<double> n = ParseNumber(QStringView(text))) return n;
  if (const std::optional<QString> marked = WithLocaleMark(text)) return ParseNumber(QStringView(*marked));
  return std::nullopt;
}

std::optional<float> LocaleSingle(const QString& text) {
  if (const std::optional<float> n = ParseSingle(QStringView(text))) return n;
  if (const std::optional<QString> marked = WithLocaleMark(text)) return ParseSingle(QStringView(*marked));
  return std::nullopt;
}


QVariant ColumnNumber(const ColumnInfo& column, const QString& text) {
  const NumberRange range = RangeOf(column.type);
  const auto refuse = [&] {
    const QString what = QStringLiteral("The value '%1' of column %2 is not ").arg(text, column.name);
    if (!range.whole) return DbError(what + QStringLiteral("a number."));
    return DbError(what + QStringLiteral("a whole number from %1 to %2.").arg(range.lowText, range.highText));
  };
  const auto number = LocaleNumber(TrimBlanks(text));
  if (!number) throw refuse();
  if (range.whole) {
    // Every bound is a whole number a double holds exactly, so the comparisons are exact.
    if (*number != std::trunc(*number) || *number < range.low || *number > range.high) throw refuse();
    return static_cast<qlonglong>(*number);
  }
  if (column.type == ColumnType::Single) {
    // Read from the text's own digits: the double nearest to a long text can lie on the midpoint
    // between two floats that the text itself does not (3.4028235677973366E+38 is the largest).
    const std::optional<float> single = LocaleSingle(text);
    if (!single)
      throw DbError(
          QStringLiteral("The value '%1' of column %2 is too large a number for the column.").arg(text, column.name));
    return ShownSingle(*single);
  }
  return *number;
}

std::optional<bool> YesNoOfText(const QString& text) {
  const QString t = TrimBlanks(text);
  for (const char* yes : {"true", "yes", "on"}) {
    if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0) return true;
  }
  for (const char* no : {"false", "no", "off"}) {
    if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0) return false;
  }
  if (const auto number = LocaleNumber(t)) return *number != 0;
  return std::nullopt;
}

QString LocaleDateText(const QDateTime& value) {
  const QString date = QLocale().toString(value.date(), FourDigitYearPattern());
  if (value.time() == QTime(0, 0)) return date;
  return date + QLatin1Char(' ') + value.time().toString(kTime);
}

namespace {

// The text with the locale's own digits written as 0 to 9, and without the marks of writing
// direction that right-to-left locales put between a date's parts; nullopt where the locale's
// digits are 0 to 9 or the text holds none of its own.
std::optional<QString> WithAsciiDigits(const QString& zero, QStringView text) {
  if (zero == QLatin1String("0") || zero.isEmpty()) return std::nullopt;
  const char32_t zeroCode = QStringView(zero).toUcs4().value(0);
  QString out;
  out.reserve(text.size());
  bool changed = false;
  for (const char32_t c : QStringView(text).toUcs4()) {
    if (c >= zeroCode && c <= zeroCode + 9) {
      out += QChar(static_cast<char16_t>(u'0' + (c - zeroCode)));
      changed = true;
    } else if (c == 0x200E || c == 0x200F || c == 0x061C) {
      changed = true;
    } else {
      out += QString::fromUcs4(&c, 1);
    }
  }
  if (!changed) return std::nullopt;
  return out;
}

// A two-digit year that a pattern of the locale read (Qt reads it in 1900 to 1999) as `years`
// reads it.
QDate WithYearOf(const QDate& date, const QString& datePattern, TwoDigitYears years) {
  if (datePattern.contains(QStringLiteral("yyyy"))) return date;
  return date.addYears(TwoDigitYear(date.year() % 100, years) - date.year());
}

// The day of a text in a date pattern of the locale. Where the text's file told another order of day
// and month than this machine's (`reading`), a pattern of numbers alone would read it in this
// machine's order: the text is read as its file orders its numbers (NumericDate). A pattern that
// names the month reads as the locale writes it.
QDate PatternDay(const QLocale& locale, const QString& text, const QString& pattern, const DateReading& reading) {
  // The order in which the pattern itself writes its numbers: where the file told that very order
  // the pattern reads the text as it stands, with whatever words or marks the locale adds to it
  // ("15.01.61 г." of bg_BG).
  const qsizetype y = pattern.indexOf(QLatin1Char('y')), m = pattern.indexOf(QLatin1Char('M')),
                  d = pattern.indexOf(QLatin1Char('d'));
  const DateOrder own = (y < m && y < d) ? DateOrder::YearFirst : d < m ? DateOrder::DayFirst : DateOrder::MonthFirst;
  if (reading.order != DateOrder::Machine && reading.order != own && !pattern.contains(QLatin1String("MMM"))) {
    const std::optional<QDateTime> numeric = NumericDate(text, reading);
    return numeric && numeric->time() == QTime(0, 0) ? numeric->date() : QDate();
  }
  const QDate date = locale.toDate(text, pattern);
  return date.isValid() ? WithYearOf(date, pattern, reading.years) : QDate();
}

// A date in a pattern of the locale, with a time of day after the last blank when `timePattern`
// is given. The date and the time are read apart and joined as wall clock: read as one local
// date-time, a time that the machine's clock skips when summer time begins would be no time.
std::optional<QDateTime> PatternDate(const QLocale& locale, const QString& text, const QString& datePattern,
                                     const QString& timePattern, const DateReading& reading) {
  QString dateText = text;
  QTime time(0, 0);
  if (!timePattern.isEmpty()) {
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
    if (blank < 0) return std::nullopt;
    dateText = text.left(blank).trimmed();
    time = locale.toTime(text.mid(blank + 1), timePattern);
    if (!time.isValid()) return std::nullopt;
  }
  const QDate date = PatternDay(locale, dateText, datePattern, reading);
  if (!date.isValid()) return std::nullopt;
  return WallClock(date, time);
}

// A time of day in `pattern` as the locale writes it. Qt 6.4's parser copies the word before or
// after noon it matched at the length of the longer of the locale's two words, so where they differ
// in length and text follows the shorter one it reads past that word's end and the time read
// depends on what lies there. For such a locale the word is told here and the time read with the
// C locale's own words, which are as long as each other, in its place.
QTime LocaleTime(const QLocale& locale, const QString& text, const QString& pattern) {
  const QString am = locale.amText(), pm = locale.pmText();
  bool quoted = false, takesWord = false;
  for (const QChar c : pattern) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A'))) takesWord = true;
  }
  if (!takesWord || am.size() == pm.size()) return locale.toTime(text, pattern);
  const QLocale c = QLocale::c();
  // The longer word first: the shorter one may begin it.
  const bool amFirst = am.size() > pm.size();
  const std::pair<QString, QString> words[] = {{amFirst ? am : pm, amFirst ? c.amText() : c.pmText()},
                                                {amFirst ? pm : am, amFirst ? c.pmText() : c.amText()}};
  for (const auto& [word, plain] : words) {
    const qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive);
    if (word.isEmpty() || at < 0) continue;
    return c.toTime(QString(text).replace(at, word.size(), plain), pattern);
  }
  return {};
}

// The locale's general date with its time of day as this machine writes it (GeneralDate): the short
// date (or the same with a four-digit year), a blank, and the long time with the locale's own words
// for before and after noon. The date and the time are read apart at each blank in turn, as the
// date's own pattern may hold blanks.
std::optional<QDateTime> GeneralDateTime(const QLocale& locale, const QString& text, const QString& wide,
                                         const QString& shortPattern, const DateReading& reading) {
  const QString timePattern = LongTimeFormat(locale);
  for (qsizetype blank = text.indexOf(QLatin1Char(' ')); blank > 0; blank = text.indexOf(QLatin1Char(' '), blank + 1)) {
    const QTime time = LocaleTime(locale, text.mid(blank + 1), timePattern);
    if (!time.isValid()) continue;
    const QString dateText = text.left(blank);
    for (const QString& datePattern : {wide, shortPattern}) {
      const QDate date = PatternDay(locale, dateText, datePattern, reading);
      if (date.isValid()) return WallClock(date, time);
    }
  }
  return std::nullopt;
}

// A date in the notations of the locale (LocaleDate, after the numeric forms).
std::optional<QDateTime> LocaleNotationDate(const QLocale& locale, const QString& t, const DateReading& reading) {
  const QString wide = FourDigitYearPattern();
  const QString shortPattern = locale.dateFormat(QLocale::ShortFormat);
  const QString noTime;
  const std::pair<QString, QString> localePatterns[] = {
      {wide, noTime},         {wide, kTime},         {wide, QStringLiteral("HH:mm")},
      {shortPattern, noTime}, {shortPattern, kTime}, {locale.dateFormat(QLocale::LongFormat), noTime}};
  for (const auto& [datePattern, timePattern] : localePatterns) {
    if (const auto d = PatternDate(locale, t, datePattern, timePattern, reading)) return d;
  }
  return GeneralDateTime(locale, t, wide, shortPattern, reading);
}

}  // namespace

std::optional<QDateTime> LocaleDate(const QString& text, const DateReading& reading) {
  const QString t = TrimBlanks(text);
  if (t.isEmpty()) return std::nullopt;
  if (const auto numeric = NumericDate(t, reading)) return numeric;
  const QLocale locale;
  // A date in the locale's own digits reads as the same date in 0 to 9.
  const std::optional<QString> ascii = WithAsciiDigits(locale.zeroDigit(), t);
  if (ascii) {
    if (const auto numeric = NumericDate(*ascii, reading)) return numeric;
  }
  // Plain numbers and texts without a digit are no dates; they are common labels, so the slower
  // pattern reading is spared them.
  const QString& digits = ascii ? *ascii : t;
  if (LocaleNumber(digits) || std::none_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
    return std::nullopt;
  if (const auto d = LocaleNotationDate(locale, t, reading)) return d;
  if (ascii) return LocaleNotationDate(locale, *ascii, reading);
  return std::nullopt;
}

namespace {

// This year, read from the machine's calendar at most once a minute: a reader asks it for every
// two-digit year of a file, and the calendar's local date costs far more than the clock.
int ThisYear() {
  thread_local qint64 minute = -1;
  thread_local int year = 0;
  const qint64 now = QDateTime::currentSecsSinceEpoch() / 60;
  if (now != minute) {
    minute = now;
    year = QDate::currentDate().year();
  }
  return year;
}

}  // namespace

int NotInTheFutureYear(int twoDigits) {
  const int today = ThisYear();
  const int year = today - today % 100 + twoDigits;
  return year > today ? year - 100 : year;
}

int TwoDigitYear(int twoDigits, TwoDigitYears years) {
  return years == TwoDigitYears::NotInTheFuture ? NotInTheFutureYear(twoDigits) : NearestCenturyYear(twoDigits);
}

int NearestCenturyYear(int twoDigits) {
  const int today = ThisYear();
  int year = today - today % 100 + twoDigits;
  if (year - today > 50) year -= 100;
  else if (today - year > 50) year += 100;
  return year;
}

std::optional<QString> AmbiguousTypedNumber(const QString& text) {
  const QLocale locale;
  const QString group = locale.groupSeparator();
  // Only a mark that is also read as a decimal mark gives a second reading: a number grouped with
  // a blank (fi_FI, nb_NO) or another sign is no number at all, never a smaller one.
  if (group != QLatin1String(",") && group != QLatin1String(".")) return std::nullopt;
  const QString t = TrimBlanks(text);
  const qsizetype at = t.indexOf(group);
  if (at < 0 || t.indexOf(group, at + 1) >= 0) return std::nullopt;
  QString digits = t.left(at);
  const bool minus = digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'));
  if (minus) digits.remove(0, 1);
  const QString after = t.mid(at + 1);
  const auto allDigits = [](const QString& d) {
    return std::all_of(d.begin(), d.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
  };
  if (digits.isEmpty() || digits.size() > 3 || after.size() != 3 || !allDigits(digits) || !allDigits(after))
    return std::nullopt;
  const QString sign = minus ? t.left(1) : QString();
  const QString mark = locale.decimalPoint() == group ? (group == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(","))
                                                       : locale.decimalPoint();
  QString decimals = after;
  while (decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
  const QString decimal = decimals.isEmpty() ? sign + digits : sign + digits + mark + decimals;
  return QStringLiteral("The number '%1' is ambiguous here, where '%2' separates thousands: write %3 for the whole "
                        "number or %4 for the decimal one.")
      .arg(t, group, sign + digits + after, decimal);
}

std::optional<double> TypedNumber(const QString& text) {
  if (AmbiguousTypedNumber(text)) return std::nullopt;
  return LocaleNumber(text);
}

std::optional<long long> TypedWhole(QStringView text, long long lo, long long hi) {
  if (AmbiguousTypedNumber(text.toString())) return std::nullopt;
  return WholeNumber(text, lo, hi);
}

// ---- The order of a file's dates

namespace {

// This machine's own form of a date with the year last, from its short-date pattern.
DateOrderScan::MachineForm MachineFormOfLocale() {
  const QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
  DateOrderScan::MachineForm f;
  f.separator = ShortDateSeparator(pattern);
  const qsizetype y = pattern.indexOf(QLatin1Char('y'));
  const qsizetype mo = pattern.indexOf(QLatin1Char('M'));
  const qsizetype d = pattern.indexOf(QLatin1Char('d'));
  if (y < 0 || mo < 0 || d < 0) return f;
  const auto width = [&](qsizetype i) {
    qsizetype n = 0;
    while (i + n < pattern.size() && pattern[i + n] == pattern[i]) ++n;
    return static_cast<int>(n);
  };
  // "yy" writes two digits; "y" and "yyyy" the whole year.
  f.yearDigits = width(y) == 2 ? 2 : 4;
  f.yearLast = y > mo && y > d;
  f.yearFirst = y < mo && y < d;
  f.monthFirst = mo < d;
  f.firstWidth = width(f.monthFirst ? mo : d);
  f.secondWidth = width(f.monthFirst ? d : mo);
  return f;
}

// A part written as a part of `width` letters writes it: two digits where the pattern pads, no
// leading zero where it does not.
bool WrittenAs(int width, int digits, bool leadingZero) {
  if (width == 2) return digits == 2;
  if (width == 1) return !leadingZero;
  return false;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsDateMark(char32_t c) { return c == U'/' || c == U'.' || c == U'-'; }

// Searches the characters `at(0)` … `at(n - 1)` for dates of one or two digits, a separator, one or
// two digits, the same separator and a year of two or four digits, standing alone. A date written
// year first (four digits first, or as a machine whose short date puts a short year first writes
// it) tells no order, and a time of day after any date, its parts after "." as some locales write
// them ("01.02.2026 01.15.00"), is no date.
template <typename At>
void ScanDates(DateOrderScan& scan, const DateOrderScan::MachineForm& form, qsizetype n, At at, qint64 line) {
  const auto digitsFrom = [&](qsizetype from) {
    qsizetype k = from;
    while (k < n && IsDigit(at(k))) ++k;
    return k - from;
  };
  // Where a time of day written after a date at `from` ends (blanks or a "T", an hour, and minutes
  // and seconds after ":" or "."), also after up to two words between, as locales that write the word
  // for before or after noon before the time give them ("1-2-2026 AP 12.15.00"); `from` where none
  // is written there.
  const auto isBlank = [&](qsizetype k) { return at(k) == U' ' || at(k) == U'\t'; };
  const auto pastTime = [&](qsizetype from) {
    qsizetype k = from;
    while (k < n && isBlank(k)) ++k;
    if (k == from && k < n && at(k) == U'T') ++k;
    if (k == from) return from;
    for (int words = 0; words < 2 && k < n && !IsDigit(at(k)); ++words) {
      while (k < n && !IsDigit(at(k)) && !isBlank(k)) ++k;
      const qsizetype word = k;
      while (k < n && isBlank(k)) ++k;
      if (k == word) return from;  // a word runs into the digits: no time of day
    }
    const qsizetype hour = digitsFrom(k);
    if (hour < 1 || hour > 2) return from;
    qsizetype end = k + hour;
    int parts = 0;
    while (parts < 2 && end < n && (at(end) == U':' || at(end) == U'.') && digitsFrom(end + 1) == 2) {
      end += 3;
      ++parts;
    }
    return parts > 0 ? end : from;
  };
  qsizetype i = 0;
  while (i < n) {
    if (!IsDigit(at(i)) || (i > 0 && (IsDigit(at(i - 1)) || IsDateMark(at(i - 1)) || at(i - 1) == U':'))) {
      ++i;
      continue;
    }
    const qsizetype start = i;
    const qsizetype a = digitsFrom(start);
    const qsizetype k = start + a;
    if ((a > 2 && a != 4) || k >= n || !IsDateMark(at(k))) {
      i = k + 1;
      continue;
    }
    const char32_t sep = at(k);
    const qsizetype b = digitsFrom(k + 1);
    const qsizetype bEnd = k + 1 + b;
    if (b < 1 || b > 2 || bEnd >= n || at(bEnd) != sep) {
      i = bEnd + 1;
      continue;
    }
    const qsizetype c = digitsFrom(bEnd + 1);
    const qsizetype end = bEnd + 1 + c;
    i = end + 1;
    if (c < 1 || c > 4 || (end < n && (IsDateMark(at(end)) || at(end) == U':'))) continue;
    // A last part of four digits is a year, also where this machine writes its own year of two
    // digits first with the same mark ("01/02/2026" under "yy/MM/dd").
    const bool yearFirst =
        a == 4 || (form.yearFirst && form.yearDigits == 2 && form.separator.unicode() == sep && c <= 2);
    if (yearFirst ? c > 2 : (c != 2 && c != 4)) continue;
    i = std::max(i, pastTime(end));
    if (a == 4) continue;
    const auto number = [&](qsizetype from, qsizetype count) {
      int v = 0;
      for (qsizetype j = from; j < from + count; ++j) v = v * 10 + static_cast<int>(at(j) - U'0');
      return v;
    };
    const int first = number(start, a);
    const int second = number(k + 1, b);
    const int last = number(bEnd + 1, c);
    const DateForm written{QChar(static_cast<char16_t>(sep)), static_cast<int>(c)};
    if (yearFirst) {
      // Written as this machine writes its dates, year first: it tells no order, unless the series
      // of the days shows its first part is a day.
      scan.FoundYearFirst(first, second, last, written);
      continue;
    }
    const bool machine = form.yearLast && form.separator == written.separator &&
                         WrittenAs(form.firstWidth, static_cast<int>(a), a == 2 && at(start) == U'0') &&
                         WrittenAs(form.secondWidth, static_cast<int>(b), b == 2 && at(k + 1) == U'0') &&
                         (c == 4 || c == form.yearDigits);
    // The date's text is kept for the question only: built for the first undecided date of
    // another form, not for every line of a long file.
    QString text;
    if (!machine && !scan.ForeignUndecided() && first <= 12 && second <= 12) {
      for (qsizetype j = start; j < end; ++j) text += QChar(static_cast<char16_t>(at(j)));
    }
    scan.Found(first, second, last, written, machine, line, text);
  }
}

const QString kOrderCannotBeTold =
    QStringLiteral("The order of day and month in the dates of the file cannot be told.");

DateOrderDecision AskDateOrder(const DateOrderScan& scan, Prompter& prompter) {
  // Neither order can be taken without a word: the user who knows the file says which it is.
  const Button answer = prompter.ask(
      QStringLiteral("No day above 12 tells whether the dates of the file (such as %1) are written with the day "
                     "or with the month first.\nAre they written with the day first?\n(Yes: day first, No: month "
                     "first, Cancel: import nothing.)")
          .arg(scan.ForeignDate()),
      Buttons::YesNoCancel, QStringLiteral("Order of the dates"), Button::Cancel);
  DateOrderDecision d;
  if (answer == Button::Yes)
    d.order = DateOrder::DayFirst;
  else if (answer == Button::No)
    d.order = DateOrder::MonthFirst;
  else
    d.refusal = kOrderCannotBeTold;
  return d;
}

}  // namespace

DateOrderScan::DateOrderScan(DateSeries series) : machine_(MachineFormOfLocale()), series_(series) {
  if (const QString zero = QLocale().zeroDigit(); zero != QLatin1String("0")) zero_ = zero;
}

void DateOrderScan::Step(int first, int second, int third, const DateForm& form) {
  if (series_ != DateSeries::Days) return;
  // A step to the next day of a series keeps the month and the year and moves the day by one: in
  // the order it is written in, one part moves by one while the others stay. A date given again
  // (the times of one day) is no step, nor are dates written otherwise.
  if (last_.form == form) {
    const bool firstStays = first == last_.first, secondStays = second == last_.second,
               thirdStays = third == last_.third;
    if (secondStays && thirdStays && std::abs(first - last_.first) == 1) ++dayFirstSteps_;
    if (firstStays && thirdStays && std::abs(second - last_.second) == 1) ++monthFirstSteps_;
    if (firstStays && secondStays && std::abs(third - last_.third) == 1) ++yearFirstSteps_;
  }
  last_ = {first, second, third, form};
}

void DateOrderScan::FoundYearFirst(int year, int month, int day, const DateForm& form) { Step(year, month, day, form); }

void DateOrderScan::Found(int first, int second, int year, const DateForm& form, bool machineForm, qint64 line,
                          const QString& text) {
  if (first < 1 || second < 1 || first > 31 || second > 31 || (first > 12 && second > 12)) return;
  Step(first, second, year, form);
  std::optional<DateOrder> tells;
  if (first > 12) tells = DateOrder::DayFirst;
  else if (second > 12) tells = DateOrder::MonthFirst;
  if (tells) {
    if (!told_) {
      told_ = tells;
      toldForm_ = form;
    } else if (*told_ != *tells && disagreeing_ == 0) {
      disagreeing_ = line;
    }
    return;
  }
  if (!undecided_) {
    undecided_ = true;
    undecidedForm_ = form;
  }
  if (!machineForm && foreign_.isEmpty()) {
    foreign_ = text;
    foreignForm_ = form;
  }
}

std::optional<DateOrder> DateOrderScan::SeriesTells() const {
  const std::pair<int, DateOrder> steps[] = {{dayFirstSteps_, DateOrder::DayFirst},
                                             {monthFirstSteps_, DateOrder::MonthFirst},
                                             {yearFirstSteps_, DateOrder::YearFirst}};
  const auto most = std::max_element(std::begin(steps), std::end(steps),
                                     [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& s : steps) {
    if (&s != most && s.first >= most->first) return std::nullopt;
  }
  return most->second;
}

void DateOrderScan::Add(QStringView text, qint64 line) {
  // Dates in this machine's own digits, or with marks of writing direction between their parts, are
  // scanned as the reading takes them (LocaleDate).
  if (!zero_.isEmpty() && std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; })) {
    if (const std::optional<QString> ascii = WithAsciiDigits(zero_, text)) {
      const QString& t = *ascii;
      ScanDates(
          *this, machine_, t.size(), [&](qsizetype i) { return static_cast<char32_t>(t[i].unicode()); }, line);
      return;
    }
  }
  ScanDates(
      *this, machine_, text.size(), [&](qsizetype i) { return static_cast<char32_t>(text[i].unicode()); }, line);
}

void DateOrderScan::Add(std::string_view bytes, qint64 line) {
  if (!zero_.isEmpty() &&
      std::any_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) > 0x7F; })) {
    Add(QStringView(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))), line);
    return;
  }
  ScanDates(
      *this, machine_, static_cast<qsizetype>(bytes.size()),
      [&](qsizetype i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]));
      },
      line);
}

DateOrderDecision CheckDateOrder(const DateOrderScan& scan, bool* undecided) {
  DateOrderDecision d;
  if (undecided) *undecided = false;
  const std::optional<DateOrder> series = scan.SeriesTells();
  // Days a year apart on one day of the year are no meter's: the first part is the year, whatever
  // its digits would tell of a day.
  if (series == DateOrder::YearFirst) {
    d.order = *series;
    return d;
  }
  if (scan.DisagreeingLine() > 0) {
    d.line = scan.DisagreeingLine();
    d.refusal = QStringLiteral("The dates of line %1 put the day and the month in the other order than the dates "
                               "before it.")
                    .arg(d.line);
    return d;
  }
  if (const auto told = scan.Told()) {
    d.order = *told;
    return d;
  }
  if (series && !scan.ForeignUndecided()) {
    // Days written in this machine's own form are read in the order in which they follow each
    // other: a file another locale wrote alike lands on its own days, and what this machine wrote
    // reads as it always has. Days of another form are asked about, as before.
    const DateOrderScan::MachineForm& machine = scan.Machine();
    const bool machines = machine.yearLast && machine.monthFirst == (*series == DateOrder::MonthFirst);
    d.order = machines ? DateOrder::Machine : *series;
    return d;
  }
  if (undecided) *undecided = scan.ForeignUndecided();
  return d;
}

DateOrderDecision DecideDateOrder(const DateOrderScan& scan, Prompter& prompter) {
  return DateOrderAnswers().Decide(scan, prompter);
}

const DateOrderAnswers::Known* DateOrderAnswers::Find(const std::vector<Known>& list, const DateForm& form) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const Known& k) { return k.form == form; });
  return it == list.end() ? nullptr : &*it;
}

void DateOrderAnswers::Told::Note(const DateForm& form, DateOrder order) {
  if (const Known* k = Find(orders, form)) {
    // Files written alike that tell both orders tell nothing of a third.
    if (k->order != order && std::find(mixed.begin(), mixed.end(), form) == mixed.end()) mixed.push_back(form);
    return;
  }
  orders.push_back({form, order});
}

std::optional<DateOrder> DateOrderAnswers::Told::Of(const DateForm& form) const {
  const Known* k = Find(orders, form);
  if (!k || std::find(mixed.begin(), mixed.end(), form) != mixed.end()) return std::nullopt;
  return k->order;
}

void DateOrderAnswers::Learn(const DateOrderScan& scan) {
  const std::optional<DateOrder> series = scan.SeriesTells();
  // Dates written year first tell nothing of the day and the month of others.
  if (scan.DisagreeingLine() > 0 || series == DateOrder::YearFirst) return;
  if (const auto told = scan.Told()) {
    byDays_.Note(scan.ToldForm(), *told);
  } else if (series && scan.Undecided() && !scan.ForeignUndecided()) {
    bySeries_.Note(scan.UndecidedForm(), *series);
  }
}

DateOrderDecision DateOrderAnswers::Decide(const DateOrderScan& scan, Prompter& prompter) {
  Learn(scan);
  bool undecided = false;
  DateOrderDecision d = CheckDateOrder(scan, &undecided);
  // A file's own dates come first: lines that disagree, a day above 12, the series of its days in
  // this machine's form (or written year first).
  if (!d.refusal.isEmpty() || scan.Told() || !scan.Undecided() || (scan.SeriesTells() && !undecided)) return d;
  // Then what the command's other files written alike tell, whoever wrote this one: their days
  // above 12, and for this machine's form the series of their days.
  const DateForm& form = undecided ? scan.ForeignForm() : scan.UndecidedForm();
  if (const std::optional<DateOrder> order = byDays_.Of(form)) {
    d.order = *order;
    return d;
  }
  if (!undecided) {
    d.order = bySeries_.Of(form).value_or(DateOrder::Machine);
    return d;
  }
  if (const Known* k = Find(answered_, form)) {
    if (k->refused)
      d.refusal = kOrderCannotBeTold;
    else
      d.order = k->order;
    return d;
  }
  d = AskDateOrder(scan, prompter);
  answered_.push_back({form, d.order, !d.refusal.isEmpty()});
  return d;
}

std::optional<QString> StoredDate(const QString& text, const DateReading& reading) {
  const auto d = LocaleDate(text, reading);
  if (!d) return std::nullopt;
  return d->time() == QTime(0, 0) ? SqlDate(d->date()) : SqlDateTime(*d);
}

}  // namespace kw::session
