/*
 * Checks the routines that bring a database's tables and columns up to date, and the catalog
 * queries on fields, types, lengths, values and maxima. They run on a new main database, an
 * in-memory database holding two older tables, or a connection never opened, and each test
 * compares the schema with what the TestEnv prompter logged.
 */
#include "session/schema_upkeep.h"

#include <gtest/gtest.h>

#include "fixtures.h"
#include "session/schema.h"

using namespace kw::session;
using kw::test::TestEnv;

TEST(SchemaUpkeep, ACurrentDatabaseGetsNothingAndShowsNothing) {
  TestEnv env;
  Connection db;
  db.open(env.newMainDatabase());
  const auto before = db.columns("TOTALLOADNAME").size();
  // A current database must pass both runs unchanged, and the second run shows that the update
  // adds nothing it has already added.
  UpdateDatabaseStructure(db, env.prompter);
  UpdateDatabaseStructure(db, env.prompter);
  EXPECT_TRUE(env.prompter.log.empty()) << env.prompter.texts().join("\n").toStdString();
  EXPECT_EQ(db.columns("TOTALLOADNAME").size(), before);
}

TEST(SchemaUpkeep, OlderDatabaseGetsItsColumnsAndTablesOnce) {
  TestEnv env;
  Connection db;
  db.openMemory();
  // CASE is an SQL keyword, so the older table's name is written in double quotes.
  db.exec("CREATE TABLE \"CASE\" (CASEID VARCHAR(20), \"YEAR\" SMALLINT)");
  db.exec(
      "CREATE TABLE DAYTYPEDEF (COUNTRYID VARCHAR(20), DAYTYPEID VARCHAR(20), NAME VARCHAR(50), \"default\" BOOLEAN)");
  // The rename returns true only while a CASE table is left; the second call finds none and
  // returns false.
  EXPECT_TRUE(RenameCaseTable(db));
  EXPECT_TRUE(db.hasTable("CASEDATA"));
  EXPECT_FALSE(RenameCaseTable(db));

  UpdateDatabaseStructure(db, env.prompter);
  // Steps on tables this file lacks report one message each; the tables it has are brought up to date.
  EXPECT_TRUE(db.column("CASEDATA", "NCL").has_value());
  EXPECT_TRUE(db.hasTable("CUSTENDUSE"));
  EXPECT_EQ(db.columns("DAYTYPEDEF").size(), 4u) << "\"default\" is the column Default in other letter case";
  // Whatever the steps on missing tables report, each message must carry the createNewField
  // prefix.
  for (const QString& m : env.prompter.messages()) EXPECT_TRUE(m.startsWith("Error in createNewField:"));

  env.prompter.clearLog();
  // An existing column is matched whatever its letter case, so "ncl" is refused; the new text
  // column's length 12 reads back as 12, with nothing logged.
  EXPECT_FALSE(createNewField(db, env.prompter, "CASEDATA", "ncl", ColumnType::Double, 0));
  EXPECT_TRUE(createNewField(db, env.prompter, "CASEDATA", "EXTRA", ColumnType::Text, 12));
  EXPECT_EQ(GetFieldLength(db, env.prompter, "CASEDATA", "EXTRA"), 12);
  EXPECT_TRUE(env.prompter.log.empty());
}

TEST(SchemaUpkeep, AClosedConnectionGivesOneMessage) {
  TestEnv env;
  Connection db;
  // On a closed connection the whole run shows a single message, from createNewField, not one per
  // step.
  UpdateDatabaseStructure(db, env.prompter);
  EXPECT_EQ(env.prompter.messages().size(), 1);
  EXPECT_TRUE(env.prompter.messages()[0].startsWith("Error in createNewField:"));
}

TEST(CatalogQueries, FieldsTypesLengthsValuesAndMaxima) {
  TestEnv env;
  Connection db;
  db.open(env.newMainDatabase());
  const auto fields = GetFieldsInTable(db, "CENTRALNETWORK");
  ASSERT_FALSE(fields.empty());
  QStringList keys;
  for (const ColumnInfo& c : fields)
    if (c.isKey) keys << c.name;
  // Key columns come back in primary key order, COUNTRYID before CASEID; an unknown table gives an
  // empty list.
  EXPECT_EQ(keys, (QStringList{"COUNTRYID", "CASEID"}));
  EXPECT_TRUE(GetFieldsInTable(db, "NOSUCHTABLE").empty());

  EXPECT_EQ(GetFieldType(db, env.prompter, "CASEDATA", "YEAR"), ColumnType::Integer);
  EXPECT_EQ(GetFieldType(db, env.prompter, "CASEDATA", "NOSUCH"), std::nullopt);
  EXPECT_EQ(GetFieldLength(db, env.prompter, "CUSTENDUSE", "ENDUSEID"), 20);
  EXPECT_EQ(GetFieldLength(db, env.prompter, "CUSTOMERALLOCATION", "CLIMATEID"), 8);
  EXPECT_EQ(GetFieldLength(db, env.prompter, "CASEDATA", "NOSUCH"), 0);
  EXPECT_TRUE(env.prompter.log.empty()) << "a column the table lacks is no fault";
  // A table the database lacks is.
  EXPECT_EQ(GetFieldType(db, env.prompter, "TECHNOLOGY2", "TECHID"), std::nullopt);
  EXPECT_EQ(GetFieldLength(db, env.prompter, "TECHNOLOGY2", "TECHID"), 0);
  EXPECT_EQ(env.prompter.messages(), QStringList({"Error in GetFieldType:no such table: TECHNOLOGY2",
                                                  "Error in GetFieldLength:no such table: TECHNOLOGY2"}));
  env.prompter.clearLog();

  // An empty table gives empty text, and so does a row whose class is "*", so "*" is left out of
  // the list; only RES appears.
  EXPECT_EQ(GetFieldValueList(db, env.prompter, "TOTALLOADNAME", "TOTALLOADCLASSID").toString(), "");
  db.exec("INSERT INTO TOTALLOADNAME (COUNTRYID, CUSTOMERID, TARIFFID, TOTALLOADCLASSID) VALUES ('NO', 'H', '*', '*')");
  EXPECT_EQ(GetFieldValueList(db, env.prompter, "TOTALLOADNAME", "TOTALLOADCLASSID").toString(), "");
  db.exec(
      "INSERT INTO TOTALLOADNAME (COUNTRYID, CUSTOMERID, TARIFFID, TOTALLOADCLASSID) VALUES ('NO', 'I', '*', 'RES')");
  EXPECT_EQ(GetFieldValueList(db, env.prompter, "TOTALLOADNAME", "TOTALLOADCLASSID").toString(), "RES");

  const Where grid = Where().eq("GRIDID", "G1");
  // With no row for G1 the maximum is 0; after the inserts the filter keeps G2's 9 out and the
  // result is 3.
  EXPECT_EQ(GetMaxFieldValue(db, "VOLTAGELEVEL", "LEVELID", grid).toInt(), 0);
  db.exec("INSERT INTO VOLTAGELEVEL (COUNTRYID, GRIDID, LEVELID) VALUES ('NO', 'G1', 3)");
  db.exec("INSERT INTO VOLTAGELEVEL (COUNTRYID, GRIDID, LEVELID) VALUES ('NO', 'G2', 9)");
  EXPECT_EQ(GetMaxFieldValue(db, "VOLTAGELEVEL", "LEVELID", grid).toInt(), 3);
  // A field name that closes the expression and appends SQL of its own must raise DbError.
  EXPECT_THROW(GetMaxFieldValue(db, "VOLTAGELEVEL", "LEVELID) FROM X; --"), DbError);
}
