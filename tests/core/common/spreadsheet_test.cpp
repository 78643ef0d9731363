/*
 * Tests spreadsheet helpers: the column width for a total and a column count, deleting a run of
 * columns from a CellArray, and replacing whole-cell matches in chosen rows.
 */
#include "common/spreadsheet.h"

#include <gtest/gtest.h>

using namespace kw::common;
using kw::session::CellArray;

TEST(Spreadsheet, ColumnWidthIsHeldWithinLimits) {
  // The results stay between 1000 and 2000; 30 columns gives the lower end and 2 columns the upper
  // end.
  EXPECT_EQ(SpreadsheetColumnWidth(14700, 8), 1458);
  EXPECT_EQ(SpreadsheetColumnWidth(14700, 30), 1000);
  EXPECT_EQ(SpreadsheetColumnWidth(14700, 2), 2000);
}

TEST(Spreadsheet, DeleteColumnsMovesTheRightColumnsLeft) {
  CellArray a;
  for (int c = 0; c < 6; ++c) a.SetCell(0, c, QString::number(c));
  DeleteColumns(a, 2, 3);
  ASSERT_EQ(a.ColumnCount(), 4);
  EXPECT_EQ(a.Row(0), QStringList({"0", "1", "4", "5"}));
  // Only two columns remain from index 2 onward, so the second call removes just those two.
  DeleteColumns(a, 2, 3);
  EXPECT_EQ(a.Row(0), QStringList({"0", "1"}));
}

TEST(Spreadsheet, ReplaceOnlyWholeCellsOfTheGivenRows) {
  CellArray a;
  a.AppendRow({"x", "xx", "X"});
  a.AppendRow({"x", "x", "y"});
  // Only the cell that is exactly "x" changes: "xx" and the upper-case "X" stay, and row 1 is
  // untouched because it is not listed.
  EXPECT_EQ(ReplaceInRows(a, {0}, "x", "z"), 1);
  EXPECT_EQ(a.Row(0), QStringList({"z", "xx", "X"}));
  EXPECT_EQ(a.Row(1), QStringList({"x", "x", "y"}));
}
