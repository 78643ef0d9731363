/*
 * Drives the analyse-parameters dialog offscreen against a fresh main database that holds two
 * calendars, CAL and CAL2, with CAL2 as the case's current calendar. Each test sets fields of one
 * AnalyseDialogValues, opens a FrmAnalyseDialog on it and presses its widgets. It then reads the
 * answer back from that same values object: Status, the period choice, the date, the peak value
 * and the calendar. The last test goes through the static Ask call instead. There a timer presses
 * OK on any modal dialog that appears, and a hold on the main database decides whether the dialog
 * is shown at all.
 */
#include "gui/analysis/frm_analyse_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <memory>

#include "fixtures.h"
#include "held_database.h"
#include "session/dates.h"

using namespace kw::gui::analysis;

namespace {

class AnalyseDialogTest : public ::testing::Test {
 protected:
  AnalyseDialogTest() {
    env.session.MainConnection.open(env.newMainDatabase());
    // Two SEASONDEF rows give the calendar combo two ids, so choosing CAL2 as the current one can
    // be told apart from taking the first listed row.
    for (const char* cal : {"CAL", "CAL2"})
      kw::test::AddRow(env.session.MainConnection, "SEASONDEF",
                       {{"COUNTRYID", "NO"}, {"CALID", cal}, {"SEASONID", "WINTER"}, {"NAME", "w"}});
    env.session.Case.CurrentCalendarId = "CAL2";
    // The start, selected and end dates lie ten years apart, so a returned date shows which field
    // it came from; 2005-03-10 is the one expected back whenever the dialog keeps the selected
    // date.
    values.SetStartDate(QDate(1995, 3, 10));
    values.SelectedDate = QDate(2005, 3, 10);
    values.EndDate = QDate(2015, 3, 11);
    values.MsgText = "Indicate start date:";
    values.NumberOfDays = 7;
  }
  // A dialog on the values, shown (not modal) so that its buttons can be pressed.
  std::unique_ptr<FrmAnalyseDialog> Open() {
    // Every dialog opened here writes its answer into the fixture's values, which is why the
    // checks after a click read values and not the widgets.
    auto d = std::make_unique<FrmAnalyseDialog>(env.session, values, QDate(2005, 2, 14));
    d->show();
    return d;
  }
  kw::test::TestEnv env;
  kw::analysis::AnalyseDialogValues values;
};

}  // namespace

TEST_F(AnalyseDialogTest, AllDataHidesThePeriodFrameAndReturnsNoDate) {
  // ABA 2 is expected to check the third period option (all data), QualityCheck 1 to check
  // Option5, and ClimateCorr to check Check1.
  values.ABA = 2;
  values.QualityCheck = 1;
  values.ClimateCorr = true;
  auto d = Open();
  EXPECT_EQ(d->windowTitle(), "Set Analyse Parameters");
  EXPECT_EQ(d->Label1->text(), "Indicate start date:");
  EXPECT_TRUE(d->Option1[2]->isChecked());
  EXPECT_FALSE(d->Frame2->isVisible());
  EXPECT_TRUE(d->Option5->isChecked());
  EXPECT_TRUE(d->Check1->isChecked());
  EXPECT_EQ(d->Combo1->currentText(), "CAL2");
  // Command1 is the OK button: it hides the dialog and sets Status to kDialogOk, and with all data
  // chosen SelectedDate comes back as ZeroDate, not the date it went in with.
  d->Command1->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(values.Status, kw::analysis::kDialogOk);
  EXPECT_TRUE(values.All);
  EXPECT_FALSE(values.PeriodBefore);
  EXPECT_EQ(values.SelectedDate, kw::session::ZeroDate);
  EXPECT_EQ(values.Calendar, "CAL2");

  // Opened on all data again, switched to "Before" with a date picked.
  values.SelectedDate = QDate(2005, 3, 10);
  d = Open();
  // Choosing "Before" shows the period frame again, and the date picked there replaces
  // SelectedDate on OK.
  d->Option1[0]->click();
  EXPECT_TRUE(d->Frame2->isVisible());
  d->DTPicker1->setDate(QDate(2005, 6, 1));
  d->Command1->click();
  EXPECT_TRUE(values.PeriodBefore);
  EXPECT_FALSE(values.All);
  EXPECT_EQ(values.SelectedDate, QDate(2005, 6, 1));
}

TEST_F(AnalyseDialogTest, APeakValueMustBeNumeric) {
  // ABA 1 checks the middle period option; a QualityCheck other than 1 checks Option7 and puts the
  // number in Text2, while NumberOfDays shows in Text1.
  values.ABA = 1;
  values.QualityCheck = 250;
  auto d = Open();
  EXPECT_TRUE(d->Option7->isChecked());
  EXPECT_EQ(d->Text2->text(), "250");
  EXPECT_TRUE(d->Option1[1]->isChecked());
  EXPECT_EQ(d->Text1->text(), "7");
  // Text that is not a number gets one prompter message, and the dialog stays open for a new
  // value.
  d->Text2->setText("many");
  d->Command1->click();
  EXPECT_EQ(env.prompter.messages(), QStringList{"Peak value must be numeric."});
  EXPECT_TRUE(d->isVisible());
  // A decimal peak value is rounded: 12.7 is stored as 13, and the period after the date keeps the
  // selected date unchanged.
  d->Text2->setText("12.7");
  d->Command1->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(values.QualityCheck, 13);
  EXPECT_EQ(values.SelectedDate, QDate(2005, 3, 10));
}

TEST_F(AnalyseDialogTest, TheCloseBoxCancels) {
  values.ABA = 0;
  // Status starts as Ok so that the test sees the close box overwrite it; the date picked before
  // closing is still written back.
  values.Status = kw::analysis::kDialogOk;
  auto d = Open();
  d->DTPicker1->setDate(QDate(2006, 1, 1));
  d->close();
  EXPECT_EQ(values.Status, kw::analysis::kDialogCancelled);
  EXPECT_EQ(values.SelectedDate, QDate(2006, 1, 1));
}

TEST_F(AnalyseDialogTest, WithoutCalendarsTheBoxKeepsItsDesignText) {
  // With no SEASONDEF rows the combo keeps its design text, and OK hands that text back as the
  // calendar.
  env.session.MainConnection.exec("DELETE FROM SEASONDEF");
  values.ABA = 1;
  auto d = Open();
  d->Command1->click();
  EXPECT_EQ(values.Calendar, "Combo1");
}

// The calendar in use is found among the listed ids as the database compares them.
TEST_F(AnalyseDialogTest, TheCalendarInUseIsListedWhateverItsLetterCase) {
  // The current id is in lower case; the combo still selects CAL2 and returns the id as listed,
  // not as it was set.
  env.session.Case.CurrentCalendarId = "cal2";
  values.ABA = 2;
  auto d = Open();
  EXPECT_EQ(d->Combo1->currentText(), "CAL2");
  d->Command1->click();
  EXPECT_EQ(values.Calendar, "CAL2");
}

// The calendars come from the main database: a caller that reads the calendar chosen does not get
// the dialog while another program keeps them from being read (said once), and one that reads no
// calendar gets it as usual, offered the current calendar, without asking the main database.
TEST_F(AnalyseDialogTest, OnlyACallerThatUsesTheCalendarAsksTheMainDatabase) {
  values.ABA = 1;
  int shown = 0;
  // Every 10 ms the timer looks for a modal analyse dialog, counts it and presses its OK, so Ask
  // never waits for a user.
  QTimer close;
  close.setInterval(10);
  QObject::connect(&close, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<FrmAnalyseDialog*>(QApplication::activeModalWidget())) {
      ++shown;
      d->Command1->click();
    }
  });
  close.start();
  // The other program holds the main database exclusively for the whole test, across both Ask
  // calls.
  kw::test::OtherProgram other(env.session.MainConnection, 20, kw::test::OtherProgram::Hold::Exclusive);

  values.UsesCalendar = true;
  // A caller that reads the calendar makes Ask read the calendars; the held database gives the
  // in-use message once and a cancelled status, and no dialog is shown.
  FrmAnalyseDialog::Ask(env.session, values, QDate(2005, 2, 14), nullptr);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(values.Status, kw::analysis::kDialogCancelled);
  EXPECT_EQ(env.prompter.messages(), QStringList{kw::test::kInUse});

  env.prompter.clearLog();
  values.UsesCalendar = false;
  // The same hold is still in place, yet a caller that reads no calendar gets the dialog, its
  // values back unchanged and the current CAL2, with no message.
  FrmAnalyseDialog::Ask(env.session, values, QDate(2005, 2, 14), nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(values.Status, kw::analysis::kDialogOk);
  EXPECT_EQ(values.SelectedDate, QDate(2005, 3, 10));
  EXPECT_EQ(values.NumberOfDays, 7);
  EXPECT_EQ(values.Calendar, "CAL2");
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join('\n').toStdString();
}
