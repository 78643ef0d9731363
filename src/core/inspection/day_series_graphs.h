#pragma once
// The load graphs of the customer of the grid's current row: energy per day and per interval over
// its metered span, and the duration curve of its interval values.

#include <optional>

#include "inspection/inspection_common.h"

namespace kw::inspection {

// "Energy demand per day" (mode "7") and "Energy demand per interval" (mode "6"): asks whether
// estimated values are to be removed (Cancel ends) and draws the current customer's load.
void EnergyDemandGraph(metered::MeteredWindow& w, const QString& mode);

// The duration curve of a customer's counted interval values (those of the days that passed the
// read's day check), in 100 points from the largest down: point k is the value at position
// 1 + (k − 1) × s of the N values sorted, s = (N − 1) / 99 but at least 1, rounded to the nearest
// (halves to even). With fewer than 100 values the points are the sorted values themselves and
// the points past N are open (NaN).
common::GraphRequest DurationGraph(const MeteredSeries& series, int checkMode, const QString& name);

// "Energy Duration": the duration curve of the current customer. Nothing without a current row.
std::optional<InspectionOutput> EnergyDuration(metered::MeteredWindow& w);

}  // namespace kw::inspection
