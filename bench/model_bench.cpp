// Loading the profile store of a large case and reading metered days, on SQLite files built here.
//
//   model_bench [--benchmark_filter=...]
//
// Case: 180 customer lines of 60 customer types (3 tariffs each), a calendar of 4 seasons with
// 3 own bands each and 3 week day types plus 2 holiday-only day types (50 load types), 15-minute
// intervals; each customer type has wildcard-tariff curves for every day type, season and band
// and all three planes (hourly curves, resampled to 96 intervals). Metered data: one customer
// over 3 years at 96 values a day, and 500 customers over one year at 24 values a day.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "bench_support.h"
#include "model/calendar.h"
#include "model/metered_data.h"
#include "model/profiles.h"
#include "session/dates.h"
#include "session/hvector.h"
#include "session/schema.h"
#include "session/session.h"

namespace {

using namespace kw;
using kw::bench::Insert;
using kw::bench::InsertCurve;

std::vector<float> Curve(int n, int seed) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) v[static_cast<size_t>(j)] = 1.0f + 0.5f * std::sin(0.3f * (j + seed));
  return v;
}

struct World {
  QTemporaryDir dir;
  kw::bench::QuietPrompter prompter;
  session::Session s{prompter};
  model::CustomerAllocation lines;
  model::CalendarDefinition calendar;
  std::vector<QString> meteredIds;
  session::MeteredDatabase meteredDb;

  World() {
    const QString mainPath = dir.filePath("kwentra_bench.db");
    session::CreateDatabaseFile(mainPath, session::DatabaseKind::Main);
    s.MainConnection.open(mainPath);
    session::Connection& db = s.MainConnection;
    s.Case.CurrentCountryId = "NO";
    s.Case.CurrentCalendarId = "CAL";
    s.Case.IntervalsPerDay = 96;
    s.Case.IntegrationMinutes = 15;
    db.beginTransaction();
    const QStringList week{"WORKDAY", "SATURDAY", "SUNDAY"};
    const QStringList holiday{"XMAS", "EASTER"};
    const QStringList seasons{"WINTER", "SPRING", "SUMMER", "AUTUMN"};
    for (const QString& d : week + holiday) {
      Insert(db, "DAYTYPEDEF", {"COUNTRYID", "DAYTYPEID", "NAME", "\"Default\""}, {"NO", d, d, d == "WORKDAY"});
    }
    for (int day = 1; day <= 7; ++day) {
      Insert(db, "DAYTYPE", {"COUNTRYID", "DAYNO", "DAYTYPEID"},
             {"NO", day,
              day == 1   ? "SUNDAY"
              : day == 7 ? "SATURDAY"
                         : "WORKDAY"});
    }
    QStringList bands;
    for (const QString& season : seasons) {
      Insert(db, "SEASONDEF", {"COUNTRYID", "CALID", "SEASONID", "NAME", "\"Default\""},
             {"NO", "CAL", season, season, season == "WINTER"});
      for (int b = 0; b < 3; ++b) {
        const QString band = season.left(2) + QString::number(b);
        bands << band;
        Insert(db, "TEMPBAND", {"COUNTRYID", "CALID", "SEASONID", "TEMPBANDID", "TLOW", "THIGH", "TYPICALTEMP"},
               {"NO", "CAL", season, band, -30 + 20 * b, -10 + 20 * b, -20 + 20 * b});
      }
    }
    // 60 customer types with curves for every day type, season and band (tariff "*").
    const QStringList keyCols{"COUNTRYID", "CUSTOMERID", "TARIFFID", "DAYTYPEID", "SEASONID", "TEMPBANDID", "TYPE"};
    for (int c = 0; c < 60; ++c) {
      const QString customer = QStringLiteral("TYPE%1").arg(c, 2, 10, QChar('0'));
      int seed = 0;
      for (const QString plane : {"A", "B", "S"}) {
        for (const QString& d : week) {
          for (const QString& season : seasons) {
            for (const QString& band : QStringList{"*"} + bands.filter(season.left(2))) {
              InsertCurve(db, "TOTALLOADDATA", keyCols, {"NO", customer, "*", d, season, band, plane},
                          Curve(24, ++seed + c));
            }
          }
        }
        for (const QString& d : holiday) {
          InsertCurve(db, "TOTALLOADDATA", keyCols, {"NO", customer, "*", d, "*", "*", plane}, Curve(24, ++seed));
        }
      }
      for (int t = 0; t < 3; ++t) {
        model::CustomerTypeRow r;
        r.CustomerId = customer;
        r.TariffId = QStringLiteral("T%1").arg(t);
        r.Multiple = 1;
        lines.rows.push_back(r);
      }
    }
    db.commit();
    if (!model::ReadCalendar(s)) throw std::runtime_error("No calendar: " + prompter.last.toStdString());
    calendar = s.Model.Dobject;
    calendar.LoadTypeUsed.assign(calendar.LoadTypeUsed.size(), true);

    // Metered data: one customer over 3 years at 96 values, 500 customers over 2005 at 24.
    const QString meteredPath = dir.filePath("single_bench.db");
    session::CreateDatabaseFile(meteredPath, session::DatabaseKind::Metered);
    meteredDb.open(meteredPath);
    meteredDb.UsesAlias = true;
    session::Connection& m = meteredDb;
    m.beginTransaction();
    auto day = [&](int alias, const QDate& date, int n) {
      const session::PackedCurve c = session::EncodeHVector(Curve(n, date.dayOfYear()));
      Insert(m, "METEREDDATA", {"DATO", "ALIAS", "HMAX", "HMIN", "HVECTOR", "INTERVALS", "ESTIMATED"},
             {session::SqlDate(date), alias, c.hmax, c.hmin, c.codes, c.intervals, false});
    };
    for (QDate d(2003, 1, 1); d <= QDate(2005, 12, 31); d = d.addDays(1)) day(0, d, 96);
    for (int a = 1; a <= 500; ++a) {
      meteredIds.push_back(QStringLiteral("C%1").arg(a));
      Insert(m, "SINGLECUSTINFO", {"SINGLECUSTID", "ALIAS"}, {meteredIds.back(), a});
      for (QDate d(2005, 1, 1); d <= QDate(2005, 12, 31); d = d.addDays(1)) day(a, d, 24);
    }
    m.commit();
  }
};

World* world = nullptr;

void BM_LoadCustomerTypeProfiles(benchmark::State& state) {
  World& w = *world;
  for (auto _ : state) {
    model::CustomerTypeProfiles p = model::LoadCustomerTypeProfiles(w.s, w.lines, w.calendar, false);
    benchmark::DoNotOptimize(p[model::PlaneB].Data().data());
  }
  state.counters["lines"] = w.lines.NumCustomerTypes();
  state.counters["loadTypes"] = w.calendar.MaxLoadType;
  state.counters["curves"] = w.lines.NumCustomerTypes() * w.calendar.MaxLoadType * 3.0;
}
BENCHMARK(BM_LoadCustomerTypeProfiles)->Unit(benchmark::kMillisecond);

void BM_ReadMeteredData_OneCustomerThreeYears(benchmark::State& state) {
  World& w = *world;
  w.s.Case.IntervalsPerDay = 96;
  const QDate first(2003, 1, 1), last(2005, 12, 31);
  std::vector<float> values(static_cast<size_t>(first.daysTo(last) + 1) * 96);
  for (auto _ : state) {
    const model::MeteredPeriod p =
        model::ReadMeteredData(w.s, w.meteredDb, values, "C0", 0, first, last, -100, 1, false, model::DayRead::Power);
    if (p.Status != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(p.Energy);
  }
  state.counters["days/s"] =
      benchmark::Counter(static_cast<double>(first.daysTo(last) + 1), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadMeteredData_OneCustomerThreeYears)->Unit(benchmark::kMillisecond);

void BM_ReadMeteredData_500CustomersOneYear(benchmark::State& state) {
  World& w = *world;
  w.s.Case.IntervalsPerDay = 24;
  const QDate first(2005, 1, 1), last(2005, 12, 31);
  std::vector<float> values(365 * 24);
  for (auto _ : state) {
    double total = 0;
    for (int a = 1; a <= 500; ++a) {
      const model::MeteredPeriod p =
          model::ReadMeteredData(w.s, w.meteredDb, values, w.meteredIds[static_cast<size_t>(a - 1)], a, first, last,
                                 -100, 1, false, model::DayRead::Power);
      if (p.Status != 0) state.SkipWithError("read failed");
      total += p.Energy;
    }
    benchmark::DoNotOptimize(total);
  }
  w.s.Case.IntervalsPerDay = 96;
  state.counters["customer-days/s"] = benchmark::Counter(500.0 * 365, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadMeteredData_500CustomersOneYear)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  World w;
  world = &w;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  world = nullptr;
  return 0;
}
