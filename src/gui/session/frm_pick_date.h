#pragma once
// The date picker: asks for one date within a range and, as the caller wishes, whether a period
// lies before or after it, or how many days the period lasts.
//
// A caller sets StartDate (SetStartDate, which also sets SelectedDate), EndDate, MsgText and the
// two Show… flags, optionally SelectedDate and NumberOfDays, runs the dialog modally (exec), and
// reads Status (0 after "Ok", 1 after "Cancel" or the close box) and, after "Ok", SelectedDate,
// PeriodBefore and NumberOfDays. The program has one dialog (Of), whose values stay from one use
// to the next: what a caller does not set shows as the last use left it.

#include <QDate>
#include <QDialog>

#include "gui/layer_names.h"
#include "session/prompter.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kw::gui::session {

class FrmPickDate : public QDialog {
  Q_OBJECT
 public:
  // `peakTime` is what "Select peak day" puts into the date field: the peak day of the current
  // case's last estimation, or the zero date (30 December 1899) when none has run.
  FrmPickDate(Prompter& prompter, const QDate& peakTime, QWidget* parent = nullptr);

  // The one dialog of the program: made on first use in the frame that holds `owner` (the top
  // window of `owner`), found there afterwards with its values as the last use left them.
  static FrmPickDate& Of(QWidget* owner, Prompter& prompter);

  // What "Select peak day" puts into the date field from now on.
  void SetPeakTime(const QDate& peakTime) { peakTime_ = peakTime; }

  // The largest number of days the number field accepts.
  static constexpr int kMaxNumberOfDays = 32767;

  QString MsgText;            // the prompt beside the date field
  QDate SelectedDate;         // in: the date shown first; out: the date of the field at Ok or Cancel
  int NumberOfDays = 0;       // in: the number shown; out after Ok: the number entered, cut to EndDate
  bool PeriodBefore = false;  // out after Ok: "Before" was chosen
  int Status = 0;             // out: 0 after Ok, 1 after Cancel
  bool ShowBeforeAfter = false;
  bool ShowNumberOfDays = false;
  QDate EndDate;  // the latest date allowed

  // The earliest date allowed; setting it also sets SelectedDate.
  void SetStartDate(const QDate& date) {
    startDate_ = date;
    SelectedDate = date;
  }
  QDate StartDate() const { return startDate_; }

  // The buttons.
  void Ok();
  void Cancel();
  void SelectPeakDay();

  // The close box and Escape count as Cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Load();
  // A design place and size in twips, in pixels of this dialog's screen.
  QRect Twips(int x, int y, int width, int height) const;

  Prompter& prompter_;
  QDate peakTime_;
  QDate startDate_;
  QLabel* label1_;
  QDateEdit* dtPicker1_;
  QGroupBox* frame1_;
  QGroupBox* frame2_;
  QRadioButton* option1_;
  QRadioButton* option2_;
  QLineEdit* text1_;
};

}  // namespace kw::gui::session
