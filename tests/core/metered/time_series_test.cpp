/*
 * Checks how the metered time-series code reads a multiplication factor, which texts it refuses
 * and with what message under each locale, how it tells a pattern from a list of file paths, and
 * how it fills its lists when the database holds no end-use load. The lists test builds its
 * customer and database through MeteredFixture.
 */
#include "metered/time_series.h"

#include <gtest/gtest.h>

#include "metered_fixture.h"
#include "scoped_environment.h"

using namespace kw::metered;
using kw::test::MeteredFixture;

TEST(TimeSeries, FactorTextsThatOkRefuses) {
  // Blank text, zero and text with more than one comma are refused.
  for (const char* refused : {"", "  ", "1,2,3", "A", "0", "0,0"})
    EXPECT_FALSE(FactorRefusal(refused).isEmpty()) << refused;
  // Either a comma or a point is taken as the decimal mark, and a negative factor is accepted.
  for (const auto& [text, value] : {std::pair{"1", 1.0}, {"0,5", 0.5}, {"2.5", 2.5}, {"-1", -1.0}}) {
    EXPECT_TRUE(FactorRefusal(text).isEmpty()) << text;
    EXPECT_DOUBLE_EQ(*ReadFactor(text), value);
  }
}

TEST(TimeSeries, AFactorThatIsNoNumberIsNamedAndOnlyACommaOrPointGroupingIsAmbiguous) {
  // Finnish and Norwegian group thousands with a no-break space, so "1" + nbsp + "500" must be
  // refused as no number.
  const QString nbsp(QChar(0x00A0));
  const QString noNumber =
      "' cannot be read as a number: write it in digits with at most one decimal mark and no "
      "separator of thousands, such as 1500 or 1";
  // Each refusal's example ends in the active locale's decimal mark: ",5" under German, ".5" under
  // US English.
  const struct {
    QLocale locale;
    QString text;
    QString refusal;
  } cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), "1 500", "The multiplication factor '1 500" + noNumber + ",5."},
      {QLocale(QLocale::Finnish, QLocale::Finland), "1" + nbsp + "500",
       "The multiplication factor '1" + nbsp + "500" + noNumber + ",5."},
      {QLocale(QLocale::NorwegianBokmal, QLocale::Norway), "1" + nbsp + "500",
       "The multiplication factor '1" + nbsp + "500" + noNumber + ",5."},
      {QLocale(QLocale::English, QLocale::UnitedStates), "A", "The multiplication factor 'A" + noNumber + ".5."},
      {QLocale(QLocale::English, QLocale::UnitedStates), "1,500",
       "The number '1,500' is ambiguous here, where ',' separates thousands: write 1500 for the whole number or 1.5 "
       "for the decimal one."},
      {QLocale(QLocale::German, QLocale::Germany), "0",
       "Please give the multiplication factor as a number other than 0."},
  };
  for (const auto& c : cases) {
    const kw::test::LocaleGuard scoped(c.locale);
    EXPECT_EQ(FactorRefusal(c.text), c.refusal) << c.locale.name().toStdString();
  }
}

TEST(TimeSeries, FileListsAsFullPaths) {
  EXPECT_TRUE(HoldsPattern({"*.txt"}));
  // An empty list counts as holding a pattern.
  EXPECT_TRUE(HoldsPattern({}));
  EXPECT_FALSE(HoldsPattern({"/data/a.txt", "/data/b.txt"}));
  // A relative name is joined to the directory, while an absolute path is kept as given.
  EXPECT_EQ(ResolveFileNames({"day.txt", "/other/x.txt"}, "/data"), (QStringList{"/data/day.txt", "/other/x.txt"}));
}

TEST(TimeSeries, ListsWithoutEndUsesSayItOnceAndFillTheRest) {
  MeteredFixture f;
  f.addCustomer("A", 1, {{"NAME", "Owner A"}, {"BuildingType", "House"}, {"CLIMATEID", "1870"}});
  TimeSeriesParameters p;
  p.showEnduseId = true;
  // Asking for end-use ids on a database without end-use load shows one message and leaves
  // enduseRow false. The other lists are still filled from the customer's register.
  const TimeSeriesLists lists = PrepareTimeSeriesLists(f.s, f.db(), p);
  EXPECT_EQ(f.prompter().messages(),
            QStringList{"The database currently in use is not holding end use metered load, please change database"});
  EXPECT_FALSE(lists.enduseRow);
  EXPECT_EQ(lists.names, QStringList{"Owner A"});
  EXPECT_EQ(lists.buildingTypes, QStringList{"House"});
  EXPECT_EQ(lists.climateIds, QStringList{"1870"});
}
