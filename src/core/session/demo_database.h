#pragma once
// The database a new user first meets.

#include <QString>

namespace kw::session {

// Creates a new main database at `path` with the full schema and the case "TWO".
// Throws DbError when the file exists or cannot be written.
void CreateDemoDatabase(const QString& path);

}  // namespace kw::session
