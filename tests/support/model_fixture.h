#pragma once
// A small model database built by code: a session whose main connection is open on a new main
// database with one case, and builders for the model tables (calendar, bands, climate, case
// lines, profiles, metered days).

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

#include "fixtures.h"
#include "session/database.h"

namespace kw::test {

class ModelFixture {
 public:
  // A main database with the case "TEST" (country "NO", calendar "CAL", climate "C1", grid "G1",
  // 1 January 2005 for 365 days, hourly) read into the session; `caseValues` override columns
  // of its CASEDATA row.
  explicit ModelFixture(const QVariantMap& caseValues = {});

  TestEnv env;
  session::Session& s = env.session;
  session::Connection& db() { return s.MainConnection; }
  ScriptedPrompter& prompter() { return env.prompter; }
  // Re-reads the case row into the session.
  void readCase();

  // ---- Calendar (country "NO", calendar "CAL" unless given) ----
  void addDaytype(const QString& id, bool isDefault = false, const QString& name = {});
  void addWeekday(int dayNo, const QString& daytypeId);  // 1 = Sunday … 7 = Saturday
  void addSeason(const QString& id, bool isDefault = false, const QString& calendar = QStringLiteral("CAL"));
  void addTempBand(const QString& id, const QString& season, float low, float high, float typical,
                   const QString& calendar = QStringLiteral("CAL"));
  void addSeasonPeriod(int monthNo, const QString& seasonId, const QString& name);
  void addFixedHoliday(int month, int day, const QString& daytypeId, const QString& name = QStringLiteral("Holiday"));
  void addSpecialDate(const QDate& date, const QString& daytypeId, const QString& name = QStringLiteral("Special"));
  void addMoveableHoliday(int daysFromEaster, const QString& daytypeId, const QString& name = QStringLiteral("Easter"));
  void addSummerHoliday(int startWeek, int endWeek, const QString& daytypeId);
  // Day types WORKDAY (default, Monday to Friday), SATURDAY, SUNDAY and the holiday-only HOLIDAY;
  // seasons SUMMER (months 4–9) and WINTER (default; months 1–3 and 10–12); bands COLD (-50..0)
  // and MILD (0..50) of WINTER. WINTER has 3 band slots and SUMMER 1, so (1 + 3) × 3 season load
  // types and one for HOLIDAY: 13. Numbered day types SATURDAY 1, SUNDAY 2, WORKDAY 3, HOLIDAY 4;
  // seasons SUMMER 1, WINTER 2; bands COLD 2, MILD 3; the default load type is 6.
  void addStandardCalendar();

  // ---- Climate ----
  void addClimate(const QString& id, const QString& name = QStringLiteral("Station"), const QString& type = {});
  // Daily temperatures from `first` on; a NaN value leaves that day without a row.
  void addTemperatures(const QString& id, const QDate& first, const std::vector<float>& temperatures);
  void setClimateCoeff(float today, float yesterday, float dayBeforeYesterday);

  // ---- Case lines and names ----
  void addCustomerLine(int lineNo, const QString& customerId, const QString& tariffId, int levelId, double energyGWh,
                       double number, const QVariantMap& more = {});
  void addTotalloadName(const QString& customerId, const QString& tariffId, const QVariantMap& more = {});

  // ---- Profiles ----
  void addProfile(const QString& customerId, const QString& tariffId, const QString& daytypeId, const QString& seasonId,
                  const QString& bandId, const QString& plane, const std::vector<float>& values);
  void addEnduseProfile(const QString& enduseId, const QString& customerId, const QString& daytypeId,
                        const QString& seasonId, const QString& bandId, const QString& plane,
                        const std::vector<float>& values);
};

// The calendar of ModelFixture::addStandardCalendar (calendar "CAL") in any main database.
void AddStandardCalendar(session::Connection& db);

// A new metered database in the scratch folder. With `aliasKeyed` it has the current schema
// (days keyed by ALIAS); without, the older layout whose days are keyed by SINGLECUSTID and
// whose register has no ALIAS column.
QString NewMeteredDatabase(const TestEnv& env, const QString& name, bool aliasKeyed);

// One metered day row (ALIAS key when alias >= 0, else SINGLECUSTID).
void AddMeteredDay(session::Connection& db, const QString& customerId, int alias, const QDate& day,
                   const std::vector<float>& values, bool estimated = false);

// One day of a case's metered load (METEREDLOAD), the date stored as "YYYY-MM-DD".
void AddMeteredLoadDay(session::Connection& db, const QString& countryId, const QString& caseId, const QDate& day,
                       const std::vector<float>& values);

// The stored days of METEREDLOAD in key order, one text each: CASEID, DATE, INTERVALS and the
// values to two decimals (packing keeps about five digits of a day's range).
QStringList MeteredLoadDayTexts(const session::Connection& db);

}  // namespace kw::test
