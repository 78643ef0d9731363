#include "gui/reports/frm_segmentation_dialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include "gui/session/form_helpers.h"
#include "gui/session/modal.h"

namespace kw::gui::reports {

namespace {

// Places a control at its design position and size in twips.
template <typename W>
W* Place(W* w, const char* name, int x, int y, int width, int height) {
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(session::TwipsToPixels(x, w), session::TwipsToPixels(y, w), session::TwipsToPixels(width, w),
                 session::TwipsToPixels(height, w));
  return w;
}

// The design's fonts: the dialog's own, its labels', and its buttons', frames' and options'.
QFont DialogFont(double points) { return session::DesignFont(QStringLiteral("MS Sans Serif"), points); }
constexpr double kDialogPoints = 12;
constexpr double kLabelPoints = 9.75;
constexpr double kButtonPoints = 8.25;

template <typename W>
W* Sized(W* w, double points) {
  w->setFont(DialogFont(points));
  return w;
}

// The rows of the check boxes lie 360 twips apart.
constexpr int kRow = 360;

QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y, int width, int height = kRow) {
  return Sized(Place(new QLabel(text, parent), name, x, y, width, height), kLabelPoints);
}

QLabel* RightLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int width, int height = kRow) {
  QLabel* label = Label(parent, name, text, x, y, width, height);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

FrmSegmentationDialog::FrmSegmentationDialog(session::Prompter& prompter, ReportPeriod& values, const QDate& peakTime,
                                             QWidget* parent)
    : QDialog(parent), prompter_(prompter), values_(values), peakTime_(peakTime) {
  setObjectName(QStringLiteral("FrmSegmentationDialog"));
  setWindowTitle(QStringLiteral("Select period etc."));
  Sized(this, kDialogPoints);
  session::SetDesignSize(this, 7710, 5610);
  session::SetDialogBorder(this, session::Border::Sizable);

  Command1 = Place(new QPushButton(QStringLiteral("Ok"), this), "Command1", 120, 120, 1095, 735);
  Command1->setDefault(true);
  Command2 = Place(new QPushButton(QStringLiteral("Cancel"), this), "Command2", 1320, 120, 1095, 735);
  // The caller's prompt may need two lines.
  Label1 = RightLabel(this, "Label1", QStringLiteral("Starting date :"), 120, 1320, 1935, 735);
  Label1->setWordWrap(true);
  DTPicker1 = Place(new QDateEdit(this), "DTPicker1", 2160, 1440, 1815, 495);
  DTPicker1->setCalendarPopup(true);
  DTPicker1->setMinimumDate(QDate(100, 1, 1));
  Command3 = Place(new QPushButton(QStringLiteral("Select peak day"), this), "Command3", 4440, 1440, 3135, 495);
  Label2 = RightLabel(this, "Label2", QStringLiteral("Number of days"), 120, 2280, 1935);
  Text1 = Place(new QLineEdit(this), "Text1", 2160, 2160, 1815, 495);
  session::FilterDaysField(Text1, u'B');

  Frame2 = Place(new QGroupBox(QStringLiteral("Select number of days"), this), "Frame2", 4440, 2040, 3135, 1095);
  // The three choices share the frame's width as this desktop's fonts need it.
  auto* choices = new QHBoxLayout(Frame2);
  choices->setContentsMargins(4, 0, 4, 0);
  choices->setSpacing(2);
  const QString days[] = {QStringLiteral("A day"), QStringLiteral("A week"), QStringLiteral("A year")};
  for (int k = 0; k < 3; ++k) {
    Option3[k] = new QRadioButton(days[k], Frame2);
    Option3[k]->setObjectName(QStringLiteral("Option3(%1)").arg(k));
    choices->addWidget(Option3[k]);
    connect(Option3[k], &QRadioButton::clicked, this, [this, k] { ChooseDays(k); });
  }

  Label3 = RightLabel(this, "Label3", QStringLiteral("Show every "), 120, 3000, 1935);
  Text2 = Place(new QLineEdit(this), "Text2", 2160, 2880, 855, 495);
  Label6 = Label(this, "Label6", QStringLiteral("interval"), 3120, 3000, 1215);
  Label7 = RightLabel(this, "Label7", QStringLiteral("Calculate losses"), 480, 3720, 2055);
  Check3 = Place(new QCheckBox(this), "Check3", 2640, 3600, 375, kRow);
  Label4 = RightLabel(this, "Label4", QStringLiteral("Sort values"), 360, 4080, 2175);
  Check1 = Place(new QCheckBox(this), "Check1", 2640, 3960, 375, kRow);
  Label5 = RightLabel(this, "Label5", QStringLiteral("Calculate residual"), 480, 4440, 2055);
  Check2 = Place(new QCheckBox(this), "Check2", 2640, 4320, 375, kRow);
  Label8 = RightLabel(this, "Label8", QStringLiteral("Single Customer Data"), 0, 4920, 2535);
  Check4 = Place(new QCheckBox(this), "Check4", 2640, 4800, 375, kRow);

  Frame1 = Place(new QGroupBox(QStringLiteral("Period before or after date"), this), "Frame1", 4440, 3240, 3135, 975);
  Option1 = Place(new QRadioButton(QStringLiteral("Before"), Frame1), "Option1", 240, 300, 1335, 375);
  Option2 = Place(new QRadioButton(QStringLiteral("After"), Frame1), "Option2", 1680, 300, 1335, 375);

  for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command2, Command3, Frame1, Frame2, Option1, Option2,
                                                    Option3[0], Option3[1], Option3[2]})
    Sized(w, kButtonPoints);
  session::WidenToCaptions(this);
  for (QObject* o : children())
    if (auto* w = qobject_cast<QWidget*>(o)) designPlaces_.insert(w, w->geometry());
  designHeight_ = height();

  connect(Command1, &QPushButton::clicked, this, &FrmSegmentationDialog::Ok);
  connect(Command2, &QPushButton::clicked, this, &FrmSegmentationDialog::Cancel);
  connect(Command3, &QPushButton::clicked, this, &FrmSegmentationDialog::SelectPeakDay);
  Design();
}

void FrmSegmentationDialog::Ask(session::Prompter& prompter, ReportPeriod& values, const QDate& peakTime,
                                QWidget* parent) {
  FrmSegmentationDialog dialog(prompter, values, peakTime, parent);
  session::RunModal(dialog);
}

void FrmSegmentationDialog::Design() {
  for (QWidget* w : std::initializer_list<QWidget*>{Frame2, Label3, Text2, Label6, Label7, Check3, Label4, Check1,
                                                    Label5, Check2, Label8, Check4})
    w->setVisible(true);
  Frame1->setVisible(false);
  for (QCheckBox* c : {Check1, Check2, Check3, Check4}) c->setChecked(false);
  Option1->setChecked(true);
  for (QRadioButton* o : Option3) {
    o->setAutoExclusive(false);
    o->setChecked(false);
    o->setAutoExclusive(true);
  }
  Text1->setText(QStringLiteral("Text1"));
  Text2->setText(QStringLiteral("Text2"));
}

void FrmSegmentationDialog::FitPrompt() {
  for (auto it = designPlaces_.cbegin(); it != designPlaces_.cend(); ++it) it.key()->setGeometry(it.value());
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  int grow = 0;
  const QRect beside = designPlaces_.value(Label1);
  if (Label1->heightForWidth(beside.width()) > beside.height()) {
    // Too long for its place beside the date: across the dialog's width below the buttons, wrapped.
    const int margin = Command1->x();
    const int top = Command1->geometry().bottom() + 1 + margin;
    const int width = this->width() - 2 * margin;
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setGeometry(margin, top, width, Label1->heightForWidth(width));
    grow = std::max(0, Label1->geometry().bottom() + 1 + margin - DTPicker1->y());
    for (auto it = designPlaces_.cbegin(); it != designPlaces_.cend(); ++it) {
      if (it.key() != Label1 && it.key() != Command1 && it.key() != Command2)
        it.key()->move(it.value().topLeft() + QPoint(0, grow));
    }
  }
  resize(width(), designHeight_ + grow);
}

void FrmSegmentationDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) Load();
}

void FrmSegmentationDialog::Load() {
  Design();
  Label1->setText(values_.MsgText);
  FitPrompt();
  DTPicker1->setDate(values_.SelectedDate);
  Label4->setVisible(values_.ShowSort);
  Check1->setVisible(values_.ShowSort);
  if (const auto message = UndefinedRangeMessage(values_)) {
    prompter_.message(*message);
    return;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{Label3, Label6, Text2}) w->setVisible(values_.ShowIntervals);
  Label5->setVisible(values_.ShowResidual);
  Check2->setVisible(values_.ShowResidual);
  Label7->setVisible(values_.ShowLosses);
  Check3->setVisible(values_.ShowLosses);
  if (values_.ShowBeforeAfter) {
    Frame1->setVisible(true);
    Frame2->setVisible(false);
    values_.PeriodBefore = true;
  } else if (values_.ShowNumberOfDays) {
    Frame2->setVisible(true);
    Frame1->setVisible(false);
    Text1->setText(QString::number(values_.NumberOfDays));
  } else {
    Frame1->setVisible(false);
    Frame2->setVisible(false);
  }
  Label8->setVisible(values_.ShowSingleCustdata);
  Check4->setVisible(values_.ShowSingleCustdata);
  Text1->setSelection(1, static_cast<int>(Text1->text().size()));
  Text2->setText(QStringLiteral("1"));
  Text2->setCursorPosition(1);
}

void FrmSegmentationDialog::Ok() {
  PeriodEntry entry;
  entry.Date = DTPicker1->date();
  entry.DaysText = Text1->text();
  entry.CompressionText = Text2->text();
  entry.Before = Option1->isChecked();
  entry.Sort = Check1->isChecked();
  entry.Residual = Check2->isChecked();
  entry.Losses = Check3->isChecked();
  entry.SingleCustData = Check4->isChecked();
  if (const auto refusal = AcceptPeriod(values_, entry)) {
    prompter_.message(*refusal);
    return;
  }
  accept();
}

void FrmSegmentationDialog::Cancel() { reject(); }

void FrmSegmentationDialog::reject() {
  CancelPeriod(values_, DTPicker1->date());
  QDialog::reject();
}

void FrmSegmentationDialog::done(int result) {
  QDialog::done(result);
  // "Sort values" is hidden for one opening only.
  values_.ShowSort = true;
}

void FrmSegmentationDialog::SelectPeakDay() {
  DTPicker1->setDate(peakTime_);
  Text1->setText(QStringLiteral("1"));
  Text2->setText(QStringLiteral("1"));
}

void FrmSegmentationDialog::ChooseDays(int option) {
  static const char* const days[] = {"1", "7", "365"};
  static const char* const intervals[] = {"1", "1", "24"};
  if (option < 0 || option > 2) return;
  Text1->setText(QString::fromLatin1(days[option]));
  Text2->setText(QString::fromLatin1(intervals[option]));
}

}  // namespace kw::gui::reports
