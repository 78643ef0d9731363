#pragma once
// What every inspection command of the metered-data window does alike: it takes its customers
// from the window's grid (the current row, or the selected rows), reads their metered days into
// one contiguous array per customer, chooses the display units and hands its graphs and its table
// to the window.
//
// Units: metered values are mean power over the interval in kWh/h. A day's energy is the sum of
// its stored values × 24 / IntervalsPerDay (kWh), a power is the value itself (kW), whatever the
// number of intervals a day. The display divisors below are in those terms: kWh ÷
// DisplayEnergyDivisor is in DisplayEnergyUnit, kWh/h ÷ DisplayPowerDivisor is in DisplayPowerUnit.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "common/graph_request.h"
#include "estimation/estimation_result.h"
#include "metered/metered_window.h"
#include "model/metered_data.h"
#include "session/session.h"

namespace kw::inspection {

// The busy task of an inspection command, as a refused switch names it.
inline const QString kTaskInspection = QStringLiteral("an inspection");

inline const QString kEmptyTable = QStringLiteral("Empty table.");
inline const QString kSelectRowsFirst = QStringLiteral("Please select some rows from the grid first.");

// ---- Customer selection ------------------------------------------------------------------------

// A cell of a grid row as text ("" for Null).
QString CellText(const metered::MeteredWindow& w, int row, const QString& column);
// The SINGLECUSTID of a grid row.
QString CustomerIdOf(const metered::MeteredWindow& w, int row);

// The selected rows; with none selected the current row is selected and is the only one. An
// empty grid says "Empty table." and gives nothing.
std::optional<QList<int>> SelectedOrCurrentRows(metered::MeteredWindow& w);
// The selected rows; with none selected every row is selected. An empty grid says "Please select
// some rows from the grid first." and gives nothing.
std::optional<QList<int>> SelectedOrAllRows(metered::MeteredWindow& w);

// ---- Metered read --------------------------------------------------------------------------------

// A customer's metered days over a period, day-major, read as power (model::DayRead::Power): value
// j (from 0) of day d (from 0) is Values[d × Intervals + j], on the day summer time ends the mean
// of the repeated hour's two passes, on the day it begins no value within the hour skipped. Days
// without a row hold the fill value. A day's energy is that of its values as stored.
struct MeteredSeries {
  QString Id;
  model::SingleCustInfo Info;  // the register row and the customer's metered span
  QDate First;                 // day 0
  int Days = 0;
  int Intervals = 24;
  std::vector<float> Values;
  std::vector<double> Energies;  // per day: the energy (kWh) of its values as stored; 0 without a row
  std::vector<char> Stored;      // per day: a row was read (days without one hold the fill value)
  model::MeteredPeriod Read;     // count, energy and peak of the days that passed the day check

  std::span<const float> Day(int d) const {
    return {Values.data() + static_cast<size_t>(d) * static_cast<size_t>(Intervals), static_cast<size_t>(Intervals)};
  }
  QDate DateOf(int d) const { return First.addDays(d); }
  // The day's energy in kWh: the sum of its stored values × 24 / Intervals.
  double DayEnergy(int d) const { return Energies[static_cast<size_t>(d)]; }
  // The same for a day without the missing marker; nullopt for a day holding it.
  std::optional<double> CountedDayEnergy(int d) const;
};

// The days from `first` to `last`, both counted (0 when last lies before first).
int DaysBetween(const QDate& first, const QDate& last);

// Reads the register row (its day count as RemoveEstimatedDays says) and the customer's days over
// its whole metered span, fill value 0. A customer without days reads one day of zeros at the zero
// date. Throws DbError when the case's intervals are not 1 … 96.
MeteredSeries ReadCustomerSeries(session::Session& s, const session::MeteredDatabase& db, const QString& id,
                                 int checkMode, bool removeEstimated);
// Reads the customer's days from `first` to `last` into `series` (its arrays are reused).
void ReadCustomerPeriod(session::Session& s, const session::MeteredDatabase& db, MeteredSeries& series,
                        const QDate& first, const QDate& last, float fill, int checkMode, bool removeEstimated);

// ---- Proposed periods ------------------------------------------------------------------------------

// The first and last day that METEREDDATA of `db` holds, of any customer; nothing when it holds
// none. Throws DbError when they cannot be read.
std::optional<std::pair<QDate, QDate>> StoredDays(const session::Connection& db);

// The period a command proposes: the year up to `end` (from 1 January of its year), moved inside
// the days `db` holds, so that it ends on the last day held at the latest and starts on the first
// at the earliest; as it is when `db` holds no day. Throws DbError when the days cannot be read.
std::pair<QDate, QDate> ProposedPeriod(const session::Connection& db, const QDate& end);

// ---- Display units --------------------------------------------------------------------------------

// The units of the graphs of one customer: chosen for the largest value (kWh/h) × 1000, so that a
// largest value below 10 shows kWh and W, from 10 MWh and kW, from 10 000 GWh and MW, from 10⁷ TWh
// and GW.
estimation::DisplayUnits MeteredDisplayUnits(double largest);
// The units of the statistics over several customers: chosen for the largest value unchanged, so
// that kWh and W hold below 10 000, MWh and kW from 10 000, GWh and MW from 10⁷, TWh and GW from 10¹⁰.
estimation::DisplayUnits StatisticsDisplayUnits(double largest);

// ---- Hand-over -------------------------------------------------------------------------------------

// What a command shows: its graphs, each in a new graph window, and a table for the spreadsheet.
struct InspectionOutput {
  std::vector<common::GraphRequest> Graphs;
  std::optional<QString> Table;
};
// Opens a graph window per request, in order, then shows the table.
void HandOver(metered::MeteredWindow& w, const InspectionOutput& out);

// A date in the user's short-date form.
QString ShortDate(const session::Session& s, const QDate& date);

}  // namespace kw::inspection
