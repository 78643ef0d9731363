#include "gui/session/grid_delegate.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <vector>

namespace kw::gui::session {

GridDelegate::GridDelegate(const GridModel& model, ButtonFunction clicked, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), clicked_(std::move(clicked)) {}

const GridColumn* GridDelegate::ColumnOf(const QModelIndex& index) const {
  return model_.ValidColumn(index.column()) ? &model_.Column(index.column()) : nullptr;
}

bool GridDelegate::IsButton(const QModelIndex& index) const {
  const GridColumn* col = ColumnOf(index);
  return col && col->isButton && !model_.IsNewLine(index.row());
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (IsButton(index)) {
    QStyleOptionButton button;
    button.rect = option.rect.adjusted(1, 1, -1, -1);
    button.text = ColumnOf(index)->buttonText;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    return;
  }
  QStyledItemDelegate::paint(painter, option, index);
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
  if (IsButton(index) && event->type() == QEvent::MouseButtonRelease) {
    const auto* me = static_cast<QMouseEvent*>(event);
    if (option.rect.contains(me->position().toPoint())) {
      clicked_(index.row(), index.column());
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  const GridColumn* col = ColumnOf(index);
  QWidget* editor = nullptr;
  QLineEdit* line = nullptr;
  if (col && !col->list.empty()) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // A drop-down grid: the key in the first column, the columns that describe it beside it. Only
    // the key goes into the cell's editor, so picking any entry stores its key, also where several
    // entries share one.
    int columns = 1;
    for (const ListItem& item : col->list) columns = std::max(columns, 1 + static_cast<int>(item.texts.size()));
    auto* items = new QStandardItemModel(0, columns, combo);
    std::vector<bool> filled(static_cast<size_t>(columns), false);
    filled[0] = true;
    for (const ListItem& item : col->list) {
      auto* key = new QStandardItem(item.value);
      key->setData(item.value, Qt::UserRole);  // what the entry stores
      QList<QStandardItem*> cells{key};
      for (int c = 1; c < columns; ++c) {
        const QString text = item.texts.value(c - 1);
        cells << new QStandardItem(text);
        if (!text.isEmpty()) filled[static_cast<size_t>(c)] = true;
      }
      items->appendRow(cells);
    }
    auto* list = new QTableView(combo);
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->setShowGrid(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setWordWrap(false);
    list->setTextElideMode(Qt::ElideNone);
    combo->setModel(items);
    combo->setView(list);
    combo->setModelColumn(0);
    for (int c = 0; c < columns; ++c) list->setColumnHidden(c, !filled[static_cast<size_t>(c)]);
    list->resizeColumnsToContents();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The list opens at least as wide as its widest entry.
    int width = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    for (int c = 0; c < columns; ++c) {
      if (!list->isColumnHidden(c)) width += list->columnWidth(c);
    }
    list->setMinimumWidth(width);
    editor = combo;
    line = combo->lineEdit();
  } else {
    editor = QStyledItemDelegate::createEditor(parent, option, index);
    line = qobject_cast<QLineEdit*>(editor);
  }
  // The editor takes no more than the column holds, rather than refusing a longer entry later.
  if (line && col && col->dataWidth > 0) line->setMaxLength(col->dataWidth);
  return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    const QString text = index.data(Qt::EditRole).toString();
    for (int i = 0; i < combo->count(); ++i) {
      if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
        combo->setCurrentIndex(i);
        return;
      }
    }
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // A picked entry shows its key, and a typed one is what was typed.
    model->setData(index, combo->currentText(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace kw::gui::session
