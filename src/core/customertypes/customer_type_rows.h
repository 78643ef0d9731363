#pragma once
// The customer types of a country as the customer-type window lists and edits them: the values a
// written row gets in its empty cells, and deleting types with their profiles. The window passes
// the case it lists the types for, which a case made current since does not change.

#include <QString>
#include <QVariantMap>
#include <vector>

#include "customertypes/name_text.h"
#include "session/database.h"
#include "session/session.h"

namespace kw::customertypes {

// The rows the window lists: TOTALLOADNAME of the country, by class, tariff and customer.
session::Where CustomerTypeRows(const QString& countryId);

// The analysis-recipe columns, which the window keeps out of sight.
const QStringList& RecipeColumns();

// The class an empty class cell gets: the class of the first customer type of the country (in the
// order the rows were stored) whose class is not "*"; empty when there is none.
QString DefaultCustomerTypeClass(session::Session& s, const QString& countryId);

// Fills the empty values of a TOTALLOADNAME row about to be written (names compared without regard
// to letter case; a value added takes the spelling of `spellings`, the table's column names):
// COUNTRYID the country of `listed` (the case the window lists the types for), CUSTOMERID "*",
// TOTALLOADCLASSID DefaultCustomerTypeClass, TARIFFID "UNKNOWN", DATABASE the metered database's
// path, SQLSTMT one blank, QualityCheck 1, Normalise no, ABA 1, NoOfDays 1, ClimateCorr yes, Date
// today, NoOfCustomers 0, Calendar the calendar of `listed`, MULTIPLE 1, ENERGY 0.
void FillCustomerTypeRow(session::Session& s, const session::CurrentCase& listed, QVariantMap& row,
                         const QStringList& spellings);

struct TypesDeleted {
  int Rows = 0;  // rows removed
  // The types the country does not store (deleted or renamed meanwhile): nothing was deleted.
  std::vector<CustomerTypeKey> NotStored;
};
// Deletes the customer types of the country with their day curves (TOTALLOADDATA) and, for a
// customer type id that no TOTALLOADNAME row of any tariff or country keeps, its end-use links
// (CUSTENDUSE), in one transaction. The types are taken from the last to the first. All or nothing:
// when the country does not store one of them, nothing is deleted and NotStored names them. Throws
// DbError; nothing is deleted then.
TypesDeleted DeleteCustomerTypes(session::Session& s, const QString& countryId,
                                 const std::vector<CustomerTypeKey>& types);
// Why a delete of types not stored deleted nothing: each type named, "Nothing is deleted." last.
QString TypesNotStoredMessage(const QString& countryId, const std::vector<CustomerTypeKey>& types);

}  // namespace kw::customertypes
