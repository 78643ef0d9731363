// Freezing a case's customer lines: the numbers and energies the estimation completed are
// written back, and the case then gives its lines as energy; a failed estimation changes nothing.
#include <gtest/gtest.h>

#include "casesetup/customer_connection.h"
#include "estimation/estimation_driver.h"
#include "fixtures.h"
#include "session/current_case.h"

using namespace kw;
using kw::test::TestEnv;

namespace {

struct DemoCase {
  TestEnv env;
  session::Session& s = env.session;
  DemoCase() {
    env.openDemoDatabase();
    session::ReadCase(s.MainConnection, s.prompter(), s.Case);
  }
  QStringList lines() {
    QStringList out;
    QSqlQuery q = s.MainConnection.query(
        "SELECT LINENO, ENERGY, NUMBER FROM CUSTOMERALLOCATION WHERE CASEID = 'TWO' ORDER BY LINENO");
    while (q.next())
      out << QString("%1 %2 %3")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toDouble(), 0, 'f', 3)
                 .arg(q.value(2).toDouble(), 0, 'f', 1);
    return out;
  }
  QString inputMode() {
    return s.MainConnection.scalar("SELECT CUSTOMERNO FROM CASEDATA WHERE CASEID = 'TWO'").toString();
  }
};

}  // namespace

TEST(FreezeCustomerLines, WritesTheEstimatedLinesBackAndSetsTheCaseToEnergy) {
  DemoCase d;
  d.s.MainConnection.exec("UPDATE CASEDATA SET CUSTOMERNO = 'N' WHERE CASEID = 'TWO'");
  const QStringList before = d.lines();
  QStringList steps;
  EXPECT_EQ(casesetup::FreezeCustomerLines(d.s, [&](const QString& t) { steps << t; }), estimation::kEstimationDone);
  EXPECT_FALSE(steps.isEmpty());
  EXPECT_EQ(d.inputMode(), "E");
  EXPECT_EQ(d.s.Case.CaseInputMode, "E");
  const QStringList after = d.lines();
  ASSERT_EQ(after.size(), before.size());
  for (qsizetype i = 0; i < after.size(); ++i) {
    const QStringList cells = after[i].split(' ');
    EXPECT_GT(cells[1].toDouble(), 0) << "every line has its energy: " << after[i].toStdString();
    EXPECT_GT(cells[2].toDouble(), 0) << "and its customers: " << after[i].toStdString();
  }
  EXPECT_NE(after, before);

  // Estimated again from the frozen energies, the lines stay as they are.
  EXPECT_EQ(casesetup::FreezeCustomerLines(d.s), estimation::kEstimationDone);
  EXPECT_EQ(d.lines(), after);
  EXPECT_TRUE(d.env.prompter.messages().isEmpty()) << d.env.prompter.messages().join("\n").toStdString();
}

TEST(FreezeCustomerLines, AFailedEstimationWritesNothing) {
  DemoCase d;
  d.s.MainConnection.exec("UPDATE CASEDATA SET CUSTOMERNO = 'N' WHERE CASEID = 'TWO'");
  d.s.MainConnection.exec("UPDATE CUSTOMERALLOCATION SET CUSTOMERID = 'UNKNOWN' WHERE CASEID = 'TWO' AND LINENO = 3");
  d.s.Case.CaseInputMode = "N";
  const QStringList before = d.lines();
  EXPECT_NE(casesetup::FreezeCustomerLines(d.s), estimation::kEstimationDone);
  EXPECT_FALSE(d.env.prompter.messages().isEmpty()) << "the estimation said why";
  EXPECT_EQ(d.lines(), before);
  EXPECT_EQ(d.inputMode(), "N");
  EXPECT_EQ(d.s.Case.CaseInputMode, "N");
  EXPECT_FALSE(d.s.MainConnection.inTransaction());
}

TEST(FreezeCustomerLines, ALineTheDatabaseFailsToWriteLeavesEveryLineAsItWas) {
  DemoCase d;
  d.s.MainConnection.exec("UPDATE CASEDATA SET CUSTOMERNO = 'N' WHERE CASEID = 'TWO'");
  d.s.Case.CaseInputMode = "N";
  const QStringList before = d.lines();
  ASSERT_GE(before.size(), 2);
  // The last line fails, after the others have been written.
  const int last = before.last().split(' ')[0].toInt();
  d.s.MainConnection.exec(QString("CREATE TRIGGER refuse BEFORE UPDATE ON CUSTOMERALLOCATION WHEN NEW.CASEID = 'TWO' "
                                  "AND NEW.LINENO = %1 BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                              .arg(last));
  EXPECT_EQ(casesetup::FreezeCustomerLines(d.s), estimation::kEstimationStopped);
  EXPECT_FALSE(d.env.prompter.messages().isEmpty()) << "the writer said why";
  EXPECT_EQ(d.lines(), before);
  EXPECT_EQ(d.inputMode(), "N");
  EXPECT_EQ(d.s.Case.CaseInputMode, "N");
  EXPECT_FALSE(d.s.MainConnection.inTransaction());
}
