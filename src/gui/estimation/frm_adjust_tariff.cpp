/*
 * Shows an estimated point tariff in a grid that the user can edit by hand, with income and terms
 * kept in balance per row. The constructor builds the menus, controls and connections, and Load
 * installs LockCellDelegate on the four term columns before InitTariffGrid and ShowTariff fill the
 * grid from the estimation's PointTariffs. A typed term cell passes through JudgeCell to
 * AdjustTariffTerm, which rewrites the row's terms; after the column update commits, ShowTariff
 * redraws every cell and the total. The locked_ table is shared by the delegate's painting, the
 * arrow clicks that toggle it, and the balancing that skips locked columns. When another case
 * becomes current, FollowCurrentCase re-estimates once no long work runs, or closes the window.
 */
#include "gui/estimation/frm_adjust_tariff.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "estimation/estimation_driver.h"
#include "estimation/point_tariff.h"
#include "gui/mainwindow/calculate_case.h"
#include "gui/reports/report_host.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "reports/point_tariff_report.h"
#include "session/format.h"
#include "session/locale_text.h"

namespace kw::gui::estimation {

namespace {

// The income column is shown and typed in millions, so a typed 2.5 stands for an income of
// 2,500,000.
constexpr double kMillion = 1e6;
// The same yellow marks locked cells in the delegate's painting and in CellStyle.
const QColor kLockedColor(255, 255, 0);

// The cells of the term columns: the grid's own drawing and editing, a yellow background while
// the cell is locked, and an arrow box at the right whose click turns the lock over.
class LockCellDelegate : public QStyledItemDelegate {
 public:
  // Wraps the view's existing delegate in base_ and forwards editing to it, so the grid's own
  // editors and validation still apply; the two callbacks reach back into the window for the lock
  // state and the arrow click.
  LockCellDelegate(QAbstractItemDelegate* base, std::function<bool(int, int)> locked,
                   std::function<void(int, int)> clicked, QObject* parent)
      : QStyledItemDelegate(parent), base_(base), locked_(std::move(locked)), clicked_(std::move(clicked)) {}

  // A box at the right edge of the cell whose width is the smaller of the cell height and the
  // style's scroll-bar extent; for a cell at x 0, 100 wide and 20 high, with an extent of 17, the
  // box spans x 83 to 99.
  static QRect ArrowBox(const QRect& cell) {
    const int width = std::min(cell.height(), QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return {cell.right() - width + 1, cell.top(), width, cell.height()};
  }

  // The yellow is filled first so the base text paints over it, the text rectangle ends just left
  // of the arrow box so the text never runs under it, and the button with its arrow is drawn last,
  // on top.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (locked_(index.row(), index.column())) painter->fillRect(option.rect, kLockedColor);
    const QRect box = ArrowBox(option.rect);
    QStyleOptionViewItem text(option);
    text.rect.setRight(box.left() - 1);
    base_->paint(painter, text, index);
    QStyleOptionButton button;
    button.rect = box;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    QStyleOption arrow;
    arrow.rect = box.adjusted(3, 3, -3, -3);
    arrow.state = QStyle::State_Enabled;
    arrow.palette = option.palette;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter);
  }

  // Any mouse press, release or double click inside the arrow box is consumed and never reaches
  // the base delegate, so it cannot start an edit; only a left-button release turns the lock over.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (ArrowBox(option.rect).contains(mouse->position().toPoint())) {
        if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
          clicked_(index.row(), index.column());
        return true;
      }
    }
    return base_->editorEvent(event, model, option, index);
  }

  // Editing is left entirely to the base delegate; this delegate adds only the painting and the
  // arrow box.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return base_->createEditor(parent, option, index);
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override { base_->setEditorData(editor, index); }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    base_->setModelData(editor, model, index);
  }
  // The editor is narrowed the same way as the text, so the arrow box stays visible beside an open
  // editor.
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override {
    QStyleOptionViewItem text(option);
    text.rect.setRight(ArrowBox(option.rect).left() - 1);
    base_->updateEditorGeometry(editor, text, index);
  }
  // Adds the arrow box to the base width, sized from a square of the hint's height; a 60×20 hint
  // with a scroll-bar extent of 17 becomes 77×20.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize hint = base_->sizeHint(option, index);
    return {hint.width() + ArrowBox(QRect(0, 0, hint.height(), hint.height())).width(), hint.height()};
  }

 private:
  // The view's delegate as it was when Load ran, painted through for the text and used for every
  // edit.
  QAbstractItemDelegate* base_;
  std::function<bool(int, int)> locked_;
  std::function<void(int, int)> clicked_;
};

// Columns 3 to 6: the income and the three terms, which are the columns that take part in the
// balancing.
bool IsTermColumn(int column) { return column >= FrmAdjustTariff::kIncome && column <= FrmAdjustTariff::kPower; }

// Whether a row can take a share of income through a column: not through a term whose quantity
// (customers, energy, peak) is 0.
bool CanAbsorb(const PointTariffRow& t, int column) {
  // AdjustTariffTerm divides a share by the row's customers, energy or peak, so a quantity of 0
  // would divide by zero; the income column absorbs its share without any quantity.
  switch (column) {
    case FrmAdjustTariff::kConstant:
      return t.Number != 0;
    case FrmAdjustTariff::kEnergy:
      return t.Energy != 0;
    case FrmAdjustTariff::kPower:
      return t.PeakPower != 0;
    default:
      return true;
  }
}

}  // namespace

// shown_ and currency_ capture the case and the local currency that are current when the window
// opens; SetEstimation refreshes both later.
FrmAdjustTariff::FrmAdjustTariff(session::Session& session, session::FrmStartup& frame,
                                 std::shared_ptr<EstimationResult> estimation, QWidget* parent)
    : QWidget(parent),
      session_(session),
      frame_(frame),
      estimation_(std::move(estimation)),
      shown_(session),
      currency_(session.LocalCurrency) {
  setObjectName(QStringLiteral("FrmAdjustTariff"));
  setWindowTitle(QStringLiteral("Manual adjustment of point tariff."));
  // The menus are built first because BuildControls places menuBar into the window's layout.
  BuildMenus();
  BuildControls();
  Connect();
}

void FrmAdjustTariff::BuildMenus() {
  menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuPageSetup = session::MakeAction(MnuFile, "MnuPageSetup", QStringLiteral("PageSetup"));
  MnuPrintPreview = session::MakeAction(MnuFile, "MnuPrintPreview", QStringLiteral("PrintPreview"));
  MnuPrint = session::MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuExit = session::MakeAction(MnuFile, "MnuExit", QStringLiteral("Exit"));
  MnuEdit = session::MakeMenu(menuBar, "MnuEdit", QStringLiteral("Edit"));
  MnuCopy = session::MakeAction(MnuEdit, "MnuCopy", QStringLiteral("Copy "));
  MnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  MnuWindow = session::MakeMenu(menuBar, "MnuWindow", QStringLiteral("Window"));
  MnuHelp = session::MakeMenu(menuBar, "MnuHelp", QStringLiteral("Help"));
  MnuContents = session::MakeAction(MnuHelp, "MnuContents", QStringLiteral("Contents"));
  // No help file exists on this platform.
  MnuContents->setEnabled(false);
}

// The buttons share one row with the merge check box pushed to the right, the explanatory label
// sits in Frame1, and the grid takes all the spare height.
void FrmAdjustTariff::BuildControls() {
  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Exit"));
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Show report"));
  Command3 = session::MakeButton(this, "Command3", QStringLiteral("New estimation"));
  Check1 = new QCheckBox(QStringLiteral("Merge tariffs"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Frame1 = session::MakeFrame(this, "Frame1", QString());
  Label1 = new QLabel(Frame1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  (new QVBoxLayout(Frame1))->addWidget(Label1);
  TDBGrid1 = new session::DataGrid(session_.prompter(), this);
  TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Command1, Command2, Command3}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(Check1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(buttons);
  layout->addWidget(Frame1);
  layout->addWidget(TDBGrid1, 1);
  session::SetDesignSize(this, 13500, 7500);
  session::FitToFrameOnActivation(this);
}

// Handlers go through ConnectGuarded, so each runs under the session's guard with its failures
// handled there.
void FrmAdjustTariff::Connect() {
  const auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectGuarded(sender, signal, this, session_, handler);
  };
  on(Command1, &QPushButton::clicked, [this] { session::CloseDocumentWindow(this); });
  on(MnuExit, &QAction::triggered, [this] { session::CloseDocumentWindow(this); });
  on(Command2, &QPushButton::clicked, &FrmAdjustTariff::ShowReport);
  on(Command3, &QPushButton::clicked, &FrmAdjustTariff::NewEstimation);
  on(MnuCopy, &QAction::triggered, &FrmAdjustTariff::Copy);
  on(MnuPrint, &QAction::triggered, [this] { TDBGrid1->Print(); });
  on(MnuPrintPreview, &QAction::triggered, [this] { TDBGrid1->PrintPreview(); });
  on(MnuPageSetup, &QAction::triggered, [this] { TDBGrid1->PageSetup(); });
  // An accepted term edit can change other columns of the row as well as the total income, so the
  // whole grid and the label are rebuilt from the tariff rows.
  connect(TDBGrid1, &session::DataGrid::AfterColUpdate, this, [this](int, int column) {
    if (IsTermColumn(column)) session::Guarded(session_, [this] { ShowTariff(); });
  });
  connect(MnuWindow, &QMenu::aboutToShow, this, [this] { session::FillWindowMenu(MnuWindow, this); });
  // Enables or disables the commands as long work starts and ends.
  connect(&session_.Busy, &session::BusyState::BusyChanged, this, &FrmAdjustTariff::UpdateCommands);
  // The rows are the tariff of the current case: another case made current in the window's
  // database is estimated and shown once the command that made it current, and any long work, has
  // ended.
  const auto followLater = [this] {
    QTimer::singleShot(0, this, [this] { session::Guarded(session_, [this] { FollowCurrentCase(); }); });
  };
  // A change of case only sets following_ and defers the work, and every busy change reschedules
  // it while following_ holds; FollowCurrentCase therefore runs once the current command and any
  // long work have ended.
  connect(&shown_, &kw::session::ShownCase::Changed, this, [this, followLater] {
    following_ = true;
    followLater();
  });
  connect(&session_.Busy, &session::BusyState::BusyChanged, this, [this, followLater] {
    if (following_) followLater();
  });
}

void FrmAdjustTariff::FollowCurrentCase() {
  // While the session is busy the flag stays set, so the next busy change retries the follow.
  if (!following_ || session_.Busy.IsBusy()) return;
  following_ = false;
  // Behind is false when the shown case already matches the current one, leaving nothing to do.
  if (!shown_.Behind()) return;
  shown_.Take();
  // An estimation of the case made meanwhile on the window's database (a Calculate) serves.
  const bool estimated = reports::ReportHost::Of(frame_).HoldsEstimationOf(session_, session_.Case);
  std::shared_ptr<EstimationResult> r;
  // The case is estimated only when the report host holds no estimation of it; the point tariff is
  // then taken from that last estimation.
  if (estimated || mainwindow::EstimateCurrentCase(session_, frame_, nullptr) == kEstimationDone)
    r = mainwindow::EstimateTariffOfLastEstimation(session_, frame_);
  if (!r) {
    // The rows are another case's and the current one has no tariff to show: what failed was told.
    session::CloseDocumentWindow(this);
    return;
  }
  SetEstimation(r);
}

// While the session is busy, the menus, the grid and the three buttons are disabled; the merge
// check box stays enabled.
void FrmAdjustTariff::UpdateCommands() {
  const bool free = !session_.Busy.IsBusy();
  menuBar->setEnabled(free);
  TDBGrid1->setEnabled(free);
  for (QPushButton* b : {Command1, Command2, Command3}) b->setEnabled(free);
}

void FrmAdjustTariff::Load() {
  setWindowIcon(frame_.windowIcon());
  session::SetGridDefaults(this);
  TDBGrid1->SetAllowDelete(false);
  session::ScaleForm(this, session_.ScreenFontSize);
  Label1->clear();
  Label1->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 12, true));
  // Every typed cell is judged by JudgeCell before the grid stores it.
  TDBGrid1->SetCellValidator([this](const kw::session::CellEdit& edit) { return JudgeCell(edit); });
  TDBGrid1->SetCopyCommand([this] { session::Guarded(session_, [this] { Copy(); }); });
  QTableView* view = TDBGrid1->view();
  // A single delegate instance, parented to the view, serves all four term columns.
  auto* cells = new LockCellDelegate(
      view->itemDelegate(), [this](int row, int column) { return CellLocked(row, column); },
      [this](int row, int column) {
        session::Guarded(session_, [this, row, column] { CellButtonClick(row, column); });
      },
      view);
  for (int c = kIncome; c <= kPower; ++c) view->setItemDelegateForColumn(c, cells);
  InitTariffGrid();
  ShowTariff();
  UpdateCommands();
}

// Rebinds shown_ to the database that is now open and rereads its currency; InitTariffGrid then
// resets every lock to the first state.
void FrmAdjustTariff::SetEstimation(std::shared_ptr<EstimationResult> estimation) {
  estimation_ = std::move(estimation);
  shown_.TakeOpenDatabase();
  currency_ = session_.LocalCurrency;
  InitTariffGrid();
  ShowTariff();
}

// The array is resized to one row per tariff row and bound only once, the pointer check preventing
// a rebind; each locked_ row starts with only the income locked.
void FrmAdjustTariff::InitTariffGrid() {
  const int rows = Tariffs().NoOfPointTariffs();
  TariffArray.ReDim(rows, kColumns);
  if (TDBGrid1->Array() != &TariffArray) TDBGrid1->BindArray(TariffArray);
  TDBGrid1->ResetColumns();
  setWindowTitle(QStringLiteral("Manual adjustment of point tariff."));
  TDBGrid1->setVisible(true);
  std::array<bool, kColumns> defaults{};
  defaults[kIncome] = true;
  locked_.assign(static_cast<std::size_t>(rows), defaults);
  // The customer and the level are never read back: they take no typing.
  TDBGrid1->SetColumnLocked(kCustomer, true);
  TDBGrid1->SetColumnLocked(kLevel, true);
  // Design widths for tariff, customer, level and the four terms are scaled by the ratio of the
  // screen font size to the design font size before conversion to pixels.
  const double scale = session_.ScreenFontSize / session::kDesignFontSize;
  const int widths[kColumns] = {1200, 3000, 1500, 1300, 1300, 1300, 1300};
  for (int c = 0; c < kColumns; ++c) TDBGrid1->SetColumnWidth(c, session::TwipsToPixels(widths[c] * scale, this));
}

// Rebuilds captions, cells and label from the tariff rows; failures are reported through the
// prompter instead of propagating to the caller.
void FrmAdjustTariff::ShowTariff() {
  try {
    const QString c = currency_;
    const PointTariffTable& t = Tariffs();
    totalIncome_ = 0;
    const QStringList captions = {QStringLiteral("Tariff"),
                                  QStringLiteral("Customer"),
                                  QStringLiteral("Voltage level"),
                                  QStringLiteral("Total \nincome\n[mill.") + c + QStringLiteral("]"),
                                  QStringLiteral("Constant-\nterm\n[") + c + QStringLiteral("/customer]"),
                                  QStringLiteral("Energy-\nterm\n[") + c + QStringLiteral("/kWh]"),
                                  QStringLiteral("Power-\nterm\n[") + c + QStringLiteral("/kW/Year]")};
    for (int col = 0; col < kColumns; ++col) TDBGrid1->SetCaption(col, captions[col]);
    const QString terms = QStringLiteral("#######.##");
    const int perDay = estimation_->IntervalsPerDay();
    // Tariff rows are numbered from 1 and grid rows from 0, and the loop stops at whichever count
    // is smaller.
    for (int k = 1; k <= t.NoOfPointTariffs() && k <= TariffArray.RowCount(); ++k) {
      const PointTariffRow& row = t[k];
      const int g = k - 1;
      totalIncome_ += row.Income();
      TariffArray.SetCell(g, kTariff, row.MergeKey);
      TariffArray.SetCell(g, kCustomer, row.Description);
      TariffArray.SetCell(g, kLevel, QString::number(row.LevelId));
      TariffArray.SetCell(g, kIncome, kw::session::Format(row.Income() / kMillion, terms));
      TariffArray.SetCell(g, kConstant, kw::session::Format(row.ConstantTerm, terms));
      // The stored energy term is multiplied by 1000 for display, and AdjustTariffTerm divides a
      // typed value by 1000 again, so a stored 0.00005 shows as 0.05.
      TariffArray.SetCell(g, kEnergy, kw::session::Format(row.EnergyTerm * 1000, QStringLiteral("#######.####")));
      // The stored power term is converted to a price per kW using the estimation's intervals per
      // day; AdjustTariffTerm applies the reverse conversion.
      TariffArray.SetCell(g, kPower, kw::session::Format(kw::estimation::PricePerKw(row.PowerTerm, perDay), terms));
    }
    Label1->setText(
        QStringLiteral("Point tariff estimation, individual terms can be adjusted by the user.") +
        QStringLiteral("Lock cells by clicking the down arrow box in the cell. Locked cells are marked with a "
                       "special color. ") +
        QStringLiteral("Total income from all customer groups is estimated to: ") +
        kw::session::Format(totalIncome_ / kMillion, QStringLiteral("####0.0")) + QStringLiteral(" million ") + c);
    TDBGrid1->Rebind();
  } catch (const std::exception& e) {
    session_.prompter().message(kw::session::FailureText(e, QStringLiteral("Error in Show Tariff: ") + QString::fromStdString(e.what())));
  }
}

kw::session::CellVerdict FrmAdjustTariff::JudgeCell(const kw::session::CellEdit& edit) {
  // A name typed into the "Tariff" column stays as typed until "New estimation" reads it.
  if (!IsTermColumn(edit.column)) return kw::session::CellVerdict::Accepted();
  // A grouped number is refused saying how to write it, never read a thousand times smaller.
  if (const std::optional<QString> ambiguous = kw::session::AmbiguousTypedNumber(edit.newText))
    return kw::session::CellVerdict::Refused(*ambiguous);
  // A refusal with empty text follows a failed adjustment, whose message, if any, has already been
  // shown.
  return AdjustTariffTerm(edit.column, edit.row, edit.newText) ? kw::session::CellVerdict::Accepted()
                                                               : kw::session::CellVerdict::Refused({});
}

// For example, take a row with 100 customers, a constant term of 10, and the energy and power
// terms free with the income locked. Typing 12 gives a = 200 and d = -100 for each of the two free
// terms, so the energy term falls by 100/Energy, the power term by 100/PeakPower, and the income
// is unchanged.
bool FrmAdjustTariff::AdjustTariffTerm(int column, int row, const QString& newText) {
  if (!IsTermColumn(column) || row < 0 || row >= Tariffs().NoOfPointTariffs()) return false;
  const std::optional<double> typed = kw::session::TypedNumber(newText);
  if (!typed) return false;
  try {
    // Grid row `row` is tariff row row + 1, and the table's row is changed in place.
    PointTariffRow& t = Tariffs()[row + 1];
    std::vector<int> free;
    for (int c = kIncome; c <= kPower; ++c) {
      // The edited column itself never takes a share.
      if (c != column && !CellLocked(row, c) && CanAbsorb(t, c)) free.push_back(c);
    }
    if (free.empty()) {
      session_.prompter().message(QStringLiteral("No degrees of freedom"));
      return false;
    }
    const double x = *typed;
    // a: the change of the row's income that the edit causes; the free columns take it back.
    double a = 0;
    switch (column) {
      case kIncome:
        // The row's income becomes the typed total: the whole change is spread.
        a = t.Income() - x * kMillion;
        break;
      case kConstant:
        a = (x - t.ConstantTerm) * t.Number;
        t.ConstantTerm = x;
        break;
      case kEnergy:
        a = (x / 1000 - t.EnergyTerm) * t.Energy;
        t.EnergyTerm = x / 1000;
        break;
      default: {
        // A price per kW, on a peak held as its energy in one interval.
        const double term = kw::estimation::PricePerEnginePower(x, estimation_->IntervalsPerDay());
        a = (term - t.PowerTerm) * t.PeakPower;
        t.PowerTerm = term;
        break;
      }
    }
    // The change is spread equally: when the income is also free, as with three free columns, it
    // keeps a/3 while the two terms give back 2a/3.
    const double d = -a / static_cast<double>(free.size());
    for (const int c : free) {
      // The total takes its share by changing itself: no term moves for it.
      if (c == kConstant) t.ConstantTerm += d / t.Number;
      if (c == kEnergy) t.EnergyTerm += d / t.Energy;
      if (c == kPower) t.PowerTerm += d / t.PeakPower;
    }
  } catch (const std::exception& e) {
    session_.prompter().message(kw::session::FailureText(e, QStringLiteral("Error when adjusting tariff: ") + QString::fromStdString(e.what())));
  }
  // True lets the grid store the typed text, which ShowTariff then rewrites in its own format.
  return true;
}

// Any of the four term columns, the income included, can be toggled; only the repaint follows, and
// no value is recalculated.
void FrmAdjustTariff::CellButtonClick(int row, int column) {
  if (!IsTermColumn(column) || row < 0 || row >= static_cast<int>(locked_.size())) return;
  bool& lock = locked_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  lock = !lock;
  TDBGrid1->view()->viewport()->update();
}

// A position outside the grid or outside locked_ counts as unlocked.
bool FrmAdjustTariff::CellLocked(int row, int column) const {
  return row >= 0 && row < static_cast<int>(locked_.size()) && column >= 0 && column < kColumns &&
         locked_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

QColor FrmAdjustTariff::CellStyle(int row, int column) const {
  return IsTermColumn(column) && CellLocked(row, column) ? kLockedColor : QColor();
}

void FrmAdjustTariff::NewEstimation() {
  // The central-network prices are read from the database of the estimation or not at all.
  if (!shown_.OpenedOn().MainStillOpen(session_)) return;
  // The name in each "Tariff" cell goes to every customer line its grid row holds; a line that no
  // grid row holds keeps its tariff as its name.
  const int lines = estimation_->NumCustomerTypes();
  // Indexed by customer line from 1 to lines, with slot 0 unused; the typed names are collected
  // before the estimation replaces the tariff rows.
  std::vector<std::optional<QString>> typedKey(static_cast<std::size_t>(lines) + 1);
  const bool merge = Check1->isChecked();
  if (merge) {
    const PointTariffTable& shown = Tariffs();
    for (int k = 1; k <= shown.NoOfPointTariffs() && k <= TariffArray.RowCount(); ++k) {
      for (const int line : shown[k].Lines) {
        if (line >= 1 && line <= lines) typedKey[static_cast<std::size_t>(line)] = TariffArray.Cell(k - 1, kTariff);
      }
    }
  }
  // When the estimation fails, the grid and the tariff rows are left as they were.
  if (!EstimatePointTariff(session_, *estimation_)) return;
  PointTariffTable& t = Tariffs();
  for (int k = 1; k <= t.NoOfPointTariffs(); ++k) {
    // Each new row takes the name typed for its first customer line; without merging no names are
    // collected, so every row is named after its TariffId.
    const std::optional<QString>& key = typedKey[static_cast<std::size_t>(t[k].Lines.front())];
    t[k].MergeKey = key ? *key : t[k].TariffId;
  }
  if (merge) MergeTariffRows(*estimation_);
  InitTariffGrid();
  ShowTariff();
}

void FrmAdjustTariff::ShowReport() {
  // Graph windows are closed before the report is shown, and the busy cursor lasts only while the
  // text is produced.
  session::CloseGraphWindows(session_.prompter());
  // The point-tariff text alone: no head of the estimated case goes before it.
  kw::session::ReportText text;
  {
    const session::BusyCursor cursor;
    kw::reports::PrintPointTariff(text, *estimation_, currency_);
  }
  kw::reports::ReportOutcome outcome;
  outcome.Text = text.Text();
  outcome.ShowSpreadsheet = true;
  outcome.Ok = true;
  reports::ReportHost::Of(frame_).ShowOutcome(session_, outcome);
}

void FrmAdjustTariff::Copy() {
  const session::BusyCursor cursor;
  session::CopyGridToClipboard(*TDBGrid1, false, false, true, false);
}

}  // namespace kw::gui::estimation
