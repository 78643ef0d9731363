// The metered-data window's customer grid over a large metered database, offscreen.
//
//   metered_bench [--benchmark_filter=...]
//
// 10 000 customers with a year of hourly days each (3.65 million day rows), keyed by ALIAS, a few
// days estimated. ReadCustomerDays is the one grouped query behind the computed columns "Count",
// "Quality" and "EndDate"; FillComputedColumns is what the Update command does: the days and the
// register read again and every computed cell of every row formatted. ScrollGrid pages the grid
// from top to bottom, drawing each page; its counter "reads" must stay 0: scrolling reads nothing.
//
// OpenWindow opens the window on a register of 20 000 or 60 000 customers (ids, EANs, customer
// numbers and names of many lengths, a day each) and lists them; UpdateRegister is Update (F5) on
// that register.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <map>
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

// Binds `values` to the prepared `query` and runs it.
void Run(QSqlQuery& query, const QVariantList& values) {
  for (const QVariant& v : values) query.addBindValue(v);
  if (!query.exec()) throw std::runtime_error("The bench database cannot be written.");
}

// A new metered database at `path`, written in one transaction by `fill`, which gets the
// statements that add a customer of the columns `customerColumns` and a metered day.
void WriteBenchDatabase(const QString& path, const QString& customerColumns,
                        const std::function<void(QSqlQuery& customer, QSqlQuery& day)>& fill) {
  session::CreateDatabaseFile(path, session::DatabaseKind::Metered);
  session::Connection db;
  db.open(path);
  db.beginTransaction();
  QSqlQuery customer(db.database());
  const QString marks = QStringList(static_cast<int>(customerColumns.count(QLatin1Char(',')) + 1), "?").join(',');
  customer.prepare(QStringLiteral("INSERT INTO SINGLECUSTINFO (%1) VALUES (%2)").arg(customerColumns, marks));
  QSqlQuery day(db.database());
  day.prepare(
      "INSERT INTO METEREDDATA (DATO, ALIAS, HMAX, HMIN, HVECTOR, INTERVALS, ESTIMATED) VALUES (?,?,?,?,?,?,?)");
  fill(customer, day);
  db.commit();
}

struct World {
  QTemporaryDir dir;
  bench::QuietPrompter prompter;
  session::Session s{prompter};
  std::unique_ptr<gui::metered::FrmSingleCust> window;

  World() {
    const QString path = dir.filePath("single_bench.db");
    WriteBenchDatabase(path, "SINGLECUSTID, ALIAS, NAME, CLIMATEID, TARIFFID", [](QSqlQuery& customer, QSqlQuery& day) {
      std::vector<float> values(24);
      for (int h = 0; h < 24; ++h) values[static_cast<size_t>(h)] = 1.0f + static_cast<float>(h % 7);
      const session::PackedCurve curve = session::EncodeHVector(values);
      QStringList dates;
      for (int d = 0; d < kDays; ++d) dates << session::SqlDate(QDate(2005, 1, 1).addDays(d));
      for (int a = 1; a <= kCustomers; ++a) {
        Run(customer, {QStringLiteral("C%1").arg(a), a, QStringLiteral("Customer %1").arg(a), QStringLiteral("1870"),
                       QStringLiteral("H4")});
        for (int d = 0; d < kDays; ++d)
          Run(day, {dates.at(d), a, curve.hmax, curve.hmin, curve.codes, curve.intervals, (a + d) % 50 == 0 ? 1 : 0});
      }
    });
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

// Built by the first benchmark that needs it, gone before the application object.
std::unique_ptr<World> world;
World& Years() {
  if (!world) world = std::make_unique<World>();
  return *world;
}

void BM_ReadCustomerDays(benchmark::State& state) {
  metered::CustomerDayTable table;
  for (auto _ : state) table.Read(Years().s, Years().window->Database());
  if (table.Of(7, {}).Count != kDays - 7) state.SkipWithError("wrong count");
}
BENCHMARK(BM_ReadCustomerDays)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FillComputedColumns(benchmark::State& state) {
  gui::metered::FrmSingleCust& w = *Years().window;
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
  gui::metered::FrmSingleCust& w = *Years().window;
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

// A register of `customers` customers, each with one metered day: ids, EANs of 18 digits, customer
// numbers and names of many lengths, as a utility's register holds them.
struct Register {
  QTemporaryDir dir;
  QString path;

  explicit Register(int customers) : path(dir.filePath("register_bench.db")) {
    WriteBenchDatabase(
        path, "SINGLECUSTID, ALIAS, NAME, CLIMATEID, TARIFFID, EAN, KUNDENR, ADRESS",
        [customers](QSqlQuery& customer, QSqlQuery& day) {
          const session::PackedCurve curve = session::EncodeHVector(std::vector<float>(24, 2.0f));
          const QString date = session::SqlDate(QDate(2025, 1, 1));
          const QStringList streets = {"Storgata", "Kirkeveien", "Nedre Slottsgate", "Bjørnstjerne Bjørnsons gate"};
          for (int a = 1; a <= customers; ++a) {
            const QString name = QStringLiteral("%1 %2, %3")
                                     .arg(streets.at(a % streets.size()))
                                     .arg(a % 200)
                                     .arg(QString(a % 37, QLatin1Char('x')));
            Run(customer, {QStringLiteral("C%1").arg(a), a, name, QStringLiteral("1870"), QStringLiteral("H4"),
                           QStringLiteral("70705750%1").arg(a, 10, 10, QLatin1Char('0')),
                           QString::number(1000000 + 7 * a), QStringLiteral("?")});
            Run(day, {date, a, curve.hmax, curve.hmin, curve.codes, curve.intervals, 0});
          }
        });
  }
};

std::map<int, std::unique_ptr<Register>> registers;
const Register& RegisterOf(int customers) {
  auto& r = registers[customers];
  if (!r) r = std::make_unique<Register>(customers);
  return *r;
}

// The metered window of a session on the register, at a size that shows many rows.
struct RegisterWindow {
  bench::QuietPrompter prompter;
  session::Session s{prompter};
  std::unique_ptr<gui::metered::FrmSingleCust> window;

  explicit RegisterWindow(const Register& r) {
    s.MeteredLoadDbPath = r.path;
    s.Case.IntervalsPerDay = 24;
  }
  // Opens the window and lists the customers; false when not every customer was listed.
  bool Open(int customers) {
    window = std::make_unique<gui::metered::FrmSingleCust>(s, nullptr);
    window->resize(1400, 900);
    window->show();
    window->Load();
    QCoreApplication::processEvents();
    return window->TDBGrid1->RowCount() == customers;
  }
};

void BM_OpenWindow(benchmark::State& state) {
  const int customers = static_cast<int>(state.range(0));
  RegisterWindow w(RegisterOf(customers));
  for (auto _ : state) {
    if (!w.Open(customers)) state.SkipWithError("the customers were not listed");
    w.window.reset();
  }
}
BENCHMARK(BM_OpenWindow)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UpdateRegister(benchmark::State& state) {
  const int customers = static_cast<int>(state.range(0));
  RegisterWindow w(RegisterOf(customers));
  if (!w.Open(customers)) state.SkipWithError("the customers were not listed");
  for (auto _ : state) {
    w.window->UpdateAll();
    QCoreApplication::processEvents();
  }
  if (w.window->TDBGrid1->RowCount() != customers) state.SkipWithError("the customers were not listed");
}
BENCHMARK(BM_UpdateRegister)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  world.reset();
  registers.clear();
  benchmark::Shutdown();
  return 0;
}
