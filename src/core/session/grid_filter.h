#pragma once
// The filter bar of a grid: what the text typed into a column's filter cell asks for, as a
// condition with a bound value. The text never becomes SQL: a quote is an ordinary character,
// and "%" or "_" match only themselves unless the rule makes "*" and "%" wildcards.
// A number column reads its filter as a number (either decimal mark) and compares numbers; a
// date column reads the dates that its cells take and finds the rows of that day.

#include <QString>
#include <optional>
#include <vector>

#include "session/database.h"

namespace kw::session {

enum class FilterRule {
  // Rows whose value starts with the text as typed (blanks included); a text of blanks only
  // asks for nothing.
  StartsWith,
  // "*" or "%" anywhere: the trimmed text as a pattern in which both stand for any text; a text
  // that ends in a blank: the value equals the text without its trailing blanks (blanks only ask
  // for the empty value); any other text: the value starts with the text.
  WildcardsOrExact,
};

// Whether a column type holds numbers (whole or not).
bool IsNumberType(ColumnType type);

// The condition that a filter text asks for on a text column; nullopt when it asks for nothing.
std::optional<Condition> FilterCondition(const QString& field, const QString& text, FilterRule rule);

// A filter cell of a grid column: the column's field name (empty for a column without one)
// and its caption, for the message when such a column is given a filter text, and the type of
// the values it filters.
struct FilterCell {
  QString field;
  QString caption;
  QString text;
  ColumnType type = ColumnType::Text;
};

// The conditions that a filter cell asks for (none when it asks for nothing). A number that
// a number column cannot show, or a text that is no number, matches no row; a grouped number
// ("1,500" where "," separates thousands) throws DbError saying how to write it.
std::vector<Condition> FilterConditions(const FilterCell& cell, FilterRule rule);

// The conditions of a filter bar, in column order. Throws DbError when a column without a
// field name has a filter text that asks for something, or a number column a grouped number.
Where BuildGridFilter(const std::vector<FilterCell>& cells, FilterRule rule);

// `text` as a LIKE pattern that matches exactly that text (escape character "\").
QString LikeLiteral(const QString& text);

// Appends the conditions of `more` to `into`.
void AppendConditions(Where& into, const Where& more);

}  // namespace kw::session
