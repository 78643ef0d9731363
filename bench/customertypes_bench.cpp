// Customer-type profile text: importing a large text into TOTALLOADDATA, and the pass that adds
// the key rows its profiles refer to, on an SQLite file built here.
//
//   customertypes_bench [--benchmark_filter=...]
//
// Text: 10 000 day curves at 96 intervals (50 customer types, 5 tariffs, 4 day types, 4 seasons,
// 3 planes), values with three decimals; the label line names the keys, INTERVALS and 1 … 96.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cmath>
#include <stdexcept>

#include "bench_support.h"
#include "customertypes/key_rows.h"
#include "customertypes/profile_text.h"
#include "session/schema.h"
#include "session/session.h"

namespace {

using namespace kw;

// The key loops could make 50 × 5 × 4 × 4 × 3 = 12 000 lines. They are cut off at 10 000.
constexpr int kLines = 10000;
constexpr int kIntervals = 96;

// Keeps every import: "Save all changes?" is answered Yes.
class KeepingPrompter : public bench::QuietPrompter {
 public:
  session::Button Ask(const QString&, session::Buttons, const QString&, session::Button, session::Icon) override {
    return session::Button::Yes;
  }
};

// The label line names the seven keys, INTERVALS and 1 … 96. About 800 characters are reserved per
// line.
QString ProfileText() {
  QString text = QStringLiteral("COUNTRYID\tCUSTOMERID\tTARIFFID\tDAYTYPEID\tSEASONID\tTYPE\tTEMPBANDID\tINTERVALS");
  for (int i = 1; i <= kIntervals; ++i) text += QLatin1Char('\t') + QString::number(i);
  text += QStringLiteral("\r\n");
  text.reserve(kLines * 800);
  int line = 0;
  for (int c = 0; c < 50 && line < kLines; ++c)
    for (int t = 0; t < 5 && line < kLines; ++t)
      for (int d = 0; d < 4 && line < kLines; ++d)
        for (int s = 0; s < 4 && line < kLines; ++s)
          for (const char* plane : {"A", "B", "S"}) {
            if (line++ == kLines) break;
            // The temperature band is written as "low:high" and shifts 5 degrees per season, from
            // "-10:-5" for S0 to "5:10" for S3. Values are 1 ± 0.5, shifted by line number.
            text += QStringLiteral("NO\tC%1\tT%2\tD%3\tS%4\t").arg(c).arg(t).arg(d).arg(s) + QLatin1String(plane) +
                    QStringLiteral("\t%1:%2\t96").arg(5 * s - 10).arg(5 * s - 5);
            for (int i = 0; i < kIntervals; ++i)
              text += QLatin1Char('\t') + QString::number(1.0 + 0.5 * std::sin(0.1 * (i + line)), 'f', 3);
            text += QStringLiteral("\r\n");
          }
  return text;
}

// The case fields are set directly rather than read from a case row. DATATYPE holds exactly the
// three planes the text uses.
struct World {
  QTemporaryDir dir;
  KeepingPrompter prompter;
  session::Session s{prompter};
  QString text = ProfileText();

  World() {
    const QString path = dir.filePath("kwentra_bench.db");
    session::CreateDatabaseFile(path, session::DatabaseKind::Main);
    s.MainConnection.open(path);
    s.Case.CurrentCountryId = "NO";
    s.Case.CurrentCalendarId = "CAL";
    s.Case.IntervalsPerDay = kIntervals;
    for (const char* plane : {"A", "B", "S"}) bench::Insert(s.MainConnection, "DATATYPE", {"DATATYPEID"}, {plane});
  }
};

World* world = nullptr;

void BM_ImportTotalLoadData_10000Lines(benchmark::State& state) {
  World& w = *world;
  for (auto _ : state) {
    state.PauseTiming();
    // Emptying the table is left out of the timing, so each pass imports all 10 000 lines into an
    // empty table.
    w.s.MainConnection.exec("DELETE FROM TOTALLOADDATA");
    state.ResumeTiming();
    const customertypes::ProfileImport result = customertypes::ImportTotalLoadData(w.s, true, true, w.text);
    if (!result.Result || result.Lines != kLines) throw std::runtime_error(w.prompter.last.toStdString());
  }
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_ImportTotalLoadData_10000Lines)->Unit(benchmark::kMillisecond);

void BM_AddProfileKeyRows_10000Lines(benchmark::State& state) {
  World& w = *world;
  // Fills the table when this benchmark runs without the import one before it.
  if (w.s.MainConnection.scalar("SELECT COUNT(*) FROM TOTALLOADDATA").toInt() != kLines)
    customertypes::ImportTotalLoadData(w.s, true, true, w.text);
  for (auto _ : state) {
    state.PauseTiming();
    // The key tables are emptied untimed, so each pass adds every key row anew.
    for (const char* table : {"TOTALLOADNAME", "TARIFF", "DAYTYPEDEF", "SEASONDEF", "TEMPBAND", "TOTALLOADCLASS"})
      w.s.MainConnection.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    state.ResumeTiming();
    const customertypes::KeyRowsAdded added =
        customertypes::AddProfileKeyRows(w.s, {"NO"}, true, w.s.Case.CurrentCalendarId);
    if (!added.Done) throw std::runtime_error(w.prompter.last.toStdString());
  }
}
BENCHMARK(BM_AddProfileKeyRows_10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The World is declared after the application object, so it is destroyed before it.
  World w;
  world = &w;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  world = nullptr;
  return 0;
}
