#pragma once
// The rules of the voltage level editor: a case's levels are stored under the case id as grid id;
// a case without levels gets a copy of the template levels when its editor opens.

#include <QString>
#include <QVariantMap>

#include "session/session.h"

namespace kw::casesetup {

// The country whose levels serve as the template of a new case's grid.
inline const QString kTemplateCountry = QStringLiteral("NO");

// The headings of the level grid's columns (lines separated by a line break); the annual cost
// names `currency`.
QString VoltageLevelHeading(const QString& field, const QString& currency);

// When the current case's grid (country, grid id = case id) has no level, copies the template:
// the levels of the template country under the case's grid id, else under grid "STANDARD", else
// `required` numbered levels without losses. A template with fewer levels than `required` is
// said so and copied all the same. The levels are stored all or none. Returns the number of levels
// added (0 when the grid had levels). Throws DbError when they cannot be stored.
int SeedVoltageLevels(session::Session& s, int required);

// Fills the empty keys of a level row about to be written: the country and grid of the case `c`,
// and a LEVELID one more than the largest of that grid (1 for the first). Without `c`, the row is
// one of the current case's grid.
void FillLevelRowDefaults(session::Session& s, const session::CurrentCase& c, QVariantMap& row);
void FillLevelRowDefaults(session::Session& s, QVariantMap& row);

}  // namespace kw::casesetup
