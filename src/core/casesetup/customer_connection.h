#pragma once
// The rules of the customer connection editor: which of the energy and number columns a case
// shows, the explanatory text, the defaults of a new or edited customer line, the footer totals,
// and freezing the estimated numbers of customers and energies into the case's lines.

#include <QString>
#include <QVariantMap>
#include <vector>

#include "estimation/estimation_result.h"
#include "session/allocation_writers.h"
#include "session/session.h"

namespace kw::casesetup {

// The grid's three-line captions (lines separated by a line break).
inline const QString kEnergyCaption = QStringLiteral("ENERGY\nAnnual energy\ndemand GWh");
inline const QString kNumberCaption = QStringLiteral("NUMBER\nNbr. of customers\nconnected");
inline const QString kServiceCostCaption = QStringLiteral("SERVICECOST\nAnnual s.cost\nper customer");

// The texts of the delete command.
inline const QString kDeleteLinesQuestion = QStringLiteral("Do you really want to delete slected rows: ");

struct AllocationColumns {
  bool EnergyShown = false;
  bool NumberShown = true;
};
// ENERGY only in a whole-year case whose lines give the energy ("E" or "B"); NUMBER unless the
// lines give the energy alone in a whole-year case.
AllocationColumns AllocationVisibility(const QString& caseInputMode, bool casePartialPeriod);

// The explanatory text above the grid; a partial-period case is named a simple case.
QString ConnectionExplanatoryText(bool casePartialPeriod);

// Fills the empty cells of a line about to be written: COUNTRYID, CASEID, YEAR and CLIMATEID of
// the case `c`, LEVELID 1, the tariff of the line's customer type (its first TOTALLOADNAME row in
// the case's country), ENERGY, ENERGYTCORR, SERVICECOST and NUMBER 0.00, and LINENO one more than
// the case's largest. A step that cannot be done (the database refuses a lookup) is left out and
// the others still run. Without `c`, the line is one of the current case.
void FillAllocationRowDefaults(session::Session& s, const session::CurrentCase& c, QVariantMap& row);
void FillAllocationRowDefaults(session::Session& s, QVariantMap& row);

// A footer total: no digit before the decimal mark below 1 (0.25 gives ".250").
QString AllocationTotalText(double total);

// The fields of a working line that the line writers store.
session::AllocationLine AllocationLineOf(const model::CustomerTypeRow& row);

// Writes the lines back over the current case's rows by their LINENO, counting the rows written;
// a line set in `refused` (indexed by line) is left as stored. False at the first line the database
// fails on (the count is then 0): the caller's transaction, in which the lines are written, is then
// to be rolled back.
bool WriteBackLines(session::Session& s, const model::CustomerAllocation& lines, int& written,
                    const std::vector<char>& refused = {});

// Freezes the lines of the current case: the case is estimated with its lines given as annual
// energy, and only when that succeeds are the case's CUSTOMERNO set to "E" and every line that
// estimation completed written back with its number of customers and its annual energy (the
// customers' energy over the case's whole year, also where the case's period is shorter; a line the writer
// refuses shows its message, and the others are still written). A failed estimation, or a line the
// database fails to write, leaves the case and its lines as they were. Returns the estimation's
// result code (kEstimationStopped when the database failed).
int FreezeCustomerLines(session::Session& s, const estimation::StatusText& status = {});

}  // namespace kw::casesetup
