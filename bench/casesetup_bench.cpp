// The case's metered load as text and as the calibration grid shows it, on a SQLite file built
// here: a case of 15-minute intervals over a leap year (366 days × 96 values).
//
//   casesetup_bench [--benchmark_filter=...]
//
// ImportMeteredLoad reads METEREDLOAD.TXT and stores every day in one transaction; ParseMeteredLoad
// is the same text read line by line without storing, the floor the import is measured against.
// ExportMeteredLoad writes the case's days as that text; CalibrationGridCells makes every cell
// of the calibration grid.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cmath>
#include <stdexcept>

#include "bench_support.h"
#include "casesetup/metered_load_days.h"
#include "casesetup/metered_load_text.h"
#include "session/cell_array.h"
#include "session/current_case.h"
#include "session/locale_text.h"
#include "session/schema.h"
#include "session/session.h"

namespace {

using namespace kw;

// 2024 is a leap year, so the case's year has 366 days of 96 quarter-hour values.
constexpr int kDays = 366;
constexpr int kIntervals = 96;

// One case BENCH in a main database in a temporary directory. Its METEREDLOAD.TXT is built once
// and imported once, so the export and grid benchmarks find all 366 days stored.
struct World {
  QTemporaryDir dir;
  kw::bench::QuietPrompter prompter;
  session::Session s{prompter};
  QString text;  // METEREDLOAD.TXT of the case's year

  World() {
    const QString path = dir.filePath("kwentra_bench.db");
    session::CreateDatabaseFile(path, session::DatabaseKind::Main);
    s.MainConnection.open(path);
    // YEAR, MONTH and DAY are written as quoted identifiers. The 15-minute period is what gives
    // the case 96 intervals a day.
    kw::bench::Insert(s.MainConnection, "CASEDATA",
                      {"COUNTRYID", "CASEID", "CLIMATEID", "\"YEAR\"", "\"MONTH\"", "\"DAY\"", "NOOFDAYS",
                       "INTEGRATIONPERIOD", "CALID", "CUSTOMERNO"},
                      {"NO", "BENCH", "6910", 2024, 1, 1, kDays, 15, "STANDARD", "E"});
    s.Case.CurrentCaseId = "BENCH";
    session::ReadCase(s.MainConnection, prompter, s.Case);
    // The text below writes 96 values per line, so the case ReadCase derived must match it.
    if (s.Case.IntervalsPerDay != kIntervals) throw std::runtime_error("the bench case is not of 96 intervals");
    // The label line lists the keys and then the interval numbers 1 … 96.
    text = "COUNTRYID\tCASEID\tDATE\tINTERVALS";
    for (int j = 1; j <= kIntervals; ++j) text += "\t" + QString::number(j);
    text += "\r\n";
    const QDate first(2024, 1, 1);
    for (int d = 0; d < kDays; ++d) {
      text += "NO\tBENCH\t" + casesetup::MeteredDateText(first.addDays(d)) + "\t96";
      for (int j = 0; j < kIntervals; ++j)
        text += "\t" + QString::number(120 + 40 * std::sin(0.07 * (d * kIntervals + j)), 'f', 3);
      text += "\r\n";
    }
    Import();
  }
  void Import() {
    const casesetup::MeteredLoadImport done = casesetup::ImportMeteredLoadText(s, text);
    // A good import reports Ok, all 366 days and exactly one message. The counter is reset for the
    // next import.
    if (!done.Ok || done.Days != kDays || prompter.messages != 1)
      throw std::runtime_error("the bench import failed: " + prompter.last.toStdString());
    prompter.messages = 0;
  }
};

World* world = nullptr;

void ImportMeteredLoad(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // Emptying the table is left out of the timing. Each pass imports into an empty table, and the
    // last pass leaves it filled.
    world->s.MainConnection.exec("DELETE FROM METEREDLOAD");
    state.ResumeTiming();
    world->Import();
  }
  state.SetItemsProcessed(state.iterations() * kDays);
}
BENCHMARK(ImportMeteredLoad)->Unit(benchmark::kMillisecond);

void ParseMeteredLoad(benchmark::State& state) {
  const QStringView text(world->text);
  for (auto _ : state) {
    casesetup::MeteredLoadReader reader;
    casesetup::MeteredLoadLine day;
    // −1 marks the label line. Every later line is a day whose number starts at 0.
    int lineNo = -1;
    // The date reading is set up inside the loop, so its cost is timed with the parse.
    const session::DateReading dates = session::MeasuredDates();
    for (const QStringView line : text.tokenize(u"\r\n", Qt::SkipEmptyParts)) {
      if (lineNo < 0) {
        reader.ReadLabels(line.toString());
      } else if (!reader.ReadDay(line, lineNo, dates, day).isEmpty()) {
        throw std::runtime_error("a bench line was refused");
      }
      ++lineNo;
    }
    benchmark::DoNotOptimize(day);
  }
  state.SetItemsProcessed(state.iterations() * kDays);
}
BENCHMARK(ParseMeteredLoad)->Unit(benchmark::kMillisecond);

void ExportMeteredLoad(benchmark::State& state) {
  for (auto _ : state) {
    int skipped = 0;
    const QString text = casesetup::ExportMeteredLoad(world->s, &skipped);
    if (skipped != 0) throw std::runtime_error("the bench export skipped days");
    benchmark::DoNotOptimize(text.size());
  }
  state.SetItemsProcessed(state.iterations() * kDays);
}
BENCHMARK(ExportMeteredLoad)->Unit(benchmark::kMillisecond);

void CalibrationGridCells(benchmark::State& state) {
  // The grid and keys are reused across passes and refilled by each call. There must be one row
  // per stored day.
  session::CellArray cells;
  std::vector<casesetup::MeteredDayKey> keys;
  for (auto _ : state) {
    casesetup::FillMeteredLoadCells(world->s, cells, keys);
    if (cells.RowCount() != kDays) throw std::runtime_error("the bench grid lacks days");
    benchmark::DoNotOptimize(cells);
  }
  // Items are cells: 366 × 96 = 35 136 per pass.
  state.SetItemsProcessed(state.iterations() * kDays * kIntervals);
}
BENCHMARK(CalibrationGridCells)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  {
    World w;
    world = &w;
    benchmark::RunSpecifiedBenchmarks();
    world = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
