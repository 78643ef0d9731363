/*
 * Reads and edits the rows of one database table for a grid. BoundTable resolves the table and its
 * columns from the catalog, then selects each row with its key columns, or rowid, ahead of the
 * shown columns. Updates and deletions find a row again through keyWhere on that key, and an
 * insert reads its new row back by rowid. Each select, write and row check first confirms through
 * opened_ that the connection still holds the database the table was opened on. The static
 * conversions map typed text to stored values and back, and LookupList reuses them to read
 * drop-down lists.
 */
#include "session/grid_table.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "session/format.h"
#include "session/grid_filter.h"
#include "session/hvector.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::session {

namespace {

// The key used when the table declares no primary-key column; selectSql then selects it first like
// any key part.
const QString kRowId = QStringLiteral("rowid");

QString RowChangedText(const QString& table) {
  return QStringLiteral("The row was changed or deleted by someone else since it was read from the table %1.")
      .arg(table);
}

// The columns of a table named in `names`, in that order, as the catalog spells them. Throws
// DbError for a name the table has no column of.
std::vector<ColumnInfo> NamedColumns(const QString& table, const std::vector<ColumnInfo>& tableColumns,
                                     const QStringList& names) {
  // Matches each name case-insensitively, in the order of `names`; a name listed twice yields its
  // column twice.
  std::vector<ColumnInfo> out;
  for (const QString& name : names) {
    const auto c = std::find_if(tableColumns.begin(), tableColumns.end(), [&name](const ColumnInfo& info) {
      return info.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (c == tableColumns.end()) throw DbError(QStringLiteral("The table %1 has no column %2.").arg(table, name));
    out.push_back(*c);
  }
  return out;
}

DbError Mismatch(const ColumnInfo& column, const QString& text) {
  return DbError(QStringLiteral("The value \"%1\" does not fit the column %2.").arg(text, column.name));
}

}  // namespace

// opened_ records the database held now, which checkDatabase later compares against. table_ must
// be resolved before the columns are read. Every key column is kept, in table order, so a
// composite key becomes several key parts.
BoundTable::BoundTable(Connection& db, GridSource source) : db_(db), opened_(db), source_(std::move(source)) {
  table_ = db_.tableName(source_.table);
  if (table_.isEmpty()) throw DbError(QStringLiteral("The table %1 does not exist.").arg(source_.table));
  tableColumns_ = db_.columns(table_);
  columns_ = source_.columns.isEmpty() ? tableColumns_ : NamedColumns(table_, tableColumns_, source_.columns);
  for (const ColumnInfo& c : tableColumns_) {
    if (c.isKey) key_ << c.name;
  }
  // A table with no key column falls back to rowid.
  if (key_.isEmpty()) key_ << kRowId;
  checkOrder(source_.orderBy);
}

void BoundTable::checkOrder(const std::vector<SortKey>& order) const {
  for (const SortKey& k : order) {
    // Any table column may sort, not only a shown one.
    if (!tableColumn(k.column)) throw DbError(QStringLiteral("The table %1 has no column %2.").arg(table_, k.column));
  }
}

void BoundTable::setOrder(std::vector<SortKey> order) {
  // Checking before the assignment leaves the order unchanged when it throws.
  checkOrder(order);
  source_.orderBy = std::move(order);
}

const ColumnInfo* BoundTable::tableColumn(const QString& field) const {
  for (const ColumnInfo& c : tableColumns_) {
    if (c.name.compare(field, Qt::CaseInsensitive) == 0) return &c;
  }
  return nullptr;
}

int BoundTable::columnIndex(const QString& field) const {
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].name.compare(field, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}

bool BoundTable::hasTableColumn(const QString& field) const { return tableColumn(field) != nullptr; }

QString TableNoLongerOpenMessage(const QString& table, const QString& path) {
  return QStringLiteral(
             "The table %1 was read from the database %2, which is no longer the open database. Close the window "
             "and open it again.")
      .arg(table, path);
}

void BoundTable::checkDatabase() const {
  if (opened_.IsOpenIn(db_)) return;
  throw DbError(TableNoLongerOpenMessage(table_, opened_.path()));
}

void BoundTable::checkWritable() const {
  checkDatabase();
  if (const std::optional<QString> refusal = ChangeRefusal(db_)) throw DbError(*refusal);
}

QString BoundTable::selectSql() const {
  QStringList cols;
  // Key columns come first and shown columns after, which is the layout readRow relies on. For
  // example, key {id} with columns {name, size} gives SELECT "id", "name", "size". readRow then
  // takes index 0 as the key and indexes 1 and 2 as the values.
  for (const QString& k : key_) cols << QuoteIdent(k);
  for (const ColumnInfo& c : columns_) cols << QuoteIdent(c.name);
  return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + QuoteIdent(table_);
}

BoundTable::Row BoundTable::readRow(const QSqlQuery& q) const {
  Row row;
  const int k = static_cast<int>(key_.size());
  for (int i = 0; i < k; ++i) row.key << q.value(i);
  for (size_t i = 0; i < columns_.size(); ++i) row.values << q.value(k + static_cast<int>(i));
  return row;
}

void BoundTable::select(const Where& filter) {
  checkDatabase();
  // The source's conditions come first and the filter's are appended, so where.values() binds in
  // the same order as the placeholders in where.sql().
  Where where = source_.where;
  AppendConditions(where, filter);
  QString sql = selectSql() + where.sql();
  if (!source_.orderBy.empty()) {
    QStringList order;
    for (const SortKey& k : source_.orderBy) order << QuoteIdent(k.column) + (k.descending ? " DESC" : " ASC");
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
  }
  QSqlQuery q = db_.query(sql, where.values());
  std::vector<Row> rows;
  while (q.next()) rows.push_back(readRow(q));
  // rows_ and filter_ change only after the whole read succeeds, so a throw leaves the previous
  // rows and filter in place.
  rows_ = std::move(rows);
  filter_ = filter;
}

QVariant BoundTable::value(int row, int column) const {
  // A row or column out of range gives an invalid QVariant rather than throwing.
  if (row < 0 || row >= rowCount() || column < 0 || column >= static_cast<int>(columns_.size())) return {};
  return rows_[static_cast<size_t>(row)].values.at(column);
}

QVariantMap BoundTable::rowValues(int row) const {
  QVariantMap out;
  for (size_t c = 0; c < columns_.size(); ++c) out.insert(columns_[c].name, value(row, static_cast<int>(c)));
  return out;
}

Where BoundTable::keyWhere(const Row& row) const {
  Where w;
  for (qsizetype i = 0; i < key_.size(); ++i) {
    // A Null key part needs IS NULL, because "= ?" bound to Null matches no row.
    if (IsNull(row.key.at(i))) {
      w.add(key_.at(i), Condition::Op::IsNull);
    } else {
      w.eq(key_.at(i), row.key.at(i));
    }
  }
  return w;
}

void BoundTable::checkStored(int row) const {
  if (row < 0 || row >= rowCount()) throw DbError(QStringLiteral("No current row."));
  checkDatabase();
  const Where w = keyWhere(rows_[static_cast<size_t>(row)]);
  const QVariant found = db_.scalar(QStringLiteral("SELECT 1 FROM ") + QuoteIdent(table_) + w.sql(), w.values());
  // No stored row under the read key gives an invalid scalar.
  if (!found.isValid()) throw RowChangedError(RowChangedText(table_));
}

void BoundTable::update(int row, const QVariantMap& values) {
  if (row < 0 || row >= rowCount()) throw DbError(QStringLiteral("No current row."));
  // An empty map returns before the database check and writes nothing.
  if (values.isEmpty()) return;
  checkDatabase();
  Row& r = rows_[static_cast<size_t>(row)];
  QStringList sets;
  QVariantList bound;
  for (auto it = values.begin(); it != values.end(); ++it) {
    // Fields are looked up among all table columns and written with the catalog's spelling. An
    // unknown field throws before any SQL runs.
    const ColumnInfo* c = tableColumn(it.key());
    if (!c) throw DbError(QStringLiteral("The table %1 has no column %2.").arg(table_, it.key()));
    sets << QuoteIdent(c->name) + QStringLiteral(" = ?");
    bound << it.value();
  }
  const Where w = keyWhere(r);
  // The SET values are bound first and the key values after them, matching the placeholder order
  // in the statement.
  bound += w.values();
  const int n = db_.exec(QStringLiteral("UPDATE ") + QuoteIdent(table_) + QStringLiteral(" SET ") +
                             sets.join(QStringLiteral(", ")) + w.sql(),
                         bound);
  // No row changed means the key no longer matches a row; the cached row keeps its old values.
  if (n == 0) throw RowChangedError(RowChangedText(table_));
  // The key may have changed: find the row again by its new key.
  Row probe = r;
  // When the update wrote a key column (matched case-insensitively), the probe takes the new key
  // value, so the re-read finds the row under its new key. If the re-read finds nothing, r keeps
  // its old values.
  for (qsizetype i = 0; i < key_.size(); ++i) {
    for (auto it = values.begin(); it != values.end(); ++it) {
      if (it.key().compare(key_.at(i), Qt::CaseInsensitive) == 0) probe.key[i] = it.value();
    }
  }
  const Where again = keyWhere(probe);
  QSqlQuery q = db_.query(selectSql() + again.sql(), again.values());
  if (q.next()) r = readRow(q);
}

int BoundTable::insert(const QVariantMap& values) {
  checkDatabase();
  QStringList cols, marks;
  QVariantList bound;
  for (auto it = values.begin(); it != values.end(); ++it) {
    // An unknown field throws even when its value is Null, before anything is written.
    const ColumnInfo* c = tableColumn(it.key());
    if (!c) throw DbError(QStringLiteral("The table %1 has no column %2.").arg(table_, it.key()));
    if (IsNull(it.value())) continue;
    cols << QuoteIdent(c->name);
    marks << QStringLiteral("?");
    bound << it.value();
  }
  QString sql = QStringLiteral("INSERT INTO ") + QuoteIdent(table_);
  // When every value is Null, DEFAULT VALUES lets the table fill all columns.
  if (cols.isEmpty()) {
    sql += QStringLiteral(" DEFAULT VALUES");
  } else {
    sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
           marks.join(QStringLiteral(", ")) + QLatin1Char(')');
  }
  db_.exec(sql, bound);
  // Read the new row back as stored (defaults and conversions of the database included).
  const QVariant id = db_.scalar(QStringLiteral("SELECT last_insert_rowid()"));
  QSqlQuery q = db_.query(selectSql() + QStringLiteral(" WHERE rowid = ?"), {id});
  if (!q.next()) throw DbError(QStringLiteral("The new row cannot be read back from the table %1.").arg(table_));
  rows_.push_back(readRow(q));
  return rowCount() - 1;
}

void BoundTable::removeRows(std::vector<int> rows) {
  // Sorting and removing duplicates deletes a repeated index only once. It also lets the range
  // check test just the first and last index, and lets the compaction below walk the indexes in
  // one pass.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty()) return;
  if (rows.front() < 0 || rows.back() >= rowCount()) throw DbError(QStringLiteral("No current row."));
  checkDatabase();
  db_.beginTransaction();
  try {
    // One prepared statement per form of the key condition (a Null key part changes it).
    std::map<QString, QSqlQuery> statements;
    for (const int row : rows) {
      const Where w = keyWhere(rows_[static_cast<size_t>(row)]);
      const QString sql = QStringLiteral("DELETE FROM ") + QuoteIdent(table_) + w.sql();
      auto it = statements.find(sql);
      if (it == statements.end()) {
        it = statements.emplace(sql, QSqlQuery(db_.database())).first;
        if (!it->second.prepare(sql)) db_.throwError(it->second);
      }
      QSqlQuery& q = it->second;
      for (const QVariant& v : w.values()) q.addBindValue(v);
      if (!q.exec()) db_.throwError(q);
      if (q.numRowsAffected() == 0) throw RowChangedError(RowChangedText(table_));
    }
    statements.clear();
    db_.commit();
  } catch (...) {
    db_.rollback();
    throw;
  }
  // The rows read, without the deleted ones, in one pass.
  size_t next = 0, kept = 0;
  // Example: five rows with {1, 3} deleted keep indexes 0, 2 and 4, which move to 0, 1 and 2
  // before the resize to 3.
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (next < rows.size() && static_cast<size_t>(rows[next]) == i) {
      ++next;
      continue;
    }
    if (kept != i) rows_[kept] = std::move(rows_[i]);
    ++kept;
  }
  rows_.resize(kept);
}

QString BoundTable::EnteredText(const ColumnInfo& column, const QString& text) {
  // Only Text columns are trimmed; others keep their blanks, which ValueFromText then handles
  // itself.
  return column.type == ColumnType::Text ? TrimBlanks(text) : text;
}

namespace {

// The path of the metered database a profile was analysed from: the analysis stores it whole,
// however long, so a copy of the row carries it back whole.
bool HoldsWholeText(const ColumnInfo& column) {
  // The match is on the column name alone, in any letter case, and exempts that column from the
  // size limit.
  return column.name.compare(QLatin1String("DATABASE"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QVariant BoundTable::ValueFromText(const ColumnInfo& column, const QString& typed) {
  const QString text = EnteredText(column, typed);
  const QString t = TrimBlanks(text);
  // An empty key throws before the empty text can turn into Null.
  if (t.isEmpty() && column.isKey) throw DbError(QStringLiteral("The key column %1 needs a value.").arg(column.name));
  if (text.isEmpty()) return {};
  if (IsNumberType(column.type)) {
    // A blanks-only text in a number column reaches here untrimmed and still becomes Null.
    // Example: "  " in an Integer column that is not a key gives Null.
    if (t.isEmpty()) return {};
    // What the user types or pastes into a grid: a grouped number would be stored a thousand times
    // smaller than meant.
    if (const auto ambiguous = AmbiguousTypedNumber(t)) throw DbError(*ambiguous);
    return ColumnNumber(column, t);
  }
  switch (column.type) {
    case ColumnType::YesNo: {
      const auto yes = YesNoOfText(t);
      if (!yes) throw Mismatch(column, text);
      // Yes is stored as 1 and no as 0.
      return *yes ? 1 : 0;
    }
    case ColumnType::Date: {
      const auto stored = StoredDate(t);
      if (!stored) throw Mismatch(column, text);
      return *stored;
    }
    case ColumnType::Binary: {
      // Whole values of a packed curve only, as the table text files carry them.
      const auto codes = HVectorFromHex(t);
      if (!codes) throw Mismatch(column, text);
      return *codes;
    }
    case ColumnType::Text:
      // The limit applies to the trimmed text; a column size of 0 means no limit.
      if (column.size > 0 && text.size() > column.size && !HoldsWholeText(column))
        throw DbError(QStringLiteral("The text is too long for the column %1 (at most %2 characters).")
                          .arg(column.name)
                          .arg(column.size));
      return text;
    default:
      return text;
  }
}

QVariant BoundTable::EditedValue(const ColumnInfo& column, const QString& text, const QVariant& stored) {
  // The stored value is returned only when the text equals what its cell shows. Any change, even
  // one that reads back as the same number, goes through ValueFromText.
  if (!IsNull(stored) && text == TextOfValue(column, stored)) return stored;
  return ValueFromText(column, text);
}

QString BoundTable::TextOfValue(const ColumnInfo& column, const QVariant& value) {
  if (IsNull(value)) return {};
  switch (column.type) {
    case ColumnType::Single: {
      bool ok = false;
      const double d = value.toDouble(&ok);
      // The cast to float shows a Single's shortest float text. A value that does not convert to a
      // number is shown as its own string.
      return ok ? NumberText(static_cast<float>(d)) : value.toString();
    }
    case ColumnType::Double: {
      bool ok = false;
      const double d = value.toDouble(&ok);
      return ok ? NumberText(d) : value.toString();
    }
    case ColumnType::Binary:
      return HVectorToHex(value.toByteArray());
    default:
      return value.toString();
  }
}

QString BoundTable::TextOfValue(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Float:
      // An unnamed ColumnInfo of the matching type routes the value through the column overload's
      // number formatting.
      return TextOfValue(ColumnInfo{{}, ColumnType::Single, 0, false}, value);
    case QMetaType::Double:
      return TextOfValue(ColumnInfo{{}, ColumnType::Double, 0, false}, value);
    default:
      return IsNull(value) ? QString() : value.toString();
  }
}

QString GridWriteMessage(const QString& databaseText) {
  static const std::pair<const char*, const char*> kPlain[] = {
      {"UNIQUE constraint failed", "A row with this key already exists."},
      {"PRIMARY KEY must be unique", "A row with this key already exists."},
      {"NOT NULL constraint failed", "A value is missing where the table needs one."},
      {"CHECK constraint failed", "A value is outside what the table allows."},
      {"FOREIGN KEY constraint failed", "The row is linked to rows of another table."},
      {"database is locked", "The database is in use by another program; try again later."},
      {"attempt to write a readonly database", "The database file cannot be written."},
  };
  // Each pattern is tested in table order, case-insensitively; the first one found in the text
  // decides.
  for (const auto& [database, plain] : kPlain) {
    if (databaseText.contains(QLatin1String(database), Qt::CaseInsensitive))
      return QString::fromLatin1(plain) + QLatin1Char('\n') + databaseText;
  }
  return databaseText;
}

}  // namespace kw::session

namespace kw::session {

std::vector<ListItem> LookupList(const Connection& db, const QString& table, const QStringList& columns,
                                 const Where& where) {
  if (columns.isEmpty()) throw DbError(QStringLiteral("A list of the table %1 names no column.").arg(table));
  const QString name = db.tableName(table);
  if (name.isEmpty()) throw DbError(QStringLiteral("The table %1 does not exist.").arg(table));
  const std::vector<ColumnInfo> listed = NamedColumns(name, db.columns(name), columns);
  QStringList quoted;
  for (const ColumnInfo& c : listed) quoted << QuoteIdent(c.name);
  const QString shown = quoted.join(QStringLiteral(", "));
  // Rows alike in every listed column would be entries the user cannot tell apart.
  QSqlQuery q = db.query(QStringLiteral("SELECT DISTINCT ") + shown + QStringLiteral(" FROM ") + QuoteIdent(name) +
                             where.sql() + QStringLiteral(" ORDER BY ") + shown,
                         where.values());
  std::vector<ListItem> out;
  while (q.next()) {
    // A row whose first column is Null gives no entry.
    if (IsNull(q.value(0))) continue;
    // Example: with columns {code, label}, the rows (A, x) and (A, y) give two entries whose value
    // is A.
    ListItem item{BoundTable::TextOfValue(listed.front(), q.value(0))};
    for (int i = 1; i < static_cast<int>(listed.size()); ++i)
      item.texts << BoundTable::TextOfValue(listed[static_cast<size_t>(i)], q.value(i));
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace kw::session
