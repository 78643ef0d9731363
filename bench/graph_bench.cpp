// The graph window opening a year of quarter hours in three series and drawing it once; following
// a resize with 150 series named beside or below the plot; printing a week of 32 long-named series
// (the end uses by customer type) on A4 both ways; offscreen.
//
//   graph_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QPixmap>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>

#include "bench_support.h"
#include "gui/common/frm_graph.h"
#include "session/session.h"

namespace {

using namespace kw;

// A line graph of `series` series over `points` points from `start`, `seconds` apart, labelled
// as `format` writes their times: series i at point j holds i·level plus a wave of half that.
common::GraphRequest TimeSeries(int series, int points, const QDateTime& start, int seconds, const QString& format,
                                double level, double period) {
  common::GraphRequest r;
  r.GraphType = common::kGraphLine;
  r.GraphValues = common::GraphValueArray(points, series);
  for (int j = 1; j <= points; ++j) {
    r.GraphXLabels << start.addSecs(static_cast<qint64>(seconds) * (j - 1)).toString(format);
    for (int i = 1; i <= series; ++i) r.GraphValues(j, i) = level * i + level / 2 * std::sin(j / period);
  }
  return r;
}

common::GraphRequest YearOfQuarterHours(int series) {
  common::GraphRequest r = TimeSeries(series, 35040, QDateTime(QDate(2006, 1, 1), QTime(0, 0), Qt::UTC), 900,
                                      QStringLiteral("yyyy-MM-dd HH:mm"), 100, 96);
  r.GraphTitle = QStringLiteral("Load");
  r.GraphXTitle = QStringLiteral("Interval");
  r.GraphYTitle = QStringLiteral("kW");
  for (int i = 1; i <= series; ++i) r.GraphSeriesNames << QStringLiteral("S%1").arg(i);
  return r;
}

void BM_OpenAndDrawYearOfQuarterHours(benchmark::State& state) {
  bench::QuietPrompter prompter;
  session::Session session(prompter);
  const common::GraphRequest request = YearOfQuarterHours(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    gui::common::FrmGraph g(session, request);
    g.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(g.grab());
  }
}
BENCHMARK(BM_OpenAndDrawYearOfQuarterHours)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// `series` series over the hours of `hours`/24 days from a Monday, named as the demo names the end
// uses of its customer types.
common::GraphRequest NamedHours(int series, int hours) {
  static const QStringList uses = {"Space heating", "Water heating", "Lighting", "Ventilation", "Cooling", "Other"};
  static const QStringList types = {"Large office buildings, 22 kV",
                                    "Households with electric heating",
                                    "Shops",
                                    "Schools",
                                    "Hospitals and nursing homes",
                                    "Hotels and restaurants"};
  common::GraphRequest r = TimeSeries(series, hours, QDateTime(QDate(2025, 1, 6), QTime(0, 0), Qt::UTC), 3600,
                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"), 10, 4);
  r.GraphTitle = QStringLiteral("End-use segmentation with customer segmentation");
  r.GraphXTitle = QStringLiteral("Time");
  r.GraphYTitle = QStringLiteral("Expected power demand [kW]");
  for (int i = 1; i <= series; ++i)
    r.GraphSeriesNames << uses.at(i % uses.size()) + QLatin1Char('-') + types.at(i / uses.size() % types.size()) +
                              QStringLiteral(" %1").arg(i);
  return r;
}

void BM_ResizeManyNames(benchmark::State& state) {
  bench::QuietPrompter prompter;
  session::Session session(prompter);
  gui::common::FrmGraph g(session, NamedHours(static_cast<int>(state.range(0)), 24));
  g.show();
  QCoreApplication::processEvents();
  const QSize design = g.size();
  int step = 0;
  for (auto _ : state) {
    // A drag of the window's corner: a few pixels a step, wider and taller, then back.
    const int d = 4 * (++step % 20);
    g.resize(design + QSize(d, d / 2));
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_ResizeManyNames)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_PrintWeek(benchmark::State& state) {
  bench::QuietPrompter prompter;
  session::Session session(prompter);
  gui::common::FrmGraph g(session, NamedHours(32, 168));
  g.show();
  QCoreApplication::processEvents();
  QTemporaryDir dir;
  const auto orientation = state.range(0) ? QPageLayout::Landscape : QPageLayout::Portrait;
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("week.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    if (!g.PrintTo(printer)) state.SkipWithError("not printed");
  }
}
BENCHMARK(BM_PrintWeek)->ArgName("landscape")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
