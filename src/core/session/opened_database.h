#pragma once
// The database a window or a grid was opened on. The main database can be switched to another
// file while windows stay open, holding rows, keys and selections read from the file they were
// opened on: whatever they write must go to that file or nowhere. So each keeps the database it
// was opened on and checks, before it writes, that the connection still holds it. The same file
// opened again is the same database.

#include <QString>

#include "session/database.h"

namespace kw::session {

class Session;

class OpenedDatabase {
 public:
  // The database `db` holds now.
  explicit OpenedDatabase(const Connection& db);
  // The session's main database as it is now.
  explicit OpenedDatabase(const Session& s);

  // The file's path as it was opened.
  const QString& path() const { return path_; }
  // Whether `db` is open on this database: the same file, or for a database of no file (one in
  // memory) the very same database.
  bool IsOpenIn(const Connection& db) const;

  // For a window's command that writes to the main database, before it writes: true when the
  // session's main database is the one the window was opened on; otherwise tells the user so
  // and returns false.
  bool MainStillOpen(Session& s) const;

 private:
  QString path_;
  QString file_;        // the file's canonical path; empty for a database of no file
  QString connection_;  // the connection of a database of no file
};

}  // namespace kw::session
