/*
 * Turns what the analysis parameter dialog holds at OK into its stored values, and works out the
 * days a period of each kind covers. AcceptAnalyseDialog checks the typed number of days and the
 * peak value before it writes any field, so a refusal leaves the values as they were.
 * CancelAnalyseDialog only keeps the picked date and marks the status. AbaOf and PeriodOf then
 * turn the stored answers into a period kind and its first and last days.
 */
#include "analysis/analyse_dialog.h"

#include <cmath>
#include <limits>

#include "session/dates.h"
#include "session/format.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::analysis {

namespace {

// A typed number rounded to a whole one (halves to even) within `low` … `high`.
std::optional<int> WholeNumber(const QString& text, int low, int high) {
  const std::optional<double> v = session::TypedNumber(text);
  if (!v) return std::nullopt;
  // std::nearbyint rounds in the current rounding mode, by default to nearest with halves to even:
  // 2.5 gives 2 and 3.5 gives 4. The range check runs on the rounded value, so 32767.4 passes as
  // 32767 while 32767.6 becomes 32768 and is refused.
  const double n = std::nearbyint(*v);
  if (n < low || n > high) return std::nullopt;
  return static_cast<int>(n);
}

}  // namespace

std::optional<QString> UndefinedRangeMessage(const AnalyseDialogValues& v) {
  // Written as a negation, so equal dates, and any pair that does not compare greater, give no
  // message.
  if (!(v.StartDate > v.EndDate)) return std::nullopt;
  return QStringLiteral("Undefined date range,") + QStringLiteral("earliest date is: ") +
         session::GeneralDate(v.StartDate) + QStringLiteral("latest date is: ") + session::GeneralDate(v.EndDate);
}

std::optional<QString> AcceptAnalyseDialog(AnalyseDialogValues& v, const AnalyseDialogEntry& e) {
  constexpr int kMax = std::numeric_limits<qint16>::max();
  int days = 0;
  // A blank days field means zero days, not an error.
  if (!session::TrimBlanks(e.DaysText).isEmpty()) {
    // A grouped number is refused saying how to write it.
    if (const std::optional<QString> ambiguous = session::AmbiguousTypedNumber(e.DaysText)) return ambiguous;
    const std::optional<int> n = WholeNumber(e.DaysText, 0, kMax);
    if (!n) return QStringLiteral("Number of days must be a number from 0 to %1.").arg(kMax);
    days = *n;
  }
  int quality = 0;
  switch (e.QualityOption) {
    case 1:
    case 2:
      quality = e.QualityOption;
      break;
    // Only option 3 reads the peak text; options 1 and 2 store their own number, and 0, -1 or any
    // other option leaves quality at 0.
    case 3: {
      if (const std::optional<QString> ambiguous = session::AmbiguousTypedNumber(e.PeakText)) return ambiguous;
      // Text that is no number at all gets its own message here, before the range message below
      // can apply.
      if (!session::LocaleNumber(e.PeakText)) return QStringLiteral("Peak value must be numeric.");
      const std::optional<int> peak = WholeNumber(e.PeakText, std::numeric_limits<qint16>::min(), kMax);
      if (!peak)
        return QStringLiteral("Peak value must lie between %1 and %2.")
            .arg(std::numeric_limits<qint16>::min())
            .arg(kMax);
      quality = *peak;
      break;
    }
    default:
      break;
  }
  // The picked date is kept when Before or After was chosen, or when the dialog offered a dated
  // period; otherwise the zero date is stored.
  v.SelectedDate = e.Before || e.After || v.ShowBeforeAfter ? e.PickedDate : session::ZeroDate;
  // Every check has passed by now, so the fields below are written with nothing left to refuse.
  v.Status = kDialogOk;
  v.PeriodBefore = e.Before;
  v.All = e.AllData;
  v.NumberOfDays = days;
  v.Normalise = e.Normalise;
  v.ClimateCorr = e.ClimateCorr;
  v.QualityCheck = quality;
  v.Calendar = session::TrimBlanks(e.Calendar);
  return std::nullopt;
}

void CancelAnalyseDialog(AnalyseDialogValues& v, const QDate& pickedDate) {
  v.SelectedDate = pickedDate;
  v.Status = kDialogCancelled;
}

int AbaOf(const AnalyseDialogValues& v) {
  if (v.All) return kPeriodAll;
  return v.PeriodBefore ? kPeriodBefore : kPeriodAfter;
}

AnalysisPeriod PeriodOf(int aba, const QDate& date, int days, const QDate& today, PeriodUse use) {
  AnalysisPeriod p;
  // Any kind other than all or before counts as after, so an unknown value such as 5 gives an
  // after period.
  p.ABA = aba == kPeriodAll || aba == kPeriodBefore ? aba : kPeriodAfter;
  p.Date = date;
  const bool analysis = use == PeriodUse::Analysis;
  switch (p.ABA) {
    case kPeriodAll:
      // For an analysis, all data runs from 18250 days back through today, 18251 days in all; for
      // the sum curve it is the 365 days before today, today left out.
      p.First = today.addDays(analysis ? -18250 : -365);
      p.Last = analysis ? today : today.addDays(-1);
      if (analysis) p.Date = today;
      break;
    case kPeriodBefore:
      // With days 7, First is the date minus 7; an analysis ends on the date itself, 8 days, while
      // the sum curve ends the day before, 7 days.
      p.First = date.addDays(-days);
      p.Last = analysis ? date : date.addDays(-1);
      break;
    default:
      p.First = date;
      // The date and the days − 1 after it: days 7 gives 7 days, while days 0 puts Last one day
      // before First, an empty span.
      p.Last = date.addDays(days - 1);
      break;
  }
  return p;
}

}  // namespace kw::analysis
