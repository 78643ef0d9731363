#pragma once
// Modal dialogs of the program's own (a period, the analysis parameters, an import's parameters, a
// printer) are shown as the prompter's boxes are shown.

#include <QDialog>

#include "gui/layer_names.h"

namespace kw::gui::session {

// Shows a dialog modally: the window events it lets run while it waits for the user run one level
// deeper than the code that opened it (events_run.h), so a change made in another window while
// long work's own dialog is open is refused naming the work.
int RunModal(QDialog& dialog);

}  // namespace kw::gui::session
