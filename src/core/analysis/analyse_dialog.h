#pragma once
// The analysis parameter dialog's values and the periods they give. A caller (the analysis
// window, the before/after comparison, the sum curve of the metered-data inspection, the
// re-analysis of customer types) sets the values it relies on, shows the dialog modally and reads
// the answers and Status. The values outlive every showing: what a caller does not set keeps its
// value from the last use.

#include <QDate>
#include <QString>
#include <optional>

namespace kw::analysis {

inline constexpr int kDialogOk = 0;
inline constexpr int kDialogCancelled = 1;

// The period kinds of a recipe (ABA).
inline constexpr int kPeriodBefore = 0;
inline constexpr int kPeriodAfter = 1;
inline constexpr int kPeriodAll = 2;

struct AnalyseDialogValues {
  QString MsgText;       // the label beside the date ("Starting date :" in the design)
  int QualityCheck = 0;  // 0 no check, 1 day demand > 0, 2 every interval > 0, else the peak value
  QDate SelectedDate;    // the starting date
  int NumberOfDays = 0;
  bool PeriodBefore = false;  // answers: "Before" / "All data" selected at OK
  bool All = false;
  bool Normalise = false;
  bool ClimateCorr = false;
  QString Calendar;  // answer: the calendar id chosen
  int Status = kDialogOk;
  QDate StartDate;               // earliest date of the data (see SetStartDate)
  QDate EndDate;                 // latest date of the data
  bool ShowBeforeAfter = false;  // set at each showing: false when it opened on "All data"
  int ABA = 0;                   // the period option the dialog opens on
  bool ShowNumberOfDays = false;
  // The caller reads the calendar chosen (Calendar): the dialog then lists the calendars of the main
  // database, and is not shown when they cannot be read. A caller that reads no calendar, and so
  // needs nothing of the main database, is offered the current calendar alone, read from nowhere.
  bool UsesCalendar = true;

  // The earliest date; the starting date becomes the same.
  void SetStartDate(const QDate& date) {
    StartDate = date;
    SelectedDate = date;
  }
};

// What the dialog holds when OK is pressed.
struct AnalyseDialogEntry {
  QDate PickedDate;
  bool Before = false;
  bool After = false;
  bool AllData = false;
  QString DaysText;
  bool Normalise = false;
  bool ClimateCorr = false;
  int QualityOption = -1;  // 0 "No check", 1 "Day demand > 0", 2 "Every interval > 0", 3 the peak value; -1 none
  QString PeakText;
  QString Calendar;
};

// The message of a date range whose earliest date lies after its latest, shown at opening.
std::optional<QString> UndefinedRangeMessage(const AnalyseDialogValues& v);

// OK: a number of days or a peak value that is no number, or lies outside what the recipe can
// hold (0 … 32767 days, a peak value of a 16-bit whole number), is refused with the message
// returned and nothing changes. Otherwise the answers are stored with Status 0: numbers rounded to
// whole ones, halves to even; the picked date only when a period with a date was offered or
// chosen, else the zero date.
std::optional<QString> AcceptAnalyseDialog(AnalyseDialogValues& v, const AnalyseDialogEntry& e);

// Cancel, also the dialog's close box: the picked date is kept and Status becomes 1.
void CancelAnalyseDialog(AnalyseDialogValues& v, const QDate& pickedDate);

// The period kind of the dialog's answers.
int AbaOf(const AnalyseDialogValues& v);

// The days a period covers and the date a recipe keeps for it.
struct AnalysisPeriod {
  int ABA = kPeriodAfter;
  QDate First;
  QDate Last;  // included
  QDate Date;  // the DATE a recipe stores: the date, or today for all data of an analysis
};

enum class PeriodUse {
  // The profile analysis: all data is the 18 250 days before today and today; before the date is
  // the N days before it and the date itself; after the date the date and the N − 1 days after.
  Analysis,
  // The sum curve of selected customers: all data is the 365 days before today; before the date
  // the N days before it; after the date the date and the N − 1 days after.
  TotalDemand,
};

// The period of kind `aba` (0 before, 2 all, any other after) for the date `date`, N days and
// `today`.
AnalysisPeriod PeriodOf(int aba, const QDate& date, int days, const QDate& today, PeriodUse use);

}  // namespace kw::analysis
