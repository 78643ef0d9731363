#pragma once
// The network-tariff cost of one metered customer's hourly load over a period: an energy part
// priced hour by hour by day type and season, a stepped power part on the highest hourly load, a
// capacity part on the highest load in the day hours of the high-load season, and a fixed part.

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "metered/metered_window.h"
#include "model/records.h"
#include "session/session.h"

namespace kw::inspection {

// The energy prices of one load type (currency per kWh) and the TARIFFENERGY row they come from.
struct TariffEnergyTerm {
  QString TariffId;
  QString SeasonId;
  QString DaytypeId;
  QString Explanation;
  std::array<float, 24> HourPrice{};
};

// One step of the power part: from LowerBound to UpperBound kW at Price per kW.
struct TariffPowerStep {
  QString TariffId;
  QString Explanation;
  float LowerBound = 0;
  float UpperBound = 0;
  float Price = 0;
};

inline constexpr int kMaxTariffPowerSteps = 20;

struct TariffGeneralTerm {
  QString TariffId;
  QString Explanation;
  float PowerRange = 0;
  double Price = 0;          // for the period, whatever its length
  double CapacityPrice = 0;  // KAPASITETSPRIS, per kW of the high-load peak
};

// The terms of a tariff for a customer of a given highest load.
struct TariffDefinition {
  bool ok = false;                            // a row of any of the three tables was read
  std::vector<TariffEnergyTerm> EnergyTerms;  // [load type], entry 0 unused
  std::vector<TariffPowerStep> PowerSteps;    // in POWERRANGE order, at most 20
  TariffGeneralTerm GeneralTerms;
};

// Reads the tariff's terms from the main database for a customer whose highest load is
// `maxPower` kW: per load type of `dobject` the first energy row (exact day type before "*", exact
// season before "*", smallest POWERRANGE first) whose POWERRANGE lies above it; the power steps;
// the first general row whose POWERRANGE lies above it. Hour prices are divided by `priceScale`.
// A load type without energy row and a tariff without general row are said, their terms left at
// 0. A read that fails throws DbError: a table that cannot be read is no table without rows.
TariffDefinition ReadTariffDefinition(session::Session& s, const QString& countryId, const QString& tariffId,
                                      float maxPower, float priceScale, const model::CalendarDefinition& dobject);

struct AnnualCost {
  double Energy = 0;  // kWh
  double EnergyCost = 0;
  float HighLoadPeak = 0;  // kW, hours 8 to 20 of the days of season "HIGHL"
  double PowerCost = 0;
  double CapacityCost = 0;
  double GeneralCost = 0;
  double TotalCost = 0;
  int MissingDays = 0;
  float HighestStepBound = 0;  // the largest upper bound of the power steps reached
};

// The cost of `hours` (24 a day from the first day, kWh/h, -100 for an hour without data) with
// the load type of each day in `loadTypes`. A day with an hour without data adds nothing.
AnnualCost ComputeAnnualCost(std::span<const float> hours, std::span<const int> loadTypes,
                             const model::CalendarDefinition& dobject, const TariffDefinition& tariff, float maxPower);

// The period the user picks: a first day within the customer's metered days and a number of days.
struct TariffPeriodRequest {
  QString MsgText;
  QDate StartDate;  // the earliest first day allowed
  QDate EndDate;    // the latest
};
struct TariffPeriod {
  QDate FirstDay;
  int NumberOfDays = 0;
};
// Shows the date picker; nullopt on Cancel.
using TariffPeriodChooser = std::function<std::optional<TariffPeriod>(const TariffPeriodRequest&)>;

// "Annual cost": prices the current row's customer over the period picked and shows the report
// in the spreadsheet window. A read that fails (the customer's days, the tariff, the temperatures)
// stops it with its message alone. The session's current ids and calendar are left as they were.
void AnnualCostCommand(metered::MeteredWindow& w, const TariffPeriodChooser& choosePeriod);

}  // namespace kw::inspection
