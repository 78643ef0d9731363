#pragma once
// The mark by which the demo knows the files it wrote. A new demo remakes the files an earlier
// demo wrote, whose content nobody has changed since, and keeps every other file: the user's own,
// one the user changed, and one an earlier release wrote without the mark, whose content cannot
// be told from the user's work.

#include <QString>

namespace kw::session {
class Connection;
}

namespace kw::demo {

// Marks the database open on `db` as the demo's: its header carries the demo's application id and
// a fingerprint of everything the file holds now (every table's name, columns and rows). Call it
// once the demo's content is committed.
void MarkAsDemoFile(session::Connection& db);

enum class DemoFileMark {
  Unreadable,  // the file cannot be read as a database (no database, or another program holds it)
  None,        // the file carries no mark of the demo
  Changed,     // the demo wrote it, and it holds something else now
  Unchanged,   // the demo wrote it, and it holds what the demo wrote
};

// The mark of the database file at `path`, read without changing it.
DemoFileMark ReadDemoFileMark(const QString& path);

}  // namespace kw::demo
