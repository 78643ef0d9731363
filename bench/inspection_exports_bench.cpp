// The metered-data window's day-text export, the estimated-day search and the week count on
// metered databases of realistic size.

#include <sys/resource.h>

#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

#include "bench_support.h"
#include "inspection/estimated_days.h"
#include "inspection/export_days.h"
#include "inspection/week_count.h"
#include "session/dates.h"
#include "session/schema.h"
#include "session/session.h"

namespace {

using namespace kw;

// The largest resident size the process has had, in kB.
long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// A metered database keyed by ALIAS with `customers` customers of `days` days from 2005 at
// `intervals` values a day, five shapes in turn, the second day of each five repeating the first.
struct MeteredWorld {
  QTemporaryDir dir;
  bench::QuietPrompter prompter;
  session::Session s{prompter};
  session::MeteredDatabase meteredDb;

  MeteredWorld(int customers, int days, int intervals) {
    const QString path = dir.filePath("inspection_bench.db");
    session::CreateDatabaseFile(path, session::DatabaseKind::Metered);
    meteredDb.open(path);
    session::Connection& db = meteredDb;
    db.beginTransaction();
    QSqlQuery customer(db.database());
    customer.prepare("INSERT INTO SINGLECUSTINFO (SINGLECUSTID, ALIAS, NAME) VALUES (?,?,?)");
    QSqlQuery day(db.database());
    day.prepare(
        "INSERT INTO METEREDDATA (DATO, ALIAS, HMAX, HMIN, HVECTOR, INTERVALS, ESTIMATED) VALUES (?,?,?,?,?,?,0)");
    std::vector<session::PackedCurve> curves;
    for (int k = 0; k < 5; ++k) {
      std::vector<float> v(static_cast<size_t>(intervals));
      for (int i = 0; i < intervals; ++i) v[static_cast<size_t>(i)] = 0.5f + static_cast<float>((i * 7 + k * 3) % 11);
      curves.push_back(session::EncodeHVector(v));
    }
    QStringList dates;
    for (int d = 0; d < days; ++d) dates << session::SqlDate(QDate(2005, 1, 3).addDays(d));
    for (int a = 1; a <= customers; ++a) {
      customer.addBindValue(QStringLiteral("C%1").arg(a));
      customer.addBindValue(a);
      customer.addBindValue(QStringLiteral("Customer %1").arg(a));
      customer.exec();
      for (int d = 0; d < days; ++d) {
        const int shape = d % 5;
        const session::PackedCurve& c = curves[static_cast<size_t>(shape == 1 ? 0 : shape)];
        for (const QVariant& v : QVariantList{dates.at(d), a, c.hmax, c.hmin, c.codes, c.intervals})
          day.addBindValue(v);
        if (!day.exec()) throw std::runtime_error("The bench database cannot be written.");
      }
    }
    db.commit();
    s.MeteredLoadDbPath = path;
    meteredDb.UsesAlias = true;
    s.Case.IntervalsPerDay = intervals;
  }
};

void DayTextExport(benchmark::State& state) {
  MeteredWorld world(100, 365, 96);
  std::vector<inspection::ExportCustomer> customers;
  for (int a = 1; a <= 100; ++a) customers.push_back({QStringLiteral("C%1").arg(a), a});
  const QString path = world.dir.filePath("export.txt");
  const long before = PeakRssKb();
  qint64 bytes = 0;
  for (auto _ : state) {
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    const inspection::DayExportResult r =
        inspection::WriteCustomerDays(world.s, world.meteredDb, customers, inspection::DayExportFormat::DayText,
                                      inspection::ExportIdSource::DayRow, file);
    file.commit();
    bytes = QFileInfo(path).size();
    benchmark::DoNotOptimize(r.DaysWritten);
  }
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  // How much the process's peak grew while exporting: stays at a few buffers whatever the size.
  state.counters["peak_rss_growth_MB"] = static_cast<double>(PeakRssKb() - before) / 1024.0;
}
BENCHMARK(DayTextExport)->Unit(benchmark::kMillisecond)->Iterations(3);

void MarkEstimatedDays(benchmark::State& state) {
  MeteredWorld world(500, 365, 24);
  for (auto _ : state) {
    // Every run finds the flags cleared, so each customer is written.
    state.PauseTiming();
    world.meteredDb.exec("UPDATE METEREDDATA SET ESTIMATED = 0");
    state.ResumeTiming();
    int marked = 0;
    for (int a = 1; a <= 500; ++a)
      marked += inspection::MarkEstimatedDays(world.meteredDb, a, QDate(2005, 1, 1), QDate(2006, 1, 10));
    if (marked != 500 * 73) throw std::runtime_error("The bench marked an unexpected number of days.");
  }
}
BENCHMARK(MarkEstimatedDays)->Unit(benchmark::kMillisecond)->Iterations(3);

void WeekCount(benchmark::State& state) {
  MeteredWorld world(1000, 5 * 365, 24);
  // One customer in fifty estimated throughout.
  world.meteredDb.exec("UPDATE METEREDDATA SET ESTIMATED = 1 WHERE ALIAS % 50 = 0");
  for (auto _ : state) {
    const auto graph = inspection::WeekCountGraph(world.s, world.meteredDb, QDate(2004, 1, 1));
    if (!graph || graph->GraphValues.points() < 250) throw std::runtime_error("The bench drew no weeks.");
  }
}
BENCHMARK(WeekCount)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return kw::bench::RunBenchmarks(argc, argv); }
