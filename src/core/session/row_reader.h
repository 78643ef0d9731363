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
#include <optional>
#include <span>
#include <string_view>

#include "session/database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kw::session {

// Whether a RowReader or RowStatement is open on the engine handle `db` (Connection::close).
bool HasOpenRowStatements(sqlite3* db);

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

// Writing many rows fast: one statement prepared once and run again and again with new values,
// bound straight into the database engine (for the imports that store tens of thousands of rows
// in one transaction). Values are bound as they come: numbers as numbers, texts as UTF-8, blobs
// as bytes.
class RowStatement {
 public:
  // Prepares the statement; throws DbError (a closed connection, a statement the database refuses).
  RowStatement(const Connection& db, const QString& sql);
  ~RowStatement();
  RowStatement(const RowStatement&) = delete;
  RowStatement& operator=(const RowStatement&) = delete;

  // Placeholder i (from 1) of the next run.
  void bindNull(int i);
  void bindInteger(int i, std::int64_t value);
  void bindNumber(int i, double value);
  void bindText(int i, std::string_view utf8);
  // A text used in place: it must stay unchanged until the next run returns.
  void bindTextInPlace(int i, QStringView text);
  void bindBytes(int i, std::span<const std::uint8_t> bytes);
  // Every placeholder back to NULL.
  void clearBindings();

  // Runs the statement to its end and makes it ready for the next run (the values stay bound);
  // returns the rows it changed. Throws DbError.
  int run();
  // The same, but a row that a key or unique constraint refuses gives false instead of an error.
  bool runUnlessConstrained();
  // Runs a query and tells whether it gave a row; ready for the next run afterwards.
  bool hasRow();

 private:
  void check(int rc);
  // Steps to the statement's end and resets it; the result code, the error's text kept.
  int step();
  // Throws the error the last step kept, as the program tells it (ThrowStatementError).
  [[noreturn]] void fail() const;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  std::optional<DbError> error_;
  bool inUse_ = false;  // the error: another program holds the file against the change
};

// One statement run once per row of texts and numbers: the texts are used in place and every
// value is cleared after each run, so that no text is read after its row.
class RowWriter {
 public:
  // Prepares the statement; throws DbError (a closed connection, a statement the database
  // refuses).
  RowWriter(const Connection& db, const QString& sql) : statement_(db, sql) {}

  // Binds parameter i (from 1) of the next run. A text is used in place: it must stay unchanged
  // until run() returns. Throws DbError.
  void bind(int i, double value) { statement_.bindNumber(i, value); }
  void bind(int i, QStringView text) { statement_.bindTextInPlace(i, text); }
  void bindNull(int i) { statement_.bindNull(i); }

  // Runs the statement with the values bound, then readies it for the next row; returns the rows
  // it changed. Throws DbError.
  int run();

 private:
  RowStatement statement_;
};

}  // namespace kw::session
