/*
 * Checks the shift of metered days by one hour: each day moves its hours 2 to 24 forward and
 * takes, as its last hour, the first hour of the next stored day. ShiftOneHour does this on dated
 * days in memory. ShiftHoursCommand asks for a start date and rewrites each selected customer's
 * days from that date in the fixture database, and ShiftCustomerHours does this for one customer.
 * The helpers build known days, read a stored day back by decoding its packed curve, and compare
 * it with a tolerance. A customer whose shift fails keeps all of its days, and no transaction is
 * left open.
 */
#include "inspection/shift_hours.h"

#include <gtest/gtest.h>

#include "fake_metered_window.h"
#include "metered_fixture.h"
#include "session/format.h"
#include "session/hvector.h"

using namespace kw::inspection;
using kw::test::FakeMeteredWindow;
using kw::test::MeteredFixture;

namespace {

// Hour h (from 0) of a day holds base + h.
HourlyDay Hours(float base) {
  HourlyDay v{};
  for (int h = 0; h < 24; ++h) v[static_cast<size_t>(h)] = base + static_cast<float>(h);
  return v;
}

std::vector<float> AsVector(const HourlyDay& d) { return {d.begin(), d.end()}; }

// Hours 2 … 24 of `day` and then `last`.
HourlyDay Shifted(const HourlyDay& day, float last) {
  HourlyDay v{};
  std::copy(day.begin() + 1, day.end(), v.begin());
  v[23] = last;
  return v;
}

// Reads back one stored day by alias and ISO date, unpacking HVECTOR with HMAX, HMIN and the row's
// interval count. An absent row or a failed decode gives an empty vector, which SameHours then
// rejects by its size.
std::vector<float> Stored(MeteredFixture& f, int alias, const QDate& d) {
  QSqlQuery q = f.db().query("SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDDATA WHERE ALIAS = ? AND DATO = ?",
                             {alias, d.toString(Qt::ISODate)});
  if (!q.next()) return {};
  return kw::session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(),
                                    q.value(3).toInt())
      .value_or(std::vector<float>{});
}

// Packed curves keep a value to within half a code step.
::testing::AssertionResult SameHours(const std::vector<float>& got, const HourlyDay& want) {
  // Any length but 24 fails, the empty read back included.
  if (got.size() != 24) return ::testing::AssertionFailure() << got.size() << " values";
  for (size_t h = 0; h < 24; ++h) {
    if (std::abs(got[h] - want[h]) > 0.01f)
      return ::testing::AssertionFailure() << "hour " << h + 1 << ": " << got[h] << " instead of " << want[h];
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(ShiftOneHour, EachDayTakesTheFirstHourOfTheNextStoredDayOrKeepsItsOwn) {
  const QDate d(2004, 3, 29);
  // Days d and d+1 are adjacent, and d+3 follows a gap of one day.
  const std::vector<DatedHours> days{{d, Hours(100)}, {d.addDays(1), Hours(200)}, {d.addDays(3), Hours(400)}};
  const std::vector<DatedHours> out = ShiftOneHour(days);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].Day, d);
  // Day d ends with 200, the first hour of day d+1.
  EXPECT_EQ(out[0].Values, Shifted(Hours(100), 200));
  // Before the gap and at the end: the day keeps its own last hour, under its own date.
  EXPECT_EQ(out[1].Day, d.addDays(1));
  // 223 is 200 + 23, the day's own 24th hour.
  EXPECT_EQ(out[1].Values, Shifted(Hours(200), 223));
  EXPECT_EQ(out[2].Day, d.addDays(3));
  EXPECT_EQ(out[2].Values, Shifted(Hours(400), 423));
  // An empty input gives an empty output.
  EXPECT_TRUE(ShiftOneHour({}).empty());
}

TEST(ShiftHours, ShiftsFromTheStartDateAndKeepsAFailingCustomerWhole) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  f.addCustomer("B", 2);
  const QDate s(2004, 3, 29);
  // Customer A has a day before the start, an estimated start day, and a following day.
  f.addDays("A", 1, s.addDays(-1), 1, AsVector(Hours(0)));
  f.addDays("A", 1, s, 1, AsVector(Hours(100)), /*estimated=*/true);
  f.addDays("A", 1, s.addDays(1), 1, AsVector(Hours(200)));
  // B: a half-hourly day between two hourly ones: nothing of B is shifted.
  f.addDays("B", 2, s, 1, AsVector(Hours(10)));
  f.addDays("B", 2, s.addDays(1), 1, std::vector<float>(48, 1));
  f.addDays("B", 2, s.addDays(2), 1, AsVector(Hours(30)));
  FakeMeteredWindow w(f.s, f.db());
  // Both customers are selected explicitly, with their rows looked up by id.
  w.selected = {w.rowOf("A"), w.rowOf("B")};

  f.prompter().answerDefault();
  ShiftHoursCommand(w);
  EXPECT_EQ(f.prompter().log[0].title, "Shifting one hour");
  // The box proposes this text, and answerDefault accepts it as the start.
  EXPECT_EQ(f.prompter().log[0].defaultText, "2004.03.29");
  EXPECT_TRUE(SameHours(Stored(f, 1, s.addDays(-1)), Hours(0))) << "a day before the start stays";
  // The start day takes 200, the first hour of the next day, even though the start day was
  // estimated.
  EXPECT_TRUE(SameHours(Stored(f, 1, s), Shifted(Hours(100), 200)));
  EXPECT_TRUE(SameHours(Stored(f, 1, s.addDays(1)), Shifted(Hours(200), 223)));
  // B holds no estimated day, so a count of 0 shows that A's start day lost its estimated mark in
  // the shift.
  EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM METEREDDATA WHERE ESTIMATED = 1").toInt(), 0);
  EXPECT_TRUE(SameHours(Stored(f, 2, s), Hours(10)));
  EXPECT_TRUE(SameHours(Stored(f, 2, s.addDays(2)), Hours(30)));
  // B's 48-value day gives the only message, and that message names the day. B's days then read
  // back unchanged.
  ASSERT_EQ(f.prompter().messages().size(), 1);
  EXPECT_TRUE(f.prompter().messages()[0].startsWith("Error when shifting load: the day 2004-03-30 of B"));
  EXPECT_FALSE(f.db().inTransaction());
}

TEST(ShiftHours, RefusesOtherThanHourlyCasesAndStopsOnNoAnswer) {
  // A database at 15-minute resolution is refused with one message that mentions 24 intervals.
  MeteredFixture quarter(true, 15);
  quarter.addCustomer("A", 1);
  quarter.addDays("A", 1, QDate(2004, 3, 29), 1, std::vector<float>(24, 1));
  FakeMeteredWindow w(quarter.s, quarter.db());
  w.selected = {0};
  ShiftHoursCommand(w);
  ASSERT_EQ(quarter.prompter().messages().size(), 1);
  EXPECT_TRUE(quarter.prompter().messages()[0].contains("24 intervals"));

  MeteredFixture f;
  f.addCustomer("A", 1);
  f.addDays("A", 1, QDate(2004, 3, 29), 1, AsVector(Hours(1)));
  FakeMeteredWindow w2(f.s, f.db());
  w2.selected = {0};
  // A cancel stops the command. Next, an answer that is no date gives one message and the re-asked
  // box is cancelled, so the day stays as stored.
  f.prompter().cancel();
  ShiftHoursCommand(w2);
  f.prompter().answerText("no date").cancel();
  ShiftHoursCommand(w2);
  EXPECT_TRUE(SameHours(Stored(f, 1, QDate(2004, 3, 29)), Hours(1)));
  EXPECT_EQ(f.prompter().messages(), QStringList{"Error when shifting load: \"no date\" is no date."});
  EXPECT_TRUE(f.prompter().allAnswered());
}

// An answer that is no date is told and the box asked again until it reads: then the days shift.
TEST(ShiftHours, AStartThatIsNoDateIsAskedAgain) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  const QDate s(2004, 3, 29);
  f.addDays("A", 1, s, 1, AsVector(Hours(1)));
  FakeMeteredWindow w(f.s, f.db());
  w.selected = {0};
  // Two bad answers come first, one unreadable and one with month 13, and then the proposed
  // default is accepted.
  f.prompter().answerText("no date").answerText("29.13.2004").answerDefault();
  ShiftHoursCommand(w);
  EXPECT_EQ(f.prompter().messages(), QStringList({"Error when shifting load: \"no date\" is no date.",
                                                  "Error when shifting load: \"29.13.2004\" is no date."}));
  // With no next day, the last hour stays the day's own 24th hour: 1 + 23 = 24.
  EXPECT_TRUE(SameHours(Stored(f, 1, s), Shifted(Hours(1), 24)));
}

// A day the shift would make that cannot hold its values (the next day's first hour of 1e8 beside
// hours of tens) is refused naming the customer, its date, the hour and the value as stored; the
// customer's days are kept as they were.
TEST(ShiftHours, ADayTheShiftCannotStoreIsNamedWithItsCustomerAndDate) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  const QDate s(2004, 3, 29);
  f.addDays("A", 1, s, 1, AsVector(Hours(10)));
  std::vector<float> spikeFirst(24, 0.0f);
  spikeFirst[0] = 1e8f;  // beside hours of 0 it reads back as written
  f.addDays("A", 1, s.addDays(1), 1, spikeFirst);
  FakeMeteredWindow w(f.s, f.db());
  w.selected = {0};
  f.prompter().answerDefault();
  // The shift puts 1e8 into interval 24 of the start day, beside values from 11 to 33. The message
  // names customer A, the start date, interval 24 and the value, and the day stays as it was.
  ShiftHoursCommand(w);
  ASSERT_EQ(f.prompter().messages().size(), 1);
  EXPECT_EQ(f.prompter().messages()[0].toStdString(),
            ("Error in Update_metereddata: The value 100000000 of customer A on " + kw::session::GeneralDate(s) +
             ", interval 24, cannot be stored beside the day's other values: with it, the value 12.000137 of interval "
             "2 would read back as 10.99989.")
                .toStdString());
  EXPECT_TRUE(SameHours(Stored(f, 1, s), Hours(10)));
}

TEST(ShiftHours, AStoreFailingInMidCustomerKeepsNothingOfIt) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  const QDate s(2004, 3, 29);
  for (int d = 0; d < 3; ++d) f.addDays("A", 1, s.addDays(d), 1, AsVector(Hours(100.0f * static_cast<float>(d + 1))));
  // The trigger aborts any update of the row dated 30 March. The start day's update, made first,
  // succeeds, and then the second day fails.
  f.db().exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON METEREDDATA WHEN NEW.DATO LIKE '2004-03-30%' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // ShiftCustomerHours returns -1 on failure and reports the error through the prompter.
  EXPECT_EQ(ShiftCustomerHours(f.s, f.db(), "A", 1, s), -1);
  ASSERT_EQ(f.prompter().messages().size(), 1);
  EXPECT_TRUE(f.prompter().messages()[0].startsWith("Error in Update_metereddata: "));
  EXPECT_TRUE(SameHours(Stored(f, 1, s), Hours(100))) << "the day stored before the failure is rolled back";
  EXPECT_FALSE(f.db().inTransaction());
}
