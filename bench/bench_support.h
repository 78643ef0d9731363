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

// The day types of country "NO" that the benchmarks run on: workdays, Saturday and Sunday by the
// day of the week, and a type for holidays only.
inline void InsertBenchDayTypes(session::Connection& db) {
  for (const auto& [id, def] : {std::pair{"WORKDAY", true}, std::pair{"SATURDAY", false}, std::pair{"SUNDAY", false},
                                std::pair{"HOLIDAY", false}})
    Insert(db, "DAYTYPEDEF", {"COUNTRYID", "DAYTYPEID", "NAME", "\"Default\""}, {"NO", id, id, def});
  for (int d = 1; d <= 7; ++d)
    Insert(db, "DAYTYPE", {"COUNTRYID", "DAYNO", "DAYTYPEID", "NAME"},
           {"NO", d,
            d == 1   ? "SUNDAY"
            : d == 7 ? "SATURDAY"
                     : "WORKDAY",
            QString::number(d)});
}

// The calendar "CAL" of country "NO" that the engine benchmarks run on: the bench day types;
// winter with four bands, summer (May to September) with two; New Year, Christmas and Easter
// Monday as holidays. 3 × (5 + 3) + 1 = 25 load types.
inline void InsertBenchCalendar(session::Connection& db) {
  InsertBenchDayTypes(db);
  Insert(db, "SEASONDEF", {"COUNTRYID", "CALID", "SEASONID", "NAME", "\"Default\""},
         {"NO", "CAL", "WINTER", "w", true});
  Insert(db, "SEASONDEF", {"COUNTRYID", "CALID", "SEASONID", "NAME", "\"Default\""},
         {"NO", "CAL", "SUMMER", "s", false});
  for (int m = 1; m <= 12; ++m)
    Insert(db, "SEASON", {"COUNTRYID", "CALID", "MONTHNO", "NAME", "SEASONID"},
           {"NO", "CAL", m, QString::number(m), m >= 5 && m <= 9 ? "SUMMER" : "WINTER"});
  const struct {
    const char *id, *season;
    double low, high, typical;
  } bands[] = {{"VCOLD", "WINTER", -50, -10, -15}, {"COLD", "WINTER", -10, 0, -5},  {"MILD", "WINTER", 0, 8, 4},
               {"WARM", "WINTER", 8, 50, 12},      {"COOL", "SUMMER", -50, 15, 12}, {"HOT", "SUMMER", 15, 50, 20}};
  for (const auto& b : bands)
    Insert(db, "TEMPBAND", {"COUNTRYID", "CALID", "TEMPBANDID", "SEASONID", "TLOW", "THIGH", "TYPICALTEMP"},
           {"NO", "CAL", b.id, b.season, b.low, b.high, b.typical});
  Insert(db, "FHOLIDAY", {"COUNTRYID", "MONTH", "DAY", "NAME", "DAYTYPEID"}, {"NO", 1, 1, "New year", "HOLIDAY"});
  Insert(db, "FHOLIDAY", {"COUNTRYID", "MONTH", "DAY", "NAME", "DAYTYPEID"}, {"NO", 12, 25, "Christmas", "HOLIDAY"});
  Insert(db, "DHOLIDAY", {"COUNTRYID", "DAYINTERVAL", "NAME", "DAYTYPEID"}, {"NO", 1, "Easter Monday", "HOLIDAY"});
}

}  // namespace kw::bench
