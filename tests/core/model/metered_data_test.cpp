/*
 * Tests the reading and writing of one customer's metered days in a separate metered database,
 * keyed either by alias or by customer id. The Metered helper opens such a database and registers
 * CUST. Days are written through AddMeteredDay or Update_metereddata and then read back over a
 * period with ReadMeteredData into a buffer the caller sizes. The checks cover the values, count,
 * energy, peak and prompter messages. CheckDayValues is tested on its own for the missing-value
 * marker and for the limit each mode applies.
 */
#include "model/metered_data.h"

#include <gtest/gtest.h>

#include <numeric>

#include "model_fixture.h"
#include "session/dates.h"

using namespace kw::model;
using kw::test::AddMeteredDay;
using kw::test::AddRow;
using kw::test::ModelFixture;

namespace {

// Returns n consecutive values starting at from; for example, Ramp(3, 10) is {10, 11, 12}.
std::vector<float> Ramp(int n, float from = 1) {
  std::vector<float> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), from);
  return v;
}

// A session on a metered database of either key scheme holding the customer "CUST" (ALIAS 5).
struct Metered {
  // The case's integration period goes to the fixture. The database is opened in the body, after
  // all members exist, and only an alias-keyed register gets ALIAS 5.
  explicit Metered(bool byAlias, int minutes = 60) : f({{"INTEGRATIONPERIOD", minutes}}), byAlias(byAlias) {
    db().open(kw::test::NewMeteredDatabase(f.env, "single.db", byAlias));
    db().UsesAlias = byAlias;
    QVariantMap reg{{"SINGLECUSTID", "CUST"}, {"NAME", "Customer"}, {"CLIMATEID", "C1"}, {"TARIFFID", "T1"}};
    if (byAlias) reg["ALIAS"] = 5;
    AddRow(db(), "SINGLECUSTINFO", reg);
  }
  kw::session::MeteredDatabase& db() { return metered; }
  // Under the customer-id scheme, -1 is the alias value these tests pass to the day writers.
  int alias() const { return byAlias ? 5 : -1; }
  void add(const QDate& day, const std::vector<float>& values, bool estimated = false) {
    AddMeteredDay(db(), "CUST", alias(), day, values, estimated);
  }
  // Reads energy for CUST over first..last into values. The mode and exclude arguments vary from
  // test to test.
  MeteredPeriod read(std::span<float> values, const QDate& first, const QDate& last, int mode, bool exclude) {
    return ReadMeteredData(f.s, db(), values, "CUST", 5, first, last, -1, mode, exclude, DayRead::Energy);
  }
  ModelFixture f;
  bool byAlias;
  kw::session::MeteredDatabase metered;
};

const QDate D1(2005, 1, 1);

}  // namespace

// CheckDayValues is called with a one-based day number and an interval count. Day 2 of 3 intervals
// covers indices 3 to 5, after three padding values of day 1.
TEST(CheckDayValues, MarkerLimitAndModes) {
  struct Case {
    std::vector<float> day;
    int mode;
    float limit;
    bool unusable;
  };
  // Mode 0 flags only the exact marker -100, not -100.5 or -99.9. Mode 1 flags a value above a
  // nonzero limit (5.01 over 5) and the day {0, 0, -1}. Mode 2 flags a zero. Mode 3 flags {0, 0,
  // -1}. Mode -1 flags neither case here.
  const Case cases[] = {{{1, -100, 2}, 0, 0, true},  {{1, -100.5f, 2}, 0, 0, false}, {{1, -99.9f, 2}, 0, 0, false},
                        {{1, 5.0f, 2}, 1, 5, false}, {{1, 5.01f, 2}, 1, 5, true},    {{1, 0, 2}, 2, 0, true},
                        {{1, 0, 2}, 1, 0, false},    {{0, 0, -1}, 0, 0, false},      {{0, 0, -1}, 1, 0, true},
                        {{0, 0, -1}, 3, 0, true},    {{0, 0, -1}, -1, 0, false}};
  for (const Case& c : cases) {
    std::vector<float> values{9, 9, 9};
    values.insert(values.end(), c.day.begin(), c.day.end());
    // The streamed mode and middle value name the failing case.
    EXPECT_EQ(CheckDayValues(c.mode, values, 2, 3, c.limit), c.unusable) << c.mode << " " << c.day[1];
  }
  // Day 0 and day 3, whose indices 6 to 8 lie past the six values, are unusable. Day 2 fits.
  const std::vector<float> six(6, 1.0f);
  EXPECT_TRUE(CheckDayValues(0, six, 0, 3, 0));
  EXPECT_TRUE(CheckDayValues(0, six, 3, 3, 0));
  EXPECT_FALSE(CheckDayValues(0, six, 2, 3, 0));
}

// Each key scheme runs in a fresh hourly case. Day 1 holds 1..24, summing to 300. Day 2 holds
// quarter hours. Day 3 has no row. Day 4 is estimated at 50.
TEST(ReadMeteredData, ReadsDaysUnderEitherKeySchemeWithTheDayCheck) {
  for (const bool byAlias : {true, false}) {
    Metered m(byAlias);  // hourly case
    m.add(D1, Ramp(24));
    std::vector<float> quarter(96, 2.0f);
    quarter[41] = -100;  // a missing quarter hour in hour 11
    m.add(D1.addDays(1), quarter);
    m.add(D1.addDays(3), std::vector<float>(24, 50.0f), true);
    m.add(D1.addDays(10), std::vector<float>(24, 1.0f));  // outside the period

    // Four days of 24 hours need 96 values, so 95 gives status -2 and the buffer is left as it
    // was.
    std::vector<float> tooSmall(95, 7.0f);
    EXPECT_EQ(m.read(tooSmall, D1, D1.addDays(3), 1, false).Status, -2);
    EXPECT_EQ(tooSmall, std::vector<float>(95, 7.0f));

    // With exclude false, the estimated day counts. Day 1 gives 24 values and 300, and day 4 gives
    // 24 values and 1200. The peak of 50 is first reached in hour 1 of day 4.
    std::vector<float> values(96);
    MeteredPeriod p = m.read(values, D1, D1.addDays(3), 1, false);
    ASSERT_EQ(p.Status, 0) << byAlias;
    EXPECT_FLOAT_EQ(values[23], 24);
    EXPECT_FLOAT_EQ(values[24], 2);          // four quarter hours averaged
    EXPECT_FLOAT_EQ(values[24 + 10], -100);  // the hour with the missing quarter stays missing
    EXPECT_FLOAT_EQ(values[48], -1);         // 3 January has no row
    EXPECT_FLOAT_EQ(values[72], 50);
    // Day 2 holds the marker and counts nowhere; the estimated day counts.
    EXPECT_EQ(p.Count, 48);
    EXPECT_FLOAT_EQ(p.Energy, 300 + 24 * 50);
    EXPECT_FLOAT_EQ(p.PeakValue, 50);
    EXPECT_EQ(p.PeakDate, D1.addDays(3));
    EXPECT_EQ(p.PeakHour, 1);

    // Excluding estimated days blanks day 4 to -1. The peak then falls to 24 in hour 24 of day 1,
    // so peak hours are numbered from 1 here.
    p = m.read(values, D1, D1.addDays(3), 1, true);
    EXPECT_FLOAT_EQ(values[72], -1);
    EXPECT_EQ(p.PeakHour, 24);

    // Days 21 and 22 have no rows: the status is -1, but Failed stays false and no message is
    // logged.
    p = m.read(values, D1.addDays(20), D1.addDays(21), 1, false);
    EXPECT_EQ(p.Status, -1);
    EXPECT_FALSE(p.Failed) << "a period without days is no error";
    EXPECT_EQ(p.Count, 0);
    EXPECT_TRUE(m.f.prompter().messages().isEmpty());
  }
}

// In a quarter-hour case, an hourly day is spread over 96 values. A quarter-hour day is kept as
// stored.
TEST(ReadMeteredData, RepeatsHourlyDaysAtQuarterHoursAndRoundsThePeakHourToEven) {
  Metered m(true, 15);
  std::vector<float> day(24, 1.0f);
  m.add(D1, day);
  std::vector<float> quarter(96, 1.0f);
  quarter[1] = 9;  // interval 2: hour 0.5 → 0
  m.add(D1.addDays(1), quarter);
  std::vector<float> values(192);
  MeteredPeriod p = m.read(values, D1, D1.addDays(1), 1, false);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[95], 1);
  EXPECT_EQ(p.PeakHour, 0);
  // Energy sums quarter values times a quarter hour. Day 1 gives 96 / 4 = 24, and day 2 gives (95
  // × 1 + 9) / 4.
  EXPECT_FLOAT_EQ(p.Energy, 24 + (95 + 9) / 4.0f);
  quarter[1] = 1;
  quarter[2] = 9;  // interval 3: hour 0.75 → 1
  // The true argument overwrites day 2 with the peak moved to interval 3.
  Update_metereddata(m.f.s, m.db(), D1.addDays(1), "CUST", quarter, true, 5, false);
  EXPECT_EQ(m.read(values, D1, D1.addDays(1), 1, false).PeakHour, 1);

  // A damaged day is an error, never read past its end.
  AddRow(m.db(), "METEREDDATA",
         {{"DATO", D1.addDays(2)},
          {"ALIAS", 5},
          {"HMAX", 1.0},
          {"HMIN", 0.0},
          {"HVECTOR", QByteArray(40, 1)},
          {"INTERVALS", 24}});
  // Room for three quarter-hour days, so the read can fail only on the damaged row of 40 bytes for
  // 24 intervals.
  std::vector<float> three(288);
  p = m.read(three, D1, D1.addDays(2), 1, false);
  EXPECT_EQ(p.Status, -1);
  EXPECT_TRUE(p.Failed);
  ASSERT_EQ(m.f.prompter().messages().size(), 1);
  EXPECT_TRUE(m.f.prompter().messages().front().startsWith("Error when retrieving data for single customer:CUST "));
}

// Covers the register of CUST, day writes with keep or overwrite, refused days, and counts over
// all days, estimated days only and a period.
TEST(MeteredDays, RegisterSpanWritesAndEstimatedFlags) {
  for (const bool byAlias : {true, false}) {
    Metered m(byAlias);
    // A registered customer with no days reads Count 0 and the zero date as its first day.
    SingleCustInfo info = ReadSingleCustInfo(m.db(), "CUST", false);
    ASSERT_TRUE(info.Found);
    EXPECT_EQ(info.Alias, byAlias ? 5 : -1);
    EXPECT_EQ(info.Count, 0);
    EXPECT_EQ(info.FirstDate, kw::session::ZeroDate);
    EXPECT_FALSE(ReadSingleCustInfo(m.db(), "NOBODY", false).Found);

    // The sixth argument chooses overwrite and the last marks the day estimated. Day 6 is the only
    // day stored as estimated that remains so.
    EXPECT_EQ(Update_metereddata(m.f.s, m.db(), D1, "CUST", Ramp(24), false, m.alias(), false), kDayWritten);
    EXPECT_EQ(Update_metereddata(m.f.s, m.db(), D1.addDays(5), "CUST", Ramp(24), false, m.alias(), true), kDayWritten);
    // Without overwrite an existing day is kept, so day 1 still starts at 1.
    EXPECT_EQ(Update_metereddata(m.f.s, m.db(), D1, "CUST", Ramp(24, 10), false, m.alias(), false), kDayKept);
    std::vector<float> values(24);
    m.read(values, D1, D1, 0, false);
    EXPECT_FLOAT_EQ(values[0], 1);
    // Ninety-six quarter values read in an hourly case average per hour: (10 + 11 + 12 + 13) / 4 =
    // 11.5.
    EXPECT_EQ(Update_metereddata(m.f.s, m.db(), D1, "CUST", Ramp(96, 10), true, m.alias(), false), kDayWritten);
    m.read(values, D1, D1, 0, false);
    EXPECT_NEAR(values[0], 11.5f, 1e-3);
    // A day of 97 values is refused and nothing is stored.
    EXPECT_EQ(Update_metereddata(m.f.s, m.db(), D1.addDays(7), "CUST", Ramp(97), true, m.alias(), false), kDayError);
    EXPECT_EQ(m.f.prompter().messages().size(), 1);
    EXPECT_TRUE(m.f.prompter().messages().front().startsWith("Error in Update_metereddata: "));
    // A failure of the database carries the database's error number (19: a trigger refused).
    m.db().exec("CREATE TRIGGER refuse BEFORE INSERT ON METEREDDATA BEGIN SELECT RAISE(ABORT, 'day refused'); END");
    m.f.prompter().clearLog();
    EXPECT_EQ(Update_metereddata(m.f.s, m.db(), D1.addDays(8), "CUST", Ramp(24), true, m.alias(), false), kDayError);
    EXPECT_EQ(m.f.prompter().messages(), QStringList{"Error in Update_metereddata: 19 day refused"});
    m.db().exec("DROP TRIGGER refuse");

    // Only days 1 and 6 are stored, because days 8 and 9 were refused. Restricted to estimated
    // days, only day 6 remains, since day 1 was rewritten as not estimated.
    info = ReadSingleCustInfo(m.db(), "CUST", false);
    EXPECT_EQ(info.FirstDate, D1);
    EXPECT_EQ(info.LastDate, D1.addDays(5));
    EXPECT_EQ(info.Count, 2);
    info = ReadSingleCustInfo(m.db(), "CUST", true);
    EXPECT_EQ(info.LastDate, D1.addDays(5));
    EXPECT_EQ(info.Count, 1);
    // The period from day 2 to day 10 holds only day 6.
    info = ReadSingleCustInfoForPeriod(m.db(), "CUST", D1.addDays(1), D1.addDays(9), false);
    EXPECT_EQ(info.FirstDate, D1.addDays(5));
    EXPECT_EQ(info.Count, 1);

    // A stored day reports kDayWritten and a day without a row reports kDayNotFound. Afterwards
    // the estimated-only count reads zero.
    if (byAlias) {
      EXPECT_EQ(SetMeteredDayEstimated(m.f.s, m.db(), D1, 5, true), kDayWritten);
      EXPECT_EQ(SetMeteredDayEstimated(m.f.s, m.db(), D1.addDays(2), 5, true), kDayNotFound);
      EXPECT_EQ(ReadSingleCustInfo(m.db(), "CUST", true).Count, 0);
    }
  }
}
