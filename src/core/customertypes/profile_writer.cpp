/*
 * Stores one day curve per call under seven trimmed keys, using three statements prepared once in
 * the constructor: a lookup of the row's rowid, then either an update of its curve fields or an
 * insert of the keys and curve. Save packs the values before touching the database.
 */
#include "customertypes/profile_writer.h"

#include "model/profile_writers.h"
#include "session/hvector.h"
#include "session/text.h"

namespace kw::customertypes {

namespace {

// A key as the writers store it: trimmed, and empty text rather than Null.
QString KeyText(const QString& id) {
  const QString key = session::TrimBlanks(id);
  // Binding empty text rather than Null lets the lookup's "column = ?" match rows stored with
  // empty keys, since an SQL comparison with Null is never true.
  return key.isNull() ? QStringLiteral("") : key;
}

}  // namespace

void ProfileRowWriter::Prepare(QSqlQuery& q, const QString& sql) const {
  // Each failure is thrown through the connection's throwError instead of being returned.
  if (!q.prepare(sql)) db_.throwError(q);
}

void ProfileRowWriter::Run(QSqlQuery& q) const {
  if (!q.exec()) db_.throwError(q);
}

ProfileRowWriter::ProfileRowWriter(session::Connection& db, const ProfileTable& table)
    : db_(db), find_(db.database()), insert_(db.database()), update_(db.database()) {
  QStringList keys;
  QStringList conditions;
  for (const QString& column : table.KeyColumns) {
    keys << session::QuoteIdent(column);
    conditions << keys.back() + QStringLiteral(" = ?");
  }
  const QString name = session::QuoteIdent(table.Name);
  const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  // Set before preparing: the lookup steps forward once to at most one row.
  find_.setForwardOnly(true);
  // Placeholders 0 … 6 take the keys in KeyColumns order, the order in which Save binds them from
  // ProfileKeys.
  Prepare(find_, QStringLiteral("SELECT rowid FROM ") + name + where + QStringLiteral(" LIMIT 1"));
  Prepare(insert_, QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (") + keys.join(QStringLiteral(", ")) +
                       QStringLiteral(", HMAX, HMIN, HVECTOR, INTERVALS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  Prepare(update_, QStringLiteral("UPDATE ") + name +
                       QStringLiteral(" SET HMAX = ?, HMIN = ?, HVECTOR = ?, INTERVALS = ? WHERE rowid = ?"));
}

int ProfileRowWriter::Save(const ProfileKeys& keys, std::span<const float> values, bool overwrite) {
  // Packing comes first, so a curve that cannot be packed throws before the lookup runs.
  const session::PackedCurve c = session::EncodeHVector(values, session::ValuesKnown::AsWritten());
  for (int k = 0; k < ProfileKeys::Count; ++k) find_.bindValue(k, KeyText(keys[k]));
  Run(find_);
  const bool found = find_.next();
  const QVariant rowid = found ? find_.value(0) : QVariant();
  // Releases the lookup's result before the update or insert runs.
  find_.finish();
  if (found) {
    // An existing row without overwrite is left as it is.
    if (!overwrite) return model::kRowKept;
    const QVariantList curve = {c.hmax, c.hmin, c.codes, c.intervals, rowid};
    for (int i = 0; i < curve.size(); ++i) update_.bindValue(i, curve[i]);
    Run(update_);
    return model::kRowOverwritten;
  }
  for (int k = 0; k < ProfileKeys::Count; ++k) insert_.bindValue(k, KeyText(keys[k]));
  const QVariantList curve = {c.hmax, c.hmin, c.codes, c.intervals};
  for (int i = 0; i < curve.size(); ++i) insert_.bindValue(ProfileKeys::Count + i, curve[i]);
  Run(insert_);
  return model::kRowInserted;
}

}  // namespace kw::customertypes
