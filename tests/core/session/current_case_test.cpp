/*
 * Checks how ReadCase fills a CurrentCase from the CASEDATA table, how ReadCurrentCase does the
 * same for the session and signals CaseRead, how readOwner fills an OwnerInfo, and how ShownCase
 * follows case reads for one window. The Db helper gives each scenario its own TestEnv and main
 * database. Fields that a read leaves alone keep whatever the previous read or the scenario put
 * there. Several scenarios preset session fields before a read to show which values a Null column
 * overwrites and which it keeps.
 */
#include "session/current_case.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "fixtures.h"
#include "session/database_switch.h"
#include "session/schema.h"

using namespace kw::session;
using kw::test::TestEnv;

namespace {

// Pairs a fresh TestEnv with a connection on a new main database. A new Db on each loop pass keeps
// one case's values from reaching the next.
struct Db {
  TestEnv env;
  Connection db;
  Db() { db.open(env.newMainDatabase()); }
  // The id is set first because ReadCase looks the case up by the id in the same CurrentCase it
  // fills. The helper returns ReadCase's status code.
  int read(const QString& caseId) {
    env.session.Case.CurrentCaseId = caseId;
    return ReadCase(db, env.prompter, env.session.Case);
  }
  const CurrentCase& c() const { return env.session.Case; }
};

}  // namespace

TEST(ReadCase, IntervalsPerDayFollowTheIntegrationPeriod) {
  // Pairs of minutes and expected intervals. Whole divisors of 1440 give 1440 divided by the
  // minutes: 60 gives 24 and 45 gives 32. A 0 gives 96, as 15 does. A 7 gives 206, where 1440/7 is
  // about 205.7.
  const std::pair<QVariant, int> cases[] = {{60, 24}, {15, 96}, {30, 48}, {45, 32}, {0, 96}, {7, 206}};
  for (const auto& [minutes, intervals] : cases) {
    Db d;
    TestEnv::addCase(d.db, "TWO", {{"INTEGRATIONPERIOD", minutes}});
    // ASSERT rather than EXPECT, so that a failed read ends the pass before its interval count is
    // compared.
    ASSERT_EQ(d.read("TWO"), kCaseRead);
    EXPECT_EQ(d.c().IntervalsPerDay, intervals) << minutes.toInt();
  }
  // A Null period keeps the minutes of the previous read, and the rule uses them.
  Db d;
  TestEnv::addCase(d.db, "A", {{"INTEGRATIONPERIOD", 15}});
  // Case B's period is Null. Reading A first leaves 15 minutes in the shared CurrentCase, which B
  // keeps and turns into 96 intervals.
  TestEnv::addCase(d.db, "B", {{"INTEGRATIONPERIOD", QVariant()}});
  d.read("A");
  d.read("B");
  EXPECT_EQ(d.c().IntegrationMinutes, 15);
  EXPECT_EQ(d.c().IntervalsPerDay, 96);
}

TEST(ReadCase, PartialPeriod) {
  struct Case {
    int year, month, day, days;
    bool partial;
  };
  // In these rows only a start on 1 January with as many days as its year has is whole. 2004 is a
  // leap year, so 366 days from 1 January is whole. A 365-day count, a start on 2 January or a
  // start on 1 February is partial. 2003 with 365 days is whole.
  const Case cases[] = {{2004, 1, 1, 366, false},
                        {2004, 1, 1, 365, true},
                        {2004, 1, 2, 366, true},
                        {2003, 1, 1, 365, false},
                        {2004, 2, 1, 366, true}};
  for (const Case& k : cases) {
    Db d;
    TestEnv::addCase(d.db, "TWO", {{"YEAR", k.year}, {"MONTH", k.month}, {"DAY", k.day}, {"NOOFDAYS", k.days}});
    d.read("TWO");
    EXPECT_EQ(d.c().CasePartialPeriod, k.partial) << k.year << "-" << k.month << "-" << k.day << " " << k.days;
  }
}

TEST(ReadCase, ConversionsAndNullColumns) {
  Db d;
  TestEnv::addCase(d.db, "TWO",
                   {{"CUSTOMERNO", "e"},
                    {"SPOTPRICE", 250.0},
                    {"MARGINALLOSSES", 1.5},
                    {"NCL", QVariant()},
                    {"CLIMATEID", QVariant()},
                    {"COUNTRYID", "SE"},
                    {"CALID", "CAL1"},
                    {"CONFIDENCE", 99.0},
                    {"SNLE", true}});
  // Preset so that the check below shows a Null CLIMATEID clears the climate to an empty text
  // rather than keeping the old one.
  d.env.session.Case.CurrentClimateId = "OLD";
  // The id is asked for with spaces around it. The read still finds TWO and stores the trimmed id.
  ASSERT_EQ(d.read(" TWO "), kCaseRead);
  const CurrentCase& c = d.c();
  EXPECT_EQ(c.CurrentCaseId, "TWO");
  EXPECT_EQ(c.CurrentGridId, "TWO");
  EXPECT_EQ(c.CurrentCountryId, "SE");
  EXPECT_EQ(c.CurrentCalendarId, "CAL1");
  // CUSTOMERNO "e" comes back upper-cased as input mode "E".
  EXPECT_EQ(c.CaseInputMode, "E");
  // SPOTPRICE 250 is stored divided by 1000, giving 0.25.
  EXPECT_FLOAT_EQ(c.CaseSpotPrice, 0.25f);
  EXPECT_FLOAT_EQ(c.CaseMarginalLosses, 1.5f);
  // A Null NCL reads as 1000, not as zero.
  EXPECT_FLOAT_EQ(c.CaseNcl, 1000.0f);
  EXPECT_EQ(c.CurrentClimateId, "");
  EXPECT_FLOAT_EQ(c.CaseConfidence, 99.0f);
  EXPECT_TRUE(c.CaseSnle);
  // A successful read prompts nothing.
  EXPECT_TRUE(d.env.prompter.log.empty());

  // A Null spot price leaves both economic figures as they were.
  Db e;
  TestEnv::addCase(e.db, "TWO", {{"SPOTPRICE", QVariant()}, {"MARGINALLOSSES", 3.0}});
  // Presets that a Null SPOTPRICE must leave untouched. The row's MARGINALLOSSES of 3 is skipped
  // too, so the two figures are taken together or not at all.
  e.env.session.Case.CaseSpotPrice = 7;
  e.env.session.Case.CaseMarginalLosses = 9;
  e.read("TWO");
  EXPECT_FLOAT_EQ(e.c().CaseSpotPrice, 7.0f);
  EXPECT_FLOAT_EQ(e.c().CaseMarginalLosses, 9.0f);
}

TEST(ReadCase, MissingCaseFallsBackToTheFirstAndAnEmptyTableToDefaults) {
  Db d;
  TestEnv::addCase(d.db, "ZED");
  TestEnv::addCase(d.db, "ALPHA");
  // "two" names no row, so the read falls back to ALPHA although ZED was added first, and it
  // prompts nothing.
  EXPECT_EQ(d.read("two"), kCaseRead);
  EXPECT_EQ(d.c().CurrentCaseId, "ALPHA");
  EXPECT_TRUE(d.env.prompter.log.empty());

  Db e;
  // Preset to show that the defaults path leaves the minutes alone while still setting 24
  // intervals per day, whatever the minutes are.
  e.env.session.Case.IntegrationMinutes = 15;
  // An empty CASEDATA gives kCaseDefaults, one message naming the "*" id, and fixed default ids
  // and figures.
  EXPECT_EQ(e.read("TWO"), kCaseDefaults);
  EXPECT_EQ(e.env.prompter.messages(), QStringList{"Non existing case: *"});
  EXPECT_EQ(e.c().CurrentCaseId, "*");
  EXPECT_EQ(e.c().CurrentCountryId, "NO");
  EXPECT_EQ(e.c().CurrentClimateId, "6910");
  EXPECT_EQ(e.c().CaseYear, 1995);
  EXPECT_EQ(e.c().CaseNoOfDays, 365);
  EXPECT_EQ(e.c().IntervalsPerDay, 24);
  EXPECT_EQ(e.c().IntegrationMinutes, 15) << "defaults leave the minutes alone";
}

TEST(ReadCase, ADatabaseWithoutCaseTableFails) {
  TestEnv env;
  Connection db;
  // An in-memory database with no schema, so the query on CASEDATA itself fails.
  db.openMemory();
  env.session.Case.CurrentCaseId = "TWO";
  EXPECT_EQ(ReadCase(db, env.prompter, env.session.Case), kCaseFailed);
  ASSERT_EQ(env.prompter.messages().size(), 1);
  EXPECT_TRUE(env.prompter.messages()[0].startsWith("Error in ReadCase: "));
  // The failed read keeps the asked-for id rather than replacing it.
  EXPECT_EQ(env.session.Case.CurrentCaseId, "TWO");
}

// Every read of the session's case tells the windows that name it, whatever case it finds: the one
// asked for, the first left, the defaults of an empty table, or none (the case stays as it was).
TEST(ReadCurrentCase, TellsTheCaseReadWhateverTheReadFinds) {
  TestEnv env;
  Session& s = env.session;
  s.MainConnection.open(env.newMainDatabase("main.db", {"ONE", "TWO"}));
  QStringList told;
  // Records the session's case id at each CaseRead signal, so the list shows what each read left
  // behind.
  QObject::connect(&s.CaseEvents, &CurrentCaseEvents::CaseRead, [&] { told << s.Case.CurrentCaseId; });

  s.Case.CurrentCaseId = "TWO";
  EXPECT_EQ(ReadCurrentCase(s), kCaseRead);
  // With TWO deleted, the same id is asked for again and the read falls back to ONE, the first row
  // left.
  s.MainConnection.exec("DELETE FROM CASEDATA WHERE CASEID = 'TWO'");
  EXPECT_EQ(ReadCurrentCase(s), kCaseRead);
  s.MainConnection.exec("DELETE FROM CASEDATA");
  EXPECT_EQ(ReadCurrentCase(s), kCaseDefaults);
  EXPECT_EQ(env.prompter.messages(), QStringList{"Non existing case: *"});
  // Dropping the table makes the next read fail. GONE is set first to show that the signal still
  // fires, carrying the unchanged id.
  s.MainConnection.exec("DROP TABLE CASEDATA");
  s.Case.CurrentCaseId = "GONE";
  EXPECT_EQ(ReadCurrentCase(s), kCaseFailed);
  EXPECT_EQ(told, (QStringList{"TWO", "ONE", "*", "GONE"}));
  EXPECT_EQ(s.Case.CurrentCountryId, "NO") << "a failed read leaves the case as it was";
}

// The analysis reads the case's climate and calendar apart and keeps its own.
TEST(ReadCurrentCase, KeepsTheClimateAndCalendarWhenAsked) {
  TestEnv env;
  Session& s = env.session;
  s.MainConnection.open(env.newMainDatabase());
  TestEnv::addCase(s.MainConnection, "TWO", {{"CLIMATEID", "1870"}, {"CALID", "CASECAL"}, {"YEAR", 2003}});
  s.Case.CurrentCaseId = "TWO";
  s.Case.CurrentClimateId = "OWN";
  s.Case.CurrentCalendarId = "OWNCAL";
  // Receives the whole case as read, including the climate and calendar that the session keeps as
  // its own.
  CurrentCase read;
  EXPECT_EQ(ReadCurrentCase(s, CaseKeep::ClimateAndCalendar, &read), kCaseRead);
  EXPECT_EQ(read.CurrentClimateId, "1870");
  EXPECT_EQ(read.CurrentCalendarId, "CASECAL");
  EXPECT_EQ(s.Case.CurrentClimateId, "OWN");
  EXPECT_EQ(s.Case.CurrentCalendarId, "OWNCAL");
  // Fields other than climate and calendar, such as the year, still reach the session.
  EXPECT_EQ(s.Case.CaseYear, 2003);
}

TEST(ReadCase, OlderCaseTableGetsItsColumnsOnceAndIsReadInTheSameCall) {
  TestEnv env;
  Connection db;
  db.openMemory();
  db.exec(
      "CREATE TABLE CASEDATA (COUNTRYID VARCHAR(8), CASEID VARCHAR(20), CLIMATEID VARCHAR(8), YEAR SMALLINT, "
      "CONFIDENCE FLOAT, INTEGRATIONPERIOD SMALLINT, SNLE BOOLEAN, GRIDID VARCHAR(20), CALID VARCHAR(20))");
  // OLD's year 2000 is a leap year and OLD2's year 2001 is not. The added NOOFDAYS column gets
  // each row's day count from its own year: 366 and 365.
  db.exec("INSERT INTO CASEDATA VALUES ('NO', 'OLD', '1', 2000, 95, 60, 0, 'G', 'C')");
  db.exec("INSERT INTO CASEDATA VALUES ('NO', 'OLD2', '1', 2001, 95, 60, 0, 'G', 'C')");
  env.session.Case.CurrentCaseId = "OLD";
  EXPECT_EQ(ReadCase(db, env.prompter, env.session.Case), kCaseRead);
  EXPECT_EQ(env.prompter.messages(),
            QStringList{"New fields are created in the Case table: MONTH, DAY and NOOFDAYS AND CUSTOMERNO. The fields "
                        "will be used when defining a Simple case."});
  const CurrentCase& c = env.session.Case;
  EXPECT_EQ(c.CaseStartMonth, 1);
  EXPECT_EQ(c.CaseStartDay, 1);
  EXPECT_EQ(c.CaseNoOfDays, 366);
  // Rows from before the added columns read with input mode B, marginal losses of 1 and a start on
  // 1 January, so this case is not partial.
  EXPECT_EQ(c.CaseInputMode, "B");
  EXPECT_FLOAT_EQ(c.CaseMarginalLosses, 1.0f);
  EXPECT_FALSE(c.CasePartialPeriod);
  EXPECT_EQ(db.scalar("SELECT NOOFDAYS FROM CASEDATA WHERE CASEID = 'OLD2'").toInt(), 365);

  env.prompter.clearLog();
  // The second read of the upgraded table finds the columns in place and prompts nothing.
  EXPECT_EQ(ReadCase(db, env.prompter, env.session.Case), kCaseRead);
  EXPECT_TRUE(env.prompter.log.empty()) << "the columns are added once";
}

TEST(ReadOwner, RowDefaultsAndMissingTable) {
  Db d;
  d.db.exec("INSERT INTO OWNER (OWNERID, OWNER, CASEID, LOCALCURRENCY) VALUES (3, 'Grid Co', 'TWO', '')");
  // Placeholder texts, so that each check shows which fields a call overwrites.
  OwnerInfo o{"x", "y", "z"};
  EXPECT_TRUE(readOwner(d.db, d.env.prompter, 3, o));
  EXPECT_EQ(o.UserOrganisation, "Grid Co");
  EXPECT_EQ(o.CaseId, "TWO");
  // An empty LOCALCURRENCY comes back as NOK.
  EXPECT_EQ(o.LocalCurrency, "NOK");

  OwnerInfo none{"x", "y", "z"};
  // With no owner 4, the call returns false yet still writes the default organisation, case and
  // currency, and prompts nothing.
  EXPECT_FALSE(readOwner(d.db, d.env.prompter, 4, none));
  EXPECT_EQ(none.UserOrganisation, "Unknown");
  EXPECT_EQ(none.CaseId, "*");
  EXPECT_EQ(none.LocalCurrency, "NOK");
  EXPECT_TRUE(d.env.prompter.log.empty());

  TestEnv env;
  Connection empty;
  empty.openMemory();
  OwnerInfo kept{"x", "y", "z"};
  // Without an OWNER table the call reports one error and leaves every field as it was.
  EXPECT_FALSE(readOwner(empty, env.prompter, 0, kept));
  ASSERT_EQ(env.prompter.messages().size(), 1);
  EXPECT_TRUE(env.prompter.messages()[0].startsWith("Error in readOwner:"));
  EXPECT_EQ(kept.UserOrganisation, "x");
  EXPECT_EQ(kept.LocalCurrency, "z");
}

// A window shows the current case of the database it was opened on: a read there that finds
// another case tells it, a read of the same case does not, and reads while another file is open are
// not its. Its own file selected again, through another spelling of its path, is its own.
TEST(ShownCase, FollowsTheCaseReadsOfItsOwnDatabaseOnly) {
  TestEnv env;
  Session& s = env.session;
  const QString mine = env.newMainDatabase("mine.db", {"ONE", "TWO"});
  const QString other = env.newMainDatabase("other.db", {"THREE"});
  {
    Connection db;
    db.open(mine);
    // The owner row names TWO as its case, so selecting this file again later reads TWO.
    db.exec("INSERT INTO OWNER (OWNERID, OWNER, CASEID, LOCALCURRENCY) VALUES (0, 'Mine', 'TWO', 'NOK')");
  }
  s.MainConnection.open(mine);
  s.MainDbPath = mine;
  s.Case.CurrentCaseId = "TWO";
  ASSERT_EQ(ReadCurrentCase(s), kCaseRead);
  // Constructed after a read of TWO, so TWO is the case it shows. The re-read of TWO below
  // therefore does not signal.
  ShownCase shown(s);
  QStringList told;
  QObject::connect(&shown, &ShownCase::Changed, [&] { told << s.Case.CurrentCaseId; });

  ReadCurrentCase(s);
  s.Case.CurrentCaseId = "ONE";
  ReadCurrentCase(s);
  EXPECT_EQ(told, QStringList{"ONE"});
  EXPECT_TRUE(shown.Behind());
  // Take marks the current case as shown, clearing Behind.
  shown.Take();
  EXPECT_FALSE(shown.Behind());

  // Reads on the other file set the session's case to THREE but do not change what the window
  // shows.
  ASSERT_TRUE(SelectMainDatabase(s, other, {}));
  ASSERT_EQ(s.Case.CurrentCaseId, "THREE");
  EXPECT_EQ(told, QStringList{"ONE"});
  EXPECT_FALSE(shown.Behind());
  EXPECT_EQ(shown.Case().CurrentCaseId, "ONE");

  // The same file reached through a path with "/./" still counts as its own. Its owner's case TWO
  // differs from the ONE shown, so the window is told.
  ASSERT_TRUE(SelectMainDatabase(s, QFileInfo(mine).absolutePath() + "/./mine.db", {}));
  EXPECT_EQ(told, (QStringList{"ONE", "TWO"}));
  EXPECT_TRUE(shown.Behind());
}

// A read of the case shown that finds other settings (its description edited, another calendar kept
// for an analysis) is no other case: the window is told of the settings, and of another case only
// when the case id or country differs.
TEST(ShownCase, AReadOfTheCaseShownWithOtherSettingsIsNoOtherCase) {
  TestEnv env;
  Session& s = env.session;
  s.MainConnection.open(env.newMainDatabase("mine.db", {"ONE", "TWO"}));
  s.Case.CurrentCaseId = "TWO";
  ASSERT_EQ(ReadCurrentCase(s), kCaseRead);
  ShownCase shown(s);
  QStringList told;
  QObject::connect(&shown, &ShownCase::Changed, [&] { told << "case " + s.Case.CurrentCaseId; });
  QObject::connect(&shown, &ShownCase::SettingsChanged, [&] { told << "settings " + s.Case.CaseDescription; });

  // Only the description changes, so SettingsChanged fires and Changed stays quiet.
  s.MainConnection.exec("UPDATE CASEDATA SET DESCRIPTION = 'Edited' WHERE CASEID = 'TWO'");
  ReadCurrentCase(s);
  EXPECT_FALSE(shown.Behind());
  EXPECT_TRUE(shown.SettingsBehind());
  shown.Take();
  EXPECT_FALSE(shown.SettingsBehind());
  s.Case.CurrentCalendarId = "ANALYSIS";
  // Keeping the session's ANALYSIS calendar makes the settings differ from those shown. That
  // counts as settings again, not as another case.
  ReadCurrentCase(s, CaseKeep::ClimateAndCalendar);
  EXPECT_FALSE(shown.Behind());
  shown.Take();
  // A lower-case id reads ONE, which is another case. SettingsBehind is false afterwards, so a
  // change of case does not also raise the settings flag.
  s.Case.CurrentCaseId = "one";
  ReadCurrentCase(s);
  EXPECT_TRUE(shown.Behind());
  EXPECT_FALSE(shown.SettingsBehind());
  EXPECT_EQ(told, (QStringList{"settings Edited", "settings Edited", "case ONE"}));
}
