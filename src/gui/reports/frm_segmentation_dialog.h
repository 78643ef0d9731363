#pragma once
// The report period dialog ("Select period etc."): the period reports ask it for a first day, a
// number of days and a few options. It works on a ReportPeriod that outlives it: the caller sets
// the values it relies on, runs the dialog modally (Ask) and reads the answers and Status. The
// controls start as designed at every opening; the values keep theirs between uses.

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QRect>
#include <array>

#include "gui/layer_names.h"
#include "reports/report_period.h"
#include "session/prompter.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kw::gui::reports {

class FrmSegmentationDialog : public QDialog {
  Q_OBJECT
 public:
  // `peakTime` is what "Select peak day" shows: the date of the last estimation's peak.
  FrmSegmentationDialog(session::Prompter& prompter, ReportPeriod& values, const QDate& peakTime,
                        QWidget* parent = nullptr);

  // Shows a dialog modally on `values`; afterwards they hold the answers and Status.
  static void Ask(session::Prompter& prompter, ReportPeriod& values, const QDate& peakTime, QWidget* parent);

  // The window's load: the controls from the values (run when the dialog is shown).
  void Load();

  // The buttons.
  void Ok();
  void Cancel();
  void SelectPeakDay();
  void ChooseDays(int option);  // Option3(0) "A day", (1) "A week", (2) "A year"

  // The close box and Escape count as Cancel.
  void reject() override;

  QPushButton* Command1;
  QPushButton* Command2;
  QLabel* Label1;
  QDateEdit* DTPicker1;
  QPushButton* Command3;
  QLabel* Label2;
  QLineEdit* Text1;
  QGroupBox* Frame2;
  std::array<QRadioButton*, 3> Option3{};
  QLabel* Label3;
  QLineEdit* Text2;
  QLabel* Label6;
  QLabel* Label7;
  QCheckBox* Check3;
  QLabel* Label4;
  QCheckBox* Check1;
  QLabel* Label5;
  QCheckBox* Check2;
  QLabel* Label8;
  QCheckBox* Check4;
  QGroupBox* Frame1;
  QRadioButton* Option1;
  QRadioButton* Option2;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void Design();
  // The prompt shows whole: beside the date where it fits, else wrapped across the dialog above
  // the date, which moves down with everything below it while the dialog grows by as much.
  void FitPrompt();
  session::Prompter& prompter_;
  ReportPeriod& values_;
  QDate peakTime_;
  QHash<QWidget*, QRect> designPlaces_;
  int designHeight_ = 0;
};

}  // namespace kw::gui::reports
