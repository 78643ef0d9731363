#pragma once
// The average day and week profiles of the customers selected in the metered-data grid, per
// season (and kind of day): one curve per customer, all in one unit.

#include <optional>

#include "inspection/inspection_common.h"
#include "inspection/seasons.h"

namespace kw::inspection {

// Whether a day enters an average: it has a row, holds no missing value and its values do not sum
// to exactly 0.
bool CountsInAverage(const MeteredSeries& series, int day);

// A customer's summed days per group and interval, with the number of days summed. Day groups:
// 6 groups × IntervalsPerDay points. Week groups: 3 seasons × 7 weekdays × IntervalsPerDay points,
// counted per weekday, of the whole Monday-to-Sunday weeks of the span (the week's season is its
// Monday's).
struct ProfileSums {
  int Intervals = 24;
  std::vector<double> Sum;
  std::vector<int> Gaps;  // per group and point: the days summed without a value there (the hour skipped)
  std::vector<int> Days;  // per group (day profiles) or per season and weekday (week profiles)
  // The mean of point p of group g over the days summed with a value there: 0 when no day was
  // summed, no value (an open point) when none of them has one.
  double Mean(int group, int point) const;
};
ProfileSums DayProfileSums(const MeteredSeries& series);
ProfileSums WeekProfileSums(const MeteredSeries& series);

// The six day-profile graphs and three week-profile graphs of the customers' sums (`ids` name the
// curves), in the unit of the largest value `largest` among them.
std::vector<common::GraphRequest> DayProfileGraphs(const std::vector<ProfileSums>& sums, const QStringList& ids,
                                                   double largest);
std::vector<common::GraphRequest> WeekProfileGraphs(const std::vector<ProfileSums>& sums, const QStringList& ids,
                                                    double largest);

// "Average profiles" and "Weekly average profiles" of the selected customers (the current one
// when none is selected).
std::optional<InspectionOutput> AverageProfiles(metered::MeteredWindow& w);
std::optional<InspectionOutput> WeeklyAverageProfiles(metered::MeteredWindow& w);

}  // namespace kw::inspection
