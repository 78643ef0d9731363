/*
 * Shows the metered load of one case as a grid with one row per day and one column per interval,
 * and runs the commands that work on that load: import, paste, export, copy, graph, writing a test
 * profile and the calibrated segmentations. The grid's text lives in cells_; days_ holds the
 * stored day key for each row, and storedTexts_ holds the text last stored for it, so a failed
 * store can put the row back. Load must run after construction: it estimates the case, records the
 * shown case in shown_, binds the grid and connects case changes. Writes go only to the main
 * database the window was opened on (openedOn_).
 */
#include "gui/casesetup/frm_calibrate.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "casesetup/metered_load_text.h"
#include "casesetup/test_profile.h"
#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/mainwindow/calculate_case.h"
#include "gui/reports/report_host.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "gui/session/listed_case.h"
#include "session/cell_validation.h"
#include "session/current_case.h"

namespace kw::gui::casesetup {

namespace {

// Placed in the read-only text box by Load; the pieces are joined with no separator, so each keeps
// its own trailing space, and the text ends in CRLF.
const QString kExplanation =
    QStringLiteral("Calibration for a given date is performed in this form. ") +
    QStringLiteral("Metered load can be segmented into customer types or end-uses. ") +
    QStringLiteral("The segmentation will be performed with selected time intervals. ") +
    QStringLiteral("Input no of days to be estimated in a separate field. ") +
    QStringLiteral("Metered data can be edited as wished in the table, or can be imported from file. ") +
    QStringLiteral("Metered data are entered in MW for each time interval. ") + QStringLiteral("\r\n");

// Clears the clipboard first, so the text written is all it holds.
void ToClipboard(const QString& text) {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
}

}  // namespace

// Only builds the widgets, the layout and the connections; the grid gets no data and no columns
// until Load.
FrmCalibrate::FrmCalibrate(session::Session& session, session::FrmStartup& frame, QWidget* parent)
    : QWidget(parent), session_(session), frame_(frame), shown_(session), openedOn_(shown_.OpenedOn()) {
  setObjectName(QStringLiteral("FrmCalibrate"));
  setWindowTitle(QStringLiteral("Metered load"));
  setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true));

  menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuExport = session::MakeAction(MnuFile, "MnuExport", QStringLiteral("Export to file"));
  MnuImport = session::MakeAction(MnuFile, "MnuImport", QStringLiteral("Import from file"));
  MnuPageSetup = session::MakeAction(MnuFile, "MnuPageSetup", QStringLiteral("Page setup"));
  MnuPrintPreview = session::MakeAction(MnuFile, "MnuPrintPreview", QStringLiteral("Print preview"));
  MnuPrint = session::MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuExit = session::MakeAction(MnuFile, "MnuExit", QStringLiteral("Exit"));
  MnuEdit = session::MakeMenu(menuBar, "MnuEdit", QStringLiteral("Edit"));
  MnuCopy = session::MakeAction(MnuEdit, "MnuCopy", QStringLiteral("Copy"));
  MnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  MnuPaste = session::MakeAction(MnuEdit, "MnuPaste", QStringLiteral("Paste"));
  MnuPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  MnuShowSpreadsheet = menuBar->addAction(QStringLiteral("Spreadsheet"));
  MnuShowSpreadsheet->setObjectName(QStringLiteral("MnuShowSpreadsheet"));
  MnuMG = session::MakeMenu(menuBar, "MnuMG", QStringLiteral("Graph"));
  MnuShowGraph = session::MakeAction(MnuMG, "MnuShowGraph", QStringLiteral("ShowGraph"));
  MnuWindow = session::MakeMenu(menuBar, "MnuWindow", QStringLiteral("Window"));
  MnuHelp = session::MakeMenu(menuBar, "MnuHelp", QStringLiteral("Help"));
  MnuContents = session::MakeAction(MnuHelp, "MnuContents", QStringLiteral("Help Contents"));
  // No help file exists on this platform.
  MnuContents->setEnabled(false);

  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Exit"));
  Command3 = session::MakeButton(this, "Command3", QStringLiteral("Customer Segmentation"));
  Command4 = session::MakeButton(this, "Command4", QStringLiteral("End-use Segmentation"));
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Make test profile"));
  Command5 = session::MakeButton(this, "Command5", QStringLiteral("End-use Segmentation Duration"));
  Command5->setVisible(false);
  Text5 = new QPlainTextEdit(this);
  Text5->setObjectName(QStringLiteral("Text5"));
  Text5->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 12));
  Text5->setReadOnly(true);
  GridCaption = new QLabel(this);
  GridCaption->setObjectName(QStringLiteral("GridCaption"));
  GridCaption->setAlignment(Qt::AlignCenter);
  TDBGrid1 = new session::DataGrid(session.prompter(), this);
  TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {Command1, Command3, Command4, Command2, Command5}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* head = new QHBoxLayout;
  head->addLayout(buttons);
  head->addWidget(Text5, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(head);
  layout->addWidget(Label2);
  layout->addWidget(GridCaption);
  layout->addWidget(TDBGrid1, 1);
  session::SetDesignSize(this, 14000, 8500);
  session::FitToFrameOnActivation(this);

  // Each command handler is connected through ConnectGuarded with this session, so every handler
  // below goes through the same guard.
  const auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectGuarded(sender, signal, this, session_, handler);
  };
  on(Command1, &QPushButton::clicked, [this] { session::CloseDocumentWindow(this); });
  on(MnuExit, &QAction::triggered, [this] { session::CloseDocumentWindow(this); });
  on(Command2, &QPushButton::clicked, &FrmCalibrate::MakeTestProfile);
  on(Command3, &QPushButton::clicked, &FrmCalibrate::CustomerSegmentation);
  on(Command4, &QPushButton::clicked, &FrmCalibrate::EnduseSegmentation);
  on(Command5, &QPushButton::clicked, &FrmCalibrate::EnduseSegmentationDuration);
  on(MnuExport, &QAction::triggered, &FrmCalibrate::ExportToFile);
  on(MnuImport, &QAction::triggered, &FrmCalibrate::ImportFromFile);
  on(MnuPaste, &QAction::triggered, &FrmCalibrate::Paste);
  // Lets Ctrl+V reach the Paste action even when the focus is in a child widget.
  session::PasteOnCtrlV(this, MnuPaste);
  on(MnuCopy, &QAction::triggered, &FrmCalibrate::Copy);
  on(MnuShowGraph, &QAction::triggered, &FrmCalibrate::ShowGraph);
  on(MnuShowSpreadsheet, &QAction::triggered, &FrmCalibrate::ShowSpreadsheet);
  on(MnuPageSetup, &QAction::triggered, [this] { TDBGrid1->PageSetup(); });
  on(MnuPrintPreview, &QAction::triggered, [this] { TDBGrid1->PrintPreview(); });
  on(MnuPrint, &QAction::triggered, [this] { TDBGrid1->Print(); });
  // The Window menu is rebuilt each time it is about to show, so it lists the windows open at that
  // moment.
  connect(MnuWindow, &QMenu::aboutToShow, this, [this] { session::FillWindowMenu(MnuWindow, this); });
  // The command states follow the session's busy flag from here on, not only when the window
  // opens.
  connect(&session_.Busy, &kw::session::BusyState::BusyChanged, this, &FrmCalibrate::UpdateCommands);
  // DeleteDay only records the rows whose days it deleted. The bookkeeping vectors are trimmed
  // once the grid has dropped those rows. The indexes are erased from the highest down so that
  // earlier erasures do not shift later ones: for deleted rows 2 and 5, erasing 2 first would move
  // row 5's entry to index 4, and the wrong entry would then be removed.
  connect(TDBGrid1, &session::DataGrid::AfterDelete, this, [this] {
    std::sort(deleting_.begin(), deleting_.end(), std::greater<>());
    for (const int r : deleting_) {
      days_.erase(days_.begin() + r);
      storedTexts_.erase(storedTexts_.begin() + r);
    }
    deleting_.clear();
  });
}

// Order matters here. The estimation runs before shown_.Take, and the grid is read only after
// that, so the grid shows the case that was just estimated.
void FrmCalibrate::Load() {
  setWindowIcon(frame_.windowIcon());
  reports::ReportHost& reports = reports::ReportHost::Of(frame_);
  reports.State().ReloadEnduseProfiles = true;
  session::ScaleForm(this, session_.ScreenFontSize);
  Text5->setPlainText(kExplanation);
  setWindowTitle(QStringLiteral("Metered load"));
  GridCaption->setText(QStringLiteral("Metered load, data in MW"));
  session::DataGrid& g = *TDBGrid1;
  // The first kMeteredKeyColumns columns are checked by the model's rules for this table; every
  // later column is an interval value.
  g.SetValidationTable(QStringLiteral("METEREDLOAD"));
  // An interval value is a number, or nothing for 0; the key cells follow the model's rules.
  g.SetCellValidator([cells = kw::session::ModelCellValidator(session_)](const kw::session::CellEdit& e) {
    return e.column >= kw::casesetup::kMeteredKeyColumns ? kw::session::ValidateNumberCell(e.newText) : cells(e);
  });
  // A row is kept only when StoreRow writes it, and a row is removed only when DeleteDay deletes
  // its day; each hook returns false to refuse.
  g.SetRowHook([this](session::GridRow& row) { return StoreRow(row); });
  g.SetDeleteHook([this](int row) { return DeleteDay(row); });
  g.SetCopyCommand([this] { Copy(); });
  session::SetGridDefaults(this);
  // The segmentations work on the case's estimation; its failure has been told and changes nothing
  // here. The estimation reads the case, once, and the grid then shows the days of the case read.
  mainwindow::EstimateCurrentCase(session_, frame_, Label2);
  reports.State().ReloadEnduseProfiles = true;
  // Records the session's current case as the case this window shows; OpenMeteredLoadGrid reads
  // that case's days.
  shown_.Take();
  // A failed read is reported. The window still opens and its commands are still set.
  try {
    OpenMeteredLoadGrid();
  } catch (const std::exception& e) {
    session_.prompter().message(kw::session::FailureText(e, QString::fromStdString(e.what())));
  }
  // The window does not wait for a busy change to set its commands.
  UpdateCommands();
  // Another case made current shows its days; its estimation is made when a segmentation needs it.
  const auto follow = [this] { session::Guarded(session_, [this] { FollowCurrentCase(); }); };
  connect(&shown_, &kw::session::ShownCase::Changed, this, follow);
  connect(&shown_, &kw::session::ShownCase::SettingsChanged, this, follow);
}

// Returns true once the grid shows the session's current case, or has been laid out for it;
// returns false while a pending row cannot be committed.
bool FrmCalibrate::FollowCurrentCase() {
  // The case shown read with another resolution lays its days out anew, once a day being typed is
  // stored at the resolution it was typed at; until it can be, the window keeps it as it is.
  if (shown_.SettingsBehind() && shown_.Case().IntervalsPerDay != session_.Case.IntervalsPerDay) {
    // A new interval count changes the number of columns. The row being typed is stored first, at
    // its old column layout, and shown_ is renewed only if that store succeeds.
    if (!TDBGrid1->CommitPendingRow()) return false;
    shown_.Take();
    OpenMeteredLoadGrid();
    return true;
  }
  // Any other change is left to the shared helper, which is given the grid so that it can deal
  // with a pending row, and which rebuilds the grid the same way.
  return session::FollowCurrentCase(session_, shown_, {TDBGrid1}, [this] { OpenMeteredLoadGrid(); });
}

// Segmentation needs both a free session and a registered segmentation hook; the test profile,
// import and paste need only a free session.
void FrmCalibrate::UpdateCommands() {
  const bool free = !session_.Busy.IsBusy();
  const bool segmentation = free && static_cast<bool>(kw::casesetup::ReportSegmentationHook());
  Command2->setEnabled(free);
  for (QPushButton* b : {Command3, Command4, Command5}) b->setEnabled(segmentation);
  for (QAction* a : {MnuImport, MnuPaste}) a->setEnabled(free);
}

// Nothing is reread while a typed row cannot be committed, so that row is not lost.
void FrmCalibrate::OpenMeteredLoadGrid() {
  session::DataGrid& g = *TDBGrid1;
  if (!g.CommitPendingRow()) return;
  // Fills cells_ with the text of each day, and days_ with the key of each day in the same row
  // order.
  kw::casesetup::FillMeteredLoadCells(session_, shown_.Case(), cells_, days_);
  storedTexts_.clear();
  // Each row's text as it was just read; StoreRow restores a row from this copy when a store
  // fails.
  for (int r = 0; r < cells_.RowCount(); ++r) storedTexts_.push_back(cells_.Row(r));
  // Rows from a previous binding mean nothing in the new one.
  deleting_.clear();
  g.BindArray(cells_);
  g.ResetColumns();
  // Gives one caption per interval of the shown case's resolution.
  const QStringList intervals = kw::casesetup::IntervalCaptions(shown_.Case().IntervalsPerDay);
  const QString keys[] = {QStringLiteral("COUNTRYID"), QStringLiteral("CASEID"), QStringLiteral("DATE")};
  for (int c = 0; c < g.ColumnCount(); ++c) {
    // Only the key columns are bound to database fields; keys[] has three entries, with column 2
    // captioned "Date".
    if (c < kw::casesetup::kMeteredKeyColumns) {
      g.SetDataField(c, keys[c]);
      g.SetCaption(c, c == 2 ? QStringLiteral("Date") : keys[c]);
    } else {
      // Interval column c takes caption c - kMeteredKeyColumns: with three key columns, column 3
      // takes the first interval caption. QStringList::value gives an empty caption past the
      // list's end.
      g.SetCaption(c, intervals.value(c - kw::casesetup::kMeteredKeyColumns));
      g.SetColumnWidth(c, session::TwipsToPixels(600, this));
      // MW to three decimals, as the case's metered-load text carries them.
      g.SetColumnFormat(c, session::NumberFormat(QStringLiteral("##0.000")));
    }
  }
  // Applied after the loop, so the first key column is 1200 twips wide whatever the loop set.
  g.SetColumnWidth(0, session::TwipsToPixels(1200, this));
  g.SetAllowAddNew(true);
}

// Returns true only when the row's day was written. The row's values are then replaced with the
// cells as stored, and the bookkeeping vectors are updated: a new row is appended, an existing row
// is overwritten.
bool FrmCalibrate::StoreRow(session::GridRow& row) {
  // An existing row within days_ has a stored day to fall back on; a new row, or one past the end,
  // has none.
  const bool known = !row.isNew && row.row >= 0 && static_cast<size_t>(row.row) < days_.size();
  // Nothing was stored: the row shows its day as it was last read, the database that holds it
  // being one it cannot be asked for.
  const auto showLastRead = [&] {
    if (!known) return;
    const QStringList& stored = storedTexts_[static_cast<size_t>(row.row)];
    for (int c = 0; c < stored.size(); ++c) cells_.SetCell(row.row, c, stored[c]);
  };
  // Another file is open now.
  if (!openedOn_.MainStillOpen(session_)) {
    showLastRead();
    return false;
  }
  session::DataGrid& g = *TDBGrid1;
  QStringList cells;
  for (int c = 0; c < g.ColumnCount(); ++c) {
    // Interval columns have no data field, so their values are keyed by caption; the same rule
    // writes the values back below.
    const QString name = g.DataField(c).isEmpty() ? g.Caption(c) : g.DataField(c);
    cells << row.values.value(name).toString();
  }
  std::optional<kw::casesetup::MeteredDayKey> shown;
  // With no shown day, StoreMeteredDay is given no day to replace.
  if (known) shown = days_[static_cast<size_t>(row.row)];
  // A day belongs to the case shown, also when it is stored after another case became current.
  std::optional<kw::casesetup::MeteredDayKey> stored;
  try {
    stored = kw::casesetup::StoreMeteredDay(session_, shown_.Case(), shown, cells);
  } catch (const kw::session::DbError& e) {
    // Another program holds the file and keeps it from being read as well.
    if (!kw::session::InUseByAnotherProgram(e)) throw;
    session_.prompter().message(kw::session::kDatabaseInUse);
    showLastRead();
    return false;
  }
  // An empty result means nothing was written. An existing row is reread from the table; a new row
  // is simply refused.
  if (!stored) {
    // The row shows the day as it is stored again.
    if (!row.isNew) ReloadLater();
    return false;
  }
  for (int c = 0; c < g.ColumnCount() && c < cells.size(); ++c) {
    const QString name = g.DataField(c).isEmpty() ? g.Caption(c) : g.DataField(c);
    row.values.insert(name, cells[c]);
  }
  if (row.isNew) {
    days_.push_back(*stored);
    storedTexts_.push_back(cells);
  } else {
    days_[static_cast<size_t>(row.row)] = *stored;
    storedTexts_[static_cast<size_t>(row.row)] = cells;
  }
  return true;
}

// Returns false, leaving the row in the grid, for a row outside days_, for a window whose database
// is no longer open, or when the delete throws.
bool FrmCalibrate::DeleteDay(int row) {
  if (row < 0 || static_cast<size_t>(row) >= days_.size() || !openedOn_.MainStillOpen(session_)) return false;
  try {
    kw::casesetup::DeleteMeteredDay(session_, days_[static_cast<size_t>(row)]);
  } catch (const std::exception& e) {
    session_.prompter().message(kw::session::FailureText(e, QString::fromStdString(e.what())));
    // Days deleted before this one are gone from the table: the grid shows what is left.
    if (!deleting_.empty()) ReloadLater();
    return false;
  }
  // Remembered until the grid's AfterDelete, which removes it from days_ and storedTexts_.
  deleting_.push_back(row);
  return true;
}

// The timer fires after the current grid hook has returned, so the grid is rebound outside the
// hook and under the session guard.
void FrmCalibrate::ReloadLater() {
  QTimer::singleShot(0, this, [this] { session::Guarded(session_, [this] { OpenMeteredLoadGrid(); }); });
}

// Puts the text on the clipboard as well as returning it. Days that could not be read are counted,
// and reported in one message.
QString FrmCalibrate::ExportMeteredLoad() {
  int skipped = 0;
  const QString text = kw::casesetup::ExportMeteredLoad(session_, &skipped);
  ToClipboard(text);
  if (skipped > 0)
    session_.prompter().message(QString::number(skipped) +
                                QStringLiteral(" days of METEREDLOAD cannot be read and are not exported."));
  return text;
}

void FrmCalibrate::ExportToFile() {
  // The table is read from the window's database or not at all.
  if (!openedOn_.MainStillOpen(session_)) return;
  if (session_.prompter().ask(QStringLiteral("A copy of all data in the table METEREDLOAD will be made."),
                              kw::session::Buttons::OkCancel) == kw::session::Button::Cancel)
    return;
  QString text;
  {
    // The busy cursor is scoped to the export, so it is back to normal before the save dialog
    // opens.
    const session::BusyCursor cursor;
    text = ExportMeteredLoad();
  }
  session::SaveTextFile(session_.prompter(), text, kw::casesetup::kMeteredLoadFileName, true);
}

void FrmCalibrate::ImportFromFile() {
  // Refused while the session is busy, when another file is open, or while the window cannot yet
  // show the current case.
  if (session_.Busy.IsBusy() || !openedOn_.MainStillOpen(session_) || !FollowCurrentCase()) return;
  // The grid is reread only when the import reports success.
  if (kw::casesetup::ImportMeteredLoad(session_, false).Ok) OpenMeteredLoadGrid();
}

void FrmCalibrate::Paste() {
  if (session_.Busy.IsBusy() || !openedOn_.MainStillOpen(session_) || !FollowCurrentCase()) return;
  // Takes the clipboard text as the data and follows the same guards as the file import.
  if (kw::casesetup::ImportMeteredLoad(session_, true, QApplication::clipboard()->text()).Ok) OpenMeteredLoadGrid();
}

void FrmCalibrate::Copy() {
  const session::BusyCursor cursor;
  // The busy cursor lasts for the whole copy, and is restored when cursor goes out of scope.
  session::CopyGridToClipboard(*TDBGrid1, false, false, true, true);
}

// Sets the session's graph titles, copies the grid's table and hands that table to the spreadsheet
// host; nothing is shown when the copy yields no table.
void FrmCalibrate::ShowGraph() {
  session_.Graph.GraphTitle = QStringLiteral("Metered load for caseid ") + shown_.Case().CurrentCaseId;
  session_.Graph.GraphXTitle = QStringLiteral("Interval");
  session_.Graph.GraphYTitle = QStringLiteral("Value in [MWH]");
  std::optional<QString> table;
  {
    const session::BusyCursor cursor;
    table = session::CopyGridToClipboard(*TDBGrid1, false, true, true, false);
  }
  if (table) common::SpreadsheetHost::Of(frame_).ShowTable(session_, *table);
}

void FrmCalibrate::ShowSpreadsheet() { common::SpreadsheetHost::Of(frame_).Show(session_); }

void FrmCalibrate::MakeTestProfile() {
  // Same guards as import. Both the confirmation and the estimation must succeed before anything
  // is written.
  if (session_.Busy.IsBusy() || !openedOn_.MainStillOpen(session_) || !FollowCurrentCase()) return;
  if (session_.prompter().ask(kw::casesetup::kTestProfileQuestion, kw::session::Buttons::OkCancel) ==
      kw::session::Button::Cancel)
    return;
  // A nonzero result from the estimation stops the command, and LastEstimation is used only after
  // a zero.
  if (mainwindow::EstimateCurrentCase(session_, frame_, Label2) != 0) return;
  {
    const session::BusyCursor cursor;
    kw::casesetup::WriteTestProfile(session_, *reports::ReportHost::Of(frame_).State().LastEstimation);
  }
  // Rereads the grid so it shows the table as the profile left it.
  OpenMeteredLoadGrid();
}

// Returns nullopt, without running, when there is no hook, when the session is busy, when no
// estimation exists yet, when the database has changed, when the window cannot follow the current
// case, or when a needed re-estimation fails.
std::optional<kw::reports::ReportOutcome> FrmCalibrate::Segment(const kw::casesetup::SegmentationRequest& request) {
  const kw::casesetup::ReportSegmentationFunction& run = kw::casesetup::ReportSegmentationHook();
  reports::ReportHost& reports = reports::ReportHost::Of(frame_);
  if (!run || session_.Busy.IsBusy() || !reports.State().LastEstimation) return std::nullopt;
  // The segmentation reads the metered load of the case shown, from the window's database.
  if (!openedOn_.MainStillOpen(session_) || !FollowCurrentCase()) return std::nullopt;
  // It calibrates an estimation of that case made there: the one made when the window opened on
  // another case, or on another database, is not.
  if (reports.EstimatedOn() && !reports.HoldsEstimationOf(session_, shown_.Case()) &&
      mainwindow::EstimateCurrentCase(session_, frame_, Label2) != 0)
    return std::nullopt;
  // Reads the current case just before the segmentation runs.
  kw::session::ReadCurrentCase(session_);
  // Captures reports by reference; it is valid only while run executes.
  const kw::reports::PeriodDialog ask = [this, &reports](kw::reports::ReportPeriod& period) {
    reports.AskPeriod(session_, period);
  };
  return run(session_, reports.State(), request, ask);
}

void FrmCalibrate::SegmentToSpreadsheet(int mode) {
  // Any text the segmentation returns goes to the spreadsheet, and each of its graphs opens in its
  // own graph window.
  const std::optional<kw::reports::ReportOutcome> outcome = Segment({mode, true, true, false, true});
  if (!outcome) return;
  if (!outcome->Text.isEmpty()) common::SpreadsheetHost::Of(frame_).ShowTable(session_, outcome->Text);
  for (const common::GraphRequest& graph : outcome->Graphs) common::FrmGraph::Show(session_, graph, &frame_);
}

void FrmCalibrate::CustomerSegmentation() { SegmentToSpreadsheet(kw::casesetup::kSegmentCustomerTypes); }

void FrmCalibrate::EnduseSegmentation() { SegmentToSpreadsheet(kw::casesetup::kSegmentEndUses); }

void FrmCalibrate::EnduseSegmentationDuration() {
  const std::optional<kw::reports::ReportOutcome> outcome =
      Segment({kw::casesetup::kSegmentEndUses, true, false, false, false});
  // Needs a run that reports Ok and has at least one graph; only the first graph is redrawn as a
  // duration graph, in the display power unit.
  if (!outcome || !outcome->Ok || outcome->Graphs.empty()) return;
  common::FrmGraph::Show(session_,
                         kw::casesetup::DurationGraph(outcome->Graphs.front(), shown_.Case().CurrentCaseId,
                                                      reports::ReportHost::Of(frame_).State().Units.DisplayPowerUnit),
                         &frame_);
}

}  // namespace kw::gui::casesetup
