#pragma once
// Opening a database file, with the file dialog when the path is a pattern or fails to open.

#include <QString>

#include "session/session.h"

namespace kw::session {

// Opens `path` on `db`. A path holding "*" is a pattern from which the user picks a file first;
// a path that fails to open gets one more try through the dialog, which starts as
// BrowseForDatabase says. Returns false when a dialog was cancelled; a failure of the second try
// throws DbError with the reason. `path` becomes the file the user picked.
bool OpenDatabase(Session& s, QString& path, Connection& db, const QString& startFolder = {});

// Opens a main database as OpenDatabase does, and refuses a file that is no main database
// (RequireMainDatabase) as one that failed to open: the first refusal is shown before the
// dialog, a refusal of the second try is thrown as ForeignDatabase. A refused file is closed
// again as it was found; nothing is written to it.
bool OpenMainDatabase(Session& s, QString& path, Connection& db, const QString& startFolder = {});

// Lets the user pick a database file, starting at `path` (a file or a pattern). A path without a
// folder opens in `startFolder` (the folder of the open database of the kind asked for), else in
// the folder of the database last opened or chosen, else in the program's folder. Returns false
// on Cancel; otherwise `path` becomes the chosen file.
bool BrowseForDatabase(Session& s, QString& path, const QString& startFolder = {});

// The folder of the file open on `db`; empty when it is closed.
QString OpenDatabaseFolder(const Connection& db);

}  // namespace kw::session
