#pragma once
// The analysis parameter dialog ("Set Analyse Parameters"): the period before or after a date or
// all data, the number of days, normalisation with the calendar, the quality check a metered day
// must pass and whether climate sensitivities are found. It works on values that outlive it
// (analysis/analyse_dialog.h): the caller sets what it relies on, shows the dialog modally (Ask)
// and reads the answers and Status. The close box counts as Cancel.

#include <QDate>
#include <QDialog>
#include <array>
#include <optional>

#include "analysis/analyse_dialog.h"
#include "gui/layer_names.h"
#include "model/calendar.h"
#include "session/session.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kw::gui::analysis {

using kw::analysis::AnalyseDialogValues;

class FrmAnalyseDialog : public QDialog {
  Q_OBJECT
 public:
  // `peakTime` is what "Select peak day" shows: the date of the last estimation's peak.
  FrmAnalyseDialog(session::Session& session, AnalyseDialogValues& values, const QDate& peakTime,
                   QWidget* parent = nullptr);

  // Shows a dialog modally on `values`; afterwards they hold the answers and Status. A dialog whose
  // calendars the caller uses and the main database does not give (said) is not shown: Status is
  // that of Cancel.
  static void Ask(session::Session& session, AnalyseDialogValues& values, const QDate& peakTime, QWidget* parent);

  // Reads the calendars the dialog offers (AnalyseDialogValues::UsesCalendar); false after the
  // message of a database another program holds.
  bool ReadCalendars();

  // The dialog's load: the controls from the values (run each time it is shown).
  void Load();
  void Ok();
  void Cancel();
  void SelectPeakDay();
  void reject() override;

  QGroupBox* Frame1;
  std::array<QRadioButton*, 3> Option1{};  // "Before", "After", "All data"
  QGroupBox* Frame2;
  QLabel* Label3;
  QLineEdit* Text1;
  QLabel* Label1;
  QDateEdit* DTPicker1;
  QPushButton* Command3;
  QGroupBox* Frame4;
  QCheckBox* Option3;
  QLabel* Label4;
  QComboBox* Combo1;
  QGroupBox* Frame3;
  QLabel* Label2;
  QRadioButton* Option4;
  QRadioButton* Option5;
  QRadioButton* Option6;
  QRadioButton* Option7;
  QLineEdit* Text2;
  QGroupBox* Frame6;
  QCheckBox* Check1;
  QPushButton* Command1;
  QPushButton* Command2;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SelectPeriod(int option);
  session::Session& session_;
  AnalyseDialogValues& values_;
  QDate peakTime_;
  std::optional<model::CalendarIdList> calendars_;
};

}  // namespace kw::gui::analysis
