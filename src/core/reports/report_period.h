#pragma once
// The report period: what the period reports ask before they run parts of the engine over a
// stretch of the case — a first day, a number of days and a few options. The values live as long
// as the report state and keep them between uses, so each caller sets every value it relies on
// before it shows the period dialog; afterwards it reads the answers and `Status`.

#include <QDate>
#include <QString>
#include <optional>

namespace kw::reports {

inline constexpr int kPeriodOk = 0;
inline constexpr int kPeriodCancelled = 1;

struct ReportPeriod {
  // Set by the caller.
  QString MsgText;               // the prompt in place of "Starting date :"
  QDate StartDate;               // the first day a period may begin on (see SetStartDate)
  QDate EndDate;                 // the day after the last day a period may cover: the case's first day + CaseNoOfDays
  QDate SelectedDate;            // the date shown at opening; after OK the date accepted, after Cancel the date shown
  bool ShowBeforeAfter = false;  // the before/after frame instead of the number-of-days frame
  bool ShowResidual = false;
  bool ShowIntervals = false;
  bool ShowLosses = false;
  bool ShowNumberOfDays = false;  // the number-of-days frame, with NumberOfDays in the days field
  bool ShowSingleCustdata = false;
  // "Sort values" for the next opening only: the dialog shows it again after each opening.
  bool ShowSort = true;

  // Answers.
  int Status = kPeriodOk;
  bool PeriodBefore = false;
  int NumberOfDays = 0;  // also set by the caller as the number proposed
  int Compression = 0;   // "Show every … interval"
  bool Sort = false;
  bool CalcResidual = false;
  bool CalcLosses = false;
  bool UseSingleCustData = false;

  // The earliest date; the date shown at opening becomes the same.
  void SetStartDate(const QDate& date) {
    StartDate = date;
    SelectedDate = date;
  }
};

// The prompt of the period distribution of expected demand.
inline const QString kExpectedLoadPeriodPrompt =
    QStringLiteral("Give Start date and number of days in period to be considered when estimating expected load:");

// What the dialog holds when OK is pressed.
struct PeriodEntry {
  QDate Date;
  QString DaysText;         // the days field, read when ShowNumberOfDays is set
  QString CompressionText;  // the "Show every … interval" field
  bool Before = true;
  bool Sort = false;
  bool Residual = false;
  bool Losses = false;
  bool SingleCustData = false;
};

// The largest number of days the days field takes.
inline constexpr int kMaxPeriodDays = 32767;

// The message of an inverted range (StartDate after EndDate), shown when the dialog opens.
std::optional<QString> UndefinedRangeMessage(const ReportPeriod& period);

// OK: a period that begins before StartDate or on or after EndDate, a days field that is not a
// whole number from 1 to 32767, or a number of intervals that is not 1 or more is refused with
// the message returned, and nothing is stored. Otherwise the answers are stored with Status 0, and
// a period reaching EndDate is cut to end the day before it.
std::optional<QString> AcceptPeriod(ReportPeriod& period, const PeriodEntry& entry);

// Cancel, or the dialog closed by its close box: the date shown is kept, Status 1.
void CancelPeriod(ReportPeriod& period, const QDate& shownDate);

}  // namespace kw::reports
