#pragma once
// What a frame holds for the end-use library: the window of the end uses of a customer type, the
// end-use profile editor and the total graph of end uses, each once. An open window only comes
// forward, as it is.

#include <QObject>
#include <QPointer>

#include "gui/layer_names.h"
#include "session/session.h"

namespace kw::gui::session {
class FrmStartup;
}

namespace kw::gui::enduses {

class FrmEnduseType;
class frmEndUse;
class FrmCalibEndUse;

class EndUseHost : public QObject {
  Q_OBJECT
 public:
  // The frame's host, made on first use; it lives as long as the frame.
  static EndUseHost& Of(session::FrmStartup& frame);

  // Each window of the customer type, tariff, multiple and end use that the session's selection
  // names when it opens.
  FrmEnduseType* ShowEndUseTypes(session::Session& session);
  frmEndUse* ShowProfileEditor(session::Session& session);
  // The total graph, open already, turns to the customer type of the selection.
  FrmCalibEndUse* ShowTotalGraph(session::Session& session);

  // The open windows, or null.
  FrmEnduseType* EndUseTypes() const;
  frmEndUse* ProfileEditor() const;
  FrmCalibEndUse* TotalGraph() const;
  session::FrmStartup& Frame() const { return frame_; }

 private:
  explicit EndUseHost(session::FrmStartup& frame);
  session::FrmStartup& frame_;
  QPointer<FrmEnduseType> types_;
  QPointer<frmEndUse> editor_;
  QPointer<FrmCalibEndUse> totalGraph_;
};

}  // namespace kw::gui::enduses
