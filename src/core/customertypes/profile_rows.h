#pragma once
// The day curves of a profile table as the profile editors show and store them: one row per
// stored row of the country an editor shows, its six keys after the country and its curve at the
// intervals per day of the case it shows. Curves are power: a curve stored coarser is shown
// repeated, a finer one averaged, and a row is stored as shown.
// The customer-type editor works on TOTALLOADDATA (TotalLoadTable); the end-use editor on
// ENDUSEDATA with the same rules.

#include <QString>
#include <QStringList>
#include <vector>

#include "customertypes/profile_text.h"
#include "session/grid_filter.h"
#include "session/grid_hooks.h"
#include "session/session.h"

namespace kw::customertypes {

// One day curve of the editor.
struct EditorProfile {
  ProfileKeys Keys;
  int StoredIntervals = 0;    // INTERVALS of the stored row; 0 for a row not stored yet
  std::vector<float> Values;  // at the case's intervals per day
};

struct EditorRows {
  std::vector<EditorProfile> Rows;
  QStringList Unreadable;  // keys of the rows left out: their curves cannot be decoded
};

// The rows of `country` that `filter` selects, at `intervals` a day. Throws DbError.
EditorRows QueryProfileRows(session::Session& s, const ProfileTable& table, const QString& country,
                            const session::Where& filter, int intervals);
// The same for the current country.
EditorRows QueryProfileRows(session::Session& s, const ProfileTable& table, const session::Where& filter,
                            int intervals);
inline EditorRows QueryProfileRows(session::Session& s, const session::Where& filter, int intervals) {
  return QueryProfileRows(s, TotalLoadTable(), filter, intervals);
}

// The captions of the key columns: the table's keys after COUNTRYID.
QStringList EditorKeyCaptions(const ProfileTable& table = TotalLoadTable());
// The captions of the interval columns: H-01 … H-24 for an hourly day, H-01/1 … H-24/k for k
// parts an hour; the interval numbers for a day that hours do not divide evenly.
QStringList IntervalCaptions(int intervalsPerDay);

// The cells of a row: the six keys, then the values with the fewest digits that read back as the
// same single-precision values, so that a row left as it was, and its copy, store the curve as it is.
QStringList EditorCells(const EditorProfile& row);
// The row that cells hold: keys as they stand, values read as numbers (empty text as 0).
EditorProfile ProfileOfCells(const QStringList& cells, int intervals);

// The filter of the filter bar's cells: the cells of the `filtering` captions filter (rows whose
// value starts with the text); the others do not. No text: every row.
session::Where ProfileFilter(const std::vector<session::FilterCell>& cells, const QStringList& filtering);
// The customer-type editor's: CUSTOMERID, TARIFFID, DAYTYPEID, SEASONID and TYPE.
session::Where ProfileFilter(const std::vector<session::FilterCell>& cells);

// The check of an edited cell: an interval takes a number or nothing; a key column takes what the
// model's rules for the table take.
session::CellVerdict ValidateProfileCell(session::Session& s, const QString& caption, const QString& text,
                                         const ProfileTable& table = TotalLoadTable());

enum class RowCommit {
  Stored,  // written (and the row under its old keys removed)
  Kept,    // the user chose to keep what is stored
  Failed,  // not written; the user was told why
  Gone,    // not written: the row as it was stored is gone, deleted elsewhere (the user was told)
};

// Stores an edited row of `table` whose keys the caller has completed, `stored` being the row as
// it was stored before the edit (null for a new row). The keys are trimmed; a row that names no
// country is the current country's. The curve is stored at the row's intervals. An edited row
// whose stored row is gone (another window deleted it) is refused, not stored again. Asks first,
// No keeping what is stored: whether to store a row stored finer than the row's intervals at
// them, and whether to replace another stored row whose keys the row takes. A row whose keys
// changed leaves its old keys: the stored row under them is removed with the write.
RowCommit StoreProfileRow(session::Session& s, const ProfileTable& table, const EditorProfile* stored,
                          EditorProfile& row);

// StoreProfileRow on TOTALLOADDATA with its empty keys filled first: `customerId` (the editor's
// customer type), "*" for tariff, day type, season and band, "B" for the plane.
RowCommit CommitProfileRow(session::Session& s, const EditorProfile* stored, EditorProfile& row,
                           const QString& customerId);

// The conditions that find the stored row of the keys (trimmed).
session::Where ProfileKeyWhere(const ProfileTable& table, const ProfileKeys& keys);

// Removes the stored rows with these keys (those that name no country: of the current country) in
// one transaction. False, after a message, when nothing was removed.
bool DeleteProfileRows(session::Session& s, const ProfileTable& table, const std::vector<ProfileKeys>& rows);
inline bool DeleteProfileRows(session::Session& s, const std::vector<ProfileKeys>& rows) {
  return DeleteProfileRows(s, TotalLoadTable(), rows);
}

}  // namespace kw::customertypes
