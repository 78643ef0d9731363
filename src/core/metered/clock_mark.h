#pragma once
// The mark a stored day keeps of the clock it was measured by. A reader that lays a day of local
// time as its 24 hours (metered/local_days) folds the hour the clock went through twice into one
// or fills the hour it skipped; the day is stored with that fact, in the column LOCALHOURS of
// METEREDDATA and METEREDLOAD: 25 for a day whose repeated hour holds both passes, 23 for one
// whose skipped hour was filled, empty for a day stored as the meter gave it. Only a marked day
// is read as power with its change hour adjusted; a day of normal time on the same date (an hour
// file, a line of 24 values), and every day stored before the mark existed, reads as stored.

#include <QString>
#include <QVariant>
#include <span>

#include "metered/local_days.h"
#include "session/database.h"

namespace kw::metered {

inline const QString kLocalHoursColumn = QStringLiteral("LOCALHOURS");

// The clock change a day of `count` intervals was laid out for, as AsTwentyFourHours and
// TwentyFourHoursOn lay it: the hour repeated for a count of 25 hours, the hour skipped for 23,
// none for any other count.
ClockChange ChangeOfCount(int count);

// The mark as stored (25, 23, or null for none), and back.
QVariant StoredMark(ClockChange laid);
ClockChange MarkOf(const QVariant& stored);
ClockChange MarkOf(qint64 stored);

// Whether `table` of `db` keeps the mark. A database made before it has no such column: its days
// are read as stored and written without a mark.
bool KeepsClockMarks(const session::Connection& db, const QString& table);

// A day stored as its 24 hours (24 × `perHour` values in `values`, which has room for 25 ×
// perHour) laid back as the hours its meter measured, as a file of local time gives them to the
// readers that store it so: the intervals of the hour repeated as two passes of half their value
// each (a missing value missing in both), those of the hour skipped left out. Returns the day's
// intervals; 24 × perHour, the values as they were, for a day without a change.
int AsLocalHours(std::span<float> values, int perHour, ClockChange laid);

}  // namespace kw::metered
