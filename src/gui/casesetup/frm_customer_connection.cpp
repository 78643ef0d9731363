#include "gui/casesetup/frm_customer_connection.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "casesetup/customer_connection.h"
#include "casesetup/household_statistics.h"
#include "casesetup/temperature_correction.h"
#include "casesetup/yearly_energies.h"
#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/mainwindow/calculate_case.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "session/current_case.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::gui::casesetup {

using namespace kw::casesetup;

namespace {

const QString kEnergy = QStringLiteral("ENERGY");
const QString kEnergyTCorr = QStringLiteral("ENERGYTCORR");

}  // namespace

FrmCustomerConnection::FrmCustomerConnection(session::Session& session, session::FrmStartup& frame, QWidget* parent)
    : CaseTableWindow(session, frame, "FrmCustomerConnection", QStringLiteral("Customer connection form"), parent) {
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuPrintTable = session::MakeAction(MnuFile, "MnuPrintTable", QStringLiteral("Print table"));
  MnuEnd = session::MakeAction(MnuFile, "MnuEnd", QStringLiteral("Exit"));
  MnuRediger = session::MakeMenu(menuBar, "MnuRediger", QStringLiteral("Edit"));
  MnuCopy = session::MakeAction(MnuRediger, "MnuCopy", QStringLiteral("Copy"));
  mnuPaste = session::MakeAction(MnuRediger, "mnuPaste", QStringLiteral("Paste"));
  MnuGraph = session::MakeMenu(menuBar, "MnuGraph", QStringLiteral("Graph"));
  MnuShowGraph = session::MakeAction(MnuGraph, "MnuShowGraph", QStringLiteral("Show Graph"));
  MnuWindow = session::MakeMenu(menuBar, "MnuWindow", QStringLiteral("Window"));
  MnuHelp = AddHelpItem();

  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Exit"));
  Command3 = session::MakeButton(this, "Command3", QStringLiteral("Calculate"));
  Delete = session::MakeButton(this, "Delete", QStringLiteral("Delete"));
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Freeze"));
  Prognosis = session::MakeButton(this, "Prognosis", QStringLiteral("Prognosis"));
  Generer = session::MakeButton(this, "Generer", QStringLiteral("Generer Quelmo"));
  AutoStatistikk = session::MakeButton(this, "AutoStatistikk", QStringLiteral("Auto"));
  AutoAndre = session::MakeButton(this, "AutoAndre", QStringLiteral("Auto andre"));
  cTempCorr = session::MakeButton(this, "cTempCorr", QStringLiteral("Temperature correction"));
  for (QPushButton* hidden : {Command2, AutoAndre, cTempCorr}) hidden->setVisible(false);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b :
       {Command1, Command3, Delete, Command2, Prognosis, Generer, AutoStatistikk, AutoAndre, cTempCorr})
    buttons->addWidget(b);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(buttons);
  layout->addWidget(Frame2);
  layout->addWidget(Label2);
  layout->addWidget(TDBGrid1, 1);
  session::SetDesignSize(this, 14000, 8000);

  const auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectGuarded(sender, signal, this, session_, handler);
  };
  on(Command1, &QPushButton::clicked, &FrmCustomerConnection::ExitWindow);
  on(MnuEnd, &QAction::triggered, [this] { session::CloseDocumentWindow(this); });
  on(Command3, &QPushButton::clicked, &FrmCustomerConnection::Calculate);
  on(Delete, &QPushButton::clicked, &FrmCustomerConnection::DeleteLines);
  on(Command2, &QPushButton::clicked, &FrmCustomerConnection::Freeze);
  on(MnuCopy, &QAction::triggered, &FrmCustomerConnection::Copy);
  on(mnuPaste, &QAction::triggered, &FrmCustomerConnection::Paste);
  session::PasteOnCtrlV(this, mnuPaste);
  on(MnuPrintTable, &QAction::triggered, &FrmCustomerConnection::PrintTable);
  on(MnuShowGraph, &QAction::triggered, &FrmCustomerConnection::ShowGraph);
  on(Generer, &QPushButton::clicked, &FrmCustomerConnection::ImportYearlyEnergies);
  on(Prognosis, &QPushButton::clicked, &FrmCustomerConnection::MakePrognosis);
  on(AutoStatistikk, &QPushButton::clicked, &FrmCustomerConnection::HouseholdLines);
  on(AutoAndre, &QPushButton::clicked, &FrmCustomerConnection::OtherCarriers);
  on(cTempCorr, &QPushButton::clicked, &FrmCustomerConnection::CorrectTemperatures);
  // The totals follow every change of the lines shown.
  on(TDBGrid1, &session::DataGrid::AfterColUpdate, &FrmCustomerConnection::UpdateAllocationTotals);
  on(TDBGrid1, &session::DataGrid::FilterChange, &FrmCustomerConnection::UpdateAllocationTotals);
  on(TDBGrid1, &session::DataGrid::AfterInsert, &FrmCustomerConnection::UpdateAllocationTotals);
  on(TDBGrid1, &session::DataGrid::AfterDelete, &FrmCustomerConnection::UpdateAllocationTotals);
  ConnectWindowMenu(MnuWindow);
}

void FrmCustomerConnection::Load() {
  setWindowIcon(frame_.windowIcon());
  session::ScaleForm(this, session_.ScreenFontSize);
  kw::session::ReadCurrentCase(session_);
  shown_.Take();
  ShowCase();
  FollowBusy([this] { UpdateCommands(); });
  FollowCases([this] { ShowCase(); }, [this] { ShowSettings(); });
}

void FrmCustomerConnection::ShowSettings() {
  const kw::session::CurrentCase& c = shown_.Case();
  Label1->setText(ConnectionExplanatoryText(c.CasePartialPeriod));
  session::DataGrid& g = *TDBGrid1;
  const int energy = g.ColumnIndex(kEnergy);
  const AllocationColumns shown = AllocationVisibility(c.CaseInputMode, c.CasePartialPeriod);
  g.SetColumnVisible(energy, shown.EnergyShown);
  if (shown.EnergyShown) g.SetCaption(energy, kEnergyCaption);
  g.SetColumnVisible(g.ColumnIndex(QStringLiteral("NUMBER")), shown.NumberShown);
}

void FrmCustomerConnection::ShowCase() {
  try {
    const kw::session::CurrentCase& c = shown_.Case();
    const QString country = kw::session::TrimBlanks(c.CurrentCountryId);
    BindGrid({QStringLiteral("CUSTOMERALLOCATION"),
              {QStringLiteral("LINENO"), QStringLiteral("YEAR"), QStringLiteral("CLIMATEID"),
               QStringLiteral("CUSTOMERID"), QStringLiteral("DESCRIPTION"), QStringLiteral("TARIFFID"),
               QStringLiteral("LEVELID"), kEnergy, kEnergyTCorr, QStringLiteral("NUMBER"),
               QStringLiteral("SERVICECOST"), QStringLiteral("COUNTRYID"), QStringLiteral("CASEID")},
              kw::session::Where()
                  .eq(QStringLiteral("CASEID"), kw::session::TrimBlanks(c.CurrentCaseId))
                  .eq(QStringLiteral("COUNTRYID"), country),
              {{QStringLiteral("LINENO")}}});
    session::DataGrid& g = *TDBGrid1;
    const auto col = [&g](const QString& field) { return g.ColumnIndex(field); };
    const std::pair<const char*, QString> captions[] = {
        {"YEAR", QStringLiteral("Year")},
        {"CLIMATEID", QStringLiteral("Climateid")},
        {"DESCRIPTION", QStringLiteral("Description")},
        {"ENERGYTCORR", QStringLiteral("ENERGY Temperature corrected")},
        {"NUMBER", kNumberCaption},
    };
    for (const auto& [field, caption] : captions) g.SetCaption(col(QString::fromLatin1(field)), caption);
    g.SetColumnVisible(col(QStringLiteral("COUNTRYID")), false);
    g.SetColumnVisible(col(QStringLiteral("CASEID")), false);
    ShowSettings();
    if (session_.EconomicsEnabled) {
      g.SetCaption(col(QStringLiteral("SERVICECOST")), kServiceCostCaption);
    } else {
      g.SetColumnVisible(col(QStringLiteral("SERVICECOST")), false);
    }
    g.SetColumnFormat(col(kEnergy), session::NumberFormat(QStringLiteral("#########0.000")));
    g.SetColumnFormat(col(kEnergyTCorr), session::NumberFormat(QStringLiteral("#########0.000")));
    g.SetColumnFormat(col(QStringLiteral("NUMBER")), session::NumberFormat(QStringLiteral("#########0.0")));

    kw::session::Connection& db = session_.MainConnection;
    const kw::session::Where inCountry = kw::session::Where().eq(QStringLiteral("COUNTRYID"), country);
    g.SetColumnList(col(QStringLiteral("CASEID")),
                    kw::session::LookupList(db, QStringLiteral("CASEDATA"),
                                            {QStringLiteral("CASEID"), QStringLiteral("DESCRIPTION")}, inCountry));
    g.SetColumnList(
        col(QStringLiteral("LEVELID")),
        kw::session::LookupList(
            db, QStringLiteral("VOLTAGELEVEL"), {QStringLiteral("LEVELID"), QStringLiteral("NAME")},
            kw::session::Where(inCountry).eq(QStringLiteral("GRIDID"), kw::session::TrimBlanks(c.CurrentGridId))));
    // A customer type is listed once per tariff it has, with the tariff beside it.
    g.SetColumnList(col(QStringLiteral("CUSTOMERID")),
                    kw::session::LookupList(
                        db, QStringLiteral("TOTALLOADNAME"),
                        {QStringLiteral("CUSTOMERID"), QStringLiteral("TARIFFID"), QStringLiteral("NAME")}, inCountry));
    g.SetColumnList(col(QStringLiteral("TARIFFID")),
                    kw::session::LookupList(db, QStringLiteral("TARIFF"),
                                            {QStringLiteral("TARIFFID"), QStringLiteral("TARNAME")}, inCountry));
    g.SetColumnList(
        col(QStringLiteral("CLIMATEID")),
        kw::session::LookupList(db, QStringLiteral("CLIMATE"), {QStringLiteral("CLIMATEID"), QStringLiteral("NAME")}));
    // A line belongs to the case shown, also when it is stored after another case became current.
    g.SetRowHook([this](session::GridRow& row) {
      FillAllocationRowDefaults(session_, shown_.Case(), row.values);
      return true;
    });
    g.SetAllowAddNew(true);
    g.SetFilterBarVisible(true);
    g.SetCopyCommand([this] { Copy(); });
    TDBGrid1->view()->resizeColumnsToContents();
    g.SetColumnFooterText(0, QStringLiteral("Total"));
    g.SetColumnFooters(true);
    UpdateAllocationTotals();
  } catch (const std::exception& e) {
    session_.prompter().message(kw::session::FailureText(e, QStringLiteral("Error in Customer connection form: ") +
                                QString::fromStdString(e.what())));
  }
}

void FrmCustomerConnection::UpdateCommands() {
  const bool free = !session_.Busy.IsBusy();
  for (QPushButton* b : {Command3, Command2, Prognosis, Generer, AutoStatistikk, AutoAndre, cTempCorr})
    b->setEnabled(free);
  mnuPaste->setEnabled(free);
}

void FrmCustomerConnection::UpdateAllocationTotals() {
  session::DataGrid& g = *TDBGrid1;
  for (const QString& field : {kEnergy, kEnergyTCorr}) {
    const int c = g.ColumnIndex(field);
    if (c < 0) continue;
    double total = 0;
    for (int r = 0; r < g.RowCount(); ++r) total += kw::session::NumberOf(g.Value(r, c));
    g.SetColumnFooterText(c, AllocationTotalText(total));
  }
}

void FrmCustomerConnection::ExitWindow() {
  // The lines of another database are not read; the window closes all the same.
  if (openedOn_.IsOpenIn(session_.MainConnection)) TDBGrid1->Rebind();
  session::CloseDocumentWindow(this);
}

void FrmCustomerConnection::Calculate() {
  if (session_.Busy.IsBusy() || !openedOn_.MainStillOpen(session_) || !FollowCurrentCase()) return;
  TDBGrid1->Rebind();
  mainwindow::CalculateCase(session_, frame_, Label2);
}

void FrmCustomerConnection::DeleteLines() {
  if (!openedOn_.MainStillOpen(session_)) return;
  if (session_.prompter().ask(kDeleteLinesQuestion, kw::session::Buttons::YesNo, QString(), kw::session::Button::No) !=
      kw::session::Button::Yes)
    return;
  const QList<int> rows = TDBGrid1->SelBookmarks();
  int deleted = 0;
  // A line the database does not let go has said why; the lines after it would fare alike, and a
  // count after it would tell of a deletion that did not happen.
  for (qsizetype i = rows.size() - 1; i >= 0; --i) {
    if (!TDBGrid1->DeleteRow(rows[i])) return;
    ++deleted;
  }
  QApplication::processEvents();
  session_.prompter().message(kw::session::RecordsDeletedMessage(deleted));
}

void FrmCustomerConnection::Freeze() {
  if (session_.Busy.IsBusy() || !openedOn_.MainStillOpen(session_) || !FollowCurrentCase()) return;
  // The line being entered is one of the lines to freeze.
  if (!TDBGrid1->CommitPendingRow()) return;
  const session::BusyCursor cursor;
  // The estimation runs as the main window's: its steps show in the main window's status label.
  FreezeCustomerLines(session_,
                      mainwindow::StatusIn(frame_.mainWindow() ? frame_.mainWindow()->ShowStatus() : nullptr));
  // The estimation showed the case with its lines given as energy; a failed one left it as stored.
  FollowCurrentCase();
  // The lines now hold the numbers and energies the estimation wrote: show them as stored.
  Requery();
}

void FrmCustomerConnection::Copy() { CopyRows(true); }

void FrmCustomerConnection::Paste() {
  PasteRows();
  UpdateAllocationTotals();
}

void FrmCustomerConnection::PrintTable() {
  PrintGrid(QStringLiteral("Customer allocation"), kw::session::GeneralDate(QDateTime::currentDateTime()), true);
}

void FrmCustomerConnection::ShowGraph() {
  session_.Graph.GraphTitle = QStringLiteral("Customer allocation data for ") + shown_.Case().CurrentCaseId;
  session_.Graph.GraphXTitle = QStringLiteral("Item");
  session_.Graph.GraphYTitle = QStringLiteral("Value");
  std::optional<QString> table;
  {
    const session::BusyCursor cursor;
    table = session::CopyGridToClipboard(*TDBGrid1, false, true, true, false);
  }
  if (table) common::SpreadsheetHost::Of(frame_).ShowTable(session_, *table);
}

void FrmCustomerConnection::Requery() {
  // The lines of another database are not read.
  if (!openedOn_.IsOpenIn(session_.MainConnection)) return;
  TDBGrid1->Rebind();
  UpdateAllocationTotals();
}

std::vector<QVariantMap> FrmCustomerConnection::SelectedLines() {
  session::DataGrid& g = *TDBGrid1;
  QList<int> rows = g.SelBookmarks();
  if (rows.isEmpty()) {
    g.SelectAllRows();
    rows = g.SelBookmarks();
  }
  std::vector<QVariantMap> lines;
  for (const int r : rows) {
    QVariantMap line;
    for (int c = 0; c < g.ColumnCount(); ++c) line.insert(g.DataField(c), g.Value(r, c));
    lines.push_back(std::move(line));
  }
  return lines;
}

void FrmCustomerConnection::ImportYearlyEnergies() {
  if (session_.Busy.IsBusy() || !openedOn_.MainStillOpen(session_) || !FollowCurrentCase()) return;
  if (kw::casesetup::ImportYearlyEnergies(session_).Committed) Requery();
}

void FrmCustomerConnection::MakePrognosis() {
  if (session_.Busy.IsBusy() || !openedOn_.MainStillOpen(session_) || !FollowCurrentCase()) return;
  const session::BusyCursor cursor;
  // The lines go to the case "PROGN": those of this case, which the grid shows, stay as they are.
  kw::casesetup::Prognosis(session_);
}

void FrmCustomerConnection::HouseholdLines() {
  if (session_.Busy.IsBusy() || !openedOn_.MainStillOpen(session_) || !FollowCurrentCase()) return;
  const HouseholdOutcome outcome = HouseholdLinesFromStatistics(session_);
  if (!outcome.Written) return;
  common::SpreadsheetHost::Of(frame_).ShowTable(session_, outcome.Table);
  Requery();
}

void FrmCustomerConnection::OtherCarriers() {
  if (session_.Busy.IsBusy()) return;
  common::SpreadsheetHost::Of(frame_).ShowTable(session_, OtherCarriersTable(session_));
  Requery();
}

void FrmCustomerConnection::CorrectTemperatures() {
  if (session_.Busy.IsBusy() || !openedOn_.MainStillOpen(session_) || !FollowCurrentCase()) return;
  const TemperatureCorrectionOutcome outcome = TemperatureCorrection(session_, SelectedLines());
  if (!outcome.Written) return;
  for (const common::GraphRequest& graph : outcome.Graphs) common::FrmGraph::Show(session_, graph, &frame_);
  Requery();
}

}  // namespace kw::gui::casesetup
