#pragma once
// The selection of metered customers in the analysis window: the filter cells of the register
// grid, the selection text that the recipe stores (SQLSTMT) and the bound conditions both turn
// into. The text keeps its stored form — conditions such as NAME LIKE 'Ab%',
// TARIFFID = 'H1 ' trimmed and (TARIFFID = 'H1' OR TARIFFID = 'H2'), joined by " AND " — but it
// never reaches a statement: it is parsed back into cells, and the cells give the conditions.
//
// A cell asks for (first rule that applies):
// - text holding " OR " (any letter case): the column equals the text before it or the text after
//   it (each without its trailing blanks; only the first " OR " splits);
// - text holding "*" or "%": the trimmed text as a pattern, both standing for any text;
// - text not ending in a blank: values that begin with the text;
// - empty text: nothing;
// - text ending in a blank: the column equals the text without its trailing blanks.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "session/database.h"

namespace kw::analysis {

// One filter cell: the register column it stands under and the text typed into it.
struct SelectionCell {
  QString Field;
  QString Text;
};

// The selection text of the cells, in their order. An apostrophe in a value is written doubled,
// so that the text reads back to the same cell.
QString BuildFilterText(const std::vector<SelectionCell>& cells);

// The bound conditions the cells ask for, in their order.
session::Where SelectionWhere(const std::vector<SelectionCell>& cells);

// A stored selection text read back into cells, one per condition, each named by the column of
// `columns` it stands on (catalog spelling), so that the cell selects what the condition
// selected and builds back to it. A LIKE value that only ends in "%" (blanks after it aside)
// comes back without it, any other pattern as it stands, a LIKE value without a wildcard and an
// equality with one blank after it, an equality on a value holding a wildcard as "a* OR ", an OR
// pair as "a OR b" and a blank (blanks after a value and around a pattern dropped, as the cells
// drop them). Reading ends at a remainder without " LIKE " or " = " (Complete is then false); a
// condition that cannot be read or that no cell asks for (a value holding " OR " where a cell
// would split it, an OR pair with an empty second value), or one on a column that `columns`
// lacks, refuses the whole text with the reason in Error.
struct SavedFilter {
  std::vector<SelectionCell> Cells;
  bool Complete = true;
  QString Error;
  bool ok() const { return Error.isEmpty(); }
};
SavedFilter ApplySavedFilter(const QString& stored, const QStringList& columns);

// The conditions on SINGLECUSTINFO of the metered database `db` that a stored selection text asks
// for (an empty or blank text: none). Nothing, with the reason in `error`, for a text that cannot
// be read whole or names a column the register lacks.
std::optional<session::Where> CustomerSelection(const session::Connection& db, const QString& stored, QString& error);

}  // namespace kw::analysis
