#pragma once
// The peak of each customer selected in the metered-data grid: a table of its date, hour, value
// and the day's temperature, and a graph of every customer's peak day.

#include <optional>

#include "inspection/inspection_common.h"

namespace kw::inspection {

// A customer's peak day: the day's values (empty without a peak) and the temperature of its
// station on that day (none where the customer has no station or the station none for that day).
struct CustomerPeak {
  QString Id;
  model::MeteredPeriod Read;  // PeakValue, PeakDate and PeakHour of the counted days
  std::vector<float> Day;     // the peak day's values
  std::optional<float> Temperature;
  bool HasPeak() const { return !Day.empty(); }
};
// The peak of a series read with day check 0 (no value above 0: no peak).
CustomerPeak PeakOf(const MeteredSeries& series);

// The table and the graph of the customers' peaks, all in the unit of the largest peak; a peak
// day without a temperature has an empty temperature cell.
InspectionOutput PeakDaysOutput(const session::Session& s, const std::vector<CustomerPeak>& peaks);

// "Peak days" of the selected customers (the current one when none is selected).
std::optional<InspectionOutput> PeakDays(metered::MeteredWindow& w);

}  // namespace kw::inspection
