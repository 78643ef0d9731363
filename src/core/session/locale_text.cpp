#include "session/locale_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "session/dates.h"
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

int ExpandYear(const QString& digits) {
  const int year = digits.toInt();
  if (digits.size() > 2) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}

// A date of three numeric parts, with an optional time of day.
std::optional<QDateTime> NumericDate(const QString& text) {
  static const QRegularExpression re(
      QStringLiteral("^(\\d{1,4})[/.-](\\d{1,2})[/.-](\\d{1,4})"
                     "(?:(?:\\s+|T)(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?\\s*([AaPp][Mm])?)?$"));
  const QRegularExpressionMatch m = re.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  int year = 0, month = 0, day = 0;
  if (m.captured(1).size() == 4) {
    if (m.captured(3).size() > 2) return std::nullopt;
    year = m.captured(1).toInt();
    month = m.captured(2).toInt();
    day = m.captured(3).toInt();
  } else {
    // The parts in the order of the locale's short date: year, month and day by where the
    // pattern has them (month before day, year last when the pattern says nothing).
    const QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype y = pattern.indexOf(QLatin1Char('y'));
    const qsizetype mo = pattern.indexOf(QLatin1Char('M'));
    const qsizetype d = pattern.indexOf(QLatin1Char('d'));
    const bool yearFirst = y >= 0 && y < mo && y < d;
    const bool monthFirst = mo < 0 || d < 0 || mo < d;
    const QString yearPart = yearFirst ? m.captured(1) : m.captured(3);
    const QString first = yearFirst ? m.captured(2) : m.captured(1);
    const QString second = yearFirst ? m.captured(3) : m.captured(2);
    if (first.size() > 2 || second.size() > 2) return std::nullopt;
    month = (monthFirst ? first : second).toInt();
    day = (monthFirst ? second : first).toInt();
    year = ExpandYear(yearPart);
  }
  const QDate date(year, month, day);
  if (!date.isValid()) return std::nullopt;
  QTime time(0, 0);
  if (m.hasCaptured(4)) {
    int hour = m.captured(4).toInt();
    const int minute = m.hasCaptured(5) ? m.captured(5).toInt() : 0;
    const int second = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
    if (m.hasCaptured(7)) {
      if (hour < 1 || hour > 12) return std::nullopt;
      const bool pm = m.captured(7).startsWith(QLatin1Char('p'), Qt::CaseInsensitive);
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

// A date in a pattern of the locale, with a time of day after the last blank when `timePattern`
// is given. The date and the time are read apart and joined as wall clock: read as one local
// date-time, a time that the machine's clock skips when summer time begins would be no time.
std::optional<QDateTime> PatternDate(const QLocale& locale, const QString& text, const QString& datePattern,
                                     const QString& timePattern) {
  QString dateText = text;
  QTime time(0, 0);
  if (!timePattern.isEmpty()) {
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
    if (blank < 0) return std::nullopt;
    dateText = text.left(blank).trimmed();
    time = locale.toTime(text.mid(blank + 1), timePattern);
    if (!time.isValid()) return std::nullopt;
  }
  const QDate date = locale.toDate(dateText, datePattern);
  if (!date.isValid()) return std::nullopt;
  return WallClock(date, time);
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

std::optional<QDateTime> LocaleDate(const QString& text) {
  const QString t = TrimBlanks(text);
  if (t.isEmpty()) return std::nullopt;
  if (const auto numeric = NumericDate(t)) return numeric;
  // Plain numbers and texts without a digit are no dates; they are common labels, so the slower
  // pattern reading is spared them.
  if (LocaleNumber(t) || std::none_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); })) return std::nullopt;
  const QLocale locale;
  const QString wide = FourDigitYearPattern();
  const QString shortPattern = locale.dateFormat(QLocale::ShortFormat);
  const QString noTime;
  const std::pair<QString, QString> localePatterns[] = {
      {wide, noTime},         {wide, kTime},         {wide, QStringLiteral("HH:mm")},
      {shortPattern, noTime}, {shortPattern, kTime}, {locale.dateFormat(QLocale::LongFormat), noTime}};
  for (const auto& [datePattern, timePattern] : localePatterns) {
    const auto d = PatternDate(locale, t, datePattern, timePattern);
    if (!d) continue;
    QDate date = d->date();
    const bool twoDigitYear = !datePattern.contains(QStringLiteral("yyyy"));
    if (twoDigitYear && date.year() < 1930) date = date.addYears(100);
    return WallClock(date, d->time());
  }
  return std::nullopt;
}

std::optional<QString> StoredDate(const QString& text) {
  const auto d = LocaleDate(text);
  if (!d) return std::nullopt;
  return d->time() == QTime(0, 0) ? SqlDate(d->date()) : SqlDateTime(*d);
}

}  // namespace kw::session
