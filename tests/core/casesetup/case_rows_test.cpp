// The defaults that case, customer-line and voltage-level rows are written with, and the columns
// the customer-line editor shows.
#include <gtest/gtest.h>

#include "casesetup/case_definition.h"
#include "casesetup/customer_connection.h"
#include "casesetup/row_values.h"
#include "casesetup/voltage_level_setup.h"
#include "fixtures.h"
#include "session/current_case.h"
#include "session/text.h"

using namespace kw::casesetup;
using kw::test::AddRow;
using kw::test::TestEnv;

// FillCaseRowDefaults(row, "DK", 2023) fills each cell left empty, taking the country and year
// from its arguments. Only the cells in `expected` are checked, so any other cell the call adds is
// ignored.
TEST(CaseRowDefaults, EmptyCellsGetTheirDefaultsAndTheCountryIsUpperCased) {
  struct Case {
    QVariantMap typed;
    QVariantMap expected;  // the cells checked
  };
  // Only the country and case are typed in the first case, so every other cell gets its default,
  // and a 2023 year gives 365 days. In the second case a typed leap year 2004 with no day count
  // gives 366. In the third, an empty country becomes the "DK" argument, and the typed day count
  // and SNLE keep their typed values.
  const Case cases[] = {
      {{{"COUNTRYID", "NO"}, {"CASEID", "NEW"}},
       {{"COUNTRYID", "NO"},
        {"CONFIDENCE", "95"},
        {"DESCRIPTION", " "},
        {"YEAR", "2023"},
        {"INTEGRATIONPERIOD", "60"},
        {"SNLE", "0"},
        {"GRIDID", "STANDARD"},
        {"CALID", "STANDARD"},
        {"MONTH", "1"},
        {"DAY", "1"},
        {"NOOFDAYS", "365"},
        {"CUSTOMERNO", "N"},
        {"SPOTPRICE", "0"},
        {"MARGINALLOSSES", "1"},
        {"NCL", "1000"}}},
      {{{"COUNTRYID", "se"}, {"CASEID", "LEAP"}, {"YEAR", "2004"}}, {{"COUNTRYID", "SE"}, {"NOOFDAYS", "366"}}},
      {{{"COUNTRYID", ""}, {"YEAR", 2004}, {"NOOFDAYS", 10}, {"SNLE", true}},
       {{"COUNTRYID", "DK"}, {"NOOFDAYS", 10}, {"SNLE", true}}},
  };
  for (const Case& c : cases) {
    QVariantMap row = c.typed;
    FillCaseRowDefaults(row, "DK", 2023);
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
      EXPECT_EQ(RowValue(row, it.key()), it.value()) << it.key().toStdString();
  }
}

TEST(CustomerConnection, EnergyAndNumberColumnsFollowTheInputModeAndPeriod) {
  struct Case {
    const char* mode;
    bool partial;
    bool energy;
    bool number;
  };
  // Mode E shows energy for the whole period but only the number for part of it. B shows both
  // unless the period is partial. N and an unknown mode such as X show only the number.
  const Case cases[] = {{"E", false, true, false}, {"E", true, false, true},  {"B", false, true, true},
                        {"B", true, false, true},  {"N", false, false, true}, {"X", false, false, true}};
  for (const Case& c : cases) {
    const AllocationColumns shown = AllocationVisibility(c.mode, c.partial);
    EXPECT_EQ(shown.EnergyShown, c.energy) << c.mode << c.partial;
    EXPECT_EQ(shown.NumberShown, c.number) << c.mode << c.partial;
  }
  EXPECT_TRUE(ConnectionExplanatoryText(true).contains("This is a simple case"));
  EXPECT_FALSE(ConnectionExplanatoryText(false).contains("This is a simple case"));
  // Totals have three decimals and no leading zero below 1, so 0.25 gives ".250" and 12.5 gives
  // "12.500".
  EXPECT_EQ(AllocationTotalText(0), ".000");
  EXPECT_EQ(AllocationTotalText(0.25), ".250");
  EXPECT_EQ(AllocationTotalText(12.5), "12.500");
  EXPECT_EQ(kw::session::RecordsDeletedMessage(3), " 3 records deleted.");
}

TEST(CustomerConnection, NewLineTakesTheCaseTheTypesTariffAndTheNextLineNumber) {
  TestEnv env;
  kw::session::Session& s = env.session;
  // The database holds cases ONE and TWO, and TWO is made current and read, so new lines belong to
  // TWO.
  s.MainConnection.open(env.newMainDatabase("main.db", {"ONE", "TWO"}));
  s.Case.CurrentCaseId = "TWO";
  kw::session::ReadCase(s.MainConnection, s.prompter(), s.Case);
  // HOUSE's name row supplies the tariff H1. A customer without such a row gets no tariff, as the
  // OTHER line below shows.
  AddRow(s.MainConnection, "TOTALLOADNAME", {{"COUNTRYID", "NO"}, {"CUSTOMERID", "HOUSE"}, {"TARIFFID", "H1"}});
  AddRow(s.MainConnection, "CUSTOMERALLOCATION", {{"COUNTRYID", "NO"}, {"CASEID", "ONE"}, {"LINENO", 7}});

  QVariantMap first{{"CUSTOMERID", "HOUSE"}, {"ENERGY", "12"}};
  FillAllocationRowDefaults(s, first);
  // The typed CUSTOMERID and ENERGY are kept, and every other cell comes from the defaults. The
  // numeric defaults are written as two-decimal text.
  const QVariantMap expected{{"CUSTOMERID", "HOUSE"}, {"ENERGY", "12"},   {"COUNTRYID", "NO"},
                             {"CASEID", "TWO"},       {"YEAR", "2004"},   {"LEVELID", "1"},
                             {"CLIMATEID", "6910"},   {"TARIFFID", "H1"}, {"ENERGYTCORR", "0.00"},
                             {"SERVICECOST", "0.00"}, {"NUMBER", "0.00"}, {"LINENO", "1"}};
  EXPECT_EQ(first, expected) << "the first line of a case is 1, whatever other cases hold";

  AddRow(s.MainConnection, "CUSTOMERALLOCATION", {{"COUNTRYID", "NO"}, {"CASEID", "TWO"}, {"LINENO", 4}});
  QVariantMap next{{"CUSTOMERID", "OTHER"}};
  FillAllocationRowDefaults(s, next);
  EXPECT_EQ(RowValue(next, "LINENO"), "5");
  EXPECT_TRUE(RowIsEmpty(next, "TARIFFID")) << "a type without a name row leaves the tariff empty";
}

namespace {

// Holds a main database whose current case CASE2 is of country SE. Its voltage levels sit in the
// grid named CASE2, which is the only grid levels() reads.
struct LevelEnv {
  TestEnv env;
  kw::session::Session& s = env.session;
  LevelEnv() {
    s.MainConnection.open(env.newMainDatabase("main.db"));
    TestEnv::addCase(s.MainConnection, "CASE2", {{"COUNTRYID", "SE"}});
    s.Case.CurrentCaseId = "CASE2";
    kw::session::ReadCase(s.MainConnection, s.prompter(), s.Case);
  }
  // The columns follow the level number: level 2 gets 4 trafos, 3 variable percent and an annual
  // cost of 2000.
  void addLevel(const QString& country, const QString& grid, int level, const QString& name) {
    AddRow(s.MainConnection, "VOLTAGELEVEL",
           {{"COUNTRYID", country},
            {"GRIDID", grid},
            {"LEVELID", level},
            {"NumberOfTrafos", 2 * level},
            {"VARIABLEPERCENT", 1.5 * level},
            {"CONSTPERCENT", 0.5},
            {"NAME", name},
            {"ANNUALCOST", 1000 * level}});
  }
  // Each level row becomes its seven cells joined by '|', in level order.
  QStringList levels() {
    QStringList out;
    QSqlQuery q = s.MainConnection.query(
        "SELECT COUNTRYID, GRIDID, LEVELID, NumberOfTrafos, VARIABLEPERCENT, NAME, ANNUALCOST FROM VOLTAGELEVEL "
        "WHERE GRIDID = 'CASE2' ORDER BY LEVELID");
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < 7; ++i) cells << q.value(i).toString();
      out << cells.join('|');
    }
    return out;
  }
};

}  // namespace

TEST(VoltageLevelSetup, ACaseWithoutLevelsGetsTheTemplateOnce) {
  LevelEnv e;
  e.addLevel(kTemplateCountry, "STANDARD", 1, "132 kV");
  e.addLevel(kTemplateCountry, "STANDARD", 2, "22 kV");
  e.addLevel(kTemplateCountry, "STANDARD", 3, "0.4 kV");
  e.addLevel("DK", "STANDARD", 9, "not a template");
  // The three STANDARD rows of kTemplateCountry are copied into SE/CASE2. The DK row is not a
  // template and is left out.
  EXPECT_EQ(SeedVoltageLevels(e.s, 0), 3);
  const QStringList seeded = {"SE|CASE2|1|2|1.5|132 kV|1000", "SE|CASE2|2|4|3|22 kV|2000",
                              "SE|CASE2|3|6|4.5|0.4 kV|3000"};
  EXPECT_EQ(e.levels(), seeded);
  EXPECT_EQ(SeedVoltageLevels(e.s, 0), 0) << "a grid with levels is left alone";
  EXPECT_EQ(e.levels(), seeded);
}

TEST(VoltageLevelSetup, WithoutATemplateTheRequiredLevelsAreNumberedOrNoneAreMade) {
  LevelEnv e;
  // With no template and no required count, nothing is made.
  EXPECT_EQ(SeedVoltageLevels(e.s, 0), 0);
  EXPECT_TRUE(e.levels().isEmpty());
  // Four required levels are numbered 1 to 4, each with 1 trafo, 0 percent, its number as name and
  // 0 cost, and no message is shown.
  EXPECT_EQ(SeedVoltageLevels(e.s, 4), 4);
  EXPECT_EQ(e.levels(),
            (QStringList{"SE|CASE2|1|1|0|1|0", "SE|CASE2|2|1|0|2|0", "SE|CASE2|3|1|0|3|0", "SE|CASE2|4|1|0|4|0"}));
  EXPECT_TRUE(e.env.prompter.messages().isEmpty());
}

TEST(VoltageLevelSetup, AShortTemplateIsSaidSoAndCopiedAllTheSame) {
  LevelEnv e;
  e.addLevel(kTemplateCountry, "STANDARD", 1, "132 kV");
  // A template with one level, when three are required, is still copied. The shortfall gives
  // exactly one message.
  EXPECT_EQ(SeedVoltageLevels(e.s, 3), 1);
  EXPECT_EQ(e.levels(), QStringList{"SE|CASE2|1|2|1.5|132 kV|1000"});
  ASSERT_EQ(e.env.prompter.messages().size(), 1);
  EXPECT_TRUE(e.env.prompter.messages()[0].startsWith("Please define all voltage levels"));
}

TEST(VoltageLevelSetup, ANewLevelIsNumberedWithinTheCasesOwnGrid) {
  LevelEnv e;
  // Level 8 of OTHERGRID does not count, so the first level of CASE2 is 1.
  e.addLevel("SE", "OTHERGRID", 8, "another grid of the country");
  QVariantMap first;
  FillLevelRowDefaults(e.s, first);
  EXPECT_EQ(first, (QVariantMap{{"COUNTRYID", "SE"}, {"GRIDID", "CASE2"}, {"LEVELID", "1"}}));
  e.addLevel("SE", "CASE2", 2, "b");
  // After level 2 in CASE2, the next level is 2 + 1 = 3.
  QVariantMap next{{"LevelId", ""}};
  FillLevelRowDefaults(e.s, next);
  EXPECT_EQ(RowValue(next, "LEVELID"), "3");
}
