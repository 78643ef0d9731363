#pragma once
// A database held while a window's change is made: by the program's own long work, which holds a
// transaction while it lets window events run (an import between its lines), or by another
// program that has the file open for writing.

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

// Another program that holds the database file of `db` for writing until it is destroyed: the
// program's reads go on, its changes wait for it, here for `waitMs` only.
class OtherProgram {
 public:
  explicit OtherProgram(session::Connection& db, int waitMs = 20);
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  // Lets go of the file.
  void End();

 private:
  session::Connection& db_;
  session::Connection other_{QStringLiteral("other program")};
};

// What a change says while other work holds the database file at `path`, and while another
// program holds it.
QString WorkRefusal(const QString& path, const QString& task = QStringLiteral("an import"));
inline const QString kInUse = QStringLiteral("The database is in use by another program; try again later.");

}  // namespace kw::test
