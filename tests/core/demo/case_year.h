#pragma once
// An independent reading of a case year straight from the database, for checks of the demo
// data: each day's day type (weekdays, fixed and Easter holidays), season, weighted temperature
// and temperature band, and the expected hourly load of a customer type from its stored planes.
// Hourly cases only; holidays must use week day types.

#include <QDate>
#include <QString>
#include <array>
#include <vector>

#include "session/database.h"

namespace kw::test {

struct CaseDay {
  QDate date;
  QString dayType;
  QString season;
  QString band;            // "*" when no band of the season holds the temperature
  double typical = 0;      // typical temperature of the band
  double temperature = 0;  // weighted daily temperature
};

using HourLoads = std::array<double, 24>;

class CaseYear {
 public:
  CaseYear(session::Connection& db, const QString& caseId);

  std::vector<CaseDay> days;

  // Expected load of one customer (kW) per day and hour: B + A × (T − typical) of the planes
  // found by the estimation's lookup (exact ids before "*").
  std::vector<HourLoads> CustomerLoad(const QString& customerId, const QString& tariffId) const;
  // The same for an end use of a customer type (ENDUSEDATA, W per unit, exact band).
  std::vector<HourLoads> EndUseLoad(const QString& endUseId, const QString& customerId) const;
  // Energy (kWh) of a load over the year.
  static double Energy(const std::vector<HourLoads>& load);

 private:
  session::Connection& db_;
  QString country_;
};

}  // namespace kw::test
