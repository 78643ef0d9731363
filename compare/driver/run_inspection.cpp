// The metered window's analyses beyond the Sum curve on the demo's metered customers (peak days,
// average and weekly profiles, the distribution, temperature graphs, quality, week count, estimated
// days, Shift Hours, Annual cost, Month demand, the energy graph), and the calibration of the demo's
// customer types and of its case's days: what each shows and stores.

#include <QSqlQuery>
#include <QUuid>

#include "customertypes/calibrate_type.h"
#include "driver.h"
#include "estimation/calibration.h"
#include "estimation/estimation_driver.h"
#include "fake_metered_window.h"
#include "inspection/annual_cost.h"
#include "inspection/average_profiles.h"
#include "inspection/day_series_graphs.h"
#include "inspection/distribution.h"
#include "inspection/estimated_days.h"
#include "inspection/peak_days.h"
#include "inspection/quality.h"
#include "inspection/shift_hours.h"
#include "inspection/temperature_graphs.h"
#include "inspection/week_count.h"
#include "metered/customer_commands.h"
#include "session/current_case.h"

namespace kw::compare {

namespace {

// The time the quality commands take as now, so that two runs on different days compare.
const QDateTime kNow(QDate(2026, 1, 15), QTime(12, 0));

// Formats with up to 9 significant digits in the shortest of fixed or exponent form, so 1.0/3 is
// written as "0.333333333" and 2 as "2".
QString Number(double v) { return QString::number(v, 'g', 9); }

using WindowCommand = std::function<std::optional<inspection::InspectionOutput>(metered::MeteredWindow&)>;

// Runs a command that returns nothing and gives an empty result, so it fits WindowCommand; what
// such a command shows is read afterwards only from the window's graphs and spreadsheet and from
// the prompter's log.
std::optional<inspection::InspectionOutput> None(const std::function<void()>& run) {
  run();
  return std::nullopt;
}

// Built once on first call; the vector's order is the order in which the cases run and are
// written. The lambdas fix each command's extra arguments: kNow for both quality commands, 0 for
// estimated days, "7" for the energy graph.
const std::vector<std::pair<QString, WindowCommand>>& WindowCommands() {
  static const std::vector<std::pair<QString, WindowCommand>> commands{
      {"peak-days", inspection::PeakDays},
      {"average-profiles", inspection::AverageProfiles},
      {"weekly-profiles", inspection::WeeklyAverageProfiles},
      {"distribution", inspection::Distribution},
      {"energy-temperature", inspection::ETGraph},
      {"power-temperature", inspection::PTGraph},
      {"quality-per-week", [](metered::MeteredWindow& w) { return inspection::QualityPerWeek(w, kNow); }},
      {"quality", [](metered::MeteredWindow& w) { return None([&] { inspection::QualityOfMeteredEnergy(w, kNow); }); }},
      {"week-count", [](metered::MeteredWindow& w) { return None([&] { inspection::WeekCountCommand(w); }); }},
      {"estimated-days",
       [](metered::MeteredWindow& w) { return None([&] { inspection::FindEstimatedDaysCommand(w, 0); }); }},
      {"shift-hours", [](metered::MeteredWindow& w) { return None([&] { inspection::ShiftHoursCommand(w); }); }},
      {"energy-graph", [](metered::MeteredWindow& w) { return None([&] { inspection::EnergyDemandGraph(w, "7"); }); }},
      {"month-demand", [](metered::MeteredWindow& w) { return None([&] { metered::CalcMonthDemand(w); }); }},
      {"annual-cost",
       [](metered::MeteredWindow& w) {
         return None([&] {
           // Every tariff-period request is answered at once with a period starting at the
           // request's own start date and a second field of 30, so the command never waits on a
           // user.
           inspection::AnnualCostCommand(w, [](const inspection::TariffPeriodRequest& r) {
             return std::optional<inspection::TariffPeriod>(inspection::TariffPeriod{r.StartDate, 30});
           });
         });
       }},
  };
  return commands;
}

// Each command gets a fresh DemoSession on case TWO and a metered database whose name carries a
// new UUID, so no two commands share a session or a database name.
void WindowCommandCases(const RunContext& ctx, const QString& demo) {
  for (const auto& [name, command] : WindowCommands()) {
    DemoSession d(demo);
    d.s.Case.CurrentCaseId = QStringLiteral("TWO");
    Outcome o(QStringLiteral("demo"), QStringLiteral("window-commands/") + name,
              QStringLiteral("the metered window's \"%1\" on every demo customer").arg(name));
    StepClock t;
    session::MeteredDatabase metered(QStringLiteral("inspection ") + QUuid::createUuid().toString());
    try {
      session::ReadCurrentCase(d.s);
      OpenDemoMetered(d, metered);
      test::FakeMeteredWindow w(d.s, metered);
      // Every row is selected, so a command that works on the selection covers every demo
      // customer.
      w.selected = AllRows(w);
      // A negative row from rowOf, as when H1001 is not in the window, is raised to 0, making the
      // first row current.
      w.current = std::max(w.rowOf(QStringLiteral("H1001")), 0);
      const std::optional<inspection::InspectionOutput> out = command(w);
      // Only the directly listed commands can give a result here; those wrapped by None always
      // give an empty one.
      if (out) {
        for (std::size_t g = 0; g < out->Graphs.size(); ++g)
          o.add(QStringLiteral("figures"), GraphLines(out->Graphs[g], QStringLiteral("graph %1").arg(g + 1)));
        if (out->Table) o.add(QStringLiteral("figures"), QStringLiteral("table : ") + *out->Table);
      }
      // The window's own graphs and spreadsheet are read for every command, whether or not it
      // returned a result, and numbered from 1.
      for (std::size_t g = 0; g < w.graphs.size(); ++g)
        o.add(QStringLiteral("figures"), GraphLines(w.graphs[g], QStringLiteral("window graph %1").arg(g + 1)));
      if (w.spreadsheet) o.add(QStringLiteral("figures"), QStringLiteral("spreadsheet : ") + *w.spreadsheet);
    } catch (const std::exception& e) {
      // A thrown error goes into the log, and the case is still timed and written, so one failing
      // command does not stop the loop.
      d.prompter.log << Thrown(e);
    }
    o.time(QStringLiteral("command"), t.lap());
    o.add(QStringLiteral("messages"), d.prompter.log);
    // The metered database is closed before the stored file at MeteredLoadDbPath is dumped, and
    // only the first 400 entries of that dump are kept.
    metered.close();
    o.add(QStringLiteral("stored"), DumpDatabase(d.s.MeteredLoadDbPath, {QStringLiteral("METEREDDATA")}).mid(0, 400));
    ctx.write(o);
  }
}

// Each customer type's multiple calibrated to its yearly energy, and the demo case's first week of
// days calibrated at factor 1.
void Calibrations(const RunContext& ctx, const QString& demo) {
  // One DemoSession serves every type and day here, so each calibration sees what the ones before
  // it stored.
  DemoSession d(demo);
  d.s.Case.CurrentCaseId = QStringLiteral("TWO");
  Outcome o(QStringLiteral("demo"), QStringLiteral("calibration"),
            QStringLiteral("every demo customer type calibrated to its energy, and days of the case TWO"));
  StepClock t;
  try {
    session::ReadCurrentCase(d.s);
    // Ordering by customer id and then by tariff id keeps the types, and so the written lines, in
    // the same order on every run.
    QSqlQuery q =
        d.s.MainConnection.query(QStringLiteral("SELECT CUSTOMERID, TARIFFID FROM TOTALLOADNAME ORDER BY 1, 2"));
    std::vector<customertypes::CustomerTypeKey> types;
    while (q.next()) types.push_back({q.value(0).toString(), q.value(1).toString()});
    for (const customertypes::CustomerTypeKey& type : types) {
      // Only whether the calibration gave a value is recorded, not the value itself.
      const auto c = customertypes::CalibrateCustomerType(d.s, type);
      o.add(QStringLiteral("figures"), QStringLiteral("type %1-%2 : ").arg(type.CustomerId, type.TariffId) +
                                           (c ? QStringLiteral("calibrated") : QStringLiteral("not calibrated")));
    }
    estimation::EstimationOutcome out = estimation::EstimateCaseLoad(d.s, false, QStringLiteral("Case"));
    // With no estimation nothing is written for the days, and only the type lines and the messages
    // remain.
    if (out.Estimation) {
      for (int day = 1; day <= 7; ++day) {
        // Days 1 to 7 are calibrated in turn; for each one the status and the sum of its losses
        // are written.
        const estimation::CalibratedDay c = estimation::CalibrateDayLoad(*out.Estimation, day);
        double losses = 0;
        // The float losses are added into a double and written through Number, so for example 0.5
        // and 0.25 give "0.75".
        for (const float v : c.Losses) losses += v;
        o.add(QStringLiteral("figures"),
              QStringLiteral("day %1 : status %2, losses %3").arg(day).arg(c.Status).arg(Number(losses)));
      }
    }
  } catch (const std::exception& e) {
    d.prompter.log << Thrown(e);
  }
  o.time(QStringLiteral("calibration"), t.lap());
  o.add(QStringLiteral("messages"), d.prompter.log);
  ctx.write(o);
}

}  // namespace

// The window commands run before the calibration, and each case writes its own outcome through
// ctx.
void RunInspection(const RunContext& ctx, const QString& demo) {
  WindowCommandCases(ctx, demo);
  Calibrations(ctx, demo);
}

}  // namespace kw::compare
