/*
 * Checks that the end-use class reader and the customer end-use reader accept twenty numbered
 * classes and refuse a twenty-first, each refusal adding its own message to the prompter.
 */
#include "model/enduses.h"

#include <gtest/gtest.h>

#include "model_fixture.h"

using namespace kw::model;
using kw::test::AddRow;
using kw::test::ModelFixture;

TEST(EnduseClasses, TwentyColumnsFitTheTwentyFirstIsRefused) {
  const QString tooMany = QStringLiteral("Too many end use classes, maximum is :20");
  // Each pass starts from a fresh fixture. Every numbered class is linked to HOUSE through one
  // CUSTENDUSE row and one ENDUSENAME row.
  for (const int count : {20, 21}) {
    ModelFixture f;
    for (int i = 1; i <= count; ++i) {
      // The id is padded to two digits, so i = 7 gives "C07" and the last of twenty is "C20".
      const QString id = QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
      AddRow(f.db(), "ENDUSECLASS", {{"COUNTRYID", "NO"}, {"ENDUSECLASSID", id}, {"No", i}, {"NAME", id}});
      AddRow(f.db(), "CUSTENDUSE", {{"CUSTOMERID", "HOUSE"}, {"ENDUSEID", id}, {"MULTIPLE", 1}});
      AddRow(f.db(), "ENDUSENAME",
             {{"COUNTRYID", "NO"}, {"CUSTOMERID", "HOUSE"}, {"ENDUSEID", id}, {"ENDUSECLASSID", id}, {"NAME", id}});
    }
    // A wildcard class at number 0 is added beside the numbered ones. With twenty numbered classes
    // both readers still succeed.
    AddRow(f.db(), "ENDUSECLASS", {{"COUNTRYID", "NO"}, {"ENDUSECLASSID", "*"}, {"No", 0}, {"NAME", "any"}});

    const auto classes = Getenduseclasses(f.s, "NO");
    const auto enduses = GetCustomerEnduseClasses(f.s, "HOUSE");
    if (count == 20) {
      ASSERT_TRUE(classes);
      ASSERT_TRUE(enduses);
      EXPECT_EQ(classes->size(), 21u);  // entry 0 unused
      EXPECT_EQ(enduses->size(), 21u);
      EXPECT_EQ(classes->back().Id, "C20");
      EXPECT_TRUE(f.prompter().messages().isEmpty());
    } else {
      // Both readers refuse, so the same message is logged twice.
      EXPECT_FALSE(classes);
      EXPECT_FALSE(enduses);
      EXPECT_EQ(f.prompter().messages(), QStringList({tooMany, tooMany}));
    }
  }
}
