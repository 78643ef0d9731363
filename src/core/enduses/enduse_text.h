#pragma once
// End-use day curves (ENDUSEDATA, W per unit) as ENDUSEDATA.TXT: the profile text of the customer
// types with the end use's keys. The import stores a file or the clipboard's text in one
// transaction; the exports write each row at the resolution it is stored at (ProfileText), with
// INTERVALS the number of values written, so that an export imports back unchanged.
//
// The label line may carry COUNTRYID, ENDUSEID, TARIFFID, DAYTYPEID, SEASONID, TYPE, CUSTOMERID,
// ENVID, TEMPBANDID and TECHID; TARIFFID, ENVID and TECHID are read and not stored. A text without
// ENDUSEID, DAYTYPEID, TYPE, CUSTOMERID or TEMPBANDID is refused; without COUNTRYID its rows go to
// the current country, without SEASONID (or with an empty one) under the season "*". Keys are
// taken from the text alone: nothing of an earlier import or of the windows is carried over, and
// the current country stays as it is.

#include <QString>
#include <QStringList>

#include "customertypes/profile_text.h"
#include "session/session.h"

namespace kw::enduses {

using customertypes::ProfileImport;
using customertypes::ProfileKeys;
using customertypes::ProfileTable;
using customertypes::ProfileText;

// ENDUSEDATA as a profile table: its own key slots hold the end use and the customer type.
const ProfileTable& EndUseTable();
inline constexpr int kEndUseKey = ProfileKeys::Customer;
inline constexpr int kCustomerKey = ProfileKeys::Tariff;

// Imports ENDUSEDATA.TXT from a file the user picks ("Import ENDUSEDATA table") or, with
// `fromClipboard`, from `text` ("Clipboard empty" when it is empty). An existing row keeps its
// curve unless `overwrite`. A text without COUNTRYID stores its rows under `country`, the current
// country when it is empty.
ProfileImport ImportEndUseDataText(session::Session& s, bool fromClipboard, bool overwrite, const QString& text = {},
                                   const QString& country = {});

// The profile editor's export: every row of `country` under the labels COUNTRYID, ENDUSEID,
// DAYTYPEID, SEASONID, TYPE, CUSTOMERID and TEMPBANDID. Throws DbError.
ProfileText ExportEndUseDataText(session::Session& s, const QString& country);
// The same for the current country.
ProfileText ExportEndUseDataText(session::Session& s);

// The end-use window's export: the rows of the current country, customer type and end use under
// the labels COUNTRYID, ENDUSEID, TARIFFID, DAYTYPEID, SEASONID, TYPE, CUSTOMERID, ENVID, TEMPBANDID
// and TECHID. The rows are not chosen by tariff: the profile writers leave TARIFFID empty (only a
// table text import fills it), so the customer type's tariff would find none of them. Throws
// DbError.
ProfileText ExportEndUseDataText(session::Session& s, const QString& customerId, const QString& enduseId);

}  // namespace kw::enduses
