#pragma once
// A window that lists rows of the current case — its lines, its country's customer types, the end
// uses of a type with their names, the calendar tables, the temperature bands — holds the case it
// listed them for, and whatever it does reads and writes under that case: the values its grids give
// new rows, its commands, the windows it opens. It never lists one country, calendar or day of
// intervals and acts on another.
//
// A window that follows the current case lists the new case's rows as soon as a read of its
// database makes another case current, before any command of it can run; the rows being typed are
// stored first, under the case they were typed for. A window that does not follow keeps the case
// it was opened on.

#include <QObject>
#include <functional>
#include <vector>

#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "gui/session/guarded.h"
#include "session/current_case.h"

namespace kw::gui::session {

// Before a window shows another case than `shown`: the rows being entered in `grids` belong to the
// case they were typed for and are stored there; a row that cannot be stored is dropped only when
// the user agrees. False when the window is to keep the rows of `shown`.
bool SettleRowsBeforeCaseChange(const std::vector<DataGrid*>& grids, const CurrentCase& shown,
                                const CurrentCase& current);

// When the window's database holds another current case than `shown` names, settles the grids'
// rows and shows the current case through `show`, after `shown` has taken it. When it holds the
// case shown with other settings, `shown` takes them and `retake`, when given, shows them over the
// rows as they are: the rows and the row being typed stay. False while the window still shows
// another case than the current one of its database (the user kept a row that could not be stored).
bool FollowCurrentCase(Session& s, ShownCase& shown, const std::vector<DataGrid*>& grids,
                       const std::function<void()>& show, const std::function<void()>& retake = {});

class ListedCase : public QObject {
  Q_OBJECT
 public:
  // The session's current case, of the database open now.
  explicit ListedCase(Session& s);

  // The case the rows are listed for.
  const CurrentCase& Case() const { return shown_.Case(); }
  const QString& Country() const { return Case().CurrentCountryId; }
  const QString& Calendar() const { return Case().CurrentCalendarId; }
  int Intervals() const { return Case().IntervalsPerDay; }

  // From now on the window follows the current case of its database: when a read makes another
  // case current, the rows being typed in `grids` are settled under the case listed, the new case
  // is taken and `relist` lists its rows. A read of the case listed that finds other settings takes
  // them, and `retake`, when given, shows them over the rows as they are.
  void Follow(std::vector<DataGrid*> grids, std::function<void()> relist, std::function<void()> retake = {});
  // Before a command of a following window: true when it lists the current case of its database,
  // or its database is no longer open (its commands refuse on their own then). A window that kept
  // the rows of the case it listed (a row that could not be stored) follows now, and the command
  // does not run: false, the user seeing the rows of the current case, or still those of the other.
  bool Current();

 private:
  Session& s_;
  ShownCase shown_;
  std::vector<DataGrid*> grids_;
  std::function<void()> relist_;
  std::function<void()> retake_;
};

// Connects a command of a following window: its handler runs, under Guarded, once the window
// lists the current case (ListedCase::Current); a handler as ConnectGuarded takes it.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection ConnectCommand(Sender* sender, Signal signal, Receiver* receiver, Session& session,
                                       ListedCase& listed, Handler handler) {
  return QObject::connect(sender, signal, receiver, [&session, &listed, receiver, handler] {
    Guarded(session, [&] {
      if (!listed.Current()) return;
      if constexpr (std::is_member_function_pointer_v<Handler>) {
        (receiver->*handler)();
      } else {
        handler();
      }
    });
  });
}

}  // namespace kw::gui::session
