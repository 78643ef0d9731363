/*
 * Tests for opening and switching the single-customer metered database. OldMeteredDatabase builds
 * a bare legacy layout that OpenMeteredDatabase must upgrade by adding ESTIMATED and reading alias
 * mode from the file. Other tests check that a too-short HVECTOR field stops the load with a
 * message, that a chosen file is saved to the settings, and that errors carry the database's
 * number. MeteredDatabaseToOpen resolves an empty or pattern path to the demo file, and
 * SwitchMeteredDatabase keeps the open database on any cancel, failure or busy task.
 */
#include "metered/metered_database.h"

#include <gtest/gtest.h>

#include <QFile>

#include "metered_fixture.h"
#include "session/settings.h"

using namespace kw::metered;
using kw::session::Button;
using kw::session::Connection;
using kw::test::MeteredFixture;

namespace {

// A metered database of an older program: days keyed by SINGLECUSTID, no ESTIMATED column, and
// curves declared `hvectorSize` bytes long.
QString OldMeteredDatabase(const MeteredFixture& f, const QString& name, int hvectorSize) {
  // The file sits under the fixture's environment; it gets only the two tables, so any ESTIMATED
  // column found later was added by the open.
  const QString path = f.model.env.path(name);
  Connection db;
  db.create(path);
  // The declared BLOB length is read as curve capacity at two bytes an interval: 191 bytes holds
  // 95.5 intervals, which the short-curve test expects in its message.
  db.exec(QString("CREATE TABLE METEREDDATA (DATO DATE, SINGLECUSTID VARCHAR(50), HMAX FLOAT, HMIN FLOAT, "
                  "HVECTOR BLOB(%1), INTERVALS SMALLINT)")
              .arg(hvectorSize));
  db.exec("CREATE TABLE SINGLECUSTINFO (SINGLECUSTID VARCHAR(50), NAME VARCHAR(50))");
  return path;
}

}  // namespace

TEST(OpenMeteredDatabase, AddsEstimatedAndReadsTheAliasModeOfEitherLayout) {
  for (const bool byAlias : {true, false}) {
    MeteredFixture f(byAlias);
    // Closing and setting UsesAlias to the opposite value proves the open reads the mode from the
    // file rather than keeping the flag.
    f.db().close();
    f.db().UsesAlias = !byAlias;
    EXPECT_EQ(OpenMeteredDatabase(f.s, f.db()), MeteredOpening::Opened);
    EXPECT_EQ(f.db().UsesAlias, byAlias);
  }
  MeteredFixture f;
  f.db().close();
  f.s.MeteredLoadDbPath = OldMeteredDatabase(f, "old.db", 48);
  EXPECT_EQ(OpenMeteredDatabase(f.s, f.db()), MeteredOpening::Opened);
  EXPECT_TRUE(f.db().column("METEREDDATA", "ESTIMATED"));
  EXPECT_FALSE(f.db().UsesAlias);
  EXPECT_TRUE(f.prompter().log.empty());
}

TEST(OpenMeteredDatabase, CurvesTooShortForTheCaseAreSaidAndStopTheLoad) {
  // At two bytes an interval, 96 intervals need 192 bytes, so 191 fails and 192 opens.
  MeteredFixture f(true, 15);  // 96 intervals a day
  f.db().close();
  f.s.MeteredLoadDbPath = OldMeteredDatabase(f, "short.db", 191);
  EXPECT_EQ(OpenMeteredDatabase(f.s, f.db()), MeteredOpening::TooSmall);
  ASSERT_EQ(f.prompter().messages().size(), 1);
  const QString text = f.prompter().messages().front();
  EXPECT_TRUE(
      text.startsWith("The capasity to store intervals for single customer metered load database is only "
                      "95.5. The lenght of the HVECTOR field in the METEREDDATA table  must be set to 192\n"))
      << text.toStdString();

  f.db().close();
  // Clearing the log lets the exact-size case prove that no message was shown.
  f.prompter().clearLog();
  f.s.MeteredLoadDbPath = OldMeteredDatabase(f, "exact.db", 192);
  EXPECT_EQ(OpenMeteredDatabase(f.s, f.db()), MeteredOpening::Opened);
  EXPECT_TRUE(f.prompter().log.empty());
}

TEST(OpenMeteredDatabase, TheOpenedFileIsSavedForTheNextStartAndAFailureCarriesItsNumber) {
  MeteredFixture f;
  f.db().close();
  // A pattern: the user picks the file, which the settings file then names.
  f.s.MeteredLoadDbPath = "single*.db";
  f.prompter().answerFile(f.path);
  EXPECT_EQ(OpenMeteredDatabase(f.s, f.db()), MeteredOpening::Opened);
  // A fresh session reads the same settings file, showing the path was written to disk, not only
  // held in f.s.
  kw::session::Session fresh(f.prompter());
  fresh.IniPath = f.s.IniPath;
  kw::session::ReadRemainingSettings(fresh);
  EXPECT_EQ(fresh.MeteredLoadDbPath, f.path);

  // A file that only begins like a database, picked again when it fails: the database's error
  // number (26, not a database) before the description.
  f.db().close();
  QFile damaged(f.model.env.path("damaged.db"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // The 16-byte SQLite header plus filler makes the file look like a database by its start, yet
  // opening it fails.
  damaged.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, 'x'));
  damaged.close();
  f.s.MeteredLoadDbPath = damaged.fileName();
  f.prompter().clearLog();
  // The failed open offers the file dialog again, and answering with the same damaged file makes
  // the open end as Failed.
  f.prompter().answerFile(damaged.fileName());
  EXPECT_EQ(OpenMeteredDatabase(f.s, f.db()), MeteredOpening::Failed);
  EXPECT_EQ(f.prompter().messages(), QStringList{"Feil i form load!26 file is not a database"});
}

TEST(OpenMeteredDatabase, PatternOrEmptyPathOpensTheDemoBesideTheMainDatabase) {
  MeteredFixture f;
  // The demo is expected in the main database's directory under a fixed name.
  const QString demo = f.s.MainConnection.path().section('/', 0, -2) + "/single_demo.db";
  ASSERT_TRUE(QFile::copy(f.path, demo));
  for (const QString& named : {QString(), QString("single*.db")}) {
    f.s.MeteredLoadDbPath = named;
    EXPECT_EQ(MeteredDatabaseToOpen(f.s), demo);
  }
  f.s.MeteredLoadDbPath = f.path;
  EXPECT_EQ(MeteredDatabaseToOpen(f.s), f.path) << "a file named in the settings wins";
}

TEST(SwitchMeteredDatabase, OpensAndChecksTheNewFileBeforeItReplacesTheOpenOne) {
  MeteredFixture f(true);
  kw::test::AddCustomer(f.db(), "OLD", 1);
  const QString other = kw::test::NewMeteredDatabase(f.model.env, "other.db", false);
  QFile damaged(f.model.env.path("damaged.db"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("this is no database at all, only text");
  damaged.close();
  Connection foreign;
  foreign.create(f.model.env.path("foreign.db"));
  foreign.exec("CREATE TABLE CLIMATE (CLIMATEID VARCHAR(8))");
  foreign.close();

  // The open database is unchanged when the settings path, the alias mode and the customer added
  // before the switch are all the same.
  const auto stillOld = [&] {
    EXPECT_EQ(f.s.MeteredLoadDbPath, f.path);
    EXPECT_TRUE(f.db().UsesAlias);
    EXPECT_EQ(f.db().scalar("SELECT SINGLECUSTID FROM SINGLECUSTINFO").toString(), "OLD");
  };
  // Cancel in the question, cancel in the file dialog, a damaged file, a file without the tables.
  f.prompter().answer(Button::Cancel);
  // With no path given, the question shows the current file's path after the passed prefix.
  EXPECT_FALSE(SwitchMeteredDatabase(f.s, f.db(), {}, " Name of current database file is:"));
  EXPECT_EQ(f.prompter().questions().back(), " Name of current database file is:" + f.path);
  stillOld();
  // Ok to the question, then cancel in the file dialog.
  f.prompter().answer(Button::Ok).cancel();
  EXPECT_FALSE(SwitchMeteredDatabase(f.s, f.db(), {}, " Name of current database file is:"));
  stillOld();
  f.prompter().cancel();  // the failed open offers the file dialog once more
  EXPECT_FALSE(SwitchMeteredDatabase(f.s, f.db(), damaged.fileName(), {}));
  stillOld();
  f.prompter().clearLog();
  EXPECT_FALSE(SwitchMeteredDatabase(f.s, f.db(), foreign.path(), {}));
  ASSERT_EQ(f.prompter().messages().size(), 1);
  EXPECT_TRUE(f.prompter().messages().front().contains("has no table METEREDDATA"));
  stillOld();

  // On success the settings path, the alias mode read from the new file and the connection's path
  // all follow it.
  EXPECT_TRUE(SwitchMeteredDatabase(f.s, f.db(), other, {}));
  EXPECT_EQ(f.s.MeteredLoadDbPath, other);
  EXPECT_FALSE(f.db().UsesAlias);
  EXPECT_EQ(f.db().path(), other);
  kw::session::Session fresh(f.prompter());
  fresh.IniPath = f.s.IniPath;
  kw::session::ReadRemainingSettings(fresh);
  EXPECT_EQ(fresh.MeteredLoadDbPath, other) << "the next start opens the new database";
}

TEST(SwitchMeteredDatabase, RefusedWhileLongWorkRuns) {
  MeteredFixture f;
  // The guard marks an import as running for its scope, so the switch is refused before any file
  // is opened.
  const kw::session::BusyGuard busy(f.s.Busy, kw::session::kTaskImport);
  EXPECT_FALSE(SwitchMeteredDatabase(f.s, f.db(), kw::test::NewMeteredDatabase(f.model.env, "other.db", true), {}));
  EXPECT_EQ(f.prompter().messages(),
            QStringList{"The single customer database cannot be switched while an import is running."});
  EXPECT_EQ(f.s.MeteredLoadDbPath, f.path);
}
