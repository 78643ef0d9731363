#pragma once
// The metered single-customer database of the metered-data window (its own MeteredDatabase, the
// file `MeteredLoadDbPath` names when it opens): opening it, checking what the window needs of it,
// and switching to another file while the program runs.

#include <QString>
#include <optional>

#include "session/session.h"

namespace kw::metered {

// The file the metered-data window opens: `MeteredLoadDbPath`, or, when that names no file (it is
// empty or a pattern) and the demo's metered database lies beside the main database, that one.
QString MeteredDatabaseToOpen(const session::Session& s);

// Throws DbError unless the database holds the tables METEREDDATA and SINGLECUSTINFO.
void CheckMeteredDatabase(const session::Connection& db);

// True when the register SINGLECUSTINFO has a column ALIAS: the days are then keyed by it.
bool DetectAliasMode(const session::Connection& db);

// Adds the columns that an older metered database lacks, each where it is missing: ESTIMATED. The
// mark of the days laid out for a change of the clock is no part of it: opening a file never
// changes its layout for it; the first write of a marked day adds that column
// (metered/clock_mark.h).
void AddMeteredColumns(session::Session& s, session::Connection& db);

// How many values a day curve of METEREDDATA can hold: half the declared size of HVECTOR (two
// bytes per value); 0 when the column is missing; nullopt when its size is not limited.
std::optional<double> HVectorCapacity(const session::Connection& db);

// The message shown when the curves cannot hold the case's intervals.
QString HVectorCapacityMessage(double capacity, int intervalsPerDay);

enum class MeteredOpening {
  Opened,     // open, its columns added (AddMeteredColumns), alias mode known
  NotOpened,  // the file choice was cancelled: nothing is open
  TooSmall,   // open, but the curves cannot hold the case's intervals (said so)
  Failed,     // the file could not be opened or is no metered database (said so); nothing is open
};

// Opens the metered database for the metered-data window on `db`: the file of MeteredDatabaseToOpen
// (the user picks one when it is a pattern or cannot be opened), which becomes the database's path
// and `MeteredLoadDbPath` and is written to the settings file; adds the columns it lacks
// (AddMeteredColumns), checks the curves' capacity and reads whether the days are keyed by ALIAS.
// A failure shows "Feil i form load!" with the error's number, a blank and its description.
MeteredOpening OpenMeteredDatabase(session::Session& s, session::MeteredDatabase& db);

// Switches the metered database `db` to `newPath` (the user picks a file when it is empty), after
// asking `prompt` followed by the database's path when it is not empty. The new file is opened and
// checked first; only then does it replace the open database, the database and `MeteredLoadDbPath`
// take its path, the settings file be written and the alias mode be read anew. A cancel or a failure (said so)
// changes nothing. Refused with a message while long work holds the session busy or the metered
// database has a transaction open. True when the switch happened.
bool SwitchMeteredDatabase(session::Session& s, session::MeteredDatabase& db, const QString& newPath,
                           const QString& prompt);

}  // namespace kw::metered
