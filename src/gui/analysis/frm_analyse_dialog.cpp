/*
 * Builds the analysis parameter dialog and moves values between its controls and the shared
 * AnalyseDialogValues. Ask reads the calendar list into calendars_ first and then runs the dialog
 * modally. Each show the program makes runs Load, which uses up calendars_ and sets the controls
 * from the values. Ok gathers the raw control states into an AnalyseDialogEntry and lets
 * AcceptAnalyseDialog accept or refuse them. Every other way out goes through reject, which
 * records a Cancel together with the picked date.
 */
#include "gui/analysis/frm_analyse_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "gui/session/form_helpers.h"
#include "gui/session/guarded.h"
#include "gui/session/modal.h"
#include "model/calendar.h"
#include "session/text.h"

namespace kw::gui::analysis {

using kw::analysis::AnalyseDialogEntry;

namespace {

// Names the widget and returns it, so a control can be made and named in one expression.
template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// Qt does not uncheck a checked auto-exclusive radio button through setChecked(false). Exclusivity
// is switched off for the call so that Load can leave all three period buttons unchecked.
void Uncheck(QRadioButton* b) {
  b->setAutoExclusive(false);
  b->setChecked(false);
  b->setAutoExclusive(true);
}

}  // namespace

FrmAnalyseDialog::FrmAnalyseDialog(session::Session& session, AnalyseDialogValues& values, const QDate& peakTime,
                                   QWidget* parent)
    : QDialog(parent), session_(session), values_(values), peakTime_(peakTime) {
  setObjectName(QStringLiteral("FrmAnalyseDialog"));
  setWindowTitle(QStringLiteral("Set Analyse Parameters"));
  setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 8.25));

  Frame1 = session::MakeFrame(this, "Frame1", QStringLiteral("Period before or after date, or All data"));
  const QString periods[] = {QStringLiteral("Before"), QStringLiteral("After"), QStringLiteral("All data")};
  auto* options = new QHBoxLayout;
  // k indexes both periods and Option1. toggled fires for the button that is switched off as well
  // as the one switched on, so only the button turned on calls SelectPeriod.
  for (int k = 0; k < 3; ++k) {
    Option1[static_cast<std::size_t>(k)] = new QRadioButton(periods[k], Frame1);
    Option1[static_cast<std::size_t>(k)]->setObjectName(QStringLiteral("Option1(%1)").arg(k));
    options->addWidget(Option1[static_cast<std::size_t>(k)]);
    connect(Option1[static_cast<std::size_t>(k)], &QRadioButton::toggled, this, [this, k](bool on) {
      if (on) SelectPeriod(k);
    });
  }
  options->addStretch(1);
  Frame2 = session::MakeFrame(Frame1, "Frame2", QStringLiteral("Select partial period"));
  Label3 = Named(new QLabel(QStringLiteral("Number of days:"), Frame2), "Label3");
  Text1 = Named(new QLineEdit(QStringLiteral("0"), Frame2), "Text1");
  session::FilterDaysField(Text1, u'A');
  Label1 = Named(new QLabel(QStringLiteral("Starting date :"), Frame2), "Label1");
  DTPicker1 = Named(new QDateEdit(Frame2), "DTPicker1");
  DTPicker1->setCalendarPopup(true);
  // QDateEdit's default minimum is in 1752. Lowering it lets a stored SelectedDate before that
  // year show as it is instead of being clamped.
  DTPicker1->setMinimumDate(QDate(100, 1, 1));
  Command3 = session::MakeButton(Frame2, "Command3", QStringLiteral("Select peak day"));
  auto* partial = new QGridLayout(Frame2);
  partial->addWidget(Label3, 0, 0);
  partial->addWidget(Text1, 0, 1);
  partial->addWidget(Label1, 1, 0);
  partial->addWidget(DTPicker1, 1, 1);
  partial->addWidget(Command3, 1, 2);
  auto* period = new QVBoxLayout(Frame1);
  period->addLayout(options);
  period->addWidget(Frame2);

  Frame4 = session::MakeFrame(this, "Frame4", QStringLiteral("Normalisation of values/Calendar"));
  Option3 = Named(new QCheckBox(QStringLiteral("Normalise values prior to analysis"), Frame4), "Option3");
  Label4 = Named(new QLabel(QStringLiteral("Calendar"), Frame4), "Label4");
  Combo1 = Named(new QComboBox(Frame4), "Combo1");
  Combo1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* normal = new QGridLayout(Frame4);
  normal->addWidget(Option3, 0, 0, 1, 2);
  normal->addWidget(Label4, 1, 0);
  normal->addWidget(Combo1, 1, 1);

  Frame3 = session::MakeFrame(this, "Frame3", QStringLiteral("Quality check"));
  Label2 = Named(new QLabel(QStringLiteral("Required for allowing data from a date to qualify:"), Frame3), "Label2");
  Option4 = Named(new QRadioButton(QStringLiteral("No check"), Frame3), "Option4");
  Option5 = Named(new QRadioButton(QStringLiteral("Day demand > 0"), Frame3), "Option5");
  Option6 = Named(new QRadioButton(QStringLiteral("Every interval > 0"), Frame3), "Option6");
  Option7 = Named(new QRadioButton(QStringLiteral("Peak value is less than:"), Frame3), "Option7");
  Text2 = Named(new QLineEdit(QStringLiteral("0.0"), Frame3), "Text2");
  auto* quality = new QGridLayout(Frame3);
  quality->addWidget(Label2, 0, 0, 1, 2);
  quality->addWidget(Option4, 1, 0);
  quality->addWidget(Option5, 2, 0);
  quality->addWidget(Option6, 3, 0);
  quality->addWidget(Option7, 4, 0);
  quality->addWidget(Text2, 4, 1);

  Frame6 = session::MakeFrame(this, "Frame6", QStringLiteral("Climate correction"));
  Check1 = Named(new QCheckBox(QStringLiteral("Find climate sensitivities"), Frame6), "Check1");
  (new QVBoxLayout(Frame6))->addWidget(Check1);

  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Ok"));
  Command1->setDefault(true);
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  buttons->addStretch(1);

  // The Ok and Cancel row sits at the top, above the four frames.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(Frame1);
  layout->addWidget(Frame4);
  layout->addWidget(Frame3);
  layout->addWidget(Frame6);
  session::SetDialogBorder(this, session::Border::Sizable);

  session::ConnectGuarded(Command1, &QPushButton::clicked, this, session_, &FrmAnalyseDialog::Ok);
  session::ConnectGuarded(Command2, &QPushButton::clicked, this, session_, &FrmAnalyseDialog::Cancel);
  session::ConnectGuarded(Command3, &QPushButton::clicked, this, session_, &FrmAnalyseDialog::SelectPeakDay);
}

void FrmAnalyseDialog::Ask(session::Session& session, AnalyseDialogValues& values, const QDate& peakTime,
                           QWidget* parent) {
  // The dialog is a local object, so it is destroyed when Ask returns. Only the values it wrote
  // through values_ remain.
  FrmAnalyseDialog dialog(session, values, peakTime, parent);
  // If the calendars cannot be read, the message has already been shown and the dialog never
  // opens. The caller sees the same Status as after a Cancel.
  if (!dialog.ReadCalendars()) {
    values.Status = kw::analysis::kDialogCancelled;
    return;
  }
  session::RunModal(dialog);
}

bool FrmAnalyseDialog::ReadCalendars() {
  // No database read happens here. The list holds only the trimmed current calendar id and is
  // marked as listed. If that id is blank, the list stays empty and the box falls back to its
  // design text.
  if (!values_.UsesCalendar) {
    // The calendar is not read: the box shows the current one, which a list would have selected.
    model::CalendarIdList current;
    const QString id = session::TrimBlanks(session_.Case.CurrentCalendarId);
    if (!id.isEmpty()) {
      current.ids << id;
      current.listed = true;
    }
    calendars_ = current;
    return true;
  }
  // On a database failure the message is shown and calendars_ becomes an empty list rather than
  // staying unset, so Load can still dereference it.
  try {
    calendars_ = model::ListCalendarIds(session_);
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, e.description()));
    calendars_ = model::CalendarIdList();
    return false;
  }
  return true;
}

void FrmAnalyseDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when the dialog is restored
  // from minimised. Only shows made by the program reload, so restoring does not wipe entries the
  // user has typed.
  if (!event->spontaneous()) session::Guarded(session_, [this] { Load(); });
}

// Option 2 is "All data". It needs neither a day count nor a starting date, so the partial-period
// frame is hidden.
void FrmAnalyseDialog::SelectPeriod(int option) { Frame2->setVisible(option != 2); }

void FrmAnalyseDialog::Load() {
  Combo1->clear();
  // calendars_ is filled by Ask for the first show and cleared below, so a later show reads again.
  // That second read's failure leaves an empty list, which the dereference still accepts.
  if (!calendars_) ReadCalendars();
  const model::CalendarIdList calendars = *calendars_;
  calendars_.reset();
  // Without calendars the box keeps its design text, which OK returns.
  Combo1->addItems(calendars.ids.isEmpty() ? QStringList{QStringLiteral("Combo1")} : calendars.ids);
  Combo1->setCurrentIndex(calendars.ids.isEmpty() ? 0 : calendars.selected);
  Label1->setText(values_.MsgText);
  // All three period buttons are cleared before one is checked. This makes toggled(true) fire, and
  // SelectPeriod run, even when the same button was checked at the previous show.
  for (QRadioButton* b : Option1) Uncheck(b);
  Frame2->setVisible(false);
  DTPicker1->setDate(values_.SelectedDate);
  // When the date range is undefined, the message is shown and the rest of Load is skipped. The
  // period stays unchecked, the partial frame stays hidden, and the remaining controls keep what
  // they held.
  if (const auto message = kw::analysis::UndefinedRangeMessage(values_)) {
    session_.prompter().message(*message);
    return;
  }
  if (values_.ABA == kw::analysis::kPeriodAll) {
    values_.ShowBeforeAfter = false;
    Option1[2]->setChecked(true);
  } else {
    values_.ShowBeforeAfter = true;
    // Any ABA other than all data or before opens on "After".
    Option1[values_.ABA != kw::analysis::kPeriodBefore ? 1 : 0]->setChecked(true);
  }
  Frame1->setVisible(true);
  Text1->setText(QString::number(values_.NumberOfDays));
  Text1->selectAll();
  Option3->setChecked(values_.Normalise);
  Check1->setChecked(values_.ClimateCorr);
  // Text2 is reset so that only the peak option carries a limit. A QualityCheck other than 0, 1 or
  // 2 is itself the limit: for example, 5 checks "Peak value is less than:" and writes 5 into
  // Text2.
  Text2->setText(QStringLiteral("0"));
  switch (values_.QualityCheck) {
    case 0:
      Option4->setChecked(true);
      break;
    case 1:
      Option5->setChecked(true);
      break;
    case 2:
      Option6->setChecked(true);
      break;
    default:
      Option7->setChecked(true);
      Text2->setText(QString::number(values_.QualityCheck));
      break;
  }
}

// Only the raw control states are collected here. AcceptAnalyseDialog validates them and writes
// values_. A refusal shows its message and leaves the dialog open for correction.
void FrmAnalyseDialog::Ok() {
  AnalyseDialogEntry e;
  e.PickedDate = DTPicker1->date();
  e.Before = Option1[0]->isChecked();
  e.After = Option1[1]->isChecked();
  e.AllData = Option1[2]->isChecked();
  e.DaysText = Text1->text();
  e.Normalise = Option3->isChecked();
  e.ClimateCorr = Check1->isChecked();
  // The result is -1 when no quality button is checked, which happens when Load stopped at the
  // undefined-range message before setting them.
  e.QualityOption = Option4->isChecked()   ? 0
                    : Option5->isChecked() ? 1
                    : Option6->isChecked() ? 2
                    : Option7->isChecked() ? 3
                                           : -1;
  e.PeakText = Text2->text();
  e.Calendar = Combo1->currentText();
  if (const auto refusal = kw::analysis::AcceptAnalyseDialog(values_, e)) {
    session_.prompter().message(*refusal);
    return;
  }
  accept();
}

void FrmAnalyseDialog::Cancel() { reject(); }

// QDialog sends Escape and the close box through reject as well, so every way out other than Ok
// records a Cancel with the date currently in the picker.
void FrmAnalyseDialog::reject() {
  kw::analysis::CancelAnalyseDialog(values_, DTPicker1->date());
  QDialog::reject();
}

// peakTime_ is the date passed in at construction, so the button always shows that date, however
// many times it is pressed.
void FrmAnalyseDialog::SelectPeakDay() { DTPicker1->setDate(peakTime_); }

}  // namespace kw::gui::analysis
