#include "metered/customer_days.h"

#include <gtest/gtest.h>

#include "metered_fixture.h"
#include "model/metered_data.h"
#include "session/dates.h"
#include "session/format.h"

using namespace kw::metered;
using kw::test::MeteredFixture;

namespace {

const std::vector<float> kDay(24, 1.0f);
const QDate kJan1(2004, 1, 1);

}  // namespace

TEST(CustomerDayTable, CountQualityAndEndDateOfEachCustomerFromOneRead) {
  for (const auto& [byAlias, removeEstimated] : {std::pair{true, true}, {false, true}, {true, false}, {false, false}}) {
    SCOPED_TRACE(std::string(byAlias ? "alias" : "id") + (removeEstimated ? ", estimated days removed" : ""));
    MeteredFixture f(byAlias);
    f.s.RemoveEstimatedDays = removeEstimated;
    f.addCustomer("EVERY", 1);
    f.addCustomer("HALF", 2);
    f.addCustomer("NONE", 3);
    f.addCustomer("ESTIM", 4);
    f.addDays("EVERY", 1, kJan1, 10, kDay);
    for (const int d : {0, 2, 4, 6, 9}) f.addDays("HALF", 2, kJan1.addDays(d), 1, kDay);
    f.addDays("ESTIM", 4, kJan1, 8, kDay);
    f.addDays("ESTIM", 4, kJan1.addDays(8), 2, kDay, true);

    CustomerDayTable table;
    table.Read(f.s, f.db());
    EXPECT_EQ(table.Reads(), 1);
    struct Case {
      QString id;
      int alias;
      int count;
      QString quality;
      QDate last;
    };
    // Estimated days leave the count (not the span) in both key layouts, as they leave the
    // register reader's count.
    const Case cases[] = {
        {"EVERY", 1, 10, "100.00", QDate(2004, 1, 10)},
        {"half ", 2, 5, "50.00", QDate(2004, 1, 10)},
        {"NONE", 3, 0, "0.00", kw::session::ZeroDate},
        {"ESTIM", 4, removeEstimated ? 8 : 10, removeEstimated ? "80.00" : "100.00", QDate(2004, 1, 10)}};
    for (const Case& c : cases) {
      const CustomerDays d = table.Of(byAlias ? QVariant(c.alias) : QVariant(), c.id);
      EXPECT_EQ(d.Count, c.count) << c.id.toStdString();
      EXPECT_EQ(QualityText(d), c.quality) << c.id.toStdString();
      EXPECT_EQ(EndDateText(d), kw::session::GeneralDate(c.last)) << c.id.toStdString();
      EXPECT_EQ(d.Count, kw::model::ReadSingleCustInfo(f.db(), c.id, removeEstimated).Count) << c.id.toStdString();
    }
    EXPECT_EQ(table.Reads(), 1) << "looking customers up reads nothing";
    EXPECT_EQ(CustomerDaysText("EVERY", table.Of(1, "EVERY")),
              "Data for customer EVERY registered from : " + kw::session::GeneralDate(kJan1) + " to " +
                  kw::session::GeneralDate(QDate(2004, 1, 10)));
  }
}

TEST(CustomerDayTable, CountsTheDaysUnderTheRegistersSpellingOnly) {
  // An older database keyed by SINGLECUSTID may hold days under a spelling that differs from the
  // register's in a letter beyond A to Z: the window counts the days that the graph and the
  // deletion find, those of the register's spelling (in any case of A to Z).
  MeteredFixture f(false);
  f.addCustomer(QString::fromUtf8("ØST"), -1);
  f.addDays(QString::fromUtf8("Øst"), -1, kJan1, 2, kDay);
  f.addDays(QString::fromUtf8("øst"), -1, kJan1.addDays(5), 3, kDay);
  CustomerDayTable table;
  table.Read(f.s, f.db());
  const CustomerDays d = table.Of(QVariant(), QString::fromUtf8("ØST"));
  EXPECT_EQ(d.Count, 2);
  EXPECT_EQ(d.Last, kJan1.addDays(1));
  EXPECT_EQ(kw::model::ReadSingleCustInfo(f.db(), QString::fromUtf8("ØST"), false).Count, d.Count);
}
