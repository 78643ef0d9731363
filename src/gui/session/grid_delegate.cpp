#include "gui/session/grid_delegate.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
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

bool GridDelegate::IsCheckBox(const QModelIndex& index) const { return model_.IsYesNo(index.column()); }

namespace {

QStyle* StyleOf(const QStyleOptionViewItem& option) {
  return option.widget ? option.widget->style() : QApplication::style();
}

// Where a check box cell draws its box: in the middle of the cell.
QRect CheckBoxRect(const QStyleOptionViewItem& option) {
  QStyle* style = StyleOf(option);
  const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                   style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
  return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}

// Ticks a check box cell that is clear and clears one that is ticked, when the cell takes input.
bool Toggle(QAbstractItemModel* model, const QModelIndex& index) {
  const Qt::ItemFlags flags = index.flags();
  if (!(flags & Qt::ItemIsEnabled) || !(flags & Qt::ItemIsUserCheckable)) return false;
  const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  return true;
}

// The text an editor holds; a null text for an editor that holds none.
QString EditorText(const QWidget* editor) {
  if (const auto* combo = qobject_cast<const QComboBox*>(editor)) return combo->currentText();
  if (const auto* line = qobject_cast<const QLineEdit*>(editor)) return line->text();
  return {};
}

// The property in which an editor keeps the text it was opened with.
constexpr char kOpenedText[] = "kwOpenedText";

// Keeps what the editor shows now as the text it was opened with.
void KeepOpenedText(QWidget* editor) { editor->setProperty(kOpenedText, EditorText(editor)); }

// Whether the user left the editor's text as it was opened: a cell passed through, whose text was
// not changed, is neither judged nor stored.
bool Unchanged(const QWidget* editor) {
  const QVariant opened = editor->property(kOpenedText);
  const QString text = EditorText(editor);
  return opened.isValid() && !text.isNull() && text == opened.toString();
}

}  // namespace

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (IsCheckBox(index)) {
    // The cell as any other (background, selection, focus), with the box in place of its text.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text.clear();
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    QStyle* style = StyleOf(cell);
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    QStyleOptionViewItem box = cell;
    box.rect = CheckBoxRect(option);
    box.state &= ~QStyle::State_HasFocus;
    box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, cell.widget);
    return;
  }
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
  if (IsCheckBox(index)) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || !CheckBoxRect(option).contains(me->position().toPoint())) return false;
        // A press makes the cell current as on any cell; the release ticks or clears the box; the
        // second click of a double click does nothing more.
        if (event->type() == QEvent::MouseButtonPress) return false;
        if (event->type() == QEvent::MouseButtonDblClick) return true;
        return Toggle(model, index);
      }
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Any other key opens the cell for typing.
        if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
        return Toggle(model, index);
      }
      default:
        return false;
    }
  }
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
    int entry = -1;
    for (int i = 0; i < combo->count() && entry < 0; ++i) {
      if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0) entry = i;
    }
    combo->setCurrentIndex(entry);
    if (entry < 0) combo->setEditText(text);
  } else {
    QStyledItemDelegate::setEditorData(editor, index);
  }
  KeepOpenedText(editor);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // Tab through a cell opens its editor and closes it again: what the cell holds stays, unjudged.
  if (Unchanged(editor)) return;
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // A picked entry shows its key, and a typed one is what was typed.
    model->setData(index, combo->currentText(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  // A check box cell typed into is a text cell while it is open: the editor covers the box too.
  if (IsCheckBox(index)) {
    editor->setGeometry(option.rect);
    return;
  }
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

}  // namespace kw::gui::session
