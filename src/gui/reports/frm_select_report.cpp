#include "gui/reports/frm_select_report.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/reports/report_host.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "session/current_case.h"

namespace kw::gui::reports {

namespace {

QLabel* GroupLabel(QWidget* parent, int index, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("Label2(%1)").arg(index));
  QFont font = session::DesignFont(QStringLiteral("MS Sans Serif"), 9.75, true);
  font.setUnderline(true);
  label->setFont(font);
  label->setAutoFillBackground(true);
  QPalette pal = label->palette();
  pal.setColor(QPalette::Window, Qt::white);
  label->setPalette(pal);
  return label;
}

}  // namespace

FrmSelectReport::FrmSelectReport(session::Session& session, ReportHost& host, std::vector<ReportDefinition> reports,
                                 QWidget* parent)
    : QWidget(parent), session_(session), host_(host), reports_(std::move(reports)) {
  setObjectName(QStringLiteral("FrmSelectReport"));
  setWindowTitle(QStringLiteral("Select partial reports"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#FrmSelectReport { background-color: #C0C0C0; }"));
  setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true));

  menuBar = new QMenuBar(this);
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuExit = session::MakeAction(MnuFile, "MnuExit", QStringLiteral("Exit"));
  MnuWindow = session::MakeMenu(menuBar, "MnuWindow", QStringLiteral("Window"));

  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Exit"));
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Make Report"));
  Command2->setVisible(false);
  Label1 =
      new QLabel(QStringLiteral("Use the space bar to select/deselect a partial report. To jump between selections "
                                "use the arrow keys, or the mouse."),
                 this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setVisible(false);
  Frame2 = session::MakeFrame(this, "Frame2", QStringLiteral("Select reports from Kwentra "));
  for (QWidget* w : std::initializer_list<QWidget*>{Command1, Frame2})
    w->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 9.75, true));

  auto* top = new QHBoxLayout;
  top->addWidget(Command1);
  top->addWidget(Command2);
  top->addWidget(Label1, 1);
  top->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(top);
  layout->addWidget(Frame2, 1);
  // The window keeps its design size; it does not follow the screen font size.
  session::SetDesignSize(this, 9465, 11115);

  session::ConnectGuarded(Command1, &QPushButton::clicked, this, session_, [this] { ExitWindow(); });
  session::ConnectGuarded(MnuExit, &QAction::triggered, this, session_, [this] { ExitWindow(); });
  session::ConnectGuarded(Command2, &QPushButton::clicked, this, session_, [this] { MakeReport(); });
  connect(MnuWindow, &QMenu::aboutToShow, this, [this] { session::FillWindowMenu(MnuWindow, this); });
  connect(&session_.Busy, &session::BusyState::BusyChanged, this, &FrmSelectReport::UpdateCommands);
}

void FrmSelectReport::NameCase() {
  const auto& last = host_.State().LastEstimation;
  if (!last) {
    setWindowTitle(CurrentCaseCaption(session_));
    return;
  }
  // The database as the main window names it while it is open; the file the estimation read once
  // another one is.
  const std::optional<session::OpenedDatabase>& on = host_.EstimatedOn();
  const QString database = !on || on->IsOpenIn(session_.MainConnection) ? session_.MainDbPath : on->path();
  setWindowTitle(kw::session::CaseCaption(last->Case.CurrentCaseId, database));
}

bool FrmSelectReport::EstimationsDatabaseOpen() {
  const std::optional<session::OpenedDatabase>& on = host_.EstimatedOn();
  return !on || on->MainStillOpen(session_);
}

void FrmSelectReport::Load() {
  setWindowIcon(host_.Frame().windowIcon());
  NameCase();
  host_.State().ReloadEnduseProfiles = true;

  auto* rows = new QVBoxLayout(Frame2);
  rows->setSpacing(0);
  Label2 = {GroupLabel(Frame2, 0, QStringLiteral("Multi selections, press Make Report to execute selected reports"))};
  Label2[0]->setVisible(false);
  rows->addWidget(Label2[0]);
  for (std::size_t k = 0; k < reports_.size(); ++k) {
    const ReportDefinition& report = reports_[k];
    if (!report.Heading.isEmpty()) {
      Label2.push_back(GroupLabel(Frame2, static_cast<int>(Label2.size()), report.Heading));
      rows->addWidget(Label2.back());
    }
    auto* box = new QCheckBox(report.Caption, Frame2);
    box->setObjectName(QStringLiteral("check1(%1)").arg(k));
    box->setVisible(false);
    auto* button = session::MakeButton(Frame2, "", report.Caption);
    button->setObjectName(QStringLiteral("Command(%1)").arg(k));
    button->setMinimumWidth(session::TwipsToPixels(5775, this));
    const int index = static_cast<int>(k);
    session::ConnectGuarded(button, &QPushButton::clicked, this, session_, [this, index] { RunReport(index); });
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addWidget(button);
    row->addStretch(1);
    rows->addLayout(row);
    check1.push_back(box);
    Command.push_back(button);
  }
  rows->addStretch(1);
  session::ShareFormFont(this);
  UpdateCommands();
}

void FrmSelectReport::UpdateCommands() {
  const bool free = !session_.Busy.IsBusy();
  for (std::size_t k = 0; k < Command.size(); ++k) {
    const bool built = static_cast<bool>(reports_[k].Run);
    check1[k]->setEnabled(built);
    Command[k]->setEnabled(built && free);
  }
  Command2->setEnabled(free);
}

PeriodDialog FrmSelectReport::AskPeriod() {
  return [this](ReportPeriod& period) { host_.AskPeriod(session_, period); };
}

void FrmSelectReport::CloseResultWindows() { session::CloseGraphWindows(session_.prompter()); }

void FrmSelectReport::RunReport(int index) {
  if (index < 0 || index >= static_cast<int>(reports_.size()) || session_.Busy.IsBusy()) return;
  if (!EstimationsDatabaseOpen()) return;
  CloseResultWindows();
  ReportOutcome outcome;
  {
    const session::BusyCursor cursor;
    outcome = kw::reports::RunReport(session_, host_.State(), reports_[static_cast<std::size_t>(index)], AskPeriod());
  }
  Show(outcome);
}

ReportOutcome FrmSelectReport::e_MakeReport() {
  std::vector<bool> ticked;
  for (const QCheckBox* box : check1) ticked.push_back(box->isChecked());
  return kw::reports::MakeReport(session_, host_.State(), reports_, ticked, AskPeriod());
}

void FrmSelectReport::MakeReport() {
  if (session_.Busy.IsBusy() || !EstimationsDatabaseOpen()) return;
  CloseResultWindows();
  ReportOutcome outcome;
  {
    const session::BusyCursor cursor;
    outcome = e_MakeReport();
  }
  Show(outcome);
}

void FrmSelectReport::Show(ReportOutcome& outcome) { host_.ShowOutcome(session_, outcome); }

void FrmSelectReport::ExitWindow() {
  CloseResultWindows();
  session::CloseDocumentWindow(this);
}

void FrmSelectReport::closeEvent(QCloseEvent* event) {
  // A report runs inside this window's click handler: the window stays until it has ended.
  if (session_.Busy.IsBusy()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace kw::gui::reports
