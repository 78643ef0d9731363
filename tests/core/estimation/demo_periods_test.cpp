// Cases of the demo over a day, a week, a month and across a year's end, hourly and in quarter
// hours, estimated as Calculate estimates them and read as the reports read them: each day of such
// a case has the load it has in the case of its whole year, line by line and at the top level,
// lines given by number and by annual energy alike. A case on days the stored climate does not
// hold is refused, naming the station and its first day missing.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cmath>
#include <map>

#include "estimation/estimation_driver.h"
#include "fixtures.h"
#include "reports/line_demand.h"
#include "reports/report_frame.h"
#include "reports/report_list.h"

using namespace kw;
using estimation::EstimationResult;
using kw::test::TestEnv;

namespace {

struct Demo {
  TestEnv env;
  session::Session& s = env.session;
  std::vector<bool> byEnergy{false};  // [line]: the line gives its annual energy, not its number

  Demo() {
    env.openDemoDatabase();
    s.ShortDateFormat = "dd.mm.yyyy";
    QSqlQuery q = s.MainConnection.query("SELECT NUMBER FROM CUSTOMERALLOCATION WHERE CASEID = 'TWO' ORDER BY LINENO");
    while (q.next()) byEnergy.push_back(q.value(0).toDouble() == 0);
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
  std::shared_ptr<const EstimationResult> Estimated(const QDate& start, int days, int minutes) {
    estimation::EstimationOutcome out = Estimate(start, days, minutes);
    EXPECT_EQ(out.Result, estimation::kEstimationDone) << env.prompter.messages().join("\n").toStdString();
    EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
    if (!out.Estimation) throw std::runtime_error("no estimation");
    return std::make_shared<const EstimationResult>(std::move(*out.Estimation));
  }
  // "Expected load including losses during period" without losses over `days` days from `first`:
  // the top level's load per interval, in Wh per interval.
  std::vector<double> TopLevelLoad(const std::shared_ptr<const EstimationResult>& r, const QDate& first, int days) {
    reports::ReportState state;
    state.LastEstimation = r;
    const reports::PeriodDialog dialog = [&](reports::ReportPeriod& p) {
      EXPECT_EQ(reports::AcceptPeriod(p, {first, QString::number(days), "1"}), std::nullopt);
    };
    const reports::ReportOutcome out = reports::RunReport(s, state, reports::ReportList()[10], dialog);
    EXPECT_EQ(out.Graphs.size(), 1u);
    std::vector<double> load;
    if (out.Graphs.empty()) return load;
    const common::GraphRequest& g = out.Graphs[0];
    for (int j = 1; j <= g.GraphValues.points(); ++j)
      load.push_back(g.GraphValues(j, 1) * state.Units.DisplayPowerDivisor);
    return load;
  }
};

// The largest relative difference of values that should be equal, and where it is.
struct Difference {
  double largest = 0;
  std::string where;
  void Add(double actual, double expected, const std::string& what) {
    const double d = std::fabs(actual - expected) / std::max(std::fabs(expected), 1.0);
    if (d <= largest) return;
    largest = d;
    where = what + ": " + std::to_string(actual) + " instead of " + std::to_string(expected);
  }
};

// 1 or 2 January: the case of the whole year weighs these days with its own last days.
bool WrappedInTheYear(const QDate& d) { return d.month() == 1 && d.day() <= 2; }

}  // namespace

TEST(DemoPeriods, EveryDayOfACaseHasTheLoadItHasInTheCaseOfItsYear) {
  Demo demo;
  struct Period {
    const char* name;
    QDate start;
    int days;
  };
  const Period periods[] = {
      {"one day", QDate(2025, 3, 30), 1},
      {"a week", QDate(2025, 3, 24), 7},
      {"a month", QDate(2025, 3, 1), 31},
      {"across the year's end", QDate(2024, 12, 25), 14},
      {"the first days of a year", QDate(2025, 1, 1), 2},
  };
  for (const int minutes : {60, 15}) {
    std::map<int, std::shared_ptr<const EstimationResult>> years;
    for (const int y : {2024, 2025}) years[y] = demo.Estimated(QDate(y, 1, 1), session::DaysInYear(y), minutes);
    const std::shared_ptr<const EstimationResult> acrossTheYearsEnd = demo.Estimated(QDate(2024, 12, 25), 14, minutes);

    for (const Period& p : periods) {
      SCOPED_TRACE(std::string(p.name) + ", " + std::to_string(minutes) + " minutes");
      const std::shared_ptr<const EstimationResult> r = demo.Estimated(p.start, p.days, minutes);
      const int lines = r->NumCustomerTypes();
      const int perDay = r->IntervalsPerDay();
      Difference customers, load, energy;
      std::vector<double> periodEnergy(static_cast<std::size_t>(lines) + 1, 0.0);
      for (int d = 0; d < p.days; ++d) {
        const QDate date = p.start.addDays(d);
        // The same day in the case of its year, or where that wraps, in the case across the year's end.
        const EstimationResult& same = WrappedInTheYear(date) ? *acrossTheYearsEnd : *years[date.year()];
        const int at = static_cast<int>(same.CaseStartDate().daysTo(date));
        for (int k = 1; k <= lines; ++k) {
          const std::string what = date.toString(Qt::ISODate).toStdString() + " line " + std::to_string(k);
          const double number = r->CustomerAllocation[k].Number;
          const double numberThere = same.CustomerAllocation[k].Number;
          // A line given by energy has the number of customers of its case's year (the year the
          // case starts in), also on the days of the next year.
          const bool sameNumber = !demo.byEnergy[static_cast<std::size_t>(k)] || same.Case.CaseYear == r->Case.CaseYear;
          if (sameNumber) customers.Add(number, numberThere, what);
          const double scale = sameNumber ? 1.0 : number / numberThere;
          const reports::LineDayDemand own(*r, k, d);
          const reports::LineDayDemand there(same, k, at);
          for (int j = 0; j < perDay; ++j) {
            load.Add(own.Expected(j), there.Expected(j) * scale, what + " interval " + std::to_string(j + 1));
            periodEnergy[static_cast<std::size_t>(k)] += there.Expected(j) * scale;
          }
        }
      }
      for (int k = 1; k <= lines; ++k)
        energy.Add(r->CustomerAllocation[k].Energy, periodEnergy[static_cast<std::size_t>(k)],
                   "line " + std::to_string(k));
      EXPECT_LT(customers.largest, 1e-6) << "customers, " << customers.where;
      EXPECT_LT(load.largest, 1e-6) << "load, " << load.where;
      EXPECT_LT(energy.largest, 1e-5) << "energy, " << energy.where;

      // The top level's load as the report of the period shows it, on the days the case of the
      // year holds as the case does: those of its first year after 2 January.
      QDate first = p.start;
      while (WrappedInTheYear(first)) first = first.addDays(1);
      const QDate last = std::min(p.start.addDays(p.days - 1), QDate(p.start.year(), 12, 31));
      const int days = static_cast<int>(first.daysTo(last)) + 1;
      if (days <= 0) continue;
      const std::vector<double> own = demo.TopLevelLoad(r, first, days);
      const std::vector<double> inTheYear = demo.TopLevelLoad(years[p.start.year()], first, days);
      ASSERT_EQ(own.size(), static_cast<std::size_t>(days * perDay));
      ASSERT_EQ(inTheYear.size(), own.size());
      Difference top;
      for (std::size_t i = 0; i < own.size(); ++i) top.Add(own[i], inTheYear[i], "interval " + std::to_string(i + 1));
      EXPECT_LT(top.largest, 1e-5) << "top level, " << top.where;
    }
  }
}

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
