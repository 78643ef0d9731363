#pragma once
// Small case databases for the estimation tests: a calendar of one day type and one season (one
// load type, band "*" at typical 0 °C) and climate "C1", on the model fixture's case "TEST".

#include <QDate>
#include <vector>

#include "model_fixture.h"

namespace kw::test {

// Day type ALL on every weekday, season S in every month: load type 1 only.
inline void AddSimpleCalendar(ModelFixture& f) {
  f.addDaytype("ALL", true);
  for (int d = 1; d <= 7; ++d) f.addWeekday(d, "ALL");
  f.addSeason("S", true);
  for (int m = 1; m <= 12; ++m) f.addSeasonPeriod(m, "S", QString::number(m));
}

// Climate C1 with the given temperatures from `first` on.
inline void AddClimate(ModelFixture& f, const QDate& first, const std::vector<float>& temperatures) {
  f.addClimate("C1");
  f.addTemperatures("C1", first, temperatures);
}

}  // namespace kw::test
