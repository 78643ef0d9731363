#pragma once
// Figures and series derived from a station's daily temperatures: degree days per year, the
// average year stored as a station of its own, and the monthly means.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "reference/climate_graphs.h"
#include "session/session.h"

namespace kw::reference {

// ---- Degree days ------------------------------------------------------------------------------

// The figures of one calendar year of a station, from its measured days only: a day stored with
// the missing mark counts as a day without a row.
struct DegreeDayYear {
  int year = 0;
  double degreeDays = 0;  // 17 − T summed over the days of January to June at or below 9 °C and
                          // of July to December at or below 11 °C
  double lowest = 99;     // the lowest mean of a stored day and the next two stored days, the
                          // year's first days following its last; 99 with fewer than three
  int missing = 0;        // the year's days without a measured temperature
  float average = 0;      // the sum of the measured days divided by 365, also in a leap year
};

// One entry for each year that has measured days, in year order.
std::vector<DegreeDayYear> DegreeDayYears(const ClimateDays& days);

// The table: a header line and one line per year, tab-separated, every line ended by CR LF; the
// station id as given, degree days and lowest mean with "####.##", the average in the general
// number form (the locale's decimal mark).
QString DegreeDayTable(const QString& climateId, const std::vector<DegreeDayYear>& years);

struct DegreeDayResult {
  QString climateId;  // as the user gave it
  QString table;
  DayPeriod lastYear;  // the stored days of the last year: the day grid shows them
};

// "Degree days": asks for the station (proposing `currentId`) and makes its table; nullopt when
// the user gave none or the days could not be read (said).
std::optional<DegreeDayResult> EstimateDegreeDays(session::Session& s, const QString& currentId);

// ---- Average year -----------------------------------------------------------------------------

// The mean temperature of each day of a year over the whole series: days aligned by month and
// day, 29 February left out, days marked missing left out. Entry n (0 … 364) is the n-th day of a
// year without 29 February; nullopt where no year has that day measured.
std::vector<std::optional<float>> AverageYear(const ClimateDays& days);

struct AverageOutcome {
  std::optional<DayPeriod> stored;  // the station's first and last day; unset when it has none
  QString seriesId;                 // the series written; empty when the command ended early
  int written = 0;                  // day rows written
};

// "Average": the station's average year stored under a new station id in a year the user gives
// (no leap year), with its station row; says how many day rows it wrote. The station becomes the
// session's current climate station.
AverageOutcome EstimateAverage(session::Session& s, const QString& climateId);

// ---- Monthly means ----------------------------------------------------------------------------

// The mean of the measured days of each month that has any, in date order (days marked missing
// left out).
struct MonthMean {
  QDate month;  // the month's first day
  double mean = 0;
};
std::vector<MonthMean> MonthMeans(const ClimateDays& days);

// The graph of monthly means: one point per month with stored days, labelled with the month's
// name and year.
common::GraphRequest MonthAverageGraph(const QString& stationName, const std::vector<MonthMean>& means);

// "Month average": the graph of the station's monthly means over the boxes' period; a period
// without a measured day is said to have no temperature data.
std::optional<ClimateGraph> EstimateMonthAverage(session::Session& s, const QString& climateId,
                                                 const QString& stationName, const QString& startBox,
                                                 const QString& endBox);

}  // namespace kw::reference
