/*
 * Simulates a database held while a change runs. The two While functions set the change as the
 * prompter's onYield handler for one yield of long work and then restore the previous handler.
 * OtherProgram and FileTaken open a second connection to the same file and begin a transaction of
 * the chosen strength, rolled back when they end. The refusal functions build the message texts
 * that tests compare against.
 */
#include "held_database.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace kw::test {

void WhileWorkHolds(session::Connection& db, ScriptedPrompter& prompter, const std::function<void()>& change,
                    const QString& task) {
  // The previous handler is moved out and put back afterwards, so yields after this call behave as
  // before.
  std::function<void()> before = std::move(prompter.onYield);
  prompter.onYield = change;
  {
    session::TransactionScope work(db, task);
    prompter.yield();
    // The commit follows the yield, so the change runs while the transaction is still open.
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
  // The program's own connection waits only waitMs for a lock, so a test meets the refusal
  // quickly; End sets the wait back to 5000.
  db_.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(waitMs));
  other_.open(db.path());
  if (hold == Hold::Reserved) {
    other_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    return;
  }
  if (hold == Hold::Reading) {
    other_.exec(QStringLiteral("BEGIN"));
    // A plain BEGIN takes no lock until the transaction reads, so this read is what makes the hold
    // take effect.
    other_.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    return;
  }
  other_.exec(QStringLiteral("BEGIN EXCLUSIVE"));
  other_.exec(QStringLiteral("CREATE TABLE OTHER_PROGRAMS_WORK (X INTEGER)"));
}

OtherProgram::~OtherProgram() { End(); }

void OtherProgram::End() {
  // End may run twice, once explicitly and again from the destructor; the isOpen check makes the
  // second call do nothing.
  if (!other_.isOpen()) return;
  other_.exec(QStringLiteral("ROLLBACK"));
  other_.close();
  if (db_.isOpen()) db_.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
}

FileTaken::FileTaken(const QString& path, OtherProgram::Hold hold) {
  // The counter gives each instance its own Qt connection name, since addDatabase replaces a
  // connection of the same name.
  static int taken = 0;
  name_ = QStringLiteral("program taking the file %1").arg(++taken);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
  db.setDatabaseName(path);
  // A 50 ms wait makes BEGIN fail quickly when the program's own transaction keeps the file,
  // leaving Taken() false.
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=50"));
  if (!db.open()) return;
  QSqlQuery q(db);
  switch (hold) {
    case OtherProgram::Hold::Reserved:
      taken_ = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
      break;
    case OtherProgram::Hold::Exclusive:
      taken_ = q.exec(QStringLiteral("BEGIN EXCLUSIVE")) &&
               q.exec(QStringLiteral("CREATE TABLE OTHER_PROGRAMS_WORK (X INTEGER)"));
      break;
    case OtherProgram::Hold::Reading:
      taken_ =
          q.exec(QStringLiteral("BEGIN")) && q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) && q.next();
      break;
  }
}

FileTaken::~FileTaken() {
  {
    // The handle lives in an inner block so it is released before removeDatabase, which warns
    // while a connection of that name is still in use.
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen()) {
      QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name_);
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
