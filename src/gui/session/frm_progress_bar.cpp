/*
 * A fixed-size progress window: a right-aligned unit text, a boxed yellow bar with the percentage
 * drawn over it, and a Stop button. ShowProgress first handles pending events, then sets the
 * title, texts and bar width and repaints at once. Stop asks the user before running the stop
 * callback. ProgressWindowReporter forwards each report to its window when it has one and closes
 * it when destroyed. After each report it throws ProgramEnding once the session is ending, so a
 * long task leaves at its next report.
 */
#include "gui/session/frm_progress_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <cmath>

#include "gui/session/guarded.h"

namespace kw::gui::session {

frmProgressBar::frmProgressBar(Prompter& prompter, std::function<void()> stopProgram, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint),
      prompter_(prompter),
      stopProgram_(std::move(stopProgram)) {
  setObjectName(QStringLiteral("frmProgressBar"));
  setWindowTitle(QStringLiteral("Progress indicator"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The id selector greys only the window itself; child controls keep their own backgrounds.
  setStyleSheet(QStringLiteral("#frmProgressBar { background-color: #C0C0C0; }"));
  QFont bold = font();
  bold.setBold(true);
  bold.setPointSize(12);

  lblR = new QLabel(this);
  lblR->setObjectName(QStringLiteral("lblR"));
  lblR->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblR->setFont(bold);
  lblR->setMinimumWidth(360);

  // The bar grows from the left edge of the percentage label, under its text.
  ShpFrame = new QFrame(this);
  ShpFrame->setObjectName(QStringLiteral("ShpFrame"));
  ShpFrame->setFrameShape(QFrame::Box);
  ShpFrame->setFixedSize(210, 33);
  shpBar = new QFrame(ShpFrame);
  shpBar->setObjectName(QStringLiteral("shpBar"));
  shpBar->setStyleSheet(QStringLiteral("background-color: #FFFF00;"));
  // The bar starts zero wide, at the box's left edge.
  shpBar->setGeometry(0, 0, 0, ShpFrame->height());
  lblResInfo = new QLabel(ShpFrame);
  lblResInfo->setObjectName(QStringLiteral("lblResInfo"));
  lblResInfo->setAlignment(Qt::AlignCenter);
  lblResInfo->setFont(bold);
  // A translucent background lets the yellow bar show behind the percentage text.
  lblResInfo->setAttribute(Qt::WA_TranslucentBackground);
  lblResInfo->setGeometry(0, 0, ShpFrame->width(), ShpFrame->height());

  Command1 = new QPushButton(QStringLiteral("Stop!"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setFont(bold);
  ConnectGuarded(Command1, &QPushButton::clicked, this, prompter_, &frmProgressBar::Stop);

  auto* row = new QHBoxLayout(this);
  row->addWidget(lblR, 1);
  row->addWidget(ShpFrame);
  row->addWidget(Command1);
  setFixedSize(sizeHint().expandedTo(QSize(760, 100)));
  if (const QScreen* screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void frmProgressBar::ShowProgress(const QString& caption, const QString& unitText, double progress) {
  QCoreApplication::processEvents();
  // Values above 1 count as percentages, so 45 becomes 0.45; exactly 1 stays a full bar.
  if (progress > 1) progress /= 100.0;
  setWindowTitle(caption);
  const long percent = std::lround(progress * 100.0);
  // 0.456 rounds to 46 and shows "46%"; zero shows only "%".
  lblResInfo->setText((percent == 0 ? QString() : QString::number(percent)) + QLatin1Char('%'));
  lblR->setText(unitText);
  shpBar->setVisible(true);
  ShpFrame->setVisible(true);
  lblResInfo->setVisible(true);
  // The width truncates: 0.45 of 210 pixels is 94.5, drawn as 94.
  const int width = static_cast<int>(static_cast<float>(progress) * static_cast<float>(ShpFrame->width()));
  if (width != shpBar->width()) shpBar->setGeometry(0, 0, width, ShpFrame->height());
  // Paints at once rather than scheduling, since the caller keeps working between reports.
  repaint();
}

void frmProgressBar::Stop() {
  // No is the default answer, and nothing happens without a stop callback.
  if (prompter_.ask(QStringLiteral("Do you want to stop Kwentra?"), Buttons::YesNo, {}, Button::No) == Button::Yes &&
      stopProgram_)
    stopProgram_();
}

ProgressWindowReporter::~ProgressWindowReporter() {
  if (window_) window_->close();
}

void ProgressWindowReporter::Show(const QString& caption, const QString& unitText, double progress) {
  if (window_) window_->ShowProgress(caption, unitText, progress);
  // The check runs after the display is updated, so the last report still shows before the throw.
  if (session_ && session_->Ending()) throw ProgramEnding{};
}

}  // namespace kw::gui::session
