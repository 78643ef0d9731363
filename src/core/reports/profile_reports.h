#pragma once
// The day curves the last estimation worked from, one table and one graph per curve: the
// customer-type profiles of every line for every load type of the period (kW), and the end-use
// class profiles of every line, load type and class (W). Each curve has the planes A (temperature
// gradient), B (demand at the band's typical temperature) and S (standard deviation).

#include "reports/report_frame.h"

namespace kw::reports {

// More graph windows than this are not opened: each holds a chart of its own, and a frame with
// thousands of them runs out of memory. A report that would open more refuses with a message and
// opens none.
inline constexpr int kMaxGraphWindows = 500;

// Opens its graphs without asking (as many as the ceiling allows).
void ReportLoadResearchData(ReportJob& job);
// Reads the end-use store when the report state asks for it (or holds none for these lines),
// asks before it opens the graphs, naming the classes × load types × lines, whatever their
// number, and clears the job's Ok on Cancel, on a failed read or above the ceiling.
void ReportEnduseProfiles(ReportJob& job);

}  // namespace kw::reports
