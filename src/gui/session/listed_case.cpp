#include "gui/session/listed_case.h"

namespace kw::gui::session {

bool SettleRowsBeforeCaseChange(const std::vector<DataGrid*>& grids, const CurrentCase& shown,
                                const CurrentCase& current) {
  std::vector<DataGrid*> unstored;
  for (DataGrid* grid : grids) {
    if (!grid->CommitPendingRow()) unstored.push_back(grid);
  }
  if (unstored.empty()) return true;
  if (unstored.front()->prompter().ask(
          QStringLiteral("The new row of the case %1 could not be stored. Show the case %2 and lose the row?")
              .arg(shown.CurrentCaseId, current.CurrentCaseId),
          Buttons::YesNo, QString(), Button::No) != Button::Yes)
    return false;
  for (DataGrid* grid : unstored) grid->CancelPendingRow();
  return true;
}

bool FollowCurrentCase(Session& s, ShownCase& shown, const std::vector<DataGrid*>& grids,
                       const std::function<void()>& show, const std::function<void()>& retake) {
  if (shown.SettingsBehind()) {
    shown.Take();
    if (retake) retake();
    return true;
  }
  if (!shown.Behind()) return true;
  if (!SettleRowsBeforeCaseChange(grids, shown.Case(), s.Case)) return false;
  shown.Take();
  show();
  return true;
}

ListedCase::ListedCase(Session& s) : s_(s), shown_(s) {}

void ListedCase::Follow(std::vector<DataGrid*> grids, std::function<void()> relist, std::function<void()> retake) {
  grids_ = std::move(grids);
  relist_ = std::move(relist);
  retake_ = std::move(retake);
  const auto follow = [this] { Guarded(s_, [this] { Current(); }); };
  connect(&shown_, &ShownCase::Changed, this, follow);
  connect(&shown_, &ShownCase::SettingsChanged, this, follow);
}

bool ListedCase::Current() {
  if (!relist_) return true;
  const bool behind = shown_.Behind();
  return FollowCurrentCase(s_, shown_, grids_, relist_, retake_) && !behind;
}

}  // namespace kw::gui::session
