#pragma once
// What a database file holds, table by table, so that a test can tell which tables a step
// changed.

#include <QByteArray>
#include <QString>
#include <map>
#include <string>

namespace kw::test {

// Each table of the database file at `path` as a digest of its rows (read through a connection of
// its own, so that only what is committed counts).
std::map<QString, QByteArray> Contents(const QString& path);
// The same, each value read with "<folder>" in place of `folder`, so that databases made in
// different scratch folders, whose rows name files in them, compare.
std::map<QString, QByteArray> Contents(const QString& path, const QString& folder);

// The tables whose rows differ, comma-separated: those changed, added or gone.
std::string Changed(const std::map<QString, QByteArray>& before, const std::map<QString, QByteArray>& after);

}  // namespace kw::test
