#include "gui/casesetup/case_table_window.h"

#include <QPrinter>
#include <QVBoxLayout>

#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "gui/session/listed_case.h"
#include "session/cell_validation.h"
#include "session/current_case.h"
#include "session/table_text.h"

namespace kw::gui::casesetup {

CaseTableWindow::CaseTableWindow(session::Session& session, session::FrmStartup& frame, const char* name,
                                 const QString& title, QWidget* parent)
    : QWidget(parent), session_(session), frame_(frame), shown_(session), openedOn_(shown_.OpenedOn()) {
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(title);
  setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true));
  menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  Frame2 = session::MakeFrame(this, "Frame2", QString());
  Label1 = new QLabel(Frame2);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 12, true));
  auto* inFrame = new QVBoxLayout(Frame2);
  inFrame->addWidget(Label1);
  TDBGrid1 = new session::DataGrid(session.prompter(), this);
  TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
}

void CaseTableWindow::BindGrid(const session::GridSource& source) {
  TDBGrid1->Bind(session_.MainConnection, source);
  TDBGrid1->SetCellValidator(kw::session::ModelCellValidator(session_));
  TDBGrid1->SetPasteImporter([this](const QString& table, const QString& text) {
    return kw::session::ImportToTable(session_, table, true, text).committed;
  });
  session::SetGridDefaults(this);
}

void CaseTableWindow::PrintGrid(const QString& title, const QString& stamp, bool landscape) {
  session::GridPrintSettings& settings = TDBGrid1->PrintSettings();
  settings.headerLines = {QString(), QStringLiteral("Output from Kwentra at: ") + stamp, title, QString()};
  settings.landscapeWhenWider = true;
  if (landscape) TDBGrid1->Printer().setPageOrientation(QPageLayout::Landscape);
  TDBGrid1->Print();
}

void CaseTableWindow::CopyRows(bool fieldNames) {
  const session::BusyCursor cursor;
  session::CopyGridToClipboard(*TDBGrid1, false, false, true, fieldNames);
}

void CaseTableWindow::PasteRows() {
  if (!session_.Busy.IsBusy()) TDBGrid1->Paste();
}

QAction* CaseTableWindow::AddHelpItem() {
  QAction* help = menuBar->addAction(QStringLiteral("Help"));
  help->setObjectName(QStringLiteral("MnuHelp"));
  help->setEnabled(false);
  return help;
}

void CaseTableWindow::ConnectWindowMenu(QMenu* menu) {
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { session::FillWindowMenu(menu, this); });
}

QString CaseTableWindow::CaseCaption() const { return kw::session::CurrentCaseCaption(session_); }

void CaseTableWindow::FollowCases(std::function<void()> show, std::function<void()> retake) {
  showCase_ = std::move(show);
  retakeCase_ = std::move(retake);
  const auto follow = [this] { session::Guarded(session_, [this] { FollowCurrentCase(); }); };
  connect(&shown_, &kw::session::ShownCase::Changed, this, follow);
  connect(&shown_, &kw::session::ShownCase::SettingsChanged, this, follow);
}

bool CaseTableWindow::FollowCurrentCase() {
  return !showCase_ || session::FollowCurrentCase(session_, shown_, {TDBGrid1}, showCase_, retakeCase_);
}

void CaseTableWindow::FollowBusy(const std::function<void()>& update) {
  update();
  connect(&session_.Busy, &kw::session::BusyState::BusyChanged, this, [update] { update(); });
}

}  // namespace kw::gui::casesetup
