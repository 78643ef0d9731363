#include "common/spreadsheet.h"

#include <algorithm>
#include <cmath>

namespace kw::common {

int SpreadsheetColumnWidth(double gridWidthTwips, int columns) {
  const double w = std::nearbyint((gridWidthTwips - 120.0) / (columns + 2));
  return static_cast<int>(std::clamp(w, 1000.0, 2000.0));
}

void DeleteColumns(session::CellArray& cells, int first, int last) {
  const int lastIndex = cells.ColumnCount() - 1;
  if (first < 0 || last < first || last > lastIndex) return;
  for (int c = last + 1; c <= lastIndex; ++c) {
    for (int r = 0; r < cells.RowCount(); ++r) cells.SetCell(r, first + (c - last - 1), cells.Cell(r, c));
  }
  for (int n = 0; n < last - first + 1; ++n) cells.DeleteColumn(cells.ColumnCount() - 1);
}

int ReplaceInRows(session::CellArray& cells, const std::vector<int>& rows, const QString& from, const QString& to) {
  int changed = 0;
  for (const int r : rows) {
    for (int c = 0; c < cells.ColumnCount(); ++c) {
      if (r < cells.RowCount() && cells.Cell(r, c) == from) {
        cells.SetCell(r, c, to);
        ++changed;
      }
    }
  }
  return changed;
}

}  // namespace kw::common
