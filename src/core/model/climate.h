#pragma once
// Daily temperatures of the climate stations, and the weighted temperature of each day of a
// period that the load types and the profile evaluation use: a blend of the day's temperature with
// those of the two days before, by the country's weights (CLIMATECOEFF).

#include <QDate>
#include <QString>
#include <vector>

#include "session/session.h"

namespace kw::model {

// The stored temperatures of a station over a date range.
struct ClimateSeries {
  int Status = 0;                   // 0 read, -1 no stored data in the range (or an error, reported)
  std::vector<float> Temperatures;  // [k] = the start date + k; days without a row hold the fill value
  int Count = 0;                    // days from the start to the last stored date read (all days for "?" or "")
  float Lowest = 0;
  float Highest = 0;
};
// Mode "A" reads the range in the station's first stored year (the period keeps its length, so a
// period that crosses a year end still does). An empty id or "?" gives zeros without reading.
// A database error is reported ("Error in GetkData: ") and gives status -1.
ClimateSeries GetkData(session::Session& s, const QString& climateId, const QDate& start, const QDate& end, float fill,
                       const QString& mode);

// The weights of a country: the day's own temperature alone without a row.
struct ClimateWeights {
  float DayBeforeYesterday = 0;
  float Yesterday = 0;
  float Today = 1;
};
ClimateWeights ReadClimateCoeff(session::Session& s, const QString& countryId);

// The weighted temperatures of a period for one station.
struct WeightedClimate {
  int Status = 0;                   // 0 read, 2 the station is not in CLIMATE, -1 no data, a missing day or an error
  QString Name;                     // CLIMATE.NAME
  std::vector<float> Temperatures;  // [i] = day i of the period (from 0)
  float Lowest = 0;                 // the lowest weighted temperature
  float Mean = 0;                   // the period mean
  int DaysRead = 0;
};
// A day without a stored temperature stops the read with "Missing temperature data for date: ".
// An empty id gives zeros. For n ≥ 3 days the first two days of the period take their earlier
// days from the end of the period (days n−2, n−1 and n−1, n); shorter periods read the two days
// before the start.
WeightedClimate ReadClimate(session::Session& s, const QString& climateId, const QDate& start, int days);

// As ReadClimate for one customer line: the station's TYPE "A" reads its first stored year, the
// id "MISSING" gives zeros, and a day without a temperature takes the weighted temperature of the
// day before (its raw value then stands in for it in the next days' weighting) and is left out of
// the mean and the lowest value.
WeightedClimate ReadClimateForRow(session::Session& s, const QString& climateId, const QDate& start, int days);

// The first and last stored date of a station.
struct ClimatePeriod {
  int Status = 0;  // 0 found, 1 the station is not in CLIMATE (reported), 2 no station given
  QDate First;     // the zero date when the station has no data
  QDate Last;
};
ClimatePeriod GetClimatePeriod(session::Session& s, const QString& climateId);

}  // namespace kw::model
