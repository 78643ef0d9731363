// Timing of the profile analysis of metered customers, from the databases: (a) 1 000 customers
// over one year of hourly values, (b) one customer over three years of quarter-hour values, each
// with climate correction and a calendar of 49 load types. Beside each, a reference loop that only
// reads every metered value of the same customers and period once (each day curve decoded once,
// its values summed); the normalised analysis and the sum curve of (a) as well.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

#include "analysis/statistical_addition.h"
#include "analysis/total_demand.h"
#include "bench_support.h"
#include "session/current_case.h"
#include "session/database.h"
#include "session/dates.h"
#include "session/hvector.h"
#include "session/schema.h"

using namespace kw;

namespace {

using kw::bench::Insert;
using kw::bench::QuietPrompter;

// The size of one benchmark case: how many metered customers, the minutes per metered interval
// (1440 divided by it gives the values per day), the first day, how many days, and how many
// climate stations the customers are spread over.
struct Shape {
  int customers;
  int integrationMinutes;
  QDate first;
  int days;
  int climates;
};

// A thousand customers with 24 hourly values a day for 365 days from 2005-01-01. Customer i reads
// station i % 10, so every one of the ten stations has a hundred customers.
const Shape kManyCustomers{1000, 60, QDate(2005, 1, 1), 365, 10};
// One customer with 96 quarter-hour values a day for 1095 days from 2003-01-01, all on station C0.
const Shape kLongSeries{1, 15, QDate(2003, 1, 1), 1095, 1};

// Day temperature: a yearly cosine that is coldest around day 20 (about 4 − 14 = −10) and warmest
// half a year later (about 18). A ±3 wiggle shifted by station number gives each station its own
// series.
double Temperature(int day, int station) {
  return 4 - 14 * std::cos(2 * M_PI * (day - 20) / 365.0) + 3 * std::sin(day * 0.7 + station);
}

// Four seasons, each with three bands besides "*", three week day types and a holiday-only one:
// 4 × 4 × 3 + 1 = 49 load types.
void BuildMain(const QString& path, const Shape& c) {
  // The case BIG always uses climate C0 and calendar CAL. Only its year and its interval length
  // come from the shape.
  session::CreateDatabaseFile(path, session::DatabaseKind::Main);
  session::Connection db;
  db.open(path);
  db.beginTransaction();
  Insert(db, "CASEDATA",
         {"COUNTRYID", "CASEID", "CLIMATEID", "DESCRIPTION", "YEAR", "MONTH", "DAY", "NOOFDAYS", "CUSTOMERNO",
          "CONFIDENCE", "INTEGRATIONPERIOD", "SNLE", "GRIDID", "CALID", "SPOTPRICE", "MARGINALLOSSES"},
         {"NO", "BIG", "C0", "Benchmark", c.first.year(), 1, 1, 365, "N", 95.0, c.integrationMinutes, false, "BIG",
          "CAL", 0.0, 1.0});
  // The calendar's day types (workday, Saturday, Sunday, holiday) come from the shared bench
  // support.
  kw::bench::InsertBenchDayTypes(db);
  // Each season has two temperature limits that cut the range −50 … 50 into three bands.
  const struct {
    const char* id;
    std::vector<int> months;
    double low, high;
  } seasons[] = {{"WINTER", {1, 2, 3, 11, 12}, -8, 0},
                 {"SPRING", {4, 5}, 2, 8},
                 {"SUMMER", {6, 7, 8}, 12, 18},
                 {"AUTUMN", {9, 10}, 5, 10}};
  // WINTER is the only default season. Every month of the year belongs to exactly one of the four
  // seasons.
  for (const auto& s : seasons) {
    Insert(db, "SEASONDEF", {"COUNTRYID", "CALID", "SEASONID", "NAME", "\"Default\""},
           {"NO", "CAL", s.id, s.id, QString(s.id) == "WINTER"});
    for (const int m : s.months)
      Insert(db, "SEASON", {"COUNTRYID", "CALID", "MONTHNO", "NAME", "SEASONID"},
             {"NO", "CAL", m, QString::number(m), s.id});
    // The bands run from −50 to low, low to high, and high to 50. Their typical temperatures are
    // low − 3, the midpoint and high + 3. For WINTER that gives WI0 at −11, WI1 at −4 and WI2 at
    // 3. The ids take the season's first two letters, which differ for all four seasons.
    const double limits[] = {-50, s.low, s.high, 50};
    for (int b = 0; b < 3; ++b)
      Insert(db, "TEMPBAND", {"COUNTRYID", "CALID", "TEMPBANDID", "SEASONID", "TLOW", "THIGH", "TYPICALTEMP"},
             {"NO", "CAL", QString(s.id).left(2) + QString::number(b), s.id, limits[b], limits[b + 1],
              b == 0   ? limits[1] - 3
              : b == 2 ? limits[2] + 3
                       : (limits[1] + limits[2]) / 2});
  }
  // Two fixed-date holidays and one day-interval holiday, all of day type HOLIDAY.
  Insert(db, "FHOLIDAY", {"COUNTRYID", "MONTH", "DAY", "NAME", "DAYTYPEID"}, {"NO", 1, 1, "New year", "HOLIDAY"});
  Insert(db, "FHOLIDAY", {"COUNTRYID", "MONTH", "DAY", "NAME", "DAYTYPEID"}, {"NO", 12, 25, "Christmas", "HOLIDAY"});
  Insert(db, "DHOLIDAY", {"COUNTRYID", "DAYINTERVAL", "NAME", "DAYTYPEID"}, {"NO", 1, "Easter Monday", "HOLIDAY"});
  // Stations C0 … C(climates − 1), the same ids BuildMetered hands to its customers. Each has one
  // temperature row for every day of the shape's period.
  for (int k = 0; k < c.climates; ++k) {
    const QString id = QStringLiteral("C%1").arg(k);
    Insert(db, "CLIMATE", {"CLIMATEID", "NAME"}, {id, id});
    for (int d = 0; d < c.days; ++d)
      Insert(db, "CLIMATEDATA", {"CLIMATEID", "DATE", "TEMPERATURE"},
             {id, session::SqlDate(c.first.addDays(d)), Temperature(d, k)});
  }
  // All the main database rows go in within one transaction.
  db.commit();
}

void BuildMetered(const QString& path, const Shape& c) {
  session::CreateDatabaseFile(path, session::DatabaseKind::Metered);
  session::Connection db;
  db.open(path);
  db.beginTransaction();
  // 60 minutes gives 24 values a day and 15 minutes gives 96.
  const int intervals = 1440 / c.integrationMinutes;
  // One buffer is reused for every day of every customer.
  std::vector<float> day(static_cast<size_t>(intervals));
  // Customers are numbered from 1. The id is zero-padded to five digits (S00001), and the alias is
  // the plain number that the metered rows carry.
  for (int i = 1; i <= c.customers; ++i) {
    const int station = i % c.climates;
    Insert(db, "SINGLECUSTINFO", {"SINGLECUSTID", "ALIAS", "NAME", "CLIMATEID", "TARIFFID"},
           {QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')), i, QStringLiteral("Customer %1").arg(i),
            QStringLiteral("C%1").arg(station), "T"});
    // Load scale grows with the customer number: customer 1 has 1.002 and customer 1000 has 3.
    const double size = 1 + 0.002 * i;
    for (int d = 0; d < c.days; ++d) {
      const double t = Temperature(d, station);
      for (int j = 0; j < intervals; ++j) {
        // Hour of day at the start of interval j. At 96 intervals, j = 4 is hour 1.
        const double hour = 24.0 * j / intervals;
        // The daily sine is 1.5× at noon and 0.5× at midnight. Load drops by 0.02 of the scale per
        // degree of the station's temperature, and a ±0.05 ripple keeps days from repeating.
        day[static_cast<size_t>(j)] = static_cast<float>(
            size * (1 + 0.5 * std::sin(M_PI * (hour - 6) / 12)) * (1.2 - 0.02 * t) + 0.05 * std::sin(i + d * 1.3 + j));
      }
      // The day's curve is packed into its maximum, its minimum and its codes before it is stored.
      const session::PackedCurve p = session::EncodeHVector(day);
      // The SINGLECUSTID column is left null: the rows are keyed only by date and alias.
      Insert(db, "METEREDDATA", {"DATO", "SINGLECUSTID", "ALIAS", "HMAX", "HMIN", "HVECTOR", "INTERVALS", "ESTIMATED"},
             {session::SqlDate(c.first.addDays(d)), QVariant(), i, p.hmax, p.hmin, p.codes, p.intervals, false});
    }
  }
  // All the metered rows go in within one transaction. At a million inserts, committing each one
  // alone would dominate the setup.
  db.commit();
}

// The fixture for one shape: both databases in a temporary directory, a session on the main one
// and a separate connection to the metered one. Members are destroyed in reverse order, so the
// connections close before the directory is removed.
struct Bench {
  QTemporaryDir dir;
  QuietPrompter prompter;
  std::unique_ptr<session::Session> s;
  session::MeteredDatabase meteredDb;
  // A reference, so the shape must outlive the fixture. The two shapes above are namespace
  // constants.
  const Shape& shape;
  explicit Bench(const Shape& c) : shape(c) {
    const QString main = dir.filePath(QStringLiteral("bench.db"));
    const QString metered = dir.filePath(QStringLiteral("single.db"));
    BuildMain(main, c);
    BuildMetered(metered, c);
    s = std::make_unique<session::Session>(prompter);
    s->MainConnection.open(main);
    meteredDb.open(metered);
    // Metered rows are found by their ALIAS column, which matches how BuildMetered filled them.
    meteredDb.UsesAlias = true;
    s->Case.CurrentCaseId = QStringLiteral("BIG");
    // This loads case BIG into the session. Its climate C0 then becomes the selected climate.
    session::ReadCase(s->MainConnection, prompter, s->Case);
    s->Selection.SelectedClimateId = s->Case.CurrentClimateId;
  }
  // The period covers the shape's days with both ends included. For the first shape that is
  // 2005-01-01 … 2005-12-31. Tariff T is the one every customer has.
  analysis::AnalysisRequest Request(bool normalise) const {
    analysis::AnalysisRequest r;
    r.CustomerId = QStringLiteral("CT");
    r.TariffId = QStringLiteral("T");
    r.FirstDate = shape.first;
    r.LastDate = shape.first.addDays(shape.days - 1);
    r.QualityCheck = 1;
    r.Normalise = normalise;
    r.ShowResults = false;
    r.ClimateCorr = true;
    return r;
  }
  // The message count is reset so each run is checked on its own messages.
  void Analyse(bool normalise) {
    prompter.messages = 0;
    const analysis::AnalysisOutcome out = analysis::AnalyseMeteredLoad(*s, meteredDb, Request(normalise));
    // One customer stands for too few to store planes for a customer type: the run ends after the
    // regressions, which are what it times, and says that it stored nothing.
    const bool tooFew = shape.customers < 2;
    const int expected = tooFew ? analysis::kAnalysisTooFew : analysis::kAnalysisDone;
    // Any other status or message count throws, which ends the benchmark program.
    if (out.Status != expected || prompter.messages != (tooFew ? 1 : 0))
      throw std::runtime_error(
          ("analysis failed (" + QString::number(out.Status) + "): " + prompter.last).toStdString());
  }
};

// Fixtures keyed by the address of their shape, built on first use. The pointer is set only while
// main runs the benchmarks.
std::map<const Shape*, std::unique_ptr<Bench>>* benches = nullptr;

// The first benchmark of a shape builds its databases before its timed loop. Every later benchmark
// of that shape reuses them, so the four many-customer benchmarks share one build.
Bench& Shared(const Shape& c) {
  auto& b = (*benches)[&c];
  if (!b) b = std::make_unique<Bench>(c);
  return *b;
}

void WholeAnalysis(benchmark::State& state, const Shape* c) {
  Bench& b = Shared(*c);
  for (auto _ : state) b.Analyse(false);
}

void NormalisedAnalysis(benchmark::State& state, const Shape* c) {
  Bench& b = Shared(*c);
  for (auto _ : state) b.Analyse(true);
}

// The sum curve over the same period must count every customer. Reading one of its values keeps
// the result in use.
void TotalDemand(benchmark::State& state, const Shape* c) {
  Bench& b = Shared(*c);
  for (auto _ : state) {
    const analysis::TotalDemand t =
        analysis::FindTotalDemand(*b.s, b.meteredDb, QString(), c->first, c->first.addDays(c->days - 1));
    if (!t.Ok || t.Contributed != c->customers) throw std::runtime_error("sum curve failed");
    benchmark::DoNotOptimize(t.Graph.GraphValues(1, 1));
  }
}

// Every metered value of the customers and the period, read and decoded once.
void ReferenceLoop(benchmark::State& state, const Shape* c) {
  Bench& b = Shared(*c);
  session::Connection& db = b.meteredDb;
  const QVariant first = session::SqlDate(c->first);
  const QVariant end = session::SqlDate(c->first.addDays(c->days));
  for (auto _ : state) {
    double sum = 0;
    for (int i = 1; i <= c->customers; ++i) {
      // One query per customer, by alias, in date order.
      QSqlQuery q =
          db.query(QStringLiteral("SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDDATA WHERE ALIAS = ? AND "
                                  "DATO >= ? AND DATO < ? ORDER BY DATO"),
                   {i, first, end});
      while (q.next()) {
        // The columns are read in the SELECT's order: HMAX, HMIN, HVECTOR, INTERVALS.
        const auto values = session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(),
                                                   q.value(3).toInt());
        for (const float v : *values) sum += v;
      }
    }
    // The total keeps the decoding from being optimised away.
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK_CAPTURE(WholeAnalysis, many_customers, &kManyCustomers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NormalisedAnalysis, many_customers, &kManyCustomers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TotalDemand, many_customers, &kManyCustomers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReferenceLoop, many_customers, &kManyCustomers)->Unit(benchmark::kMillisecond);
// The long series has only the plain analysis and its reference loop.
BENCHMARK_CAPTURE(WholeAnalysis, long_series, &kLongSeries)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReferenceLoop, long_series, &kLongSeries)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The application object must exist before any database connection is opened.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::map<const Shape*, std::unique_ptr<Bench>> built;  // destroyed before the application
  // Shared() is usable only from here until the run has finished.
  benches = &built;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  benches = nullptr;
  return 0;
}
