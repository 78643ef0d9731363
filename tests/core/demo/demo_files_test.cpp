// A new demo beside files already there: what an earlier demo wrote and nobody changed since is
// remade, by the mark the demo writes into its files; any other file is kept as it is, and the
// set-up says which, why and what of the demo it lacks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <functional>

#include "demo/demo_builder.h"
#include "demo/demo_mark.h"
#include "demo/demo_metered.h"
#include "fixtures.h"
#include "held_database.h"
#include "session/database.h"
#include "session/demo_database.h"
#include "session/schema.h"

using namespace kw;
using kw::session::DemoFile;
using kw::test::TestEnv;

namespace {

QByteArray Digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void Exec(const QString& path, const QStringList& statements) {
  session::Connection db;
  db.open(path);
  for (const QString& sql : statements) db.exec(sql);
}

// The six customers of the first demo's metered database, without the infeed.
const QString kFirstSix =
    "DELETE FROM SINGLECUSTINFO WHERE SINGLECUSTID NOT IN "
    "('H1001', 'H1002', 'H1003', 'C1001', 'O1001', 'S1001')";
const QString kLacksAllButSix =
    " It lacks the demo's metered customers H1004, H1005, H1006, C1002, C1003, O1002, O1003, S1002, S1003 and TWO, "
    "which the customer types' analysis recipes and the calibration on the infeed name. To have the demo's own, "
    "delete it and create the demo again.";

const QString kLacksAll =
    " It lacks the demo's metered customers H1001, H1002, H1003, C1001, O1001, S1001, H1004, H1005, H1006, C1002, "
    "C1003, O1002, O1003, S1002, S1003 and TWO, which the customer types' analysis recipes and the calibration on "
    "the infeed name. To have the demo's own, delete it and create the demo again.";

// The demo's metered database as an earlier release wrote it: six customers and no infeed, marked
// (`marked`) as a release that marks its files would, or not.
void EarlierRelease(const QString& path, bool marked) {
  demo::BuildDemoMeteredDatabase(path, demo::BuiltInDemoDescription());
  session::Connection db;
  db.open(path);
  db.exec(kFirstSix);
  if (marked) {
    demo::MarkAsDemoFile(db);
  } else {
    db.exec("PRAGMA application_id = 0");
  }
}

int Customers(const QString& path) {
  session::Connection db;
  db.openReadOnly(path);
  return db.scalar("SELECT COUNT(*) FROM SINGLECUSTINFO").toInt();
}

// The demo's three files in a scratch folder.
struct DemoPaths {
  TestEnv env;
  QString main = env.path("kwentra_demo.db");
  QString metered = session::DemoMeteredDatabasePath(main);
  QString endUses = session::DemoEndUseMeteredDatabasePath(main);
};

}  // namespace

TEST(DemoFiles, AMeteredFileAnEarlierDemoWroteUnchangedIsRemadeAndAnyOtherIsKeptSayingWhatTheDemoLacks) {
  struct Case {
    const char* name;
    std::function<void(const QString&)> prepare;
    DemoFile::Fate fate;
    QString why{};    // the words after "is kept:"; empty for a file remade
    QString lacks{};  // the words after them
  };
  const QString noMark =
      " the demo did not write it (it carries no mark of the demo): it is the user's, or an earlier release's.";
  const Case cases[] = {
      {"an earlier demo's, unchanged", [](const QString& p) { EarlierRelease(p, true); }, DemoFile::Fate::Remade},
      {"an earlier release's, without the mark", [](const QString& p) { EarlierRelease(p, false); },
       DemoFile::Fate::Kept, noMark, kLacksAllButSix},
      {"the demo's, changed since",
       [](const QString& p) {
         demo::BuildDemoMeteredDatabase(p, demo::BuiltInDemoDescription());
         Exec(p, {"UPDATE METEREDDATA SET ESTIMATED = 1 WHERE ALIAS = 1 AND DATO = '2025-03-01'"});
       },
       DemoFile::Fate::Kept, " it was changed since the demo wrote it.",
       " It holds the demo's metered customers, perhaps not as this demo writes them. To have the demo's own, "
       "delete it and create the demo again."},
      {"the user's own",
       [](const QString& p) {
         session::CreateDatabaseFile(p, session::DatabaseKind::Metered);
         Exec(p, {"INSERT INTO SINGLECUSTINFO (SINGLECUSTID, ALIAS, NAME) VALUES ('MINE', 1, 'My meter')"});
       },
       DemoFile::Fate::Kept, noMark, kLacksAll},
      {"no database",
       [](const QString& p) {
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("customer;kWh\n");
       },
       DemoFile::Fate::Kept, " it cannot be read as a database.", kLacksAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEnv env;
    const QString main = env.path("kwentra_demo.db");
    const QString metered = session::DemoMeteredDatabasePath(main);
    c.prepare(metered);
    const QByteArray before = Digest(metered);
    const session::DemoCreation made = session::CreateDemoDatabase(main);
    ASSERT_EQ(made.Files.size(), 3u);
    EXPECT_TRUE(made.Written());
    EXPECT_EQ(made.Files[0].Done, DemoFile::Fate::Made);
    EXPECT_EQ(made.Files[1].Path, metered);
    EXPECT_EQ(made.Files[1].Done, c.fate);
    EXPECT_EQ(made.Files[2].Done, DemoFile::Fate::Made);
    if (c.fate == DemoFile::Fate::Remade) {
      EXPECT_TRUE(made.Told().isEmpty());
      EXPECT_EQ(Customers(metered), 16) << "the demo's customers and its infeed";
      EXPECT_EQ(demo::ReadDemoFileMark(metered), demo::DemoFileMark::Unchanged);
      continue;
    }
    EXPECT_EQ(Digest(metered), before) << "kept as it was";
    EXPECT_EQ(made.Told(), QStringList{"The file " + metered + " is kept:" + c.why + c.lacks});
  }
}

TEST(DemoFiles, AMainDatabaseTheDemoWroteUnchangedIsRemadeAndAnyOtherKeepsEveryFileAsItIs) {
  TestEnv env;
  const QString main = env.path("kwentra_demo.db");
  const QString metered = session::DemoMeteredDatabasePath(main);
  const QString endUses = session::DemoEndUseMeteredDatabasePath(main);
  session::DemoCreation made = session::CreateDemoDatabase(main);
  ASSERT_EQ(made.Files.size(), 3u);
  for (const DemoFile& f : made.Files) EXPECT_EQ(f.Done, DemoFile::Fate::Made);

  // An earlier demo without the case YEARS, left as it wrote it, is this demo's again, and so are
  // the files beside it.
  {
    session::Connection db;
    db.open(main);
    db.exec("DELETE FROM CASEDATA WHERE CASEID = 'YEARS'");
    demo::MarkAsDemoFile(db);
  }
  EarlierRelease(metered + ".earlier", true);
  ASSERT_TRUE(QFile::remove(metered));
  ASSERT_TRUE(QFile::rename(metered + ".earlier", metered));
  made = session::CreateDemoDatabase(main);
  ASSERT_EQ(made.Files.size(), 3u);
  for (const DemoFile& f : made.Files) EXPECT_EQ(f.Done, DemoFile::Fate::Remade);
  EXPECT_TRUE(made.Told().isEmpty());
  {
    session::Connection db;
    db.openReadOnly(main);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CASEDATA WHERE CASEID = 'YEARS'").toInt(), 1);
  }
  EXPECT_EQ(Customers(metered), 16);

  // One the user changed is kept, and with it the files beside it, even one the demo would remake.
  Exec(main, {"DELETE FROM CASEDATA WHERE CASEID = 'YEARS'", "DELETE FROM CLIMATE WHERE CLIMATEID = '1870'"});
  {
    session::Connection db;
    db.open(metered);
    db.exec(kFirstSix);
    demo::MarkAsDemoFile(db);
  }
  const QByteArray mainBefore = Digest(main), meteredBefore = Digest(metered), endUsesBefore = Digest(endUses);
  made = session::CreateDemoDatabase(main);
  EXPECT_FALSE(made.Written());
  ASSERT_EQ(made.Files.size(), 1u);
  EXPECT_EQ(made.Files[0].Done, DemoFile::Fate::Kept);
  EXPECT_EQ(made.Told(),
            QStringList{"The file " + main +
                        " is kept: it was changed since the demo wrote it. It lacks the demo's cases YEARS; "
                        "stations 1870. The demo is not written, and the files beside it are left as they are. To "
                        "create the demo, name another file or delete this one."});
  EXPECT_EQ(Digest(main), mainBefore);
  EXPECT_EQ(Digest(metered), meteredBefore);
  EXPECT_EQ(Digest(endUses), endUsesBefore);
}

// Files a program has open stay its files: a new demo leaves one that already holds this demo as
// it is and remakes an earlier demo's in place, through the database engine, so that the program
// reads the new content and what it stores next is in the file the path names.
TEST(DemoFiles, FilesAProgramHasOpenStayItsFilesAndTakeTheDemoInPlace) {
  const DemoPaths d;
  const QString &main = d.main, &metered = d.metered, &endUses = d.endUses;
  session::CreateDemoDatabase(main);
  // The program holding the three files open.
  session::Connection program[3];
  const QString paths[3] = {main, metered, endUses};
  for (int i = 0; i < 3; ++i) program[i].open(paths[i]);
  // A name each file holds, which the program edits and then sets back.
  struct Edited {
    const char* table;
    const char* column;
    const char* key;
    const char* id;
  };
  const Edited edits[3] = {{"CASEDATA", "DESCRIPTION", "CASEID", "TWO"},
                           {"SINGLECUSTINFO", "NAME", "SINGLECUSTID", "TWO"},
                           {"SINGLECUSTINFO", "NAME", "ENDUSEID", "SPACEHEAT"}};
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "an earlier demo's files" : "this demo's files");
    if (earlier) {
      // The program's files become an earlier demo's, as that demo wrote them.
      program[0].exec("DELETE FROM CASEDATA WHERE CASEID = 'YEARS'");
      program[1].exec(kFirstSix);
      program[2].exec("DELETE FROM SINGLECUSTINFO WHERE ENDUSEID = 'SPACEHEAT'");
      for (session::Connection& db : program) demo::MarkAsDemoFile(db);
    }
    QByteArray before[3];
    for (int i = 0; i < 3; ++i) before[i] = Digest(paths[i]);
    const session::DemoCreation made = session::CreateDemoDatabase(main);
    ASSERT_EQ(made.Files.size(), 3u);
    for (const DemoFile& f : made.Files) EXPECT_EQ(f.Done, DemoFile::Fate::Remade);
    EXPECT_TRUE(made.Told().isEmpty());
    // The program reads the demo.
    EXPECT_EQ(program[0].scalar("SELECT COUNT(*) FROM CASEDATA WHERE CASEID = 'YEARS'").toInt(), 1);
    EXPECT_EQ(program[1].scalar("SELECT COUNT(*) FROM SINGLECUSTINFO").toInt(), 16);
    EXPECT_EQ(program[2].scalar("SELECT COUNT(*) FROM SINGLECUSTINFO WHERE ENDUSEID = 'SPACEHEAT'").toInt(), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(paths[i].toStdString());
      if (!earlier) {
        EXPECT_EQ(Digest(paths[i]), before[i]) << "already this demo's: untouched";
      }
      EXPECT_EQ(demo::ReadDemoFileMark(paths[i]), demo::DemoFileMark::Unchanged);
      // What the program stores is in the file its path names, for any other to read.
      const Edited& e = edits[i];
      const QString where = QStringLiteral(" WHERE %1 = '%2'").arg(e.key, e.id);
      const QString set = QStringLiteral("UPDATE %1 SET %2 = ?").arg(e.table, e.column) + where;
      const QString get = QStringLiteral("SELECT MIN(%2) FROM %1").arg(e.table, e.column) + where;
      const QVariant was = program[i].scalar(get);
      EXPECT_NO_THROW(program[i].exec(set, {QStringLiteral("Edited")}));
      {
        session::Connection other;
        other.openReadOnly(paths[i]);
        EXPECT_EQ(other.scalar(get).toString(), "Edited");
      }
      EXPECT_NO_THROW(program[i].exec(set, {was}));
    }
  }
  const QStringList left = QDir(d.env.path(".")).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(left.filter(".making").size() + left.filter("-journal").size(), 0) << left.join(' ').toStdString();
}

// A file another program holds is kept, said to be in use and nothing more: the main database
// held whole keeps everything beside it; a metered file held for writing, which the demo would
// remake, is kept while the others are written.
TEST(DemoFiles, AFileAnotherProgramHoldsIsKeptAsInUseClaimingNothingOfItsContent) {
  const DemoPaths d;
  const QString &main = d.main, &endUses = d.endUses;
  session::CreateDemoDatabase(main);
  Exec(endUses, {"DELETE FROM SINGLECUSTINFO WHERE ENDUSEID = 'SPACEHEAT'"});
  {
    session::Connection db;
    db.open(endUses);
    demo::MarkAsDemoFile(db);
  }
  const QByteArray endUsesBefore = Digest(endUses);
  session::DemoCreation made;
  {
    test::FileTaken writing(endUses, test::OtherProgram::Hold::Reserved);
    ASSERT_TRUE(writing.Taken());
    made = session::CreateDemoDatabase(main);
  }
  EXPECT_TRUE(made.Written());
  ASSERT_EQ(made.Files.size(), 3u);
  EXPECT_EQ(made.Files[2].Done, DemoFile::Fate::Kept);
  EXPECT_EQ(made.Told(), QStringList{"The file " + endUses +
                                     " is kept: it is in use by another program. To have the demo's own, create the "
                                     "demo again when the other program has let go of it."});
  EXPECT_EQ(Digest(endUses), endUsesBefore);

  const QByteArray mainBefore = Digest(main);
  {
    test::FileTaken whole(main, test::OtherProgram::Hold::Exclusive);
    ASSERT_TRUE(whole.Taken());
    made = session::CreateDemoDatabase(main);
  }
  EXPECT_FALSE(made.Written());
  EXPECT_EQ(made.Told(), QStringList{"The file " + main +
                                     " is kept: it is in use by another program. The demo is not written, and the "
                                     "files beside it are left as they are. To create the demo, name another file, "
                                     "or create it again when the other program has let go of this one."});
  EXPECT_EQ(Digest(main), mainBefore);
  EXPECT_EQ(Digest(endUses), endUsesBefore);
}

// What is no file, or a file that cannot be read, is kept saying so, and nothing is claimed of
// what it holds; a folder named for the model writes nothing.
TEST(DemoFiles, APathThatIsNoFileOrCannotBeReadIsKeptSayingWhyAndNothingMore) {
  const DemoPaths d;
  const QString &main = d.main, &metered = d.metered, &endUses = d.endUses;
  ASSERT_TRUE(QDir().mkdir(metered));
  {
    QFile damaged(endUses);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray("SQLite format 3\0", 16) + QByteArray(2000, 'x'));
  }
  const QByteArray damagedBefore = Digest(endUses);
  session::DemoCreation made = session::CreateDemoDatabase(main);
  EXPECT_TRUE(made.Written());
  EXPECT_EQ(made.Told(),
            (QStringList{"The folder " + metered +
                             " is kept: it is not a file. To have the demo's own, move it away and create the demo "
                             "again.",
                         "The file " + endUses +
                             " is kept: it cannot be read (file is not a database). To have the demo's own, delete it "
                             "and create the demo again."}));
  EXPECT_EQ(Digest(endUses), damagedBefore);

  const QString folder = d.env.path("model.db");
  ASSERT_TRUE(QDir().mkdir(folder));
  made = session::CreateDemoDatabase(folder);
  EXPECT_FALSE(made.Written());
  EXPECT_EQ(made.Told(), QStringList{"The folder " + folder +
                                     " is kept: it is not a file. The demo is not written, and the files beside it "
                                     "are left as they are. To create the demo, name a file."});
}

// A model named as one of the demo's metered files is refused before anything is written, and a
// file that cannot be written is named.
TEST(DemoFiles, AModelNamedAsAMeteredFileIsRefusedAndAFileThatCannotBeWrittenIsNamed) {
  for (const QString& name : {QStringLiteral("single_demo.db"), QStringLiteral("SingleEnduse_demo.db")}) {
    SCOPED_TRACE(name.toStdString());
    TestEnv env;
    const QString path = env.path(name);
    const QString what = name.startsWith("single") ? "metered database" : "metered end-use database";
    try {
      session::CreateDemoDatabase(path);
      ADD_FAILURE() << "written";
    } catch (const session::DemoRefused& e) {
      EXPECT_EQ(QString::fromStdString(e.what()),
                "The demo's model cannot be written to " + path + ": the demo writes its " + what +
                    " there, beside the model. Name another file for the model, such as kwentra_demo.db.");
    }
    EXPECT_TRUE(QDir(env.path(".")).entryList(QDir::Files | QDir::Hidden).filter(".db").isEmpty());
  }
  TestEnv env;
  const QString nowhere = env.path("missing/kwentra_demo.db");
  try {
    session::CreateDemoDatabase(nowhere);
    ADD_FAILURE() << "written";
  } catch (const session::DbError& e) {
    EXPECT_TRUE(e.description().startsWith("The file " + nowhere + " cannot be written: ")) << e.what();
  }
}

// A run killed outright (a kill no program can hold back) while it made the demo's files leaves
// what it was making beside them, its journal and its hold on the folder: the next run removes
// them, and writes the demo whole.
TEST(DemoFiles, WhatARunKilledWhileMakingItsFilesLeftIsRemovedByTheNextRun) {
  DemoPaths p;
  const QStringList left{p.main + ".making", p.main + ".making-journal", p.metered + ".making2", p.endUses + ".making"};
  const pid_t killed = fork();
  if (killed == 0) {
    // The killed run: it holds the folder, and has begun its files.
    QLockFile lock(p.metered + ".lock");
    lock.setStaleLockTime(0);
    if (!lock.tryLock()) _exit(2);
    for (const QString& path : left) {
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly) || file.write("half made") <= 0) _exit(3);
    }
    _exit(0);
  }
  int status = -1;
  ASSERT_EQ(waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_TRUE(QFile::exists(p.metered + ".lock"));

  const session::DemoCreation made = session::CreateDemoDatabase(p.main);
  EXPECT_TRUE(made.Written());
  EXPECT_TRUE(made.Told().isEmpty()) << made.Told().join("\n").toStdString();
  for (const QString& path : left + QStringList{p.metered + ".lock"})
    EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
  for (const QString& path : {p.main, p.metered, p.endUses})
    EXPECT_EQ(demo::ReadDemoFileMark(path), demo::DemoFileMark::Unchanged) << path.toStdString();
}
