/*
 * Splits a customer type's expected load over a period into end-use classes, plus a residual, and
 * builds a text report and graph data from it. EndUseSegmentation drives a Segmentation object.
 * Prepare reads the case, climate, day load types, load profiles, the one-customer energies and
 * the end-use profiles. Analyse writes the header, splits every taken day and writes either the
 * mean day or the energy distribution. Finish assembles the report and graph footer. The stages
 * share the output record: its Records member is the EstimationResult they fill in turn, and the
 * report text grows in `text_`. The free functions hold the per-day split and its sums.
 */
#include "estimation/enduse_segmentation.h"

#include <cmath>

#include "estimation/customer_numbers.h"
#include "estimation/display_units.h"
#include "estimation/engine_support.h"
#include "estimation/load_type_index.h"
#include "model/climate.h"
#include "model/enduse_profiles.h"
#include "model/profiles.h"
#include "session/current_case.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::estimation {

using model::PlaneA;
using model::PlaneB;
using session::Session;

namespace {

// A tab followed by a blank, used between report columns.
const QString kTab = QStringLiteral("\t ");
const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

namespace {

// Fits the end uses of one interval and row (their values in `result`, `endUseSum` their sum) to
// the row's load: the fixed ones cut to it when they reach it (the adjustable ones then 0), else
// the adjustable ones scaled to fill the rest; what neither can take goes to the residual.
void FitToRowLoad(EnduseDayResult& result, const model::EnduseProfiles& store, int interval, int row, double endUseSum,
                  double load) {
  const int endUses = store.NoOfEnduseClasses();
  auto isFixed = [&](int e) { return store.EnduseClasses[static_cast<std::size_t>(e)].Fixed; };
  double fixed = 0;       // F
  double adjustable = 0;  // Y
  // F and Y are read from the totals held in `result`, while `endUseSum` counts only what the
  // caller just added; the two match when `result` was empty before the call.
  for (int e = 1; e <= endUses; ++e) (isFixed(e) ? fixed : adjustable) += result(interval, e, row);
  // The fixed uses alone reach the load, so they are scaled down to it and the adjustable ones are
  // dropped. For example, F 6, Y 4 and load 5 give fixed × 5/6 and adjustable 0, so the total is
  // 5.
  if (fixed >= load && fixed != 0) {
    for (int e = 1; e <= endUses; ++e) {
      float& value = result(interval, e, row);
      value = isFixed(e) ? static_cast<float>(value * load / fixed) : 0.0f;
    }
  } else if (fixed < load && adjustable != 0) {
    for (int e = 1; e <= endUses; ++e) {
      float& value = result(interval, e, row);
      if (!isFixed(e)) value = static_cast<float>(value * (load - fixed) / adjustable);
    }
  } else {
    result(interval, endUses + 1, row) += static_cast<float>(load - endUseSum);
  }
}

}  // namespace

float DistributeEndUses(EnduseDayResult& result, const EstimationResult& r, const model::EnduseProfiles& store,
                        std::span<const double> factors, const IntervalRowLoads& rowLoads, int day, bool residualOnly) {
  const int intervals = r.IntervalsPerDay();
  const int endUses = store.NoOfEnduseClasses();
  const int residual = endUses + 1;
  // Column endUses + 1 holds the residual, and every interval needs a factor. A table smaller than
  // the case throws before anything is written.
  if (result.Intervals() < intervals || result.Columns() < residual || result.Rows() < r.NumCustomerTypes() ||
      factors.size() < static_cast<std::size_t>(intervals))
    throw EstimationError(QStringLiteral("The end-use day table does not fit the case."));
  // This is kept across the row loop, so the value returned is the last row's temperature for the
  // day, or 0 when there are no rows.
  float temperature = 0;
  for (int row = 1; row <= r.NumCustomerTypes(); ++row) {
    temperature = r.DailyTemperature(day, row);
    const int loadType = detail::CheckedLoadType(r, r.LoadTypeIndex(day, row));
    // The day's deviation from its load type's typical temperature. Plane A is the slope per
    // degree and plane B the value at the typical temperature.
    const float tempDiff = temperature - r.TypicalTemp(loadType);
    const double number = r.CustomerAllocation[row].Number;  // N
    for (int j = 0; j < intervals; ++j) {
      const double factor = factors[static_cast<std::size_t>(j)];
      double endUseSum = 0;  // s
      for (int e = 1; e <= endUses; ++e) {
        float perUnit =
            store.Plane(e, PlaneB).At(row, loadType, j) + store.Plane(e, PlaneA).At(row, loadType, j) * tempDiff;
        if (std::fabs(perUnit) < 0.000001f) perUnit = 0.001f;  // every end use keeps a trace in every interval
        // For example, factor 1, N 1, B 0.5, A 0.02 and a deviation of −5 °C give 0.5 − 0.1 = 0.4.
        const auto value = static_cast<float>(factor * number * perUnit);
        result(j, e, row) += value;
        endUseSum += value;
      }
      const double load = rowLoads(j, row);  // m
      // With a zero sum there is nothing to scale, and residualOnly asks for no fitting. In both
      // cases the end uses stay as computed and the residual takes the whole difference. Because
      // of the trace above, a zero sum needs N or the factor to be 0, no end-use classes, or
      // values that cancel.
      if (residualOnly || endUseSum == 0) {
        result(j, residual, row) += static_cast<float>(load - endUseSum);
      } else {
        FitToRowLoad(result, store, j, row, endUseSum, load);
      }
    }
  }
  return temperature;
}

void SumEnduseEnergy(const EnduseDayResult& result, EnduseEnergy& table, int rowCount) {
  // Only columns present in both tables are summed. Each call adds one day's interval sums to the
  // energies already held, so the table builds up over calls.
  const int columns = std::min(result.Columns(), table.Columns());
  for (int row = 1; row <= rowCount; ++row) {
    for (int e = 1; e <= columns; ++e) {
      double sum = 0;
      for (int j = 0; j < result.Intervals(); ++j) sum += result(j, e, row);
      table(row, e) += static_cast<float>(sum);
    }
  }
}

void AccumulateDayProfiles(const EnduseDayResult& result, EnduseDayResult& accumulator, int endUses, int rowCount,
                           int& dayCounter) {
  // The counter rises once per call, even when rowCount is 0. It is the divisor for the mean day.
  ++dayCounter;
  for (int row = 1; row <= rowCount; ++row) {
    for (int e = 1; e <= endUses + 1; ++e) {
      for (int j = 0; j < result.Intervals(); ++j) accumulator(j, e, row) += result(j, e, row);
    }
  }
}

namespace {

// Holds one segmentation run. `r_` aliases `out_.Records`, so everything Prepare loads is part of
// the result returned. The graph unit chosen in WriteHeader is kept in `graphPowerDivisor_` for
// Finish.
class Segmentation {
 public:
  Segmentation(Session& s, SegmentationResult& out) : s_(s), out_(out), r_(out.Records) {}

  // Steps up to the end-use columns; false when the analysis ends there (after a message).
  bool Prepare(const QDate& start, const QDate& end, bool perCustomerType, const model::CustomerAllocation& lines);
  // The header, the days and the results; false when mode 1 found no day.
  bool Analyse(const QDate& start, const QDate& end, int mode, const QString& seasonId, const QString& daytypeId);
  void Finish(int mode);

 private:
  bool ReadClimate(const QDate& start, int days);
  void WriteHeader(const QDate& start, const QDate& end, int mode, const QString& seasonId, const QString& daytypeId);
  bool Taken(int loadType, const QString& seasonId, const QString& daytypeId) const;
  void DistributeTakenDays(int mode, const QString& seasonId, const QString& daytypeId);
  bool WriteMeanDay();
  void WriteEnergyDistribution();
  int EndUses() const { return out_.EnduseProfiles.NoOfEnduseClasses(); }

  Session& s_;
  SegmentationResult& out_;
  EstimationResult& r_;
  QString text_;
  double graphPowerDivisor_ = 1;  // what turns a load per interval into the power unit of the graph's Y title
};

// The case's climate over the period into the row's temperatures; false after a message.
bool Segmentation::ReadClimate(const QDate& start, int days) {
  const session::CurrentCase& c = s_.Case;
  // A single column: only customer row 1's climate is read.
  r_.DailyTemperature = DayRowTable<float>(days, 1);
  const model::WeightedClimate climate = model::ReadClimateForRow(s_, c.CurrentClimateId, start, days);
  // Status 2 means the station has no data; −1 means days of the period are missing, and the
  // message names them.
  if (climate.Status == 2) {
    s_.prompter().message(QStringLiteral("Missing climatedata for CLIMATEID  :") + c.CurrentClimateId);
    return false;
  }
  if (climate.Status == -1) {
    s_.prompter().message(model::MissingClimateMessage(s_, c.CurrentClimateId, c.CaseYear, climate));
    return false;
  }
  const std::span<float> column = r_.DailyTemperature.Column(1);
  // At most one column's worth is copied, so a longer climate series never overruns the table.
  std::copy_n(climate.Temperatures.begin(), std::min<std::size_t>(climate.Temperatures.size(), column.size()),
              column.begin());
  r_.ClimateName = climate.Name;
  r_.LowestMeanTemperature = climate.Lowest;
  r_.PeriodMeanTemperature = climate.Mean;
  return true;
}

bool Segmentation::Prepare(const QDate& start, const QDate& end, bool perCustomerType,
                           const model::CustomerAllocation& lines) {
  // `c` refers to the session's case. `r_.Case` is a copy, so changing it below leaves `c`
  // unchanged.
  session::ReadCurrentCase(s_);
  const session::CurrentCase& c = s_.Case;
  r_.Case = c;
  r_.CustomerAllocation = lines;
  r_.TempBands = s_.Model.TempBands;
  r_.Dobject = s_.Model.Dobject;

  // Each stage sets the context first. If an exception escapes, EndUseSegmentation shows the
  // context of the stage it came from.
  s_.ErrorContext = QStringLiteral("Error in reading climatedata");
  // Both ends are inclusive: 1 January to 31 January gives 31 days. An end before the start gives
  // 0 days.
  const int days = static_cast<int>(std::max<qint64>(start.daysTo(end) + 1, 0));
  r_.SetPeriod(start, days);
  if (!ReadClimate(start, days)) return false;

  r_.LoadTypeIndex = DayRowTable<int>(days, 1);
  if (!DefineLoadTypeIndexPeriod(s_, start, days, r_.LoadTypeIndex, r_.Dobject, r_.TempBands, r_.DailyTemperature, 1,
                                 &r_.SeasonPeriods))
    return false;

  s_.ErrorContext = QStringLiteral("Error in reading total load profiles");
  r_.CustomerTypeProfiles = model::LoadCustomerTypeProfiles(s_, r_.CustomerAllocation, r_.Dobject, false);

  s_.ErrorContext = QStringLiteral("Error in estimating number of customers");
  // Mode "N" is forced before the number calculation, which also sets each line's ProfileEnergy
  // shown in the header. The numbers are then replaced by 1, so every load and end use below is
  // that of one customer.
  r_.Case.CaseInputMode = QStringLiteral("N");
  if (CalculateNumberOfCustomers(s_, r_) < 0) return false;
  for (int row = 1; row <= r_.NumCustomerTypes(); ++row) r_.CustomerAllocation[row].Number = 1;

  s_.ErrorContext = QStringLiteral("Error when collecting end-use profiles");
  // This passes the session's case, whose input mode is not the forced "N".
  std::optional<model::EnduseProfiles> store = model::LoadEnduseClassProfiles(
      s_, c, r_.CustomerAllocation, r_.Dobject, perCustomerType, s_.Selection.CurrentCustomerId);
  if (!store) return false;
  out_.EnduseProfiles = std::move(*store);
  // Ok is set only once every preparation step has succeeded.
  out_.Ok = true;
  return true;
}

bool Segmentation::Analyse(const QDate& start, const QDate& end, int mode, const QString& seasonId,
                           const QString& daytypeId) {
  const model::EnduseProfiles& store = out_.EnduseProfiles;
  // End use e becomes column name e − 1, and "Residual" comes last, after all end uses.
  for (int e = 1; e <= EndUses(); ++e) out_.ColumnNames << store.EnduseClasses[static_cast<std::size_t>(e)].Name;
  out_.ColumnNames << QStringLiteral("Residual");
  WriteHeader(start, end, mode, seasonId, daytypeId);
  DistributeTakenDays(mode, seasonId, daytypeId);

  s_.ErrorContext = QStringLiteral("Error when printing results");
  // The graph shows the end uses only; the residual stays out of the series.
  out_.Graph.GraphSeriesNames = out_.ColumnNames.mid(0, EndUses());
  if (mode == kSegmentationMeanDay) return WriteMeanDay();
  WriteEnergyDistribution();
  return true;
}

// The graph's titles and type, the result tables sized, and the report's header.
void Segmentation::WriteHeader(const QDate& start, const QDate& end, int mode, const QString& seasonId,
                               const QString& daytypeId) {
  const int intervals = r_.IntervalsPerDay();
  const model::CustomerTypeRow& row = r_.CustomerAllocation[1];
  SegmentationGraph& g = out_.Graph;
  g.GraphTitle = QStringLiteral("End-use segmentation for customer type: ") + row.Description;
  if (!(seasonId == model::Wildcard && daytypeId == model::Wildcard))
    g.GraphTitle += QStringLiteral(" ") + daytypeId + QStringLiteral("/") + seasonId;

  // A value of 0 always picks kWh and W, so the power divisor is 24 / intervals, for example 0.25
  // with 96 intervals. Mode 3 later replaces the energy units, but the graph keeps this divisor.
  out_.Units = SelectDisplayUnits(0, intervals);
  g.GraphXTitle = QStringLiteral("Interval");
  g.GraphYTitle = out_.Units.DisplayPowerUnit;
  graphPowerDivisor_ = out_.Units.DisplayPowerDivisor;
  // Finish sets type 6 again for the energy mode.
  g.GraphType = mode == kSegmentationMeanDay ? 5 : 6;
  const int columns = EndUses() + 1;
  // Both tables have one column per end use plus the residual.
  out_.EnduseEnergyTable = EnduseEnergy(r_.NumCustomerTypes(), columns);
  out_.MeanDay = EnduseDayResult(intervals, columns, r_.NumCustomerTypes());
  const QString title = mode == kSegmentationMeanDay
                            ? QStringLiteral("Energy consumption for different end-uses  ***")
                            : QStringLiteral("Energy consumption for different end-uses by customer type ***");
  const QString underlined =
      mode == kSegmentationMeanDay ? QStringLiteral("Energy consumption for different end-uses ***") : title;
  text_ += kCrLf + kCrLf + title.toUpper() + kCrLf + session::RepeatText(underlined, QStringLiteral("-")) + kCrLf;
  text_ += QStringLiteral("Starting date: ") + session::GeneralDate(start) + QStringLiteral(" End date:      ") +
           session::GeneralDate(end) + kCrLf;
  text_ += QStringLiteral("Customer type:                   ") + row.Description + kCrLf;
  // ProfileEnergy is in Wh; dividing by 1000 gives the kWh written.
  text_ += QStringLiteral("Period energy per unit customer: ") + session::GeneralNumber(row.ProfileEnergy / 1000) +
           QStringLiteral(" kWh") + kCrLf;
  text_ += QStringLiteral("Selected Daytype:    ") + daytypeId + kCrLf;
  text_ += QStringLiteral("Selected Season :    ") + seasonId + kCrLf;
  if (mode == kSegmentationMeanDay)
    text_ +=
        QStringLiteral("Values are displayed in ") + out_.Units.DisplayPowerUnit + QStringLiteral(" :    ") + kCrLf;
  text_ += kCrLf;
}

// A day is taken when its load type has the season and the day type asked for ("*": any).
bool Segmentation::Taken(int loadType, const QString& seasonId, const QString& daytypeId) const {
  // The load type indexes the Dobject's per-load-type season and day-type ids directly.
  const auto slot = static_cast<std::size_t>(loadType);
  return (seasonId == model::Wildcard || seasonId == r_.Dobject.LoadTypeSeasonId[slot]) &&
         (daytypeId == model::Wildcard || daytypeId == r_.Dobject.LoadTypeDaytypeId[slot]);
}

// Each taken day: the row's expected load (period peak and energy) split into the end uses, then
// added to the mean day (mode 1) or to the energies (mode 3).
void Segmentation::DistributeTakenDays(int mode, const QString& seasonId, const QString& daytypeId) {
  const int intervals = r_.IntervalsPerDay();
  const int rows = r_.NumCustomerTypes();
  const model::ProfileCube& planeA = r_.CustomerTypeProfiles[PlaneA];
  const model::ProfileCube& planeB = r_.CustomerTypeProfiles[PlaneB];
  IntervalRowLoads rowLoads(intervals, rows);
  // All factors are 1, so each split uses the one-customer values unscaled.
  const std::vector<double> factors(static_cast<std::size_t>(intervals), 1.0);
  for (int day = 0; day < r_.CaseNoOfDays(); ++day) {
    // Row 1's load type alone decides whether a day is taken.
    const int loadType = detail::CheckedLoadType(r_, r_.LoadTypeIndex(day, 1));
    if (!Taken(loadType, seasonId, daytypeId)) continue;
    const float tempDiff = r_.DailyTemperature(day, 1) - r_.TypicalTemp(loadType);
    for (int j = 0; j < intervals; ++j) {
      // The same linear temperature model as the end uses: the value at the typical temperature
      // plus slope × deviation.
      const float load = planeB.At(1, loadType, j) + planeA.At(1, loadType, j) * tempDiff;
      rowLoads(j, 1) = load;
      // The peak is the largest single-interval load, and the energy the sum of all interval
      // loads, over the taken days only.
      if (load > out_.PeriodPeak) out_.PeriodPeak = load;
      out_.PeriodEnergy += load;
    }
    // A fresh table each day lets FitToRowLoad see only that day's values.
    EnduseDayResult split(intervals, EndUses() + 1, rows);
    DistributeEndUses(split, r_, out_.EnduseProfiles, factors, rowLoads, day, false);
    if (mode == kSegmentationMeanDay) {
      // Both branches count the taken day once: here through AccumulateDayProfiles, otherwise
      // directly.
      AccumulateDayProfiles(split, out_.MeanDay, EndUses(), rows, out_.DaysTaken);
    } else {
      ++out_.DaysTaken;
      SumEnduseEnergy(split, out_.EnduseEnergyTable, rows);
    }
  }
}

// Mode 1: the mean day of each end use in the display unit; false after "No days active".
bool Segmentation::WriteMeanDay() {
  // This check keeps the division by DaysTaken below from dividing by zero.
  if (out_.DaysTaken == 0) {
    s_.prompter().message(QStringLiteral("No days active"));
    return false;
  }
  const int intervals = r_.IntervalsPerDay();
  const int endUses = EndUses();
  SegmentationGraph& g = out_.Graph;
  text_ += kCrLf + kCrLf + QStringLiteral("Interval");
  for (int e = 1; e <= endUses; ++e) text_ += kTab + out_.ColumnNames[e - 1];
  text_ += kCrLf;
  g.GraphValues.assign(static_cast<std::size_t>(intervals),
                       std::vector<double>(static_cast<std::size_t>(endUses), 0.0));
  g.GraphXLabels.clear();
  // Each row writes its own block of lines. The labels and graph values are overwritten per row,
  // so the graph ends with the last row's values.
  for (int row = 1; row <= r_.NumCustomerTypes(); ++row) {
    for (int j = 0; j < intervals; ++j) {
      const QString number = QString::number(j + 1);
      if (g.GraphXLabels.size() <= j) g.GraphXLabels << QString();
      g.GraphXLabels[j] = number;
      text_ += number;
      for (int e = 1; e <= endUses; ++e) {
        // Summed day loads divided by the day count give the mean load per interval, which is then
        // turned into power. For example, 2500 Wh over 10 days at 96 intervals is 250 / 0.25 =
        // 1000 W.
        const double v = out_.MeanDay(j, e, row) / static_cast<double>(out_.DaysTaken) / out_.Units.DisplayPowerDivisor;
        text_ += kTab + session::GeneralNumber(v);
        g.GraphValues[static_cast<std::size_t>(j)][static_cast<std::size_t>(e - 1)] = v;
      }
      text_ += kCrLf;
    }
  }
  text_ += kCrLf + kCrLf;
  return true;
}

// Mode 3: each end use's energy over the taken days and its share of the row's total.
void Segmentation::WriteEnergyDistribution() {
  const int endUses = EndUses();
  SegmentationGraph& g = out_.Graph;
  // The units are re-chosen from the peak load per interval. This sets the energy unit used both
  // in this table and in the footer.
  out_.Units = SelectDisplayUnits(out_.PeriodPeak, r_.IntervalsPerDay());
  const QString head = QStringLiteral("@@@@@@@@@@");
  const QString head11 = QStringLiteral("@@@@@@@@@@@");
  text_ += kCrLf + kCrLf;
  text_ += FormatColumn(QStringLiteral("End Use class"), head, 20, QStringLiteral("l")) + kTab +
           FormatColumn(QStringLiteral("Energy consumpt."), head11, 15, QStringLiteral("l")) + kTab +
           FormatColumn(QStringLiteral("Percent of "), head11, 15, QStringLiteral("l")) + kCrLf;
  text_ += FormatColumn(QStringLiteral("         "), head, 20, QStringLiteral("l")) + kTab +
           FormatColumn(QStringLiteral("in period       "), head, 15, QStringLiteral("l")) + kTab +
           FormatColumn(QStringLiteral("cust. type "), head11, 15, QStringLiteral("l")) + kCrLf + kCrLf;
  text_ += FormatColumn(QString(), head, 20, QStringLiteral("l")) + kTab +
           FormatColumn(out_.Units.DisplayEnergyUnit, head, 15, QStringLiteral("e")) + kTab +
           FormatColumn(QStringLiteral("%"), head11, 15, QStringLiteral("e")) + kCrLf + kCrLf;
  g.GraphXLabels = QStringList{QStringLiteral("Distribution of period energy consumption")};
  g.GraphValues.assign(1, std::vector<double>(static_cast<std::size_t>(endUses), 0.0));
  for (int row = 1; row <= r_.NumCustomerTypes(); ++row) {
    double total = 0;
    // The total includes the residual, so the end-use shares alone can add up to less than 100 %,
    // or more when the residual is negative.
    for (int e = 1; e <= endUses + 1; ++e) total += out_.EnduseEnergyTable(row, e);
    for (int e = 1; e <= endUses; ++e) {
      const double energy = out_.EnduseEnergyTable(row, e);
      // A row without energy (no day taken) shows no share.
      const double share = total != 0 ? energy / total * 100 : 0.0;
      text_ += FormatColumn(out_.ColumnNames[e - 1], head, 20, QStringLiteral("l")) + kTab +
               FormatColumn(energy / out_.Units.DisplayEnergyDivisor, QStringLiteral("########0.0"), 15,
                            QStringLiteral("r")) +
               kTab + FormatColumn(share, QStringLiteral("########0.00"), 15, QStringLiteral("r")) + kCrLf;
      // The graph holds shares, not energies, and only the last row's shares remain.
      g.GraphValues[0][static_cast<std::size_t>(e - 1)] = share;
    }
    text_ += kCrLf + kCrLf + kCrLf;
  }
}

void Segmentation::Finish(int mode) {
  out_.ReportText = kCrLf + text_;
  SegmentationGraph& g = out_.Graph;
  // The graph's Y title and `graphPowerDivisor_` come from WriteHeader, so the peak is in W. The
  // energy uses the units in force at the end, which are those chosen from the peak in mode 3.
  if (mode == kSegmentationEnergy) g.GraphType = 6;
  // The peak is shown as a power in the unit of the graph's Y title that follows it.
  g.GraphFooter =
      QStringLiteral("Peak power: ") +
      session::Format(static_cast<float>(out_.PeriodPeak / graphPowerDivisor_), QStringLiteral("###########.00")) +
      QStringLiteral(" ") + g.GraphYTitle + QStringLiteral("  Energy consumption: ") +
      session::Format(out_.PeriodEnergy / out_.Units.DisplayEnergyDivisor, QStringLiteral("###########.00")) +
      QStringLiteral(" ") + out_.Units.DisplayEnergyUnit;
}

}  // namespace

SegmentationResult EndUseSegmentation(Session& s, const QDate& start, const QDate& end, int mode,
                                      const QString& seasonId, const QString& daytypeId, bool perCustomerType,
                                      const model::CustomerAllocation& lines) {
  SegmentationResult out;
  Segmentation work(s, out);
  // When Prepare or Analyse returns false, the result is returned at once and Finish is skipped.
  // After a caught exception, Finish still runs on whatever was built.
  try {
    if (!work.Prepare(start, end, perCustomerType, lines)) return out;
    if (!work.Analyse(start, end, mode, seasonId, daytypeId)) return out;
  } catch (const std::exception&) {
    s.prompter().message(s.ErrorContext);
    out.Ok = false;
  }
  work.Finish(mode);
  return out;
}

}  // namespace kw::estimation
