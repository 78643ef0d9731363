#pragma once
// End-use profiles (ENDUSEDATA, W per unit): the lookup of one curve, the sum of the curves of the
// end uses linked to a customer type, and the load of the end-use profile store.
//
// Lookup rule: COUNTRYID, ENDUSEID, CUSTOMERID, TYPE and TEMPBANDID match exactly (a band "*"
// only a row stored with "*"); DAYTYPEID and SEASONID match exactly or "*", the exact day type
// winning first, then the exact season.

#include <QString>
#include <optional>
#include <vector>

#include "model/profile_store.h"
#include "model/profiles.h"
#include "model/records.h"
#include "session/session.h"

namespace kw::model {

// One end-use curve × the multiple (× its square root on plane S). Without a row: status kNoRow
// (-1) and IntervalsPerDay zeros. Throws DbError.
ProfileCurve ReadEnduseProfile(session::Session& s, const QString& countryId, const QString& enduseId,
                               const QString& customerId, const QString& daytypeId, const QString& seasonId,
                               const QString& plane, const QString& bandId, double multiple);

struct EnduseSum {
  int Status = -1;            // 0 summed, -1 no end use linked
  std::vector<float> Values;  // IntervalsPerDay values (power, W per customer)
};
// The sum, for load type `loadType` of the calendar and one plane, of the curves of the end uses
// linked to a customer type in the country: the end use `enduseId` when given, else every end use
// whose class is `classId` or "*". Each curve counts with its link's MULTIPLE (1 when empty) and
// is brought to the case's intervals first; a curve missing for the load type is taken from the
// default load type, and counts as zeros when that is missing too. Throws DbError.
EnduseSum SumEnduseProfiles(session::Session& s, const QString& countryId, const QString& customerId,
                            const QString& classId, const QString& enduseId, Plane plane, int loadType,
                            const CalendarDefinition& d);

// The end-use store of lines 1 … n for every load type of the calendar, read for the case `forCase`
// (an estimation's: its country, its intervals a day and their length, whatever case is current
// now): the columns are the end-use classes of the country, or (perCustomerType) the end uses
// linked to `customerId`. Nothing when the column reader failed (it reported why) or after a
// message holding the database error's description.
std::optional<EnduseProfiles> LoadEnduseClassProfiles(session::Session& s, const session::CurrentCase& forCase,
                                                      const CustomerAllocation& lines, const CalendarDefinition& d,
                                                      bool perCustomerType, const QString& customerId);

}  // namespace kw::model
