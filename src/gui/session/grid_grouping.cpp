// The group view of a data grid: the grouping bar above the header and the menu on the column
// headings. Grouping sorts a bound grid's rows by the grouped columns; the rows stay one list.

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "gui/session/data_grid.h"
#include "gui/session/grid_view.h"

namespace kw::gui::session {

void DataGrid::SetGroupView(bool on, const QString& rows) {
  QHeaderView* header = view_->horizontalHeader();
  if (!groupBar_) {
    groupBar_ = new QLabel(this);
    groupBar_->setObjectName(QStringLiteral("GroupingBar"));
    groupBar_->setFrameShape(QFrame::StyledPanel);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, groupBar_);
    connect(header, &QWidget::customContextMenuRequested, this, &DataGrid::ShowGroupMenu);
  }
  groupRows_ = rows;
  groupBar_->setVisible(on);
  header->setContextMenuPolicy(on ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
  ShowGroupingBar();
}

bool DataGrid::GroupView() const { return groupBar_ && !groupBar_->isHidden(); }

void DataGrid::SetGrouping(const QStringList& fields) {
  QStringList grouping;
  for (const QString& name : fields) {
    const QString field = DataField(ColumnIndex(name));
    if (table_ && !field.isEmpty() && !grouping.contains(field)) grouping << field;
  }
  // The rows are read again in the new order: the row being entered is stored first.
  if (!grouping.isEmpty() && !CommitPendingRow()) return;
  grouping_ = grouping;
  ShowGroupingBar();
  // An empty grouping keeps the order the rows have.
  if (grouping_.isEmpty()) return;
  groupOrder_.clear();
  for (const QString& field : grouping_) groupOrder_.push_back({field});
  table_->setOrder(groupOrder_);
  RereadRows();
}

void DataGrid::ShowGroupingBar() {
  if (!groupBar_) return;
  groupBar_->setText(
      grouping_.isEmpty()
          ? QStringLiteral("Right-click a column heading to group the %1 by that column.").arg(groupRows_)
          : QStringLiteral("Grouped by: ") + grouping_.join(QStringLiteral(", ")));
}

void DataGrid::ShowGroupMenu(const QPoint& at) {
  QHeaderView* header = view_->horizontalHeader();
  const QString field = table_ ? DataField(header->logicalIndexAt(at)) : QString();
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("GroupMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (!field.isEmpty()) {
    const bool grouped = grouping_.contains(field);
    QAction* toggle = menu->addAction(grouped ? QStringLiteral("Remove %1 from the grouping").arg(field)
                                              : QStringLiteral("Group by %1").arg(field));
    connect(toggle, &QAction::triggered, this, [this, field] {
      QStringList fields = grouping_;
      if (!fields.removeOne(field)) fields << field;
      SetGrouping(fields);
    });
  }
  QAction* clear = menu->addAction(QStringLiteral("Clear the grouping"));
  clear->setEnabled(!grouping_.isEmpty());
  connect(clear, &QAction::triggered, this, [this] { SetGrouping({}); });
  menu->popup(header->mapToGlobal(at));
}

}  // namespace kw::gui::session
