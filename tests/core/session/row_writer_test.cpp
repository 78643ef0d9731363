#include <gtest/gtest.h>

#include <QSqlQuery>

#include "session/row_reader.h"

using namespace kw::session;

TEST(RowWriter, RunsOneStatementARowAndTellsTheDatabasesRefusal) {
  Connection db;
  db.openMemory();
  db.exec("CREATE TABLE T (K VARCHAR(10) PRIMARY KEY, V DOUBLE)");
  RowWriter w(db, "INSERT INTO T (K, V) VALUES (?, ?) ON CONFLICT (K) DO UPDATE SET V = excluded.V");
  const QString keys[] = {QStringLiteral("\u00e6\u00f8\u00e5"), QString(), QStringLiteral("b"), QStringLiteral("b")};
  for (int k = 0; k < 4; ++k) {
    w.bind(1, keys[k]);
    w.bind(2, k + 0.5);
    EXPECT_EQ(w.run(), 1);
  }
  // A null text is stored as an empty text, not as NULL; a key given again is overwritten.
  QSqlQuery q = db.query("SELECT K, V, K IS NULL FROM T ORDER BY rowid");
  QStringList rows;
  while (q.next()) rows << q.value(0).toString() + "=" + q.value(1).toString() + "/" + q.value(2).toString();
  EXPECT_EQ(rows, QStringList({QStringLiteral("\u00e6\u00f8\u00e5=0.5/0"), "=1.5/0", "b=3.5/0"}));

  EXPECT_THROW(RowWriter(db, "INSERT INTO Nowhere VALUES (?)"), DbError);
  db.exec("CREATE TRIGGER refuse BEFORE INSERT ON T WHEN NEW.V > 100 BEGIN SELECT RAISE(ABORT, 'too warm'); END");
  w.bind(1, QStringLiteral("c"));
  w.bind(2, 101.0);
  try {
    w.run();
    ADD_FAILURE() << "the trigger refuses the row";
  } catch (const DbError& e) {
    EXPECT_EQ(e.description(), "too warm");
  }
  // The statement is ready for the next row after a refusal.
  w.bind(1, QStringLiteral("c"));
  w.bind(2, 1.0);
  EXPECT_EQ(w.run(), 1);
}
