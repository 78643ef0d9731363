#pragma once
// New calendar ids of a country, made by copying the seasons of the calendar the calendar window
// shows.

#include <QString>
#include <QStringList>
#include <optional>

#include "session/session.h"

namespace kw::reference {

// Adds, for the country, a SEASONDEF row under `newId` for each season of calendar `oldId` that
// the new calendar lacks (the name kept, Default left at the table's default). The seasons are
// those of every country that uses `oldId`; where countries share a season id, the country's own
// row is taken, else the row of the first country by id. Returns the rows added. Says why when the
// seasons cannot be read; throws DbError when a row cannot be added.
int CopySeasonDef(session::Session& s, const QString& countryId, const QString& oldId, const QString& newId);

// Adds, for the country, a SEASON row under `newId` for each month (or week) number of calendar
// `oldId`, of any country, that the new calendar lacks; which row wins as for the seasons. Throws
// DbError when a row cannot be added.
void CopySeason(session::Session& s, const QString& countryId, const QString& oldId, const QString& newId);

// "New calendar": asks for the new id and, when it is none of `listed` (compared exactly), copies
// the seasons of the calendar `shownId` to it, for the country: all of them or, when one cannot be
// added (said), none. Returns the new id, or nullopt when nothing was asked for, the id is listed
// already or the copy failed.
std::optional<QString> NewCalendar(session::Session& s, const QString& countryId, const QString& shownId,
                                   const QStringList& listed);

}  // namespace kw::reference
