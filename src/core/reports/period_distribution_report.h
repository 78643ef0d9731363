#pragma once
// The period distribution of expected demand: the expected energy of the report level over a
// chosen part of the case period, with or without losses, split month by month into day-time and
// night-time hours, as a text table and one graph.

#include <QString>
#include <optional>

#include "reports/report_frame.h"

namespace kw::reports {

// The day-time intervals of a day: interval j (from 1) is day-time when First < j ≤ Last.
struct DaytimeIntervals {
  int First = 0;
  int Last = 0;
};
// The intervals of an answer "h1,h2": hours of the day, whole numbers from 0 to 24 (h1 defaults to
// 1, h2 to 24, where their field is empty); nullopt for any other answer ("7,2O"), which is asked
// again.
std::optional<DaytimeIntervals> DaytimeOf(const QString& answer, int intervalsPerDay);

// The report in the report frame: asks for the period and the day-time hours, then writes the
// table and asks for its graph.
void AnnualDistributionofExpDemand(ReportJob& job);

}  // namespace kw::reports
