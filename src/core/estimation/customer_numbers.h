#pragma once
// Customer numbers and energies: the expected energy of one customer of each line over the period
// (`ProfileEnergy`), the number or energy the line leaves open, or — with both given over a whole
// year — the line's profiles scaled to deliver the given energy; then the energies of the levels.

#include <QDate>
#include <QString>
#include <span>

#include "estimation/estimation_result.h"
#include "session/session.h"

namespace kw::estimation {

// A line's input mode: "E" when only its energy is given, "N" when only its number, else the case's.
QString LineInputMode(const model::CustomerTypeRow& line, const QString& caseInputMode);

// Whether a line's number of customers is found from its annual energy: an energy is given, and
// the line's mode is "E" or it gives no number.
bool NumberFromAnnualEnergy(const model::CustomerTypeRow& line, const QString& caseInputMode);

// A line's annual energy (ENERGY) and its number of customers are one quantity in two units: the
// energy of one customer over the whole year of the case (`AnnualProfileEnergy`), whatever the
// period estimated. A line given by energy has ENERGY ÷ that energy customers (CompleteLine);
// the annual energy of a line's customers is their number × that energy, Wh.
double AnnualEnergyOf(const model::CustomerTypeRow& line);

// For lines 1 … n of `r` over its period (`CaseStartDate`, `CaseNoOfDays`, the day tables and the
// profile store), with the case's input mode and partial-period flag from `r.Case`; then
// `LevelEnergy` and `LevelEnergyPerTrafo` of levels 1 … NumVoltageLevels (a level holds its own
// lines and all levels below). A line's mode: "E" when only the energy is given, "N" when only the
// number, else the case's mode. A line's `AnnualProfileEnergy` is its energy over the days of the
// case's year in `r.Year` where that holds the line, else over the period; its customers are the
// same on every day of the period, those of a next year too. 0 done; −1 after a message naming the
// line (the lines before it are completed, it and those after are not).
int CalculateNumberOfCustomers(session::Session& s, EstimationResult& r);

// The same for one line over a series of its own (day k + 1 is element k of `loadTypes` and
// `temps`, `days` days from `start`), which is the year its energy belongs to; the level energies
// are not touched. 0 or −1 as above.
int CalculateNumberOfCustomersForRow(session::Session& s, EstimationResult& r, int row, std::span<const int> loadTypes,
                                     std::span<const float> temps, const QDate& start, int days);

// The whole calendar years of a climate station for a normal period, as a customer line reads its
// days (a station's days run from its first row to its last, measured or marked missing alike, and
// a gap of up to a week beyond either end is filled as any short gap): from the first 1 January to
// the last 31 December that lie within its rows or such a gap, and from 1 January `yearsBack` years
// before that end when the rows reach further back. A TYPE "A" station's first stored year, which
// stands for every year, is whole. Years 0 and zero dates when the station has no row; Years 0 or
// less, with the dates, when it has no whole year. Throws session::DbError.
struct ClimateDataYears {
  int Years = 0;
  QDate FirstDay;
  QDate LastDay;
};
ClimateDataYears GetClimateDataYears(session::Session& s, const QString& climateId, int yearsBack);

}  // namespace kw::estimation
