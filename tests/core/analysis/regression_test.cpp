// The regression of one customer's load on temperature, per load type and interval, worked by
// hand on small periods held in memory.

#include <gtest/gtest.h>

#include "analysis/customer_period.h"
#include "analysis/normalise.h"

using namespace kw::analysis;

namespace {

// A period of two intervals a day: day d holds {first[d], second[d]} at temps[d] with load type lts[d].
CustomerPeriod Period(const std::vector<float>& temps, const std::vector<int>& lts, const std::vector<float>& first,
                      const std::vector<float>& second) {
  CustomerPeriod p;
  p.Reset(QDate(2005, 1, 3), static_cast<int>(temps.size()), 2);
  for (std::size_t d = 0; d < temps.size(); ++d) {
    p.Temperatures[d] = temps[d];
    p.LoadTypes[d] = lts[d];
    p.Values[2 * d] = first[d];
    p.Values[2 * d + 1] = second[d];
  }
  return p;
}

struct Expected {
  float gradient;
  float value;
  float sd;
};

void ExpectCell(const CustomerResult& r, int lt, int k, const Expected& e) {
  SCOPED_TRACE(testing::Message() << "load type " << lt << ", interval " << k);
  EXPECT_NEAR(r.Gradient[r.Cell(lt, k)], e.gradient, 1e-4);
  EXPECT_NEAR(r.ValueAt0[r.Cell(lt, k)], e.value, 1e-4);
  EXPECT_NEAR(r.ResidualSd[r.Cell(lt, k)], e.sd, 1e-4);
}

}  // namespace

TEST(RegressionAnalysis, FitsEachLoadTypeAndIntervalOverItsOwnDays) {
  // Load type 1: three days at 2, 4, 6 degrees; load type 2: one day; load type 3: two days.
  const CustomerPeriod p =
      Period({2, 4, 6, -3, 1, 1}, {1, 1, 1, 2, 3, 3}, {1, 2, 2.6f, 7, 1, 1}, {2, 3, 3.6f, -1, 1, 1});
  CustomerResult r(QStringLiteral("A"), 2, 4);
  const float correlation = RegressionAnalysis(p, SortDaysByLoadType(p, 4, 0).ByLoadType, 1.0f, r);

  // ȳ = 1.8667, Sxx = 8, Sxy = 3.2: slope 0.4, intercept 0.2667; residuals -1/15, 2/15, -1/15.
  ExpectCell(r, 1, 0, {0.4f, 0.266667f, 0.163299f});
  ExpectCell(r, 1, 1, {0.4f, 1.266667f, 0.163299f});
  // One day: its value, no slope, no deviation (a negative value counts as 0).
  ExpectCell(r, 2, 0, {0, 7, 0});
  ExpectCell(r, 2, 1, {0, 0, 0});
  // Two days leave no degree of freedom; no day at all gives no result either.
  EXPECT_FALSE(r.HasResult(3));
  EXPECT_FALSE(r.HasResult(4));
  EXPECT_EQ(r.Days, (std::vector<int>{3, 1, 2, 0}));
  // r = 3.2 / √(8 × 1.306667) for both intervals of load type 1, the only regressions made.
  EXPECT_NEAR(correlation, 0.989743, 1e-4);
}

TEST(RegressionAnalysis, DaysWithoutTemperatureCountButDoNotEnterTheLine) {
  // Four days of load type 1, one without a temperature: the line runs through the other three.
  const CustomerPeriod p = Period({2, Missing, 4, 6}, {1, 1, 1, 1}, {1, 50, 2, 2.6f}, {1, 1, 1, 1});
  CustomerResult r(QStringLiteral("A"), 2, 1);
  RegressionAnalysis(p, SortDaysByLoadType(p, 1, 0).ByLoadType, 1.0f, r);
  ExpectCell(r, 1, 0, {0.4f, 0.266667f, 0.163299f});
  EXPECT_EQ(r.DaysOf(1), 4);
}

TEST(RegressionAnalysis, WithoutClimateEveryDayIsAtZeroDegrees) {
  // All temperatures 0: no slope, the mean as value, the deviation with divisor days − 2.
  const CustomerPeriod p = Period({0, 0, 0, 0}, {1, 1, 1, 1}, {1, 2, 3, 6}, {1, 1, 1, 1});
  CustomerResult r(QStringLiteral("A"), 2, 1);
  EXPECT_EQ(RegressionAnalysis(p, SortDaysByLoadType(p, 1, 0).ByLoadType, 1.0f, r), 0.0f);
  // Σ (y − 3)² = 4 + 1 + 0 + 9 = 14; √(14 / 2).
  ExpectCell(r, 1, 0, {0, 3, 2.645751f});
}

TEST(RegressionAnalysis, ScaleDividesTheLoadBeforeTheFit) {
  const CustomerPeriod p = Period({2, 4, 6}, {1, 1, 1}, {1, 2, 2.6f}, {1, 1, 1});
  CustomerResult r(QStringLiteral("A"), 2, 1);
  RegressionAnalysis(p, SortDaysByLoadType(p, 1, 0).ByLoadType, 0.5f, r);
  ExpectCell(r, 1, 0, {0.2f, 0.133333f, 0.0816497f});
}

TEST(RegressionAnalysis, TheDayTestKeepsUnusableDaysOut) {
  // Day 2 sums to 0 (refused by the day test 1), day 3 holds a missing value (refused always).
  const CustomerPeriod p = Period({2, 4, 6, 8}, {1, 1, 1, 1}, {1, 0, 2.6f, Missing}, {1, 0, 1, 1});
  EXPECT_EQ(SortDaysByLoadType(p, 1, 1).ByLoadType, (LoadTypeDays{{0, 2}}));
  EXPECT_EQ(SortDaysByLoadType(p, 1, 0).ByLoadType, (LoadTypeDays{{0, 1, 2}}));
}
