/*
 * Runs the estimation of the current case for the windows that calculate, and hands a successful
 * result to the report host. EstimateCurrentCase does the work under a busy cursor and stores the
 * result code in DbStatus. Only on success does it replace the reports' last estimation.
 * CalculateCase adds the report selection window on top of that. EstimateTariffOfLastEstimation
 * estimates point tariffs on a copy of the last estimation.
 */
#include "gui/mainwindow/calculate_case.h"

#include <QPointer>

#include "estimation/estimation_driver.h"
#include "estimation/point_tariff.h"
#include "gui/reports/report_host.h"
#include "gui/session/form_helpers.h"

namespace kw::gui::mainwindow {

kw::estimation::StatusText StatusIn(QLabel* status) {
  // The QPointer becomes null once the label is destroyed, so any later step is dropped instead of
  // touching a deleted widget.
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
    // The busy cursor's scope ends before the result is stored and handed over.
    outcome = estimation::EstimateCaseLoad(s, false, QStringLiteral("Case"), StatusIn(status));
  }
  s.DbStatus = outcome.Result;
  // A failed estimation has told why; the previous results stay the reports' input.
  if (outcome.Result != estimation::kEstimationDone || !outcome.Estimation) return outcome.Result;
  reports::ReportHost::Of(frame).SetLastEstimation(std::move(*outcome.Estimation), kw::session::OpenedDatabase(s));
  return outcome.Result;
}

int CalculateCase(session::Session& s, session::FrmStartup& frame, QLabel* status) {
  const int result = EstimateCurrentCase(s, frame, status);
  if (result == estimation::kEstimationDone) reports::ReportHost::Of(frame).ShowSelectReport(s);
  return result;
}

std::shared_ptr<kw::estimation::EstimationResult> EstimateTariffOfLastEstimation(session::Session& s,
                                                                                 session::FrmStartup& frame) {
  const auto& last = reports::ReportHost::Of(frame).State().LastEstimation;
  if (!last) return nullptr;
  auto r = std::make_shared<estimation::EstimationResult>(*last);
  if (!estimation::EstimatePointTariff(s, *r)) return nullptr;
  // Point tariff rows are numbered from 1 through NoOfPointTariffs. Each row's MergeKey becomes
  // its own TariffId.
  for (int k = 1; k <= r->PointTariffs.NoOfPointTariffs(); ++k)
    r->PointTariffs[k].MergeKey = r->PointTariffs[k].TariffId;
  return r;
}

}  // namespace kw::gui::mainwindow
