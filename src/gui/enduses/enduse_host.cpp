#include "gui/enduses/enduse_host.h"

#include "gui/enduses/frm_calib_enduse.h"
#include "gui/enduses/frm_enduse.h"
#include "gui/enduses/frm_enduse_type.h"
#include "gui/session/frm_startup.h"

namespace kw::gui::enduses {

EndUseHost::EndUseHost(session::FrmStartup& frame) : QObject(&frame), frame_(frame) {
  setObjectName(QStringLiteral("EndUseHost"));
}

EndUseHost& EndUseHost::Of(session::FrmStartup& frame) {
  if (auto* host = frame.findChild<EndUseHost*>(QStringLiteral("EndUseHost"), Qt::FindDirectChildrenOnly)) return *host;
  return *new EndUseHost(frame);
}

FrmEnduseType* EndUseHost::EndUseTypes() const { return types_; }
frmEndUse* EndUseHost::ProfileEditor() const { return editor_; }
FrmCalibEndUse* EndUseHost::TotalGraph() const { return totalGraph_; }

FrmEnduseType* EndUseHost::ShowEndUseTypes(session::Session& session) {
  return frame_.ShowOnce(
      types_, [&] { return new FrmEnduseType(session, *this); }, session::FrmStartup::Border::FixedSingle);
}

frmEndUse* EndUseHost::ShowProfileEditor(session::Session& session) {
  // The editor opens maximised, room for up to 96 interval columns.
  return frame_.ShowOnceMaximized(editor_, [&] { return new frmEndUse(session, *this); });
}

FrmCalibEndUse* EndUseHost::ShowTotalGraph(session::Session& session) {
  const bool open = session::FrmStartup::IsOpen(totalGraph_);
  FrmCalibEndUse* window = frame_.ShowOnce(totalGraph_, [&] { return new FrmCalibEndUse(session, *this); });
  // Shown for another customer type while it is open, the window turns to that type, so that its
  // heading and its graphs agree with the type the user asked for.
  if (open) window->ShowCustomerType();
  return window;
}

}  // namespace kw::gui::enduses
