#pragma once
// The database layer: named SQLite connections, transactions, bound queries and the catalog.
// Every access of the program to its databases goes through here. Values are always bound;
// table and column names are checked (`CheckIdentifier`) before they enter a statement.

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "session/prompter.h"

struct sqlite3;

namespace kw::session {

// A failure of the database or of a statement; what() is the description shown to the user.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& description, int number = 0)
      : std::runtime_error(description.toStdString()), number_(number) {}
  QString description() const { return QString::fromStdString(what()); }
  // The database engine's result code for a failure it reported (5 busy, 10 I/O error, 13 disk
  // full, 19 a constraint or a trigger refused, …); 0 for a failure the program found itself.
  int number() const { return number_; }

 private:
  int number_ = 0;
};

// A change the database does not take now, told by its own message, which says why and when to
// try again: long work of the program lets window events run (ChangeRefusal), or another program
// holds the database file (kDatabaseInUse). Nothing of the change is stored. Its message stands
// alone: a step that reports its failures with words of its own tells this one as it is
// (FailureText).
class ChangeRefused : public DbError {
 public:
  explicit ChangeRefused(const QString& message) : DbError(message) {}
};

// A change refused because another program holds the database file (kDatabaseInUse, prompter.h).
class DatabaseInUse : public ChangeRefused {
 public:
  DatabaseInUse() : ChangeRefused(kDatabaseInUse) {}
};

// True when `e` is the failure of a statement because another program holds the database file: a
// change refused (DatabaseInUse), or a read that waited for the file in vain, as it does while
// the other program holds it whole (an exclusive lock, a write being committed).
bool InUseByAnotherProgram(const std::exception& e);

// The message that tells the failure `e` of a step: `told`, the step's own words for it, or for a
// refused change (ChangeRefused) its message alone, as for a read of a database another program
// holds, which keeps the step from its change alike (kDatabaseInUse).
QString FailureText(const std::exception& e, const QString& told);

// The message that tells the failure `e` that stopped an import: `told`, its own words, which name
// the line; or, for a change the database refuses (FailureText), that message alone — naming no
// line, none being at fault — and, for an import of a file, that nothing of `file` is stored.
QString ImportFailureText(const std::exception& e, const QString& told,
                          const QString& file = QStringLiteral("the file"));
// The one message of long work that a failure `e` stopped before it stored anything: what the
// failure is (FailureText: `told`, or the message of a database another program holds) and, on a
// line of its own, `stopped`, which says where the work stopped and that nothing is stored.
QString StoppedWorkText(const std::exception& e, const QString& told, const QString& stopped);
// How an import's refusal names what it reads (ImportFailureText): the file, or nothing for a
// text pasted from the clipboard.
inline QString ImportedFile(bool fromClipboard) { return fromClipboard ? QString() : QStringLiteral("the file"); }

// The error's number, `between` (a blank unless a message runs them together) and its
// description, as the messages that carry the number show an error; the description alone for an
// error without a number, one the program found itself.
QString NumberAndDescription(const std::exception& e, QStringView between = u" ");

// Column types by the numbers the program has always used for them.
enum class ColumnType : int {
  Integer = 2,   // 16-bit whole number
  Long = 3,      // 32-bit whole number
  Single = 4,    // 32-bit float
  Double = 5,    // 64-bit float
  Date = 7,      // ISO date text, or date and time
  YesNo = 11,    // 1 / 0
  Byte = 17,     // 0..255
  Text = 202,    // text of a given size
  Memo = 203,    // text without a size
  Binary = 205,  // BLOB (packed day curves)
};

// One column as the catalog reports it.
struct ColumnInfo {
  QString name;
  ColumnType type = ColumnType::Text;
  int size = 0;        // defined size of a text column (bytes of a sized BLOB), 0 otherwise
  bool isKey = false;  // part of the primary key
};

// The SQL type text for a column type (what the schema declares and the catalog reads back).
QString SqlTypeName(ColumnType type, int size);
// The column type of a declared SQL type text.
ColumnType ColumnTypeOfSql(const QString& declared, int* size = nullptr);

// Quotes a name for use in a statement. Throws DbError for a name that holds anything but
// letters, digits, blanks and underscores, so outside text can never change a statement.
QString QuoteIdent(const QString& name);
// True when the text is usable as an identifier (see QuoteIdent).
bool IsPlainIdentifier(const QString& name);

// A condition of a WHERE clause with its bound value.
struct Condition {
  enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Like, IsNull, NotNull, In };
  QString column;
  Op op = Op::Eq;
  QVariant value;         // Eq..Like
  QVariantList values{};  // In
};

// A conjunction of conditions, written as SQL with positional placeholders.
class Where {
 public:
  Where() = default;
  Where& add(const QString& column, Condition::Op op, const QVariant& value = {});
  Where& eq(const QString& column, const QVariant& value) { return add(column, Condition::Op::Eq, value); }
  Where& in(const QString& column, const QVariantList& values);
  bool empty() const { return conditions_.empty(); }
  const std::vector<Condition>& conditions() const { return conditions_; }
  // " WHERE a = ? AND b LIKE ?" (empty text when there is no condition).
  QString sql() const;
  // The values in placeholder order.
  QVariantList values() const;

 private:
  std::vector<Condition> conditions_;
};

// A connection to one SQLite database file. Each object owns a uniquely named Qt connection.
class Connection {
 public:
  explicit Connection(QString name = {});
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens an existing database file; throws DbError when it is missing or no database.
  void open(const QString& path);
  // The same for reading only: every statement that would change the file is refused.
  void openReadOnly(const QString& path);
  // Creates a new, empty database file (an existing file is refused) and opens it.
  void create(const QString& path);
  // Opens an in-memory database (tests, scratch work).
  void openMemory();
  void close();
  bool isOpen() const;
  QString path() const { return path_; }
  QString name() const { return name_; }

  // Transactions; nesting is refused. rollback() of nothing open does nothing. `task` names long
  // work that holds the transaction while it lets window events run ("an import"), for the
  // refusal of a change a window would make meanwhile (ChangeRefusal), which beginTransaction
  // throws too (ChangeRefused). A commit refused because another program holds the file rolls
  // back and throws ChangeRefused (kDatabaseInUse).
  void beginTransaction(const QString& task = {});
  void commit();
  void rollback();
  bool inTransaction() const { return inTransaction_; }
  // The task of the open transaction; empty when none is open or it was begun without one.
  QString transactionTask() const { return inTransaction_ ? task_ : QString(); }
  // True when the database itself has ended the transaction begun here, on an error that rolls
  // back a whole transaction (a trigger's RAISE(ROLLBACK), a full disk, an I/O error): what it
  // held is gone and statements now run outside any transaction. rollback() clears the state.
  bool transactionEnded() const;

  // True while the transaction open here is held by work that lets window events run, and the
  // code now running is one of those events (events_run.h).
  bool heldByWork() const;
  // True when both connections are open on the same database file.
  bool sameFile(const Connection& other) const;

  // Runs a statement with bound values; returns the rows it changed. A statement that would
  // change the database is refused (ChangeRefused) while work holds it (ChangeRefusal), and when
  // another program holds the file (kDatabaseInUse); any other failure throws DbError.
  int exec(const QString& sql, const QVariantList& values = {});
  // Prepares and runs a query with bound values, ready for next().
  QSqlQuery query(const QString& sql, const QVariantList& values = {}) const;
  // The first column of the first row, or an invalid QVariant when there is no row.
  QVariant scalar(const QString& sql, const QVariantList& values = {}) const;

  // Catalog.
  QStringList tables() const;
  bool hasTable(const QString& table) const;
  // The table's name as stored (catalog spelling), or empty when it has no such table.
  QString tableName(const QString& table) const;
  std::vector<ColumnInfo> columns(const QString& table) const;
  std::optional<ColumnInfo> column(const QString& table, const QString& column) const;
  void addColumn(const QString& table, const QString& column, ColumnType type, int size);
  void renameTable(const QString& from, const QString& to);

  QSqlDatabase database() const;
  // Throws the failure of a query prepared or run on this connection, told as exec() tells it.
  [[noreturn]] void throwError(const QSqlQuery& q) const;

  // Exchanges the databases of two connection objects (a switch keeps the old one open until
  // the new one has proved usable). Refused (DbError) while either has a transaction open.
  void swap(Connection& other);

 private:
  void ensureOpen() const;
  void openFile(const QString& path, const QString& options);
  // Every statement prepared on the open database passes the refusal of changes (ChangeRefusal).
  void guardChanges();
  QString name_;
  QString path_;
  QString file_;  // the canonical path of the database file; empty in memory
  bool inTransaction_ = false;
  QString task_;
  int eventLevel_ = 0;  // the level of window events the transaction was begun at
};

// A change about to be made on `db` (a grid's edit, insert, delete or paste, a day edited, any
// statement that writes) from one of the window events that long work lets run (LongWork,
// events_run.h), whether or not the work holds a transaction: where it holds one of the database
// file, on this connection or another of the program's, the change would join it, to be committed
// or undone with the work's changes whatever the user was told; where it holds none, the work
// would write over the change or read it half made. The message that refuses the change then,
// naming the work; nothing when no long work runs. A transaction held while events run by work
// that marks itself nowhere is refused as "other work". Every statement prepared on a connection
// is held to it.
std::optional<QString> ChangeRefusal(const Connection& db);

// Throws the failure `e` of a statement prepared or run on `db` as exec() tells it: a change
// refused while other work or another program holds the database is ChangeRefused. `changes`
// says whether the statement would change the database.
[[noreturn]] void ThrowStatementError(const Connection& db, const DbError& e, bool changes);

// A metered single-customer database as the window, or the run, that opened it works on it: the
// connection (`SingleCustConnection`), whether the days are keyed by the register's ALIAS
// (`MeteredDataUsesAlias`, read at every opening) and the path it was opened by, as its holder
// names it. Each holder has its own, so opening, switching or closing one never moves or closes
// another's.
class MeteredDatabase : public Connection {
 public:
  explicit MeteredDatabase(QString name = QStringLiteral("metered")) : Connection(std::move(name)) {}
  bool UsesAlias = false;
  QString Path;
};

// The SQLite handle behind an open connection; throws DbError when it is closed.
sqlite3* SqliteHandle(const Connection& db);

// Holds a transaction of a connection for a scope: whatever is not committed when the scope
// ends (a return on the way, an exception) is rolled back. Nesting is refused as by the connection.
class TransactionScope {
 public:
  explicit TransactionScope(Connection& db, const QString& task = {}) : db_(db) { db_.beginTransaction(task); }
  ~TransactionScope() {
    if (db_.inTransaction()) db_.rollback();
  }
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;
  void Commit() { db_.commit(); }
  void Rollback() { db_.rollback(); }

 private:
  Connection& db_;
};

// Reads a value of a row as the program's types; Null and empty give the fallback.
QString TextOf(const QVariant& v, const QString& fallback = {});
double NumberOf(const QVariant& v, double fallback = 0.0);
bool IsNull(const QVariant& v);

}  // namespace kw::session
