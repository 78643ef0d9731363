/*
 * Builds the end-use profile editor: a DataGrid of stored end-use day curves for one end use and
 * customer type, read, shown and stored through a ProfileGrid. Load copies the end use and
 * customer type from the selection and makes the ProfileGrid with them. It binds CommitEndUseRow
 * as the store, attaches the key drop-down lists, queries that pair's rows and sets the filter bar
 * to match. The graph, update, import and export commands first check through openedOn_ that the
 * window's main database is still the open one. The imports store any edit under way before
 * running and read the rows again afterwards. lastStatement_ holds the text that Show Sql reports.
 */
#include "gui/enduses/frm_enduse.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <exception>
#include <functional>

#include "enduses/enduse_rows.h"
#include "enduses/enduse_text.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/customertypes/profile_grid.h"
#include "gui/enduses/enduse_host.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "model/enduses.h"
#include "model/profile_writers.h"
#include "session/table_text.h"
#include "session/text.h"

namespace kw::gui::enduses {

using kw::customertypes::EditorProfile;
using session::Button;
using session::Buttons;

// openedOn_ records the main database open when the window is made. Edits, imports and exports are
// checked against it.
frmEndUse::frmEndUse(session::Session& session, EndUseHost& host, QWidget* parent)
    : QWidget(parent), session_(session), host_(host), openedOn_(session) {
  setObjectName(QStringLiteral("frmEndUse"));
  setWindowTitle(QStringLiteral("End-use data"));
  setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true));
  BuildMenus();
  BuildControls();
  Connect();
}

void frmEndUse::BuildMenus() {
  menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuPrintPreview = session::MakeAction(MnuFile, "MnuPrintPreview", QStringLiteral("Print preview"));
  MnuPageSetup = session::MakeAction(MnuFile, "MnuPageSetup", QStringLiteral("Page setup"));
  MnuPrint = session::MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuSaveAs = session::MakeAction(MnuFile, "MnuSaveAs", QStringLiteral("Save As Customer type"));
  MnuSaveAs->setVisible(false);
  MnuExport = session::MakeAction(MnuFile, "MnuExport", QStringLiteral("Export"));
  MnuImport = session::MakeAction(MnuFile, "MnuImport", QStringLiteral("Import"));
  MnuImportSpecial = session::MakeAction(MnuFile, "MnuImportSpecial", QStringLiteral("Import Special"));
  MnuImportSpecial->setVisible(false);
  MnuEnd = session::MakeAction(MnuFile, "MnuEnd", QStringLiteral("Exit"));
  MnuEdit = session::MakeMenu(menuBar, "MnuEdit", QStringLiteral("Edit"));
  MnuCopy = session::MakeAction(MnuEdit, "MnuCopy", QStringLiteral("Copy"));
  MnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  MnuPaste = session::MakeAction(MnuEdit, "MnuPaste", QStringLiteral("Paste"));
  MnuPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  MnuDelete = session::MakeAction(MnuEdit, "MnuDelete", QStringLiteral("Delete"));
  MnuDelete->setShortcut(QKeySequence(Qt::Key_Delete));
  // The Delete key works wherever the focus is in this window, and only there.
  MnuDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // WidgetWithChildrenShortcut applies only to widgets the action is added to. Adding it to the
  // window is what makes Delete fire wherever the focus is inside it.
  addAction(MnuDelete);
  // Makes a command that sits directly on the menu bar, with no drop-down menu under it.
  const auto command = [this](const char* name, const QString& caption) {
    QAction* a = menuBar->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  MnuUpdate = command("MnuUpdate", QStringLiteral("Update"));
  MnuShowSpreadsheet = command("MnuShowSpreadsheet", QStringLiteral("Spreadsheet"));
  MnuGraph = command("MnuGraph", QStringLiteral("Graph"));
  MnuSQL = session::MakeMenu(menuBar, "MnuSQL", QStringLiteral("SQL"));
  MnuShowSql = session::MakeAction(MnuSQL, "MnuShowSql", QStringLiteral("Show Sql"));
  MnuWindow = session::MakeMenu(menuBar, "MnuWindow", QStringLiteral("Window"));
  mnuHelp = command("mnuHelp", QStringLiteral("Help"));
  // No help file exists on this platform.
  mnuHelp->setEnabled(false);
}

void frmEndUse::BuildControls() {
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Exit"));
  Totalloaddata = session::MakeFrame(this, "Totalloaddata", QString());
  Label1 = new QLabel(Totalloaddata);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  (new QVBoxLayout(Totalloaddata))->addWidget(Label1);
  TDBGRID6 = new session::DataGrid(session_.prompter(), this);
  TDBGRID6->setObjectName(QStringLiteral("TDBGRID6"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command2);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(buttons);
  layout->addWidget(Totalloaddata);
  // Stretch factor 1 gives the grid all the height left over.
  layout->addWidget(TDBGRID6, 1);
  session::SetDesignSize(this, 16815, 9615);
}

// Each menu and button handler runs through ConnectGuarded with the session. The filter bar's
// signal is connected directly, so it is wrapped in Guarded by hand.
void frmEndUse::Connect() {
  const auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectGuarded(sender, signal, this, session_, handler);
  };
  on(Command2, &QPushButton::clicked, [this] { session::CloseDocumentWindow(this); });
  on(MnuEnd, &QAction::triggered, [this] { session::CloseDocumentWindow(this); });
  on(MnuDelete, &QAction::triggered, &frmEndUse::Delete);
  on(MnuUpdate, &QAction::triggered, &frmEndUse::Update);
  on(MnuCopy, &QAction::triggered, &frmEndUse::Copy);
  on(MnuGraph, &QAction::triggered, &frmEndUse::Graph);
  on(MnuShowSpreadsheet, &QAction::triggered, &frmEndUse::ShowSpreadsheet);
  on(MnuImport, &QAction::triggered, &frmEndUse::Import);
  on(MnuPaste, &QAction::triggered, &frmEndUse::Paste);
  session::PasteOnCtrlV(this, MnuPaste);
  on(MnuExport, &QAction::triggered, &frmEndUse::Export);
  on(MnuImportSpecial, &QAction::triggered, &frmEndUse::ImportSpecial);
  on(MnuShowSql, &QAction::triggered, &frmEndUse::ShowSql);
  on(MnuPrint, &QAction::triggered, [this] { TDBGRID6->Print(); });
  on(MnuPrintPreview, &QAction::triggered, [this] { TDBGRID6->PrintPreview(); });
  on(MnuPageSetup, &QAction::triggered, [this] { TDBGRID6->PageSetup(); });
  connect(TDBGRID6, &session::DataGrid::FilterChange, this,
          [this] { session::Guarded(session_, [this] { FilterChanged(); }); });
  connect(MnuWindow, &QMenu::aboutToShow, this, [this] { session::FillWindowMenu(MnuWindow, this); });
  connect(&session_.Busy, &session::BusyState::BusyChanged, this, &frmEndUse::UpdateCommands);
}

// MnuDelete is disabled on its own because it is also an action of the window itself. Disabling
// the menu bar alone would leave the Delete shortcut live. The grid is disabled too, so no edit
// can start while busy.
void frmEndUse::UpdateCommands() {
  const bool free = !session_.Busy.IsBusy();
  menuBar->setEnabled(free);
  MnuDelete->setEnabled(free);
  TDBGRID6->setEnabled(free);
  Command2->setEnabled(free);
}

// The steps run in order. The ProfileGrid is made before Bind, the lists are attached before the
// first Query, and the filter bar is set last.
void frmEndUse::Load() {
  // A step of the load that fails is told, and the load goes on with the next one, so that one
  // missing table leaves the rest of the window working.
  const auto step = [this](const std::function<void()>& body) {
    try {
      body();
    } catch (const std::exception& e) {
      // FailureText is given the exception and a fallback built from "Error in form load: " and
      // its what() text.
      session_.prompter().message(kw::session::FailureText(e, QStringLiteral("Error in form load: ") + QString::fromStdString(e.what())));
    }
  };
  setWindowIcon(host_.Frame().windowIcon());
  session::SetGridDefaults(this);
  // The Delete key asks this window's question (Edit > Delete), not the grid's.
  TDBGRID6->SetAllowDelete(false);
  // The grid's view is filtered by eventFilter, which sends an unmodified Delete key to Delete().
  TDBGRID6->view()->installEventFilter(this);
  session::ScaleForm(this, session_.ScreenFontSize);
  Label1->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 12, true));
  Label1->setText(
      QStringLiteral("END-USE DATA\nEdit and display End-Use profiles.\nEach row describes a profile for one day, "
                     "for a given end-use under a given customer.\nData are entered in Watts\n"));
  // The ids are fixed for the life of the window. The commit and the first query use these copies,
  // not later selections.
  enduseId_ = session_.Selection.CurrentEndUseId;
  customerId_ = session_.Selection.CurrentCustomerId;
  // Until a stored row changes its keys, Show Sql reports this base statement.
  lastStatement_ = kw::enduses::EndUseBaseStatement(session_);

  // The ProfileOf names only customerId_ and enduseId_, leaving its other places default.
  rows_ = new customertypes::ProfileGrid(session_, *TDBGRID6, kw::enduses::EndUseTable(), QStringLiteral("#####0"),
                                         {{}, {}, customerId_, {}, enduseId_});
  // Example: a stored row whose day-type key is edited from one id to another makes lastStatement_
  // the delete statement of the old keys. New rows, with a null before, and edits that keep the
  // keys leave it as it was.
  rows_->AfterStore = [this](const EditorProfile* before, const EditorProfile& after) {
    if (before && !before->Keys.SameRow(after.Keys))
      lastStatement_ = kw::enduses::EndUseDeleteStatement(session_, before->Keys);
  };
  step([this] {
    // Each edited row is stored by CommitEndUseRow under this window's end use.
    rows_->Bind([this](const EditorProfile* stored, EditorProfile& row) {
      return kw::enduses::CommitEndUseRow(session_, stored, row, enduseId_);
    });
  });
  // The grid's own copy request runs this window's Copy, under the same guard as the menu.
  TDBGRID6->SetCopyCommand([this] { session::Guarded(session_, [this] { Copy(); }); });
  using KeyList = customertypes::ProfileGrid::KeyList;
  // The ENDUSEID list is limited to the grid's country. The shared lists follow, and the
  // TEMPBANDID list comes last, limited to the current country and calendar.
  std::vector<KeyList> lists{{"ENDUSEID", "ENDUSENAME", {"ENDUSEID", "NAME"}, KeyList::Rows::OfCountry}};
  for (const KeyList& shared : customertypes::ProfileGrid::SharedKeyLists()) lists.push_back(shared);
  lists.push_back({"TEMPBANDID", "TEMPBAND", {"TEMPBANDID"}, KeyList::Rows::OfCalendar});
  // Each list is its own step, so one that fails to read leaves the others attached. AttachList
  // keeps the column's previous list on a DbError.
  for (const KeyList& list : lists) step([&] { rows_->AttachList(list); });
  step([this] {
    // The ids are trimmed, so padded keys from the selection still match stored rows.
    Query(session::Where()
              .eq(QStringLiteral("ENDUSEID"), session::TrimBlanks(enduseId_))
              .eq(QStringLiteral("CUSTOMERID"), session::TrimBlanks(customerId_)));
  });
  // The filter bar shows the conditions the rows were chosen by.
  step([this] {
    TDBGRID6->SetFilterText(0, session::TrimBlanks(enduseId_));
    TDBGRID6->SetFilterText(1, session::TrimBlanks(customerId_));
  });
  UpdateCommands();
}

// Only an unmodified Delete on the grid's view is taken here. Shift+Delete and keys on other
// widgets get the default handling. Returning true keeps the grid from seeing the key.
bool frmEndUse::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TDBGRID6->view() && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    session::Guarded(session_, [this] { Delete(); });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool frmEndUse::Query(const session::Where& filter) { return rows_->Query(filter); }

// Builds the Where from the filter bar's cells. When nothing matches, Query beeps and leaves the
// grid as it was.
void frmEndUse::FilterChanged() { Query(kw::enduses::EndUseFilter(TDBGRID6->FilterCells())); }

// With no current row (-1), or a row past the count, nothing is asked. Cancel is the default, so
// Enter alone does not delete.
void frmEndUse::Delete() {
  const int row = TDBGRID6->CurrentRow();
  if (row < 0 || row >= TDBGRID6->RowCount()) return;
  if (session_.prompter().ask(QStringLiteral("Do you really want to delete current row"), Buttons::OkCancel, QString(),
                              Button::Cancel) != Button::Ok)
    return;
  TDBGRID6->DeleteRow(row);
}

// Key rows are added only for the grid's country, the one the rows were read under.
void frmEndUse::Update() {
  if (!openedOn_.MainStillOpen(session_)) return;
  AddKeyRows({session::TrimBlanks(rows_->Country())});
}

// Only Cancel stops the update. The calendar passed is the grid's, from the case it was made for,
// not the one current now.
void frmEndUse::AddKeyRows(const QStringList& countries) {
  if (session_.prompter().ask(QStringLiteral("Update all dependent tables according to the Imported profiles?"),
                              Buttons::OkCancel) == Button::Cancel)
    return;
  const session::BusyCursor busy;
  model::AddMissingProfileKeys(session_, countries, rows_->Calendar());
}

// Copy uses the same call as Graph except for the last argument.
void frmEndUse::Copy() {
  const session::BusyCursor busy;
  session::CopyGridToClipboard(*TDBGRID6, false, false, true, true);
}

// If the title cannot be read, the DbError is told and nothing is drawn. The axis titles are set
// in session_.Graph before the table is made, and an empty table opens no window.
void frmEndUse::Graph() {
  // The title is the end use's name as the window's own file stores it.
  if (!openedOn_.MainStillOpen(session_)) return;
  try {
    session_.Graph.GraphTitle = model::GetEnduseName(session_, rows_->Country(), enduseId_, customerId_).Name;
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, e.description()));
    return;
  }
  session_.Graph.GraphXTitle = QStringLiteral("Hour during day");
  session_.Graph.GraphYTitle = QStringLiteral("Watt");
  std::optional<QString> table;
  {
    const session::BusyCursor busy;
    table = session::CopyGridToClipboard(*TDBGRID6, false, false, true, false);
  }
  if (table) common::SpreadsheetHost::Of(host_.Frame()).ShowTable(session_, *table);
}

void frmEndUse::ShowSpreadsheet() {
  common::SpreadsheetHost::Of(host_.Frame()).ShowAskingToCopy(session_, [this] { Copy(); });
}

void frmEndUse::Import() { ImportText(false); }

void frmEndUse::Paste() { ImportText(true); }

// Yes passes overwrite as true and No as false. No is the default, so Enter keeps existing records
// from being overwritten. Text comes from the clipboard only for Paste, and the grid's country is
// passed along.
void frmEndUse::ImportText(bool fromClipboard) {
  if (!openedOn_.MainStillOpen(session_)) return;
  const Button answer = session_.prompter().ask(QStringLiteral("Overwrite existing records in the database?"),
                                                Buttons::YesNoCancel, QString(), Button::No);
  if (answer == Button::Cancel) return;
  // An edit under way is stored first, so the import's rows are not overwritten by it later.
  if (!TDBGRID6->CommitPendingRow()) return;
  const kw::enduses::ProfileImport result = kw::enduses::ImportEndUseDataText(
      session_, fromClipboard, answer == Button::Yes, fromClipboard ? QApplication::clipboard()->text() : QString(),
      rows_->Country());
  // A failed import stops here, with no key rows added and no re-read.
  if (!result.Result) return;
  // The text may hold other countries' profiles, which the current country stays apart from.
  AddKeyRows(result.Countries);
  // The rows shown are read anew: an edit of a row read before the import would overwrite it.
  Query(rows_->Filter());
}

// The export reads under the grid's country. Rows that cannot be read are listed in a message, and
// the text is still saved, suggested as ENDUSEDATA.TXT.
void frmEndUse::Export() {
  if (!openedOn_.MainStillOpen(session_)) return;
  if (session_.prompter().ask(QStringLiteral("A copy of all data in the table ENDUSEDATA will be made."),
                              Buttons::OkCancel) != Button::Ok)
    return;
  std::optional<kw::enduses::ProfileText> text;
  try {
    const session::BusyCursor busy;
    text = kw::enduses::ExportEndUseDataText(session_, rows_->Country());
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, e.description()));
    return;
  }
  if (!text->unreadable.isEmpty())
    session_.prompter().message(kw::customertypes::UnreadableRowsMessage(text->unreadable));
  session::SaveTextFile(session_.prompter(), text->text, QStringLiteral("ENDUSEDATA.TXT"), true);
}

// The overwrite answer is used only to stop on Cancel.
void frmEndUse::ImportSpecial() {
  if (!openedOn_.MainStillOpen(session_)) return;
  if (session_.prompter().ask(
          QStringLiteral("Import special reads from a file having a special format. \nThe columns "
                         "HMAX,HMIN and HVECTOR must exist in the file, and specifies the profile."),
          Buttons::OkCancel) != Button::Ok)
    return;
  // Whether existing rows are altered is asked by the import itself, at the first one it meets.
  if (session_.prompter().ask(QStringLiteral("Overwrite existing records in the database?"), Buttons::YesNoCancel,
                              QString(), Button::No) == Button::Cancel)
    return;
  if (!TDBGRID6->CommitPendingRow()) return;
  // The import goes to the end-use table under the grid's country. If nothing is committed, it
  // stops before the key update and the re-read.
  if (!session::ImportToTable(session_, kw::enduses::EndUseTable().Name, false, {}, rows_->Country()).committed) return;
  // Update checks the database again and asks before adding key rows for the grid's country.
  Update();
  Query(rows_->Filter());
}

void frmEndUse::ShowSql() { session_.prompter().message(QStringLiteral("Last used SQL QUERY: ") + lastStatement_); }

}  // namespace kw::gui::enduses
