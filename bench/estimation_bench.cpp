// Timing of the case estimation: the largest case the program accepts (180 lines, 15-minute
// intervals, a leap year, 10 voltage levels, a profile for every load type of the calendar) and a
// typical one (20 lines, hourly, one year), each from the database and as computation alone,
// beside a loop that only reads each profile value every day and interval needs once. Short cases
// of a day and a week whose lines give their annual energy time what a period shorter than the
// year costs: their numbers of customers come from a whole year's profile energy, the case's
// year's also across a year's end.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "bench_support.h"
#include "estimation/customer_numbers.h"
#include "estimation/estimation_driver.h"
#include "estimation/level_losses.h"
#include "estimation/voltage_levels.h"
#include "session/database.h"
#include "session/dates.h"
#include "session/hvector.h"
#include "session/schema.h"

using namespace kw;

namespace {

using kw::bench::Insert;
using kw::bench::QuietPrompter;

struct CaseShape {
  int lines;
  int integrationMinutes;
  int year;
  int days;
  int levels;
  int climates;
  bool snle;
  int startMonth = 1;
  int startDay = 1;
  bool energies = false;  // the lines give their annual energy (CUSTOMERNO "E") instead of their number
};

// A main database holding one case "BIG" of the given shape.
void BuildDatabase(const QString& path, const CaseShape& c) {
  session::CreateDatabaseFile(path, session::DatabaseKind::Main);
  session::Connection db;
  db.open(path);
  db.beginTransaction();
  Insert(db, "CASEDATA",
         {"COUNTRYID", "CASEID", "CLIMATEID", "DESCRIPTION", "YEAR", "MONTH", "DAY", "NOOFDAYS", "CUSTOMERNO",
          "CONFIDENCE", "INTEGRATIONPERIOD", "SNLE", "GRIDID", "CALID", "SPOTPRICE", "MARGINALLOSSES"},
         {"NO", "BIG", "C0", "Benchmark", c.year, c.startMonth, c.startDay, c.days, c.energies ? "E" : "N", 95.0,
          c.integrationMinutes, c.snle, "BIG", "CAL", 0.0, 1.0});
  kw::bench::InsertBenchCalendar(db);

  // Climates: the case's year and a month either side (a period across its year's end: the next
  // year too), from -15 to 20 °C, each station a little apart.
  const QDate start(c.year, c.startMonth, c.startDay);
  const bool acrossTheYearsEnd = start.addDays(c.days - 1).year() > c.year;
  for (int k = 0; k < c.climates; ++k) {
    const QString id = QStringLiteral("C%1").arg(k);
    Insert(db, "CLIMATE", {"CLIMATEID", "NAME"}, {id, id});
    const QDate first(c.year - 1, 12, 1);
    for (int d = 0; d < std::max(c.days, 366) + 62 + (acrossTheYearsEnd ? 366 : 0); ++d) {
      const double t = 2.5 - 17.5 * std::cos(2 * M_PI * (d - 40) / 365.0) + 3 * std::sin(d * 0.7 + k);
      Insert(db, "CLIMATEDATA", {"CLIMATEID", "DATE", "TEMPERATURE"}, {id, session::SqlDate(first.addDays(d)), t});
    }
  }

  // Levels, with their losses.
  for (int L = 1; L <= c.levels; ++L)
    Insert(db, "VOLTAGELEVEL",
           {"COUNTRYID", "GRIDID", "LEVELID", "NumberOfTrafos", "VARIABLEPERCENT", "CONSTPERCENT", "NAME"},
           {"NO", "BIG", L, L == 1 ? 1.0 : 2.0 * L, 1.0 + L * 0.5, 0.5, QString::number(L)});

  // Lines: one customer type each, spread over the levels, the profiles of every load type.
  const int intervals = 1440 / c.integrationMinutes;
  const QStringList daytypes{"WORKDAY", "SATURDAY", "SUNDAY"};
  for (int i = 1; i <= c.lines; ++i) {
    const QString customer = QStringLiteral("CT%1").arg(i, 3, 10, QLatin1Char('0'));
    Insert(db, "CUSTOMERALLOCATION",
           {"COUNTRYID", "CASEID", "LINENO", "YEAR", "CLIMATEID", "CUSTOMERID", "TARIFFID", "LEVELID", "ENERGY",
            "ENERGYTCORR", "NUMBER"},
           {"NO", "BIG", i, QString::number(c.year), QStringLiteral("C%1").arg(i % c.climates), customer, "T",
            (i - 1) % c.levels + 1, c.energies ? 0.001 * (10.0 + i) : 0.0, 0.0, c.energies ? 0.0 : 10.0 + i});
    Insert(db, "TOTALLOADNAME", {"COUNTRYID", "CUSTOMERID", "TARIFFID", "NAME", "TOTALLOADCLASSID"},
           {"NO", customer, "T", customer, QStringLiteral("K%1").arg(i % 7)});
    auto profile = [&](const QString& daytype, const QString& season, const QString& band, double scale) {
      std::vector<float> a(static_cast<size_t>(intervals)), b(a.size()), s(a.size());
      for (int j = 0; j < intervals; ++j) {
        const double hour = 24.0 * j / intervals;
        b[static_cast<size_t>(j)] = static_cast<float>(scale * (1 + 0.5 * std::sin(M_PI * hour / 12 + i)));
        a[static_cast<size_t>(j)] = static_cast<float>(-0.02 * scale);
        s[static_cast<size_t>(j)] = static_cast<float>(0.3 * scale);
      }
      for (const auto& [plane, values] : {std::pair{"A", a}, std::pair{"B", b}, std::pair{"S", s}}) {
        kw::bench::InsertCurve(db, "TOTALLOADDATA",
                               {"COUNTRYID", "CUSTOMERID", "TARIFFID", "DAYTYPEID", "SEASONID", "TEMPBANDID", "TYPE"},
                               {"NO", customer, "T", daytype, season, band, plane}, values);
      }
    };
    double scale = 1 + 0.01 * i;
    for (const QString& daytype : daytypes) {
      profile(daytype, "WINTER", "*", scale);
      for (const char* band : {"VCOLD", "COLD", "MILD", "WARM"}) profile(daytype, "WINTER", band, scale *= 1.01);
      profile(daytype, "SUMMER", "*", scale);
      for (const char* band : {"COOL", "HOT"}) profile(daytype, "SUMMER", band, scale *= 0.99);
    }
    profile("HOLIDAY", "*", "*", scale * 0.8);
  }
  db.commit();
}

struct Bench {
  QTemporaryDir dir;
  QuietPrompter prompter;
  std::unique_ptr<session::Session> s;
  explicit Bench(const CaseShape& c) {
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    BuildDatabase(path, c);
    s = std::make_unique<session::Session>(prompter);
    s->MainConnection.open(path);
    s->Case.CurrentCaseId = QStringLiteral("BIG");
  }
  estimation::EstimationResult Estimate() {
    estimation::EstimationOutcome out = estimation::EstimateCaseLoad(*s, false, QStringLiteral("Case"));
    if (out.Result != 0) throw std::runtime_error(("estimation failed: " + prompter.last).toStdString());
    return std::move(*out.Estimation);
  }
};

const CaseShape kLargest{180, 15, 2004, 366, 10, 4, false};
const CaseShape kLargestSnle{180, 15, 2004, 366, 10, 4, true};
const CaseShape kTypical{20, 60, 2005, 365, 3, 2, false};
const CaseShape kLargestDayOfEnergies{180, 15, 2004, 1, 10, 4, false, 3, 30, true};
const CaseShape kTypicalWeekOfEnergies{20, 60, 2005, 7, 3, 2, false, 3, 24, true};
const CaseShape kTypicalYearOfEnergies{20, 60, 2005, 365, 3, 2, false, 1, 1, true};
const CaseShape kTypicalYearsEndOfEnergies{20, 60, 2005, 14, 3, 2, false, 12, 25, true};

// The databases and sessions built so far, one per case shape. main() owns them: their
// connections must close while the Qt application still exists, which a static would outlive.
using Benches = std::map<const CaseShape*, std::unique_ptr<Bench>>;
Benches* benches = nullptr;

Bench& Shared(const CaseShape& c) {
  auto& b = (*benches)[&c];
  if (!b) b = std::make_unique<Bench>(c);
  return *b;
}

// (a) The whole estimation, from reading the case to the display units.
void WholeEstimation(benchmark::State& state, const CaseShape* c) {
  Bench& b = Shared(*c);
  for (auto _ : state) benchmark::DoNotOptimize(b.Estimate().PeakPower);
}

// (b) The computation alone on records read once: numbers and energies, levels, losses.
void ComputationAlone(benchmark::State& state, const CaseShape* c) {
  Bench& b = Shared(*c);
  estimation::EstimationResult r = b.Estimate();
  for (auto _ : state) {
    estimation::CalculateNumberOfCustomers(*b.s, r);
    estimation::EstimateVoltageLevels(r);
    estimation::EstimateEnergyLoss(r);
    estimation::EstimatePowerLoss(r);
    benchmark::DoNotOptimize(r.PeakPower);
  }
}

// Reads every profile value (planes A, B and S) that each day and interval of each line needs, once.
void ReferenceLoop(benchmark::State& state, const CaseShape* c) {
  Bench& b = Shared(*c);
  const estimation::EstimationResult r = b.Estimate();
  const model::CustomerTypeProfiles& p = r.CustomerTypeProfiles;
  const int n = r.IntervalsPerDay();
  for (auto _ : state) {
    float sum = 0;
    for (int d = 0; d < r.CaseNoOfDays(); ++d) {
      for (int i = 1; i <= r.NumCustomerTypes(); ++i) {
        const int t = r.LoadTypeIndex(d, i);
        const float* a = p[model::PlaneA].Curve(i, t);
        const float* bb = p[model::PlaneB].Curve(i, t);
        const float* s = p[model::PlaneS].Curve(i, t);
        for (int j = 0; j < n; ++j) sum += a[j] + bb[j] + s[j];
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK_CAPTURE(WholeEstimation, largest, &kLargest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ComputationAlone, largest, &kLargest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReferenceLoop, largest, &kLargest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ComputationAlone, largest_lognormal, &kLargestSnle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeEstimation, typical, &kTypical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ComputationAlone, typical, &kTypical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReferenceLoop, typical, &kTypical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeEstimation, largest_day_of_energies, &kLargestDayOfEnergies)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeEstimation, typical_week_of_energies, &kTypicalWeekOfEnergies)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeEstimation, typical_year_of_energies, &kTypicalYearOfEnergies)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeEstimation, typical_years_end_of_energies, &kTypicalYearsEndOfEnergies)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Benches built;  // destroyed before the application
  benches = &built;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  benches = nullptr;
  return 0;
}
