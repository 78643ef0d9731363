#include "metered/time_series.h"

#include <gtest/gtest.h>

#include "metered_fixture.h"

using namespace kw::metered;
using kw::test::MeteredFixture;

TEST(TimeSeries, FactorTextsThatOkRefuses) {
  for (const char* refused : {"", "  ", "1,2,3", "A", "0", "0,0"})
    EXPECT_FALSE(FactorRefusal(refused).isEmpty()) << refused;
  for (const auto& [text, value] : {std::pair{"1", 1.0}, {"0,5", 0.5}, {"2.5", 2.5}, {"-1", -1.0}}) {
    EXPECT_TRUE(FactorRefusal(text).isEmpty()) << text;
    EXPECT_DOUBLE_EQ(*ReadFactor(text), value);
  }
}

TEST(TimeSeries, FileListsAsFullPaths) {
  EXPECT_TRUE(HoldsPattern({"*.txt"}));
  EXPECT_TRUE(HoldsPattern({}));
  EXPECT_FALSE(HoldsPattern({"/data/a.txt", "/data/b.txt"}));
  EXPECT_EQ(ResolveFileNames({"day.txt", "/other/x.txt"}, "/data"), (QStringList{"/data/day.txt", "/other/x.txt"}));
}

TEST(TimeSeries, ListsWithoutEndUsesSayItOnceAndFillTheRest) {
  MeteredFixture f;
  f.addCustomer("A", 1, {{"NAME", "Owner A"}, {"BuildingType", "House"}, {"CLIMATEID", "1870"}});
  TimeSeriesParameters p;
  p.showEnduseId = true;
  const TimeSeriesLists lists = PrepareTimeSeriesLists(f.s, f.db(), p);
  EXPECT_EQ(f.prompter().messages(),
            QStringList{"The database currently in use is not holding end use metered load, please change database"});
  EXPECT_FALSE(lists.enduseRow);
  EXPECT_EQ(lists.names, QStringList{"Owner A"});
  EXPECT_EQ(lists.buildingTypes, QStringList{"House"});
  EXPECT_EQ(lists.climateIds, QStringList{"1870"});
}
