#pragma once
// The recipe a profile was analysed with (which metered customers, quality check, period,
// normalisation, climate correction, calendar, metered database, number of customers), kept in
// the customer type's TOTALLOADNAME row or the end use's ENDUSENAME row of the current country.

#include <QString>

#include "session/model_writers.h"
#include "session/session.h"

namespace kw::model {

using session::StoredAnalysisSettings;

// The settings of a customer type and tariff, or — when an end use is given and
// `analyseCustomerData` is off — of the end use of that customer type. Columns that are empty,
// or a missing row, give the defaults: SQLSTMT "", quality check 1 (end use 0), no normalising,
// period 1 "after the date" (end use 2 "all data"), 1 day, climate correction on, today, and the
// current calendar (end use "1 season"); DATABASE and NoOfCustomers then give `database` and
// `noOfCustomers`. The row is the one of `countryId` (empty: the current country). A read that fails
// throws DbError: its caller stops, no recipe standing in for the one stored.
StoredAnalysisSettings ReadProfileAnalysisSettings(session::Session& s, const QString& customerId,
                                                   const QString& tariffId, const QString& enduseId,
                                                   bool analyseCustomerData, const QString& database = {},
                                                   int noOfCustomers = 0, const QString& countryId = {});

// The metered database a recipe's DATABASE names, to be opened: "./" and a file name name the file
// of that name beside the open main database, so that recipes that name the files of their own
// folder (the demo's) still do in a copy of the folder; a blank DATABASE names none, and `none` is
// taken; any other text is the path it gives.
QString RecipeDatabasePath(const session::Session& s, const QString& stored, const QString& none);
// What a recipe keeps in DATABASE for the metered database `opened`: its text as stored where that
// names the same file (a file named beside the main database stays named so), else `opened`.
QString RecipeDatabaseText(const session::Session& s, const QString& stored, const QString& opened);
// Whether two recipes store the same values.
bool SameRecipe(StoredAnalysisSettings a, StoredAnalysisSettings b);

// Stores the settings into the customer type's row (`analyseCustomerData`) or the end use's row
// of `countryId` (empty: the current country), adding a row with the key when there is none. An
// empty SQLSTMT is stored as one blank (also in `settings`). False when the row could not be
// written (nothing is stored then); a write refused while other work or another program holds
// the database (ChangeRefused) says so, other failures pass silently.
bool SaveProfileAnalysisSettings(session::Session& s, const QString& customerId, const QString& tariffId,
                                 const QString& enduseId, bool analyseCustomerData, StoredAnalysisSettings& settings,
                                 const QString& countryId = {});
// The same, for a caller that stores the settings with other rows in its transaction: nothing is
// told, and a failure is thrown (DbError; ChangeRefused for a write the database refuses now).
void WriteProfileAnalysisSettings(session::Session& s, const QString& customerId, const QString& tariffId,
                                  const QString& enduseId, bool analyseCustomerData, StoredAnalysisSettings& settings,
                                  const QString& countryId = {});

}  // namespace kw::model
