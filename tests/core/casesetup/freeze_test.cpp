// Freezing a case's customer lines: the numbers and energies the estimation completed are
// written back, and the case then gives its lines as energy; a failed estimation changes nothing.
#include <gtest/gtest.h>

#include "casesetup/customer_connection.h"
#include "estimation/estimation_driver.h"
#include "fixtures.h"
#include "reports/line_demand.h"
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

// ENERGY is a year's energy: Freeze on a case of part of the year writes the annual energies of its
// lines, so that the case of the whole year is estimated afterwards as it was before.
TEST(FreezeCustomerLines, ACaseOfPartOfTheYearWritesAnnualEnergiesAndLeavesTheYearCaseAsItWas) {
  DemoCase d;
  const auto setPeriod = [&](const QDate& start, int days, int minutes) {
    d.s.MainConnection.exec(
        "UPDATE CASEDATA SET \"MONTH\" = ?, \"DAY\" = ?, NOOFDAYS = ?, INTEGRATIONPERIOD = ? WHERE CASEID = 'TWO'",
        {start.month(), start.day(), days, minutes});
    session::ReadCase(d.s.MainConnection, d.s.prompter(), d.s.Case);  // as the window reads it
  };
  struct Period {
    QDate start;
    int days;
    int minutes;
  };
  for (const Period& p : {Period{QDate(2025, 3, 30), 1, 60}, Period{QDate(2025, 3, 24), 7, 15}}) {
    SCOPED_TRACE(p.days);
    setPeriod(QDate(2025, 1, 1), 365, p.minutes);
    const estimation::EstimationOutcome before = estimation::EstimateCaseLoad(d.s, false, "Case");
    ASSERT_TRUE(before.Estimation.has_value());

    setPeriod(p.start, p.days, p.minutes);
    ASSERT_EQ(casesetup::FreezeCustomerLines(d.s), estimation::kEstimationDone);
    EXPECT_TRUE(d.env.prompter.messages().isEmpty()) << d.env.prompter.messages().join("\n").toStdString();
    // Each line holds its customers and their energy over the year, as the case of the year has them.
    QSqlQuery q =
        d.s.MainConnection.query("SELECT ENERGY, NUMBER FROM CUSTOMERALLOCATION WHERE CASEID = 'TWO' ORDER BY LINENO");
    for (int i = 1; q.next(); ++i) {
      const model::CustomerTypeRow& line = before.Estimation->CustomerAllocation[i];
      EXPECT_NEAR(q.value(0).toDouble(), line.Energy / 1e9, line.Energy / 1e9 * 1e-6) << "line " << i;
      EXPECT_NEAR(q.value(1).toDouble(), line.Number, line.Number * 1e-6) << "line " << i;
    }

    setPeriod(QDate(2025, 1, 1), 365, p.minutes);
    const estimation::EstimationOutcome after = estimation::EstimateCaseLoad(d.s, false, "Case");
    ASSERT_TRUE(after.Estimation.has_value());
    EXPECT_NEAR(after.Estimation->PeakPower, before.Estimation->PeakPower, before.Estimation->PeakPower * 1e-6);
    for (int i = 1; i <= before.Estimation->NumCustomerTypes(); ++i) {
      const double number = before.Estimation->CustomerAllocation[i].Number;
      EXPECT_NEAR(after.Estimation->CustomerAllocation[i].Number, number, number * 1e-6) << "line " << i;
    }
  }
}

// Across a year's end a line holds the customers and energy of its own year on every day: Freeze
// of a winter case writes those of the year's case, and the case estimated again from them gives
// each day, those of January included, the load it gave before.
TEST(FreezeCustomerLines, AcrossAYearsEndTheLinesKeepTheCustomersOfTheirYear) {
  DemoCase d;
  test::ExtendClimate(d.s.MainConnection, "6910", QDate(2026, 1, 15));
  const auto estimate = [&](const QDate& start, int days) {
    d.s.MainConnection.exec("UPDATE CUSTOMERALLOCATION SET \"YEAR\" = ? WHERE CASEID = 'TWO'", {start.year()});
    d.s.MainConnection.exec(
        "UPDATE CASEDATA SET \"YEAR\" = ?, \"MONTH\" = ?, \"DAY\" = ?, NOOFDAYS = ? WHERE CASEID = 'TWO'",
        {start.year(), start.month(), start.day(), days});
    session::ReadCase(d.s.MainConnection, d.s.prompter(), d.s.Case);
    estimation::EstimationOutcome out = estimation::EstimateCaseLoad(d.s, false, "Case");
    EXPECT_TRUE(out.Estimation.has_value()) << d.env.prompter.messages().join("\n").toStdString();
    if (!out.Estimation) throw std::runtime_error("no estimation");
    return std::move(*out.Estimation);
  };
  const estimation::EstimationResult year = estimate(QDate(2025, 1, 1), 365);
  const estimation::EstimationResult before = estimate(QDate(2025, 12, 20), 22);
  ASSERT_EQ(casesetup::FreezeCustomerLines(d.s), estimation::kEstimationDone);
  EXPECT_TRUE(d.env.prompter.messages().isEmpty()) << d.env.prompter.messages().join("\n").toStdString();
  QSqlQuery q =
      d.s.MainConnection.query("SELECT ENERGY, NUMBER FROM CUSTOMERALLOCATION WHERE CASEID = 'TWO' ORDER BY LINENO");
  for (int i = 1; q.next(); ++i) {
    const model::CustomerTypeRow& line = year.CustomerAllocation[i];
    EXPECT_NEAR(q.value(0).toDouble(), line.Energy / 1e9, line.Energy / 1e9 * 1e-6) << "line " << i;
    EXPECT_NEAR(q.value(1).toDouble(), line.Number, line.Number * 1e-6) << "line " << i;
  }

  const estimation::EstimationResult frozen = estimate(QDate(2025, 12, 20), 22);
  for (int i = 1; i <= frozen.NumCustomerTypes(); ++i) {
    for (int day = 0; day < frozen.CaseNoOfDays(); ++day) {
      const reports::LineDayDemand now(frozen, i, day);
      const reports::LineDayDemand then(before, i, day);
      for (int j = 0; j < frozen.IntervalsPerDay(); ++j)
        EXPECT_NEAR(now.Expected(j), then.Expected(j), std::fabs(then.Expected(j)) * 1e-6) << "line " << i;
    }
  }
}
