#include "session/row_reader.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QDateTime>
#include <unordered_map>

#include "session/dates.h"
#include "session/storable.h"

namespace kw::session {

namespace {

// How many statements of ours are open on each engine handle. The driver's close cannot close a
// handle under them; Connection::close leaves it to the last of them instead.
std::unordered_map<sqlite3*, int>& OpenStatements() {
  static std::unordered_map<sqlite3*, int> open;
  return open;
}

// Counts a statement prepared on `db`. A text that holds no statement (empty, or only a comment)
// prepares to none: nothing is open then, and nothing is counted that Finalize would not let go.
void Opened(sqlite3* db, sqlite3_stmt* statement) {
  if (statement) ++OpenStatements()[db];
}

// Finalizes a statement counted by Opened. The handle may be gone after this (a connection closed
// under the statement goes with its last one): it is only a key here.
void Finalize(sqlite3* db, sqlite3_stmt* statement) {
  if (!statement) return;
  sqlite3_finalize(statement);
  const auto it = OpenStatements().find(db);
  if (it != OpenStatements().end() && --it->second == 0) OpenStatements().erase(it);
}

// The engine's description of its last failure, with its primary result code.
DbError ErrorOf(sqlite3* db) { return DbError(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_errcode(db) & 0xff); }

// The statement prepared; throws DbError when the database refuses it.
sqlite3_stmt* Prepare(sqlite3* db, const QString& sql) {
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &statement, nullptr) != SQLITE_OK) {
    const DbError error = ErrorOf(db);
    sqlite3_finalize(statement);
    throw error;
  }
  return statement;
}

// Binds a value in the form Connection binds it (Storable): dates as ISO text or NULL, yes/no as 1/0.
int Bind(sqlite3_stmt* statement, int index, const QVariant& value) {
  const QVariant v = Storable(value);
  if (IsNull(v)) return sqlite3_bind_null(statement, index);
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return sqlite3_bind_int64(statement, index, v.toLongLong());
    case QMetaType::Double:
      return sqlite3_bind_double(statement, index, v.toDouble());
    case QMetaType::QByteArray: {
      const QByteArray bytes = v.toByteArray();
      return sqlite3_bind_blob(statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
      const QByteArray text = v.toString().toUtf8();
      return sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  }
}

bool Digits(std::string_view s, std::size_t from, std::size_t count, int& value) {
  value = 0;
  for (std::size_t k = from; k < from + count; ++k) {
    if (s[k] < '0' || s[k] > '9') return false;
    value = value * 10 + (s[k] - '0');
  }
  return true;
}

}  // namespace

bool HasOpenRowStatements(sqlite3* db) { return OpenStatements().contains(db); }

RowReader::RowReader(const Connection& db, const QString& sql, const QVariantList& values)
    : db_(SqliteHandle(db)), statement_(Prepare(db_, sql)) {
  for (int i = 0; i < values.size(); ++i) {
    if (Bind(statement_, i + 1, values[i]) != SQLITE_OK) {
      const DbError error = ErrorOf(db_);
      sqlite3_finalize(statement_);
      statement_ = nullptr;
      throw error;
    }
  }
  Opened(db_, statement_);
}

RowReader::~RowReader() { Finalize(db_, statement_); }

bool RowReader::next() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw ErrorOf(db_);
}

bool RowReader::isNull(int i) const { return sqlite3_column_type(statement_, i) == SQLITE_NULL; }

double RowReader::number(int i) const { return sqlite3_column_double(statement_, i); }

std::int64_t RowReader::integer(int i) const { return sqlite3_column_int64(statement_, i); }

std::string_view RowReader::text(int i) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(statement_, i));
  if (!p) return {};
  return {p, static_cast<std::size_t>(sqlite3_column_bytes(statement_, i))};
}

std::span<const std::uint8_t> RowReader::bytes(int i) const {
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, i));
  if (!p) return {};
  return {p, static_cast<std::size_t>(sqlite3_column_bytes(statement_, i))};
}

QDate RowReader::date(int i) const {
  // The form the program writes, YYYY-MM-DD with or without a time, read without a detour.
  const std::string_view s = text(i);
  int year = 0;
  int month = 0;
  int day = 0;
  if (s.size() >= 10 && (s.size() == 10 || s[10] == ' ' || s[10] == 'T') && s[4] == '-' && s[7] == '-' &&
      Digits(s, 0, 4, year) && Digits(s, 5, 2, month) && Digits(s, 8, 2, day)) {
    const QDate date(year, month, day);
    if (date.isValid()) return date;
  }
  if (isNull(i)) return DateFromSql(QVariant());
  return DateFromSql(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
}

RowStatement::RowStatement(const Connection& db, const QString& sql) : db_(SqliteHandle(db)) {
  try {
    statement_ = Prepare(db_, sql);
  } catch (const DbError& e) {
    ThrowStatementError(db, e, false);
  }
  Opened(db_, statement_);
}

RowStatement::~RowStatement() { Finalize(db_, statement_); }

void RowStatement::check(int rc) {
  if (rc != SQLITE_OK) throw ErrorOf(db_);
}

void RowStatement::bindNull(int i) { check(sqlite3_bind_null(statement_, i)); }

void RowStatement::bindInteger(int i, std::int64_t value) { check(sqlite3_bind_int64(statement_, i, value)); }

void RowStatement::bindNumber(int i, double value) { check(sqlite3_bind_double(statement_, i, value)); }

void RowStatement::bindText(int i, std::string_view utf8) {
  check(sqlite3_bind_text(statement_, i, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
}

void RowStatement::bindTextInPlace(int i, QStringView text) {
  // A null view would bind NULL: an empty text stays an empty text.
  static const char16_t empty[] = u"";
  const void* chars = text.isNull() ? static_cast<const void*>(empty) : text.utf16();
  check(sqlite3_bind_text16(statement_, i, chars, static_cast<int>(text.size() * 2), SQLITE_STATIC));
}

void RowStatement::clearBindings() { sqlite3_clear_bindings(statement_); }

void RowStatement::bindBytes(int i, std::span<const std::uint8_t> bytes) {
  check(sqlite3_bind_blob(statement_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
}

int RowStatement::step() {
  int rc;
  while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    error_ = ErrorOf(db_);
    // Another program holds the file: the change is refused as every change of the program is.
    inUse_ = error_->number() == SQLITE_BUSY && !sqlite3_stmt_readonly(statement_);
  }
  sqlite3_reset(statement_);
  return rc;
}

void RowStatement::fail() const {
  if (inUse_) throw DatabaseInUse();
  throw *error_;
}

int RowStatement::run() {
  if (step() != SQLITE_DONE) fail();
  return sqlite3_changes(db_);
}

bool RowStatement::runUnlessConstrained() {
  const int rc = step();
  if ((rc & 0xff) == SQLITE_CONSTRAINT) return false;
  if (rc != SQLITE_DONE) fail();
  return true;
}

bool RowStatement::hasRow() {
  const int rc = sqlite3_step(statement_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    const DbError error = ErrorOf(db_);
    sqlite3_reset(statement_);
    throw error;
  }
  sqlite3_reset(statement_);
  return rc == SQLITE_ROW;
}

int RowWriter::run() {
  // The texts bound in place are let go whether the row was written or not.
  struct Clear {
    RowStatement& q;
    ~Clear() { q.clearBindings(); }
  } clear{statement_};
  return statement_.run();
}

}  // namespace kw::session
