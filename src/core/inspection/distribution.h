#pragma once
// How the day energies of the current customer are distributed within each load type of the
// calendar: a duration graph of the day energies in ascending order and a histogram of 45 bins,
// per load type.

#include <optional>
#include <span>

#include "inspection/inspection_common.h"

namespace kw::inspection {

inline constexpr int kDistributionBins = 45;

// The two graphs of one load type from its day energies (in the axis unit); `title` is the load
// type's season and day type.
std::vector<common::GraphRequest> DistributionGraphs(std::vector<float> energies, const QString& title,
                                                     const QString& powerUnit);

// The graphs of every load type (1 … `maxLoadType`) for a series whose day d has load type
// loadTypes[d]: only days with a row and without a missing value count.
std::vector<common::GraphRequest> DistributionOfSeries(const MeteredSeries& series, std::span<const int> loadTypes,
                                                       const std::vector<QString>& seasonIds,
                                                       const std::vector<QString>& daytypeIds, int maxLoadType);

// "Distribution": two graphs per load type of the calendar for the current row's customer.
std::optional<InspectionOutput> Distribution(metered::MeteredWindow& w);

}  // namespace kw::inspection
