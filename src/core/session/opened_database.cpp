#include "session/opened_database.h"

#include <QFileInfo>

#include "session/session.h"

namespace kw::session {

namespace {

// The canonical path of a database file; empty when the path names no file (a database in memory).
QString FileOf(const QString& path) {
  const QFileInfo file(path);
  return !path.isEmpty() && file.exists() ? file.canonicalFilePath() : QString();
}

}  // namespace

OpenedDatabase::OpenedDatabase(const Connection& db)
    : path_(db.path()), file_(FileOf(db.path())), connection_(db.name()) {}

OpenedDatabase::OpenedDatabase(const Session& s) : OpenedDatabase(s.MainConnection) {}

bool OpenedDatabase::IsOpenIn(const Connection& db) const {
  if (!db.isOpen()) return false;
  // A connection's name stays with its database when a switch exchanges the databases of two
  // connection objects; a file opened again comes on another connection.
  if (file_.isEmpty()) return db.name() == connection_ && db.path() == path_;
  return FileOf(db.path()) == file_;
}

bool OpenedDatabase::MainStillOpen(Session& s) const {
  if (IsOpenIn(s.MainConnection)) return true;
  s.prompter().message(QStringLiteral("This window was opened on the database %1, which is no longer the open "
                                      "database. Close the window and open it again.")
                           .arg(path_));
  return false;
}

}  // namespace kw::session
