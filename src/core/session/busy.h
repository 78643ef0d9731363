#pragma once
// Long work — an estimation, an import, a report, a copy — holds the session's busy state for its
// whole length. It lets events run while it works (progress displays, yields), so without this a
// click could start a second run over the first, or switch the main database under an import's
// open transaction. Windows observe the state and disable the commands that start long work or
// switch the database while it is held; the database switch refuses on its own as well.

#include <QObject>
#include <QString>

#include "session/events_run.h"

namespace kw::session {

class BusyState : public QObject {
  Q_OBJECT
 public:
  bool IsBusy() const { return depth_ > 0; }
  // What the outermost holder does, as a sentence part ("an import"); empty when not busy.
  QString Task() const { return task_; }

 signals:
  // Sent when the state turns busy or free (not for nested holds).
  void BusyChanged(bool busy);

 private:
  friend class BusyGuard;
  void Enter(const QString& task);
  void Leave();
  int depth_ = 0;
  QString task_;
};

// Holds the busy state for its lifetime. Holds nest: a report that runs parts of the engine keeps
// the state busy until the outermost holder ends. It marks its work as long work (LongWork), so a
// change a window makes while the work lets events run is refused naming the work.
class BusyGuard {
 public:
  BusyGuard(BusyState& state, const QString& task) : state_(state), work_(task) { state_.Enter(task); }
  ~BusyGuard() { state_.Leave(); }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  BusyState& state_;
  const LongWork work_;
};

// The tasks, as the refusal of a database switch names them.
inline const QString kTaskEstimation = QStringLiteral("an estimation");
inline const QString kTaskImport = QStringLiteral("an import");
inline const QString kTaskReport = QStringLiteral("a report");
inline const QString kTaskCopy = QStringLiteral("a copy");

}  // namespace kw::session
