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
#include <QSqlQuery>
#include <cstdint>
#include <span>

#include "metered/local_days.h"
#include "session/database.h"
#include "session/hvector.h"
#include "session/row_reader.h"

namespace kw::metered {

inline const QString kLocalHoursColumn = QStringLiteral("LOCALHOURS");

// The clock change a day of `count` intervals was laid out for, as AsTwentyFourHours and
// TwentyFourHoursOn lay it: the hour repeated for a count of 25 hours, the hour skipped for 23,
// none for any other count.
ClockChange ChangeOfCount(int count);

// The mark keeps with it what identifies the curve it was written for (HMAX, HMIN, HVECTOR and
// INTERVALS as stored): a day rewritten by a writer that does not know the mark (an older release
// sharing the file) keeps a mark that no longer belongs to its curve, and is read as stored. The
// stored value is the day's hours (25 or 23) plus 100 times the curve's identity; a bare 25 or 23
// (written before the identity was kept) holds for whatever curve the day has.
inline constexpr qint64 kMarkIdentityFactor = 100;

// The mark as stored for a day of the curve `c` laid out for `laid` (null for none).
QVariant StoredMark(ClockChange laid, const session::PackedCurve& c);
QVariant StoredMark(ClockChange laid, float hmax, float hmin, std::span<const std::uint8_t> codes, int intervals);

// The change a stored mark gives a day of the curve stored beside it: none for a null mark, a mark
// of another curve, or any other number.
ClockChange MarkOf(qint64 stored, float hmax, float hmin, std::span<const std::uint8_t> codes, int intervals);
ClockChange MarkOf(const QVariant& stored, float hmax, float hmin, const QByteArray& codes, int intervals);
// Of a row read with HMAX, HMIN, HVECTOR and INTERVALS from column `curve` on, its mark at `mark`.
ClockChange MarkOfRow(const QSqlQuery& q, int curve, int mark);
ClockChange MarkOfRow(const session::RowReader& q, int curve, int mark);

// Whether `table` of `db` keeps the mark. A database made before it has no such column: its days
// are read as stored and written without a mark.
bool KeepsClockMarks(const session::Connection& db, const QString& table);

// Gives `table` the mark's column where it lacks it: a writer that stores a marked day calls it
// inside its own transaction, so that opening a file never changes it and no marked day is stored
// without its mark. Throws DbError (another program's hold: the in-use failure, told as such).
void EnsureClockMarks(session::Connection& db, const QString& table);

// A day stored as its 24 hours (24 × `perHour` values in `values`, which has room for 25 ×
// perHour) laid back as the hours its meter measured, as a file of local time gives them to the
// readers that store it so: the intervals of the hour repeated as two passes of half their value
// each (a missing value missing in both), those of the hour skipped left out. Returns the day's
// intervals; 24 × perHour, the values as they were, for a day without a change.
int AsLocalHours(std::span<float> values, int perHour, ClockChange laid);

}  // namespace kw::metered
