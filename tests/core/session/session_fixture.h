#pragma once
// A session whose main connection is open on a new main database, and the rows a query returns
// as text, for comparing a table's content in one expectation.

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "fixtures.h"
#include "session/database.h"

namespace kw::test {

struct MainDbSession {
  TestEnv env;
  session::Session& s = env.session;
  session::Connection& db = env.session.MainConnection;

  explicit MainDbSession(const QStringList& cases = {}) {
    db.open(env.newMainDatabase(QStringLiteral("kwentra_test.db"), cases));
    s.Case.CurrentCountryId = QStringLiteral("NO");
    s.Case.CurrentCalendarId = QStringLiteral("STANDARD");
  }
};

// One "|"-joined line per row: Null as "<null>", bytes as hexadecimal, floating-point values at
// the precision of a 32-bit float (as FLOAT columns hold them).
inline QStringList RowTexts(const session::Connection& db, const QString& sql) {
  QStringList out;
  QSqlQuery q = db.query(sql);
  while (q.next()) {
    QStringList cells;
    for (int i = 0; i < q.record().count(); ++i) {
      const QVariant v = q.value(i);
      if (v.isNull()) {
        cells << "<null>";
      } else if (v.typeId() == QMetaType::QByteArray) {
        cells << v.toByteArray().toHex();
      } else if (v.typeId() == QMetaType::Double) {
        cells << QString::number(static_cast<float>(v.toDouble()));
      } else {
        cells << v.toString();
      }
    }
    out << cells.join('|');
  }
  return out;
}

}  // namespace kw::test
