#pragma once
// The one strict reading of a number from outside text: a cell of an imported file, a pasted or
// typed value, an answer to a question. Every reader and every paste reads its numbers here, so
// that a text that is no number ("1x5", "abc", "20x6") is refused wherever it comes in, never read
// as its leading digits or as 0.
//
// A number is an optional sign, digits with at most one decimal mark ("," or "."), and an optional
// exponent (E or D, an optional sign, digits); blanks and tabs around it are allowed, nothing else.
// A lone decimal mark ("." or "-.") is 0: a picture such as "######.#" writes zero so, and the
// exports of this program and of others hold it. Where a blank cell has a meaning of its own (0,
// a missing value, a line passed over), the reader decides that before it asks for a number: to
// these functions an empty text is no number.

#include <QStringView>
#include <cmath>
#include <optional>
#include <string_view>

namespace kw::session {

// The number a text holds; nullopt for any other text, an empty one included, and for a number
// beyond what a double holds. The bytes are ASCII (a reader gives a cell's bytes as they stand).
std::optional<double> ParseNumber(std::string_view s);
// The same of text: a character outside ASCII is no part of a number.
std::optional<double> ParseNumber(QStringView s);

// The number as a single-precision value holds it: rounded straight from its digits to the nearest
// float (not through the nearest double, which can round a second time the other way); a number
// too small for a float reads as a zero. nullopt for a text that is no number and for a number
// beyond the largest float, which would be stored as infinity.
std::optional<float> ParseSingle(QStringView s);

// True when `value` rounds to a finite single-precision number. The shortest text of the largest
// float, 3.4028235E+38, lies just above its exact value and still rounds to it; 3.5E+38 does not.
// The bound is halfway between the largest float and 2^128: from there on a value rounds to
// infinity (a tie goes to the even neighbour, and the largest float's significand is odd).
inline bool SingleHolds(double value) { return std::fabs(value) < 0x1.FFFFFFp127; }

// A whole number of at most 15 digits (an optional sign; blanks and tabs around it allowed);
// nullopt for any other text.
std::optional<long long> ParseWhole(std::string_view s);
std::optional<long long> ParseWhole(QStringView s);

// A whole number typed as an answer, from `lo` to `hi`: a number (as ParseNumber reads it, so "7"
// and "7.0") whose value is whole and in range; nullopt for any other text ("4O", "7,5", "2e9").
std::optional<long long> WholeNumber(QStringView s, long long lo, long long hi);

// A part of a date or time that a file writes in digits at its place (a year, a month, an hour):
// the whole number the part holds, or -1 when it holds anything else, which no date or time takes.
int DatePart(std::string_view s);
int DatePart(QStringView s);

}  // namespace kw::session
