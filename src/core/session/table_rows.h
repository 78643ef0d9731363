#pragma once
// Single-row access shared by the row writers and the table text import: find the first row a
// search selects, insert a row, overwrite columns of a row. Names come from fixed lists or the
// catalog and go through QuoteIdent; every value is bound. Failures throw DbError.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "session/database.h"

namespace kw::session {

// Column names with the values to write, in writing order.
using ColumnValues = std::vector<std::pair<QString, QVariant>>;

// The columns of `a` followed by those of `b`.
ColumnValues Joined(ColumnValues a, const ColumnValues& b);

// A date column's value: the day as stored; the zero date and invalid dates are no day: Null.
QVariant DateColumnValue(const QDate& date);

// The value of a date that a row is stored under (a metered day, a day's temperature). Throws
// DbError for the zero date or an invalid date: a row stored under no day could never be found
// again, and the next write of such a day would fail on the key.
QVariant DayKeyValue(const QDate& day);

// The condition that picks exactly the first row the search selects: its primary-key values, or
// its row id in a table without a key. nullopt when the search selects no row.
std::optional<Where> FindFirstRow(const Connection& db, const QString& table, const Where& search);

// True when the search selects at least one row.
bool RowExists(const Connection& db, const QString& table, const Where& search);

// What an editor says when the stored row that it read and is about to write again is gone (a
// window deleted it meanwhile): the edit is not stored, so the row is not added back. `row` names
// the row.
QString RowGoneMessage(const QString& row);

// Adds one row with the given columns (the others get their defaults).
void InsertRow(Connection& db, const QString& table, const ColumnValues& values);

// Writes the columns over the rows the condition selects; returns the rows changed.
int UpdateRows(Connection& db, const QString& table, const ColumnValues& values, const Where& where);

// What a find-insert-or-overwrite did.
enum class RowWrite { Inserted, Overwritten, Kept };

// Seeks the first row the search selects; inserts `insertValues` when there is none; writes
// `overwriteValues` over the found row when given, else leaves it alone.
RowWrite InsertOrOverwrite(Connection& db, const QString& table, const Where& search, const ColumnValues& insertValues,
                           const std::optional<ColumnValues>& overwriteValues);

}  // namespace kw::session
