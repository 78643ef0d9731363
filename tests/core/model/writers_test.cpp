/*
 * Tests the writers of the model database and the metered database. These save total-load and
 * end-use curves and confidence days with keep or overwrite, add missing key rows, store the
 * case's metered load, refuse invalid dates, read and save analysis settings, copy customer curves
 * and end-use links, and keep the single-customer register under either key scheme. Each test
 * seeds a ModelFixture, calls a writer and checks its result code, the rows left behind through
 * scalar queries, and the prompter's messages. StoredB reads a curve back through
 * ReadTotalloadProfile, so each write is checked by the lookup the model reads with.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "../session/session_fixture.h"
#include "held_database.h"
#include "model/analysis_settings.h"
#include "model/metered_data.h"
#include "model/metered_load.h"
#include "model/profile_copies.h"
#include "model/profile_writers.h"
#include "model/profiles.h"
#include "model_fixture.h"
#include "session/dates.h"
#include "session/model_writers.h"

using namespace kw::model;
using kw::test::AddRow;
using kw::test::ModelFixture;

namespace {

std::vector<float> Flat(int n, float v) { return std::vector<float>(static_cast<size_t>(n), v); }

// Returns -999 when no curve is found, a value no test stores.
float StoredB(ModelFixture& f, const QString& customer, const QString& tariff, const QString& plane = "B") {
  const ProfileCurve c = ReadTotalloadProfile(f.s, "NO", "WORKDAY", plane, customer, "WINTER", tariff, "*", 1);
  return c.Status == kProfileFound ? c.Values[0] : -999;
}

}  // namespace

// The first save inserts. A second save without overwrite keeps the row, and the stored value
// stays 2.
TEST(ProfileWriters, InsertKeepOrOverwrite) {
  ModelFixture f;
  EXPECT_EQ(SaveTotalloadProfile(f.s, "NO", "HOUSE", "T1", "WORKDAY", "WINTER", "B", "*", Flat(24, 2), false),
            kRowInserted);
  EXPECT_EQ(SaveTotalloadProfile(f.s, "NO", "HOUSE", "T1", "WORKDAY", "WINTER", "B", "*", Flat(24, 3), false),
            kRowKept);
  EXPECT_NEAR(StoredB(f, "HOUSE", "T1"), 2, 1e-5);
  // Keys with spaces and lower case find the same row. The 96 values replace the 24, so one row
  // remains, with 96 intervals and 192 bytes at two bytes per value.
  EXPECT_EQ(SaveTotalloadProfile(f.s, "NO", " house ", "T1", "workday", "WINTER", "B", "*", Flat(96, 3), true),
            kRowOverwritten);
  EXPECT_NEAR(StoredB(f, "HOUSE", "T1"), 3, 1e-5);
  EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM TOTALLOADDATA").toInt(), 1);
  EXPECT_EQ(f.db().scalar("SELECT INTERVALS FROM TOTALLOADDATA").toInt(), 96);
  EXPECT_EQ(f.db().scalar("SELECT LENGTH(HVECTOR) FROM TOTALLOADDATA").toInt(), 192);

  // An empty season is stored as "*".
  EXPECT_EQ(SaveEnduseProfile(f.s, "NO", "HEATER", "WORKDAY", "", "B", "HOUSE", "*", Flat(24, 1), false), kRowInserted);
  EXPECT_EQ(f.db().scalar("SELECT SEASONID FROM ENDUSEDATA").toString(), "*");

  // The second save without overwrite keeps 10, and the third save, with overwrite, stores 30.
  EXPECT_EQ(SaveTotalloadConfidence(f.s, "NO", "HOUSE", "T1", "WORKDAY", "WINTER", "*", 10, false), kRowOverwritten);
  EXPECT_EQ(SaveTotalloadConfidence(f.s, "NO", "HOUSE", "T1", "WORKDAY", "WINTER", "*", 20, false), kRowKept);
  EXPECT_EQ(SaveTotalloadConfidence(f.s, "NO", "HOUSE", "T1", "WORKDAY", "WINTER", "*", 30, true), kRowOverwritten);
  EXPECT_EQ(f.db().scalar("SELECT DAYS FROM TOTALLOADCONFIDENCE").toInt(), 30);

  // Ninety-seven values are refused: no row is added and one message is logged.
  EXPECT_EQ(SaveTotalloadProfile(f.s, "NO", "HOUSE", "T1", "SUNDAY", "WINTER", "B", "*", Flat(97, 1), true),
            kRowWriteError);
  EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM TOTALLOADDATA").toInt(), 1);
  EXPECT_EQ(f.prompter().messages().size(), 1);
}

// Profile rows name tariffs, day types, seasons and temperature bands that their key tables lack.
// The adder must create the absent keys only for the countries it is asked for.
TEST(ProfileWriters, MissingKeysOfTheEndUseProfilesAreAdded) {
  ModelFixture f;
  f.addEnduseProfile("HEATER", "HOUSE", "WORKDAY", "WINTER", "-10:0", "B", Flat(24, 1));
  f.addEnduseProfile("HEATER", "HOUSE", "WORKDAY", "WINTER", "-10:0", "A", Flat(24, 1));
  f.addEnduseProfile("LAMP", "HOUSE", "SUNDAY", "*", "*", "B", Flat(24, 1));
  // Every end-use row now names tariff T9, which has no key row.
  f.db().exec("UPDATE ENDUSEDATA SET TARIFFID = 'T9'");
  // WORKDAY already exists, so only SUNDAY is added as a day type.
  f.addDaytype("WORKDAY");
  // A profile of Sweden, whose keys are added only when Sweden is asked for.
  ASSERT_EQ(SaveEnduseProfile(f.s, "SE", "FAN", "WORKDAY", "SUMMER", "B", "HOUSE", "5:20", Flat(24, 1), false),
            kRowInserted);
  // T9; SUNDAY (WORKDAY exists); seasons WINTER and "*"; bands (-10:0, WINTER) and (*, *).
  EXPECT_EQ(AddMissingProfileKeys(f.s, {"NO"}, f.s.Case.CurrentCalendarId), 1 + 1 + 2 + 2);
  EXPECT_EQ(f.prompter().messages(), QStringList{"6 rows added in TARIFF, DAYTYPEDEF, SEASONDEF and TEMPBAND tables."});
  // The band id "-10:0" gives the band's lower temperature -10.
  EXPECT_FLOAT_EQ(f.db().scalar("SELECT TLOW FROM TEMPBAND WHERE TEMPBANDID = '-10:0'").toFloat(), -10);
  // New seasons belong to the current calendar, CAL.
  EXPECT_EQ(f.db().scalar("SELECT CALID FROM SEASONDEF WHERE SEASONID = 'WINTER'").toString(), "CAL");
  // A second pass finds every key present and adds none.
  EXPECT_EQ(AddMissingProfileKeys(f.s, {"NO"}, f.s.Case.CurrentCalendarId), 0);
  // Sweden's WORKDAY, SUMMER and (5:20, SUMMER), each country's rows apart.
  EXPECT_EQ(AddMissingProfileKeys(f.s, {"NO", "SE"}, f.s.Case.CurrentCalendarId), 3);
  const QVariant band = f.db().scalar("SELECT SEASONID FROM TEMPBAND WHERE COUNTRYID = 'SE' AND TEMPBANDID = '5:20'");
  EXPECT_EQ(band.toString(), "SUMMER");
}

// Tests metered load stored for a country and day and read back as energy per case interval. Here
// the case uses 15-minute intervals.
TEST(MeteredLoad, StoresAndReadsDaysAsEnergyPerCaseInterval) {
  ModelFixture f({{"INTEGRATIONPERIOD", 15}});
  const QDate day(2005, 2, 1);
  EXPECT_FALSE(ReadMeteredLoad(f.s, "NO", "TEST", day, 96));
  std::vector<float> hourly(24);
  std::iota(hourly.begin(), hourly.end(), 1.0f);
  // The first save returns 0. A second save without overwrite returns 2 and keeps the first day.
  EXPECT_EQ(SaveMeteredLoad(f.s, "NO", "TEST", day, hourly, false), 0);
  EXPECT_EQ(SaveMeteredLoad(f.s, "NO", "TEST", day, Flat(24, 5), false), 2);
  const auto quarter = ReadMeteredLoad(f.s, "NO", "TEST", day, 96);
  ASSERT_TRUE(quarter);
  ASSERT_EQ(quarter->size(), 96u);
  // The hourly value 1 becomes 1 × 15 / 60 × 1e6 = 250000 per quarter hour.
  EXPECT_NEAR((*quarter)[0], 1 * 15.0 / 60 * 1e6, 100);  // within half a code step of the packing
  EXPECT_NEAR((*quarter)[7], 2 * 15.0 / 60 * 1e6, 100);
  // Overwriting with 96 values of 0.5 and then reading in a 60-minute case sums four quarters per
  // hour, giving 0.5e6.
  EXPECT_EQ(SaveMeteredLoad(f.s, "NO", "TEST", day, Flat(96, 0.5f), true), 0);
  f.s.Case.IntegrationMinutes = 60;
  EXPECT_NEAR((*ReadMeteredLoad(f.s, "NO", "TEST", day, 24))[3], 0.5e6, 1);
  // An empty day is refused with -2.
  EXPECT_EQ(SaveMeteredLoad(f.s, "NO", "TEST", day, {}, true), -2);
}

// A day writer given no day (the zero date, or a date the parts of a file did not make) refuses
// it with a message; nothing is written, so a second try is refused the same way rather than
// failing on a key that an unreachable row holds.
TEST(DayWriters, TheZeroDateAndAnInvalidDateAreRefused) {
  // Each writer is called with one date and reports success as a bool. The entry also holds the
  // message expected on refusal, the query counting its rows, and the layout of the metered
  // database.
  struct Writer {
    const char* name;
    std::function<bool(ModelFixture&, kw::session::MeteredDatabase&, const QDate&)> write;  // true: success
    const char* message;
    const char* count;
    bool aliasKeyed = true;  // the layout of the metered database
  };
  const std::vector<Writer> writers = {
      {"metered day by alias",
       [](ModelFixture& f, kw::session::MeteredDatabase& m, const QDate& d) {
         return Update_metereddata(f.s, m, d, "C", Flat(24, 1), true, 1, false) != kDayError;
       },
       "Error in Update_metereddata: Invalid date, the day is not stored.", "SELECT COUNT(*) FROM METEREDDATA"},
      {"metered day by customer id",
       [](ModelFixture& f, kw::session::MeteredDatabase& m, const QDate& d) {
         return Update_metereddata(f.s, m, d, "C", Flat(24, 1), true, -1, false) != kDayError;
       },
       "Error in Update_metereddata: Invalid date, the day is not stored.", "SELECT COUNT(*) FROM METEREDDATA", false},
      {"metered load of the case",
       [](ModelFixture& f, kw::session::MeteredDatabase&, const QDate& d) {
         return SaveMeteredLoad(f.s, "NO", "TEST", d, Flat(24, 1), true) != -2;
       },
       "Invalid date, the day is not stored.", "SELECT COUNT(*) FROM METEREDLOAD"},
      {"temperature",
       [](ModelFixture& f, kw::session::MeteredDatabase&, const QDate& d) {
         int added = 0;
         return kw::session::UpdateClimateData(f.s, "C1", d, 1, added);
       },
       "Invalid date, the day is not stored.", "SELECT COUNT(*) FROM CLIMATEDATA"},
  };
  for (const Writer& w : writers) {
    // The dates are the zero date, a null date and a date that does not exist, 30 February.
    for (const QDate& day : {kw::session::ZeroDate, QDate(), QDate(2005, 2, 30)}) {
      SCOPED_TRACE(std::string(w.name) + " " + day.toString().toStdString());
      ModelFixture f;
      kw::session::MeteredDatabase metered;
      metered.open(kw::test::NewMeteredDatabase(f.env, "single.db", w.aliasKeyed));
      // Counts of METEREDDATA are read from the metered database, and all other counts from the
      // model database.
      kw::session::Connection& store = QString(w.count).contains("METEREDDATA") ? metered : f.db();
      // Both attempts are refused with the same message and leave no row.
      for (int attempt = 0; attempt < 2; ++attempt) EXPECT_FALSE(w.write(f, metered, day));
      EXPECT_EQ(f.prompter().messages(), (QStringList{w.message, w.message}));
      EXPECT_EQ(store.scalar(w.count).toInt(), 0);
      // A real date is then written, giving exactly one row.
      EXPECT_TRUE(w.write(f, metered, QDate(2005, 2, 1)));
      EXPECT_EQ(store.scalar(w.count).toInt(), 1);
    }
  }
}

// Tests the analysis settings: the defaults when fields are unset, the row chosen by country, and
// a date saved and read back whole.
TEST(AnalysisSettings, DefaultsCountryKeyAndTheDateKeptWhole) {
  ModelFixture f;
  f.addTotalloadName("HOUSE", "T1");
  AddRow(f.db(), "TOTALLOADNAME", {{"COUNTRYID", "SE"}, {"CUSTOMERID", "HOUSE"}, {"TARIFFID", "T1"}, {"ABA", 0}});
  // With no stored settings, the defaults are QualityCheck 1, ABA 1, climate correction on, the
  // current calendar, the database and customer count passed in, and today's date.
  StoredAnalysisSettings a = ReadProfileAnalysisSettings(f.s, "HOUSE", "T1", "", true, "single.db", 7);
  EXPECT_EQ(a.QualityCheck, 1);
  EXPECT_EQ(a.ABA, 1);  // the Swedish row is not this country's
  EXPECT_TRUE(a.ClimateCorr);
  EXPECT_EQ(a.Calendar, "CAL");
  EXPECT_EQ(a.Database, "single.db");
  EXPECT_EQ(a.NoOfCustomers, 7);
  EXPECT_EQ(a.Date, QDate::currentDate());

  // An end use's defaults differ: calendar "1 season", ABA 2 and QualityCheck 0.
  const StoredAnalysisSettings e = ReadProfileAnalysisSettings(f.s, "HOUSE", "T1", "HEATER", false);
  EXPECT_EQ(e.Calendar, "1 season");
  EXPECT_EQ(e.ABA, 2);
  EXPECT_EQ(e.QualityCheck, 0);

  a.Date = QDate(2005, 3, 15);
  a.QualityCheck = 3;
  // An empty SQL statement is saved as a single space, and the caller's settings are updated to
  // match.
  a.SqlStmt = "";
  ASSERT_TRUE(SaveProfileAnalysisSettings(f.s, "HOUSE", "T1", "", true, a));
  EXPECT_EQ(a.SqlStmt, " ");
  const StoredAnalysisSettings back = ReadProfileAnalysisSettings(f.s, "HOUSE", "T1", "", true);
  EXPECT_EQ(back.Date, QDate(2005, 3, 15));
  EXPECT_EQ(back.QualityCheck, 3);
  EXPECT_EQ(back.SqlStmt, " ");
  EXPECT_EQ(back.Database, "single.db");

  // The end use's row is added with its key.
  ASSERT_TRUE(SaveProfileAnalysisSettings(f.s, "HOUSE", "T1", "HEATER", false, a));
  EXPECT_EQ(ReadProfileAnalysisSettings(f.s, "HOUSE", "", "HEATER", false).QualityCheck, 3);
  // The new end-use row takes the current country, NO.
  EXPECT_EQ(f.db().scalar("SELECT COUNTRYID FROM ENDUSENAME WHERE ENDUSEID = 'HEATER'").toString(), "NO");
}

// A recipe that cannot be read, as while another program holds the file whole, is no recipe of
// defaults: the failure reaches the caller.
TEST(AnalysisSettings, ARecipeThatCannotBeReadIsAFailure) {
  ModelFixture f;
  f.addTotalloadName("HOUSE", "T1", {{"ABA", 2}, {"NoOfDays", 365}});
  // Another program holds the database exclusively while the read runs.
  const kw::test::OtherProgram other(f.db(), 20, kw::test::OtherProgram::Hold::Exclusive);
  try {
    const StoredAnalysisSettings a = ReadProfileAnalysisSettings(f.s, "HOUSE", "T1", "", true);
    // Reaching this line means settings were returned instead of DbError being thrown.
    ADD_FAILURE() << "read as ABA " << a.ABA << ", NOOFDAYS " << a.NoOfDays;
  } catch (const kw::session::DbError& e) {
    EXPECT_TRUE(kw::session::InUseByAnotherProgram(e)) << e.what();
  }
}

// Tests customer curve copies scaled by a multiple, and copies of end-use links with their curves.
TEST(ProfileCopies, CurvesScaledLinksAndEndUseRows) {
  ModelFixture f;
  f.s.Selection.CurrentTariffId = "T1";
  f.addProfile("HOUSE", "T1", "WORKDAY", "WINTER", "*", "B", Flat(24, 2));
  f.addProfile("HOUSE", "T1", "WORKDAY", "WINTER", "*", "S", Flat(24, 4));
  f.addProfile("NEW", "T2", "WORKDAY", "WINTER", "*", "B", Flat(24, 100));
  // Plane B scales by 2, giving 4, and replaces NEW's existing curve of 100. Plane S scales by √2.
  ASSERT_TRUE(CopyCustomerProfiles(f.s, "NO", "HOUSE", "T1", "NEW", "T2", 2));
  EXPECT_NEAR(StoredB(f, "NEW", "T2"), 4, 1e-4);  // the existing row replaced
  EXPECT_NEAR(StoredB(f, "NEW", "T2", "S"), 4 * std::sqrt(2.0f), 1e-4);
  // A multiple of -1 negates plane B to -2 but leaves plane S at 4, as √|-1| = 1.
  ASSERT_TRUE(CopyCustomerProfiles(f.s, "NO", "HOUSE", "T1", "NEG", "T2", -1));
  EXPECT_NEAR(StoredB(f, "NEG", "T2"), -2, 1e-4);
  EXPECT_NEAR(StoredB(f, "NEG", "T2", "S"), 4, 1e-4);
  EXPECT_EQ(f.s.Selection.CurrentDaytypeId, "WORKDAY");
  // Copying a customer with no curves succeeds and logs nothing.
  EXPECT_TRUE(CopyCustomerProfiles(f.s, "NO", "NOBODY", "T1", "X", "T2", 1));
  EXPECT_TRUE(f.prompter().messages().isEmpty());

  AddRow(f.db(), "CUSTENDUSE", {{"CUSTOMERID", "HOUSE"}, {"ENDUSEID", "HEATER"}, {"MULTIPLE", 2.0}, {"ENERGY", 500.0}});
  AddRow(f.db(), "ENDUSENAME",
         {{"COUNTRYID", "NO"},
          {"CUSTOMERID", "HOUSE"},
          {"ENDUSEID", "HEATER"},
          {"NAME", ""},
          {"ENDUSECLASSID", ""},
          {"QualityCheck", 5}});
  f.addEnduseProfile("HEATER", "HOUSE", "WORKDAY", "*", "*", "B", Flat(24, 7));
  // The link's multiple 2 × 1.5 gives 3 for COPY.
  ASSERT_TRUE(CopyCustEnduse(f.s, "HOUSE", "COPY", 1.5f));
  ASSERT_TRUE(CopyEndUseProfiles(f.s, "NO", "HOUSE", "COPY"));
  EXPECT_DOUBLE_EQ(f.db().scalar("SELECT MULTIPLE FROM CUSTENDUSE WHERE CUSTOMERID = 'COPY'").toDouble(), 3);
  // The copied name row takes the end use's id as its name, the class HEAT and the source's
  // QualityCheck.
  QSqlQuery row = f.db().query("SELECT NAME, ENDUSECLASSID, QualityCheck FROM ENDUSENAME WHERE CUSTOMERID = 'COPY'");
  ASSERT_TRUE(row.next());
  EXPECT_EQ(row.value(0).toString(), "HEATER");
  EXPECT_EQ(row.value(1).toString(), "HEAT");
  EXPECT_EQ(row.value(2).toInt(), 5);  // the end use's own settings
  EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM ENDUSEDATA WHERE CUSTOMERID = 'COPY'").toInt(), 1);
}

// A write the database refuses half-way through a copy: the copy says so with its own message,
// and neither the rows written before nor the overwritten target row are changed by it.
TEST(ProfileCopies, AFailingWriteStopsTheCopyAndStoresNothing) {
  // Each case refuses one insert with a trigger part-way through a copy, then checks the message,
  // the unchanged target rows and that no transaction is left open.
  struct Case {
    const char* name;
    const char* trigger;  // refuses the copy's second or third write
    std::function<bool(ModelFixture&)> copy;
    const char* message;
    const char* target;  // the rows of the copy's target, as text
  };
  const std::vector<Case> cases = {
      {"customer profiles", "BEFORE INSERT ON TOTALLOADDATA WHEN NEW.CUSTOMERID = 'NEW' AND NEW.TYPE = 'S'",
       [](ModelFixture& f) { return CopyCustomerProfiles(f.s, "NO", "HOUSE", "T1", "NEW", "T2", 2); },
       "Error in CopyCustomerProfiles:disk I/O error",
       "SELECT SEASONID, TYPE, HMAX FROM TOTALLOADDATA WHERE CUSTOMERID = 'NEW' ORDER BY 1, 2"},
      {"end-use profiles", "BEFORE INSERT ON ENDUSEDATA WHEN NEW.CUSTOMERID = 'NEW' AND NEW.TYPE = 'S'",
       [](ModelFixture& f) { return CopyEndUseProfiles(f.s, "NO", "HOUSE", "NEW"); },
       "Error in CopyEndUseProfiles:disk I/O error",
       "SELECT SEASONID, TYPE, HMAX FROM ENDUSEDATA WHERE CUSTOMERID = 'NEW' ORDER BY 1, 2"},
      {"end-use links", "BEFORE INSERT ON ENDUSENAME WHEN NEW.CUSTOMERID = 'NEW' AND NEW.ENDUSEID = 'LAMP'",
       [](ModelFixture& f) { return CopyCustEnduse(f.s, "HOUSE", "NEW", 2); }, "Error in CopyCustEndusedisk I/O error",
       "SELECT ENDUSEID, MULTIPLE, 0 FROM CUSTENDUSE WHERE CUSTOMERID = 'NEW' UNION ALL "
       "SELECT ENDUSEID, NAME, 1 FROM ENDUSENAME WHERE CUSTOMERID = 'NEW' ORDER BY 1, 3"},
  };
  // Each case runs on a fresh fixture with the same source: curves in two seasons, a plane S
  // curve, three end-use links, and NEW's own summer curves and HEATER link.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFixture f;
    f.s.Case.CurrentCountryId = "NO";
    for (const char* season : {"SUMMER", "WINTER"}) {
      f.addProfile("HOUSE", "T1", "WORKDAY", season, "*", "B", Flat(24, 2));
      f.addEnduseProfile("HEATER", "HOUSE", "WORKDAY", season, "*", "B", Flat(24, 2));
    }
    f.addProfile("HOUSE", "T1", "WORKDAY", "WINTER", "*", "S", Flat(24, 4));
    f.addEnduseProfile("HEATER", "HOUSE", "WORKDAY", "WINTER", "*", "S", Flat(24, 4));
    // The target's own rows, which the copy would overwrite.
    f.addProfile("NEW", "T2", "WORKDAY", "SUMMER", "*", "B", Flat(24, 100));
    f.addEnduseProfile("HEATER", "NEW", "WORKDAY", "SUMMER", "*", "B", Flat(24, 100));
    for (const char* enduse : {"HEATER", "LAMP", "OVEN"}) {
      AddRow(f.db(), "CUSTENDUSE", {{"CUSTOMERID", "HOUSE"}, {"ENDUSEID", enduse}, {"MULTIPLE", 1.0}, {"ENERGY", 9.0}});
      AddRow(f.db(), "ENDUSENAME", {{"COUNTRYID", "NO"}, {"CUSTOMERID", "HOUSE"}, {"ENDUSEID", enduse}, {"NAME", "x"}});
    }
    AddRow(f.db(), "CUSTENDUSE", {{"CUSTOMERID", "NEW"}, {"ENDUSEID", "HEATER"}, {"MULTIPLE", 7.0}, {"ENERGY", 1.0}});
    // The snapshot is taken before the trigger exists, so it holds only the target's own rows.
    const QStringList before = kw::test::RowTexts(f.db(), c.target);
    f.db().exec(QString("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END").arg(c.trigger));

    EXPECT_FALSE(c.copy(f));
    EXPECT_EQ(f.prompter().messages(), QStringList{c.message});
    // The rows written before the refusal are gone, and NEW's overwritten rows are back as they
    // were.
    EXPECT_EQ(kw::test::RowTexts(f.db(), c.target), before);
    EXPECT_FALSE(f.db().inTransaction());

    // Once the database accepts the writes, the same copy stores all of it.
    f.prompter().clearLog();
    f.db().exec("DROP TRIGGER refuse");
    EXPECT_TRUE(c.copy(f));
    EXPECT_GT(kw::test::RowTexts(f.db(), c.target).size(), before.size());
    EXPECT_TRUE(f.prompter().messages().isEmpty());
  }
}

// Tests register aliases and the copy of a customer's days under each key scheme.
TEST(MeteredRegister, AliasesAndCopiesUnderEitherKeyScheme) {
  for (const bool byAlias : {true, false}) {
    ModelFixture f;
    kw::session::MeteredDatabase db;
    db.open(kw::test::NewMeteredDatabase(f.env, "single.db", byAlias));
    db.UsesAlias = byAlias;
    if (byAlias) {
      // A new customer id is given the next alias, starting at 1. The row is added with "?" as its
      // address.
      EXPECT_EQ(GetSingleCustAlias(f.s, db, "FIRST", "C1", "T1"), 1);
      AddRow(db, "SINGLECUSTINFO", {{"SINGLECUSTID", "OLD"}, {"ALIAS", -1}, {"NAME", "Old"}});
      // OLD holds alias -1 and is given 2.
      EXPECT_EQ(GetSingleCustAlias(f.s, db, "OLD", "C1", "T1"), 2);
      // Asking again for FIRST with another climate and tariff still returns its alias 1.
      EXPECT_EQ(GetSingleCustAlias(f.s, db, "FIRST", "C9", "T9"), 1);
      EXPECT_EQ(GetSingleCustIdByAlias(db, 2), "OLD");
      EXPECT_EQ(db.scalar("SELECT ADRESS FROM SINGLECUSTINFO WHERE SINGLECUSTID = 'FIRST'").toString(), "?");
    } else {
      AddRow(db, "SINGLECUSTINFO", {{"SINGLECUSTID", "FIRST"}, {"NAME", "First"}});
    }
    const int source = byAlias ? 1 : -1;
    const QDate d(2005, 1, 1);
    // Day 1 is stored as estimated and day 2 is not.
    Update_metereddata(f.s, db, d, "FIRST", Flat(24, 3), true, source, true);
    Update_metereddata(f.s, db, d.addDays(1), "FIRST", Flat(24, 4), true, source, false);
    // Both days are copied. Under the alias scheme the copy goes to a new customer, SECOND, with
    // alias 3.
    EXPECT_EQ(CopySingleCustData(f.s, db, "FIRST", "SECOND"), 2) << byAlias;
    EXPECT_EQ(f.s.DbStatus, kDayWritten);
    const SingleCustInfo copy = ReadSingleCustInfo(db, byAlias ? "SECOND" : "FIRST", true);
    if (byAlias) {
      EXPECT_TRUE(copy.Found);
      EXPECT_EQ(copy.Alias, 3);
      EXPECT_EQ(copy.Count, 2);  // the estimated flag is cleared
    }
    // Two source days and two copied days are stored.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM METEREDDATA").toInt(), 4);
    EXPECT_TRUE(f.prompter().messages().isEmpty()) << f.prompter().messages().join("|").toStdString();
  }
}

// Tests the lists of names and end-use ids read from the register.
TEST(MeteredRegister, ValueListsOfTheRegister) {
  ModelFixture f;
  kw::session::MeteredDatabase db;
  db.open(kw::test::NewMeteredDatabase(f.env, "single.db", true));
  int alias = 0;
  for (const QVariant& name : {QVariant("B"), QVariant(" "), QVariant(), QVariant("A")}) {
    AddRow(db, "SINGLECUSTINFO", {{"SINGLECUSTID", QString::number(++alias)}, {"ALIAS", alias}, {"NAME", name}});
  }
  // Blank and null names are dropped and the rest sorted, giving {"A", "B"}.
  EXPECT_EQ(ListSingleCustNames(db), (QStringList{"A", "B"}));
  // A register with no end-use ids gives no list and a message.
  EXPECT_FALSE(ListSingleCustEndUseIds(f.s, db));
  EXPECT_EQ(f.prompter().messages(),
            QStringList{"The database currently in use is not holding end use metered load, please change database"});
  // Aliases 1 and 2 get E1 and the others E2, so the list is E1 and E2, each once.
  db.exec("UPDATE SINGLECUSTINFO SET ENDUSEID = CASE WHEN ALIAS < 3 THEN 'E1' ELSE 'E2' END");
  EXPECT_EQ(*ListSingleCustEndUseIds(f.s, db), (QStringList{"E1", "E2"}));
}
