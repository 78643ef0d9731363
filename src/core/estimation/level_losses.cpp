#include "estimation/level_losses.h"

#include <cmath>

#include "estimation/engine_support.h"
#include "estimation/voltage_levels.h"

namespace kw::estimation {

using model::PlaneA;
using model::PlaneB;
using model::PlaneS;

namespace {

// One line's day: (B + A·(T − τ)) × f × the load factor added to each interval. Built also for
// processors with wider vector registers, the one that fits chosen when the program starts.
__attribute__((target_clones("avx512f", "avx2", "default"))) void AddLineDay(const float* __restrict planeA,
                                                                             const float* __restrict planeB, int n,
                                                                             float tempDiff, float number,
                                                                             float loadFactor, float* __restrict out) {
  for (int j = 0; j < n; ++j) out[j] += (planeB[j] + planeA[j] * tempDiff) * number * loadFactor;
}

// Adds the load of the lines connected at `level` to the period table.
void AddLevelLines(const EstimationResult& r, int level, std::span<float> load, float loadFactor) {
  const int n = r.IntervalsPerDay();
  const model::CustomerTypeProfiles& p = r.CustomerTypeProfiles;
  for (int i = 1; i <= r.NumCustomerTypes(); ++i) {
    const model::CustomerTypeRow& line = r.CustomerAllocation[i];
    if (line.LevelId != level) continue;
    const auto number = static_cast<float>(line.Number);
    for (int d = 0; d < r.CaseNoOfDays(); ++d) {
      const int t = detail::CheckedLoadType(r, r.LoadTypeIndex(d, i));
      const float dT = r.DailyTemperature(d, i) - r.TypicalTemp(t);
      AddLineDay(p[PlaneA].Curve(i, t), p[PlaneB].Curve(i, t), n, dT, number, loadFactor,
                 load.data() + static_cast<std::size_t>(d) * static_cast<std::size_t>(n));
    }
  }
}

double LevelLinesEnergy(const EstimationResult& r, int level) {
  double e = 0;
  for (int i = 1; i <= r.NumCustomerTypes(); ++i) {
    if (r.CustomerAllocation[i].LevelId == level) e += r.CustomerAllocation[i].Energy;
  }
  return e;
}

// Applies level L's loss to the load fed through it and to its energy.
void ApplyLevelLoss(EstimationResult& r, int level, std::span<float> load, double& energy) {
  model::VoltageLevelRow& l = r.VoltageLevels[level];
  // A loss of 100 % of the energy fed in would need an infinite infeed.
  if (l.VariablePercent == 100 || l.ConstPercent == 100)
    throw EstimationError(QStringLiteral("Division by zero: a loss of 100 percent at voltage level %1.").arg(level));
  const auto n = static_cast<double>(load.size());
  double sum = 0;
  double sumSquares = 0;
  for (const float v : load) {
    sum += v;
    sumSquares += static_cast<double>(v) * v;
  }
  const double variable = l.VariablePercent / (100.0 - l.VariablePercent);
  if (l.LossCoefficient == 0) l.LossCoefficient = sumSquares > 0 ? variable * sum / sumSquares : 0.0;
  const double k = l.LossCoefficient;
  l.ConstantLoss = n > 0 ? static_cast<float>(l.ConstPercent / (100.0 - l.ConstPercent) * energy / n) : 0.0f;
  const double c = l.ConstantLoss;
  for (float& v : load) v = static_cast<float>(k * v * v + v + c);
  energy = n * c + energy + variable * energy;
  l.InfeedEnergy = energy;
  l.EnergyLoss = static_cast<float>(n * c + l.VariablePercent * energy / 100.0);
}

}  // namespace

double EstimateLoadInLevel(EstimationResult& r, int level, std::span<float> load, bool withLosses, float loadFactor) {
  try {
    const std::size_t size = static_cast<std::size_t>(r.IntervalsPerDay()) * static_cast<std::size_t>(r.CaseNoOfDays());
    if (load.size() != size) throw EstimationError(QStringLiteral("The load table does not fit the period."));
    if (r.NumCustomerTypes() > 0) {
      detail::CheckProfileStore(r);
      detail::CheckDayTables(r);
    }
    const int levels = r.NumVoltageLevels();
    double energy = 0;
    if (level + 1 <= levels) {
      // The levels below, each with its loss, fed through this one.
      std::vector<float> below(size, 0.0f);
      double belowEnergy = 0;
      for (int L = levels; L > level; --L) {
        AddLevelLines(r, L, below, loadFactor);
        belowEnergy += LevelLinesEnergy(r, L);
        if (withLosses && L >= 1) ApplyLevelLoss(r, L, below, belowEnergy);
      }
      for (std::size_t k = 0; k < size; ++k) load[k] += below[k];
      energy += belowEnergy;
    }
    AddLevelLines(r, level, load, loadFactor);
    energy += LevelLinesEnergy(r, level);
    if (withLosses && level >= 1) ApplyLevelLoss(r, level, load, energy);
    return energy;
  } catch (const EstimationError& e) {
    throw EstimationError(QStringLiteral("Error in EstimateLoadInLevel: ") + e.description());
  }
}

void EstimateEnergyLoss(EstimationResult& r) {
  for (int L = 1; L <= r.NumVoltageLevels(); ++L) r.VoltageLevels[L].LossCoefficient = 0;
  r.InfeedLoadPerInterval.assign(
      static_cast<std::size_t>(r.IntervalsPerDay()) * static_cast<std::size_t>(r.CaseNoOfDays()), 0.0f);
  EstimateLoadInLevel(r, 0, r.InfeedLoadPerInterval, true, 1.0f);
}

namespace {

PowerLoss PowerLossBelow(const EstimationResult& r, int level, bool withLosses) {
  PowerLoss out;
  const int pi = r.PeakInterval;
  const int pd = r.PeakDay;
  if (level + 1 <= r.NumVoltageLevels()) out.Load += PowerLossBelow(r, level + 1, withLosses).Load;
  const model::CustomerTypeProfiles& p = r.CustomerTypeProfiles;
  double m = 0;
  double v = 0;
  for (int i = 1; i <= r.NumCustomerTypes(); ++i) {
    const model::CustomerTypeRow& line = r.CustomerAllocation[i];
    if (line.LevelId != level) continue;
    const int t = detail::CheckedLoadType(r, r.LoadTypeIndex(pd, i));
    const float dT = r.DailyTemperature(pd, i) - r.TypicalTemp(t);
    const float mu = p[PlaneB].At(i, t, pi) + p[PlaneA].At(i, t, pi) * dT;
    const float s = p[PlaneS].At(i, t, pi);
    m += line.Number * mu;
    v += line.Number * s * s;
  }
  out.Load += ConfidenceLimit(r.Case.CaseSnle, static_cast<float>(m), static_cast<float>(std::sqrt(std::max(v, 0.0))),
                              r.ConfidenceZ);
  if (!withLosses || level < 1) return out;
  const model::VoltageLevelRow& l = r.VoltageLevels[level];
  out.Loss = l.LossCoefficient * out.Load * out.Load + l.ConstantLoss;
  out.Load += out.Loss;
  return out;
}

}  // namespace

PowerLoss EstimatePowerLossInLevel(const EstimationResult& r, int level, bool withLosses) {
  if (r.PeakDay < 0 || r.PeakDay >= r.CaseNoOfDays() || r.PeakInterval < 0 || r.PeakInterval >= r.IntervalsPerDay())
    return {};
  try {
    if (r.NumCustomerTypes() > 0) {
      detail::CheckProfileStore(r);
      detail::CheckDayTables(r);
    }
    return PowerLossBelow(r, level, withLosses);
  } catch (const EstimationError& e) {
    throw EstimationError(QStringLiteral("Error when estimating losses:") + e.description());
  }
}

void EstimatePowerLoss(EstimationResult& r) {
  for (int L = 1; L <= r.NumVoltageLevels(); ++L) {
    const PowerLoss pl = EstimatePowerLossInLevel(r, L, true);
    r.VoltageLevels[L].PeakPowerLoss = pl.Loss;
    r.VoltageLevels[L].PeakWithLosses = pl.Load;
  }
}

}  // namespace kw::estimation
