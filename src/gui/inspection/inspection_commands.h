#pragma once
// The Graph, Statistics and Quality items of the metered-data window: each runs its inspection
// command on the window and shows what the command gives in new graph windows and the
// spreadsheet. The items are disabled while long work runs.

#include "gui/layer_names.h"
#include "session/session.h"

namespace kw::gui::session {
class FrmStartup;
}
namespace kw::gui::metered {
class FrmSingleCust;
}

namespace kw::gui::inspection {

void ConnectInspectionCommands(metered::FrmSingleCust& w, kw::session::Session& s, session::FrmStartup* frame);

}  // namespace kw::gui::inspection
