#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>

#include "data_grid_fixture.h"

using kw::test::DataGridTest;

namespace {

class GridGroupingTest : public DataGridTest {
 protected:
  GridGroupingTest() {
    // Two types, so that a grouping by TYPE and NAME differs from either order alone.
    db.exec("UPDATE CLIMATE SET TYPE = 'S' WHERE CLIMATEID IN ('6910', '6913')");
    grid.Rebind();
  }

  // A right click on a column heading: the texts of the menu's enabled items; the item `choose`
  // is chosen, then the menu closes.
  QStringList headingMenu(const QString& column, const QString& choose = {}) {
    QHeaderView* header = grid.view()->horizontalHeader();
    emit header->customContextMenuRequested(QPoint(header->sectionViewportPosition(grid.ColumnIndex(column)) + 2, 2));
    auto* menu = grid.findChild<QMenu*>(QStringLiteral("GroupMenu"));
    if (!menu) return {QStringLiteral("no menu")};
    QStringList enabled;
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->isEnabled()) enabled << a->text();
      if (a->text() == choose) chosen = a;
    }
    if (chosen) chosen->trigger();
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return enabled;
  }
  QStringList ids() const {
    QStringList ids;
    for (int r = 0; r < grid.RowCount(); ++r) ids << grid.Value(r, "CLIMATEID").toString();
    return ids;
  }
  QString bar() const { return grid.GroupingBar() ? grid.GroupingBar()->text() : QStringLiteral("no bar"); }
};

}  // namespace

TEST_F(GridGroupingTest, TheHeadingMenuGroupsTheRowsAndTheBarNamesTheGrouping) {
  EXPECT_FALSE(grid.GroupView());
  EXPECT_EQ(grid.view()->horizontalHeader()->contextMenuPolicy(), Qt::DefaultContextMenu);
  grid.SetGroupView(true, "stations");
  ASSERT_TRUE(grid.GroupView());
  EXPECT_EQ(grid.layout()->indexOf(grid.GroupingBar()), 0) << "the bar is above the filter bar and the header";
  EXPECT_EQ(bar(), "Right-click a column heading to group the stations by that column.");
  ASSERT_EQ(ids(), QStringList({"6910", "6911", "6912", "6913"}));

  EXPECT_EQ(headingMenu("TYPE", "Group by TYPE"), QStringList{"Group by TYPE"}) << "nothing to clear yet";
  EXPECT_EQ(bar(), "Grouped by: TYPE");
  EXPECT_EQ(headingMenu("NAME", "Group by NAME"), QStringList({"Group by NAME", "Clear the grouping"}));
  EXPECT_EQ(bar(), "Grouped by: TYPE, NAME");
  EXPECT_EQ(grid.Grouping(), QStringList({"TYPE", "NAME"}));
  EXPECT_EQ(ids(), QStringList({"6910", "6913", "6912", "6911"})) << "S: O'Brien, Oslo; T: 50 off, 50%off";

  // A computed column has no field to group by.
  grid.InsertComputedColumn(grid.ColumnCount(), "Count", [](int) { return 1; });
  EXPECT_EQ(headingMenu("Count"), QStringList{"Clear the grouping"});

  EXPECT_EQ(headingMenu("TYPE", "Remove TYPE from the grouping"),
            QStringList({"Remove TYPE from the grouping", "Clear the grouping"}));
  EXPECT_EQ(bar(), "Grouped by: NAME");
  EXPECT_EQ(ids(), QStringList({"6912", "6911", "6910", "6913"})) << "50 off, 50%off, O'Brien, Oslo";

  // Cleared, the grouping leaves the rows in the order they have.
  headingMenu("NAME", "Clear the grouping");
  EXPECT_TRUE(grid.Grouping().isEmpty());
  EXPECT_EQ(bar(), "Right-click a column heading to group the stations by that column.");
  EXPECT_EQ(ids(), QStringList({"6912", "6911", "6910", "6913"}));

  // Turned off, the bar goes and a right click on a heading no longer offers the grouping.
  grid.SetGroupView(false);
  EXPECT_FALSE(grid.GroupView());
  EXPECT_EQ(grid.view()->horizontalHeader()->contextMenuPolicy(), Qt::DefaultContextMenu);
}

TEST_F(GridGroupingTest, FiltersNewReadingsAndANewBindingKeepTheGroupingsOrder) {
  grid.SetGroupView(true);
  grid.SetGrouping({"name"});
  EXPECT_EQ(bar(), "Grouped by: NAME") << "the field as the table spells it";

  typeFilter("NAME", "50");
  EXPECT_EQ(ids(), QStringList({"6912", "6911"}));
  db.exec("INSERT INTO CLIMATE (CLIMATEID, NAME, TYPE) VALUES ('6900', '50 A', 'T')");
  ASSERT_TRUE(grid.Rebind());
  EXPECT_EQ(ids(), QStringList({"6900", "6912", "6911"}));
  typeFilter("NAME", "");
  EXPECT_EQ(ids(), QStringList({"6900", "6912", "6911", "6910", "6913"}));

  // The order of a cleared grouping stays too.
  grid.SetGrouping({});
  grid.ClearGridFilter();
  EXPECT_EQ(ids(), QStringList({"6900", "6912", "6911", "6910", "6913"}));

  // Bound again, to a table that shows the column: grouped as before; to one that does not: the
  // grouping is dropped and the binding's own order holds.
  grid.SetGrouping({"NAME"});
  ASSERT_TRUE(grid.Bind(db, kw::session::GridSource{"CLIMATE", {}, {}, {{"CLIMATEID"}}}));
  EXPECT_EQ(bar(), "Grouped by: NAME");
  EXPECT_EQ(ids(), QStringList({"6900", "6912", "6911", "6910", "6913"}));
  ASSERT_TRUE(grid.Bind(db, kw::session::GridSource{"CLIMATE", {"CLIMATEID", "TYPE"}, {}, {{"CLIMATEID"}}}));
  EXPECT_TRUE(grid.Grouping().isEmpty());
  EXPECT_EQ(ids(), QStringList({"6900", "6910", "6911", "6912", "6913"}));
  EXPECT_TRUE(env.prompter.messages().isEmpty());
}
