#pragma once
// How the day energy of the current customer depends on the day's mean temperature: per season
// and kind of day an XY graph and a least-squares line, listed as text.

#include <optional>

#include "inspection/temperature_graphs.h"

namespace kw::inspection {

// The graphs of the groups with points and the text of their regressions.
InspectionOutput SensitivityOutput(const session::Session& s, const CustomerClimate& c);

// "Temperature sensitivity" of the current row's customer.
std::optional<InspectionOutput> TemperatureSensitivity(metered::MeteredWindow& w);

}  // namespace kw::inspection
