/*
 * Checks that freshly created main and metered database files hold exactly the expected tables
 * with their key columns, and that the catalog reports each column with the type and size it was
 * declared with. Two lookup tables, kTables and kColumns, drive the first two tests. The
 * NewDatabases fixture creates both files in a temporary directory and opens one connection to
 * each before every test, and db() routes each lookup to the right connection by DatabaseKind. The
 * last two tests write rows straight through the connections and check which rows the database
 * takes and which it refuses with DbError: letter case in text keys, how the wildcard sorts, and
 * the defaults that fill columns a writer leaves out.
 */
#include "session/schema.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>
#include <set>

#include "session/database.h"

using namespace kw::session;

namespace {

// One table a new database must hold; key lists its key columns in any order, and an empty list
// means the table has no key column at all.
struct ExpectedTable {
  DatabaseKind kind;
  QString name;
  QStringList key;
};

// Every table a new database must hold, with the key its lookups and writers rely on.
const std::vector<ExpectedTable> kTables = {
    {DatabaseKind::Main, "CASEDATA", {"CASEID"}},
    {DatabaseKind::Main, "CENTRALNETWORK", {"COUNTRYID", "CASEID"}},
    {DatabaseKind::Main, "CLIMATE", {"CLIMATEID"}},
    {DatabaseKind::Main, "CLIMATECOEFF", {}},
    {DatabaseKind::Main, "CLIMATEDATA", {"CLIMATEID", "DATE"}},
    {DatabaseKind::Main, "COUNTRY", {"COUNTRYID"}},
    {DatabaseKind::Main, "CUSTENDUSE", {"CUSTOMERID", "ENDUSEID"}},
    {DatabaseKind::Main, "CUSTOMERALLOCATION", {"COUNTRYID", "CASEID", "LINENO"}},
    {DatabaseKind::Main, "DATATYPE", {"DATATYPEID"}},
    {DatabaseKind::Main, "DAYTYPE", {"COUNTRYID", "DAYNO"}},
    {DatabaseKind::Main, "DAYTYPEDEF", {"COUNTRYID", "DAYTYPEID"}},
    {DatabaseKind::Main, "DHOLIDAY", {"COUNTRYID", "DAYINTERVAL"}},
    {DatabaseKind::Main, "ENDUSECLASS", {"COUNTRYID", "ENDUSECLASSID"}},
    {DatabaseKind::Main,
     "ENDUSEDATA",
     {"COUNTRYID", "ENDUSEID", "CUSTOMERID", "DAYTYPEID", "SEASONID", "TYPE", "TEMPBANDID"}},
    {DatabaseKind::Main, "ENDUSENAME", {"COUNTRYID", "CUSTOMERID", "ENDUSEID"}},
    {DatabaseKind::Main, "ENVIRONMENT", {"ENVID"}},
    {DatabaseKind::Main, "FHOLIDAY", {"COUNTRYID", "MONTH", "DAY"}},
    {DatabaseKind::Main, "METEREDLOAD", {"COUNTRYID", "CASEID", "DATE"}},
    {DatabaseKind::Main, "OWNER", {"OWNERID"}},
    {DatabaseKind::Main, "SEASON", {"COUNTRYID", "CALID", "MONTHNO"}},
    {DatabaseKind::Main, "SEASONDEF", {"COUNTRYID", "CALID", "SEASONID"}},
    {DatabaseKind::Main, "SHOLIDAY", {"COUNTRYID", "START"}},
    {DatabaseKind::Main, "TARIFF", {"COUNTRYID", "TARIFFID"}},
    {DatabaseKind::Main, "TARIFFENERGY", {"COUNTRYID", "TARIFFID", "DAYTYPEID", "SEASONID", "POWERRANGE"}},
    {DatabaseKind::Main, "TARIFFGENERAL", {"COUNTRYID", "TARIFFID", "POWERRANGE"}},
    {DatabaseKind::Main, "TARIFFPOWER", {"COUNTRYID", "TARIFFID", "POWERRANGE"}},
    {DatabaseKind::Main, "TECHNOLOGY", {"TECHID"}},
    {DatabaseKind::Main, "TEMPBAND", {"COUNTRYID", "CALID", "TEMPBANDID", "SEASONID"}},
    {DatabaseKind::Main, "TOTALLOADCLASS", {"COUNTRYID", "TOTALLOADCLASSID"}},
    {DatabaseKind::Main,
     "TOTALLOADCONFIDENCE",
     {"COUNTRYID", "CUSTOMERID", "TARIFFID", "DAYTYPEID", "SEASONID", "TEMPBANDID"}},
    {DatabaseKind::Main,
     "TOTALLOADDATA",
     {"COUNTRYID", "CUSTOMERID", "TARIFFID", "DAYTYPEID", "SEASONID", "TEMPBANDID", "TYPE"}},
    {DatabaseKind::Main, "TOTALLOADNAME", {"COUNTRYID", "CUSTOMERID", "TARIFFID"}},
    {DatabaseKind::Main, "VOLTAGELEVEL", {"COUNTRYID", "GRIDID", "LEVELID"}},
    {DatabaseKind::Main, "XHOLIDAY", {"COUNTRYID", "DATE"}},
    {DatabaseKind::Metered, "METEREDDATA", {"ALIAS", "DATO"}},
    {DatabaseKind::Metered, "SINGLECUSTINFO", {"SINGLECUSTID"}},
    {DatabaseKind::Metered, "SINGLECUSTCLASS", {"CUSTOMERID", "TARIFFID", "SINGLECUSTID", "ENDUSEID"}},
};

// Columns whose type and size other code depends on: the sizes the upkeep and the windows give,
// one size per kind of id, and the byte capacity that the metered windows check.
struct ExpectedColumn {
  // Chooses which connection the column is looked up on, through db().
  DatabaseKind kind;
  QString table;
  QString column;  // exact spelling: the schema upkeep compares names with letter case
  // Compared exactly with what the catalog reports, so a Single column that read back as Double
  // would fail.
  ColumnType type;
  // Zero for every numeric, yes/no and date entry in the list; only Text and Binary entries carry
  // a nonzero size, such as 192 bytes for a packed curve.
  int size;
};
// Each entry is looked up by name and must come back with exactly this name, type and size, so a
// column stored under another letter case fails the name check even if the lookup finds it.
const std::vector<ExpectedColumn> kColumns = {
    // Columns the schema upkeep and the case reader add when missing: a new database has them all,
    // spelled as the upkeep spells them, so the upkeep adds nothing.
    {DatabaseKind::Main, "CUSTOMERALLOCATION", "CLIMATEID", ColumnType::Text, 8},
    {DatabaseKind::Main, "CLIMATE", "TYPE", ColumnType::Text, 1},
    {DatabaseKind::Main, "TOTALLOADNAME", "DATABASE", ColumnType::Text, 80},
    {DatabaseKind::Main, "TOTALLOADNAME", "SQLSTMT", ColumnType::Text, 255},
    {DatabaseKind::Main, "TOTALLOADNAME", "QualityCheck", ColumnType::Long, 0},
    {DatabaseKind::Main, "TOTALLOADNAME", "Normalise", ColumnType::YesNo, 0},
    {DatabaseKind::Main, "TOTALLOADNAME", "ABA", ColumnType::Long, 0},
    {DatabaseKind::Main, "TOTALLOADNAME", "NoOfDays", ColumnType::Long, 0},
    {DatabaseKind::Main, "TOTALLOADNAME", "ClimateCorr", ColumnType::YesNo, 0},
    {DatabaseKind::Main, "TOTALLOADNAME", "Date", ColumnType::Date, 0},
    {DatabaseKind::Main, "TOTALLOADNAME", "NoOfCustomers", ColumnType::Long, 0},
    {DatabaseKind::Main, "TOTALLOADNAME", "Calendar", ColumnType::Text, 20},
    {DatabaseKind::Main, "TOTALLOADNAME", "MULTIPLE", ColumnType::Double, 0},
    {DatabaseKind::Main, "TOTALLOADNAME", "ENERGY", ColumnType::Double, 0},
    {DatabaseKind::Main, "ENDUSENAME", "DATABASE", ColumnType::Text, 80},
    {DatabaseKind::Main, "ENDUSENAME", "SQLSTMT", ColumnType::Text, 255},
    {DatabaseKind::Main, "ENDUSENAME", "QualityCheck", ColumnType::Long, 0},
    {DatabaseKind::Main, "ENDUSENAME", "Normalise", ColumnType::YesNo, 0},
    {DatabaseKind::Main, "ENDUSENAME", "ABA", ColumnType::Long, 0},
    {DatabaseKind::Main, "ENDUSENAME", "NoOfDays", ColumnType::Long, 0},
    {DatabaseKind::Main, "ENDUSENAME", "ClimateCorr", ColumnType::YesNo, 0},
    {DatabaseKind::Main, "ENDUSENAME", "Date", ColumnType::Date, 0},
    {DatabaseKind::Main, "ENDUSENAME", "NoOfCustomers", ColumnType::Long, 0},
    {DatabaseKind::Main, "ENDUSENAME", "Calendar", ColumnType::Text, 20},
    {DatabaseKind::Main, "CUSTENDUSE", "ENDUSEID", ColumnType::Text, 20},
    {DatabaseKind::Main, "CUSTENDUSE", "CUSTOMERID", ColumnType::Text, 20},
    {DatabaseKind::Main, "CUSTENDUSE", "MULTIPLE", ColumnType::Double, 0},
    {DatabaseKind::Main, "CUSTENDUSE", "ENERGY", ColumnType::Double, 0},
    {DatabaseKind::Main, "DAYTYPEDEF", "Default", ColumnType::YesNo, 0},
    {DatabaseKind::Main, "SEASONDEF", "Default", ColumnType::YesNo, 0},
    {DatabaseKind::Main, "CASEDATA", "NCL", ColumnType::Double, 0},
    {DatabaseKind::Main, "ENDUSECLASS", "No", ColumnType::Long, 0},
    {DatabaseKind::Main, "CUSTOMERALLOCATION", "YEAR", ColumnType::Text, 10},
    {DatabaseKind::Main, "CUSTOMERALLOCATION", "ENERGYTCORR", ColumnType::Double, 0},
    {DatabaseKind::Main, "CUSTOMERALLOCATION", "DESCRIPTION", ColumnType::Text, 50},
    {DatabaseKind::Main, "CASEDATA", "MONTH", ColumnType::Byte, 0},
    {DatabaseKind::Main, "CASEDATA", "DAY", ColumnType::Byte, 0},
    {DatabaseKind::Main, "CASEDATA", "NOOFDAYS", ColumnType::Long, 0},
    {DatabaseKind::Main, "CASEDATA", "CUSTOMERNO", ColumnType::Text, 1},
    {DatabaseKind::Main, "CASEDATA", "SPOTPRICE", ColumnType::Single, 0},
    {DatabaseKind::Main, "CASEDATA", "MARGINALLOSSES", ColumnType::Single, 0},
    {DatabaseKind::Metered, "METEREDDATA", "ESTIMATED", ColumnType::YesNo, 0},
    // Ids of one kind have one size everywhere.
    {DatabaseKind::Main, "CASEDATA", "DESCRIPTION", ColumnType::Text, 250},
    {DatabaseKind::Main, "CASEDATA", "CASEID", ColumnType::Text, 20},
    {DatabaseKind::Main, "CLIMATE", "CLIMATEID", ColumnType::Text, 8},
    {DatabaseKind::Main, "TEMPBAND", "TEMPBANDID", ColumnType::Text, 20},
    {DatabaseKind::Main, "TOTALLOADDATA", "TYPE", ColumnType::Text, 1},
    {DatabaseKind::Main, "DATATYPE", "DATATYPEID", ColumnType::Text, 1},
    {DatabaseKind::Main, "VOLTAGELEVEL", "NumberOfTrafos", ColumnType::Single, 0},
    {DatabaseKind::Main, "TARIFFENERGY", "24", ColumnType::Single, 0},
    {DatabaseKind::Metered, "SINGLECUSTINFO", "ENDUSEID", ColumnType::Text, 20},
    {DatabaseKind::Metered, "SINGLECUSTINFO", "ALIAS", ColumnType::Long, 0},
    // Packed curves: 96 values of two bytes, the capacity the metered windows check.
    {DatabaseKind::Main, "TOTALLOADDATA", "HVECTOR", ColumnType::Binary, 192},
    {DatabaseKind::Metered, "METEREDDATA", "HVECTOR", ColumnType::Binary, 192},
};

// Gives every test a new main file and a new metered file, each already created and opened, in its
// own temporary directory.
class NewDatabases : public ::testing::Test {
 protected:
  // Both files are created before either is opened. The ASSERT stops the test before any file work
  // when the temporary directory could not be made.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    CreateDatabaseFile(dir_.filePath("kwentra.db"), DatabaseKind::Main);
    CreateDatabaseFile(dir_.filePath("single.db"), DatabaseKind::Metered);
    main_.open(dir_.filePath("kwentra.db"));
    metered_.open(dir_.filePath("single.db"));
  }
  // Every kind other than Main gets the metered connection.
  Connection& db(DatabaseKind kind) { return kind == DatabaseKind::Main ? main_ : metered_; }

  // Declared before the connections, so it is destroyed after them: the connections close before
  // the directory and its files are removed.
  QTemporaryDir dir_;
  Connection main_;
  Connection metered_;
};

// Each listed table must exist under its exact name and carry exactly its listed keys. The final
// set comparison also fails when a new database holds any table the list leaves out.
TEST_F(NewDatabases, HoldEveryTableWithItsKey) {
  std::set<QString> expectedMain, expectedMetered;
  for (const ExpectedTable& t : kTables) {
    SCOPED_TRACE(t.name.toStdString());
    (t.kind == DatabaseKind::Main ? expectedMain : expectedMetered).insert(t.name);
    // The ASSERT ends the test at the first table that is missing or comes back spelled otherwise,
    // before its columns are read.
    ASSERT_EQ(db(t.kind).tableName(t.name), t.name);
    QStringList keys;
    for (const ColumnInfo& c : db(t.kind).columns(t.name)) {
      if (c.isKey) keys << c.name;
    }
    QStringList expectedKeys = t.key;
    // Both lists are sorted so that key order does not matter: {"COUNTRYID", "CASEID"} matches a
    // table that declares CASEID first.
    keys.sort();
    expectedKeys.sort();
    EXPECT_EQ(keys, expectedKeys);
  }
  const QStringList mainTables = main_.tables();
  const QStringList meteredTables = metered_.tables();
  // Turning the lists into sets makes the comparison ignore the order the catalog returns tables
  // in.
  EXPECT_EQ(std::set<QString>(mainTables.begin(), mainTables.end()), expectedMain);
  EXPECT_EQ(std::set<QString>(meteredTables.begin(), meteredTables.end()), expectedMetered);
}

TEST_F(NewDatabases, CatalogReportsTypesAndSizesAsDeclared) {
  for (const ExpectedColumn& e : kColumns) {
    SCOPED_TRACE((e.table + "." + e.column).toStdString());
    // The ASSERT keeps the dereferences below from running on an empty optional.
    std::optional<ColumnInfo> c = db(e.kind).column(e.table, e.column);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->name, e.column);
    EXPECT_EQ(c->type, e.type);
    EXPECT_EQ(c->size, e.size);
  }
  // And every column of every definition reads back as it was declared.
  for (const DatabaseKind kind : {DatabaseKind::Main, DatabaseKind::Metered}) {
    for (const TableDef& t : Schema(kind)) {
      const std::vector<ColumnInfo> cols = db(kind).columns(t.name);
      // Equal lengths keep the index loop within t.columns. The columns are compared by position,
      // so they must come back in their declared order.
      ASSERT_EQ(cols.size(), t.columns.size()) << t.name.toStdString();
      for (size_t i = 0; i < cols.size(); ++i) {
        SCOPED_TRACE((t.name + "." + t.columns[i].name).toStdString());
        EXPECT_EQ(cols[i].name, t.columns[i].name);
        EXPECT_EQ(cols[i].type, t.columns[i].type);
        EXPECT_EQ(cols[i].size, t.columns[i].size);
      }
    }
  }
}

TEST_F(NewDatabases, TextKeysIgnoreLetterCaseAndWildcardSortsLast) {
  // The row is found again under the lower-case key "two", and a second row with CASEID "Two" is
  // refused even under another country, because CASEID alone is the key of CASEDATA.
  main_.exec("INSERT INTO CASEDATA (COUNTRYID, CASEID, YEAR) VALUES (?, ?, ?)", {"NO", "TWO", 2004});
  EXPECT_EQ(main_.scalar("SELECT YEAR FROM CASEDATA WHERE CASEID = ?", {"two"}).toInt(), 2004);
  EXPECT_THROW(main_.exec("INSERT INTO CASEDATA (COUNTRYID, CASEID) VALUES (?, ?)", {"SE", "Two"}), DbError);

  // The profile lookup sorts its key columns descending and takes the first row: an exact id,
  // whether it starts with a letter, a digit or a minus sign, comes before the wildcard row.
  for (const char* band : {"*", "-10:0", "5:15", "Cold"}) {
    // Four rows that differ only in TEMPBANDID, so the ordering below depends on that column
    // alone.
    main_.exec(
        "INSERT INTO TOTALLOADDATA (COUNTRYID, CUSTOMERID, TARIFFID, DAYTYPEID, SEASONID, TYPE, TEMPBANDID, "
        "INTERVALS) VALUES ('NO', 'H1', '*', '*', '*', 'B', ?, 24)",
        {QString::fromLatin1(band)});
  }
  // Descending order mirrors the profile lookup, which takes the first row it gets.
  QSqlQuery q = main_.query("SELECT TEMPBANDID FROM TOTALLOADDATA ORDER BY TEMPBANDID DESC");
  QStringList order;
  while (q.next()) order << q.value(0).toString();
  // By character code 'C' (or 'c') comes above '5', '5' above '-', and '-' above '*', so the
  // wildcard row is always last among these ids.
  EXPECT_EQ(order, QStringList({"Cold", "5:15", "-10:0", "*"}));
  // The same key in other letter case is the same row.
  EXPECT_THROW(main_.exec("INSERT INTO TOTALLOADDATA (COUNTRYID, CUSTOMERID, TARIFFID, DAYTYPEID, SEASONID, TYPE, "
                          "TEMPBANDID) VALUES ('no', 'h1', '*', '*', '*', 'b', 'COLD')"),
               DbError);
}

// Rows that writers insert with columns left out: the defaults they get and the keys those
// defaults have to keep.
TEST_F(NewDatabases, RowsTheWritersLeavePartlyEmpty) {
  // Several climate weights of one country may be stored; the reader takes the first.
  main_.exec("INSERT INTO CLIMATECOEFF (COUNTRYID, TODAY) VALUES ('NO', 1)");
  // A second row for the same country is taken because CLIMATECOEFF has no key.
  main_.exec("INSERT INTO CLIMATECOEFF (COUNTRYID, TODAY) VALUES ('NO', 0.5)");
  // The count uses 'no' and still finds both rows, so COUNTRYID here also compares without letter
  // case.
  EXPECT_EQ(main_.scalar("SELECT COUNT(*) FROM CLIMATECOEFF WHERE COUNTRYID = 'no'").toInt(), 2);

  // A customer-type member without an end use is stored with an empty end use, so the key holds.
  metered_.exec("INSERT INTO SINGLECUSTCLASS (CUSTOMERID, TARIFFID, SINGLECUSTID, NAME) VALUES ('H1', 'T', 'C1', 'x')");
  // The end use left out reads back as empty text, not NULL.
  EXPECT_EQ(metered_.scalar("SELECT ENDUSEID FROM SINGLECUSTCLASS").toString(), QString(""));
  // Another row for the same member without an end use also gets an empty end use, so it collides
  // with the first row's key and is refused.
  EXPECT_THROW(
      metered_.exec("INSERT INTO SINGLECUSTCLASS (CUSTOMERID, TARIFFID, SINGLECUSTID) VALUES ('H1', 'T', 'C1')"),
      DbError);
  // With an end use given, the same member is a new key and is taken.
  metered_.exec(
      "INSERT INTO SINGLECUSTCLASS (CUSTOMERID, TARIFFID, SINGLECUSTID, ENDUSEID) VALUES ('H1', 'T', 'C1', 'E1')");

  // A metered day is keyed by ALIAS and day; a day written without ESTIMATED counts as metered.
  metered_.exec("INSERT INTO METEREDDATA (ALIAS, DATO, INTERVALS) VALUES (?, ?, 24)", {1, QDate(2005, 3, 1)});
  // ESTIMATED was left out of the insert, yet the row matches ESTIMATED = 0.
  EXPECT_EQ(metered_
                .scalar("SELECT COUNT(*) FROM METEREDDATA WHERE ALIAS = 1 AND DATO = ? AND ESTIMATED = 0",
                        {QDate(2005, 3, 1)})
                .toInt(),
            1);
  // The same ALIAS and day again is a duplicate key and is refused.
  EXPECT_THROW(metered_.exec("INSERT INTO METEREDDATA (ALIAS, DATO) VALUES (?, ?)", {1, QDate(2005, 3, 1)}), DbError);
  // A row without ALIAS is refused even on a day not yet stored.
  EXPECT_THROW(metered_.exec("INSERT INTO METEREDDATA (SINGLECUSTID, DATO) VALUES ('C1', ?)", {QDate(2005, 3, 2)}),
               DbError);
}

}  // namespace
