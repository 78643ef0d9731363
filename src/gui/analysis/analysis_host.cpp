/*
 * Gives each startup frame one analysis host. The host is a direct child of the frame, so Of finds
 * the same host again and Qt deletes it with the frame. The host hands the parameter dialog the
 * peak date held by the frame's report host.
 */
#include "gui/analysis/analysis_host.h"

#include "gui/analysis/frm_analyse_dialog.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/reports/report_host.h"
#include "gui/session/frm_startup.h"

namespace kw::gui::analysis {

AnalysisHost::AnalysisHost(session::FrmStartup& frame) : QObject(&frame), frame_(frame) {}

AnalysisHost& AnalysisHost::Of(session::FrmStartup& frame) {
  if (auto* host = frame.findChild<AnalysisHost*>(QString(), Qt::FindDirectChildrenOnly)) return *host;
  return *new AnalysisHost(frame);
}

void AnalysisHost::AskParameters(session::Session& session, kw::analysis::AnalyseDialogValues& values) {
  FrmAnalyseDialog::Ask(session, values, reports::ReportHost::Of(frame_).PeakTime(), &frame_);
}

FrmAnalyseSCust* AnalysisHost::ShowAnalysis(session::Session& session, bool customerMode, const QString& path) {
  // window_ is a QPointer, so it reads null once the analysis window has been deleted.
  return frame_.ShowOnce(window_, [&] {
    auto* w = new FrmAnalyseSCust(session, *this);
    w->AnalyseCustomerData = customerMode;
    w->LdbMeteredLoad = path;
    return w;
  });
}

FrmAnalyseSCust* AnalysisHost::Window() const { return window_; }

}  // namespace kw::gui::analysis
