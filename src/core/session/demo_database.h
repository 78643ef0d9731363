#pragma once
// The database a new user first meets.

#include <QString>

namespace kw::session {

// Creates a new main database at `path` holding the demo model described in data/demo (compiled
// into the program): calendar, climate, grid, customer types with profiles, end uses and the
// case "TWO". Throws DbError when the file exists or cannot be written, kw::demo::DemoError
// when the description is faulty; either way no database is left behind.
void CreateDemoDatabase(const QString& path);

}  // namespace kw::session
