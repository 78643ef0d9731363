#include "session/table_rows.h"

#include <QSqlQuery>
#include <QStringList>

#include "session/dates.h"

namespace kw::session {

namespace {

// The values as bound: a text is always text, so an empty one is stored as empty text, not Null
// (a Null is written only where a value says so).
QVariantList Bound(QVariantList values) {
  for (QVariant& v : values) {
    if (v.typeId() == QMetaType::QString && v.toString().isNull()) v = QStringLiteral("");
  }
  return values;
}

}  // namespace

ColumnValues Joined(ColumnValues a, const ColumnValues& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

QVariant DateColumnValue(const QDate& date) {
  const QString d = SqlDate(date);
  return d.isNull() ? QVariant() : QVariant(d);
}

QVariant DayKeyValue(const QDate& day) {
  const QVariant v = DateColumnValue(day);
  if (v.isNull()) throw DbError(QStringLiteral("Invalid date, the day is not stored."));
  return v;
}

std::optional<Where> FindFirstRow(const Connection& db, const QString& table, const Where& search) {
  QStringList keys;
  for (const ColumnInfo& c : db.columns(table)) {
    if (c.isKey) keys << c.name;
  }
  const bool byRowId = keys.isEmpty();
  if (byRowId) keys << QStringLiteral("rowid");
  QStringList quoted;
  for (const QString& k : keys) quoted << QuoteIdent(k);
  QSqlQuery q = db.query(QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                             QuoteIdent(table) + search.sql() + QStringLiteral(" LIMIT 1"),
                         Bound(search.values()));
  if (!q.next()) return std::nullopt;
  Where row;
  for (int i = 0; i < keys.size(); ++i) row.eq(keys[i], q.value(i));
  return row;
}

bool RowExists(const Connection& db, const QString& table, const Where& search) {
  return db
      .scalar(QStringLiteral("SELECT 1 FROM ") + QuoteIdent(table) + search.sql() + QStringLiteral(" LIMIT 1"),
              Bound(search.values()))
      .isValid();
}

QString RowGoneMessage(const QString& row) {
  return row + QStringLiteral(" is no longer stored: it was deleted in another window.\nThe edit is not stored.");
}

void InsertRow(Connection& db, const QString& table, const ColumnValues& values) {
  QStringList names, marks;
  QVariantList bound;
  for (const auto& [name, value] : values) {
    names << QuoteIdent(name);
    marks << QStringLiteral("?");
    bound << value;
  }
  db.exec(QStringLiteral("INSERT INTO ") + QuoteIdent(table) + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
              QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
          Bound(bound));
}

int UpdateRows(Connection& db, const QString& table, const ColumnValues& values, const Where& where) {
  if (values.empty()) return 0;
  QStringList sets;
  QVariantList bound;
  for (const auto& [name, value] : values) {
    sets << QuoteIdent(name) + QStringLiteral(" = ?");
    bound << value;
  }
  bound += where.values();
  return db.exec(QStringLiteral("UPDATE ") + QuoteIdent(table) + QStringLiteral(" SET ") +
                     sets.join(QStringLiteral(", ")) + where.sql(),
                 Bound(bound));
}

RowWrite InsertOrOverwrite(Connection& db, const QString& table, const Where& search, const ColumnValues& insertValues,
                           const std::optional<ColumnValues>& overwriteValues) {
  const std::optional<Where> row = FindFirstRow(db, table, search);
  if (!row) {
    InsertRow(db, table, insertValues);
    return RowWrite::Inserted;
  }
  if (!overwriteValues) return RowWrite::Kept;
  UpdateRows(db, table, *overwriteValues, *row);
  return RowWrite::Overwritten;
}

}  // namespace kw::session
