#pragma once
// What the benchmarks share: a prompter that shows nothing, rows written by bound inserts and the
// main of a benchmark program.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

#include "quiet_prompter.h"
#include "session/database.h"
#include "session/hvector.h"

namespace kw::bench {

inline void Insert(session::Connection& db, const QString& table, const QStringList& columns,
                   const QVariantList& values) {
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  db.exec(QStringLiteral("INSERT INTO ") + session::QuoteIdent(table) + QStringLiteral(" (") + columns.join(',') +
              QStringLiteral(") VALUES (") + marks.join(',') + QStringLiteral(")"),
          values);
}

// A packed day curve with its keys.
inline void InsertCurve(session::Connection& db, const QString& table, const QStringList& keyColumns,
                        const QVariantList& keys, const std::vector<float>& values) {
  const session::PackedCurve c = session::EncodeHVector(values);
  Insert(db, table, keyColumns + QStringList{"HMAX", "HMIN", "HVECTOR", "INTERVALS"},
         keys + QVariantList{c.hmax, c.hmin, c.codes, c.intervals});
}

// The main of a benchmark program: the Qt application object (the SQL driver needs it) lives
// around the whole run, so everything a benchmark opens is closed before it goes.
inline int RunBenchmarks(
    int argc, char** argv, const std::function<void()>& run = [] { benchmark::RunSpecifiedBenchmarks(); }) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  run();
  benchmark::Shutdown();
  return 0;
}

// The same for benchmarks that share one fixture, too costly to build per benchmark: it is built
// once the application object exists, `shared` points to it during the run, and it is gone
// before the application object goes.
template <typename Fixture>
int RunBenchmarksWith(int argc, char** argv, Fixture*& shared) {
  return RunBenchmarks(argc, argv, [&shared] {
    Fixture fixture;
    shared = &fixture;
    benchmark::RunSpecifiedBenchmarks();
    shared = nullptr;
  });
}

}  // namespace kw::bench
