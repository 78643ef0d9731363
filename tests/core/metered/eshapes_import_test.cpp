/*
 * Tests the import of a load-shape SQLite database into metered customers. The Shapes fixture
 * writes a small database with index, region, segment and hourly-shape tables, and run() opens it
 * with OpenShapeTables and hands it to ImportEShapes with the fixture's session and metered
 * database. Most tests alter the source tables, queue prompter answers and run the import. They
 * then check the messages, the stored days and the customer, climate and class rows in both
 * databases. Failing runs are compared with dumps taken beforehand, so a refused file must leave
 * neither database changed. Two tests stand apart: one checks HeatId directly, and one reads an
 * Access file through the same ShapeTables interface.
 */
#include "metered/eshapes_import.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include "import_fixture.h"
#include "session/format.h"

using namespace kw::metered;
using kw::session::Button;
using kw::test::ImportFixture;

namespace {

// A load-shape database as an SQLite file: two shapes of three days each unless told otherwise.
struct Shapes : ImportFixture {
  // Builds S1 (sector R, region 1, segment RESI, prototype 4) and S2 (sector C, region 2, segment
  // OFFC, prototype 2), each with 1 to 3 January 2005. RegShapes then holds six rows: S1's in rows
  // 1–3 and S2's in rows 4–6. The row numbers in later error messages count on this order.
  Shapes() {
    // NE already exists as a station in the main database, so the import must keep its name while
    // it adds TX under the name of its region.
    model.addClimate("NE", "Existing station");
    path = model.env.path("National.db");
    shapes.create(path);
    shapes.exec(
        "CREATE TABLE RegShapeIndex (ShapeID TEXT, SectID TEXT, RegID INTEGER, SegID TEXT, ProtoID INTEGER, "
        "ShapeDesc TEXT, Size REAL, Wgt REAL)");
    shapes.exec("CREATE TABLE tblRegions (RegID INTEGER, Region TEXT, MarketID TEXT)");
    shapes.exec("CREATE TABLE tblSegments (SegID TEXT, Segment TEXT, SectID TEXT)");
    QStringList hours;
    // Pads the hour to two digits, giving the columns HR01 to HR24 after Dt, ShapeID and DAILYGAS.
    for (int h = 1; h <= 24; ++h) hours << QString("HR%1 REAL").arg(h, 2, 10, QChar('0'));
    shapes.exec("CREATE TABLE RegShapes (Dt TEXT, ShapeID TEXT, DAILYGAS REAL, " + hours.join(", ") + ")");
    shapes.exec(
        "INSERT INTO RegShapeIndex VALUES ('S1', 'R', 1, 'RESI', 4, 'Single family', 1, 1), "
        "('S2', 'C', 2, 'OFFC', 2, 'Office', 1, 1)");
    shapes.exec("INSERT INTO tblRegions VALUES (1, 'New England', 'NE'), (2, 'Texas', 'TX')");
    shapes.exec("INSERT INTO tblSegments VALUES ('RESI', 'Residential', 'R'), ('OFFC', 'Offices', 'C')");
    for (const QString shape : {"S1", "S2"}) {
      // S1's hours are written as −1 × hour to show that the import stores absolute values. S2's
      // are 2 × hour, so its hour 5 is 10 and its hour 24 is 48.
      for (int d = 1; d <= 3; ++d) addDay(shape, QDate(2005, 1, d), shape == "S1" ? -1 : 2);
    }
  }
  // Appends one day of a shape, with DAILYGAS 0 and hour h holding value × h. The row is bound
  // through 27 placeholders: date, shape, daily total and the 24 hours.
  void addDay(const QString& shape, const QDate& day, double value) {
    QVariantList values{day.toString(Qt::ISODate), shape, 0.0};
    for (int h = 1; h <= 24; ++h) values << value * h;
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) marks << "?";
    shapes.exec("INSERT INTO RegShapes VALUES (" + marks.join(',') + ")", values);
  }
  int count(kw::session::Connection& db, const QString& table) {
    return db.scalar("SELECT COUNT(*) FROM " + table).toInt();
  }
  QStringList mainDump() {
    QStringList out;
    // Row counts of the main database's tables that the import may add to, so a refused run can be
    // shown to have added none.
    for (const char* t : {"CLIMATE", "TOTALLOADNAME", "TOTALLOADCLASS"}) out << QString::number(count(model.db(), t));
    return out;
  }
  // Opens the shape file again on each call, so tests can change the tables through shapes after
  // the fixture is built.
  bool run() { return ImportEShapes(s, db(), *OpenShapeTables(path)); }
  QString path;
  // Connection to the shape file itself, used only to build and alter the source tables.
  kw::session::Connection shapes;
};

}  // namespace

TEST(EShapesImport, EveryShapeBecomesAMeteredCustomerAndACustomerType) {
  Shapes f;
  f.prompter().answer(Button::Yes);
  ASSERT_TRUE(f.run()) << f.messages().join('\n').toStdString();
  // Two shapes of three days each give the six records.
  EXPECT_EQ(f.messages(), QStringList{"6 records are updated in SINGLECUSTOMER"});
  EXPECT_EQ(f.rows(), 6);
  // Hour 24 of S1 was written as −24.
  EXPECT_EQ(f.values("S1", QDate(2005, 1, 2))[23], 24) << "values as their absolute value";
  EXPECT_EQ(kw::test::RegisterValue(f.db(), "S2", "NAME"), "Office");
  // S2's RegID 2 leads through tblRegions to the market TX, and its ShapeDesc becomes the
  // customer's name.
  EXPECT_EQ(kw::test::RegisterValue(f.db(), "S2", "CLIMATEID"), "TX");
  EXPECT_EQ(kw::test::RegisterValue(f.db(), "S2", "TARIFFID"), "UNKNOWN");
  EXPECT_EQ(f.count(f.db(), "SINGLECUSTCLASS"), 2);
  // One station per market not yet known; a customer type and a class per shape.
  EXPECT_EQ(f.model.db().scalar("SELECT NAME FROM CLIMATE WHERE CLIMATEID = 'TX'").toString(), "Texas");
  EXPECT_EQ(f.model.db().scalar("SELECT NAME FROM CLIMATE WHERE CLIMATEID = 'NE'").toString(), "Existing station");
  QSqlQuery q = f.model.db().query(
      "SELECT TOTALLOADCLASSID, NAME, MarketID, SectID, HeatID FROM TOTALLOADNAME WHERE COUNTRYID = 'US' ORDER BY "
      "CUSTOMERID");
  ASSERT_TRUE(q.next());
  // S1's class is its segment id, and its market follows from region 1. Sector R with prototype 4
  // gives its heat type, while S2's sector C with prototype 2 gives Gas.
  EXPECT_EQ(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString()}),
            QStringList({"RESI", "Single family", "NE", "R", "Gas/no AC"}));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(4).toString(), "Gas");
  EXPECT_EQ(f.count(f.model.db(), "TOTALLOADCLASS"), 2);

  // Again: the days are overwritten, nothing is added.
  const QStringList before = f.dump();
  // Each run asks again before it stores, so the second run needs its own Yes.
  f.prompter().answer(Button::Yes);
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.dump(), before);
}

TEST(EShapesImport, NoOrAnErrorLeavesBothDatabasesAsTheyWere) {
  Shapes f;
  const QStringList metered = f.dump();
  const QStringList main = f.mainDump();
  // Declining the question makes run() return false and store nothing.
  f.prompter().answer(Button::No);
  EXPECT_FALSE(f.run());
  EXPECT_EQ(f.messages().last(), "No records are updated in SINGLECUSTOMER");

  // A shape the index does not hold, after the rows of the known ones.
  f.addDay("S9", QDate(2005, 1, 4), 1);
  EXPECT_FALSE(f.run());
  EXPECT_TRUE(
      f.messages().last().startsWith("An error occurred in the line, :Missing ShapeID in RegShapeIndex: S9\n "
                                     "RegShapes row 7 of "))
      << f.messages().last().toStdString();
  EXPECT_EQ(f.dump(), metered);
  EXPECT_EQ(f.mainDump(), main);
  EXPECT_TRUE(f.prompter().allAnswered());
}

// The ids of regions and building prototypes are whole numbers, or the file is refused naming the
// table and row of the id: read by its leading digits "2x" was region 2.
TEST(EShapesImport, AnIdThatIsNoWholeNumberRefusesTheFileNamingItsRow) {
  const struct {
    const char* change;
    QString message;
  } cases[] = {
      {"UPDATE tblRegions SET RegID = '2x' WHERE Region = 'Texas'",
       "The RegID '2x' is no whole number\n tblRegions row 2"},
      {"UPDATE RegShapeIndex SET RegID = '2 x' WHERE ShapeID = 'S2'",
       "The RegID '2 x' is no whole number\n RegShapeIndex row 2"},
      {"UPDATE RegShapeIndex SET ProtoID = '4.5' WHERE ShapeID = 'S1'",
       "The ProtoID '4.5' is no whole number\n RegShapeIndex row 1"},
  };
  // Each case starts from a fresh fixture, so the file holds only its one change.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Shapes f;
    const QStringList metered = f.dump();
    const QStringList main = f.mainDump();
    f.shapes.exec(c.change);
    EXPECT_FALSE(f.run());
    ASSERT_EQ(f.messages().size(), 1);
    // The message gives the value as written, the table and its row counted from 1, and then the
    // file's path.
    EXPECT_EQ(f.messages().front(), "An error occurred in the line, :" + c.message + " of " + f.path +
                                        "\n All updates from the import are canceled.");
    EXPECT_EQ(f.dump(), metered);
    EXPECT_EQ(f.mainDump(), main);
  }
  // A whole number written with a point is that number.
  Shapes f;
  // Written as the REAL 2.0, the id still counts as region 2 and so as the market TX.
  f.shapes.exec("UPDATE tblRegions SET RegID = 2.0 WHERE Region = 'Texas'");
  f.prompter().answer(Button::Yes);
  EXPECT_TRUE(f.run()) << f.messages().join('\n').toStdString();
  EXPECT_EQ(kw::test::RegisterValue(f.db(), "S2", "CLIMATEID"), "TX");
}

TEST(EShapesImport, AnEmptyHourIsMissingAndAShapeWithoutSegmentIsClassedByItsOwnId) {
  Shapes f;
  // A third shape with an empty SegID, sector R and prototype 1, given one day below, which raises
  // the count to 7 records.
  f.shapes.exec("INSERT INTO RegShapeIndex VALUES ('NOSEG7', 'R', 1, '', 1, 'No segment', 1, 1)");
  f.addDay("NOSEG7", QDate(2005, 1, 1), 1);
  // A NULL and an empty text both count as empty hours, two in all.
  f.shapes.exec("UPDATE RegShapes SET HR03 = NULL WHERE ShapeID = 'S1' AND Dt = '2005-01-02'");
  f.shapes.exec("UPDATE RegShapes SET HR05 = '' WHERE ShapeID = 'S2' AND Dt = '2005-01-01'");
  f.prompter().answer(Button::Yes);
  ASSERT_TRUE(f.run()) << f.messages().join('\n').toStdString();
  EXPECT_EQ(f.messages(), QStringList{"7 records are updated in SINGLECUSTOMER\n2 empty hour values are stored as "
                                      "missing."});
  const std::vector<float> s1 = f.values("S1", QDate(2005, 1, 2));
  // −100 marks the missing hour. The hour beside it keeps |−1 × 4| = 4.
  EXPECT_EQ(s1[2], -100);
  EXPECT_EQ(s1[3], 4);
  EXPECT_EQ(f.values("S2", QDate(2005, 1, 1))[4], -100);
  EXPECT_EQ(f.values("S2", QDate(2005, 1, 2))[4], 10) << "the next day has its own value again";
  QSqlQuery q = f.model.db().query(
      "SELECT N.TOTALLOADCLASSID, N.SectID, C.NAME FROM TOTALLOADNAME N JOIN TOTALLOADCLASS C ON "
      "C.COUNTRYID = N.COUNTRYID AND C.TOTALLOADCLASSID = N.TOTALLOADCLASSID WHERE N.CUSTOMERID = 'NOSEG7'");
  ASSERT_TRUE(q.next());
  // Without a segment, the class id and the class name are the first four characters of the shape
  // id, so NOSEG7 gives NOSE. This adds a third class.
  EXPECT_EQ(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}),
            QStringList({"NOSE", "R", "NOSE"}));
  EXPECT_EQ(f.count(f.model.db(), "TOTALLOADCLASS"), 3);
}

TEST(EShapesImport, HeatingTypesBySectorAndPrototype) {
  // Sector and prototype map to a heating type. C with prototype 3, and R with prototypes 0 and 6,
  // yield none.
  EXPECT_EQ(HeatId("C", 2), "Gas");
  EXPECT_EQ(HeatId("R", 4), "Gas/no AC");
  EXPECT_EQ(HeatId("R", 5), "Other");
  EXPECT_FALSE(HeatId("C", 3));
  EXPECT_FALSE(HeatId("R", 0));
  EXPECT_FALSE(HeatId("R", 6));
}

TEST(EShapesImport, ReadsTheTablesOfARealAccessFile) {
  // Skipped when the build cannot read Access files or when the shared fixture file is absent.
  if (!AccessFilesReadable()) GTEST_SKIP() << "built without libmdb";
  const QString path = QDir(KWENTRA_TEST_FIXTURES).filePath("../../../shared/fixtures/mdb/nwind.mdb");
  if (!QFileInfo::exists(path)) GTEST_SKIP() << "no shared Access fixtures";
  const std::unique_ptr<ShapeTables> t = OpenShapeTables(path);
  EXPECT_TRUE(t->Columns("Order Details").contains("UnitPrice"));
  int rows = 0;
  double quantity = 0;
  // Named in lower case, the table is still found. Each row's Quantity arrives as the only entry
  // of v.
  t->ReadRows("order details", {"Quantity"}, [&](const QVariantList& v) {
    ++rows;
    quantity += v[0].toString().toDouble();
    return true;
  });
  EXPECT_EQ(rows, 2155);
  EXPECT_GT(quantity, 0);
  // An unknown table name throws DbError instead of giving an empty column list.
  EXPECT_THROW(t->Columns("NoSuchTable"), kw::session::DbError);
}

// An hour of 99999999 beside hours of tens: the day cannot be stored as written, so the file is
// refused naming the row and the value as the table holds it; nothing is stored.
TEST(EShapesImport, AValueItsDayCannotHoldIsRefusedNamingItsRow) {
  Shapes f;
  const QStringList metered = f.dump();
  const QStringList main = f.mainDump();
  // S2's second day holds the hours 2, 4, …, 48, so the single value 99999999 beside them is what
  // the day cannot hold.
  f.shapes.exec("UPDATE RegShapes SET HR03 = '99999999' WHERE ShapeID = 'S2' AND Dt = '2005-01-02'");
  EXPECT_FALSE(f.run());
  ASSERT_EQ(f.messages().size(), 1);
  EXPECT_TRUE(f.messages().front().startsWith("An error occurred in the line, :The value 99999999 of customer S2 on " +
                                              kw::session::GeneralDate(QDate(2005, 1, 2)) +
                                              ", interval 3, cannot be stored beside the day's other values"))
      << f.messages().front().toStdString();
  // S2's rows are 4 to 6, so its second day is row 5.
  EXPECT_TRUE(f.messages().front().contains("\n RegShapes row 5 of " + f.path)) << f.messages().front().toStdString();
  EXPECT_EQ(f.dump(), metered);
  EXPECT_EQ(f.mainDump(), main);
}
