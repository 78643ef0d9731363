// The two days a year the clock of local time changes, as every command that takes a metered
// interval as power reads them: the meter's power, never the sum of the two passes through the
// repeated hour nor the 0 stored for the hour skipped, while every energy stays as stored.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cmath>
#include <functional>

#include "../estimation/hand_records.h"
#include "analysis/statistical_addition.h"
#include "analysis/total_demand.h"
#include "customertypes/reanalysis.h"
#include "estimation/display_units.h"
#include "fake_metered_window.h"
#include "gs2_series.h"
#include "import_fixture.h"
#include "inspection/annual_cost.h"
#include "inspection/average_profiles.h"
#include "inspection/day_series_graphs.h"
#include "inspection/distribution.h"
#include "inspection/peak_days.h"
#include "inspection/quality.h"
#include "inspection/sum_curve.h"
#include "inspection/temperature_graphs.h"
#include "inspection/temperature_sensitivity.h"
#include "metered/customer_commands.h"
#include "metered/day_curves.h"
#include "metered/exchange_readers.h"
#include "reports/segmentation_report.h"
#include "session/format.h"
#include "session/hvector.h"

using namespace kw;
using test::FakeMeteredWindow;
using test::ImportFixture;

namespace {

const QDate kSpring(2025, 3, 30);   // summer time begins: 02:00 goes to 03:00
const QDate kAutumn(2025, 10, 26);  // summer time ends: 03:00 goes back to 02:00
const QDate kFirst(2025, 3, 16);    // the meters' spans, four Sundays each
const QDate kSpringLast(2025, 4, 6);
const QDate kAutumnFirst(2025, 10, 12);
const QDate kLast(2025, 11, 2);
constexpr double kKw = 6;  // every meter's load
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// FLAT, a meter on local time that drew 6 kW through both spans, and two meters of the same load
// through one span each (SPRING the first, AUTUMN the second), so that an average over the days of
// one season holds one change day only; imported from a GS2 file of normal time at the case's
// interval length, as meters deliver them. All at station C1 (0 °C every day) with the tariff H4;
// FLAT under load control, the others not. The calendar CAL has the day types WORKDAY (Monday to
// Saturday) and SUNDAY and the seasons FIRST (January to June) and SECOND, one band each, so that
// each change day lies in a load type of its own.
struct FlatMeters : ImportFixture {
  explicit FlatMeters(int minutes) : ImportFixture(true, minutes), perHour(60 / minutes) {
    test::ModelFixture& m = model;
    m.addDaytype("WORKDAY", true);
    m.addDaytype("SUNDAY");
    m.addWeekday(1, "SUNDAY");
    for (int d = 2; d <= 7; ++d) m.addWeekday(d, "WORKDAY");
    m.addSeason("FIRST", true);
    m.addSeason("SECOND");
    m.addTempBand("FB", "FIRST", -50, 50, 0);
    m.addTempBand("SB", "SECOND", -50, 50, 0);
    for (int month = 1; month <= 12; ++month) m.addSeasonPeriod(month, month <= 6 ? "FIRST" : "SECOND", "m");
    m.addClimate("C1");
    m.addTemperatures("C1", QDate(2025, 1, 1), std::vector<float>(365, 0));
    s.Selection.SelectedClimateId = "C1";
    test::AddRow(m.db(), "TARIFFENERGY",
                 {{"COUNTRYID", "NO"}, {"TARIFFID", "H4"}, {"DAYTYPEID", "*"}, {"SEASONID", "*"}, {"POWERRANGE", 100}});
    for (const auto& [range, price] : {std::pair{5.0f, 10.0f}, {20.0f, 3.0f}})
      test::AddRow(m.db(), "TARIFFPOWER",
                   {{"COUNTRYID", "NO"}, {"TARIFFID", "H4"}, {"POWERRANGE", range}, {"PRICE", price}});
    test::AddRow(m.db(), "TARIFFGENERAL",
                 {{"COUNTRYID", "NO"}, {"TARIFFID", "H4"}, {"POWERRANGE", 50}, {"PRICE", 100}, {"KAPASITETSPRIS", 1}});

    addCustomer("FLAT", 1, {{"Styring", "SMS"}});
    addCustomer("SPRING", 2, {{"Styring", "Nei"}});
    addCustomer("AUTUMN", 3, {{"Styring", "Nei"}});
    QStringList lines{"##START-MESSAGE"};
    lines << test::FlatGs2Series("FLAT", kFirst, kSpringLast, minutes, kKw)
          << test::FlatGs2Series("FLAT", kAutumnFirst, kLast, minutes, kKw)
          << test::FlatGs2Series("SPRING", kFirst, kSpringLast, minutes, kKw)
          << test::FlatGs2Series("AUTUMN", kAutumnFirst, kLast, minutes, kKw);
    lines << "##END-MESSAGE";
    const QString path = file("meters.gs2", ImportFixture::lines(lines));
    EXPECT_EQ(import(path, [](metered::TextSource& t, metered::DayWriter& w,
                              metered::ImportProgress& p) { metered::ReadGs2File(t, 1, w, p); }),
              metered::FileOutcome::Stored)
        << messages().join('\n').toStdString();
    window = std::make_unique<FakeMeteredWindow>(s, db());
  }

  int intervals() const { return 24 * perHour; }
  int row(const QString& id) const { return window->rowOf(id); }
  void choose(const QStringList& ids) {
    window->selected.clear();
    for (const QString& id : ids) window->selected << row(id);
    window->current = row(ids.front());
  }

  int perHour;
  std::unique_ptr<FakeMeteredWindow> window;
};

// The values of `days` days of a graph's series from point `first` (1 for the first day drawn).
std::vector<double> Points(const common::GraphRequest& g, int series, int first, int count, double scale = 1) {
  std::vector<double> out;
  for (int p = first; p < first + count; ++p) out.push_back(g.GraphValues(p, series) * scale);
  return out;
}

// Both change days of a series that draws every interval from `from` on.
std::vector<double> ChangeDays(const common::GraphRequest& g, const QDate& from, int n, int series = 1,
                               double scale = 1) {
  std::vector<double> out;
  for (const QDate& day : {kSpring, kAutumn}) {
    const std::vector<double> d = Points(g, series, static_cast<int>(from.daysTo(day)) * n + 1, n, scale);
    out.insert(out.end(), d.begin(), d.end());
  }
  return out;
}

// The answer to Quality per week's question: all of FLAT's days (the day asked for first lies
// before the period), estimated days kept.
QString QualityPeriod(FlatMeters& f) {
  return inspection::ShortDate(f.s, kFirst.addDays(-1)) + "," + inspection::ShortDate(f.s, kLast) + ",N";
}

// kWh in a unit of energy.
double KwhOf(const QString& unit) {
  for (const auto& [name, kwh] : {std::pair{"GWh", 1e6}, {"MWh", 1e3}, {"kWh", 1.0}, {"Wh", 1e-3}}) {
    if (unit == name) return kwh;
  }
  ADD_FAILURE() << "no unit of energy: " << unit.toStdString();
  return kNone;
}

// kW in a unit of power, or in a unit of energy per hour.
double KwOf(const QString& unit) {
  for (const auto& [name, kw] : {std::pair{"GW", 1e6}, {"MW", 1e3}, {"kW", 1.0}, {"W", 1e-3}}) {
    if (unit == name || unit == QString(name) + "h/h") return kw;
  }
  ADD_FAILURE() << "no unit of power: " << unit.toStdString();
  return kNone;
}

// Points `first` … of the three customers' curves of a profile graph titled `title`.
std::vector<double> Profiles(const common::GraphRequest& g, const QString& title, int first, int count) {
  EXPECT_EQ(g.GraphTitle, title);
  std::vector<double> out;
  for (int c = 1; c <= 3; ++c) {
    const std::vector<double> curve = Points(g, c, first, count, KwOf(g.GraphYTitle));
    out.insert(out.end(), curve.begin(), curve.end());
  }
  return out;
}

// The B plane of a load type (day type and season) of the customer type's profile, in kW.
std::vector<double> BPlane(FlatMeters& f, const QString& type, const QString& daytype, const QString& season,
                           const QString& table = "TOTALLOADDATA", double scale = 1) {
  QSqlQuery q = f.model.db().query("SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM " + table +
                                       " WHERE CUSTOMERID = ? AND DAYTYPEID = ? AND SEASONID = ? AND TYPE = 'B'",
                                   {type, daytype, season});
  if (!q.next()) {
    ADD_FAILURE() << "no profile " << type.toStdString() << " " << daytype.toStdString() << "/" << season.toStdString();
    return {};
  }
  const std::optional<std::vector<float>> curve =
      session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(), q.value(3).toInt());
  std::vector<double> out;
  for (const float v : curve.value()) out.push_back(v * scale);
  return out;
}

// The Sunday profiles of both seasons: each holds one change day.
std::vector<double> SundayProfiles(FlatMeters& f, const QString& type, const QString& table = "TOTALLOADDATA",
                                   double scale = 1) {
  std::vector<double> out = BPlane(f, type, "SUNDAY", "FIRST", table, scale);
  const std::vector<double> second = BPlane(f, type, "SUNDAY", "SECOND", table, scale);
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

analysis::AnalysisRequest Analysis(const QString& type, int qualityCheck) {
  analysis::AnalysisRequest r;
  r.CustomerId = type;
  r.TariffId = "H4";
  r.EndUseId = "HEAT";
  r.FirstDate = kFirst;
  r.LastDate = kLast;
  r.QualityCheck = qualityCheck;
  r.ShowResults = false;
  return r;
}

// The Sunday profiles an analysis stores; its report into `report` when given.
std::vector<double> Analysed(FlatMeters& f, const analysis::AnalysisRequest& r, QString* report = nullptr) {
  const analysis::AnalysisOutcome out = analysis::AnalyseMeteredLoad(f.s, f.db(), r);
  EXPECT_EQ(out.Status, analysis::kAnalysisDone) << out.ReportText.toStdString();
  if (report) *report = out.ReportText;
  return r.CustomerMode ? SundayProfiles(f, r.CustomerId) : SundayProfiles(f, r.CustomerId, "ENDUSEDATA", 1e-3);
}

// The customer segmentation of one day of an estimation calibrated to FLAT's metered day: the
// load of each interval (its classes' rows, without losses) in kW. The estimation's one row draws
// 500 Wh per interval, which the calibration scales to the metered load; an interval without a
// metered value shows that estimate, an open point here.
std::vector<double> Calibrated(FlatMeters& f, const QDate& day) {
  const int n = f.intervals();
  estimation::EstimationResult r = test::HandRecords(n, 1, 1);
  r.SetPeriod(day, 1);
  r.Case.CurrentCaseId = "TEST";
  r.Case.CurrentCountryId = "NO";
  model::CustomerTypeRow& row = r.CustomerAllocation[1];
  row.Description = "Flat";
  row.LevelId = 1;
  row.Number = 1;
  row.ClassNo = 1;
  test::SetCurve(r, model::PlaneB, 1, std::vector<float>(static_cast<size_t>(n), 500.0f));
  model::TotalLoadClassRow all;
  all.MemberRows = {1};
  all.Name = "All";
  all.TotalLoadClassId = "ALL";
  r.TotalLoadClasses = {{}, all};
  reports::ReportPeriod period;
  reports::SegmentationRequest request;
  request.Mode = reports::kCustomerSegmentation;
  request.Calibrated = true;
  request.ShowSingleCustomerOption = true;
  f.prompter().answerText("FLAT");
  const reports::SegmentationOutcome out = reports::ReportSegmentation(
      f.s, r, estimation::SelectDisplayUnits(0, n), period,
      [](reports::ReportPeriod& p) {
        p.Status = reports::kPeriodOk;
        p.Compression = 1;
        p.UseSingleCustData = true;
      },
      request);
  EXPECT_TRUE(out.Ok) << f.messages().join('\n').toStdString();
  const double whPerKw = 1000.0 * 60 / f.perHour / 60;  // Wh an interval of 1 kW draws
  std::vector<double> kw;
  for (int p = 1; p <= out.Graph.GraphValues.points(); ++p) {
    double sum = 0;
    for (int c = 1; c <= out.Graph.GraphValues.series(); ++c) sum += out.Graph.GraphValues(p, c);
    kw.push_back(sum == 500 ? kNone : sum / whPerKw);
  }
  return kw;
}

// What one command shows as the meter's power on and around the change days, in kW (an open
// point, where the hour skipped has no value, as NaN), and how many hours of the spring day it
// leaves open per curve drawn through that day.
struct Reader {
  const char* what;
  std::function<std::vector<double>(FlatMeters&)> shown;
  int openHours = 0;
  bool hourly = false;  // the command works on hourly cases only
};

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers{
      {"Energy demand per interval",
       [](FlatMeters& f) {
         const auto g = metered::CustomerLoadGraph(f.s, f.db(), 6, false, "FLAT");
         return ChangeDays(*g, kFirst, f.intervals(), 1, KwOf(g->GraphYTitle));
       },
       1},
      {"Energy Duration",
       [](FlatMeters& f) {
         f.choose({"FLAT"});
         const auto g = inspection::EnergyDuration(*f.window)->Graphs.at(0);
         return Points(g, 1, 1, 100, KwOf(g.GraphSeriesNames.at(0)));
       }},
      {"Peak days",
       [](FlatMeters& f) {
         f.choose({"FLAT", "SPRING", "AUTUMN"});
         const QStringList table = inspection::PeakDays(*f.window)->Table->split("\r\n");
         const double kw = KwOf(table.at(2).split('\t').at(3).mid(11));
         std::vector<double> peaks;
         for (int line = 3; line <= 5; ++line) peaks.push_back(table.at(line).split('\t').at(3).toDouble() * kw);
         return peaks;
       }},
      {"Power/temperature",
       [](FlatMeters& f) {
         f.choose({"FLAT"});
         f.prompter().answerText("1,24");
         const auto g = inspection::PTGraph(*f.window)->Graphs.at(0);
         return Points(g, 1, 1, g.GraphValues.points(), KwOf(g.GraphSeriesNames.at(1)));
       }},
      {"Temperature sensitivity: the load of the average day, over the days whose every interval is above 0",
       [](FlatMeters& f) {
         f.choose({"FLAT"});
         const QString text = inspection::TemperatureSensitivity(*f.window)->Table.value();
         const QString average = text.section("Average:                     \t", 1).section('\t', 0, 0);
         return std::vector<double>{average.toDouble() / 24};
       }},
      {"Average profiles",
       [](FlatMeters& f) {
         f.choose({"FLAT", "SPRING", "AUTUMN"});
         return Profiles(inspection::AverageProfiles(*f.window)->Graphs.at(3), "Average day profiles SPRAUT ,weekend",
                         1, f.intervals());
       }},
      {"Weekly average profiles",
       [](FlatMeters& f) {
         f.choose({"FLAT", "SPRING", "AUTUMN"});
         // Sunday, the last day of the week.
         return Profiles(inspection::WeeklyAverageProfiles(*f.window)->Graphs.at(1), "Average week profiles SPRAUT",
                         6 * f.intervals() + 1, f.intervals());
       }},
      {"Quality per week: maxkw, and the load its utilisation time gives",
       [](FlatMeters& f) {
         f.choose({"FLAT"});
         f.prompter().answerText(QualityPeriod(f));
         const QStringList line = inspection::QualityPerWeek(*f.window, QDateTime(QDate(2026, 1, 1), QTime(9, 0)))
                                      ->Table->split("\r\n")
                                      .at(1)
                                      .split('\t');
         // A flat load is used every hour of the year.
         return std::vector<double>{line.at(2).toDouble(), kKw * 8760 / line.at(6).toDouble()};
       }},
      {"SjekkStyring on both days",
       [](FlatMeters& f) {
         std::vector<double> out;
         for (const QDate& day : {kSpring, kAutumn}) {
           f.prompter().answerText(inspection::ShortDate(f.s, day));
           const auto g = inspection::CheckLoadControl(*f.window)->Graphs.at(0);
           for (int c = 1; c <= 2; ++c) {
             // Per unit of the day's mean: the flat load is 1.
             const std::vector<double> curve = Points(g, c, 1, 24, kKw);
             out.insert(out.end(), curve.begin(), curve.end());
           }
         }
         return out;
       },
       2, true},
      {"Sum curve",
       [](FlatMeters& f) {
         f.choose({"FLAT"});
         f.prompter().answer(session::Button::Yes);
         analysis::AnalyseDialogValues v;
         const auto g = inspection::SumCurve(
                            *f.window, v,
                            [](analysis::AnalyseDialogValues& d) {
                              d.Status = analysis::kDialogOk;
                              d.SelectedDate = kFirst;
                              d.NumberOfDays = static_cast<int>(kFirst.daysTo(kLast)) + 1;
                            },
                            QDate(2026, 1, 1))
                            ->Graphs.at(0);
         return ChangeDays(g, kFirst, f.intervals());
       },
       1},
      {"Day editor: annual profile of every interval",
       [](FlatMeters& f) {
         const QStringList lines =
             metered::AnnualProfileText(f.s, f.db(), {"FLAT", 1}, true).split("\r\n", Qt::SkipEmptyParts);
         std::vector<double> out;
         for (const QDate& day : {kSpring, kAutumn}) {
           for (const QString& line : lines.filter(session::GeneralDate(day) + "\t")) {
             const QString value = line.split('\t').at(2);
             out.push_back(value.isEmpty() ? kNone : value.toDouble());
           }
         }
         return out;
       },
       1},
      {"Annual cost: the power part's highest load",
       [](FlatMeters& f) {
         f.choose({"FLAT"});
         inspection::AnnualCostCommand(*f.window, [](const inspection::TariffPeriodRequest&) {
           return std::optional<inspection::TariffPeriod>(inspection::TariffPeriod{kAutumnFirst, 22});
         });
         const QString power = f.window->spreadsheet->split("\r\n").at(6);
         EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join('\n').toStdString();
         return std::vector<double>{power.section("\t(", 1).section(' ', 0, 0).toDouble()};
       },
       0, true},
      {"Analysis report: Pmax of every customer",
       [](FlatMeters& f) {
         const analysis::AnalysisOutcome out = analysis::AnalyseMeteredLoad(f.s, f.db(), Analysis("REPORT", 1));
         std::vector<double> pmax;
         for (const QString& line : out.ReportText.split("\r\n")) {
           const QStringList cells = line.split('\t');
           if (cells.size() == 7 && QStringList{"FLAT", "SPRING", "AUTUMN"}.contains(cells.at(1)))
             pmax.push_back(cells.at(4).toDouble());
         }
         EXPECT_EQ(pmax.size(), 3u) << out.ReportText.toStdString();
         return pmax;
       }},
      {"Analysis with a peak limit of 10 kW", [](FlatMeters& f) { return Analysed(f, Analysis("PEAK", 10)); }},
      {"Analysis of days whose every interval is above 0",
       [](FlatMeters& f) {
         QString report;
         const std::vector<double> b = Analysed(f, Analysis("EVERY", 2), &report);
         // FLAT's and SPRING's four Sundays of the first season, the day summer time begins among them.
         const QString block = report.section("Seasonid,daytypeid: \tFIRST SUNDAY", 1).section("Observations: \t", 1);
         EXPECT_EQ(block.section("\r\n", 0, 0), "8") << report.toStdString();
         return b;
       }},
      {"Normalised analysis",
       [](FlatMeters& f) {
         analysis::AnalysisRequest r = Analysis("NORMAL", 1);
         r.Normalise = true;
         return Analysed(f, r);
       }},
      {"End-use analysis",
       [](FlatMeters& f) {
         analysis::AnalysisRequest r = Analysis("ENDUSE", 1);
         r.CustomerMode = false;
         return Analysed(f, r);
       }},
      {"Re-analysis of a customer type",
       [](FlatMeters& f) {
         f.model.addTotalloadName("AGAIN", "H4",
                                  {{"ABA", 1}, {"Date", "2025-03-16"}, {"NoOfDays", 231}, {"QualityCheck", 10}});
         customertypes::ReanalyseCustomerTypes(f.s, {{"AGAIN", "H4"}}, [](const QString&) {});
         EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join('\n').toStdString();
         return SundayProfiles(f, "AGAIN");
       }},
      {"Find Total Demand",
       [](FlatMeters& f) {
         const analysis::TotalDemand t = analysis::FindTotalDemand(f.s, f.db(), "SINGLECUSTID = 'FLAT'", kFirst, kLast);
         EXPECT_EQ(t.Contributed, 1);
         return ChangeDays(t.Graph, kFirst, f.intervals());
       },
       1},
      {"Segmentation calibrated to the metered load",
       [](FlatMeters& f) {
         std::vector<double> out = Calibrated(f, kSpring);
         const std::vector<double> autumn = Calibrated(f, kAutumn);
         out.insert(out.end(), autumn.begin(), autumn.end());
         return out;
       },
       1},
  };
  return readers;
}

}  // namespace

// A meter that drew a flat load through both change days is read at that load by every command
// that takes its intervals as power, at 60, 30 and 15 minutes: its peak, its duration curve, its
// profiles, the analysis' typical profiles, its calibrated day. The hour skipped on the day summer
// time begins is no value: an open point where a command draws that hour, never a reading of 0.
TEST(ChangeDaysReadAsPower, AFlatLoadIsFlatInEveryReaderOfIntervalsAsPower) {
  for (const int minutes : {60, 30, 15}) {
    FlatMeters f(minutes);
    for (const Reader& r : Readers()) {
      if (r.hourly && minutes != 60) continue;
      SCOPED_TRACE(testing::Message() << r.what << " at " << minutes << " minutes");
      f.prompter().clearLog();
      const std::vector<double> shown = r.shown(f);
      EXPECT_FALSE(shown.empty());
      int open = 0;
      QStringList other;  // "value number: value" of those that are not the meter's load
      for (size_t k = 0; k < shown.size(); ++k) {
        if (std::isnan(shown[k])) {
          ++open;
        } else if (std::fabs(shown[k] - kKw) > 1e-3) {
          other << QStringLiteral("%1: %2").arg(k).arg(shown[k]);
        }
      }
      EXPECT_TRUE(other.isEmpty()) << other.size() << " of " << shown.size()
                                   << " values are not 6 kW: " << other.mid(0, 6).join(", ").toStdString();
      EXPECT_EQ(open, r.openHours * (r.hourly ? 1 : f.perHour)) << "open points";
    }
  }
}

// What the commands sum as energy stays that of the days as stored: 138 kWh on the day of 23 hours,
// 150 on the day of 25, 144 on every other day, at 60, 30 and 15 minutes (in whichever unit each
// shows it).
TEST(ChangeDaysReadAsPower, EnergiesStayThoseOfTheDaysAsStored) {
  const double day = 24 * kKw, spring = 23 * kKw, autumn = 25 * kKw;
  const double period = 44 * day;  // FLAT's 44 days: the two change days make up two ordinary ones
  for (const int minutes : {60, 30, 15}) {
    SCOPED_TRACE(testing::Message() << minutes << " minutes");
    FlatMeters f(minutes);
    const int onSpring = static_cast<int>(kFirst.daysTo(kSpring)), onAutumn = static_cast<int>(kFirst.daysTo(kAutumn));

    const auto perDay = metered::CustomerLoadGraph(f.s, f.db(), 7, false, "FLAT");
    const double perDayKwh = KwhOf(perDay->GraphYTitle.section('/', 0, 0));
    EXPECT_NEAR(perDay->GraphValues(onSpring + 1, 1) * perDayKwh, spring, 1e-3);
    EXPECT_NEAR(perDay->GraphValues(onAutumn + 1, 1) * perDayKwh, autumn, 1e-3);
    EXPECT_NEAR(perDay->GraphValues(onSpring, 1) * perDayKwh, day, 1e-3);

    const QStringList totals = metered::AnnualProfileText(f.s, f.db(), {"FLAT", 1}, false).split("\r\n");
    EXPECT_TRUE(totals.contains(session::GeneralDate(kSpring) + "\t138"));
    EXPECT_TRUE(totals.contains(session::GeneralDate(kAutumn) + "\t150"));
    const QStringList duration = metered::DurationText(f.s, f.db(), {"FLAT", 1}).split("\r\n");
    EXPECT_TRUE(duration.at(1).endsWith("\t150.00") && duration.at(44).endsWith("\t138.00"))
        << duration.join('|').toStdString();

    f.choose({"FLAT"});
    const auto et = inspection::ETGraph(*f.window)->Graphs.at(0);
    double sum = 0;
    for (int p = 1; p <= et.GraphValues.points(); ++p) sum += et.GraphValues(p, 1) * KwhOf(et.GraphSeriesNames.at(1));
    EXPECT_EQ(et.GraphValues.points(), 44);
    EXPECT_NEAR(sum, period, 1e-2) << "the energy per day of every day";

    double distributed = 0;
    const std::vector<common::GraphRequest> graphs = inspection::Distribution(*f.window)->Graphs;
    for (const auto& g : graphs) {
      if (!g.GraphTitle.startsWith("Duration graph")) continue;
      const double kwh = KwhOf(g.GraphXTitle.section(' ', 1).section('/', 0, 0));
      for (int p = 1; p <= g.GraphValues.points(); ++p) distributed += g.GraphValues(p, 1) * kwh;
    }
    EXPECT_NEAR(distributed, period, 1e-2);

    f.prompter().answerText(QualityPeriod(f));
    const QStringList quality = inspection::QualityPerWeek(*f.window, QDateTime(QDate(2026, 1, 1), QTime(9, 0)))
                                    ->Table->split("\r\n")
                                    .at(1)
                                    .split('\t');
    EXPECT_NEAR(quality.at(1).toDouble(), period, 1e-2) << "kwh";

    const analysis::AnalysisOutcome analysed = analysis::AnalyseMeteredLoad(f.s, f.db(), Analysis("CT", 1));
    EXPECT_TRUE(analysed.ReportText.contains("\tFLAT\t44\t6336\t")) << analysed.ReportText.toStdString();

    if (minutes == 60) {
      inspection::AnnualCostCommand(*f.window, [](const inspection::TariffPeriodRequest&) {
        return std::optional<inspection::TariffPeriod>(inspection::TariffPeriod{kAutumnFirst, 22});
      });
      EXPECT_TRUE(f.window->spreadsheet->contains("\t(3174 kWh)")) << f.window->spreadsheet->toStdString();
    }
  }
}

// The display units of a meter's graphs and tables follow its peak power, 6 kW: kWh and W.
TEST(ChangeDaysReadAsPower, TheDisplayUnitsFollowThePeakPower) {
  FlatMeters f(60);
  f.choose({"FLAT"});
  EXPECT_EQ(metered::CustomerLoadGraph(f.s, f.db(), 7, false, "FLAT")->GraphYTitle, "kWh/day");
  EXPECT_EQ(metered::CustomerLoadGraph(f.s, f.db(), 6, false, "FLAT")->GraphYTitle, "kWh/h");
  EXPECT_EQ(inspection::EnergyDuration(*f.window)->Graphs.at(0).GraphSeriesNames, QStringList{"W"});
  EXPECT_EQ(inspection::ETGraph(*f.window)->Graphs.at(0).GraphYTitle, "Energy demand per day [kWh]");
  EXPECT_EQ(inspection::Distribution(*f.window)->Graphs.at(0).GraphXTitle, "Power Wh/day");
  EXPECT_EQ(inspection::PeakDays(*f.window)->Table->split("\r\n").at(2).split('\t').at(3), "Peak value W");
  EXPECT_TRUE(inspection::TemperatureSensitivity(*f.window)->Table->contains(" kWh/day"));
}

// Read at other intervals than those stored, the change days keep the meter's power: an interval
// overlapping the hour skipped takes the mean of the rest of it, one within it has no value.
TEST(ChangeDaysReadAsPower, ACaseOfOtherIntervalsTakesThePowerOfTheTimeMeasured) {
  const struct {
    int stored;  // minutes
    int read;
    std::vector<int> open;  // the intervals (from 0) of the spring day without a value
  } cases[] = {{60, 120, {}}, {60, 15, {8, 9, 10, 11}}, {15, 60, {2}}, {30, 1440, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " minutes read at " << c.read);
    FlatMeters f(c.stored);
    f.s.Case.IntervalsPerDay = 1440 / c.read;
    const int n = f.s.Case.IntervalsPerDay;
    for (const QDate& day : {kSpring, kAutumn}) {
      std::vector<float> values(static_cast<size_t>(n));
      const model::MeteredPeriod p =
          model::ReadMeteredData(f.s, f.db(), values, "FLAT", 1, day, day, 0, 2, false, model::DayRead::Power);
      EXPECT_EQ(p.Count, n) << "every interval above 0";
      EXPECT_NEAR(p.PeakValue, kKw, 1e-4);
      EXPECT_NEAR(p.Energy, (day == kSpring ? 23 : 25) * kKw, 1e-3);
      for (int j = 0; j < n; ++j) {
        const bool open = day == kSpring && std::count(c.open.begin(), c.open.end(), j) > 0;
        if (open) {
          EXPECT_TRUE(std::isnan(values[static_cast<size_t>(j)])) << j;
        } else {
          EXPECT_NEAR(values[static_cast<size_t>(j)], kKw, 1e-4) << j;
        }
      }
    }
  }
}

// An interval without a value fails no day check, and a day is checked on the values it has.
TEST(ChangeDaysReadAsPower, AnIntervalWithoutValueFailsNoCheckAndAddsNothing) {
  std::vector<float> day(24, 1);
  day[2] = metered::kNoValue;
  for (const int mode : {0, 1, 2, 3}) EXPECT_FALSE(model::CheckDayValues(mode, day, 1, 24, 0)) << mode;
  std::vector<float> off(24, 0);
  off[2] = metered::kNoValue;
  EXPECT_TRUE(model::CheckDayValues(1, off, 1, 24, 0)) << "a day of 0 drew nothing";
}

// A total of several customers is never without a value where one customer's clock skipped an hour
// that another measured: with NORMAL, a meter of normal time drawing the same load, beside FLAT, the
// Sum curve and Find Total Demand hold 12 kW in every interval of both change days, FLAT counting
// at its power around the hour it skipped. FLAT alone leaves that hour open (the test above).
TEST(ChangeDaysReadAsPower, ATotalHoldsTheHourOneCustomersClockSkipped) {
  for (const int minutes : {60, 15}) {
    SCOPED_TRACE(testing::Message() << minutes << " minutes");
    FlatMeters f(minutes);
    f.addCustomer("NORMAL", 4);
    for (const QDate& day : {kSpring, kAutumn})
      f.addDays("NORMAL", 4, day, 1, std::vector<float>(static_cast<size_t>(f.intervals()), static_cast<float>(kKw)));
    f.window = std::make_unique<FakeMeteredWindow>(f.s, f.db());
    const auto expectTwice = [&f](const std::vector<double>& shown) {
      ASSERT_EQ(shown.size(), static_cast<size_t>(2 * f.intervals()));
      for (size_t k = 0; k < shown.size(); ++k) EXPECT_NEAR(shown[k], 2 * kKw, 1e-3) << k;
    };
    {
      SCOPED_TRACE("Sum curve");
      f.choose({"FLAT", "NORMAL"});
      f.prompter().answer(session::Button::Yes);
      analysis::AnalyseDialogValues v;
      const auto out = inspection::SumCurve(
          *f.window, v,
          [](analysis::AnalyseDialogValues& d) {
            d.Status = analysis::kDialogOk;
            d.SelectedDate = kFirst;
            d.NumberOfDays = static_cast<int>(kFirst.daysTo(kLast)) + 1;
          },
          QDate(2026, 1, 1));
      ASSERT_TRUE(out);
      expectTwice(ChangeDays(out->Graphs.at(0), kFirst, f.intervals()));
    }
    {
      SCOPED_TRACE("Find Total Demand");
      const analysis::TotalDemand t =
          analysis::FindTotalDemand(f.s, f.db(), "SINGLECUSTID = 'FLAT' OR SINGLECUSTID = 'NORMAL'", kFirst, kLast);
      EXPECT_EQ(t.Contributed, 2);
      expectTwice(ChangeDays(t.Graph, kFirst, f.intervals()));
    }
  }
}

// Where no customer measured an interval the total has no value: FLAT's skipped spring hour beside
// AUTUMN, which has no day there, stays open in the sum curve and in Find Total Demand alike, and a
// day without a row measures nothing for another customer's hour.
TEST(ChangeDaysReadAsPower, ATotalHasNoValueWhereNoCustomerMeasured) {
  FlatMeters f(60);
  const auto expectSkippedHourOpen = [&f](const common::GraphRequest& g) {
    const std::vector<double> spring =
        Points(g, 1, static_cast<int>(kFirst.daysTo(kSpring)) * f.intervals() + 1, f.intervals());
    for (size_t h = 0; h < spring.size(); ++h) {
      if (h == 2) {
        EXPECT_TRUE(std::isnan(spring[h])) << spring[h];
      } else {
        EXPECT_NEAR(spring[h], kKw, 1e-3) << h;
      }
    }
  };
  {
    SCOPED_TRACE("Sum curve");
    f.choose({"FLAT", "AUTUMN"});
    f.prompter().answer(session::Button::Yes);
    analysis::AnalyseDialogValues v;
    const auto out = inspection::SumCurve(
        *f.window, v,
        [](analysis::AnalyseDialogValues& d) {
          d.Status = analysis::kDialogOk;
          d.SelectedDate = kFirst;
          d.NumberOfDays = static_cast<int>(kFirst.daysTo(kLast)) + 1;
        },
        QDate(2026, 1, 1));
    ASSERT_TRUE(out);
    expectSkippedHourOpen(out->Graphs.at(0));
  }
  {
    SCOPED_TRACE("Find Total Demand");
    const analysis::TotalDemand t =
        analysis::FindTotalDemand(f.s, f.db(), "SINGLECUSTID = 'FLAT' OR SINGLECUSTID = 'AUTUMN'", kFirst, kLast);
    EXPECT_EQ(t.Contributed, 2);
    expectSkippedHourOpen(t.Graph);
  }
}
