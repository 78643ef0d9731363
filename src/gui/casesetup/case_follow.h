#pragma once
// Windows that show rows of the current case follow it: when a command reads another case of
// their database as the current one, they show that case's rows. The rows of the case they
// showed are settled first, under that case.

#include <functional>

#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "session/current_case.h"

namespace kw::gui::casesetup {

// Before the grid shows another case: the row being entered belongs to the case it was typed for,
// `shown`, and is stored there; one that cannot be stored is dropped only when the user agrees.
// False when the grid is to keep the rows of `shown`.
bool SettleRowsBeforeCaseChange(session::DataGrid& grid, const kw::session::CurrentCase& shown,
                                const kw::session::CurrentCase& current);

// When the window's database holds another current case than `shown` names, settles the grid's
// rows and shows the current case through `show`, after `shown` has taken it. When it holds the
// case shown with other settings, `shown` takes them and `retake`, when given, shows them over the
// rows as they are: the rows and the row being typed stay. False while the window still shows
// another case than the current one of its database (the user kept a row that could not be stored).
bool FollowCurrentCase(session::Session& s, kw::session::ShownCase& shown, session::DataGrid& grid,
                       const std::function<void()>& show, const std::function<void()>& retake = {});

}  // namespace kw::gui::casesetup
