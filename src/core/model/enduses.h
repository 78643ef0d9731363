#pragma once
// End uses of customer types: the end-use classes of a country, the end uses linked to a customer
// type (CUSTENDUSE with ENDUSENAME), and single link and name rows.

#include <QString>
#include <optional>
#include <vector>

#include "model/records.h"
#include "session/session.h"

namespace kw::model {

// The end-use classes of the country in the order of their column No, class "*" left out;
// entries from 1 (entry 0 empty). Nothing after "Too many end use classes, maximum is :20" or
// "error in Getenduseclasses: ".
std::optional<std::vector<EnduseClassRow>> Getenduseclasses(session::Session& s, const QString& countryId);

// The end uses linked to a customer type (all customer types when empty), in end-use order, as
// columns: Id the end use, Name its name, Fixed that of its class. Same limit and messages.
std::optional<std::vector<EnduseClassRow>> GetCustomerEnduseClasses(session::Session& s, const QString& customerId);

// The ENDUSECLASS row of the current country and a class ("*" is never a class).
struct EnduseClassInfo {
  bool Found = false;
  QString Name;
  bool Fixed = false;
};
// Nothing after "error in Getenduseclasses: ".
std::optional<EnduseClassInfo> GetEnduseClass(session::Session& s, const QString& classId);

// The link of an end use with a customer type, or with any customer type when `customerId` is
// empty (the first in customer-type order). Throws DbError.
struct CustEnduse {
  bool Found = false;
  QString EnduseId;
  QString CustomerId;
  double Multiple = 0;  // units of the end use per customer
  double Energy = 0;    // kWh per year; 0 when empty
};
CustEnduse GetCustEnduse(session::Session& s, const QString& enduseId, const QString& customerId);

// The ENDUSENAME row of a country, end use and customer type. Throws DbError.
struct EnduseName {
  bool Found = false;
  QString Name;
  QString ClassId;
};
EnduseName GetEnduseName(session::Session& s, const QString& countryId, const QString& enduseId,
                         const QString& customerId);

// The first ENDUSENAME row of a country and end use that also matches the environment (unless
// empty or "*"), the technology (unless "*"; empty asks for an empty one) and the customer type
// (unless empty or "*"). Throws DbError.
struct EnduseNameByKeys {
  bool Found = false;
  QString Name;
  float OwnershipLevel = 0;
  float Number = 0;
};
EnduseNameByKeys GetEnduseNameByKeys(session::Session& s, const QString& countryId, const QString& enduseId,
                                     const QString& envId, const QString& techId, const QString& customerId);

}  // namespace kw::model
