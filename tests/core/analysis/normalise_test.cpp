// Bringing a customer to the common climate, and the substitute load types it may need, worked
// by hand on results and periods held in memory.

#include "analysis/normalise.h"

#include <gtest/gtest.h>

using namespace kw::analysis;

namespace {

// Load types: 1 (WINTER, *, WD), 2 (WINTER, COLD, WD), 3 (WINTER, MILD, WD), 4 (WINTER, *, SAT),
// 5 (WINTER, COLD, SAT), 6 (SUMMER, COOL, WD).
kw::model::CalendarDefinition Calendar() {
  kw::model::CalendarDefinition d;
  d.MaxLoadType = 6;
  d.LoadTypeSeasonId = {"", "WINTER", "WINTER", "WINTER", "WINTER", "WINTER", "SUMMER"};
  d.LoadTypeTempBandId = {"", "*", "COLD", "MILD", "*", "COLD", "COOL"};
  d.LoadTypeDaytypeId = {"", "WD", "WD", "WD", "SAT", "SAT", "WD"};
  return d;
}

// A customer (two intervals a day) with results for the load types given: gradient 0.4 and
// values 0.2667 and 1.2667, the line through the days 1, 2, 2.6 (second interval one more) at 2,
// 4 and 6 degrees.
CustomerResult WithResults(std::initializer_list<int> loadTypes) {
  CustomerResult r(QStringLiteral("A"), 2, 6);
  for (const int lt : loadTypes) {
    r.Gradient[r.Cell(lt, 0)] = r.Gradient[r.Cell(lt, 1)] = 0.4f;
    r.ValueAt0[r.Cell(lt, 0)] = 0.266667f;
    r.ValueAt0[r.Cell(lt, 1)] = 1.266667f;
    r.ResidualSd[r.Cell(lt, 0)] = r.ResidualSd[r.Cell(lt, 1)] = 0.163299f;
  }
  return r;
}

CustomerPeriod ThreeDays() {
  CustomerPeriod p;
  p.Reset(QDate(2005, 1, 3), 3, 2);
  p.Values = {1, 2, 2, 3, 2.6f, 3.6f};
  return p;
}

}  // namespace

TEST(FindAlternateProfile, TakesTheLastBandOfTheSeasonAndDayTypeThenAnyOfTheBand) {
  const kw::model::CalendarDefinition d = Calendar();
  struct Case {
    const char* name;
    CustomerResult r;
    QString season, daytype, band;
    int found;
    QString bandAfter;
  } cases[] = {
      // WINTER and WD have results for bands * and MILD: the highest-numbered, MILD, not the nearest.
      {"same season and day type", WithResults({1, 3}), "WINTER", "WD", "COLD", 3, "MILD"},
      // Nothing of WINTER and SAT: the band stays, and its first load type with a result serves.
      {"same band, other day type", WithResults({2}), "WINTER", "SAT", "COLD", 2, "COLD"},
      {"none", WithResults({1}), "SUMMER", "WD", "COOL", 0, "COOL"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString band = c.band;
    EXPECT_EQ(FindAlternateProfile(c.r, d, c.season, c.daytype, band), c.found);
    EXPECT_EQ(band, c.bandAfter);
  }
}

TEST(NormaliseMeteredEnergy, MeanOfTheModelledValuesAtTheCommonClimate) {
  const kw::model::CalendarDefinition d = Calendar();
  const CustomerPeriod p = ThreeDays();
  // The same climate: the fitted values, whose sum is the metered sum 14.2 over six intervals.
  NormalisedLoad same =
      NormaliseMeteredEnergy(p, std::vector<float>{2, 4, 6}, std::vector<int>{3, 3, 3}, WithResults({3}), d, 1);
  ASSERT_TRUE(same.Ok);
  EXPECT_EQ(same.NormalIntervalCount, 6);
  EXPECT_NEAR(same.NormalMeanLoad, 14.2 / 6, 1e-4);
  EXPECT_NEAR(same.MeteredMeanLoad, 14.2 / 6, 1e-4);

  // A colder common climate: day 1 at -2 degrees falls in COLD, which takes MILD's line; day 2
  // has no common temperature and is passed over.
  NormalisedLoad colder =
      NormaliseMeteredEnergy(p, std::vector<float>{-2, Missing, 6}, std::vector<int>{2, 0, 3}, WithResults({3}), d, 1);
  ASSERT_TRUE(colder.Ok);
  EXPECT_EQ(colder.NormalIntervalCount, 4);
  // (−0.8 + 0.2667) + (−0.8 + 1.2667) + (2.4 + 0.2667) + (2.4 + 1.2667) = 6.2667.
  EXPECT_NEAR(colder.NormalMeanLoad, 6.266667 / 4, 1e-4);
  EXPECT_NEAR(colder.MeteredMeanLoad, (1 + 2 + 2.6 + 3.6) / 4, 1e-4);
}

TEST(NormaliseMeteredEnergy, FailsWithoutASubstituteOrWithoutPositiveLoad) {
  const kw::model::CalendarDefinition d = Calendar();
  CustomerPeriod p = ThreeDays();
  // Day 1 would need SUMMER/COOL, which nothing stands in for.
  const NormalisedLoad none =
      NormaliseMeteredEnergy(p, std::vector<float>{2, 4, 6}, std::vector<int>{6, 3, 3}, WithResults({3}), d, 1);
  EXPECT_FALSE(none.Ok);
  EXPECT_EQ(none.Message,
            "When normalising annual energy demand for SINGLECUSTID: A\n"
            "Kwentra is missing a profile for the period defined by:\n"
            "Seasonid: SUMMER\nDaytypeid: WD\nTempbandid: COOL\n"
            "Alternate profiles from other daytypes and temperature bands are not available\n"
            "Data for this building will not be used. ");

  // The same day unusable (a missing value): the day test passes it over before any search.
  p.Values[0] = Missing;
  EXPECT_TRUE(
      NormaliseMeteredEnergy(p, std::vector<float>{2, 4, 6}, std::vector<int>{6, 3, 3}, WithResults({3}), d, 1).Ok);

  // Far below zero the modelled load is negative: the customer cannot be brought to the common level.
  const NormalisedLoad negative =
      NormaliseMeteredEnergy(p, std::vector<float>{-20, -20, -20}, std::vector<int>{3, 3, 3}, WithResults({3}), d, 1);
  EXPECT_FALSE(negative.Ok);
  EXPECT_LT(negative.NormalMeanLoad, 0);
}
