#pragma once
// Numbers, dates and yes/no values as the user types them and as table text files carry them.
// These are the one reading of typed numbers, dates and yes/no values: the cell rules, the grids,
// the table import and the graph labels all use them, so that a value is checked as the same
// number, date or mark that is stored.
// Numbers take "," or "." (or the locale's mark) as the decimal mark and no thousands separators;
// dates take three numeric parts in the order of the locale's short date (year first when it has
// four digits), the locale's short-date notation, or the ISO form, optionally followed by a time.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

#include "session/database.h"
#include "session/number_text.h"

namespace kw::session {

// The number a text holds, read by the one strict reader (ParseNumber, number_text.h): "," or "."
// as the decimal mark, or the locale's own mark where it is another; nothing else around it but
// blanks. nullopt for any other text and for a number too large to hold.
std::optional<double> LocaleNumber(const QString& text);

// The single-precision number a text holds, as LocaleNumber reads the text, rounded straight from
// its digits to the nearest float (ParseSingle); a number too small for a float reads as a zero.
// nullopt for a text that is no number and for a number beyond the largest float.
std::optional<float> LocaleSingle(const QString& text);

// The value to store of a number typed or imported for a number column (IsNumberType): the number
// LocaleNumber reads, for a whole-number column only a whole number within the column type's range
// (SMALLINT -32768 to 32767, TINYINT 0 to 255, INTEGER 32 bits, as the program reads them back),
// for a FLOAT column one that rounds to a finite float (LocaleSingle), taken as its cell will show
// it: the number of the shortest text of the nearest float (0.123456789 is stored as 0.12345679,
// 0.1 as 0.1). Throws DbError naming the value and the column for anything else, which the
// database would otherwise store rounded, cut, wrapped or as infinity.
QVariant ColumnNumber(const ColumnInfo& column, const QString& text);

// The yes or no of a text (blanks around it allowed): the words True, Yes and On, False, No and
// Off in any letter case, or a number as LocaleNumber reads it, yes when it is not 0. nullopt for
// any other text, the empty text included.
std::optional<bool> YesNoOfText(const QString& text);

// A date for a table text file or a grid: the locale's short date with a four-digit year, and the
// time as HH:mm:ss after a blank when it is not midnight. The date-time is taken as wall clock.
QString LocaleDateText(const QDateTime& value);

// The date (and time) of a text; nullopt when the text is no date. Read are: three numeric parts
// separated by "/", "." or "-" (year first when it has four digits, else in the order of the
// locale's short date), optionally followed by a blank or "T" and a time of day (an hour, with
// optional minutes and seconds after ":", and an optional AM/PM); then the locale's short and long
// date notations. Two-digit years below 30 are taken in this century. The result is a wall clock
// date-time (WallClock).
std::optional<QDateTime> LocaleDate(const QString& text);

// The stored form of a date read with LocaleDate: "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" when it
// has a time of day; nullopt when the text is no date.
std::optional<QString> StoredDate(const QString& text);

}  // namespace kw::session
