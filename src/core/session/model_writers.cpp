/*
 * Each public writer here turns its arguments into the key and the column values of one table row,
 * trims the key values, and hands both to InsertOrOverwrite, RowExists, InsertRow or UpdateRows on
 * the session's main connection. The add-only writers pass no overwrite values, so an existing row
 * is kept; the overwriting writers pass the same values a second time so that a found row is
 * replaced column for column. The analysis settings reach TOTALLOADNAME and ENDUSENAME through
 * AnalysisColumns. Band ids are parsed and range-checked before any row is touched. Climate
 * stations can be asked for and stored in two separate calls.
 */
#include "session/model_writers.h"

#include "session/cell_validation.h"
#include "session/number_text.h"
#include "session/session.h"
#include "session/table_rows.h"
#include "session/table_text.h"
#include "session/text.h"

namespace kw::session {

namespace {

// The column name that every country-keyed table shares; each writer uses it in both the search
// and the row, so the row it stores is the one its search finds.
const QString kCountry = QStringLiteral("COUNTRYID");

// The length of a class id as the class tables key it.
constexpr int kClassIdLength = 4;
// The limit that updatetotalloadclass cuts the NAME of TOTALLOADCLASS to; the caller's name keeps
// its full length.
constexpr int kClassNameLength = 50;

// Adds the row when the search finds none; counts it once it is stored.
void AddIfMissing(Session& s, const QString& table, const Where& search, const ColumnValues& values, int* added) {
  // No overwrite values means a found row is left as it is. Only an Inserted result counts.
  // `added` may be null, and AddVoltageLevel and AddSeason pass null, so those writers count
  // nothing.
  if (InsertOrOverwrite(s.MainConnection, table, search, values, std::nullopt) == RowWrite::Inserted && added) ++*added;
}

// Adds an id of a country that is named after itself (day types, end-use classes, tariffs).
void AddCountryId(Session& s, const QString& table, const QString& idColumn, const QString& nameColumn,
                  const QString& countryId, const QString& id, int& added) {
  // Both parts are trimmed here, and the trimmed id serves as both key and name: " A1 " is stored
  // as "A1" and named "A1".
  const QString country = TrimBlanks(countryId);
  const QString key = TrimBlanks(id);
  AddIfMissing(s, table, Where().eq(kCountry, country).eq(idColumn, key),
               {{kCountry, country}, {idColumn, key}, {nameColumn, key}}, &added);
}

}  // namespace

// This changes the caller's struct: a statement that is blank after trimming becomes one blank. A
// statement with other text is stored untrimmed, because the trimming only decides the test.
ColumnValues AnalysisColumns(StoredAnalysisSettings& a) {
  if (TrimBlanks(a.SqlStmt).isEmpty()) a.SqlStmt = QStringLiteral(" ");
  return {{QStringLiteral("SQLSTMT"), a.SqlStmt},
          {QStringLiteral("QualityCheck"), a.QualityCheck},
          {QStringLiteral("Normalise"), a.Normalise},
          {QStringLiteral("ABA"), a.ABA},
          {QStringLiteral("NoOfDays"), a.NoOfDays},
          {QStringLiteral("ClimateCorr"), a.ClimateCorr},
          {QStringLiteral("Date"), DateColumnValue(a.Date)},
          {QStringLiteral("DATABASE"), a.Database},
          {QStringLiteral("NoOfCustomers"), a.NoOfCustomers},
          {QStringLiteral("Calendar"), a.Calendar}};
}

namespace {

// The customer type's class and name defaults, written back to the caller's variables.
void TotalLoadNameDefaults(const QString& customerId, QString& classId, QString& name) {
  // Example: customer "HOUSE01" with an empty class and name gives class "HOUS" and name
  // "HOUSE01". Both callers pass the trimmed customer id, so the defaults are trimmed. A class id
  // the caller gives is neither trimmed nor cut here.
  if (classId.isEmpty()) classId = customerId.left(kClassIdLength);
  if (name.isEmpty()) name = customerId;
}

}  // namespace

namespace {

// The two parts of a band id "low:high" as numbers (nullopt for a part that is none); both -100
// and 100 for an id without a colon.
std::pair<std::optional<double>, std::optional<double>> BandParts(const QString& bandId) {
  // Only the outer blanks are trimmed here. ParseNumber trims blanks around each part, so " 5 : 10
  // " reads as 5 and 10.
  const QString band = TrimBlanks(bandId);
  // Only the first colon splits the id. "1:2:3" gives a high part of "2:3", which is no number.
  const qsizetype colon = band.indexOf(QLatin1Char(':'));
  if (colon < 0) return {-100.0, 100.0};
  // An empty part, as in ":20", has no digits, so ParseNumber returns nullopt for it.
  return {ParseNumber(QStringView(band).left(colon)), ParseNumber(QStringView(band).mid(colon + 1))};
}

}  // namespace

std::optional<std::pair<float, float>> BandLimits(const QString& bandId) {
  // Each limit is a number ("1O:20" is no band from 1) within the rule of TLOW and THIGH, the
  // temperatures a band can be typed with.
  const auto [low, high] = BandParts(bandId);
  // The range is checked on the doubles before the cast. As a result, a value too large for a
  // float never reaches static_cast<float> to become infinity.
  if (!low || !high || !TemperatureInRule(*low) || !TemperatureInRule(*high)) return std::nullopt;
  return std::pair<float, float>(static_cast<float>(*low), static_cast<float>(*high));
}

QString BandLimitsRefusal(const QString& bandId) {
  // The id is parsed again only to pick the message. It does not check the range itself, so any id
  // with two numeric parts gets the outside-range text.
  const auto [low, high] = BandParts(bandId);
  return QStringLiteral("The temperature band ") + TrimBlanks(bandId) +
         (low && high ? QStringLiteral(" names a temperature outside -100 to 150")
                      : QStringLiteral(" does not name its temperatures by numbers before and after its \":\"")) +
         QStringLiteral(": no band can be stored with it.");
}

namespace {

bool ClimateStored(Session& s, const QString& climateId) {
  // The station is found by its trimmed id alone.
  return RowExists(s.MainConnection, QStringLiteral("CLIMATE"),
                   Where().eq(QStringLiteral("CLIMATEID"), TrimBlanks(climateId)));
}

}  // namespace

std::optional<QString> MissingClimateName(Session& s, const QString& climateId) {
  // Nullopt is returned only for a station that already has a row. A missing station always gets a
  // name, even an empty one. The prompt shows the id untrimmed.
  if (ClimateStored(s, climateId)) return std::nullopt;
  // A cancelled box gives an empty name, stored as empty text.
  return s.prompter()
      .input(QStringLiteral("Please give name for climateId ") + climateId, {}, climateId)
      .value_or(QStringLiteral(""));
}

void AddClimateNamed(Session& s, const QString& climateId, const QString& stationName, int& added) {
  // This check is repeated, so calling the function after MissingClimateName returned nullopt
  // writes nothing and counts nothing.
  if (ClimateStored(s, climateId)) return;
  InsertRow(s.MainConnection, QStringLiteral("CLIMATE"),
            {{QStringLiteral("CLIMATEID"), TrimBlanks(climateId)},
             {QStringLiteral("NAME"), stationName},
             {QStringLiteral("TYPE"), " "}});
  // The counter grows only when the row was inserted, never for a station that was already stored.
  ++added;
}

void AddClimateIfMissing(Session& s, const QString& climateId, int& added, QString& stationName) {
  // A name given by the caller is stored without asking. With an empty name, a station that exists
  // returns here with nothing written, and the caller's name stays empty.
  if (stationName.isEmpty()) {
    const std::optional<QString> asked = MissingClimateName(s, climateId);
    if (!asked) return;
    // The answer, possibly empty after a cancel, is written back to the caller's variable before
    // the row is stored.
    stationName = *asked;
  }
  AddClimateNamed(s, climateId, stationName, added);
}

bool UpdateCustEndUse(Session& s, const QString& endUseId, const QString& customerId, double multiple, double energy,
                      bool replace) {
  const QString customer = TrimBlanks(customerId);
  const QString endUse = TrimBlanks(endUseId);
  const ColumnValues values = {{QStringLiteral("CUSTOMERID"), customer},
                               {QStringLiteral("ENDUSEID"), endUse},
                               {QStringLiteral("MULTIPLE"), multiple},
                               {QStringLiteral("ENERGY"), energy}};
  // Without `replace`, an existing link is kept and the function returns false. With it, the full
  // values are written again; the key columns are unchanged, so in effect only MULTIPLE and ENERGY
  // change.
  const RowWrite w = InsertOrOverwrite(s.MainConnection, QStringLiteral("CUSTENDUSE"),
                                       Where().eq(QStringLiteral("CUSTOMERID"), customer).eq("ENDUSEID", endUse),
                                       values, replace ? std::optional(values) : std::nullopt);
  return w != RowWrite::Kept;
}

bool UpdateClimateData(Session& s, const QString& climateId, const QDate& date, float temperature, int& added) {
  const QString id = TrimBlanks(climateId);
  // Temperatures are kept with one decimal.
  const double t = ToNumber(FormatSqlNumber(temperature));
  try {
    // This is computed inside the try, so a DbError it raises is shown and returns false, like a
    // database failure.
    const QVariant day = DayKeyValue(date);
    const Where key = Where().eq(QStringLiteral("CLIMATEID"), id).eq(QStringLiteral("DATE"), day);
    Connection& db = s.MainConnection;
    int stored = 0;
    // A check, then an update or an insert, is used here instead of InsertOrOverwrite. Updates
    // also count: `stored` is the number of rows UpdateRows reports, so it can be 0 or more than
    // 1.
    if (RowExists(db, QStringLiteral("CLIMATEDATA"), key)) {
      stored = UpdateRows(db, QStringLiteral("CLIMATEDATA"), {{QStringLiteral("TEMPERATURE"), t}}, key);
    } else {
      InsertRow(db, QStringLiteral("CLIMATEDATA"),
                {{QStringLiteral("CLIMATEID"), id}, {QStringLiteral("DATE"), day}, {QStringLiteral("TEMPERATURE"), t}});
      stored = 1;
    }
    // The counter changes only after the write succeeded. On a DbError it is left as it was.
    added += stored;
    return true;
  } catch (const DbError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    return false;
  }
}

void AddDayTypeDef(Session& s, const QString& countryId, const QString& dayTypeId, int& added) {
  // NAME takes the trimmed day type id.
  AddCountryId(s, QStringLiteral("DAYTYPEDEF"), QStringLiteral("DAYTYPEID"), QStringLiteral("NAME"), countryId,
               dayTypeId, added);
}

void AddEndUseClass(Session& s, const QString& countryId, const QString& classId, int& added) {
  // NAME takes the trimmed end-use class id.
  AddCountryId(s, QStringLiteral("ENDUSECLASS"), QStringLiteral("ENDUSECLASSID"), QStringLiteral("NAME"), countryId,
               classId, added);
}

void UpdateEndUseName(Session& s, const QString& countryId, const QString& customerId, const QString& endUseId,
                      int& added, const QString& name, const QString& classId, StoredAnalysisSettings& settings) {
  const QString country = TrimBlanks(countryId);
  const QString customer = TrimBlanks(customerId);
  const QString endUse = TrimBlanks(endUseId);
  // The class id is trimmed before it is cut, so leading blanks do not use up its 4 places. The
  // name is stored untrimmed.
  const ColumnValues values = Joined({{kCountry, country},
                                      {QStringLiteral("CUSTOMERID"), customer},
                                      {QStringLiteral("ENDUSEID"), endUse},
                                      {QStringLiteral("ENDUSECLASSID"), TrimBlanks(classId).left(kClassIdLength)},
                                      {QStringLiteral("NAME"), name}},
                                     AnalysisColumns(settings));
  // The same values serve for insert and overwrite, so every column, including all analysis
  // settings, is replaced on an existing row.
  InsertOrOverwrite(s.MainConnection, QStringLiteral("ENDUSENAME"),
                    Where().eq(kCountry, country).eq(QStringLiteral("CUSTOMERID"), customer).eq("ENDUSEID", endUse),
                    values, values);
  // This counts every call that returned, inserts and overwrites alike, unlike the writers that
  // count inserts only.
  ++added;
}

void AddVoltageLevel(Session& s, const VoltageLevelValues& level, int levelId, const QString& gridId) {
  // The country comes from the current case, not from a parameter.
  const QString country = TrimBlanks(s.Case.CurrentCountryId);
  const QString grid = TrimBlanks(gridId);
  AddIfMissing(s, QStringLiteral("VOLTAGELEVEL"),
               Where().eq(kCountry, country).eq(QStringLiteral("GRIDID"), grid).eq(QStringLiteral("LEVELID"), levelId),
               {{kCountry, country},
                {QStringLiteral("GRIDID"), grid},
                {QStringLiteral("LEVELID"), levelId},
                {QStringLiteral("VARIABLEPERCENT"), level.VariablePercent},
                {QStringLiteral("CONSTPERCENT"), level.ConstPercent},
                {QStringLiteral("NumberOfTrafos"), level.NumberOfTrafos},
                {QStringLiteral("NAME"), level.Name},
                {QStringLiteral("ANNUALCOST"), level.AnnualCost}},
               nullptr);
}

void UpdateOwner(Session& s, int ownerId, const QString& organisation, const QString& caseId) {
  const ColumnValues values = {{QStringLiteral("OWNERID"), ownerId},
                               {QStringLiteral("OWNER"), organisation},
                               {QStringLiteral("CASEID"), TrimBlanks(caseId)}};
  // The row is found by OWNERID alone. OWNER is stored untrimmed, and an existing owner's
  // organisation and case are replaced.
  InsertOrOverwrite(s.MainConnection, QStringLiteral("OWNER"), Where().eq(QStringLiteral("OWNERID"), ownerId), values,
                    values);
}

void AddSeasonDef(Session& s, const QString& countryId, const QString& seasonId, int& added, QString& calendarId,
                  QString& seasonName) {
  // The defaults are set before trimming and written back untrimmed. The stored key and name are
  // then trimmed, except NAME, which stays as given.
  if (calendarId.isEmpty()) calendarId = s.Case.CurrentCalendarId;
  if (seasonName.isEmpty()) seasonName = seasonId;
  const QString country = TrimBlanks(countryId);
  const QString calendar = TrimBlanks(calendarId);
  const QString season = TrimBlanks(seasonId);
  AddIfMissing(s, QStringLiteral("SEASONDEF"),
               Where().eq(kCountry, country).eq(QStringLiteral("CALID"), calendar).eq("SEASONID", season),
               {{kCountry, country},
                {QStringLiteral("CALID"), calendar},
                {QStringLiteral("SEASONID"), season},
                {QStringLiteral("NAME"), seasonName}},
               &added);
}

void AddSeason(Session& s, const QString& countryId, int monthNo, const QString& seasonName, const QString& seasonId,
               const QString& calendarId) {
  const QString country = TrimBlanks(countryId);
  const QString calendar = TrimBlanks(calendarId);
  // SEASONID is not part of the key. So each month number holds at most one season per country and
  // calendar, and a month already stored keeps its season.
  AddIfMissing(s, QStringLiteral("SEASON"),
               Where().eq(kCountry, country).eq(QStringLiteral("CALID"), calendar).eq("MONTHNO", monthNo),
               {{kCountry, country},
                {QStringLiteral("MONTHNO"), monthNo},
                {QStringLiteral("NAME"), seasonName},
                {QStringLiteral("SEASONID"), TrimBlanks(seasonId)},
                {QStringLiteral("CALID"), calendar}},
               nullptr);
}

void AddTariff(Session& s, const QString& countryId, const QString& tariffId, int& added) {
  AddCountryId(s, QStringLiteral("TARIFF"), QStringLiteral("TARIFFID"), QStringLiteral("TARNAME"), countryId, tariffId,
               added);
}

void AddTempBand(Session& s, const QString& countryId, const QString& bandId, const QString& seasonId,
                 const QString& calendarId, int& added) {
  const QString country = TrimBlanks(countryId);
  const QString calendar = TrimBlanks(calendarId);
  const QString band = TrimBlanks(bandId);
  const QString season = TrimBlanks(seasonId);
  const std::optional<std::pair<float, float>> limits = BandLimits(band);
  // The id is refused before any database access, so an unusable band stores nothing and counts
  // nothing. Examples: "5:15" gives TLOW 5 and THIGH 15; "ALL" gives -100 and 100.
  if (!limits) throw DbError(BandLimitsRefusal(band));
  const auto [low, high] = *limits;
  // SEASONID is in the key, so the same band id in two seasons makes two rows.
  AddIfMissing(s, QStringLiteral("TEMPBAND"),
               Where()
                   .eq(kCountry, country)
                   .eq(QStringLiteral("CALID"), calendar)
                   .eq(QStringLiteral("TEMPBANDID"), band)
                   .eq(QStringLiteral("SEASONID"), season),
               {{kCountry, country},
                {QStringLiteral("CALID"), calendar},
                {QStringLiteral("TEMPBANDID"), band},
                {QStringLiteral("SEASONID"), season},
                {QStringLiteral("TLOW"), low},
                {QStringLiteral("THIGH"), high},
                {QStringLiteral("TYPICALTEMP"), 0}},
               &added);
}

void AddTotalLoadName(Session& s, const QString& countryId, const QString& customerId, const QString& tariffId,
                      int& added, QString& classId, QString& name, const QString& marketId, const QString& sectId,
                      const QString& heatId) {
  const QString country = TrimBlanks(countryId);
  const QString customer = TrimBlanks(customerId);
  const QString tariff = TrimBlanks(tariffId);
  TotalLoadNameDefaults(customer, classId, name);
  ColumnValues values = {{QStringLiteral("TOTALLOADCLASSID"), classId},
                         {QStringLiteral("DATABASE"), QStringLiteral(" ")},
                         {QStringLiteral("NAME"), name}};
  // The market columns are written only with a MarketID. Then SectID and HeatID are written even
  // when empty. Without one, an overwritten row keeps its stored market ids, because they are
  // absent from the overwrite values.
  if (!marketId.isEmpty()) {
    values = Joined(values, {{QStringLiteral("MarketID"), marketId},
                             {QStringLiteral("SectID"), sectId},
                             {QStringLiteral("HeatID"), heatId}});
  }
  const ColumnValues keys = {{kCountry, country}, {QStringLiteral("CUSTOMERID"), customer}, {"TARIFFID", tariff}};
  const RowWrite w =
      InsertOrOverwrite(s.MainConnection, QStringLiteral("TOTALLOADNAME"),
                        Where().eq(kCountry, country).eq(QStringLiteral("CUSTOMERID"), customer).eq("TARIFFID", tariff),
                        Joined(keys, values), values);
  if (w == RowWrite::Inserted) ++added;
}

void UpdateTotalLoadName(Session& s, const QString& countryId, const QString& customerId, const QString& tariffId,
                         int& added, QString& classId, QString& name, StoredAnalysisSettings& settings, double multiple,
                         double energy) {
  const QString country = TrimBlanks(countryId);
  const QString customer = TrimBlanks(customerId);
  const QString tariff = TrimBlanks(tariffId);
  TotalLoadNameDefaults(customer, classId, name);
  const ColumnValues values = Joined(Joined({{kCountry, country},
                                             {QStringLiteral("CUSTOMERID"), customer},
                                             {QStringLiteral("TARIFFID"), tariff},
                                             {QStringLiteral("TOTALLOADCLASSID"), classId},
                                             {QStringLiteral("NAME"), name}},
                                            AnalysisColumns(settings)),
                                     {{QStringLiteral("MULTIPLE"), multiple}, {QStringLiteral("ENERGY"), energy}});
  // Overwritten rows are not counted, though all their columns, including MULTIPLE and ENERGY, are
  // replaced.
  const RowWrite w = InsertOrOverwrite(
      s.MainConnection, QStringLiteral("TOTALLOADNAME"),
      Where().eq(kCountry, country).eq(QStringLiteral("CUSTOMERID"), customer).eq("TARIFFID", tariff), values, values);
  if (w == RowWrite::Inserted) ++added;
}

bool updatetotalloadclass(Session& s, const QString& countryId, const QString& classId, int& added, QString& name) {
  const QString country = TrimBlanks(countryId);
  // The id is cut before it is trimmed: " AB12" becomes " AB1" and then "AB1", so leading blanks
  // use up places here, unlike UpdateEndUseName.
  const QString id = TrimBlanks(classId.left(kClassIdLength));
  // Without a name an existing class keeps the one it has.
  const bool named = !name.isEmpty();
  // The default name is written back to the caller untrimmed of nothing: it is the trimmed,
  // 4-character id.
  if (!named) name = id;
  const ColumnValues values = {{kCountry, country},
                               {QStringLiteral("TOTALLOADCLASSID"), id},
                               {QStringLiteral("NAME"), name.left(kClassNameLength)}};
  try {
    const RowWrite w = InsertOrOverwrite(s.MainConnection, QStringLiteral("TOTALLOADCLASS"),
                                         Where().eq(kCountry, country).eq(QStringLiteral("TOTALLOADCLASSID"), id),
                                         values, named ? std::optional(values) : std::nullopt);
    if (w == RowWrite::Inserted) ++added;
    return true;
  } catch (const DbError& e) {
    // Only DbError is caught. A failure leaves the counter unchanged and shows the reason with
    // this function's name in front.
    s.prompter().message(FailureText(e, QStringLiteral("Error in updatetotalloadclass: ") + e.description()));
    return false;
  }
}

}  // namespace kw::session
