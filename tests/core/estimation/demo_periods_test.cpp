// Cases of the demo over days the stored climate does not hold, estimated as Calculate estimates
// them: each is refused, naming the station and its first day missing.
#include <gtest/gtest.h>

#include "estimation/estimation_driver.h"
#include "fixtures.h"

using namespace kw;
using kw::test::TestEnv;

namespace {

struct Demo {
  TestEnv env;
  session::Session& s = env.session;

  Demo() {
    env.openDemoDatabase();
    s.ShortDateFormat = "dd.mm.yyyy";
  }
  // The demo case over `days` days from `start` at `minutes` an interval, its lines moved to the
  // case's year, estimated as Calculate does.
  estimation::EstimationOutcome Estimate(const QDate& start, int days, int minutes) {
    s.MainConnection.exec("UPDATE CUSTOMERALLOCATION SET \"YEAR\" = ? WHERE CASEID = 'TWO'", {start.year()});
    s.MainConnection.exec(
        "UPDATE CASEDATA SET \"YEAR\" = ?, \"MONTH\" = ?, \"DAY\" = ?, NOOFDAYS = ?, INTEGRATIONPERIOD = ? "
        "WHERE CASEID = 'TWO'",
        {start.year(), start.month(), start.day(), days, minutes});
    return estimation::EstimateCaseLoad(s, false, "Case");
  }
};

}  // namespace

TEST(DemoPeriods, ACaseOnDaysWithoutStoredClimateIsRefusedNamingTheStationAndItsFirstDayMissing) {
  Demo demo;
  struct Period {
    QDate start;
    int days;
    QString message;
  };
  // The demo's station holds 2023 to 2025.
  const Period periods[] = {
      {QDate(2026, 1, 1), 1,
       "Missing climatedata for year 2026 CLIMATEID :6910\nMissing temperature data for date: 01.01.2026"},
      {QDate(2025, 12, 25), 14,
       "Missing climatedata for year 2026 CLIMATEID :6910\nMissing temperature data for date: 01.01.2026"},
      {QDate(2022, 12, 30), 2,
       "Missing climatedata for year 2022 CLIMATEID :6910\nMissing temperature data for date: 30.12.2022"},
      {QDate(2022, 12, 25), 14,
       "Missing climatedata for year 2022 CLIMATEID :6910\nMissing temperature data for date: 25.12.2022"},
  };
  for (const Period& p : periods) {
    for (const int minutes : {60, 15}) {
      SCOPED_TRACE(p.start.toString(Qt::ISODate).toStdString() + " " + std::to_string(minutes));
      demo.env.prompter.clearLog();
      const estimation::EstimationOutcome out = demo.Estimate(p.start, p.days, minutes);
      EXPECT_EQ(out.Result, estimation::kEstimationStopped);
      EXPECT_FALSE(out.Estimation.has_value());
      EXPECT_EQ(demo.env.prompter.messages(), QStringList{p.message});
    }
  }
  // The first days of the stored climate: the days before them stand for nothing the store holds.
  demo.env.prompter.clearLog();
  EXPECT_EQ(demo.Estimate(QDate(2023, 1, 1), 2, 60).Result, estimation::kEstimationDone);
  EXPECT_TRUE(demo.env.prompter.messages().isEmpty()) << demo.env.prompter.messages().join("\n").toStdString();
}
