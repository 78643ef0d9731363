#pragma once
// Temperature correction of customer lines kept as a series of years: each line's energy (or
// number of customers) of its own year gives its number of customers from its profile at that
// year's temperatures; the energy those customers use in a year of normal temperatures — the mean
// over the last 30 years of the line's climate — becomes the line's ENERGYTCORR; the energy is
// split into electricity-specific use, hot water and space heating; and three graphs show the
// registered and the corrected energies by description and the end-use split, year by year.

#include <QString>
#include <QVariantMap>
#include <vector>

#include "common/graph_request.h"
#include "model/records.h"
#include "session/session.h"

namespace kw::casesetup {

inline const QString kSelectRowsFirst = QStringLiteral("Please select some rows from the grid first.");

// The normal period of a climate reaches this many years back from its last whole year.
inline constexpr int kNormalPeriodYearsBack = 30;

// The end-use split of a dwelling line: fixed uses per dwelling, the rest is space heating.
inline const QString kDwellingClassId = QStringLiteral("Bolig");    // TOTALLOADCLASSID of dwellings
inline const QString kCabinCustomerId = QStringLiteral("HytteUV");  // cabins: no fixed split
inline constexpr double kElSpecificKWhPerDwelling = 6300;
inline constexpr double kHotWaterKWhPerDwelling = 3000;

// The three graphs' texts.
inline const QString kRegisteredGraphTitle = QStringLiteral("Registrert nyttiggjort el.forbruk");
inline const QString kCorrectedGraphTitle = QStringLiteral("Temperaturkorrigert nyttiggjort el.forbruk");
inline const QString kEndUseGraphTitle = QStringLiteral("Formålsfordelt nyttiggjort el.forbruk");
inline const QStringList kEndUseSeriesNames = {QStringLiteral("Elspesifikt"), QStringLiteral("Varmtvann"),
                                               QStringLiteral("Romoppv")};
inline const QString kYearAxisTitle = QStringLiteral("Årstall");
inline const QString kEnergyAxisTitle = QStringLiteral("GWh");

// A line's energy split into end uses, GWh. A dwelling (class "Bolig", not a cabin "HytteUV")
// uses 6300 kWh electricity-specific and 3000 kWh hot water per customer and the rest of its
// energy for space heating, which goes negative below 9300 kWh per customer; any other line's
// energy is all electricity-specific.
struct EndUseSplit {
  double ElSpecific = 0;
  double HotWater = 0;
  double SpaceHeating = 0;
};
EndUseSplit SplitEndUses(const model::CustomerTypeRow& row);

struct TemperatureCorrectionOutcome {
  bool Written = false;                      // the lines were corrected and written back
  int LinesWritten = 0;                      // lines stored (a line refused is skipped with its message)
  int ClimateReads = 0;                      // normal periods read: one per run of consecutive lines of one climate
  std::vector<common::GraphRequest> Graphs;  // registered, corrected, end uses (when written)
};

// Corrects the customer lines `lines` of the current case (each a grid row's values by column
// name: LINENO, YEAR, CLIMATEID, CUSTOMERID, DESCRIPTION, TARIFFID, LEVELID, ENERGY, NUMBER,
// SERVICECOST) in their order and writes each back to its LINENO in one transaction: ENERGY,
// NUMBER and ENERGYTCORR as computed, the other columns as given. A line without CLIMATEID is
// corrected with the case's climate. Each line is worked on over its own whole year, whatever the
// period of the case. The case's last estimation is not touched.
//
// Ends before anything is written, with a message: no lines ("Please select some rows from the
// grid first."), a line whose YEAR or NUMBER is empty (or ENERGY, unless the case gives numbers),
// a case without YEAR values, a climate without data or without a whole year of it, a reader of
// the calendar or profiles that failed (its own message), a day without a load type. A line's own
// year without climate data, or a line its profile cannot complete, is refused after the message:
// it is neither written nor drawn, and the others go on. Holds the session busy.
TemperatureCorrectionOutcome TemperatureCorrection(session::Session& s, const std::vector<QVariantMap>& lines);

}  // namespace kw::casesetup
