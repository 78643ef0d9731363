#pragma once
// Date and calendar helpers: building dates, the stored form of dates, days in a year, week
// numbers, Easter and the summer-time rules.
//
// Date-times are wall-clock times. The helpers read only their date() and time() and build the
// date-times they return with WallClock (in UTC, so that no time-zone rule moves them); build the
// date-times you pass in the same way.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace kw::session {

// The zero date, 30 December 1899: the value "no valid date" (for example the peak day before
// any estimation). It is never stored as if it were a real day.
inline constexpr QDate ZeroDate = QDate::fromJulianDay(2415019);

// A wall-clock date-time (see above).
QDateTime WallClock(const QDate& date, const QTime& time = QTime(0, 0));

// The date of year, month and day; the zero date when the parts make no valid date
// (30 February, month 13, …).
QDate MakeDate(int year, int month, int day);

// The stored form of a date for binding: "YYYY-MM-DD", the time of day dropped. The zero date
// and an invalid date give a null text (bind it as NULL).
QString SqlDate(const QDate& date);
QString SqlDate(const QDateTime& dateTime);
// The stored form of a date with its time of day: "YYYY-MM-DD HH:MM:SS"; null as SqlDate.
QString SqlDateTime(const QDateTime& dateTime);

// A stored date read back ("YYYY-MM-DD", with or without a time after it); the zero date when
// the value is null, empty or no date.
QDate DateFromSql(const QVariant& value);
// A stored date and time read back as a wall-clock date-time; midnight when it holds no time;
// the zero date when the value is null, empty or no date.
QDateTime DateTimeFromSql(const QVariant& value);

// 366 for a leap year (divisible by 4 and not by 100, or by 400), else 365.
int DaysInYear(int year);

// The program's own week number of a date, used by the week-based calendar rules, the metered
// data views and the report labels. Weeks run Monday to Sunday. S is the first Monday after
// 1 January (a week after it when 1 January is a Monday); the week number is the whole number
// of days from S to the date divided by 7, cut towards zero, plus 1 (so the six days before S are
// week 1 too, and 1 January on a Monday is week 0). When 1 January is a Saturday or Sunday, the
// days up to and including the first Monday count in the last week of the previous year (52 or
// 53).
int WeekNumber(const QDate& date);

// The date of a weekday (Monday 1 … Sunday 7) in a numbered week. Week 1 begins on the Monday
// on or before 1 January when that is a Monday to Friday, else on the first Monday after it.
// A week beyond the year's last week number (WeekNumber of 31 December) is taken in the previous
// year. The zero date when the week is outside 1 … 53 or the weekday outside 1 … 7.
QDate DateOfWeekDay(int year, int week, int weekday);

// The date of a weekday (Monday 1 … Sunday 7) in an ISO 8601 week of an ISO week-year: the
// numbering of files that carry week numbers, so that an export imports back onto the same days.
// The zero date when the week is not a week of that year or the weekday is outside 1 … 7.
QDate DateOfIsoWeekDay(int isoYear, int week, int weekday);

// Easter Sunday of a year (Gregorian calendar).
QDate EasterDate(int year);

// The summer-time period of a year: from the last Sunday of March at 03:00 to the last Sunday
// of October at 03:00 (from 1996), or the last Sunday of September at 02:00 (up to 1995).
struct SummerTime {
  QDateTime start;
  QDateTime end;
};
SummerTime SummerTimePeriod(int year);

// The last Sunday of March (start) and of October (end) of the date's year, without times.
struct SummerTimeDays {
  QDate start;
  QDate end;
};
SummerTimeDays SummerTimeDates(const QDate& date);

// The date-time one hour later when it lies within the summer-time period of its year (start and
// end included), else unchanged.
QDateTime ToSummerTime(const QDateTime& dateTime);

// The kind and length of a day with respect to summer time.
struct SummerTimeDay {
  QString dayType;         // "NSDAY" (summer time begins: 23 hours), "SNDAY" (it ends: 25 hours),
                           // "SUMMER" or "NORMAL"
  int intervals = 0;       // intervals of the day
  int changeInterval = 0;  // change days: the intervals of the first three hours; else 0
  int hourIntervals = 0;   // change days: the intervals of one hour; else 0
};
// The day of `dateTime` with intervals of `intervalMinutes` (counts rounded, halves to even).
SummerTimeDay SummerTimeDayType(const QDateTime& dateTime, int intervalMinutes);

}  // namespace kw::session
