/*
 * Tests FillCustomerTypeRow and DeleteCustomerTypes on the country-NO fixture. FillCustomerTypeRow
 * fills the missing or empty fields of a TOTALLOADNAME row with defaults. DeleteCustomerTypes
 * removes customer types together with their TOTALLOADDATA curves, and removes a customer id's
 * CUSTENDUSE links only when that id has no type left. A delete that fails keeps every row and
 * leaves no transaction open.
 */
#include "customertypes/customer_type_rows.h"

#include <QDate>

#include "customertypes_fixture.h"
#include "session/text.h"

namespace kw::test {
namespace {

using customertypes::CustomerTypeKey;
using customertypes::DeleteCustomerTypes;
using customertypes::FillCustomerTypeRow;

class CustomerTypeRowsTest : public CustomerTypesFixture {};

TEST_F(CustomerTypeRowsTest, EmptyValuesGetTheDefaults) {
  // The surrounding spaces are trimmed in the filled DATABASE field.
  s().MeteredLoadDbPath = " /data/single.db ";
  // The first class of the current country that is not "*"; another country's does not count.
  AddRow(db(), "TOTALLOADNAME",
         {{"COUNTRYID", "SE"}, {"CUSTOMERID", "S"}, {"TARIFFID", "T"}, {"TOTALLOADCLASSID", "SWE"}});
  f.addTotalloadName("A", "T", {{"TOTALLOADCLASSID", "*"}});
  f.addTotalloadName("B", "T", {{"TOTALLOADCLASSID", "OFFI"}});
  f.addTotalloadName("C", "T", {{"TOTALLOADCLASSID", "HOUS"}});
  // The keys of these five fields are written exactly as spelled here; the other defaults, such as
  // ABA and NOOFDAYS, use upper-case keys.
  const QStringList spellings = {"QualityCheck", "Normalise", "ClimateCorr", "Date", "Calendar"};
  // The lower-case tariffid key is kept as given and its empty value becomes UNKNOWN; the null
  // ENERGY becomes 0, and NAME and MULTIPLE are kept.
  QVariantMap row{{"NAME", "kept"}, {"ENERGY", QVariant()}, {"tariffid", ""}, {"MULTIPLE", 2.5}};
  FillCustomerTypeRow(s(), s().Case, row, spellings);
  const QVariantMap want{{"COUNTRYID", "NO"},
                         {"CUSTOMERID", "*"},
                         {"TOTALLOADCLASSID", "OFFI"},
                         {"tariffid", "UNKNOWN"},
                         {"NAME", "kept"},
                         {"MULTIPLE", 2.5},
                         {"ENERGY", 0},
                         {"DATABASE", "/data/single.db"},
                         {"SQLSTMT", " "},
                         {"QualityCheck", 1},
                         {"Normalise", 0},
                         {"ABA", 1},
                         {"NOOFDAYS", 1},
                         {"ClimateCorr", 1},
                         {"Date", QDate::currentDate().toString(Qt::ISODate)},
                         {"NOOFCUSTOMERS", 0},
                         {"Calendar", "CAL"}};
  // SQLSTMT defaults to a single space, and Date to today's date in ISO form.
  EXPECT_EQ(row, want);
}

// Types go with their curves; the end-use links of a customer id go with its last type only.
TEST_F(CustomerTypeRowsTest, DeleteRemovesTypesCurvesAndTheLastTypesLinks) {
  f.addTotalloadName("C1", "T1");
  f.addTotalloadName("C1", "T2");
  f.addTotalloadName("C2", "T1");
  AddRow(db(), "TOTALLOADNAME", {{"COUNTRYID", "SE"}, {"CUSTOMERID", "C2"}, {"TARIFFID", "T1"}});
  f.addProfile("C1", "T1", "WORK", "WINTER", "*", "B", {1});
  f.addProfile("C1", "T1", "WORK", "WINTER", "*", "A", {1});
  f.addProfile("C1", "T2", "WORK", "WINTER", "*", "B", {1});
  for (const char* c : {"C1", "C2"})
    AddRow(db(), "CUSTENDUSE", {{"ENDUSEID", "LIGHT"}, {"CUSTOMERID", c}, {"MULTIPLE", 1}, {"ENERGY", 1}});

  // Three rows: C1/T1's name and its two curves (planes B and A). C1 still has T2, so both end-use
  // links stay.
  EXPECT_EQ(DeleteCustomerTypes(s(), "NO", {{"C1", "T1"}}).Rows, 3);
  EXPECT_EQ(rows("SELECT CUSTOMERID FROM CUSTENDUSE ORDER BY 1"), (QStringList{"C1", "C2"}));
  // Only the curve of C1/T2 is left.
  EXPECT_EQ(rows("SELECT TARIFFID FROM TOTALLOADDATA"), QStringList{"T2"});

  // C2 lives on in another country: its links stay.
  EXPECT_EQ(DeleteCustomerTypes(s(), "NO", {{"C1", "T2"}, {"C2", "T1"}}).Rows, 4);
  EXPECT_EQ(rows("SELECT CUSTOMERID FROM CUSTENDUSE"), QStringList{"C2"});
  EXPECT_EQ(rows("SELECT COUNTRYID, CUSTOMERID FROM TOTALLOADNAME"), QStringList{"SE|C2"});
  // An empty key list deletes nothing and reports 0.
  EXPECT_EQ(DeleteCustomerTypes(s(), "NO", {}).Rows, 0);
  EXPECT_EQ(session::RecordsDeletedMessage(0), " 0 records deleted.");
}

TEST_F(CustomerTypeRowsTest, AFailedDeleteKeepsEverything) {
  f.addTotalloadName("C1", "T1");
  f.addProfile("C1", "T1", "WORK", "WINTER", "*", "B", {1});
  // With CUSTENDUSE dropped the delete fails with DbError; the counts below show that the name and
  // curve rows are kept.
  db().exec("DROP TABLE CUSTENDUSE");
  EXPECT_THROW(DeleteCustomerTypes(s(), "NO", {{"C1", "T1"}}), session::DbError);
  EXPECT_EQ(count("TOTALLOADNAME"), 1);
  EXPECT_EQ(count("TOTALLOADDATA"), 1);
  EXPECT_FALSE(db().inTransaction());
}

}  // namespace
}  // namespace kw::test
