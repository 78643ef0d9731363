#pragma once
// What a frame holds for the analysis of metered customers: the parameter dialog's values (they
// live as long as the program, so a value a caller does not set keeps its last use) and the one
// analysis window. The customer-type window opens it in customer mode, the end-use window in
// end-use mode:
//
//   AnalysisHost::Of(frame).ShowAnalysis(session, /*customerMode=*/true, session.MeteredLoadDbPath);

#include <QObject>
#include <QPointer>

#include "analysis/analyse_dialog.h"
#include "gui/layer_names.h"
#include "session/session.h"

namespace kw::gui::session {
class FrmStartup;
}

namespace kw::gui::analysis {

class FrmAnalyseSCust;

class AnalysisHost : public QObject {
  Q_OBJECT
 public:
  // The frame's host, made on first use; it lives as long as the frame.
  static AnalysisHost& Of(session::FrmStartup& frame);

  kw::analysis::AnalyseDialogValues& DialogValues() { return dialog_; }
  // The parameter dialog, modal over the frame, on `values`.
  void AskParameters(session::Session& session, kw::analysis::AnalyseDialogValues& values);

  // Opens the analysis window in the mode given on the metered database `path` (a file or a
  // pattern), or brings the open one forward as it is: it goes on with the profile, mode and
  // database it was opened for.
  FrmAnalyseSCust* ShowAnalysis(session::Session& session, bool customerMode, const QString& path);
  FrmAnalyseSCust* Window() const;

  session::FrmStartup& Frame() const { return frame_; }

 private:
  explicit AnalysisHost(session::FrmStartup& frame);
  session::FrmStartup& frame_;
  kw::analysis::AnalyseDialogValues dialog_;
  QPointer<FrmAnalyseSCust> window_;
};

}  // namespace kw::gui::analysis
