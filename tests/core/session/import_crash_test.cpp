// An import killed part-way (power cut, the process ended from outside) must leave the database
// sound and holding all or none of the file's rows. The import runs in a child process, this
// test program started again on its one disabled test, which the parent kills at random points.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <random>

#include "fixtures.h"
#include "session/table_text.h"
#include "session/text_file.h"

using namespace kw::session;
using kw::test::TestEnv;

namespace {

constexpr int kLines = 6000;
constexpr int kTrials = 24;
constexpr int kReportEvery = 100;  // the child's progress reports, in the import's yields
const char* const kDbVariable = "KWENTRA_CRASH_DB";
const char* const kFileVariable = "KWENTRA_CRASH_FILE";

// The child's prompter: picks the file and reports on stdout how far the import has come.
class ReportingPrompter : public kw::test::ScriptedPrompter {
 public:
  void LetEventsRun() override {
    if (++yields_ % kReportEvery == 0) {
      std::printf("progress %d\n", yields_);
      std::fflush(stdout);
    }
  }

 private:
  int yields_ = 0;
};

QString ClimateText() {
  QString text = QStringLiteral("CLIMATEID\tDATE\tTEMPERATURE\r\n");
  const QDate first(1990, 1, 1);
  for (int i = 0; i < kLines; ++i) {
    text += QStringLiteral("CRASH\t%1\t%2\r\n").arg(first.addDays(i).toString(Qt::ISODate)).arg(i % 40 - 20);
  }
  return text;
}

struct Outcome {
  QString integrity;
  int imported = -1;  // rows of the file in the table
  int others = -1;    // rows that were there before
};

Outcome Inspect(const QString& path) {
  Connection db(QStringLiteral("inspect"));
  db.open(path);  // rolls back what a killed import left in its journal
  Outcome o;
  o.integrity = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
  o.imported = db.scalar(QStringLiteral("SELECT COUNT(*) FROM CLIMATEDATA WHERE CLIMATEID = 'CRASH'")).toInt();
  o.others = db.scalar(QStringLiteral("SELECT COUNT(*) FROM CLIMATEDATA WHERE CLIMATEID <> 'CRASH'")).toInt();
  return o;
}

// Starts the child on `db`; returns once it has begun.
void StartChild(QProcess& child, const QString& db, const QString& file) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kDbVariable), db);
  env.insert(QString::fromLatin1(kFileVariable), file);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::SeparateChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ImportCrash.DISABLED_Child"),
                                                        QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(child.waitForStarted(10000));
}

// Reads the child's reports until it has come `yields` far; false when it ended first. A child
// that neither reports nor ends within a minute is stuck: killed and reported as a failure.
bool WaitForProgress(QProcess& child, int yields) {
  const QDeadlineTimer deadline(60000);
  for (;;) {
    while (child.canReadLine()) {
      const QByteArray line = child.readLine().trimmed();
      if (line.startsWith("progress ") && line.mid(9).toInt() >= yields) return true;
    }
    if (child.state() == QProcess::NotRunning) return false;
    if (deadline.hasExpired()) {
      ADD_FAILURE() << "the importing child is stuck";
      child.kill();
      return true;
    }
    child.waitForReadyRead(100);
  }
}

}  // namespace

// The child: not run by itself (disabled); the test below starts it in a process of its own.
TEST(ImportCrash, DISABLED_Child) {
  const QString db = qEnvironmentVariable(kDbVariable);
  const QString file = qEnvironmentVariable(kFileVariable);
  ASSERT_FALSE(db.isEmpty() || file.isEmpty()) << "started without its database and file";
  ReportingPrompter prompter;
  Session s(prompter);
  s.MainConnection.open(db);
  prompter.answerFile(file);
  const ImportResult r = ImportToTable(s, QStringLiteral("CLIMATEDATA"), false);
  EXPECT_TRUE(r.committed) << prompter.messages().join('\n').toStdString();
  EXPECT_EQ(r.rowsWritten, kLines);
}

TEST(ImportCrash, AKilledImportLeavesAllOrNoneOfItsRows) {
  TestEnv env;
  const QString pristine = env.newMainDatabase(QStringLiteral("pristine.db"));
  {
    Connection db;
    db.open(pristine);
    db.exec(QStringLiteral("INSERT INTO CLIMATEDATA (CLIMATEID, DATE, TEMPERATURE) VALUES ('OTHER', '2000-01-01', 5)"));
  }
  const QString file = env.path(QStringLiteral("climate.txt"));
  WriteTextFile(file, ClimateText());
  const QString path = env.path(QStringLiteral("kwentra.db"));

  // A kill point is a number of the import's yields (two or three per line) and a short delay
  // after the child reported it, so that kills fall between statements, inside them and in the
  // commit; some lie beyond the end, where the import has finished.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> point(1, kLines * 5 / 2);
  std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
  int killed = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    ASSERT_TRUE(QFile::copy(pristine, path));
    const int yields = point(random);
    const int delay = delayMicroseconds(random);

    QProcess child;
    StartChild(child, path, file);
    const bool reached = WaitForProgress(child, yields);
    if (reached) {
      QThread::usleep(static_cast<unsigned long>(delay));
      child.kill();
      ++killed;
    }
    if (child.state() != QProcess::NotRunning) {
      ASSERT_TRUE(child.waitForFinished(30000));
    }
    if (!reached) {
      // It ended by itself: a whole import.
      EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    }

    const Outcome o = Inspect(path);
    EXPECT_EQ(o.integrity, QStringLiteral("ok"));
    EXPECT_TRUE(o.imported == 0 || o.imported == kLines) << o.imported << " of " << kLines << " rows stored";
    if (!reached) {
      EXPECT_EQ(o.imported, kLines);
    }
    EXPECT_EQ(o.others, 1);
  }
  RecordProperty("killed", killed);
}
