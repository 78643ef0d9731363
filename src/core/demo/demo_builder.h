#pragma once
// The demo database: a small but complete model (calendar, climate, grid, customer types with
// their profiles, end uses and the case "TWO") built from the readable description in
// data/demo, so that a new user can estimate a case at once, calibrate it to its infeed and
// analyse its profiles from the demo's metered databases.

#include <QString>

namespace kw::session {
class Connection;
}

namespace kw::demo {

struct DemoModel;

// The metered databases that the demo's analysis recipes name: the customer types' and the end
// uses', as a recipe's DATABASE names them ("./single_demo.db": the file beside the model). An empty
// path names none (" ", the recipe then takes the metered database the user has).
struct DemoRecipeDatabases {
  QString metered;
  QString endUses;
};

// The description compiled into the program: the files of data/demo as the Qt resource folder
// ":/demo".
QString BuiltInDemoDescription();

// Reads the description in `descriptionFolder` and writes the demo database to a new file at
// `path`: the full schema of a main database and every row of the model, with the demo case's
// metered load (its infeed as the grid's meter records it, demo_load.h), in one transaction,
// with bound values. The same description always gives the same rows. Throws DemoError for a
// faulty description (before any file is made) and DbError when the file exists or cannot be
// written; a database that could not be completed is removed again. The analysis recipes name
// the metered databases of `recipes`.
void BuildDemoDatabase(const QString& path, const QString& descriptionFolder, const DemoRecipeDatabases& recipes = {});
// The same in the empty database open on `db` (a new file, or one in memory), from `model` read
// before.
void BuildDemoDatabase(session::Connection& db, const DemoModel& model, const DemoRecipeDatabases& recipes);

}  // namespace kw::demo
