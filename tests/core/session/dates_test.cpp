/*
 * Checks the session date helpers against fixed cases and brute-force loops. MakeDate and the
 * stored-text readers fall back to ZeroDate on invalid input. WeekNumber and DateOfWeekDay follow
 * their own week rule, while DateOfIsoWeekDay must round-trip with QDate's ISO weeks. EasterDate
 * is checked against a formula in the test, and the summer-time helpers are checked for their
 * period bounds, their clock shift and their per-day interval counts.
 */
#include "session/dates.h"

#include <gtest/gtest.h>

using namespace kw::session;

TEST(Dates, MakeDateAndStoredForm) {
  EXPECT_EQ(MakeDate(2005, 7, 3), QDate(2005, 7, 3));
  EXPECT_EQ(MakeDate(1925, 1, 1), QDate(1925, 1, 1));
  // Dates that don't exist, such as 30 February, give ZeroDate rather than an invalid QDate.
  EXPECT_EQ(MakeDate(2005, 2, 30), ZeroDate);
  EXPECT_EQ(MakeDate(2005, 4, 31), ZeroDate);
  EXPECT_EQ(MakeDate(2005, 13, 1), ZeroDate);
  EXPECT_EQ(ZeroDate, QDate(1899, 12, 30));

  EXPECT_EQ(SqlDate(QDate(2005, 7, 3)), "2005-07-03");
  EXPECT_EQ(SqlDate(WallClock(QDate(2005, 7, 3), QTime(23, 59))), "2005-07-03");
  EXPECT_EQ(SqlDateTime(WallClock(QDate(2005, 7, 3), QTime(8, 30))), "2005-07-03 08:30:00");
  // ZeroDate and an invalid QDate both give a null value, not a text.
  EXPECT_TRUE(SqlDate(ZeroDate).isNull());
  EXPECT_TRUE(SqlDate(QDate()).isNull());

  EXPECT_EQ(DateFromSql("2005-07-03"), QDate(2005, 7, 3));
  // Text with a time part still reads as a date; the time is dropped.
  EXPECT_EQ(DateFromSql("2005-07-03 08:30:00"), QDate(2005, 7, 3));
  EXPECT_EQ(DateTimeFromSql("2005-07-03 08:30:00").time(), QTime(8, 30));
  EXPECT_EQ(DateFromSql(QVariant()), ZeroDate);
  // Both empty and unparsable input fall back to ZeroDate, so callers can't tell them apart.
  EXPECT_EQ(DateFromSql("garbage"), ZeroDate);
}

TEST(Dates, DaysInYear) {
  EXPECT_EQ(DaysInYear(1900), 365);
  EXPECT_EQ(DaysInYear(2000), 366);
  EXPECT_EQ(DaysInYear(2004), 366);
  EXPECT_EQ(DaysInYear(2005), 365);
}

TEST(Dates, WeekNumberAtYearEnds) {
  const struct {
    QDate date;
    int week;
  } cases[] = {
      {{2003, 1, 1}, 1}, {{2003, 1, 6}, 1},  {{2003, 1, 13}, 2}, {{2001, 1, 1}, 0},    {{2001, 1, 2}, 1},
      {{2001, 1, 8}, 1}, {{2001, 1, 15}, 2}, {{2005, 1, 1}, 53}, {{2005, 1, 2}, 53},   {{2005, 1, 3}, 53},
      {{2005, 1, 4}, 1}, {{2005, 1, 10}, 2}, {{2006, 1, 1}, 53}, {{2005, 12, 31}, 52}, {{2003, 12, 31}, 52},
  };
  // These weeks aren't ISO weeks: 2001-01-01 is week 0, and 2005-01-01 to 2005-01-03 keep the
  // previous year's week 53.
  for (const auto& c : cases) EXPECT_EQ(WeekNumber(c.date), c.week) << c.date.toString().toStdString();
}

TEST(Dates, DateOfWeekDay) {
  // Week 1, day 1 of 2003 falls in the previous calendar year, 2002-12-30.
  EXPECT_EQ(DateOfWeekDay(2003, 1, 1), QDate(2002, 12, 30));
  EXPECT_EQ(DateOfWeekDay(2003, 2, 1), QDate(2003, 1, 6));
  EXPECT_EQ(DateOfWeekDay(2005, 1, 1), QDate(2005, 1, 3));
  EXPECT_EQ(DateOfWeekDay(2005, 53, 1), QDate(2004, 12, 27));  // beyond 2005's 52 weeks: 2004
  // Week 0 and days outside 1 to 7 are rejected with ZeroDate.
  EXPECT_EQ(DateOfWeekDay(2003, 0, 1), ZeroDate);
  EXPECT_EQ(DateOfWeekDay(2003, 1, 8), ZeroDate);
  EXPECT_EQ(DateOfWeekDay(2003, 1, 0), ZeroDate);

  // ISO weeks: every day of several years maps back onto itself.
  for (QDate d(2003, 12, 20); d <= QDate(2010, 1, 10); d = d.addDays(1)) {
    int isoYear = 0;
    const int week = d.weekNumber(&isoYear);
    // ASSERT stops at the first failing day, so a broken rule doesn't print thousands of failures.
    ASSERT_EQ(DateOfIsoWeekDay(isoYear, week, d.dayOfWeek()), d);
  }
  EXPECT_EQ(DateOfIsoWeekDay(2004, 53, 5), QDate(2004, 12, 31));
  EXPECT_EQ(DateOfIsoWeekDay(2005, 53, 1), ZeroDate);  // 2005 has 52 ISO weeks
}

TEST(Dates, EasterDate) {
  const struct {
    int year;
    QDate easter;
  } cases[] = {
      {2005, {2005, 3, 27}}, {2008, {2008, 3, 23}}, {1981, {1981, 4, 19}}, {1954, {1954, 4, 18}}, {2049, {2049, 4, 18}},
      {2076, {2076, 4, 19}}, {2100, {2100, 3, 28}}, {1818, {1818, 3, 22}}, {2285, {2285, 3, 22}}, {2038, {2038, 4, 25}},
  };
  for (const auto& c : cases) EXPECT_EQ(EasterDate(c.year), c.easter) << c.year;

  // Against the anonymous Gregorian computus over many centuries.
  for (int y = 1583; y <= 4099; ++y) {
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    // The loop covers every year from 1583 to 4099, beyond the fixed cases above.
    ASSERT_EQ(EasterDate(y), QDate(y, month, day)) << y;
  }
}

TEST(Dates, SummerTime) {
  const SummerTime p2005 = SummerTimePeriod(2005);
  EXPECT_EQ(p2005.start, WallClock(QDate(2005, 3, 27), QTime(3, 0)));
  EXPECT_EQ(p2005.end, WallClock(QDate(2005, 10, 30), QTime(3, 0)));
  const SummerTime p1995 = SummerTimePeriod(1995);
  EXPECT_EQ(p1995.start, WallClock(QDate(1995, 3, 26), QTime(3, 0)));
  // Unlike 2005, the 1995 period ends in September at 02:00.
  EXPECT_EQ(p1995.end, WallClock(QDate(1995, 9, 24), QTime(2, 0)));
  // SummerTimeDates gives 1995-10-29 here, not the 1995-09-24 end that SummerTimePeriod gives.
  const SummerTimeDays days = SummerTimeDates(QDate(1995, 6, 1));  // no earlier-years rule here
  EXPECT_EQ(days.start, QDate(1995, 3, 26));
  EXPECT_EQ(days.end, QDate(1995, 10, 29));

  EXPECT_EQ(ToSummerTime(WallClock(QDate(2005, 3, 27), QTime(3, 0))), WallClock(QDate(2005, 3, 27), QTime(4, 0)));
  // Both bounds count as summer time: 03:00 on the end day still gains an hour, while 03:01 does
  // not.
  EXPECT_EQ(ToSummerTime(WallClock(QDate(2005, 10, 30), QTime(3, 0))), WallClock(QDate(2005, 10, 30), QTime(4, 0)));
  EXPECT_EQ(ToSummerTime(WallClock(QDate(2005, 10, 30), QTime(3, 1))), WallClock(QDate(2005, 10, 30), QTime(3, 1)));
  EXPECT_EQ(ToSummerTime(WallClock(QDate(2005, 3, 27), QTime(2, 59))), WallClock(QDate(2005, 3, 27), QTime(2, 59)));

  const struct {
    QDate date;
    int minutes;
    const char* type;
    int intervals, change, hour;
  } cases[] = {
      {{2005, 3, 27}, 15, "NSDAY", 92, 12, 4}, {{2005, 10, 30}, 15, "SNDAY", 100, 12, 4},
      {{2005, 7, 1}, 15, "SUMMER", 96, 0, 0},  {{2005, 12, 1}, 15, "NORMAL", 96, 0, 0},
      {{2005, 3, 27}, 60, "NSDAY", 23, 3, 1},  {{2005, 10, 30}, 60, "SNDAY", 25, 3, 1},
      {{2005, 3, 26}, 60, "NORMAL", 24, 0, 0},
  };
  for (const auto& c : cases) {
    // With 15-minute intervals a normal day has 96. The spring day loses one hour, giving 92 (96 -
    // 4). Its change falls at interval 12 (03:00 / 15 min), and an hour spans 4 intervals.
    const SummerTimeDay day = SummerTimeDayType(WallClock(c.date, QTime(23, 30)), c.minutes);
    EXPECT_EQ(day.dayType, c.type) << c.date.toString().toStdString();
    EXPECT_EQ(day.intervals, c.intervals);
    EXPECT_EQ(day.changeInterval, c.change);
    EXPECT_EQ(day.hourIntervals, c.hour);
  }
}
