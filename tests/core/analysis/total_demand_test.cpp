// The sum curve of selected customers, and the before/after comparison.

#include "analysis/total_demand.h"

#include <gtest/gtest.h>

#include <memory>

#include "analysis/model_diff.h"
#include "analysis_fixture.h"
#include "held_database.h"

using namespace kw::analysis;
using kw::test::AnalysisFixture;

TEST(FindTotalDemand, AddsTheSelectedCustomersHourByHour) {
  AnalysisFixture f;
  f.s.ShortDateFormat = "dd-mm-yyyy";
  // C's first day holds a missing value in the third hour: it adds nothing there.
  f.addCustomer("C", 3);
  std::vector<float> day(24, 5);
  day[2] = -100;
  f.addDay(3, AnalysisFixture::Day(0), day);
  f.addDay(3, AnalysisFixture::Day(1), 1);

  const TotalDemand all = FindTotalDemand(f.s, f.metered(), " ", AnalysisFixture::First, AnalysisFixture::Day(2));
  ASSERT_TRUE(all.Ok);
  EXPECT_EQ(all.Selected, 3);
  EXPECT_EQ(all.Contributed, 3);
  EXPECT_EQ(all.Message, "Sum curve for 3 customers produced.");
  const kw::common::GraphRequest& g = all.Graph;
  EXPECT_EQ(g.GraphTitle, "Total metered load for 3 customers.");
  EXPECT_EQ(g.GraphYTitle, "kWh/h");
  ASSERT_EQ(g.GraphValues.points(), 72);
  EXPECT_EQ(g.GraphXLabels[0], "03-01-2005:1");
  EXPECT_EQ(g.GraphXLabels[71], "05-01-2005:24");
  EXPECT_DOUBLE_EQ(g.GraphValues(1, 1), 1 + 1.5 + 5);  // A, B and C
  EXPECT_DOUBLE_EQ(g.GraphValues(2, 1), 2 + 2.5 + 5);
  EXPECT_DOUBLE_EQ(g.GraphValues(3, 1), 1 + 1.5);  // C's missing value left out
  EXPECT_DOUBLE_EQ(g.GraphValues(25, 1), 2 + 1);   // day 2: A and C
  EXPECT_NEAR(g.GraphValues(49, 1), 2.6, 1e-6);

  const TotalDemand one =
      FindTotalDemand(f.s, f.metered(), "NAME LIKE 'Name B%'", AnalysisFixture::First, AnalysisFixture::Day(2));
  EXPECT_EQ(one.Contributed, 1);
  EXPECT_DOUBLE_EQ(one.Graph.GraphValues(1, 1), 1.5);

  const TotalDemand bad =
      FindTotalDemand(f.s, f.metered(), "NOSUCH = 'x'", AnalysisFixture::First, AnalysisFixture::Day(2));
  EXPECT_FALSE(bad.Ok);
  EXPECT_TRUE(
      f.prompter().messages().last().startsWith(" Error when calculating total demand for a group of "
                                                "customers: "));
}

// A customer whose days cannot be read stops the sum there: a total without it would show the
// group's load short of it under the count of those read. One message says what failed and that the
// sum stopped; there is no graph: B's first day cut short, or another program that takes the file
// once A is read.
TEST(FindTotalDemand, ACustomerThatCannotBeReadStopsTheSumAndClaimsNoResult) {
  const QString stopped = "\nThe total demand stopped at the single customer B: nothing is stored.";
  for (const bool damaged : {true, false}) {
    SCOPED_TRACE(damaged ? "a damaged day" : "the file taken");
    AnalysisFixture f;
    if (damaged) f.metered().exec("UPDATE METEREDDATA SET HVECTOR = substr(HVECTOR, 1, 10) WHERE ALIAS = 2");
    f.metered().exec("PRAGMA busy_timeout = 20");
    std::unique_ptr<kw::test::FileTaken> taken;
    int shown = 0;
    f.prompter().onProgress = [&](const kw::test::PromptRecord&) {
      if (++shown == 2 && !damaged)
        taken = std::make_unique<kw::test::FileTaken>(f.meteredPath, kw::test::OtherProgram::Hold::Exclusive);
    };
    const TotalDemand sum = FindTotalDemand(f.s, f.metered(), " ", AnalysisFixture::First, AnalysisFixture::Day(2));
    if (taken) {
      EXPECT_TRUE(taken->Taken());
    }
    EXPECT_FALSE(sum.Ok);
    EXPECT_EQ(sum.Graph.GraphValues.points(), 0);
    const QStringList told = f.prompter().messages();
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    if (damaged) {
      EXPECT_TRUE(
          told[0].startsWith(" Error when calculating total demand for a group of customers: Error when "
                             "retrieving data for single customer:B "))
          << told[0].toStdString();
      EXPECT_TRUE(told[0].endsWith(stopped)) << told[0].toStdString();
    } else {
      EXPECT_EQ(told[0], kw::test::kInUse + stopped);
    }
  }
}

TEST(MakeModelDiff, PairsCustomersByIdAcrossThePeriods) {
  AnalysisFixture f;
  f.addTemperatures("C1", AnalysisFixture::Day(6), {-8});
  // 0C comes first in id order but has no day before the dividing date: it is dropped from the
  // period before and must not take A's place in the pairs.
  f.addCustomer("0C", 3);
  const float later[] = {10, 12, 14};
  for (int d = 4; d <= 6; ++d) f.addDay(3, AnalysisFixture::Day(d), later[d - 4]);

  ModelDiffRequest r;
  r.CustomerId = "CT";
  r.TariffId = "H1";
  r.DividingDate = AnalysisFixture::Day(3);
  r.Today = AnalysisFixture::Day(6);
  const ModelDiffOutcome out = MakeModelDiff(f.s, f.metered(), r);
  ASSERT_TRUE(out.Ok);
  // Before: A's one COLD day (3 at -2 degrees), B's too. After: A's line through 3, 4, 5.5 at -2,
  // -4, -6 (gradient -0.625, 1.6667 at 0), B's two days give no result. Only A pairs:
  // at 0 degrees 1.6667 - 3, at -15 degrees 15 × 0.625 more; one pair, no band.
  const QString cold15 =
      "Temp.: \t-15\r\nCustomerid\tCT\r\nTariff    \tH1\r\nDay type  \tWD\r\nSeason    \tWINTER\r\n"
      "Tempband  \tCOLD\r\n\r\nInterval\tDifference -\tDifference \tDifference +\r\n"
      "1\t8.042\t8.042\t8.042\r\n2\t8.042\t8.042\t8.042\r\n";
  EXPECT_TRUE(out.ReportText.contains(cold15)) << out.ReportText.toStdString();
  EXPECT_TRUE(
      out.ReportText.contains("Tempband  \tCOLD\r\n\r\nInterval\tDifference -\tDifference \tDifference "
                              "+\r\n1\t-1.333\t-1.333\t-1.333\r\n"));
  EXPECT_TRUE(out.ReportText.contains("Method of analysis:  Difference (MakeModelDiff)\r\n"));
  EXPECT_TRUE(out.ReportText.contains("3\t0C\tMissing values\r\n"));
  EXPECT_EQ(out.ReportText.count("Temp.: "), 6);
}

TEST(MakeModelDiff, DifferencesOfSeveralPairsGetABand) {
  auto result = [](const char* id, float gradient, float value) {
    CustomerResult r(id, 1, 1);
    r.Gradient[0] = gradient;
    r.ValueAt0[0] = value;
    r.ResidualSd[0] = 0;
    r.Days[0] = 3;
    return r;
  };
  CustomerResults before{1, 1, {result("A", 0, 1), result("B", 0.1f, 2), result("C", 0, 3)}};
  CustomerResults after{1, 1, {result("c", 0, 5), result("a", 0, 2), result("B", 0.1f, 4)}};
  after.Customers.push_back(CustomerResult("D", 1, 1));  // without a result
  const std::vector<CustomerPair> pairs = PairCustomers(before, after);
  ASSERT_EQ(pairs.size(), 3u);
  // Differences 1, 2, 2: mean 5/3, sd √(1/3), t(2) = 4.3027.
  const Difference d = DifferenceOf(pairs, 1, 0, -15);
  EXPECT_EQ(d.Pairs, 3);
  EXPECT_NEAR(d.Mean, 5.0 / 3, 1e-6);
  EXPECT_NEAR(d.H, 4.302655725 * std::sqrt(1.0 / 3) / std::sqrt(3.0), 1e-6);
  const CustomerResults onlyB{1, 1, {result("B", 0, 4)}};
  const std::vector<CustomerPair> one = PairCustomers(before, onlyB);
  const Difference single = DifferenceOf(one, 1, 0, -15);
  EXPECT_NEAR(single.Mean, 2 + 1.5, 1e-6);
  EXPECT_EQ(single.H, 0);
}
