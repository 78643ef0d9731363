/*
 * Tests of the date-picking dialog FrmPickDate, each built by Open over the days of 2005 with a
 * fixed peak day. Pick sets the date editor and the days text and presses OK; the test then reads
 * the dialog's public fields (Status, SelectedDate, NumberOfDays, PeriodBefore) and the messages
 * the scripted prompter logged. Open sets the range and options before show, since the dialog
 * judges the range when shown.
 */
#include "gui/session/frm_pick_date.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "scripted_prompter.h"

namespace kw::gui::session {
namespace {

// The day that Command3 puts into the date editor.
const QDate kPeak(2005, 2, 14);

class FrmPickDateTest : public ::testing::Test {
 protected:
  // A dialog for the days of 2005, shown (not modal) so that its buttons can be pressed.
  std::unique_ptr<FrmPickDate> Open(bool beforeAfter, bool numberOfDays, int days = 0) {
    auto dialog = std::make_unique<FrmPickDate>(prompter, kPeak);
    dialog->SetStartDate(QDate(2005, 1, 1));
    dialog->EndDate = QDate(2005, 12, 31);
    dialog->MsgText = QStringLiteral("Start date of tariff period:");
    dialog->ShowBeforeAfter = beforeAfter;
    dialog->ShowNumberOfDays = numberOfDays;
    dialog->NumberOfDays = days;
    dialog->show();
    return dialog;
  }
  static void Pick(FrmPickDate& d, const QDate& date, const QString& days = {}) {
    d.findChild<QDateEdit*>("DTPicker1")->setDate(date);
    d.findChild<QLineEdit*>("Text1")->setText(days);
    d.findChild<QPushButton*>("Command1")->click();
  }
  test::ScriptedPrompter prompter;
};

// Each date's days are cut at the range's end: from 2005-12-20, 30 days become 12 (20 to 31
// December), while from 2005-12-01, 31 days fit whole.
TEST_F(FrmPickDateTest, OkCutsTheNumberOfDaysToTheRangeAndRefusesNumbersOutsideIt) {
  struct Case {
    QDate date;
    QString typed;
    int expected;  // -1: refused
  };
  // Empty text gives 0 and surrounding blanks are dropped; 32768, negatives and decimals are
  // refused.
  const Case cases[] = {
      {QDate(2005, 12, 20), "30", 12}, {QDate(2005, 12, 1), "31", 31},   {QDate(2005, 6, 1), "", 0},
      {QDate(2005, 6, 1), " 7 ", 7},   {QDate(2005, 6, 1), "32768", -1}, {QDate(2005, 6, 1), "-3", -1},
      {QDate(2005, 6, 1), "2.5", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    prompter.clearLog();
    auto d = Open(false, true, 5);
    EXPECT_FALSE(d->findChild<QGroupBox*>("Frame1")->isVisible());
    EXPECT_EQ(d->findChild<QLineEdit*>("Text1")->text(), "5");
    Pick(*d, c.date, c.typed);
    // A refused number leaves the dialog open, NumberOfDays at Open's 5, and SelectedDate at the
    // start date.
    if (c.expected < 0) {
      EXPECT_TRUE(d->isVisible());
      EXPECT_EQ(prompter.messages(), QStringList{"The number of days must be a whole number from 0 to 32767."});
      EXPECT_EQ(d->NumberOfDays, 5);
      EXPECT_EQ(d->SelectedDate, QDate(2005, 1, 1));
    } else {
      // An accepted OK hides the dialog with Status 0.
      EXPECT_FALSE(d->isVisible());
      EXPECT_EQ(d->Status, 0);
      EXPECT_EQ(d->SelectedDate, c.date);
      EXPECT_EQ(d->NumberOfDays, c.expected);
    }
  }
}

TEST_F(FrmPickDateTest, AGroupedNumberOfDaysIsRefusedSayingHowToWriteIt) {
  auto d = Open(false, true, 5);
  Pick(*d, QDate(2005, 6, 1), "1,000");
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(prompter.messages(), QStringList{"The number '1,000' is ambiguous here, where ',' separates thousands: "
                                             "write 1000 for the whole number or 1 for the decimal one."});
  EXPECT_EQ(d->NumberOfDays, 5);
}

// With both options only Frame1 shows; the typed "3" is not taken, and Open's 400 days from
// December 20 are cut to 12.
TEST_F(FrmPickDateTest, BeforeAfterWinsAndTheNumberKeepsItsValueCut) {
  auto d = Open(true, true, 400);
  EXPECT_TRUE(d->findChild<QGroupBox*>("Frame1")->isVisible());
  EXPECT_FALSE(d->findChild<QGroupBox*>("Frame2")->isVisible());
  d->findChild<QRadioButton*>("Option2")->setChecked(true);
  Pick(*d, QDate(2005, 12, 20), QStringLiteral("3"));
  EXPECT_EQ(d->Status, 0);
  EXPECT_FALSE(d->PeriodBefore);
  EXPECT_EQ(d->NumberOfDays, 12);
}

TEST_F(FrmPickDateTest, DatesOutsideTheRangeAreRefusedUntilCancel) {
  auto d = Open(false, false);
  Pick(*d, QDate(2006, 1, 3));
  Pick(*d, QDate(2004, 12, 31));
  EXPECT_TRUE(d->isVisible());
  // The later bound is named for the date after the range, the earlier one for the date before it,
  // both in short month/day/year form.
  EXPECT_EQ(prompter.messages(),
            (QStringList{"The date selected is outside allowed range,latest date is: 12/31/05",
                         "The date selected is outside allowed range,most early date is: 1/1/05"}));
  d->findChild<QPushButton*>("Command2")->click();
  // Cancel gives Status 1, yet SelectedDate keeps the last date refused.
  EXPECT_EQ(d->Status, 1);
  EXPECT_EQ(d->SelectedDate, QDate(2004, 12, 31));

  // The close box counts as Cancel too.
  auto closed = Open(false, false);
  // Status is reset first, so that only the close can set it to 1.
  closed->Status = 0;
  closed->close();
  EXPECT_EQ(closed->Status, 1);
}

TEST_F(FrmPickDateTest, PeakDayUndefinedRangeAndTheKeyFilter) {
  auto d = Open(false, true);
  d->findChild<QPushButton*>("Command3")->click();
  EXPECT_EQ(d->findChild<QDateEdit*>("DTPicker1")->date(), kPeak);

  QLineEdit* text = d->findChild<QLineEdit*>("Text1");
  text->clear();
  // The key filter drops letters and keeps digits and the minus sign.
  for (const QString& key : {QStringLiteral("x"), QStringLiteral("A"), QStringLiteral("7"), QStringLiteral("-")}) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QApplication::sendEvent(text, &press);
  }
  EXPECT_EQ(text->text(), "7-");

  auto undefined = std::make_unique<FrmPickDate>(prompter, kPeak);
  undefined->SetStartDate(QDate(2005, 2, 1));
  undefined->EndDate = QDate(2005, 1, 1);
  undefined->show();
  // EndDate is a plain field set after SetStartDate, so the reversed range is told on show, its
  // two parts run together.
  EXPECT_EQ(prompter.messages().last(), "Undefined date range,earliest date is: 2/1/05latest date is: 1/1/05");
}

}  // namespace
}  // namespace kw::gui::session
