#include "gui/customertypes/frm_customer_type.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "customertypes/calibrate_type.h"
#include "customertypes/copy_type.h"
#include "customertypes/customer_type_rows.h"
#include "customertypes/key_rows.h"
#include "customertypes/profile_chart.h"
#include "customertypes/profile_check.h"
#include "customertypes/profile_set.h"
#include "customertypes/profile_text.h"
#include "customertypes/reanalysis.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/customertypes/frm_total_load.h"
#include "gui/enduses/enduse_host.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "session/cell_validation.h"
#include "session/clipboard_table.h"
#include "session/file_dialogs.h"
#include "session/format.h"
#include "session/table_text.h"
#include "session/text.h"

namespace kw::gui::customertypes {

using session::Button;
using session::Buttons;

namespace {

const QString kTable = QStringLiteral("TOTALLOADNAME");
const QString kEditorFormat = QStringLiteral("###0.00");
const QString kNoneSelected = QStringLiteral("No customer type is selected: nothing is exported.");

// The types as messages name them: "NO/C1/T1, NO/C2/T1".
QString TypesText(const QString& country, const std::vector<kw::customertypes::CustomerTypeKey>& types) {
  QStringList named;
  for (const kw::customertypes::CustomerTypeKey& type : types)
    named << session::TrimBlanks(country) + QLatin1Char('/') + session::TrimBlanks(type.CustomerId) + QLatin1Char('/') +
                 session::TrimBlanks(type.TariffId);
  return named.join(QStringLiteral(", "));
}

}  // namespace

FrmCustomerType::FrmCustomerType(session::Session& session, CustomerTypeHost& host, QWidget* parent)
    : QWidget(parent), session_(session), host_(host), openedOn_(session) {
  setObjectName(QStringLiteral("FrmCustomerType"));
  setWindowTitle(QStringLiteral("FrmCustomerType"));
  setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true));
  BuildMenus();
  BuildControls();
  Connect();
}

void FrmCustomerType::BuildMenus() {
  menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuPageSetup = session::MakeAction(MnuFile, "MnuPageSetup", QStringLiteral("Page setup"));
  MnuPrintPreview = session::MakeAction(MnuFile, "MnuPrintPreview", QStringLiteral("Print preview"));
  MnuPrint = session::MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuExport = session::MakeAction(MnuFile, "MnuExport", QStringLiteral("Export"));
  MnuImport = session::MakeAction(MnuFile, "MnuImport", QStringLiteral("Import"));
  MnuImportLorpaData = session::MakeAction(MnuFile, "MnuImportLorpaData", QStringLiteral("Import Lorpa data"));
  MnuImportLorpaData->setVisible(false);
  MnuExit = session::MakeAction(MnuFile, "MnuExit", QStringLiteral("Exit"));
  MnuEdit = session::MakeMenu(menuBar, "MnuEdit", QStringLiteral("Edit"));
  MnuCopy = session::MakeAction(MnuEdit, "MnuCopy", QStringLiteral("Copy"));
  MnuPaste = session::MakeAction(MnuEdit, "MnuPaste", QStringLiteral("Paste"));
  MnuGraph = session::MakeMenu(menuBar, "MnuGraph", QStringLiteral("Graph"));
  MnuShowGraph = session::MakeAction(MnuGraph, "MnuShowGraph", QStringLiteral("Show graph"));
  MnuWindow = session::MakeMenu(menuBar, "MnuWindow", QStringLiteral("Window"));
  MnuTest = session::MakeMenu(menuBar, "MnuTest", QStringLiteral("Analyse"));
  MnuMeteredData = session::MakeAction(MnuTest, "MnuMeteredData", QStringLiteral("MeteredData ..."));
  MnuAnalyseSelectedCT =
      session::MakeAction(MnuTest, "MnuAnalyseSelectedCT", QStringLiteral("Selected customer types"));
  MnuTempSens = session::MakeAction(MnuTest, "MnuTempSens", QStringLiteral("Temperature sensitivity"));
  MnuTest->menuAction()->setVisible(false);
  MnuHelp = menuBar->addAction(QStringLiteral("Help"));
  MnuHelp->setObjectName(QStringLiteral("MnuHelp"));
  // No help file exists on this platform.
  MnuHelp->setEnabled(false);
}

void FrmCustomerType::BuildControls() {
  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Exit"));
  Command7 = session::MakeButton(this, "Command7", QStringLiteral("Calibrate"));
  Command3 = session::MakeButton(this, "Command3", QStringLiteral("Delete selected profiles"));
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Show profiles"));
  Command4 = session::MakeButton(this, "Command4", QStringLiteral("Check profiles"));
  Command5 = session::MakeButton(this, "Command5", QStringLiteral("Update table"));
  Command6 = session::MakeButton(this, "Command6", QStringLiteral("Graph"));
  Command8 = session::MakeButton(this, "Command8", QStringLiteral("Copy customer type"));
  Command10 = session::MakeButton(this, "Command10", QStringLiteral("Extract Residual"));
  Frame2 = session::MakeFrame(this, "Frame2", QStringLiteral("Connected End use"));
  Command9 = session::MakeButton(Frame2, "Command9", QStringLiteral("Show"));
  Command11 = session::MakeButton(Frame2, "Command11", QStringLiteral("Copy"));
  auto* endUse = new QHBoxLayout(Frame2);
  endUse->addWidget(Command9);
  endUse->addWidget(Command11);
  for (QWidget* hidden :
       std::initializer_list<QWidget*>{Command2, Command4, Command5, Command6, Command8, Command10, Frame2})
    hidden->setVisible(false);

  Frame1 = session::MakeFrame(this, "Frame1", QString());
  Label1 = new QLabel(Frame1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  (new QVBoxLayout(Frame1))->addWidget(Label1);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  TDBGrid1 = new session::DataGrid(session_.prompter(), this);
  TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Command1, Command7, Command3, Command2, Command4, Command5, Command6, Command8, Command10})
    buttons->addWidget(b);
  buttons->addWidget(Frame2);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(buttons);
  layout->addWidget(Frame1);
  layout->addWidget(Text1);
  layout->addWidget(TDBGrid1, 1);
  session::SetDesignSize(this, 16290, 10260);
  session::FitToFrameOnActivation(this);
}

void FrmCustomerType::Connect() {
  // Every command acts on the types of the case the grid lists.
  const auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectCommand(sender, signal, this, session_, listed_, handler);
  };
  const auto close = [this] { session::CloseDocumentWindow(this); };
  session::ConnectGuarded(Command1, &QPushButton::clicked, this, session_, close);
  session::ConnectGuarded(MnuExit, &QAction::triggered, this, session_, close);
  on(Command3, &QPushButton::clicked, &FrmCustomerType::DeleteSelected);
  on(Command2, &QPushButton::clicked, &FrmCustomerType::ShowProfiles);
  on(Command9, &QPushButton::clicked, &FrmCustomerType::ShowEndUses);
  on(Command5, &QPushButton::clicked, [this] { TDBGrid1->Rebind(); });
  on(Command7, &QPushButton::clicked, &FrmCustomerType::Calibrate);
  on(Command8, &QPushButton::clicked, &FrmCustomerType::CopyType);
  on(Command6, &QPushButton::clicked, &FrmCustomerType::AskGraph);
  on(MnuShowGraph, &QAction::triggered, &FrmCustomerType::AskGraph);
  on(Command4, &QPushButton::clicked, &FrmCustomerType::CheckProfiles);
  on(MnuTempSens, &QAction::triggered, &FrmCustomerType::TemperatureSensitivity);
  on(MnuMeteredData, &QAction::triggered, &FrmCustomerType::OpenAnalysis);
  on(MnuAnalyseSelectedCT, &QAction::triggered, &FrmCustomerType::AnalyseSelected);
  on(MnuImport, &QAction::triggered, &FrmCustomerType::Import);
  on(MnuImportLorpaData, &QAction::triggered, &FrmCustomerType::ImportLorpaData);
  on(MnuExport, &QAction::triggered, &FrmCustomerType::Export);
  on(MnuCopy, &QAction::triggered, &FrmCustomerType::Copy);
  on(MnuPaste, &QAction::triggered, &FrmCustomerType::Paste);
  session::PasteOnCtrlV(this, MnuPaste);
  on(MnuPrint, &QAction::triggered, [this] { TDBGrid1->Print(); });
  on(MnuPrintPreview, &QAction::triggered, [this] { TDBGrid1->PrintPreview(); });
  on(MnuPageSetup, &QAction::triggered, [this] { TDBGrid1->PageSetup(); });
  connect(TDBGrid1, &session::DataGrid::ButtonClick, this, [this](int column, int row) {
    session::Guarded(session_, [&] {
      if (listed_.Current()) ButtonClick(column, row);
    });
  });
  connect(MnuWindow, &QMenu::aboutToShow, this, [this] { session::FillWindowMenu(MnuWindow, this); });
  connect(&session_.Busy, &session::BusyState::BusyChanged, this, &FrmCustomerType::UpdateCommands);
}

void FrmCustomerType::UpdateCommands() {
  const bool free = !session_.Busy.IsBusy();
  menuBar->setEnabled(free);
  TDBGrid1->setEnabled(free);
  for (QPushButton* b : findChildren<QPushButton*>()) b->setEnabled(free);
}

void FrmCustomerType::Load() {
  Text1->setVisible(false);
  setWindowIcon(host_.Frame().windowIcon());
  session::SetGridDefaults(this);
  session::ScaleForm(this, session_.ScreenFontSize);
  Label1->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 12, true));
  Label1->setText(
      QStringLiteral("CUSTOMER TYPE\nEdit and display common data for total load profiles.\nYou will find 4 "
                     "command buttons directly connected to rows in the datagrid on this screen.\n"));

  TDBGrid1->SetCellValidator(session::ModelCellValidator(session_));
  TDBGrid1->SetRowHook([this](session::GridRow& row) {
    QStringList spellings;
    for (const session::ColumnInfo& c : TDBGrid1->Table()->tableColumns()) spellings << c.name;
    FillCustomerTypeRow(session_, listed_.Case(), row.values, spellings);
    return true;
  });
  TDBGrid1->SetPasteImporter([this](const QString& table, const QString& text) {
    return session::ImportToTable(session_, table, true, text, listed_.Country()).committed;
  });
  TDBGrid1->SetCopyCommand([this] { session::Guarded(session_, [this] { Copy(); }); });
  TDBGrid1->SetAllowAddNew(true);
  ListTypes();
  TDBGrid1->SetFilterBarVisible(true);
  listed_.Follow({TDBGrid1}, [this] { ListTypes(); });
  UpdateCommands();
}

void FrmCustomerType::ListTypes() {
  TDBGrid1->Bind(session_.MainConnection, session::GridSource{kTable,
                                                              {},
                                                              CustomerTypeRows(listed_.Country()),
                                                              {{QStringLiteral("TOTALLOADCLASSID")},
                                                               {QStringLiteral("TARIFFID")},
                                                               {QStringLiteral("CUSTOMERID")}}});
  SetUpColumns();
}

void FrmCustomerType::SetUpColumns() {
  session::DataGrid& g = *TDBGrid1;
  g.SetColumnList(
      g.ColumnIndex(QStringLiteral("TOTALLOADCLASSID")),
      session::LookupList(session_.MainConnection, QStringLiteral("TOTALLOADCLASS"),
                          {QStringLiteral("TOTALLOADCLASSID"), QStringLiteral("NAME")},
                          session::Where().eq(QStringLiteral("COUNTRYID"), session::TrimBlanks(listed_.Country()))));
  g.SetColumnVisible(g.ColumnIndex(QStringLiteral("COUNTRYID")), false);
  const std::pair<const char*, const char*> captions[] = {{"CUSTOMERID", "Customer ID"},
                                                          {"TARIFFID", "Tariff ID"},
                                                          {"TOTALLOADCLASSID", "Total load class ID"},
                                                          {"NAME", "Name"},
                                                          {"MULTIPLE", "Multiple"},
                                                          {"ENERGY", "Energy"}};
  for (const auto& [field, caption] : captions)
    g.SetCaption(g.ColumnIndex(QLatin1String(field)), QLatin1String(caption));
  // The country test is exact: "us" is another country.
  if (listed_.Country() == QLatin1String("US")) {
    g.SetCaption(g.ColumnIndex(QStringLiteral("MarketID")), QStringLiteral("Region"));
    g.SetCaption(g.ColumnIndex(QStringLiteral("SectID")), QStringLiteral("Sector c=commercial r=residential"));
    g.SetCaption(g.ColumnIndex(QStringLiteral("HeatID")), QStringLiteral("Heating system"));
    g.SetColumnVisible(g.ColumnIndex(QStringLiteral("TARIFFID")), false);
  }
  g.InsertButtonColumn(kEndUses, QStringLiteral("End Uses"), QStringLiteral("Show"));
  g.InsertButtonColumn(kChart, QStringLiteral("Load Profiles"), QStringLiteral("Chart"));
  g.InsertButtonColumn(kAnalyse, QStringLiteral("Metered Values"), QStringLiteral("Analyse"));
  g.InsertButtonColumn(kEdit, QStringLiteral("Profiles"), QStringLiteral("Edit"));
  const double scale = session_.ScreenFontSize / session::kDesignFontSize;
  for (int c = 0; c < g.ColumnCount(); ++c) g.SetColumnWidth(c, session::TwipsToPixels(1000 * scale, this));
  g.SetColumnWidth(g.ColumnIndex(QStringLiteral("NAME")), session::TwipsToPixels(2000 * scale, this));
  g.SetWholeTextColumns({QStringLiteral("CUSTOMERID"), QStringLiteral("TARIFFID"), QStringLiteral("NAME")});
  g.SetColumnFormat(g.ColumnIndex(QStringLiteral("MULTIPLE")), session::NumberFormat(QStringLiteral("##0.00")));
  g.SetColumnFormat(g.ColumnIndex(QStringLiteral("ENERGY")), session::NumberFormat(QStringLiteral("##0.0")));
  for (const QString& recipe : RecipeColumns()) g.SetColumnVisible(g.ColumnIndex(recipe), false);
}

kw::customertypes::CustomerTypeKey FrmCustomerType::TypeOfRow(int row) const {
  return {session::TextOf(TDBGrid1->Value(row, QStringLiteral("CUSTOMERID"))),
          session::TextOf(TDBGrid1->Value(row, QStringLiteral("TARIFFID")))};
}

std::vector<kw::customertypes::CustomerTypeKey> FrmCustomerType::SelectedTypes() const {
  std::vector<kw::customertypes::CustomerTypeKey> types;
  for (const int row : TDBGrid1->SelBookmarks()) types.push_back(TypeOfRow(row));
  return types;
}

void FrmCustomerType::SelectRow(int row) {
  const kw::customertypes::CustomerTypeKey type = TypeOfRow(row);
  session_.Selection.CurrentCustomerId = type.CustomerId;
  session_.Selection.CurrentTariffId = type.TariffId;
}

void FrmCustomerType::ButtonClick(int column, int row) {
  if (row < 0 || row >= TDBGrid1->RowCount()) return;
  // Each button opens or reads from the row's file: after a switch the row is another file's.
  if (!openedOn_.MainStillOpen(session_)) return;
  SelectRow(row);
  const QVariant multiple = TDBGrid1->Value(row, QStringLiteral("MULTIPLE"));
  session_.Selection.CurrentMultiple = session::IsNull(multiple) ? 1.0 : multiple.toDouble();
  if (column == kEndUses) {
    enduses::EndUseHost::Of(host_.Frame()).ShowEndUseTypes(session_);
  } else if (column == kChart) {
    if (const auto question = kw::customertypes::AskChartQuestion(session_.prompter())) ShowGraphOf(row, *question);
  } else if (column == kAnalyse) {
    OpenAnalysisOf(row);
  } else if (column == kEdit) {
    OpenEditor();
  }
}

bool FrmCustomerType::SelectCurrentRow(kw::customertypes::CustomerTypeKey& type) {
  const int row = TDBGrid1->CurrentRow();
  if (row < 0 || row >= TDBGrid1->RowCount()) return false;
  SelectRow(row);
  type = TypeOfRow(row);
  return true;
}

void FrmCustomerType::Calibrate() {
  if (!openedOn_.MainStillOpen(session_)) return;
  kw::customertypes::CustomerTypeKey type;
  if (!SelectCurrentRow(type)) return;
  const int row = TDBGrid1->CurrentRow();
  std::optional<kw::customertypes::TypeCalibration> c;
  {
    const session::BusyCursor busy;
    c = kw::customertypes::CalibrateCustomerType(session_, type);
  }
  if (!c) return;
  if (c->Calibrated)
    TDBGrid1->SetText(row, TDBGrid1->ColumnIndex(QStringLiteral("MULTIPLE")), session::GeneralNumber(c->Multiple));
  common::SpreadsheetHost::Of(host_.Frame()).ShowTable(session_, c->Table);
}

void FrmCustomerType::CopyType() {
  if (!openedOn_.MainStillOpen(session_)) return;
  session::CloseGraphWindows(session_.prompter());
  kw::customertypes::CustomerTypeKey type;
  if (!SelectCurrentRow(type)) return;
  {
    const session::BusyCursor busy;
    kw::customertypes::CopyCustomerType(session_, type);
  }
  TDBGrid1->Rebind();
}

void FrmCustomerType::AskGraph() {
  if (!openedOn_.MainStillOpen(session_)) return;
  if (const auto question = kw::customertypes::AskChartQuestion(session_.prompter())) ShowGraph(*question);
}

void FrmCustomerType::ShowGraph(const kw::customertypes::ChartQuestion& question) {
  if (!openedOn_.MainStillOpen(session_)) return;
  const int row = TDBGrid1->CurrentRow();
  if (row >= 0 && row < TDBGrid1->RowCount()) ShowGraphOf(row, question);
}

void FrmCustomerType::ShowGraphOf(int row, const kw::customertypes::ChartQuestion& question) {
  SelectRow(row);
  const kw::customertypes::CustomerTypeKey type = TypeOfRow(row);
  std::optional<kw::customertypes::ProfileChartResult> chart;
  {
    const session::BusyCursor busy;
    chart = kw::customertypes::ProfileChart(session_, type, question);
  }
  if (!chart) return;
  QApplication::clipboard()->clear();
  QApplication::clipboard()->setText(chart->Table);
  common::FrmGraph::Show(session_, std::move(chart->Graph), &host_.Frame());
}

void FrmCustomerType::CheckProfiles() {
  if (ShowRowReport(kw::customertypes::CheckProfiles)) {
    session_.Graph.GraphTitle.clear();
    session_.Graph.GraphXTitle.clear();
    session_.Graph.GraphYTitle.clear();
  }
}

void FrmCustomerType::TemperatureSensitivity() { ShowRowReport(kw::customertypes::TemperatureSensitivity); }

bool FrmCustomerType::ShowRowReport(RowReport report) {
  const int row = TDBGrid1->CurrentRow();
  if (row < 0 || row >= TDBGrid1->RowCount() || !openedOn_.MainStillOpen(session_)) return false;
  std::optional<QString> text;
  {
    const session::BusyCursor busy;
    text = report(session_, TypeOfRow(row));
  }
  if (!text) return false;
  common::SpreadsheetHost::Of(host_.Frame()).ShowTable(session_, *text);
  return true;
}

void FrmCustomerType::OpenAnalysis() {
  const int row = TDBGrid1->CurrentRow();
  if (row >= 0 && row < TDBGrid1->RowCount() && openedOn_.MainStillOpen(session_)) OpenAnalysisOf(row);
}

void FrmCustomerType::OpenAnalysisOf(int row) {
  SelectRow(row);
  const kw::customertypes::CustomerTypeKey type = TypeOfRow(row);
  session_.MeteredLoadDbPath = kw::customertypes::RecipeDatabase(session_, type, session_.MeteredLoadDbPath);
  analysis::AnalysisHost::Of(host_.Frame()).ShowAnalysis(session_, true, session_.MeteredLoadDbPath);
}

void FrmCustomerType::AnalyseSelected() {
  if (!openedOn_.MainStillOpen(session_)) return;
  const std::vector<kw::customertypes::CustomerTypeKey> types = SelectedTypes();
  Text1->setVisible(true);
  session::CloseGraphWindows(session_.prompter());
  {
    const session::BusyCursor busy;
    kw::customertypes::ReanalyseCustomerTypes(session_, types, [this](const QString& text) {
      Text1->setText(text);
      Text1->repaint();
    });
  }
  Text1->setVisible(false);
  TDBGrid1->Rebind();
}

void FrmCustomerType::ShowEndUses() {
  const int row = TDBGrid1->CurrentRow();
  if (row < 0 || row >= TDBGrid1->RowCount()) return;
  ButtonClick(kEndUses, row);
}

void FrmCustomerType::ShowProfiles() {
  const int row = TDBGrid1->CurrentRow();
  if (row < 0 || row >= TDBGrid1->RowCount() || !openedOn_.MainStillOpen(session_)) return;
  SelectRow(row);
  OpenEditor();
}

void FrmCustomerType::OpenEditor() { host_.ShowProfileEditor(session_, kEditorFormat); }

void FrmCustomerType::DeleteSelected() {
  if (!openedOn_.MainStillOpen(session_)) return;
  if (session_.prompter().ask(QStringLiteral("Do you really want to delete profiles from selected customer/tariff "
                                             "types? "),
                              Buttons::YesNo, QString(), Button::No) != Button::Yes)
    return;
  const std::vector<kw::customertypes::CustomerTypeKey> types = SelectedTypes();
  kw::customertypes::TypesDeleted deleted;
  {
    const session::BusyCursor busy;
    try {
      deleted = DeleteCustomerTypes(session_, listed_.Country(), types);
    } catch (const session::DbError& e) {
      session_.prompter().message(kw::session::FailureText(e, QStringLiteral("Error: ") + e.description()));
      return;
    }
    if (!types.empty() && deleted.NotStored.empty()) {
      session_.Selection.CurrentCustomerId = types.front().CustomerId;
      session_.Selection.CurrentTariffId = types.front().TariffId;
    }
    TDBGrid1->Rebind();
  }
  session_.prompter().message(deleted.NotStored.empty() ? kw::session::RecordsDeletedMessage(deleted.Rows)
                                                        : TypesNotStoredMessage(listed_.Country(), deleted.NotStored));
}

void FrmCustomerType::Import() {
  if (!openedOn_.MainStillOpen(session_)) return;
  const Button answer = session_.prompter().ask(QStringLiteral("Should existing records in the database be updated?"),
                                                Buttons::YesNoCancel, QString(), Button::No);
  if (answer == Button::Cancel) return;
  const bool overwrite = answer == Button::Yes;
  // A line without a COUNTRYID is one of the country listed.
  const kw::customertypes::ProfileImport profiles =
      ImportTotalLoadData(session_, false, overwrite, {}, listed_.Country());
  const kw::customertypes::NameImport names = ImportTotalLoadName(session_, false, overwrite, {}, listed_.Country());
  if (!names.Result) return;
  QStringList countries = profiles.Countries;
  for (const QString& country : names.Countries) {
    if (!countries.contains(country, Qt::CaseInsensitive)) countries << country;
  }
  kw::customertypes::KeyRowsAdded added;
  {
    const session::BusyCursor busy;
    added = AddProfileKeyRows(session_, countries, false, listed_.Calendar());
  }
  if (added.Done) session_.prompter().message(KeyRowsMessage(added));
  TDBGrid1->Rebind();
}

void FrmCustomerType::Paste() { TDBGrid1->Paste(); }

void FrmCustomerType::Export() {
  if (!openedOn_.MainStillOpen(session_)) return;
  if (session_.prompter().ask(QStringLiteral("A copy of all data for selected customer types will be made."),
                              Buttons::OkCancel) != Button::Ok)
    return;
  const std::vector<kw::customertypes::CustomerTypeKey> types = SelectedTypes();
  if (types.empty()) {
    session_.prompter().message(kNoneSelected);
    return;
  }
  kw::customertypes::ProfileText text(listed_.Intervals());
  {
    const session::BusyCursor busy;
    for (const kw::customertypes::CustomerTypeKey& type : types) {
      session_.Selection.CurrentCustomerId = type.CustomerId;
      session_.Selection.CurrentTariffId = type.TariffId;
      AppendProfileRows(session_, kw::customertypes::TotalLoadTable().Name,
                        session::Where()
                            .eq(QStringLiteral("COUNTRYID"), session::TrimBlanks(listed_.Country()))
                            .eq(QStringLiteral("CUSTOMERID"), session::TrimBlanks(type.CustomerId))
                            .eq(QStringLiteral("TARIFFID"), session::TrimBlanks(type.TariffId)),
                        text);
    }
  }
  if (!text.unreadable.isEmpty()) session_.prompter().message(UnreadableRowsMessage(text.unreadable));
  // A file of the label line alone would pass for an export of the types' curves.
  if (text.rows == 0) {
    session_.prompter().message(QStringLiteral("No profiles are stored in TOTALLOADDATA for Countryid/Customerid/"
                                               "Tariffid: ") +
                                TypesText(listed_.Country(), types));
  } else {
    session::SaveTextFile(session_.prompter(), text.text,
                          session::ProposedFileName(QStringLiteral("TOTALLOADDATA-") +
                                                    session_.Selection.CurrentCustomerId + QStringLiteral(".TXT")),
                          true);
  }
  ExportTotalloadName();
}

void FrmCustomerType::ExportTotalloadName() {
  if (!openedOn_.MainStillOpen(session_)) return;
  const std::vector<kw::customertypes::CustomerTypeKey> types = SelectedTypes();
  if (types.empty()) {
    session_.prompter().message(kNoneSelected);
    return;
  }
  QString text;
  {
    const session::BusyCursor busy;
    text = TotalLoadNameText(session_, listed_.Country(), types);
  }
  session_.Selection.CurrentCustomerId = types.back().CustomerId;
  session_.Selection.CurrentTariffId = types.back().TariffId;
  // The label line alone: the types were deleted or renamed since the grid listed them.
  if (text.count(session::CrLf) < 2) {
    session_.prompter().message(QStringLiteral("No customer types are stored in TOTALLOADNAME for Countryid/"
                                               "Customerid/Tariffid: ") +
                                TypesText(listed_.Country(), types));
    return;
  }
  session::SaveTextFile(session_.prompter(), text,
                        session::ProposedFileName(QStringLiteral("TOTALLOADNAME-") +
                                                  session_.Selection.CurrentCustomerId + QStringLiteral(".TXT")),
                        true);
}

void FrmCustomerType::Copy() {
  const session::BusyCursor busy;
  session::CopyGridToClipboard(*TDBGrid1, false, false, true, true);
}

void FrmCustomerType::ImportLorpaData() {
  if (!openedOn_.MainStillOpen(session_)) return;
  int rows = 0;
  {
    const session::BusyCursor busy;
    rows = kw::customertypes::ImportLorpaData(session_);
  }
  // An import that stored nothing (its one message said why) has nothing new to show.
  if (rows > 0) TDBGrid1->Rebind();
}

}  // namespace kw::gui::customertypes
