/*
 * Builds the date picker at its design places in twips, resets its controls from the caller's
 * public fields each time the program shows it, and checks the choice on Ok. Of finds or makes the
 * one dialog as a direct child of the owner's top window, so its fields keep their values between
 * uses. Load runs on every show the program makes, so callers set StartDate, EndDate, MsgText and
 * the Show flags before exec. Ok writes SelectedDate, Status, PeriodBefore and NumberOfDays only
 * when the date is in range and the day count is valid; reject writes the field's date and Status
 * 1.
 */
#include "gui/session/frm_pick_date.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShowEvent>

#include "gui/session/form_helpers.h"
#include "gui/session/guarded.h"
#include "session/dates.h"
#include "session/locale_text.h"

namespace kw::gui::session {

namespace {

// Dates in messages use the default locale's short format.
QString ShortDate(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }

// A control's font where the design gives none of its own.
QFont ControlFont() { return DesignFont(QStringLiteral("MS Sans Serif"), 8.25); }

// The caller passes a rectangle already converted from twips; the dialog owns the button as its Qt
// parent.
QPushButton* AddButton(QDialog* dialog, const char* name, const QString& text, QRect geometry) {
  auto* button = new QPushButton(text, dialog);
  button->setObjectName(QString::fromLatin1(name));
  button->setFont(ControlFont());
  button->setGeometry(geometry);
  return button;
}

}  // namespace

// Each value is converted on its own at this dialog's screen density: at 96 dots per inch, 1440
// twips is 96 pixels, so 4455 twips becomes 297.
QRect FrmPickDate::Twips(int x, int y, int width, int height) const {
  return QRect(TwipsToPixels(x, this), TwipsToPixels(y, this), TwipsToPixels(width, this), TwipsToPixels(height, this));
}

FrmPickDate::FrmPickDate(Prompter& prompter, const QDate& peakTime, QWidget* parent)
    : QDialog(parent), prompter_(prompter), peakTime_(peakTime) {
  setObjectName(QStringLiteral("FrmPickDate"));
  setWindowTitle(QStringLiteral("Pick a date"));
  setFont(DesignFont(QStringLiteral("MS Sans Serif"), 12));
  SetDesignSize(this, 7500, 4365);
  SetDialogBorder(this, Border::Sizable);

  label1_ = new QLabel(QStringLiteral("Starting date :"), this);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label1_->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
  label1_->setGeometry(Twips(120, 960, 4455, 255));
  dtPicker1_ = new QDateEdit(this);
  dtPicker1_->setObjectName(QStringLiteral("DTPicker1"));
  dtPicker1_->setCalendarPopup(true);
  // Lowers QDateEdit's default minimum, 14 September 1752, so earlier dates can be shown; the
  // allowed range is checked in Ok, not here.
  dtPicker1_->setMinimumDate(QDate(100, 1, 1));
  dtPicker1_->setFont(ControlFont());
  dtPicker1_->setGeometry(Twips(4680, 840, 1815, 495));

  ConnectGuarded(AddButton(this, "Command3", QStringLiteral("Select peak day"), Twips(1440, 1680, 1455, 735)),
                 &QPushButton::clicked, this, prompter_, &FrmPickDate::SelectPeakDay);
  ConnectGuarded(AddButton(this, "Command2", QStringLiteral("Cancel"), Twips(120, 1680, 1095, 735)),
                 &QPushButton::clicked, this, prompter_, &FrmPickDate::Cancel);
  QPushButton* ok = AddButton(this, "Command1", QStringLiteral("Ok"), Twips(3120, 1680, 1095, 735));
  // As the default button, Enter runs Ok.
  ok->setDefault(true);
  ConnectGuarded(ok, &QPushButton::clicked, this, prompter_, &FrmPickDate::Ok);

  frame1_ = new QGroupBox(QStringLiteral("Period before or after date"), this);
  frame1_->setObjectName(QStringLiteral("Frame1"));
  frame1_->setFont(ControlFont());
  frame1_->setGeometry(Twips(4560, 1560, 2295, 975));
  option1_ = new QRadioButton(QStringLiteral("Before"), frame1_);
  option1_->setObjectName(QStringLiteral("Option1"));
  option1_->setFont(ControlFont());
  option1_->setGeometry(Twips(240, 240, 1335, 255));
  option1_->setChecked(true);
  option2_ = new QRadioButton(QStringLiteral("After"), frame1_);
  option2_->setObjectName(QStringLiteral("Option2"));
  option2_->setFont(ControlFont());
  option2_->setGeometry(Twips(240, 600, 1335, 255));

  frame2_ = new QGroupBox(QStringLiteral("Number Of Days"), this);
  frame2_->setObjectName(QStringLiteral("Frame2"));
  frame2_->setFont(ControlFont());
  frame2_->setGeometry(Twips(4560, 2640, 2295, 1095));
  text1_ = new QLineEdit(QStringLiteral("0"), frame2_);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setFont(ControlFont());
  text1_->setGeometry(Twips(240, 360, 1695, 375));
  // Letters and most signs are refused as they are typed; Ok still checks that the text is a whole
  // number.
  FilterDaysField(text1_, u'A');
  // Runs after every control exists, since only the controls present then are widened.
  WidenToCaptions(this);
}

// Only direct children of the top window are searched; the constructor parents a new dialog to
// that window under this object name, so later calls find it. A new dialog's peak day is the zero
// date until SetPeakTime changes it.
FrmPickDate& FrmPickDate::Of(QWidget* owner, Prompter& prompter) {
  QWidget* frame = owner->window();
  auto* dialog = frame->findChild<FrmPickDate*>(QStringLiteral("FrmPickDate"), Qt::FindDirectChildrenOnly);
  return dialog ? *dialog : *new FrmPickDate(prompter, kw::session::ZeroDate, frame);
}

void FrmPickDate::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for example a restore from minimised;
  // skipping it keeps the user's edits from being reset.
  if (!event->spontaneous()) Load();
}

void FrmPickDate::Load() {
  // The controls start as designed each time the dialog is shown.
  frame1_->show();
  // Restores frame2's design place, because the number-of-days case moves it up into frame1's
  // slot.
  frame2_->setGeometry(Twips(4560, 2640, 2295, 1095));
  frame2_->show();
  option1_->setChecked(true);
  text1_->setText(QStringLiteral("0"));
  label1_->setText(MsgText);
  dtPicker1_->setDate(SelectedDate);
  // With start after end, the dialog still opens, with both frames shown as just reset.
  if (startDate_ > EndDate) {
    prompter_.message(QStringLiteral("Undefined date range,") + QStringLiteral("earliest date is: ") +
                      ShortDate(startDate_) + QStringLiteral("latest date is: ") + ShortDate(EndDate));
    return;
  }
  // When both flags are set, before/after wins and the number field is hidden; PeriodBefore
  // matches the checked "Before".
  if (ShowBeforeAfter) {
    frame1_->show();
    frame2_->hide();
    PeriodBefore = true;
  } else if (ShowNumberOfDays) {
    frame2_->move(frame2_->x(), frame1_->y());
    frame2_->show();
    frame1_->hide();
    text1_->setText(QString::number(NumberOfDays));
  } else {
    frame1_->hide();
    frame2_->hide();
  }
}

void FrmPickDate::Ok() {
  const QDate d = dtPicker1_->date();
  if (d < startDate_) {
    prompter_.message(QStringLiteral("The date selected is outside allowed range,") +
                      QStringLiteral("most early date is: ") + ShortDate(startDate_));
    return;
  }
  if (d > EndDate) {
    prompter_.message(QStringLiteral("The date selected is outside allowed range,") +
                      QStringLiteral("latest date is: ") + ShortDate(EndDate));
    return;
  }
  // The number field is read where it is shown; it must hold a whole number of days.
  int days = NumberOfDays;
  // Only a field visible in the dialog is read; otherwise days keeps the caller's NumberOfDays.
  if (ShowNumberOfDays && frame2_->isVisibleTo(this)) {
    // A grouped number is refused saying how to write it.
    if (const std::optional<QString> ambiguous = kw::session::AmbiguousTypedNumber(text1_->text())) {
      prompter_.message(*ambiguous);
      text1_->setFocus();
      return;
    }
    static const QRegularExpression wholeNumber(QStringLiteral("^\\d{1,5}$"));
    const QString text = text1_->text().trimmed();
    // An empty field gives 0, one to five digits give their value, anything else gives -1. For
    // example "+5" gives -1, and "99999" matches but exceeds 32767; both are refused.
    days = text.isEmpty() ? 0 : wholeNumber.match(text).hasMatch() ? text.toInt() : -1;
    if (days < 0 || days > kMaxNumberOfDays) {
      prompter_.message(
          QStringLiteral("The number of days must be a whole number from 0 to %1.").arg(kMaxNumberOfDays));
      text1_->setFocus();
      return;
    }
  }
  SelectedDate = d;
  Status = 0;
  PeriodBefore = option1_->isChecked();
  NumberOfDays = days;
  // Trims the period to end by EndDate. With SelectedDate 10 Jan, EndDate 15 Jan and 10 days, 10
  // Jan plus 9 is 19 Jan, so NumberOfDays becomes 5 + 1 = 6. Zero days never trims, since plus -1
  // is 9 Jan.
  if (SelectedDate.addDays(NumberOfDays - 1) > EndDate)
    NumberOfDays = static_cast<int>(SelectedDate.daysTo(EndDate)) + 1;
  accept();
}

void FrmPickDate::Cancel() { reject(); }

void FrmPickDate::reject() {
  // Even on Cancel, SelectedDate takes the date field's value.
  SelectedDate = dtPicker1_->date();
  Status = 1;
  QDialog::reject();
}

// The peak day is not range-checked here; Ok refuses it if it falls outside.
void FrmPickDate::SelectPeakDay() { dtPicker1_->setDate(peakTime_); }

}  // namespace kw::gui::session
