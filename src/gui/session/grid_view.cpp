#include "gui/session/grid_view.h"

#include <QKeyEvent>

namespace kw::gui::session {

GridView::GridView(KeyFunction keys, OwnsKeyFunction owns, QWidget* parent)
    : QTableView(parent), keys_(std::move(keys)), owns_(std::move(owns)) {}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex cur = currentIndex();
  const bool arrow = action == MoveLeft || action == MoveRight || action == MoveUp || action == MoveDown;
  if (arrow && !allowArrows_ && cur.isValid()) return cur;
  if (wrapCellPointer_ && cur.isValid() && (action == MoveRight || action == MoveLeft)) {
    int first = -1, last = -1;
    for (int c = 0; c < model()->columnCount(); ++c) {
      if (isColumnHidden(c)) continue;
      if (first < 0) first = c;
      last = c;
    }
    if (action == MoveRight && cur.column() == last && cur.row() + 1 < model()->rowCount())
      return model()->index(cur.row() + 1, first);
    if (action == MoveLeft && cur.column() == first && cur.row() > 0) return model()->index(cur.row() - 1, last);
  }
  return QTableView::moveCursor(action, modifiers);
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (trigger == DoubleClicked && (index.flags() & Qt::ItemIsUserCheckable)) return false;
  return QTableView::edit(index, trigger, event);
}

void GridView::CommitEditor() {
  if (state() != EditingState) return;
  // The open editor is the viewport's child that is not hidden (closed editors are hidden until
  // they are deleted; the grid keeps no persistent editors).
  for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isHidden()) continue;
    commitData(w);
    closeEditor(w, QAbstractItemDelegate::NoHint);
    return;
  }
}

bool GridView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && state() != EditingState &&
      owns_(static_cast<const QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QTableView::event(event);
}

void GridView::keyPressEvent(QKeyEvent* event) {
  if (state() != EditingState && keys_(event)) return;
  QTableView::keyPressEvent(event);
}

}  // namespace kw::gui::session
