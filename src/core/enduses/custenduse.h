#pragma once
// The end uses of a customer type (CUSTENDUSE: units and annual energy of each end use per
// customer) with the name and class of each end use (its ENDUSENAME row of the country the window
// lists), as the end-use window shows, writes and checks them.

#include <QHash>
#include <QString>
#include <optional>

#include "model/enduses.h"
#include "session/session.h"

namespace kw::enduses {

// The names and classes of a country's end uses, read at once for every row of a grid.
class EndUseNames {
 public:
  // Reads the ENDUSENAME rows of the country. Throws DbError.
  void Read(session::Session& s, const QString& countryId);
  // The row of a customer type and end use (letter case and blanks around the ids ignored).
  model::EnduseName Find(const QString& customerId, const QString& enduseId) const;

 private:
  QHash<QString, model::EnduseName> rows_;
};

// Writes the ENDUSENAME row of an end use of a customer type in the country: NAME and
// ENDUSECLASSID of the row there is, or a new row with them and the calendar "1 season". The name
// is stored as typed (trimmed); the class id is cut to what both the name row and the class table
// hold. Throws DbError.
void StoreEndUseName(session::Session& s, const QString& countryId, const QString& customerId, const QString& enduseId,
                     const QString& name, const QString& classId);

// Removes the link of an end use and a customer type; the end use's name and profiles stay.
// Returns the rows removed. Throws DbError.
int DeleteCustEndUse(session::Session& s, const QString& enduseId, const QString& customerId);

// The profile check of an end use of a customer type: for every load type of the current
// calendar without a plane-B curve of the end use (day type and season exact or "*", the band
// exact), a line of the country, end use, day type, season, "B", customer type, band and two empty
// fields under a label line; "No missing profiles." when none is missing. Nothing when the
// calendar could not be read (its readers said why). Throws DbError.
std::optional<QString> MissingEndUseProfiles(session::Session& s, const QString& enduseId, const QString& customerId);

}  // namespace kw::enduses
