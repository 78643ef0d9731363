#pragma once
// Climate text files written by the tests.

#include <QDate>
#include <QString>
#include <vector>

namespace kw::test {

// An hourly climate file (labels DATE and TEMPERATURE) of the days from `first`, each day its 24
// hourly values in time order (NaN writes no line; no values, a missing day), numbered 0 to 23,
// or 1 to 24 with hour 24 written as hour 0 of the next date. `closed`: the file ends with the
// line that closes its last day, in 0 to 23 the next date's hour-0 line (99 degrees, no day of its
// own), in 1 to 24 the last day's hour 24 itself.
QString HourlyClimateText(const QDate& first, const std::vector<std::vector<float>>& days, bool fromOne,
                          bool closed = true);

}  // namespace kw::test
