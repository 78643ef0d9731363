#include "enduses/profile_graph.h"

#include "common/statistics.h"
#include "enduses_fixture.h"
#include "session/text.h"

namespace kw::test {
namespace {

// End use HEAT of C1 in an hourly case: B curves for two seasons (one stored at quarter hours), an
// S curve for the winter one, and the analysis of 30 customers.
class ProfileGraphTest : public EndUsesFixture {
 protected:
  ProfileGraphTest() {
    f.addEnduseProfile("HEAT", "C1", "WORK", "SUMMER", "*", "B", Ramp(96, 0, 1));
    f.addEnduseProfile("HEAT", "C1", "WORK", "WINTER", "*", "B", Ramp(24, 10, 1));
    f.addEnduseProfile("HEAT", "C1", "WORK", "WINTER", "*", "S", std::vector<float>(24, 10));
    f.addEnduseProfile("HEAT", "C1", "WORK", "WINTER", "*", "A", Ramp(24, -5, 0));
    AddRow(db(), "ENDUSENAME",
           {{"COUNTRYID", "NO"}, {"CUSTOMERID", "C1"}, {"ENDUSEID", "HEAT"}, {"NAME", "Heat"}, {"NoOfCustomers", 30}});
  }
};

TEST_F(ProfileGraphTest, BCurvesWithTheirBands) {
  const auto graph = enduses::ProfileGraphOf(s(), "HEAT", "C1", "T1", "Heaters");
  ASSERT_TRUE(graph);
  const common::GraphRequest& r = graph->Request;
  EXPECT_EQ(r.GraphTitle, "Heaters");
  EXPECT_EQ(r.GraphXTitle, "Hour during day");
  EXPECT_EQ(r.GraphYTitle, "Watt");
  EXPECT_EQ(r.GraphType, 3);
  EXPECT_EQ(r.GraphSeriesNames, (QStringList{"WINTER WORK B *", "SUMMER WORK B *"}));
  ASSERT_EQ(r.GraphValues.points(), 24);
  ASSERT_EQ(r.GraphValues.series(), 2);
  EXPECT_EQ(r.GraphXLabels.front(), "1");
  EXPECT_NEAR(r.GraphValues(3, 1), 12, 1e-3);
  EXPECT_NEAR(r.GraphValues(3, 2), 9.5, 1e-3) << "the quarter hours of hour 3 averaged";
  ASSERT_TRUE(r.GraphHasConfidence);
  const double band = common::StudentT(29, 0.025f) * 10 / std::sqrt(30.0);
  EXPECT_NEAR(r.GraphConfidence(5, 1), band, 1e-4);
  EXPECT_EQ(r.GraphConfidence(5, 2), 0) << "a curve without an S curve of its load type has no width";
  const QStringList lines = graph->Table.split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("SEASONID\tDAYTYPEID\tTYPE\tTEMPBANDID\tInterval-1\tInterval-2\t"));
  EXPECT_TRUE(lines[0].endsWith("\tInterval-24"));
  const QStringList winter = lines[1].split('\t');
  ASSERT_EQ(winter.size(), 4 + 24);
  EXPECT_EQ(winter.mid(0, 4).join('|'), "WINTER|WORK|B|*");
  EXPECT_NEAR(session::ToNumber(winter[5]), 11, 1e-3);
}

// One customer or none gives no spread between customers: no band.
TEST_F(ProfileGraphTest, NoBandBelowTwoCustomers) {
  for (const int customers : {1, 0}) {
    db().exec("UPDATE ENDUSENAME SET NoOfCustomers = ?", {customers});
    const auto graph = enduses::ProfileGraphOf(s(), "HEAT", "C1", "T1", "Heaters");
    ASSERT_TRUE(graph);
    EXPECT_FALSE(graph->Request.GraphHasConfidence);
  }
  EXPECT_FALSE(enduses::ProfileGraphOf(s(), "LAMP", "C1", "T1", "Lamps")) << "an end use without B curves";
}

}  // namespace
}  // namespace kw::test
