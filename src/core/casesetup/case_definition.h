#pragma once
// The rules of the case editor: the defaults a case row is written with, the tips of its columns,
// its explanatory text, and making a case the current one.

#include <QString>
#include <QVariantMap>

#include "session/grid_hooks.h"
#include "session/session.h"

namespace kw::casesetup {

// The columns of the case editor's grid, in their order, with their captions.
struct CaseColumn {
  const char* field;
  const char* caption;
};
inline constexpr CaseColumn kCaseColumns[] = {
    {"COUNTRYID", "Countryid"},
    {"CASEID", "Caseid"},
    {"CLIMATEID", "Climateid"},
    {"DESCRIPTION", "Description"},
    {"YEAR", "Year"},
    {"MONTH", "Month"},
    {"DAY", "Day"},
    {"NOOFDAYS", "No of days"},
    {"CUSTOMERNO", "Calculation of no of customers"},
    {"CONFIDENCE", "Confidence interval %"},
    {"NCL", "Number for Coincident load"},
    {"INTEGRATIONPERIOD", "Integration period"},
    {"SNLE", "Use SNLE Method"},
    {"GRIDID", "Gridid"},
    {"CALID", "Calid"},
    {"SPOTPRICE", "Spot price"},
    {"MARGINALLOSSES", "Marginal losses"},
};

// Fills the empty cells of a case row about to be written: COUNTRYID always (upper-cased, or the
// current country when empty), then CONFIDENCE 95, DESCRIPTION one blank, YEAR `currentYear`,
// INTEGRATIONPERIOD 60, SNLE 0, GRIDID and CALID "STANDARD", MONTH and DAY 1, NOOFDAYS the days
// of the row's year, CUSTOMERNO "N", SPOTPRICE 0, MARGINALLOSSES 1 and NCL 1000.
void FillCaseRowDefaults(QVariantMap& row, const QString& currentCountryId, int currentYear);

// The check of an edited YEAR, MONTH or DAY cell of a case row, beside the column's own rule: the
// case starts on a day of the calendar, MONTH 1 to 12 and DAY a day of that month in YEAR; else
// the entry is refused with kInvalidCellMessage. `row` holds the row's cells with the edit in
// place; an empty cell counts as what the row is written with (YEAR `currentYear`, MONTH and DAY
// 1), a cell that holds no whole number is left to its column's rule. Other columns pass.
session::CellVerdict CheckCaseStart(const QString& field, const QVariantMap& row, int currentYear);

// The tip of a column of the case grid; empty for a column without one.
QString CaseCellTip(const QString& field);

// The explanatory text above the case grid, naming the current case.
QString CaseExplanatoryText(const QString& caseId);

// Makes `caseId` the current case: the whole case is read again. Returns ReadCase's status.
int MakeCaseCurrent(session::Session& s, const QString& caseId);

}  // namespace kw::casesetup
