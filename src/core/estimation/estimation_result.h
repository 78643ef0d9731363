#pragma once
// The records of one load estimation: the case as it was estimated, its customer lines, voltage
// levels, classes, calendar, day tables and profile stores, and everything the estimation computed
// from them. `EstimateCaseLoad` returns a new one for the current case (the reports read it; a new
// estimation replaces it). A window that calculates on its own — one customer type, one line's
// years, a calibration — builds a set of its own and passes it to the same functions, so the
// case's last estimation stays as it was.
//
// Numbering, for these records and every function of the engine that takes or fills them:
//   - What carries a number that means something counts from 1, as in the model records: customer
//     lines, voltage levels, load-pattern classes, load types, end-use columns. Their tables keep
//     an unused entry 0, except the day tables, whose row 0 holds the case's own climate.
//   - Every series over the period counts from 0: day d of the period (day 0 is
//     `CaseStartDate()`), interval j of a day (0 … IntervalsPerDay − 1), week w (days 7w … 7w + 6).
//     So do the positions that point into them — `PeakDay`, `PeakInterval`, a line's `OwnPeakDay`
//     and `OwnPeakInterval` — which hold −1 while nothing was found. A per-interval series of the
//     whole period holds day d, interval j at d × IntervalsPerDay + j.
//   - Only where a day, interval or week is shown (report texts, captions, messages) is it
//     written as the 1-based number the user reads: the position + 1.
//
// The period is the case's (`Case`: start, days, partial-period flag) and is held nowhere else; a
// calculation over another period sets it there (`SetPeriod`).
//
// Units: loads are energy per interval in Wh (× 60 / IntegrationMinutes gives W), energies Wh.

#include <QDate>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

#include "model/holidays.h"
#include "model/profile_store.h"
#include "model/records.h"
#include "session/dates.h"
#include "session/session.h"

namespace kw::estimation {

// One value per day of a period (0 … Days() − 1) and row (0 … LastRow()); each row's days lie
// together, so a row's series is one contiguous span.
template <typename T>
class DayRowTable {
 public:
  DayRowTable() = default;
  DayRowTable(int days, int lastRow)
      : days_(std::max(days, 0)),
        rows_(std::max(lastRow + 1, 0)),
        data_(static_cast<std::size_t>(days_) * static_cast<std::size_t>(rows_), T{}) {}
  int Days() const { return days_; }
  int LastRow() const { return rows_ - 1; }
  T& operator()(int day, int row) { return data_[Index(day, row)]; }
  const T& operator()(int day, int row) const { return data_[Index(day, row)]; }
  std::span<T> Column(int row) { return {data_.data() + Index(0, row), static_cast<std::size_t>(days_)}; }
  std::span<const T> Column(int row) const { return {data_.data() + Index(0, row), static_cast<std::size_t>(days_)}; }

 private:
  std::size_t Index(int day, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(days_) + static_cast<std::size_t>(day);
  }
  int days_ = 0;
  int rows_ = 0;
  std::vector<T> data_;
};

// The units results are shown in, and the divisors that turn stored values into them: an energy
// in Wh ÷ DisplayEnergyDivisor is in DisplayEnergyUnit; a load in Wh per interval ÷
// DisplayPowerDivisor is a power in DisplayPowerUnit.
struct DisplayUnits {
  QString DisplayEnergyUnit = QStringLiteral("kWh");
  double DisplayEnergyDivisor = 1e3;
  QString DisplayPowerUnit = QStringLiteral("W");
  double DisplayPowerDivisor = 1;
};

// One tariff row of the point-tariff estimate: before any merge, row k belongs to customer line k.
// Terms are in the local currency: per customer, per Wh, and per Wh per interval of the row's own
// peak. The row's income under its tariff is `Income()`.
struct PointTariffRow {
  QString TariffId;  // the line's tariff, trimmed
  double PowerTerm = 0;
  double EnergyTerm = 0;
  double ConstantTerm = 0;
  QString Description;              // the line's; after a merge the merged lines' joined by "/"
  double Number = 0;                // customers
  std::vector<double> LevelShare;   // [L], level 1 … NumVoltageLevels: the line's RowShare there
  std::vector<double> ChainEnergy;  // [L]: its energy carried up to level L (0 off its chain)
  int LevelId = 0;                  // level the line is connected at
  double Energy = 0;                // Wh
  double PeakPower = 0;             // the line's own peak, Wh per interval
  double EnergyPriceTerm = 0;       // central-network part of the energy term
  double PowerPriceTerm = 0;        // central-network part of the power term
  double LevelSum1 = 0;             // energy rates of the levels of its chain
  double LevelSum2 = 0;             // power rates × its shares of the level peaks
  double LevelSum3 = 0;             // customer rates
  double ServiceCost = 0;           // per customer
  QString MergeKey;                 // the name the row is shown and merged under
  std::vector<int> Lines;           // the customer lines the row holds, in line order

  double Income() const { return Number * ConstantTerm + Energy * EnergyTerm + PeakPower * PowerTerm; }
};

// The tariff rows of a point-tariff estimate (rows 1 … NoOfPointTariffs(); entry 0 unused) with
// the totals its report reads and the display units chosen for it.
struct PointTariffTable {
  std::vector<PointTariffRow> rows = std::vector<PointTariffRow>(1);
  double TotalLossCost = 0;           // the levels' losses at the spot price
  double CentralNetworkCost = 0;      // what the case pays the central network
  bool CentralNetworkPriced = false;  // the case has central-network prices; without, the terms hold no such cost
  DisplayUnits Units;

  int NoOfPointTariffs() const { return static_cast<int>(rows.size()) - 1; }
  PointTariffRow& operator[](int k) { return rows[static_cast<std::size_t>(k)]; }
  const PointTariffRow& operator[](int k) const { return rows[static_cast<std::size_t>(k)]; }
};

// The whole year of a case whose period is another: the weighted temperature and load type of each
// of its days, for the lines whose profile energy of the year is asked for (`Rows`), the others'
// columns left empty. A line's annual energy and its number of customers are related by that
// energy, as in the case of the year itself, on every day of the period, those of a next year too.
struct CaseYearDays {
  QDate Start;                     // 1 January of the case's year
  std::vector<char> Rows;          // [row]: the row's columns hold the year
  DayRowTable<float> Temperature;  // as DailyTemperature, over the year
  DayRowTable<int> LoadTypeIndex;  // as LoadTypeIndex, over the year

  bool Holds(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < Rows.size() && Rows[static_cast<std::size_t>(row)];
  }
  int Days() const { return Temperature.Days(); }
};

struct EstimationResult {
  // ---- Inputs ----
  session::CurrentCase Case;                     // the case as read for the estimation, with the period estimated
  QString Mode;                                  // "Case", or "Tempkorr" (all years of the case's lines)
  model::CustomerAllocation CustomerAllocation;  // lines 1 … NumCustomerTypes(), completed by the estimation
  model::VoltageLevels VoltageLevels;            // levels 1 … NumVoltageLevels()
  std::vector<model::TotalLoadClassRow> TotalLoadClasses{model::TotalLoadClassRow{}};  // classes from 1
  model::TempBandTable TempBands;
  model::CalendarDefinition Dobject;
  model::SeasonPeriods SeasonPeriods;   // the calendar's periods of the year (report labels)
  DayRowTable<float> DailyTemperature;  // weighted temperature of each day and row (row 0: the case's climate)
  DayRowTable<int> LoadTypeIndex;       // load type of each day and row
  CaseYearDays Year;                    // the case's whole year, where its period is not that and lines need it
  QString ClimateName;                  // of the last climate read
  float LowestMeanTemperature = 0;
  float PeriodMeanTemperature = 0;
  model::CustomerTypeProfiles CustomerTypeProfiles;  // planes A, B, S of each line and load type
  int ReportLevel = 1;                               // the voltage level whose results the reports show

  // ---- Results ----
  float ConfidenceZ = 0;                     // standard-normal quantile of the case's confidence level
  float PeakPower = 0;                       // level 1's peak: the largest upper bound of its load
  int PeakInterval = -1;                     // its interval
  int PeakDay = -1;                          // its day of the period
  QDate PeakTime;                            // its date
  std::vector<float> IntervalMaxExpected;    // [j]: largest expected level-1 load of interval j over the period
  std::vector<float> IntervalMaxUpper;       // [j]: largest upper bound of interval j
  std::vector<double> PeakDayLevelLoad;      // [j]: level-1 load at the peak, shared out to the lines
  std::vector<float> WeeklyLevelMax;         // [w]: largest upper bound of week w
  std::vector<float> InfeedLoadPerInterval;  // [d × IntervalsPerDay + j]: load fed into level 1, losses included
  double LargestRowPeak = 0;                 // largest own peak of one line, W
  DisplayUnits Units;                        // chosen for PeakPower
  PointTariffTable PointTariffs;             // the last point-tariff estimate (EstimatePointTariff)

  int NumCustomerTypes() const { return CustomerAllocation.NumCustomerTypes(); }
  int NumVoltageLevels() const { return VoltageLevels.NumVoltageLevels(); }
  int NoOfTotalLoadClasses() const { return static_cast<int>(TotalLoadClasses.size()) - 1; }
  int IntervalsPerDay() const { return Case.IntervalsPerDay; }
  // The period: its first day, its days (none when the case gives a negative number) and its weeks,
  // the last week holding the remaining days (one week for an empty period).
  QDate CaseStartDate() const { return session::MakeDate(Case.CaseYear, Case.CaseStartMonth, Case.CaseStartDay); }
  int CaseNoOfDays() const { return std::max(Case.CaseNoOfDays, 0); }
  int NumberOfWeeks() const { return CaseNoOfDays() > 0 ? (CaseNoOfDays() - 1) / 7 + 1 : 1; }
  // Estimates `days` days from `start` instead; the case's partial-period flag stays as it was read.
  void SetPeriod(const QDate& start, int days) {
    Case.CaseYear = start.year();
    Case.CaseStartMonth = start.month();
    Case.CaseStartDay = start.day();
    Case.CaseNoOfDays = days;
  }
  // Typical temperature of a load type's band.
  float TypicalTemp(int loadType) const {
    return TempBands[Dobject.LoadTypeBandNo[static_cast<std::size_t>(loadType)]].TypicalTemp;
  }
};

// Where a long step shows what it is doing (the calling window's status line); may be empty.
using StatusText = std::function<void(const QString&)>;

// An unexpected failure inside a calculation step; the description is shown to the user and the
// step ends with a failure result.
class EstimationError : public std::runtime_error {
 public:
  explicit EstimationError(const QString& description) : std::runtime_error(description.toStdString()) {}
  QString description() const { return QString::fromStdString(what()); }
};

}  // namespace kw::estimation
