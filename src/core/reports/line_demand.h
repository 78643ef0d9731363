#pragma once
// The expected demand of a customer line's customers on one day of the period, interval by
// interval, from the line's profile planes at that day's temperature: E = N × (B + A × (T − T0)),
// with the half-width H = √N × S × t / √k of its Student-t band (t for k − 1 degrees of freedom
// at 0.025, k the metered days behind the profile; no band below two days). N is the line's
// number of customers, T the day's temperature, T0 the typical temperature of the day's load type.

#include "estimation/estimation_result.h"

namespace kw::reports {

class LineDayDemand {
 public:
  // Line `line` (1 …) on day `day` (0 …) of the period. Throws EstimationError when the records
  // do not hold that line, day or its load type.
  LineDayDemand(const estimation::EstimationResult& r, int line, int day);

  // E and H in interval j (0 … IntervalsPerDay − 1), Wh per interval.
  double Expected(int j) const { return none_ ? 0.0 : number_ * static_cast<double>(b_[j] + a_[j] * tempDiff_); }
  double HalfWidth(int j) const { return none_ ? 0.0 : bandFactor_ * s_[j]; }

  // The bound of the customers at their individual maxima together: the line's expected value and
  // a standard deviation that grows with N (not √N), combined by the case's confidence bound.
  float OwnMaximum(int j) const;

 private:
  bool snle_;
  float z_;
  bool none_ = true;  // no customers: no demand
  double number_ = 0;
  float numberF_ = 0;
  float tempDiff_ = 0;
  double bandFactor_ = 0;
  const float* a_ = nullptr;
  const float* b_ = nullptr;
  const float* s_ = nullptr;
};

// Throws EstimationError unless the profile store and the day tables hold every line, load type
// and day of the estimated period.
void CheckLineRecords(const estimation::EstimationResult& r);

}  // namespace kw::reports
