#pragma once
// The point tariff: from the last estimation of a case, the network tariff of every customer
// line — a constant term per customer, an energy term per Wh and a power term per unit of the
// line's own peak. Each voltage level's cost (its energy loss at the case's spot price and its
// annual cost) becomes rates per Wh and per unit of the level peak; a line collects the rates of
// the levels between its connection and the top, then its share of the central network's prices,
// and its service cost becomes its constant term. Lines can afterwards be merged under a name.
//
//   if (EstimatePointTariff(session, r)) {
//     for (int k = 1; k <= r.PointTariffs.NoOfPointTariffs(); ++k) r.PointTariffs[k].MergeKey = …;
//     MergeTariffRows(r);  // only where lines are to be joined
//   }
//
// Everything happens on the result object: nothing is written to the database.

#include <QString>
#include <vector>

#include "estimation/estimation_result.h"
#include "model/records.h"
#include "session/session.h"

namespace kw::estimation {

inline const QString kMissingCentralNetworkTable =
    QStringLiteral("UNABLE TO PERFORM POINT TARIFF CALCULATIONS DUE TO MISSING TABLE IN DATABASE");

// Estimates the point tariff of `r` (an estimation of a case that ran to its end) into
// r.PointTariffs, rebuilt whole: one row per customer line, MergeKey left empty for the caller.
// Fills the levels' ChainCustomers, RowChainEnergy, LossCost, the three rates and LevelCost; a
// marginal-loss factor of the case that is not above 0 becomes 1. The central-network prices are
// the estimated case's; a case without them gets terms without central-network cost. False, after
// a message and with `r` as it was, when a level loses 100 % or more of its energy or the prices
// cannot be read (kMissingCentralNetworkTable; another program holding the file is told as such).
bool EstimatePointTariff(session::Session& s, EstimationResult& r);

// The steps of the estimate, in its order; each works on what the ones before it left.

// Why the levels of `r` cannot be priced: a level whose variable and constant losses add up to
// 100 % or more; empty when none does.
QString LossRefusal(const EstimationResult& r);
// The levels from `level` up to the top through each UpperLevel; empty for a level outside the
// grid. A loop in the levels ends the chain before it would repeat.
std::vector<int> LevelChain(const EstimationResult& r, int level);
// Every level's RowChainEnergy: a line's energy grossed up by the losses of each level of its
// chain, its own level first; 0 for the levels off its chain. Needs losses below 100 %.
void CarryEnergyUpLevels(EstimationResult& r);
// The customers through each level and the levels' costs and rates; TotalLossCost of `t`.
void CalcLevelTotals(EstimationResult& r, PointTariffTable& t);
// One tariff row per customer line with the sums of the rates of its chain.
void BuildTariffRows(const EstimationResult& r, PointTariffTable& t);
// The central network's cost shared out to the rows by their part of the fed-in peak and their
// energy at the top level, then every row's final terms. The prices per power are applied to the
// peaks as powers (an engine peak × the intervals in an hour), whatever the interval length. A
// zero peak or energy gives no share.
void AllocateCentralNetworkCost(const EstimationResult& r, const model::CentralNetworkRow& prices, PointTariffTable& t);

// Engine powers are energies in one interval (Wh): a price per kW is a price per engine power
// × 1000 / the intervals in an hour, at every interval length; hourly the two read alike.
double PricePerKw(double perEnginePower, int intervalsPerDay);
// A price per kW as a price per engine power of `intervalsPerDay` intervals a day.
double PricePerEnginePower(double perKw, int intervalsPerDay);

// Joins the rows of r.PointTariffs that share a MergeKey (compared exactly) into the first of
// them: terms weighted by energy, peak and customers, energies, peaks, customers and chain
// energies added, level shares averaged, descriptions joined by "/" in row order. The other rows
// keep their order.
void MergeTariffRows(EstimationResult& r);

}  // namespace kw::estimation
