#pragma once
// The readers of the two public exchange formats for metered series: GS2 (objects of "#NAME=value"
// attribute lines; the "##TIME-SERIES" objects are stored) and MSCONS (UN/EDIFACT segments; checked
// and not stored).

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "metered/import_pipeline.h"

namespace kw::metered {

// What a GS2 file held besides its days.
struct Gs2Reading {
  QStringList customers;  // the series' customer ids, upper-cased, each once, in the order met
  QStringList skipped;    // series not stored (a step other than 15, 30 or 60 minutes, a #STOP before
                          // the #START), each said why
  qint64 lines = 0;       // lines interpreted
};

// Reads a GS2 file. Attributes may come in any order and letter case, a value list may run over
// many lines, values carry status marks (v/s; an item without one keeps the mark before it). A
// series of 15, 30 or 60 minutes is stored day by day at its own resolution (96, 48 or 24 values);
// the times of the file are normal time, laid onto the local days of summer time (the hour that
// summer time skips is 0, the one it repeats holds both values; hours the series does not reach
// are -100). A day stored already keeps the intervals the series holds no value for, and is
// ESTIMATED when its kept values were or the last status mark among the series' values is not "1";
// a new day is ESTIMATED by that mark alone. Values ×
// the unit's factor (MWh 1000, GWh 1 000 000) × `factor`. A series whose values end before its
// #STOP is refused as cut short; one that names no customer with "Singlecustid is missing: ".
Gs2Reading ReadGs2File(TextSource& source, double factor, DayWriter& w, ImportProgress& progress);

// The times of a GS2 time stamp "YYYY-MM-DD.hh:mm:ss" (hour 24 is midnight of the next day);
// nothing when it is no such stamp.
std::optional<QDateTime> Gs2Time(const QString& text);

// What an MSCONS file held.
struct MsconsReading {
  qint64 segments = 0;  // segments interpreted
  qint64 bytes = 0;
};

// Checks an MSCONS file by the EDIFACT syntax: the service characters of a UNA segment (else the
// standard ones), the release character, segments ended by their terminator whatever the line
// breaks. DTM values of the formats 102, 203, 303 (with a zone offset) and 719 must be dates and
// times, QTY quantities numbers (with or without a unit). The control counts must hold: UNT's
// count of its message's segments (UNH and UNT included) and UNH's reference, UNE's count of its
// group's messages and UNG's reference, UNZ's count of the interchange's messages (or groups) and
// UNB's reference. Throws ImportError ("Error in ImportMSCONSFile: ") at the first segment that
// cannot be read or whose count is wrong (naming the count stated and the count found), or when
// the file ends within a segment or a message. Stores nothing.
MsconsReading CheckMsconsFile(const QString& path, ImportProgress& progress);

}  // namespace kw::metered
