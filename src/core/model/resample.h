#pragma once
// Bringing a stored day curve to the case's intervals. Curves are power (kW, W, kWh/h, MW), so
// resampling keeps power: a coarser curve is repeated onto the finer intervals, a finer one is
// averaged, and a ratio that is not whole takes the time-weighted mean of the stored values that
// each target interval overlaps.

#include <span>

namespace kw::model {

// Writes `in` brought to out.size() intervals, each value multiplied by `factor`, into `out`.
// Both spans must hold at least one value.
void ResampleDay(std::span<const float> in, std::span<float> out, double factor = 1.0);

// The same for a day read as measured power, whose values may include some without a value (NaN,
// as metered::kNoValue): those are left out of every mean, so that an interval overlapping them
// takes the mean power of the rest of it and one lying wholly within them has no value.
void ResampleMeasuredDay(std::span<const float> in, std::span<float> out, double factor = 1.0);

}  // namespace kw::model
