/*
 * Tests the reading of stored load curves. This covers resampling a day to another number of
 * intervals, the single lookup of a customer-type curve under wildcard keys, the bulk load of
 * curves per allocation line, load type and plane, refusal of damaged rows, and end-use curves
 * summed per class. Most tests seed a ModelFixture with addProfile or addEnduseProfile and read
 * the standard calendar with ReadCalendar. They then compare loaded values with single lookups or
 * with worked numbers. The Lines, UseAll and First helpers build allocation lines, mark every load
 * type used and pick the first interval of a loaded curve.
 */
#include "model/profiles.h"

#include <gtest/gtest.h>

#include <numeric>

#include "model/calendar.h"
#include "model/enduse_profiles.h"
#include "model/resample.h"
#include "model_fixture.h"

using namespace kw::model;
using kw::test::AddRow;
using kw::test::ModelFixture;

namespace {

std::vector<float> Flat(int n, float v) { return std::vector<float>(static_cast<size_t>(n), v); }

std::vector<float> Ramp(int n) {
  std::vector<float> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 1.0f);
  return v;
}

// Builds one allocation row per tuple. The tests address the rows from 1, so lines[1] is the first
// tuple.
CustomerAllocation Lines(const std::vector<std::tuple<QString, QString, float>>& lines) {
  CustomerAllocation a;
  for (const auto& [customer, tariff, multiple] : lines) {
    CustomerTypeRow r;
    r.CustomerId = customer;
    r.TariffId = tariff;
    r.Multiple = multiple;
    a.rows.push_back(r);
  }
  return a;
}

// Marks every load type as used, so the bulk loader fills them all.
void UseAll(CalendarDefinition& d) { d.LoadTypeUsed.assign(d.LoadTypeUsed.size(), true); }

// Returns the first interval of one line and load type in a plane.
float First(const ProfileCube& c, int line, int loadType) { return c.At(line, loadType, 0); }

}  // namespace

// Each output interval takes the length-weighted mean of the stored values it covers, so the day's
// mean power is unchanged.
TEST(ResampleDay, KeepsPowerForWholeAndOtherRatios) {
  struct Case {
    std::vector<float> in;
    size_t outSize;
    std::vector<float> expected;
  };
  // For {1, 2, 4} to 2, each output covers 1.5 inputs. The first is (1 + 0.5 × 2) / 1.5 = 4/3, and
  // the second is (0.5 × 2 + 4) / 1.5 = 10/3.
  const Case cases[] = {
      {{1, 2}, 4, {1, 1, 2, 2}},
      {{1, 3, 5, 7}, 2, {2, 6}},
      {{1, 2, 3}, 3, {1, 2, 3}},
      {{3, 6}, 3, {3, 4.5f, 6}},  // the middle interval straddles both stored values
      {{1, 2, 4}, 2, {4.0f / 3, 10.0f / 3}},
  };
  for (const Case& c : cases) {
    std::vector<float> out(c.outSize);
    ResampleDay(c.in, out, 1.0);
    for (size_t j = 0; j < c.outSize; ++j) EXPECT_NEAR(out[j], c.expected[j], 1e-5) << c.in.size() << "->" << c.outSize;
    // The mean power of the day is kept.
    const double meanIn = std::accumulate(c.in.begin(), c.in.end(), 0.0) / static_cast<double>(c.in.size());
    const double meanOut = std::accumulate(out.begin(), out.end(), 0.0) / static_cast<double>(out.size());
    EXPECT_NEAR(meanIn, meanOut, 1e-5);
  }
  // The third argument scales every value, so 2 × 250 = 500.
  std::vector<float> out(2);
  ResampleDay(std::vector<float>{1, 2}, out, 250.0);
  EXPECT_FLOAT_EQ(out[1], 500);
}

// Each key column is matched exactly before its wildcard, and the day type is decided before the
// season. WORKDAY with tariff T2 takes the WORKDAY row (1) over the WINTER row (2).
TEST(ReadTotalloadProfile, ExactIdsWinColumnByColumnOverWildcards) {
  ModelFixture f;
  f.addProfile("HOUSE", "*", "WORKDAY", "*", "*", "B", Flat(24, 1));
  f.addProfile("HOUSE", "*", "*", "WINTER", "*", "B", Flat(24, 2));
  f.addProfile("HOUSE", "*", "*", "*", "*", "B", Flat(24, 3));
  f.addProfile("HOUSE", "T1", "WORKDAY", "WINTER", "COLD", "B", Flat(24, 4));
  f.addProfile("HOUSE", "T1", "WORKDAY", "WINTER", "*", "B", Flat(24, 5));
  f.addProfile("HOUSE", "*", "*", "*", "*", "S", Flat(24, 3));
  struct Case {
    const char *daytype, *season, *tariff, *band, *plane;
    double multiple;
    float expected;
  };
  // Keys and plane letters ignore case and surrounding spaces. Plane B scales with the multiple (3
  // × 4 = 12). Plane S scales with the square root of its absolute value (3 × √4 = 6, also for
  // -4).
  const Case cases[] = {
      {"WORKDAY", "WINTER", "T1", "COLD", "B", 1, 4}, {"WORKDAY", "WINTER", "T1", "MILD", "B", 1, 5},
      {"WORKDAY", "WINTER", "T2", "COLD", "B", 1, 1}, {"SUNDAY", "WINTER", "T1", "MILD", "B", 1, 2},
      {"SUNDAY", "SUMMER", "T1", "*", "B", 1, 3},     {" workday ", "winter", "t1", "cold", "b", 1, 4},
      {"SUNDAY", "SUMMER", "T1", "*", "B", 4, 12},    {"SUNDAY", "SUMMER", "T1", "*", "s", 4, 6},
      {"SUNDAY", "SUMMER", "T1", "*", "S", -4, 6}};
  for (const Case& c : cases) {
    const ProfileCurve p =
        ReadTotalloadProfile(f.s, "NO", c.daytype, c.plane, "HOUSE", c.season, c.tariff, c.band, c.multiple);
    ASSERT_EQ(p.Status, kProfileFound) << c.daytype << c.season << c.tariff << c.band;
    EXPECT_EQ(p.Intervals, 24);
    EXPECT_NEAR(p.Values[23], c.expected, 1e-4) << c.daytype << c.season << c.tariff << c.band << c.multiple;
  }
  // No plane A row exists, and customer FLAT has no rows, so both lookups report missing.
  EXPECT_EQ(ReadTotalloadProfile(f.s, "NO", "WORKDAY", "A", "HOUSE", "WINTER", "T1", "COLD", 1).Status,
            kProfileMissing);
  EXPECT_EQ(ReadTotalloadProfile(f.s, "NO", "WORKDAY", "B", "FLAT", "WINTER", "T1", "COLD", 1).Status, kProfileMissing);
}

// Checks that the bulk load for HOUSE lines matches the single lookup for every used load type and
// plane. It also checks the confidence days, and that a customer lacking a load type borrows the
// default load type and is flagged.
TEST(LoadCustomerTypeProfiles, AgreesWithTheSingleLookupAndFillsGapsFromTheDefaultLoadType) {
  ModelFixture f;  // hourly case: 24 intervals of 60 minutes
  f.addStandardCalendar();
  ASSERT_TRUE(ReadCalendar(f.s));
  CalendarDefinition d = f.s.Model.Dobject;
  UseAll(d);
  // HOUSE has wildcard rows for every load type; SHOP only its default load type's planes A and
  // B; NONE nothing at all.
  f.addProfile("HOUSE", "*", "WORKDAY", "*", "*", "B", Ramp(24));
  f.addProfile("HOUSE", "*", "*", "WINTER", "*", "B", Flat(24, 2));
  f.addProfile("HOUSE", "T1", "SATURDAY", "*", "COLD", "B", Flat(24, 7));
  f.addProfile("HOUSE", "*", "*", "*", "*", "B", Flat(24, 3));
  f.addProfile("HOUSE", "*", "*", "*", "*", "A", Flat(24, -0.5f));
  f.addProfile("HOUSE", "*", "*", "*", "*", "S", Flat(24, 1));
  f.addProfile("SHOP", "*", "WORKDAY", "WINTER", "*", "B", Flat(24, 5));
  f.addProfile("SHOP", "*", "WORKDAY", "WINTER", "*", "A", Flat(24, 1));
  AddRow(f.db(), "TOTALLOADCONFIDENCE",
         {{"COUNTRYID", "NO"},
          {"CUSTOMERID", "HOUSE"},
          {"TARIFFID", "T1"},
          {"DAYTYPEID", "WORKDAY"},
          {"SEASONID", "WINTER"},
          {"TEMPBANDID", "COLD"},
          {"DAYS", 42}});
  // HOUSE T3 has the curves of HOUSE T2 (no row names either tariff) at another multiple; the
  // second HOUSE T2 has them at the same multiple.
  const CustomerAllocation lines = Lines({{"HOUSE", "T1", 1},
                                          {"HOUSE", "T2", 2},
                                          {"SHOP", "T1", 1},
                                          {"NONE", "T1", 1},
                                          {"HOUSE", "T3", 3},
                                          {"HOUSE", "T2", 2}});
  const CustomerTypeProfiles p = LoadCustomerTypeProfiles(f.s, lines, d, false);

  for (const int i : {1, 2, 5, 6}) {
    for (int t = 1; t <= d.MaxLoadType; ++t) {
      for (const Plane plane : AllPlanes) {
        const ProfileCurve one =
            ReadTotalloadProfile(f.s, "NO", d.LoadTypeDaytypeId[t], PlaneLetter(plane), lines[i].CustomerId,
                                 d.LoadTypeSeasonId[t], lines[i].TariffId, d.LoadTypeTempBandId[t], lines[i].Multiple);
        ASSERT_EQ(one.Status, kProfileFound);
        for (int j = 0; j < 24; ++j) ASSERT_NEAR(p[plane].At(i, t, j), one.Values[j] * 1000, 1e-2) << i << " " << t;
      }
      EXPECT_FALSE(p.MissingCustomerTypeProfile(i, t));
    }
  }
  EXPECT_EQ(p.ProfileConfidenceDays(1, 9), 42);  // WINTER, COLD, WORKDAY
  EXPECT_EQ(p.ProfileConfidenceDays(2, 9), 0);
  EXPECT_NEAR(First(p[PlaneB], 1, 7), 7000, 1e-2);      // WINTER, COLD, SATURDAY: the exact day type decides first
  EXPECT_NEAR(First(p[PlaneB], 2, 7), 2 * 2000, 1e-2);  // another tariff: the exact season

  // SHOP: the default load type (6) is its own; the others borrow it and are flagged. Plane S is
  // missing for both and reads as zeros without a flag.
  EXPECT_FALSE(p.MissingCustomerTypeProfile(3, 6));
  for (const int t : {1, 4, 7, 13}) {
    EXPECT_TRUE(p.MissingCustomerTypeProfile(3, t)) << t;
    EXPECT_NEAR(First(p[PlaneB], 3, t), 5000, 1e-2);
    EXPECT_NEAR(First(p[PlaneA], 3, t), 1000, 1e-2);
  }
  EXPECT_EQ(First(p[PlaneS], 3, 6), 0);
  // NONE: no plane B anywhere is a missing load curve.
  for (int t = 1; t <= d.MaxLoadType; ++t) EXPECT_TRUE(p.MissingCustomerTypeProfile(4, t));

  // Only the load types in use are loaded.
  CalendarDefinition some = f.s.Model.Dobject;
  some.LoadTypeUsed[6] = true;
  const CustomerTypeProfiles q = LoadCustomerTypeProfiles(f.s, lines, some, false);
  // Load type 7 is not loaded: it reads zero and is not flagged missing even for NONE.
  EXPECT_NEAR(First(q[PlaneB], 1, 6), 1000, 1e-2);
  EXPECT_EQ(First(q[PlaneB], 1, 7), 0);
  EXPECT_FALSE(q.MissingCustomerTypeProfile(4, 7));
}

// Each case pairs the case's interval length with the stored curve's length, covering finer,
// coarser and equal resolutions.
TEST(LoadCustomerTypeProfiles, ResamplesToTheCaseIntervalsAsEnergyPerInterval) {
  struct Case {
    int minutes;  // of the case
    int stored;   // values of the stored curve
  };
  for (const Case c : {Case{15, 24}, Case{60, 96}, Case{30, 24}, Case{15, 96}}) {
    ModelFixture f({{"INTEGRATIONPERIOD", c.minutes}});
    f.addStandardCalendar();
    ASSERT_TRUE(ReadCalendar(f.s));
    CalendarDefinition d = f.s.Model.Dobject;
    UseAll(d);
    f.addProfile("HOUSE", "*", "*", "*", "*", "B", Ramp(c.stored));
    const CustomerTypeProfiles p = LoadCustomerTypeProfiles(f.s, Lines({{"HOUSE", "T", 1}}), d, false);
    // For example, 15 minutes gives 1440 / 15 = 96 intervals.
    const int n = 1440 / c.minutes;
    ASSERT_EQ(p[PlaneB].Intervals(), n);
    double storedEnergy = 0;  // kWh of the stored day
    // Each stored value is a power held for 24 / stored hours. The loaded day sums Wh, so the
    // totals agree after × 1000.
    for (const float v : Ramp(c.stored)) storedEnergy += v * 24.0 / c.stored;
    double energy = 0;  // Wh of the loaded day
    for (int j = 0; j < n; ++j) energy += p[PlaneB].At(1, 6, j);
    EXPECT_NEAR(energy, storedEnergy * 1000, 0.5) << c.minutes << " " << c.stored;
    if (c.minutes == 15 && c.stored == 24) {
      // Each hourly value four times, as a quarter hour's energy.
      EXPECT_NEAR(p[PlaneB].At(1, 6, 0), 1 * 15.0 / 60 * 1000, 0.05);
      EXPECT_NEAR(p[PlaneB].At(1, 6, 3), 1 * 15.0 / 60 * 1000, 0.05);
      EXPECT_NEAR(p[PlaneB].At(1, 6, 4), 2 * 15.0 / 60 * 1000, 0.05);
    }
    if (c.minutes == 60 && c.stored == 96) {
      // The first hour averages the quarter values 1 to 4, which is 2.5, and gives 2.5 × 1000 Wh.
      EXPECT_NEAR(p[PlaneB].At(1, 6, 0), 2.5 * 1000, 0.5);
    }
  }
}

TEST(LoadCustomerTypeProfiles, DamagedCurvesAreErrorsNotReadPastTheirEnd) {
  // The damaged rows are 97 intervals, 0 intervals, 46 bytes for 24 two-byte values, and a null
  // HMAX or HMIN.
  const struct {
    int intervals, bytes;
    QVariant hmax, hmin;
  } cases[] = {
      {97, 194, 1.0, 0.0}, {0, 0, 1.0, 0.0}, {24, 46, 1.0, 0.0}, {24, 48, QVariant(), 0.0}, {24, 48, 1.0, QVariant()}};
  for (const auto& [intervals, bytes, hmax, hmin] : cases) {
    ModelFixture f;
    f.addStandardCalendar();
    ASSERT_TRUE(ReadCalendar(f.s));
    CalendarDefinition d = f.s.Model.Dobject;
    UseAll(d);
    AddRow(f.db(), "TOTALLOADDATA",
           {{"COUNTRYID", "NO"},
            {"CUSTOMERID", "BAD"},
            {"TARIFFID", "*"},
            {"DAYTYPEID", "*"},
            {"SEASONID", "*"},
            {"TEMPBANDID", "*"},
            {"TYPE", "B"},
            {"HMAX", hmax},
            {"HMIN", hmin},
            {"HVECTOR", QByteArray(bytes, '\x01')},
            {"INTERVALS", intervals}});
    // Both the bulk loader and the single lookup throw DbError for each damaged row rather than
    // returning a curve.
    EXPECT_THROW(LoadCustomerTypeProfiles(f.s, Lines({{"BAD", "T", 1}}), d, false), kw::session::DbError);
    EXPECT_THROW(ReadTotalloadProfile(f.s, "NO", "WORKDAY", "B", "BAD", "WINTER", "T", "*", 1), kw::session::DbError);
  }
}

// Builds HOUSE with HEATER in class HEAT (× 2), PUMP in class "*" (× 1) and LAMP in class LIGHT (×
// 3). It then checks single end-use lookups, sums per class or end use, and the loaded class
// store.
TEST(EnduseProfiles, SumsTheLinkedEndUsesOfAClassWithTheirMultiples) {
  ModelFixture f;
  f.addStandardCalendar();
  ASSERT_TRUE(ReadCalendar(f.s));
  const CalendarDefinition& d = f.s.Model.Dobject;
  for (const auto& [enduse, cls, multiple] :
       {std::tuple{"HEATER", "HEAT", 2.0}, std::tuple{"PUMP", "*", 1.0}, std::tuple{"LAMP", "LIGHT", 3.0}}) {
    AddRow(f.db(), "CUSTENDUSE", {{"CUSTOMERID", "HOUSE"}, {"ENDUSEID", enduse}, {"MULTIPLE", multiple}});
    AddRow(
        f.db(), "ENDUSENAME",
        {{"COUNTRYID", "NO"}, {"CUSTOMERID", "HOUSE"}, {"ENDUSEID", enduse}, {"ENDUSECLASSID", cls}, {"NAME", enduse}});
  }
  AddRow(f.db(), "ENDUSECLASS", {{"COUNTRYID", "NO"}, {"ENDUSECLASSID", "HEAT"}, {"No", 1}, {"NAME", "Heat"}});
  AddRow(f.db(), "ENDUSECLASS", {{"COUNTRYID", "NO"}, {"ENDUSECLASSID", "LIGHT"}, {"No", 2}, {"NAME", "Light"}});
  // HEATER: a day type "*" row and an exact day-type row; PUMP only for the default load type
  // (WORKDAY, WINTER, band "*") and at quarter hours; LAMP everywhere.
  f.addEnduseProfile("HEATER", "HOUSE", "*", "WINTER", "*", "B", Flat(24, 100));
  f.addEnduseProfile("HEATER", "HOUSE", "WORKDAY", "*", "*", "B", Flat(24, 10));
  f.addEnduseProfile("PUMP", "HOUSE", "WORKDAY", "WINTER", "*", "B", Flat(96, 1));
  f.addEnduseProfile("LAMP", "HOUSE", "*", "*", "*", "B", Flat(24, 5));
  f.addEnduseProfile("LAMP", "HOUSE", "*", "*", "*", "S", Flat(24, 4));

  // WORKDAY in WINTER takes HEATER's exact day type over its exact season.
  const ProfileCurve heater = ReadEnduseProfile(f.s, "NO", "HEATER", "HOUSE", "WORKDAY", "WINTER", "B", "*", 2);
  // The result is HEATER's curve of 10 at multiple 2.
  EXPECT_FLOAT_EQ(heater.Values[0], 20);
  // Band COLD finds no HEATER curve, although every HEATER row holds band "*".
  EXPECT_EQ(ReadEnduseProfile(f.s, "NO", "HEATER", "HOUSE", "WORKDAY", "WINTER", "B", "COLD", 2).Status, -1);

  // Class HEAT: HEATER × 2 plus PUMP (class "*"), which borrows the default load type.
  const int summerSaturday = 1;
  EnduseSum sum = SumEnduseProfiles(f.s, "NO", "HOUSE", "HEAT", "", PlaneB, summerSaturday, d);
  ASSERT_EQ(sum.Status, 0);
  EXPECT_FLOAT_EQ(sum.Values[0], 2 * 10 + 1);  // both borrow the default load type's curves
  sum = SumEnduseProfiles(f.s, "NO", "HOUSE", "HEAT", "", PlaneB, 6, d);
  EXPECT_FLOAT_EQ(sum.Values[5], 2 * 10 + 1);
  sum = SumEnduseProfiles(f.s, "NO", "HOUSE", "", "LAMP", PlaneS, 6, d);
  // Plane S scales by the square root of LAMP's multiple 3.
  EXPECT_FLOAT_EQ(sum.Values[0], 4 * std::sqrt(3.0f));
  // SHED has no linked end uses, so the sum reports status -1.
  EXPECT_EQ(SumEnduseProfiles(f.s, "NO", "SHED", "HEAT", "", PlaneB, 6, d).Status, -1);

  CustomerAllocation lines = Lines({{"HOUSE", "T1", 1}, {"SHED", "T1", 1}, {"house", "T2", 1}});
  const std::optional<EnduseProfiles> store = LoadEnduseClassProfiles(f.s, f.s.Case, lines, d, false, "");
  ASSERT_TRUE(store);
  ASSERT_EQ(store->NoOfEnduseClasses(), 2);
  EXPECT_EQ(store->EnduseClasses[1].Id, "HEAT");
  // Class 1 HEAT sums to 2 × 10 + 1 = 21 in this hourly case. PUMP in class "*" counts in both
  // classes.
  EXPECT_NEAR(store->Plane(1, PlaneB).At(1, 6, 0), 21, 1e-4);      // W × 60 / 60
  EXPECT_NEAR(store->Plane(2, PlaneB).At(1, 6, 0), 1 + 15, 1e-4);  // PUMP (class "*") and LAMP × 3
  EXPECT_EQ(store->Plane(1, PlaneB).At(2, 6, 0), 0);               // no end use linked
  EXPECT_NEAR(store->Plane(1, PlaneB).At(3, 6, 0), 21, 1e-4);

  // With true and "HOUSE", the classes are HOUSE's three end uses themselves, and HEATER alone
  // gives 2 × 10 = 20.
  const std::optional<EnduseProfiles> own = LoadEnduseClassProfiles(f.s, f.s.Case, lines, d, true, "HOUSE");
  ASSERT_TRUE(own);
  ASSERT_EQ(own->NoOfEnduseClasses(), 3);
  EXPECT_EQ(own->EnduseClasses[1].Id, "HEATER");
  EXPECT_NEAR(own->Plane(1, PlaneB).At(1, 6, 0), 20, 1e-4);
}
