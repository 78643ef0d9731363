#include "session/database.h"

#include <gtest/gtest.h>

#include "session/schema.h"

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
