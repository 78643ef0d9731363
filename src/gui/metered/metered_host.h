#pragma once
// What a frame holds for the metered data: the one metered-data window and the one day editor.
//
//   MeteredHost::Of(frame).ShowSingleCust(session);   // "Edit metered load"

#include <QObject>
#include <QPointer>

#include "gui/layer_names.h"
#include "session/session.h"

namespace kw::gui::session {
class FrmStartup;
}

namespace kw::gui::metered {

class FrmSingleCust;
class FrmSCustMeteredLoad;

class MeteredHost : public QObject {
  Q_OBJECT
 public:
  // The frame's host, made on first use; it lives as long as the frame.
  static MeteredHost& Of(session::FrmStartup& frame);

  // Opens the metered-data window, or brings the open one forward.
  FrmSingleCust* ShowSingleCust(session::Session& session);
  FrmSingleCust* SingleCust() const;
  // Opens the day editor on the customer selected in the session and the metered database `db`
  // (the metered-data window's), or brings the open one forward (it keeps listing its own customer).
  FrmSCustMeteredLoad* ShowMeteredLoad(session::Session& session, session::MeteredDatabase& db);
  FrmSCustMeteredLoad* MeteredLoad() const;

  session::FrmStartup& Frame() const { return frame_; }

 private:
  explicit MeteredHost(session::FrmStartup& frame);
  session::FrmStartup& frame_;
  QPointer<FrmSingleCust> singleCust_;
  QPointer<FrmSCustMeteredLoad> meteredLoad_;
};

}  // namespace kw::gui::metered
