#include "gui/reports/report_host.h"

#include <QApplication>
#include <QClipboard>

#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/reports/frm_segmentation_dialog.h"
#include "gui/reports/frm_select_report.h"
#include "gui/session/frm_startup.h"
#include "session/current_case.h"
#include "session/dates.h"

namespace kw::gui::reports {

ReportHost::ReportHost(session::FrmStartup& frame) : QObject(&frame), frame_(frame) {
  setObjectName(QStringLiteral("ReportHost"));
}

ReportHost& ReportHost::Of(session::FrmStartup& frame) {
  if (auto* host = frame.findChild<ReportHost*>(QStringLiteral("ReportHost"), Qt::FindDirectChildrenOnly)) return *host;
  return *new ReportHost(frame);
}

void ReportHost::SetLastEstimation(estimation::EstimationResult result, std::optional<kw::session::OpenedDatabase> on) {
  state_.LastEstimation = std::make_shared<const estimation::EstimationResult>(std::move(result));
  estimatedOn_ = std::move(on);
  // The end-use store belongs to the lines of the estimation it was read for.
  state_.EnduseProfiles.reset();
  state_.ReloadEnduseProfiles = true;
  // An open selection window reports on this estimation now, and names its case and database.
  if (window_) window_->NameCase();
}

bool ReportHost::HoldsEstimationOf(const kw::session::Session& s, const kw::session::CurrentCase& c) const {
  return state_.LastEstimation && estimatedOn_ && estimatedOn_->IsOpenIn(s.MainConnection) &&
         kw::session::SameCaseId(state_.LastEstimation->Case, c);
}

QDate ReportHost::PeakTime() const {
  return state_.LastEstimation ? state_.LastEstimation->PeakTime : kw::session::ZeroDate;
}

FrmSelectReport* ReportHost::Window() const { return window_; }

FrmSelectReport* ReportHost::ShowSelectReport(session::Session& session) {
  return frame_.ShowOnce(
      window_, [&] { return new FrmSelectReport(session, *this); }, session::FrmStartup::Border::FixedSingle);
}

void ReportHost::ShowOutcome(session::Session& session, ReportOutcome& outcome) {
  for (common::GraphRequest& request : outcome.Graphs) common::FrmGraph::Show(session, std::move(request), &frame_);
  if (!outcome.ToSpreadsheet()) return;
  session.Graph.GraphYTitle.clear();
  session.Graph.GraphXTitle.clear();
  session.Graph.GraphTitle.clear();
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(outcome.Text);
  common::SpreadsheetHost::Of(frame_).Show(session);
}

void ReportHost::AskPeriod(session::Session& session, ReportPeriod& period) {
  FrmSegmentationDialog::Ask(session.prompter(), period, PeakTime(), &frame_);
}

}  // namespace kw::gui::reports
