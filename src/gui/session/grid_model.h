#pragma once
// The Qt model behind a data grid: the grid's columns and the rows of its source (a bound table
// or a cell array), plus the new-row line that collects a row before it is stored. The model
// reads; it never writes a cell itself — an edit is handed to the grid's commit function.

#include <QAbstractTableModel>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "gui/layer_names.h"
#include "session/cell_array.h"
#include "session/grid_table.h"

namespace kw::gui::session {

// One column of a grid: bound to a column of the table (`source`), or computed, or a button.
struct GridColumn {
  QString caption;
  QString field;
  int source = -1;  // bound: index among the table's shown columns; -1 for unbound columns
  int dataWidth = 0;
  bool locked = false;
  bool hidden = false;
  std::function<QString(const QVariant&)> format;
  std::vector<ListItem> list;
  bool translate = false;
  std::function<QVariant(int)> computed;
  // A computed column that takes typed input: stores the text for a row; false when refused.
  std::function<bool(int row, const QString& text)> computedEdit;
  bool isButton = false;
  QString buttonText;
  QString filterText;

  bool unbound() const { return computed || isButton; }
  // The name a row hook and a column search know the column by.
  QString name() const { return field.isEmpty() ? caption : field; }
};

class GridModel : public QAbstractTableModel {
 public:
  // Stores an edited cell; false when the entry was refused.
  using CommitFunction = std::function<bool(int row, int column, const QString& text)>;
  using TipFunction = std::function<QString(int row, int column)>;

  GridModel(CommitFunction commit, QObject* parent);

  // ---- Source --------------------------------------------------------------------------------
  // Shows a table's rows under new columns (the header forgets widths and hidden columns).
  void BindTable(BoundTable* table, std::vector<GridColumn> columns);
  // Shows a cell array; the columns stay until the caller matches them to the array.
  void BindCells(CellArray* cells);
  BoundTable* Table() const { return table_; }
  CellArray* Cells() const { return cells_; }
  // Replaces the columns and the row count at once.
  void ResetAll(std::vector<GridColumn> columns, int rows);
  // Shows nothing and takes no edit from now on: the grid that owns the source and stores the
  // edits is going. An editor still open closes without storing.
  void Detach();

  // ---- Columns -------------------------------------------------------------------------------
  bool ValidColumn(int c) const { return c >= 0 && c < static_cast<int>(columns_.size()); }
  const GridColumn& Column(int c) const { return columns_[static_cast<size_t>(c)]; }
  const std::vector<GridColumn>& Columns() const { return columns_; }
  // The table column a grid column shows; nullptr for unbound columns and cell arrays.
  const ColumnInfo* Info(int c) const;
  // Whether a column shows a yes/no column of the table: its cells are check boxes.
  bool IsYesNo(int c) const;
  void InsertColumn(int position, GridColumn column);
  void RemoveColumn(int c);
  void SetCaption(int c, const QString& caption);
  void SetField(int c, const QString& field);
  void SetDataWidth(int c, int width);
  void SetHidden(int c, bool hidden);
  void SetLocked(int c, bool locked);
  void SetFormat(int c, std::function<QString(const QVariant&)> format);
  void SetList(int c, std::vector<ListItem> items, bool translate);
  void SetFilterText(int c, const QString& text);

  // ---- Rows ----------------------------------------------------------------------------------
  // Rows of the source (the new-row line not counted).
  int StoredRows() const { return storedRows_; }
  bool AllowAddNew() const { return allowAddNew_; }
  void SetAllowAddNew(bool on);
  bool AllowUpdate() const { return allowUpdate_; }
  void SetAllowUpdate(bool on) { allowUpdate_ = on; }
  bool IsNewLine(int row) const { return allowAddNew_ && row == storedRows_; }
  // New rows under the same columns (the header keeps its column settings).
  void ResetRows(int rows);
  void RowAppended();
  // The rows (ascending) were deleted from the source.
  void RowsRemoved(const std::vector<int>& rows);
  void RowChanged(int row);
  void AllChanged();
  // True while the model itself adds or removes rows or columns: the current row then moves
  // without the user leaving a row.
  bool ChangingStructure() const { return changing_ > 0; }

  // ---- The new-row line ----------------------------------------------------------------------
  // Its texts by column name.
  const QVariantMap& PendingRow() const { return pending_; }
  bool HasPendingRow() const { return !pending_.isEmpty(); }
  // `judged` false: the check of the text could not be made yet.
  void SetPendingText(const QString& name, const QString& text, bool judged = true);
  void RemovePendingText(const QString& name);
  // The columns whose text is still to be judged.
  const QStringList& UnjudgedPending() const { return unjudged_; }
  void ClearPendingRow();

  // ---- Cells ---------------------------------------------------------------------------------
  QVariant Value(int row, int c) const;
  // The text a cell is edited as (stored values in their text form; a yes/no cell as YES or NO,
  // the words every yes/no cell takes).
  QString EditText(int row, int c) const;
  // The text of a cell: formatted, and a list's describing text for its value.
  QString DisplayText(int row, int c) const;
  // The text of a cell's value: as EditText, but a yes/no cell as its stored mark.
  QString ValueText(int row, int c) const;
  // Whether a yes/no cell is ticked: the table holds yes (a row being entered: its text reads as
  // yes). Empty and Null cells are not.
  bool Checked(int row, int c) const;
  // Whether a cell takes typed input.
  bool Editable(int row, int c) const;
  void SetTips(TipFunction tips) { tips_ = std::move(tips); }

  // ---- QAbstractTableModel -------------------------------------------------------------------
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Changing {
    explicit Changing(GridModel& m) : model(m) { ++model.changing_; }
    ~Changing() { --model.changing_; }
    GridModel& model;
  };

  // The edit text of a cell whose value `v` has been read.
  QString EditTextOf(int row, int c, const QVariant& v) const;

  CommitFunction commit_;
  TipFunction tips_;
  std::vector<GridColumn> columns_;
  BoundTable* table_ = nullptr;
  CellArray* cells_ = nullptr;
  int storedRows_ = 0;
  QVariantMap pending_;
  QStringList unjudged_;  // columns of the new-row line whose text is still to be judged
  bool allowAddNew_ = false;
  bool allowUpdate_ = true;
  int changing_ = 0;
};

}  // namespace kw::gui::session
