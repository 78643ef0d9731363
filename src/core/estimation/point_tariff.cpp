/*
 * Turns a finished estimation's voltage levels and customer lines into one network tariff row per
 * line. EstimatePointTariff first checks the level losses and reads the central-network prices,
 * then runs four steps in order. CarryEnergyUpLevels fills RowChainEnergy, CalcLevelTotals fills
 * the level rates, BuildTariffRows sums those rates along each line's chain, and
 * AllocateCentralNetworkCost adds the central network's share and the final terms. The finished
 * table then replaces r.PointTariffs, and MergeTariffRows may later fold rows that share a
 * MergeKey. Levels, lines and rows count from 1, and slot 0 of their vectors stays unused.
 */
#include "estimation/point_tariff.h"

#include <algorithm>

#include "estimation/display_units.h"
#include "model/customer_types.h"
#include "session/text.h"

namespace kw::estimation {

namespace {

// a / b, or 0 where b is 0: a rate or share with nothing to spread it over is none.
double Ratio(double a, double b) { return b != 0 ? a / b : 0.0; }

// Both loss shares are percentages of a level's incoming energy, so 3 + 2 gives 5, meaning 95 % of
// the energy passes through.
double LossPercent(const model::VoltageLevelRow& l) {
  return static_cast<double>(l.VariablePercent) + static_cast<double>(l.ConstPercent);
}

// Gives 0 for any index outside the vector, so a RowShare shorter than the line count reads as no
// share rather than overrunning.
template <typename T>
double At(const std::vector<T>& values, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : 0.0;
}

double Trafos(const model::VoltageLevelRow& l) { return l.NumberOfTrafos; }

// An engine power (Wh in one interval) × this is the power in W.
double IntervalsPerHour(int intervalsPerDay) { return intervalsPerDay / 24.0; }

}  // namespace

// With 96 intervals a day there are 4 intervals an hour, so a price of 1 per engine power becomes
// 1 × 1000 / 4 = 250 per kW. Zero intervals gives 0 through Ratio.
double PricePerKw(double perEnginePower, int intervalsPerDay) {
  return Ratio(perEnginePower * 1000.0, IntervalsPerHour(intervalsPerDay));
}

// This is the inverse of PricePerKw: 250 / 1000 × 4 = 1 at 96 intervals. Zero intervals gives 0.
double PricePerEnginePower(double perKw, int intervalsPerDay) {
  return perKw / 1000.0 * IntervalsPerHour(intervalsPerDay);
}

QString LossRefusal(const EstimationResult& r) {
  // Only the first level at or above 100 % is reported.
  for (int L = 1; L <= r.NumVoltageLevels(); ++L) {
    const model::VoltageLevelRow& l = r.VoltageLevels[L];
    if (LossPercent(l) >= 100)
      return QStringLiteral(
                 "The losses of voltage level %1 (%2) add up to 100 % or more of its energy: the point "
                 "tariff cannot be estimated.")
          .arg(L)
          .arg(session::TrimBlanks(l.Name));
  }
  return {};
}

std::vector<int> LevelChain(const EstimationResult& r, int level) {
  std::vector<int> chain;
  const int levels = r.NumVoltageLevels();
  // The chain ends at the first level outside 1..levels, such as an UpperLevel of 0, or at a level
  // already taken. Level 3 → 2 → 1 → 0 gives {3, 2, 1}.
  while (level >= 1 && level <= levels && std::find(chain.begin(), chain.end(), level) == chain.end()) {
    chain.push_back(level);
    level = r.VoltageLevels[level].UpperLevel;
  }
  return chain;
}

void CarryEnergyUpLevels(EstimationResult& r) {
  const auto lines = static_cast<std::size_t>(r.NumCustomerTypes());
  // Each level is reset to zeros sized for every line, so levels off a line's chain stay 0.
  for (int L = 1; L <= r.NumVoltageLevels(); ++L) r.VoltageLevels[L].RowChainEnergy.assign(lines + 1, 0.0);
  for (int i = 1; i <= r.NumCustomerTypes(); ++i) {
    double e = r.CustomerAllocation[i].Energy;
    for (const int L : LevelChain(r, r.CustomerAllocation[i].LevelId)) {
      model::VoltageLevelRow& l = r.VoltageLevels[L];
      // The energy is grossed up level by level. For example, 950 Wh at a 5 % loss becomes 1000,
      // and at a further 10 % it becomes 1111.1. LossRefusal must have passed, or the divisor
      // reaches 0 or goes negative.
      e = e * 100.0 / (100.0 - LossPercent(l));
      l.RowChainEnergy[static_cast<std::size_t>(i)] = e;
    }
  }
}

void CalcLevelTotals(EstimationResult& r, PointTariffTable& t) {
  const int levels = r.NumVoltageLevels();
  std::vector<double> customers(static_cast<std::size_t>(levels) + 1, 0.0);
  for (int i = 1; i <= r.NumCustomerTypes(); ++i) {
    for (const int L : LevelChain(r, r.CustomerAllocation[i].LevelId))
      customers[static_cast<std::size_t>(L)] += r.CustomerAllocation[i].Number;
  }
  // A factor that is 0, negative or NaN fails the test and is written back into the case as 1.
  if (!(r.Case.CaseMarginalLosses > 0)) r.Case.CaseMarginalLosses = 1;
  const double m = r.Case.CaseMarginalLosses;
  const double spot = r.Case.CaseSpotPrice;
  t.TotalLossCost = 0;
  for (int L = 1; L <= levels; ++L) {
    model::VoltageLevelRow& l = r.VoltageLevels[L];
    const double s = customers[static_cast<std::size_t>(L)];
    // A level with no customers counts as having 1, so ChainCustomers is never 0.
    l.ChainCustomers = s > 0 ? s : 1.0;
    const double lossCost = static_cast<double>(l.EnergyLoss) * spot;
    l.LossCost = lossCost;
    t.TotalLossCost += lossCost;
    const double n = Trafos(l);
    const double energy = n * l.LevelEnergyPerTrafo;
    const double peak = n * l.LevelPeak;
    const double energyRate = Ratio(m * lossCost, energy);
    // With m = 1.5, a loss cost of 100 and an annual cost of 1000, the energy rate carries 150 and
    // the power rate carries 950. The level's cost is therefore 1100, the annual cost plus the
    // loss cost, whenever its energy and peak are nonzero.
    const double powerRate = Ratio(static_cast<double>(l.AnnualCost) - (m - 1) * lossCost, peak);
    l.EnergyCostRate = energyRate;
    l.PowerCostRate = powerRate;
    // With a customer rate of 0, LevelSum3 stays 0 and a row's constant term is its service cost
    // alone.
    l.CustomerCostRate = 0;
    l.LevelCost = l.ChainCustomers * l.CustomerCostRate + energyRate * energy + powerRate * peak;
  }
}

void BuildTariffRows(const EstimationResult& r, PointTariffTable& t) {
  const int levels = r.NumVoltageLevels();
  // Row 0 is a placeholder, so row k is built from customer line k.
  t.rows.assign(1, PointTariffRow{});
  for (int i = 1; i <= r.NumCustomerTypes(); ++i) {
    const model::CustomerTypeRow& line = r.CustomerAllocation[i];
    PointTariffRow row;
    row.TariffId = session::TrimBlanks(line.TariffId);
    row.Description = line.Description;
    row.LevelId = line.LevelId;
    row.PeakPower = line.NonCoincidentPeak;
    row.Number = line.Number;
    row.Energy = line.Energy;
    row.Lines = {i};
    for (const int L : LevelChain(r, line.LevelId)) {
      const model::VoltageLevelRow& l = r.VoltageLevels[L];
      row.LevelSum1 += l.EnergyCostRate;
      // Energy and customer rates are taken whole, while each level's power rate is weighted by
      // the line's share of that level's peak.
      row.LevelSum2 += At(l.RowShare, i) * l.PowerCostRate;
      row.LevelSum3 += l.CustomerCostRate;
    }
    row.LevelShare.assign(static_cast<std::size_t>(levels) + 1, 0.0);
    row.ChainEnergy.assign(static_cast<std::size_t>(levels) + 1, 0.0);
    for (int L = 1; L <= levels; ++L) {
      row.LevelShare[static_cast<std::size_t>(L)] = At(r.VoltageLevels[L].RowShare, i);
      row.ChainEnergy[static_cast<std::size_t>(L)] = At(r.VoltageLevels[L].RowChainEnergy, i);
    }
    t.rows.push_back(std::move(row));
  }
}

void AllocateCentralNetworkCost(const EstimationResult& r, const model::CentralNetworkRow& prices,
                                PointTariffTable& t) {
  t.CentralNetworkPriced = prices.Found;
  t.CentralNetworkCost = 0;
  const int rows = t.NoOfPointTariffs();
  // The fed-in peak with the losses of every level, to the top level's peak without them.
  double f = 0;
  if (r.NumVoltageLevels() >= 1) {
    const model::VoltageLevelRow& top = r.VoltageLevels[1];
    // For example, a PeakWithLosses of 2200 over 2 transformers against a LevelPeak of 1000 gives
    // f = 1.1. Zero transformers or a zero peak gives f = 0 and no central power cost.
    f = Ratio(Ratio(top.PeakWithLosses, Trafos(top)), top.LevelPeak);
  }
  const double toWatts = IntervalsPerHour(r.IntervalsPerDay());
  double fedPeak = 0;  // G: the rows' parts of the fed-in peak together, W
  double energy = 0;   // E
  for (int k = 1; k <= rows; ++k) {
    PointTariffRow& row = t[k];
    const double share = row.LevelShare.size() > 1 ? row.LevelShare[1] : 0.0;
    // With f = 1.1, a level-1 share of 0.8, a 500 Wh peak and 4 intervals an hour, g = 1760 W.
    const double g = f * share * row.PeakPower * toWatts;
    row.PowerPriceTerm = Ratio(g * prices.PowerPrice, row.PeakPower);
    t.CentralNetworkCost += g * prices.PowerPrice;
    fedPeak += g;
    energy += row.Energy;
  }
  // The reactive cost is charged on the rows' fed-in peaks together, then spread evenly per Wh of
  // all rows' energy.
  const double reactive = static_cast<double>(prices.CosPhi) * prices.ReactivePowerPrice * fedPeak;
  t.CentralNetworkCost += reactive;
  const double perWh = Ratio(reactive, energy);
  for (int k = 1; k <= rows; ++k) {
    PointTariffRow& row = t[k];
    const double topEnergy = row.ChainEnergy.size() > 1 ? row.ChainEnergy[1] : 0.0;
    // The energy price applies to the row's energy grossed up to the top level, then is expressed
    // per Wh of the row's own energy.
    row.EnergyPriceTerm = perWh + Ratio(prices.EnergyPrice * topEnergy, row.Energy);
    t.CentralNetworkCost += prices.EnergyPrice * topEnergy;
  }
  for (int k = 1; k <= rows; ++k) {
    PointTariffRow& row = t[k];
    // Before merging each row holds just its own line. A row with lines is costed by its first
    // line.
    const int line = row.Lines.empty() ? k : row.Lines.front();
    row.ServiceCost = line <= r.NumCustomerTypes() ? r.CustomerAllocation[line].ServiceCost : 0.0f;
    row.ConstantTerm = row.LevelSum3 + row.ServiceCost;
    row.PowerTerm = row.LevelSum2 + row.PowerPriceTerm;
    row.EnergyTerm = row.LevelSum1 + row.EnergyPriceTerm;
  }
}

bool EstimatePointTariff(session::Session& s, EstimationResult& r) {
  // Every refusal returns before `r` is touched.
  if (const QString refusal = LossRefusal(r); !refusal.isEmpty()) {
    s.prompter().message(refusal);
    return false;
  }
  // The prices are read first, so that a failure leaves the estimation as it was.
  std::optional<model::CentralNetworkRow> prices;
  try {
    prices = model::ReadCentralNetwork(s, r.Case.CurrentCountryId, r.Case.CurrentCaseId);
  } catch (const session::DbError& e) {
    // Another program holds the file: said once, and no table is said to be missing.
    s.prompter().message(session::FailureText(e, e.description()));
    return false;
  }
  // An empty result means the case has no central-network table.
  if (!prices) {
    s.prompter().message(kMissingCentralNetworkTable);
    return false;
  }
  PointTariffTable t;
  CarryEnergyUpLevels(r);
  CalcLevelTotals(r, t);
  BuildTariffRows(r, t);
  AllocateCentralNetworkCost(r, *prices, t);
  t.Units = SelectDisplayUnits(r.LargestRowPeak, r.IntervalsPerDay());
  // The table replaces the earlier one only after every step has run.
  r.PointTariffs = std::move(t);
  return true;
}

void MergeTariffRows(EstimationResult& r) {
  PointTariffTable& t = r.PointTariffs;
  for (int k = 1; k <= t.NoOfPointTariffs(); ++k) {
    PointTariffRow& row = t[k];
    // Rows of a single line take that line's current description before any joining.
    if (row.Lines.size() == 1 && row.Lines.front() <= r.NumCustomerTypes())
      row.Description = r.CustomerAllocation[row.Lines.front()].Description;
  }
  // Each row takes every later row of its key in turn; a row once passed has no partner left.
  for (int i = 1; i <= t.NoOfPointTariffs(); ++i) {
    // `j` is not advanced after an erase, because the next row moves into slot `j`.
    for (int j = i + 1; j <= t.NoOfPointTariffs();) {
      if (t[j].MergeKey != t[i].MergeKey) {
        ++j;
        continue;
      }
      PointTariffRow& a = t[i];
      const PointTariffRow& b = t[j];
      a.Description = session::TrimBlanks(a.Description) + QStringLiteral("/") + session::TrimBlanks(b.Description);
      const double e = a.Energy + b.Energy;
      // Terms are averaged by weight. Energies of 100 and 300 with terms of 2 and 4 give (200 +
      // 1200) / 400 = 3.5. A zero total gives 0.
      a.EnergyTerm = Ratio(a.Energy * a.EnergyTerm + b.Energy * b.EnergyTerm, e);
      a.Energy = e;
      const double p = a.PeakPower + b.PeakPower;
      a.PowerTerm = Ratio(a.PeakPower * a.PowerTerm + b.PeakPower * b.PowerTerm, p);
      a.PeakPower = p;
      const double n = a.Number + b.Number;
      a.ConstantTerm = Ratio(a.Number * a.ConstantTerm + b.Number * b.ConstantTerm, n);
      a.Number = n;
      const std::size_t levels = std::min(a.ChainEnergy.size(), b.ChainEnergy.size());
      for (std::size_t L = 1; L < levels; ++L) {
        a.ChainEnergy[L] += b.ChainEnergy[L];
        // Level shares are a plain mean of the two rows, not weighted. A third row of the same key
        // then counts half against the two already joined.
        a.LevelShare[L] = (a.LevelShare[L] + b.LevelShare[L]) / 2;
      }
      a.Lines.insert(a.Lines.end(), b.Lines.begin(), b.Lines.end());
      t.rows.erase(t.rows.begin() + j);
    }
  }
}

}  // namespace kw::estimation
