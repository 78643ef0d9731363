/*
 * Implements the steps the inspection commands share: choosing grid rows, reading a customer's
 * days into a MeteredSeries, proposing periods from the dates METEREDDATA holds, and choosing
 * display units. When nothing is selected, the row choosers select the rows they return in the
 * grid. ReadCustomerSeries reads the register row first and then calls ReadCustomerPeriod over the
 * span that row gives. ReadCustomerPeriod sizes the series arrays before the read fills them, then
 * marks stored days from the energies the read left behind.
 */
#include "inspection/inspection_common.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>

#include "estimation/display_units.h"
#include "metered/day_curves.h"
#include "session/database.h"
#include "session/dates.h"
#include "session/format.h"

namespace kw::inspection {

QString CellText(const metered::MeteredWindow& w, int row, const QString& column) {
  return session::TextOf(w.RowValue(row, column));
}

QString CustomerIdOf(const metered::MeteredWindow& w, int row) {
  return CellText(w, row, QStringLiteral("SINGLECUSTID"));
}

std::optional<QList<int>> SelectedOrCurrentRows(metered::MeteredWindow& w) {
  QList<int> rows = w.SelectedRows();
  if (!rows.isEmpty()) return rows;
  // A negative current row means the grid has no rows at all, so there is nothing to fall back on.
  const int current = w.CurrentRow();
  if (current < 0) {
    w.MeteredSession().prompter().message(kEmptyTable);
    return std::nullopt;
  }
  rows = {current};
  w.SelectRows(rows);
  return rows;
}

std::optional<QList<int>> SelectedOrAllRows(metered::MeteredWindow& w) {
  QList<int> rows = w.SelectedRows();
  if (rows.isEmpty()) {
    for (int r = 0; r < w.RowCount(); ++r) rows << r;
    // An empty grid is not selected, and its empty list falls through to the message below.
    if (!rows.isEmpty()) w.SelectRows(rows);
  }
  if (rows.isEmpty()) {
    w.MeteredSession().prompter().message(kSelectRowsFirst);
    return std::nullopt;
  }
  return rows;
}

std::optional<double> MeteredSeries::CountedDayEnergy(int d) const {
  const std::span<const float> day = Day(d);
  // A day that holds the missing marker anywhere gives no energy, although DayEnergy would still
  // give the sum of its values.
  if (std::find(day.begin(), day.end(), model::MissingMeteredValue) != day.end()) return std::nullopt;
  return DayEnergy(d);
}

int DaysBetween(const QDate& first, const QDate& last) {
  if (!first.isValid() || !last.isValid()) return 0;
  // Adding 1 counts both ends: 1 to 3 March gives 2 + 1 = 3 days. A last day before the first
  // gives a count of 0 or less, which is clamped to 0.
  return static_cast<int>(std::max<qint64>(0, first.daysTo(last) + 1));
}

std::optional<std::pair<QDate, QDate>> StoredDays(const session::Connection& db) {
  QSqlQuery q = db.query(QStringLiteral("SELECT MIN(DATO), MAX(DATO) FROM METEREDDATA"));
  // MIN and MAX are Null on an empty table, so a Null in either column means no days are held.
  if (!q.next() || q.isNull(0) || q.isNull(1)) return std::nullopt;
  const QDate first = session::DateFromSql(q.value(0));
  const QDate last = session::DateFromSql(q.value(1));
  if (!first.isValid() || !last.isValid()) return std::nullopt;
  return std::pair{first, last};
}

std::pair<QDate, QDate> ProposedPeriod(const session::Connection& db, const QDate& end) {
  QDate last = end;
  QDate first(end.year(), 1, 1);
  if (const auto stored = StoredDays(db)) {
    // MIN is never above MAX, so the clamp is well formed. For example, an end of 30 June with
    // stored days up to 31 March gives 31 March; the year start is then raised to the first stored
    // day if that comes later.
    last = std::clamp(end, stored->first, stored->second);
    first = std::max(QDate(last.year(), 1, 1), stored->first);
  }
  return {first, last};
}

MeteredSeries ReadCustomerSeries(session::Session& s, const session::MeteredDatabase& db, const QString& id,
                                 int checkMode, bool removeEstimated) {
  MeteredSeries series;
  series.Id = id;
  // The register row's day count follows the session setting, while the day read below follows
  // `removeEstimated`.
  series.Info = model::ReadSingleCustInfo(db, id, s.RemoveEstimatedDays);
  ReadCustomerPeriod(s, db, series, series.Info.FirstDate, series.Info.LastDate, 0.0f, checkMode, removeEstimated);
  return series;
}

void ReadCustomerPeriod(session::Session& s, const session::MeteredDatabase& db, MeteredSeries& series,
                        const QDate& first, const QDate& last, float fill, int checkMode, bool removeEstimated) {
  // Every day holds the case's number of intervals, so Values holds days × intervals floats, all
  // prefilled: 365 days at 24 intervals gives 8760.
  series.Intervals = metered::CaseDayIntervals(s);
  series.First = first;
  series.Days = DaysBetween(first, last);
  const size_t n = static_cast<size_t>(series.Intervals);
  const size_t days = static_cast<size_t>(series.Days);
  series.Values.assign(days * n, fill);
  // Days without a row are told apart by an energy no day read can have.
  series.Energies.assign(days, std::numeric_limits<double>::quiet_NaN());
  series.Stored.assign(days, 0);
  series.Read = {};
  // With no days, from an invalid date or a last day before the first, the read is skipped and
  // Read stays empty.
  if (series.Days > 0) {
    series.Read =
        model::ReadMeteredData(s, db, series.Values, series.Id, series.Info.Alias, first, last, fill, checkMode,
                               removeEstimated, model::DayRead::Power, model::MissingValues::Marked, series.Energies);
  }
  // A day whose energy is still NaN after the read had no row: its energy becomes 0 and it stays
  // unmarked. Every other day is marked stored.
  for (size_t d = 0; d < days; ++d) {
    if (std::isnan(series.Energies[d])) {
      series.Energies[d] = 0;
    } else {
      series.Stored[d] = 1;
    }
  }
}

namespace {

// Units chosen for `amount` as for energies per interval in Wh at hourly resolution, then turned
// into kWh and kWh/h divisors: the power unit goes with the energy unit (W with kWh, kW with
// MWh, …) and a power is never scaled by the interval length.
estimation::DisplayUnits KwhUnits(double amount) {
  estimation::DisplayUnits u = estimation::SelectDisplayUnits(amount, 24);
  // Turns the Wh divisor into a kWh one, and makes the power divisor a thousandth of that. For
  // example, 10⁶ Wh becomes 1000, which gives a power divisor of 1.
  u.DisplayEnergyDivisor /= 1000.0;
  u.DisplayPowerDivisor = u.DisplayEnergyDivisor / 1000.0;
  return u;
}

}  // namespace

// The kWh/h value is passed as if in Wh × 1000, so a largest value of 5 is chosen for as 5000.
estimation::DisplayUnits MeteredDisplayUnits(double largest) { return KwhUnits(largest * 1000.0); }

estimation::DisplayUnits StatisticsDisplayUnits(double largest) { return KwhUnits(largest); }

void HandOver(metered::MeteredWindow& w, const InspectionOutput& out) {
  for (const common::GraphRequest& g : out.Graphs) w.OpenGraph(g);
  if (out.Table) w.ShowSpreadsheet(*out.Table);
}

QString ShortDate(const session::Session& s, const QDate& date) { return session::Format(date, s.ShortDateFormat); }

}  // namespace kw::inspection
