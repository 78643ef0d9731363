#pragma once
// How the demo set-up writes its databases: a new file filled in one transaction, row by row with
// bound values.

#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

#include "session/database.h"
#include "session/schema.h"

namespace kw::demo {

// The values of one row by column.
using Row = std::vector<std::pair<QString, QVariant>>;

// Inserts one row with bound values.
void Insert(session::Connection& db, const QString& table, const Row& row);

// Gives the empty database open on `db` the full schema of `kind` and lets `write` fill it in one
// transaction, then marks it as the demo's (MarkAsDemoFile, demo_mark.h). Throws DbError when the
// database refuses, and whatever `write` throws.
void FillNewDatabase(session::Connection& db, session::DatabaseKind kind,
                     const std::function<void(session::Connection&)>& write);

// The same in a new database file at `path`. Throws DbError when the file exists or cannot be
// written, and whatever `write` throws; a database that could not be completed is removed again.
void WriteNewDatabase(const QString& path, session::DatabaseKind kind,
                      const std::function<void(session::Connection&)>& write);

}  // namespace kw::demo
