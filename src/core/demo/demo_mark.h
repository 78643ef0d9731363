#pragma once
// The mark by which the demo knows the files it wrote. A new demo remakes the files an earlier
// demo wrote, whose content nobody has changed since, and keeps every other file: the user's own,
// one the user changed, and one an earlier release wrote without the mark, whose content cannot
// be told from the user's work.

#include <QString>
#include <cstdint>

namespace kw::session {
class Connection;
}

namespace kw::demo {

// Marks the database open on `db` as the demo's: its header carries the demo's application id and
// a fingerprint of everything the file holds now (every table's name, columns and rows). Call it
// once the demo's content is committed.
void MarkAsDemoFile(session::Connection& db);

enum class DemoFileMark {
  NotAFile,    // the path names a folder, or something else that is no file
  InUse,       // another program holds the file whole: nothing of it could be read
  Unopened,    // the file could not be read (its permissions, a read error, a damaged database)
  Unreadable,  // the file is no database: it holds nothing of the demo
  None,        // the file carries no mark of the demo
  Changed,     // the demo wrote it, and it holds something else now
  Unchanged,   // the demo wrote it, and it holds what the demo wrote
};

// What the demo reads of an existing path.
struct DemoFileState {
  DemoFileMark Mark = DemoFileMark::Unreadable;
  // For a database read whole: a digest of everything it holds (DemoContentDigest).
  std::uint64_t Content = 0;
  // For a file that could not be read (Unopened): why, in the system's or the engine's words.
  QString Failure{};
};

// The mark of the database file at `path`, read without changing it.
DemoFileMark ReadDemoFileMark(const QString& path);
// The same, with the content's digest and why a file could not be read.
DemoFileState ReadDemoFileState(const QString& path);

// A digest of everything the database `schema` of `db` holds: every table's name, columns and rows,
// and the definitions of its tables and indexes. Two databases with the same digest are the same to
// every reader.
std::uint64_t DemoContentDigest(const session::Connection& db, const QString& schema = QStringLiteral("main"));

// True when the database `schema` of `db` carries the demo's mark and holds what the demo wrote.
bool HoldsWhatTheDemoWrote(const session::Connection& db, const QString& schema);

}  // namespace kw::demo
