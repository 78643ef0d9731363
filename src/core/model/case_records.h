#pragma once
// The case's own data: its customer lines, the voltage levels of its grid, and the case row.

#include <QString>
#include <optional>

#include "model/records.h"
#include "session/model_writers.h"
#include "session/session.h"

namespace kw::model {

struct AllocationRead {
  CustomerAllocation Lines;  // entries 1 … n in LINENO order (entry 0 empty)
  int HighestLevel = 0;      // the largest LEVELID read (0 without lines)
};
// The CUSTOMERALLOCATION lines of a case. With mode "Case" only the lines whose YEAR is the
// case's year; any other mode ("Tempkorr") reads the lines of all years. An empty CLIMATEID gives
// the case's climate, an empty YEAR the case's year; SERVICECOST is read with EconomicsEnabled.
// Nothing after "Error reading customer type data: " (a line whose number columns or ids are
// empty is one). A case without lines is no error.
std::optional<AllocationRead> ReadCustomerAllocation(session::Session& s, const QString& countryId,
                                                     const QString& caseId, const QString& mode);

struct VoltageLevelRead {
  VoltageLevels Levels;  // levels 1 … LevelCount
  int LevelCount = 0;    // the highest LEVELID read, or `Required` when the levels were generated
  int Required = 0;      // the count asked for
  // [LEVELID]: each level's values as read, before the engine's single precision, so that a copy
  // of the levels stores what was read.
  std::vector<session::VoltageLevelValues> Values;
};
// The VOLTAGELEVEL rows of the country and grid in LEVELID order, else those of the grid
// "STANDARD", else levels 1 … required named by their number with no losses and one transformer.
// Each level's UpperLevel is the level read before it; fewer than one transformer reads as one.
// Nothing after "Too many voltage levels, max is 10" or "Please define all voltage levels that
// are allocated by customers. …". Rows with a LEVELID below 1 are passed over. Throws DbError
// when the table cannot be read or a level's LEVELID or loss columns are empty.
std::optional<VoltageLevelRead> ReadVoltageLevels(session::Session& s, const QString& countryId, const QString& gridId,
                                                  int required);

// Writes the current case into its CASEDATA row (found by country and case id; a new row gets the
// current owner) and recomputes `IntegrationMinutes` from the intervals per day. Throws DbError.
void SaveCase(session::Session& s);

}  // namespace kw::model
