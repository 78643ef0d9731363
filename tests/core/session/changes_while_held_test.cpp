// A database held by long work that lets window events run, or by another program: a change made
// meanwhile through any road to the database is refused with the message that says why, joins
// nothing and leaves nothing half stored; once the database is free the same change is stored.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>

#include "held_database.h"
#include "session/busy.h"
#include "session/database.h"

using namespace kw::session;
using kw::test::kInUse;

namespace {

QString Refusal(const QString& path, const QString& task) { return kw::test::WorkRefusal(path, task); }

struct Files {
  QTemporaryDir dir;
  QString path = dir.filePath("main.db");
  Connection db{QStringLiteral("work")};
  Files() {
    db.create(path);
    db.exec("CREATE TABLE T (K INTEGER PRIMARY KEY, V TEXT)");
    db.exec("INSERT INTO T (K, V) VALUES (1, 'stored')");
  }
  QStringList Rows(Connection& c) {
    QStringList out;
    QSqlQuery q = c.query("SELECT K, V FROM T ORDER BY K");
    while (q.next()) out << q.value(0).toString() + "=" + q.value(1).toString();
    return out;
  }
};

// The roads a window's change takes to the database, each a change of row 1 and a new row 2.
const std::vector<std::pair<const char*, std::function<void(Connection&)>>>& Roads() {
  static const std::vector<std::pair<const char*, std::function<void(Connection&)>>> roads = {
      {"a statement", [](Connection& c) { c.exec("UPDATE T SET V = 'changed' WHERE K = 1"); }},
      {"a transaction of its own",
       [](Connection& c) {
         TransactionScope t(c);
         c.exec("UPDATE T SET V = 'changed' WHERE K = 1");
         c.exec("INSERT INTO T (K, V) VALUES (2, 'new')");
         t.Commit();
       }},
      {"a statement prepared by hand",
       [](Connection& c) {
         QSqlQuery q(c.database());
         if (!q.prepare("INSERT INTO T (K, V) VALUES (2, 'new')") || !q.exec()) c.throwError(q);
       }},
  };
  return roads;
}

}  // namespace

TEST(ChangesWhileHeld, AChangeFromAnEventThatWorkLetsRunIsRefusedAndJoinsNothing) {
  for (const bool sameConnection : {true, false}) {
    for (const auto& [road, change] : Roads()) {
      SCOPED_TRACE(std::string(road) + (sameConnection ? ", on the work's connection" : ", on another connection"));
      Files f;
      Connection window{QStringLiteral("window")};
      window.open(f.path);
      Connection& c = sameConnection ? f.db : window;
      kw::test::ScriptedPrompter p;
      QStringList told;
      p.onYield = [&] {
        try {
          change(c);
          told << "stored";
        } catch (const ChangeRefused& e) {
          told << e.description();
        }
        EXPECT_EQ(ChangeRefusal(c), std::optional<QString>(Refusal(c.path(), "an import")));
      };
      {
        TransactionScope work(f.db, kTaskImport);
        f.db.exec("INSERT INTO T (K, V) VALUES (3, 'imported')");
        p.yield();
        // The work's own statements go on after the events.
        f.db.exec("UPDATE T SET V = 'imported again' WHERE K = 3");
        work.Commit();
      }
      EXPECT_EQ(told, QStringList{Refusal(c.path(), "an import")});
      EXPECT_EQ(f.Rows(f.db), (QStringList{"1=stored", "3=imported again"}));
      // Once the work has ended, the same change is stored.
      EXPECT_FALSE(ChangeRefusal(c));
      change(c);
      EXPECT_NE(f.Rows(f.db), (QStringList{"1=stored", "3=imported again"}));
    }
  }
}

TEST(ChangesWhileHeld, WorkThatNamesNoTaskIsOtherWorkAndAWindowsOwnTransactionIsNoWork) {
  Files f;
  kw::test::ScriptedPrompter p;
  // A change a window makes in a transaction of its own, with no events let run, is its own.
  {
    TransactionScope own(f.db);
    f.db.exec("UPDATE T SET V = 'own' WHERE K = 1");
    EXPECT_FALSE(ChangeRefusal(f.db));
    own.Commit();
  }
  QString told;
  p.onYield = [&] {
    try {
      f.db.exec("UPDATE T SET V = 'changed' WHERE K = 1");
    } catch (const ChangeRefused& e) {
      told = e.description();
    }
    // Reading goes on, and so does a rollback: the way work that is being stopped lets go.
    EXPECT_EQ(f.db.scalar("SELECT V FROM T WHERE K = 1").toString(), "own");
  };
  {
    TransactionScope work(f.db);
    p.yield();
  }
  EXPECT_EQ(told, Refusal(f.path, "other work"));
}

TEST(ChangesWhileHeld, AnotherProgramHoldingTheFileRefusesTheChangeWithNothingHalfStored) {
  for (const auto& [road, change] : Roads()) {
    SCOPED_TRACE(road);
    Files f;
    kw::test::OtherProgram other(f.db);
    try {
      change(f.db);
      ADD_FAILURE() << "stored while another program holds the file";
    } catch (const ChangeRefused& e) {
      EXPECT_EQ(e.description(), kInUse);
      EXPECT_EQ(NumberAndDescription(e), kInUse);
      EXPECT_EQ(FailureText(e, "Error: " + NumberAndDescription(e)), kInUse);
    }
    EXPECT_FALSE(f.db.inTransaction());
    other.End();
    EXPECT_EQ(f.Rows(f.db), QStringList{"1=stored"});
    change(f.db);
    EXPECT_NE(f.Rows(f.db), QStringList{"1=stored"});
  }
  // A read is no change: it fails as the database tells it, as before.
  Files f;
  f.db.exec("PRAGMA busy_timeout = 20");
  Connection other{QStringLiteral("other program")};
  other.open(f.path);
  other.exec("BEGIN EXCLUSIVE");
  try {
    f.db.scalar("SELECT V FROM T");
    ADD_FAILURE() << "read while another program holds the file whole";
  } catch (const DbError& e) {
    EXPECT_EQ(NumberAndDescription(e), "5 database is locked");
  }
}

// Long work lets window events run also where it holds no transaction (a calculation between its
// steps, an import reading its file) and while its own messages, questions and file dialogs are
// open: a change made in any of them would be written over by the work, or read half made, and
// is refused naming the work. Where the work holds a transaction of the file the change would join
// it, and the refusal says so. A window's own box, while no long work runs, refuses nothing.
TEST(ChangesWhileHeld, EveryEventLongWorkLetsRunRefusesTheChangeNamingTheWork) {
  using kw::test::ScriptedPrompter;
  struct Event {
    const char* name;
    std::function<void(ScriptedPrompter&)> let;  // lets the events run, answering what it asks
  };
  const std::vector<Event> events = {
      {"a yield", [](ScriptedPrompter& p) { p.yield(); }},
      {"its progress", [](ScriptedPrompter& p) { p.progress("Import")->ShowProgress("Import", "line 1", 0.5); }},
      {"its message", [](ScriptedPrompter& p) { p.message("3 records read"); }},
      {"its question",
       [](ScriptedPrompter& p) {
         p.answer(Button::Yes);
         p.ask("Save all changes?", Buttons::YesNo);
       }},
      {"its input box",
       [](ScriptedPrompter& p) {
         p.answerText("2");
         p.input("Number of customers");
       }},
      {"its file dialog",
       [](ScriptedPrompter& p) {
         p.answerFile("a.txt");
         p.openFile(FileDialogRequest());
       }},
      {"its file list dialog",
       [](ScriptedPrompter& p) {
         p.answerFiles({"a.txt"});
         p.openFiles(FileDialogRequest());
       }},
      {"its save dialog",
       [](ScriptedPrompter& p) {
         p.cancel();
         p.saveFile(FileDialogRequest());
       }},
  };
  enum class Work { None, Running, HoldingATransaction };
  for (const Work work : {Work::None, Work::Running, Work::HoldingATransaction}) {
    for (const Event& event : events) {
      SCOPED_TRACE(std::string(event.name) + (work == Work::None      ? ", no long work"
                                              : work == Work::Running ? ", work without a transaction"
                                                                      : ", work holding a transaction"));
      Files f;
      Connection window{QStringLiteral("window")};
      window.open(f.path);
      ScriptedPrompter p;
      QString told = "nothing";
      const auto change = [&] {
        if (told != "nothing") return;
        try {
          window.exec("UPDATE T SET V = 'changed' WHERE K = 1");
          told = "stored";
        } catch (const ChangeRefused& e) {
          told = e.description();
        }
      };
      p.onYield = change;
      p.onProgress = [&](const kw::test::PromptRecord&) { change(); };
      p.whileOpen = [&](const QString&) { change(); };
      {
        std::optional<LongWork> running;
        std::optional<TransactionScope> transaction;
        if (work != Work::None) running.emplace(QStringLiteral("a calculation"));
        if (work == Work::HoldingATransaction) transaction.emplace(f.db);
        event.let(p);
        // The work's own changes go on.
        if (work == Work::HoldingATransaction) f.db.exec("INSERT INTO T (K, V) VALUES (3, 'own')");
        if (transaction) transaction->Commit();
      }
      switch (work) {
        case Work::None:
          EXPECT_EQ(told, "stored");
          break;
        case Work::Running:
          EXPECT_EQ(told, kw::test::RunningWorkRefusal(f.path, "a calculation"));
          EXPECT_EQ(f.Rows(f.db), QStringList{"1=stored"});
          break;
        case Work::HoldingATransaction:
          EXPECT_EQ(told, Refusal(f.path, "a calculation"));
          EXPECT_EQ(f.Rows(f.db), (QStringList{"1=stored", "3=own"}));
          break;
      }
      // Once the work has ended the change is stored.
      window.exec("UPDATE T SET V = 'later' WHERE K = 1");
      EXPECT_EQ(f.Rows(f.db).front(), "1=later");
    }
  }
}

// Long work started by the user runs parts of other long work (a freeze runs an estimation, a
// type copy its curves' copy): a change refused meanwhile names the work the user started, whichever
// part holds the transaction.
TEST(ChangesWhileHeld, TheRefusalNamesTheWorkTheUserStarted) {
  Files f;
  kw::test::ScriptedPrompter p;
  QString told;
  p.onYield = [&] {
    try {
      f.db.exec("UPDATE T SET V = 'changed' WHERE K = 1");
    } catch (const ChangeRefused& e) {
      told = e.description();
    }
  };
  {
    const LongWork outer(QStringLiteral("a freeze of the customer lines"));
    TransactionScope transaction(f.db);
    const LongWork inner(QStringLiteral("an estimation"));
    p.yield();
  }
  EXPECT_EQ(told, Refusal(f.path, "a freeze of the customer lines"));
  // Work begun within an event of other work refuses its own changes as any change made there.
  told.clear();
  p.onYield = [&] {
    const LongWork second(QStringLiteral("an import"));
    try {
      f.db.exec("UPDATE T SET V = 'imported' WHERE K = 1");
    } catch (const ChangeRefused& e) {
      told = e.description();
    }
  };
  {
    const LongWork first(QStringLiteral("an estimation"));
    p.yield();
  }
  EXPECT_EQ(told, kw::test::RunningWorkRefusal(f.path, "an estimation"));
  EXPECT_EQ(f.Rows(f.db), QStringList{"1=stored"});
}
