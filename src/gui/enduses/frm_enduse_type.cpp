/*
 * Lists the end-use links of one customer type (CUSTENDUSE rows) in a grid, with each link's
 * end-use name and class shown and stored beside it through names_. Load takes the customer,
 * tariff and multiple from the session's selection once, and binds the grid to that customer's
 * rows. After that, listed_ follows the grid's case and, when it changes, reattaches the lookup
 * lists and requeries. Row commands first write the row's end use and customer into the selection
 * and then hand over to the host's profile editor, graph or analysis windows. Commands that write
 * check through openedOn_ that the main database the window was opened on is still open, and
 * several of them commit the grid's pending row first.
 */
#include "gui/enduses/frm_enduse_type.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "enduses/enduse_calibration.h"
#include "enduses/enduse_text.h"
#include "enduses/profile_graph.h"
#include "gui/analysis/analysis_host.h"
#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/enduses/enduse_host.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "model/analysis_settings.h"
#include "model/profile_copies.h"
#include "session/cell_validation.h"
#include "session/format.h"
#include "session/table_text.h"
#include "session/text.h"

namespace kw::gui::enduses {

using session::Button;
using session::Buttons;

namespace {

// The table the grid shows, and the two key fields of its rows: together they name one end use of
// one customer type.
const QString kTable = QStringLiteral("CUSTENDUSE");
const QString kEndUse = QStringLiteral("ENDUSEID");
const QString kCustomer = QStringLiteral("CUSTOMERID");

}  // namespace

// openedOn_ records the main database that is open now, and later commands compare it with the one
// then open.
FrmEnduseType::FrmEnduseType(session::Session& session, EndUseHost& host, QWidget* parent)
    : QWidget(parent), session_(session), host_(host), openedOn_(session) {
  setObjectName(QStringLiteral("FrmEnduseType"));
  setWindowTitle(QStringLiteral("END-USE TYPE"));
  setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true));
  BuildMenus();
  BuildControls();
  Connect();
}

void FrmEnduseType::BuildMenus() {
  menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuExport = session::MakeAction(MnuFile, "MnuExport", QStringLiteral("Export"));
  MnuImport = session::MakeAction(MnuFile, "MnuImport", QStringLiteral("Import"));
  MnuPageSetup = session::MakeAction(MnuFile, "MnuPageSetup", QStringLiteral("Page setup"));
  MnuPrintPreview = session::MakeAction(MnuFile, "MnuPrintPreview", QStringLiteral("Print preview"));
  MnuPrint = session::MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuExit = session::MakeAction(MnuFile, "MnuExit", QStringLiteral("Exit"));
  // File > Export and File > Import exist and are connected, but they stay out of sight.
  MnuExport->setVisible(false);
  MnuImport->setVisible(false);
  MnuEdit = session::MakeMenu(menuBar, "MnuEdit", QStringLiteral("Edit"));
  MnuCopy = session::MakeAction(MnuEdit, "MnuCopy", QStringLiteral("Copy"));
  MnuPaste = session::MakeAction(MnuEdit, "MnuPaste", QStringLiteral("Paste"));
  MnuWindow = session::MakeMenu(menuBar, "MnuWindow", QStringLiteral("Window"));
  MnuAnalyse = session::MakeMenu(menuBar, "MnuAnalyse", QStringLiteral("Analyse"));
  MnuAnalyseMeteredLoad =
      session::MakeAction(MnuAnalyse, "MnuAnalyseMeteredLoad", QStringLiteral("Analyse Metered load"));
  // The Analyse menu is hidden as a whole. Its command can still be reached through the grid's
  // Analyse button column.
  MnuAnalyse->menuAction()->setVisible(false);
  MnuHelp = menuBar->addAction(QStringLiteral("Help"));
  MnuHelp->setObjectName(QStringLiteral("MnuHelp"));
  // No help file exists on this platform.
  MnuHelp->setEnabled(false);
}

void FrmEnduseType::BuildControls() {
  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Exit"));
  Command5 = session::MakeButton(this, "Command5", QStringLiteral("Calibrate energy"));
  Command7 = session::MakeButton(this, "Command7", QStringLiteral("Calibrate multiple"));
  Command8 = session::MakeButton(this, "Command8", QStringLiteral("Total Graph"));
  Command4 = session::MakeButton(this, "Command4", QStringLiteral("Copy profiles"));
  DeleteProfiles = session::MakeButton(this, "DeleteProfiles", QStringLiteral("Delete current row"));
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Show Profiles"));
  Command3 = session::MakeButton(this, "Command3", QStringLiteral("Check Profiles"));
  Command6 = session::MakeButton(this, "Command6", QStringLiteral("Clone end-use"));
  // These four buttons are connected and laid out but not shown. UpdateCommands still enables and
  // disables them with the rest.
  for (QPushButton* hidden : {DeleteProfiles, Command2, Command3, Command6}) hidden->setVisible(false);

  Frame1 = session::MakeFrame(this, "Frame1", QString());
  Label1 = new QLabel(Frame1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  (new QVBoxLayout(Frame1))->addWidget(Label1);
  Frame3 = session::MakeFrame(this, "Frame3", QStringLiteral("End Use type"));
  TDBGrid1 = new session::DataGrid(session_.prompter(), Frame3);
  TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
  (new QVBoxLayout(Frame3))->addWidget(TDBGrid1);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b :
       {Command1, Command5, Command7, Command8, Command4, DeleteProfiles, Command2, Command3, Command6})
    buttons->addWidget(b);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(buttons);
  layout->addWidget(Frame1);
  layout->addWidget(Frame3, 1);
  // The design size is in twips. ScaleForm in Load resizes the window to the session's screen font
  // afterwards.
  session::SetDesignSize(this, 17550, 8985);
  session::FitToFrameOnActivation(this);
}

void FrmEnduseType::Connect() {
  // Every command acts on the names of the case the grid shows.
  const auto on = [this](auto* sender, auto signal, auto handler) {
    // ConnectCommand is given listed_, so each command runs against the case that listed_ holds
    // for the grid.
    session::ConnectCommand(sender, signal, this, session_, listed_, handler);
  };
  // Closing goes through ConnectGuarded without listed_, so Exit works whatever case the grid
  // shows.
  const auto close = [this] { session::CloseDocumentWindow(this); };
  session::ConnectGuarded(Command1, &QPushButton::clicked, this, session_, close);
  session::ConnectGuarded(MnuExit, &QAction::triggered, this, session_, close);
  on(Command5, &QPushButton::clicked, &FrmEnduseType::CalibrateEnergy);
  on(Command7, &QPushButton::clicked, &FrmEnduseType::CalibrateMultiple);
  on(Command8, &QPushButton::clicked, &FrmEnduseType::ShowTotalGraph);
  on(Command4, &QPushButton::clicked, &FrmEnduseType::CopyProfiles);
  on(DeleteProfiles, &QPushButton::clicked, &FrmEnduseType::DeleteCurrentRow);
  on(Command2, &QPushButton::clicked, &FrmEnduseType::ShowProfiles);
  on(Command3, &QPushButton::clicked, &FrmEnduseType::CheckProfiles);
  on(MnuCopy, &QAction::triggered, &FrmEnduseType::Copy);
  on(MnuPaste, &QAction::triggered, &FrmEnduseType::Paste);
  session::PasteOnCtrlV(this, MnuPaste);
  on(MnuExport, &QAction::triggered, &FrmEnduseType::Export);
  on(MnuImport, &QAction::triggered, &FrmEnduseType::Import);
  // The menu command analyses the grid's current row; the grid's Analyse button analyses the row
  // whose button was clicked.
  on(MnuAnalyseMeteredLoad, &QAction::triggered, [this] { AnalyseMeteredLoad(TDBGrid1->CurrentRow()); });
  on(MnuPrint, &QAction::triggered, [this] { TDBGrid1->Print(); });
  on(MnuPrintPreview, &QAction::triggered, [this] { TDBGrid1->PrintPreview(); });
  on(MnuPageSetup, &QAction::triggered, [this] { TDBGrid1->PageSetup(); });
  connect(TDBGrid1, &session::DataGrid::ButtonClick, this, [this](int column, int row) {
    session::Guarded(session_, [&] {
      // A button click with no case listed does nothing.
      if (listed_.Current()) ButtonClick(column, row);
    });
  });
  connect(MnuWindow, &QMenu::aboutToShow, this, [this] { session::FillWindowMenu(MnuWindow, this); });
  // Every change of the session's busy state re-enables or disables the commands.
  connect(&session_.Busy, &session::BusyState::BusyChanged, this, &FrmEnduseType::UpdateCommands);
}

void FrmEnduseType::UpdateCommands() {
  // While the session is busy, the menu bar, the grid and every push button, hidden ones included,
  // are disabled. Going idle enables them all again.
  const bool free = !session_.Busy.IsBusy();
  menuBar->setEnabled(free);
  TDBGrid1->setEnabled(free);
  for (QPushButton* b : findChildren<QPushButton*>()) b->setEnabled(free);
}

void FrmEnduseType::Load() {
  setWindowIcon(host_.Frame().windowIcon());
  session::SetGridDefaults(this);
  session::ScaleForm(this, session_.ScreenFontSize);
  Label1->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 12, true));
  Label1->setText(
      QStringLiteral("END-USE TYPE\nEdit and display common data for End-Use profiles.\nEdit actual profile by "
                     "pressing the button 'Show profiles'. \nCheck for missing profile definitions by pressing the "
                     "button 'Check profiles'. "));
  // These three values are read once here and stay the window's own. Later changes to the
  // selection don't move the grid to another customer type.
  customerId_ = session_.Selection.CurrentCustomerId;
  tariffId_ = session_.Selection.CurrentTariffId;
  multiple_ = session_.Selection.CurrentMultiple;

  // The names are read before the grid is bound, so the computed Name and Class columns have
  // something to look up from the first paint.
  ReadNames();
  // Only the links of this customer type are shown. The id is trimmed of blanks before it is
  // compared.
  TDBGrid1->Bind(
      session_.MainConnection,
      session::GridSource{kTable, {}, session::Where().eq(kCustomer, session::TrimBlanks(customerId_)), {{kEndUse}}});
  TDBGrid1->SetCellValidator([this](const session::CellEdit& edit) {
    // The units are checked, and the ids against the tables that own them; the energy may be any number.
    if (edit.field.compare(kEndUse, Qt::CaseInsensitive) != 0 &&
        edit.field.compare(kCustomer, Qt::CaseInsensitive) != 0 &&
        edit.field.compare(QLatin1String("MULTIPLE"), Qt::CaseInsensitive) != 0)
      return session::CellVerdict::Accepted();
    return session::ValidateGridCell(session_, session_.MainConnection, kTable, edit.field, edit.newText);
  });
  TDBGrid1->SetRowHook([this](session::GridRow& row) {
    // A new row that leaves the customer blank gets the window's customer type, and a blank energy
    // becomes 0.0. This way a row added without them still belongs to the listed type.
    if (row.isEmpty(kCustomer)) row.values.insert(kCustomer, session::TrimBlanks(customerId_));
    if (row.isEmpty(QStringLiteral("ENERGY"))) row.values.insert(QStringLiteral("ENERGY"), 0.0);
    // The end use's name row goes with the link, under the link's own customer type: the name and
    // class the row shows, also when its end use id was changed.
    const QString customer = session::TextOf(row.values.value(kCustomer));
    const QString enduse = session::TextOf(row.values.value(kEndUse));
    model::EnduseName name =
        row.isNew ? names_.Find(customer, enduse) : names_.Find(CustomerOfRow(row.row), EndUseOfRow(row.row));
    if (row.isNew) {
      // A new row takes the name and class typed beside it (a cell left alone keeps what a stored
      // name row holds). They are stored once the link is, so a link refused leaves them as they were.
      for (const auto& [column, value] : {std::pair{kName, &name.Name}, std::pair{kClass, &name.ClassId}}) {
        const auto typed = row.values.constFind(TDBGrid1->Caption(column));
        if (typed != row.values.constEnd()) *value = session::TextOf(*typed);
      }
      // The hook only keeps the new row's name here. AfterInsert stores it once the row itself has
      // been inserted.
      newRowName_ = name;
      return true;
    }
    try {
      kw::enduses::StoreEndUseName(session_, listed_.Country(), customer, enduse, name.Name, name.ClassId);
      // The names are reread after the store, so the computed columns show what the database now
      // holds.
      names_.Read(session_, listed_.Country());
    } catch (const session::DbError& e) {
      // A failed name store is reported, but the row edit is still allowed, because the hook
      // returns true either way.
      session_.prompter().message(kw::session::FailureText(e, e.description()));
    }
    return true;
  });
  connect(TDBGrid1, &session::DataGrid::AfterInsert, this, [this](int row) {
    // std::exchange clears newRowName_ as it reads it, so a later insert never stores the name of
    // an earlier row.
    if (const auto name = std::exchange(newRowName_, std::nullopt)) {
      session::Guarded(session_, [&] { StoreName(row, name->Name, name->ClassId); });
      // The viewport is repainted so the computed Name and Class cells show the name just stored.
      TDBGrid1->view()->viewport()->update();
    }
  });
  TDBGrid1->SetCopyCommand([this] { session::Guarded(session_, [this] { Copy(); }); });
  TDBGrid1->SetAllowAddNew(true);
  SetUpColumns();
  TDBGrid1->SetFilterBarVisible(true);
  listed_.Follow({TDBGrid1}, [this] {
    AttachLists();
    Requery();
  });
  UpdateCommands();
}

void FrmEnduseType::SetUpColumns() {
  session::DataGrid& g = *TDBGrid1;
  g.InsertComputedColumn(
      kName, QStringLiteral("Name\n"),
      [this](int row) -> QVariant { return names_.Find(CustomerOfRow(row), EndUseOfRow(row)).Name; },
      [this](int row, const QString& text) {
        // Editing the Name keeps the stored class, and editing the Class keeps the stored name.
        // Each write goes through StoreName, whose false return reports the refusal to the grid.
        return StoreName(row, text, names_.Find(CustomerOfRow(row), EndUseOfRow(row)).ClassId);
      });
  g.InsertComputedColumn(
      kClass, QStringLiteral("End use\nClass id"),
      [this](int row) -> QVariant { return names_.Find(CustomerOfRow(row), EndUseOfRow(row)).ClassId; },
      [this](int row, const QString& text) {
        return StoreName(row, names_.Find(CustomerOfRow(row), EndUseOfRow(row)).Name, text);
      });
  g.InsertButtonColumn(kChart, QStringLiteral("Load Profiles"), QStringLiteral("Chart"));
  g.InsertButtonColumn(kAnalyse, QStringLiteral("Metered Values"), QStringLiteral("Analyse"));
  g.InsertButtonColumn(kEdit, QStringLiteral("Profiles"), QStringLiteral("Edit"));
  const std::pair<const char*, const char*> captions[] = {{"ENDUSEID", "Enduse id"},
                                                          {"CUSTOMERID", "Customer id"},
                                                          {"MULTIPLE", "Multiple\n"},
                                                          {"ENERGY", "Annual-\nenergy kWh"}};
  for (const auto& [field, caption] : captions)
    g.SetCaption(g.ColumnIndex(QLatin1String(field)), QLatin1String(caption));
  g.SetColumnFormat(g.ColumnIndex(QStringLiteral("MULTIPLE")), session::NumberFormat(QStringLiteral("##0.00")));
  g.SetColumnFormat(g.ColumnIndex(QStringLiteral("ENERGY")), session::NumberFormat(QStringLiteral("##0.0")));
  // Widths follow the screen font. Say the screen font is twice the design size: the scale is 2,
  // so each column is 2000 twips wide and Name is 4000 twips.
  const double scale = session_.ScreenFontSize / session::kDesignFontSize;
  for (int c = 0; c < g.ColumnCount(); ++c) g.SetColumnWidth(c, session::TwipsToPixels(1000 * scale, this));
  g.SetColumnWidth(kName, session::TwipsToPixels(2000 * scale, this));
  // These columns show their text whole, the Name column by its caption.
  g.SetWholeTextColumns({QStringLiteral("ENDUSEID"), QStringLiteral("CUSTOMERID"), g.Caption(kName)});
  AttachLists();
}

// The drop-down lists are limited to the listed case's country. A database failure is reported and
// leaves the columns' lists as they were.
void FrmEnduseType::AttachLists() {
  session::DataGrid& g = *TDBGrid1;
  const session::Where ofCountry =
      session::Where().eq(QStringLiteral("COUNTRYID"), session::TrimBlanks(listed_.Country()));
  try {
    g.SetColumnList(g.ColumnIndex(kEndUse), session::LookupList(session_.MainConnection, QStringLiteral("ENDUSENAME"),
                                                                {kEndUse, QStringLiteral("NAME")}, ofCountry));
    g.SetColumnList(kClass, session::LookupList(session_.MainConnection, QStringLiteral("ENDUSECLASS"),
                                                {QStringLiteral("ENDUSECLASSID"), QStringLiteral("NAME")}, ofCountry));
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, e.description()));
  }
}

// Both helpers return the id the grid holds for the row now, as text.
QString FrmEnduseType::EndUseOfRow(int row) const { return session::TextOf(TDBGrid1->Value(row, kEndUse)); }

QString FrmEnduseType::CustomerOfRow(int row) const { return session::TextOf(TDBGrid1->Value(row, kCustomer)); }

bool FrmEnduseType::SelectRow(int row) {
  // Rows out of range, and a window whose main database has been replaced, refuse every row
  // command. The selection then stays as it was.
  if (row < 0 || row >= TDBGrid1->RowCount()) return false;
  // A row command opens or reads from the row's file: after a switch the row is another file's.
  if (!openedOn_.MainStillOpen(session_)) return false;
  session_.Selection.CurrentEndUseId = EndUseOfRow(row);
  session_.Selection.CurrentCustomerId = CustomerOfRow(row);
  return true;
}

bool FrmEnduseType::StoreName(int row, const QString& name, const QString& classId) {
  try {
    kw::enduses::StoreEndUseName(session_, listed_.Country(), CustomerOfRow(row), EndUseOfRow(row), name, classId);
    names_.Read(session_, listed_.Country());
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, e.description()));
    // False tells the caller, such as a computed column's write, that the name was not stored.
    return false;
  }
  return true;
}

void FrmEnduseType::ReadNames() {
  try {
    // On failure the message is shown and names_ keeps what it held before.
    names_.Read(session_, listed_.Country());
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, e.description()));
  }
}

void FrmEnduseType::Requery() {
  // The names are reread before Rebind, so the rebound rows look up their names in the current
  // ENDUSENAME rows.
  ReadNames();
  TDBGrid1->Rebind();
}

void FrmEnduseType::ButtonClick(int column, int row) {
  switch (column) {
    case kChart:
      ShowEndUseProfileGraph(row);
      break;
    case kAnalyse:
      AnalyseMeteredLoad(row);
      break;
    case kEdit:
      if (SelectRow(row)) host_.ShowProfileEditor(session_);
      break;
    default:
      break;
  }
}

void FrmEnduseType::ShowEndUseProfileGraph(int row) {
  if (!SelectRow(row)) return;
  std::optional<kw::enduses::EndUseProfileGraph> graph;
  {
    // The busy cursor only lasts while the graph data is built. It is gone before the beep or the
    // graph window.
    const session::BusyCursor busy;
    graph = kw::enduses::ProfileGraphOf(session_, session_.Selection.CurrentEndUseId,
                                        session_.Selection.CurrentCustomerId, tariffId_, TDBGrid1->Text(row, kName));
  }
  // No graph data for the row gives a beep and nothing else.
  if (!graph) {
    QApplication::beep();
    return;
  }
  // The graph's table also goes to the clipboard, before the graph window opens.
  QApplication::clipboard()->setText(graph->Table);
  common::FrmGraph::Show(session_, std::move(graph->Request), &host_.Frame());
}

void FrmEnduseType::AnalyseMeteredLoad(int row) {
  if (!SelectRow(row)) return;
  // The end use's recipe may name a metered database of its own; one that names none is analysed
  // on the end uses' metered database the settings keep (the one an end-use analysis was last left
  // on), never on the customers'. The session's metered database stays the one the user chose.
  const QString path =
      model::RecipeDatabasePath(session_,
                                model::ReadProfileAnalysisSettings(session_, session_.Selection.CurrentCustomerId,
                                                                   tariffId_, session_.Selection.CurrentEndUseId, false)
                                    .Database,
                                session_.EndUseMeteredLoadDbPath);
  // A pending row that cannot be committed stops the analysis. The selection, however, has already
  // been set by SelectRow.
  if (!TDBGrid1->CommitPendingRow()) return;
  analysis::AnalysisHost::Of(host_.Frame()).ShowAnalysis(session_, false, path);
}

void FrmEnduseType::Calibrate(bool calibrateMultiple) {
  if (!openedOn_.MainStillOpen(session_)) return;
  // The pending edit is committed first, because the calibration reads and writes the stored rows.
  if (!TDBGrid1->CommitPendingRow()) return;
  std::optional<QString> table;
  {
    const session::BusyCursor busy;
    // The calibration runs for the window's own customer type and tariff, not for those the
    // selection holds now.
    table = kw::enduses::CalibrateEndUses(session_, customerId_, tariffId_, calibrateMultiple);
  }
  // No table returned means nothing is shown and the grid is not requeried.
  if (!table) return;
  session_.Graph.GraphTitle.clear();
  common::SpreadsheetHost::Of(host_.Frame()).ShowTable(session_, *table);
  // The requery shows the energy or multiple values the calibration changed.
  Requery();
}

void FrmEnduseType::CalibrateEnergy() {
  if (session_.prompter().ask(QStringLiteral("Do you want to calibrate annual energy demand to known multiple for "
                                             "all end uses belonging to the customer type: ") +
                                  customerId_,
                              Buttons::OkCancel) != Button::Ok)
    return;
  Calibrate(false);
}

void FrmEnduseType::CalibrateMultiple() {
  if (session_.prompter().ask(QStringLiteral("Do you want to calibrate multiple to known energy demand for all end "
                                             "uses belonging to the customer type: ") +
                                  customerId_,
                              Buttons::OkCancel) != Button::Ok)
    return;
  Calibrate(true);
}

void FrmEnduseType::ShowTotalGraph() {
  if (!openedOn_.MainStillOpen(session_)) return;
  // The total graph opens for the customer type this window lists.
  session_.Selection.CurrentCustomerId = customerId_;
  session_.Selection.CurrentTariffId = tariffId_;
  session_.Selection.CurrentMultiple = multiple_;
  host_.ShowTotalGraph(session_);
}

void FrmEnduseType::CopyProfiles() {
  if (!openedOn_.MainStillOpen(session_)) return;
  // Open graph windows are closed before the copy.
  session::CloseGraphWindows(session_.prompter());
  const int row = TDBGrid1->CurrentRow();
  if (row < 0 || row >= TDBGrid1->RowCount()) return;
  // The source is the customer of the current row, which a row hook may have filled with the
  // window's type.
  const QString source = CustomerOfRow(row);
  session_.Selection.CurrentCustomerId = source;
  const std::optional<QString> answer =
      session_.prompter().input(QStringLiteral("Specify customerid where end use profiles will be copied to "),
                                QStringLiteral("Copy end-uses to customer type ?"), QStringLiteral("?"));
  if (!answer || answer->isEmpty()) return;
  QStringView rest = *answer;
  // Only the text before the first "*" is taken as the target. For "ABC*X", the target is "ABC".
  const QString target = session::NextField(rest, QStringLiteral("*"));
  if (session_.prompter().ask(QStringLiteral("The end-use profiles from: ") + source +
                                  QStringLiteral("\n will be copied to: ") + target +
                                  QStringLiteral("\nData of the original customerID will not be changed.\n"),
                              Buttons::OkCancel, QStringLiteral("Copy customer enduses")) != Button::Ok)
    return;
  model::EndUsesCopied copied;
  {
    const session::BusyCursor busy;
    copied = model::CopyEndUsesWithProfiles(session_, listed_.Country(), source, target);
  }
  // Links and names without their profiles would be no copy of the end uses.
  if (copied == model::EndUsesCopied::NoProfiles) {
    session_.prompter().message(QStringLiteral("No end-use profiles of the customer type ") + source +
                                    QStringLiteral(" are stored for the country ") +
                                    session::TrimBlanks(listed_.Country()) + QStringLiteral(": nothing is copied to ") +
                                    target + QLatin1Char('.'),
                                QStringLiteral("Copy Enduse profiles"));
    return;
  }
  // Any other outcome besides Copied or NoProfiles ends the command without a message.
  if (copied != model::EndUsesCopied::Copied) return;
  session_.prompter().message(
      QStringLiteral("End-use profiles of: ") + source + QStringLiteral("\nare copied to: ") + target,
      QStringLiteral("Copy Enduse profiles"));
}

void FrmEnduseType::DeleteCurrentRow() {
  if (!openedOn_.MainStillOpen(session_)) return;
  const int row = TDBGrid1->CurrentRow();
  if (row < 0 || row >= TDBGrid1->RowCount()) return;
  // The end use is written into the selection before the question, so a No answer still leaves it
  // set. The customer is set only after Yes.
  session_.Selection.CurrentEndUseId = EndUseOfRow(row);
  if (session_.prompter().ask(QStringLiteral("Do you really want to delete current row: "), Buttons::YesNo, QString(),
                              Button::No) != Button::Yes)
    return;
  session_.Selection.CurrentCustomerId = CustomerOfRow(row);
  int deleted = 0;
  try {
    // A failure is reported and the grid is left unrequeried.
    deleted = kw::enduses::DeleteCustEndUse(session_, session_.Selection.CurrentEndUseId,
                                            session_.Selection.CurrentCustomerId);
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, e.description()));
    return;
  }
  // The count of deleted records is reported, zero included, and then the grid is refreshed.
  session_.prompter().message(kw::session::RecordsDeletedMessage(deleted));
  Requery();
}

void FrmEnduseType::ShowProfiles() {
  if (SelectRow(TDBGrid1->CurrentRow())) host_.ShowProfileEditor(session_);
}

void FrmEnduseType::CheckProfiles() {
  const int row = TDBGrid1->CurrentRow();
  // The row is checked before the main database, and either failure ends the command silently.
  if (row < 0 || row >= TDBGrid1->RowCount() || !openedOn_.MainStillOpen(session_)) return;
  const QString enduse = EndUseOfRow(row);
  const QString customer = CustomerOfRow(row);
  if (session_.prompter().ask(
          QStringLiteral("Produce a list of missing profiles for \nEnd use type :  ") + enduse + QStringLiteral("\n"),
          Buttons::OkCancel, QStringLiteral("Missing end use profiles.")) != Button::Ok)
    return;
  std::optional<QString> list;
  try {
    const session::BusyCursor busy;
    // The busy cursor lives only inside the try block, so it is gone before a failure message
    // appears.
    list = kw::enduses::MissingEndUseProfiles(session_, enduse, customer);
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, e.description()));
    return;
  }
  // No list returned shows nothing.
  if (!list) return;
  // All three graph titles are emptied before the list goes to the spreadsheet window.
  session_.Graph.GraphTitle.clear();
  session_.Graph.GraphXTitle.clear();
  session_.Graph.GraphYTitle.clear();
  common::SpreadsheetHost::Of(host_.Frame()).ShowTable(session_, *list);
}

void FrmEnduseType::Copy() {
  const session::BusyCursor busy;
  session::CopyGridToClipboard(*TDBGrid1, false, false, true, true);
}

void FrmEnduseType::Paste() {
  if (!openedOn_.MainStillOpen(session_)) return;
  // The pending edit is committed before the clipboard rows are imported, and the paste stops if
  // the commit fails.
  if (!TDBGrid1->CommitPendingRow()) return;
  // The clipboard text is imported into ENDUSENAME for the listed case's country, and the grid is
  // then requeried to show it.
  session::ImportToTable(session_, QStringLiteral("ENDUSENAME"), true, QApplication::clipboard()->text(),
                         listed_.Country());
  Requery();
}

void FrmEnduseType::Export() {
  const int row = TDBGrid1->CurrentRow();
  if (row < 0 || row >= TDBGrid1->RowCount() || !openedOn_.MainStillOpen(session_)) return;
  session_.Selection.CurrentEndUseId = EndUseOfRow(row);
  session_.Selection.CurrentCustomerId = CustomerOfRow(row);
  // The window's tariff is written into the selection along with the row's ids, and the question
  // names all three.
  session_.Selection.CurrentTariffId = tariffId_;
  if (session_.prompter().ask(QStringLiteral("A copy of all data in the table ENDUSEDATA will be made.for "
                                             "Customerid/Tariffid/Enduseid: ") +
                                  session_.Selection.CurrentCustomerId + QLatin1Char('/') + tariffId_ +
                                  QLatin1Char('/') + session_.Selection.CurrentEndUseId,
                              Buttons::OkCancel) != Button::Ok)
    return;
  std::optional<kw::enduses::ProfileText> text;
  try {
    const session::BusyCursor busy;
    text = kw::enduses::ExportEndUseDataText(session_, session_.Selection.CurrentCustomerId,
                                             session_.Selection.CurrentEndUseId);
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, e.description()));
    return;
  }
  // Rows that could not be read are reported, but the rows that were read are still exported.
  if (!text->unreadable.isEmpty())
    session_.prompter().message(kw::customertypes::UnreadableRowsMessage(text->unreadable));
  // A file of the label line alone would pass for an export of the end use's profiles.
  if (text->rows == 0) {
    session_.prompter().message(QStringLiteral("No profiles are stored in ENDUSEDATA for Customerid/Enduseid: ") +
                                session_.Selection.CurrentCustomerId + QLatin1Char('/') +
                                session_.Selection.CurrentEndUseId);
    return;
  }
  // The text is offered for saving under the name ENDUSEDATA.TXT.
  session::SaveTextFile(session_.prompter(), text->text, QStringLiteral("ENDUSEDATA.TXT"), true);
}

void FrmEnduseType::Import() {
  if (!openedOn_.MainStillOpen(session_)) return;
  const Button answer = session_.prompter().ask(QStringLiteral("Overwrite existing records in the database?"),
                                                Buttons::YesNoCancel, QString(), Button::No);
  // Yes imports and overwrites existing records, No imports without overwriting, and Cancel, like
  // closing the question, stops. No is the default answer.
  if (answer == Button::Cancel) return;
  kw::enduses::ImportEndUseDataText(session_, false, answer == Button::Yes);
}

}  // namespace kw::gui::enduses
