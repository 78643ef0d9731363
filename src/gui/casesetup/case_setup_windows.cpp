#include "gui/casesetup/case_setup_windows.h"

#include "gui/casesetup/frm_calibrate.h"
#include "gui/casesetup/frm_casedef.h"
#include "gui/casesetup/frm_central_network.h"
#include "gui/casesetup/frm_customer_connection.h"
#include "gui/casesetup/frm_voltage_level.h"
#include "gui/session/frm_startup.h"

namespace kw::gui::casesetup {

CaseSetupWindows::CaseSetupWindows(session::FrmStartup& frame) : QObject(&frame), frame_(frame) {
  setObjectName(QStringLiteral("CaseSetupWindows"));
}

CaseSetupWindows& CaseSetupWindows::Of(session::FrmStartup& frame) {
  if (auto* host = frame.findChild<CaseSetupWindows*>(QStringLiteral("CaseSetupWindows"), Qt::FindDirectChildrenOnly))
    return *host;
  return *new CaseSetupWindows(frame);
}

FrmCasedef* CaseSetupWindows::ShowCasedef(session::Session& session) {
  return frame_.ShowOnce(casedef_, [&] { return new FrmCasedef(session, frame_); });
}

FrmCustomerConnection* CaseSetupWindows::ShowCustomerConnection(session::Session& session) {
  return frame_.ShowOnce(connection_, [&] { return new FrmCustomerConnection(session, frame_); });
}

frmVoltageLevel* CaseSetupWindows::ShowVoltageLevel(session::Session& session) {
  return frame_.ShowOnce(levels_, [&] { return new frmVoltageLevel(session, frame_); });
}

FrmCentralNetwork* CaseSetupWindows::ShowCentralNetwork(session::Session& session) {
  if (session::FrmStartup::IsOpen(centralNetwork_)) {
    frame_.BringForward(centralNetwork_);
    return centralNetwork_;
  }
  // Its own window, deleted when it closes or with the frame.
  auto* window = new FrmCentralNetwork(session, frame_, &frame_);
  window->setWindowFlag(Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  centralNetwork_ = window;
  window->Load();
  window->show();
  return window;
}

FrmCalibrate* CaseSetupWindows::ShowCalibrate(session::Session& session) {
  return frame_.ShowOnce(
      calibrate_, [&] { return new FrmCalibrate(session, frame_); }, session::FrmStartup::Border::FixedSingle);
}

}  // namespace kw::gui::casesetup
