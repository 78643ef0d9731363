#include "held_database.h"

namespace kw::test {

void WhileWorkHolds(session::Connection& db, ScriptedPrompter& prompter, const std::function<void()>& change,
                    const QString& task) {
  std::function<void()> before = std::move(prompter.onYield);
  prompter.onYield = change;
  {
    session::TransactionScope work(db, task);
    prompter.yield();
    work.Commit();
  }
  prompter.onYield = std::move(before);
}

void WhileWorkRuns(ScriptedPrompter& prompter, const std::function<void()>& change, const QString& task) {
  std::function<void()> before = std::move(prompter.onYield);
  prompter.onYield = change;
  {
    const session::LongWork work(task);
    prompter.yield();
  }
  prompter.onYield = std::move(before);
}

OtherProgram::OtherProgram(session::Connection& db, int waitMs, Hold hold) : db_(db) {
  db_.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(waitMs));
  other_.open(db.path());
  if (hold == Hold::Reserved) {
    other_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    return;
  }
  other_.exec(QStringLiteral("BEGIN EXCLUSIVE"));
  other_.exec(QStringLiteral("CREATE TABLE OTHER_PROGRAMS_WORK (X INTEGER)"));
}

OtherProgram::~OtherProgram() { End(); }

void OtherProgram::End() {
  if (!other_.isOpen()) return;
  other_.exec(QStringLiteral("ROLLBACK"));
  other_.close();
  if (db_.isOpen()) db_.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
}

QString RunningWorkRefusal(const QString& path, const QString& task) {
  return QStringLiteral("The edit is not stored: the database ") + path + QStringLiteral(" cannot be changed while ") +
         task + QStringLiteral(" is running. Try again when it has ended.");
}

QString WorkRefusal(const QString& path, const QString& task) {
  return QStringLiteral("The edit is not stored: the database ") + path +
         QStringLiteral(" cannot be changed while changes to it are being stored by ") + task +
         QStringLiteral(", which would keep or undo the edit with its own. Try again when it has ended.");
}

}  // namespace kw::test
