/*
 * Builds the climate window's menus, buttons and two grids, wires each control to its command, and
 * carries out those commands against the session's main database. The station grid reads CLIMATE
 * ordered by name. The day grid reads CLIMATEDATA for one station and period; ShowDays rebinds it
 * and records that station in dayStation_, which the date deletes and the graph titles then use.
 * Every command that reads or writes days first asks openedOn_ whether the main database the
 * window was opened on is still open, and stops when it is not. Commands that store or delete days
 * call DaysChanged to empty the tip cache before the grids are rebound. The constructor only
 * builds and connects, so Load must run before either grid holds rows.
 */
#include "gui/reference/frm_climate.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/reference/reference_forms.h"
#include "gui/reference/reference_windows.h"
#include "gui/session/form_helpers.h"
#include "gui/session/guarded.h"
#include "reference/climate_graphs.h"
#include "reference/climate_stations.h"
#include "reference/climate_statistics.h"
#include "session/clipboard_table.h"
#include "session/dates.h"
#include "session/file_dialogs.h"
#include "session/table_text.h"
#include "session/text.h"

namespace kw::gui::reference {

using session::Button;
using session::Buttons;
using session::DataGrid;
using session::GridRow;

namespace {

// Column names shared by the day grid's source, its row hook and the lookups by column in both
// grids.
const QString kClimateId = QStringLiteral("CLIMATEID");
const QString kDate = QStringLiteral("DATE");
const QString kTemperature = QStringLiteral("TEMPERATURE");

}  // namespace

FrmClimate::FrmClimate(session::Session& session, ReferenceWindows& windows, QWidget* parent)
    : QWidget(parent), session_(session), windows_(windows), openedOn_(session) {
  setObjectName(QStringLiteral("FrmClimate"));
  setWindowTitle(QStringLiteral("Climate data"));
  // BuildControls hands menuBar to the window's layout, so the menus must exist first; Connect
  // dereferences every control, so it runs last.
  BuildMenus();
  BuildControls();
  Connect();
}

void FrmClimate::BuildMenus() {
  menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuExport = session::MakeAction(MnuFile, "MnuExport", QStringLiteral("Export"));
  MnuImport = session::MakeAction(MnuFile, "MnuImport", QStringLiteral("Import"));
  MnuImportXMLFile = session::MakeAction(MnuFile, "MnuImportXMLFile", QStringLiteral("Import XML file"));
  MnuImportHour = session::MakeAction(MnuFile, "MnuImportHour", QStringLiteral("Import and convert from hour data"));
  MnuImportSpec1 = session::MakeAction(MnuFile, "MnuImportSpec1", QStringLiteral("Import special 1"));
  MnuImportSpec2 = session::MakeAction(MnuFile, "MnuImportSpec2", QStringLiteral("Import special 2"));
  MnuImpExcel = session::MakeAction(MnuFile, "MnuImpExcel", QStringLiteral("Import from Excel"));
  MnuImportGelmor = session::MakeAction(MnuFile, "MnuImportGelmor", QStringLiteral("Import from Gelmor"));
  MnuPrint = session::MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuEnd = session::MakeAction(MnuFile, "MnuEnd", QStringLiteral("Exit"));
  MnuEdit = session::MakeMenu(menuBar, "MnuEdit", QStringLiteral("Edit"));
  MnuCopy = session::MakeAction(MnuEdit, "MnuCopy", QStringLiteral("Copy"));
  MnuPaste = session::MakeAction(MnuEdit, "MnuPaste", QStringLiteral("Paste"));
  MnuCopyStationData =
      session::MakeAction(MnuEdit, "MnuCopyStationData", QStringLiteral("Copy from one station to an other"));
  MnuClimateCoeff = session::MakeMenu(menuBar, "MnuClimateCoeff", QStringLiteral("Coefficients"));
  MnuEditCoefficients =
      session::MakeAction(MnuClimateCoeff, "MnuEditCoefficients", QStringLiteral("Edit Climate Coefficients"));
  // Spreadsheet, Update and Graph are actions on the bar itself rather than menus, so one click
  // runs them.
  MnuSpreadsheet = menuBar->addAction(QStringLiteral("Spreadsheet"));
  MnuSpreadsheet->setObjectName(QStringLiteral("MnuSpreadsheet"));
  MnuUpdate = menuBar->addAction(QStringLiteral("Update"));
  MnuUpdate->setObjectName(QStringLiteral("MnuUpdate"));
  MnuEstimate = session::MakeMenu(menuBar, "MnuEstimate", QStringLiteral("Estimate"));
  MnuEstimateAverage = session::MakeAction(MnuEstimate, "MnuEstimateAverage", QStringLiteral("Average"));
  MnuDegreeDays = session::MakeAction(MnuEstimate, "MnuDegreeDays", QStringLiteral("Degree days"));
  MnuMonthAverage = session::MakeAction(MnuEstimate, "MnuMonthAverage", QStringLiteral("Month average"));
  MnuGraph = menuBar->addAction(QStringLiteral("Graph"));
  MnuGraph->setObjectName(QStringLiteral("MnuGraph"));
  MnuWindow = AddWindowMenu(menuBar, this);
  mnuHelp = AddHelpItem(menuBar, "mnuHelp");

  // The two special imports stay connected in Connect but hidden, so the menu never offers them.
  MnuImportSpec1->setVisible(false);
  MnuImportSpec2->setVisible(false);
}

void FrmClimate::BuildControls() {
  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Exit"));
  Command3 = session::MakeButton(this, "Command3", QStringLiteral("Graph"));
  // MakeLabelFrame creates Label2 through its last argument; Load later sets its text.
  Frame3 = MakeLabelFrame(this, "Frame3", "Label2", QString(), Label2);

  Frame1 = session::MakeFrame(this, "Frame1", QStringLiteral("Climate"));
  TDBGrid1 = MakeModelGrid(session_, Frame1, "TDBGrid1");
  TDBGrid1->SetFilterRule(kw::session::FilterRule::WildcardsOrExact);
  // The tips over the stations show after the pointer has rested 100 ms.
  TDBGrid1->SetCellTipDelay(100);
  CmdShowTempData = session::MakeButton(Frame1, "CmdShowTempData", QStringLiteral("Present temperature data"));
  Command2 = session::MakeButton(Frame1, "Command2", QStringLiteral("Delete temperature data"));
  auto* stationButtons = new QHBoxLayout;
  stationButtons->addWidget(CmdShowTempData);
  stationButtons->addWidget(Command2);
  stationButtons->addStretch(1);
  auto* stations = new QVBoxLayout(Frame1);
  stations->addWidget(TDBGrid1, 1);
  stations->addLayout(stationButtons);

  Frame2 = session::MakeFrame(this, "Frame2", QStringLiteral("Select time period"));
  Label3 = new QLabel(QStringLiteral("Start date"), Frame2);
  Label3->setObjectName(QStringLiteral("Label3"));
  Text1_0 = new QLineEdit(QStringLiteral("*"), Frame2);
  Text1_0->setObjectName(QStringLiteral("Text1(0)"));
  Label4 = new QLabel(QStringLiteral("End date"), Frame2);
  Label4->setObjectName(QStringLiteral("Label4"));
  Text1_1 = new QLineEdit(QStringLiteral("*"), Frame2);
  Text1_1->setObjectName(QStringLiteral("Text1(1)"));
  Command8 = session::MakeButton(Frame2, "Command8", QStringLiteral("Present temperature data for selected period"));
  Command4 = session::MakeButton(Frame2, "Command4", QStringLiteral("Delete temperature for dates"));
  // The day grid's cells are stored as typed, without the model's cell rules.
  TDBGrid2 = new DataGrid(session_.prompter(), Frame2);
  TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
  // Users may add day rows; the row hook that ShowDays installs fills in their station id.
  TDBGrid2->SetAllowAddNew(true);
  auto* boxes = new QGridLayout;
  boxes->addWidget(Label3, 0, 0);
  boxes->addWidget(Text1_0, 0, 1);
  boxes->addWidget(Label4, 1, 0);
  boxes->addWidget(Text1_1, 1, 1);
  auto* dayButtons = new QVBoxLayout;
  dayButtons->addWidget(Command8);
  dayButtons->addWidget(Command4);
  auto* choice = new QHBoxLayout;
  choice->addLayout(boxes);
  choice->addLayout(dayButtons);
  auto* days = new QVBoxLayout(Frame2);
  days->addLayout(choice);
  days->addWidget(TDBGrid2, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(Command1);
  top->addWidget(Command3);
  top->addWidget(Frame3, 1);
  auto* grids = new QHBoxLayout;
  grids->addWidget(Frame1, 1);
  grids->addWidget(Frame2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(top);
  layout->addLayout(grids, 1);
  session::SetDesignSize(this, 13500, 8400);
}

void FrmClimate::Connect() {
  // Wraps ConnectGuarded so each handler, whether a member pointer or a lambda, runs with this
  // window as receiver and the session as guard.
  const auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectGuarded(sender, signal, this, session_, handler);
  };
  on(Command1, &QPushButton::clicked, [this] { session::CloseDocumentWindow(this); });
  on(MnuEnd, &QAction::triggered, [this] { session::CloseDocumentWindow(this); });
  on(Command3, &QPushButton::clicked, &FrmClimate::Graph);
  // A click on a station and the button both show that station's whole stored series and put its
  // stored period in the boxes.
  on(CmdShowTempData, &QPushButton::clicked, [this] { ShowClimatePeriod(CurrentStationId()); });
  on(Command2, &QPushButton::clicked, &FrmClimate::DeleteStation);
  on(Command8, &QPushButton::clicked, &FrmClimate::ShowSelectedPeriod);
  on(Command4, &QPushButton::clicked, &FrmClimate::DeleteDates);
  on(TDBGrid1->view(), &QAbstractItemView::clicked, [this] { ShowClimatePeriod(CurrentStationId()); });
  on(TDBGrid1->view(), &QAbstractItemView::doubleClicked, &FrmClimate::GraphFromStation);
  on(MnuExport, &QAction::triggered, &FrmClimate::Export);
  on(MnuPrint, &QAction::triggered, &FrmClimate::Print);
  on(MnuCopy, &QAction::triggered, &FrmClimate::Copy);
  on(MnuCopyStationData, &QAction::triggered, &FrmClimate::CopyStation);
  on(MnuEditCoefficients, &QAction::triggered, &FrmClimate::EditCoefficients);
  on(MnuSpreadsheet, &QAction::triggered, &FrmClimate::Spreadsheet);
  on(MnuUpdate, &QAction::triggered, &FrmClimate::Update);
  on(MnuEstimateAverage, &QAction::triggered, &FrmClimate::Average);
  on(MnuDegreeDays, &QAction::triggered, &FrmClimate::DegreeDays);
  on(MnuMonthAverage, &QAction::triggered, &FrmClimate::MonthAverage);
  on(MnuGraph, &QAction::triggered, &FrmClimate::GraphMenu);
  on(MnuImport, &QAction::triggered, &FrmClimate::Import);
  on(MnuImportHour, &QAction::triggered, &FrmClimate::ImportHour);
  on(MnuImportXMLFile, &QAction::triggered, &FrmClimate::ImportXml);
  on(MnuImpExcel, &QAction::triggered, &FrmClimate::ImportExcel);
  on(MnuImportGelmor, &QAction::triggered, &FrmClimate::ImportGelmor);
  // The two hidden imports differ only in the monthly layout they pass.
  on(MnuImportSpec1, &QAction::triggered, [this] { ImportSpecial(MonthlyLayout::Tabs); });
  on(MnuImportSpec2, &QAction::triggered, [this] { ImportSpecial(MonthlyLayout::FixedWidth); });
  on(MnuPaste, &QAction::triggered, &FrmClimate::Paste);
  // Ctrl+V triggers the same Paste action as the menu.
  session::PasteOnCtrlV(this, MnuPaste);
  // Inserting, updating or deleting a day row by hand empties the tip cache, so the next tip is
  // read afresh.
  for (auto signal : {&DataGrid::AfterInsert, &DataGrid::AfterUpdate}) on(TDBGrid2, signal, &FrmClimate::DaysChanged);
  on(TDBGrid2, &DataGrid::AfterDelete, &FrmClimate::DaysChanged);
  // UpdateCommands runs each time the session's busy state flips; Load also calls it once to set
  // the starting state.
  connect(&session_.Busy, &kw::session::BusyState::BusyChanged, this, &FrmClimate::UpdateCommands);
}

void FrmClimate::Load() {
  session::BusyCursor busy;
  session::ScaleForm(this, session_.ScreenFontSize);
  session::SetGridDefaults(this);
  Label2->setText(QStringLiteral("CLIMATE\nThis window is used to edit and view climate data."));
  // No filter clause: every station row is listed, ordered by NAME, and only its id, name and type
  // are shown.
  TDBGrid1->Bind(session_.MainConnection,
                 session::GridSource{QStringLiteral("CLIMATE"), {kClimateId, "NAME", "TYPE"}, {}, {{"NAME"}}});
  TDBGrid1->SetFilterBarVisible(true);
  TDBGrid1->SetWholeTextColumns({kClimateId, QStringLiteral("NAME")});
  // Each station row passing through the hook records its id as the session's selected climate id;
  // returning true lets the row through.
  TDBGrid1->SetRowHook([this](GridRow& row) {
    session_.Selection.SelectedClimateId = kw::session::TextOf(row.values.value(kClimateId));
    return true;
  });
  TDBGrid1->SetCellTips([this](int row, int) { return StationTip(row); });
  const QString current = session_.Case.CurrentClimateId;
  // An empty period means the station's whole series.
  ShowDays(current, {});
  // The station grid starts on the current climate station, or after its last row without one.
  GoToStation(current);
  UpdateCommands();
}

// A linear scan with an exact comparison and no trimming. With 5 rows and no match, row ends at 5,
// one past the last row, which CurrentStationId then treats as no station.
void FrmClimate::GoToStation(const QString& climateId) {
  int row = 0;
  while (row < TDBGrid1->RowCount() && TDBGrid1->Text(row, TDBGrid1->ColumnIndex(kClimateId)) != climateId) ++row;
  TDBGrid1->SetCurrentCell(row, 0);
}

void FrmClimate::RebindStations() {
  // The id is read before Rebind because rebinding can move the current row. With no current
  // station, the grid stays wherever Rebind leaves it.
  const QString current = CurrentStationId();
  TDBGrid1->Rebind();
  if (!current.isEmpty()) GoToStation(current);
}

QString FrmClimate::CurrentStationId() const {
  const int row = TDBGrid1->CurrentRow();
  // Covers both -1 and the row past the end that GoToStation can leave current.
  if (row < 0 || row >= TDBGrid1->RowCount()) return {};
  return kw::session::TextOf(TDBGrid1->Value(row, kClimateId));
}

QString FrmClimate::CurrentStationName() const {
  const int row = TDBGrid1->CurrentRow();
  if (row < 0 || row >= TDBGrid1->RowCount()) return {};
  return kw::session::TextOf(TDBGrid1->Value(row, QStringLiteral("NAME")));
}

QString FrmClimate::StationName(const QString& climateId) const {
  // The id is trimmed before the lookup, just as ShowDays trims the id it writes into new day
  // rows.
  return kw::session::TextOf(session_.MainConnection.scalar(
      QStringLiteral("SELECT NAME FROM CLIMATE WHERE CLIMATEID = ?"), {kw::session::TrimBlanks(climateId)}));
}

QString FrmClimate::StationTip(int row) {
  // A tip read from another file would put its period under this file's station; the pointer
  // resting on a cell asks nothing of the user, so no tip shows then.
  if (row < 0 || row >= TDBGrid1->RowCount() || !openedOn_.IsOpenIn(session_.MainConnection)) return {};
  // Tips come from tips_, which DaysChanged empties whenever days are written.
  return tips_.Tip(session_.MainConnection, kw::session::TextOf(TDBGrid1->Value(row, kClimateId)));
}

bool FrmClimate::ShowDays(const QString& climateId, const DayPeriod& period) {
  // The day grid's edits go to the database it reads: it reads only the window's own.
  if (!openedOn_.MainStillOpen(session_)) return false;
  try {
    // Days for the station and period from ClimateDaysWhere, ordered by date. On a failed bind or
    // a database error, the function returns before dayStation_ or the hook change, so both still
    // describe the previous station.
    const session::GridSource source{QStringLiteral("CLIMATEDATA"),
                                     {kClimateId, kDate, kTemperature},
                                     ClimateDaysWhere(climateId, period),
                                     {{kDate}}};
    if (!TDBGrid2->Bind(session_.MainConnection, source)) return false;
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, QStringLiteral("Error retrieving data: ") + session::NumberAndDescription(e)));
    return false;
  }
  // Set only after a successful bind, so it always names the station the day grid shows.
  dayStation_ = climateId;
  // Every row shown belongs to one station, so the id column is hidden.
  TDBGrid2->SetColumnVisible(TDBGrid2->ColumnIndex(kClimateId), false);
  // Edited and new days belong to the station shown, whatever period is shown of it.
  TDBGrid2->SetRowHook([station = kw::session::TrimBlanks(climateId)](GridRow& row) {
    FillEmpty(row, kClimateId, station);
    return true;
  });
  return true;
}

void FrmClimate::ShowPeriodInBoxes(const DayPeriod& period) {
  // Both ends are dereferenced, so callers pass only periods with a first and a last day, such as
  // a stored period.
  periodStart_ = *period.first;
  periodEnd_ = *period.last;
  Text1_0->setText(DayText(periodStart_));
  Text1_1->setText(DayText(periodEnd_));
}

void FrmClimate::ShowClimatePeriod(const QString& climateId) {
  // An empty id means no station row is current; a closed database ends the call without a
  // message.
  if (climateId.isEmpty() || !openedOn_.MainStillOpen(session_)) return;
  try {
    // A station without days leaves the boxes on the period shown before.
    if (const auto stored = StoredClimatePeriod(session_.MainConnection, climateId)) ShowPeriodInBoxes(*stored);
  } catch (const session::DbError& e) {
    // A failed period read is reported, but the station's whole series is still shown below.
    session_.prompter().message(kw::session::FailureText(e, QStringLiteral("Error in ShowClimatePeriod: ") + e.description()));
  }
  ShowDays(climateId, {});
}

void FrmClimate::ShowSelectedPeriod() {
  const QString id = CurrentStationId();
  if (id.isEmpty()) return;
  const PeriodBoxes boxes = ReadPeriodBoxes(Text1_0->text(), Text1_1->text());
  // Only these two faults are checked before the period is applied; each names the box that did
  // not hold a date.
  if (boxes.fault == PeriodBoxes::Fault::StartNotDate) {
    session_.prompter().message(kNotADate);
    return;
  }
  if (boxes.fault == PeriodBoxes::Fault::EndNotDate) {
    session_.prompter().message(QStringLiteral("Error retrieving data: the end date is not a date."));
    return;
  }
  ShowDays(id, boxes.period);
}

void FrmClimate::DeleteStation() {
  if (!openedOn_.MainStillOpen(session_)) return;
  // A false return means nothing was deleted, and the grids are left untouched.
  if (!DeleteTemperatureData(session_, CurrentStationId())) return;
  DaysChanged();
  session_.prompter().yield();
  // Both grids are reread, because deleting a station's days changes the station list's data as
  // well as the day rows.
  TDBGrid1->Rebind();
  TDBGrid2->Rebind();
}

void FrmClimate::DeleteDates() {
  if (!openedOn_.MainStillOpen(session_)) return;
  // The session's selected station is set to the shown station before any check, even when it is
  // empty.
  session_.Selection.SelectedClimateId = dayStation_;
  if (dayStation_.isEmpty() || TDBGrid2->RowCount() == 0) return;
  // With no rows selected, every shown row is selected. A displayed month of 31 days with nothing
  // picked therefore passes all 31 dates to the delete.
  if (TDBGrid2->SelBookmarks().isEmpty()) TDBGrid2->SelectAllRows();
  std::vector<QDate> dates;
  // Each date is read from the DATE column of the selected rows, not from the boxes.
  for (const int row : TDBGrid2->SelBookmarks()) dates.push_back(kw::session::DateFromSql(TDBGrid2->Value(row, kDate)));
  if (!DeleteTemperatureForDates(session_, dayStation_, dates)) return;
  DaysChanged();
  session_.prompter().yield();
  TDBGrid2->Rebind();
}

// The raw box texts go to the graph maker, which parses them. The return value is nullopt with no
// current station, a closed database, or no graph.
std::optional<DayPeriod> FrmClimate::DrawStationGraph(GraphCommand make) {
  const QString id = CurrentStationId();
  if (id.isEmpty() || !openedOn_.MainStillOpen(session_)) return std::nullopt;
  std::optional<ClimateGraph> graph;
  {
    // The busy cursor covers only the building of the graph, so it is restored before the graph
    // window opens.
    session::BusyCursor busy;
    graph = make(session_, id, CurrentStationName(), Text1_0->text(), Text1_1->text());
  }
  if (!graph) return std::nullopt;
  // The remembered period becomes the days actually read, which may differ from the box texts.
  periodStart_ = *graph->read.first;
  periodEnd_ = *graph->read.last;
  common::FrmGraph::Show(session_, std::move(graph->request), &windows_.Frame());
  return graph->read;
}

void FrmClimate::Graph() { DrawStationGraph(&ShowDayTemperatures); }

// The station's stored period goes into the boxes first, open graph windows are closed, and then
// the graph is drawn over the boxes, so a double-click draws the station's whole stored period.
void FrmClimate::GraphFromStation() {
  if (!openedOn_.MainStillOpen(session_)) return;
  ShowClimatePeriod(CurrentStationId());
  session::CloseGraphWindows(session_.prompter());
  Graph();
}

void FrmClimate::GraphMenu() {
  // The title names the station as the window's file stores it.
  if (!openedOn_.MainStillOpen(session_)) return;
  // The day grid's rows are handed on, and the titles describe them.
  QList<int> rows = TDBGrid2->SelBookmarks();
  // With no rows selected, all rows are taken; a grid with no rows ends in the message.
  if (rows.isEmpty()) {
    for (int r = 0; r < TDBGrid2->RowCount(); ++r) rows << r;
  }
  if (rows.isEmpty()) {
    session_.prompter().message(QStringLiteral("Select one or more rows to be copied"));
    return;
  }
  const int date = TDBGrid2->ColumnIndex(kDate);
  const int temperature = TDBGrid2->ColumnIndex(kTemperature);
  // The first row holds the grid's column captions; each following row holds a date and its
  // temperature as displayed.
  kw::session::TableCells cells{{TDBGrid2->Caption(date), TDBGrid2->Caption(temperature)}};
  for (const int r : rows) cells.push_back({TDBGrid2->Text(r, date), TDBGrid2->Text(r, temperature)});
  // The title names the station the day grid shows, which may differ from the current row of the
  // station grid.
  session_.Graph.GraphTitle = QStringLiteral("Temperature data for ") + StationName(dayStation_);
  session_.Graph.GraphXTitle = QStringLiteral("Date");
  session_.Graph.GraphYTitle = QStringLiteral("Day temperature");
  ShowInSpreadsheet(kw::session::WriteClipboardTable(cells));
}

void FrmClimate::ShowInSpreadsheet(const QString& text) {
  common::SpreadsheetHost::Of(windows_.Frame()).ShowTable(session_, text);
}

// The export text is built for the current station under a busy cursor. When it is nullopt, no
// file dialog opens.
void FrmClimate::Export() {
  if (!openedOn_.MainStillOpen(session_)) return;
  const QString id = CurrentStationId();
  std::optional<QString> text;
  {
    session::BusyCursor busy;
    text = ClimateExportText(session_, id);
  }
  if (text)
    session::SaveTextFile(session_.prompter(), *text, kw::session::ProposedFileName(ClimateExportName(id)), true);
}

void FrmClimate::Copy() {
  session::BusyCursor busy;
  // Copies the station grid, not the day grid.
  session::CopyGridToClipboard(*TDBGrid1, false, false, true, true);
}

void FrmClimate::Spreadsheet() {
  // Copy is passed in, so the spreadsheet window can ask for a fresh copy of the station grid.
  common::SpreadsheetHost::Of(windows_.Frame()).ShowAskingToCopy(session_, [this] { Copy(); });
}

void FrmClimate::CopyStation() {
  if (!openedOn_.MainStillOpen(session_)) return;
  // Tips are emptied only when the copy reports success.
  if (CopyStationData(session_, CurrentStationId())) DaysChanged();
}

void FrmClimate::Update() {
  if (openedOn_.MainStillOpen(session_)) UpdateStationTable(session_);
}

// Prints the station grid only, under a climate heading, turning to landscape when the grid is
// wider than the page.
void FrmClimate::Print() {
  TDBGrid1->PrintSettings().headerLines = GridPrintHeading(QStringLiteral("Climate data"));
  TDBGrid1->PrintSettings().landscapeWhenWider = true;
  TDBGrid1->Print();
}

void FrmClimate::DegreeDays() {
  if (!openedOn_.MainStillOpen(session_)) return;
  std::optional<DegreeDayResult> result;
  {
    session::BusyCursor busy;
    // The busy cursor covers only the estimate. A nullopt result leaves both grids and the
    // spreadsheet untouched.
    result = EstimateDegreeDays(session_, CurrentStationId());
  }
  if (!result) return;
  // The day grid shows the last year the table covers.
  if (!result->lastYear.whole()) ShowDays(result->climateId, result->lastYear);
  // The result table reaches the spreadsheet whether or not the day grid was rebound.
  ShowInSpreadsheet(result->table);
}

void FrmClimate::Average() {
  if (!openedOn_.MainStillOpen(session_)) return;
  // A stored period is shown in the boxes even when no series was made.
  const AverageOutcome out = EstimateAverage(session_, CurrentStationId());
  if (out.stored) ShowPeriodInBoxes(*out.stored);
  // An empty series id means nothing was written, so nothing is refreshed.
  if (out.seriesId.isEmpty()) return;
  DaysChanged();
  session_.prompter().yield();
  // RebindStations, not Rebind, keeps the current station current after the reread.
  RebindStations();
  TDBGrid2->Rebind();
}

void FrmClimate::MonthAverage() {
  if (!openedOn_.MainStillOpen(session_)) return;
  // The day grid shows the days averaged.
  if (const auto read = DrawStationGraph(&EstimateMonthAverage)) ShowDays(CurrentStationId(), *read);
}

void FrmClimate::EditCoefficients() { windows_.ShowClimateCoeff(session_); }

// Shared refresh after an import: tips emptied, stations reread with the current station kept,
// days reread.
void FrmClimate::Imported() {
  DaysChanged();
  RebindStations();
  TDBGrid2->Rebind();
}

void FrmClimate::Import() {
  if (!openedOn_.MainStillOpen(session_)) return;
  // The busy cursor stays for the whole import, including the station update and the refresh.
  session::BusyCursor busy;
  if (!ImportClimateText(session_, QStringLiteral("CLIMATEDATA"))) return;
  // The text, XML and monthly imports differ here: text and XML imports add any missing station
  // rows after storing days.
  UpdateStationTable(session_);
  Imported();
}

void FrmClimate::ImportHour() {
  if (!openedOn_.MainStillOpen(session_)) return;
  session::BusyCursor busy;
  // The hourly import is given the case's current climate station and adds no station rows, as its
  // message tells the user.
  if (!ImportHourClimateData(session_, session_.Case.CurrentClimateId)) return;
  session_.prompter().message(QStringLiteral("Climate data read from file. New station names must be added manually"));
  Imported();
}

void FrmClimate::ImportXml() {
  if (!openedOn_.MainStillOpen(session_)) return;
  session::BusyCursor busy;
  if (!ImportClimateXml(session_)) return;
  UpdateStationTable(session_);
  Imported();
}

void FrmClimate::ImportExcel() {
  if (!openedOn_.MainStillOpen(session_)) return;
  session::BusyCursor busy;
  if (ImportClimateExcel(session_)) Imported();
}

void FrmClimate::ImportGelmor() {
  if (!openedOn_.MainStillOpen(session_)) return;
  session::BusyCursor busy;
  if (ImportGelmorSeries(session_)) Imported();
}

void FrmClimate::ImportSpecial(MonthlyLayout layout) {
  if (!openedOn_.MainStillOpen(session_)) return;
  session::BusyCursor busy;
  if (ImportMonthlyClimate(session_, layout)) Imported();
}

void FrmClimate::Paste() {
  if (!openedOn_.MainStillOpen(session_)) return;
  // Clipboard text goes to CLIMATEDATA. Tips are emptied only when the import committed, but the
  // day grid is reread either way.
  if (kw::session::ImportToTable(session_, QStringLiteral("CLIMATEDATA"), true, QApplication::clipboard()->text())
          .committed)
    DaysChanged();
  TDBGrid2->Rebind();
}

void FrmClimate::UpdateCommands() {
  // While the session is busy, the eleven listed actions and the two delete buttons are disabled.
  // Print, Copy, the graphs and the coefficients stay enabled.
  const bool free = !session_.Busy.IsBusy();
  for (QAction* a : {MnuExport, MnuCopyStationData, MnuUpdate, MnuEstimateAverage, MnuDegreeDays, MnuImport,
                     MnuImportXMLFile, MnuImportHour, MnuImpExcel, MnuImportGelmor, MnuPaste})
    a->setEnabled(free);
  for (QPushButton* b : {Command2, Command4}) b->setEnabled(free);
}

}  // namespace kw::gui::reference
