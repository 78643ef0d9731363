#include "gui/casesetup/case_follow.h"

namespace kw::gui::casesetup {

bool SettleRowsBeforeCaseChange(session::DataGrid& grid, const kw::session::CurrentCase& shown,
                                const kw::session::CurrentCase& current) {
  if (grid.CommitPendingRow()) return true;
  if (grid.prompter().ask(QStringLiteral("The new row of the case %1 could not be stored. Show the case %2 and lose "
                                         "the row?")
                              .arg(shown.CurrentCaseId, current.CurrentCaseId),
                          kw::session::Buttons::YesNo, QString(), kw::session::Button::No) != kw::session::Button::Yes)
    return false;
  grid.CancelPendingRow();
  return true;
}

bool FollowCurrentCase(session::Session& s, kw::session::ShownCase& shown, session::DataGrid& grid,
                       const std::function<void()>& show, const std::function<void()>& retake) {
  if (shown.SettingsBehind()) {
    shown.Take();
    if (retake) retake();
    return true;
  }
  if (!shown.Behind()) return true;
  if (!SettleRowsBeforeCaseChange(grid, shown.Case(), s.Case)) return false;
  shown.Take();
  show();
  return true;
}

}  // namespace kw::gui::casesetup
