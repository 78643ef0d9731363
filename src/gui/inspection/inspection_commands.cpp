/*
 * Binds the graph, statistics and quality menu items of the metered-data window to inspection
 * commands. The bind helper wraps each command in a guarded slot that runs it under the busy
 * cursor; when the command returns an output, the slot passes it to HandOver. Commands that only
 * draw return nullopt, so nothing is handed over for them. Each bound item's enabled state follows
 * the session's BusyChanged signal. The sum curve needs the frame's analysis host, so the window's
 * AskAnalyseParameters is set before that item is bound.
 */
#include "gui/inspection/inspection_commands.h"

#include <QDate>

#include "gui/analysis/analysis_host.h"
#include "gui/metered/frm_single_cust.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "inspection/average_profiles.h"
#include "inspection/day_series_graphs.h"
#include "inspection/distribution.h"
#include "inspection/peak_days.h"
#include "inspection/quality.h"
#include "inspection/sum_curve.h"
#include "inspection/temperature_graphs.h"
#include "inspection/temperature_sensitivity.h"

namespace kw::gui::inspection {

namespace {

using Command = std::function<std::optional<InspectionOutput>(kw::metered::MeteredWindow&)>;

}  // namespace

void ConnectInspectionCommands(metered::FrmSingleCust& w, kw::session::Session& s, session::FrmStartup* frame) {
  const auto bind = [&w, &s](QAction* item, Command command) {
    // This sets the starting enabled state; BusyChanged only reports later changes.
    item->setEnabled(!s.Busy.IsBusy());
    session::ConnectGuarded(item, &QAction::triggered, &w, s, [&w, command] {
      std::optional<InspectionOutput> out;
      {
        // The cursor's scope closes before HandOver, so the hourglass covers only the computation
        // and not the opening of the result windows.
        const session::BusyCursor hourglass;
        out = command(w);
      }
      if (out) HandOver(w, *out);
    });
    // A command of its own or any other long work holds the session busy: no second one starts.
    QObject::connect(&s.Busy, &kw::session::BusyState::BusyChanged, item,
                     [item](bool busy) { item->setEnabled(!busy); });
  };
  // Both energy-demand items share this one wrapper. The mode string passed through is the only
  // difference, and it is handed unchanged to EnergyDemandGraph.
  const auto graph = [](const QString& mode) {
    return [mode](kw::metered::MeteredWindow& m) -> std::optional<InspectionOutput> {
      EnergyDemandGraph(m, mode);
      return std::nullopt;
    };
  };
  bind(w.MnuAnnualGraph, graph(QStringLiteral("7")));
  bind(w.MnuGraphPerInterval, graph(QStringLiteral("6")));
  bind(w.MnuDuration, EnergyDuration);
  bind(w.MnuGraphET, ETGraph);
  bind(w.MnuTempPowerGraph, PTGraph);
  bind(w.MnuDistribution, Distribution);
  if (frame) {
    analysis::AnalysisHost& host = analysis::AnalysisHost::Of(*frame);
    // The host is looked up once from the frame, and the lambda captures it by reference. Without
    // a frame, AskAnalyseParameters is not set by this function.
    w.AskAnalyseParameters = [&host, &s](kw::analysis::AnalyseDialogValues& v) { host.AskParameters(s, v); };
  }
  // Frame and asker are both checked when the item is triggered. The item stays bound but yields
  // no output when either one is missing.
  bind(w.MnuSumCurve, [&w, frame](kw::metered::MeteredWindow& m) -> std::optional<InspectionOutput> {
    if (!frame || !w.AskAnalyseParameters) return std::nullopt;
    return SumCurve(m, analysis::AnalysisHost::Of(*frame).DialogValues(), w.AskAnalyseParameters, QDate::currentDate());
  });
  // The hidden MnuIntensityGraph has nothing to do: it gets no command.
  bind(w.MnuAverageProfiles, AverageProfiles);
  bind(w.MnuWeeklyAverageProfiles, WeeklyAverageProfiles);
  bind(w.MnuPeakDays, PeakDays);
  bind(w.MnuTempSens, TemperatureSensitivity);
  bind(w.MnuSjekkStyring, CheckLoadControl);
  // Each quality command takes the current date and time at the moment the item is triggered, as
  // an argument.
  bind(w.MnuQualityPerCustomer,
       [](kw::metered::MeteredWindow& m) { return QualityPerWeek(m, QDateTime::currentDateTime()); });
  bind(w.MnuQualMeteredEnergy, [](kw::metered::MeteredWindow& m) -> std::optional<InspectionOutput> {
    QualityOfMeteredEnergy(m, QDateTime::currentDateTime());
    return std::nullopt;
  });
}

}  // namespace kw::gui::inspection
