#pragma once
// Customer-type profiles (TOTALLOADDATA): the lookup of one day curve with wildcard keys, and the
// load of the profile store of a case's customer lines.
//
// Lookup rule: COUNTRYID, CUSTOMERID and TYPE match exactly; DAYTYPEID, SEASONID, TARIFFID and
// TEMPBANDID match exactly or "*". Of the matching rows the exact value wins column by column, in
// the order day type, season, tariff, band: a row with the exact day type and season "*" beats one
// with day type "*" and the exact season. Letter case is ignored throughout.

#include <QString>
#include <vector>

#include "model/profile_store.h"
#include "model/records.h"
#include "session/session.h"

namespace kw::model {

inline constexpr int kProfileFound = 0;
inline constexpr int kProfileMissing = 1;

// One stored day curve as found.
struct ProfileCurve {
  int Status = kProfileMissing;
  std::vector<float> Values;  // the stored values × the multiple (× its square root on plane S)
  int Intervals = 0;          // INTERVALS of the row
};

// The customer-type day curve of a key (ids trimmed; the plane letter A, B or S in either case).
// The multiple scales planes A and B; plane S takes the square root of its absolute value.
// Throws DbError when the table cannot be read or the row's curve is damaged.
ProfileCurve ReadTotalloadProfile(session::Session& s, const QString& countryId, const QString& daytypeId,
                                  const QString& plane, const QString& customerId, const QString& seasonId,
                                  const QString& tariffId, const QString& bandId, double multiple);

// The profile store of lines 1 … n for the load types of the calendar (those marked in
// LoadTypeUsed, or all of them), at the case's IntervalsPerDay and in Wh per interval and
// customer, scaled by each line's Multiple. A load type's missing plane takes the default load
// type's curve and flags the cell missing; a plane B missing for both is flagged too. The rows
// of the lines' customer types and their confidence counts are read in one query each.
// Throws DbError when a table cannot be read, a chosen curve is damaged, or the case's intervals
// per day lie outside 1 … 96.
CustomerTypeProfiles LoadCustomerTypeProfiles(session::Session& s, const CustomerAllocation& lines,
                                              const CalendarDefinition& d, bool allLoadTypes);

namespace detail {
// The case's intervals per day, checked against 1 … 96.
int CaseIntervals(const session::CurrentCase& c);
// The same for the session's current case.
int CaseIntervals(const session::Session& s);
// The factor that scales a plane by a profile multiple.
double PlaneScale(Plane p, double multiple);
}  // namespace detail

}  // namespace kw::model
