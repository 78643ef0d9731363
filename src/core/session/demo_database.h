#pragma once
// The databases a new user first meets.

#include <QString>

namespace kw::session {

// Creates a new main database at `path` holding the demo model described in data/demo (compiled
// into the program): calendar, climate, grid, customer types with profiles, end uses and the
// case "TWO"; and, unless the folder holds them already, the demo's metered single-customer
// database beside it (DemoMeteredDatabasePath) and its metered end-use database
// (DemoEndUseMeteredDatabasePath), which the customer types' and the end uses' analysis recipes
// name. Throws DbError when the file exists or cannot be
// written, kw::demo::DemoError when the description is faulty; either way no database is left
// behind.
void CreateDemoDatabase(const QString& path);

// The demo's metered database that belongs to the demo main database at `path`: "single_demo.db"
// in the same folder, as an absolute path.
QString DemoMeteredDatabasePath(const QString& path);

// The demo's metered end-use database that belongs to the demo main database at `path`:
// "SingleEnduse_demo.db" in the same folder, as an absolute path.
QString DemoEndUseMeteredDatabasePath(const QString& path);

}  // namespace kw::session
