#include "session/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <functional>

#include "session/dates.h"
#include "session/row_reader.h"
#include "session/schema.h"
#include "session/table_rows.h"

using namespace kw::session;

TEST(Database, BoundValuesAndCatalog) {
  Connection db;
  db.openMemory();
  CreateSchema(db, DatabaseKind::Main);
  db.exec("INSERT INTO CASEDATA (COUNTRYID, CASEID, YEAR) VALUES (?, ?, ?)", {"NO", "O'Brien", 2004});
  EXPECT_EQ(db.scalar("SELECT YEAR FROM CASEDATA WHERE CASEID = ?", {"o'brien"}).toInt(), 2004);
  const auto cols = db.columns("CASEDATA");
  ASSERT_FALSE(cols.empty());
  EXPECT_EQ(cols[1].name, "CASEID");
  EXPECT_TRUE(cols[1].isKey);
  EXPECT_EQ(cols[1].type, ColumnType::Text);
  EXPECT_EQ(cols[1].size, 20);
  EXPECT_THROW(QuoteIdent("A; DROP TABLE X"), DbError);
}

// A date that is no day binds as NULL in every statement, so that it never reaches a table as ''
// or as 30 December 1899 standing for a real day.
TEST(Database, TheZeroDateAndAnInvalidDateBindAsNull) {
  Connection db;
  db.openMemory();
  db.exec("CREATE TABLE T (N INTEGER, D DATE)");
  const QVariantList missing = {QDate(), ZeroDate, QDateTime(), WallClock(ZeroDate, QTime(12, 0)),
                                DateColumnValue(ZeroDate)};
  for (int i = 0; i < missing.size(); ++i) InsertRow(db, "T", {{"N", i}, {"D", missing[i]}});
  UpdateRows(db, "T", {{"D", QDate()}}, Where().eq("N", 0));
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM T WHERE D IS NULL").toInt(), missing.size());
  InsertRow(db, "T", {{"N", 9}, {"D", QDate(2005, 1, 2)}});
  EXPECT_EQ(db.scalar("SELECT D FROM T WHERE N = 9").toString(), "2005-01-02");
}

// A failure the database reports carries its result code, by either road a statement takes; one
// that ends the whole transaction leaves the connection knowing it, until it rolls back.
TEST(Database, ErrorNumbersAndATransactionTheDatabaseEnded) {
  Connection db;
  db.openMemory();
  db.exec("CREATE TABLE T (N INTEGER PRIMARY KEY)");
  db.exec("CREATE TRIGGER R BEFORE INSERT ON T WHEN NEW.N = 3 BEGIN SELECT RAISE(ROLLBACK, 'three refused'); END");
  try {
    db.exec("INSERT INTO NOSUCH VALUES (1)");
    ADD_FAILURE();
  } catch (const DbError& e) {
    EXPECT_EQ(NumberAndDescription(e), "1 no such table: NOSUCH");
  }
  EXPECT_EQ(NumberAndDescription(DbError("found by the program")), "found by the program");

  db.beginTransaction();
  db.exec("INSERT INTO T VALUES (1)");
  EXPECT_FALSE(db.transactionEnded());
  RowStatement insert(db, "INSERT INTO T VALUES (?)");
  insert.bindInteger(1, 3);
  try {
    insert.run();
    ADD_FAILURE();
  } catch (const DbError& e) {
    EXPECT_EQ(NumberAndDescription(e), "19 three refused");
  }
  EXPECT_TRUE(db.inTransaction());
  EXPECT_TRUE(db.transactionEnded());
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM T").toInt(), 0) << "row 1 went with the transaction";
  db.rollback();
  EXPECT_FALSE(db.inTransaction());
  EXPECT_FALSE(db.transactionEnded());
}

// A name in double quotes is a column or nothing: on every connection the program opens, one that
// names no column fails with the database's message instead of reading as its own text. A file
// another program wrote with such a text in its schema (a column's default) still opens and reads.
TEST(Database, AQuotedNameThatNamesNoColumnFailsOnEveryConnection) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString foreign = dir.filePath("foreign.db");
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE DATATYPE (DATATYPEID TEXT, NAME TEXT DEFAULT \"unnamed\");"
                           "INSERT INTO DATATYPE (DATATYPEID) VALUES ('B');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }
  const struct {
    const char* how;
    std::function<void(Connection&)> open;
  } ways[] = {
      {"memory",
       [](Connection& db) {
         db.openMemory();
         db.exec("CREATE TABLE DATATYPE (DATATYPEID TEXT, NAME TEXT)");
         db.exec("INSERT INTO DATATYPE VALUES ('B', 'unnamed')");
       }},
      {"new file",
       [&dir](Connection& db) {
         db.create(dir.filePath("new.db"));
         db.exec("CREATE TABLE DATATYPE (DATATYPEID TEXT, NAME TEXT)");
         db.exec("INSERT INTO DATATYPE VALUES ('B', 'unnamed')");
       }},
      {"file", [&foreign](Connection& db) { db.open(foreign); }},
      {"file read-only", [&foreign](Connection& db) { db.openReadOnly(foreign); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    Connection db;
    way.open(db);
    EXPECT_EQ(db.scalar("SELECT \"NAME\" FROM DATATYPE WHERE \"DATATYPEID\" = ?", {"B"}).toString(), "unnamed");
    try {
      db.scalar("SELECT \"TYPE\" FROM DATATYPE");
      ADD_FAILURE() << "a name of no column read as a text";
    } catch (const DbError& e) {
      EXPECT_EQ(e.description(), "no such column: TYPE");
    }
    EXPECT_THROW(db.scalar("SELECT NAME FROM DATATYPE WHERE DATATYPEID = \"B\""), DbError);
  }
  // Rows added later still take the schema's default.
  Connection db;
  db.open(foreign);
  db.exec("INSERT INTO DATATYPE (DATATYPEID) VALUES ('S')");
  EXPECT_EQ(db.scalar("SELECT NAME FROM DATATYPE WHERE DATATYPEID = 'S'").toString(), "unnamed");
}
