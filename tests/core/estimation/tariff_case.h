#pragma once
// A small estimated case for the point tariff, with every value the tariff reads set by hand:
// two levels (level 2 below level 1, two transformers), two lines at level 2 and one at level 1,
// the levels' losses, peaks and costs, and the lines' shares of the level peaks, consistent with
// one another (each level's shares times the lines' peaks give the level's peak).
//
//   level 1: 1 transformer, losses 1 + 1 %, annual cost 1 000 000, energy loss 100 MWh,
//            lines' energy 1 800 MWh, peak 481.25 kW (505.3125 kW with the losses below)
//   level 2: 2 transformers, losses 2 + 1 %, annual cost 2 000 000, energy loss 160 MWh,
//            lines' energy 800 MWh, peak 125 kW per transformer
//   line 1 "H1" level 2: 100 customers, 500 MWh, peak 200 kW, service 50, shares 0.75 / 0.875
//   line 2 "H2" level 2:  50 customers, 300 MWh, peak 100 kW, service 80, shares 1 / 0.875
//   line 3 "I1" level 1:   2 customers, 1000 MWh, peak 250 kW, service 1000, share 0.875
//   spot price 2^-11 per Wh (0.48828125 per kWh), marginal-loss factor 1.5; hourly intervals.
// TariffCase(n) is the same case at n intervals a day: the same powers, held as the engine holds
// them (the energy of one interval, × 24 / n), the same energies.
// The prices and shares are binary fractions, so that the engine's single-precision inputs hold
// them exactly and a report's cents can be worked out by hand.
// AddTariffCentralNetwork gives the case (country "NO", case "TEST") its central-network prices.

#include "estimation/estimation_result.h"
#include "fixtures.h"

namespace kw::test {

// The central network's prices for case TEST: 250 per kW, 2^-13 per Wh, 2^-6 per VAr, cos φ 0.5.
inline void AddTariffCentralNetwork(session::Connection& db) {
  AddRow(db, "CENTRALNETWORK",
         {{"COUNTRYID", "NO"},
          {"CASEID", "TEST"},
          {"POWERPRICEPR", 250.0},
          {"ENERGYPRICEPR", 0.1220703125},
          {"ReactivePowerPrice", 15.625},
          {"COSPHI", 0.5}});
}

inline estimation::EstimationResult TariffCase(int intervalsPerDay = 24) {
  // An engine power of the case: a power in W as the energy of one interval.
  const float perInterval = 24.0f / static_cast<float>(intervalsPerDay);
  estimation::EstimationResult r;
  r.Case.CurrentCountryId = "NO";
  r.Case.CurrentCaseId = "TEST";
  r.Case.IntervalsPerDay = intervalsPerDay;
  r.Case.IntegrationMinutes = 1440 / intervalsPerDay;
  r.Case.CaseSpotPrice = 0.00048828125f;
  r.Case.CaseMarginalLosses = 1.5f;
  r.LargestRowPeak = 250000;  // W, as the estimation leaves it

  r.VoltageLevels.levels.resize(3);
  model::VoltageLevelRow& top = r.VoltageLevels[1];
  top.Name = "Regional";
  top.UpperLevel = 0;
  top.VariablePercent = 1;
  top.ConstPercent = 1;
  top.NumberOfTrafos = 1;
  top.AnnualCost = 1e6f;
  top.EnergyLoss = 100e6f;
  top.LevelEnergy = 1800e6;
  top.LevelEnergyPerTrafo = 1800e6;
  top.LevelPeak = 481250 * perInterval;
  top.PeakWithLosses = 505312.5 * perInterval;
  top.RowShare = {0, 0.875f, 0.875f, 0.875f};
  model::VoltageLevelRow& low = r.VoltageLevels[2];
  low.Name = "Distribution";
  low.UpperLevel = 1;
  low.VariablePercent = 2;
  low.ConstPercent = 1;
  low.NumberOfTrafos = 2;
  low.AnnualCost = 2e6f;
  low.EnergyLoss = 160e6f;
  low.LevelEnergy = 800e6;
  low.LevelEnergyPerTrafo = 400e6;
  low.LevelPeak = 125000 * perInterval;
  low.RowShare = {0, 0.75f, 1.0f, 0};

  struct Line {
    int level;
    const char* tariff;
    double number;
    float energy;
    float peak;
    float service;
    const char* description;
  };
  const Line lines[] = {{2, "H1 ", 100, 500e6f, 200000, 50, "Homes"},
                        {2, "H2", 50, 300e6f, 100000, 80, "Cabins"},
                        {1, "I1", 2, 1000e6f, 250000, 1000, "Industry"}};
  for (const Line& l : lines) {
    model::CustomerTypeRow row;
    row.LevelId = l.level;
    row.TariffId = l.tariff;
    row.Number = l.number;
    row.Energy = l.energy;
    row.NonCoincidentPeak = l.peak * perInterval;
    row.ServiceCost = l.service;
    row.Description = l.description;
    r.CustomerAllocation.rows.push_back(row);
  }
  return r;
}

}  // namespace kw::test
