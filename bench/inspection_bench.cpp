// The inspection commands of the metered-data window on SQLite files built here.
//
//   inspection_bench [--benchmark_filter=...]
//
// One customer with three years of 15-minute days (105 120 values) and the temperatures of its
// station; 500 customers with a year of hourly days each for the quality per week, and the same
// with days that repeat the day before now and then for "Mark estimated Days".
//
// Compute_*: a command's computation on the series already read, next to Reference_TouchEveryValue,
// which reads every value once (a sum). Command_*: the whole command from the database to its
// finished graph requests, next to Reference_ReadThreeYears, the read alone.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "bench_support.h"
#include "inspection/average_profiles.h"
#include "inspection/day_series_graphs.h"
#include "inspection/distribution.h"
#include "inspection/estimated_days.h"
#include "inspection/peak_days.h"
#include "inspection/quality.h"
#include "inspection/sum_curve.h"
#include "inspection/temperature_graphs.h"
#include "inspection/temperature_sensitivity.h"
#include "quiet_metered_window.h"
#include "session/dates.h"
#include "session/hvector.h"
#include "session/schema.h"
#include "session/session.h"

namespace {

using namespace kw;

const QDate kFirst(2003, 1, 1);
const QDate kLast(2005, 12, 31);
// The customer count of the two one-year hourly files built by ManyCustomers and
// RepeatingCustomers.
constexpr int kQualityCustomers = 500;

// The metered-data window as the commands see it: a register read once, every row selectable.
class BenchWindow : public bench::QuietMeteredWindow {
 public:
  // Reads the register once, ordered by ALIAS; row r is the r-th customer in that order, and the
  // commands read it only through RowValue.
  BenchWindow(session::Session& s, session::MeteredDatabase& db) : QuietMeteredWindow(s, db) {
    QSqlQuery q = db.query("SELECT SINGLECUSTID, ALIAS, NAME FROM SINGLECUSTINFO ORDER BY ALIAS");
    while (q.next()) rows_.push_back({q.value(0), q.value(1), q.value(2)});
  }
  // Returns the public `selected`, which the benchmarks set directly and SelectRows overwrites.
  QList<int> SelectedRows() const override { return selected; }
  // Row 0 whenever the register has any customer, and -1 when it is empty.
  int CurrentRow() const override { return rows_.empty() ? -1 : 0; }
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  void SelectRows(const QList<int>& rows) override { selected = rows; }
  // `row` must lie in [0, RowCount()); any column other than the three read gives an empty
  // QVariant.
  QVariant RowValue(int row, const QString& column) const override {
    const auto& r = rows_[static_cast<size_t>(row)];
    if (column == "SINGLECUSTID") return r[0];
    if (column == "ALIAS") return r[1];
    if (column == "NAME") return r[2];
    return {};
  }
  QList<int> selected;

 private:
  std::vector<std::array<QVariant, 3>> rows_;
};

// Answers every input box with a fixed text and every question with Yes.
class AnsweringPrompter : public bench::QuietPrompter {
 public:
  // Every input box gets `answer`, whatever its title or prompt.
  std::optional<QString> Input(const QString&, const QString&, const QString&) override { return answer; }
  session::Button Ask(const QString&, session::Buttons, const QString&, session::Button, session::Icon) override {
    return session::Button::Yes;
  }
  QString answer;
};

// Builds one day of `n` values 1 + 0.5·sin(0.3·(j + seed)), so every value lies in [0.5, 1.5] and
// equal seeds give equal curves; for example j = 0 with seed 0 gives 1.0.
std::vector<float> Curve(int n, int seed) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) v[static_cast<size_t>(j)] = 1.0f + 0.5f * std::sin(0.3f * static_cast<float>(j + seed));
  return v;
}

// One temporary directory holds the main database and every metered file, so files built by one
// benchmark are reused by the next through the global `world`.
struct World {
  QTemporaryDir dir;
  AnsweringPrompter prompter;
  session::Session s{prompter};
  session::MeteredDatabase meteredDb;

  // Gives station C1 one temperature a day from kFirst to kLast, 10·sin(dayOfYear/58); day 91
  // gives about 10.0.
  World() {
    const QString mainPath = dir.filePath("kwentra_bench.db");
    session::CreateDatabaseFile(mainPath, session::DatabaseKind::Main);
    s.MainConnection.open(mainPath);
    s.MainConnection.beginTransaction();
    bench::Insert(s.MainConnection, "CLIMATE", {"CLIMATEID", "NAME"}, {"C1", "Station"});
    for (QDate d = kFirst; d <= kLast; d = d.addDays(1))
      bench::Insert(s.MainConnection, "CLIMATEDATA", {"CLIMATEID", "DATE", "TEMPERATURE"},
                    {"C1", session::SqlDate(d), 10.0 * std::sin(d.dayOfYear() / 58.0)});
    s.MainConnection.commit();
    // CaseYear is the last year of the climate span.
    s.Case.CaseYear = 2005;
    meteredDb.UsesAlias = true;
    s.ShortDateFormat = "dd.MM.yyyy";
  }

  // `repeats`: two days in every twenty repeat the curve of the day before them.
  void OpenMetered(const QString& name, int customers, int intervals, const QDate& first, const QDate& last,
                   bool repeats = false) {
    const QString path = dir.filePath(name);
    // The file is written only when absent, so each later call with the same name just reopens it;
    // the close and open below run on every call and switch the session to this file.
    if (!QFile::exists(path)) {
      session::CreateDatabaseFile(path, session::DatabaseKind::Metered);
      session::Connection db;
      db.open(path);
      db.beginTransaction();
      for (int a = 1; a <= customers; ++a) {
        bench::Insert(db, "SINGLECUSTINFO", {"SINGLECUSTID", "ALIAS", "NAME", "CLIMATEID"},
                      {QString("C%1").arg(a), a, QString("Customer %1").arg(a), "C1"});
        int k = 0;
        for (QDate d = first; d <= last; d = d.addDays(1), ++k) {
          // Skips days k = 13, 110, 207, …, which is 4 days in a year and 12 in the three years
          // from kFirst.
          if (k % 97 == 13) continue;  // a missing day now and then
          // Days with k % 20 of 6 or 7 both get seed 5 + a, so each such pair is identical, e.g. k
          // = 26 and 27; only in the first twenty do they also equal day k = 5. Other days get
          // their own seed k + a, and adding `a` gives each customer different curves.
          const int seed = repeats && (k % 20 == 6 || k % 20 == 7) ? 5 : k;
          bench::InsertCurve(db, "METEREDDATA", {"DATO", "ALIAS", "ESTIMATED"}, {session::SqlDate(d), a, 0},
                             Curve(intervals, seed + a));
        }
      }
      db.commit();
    }
    meteredDb.close();
    meteredDb.open(path);
    s.MeteredLoadDbPath = path;
    s.Case.IntervalsPerDay = intervals;
    // 1440 / 96 gives 15 minutes and 1440 / 24 gives 60; this needs `intervals` to divide 1440.
    s.Case.IntegrationMinutes = 24 * 60 / intervals;
  }
  void OneCustomer() { OpenMetered("single_three_years.db", 1, 96, kFirst, kLast); }
  void ManyCustomers() { OpenMetered("single_500.db", kQualityCustomers, 24, QDate(2005, 1, 1), QDate(2005, 12, 31)); }
  void RepeatingCustomers() {
    OpenMetered("single_500_repeats.db", kQualityCustomers, 24, QDate(2005, 1, 1), QDate(2005, 12, 31), true);
  }
};

// Built in main after the benchmark flags are parsed, and reset before Shutdown.
std::unique_ptr<World> world;

// Switches the metered connection back to the three-year file, which undoes the file left open by
// the 500-customer benchmarks.
World& OneCustomer() {
  world->OneCustomer();
  return *world;
}

// ---- References

void Reference_ReadThreeYears(benchmark::State& state) {
  // The read runs inside the loop, so it is what is timed.
  World& w = OneCustomer();
  for (auto _ : state)
    benchmark::DoNotOptimize(inspection::ReadCustomerSeries(w.s, w.meteredDb, "C1", 0, false).Read.Energy);
}
BENCHMARK(Reference_ReadThreeYears)->Unit(benchmark::kMillisecond);

void Reference_TouchEveryValue(benchmark::State& state) {
  World& w = OneCustomer();
  // Read once before the loop, so each iteration only sums the values.
  const inspection::MeteredSeries m = inspection::ReadCustomerSeries(w.s, w.meteredDb, "C1", 0, false);
  for (auto _ : state) {
    double sum = 0;
    for (const float v : m.Values) sum += v;
    benchmark::DoNotOptimize(sum);
  }
  // The length of the series read, so the time per value can be derived.
  state.counters["values"] = static_cast<double>(m.Values.size());
}
BENCHMARK(Reference_TouchEveryValue)->Unit(benchmark::kMicrosecond);

// ---- Computation on a series read

void Compute_Duration(benchmark::State& state) {
  World& w = OneCustomer();
  const inspection::MeteredSeries m = inspection::ReadCustomerSeries(w.s, w.meteredDb, "C1", 0, false);
  for (auto _ : state) benchmark::DoNotOptimize(inspection::DurationGraph(m, 0, "C1"));
}
BENCHMARK(Compute_Duration)->Unit(benchmark::kMicrosecond);

void Compute_EnergyTemperature(benchmark::State& state) {
  World& w = OneCustomer();
  // ReadCustomerClimate is called with true here and with false in Compute_Sensitivity.
  const inspection::CustomerClimate c = inspection::ReadCustomerClimate(w.s, w.meteredDb, "C1", true);
  for (auto _ : state) benchmark::DoNotOptimize(inspection::EnergyTemperatureGraph(c, "C1"));
}
BENCHMARK(Compute_EnergyTemperature)->Unit(benchmark::kMicrosecond);

void Compute_PowerTemperature(benchmark::State& state) {
  World& w = OneCustomer();
  const inspection::CustomerClimate c = inspection::ReadCustomerClimate(w.s, w.meteredDb, "C1", true);
  // The 1 and 96 are the same two numbers Command_PowerTemperature answers to the input box with
  // "1,96".
  for (auto _ : state) benchmark::DoNotOptimize(inspection::PowerTemperatureGraph(c, "C1", 1, 96));
}
BENCHMARK(Compute_PowerTemperature)->Unit(benchmark::kMicrosecond);

void Compute_Distribution(benchmark::State& state) {
  World& w = OneCustomer();
  const inspection::MeteredSeries m = inspection::ReadCustomerSeries(w.s, w.meteredDb, "C1", 0, false);
  // Six load types by season and kind of day.
  std::vector<int> loadTypes(static_cast<size_t>(m.Days));
  // One load type per day, 1 plus the day's group.
  for (int d = 0; d < m.Days; ++d) loadTypes[static_cast<size_t>(d)] = 1 + inspection::DayGroupOf(m.DateOf(d));
  const std::vector<QString> ids(7, "ID");
  for (auto _ : state) benchmark::DoNotOptimize(inspection::DistributionOfSeries(m, loadTypes, ids, ids, 6));
}
BENCHMARK(Compute_Distribution)->Unit(benchmark::kMicrosecond);

void Compute_SumCurve(benchmark::State& state) {
  World& w = OneCustomer();
  const inspection::MeteredSeries m = inspection::ReadCustomerSeries(w.s, w.meteredDb, "C1", 0, false);
  for (auto _ : state) {
    // A fresh total each iteration, so every run adds the series into zeros rather than into the
    // previous sum.
    metered::PowerTotal sum(m.Values.size());
    inspection::AddToSumCurve(m, sum);
    benchmark::DoNotOptimize(sum.At(0));
  }
}
BENCHMARK(Compute_SumCurve)->Unit(benchmark::kMicrosecond);

void Compute_SumCurveGraph(benchmark::State& state) {
  World& w = OneCustomer();
  const inspection::MeteredSeries m = inspection::ReadCustomerSeries(w.s, w.meteredDb, "C1", 0, false);
  // The total is built once, so only the graph is timed.
  metered::PowerTotal sum(m.Values.size());
  inspection::AddToSumCurve(m, sum);
  for (auto _ : state) benchmark::DoNotOptimize(inspection::SumCurveGraph(sum, m.First, m.Intervals, 1));
}
BENCHMARK(Compute_SumCurveGraph)->Unit(benchmark::kMillisecond);

void Compute_DayAndWeekProfiles(benchmark::State& state) {
  World& w = OneCustomer();
  const inspection::MeteredSeries m = inspection::ReadCustomerSeries(w.s, w.meteredDb, "C1", 0, false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(inspection::DayProfileSums(m));
    benchmark::DoNotOptimize(inspection::WeekProfileSums(m));
  }
}
BENCHMARK(Compute_DayAndWeekProfiles)->Unit(benchmark::kMicrosecond);

void Compute_Sensitivity(benchmark::State& state) {
  World& w = OneCustomer();
  const inspection::CustomerClimate c = inspection::ReadCustomerClimate(w.s, w.meteredDb, "C1", false);
  for (auto _ : state) benchmark::DoNotOptimize(inspection::SensitivityOutput(w.s, c));
}
BENCHMARK(Compute_Sensitivity)->Unit(benchmark::kMicrosecond);

void Compute_WeeklyAvailability(benchmark::State& state) {
  World& w = OneCustomer();
  const inspection::MeteredSeries m = inspection::ReadCustomerSeries(w.s, w.meteredDb, "C1", 0, false);
  for (auto _ : state)
    benchmark::DoNotOptimize(inspection::WeeklyAvailability(m, m.Info.FirstDate, m.Info.LastDate, m.Days / 7));
}
BENCHMARK(Compute_WeeklyAvailability)->Unit(benchmark::kMicrosecond);

// ---- Whole commands

template <typename Command>
void RunCommand(benchmark::State& state, Command command) {
  // Runs on the three-year customer; the window reads the register once, outside the timing.
  World& w = OneCustomer();
  BenchWindow window(w.s, w.meteredDb);
  for (auto _ : state) {
    // Reset on every iteration because the command can replace the selection through SelectRows.
    window.selected = {0};
    auto out = command(window);
    // SkipWithError marks the run as failed, but the loop still finishes its iterations.
    if (!out || out->Graphs.empty()) state.SkipWithError("no graph");
    benchmark::DoNotOptimize(out);
  }
}

void Command_Duration(benchmark::State& state) { RunCommand(state, inspection::EnergyDuration); }
BENCHMARK(Command_Duration)->Unit(benchmark::kMillisecond);
void Command_EnergyTemperature(benchmark::State& state) { RunCommand(state, inspection::ETGraph); }
BENCHMARK(Command_EnergyTemperature)->Unit(benchmark::kMillisecond);
void Command_PowerTemperature(benchmark::State& state) {
  // The answer stays set after this benchmark, and AnsweringPrompter returns it to every input box
  // that follows.
  world->prompter.answer = "1,96";
  RunCommand(state, inspection::PTGraph);
}
BENCHMARK(Command_PowerTemperature)->Unit(benchmark::kMillisecond);
void Command_AverageProfiles(benchmark::State& state) { RunCommand(state, inspection::AverageProfiles); }
BENCHMARK(Command_AverageProfiles)->Unit(benchmark::kMillisecond);
void Command_WeeklyAverageProfiles(benchmark::State& state) { RunCommand(state, inspection::WeeklyAverageProfiles); }
BENCHMARK(Command_WeeklyAverageProfiles)->Unit(benchmark::kMillisecond);
void Command_PeakDays(benchmark::State& state) { RunCommand(state, inspection::PeakDays); }
BENCHMARK(Command_PeakDays)->Unit(benchmark::kMillisecond);
void Command_TemperatureSensitivity(benchmark::State& state) { RunCommand(state, inspection::TemperatureSensitivity); }
BENCHMARK(Command_TemperatureSensitivity)->Unit(benchmark::kMillisecond);
void Command_SumCurveOneYear(benchmark::State& state) {
  // The third argument fills the dialog values as if 1 Jan 2005 were chosen and OK pressed; the
  // date after it lies one year later.
  RunCommand(state, [](metered::MeteredWindow& w) {
    analysis::AnalyseDialogValues v;
    return inspection::SumCurve(
        w, v,
        [](analysis::AnalyseDialogValues& d) {
          d.SelectedDate = QDate(2005, 1, 1);
          d.Status = analysis::kDialogOk;
        },
        QDate(2006, 1, 1));
  });
}
BENCHMARK(Command_SumCurveOneYear)->Unit(benchmark::kMillisecond);

void Command_QualityPerWeek500CustomersOneYear(benchmark::State& state) {
  // Leaves the 500-customer file open; the next benchmark that calls OneCustomer switches back.
  World& w = *world;
  w.ManyCustomers();
  BenchWindow window(w.s, w.meteredDb);
  // The dates use the dd.MM.yyyy form that World sets as ShortDateFormat.
  w.prompter.answer = "01.01.2005,31.12.2005,Y";
  for (auto _ : state) {
    // No row selected on any run.
    window.selected.clear();
    auto out = inspection::QualityPerWeek(window, QDateTime(QDate(2006, 1, 1), QTime(9, 0)));
    if (!out || out->Graphs.empty()) state.SkipWithError("no graph");
    benchmark::DoNotOptimize(out);
  }
}
// Two iterations only, since each one covers all 500 customers for a year.
BENCHMARK(Command_QualityPerWeek500CustomersOneYear)->Unit(benchmark::kMillisecond)->Iterations(2);

// "Mark estimated Days" for all 500 customers over the whole year, each run from the flags as an
// import leaves them (0: none set, so that every customer has some days to flag) or as a database
// whose ESTIMATED column was just added leaves them (1: Null, so that every day is written). The
// time is wall time: what the command waits for is the disk.
void Command_MarkEstimatedDays500CustomersOneYear(benchmark::State& state) {
  World& w = *world;
  w.RepeatingCustomers();
  BenchWindow window(w.s, w.meteredDb);
  // Selects all 500 rows, so the command covers every customer.
  for (int row = 0; row < window.RowCount(); ++row) window.selected << row;
  w.prompter.answer = "2004-12-31,2006-01-01";
  // Argument 0 resets every flag to 0 and argument 1 resets them to NULL; this runs before each
  // timed run, outside the timing.
  const QString reset =
      state.range(0) == 0 ? "UPDATE METEREDDATA SET ESTIMATED = 0" : "UPDATE METEREDDATA SET ESTIMATED = NULL";
  for (auto _ : state) {
    state.PauseTiming();
    w.meteredDb.exec(reset);
    state.ResumeTiming();
    inspection::FindEstimatedDaysCommand(window);
  }
  // Counted after the loop, so with one iteration it gives the days flagged by that single run.
  state.counters["flagged"] = w.meteredDb.scalar("SELECT COUNT(*) FROM METEREDDATA WHERE ESTIMATED = 1").toDouble();
}
BENCHMARK(Command_MarkEstimatedDays500CustomersOneYear)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

// The world is built only after the flags are parsed, so an unknown flag returns 1 before any
// database is written.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  world = std::make_unique<World>();
  benchmark::RunSpecifiedBenchmarks();
  // Destroyed before Shutdown and before the application object, which removes the temporary
  // directory and its files.
  world.reset();
  benchmark::Shutdown();
  return 0;
}
