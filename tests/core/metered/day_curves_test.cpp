/*
 * Tests day curves for metered customers against a fixture database: the captions of a day's
 * intervals, loading a customer's days and showing them at another number of intervals, saving an
 * edited day, deleting chosen days, and the annual profile and duration texts. Each test registers
 * customers and days through MeteredFixture, calls the code under test, then reads the results
 * back. Some reads go through Stored, which rebuilds a day's curve from its HMAX, HMIN, HVECTOR
 * and INTERVALS columns. SaveEditedDay's questions are answered in advance through the fixture's
 * prompter, and its messages are read from the prompter afterwards.
 */
#include "metered/day_curves.h"

#include <gtest/gtest.h>

#include <numeric>

#include "metered_fixture.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/hvector.h"

using namespace kw::metered;
using kw::session::Button;
using kw::test::MeteredFixture;

namespace {

// Gives 1, 2, …, n, so every interval's value differs and a mean or repeat can be checked by its
// number.
std::vector<float> Ramp(int n) {
  std::vector<float> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 1.0f);
  return v;
}

// The stored curve of a day.
std::vector<float> Stored(MeteredFixture& f, const QDate& day) {
  // Finds the row by date alone, so it suits only tests where a single row holds that date.
  QSqlQuery q = f.db().query("SELECT HMAX, HMIN, HVECTOR, INTERVALS, ESTIMATED FROM METEREDDATA WHERE DATO = ?",
                             {kw::session::SqlDate(day)});
  // An empty vector means the date has no stored row.
  if (!q.next()) return {};
  return *kw::session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(),
                                     q.value(3).toInt());
}

const QDate kDay(2004, 1, 1);

}  // namespace

TEST(IntervalCaptions, HourAndPartOfTheHour) {
  // A caption is the two-digit hour, then the part of that hour. At 96 intervals, index 4 is 4 / 4
  // + 1 = hour 02, part 4 % 4 + 1 = 1.
  const QStringList hourly = IntervalCaptions(24);
  EXPECT_EQ(hourly.front(), "01/1");
  EXPECT_EQ(hourly.back(), "24/1");
  const QStringList quarters = IntervalCaptions(96);
  EXPECT_EQ(quarters.mid(0, 5), (QStringList{"01/1", "01/2", "01/3", "01/4", "02/1"}));
  EXPECT_EQ(quarters.back(), "24/4");
}

TEST(CustomerDayCurves, CoarserDaysRepeatAndFinerDaysAverage) {
  MeteredFixture f;
  f.addCustomer("C", 1);
  f.addDays("C", 1, kDay, 1, Ramp(24));
  f.addDays("C", 1, kDay.addDays(1), 1, Ramp(96));
  CustomerDayCurves curves;
  curves.Load(f.db(), {"C", 1});
  // The first day is stored hourly as 1 … 24. Quarters 4 to 7 all fall in hour 2, so each shows 2.
  const auto quarter = curves.Values(kDay, 96);
  ASSERT_TRUE(quarter);
  EXPECT_NEAR((*quarter)[4], 2, 1e-3) << "hour 2 in each of its four quarters, unscaled";
  EXPECT_NEAR((*quarter)[7], 2, 1e-3);
  const auto hourly = curves.Values(kDay.addDays(1), 24);
  ASSERT_TRUE(hourly);
  // The second day is stored as 96 quarters, 1 … 96. Its first hour is (1 + 2 + 3 + 4) / 4 = 2.5.
  EXPECT_NEAR((*hourly)[0], 2.5, 1e-3) << "the mean of quarters 1 to 4";
  // Showing the day at 24 intervals does not change the count it was stored with.
  EXPECT_EQ(curves.StoredIntervals(kDay.addDays(1)), 96);
  // A date with no stored day gives an empty result.
  EXPECT_FALSE(curves.Values(kDay.addDays(5), 24));
}

TEST(CustomerDayCurves, AnHourWithAMissingQuarterIsShownAndSavedMissing) {
  MeteredFixture f;  // hourly
  f.addCustomer("C", 1);
  std::vector<float> quarters(96, 8.0f);
  // Index 37 is quarter 37 % 4 + 1 = 2 of hour 37 / 4 + 1 = 10, which is shown index 9.
  quarters[37] = -100;  // one quarter of the tenth hour
  f.addDays("C", 1, kDay, 1, quarters);
  CustomerDayCurves curves;
  curves.Load(f.db(), {"C", 1});
  const auto shown = curves.Values(kDay, 24);
  ASSERT_TRUE(shown);
  // A plain mean would give (3 × 8 − 100) / 4 = −19. The hour shows the −100 marker instead.
  EXPECT_EQ((*shown)[9], -100.0f) << "missing, not the mean of the marker and three readings";
  EXPECT_NEAR((*shown)[8], 8, 1e-3);

  // Another hour edited: the day is stored with the tenth hour still missing.
  std::vector<float> edited = *shown;
  edited[0] = 5;
  // The stored day has 96 quarters and the save writes 24 hours, so SaveEditedDay asks first. Yes
  // lets the save go ahead.
  f.prompter().answer(Button::Yes);
  ASSERT_EQ(SaveEditedDay(f.s, f.db(), {"C", 1}, kDay, 96, edited), DaySave::Saved);
  const std::vector<float> stored = Stored(f, kDay);
  ASSERT_EQ(stored.size(), 24u);
  EXPECT_EQ(stored[9], -100.0f);
  EXPECT_NEAR(stored[0], 5, 1e-3);
}

TEST(SaveEditedDay, StoresTheCaseIntervalsAndAsksBeforeAFinerDayIsCoarsened) {
  for (const bool byAlias : {true, false}) {
    MeteredFixture f(byAlias);
    f.addCustomer("C", 1);
    // The day is stored as 96 estimated quarters, so saving 24 values makes it coarser.
    f.addDays("C", 1, kDay, 1, Ramp(96), true);
    const ShownCustomer c{"C", byAlias ? 1 : -1};
    std::vector<float> edited(24, 1.0f);
    edited[3] = 12.5f;

    f.prompter().answer(Button::No);
    EXPECT_EQ(SaveEditedDay(f.s, f.db(), c, kDay, 96, edited), DaySave::Kept);
    // After No, the row still holds its 96 quarters.
    EXPECT_EQ(Stored(f, kDay).size(), 96u) << "No keeps the stored row";

    f.prompter().answer(Button::Yes);
    EXPECT_EQ(SaveEditedDay(f.s, f.db(), c, kDay, 96, edited), DaySave::Saved);
    const std::vector<float> stored = Stored(f, kDay);
    ASSERT_EQ(stored.size(), 24u);
    EXPECT_NEAR(stored[3], 12.5, 1e-3);
    // The saved day is no longer marked estimated.
    EXPECT_EQ(f.db().scalar("SELECT ESTIMATED FROM METEREDDATA").toInt(), 0);
    // The saved day replaces the old row; it is not added beside it.
    EXPECT_EQ(f.dayCount("C", 1), 1);

    // A coarser day stored at the case's intervals asks nothing.
    f.addDays("C", 1, kDay.addDays(1), 1, Ramp(12));
    f.prompter().clearLog();
    // Here the stored day has 12 intervals, fewer than the 24 being saved, so the prompter log
    // stays empty.
    EXPECT_EQ(SaveEditedDay(f.s, f.db(), c, kDay.addDays(1), 12, edited), DaySave::Saved);
    EXPECT_TRUE(f.prompter().log.empty());
    EXPECT_EQ(Stored(f, kDay.addDays(1)).size(), 24u);
  }
}

TEST(SaveEditedDay, AliasRowWithoutSingleCustIdSaves) {
  MeteredFixture f(true);
  f.addCustomer("C", 7);
  f.addDays("C", 7, kDay, 1, Ramp(24));
  // The shown customer has an empty id, so the day is found by alias 7 alone. The day count of 1
  // shows the row was replaced.
  EXPECT_EQ(SaveEditedDay(f.s, f.db(), {"", 7}, kDay, 24, std::vector<float>(24, 3.0f)), DaySave::Saved);
  EXPECT_NEAR(Stored(f, kDay)[0], 3, 1e-4);
  EXPECT_EQ(f.dayCount("C", 7), 1);
}

TEST(DeleteCustomerDaysOn, DeletesOnlyTheListedDaysOfTheCustomer) {
  MeteredFixture f;
  f.addCustomer("C", 1);
  f.addCustomer("D", 2);
  f.addDays("C", 1, kDay, 5, Ramp(24));
  f.addDays("D", 2, kDay, 5, Ramp(24));
  // The return value is the number of rows deleted: 3 of C's 5 days. D's days on the same dates
  // stay.
  EXPECT_EQ(DeleteCustomerDaysOn(f.db(), {"C", 1}, {kDay, kDay.addDays(2), kDay.addDays(4)}), 3);
  EXPECT_EQ(f.dayCount("C", 1), 2);
  EXPECT_EQ(f.dayCount("D", 2), 5);
}

TEST(AnnualProfileText, TotalsPerDayAndEveryInterval) {
  MeteredFixture f(true, 30);  // 48 intervals: an interval holds half an hour
  f.addCustomer("C", 1, {{"CLIMATEID", "OWN"}});
  f.addDays("C", 1, kDay, 3, std::vector<float>(48, 2.0f));
  // The case's climate id differs from the customer's OWN. The last check shows the call leaves it
  // as it was.
  f.s.Case.CurrentClimateId = "CASE";
  const QStringList totals = AnnualProfileText(f.s, f.db(), {"C", 1}, false).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(totals.size(), 4);
  EXPECT_EQ(totals[0], "Date\tDay Demand");
  // 48 half-hour values of 2 give the day total 48, which equals 48 × 2 × 0.5.
  EXPECT_EQ(totals[3], kw::session::GeneralDate(QDate(2004, 1, 3)) + "\t48");
  const QStringList intervals = AnnualProfileText(f.s, f.db(), {"C", 1}, true).split("\r\n", Qt::SkipEmptyParts);
  // One header line, then one line for each of the 48 intervals of each of the 3 days.
  ASSERT_EQ(intervals.size(), 1 + 3 * 48);
  EXPECT_EQ(intervals[0], "Date\tInterval\tHourly Demand");
  EXPECT_EQ(intervals[48], kw::session::GeneralDate(kDay) + "\t48\t2");
  EXPECT_EQ(f.s.Case.CurrentClimateId, "CASE");
}

TEST(DurationText, MeteredDaysLargestFirstWithoutADayLimit) {
  MeteredFixture f;
  f.addCustomer("NONE", 2);
  // A customer with no days gives the header line alone.
  EXPECT_EQ(DurationText(f.s, f.db(), {"NONE", 2}), "Percent\tDay Demand\r\n");

  f.addCustomer("C", 1);
  // 3700 days of 24, then 100 days later one day of 24 × 5 = 120.
  f.addDays("C", 1, kDay, 3700, std::vector<float>(24, 1.0f));
  f.addDays("C", 1, kDay.addDays(3800), 1, std::vector<float>(24, 5.0f));  // after a gap
  const QStringList lines = DurationText(f.s, f.db(), {"C", 1}).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 1 + 3701) << "every metered day, the gap left out";
  // The largest day, 120, comes first with 3700 / 3701 × 100. The smallest comes last with 0. This
  // matches (3701 − 1 − rank) / 3701 × 100.
  EXPECT_EQ(lines[1], kw::session::GeneralNumber(3700.0f / 3701 * 100) + "\t120.00");
  EXPECT_EQ(lines.last(), "0\t24.00");
}

// 99999999 typed into one hour of a day of tens would leave the day's other hours reading back as
// its smallest hour, beside a missing hour as missing: the day is refused naming the value as typed,
// its column and date, and kept as stored. Nothing is said to be saved.
TEST(SaveEditedDay, AValueTheDayCannotHoldBesideItsOthersIsRefusedAndTheDayKept) {
  for (const bool missingHour : {false, true}) {
    SCOPED_TRACE(missingHour ? "a missing hour" : "every hour");
    MeteredFixture f(true);
    f.addCustomer("C", 1);
    std::vector<float> day = Ramp(24);
    // Index 9 holds the missing marker. In the message, the value of 01/1 then reads back as −100.
    if (missingHour) day[9] = -100;
    f.addDays("C", 1, kDay, 1, day);
    const std::vector<float> before = Stored(f, kDay);
    std::vector<float> edited = before;
    edited[2] = 99999999.0f;
    // The two trailing arguments give the edited column (2, caption 03/1) and the text as typed.
    // The message quotes that text.
    EXPECT_EQ(SaveEditedDay(f.s, f.db(), {"C", 1}, kDay, 24, edited, 2, "99999999"), DaySave::Failed);
    ASSERT_EQ(f.prompter().messages().size(), 1);
    const QString m = f.prompter().messages()[0];
    EXPECT_TRUE(m.startsWith("The value 99999999 of customer C on " + kw::session::GeneralDate(kDay) +
                             ", 03/1, cannot be stored beside the day's other values: with it, the value "))
        << m.toStdString();
    EXPECT_TRUE(m.endsWith(missingHour ? "of 01/1 would read back as -100, a missing value. The day is kept as stored."
                                       : "of 02/1 would read back as 1. The day is kept as stored."))
        << m.toStdString();
    EXPECT_EQ(Stored(f, kDay), before);
  }
}

// A meter's error code typed into one hour of a day of 3.5 … 26.5 is refused as 99999999 is, the day
// kept; correcting a standby hour of a pump's day as stored (0.004 read back as 0.0045259 beside its
// hours of 100) stores it, each value within the rounding of a day of that span.
TEST(SaveEditedDay, AnErrorCodeIsRefusedAndAWideDayAsStoredIsCorrected) {
  // Each of these values is far outside the day's 3.5 … 26.5, as 99999999 is.
  for (const QString typed : {"9999999", "1e6", "-1e6"}) {
    SCOPED_TRACE(typed.toStdString());
    MeteredFixture f(true);
    f.addCustomer("C", 1);
    std::vector<float> day(24);
    for (int h = 0; h < 24; ++h) day[static_cast<size_t>(h)] = 3.5f + static_cast<float>(h);
    f.addDays("C", 1, kDay, 1, day);
    const std::vector<float> before = Stored(f, kDay);
    std::vector<float> edited = before;
    // The float holds the value, while the typed string is what the message must repeat.
    edited[2] = typed.toFloat();
    EXPECT_EQ(SaveEditedDay(f.s, f.db(), {"C", 1}, kDay, 24, edited, 2, typed), DaySave::Failed);
    ASSERT_EQ(f.prompter().messages().size(), 1);
    EXPECT_TRUE(f.prompter().messages()[0].startsWith("The value " + typed + " of customer C on " +
                                                      kw::session::GeneralDate(kDay) + ", 03/1, cannot be stored"))
        << f.prompter().messages()[0].toStdString();
    EXPECT_EQ(Stored(f, kDay), before);
  }
  MeteredFixture f(true);
  f.addCustomer("C", 1);
  // A standby level of 0.004 with two hours of 100 spans 0.003 … 100. Read back, 0.004 becomes
  // 0.003 + 99.997 / 65534 ≈ 0.0045259.
  std::vector<float> pump(24, 0.004f);
  pump[0] = 0.003f;
  pump[6] = pump[7] = 100;
  f.addDays("C", 1, kDay, 1, pump);
  // The edit starts from the values as read back, not as added.
  std::vector<float> edited = Stored(f, kDay);
  edited[3] = 0.005f;
  EXPECT_EQ(SaveEditedDay(f.s, f.db(), {"C", 1}, kDay, 24, edited, 3, "0.005"), DaySave::Saved)
      << f.prompter().messages().join('\n').toStdString();
  const std::vector<float> stored = Stored(f, kDay);
  // Each value may differ by a little over half of one step of the span: 99.997 / 65534 × 0.51 ≈
  // 0.00078.
  for (size_t h = 0; h < 24; ++h) EXPECT_NEAR(stored[h], edited[h], (100 - 0.003) / 65534 * 0.51) << h;
}
