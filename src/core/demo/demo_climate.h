#pragma once
// The daily mean temperatures of the demo station, generated from the formula in climate.txt:
// a seasonal cosine plus a weather deviation that lasts for days, from a seeded generator.

#include <vector>

#include "demo/demo_model.h"

namespace kw::demo {

// One temperature per day from the first to the last day, °C rounded to 0.1. The same
// description always gives the same temperatures.
std::vector<double> DemoTemperatures(const DemoClimate& climate);

}  // namespace kw::demo
