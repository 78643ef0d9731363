#pragma once
// The in-memory records of the model: the customer lines, voltage levels and load-pattern classes
// of a case, the temperature bands and the calendar with its load types, the end-use classes and
// the central-network prices. Each record holds the input read from the main database and, where
// the estimation completes it, the estimation's results.
//
// Numbering: whatever carries a number that means something — a customer line, a voltage level,
// a day type, a season, a temperature band, a load type — is counted from 1, and the tables
// indexed by such numbers keep an unused entry 0 (so `LoadTypeSeasonId[t]` is the season of load
// type t). Plain series — the days of a period, the intervals of a day — are indexed from 0.
// Tables are sized from the data; the limits below are checked by the readers.

#include <QDate>
#include <QString>
#include <vector>

namespace kw::model {

// ---- Limits ---------------------------------------------------------------------------------
inline constexpr int MaxCustomerTypes = 180;    // customer lines of a case
inline constexpr int MaxVoltageLevels = 10;     // voltage levels of a grid
inline constexpr int MaxIntervals = 96;         // intervals of a day (15 minutes)
inline constexpr int MaxDaytypes = 378;         // day types of a country
inline constexpr int MaxSeasons = 53;           // seasons of a calendar
inline constexpr int MaxTempBands = 28;         // temperature bands, the built-in band included
inline constexpr int MaxSeasonBands = 28;       // band slots of one season
inline constexpr int MaxLoadTypes = 378;        // load types of a calendar
inline constexpr int MaxSeasonPeriods = 53;     // periods of the year in table SEASON
inline constexpr int MaxHolidays = 378;         // holidays and special dates of one year
inline constexpr int MaxTotalLoadClasses = 20;  // load-pattern classes of a case
inline constexpr int MaxClassMembers = 50;      // customer lines of one load-pattern class
inline constexpr int MaxEnduseClasses = 20;     // end-use columns

// The wildcard key value of the model tables: "any".
inline const QString Wildcard = QStringLiteral("*");

// ---- The case ---------------------------------------------------------------------------------

// One customer line of the case: a customer type and tariff connected at one voltage level, with
// what the estimation computes for it. Energies and loads derived from profiles are energy per
// interval in Wh; annual energies are Wh.
struct CustomerTypeRow {
  int LevelId = 0;                            // LEVELID: voltage level of the connection
  QString CustomerId;                         // CUSTOMERID: customer type
  float Energy = 0;                           // ENERGY (GWh) × 1e9: energy of the line over a year, Wh
  QString TariffId;                           // TARIFFID
  double Number = 0;                          // NUMBER: customers
  double SavedNumber = 0;                     // Number when the voltage-level estimation began
  QString TotalLoadClassId;                   // class of the customer type and tariff (TOTALLOADNAME)
  int ClassNo = 0;                            // entry of that class in the class table (from 1)
  QString Description;                        // DESCRIPTION, or the customer type's name
  float ProfileEnergy = 0;                    // expected energy of one customer over the period, Wh
  float AnnualProfileEnergy = 0;              // the same over the whole year of the case, Wh (see CompleteLine)
  float NonCoincidentPeak = 0;                // largest Number × one-customer bound, Wh per interval
  float CoincidentPeak = 0;                   // largest bound of the line's customers together, Wh per interval
  std::vector<float> PeakDayLoad;             // [j], interval j of the day: load at the level peak
  std::vector<float> WeeklyPeakContribution;  // [w], week w of the period: share of the week's level maximum
  std::vector<float> WeeklyOwnPeak;           // [w]: own peak within week w
  int OwnPeakInterval = -1;                   // interval of NonCoincidentPeak (−1: none found)
  int OwnPeakDay = -1;                        // day of the period of NonCoincidentPeak (−1: none found)
  float ServiceCost = 0;                      // SERVICECOST
  QString ClimateId;                          // CLIMATEID, or the case's climate
  bool UsesCaseClimate = false;               // CLIMATEID is empty: ClimateId is the case's climate
  int LineNo = 0;                             // LINENO
  float Multiple = 1;                         // MULTIPLE of the customer type's TOTALLOADNAME row
  int Year = 0;                               // YEAR, or the case's year
  float EnergyTCorr = 0;                      // ENERGYTCORR: temperature-corrected energy
  bool ClassEndUse = false;                   // the end-use flag of the line's class
};

// The customer lines of a case: entry 0 carries no line (an estimation sets its ClimateId to the
// case's climate); entries 1 … NumCustomerTypes() are the lines in LINENO order.
struct CustomerAllocation {
  std::vector<CustomerTypeRow> rows = std::vector<CustomerTypeRow>(1);
  int NumCustomerTypes() const { return static_cast<int>(rows.size()) - 1; }
  CustomerTypeRow& operator[](int i) { return rows[static_cast<size_t>(i)]; }
  const CustomerTypeRow& operator[](int i) const { return rows[static_cast<size_t>(i)]; }
};

// One voltage level of the case's grid, with the estimation's results. Level 1 is the top.
struct VoltageLevelRow {
  double ChainCustomers = 0;   // customers served through the level (point tariff)
  int UpperLevel = 0;          // the level above (0 for the first)
  QString Name;                // NAME
  float VariablePercent = 0;   // VARIABLEPERCENT: load-dependent loss, percent
  double LossCoefficient = 0;  // k of the loss P → k·P² + P + c, 1/Wh; 0 = not computed
  float ConstPercent = 0;      // CONSTPERCENT: no-load loss, percent
  float ConstantLoss = 0;      // c: constant loss per interval, Wh
  float NumberOfTrafos = 0;    // NumberOfTrafos (at least 1 when read)
  double LevelEnergy = 0;      // energy of the lines at this level and below, Wh
  double LevelEnergyPerTrafo = 0;
  double InfeedEnergy = 0;             // energy fed into the level with losses below, Wh
  double PeakWithLosses = 0;           // bound in the peak interval with losses, Wh per interval
  float EnergyLoss = 0;                // energy loss over the period, Wh
  double PeakPowerLoss = 0;            // loss in the peak interval, Wh per interval
  std::vector<float> RowShare;         // [i], customer line i: coincidence factor at the level peak
  std::vector<double> RowChainEnergy;  // [i]: energy of line i carried up to this level
  double LevelPeak = 0;                // the level's peak, Wh per interval
  // The point tariff's costs and rates of the level (currency; per Wh, per Wh per interval of the
  // level peak, per customer), in double: they price whole years of energy.
  double LevelCost = 0;
  double LossCost = 0;
  double EnergyCostRate = 0;
  double PowerCostRate = 0;
  double CustomerCostRate = 0;
  float AnnualCost = 0;  // ANNUALCOST
};

// The voltage levels of the case's grid: entry n is level n (1 … NumVoltageLevels()); entry 0
// is unused. A level that no row defines keeps its default values.
struct VoltageLevels {
  std::vector<VoltageLevelRow> levels = std::vector<VoltageLevelRow>(1);
  int NumVoltageLevels() const { return static_cast<int>(levels.size()) - 1; }
  VoltageLevelRow& operator[](int i) { return levels[static_cast<size_t>(i)]; }
  const VoltageLevelRow& operator[](int i) const { return levels[static_cast<size_t>(i)]; }
};

// One load-pattern class of the customer types of a case.
struct TotalLoadClassRow {
  std::vector<int> MemberRows;  // the customer lines of the class, in row order
  bool EndUse = false;          // ENDUSE of the class's TOTALLOADCLASS row
  QString Name;                 // NAME of that row
  QString TotalLoadClassId;
  int ColumnIndex = 0;  // first column of the class in the segmentation table
  int MemberCount() const { return static_cast<int>(MemberRows.size()); }
};

// One end-use column: a class of the country, or an end use of one customer type.
struct EnduseClassRow {
  QString Id;          // ENDUSECLASSID, or ENDUSEID
  QString Name;        // NAME
  bool Fixed = false;  // FIXED of the class: the class's load is kept, the rest is spread
};

// The central-network prices of a case (the stored prices ÷ 1000: per Wh and per W).
struct CentralNetworkRow {
  float PowerPrice = 0;
  float EnergyPrice = 0;
  float ReactivePowerPrice = 0;
  float CosPhi = 0;
  bool Found = false;  // read from the case's row; without one the prices are 0
};

// ---- The calendar -----------------------------------------------------------------------------

// One temperature band of a season.
struct TempBandRow {
  QString TempBandId;     // upper-case
  float TLow = 0;         // lowest daily temperature of the band, °C
  float THigh = 0;        // highest
  float TypicalTemp = 0;  // the temperature at which plane B holds
  QString SeasonId;       // upper-case
};

// The temperature bands of a calendar: entry 0 unused, entry 1 the built-in band "*" from -50 to
// 50 (typical 0, season "*"), then the TEMPBAND rows of the country and calendar.
struct TempBandTable {
  std::vector<TempBandRow> bands = std::vector<TempBandRow>(1);
  int NoOfTempBands() const { return static_cast<int>(bands.size()) - 1; }
  TempBandRow& operator[](int i) { return bands[static_cast<size_t>(i)]; }
  const TempBandRow& operator[](int i) const { return bands[static_cast<size_t>(i)]; }
};

// The calendar of a country and calendar id: day types, seasons and the load types numbered
// from them. Load types 1 … NoOfSeasonLoadTypes are (season, band slot, week day type) with the
// day type innermost; then one per holiday-only day type (season "*", band "*").
// Every table below keeps an unused entry 0.
struct CalendarDefinition {
  std::vector<QString> DaytypeIds{QString()};    // [1 … NoOfAllDaytypes], upper-case; week day types first
  std::vector<QString> DaytypeNames{QString()};  // NAME as stored
  int NoOfSeasonLoadTypes = 0;
  int NoOfDaytypes = 0;                                // week day types (used by a weekday in DAYTYPE)
  int NoOfAllDaytypes = 0;                             // all day types
  std::vector<QString> SeasonIds{QString()};           // [1 … NoOfSeasons], upper-case
  std::vector<QString> SeasonNames{QString()};         // upper-case
  std::vector<int> NoOfSeasonBands{0};                 // [season]: band slots of the season
  std::vector<std::vector<int>> SeasonBands{{}};       // [season][slot]: band number; slot 1 is band 1
  std::vector<QString> LoadTypeTempBandId{QString()};  // [1 … MaxLoadType]
  std::vector<int> LoadTypeBandNo{0};                  // band number of the load type
  int NoOfSeasons = 0;
  std::vector<QString> LoadTypeDaytypeId{QString()};
  std::vector<QString> LoadTypeSeasonId{QString()};
  int MaxLoadType = 0;
  std::vector<bool> DaytypeIsSpecial{false};  // [day type]: holiday-only
  std::vector<bool> LoadTypeUsed{false};      // [load type]: occurs in the period (set by the estimation)
  QString DefaultDaytypeId;
  QString DefaultSeasonId;
  int DefaultLoadType = 0;  // default season, band slot 1, default day type
};

// Position (from 1) of the first entry of a table that equals the id, letter case ignored;
// 0 when none does. Entry 0 is never compared.
int FindIdIndex(const QString& id, const std::vector<QString>& ids);

// ---- What lives for the whole run -------------------------------------------------------------

// The calendar in use: the temperature bands and the load types of the current country and
// calendar id. Rebuilt by ReadCalendar before anything that needs load types; empty after a read
// that failed, so nothing of an earlier calendar is used by mistake.
struct ModelState {
  TempBandTable TempBands;
  CalendarDefinition Dobject;
};

}  // namespace kw::model
