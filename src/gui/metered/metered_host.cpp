#include "gui/metered/metered_host.h"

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
  return frame_.ShowOnce(meteredLoad_, [&] { return new FrmSCustMeteredLoad(session, db, &frame_); });
}

}  // namespace kw::gui::metered
