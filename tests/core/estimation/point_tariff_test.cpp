// The point tariff: a hand-computed case, the levels' chains and rates at their limits, the
// refusals, the central network's prices, and the merge of tariff rows.
#include "estimation/point_tariff.h"

#include <gtest/gtest.h>

#include <cmath>

#include "held_database.h"
#include "model_fixture.h"
#include "tariff_case.h"

using namespace kw;
using estimation::EstimatePointTariff;
using estimation::EstimationResult;
using estimation::MergeTariffRows;
using estimation::PointTariffRow;
using kw::test::ModelFixture;
using kw::test::TariffCase;

namespace {

void ExpectRel(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-4 + 1e-12) << what;
}

double TotalIncome(const EstimationResult& r) {
  double income = 0;
  for (int k = 1; k <= r.PointTariffs.NoOfPointTariffs(); ++k) income += r.PointTariffs[k].Income();
  return income;
}

}  // namespace

TEST(PointTariff, HandComputedCaseWithTwoLevelsLossesAndCentralNetwork) {
  ModelFixture f;
  test::AddTariffCentralNetwork(f.db());
  EstimationResult r = TariffCase();
  ASSERT_TRUE(EstimatePointTariff(f.s, r));
  EXPECT_TRUE(f.prompter().messages().empty());

  // Energies carried up: × 100 / 97 at level 2, then × 100 / 98 at level 1.
  ExpectRel(r.VoltageLevels[2].RowChainEnergy[1], 515463917.53, "line 1 at level 2");
  ExpectRel(r.VoltageLevels[1].RowChainEnergy[1], 525983589.31, "line 1 at level 1");
  ExpectRel(r.VoltageLevels[1].RowChainEnergy[2], 315590153.59, "line 2 at level 1");
  EXPECT_EQ(r.VoltageLevels[2].RowChainEnergy[3], 0) << "level 2 is off line 3's chain";
  ExpectRel(r.VoltageLevels[1].RowChainEnergy[3], 1020408163.27, "line 3 at level 1");

  // Levels: customers through them, loss cost at the spot price, rates with m = 1.5.
  const struct {
    int level;
    double customers, lossCost, energyRate, powerRate, levelCost;
  } levels[] = {{1, 152, 48828.125, 4.0690104e-5, 2.0271915584, 1048828.125},
                {2, 150, 78125, 1.46484375e-4, 7.84375, 2078125}};
  for (const auto& e : levels) {
    const model::VoltageLevelRow& l = r.VoltageLevels[e.level];
    SCOPED_TRACE(e.level);
    ExpectRel(l.ChainCustomers, e.customers, "ChainCustomers");
    ExpectRel(l.LossCost, e.lossCost, "LossCost");
    ExpectRel(l.EnergyCostRate, e.energyRate, "EnergyCostRate");
    ExpectRel(l.PowerCostRate, e.powerRate, "PowerCostRate");
    EXPECT_EQ(l.CustomerCostRate, 0);
    ExpectRel(l.LevelCost, e.levelCost, "LevelCost = LossCost + AnnualCost");
  }
  const estimation::PointTariffTable& t = r.PointTariffs;
  ExpectRel(t.TotalLossCost, 126953.125, "TotalLossCost");
  // 505.3125 kW fed in at 250 per kW, reactive 0.5 × 15.625 per kW of it, 2^-13 per Wh of the
  // lines' energy at level 1.
  ExpectRel(t.CentralNetworkCost, 357568.59206, "CentralNetworkCost");
  EXPECT_TRUE(t.CentralNetworkPriced);
  EXPECT_EQ(t.Units.DisplayEnergyUnit, "MWh");
  EXPECT_EQ(t.Units.DisplayPowerUnit, "kW");

  ASSERT_EQ(t.NoOfPointTariffs(), 3);
  const struct {
    const char* tariff;
    const char* description;
    double constant, energy, power, powerPrice, energyPrice;
  } rows[] = {{"H1", "Homes", 50, 3.177816380e-4, 7.8862926136, 0.2296875, 1.3060715885e-4},
              {"H2", "Cabins", 80, 3.177816380e-4, 9.8472301136, 0.2296875, 1.3060715885e-4},
              {"I1", "Industry", 1000, 1.6744484415e-4, 2.0034801136, 0.2296875, 1.2675473998e-4}};
  for (int k = 1; k <= 3; ++k) {
    const PointTariffRow& row = t[k];
    const auto& e = rows[k - 1];
    SCOPED_TRACE(k);
    EXPECT_EQ(row.TariffId, e.tariff);
    EXPECT_EQ(row.Description, e.description);
    EXPECT_TRUE(row.MergeKey.isEmpty());
    ExpectRel(row.ConstantTerm, e.constant, "ConstantTerm");
    ExpectRel(row.EnergyTerm, e.energy, "EnergyTerm");
    ExpectRel(row.PowerTerm, e.power, "PowerTerm");
    ExpectRel(row.PowerPriceTerm, e.powerPrice, "PowerPriceTerm");
    ExpectRel(row.EnergyPriceTerm, e.energyPrice, "EnergyPriceTerm");
  }

  // The income of all rows recovers the levels' cost, the service cost and the central network.
  const double cost = 126953.125 + 3e6 + (100 * 50 + 50 * 80 + 2 * 1000) + t.CentralNetworkCost;
  EXPECT_NEAR(TotalIncome(r), cost, 1e-6);
  ExpectRel(TotalIncome(r), 3495521.7171, "income");
}

// The same peaks cost the same at 15, 30 and 60 minutes: a price per kW meets each peak as a
// power, though the engine holds it as the energy of one interval; a term shown per kW is so too.
TEST(PointTariff, TheSamePeaksCostTheSameAtEveryIntervalLength) {
  ModelFixture f;
  test::AddTariffCentralNetwork(f.db());
  EstimationResult hourly = TariffCase();
  ASSERT_TRUE(EstimatePointTariff(f.s, hourly));
  for (const int perDay : {48, 96}) {
    SCOPED_TRACE(perDay);
    EstimationResult r = TariffCase(perDay);
    ASSERT_TRUE(EstimatePointTariff(f.s, r));
    ExpectRel(r.PointTariffs.CentralNetworkCost, hourly.PointTariffs.CentralNetworkCost, "CentralNetworkCost");
    ExpectRel(TotalIncome(r), TotalIncome(hourly), "income");
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(k);
      const PointTariffRow& row = r.PointTariffs[k];
      const PointTariffRow& hour = hourly.PointTariffs[k];
      ExpectRel(row.PeakPower * row.PowerPriceTerm, hour.PeakPower * hour.PowerPriceTerm, "central power cost");
      ExpectRel(row.PeakPower * row.PowerTerm, hour.PeakPower * hour.PowerTerm, "power income");
      ExpectRel(row.EnergyTerm, hour.EnergyTerm, "EnergyTerm");
      ExpectRel(estimation::PricePerKw(row.PowerTerm, perDay), hour.PowerTerm * 1000, "power term per kW");
    }
    ExpectRel(estimation::PricePerKw(r.VoltageLevels[2].PowerCostRate, perDay), 7843.75, "level rate per kW");
    EXPECT_DOUBLE_EQ(estimation::PricePerEnginePower(estimation::PricePerKw(0.5, perDay), perDay), 0.5);
  }
}

TEST(PointTariff, ChainsOfThreeLevelsAndALevelNoChainPasses) {
  ModelFixture f;
  EstimationResult r = TariffCase();
  r.VoltageLevels.levels.resize(5);
  r.VoltageLevels[2].VariablePercent = 1;
  r.VoltageLevels[2].ConstPercent = 1;
  r.VoltageLevels[1].VariablePercent = 0;
  r.VoltageLevels[1].ConstPercent = 0;
  r.VoltageLevels[3].UpperLevel = 2;
  r.VoltageLevels[3].VariablePercent = 2;
  r.VoltageLevels[3].ConstPercent = 1;
  r.VoltageLevels[3].NumberOfTrafos = 1;
  r.VoltageLevels[4].UpperLevel = 3;
  r.VoltageLevels[4].NumberOfTrafos = 1;
  r.CustomerAllocation[1].LevelId = 3;
  r.CustomerAllocation[1].Energy = 1000;
  // Values an earlier estimate left on levels off a line's chain do not survive.
  r.VoltageLevels[4].RowChainEnergy = {0, 7, 7, 7};
  ASSERT_TRUE(EstimatePointTariff(f.s, r));

  const double atThree = 1000.0 * 100 / 97;
  ExpectRel(r.VoltageLevels[3].RowChainEnergy[1], atThree, "level 3");
  ExpectRel(r.VoltageLevels[2].RowChainEnergy[1], atThree * 100 / 98, "level 2");
  ExpectRel(r.VoltageLevels[1].RowChainEnergy[1], atThree * 100 / 98, "level 1 loses nothing");
  EXPECT_EQ(r.VoltageLevels[4].RowChainEnergy[1], 0);
  EXPECT_EQ(r.VoltageLevels[3].ChainCustomers, 100);
  EXPECT_EQ(r.VoltageLevels[4].ChainCustomers, 1) << "no line's chain passes level 4";
  EXPECT_EQ(r.VoltageLevels[1].ChainCustomers, 152);
}

TEST(PointTariff, MarginalLossesNotAboveZeroBecomeOne) {
  for (const float m : {0.0f, -2.0f}) {
    ModelFixture f;
    EstimationResult r = TariffCase();
    r.Case.CaseMarginalLosses = m;
    ASSERT_TRUE(EstimatePointTariff(f.s, r));
    EXPECT_EQ(r.Case.CaseMarginalLosses, 1);
    // The energy rate recovers exactly the loss cost, the power rate the whole annual cost.
    ExpectRel(r.VoltageLevels[2].EnergyCostRate, 78125 / 800e6, "energy rate");
    ExpectRel(r.VoltageLevels[2].PowerCostRate, 2e6 / 250000, "power rate");
    ExpectRel(r.VoltageLevels[1].PowerCostRate, 1e6 / 481250, "power rate");
  }
}

TEST(PointTariff, ZeroDenominatorsGiveNoRateOrShare) {
  ModelFixture f;
  test::AddTariffCentralNetwork(f.db());
  EstimationResult r = TariffCase();
  r.VoltageLevels[2].LevelEnergyPerTrafo = 0;
  r.VoltageLevels[2].LevelPeak = 0;
  r.VoltageLevels[1].LevelPeak = 0;  // the fed-in peak cannot be related to the top level's
  r.CustomerAllocation[2].Energy = 0;
  r.CustomerAllocation[2].NonCoincidentPeak = 0;
  r.CustomerAllocation[3].Number = 0;
  ASSERT_TRUE(EstimatePointTariff(f.s, r));
  EXPECT_EQ(r.VoltageLevels[2].EnergyCostRate, 0);
  EXPECT_EQ(r.VoltageLevels[2].PowerCostRate, 0);
  EXPECT_EQ(r.VoltageLevels[1].PowerCostRate, 0);
  const estimation::PointTariffTable& t = r.PointTariffs;
  for (int k = 1; k <= t.NoOfPointTariffs(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(t[k].PowerPriceTerm, 0);
    for (const double v : {t[k].ConstantTerm, t[k].EnergyTerm, t[k].PowerTerm, t[k].EnergyPriceTerm})
      EXPECT_TRUE(std::isfinite(v));
  }
  // Line 2 has no energy: the energy price has nothing to spread over but the reactive share.
  EXPECT_EQ(t[2].EnergyPriceTerm, 0);
  EXPECT_TRUE(std::isfinite(t.CentralNetworkCost));
}

TEST(PointTariff, RefusedWithoutChangingTheEstimation) {
  {
    ModelFixture f;
    EstimationResult r = TariffCase();
    r.VoltageLevels[2].VariablePercent = 60;
    r.VoltageLevels[2].ConstPercent = 40;
    EXPECT_FALSE(EstimatePointTariff(f.s, r));
    ASSERT_EQ(f.prompter().messages().size(), 1u);
    EXPECT_EQ(f.prompter().messages()[0],
              "The losses of voltage level 2 (Distribution) add up to 100 % or more of its energy: the point tariff "
              "cannot be estimated.");
    EXPECT_EQ(r.PointTariffs.NoOfPointTariffs(), 0);
    EXPECT_TRUE(r.VoltageLevels[2].RowChainEnergy.empty());
  }
  {
    ModelFixture f;
    f.s.EconomicsEnabled = false;
    EstimationResult r = TariffCase();
    EXPECT_FALSE(EstimatePointTariff(f.s, r));
    EXPECT_EQ(f.prompter().messages(), QStringList{estimation::kMissingCentralNetworkTable});
    EXPECT_EQ(r.PointTariffs.NoOfPointTariffs(), 0);
    EXPECT_EQ(r.VoltageLevels[1].LossCost, 0);
  }
  {
    ModelFixture f;
    f.db().exec("DROP TABLE CENTRALNETWORK");
    EstimationResult r = TariffCase();
    EXPECT_FALSE(EstimatePointTariff(f.s, r));
    ASSERT_EQ(f.prompter().messages().size(), 2u);
    EXPECT_TRUE(f.prompter().messages()[0].startsWith("Error in ReadCentralNetwork: "));
    EXPECT_EQ(f.prompter().messages()[1], estimation::kMissingCentralNetworkTable);
  }
  {
    // Prices another program keeps from being read are no missing table: told once as held.
    ModelFixture f;
    EstimationResult r = TariffCase();
    {
      test::OtherProgram other(f.db(), 20, test::OtherProgram::Hold::Exclusive);
      EXPECT_FALSE(EstimatePointTariff(f.s, r));
    }
    EXPECT_EQ(f.prompter().messages(), QStringList{test::kInUse});
    EXPECT_EQ(r.PointTariffs.NoOfPointTariffs(), 0);
  }
}

TEST(PointTariff, CaseWithoutCentralNetworkPricesIgnoresOtherCases) {
  ModelFixture f;
  // Another case's prices are never the estimated case's.
  test::AddRow(f.db(), "CENTRALNETWORK",
               {{"COUNTRYID", "NO"}, {"CASEID", "OTHER"}, {"POWERPRICEPR", 250.0}, {"COSPHI", 0.5}});
  EstimationResult r = TariffCase();
  ASSERT_TRUE(EstimatePointTariff(f.s, r));
  const estimation::PointTariffTable& t = r.PointTariffs;
  EXPECT_FALSE(t.CentralNetworkPriced);
  EXPECT_EQ(t.CentralNetworkCost, 0);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(t[k].PowerPriceTerm, 0);
    EXPECT_EQ(t[k].EnergyPriceTerm, 0);
  }
  EXPECT_NEAR(TotalIncome(r), 126953.125 + 3e6 + 11000, 1e-6) << "income without the central network";
}

TEST(PointTariff, EachEstimateRebuildsTheRows) {
  ModelFixture f;
  test::AddTariffCentralNetwork(f.db());
  EstimationResult r = TariffCase();
  ASSERT_TRUE(EstimatePointTariff(f.s, r));
  for (int k = 1; k <= 3; ++k) r.PointTariffs[k].MergeKey = "ALL";
  MergeTariffRows(r);
  r.PointTariffs[1].ConstantTerm = 12345;
  ASSERT_EQ(r.PointTariffs.NoOfPointTariffs(), 1);

  ASSERT_TRUE(EstimatePointTariff(f.s, r));
  ASSERT_EQ(r.PointTariffs.NoOfPointTariffs(), 3);
  EXPECT_EQ(r.PointTariffs[1].ConstantTerm, 50);
  EXPECT_EQ(r.PointTariffs[1].Description, "Homes");
  EXPECT_EQ(r.PointTariffs[1].Lines, std::vector<int>{1});
}

TEST(MergeTariffRows, WeightsEachTermAndJoinsDescriptionsInRowOrder) {
  EstimationResult r;
  r.CustomerAllocation.rows.resize(6);
  const struct {
    const char* key;
    double number, constant, energy, energyTerm, peak;
    const char* description;
  } rows[] = {{"A", 10, 100, 0, 0.5, 10, "One "},
              {"B", 1, 7, 5, 1, 0, "Two"},
              {"A", 20, 200, 0, 0.7, 30, " Three"},
              {"a", 1, 1, 1, 1, 1, "Four"},
              {"A", 30, 300, 0, 0.9, 60, "Five"}};
  for (int k = 1; k <= 5; ++k) {
    const auto& e = rows[k - 1];
    r.CustomerAllocation[k].Description = e.description;
    PointTariffRow row;
    row.MergeKey = e.key;
    row.TariffId = QString("T%1").arg(k);
    row.LevelId = k;
    row.Number = e.number;
    row.ConstantTerm = e.constant;
    row.Energy = e.energy;
    row.EnergyTerm = e.energyTerm;
    row.PeakPower = e.peak;
    row.PowerTerm = k;
    row.ChainEnergy = {0, double(k)};
    row.LevelShare = {0, double(k)};
    row.Lines = {k};
    r.PointTariffs.rows.push_back(row);
  }
  r.PointTariffs[4].MergeKey = "A ";  // a trailing blank is another key, as is another letter case
  r.PointTariffs.rows.push_back(r.PointTariffs[4]);
  r.PointTariffs[6].MergeKey = "a";
  r.PointTariffs[6].Lines = {6};

  MergeTariffRows(r);

  const estimation::PointTariffTable& t = r.PointTariffs;
  ASSERT_EQ(t.NoOfPointTariffs(), 4);
  const PointTariffRow& a = t[1];
  EXPECT_EQ(a.Description, "One/Three/Five");
  EXPECT_EQ(a.TariffId, "T1");
  EXPECT_EQ(a.LevelId, 1);
  EXPECT_EQ(a.Number, 60);
  EXPECT_NEAR(a.ConstantTerm, 233.333333, 1e-5);
  EXPECT_EQ(a.Energy, 0);
  EXPECT_EQ(a.EnergyTerm, 0) << "energies adding up to 0 give no energy term";
  EXPECT_EQ(a.PeakPower, 100);
  EXPECT_NEAR(a.PowerTerm, (10 * 1 + 30 * 3 + 60 * 5) / 100.0, 1e-12);
  EXPECT_EQ(a.ChainEnergy[1], 1 + 3 + 5);
  EXPECT_EQ(a.LevelShare[1], ((1 + 3) / 2.0 + 5) / 2);
  EXPECT_EQ(a.Lines, (std::vector<int>{1, 3, 5}));
  // The other rows keep their order.
  EXPECT_EQ(t[2].MergeKey, "B");
  EXPECT_EQ(t[3].MergeKey, "A ");
  EXPECT_EQ(t[4].MergeKey, "a");
}

TEST(MergeTariffRows, TwoGroupsOfTheHandComputedCase) {
  ModelFixture f;
  test::AddTariffCentralNetwork(f.db());
  EstimationResult r = TariffCase();
  ASSERT_TRUE(EstimatePointTariff(f.s, r));
  r.PointTariffs[1].MergeKey = "HOMES";
  r.PointTariffs[2].MergeKey = "HOMES";
  r.PointTariffs[3].MergeKey = "I1";
  const PointTariffRow one = r.PointTariffs[1];
  const PointTariffRow two = r.PointTariffs[2];
  MergeTariffRows(r);

  const estimation::PointTariffTable& t = r.PointTariffs;
  ASSERT_EQ(t.NoOfPointTariffs(), 2);
  const PointTariffRow& m = t[1];
  EXPECT_EQ(m.Description, "Homes/Cabins");
  EXPECT_EQ(m.MergeKey, "HOMES");
  EXPECT_EQ(m.Number, 150);
  ExpectRel(m.ConstantTerm, 60, "customer-weighted");
  ExpectRel(m.Energy, 800e6, "energy");
  ExpectRel(m.EnergyTerm, (500e6 * one.EnergyTerm + 300e6 * two.EnergyTerm) / 800e6, "energy-weighted");
  ExpectRel(m.PowerTerm, 8.539938447, "peak-weighted: (200 × 7.8862926 + 100 × 9.8472301) / 300");
  ExpectRel(m.ChainEnergy[1], one.ChainEnergy[1] + two.ChainEnergy[1], "chain energies add");
  EXPECT_EQ(m.LevelShare[2], 0.875) << "level shares averaged";
  EXPECT_EQ(t[2].Description, "Industry");
  // A merge moves no income between the rows' customers and the costs.
  ExpectRel(TotalIncome(r), 3495521.7171, "income");
}
