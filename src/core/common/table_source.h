#pragma once
// Tables of another program's database, read without changing it: an Access file (.mdb, .accdb,
// through libmdb) or an SQLite file. The file's kind is told by its content. The file is opened
// for reading only and stays open until the source is destroyed.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

namespace kw::common {

// A database, table or column that cannot be read: what() is the text shown to the user.
class TableSourceError : public std::runtime_error {
 public:
  explicit TableSourceError(const QString& description) : std::runtime_error(description.toStdString()) {}
  QString description() const { return QString::fromStdString(what()); }
};

class TableSource {
 public:
  virtual ~TableSource() = default;

  // The file the tables are read from.
  virtual QString Path() const = 0;
  // The user tables, system tables left out.
  virtual QStringList Tables() const = 0;
  // The table's columns in their order. Table names are matched without regard to letter case,
  // as both kinds of database match them. Throws TableSourceError for a missing table.
  virtual QStringList Columns(const QString& table) const = 0;
  // Reads the named columns (matched as table names are) of every row, in storage order, and
  // hands each row's values to `row` in the order asked for, until `row` returns false. Values
  // come as the database holds them: whole numbers as qlonglong, other numbers as double, texts
  // as QString, Access dates and times as a QDateTime in UTC (wall clock; SQLite keeps dates as
  // the text or number it stores), a missing value as a null QVariant. Pictures and other binary
  // Access values read as null. Throws TableSourceError for a missing table or column and for a
  // damaged file.
  virtual void ReadRows(const QString& table, const QStringList& columns,
                        const std::function<bool(const QVariantList&)>& row) const = 0;
};

// Opens the database at the path for reading; throws TableSourceError when it is missing, is
// neither an Access nor an SQLite database, or cannot be read.
std::unique_ptr<TableSource> OpenTableSource(const QString& path);

// The two kinds, for callers that know which one they have.
std::unique_ptr<TableSource> OpenAccessTableSource(const QString& path);
std::unique_ptr<TableSource> OpenSqliteTableSource(const QString& path);

// The messages of a missing table and column, shared by the backends.
QString MissingTableText(const QString& path, const QString& table);
QString MissingColumnText(const QString& table, const QString& column);

}  // namespace kw::common
