#pragma once
// Climate text files written by the tests.

#include <QDate>
#include <QString>
#include <vector>

namespace kw::test {

// An hourly climate file (labels DATE and TEMPERATURE) of the days from `first`, each day its 24
// hourly values in time order (NaN writes no line; no values, a missing day), numbered 0 to 23,
// or 1 to 24 with hour 24 written as hour 0 of the next date. Numbered 1 to 24, `closed` writes
// the last day's hour 24, the next date's hour 0; without it the file ends an hour short. A file
// numbered 0 to 23 ends with its last day's hour 23 either way.
QString HourlyClimateText(const QDate& first, const std::vector<std::vector<float>>& days, bool fromOne,
                          bool closed = true);

}  // namespace kw::test
