// Timing of the pieces every import and analysis stands on: packing and unpacking day curves,
// the table text import, sorting a year of interval values, and cutting a large text into lines
// and cells.
//
//   foundation_bench [--benchmark_filter=...]
//
// Curves: 96 values. Import: 20 000 CLIMATEDATA lines (one station, consecutive days) into an
// empty table of a new main database file, and a paste of 30 years of them with month-first dates.
// Sorting: a year of 15-minute values (35 040) and of 5-minute values (105 120), random and already
// ascending. Text: lines of a climate file, at three sizes up to 1 000 000 lines, so that the time
// per line shows whether reading stays linear.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench_support.h"
#include "common/sorting.h"
#include "session/hvector.h"
#include "session/schema.h"
#include "session/session.h"
#include "session/table_text.h"
#include "session/text.h"

using namespace kw;

namespace {

constexpr int kCurveValues = 96;

// The time per item, shown in seconds (with an SI prefix) per value, line or row.
void TimePerItem(benchmark::State& state, const char* name, int64_t itemsPerIteration) {
  state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations() * itemsPerIteration),
                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<float> DayCurve() {
  std::vector<float> v(kCurveValues);
  for (int i = 0; i < kCurveValues; ++i) v[static_cast<size_t>(i)] = 1.5f + std::sin(0.07f * i) * 0.8f;
  return v;
}

void BM_EncodeHVector(benchmark::State& state) {
  const std::vector<float> values = DayCurve();
  for (auto _ : state) benchmark::DoNotOptimize(session::EncodeHVector(values));
  TimePerItem(state, "per_value", kCurveValues);
}
BENCHMARK(BM_EncodeHVector);

void BM_DecodeHVector(benchmark::State& state) {
  const session::PackedCurve curve = session::EncodeHVector(DayCurve());
  for (auto _ : state) benchmark::DoNotOptimize(session::DecodeHVector(curve));
  TimePerItem(state, "per_value", kCurveValues);
}
BENCHMARK(BM_DecodeHVector);

QString ClimateLines(int lines) {
  QString text = QStringLiteral("CLIMATEID\tDATE\tTEMPERATURE\r\n");
  const QDate first(1950, 1, 1);
  for (int i = 0; i < lines; ++i) {
    text += QStringLiteral("OSLO\t") + first.addDays(i).toString(Qt::ISODate) + QLatin1Char('\t') +
            QString::number(std::round(100 * std::sin(i * 0.0172)) / 10) + QStringLiteral("\r\n");
  }
  return text;
}

// Times the import of table text of `lines` CLIMATEDATA lines into an empty table of a new main
// database, the table emptied again between runs.
void TimeClimateImport(benchmark::State& state, const QString& text, int lines) {
  QTemporaryDir dir;
  kw::bench::QuietPrompter prompter;
  session::Session s{prompter};
  const QString path = dir.filePath(QStringLiteral("kwentra_bench.db"));
  session::CreateDatabaseFile(path, session::DatabaseKind::Main);
  s.MainConnection.open(path);
  for (auto _ : state) {
    const session::ImportResult r = session::ImportToTable(s, QStringLiteral("CLIMATEDATA"), true, text);
    if (!r.committed || r.rowsWritten != lines) state.SkipWithError("the import stored nothing");
    state.PauseTiming();
    s.MainConnection.exec(QStringLiteral("DELETE FROM CLIMATEDATA"));
    state.ResumeTiming();
  }
  TimePerItem(state, "per_line", lines);
  s.MainConnection.close();
}

void BM_ImportToTable_ClimateData(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  TimeClimateImport(state, ClimateLines(lines), lines);
}
BENCHMARK(BM_ImportToTable_ClimateData)->Arg(20000)->Unit(benchmark::kMillisecond);

// A paste of 30 years of daily temperatures of one station into the climate window, its dates as
// this machine writes them (month first, as en_US), the whole text's order of day and month read
// before any row is stored.
void BM_ImportToTable_ClimatePaste30Years(benchmark::State& state) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QString text = QStringLiteral("CLIMATEID\tDATE\tTEMPERATURE\r\n");
  int lines = 0;
  for (QDate d(1961, 1, 1); d < QDate(1991, 1, 1); d = d.addDays(1), ++lines) {
    text += QStringLiteral("1870\t") + QLocale().toString(d, QStringLiteral("M/d/yyyy")) + QLatin1Char('\t') +
            QString::number(std::round(100 * std::sin(lines * 0.0172)) / 10) + QStringLiteral("\r\n");
  }
  TimeClimateImport(state, text, lines);
  QLocale::setDefault(before);
}
BENCHMARK(BM_ImportToTable_ClimatePaste30Years)->Unit(benchmark::kMillisecond);

// The values to sort: random, or already in ascending order. Each iteration sorts a fresh copy,
// which costs a few microseconds of the milliseconds measured.
void BM_QuickSort(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const bool sorted = state.range(1) != 0;
  std::vector<float> values(n);
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> load(0.0f, 5000.0f);
  for (float& v : values) v = load(rng);
  if (sorted) std::sort(values.begin(), values.end());
  std::vector<float> work(n);
  for (auto _ : state) {
    work = values;
    common::QuickSort(work, false);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetLabel(sorted ? "already sorted" : "random");
  TimePerItem(state, "per_value", static_cast<int64_t>(n));
}
BENCHMARK(BM_QuickSort)
    ->Args({35040, 0})
    ->Args({35040, 1})
    ->Args({105120, 0})
    ->Args({105120, 1})
    ->Unit(benchmark::kMillisecond);

// Cuts the whole text into pieces with `cut` until nothing is left.
template <typename Cut>
void BM_CutText(benchmark::State& state, Cut cut) {
  const auto lines = static_cast<int>(state.range(0));
  const QString text = ClimateLines(lines - 1);
  for (auto _ : state) {
    QStringView rest = text;
    qsizetype pieces = 0;
    for (; !rest.isEmpty(); ++pieces) benchmark::DoNotOptimize(cut(rest));
    benchmark::DoNotOptimize(pieces);
  }
  TimePerItem(state, "per_line", lines);
}
// Lines, and cells ended by a tab or a line break.
BENCHMARK_CAPTURE(BM_CutText, NextLine, [](QStringView& rest) { return session::NextLine(rest); })
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CutText, TakeCell, [](QStringView& rest) { return session::TakeCell(rest).text; })
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kw::bench::RunBenchmarks(argc, argv); }
