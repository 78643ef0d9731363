// The metered-data window's customer grid over a large metered database, offscreen.
//
//   metered_bench [--benchmark_filter=...]
//
// 10 000 customers with a year of hourly days each (3.65 million day rows), keyed by ALIAS, a few
// days estimated. ReadCustomerDays is the one grouped query behind the computed columns "Count",
// "Quality" and "EndDate"; FillComputedColumns is what the Update command does: the days and the
// register read again and every computed cell of every row formatted. ScrollGrid pages the grid
// from top to bottom, drawing each page; its counter "reads" must stay 0: scrolling reads nothing.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include "bench_support.h"
#include "gui/metered/frm_single_cust.h"
#include "session/dates.h"
#include "session/schema.h"
#include "session/session.h"

namespace {

using namespace kw;

constexpr int kCustomers = 10000;
constexpr int kDays = 365;

struct World {
  QTemporaryDir dir;
  bench::QuietPrompter prompter;
  session::Session s{prompter};
  std::unique_ptr<gui::metered::FrmSingleCust> window;

  World() {
    const QString path = dir.filePath("single_bench.db");
    session::CreateDatabaseFile(path, session::DatabaseKind::Metered);
    {
      session::Connection db;
      db.open(path);
      db.beginTransaction();
      QSqlQuery customer(db.database());
      customer.prepare(
          "INSERT INTO SINGLECUSTINFO (SINGLECUSTID, ALIAS, NAME, CLIMATEID, TARIFFID) VALUES (?,?,?,?,?)");
      QSqlQuery day(db.database());
      day.prepare(
          "INSERT INTO METEREDDATA (DATO, ALIAS, HMAX, HMIN, HVECTOR, INTERVALS, ESTIMATED) VALUES (?,?,?,?,?,?,?)");
      std::vector<float> values(24);
      for (int h = 0; h < 24; ++h) values[static_cast<size_t>(h)] = 1.0f + static_cast<float>(h % 7);
      const session::PackedCurve curve = session::EncodeHVector(values);
      QStringList dates;
      for (int d = 0; d < kDays; ++d) dates << session::SqlDate(QDate(2005, 1, 1).addDays(d));
      for (int a = 1; a <= kCustomers; ++a) {
        for (const QVariant& v : QVariantList{QStringLiteral("C%1").arg(a), a, QStringLiteral("Customer %1").arg(a),
                                              QStringLiteral("1870"), QStringLiteral("H4")})
          customer.addBindValue(v);
        customer.exec();
        for (int d = 0; d < kDays; ++d) {
          for (const QVariant& v : QVariantList{dates.at(d), a, curve.hmax, curve.hmin, curve.codes, curve.intervals,
                                                (a + d) % 50 == 0 ? 1 : 0})
            day.addBindValue(v);
          if (!day.exec()) throw std::runtime_error("The bench database cannot be written.");
        }
      }
      db.commit();
    }
    s.MeteredLoadDbPath = path;
    s.Case.IntervalsPerDay = 24;
    window = std::make_unique<gui::metered::FrmSingleCust>(s, nullptr);
    window->resize(1400, 900);
    window->show();
    window->Load();
    if (!window->IsBound() || window->TDBGrid1->RowCount() != kCustomers)
      throw std::runtime_error("The window did not list the customers: " + prompter.last.toStdString());
  }
};

World* world = nullptr;

void BM_ReadCustomerDays(benchmark::State& state) {
  metered::CustomerDayTable table;
  for (auto _ : state) table.Read(world->s, world->window->Database());
  if (table.Of(7, {}).Count != kDays - 7) state.SkipWithError("wrong count");
}
BENCHMARK(BM_ReadCustomerDays)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FillComputedColumns(benchmark::State& state) {
  gui::metered::FrmSingleCust& w = *world->window;
  const int count = w.CountColumnIndex;
  for (auto _ : state) {
    w.UpdateAll();
    qint64 characters = 0;
    for (int r = 0; r < w.TDBGrid1->RowCount(); ++r)
      for (int c = count; c < count + 3; ++c) characters += w.TDBGrid1->Text(r, c).size();
    benchmark::DoNotOptimize(characters);
  }
  state.counters["rows"] = w.TDBGrid1->RowCount();
}
BENCHMARK(BM_FillComputedColumns)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollGrid(benchmark::State& state) {
  gui::metered::FrmSingleCust& w = *world->window;
  QTableView* view = w.TDBGrid1->view();
  // The computed columns in sight.
  view->scrollTo(view->model()->index(0, w.CountColumnIndex + 2));
  QScrollBar* bar = view->verticalScrollBar();
  const int before = w.DayReads();
  int pages = 0;
  for (auto _ : state) {
    for (int v = bar->minimum(); v <= bar->maximum(); v += bar->pageStep()) {
      bar->setValue(v);
      // Rendered as a picture: the cells in sight are formatted and drawn whatever the screen shows.
      benchmark::DoNotOptimize(view->viewport()->grab());
      ++pages;
    }
  }
  state.counters["pages"] = pages;
  state.counters["reads"] = w.DayReads() - before;
}
BENCHMARK(BM_ScrollGrid)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  World w;
  world = &w;
  benchmark::RunSpecifiedBenchmarks();
  world = nullptr;
  benchmark::Shutdown();
  return 0;
}
