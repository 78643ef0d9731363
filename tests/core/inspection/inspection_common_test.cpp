/*
 * Checks the shared helpers of the inspection commands: the unit pair chosen for a largest value,
 * the rows a command works on, and the reading of one customer's series. Each selection helper
 * runs on a FakeMeteredWindow over a MeteredFixture database. Any message it gives lands in the
 * fixture's prompter, so a test reads both the returned rows and the messages. The series is read
 * at both 60- and 15-minute resolution.
 */
#include "inspection/inspection_common.h"

#include <gtest/gtest.h>

#include "fake_metered_window.h"
#include "metered_fixture.h"

using namespace kw::inspection;
using kw::test::FakeMeteredWindow;
using kw::test::MeteredFixture;

// The graph variant steps up at 10, 10000 and 1e7, and the statistics variant one step later, at
// 10000, 1e7 and 1e10. In every case here the power divisor is the energy divisor over 1000, so
// kWh pairs with W at 0.001.
TEST(InspectionUnits, BothVariantsSwitchAtTheirThresholds) {
  struct Case {
    double largest;
    bool statistics;
    const char* energy;
    double energyDivisor;
    const char* power;
    double powerDivisor;
  };
  const Case cases[] = {
      {9.99, false, "kWh", 1, "W", 0.001},    {10, false, "MWh", 1000, "kW", 1},   {9999, false, "MWh", 1000, "kW", 1},
      {10000, false, "GWh", 1e6, "MW", 1000}, {1e7, false, "TWh", 1e9, "GW", 1e6}, {9999, true, "kWh", 1, "W", 0.001},
      {10000, true, "MWh", 1000, "kW", 1},    {1e7, true, "GWh", 1e6, "MW", 1000}, {1e10, true, "TWh", 1e9, "GW", 1e6},
      {0, true, "kWh", 1, "W", 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.largest << (c.statistics ? " statistics" : " graph"));
    const auto u = c.statistics ? StatisticsDisplayUnits(c.largest) : MeteredDisplayUnits(c.largest);
    EXPECT_EQ(u.DisplayEnergyUnit, c.energy);
    EXPECT_DOUBLE_EQ(u.DisplayEnergyDivisor, c.energyDivisor);
    EXPECT_EQ(u.DisplayPowerUnit, c.power);
    EXPECT_DOUBLE_EQ(u.DisplayPowerDivisor, c.powerDivisor);
  }
}

TEST(InspectionSelection, CurrentRowOrAllRowsWhenNoneIsSelected) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  f.addCustomer("B", 2);
  FakeMeteredWindow w(f.s, f.db());
  w.current = 1;
  // The current row is returned, and it is also left selected.
  EXPECT_EQ(SelectedOrCurrentRows(w), QList<int>{1});
  EXPECT_EQ(w.selected, QList<int>{1}) << "the current row stays selected";
  w.selected.clear();
  // With nothing selected, every row is returned and left selected. An existing selection is
  // returned unchanged.
  EXPECT_EQ(SelectedOrAllRows(w), (QList<int>{0, 1}));
  EXPECT_EQ(w.selected, (QList<int>{0, 1}));
  w.selected = {1};
  EXPECT_EQ(SelectedOrAllRows(w), QList<int>{1});
  EXPECT_TRUE(f.prompter().messages().isEmpty());
}

TEST(InspectionSelection, AnEmptyGridSaysSoAndGivesNothing) {
  MeteredFixture f;
  FakeMeteredWindow w(f.s, f.db());
  EXPECT_FALSE(SelectedOrCurrentRows(w));
  EXPECT_FALSE(SelectedOrAllRows(w));
  // Each helper gives its own message, in this order, and returns an empty result.
  EXPECT_EQ(f.prompter().messages(), (QStringList{"Empty table.", "Please select some rows from the grid first."}));
}

TEST(InspectionRead, WholeSpanWithDayEnergiesAtAnyResolution) {
  for (const int minutes : {60, 15}) {
    SCOPED_TRACE(minutes);
    MeteredFixture f(true, minutes);
    f.addCustomer("A", 1);
    // n is the number of intervals per day: 24 at 60 minutes, 96 at 15.
    const int n = 24 * 60 / minutes;
    f.addDays("A", 1, QDate(2020, 1, 1), 1, std::vector<float>(static_cast<size_t>(n), 2.0f));
    f.addDays("A", 1, QDate(2020, 1, 3), 1, std::vector<float>(static_cast<size_t>(n), 1.0f));
    const MeteredSeries m = ReadCustomerSeries(f.s, f.db(), "A", 0, false);
    // Days spans the missing 2 January, so it counts 3 days, while Read.Count counts only the 2·n
    // stored values.
    ASSERT_EQ(m.Days, 3);
    EXPECT_EQ(m.Intervals, n);
    EXPECT_EQ(m.Values.size(), static_cast<size_t>(3 * n));
    EXPECT_DOUBLE_EQ(m.DayEnergy(0), 48) << "2 kW for 24 hours";
    EXPECT_DOUBLE_EQ(m.DayEnergy(1), 0);
    EXPECT_DOUBLE_EQ(m.DayEnergy(2), 24);
    EXPECT_EQ(m.Read.Count, 2 * n);
    EXPECT_FLOAT_EQ(m.Read.PeakValue, 2);
  }
}
