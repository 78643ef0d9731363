/*
 * Tests the readers and the writer of case records in the fixture's database, where the case is
 * TEST in country NO with year 2005 and climate C1. ReadCustomerAllocation returns a case's
 * customer lines in line order; its last argument decides whether only lines of the case year are
 * read. The tests also check how its errors name a column and a line. The other tests cover
 * ReadVoltageLevels (own grid, then STANDARD, then generated levels), a SaveCase round trip, and
 * the customer-type, class, confidence and central-network readers. Readers report failure through
 * an empty optional or a Status value, plus a message on the prompter.
 */
#include "model/case_records.h"

#include <gtest/gtest.h>

#include "model/customer_types.h"
#include "model_fixture.h"

using namespace kw::model;
using kw::test::AddRow;
using kw::test::ModelFixture;

TEST(ReadCustomerAllocation, ReadsTheLinesOfTheCaseYearInLineOrder) {
  ModelFixture f;
  // The arguments are line number, customer id, type, level, energy in GWh and number, followed by
  // extra columns.
  f.addCustomerLine(5, "HOUSE", "T1", 2, 1.0, 10, {{"SERVICECOST", 7.5}, {"DESCRIPTION", "Houses"}});
  f.addCustomerLine(1, "SHOP", "T2", 3, 0.5, 0, {{"CLIMATEID", "C9"}});
  f.addCustomerLine(3, "FARM", "T1", 1, 0, 4, {{"YEAR", "2006"}});
  f.addCustomerLine(4, "HALL", "T1", 1, 0, 4, {{"YEAR", QVariant()}});

  const auto year = ReadCustomerAllocation(f.s, "NO", "TEST", "Case");
  ASSERT_TRUE(year);
  const CustomerAllocation& a = year->Lines;
  ASSERT_EQ(a.NumCustomerTypes(), 2);
  // HighestLevel is the largest level among the lines read: SHOP's 3 is larger than HOUSE's 2.
  EXPECT_EQ(year->HighestLevel, 3);
  EXPECT_EQ(a[1].CustomerId, "SHOP");
  EXPECT_EQ(a[1].ClimateId, "C9");
  EXPECT_EQ(a[1].Description, "");
  EXPECT_EQ(a[2].LineNo, 5);
  // The 1.0 GWh given is held as 1e9 Wh.
  EXPECT_FLOAT_EQ(a[2].Energy, 1e9f);
  EXPECT_DOUBLE_EQ(a[2].Number, 10);
  EXPECT_FLOAT_EQ(a[2].ServiceCost, 7.5f);
  EXPECT_EQ(a[2].ClimateId, "C1");  // the case's climate
  EXPECT_EQ(a[2].Year, 2005);
  EXPECT_EQ(a[2].Description, "Houses");

  const auto all = ReadCustomerAllocation(f.s, "NO", "TEST", "Tempkorr");
  ASSERT_TRUE(all);
  ASSERT_EQ(all->Lines.NumCustomerTypes(), 4);
  EXPECT_EQ(all->Lines[2].Year, 2006);
  EXPECT_EQ(all->Lines[3].Year, 2005);  // an empty YEAR is the case's year

  // An unknown case still gives a result, just with no lines.
  EXPECT_EQ(ReadCustomerAllocation(f.s, "NO", "OTHER", "Case")->Lines.NumCustomerTypes(), 0);
}

// A value the estimation cannot do without is named by its column and line when it is missing.
TEST(ReadCustomerAllocation, AnEmptyOrWrongValueNamesItsLineAndColumn) {
  const struct {
    const char* update;
    const char* message;
  } cases[] = {
      {"UPDATE CUSTOMERALLOCATION SET ENERGYTCORR = NULL WHERE LINENO = 5",
       "Error reading customer type data: Invalid use of Null in column ENERGYTCORR of line 5"},
      {"UPDATE CUSTOMERALLOCATION SET NUMBER = 'many' WHERE LINENO = 1",
       "Error reading customer type data: Type mismatch in column NUMBER of line 1"},
      // A year of text (as a table block of the calendar file stores it) is no year 20.
      {"UPDATE CUSTOMERALLOCATION SET YEAR = '20x6' WHERE LINENO = 1",
       "Error reading customer type data: Type mismatch in column YEAR of line 1"},
      // More GWh than the estimation's Wh hold would be an infinite energy.
      {"UPDATE CUSTOMERALLOCATION SET ENERGY = 1e30 WHERE LINENO = 5",
       "Error reading customer type data: Overflow in column ENERGY of line 5"},
  };
  for (const auto& c : cases) {
    // A fresh fixture per case, so each update is the only fault in the table.
    ModelFixture f;
    f.addCustomerLine(5, "HOUSE", "T1", 2, 1.0, 10);
    f.addCustomerLine(1, "SHOP", "T2", 3, 0.5, 0);
    f.db().exec(c.update);
    // The reader fails and reports exactly one message.
    EXPECT_FALSE(ReadCustomerAllocation(f.s, "NO", "TEST", "Year")) << c.update;
    EXPECT_EQ(f.prompter().messages(), QStringList{c.message});
  }
}

TEST(ReadVoltageLevels, OwnGridThenStandardThenGeneratedLevels) {
  ModelFixture f;
  // No rows: generated levels.
  auto gen = ReadVoltageLevels(f.s, "NO", "G1", 3);
  // With no rows at all, the requested count of levels is generated: each level is named by its
  // number, has the level above as its upper level, and has one transformer.
  ASSERT_TRUE(gen);
  ASSERT_EQ(gen->LevelCount, 3);
  EXPECT_EQ(gen->Levels[3].Name, "3");
  EXPECT_EQ(gen->Levels[3].UpperLevel, 2);
  EXPECT_FLOAT_EQ(gen->Levels[2].NumberOfTrafos, 1);

  auto level = [&](const QString& grid, int id, double trafos, double cost) {
    AddRow(f.db(), "VOLTAGELEVEL",
           {{"COUNTRYID", "NO"},
            {"GRIDID", grid},
            {"LEVELID", id},
            {"NumberOfTrafos", trafos},
            {"VARIABLEPERCENT", 2.0},
            {"CONSTPERCENT", 0.5},
            {"NAME", grid + QString::number(id)},
            {"ANNUALCOST", cost}});
  };
  // The STANDARD grid's levels are used when grid G1 has none of its own.
  level("STANDARD", 1, 0.5, 100);
  level("STANDARD", 2, 3, 200);
  auto standard = ReadVoltageLevels(f.s, "NO", "G1", 2);
  ASSERT_TRUE(standard);
  EXPECT_EQ(standard->Levels[1].Name, "STANDARD1");
  // The stored 0.5 transformers come back as 1.
  EXPECT_FLOAT_EQ(standard->Levels[1].NumberOfTrafos, 1);
  EXPECT_FLOAT_EQ(standard->Levels[2].AnnualCost, 200);

  level("G1", 3, 2, 0);
  level("G1", 1, 2, 0);
  // Once G1 has rows, they take the place of STANDARD. Level 2 is missing, so it keeps an empty
  // name, and level 3's upper level becomes 1.
  auto own = ReadVoltageLevels(f.s, "NO", "G1", 3);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->LevelCount, 3);
  EXPECT_EQ(own->Required, 3);
  EXPECT_EQ(own->Levels[3].UpperLevel, 1);
  EXPECT_TRUE(own->Levels[2].Name.isEmpty());

  // Level 4 is not defined for G1, so asking for 4 fails.
  EXPECT_FALSE(ReadVoltageLevels(f.s, "NO", "G1", 4));
  EXPECT_FALSE(ReadVoltageLevels(f.s, "NO", "G1", 11));
  level("G1", 11, 1, 0);
  // A stored level 11 makes even a request for 3 levels fail against the limit of 10.
  EXPECT_FALSE(ReadVoltageLevels(f.s, "NO", "G1", 3));
  EXPECT_EQ(f.prompter().messages(),
            (QStringList{"Please define all voltage levels that are allocated by customers. Voltage levels are defined "
                         "in the voltage level form.",
                         "Too many voltage levels, max is 10", "Too many voltage levels, max is 10"}));
}

TEST(SaveCase, WritesTheCaseOfItsCountryAndKeepsTheSpotPriceUnit) {
  // Prices are stored per thousand: SPOTPRICE 250 is read as 0.25.
  ModelFixture f({{"SPOTPRICE", 250.0}, {"NCL", 500.0}});
  kw::session::CurrentCase& c = f.s.Case;
  EXPECT_FLOAT_EQ(c.CaseSpotPrice, 0.25f);
  c.CaseDescription = "Changed";
  c.IntervalsPerDay = 96;
  f.s.CurrentOwnerId = 7;
  SaveCase(f.s);
  // SaveCase derives the integration length from the intervals: 1440 minutes / 96 = 15.
  EXPECT_EQ(c.IntegrationMinutes, 15);
  f.readCase();
  EXPECT_EQ(c.CaseDescription, "Changed");
  EXPECT_FLOAT_EQ(c.CaseSpotPrice, 0.25f);  // saving and reading again keeps the price
  EXPECT_FLOAT_EQ(c.CaseNcl, 500);          // not written
  // Saving over the existing TEST row does not change its OWNERID, even though the session's owner
  // is 7.
  EXPECT_EQ(f.db().scalar("SELECT OWNERID FROM CASEDATA WHERE CASEID = 'TEST'").toInt(), 0);

  c.CurrentCaseId = "NEW";
  // A new case id is inserted with the session's owner.
  SaveCase(f.s);
  EXPECT_EQ(f.db().scalar("SELECT OWNERID FROM CASEDATA WHERE CASEID = 'NEW' AND COUNTRYID = 'NO'").toInt(), 7);
  // A case of another country with the same id is not overwritten.
  c.CurrentCountryId = "SE";
  // Saving NEW under SE fails with DbError, and the NO row stays as it was.
  EXPECT_THROW(SaveCase(f.s), kw::session::DbError);
  EXPECT_EQ(f.db().scalar("SELECT COUNTRYID FROM CASEDATA WHERE CASEID = 'NEW'").toString(), "NO");
}

TEST(CustomerTypeReaders, NamesClassesConfidenceAndCentralNetwork) {
  ModelFixture f;
  f.addTotalloadName("HOUSE", "T1", {{"TOTALLOADCLASSID", "RES"}, {"MULTIPLE", 2.0}, {"ENERGY", 5.0}});
  f.addTotalloadName("BARE", "T1");
  // Ids are matched after trimming and regardless of case: " NO ", "house" and " T1" find HOUSE.
  TotalloadName n = ReadTotalloadName(f.s, " NO ", "house", " T1");
  EXPECT_EQ(n.Status, kRowFound);
  EXPECT_EQ(n.ClassId, "RES");
  EXPECT_DOUBLE_EQ(n.Multiple, 2);
  n = ReadTotalloadName(f.s, "NO", "BARE", "T1");
  // A row without MULTIPLE or ENERGY gives 1 for both.
  EXPECT_DOUBLE_EQ(n.Multiple, 1);
  EXPECT_DOUBLE_EQ(n.Energy, 1);
  n = ReadTotalloadName(f.s, "NO", "NONE", "T1");
  // No row gives kNoRow, with Multiple 1 but Energy 0.
  EXPECT_EQ(n.Status, kNoRow);
  EXPECT_DOUBLE_EQ(n.Multiple, 1);
  EXPECT_DOUBLE_EQ(n.Energy, 0);

  AddRow(f.db(), "TOTALLOADCLASS",
         {{"COUNTRYID", "NO"}, {"TOTALLOADCLASSID", "RES"}, {"NAME", "Homes"}, {"ENDUSE", true}});
  EXPECT_TRUE(ReadTotalloadClass(f.s, "NO", "RES").EndUse);
  EXPECT_EQ(ReadTotalloadClass(f.s, "NO", "X").Status, kNoRow);

  // With no confidence row, Days is 0.
  EXPECT_EQ(ReadTotalloadConfidence(f.s, "NO", "HOUSE", "T1", "WORKDAY", "WINTER", "*").Days, 0);

  // No central-network row: prices 0, whatever an earlier case had.
  auto none = ReadCentralNetwork(f.s, "NO", "TEST");
  ASSERT_TRUE(none);
  EXPECT_FLOAT_EQ(none->PowerPrice, 0);
  EXPECT_FALSE(none->Found);
  AddRow(f.db(), "CENTRALNETWORK",
         {{"COUNTRYID", "NO"}, {"CASEID", "TEST"}, {"POWERPRICEPR", 250.0}, {"ENERGYPRICEPR", 30.0}, {"COSPHI", 0.95}});
  auto prices = ReadCentralNetwork(f.s, "NO", "TEST");
  ASSERT_TRUE(prices);
  EXPECT_TRUE(prices->Found);
  // 250 and 30 are read as 0.25 and 0.03. A reactive price that is not stored is 0.
  EXPECT_FLOAT_EQ(prices->PowerPrice, 0.25f);
  EXPECT_FLOAT_EQ(prices->EnergyPrice, 0.03f);
  EXPECT_FLOAT_EQ(prices->ReactivePowerPrice, 0);
  EXPECT_FLOAT_EQ(prices->CosPhi, 0.95f);
  f.s.EconomicsEnabled = false;
  // With economics turned off, the reader returns nothing even though a row exists.
  EXPECT_FALSE(ReadCentralNetwork(f.s, "NO", "TEST"));

  f.db().exec("DROP TABLE TOTALLOADCONFIDENCE");
  const TotalloadConfidence broken = ReadTotalloadConfidence(f.s, "NO", "HOUSE", "T1", "WORKDAY", "WINTER", "*");
  // A missing table gives kReadError with Days 0, and a message that starts with the reader's
  // name.
  EXPECT_EQ(broken.Status, kReadError);
  EXPECT_EQ(broken.Days, 0);
  EXPECT_TRUE(f.prompter().messages().back().startsWith("ReadTotalloadConfidence: "));
}
