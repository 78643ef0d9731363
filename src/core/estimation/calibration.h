#pragma once
// Day calibration to a metered total: the load of every customer-type row and the losses of the
// voltage levels in each interval of a day, and the one factor by which all rows' loads are to be
// multiplied so that the load fed in at level 1 meets the metered value.
//
// The evaluation of interval j of day d at factor x runs from the lowest level up: a level's own
// rows give S = x × Σ Number × (B + A·(T − typical)); it carries X = S + what it feeds through from
// below, has the loss k·X² + c (the level's LossCoefficient and ConstantLoss from the loss
// estimation) and draws X + k·X² + c from the level above. U is the sum of the rows' loads, V and
// C the variable and constant losses of all levels; the load fed in is U + V + C. Rows whose level
// is 0 or above NumVoltageLevels take no part.

#include <QDate>
#include <span>
#include <vector>

#include "estimation/estimation_result.h"
#include "session/session.h"

namespace kw::estimation {

// Loads of each interval (the table's "day" index, 0 … IntervalsPerDay − 1) and row
// (1 … NumCustomerTypes) of one day, Wh per interval.
using IntervalRowLoads = DayRowTable<float>;

// Status of the factor search.
inline constexpr int kCalibrated = 0;
inline constexpr int kNoRealSolution = -1;   // the quadratic first step has no real solution
inline constexpr int kNegativeFactor = -2;   // its solution is negative
inline constexpr int kFactorUnchanged = -3;  // the factor stopped changing outside the tolerance

struct CalibrationSolution {
  int Status = kCalibrated;
  double Factor = 1;
  double ConstantLosses = 0;    // C at the last factor evaluated
  double VariableLosses = 0;    // V at the last factor evaluated
  std::vector<float> RowLoads;  // [row] at the last factor evaluated
};

// Interval j of day d (both from 0) at factor 1, or with `solve` the search for the factor
// that meets `metered` (Wh per interval): a quadratic first step V·x² + U·x + C = M, then secant
// steps until the residual at the current factor is within 1 % of the metered value (also when the
// factor no longer changes), the slope is flat, or ten steps were made. The factor returned is the
// next factor; the loads and losses are those evaluated last.
CalibrationSolution SolveCalibrationFactor(const EstimationResult& r, int interval, int day, double metered,
                                           bool solve);

// One day's evaluation.
struct CalibratedDay {
  int Status = kCalibrated;
  std::vector<float> Losses;    // [j]: V + C of interval j
  IntervalRowLoads RowLoads;    // (j, row)
  std::vector<double> Factors;  // [j]
};

// Every interval of day d at factor 1.
CalibratedDay CalibrateDayLoad(const EstimationResult& r, int day);

// Every interval of day d (dated `date`) calibrated to `metered` (element j for interval j, Wh per
// interval). An interval without a metered value (≤ 0) keeps factor 1 and the uncalibrated
// loads and losses. A search that fails shows "Error in calibrating load :" with the metered value
// in MWh, the date and the interval's number (from 1), and ends the day there with its status (that interval and the
// later ones are left unwritten).
CalibratedDay CalibrateDayLoadToMetered(session::Session& s, const EstimationResult& r, std::span<const float> metered,
                                        const QDate& date, int day);

}  // namespace kw::estimation
