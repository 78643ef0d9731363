/*
 * Reads, writes and copies single customers' metered days in METEREDDATA and their register rows
 * in SINGLECUSTINFO, keyed by ALIAS or SINGLECUSTID as the database's UsesAlias says. A read fills
 * a caller's flat array day by day: each stored row is decoded and brought to the case's intervals
 * by ResampleMeteredDay, then judged by CheckDayValues. A day marked for a clock change is also
 * recast as measured power, which serves for the check, the peak and, when asked, the values
 * themselves. ReadMeteredData and ReadMeteredDays share ReadDays and differ only in whether a
 * database error is told or rethrown. Writes go through WriteDay, which keeps or sets the
 * clock-mark column beside the curve.
 */
#include "model/metered_data.h"

#include <algorithm>
#include <array>

#include "metered/clock_mark.h"
#include "metered/import_source.h"
#include "model/curve_index.h"
#include "model/profiles.h"
#include "model/reader_support.h"
#include "model/resample.h"
#include "session/dates.h"
#include "session/hvector.h"
#include "session/metered_writers.h"

namespace kw::model {

using namespace detail;
using session::Connection;
using session::DbError;
using session::MeteredDatabase;
using session::Session;

namespace {

// The condition that selects a customer's days, with its value.
struct DayKey {
  QString sql;
  QVariant value;
};
// Picks the column and bound value for one customer's rows: in an ALIAS-keyed database the alias
// argument, otherwise the id passed through Key.
DayKey KeyOf(bool byAlias, const QString& customerId, int alias) {
  if (byAlias) return {QStringLiteral("ALIAS = ?"), alias};
  return {QStringLiteral("SINGLECUSTID = ?"), Key(customerId)};
}

// Appended to a day query to leave out estimated days; a NULL ESTIMATED counts as not estimated.
const QString kNotEstimated = QStringLiteral(" AND (ESTIMATED = 0 OR ESTIMATED IS NULL)");

// "DATO >= ? AND DATO < ?" for the days first … last (a stored time of day never hides a day).
QString PeriodSql() { return QStringLiteral(" AND DATO >= ? AND DATO < ?"); }
// The upper bound is the day after `last` and is exclusive, so first = last = 5 March binds 5
// March and 6 March and selects that single day.
QVariantList PeriodValues(const QDate& first, const QDate& last) {
  return {session::SqlDate(first), session::SqlDate(last.addDays(1))};
}

// Fills the register fields, then the span and count of the customer's days, limited to first …
// last when both are given. Without a register row, or on a database error other than a register
// held by another program, Found stays false.
SingleCustInfo ReadInfo(const MeteredDatabase& db, const QString& customerId, const QDate* first, const QDate* last,
                        bool excludeEstimated) {
  SingleCustInfo out;
  // Zero dates stand for "no days" until the span query finds at least one row.
  out.FirstDate = out.LastDate = session::ZeroDate;
  const bool byAlias = db.UsesAlias;
  try {
    const QString id = session::RegisterSpelling(db, customerId);
    QSqlQuery reg = db.query(QStringLiteral("SELECT NAME, CLIMATEID, TARIFFID") +
                                 (byAlias ? QStringLiteral(", ALIAS") : QString()) +
                                 QStringLiteral(" FROM SINGLECUSTINFO WHERE SINGLECUSTID = ?"),
                             {id});
    // No register row: Found stays false and no day query runs.
    if (!reg.next()) return out;
    out.Name = Text(reg, 0);
    out.ClimateId = Text(reg, 1);
    out.TariffId = Text(reg, 2);
    // A NULL ALIAS becomes -1, the same value a customer without an alias has.
    if (byAlias) out.Alias = IsNull(reg, 3) ? -1 : reg.value(3).toInt();

    const DayKey key = KeyOf(byAlias, id, out.Alias);
    QString where = QStringLiteral(" FROM METEREDDATA WHERE ") + key.sql;
    QVariantList values{key.value};
    if (first && last) {
      where += PeriodSql();
      values += PeriodValues(*first, *last);
    }
    // One query gives first day, last day and row count; MIN and MAX are read only when the count
    // is above zero, since with no rows they come back NULL.
    QSqlQuery span = db.query(QStringLiteral("SELECT MIN(DATO), MAX(DATO), COUNT(*)") + where, values);
    if (span.next() && Number(span, 2) > 0) {
      out.FirstDate = session::DateFromSql(span.value(0));
      out.LastDate = session::DateFromSql(span.value(1));
      out.Count = RoundHalfEven(Number(span, 2));
    }
    // The span above still covers estimated days; only Count is replaced, by the count of
    // unestimated days under the same key and period.
    if (excludeEstimated) {
      out.Count = RoundHalfEven(
          session::NumberOf(db.scalar(QStringLiteral("SELECT COUNT(*)") + where + kNotEstimated, values)));
    }
    out.Found = true;
  } catch (const DbError& e) {
    // A register another program holds is no customer missing from it.
    if (session::InUseByAnotherProgram(e)) throw;
    out.Found = false;
  }
  return out;
}

// Every interval of `target` that overlaps a missing stored value (-100) is missing too.
void MarkMissing(std::span<const float> stored, std::span<float> target) {
  // Most days hold no marker and return here without the extra resampling.
  if (std::find(stored.begin(), stored.end(), MissingMeteredValue) == stored.end()) return;
  std::array<float, session::MaxHVectorIntervals> missing{};
  std::array<float, session::MaxHVectorIntervals> overlap{};
  // An indicator day, 1 on each missing stored interval and 0 elsewhere, resampled like the values
  // so that its overlap follows the same interval mapping.
  for (size_t k = 0; k < stored.size(); ++k) missing[k] = stored[k] == MissingMeteredValue ? 1.0f : 0.0f;
  // E.g. 24 stored hours with index 5 missing and 96 target quarters: the 1 is repeated over
  // quarters 20…23, which become missing. From 96 quarters with one missing to 24 hours, that
  // hour's mean is 0.25, above 0, so the whole hour is marked.
  ResampleDay(std::span<const float>(missing).first(stored.size()), std::span<float>(overlap).first(target.size()));
  for (size_t j = 0; j < target.size(); ++j) {
    if (overlap[j] > 0) target[j] = MissingMeteredValue;
  }
}

}  // namespace

// Resampling runs first so that the marker overwrites any averaged value in the overlapping
// intervals.
void ResampleMeteredDay(std::span<const float> stored, std::span<float> target) {
  ResampleDay(stored, target);
  MarkMissing(stored, target);
}

bool CheckDayValues(int checkMode, std::span<const float> values, int day, int intervals, float limit) {
  // A day outside the array is unusable: with 96 values and 24 intervals, day 4 takes values
  // 72…95, while day 5 would need 120 and returns true. Day 0 or below is unusable too.
  if (day <= 0 || static_cast<qint64>(day) * intervals > static_cast<qint64>(values.size())) return true;
  // With zero or negative intervals the day is empty: mode 2 then accepts it, while modes 1 and 3
  // up reject it because the empty sum is 0.
  const std::span<const float> d = intervals > 0
                                       ? values.subspan(static_cast<size_t>(day - 1) * static_cast<size_t>(intervals),
                                                        static_cast<size_t>(intervals))
                                       : std::span<const float>();
  for (const float v : d) {
    if (v == MissingMeteredValue) return true;
    if (limit > 0 && v > limit) return true;
  }
  // The marker and the limit were already checked for every mode; mode 2 adds the rejection of any
  // zero or negative value.
  if (checkMode == 2) {
    for (const float v : d) {
      if (v <= 0) return true;
    }
    return false;
  }
  // Intervals without a value are skipped, so a day read as power is summed over its measured
  // intervals only.
  if (checkMode == 1 || checkMode >= 3) {
    double sum = 0;
    for (const float v : d) {
      if (!metered::IsNoValue(v)) sum += v;
    }
    return sum <= 0;
  }
  return false;
}

namespace {

// The sum of a day's values. Four sums run side by side so that the additions do not wait on each
// other.
double DaySum(std::span<const float> day) {
  // For 26 values six rounds of four run and the last two go into sums[0]; the grouping can differ
  // from a left-to-right sum in the last bits.
  double sums[4] = {0, 0, 0, 0};
  size_t k = 0;
  for (; k + 4 <= day.size(); k += 4) {
    for (size_t j = 0; j < 4; ++j) sums[j] += day[k + j];
  }
  for (; k < day.size(); ++k) sums[0] += day[k];
  return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

// A stored day read as power brought to the case's intervals: as ResampleMeteredDay, except that
// the stored intervals without a value (the hour skipped) are left out of every mean, so that an
// interval of the case overlapping that hour takes the mean power of the rest of it and one lying
// within it has no value.
void ResamplePowerDay(std::span<const float> stored, std::span<float> target) {
  // The same two steps as ResampleMeteredDay, with ResampleMeasuredDay in place of ResampleDay.
  ResampleMeasuredDay(stored, target);
  MarkMissing(stored, target);
}

// The message of a failed read of a customer's days.
QString RetrievalError(const QString& customerId, const DbError& e) {
  return QStringLiteral("Error when retrieving data for single customer:") + customerId + QLatin1Char(' ') +
         e.description();
}

// Reads the days into `values` and `out` as ReadMeteredData describes; throws DbError, leaving in
// `out` what was read before the failure.
void ReadDays(Session& s, const MeteredDatabase& db, std::span<float> values, const QString& customerId, int alias,
              const QDate& first, const QDate& last, float fill, int checkMode, bool excludeEstimated, DayRead read,
              MissingValues missing, std::span<double> dayEnergies, std::optional<int> intervals, MeteredPeriod& out) {
  // An explicit `intervals` wins over the case's, so a report reads at the resolution its
  // estimation used.
  const int n = intervals ? *intervals : CaseIntervals(s);
  // Both dates count: 1 to 31 January give 31 days, and at 24 intervals `values` needs at least
  // 744 floats. A `last` more than one day before `first` gives a negative count and Status -2
  // with both arrays untouched.
  const qint64 days = first.daysTo(last) + 1;
  if (days < 0 || static_cast<qint64>(values.size()) < days * n ||
      (!dayEnergies.empty() && static_cast<qint64>(dayEnergies.size()) < days)) {
    out.Status = -2;
    return;
  }
  // Only the period's part of `values` is filled; days without a row keep `fill`, and later
  // elements are not touched.
  std::fill_n(values.begin(), static_cast<size_t>(days * n), fill);
  const bool byAlias = db.UsesAlias;
  // In an ALIAS-keyed database the alias argument is the key and customerId is not looked up;
  // otherwise the id is turned into the register's spelling first.
  const DayKey key = KeyOf(byAlias, byAlias ? customerId : session::RegisterSpelling(db, customerId), alias);
  // The mark column is selected only when the table has it; without it every day reads as
  // unmarked.
  const bool marks = metered::KeepsClockMarks(db, QStringLiteral("METEREDDATA"));
  session::RowReader q(db,
                       QStringLiteral("SELECT DATO, HMAX, HMIN, HVECTOR, INTERVALS") +
                           (marks ? QStringLiteral(", ") + metered::kLocalHoursColumn : QString()) +
                           QStringLiteral(" FROM METEREDDATA WHERE ") + key.sql + PeriodSql() +
                           (excludeEstimated ? kNotEstimated : QString()) + QStringLiteral(" ORDER BY DATO"),
                       QVariantList{key.value} + PeriodValues(first, last));
  const QString table = QStringLiteral("METEREDDATA");
  const bool dayByDay = !dayEnergies.empty();
  // Buffers sized for the largest stored day; per day only the first `count` (stored) or `n`
  // (case) entries are used.
  std::array<float, session::MaxHVectorIntervals> stored;
  // A day on which the clock changes, read as power: at its stored intervals and at the case's.
  std::array<float, session::MaxHVectorIntervals> measured;
  std::array<float, session::MaxHVectorIntervals> power;
  double energy = 0;
  while (q.next()) {
    // Status becomes 0 once any row comes back, even an unusable one; it stays at its default -1
    // when no row matches.
    out.Status = 0;
    // A row without a date cannot be placed; the throw ends the read, and ReadMeteredData reports
    // it.
    if (q.isNull(0)) throw DbError(QStringLiteral("Invalid use of Null"));
    const QDate day = q.date(0);
    const int count = DecodeStoredCurve(q, 1, stored, table, 0);
    const qint64 d = first.daysTo(day);
    // Guards the index into `values` and `dayEnergies` against a row dated outside the period.
    if (d < 0 || d >= days) continue;
    const std::span<float> target = values.subspan(static_cast<size_t>(d * n), static_cast<size_t>(n));
    const std::span<float> storedDay = std::span<float>(stored).first(static_cast<size_t>(count));
    // `target` now holds the day as stored at the case's intervals, marker kept: the Energy
    // reading and the base of the energy sums.
    ResampleMeteredDay(storedDay, target);
    // The day as power is the day as stored, but on a day stored as laid out for a change of the
    // clock.
    const std::span<float> measuredDay = std::span<float>(measured).first(static_cast<size_t>(count));
    const std::span<float> powerDay = std::span<float>(power).first(static_cast<size_t>(n));
    // Column 5 is the mark column selected above; columns 1…4 are the curve.
    const metered::ClockChange change = marks ? metered::MarkOfRow(q, 1, 5) : metered::ClockChange::None;
    bool asMeasured = false;
    if (change != metered::ClockChange::None) {
      std::copy(storedDay.begin(), storedDay.end(), measuredDay.begin());
      // A copy is recast as power; only when AsMeasuredPower reports that it did so is the power
      // version resampled and used.
      asMeasured = metered::AsMeasuredPower(measuredDay, change);
      if (asMeasured) ResamplePowerDay(measuredDay, powerDay);
    }
    // The check and the peak look at the day as power, the energy below at the day as stored.
    const std::span<const float> asPower = asMeasured ? powerDay : target;
    // Checked as day 1 of a one-day span, with no limit.
    const bool usable = !CheckDayValues(checkMode, asPower, 1, n, 0);
    if (usable || dayByDay) {
      // The sum is shared: the period energy takes only usable days, while dayEnergies gets every
      // day read within the period.
      const double sum = DaySum(target);
      if (usable) energy += sum;
      // Values are kWh/h per interval, so a sum over n intervals times 24/n is kWh: 96 quarters at
      // 2 kW sum to 192, and 192 × 24/96 = 48 kWh.
      if (dayByDay) dayEnergies[static_cast<size_t>(d)] = sum * 24.0 / n;
    }
    if (usable) {
      out.Count += n;
      for (int j = 0; j < n; ++j) {
        const float v = asPower[static_cast<size_t>(j)];
        if (v > out.PeakValue) {
          out.PeakValue = v;
          out.PeakDate = day;
          // The end of interval j as an hour of the day: with 96 intervals j = 7 gives 2.0, hour
          // 2, and j = 0 gives 0.25, hour 0; with 24 intervals j = 0 gives hour 1.
          out.PeakHour = RoundHalfEven((j + 1) * 24.0 / n);
        }
      }
    }
    // Runs after the statistics, which saw the marker and so counted the day unusable; only the
    // values handed back lose it. Markers become 0 at stored resolution and plain ResampleDay
    // follows, so an hour with one quarter missing holds the mean of its four quarters with that
    // one at 0, the energy of the three measured ones.
    if (missing == MissingValues::NoEnergy &&
        std::find(storedDay.begin(), storedDay.end(), MissingMeteredValue) != storedDay.end()) {
      std::replace(storedDay.begin(), storedDay.end(), MissingMeteredValue, 0.0f);
      ResampleDay(storedDay, target);
      if (asMeasured) {
        std::replace(measuredDay.begin(), measuredDay.end(), MissingMeteredValue, 0.0f);
        ResamplePowerDay(measuredDay, powerDay);
      }
    }
    // A Power read replaces the stored layout in `values` only on days AsMeasuredPower recast;
    // every other day is the same either way.
    if (read == DayRead::Power && asMeasured) std::copy(powerDay.begin(), powerDay.end(), target.begin());
  }
  // The same 24/n conversion over all usable days; with none usable, Energy, Count and PeakValue
  // stay 0 and PeakDate the zero date.
  out.Energy = static_cast<float>(energy * 24.0 / n);
}

}  // namespace

MeteredPeriod ReadMeteredData(Session& s, const MeteredDatabase& db, std::span<float> values, const QString& customerId,
                              int alias, const QDate& first, const QDate& last, float fill, int checkMode,
                              bool excludeEstimated, DayRead read, MissingValues missing, std::span<double> dayEnergies,
                              std::optional<int> intervals) {
  MeteredPeriod out;
  out.PeakDate = session::ZeroDate;
  try {
    // `out` is passed by reference, so a failure keeps what was counted before it; Status and
    // Failed then mark the error.
    ReadDays(s, db, values, customerId, alias, first, last, fill, checkMode, excludeEstimated, read, missing,
             dayEnergies, intervals, out);
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, RetrievalError(customerId, e)));
    out.Status = -1;
    out.Failed = true;
  }
  return out;
}

MeteredPeriod ReadMeteredDays(Session& s, const MeteredDatabase& db, std::span<float> values, const QString& customerId,
                              int alias, const QDate& first, const QDate& last, float fill, int checkMode,
                              bool excludeEstimated, DayRead read, MissingValues missing, std::span<double> dayEnergies,
                              std::optional<int> intervals) {
  MeteredPeriod out;
  out.PeakDate = session::ZeroDate;
  try {
    ReadDays(s, db, values, customerId, alias, first, last, fill, checkMode, excludeEstimated, read, missing,
             dayEnergies, intervals, out);
  } catch (const DbError& e) {
    // The DbError is rebuilt with the full message but the original error number, and nothing is
    // told.
    throw DbError(RetrievalError(customerId, e), e.number());
  }
  return out;
}

SingleCustInfo ReadSingleCustInfo(const MeteredDatabase& db, const QString& customerId, bool excludeEstimated) {
  // Null pointers select the customer's whole history rather than a period.
  return ReadInfo(db, customerId, nullptr, nullptr, excludeEstimated);
}

SingleCustInfo ReadSingleCustInfoForPeriod(const MeteredDatabase& db, const QString& customerId, const QDate& first,
                                           const QDate& last, bool excludeEstimated) {
  return ReadInfo(db, customerId, &first, &last, excludeEstimated);
}

int RegisterSingleCustAlias(Session& s, MeteredDatabase& db, const QString& customerId, const QString& climateId,
                            const QString& tariffId, QString name, const QString& enduseId, QString address,
                            const QString& buildingType) {
  // The register is asked once, by the same rule as the imports ask it.
  session::CustomerRegister reg(s, db);
  // The register row is looked up once and handed to Write, which updates that row or adds a new
  // one.
  const std::optional<session::RegisterRow> found = reg.Find(customerId);
  // An alias already on the row is returned as it is, with no write.
  if (const std::optional<int> stored = session::CustomerRegister::StoredAlias(found)) return *stored;
  const int alias = reg.NextAlias();
  // The count of rows added is not used here.
  int added = 0;
  reg.Write(customerId, found, added, climateId, tariffId, alias, name, enduseId, address, buildingType);
  return alias;
}

int GetSingleCustAlias(Session& s, MeteredDatabase& db, const QString& customerId, const QString& climateId,
                       const QString& tariffId, QString name, const QString& enduseId, QString address,
                       const QString& buildingType) {
  try {
    return RegisterSingleCustAlias(s, db, customerId, climateId, tariffId, std::move(name), enduseId,
                                   std::move(address), buildingType);
  } catch (const DbError& e) {
    session::ReportRegisterError(s, e);
    return -1;
  }
}

QString GetSingleCustIdByAlias(const Connection& db, int alias) {
  return session::TextOf(db.scalar(QStringLiteral("SELECT SINGLECUSTID FROM SINGLECUSTINFO WHERE ALIAS = ?"), {alias}));
}

namespace {

// One day written keyed by ALIAS, or by the id as given when the alias is -1, with the clock's mark
// `laid` (the table given the mark's column where a marked day needs it); without one, a stored
// day keeps the mark it held for its curve, now for the values written. Throws.
session::RowWrite WriteDay(Connection& db, const QDate& day, const QString& keyId, std::span<const float> values,
                           bool overwrite, int alias, bool estimated, std::optional<metered::ClockChange> laid,
                           session::ValuesKnown known) {
  // Rows are matched in the window from the day to the next day, so a row stored with a time of
  // day is still found.
  const QVariant dato = session::DayKeyValue(day);
  const bool byAlias = alias >= 0;
  const QString keyColumn = byAlias ? QStringLiteral("ALIAS") : QStringLiteral("SINGLECUSTID");
  const QVariant keyValue = byAlias ? QVariant(alias) : QVariant(keyId);
  const session::Where search = session::Where()
                                    .eq(keyColumn, keyValue)
                                    .add(QStringLiteral("DATO"), session::Condition::Op::Ge, dato)
                                    .add(QStringLiteral("DATO"), session::Condition::Op::Lt, day.addDays(1));
  const QString table = QStringLiteral("METEREDDATA");
  // With no mark given, the day's existing row gives its mark, from at most one row; no row gives
  // None.
  if (!laid && metered::KeepsClockMarks(db, table)) {
    QSqlQuery q = db.query(QStringLiteral("SELECT HMAX, HMIN, HVECTOR, INTERVALS, ") + metered::kLocalHoursColumn +
                               QStringLiteral(" FROM METEREDDATA") + search.sql() + QStringLiteral(" LIMIT 1"),
                           search.values());
    // Columns 0…3 are the curve and 4 the mark, as MarkOfRow is called with here.
    laid = q.next() ? metered::MarkOfRow(q, 0, 4) : metered::ClockChange::None;
  }
  session::ColumnValues more{{QStringLiteral("ESTIMATED"), estimated}};
  // The mark column is added only for a day that needs a mark, so unmarked writes leave a table
  // without it as it is.
  if (laid && *laid != metered::ClockChange::None) metered::EnsureClockMarks(db, table);
  // Checked again after EnsureClockMarks, so a mark is written whenever the column exists, None
  // included; its stored form is built from the encoded values.
  if (laid && metered::KeepsClockMarks(db, table))
    more.push_back({metered::kLocalHoursColumn, metered::StoredMark(*laid, session::EncodeHVector(values, known))});
  return WriteCurveRow(db, table, search, {{QStringLiteral("DATO"), dato}, {keyColumn, keyValue}}, values, overwrite,
                       more, known);
}

}  // namespace

int Update_metereddata(Session& s, Connection& db, const QDate& day, const QString& customerId,
                       std::span<const float> values, bool overwrite, int alias, bool estimated,
                       std::optional<metered::ClockChange> laid, session::ValuesKnown known) {
  try {
    const QString keyId = alias >= 0 ? Key(customerId) : session::RegisterSpelling(db, customerId);
    const session::RowWrite w = WriteDay(db, day, keyId, values, overwrite, alias, estimated, laid, known);
    // Kept means an existing row was left in place because `overwrite` was off.
    return w == session::RowWrite::Kept ? kDayKept : kDayWritten;
  } catch (const session::ValueNotHeld& e) {
    // A day whose values cannot be held beside each other names its customer and date.
    Tell(s, QStringLiteral("Error in Update_metereddata: ") +
                session::NotHeldText(e, metered::CustomerDay(customerId, day)) + QLatin1Char('.'));
    return kDayError;
  } catch (const std::exception& e) {
    // Any other failure, the database's or an invalid date, is told with its number and
    // description and returns kDayError.
    Tell(s,
         session::FailureText(e, QStringLiteral("Error in Update_metereddata: ") + session::NumberAndDescription(e)));
    return kDayError;
  }
}

int SetMeteredDayEstimated(Session& s, Connection& db, const QDate& day, int alias, bool estimated) {
  try {
    // Only ALIAS-keyed days can be flagged; the day window is the same as in the reads.
    const int changed = db.exec(QStringLiteral("UPDATE METEREDDATA SET ESTIMATED = ? WHERE ALIAS = ?") + PeriodSql(),
                                QVariantList{estimated, alias} + PeriodValues(day, day));
    // Zero changed rows means there is no stored day, not an error.
    return changed > 0 ? kDayWritten : kDayNotFound;
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, e.description()));
    return kDayError;
  }
}

namespace {

// The distinct values of a register column, in order.
QStringList RegisterValues(const Connection& db, const QString& column) {
  QStringList out;
  // The column name is spliced into the SQL, so it is quoted as an identifier.
  QSqlQuery q = db.query(QStringLiteral("SELECT DISTINCT ") + session::QuoteIdent(column) +
                         QStringLiteral(" FROM SINGLECUSTINFO ORDER BY 1"));
  while (q.next()) out << (IsNull(q, 0) ? QString() : Text(q, 0));
  return out;
}

QStringList NonBlank(const Connection& db, const QString& column) {
  try {
    QStringList out;
    for (const QString& v : RegisterValues(db, column)) {
      // Values blank after trimming are dropped, but the kept ones are returned untrimmed.
      if (!session::TrimBlanks(v).isEmpty()) out << v;
    }
    return out;
  } catch (const DbError& e) {
    // A register another program holds is no empty register: the user is told, and offered nothing.
    if (session::InUseByAnotherProgram(e)) throw;
    return {};
  }
}

}  // namespace

QStringList ListSingleCustNames(const Connection& db) { return NonBlank(db, QStringLiteral("NAME")); }
QStringList ListSingleCustClimateIds(const Connection& db) { return NonBlank(db, QStringLiteral("CLIMATEID")); }
QStringList ListSingleCustBuildingTypes(const Connection& db) { return NonBlank(db, QStringLiteral("BuildingType")); }

std::optional<QStringList> ListSingleCustEndUseIds(Session& s, const Connection& db) {
  QStringList ids;
  try {
    ids = RegisterValues(db, QStringLiteral("ENDUSEID"));
  } catch (const DbError& e) {
    if (session::InUseByAnotherProgram(e)) throw;
    ids.clear();
  }
  // An unreadable column and a register holding a NULL or empty ENDUSEID are treated alike: the
  // database is taken not to hold end-use data.
  if (ids.isEmpty() || ids.contains(QString())) {
    Tell(s,
         QStringLiteral("The database currently in use is not holding end use metered load, please change database"));
    return std::nullopt;
  }
  return ids;
}

int CopySingleCustData(Session& s, MeteredDatabase& db, const QString& sourceId, const QString& targetId) {
  try {
    // All or nothing: a failure half-way (a full disk) leaves the target as it was.
    std::optional<session::TransactionScope> transaction;
    // A transaction is opened only when none is open, so inside a caller's transaction the commit
    // is left to the caller.
    if (!db.inTransaction()) transaction.emplace(db);
    const bool byAlias = db.UsesAlias;
    const SingleCustInfo source = ReadSingleCustInfo(db, sourceId, false);
    int targetAlias = -1;
    QString target;
    // A register that cannot be written fails the copy, told once by its message below.
    if (byAlias) {
      // In the ALIAS layout the source's days cannot be found without its alias.
      if (!source.Found || source.Alias < 0) throw DbError(QStringLiteral("The customer is not in the register."));
      targetAlias = RegisterSingleCustAlias(s, db, targetId, source.ClimateId, source.TariffId);
    } else {
      // The target gets a register row in this layout too, so that the window lists it.
      int added = 0;
      QString name;
      QString address;
      // In the id layout the target's days are keyed by the spelling WriteSingleCustInfo returns,
      // with alias -1.
      target = session::WriteSingleCustInfo(s, db, targetId, added, source.ClimateId, source.TariffId, -1, name, {},
                                            address, {});
    }
    // Each day goes with its clock's mark, where the mark belongs to the source's curve.
    struct Day {
      QDate date;
      std::vector<float> values;
      metered::ClockChange laid;
    };
    std::vector<Day> days;
    const DayKey key = KeyOf(byAlias, session::RegisterSpelling(db, sourceId), source.Alias);
    const bool marks = metered::KeepsClockMarks(db, QStringLiteral("METEREDDATA"));
    QSqlQuery q = db.query(QStringLiteral("SELECT DATO, HMAX, HMIN, HVECTOR, INTERVALS") +
                               (marks ? QStringLiteral(", ") + metered::kLocalHoursColumn : QString()) +
                               QStringLiteral(" FROM METEREDDATA WHERE ") + key.sql + QStringLiteral(" ORDER BY DATO"),
                           {key.value});
    while (q.next()) {
      if (IsNull(q, 0)) throw DbError(QStringLiteral("Invalid use of Null"));
      days.push_back({session::DateFromSql(q.value(0)),
                      DecodeStoredCurve(q, 1, QStringLiteral("METEREDDATA ") + Text(q, 0)),
                      marks ? metered::MarkOfRow(q, 1, 5) : metered::ClockChange::None});
    }
    // All days are collected before the first write, so the source query has been read through
    // before rows go into the same table. Each day overwrites the target's, with ESTIMATED false
    // and the source day's mark.
    for (const Day& d : days)
      WriteDay(db, d.date, target, d.values, true, targetAlias, false, d.laid, session::ValuesKnown::Computed());
    // Reached only when every write succeeded; a throw skips the commit.
    if (transaction) transaction->Commit();
    // DbStatus is set only here and in the handler below.
    s.DbStatus = kDayWritten;
    return static_cast<int>(days.size());
  } catch (const std::exception& e) {
    Tell(s, session::FailureText(e, QStringLiteral("Error when copying data for single customer:") + sourceId +
                                        QLatin1Char(' ') + QString::fromStdString(e.what())));
    s.DbStatus = -1;
    return 0;
  }
}

}  // namespace kw::model
