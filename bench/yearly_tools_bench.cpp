// The yearly tools of the customer connections on a SQLite file built here.
//
//   yearly_tools_bench [--benchmark_filter=...]
//
// TemperatureCorrection corrects 1000 lines of one climate (19 customer types, every year of a
// 31-year normal period, 15-minute intervals, a profile for each of the calendar's load types) and
// writes them back, without graphs; ReferenceLoop only adds up one value per day and interval of
// that period, the floor a line-by-line pass over the days would start from. YearlyEnergyImport
// stores a text of 50 years × 19 groups.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cmath>
#include <stdexcept>

#include "bench_support.h"
#include "casesetup/temperature_correction.h"
#include "casesetup/yearly_energies.h"
#include "session/current_case.h"
#include "session/dates.h"
#include "session/schema.h"
#include "session/session.h"

namespace {

using namespace kw;
using kw::bench::Insert;

constexpr int kIntervals = 96;
constexpr int kFirstYear = 1974;
constexpr int kLastYear = 2004;  // 31 years of climate: the whole normal period
constexpr int kGroups = 19;
constexpr int kLines = 1000;
constexpr int kImportYears = 50;

double Temperature(int day) { return 4 - 12 * std::cos(2 * M_PI * (day - 20) / 365.25) + 3 * std::sin(day * 0.9); }

struct World {
  QTemporaryDir dir;
  kw::bench::QuietPrompter prompter;
  session::Session s{prompter};
  std::vector<QVariantMap> lines;
  QString importText;
  int periodDays = 0;

  World() {
    const QString path = dir.filePath("kwentra_bench.db");
    session::CreateDatabaseFile(path, session::DatabaseKind::Main);
    session::Connection& db = s.MainConnection;
    db.open(path);
    db.beginTransaction();
    Insert(db, "CASEDATA",
           {"COUNTRYID", "CASEID", "CLIMATEID", "\"YEAR\"", "\"MONTH\"", "\"DAY\"", "NOOFDAYS", "INTEGRATIONPERIOD",
            "CALID", "GRIDID", "CUSTOMERNO"},
           {"NO", "BENCH", "C0", 2004, 1, 1, 366, 15, "CAL", "BENCH", "E"});
    Insert(db, "CASEDATA",
           {"COUNTRYID", "CASEID", "CLIMATEID", "\"YEAR\"", "\"MONTH\"", "\"DAY\"", "NOOFDAYS", "INTEGRATIONPERIOD",
            "CALID", "GRIDID", "CUSTOMERNO"},
           {"NO", "IMPORT", "C0", 2004, 1, 1, 366, 15, "CAL", "BENCH", "E"});
    kw::bench::InsertBenchCalendar(db);

    Insert(db, "CLIMATE", {"CLIMATEID", "NAME"}, {"C0", "C0"});
    const QDate first(kFirstYear, 1, 1);
    periodDays = static_cast<int>(first.daysTo(QDate(kLastYear, 12, 31)) + 1);
    for (int d = 0; d < periodDays; ++d)
      Insert(db, "CLIMATEDATA", {"CLIMATEID", "DATE", "TEMPERATURE"},
             {"C0", session::SqlDate(first.addDays(d)), Temperature(d)});

    for (int g = 0; g < kGroups; ++g) {
      const QString customer = QStringLiteral("CT%1").arg(g, 2, 10, QLatin1Char('0'));
      Insert(db, "TOTALLOADNAME", {"COUNTRYID", "CUSTOMERID", "TARIFFID", "NAME", "TOTALLOADCLASSID"},
             {"NO", customer, "T", customer, g % 3 == 0 ? "Bolig" : "Handel"});
      auto profile = [&](const QString& daytype, const QString& season, const QString& band, double scale) {
        std::vector<float> a(kIntervals), b(kIntervals), sd(kIntervals);
        for (int j = 0; j < kIntervals; ++j) {
          b[static_cast<std::size_t>(j)] = static_cast<float>(scale * (1 + 0.5 * std::sin(M_PI * j / 48.0 + g)));
          a[static_cast<std::size_t>(j)] = static_cast<float>(-0.02 * scale);
          sd[static_cast<std::size_t>(j)] = static_cast<float>(0.3 * scale);
        }
        for (const auto& [plane, values] : {std::pair{"A", a}, std::pair{"B", b}, std::pair{"S", sd}})
          kw::bench::InsertCurve(db, "TOTALLOADDATA",
                                 {"COUNTRYID", "CUSTOMERID", "TARIFFID", "DAYTYPEID", "SEASONID", "TEMPBANDID", "TYPE"},
                                 {"NO", customer, "T", daytype, season, band, plane}, values);
      };
      double scale = 1 + 0.05 * g;
      for (const char* daytype : {"WORKDAY", "SATURDAY", "SUNDAY"}) {
        for (const char* band : {"*", "VCOLD", "COLD", "MILD", "WARM"}) profile(daytype, "WINTER", band, scale *= 1.01);
        for (const char* band : {"*", "COOL", "HOT"}) profile(daytype, "SUMMER", band, scale *= 0.99);
      }
      profile("HOLIDAY", "*", "*", scale * 0.8);
    }

    // 1000 lines of one climate over the years of the period, each with its year's energy.
    for (int i = 1; i <= kLines; ++i) {
      const int g = (i - 1) % kGroups;
      const QVariantMap line{{"LINENO", i},
                             {"YEAR", QString::number(kFirstYear + (i - 1) / kGroups % (kLastYear - kFirstYear + 1))},
                             {"CLIMATEID", "C0"},
                             {"CUSTOMERID", QStringLiteral("CT%1").arg(g, 2, 10, QLatin1Char('0'))},
                             {"DESCRIPTION", QStringLiteral("Group %1").arg(g)},
                             {"TARIFFID", "T"},
                             {"LEVELID", 5},
                             {"ENERGY", 10.0 + g},
                             {"NUMBER", 0.0},
                             {"SERVICECOST", 0.0}};
      Insert(db, "CUSTOMERALLOCATION",
             {"COUNTRYID", "CASEID", "LINENO", "YEAR", "CLIMATEID", "CUSTOMERID", "DESCRIPTION", "TARIFFID", "LEVELID",
              "ENERGY", "NUMBER", "SERVICECOST", "ENERGYTCORR"},
             {"NO", "BENCH", i, line["YEAR"], "C0", line["CUSTOMERID"], line["DESCRIPTION"], "T", 5, line["ENERGY"],
              0.0, 0.0, 0.0});
      lines.push_back(line);
    }
    db.commit();

    importText = "Year";
    QString ids = "Id";
    for (int g = 0; g < kGroups; ++g) {
      importText += QStringLiteral("\tGroup %1").arg(g);
      ids += QStringLiteral("\tCT%1").arg(g, 2, 10, QLatin1Char('0'));
    }
    importText += "\r\n" + ids + "\r\n";
    for (int y = 0; y < kImportYears; ++y) {
      importText += QString::number(1960 + y);
      for (int g = 0; g < kGroups; ++g) importText += "\t" + QString::number(100 + y + 0.25 * g, 'f', 2);
      importText += "\r\n";
    }

    s.Case.CurrentCaseId = "BENCH";
    session::ReadCase(s.MainConnection, prompter, s.Case);
    if (s.Case.IntervalsPerDay != kIntervals) throw std::runtime_error("the bench case is not of 96 intervals");
  }
};

World* world = nullptr;

void TemperatureCorrection(benchmark::State& state) {
  World& w = *world;
  w.s.Case.CurrentCaseId = "BENCH";
  session::ReadCase(w.s.MainConnection, w.prompter, w.s.Case);
  for (auto _ : state) {
    const casesetup::TemperatureCorrectionOutcome out = casesetup::TemperatureCorrection(w.s, w.lines);
    if (!out.Written || out.LinesWritten != kLines || out.ClimateReads != 1 || w.prompter.messages != 0)
      throw std::runtime_error(("the correction failed: " + w.prompter.last).toStdString());
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(TemperatureCorrection)->Unit(benchmark::kMillisecond);

// Every day and interval of the normal period touched once.
void ReferenceLoop(benchmark::State& state) {
  std::vector<float> values(static_cast<std::size_t>(world->periodDays) * kIntervals);
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = static_cast<float>(k % 97) * 0.01f;
  for (auto _ : state) {
    double sum = 0;
    for (const float v : values) sum += v;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(ReferenceLoop)->Unit(benchmark::kMillisecond);

void YearlyEnergyImport(benchmark::State& state) {
  World& w = *world;
  w.s.Case.CurrentCaseId = "IMPORT";
  session::ReadCase(w.s.MainConnection, w.prompter, w.s.Case);
  for (auto _ : state) {
    state.PauseTiming();
    w.s.MainConnection.exec("DELETE FROM CUSTOMERALLOCATION WHERE CASEID = 'IMPORT'");
    state.ResumeTiming();
    const casesetup::YearlyEnergyImport out = casesetup::ImportYearlyEnergyText(w.s, w.importText);
    if (!out.Committed || out.Lines != kImportYears * kGroups) throw std::runtime_error("the import failed");
  }
  state.SetItemsProcessed(state.iterations() * kImportYears * kGroups);
}
BENCHMARK(YearlyEnergyImport)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kw::bench::RunBenchmarksWith(argc, argv, world); }
