#include "reports/energy_points.h"

#include "session/format.h"

namespace kw::reports {

EnergyPoints EnergyPointsOf(int perDay, int every, const QString& unit) {
  EnergyPoints e;
  e.Hours = 24.0 / perDay;
  if (every == perDay) {
    e.Kind = EnergyPoints::Day;
    e.XTitle = QStringLiteral("Day");
    e.YTitle = unit + QStringLiteral("h/day");
  } else if ((perDay == 24 && every == 1) || (perDay == 48 && every == 2)) {
    e.Kind = EnergyPoints::Hour;
    e.XTitle = QStringLiteral("Hour");
    e.YTitle = unit + QStringLiteral("h/h");
  } else {
    e.XTitle = session::Format(e.Hours * every, QStringLiteral("#.##")) + QStringLiteral(" hour intervals");
    e.YTitle = unit + QStringLiteral("h per interval");
  }
  return e;
}

}  // namespace kw::reports
