#pragma once
// Daily temperatures of the climate stations, and the weighted temperature of each day of a
// period that the load types and the profile evaluation use: a blend of the day's temperature with
// those of the two days before, by the country's weights (CLIMATECOEFF).

#include <QDate>
#include <QString>
#include <limits>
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
// stored temperature, the one stored last before it stands in when it lies in a short gap after a
// measured day; any other day without one (in a longer gap, or before the station's first measured
// day) takes the first one stored after it, so that no day is weighed with a day from before a
// long gap.
//
// A gap is a run of days without a measured temperature (no row, an empty value or −100); it is
// short when at most a week long (kShortGapDays). Before a station's first measured day and after
// its last, the days are a gap too, stored or not: it runs from the station's first stored day, or
// from the first day a period needs where that is earlier, and on to its last stored day, or to the
// last day the period needs where that is later. A customer line's day in a short gap takes the
// weighted temperature of the day before it (at the start of the station's days, that of its first
// measured day); a line's day in a longer gap has no temperature: the gap is named by its first day
// and its length.
//
// A TYPE "A" station holds one year that stands for every year: a line's day takes the stored day
// of its month and day in the station's first stored year (29 February, which a common year lacks,
// is a one-day gap), the days before 1 January those at the end of that year. Its year wraps round,
// so it has no days outside it: a gap runs on from 31 December into January.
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
  // A run of days of raw_ without a measured temperature: from `first` (below 0 where it began
  // before the days read) to `last`.
  struct Gap {
    qint64 first = 0;
    qint64 last = 0;
    bool measuredBefore = false;  // a measured day lies before it (else the station's days begin with it)
    bool measuredAfter = false;   // … and after it (else the station's days end with it)
    bool open = false;            // it reaches past the days read into stored days
    qint64 Length() const { return last - first + 1; }
    bool Short() const { return !open && Length() <= kShortGapDays; }
    // Whether its days are filled: short, and beside a measured day.
    bool Filled() const { return Short() && (measuredBefore || measuredAfter); }
  };
  // The stored date that day k of raw_ stands for: itself, or for a TYPE "A" station its month and
  // day in the stored year (invalid for a 29 February the stored year lacks).
  QDate StoredDate(qint64 k) const;
  // The stored temperature of a day of any date for a TYPE "A" station; −100 where none.
  float StoredOn(const QDate& day) const;
  bool Known(qint64 k) const { return raw_[static_cast<std::size_t>(k)] != -100; }
  // The gap of the days from k to `last` of raw_, which lie in one.
  Gap GapOf(qint64 k, qint64 last) const;
  // The gap that day k of raw_ lies in, for a line's period of the days `periodFirst` to
  // `periodLast` of raw_. At the ends of an ordinary station's measured days it is bounded by what
  // is stored and what the period needs: with no measured day before it, it begins at the
  // station's first stored row or the period's first day, whichever is earlier; with none after it,
  // it ends at the station's last stored row or the period's last day, whichever is later.
  Gap GapAround(qint64 k, qint64 periodFirst, qint64 periodLast) const;
  // The day to name when day k of raw_ is missing: its stored date, or for a 29 February the
  // stored year lacks, the nearest day of its gap that the stored year has.
  QDate NamedDate(qint64 k) const;
  // Names a long gap by its first day and whole length (read from the station where it reaches
  // past the days read, up to `periodLast` where no measured day follows; for a TYPE "A" station
  // round its year, counted in the days of the period's calendar).
  void NameLongGap(session::Session& s, const Gap& gap, qint64 periodLast, WeightedClimate& out) const;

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
  qint64 firstStored_ = std::numeric_limits<qint64>::min();  // … as days of raw_ (an ordinary station's line)
  qint64 lastStored_ = std::numeric_limits<qint64>::max();
  std::vector<float> raw_;     // the stored temperature of each day read, −100 where none
  std::vector<float> year_;    // TYPE "A": the stored year's temperatures, −100 where none
  bool storedBefore_ = false;  // a temperature is measured before from_ …
  float before_ = 0;           // … and this is the last of them
  // The days just before from_ that lack a measured temperature within the stored days: back to
  // the last measured day, or for a line without one, to the station's first stored day.
  qint64 gapBefore_ = 0;
};

// A day without a stored temperature stops the read with "Missing temperature data for date: ";
// a period that has none stored, nor on the two days before it, gives status -1 without a message.
// An empty id gives zeros.
WeightedClimate ReadClimate(session::Session& s, const QString& climateId, const QDate& start, int days);

// As ReadClimate for one customer line: a TYPE "A" station stands for every year, the id "MISSING"
// gives zeros. A day of a gap longer than kShortGapDays, at the ends of the station's days too,
// gives status -1 with the gap's first day in FirstMissing and its length in GapDays (for a TYPE "A"
// station, the days of the period's calendar it spans), and no message; a day of a short gap takes
// the weighted temperature of the day before and counts in the mean and the lowest value as the
// temperature the estimation uses for it.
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
