#pragma once
// Metered days of single customers (METEREDDATA, one packed day per customer and day, kWh/h) and
// their register rows (SINGLECUSTINFO) in a metered database. The days of a database are keyed by
// the customer's ALIAS when the database uses it (MeteredDatabase::UsesAlias), else by SINGLECUSTID.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

#include "metered/local_days.h"
#include "session/database.h"
#include "session/hvector.h"
#include "session/session.h"

namespace kw::model {

// The marker of a missing interval value in metered data.
inline constexpr float MissingMeteredValue = -100;

// A stored day brought to target.size() intervals (each 1 … 96 values) as ResampleDay brings it (power kept: a coarser
// day repeated, a finer one averaged), except that an interval overlapping a missing stored value
// is missing too: averaging never turns the marker into a made-up reading. Every road by which
// metered days reach the case's intervals (reads, exports, the day editor) goes through it.
void ResampleMeteredDay(std::span<const float> stored, std::span<float> target);

// True when day `day` (from 1) of `values`, `intervals` values a day, is unusable: the day is not
// in the array, holds the marker -100, or exceeds `limit` (when above 0); then by mode: 2 any
// value ≤ 0, 1 or 3 and up a day sum ≤ 0; modes ≤ 0 check nothing more. An interval without a
// value (metered::kNoValue, a day read as power) fails no check and adds nothing to the sum.
bool CheckDayValues(int checkMode, std::span<const float> values, int day, int intervals, float limit);

// How a read gives the intervals of a stored day. The two differ only on a day stored as laid out
// for a change of the clock of local time, as its mark says (metered/clock_mark.h): the hour gone
// through twice holds both passes, the hour skipped 0. A day without the mark (one of normal time
// on the same date, or stored before the mark existed) reads as stored either way.
enum class DayRead {
  // As stored: a day's values sum to its energy. Energies of days, months and years, prices per
  // kWh and day totals read so.
  Energy,
  // As the meter's mean power over each interval (metered::AsMeasuredPower): on a marked day the
  // mean of the two passes, and no value (metered::kNoValue) within the hour skipped, where a
  // missing value (-100) stays missing. Everything that takes an interval as kW reads so: graphs
  // of intervals, peaks, durations, profiles, regressions, calibrations.
  Power,
};

// A period of metered days read into a flat array: element d × IntervalsPerDay + j is interval j
// (from 0) of day d (from 0) of the period. Whichever the read, the energy is that of the days as
// stored and the peak a power, of the days as the meter measured them.
struct MeteredPeriod {
  int Status = -1;      // 0 at least one day read, -1 none (or an error, reported), -2 the array is too small
  int Count = 0;        // usable intervals (those of the usable days)
  float Energy = 0;     // kWh of the usable days
  float PeakValue = 0;  // largest power (kW) of a usable day
  QDate PeakDate;       // its day (the zero date when none)
  int PeakHour = 0;     // its interval as an hour of the day
  bool Failed = false;  // an error stopped the read (reported), as against a period without days
};
// What a missing stored value (-100) becomes in the days read.
enum class MissingValues {
  Marked,    // the marker, on every interval of the case that overlaps it (ResampleMeteredDay)
  NoEnergy,  // 0, at the stored resolution, before the day is brought to the case's intervals: an
             // interval keeps the measured part of its energy, as a sum of the stored day would
};

// Reads the customer's days from `first` to `last` (only the unestimated ones when asked), each
// brought to the case's IntervalsPerDay as `read` gives it; days without a row keep `fill`. The
// days that CheckDayValues with `checkMode` accepts, as the marked days read as power, feed the
// statistics. Given `dayEnergies` (one per day of the period), each day read gets the energy (kWh)
// of its marked values as stored; days without a row keep what they held. An error (a damaged or
// empty curve among them) shows "Error when retrieving data for single customer:" with the id and
// the description. The arrays are left untouched when one is too small. A report on an estimation
// reads at the estimation's `intervals` a day, which a case read again may no longer have.
MeteredPeriod ReadMeteredData(session::Session& s, const session::MeteredDatabase& db, std::span<float> values,
                              const QString& customerId, int alias, const QDate& first, const QDate& last, float fill,
                              int checkMode, bool excludeEstimated, DayRead read,
                              MissingValues missing = MissingValues::Marked, std::span<double> dayEnergies = {},
                              std::optional<int> intervals = std::nullopt);

// The same, for work that stops at a failed read: the failure is thrown as a DbError (its number
// kept) whose description is the message ReadMeteredData shows, and nothing is told.
MeteredPeriod ReadMeteredDays(session::Session& s, const session::MeteredDatabase& db, std::span<float> values,
                              const QString& customerId, int alias, const QDate& first, const QDate& last, float fill,
                              int checkMode, bool excludeEstimated, DayRead read,
                              MissingValues missing = MissingValues::Marked, std::span<double> dayEnergies = {},
                              std::optional<int> intervals = std::nullopt);

// A customer's register data and the span of its metered days. Customer ids are looked up in the
// register's spelling (session::RegisterSpelling), here and in every reader and writer below.
struct SingleCustInfo {
  bool Found = false;  // false for a customer without a register row, or on an error
  int Alias = -1;      // ALIAS (databases keyed by it)
  QString Name;
  QString ClimateId;
  QString TariffId;
  QDate FirstDate;  // first and last metered day; the zero date when there is none
  QDate LastDate;
  int Count = 0;  // days (only the unestimated ones when asked)
};
SingleCustInfo ReadSingleCustInfo(const session::MeteredDatabase& db, const QString& customerId, bool excludeEstimated);
// The same within a period.
SingleCustInfo ReadSingleCustInfoForPeriod(const session::MeteredDatabase& db, const QString& customerId,
                                           const QDate& first, const QDate& last, bool excludeEstimated);

// The customer's ALIAS in the register of the metered database `db`. A customer without a
// row, or with a negative ALIAS, gets the largest ALIAS + 1 (1 in an empty register): a new row
// (NAME the id when empty, ADRESS "?" when empty, the climate, tariff, end use and building type
// given) or the number set on its row. -1 when the register could not be read or written
// (reported).
int GetSingleCustAlias(session::Session& s, session::MeteredDatabase& db, const QString& customerId,
                       const QString& climateId, const QString& tariffId, QString name = {},
                       const QString& enduseId = {}, QString address = {}, const QString& buildingType = {});
// The same, throwing DbError instead of reporting it.
int RegisterSingleCustAlias(session::Session& s, session::MeteredDatabase& db, const QString& customerId,
                            const QString& climateId, const QString& tariffId, QString name = {},
                            const QString& enduseId = {}, QString address = {}, const QString& buildingType = {});

// The SINGLECUSTID of the register row with that ALIAS, or "". Throws DbError.
QString GetSingleCustIdByAlias(const session::Connection& db, int alias);

// Status of the day writers.
inline constexpr int kDayWritten = 0;
inline constexpr int kDayKept = 2;
inline constexpr int kDayNotFound = 1;
inline constexpr int kDayError = -1;

// Writes one day (1 … 96 values) keyed by ALIAS, or by SINGLECUSTID (the register's spelling,
// session::RegisterSpelling) when the alias is -1: a new row, or over an existing one when
// `overwrite` is set (else kDayKept). A failure, also the zero date or an invalid date, shows
// "Error in Update_metereddata: " with the error's number (a database engine's failure has one),
// a blank and the description, and stores nothing (kDayError). `laid` is the change of the clock
// the day is laid out for, stored as its mark (the column added where a marked day needs it);
// without it a stored day keeps the mark it held for its curve. `known` says how finely the values
// are known (values read back from stored days as far as those held them).
int Update_metereddata(session::Session& s, session::Connection& db, const QDate& day, const QString& customerId,
                       std::span<const float> values, bool overwrite, int alias, bool estimated,
                       std::optional<metered::ClockChange> laid = std::nullopt,
                       session::ValuesKnown known = session::ValuesKnown::Computed());

// Sets ESTIMATED of the day of an ALIAS: kDayWritten, kDayNotFound, or kDayError after a message
// holding the description.
int SetMeteredDayEstimated(session::Session& s, session::Connection& db, const QDate& day, int alias, bool estimated);

// Writes every day of one customer for another (overwriting its days, ESTIMATED cleared), in
// either key scheme, registering the target where it is missing (with the source's climate and
// tariff); returns the days copied. All or nothing: after a failure, shown as "Error when copying
// data for single customer:" with the source id and the description, nothing is copied (0) and
// DbStatus is -1.
int CopySingleCustData(session::Session& s, session::MeteredDatabase& db, const QString& sourceId,
                       const QString& targetId);

// The distinct names, climate ids and building types of the register of a metered database,
// blanks left out, untrimmed; an empty list when the register cannot be read.
QStringList ListSingleCustNames(const session::Connection& db);
QStringList ListSingleCustClimateIds(const session::Connection& db);
QStringList ListSingleCustBuildingTypes(const session::Connection& db);
// The distinct end-use ids. Nothing, after "The database currently in use is not holding end use
// metered load, please change database", when the register has none, an empty one, or no such
// column.
std::optional<QStringList> ListSingleCustEndUseIds(session::Session& s, const session::Connection& db);

}  // namespace kw::model
