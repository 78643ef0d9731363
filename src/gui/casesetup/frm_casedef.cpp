/*
 * Edits the case definitions table CASEDATA as a grid with one row per case, and lets the user
 * make the selected row's case current, calculate it, copy, paste and print. The grid binding, the
 * shown case (shown_), the opened database (openedOn_) and the grid helpers come from
 * CaseTableWindow; the constructor builds the menus and buttons, and Load binds and configures the
 * grid. When the shown case changes, the caption and the explanatory text are renewed. Commands
 * that change the current case check that the session is free and that the window's database is
 * still the open one.
 */
#include "gui/casesetup/frm_casedef.h"

#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>

#include "casesetup/case_definition.h"
#include "casesetup/row_values.h"
#include "gui/mainwindow/calculate_case.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "session/cell_validation.h"
#include "session/current_case.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::gui::casesetup {

using kw::casesetup::CaseCellTip;
using kw::casesetup::CaseExplanatoryText;

FrmCasedef::FrmCasedef(session::Session& session, session::FrmStartup& frame, QWidget* parent)
    : CaseTableWindow(session, frame, "FrmCasedef", QStringLiteral("Case definition form"), parent) {
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuPrint = session::MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuEnd = session::MakeAction(MnuFile, "MnuEnd", QStringLiteral("Exit"));
  MnuEdit = session::MakeMenu(menuBar, "MnuEdit", QStringLiteral("Edit"));
  MnuCopy = session::MakeAction(MnuEdit, "MnuCopy", QStringLiteral("Copy"));
  MnuPaste = session::MakeAction(MnuEdit, "MnuPaste", QStringLiteral("Paste"));
  MnuSetAsCurrentCase = session::MakeAction(MnuEdit, "MnuSetAsCurrentCase", QStringLiteral("Set ac current case"));
  MnuWindow = session::MakeMenu(menuBar, "MnuWindow", QStringLiteral("Window"));
  MnuHelp = AddHelpItem();

  Command4 = session::MakeButton(this, "Command4", QStringLiteral("Exit"));
  Command6 = session::MakeButton(this, "Command6", QStringLiteral("Set as current case"));
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Calculate"));
  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Form View"));
  // Starts hidden, so the form view is reached only if this button is made visible.
  Command1->setVisible(false);
  StatusFrame = session::MakeFrame(this, "StatusFrame", QStringLiteral("Status"));
  Label2 = new QLabel(StatusFrame);
  Label2->setObjectName(QStringLiteral("Label2"));
  (new QVBoxLayout(StatusFrame))->addWidget(Label2);
  // The calculation writes its progress to Label2, which stays inside this hidden frame.
  StatusFrame->setVisible(false);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Command4, Command6, Command2, Command1}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* top = new QVBoxLayout;
  top->addLayout(buttons);
  top->addStretch(1);
  auto* head = new QHBoxLayout;
  head->addLayout(top);
  head->addWidget(Frame2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(head);
  layout->addWidget(StatusFrame);
  layout->addWidget(TDBGrid1, 1);
  session::SetDesignSize(this, 14000, 7000);
  session::FitToFrameOnActivation(this);

  const auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectGuarded(sender, signal, this, session_, handler);
  };
  on(Command4, &QPushButton::clicked, &FrmCasedef::ExitWindow);
  on(MnuEnd, &QAction::triggered, &FrmCasedef::ExitWindow);
  on(Command6, &QPushButton::clicked, &FrmCasedef::SetAsCurrentCase);
  on(MnuSetAsCurrentCase, &QAction::triggered, &FrmCasedef::SetAsCurrentCase);
  on(Command2, &QPushButton::clicked, &FrmCasedef::Calculate);
  on(Command1, &QPushButton::clicked, &FrmCasedef::ToggleFormView);
  on(MnuCopy, &QAction::triggered, &FrmCasedef::Copy);
  on(MnuPaste, &QAction::triggered, &FrmCasedef::Paste);
  session::PasteOnCtrlV(this, MnuPaste);
  on(MnuPrint, &QAction::triggered, &FrmCasedef::Print);
  // Double-clicking a cell runs the same command as the button, on the grid's current row.
  on(TDBGrid1->view(), &QTableView::doubleClicked, &FrmCasedef::SetAsCurrentCase);
  ConnectWindowMenu(MnuWindow);
  // Whatever command reads the case of the window's database again (this window's, the main
  // window's Calculate, its file selected again) may make another case current: the caption and the
  // text name the case read. The cases of another database are not this window's.
  connect(&shown_, &kw::session::ShownCase::Changed, this, [this] {
    shown_.Take();
    ShowCurrentCase();
  });
}

void FrmCasedef::Load() {
  setWindowIcon(frame_.windowIcon());
  // Runs before the try block, so the caption and the text are set even when binding the grid
  // fails.
  ShowCurrentCase();
  try {
    session::ScaleForm(this, session_.ScreenFontSize);
    QStringList fields;
    for (const auto& c : kw::casesetup::kCaseColumns) fields << QString::fromLatin1(c.field);
    // The columns come from kCaseColumns, and the rows are keyed by COUNTRYID and CASEID.
    BindGrid({QStringLiteral("CASEDATA"), fields, {}, {{QStringLiteral("COUNTRYID")}, {QStringLiteral("CASEID")}}});
    // The case starts on a day of the calendar, checked with the row's other date cells.
    TDBGrid1->SetCellValidator(
        [this, cells = kw::session::ModelCellValidator(session_)](const kw::session::CellEdit& e) {
          const kw::session::CellVerdict verdict = cells(e);
          // A cell the model rejects or questions goes back as is; only accepted cells reach the
          // date check.
          if (verdict.outcome != kw::session::CellVerdict::Outcome::Accept) return verdict;
          // A pasted cell is checked with the cells pasted beside it, a typed one with its grid row.
          QVariantMap row;
          for (const QString& field : {QStringLiteral("YEAR"), QStringLiteral("MONTH"), QStringLiteral("DAY")})
            row.insert(field, e.pastedRow ? kw::casesetup::RowValue(*e.pastedRow, field) : TDBGrid1->Value(e.row, field));
          row.insert(e.field.toUpper(), e.newText);
          return kw::casesetup::CheckCaseStart(e.field, row, QDate::currentDate().year());
        });
    for (const auto& c : kw::casesetup::kCaseColumns)
      TDBGrid1->SetCaption(TDBGrid1->ColumnIndex(QString::fromLatin1(c.field)), QString::fromLatin1(c.caption));
    // The price and loss columns are shown only when economics is enabled in the session.
    for (const char* economic : {"SPOTPRICE", "MARGINALLOSSES"})
      TDBGrid1->SetColumnVisible(TDBGrid1->ColumnIndex(QString::fromLatin1(economic)), session_.EconomicsEnabled);
    TDBGrid1->SetColumnVisible(TDBGrid1->ColumnIndex(QStringLiteral("GRIDID")), false);
    TDBGrid1->SetColumnVisible(TDBGrid1->ColumnIndex(QStringLiteral("NCL")), false);
    kw::session::Connection& db = session_.MainConnection;
    // The drop-down lists are read from the main connection once, at load, and are not refreshed
    // while the window stays open.
    TDBGrid1->SetColumnList(
        TDBGrid1->ColumnIndex(QStringLiteral("COUNTRYID")),
        kw::session::LookupList(db, QStringLiteral("COUNTRY"), {QStringLiteral("COUNTRYID"), QStringLiteral("NAME")}));
    TDBGrid1->SetColumnList(
        TDBGrid1->ColumnIndex(QStringLiteral("CLIMATEID")),
        kw::session::LookupList(db, QStringLiteral("CLIMATE"),
                                {QStringLiteral("CLIMATEID"), QStringLiteral("NAME"), QStringLiteral("TYPE")}));
    TDBGrid1->SetColumnList(TDBGrid1->ColumnIndex(QStringLiteral("CALID")),
                            kw::session::LookupList(db, QStringLiteral("SEASONDEF"), {QStringLiteral("CALID")}));
    // The cells show what the stored code means.
    TDBGrid1->SetColumnList(TDBGrid1->ColumnIndex(QStringLiteral("CUSTOMERNO")),
                            {{QStringLiteral("N"), {QStringLiteral("N(umber)")}},
                             {QStringLiteral("B"), {QStringLiteral("B(oth)")}},
                             {QStringLiteral("E"), {QStringLiteral("E(nergy)")}}},
                            true);
    // The tip for each cell depends only on its column's data field.
    TDBGrid1->SetCellTips([this](int, int column) { return CaseCellTip(TDBGrid1->DataField(column)); });
    // Every row the grid writes first gets defaults from the session's current country and the
    // current year; the hook returns true, so it never blocks a store.
    TDBGrid1->SetRowHook([this](session::GridRow& row) {
      kw::casesetup::FillCaseRowDefaults(row.values, session_.Case.CurrentCountryId, QDate::currentDate().year());
      return true;
    });
    TDBGrid1->SetAllowAddNew(true);
    TDBGrid1->SetFilterBarVisible(true);
    TDBGrid1->SetCopyCommand([this] { Copy(); });
    TDBGrid1->view()->resizeColumnsToContents();
    // The current case's row is the grid's current row; when it has none, the first row is.
    int current = 0;
    // Compared with SameKeyValue rather than by plain string equality; without a match the first
    // row stays current.
    for (int r = 0; r < TDBGrid1->RowCount(); ++r) {
      if (kw::session::SameKeyValue(TDBGrid1->Value(r, QStringLiteral("CASEID")).toString(),
                                    session_.Case.CurrentCaseId)) {
        current = r;
        break;
      }
    }
    // An empty grid is given no current cell.
    if (TDBGrid1->RowCount() > 0) TDBGrid1->SetCurrentCell(current, 0);
  } catch (const std::exception& e) {
    session_.prompter().message(kw::session::FailureText(e, QStringLiteral("Error in Case form: ") + QString::fromStdString(e.what())));
  }
  // Keeps the command states in step with the session's busy flag.
  FollowBusy([this] { UpdateCommands(); });
}

void FrmCasedef::UpdateCommands() {
  const bool free = !session_.Busy.IsBusy();
  for (QWidget* w : std::initializer_list<QWidget*>{Command2, Command6}) w->setEnabled(free);
  for (QAction* a : {MnuPaste, MnuSetAsCurrentCase}) a->setEnabled(free);
}

// Returns false when there is no current row or its CASEID is blank, as in a row not yet entered;
// the case is made current otherwise.
bool FrmCasedef::MakeCurrentRowCurrent() {
  const int row = TDBGrid1->CurrentRow();
  if (row < 0 || row >= TDBGrid1->RowCount()) return false;
  const QString caseId = TDBGrid1->Value(row, QStringLiteral("CASEID")).toString().trimmed();
  if (caseId.isEmpty()) return false;
  // The read renews the captions and the text (CaseRead).
  kw::casesetup::MakeCaseCurrent(session_, caseId);
  return true;
}

void FrmCasedef::ShowCurrentCase() {
  setWindowTitle(CaseCaption());
  Label1->setText(CaseExplanatoryText(shown_.Case().CurrentCaseId));
}

void FrmCasedef::SetAsCurrentCase() {
  // Refused while busy or after another file has been opened; a blank row does nothing, without a
  // message.
  if (session_.Busy.IsBusy() || !openedOn_.MainStillOpen(session_)) return;
  MakeCurrentRowCurrent();
}

void FrmCasedef::Calculate() {
  if (session_.Busy.IsBusy() || !openedOn_.MainStillOpen(session_)) return;
  // Calculation needs a case to make current first, and the message is shown only when there is
  // none.
  if (!MakeCurrentRowCurrent()) {
    session_.prompter().message(QStringLiteral("Select the case to calculate."));
    return;
  }
  mainwindow::CalculateCase(session_, frame_, Label2);
}

void FrmCasedef::ExitWindow() {
  // The row being entered is stored first; then edits of the current case's own row take effect.
  if (!TDBGrid1->CommitPendingRow()) return;
  // Another database's case is not this window's to read.
  if (openedOn_.IsOpenIn(session_.MainConnection)) kw::session::ReadCurrentCase(session_);
  session::CloseDocumentWindow(this);
}

void FrmCasedef::Copy() { CopyRows(true); }

void FrmCasedef::Paste() { PasteRows(); }

// The header carries the case definition title and today's date.
void FrmCasedef::Print() {
  PrintGrid(QStringLiteral("Case definition"), kw::session::GeneralDate(QDate::currentDate()), false);
}

// Turning it on hides every row except the current one. Turning it off shows all rows again, since
// each row is then unhidden.
void FrmCasedef::ToggleFormView() {
  formView_ = !formView_;
  Command1->setText(formView_ ? QStringLiteral("Normal view") : QStringLiteral("Form view"));
  // The form view shows the current case's row alone.
  const int current = TDBGrid1->CurrentRow();
  for (int r = 0; r < TDBGrid1->RowCount(); ++r) TDBGrid1->view()->setRowHidden(r, formView_ && r != current);
}

}  // namespace kw::gui::casesetup
