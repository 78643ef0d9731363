#pragma once
// Numbers and dates as the user types them and as table text files carry them. Numbers take the
// locale's decimal mark or "."; dates take the locale's short date (with a two- or four-digit
// year), optionally followed by a time, or the ISO form.

#include <QDateTime>
#include <QString>
#include <optional>

namespace kw::session {

// The number a text holds (blanks around it allowed), or nullopt when the whole text is no
// finite number in the locale's notation nor with "." as decimal mark.
std::optional<double> LocaleNumber(const QString& text);

// A date for a table text file or a grid: the locale's short date with a four-digit year, and the
// time as HH:mm:ss after a blank when it is not midnight. The date-time is taken as wall clock.
QString LocaleDateText(const QDateTime& value);

// The date (and time) of a text in the locale's short-date notation or in ISO form; nullopt when
// the text is no date. Two-digit years below 30 are taken in this century. The result is a wall
// clock date-time (WallClock).
std::optional<QDateTime> LocaleDate(const QString& text);

}  // namespace kw::session
