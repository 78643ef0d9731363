/*
 * Tests statistical helpers on float arrays. LinearRegression drops every pair in which either
 * value equals its missing marker and reports means, SDs, r, the fit and residual terms. StudentT
 * gives tabled critical values by degrees of freedom and level. NormalDensity and a grid-stepping
 * NormalQuantile are also covered, as are means, 24-hour profiles and min/max over numbers and
 * QVariant dates.
 */
#include "common/statistics.h"

#include <gtest/gtest.h>

#include <QDate>
#include <vector>

using namespace kw::common;

TEST(Statistics, LinearRegressionSkipsMissingPairs) {
  const std::vector<float> x = {1, 2, 3, 4, -100};
  const std::vector<float> y = {3, 5, 7, 9, 11};
  // -100 marks a missing value on both sides, so the fifth pair is dropped; the four pairs left
  // lie exactly on y = 2x + 1.
  const RegressionStats s = LinearRegression(x, y, -100, -100);
  EXPECT_TRUE(s.ok);
  EXPECT_DOUBLE_EQ(s.meanX, 2.5);
  EXPECT_DOUBLE_EQ(s.meanY, 6);
  // The SD divides by n - 1: the deviations of 1..4 from 2.5 square to a sum of 5, and sqrt(5/3) ≈
  // 1.291. The y values spread twice as far.
  EXPECT_NEAR(s.sdX, 1.290994, 1e-6);
  EXPECT_NEAR(s.sdY, 2.581989, 1e-6);
  EXPECT_DOUBLE_EQ(s.r, 1);
  EXPECT_DOUBLE_EQ(s.slope, 2);
  EXPECT_DOUBLE_EQ(s.intercept, 1);
  // sumX2 is the raw 1+4+9+16 = 30, df is pairs minus two, and syy is the squared deviations of y
  // from 6: 9+1+1+9 = 20.
  EXPECT_DOUBLE_EQ(s.sumX2, 30);
  EXPECT_DOUBLE_EQ(s.residualSS, 0);
  EXPECT_DOUBLE_EQ(s.df, 2);
  EXPECT_DOUBLE_EQ(s.residualVariance, 0);
  EXPECT_DOUBLE_EQ(s.syy, 20);
  EXPECT_EQ(s.pairs, 4);
}

TEST(Statistics, LinearRegressionWithFewOrFlatPairs) {
  const std::vector<float> two = {1, 2};
  const RegressionStats s2 = LinearRegression(two, std::vector<float>{4, 8}, -100, -100);
  // Two pairs are too few for a fit: ok is false, but the means are still filled in and the slope
  // stays 0.
  EXPECT_FALSE(s2.ok);
  EXPECT_DOUBLE_EQ(s2.meanX, 1.5);
  EXPECT_DOUBLE_EQ(s2.meanY, 6);
  EXPECT_DOUBLE_EQ(s2.residualVariance, NoResidualVariance);
  EXPECT_DOUBLE_EQ(s2.slope, 0);

  // Each pair has one missing side, so no pair remains, and the residual variance stays 0 rather
  // than NoResidualVariance.
  const RegressionStats none = LinearRegression(std::vector<float>{-100, 5}, std::vector<float>{1, -100}, -100, -100);
  EXPECT_FALSE(none.ok);
  EXPECT_DOUBLE_EQ(none.residualVariance, 0);

  // With constant x, the slope and r are 0 and the intercept is the mean of y, (1+2+6)/3 = 3.
  const RegressionStats flat = LinearRegression(std::vector<float>{3, 3, 3}, std::vector<float>{1, 2, 6}, -100, -100);
  EXPECT_TRUE(flat.ok);
  EXPECT_DOUBLE_EQ(flat.slope, 0);
  EXPECT_DOUBLE_EQ(flat.r, 0);
  EXPECT_DOUBLE_EQ(flat.intercept, 3);

  // Arrays of different lengths throw invalid_argument.
  EXPECT_THROW(LinearRegression(two, std::vector<float>{1}, 0, 0), std::invalid_argument);
}

TEST(Statistics, StudentT) {
  const struct {
    int df;
    float level;
    double expected;
  } cases[] = {
      {10, 0.025f, 2.228139238}, {10, 0.02f, -1},     {0, 0.025f, -2},    {50, 0.025f, 1.98},
      {500, 0.025f, 1.96},       {50, 0.2f, 99999},   {50, 0.07f, 1.29},  {1, 0.0005f, 636.5776062},
      {35, 0.1f, 1.306211743},   {100, 0.005f, 2.63}, {101, 0.05f, 1.65}, {5000, 0.025f, 1.96},
      {5000, 0.5f, 99999},
  };
  // Some results are exact and others rounded (1.98, 1.96, 1.65), and df 500 and 5000 both give
  // 1.96; -1, -2 and 99999 are what the function returns for those listed combinations.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StudentT(c.df, c.level), c.expected) << c.df << " " << c.level;
}

TEST(Statistics, NormalDensityAndQuantileGrid) {
  // With a zero SD the density is 0; the second case is 1/sqrt(2π) at the mean of a unit normal.
  EXPECT_DOUBLE_EQ(NormalDensity(1.0, 1.0, 0.0), 0);
  EXPECT_NEAR(NormalDensity(0, 0, 1), 0.3989422804, 1e-9);

  // The quantile is a grid point lower + k·step of the 150-step grid over ±4 SD.
  EXPECT_NEAR(NormalQuantile(0, 1, 0.975), -4 + 112 * 8.0 / 150, 1e-5);
  // Worked: each step is 8/150 ≈ 0.05333, and 112 steps up from -4 reach 1.97333, slightly above
  // the exact 1.96.
  EXPECT_NEAR(NormalQuantile(0, 1, 0.975), 1.973333, 1e-5);
  EXPECT_NEAR(NormalQuantile(0, 1, 0.5), 0, 1e-5);
  // The unit result is scaled by the SD and shifted by the mean.
  EXPECT_NEAR(NormalQuantile(100, 10, 0.975), 100 + 10 * 1.973333, 1e-3);
  EXPECT_GT(NormalQuantile(0, 1, 1.0), 4.0);  // first grid point beyond the upper end
  EXPECT_LT(NormalQuantile(0, 1, 1.0), 4.0 + 2 * 8.0 / 150);
  EXPECT_DOUBLE_EQ(NormalQuantile(5, 0, 0.975), 5);  // no spread: the mean, no endless loop
}

TEST(Statistics, MeansHoursAndMinMax) {
  EXPECT_DOUBLE_EQ(ArrayMean(std::vector<float>{1, 2, 3, 6}), 3);
  // An empty array gives 0 rather than dividing by zero.
  EXPECT_DOUBLE_EQ(ArrayMean(std::vector<float>{}), 0);

  std::vector<float> quarter(96);
  for (std::size_t i = 0; i < 96; ++i) quarter[i] = static_cast<float>(i);
  // 96 quarter-hour values fold four to an hour: hour 0 averages 0..3 to 1.5, and hour 23 sums
  // 92..95 to 374 (mean 93.5).
  const auto mean = HourlyProfile(quarter, true);
  const auto sum = HourlyProfile(quarter, false);
  EXPECT_FLOAT_EQ(mean[0], 1.5f);
  EXPECT_FLOAT_EQ(mean[23], 93.5f);
  EXPECT_FLOAT_EQ(sum[23], 374);
  // 24 values are taken as one per hour and pass through unchanged.
  const auto hourly = HourlyProfile(std::vector<float>(24, 2.0f), true);
  EXPECT_FLOAT_EQ(hourly[12], 2.0f);
  const auto short_day = HourlyProfile(std::vector<float>(18, 1.0f), false);  // nothing read past the day
  EXPECT_FLOAT_EQ(short_day[17], 1.0f);
  // Hours with no input values stay 0.
  EXPECT_FLOAT_EQ(short_day[18], 0.0f);

  EXPECT_EQ(MinOf(2, 3), 2);
  EXPECT_EQ(MaxOf(2.5, 1.0), 2.5);
  const QVariant a(QDate(2005, 1, 2));
  const QVariant b(QDate(2005, 1, 2));
  // A null first value gives the second value, a.
  EXPECT_EQ(MaxOf(QVariant(), a), a);
  EXPECT_TRUE(MaxOf(a, QVariant()).isNull());  // a null on either side gives the second value
  EXPECT_EQ(MinOf(QVariant(QDate(2005, 1, 1)), a).toDate(), QDate(2005, 1, 1));
  EXPECT_EQ(MaxOf(QVariant(QDate(2005, 1, 1)), a).toDate(), QDate(2005, 1, 2));
  EXPECT_FLOAT_EQ(MaxSingle(1, 2), 2);
}
