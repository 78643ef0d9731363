#pragma once
// Graph points that each add up a group of consecutive intervals of a power series (values in a
// display power unit such as "kW"). A sum of powers becomes an energy only with the interval's
// length in hours (1 for hourly cases): a point's sum × the hours is the energy of its group, shown
// per day for a whole day, per hour for an hour, and per interval for any other group.

#include <QString>

namespace kw::reports {

struct EnergyPoints {
  enum Span { Day, Hour, Group };
  Span Kind = Group;
  QString XTitle;    // "Day", "Hour", or the group's hours as "#.##" followed by " hour intervals"
  QString YTitle;    // the unit followed by "h/day", "h/h" or "h per interval"
  double Hours = 1;  // hours of one interval: what a point's sum is multiplied by
};

// The points of `every` intervals (1 or more) of a case of `perDay` intervals a day, in `unit`.
EnergyPoints EnergyPointsOf(int perDay, int every, const QString& unit);

}  // namespace kw::reports
