// Editing through a data grid: an edited cell judged, stored in the new-row line, the cell array
// or the bound table; new rows inserted; rows deleted; a table text pasted.

#include <QApplication>
#include <QClipboard>
#include <algorithm>

#include "gui/session/data_grid.h"
#include "gui/session/grid_model.h"
#include "gui/session/grid_selection.h"
#include "gui/session/grid_view.h"
#include "session/clipboard_table.h"
#include "session/locale_text.h"
#include "session/table_text.h"
#include "session/text.h"

namespace kw::gui::session {

bool DataGrid::AllowAddNew() const { return model_->AllowAddNew(); }

void DataGrid::SetAllowAddNew(bool allow) { model_->SetAllowAddNew(allow); }

void DataGrid::SetAllowUpdate(bool allow) { model_->SetAllowUpdate(allow); }

QVariantMap DataGrid::CaseDefaults(const CurrentCase& c) {
  return {{QStringLiteral("COUNTRYID"), c.CurrentCountryId},
          {QStringLiteral("CASEID"), c.CurrentCaseId},
          {QStringLiteral("CALID"), c.CurrentCalendarId},
          {QStringLiteral("GRIDID"), c.CurrentGridId}};
}

QVariantMap DataGrid::TypedValues(const QVariantMap& values) const {
  if (!table_) return values;
  QVariantMap out;
  for (auto it = values.begin(); it != values.end(); ++it) {
    const ColumnInfo* info = nullptr;
    for (const ColumnInfo& c : table_->tableColumns()) {
      if (c.name.compare(it.key(), Qt::CaseInsensitive) == 0) info = &c;
    }
    if (!info) throw DbError(QStringLiteral("The table %1 has no column %2.").arg(table_->table(), it.key()));
    out.insert(info->name, it.value().typeId() == QMetaType::QString
                               ? BoundTable::ValueFromText(*info, it.value().toString())
                               : it.value());
  }
  return out;
}

// ---- An edited cell

const GridColumn* DataGrid::EditableColumn(int row, int column) const {
  if (!model_->ValidColumn(column)) return nullptr;
  const GridColumn& col = model_->Column(column);
  if (col.unbound() || col.locked || (table_ && col.source < 0) || (!table_ && !model_->Cells())) return nullptr;
  if (!model_->IsNewLine(row) && (row < 0 || row >= model_->StoredRows() || !model_->AllowUpdate())) return nullptr;
  return &col;
}

std::optional<QVariant> DataGrid::JudgeEntry(int row, int column, const GridColumn& col, const QString& text,
                                             bool* unjudged) {
  if (!validator_) return QVariant(text);
  const CellEdit edit{validationTable_,           col.name(), col.caption,  column, row,
                      model_->Value(row, column), text,       col.dataWidth};
  const CellVerdict verdict = validator_(edit);
  if (!verdict.message.isEmpty()) {
    QApplication::beep();
    prompter_.message(verdict.message);
  }
  switch (verdict.outcome) {
    case CellVerdict::Outcome::Refuse:
      return std::nullopt;
    case CellVerdict::Outcome::Replace:
      return verdict.value;
    case CellVerdict::Outcome::Unjudged:
      // The row being entered keeps what was typed, so that it is stored whole or not at all; a
      // stored row keeps its value.
      if (!unjudged || !model_->IsNewLine(row)) return std::nullopt;
      *unjudged = true;
      break;
    case CellVerdict::Outcome::Accept:
      break;
  }
  return QVariant(text);
}

bool DataGrid::StorePendingCell(int row, int column, const GridColumn& col, const QVariant& entered, bool judged) {
  model_->SetPendingText(col.name(), entered.toString(), judged);
  model_->RowChanged(row);
  emit AfterColUpdate(row, column);
  return true;
}

bool DataGrid::StoreArrayCell(int row, int column, const QVariant& entered) {
  model_->Cells()->SetCell(row, column, entered.toString());
  dirtyRow_ = row;
  model_->RowChanged(row);
  emit AfterColUpdate(row, column);
  return true;
}

QVariantMap DataGrid::ChangedValues(const QVariantMap& before, const QVariantMap& after, const QString& edited) {
  QVariantMap changes;
  for (auto it = after.begin(); it != after.end(); ++it) {
    const bool isEdited = it.key().compare(edited, Qt::CaseInsensitive) == 0;
    if (isEdited || !before.contains(it.key()) || before.value(it.key()) != it.value()) changes.insert(it.key(), *it);
  }
  return changes;
}

bool DataGrid::StoreTableCell(int row, int column, const GridColumn& col, const QVariant& entered) {
  try {
    // A row deleted meanwhile is not written again, neither by the row hook nor by the update.
    table_->checkStored(row);
    const QVariantMap before = table_->rowValues(row);
    GridRow r{row, false, before};
    // A cell left as it was keeps its stored value, not the value its text reads as.
    r.values.insert(col.name(),
                    entered.typeId() == QMetaType::QString
                        ? BoundTable::EditedValue(*model_->Info(column), entered.toString(), model_->Value(row, column))
                        : entered);
    if (rowHook_ && !rowHook_(r)) {
      model_->RowChanged(row);
      return false;
    }
    // Only what the edit or the hook changed is typed and written; the other values stay as stored.
    table_->update(row, TypedValues(ChangedValues(before, r.values, col.name())));
  } catch (const DbError& e) {
    model_->RowChanged(row);
    ShowWriteError(e);
    return false;
  }
  model_->RowChanged(row);
  emit AfterColUpdate(row, column);
  emit AfterUpdate(row);
  return true;
}

void DataGrid::ShowWriteError(const DbError& e) {
  ShowError(FailureText(e, GridWriteMessage(e.description())));
  if (dynamic_cast<const RowChangedError*>(&e)) RereadRows();
}

bool DataGrid::TableStillOpen(bool toWrite) {
  if (!table_) return true;
  try {
    if (toWrite)
      table_->checkWritable();
    else
      table_->checkDatabase();
  } catch (const DbError& e) {
    ShowError(kw::session::FailureText(e, e.description()));
    return false;
  }
  return true;
}

bool DataGrid::CommitCell(int row, int column, const QString& text) {
  if (!TableStillOpen()) {
    model_->RowChanged(row);
    return false;
  }
  if (model_->ValidColumn(column) && model_->Column(column).computedEdit) {
    if (!model_->Editable(row, column)) return false;
    // A copy: storing may make the grid read its rows again.
    const auto edit = model_->Column(column).computedEdit;
    bool unjudged = false;
    const std::optional<QVariant> entered = JudgeEntry(row, column, model_->Column(column), text, &unjudged);
    if (!entered) {
      model_->RowChanged(row);
      return false;
    }
    // A new row takes the text with its other cells; the row hook finds it under the column's name.
    if (model_->IsNewLine(row)) return StorePendingCell(row, column, model_->Column(column), *entered, !unjudged);
    if (table_) {
      // What the column stores belongs to a row that a window may have deleted meanwhile.
      try {
        table_->checkStored(row);
      } catch (const DbError& e) {
        model_->RowChanged(row);
        ShowWriteError(e);
        return false;
      }
    }
    const bool stored = edit(row, entered->toString());
    model_->RowChanged(row);
    if (stored) emit AfterColUpdate(row, column);
    return stored;
  }
  const GridColumn* col = EditableColumn(row, column);
  if (!col) return false;
  // The check judges what will be stored: a key typed with blanks around it is the key.
  const ColumnInfo* info = model_->Info(column);
  bool unjudged = false;
  const std::optional<QVariant> entered =
      JudgeEntry(row, column, *col, info ? BoundTable::EnteredText(*info, text) : text, &unjudged);
  if (!entered) {
    model_->RowChanged(row);
    return false;
  }
  if (model_->IsNewLine(row)) return StorePendingCell(row, column, *col, *entered, !unjudged);
  if (!table_) return StoreArrayCell(row, column, *entered);
  return StoreTableCell(row, column, *col, *entered);
}

bool DataGrid::WriteArrayRow(int row) {
  dirtyRow_ = -1;
  CellArray* cells = model_->Cells();
  if (!rowHook_ || !cells || row < 0 || row >= model_->StoredRows()) return true;
  GridRow r{row, false, {}};
  for (int c = 0; c < ColumnCount(); ++c) r.values.insert(model_->Column(c).name(), cells->Cell(row, c));
  if (!rowHook_(r)) {
    // The hook may have put the row's stored texts back.
    model_->RowChanged(row);
    return false;
  }
  for (int c = 0; c < ColumnCount(); ++c) {
    const QString name = model_->Column(c).name();
    if (r.values.contains(name)) cells->SetCell(row, c, r.values.value(name).toString());
  }
  model_->RowChanged(row);
  emit AfterUpdate(row);
  return true;
}

// ---- New rows

namespace {

// Gives a column of a row its value when the row has none or an empty one; the name is matched
// without regard to letter case, so that the row keeps one value for each column.
void FillIfEmpty(QVariantMap& values, const QString& name, const QVariant& value) {
  QString key = name;
  for (auto v = values.keyBegin(); v != values.keyEnd(); ++v) {
    if (v->compare(key, Qt::CaseInsensitive) == 0) key = *v;
  }
  const QVariant current = values.value(key);
  if (IsNull(current) || current.toString().isEmpty()) values.insert(key, value);
}

}  // namespace

bool DataGrid::InsertValues(QVariantMap values, bool fromPending) {
  for (auto it = insertDefaults_.begin(); it != insertDefaults_.end(); ++it) {
    const bool known = table_ ? table_->hasTableColumn(it.key()) : ColumnIndex(it.key()) >= 0;
    if (!known) continue;
    FillIfEmpty(values, it.key(), *it);
  }
  GridRow r{model_->StoredRows(), true, values};
  if (!TableStillOpen()) return false;
  if (rowHook_ && !rowHook_(r)) return false;
  if (table_) {
    // A check box left clear on the new-row line stores no, as it shows.
    for (int c = 0; c < ColumnCount(); ++c)
      if (model_->IsYesNo(c)) FillIfEmpty(r.values, model_->Column(c).name(), 0);
    // What was typed into computed columns went to the hook; the table has no place for it.
    for (const GridColumn& c : model_->Columns()) {
      if (c.computed && !table_->hasTableColumn(c.name())) r.values.remove(c.name());
    }
    try {
      table_->insert(TypedValues(r.values));
    } catch (const DbError& e) {
      ShowWriteError(e);
      return false;
    }
  } else if (CellArray* cells = model_->Cells()) {
    QStringList line;
    for (int c = 0; c < ColumnCount(); ++c) line << r.values.value(model_->Column(c).name()).toString();
    cells->AppendRow(line);
  } else {
    return false;
  }
  if (fromPending) model_->ClearPendingRow();
  const int row = model_->StoredRows();
  model_->RowAppended();
  model_->RowChanged(row + 1);
  emit AfterInsert(row);
  return true;
}

bool DataGrid::AddRow(const QVariantMap& values) { return InsertValues(values, false); }

bool DataGrid::JudgePendingCells() {
  const int row = model_->StoredRows();
  for (const QString& name : QStringList(model_->UnjudgedPending())) {
    const int column = ColumnIndex(name);
    const GridColumn* col = model_->ValidColumn(column) ? &model_->Column(column) : nullptr;
    const QString text = model_->PendingRow().value(name).toString();
    bool unjudged = false;
    const std::optional<QVariant> entered = col ? JudgeEntry(row, column, *col, text, &unjudged) : QVariant(text);
    if (!entered) {
      model_->RemovePendingText(name);
      model_->RowChanged(row);
      return false;
    }
    if (unjudged) return false;
    model_->SetPendingText(name, entered->toString());
  }
  return true;
}

bool DataGrid::CommitPendingRow() {
  if (model_->Cells() && dirtyRow_ >= 0) WriteArrayRow(dirtyRow_);
  if (!model_->AllowAddNew() || !model_->HasPendingRow()) return true;
  if (!JudgePendingCells()) return false;
  return InsertValues(model_->PendingRow(), true);
}

void DataGrid::CancelPendingRow() {
  if (!model_->HasPendingRow()) return;
  model_->ClearPendingRow();
  model_->RowChanged(model_->StoredRows());
}

// ---- Deleting

bool DataGrid::DeleteRowsNow(const std::vector<int>& rows) {
  if (rows.empty() || rows.front() < 0 || rows.back() >= model_->StoredRows()) return false;
  if (!TableStillOpen()) return false;
  if (deleteHook_) {
    for (const int r : rows) {
      if (!deleteHook_(r)) return false;
    }
  }
  if (table_) {
    try {
      table_->removeRows(rows);
    } catch (const DbError& e) {
      ShowError(FailureText(e, GridWriteMessage(e.description())));
      // Nothing was deleted; the grid shows the table as it is now, which another program that
      // holds the database keeps it from reading: its rows stand as they are.
      if (!InUseByAnotherProgram(e)) RereadRows();
      return false;
    }
  } else if (CellArray* cells = model_->Cells()) {
    cells->DeleteRows(rows);
  } else {
    return false;
  }
  if (dirtyRow_ >= 0) {
    const auto below = std::lower_bound(rows.begin(), rows.end(), dirtyRow_);
    dirtyRow_ = below != rows.end() && *below == dirtyRow_ ? -1 : dirtyRow_ - static_cast<int>(below - rows.begin());
  }
  model_->RowsRemoved(rows);
  emit AfterDelete();
  return true;
}

bool DataGrid::DeleteRow(int row) { return DeleteRowsNow({row}); }

bool DataGrid::DeleteRows(const QString& question, const QString& title) {
  std::vector<int> rows = RowsTouched(view_->selectionModel()->selection(), RowCount());
  if (rows.empty() && CurrentRow() >= 0 && CurrentRow() < RowCount()) rows.push_back(CurrentRow());
  if (rows.empty() || !TableStillOpen()) return false;
  if (prompter_.ask(question, Buttons::YesNo, title, Button::No) != Button::Yes) return false;
  return DeleteRowsNow(rows);
}

// ---- Clipboard

QString DataGrid::CellRefusal(const ColumnInfo& column, const QString& value, const QVariantMap* pastedRow,
                              bool* unjudged) {
  // An empty cell is what a copy gives for a value left empty; the import stores it as the table
  // text import stores an empty cell (empty text, 0 or no date), which typing would not judge.
  if (value.isEmpty() && !column.isKey) return {};
  try {
    BoundTable::ValueFromText(column, value);
  } catch (const DbError& e) {
    return e.description();
  }
  if (!validator_) return {};
  const int c = ColumnIndex(column.name);
  const CellEdit edit{validationTable_,
                      column.name,
                      c >= 0 ? Caption(c) : column.name,
                      c,
                      -1,
                      {},
                      value,
                      column.type == ColumnType::Text ? column.size : 0,
                      pastedRow};
  const CellVerdict verdict = validator_(edit);
  if (verdict.outcome == CellVerdict::Outcome::Accept) return {};
  if (unjudged) *unjudged = verdict.outcome == CellVerdict::Outcome::Unjudged;
  return verdict.message.isEmpty() ? QStringLiteral("The value is refused.") : verdict.message;
}

QString DataGrid::PasteRefusal(const QString& text) {
  const TableCells lines = ParseClipboardTable(text);
  if (lines.empty()) return {};
  // The header as the import reads it: names up to the first empty one, each spelled as the
  // table spells it. A name that is no column of the table is left to the import to refuse.
  QStringList labels;
  std::vector<const ColumnInfo*> columns;
  for (const QString& cell : lines.front()) {
    const QString label = TrimBlanks(cell);
    if (label.isEmpty()) break;
    labels << label;
    const auto& all = table_->tableColumns();
    const auto it = std::find_if(all.begin(), all.end(), [&](const ColumnInfo& c) { return c.name == label; });
    columns.push_back(it == all.end() ? nullptr : &*it);
  }
  const qsizetype temperature = labels.indexOf(QStringLiteral("TEMPERATURE"));
  // The dates are judged in the order of day and month the whole text tells, as its import reads
  // them; where nothing tells, the import asks, and every date is a day in either order.
  kw::session::DateOrderScan scan = kw::session::TableTextScan(table_->table());
  for (size_t k = 1; k < lines.size(); ++k) {
    const QString line = lines[k].join(QLatin1Char('\t'));
    if (TrimBlanks(line).isEmpty()) break;
    scan.Add(line, static_cast<qint64>(k));
  }
  bool undecided = false;
  const kw::session::DateOrderDecision order = kw::session::CheckDateOrder(scan, &undecided);
  if (!order.refusal.isEmpty())
    return QStringLiteral("The pasted text cannot be stored: %1\nNothing was pasted.").arg(order.refusal);
  const kw::session::DateReading dates =
      kw::session::TableTextDates(table_->table(), undecided ? kw::session::DateOrder::DayFirst : order.order);
  for (size_t k = 1; k < lines.size(); ++k) {
    const QStringList& cells = lines[k];
    // An empty line ends the rows, and a missing temperature ("-") skips its line, as the import
    // reads them.
    if (TrimBlanks(cells.join(QLatin1Char('\t'))).isEmpty()) break;
    if (temperature >= 0 && TrimBlanks(cells.value(temperature)) == QLatin1String("-")) continue;
    // Each cell is judged as typed, with the row's other cells those pasted beside it; a date as
    // the text's order reads it, in the form it is stored in.
    const auto valueAt = [&](qsizetype i) {
      const QString value = TrimBlanks(cells.value(i));
      if (columns[static_cast<size_t>(i)]->type != ColumnType::Date) return value;
      return kw::session::StoredDate(value, dates).value_or(value);
    };
    QVariantMap row;
    for (qsizetype i = 0; i < labels.size(); ++i) {
      if (columns[static_cast<size_t>(i)]) row.insert(columns[static_cast<size_t>(i)]->name, valueAt(i));
    }
    for (qsizetype i = 0; i < labels.size(); ++i) {
      if (!columns[static_cast<size_t>(i)]) continue;
      const QString value = valueAt(i);
      bool unjudged = false;
      const QString why = CellRefusal(*columns[static_cast<size_t>(i)], value, &row, &unjudged);
      if (why.isEmpty()) continue;
      // No line of the text is at fault when the database cannot be read.
      if (unjudged) return why;
      return QStringLiteral(
                 "The pasted text cannot be stored: line %1, column %2, value \"%3\".\n%4\nNothing was pasted.")
          .arg(static_cast<int>(k))
          .arg(labels.at(i), TrimBlanks(cells.value(i)), why);
    }
  }
  return {};
}

QString DataGrid::WithoutUnboundColumns(const QString& text) const {
  TableCells lines = ParseClipboardTable(text);
  if (lines.empty()) return text;
  // The heading a copy gives an unbound column: its caption on one line.
  QStringList unbound;
  for (const GridColumn& c : model_->Columns()) {
    if (c.unbound()) unbound << OneCell(c.caption);
  }
  std::vector<qsizetype> dropped;
  const QStringList& header = lines.front();
  for (qsizetype i = 0; i < header.size(); ++i) {
    const QString label = TrimBlanks(header.at(i));
    if (label.isEmpty()) break;
    if (unbound.contains(header.at(i)) && !table_->hasTableColumn(label)) dropped.push_back(i);
  }
  if (dropped.empty()) return text;
  for (QStringList& cells : lines) {
    for (auto i = dropped.rbegin(); i != dropped.rend(); ++i) {
      if (*i < cells.size()) cells.removeAt(*i);
    }
  }
  QString out;
  for (const QStringList& cells : lines) out += cells.join(QLatin1Char('\t')) + CrLf;
  return out;
}

bool DataGrid::Paste() {
  if (!importer_ || !table_) return false;
  if (!CommitPendingRow() || !TableStillOpen()) return false;
  // The grid's own copy carries its button and computed columns, which hold no stored value.
  const QString text = WithoutUnboundColumns(QApplication::clipboard()->text());
  if (const QString refusal = PasteRefusal(text); !refusal.isEmpty()) {
    QApplication::beep();
    ShowError(refusal);
    return false;
  }
  const bool wrote = importer_(table_->table(), text);
  Rebind();
  return wrote;
}

}  // namespace kw::gui::session
