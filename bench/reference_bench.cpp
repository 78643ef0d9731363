// The climate window's work on a long series, on an SQLite file built here.
//
//   reference_bench [--benchmark_filter=...]
//
// One station with 100 years of daily temperatures (1925–2024, 36 525 days, a few gaps); the cell
// tip over it, read once and then kept, and the degree-day table and the monthly means of its
// whole series.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cmath>

#include "bench_support.h"
#include "reference/climate_days.h"
#include "reference/climate_statistics.h"
#include "session/dates.h"
#include "session/schema.h"
#include "session/session.h"

namespace {

using namespace kw;

const QString kStation = QStringLiteral("6910");

// Answers each input box with what it proposes.
class ProposingPrompter : public bench::QuietPrompter {
 public:
  std::optional<QString> Input(const QString&, const QString&, const QString& proposed) override { return proposed; }
};

struct World {
  QTemporaryDir dir;
  ProposingPrompter prompter;
  session::Session s{prompter};

  World() {
    const QString path = dir.filePath("kwentra_bench.db");
    session::CreateDatabaseFile(path, session::DatabaseKind::Main);
    s.MainConnection.open(path);
    session::Connection& db = s.MainConnection;
    db.beginTransaction();
    bench::Insert(db, "CLIMATE", {"CLIMATEID", "NAME", "TYPE"}, {kStation, "Oslo", " "});
    const QDate first(1925, 1, 1), last(2024, 12, 31);
    int k = 0;
    for (QDate d = first; d <= last; d = d.addDays(1), ++k) {
      // A week missing every tenth year.
      if (d.year() % 10 == 3 && d.month() == 3 && d.day() <= 7) continue;
      const double t = 6 - 10 * std::cos((d.dayOfYear() - 15) * 2 * M_PI / 365.25) + 3 * std::sin(k * 0.7);
      bench::Insert(db, "CLIMATEDATA", {"CLIMATEID", "DATE", "TEMPERATURE"},
                    {kStation, session::SqlDate(d), std::round(t * 10) / 10});
    }
    db.commit();
  }
};

World* world = nullptr;

void BM_ClimateTip_FirstRead(benchmark::State& state) {
  for (auto _ : state) {
    reference::ClimateTipCache tips;
    const QString tip = tips.Tip(world->s.MainConnection, kStation);
    if (tip.isEmpty()) state.SkipWithError("no tip");
    benchmark::DoNotOptimize(tip);
  }
}
BENCHMARK(BM_ClimateTip_FirstRead)->Unit(benchmark::kMillisecond);

void BM_ClimateTip_Kept(benchmark::State& state) {
  reference::ClimateTipCache tips;
  tips.Tip(world->s.MainConnection, kStation);
  for (auto _ : state) benchmark::DoNotOptimize(tips.Tip(world->s.MainConnection, kStation));
  state.counters["reads"] = tips.Reads();
}
BENCHMARK(BM_ClimateTip_Kept)->Unit(benchmark::kMicrosecond);

void BM_DegreeDays_100Years(benchmark::State& state) {
  for (auto _ : state) {
    const auto table = reference::EstimateDegreeDays(world->s, kStation);
    if (!table) state.SkipWithError("no table");
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_DegreeDays_100Years)->Unit(benchmark::kMillisecond);

void BM_MonthAverage_100Years(benchmark::State& state) {
  for (auto _ : state) {
    const auto graph = reference::EstimateMonthAverage(world->s, kStation, "Oslo", "*", "*");
    if (!graph || graph->request.GraphValues.points() != 1200) state.SkipWithError("wrong months");
    benchmark::DoNotOptimize(graph);
  }
}
BENCHMARK(BM_MonthAverage_100Years)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  World w;
  world = &w;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  world = nullptr;
  return 0;
}
