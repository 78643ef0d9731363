#pragma once
// A database held while a window's change is made: by the program's own long work while it lets
// window events run (an import between its lines), with or without a transaction of the file, or
// by another program that has the file open for writing, or holds it whole.

#include <QString>
#include <functional>

#include "scripted_prompter.h"
#include "session/busy.h"
#include "session/database.h"

namespace kw::test {

// Runs `change` as one of the window events that long work lets run while it holds a transaction
// of `db` named `task`, as an import's yields let the user's clicks in; the work then ends,
// committing what it stored itself (nothing).
void WhileWorkHolds(session::Connection& db, ScriptedPrompter& prompter, const std::function<void()>& change,
                    const QString& task = session::kTaskImport);

// Runs `change` as one of the window events that long work named `task` lets run while it holds
// no transaction (a calculation between its steps, an import reading its file).
void WhileWorkRuns(ScriptedPrompter& prompter, const std::function<void()>& change,
                   const QString& task = session::kTaskImport);

// Another program that holds the database file of `db` until it is destroyed, here for `waitMs`
// only: for writing (Reserved), so the program's reads go on and its changes wait; or whole
// (Exclusive: it has begun an exclusive transaction and written), so its reads wait as well; or
// reading (a read transaction it keeps open), so the program's changes go on but their commit
// waits.
class OtherProgram {
 public:
  enum class Hold { Reserved, Exclusive, Reading };
  explicit OtherProgram(session::Connection& db, int waitMs = 20, Hold hold = Hold::Reserved);
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  // Lets go of the file.
  void End();

 private:
  session::Connection& db_;
  session::Connection other_{QStringLiteral("other program")};
};

// Another program that takes the database file at `path` in the middle of the program's work (from
// one of the window events its long work lets run) and holds it as OtherProgram does until it is
// destroyed. It goes through none of the program's database layer, whose refusals of changes made
// while long work runs are the program's own, and touches none of its connections, which wait for
// it as long as they wait for any file. Taken() is false when it could not take the file: the
// program's own transaction keeps it out (one that has written keeps out every hold, one that has
// read a whole hold).
class FileTaken {
 public:
  FileTaken(const QString& path, OtherProgram::Hold hold);
  ~FileTaken();
  FileTaken(const FileTaken&) = delete;
  FileTaken& operator=(const FileTaken&) = delete;
  bool Taken() const { return taken_; }

 private:
  QString name_;
  bool taken_ = false;
};

// What a change says while other work holds the database file at `path`, and while another
// program holds it.
QString WorkRefusal(const QString& path, const QString& task = QStringLiteral("an import"));
// What a change says while long work runs that holds no transaction of the database file.
QString RunningWorkRefusal(const QString& path, const QString& task = QStringLiteral("an import"));
inline const QString kInUse = QStringLiteral("The database is in use by another program; try again later.");

}  // namespace kw::test
