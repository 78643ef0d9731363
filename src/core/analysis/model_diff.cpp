/*
 * MakeModelDiff reads the analysis calendar, runs the customer estimation twice with one request
 * whose period it moves from the 20 years up to the dividing date to the dividing date through
 * today, pairs the two result sets by customer id, and writes one table per temperature and load
 * type with the mean change and its band per interval. PairCustomers and DifferenceOf only compute
 * and touch no session state. MakeModelDiff holds the session busy, owns the report, and sets the
 * session's current season and day type for each load type it writes. A DbError ends the run with
 * a message and leaves Ok false.
 */
#include "analysis/model_diff.h"

#include <QDateTime>
#include <QHash>
#include <cmath>

#include "analysis/customer_estimation.h"
#include "analysis/statistical_addition.h"
#include "common/statistics.h"
#include "model/calendar.h"
#include "session/busy.h"
#include "session/clipboard_table.h"
#include "session/format.h"

namespace kw::analysis {

using session::CrLf;

// The pairs point into `before.Customers` and `after.Customers`, so both result sets must outlive
// them. Ids are upper-cased on both sides; if `after` holds one id twice, the later insert
// replaces the earlier, so the last one is paired. Customers of `before` with no partner are
// dropped, and the pairs keep `before`'s order.
std::vector<CustomerPair> PairCustomers(const CustomerResults& before, const CustomerResults& after) {
  QHash<QString, const CustomerResult*> afterById;
  for (const CustomerResult& a : after.Customers) afterById.insert(a.SingleCustId.toUpper(), &a);
  std::vector<CustomerPair> pairs;
  for (const CustomerResult& b : before.Customers) {
    // value() yields a null pointer for an id missing from `after`, so the condition skips that
    // customer.
    if (const CustomerResult* a = afterById.value(b.SingleCustId.toUpper())) pairs.emplace_back(&b, a);
  }
  return pairs;
}

Difference DifferenceOf(const std::vector<CustomerPair>& pairs, int lt, int interval, float temperature) {
  std::vector<double> d;
  for (const auto& [b, a] : pairs) {
    if (!b->HasResult(lt) || !a->HasResult(lt)) continue;
    const std::size_t cb = b->Cell(lt, interval);
    const std::size_t ca = a->Cell(lt, interval);
    d.push_back((static_cast<double>(a->ValueAt0[ca]) - b->ValueAt0[cb]) +
                (static_cast<double>(a->Gradient[ca]) - b->Gradient[cb]) * temperature);
  }
  Difference out;
  out.Pairs = static_cast<int>(d.size());
  // No usable pair: Mean and H stay 0, and the report line shows 0.000 in all three columns.
  if (d.empty()) return out;
  double sum = 0;
  for (const double v : d) sum += v;
  out.Mean = sum / out.Pairs;
  // A single pair gives a mean but no spread, so H stays 0 and the band collapses to the mean.
  if (out.Pairs < 2) return out;
  double ss = 0;
  for (const double v : d) ss += (v - out.Mean) * (v - out.Mean);
  // Sample standard deviation, divided by Pairs − 1.
  const double sd = std::sqrt(ss / (out.Pairs - 1));
  // The Student t factor for 0.05 / 2 with Pairs − 1 degrees of freedom times the standard error
  // sd / √Pairs.
  out.H = common::StudentT(out.Pairs - 1, 0.05f / 2) * sd / std::sqrt(out.Pairs);
  return out;
}

ModelDiffOutcome MakeModelDiff(session::Session& s, session::MeteredDatabase& metered, const ModelDiffRequest& r) {
  // The guard holds the busy state until the function leaves, on every return and on the caught
  // exception.
  session::BusyGuard busy(s.Busy, kTaskAnalysis);
  ModelDiffOutcome out;
  try {
    const std::optional<model::ModelState> read = ReadAnalysisCalendar(s);
    // The calendar reader has already shown its message; Ok stays false.
    if (!read) return out;
    const model::ModelState& calendar = *read;
    const model::CalendarDefinition& d = calendar.Dobject;

    session::ReportText report;
    AppendAnalysisHead(
        report, AnalysisHeadLines(s, QStringLiteral("Difference (MakeModelDiff)"), r.CustomerId, r.TariffId,
                                  QStringLiteral("Dividing date:       ") + session::GeneralDate(r.DividingDate)));

    CustomerEstimationRequest er;
    er.QualityCheck = r.QualityCheck;
    er.CustomerFilter = r.CustomerFilter;
    er.ClimateCorr = r.ClimateCorr;
    er.SkipEstimatedDays = r.RemoveEstimatedDays;
    er.Work = QStringLiteral("The analysis of differences");
    // The dividing date ends the first period and starts the second, so that day falls in both
    // runs.
    er.PeriodStart = r.DividingDate.addYears(-20);
    er.PeriodEnd = r.DividingDate;
    const CustomerEstimation before = EstExpectedValuesEC(s, metered, calendar, er, report);
    // When the run before fails, the run after is never started.
    if (!before.AnalysisOk) return out;
    er.PeriodStart = r.DividingDate;
    er.PeriodEnd = r.Today;
    const CustomerEstimation after = EstExpectedValuesEC(s, metered, calendar, er, report);
    // An empty result before is not refused here: the pairs are then empty and every interval
    // prints zeros.
    if (!after.AnalysisOk || after.Results.Count() == 0) return out;

    const std::vector<CustomerPair> pairs = PairCustomers(before.Results, after.Results);
    const QChar tab = QLatin1Char('\t');
    const QString picture = QStringLiteral("#.000");
    // The whole block of load types is written once for −15 degrees and again for 0 degrees.
    for (const int t : {-15, 0}) {
      for (int lt = 1; lt <= d.MaxLoadType; ++lt) {
        const QString season = d.LoadTypeSeasonId[static_cast<std::size_t>(lt)];
        const QString daytype = d.LoadTypeDaytypeId[static_cast<std::size_t>(lt)];
        // Shared session state: after the loop it is left on the last load type's season and day
        // type.
        s.Selection.CurrentSeasonId = season;
        s.Selection.CurrentDaytypeId = daytype;
        report.AppendReportText(CrLf + QStringLiteral("Temp.: ") + tab + QString::number(t) + CrLf);
        report.AppendReportText(QStringLiteral("Customerid") + tab + r.CustomerId + CrLf);
        report.AppendReportText(QStringLiteral("Tariff    ") + tab + r.TariffId + CrLf);
        report.AppendReportText(QStringLiteral("Day type  ") + tab + daytype + CrLf);
        report.AppendReportText(QStringLiteral("Season    ") + tab + season + CrLf);
        report.AppendReportText(QStringLiteral("Tempband  ") + tab +
                                d.LoadTypeTempBandId[static_cast<std::size_t>(lt)] + CrLf + CrLf);
        report.AppendReportText(QStringLiteral("Interval") + tab + QStringLiteral("Difference -") + tab +
                                QStringLiteral("Difference ") + tab + QStringLiteral("Difference +") + CrLf);
        // The interval count comes from the case, and DifferenceOf reads each customer's cell for
        // (lt, i).
        for (int i = 0; i < s.Case.IntervalsPerDay; ++i) {
          const Difference diff = DifferenceOf(pairs, lt, i, static_cast<float>(t));
          // The columns are lower bound, mean and upper bound.
          report.AppendReportText(QString::number(i + 1) + tab + session::Format(diff.Mean - diff.H, picture) + tab +
                                  session::Format(diff.Mean, picture) + tab +
                                  session::Format(diff.H + diff.Mean, picture) + CrLf);
        }
      }
    }
    out.ReportText = report.Text();
    out.Ok = true;
  } catch (const session::DbError& e) {
    // The error text is prefixed with the function's name and the DbError's description.
    s.prompter().message(kw::session::FailureText(e, QStringLiteral("Error in MakeModelDiff: ") + e.description()));
  }
  return out;
}

}  // namespace kw::analysis
