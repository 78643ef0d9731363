#pragma once
// Single-row writers of the main model database, one per table. Each seeks its row by the key
// values (trimmed), inserts it when missing, and then leaves an existing row alone (the add-only
// writers) or overwrites it. Key values are written trimmed. A writer with an added-row counter
// adds 1 for each row it stored and never resets it: callers set it to 0, pass the same counter
// through one run and report the total. Where a writer replaces an empty argument by a default,
// the caller's variable receives the default too.
//
// Failures: the writers throw DbError (nothing of the row is stored and nothing is counted),
// except UpdateClimateData and updatetotalloadclass, which tell the user and return false.

#include <QDate>
#include <QString>
#include <optional>
#include <utility>

#include "session/table_rows.h"

namespace kw::session {

class Session;

// The recipe of a profile analysis as stored with a customer type or an end use.
struct StoredAnalysisSettings {
  QString SqlStmt;  // SQLSTMT; stored as one blank when empty after trimming
  int QualityCheck = 0;
  bool Normalise = false;
  int ABA = 0;
  int NoOfDays = 0;
  bool ClimateCorr = false;
  QDate Date;        // the zero date or an invalid date is stored as Null
  QString Database;  // DATABASE
  int NoOfCustomers = 0;
  QString Calendar;
};

// The analysis settings as the columns of TOTALLOADNAME and ENDUSENAME; an empty SQLSTMT becomes
// one blank, also in the caller's value.
ColumnValues AnalysisColumns(StoredAnalysisSettings& settings);

// The values of a voltage level that AddVoltageLevel stores, as the columns hold them.
struct VoltageLevelValues {
  QString Name;
  double VariablePercent = 0;
  double ConstPercent = 0;
  double NumberOfTrafos = 0;
  double AnnualCost = 0;
};

// CLIMATE: adds a station (TYPE one blank). An empty station name is asked for with "Please give
// name for climateId " and the id (a cancelled box stores an empty name). Existing: left alone.
void AddClimateIfMissing(Session& s, const QString& climateId, int& added, QString& stationName);
// The two halves of it, for a command that stores a new station's row with its days in one
// transaction and asks nothing while the transaction is open: the name of a station that has no
// row, asked as above (nothing for a station that has one); then the row with that name.
std::optional<QString> MissingClimateName(Session& s, const QString& climateId);
void AddClimateNamed(Session& s, const QString& climateId, const QString& stationName, int& added);

// CUSTENDUSE: adds the link, or overwrites MULTIPLE and ENERGY of an existing one when `replace`
// is set. True when a row was written.
bool UpdateCustEndUse(Session& s, const QString& endUseId, const QString& customerId, double multiple, double energy,
                      bool replace);

// CLIMATEDATA: stores the day's temperature (one decimal), adding or updating the row; the
// counter grows by the rows stored. False, after showing the reason, on failure and for the zero
// date or an invalid date.
bool UpdateClimateData(Session& s, const QString& climateId, const QDate& date, float temperature, int& added);

// DAYTYPEDEF: adds the day type (NAME = the id). Existing: left alone.
void AddDayTypeDef(Session& s, const QString& countryId, const QString& dayTypeId, int& added);

// ENDUSECLASS: adds the class (NAME = the id). Existing: left alone.
void AddEndUseClass(Session& s, const QString& countryId, const QString& classId, int& added);

// ENDUSENAME: writes the end use with its class (first 4 characters of the class id), name and
// analysis settings, inserted or overwritten; counts every row written.
void UpdateEndUseName(Session& s, const QString& countryId, const QString& customerId, const QString& endUseId,
                      int& added, const QString& name, const QString& classId, StoredAnalysisSettings& settings);

// VOLTAGELEVEL: adds the level of the current country's grid. Existing: left alone.
void AddVoltageLevel(Session& s, const VoltageLevelValues& level, int levelId, const QString& gridId);

// OWNER: writes OWNERID, OWNER and CASEID, inserted or overwritten.
void UpdateOwner(Session& s, int ownerId, const QString& organisation, const QString& caseId);

// SEASONDEF: adds the season; an empty calendar id becomes the current calendar, an empty name
// the season id. Existing: left alone.
void AddSeasonDef(Session& s, const QString& countryId, const QString& seasonId, int& added, QString& calendarId,
                  QString& seasonName);

// SEASON: adds the season of a month (or week) number. Existing: left alone.
void AddSeason(Session& s, const QString& countryId, int monthNo, const QString& seasonName, const QString& seasonId,
               const QString& calendarId);

// TARIFF: adds the tariff (TARNAME = the id). Existing: left alone.
void AddTariff(Session& s, const QString& countryId, const QString& tariffId, int& added);

// The low and high temperature a band id names: "low:high", each part a number (session/
// number_text.h), or -100 and 100 for an id without a colon. nullopt when either part is no number
// ("1O:20", "abc:def", ":20") or lies outside the rule of a temperature, -100 to 150 (as
// "1e39:1e40", which would be stored as infinity): no band can be stored with it.
std::optional<std::pair<float, float>> BandLimits(const QString& bandId);
// Why such a band id is refused.
QString BandLimitsRefusal(const QString& bandId);

// TEMPBAND: adds the band; TLOW and THIGH are read from the id "low:high" (-100 and 100 without a
// colon), TYPICALTEMP 0. Existing: left alone. Throws DbError (BandLimitsRefusal) for an id whose
// limits no band can be stored with.
void AddTempBand(Session& s, const QString& countryId, const QString& bandId, const QString& seasonId,
                 const QString& calendarId, int& added);

// TOTALLOADNAME: adds the customer type or overwrites class, name, DATABASE (one blank) and, when
// a MarketID is given, the three market ids. An empty class id becomes the first 4 characters
// of the customer type id, an empty name the customer type id. Counts inserts only.
void AddTotalLoadName(Session& s, const QString& countryId, const QString& customerId, const QString& tariffId,
                      int& added, QString& classId, QString& name, const QString& marketId, const QString& sectId,
                      const QString& heatId);

// TOTALLOADNAME: writes the customer type with class, name (defaults as AddTotalLoadName), the
// analysis settings, MULTIPLE and ENERGY, inserted or overwritten. Counts inserts only.
void UpdateTotalLoadName(Session& s, const QString& countryId, const QString& customerId, const QString& tariffId,
                         int& added, QString& classId, QString& name, StoredAnalysisSettings& settings, double multiple,
                         double energy);

// TOTALLOADCLASS: writes the class under the first 4 characters of the class id with the first
// 50 characters of the name, inserted or overwritten; with an empty name a new class is named by
// its 4-character id and an existing one is left alone. Counts inserts. False, after "Error in updatetotalloadclass: "
// and the reason, on failure.
bool updatetotalloadclass(Session& s, const QString& countryId, const QString& classId, int& added, QString& name);

}  // namespace kw::session
