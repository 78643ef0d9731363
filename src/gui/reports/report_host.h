#pragma once
// What a frame holds for the reports: the report state (the last estimation, the period dialog's
// values, the display units) and the one report selection window. A window whose estimation
// ended with 0 hands the result over and opens the selection window:
//
//   ReportHost& host = ReportHost::Of(frame);
//   host.SetLastEstimation(std::move(*outcome.Estimation), OpenedDatabase(session));
//   host.ShowSelectReport(session);

#include <QDate>
#include <QObject>
#include <QPointer>
#include <optional>

#include "estimation/estimation_result.h"
#include "gui/layer_names.h"
#include "reports/report_frame.h"
#include "session/opened_database.h"
#include "session/session.h"

namespace kw::gui::session {
class FrmStartup;
}

namespace kw::gui::reports {

class FrmSelectReport;

class ReportHost : public QObject {
  Q_OBJECT
 public:
  // The frame's host, made on first use; it lives as long as the frame.
  static ReportHost& Of(session::FrmStartup& frame);

  ReportState& State() { return state_; }
  // The reports read this estimation from now on; a new one replaces it. `on` is the database it
  // was made on, when known: the reports read that one or none.
  void SetLastEstimation(estimation::EstimationResult result,
                         std::optional<kw::session::OpenedDatabase> on = std::nullopt);
  // The database the last estimation was made on; none when not known.
  const std::optional<kw::session::OpenedDatabase>& EstimatedOn() const { return estimatedOn_; }
  // Whether the last estimation is one of the case `c` made on the database open now (false where
  // its database is not known).
  bool HoldsEstimationOf(const kw::session::Session& s, const kw::session::CurrentCase& c) const;
  // The date of the last estimation's peak (the zero date before any estimation).
  QDate PeakTime() const;

  // Opens the report selection window, or only brings the open one forward.
  FrmSelectReport* ShowSelectReport(session::Session& session);
  FrmSelectReport* Window() const;

  // Shows what a run of the report frame handed back: its graph windows, and its text on the
  // clipboard and in the spreadsheet window (with the graph titles emptied) when it goes there.
  void ShowOutcome(session::Session& session, ReportOutcome& outcome);

  // The period dialog, modal over the frame, on `period`.
  void AskPeriod(session::Session& session, ReportPeriod& period);

  session::FrmStartup& Frame() const { return frame_; }

 private:
  explicit ReportHost(session::FrmStartup& frame);
  session::FrmStartup& frame_;
  ReportState state_;
  std::optional<kw::session::OpenedDatabase> estimatedOn_;
  QPointer<FrmSelectReport> window_;
};

}  // namespace kw::gui::reports
