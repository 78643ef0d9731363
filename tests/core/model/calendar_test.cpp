/*
 * Tests the calendar readers. ReadCalendar fills two things from the fixture's tables: the
 * day-object definition in f.s.Model.Dobject (daytype and season ids, band slots, load-type
 * numbering) and the band table in f.s.Model.TempBands. Getseasondef, GetDaytypeDefs,
 * CheckTempBandOverlap and ReadTempBands are also called on their own. The holiday, week-day and
 * season-period readers take the CalendarDefinition that a successful ReadCalendar left behind, so
 * they must run after it. Failures come back as false or an empty optional, with one message on
 * the fixture's prompter, and the tests compare that text exactly.
 */
#include "model/calendar.h"

#include <gtest/gtest.h>

#include "model/holidays.h"
#include "model_fixture.h"

using namespace kw::model;
using kw::test::ModelFixture;

namespace {

// One expected load type: the season id, daytype id, band slot number and temp band id that the
// definition must record under that load-type number.
struct LoadTypeKey {
  int loadType;
  const char* season;
  const char* daytype;
  int bandNo;
  const char* bandId;
};

}  // namespace

// The standard calendar has seasons SUMMER (1 band) and WINTER (3 bands), and daytypes SATURDAY,
// SUNDAY and WORKDAY for the week, plus HOLIDAY for holidays only.
TEST(DefineDobject, NumbersSeasonsBandSlotsAndWeekDaytypesThenHolidayOnlyTypes) {
  ModelFixture f;
  f.addStandardCalendar();
  ASSERT_TRUE(ReadCalendar(f.s));
  const CalendarDefinition& d = f.s.Model.Dobject;
  // Index 0 stays empty, so every per-id table is 1-based; holiday-only types come after the week
  // types.
  EXPECT_EQ(d.DaytypeIds, (std::vector<QString>{"", "SATURDAY", "SUNDAY", "WORKDAY", "HOLIDAY"}));
  EXPECT_EQ(d.DaytypeIsSpecial, (std::vector<bool>{false, false, false, false, true}));
  // NoOfDaytypes counts only the week daytypes; NoOfAllDaytypes also counts HOLIDAY.
  EXPECT_EQ(d.NoOfDaytypes, 3);
  EXPECT_EQ(d.NoOfAllDaytypes, 4);
  EXPECT_EQ(d.SeasonIds, (std::vector<QString>{"", "SUMMER", "WINTER"}));
  EXPECT_EQ(d.SeasonNames[2], "WINTER");
  EXPECT_EQ(d.NoOfSeasonBands, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(d.SeasonBands[2], (std::vector<int>{0, 1, 2, 3}));
  // The worked count is 3 week daytypes × (1 + 3) band slots = 12 season load types. HOLIDAY then
  // takes number 13, so MaxLoadType is 13 and LoadTypeUsed has 14 entries, counting the unused
  // slot 0.
  EXPECT_EQ(d.NoOfSeasonLoadTypes, 12);
  EXPECT_EQ(d.MaxLoadType, 13);
  // Load type 6 is WINTER, WORKDAY, band 1 in the keys below.
  EXPECT_EQ(d.DefaultLoadType, 6);
  EXPECT_EQ(d.LoadTypeUsed.size(), 14u);

  // Numbering runs band slot by band slot and daytype by daytype within each slot: SUMMER band 1
  // takes 1–3 and WINTER band 1 takes 4–6. WINTER bands 2 and 3 then take 7–9 and 10–12.
  const LoadTypeKey keys[] = {{1, "SUMMER", "SATURDAY", 1, "*"},    {3, "SUMMER", "WORKDAY", 1, "*"},
                              {4, "WINTER", "SATURDAY", 1, "*"},    {6, "WINTER", "WORKDAY", 1, "*"},
                              {7, "WINTER", "SATURDAY", 2, "COLD"}, {12, "WINTER", "WORKDAY", 3, "MILD"},
                              {13, "*", "HOLIDAY", 1, "*"}};
  for (const LoadTypeKey& k : keys) {
    EXPECT_EQ(d.LoadTypeSeasonId[k.loadType], k.season) << k.loadType;
    EXPECT_EQ(d.LoadTypeDaytypeId[k.loadType], k.daytype) << k.loadType;
    EXPECT_EQ(d.LoadTypeBandNo[k.loadType], k.bandNo) << k.loadType;
    EXPECT_EQ(d.LoadTypeTempBandId[k.loadType], k.bandId) << k.loadType;
  }
  // The band table is also 1-based; band 1 is the wildcard band "*", reaching down to -50.
  const TempBandTable& bands = f.s.Model.TempBands;
  ASSERT_EQ(bands.NoOfTempBands(), 3);
  EXPECT_EQ(bands[1].TempBandId, "*");
  EXPECT_FLOAT_EQ(bands[1].TLow, -50);
  EXPECT_EQ(bands[2].TempBandId, "COLD");
  EXPECT_FLOAT_EQ(bands[3].TypicalTemp, 5);
  EXPECT_TRUE(f.prompter().messages().isEmpty());
}

TEST(DefineDobject, WithoutSeasonsTheWildcardSeasonTakesBandOneTwiceAndAsksForADefault) {
  ModelFixture f;
  f.addDaytype("WORKDAY", true);
  for (int d = 1; d <= 7; ++d) f.addWeekday(d, "WORKDAY");
  f.addTempBand("ANY", "*", -5, 5, 0);
  f.addTempBand("OTHER", "X", -5, 5, 0);
  CalendarDefinition d;
  // Getseasondef works without a default season; it only leaves DefaultSeasonId empty.
  ASSERT_TRUE(Getseasondef(f.s, d));
  EXPECT_EQ(d.SeasonIds, (std::vector<QString>{"", "*"}));
  EXPECT_TRUE(d.DefaultSeasonId.isEmpty());

  // With no default season the whole read is refused. The definition is left with MaxLoadType 0,
  // not half filled.
  EXPECT_FALSE(ReadCalendar(f.s));
  EXPECT_EQ(f.prompter().messages(), QStringList{"You must define a default season and a default daytype, go to the "
                                                 "Calendar form and define."});
  EXPECT_EQ(f.s.Model.Dobject.MaxLoadType, 0);

  // The season "*" marked as default: slots band 1, band 1 again, then the "*" bands.
  f.addSeason("*", true);
  // The refusal from the first read is cleared from the prompter's log before the second read.
  f.prompter().clearLog();
  ASSERT_TRUE(ReadCalendar(f.s));
  EXPECT_EQ(f.s.Model.Dobject.SeasonBands[1], (std::vector<int>{0, 1, 1, 2}));
  // One week daytype × 3 band slots gives 3 load types. There are no holiday-only types here.
  EXPECT_EQ(f.s.Model.Dobject.MaxLoadType, 3);
}

TEST(DefineDobject, RefusesAHolidayOnlyDefaultAndTooLargeCalendars) {
  {
    ModelFixture f;
    f.addDaytype("WORKDAY");
    // XMAS is marked as the default but is given no week day, which makes it holiday-only. A
    // default of that kind is refused with the same message as a missing default season.
    f.addDaytype("XMAS", true);
    for (int d = 1; d <= 7; ++d) f.addWeekday(d, "WORKDAY");
    f.addSeason("ALL", true);
    EXPECT_FALSE(ReadCalendar(f.s));
    EXPECT_EQ(f.prompter().messages().size(), 1);
    EXPECT_TRUE(f.prompter().messages().front().startsWith("You must define a default season"));
  }
  {
    // 27 bands of one season need 28 band slots; 28 bands do not fit.
    ModelFixture f;
    f.addDaytype("WORKDAY", true);
    for (int d = 1; d <= 7; ++d) f.addWeekday(d, "WORKDAY");
    f.addSeason("ALL", true);
    // The bands B00 to B26 are each one degree wide and only touch their neighbours, so the
    // overlap check passes them.
    for (int b = 0; b < 27; ++b) f.addTempBand(QStringLiteral("B%1").arg(b, 2, 10, QChar('0')), "ALL", b, b + 1, b);
    ASSERT_TRUE(ReadCalendar(f.s));
    EXPECT_EQ(f.s.Model.Dobject.NoOfSeasonBands[1], 28);
    // A 28th band would need 29 band slots.
    f.addTempBand("B27", "ALL", 27, 28, 27);
    EXPECT_FALSE(ReadCalendar(f.s));
    EXPECT_EQ(f.prompter().messages().back(), "Too many temp bands, max is 28");
  }
  {
    // 14 seasons × 27 day types = 378 load types fit; a 28th week day type does not.
    ModelFixture f;
    // The daytypes are D00 to D27, with D00 as the default. Only the first seven get a week day,
    // so 21 are holiday-only.
    for (int t = 0; t < 28; ++t) {
      const QString id = QStringLiteral("D%1").arg(t, 2, 10, QChar('0'));
      f.addDaytype(id, t == 0);
      if (t < 7) f.addWeekday(t + 1, id);
    }
    // 54 seasons, S00 to S53, one more than the limit.
    for (int k = 0; k < 54; ++k) f.addSeason(QStringLiteral("S%1").arg(k, 2, 10, QChar('0')), k == 0);
    EXPECT_FALSE(ReadCalendar(f.s));
    EXPECT_EQ(f.prompter().messages().back(), "Too many seasons, max is: 53");
    // This keeps S00 to S13, which is 14 seasons.
    f.db().exec("DELETE FROM SEASONDEF WHERE SEASONID >= 'S14'");
    ASSERT_TRUE(ReadCalendar(f.s));  // 14 × 7 + 21 holiday-only = 119
    EXPECT_EQ(f.s.Model.Dobject.MaxLoadType, 14 * 7 + 21);
    // Emptying DAYTYPE drops the week-day rows that made D07 and later holiday-only.
    f.db().exec("DELETE FROM DAYTYPE");
    for (int t = 0; t < 27; ++t) {
      f.addWeekday(100 + t, QStringLiteral("D%1").arg(t, 2, 10, QChar('0')));  // week day types by DAYTYPE rows
    }
    // 27 week day types × 14 seasons = 378 plus one holiday-only type: too many.
    EXPECT_FALSE(ReadCalendar(f.s));
    EXPECT_EQ(f.prompter().messages().back(), "Too many load types, max is: 378");
  }
}

// Band A always belongs to WINTER. Limits that only touch pass; any shared interior is refused,
// including B lying wholly inside A. The same ranges in different seasons pass.
TEST(CheckTempBandOverlap, TouchingLimitsAreAllowedOverlapsOfOneSeasonRefused) {
  struct Case {
    float lowA, highA;
    const char* seasonB;
    float lowB, highB;
    bool ok;
  };
  const Case cases[] = {{0, 10, "WINTER", 10, 20, true},   {0, 10, "WINTER", 9, 20, false},
                        {-30, 0, "WINTER", -5, 10, false}, {-30, 0, "WINTER", 0, 10, true},
                        {0, 10, "SUMMER", 5, 20, true},    {0, 10, "WINTER", 2, 3, false}};
  for (const Case& c : cases) {
    kw::test::ScriptedPrompter p;
    TempBandTable t;
    // This wildcard band overlaps every other band, yet the cases that only touch still pass.
    t.bands.push_back({"*", -50, 50, 0, "*"});
    t.bands.push_back({"A", c.lowA, c.highA, 0, "WINTER"});
    t.bands.push_back({"B", c.lowB, c.highB, 0, c.seasonB});
    EXPECT_EQ(CheckTempBandOverlap(p, t), c.ok) << c.lowB << ".." << c.highB;
    if (!c.ok) {
      // The message names both bands with their seasons, A before B.
      EXPECT_EQ(p.messages(), QStringList{"Overlapping temp. bands: \nBand A\nSeason WINTER\nBand B\nSeason WINTER\n"});
    }
  }
  // Bands of the season "*" are never compared; overlapping rows stop the band reader.
  ModelFixture f;
  f.addTempBand("X1", "*", 0, 10, 0);
  f.addTempBand("X2", "*", 5, 15, 0);
  // X1 and X2 share degrees 5–10 but belong to "*", so the read still returns bands.
  EXPECT_TRUE(ReadTempBands(f.s, "NO").has_value());
  f.addTempBand("W1", "WINTER", 0, 10, 0);
  f.addTempBand("W2", "WINTER", 5, 15, 0);
  // W1 and W2 overlap within WINTER, so the read returns no table.
  EXPECT_FALSE(ReadTempBands(f.s, "NO").has_value());
}

TEST(CalendarReaders, EachReadStartsAfreshAndAFailingQueryFails) {
  ModelFixture f;
  f.addStandardCalendar();
  ASSERT_TRUE(ReadCalendar(f.s));
  // Another calendar without a default season: nothing of the first calendar's default survives.
  f.addSeason("ONLY", false, "CAL2");
  f.s.Case.CurrentCalendarId = "CAL2";
  // The failed read resets both the definition and the band table; nothing from the earlier CAL1
  // read is left.
  EXPECT_FALSE(ReadCalendar(f.s));
  EXPECT_EQ(f.s.Model.Dobject.MaxLoadType, 0);
  EXPECT_EQ(f.s.Model.TempBands.NoOfTempBands(), 0);

  // A missing table is reported and the read fails.
  f.prompter().clearLog();
  f.db().exec("DROP TABLE TEMPBAND");
  EXPECT_FALSE(ReadCalendar(f.s));
  ASSERT_EQ(f.prompter().messages().size(), 1);
  // A database error is reported with the reading function's name in front.
  EXPECT_TRUE(f.prompter().messages().front().startsWith("Error in ReadTempBands: "));
  f.db().exec("DROP TABLE DAYTYPE");
  CalendarDefinition d;
  EXPECT_FALSE(GetDaytypeDefs(f.s, d));
  EXPECT_TRUE(f.prompter().messages().back().startsWith("Error in GetDaytypeDefs: "));
}

TEST(Holidays, DaytypeCodesWeekdaysAndAnUnknownDaytypeFailsWithoutEndingTheProgram) {
  ModelFixture f;
  f.addStandardCalendar();
  // The lower-case "holiday" still resolves to HOLIDAY; it gets code 13 below.
  f.addFixedHoliday(12, 25, "holiday");
  f.addFixedHoliday(5, 17, "SUNDAY");
  f.addSpecialDate(QDate(2005, 12, 31), "SUNDAY");
  f.addSpecialDate(QDate(2006, 1, 1), "SUNDAY");
  f.addMoveableHoliday(1, "HOLIDAY");
  // This is added after the +1 holiday but is read back first.
  f.addMoveableHoliday(-3, "SUNDAY");
  ASSERT_TRUE(ReadCalendar(f.s));
  const CalendarDefinition& d = f.s.Model.Dobject;

  const auto week = ReadWeekDaytypes(f.s, "NO", d);
  ASSERT_TRUE(week);
  // Day 1 is SUNDAY (2), days 2–6 WORKDAY (3), day 7 SATURDAY (1). Each code is the daytype's
  // index in DaytypeIds, and index 0 is unused.
  EXPECT_EQ(week->Daytypes, (std::array<int, 8>{0, 2, 3, 3, 3, 3, 3, 1}));

  const auto fixed = ReadFixedHolidays(f.s, 2005, "NO", d);
  ASSERT_TRUE(fixed);
  ASSERT_EQ(fixed->size(), 3u);  // 17 May, 25 December, and the special date of 2005 only
  EXPECT_EQ((*fixed)[0].Date, QDate(2005, 5, 17));
  EXPECT_EQ((*fixed)[0].DaytypeCode, 2);   // the week day type SUNDAY: its number
  EXPECT_EQ((*fixed)[1].DaytypeCode, 13);  // holiday-only: its own load type
  // Holiday-only codes lie above the 12 season load types, so a caller can tell them from week
  // daytype numbers.
  EXPECT_GT((*fixed)[1].DaytypeCode, d.NoOfSeasonLoadTypes);
  EXPECT_EQ((*fixed)[2].Date, QDate(2005, 12, 31));

  const auto moveable = ReadMoveableHolidays(f.s, "NO", d);
  ASSERT_TRUE(moveable);
  ASSERT_EQ(moveable->size(), 2u);
  EXPECT_EQ((*moveable)[0].DayOffset, -3);
  // A holiday mapped to a week daytype gets a load type inside the season range.
  EXPECT_LE((*moveable)[0].LoadType, d.NoOfSeasonLoadTypes);
  EXPECT_EQ((*moveable)[1].LoadType, 13);

  EXPECT_TRUE(f.prompter().messages().isEmpty());
  f.addMoveableHoliday(39, "ASCENSION");
  f.addFixedHoliday(1, 1, "NEWYEAR");
  // An unknown daytype fails each reader with its own message, and the program is not ended, as
  // exitCalls shows.
  EXPECT_FALSE(ReadMoveableHolidays(f.s, "NO", d));
  EXPECT_FALSE(ReadFixedHolidays(f.s, 2005, "NO", d));
  EXPECT_EQ(f.prompter().messages(), (QStringList{"Missing daytypeASCENSION in DAYTYPEDEF table",
                                                  "Missing daytypeNEWYEAR in DAYTYPEDEF table"}));
  EXPECT_EQ(f.env.exitCalls, 0);

  // Weeks 27 to 31 are kept as SATURDAY, code 1.
  f.addSummerHoliday(27, 31, "SATURDAY");
  const SummerHoliday summer = ReadSummerHoliday(f.s, "NO", d);
  EXPECT_TRUE(summer.Defined);
  EXPECT_EQ(summer.StartWeek, 27);
  EXPECT_EQ(summer.DaytypeCode, 1);
}

TEST(Holidays, WeekdaysAndSeasonPeriodsMustBeComplete) {
  ModelFixture f;
  f.addStandardCalendar();
  ASSERT_TRUE(ReadCalendar(f.s));
  // Day 4 now names a daytype that does not exist, so the week read fails.
  f.db().exec("UPDATE DAYTYPE SET DAYTYPEID = 'WORKDY' WHERE DAYNO = 4");
  EXPECT_FALSE(ReadWeekDaytypes(f.s, "NO", f.s.Model.Dobject));
  EXPECT_EQ(f.prompter().messages().back(),
            "Undefined dayno in table DAYTYPE:\nDayno in week :4\nPlease correct in Setup of Calendar and try "
            "again.Error can be due to misspelling.");

  // The standard calendar stores one season per month: month 1 is WINTER (2) and month 7 is SUMMER
  // (1).
  const auto months = ReadSeasonPeriods(f.s, "NO", f.s.Model.Dobject);
  ASSERT_TRUE(months);
  EXPECT_EQ(months->CalendarType, "M");
  EXPECT_EQ(months->NoOfSeasonPeriods(), 12);
  EXPECT_EQ(months->Seasons[1], 2);
  EXPECT_EQ(months->Seasons[7], 1);

  // A missing month leaves a gap, and the read is refused naming that month.
  f.db().exec("DELETE FROM SEASON WHERE MONTHNO = 7");
  EXPECT_FALSE(ReadSeasonPeriods(f.s, "NO", f.s.Model.Dobject));
  EXPECT_EQ(
      f.prompter().messages().back(),
      "Undefined season definition in table SEASON:\nMonthno :7\nPlease correct in Setup of Calendar and try again.");

  // The prefix of each period label sets the calendar type: "W" gives W, "WD" gives WD and "wn"
  // gives WN in upper case. A month label such as "Jan1" gives M.
  const std::pair<const char*, const char*> types[] = {{"W", "W"}, {"WD", "WD"}, {"wn", "WN"}, {"Jan", "M"}};
  for (const auto& [prefix, type] : types) {
    f.db().exec("DELETE FROM SEASON");
    for (int p = 1; p <= 3; ++p) f.addSeasonPeriod(p, "WINTER", QString(prefix) + QString::number(p));
    const auto periods = ReadSeasonPeriods(f.s, "NO", f.s.Model.Dobject);
    ASSERT_TRUE(periods);
    EXPECT_EQ(periods->CalendarType, type);
  }
}
