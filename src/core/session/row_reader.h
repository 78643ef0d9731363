#pragma once
// Reading many rows fast: a forward-only query on a connection whose values are read in place from
// the database engine — text as its UTF-8 bytes, blobs as their bytes, numbers as numbers — with no
// copy and nothing allocated per row. For the readers that go through tens of thousands of rows
// (the profile stores, metered days); everything else reads through Connection::query. Values are
// bound as Connection binds them.
//
// Writing many rows fast: one statement prepared once and run once per row, its values bound on
// the database engine directly, for the imports that store tens of thousands of rows in one
// transaction.

#include <QDate>
#include <QStringView>
#include <QVariantList>
#include <cstdint>
#include <span>
#include <string_view>

#include "session/database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kw::session {

class RowReader {
 public:
  // Prepares and starts the query; throws DbError (a closed connection, a statement the database
  // refuses).
  RowReader(const Connection& db, const QString& sql, const QVariantList& values = {});
  ~RowReader();
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  // Steps to the next row; false after the last. Throws DbError.
  bool next();

  // Column i of the current row. A text or blob stays valid until the next step.
  bool isNull(int i) const;
  double number(int i) const;          // Null: 0
  std::int64_t integer(int i) const;   // Null: 0
  std::string_view text(int i) const;  // UTF-8; Null: empty
  std::span<const std::uint8_t> bytes(int i) const;
  // A date column (ISO text, with or without a time of day), as DateFromSql reads it.
  QDate date(int i) const;

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
};

class RowWriter {
 public:
  // Prepares the statement; throws DbError (a closed connection, a statement the database
  // refuses).
  RowWriter(const Connection& db, const QString& sql);
  ~RowWriter();
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  // Binds parameter i (from 1) of the next run. A text is used in place: it must stay unchanged
  // until run() returns. Throws DbError.
  void bind(int i, double value);
  void bind(int i, QStringView text);

  // Runs the statement with the values bound, then readies it for the next row; returns the rows
  // it changed. Throws DbError.
  int run();

 private:
  void check(int rc);
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace kw::session
