#pragma once
// The customer types of the current country as the customer-type window lists and edits them: the
// values a written row gets in its empty cells, and deleting types with their profiles.

#include <QString>
#include <QVariantMap>
#include <vector>

#include "customertypes/name_text.h"
#include "session/database.h"
#include "session/session.h"

namespace kw::customertypes {

// The rows the window lists: TOTALLOADNAME of the current country, by class, tariff and customer.
session::Where CustomerTypeRows(const session::Session& s);

// The analysis-recipe columns, which the window keeps out of sight.
const QStringList& RecipeColumns();

// The class an empty class cell gets: the class of the first customer type of the current country
// (in the order the rows were stored) whose class is not "*"; empty when there is none.
QString DefaultCustomerTypeClass(session::Session& s);

// Fills the empty values of a TOTALLOADNAME row about to be written (names compared without regard
// to letter case; a value added takes the spelling of `spellings`, the table's column names):
// COUNTRYID the current country, CUSTOMERID "*", TOTALLOADCLASSID DefaultCustomerTypeClass,
// TARIFFID "UNKNOWN", DATABASE the metered database's path, SQLSTMT one blank, QualityCheck 1,
// Normalise no, ABA 1, NoOfDays 1, ClimateCorr yes, Date today, NoOfCustomers 0, Calendar the
// current calendar, MULTIPLE 1, ENERGY 0.
void FillCustomerTypeRow(session::Session& s, QVariantMap& row, const QStringList& spellings);

// Deletes the customer types of the current country with their day curves (TOTALLOADDATA) and,
// for a customer type id that no TOTALLOADNAME row of any tariff or country keeps, its end-use
// links (CUSTENDUSE), in one transaction. The types are taken from the last to the first. Returns
// the rows removed. Throws DbError; nothing is deleted then.
int DeleteCustomerTypes(session::Session& s, const std::vector<CustomerTypeKey>& types);

}  // namespace kw::customertypes
