#include "gui/mainwindow/calculate_case.h"

#include <QPointer>

#include "estimation/estimation_driver.h"
#include "gui/reports/report_host.h"
#include "gui/session/form_helpers.h"

namespace kw::gui::mainwindow {

kw::estimation::StatusText StatusIn(QLabel* status) {
  return [status = QPointer<QLabel>(status)](const QString& step) {
    if (!status) return;
    status->setText(step);
    status->window()->repaint();
  };
}

int EstimateCurrentCase(session::Session& s, session::FrmStartup& frame, QLabel* status) {
  if (s.Busy.IsBusy()) return estimation::kEstimationStopped;
  estimation::EstimationOutcome outcome;
  {
    const session::BusyCursor cursor;
    outcome = estimation::EstimateCaseLoad(s, false, QStringLiteral("Case"), StatusIn(status));
  }
  s.DbStatus = outcome.Result;
  // A failed estimation has told why; the previous results stay the reports' input.
  if (outcome.Result != estimation::kEstimationDone || !outcome.Estimation) return outcome.Result;
  reports::ReportHost::Of(frame).SetLastEstimation(std::move(*outcome.Estimation));
  return outcome.Result;
}

int CalculateCase(session::Session& s, session::FrmStartup& frame, QLabel* status) {
  const int result = EstimateCurrentCase(s, frame, status);
  if (result == estimation::kEstimationDone) reports::ReportHost::Of(frame).ShowSelectReport(s);
  return result;
}

}  // namespace kw::gui::mainwindow
