#pragma once
// Small numeric routines shared by the estimation, the analysis of metered data, the profile
// libraries and the reports: least-squares regression with missing-value markers, Student t
// factors, the normal density and quantile, means, hourly folding, smaller and larger of two.
// No state, no messages.

#include <QVariant>
#include <array>
#include <span>

namespace kw::common {

// Regression of Y on X over the valid pairs.
struct RegressionStats {
  bool ok = false;              // more than two valid pairs: every field below is set
  double meanX = 0;             // set whenever there is a valid pair
  double meanY = 0;             // set whenever there is a valid pair
  double sdX = 0;               // standard deviation of X, divisor pairs − 1
  double sdY = 0;               // standard deviation of Y, divisor pairs − 1
  double r = 0;                 // correlation coefficient (0 when X or Y does not vary)
  double slope = 0;             // b of Y = a + b·X (0 when X does not vary)
  double intercept = 0;         // a
  double sumX2 = 0;             // Σ X²
  double residualSS = 0;        // Σ (Y − a − b·X)²
  double df = 0;                // degrees of freedom, pairs − 2
  double residualVariance = 0;  // residual SS / (pairs − 2); 9999999.99 with one or two pairs
  double syy = 0;               // Σ (Y − mean Y)²
  int pairs = 0;                // number of valid pairs
};

// The residual variance reported when there are too few pairs to estimate it.
inline constexpr double NoResidualVariance = 9999999.99;

// Regresses Y on X over the pairs in which X differs from `missingX` and Y from `missingY`
// (exact comparison). X and Y must be of the same length (std::invalid_argument otherwise).
RegressionStats LinearRegression(std::span<const float> x, std::span<const float> y, float missingX, float missingY);

// The one-sided Student t factor for a level (every caller asks for 0.025, a two-sided 95 %
// band). 1 … 35 degrees of freedom: the table value for the levels 0.1, 0.05, 0.025, 0.01, 0.005,
// 0.001 and 0.0005, −1 for any other level. From 36 on: the factor of the band the level falls
// in (at most 0.005, 0.025, 0.05, 0.1), 99999 above 0.1. Fewer than 1 degree of freedom: −2.
double StudentT(int degreesOfFreedom, float level);

// The normal density at x; 0 when the standard deviation is 0.
double NormalDensity(double x, double mean, double standardDeviation);

// The normal quantile found by summing the density on a coarse grid of 150 steps over
// mean ± 4 standard deviations (in single precision): the first grid point lower + k·step
// (k = 1 … 151) at which the summed density exceeds the probability, or the first beyond the
// upper end. The estimation's confidence factor is this value, grid and all. A standard
// deviation of 0 gives the mean.
double NormalQuantile(double mean, double standardDeviation, double probability);

// The mean of the values (0 for none).
double ArrayMean(std::span<const float> values);

// One day of interval values folded into 24 hourly values: hour h is the sum of the h-th block
// of c = round(n / 24) values (n the number of values), divided by n / 24 when `averaged`.
// Values beyond the day count as 0; with 12 values or fewer every hour is 0.
std::array<float, 24> HourlyProfile(std::span<const float> values, bool averaged);

// The smaller / larger of two values; on a tie the first.
template <typename T>
T MinOf(const T& a, const T& b) {
  return b < a ? b : a;
}
template <typename T>
T MaxOf(const T& a, const T& b) {
  return a < b ? b : a;
}
// The same for database values: when either is null (a minimum over no rows, say), or the two
// cannot be compared, the result is `b`.
QVariant MinOf(const QVariant& a, const QVariant& b);
QVariant MaxOf(const QVariant& a, const QVariant& b);

// a when a is greater than b, otherwise b.
float MaxSingle(float a, float b);

}  // namespace kw::common
