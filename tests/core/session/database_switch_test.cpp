/*
 * Exercises SelectMainDatabase, which moves the session's main connection to another file, reads
 * its owner and case, and saves the settings. It refuses and keeps the current file when the
 * question is cancelled, the file cannot be opened or holds no case, an import or transaction is
 * running, or another program holds the file. The Started fixture gives a session already running
 * on first.db with case FIRST and owner First Co, so each check can compare against what must stay
 * in place. BusyState nesting and Startup's retry on a held file are checked here too.
 */
#include "session/database_switch.h"

#include <gtest/gtest.h>

#include <QFile>

#include "fixtures.h"
#include "session/startup.h"
#include "session/table_text.h"

using namespace kw::session;
using kw::test::TestEnv;

namespace {

// A session started on a first database with the case FIRST and an owner.
struct Started {
  TestEnv env;
  QString first;
  Started() {
    first = env.newMainDatabase("first.db", {"FIRST"});
    Connection db;
    db.open(first);
    // Owner 0 is written before Startup, so the session opens with an owner to read.
    db.exec("INSERT INTO OWNER (OWNERID, OWNER, CASEID, LOCALCURRENCY) VALUES (0, 'First Co', 'FIRST', 'SEK')");
    // Closed before Startup opens the same file as the main connection.
    db.close();
    EXPECT_TRUE(Startup(env.session, first));
    // Set after Startup, so that every check starts from these values whatever Startup read.
    env.session.Case.CurrentCaseId = "FIRST";
    env.session.UserOrganisation = "First Co";
    env.session.LocalCurrency = "SEK";
  }
};

}  // namespace

TEST(DatabaseSwitch, CancelOfTheQuestionChangesNothing) {
  Started s;
  // With no path given, the function first asks a question naming the current file. Cancel there
  // ends the call with false.
  s.env.prompter.answer(Button::Cancel);
  EXPECT_FALSE(SelectMainDatabase(s.env.session, {}, "Select main database."));
  EXPECT_EQ(s.env.prompter.questions(),
            QStringList{"Select main database.\nName of current database file is:" + s.first});
  EXPECT_TRUE(s.env.session.MainConnection.isOpen());
  EXPECT_EQ(s.env.session.MainDbPath, s.first);
}

TEST(DatabaseSwitch, ASwitchReadsOwnerAndCaseAndSavesTheSettings) {
  Started s;
  const QString second = s.env.newMainDatabase("second.db", {"A"});
  {
    Connection db;
    db.open(second);
    // B is added beside A and owner 0 names B, so the case read is the owner's, not the first in
    // the table. B's 15 minutes give 96 intervals.
    TestEnv::addCase(db, "B", {{"INTEGRATIONPERIOD", 15}});
    db.exec("INSERT INTO OWNER (OWNERID, OWNER, CASEID, LOCALCURRENCY) VALUES (0, 'Second Co', 'B', 'EUR')");
  }
  EXPECT_TRUE(SelectMainDatabase(s.env.session, second, {}));
  EXPECT_TRUE(s.env.prompter.log.empty()) << "a recent file switches without a question";
  EXPECT_EQ(s.env.session.MainDbPath, second);
  EXPECT_EQ(s.env.session.MainConnection.path(), second);
  EXPECT_EQ(s.env.session.UserOrganisation, "Second Co");
  EXPECT_EQ(s.env.session.LocalCurrency, "EUR");
  EXPECT_EQ(s.env.session.Case.CurrentCaseId, "B");
  EXPECT_EQ(s.env.session.Case.IntervalsPerDay, 96);
  // A successful switch writes the settings file.
  EXPECT_TRUE(QFile::exists(s.env.session.IniPath));
}

TEST(DatabaseSwitch, ADatabaseWithoutACaseIsRejectedAndThePreviousStaysInPlace) {
  Started s;
  const QString empty = s.env.newMainDatabase("empty.db");
  // Ok to the question, then the file dialog returns the empty database.
  s.env.prompter.answer(Button::Ok).answerFile(empty);
  EXPECT_FALSE(SelectMainDatabase(s.env.session, {}, "Select main database."));
  EXPECT_EQ(s.env.prompter.messages(),
            (QStringList{"Non existing case: *", "Problems when opening the new database, please select an other!"}));
  EXPECT_EQ(s.env.session.MainDbPath, s.first);
  EXPECT_EQ(s.env.session.MainConnection.path(), s.first);
  EXPECT_EQ(s.env.session.Case.CurrentCaseId, "FIRST");
  EXPECT_EQ(s.env.session.UserOrganisation, "First Co");
  EXPECT_EQ(s.env.session.LocalCurrency, "SEK");
  EXPECT_FALSE(QFile::exists(s.env.session.IniPath)) << "nothing rejected is saved";
  // The main connection is on first.db again and still reads that file's rows.
  EXPECT_EQ(s.env.session.MainConnection.scalar("SELECT CASEID FROM CASEDATA").toString(), "FIRST");
}

TEST(DatabaseSwitch, CancelledDialogAndUnreadableFileKeepTheCurrentDatabase) {
  Started s;
  // Ok to the question, then the file dialog is cancelled. One message follows and the connection
  // is kept.
  s.env.prompter.answer(Button::Ok).cancel();
  EXPECT_FALSE(SelectMainDatabase(s.env.session, {}, "Select main database."));
  EXPECT_EQ(s.env.prompter.messages(),
            QStringList{"No other database was selected. The database " + s.first + " stays open."});
  EXPECT_TRUE(s.env.session.MainConnection.isOpen());

  s.env.prompter.clearLog();
  const QString junk = s.env.path("junk.db");
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Content that is no database, so opening the file fails.
    f.write("this is not a database file at all");
  }
  // The failed open gets one retry through the dialog; the same file fails again.
  s.env.prompter.answerFile(junk);
  EXPECT_FALSE(SelectMainDatabase(s.env.session, junk, {}));
  ASSERT_EQ(s.env.prompter.messages().size(), 1);
  EXPECT_TRUE(s.env.prompter.messages()[0].startsWith("Error while selecting database:"));
  EXPECT_EQ(s.env.session.MainConnection.path(), s.first);
  EXPECT_EQ(s.env.session.MainDbPath, s.first);
}

TEST(DatabaseSwitch, RefusedWhileLongWorkRunsOrATransactionIsOpen) {
  Started s;
  Session& session = s.env.session;
  const QString second = s.env.newMainDatabase("second.db", {"A"});

  // A switch chosen while an import yields: the import's rows stay together in the first file.
  QStringList tried;
  // Runs each time the import yields. The check on tried makes only the first yield try a switch,
  // so one outcome is recorded.
  s.env.prompter.onYield = [&] {
    if (!tried.isEmpty()) return;
    tried << (SelectMainDatabase(session, second, {}) ? "switched" : "refused");
  };
  const ImportResult done =
      ImportToTable(session, "COUNTRY", false, "COUNTRYID\tNAME\r\nX1\tOne\r\nX2\tTwo\r\nX3\tThree\r\n");
  s.env.prompter.onYield = nullptr;
  EXPECT_EQ(tried, QStringList{"refused"});
  EXPECT_TRUE(done.committed);
  EXPECT_EQ(s.env.prompter.messages(), (QStringList{"The main database cannot be switched while an import is running.",
                                                    "3 records are updated in COUNTRY"}));
  EXPECT_EQ(session.MainDbPath, s.first);
  EXPECT_EQ(session.MainConnection.scalar("SELECT COUNT(*) FROM COUNTRY WHERE COUNTRYID LIKE 'X%'").toInt(), 3);
  Connection other;
  other.open(second);
  // The second file received none of the import's rows.
  EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM COUNTRY").toInt(), 0);
  other.close();
  EXPECT_FALSE(session.Busy.IsBusy()) << "the import let go of the busy state";

  // An open transaction alone refuses too, and so does a swap of connections.
  s.env.prompter.clearLog();
  // An open transaction on the main connection is enough to refuse, with its own message.
  session.MainConnection.beginTransaction();
  EXPECT_FALSE(SelectMainDatabase(session, second, {}));
  EXPECT_EQ(s.env.prompter.messages(),
            QStringList{"The main database cannot be switched while changes to it are being stored."});
  Connection candidate("candidate");
  candidate.open(second);
  // swap throws while the transaction is open and leaves each connection on its own file.
  EXPECT_THROW(session.MainConnection.swap(candidate), DbError);
  EXPECT_EQ(session.MainConnection.path(), s.first);
  EXPECT_EQ(candidate.path(), second);
  session.MainConnection.rollback();
  // After the rollback the same swap succeeds and the main connection is on the second file.
  EXPECT_NO_THROW(session.MainConnection.swap(candidate));
  EXPECT_EQ(session.MainConnection.path(), second);
}

TEST(DatabaseSwitch, BusyHoldsNestAndTellTheirChanges) {
  TestEnv env;
  BusyState& busy = env.session.Busy;
  QList<bool> changes;
  QObject::connect(&busy, &BusyState::BusyChanged, [&](bool b) { changes << b; });
  {
    // Guards nest. The task stays the outer guard's, and BusyChanged fires only when the outermost
    // guard enters and leaves.
    const BusyGuard outer(busy, kTaskReport);
    {
      const BusyGuard inner(busy, kTaskEstimation);
      EXPECT_EQ(busy.Task(), kTaskReport) << "the outermost holder names the task";
    }
    EXPECT_TRUE(busy.IsBusy());
  }
  EXPECT_FALSE(busy.IsBusy());
  EXPECT_EQ(changes, (QList<bool>{true, false}));
}

// A database another program holds whole (an exclusive transaction that has written) cannot even
// be read: opening it says so once, sends the user to no file dialog and keeps what was open; the
// user may try again, and once the file is free it opens.
TEST(DatabaseSwitch, ADatabaseAnotherProgramHoldsWholeIsToldOnceAndMayBeTriedAgain) {
  Started s;
  const QString second = s.env.newMainDatabase("second.db", {"B"});
  Connection other(QStringLiteral("other program"));
  other.open(second);
  other.exec("INSERT INTO OWNER (OWNERID, OWNER, CASEID, LOCALCURRENCY) VALUES (0, 'Second Co', 'B', 'EUR')");
  // An exclusive transaction on a separate connection that then writes, so the session cannot read
  // second.db.
  other.exec("BEGIN EXCLUSIVE");
  other.exec("CREATE TABLE OTHER_PROGRAMS_WORK (X INTEGER)");
  s.env.prompter.clearLog();

  EXPECT_FALSE(SelectMainDatabase(s.env.session, second, {}));
  // Exactly one text is logged, so no file dialog or question follows the message.
  EXPECT_EQ(s.env.prompter.texts(), QStringList{"The database is in use by another program; try again later."});
  EXPECT_EQ(s.env.session.MainConnection.path(), s.first);
  EXPECT_EQ(s.env.session.MainDbPath, s.first);
  EXPECT_EQ(s.env.session.Case.CurrentCaseId, "FIRST");

  // Once the lock is released, the same call succeeds without any prompt.
  other.exec("ROLLBACK");
  s.env.prompter.clearLog();
  EXPECT_TRUE(SelectMainDatabase(s.env.session, second, {}));
  EXPECT_TRUE(s.env.prompter.log.empty());
  EXPECT_EQ(s.env.session.MainConnection.path(), second);
}

TEST(Startup, ADatabaseAnotherProgramHoldsWholeIsToldAndTriedAgain) {
  TestEnv env;
  const QString path = env.newMainDatabase("held.db", {"ONE"});
  Connection other(QStringLiteral("other program"));
  other.open(path);
  other.exec("BEGIN EXCLUSIVE");
  other.exec("CREATE TABLE OTHER_PROGRAMS_WORK (X INTEGER)");
  // Cancel of the closing question tries again; the other program has ended meanwhile.
  env.prompter.answer(Button::Cancel);
  // Runs while the closing question is shown. It ends the other connection's transaction, so the
  // retry finds the file free.
  env.prompter.whileOpen = [&](const QString& text) {
    if (text.startsWith("No database has been opened")) other.exec("ROLLBACK");
  };

  EXPECT_TRUE(Startup(env.session, path));
  EXPECT_EQ(env.prompter.messages(), QStringList{"The database is in use by another program; try again later."});
  EXPECT_EQ(env.prompter.questions(), QStringList{"No database has been opened, Kwentra will end"});
  EXPECT_TRUE(env.prompter.fileRequests.empty()) << "the user was sent to pick another file";
  EXPECT_EQ(env.session.MainConnection.path(), path);
}
