#pragma once
// Load and losses of the voltage levels. The load fed into a level is its own lines' load plus
// everything fed through it to the level below; each level turns a load P (Wh per interval) into
// k·P² + P + c, k fitted so that the load-dependent loss is `VariablePercent` of the level's energy
// and c the constant loss `ConstPercent`.

#include <span>

#include "estimation/estimation_result.h"

namespace kw::estimation {

// Adds to `load` (one value per interval of the period, d × IntervalsPerDay + j) the
// load of level `level` and all levels below it — each line (B + A·(T − typical)) × Number ×
// `loadFactor` — and returns their energy in Wh (the lines' energies, not × the factor). With
// losses each level from the lowest up applies its loss to the load so far: a level whose stored
// LossCoefficient is 0 fits and stores k first, then stores ConstantLoss, InfeedEnergy and
// EnergyLoss. Level 0 stands for the feeding point above level 1 (no loss of its own). Throws
// EstimationError ("Error in EstimateLoadInLevel: …") when the load table does not fit the period.
double EstimateLoadInLevel(EstimationResult& r, int level, std::span<float> load, bool withLosses, float loadFactor);

// Clears every level's LossCoefficient and fills `InfeedLoadPerInterval` with the load fed into
// level 1, the losses of all levels included.
void EstimateEnergyLoss(EstimationResult& r);

// The load bound of a level and the levels below in the peak interval of the peak day (each
// level's lines combined by ConfidenceLimit, the lower levels' loads with their losses added),
// and with losses the level's own loss, which is then part of the load.
struct PowerLoss {
  double Load = 0;
  double Loss = 0;
};
PowerLoss EstimatePowerLossInLevel(const EstimationResult& r, int level, bool withLosses);

// PeakPowerLoss and PeakWithLosses of every level. Without a peak day (no level load differed
// from 0) both are 0.
void EstimatePowerLoss(EstimationResult& r);

}  // namespace kw::estimation
