/*
 * Builds the profile editor's menus and controls and connects its commands, most of them through
 * session::ConnectGuarded or session::Guarded. On Load it binds a ProfileGrid over TDBGrid1 for
 * the customer and tariff selected at that moment. The grid object reads, stores and deletes rows.
 * The window adds the key lists and the import, paste, export, update and graph commands.
 * editorKeys_ follows the keys of the row last shown, stored or exported, and a paste uses them
 * for keys its text lacks. Import, paste, export, update and the graph commands first ask
 * openedOn_ whether the database the window was opened on is still the main one.
 */
#include "gui/customertypes/frm_total_load.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "customertypes/key_rows.h"
#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "model/customer_types.h"
#include "session/file_dialogs.h"
#include "session/format.h"
#include "session/hvector.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::gui::customertypes {

using kw::customertypes::EditorProfile;
using kw::customertypes::ProfileKeys;
using session::Button;
using session::Buttons;

// openedOn_ is built from the session now, before any load, so later checks compare against the
// database open at construction.
frmTotalLoad::frmTotalLoad(session::Session& session, CustomerTypeHost& host, QWidget* parent)
    : QWidget(parent), session_(session), host_(host), openedOn_(session) {
  setObjectName(QStringLiteral("frmTotalLoad"));
  setWindowTitle(QStringLiteral("Customer data"));
  setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true));
  BuildMenus();
  BuildControls();
  Connect();
}

void frmTotalLoad::BuildMenus() {
  menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuPageSetup = session::MakeAction(MnuFile, "MnuPageSetup", QStringLiteral("Page setup"));
  MnuPrintPreview = session::MakeAction(MnuFile, "MnuPrintPreview", QStringLiteral("Print preview"));
  MnuPrint = session::MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuExport = session::MakeAction(MnuFile, "MnuExport", QStringLiteral("Export"));
  MnuImport = session::MakeAction(MnuFile, "MnuImport", QStringLiteral("Import"));
  MnuEnd = session::MakeAction(MnuFile, "MnuEnd", QStringLiteral("Exit"));
  MnuEdit = session::MakeMenu(menuBar, "MnuEdit", QStringLiteral("Edit"));
  MnuCopy = session::MakeAction(MnuEdit, "MnuCopy", QStringLiteral("Copy"));
  MnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  MnuPaste = session::MakeAction(MnuEdit, "MnuPaste", QStringLiteral("Paste"));
  MnuPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  // Adds an action straight to the menu bar, so Update, Spreadsheet, Graph and Help are top-level
  // commands with no submenu.
  const auto command = [this](const char* name, const QString& caption) {
    QAction* a = menuBar->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  MnuUpdate = command("MnuUpdate", QStringLiteral("Update"));
  MnuShowSpreadsheet = command("MnuShowSpreadsheet", QStringLiteral("Spreadsheet"));
  MnuGraph = command("MnuGraph", QStringLiteral("Graph"));
  MnuSql = session::MakeMenu(menuBar, "MnuSql", QStringLiteral("SQL"));
  MnuShowSQL = session::MakeAction(MnuSql, "MnuShowSQL", QStringLiteral("ShowSQL"));
  // Only the SQL menu is hidden; its ShowSQL action is still connected in Connect.
  MnuSql->menuAction()->setVisible(false);
  MnuWindow = session::MakeMenu(menuBar, "MnuWindow", QStringLiteral("Window"));
  mnuHelp = command("mnuHelp", QStringLiteral("Help"));
  // No help file exists on this platform.
  mnuHelp->setEnabled(false);
}

void frmTotalLoad::BuildControls() {
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Exit"));
  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Graph"));
  Totalloaddata = session::MakeFrame(this, "Totalloaddata", QString());
  Label1 = new QLabel(Totalloaddata);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  (new QVBoxLayout(Totalloaddata))->addWidget(Label1);
  TDBGrid1 = new session::DataGrid(session_.prompter(), this);
  TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command2);
  buttons->addWidget(Command1);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(buttons);
  layout->addWidget(Totalloaddata);
  layout->addWidget(TDBGrid1, 1);
  session::SetDesignSize(this, 11880, 7500);
}

void frmTotalLoad::Connect() {
  // Wraps each connection in ConnectGuarded with this window and the session; the filter bar and
  // the grid's copy command below are wired by hand and so call session::Guarded themselves.
  const auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectGuarded(sender, signal, this, session_, handler);
  };
  on(Command2, &QPushButton::clicked, [this] { session::CloseDocumentWindow(this); });
  on(MnuEnd, &QAction::triggered, [this] { session::CloseDocumentWindow(this); });
  on(Command1, &QPushButton::clicked, &frmTotalLoad::Graph);
  on(MnuGraph, &QAction::triggered, &frmTotalLoad::GraphMenu);
  on(MnuCopy, &QAction::triggered, &frmTotalLoad::Copy);
  on(MnuShowSpreadsheet, &QAction::triggered, &frmTotalLoad::ShowSpreadsheet);
  on(MnuPaste, &QAction::triggered, &frmTotalLoad::Paste);
  session::PasteOnCtrlV(this, MnuPaste);
  on(MnuImport, &QAction::triggered, &frmTotalLoad::Import);
  on(MnuExport, &QAction::triggered, &frmTotalLoad::Export);
  on(MnuUpdate, &QAction::triggered, &frmTotalLoad::Update);
  on(MnuShowSQL, &QAction::triggered, &frmTotalLoad::ShowSql);
  on(MnuPrint, &QAction::triggered, [this] { TDBGrid1->Print(); });
  on(MnuPrintPreview, &QAction::triggered, [this] { TDBGrid1->PrintPreview(); });
  on(MnuPageSetup, &QAction::triggered, [this] { TDBGrid1->PageSetup(); });
  connect(TDBGrid1, &session::DataGrid::FilterChange, this,
          [this] { session::Guarded(session_, [this] { FilterChanged(); }); });
  connect(MnuWindow, &QMenu::aboutToShow, this, [this] { session::FillWindowMenu(MnuWindow, this); });
  // Busy changes elsewhere re-run UpdateCommands; Load also calls it once, so the first state does
  // not wait for a change.
  connect(&session_.Busy, &session::BusyState::BusyChanged, this, &frmTotalLoad::UpdateCommands);
}

// While the session is busy the menu bar, the grid and both buttons are disabled together, and all
// are enabled again once IsBusy turns false.
void frmTotalLoad::UpdateCommands() {
  const bool free = !session_.Busy.IsBusy();
  menuBar->setEnabled(free);
  TDBGrid1->setEnabled(free);
  Command1->setEnabled(free);
  Command2->setEnabled(free);
}

void frmTotalLoad::Load() {
  setWindowIcon(host_.Frame().windowIcon());
  session::SetGridDefaults(this);
  session::ScaleForm(this, session_.ScreenFontSize);
  Label1->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 12, true));
  Label1->setText(
      QStringLiteral("CUSTOMER DATA\nEach row describes a profile for one day, for a given customer under a "
                     "given tariff.\nData are entered in kW.\n"));
  // The customer and tariff are read once here; a later change of the session's selection does not
  // move this window to another type.
  customerId_ = session_.Selection.CurrentCustomerId;
  tariffId_ = session_.Selection.CurrentTariffId;
  editorKeys_[ProfileKeys::Customer] = customerId_;
  editorKeys_[ProfileKeys::Tariff] = tariffId_;

  // The grid object is parented to TDBGrid1 and given the customer and tariff of its profile, so
  // that profile events for exactly this type reach it; the country key is then taken from the
  // grid, which takes it from the case.
  rows_ = new ProfileGrid(session_, *TDBGrid1, kw::customertypes::TotalLoadTable(), Numberformat,
                          {{}, {}, customerId_, tariffId_, {}});
  editorKeys_[ProfileKeys::Country] = rows_->Country();
  // Each stored row becomes the source of the keys a later paste fills in.
  rows_->AfterStore = [this](const EditorProfile*, const EditorProfile& row) { editorKeys_ = row.Keys; };
  // A temperature band is listed with its limits and typical temperature.
  std::vector<ProfileGrid::KeyList> lists = ProfileGrid::SharedKeyLists();
  lists.push_back({"TARIFFID", "TARIFF", {"TARIFFID", "TARNAME"}, ProfileGrid::KeyList::Rows::OfCountry});
  lists.push_back({"TEMPBANDID",
                   "TEMPBAND",
                   {"TEMPBANDID", "TLOW", "THIGH", "TYPICALTEMP"},
                   ProfileGrid::KeyList::Rows::OfCalendar});
  // Every row the grid stores goes through CommitProfileRow with this window's customer, together
  // with the row as it was stored before, or null for a new row.
  rows_->Bind([this](const EditorProfile* stored, EditorProfile& row) {
    return kw::customertypes::CommitProfileRow(session_, stored, row, customerId_);
  });
  // A list that cannot be read is told, and the lists after it are left out.
  try {
    for (const ProfileGrid::KeyList& list : lists) rows_->AttachList(list);
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, QStringLiteral("An error occurred: ") + e.description()));
  }
  TDBGrid1->SetCopyCommand([this] { session::Guarded(session_, [this] { Copy(); }); });
  // The first read shows only the opened customer and tariff; with no matching row it beeps and
  // the grid stays empty, as Bind left it.
  Query(session::Where()
            .eq(QStringLiteral("CUSTOMERID"), session::TrimBlanks(customerId_))
            .eq(QStringLiteral("TARIFFID"), session::TrimBlanks(tariffId_)));
  // The first two filter cells show the same values, so the visible filter matches the query that
  // filled the grid.
  TDBGrid1->SetFilterText(0, session::TrimBlanks(customerId_));
  TDBGrid1->SetFilterText(1, session::TrimBlanks(tariffId_));
  UpdateCommands();
}

bool frmTotalLoad::Query(const session::Where& filter) {
  // The picture is set before the read, so a changed Numberformat takes effect with this fill.
  rows_->SetShownPicture(Numberformat);
  if (!rows_->Query(filter)) return false;
  // rows_->Query returns true only when rows were read, so Stored() has a last row here; the
  // country key stays as it is and the other keys come from that row.
  for (int k = ProfileKeys::Customer; k < ProfileKeys::Count; ++k) editorKeys_[k] = rows_->Stored().back().Keys[k];
  return true;
}

// The filter bar's cells become the query; a filter matching nothing leaves the rows shown before.
void frmTotalLoad::FilterChanged() { Query(kw::customertypes::ProfileFilter(TDBGrid1->FilterCells())); }

bool frmTotalLoad::SetGraphTexts() {
  // The title is the type's name as the window's own file stores it.
  if (!openedOn_.MainStillOpen(session_)) return false;
  // The name is read for the grid's country and the opened customer and tariff, not for the
  // current selection.
  const model::TotalloadName name = model::ReadTotalloadName(session_, rows_->Country(), customerId_, tariffId_);
  session_.Graph.GraphTitle = name.Name;
  session_.Graph.GraphXTitle = QStringLiteral("Hour during day");
  session_.Graph.GraphYTitle = QStringLiteral("kW");
  return true;
}

void frmTotalLoad::Graph() {
  if (!SetGraphTexts()) return;
  std::optional<QString> text;
  {
    // The busy cursor covers only the copy and is gone before the graph window opens.
    const session::BusyCursor busy;
    text = session::CopyGridToClipboard(*TDBGrid1, false, false, true, false);
  }
  // When the copy yields no text, no graph is shown.
  if (!text) return;
  common::GraphRequest request = session_.Graph.NewRequest();
  request.GraphSource = common::kGraphSourceSpreadsheet;
  common::FrmGraph::Show(session_, request, &host_.Frame());
}

void frmTotalLoad::GraphMenu() {
  if (!SetGraphTexts()) return;
  std::optional<QString> table;
  {
    const session::BusyCursor busy;
    // Differs from Graph in its second flag; the resulting text goes to the spreadsheet window
    // instead of a graph.
    table = session::CopyGridToClipboard(*TDBGrid1, false, true, true, false);
  }
  if (table) common::SpreadsheetHost::Of(host_.Frame()).ShowTable(session_, *table);
}

void frmTotalLoad::Copy() {
  const session::BusyCursor busy;
  session::CopyGridToClipboard(*TDBGrid1, false, false, true, false);
}

void frmTotalLoad::ShowSpreadsheet() {
  // Copy is passed to the spreadsheet host, which may call it to put the current rows on the
  // clipboard.
  common::SpreadsheetHost::Of(host_.Frame()).ShowAskingToCopy(session_, [this] { Copy(); });
}

void frmTotalLoad::Paste() { ImportText(true); }

void frmTotalLoad::Import() { ImportText(false); }

void frmTotalLoad::ImportText(bool fromClipboard) {
  if (!openedOn_.MainStillOpen(session_)) return;
  // Yes overwrites existing records, No imports without updating them, and Cancel stops before
  // anything is stored; No is the default button.
  const Button answer = session_.prompter().ask(QStringLiteral("Should existing records in the database be updated?"),
                                                Buttons::YesNoCancel, QString(), Button::No);
  if (answer == Button::Cancel) return;
  const bool overwrite = answer == Button::Yes;
  // An edit under way is stored first, so the import's rows are not overwritten by it later.
  if (!TDBGrid1->CommitPendingRow()) return;
  // A paste fills keys its clipboard text lacks from editorKeys_; a file import is given the
  // window's country instead.
  const kw::customertypes::ProfileImport result =
      fromClipboard ? PasteTotalLoadData(session_, QApplication::clipboard()->text(), overwrite, editorKeys_)
                    : ImportTotalLoadData(session_, false, overwrite, {}, rows_->Country());
  // A failed import goes no further: no key rows are offered and the grid is not read again.
  if (!result.Result) return;
  // Key rows are offered for the countries the import reports, not only for the window's own.
  AddKeyRows(result.Countries);
  // The rows shown are read anew: an edit of a row read before the import would overwrite it.
  Query(rows_->Filter());
}

void frmTotalLoad::AddKeyRows(const QStringList& countries) {
  // Nothing is added unless the user confirms with Ok.
  if (session_.prompter().ask(QStringLiteral("Update all dependent tables according to the imported profiles?"),
                              Buttons::OkCancel) != Button::Ok)
    return;
  kw::customertypes::KeyRowsAdded added;
  {
    const session::BusyCursor busy;
    added = AddProfileKeyRows(session_, countries, true, rows_->Calendar());
  }
  // A message is shown only when the addition reports Done.
  if (added.Done) session_.prompter().message(KeyRowsMessage(added));
}

void frmTotalLoad::Update() {
  if (!openedOn_.MainStillOpen(session_)) return;
  // Offers the same key rows as after an import, but for the window's own country alone.
  AddKeyRows({session::TrimBlanks(rows_->Country())});
}

void frmTotalLoad::Export() {
  if (!openedOn_.MainStillOpen(session_)) return;
  const QString& customer = customerId_;
  if (session_.prompter().ask(QStringLiteral("A copy of all data in the table TOTALLOADDATA for customerid: ") +
                                  customer + QStringLiteral(" will be made."),
                              Buttons::OkCancel) != Button::Ok)
    return;
  kw::customertypes::ProfileText text(Intervals());
  {
    const session::BusyCursor busy;
    // Rows are selected by country and customer but not by tariff, so the file holds every tariff
    // of the customer, not just the opened one.
    AppendProfileRows(session_, kw::customertypes::TotalLoadTable().Name,
                      session::Where()
                          .eq(QStringLiteral("COUNTRYID"), session::TrimBlanks(rows_->Country()))
                          .eq(QStringLiteral("CUSTOMERID"), session::TrimBlanks(customer)),
                      text);
  }
  // After an export with rows, the keys of the last exported row, country included, become the
  // ones a paste fills in.
  if (text.rows > 0)
    for (int k = 0; k < ProfileKeys::Count; ++k) editorKeys_[k] = text.last.value(k);
  // Unreadable rows are reported, but the readable ones are still exported.
  if (!text.unreadable.isEmpty())
    session_.prompter().message(kw::customertypes::UnreadableRowsMessage(text.unreadable));
  // The proposed name embeds the customer id: a customer C1 gives TOTALLOADDATA-C1.TXT.
  session::SaveTextFile(session_.prompter(), text.text,
                        session::ProposedFileName(QStringLiteral("TOTALLOADDATA-") + customer + QStringLiteral(".TXT")),
                        true);
}

void frmTotalLoad::ShowSql() {
  // The text shown is built from the window's country alone; it contains neither the customer, the
  // tariff nor the filter bar's values.
  session_.prompter().message(QStringLiteral("Last used SQL QUERY: ") +
                              QStringLiteral("SELECT * FROM TOTALLOADDATA WHERE COUNTRYID= '") +
                              session::TrimBlanks(rows_->Country()) + QLatin1Char('\''));
}

}  // namespace kw::gui::customertypes
