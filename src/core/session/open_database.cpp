#include "session/open_database.h"

#include <QFileInfo>

namespace kw::session {

bool BrowseForDatabase(Session& s, QString& path) {
  FileDialogRequest r;
  r.title = QStringLiteral("Database file");
  r.filter = QStringLiteral("db files (*.db)");
  r.defaultSuffix = QStringLiteral("db");
  r.initialName = path.isEmpty() ? QStringLiteral("*.db") : path;
  if (!r.initialName.contains(QLatin1Char('/'))) r.directory = s.ProgramFolder;
  const auto chosen = s.prompter().openFile(r);
  if (!chosen || chosen->isEmpty()) return false;
  path = *chosen;
  return true;
}

bool OpenDatabase(Session& s, QString& path, Connection& db) {
  try {
    if (path.contains(QLatin1Char('*')) && !BrowseForDatabase(s, path)) return false;
    db.open(s.ResolveDbPath(path));
    return true;
  } catch (const DbError&) {
    if (!BrowseForDatabase(s, path)) return false;
    db.open(s.ResolveDbPath(path));
    return true;
  }
}

}  // namespace kw::session
