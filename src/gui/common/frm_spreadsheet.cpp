/*
 * Holds the spreadsheet window, its per-frame host and its replace dialog. SpreadsheetHost is a
 * child object of the startup frame, found again by its objectName, and keeps the frame's one
 * spreadsheet window and one replace dialog. The window binds its grid to the host's cell array.
 * Copy, Save and Graph all copy the grid to the clipboard, and Graph then opens a graph window
 * drawn from the spreadsheet source. FrmReplace passes its two texts to the host's open window,
 * which rewrites rows of the cell array and rebinds the grid. textAltered_ records edits since the
 * last copy, so that closing can offer to copy them first.
 */
#include "gui/common/frm_spreadsheet.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QVBoxLayout>

#include "common/spreadsheet.h"
#include "gui/common/frm_graph.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"

namespace kw::gui::common {

using session::Button;
using session::Buttons;

namespace {

// Written both into the session's graph settings and into each graph request made here, marking
// the spreadsheet as what the graph draws.
const QString kSpreadsheetSource = QStringLiteral("Spreadsheet");
// The grid's width in the window's design, in twips.
constexpr double kGridDesignWidth = 14700;

}  // namespace

// ---- SpreadsheetHost -------------------------------------------------------------------------

SpreadsheetHost::SpreadsheetHost(session::FrmStartup& frame) : QObject(&frame), frame_(frame) {
  // Of searches for exactly this name, so renaming it here alone would make Of create a second
  // host for the same frame.
  setObjectName(QStringLiteral("SpreadsheetHost"));
}

// Only direct children of the frame are searched; the first call creates the host, parented to the
// frame, and later calls return that same host.
SpreadsheetHost& SpreadsheetHost::Of(session::FrmStartup& frame) {
  if (auto* host = frame.findChild<SpreadsheetHost*>(QStringLiteral("SpreadsheetHost"), Qt::FindDirectChildrenOnly))
    return *host;
  return *new SpreadsheetHost(frame);
}

FrmSpreadsheet* SpreadsheetHost::Show(session::Session& session) {
  // The frame's ShowOnce is given the host's window_ slot and a factory that makes the window on
  // this host.
  return frame_.ShowOnce(window_, [&] { return new FrmSpreadsheet(session, *this); });
}

FrmSpreadsheet* SpreadsheetHost::ShowTable(session::Session& session, const QString& text) {
  // If the open window refuses to close (its user cancels the copy question), nothing opens, null
  // is returned and the clipboard is left as it was.
  if (window_ && !session::CloseDocumentWindow(window_)) return nullptr;
  QClipboard* clipboard = QApplication::clipboard();
  // The clipboard is cleared before the new text is set, so the table text is all it holds.
  clipboard->clear();
  clipboard->setText(text);
  return Show(session);
}

void SpreadsheetHost::ShowAskingToCopy(session::Session& session, const std::function<void()>& copy) {
  const Button answer =
      session.prompter().ask(QStringLiteral("Copy text before opening spreadsheet?"), Buttons::YesNoCancel);
  // Cancel opens nothing; No shows the window without running `copy`.
  if (answer == Button::Cancel) return;
  if (answer == Button::Yes) {
    // The table copied is a new one: an open window is closed first (asking what it asks, which may
    // copy its own text), so that the window shows the copy.
    if (window_ && !session::CloseDocumentWindow(window_)) return;
    copy();
  }
  Show(session);
}

FrmReplace* SpreadsheetHost::ShowReplace() {
  // The dialog is made once, parented to the frame; later calls only show and raise the same
  // dialog.
  if (!replace_) replace_ = new FrmReplace(*this, &frame_);
  replace_->show();
  replace_->raise();
  return replace_;
}

// ---- FrmSpreadsheet ---------------------------------------------------------------------------

FrmSpreadsheet::FrmSpreadsheet(session::Session& session, SpreadsheetHost& host, QWidget* parent)
    : QWidget(parent), session_(session), host_(host) {
  setObjectName(QStringLiteral("FrmSpreadsheet"));
  setWindowTitle(QStringLiteral("Spreadsheet"));
  setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true));

  menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuSelectPrinter = session::MakeAction(MnuFile, "MnuSelectPrinter", QStringLiteral("Select Printer"));
  MnuPageSetup = session::MakeAction(MnuFile, "MnuPageSetup", QStringLiteral("Page setup"));
  MnuPrintPreview = session::MakeAction(MnuFile, "MnuPrintPreview", QStringLiteral("Print preview"));
  MnuPrint = session::MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuSaveFile = session::MakeAction(MnuFile, "MnuSaveFile", QStringLiteral("Save"));
  Exit = session::MakeAction(MnuFile, "Exit", QStringLiteral("Exit"));
  MnuEdit = session::MakeMenu(menuBar, "MnuEdit", QStringLiteral("Edit"));
  MnuCopy = session::MakeAction(MnuEdit, "MnuCopy", QStringLiteral("Copy"));
  MnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  MnuPaste = session::MakeAction(MnuEdit, "MnuPaste", QStringLiteral("Paste"));
  MnuPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  MnuReplace = session::MakeAction(MnuEdit, "MnuReplace", QStringLiteral("Replace"));
  MnuReplace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  MnuGraph = menuBar->addAction(QStringLiteral("Graph"));
  MnuGraph->setObjectName(QStringLiteral("MnuGraph"));
  MnuWindow = session::MakeMenu(menuBar, "MnuWindow", QStringLiteral("Window"));
  MnuHelp = menuBar->addAction(QStringLiteral("Help"));
  MnuHelp->setObjectName(QStringLiteral("MnuHelp"));
  // No help file exists on this platform.
  MnuHelp->setEnabled(false);

  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Exit"));
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Graph"));
  Command3 = session::MakeButton(this, "Command3", QStringLiteral("Print"));
  Command4 = session::MakeButton(this, "Command4", QStringLiteral("Delete column"));
  Command5 = session::MakeButton(this, "Command5", QStringLiteral("Delete row"));
  Grid1 = new session::DataGrid(session.prompter(), this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->PrintSettings().pageFooter = QStringLiteral("Page \\p of \\P");

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(buttons);
  layout->addWidget(Grid1, 1);
  session::SetDesignSize(this, 10860, 6420);

  // Exit closes the document frame too, not only the window inside it.
  session::ConnectGuarded(Command1, &QPushButton::clicked, this, session_,
                          [this] { session::CloseDocumentWindow(this); });
  session::ConnectGuarded(Exit, &QAction::triggered, this, session_, [this] { session::CloseDocumentWindow(this); });
  session::ConnectGuarded(Command2, &QPushButton::clicked, this, session_, &FrmSpreadsheet::Graph);
  session::ConnectGuarded(MnuGraph, &QAction::triggered, this, session_, &FrmSpreadsheet::Graph);
  // The print commands run on the grid itself, with the grid as the connection's context object.
  session::ConnectGuarded(Command3, &QPushButton::clicked, Grid1, session_, &session::DataGrid::Print);
  session::ConnectGuarded(MnuPrint, &QAction::triggered, Grid1, session_, &session::DataGrid::Print);
  session::ConnectGuarded(MnuPrintPreview, &QAction::triggered, Grid1, session_, &session::DataGrid::PrintPreview);
  session::ConnectGuarded(MnuPageSetup, &QAction::triggered, this, session_, [this] { Grid1->PageSetup(true); });
  session::ConnectGuarded(MnuSelectPrinter, &QAction::triggered, this, session_, &FrmSpreadsheet::SelectPrinter);
  session::ConnectGuarded(MnuSaveFile, &QAction::triggered, this, session_, &FrmSpreadsheet::Save);
  session::ConnectGuarded(MnuCopy, &QAction::triggered, this, session_, [this] { CopyTable(); });
  // Ctrl+C in the grid is the Edit menu's Copy, which also clears the question at closing.
  Grid1->SetCopyCommand([this] { MnuCopy->trigger(); });
  session::ConnectGuarded(MnuPaste, &QAction::triggered, this, session_, &FrmSpreadsheet::Paste);
  session::PasteOnCtrlV(this, MnuPaste);
  session::ConnectGuarded(MnuReplace, &QAction::triggered, this, session_, &FrmSpreadsheet::ShowReplace);
  session::ConnectGuarded(Command4, &QPushButton::clicked, this, session_, &FrmSpreadsheet::DeleteColumns);
  session::ConnectGuarded(Command5, &QPushButton::clicked, this, session_, &FrmSpreadsheet::DeleteRow);
  connect(MnuWindow, &QMenu::aboutToShow, this, &FrmSpreadsheet::FillWindowMenu);
  // Any column edit marks the text altered; CopyTable clears the mark again.
  connect(Grid1, &session::DataGrid::AfterColUpdate, this, [this] { textAltered_ = true; });
}

// The grid is bound to the host's array before the text is loaded into that array; the column
// widths are set last, from the final column count.
void FrmSpreadsheet::Load() {
  session::BusyCursor busy;
  textAltered_ = false;
  session::ScaleForm(this, session_.ScreenFontSize);
  // Set on every load, so graphs requested while this window is open draw from the spreadsheet.
  session_.Graph.GraphSource = kSpreadsheetSource;
  Grid1->BindArray(host_.SpreadsheetArray());
  QString text;
  session::LoadTextIntoGrid(host_.SpreadsheetArray(), *Grid1, text, false, false);
  QFont gridFont = Grid1->font();
  gridFont.setPointSizeF(8.25);
  Grid1->setFont(gridFont);
  // The grid's width as the layout was made, scaled like the window.
  const double gridWidth = kGridDesignWidth * session_.ScreenFontSize / session::kDesignFontSize;
  const int w = SpreadsheetColumnWidth(gridWidth, Grid1->ColumnCount());
  for (int c = 0; c < Grid1->ColumnCount(); ++c)
    Grid1->SetColumnWidth(c, session::TwipsToPixels(c == 0 ? 3 * w : w, this));
}

// Returns the copied text, or an empty optional when nothing was copied; the busy cursor ends with
// the inner block, before any caller's dialog.
std::optional<QString> FrmSpreadsheet::CopyTable() {
  std::optional<QString> text;
  {
    session::BusyCursor busy;
    text = session::CopyGridToClipboard(*Grid1, false, false, false, false);
  }
  // Cleared even when nothing was copied, so an empty table never prompts at closing.
  textAltered_ = false;
  return text;
}

void FrmSpreadsheet::Save() {
  // Only the table just copied is saved; an empty table leaves nothing to save.
  const auto text = CopyTable();
  if (!text) return;
  // Offered with a text-file filter; the dialog and its messages go through the session's
  // prompter.
  session::SaveTextFile(session_.prompter(), *text, QStringLiteral("*.TXT"), true);
}

// Loads text into the host's array and grid the same way Load does, but leaves textAltered_, the
// graph source and the column widths unchanged.
void FrmSpreadsheet::Paste() {
  QString text;
  session::LoadTextIntoGrid(host_.SpreadsheetArray(), *Grid1, text, false, false);
}

// Copies the grid like CopyTable does but leaves textAltered_ as it is, so a graphed table still
// prompts at closing if it was edited.
void FrmSpreadsheet::Graph() {
  std::optional<QString> text;
  {
    session::BusyCursor busy;
    text = session::CopyGridToClipboard(*Grid1, false, false, false, false);
  }
  // Without a copy the clipboard holds no table of this window to draw.
  if (!text) return;
  session_.Graph.GraphSource = kSpreadsheetSource;
  GraphRequest request = session_.Graph.NewRequest();
  request.GraphSource = kSpreadsheetSource;
  // Opened as a document window of the host's frame.
  FrmGraph::Show(session_, request, &host_.Frame());
}

void FrmSpreadsheet::SelectPrinter() { Grid1->SelectPrinter(); }

// A negative start or end column means no columns are selected.
void FrmSpreadsheet::DeleteColumns() {
  const int first = Grid1->SelStartCol();
  const int last = Grid1->SelEndCol();
  if (first < 0 || last < 0) {
    session_.prompter().message(QStringLiteral("Select a col to be deleted"));
    return;
  }
  const QString question = QStringLiteral("Delete selected columns counting from : ") + QString::number(first) +
                           QStringLiteral(" up to column: ") + QString::number(last);
  // Any answer other than Ok leaves the columns in place.
  if (session_.prompter().ask(question, Buttons::OkCancel, QStringLiteral("Spreadsheet i KWENTRA")) != Button::Ok)
    return;
  session::CellArray& cells = host_.SpreadsheetArray();
  // For a selection of columns 2 to 4 the count is 3: columns 2 to 4 leave the cell array, the
  // grid drops its last three columns, and Rebind shows the remaining data shifted left.
  const int count = last - first + 1;
  common::DeleteColumns(cells, first, last);
  for (int n = 0; n < count && Grid1->ColumnCount() > 0; ++n) Grid1->RemoveColumn(Grid1->ColumnCount() - 1);
  Grid1->Rebind();
}

// Two or more selected rows only produce a notice whose answer is ignored, and no selected row
// deletes nothing; in every case the grid is rebound and the keyboard focus returns to it.
void FrmSpreadsheet::DeleteRow() {
  const QList<int> rows = Grid1->SelBookmarks();
  if (rows.size() >= 2) {
    session_.prompter().ask(QStringLiteral("Cannot delete multiple rows "), Buttons::OkCancel,
                            QStringLiteral("Spreadsheet in KWENTRA"));
  } else if (rows.size() == 1) {
    Grid1->ClearSelection();
    // The selection is cleared and the current cell moved onto the bookmarked row before it is
    // deleted.
    Grid1->SetCurrentCell(rows.front(), Grid1->CurrentColumn());
    Grid1->DeleteRow(rows.front());
  }
  Grid1->Rebind();
  Grid1->view()->setFocus();
}

void FrmSpreadsheet::ShowReplace() {
  host_.ShowReplace();
  // Opening the dialog marks the text altered even if no replacement is made afterwards.
  textAltered_ = true;
}

void FrmSpreadsheet::Replace(const QString& from, const QString& to) {
  session::BusyCursor busy;
  QList<int> rows = Grid1->SelBookmarks();
  // No selected rows means every row: all rows are selected first, and only a grid with no rows at
  // all gets the message.
  if (rows.isEmpty()) {
    Grid1->SelectAllRows();
    rows = Grid1->SelBookmarks();
  }
  if (rows.isEmpty()) {
    session_.prompter().message(QStringLiteral("Select one or more rows to be copied"));
    return;
  }
  // The selected rows are rewritten in the cell array, not in the grid; Rebind then shows the
  // result.
  ReplaceInRows(host_.SpreadsheetArray(), std::vector<int>(rows.begin(), rows.end()), from, to);
  Grid1->Rebind();
}

void FrmSpreadsheet::FillWindowMenu() { session::FillWindowMenu(MnuWindow, this); }

// The question is asked only after edits not yet copied; Yes copies and closes, No closes without
// copying, and Cancel keeps the window open.
void FrmSpreadsheet::closeEvent(QCloseEvent* event) {
  if (textAltered_) {
    const Button answer = session_.prompter().ask(QStringLiteral("Do you want to copy edited text before exiting"),
                                                  Buttons::YesNoCancel, QStringLiteral("Text has been altered"));
    if (answer == Button::Cancel) {
      event->ignore();
      return;
    }
    if (answer == Button::Yes) CopyTable();
  }
  event->accept();
}

// ---- FrmReplace -------------------------------------------------------------------------------

FrmReplace::FrmReplace(SpreadsheetHost& host, QWidget* parent) : QDialog(parent), host_(host) {
  setObjectName(QStringLiteral("FrmReplace"));
  setWindowTitle(QStringLiteral("Replace"));
  session::SetDialogBorder(this, session::Border::Sizable);
  // Modeless, so the spreadsheet stays usable while the dialog is open.
  setModal(false);
  setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
  Label1 = new QLabel(QStringLiteral("Replace"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ReplaceFrom = new QLineEdit(this);
  ReplaceFrom->setObjectName(QStringLiteral("ReplaceFrom"));
  Label2 = new QLabel(QStringLiteral("With "), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ReplaceTo = new QLineEdit(this);
  ReplaceTo->setObjectName(QStringLiteral("ReplaceTo"));
  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Ok"));
  Command1->setDefault(true);
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Exit"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(ReplaceFrom, 0, 1);
  grid->addWidget(Command1, 0, 2);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(ReplaceTo, 1, 1);
  grid->addWidget(Command2, 1, 2);
  session::SetDesignSize(this, 6315, 1920);

  connect(Command1, &QPushButton::clicked, this, &FrmReplace::Ok);
  // Exit only closes the dialog; nothing is replaced.
  connect(Command2, &QPushButton::clicked, this, &QDialog::close);
}

void FrmReplace::Ok() {
  // The dialog works on the open spreadsheet window; with none open there is nothing to replace.
  if (FrmSpreadsheet* window = host_.Window()) window->Replace(ReplaceFrom->text(), ReplaceTo->text());
}

}  // namespace kw::gui::common
