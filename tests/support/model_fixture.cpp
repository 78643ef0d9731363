/*
 * Builds small test databases by inserting rows through AddRow. ModelFixture opens a new main
 * database in its TestEnv, adds the case row "TEST" and reads it into the session. Its builder
 * methods then add calendar, climate, case-line and profile rows over that same main connection.
 * Load curves pass through Curve, which packs a day's values with EncodeHVector into the four
 * curve columns. Merge lets a caller's map override the default columns of a row. The free
 * functions create metered databases in the ALIAS-keyed or the SINGLECUSTID-keyed layout, add
 * metered days and case load days, and read METEREDLOAD back as text for comparison.
 */
#include "model_fixture.h"

#include <QSqlQuery>
#include <cmath>

#include "session/current_case.h"
#include "session/hvector.h"
#include "session/schema.h"

namespace kw::test {

using session::Connection;

namespace {

// Gives the HMAX, HMIN, HVECTOR and INTERVALS columns, keyed by the names AddRow writes. Profile,
// enduse, metered and load rows all use this one packing.
QVariantMap Curve(const std::vector<float>& values) {
  const session::PackedCurve c = session::EncodeHVector(values);
  return {{"HMAX", c.hmax}, {"HMIN", c.hmin}, {"HVECTOR", c.codes}, {"INTERVALS", c.intervals}};
}

// `a` is taken by value, and each key of `b` overwrites it, so `b` wins. For example,
// Merge({{"YEAR", 2005}, {"CALID", "CAL"}}, {{"YEAR", 2010}}) yields YEAR 2010 and keeps CALID
// "CAL". Callers pass the defaults as `a` and the overrides as `b`.
QVariantMap Merge(QVariantMap a, const QVariantMap& b) {
  for (auto it = b.begin(); it != b.end(); ++it) a[it.key()] = it.value();
  return a;
}

}  // namespace

ModelFixture::ModelFixture(const QVariantMap& caseValues) {
  s.MainConnection.open(env.newMainDatabase());
  // caseValues are merged over the defaults, so a test can change one column such as NOOFDAYS
  // without restating the others.
  TestEnv::addCase(
      db(), "TEST",
      Merge({{"CALID", "CAL"}, {"CLIMATEID", "C1"}, {"GRIDID", "G1"}, {"YEAR", 2005}, {"NOOFDAYS", 365}}, caseValues));
  // s.Case is passed whole to ReadCase, so the case id is set first to name the row just added.
  s.Case.CurrentCaseId = "TEST";
  readCase();
}

void ModelFixture::readCase() { session::ReadCase(db(), prompter(), s.Case); }

namespace {

// An empty name falls back to the id, so AddDaytype(db, "WORKDAY", true, {}) stores NAME
// "WORKDAY".
void AddDaytype(session::Connection& db, const QString& id, bool isDefault, const QString& name) {
  AddRow(db, "DAYTYPEDEF",
         {{"COUNTRYID", "NO"}, {"DAYTYPEID", id}, {"NAME", name.isEmpty() ? id : name}, {"Default", isDefault}});
}

// NAME is just the day number as text, for example "2" for day 2.
void AddWeekday(session::Connection& db, int dayNo, const QString& daytypeId) {
  AddRow(db, "DAYTYPE",
         {{"COUNTRYID", "NO"}, {"DAYNO", dayNo}, {"DAYTYPEID", daytypeId}, {"NAME", QString::number(dayNo)}});
}

// NAME is the lowercased id, for example "winter" for WINTER.
void AddSeason(session::Connection& db, const QString& id, bool isDefault, const QString& calendar) {
  AddRow(db, "SEASONDEF",
         {{"COUNTRYID", "NO"}, {"CALID", calendar}, {"SEASONID", id}, {"NAME", id.toLower()}, {"Default", isDefault}});
}

void AddTempBand(session::Connection& db, const QString& id, const QString& season, float low, float high,
                 float typical, const QString& calendar) {
  AddRow(db, "TEMPBAND",
         {{"COUNTRYID", "NO"},
          {"CALID", calendar},
          {"TEMPBANDID", id},
          {"SEASONID", season},
          {"TLOW", low},
          {"THIGH", high},
          {"TYPICALTEMP", typical}});
}

// The calendar is fixed to "CAL" here, while the season and band builders take a calendar
// argument.
void AddSeasonPeriod(session::Connection& db, int monthNo, const QString& seasonId, const QString& name) {
  AddRow(db, "SEASON",
         {{"COUNTRYID", "NO"}, {"CALID", "CAL"}, {"MONTHNO", monthNo}, {"NAME", name}, {"SEASONID", seasonId}});
}

}  // namespace

void ModelFixture::addDaytype(const QString& id, bool isDefault, const QString& name) {
  AddDaytype(db(), id, isDefault, name);
}

void ModelFixture::addWeekday(int dayNo, const QString& daytypeId) { AddWeekday(db(), dayNo, daytypeId); }

void ModelFixture::addSeason(const QString& id, bool isDefault, const QString& calendar) {
  AddSeason(db(), id, isDefault, calendar);
}

void ModelFixture::addTempBand(const QString& id, const QString& season, float low, float high, float typical,
                               const QString& calendar) {
  AddTempBand(db(), id, season, low, high, typical, calendar);
}

void ModelFixture::addSeasonPeriod(int monthNo, const QString& seasonId, const QString& name) {
  AddSeasonPeriod(db(), monthNo, seasonId, name);
}

void ModelFixture::addFixedHoliday(int month, int day, const QString& daytypeId, const QString& name) {
  AddRow(db(), "FHOLIDAY",
         {{"COUNTRYID", "NO"}, {"MONTH", month}, {"DAY", day}, {"NAME", name}, {"DAYTYPEID", daytypeId}});
}

void ModelFixture::addSpecialDate(const QDate& date, const QString& daytypeId, const QString& name) {
  AddRow(db(), "XHOLIDAY", {{"COUNTRYID", "NO"}, {"DATE", date}, {"NAME", name}, {"DAYTYPEID", daytypeId}});
}

// DAYINTERVAL holds the signed number of days counted from Easter.
void ModelFixture::addMoveableHoliday(int daysFromEaster, const QString& daytypeId, const QString& name) {
  AddRow(db(), "DHOLIDAY",
         {{"COUNTRYID", "NO"}, {"DAYINTERVAL", daysFromEaster}, {"NAME", name}, {"DAYTYPEID", daytypeId}});
}

void ModelFixture::addSummerHoliday(int startWeek, int endWeek, const QString& daytypeId) {
  AddRow(db(), "SHOLIDAY", {{"COUNTRYID", "NO"}, {"START", startWeek}, {"END", endWeek}, {"DAYTYPEID", daytypeId}});
}

void ModelFixture::addStandardCalendar() { AddStandardCalendar(db()); }

// Is a free function, so any main database connection can receive the same calendar without a
// ModelFixture.
void AddStandardCalendar(session::Connection& db) {
  AddDaytype(db, "WORKDAY", true, {});
  AddDaytype(db, "SATURDAY", false, {});
  AddDaytype(db, "SUNDAY", false, {});
  AddDaytype(db, "HOLIDAY", false, {});
  AddWeekday(db, 1, "SUNDAY");
  // Days 2 to 6 (Monday to Friday) get WORKDAY; days 1 and 7 are set on their own.
  for (int d = 2; d <= 6; ++d) AddWeekday(db, d, "WORKDAY");
  AddWeekday(db, 7, "SATURDAY");
  AddSeason(db, "WINTER", true, "CAL");
  AddSeason(db, "SUMMER", false, "CAL");
  // Only WINTER gets bands; SUMMER has none.
  AddTempBand(db, "COLD", "WINTER", -50, 0, -10, "CAL");
  AddTempBand(db, "MILD", "WINTER", 0, 50, 5, "CAL");
  // For example, m = 3 gives WINTER, m = 4 gives SUMMER and m = 10 gives WINTER again. The NAME is
  // the month number as text.
  for (int m = 1; m <= 12; ++m) AddSeasonPeriod(db, m, m >= 4 && m <= 9 ? "SUMMER" : "WINTER", QString::number(m));
}

void ModelFixture::addClimate(const QString& id, const QString& name, const QString& type) {
  QVariantMap row{{"CLIMATEID", id}, {"NAME", name}};
  // With an empty type the TYPE column is left out of the row, so the table's own default applies.
  if (!type.isEmpty()) row["TYPE"] = type;
  AddRow(db(), "CLIMATE", row);
}

void ModelFixture::addTemperatures(const QString& id, const QDate& first, const std::vector<float>& temperatures) {
  // All the days are inserted in one transaction, so a year of readings commits once.
  db().beginTransaction();
  for (size_t i = 0; i < temperatures.size(); ++i) {
    // Index i always maps to first + i. A NaN at index 2 therefore leaves the third day missing
    // without shifting the later days.
    if (std::isnan(temperatures[i])) continue;
    AddRow(db(), "CLIMATEDATA",
           {{"CLIMATEID", id}, {"DATE", first.addDays(static_cast<qint64>(i))}, {"TEMPERATURE", temperatures[i]}});
  }
  db().commit();
}

void ModelFixture::setClimateCoeff(float today, float yesterday, float dayBeforeYesterday) {
  AddRow(db(), "CLIMATECOEFF",
         {{"COUNTRYID", "NO"}, {"TODAY", today}, {"YESTERDAY", yesterday}, {"DAYBEFOREYESTERDAY", dayBeforeYesterday}});
}

void ModelFixture::addCustomerLine(int lineNo, const QString& customerId, const QString& tariffId, int levelId,
                                   double energyGWh, double number, const QVariantMap& more) {
  // `more` is merged last, so it can override any default column, including CASEID, YEAR or
  // ENERGYTCORR.
  AddRow(db(), "CUSTOMERALLOCATION",
         Merge({{"COUNTRYID", "NO"},
                {"CASEID", "TEST"},
                {"LINENO", lineNo},
                {"YEAR", "2005"},
                {"CUSTOMERID", customerId},
                {"TARIFFID", tariffId},
                {"LEVELID", levelId},
                {"ENERGY", energyGWh},
                {"ENERGYTCORR", 0.0},
                {"NUMBER", number}},
               more));
}

void ModelFixture::addTotalloadName(const QString& customerId, const QString& tariffId, const QVariantMap& more) {
  AddRow(db(), "TOTALLOADNAME",
         Merge({{"COUNTRYID", "NO"}, {"CUSTOMERID", customerId}, {"TARIFFID", tariffId}, {"NAME", customerId}}, more));
}

void ModelFixture::addProfile(const QString& customerId, const QString& tariffId, const QString& daytypeId,
                              const QString& seasonId, const QString& bandId, const QString& plane,
                              const std::vector<float>& values) {
  // The curve columns are merged over the key columns, and `plane` is stored in TYPE.
  AddRow(db(), "TOTALLOADDATA",
         Merge({{"COUNTRYID", "NO"},
                {"CUSTOMERID", customerId},
                {"TARIFFID", tariffId},
                {"DAYTYPEID", daytypeId},
                {"SEASONID", seasonId},
                {"TEMPBANDID", bandId},
                {"TYPE", plane}},
               Curve(values)));
}

void ModelFixture::addEnduseProfile(const QString& enduseId, const QString& customerId, const QString& daytypeId,
                                    const QString& seasonId, const QString& bandId, const QString& plane,
                                    const std::vector<float>& values) {
  AddRow(db(), "ENDUSEDATA",
         Merge({{"COUNTRYID", "NO"},
                {"ENDUSEID", enduseId},
                {"CUSTOMERID", customerId},
                {"DAYTYPEID", daytypeId},
                {"SEASONID", seasonId},
                {"TEMPBANDID", bandId},
                {"TYPE", plane}},
               Curve(values)));
}

// The ALIAS-keyed file comes from the schema module's Metered kind. The older layout is built here
// by hand with two tables.
QString NewMeteredDatabase(const TestEnv& env, const QString& name, bool aliasKeyed) {
  const QString p = env.path(name);
  if (aliasKeyed) {
    session::CreateDatabaseFile(p, session::DatabaseKind::Metered);
    return p;
  }
  Connection db;
  db.create(p);
  // Ids compare with COLLATE NOCASE, and the key is (SINGLECUSTID, DATO). Adding the same customer
  // and day twice, even with ids that differ only in case, breaks the key.
  db.exec(
      "CREATE TABLE METEREDDATA (DATO DATE NOT NULL, SINGLECUSTID VARCHAR(50) COLLATE NOCASE NOT NULL, "
      "HMAX FLOAT, HMIN FLOAT, HVECTOR BLOB(192), INTERVALS SMALLINT, ESTIMATED BOOLEAN DEFAULT 0, "
      "PRIMARY KEY (SINGLECUSTID, DATO))");
  db.exec(
      "CREATE TABLE SINGLECUSTINFO (SINGLECUSTID VARCHAR(50) COLLATE NOCASE NOT NULL PRIMARY KEY, "
      "NAME VARCHAR(50) COLLATE NOCASE, CLIMATEID VARCHAR(8) COLLATE NOCASE, TARIFFID VARCHAR(20) COLLATE NOCASE, "
      "ADRESS VARCHAR(50) COLLATE NOCASE, ENDUSEID VARCHAR(20) COLLATE NOCASE, BuildingType VARCHAR(20) COLLATE "
      "NOCASE)");
  // The connection is closed before returning, so the caller can open the path itself.
  db.close();
  return p;
}

void AddMeteredDay(Connection& db, const QString& customerId, int alias, const QDate& day,
                   const std::vector<float>& values, bool estimated) {
  QVariantMap row = Merge({{"DATO", day}, {"ESTIMATED", estimated}}, Curve(values));
  // An alias of -1, as MeteredFixture::key gives for the older layout, selects SINGLECUSTID. The
  // row never carries both keys, since the older METEREDDATA has no ALIAS column.
  if (alias >= 0) {
    row["ALIAS"] = alias;
  } else {
    row["SINGLECUSTID"] = customerId;
  }
  AddRow(db, "METEREDDATA", row);
}

void AddMeteredLoadDay(Connection& db, const QString& countryId, const QString& caseId, const QDate& day,
                       const std::vector<float>& values) {
  // The date is stored as ISO text, so it reads back as "2005-01-01" in MeteredLoadDayTexts.
  AddRow(db, "METEREDLOAD",
         Merge({{"COUNTRYID", countryId}, {"CASEID", caseId}, {"DATE", day.toString(Qt::ISODate)}}, Curve(values)));
}

QStringList MeteredLoadDayTexts(const Connection& db) {
  QStringList out;
  QSqlQuery q = db.query(
      "SELECT CASEID, \"DATE\", HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDLOAD ORDER BY COUNTRYID, CASEID, \"DATE\"");
  while (q.next()) {
    // The first three cells are CASEID, DATE and INTERVALS; the decoded values follow, printed
    // with two decimals (1.5 prints "1.50").
    QStringList cells{q.value(0).toString(), q.value(1).toString(), q.value(5).toString()};
    const auto values = session::DecodeHVector(q.value(2).toFloat(), q.value(3).toFloat(), q.value(4).toByteArray(),
                                               q.value(5).toInt());
    // When DecodeHVector yields no values, the line keeps only its three key cells.
    if (values) {
      for (const float v : *values) cells << QString::number(v, 'f', 2);
    }
    out << cells.join(' ');
  }
  return out;
}

}  // namespace kw::test
