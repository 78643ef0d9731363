/*
 * Runs the whole load estimation, EstimateCaseLoad, on small case databases and compares its
 * results with values worked out by hand. The cases cover one level with two lines, two levels
 * with losses, load types across a year end, the temperature-correction mode, the stops on bad
 * input, a period longer than a year, a level with no row of its own and a loss of 100 percent.
 * Helpers seed calendar, climate, customer lines, load names and profiles into a fixture. Estimate
 * then runs the case and expects success, and each test compares result fields with worked values
 * through ExpectRel, often from a table. A last test calls FinishEstimation directly on records
 * built by hand.
 */
#include "estimation/estimation_driver.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>
#include <functional>

#include "common/statistics.h"
#include "engine_fixture.h"
#include "hand_records.h"

using namespace kw::estimation;
using kw::test::ModelFixture;

namespace {

// Twelve-hour intervals: two a day; a profile of 1 kW is 12000 Wh per interval.
const QVariantMap kTwoIntervalCase{{"INTEGRATIONPERIOD", 720}, {"NOOFDAYS", 2}, {"CONFIDENCE", 95.0}};

void ExpectRel(double actual, double expected, const char* what) {
  // The absolute 1e-6 term lets an expected zero pass, where a purely relative bound would demand
  // an exact match.
  EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-4 + 1e-6) << what;
}

// A failed run is recorded with EXPECT and not ASSERT, and a default result comes back, so the
// calling test still runs its own checks.
EstimationResult Estimate(ModelFixture& f, const QString& mode = QStringLiteral("Case")) {
  EstimationOutcome out = EstimateCaseLoad(f.s, false, mode);
  EXPECT_EQ(out.Result, 0) << f.prompter().messages().join("|").toStdString();
  EXPECT_TRUE(out.Estimation.has_value());
  return out.Estimation ? std::move(*out.Estimation) : EstimationResult{};
}

// Two lines at one level over two days at −5 °C and 5 °C (0 °C the rest of 2005):
//   HOUSE, 10 customers: A −0.1, B {1, 2}, S 0.5 kW → μ day 1 {18000, 30000}, day 2 {6000, 18000} Wh;
//   SHOP, 0.2628 GWh a year: B 3 kW, S 1 kW → 36000 Wh each interval, 26 280 000 Wh a customer over
//   the year 2005, so 10 customers, 144000 Wh a customer in the two days.
void OneLevelTwoLines(ModelFixture& f) {
  kw::test::AddSimpleCalendar(f);
  // There are 367 temperatures from 30 Dec 2004: index 2 is 1 Jan 2005, index 3 is 2 Jan. The
  // whole year 2005 is covered, which SHOP's annual energy needs in order to find its customers.
  std::vector<float> temperatures(367, 0.0f);
  temperatures[2] = -5;
  temperatures[3] = 5;
  kw::test::AddClimate(f, QDate(2004, 12, 30), temperatures);
  f.addCustomerLine(1, "HOUSE", "T1", 1, 0, 10);
  f.addCustomerLine(2, "SHOP", "T1", 1, 0.2628, 0);
  f.addTotalloadName("HOUSE", "T1", {{"TOTALLOADCLASSID", "RES"}});
  f.addTotalloadName("SHOP", "T1", {{"TOTALLOADCLASSID", "RES"}, {"NAME", "Shop"}});
  // ENDUSE true on the class is what CustomerAllocation[2].ClassEndUse reflects in the first test.
  kw::test::AddRow(f.db(), "TOTALLOADCLASS",
                   {{"COUNTRYID", "NO"}, {"TOTALLOADCLASSID", "RES"}, {"NAME", "Residential"}, {"ENDUSE", true}});
  // The mean of each interval is B plus A times the temperature. On day 1 at −5 °C that is {1, 2}
  // + 0.5 kW, so {18000, 30000} Wh at 12000 Wh per kW.
  f.addProfile("HOUSE", "T1", "*", "*", "*", "A", {-0.1f, -0.1f});
  f.addProfile("HOUSE", "T1", "*", "*", "*", "B", {1, 2});
  // S of 0.5 kW is a standard deviation of 6000 Wh a customer in each interval. SHOP's 1 kW gives
  // 12000.
  f.addProfile("HOUSE", "T1", "*", "*", "*", "S", {0.5f, 0.5f});
  f.addProfile("SHOP", "*", "*", "*", "*", "B", {3, 3});
  f.addProfile("SHOP", "*", "*", "*", "*", "S", {1, 1});
}

// A level of the case's grid "TEST" with its losses in percent and its transformers.
void AddLevel(ModelFixture& f, int level, double variablePercent, double constPercent, double trafos) {
  kw::test::AddRow(f.db(), "VOLTAGELEVEL",
                   {{"COUNTRYID", "NO"},
                    {"GRIDID", "TEST"},
                    {"LEVELID", level},
                    {"VARIABLEPERCENT", variablePercent},
                    {"CONSTPERCENT", constPercent},
                    {"NumberOfTrafos", trafos},
                    {"NAME", QString::number(level)}});
}

// Every day at 0 °C; LINE1 at level 1: 1 customer of 1 kW (12000 Wh); LINE<lower> at level
// `lower`: 4 customers of {2, 4} kW.
void TwoLinesAtLevels(ModelFixture& f, int lower) {
  kw::test::AddSimpleCalendar(f);
  kw::test::AddClimate(f, QDate(2004, 12, 30), {0, 0, 0, 0, 0});
  const QString line = QStringLiteral("LINE%1").arg(lower);
  f.addCustomerLine(1, "LINE1", "T", 1, 0, 1);
  // The second line sits at level `lower`, so the level between 1 and `lower` carries its load.
  f.addCustomerLine(2, line, "T", lower, 0, 4);
  f.addTotalloadName("LINE1", "T");
  f.addTotalloadName(line, "T");
  f.addProfile("LINE1", "*", "*", "*", "*", "B", {1, 1});
  f.addProfile(line, "*", "*", "*", "*", "B", {2, 4});
}

}  // namespace

TEST(EstimateCaseLoad, OneLevelTwoLinesTwoDays) {
  ModelFixture f(kTwoIntervalCase);
  OneLevelTwoLines(f);
  QStringList status;
  // The callback gathers every status line, and the last checks read those lines.
  EstimationOutcome out = EstimateCaseLoad(f.s, false, "Case", [&](const QString& t) { status << t; });
  ASSERT_EQ(out.Result, 0) << f.prompter().messages().join("|").toStdString();
  const EstimationResult& r = *out.Estimation;

  // ConfidenceZ is the normal quantile for the case's CONFIDENCE of 95.
  const double z = r.ConfidenceZ;
  EXPECT_NEAR(z, kw::common::NormalQuantile(0, 1, 0.95), 1e-6);
  // The variances of the 10 HOUSE customers (6000²) and the 10 SHOP customers (12000²) add up at
  // the level, so the level's bound is the sum of the means plus z√V.
  const double q = std::sqrt(10 * 6000.0 * 6000 + 10 * 12000.0 * 12000);  // √V of the level
  // For a single line the deviation grows with √10, because its 10 customers' variances add.
  const double s10 = std::sqrt(10.0);
  // Line bounds at their peak-day loads, before and after the share of the level's bound.
  const double pdl[2][2] = {{180000 + z * 6000 * s10, 300000 + z * 6000 * s10},
                            {360000 + z * 12000 * s10, 360000 + z * 12000 * s10}};
  // Day 1 is the peak day: the means 180000 + 360000 and 300000 + 360000 give 540000 and 660000.
  const double upper[2] = {540000 + z * q, 660000 + z * q};
  // The line bounds add up to more than the level's bound, since √ is subadditive. Each interval's
  // factor therefore scales the line bounds down to the level's bound.
  const double factor[2] = {upper[0] / (pdl[0][0] + pdl[1][0]), upper[1] / (pdl[0][1] + pdl[1][1])};
  // A line's own peak adds each customer's deviation linearly: 10 × (30000 + 6000z), against
  // 30000·10 + 6000z√10 for the coincident bound.
  const double ownPeak[2] = {10 * (30000 + 6000 * z), 10 * (36000 + 12000 * z)};

  struct {
    const char* what;
    double actual, expected;
  } const table[] = {
      {"PeakPower", r.PeakPower, 660000 + z * q},
      {"IntervalMaxExpected 1", r.IntervalMaxExpected[0], 540000},
      {"IntervalMaxExpected 2", r.IntervalMaxExpected[1], 660000},
      {"IntervalMaxUpper 1", r.IntervalMaxUpper[0], upper[0]},
      {"PeakDayLevelLoad 2", r.PeakDayLevelLoad[1], upper[1]},
      {"WeeklyLevelMax 1", r.WeeklyLevelMax[0], 660000 + z * q},
      {"HOUSE ProfileEnergy", r.CustomerAllocation[1].ProfileEnergy, 72000},
      {"HOUSE Energy", r.CustomerAllocation[1].Energy, 720000},
      {"SHOP Number", r.CustomerAllocation[2].Number, 10},
      {"HOUSE NonCoincidentPeak", r.CustomerAllocation[1].NonCoincidentPeak, ownPeak[0]},
      {"SHOP NonCoincidentPeak", r.CustomerAllocation[2].NonCoincidentPeak, ownPeak[1]},
      {"HOUSE CoincidentPeak", r.CustomerAllocation[1].CoincidentPeak, pdl[0][1]},
      {"SHOP CoincidentPeak", r.CustomerAllocation[2].CoincidentPeak, pdl[1][0]},
      {"HOUSE PeakDayLoad 1", r.CustomerAllocation[1].PeakDayLoad[0], pdl[0][0] * factor[0]},
      {"SHOP PeakDayLoad 2", r.CustomerAllocation[2].PeakDayLoad[1], pdl[1][1] * factor[1]},
      {"HOUSE RowShare", r.VoltageLevels[1].RowShare[1], pdl[0][1] * factor[1] / ownPeak[0]},
      {"SHOP RowShare", r.VoltageLevels[1].RowShare[2], pdl[1][1] * factor[1] / ownPeak[1]},
      {"HOUSE WeeklyPeakContribution", r.CustomerAllocation[1].WeeklyPeakContribution[0],
       pdl[0][1] * (660000 + z * q) / (pdl[0][1] + pdl[1][1])},
      {"SHOP WeeklyOwnPeak", r.CustomerAllocation[2].WeeklyOwnPeak[0], ownPeak[1]},
      {"LevelPeak", r.VoltageLevels[1].LevelPeak, 660000 + z * q},
      {"LevelEnergy", r.VoltageLevels[1].LevelEnergy, 2160000},
      {"InfeedEnergy", r.VoltageLevels[1].InfeedEnergy, 2160000},
      {"PeakWithLosses", r.VoltageLevels[1].PeakWithLosses, 660000 + z * q},
      {"LargestRowPeak (W)", r.LargestRowPeak, ownPeak[1] / 12},
  };
  for (const auto& row : table) ExpectRel(row.actual, row.expected, row.what);
  // Infeed uses mean loads without z. Day 2 has HOUSE at {60000, 180000} plus SHOP's 360000, which
  // gives 420000 and 540000.
  const float infeed[] = {540000, 660000, 420000, 540000};
  ASSERT_EQ(r.InfeedLoadPerInterval.size(), 4u);
  for (int k = 0; k < 4; ++k) ExpectRel(r.InfeedLoadPerInterval[static_cast<size_t>(k)], infeed[k], "infeed");

  // The result's indices start at 0, so the + 1 compares with the 1-based day and interval.
  EXPECT_EQ(r.PeakInterval + 1, 2);
  EXPECT_EQ(r.PeakDay + 1, 1);
  EXPECT_EQ(r.PeakTime, QDate(2005, 1, 1));
  EXPECT_EQ(r.CustomerAllocation[1].OwnPeakInterval + 1, 2);
  EXPECT_EQ(r.CustomerAllocation[2].OwnPeakInterval + 1, 1);  // equal peaks: the first interval
  EXPECT_EQ(r.CustomerAllocation[2].OwnPeakDay + 1, 1);
  EXPECT_EQ(r.Units.DisplayPowerUnit, "kW");
  // One class for both lines, in row order; an empty description takes the customer type's name.
  ASSERT_EQ(r.NoOfTotalLoadClasses(), 1);
  EXPECT_EQ(r.TotalLoadClasses[1].MemberRows, (std::vector<int>{1, 2}));
  EXPECT_EQ(r.TotalLoadClasses[1].Name, "Residential");
  EXPECT_TRUE(r.CustomerAllocation[2].ClassEndUse);
  EXPECT_EQ(r.CustomerAllocation[2].Description, "Shop");
  // There is exactly one time-stamped status line for the single voltage level.
  EXPECT_EQ(status.filter(QRegularExpression("^Estimations for voltage level 1: \\d\\d:\\d\\d:\\d\\d$")).size(), 1);
  EXPECT_TRUE(status.value(0).startsWith("Level data are read: "));
  EXPECT_TRUE(f.prompter().messages().isEmpty());
}

TEST(EstimateCaseLoad, TwoLevelsWithLosses) {
  // Level 1: VARIABLEPERCENT 5, one transformer; level 2: 10 % and a constant 2 %, two transformers.
  // LINE1 at level 1: 1 customer of 1 kW (12000 Wh); LINE2 at level 2: 4 customers of {2, 4} kW.
  ModelFixture f(kTwoIntervalCase);
  TwoLinesAtLevels(f, 2);
  AddLevel(f, 1, 5, 0, 1);
  AddLevel(f, 2, 10, 2, 2);
  const EstimationResult r = Estimate(f);

  // Level 2 alone: 2 customers a transformer, {48000, 96000}. Level 1: {12000 + 96000, 12000 + 192000}.
  const double k2 = 10.0 / 90 * (2 * (96000.0 + 192000)) / (2 * (96000.0 * 96000 + 192000.0 * 192000));
  // The constant 2 percent of 98 applies to the level's 576000 Wh and is spread evenly over the
  // four intervals.
  const double c2 = 2.0 / 98 * 576000 / 4;
  const double l2[2] = {k2 * 96000 * 96000 + 96000 + c2, k2 * 192000 * 192000 + 192000 + c2};
  const double p1[2] = {l2[0] + 12000, l2[1] + 12000};
  // Level 1's coefficient is built in the same way from its own loads p1, with 5/95.
  const double k1 = 5.0 / 95 * (2 * (p1[0] + p1[1])) / (2 * (p1[0] * p1[0] + p1[1] * p1[1]));
  // Infeed energy at level 2 is the level energy raised by 10/90, plus the constant loss of four
  // intervals.
  const double infeed2 = 4 * c2 + 576000 * (1 + 10.0 / 90);
  // LINE1's 48000 Wh (4 × 12000) joins at level 1, and the total is raised to cover a loss of 5
  // percent of the infeed.
  const double infeed1 = (infeed2 + 48000) * 100 / 95;
  struct {
    const char* what;
    double actual, expected;
  } const table[] = {
      {"LevelPeak 2", r.VoltageLevels[2].LevelPeak, 96000},
      {"LevelPeak 1", r.VoltageLevels[1].LevelPeak, 204000},
      {"LevelEnergy 2", r.VoltageLevels[2].LevelEnergy, 576000},
      {"LevelEnergy 1", r.VoltageLevels[1].LevelEnergy, 624000},
      {"LevelEnergyPerTrafo 2", r.VoltageLevels[2].LevelEnergyPerTrafo, 288000},
      {"LossCoefficient 2", r.VoltageLevels[2].LossCoefficient, k2},
      {"ConstantLoss 2", r.VoltageLevels[2].ConstantLoss, c2},
      {"InfeedEnergy 2", r.VoltageLevels[2].InfeedEnergy, infeed2},
      {"EnergyLoss 2", r.VoltageLevels[2].EnergyLoss, 4 * c2 + 0.1 * infeed2},
      {"LossCoefficient 1", r.VoltageLevels[1].LossCoefficient, k1},
      {"InfeedEnergy 1", r.VoltageLevels[1].InfeedEnergy, infeed1},
      {"EnergyLoss 1", r.VoltageLevels[1].EnergyLoss, 0.05 * infeed1},
      {"infeed day 2 interval 1", r.InfeedLoadPerInterval[2], k1 * p1[0] * p1[0] + p1[0]},
      {"infeed day 1 interval 2", r.InfeedLoadPerInterval[1], k1 * p1[1] * p1[1] + p1[1]},
      {"PeakPowerLoss 2", r.VoltageLevels[2].PeakPowerLoss, l2[1] - 192000},
      {"PeakWithLosses 2", r.VoltageLevels[2].PeakWithLosses, l2[1]},
      {"PeakPowerLoss 1", r.VoltageLevels[1].PeakPowerLoss, k1 * p1[1] * p1[1]},
      {"PeakWithLosses 1", r.VoltageLevels[1].PeakWithLosses, k1 * p1[1] * p1[1] + p1[1]},
      {"RowShare LINE2 at level 2", r.VoltageLevels[2].RowShare[2], 1},
      {"RowShare LINE1 at level 2", r.VoltageLevels[2].RowShare[1], 0},
      {"RowShare LINE1 at level 1", r.VoltageLevels[1].RowShare[1], 1},
      {"LINE2 Number", r.CustomerAllocation[2].Number, 4},
      {"LINE2 Energy", r.CustomerAllocation[2].Energy, 576000},
  };
  for (const auto& row : table) ExpectRel(row.actual, row.expected, row.what);
  EXPECT_EQ(r.PeakDay + 1, 1);  // both days alike: the first
  EXPECT_EQ(r.PeakInterval + 1, 2);
}

TEST(EstimateCaseLoad, LoadTypesChangeAcrossTheYearEnd) {
  // 31 Dec 2004 (a Friday, special date with the Sunday day type, -3 °C: WINTER COLD), 1 Jan 2005
  // (fixed holiday of the holiday-only day type), 2 Jan 2005 (Sunday, 2 °C: WINTER MILD).
  ModelFixture f({{"INTEGRATIONPERIOD", 720}, {"NOOFDAYS", 3}, {"YEAR", 2004}, {"MONTH", 12}, {"DAY", 31}});
  f.addStandardCalendar();
  f.addFixedHoliday(1, 1, "HOLIDAY");
  f.addSpecialDate(QDate(2004, 12, 31), "SUNDAY");
  f.addMoveableHoliday(1, "HOLIDAY");  // Easter Monday: outside the period in both years
  kw::test::AddClimate(f, QDate(2004, 12, 29), {0, 0, -3, 1, 2});
  // The YEAR 2004 on the line matches the case start in December 2004.
  f.addCustomerLine(1, "HOUSE", "T", 1, 0, 1, {{"YEAR", "2004"}});
  f.addTotalloadName("HOUSE", "T");
  f.addProfile("HOUSE", "*", "WORKDAY", "*", "*", "B", {1, 1});
  f.addProfile("HOUSE", "*", "SUNDAY", "*", "*", "B", {2, 2});
  f.addProfile("HOUSE", "*", "HOLIDAY", "*", "*", "B", {3, 3});
  const EstimationResult r = Estimate(f);
  // Load types: WINTER band "*" 4–6, COLD 7–9, MILD 10–12 (SATURDAY, SUNDAY, WORKDAY); HOLIDAY 13.
  for (int row : {0, 1}) {
    // The load type index is read as (day, row). Rows 0 and 1 must agree on all three days.
    EXPECT_EQ(r.LoadTypeIndex(0, row), 8);
    EXPECT_EQ(r.LoadTypeIndex(1, row), 13);
    EXPECT_EQ(r.LoadTypeIndex(2, row), 11);
  }
  // Only the three load types that the days fall into are flagged as used.
  for (int t = 1; t <= r.Dobject.MaxLoadType; ++t)
    EXPECT_EQ(r.Dobject.LoadTypeUsed[static_cast<size_t>(t)], t == 8 || t == 11 || t == 13) << t;
  // Day types give B of 2, 3 and 2 kW on the three days, over two intervals each at 12000 Wh per
  // kW.
  ExpectRel(r.CustomerAllocation[1].ProfileEnergy, (2 + 3 + 2) * 2 * 12000.0, "ProfileEnergy");
  // The peak is the holiday's 3 kW, 36000 Wh, on 1 Jan 2005.
  ExpectRel(r.PeakPower, 36000, "PeakPower");
  EXPECT_EQ(r.PeakTime, QDate(2005, 1, 1));
}

TEST(EstimateCaseLoad, TemperatureCorrectionModeReadsAllYearsWithoutTemperatures) {
  ModelFixture f(kTwoIntervalCase);
  OneLevelTwoLines(f);
  // A third line with YEAR 2004 makes the case's start year follow the last line.
  f.addCustomerLine(3, "SHOP", "T1", 1, 0, 5, {{"YEAR", "2004"}});
  const EstimationResult r = Estimate(f, "Tempkorr");
  EXPECT_EQ(r.NumCustomerTypes(), 3);
  EXPECT_EQ(r.CaseStartDate(), QDate(2004, 1, 1));  // the last line's year
  for (int row = 0; row <= 3; ++row)
    for (int d = 0; d < 2; ++d) EXPECT_EQ(r.DailyTemperature(d, row), 0);
  // At 0 °C the A term drops out, so HOUSE's energy is B alone, 12000 + 24000 a day.
  ExpectRel(r.CustomerAllocation[1].ProfileEnergy, 2 * (12000 + 24000), "HOUSE at 0 °C");
}

TEST(EstimateCaseLoad, StopsWithItsMessageAndNoResult) {
  struct Case {
    const char* name;
    std::function<void(ModelFixture&)> setUp;
    int result;
    QString message;
  };
  // Each builder keeps the two-line case but replaces its allocation with n HOUSE lines. The
  // inserts are batched in one transaction.
  const auto lines = [](int n) {
    return [n](ModelFixture& f) {
      OneLevelTwoLines(f);
      f.db().exec("DELETE FROM CUSTOMERALLOCATION");
      f.db().beginTransaction();
      for (int i = 1; i <= n; ++i) f.addCustomerLine(i, "HOUSE", "T1", 1, 0, 1);
      f.db().commit();
    };
  };
  const Case cases[] = {
      {"no lines", lines(0), -1,
       "Customer allocation undefined.\nPlease define customer types that are connected to the grid by pressing the "
       "button labeled 'customers' in the main window."},
      {"181 lines", lines(181), -1,
       "Too many customer types: 181\nMax allowed customer types: 180\nReformulate and try again."},
      {"unknown customer type",
       [](ModelFixture& f) {
         OneLevelTwoLines(f);
         f.addCustomerLine(3, "GHOST", "T9", 1, 0, 1);
       },
       -1, "Undefined combination of tariff and customerid: T9 GHOST"},
      {"unknown climate",
       [](ModelFixture& f) {
         OneLevelTwoLines(f);
         f.addCustomerLine(3, "HOUSE", "T1", 1, 0, 1, {{"CLIMATEID", "C9"}});
       },
       2, "Missing climatedata for CLIMATEID  :C9"},
      {"climate without data for the year",
       [](ModelFixture& f) {
         OneLevelTwoLines(f);
         f.addClimate("C2");
         f.addTemperatures("C2", QDate(1990, 1, 1), {1, 2, 3});
         f.addCustomerLine(3, "HOUSE", "T1", 1, 0, 1, {{"CLIMATEID", "C2"}});
       },
       -1,
       "Missing climatedata for year 1990 CLIMATEID :C2\nMissing temperature data for date: 1/4/90\nThe station "
       "holds no temperature for 5478 days from that date."},
      // SHOP gives its annual energy: its customers are found over the whole year 2005.
      {"a line of energy whose year the climate does not hold",
       [](ModelFixture& f) {
         OneLevelTwoLines(f);
         // Deleting the second half of 2005 leaves the climate short for SHOP, which needs the
         // whole year.
         f.db().exec("DELETE FROM CLIMATEDATA WHERE DATE > '2005-06-30'");
       },
       -1,
       "Missing climatedata for year 2005 CLIMATEID :C1\nMissing temperature data for date: 7/1/05\nThe station holds "
       "no temperature for 184 days from that date.\nThe annual energy demand of the customer type is that of the "
       "whole year 2005.\nCustomerid: SHOP\n"},
      {"missing load curve",
       [](ModelFixture& f) {
         OneLevelTwoLines(f);
         // Removing SHOP's B curve leaves a load curve the estimation needs without data.
         f.db().exec("DELETE FROM TOTALLOADDATA WHERE CUSTOMERID = 'SHOP' AND TYPE = 'B'");
       },
       -1, "The following necessary loadcurve is missing:"},
  };
  for (const Case& c : cases) {
    ModelFixture f(kTwoIntervalCase);
    c.setUp(f);
    const EstimationOutcome out = EstimateCaseLoad(f.s, false, "Case");
    EXPECT_EQ(out.Result, c.result) << c.name;
    EXPECT_FALSE(out.Estimation.has_value()) << c.name;
    // Each stop shows exactly one message. Only its start is compared, because some messages go on
    // with details.
    ASSERT_EQ(f.prompter().messages().size(), 1) << c.name << ": " << f.prompter().messages().join("|").toStdString();
    EXPECT_TRUE(f.prompter().messages()[0].startsWith(c.message)) << f.prompter().messages()[0].toStdString();
  }
}

TEST(EstimateCaseLoad, ANegativeNumberOfCustomersStopsTheEstimation) {
  ModelFixture f(kTwoIntervalCase);
  OneLevelTwoLines(f);
  // A negative annual energy gives a negative derived number of customers, and the run stops on
  // that.
  f.db().exec("UPDATE CUSTOMERALLOCATION SET ENERGY = -0.2628 WHERE CUSTOMERID = 'SHOP'");
  const EstimationOutcome out = EstimateCaseLoad(f.s, false, "Case");
  EXPECT_EQ(out.Result, -1);
  EXPECT_EQ(f.prompter().messages(),
            QStringList{"The number of customers is negative for the customer type:\nCustomerid: SHOP\n"});
}

TEST(EstimateCaseLoad, APeriodLongerThanAYearIsEstimatedWhole) {
  // 400 days of one customer of {1, 2} kW; the coldest day (day 380) holds the peak.
  ModelFixture f({{"INTEGRATIONPERIOD", 720}, {"NOOFDAYS", 400}});
  kw::test::AddSimpleCalendar(f);
  // There are 404 temperatures from 30 Dec 2004, so index 2 + 379 is the 380th day of the period.
  std::vector<float> temps(404, 5.0f);
  temps[2 + 379] = -20;
  kw::test::AddClimate(f, QDate(2004, 12, 30), temps);
  f.addCustomerLine(1, "HOUSE", "T", 1, 0, 1);
  f.addTotalloadName("HOUSE", "T");
  f.addProfile("HOUSE", "*", "*", "*", "*", "A", {-0.1f, -0.1f});
  f.addProfile("HOUSE", "*", "*", "*", "*", "B", {1, 2});
  const EstimationResult r = Estimate(f);
  EXPECT_EQ(r.PeakDay + 1, 380);
  EXPECT_EQ(r.PeakTime, QDate(2005, 1, 1).addDays(379));
  // At −20 °C the A term adds 0.1 kW × 20 = 2 kW, which is 1200 Wh per degree over twelve hours,
  // on top of B's 24000.
  ExpectRel(r.PeakPower, 24000 + 1200 * 20, "PeakPower");
  // 400 days make 57 full weeks and a week of 1 day, 58 in all.
  ASSERT_EQ(r.WeeklyLevelMax.size(), 58u);  // weeks 1 … 58, the last of 1 day
  // Day 380 is at 0-based index 379, and 379 / 7 falls into week 55.
  ExpectRel(r.WeeklyLevelMax[55 - 1], 24000 + 1200 * 20, "week of day 380");
  // The other 399 days at 5 °C lose 6000 Wh in each of two intervals. The cold day gains 24000 in
  // each.
  ExpectRel(r.CustomerAllocation[1].ProfileEnergy, 399 * (36000 - 2 * 6000) + (36000 + 2 * 24000), "ProfileEnergy");
}

TEST(EstimateCaseLoad, AGridLevelWithoutARowOfItsOwnCarriesItsLoadThroughOneTransformer) {
  // Rows for levels 1 and 3 only (accepted: the highest level is there); two transformers at level 3.
  ModelFixture f(kTwoIntervalCase);
  TwoLinesAtLevels(f, 3);
  AddLevel(f, 1, 0, 0, 1);
  // Level 2 has neither a VOLTAGELEVEL row nor a customer row, and NumVoltageLevels still counts
  // it.
  AddLevel(f, 3, 0, 0, 2);
  const EstimationResult r = Estimate(f);
  ASSERT_EQ(r.NumVoltageLevels(), 3);
  struct {
    const char* what;
    double actual, expected;
  } const table[] = {
      {"LevelPeak 3", r.VoltageLevels[3].LevelPeak, 2 * 48000},
      {"LevelPeak 2", r.VoltageLevels[2].LevelPeak, 4 * 48000},
      {"LevelPeak 1", r.VoltageLevels[1].LevelPeak, 12000 + 4 * 48000},
      {"RowShare LINE3 at level 2", r.VoltageLevels[2].RowShare[2], 1},
      {"PeakWithLosses 2", r.VoltageLevels[2].PeakWithLosses, 4 * 48000},
      {"LINE3 Number", r.CustomerAllocation[2].Number, 4},
  };
  for (const auto& row : table) ExpectRel(row.actual, row.expected, row.what);
}

TEST(EstimateCaseLoad, ALossOfAHundredPercentStopsTheEstimation) {
  struct Case {
    double variablePercent, constPercent;
  };
  // Both the variable and the constant loss at 100 percent trigger the same stop.
  for (const Case& c : {Case{100, 0}, Case{5, 100}}) {
    ModelFixture f(kTwoIntervalCase);
    OneLevelTwoLines(f);
    AddLevel(f, 1, c.variablePercent, c.constPercent, 1);
    const EstimationOutcome out = EstimateCaseLoad(f.s, false, "Case");
    EXPECT_EQ(out.Result, kEstimationStopped) << c.variablePercent << " " << c.constPercent;
    EXPECT_FALSE(out.Estimation.has_value());
    EXPECT_EQ(f.prompter().messages(),
              QStringList{"Error in EstimateLoadInLevel: Division by zero: a loss of 100 percent at voltage level 1."});
  }
}

TEST(FinishEstimation, LargestRowPeakInWattsFirstIntervalWithoutAPeakAndUnits) {
  // A day of 96 intervals means 15 minutes each, so Wh per interval times 4 gives W.
  EstimationResult r = kw::test::HandRecords(96, 1, 3);  // 15-minute intervals
  const float peaks[] = {-3000, 3000, 2000};
  // Rows 1 and 2 have peaks of the same size but opposite sign.
  for (int i = 1; i <= 3; ++i) r.CustomerAllocation[i].NonCoincidentPeak = peaks[i - 1];
  r.PeakPower = 2e7f;
  FinishEstimation(r);
  // −3000 Wh comes first among the equal sizes, and × 4 gives −12000 W.
  EXPECT_DOUBLE_EQ(r.LargestRowPeak, -12000);  // by size, the first of equal ones
  EXPECT_EQ(r.PeakInterval, 0);                // no peak found: the first interval
  // A peak of 2e7 makes MW the display unit.
  EXPECT_EQ(r.Units.DisplayPowerUnit, "MW");
  r.PeakInterval = 5;
  FinishEstimation(r);
  // A peak interval that is already set is kept by a second FinishEstimation.
  EXPECT_EQ(r.PeakInterval, 5);
}
