/*
 * Makes one SHA-1 digest per table of a database file and compares two such snapshots. Contents
 * reads through its own read-only connection, with each row's values joined by tabs and blobs
 * written as hex. Changed lists the tables whose digest differs or that exist on one side only.
 */
#include "database_contents.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "session/database.h"

namespace kw::test {

std::map<QString, QByteArray> Contents(const QString& path) { return Contents(path, QString()); }

std::map<QString, QByteArray> Contents(const QString& path, const QString& folder) {
  session::Connection db(QStringLiteral("contents"));
  db.openReadOnly(path);
  std::map<QString, QByteArray> tables;
  for (const QString& table : db.tables()) {
    QStringList rows;
    QSqlQuery q = db.query("SELECT * FROM " + session::QuoteIdent(table));
    while (q.next()) {
      QStringList values;
      for (int c = 0; c < q.record().count(); ++c) {
        const QVariant v = q.value(c);
        QString value =
            v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString();
        if (!folder.isEmpty()) value.replace(folder, QStringLiteral("<folder>"));
        values << value;
      }
      rows << values.join('\t');
    }
    // Sorted so that the same rows stored in another order give the same digest.
    rows.sort();
    tables[table] = QCryptographicHash::hash(rows.join('\n').toUtf8(), QCryptographicHash::Sha1);
  }
  return tables;
}

std::string Changed(const std::map<QString, QByteArray>& before, const std::map<QString, QByteArray>& after) {
  QStringList changed;
  for (const auto& [table, digest] : after) {
    const auto was = before.find(table);
    if (was == before.end() || was->second != digest) changed << table;
  }
  // Changed or added tables come first in key order, then removed ones: before {A, B} and after {A
  // with other rows, C} give "A, C, B".
  for (const auto& [table, digest] : before)
    if (!after.count(table)) changed << table;
  return changed.join(", ").toStdString();
}

}  // namespace kw::test
