/*
 * Keeps, for each FrmStartup frame, at most one metered-data window and one day editor. The host
 * is a child of the frame and is found again by its object name, so Of makes it once and later
 * calls return the same host. QPointer members become null when their window is destroyed, so the
 * next Show call opens a new one.
 */
#include "gui/metered/metered_host.h"

#include <memory>

#include "gui/metered/frm_scust_metered_load.h"
#include "gui/metered/frm_single_cust.h"
#include "gui/session/frm_startup.h"

namespace kw::gui::metered {

MeteredHost::MeteredHost(session::FrmStartup& frame) : QObject(&frame), frame_(frame) {
  setObjectName(QStringLiteral("MeteredHost"));
}

MeteredHost& MeteredHost::Of(session::FrmStartup& frame) {
  if (auto* host = frame.findChild<MeteredHost*>(QStringLiteral("MeteredHost"), Qt::FindDirectChildrenOnly))
    return *host;
  return *new MeteredHost(frame);
}

FrmSingleCust* MeteredHost::ShowSingleCust(session::Session& session) {
  return frame_.ShowOnce(singleCust_, [&] { return new FrmSingleCust(session, &frame_); });
}

FrmSingleCust* MeteredHost::SingleCust() const { return singleCust_; }

FrmSCustMeteredLoad* MeteredHost::MeteredLoad() const { return meteredLoad_; }

FrmSCustMeteredLoad* MeteredHost::ShowMeteredLoad(session::Session& session, session::MeteredDatabase& db) {
  if (session::FrmStartup::IsOpen(meteredLoad_)) {
    frame_.BringForward(meteredLoad_);
    return meteredLoad_;
  }
  // The editor stays in the unique_ptr until its load succeeds, so a failed read deletes it before
  // it is ever added to the frame.
  auto editor = std::make_unique<FrmSCustMeteredLoad>(session, db, &frame_);
  editor->Load();
  // A customer whose days could not be read (said) gets no window of no days.
  if (editor->ReadFailed()) return nullptr;
  meteredLoad_ = editor.release();
  frame_.AddChild(meteredLoad_);
  return meteredLoad_;
}

}  // namespace kw::gui::metered
