#include "common/table_source.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>

#include "session/database.h"

namespace kw::common {

namespace {

// The first bytes of the two kinds of file.
const QByteArray kSqliteHead("SQLite format 3\0", 16);
const QByteArray kJetHead("Standard Jet DB");
const QByteArray kAceHead("Standard ACE DB");

// An SQLite file opened read-only on a connection of its own. SQLite keeps no date type: a date
// is the text or number the file stores.
class SqliteTableSource : public TableSource {
 public:
  explicit SqliteTableSource(const QString& path) : db_(QStringLiteral("source")) {
    try {
      db_.openReadOnly(path);
    } catch (const session::DbError& e) {
      throw TableSourceError(QStringLiteral("Cannot open the database %1: %2").arg(path, e.description()));
    }
  }

  QString Path() const override { return db_.path(); }

  QStringList Tables() const override {
    try {
      return db_.tables();
    } catch (const session::DbError& e) {
      throw TableSourceError(e.description());
    }
  }

  QStringList Columns(const QString& table) const override {
    QStringList names;
    for (const session::ColumnInfo& c : StoredColumns(StoredTable(table))) names << c.name;
    return names;
  }

  void ReadRows(const QString& table, const QStringList& columns,
                const std::function<bool(const QVariantList&)>& row) const override {
    const QString stored = StoredTable(table);
    const std::vector<session::ColumnInfo> catalog = StoredColumns(stored);
    // Every name that enters the statement is the catalog's own spelling.
    QStringList quoted;
    for (const QString& wanted : columns) {
      const auto it = std::find_if(catalog.begin(), catalog.end(), [&](const session::ColumnInfo& c) {
        return c.name.compare(wanted, Qt::CaseInsensitive) == 0;
      });
      if (it == catalog.end()) throw TableSourceError(MissingColumnText(table, wanted));
      quoted << session::QuoteIdent(it->name);
    }
    try {
      QSqlQuery q = db_.query(QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                              session::QuoteIdent(stored));
      QVariantList values(columns.size());
      while (q.next()) {
        for (int i = 0; i < columns.size(); ++i) values[i] = Plain(q.value(i));
        if (!row(values)) return;
      }
    } catch (const session::DbError& e) {
      throw TableSourceError(e.description());
    }
  }

 private:
  QString StoredTable(const QString& table) const {
    QString stored;
    try {
      stored = db_.tableName(table);
    } catch (const session::DbError& e) {
      throw TableSourceError(e.description());
    }
    if (stored.isEmpty()) throw TableSourceError(MissingTableText(db_.path(), table));
    return stored;
  }

  std::vector<session::ColumnInfo> StoredColumns(const QString& stored) const {
    try {
      return db_.columns(stored);
    } catch (const session::DbError& e) {
      throw TableSourceError(e.description());
    }
  }

  // A value with the types the interface promises.
  static QVariant Plain(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong:
        return v.toLongLong();
      default:
        return v;
    }
  }

  session::Connection db_;
};

}  // namespace

QString MissingTableText(const QString& path, const QString& table) {
  return QStringLiteral("The database %1 has no table %2.").arg(path, table);
}

QString MissingColumnText(const QString& table, const QString& column) {
  return QStringLiteral("The table %1 has no column %2.").arg(table, column);
}

std::unique_ptr<TableSource> OpenSqliteTableSource(const QString& path) {
  return std::make_unique<SqliteTableSource>(path);
}

std::unique_ptr<TableSource> OpenTableSource(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    throw TableSourceError(QStringLiteral("Could not find file '%1'.").arg(path));
  const QByteArray head = file.read(32);
  if (head.startsWith(kSqliteHead)) return OpenSqliteTableSource(path);
  // An Access file names its engine after four bytes of page header.
  if (head.mid(4).startsWith(kJetHead) || head.mid(4).startsWith(kAceHead)) return OpenAccessTableSource(path);
  throw TableSourceError(QStringLiteral("The file %1 is neither an Access nor an SQLite database.").arg(path));
}

}  // namespace kw::common
