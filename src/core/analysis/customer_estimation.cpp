/*
 * Runs the analysis of each selected single customer of a metered database over a period, and
 * writes one tab-separated report line, or a day listing, for each of them. EstExpectedValuesEC
 * builds a Run, whose Go reads the case climate when normalising, selects the customers through
 * the filter and calls Customer for each id. Customer reads the customer's days through
 * MeteredSource, applies the quality checks, sorts the days by load type and runs the regression.
 * A customer that fails a check throws Dropped and is reported and removed; Stopped and database
 * errors end the whole run. At the end, normalised results are all scaled by the mean of their
 * normal mean loads.
 */
#include "analysis/customer_estimation.h"

#include <QSqlQuery>
#include <algorithm>

#include "analysis/customer_period.h"
#include "analysis/metered_source.h"
#include "analysis/normalise.h"
#include "analysis/selection_filter.h"
#include "model/calendar.h"
#include "session/clipboard_table.h"
#include "session/current_case.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::analysis {

using session::CrLf;
using session::Format;
using session::GeneralNumber;

namespace {

const QChar kTab = QLatin1Char('\t');
const QString kCaption = QStringLiteral("Analysis of single customers");

// The report layout: Normalised ends each line with the normalised energy, Alias puts the alias in
// the first column, and Plain puts the customer name there.
enum class Variant { Normalised, Alias, Plain };

// A day's temperature in a listing: empty for a day without one, never the missing mark.
QString TemperatureCell(float t) { return t == Missing ? QString() : GeneralNumber(t); }

// Each line is its fields joined by tabs and ended by CrLf.
void AppendLine(session::ReportText& report, const QStringList& fields) {
  report.AppendReportText(fields.join(kTab));
  report.AppendReportText(CrLf);
}

// Only the first and last columns change with the variant; the padded cells keep the two heading
// lines aligned column by column.
void AppendHeading(session::ReportText& report, Variant v) {
  const QString lastTop = v == Variant::Normalised ? QStringLiteral("N. energy") : QStringLiteral("Time Of use");
  const QString lastBottom = v == Variant::Normalised ? QStringLiteral("[kWh]") : QString(11, QLatin1Char(' '));
  const QString firstTop = v == Variant::Alias ? QStringLiteral("Alias   ") : QStringLiteral("Customer");
  const QString firstBottom = v == Variant::Alias ? QString(8, QLatin1Char(' ')) : QStringLiteral("Name    ");
  report.AppendReportText(CrLf);
  AppendLine(report,
             {firstTop, QStringLiteral("SINGLECUSTID"), QStringLiteral("Number     "), QStringLiteral("   Energy "),
              QStringLiteral("   Pmax  "), QStringLiteral("Temperature"), lastTop});
  AppendLine(report,
             {firstBottom, QString(12, QLatin1Char(' ')), QStringLiteral("Days       "), QStringLiteral("    [kWh] "),
              QStringLiteral("   [kW]  "), QStringLiteral("korrelation"), lastBottom});
  report.AppendReportText(CrLf);
}

// The selected customers' ids, in id order.
QStringList SelectedCustomers(const session::Connection& metered, const session::Where& where) {
  QStringList ids;
  // The SQL and its bound values come from the same Where, so the placeholders and the values stay
  // in step.
  QSqlQuery q = metered.query(QStringLiteral("SELECT SINGLECUSTID FROM SINGLECUSTINFO") + where.sql() +
                                  QStringLiteral(" ORDER BY SINGLECUSTID"),
                              where.values());
  while (q.next()) ids << session::TextOf(q.value(0));
  return ids;
}

// Why a customer is passed over; the run goes on with the next one.
struct Dropped {
  QString text;
};
// Why the whole run stops; the calendar or the climate reader has said why. `failedRead`: what
// it could not read is there, only not to be read now or whole (a calendar read that failed).
struct Stopped {
  // Go copies failedRead into the result's Stopped flag, so a Stopped without it ends the run
  // without marking the result as stopped.
  bool failedRead = false;
};

class Run {
 public:
  // The source covers the request's whole period; the intervals and the number of load types are
  // fixed for the run by the case and the calendar.
  Run(session::Session& s, session::MeteredDatabase& metered, const model::ModelState& calendar,
      const CustomerEstimationRequest& r, session::ReportText& report)
      : s_(s),
        calendar_(calendar),
        r_(r),
        report_(report),
        source_(s, metered, calendar, r.PeriodStart, r.PeriodEnd),
        intervals_(s.Case.IntervalsPerDay),
        numLoadTypes_(calendar.Dobject.MaxLoadType) {}

  CustomerEstimation Go() {
    CustomerEstimation out;
    out.Results.Intervals = intervals_;
    out.Results.NumLoadTypes = numLoadTypes_;
    auto progress = s_.prompter().progress(kCaption);
    normalise_ = r_.Normalise;
    if (normalise_) {
      // The case's climate is the common one; the analysis keeps its own climate and calendar.
      session::CurrentCase read;
      // A case that cannot be read (said) is no case without a climate.
      if (session::ReadCurrentCase(s_, session::CaseKeep::ClimateAndCalendar, &read) == session::kCaseFailed) {
        out.Stopped = true;
        return out;
      }
      common_ = session::TrimBlanks(read.CurrentClimateId);
      if (common_.isEmpty()) {
        s_.prompter().message(
            QStringLiteral("You have asked for normalisation of values to the normal place.\n"
                           "The values will be normalised to a common climate (Given by the case data).\n"
                           "No such common climate is defined, normalisation will therefore be turned off."));
        // With no common climate the run goes on without normalisation, and the variant chosen
        // below follows from that.
        normalise_ = false;
      }
    }
    // The variant is chosen after normalisation may have been turned off, normalised taking
    // precedence over alias and alias over plain.
    variant_ = normalise_ ? Variant::Normalised : source_.Metered().UsesAlias ? Variant::Alias : Variant::Plain;
    // With ShowData set the report holds day listings instead, so no heading is written.
    if (!r_.ShowData) AppendHeading(report_, variant_);

    QString error;
    const std::optional<session::Where> where = CustomerSelection(source_.Metered(), r_.CustomerFilter, error);
    // A filter that cannot become a selection is reported, and the run returns with neither
    // AnalysisOk nor Stopped set.
    if (!where) {
      s_.prompter().message(error);
      return out;
    }
    QStringList ids;
    try {
      ids = SelectedCustomers(source_.Metered(), *where);
    } catch (const session::DbError& e) {
      s_.prompter().message(
          session::StoppedWorkText(e, e.description(), r_.Work + QStringLiteral(" stopped: nothing is stored.")));
      out.Stopped = true;
      return out;
    }
    progress->ShowProgress(kCaption, QStringLiteral("Starting analysis "), 0);
    // No customers selected: a message, and AnalysisOk and Stopped both stay false.
    if (ids.isEmpty()) {
      s_.prompter().message(QStringLiteral("No single customers are selected !"));
      return out;
    }
    // A calendar that cannot be read has said why.
    if (!source_.Ready()) {
      out.Stopped = true;
      return out;
    }

    for (const QString& id : ids) {
      // kept is the count before this customer; the Dropped, Stopped and other-exception handlers
      // cut the results back to it, removing any partial result the customer added.
      const int kept = out.Results.Count();
      try {
        Customer(id, out.Results, *progress, ids.size());
      } catch (const Dropped& d) {
        out.Results.Customers.resize(static_cast<std::size_t>(kept), CustomerResult());
        // alias_ belongs to the failing customer, set by Customer before the throw; it is 0 when
        // not in alias mode or when the throw came before the alias was read.
        AppendLine(report_, {QString::number(alias_), id, d.text});
      } catch (const Stopped& stop) {
        out.Results.Customers.resize(static_cast<std::size_t>(kept), CustomerResult());
        out.Stopped = stop.failedRead;
        return out;
      } catch (const session::DbError& e) {
        // A read that fails, as every read does once another program holds the file, would leave
        // a profile of the customers read before it.
        s_.prompter().message(session::StoppedWorkText(e, e.description(),
                                                       r_.Work + QStringLiteral(" stopped at the single customer ") +
                                                           id + QStringLiteral(": nothing is stored.")));
        out.Stopped = true;
        return out;
      } catch (const std::exception& e) {
        // Any other exception is reported and listed, and the run goes on with the next customer,
        // as it does after a dropped one.
        out.Results.Customers.resize(static_cast<std::size_t>(kept), CustomerResult());
        const QString what = QString::fromStdString(e.what());
        s_.prompter().message(session::FailureText(
            e, QStringLiteral("Error in EstExpectedValuesEC during singlecustomerid: ") + id + QLatin1Char(' ') + what));
        AppendLine(report_, {QString::number(alias_), id, what});
      }
    }
    // Customers with normal mean loads 2, 3 and 4 give f = 3, and every kept result is scaled by
    // it; a run with no normalised customer scales nothing.
    if (normalise_ && normalisedCount_ > 0) {
      const float f = static_cast<float>(normalSum_ / normalisedCount_);
      for (CustomerResult& c : out.Results.Customers) c.Scale(f);
    }
    out.Normalised = normalise_;
    // AnalysisOk is set even when every customer was dropped.
    out.AnalysisOk = true;
    return out;
  }

 private:
  void Customer(const QString& id, CustomerResults& results, session::ProgressReporter& progress, int base) {
    // alias_ is reset first, so a line for a customer dropped before its info is read shows 0.
    alias_ = 0;
    const model::SingleCustInfo info = source_.Info(id);
    // An id without info is listed and skipped without a throw, so nothing is added and the run
    // goes on.
    if (!info.Found) {
      AppendLine(report_, {info.Name, id, QStringLiteral("Too short data period!")});
      return;
    }
    if (source_.Metered().UsesAlias) alias_ = info.Alias;

    // The metered span must begin before the period's last day and end after its first one: a
    // span that meets the period only on its first or last day is not analysed.
    QDate start = r_.PeriodStart;
    QDate end = r_.PeriodEnd;
    // For a period from day 10 to day 20, a span ending on day 10 is dropped, while a span from
    // day 5 to day 15 is clipped to days 10 to 15 below.
    if (info.FirstDate == session::ZeroDate || info.FirstDate >= r_.PeriodEnd || info.LastDate <= r_.PeriodStart)
      throw Dropped{QStringLiteral("Missing values")};
    if (info.FirstDate > start) start = info.FirstDate;
    if (info.LastDate < end) end = info.LastDate;

    QString climate;
    // Climate correction applies only while a climate is selected; otherwise climate stays empty.
    if (r_.ClimateCorr && !session::TrimBlanks(s_.Selection.SelectedClimateId).isEmpty()) {
      climate = info.ClimateId;
      const model::ClimatePeriod cp = source_.ClimatePeriodOf(climate);
      // Status 1 ends the run without marking it; status 0 clips the span to the climate's data;
      // any other status leaves the span as it is.
      if (cp.Status == 1) throw Stopped{};
      if (cp.Status == 0) {
        if (cp.First > start) start = cp.First;
        if (cp.Last < end) end = cp.Last;
      }
    }

    // ReadDays fills period_, which the day fill, sorting, regression and listing below all read.
    const model::MeteredPeriod read =
        source_.ReadDays(id, info.Alias, start, end, Missing, r_.QualityCheck, r_.SkipEstimatedDays, period_);
    const int n = read.Count;
    const float energy = read.Energy;
    const float pmax = read.PeakValue;
    // The checks run in this order, so a customer failing several gets the first one's message:
    // an energy of 0 or less under a positive peak is a load factor below any limit.
    if (pmax == 0 || n == 0) throw Dropped{QStringLiteral("Missing values")};
    // The load factor scaled to a year: energy 20 kWh and peak 2 kW over 96 values at 96 intervals
    // a day, one day, give 20 / 2 × 365 / 1 = 3650; only values below 100 are dropped.
    const float u = energy / pmax * 365.0f / (static_cast<float>(n) / static_cast<float>(intervals_));
    if (u < 100) throw Dropped{QStringLiteral("Too low load factor")};
    // A negative quality check is a minimum energy (−1000 drops customers under 1000 kWh); a check
    // of 3 or more is a peak limit.
    if (r_.QualityCheck < 0 && energy < static_cast<float>(-r_.QualityCheck))
      throw Dropped{QStringLiteral("Too low annual consumpt")};
    if (r_.QualityCheck >= 3 && pmax > static_cast<float>(r_.QualityCheck))
      throw Dropped{QStringLiteral("Pmax too high")};
    if (read.Status != 0) throw Dropped{QStringLiteral("Missing climate data")};
    // At 96 intervals a day, fewer than 96 values read is less than one day.
    if (n < intervals_ || energy <= 0) throw Dropped{QStringLiteral("Less than 24 hours of data")};

    switch (source_.Days(climate, start, period_.Temperatures, period_.LoadTypes)) {
      case MeteredSource::DayFill::NoTemperature:
        // Missing temperatures drop only this customer; a calendar that fails stops the run and
        // marks it as a failed read.
        throw Dropped{QStringLiteral("Missing climate data")};
      case MeteredSource::DayFill::CalendarFailed:
        throw Stopped{true};
      case MeteredSource::DayFill::Ok:
        break;
    }

    // The result is added before the regression and the normalisation, so a later Dropped or
    // Stopped relies on Go to cut it back out.
    results.Customers.emplace_back(id, intervals_, numLoadTypes_);
    CustomerResult& result = results.Customers.back();
    result.Name = info.Name;
    result.Alias = alias_;
    const int c = results.Count();
    // The fraction is the results so far over all selected ids, so dropped customers keep it below
    // 1 at the end.
    progress.ShowProgress(kCaption, QStringLiteral("Analysis: ") + QString::number(c), static_cast<double>(c) / base);

    const SortedDays sorted = SortDaysByLoadType(period_, numLoadTypes_, r_.QualityCheck);
    // Reaching the limit is only reported; the analysis goes on with the days as sorted.
    if (sorted.LimitReached)
      s_.prompter().message(QStringLiteral("The number of days is too large: single customer ") + id +
                            QStringLiteral(" has more than ") + QString::number(MaxLoadTypeDays) +
                            QStringLiteral(" days of one load type.\nPlease define a shorter period."));
    const LoadTypeDays& days = sorted.ByLoadType;
    if (r_.ShowData) ListDays(id, days);
    // The first regression uses a factor of 1; when normalising it runs again, scaled by the
    // inverse of the normal mean load, and the second correlation is the one reported.
    float correlation = RegressionAnalysis(period_, days, 1.0f, result);

    NormalisedLoad normal;
    if (normalise_) {
      normal = Normalise(result, start);
      normalSum_ += normal.NormalMeanLoad;
      ++normalisedCount_;
      correlation = RegressionAnalysis(period_, days, 1.0f / normal.NormalMeanLoad, result);
    }
    // A listing run writes no summary line.
    if (r_.ShowData) return;
    // The energy at the common climate, kWh: the mean modelled load over the hours it was modelled.
    const float hours = static_cast<float>(normal.NormalIntervalCount) * 24.0f / static_cast<float>(intervals_);
    const QString last = variant_ == Variant::Normalised
                             ? Format(normal.NormalMeanLoad * hours, QStringLiteral("######0.0"))
                             : Format(u, QStringLiteral("#0.00"));
    AppendLine(report_, {variant_ == Variant::Alias ? QString::number(alias_) : info.Name, id,
                         GeneralNumber(static_cast<double>(n) / intervals_), Format(energy, QStringLiteral("#####0")),
                         Format(pmax, QStringLiteral("#####0.0")), Format(correlation, QStringLiteral("#0.00")), last});
  }

  // The customer at the common climate; drops it when it cannot be brought there.
  NormalisedLoad Normalise(const CustomerResult& first, const QDate& start) {
    // The common climate's temperatures and load types are sized to the period's days and preset
    // to missing and 0 before the fill.
    const std::size_t days = static_cast<std::size_t>(period_.Days());
    commonTemps_.assign(days, Missing);
    commonLoadTypes_.assign(days, 0);
    const MeteredSource::DayFill fill = source_.Days(common_, start, commonTemps_, commonLoadTypes_);
    // A missing common climate is reported with its year, then falls to the Dropped below, as does
    // any other result that is neither Ok nor a calendar failure.
    if (fill == MeteredSource::DayFill::NoTemperature)
      s_.prompter().message(QStringLiteral("When normalising metered values: Missing climatedata for year ") +
                            QString::number(start.year()) + QStringLiteral(" CLIMATEID :") + common_);
    if (fill == MeteredSource::DayFill::CalendarFailed) throw Stopped{true};
    if (fill != MeteredSource::DayFill::Ok) throw Dropped{QStringLiteral("Fail of normalisation")};
    NormalisedLoad normal =
        NormaliseMeteredEnergy(period_, commonTemps_, commonLoadTypes_, first, calendar_.Dobject, r_.QualityCheck);
    // A failed normalisation shows its message only when it has one; the customer is dropped
    // either way.
    if (!normal.Ok) {
      if (!normal.Message.isEmpty()) s_.prompter().message(normal.Message);
      throw Dropped{QStringLiteral("Fail of normalisation")};
    }
    return normal;
  }

  void ListDays(const QString& id, const LoadTypeDays& days) {
    const model::CalendarDefinition& d = calendar_.Dobject;
    // Season and day type are compared upper-cased, and "*" matches any.
    const QString season = r_.ShowSeasonId.toUpper();
    const QString daytype = r_.ShowDaytypeId.toUpper();
    // The listing runs in date order, as the days were read.
    std::vector<int> listed;
    for (const std::vector<int>& list : days) listed.insert(listed.end(), list.begin(), list.end());
    // The days grouped by load type are day indexes into period_, so merging and sorting them
    // restores date order.
    std::sort(listed.begin(), listed.end());
    for (const int day : listed) {
      const std::size_t lt = static_cast<std::size_t>(period_.LoadTypes[static_cast<std::size_t>(day)]);
      const bool seasonOk = season == QLatin1String("*") || season == d.LoadTypeSeasonId[lt].toUpper();
      const bool daytypeOk = daytype == QLatin1String("*") || daytype == d.LoadTypeDaytypeId[lt].toUpper();
      if (!seasonOk || !daytypeOk) continue;
      QStringList fields{id,
                         session::GeneralDate(period_.Start.addDays(day)),
                         d.LoadTypeSeasonId[lt],
                         d.LoadTypeDaytypeId[lt],
                         d.LoadTypeTempBandId[lt],
                         TemperatureCell(period_.Temperatures[static_cast<std::size_t>(day)])};
      // The day's values follow, a no-value mark shown as an empty cell.
      for (const float v : period_.Day(day)) fields << (metered::IsNoValue(v) ? QString() : GeneralNumber(v));
      AppendLine(report_, fields);
    }
  }

  session::Session& s_;
  const model::ModelState& calendar_;
  const CustomerEstimationRequest& r_;
  session::ReportText& report_;
  MeteredSource source_;
  int intervals_;
  int numLoadTypes_;
  bool normalise_ = false;
  QString common_;
  Variant variant_ = Variant::Plain;
  int alias_ = 0;
  double normalSum_ = 0;
  int normalisedCount_ = 0;
  CustomerPeriod period_;
  std::vector<float> commonTemps_;
  std::vector<int> commonLoadTypes_;
};

}  // namespace

// The current country's temperature bands are read first because the calendar definition is built
// from them; if either read fails, nothing is returned.
std::optional<model::ModelState> ReadAnalysisCalendar(session::Session& s) {
  std::optional<model::TempBandTable> bands = model::ReadTempBands(s, s.Case.CurrentCountryId);
  if (!bands) return std::nullopt;
  std::optional<model::CalendarDefinition> dobject = model::DefineDobject(s, *bands);
  if (!dobject) return std::nullopt;
  return model::ModelState{std::move(*bands), std::move(*dobject)};
}

CustomerEstimation EstExpectedValuesEC(session::Session& s, session::MeteredDatabase& metered,
                                       const model::ModelState& calendar, const CustomerEstimationRequest& r,
                                       session::ReportText& report) {
  // A new Run for each call, so normalisation sums and aliases never carry over from one run to
  // the next.
  return Run(s, metered, calendar, r, report).Go();
}

}  // namespace kw::analysis
