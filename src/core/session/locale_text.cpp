#include "session/locale_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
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

bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xA0) || c == QChar(0x202F);
}
bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool IsMark(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-'); }

// The three numeric parts of a date at the start of a text and where the date ends: its parts
// separated by one of the marks "/", "." and "-", each mark with blanks after it or not
// ("1. 2. 2026"), the year also after blanks alone where the first separator is a mark
// ("01/02 2026"), and an optional "." after the last part ("2026. 02. 01.", "1.2.26.").
struct NumericParts {
  QStringView p1, p2, p3;
  QChar mark;  // the mark of the first separator
  qsizetype end = 0;
};

std::optional<NumericParts> ReadNumericParts(QStringView s) {
  const qsizetype n = s.size();
  qsizetype k = 0;
  const auto digits = [&](int most) -> QStringView {
    const qsizetype from = k;
    while (k < n && IsAsciiDigit(s[k]) && k - from < most) ++k;
    if (k < n && IsAsciiDigit(s[k])) return {};
    return s.mid(from, k - from);
  };
  const auto separator = [&](QChar* mark) {
    const qsizetype from = k;
    *mark = k < n && IsMark(s[k]) ? s[k++] : QChar();
    while (k < n && IsBlank(s[k])) ++k;
    return k > from;
  };
  NumericParts parts;
  QChar second;
  parts.p1 = digits(4);
  if (parts.p1.isEmpty() || parts.p1.size() == 3 || !separator(&parts.mark) || parts.mark.isNull()) return std::nullopt;
  parts.p2 = digits(2);
  if (parts.p2.isEmpty() || !separator(&second)) return std::nullopt;
  parts.p3 = digits(4);
  if (parts.p3.isEmpty() || (second.isNull() && parts.p3.size() != 4)) return std::nullopt;
  if (k < n && s[k] == QLatin1Char('.')) ++k;
  parts.end = k;
  return parts;
}

// A date of three numeric parts (ReadNumericParts), with an optional time of day after blanks or
// a "T" (ReadClock).
std::optional<QDateTime> NumericDate(const QString& text, const DateReading& reading) {
  const QStringView t = QStringView(text).trimmed();
  const std::optional<NumericParts> parts = ReadNumericParts(t);
  if (!parts) return std::nullopt;
  std::optional<ClockTime> clock;
  if (parts->end < t.size()) {
    const QChar after = t[parts->end];
    if (!IsBlank(after) && after != QLatin1Char('T')) return std::nullopt;
    clock = ReadClock(t.mid(parts->end + 1).toString());
    if (!clock) return std::nullopt;
  }
  int year = 0, month = 0, day = 0;
  const QStringView p1 = parts->p1, p2 = parts->p2, p3 = parts->p3;
  // A year of two digits written first is told by its value where no day or month could be: above
  // 31. (A last part of one digit, which no file writes as its year, tells it only with the other
  // dates of its file: DateOrderScan.)
  const bool measured = reading.years == TwoDigitYears::NotInTheFuture;
  const bool yearByValue = measured && p1.size() == 2 && p3.size() <= 2 && p1.toInt() > 31;
  if (p1.size() == 4) {
    if (p3.size() > 2) return std::nullopt;
    year = p1.toInt();
    month = p2.toInt();
    day = p3.toInt();
  } else if (reading.order == DateOrder::YearFirst) {
    // A year of two digits first, as the file's series of days shows it.
    if (p1.size() != 2 || p3.size() > 2) return std::nullopt;
    year = TwoDigitYear(p1.toInt(), reading.years);
    month = p2.toInt();
    day = p3.toInt();
  } else if (reading.order != DateOrder::Machine) {
    // The file's own order, decided from all its dates (DecideDateOrder).
    if (p1.size() > 2 || (p3.size() != 2 && p3.size() != 4)) return std::nullopt;
    const bool monthFirst = reading.order == DateOrder::MonthFirst;
    month = (monthFirst ? p1 : p2).toInt();
    day = (monthFirst ? p2 : p1).toInt();
    year = ExpandYear(p3.toString(), reading.years);
  } else if (yearByValue) {
    year = TwoDigitYear(p1.toInt(), reading.years);
    month = p2.toInt();
    day = p3.toInt();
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
    if (yearFirst && parts->mark != ShortDateSeparator(pattern)) return std::nullopt;
    const bool monthFirst = mo < 0 || d < 0 || mo < d;
    const QStringView yearPart = yearFirst ? p1 : p3;
    const QStringView first = yearFirst ? p2 : p1;
    const QStringView second = yearFirst ? p3 : p2;
    if (first.size() > 2 || second.size() > 2) return std::nullopt;
    // A file's year written last has two digits or four.
    if (!yearFirst && measured && yearPart.size() != 2 && yearPart.size() != 4) return std::nullopt;
    month = (monthFirst ? first : second).toInt();
    day = (monthFirst ? second : first).toInt();
    year = ExpandYear(yearPart.toString(), reading.years);
  }
  const QDate date(year, month, day);
  if (!date.isValid()) return std::nullopt;
  QTime time(0, 0);
  if (clock) {
    time = QTime(clock->hour, clock->minute, clock->second);
    if (!time.isValid()) return std::nullopt;
  }
  return WallClock(date, time);
}

// The text with decimal digits of any script (the locale's own, or another's: "۲۰۲۶") written as 0
// to 9, and without the marks of writing direction that right-to-left locales put between a date's
// parts; nullopt where the text holds neither.
std::optional<QString> WithAsciiDigits(QStringView text) {
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x7F; })) return std::nullopt;
  QString out;
  out.reserve(text.size());
  bool changed = false;
  for (const char32_t c : text.toUcs4()) {
    const int digit = c > 0x7F ? QChar::digitValue(c) : -1;
    if (digit >= 0 && QChar::category(c) == QChar::Number_DecimalDigit) {
      out += QChar(static_cast<char16_t>(u'0' + digit));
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
  // Digits of another script ("۱٫۴۰۸") read as the same number in 0 to 9.
  if (const std::optional<QString> ascii = WithAsciiDigits(text)) return LocaleNumber(*ascii);
  return std::nullopt;
}

std::optional<float> LocaleSingle(const QString& text) {
  if (const std::optional<float> n = ParseSingle(QStringView(text))) return n;
  if (const std::optional<QString> marked = WithLocaleMark(text)) return ParseSingle(QStringView(*marked));
  if (const std::optional<QString> ascii = WithAsciiDigits(text)) return LocaleSingle(*ascii);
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

namespace {

// A letter of a word, with the marks that some scripts write their vowels with (and the halves of a
// letter beyond the first 65536 characters).
bool IsWordChar(QChar c) { return c.isLetter() || c.isMark() || c.isSurrogate(); }

// A word as its letters alone: "A.M." and "a.m." are "am", "e paradites" is "eparadites".
QString LettersOf(QStringView word) {
  QString out;
  for (const QChar c : word)
    if (IsWordChar(c)) out += c.toLower();
  return out;
}

// The words the locale's short date and time write beside their numbers, other than those for before
// and after noon and the "h" between hour and minutes ("г." and "ч." of bg_BG, a "B" that the clock
// of zh_TW writes as it stands).
const QStringList& OwnWords(const QLocale& locale) {
  thread_local std::optional<QLocale> of;
  thread_local QStringList words;
  if (of && *of == locale) return words;
  of = locale;
  words.clear();
  const QString date = locale.toString(QDate(2026, 2, 1), QLocale::ShortFormat);
  for (const QString& written0 : {date + locale.toString(QTime(1, 45), QLocale::ShortFormat),
                                  date + locale.toString(QTime(13, 45), QLocale::ShortFormat)}) {
    QString written = written0;
    for (const QString& half : {locale.amText(), locale.pmText()})
      if (!half.isEmpty()) written.remove(half, Qt::CaseInsensitive);
    // A word runs from a blank or a digit to the next, its own marks included ("ཆུ་ཚོད་").
    for (qsizetype i = 0; i < written.size();) {
      if (written[i].isDigit() || IsBlank(written[i])) {
        ++i;
        continue;
      }
      qsizetype j = i;
      while (j < written.size() && !written[j].isDigit() && !IsBlank(written[j])) ++j;
      const QString word = written.mid(i, j - i);
      if (std::any_of(word.begin(), word.end(), IsWordChar) &&
          word.compare(QLatin1String("h"), Qt::CaseInsensitive) != 0 && !words.contains(word))
        words << word;
      i = j;
    }
  }
  return words;
}

// Where the word for before (1) or after (2) noon stands in a time, its length and which it is:
// first as it is written, the longer word first as a shorter one may lie inside it; else by its
// letters alone, so that "A.M." reads where "AM" is written and "am" where "a.m." is.
struct HalfWord {
  qsizetype at = -1;
  qsizetype size = 0;
  int half = 0;
};
HalfWord FindHalfWord(const QLocale& locale, const QString& time) {
  std::pair<QString, int> words[] = {
      {locale.amText(), 1}, {locale.pmText(), 2}, {QStringLiteral("AM"), 1}, {QStringLiteral("PM"), 2}};
  std::stable_sort(std::begin(words), std::end(words),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  for (const auto& [word, which] : words) {
    const qsizetype at = word.isEmpty() ? -1 : time.indexOf(word, 0, Qt::CaseInsensitive);
    if (at >= 0) return {at, word.size(), which};
  }
  HalfWord best;
  qsizetype bestLetters = 0;
  for (qsizetype i = 0; i < time.size(); ++i) {
    if (!IsWordChar(time[i]) || (i > 0 && IsWordChar(time[i - 1]))) continue;
    QString letters;
    for (qsizetype j = i; j < time.size(); ++j) {
      const QChar c = time[j];
      if (IsWordChar(c)) {
        letters += c.toLower();
      } else if (c != QLatin1Char('.') && !(IsBlank(c) && j + 1 < time.size() && IsWordChar(time[j + 1]))) {
        break;
      }
      if (!IsWordChar(c)) continue;
      for (const auto& [word, which] : words) {
        if (word.isEmpty() || letters.size() <= bestLetters || letters != LettersOf(word)) continue;
        const qsizetype end = j + 1 < time.size() && time[j + 1] == QLatin1Char('.') ? j + 2 : j + 1;
        best = {i, end - i, which};
        bestLetters = letters.size();
      }
    }
  }
  return best;
}

// Whether a text holds a word some locale writes for before or after noon ("ص", "E PARADITES"):
// its letters, or those of one of its words, are the letters of such a word.
bool HoldsHalfDayWord(QStringView text) {
  static const QSet<QString> halves = [] {
    QSet<QString> out;
    for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
      for (const QString& w : {l.amText(), l.pmText()})
        if (const QString letters = LettersOf(w); !letters.isEmpty()) out.insert(letters);
    return out;
  }();
  if (halves.contains(LettersOf(text))) return true;
  QString word;
  for (const QChar c : text) {
    if (IsWordChar(c)) {
      word += c.toLower();
    } else if (c != QLatin1Char('.') && !word.isEmpty()) {
      if (halves.contains(word)) return true;
      word.clear();
    }
  }
  return !word.isEmpty() && halves.contains(word);
}

}  // namespace

std::optional<ClockTime> ReadClock(const QString& text, RestAfterSeconds rest) {
  QString time = TrimBlanks(text);
  int half = 0;
  // Where the locale writes words between the numbers ("ཆུ་ཚོད་ 12 སྐར་མ་ 15"), blanks are left between them.
  bool wordsBetween = false;
  if (std::any_of(time.begin(), time.end(), IsWordChar)) {
    const QLocale locale;
    if (const HalfWord w = FindHalfWord(locale, time); w.at >= 0) {
      time.remove(w.at, w.size);
      half = w.half;
    }
    for (const QString& word : OwnWords(locale)) {
      if (!time.contains(word)) continue;
      time.remove(word);
      wordsBetween = true;
    }
    time = TrimBlanks(time);
  }
  const qsizetype n = time.size();
  qsizetype k = 0;
  const auto number = [&](int* value) {
    const qsizetype from = k;
    while (k < n && k - from < 2 && IsAsciiDigit(time[k])) ++k;
    if (k == from || (k < n && IsAsciiDigit(time[k]))) return false;
    *value = QStringView(time).mid(from, k - from).toInt();
    return true;
  };
  ClockTime clock;
  if (!number(&clock.hour)) return std::nullopt;
  int parts = 1;
  bool afterH = wordsBetween;
  for (int* part : {&clock.minute, &clock.second}) {
    const qsizetype from = k;
    if (k < n && (time[k] == QLatin1Char(':') || time[k] == QLatin1Char('.'))) {
      ++k;
    } else {
      while (k < n && IsBlank(time[k])) ++k;
      if (k < n && (time[k] == QLatin1Char('h') || time[k] == QLatin1Char('H'))) {
        ++k;
        afterH = true;
        while (k < n && IsBlank(time[k])) ++k;
      } else if (!(afterH && k > from)) {
        k = from;
        break;
      }
    }
    if (!number(part)) {
      k = from;
      break;
    }
    ++parts;
  }
  if (!(parts == 3 && rest == RestAfterSeconds::Passed)) {
    for (; k < n; ++k)
      if (!IsBlank(time[k]) && time[k] != QLatin1Char(',')) return std::nullopt;
  } else if (half == 0 && HoldsHalfDayWord(QStringView(time).mid(k))) {
    // Whatever follows the seconds is passed over, but never another locale's word for before or
    // after noon: the hour would be read twelve hours off, and two times of a day taken for one.
    return std::nullopt;
  }
  if (half > 0) {
    if (clock.hour < 1 || clock.hour > 12) return std::nullopt;
    clock.hour = clock.hour % 12 + (half == 2 ? 12 : 0);
  }
  if (clock.hour > 24 || clock.minute > 59 || clock.second > 59 || (clock.hour == 24 && clock.minute > 0))
    return std::nullopt;
  return clock;
}

std::optional<QDateTime> LocaleDate(const QString& text, const DateReading& reading) {
  const QString t = TrimBlanks(text);
  if (t.isEmpty()) return std::nullopt;
  if (const auto numeric = NumericDate(t, reading)) return numeric;
  const QLocale locale;
  // A date in the locale's own digits reads as the same date in 0 to 9.
  const std::optional<QString> ascii = WithAsciiDigits(t);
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
  if (year - today > 50)
    year -= 100;
  else if (today - year > 50)
    year += 100;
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
  const QString mark = locale.decimalPoint() == group
                           ? (group == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(","))
                           : locale.decimalPoint();
  QString decimals = after;
  while (decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
  const QString decimal = decimals.isEmpty() ? sign + digits : sign + digits + mark + decimals;
  return QStringLiteral(
             "The number '%1' is ambiguous here, where '%2' separates thousands: write %3 for the whole "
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
  // A separator between a date's parts: one mark, with blanks after it or not ("1. 2. 2026"), or
  // blanks alone: where it ends (`from` where none is written) and its mark (0 for blanks alone).
  const auto separator = [&](qsizetype from, char32_t* mark) {
    qsizetype k = from;
    *mark = k < n && IsDateMark(at(k)) ? at(k++) : 0;
    while (k < n && at(k) == U' ') ++k;
    return k;
  };
  qsizetype i = 0;
  while (i < n) {
    if (!IsDigit(at(i)) || (i > 0 && (IsDigit(at(i - 1)) || IsDateMark(at(i - 1)) || at(i - 1) == U':'))) {
      ++i;
      continue;
    }
    const qsizetype start = i;
    const qsizetype a = digitsFrom(start);
    char32_t sep = 0, sep2 = 0;
    const qsizetype k = separator(start + a, &sep);
    if ((a > 2 && a != 4) || sep == 0) {
      i = start + a + 1;
      continue;
    }
    const qsizetype b = digitsFrom(k);
    const qsizetype bEnd = k + b;
    const qsizetype k2 = b < 1 || b > 2 ? bEnd : separator(bEnd, &sep2);
    if (k2 == bEnd || (sep2 != 0 && sep2 != sep)) {
      i = bEnd + 1;
      continue;
    }
    const qsizetype c = digitsFrom(k2);
    qsizetype end = k2 + c;
    i = end + 1;
    // The last part may end in a dot of its own ("1. 2. 2026.", "15.1.61."), before a blank or the end.
    if (end < n && at(end) == U'.' && (end + 1 == n || at(end + 1) == U' ' || at(end + 1) == U'\t')) ++end;
    if (c < 1 || c > 4 || (sep2 == 0 && c != 4) || (end < n && (IsDateMark(at(end)) || at(end) == U':'))) continue;
    // A last part of four digits is a year, also where this machine writes its own year of two
    // digits first with the same mark ("01/02/2026" under "yy/MM/dd").
    const bool yearFirst =
        a == 4 || (form.yearFirst && form.yearDigits == 2 && form.separator.unicode() == sep && c <= 2);
    const auto number = [&](qsizetype from, qsizetype count) {
      int v = 0;
      for (qsizetype j = from; j < from + count; ++j) v = v * 10 + static_cast<int>(at(j) - U'0');
      return v;
    };
    const int first = number(start, a);
    const int second = number(k, b);
    const int last = number(k2, c);
    const qsizetype timeEnd = pastTime(end);
    i = std::max(i, timeEnd);
    if (a == 4) continue;
    const DateForm written{QChar(static_cast<char16_t>(sep)), static_cast<int>(c)};
    if (yearFirst) {
      // Written as this machine writes its dates, year first: it tells no order, unless the series
      // of the days shows its first part is a day.
      scan.FoundYearFirst(first, second, last, written);
      continue;
    }
    // A year of two digits first told by its value: above 31, or before a day of one digit that no
    // file writes as its year, with its time of day after it ("26/2/1 00:15").
    const bool couldBeYearFirst = a == 2 && c <= 2 && second >= 1 && second <= 12 && last >= 1 && last <= 31;
    if (couldBeYearFirst && (first > 31 || (c == 1 && timeEnd > end))) {
      scan.FoundYearFirstByValue(first, second, last, written, line);
      continue;
    }
    if (c != 2 && c != 4) continue;
    if (!couldBeYearFirst) scan.FoundNotYearFirst(line);
    const bool machine = form.yearLast && form.separator == written.separator &&
                         WrittenAs(form.firstWidth, static_cast<int>(a), a == 2 && at(start) == U'0') &&
                         WrittenAs(form.secondWidth, static_cast<int>(b), b == 2 && at(k) == U'0') &&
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

DateOrderScan::DateOrderScan(DateSeries series) : machine_(MachineFormOfLocale()), series_(series) {}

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

void DateOrderScan::FoundYearFirstByValue(int year, int month, int day, const DateForm& form, qint64 line) {
  Step(year, month, day, form);
  if (yearFirstLine_ == 0) yearFirstLine_ = line;
}

void DateOrderScan::FoundNotYearFirst(qint64 line) {
  if (notYearFirstLine_ == 0) notYearFirstLine_ = line;
}

void DateOrderScan::Found(int first, int second, int year, const DateForm& form, bool machineForm, qint64 line,
                          const QString& text) {
  if (first < 1 || second < 1 || first > 31 || second > 31 || (first > 12 && second > 12)) return;
  Step(first, second, year, form);
  std::optional<DateOrder> tells;
  if (first > 12)
    tells = DateOrder::DayFirst;
  else if (second > 12)
    tells = DateOrder::MonthFirst;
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
  // Dates in the digits of another script, or with marks of writing direction between their parts,
  // are scanned as the reading takes them (LocaleDate).
  if (const std::optional<QString> ascii = WithAsciiDigits(text)) {
    const QString& t = *ascii;
    ScanDates(
        *this, machine_, t.size(), [&](qsizetype i) { return static_cast<char32_t>(t[i].unicode()); }, line);
    return;
  }
  ScanDates(
      *this, machine_, text.size(), [&](qsizetype i) { return static_cast<char32_t>(text[i].unicode()); }, line);
}

void DateOrderScan::Add(std::string_view bytes, qint64 line) {
  if (std::any_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) > 0x7F; })) {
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
  if (series == DateOrder::YearFirst || scan.YearFirstByValue()) {
    d.order = DateOrder::YearFirst;
    return d;
  }
  if (scan.DisagreeingLine() > 0) {
    d.line = scan.DisagreeingLine();
    d.refusal = QStringLiteral(
                    "The dates of line %1 put the day and the month in the other order than the dates "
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
  if (scan.DisagreeingLine() > 0 || series == DateOrder::YearFirst || scan.YearFirstByValue()) return;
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
  if (!d.refusal.isEmpty() || d.order == DateOrder::YearFirst || scan.Told() || !scan.Undecided() ||
      (scan.SeriesTells() && !undecided))
    return d;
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
