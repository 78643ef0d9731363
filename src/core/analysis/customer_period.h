#pragma once
// One customer's metered period, held once as plain arrays: the values day after day, each day's
// temperature and load type, and for every load type the list of its usable days. The regression
// of the customer's load on temperature runs over these lists, so a value is never copied into a
// store per load type.

#include <QDate>
#include <span>
#include <vector>

#include "analysis/customer_results.h"

namespace kw::analysis {

// The marker of a missing value, metered or temperature.
inline constexpr float Missing = -100;

struct CustomerPeriod {
  QDate Start;
  int Intervals = 0;
  std::vector<float> Values;        // [d × Intervals + k], kWh/h; Missing where no value exists
  std::vector<float> Temperatures;  // [d], °C; Missing for a day without one
  std::vector<int> LoadTypes;       // [d], from 1

  int Days() const { return static_cast<int>(Temperatures.size()); }
  std::span<const float> Day(int d) const {
    return std::span<const float>(Values).subspan(static_cast<std::size_t>(d) * static_cast<std::size_t>(Intervals),
                                                  static_cast<std::size_t>(Intervals));
  }
  // Sizes the arrays for `days` days from `start` (values Missing, temperatures 0, load types 0).
  void Reset(const QDate& start, int days, int intervals);
};

// The usable days (those the day test accepts) of every load type, in date order: [lt − 1].
using LoadTypeDays = std::vector<std::vector<int>>;

// The most days of one load type a customer's regression takes.
inline constexpr int MaxLoadTypeDays = 2000;

struct SortedDays {
  LoadTypeDays ByLoadType;
  // A load type already held MaxLoadTypeDays days when another usable day of it came: that day and
  // every later day of the period were left out.
  bool LimitReached = false;
};

// The days of the period that pass the day test of `qualityCheck`, by load type, taken in date
// order until a load type would get more than MaxLoadTypeDays. A day whose load type lies outside
// 1 … numLoadTypes is passed over.
SortedDays SortDaysByLoadType(const CustomerPeriod& period, int numLoadTypes, int qualityCheck);

// Regresses, for every load type and interval, the customer's values × `scale` (negative products
// taken as 0) on the days' temperatures over the load type's days, into `result`:
// - no day: no result;
// - one day: gradient 0, that day's value, deviation 0;
// - otherwise the least-squares line over the days that have a temperature: gradient, value at
//   0 degrees and √(residual sum of squares / (pairs − 2)); no result with two pairs or fewer.
// An interval is fitted over the days that have a value in it; one left without a result while
// other intervals of the load type have one takes the line between its fitted neighbours, so that
// a load type has a result in every interval or in none (CustomerResult::HasResult).
// Returns the mean correlation coefficient of the regressions made (0 when none was). The day
// counts of `result` are set from the lists.
float RegressionAnalysis(const CustomerPeriod& period, const LoadTypeDays& days, float scale, CustomerResult& result);

}  // namespace kw::analysis
