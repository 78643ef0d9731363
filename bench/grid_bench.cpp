// The data grid's selections and deletes on a bound table of many rows, offscreen.
//
//   grid_bench [--benchmark_filter=...]
//
// A grid bound to CLIMATE with 5 000 or 20 000 rows. Copy without a selection selects every row
// itself and copies them; the second Copy looks the selected rows up again; Delete removes every
// other row (one selection range per row), asked and answered Yes, in one transaction. Each should
// take time in proportion to the rows.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "bench_support.h"
#include "gui/session/data_grid.h"
#include "gui/session/form_helpers.h"
#include "session/schema.h"

namespace {

using namespace kw;
using gui::session::DataGrid;

// Says Yes to the delete question.
class YesPrompter : public bench::QuietPrompter {
 public:
  session::Button Ask(const QString&, session::Buttons, const QString&, session::Button, session::Icon) override {
    return session::Button::Yes;
  }
};

struct Table {
  QTemporaryDir dir;
  YesPrompter prompter;
  session::Connection db;
  DataGrid grid{prompter};

  explicit Table(int rows) {
    const QString path = dir.filePath("grid_bench.db");
    session::CreateDatabaseFile(path, session::DatabaseKind::Main);
    db.open(path);
    Fill(rows);
    grid.Bind(db, session::GridSource{"CLIMATE", {}, {}, {{"CLIMATEID", false}}});
  }

  void Fill(int rows) {
    db.beginTransaction();
    for (int r = 0; r < rows; ++r)
      bench::Insert(db, "CLIMATE", {"CLIMATEID", "NAME", "TYPE"},
                    {QString::number(10000000 + r), QStringLiteral("Station %1").arg(r), "T"});
    db.commit();
  }
};

void BM_CopyWithoutSelection(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Table t(rows);
  for (auto _ : state) {
    t.grid.ClearSelection();
    benchmark::DoNotOptimize(gui::session::CopyGridToClipboard(t.grid, false, false, false, false));
  }
  state.SetComplexityN(rows);
}
BENCHMARK(BM_CopyWithoutSelection)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_SecondCopy(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Table t(rows);
  gui::session::CopyGridToClipboard(t.grid, false, false, false, false);  // selects every row
  for (auto _ : state) benchmark::DoNotOptimize(gui::session::CopyGridToClipboard(t.grid, false, false, false, false));
  state.SetComplexityN(rows);
}
BENCHMARK(BM_SecondCopy)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_DeleteEveryOtherRow(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Table t(0);
  QList<int> half;
  for (int r = 0; r < rows; r += 2) half << r;
  for (auto _ : state) {
    state.PauseTiming();
    t.db.exec("DELETE FROM CLIMATE");
    t.Fill(rows);
    t.grid.Rebind();
    t.grid.SelectRows(half);
    state.ResumeTiming();
    if (!t.grid.DeleteRows()) state.SkipWithError("the rows were not deleted");
  }
  if (t.prompter.messages > 0) state.SkipWithError(t.prompter.last.toStdString().c_str());
  state.SetComplexityN(rows / 2);
}
BENCHMARK(BM_DeleteEveryOtherRow)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
