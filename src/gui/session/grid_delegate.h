#pragma once
// How a data grid's cells are drawn and edited beyond plain text: drop-down lists for columns
// that have one, a push button in every row of a button column, and a check box, centred, in the
// cells of a yes/no column, ticked and cleared by a click on it or the space key.

#include <QStyledItemDelegate>
#include <functional>

#include "gui/session/grid_model.h"

namespace kw::gui::session {

class GridDelegate : public QStyledItemDelegate {
 public:
  // `clicked` runs when a row's button is released over it.
  using ButtonFunction = std::function<void(int row, int column)>;

  GridDelegate(const GridModel& model, ButtonFunction clicked, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 private:
  // The column of a cell; nullptr outside the columns.
  const GridColumn* ColumnOf(const QModelIndex& index) const;
  // A button cell of a stored row (the new-row line has no buttons).
  bool IsButton(const QModelIndex& index) const;
  // A cell of a yes/no column.
  bool IsCheckBox(const QModelIndex& index) const;

  const GridModel& model_;
  ButtonFunction clicked_;
};

}  // namespace kw::gui::session
