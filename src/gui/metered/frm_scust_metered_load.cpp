#include "gui/metered/frm_scust_metered_load.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/common/frm_spreadsheet.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "session/cell_validation.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/grid_table.h"
#include "session/text.h"

namespace kw::gui::metered {

using session::Button;
using session::Buttons;

namespace {

constexpr double kKeyColumnTwips = 1300;
constexpr double kIntervalColumnTwips = 550;
constexpr double kDesignWidth = 18000;
constexpr double kDesignHeight = 10000;

}  // namespace

FrmSCustMeteredLoad::FrmSCustMeteredLoad(session::Session& session, session::MeteredDatabase& db,
                                         session::FrmStartup* frame, QWidget* parent)
    : QWidget(parent), session_(session), db_(db), frame_(frame), opened_(db) {
  setObjectName(QStringLiteral("FrmSCustMeteredLoad"));
  using session::MakeAction;
  menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuPageSetup = MakeAction(MnuFile, "MnuPageSetup", QStringLiteral("Page setup"));
  MnuPrintPreview = MakeAction(MnuFile, "MnuPrintPreview", QStringLiteral("Print prewiev"));
  MnuPrint = MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuExit = MakeAction(MnuFile, "MnuExit", QStringLiteral("Exit"));
  MnuEdit = session::MakeMenu(menuBar, "MnuEdit", QStringLiteral("Edit"));
  MnuCopy = MakeAction(MnuEdit, "MnuCopy", QStringLiteral("Copy"));
  MnuSpreadsheet = menuBar->addAction(QStringLiteral("Spreadsheet"));
  MnuSpreadsheet->setObjectName(QStringLiteral("MnuSpreadsheet"));
  MnuGraph = session::MakeMenu(menuBar, "MnuGraph", QStringLiteral("Graph"));
  MnuAnnualProfile = MakeAction(MnuGraph, "MnuAnnualProfile", QStringLiteral("Annual profile"));
  MnuDuration = MakeAction(MnuGraph, "MnuDuration", QStringLiteral("Duration"));
  MnuGraph->menuAction()->setVisible(false);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 12));
  Label1->setWordWrap(true);
  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Exit"));
  Command3 = session::MakeButton(this, "Command3", QStringLiteral("Delete rows"));
  Command4 = session::MakeButton(this, "Command4", QStringLiteral("Update"));
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Apply number format"));
  Label2 = new QLabel(QStringLiteral("Number format"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  TDBGrid1 = new session::DataGrid(session_.prompter(), this);
  TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
  TDBGrid1->SetFilterBarVisible(true);
  TDBGrid1->SetCopyCommand([this] { Copy(); });

  auto* buttons = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command3, Command4, Command2, Label2, Text1})
    buttons->addWidget(w);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(Label1);
  layout->addLayout(buttons);
  layout->addWidget(TDBGrid1, 1);
  // The editor takes the frame's room, as wide as the day's intervals want.
  session::SetDesignSize(this, kDesignWidth, kDesignHeight);
  session::FitToFrameOnActivation(this);

  auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectGuarded(sender, signal, this, session_, handler);
  };
  on(Command1, &QPushButton::clicked, [this] { session::CloseDocumentWindow(this); });
  on(MnuExit, &QAction::triggered, [this] { session::CloseDocumentWindow(this); });
  on(Command3, &QPushButton::clicked, [this] { DeleteRows(); });
  on(Command4, &QPushButton::clicked, [this] { UpdateGrid(); });
  on(Command2, &QPushButton::clicked, [this] { ApplyNumberFormat(); });
  on(MnuPageSetup, &QAction::triggered, [this] { TDBGrid1->PageSetup(); });
  on(MnuPrintPreview, &QAction::triggered, [this] { TDBGrid1->PrintPreview(); });
  on(MnuPrint, &QAction::triggered, [this] { TDBGrid1->Print(); });
  on(MnuCopy, &QAction::triggered, [this] { Copy(); });
  on(MnuSpreadsheet, &QAction::triggered, [this] { Spreadsheet(); });
  on(MnuAnnualProfile, &QAction::triggered, [this] { AnnualProfile(); });
  on(MnuDuration, &QAction::triggered, [this] { Duration(); });
}

void FrmSCustMeteredLoad::Load() {
  session::ScaleForm(this, session_.ScreenFontSize);
  setWindowTitle(QStringLiteral("Single customer database: ") + db_.Path);
  Text1->setText(numberFormat_);
  shown_.SingleCustId = session_.Selection.SelectedSingleCustId;
  shown_.Alias = db_.UsesAlias ? session_.Selection.SelectedAlias : -1;
  Label1->setText(QStringLiteral("SINGLE CUSTOMER METERED LOAD\nEdit and display metered load data for a single "
                                 "customer:") +
                  shown_.SingleCustId + QLatin1Char('\n'));
  opened_ = session::OpenedDatabase(db_);
  // A step that fails leaves the window with what the steps before it did.
  try {
    intervals_ = kw::metered::CaseDayIntervals(session_);
    const session::Where customer =
        db_.UsesAlias ? session::Where().eq(QStringLiteral("ALIAS"), shown_.Alias)
                      : session::Where().eq(QStringLiteral("SINGLECUSTID"), session::TrimBlanks(shown_.SingleCustId));
    TDBGrid1->Bind(db_, session::GridSource{QStringLiteral("METEREDDATA"),
                                            {QStringLiteral("SINGLECUSTID"), QStringLiteral("DATO")},
                                            customer,
                                            {{QStringLiteral("DATO")}}});
    dateColumn_ = TDBGrid1->ColumnIndex(QStringLiteral("DATO"));
    TDBGrid1->SetCaption(dateColumn_, QStringLiteral("DATE"));
    TDBGrid1->SetColumnVisible(0, !db_.UsesAlias);
    for (const int c : {0, dateColumn_})
      TDBGrid1->SetColumnWidth(
          c, session::TwipsToPixels(kKeyColumnTwips * session_.ScreenFontSize / session::kDesignFontSize, this));
    firstInterval_ = dateColumn_ + 1;
    const QStringList captions = kw::metered::IntervalCaptions(intervals_);
    for (int c = 0; c < intervals_; ++c) {
      const int column = TDBGrid1->InsertComputedColumn(
          firstInterval_ + c, captions.at(c), [this, c](int row) { return IntervalValue(row, c); },
          [this, c](int row, const QString& text) {
            // The grid stores the cell from inside Qt's model call, which no exception may leave.
            bool stored = false;
            session::Guarded(session_, [&] { stored = StoreInterval(row, c, text); });
            return stored;
          });
      TDBGrid1->SetColumnWidth(
          column,
          session::TwipsToPixels(kIntervalColumnTwips * session_.ScreenFontSize / session::kDesignFontSize, this));
    }
    // An interval value is a number, or nothing for 0; the key cells are stored as typed.
    TDBGrid1->SetCellValidator([this](const kw::session::CellEdit& e) {
      const bool interval = e.column >= firstInterval_ && e.column < firstInterval_ + intervals_;
      return interval ? kw::session::ValidateNumberCell(e.newText) : kw::session::CellVerdict::Accepted();
    });
    ApplyNumberFormat();
    curves_.Load(db_, shown_);
  } catch (const session::DbError& e) {
    // Days that could not be read are no days: said, and the window is not shown.
    session_.prompter().message(kw::session::FailureText(e, e.description()));
    readFailed_ = true;
  } catch (const std::exception&) {
    // Loading goes on without the step; the window shows what it could read.
  }
  session::SetGridDefaults(this);
}

bool FrmSCustMeteredLoad::ListsOwnDatabase() {
  if (opened_.IsOpenIn(db_)) return true;
  session_.prompter().message(session::TableNoLongerOpenMessage(QStringLiteral("METEREDDATA"), opened_.path()));
  return false;
}

QDate FrmSCustMeteredLoad::DayOfRow(int row) const { return session::DateFromSql(TDBGrid1->Value(row, dateColumn_)); }

QVariant FrmSCustMeteredLoad::IntervalValue(int row, int c) const {
  const std::vector<float>* values = curves_.Values(DayOfRow(row), intervals_);
  if (!values || c >= static_cast<int>(values->size())) return {};
  return (*values)[static_cast<size_t>(c)];
}

bool FrmSCustMeteredLoad::StoreInterval(int row, int c, const QString& text) {
  // The days shown belong to the database the window was opened on; another one must not get them.
  if (!ListsOwnDatabase()) return false;
  const QDate day = DayOfRow(row);
  if (!day.isValid() || day == session::ZeroDate) return false;
  const std::vector<float>* shown = curves_.Values(day, intervals_);
  std::vector<float> values = shown ? *shown : std::vector<float>(static_cast<size_t>(intervals_), 0.0f);
  values[static_cast<size_t>(c)] = static_cast<float>(session::ToNumber(text));
  kw::metered::ShownCustomer customer = shown_;
  if (!db_.UsesAlias) {
    const QString cell = session::TextOf(TDBGrid1->Value(row, QStringLiteral("SINGLECUSTID")));
    if (!cell.isEmpty()) customer.SingleCustId = cell;
  }
  const kw::metered::DaySave saved =
      kw::metered::SaveEditedDay(session_, db_, customer, day, curves_.StoredIntervals(day), values, c, text);
  if (saved != kw::metered::DaySave::Saved) return false;
  // Every cell shows the day as it is stored now.
  curves_.Load(db_, shown_);
  TDBGrid1->view()->viewport()->update();
  return true;
}

void FrmSCustMeteredLoad::UpdateGrid() {
  // Another file's days would show under the rows and the caption of this one.
  if (!ListsOwnDatabase()) return;
  curves_.Load(db_, shown_);
  TDBGrid1->Rebind();
}

void FrmSCustMeteredLoad::DeleteRows() {
  session::Prompter& p = session_.prompter();
  if (!ListsOwnDatabase()) return;
  if (const std::optional<QString> refusal = kw::session::ChangeRefusal(db_)) {
    p.message(*refusal);
    return;
  }
  if (p.ask(QStringLiteral("Do you really want to delete data : "), Buttons::YesNo, {}, Button::No) != Button::Yes)
    return;
  QList<QDate> days;
  for (const int row : TDBGrid1->SelBookmarks()) days << DayOfRow(row);
  int total = 0;
  try {
    total = kw::metered::DeleteCustomerDaysOn(db_, shown_, days);
  } catch (const session::DbError& e) {
    p.message(kw::session::FailureText(e, e.description()));
    return;
  }
  p.yield();
  p.message(QLatin1Char(' ') + QString::number(total) + QStringLiteral(" records deleted."));
  UpdateGrid();
}

void FrmSCustMeteredLoad::ApplyNumberFormat() {
  numberFormat_ = Text1->text();
  const QString picture = numberFormat_;
  for (int c = 0; c < intervals_; ++c) {
    TDBGrid1->SetColumnFormat(IntervalColumn(c),
                              [picture](const QVariant& v) { return session::Format(v.toFloat(), picture); });
  }
  TDBGrid1->view()->viewport()->update();
}

void FrmSCustMeteredLoad::Copy() {
  const session::BusyCursor busy;
  session::CopyGridToClipboard(*TDBGrid1, false, false, true, true);
}

void FrmSCustMeteredLoad::Spreadsheet() {
  if (frame_) common::SpreadsheetHost::Of(*frame_).ShowAskingToCopy(session_, [this] { Copy(); });
}

void FrmSCustMeteredLoad::ShowInSpreadsheet(const QString& text) {
  if (frame_) common::SpreadsheetHost::Of(*frame_).ShowTable(session_, text);
}

void FrmSCustMeteredLoad::AnnualProfile() {
  if (!ListsOwnDatabase()) return;
  session_.Graph.GraphTitle = QStringLiteral("Energy consumption per day for ") + shown_.SingleCustId;
  session_.Graph.GraphXTitle = QStringLiteral("Date");
  session_.Graph.GraphYTitle = QStringLiteral("energy consumption per day [kWh]");
  const Button b = session_.prompter().ask(QStringLiteral("Show every interval (alternately only totals per day):"),
                                           Buttons::YesNoCancel, QStringLiteral("Intervals to show"), Button::No);
  if (b == Button::Cancel) return;
  QString text;
  {
    const session::BusyCursor busy;
    text = kw::metered::AnnualProfileText(session_, db_, shown_, b == Button::Yes);
  }
  ShowInSpreadsheet(text);
}

void FrmSCustMeteredLoad::Duration() {
  if (!ListsOwnDatabase()) return;
  session_.Graph.GraphTitle = QStringLiteral("Duration graph of energy consumption per day for ") + shown_.SingleCustId;
  session_.Graph.GraphXTitle = QStringLiteral("Date");
  session_.Graph.GraphYTitle = QStringLiteral("energy consumption per day [kWh]");
  QString text;
  {
    const session::BusyCursor busy;
    text = kw::metered::DurationText(session_, db_, shown_);
  }
  ShowInSpreadsheet(text);
}

}  // namespace kw::gui::metered
