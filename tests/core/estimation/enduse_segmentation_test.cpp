/*
 * Checks the end-use split of a row's load in two ways: DistributeEndUses on records built by
 * hand, and EndUseSegmentation run end to end on a small case database. Split puts together the
 * three inputs that DistributeEndUses reads: the records, an end-use store whose columns each hold
 * three profile planes, and the interval loads of the row. The first test fills a day result for
 * each case and compares every interval and column with a worked value. HouseWithEndUses seeds the
 * calendar, climate, classes, end uses and profiles, and HouseRow gives the one customer row that
 * EndUseSegmentation splits. The later tests read its energy table, graph values, footer, report
 * text and prompter messages.
 */
#include "estimation/enduse_segmentation.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "hand_records.h"
#include "model/calendar.h"

using namespace kw::estimation;
using kw::model::PlaneB;

namespace {

// One row of 2 customers; end uses LIGHT (fixed), HEAT and PUMP (adjustable) with B per unit of
// {100, 250}, {200, 100} and {0, 0} Wh; the row's load is {1000, 300} Wh.
struct Split {
  EstimationResult r = kw::test::HandRecords(2, 1, 1);
  kw::model::EnduseProfiles store;
  IntervalRowLoads loads{2, 1};
  Split() {
    // Two customers double each per-unit value: LIGHT becomes {200, 500}, HEAT {400, 200} and PUMP
    // {0, 0}, which are the bases of the expected table.
    r.CustomerAllocation[1].Number = 2;
    const std::vector<std::pair<bool, std::vector<float>>> uses{
        {true, {100, 250}}, {false, {200, 100}}, {false, {0, 0}}};
    for (const auto& [fixed, b] : uses) {
      // The third field is the fixed flag, so only LIGHT is kept or cut rather than scaled to fill
      // the load.
      store.EnduseClasses.push_back({QStringLiteral("E"), QStringLiteral("E"), fixed});
      std::array<kw::model::ProfileCube, 3> planes;
      // Every plane gets the same one-by-one cube of two intervals, but only PlaneB receives
      // values, so the other planes stay as constructed.
      for (auto& p : planes) p = kw::model::ProfileCube(1, 1, 2);
      for (int j = 0; j < 2; ++j) planes[PlaneB].Curve(1, 1)[j] = b[static_cast<size_t>(j)];
      store.Columns.push_back(planes);
    }
    // In interval 1, LIGHT's 200 leaves 800 for HEAT and PUMP. In interval 2, LIGHT's 500 is above
    // the load of 300, so it is cut to 300 and nothing is left for the other end uses.
    loads(0, 1) = 1000;
    loads(1, 1) = 300;
  }
};

}  // namespace

TEST(DistributeEndUses, FixedEndUsesKeptOrCutAdjustableOnesFillTheRest) {
  struct Case {
    const char* what;
    double factor1;
    bool residualOnly;
    float expected[2][4];  // [interval][LIGHT, HEAT, PUMP, residual]
  };
  // Each case is a separate Split, so every run starts from the same inputs.
  const float trace = 0.002f;  // a zero profile enters as 0.001 × 2 customers
  const Case cases[] = {
      {"fitted", 1, false, {{200, 400 * 800 / (400 + trace), trace * 800 / (400 + trace), 0}, {300, 0, 0, 0}}},
      {"calibrated interval 1",
       0.5,
       false,
       {{100, 200 * 900 / (200 + trace / 2), trace / 2 * 900 / (200 + trace / 2), 0}, {300, 0, 0, 0}}},
      {"residual only", 1, true, {{200, 400, trace, 1000 - 600 - trace}, {500, 200, trace, 300 - 700 - trace}}},
  };
  for (const Case& c : cases) {
    Split s;
    // There are four columns, the three end uses and the residual, and each is read as
    // day(interval, column, row 1).
    EnduseDayResult day(2, 4, 1);
    // Only interval 1 takes the case's factor. In the calibrated case its 0.5 halves LIGHT to 100,
    // HEAT to 200 and the trace, and leaves 900 to share.
    const std::vector<double> factors{c.factor1, 1};
    DistributeEndUses(day, s.r, s.store, factors, s.loads, 0, c.residualOnly);
    // The tolerance is relative but never under 1e-4 absolute, because the trace values lie near
    // zero.
    for (int j = 0; j < 2; ++j)
      for (int e = 1; e <= 4; ++e)
        EXPECT_NEAR(day(j, e, 1), c.expected[j][e - 1], 1e-4 * std::max(1.0f, std::fabs(c.expected[j][e - 1])))
            << c.what << " interval " << j + 1 << " column " << e;
  }
}

namespace {

// A customer type of 1 kW (12000 Wh per twelve-hour interval) over two days; end uses RAD (class
// HEAT, 500 W a unit, 1 unit) and LAMP (class LIGHT, fixed, {1000, 250} W a unit, 2 units).
// Interval 1: LAMP 24000 ≥ 12000 is cut to 12000; interval 2: LAMP 6000 and RAD fills 6000.
void HouseWithEndUses(kw::test::ModelFixture& f) {
  // The calendar rows have to be in the database before ReadCalendar at the end can succeed.
  kw::test::AddSimpleCalendar(f);
  kw::test::AddClimate(f, QDate(2004, 12, 30), {0, 0, 0, 0, 0});
  // A customer-type B profile of 1 kW gives 12000 Wh for each twelve-hour interval, and every
  // day's split is scaled to this load.
  f.addProfile("HOUSE", "*", "*", "*", "*", "B", {1, 1});
  // HEAT has No 1 and LIGHT No 2, and this order matches the column order HEAT, LIGHT, Residual
  // checked below.
  for (const auto& [no, cls, fixed] : {std::tuple{1, "HEAT", false}, std::tuple{2, "LIGHT", true}})
    kw::test::AddRow(f.db(), "ENDUSECLASS",
                     {{"COUNTRYID", "NO"}, {"No", no}, {"ENDUSECLASSID", cls}, {"NAME", cls}, {"FIXED", fixed}});
  for (const auto& [use, cls, units] : {std::tuple{"RAD", "HEAT", 1.0}, std::tuple{"LAMP", "LIGHT", 2.0}}) {
    kw::test::AddRow(
        f.db(), "ENDUSENAME",
        {{"COUNTRYID", "NO"}, {"CUSTOMERID", "HOUSE"}, {"ENDUSEID", use}, {"NAME", use}, {"ENDUSECLASSID", cls}});
    kw::test::AddRow(f.db(), "CUSTENDUSE", {{"CUSTOMERID", "HOUSE"}, {"ENDUSEID", use}, {"MULTIPLE", units}});
  }
  f.addEnduseProfile("RAD", "HOUSE", "*", "*", "*", "B", {500, 500});
  f.addEnduseProfile("LAMP", "HOUSE", "*", "*", "*", "B", {1000, 250});
  // ASSERT inside a void helper only returns from the helper, so the test that called it goes on
  // running.
  ASSERT_TRUE(kw::model::ReadCalendar(f.s));
}

kw::model::CustomerAllocation HouseRow() {
  kw::model::CustomerAllocation lines;
  kw::model::CustomerTypeRow row;
  row.CustomerId = "HOUSE";
  row.TariffId = "T";
  // With one customer, the end uses' units alone set the profile sizes: LAMP gives 2 × 1000 W in
  // interval 1.
  row.Number = 1;
  // The description is the name the graph title shows.
  row.Description = "House";
  lines.rows.push_back(row);
  return lines;
}

}  // namespace

TEST(EndUseSegmentation, EnergyDistributionOfTheClasses) {
  kw::test::ModelFixture f({{"INTEGRATIONPERIOD", 720}, {"NOOFDAYS", 2}});
  HouseWithEndUses(f);
  const SegmentationResult s =
      EndUseSegmentation(f.s, QDate(2005, 1, 1), QDate(2005, 1, 2), kSegmentationEnergy, "*", "*", false, HouseRow());
  ASSERT_TRUE(s.Ok) << f.prompter().messages().join("|").toStdString();
  EXPECT_EQ(s.ColumnNames, (QStringList{"HEAT", "LIGHT", "Residual"}));
  // HEAT gets 6000 Wh only in interval 2 of each day, so 2 × 6000 = 12000 over the two days. LIGHT
  // gets 12000 + 6000 a day, so 36000 in all.
  EXPECT_FLOAT_EQ(s.EnduseEnergyTable(1, 1), 12000);
  EXPECT_FLOAT_EQ(s.EnduseEnergyTable(1, 2), 36000);
  EXPECT_NEAR(s.EnduseEnergyTable(1, 3), 0, 1e-3);
  // Four intervals at 12000 Wh give 48000, which is the sum of the classes with no residual.
  EXPECT_FLOAT_EQ(s.Records.CustomerAllocation[1].ProfileEnergy, 48000);
  // In energy mode the first graph row holds shares in percent: 12000 / 48000 gives 25 and 36000 /
  // 48000 gives 75.
  EXPECT_NEAR(s.Graph.GraphValues[0][0], 25, 1e-4);
  EXPECT_NEAR(s.Graph.GraphValues[0][1], 75, 1e-4);
  EXPECT_EQ(s.Graph.GraphTitle, "End-use segmentation for customer type: House");
  EXPECT_EQ(s.Graph.GraphType, 6);
  EXPECT_EQ(s.Graph.GraphFooter, "Peak power: 1000.00 W  Energy consumption: .05 MWh");
  EXPECT_TRUE(s.ReportText.contains("ENERGY CONSUMPTION FOR DIFFERENT END-USES BY CUSTOMER TYPE ***\r\n"));
  EXPECT_TRUE(s.ReportText.contains("LIGHT               \t             0.0\t           75.00\r\n"))
      << s.ReportText.toStdString();
  EXPECT_TRUE(f.prompter().messages().isEmpty());
}

TEST(EndUseSegmentation, MeanDayInTheSmallestPowerUnitAndNoDaysActive) {
  kw::test::ModelFixture f({{"INTEGRATIONPERIOD", 720}, {"NOOFDAYS", 2}});
  HouseWithEndUses(f);
  const SegmentationResult mean =
      EndUseSegmentation(f.s, QDate(2005, 1, 1), QDate(2005, 1, 2), kSegmentationMeanDay, "*", "*", false, HouseRow());
  ASSERT_TRUE(mean.Ok);
  EXPECT_EQ(mean.DaysTaken, 2);
  // W: Wh per twelve hours ÷ (24 / 2).
  EXPECT_NEAR(mean.Graph.GraphValues[1][0], 6000.0 / 12, 1e-6);
  EXPECT_NEAR(mean.Graph.GraphValues[0][1], 12000.0 / 12, 1e-6);
  EXPECT_TRUE(mean.ReportText.contains("Values are displayed in W :    \r\n"));

  // The simple calendar has only day type ALL, so a SUNDAY filter matches no day.
  const SegmentationResult none = EndUseSegmentation(f.s, QDate(2005, 1, 1), QDate(2005, 1, 2), kSegmentationMeanDay,
                                                     "*", "SUNDAY", false, HouseRow());
  EXPECT_EQ(f.prompter().messages(), QStringList{"No days active"});
  EXPECT_EQ(none.DaysTaken, 0);
}

// The footer shows the peak of 1 kW as a power in the unit of the graph's title, and the two days'
// energy of 48 kWh, at every interval length.
TEST(EndUseSegmentation, FooterPeakAndEnergyAtEveryResolution) {
  // The interval lengths run from 720 to 15 minutes.
  for (const int minutes : {720, 60, 30, 15}) {
    for (const int mode : {kSegmentationMeanDay, kSegmentationEnergy}) {
      SCOPED_TRACE(testing::Message() << minutes << " minutes, mode " << mode);
      kw::test::ModelFixture f({{"INTEGRATIONPERIOD", minutes}, {"NOOFDAYS", 2}});
      HouseWithEndUses(f);
      const SegmentationResult s =
          EndUseSegmentation(f.s, QDate(2005, 1, 1), QDate(2005, 1, 2), mode, "*", "*", false, HouseRow());
      ASSERT_TRUE(s.Ok) << f.prompter().messages().join("|").toStdString();
      // The energy's unit follows the peak per interval in mode 3 (12 000 Wh at 720 minutes).
      const QString energy = mode == kSegmentationEnergy && minutes == 720 ? ".05 MWh" : "48.00 kWh";
      EXPECT_EQ(s.Graph.GraphFooter.toStdString(),
                ("Peak power: 1000.00 W  Energy consumption: " + energy).toStdString());
    }
  }
}
