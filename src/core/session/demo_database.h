#pragma once
// The databases a new user first meets.

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace kw::session {

// What a demo set-up did with one of its files.
struct DemoFile {
  enum class Fate {
    Made,    // there was none
    Remade,  // an earlier demo wrote it and nothing was changed since: this demo's now, written
             // again in place where it held other content, so that a program that has it open
             // goes on working on it
    Kept,    // the user's, changed since the demo wrote it, an earlier release's unmarked, one
             // another program holds, or no file at all
  };
  QString Path;
  Fate Done = Fate::Made;
  QString Told;  // for a kept file: which file is kept, why, and what the demo then lacks
};

// A demo refused before anything is read or written: the path named cannot hold the demo's model.
class DemoRefused : public std::runtime_error {
 public:
  explicit DemoRefused(const QString& text) : std::runtime_error(text.toStdString()) {}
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
// which the analysis recipes name as the files beside the model, wherever the folder is copied.
// Each file is written where there is none and remade where an earlier demo wrote it and nothing
// has changed since (by the demo's mark, demo/demo_mark.h): in place, through the database engine,
// never by putting another file in its place, so that a program that has it open goes on working
// on it; one that already holds what this demo writes is left untouched. Any other file is kept,
// with words that say why and, where its content was read, what the demo then lacks: one another
// program holds, one the user changed or wrote, a folder. A main database kept keeps the files
// beside it too: nothing is written. The content is made in memory and the files are written at
// the end, a stop then waiting until they are whole, so that nothing half made is ever left; what
// a run killed outright left of a file it was making (the file and its journal) is removed by the
// next run, which waits while another run writes into the folder. Throws DemoRefused for a `path`
// that names one of the files beside the model, DbError naming the file when a file cannot be
// written, and kw::demo::DemoError when the description is faulty; a failure leaves every file as
// it was.
DemoCreation CreateDemoDatabase(const QString& path);

// The demo's metered database that belongs to the demo main database at `path`: "single_demo.db"
// in the same folder, as an absolute path.
QString DemoMeteredDatabasePath(const QString& path);

// The demo's metered end-use database that belongs to the demo main database at `path`:
// "SingleEnduse_demo.db" in the same folder, as an absolute path.
QString DemoEndUseMeteredDatabasePath(const QString& path);

}  // namespace kw::session
