#include "session/dates.h"

#include <cmath>
#include <stdexcept>

namespace kw::session {

namespace {

// The Sunday on or before the date.
QDate SundayOnOrBefore(const QDate& date) { return date.addDays(-(date.dayOfWeek() % 7)); }

// The first Monday of week 1 by the program's own numbering.
QDate FirstWeekMonday(int year) {
  const QDate january1(year, 1, 1);
  const int w = january1.dayOfWeek();
  return w <= 5 ? january1.addDays(-(w - 1)) : january1.addDays(8 - w);
}

int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// The date of a text that begins with the stored form YYYY-MM-DD, read without the general date
// parser (readers meet it once for every stored day); an invalid date for any other text.
QDate StoredFormDate(const QString& text) {
  if (text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-') return {};
  auto number = [&](int from, int count) {
    int n = 0;
    for (int i = from; i < from + count; ++i) {
      const char16_t c = text.at(i).unicode();
      if (c < u'0' || c > u'9') return -1;
      n = 10 * n + (c - u'0');
    }
    return n;
  };
  const int year = number(0, 4);
  const int month = number(5, 2);
  const int day = number(8, 2);
  if (year < 0 || month < 0 || day < 0) return {};
  return QDate(year, month, day);
}

}  // namespace

QDateTime WallClock(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

QDate MakeDate(int year, int month, int day) {
  const QDate date(year, month, day);
  return date.isValid() ? date : ZeroDate;
}

QString SqlDate(const QDate& date) {
  if (!date.isValid() || date == ZeroDate) return QString();
  return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString SqlDate(const QDateTime& dateTime) { return SqlDate(dateTime.date()); }

QString SqlDateTime(const QDateTime& dateTime) {
  const QString date = SqlDate(dateTime.date());
  if (date.isNull()) return date;
  return date + u' ' + dateTime.time().toString(QStringLiteral("HH:mm:ss"));
}

QDateTime DateTimeFromSql(const QVariant& value) {
  if (value.isNull()) return WallClock(ZeroDate);
  if (value.typeId() == QMetaType::QDate) return WallClock(value.toDate());
  if (value.typeId() == QMetaType::QDateTime) {
    const QDateTime dt = value.toDateTime();
    return WallClock(dt.date(), dt.time());
  }
  const QString text = value.toString().trimmed();
  QDate date = StoredFormDate(text);
  if (!date.isValid()) date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) return WallClock(ZeroDate);
  QTime time(0, 0);
  if (text.size() > 10) {
    const QString rest = text.mid(11);
    time = QTime::fromString(rest, QStringLiteral("HH:mm:ss"));
    if (!time.isValid()) time = QTime::fromString(rest, QStringLiteral("HH:mm"));
    if (!time.isValid()) time = QTime(0, 0);
  }
  return WallClock(date, time);
}

QDate DateFromSql(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString();
    // A stored day without a time, as the program writes every day key.
    if (text.size() == 10) {
      const QDate date = StoredFormDate(text);
      if (date.isValid()) return date;
    }
  }
  return DateTimeFromSql(value).date();
}

int DaysInYear(int year) { return QDate::isLeapYear(year) ? 366 : 365; }

int WeekNumber(const QDate& date) {
  const QDate january1(date.year(), 1, 1);
  const int w = january1.dayOfWeek();
  QDate day = date;
  QDate start;
  if (w >= 6 && january1.daysTo(date) <= 8 - w) {
    // Up to the first Monday of a year that begins on a weekend: the last week of the year before.
    day = january1.addDays(-(w - 1));
    const QDate previous(date.year() - 1, 1, 1);
    start = previous.addDays(-(previous.dayOfWeek() - 1));
  } else {
    start = january1.addDays(8 - w);
  }
  return static_cast<int>(start.daysTo(day) / 7) + 1;
}

QDate DateOfWeekDay(int year, int week, int weekday) {
  if (week > WeekNumber(QDate(year, 12, 31))) --year;
  if (week < 1 || week > 53 || weekday < 1 || weekday > 7) return ZeroDate;
  return FirstWeekMonday(year).addDays(7 * (week - 1) + (weekday - 1));
}

QDate DateOfIsoWeekDay(int isoYear, int week, int weekday) {
  const int weeks = QDate(isoYear, 12, 28).weekNumber();
  if (week < 1 || week > weeks || weekday < 1 || weekday > 7) return ZeroDate;
  const QDate january4(isoYear, 1, 4);
  const QDate monday = january4.addDays(-(january4.dayOfWeek() - 1));
  return monday.addDays(7 * (week - 1) + (weekday - 1));
}

QDate EasterDate(int year) {
  // Gauss's Easter rule with the century constants M and N of the year.
  const int a = year % 19;
  const int k = year / 100;
  const int p = (13 + 8 * k) / 25;
  const int q = k / 4;
  const int m = ((15 - p + k - q) % 30 + 30) % 30;
  const int n = ((4 + k - q) % 7 + 7) % 7;
  const int d = (19 * a + m) % 30;
  const int e = (2 * (year % 4) + 4 * (year % 7) + 6 * d + n) % 7;
  if (d == 29 && e == 6) return QDate(year, 4, 19);
  if (d == 28 && e == 6 && (11 * m + 11) % 30 < 19) return QDate(year, 4, 18);
  return QDate(year, 3, 22).addDays(d + e);
}

SummerTime SummerTimePeriod(int year) {
  const QDate start = SundayOnOrBefore(QDate(year, 3, 31));
  if (year > 1995)
    return {WallClock(start, QTime(3, 0)), WallClock(SundayOnOrBefore(QDate(year, 10, 31)), QTime(3, 0))};
  return {WallClock(start, QTime(3, 0)), WallClock(SundayOnOrBefore(QDate(year, 9, 30)), QTime(2, 0))};
}

SummerTimeDays SummerTimeDates(const QDate& date) {
  return {SundayOnOrBefore(QDate(date.year(), 3, 31)), SundayOnOrBefore(QDate(date.year(), 10, 31))};
}

QDateTime ToSummerTime(const QDateTime& dateTime) {
  const QDateTime t = WallClock(dateTime.date(), dateTime.time());
  const SummerTime period = SummerTimePeriod(t.date().year());
  if (t >= period.start && t <= period.end) return t.addSecs(3600);
  return t;
}

SummerTimeDay SummerTimeDayType(const QDateTime& dateTime, int intervalMinutes) {
  if (intervalMinutes <= 0) throw std::invalid_argument("SummerTimeDayType: interval minutes must be positive");
  const double m = intervalMinutes;
  const QDateTime t = WallClock(dateTime.date(), dateTime.time());
  const SummerTime period = SummerTimePeriod(t.date().year());
  if (t.date() == period.start.date()) {
    return {QStringLiteral("NSDAY"), RoundHalfEven(1380 / m), RoundHalfEven(180 / m), RoundHalfEven(60 / m)};
  }
  if (t.date() == period.end.date()) {
    return {QStringLiteral("SNDAY"), RoundHalfEven(1500 / m), RoundHalfEven(180 / m), RoundHalfEven(60 / m)};
  }
  if (t > period.start && t < period.end) return {QStringLiteral("SUMMER"), RoundHalfEven(1440 / m), 0, 0};
  return {QStringLiteral("NORMAL"), RoundHalfEven(1440 / m), 0, 0};
}

}  // namespace kw::session
