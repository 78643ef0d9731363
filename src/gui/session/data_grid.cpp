#include "gui/session/data_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPrinter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "gui/session/filter_bar.h"
#include "gui/session/form_helpers.h"
#include "gui/session/grid_delegate.h"
#include "gui/session/grid_model.h"
#include "gui/session/grid_selection.h"
#include "gui/session/grid_view.h"

namespace kw::gui::session {

DataGrid::DataGrid(Prompter& prompter, QWidget* parent) : QWidget(parent), prompter_(prompter) {
  model_ =
      new GridModel([this](int row, int column, const QString& text) { return CommitCell(row, column, text); }, this);
  view_ = new GridView([this](QKeyEvent* event) { return HandleKey(event); },
                       [this](const QKeyEvent* event) { return OwnsKey(event); }, this);
  view_->setObjectName(QStringLiteral("GridView"));
  view_->setModel(model_);
  view_->setItemDelegate(new GridDelegate(
      *model_, [this](int row, int column) { OnButtonClicked(row, column); }, this));
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectItems);
  view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  view_->horizontalHeader()->setSectionsMovable(false);
  filterBar_ = new FilterBar(
      *view_, [this](int column, const QString& text) { OnFilterEdited(column, text); }, this);
  filterBar_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(filterBar_);
  layout->addWidget(view_, 1);

  QHeaderView* header = view_->horizontalHeader();
  const auto relayout = [this] { filterBar_->Relayout(); };
  connect(header, &QHeaderView::sectionResized, this, relayout);
  connect(header, &QHeaderView::geometriesChanged, this, relayout);
  connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, relayout);
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    SyncFilterBar();
    ApplyColumnSettings();
    FitWholeTextColumns();
    colStart_ = colEnd_ = -1;
  });
  // Rows read again (Update, a filter, a row stored) and cells changed may hold longer texts.
  connect(model_, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { FitWholeTextColumns(first, last); });
  connect(model_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) { FitWholeTextColumns(from.row(), to.row()); });
  connect(model_, &QAbstractItemModel::columnsInserted, this, &DataGrid::SyncFilterBar);
  connect(model_, &QAbstractItemModel::columnsRemoved, this, &DataGrid::SyncFilterBar);
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::OnCurrentChanged);
  connect(qApp, &QApplication::focusChanged, this, &DataGrid::OnFocusChanged);

  // The selected column range follows the header: a press starts it, Shift or a drag extends it,
  // a press on a row or cell without Ctrl ends it.
  connect(header, &QHeaderView::sectionPressed, this, [this](int section) {
    TrackColumnSelection(section, QApplication::keyboardModifiers() & Qt::ShiftModifier);
  });
  connect(header, &QHeaderView::sectionEntered, this, [this](int section) { TrackColumnSelection(section, true); });
  const auto endColumns = [this] {
    if (!(QApplication::keyboardModifiers() & Qt::ControlModifier)) colStart_ = colEnd_ = -1;
  };
  connect(view_->verticalHeader(), &QHeaderView::sectionPressed, this, endColumns);
  connect(view_, &QAbstractItemView::pressed, this, endColumns);
  FitRowsToFont(view_);
}

DataGrid::~DataGrid() {
  // ~QWidget hides the grid and deletes its parts only after this destructor has run, and the
  // parts still send then (the header's geometry as it hides, the current cell, an editor that
  // loses the focus): nothing may reach this grid's members any more, nor may the model read the
  // table that goes with them.
  for (QObject* part : findChildren<QObject*>()) part->disconnect(this);
  // Nor the focus that moves as the grid goes.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  model_->Detach();
}

QTableView* DataGrid::view() const { return view_; }

void DataGrid::ShowError(const QString& text) const { prompter_.message(text); }

void DataGrid::SyncFilterBar() {
  filterBar_->SyncColumns(ColumnCount());
  for (int c = 0; c < ColumnCount(); ++c) filterBar_->SetText(c, model_->Column(c).filterText);
}

void DataGrid::OnButtonClicked(int row, int column) {
  SetCurrentCell(row, column);
  emit ButtonClick(column, row);
}

void DataGrid::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    FitRowsToFont(view_);
    FitWholeTextColumns();
  }
}

// ---- Closing

bool DataGrid::HasUnsavedInput() const {
  return view_->Editing() || model_->HasPendingRow() || (model_->Cells() && dirtyRow_ >= 0 && rowHook_);
}

bool DataGrid::SettleBeforeClose() {
  view_->CommitEditor();
  if (!HasUnsavedInput() || CommitPendingRow()) return true;
  if (prompter_.ask(QStringLiteral("The new row could not be stored. Close and lose it?"), Buttons::YesNo, QString(),
                    Button::No) != Button::Yes)
    return false;
  CancelPendingRow();
  dirtyRow_ = -1;
  return true;
}

void DataGrid::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Whichever of the windows around the grid is closed (a dialog, a document window, the frame),
  // the grid settles its input first. Installing a filter twice keeps one.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) w->installEventFilter(this);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close && !SettleBeforeClose()) {
    event->ignore();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void DataGrid::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!HasUnsavedInput()) return;
  // Stored once the hiding is done; a grid deleted with its window meanwhile stores nothing, as
  // the hooks it would call may be gone.
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) return;
    view_->CommitEditor();
    CommitPendingRow();
  });
}

void DataGrid::OnFocusChanged(QWidget* old, QWidget* now) {
  if (!old || !now || !isAncestorOf(old) || isAncestorOf(now) || now->window() != window()) return;
  // Stored once the focus has settled: what the editor holds is in the row by then.
  QTimer::singleShot(0, this, [this] {
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) return;
    view_->CommitEditor();
    CommitPendingRow();
  });
}

void DataGrid::SetCellTips(std::function<QString(int row, int column)> tips) { model_->SetTips(std::move(tips)); }

namespace {

// The style of the cells, which says how long the pointer rests before a tip shows.
class TipDelayStyle : public QProxyStyle {
 public:
  explicit TipDelayStyle(int ms) : ms_(ms) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_ToolTip_WakeUpDelay) return ms_;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  int ms_;
};

}  // namespace

void DataGrid::SetCellTipDelay(int ms) {
  auto* style = new TipDelayStyle(ms);
  // Made after the view, the grid deletes it after the cells that use it.
  style->setParent(this);
  view_->viewport()->setStyle(style);
}

// ---- Binding

bool DataGrid::Bind(Connection& db, const GridSource& source) {
  askedWidths_.clear();  // the columns are new
  if (!CommitPendingRow()) return false;
  auto table = std::make_unique<BoundTable>(db, source);
  // The grouping, and the order it gave, stay as far as the new table shows their columns.
  QStringList grouping;
  for (const QString& field : grouping_) {
    if (table->columnIndex(field) >= 0) grouping << field;
  }
  std::vector<SortKey> groupOrder;
  for (const SortKey& key : groupOrder_) {
    if (table->columnIndex(key.column) >= 0) groupOrder.push_back(key);
  }
  if (!groupOrder.empty()) table->setOrder(groupOrder);
  table->select();
  grouping_ = std::move(grouping);
  groupOrder_ = std::move(groupOrder);
  ShowGroupingBar();
  std::vector<GridColumn> columns;
  for (size_t i = 0; i < table->columns().size(); ++i) {
    const ColumnInfo& c = table->columns()[i];
    GridColumn col;
    col.caption = c.name;
    col.field = c.name;
    col.source = static_cast<int>(i);
    col.dataWidth = c.type == ColumnType::Text ? c.size : 0;
    columns.push_back(std::move(col));
  }
  table_ = std::move(table);
  validationTable_ = table_->table();
  dirtyRow_ = -1;
  model_->BindTable(table_.get(), std::move(columns));
  return true;
}

bool DataGrid::BindArray(CellArray& cells) {
  askedWidths_.clear();  // the columns are new
  if (!CommitPendingRow()) return false;
  model_->BindCells(&cells);
  table_.reset();
  dirtyRow_ = -1;
  return Rebind();
}

bool DataGrid::IsBound() const { return table_ != nullptr; }
BoundTable* DataGrid::Table() const { return table_.get(); }
CellArray* DataGrid::Array() const { return model_->Cells(); }

bool DataGrid::Rebind() {
  if (!CommitPendingRow()) return false;
  if (table_) {
    try {
      table_->requery();
    } catch (const DbError& e) {
      ShowError(FailureText(e, e.description()));
      return false;
    }
    model_->ResetRows(table_->rowCount());
    return true;
  }
  CellArray* cells = model_->Cells();
  if (!cells) return true;
  if (model_->StoredRows() != cells->RowCount()) dirtyRow_ = -1;
  while (ColumnCount() > cells->ColumnCount()) model_->RemoveColumn(ColumnCount() - 1);
  while (ColumnCount() < cells->ColumnCount()) model_->InsertColumn(ColumnCount(), GridColumn{});
  if (model_->StoredRows() == cells->RowCount()) {
    model_->AllChanged();
  } else {
    model_->ResetRows(cells->RowCount());
  }
  return true;
}

bool DataGrid::RebindThrough(const Where& filter) {
  if (!table_) return Rebind();
  if (!CommitPendingRow()) return false;
  table_->select(filter);
  model_->ResetRows(table_->rowCount());
  return true;
}

void DataGrid::RereadRows() {
  if (!table_) return;
  try {
    table_->requery();
  } catch (const DbError& e) {
    ShowError(FailureText(e, e.description()));
    return;
  }
  model_->ResetRows(table_->rowCount());
}

void DataGrid::ResetColumns() {
  askedWidths_.clear();  // the columns are new
  CellArray* cells = model_->Cells();
  if (!cells) return;
  model_->ResetAll(std::vector<GridColumn>(static_cast<size_t>(cells->ColumnCount())), cells->RowCount());
  dirtyRow_ = -1;
}

void DataGrid::ApplyColumnSettings() {
  for (int c = 0; c < ColumnCount(); ++c) view_->setColumnHidden(c, model_->Column(c).hidden);
  filterBar_->Relayout();
}

// ---- Columns

int DataGrid::ColumnCount() const { return model_->columnCount(); }

int DataGrid::ColumnIndex(const QString& name) const {
  for (int c = 0; c < ColumnCount(); ++c) {
    const QString& field = model_->Column(c).field;
    if (!field.isEmpty() && field.compare(name, Qt::CaseInsensitive) == 0) return c;
  }
  for (int c = 0; c < ColumnCount(); ++c) {
    if (model_->Column(c).caption.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) return c;
  }
  return -1;
}

QString DataGrid::Caption(int column) const {
  return model_->ValidColumn(column) ? model_->Column(column).caption : QString();
}

void DataGrid::SetCaption(int column, const QString& caption) { model_->SetCaption(column, caption); }

QString DataGrid::DataField(int column) const {
  return model_->ValidColumn(column) ? model_->Column(column).field : QString();
}

void DataGrid::SetDataField(int column, const QString& field) {
  if (!table_) model_->SetField(column, field);
}

int DataGrid::DataWidth(int column) const { return model_->ValidColumn(column) ? model_->Column(column).dataWidth : 0; }

void DataGrid::SetDataWidth(int column, int width) { model_->SetDataWidth(column, width); }

bool DataGrid::ColumnVisible(int column) const { return model_->ValidColumn(column) && !model_->Column(column).hidden; }

void DataGrid::SetColumnVisible(int column, bool visible) {
  if (!model_->ValidColumn(column)) return;
  model_->SetHidden(column, !visible);
  view_->setColumnHidden(column, !visible);
  filterBar_->Relayout();
}

int DataGrid::ColumnWidth(int column) const { return view_->columnWidth(column); }

// Widths come from the forms' designs, made for another platform's fonts: on this desktop a header
// or a number may not fit. A column grows to show its header and the values on screen, up to twice
// the width asked for, so that long texts are still cut rather than widening the grid.
void DataGrid::SetColumnWidth(int column, int pixels) {
  askedWidths_[column] = pixels;
  FitColumn(column);
}

void DataGrid::FitColumn(int column) {
  const auto asked = askedWidths_.find(column);
  if (asked == askedWidths_.end()) return;
  const int pixels = asked->second;
  const QAbstractItemView* view = view_;
  const int fit = std::max(view_->horizontalHeader()->sectionSizeHint(column), view->sizeHintForColumn(column));
  view_->setColumnWidth(column, pixels > 0 ? std::max(pixels, std::min(fit, 2 * pixels)) : pixels);
}

void DataGrid::SetWholeTextColumns(const QStringList& names) {
  wholeTextColumns_ = names;
  FitWholeTextColumns();
}

void DataGrid::FitWholeTextColumns(int first, int last) {
  if (wholeTextColumns_.isEmpty()) return;
  last = std::min(last, RowCount() - 1);
  const QFont font = view_->font();
  const QFontMetricsF metrics(font);
  if (advances_.empty() || font != advancesFont_) {
    advances_.assign(kMeasuredCharacters, -1);
    advancesFont_ = font;
  }
  // A text of characters below kMeasuredCharacters (Latin scripts, without combining marks) is as
  // wide as their advances add up to, but for kerning, which narrows a pair or, rarely, widens it:
  // the column takes the widest sum, and the texts of the widest few sums are measured whole too.
  // Other texts, whose characters shaping may join, are measured whole.
  constexpr size_t kMeasuredWhole = 16;
  // The cell's text stands inside the focus frame's margin on either side.
  const double margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
  std::vector<std::pair<double, int>> sums;  // a text's sum of advances, its row
  for (const QString& name : wholeTextColumns_) {
    const int c = ColumnIndex(name);
    if (c < 0 || !ColumnVisible(c)) continue;
    double longest = 0;
    sums.clear();
    for (int row = first; row <= last; ++row) {
      const QString text = Text(row, c);
      double sum = 0;
      bool summed = true;
      for (const QChar ch : text) {
        if (ch.unicode() >= kMeasuredCharacters) {
          summed = false;
          break;
        }
        double& advance = advances_[ch.unicode()];
        if (advance < 0) advance = metrics.horizontalAdvance(ch);
        sum += advance;
      }
      if (summed) {
        sums.emplace_back(sum, row);
      } else {
        longest = std::max(longest, metrics.horizontalAdvance(text));
      }
    }
    const auto widest = sums.begin() + static_cast<std::ptrdiff_t>(std::min(kMeasuredWhole, sums.size()));
    std::partial_sort(sums.begin(), widest, sums.end(), std::greater<>());
    for (auto s = sums.begin(); s != widest; ++s)
      longest = std::max({longest, s->first, metrics.horizontalAdvance(Text(s->second, c))});
    const int wanted =
        std::max(static_cast<int>(std::ceil(longest + 2 * margin)) + 1, view_->horizontalHeader()->sectionSizeHint(c));
    if (wanted > view_->columnWidth(c)) view_->setColumnWidth(c, wanted);
  }
}

void DataGrid::SetColumnLocked(int column, bool locked) { model_->SetLocked(column, locked); }

void DataGrid::SetColumnFormat(int column, std::function<QString(const QVariant&)> format) {
  model_->SetFormat(column, std::move(format));
  FitColumn(column);
}

void DataGrid::SetColumnList(int column, std::vector<ListItem> items, bool translate) {
  model_->SetList(column, std::move(items), translate);
}

int DataGrid::InsertComputedColumn(int position, const QString& caption, std::function<QVariant(int)> value,
                                   std::function<bool(int, const QString&)> edit) {
  position = std::clamp(position, 0, ColumnCount());
  GridColumn col;
  col.caption = caption;
  col.computed = std::move(value);
  col.computedEdit = std::move(edit);
  model_->InsertColumn(position, std::move(col));
  askedWidths_.clear();  // indexes after the new column moved
  return position;
}

int DataGrid::InsertButtonColumn(int position, const QString& caption, const QString& buttonText) {
  position = std::clamp(position, 0, ColumnCount());
  GridColumn col;
  col.caption = caption;
  col.isButton = true;
  col.buttonText = buttonText;
  model_->InsertColumn(position, std::move(col));
  askedWidths_.clear();  // indexes after the new column moved
  return position;
}

void DataGrid::RemoveColumn(int column) {
  if (!model_->ValidColumn(column)) return;
  model_->RemoveColumn(column);
  askedWidths_.clear();  // indexes after it moved
}

// ---- Rows and cells

int DataGrid::RowCount() const { return model_->StoredRows(); }

int DataGrid::CurrentRow() const {
  const QModelIndex i = view_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

int DataGrid::CurrentColumn() const {
  const QModelIndex i = view_->currentIndex();
  return i.isValid() ? i.column() : -1;
}

void DataGrid::SetCurrentCell(int row, int column) {
  const QModelIndex i = model_->index(row, std::max(column, 0));
  if (i.isValid()) view_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
}

QString DataGrid::Text(int row, int column) const { return model_->DisplayText(row, column); }

QString DataGrid::ValueText(int row, int column) const { return model_->ValueText(row, column); }

QVariant DataGrid::Value(int row, int column) const { return model_->Value(row, column); }

QVariant DataGrid::Value(int row, const QString& name) const {
  const int c = ColumnIndex(name);
  if (c >= 0) return Value(row, c);
  // A bound table column that the grid does not show.
  return {};
}

bool DataGrid::SetText(int row, int column, const QString& text) { return CommitCell(row, column, text); }

void DataGrid::OnCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
  const int prevRow = previous.isValid() ? previous.row() : -1;
  const int prevCol = previous.isValid() ? previous.column() : -1;
  if (model_->ChangingStructure()) return;
  if (prevRow >= 0 && current.row() != prevRow) {
    if (model_->IsNewLine(prevRow) && model_->HasPendingRow()) {
      CommitPendingRow();
    } else if (model_->Cells() && prevRow == dirtyRow_) {
      WriteArrayRow(prevRow);
    }
  }
  emit RowColChange(prevRow, prevCol);
}

// ---- Selection

QList<int> DataGrid::SelBookmarks() const {
  QList<int> rows;
  for (const int r : RowsCoveredWhole(view_->selectionModel()->selection(), model_->StoredRows(), ColumnCount()))
    rows << r;
  return rows;
}

int DataGrid::SelStartCol() const {
  if (colStart_ < 0 || model_->StoredRows() == 0) return -1;
  if (!model_->ValidColumn(colStart_) || !model_->ValidColumn(colEnd_)) return -1;
  const bool whole = ColumnsCoveredWhole(view_->selectionModel()->selection(), colStart_, colEnd_, model_->rowCount());
  return whole ? colStart_ : -1;
}

int DataGrid::SelEndCol() const { return SelStartCol() < 0 ? -1 : colEnd_; }

void DataGrid::TrackColumnSelection(int section, bool extend) {
  if (!extend || colAnchor_ < 0) colAnchor_ = section;
  colStart_ = std::min(colAnchor_, section);
  colEnd_ = std::max(colAnchor_, section);
}

void DataGrid::SelectRows(const QList<int>& rows) {
  std::vector<int> valid;
  valid.reserve(static_cast<size_t>(rows.size()));
  for (const int r : rows) {
    if (r >= 0 && r < model_->StoredRows()) valid.push_back(r);
  }
  // The selection model compares an old selection with a new one range by range; clearing first
  // leaves it nothing to compare.
  QItemSelectionModel* selection = view_->selectionModel();
  selection->clearSelection();
  selection->select(RowRanges(*model_, std::move(valid), ColumnCount()), QItemSelectionModel::Select);
  colStart_ = colEnd_ = -1;
}

void DataGrid::SelectAllRows() {
  QList<int> rows;
  for (int r = 0; r < model_->StoredRows(); ++r) rows << r;
  const int start = colStart_, end = colEnd_;
  SelectRows(rows);
  colStart_ = start;
  colEnd_ = end;
}

void DataGrid::SelectColumns(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, ColumnCount() - 1);
  if (last < first || model_->rowCount() == 0) return;
  view_->selectionModel()->select(QItemSelection(model_->index(0, first), model_->index(model_->rowCount() - 1, last)),
                                  QItemSelectionModel::ClearAndSelect);
  colAnchor_ = colStart_ = first;
  colEnd_ = last;
}

void DataGrid::ClearSelection() {
  view_->selectionModel()->clearSelection();
  colStart_ = colEnd_ = -1;
}

// ---- Keyboard

void DataGrid::SetAllowArrows(bool allow) { view_->SetAllowArrows(allow); }
void DataGrid::SetWrapCellPointer(bool wrap) { view_->SetWrapCellPointer(wrap); }
void DataGrid::SetTabAction(int action) { view_->setTabKeyNavigation(action != 0); }

bool DataGrid::OwnsKey(const QKeyEvent* event) const {
  return event->matches(QKeySequence::Copy) || (pasteCommand_ && event->matches(QKeySequence::Paste));
}

bool DataGrid::HandleKey(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    if (copyCommand_) {
      copyCommand_();
    } else {
      CopyGridToClipboard(*this, false, false, false, false);
    }
    return true;
  }
  if (pasteCommand_ && event->matches(QKeySequence::Paste)) {
    // A copy: pasting reads the rows again, and the command may be replaced meanwhile.
    const auto paste = pasteCommand_;
    paste();
    return true;
  }
  if (event->key() == Qt::Key_Delete && allowDelete_) {
    DeleteRows();
    return true;
  }
  if (event->key() == Qt::Key_Escape && model_->IsNewLine(CurrentRow())) {
    CancelPendingRow();
    return true;
  }
  return false;
}

// ---- Filter bar

void DataGrid::SetFilterBarVisible(bool visible) {
  filterBar_->setVisible(visible);
  filterBar_->Relayout();
}

bool DataGrid::FilterBarVisible() const { return !filterBar_->isHidden(); }

QString DataGrid::FilterText(int column) const {
  return model_->ValidColumn(column) ? model_->Column(column).filterText : QString();
}

void DataGrid::SetFilterText(int column, const QString& text) {
  if (!model_->ValidColumn(column)) return;
  model_->SetFilterText(column, text);
  filterBar_->SetText(column, text);
}

std::vector<FilterCell> DataGrid::FilterCells() const {
  std::vector<FilterCell> cells;
  for (int c = 0; c < ColumnCount(); ++c) {
    const GridColumn& col = model_->Column(c);
    const ColumnInfo* info = model_->Info(c);
    cells.push_back(FilterCell{col.field, col.caption, col.filterText, info ? info->type : ColumnType::Text});
  }
  return cells;
}

void DataGrid::OnFilterEdited(int column, const QString& text) {
  if (!model_->ValidColumn(column)) return;
  // The row being entered stays, and so do the rows it was typed among; rows are read from the
  // table's own database or not at all (said once).
  if (!CommitPendingRow() || (autoFilter_ && !TableStillOpen(false))) {
    filterBar_->SetText(column, model_->Column(column).filterText);
    return;
  }
  model_->SetFilterText(column, text);
  if (table_ && autoFilter_) {
    try {
      table_->select(BuildGridFilter(FilterCells(), filterRule_));
      model_->ResetRows(table_->rowCount());
    } catch (const DbError& e) {
      ShowError(kw::session::FailureText(e, kProgramTitle + QStringLiteral(":\n") + e.description()));
      ClearGridFilter();
    }
  }
  emit FilterChange(column);
}

void DataGrid::ClearGridFilter() {
  if (!CommitPendingRow()) return;
  for (int c = 0; c < ColumnCount(); ++c) SetFilterText(c, QString());
  if (!table_) return;
  try {
    table_->select();
    model_->ResetRows(table_->rowCount());
  } catch (const DbError& e) {
    ShowError(kw::session::FailureText(e, e.description()));
  }
}

void DataGrid::EditFilterCell(int column) { filterBar_->Focus(column); }

}  // namespace kw::gui::session
