#pragma once
// After profiles are imported or edited: the rows of the tables that the profile keys refer to,
// added where they are missing, so that the calendar, the tariffs and the classes know every id
// the profiles use.

#include <QString>
#include <QStringList>

#include "session/session.h"

namespace kw::customertypes {

struct KeyRowsAdded {
  bool Done = false;  // false: nothing was kept, after a message
  int Count = 0;      // rows added
  // Temperature bands left out because they overlap a band of their season: "band (season)".
  QStringList SkippedBands;
};

// For every distinct key of the TOTALLOADDATA rows of `countries`, adds each only when missing:
// with `withNames` the TOTALLOADNAME row of the customer type and tariff (class and name from the
// customer type id), then the TARIFF row, the DAYTYPEDEF row, the SEASONDEF row and the TEMPBAND
// row of the calendar `calendarId` (the window's: a case made current since has its own), and the
// TOTALLOADCLASS row named after the first four characters of
// the customer type id. Rows that exist keep their values. The band "*" (any temperature) is never
// added, nor a band whose range overlaps a band of its season. The keys are gathered first, then
// written in one transaction: all of it or, after a message, none.
KeyRowsAdded AddProfileKeyRows(session::Session& s, const QStringList& countries, bool withNames,
                               const QString& calendarId);

// The count, then " rows added in TOTALLOADNAME, TARIFF, DAYTYPEDEF, SEASONDEF and TEMPBAND
// tables.", and the bands left out.
QString KeyRowsMessage(const KeyRowsAdded& added);

}  // namespace kw::customertypes
