// The grids of the demo show the names and ids that tell their rows apart whole, at their longest.

#include <gtest/gtest.h>

#include <QStyle>

#include "gui/session/data_grid.h"
#include "window_list.h"

namespace kw::test {
namespace {

// One case: the window key OpenProgramWindow opens, the column ColumnIndex looks up and an
// optional one-parameter UPDATE.
struct NamedColumn {
  const char* window;
  const char* column;              // field name or caption
  const char* lengthen = nullptr;  // stores the longest name the column takes in its rows
};

// gtest calls this to print a case in its failure messages.
void PrintTo(const NamedColumn& named, std::ostream* os) { *os << named.window << " " << named.column; }

class WholeNamesOnDemo : public ::testing::TestWithParam<NamedColumn> {};

TEST_P(WholeNamesOnDemo, EveryRowShowsItWhole) {
  const NamedColumn& named = GetParam();
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  // The UPDATE has no WHERE, so every row of the table gets the long name.
  if (named.lengthen)
    o.session.MainConnection.exec(QString::fromLatin1(named.lengthen),
                                  {QStringLiteral("Space heating-Large office buildings, 22 kV, Nordby")});
  QWidget* window = OpenProgramWindow(o, QLatin1String(named.window));
  ASSERT_NE(window, nullptr);
  int checked = 0;
  for (const gui::session::DataGrid* grid : window->findChildren<gui::session::DataGrid*>()) {
    const int c = grid->ColumnIndex(QLatin1String(named.column));
    if (c < 0 || grid->RowCount() == 0) continue;
    ++checked;
    // A cell's text plus the focus-frame margin and one pixel on each side must fit the column
    // width.
    const QFontMetrics metrics(grid->view()->font());
    const int margin = grid->view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid->view()) + 1;
    for (int row = 0; row < grid->RowCount(); ++row)
      EXPECT_LE(metrics.horizontalAdvance(grid->Text(row, c)) + 2 * margin, grid->ColumnWidth(c))
          << grid->objectName().toStdString() << ": " << grid->Text(row, c).toStdString();
  }
  // Fails a case whose column no grid of the window shows with rows, so it cannot pass unchecked.
  EXPECT_GT(checked, 0) << "no grid lists " << named.column;
}

INSTANTIATE_TEST_SUITE_P(Grids, WholeNamesOnDemo,
                         ::testing::Values(NamedColumn{"classification", "NAME"},
                                           NamedColumn{"climate", "NAME", "UPDATE CLIMATE SET NAME = ?"},
                                           NamedColumn{"customer-types", "NAME", "UPDATE TOTALLOADNAME SET NAME = ?"},
                                           NamedColumn{"enduse-types", "Name\n", "UPDATE ENDUSENAME SET NAME = ?"},
                                           NamedColumn{"profile-editor", "SEASONID"},
                                           NamedColumn{"adjust-tariff", "Customer"}),
                         [](const ::testing::TestParamInfo<NamedColumn>& info) {
                           // Parameter names may hold only letters, digits and underscores, so the
                           // dashes of the window key are removed.
                           return QString::fromLatin1(info.param.window).remove('-').toStdString();
                         });

}  // namespace
}  // namespace kw::test
