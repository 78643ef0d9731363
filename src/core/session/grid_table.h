#pragma once
// The rows of one database table that a grid shows and edits: read with bound conditions and a
// filter, each row found again by its primary key (the row id for a table without one) to be
// updated or deleted, new rows inserted and read back as stored.
//
// A table stays with the database it was opened on: when the connection is switched to another
// file (the session's database switch exchanges the databases of two connection objects), every
// read and write is refused with a message rather than done in the other file, until the
// connection holds that file again.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <vector>

#include "session/database.h"
#include "session/opened_database.h"

namespace kw::session {

// A write that found no row to change: the row was changed or deleted by someone else since it
// was read. The rows should be read again.
class RowChangedError : public DbError {
 public:
  using DbError::DbError;
};

struct SortKey {
  QString column;
  bool descending = false;
};

// What a bound grid shows: the columns of one table (all of them, in table order, when the list
// is empty), the rows that the conditions select, in the given order.
struct GridSource {
  QString table;
  QStringList columns{};
  Where where{};
  std::vector<SortKey> orderBy{};
};

// The refusal of a read or write of `table` once its connection no longer holds the database at
// `path` that the table was read from.
QString TableNoLongerOpenMessage(const QString& table, const QString& path);

class BoundTable {
 public:
  // Reads the catalog; throws DbError for a table or column the database does not hold.
  BoundTable(Connection& db, GridSource source);

  Connection& connection() const { return db_; }
  const GridSource& source() const { return source_; }
  // The table's name as the catalog spells it.
  const QString& table() const { return table_; }
  // The shown columns, in order, and every column of the table.
  const std::vector<ColumnInfo>& columns() const { return columns_; }
  const std::vector<ColumnInfo>& tableColumns() const { return tableColumns_; }
  // Index among the shown columns (letter case ignored); -1 when not shown.
  int columnIndex(const QString& field) const;
  bool hasTableColumn(const QString& field) const;

  // Reads the rows that the source's conditions and `filter` select. Throws DbError.
  void select(const Where& filter = {});
  // Reads the rows again with the filter in force.
  void requery() { select(filter_); }
  // The order every later reading gives the rows (the source's order until changed). Throws
  // DbError for a column the table does not hold, the order unchanged.
  void setOrder(std::vector<SortKey> order);
  const Where& filter() const { return filter_; }

  int rowCount() const { return static_cast<int>(rows_.size()); }
  QVariant value(int row, int column) const;
  // The shown values of a row by field name.
  QVariantMap rowValues(int row) const;

  // Throws RowChangedError when the row read is no longer stored under its key (a window deleted
  // it), before anything is written that belongs to it.
  void checkStored(int row) const;
  // Writes values (by field name, any column of the table) into a row and reads the row back.
  // Throws DbError (RowChangedError when the row is no longer there); the row keeps its old
  // values then.
  void update(int row, const QVariantMap& values);
  // Inserts a row (by field name; Null values are left to the table's defaults), appends it as
  // stored and returns its index. Throws DbError.
  int insert(const QVariantMap& values);
  // Deletes rows from the table and from the rows read, in one transaction: all of them or,
  // when one cannot be deleted, none (DbError; RowChangedError when a row is no longer there).
  void removeRows(std::vector<int> rows);
  void remove(int row) { removeRows({row}); }
  // Throws DbError when the connection no longer holds the database the table was opened on; every
  // read and write checks it, and a caller checks it before work that leads to a write.
  void checkDatabase() const;
  // The same before a change the grid's user makes, which is refused also while other work holds
  // a transaction on the connection (ChangeRefusal).
  void checkWritable() const;

  // A typed text as the column takes it: trimmed of blanks for a sized text column, where keys
  // and references live (the table text import and export trim them too); as typed otherwise.
  static QString EnteredText(const ColumnInfo& column, const QString& text);
  // The stored form of a text typed into a cell: numbers as ColumnNumber reads them (any decimal
  // mark, whole and within the range of the column's type, a single-precision number as the cell
  // will show it), dates ISO or the user's short date, yes/no 1/0, packed curves hexadecimal; an
  // empty text is Null. Throws DbError for a text that the column cannot hold, naming the value
  // and the column: too long, no number the column holds, an empty key.
  static QVariant ValueFromText(const ColumnInfo& column, const QString& text);
  // The stored form of a text entered over a stored value: the stored value itself when the text
  // is the one its cell shows, so that a cell left as it was keeps its value to the last bit (a
  // single-precision number that the program wrote reads back from its text only as near as its
  // precision); ValueFromText of the text otherwise.
  static QVariant EditedValue(const ColumnInfo& column, const QString& text, const QVariant& stored);
  // The text of a stored value: numbers as NumberText writes them (a Single in float precision),
  // packed curves in hexadecimal, Null as empty text.
  static QString TextOfValue(const ColumnInfo& column, const QVariant& value);
  // The text of a value of no table column (a computed cell): a float or double as TextOfValue
  // writes a Single or a Double, anything else as it converts to text, Null as empty text.
  static QString TextOfValue(const QVariant& value);

 private:
  struct Row {
    QVariantList values;
    QVariantList key;
  };
  QString selectSql() const;
  // Throws DbError for a sort column the table does not hold.
  void checkOrder(const std::vector<SortKey>& order) const;
  Where keyWhere(const Row& row) const;
  Row readRow(const QSqlQuery& q) const;
  const ColumnInfo* tableColumn(const QString& field) const;

  Connection& db_;
  OpenedDatabase opened_;
  GridSource source_;
  QString table_;
  std::vector<ColumnInfo> columns_;
  std::vector<ColumnInfo> tableColumns_;
  QStringList key_;  // primary-key columns, or "rowid"
  Where filter_;
  std::vector<Row> rows_;
};

// The text of a database error on a grid's write as the user reads it: a plain sentence for the
// usual refusals (a duplicate key, a missing value, a locked file) followed by the database's own
// text on the next line; other texts as they are.
QString GridWriteMessage(const QString& databaseText);

}  // namespace kw::session

namespace kw::session {

// One entry of a column's drop-down list.
struct ListItem {
  QString value;        // what the cell stores
  QStringList texts{};  // what the list shows beside the value, one text per describing column
};

// A drop-down list read from a table: the rows that `where` selects, each with the value the cell
// takes from the first of `columns` and the other columns as its texts (numbers as the cells show
// them). Rows alike in every listed column are listed once; rows that differ in any are entries of
// their own, so one value may stand in several entries. Ordered by the columns in turn. Throws
// DbError, also for a table or column the database does not hold.
std::vector<ListItem> LookupList(const Connection& db, const QString& table, const QStringList& columns,
                                 const Where& where = {});

}  // namespace kw::session
