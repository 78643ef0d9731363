#pragma once
// Schema upkeep of older main databases (columns and tables added in place) and the small
// catalog and value queries the rest of the program uses.

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "session/database.h"

namespace kw::session {

class Prompter;

// Adds the columns and tables that newer versions read, each only when missing.
void UpdateDatabaseStructure(Connection& db, Prompter& prompter);

// Appends a column unless the table has one of that name (letter case ignored). Returns true
// when the column was added; a failure shows "Error in createNewField:" and the reason.
bool createNewField(Connection& db, Prompter& prompter, const QString& table, const QString& column, ColumnType type,
                    int size);

// Adds a table of the schema that the database lacks (with its columns and key). Does nothing,
// without a message, for an existing table or a name the schema does not know.
void CreateTable(Connection& db, const QString& name);

// Renames an old table CASE to CASEDATA; true when it did.
bool RenameCaseTable(Connection& db);

// The columns of a table in catalog order, with types, sizes and key flags; empty when the
// table does not exist. Throws DbError when the catalog cannot be read (a locked or closed
// database): that is no empty table, and a caller must not go on as if it were.
std::vector<ColumnInfo> GetFieldsInTable(const Connection& db, const QString& table);
// The type of a column, or nullopt when the table has no such column. A table the database lacks
// or a catalog it cannot read shows "Error in GetFieldType:" and the reason, and gives nullopt; a
// catalog another program holds is no error of the column: DatabaseInUse goes to the caller,
// which tells it once.
std::optional<ColumnType> GetFieldType(Connection& db, Prompter& prompter, const QString& table, const QString& column);
// The defined size of a text column (0 for other types or a missing column). A table the database
// lacks or a catalog it cannot read shows "Error in GetFieldLength:" and the reason, and gives 0;
// a catalog another program holds throws DatabaseInUse, as for GetFieldType.
int GetFieldLength(Connection& db, Prompter& prompter, const QString& table, const QString& column);
// The column's value in the first row (text columns: the first row that is not "*"); the empty
// text when there is none.
QVariant GetFieldValueList(Connection& db, Prompter& prompter, const QString& table, const QString& column);
// The largest value of the column among the rows the condition selects; 0 when none match.
QVariant GetMaxFieldValue(Connection& db, const QString& table, const QString& column, const Where& where = {});

}  // namespace kw::session
