#pragma once
// The databases a new user first meets.

#include <QString>
#include <QStringList>
#include <vector>

namespace kw::session {

// What a demo set-up did with one of its files.
struct DemoFile {
  enum class Fate {
    Made,    // there was none
    Remade,  // an earlier demo wrote it and nothing was changed since: this demo's now
    Kept,    // the user's, changed since the demo wrote it, or an earlier release's unmarked
  };
  QString Path;
  Fate Done = Fate::Made;
  QString Told;  // for a kept file: which file is kept, why, and what the demo then lacks
};

struct DemoCreation {
  std::vector<DemoFile> Files;  // the main database first
  // True when the main database now holds this demo: made or remade.
  bool Written() const { return !Files.empty() && Files.front().Done != DemoFile::Fate::Kept; }
  // The words for every file kept.
  QStringList Told() const;
};

// Writes the demo model described in data/demo (compiled into the program) to the main database
// at `path` — calendar, climate, grid, customer types with profiles, end uses and the cases "TWO"
// and "YEARS" — and beside it the demo's metered single-customer database
// (DemoMeteredDatabasePath) and its metered end-use database (DemoEndUseMeteredDatabasePath),
// which the analysis recipes name. Each file is written where there is none and remade where an
// earlier demo wrote it and nothing has changed since (by the demo's mark, demo/demo_mark.h);
// any other file is kept with words that say why and what the demo then lacks. A main database
// kept keeps the files beside it too: nothing is written. Throws DbError when a file cannot be
// written, kw::demo::DemoError when the description is faulty; a file that could not be written
// is as it was.
DemoCreation CreateDemoDatabase(const QString& path);

// The demo's metered database that belongs to the demo main database at `path`: "single_demo.db"
// in the same folder, as an absolute path.
QString DemoMeteredDatabasePath(const QString& path);

// The demo's metered end-use database that belongs to the demo main database at `path`:
// "SingleEnduse_demo.db" in the same folder, as an absolute path.
QString DemoEndUseMeteredDatabasePath(const QString& path);

}  // namespace kw::session
