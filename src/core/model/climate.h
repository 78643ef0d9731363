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
// The same, for work that stops at a failed read: a database error is thrown (its number kept,
// its description the message GetkData shows), and nothing is told.
ClimateSeries ReadStationDays(session::Session& s, const QString& climateId, const QDate& start, const QDate& end,
                              float fill, const QString& mode);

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
  QDate FirstMissing;  // with status -1 for want of data: the first day the station holds no temperature for
  int GapDays = 0;     // … and where that day begins a gap longer than a short one within the stored days, its length
};

// How a day is weighted: today × TODAY + yesterday × YESTERDAY + the day before yesterday ×
// DAYBEFOREYESTERDAY, with the stored temperatures of those three days, so that a day has the same
// weighted temperature in every period that holds it, the first days of a period included. Only a
// period of one whole calendar year takes the days before its first two days from its own end
// (days n−2, n−1 and n−1, n), the year wrapping round on itself. Where a day that is weighed has no
// stored temperature, the last one stored before it stands in, wherever that is stored (the first
// one stored after it where the station holds none before).
//
// A gap is short when it is at most a week long (kShortGapDays). A customer line's day in a short
// gap takes the weighted temperature of the day before it; a line's day in a longer gap, or outside
// the station's stored days, has no temperature: the gap is named by its first day and its length.
//
// A TYPE "A" station holds one year that stands for every year: a line's day takes the stored day
// of its month and day in the station's first stored year (29 February, which a common year lacks,
// is a one-day gap), the days before 1 January those at the end of that year.
//
// The stored temperatures of one station, read in one query for the days from `first` to `last`
// with a few days either side; the weighted temperatures of any period within them follow.
// `forRow` reads as for a customer line (ReadClimateForRow). Read once, a station gives the case's
// period and, where the estimation needs them, the whole years of the case.
inline constexpr int kShortGapDays = 7;

class StationClimate {
 public:
  static StationClimate Read(session::Session& s, const QString& climateId, const QDate& first, const QDate& last,
                             bool forRow);
  // The weighted temperatures of `days` days from `start`, which lie within the days read (else
  // std::out_of_range).
  WeightedClimate Weighted(session::Session& s, const QDate& start, int days) const;

 private:
  // The stored date that day k of raw_ stands for: itself, or for a TYPE "A" station its month and
  // day in the stored year (invalid for a 29 February the stored year lacks).
  QDate StoredDate(qint64 k) const;
  // Whether the station's stored days reach the day k of raw_ stands for.
  bool WithinStoredDays(qint64 k) const;
  // The day to name when day k of raw_ is missing: its stored date, or for a 29 February the
  // stored year lacks, the nearest day of its gap that the stored year has.
  QDate NamedDate(qint64 k) const;
  // Names the long gap that day k of raw_ lies in within the stored days: its first day and length
  // (read from the station where the gap reaches past the days read).
  void NameLongGap(session::Session& s, qint64 k, WeightedClimate& out) const;

  bool forRow_ = false;
  bool zeros_ = false;   // no station given: every day weighs 0
  int status_ = 0;       // of the read
  bool failed_ = false;  // the database failed (reported)
  QString id_;
  QString name_;
  ClimateWeights weights_;
  int storedYear_ = 0;  // TYPE "A": the year that stands for every year (0 for other stations)
  QDate from_;          // the day of raw_[0]
  QDate storedFirst_;   // the station's first and last stored dates (read for a line only)
  QDate storedLast_;
  std::vector<float> raw_;     // the stored temperature of each day read, −100 where none
  bool storedBefore_ = false;  // a temperature is stored before from_ …
  float before_ = 0;           // … and this is the last of them
};

// A day without a stored temperature stops the read with "Missing temperature data for date: ";
// a period that has none stored, nor on the two days before it, gives status -1 without a message.
// An empty id gives zeros.
WeightedClimate ReadClimate(session::Session& s, const QString& climateId, const QDate& start, int days);

// As ReadClimate for one customer line: a TYPE "A" station stands for every year, the id "MISSING"
// gives zeros. A day before the station's first stored day or after its last, a day of a gap
// longer than kShortGapDays, or a period that has none stored, nor on the two days before it, gives
// status -1 with the first such day in FirstMissing (for a long gap its first day and its length
// in GapDays) and no message; a day of a short gap takes
// the weighted temperature of the day before (the raw value stored last before it stands in for
// it in the next days' weighting) and is left out of the mean and the lowest value.
WeightedClimate ReadClimateForRow(session::Session& s, const QString& climateId, const QDate& start, int days);

// The message of a period whose climate is missing (status -1 of ReadClimateForRow): "Missing
// climatedata for year " with the year of the first day missing (else `year`), " CLIMATEID :" and
// the id, then "Missing temperature data for date: " and that day on a line of its own, and for a
// long gap a line with its length.
QString MissingClimateMessage(const session::Session& s, const QString& climateId, int year,
                              const WeightedClimate& climate);

// The first and last stored date of a station.
struct ClimatePeriod {
  int Status = 0;  // 0 found, 1 the station is not in CLIMATE (reported), 2 no station given
  QDate First;     // the zero date when the station has no data
  QDate Last;
};
ClimatePeriod GetClimatePeriod(session::Session& s, const QString& climateId);
// The same, for work that stops at a failed read: a database error is thrown (its number kept, its
// description the message GetClimatePeriod shows), and only a station missing from CLIMATE is told.
ClimatePeriod ReadStationPeriod(session::Session& s, const QString& climateId);

}  // namespace kw::model
