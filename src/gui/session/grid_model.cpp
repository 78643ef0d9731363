#include "gui/session/grid_model.h"

#include "session/locale_text.h"

namespace kw::gui::session {

GridModel::GridModel(CommitFunction commit, QObject* parent)
    : QAbstractTableModel(parent), commit_(std::move(commit)) {}

// ---- Source

void GridModel::BindTable(BoundTable* table, std::vector<GridColumn> columns) {
  table_ = table;
  cells_ = nullptr;
  ResetAll(std::move(columns), table ? table->rowCount() : 0);
}

void GridModel::BindCells(CellArray* cells) {
  if (table_) {
    table_ = nullptr;
    ResetAll({}, 0);
  }
  cells_ = cells;
}

void GridModel::ResetAll(std::vector<GridColumn> columns, int rows) {
  const Changing guard(*this);
  beginResetModel();
  columns_ = std::move(columns);
  storedRows_ = rows;
  pending_.clear();
  endResetModel();
}

void GridModel::Detach() {
  commit_ = [](int, int, const QString&) { return false; };
  tips_ = nullptr;
  table_ = nullptr;
  cells_ = nullptr;
  ResetAll({}, 0);
}

// ---- Columns

const ColumnInfo* GridModel::Info(int c) const {
  if (!table_ || !ValidColumn(c) || Column(c).source < 0) return nullptr;
  return &table_->columns()[static_cast<size_t>(Column(c).source)];
}

bool GridModel::IsYesNo(int c) const {
  const ColumnInfo* info = Info(c);
  return info && info->type == ColumnType::YesNo;
}

void GridModel::InsertColumn(int position, GridColumn column) {
  const Changing guard(*this);
  beginInsertColumns({}, position, position);
  columns_.insert(columns_.begin() + position, std::move(column));
  endInsertColumns();
}

void GridModel::RemoveColumn(int c) {
  const Changing guard(*this);
  beginRemoveColumns({}, c, c);
  columns_.erase(columns_.begin() + c);
  endRemoveColumns();
}

void GridModel::SetCaption(int c, const QString& caption) {
  if (!ValidColumn(c)) return;
  columns_[static_cast<size_t>(c)].caption = caption;
  emit headerDataChanged(Qt::Horizontal, c, c);
}

void GridModel::SetField(int c, const QString& field) {
  if (ValidColumn(c)) columns_[static_cast<size_t>(c)].field = field;
}

void GridModel::SetDataWidth(int c, int width) {
  if (ValidColumn(c)) columns_[static_cast<size_t>(c)].dataWidth = width;
}

void GridModel::SetHidden(int c, bool hidden) {
  if (ValidColumn(c)) columns_[static_cast<size_t>(c)].hidden = hidden;
}

void GridModel::SetLocked(int c, bool locked) {
  if (ValidColumn(c)) columns_[static_cast<size_t>(c)].locked = locked;
}

void GridModel::SetFormat(int c, std::function<QString(const QVariant&)> format) {
  if (!ValidColumn(c)) return;
  columns_[static_cast<size_t>(c)].format = std::move(format);
  AllChanged();
}

void GridModel::SetList(int c, std::vector<ListItem> items, bool translate) {
  if (!ValidColumn(c)) return;
  columns_[static_cast<size_t>(c)].list = std::move(items);
  columns_[static_cast<size_t>(c)].translate = translate;
  AllChanged();
}

void GridModel::SetFilterText(int c, const QString& text) {
  if (ValidColumn(c)) columns_[static_cast<size_t>(c)].filterText = text;
}

// ---- Rows

void GridModel::SetAllowAddNew(bool on) {
  if (on == allowAddNew_) return;
  const Changing guard(*this);
  if (on) {
    beginInsertRows({}, storedRows_, storedRows_);
    allowAddNew_ = true;
    endInsertRows();
  } else {
    beginRemoveRows({}, storedRows_, storedRows_);
    allowAddNew_ = false;
    pending_.clear();
    endRemoveRows();
  }
}

void GridModel::ResetRows(int rows) {
  const Changing guard(*this);
  if (storedRows_ > 0) {
    beginRemoveRows({}, 0, storedRows_ - 1);
    storedRows_ = 0;
    endRemoveRows();
  }
  if (rows > 0) {
    beginInsertRows({}, 0, rows - 1);
    storedRows_ = rows;
    endInsertRows();
  }
}

void GridModel::RowAppended() {
  const Changing guard(*this);
  beginInsertRows({}, storedRows_, storedRows_);
  ++storedRows_;
  endInsertRows();
}

void GridModel::RowsRemoved(const std::vector<int>& rows) {
  // Each removal costs the view a pass over its rows: a few runs are removed one by one, so the
  // view keeps its place; many runs at once reset the rows.
  constexpr size_t kMostRuns = 16;
  std::vector<std::pair<int, int>> runs;
  for (const int r : rows) {
    if (!runs.empty() && runs.back().second + 1 == r) {
      runs.back().second = r;
    } else {
      runs.emplace_back(r, r);
    }
  }
  if (runs.size() > kMostRuns) {
    ResetRows(storedRows_ - static_cast<int>(rows.size()));
    return;
  }
  const Changing guard(*this);
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    beginRemoveRows({}, run->first, run->second);
    storedRows_ -= run->second - run->first + 1;
    endRemoveRows();
  }
}

void GridModel::RowChanged(int row) {
  if (row < 0 || row >= rowCount() || columns_.empty()) return;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void GridModel::AllChanged() {
  if (rowCount() == 0 || columns_.empty()) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// ---- The new-row line

void GridModel::SetPendingText(const QString& name, const QString& text, bool judged) {
  pending_.insert(name, text);
  unjudged_.removeAll(name);
  if (!judged) unjudged_ << name;
}

void GridModel::RemovePendingText(const QString& name) {
  pending_.remove(name);
  unjudged_.removeAll(name);
}

void GridModel::ClearPendingRow() {
  pending_.clear();
  unjudged_.clear();
}

// ---- Cells

QVariant GridModel::Value(int row, int c) const {
  if (!ValidColumn(c)) return {};
  const GridColumn& col = Column(c);
  if (col.isButton) return IsNewLine(row) ? QVariant() : QVariant(col.buttonText);
  if (IsNewLine(row)) return pending_.value(col.name());
  if (col.computed) return col.computed(row);
  if (row < 0 || row >= storedRows_) return {};
  if (table_) return col.source < 0 ? QVariant() : table_->value(row, col.source);
  if (cells_) return cells_->Cell(row, c);
  return {};
}

QString GridModel::EditText(int row, int c) const {
  if (IsYesNo(c)) return Checked(row, c) ? QStringLiteral("YES") : QStringLiteral("NO");
  return EditTextOf(row, c, Value(row, c));
}

bool GridModel::Checked(int row, int c) const {
  const QVariant v = Value(row, c);
  return !IsNull(v) && YesNoOfText(v.toString()).value_or(false);
}

QString GridModel::EditTextOf(int row, int c, const QVariant& v) const {
  if (const ColumnInfo* info = Info(c); info && !IsNewLine(row)) return BoundTable::TextOfValue(*info, v);
  return BoundTable::TextOfValue(v);
}

QString GridModel::ValueText(int row, int c) const {
  return ValidColumn(c) ? EditTextOf(row, c, Value(row, c)) : QString();
}

QString GridModel::DisplayText(int row, int c) const {
  if (!ValidColumn(c)) return {};
  const GridColumn& col = Column(c);
  const QVariant value = Value(row, c);
  const QString text = EditTextOf(row, c, value);
  if (col.translate) {
    for (const ListItem& item : col.list) {
      // The first describing text stands for the value.
      if (item.value.compare(text, Qt::CaseInsensitive) == 0 && !item.texts.value(0).isEmpty())
        return item.texts.front();
    }
  }
  if (col.format && !text.isEmpty()) return col.format(value);
  return text;
}

bool GridModel::Editable(int row, int c) const {
  if (!ValidColumn(c)) return false;
  const GridColumn& col = Column(c);
  if (col.computedEdit) return !col.locked && (IsNewLine(row) || (allowUpdate_ && row >= 0 && row < storedRows_));
  const bool writable = IsNewLine(row) || allowUpdate_;
  return writable && !col.unbound() && !col.locked && (cells_ || col.source >= 0);
}

// ---- QAbstractTableModel

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : storedRows_ + (allowAddNew_ ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return DisplayText(index.row(), index.column());
    case Qt::EditRole:
      return EditText(index.row(), index.column());
    case Qt::CheckStateRole:
      if (!IsYesNo(index.column())) return {};
      return Checked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
      if (tips_ && !IsNewLine(index.row())) {
        const QString tip = tips_(index.row(), index.column());
        if (!tip.isEmpty()) return tip;
      }
      return {};
    default:
      return {};
  }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  // A ticked or cleared check box is an entry of YES or NO, judged and stored as a typed one.
  if (role == Qt::CheckStateRole && IsYesNo(index.column()))
    return commit_(index.row(), index.column(),
                   value.toInt() == Qt::Checked ? QStringLiteral("YES") : QStringLiteral("NO"));
  if (role != Qt::EditRole) return false;
  return commit_(index.row(), index.column(), value.toString());
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (Editable(index.row(), index.column())) {
    f |= Qt::ItemIsEditable;
    if (IsYesNo(index.column())) f |= Qt::ItemIsUserCheckable;
  }
  return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    if (!ValidColumn(section)) return {};
    const QString& caption = Column(section).caption;
    return caption.isEmpty() ? QString::number(section) : caption;
  }
  return IsNewLine(section) ? QStringLiteral("*") : QString::number(section + 1);
}

}  // namespace kw::gui::session
