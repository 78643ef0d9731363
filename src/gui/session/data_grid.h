#pragma once
// The data grid every table window is built on: a table view with a filter bar above its
// header, either bound to the rows of one database table (edits are written at once, row by
// row) or showing a two-dimensional array of text cells held in memory.
//
// A window that edits a table makes these few calls:
//
//   grid = new DataGrid(session.prompter(), this);
//   grid->Bind(session.MainConnection, GridSource{"TEMPBAND", {}, Where().eq("CALID", id), {{"SEASONID"}}});
//   grid->SetCellValidator(ModelCellValidator(session));       // the model's cell rules
//   grid->SetInsertDefaults(DataGrid::CaseDefaults(session.Case));
//   grid->SetAllowAddNew(true);                                // the new-row line
//   grid->SetFilterBarVisible(true);
//   grid->SetPasteImporter(...);                               // Edit > Paste: grid->Paste()
//   SetGridDefaults(this);                                     // keyboard, Delete asks and deletes
//
// and, when needed, SetRowHook (fill or check a row before it is written), SetColumnList
// (drop-down lists), InsertComputedColumn / InsertButtonColumn, and the signals AfterColUpdate,
// FilterChange, ButtonClick. Edit > Copy is CopyGridToClipboard(*grid, …) (form_helpers.h); give
// the same call to SetCopyCommand so that Ctrl+C in the grid copies alike, and the window's Paste
// to SetPasteCommand so that Ctrl+V pastes alike. A window with its own
// save question asks HasUnsavedInput(). A window with cells held in memory calls
// BindArray(cells) instead of Bind.
//
// Bound mode: Bind() reads the table's rows through a BoundTable (bound conditions, never SQL
// text). Each edited cell is judged by the cell validator, passed with the rest of its row to
// the row hook and written with an UPDATE. The new-row line at the bottom collects a new row;
// it is inserted, with the insert defaults in its empty cells, when the user leaves it or the
// grid (or on CommitPendingRow / AddRow), and before anything reads the rows again (a filter,
// Rebind, Paste) or the window closes; a row that cannot be stored stays on the line and stops
// that step.
// Delete asks, then deletes the rows in one transaction: all of them or none.
//
// Cell-array mode: BindArray() shows a CellArray; edits go into the array at once and the row
// hook runs when an edited row or the grid is left, so that a window can write the row
// somewhere itself.
//
// Rows are addressed by their index in the grid (0 … RowCount()-1; the new-row line is not
// counted); columns by their index in the grid, hidden columns included.

#include <QFont>
#include <QTableView>
#include <QWidget>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "gui/layer_names.h"
#include "gui/session/guarded.h"
#include "session/cell_array.h"
#include "session/cell_validation.h"
#include "session/grid_filter.h"
#include "session/grid_hooks.h"
#include "session/grid_table.h"
#include "session/prompter.h"
#include "session/session.h"

class QKeyEvent;
class QLabel;
class QPrinter;

namespace kw::gui::session {

class GridModel;
class FilterBar;
class FooterBar;
class GridView;
struct GridColumn;

// The values of a row about to be written, by column name: bound, the field names as the
// catalog spells them (a hook may add any column of the table); in a grid of cells, a column's
// field name or else its caption. A row hook may change or fill them.
struct GridRow {
  int row = -1;  // the grid row (for a new row: the index it will get)
  bool isNew = false;
  QVariantMap values;

  bool isEmpty(const QString& name) const {
    return IsNull(values.value(name)) || values.value(name).toString().isEmpty();
  }
};

// What printing puts around the rows.
struct GridPrintSettings {
  QStringList headerLines;          // printed above the rows on the first page
  QString pageFooter;               // "\p" page number, "\P" page count; empty for none
  bool landscapeWhenWider = false;  // turn the page when the rows are wider than it
};

class DataGrid : public QWidget {
  Q_OBJECT
 public:
  explicit DataGrid(Prompter& prompter, QWidget* parent = nullptr);
  ~DataGrid() override;

  Prompter& prompter() const { return prompter_; }
  QTableView* view() const;

  // ---- Binding ---------------------------------------------------------------------------
  // Shows the rows of a table; the columns are the source's columns, captioned with their
  // field names. The validator is told the table's name (SetValidationTable changes it).
  // The table stays with the database `db` holds now: should `db` be switched to another file,
  // the grid refuses to read or write (its hooks do not run) rather than follow it, until `db`
  // holds that file again. Throws DbError. False (the grid unchanged) when the row being entered
  // could not be stored first.
  bool Bind(Connection& db, const GridSource& source);
  // Shows a cell array; one column per array column. False as for Bind.
  bool BindArray(CellArray& cells);
  bool IsBound() const;
  BoundTable* Table() const;
  CellArray* Array() const;
  // Reads the rows again (bound: with the filter in force); the grid shows the array's cells anew
  // (cell array: columns are added or dropped at the end to match it). The row being entered is
  // stored first. False, after saying why, when it or the rows could not be read.
  bool Rebind();
  // Reads the rows of a bound grid again through `filter`, once, after storing the row being
  // entered; a cell array as Rebind. Throws DbError for a filter the table refuses, the rows as
  // they were. False, after saying why, when the row being entered could not be stored.
  bool RebindThrough(const Where& filter);
  // Drops every column and adds one plain column per array column (cell array).
  void ResetColumns();

  // ---- Columns ---------------------------------------------------------------------------
  int ColumnCount() const;
  // The column whose field name, or else caption, is `name` (letter case ignored); -1.
  int ColumnIndex(const QString& name) const;
  QString Caption(int column) const;
  void SetCaption(int column, const QString& caption);
  // The field name (bound: the table column; empty for computed and button columns).
  QString DataField(int column) const;
  void SetDataField(int column, const QString& field);
  // Characters the column's field holds (bound text columns: their size; else 0 unless set).
  int DataWidth(int column) const;
  void SetDataWidth(int column, int width);
  bool ColumnVisible(int column) const;
  void SetColumnVisible(int column, bool visible);
  int ColumnWidth(int column) const;  // pixels
  void SetColumnWidth(int column, int pixels);
  // Columns whose texts tell the rows apart (an id, an EAN, a name), by field name or caption: each
  // is widened to its longest text and its caption whenever the grid reads its rows (the first
  // time, again on Update or a filter) or a cell changes, so that no row shows them cut; a column
  // that holds them already keeps its width.
  void SetWholeTextColumns(const QStringList& names);
  void SetColumnLocked(int column, bool locked);
  // How a column shows its values (edited as plain text all the same).
  void SetColumnFormat(int column, std::function<QString(const QVariant&)> format);
  // A drop-down list for a column; with `translate` the cell shows an item's first describing text
  // for its value (and is edited and copied as the value).
  void SetColumnList(int column, std::vector<ListItem> items, bool translate = false);
  // An unbound column whose cells are computed for each row when shown; returns its index. With
  // `edit`, its cells take typed input, which the cell validator judges: `edit` stores it for a
  // stored row (false: refused); on the new-row line the text stays with the new row and reaches
  // the row hook under the column's name, and is not written to the table.
  int InsertComputedColumn(int position, const QString& caption, std::function<QVariant(int row)> value,
                           std::function<bool(int row, const QString& text)> edit = {});
  // An unbound column with a button labelled `buttonText` in every row (ButtonClick on click).
  int InsertButtonColumn(int position, const QString& caption, const QString& buttonText);
  // Removes a grid column (a cell array keeps its cells).
  void RemoveColumn(int column);

  // ---- Rows and cells --------------------------------------------------------------------
  int RowCount() const;
  int CurrentRow() const;  // -1 when none; RowCount() on the new-row line
  int CurrentColumn() const;
  void SetCurrentCell(int row, int column);
  // The text a cell shows (formatted, lists translated).
  QString Text(int row, int column) const;
  // The text of a cell's value as stored: numbers with the fewest digits that read back, not
  // rounded to the column's format, and a translated list's cell as its value, not its describing
  // text. Copies take it, so that they paste back as the same values.
  QString ValueText(int row, int column) const;
  // The stored value (bound) or the cell text (cell array); a computed column's value.
  QVariant Value(int row, int column) const;
  QVariant Value(int row, const QString& name) const;
  // Enters a text into a cell as the user would: validated, hooked, written. False when the
  // entry was refused or could not be written.
  bool SetText(int row, int column, const QString& text);

  // ---- Selection -------------------------------------------------------------------------
  // The selected rows, in ascending order (the new-row line never counts).
  QList<int> SelBookmarks() const;
  // The selected column range; -1 when no column is selected.
  int SelStartCol() const;
  int SelEndCol() const;
  void SelectRows(const QList<int>& rows);
  void SelectAllRows();
  void SelectColumns(int first, int last);
  void ClearSelection();

  // ---- Editing ---------------------------------------------------------------------------
  void SetAllowAddNew(bool allow);
  bool AllowAddNew() const;
  void SetAllowUpdate(bool allow);
  void SetAllowDelete(bool allow) { allowDelete_ = allow; }
  bool AllowDelete() const { return allowDelete_; }
  // Values for the empty cells of a new row (bound: only for columns the table has).
  void SetInsertDefaults(const QVariantMap& defaults) { insertDefaults_ = defaults; }
  const QVariantMap& InsertDefaults() const { return insertDefaults_; }
  // COUNTRYID, CASEID, CALID and GRIDID of the current case.
  static QVariantMap CaseDefaults(const CurrentCase& currentCase);
  // The table name the validator is told ("" for none).
  void SetValidationTable(const QString& table) { validationTable_ = table; }
  // Judges each edited cell before it is stored (default: every entry stands).
  // A validator, row hook or delete hook that throws refuses, after its message. A validator that
  // finds the database held by another program judges nothing (UnjudgedWhileInUse): a stored row
  // keeps its value, the row being entered keeps the text, judged again before the row is stored.
  void SetCellValidator(CellValidator validator) {
    validator_ = GuardedHook(prompter_, UnjudgedWhileInUse(std::move(validator)), CellVerdict::Refused({}));
  }
  // Runs before a row is written; may change or fill its values; false cancels the write.
  void SetRowHook(std::function<bool(GridRow&)> hook) { rowHook_ = GuardedHook(prompter_, std::move(hook), false); }
  // Runs for each row before rows are deleted; false keeps that row and every row deleted with it.
  void SetDeleteHook(std::function<bool(int row)> hook) {
    deleteHook_ = GuardedHook(prompter_, std::move(hook), false);
  }
  // Inserts a row at once (the insert defaults fill what `values` leaves empty). Bound: by field
  // name; cell array: by column name. Returns false (after showing why) when it was refused.
  bool AddRow(const QVariantMap& values = {});
  // Writes the row being entered on the new-row line, and (cell array) runs the row hook on an
  // edited row not yet left. The grid does so itself before it reads its rows again and when its
  // window closes. False when the new row could not be written.
  bool CommitPendingRow();
  void CancelPendingRow();
  // Whether the grid holds input not yet stored: an open cell editor, a row being entered, an
  // edited row of a cell array not yet left. For a window's own save question.
  bool HasUnsavedInput() const;
  // Asks `question` (Yes/No, No the default); on Yes deletes the rows that hold a selected cell,
  // or the current row when nothing is selected. True when rows were deleted.
  bool DeleteRows(const QString& question = QStringLiteral("Delete the selected rows?"),
                  const QString& title = QString());
  // Deletes one row without asking (through the delete hook). False when it was kept.
  bool DeleteRow(int row);

  // ---- Keyboard --------------------------------------------------------------------------
  void SetAllowArrows(bool allow);
  void SetWrapCellPointer(bool wrap);
  // 0: Tab leaves the grid; 1 and 2: Tab moves from cell to cell.
  void SetTabAction(int action);
  void SetTabAcrossSplits(bool across) { tabAcrossSplits_ = across; }

  // ---- Filter bar ------------------------------------------------------------------------
  void SetFilterBarVisible(bool visible);
  bool FilterBarVisible() const;
  void SetFilterRule(FilterRule rule) { filterRule_ = rule; }
  // A bound grid applies its filter bar itself unless this is turned off (FilterChange is
  // emitted either way).
  void SetAutoFilter(bool on) { autoFilter_ = on; }
  QString FilterText(int column) const;
  // Sets a filter cell without raising FilterChange.
  void SetFilterText(int column, const QString& text);
  // The filter bar's cells, for BuildGridFilter.
  std::vector<FilterCell> FilterCells() const;
  // Empties every filter cell and shows all rows.
  void ClearGridFilter();
  // Puts the keyboard into a filter cell.
  void EditFilterCell(int column);

  // ---- Group view ------------------------------------------------------------------------
  // The group view (grid_grouping.cpp): a bar above the header names the columns the rows are
  // grouped by, and a right click on a column heading offers to group by the column, to remove it
  // from the grouping or to clear the grouping. `rows` names the rows in the bar's hint.
  void SetGroupView(bool on, const QString& rows = QStringLiteral("rows"));
  bool GroupView() const;
  // Groups a bound grid's rows by table columns, in order: they become the order the rows are read
  // in, which filters, new readings and a new binding whose table shows the columns keep. Columns
  // without a field are left out; an empty grouping keeps the order the rows have.
  void SetGrouping(const QStringList& fields);
  QStringList Grouping() const { return grouping_; }
  // The bar of the group view (null until the view is first turned on).
  QLabel* GroupingBar() const { return groupBar_; }

  // ---- Column footers -------------------------------------------------------------------
  // A line under the rows with a text below each column (grid_footer.cpp); hidden until shown.
  void SetColumnFooters(bool visible);
  bool ColumnFooters() const;
  void SetColumnFooterText(int column, const QString& text);
  QString ColumnFooterText(int column) const;

  // ---- Clipboard -------------------------------------------------------------------------
  // What Ctrl+C in the grid runs: the window's Copy command. Without one, the grid copies its
  // selected rows (all rows when none is selected) with CopyGridToClipboard.
  void SetCopyCommand(std::function<void()> copy) { copyCommand_ = std::move(copy); }
  // What Ctrl+V in the grid runs: the window's Paste command (none: the key does nothing).
  void SetPasteCommand(std::function<void()> paste) { pasteCommand_ = std::move(paste); }
  // How Paste imports a table text into the bound table.
  void SetPasteImporter(TableImporter importer) { importer_ = std::move(importer); }
  // Imports the clipboard's text through the importer, then reads the rows again. The columns of
  // the grid's own button and computed columns are left out, so that the grid's copy pastes back.
  // Every cell but an empty one is first checked as a typed cell would be; one that typing would
  // refuse stops the paste before anything is written, with a message naming its line and column.
  // False when nothing was written.
  bool Paste();

  // ---- Printing --------------------------------------------------------------------------
  GridPrintSettings& PrintSettings() { return printSettings_; }
  // The grid's printer and its settings (page set-up, printer choice).
  QPrinter& Printer();
  // Prints the rows on a printer; false when the printer could not be started.
  bool PrintTo(QPrinter& printer) const;
  // A grid printed among others, under its heading lines.
  struct PrintedGrid {
    const DataGrid* grid;
    QStringList headerLines;
  };
  // Prints the rows of `grids` one under the other, each under its heading lines, at the scale
  // of the widest; the first grid's footer on each page. False as PrintTo.
  static bool PrintGrids(QPrinter& printer, const std::vector<PrintedGrid>& grids);
  void Print();
  void PrintPreview();
  // Page set-up dialog, in landscape first when asked.
  void PageSetup(bool landscape = false);
  // The printer dialog; false when cancelled.
  bool SelectPrinter();

  // ---- Cell tips -------------------------------------------------------------------------
  void SetCellTips(std::function<QString(int row, int column)> tips);
  // The tips show once the pointer has rested `ms` milliseconds over a cell.
  void SetCellTipDelay(int ms);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // A cell edit was stored (after the validator and the write).
  void AfterColUpdate(int row, int column);
  // A filter cell was edited (a bound grid with auto filter has applied it already).
  void FilterChange(int column);
  // The current row or column changed.
  void RowColChange(int previousRow, int previousColumn);
  void ButtonClick(int column, int row);
  void AfterInsert(int row);
  void AfterUpdate(int row);
  void AfterDelete();

 private:
  // The column an edit goes into, when the cell takes typed input.
  const GridColumn* EditableColumn(int row, int column) const;
  // The validator's verdict on an entry: the value to store, or nullopt when it is refused. An
  // entry of the row being entered that could not be judged is kept as typed, `*unjudged` set.
  std::optional<QVariant> JudgeEntry(int row, int column, const GridColumn& col, const QString& text,
                                     bool* unjudged = nullptr);
  bool StorePendingCell(int row, int column, const GridColumn& col, const QVariant& entered, bool judged = true);
  // Judges the cells of the row being entered that could not be judged when they were typed; a
  // cell refused now is cleared. True when every cell stands.
  bool JudgePendingCells();
  bool StoreArrayCell(int row, int column, const QVariant& entered);
  bool StoreTableCell(int row, int column, const GridColumn& col, const QVariant& entered);
  // The values of a bound row that an edit and the row hook changed (the edited column always).
  static QVariantMap ChangedValues(const QVariantMap& before, const QVariantMap& after, const QString& edited);
  bool CommitCell(int row, int column, const QString& text);
  // Whether a bound grid's table is still in the database it was read from and, `toWrite`, free
  // to be changed by the user; says why not. Checked before anything of a write runs: the hooks
  // may write to other tables of the database.
  bool TableStillOpen(bool toWrite = true);
  // Shows why a write was refused; a row changed underneath makes the grid read its rows again.
  void ShowWriteError(const DbError& e);
  // Reads the bound rows again with the filter in force (the row being entered is dropped).
  void RereadRows();
  // Deletes rows (ascending) without asking; false when they were kept.
  bool DeleteRowsNow(const std::vector<int>& rows);
  // Why a pasted cell would be refused if it were typed; empty when it would be taken. `*unjudged`
  // is set when it could not be judged (the database held by another program).
  QString CellRefusal(const ColumnInfo& column, const QString& value, const QVariantMap* pastedRow = nullptr,
                      bool* unjudged = nullptr);
  // Why a pasted table text cannot be stored as typing would store it; empty when it can.
  QString PasteRefusal(const QString& text);
  // A pasted table text without the columns headed as the grid's unbound columns are, which no
  // column of the table takes.
  QString WithoutUnboundColumns(const QString& text) const;
  // Stores or, when the user agrees, drops unsaved input before the window closes; false keeps
  // the window open.
  bool SettleBeforeClose();
  // Stores the row being entered or edited once the keyboard focus has left the grid for another
  // part of its window or another window of the frame, as leaving the row does (a message box or
  // a drop-down list of the grid's own is no leaving).
  void OnFocusChanged(QWidget* old, QWidget* now);
  bool WriteArrayRow(int row);
  bool HandleKey(QKeyEvent* event);
  // Whether a key is one of the grid's own (HandleKey runs its command).
  bool OwnsKey(const QKeyEvent* event) const;
  void OnButtonClicked(int row, int column);
  void OnCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
  void OnFilterEdited(int column, const QString& text);
  void SyncFilterBar();
  void ShowError(const QString& text) const;
  QVariantMap TypedValues(const QVariantMap& values) const;
  void TrackColumnSelection(int section, bool extend);
  bool InsertValues(QVariantMap values, bool fromPending);
  void ApplyColumnSettings();
  void ShowGroupingBar();
  void ShowGroupMenu(const QPoint& at);

  Prompter& prompter_;
  GridModel* model_;
  GridView* view_;
  // The widths the window asked for, by column: a column fitted to its values is fitted again,
  // from that width, when its format changes.
  std::map<int, int> askedWidths_;
  void FitColumn(int column);
  QStringList wholeTextColumns_;
  // Widens the whole-text columns to the texts of rows `first` to `last`.
  void FitWholeTextColumns(int first = 0, int last = INT_MAX);
  // The advance of each character below kMeasuredCharacters in the view's font (-1: not measured
  // yet): a text of them is measured as their sum, so that reading many rows again measures only a
  // few texts whole.
  static constexpr char16_t kMeasuredCharacters = 0x300;
  std::vector<double> advances_;
  QFont advancesFont_;
  FilterBar* filterBar_;
  FooterBar* footerBar_ = nullptr;
  QLabel* groupBar_ = nullptr;
  QString groupRows_;
  QStringList grouping_;
  // The order the last grouping gave, which an empty grouping keeps.
  std::vector<SortKey> groupOrder_;
  std::unique_ptr<BoundTable> table_;
  bool allowDelete_ = false;
  bool autoFilter_ = true;
  bool tabAcrossSplits_ = false;
  FilterRule filterRule_ = FilterRule::StartsWith;
  QVariantMap insertDefaults_;
  QString validationTable_;
  CellValidator validator_;
  std::function<bool(GridRow&)> rowHook_;
  std::function<bool(int)> deleteHook_;
  TableImporter importer_;
  std::function<void()> copyCommand_;
  std::function<void()> pasteCommand_;
  GridPrintSettings printSettings_;
  // The printed columns: their widths and caption lines at the printer's resolution.
  struct PaperColumns {
    std::vector<int> columns;
    std::vector<double> widths;
    std::vector<QStringList> captions;
    int captionLines = 1;
    double total = 0;
    double pad = 0;   // a text's margin in its cell
    double line = 0;  // a row's height
  };
  PaperColumns ColumnsOnPaper(const QPrinter& printer) const;
  std::unique_ptr<QPrinter> printer_;
  int colStart_ = -1;
  int colEnd_ = -1;
  int colAnchor_ = -1;
  int dirtyRow_ = -1;
};

}  // namespace kw::gui::session
