#pragma once
// The metered load of the current case (METEREDLOAD, one packed day of MW values per country,
// case and date) as the calibration window shows and edits it: one row per stored day with one
// cell per interval of the case's day. A stored day of another resolution is shown at the case's:
// a coarser one repeated, a finer one averaged (power is kept, nothing divided).

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "metered/local_days.h"
#include "session/cell_array.h"
#include "session/session.h"

namespace kw::casesetup {

// The key columns that precede the interval cells of a grid row.
inline constexpr int kMeteredKeyColumns = 3;  // COUNTRYID, CASEID, DATE

// The captions of the interval columns of a day of `intervalsPerDay` intervals: "H-", the hour as
// two digits, "/" and the part of the hour (H-01/1 … H-24/4) when the day divides into hours;
// else the interval numbers 1 … intervalsPerDay, which the text import reads as well.
QStringList IntervalCaptions(int intervalsPerDay);

// A stored day of METEREDLOAD.
struct MeteredDayKey {
  QString CountryId;
  QString CaseId;
  QDate Date;
  int StoredIntervals = 0;  // INTERVALS as stored (0 when the row's curve cannot be read)
  // The change of the clock the day was laid out for, as its mark says (metered/clock_mark.h).
  metered::ClockChange Laid = metered::ClockChange::None;
};

// A stored day read and brought to the case's intervals.
struct MeteredLoadDay {
  MeteredDayKey Key;
  std::vector<float> Values;  // MW per interval; empty when the row's curve cannot be read
};

// The days of a country's case, in date order, each brought to `intervals` intervals.
// Throws DbError when the table cannot be read.
std::vector<MeteredLoadDay> ReadCaseMeteredDays(session::Session& s, const QString& countryId, const QString& caseId,
                                                int intervals);

// A date as the grid and the text files show it: the user's short date with a four-digit year.
QString MeteredDateText(const QDate& date);

// The functions below work on the days of the case `c`, or of the current case when none is given.

// Fills `cells` with the days of the case at its intervals (COUNTRYID, CASEID, date, then one cell
// per interval, the value with the fewest digits that read back; a day that cannot be read shows
// empty interval cells) and `keys` with the day each row shows. Throws DbError.
void FillMeteredLoadCells(session::Session& s, const session::CurrentCase& c, session::CellArray& cells,
                          std::vector<MeteredDayKey>& keys);
void FillMeteredLoadCells(session::Session& s, session::CellArray& cells, std::vector<MeteredDayKey>& keys);

// The date a new day gets when none is typed: the day after the latest stored day of the case, or
// the day after `today` when the case has none. Throws DbError.
QDate DefaultMeteredLoadDate(session::Session& s, const session::CurrentCase& c,
                             const QDate& today = QDate::currentDate());
QDate DefaultMeteredLoadDate(session::Session& s, const QDate& today = QDate::currentDate());

// Stores a grid row (its cells in grid order) as one whole day at the case's intervals: an empty
// COUNTRYID or CASEID is the case's, a cell that holds no date gets DefaultMeteredLoadDate, the
// interval cells are read as numbers (empty as 0). `shown` is the stored day the row showed (none
// for a new row); a row whose key changed moves that day. The write is all or nothing: a shown day that is
// no longer stored (deleted elsewhere), a date that another row holds already, a No to storing a
// finer day coarser, or a failed write leaves the table as it was, and gives nothing (after the
// message or question). The day keeps its clock's mark, also when moved. On success the row's
// cells show the day as stored, and its key is returned. Throws DbError when the table cannot be
// read.
std::optional<MeteredDayKey> StoreMeteredDay(session::Session& s, const session::CurrentCase& c,
                                             const std::optional<MeteredDayKey>& shown, QStringList& cells,
                                             const QDate& today = QDate::currentDate());
std::optional<MeteredDayKey> StoreMeteredDay(session::Session& s, const std::optional<MeteredDayKey>& shown,
                                             QStringList& cells, const QDate& today = QDate::currentDate());

// Deletes a stored day. Throws DbError.
void DeleteMeteredDay(session::Session& s, const MeteredDayKey& day);

}  // namespace kw::casesetup
