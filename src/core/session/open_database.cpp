#include "session/open_database.h"

#include <QFileInfo>

#include "session/schema.h"

namespace kw::session {

namespace {

QString FolderOf(const QString& file) { return QFileInfo(file).absolutePath(); }

// Opens the file and, for a main database, checks that it is one; a refused file is closed.
void OpenChecked(Session& s, const QString& path, Connection& db, bool mainDatabase) {
  const QString file = s.ResolveDbPath(path);
  db.open(file);
  if (mainDatabase) {
    try {
      RequireMainDatabase(db);
    } catch (...) {
      db.close();
      throw;
    }
  }
  if (file != QLatin1String(":memory:")) s.DatabaseFolder = FolderOf(file);
}

bool Open(Session& s, QString& path, Connection& db, bool mainDatabase, const QString& startFolder) {
  try {
    if (path.contains(QLatin1Char('*')) && !BrowseForDatabase(s, path, startFolder)) return false;
    OpenChecked(s, path, db, mainDatabase);
    return true;
  } catch (const ForeignDatabase& e) {
    // The file itself opened, so the user is told why the dialog comes up.
    s.prompter().message(kw::session::FailureText(e, e.description()));
  } catch (const DbError& e) {
    // A file another program holds whole is no wrong file: the caller says so, and the user may
    // try it again, rather than be sent to pick another without a word.
    if (InUseByAnotherProgram(e)) throw;
  }
  if (!BrowseForDatabase(s, path, startFolder)) return false;
  OpenChecked(s, path, db, mainDatabase);
  return true;
}

}  // namespace

QString OpenDatabaseFolder(const Connection& db) {
  if (!db.isOpen() || db.path().isEmpty() || db.path() == QLatin1String(":memory:")) return {};
  return FolderOf(db.path());
}

bool BrowseForDatabase(Session& s, QString& path, const QString& startFolder) {
  FileDialogRequest r;
  r.title = QStringLiteral("Database file");
  r.filter = QStringLiteral("db files (*.db)");
  r.defaultSuffix = QStringLiteral("db");
  r.initialName = path.isEmpty() ? QStringLiteral("*.db") : path;
  if (!r.initialName.contains(QLatin1Char('/'))) {
    r.directory = !startFolder.isEmpty()        ? startFolder
                  : !s.DatabaseFolder.isEmpty() ? s.DatabaseFolder
                                                : s.ProgramFolder;
  }
  const auto chosen = s.prompter().openFile(r);
  if (!chosen || chosen->isEmpty()) return false;
  path = *chosen;
  s.DatabaseFolder = FolderOf(path);
  return true;
}

bool OpenDatabase(Session& s, QString& path, Connection& db, const QString& startFolder) {
  return Open(s, path, db, false, startFolder);
}

bool OpenMainDatabase(Session& s, QString& path, Connection& db, const QString& startFolder) {
  return Open(s, path, db, true, startFolder);
}

}  // namespace kw::session
