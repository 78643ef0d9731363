/*
 * Corrects selected customer lines for temperature. Each grid row becomes a working row, with its
 * class and multiple read once per customer and tariff; the rows are prepared as one estimation.
 * Each line's own whole year of classified days then fixes its number of customers, and one
 * customer's profile energy over the climate's normal period, per customer and per year, becomes
 * ENERGYTCORR. A normal period is read again only when the climate differs from the line before,
 * while own years are cached per climate and year. YearTables gathers the three graphs' series,
 * and the lines are written back in one transaction.
 */
#include "casesetup/temperature_correction.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "casesetup/customer_connection.h"
#include "casesetup/row_values.h"
#include "casesetup/yearly_records.h"
#include "estimation/customer_numbers.h"
#include "model/customer_types.h"
#include "session/allocation_writers.h"
#include "session/dates.h"
#include "session/text.h"

namespace kw::casesetup {

using estimation::EstimationResult;
using model::CustomerTypeRow;
using session::Session;

namespace {

// Rows hold energy in Wh, while the grid and the graphs use GWh; the kWh constant converts the
// per-dwelling uses.
constexpr double kWhPerGWh = 1e9;
constexpr double kKWhPerGWh = 1e6;

QString MissingCell(int lineNo, const QString& field) {
  return QStringLiteral(
             "The temperature correction needs the YEAR, NUMBER and ENERGY of every line: line no %1 has "
             "no %2.")
      .arg(lineNo)
      .arg(field);
}

// The class and multiple of each customer type and tariff, read once however many lines share them.
using TotalloadNames = std::map<std::pair<QString, QString>, model::TotalloadName>;

// The working row of a grid row; the message that refuses it when a value it needs is empty.
std::optional<CustomerTypeRow> WorkingRow(Session& s, const QVariantMap& cells, TotalloadNames& names,
                                          QString& refusal) {
  CustomerTypeRow row;
  row.LineNo = static_cast<int>(RowNumber(cells, QStringLiteral("LINENO")).value_or(0));
  const std::optional<int> year = YearOf(RowValue(cells, QStringLiteral("YEAR")));
  const std::optional<double> number = RowNumber(cells, QStringLiteral("NUMBER"));
  // ENERGY comes in GWh and is kept in Wh: 1.5 becomes 1.5e9.
  const std::optional<double> energy = RowNumber(cells, QStringLiteral("ENERGY"));
  const bool numbersGiven = s.Case.CaseInputMode == QLatin1String("N");
  // The order of the tests picks the field named: YEAR first, then NUMBER, then ENERGY, which is
  // needed only when the case input mode is not "N".
  if (!year || !number || (!energy && !numbersGiven)) {
    refusal = MissingCell(row.LineNo, !year     ? QStringLiteral("YEAR")
                                      : !number ? QStringLiteral("NUMBER")
                                                : QStringLiteral("ENERGY"));
    return std::nullopt;
  }
  row.Year = *year;
  row.Number = *number;
  // A case of numbers takes no energy from its lines: the corrected energy becomes theirs.
  row.Energy = numbersGiven ? 0.0f : static_cast<float>(*energy * kWhPerGWh);
  row.CustomerId = RowText(cells, QStringLiteral("CUSTOMERID"));
  row.TariffId = RowText(cells, QStringLiteral("TARIFFID"));
  row.ClimateId = RowText(cells, QStringLiteral("CLIMATEID"));
  row.Description = RowText(cells, QStringLiteral("DESCRIPTION"));
  row.LevelId = static_cast<int>(RowNumber(cells, QStringLiteral("LEVELID")).value_or(0));
  row.ServiceCost = static_cast<float>(RowNumber(cells, QStringLiteral("SERVICECOST")).value_or(0));
  // Upper-cased ids let lines that differ only in letter case share one read; the first line's
  // spelling is the one passed to the reader.
  const auto key = std::make_pair(row.CustomerId.toUpper(), row.TariffId.toUpper());
  auto known = names.find(key);
  if (known == names.end())
    known =
        names.emplace(key, model::ReadTotalloadName(s, s.Case.CurrentCountryId, row.CustomerId, row.TariffId)).first;
  const model::TotalloadName& name = known->second;
  // The class read here decides SplitEndUses' dwelling test.
  row.TotalLoadClassId = name.ClassId;
  row.Multiple = static_cast<float>(name.Multiple);
  return row;
}

// A climate's normal period: its whole calendar years within the last 30 of its data.
struct NormalPeriod {
  QString ClimateId;
  int Years = 0;  // m
  LoadTypeDays Days;
};

// Reads and classifies the normal period of a climate; nothing after a message.
std::optional<NormalPeriod> ReadNormalPeriod(Session& s, const EstimationResult& r, estimation::DayCalendar& calendar,
                                             const QString& climateId) {
  // Whole years only: a year stored in part would count as a whole one in the mean.
  const estimation::ClimateDataYears stored = estimation::GetClimateDataYears(s, climateId, kNormalPeriodYearsBack);
  // A zero first day means the climate has no stored data in the span.
  if (stored.FirstDay == session::ZeroDate) {
    s.prompter().message(kMissingClimate + climateId);
    return std::nullopt;
  }
  // Years counts whole calendar years, so data covering only part of a year gives 0 and is
  // refused.
  if (stored.Years < 1) {
    s.prompter().message(QStringLiteral("No whole year of climate data for a normal period, CLIMATEID :") + climateId);
    return std::nullopt;
  }
  const QDate first = stored.FirstDay;
  // Both ends count: 1 Jan to 31 Dec of 1991 gives 365 days.
  const auto days = static_cast<int>(first.daysTo(stored.LastDay) + 1);
  const std::optional<ClassifiedDays> read = ReadClassifiedDays(s, calendar, climateId, first, days, first.year());
  if (!read) return std::nullopt;
  // The year count is kept so that energy summed over the whole period can be divided into a mean
  // year.
  return NormalPeriod{climateId, stored.Years, SummariseLoadTypeDays(r, *read)};
}

// The graph of one value per year and series.
common::GraphRequest YearGraph(const QString& title, const YearSpan& years, const QStringList& names,
                               const std::vector<std::vector<double>>& values) {
  common::GraphRequest g;
  g.GraphTitle = title;
  g.GraphXTitle = kYearAxisTitle;
  g.GraphYTitle = kEnergyAxisTitle;
  g.GraphType = 5;
  g.GraphSource = common::kGraphSourceArray;
  // One x label per year, First to Last inclusive.
  for (int y = years.First; y <= years.Last; ++y) g.GraphXLabels << QString::number(y);
  g.GraphSeriesNames = names;
  const int series = static_cast<int>(values.size());
  g.GraphValues = common::GraphValueArray(years.Years(), series);
  for (int k = 1; k <= series; ++k) {
    // GraphValues is indexed from 1 (year j, series k), the vectors from 0.
    for (int j = 1; j <= years.Years(); ++j) g.GraphValues(j, k) = values[static_cast<std::size_t>(k - 1)][j - 1];
  }
  return g;
}

// What the graphs show, by year index from 0.
class YearTables {
 public:
  // Series follow the case's descriptions in their first order; repeated descriptions share one
  // series.
  YearTables(const YearSpan& years, const std::vector<YearlyLine>& caseLines) : years_(years) {
    for (const YearlyLine& line : caseLines) {
      if (std::find(descriptions_.begin(), descriptions_.end(), line.Description) == descriptions_.end())
        descriptions_.push_back(line.Description);
    }
    const auto n = static_cast<std::size_t>(years.Years());
    // Every series starts at 0 in each year, so a year without a handled line draws 0.
    registered_.assign(descriptions_.size(), std::vector<double>(n, 0.0));
    corrected_ = registered_;
    // Three end-use series in the order ElSpecific, HotWater, SpaceHeating, matching
    // kEndUseSeriesNames.
    endUses_.assign(3, std::vector<double>(n, 0.0));
    names_ = QStringList(static_cast<qsizetype>(descriptions_.size()), QString());
  }

  void Add(const CustomerTypeRow& row) {
    const int y = row.Year - years_.First;
    // Rows outside the case's span of years add to no graph at all.
    if (y < 0 || y >= years_.Years()) return;
    const auto j = static_cast<std::size_t>(y);
    const EndUseSplit split = SplitEndUses(row);
    // End uses are summed over every handled line of a year, including a line whose description
    // the case lines lack.
    endUses_[0][j] += split.ElSpecific;
    endUses_[1][j] += split.HotWater;
    endUses_[2][j] += split.SpaceHeating;
    const auto it = std::find(descriptions_.begin(), descriptions_.end(), row.Description);
    if (it == descriptions_.end()) return;
    const auto k = static_cast<std::size_t>(it - descriptions_.begin());
    // Registered and corrected values are assigned, not summed: of several handled lines with one
    // description and year, the last one shows. EnergyTCorr is already in GWh.
    registered_[k][j] = static_cast<double>(row.Energy) / kWhPerGWh;
    corrected_[k][j] = row.EnergyTCorr;
    names_[static_cast<qsizetype>(k)] = row.Description;
  }

  std::vector<common::GraphRequest> Graphs() const {
    return {YearGraph(kRegisteredGraphTitle, years_, names_, registered_),
            YearGraph(kCorrectedGraphTitle, years_, names_, corrected_),
            YearGraph(kEndUseGraphTitle, years_, kEndUseSeriesNames, endUses_)};
  }

 private:
  YearSpan years_;
  std::vector<QString> descriptions_;
  QStringList names_;  // a description without handled lines has no name
  std::vector<std::vector<double>> registered_;
  std::vector<std::vector<double>> corrected_;
  std::vector<std::vector<double>> endUses_;
};

// The lines' own years, each read and classified once per climate.
class OwnYears {
 public:
  // A failed read is cached too, as nullopt, so that climate and year are not read again for later
  // lines.
  const ClassifiedDays* Get(Session& s, estimation::DayCalendar& calendar, const QString& climateId, int year) {
    const auto key = std::make_pair(climateId, year);
    auto it = read_.find(key);
    if (it == read_.end()) {
      const QDate start = session::MakeDate(year, 1, 1);
      // The whole calendar year from 1 January, DaysInYear days long.
      it = read_.emplace(key, ReadClassifiedDays(s, calendar, climateId, start, session::DaysInYear(year), year)).first;
    }
    return it->second ? &*it->second : nullptr;
  }

 private:
  std::map<std::pair<QString, int>, std::optional<ClassifiedDays>> read_;
};

}  // namespace

EndUseSplit SplitEndUses(const CustomerTypeRow& row) {
  // For a dwelling line with Number 100 and 1.5 GWh: el-specific 100 × 6300 / 1e6 = 0.63, hot
  // water 0.3, space heating 1.5 − 0.93 = 0.57 GWh.
  const double energy = static_cast<double>(row.Energy) / kWhPerGWh;
  const bool dwelling = row.TotalLoadClassId.compare(kDwellingClassId, Qt::CaseInsensitive) == 0 &&
                        row.CustomerId.compare(kCabinCustomerId, Qt::CaseInsensitive) != 0;
  // Any other line, cabins included, is all electricity-specific.
  if (!dwelling) return {energy, 0, 0};
  EndUseSplit split;
  split.ElSpecific = row.Number * kElSpecificKWhPerDwelling / kKWhPerGWh;
  split.HotWater = row.Number * kHotWaterKWhPerDwelling / kKWhPerGWh;
  split.SpaceHeating = energy - split.ElSpecific - split.HotWater;
  return split;
}

TemperatureCorrectionOutcome TemperatureCorrection(Session& s, const std::vector<QVariantMap>& cells) {
  TemperatureCorrectionOutcome out;
  session::Prompter& p = s.prompter();
  // The busy guard and the progress reporter last through every early return of the call.
  const session::BusyGuard busy(s.Busy, QStringLiteral("a temperature correction"));
  const QString caption = QStringLiteral("Temperature correction");
  std::unique_ptr<session::ProgressReporter> progress = p.progress(caption);
  const session::CurrentCase& c = s.Case;
  try {
    if (cells.empty()) {
      p.message(kSelectRowsFirst);
      return out;
    }
    const std::vector<YearlyLine> caseLines = ReadYearlyLines(s, c.CurrentCountryId, c.CurrentCaseId);
    // The span of years comes from the case's stored lines, not from the selected rows.
    const std::optional<YearSpan> years = YearsOf(caseLines);
    if (!years) {
      p.message(
          QStringLiteral("The lines of the case carry no YEAR: the temperature correction works on the "
                         "lines of given years."));
      return out;
    }

    model::CustomerAllocation lines;
    TotalloadNames names;
    // The first row missing a needed value ends the run before any estimation is prepared.
    for (const QVariantMap& row : cells) {
      QString refusal;
      std::optional<CustomerTypeRow> working = WorkingRow(s, row, names, refusal);
      if (!working) {
        p.message(refusal);
        return out;
      }
      lines.rows.push_back(std::move(*working));
    }

    std::optional<EstimationResult> r = PrepareYearlyRecords(s, std::move(lines));
    // A failed preparation ends the run without a message here.
    if (!r) return out;
    std::optional<estimation::DayCalendar> calendar = estimation::DayCalendar::Read(s, r->Dobject, r->TempBands);
    if (!calendar) return out;

    // The prepared rows are indexed from 1 to n.
    const int n = r->NumCustomerTypes();
    const bool numbersGiven = c.CaseInputMode == QLatin1String("N");
    std::optional<NormalPeriod> normal;
    OwnYears ownYears;
    YearTables tables(*years, caseLines);
    // A line whose own year cannot be read or completed (its reader said why) is left as stored.
    std::vector<char> refused(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
      progress->ShowProgress(caption, QStringLiteral("Progress: "), static_cast<double>(i) / n);
      CustomerTypeRow& row = r->CustomerAllocation[i];
      // A line without a climate of its own is estimated with the case's.
      const QString climate = row.ClimateId.isEmpty() ? c.CurrentClimateId : row.ClimateId;
      // Only a change from the previous line's climate reads a normal period again, so alternating
      // climates re-read it each time and each read counts in ClimateReads.
      if (!normal || normal->ClimateId != climate) {
        normal = ReadNormalPeriod(s, *r, *calendar, climate);
        if (!normal) return out;
        ++out.ClimateReads;
      }
      // A case of numbers takes NUMBER as given; otherwise the line's own year sets its number of
      // customers, and a nonzero result refuses the line.
      if (!numbersGiven) {
        const ClassifiedDays* own = ownYears.Get(s, *calendar, climate, row.Year);
        if (!own ||
            estimation::CalculateNumberOfCustomersForRow(s, *r, i, own->LoadTypes, own->Temperatures, own->Start,
                                                         static_cast<int>(own->LoadTypes.size())) != 0) {
          refused[static_cast<std::size_t>(i)] = 1;
          continue;
        }
      }
      // Worked example: 30 normal years, one customer's profile energy 450e6 Wh over them and 100
      // customers give 450e6 × 100 / 1e9 / 30 = 1.5 GWh.
      const double normalEnergy = ProfileEnergyOfDays(*r, i, normal->Days);
      row.EnergyTCorr = static_cast<float>(normalEnergy * row.Number / kWhPerGWh / normal->Years);
      // A line without energy, as in a case of numbers, takes the corrected energy in Wh, so the
      // energy written back and the registered graph show it.
      if (row.Energy == 0) row.Energy = static_cast<float>(static_cast<double>(row.EnergyTCorr) * kWhPerGWh);
      tables.Add(row);
    }
    // The progress display is closed before the write begins.
    progress.reset();

    // The corrected lines are written in one transaction: nothing is kept when the database fails.
    session::TransactionScope transaction(s.MainConnection);
    // Refused lines are skipped; a failed write returns before Commit, so Written stays false and
    // no graphs are made.
    if (!WriteBackLines(s, r->CustomerAllocation, out.LinesWritten, refused)) return out;
    transaction.Commit();
    out.Written = true;
    // Graphs are handed out only when the lines were committed.
    out.Graphs = tables.Graphs();
  } catch (const session::DbError& e) {
    // A database error is shown with its own description, any other exception with its what()
    // text.
    p.message(kw::session::FailureText(e, e.description()));
  } catch (const std::exception& e) {
    p.message(kw::session::FailureText(e, QString::fromStdString(e.what())));
  }
  return out;
}

}  // namespace kw::casesetup
