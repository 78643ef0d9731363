#include "gui/casesetup/frm_voltage_level.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "casesetup/voltage_level_setup.h"
#include "gui/reports/report_host.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "session/clipboard_table.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::gui::casesetup {

using namespace kw::casesetup;

frmVoltageLevel::frmVoltageLevel(session::Session& session, session::FrmStartup& frame, QWidget* parent)
    : CaseTableWindow(session, frame, "frmVoltageLevel", QStringLiteral("Voltage level form"), parent) {
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuExport = session::MakeAction(MnuFile, "MnuExport", QStringLiteral("Export..."));
  MnuImport = session::MakeAction(MnuFile, "MnuImport", QStringLiteral("Import"));
  MnuPrint = session::MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuEnd = session::MakeAction(MnuFile, "MnuEnd", QStringLiteral("Exit"));
  for (QAction* hidden : {MnuExport, MnuImport}) {
    hidden->setVisible(false);
    hidden->setEnabled(false);
  }
  MnuEdit = session::MakeMenu(menuBar, "MnuEdit", QStringLiteral("Edit"));
  MnuCopy = session::MakeAction(MnuEdit, "MnuCopy", QStringLiteral("Copy"));
  MnuPaste = session::MakeAction(MnuEdit, "MnuPaste", QStringLiteral("Paste"));
  MnuWindow = session::MakeMenu(menuBar, "MnuWindow", QStringLiteral("Window"));
  MnuHelp = AddHelpItem();

  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Exit"));
  Frame1 = session::MakeFrame(this, "Frame1", QStringLiteral("Voltage level"));
  TDBGrid1->setParent(Frame1);
  (new QVBoxLayout(Frame1))->addWidget(TDBGrid1);

  auto* top = new QHBoxLayout;
  top->addWidget(Command1, 0, Qt::AlignTop);
  top->addWidget(Frame2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(top);
  layout->addWidget(Frame1, 1);
  session::SetDesignSize(this, 11000, 6500);

  const auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectGuarded(sender, signal, this, session_, handler);
  };
  on(Command1, &QPushButton::clicked, [this] { session::CloseDocumentWindow(this); });
  on(MnuEnd, &QAction::triggered, [this] { session::CloseDocumentWindow(this); });
  on(MnuCopy, &QAction::triggered, &frmVoltageLevel::Copy);
  on(MnuPaste, &QAction::triggered, &frmVoltageLevel::Paste);
  session::PasteOnCtrlV(this, MnuPaste);
  on(MnuPrint, &QAction::triggered, &frmVoltageLevel::Print);
  ConnectWindowMenu(MnuWindow);
  FollowBusy([this] { MnuPaste->setEnabled(!session_.Busy.IsBusy()); });
}

void frmVoltageLevel::BindLevels() {
  const kw::session::CurrentCase& c = shown_.Case();
  BindGrid({QStringLiteral("VOLTAGELEVEL"),
            {QStringLiteral("COUNTRYID"), QStringLiteral("GRIDID"), QStringLiteral("LEVELID"),
             QStringLiteral("NUMBEROFTRAFOS"), QStringLiteral("VARIABLEPERCENT"), QStringLiteral("CONSTPERCENT"),
             QStringLiteral("NAME"), QStringLiteral("RESISTANCECOEFF"), QStringLiteral("ANNUALCOST")},
            kw::session::Where()
                .eq(QStringLiteral("GRIDID"), kw::session::TrimBlanks(c.CurrentGridId))
                .eq(QStringLiteral("COUNTRYID"), kw::session::TrimBlanks(c.CurrentCountryId)),
            {{QStringLiteral("LEVELID")}}});
}

void frmVoltageLevel::Load() {
  setWindowIcon(frame_.windowIcon());
  Label1->setText(QStringLiteral("VOLTAGE LEVEL") + kw::session::CrLf +
                  QStringLiteral("Please enter voltage level definition data."));
  session::ScaleForm(this, session_.ScreenFontSize);
  ShowCase();
  // Another case made current shows its levels, seeded as when the window opens on it.
  FollowCases([this] { ShowCase(); });
}

void frmVoltageLevel::ShowCase() {
  try {
    // Without a template, the levels are numbered ones, as many as the last estimation used.
    const auto& last = reports::ReportHost::Of(frame_).State().LastEstimation;
    LoadLevels(last ? last->NumVoltageLevels() : 0);
  } catch (const std::exception& e) {
    session_.prompter().message(kw::session::FailureText(e, QString::fromStdString(e.what())));
  }
}

void frmVoltageLevel::LoadLevels(int requiredLevels) {
  session_.Case.CurrentGridId = session_.Case.CurrentCaseId;
  shown_.Take();
  const kw::session::CurrentCase& c = shown_.Case();
  BindLevels();
  // A case without levels of its own is seeded once, when its window opens; levels that cannot be
  // stored are said, and the grid shows the case as it is stored.
  try {
    if (TDBGrid1->RowCount() == 0 && SeedVoltageLevels(session_, requiredLevels) > 0) BindLevels();
  } catch (const kw::session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, e.description()));
  }
  session::DataGrid& g = *TDBGrid1;
  for (int col = 0; col < g.ColumnCount(); ++col)
    g.SetCaption(col, VoltageLevelHeading(g.DataField(col), session_.LocalCurrency));
  g.SetColumnVisible(g.ColumnIndex(QStringLiteral("COUNTRYID")), false);
  g.SetColumnVisible(g.ColumnIndex(QStringLiteral("RESISTANCECOEFF")), false);
  g.SetColumnList(g.ColumnIndex(QStringLiteral("COUNTRYID")),
                  kw::session::LookupList(session_.MainConnection, QStringLiteral("COUNTRY"),
                                          {QStringLiteral("COUNTRYID"), QStringLiteral("NAME")}));
  g.SetInsertDefaults({{QStringLiteral("COUNTRYID"), kw::session::TrimBlanks(c.CurrentCountryId)},
                       {QStringLiteral("GRIDID"), kw::session::TrimBlanks(c.CurrentGridId)}});
  // A level belongs to the grid shown, also when it is stored after another case became current.
  g.SetRowHook([this](session::GridRow& row) {
    FillLevelRowDefaults(session_, shown_.Case(), row.values);
    return true;
  });
  g.SetAllowAddNew(true);
  g.SetCopyCommand([this] { Copy(); });
  TDBGrid1->view()->resizeColumnsToContents();
}

// Headed by the field names, which the window's Paste reads back; the captions hold more lines.
void frmVoltageLevel::Copy() { CopyRows(true); }

void frmVoltageLevel::Paste() { PasteRows(); }

void frmVoltageLevel::Print() {
  PrintGrid(QStringLiteral("Voltage levels"), kw::session::GeneralDate(QDateTime::currentDateTime()), false);
}

}  // namespace kw::gui::casesetup
