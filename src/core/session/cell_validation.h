#pragma once
// The one rule set every editing grid (and the profile imports) checks entered values with: for
// each column name of the model tables, what a valid value is — a numeric range, a small set of
// codes, a date, free text, or a key that must exist in the table that owns it.

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "session/database.h"
#include "session/grid_hooks.h"

namespace kw::session {

class Session;

// Where a value judged comes from: typed into a grid, a box or a prompt, where a grouped number is
// ambiguous and refused; or read from a file, a pasted text or a stored row, whose numbers keep the
// reading files give them.
enum class ValueFrom { Typed, File };

// True when `value` is valid for the column (its name compared without regard to letter case).
// `table` is the table being edited or imported into ("" when there is none); a rule given for
// that table's column holds there over the column's own rule (ENERGY of CUSTOMERALLOCATION,
// TARIFFID of TARIFF, the ids of CUSTENDUSE), and a key reference to `table` itself only has to
// fit its column. Key references are looked up on `db`. Names that are numbers
// (hour and interval columns) take empty text or a number; names that begin with "H-" take
// anything; any other column of the schema without a rule of its own takes what its type holds
// (of `table`'s column of that name, else of the first table that has one). A name that no table
// holds shows "Error in validfield , no code for field: " and the name, and the value is valid.
// A key lookup that finds the database held by another program throws DatabaseInUse: it says
// nothing of the value. `from` tells how its numbers read.
bool validfield(Session& s, Connection& db, const QString& column, const QString& value, const QString& table,
                ValueFrom from = ValueFrom::Typed);

// Whether `value` holds to the rule of the column `column` of `table` (as validfield), for a reader
// that checks a value before it has a row to store; a key reference, and a column without a rule of
// its own, count as held here (the row's writer judges them).
bool ValueHolds(const QString& table, const QString& column, const QString& value, ValueFrom from = ValueFrom::Typed);

// Whether an empty cell of the column stores Null rather than 0: where its rule takes empty text as a
// value of its own (RESISTANCECOEFF; the hour and interval columns), where 0 is no value of the
// column (its rule refuses it, as a reactive price above 0), and where the program reads the column
// unset otherwise than as 0 (an analysis's recipe, read as the analysis's defaults; a type's
// MULTIPLE, read as 1, and ENERGY, no energy known; a metered day's LOCALHOURS) — the program exports a value it left
// unset (a type never analysed, a price not given) as an empty cell, which so reads back unset. Elsewhere an empty
// number or yes/no cell is the 0 it always stored.
bool EmptyStaysEmpty(const QString& table, const QString& column);

// Whether an empty cell of a text column stores Null rather than empty text: the texts of an
// analysis's recipe (the metered database, the selection, the calendar of a type or an end use),
// which the analysis reads unset as its own defaults (the database and calendar the user has) and
// empty text as given; and the market, sector and heating of a type, which only a type imported
// from market shapes has. Elsewhere an empty text cell is the empty text it always stored.
bool EmptyTextStaysUnset(const QString& table, const QString& column);

// The first cell of a row of `table` (its `columns`, the cells' texts in the same order) that the
// rules of the table refuse: each cell is held to the rule its window holds it to when it is typed
// or pasted (validfield, with the table, its numbers read as a file's), whatever door the row comes
// in by — a table text, a paste, a calendar file. Key references are left to the door: a file may
// name rows that it or a later command brings (a new database's countries, the grid a case names,
// the customer types of profile planes before Update keys). An empty cell outside the key is what
// the program writes for a value it left unset (a type never analysed, an end use's recipe, a
// central-network row without reactive prices): it is taken, and stores as EmptyStaysEmpty says.
// A case's row is the exception, whose window fills in every number a case needs: there an empty
// number cell is the 0 it stores and refused where the window refuses 0 (CONFIDENCE,
// INTEGRATIONPERIOD, NCL, the case's period). A column without a rule of its own or of the schema
// (a column a database keeps beside the schema's) is not judged either, nor a table the schema does
// not hold. Nothing when every cell holds.
std::optional<qsizetype> RowFault(Session& s, Connection& db, const QString& table,
                                  const std::vector<ColumnInfo>& columns, const QStringList& cells);

// True when `value` exists as key `keyColumn` of `owningTable`. A text longer than the key
// column's defined size does not exist (no query runs); a table's own key column is not checked
// against itself (`owningTable` equal to `editedTable`). A failing lookup shows the database's
// description and counts as not existing; one of a database another program holds throws
// DatabaseInUse.
bool ExistsInTable(Session& s, Connection& db, const QString& owningTable, const QString& keyColumn,
                   const QString& value, const QString& editedTable);

// The rule of a temperature (TEMPERATURE, TLOW, THIGH, TYPICALTEMP), both ends included: -100
// also marks a missing day. Every reader of temperatures from outside holds its values to it.
inline constexpr double kLowestTemperature = -100;
inline constexpr double kHighestTemperature = 150;
inline bool TemperatureInRule(double t) { return t >= kLowestTemperature && t <= kHighestTemperature; }

inline const QString kInvalidCellMessage =
    QStringLiteral("The data you have entered is invalid, the cell contents will not be altered.");

// The check a grid runs before an edited cell reaches the database: a valid entry stands; an
// invalid one is refused with kInvalidCellMessage, which the grid shows, and the cell keeps its
// old value (an empty or Null old value included).
CellVerdict ValidateGridCell(Session& s, Connection& db, const QString& table, const QString& column,
                             const QString& newText);

// The check of a cell that holds a number or nothing (a day's interval values): anything else, a
// number beyond what a stored curve holds (a float) among it, is refused with kInvalidCellMessage,
// as ValidateGridCell refuses it for an hour or interval column.
CellVerdict ValidateNumberCell(const QString& newText);

// The grid hook of the model tables: ValidateGridCell on the session's main connection.
CellValidator ModelCellValidator(Session& s);

// A check whose lookups find the database held by another program judges nothing: the verdict is
// Unjudged with kDatabaseInUse, never an invalid value. Every grid holds its check to it.
CellValidator UnjudgedWhileInUse(CellValidator validator);

}  // namespace kw::session
