// Cases of the demo over a day, a week, a month and across a year's end, hourly and in quarter
// hours, estimated as Calculate estimates them and read as the reports read them: each day of such
// a case has the load it has in the case of its whole year, line by line and at the top level,
// lines given by number and by annual energy alike, the days of a year's end with the customers of
// the case's year. A gap of up to a week in the stored climate is filled; a case on days the stored
// climate does not hold, or holds only in a longer gap, is refused, naming the station and its first
// day missing; a station of one average year serves every year.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cmath>
#include <map>

#include "customertypes/calibrate_type.h"
#include "customertypes/profile_check.h"
#include "estimation/calibration.h"
#include "estimation/enduse_segmentation.h"
#include "estimation/estimation_driver.h"
#include "estimation/level_losses.h"
#include "fixtures.h"
#include "model/calendar.h"
#include "model/enduse_profiles.h"
#include "reports/line_demand.h"
#include "reports/report_frame.h"
#include "reports/report_list.h"
#include "session/format.h"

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
  estimation::EstimationOutcome Estimate(const QDate& start, int days, int minutes = 60) {
    s.MainConnection.exec("UPDATE CUSTOMERALLOCATION SET \"YEAR\" = ? WHERE CASEID = 'TWO'", {start.year()});
    s.MainConnection.exec(
        "UPDATE CASEDATA SET \"YEAR\" = ?, \"MONTH\" = ?, \"DAY\" = ?, NOOFDAYS = ?, INTEGRATIONPERIOD = ? "
        "WHERE CASEID = 'TWO'",
        {start.year(), start.month(), start.day(), days, minutes});
    return estimation::EstimateCaseLoad(s, false, "Case");
  }
  std::shared_ptr<const EstimationResult> Estimated(const QDate& start, int days, int minutes = 60) {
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

// The days before the station's first stored day and after its last are a gap like any other: a
// case reaching up to a week into them runs, one reaching further is refused naming the gap's first
// day and the days of it the case needs; a case whose lines by annual energy need a whole year the
// station does not hold is refused for that year.
TEST(DemoPeriods, ACaseOnDaysWithoutStoredClimateIsRefusedNamingTheStationAndItsFirstDayMissing) {
  Demo demo;
  struct Period {
    QDate start;
    int days;
    QString message;  // empty: estimated
  };
  const QString notStored = "The station holds no temperature for %1 days from that date.";
  const QString wholeYear =
      "\nThe annual energy demand of the customer type is that of the whole year %1.\nCustomerid: OFFICE_HV\n";
  // The demo's station holds 2023 to 2025.
  const Period periods[] = {
      {QDate(2025, 12, 25), 14, {}},
      {QDate(2023, 1, 1), 2, {}},
      {QDate(2026, 1, 5), 7,
       "Missing climatedata for year 2026 CLIMATEID :6910\nMissing temperature data for date: 01.01.2026\n" +
           notStored.arg(11)},
      {QDate(2022, 12, 20), 5,
       "Missing climatedata for year 2022 CLIMATEID :6910\nMissing temperature data for date: 20.12.2022\n" +
           notStored.arg(12)},
      {QDate(2026, 1, 1), 1,
       "Missing climatedata for year 2026 CLIMATEID :6910\nMissing temperature data for date: 01.01.2026\n" +
           notStored.arg(365) + wholeYear.arg(2026)},
      {QDate(2022, 12, 25), 14,
       "Missing climatedata for year 2022 CLIMATEID :6910\nMissing temperature data for date: 01.01.2022\n" +
           notStored.arg(365) + wholeYear.arg(2022)},
  };
  for (const Period& p : periods) {
    for (const int minutes : {60, 15}) {
      SCOPED_TRACE(p.start.toString(Qt::ISODate).toStdString() + " " + std::to_string(minutes));
      demo.env.prompter.clearLog();
      const estimation::EstimationOutcome out = demo.Estimate(p.start, p.days, minutes);
      EXPECT_EQ(out.Result, p.message.isEmpty() ? estimation::kEstimationDone : estimation::kEstimationStopped);
      EXPECT_EQ(out.Estimation.has_value(), p.message.isEmpty());
      EXPECT_EQ(demo.env.prompter.messages(), p.message.isEmpty() ? QStringList{} : QStringList{p.message});
    }
  }
}

// A winter case across New Year, the station's climate stored to 15 January: its lines keep the
// customers of the case's year on every day, so that its December days are those of the case of
// that year and its January days those of a case of them whose lines give those customers by
// number. Every reader of a day agrees: a line's day demand, its own peak, the calibration's row
// loads, the end-use split and the coincident peak report.
TEST(DemoPeriods, AWinterCaseAcrossNewYearKeepsTheCustomersOfItsYearOnEveryDay) {
  for (const int minutes : {60, 15}) {
    SCOPED_TRACE(std::to_string(minutes) + " minutes");
    Demo demo;
    test::ExtendClimate(demo.s.MainConnection, "6910", QDate(2026, 1, 15));
    const std::shared_ptr<const EstimationResult> year = demo.Estimated(QDate(2025, 1, 1), 365, minutes);
    const std::shared_ptr<const EstimationResult> winter = demo.Estimated(QDate(2025, 12, 20), 22, minutes);
    const int lines = winter->NumCustomerTypes();
    const int perDay = winter->IntervalsPerDay();
    for (int k = 1; k <= lines; ++k) {
      const double number = year->CustomerAllocation[k].Number;
      EXPECT_NEAR(winter->CustomerAllocation[k].Number, number, number * 1e-6) << "line " << k;
    }
    // The January days' case: every line given by the customers of 2025.
    QSqlQuery q = demo.s.MainConnection.query("SELECT LINENO FROM CUSTOMERALLOCATION WHERE CASEID = 'TWO' ORDER BY LINENO");
    for (int k = 1; q.next(); ++k)
      demo.s.MainConnection.exec("UPDATE CUSTOMERALLOCATION SET NUMBER = ?, ENERGY = 0 WHERE CASEID = 'TWO' AND LINENO = ?",
                                 {year->CustomerAllocation[k].Number, q.value(0)});
    const std::shared_ptr<const EstimationResult> january = demo.Estimated(QDate(2026, 1, 1), 10, minutes);
    const auto same = [&](const QDate& d) {
      const EstimationResult& r = d.year() == 2025 ? *year : *january;
      return std::make_pair(&r, static_cast<int>(r.CaseStartDate().daysTo(d)));
    };

    const std::optional<model::EnduseProfiles> store = model::LoadEnduseClassProfiles(
        demo.s, winter->Case, winter->CustomerAllocation, winter->Dobject, false, QString());
    ASSERT_TRUE(store.has_value());
    const auto split = [&](const EstimationResult& r, int d, const estimation::CalibratedDay& loads) {
      estimation::EnduseDayResult result(perDay, store->NoOfEnduseClasses() + 1, lines);
      estimation::DistributeEndUses(result, r, *store, std::vector<double>(static_cast<std::size_t>(perDay), 1.0),
                                    loads.RowLoads, d, true);
      return result;
    };
    Difference load, rowLoads, endUses, ownPeaks;
    std::vector<float> largest(static_cast<std::size_t>(lines) + 1, 0.0f);
    for (int d = 0; d < winter->CaseNoOfDays(); ++d) {
      const QDate date = winter->CaseStartDate().addDays(d);
      const auto [r, at] = same(date);
      const estimation::CalibratedDay own = estimation::CalibrateDayLoad(*winter, d);
      const estimation::CalibratedDay there = estimation::CalibrateDayLoad(*r, at);
      const estimation::EnduseDayResult ownSplit = split(*winter, d, own);
      const estimation::EnduseDayResult thereSplit = split(*r, at, there);
      for (int k = 1; k <= lines; ++k) {
        const std::string what = date.toString(Qt::ISODate).toStdString() + " line " + std::to_string(k);
        const reports::LineDayDemand ownDemand(*winter, k, d);
        const reports::LineDayDemand thereDemand(*r, k, at);
        for (int j = 0; j < perDay; ++j) {
          load.Add(ownDemand.Expected(j), thereDemand.Expected(j), what);
          ownPeaks.Add(ownDemand.OwnMaximum(j), thereDemand.OwnMaximum(j), what);
          float& peak = largest[static_cast<std::size_t>(k)];
          if (std::fabs(thereDemand.OwnMaximum(j)) > std::fabs(peak)) peak = thereDemand.OwnMaximum(j);
          rowLoads.Add(own.RowLoads(j, k), there.RowLoads(j, k), what);
          for (int e = 1; e <= store->NoOfEnduseClasses(); ++e)
            endUses.Add(ownSplit(j, e, k), thereSplit(j, e, k), what + " end use " + std::to_string(e));
        }
      }
    }
    EXPECT_LT(load.largest, 1e-6) << "load, " << load.where;
    EXPECT_LT(ownPeaks.largest, 1e-6) << "own maxima, " << ownPeaks.where;
    EXPECT_LT(rowLoads.largest, 1e-6) << "row loads, " << rowLoads.where;
    EXPECT_LT(endUses.largest, 1e-6) << "end uses, " << endUses.where;
    for (int k = 1; k <= lines; ++k) {
      const float peak = largest[static_cast<std::size_t>(k)];
      EXPECT_NEAR(winter->CustomerAllocation[k].NonCoincidentPeak, peak, std::fabs(peak) * 1e-6) << "line " << k;
    }

    // The coincident peak report gives every line the customers of 2025.
    const auto customerCells = [&](const std::shared_ptr<const EstimationResult>& r) {
      reports::ReportState state;
      state.LastEstimation = r;
      const reports::ReportOutcome out =
          reports::RunReport(demo.s, state, reports::ReportList()[15], [](reports::ReportPeriod&) {});
      const QStringList text = out.Text.split(QStringLiteral("\r\n"));
      QStringList cells;
      for (const QString& heading : {QStringLiteral(" * Non-coincident load :"), QStringLiteral(" * Coincident load :")}) {
        const auto from = text.indexOf(heading);
        for (int k = 1; k <= lines && from >= 0; ++k) cells << text[from + k].split(QLatin1Char('\t')).value(4);
      }
      return cells;
    };
    const QStringList winterCells = customerCells(winter);
    ASSERT_EQ(winterCells.size(), 2 * lines);
    EXPECT_EQ(winterCells, customerCells(year));
  }
}

// A gap of up to a week in the stored climate is filled: each of its days takes the weighted
// temperature of the day before, in the year's case, a March and a June case and the type
// calibration that segments the whole year, each day as in the year's case.
TEST(DemoPeriods, AGapOfUpToAWeekIsFilledWithTheDayBeforeInEveryCase) {
  Demo demo;
  demo.s.MainConnection.exec(
      "DELETE FROM CLIMATEDATA WHERE CLIMATEID = '6910' AND ((DATE >= '2025-03-10' AND DATE <= '2025-03-12') OR "
      "(DATE >= '2025-06-10' AND DATE <= '2025-06-16'))");
  const std::shared_ptr<const EstimationResult> year = demo.Estimated(QDate(2025, 1, 1), 365);
  for (const auto& [first, days] : {std::pair{QDate(2025, 3, 10), 3}, std::pair{QDate(2025, 6, 10), 7}}) {
    const int at = static_cast<int>(QDate(2025, 1, 1).daysTo(first));
    for (int d = at; d < at + days; ++d)
      EXPECT_EQ(year->DailyTemperature(d, 0), year->DailyTemperature(at - 1, 0)) << first.addDays(d - at).toString().toStdString();
  }
  // Each day has the temperature and load of the year's case.
  for (const QDate& start : {QDate(2025, 3, 1), QDate(2025, 6, 1)}) {
    const std::shared_ptr<const EstimationResult> month = demo.Estimated(start, start.daysInMonth());
    const int at = static_cast<int>(QDate(2025, 1, 1).daysTo(start));
    for (int d = 0; d < month->CaseNoOfDays(); ++d) {
      for (int k = 0; k <= month->NumCustomerTypes(); ++k)
        EXPECT_EQ(month->DailyTemperature(d, k), year->DailyTemperature(at + d, k)) << start.addDays(d).toString().toStdString();
    }
  }
  // The profile check and the temperature sensitivity read the days of the June case as Calculate
  // read them.
  demo.env.prompter.answer(test::Button::Ok);
  EXPECT_EQ(customertypes::CheckProfiles(demo.s, {"OFFICE_HV", "C2"}), "No missing profiles.");
  EXPECT_TRUE(customertypes::TemperatureSensitivity(demo.s, {"OFFICE_HV", "C2"}).has_value());
  demo.env.prompter.answer(test::Button::Ok);
  const std::optional<customertypes::TypeCalibration> calibrated =
      customertypes::CalibrateCustomerType(demo.s, {"OFFICE_HV", "C2"});
  ASSERT_TRUE(calibrated.has_value());
  EXPECT_GT(calibrated->Energy, 0);
  EXPECT_TRUE(demo.env.prompter.messages().isEmpty()) << demo.env.prompter.messages().join("\n").toStdString();
}

// A longer gap refuses every case that needs its days, naming the gap's first day and its length
// (a case whose own days lie beside the gap is refused for a line whose annual energy needs the
// case's whole year); a case of another year runs.
TEST(DemoPeriods, ACaseThatNeedsTheDaysOfALongGapIsRefusedNamingItsFirstDayAndLength) {
  Demo demo;
  demo.s.MainConnection.exec(
      "DELETE FROM CLIMATEDATA WHERE CLIMATEID = '6910' AND ((DATE >= '2024-03-01' AND DATE <= '2024-05-31') OR "
      "(DATE >= '2025-10-10' AND DATE <= '2025-10-17'))");
  const QString months = "Missing climatedata for year 2024 CLIMATEID :6910\nMissing temperature data for date: "
                         "01.03.2024\nThe station holds no temperature for 92 days from that date.";
  const QString wholeYear = "\nThe annual energy demand of the customer type is that of the whole year 2024.\nCustomerid: OFFICE_HV\n";
  struct Period {
    QDate start;
    int days;
    QString message;  // empty: estimated
  };
  const Period periods[] = {
      {QDate(2024, 1, 1), 366, months},
      {QDate(2024, 2, 1), 60, months},
      {QDate(2024, 4, 1), 7, months},
      {QDate(2024, 5, 31), 1, months},
      {QDate(2024, 6, 1), 7, months + wholeYear},
      {QDate(2025, 10, 12), 2,
       "Missing climatedata for year 2025 CLIMATEID :6910\nMissing temperature data for date: 10.10.2025\nThe "
       "station holds no temperature for 8 days from that date."},
      {QDate(2025, 11, 1), 7,
       "Missing climatedata for year 2025 CLIMATEID :6910\nMissing temperature data for date: 10.10.2025\nThe "
       "station holds no temperature for 8 days from that date.\nThe annual energy demand of the customer type is "
       "that of the whole year 2025.\nCustomerid: OFFICE_HV\n"},
      {QDate(2023, 12, 25), 14, {}},
  };
  for (const Period& p : periods) {
    for (const int minutes : {60, 15}) {
      SCOPED_TRACE(p.start.toString(Qt::ISODate).toStdString() + " " + std::to_string(p.days) + " days, " +
                   std::to_string(minutes));
      demo.env.prompter.clearLog();
      const estimation::EstimationOutcome out = demo.Estimate(p.start, p.days, minutes);
      EXPECT_EQ(out.Result, p.message.isEmpty() ? estimation::kEstimationDone : estimation::kEstimationStopped);
      EXPECT_EQ(demo.env.prompter.messages(), p.message.isEmpty() ? QStringList{} : QStringList{p.message});
    }
  }
  // The profile check of a case in the gap names it as Calculate does, by its own first day.
  demo.Estimate(QDate(2024, 4, 1), 7);
  demo.env.prompter.clearLog();
  demo.env.prompter.answer(test::Button::Ok);
  EXPECT_FALSE(customertypes::CheckProfiles(demo.s, {"OFFICE_HV", "C2"}).has_value());
  EXPECT_EQ(demo.env.prompter.messages(), QStringList{months});
}

// Days without a temperature at the ends of the station's days (−100 on 29 to 31 December 2025,
// empty on 1 to 3 January 2023) are a gap like any other: the year's case, a December case, the
// end-use segmentation of December and the type calibration over the year run, each day in the
// gap taking the weighted temperature of the day before (of the first measured day at the
// start); a case of the gap's days alone runs on those temperatures, its lowest and mean day
// temperature.
TEST(DemoPeriods, MissingDaysAtTheEndsOfTheStationsDaysAreFilledInEveryCase) {
  Demo demo;
  session::Connection& db = demo.s.MainConnection;
  db.exec("UPDATE CLIMATEDATA SET TEMPERATURE = -100 WHERE CLIMATEID = '6910' AND DATE >= '2025-12-29'");
  db.exec("UPDATE CLIMATEDATA SET TEMPERATURE = NULL WHERE CLIMATEID = '6910' AND DATE <= '2023-01-03'");
  const std::shared_ptr<const EstimationResult> year = demo.Estimated(QDate(2025, 1, 1), 365);
  const float december28 = year->DailyTemperature(361, 0);
  for (int d = 362; d < 365; ++d) EXPECT_EQ(year->DailyTemperature(d, 0), december28) << d;
  const std::shared_ptr<const EstimationResult> december = demo.Estimated(QDate(2025, 12, 1), 31);
  for (int d = 0; d < 31; ++d) {
    for (int k = 0; k <= december->NumCustomerTypes(); ++k)
      EXPECT_EQ(december->DailyTemperature(d, k), year->DailyTemperature(334 + d, k)) << d;
  }
  const std::shared_ptr<const EstimationResult> gap = demo.Estimated(QDate(2025, 12, 29), 3);
  EXPECT_EQ(gap->LowestMeanTemperature, december28);
  EXPECT_EQ(gap->PeriodMeanTemperature, december28);

  model::CustomerAllocation lines;
  model::CustomerTypeRow row;
  row.CustomerId = "OFFICE_HV";
  row.TariffId = "C2";
  row.Number = 1;
  row.Multiple = 1;
  row.Description = "Large offices";
  lines.rows.push_back(row);
  ASSERT_TRUE(model::ReadCalendar(demo.s));
  const estimation::SegmentationResult segmented = estimation::EndUseSegmentation(
      demo.s, QDate(2025, 12, 1), QDate(2025, 12, 31), estimation::kSegmentationMeanDay, "*", "*", false, lines);
  ASSERT_TRUE(segmented.Ok) << demo.env.prompter.messages().join("\n").toStdString();
  for (int d = 0; d < 31; ++d)
    EXPECT_EQ(segmented.Records.DailyTemperature(d, 1), year->DailyTemperature(334 + d, 0)) << d;
  demo.env.prompter.answer(test::Button::Ok);
  ASSERT_TRUE(customertypes::CalibrateCustomerType(demo.s, {"OFFICE_HV", "C2"}).has_value());
  EXPECT_TRUE(demo.env.prompter.messages().isEmpty()) << demo.env.prompter.messages().join("\n").toStdString();

  const std::shared_ptr<const EstimationResult> first = demo.Estimated(QDate(2023, 1, 1), 365);
  for (int d = 0; d < 3; ++d) EXPECT_EQ(first->DailyTemperature(d, 0), first->DailyTemperature(3, 0)) << d;
  const std::shared_ptr<const EstimationResult> january = demo.Estimated(QDate(2023, 1, 2), 30);
  for (int d = 0; d < 30; ++d) EXPECT_EQ(january->DailyTemperature(d, 0), first->DailyTemperature(d + 1, 0)) << d;
}

// The report head of a case gives the lowest and mean of the temperatures its days took: for a
// case lying wholly in a short gap (10 to 12 March), the weighted temperature of 9 March, which
// every one of its days took, not 0.0; for a month holding the gap, the mean of all its days.
TEST(DemoPeriods, TheReportHeadShowsTheTemperaturesTheEstimationUsedFilledDaysIncluded) {
  Demo demo;
  demo.s.MainConnection.exec(
      "DELETE FROM CLIMATEDATA WHERE CLIMATEID = '6910' AND DATE >= '2025-03-10' AND DATE <= '2025-03-12'");
  const QDate today(2026, 1, 5);
  const std::shared_ptr<const EstimationResult> gap = demo.Estimated(QDate(2025, 3, 10), 3);
  const float march9 = demo.Estimated(QDate(2025, 3, 9), 1)->DailyTemperature(0, 0);
  const QString degrees = session::Format(march9, "##0.0") + " Degrees Centigrade\r\n";
  const QString head = reports::ReportHead(demo.s, *gap, today);
  EXPECT_TRUE(head.contains("Lowest mean day temperature: " + degrees)) << head.toStdString();
  EXPECT_TRUE(head.contains("Period mean day temperature: " + degrees)) << head.toStdString();

  const std::shared_ptr<const EstimationResult> march = demo.Estimated(QDate(2025, 3, 1), 31);
  double sum = 0;
  float lowest = march->DailyTemperature(0, 0);
  for (int d = 0; d < 31; ++d) {
    sum += march->DailyTemperature(d, 0);
    lowest = std::min(lowest, march->DailyTemperature(d, 0));
  }
  const QString monthHead = reports::ReportHead(demo.s, *march, today);
  EXPECT_TRUE(monthHead.contains("Lowest mean day temperature: " + session::Format(lowest, "##0.0") + " Degrees"));
  EXPECT_TRUE(monthHead.contains("Period mean day temperature: " + session::Format(sum / 31, "##0.0") + " Degrees"))
      << monthHead.toStdString();
}

// A station of TYPE "A" lacking 30 and 31 December serves every case of every year, its year wrapping
// round: those days take the weighted temperature of 29 December, and a March case, whose lines by
// annual energy need the whole year, runs.
TEST(DemoPeriods, AStationOfOneAverageYearLackingItsLastDaysServesEveryCase) {
  Demo demo;
  session::Connection& db = demo.s.MainConnection;
  db.exec("INSERT INTO CLIMATE (CLIMATEID, NAME, TYPE) VALUES ('AV', 'Average year', 'A')");
  db.exec(
      "INSERT INTO CLIMATEDATA (CLIMATEID, DATE, TEMPERATURE) SELECT 'AV', DATE, TEMPERATURE FROM CLIMATEDATA "
      "WHERE CLIMATEID = '6910' AND DATE <= '2023-12-29'");
  db.exec("UPDATE CASEDATA SET CLIMATEID = 'AV' WHERE CASEID = 'TWO'");
  const std::shared_ptr<const EstimationResult> leap = demo.Estimated(QDate(2024, 1, 1), 366);
  for (int d = 364; d < 366; ++d) EXPECT_EQ(leap->DailyTemperature(d, 0), leap->DailyTemperature(363, 0)) << d;
  const std::shared_ptr<const EstimationResult> march = demo.Estimated(QDate(2025, 3, 1), 31);
  EXPECT_GT(march->PeakPower, 0);
}

// A station of TYPE "A" holds one year that stands for every year: a leap year's case is estimated,
// 29 February taking the temperature of 28 February and every other day that of its month and day,
// and the type calibration, which segments the case's whole year, runs on it too.
TEST(DemoPeriods, AStationOfOneAverageYearServesLeapYears) {
  Demo demo;
  session::Connection& db = demo.s.MainConnection;
  db.exec("INSERT INTO CLIMATE (CLIMATEID, NAME, TYPE) VALUES ('AV', 'Average year', 'A')");
  db.exec(
      "INSERT INTO CLIMATEDATA (CLIMATEID, DATE, TEMPERATURE) SELECT 'AV', DATE, TEMPERATURE FROM CLIMATEDATA "
      "WHERE CLIMATEID = '6910' AND DATE <= '2023-12-31'");
  db.exec("UPDATE CASEDATA SET CLIMATEID = 'AV' WHERE CASEID = 'TWO'");
  const std::shared_ptr<const EstimationResult> leap = demo.Estimated(QDate(2024, 1, 1), 366);
  const std::shared_ptr<const EstimationResult> common = demo.Estimated(QDate(2023, 1, 1), 365);
  for (int d = 0; d < 366; ++d) {
    const QDate date = QDate(2024, 1, 1).addDays(d);
    const QDate standsFor =
        date.month() == 2 && date.day() == 29 ? QDate(2023, 2, 28) : QDate(2023, date.month(), date.day());
    if (standsFor == QDate(2023, 3, 1) || standsFor == QDate(2023, 3, 2)) continue;  // weighed with 29 February
    EXPECT_EQ(leap->DailyTemperature(d, 0), common->DailyTemperature(QDate(2023, 1, 1).daysTo(standsFor), 0))
        << date.toString(Qt::ISODate).toStdString();
  }

  demo.env.prompter.answer(test::Button::Ok);
  const std::optional<customertypes::TypeCalibration> calibrated =
      customertypes::CalibrateCustomerType(demo.s, {"OFFICE_HV", "C2"});
  ASSERT_TRUE(calibrated.has_value());
  EXPECT_GT(calibrated->Energy, 0);
  EXPECT_TRUE(demo.env.prompter.messages().isEmpty()) << demo.env.prompter.messages().join("\n").toStdString();
}

// A stored case whose period has no days, or starts on a day that does not exist, is refused by
// the estimation and by the profile check that reads its days, naming what is wrong.
TEST(DemoPeriods, ACaseOfNoDaysOrOfAFirstDayThatDoesNotExistIsRefused) {
  Demo demo;
  struct Stored {
    int month;
    int day;
    int days;
    QString message;
  };
  const Stored cases[] = {
      {1, 1, 0, "The case TWO has no days to estimate: its number of days is 0."},
      {3, 1, -5, "The case TWO has no days to estimate: its number of days is -5."},
      {4, 31, 30, "The case TWO starts on a day that does not exist: year 2025, month 4, day 31."},
      {2, 29, 1, "The case TWO starts on a day that does not exist: year 2025, month 2, day 29."},
      {13, 1, 1, "The case TWO starts on a day that does not exist: year 2025, month 13, day 1."},
  };
  for (const Stored& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    demo.s.MainConnection.exec(
        "UPDATE CASEDATA SET \"YEAR\" = 2025, \"MONTH\" = ?, \"DAY\" = ?, NOOFDAYS = ? WHERE CASEID = 'TWO'",
        {c.month, c.day, c.days});
    demo.env.prompter.clearLog();
    const estimation::EstimationOutcome out = estimation::EstimateCaseLoad(demo.s, false, "Case");
    EXPECT_EQ(out.Result, estimation::kEstimationStopped);
    EXPECT_FALSE(out.Estimation.has_value());
    EXPECT_EQ(demo.env.prompter.messages(), QStringList{c.message});

    demo.env.prompter.clearLog();
    demo.env.prompter.answer(test::Button::Ok);
    EXPECT_FALSE(customertypes::CheckProfiles(demo.s, {"OFFICE", "C2"}).has_value());
    EXPECT_EQ(demo.env.prompter.messages(), QStringList{c.message});
  }
}
