#include "session/row_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "session/dates.h"

using namespace kw::session;

namespace {

// Whether this process holds the file open.
bool HeldOpen(const QString& path) {
  const QString target = QFileInfo(path).canonicalFilePath();
  for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System)) {
    if (fd.symLinkTarget() == target) return true;
  }
  return false;
}

}  // namespace

TEST(RowReader, ReadsValuesInPlaceAndDatesAsDateFromSql) {
  Connection db;
  db.openMemory();
  db.exec("CREATE TABLE T (K INTEGER, D VARCHAR(30), F DOUBLE, B BLOB)");
  const QVariant dates[] = {
      "2005-01-02", "2005-01-02 13:45:00", "2005-01-02T13:45", " 2005-01-02", "2005-02-30", "05-01-02", "2005-1-2",
      QVariant(),   "2004-02-29x"};
  for (int k = 0; k < static_cast<int>(std::size(dates)); ++k)
    db.exec("INSERT INTO T VALUES (?, ?, ?, ?)", {k, dates[k], k + 0.5, QByteArray("\x00\xff", 2)});
  RowReader r(db, "SELECT K, D, F, B FROM T WHERE K >= ? ORDER BY K", {0});
  int k = 0;
  while (r.next()) {
    EXPECT_EQ(r.integer(0), k);
    EXPECT_EQ(r.date(1), DateFromSql(dates[k])) << dates[k].toString().toStdString();
    EXPECT_EQ(r.isNull(1), dates[k].isNull());
    EXPECT_DOUBLE_EQ(r.number(2), k + 0.5);
    ASSERT_EQ(r.bytes(3).size(), 2u);
    EXPECT_EQ(r.bytes(3)[1], 0xff);
    ++k;
  }
  EXPECT_EQ(k, static_cast<int>(std::size(dates)));
}

TEST(RowReader, BindsValuesAsTheConnectionDoesAndRefusesABadStatement) {
  Connection db;
  db.openMemory();
  db.exec("CREATE TABLE T (D VARCHAR(30), Y SMALLINT, N VARCHAR(10))");
  db.exec("INSERT INTO T VALUES (?, ?, ?)", {QDate(2005, 1, 2), true, QVariant()});
  RowReader r(db, "SELECT COUNT(*) FROM T WHERE D = ? AND Y = ? AND N IS ?", {QDate(2005, 1, 2), true, QVariant()});
  ASSERT_TRUE(r.next());
  EXPECT_EQ(r.integer(0), 1);
  EXPECT_FALSE(r.next());
  EXPECT_THROW(RowReader(db, "SELECT NOPE FROM T"), DbError);
  db.close();
  EXPECT_THROW(RowReader(db, "SELECT D FROM T"), DbError);
}

TEST(RowReader, BindsTheZeroDateAsNullAsTheConnectionDoes) {
  Connection db;
  db.openMemory();
  db.exec("CREATE TABLE T (D VARCHAR(30))");
  db.exec("INSERT INTO T VALUES (?)", {ZeroDate});
  EXPECT_TRUE(IsNull(db.scalar("SELECT D FROM T")));
  RowReader r(db, "SELECT ? IS NULL, ? IS NULL", {ZeroDate, QDate()});
  ASSERT_TRUE(r.next());
  EXPECT_EQ(r.integer(0), 1);
  EXPECT_EQ(r.integer(1), 1);
}

// A connection closed under a reader (a run that ends the program unwinds after the databases
// close) lets the reader read on, and lets go of its file when the reader is done.
TEST(RowReader, AConnectionClosedUnderAReaderLetsGoOfItsFileWhenTheReaderIsDone) {
  QTemporaryDir dir;
  const QString path = dir.filePath("held.db");
  Connection db;
  db.create(path);
  db.exec("CREATE TABLE T (X INTEGER)");
  db.exec("INSERT INTO T VALUES (1), (2)");
  {
    RowReader r(db, "SELECT X FROM T ORDER BY X");
    RowStatement w(db, "SELECT 1");
    ASSERT_TRUE(r.next());
    db.close();
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(HeldOpen(path));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.integer(0), 2);
    EXPECT_FALSE(r.next());
  }
  EXPECT_FALSE(HeldOpen(path));
  // Closed with nothing open on it, the file goes at once.
  db.open(path);
  EXPECT_TRUE(HeldOpen(path));
  db.close();
  EXPECT_FALSE(HeldOpen(path));
}

// A text that holds no statement (empty, or only a comment) leaves nothing open on the connection,
// so a close closes it once.
TEST(RowReader, ATextWithoutAStatementLeavesNothingOpen) {
  QTemporaryDir dir;
  const QString path = dir.filePath("empty.db");
  Connection db;
  db.create(path);
  for (const char* sql : {"", "  ", "-- nothing"}) {
    { RowStatement w(db, sql); }
    { RowReader r(db, sql); }
    EXPECT_FALSE(HasOpenRowStatements(SqliteHandle(db))) << '"' << sql << '"';
  }
  db.close();
  EXPECT_FALSE(HeldOpen(path));
  db.open(path);
  db.exec("CREATE TABLE T (X INTEGER)");
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM T").toInt(), 0);
}
