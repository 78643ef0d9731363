#pragma once
// The table commands of the spreadsheet window, on its cell array.

#include <QString>
#include <vector>

#include "session/cell_array.h"

namespace kw::common {

// The width, in twips, of each column but the first (which is three times as wide) when a
// table of `columns` columns is loaded into a grid `gridWidthTwips` wide: the grid's width less
// 120 shared by the columns plus two, rounded (halves to even) and held within 1000 to 2000.
int SpreadsheetColumnWidth(double gridWidthTwips, int columns);

// Deletes the columns first … last: the columns to their right move left into their place and
// the array loses as many columns at its end.
void DeleteColumns(session::CellArray& cells, int first, int last);

// In the given rows, every cell whose text equals `from` exactly (whole cell, case and blanks
// included) becomes `to`. Returns the number of cells changed.
int ReplaceInRows(session::CellArray& cells, const std::vector<int>& rows, const QString& from, const QString& to);

}  // namespace kw::common
