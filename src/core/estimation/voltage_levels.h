#pragma once
// The estimation of the voltage levels: for every level, the expected load of its lines (the level
// and all levels below it, the numbers scaled to one transformer of the level) with its variance
// and upper confidence bound in every interval of the period; each line's own and coincident
// peaks, the level's peak and its interval, day and date, the per-interval and weekly maxima, and
// the share of the level peak each line is responsible for.

#include "estimation/estimation_result.h"

namespace kw::estimation {

// The confidence bound of a value with expected value m and standard deviation s at quantile z:
// 0 when |m| < 1e-12; normal form m + z·s for m > 0, m − z·s otherwise; with `snle` the
// simplified log-normal form m·(1 + s/m)^z, or m where that has no real value.
float ConfidenceLimit(bool snle, float m, float s, float z);

// The numbers of the lines for `level`: level 1 gives the connected lines (LevelId ≥ 1) their
// SavedNumber and leaves lines of LevelId 0 as they are; a lower level gives the lines connected
// at it or below SavedNumber ÷ NumberOfTrafos of the level (one for a level without a row of its
// own), and the others 0. Energy becomes ProfileEnergy × Number.
void SetLevelScaling(EstimationResult& r, int level);

// Estimates every level of `r` from the lowest up to level 1 (the case's numbers, profiles, day
// tables and confidence level; `CaseSnle` chooses the bound's form). Afterwards the lines and the
// period results hold level 1's values (`Number` is the level-1 number again), and each level its
// `LevelPeak` and `RowShare`. Throws EstimationError when a line's number of customers is negative
// or the records do not fit together.
void EstimateVoltageLevels(EstimationResult& r, const StatusText& status = {});

}  // namespace kw::estimation
