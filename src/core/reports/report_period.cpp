#include "reports/report_period.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "session/locale_text.h"

namespace kw::reports {

namespace {

QString ShortDate(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }

const QString kOutside = QStringLiteral("The date selected is outside allowed range,");

}  // namespace

std::optional<QString> UndefinedRangeMessage(const ReportPeriod& period) {
  if (period.StartDate <= period.EndDate) return std::nullopt;
  return QStringLiteral("Undefined date range,") + QStringLiteral("earliest date is: ") + ShortDate(period.StartDate) +
         QStringLiteral("latest date is: ") + ShortDate(period.EndDate);
}

std::optional<QString> AcceptPeriod(ReportPeriod& period, const PeriodEntry& entry) {
  const QDate d = entry.Date;
  if (d < period.StartDate) return kOutside + QStringLiteral("most early date is: ") + ShortDate(period.StartDate);
  // EndDate is the day after the period the reports read: a period beginning on it lies outside.
  const QDate latest = period.EndDate.addDays(-1);
  if (d > latest) return kOutside + QStringLiteral("latest date is: ") + ShortDate(latest);

  int days = period.NumberOfDays;
  if (period.ShowNumberOfDays) {
    if (const std::optional<QString> ambiguous = session::AmbiguousTypedNumber(entry.DaysText)) return ambiguous;
    static const QRegularExpression wholeNumber(QStringLiteral("^\\d{1,5}$"));
    const QString text = entry.DaysText.trimmed();
    days = wholeNumber.match(text).hasMatch() ? text.toInt() : 0;
  }
  if (days < 1 || days > kMaxPeriodDays)
    return QStringLiteral("The number of days must be a whole number from 1 to %1.").arg(kMaxPeriodDays);
  if (const std::optional<QString> ambiguous = session::AmbiguousTypedNumber(entry.CompressionText)) return ambiguous;
  const std::optional<double> compression = session::LocaleNumber(entry.CompressionText);
  if (!compression || !(*compression >= 0.5) || *compression > std::numeric_limits<int>::max())
    return QStringLiteral("The number after \"Show every\" must be 1 or more.");

  period.SelectedDate = d;
  period.Status = kPeriodOk;
  period.PeriodBefore = entry.Before;
  if (d.addDays(days - 1) >= period.EndDate) days = static_cast<int>(d.daysTo(period.EndDate));
  period.NumberOfDays = days;
  period.Compression = static_cast<int>(std::lround(*compression));
  period.Sort = entry.Sort;
  period.CalcResidual = entry.Residual;
  period.CalcLosses = entry.Losses;
  period.UseSingleCustData = entry.SingleCustData;
  return std::nullopt;
}

void CancelPeriod(ReportPeriod& period, const QDate& shownDate) {
  period.SelectedDate = shownDate;
  period.Status = kPeriodCancelled;
}

}  // namespace kw::reports
