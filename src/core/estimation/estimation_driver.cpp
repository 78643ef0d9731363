#include "estimation/estimation_driver.h"

#include <QHash>
#include <cmath>
#include <optional>

#include "estimation/customer_numbers.h"
#include "estimation/display_units.h"
#include "estimation/engine_support.h"
#include "estimation/level_losses.h"
#include "estimation/load_type_index.h"
#include "estimation/voltage_levels.h"
#include "model/calendar.h"
#include "model/case_records.h"
#include "model/climate.h"
#include "model/customer_types.h"
#include "model/profiles.h"
#include "session/current_case.h"
#include "session/dates.h"

namespace kw::estimation {

using session::Session;

namespace {

const QString kCaseMode = QStringLiteral("Case");

class Driver {
 public:
  Driver(Session& s, const StatusText& status)
      : s_(s), status_(status), progress_(s.prompter().progress()), inUseMessages_(s.prompter().InUseMessages()) {}

  int Run(EstimationResult& r, bool loadAllLoadTypes, const QString& mode, int reportLevel, bool annualOfEveryLine);

 private:
  void Step(const QString& label, const QString& caption, const QString& text, double fraction) {
    if (!label.isEmpty() && status_) status_(label + detail::TimeOfDay());
    progress_->ShowProgress(caption, text, fraction);
  }
  int Stop(const QString& message, int result) {
    // A reader that found the file held by another program has told it: the estimation's own
    // words for the read that failed would be a second message of the one failure.
    if (s_.prompter().InUseMessages() == inUseMessages_) s_.prompter().message(message);
    return result;
  }
  int ReadLines(EstimationResult& r, const QString& mode);
  int CompleteLinesAndClasses(EstimationResult& r);
  void ChooseYear(EstimationResult& r, bool everyLine) const;
  int ReadClimate(EstimationResult& r);
  int DefineLoadTypes(EstimationResult& r);

  Session& s_;
  const StatusText& status_;
  std::unique_ptr<session::ProgressReporter> progress_;
  int inUseMessages_;  // as the estimation began
};

int Driver::Run(EstimationResult& r, bool loadAllLoadTypes, const QString& mode, int reportLevel,
                bool annualOfEveryLine) {
  const session::CurrentCase& c = s_.Case;
  Step({}, QStringLiteral("Read from database"), QStringLiteral("Start of estimation: "), 0);

  s_.ErrorContext = QStringLiteral("Error in reading case");
  if (session::ReadCurrentCase(s_) == session::kCaseFailed) return kEstimationStopped;
  if (const std::optional<QString> refusal = session::CasePeriodRefusal(c)) return Stop(*refusal, kEstimationStopped);
  r.Case = c;
  r.Mode = mode;

  Step(QStringLiteral("Level data are read: "), QStringLiteral("Read from Database"),
       QStringLiteral("Level data are read: "), 0);
  r.ReportLevel = std::max(reportLevel, 1);

  if (const int rc = ReadLines(r, mode); rc != 0) return rc;
  if (const int rc = CompleteLinesAndClasses(r); rc != 0) return rc;

  try {
    std::optional<model::VoltageLevelRead> levels =
        model::ReadVoltageLevels(s_, c.CurrentCountryId, c.CurrentGridId, r.NumVoltageLevels());
    if (!levels) return kVoltageLevelsFailed;
    r.VoltageLevels = std::move(levels->Levels);
    r.VoltageLevels.levels.resize(static_cast<std::size_t>(levels->LevelCount) + 1);
  } catch (const session::DbError& e) {
    return Stop(session::FailureText(e, e.description()), kVoltageLevelsFailed);
  }

  std::optional<model::TempBandTable> bands = model::ReadTempBands(s_, c.CurrentCountryId);
  if (!bands) return kEstimationStopped;
  std::optional<model::CalendarDefinition> calendar = model::DefineDobject(s_, *bands);
  if (!calendar) return kEstimationStopped;
  r.TempBands = std::move(*bands);
  r.Dobject = std::move(*calendar);

  Step(QStringLiteral("Read climate data : "), QStringLiteral("Read from Database"),
       QStringLiteral("Read climate data : "), 0.42);
  s_.ErrorContext = QStringLiteral("Error in reading climatedata");
  ChooseYear(r, annualOfEveryLine);
  if (const int rc = ReadClimate(r); rc != 0) return rc;

  Step(QStringLiteral("Define LoadTypePeriods: "), QStringLiteral("Define calendar"),
       QStringLiteral("Define load type periods : "), 0.44);
  if (const int rc = DefineLoadTypes(r); rc != 0) return rc;

  Step(QStringLiteral("Read total load profiles: "), QStringLiteral("Read from Database"),
       QStringLiteral("Read total load profiles : "), 0.44);
  s_.ErrorContext = QStringLiteral("Error in reading total load profiles");
  r.CustomerTypeProfiles = model::LoadCustomerTypeProfiles(s_, r.CustomerAllocation, r.Dobject, loadAllLoadTypes);

  Step(QStringLiteral("Estimate annual energy demand per cust.: "), QStringLiteral("Estimation"),
       QStringLiteral("Annual energy demand "), 0.46);
  s_.ErrorContext = QStringLiteral("Error in estimating number of customers");
  if (const int rc = CalculateNumberOfCustomers(s_, r); rc < 0) return rc;

  s_.ErrorContext = QStringLiteral("Error when estimating Pmax");
  Step({}, QStringLiteral("Estimation"), QStringLiteral("Estimation for voltage levels"), 0.54);
  EstimateVoltageLevels(r, status_);

  Step(QStringLiteral("Estimation of energy loss during year "), QStringLiteral("Estimation"),
       QStringLiteral("Energy loss "), 0.9);
  s_.ErrorContext = QStringLiteral("Error in estimating resistance losses");
  EstimateEnergyLoss(r);

  Step(QStringLiteral("Estimation of power loss in peak day: "), QStringLiteral("Estimation"),
       QStringLiteral("Estimate power loss "), 0.96);
  EstimatePowerLoss(r);

  Step(QStringLiteral("Finishing: "), QStringLiteral("Estimation"), QStringLiteral("Finishing "), 1.0);
  FinishEstimation(r);
  return kEstimationDone;
}

int Driver::ReadLines(EstimationResult& r, const QString& mode) {
  Step(QStringLiteral("Reading Customer allocation: "), QStringLiteral("Read from Database"),
       QStringLiteral("Reading Customer allocation: "), 0);
  std::optional<model::AllocationRead> read =
      model::ReadCustomerAllocation(s_, s_.Case.CurrentCountryId, s_.Case.CurrentCaseId, mode);
  if (!read) return Stop(QStringLiteral("Something wrong during ReadCustomerAllocation."), kEstimationStopped);
  const int n = read->Lines.NumCustomerTypes();
  if (n <= 0)
    return Stop(QStringLiteral("Customer allocation undefined.\nPlease define customer types that are connected to "
                               "the grid by pressing the button labeled 'customers' in the main window."),
                kEstimationStopped);
  if (n > model::MaxCustomerTypes)
    return Stop(
        QStringLiteral("Too many customer types: %1\nMax allowed customer types: %2\nReformulate and try again.")
            .arg(n)
            .arg(model::MaxCustomerTypes),
        kEstimationStopped);
  r.CustomerAllocation = std::move(read->Lines);
  return 0;
}

int Driver::CompleteLinesAndClasses(EstimationResult& r) {
  Step(QStringLiteral("Reading data defining Total load: "), QStringLiteral("Read from Database"),
       QStringLiteral("Reading data defining Total load: "), 0);
  const QString& country = s_.Case.CurrentCountryId;
  int levels = 0;
  r.TotalLoadClasses.assign(1, model::TotalLoadClassRow{});
  for (int i = 1; i <= r.NumCustomerTypes(); ++i) {
    model::CustomerTypeRow& line = r.CustomerAllocation[i];
    levels = std::max(levels, line.LevelId);
    const model::TotalloadName name = model::ReadTotalloadName(s_, country, line.CustomerId, line.TariffId);
    if (name.Status != model::kRowFound)
      return Stop(QStringLiteral("Undefined combination of tariff and customerid: ") + line.TariffId +
                      QStringLiteral(" ") + line.CustomerId,
                  name.Status);
    if (line.Description.isEmpty()) line.Description = name.Name;
    line.TotalLoadClassId = name.ClassId;
    line.Multiple = static_cast<float>(name.Multiple);
    for (int k = 1; k <= r.NoOfTotalLoadClasses(); ++k) {
      model::TotalLoadClassRow& cls = r.TotalLoadClasses[static_cast<std::size_t>(k)];
      if (cls.TotalLoadClassId == line.TotalLoadClassId) {
        line.ClassNo = k;
        line.ClassEndUse = cls.EndUse;
        cls.MemberRows.push_back(i);
        break;
      }
    }
    if (line.ClassNo == 0) {
      model::TotalLoadClassRow cls;
      cls.TotalLoadClassId = line.TotalLoadClassId;
      const model::TotalloadClass read = model::ReadTotalloadClass(s_, country, line.TotalLoadClassId);
      cls.Name = read.Name;
      cls.EndUse = read.EndUse;
      cls.MemberRows.push_back(i);
      r.TotalLoadClasses.push_back(cls);
      line.ClassNo = r.NoOfTotalLoadClasses();
      line.ClassEndUse = cls.EndUse;
    }
  }
  r.VoltageLevels.levels.assign(static_cast<std::size_t>(levels) + 1, model::VoltageLevelRow{});
  return 0;
}

// A case whose period is not its whole year still relates a line's annual energy to its number
// of customers by the year: the lines that find their number from their energy (every line where
// asked) get the days of the case's year too. Its customers are those of every day of the period,
// also of days past the year's end, so no other year is read.
void Driver::ChooseYear(EstimationResult& r, bool everyLine) const {
  r.Year = CaseYearDays{};
  if (r.Mode != kCaseMode || !r.Case.CasePartialPeriod) return;
  const int n = r.NumCustomerTypes();
  std::vector<char> rows(static_cast<std::size_t>(n) + 1, 0);
  bool any = false;
  for (int row = 1; row <= n; ++row) {
    const bool needed = everyLine || NumberFromAnnualEnergy(r.CustomerAllocation[row], r.Case.CaseInputMode);
    rows[static_cast<std::size_t>(row)] = needed ? 1 : 0;
    any = any || needed;
  }
  if (!any) return;
  r.Year.Start = QDate(r.Case.CaseYear, 1, 1);
  const int days = session::DaysInYear(r.Case.CaseYear);
  r.Year.Rows = std::move(rows);
  r.Year.Temperature = DayRowTable<float>(days, n);
  r.Year.LoadTypeIndex = DayRowTable<int>(days, n);
}

int Driver::ReadClimate(EstimationResult& r) {
  const session::CurrentCase& c = s_.Case;
  const int n = r.NumCustomerTypes();
  const bool caseMode = r.Mode == kCaseMode;
  const int days = r.CaseNoOfDays();
  r.DailyTemperature = DayRowTable<float>(caseMode ? std::max(days, 366) : days, n);
  if (!caseMode) return 0;
  r.CustomerAllocation[0].ClimateId = c.CurrentClimateId;
  const QDate start = r.CaseStartDate();
  const QDate end = start.addDays(days - 1);
  const bool year = r.Year.Days() > 0;
  const QDate yearEnd = r.Year.Start.addDays(r.Year.Days() - 1);
  const QDate first = year ? std::min(start, r.Year.Start) : start;
  const QDate last = year ? std::max(end, yearEnd) : end;
  // Each station is read once, over the period and, where lines need it, the case's year; the
  // weighted series depend on the station and the days only.
  struct Station {
    model::StationClimate stored;
    model::WeightedClimate period;
    std::optional<model::WeightedClimate> year;
  };
  QHash<QString, Station> read;
  for (int row = 0; row <= n; ++row) {
    model::CustomerTypeRow& line = r.CustomerAllocation[row];
    if (c.CurrentCaseId == QLatin1String("PROGN")) line.ClimateId = c.CurrentClimateId;
    auto it = read.find(line.ClimateId);
    if (it == read.end()) {
      model::StationClimate stored = model::StationClimate::Read(s_, line.ClimateId, first, last, true);
      model::WeightedClimate period = stored.Weighted(s_, start, days);
      it = read.insert(line.ClimateId, Station{std::move(stored), std::move(period), std::nullopt});
    }
    const model::WeightedClimate& climate = it->period;
    if (climate.Status == 2)
      return Stop(QStringLiteral("Missing climatedata for CLIMATEID  :") + line.ClimateId, kClimateMissing);
    if (climate.Status == -1)
      return Stop(model::MissingClimateMessage(s_, line.ClimateId, c.CaseYear, climate), kEstimationStopped);
    const std::span<float> column = r.DailyTemperature.Column(row);
    std::copy_n(climate.Temperatures.begin(), std::min<std::size_t>(climate.Temperatures.size(), column.size()),
                column.begin());
    r.ClimateName = climate.Name;
    r.LowestMeanTemperature = climate.Lowest;
    r.PeriodMeanTemperature = climate.Mean;

    if (!r.Year.Holds(row)) continue;
    if (!it->year) it->year = it->stored.Weighted(s_, r.Year.Start, r.Year.Days());
    if (it->year->Status != 0)
      return Stop(model::MissingClimateMessage(s_, line.ClimateId, c.CaseYear, *it->year) +
                      QStringLiteral("\nThe annual energy demand of the customer type is that of the whole year %1.")
                          .arg(c.CaseYear) +
                      QStringLiteral("\nCustomerid: ") + line.CustomerId + QStringLiteral("\n"),
                  kEstimationStopped);
    std::copy(it->year->Temperatures.begin(), it->year->Temperatures.end(), r.Year.Temperature.Column(row).begin());
  }
  return 0;
}

int Driver::DefineLoadTypes(EstimationResult& r) {
  const int n = r.NumCustomerTypes();
  const int days = r.CaseNoOfDays();
  const bool caseMode = r.Mode == kCaseMode;
  r.LoadTypeIndex = DayRowTable<int>(days, n);
  std::optional<DayCalendar> calendar = DayCalendar::Read(s_, r.Dobject, r.TempBands);
  if (!calendar) return kEstimationStopped;
  // Columns of one start and temperature series are alike: each is worked out once.
  QHash<QString, int> done;
  for (int row = 0; row <= n; ++row) {
    const model::CustomerTypeRow& line = r.CustomerAllocation[row];
    if (!caseMode) r.SetPeriod(session::MakeDate(line.Year, 1, 1), days);
    const QDate start = r.CaseStartDate();
    const QString key = start.toString(Qt::ISODate) + QChar(0x1f) + (caseMode ? line.ClimateId : QString());
    const std::span<int> column = r.LoadTypeIndex.Column(row);
    if (const auto it = done.constFind(key); it != done.constEnd()) {
      const std::span<const int> same = r.LoadTypeIndex.Column(*it);
      std::copy(same.begin(), same.end(), column.begin());
      continue;
    }
    const std::span<const float> temps = std::span<const float>(r.DailyTemperature.Column(row)).first(column.size());
    if (!calendar->FillLoadTypes(start, temps, column)) return kEstimationStopped;
    done.insert(key, row);
  }
  // The case's year of the lines that need it, once per climate.
  QHash<QString, int> yearDone;
  for (int row = 1; row <= n; ++row) {
    if (!r.Year.Holds(row)) continue;
    const QString& climate = r.CustomerAllocation[row].ClimateId;
    const std::span<int> column = r.Year.LoadTypeIndex.Column(row);
    if (const auto it = yearDone.constFind(climate); it != yearDone.constEnd()) {
      const std::span<const int> same = r.Year.LoadTypeIndex.Column(*it);
      std::copy(same.begin(), same.end(), column.begin());
      continue;
    }
    if (!calendar->FillLoadTypes(r.Year.Start, r.Year.Temperature.Column(row), column)) return kEstimationStopped;
    yearDone.insert(climate, row);
  }
  r.SeasonPeriods = calendar->Periods();
  // Every load type that occurs in any column, so that the profiles of every line's days are read.
  MarkLoadTypesUsed(r.Dobject, r.LoadTypeIndex.Column(0), true);
  for (int row = 1; row <= n; ++row) {
    MarkLoadTypesUsed(r.Dobject, r.LoadTypeIndex.Column(row), false);
    if (r.Year.Holds(row)) MarkLoadTypesUsed(r.Dobject, r.Year.LoadTypeIndex.Column(row), false);
  }
  return 0;
}

}  // namespace

void FinishEstimation(EstimationResult& r) {
  r.LargestRowPeak = 0;
  if (r.PeakInterval < 0) r.PeakInterval = 0;
  const int minutes = r.Case.IntegrationMinutes;
  if (minutes > 0) {
    for (int i = 1; i <= r.NumCustomerTypes(); ++i) {
      const double peak = r.CustomerAllocation[i].NonCoincidentPeak * 60.0 / minutes;
      if (std::fabs(peak) > std::fabs(r.LargestRowPeak)) r.LargestRowPeak = peak;
    }
  }
  r.Units = SelectDisplayUnits(r.PeakPower, r.IntervalsPerDay());
}

EstimationOutcome EstimateCaseLoad(Session& s, bool loadAllLoadTypes, const QString& mode, const StatusText& status,
                                   int reportLevel, bool annualOfEveryLine) {
  const session::BusyGuard busy(s.Busy, session::kTaskEstimation);
  EstimationOutcome out;
  EstimationResult r;
  Driver driver(s, status);
  try {
    out.Result = driver.Run(r, loadAllLoadTypes, mode, reportLevel, annualOfEveryLine);
  } catch (const EstimationError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    out.Result = kEstimationStopped;
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    out.Result = kEstimationStopped;
  } catch (const std::exception& e) {
    s.prompter().message(kw::session::FailureText(e, QString::fromStdString(e.what())));
    out.Result = kEstimationStopped;
  }
  if (out.Result == kEstimationDone) out.Estimation = std::move(r);
  return out;
}

}  // namespace kw::estimation
