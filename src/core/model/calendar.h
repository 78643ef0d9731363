#pragma once
// The calendar of the current case: day types, seasons and temperature bands, and the load types
// numbered from them.
//
// Every reader here starts from empty tables, so nothing of an earlier calendar, case or country
// is carried into the next read. A reader that cannot run its query reports it and fails.

#include <QStringList>
#include <optional>

#include "model/records.h"
#include "session/session.h"

namespace kw::model {

// The day types of the country (`s.Case.CurrentCountryId`) into `d`: first the week day types
// (those DAYTYPE gives a weekday), then the holiday-only ones, each group in id order; "*" is
// never a day type. The default day type is the last one marked Default (none: empty).
// False after "Too many daytypes, max is: 378" or an error ("Error in GetDaytypeDefs: ").
bool GetDaytypeDefs(session::Session& s, CalendarDefinition& d);

// The seasons of the country and calendar (`CurrentCalendarId`) into `d`, in id order, ids and
// names upper-cased. Without rows the one season "*". False after "Too many seasons, max is: 53"
// or an error ("Error in Getseasondef: ").
bool Getseasondef(session::Session& s, CalendarDefinition& d);

// The temperature bands of the country and the current calendar: band 1 built in, then the
// TEMPBAND rows (not "*") in id order. Nothing after "Too many temp bands, max is 28", an error
// ("Error in ReadTempBands: ") or overlapping bands (CheckTempBandOverlap).
std::optional<TempBandTable> ReadTempBands(session::Session& s, const QString& countryId);

// True when no two bands of one season (not "*") overlap; touching limits do not. Shows the
// first overlapping pair ("Overlapping temp. bands: ") otherwise.
bool CheckTempBandOverlap(session::Prompter& prompter, const TempBandTable& bands);

// The calendar of the current country and calendar id with its load types, for bands read by
// ReadTempBands. Nothing when a reader failed, when no default load type results ("You must
// define a default season and a default daytype, …"), or when the calendar needs more than 28
// band slots in a season or more than 378 load types.
std::optional<CalendarDefinition> DefineDobject(session::Session& s, const TempBandTable& bands);

// ReadTempBands and DefineDobject for the current case into `s.Model`; the pair every calculation
// that works per load type runs first. On failure `s.Model` is left empty.
bool ReadCalendar(session::Session& s);

// The calendar ids of table SEASONDEF (all countries), in id order, and the position (from 0) of
// the current calendar id among them, found as the database compares ids (0 when it is not there).
struct CalendarIdList {
  QStringList ids;
  int selected = 0;
  bool listed = false;  // the current calendar id is among the ids
};
CalendarIdList ListCalendarIds(session::Session& s);

}  // namespace kw::model
