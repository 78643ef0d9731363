#include <gtest/gtest.h>

#include "estimation/display_units.h"
#include "estimation/voltage_levels.h"

using namespace kw::estimation;

TEST(SelectDisplayUnits, UnitsByMagnitudeWithThePowerDivisorPerInterval) {
  struct Case {
    double value;
    int intervals;
    const char* energy;
    double energyDivisor;
    const char* power;
    double powerDivisor;
  };
  const Case cases[] = {
      {1e10, 96, "TWh", 1e12, "GW", 2.5e8}, {1e7, 96, "GWh", 1e9, "MW", 2.5e5}, {5e6, 24, "MWh", 1e6, "kW", 1e3},
      {9999, 96, "kWh", 1e3, "W", 0.25},    {-5e8, 96, "kWh", 1e3, "W", 0.25},  {1e10, 24, "TWh", 1e12, "GW", 1e9},
  };
  for (const Case& c : cases) {
    const DisplayUnits u = SelectDisplayUnits(c.value, c.intervals);
    EXPECT_EQ(u.DisplayEnergyUnit, c.energy) << c.value;
    EXPECT_DOUBLE_EQ(u.DisplayEnergyDivisor, c.energyDivisor) << c.value;
    EXPECT_EQ(u.DisplayPowerUnit, c.power) << c.value;
    EXPECT_DOUBLE_EQ(u.DisplayPowerDivisor, c.powerDivisor) << c.value;
  }
}

TEST(FormatColumn, PadsLeftRightCentredAndBracketedNeverCuts) {
  struct Case {
    QVariant value;
    const char* picture;
    int width;
    const char* alignment;
    const char* expected;
  };
  const Case cases[] = {
      {1.5, "0.00", 8, "r", "    1.50"},
      {1.5, "0.00", 8, "c", "  1.50  "},
      {1.5, "0.00", 8, "e", " [1.50] "},
      {1.5, "0.00", 9, "C", "  1.50   "},  // an odd blank goes to the right
      {QStringLiteral("  Hour "), "@@@@@@@@@@", 8, "l", "Hour    "},
      {123456789.25, "########0.00", 8, "r", "123456789.25"},
      {QStringLiteral("kWh"), "@@@@@@@@@@", 7, "e", " [kWh] "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatColumn(c.value, c.picture, c.width, c.alignment), QString::fromLatin1(c.expected)) << c.expected;
}

TEST(ConfidenceLimit, NormalAndLogNormalBounds) {
  struct Case {
    bool snle;
    float m, s, z, expected;
  };
  const Case cases[] = {
      {false, 100, 10, 3, 130}, {false, -100, 10, 3, -130}, {false, 1e-13f, 10, 3, 0},
      {true, 100, 10, 2, 121},  {true, -1, 10, 0.5f, -1},  // no real power: the value itself
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ConfidenceLimit(c.snle, c.m, c.s, c.z), c.expected) << c.m;
}
