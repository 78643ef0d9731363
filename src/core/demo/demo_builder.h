#pragma once
// The demo database: a small but complete model (calendar, climate, grid, customer types with
// their profiles, end uses and the case "TWO") built from the readable description in
// data/demo, so that a new user can estimate a case at once, calibrate it to its infeed and
// analyse its profiles from the demo's metered databases.

#include <QString>

namespace kw::demo {

// The description compiled into the program: the files of data/demo as the Qt resource folder
// ":/demo".
QString BuiltInDemoDescription();

// Reads the description in `descriptionFolder` and writes the demo database to a new file at
// `path`: the full schema of a main database and every row of the model, with the demo case's
// metered load (its infeed as the grid's meter records it, demo_load.h), in one transaction,
// with bound values. The same description always gives the same rows. Throws DemoError for a
// faulty description (before any file is made) and DbError when the file exists or cannot be
// written; a database that could not be completed is removed again. The analysis recipes of the
// end uses name `endUseMeteredDatabase` as their metered database (none when empty).
void BuildDemoDatabase(const QString& path, const QString& descriptionFolder,
                       const QString& endUseMeteredDatabase = {});

}  // namespace kw::demo
