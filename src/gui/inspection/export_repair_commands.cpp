/*
 * Binds the export, estimated-day, hour-shift, week-count and annual-cost commands of the
 * metered-data window to its menu items and its Command5 button, and supplies the tariff-period
 * picker those commands use. The constructor stores each bound menu action in actions_ and routes
 * every trigger through ConnectGuarded. Each handler tests the session's busy flag again before it
 * runs. UpdateCommands runs once at construction and again on each BusyChanged, and it enables
 * every bound control only while no long work runs. ChoosePeriod can be replaced; by default it
 * calls PickTariffPeriod with the peak day of the reports' last estimation.
 */
#include "gui/inspection/export_repair_commands.h"

#include "gui/metered/frm_single_cust.h"
#include "gui/reports/report_host.h"
#include "gui/session/frm_pick_date.h"
#include "gui/session/guarded.h"
#include "gui/session/modal.h"
#include "inspection/estimated_days.h"
#include "inspection/export_days.h"
#include "inspection/shift_hours.h"
#include "inspection/week_count.h"
#include "session/dates.h"

namespace kw::gui::inspection {

ExportRepairCommands::ExportRepairCommands(metered::FrmSingleCust& w, session::Session& s, session::FrmStartup* frame)
    : QObject(&w), w_(w), s_(s) {
  setObjectName(QStringLiteral("ExportRepairCommands"));
  // The lambda captures frame by value, so the peak day is read from the report host each time a
  // period is asked for, not once here. With no frame, the picker gets ZeroDate.
  ChoosePeriod = [this, frame](const TariffPeriodRequest& r) {
    // The peak of the estimation the reports read, as when the dialog opens.
    const QDate peakTime = frame ? reports::ReportHost::Of(*frame).PeakTime() : kw::session::ZeroDate;
    return PickTariffPeriod(&w_, s_, r, peakTime);
  };
  // Each action is added to actions_ so UpdateCommands can reach it later. The handler is copied
  // into the guarded slot and is given the window when it runs.
  auto on = [this](QAction* action, auto handler) {
    actions_ << action;
    session::ConnectGuarded(action, &QAction::triggered, &w_, s_, [this, handler] {
      // A hidden item has no menu to disable while long work runs.
      if (!s_.Busy.IsBusy()) handler(w_);
    });
  };
  // Both Export items run ExportDayText and differ only in the ExportIdSource they pass.
  on(w.MnuExport, [](metered::FrmSingleCust& f) { ExportDayText(f, ExportIdSource::DayRow); });
  on(w.MnuExportMD, [](metered::FrmSingleCust& f) { ExportDayText(f, ExportIdSource::GridRow); });
  on(w.MnuExportPVE, [](metered::FrmSingleCust& f) { ExportWeekDayText(f); });
  on(w.MnuExportXML, [](metered::FrmSingleCust& f) { ExportXml(f); });
  on(w.MnuFindEstimatedDays, [](metered::FrmSingleCust& f) { FindEstimatedDaysCommand(f); });
  on(w.MnuRemoveEstimatedValues, [](metered::FrmSingleCust& f) { SwitchRemoveEstimatedDays(f); });
  on(w.MnuShiftHours, [](metered::FrmSingleCust& f) { ShiftHoursCommand(f); });
  on(w.MnuWeekCount, [](metered::FrmSingleCust& f) { WeekCountCommand(f); });
  // The button is not a QAction, so it is bound here rather than through the on helper, and
  // UpdateCommands enables it separately. It goes through ChoosePeriod, so a chooser a test has
  // put there is used.
  session::ConnectGuarded(w.Command5, &QPushButton::clicked, &w_, s_, [this] {
    if (!s_.Busy.IsBusy()) AnnualCostCommand(w_, ChoosePeriod);
  });
  // "Tariff definition" does nothing.
  connect(&s_.Busy, &session::BusyState::BusyChanged, this, &ExportRepairCommands::UpdateCommands);
  // This sets the starting enabled state; the connection above only reacts to later changes of the
  // busy flag.
  UpdateCommands();
}

void ExportRepairCommands::UpdateCommands() {
  const bool free = !s_.Busy.IsBusy();
  for (QAction* a : actions_) a->setEnabled(free);
  w_.Command5->setEnabled(free);
}

std::optional<TariffPeriod> PickTariffPeriod(QWidget* parent, session::Session& s, const TariffPeriodRequest& r,
                                             const QDate& peakTime) {
  // The program's one date picker: the number of days shows as its last use left it.
  session::FrmPickDate& dialog = session::FrmPickDate::Of(parent, s.prompter());
  // Each field of the shared dialog that the request defines is set before each run. The
  // before/after choice is hidden and the day count is shown, because the period is a first day
  // plus a number of days.
  dialog.SetPeakTime(peakTime);
  dialog.MsgText = r.MsgText;
  dialog.SetStartDate(r.StartDate);
  dialog.EndDate = r.EndDate;
  dialog.ShowBeforeAfter = false;
  dialog.ShowNumberOfDays = true;
  session::RunModal(dialog);
  // Status 1 is the Cancel answer. Any other status returns the selected first day together with
  // the number of days.
  if (dialog.Status == 1) return std::nullopt;
  return TariffPeriod{dialog.SelectedDate, dialog.NumberOfDays};
}

}  // namespace kw::gui::inspection
