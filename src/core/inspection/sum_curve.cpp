/*
 * Builds a total-load curve, interval by interval, over chosen customers and a chosen period.
 * SumCurve confirms the command and fills the analysis dialog's values with a period proposed from
 * the stored days. It lets the chooser edit those values, then fixes the period with
 * SumCurvePeriod. Each customer is read into one reused MeteredSeries, and AddToSumCurve adds its
 * usable days into a PowerTotal. SumCurveGraph turns the total into a one-series line graph
 * labelled per interval.
 */
#include "inspection/sum_curve.h"

#include <algorithm>

#include "metered/day_curves.h"
#include "session/busy.h"
#include "session/database.h"
#include "session/format.h"

namespace kw::inspection {

analysis::AnalysisPeriod SumCurvePeriod(const analysis::AnalyseDialogValues& v, const QDate& today) {
  analysis::AnalysisPeriod p =
      analysis::PeriodOf(analysis::AbaOf(v), v.SelectedDate, v.NumberOfDays, today, analysis::PeriodUse::TotalDemand);
  // The period never reaches today: a last day of today or later becomes yesterday.
  if (p.Last >= today) p.Last = today.addDays(-1);
  return p;
}

bool AddToSumCurve(const MeteredSeries& c, metered::PowerTotal& sum) {
  // A customer with no value read adds nothing and is not counted. A customer with values is
  // counted even when every day is skipped below.
  if (c.Read.Count <= 0) return false;
  const size_t n = static_cast<size_t>(c.Intervals);
  // Days beyond the total's capacity (size / n) are ignored, so a longer series cannot write past
  // its end.
  const int days = std::min(c.Days, static_cast<int>(sum.Size() / n));
  for (int d = 0; d < days; ++d) {
    // A day not stored, or one that CheckDayValues flags, is left out of the total.
    if (!c.Stored[static_cast<size_t>(d)] || model::CheckDayValues(0, c.Values, d + 1, c.Intervals, 0)) continue;
    // Day d lands at offset d * n; with 24 intervals, the day at index 2 starts at offset 48.
    sum.Add(c.Day(d), static_cast<size_t>(d) * n);
  }
  return true;
}

common::GraphRequest SumCurveGraph(const metered::PowerTotal& sum, const QDate& first, int n, int counted) {
  const int days = static_cast<int>(sum.Size()) / n;
  common::GraphRequest g;
  g.GraphType = common::kGraphLine;
  g.GraphSource = common::kGraphSourceArray;
  g.GraphYTitle = QStringLiteral("kWh/h");
  g.GraphSeriesNames = {QStringLiteral("kWh/h")};
  g.GraphXTitle = QStringLiteral("Hour");
  g.GraphTitle = QStringLiteral("Total metered load for ") + QString::number(counted) + QStringLiteral(" customers.");
  g.GraphValues = common::GraphValueArray(static_cast<int>(sum.Size()), 1);
  g.GraphXLabels.reserve(static_cast<qsizetype>(sum.Size()));
  for (int d = 0; d < days; ++d) {
    const QString date = session::GeneralDate(first.addDays(d)) + QLatin1Char(':');
    for (int j = 1; j <= n; ++j) {
      // GraphValues is indexed from 1, and point p reads total index p - 1. With n = 24, the first
      // interval of the day at index 1 is p = 25, read from index 24.
      const int p = d * n + j;
      g.GraphXLabels << date + QString::number(j);
      g.GraphValues(p, 1) = sum.At(static_cast<size_t>(p - 1));
    }
  }
  return g;
}

std::optional<InspectionOutput> SumCurve(metered::MeteredWindow& w, analysis::AnalyseDialogValues& v,
                                         const AnalyseDialogChooser& choose, const QDate& today) {
  session::Session& s = w.MeteredSession();
  // Only Yes goes on. No is the default, and No or Cancel ends the command.
  if (s.prompter().ask(QStringLiteral("Calculation of total demand per interval for a number of customers"),
                       session::Buttons::YesNoCancel, QStringLiteral("Sum curve"),
                       session::Button::No) != session::Button::Yes)
    return std::nullopt;
  // The period proposed ends on the last day the database holds (before today), on a dated
  // period: the days before or after the date chosen.
  std::optional<std::pair<QDate, QDate>> stored;
  try {
    stored = StoredDays(w.Database());
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(
        e, QStringLiteral(" Error when calculating total demand for a group of customers: ") + e.description()));
    return std::nullopt;
  }
  // The dialog starts with the quality check on, no normalising, a start ten years back, an end
  // ten years ahead plus a day, and 365 days from today.
  v.QualityCheck = 1;
  v.Normalise = false;
  v.SetStartDate(today.addYears(-10));
  v.SelectedDate = today;
  v.EndDate = today.addYears(-10).addYears(20).addDays(1);
  v.MsgText = QStringLiteral("Indicate start date:");
  v.ShowBeforeAfter = true;
  v.ShowNumberOfDays = true;
  v.NumberOfDays = 365;
  if (stored) {
    // The proposal ends at the last stored day, but never later than yesterday.
    const QDate last = std::min(stored->second, today.addDays(-1));
    // "All" sums the days before today, which hold none here.
    if (v.ABA == analysis::kPeriodAll && last < today.addDays(-1)) v.ABA = analysis::kPeriodBefore;
    // After counts forward from the selected date, so that date is set NumberOfDays - 1 before the
    // last day, though not before the first stored day: with 365 days it is last - 364. Otherwise
    // the days before the date are taken, so the date is the day after the last.
    v.SelectedDate =
        v.ABA == analysis::kPeriodAfter ? std::max(stored->first, last.addDays(1 - v.NumberOfDays)) : last.addDays(1);
  }
  // The sum reads the metered database alone.
  v.UsesCalendar = false;
  choose(v);
  if (v.Status == analysis::kDialogCancelled) return std::nullopt;
  const analysis::AnalysisPeriod period = SumCurvePeriod(v, today);
  const int days = DaysBetween(period.First, period.Last);

  const std::optional<QList<int>> rows = SelectedOrCurrentRows(w);
  if (!rows) return std::nullopt;
  const session::BusyGuard busy(s.Busy, kTaskInspection);
  try {
    const int n = metered::CaseDayIntervals(s);
    // The total has one slot for each interval of each day in the period, summed across customers.
    metered::PowerTotal sum(static_cast<size_t>(days) * static_cast<size_t>(n));
    int counted = 0;
    // One series serves every customer in turn.
    MeteredSeries c;
    for (const int row : *rows) {
      // An empty period reads no customer: the graph is empty and counted stays 0.
      if (days == 0) break;
      c.Id = CustomerIdOf(w, row);
      // The days are keyed by the ALIAS of the customer's row where the database keys them so.
      const QVariant alias = w.Database().UsesAlias ? w.RowValue(row, QStringLiteral("ALIAS")) : QVariant();
      c.Info.Alias = session::IsNull(alias) ? -1 : alias.toInt();
      ReadCustomerPeriod(s, w.Database(), c, period.First, period.Last, 0.0f, 0, false);
      // A customer whose days could not be read (its failure was told) leaves no curve to show.
      if (c.Read.Failed) return std::nullopt;
      if (AddToSumCurve(c, sum)) ++counted;
    }
    common::GraphRequest g = SumCurveGraph(sum, period.First, n, counted);
    s.prompter().message(QStringLiteral("Sum curve for ") + QString::number(counted) +
                         QStringLiteral(" customers produced."));
    return InspectionOutput{{std::move(g)}, std::nullopt};
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(e, QStringLiteral(" Error when calculating total demand for a group of customers: ") +
                         e.description()));
    return std::nullopt;
  }
}

}  // namespace kw::inspection
