// End-use day curves: importing a large ENDUSEDATA.TXT, and the end-use profile editor filling its
// grid, on SQLite files built here; the editor runs offscreen.
//
//   enduses_bench [--benchmark_filter=...]
//
// Import: 10 000 day curves at 96 intervals (25 end uses, 20 customer types, 4 day types, 5
// seasons, planes A, B and S as the lines go), values with three decimals; the label line names
// the seven keys, INTERVALS and 1 … 96.
// Editor: 5 000 stored curves at 96 intervals of one country, all shown (an empty filter bar).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "bench_support.h"
#include "enduses/enduse_rows.h"
#include "enduses/enduse_text.h"
#include "gui/customertypes/profile_grid.h"
#include "gui/session/data_grid.h"
#include "session/schema.h"
#include "session/session.h"

namespace {

using namespace kw;

constexpr int kIntervals = 96;
constexpr int kImportLines = 10000;
constexpr int kEditorRows = 5000;

// Keeps every import: "Save all changes?" is answered Yes.
class KeepingPrompter : public bench::QuietPrompter {
 public:
  session::Button Ask(const QString&, session::Buttons, const QString&, session::Button, session::Icon) override {
    return session::Button::Yes;
  }
};

// The keys of curve `n`: every curve has keys of its own.
QStringList CurveKeys(int n) {
  static const char* const planes[] = {"A", "B", "S"};
  return {QStringLiteral("E%1").arg(n % 25),      QStringLiteral("C%1").arg(n / 25 % 20),
          QStringLiteral("D%1").arg(n / 500 % 4), QStringLiteral("S%1").arg(n / 2000),
          QLatin1String(planes[n % 3]),           QStringLiteral("*")};
}

float Value(int curve, int interval) { return static_cast<float>(1.0 + 0.5 * std::sin(0.1 * (interval + curve))); }

QString EndUseText() {
  QString text = QStringLiteral("COUNTRYID\tENDUSEID\tCUSTOMERID\tDAYTYPEID\tSEASONID\tTYPE\tTEMPBANDID\tINTERVALS");
  for (int i = 1; i <= kIntervals; ++i) text += QLatin1Char('\t') + QString::number(i);
  text += QStringLiteral("\r\n");
  text.reserve(kImportLines * 800);
  for (int n = 0; n < kImportLines; ++n) {
    text += QStringLiteral("NO\t") + CurveKeys(n).join(QLatin1Char('\t')) + QStringLiteral("\t96");
    for (int i = 0; i < kIntervals; ++i) text += QLatin1Char('\t') + QString::number(Value(n, i), 'f', 3);
    text += QStringLiteral("\r\n");
  }
  return text;
}

struct World {
  QTemporaryDir dir;
  KeepingPrompter prompter;
  session::Session s{prompter};

  explicit World(const QString& file) {
    const QString path = dir.filePath(file);
    session::CreateDatabaseFile(path, session::DatabaseKind::Main);
    s.MainConnection.open(path);
    s.Case.CurrentCountryId = "NO";
    s.Case.CurrentCalendarId = "CAL";
    s.Case.IntervalsPerDay = kIntervals;
    for (const char* plane : {"A", "B", "S"}) bench::Insert(s.MainConnection, "DATATYPE", {"DATATYPEID"}, {plane});
  }
};

void BM_ImportEndUseDataText_10000Lines(benchmark::State& state) {
  World w("enduses_import.db");
  const QString text = EndUseText();
  for (auto _ : state) {
    state.PauseTiming();
    w.s.MainConnection.exec("DELETE FROM ENDUSEDATA");
    state.ResumeTiming();
    const enduses::ProfileImport result = enduses::ImportEndUseDataText(w.s, true, true, text);
    if (!result.Result || result.Lines != kImportLines) throw std::runtime_error(w.prompter.last.toStdString());
  }
  state.counters["lines"] = kImportLines;
}
BENCHMARK(BM_ImportEndUseDataText_10000Lines)->Unit(benchmark::kMillisecond);

void BM_EndUseEditorQuery_5000Rows(benchmark::State& state) {
  World w("enduses_editor.db");
  w.s.MainConnection.beginTransaction();
  std::vector<float> curve(kIntervals);
  for (int n = 0; n < kEditorRows; ++n) {
    for (int i = 0; i < kIntervals; ++i) curve[static_cast<size_t>(i)] = Value(n, i);
    QVariantList keys{QStringLiteral("NO")};
    for (const QString& key : CurveKeys(n)) keys << key;
    bench::InsertCurve(w.s.MainConnection, "ENDUSEDATA",
                       {"COUNTRYID", "ENDUSEID", "CUSTOMERID", "DAYTYPEID", "SEASONID", "TYPE", "TEMPBANDID"}, keys,
                       curve);
  }
  w.s.MainConnection.commit();

  gui::session::DataGrid grid(w.prompter);
  gui::customertypes::ProfileGrid rows(w.s, grid, enduses::EndUseTable(), QStringLiteral("#####0"), {});
  rows.Bind([](const customertypes::EditorProfile*, customertypes::EditorProfile&) {
    return customertypes::RowCommit::Kept;
  });
  const session::Where all = enduses::EndUseFilter({});
  for (auto _ : state) {
    if (!rows.Query(all) || grid.RowCount() != kEditorRows) throw std::runtime_error("the editor lost rows");
  }
  state.counters["rows"] = kEditorRows;
}
BENCHMARK(BM_EndUseEditorQuery_5000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
