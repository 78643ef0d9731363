#pragma once
// The estimation of the current case as the windows that calculate run it: the main window's
// Calculate, the case and customer connection windows' Calculate, and the calibration window,
// which estimates when it opens and before it makes a test profile. Each step is shown in the
// calling window's status label; a successful estimation becomes the one the reports read.

#include <QLabel>
#include <memory>

#include "estimation/estimation_result.h"
#include "gui/layer_names.h"
#include "session/session.h"

namespace kw::gui::session {
class FrmStartup;
}

namespace kw::gui::mainwindow {

// The step texts of an estimation shown in `status` (none when it is null), its window repainted
// at each step.
kw::estimation::StatusText StatusIn(QLabel* status);

// Estimates the current case under the hourglass, its steps in `status` (the label's window is
// repainted between steps). On success the result becomes the reports' last estimation. Returns
// the estimation's result code, which is kept in the session's DbStatus; nothing runs, with a
// failure code, while other long work holds the session.
int EstimateCurrentCase(session::Session& s, session::FrmStartup& frame, QLabel* status);

// Calculate: EstimateCurrentCase, then on success the report selection window.
int CalculateCase(session::Session& s, session::FrmStartup& frame, QLabel* status);

// The point tariff of the reports' last estimation, estimated on a copy of its own that the
// adjustments change, each row named by its tariff. Null when there is no estimation or the tariff
// could not be estimated (it has told why).
std::shared_ptr<kw::estimation::EstimationResult> EstimateTariffOfLastEstimation(session::Session& s,
                                                                                 session::FrmStartup& frame);

}  // namespace kw::gui::mainwindow
