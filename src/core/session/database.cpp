#include "session/database.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <atomic>

#include "session/dates.h"
#include "session/events_run.h"
#include "session/row_reader.h"
#include "session/storable.h"

namespace kw::session {

namespace {

std::atomic<int> connectionCounter{0};

// The program's connections, so that a change on one is refused while work holds a transaction of
// the same file on another.
std::vector<const Connection*>& Connections() {
  static std::vector<const Connection*> connections;
  return connections;
}

// Whether an action of a statement being prepared changes the database (the engine's authorizer
// codes). A rollback is no change: it is how long work that is being stopped lets go of its
// transaction.
bool ChangesDatabase(int action, const char* detail) {
  switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_SAVEPOINT:
      return true;
    case SQLITE_TRANSACTION:
      return !detail || qstricmp(detail, "ROLLBACK") != 0;
    default:
      return false;
  }
}

int AuthorizeStatement(void* connection, int action, const char* detail, const char*, const char*, const char*) {
  if (EventLevel() == 0 || !ChangesDatabase(action, detail)) return SQLITE_OK;
  return ChangeRefusal(*static_cast<const Connection*>(connection)) ? SQLITE_DENY : SQLITE_OK;
}

// Whether a prepared statement would change the database.
bool StatementChanges(const QSqlQuery& q) {
  const QSqlResult* result = q.result();
  if (!result) return false;
  const QVariant handle = result->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0) return false;
  sqlite3_stmt* statement = *static_cast<sqlite3_stmt* const*>(handle.constData());
  return statement && !sqlite3_stmt_readonly(statement);
}

// The engine's description and its primary result code (the driver reports the code as text).
DbError ErrorOf(const QSqlError& e) {
  QString t = e.databaseText().trimmed();
  if (t.isEmpty()) t = e.text().trimmed();
  if (t.isEmpty()) t = QStringLiteral("unknown database error");
  const int code = e.nativeErrorCode().toInt();
  return DbError(t, code > 0 ? code & 0xff : 0);
}

void BindAll(QSqlQuery& q, const QVariantList& values) {
  for (const QVariant& v : values) q.addBindValue(Storable(v));
}

}  // namespace

QVariant Storable(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::QDate: {
      const QString d = SqlDate(v.toDate());
      return d.isNull() ? QVariant() : QVariant(d);
    }
    case QMetaType::QDateTime: {
      const QString d = SqlDateTime(v.toDateTime());
      return d.isNull() ? QVariant() : QVariant(d);
    }
    case QMetaType::Bool:
      return v.toBool() ? 1 : 0;
    case QMetaType::Float:
      return static_cast<double>(v.toFloat());
    default:
      return v;
  }
}

QString SqlTypeName(ColumnType type, int size) {
  switch (type) {
    case ColumnType::Text:
      return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255);
    case ColumnType::Memo:
      return QStringLiteral("TEXT");
    case ColumnType::Integer:
      return QStringLiteral("SMALLINT");
    case ColumnType::Long:
      return QStringLiteral("INTEGER");
    case ColumnType::Byte:
      return QStringLiteral("TINYINT");
    case ColumnType::Single:
      return QStringLiteral("FLOAT");
    case ColumnType::Double:
      return QStringLiteral("DOUBLE");
    case ColumnType::Date:
      return QStringLiteral("DATE");
    case ColumnType::YesNo:
      return QStringLiteral("BOOLEAN");
    case ColumnType::Binary:
      // A declared byte capacity, so that the capacity checks on packed curves can read it back.
      return size > 0 ? QStringLiteral("BLOB(%1)").arg(size) : QStringLiteral("BLOB");
  }
  return QStringLiteral("TEXT");
}

ColumnType ColumnTypeOfSql(const QString& declared, int* size) {
  const QString t = declared.trimmed().toUpper();
  if (size) *size = 0;
  static const QRegularExpression sized(QStringLiteral(R"(^(N?VARCHAR|N?CHAR|CHARACTER|TEXT)\s*\(\s*(\d+)\s*\))"));
  if (const auto m = sized.match(t); m.hasMatch()) {
    if (size) *size = m.captured(2).toInt();
    return ColumnType::Text;
  }
  static const QRegularExpression sizedBlob(QStringLiteral(R"(^BLOB\s*\(\s*(\d+)\s*\))"));
  if (const auto m = sizedBlob.match(t); m.hasMatch()) {
    if (size) *size = m.captured(1).toInt();
    return ColumnType::Binary;
  }
  if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR"))) {
    if (size) *size = 255;
    return ColumnType::Text;
  }
  if (t == QLatin1String("TEXT") || t == QLatin1String("MEMO") || t == QLatin1String("CLOB")) return ColumnType::Memo;
  if (t == QLatin1String("SMALLINT")) return ColumnType::Integer;
  if (t == QLatin1String("TINYINT") || t == QLatin1String("BYTE")) return ColumnType::Byte;
  if (t.contains(QLatin1String("INT")) || t == QLatin1String("LONG")) return ColumnType::Long;
  if (t == QLatin1String("FLOAT") || t == QLatin1String("SINGLE")) return ColumnType::Single;
  if (t.startsWith(QLatin1String("DOUBLE")) || t == QLatin1String("REAL") || t.startsWith(QLatin1String("NUMERIC")) ||
      t.startsWith(QLatin1String("DECIMAL")))
    return ColumnType::Double;
  if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP"))) return ColumnType::Date;
  if (t == QLatin1String("BOOLEAN") || t == QLatin1String("BIT") || t == QLatin1String("YESNO"))
    return ColumnType::YesNo;
  if (t.isEmpty() || t == QLatin1String("BLOB")) return ColumnType::Binary;
  return ColumnType::Memo;
}

bool IsPlainIdentifier(const QString& name) {
  if (name.trimmed().isEmpty() || name.size() > 128) return false;
  for (const QChar c : name) {
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char(' '))) return false;
  }
  return true;
}

QString QuoteIdent(const QString& name) {
  if (!IsPlainIdentifier(name)) throw DbError(QStringLiteral("Invalid table or column name: ") + name);
  return QLatin1Char('"') + name + QLatin1Char('"');
}

Where& Where::add(const QString& column, Condition::Op op, const QVariant& value) {
  conditions_.push_back(Condition{column, op, value, {}});
  return *this;
}

Where& Where::in(const QString& column, const QVariantList& values) {
  conditions_.push_back(Condition{column, Condition::Op::In, {}, values});
  return *this;
}

QString Where::sql() const {
  if (conditions_.empty()) return {};
  QStringList parts;
  for (const Condition& c : conditions_) {
    const QString col = QuoteIdent(c.column);
    switch (c.op) {
      case Condition::Op::Eq:
        parts << col + QStringLiteral(" = ?");
        break;
      case Condition::Op::Ne:
        parts << col + QStringLiteral(" <> ?");
        break;
      case Condition::Op::Lt:
        parts << col + QStringLiteral(" < ?");
        break;
      case Condition::Op::Le:
        parts << col + QStringLiteral(" <= ?");
        break;
      case Condition::Op::Gt:
        parts << col + QStringLiteral(" > ?");
        break;
      case Condition::Op::Ge:
        parts << col + QStringLiteral(" >= ?");
        break;
      case Condition::Op::Like:
        parts << col + QStringLiteral(" LIKE ? ESCAPE '\\'");
        break;
      case Condition::Op::IsNull:
        parts << col + QStringLiteral(" IS NULL");
        break;
      case Condition::Op::NotNull:
        parts << col + QStringLiteral(" IS NOT NULL");
        break;
      case Condition::Op::In: {
        if (c.values.isEmpty()) {
          parts << QStringLiteral("1 = 0");
        } else {
          QStringList marks;
          for (qsizetype i = 0; i < c.values.size(); ++i) marks << QStringLiteral("?");
          parts << col + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        break;
      }
    }
  }
  return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QVariantList Where::values() const {
  QVariantList out;
  for (const Condition& c : conditions_) {
    if (c.op == Condition::Op::IsNull || c.op == Condition::Op::NotNull) continue;
    if (c.op == Condition::Op::In) {
      out += c.values;
    } else {
      out << c.value;
    }
  }
  return out;
}

Connection::Connection(QString name) {
  const int n = connectionCounter.fetch_add(1);
  name_ = QStringLiteral("kw%1_%2").arg(n).arg(name.isEmpty() ? QStringLiteral("db") : name);
  Connections().push_back(this);
}

Connection::~Connection() {
  close();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
  std::erase(Connections(), this);
}

void Connection::swap(Connection& other) {
  // A transaction's statements must all reach the file it began on.
  if (inTransaction_ || other.inTransaction_)
    throw DbError(QStringLiteral("The database cannot be switched while a transaction is open."));
  std::swap(name_, other.name_);
  std::swap(path_, other.path_);
  std::swap(file_, other.file_);
  std::swap(inTransaction_, other.inTransaction_);
  // Each database is now held by the other object, which its statements' guard asks.
  for (Connection* c : {this, &other}) {
    if (c->isOpen()) c->guardChanges();
  }
}

void Connection::guardChanges() { sqlite3_set_authorizer(SqliteHandle(*this), &AuthorizeStatement, this); }

bool Connection::heldByWork() const { return inTransaction_ && EventLevel() > eventLevel_; }

bool Connection::sameFile(const Connection& other) const {
  return this == &other || (!file_.isEmpty() && file_ == other.file_ && isOpen() && other.isOpen());
}

QSqlDatabase Connection::database() const { return QSqlDatabase::database(name_, false); }

namespace {

// A double-quoted name that names no column is an error, never the text of the name, so a
// misspelt column fails with the engine's message instead of reading as a constant. Schemas
// written by other programs are still read as they are: only statements are held to it.
void RefuseQuotedTexts(const Connection& db) {
  if (sqlite3_db_config(SqliteHandle(db), SQLITE_DBCONFIG_DQS_DML, 0, nullptr) != SQLITE_OK)
    throw DbError(QString::fromUtf8(sqlite3_errmsg(SqliteHandle(db))));
}

}  // namespace

void Connection::open(const QString& path) { openFile(path, QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000")); }

void Connection::openReadOnly(const QString& path) {
  openFile(path, QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"));
}

void Connection::openFile(const QString& path, const QString& options) {
  close();
  const QFileInfo fi(path);
  if (!fi.exists() || !fi.isFile()) throw DbError(QStringLiteral("Could not find file '%1'.").arg(path));
  {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("Could not open file '%1'.").arg(path));
    const QByteArray head = f.read(16);
    // An empty file is a valid (empty) SQLite database.
    if (!head.isEmpty() && head != QByteArray("SQLite format 3\0", 16))
      throw DbError(QStringLiteral("Unrecognized database format '%1'.").arg(path));
  }
  QSqlDatabase db = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
  db.setDatabaseName(path);
  db.setConnectOptions(options);
  if (!db.open()) throw ErrorOf(db.lastError());
  path_ = path;
  file_ = fi.canonicalFilePath();
  try {
    RefuseQuotedTexts(*this);
    guardChanges();
    scalar(QStringLiteral("PRAGMA schema_version"));
  } catch (const DbError&) {
    close();
    throw;
  }
}

void Connection::create(const QString& path) {
  close();
  if (QFileInfo::exists(path)) throw DbError(QStringLiteral("The file '%1' exists already.").arg(path));
  QSqlDatabase db = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
  db.setDatabaseName(path);
  db.setConnectOptions({});  // a read-only open before leaves its options on the connection
  if (!db.open()) throw ErrorOf(db.lastError());
  path_ = path;
  file_ = QFileInfo(path).canonicalFilePath();
  RefuseQuotedTexts(*this);
  guardChanges();
  // Writes the file header so that the file is a database even before its first table.
  exec(QStringLiteral("PRAGMA user_version = 1"));
}

void Connection::openMemory() {
  close();
  QSqlDatabase db = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
  db.setDatabaseName(QStringLiteral(":memory:"));
  db.setConnectOptions({});
  if (!db.open()) throw ErrorOf(db.lastError());
  path_ = QStringLiteral(":memory:");
  file_.clear();
  RefuseQuotedTexts(*this);
  guardChanges();
}

void Connection::close() {
  if (!QSqlDatabase::contains(name_)) return;
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  if (db.isOpen()) {
    if (inTransaction_) db.rollback();
    // A reader or writer of ours still open on the handle (a run that ends the program unwinds
    // after the databases close) keeps the driver's close from closing it, and the driver lets go
    // of it all the same: the handle and its file would stay open for good. It closes instead
    // when the last of them is finished; until then they go on as they were.
    sqlite3* const handle = SqliteHandle(*this);
    const bool held = HasOpenRowStatements(handle);
    // A handle that outlives the close under statements of ours answers to this object no more.
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    db.close();
    if (held) sqlite3_close_v2(handle);
  }
  inTransaction_ = false;
}

bool Connection::isOpen() const {
  return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

void Connection::ensureOpen() const {
  if (!isOpen()) throw DbError(QStringLiteral("Operation is not allowed when the object is closed."));
}

void Connection::beginTransaction(const QString& task) {
  ensureOpen();
  if (const std::optional<QString> refusal = ChangeRefusal(*this)) throw ChangeRefused(*refusal);
  if (inTransaction_) throw DbError(QStringLiteral("A transaction is already open."));
  QSqlDatabase db = database();
  if (!db.transaction()) throw ErrorOf(db.lastError());
  inTransaction_ = true;
  task_ = task;
  eventLevel_ = EventLevel();
}

std::optional<QString> ChangeRefusal(const Connection& db) {
  // Outside every event that long work lets run, a change is the work's own, or nothing runs.
  if (EventLevel() == 0) return std::nullopt;
  const std::optional<QString> work = WorkLettingEventsRun();
  for (const Connection* holder : Connections()) {
    if (!holder->heldByWork() || !holder->sameFile(db)) continue;
    const QString task = work ? *work : holder->transactionTask();
    return QStringLiteral("The edit is not stored: the database ") + db.path() +
           QStringLiteral(" cannot be changed while changes to it are being stored by ") +
           (task.isEmpty() ? QStringLiteral("other work") : task) +
           QStringLiteral(", which would keep or undo the edit with its own. Try again when it has ended.");
  }
  // Work that holds no transaction of the file would write over the edit, or read it half made.
  if (work) {
    return QStringLiteral("The edit is not stored: the database ") + db.path() +
           QStringLiteral(" cannot be changed while ") + *work +
           QStringLiteral(" is running. Try again when it has ended.");
  }
  return std::nullopt;
}

bool InUseByAnotherProgram(const std::exception& e) {
  if (dynamic_cast<const DatabaseInUse*>(&e)) return true;
  const auto* db = dynamic_cast<const DbError*>(&e);
  return db && db->number() == SQLITE_BUSY;
}

QString FailureText(const std::exception& e, const QString& told) {
  if (dynamic_cast<const ChangeRefused*>(&e)) return QString::fromStdString(e.what());
  return InUseByAnotherProgram(e) ? kDatabaseInUse : told;
}

QString ImportFailureText(const std::exception& e, const QString& told, const QString& file) {
  const QString refused = FailureText(e, {});
  if (refused.isEmpty()) return told;
  return file.isEmpty() ? refused : refused + QStringLiteral("\nNothing of ") + file + QStringLiteral(" is stored.");
}

QString StoppedWorkText(const std::exception& e, const QString& told, const QString& stopped) {
  return FailureText(e, told) + QLatin1Char('\n') + stopped;
}

void Connection::commit() {
  ensureOpen();
  if (!inTransaction_) throw DbError(QStringLiteral("No transaction is open."));
  if (const std::optional<QString> refusal = ChangeRefusal(*this)) throw ChangeRefused(*refusal);
  QSqlDatabase db = database();
  if (!db.commit()) {
    const DbError e = ErrorOf(db.lastError());
    // The driver's commit error carries no number: the engine's last one tells a file another
    // program reads or holds.
    const bool busy = e.number() == SQLITE_BUSY || (sqlite3_errcode(SqliteHandle(*this)) & 0xff) == SQLITE_BUSY;
    db.rollback();
    inTransaction_ = false;
    if (busy) throw DatabaseInUse();
    throw e;
  }
  inTransaction_ = false;
}

void Connection::rollback() {
  if (!inTransaction_) return;
  inTransaction_ = false;
  if (isOpen()) database().rollback();
}

bool Connection::transactionEnded() const {
  // Outside a transaction the engine is in autocommit mode.
  return inTransaction_ && isOpen() && sqlite3_get_autocommit(SqliteHandle(*this)) != 0;
}

sqlite3* SqliteHandle(const Connection& db) {
  const QString closed = QStringLiteral("Operation is not allowed when the object is closed.");
  if (!db.isOpen()) throw DbError(closed);
  const QVariant handle = db.database().driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
    throw DbError(QStringLiteral("The database driver gives no SQLite handle."));
  sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
  if (!h) throw DbError(closed);
  return h;
}

QSqlQuery Connection::query(const QString& sql, const QVariantList& values) const {
  ensureOpen();
  QSqlQuery q(database());
  q.setForwardOnly(true);
  if (!q.prepare(sql)) throwError(q);
  BindAll(q, values);
  if (!q.exec()) throwError(q);
  return q;
}

void Connection::throwError(const QSqlQuery& q) const {
  const DbError e = ErrorOf(q.lastError());
  ThrowStatementError(*this, e, e.number() == SQLITE_BUSY && StatementChanges(q));
}

void ThrowStatementError(const Connection& db, const DbError& e, bool changes) {
  // The guard on prepared statements refused a change (AuthorizeStatement).
  if (e.number() == SQLITE_AUTH) {
    if (const std::optional<QString> refusal = ChangeRefusal(db)) throw ChangeRefused(*refusal);
  }
  if (e.number() == SQLITE_BUSY && changes) throw DatabaseInUse();
  throw e;
}

int Connection::exec(const QString& sql, const QVariantList& values) {
  QSqlQuery q = query(sql, values);
  return q.numRowsAffected();
}

QVariant Connection::scalar(const QString& sql, const QVariantList& values) const {
  QSqlQuery q = query(sql, values);
  if (!q.next()) return {};
  return q.value(0);
}

QStringList Connection::tables() const {
  QStringList out;
  QSqlQuery q = query(QStringLiteral(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
  while (q.next()) out << q.value(0).toString();
  return out;
}

QString Connection::tableName(const QString& table) const {
  const QVariant v = scalar(
      QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table});
  return v.isValid() ? v.toString() : QString();
}

bool Connection::hasTable(const QString& table) const { return !tableName(table).isEmpty(); }

std::vector<ColumnInfo> Connection::columns(const QString& table) const {
  std::vector<ColumnInfo> out;
  QSqlQuery q = query(QStringLiteral("PRAGMA table_info(") + QuoteIdent(table) + QLatin1Char(')'));
  while (q.next()) {
    ColumnInfo c;
    c.name = q.value(1).toString();
    c.type = ColumnTypeOfSql(q.value(2).toString(), &c.size);
    c.isKey = q.value(5).toInt() > 0;
    out.push_back(c);
  }
  return out;
}

std::optional<ColumnInfo> Connection::column(const QString& table, const QString& column) const {
  for (const ColumnInfo& c : columns(table)) {
    if (c.name.compare(column, Qt::CaseInsensitive) == 0) return c;
  }
  return std::nullopt;
}

void Connection::addColumn(const QString& table, const QString& column, ColumnType type, int size) {
  QString def = QuoteIdent(column) + QLatin1Char(' ') + SqlTypeName(type, size);
  if (type == ColumnType::Text || type == ColumnType::Memo) def += QStringLiteral(" COLLATE NOCASE");
  exec(QStringLiteral("ALTER TABLE ") + QuoteIdent(table) + QStringLiteral(" ADD COLUMN ") + def);
}

void Connection::renameTable(const QString& from, const QString& to) {
  exec(QStringLiteral("ALTER TABLE ") + QuoteIdent(from) + QStringLiteral(" RENAME TO ") + QuoteIdent(to));
}

QString NumberAndDescription(const std::exception& e, QStringView between) {
  const QString description = QString::fromStdString(e.what());
  const auto* db = dynamic_cast<const DbError*>(&e);
  if (!db || db->number() == 0) return description;
  QString message = QString::number(db->number());
  message += between;
  return message + description;
}

QString TextOf(const QVariant& v, const QString& fallback) {
  if (IsNull(v)) return fallback;
  return v.toString();
}

double NumberOf(const QVariant& v, double fallback) {
  if (IsNull(v)) return fallback;
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? d : fallback;
}

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace kw::session
