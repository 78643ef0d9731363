#pragma once
// The table view of a data grid: the cell pointer's keyboard rules (arrows on or off, wrapping at
// a row's end) and the grid's own keys, which the grid handles before the view does.

#include <QTableView>
#include <functional>

namespace kw::gui::session {

class GridView : public QTableView {
 public:
  // Handles a key pressed while no cell is being edited; true when it was the grid's key.
  using KeyFunction = std::function<bool(QKeyEvent* event)>;
  // Whether a key is one of the grid's own: the grid takes it before any shortcut of the window,
  // whose document windows may each have one for the same key.
  using OwnsKeyFunction = std::function<bool(const QKeyEvent* event)>;

  GridView(KeyFunction keys, OwnsKeyFunction owns, QWidget* parent);

  void SetAllowArrows(bool allow) { allowArrows_ = allow; }
  void SetWrapCellPointer(bool wrap) { wrapCellPointer_ = wrap; }
  // Stores what the open cell editor holds and closes it, as leaving the cell would.
  void CommitEditor();
  bool Editing() const { return state() == EditingState; }
  using QTableView::edit;

 protected:
  // A check box cell is ticked with the mouse, not opened for typing by a double click.
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  KeyFunction keys_;
  OwnsKeyFunction owns_;
  bool allowArrows_ = true;
  bool wrapCellPointer_ = false;
};

}  // namespace kw::gui::session
