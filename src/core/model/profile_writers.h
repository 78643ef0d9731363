#pragma once
// Writers of profile curves and confidence counts, each by its full key ("*" is a key value like
// any other here): the row is inserted when missing and overwritten only when the caller allows.

#include <QString>
#include <QStringList>
#include <span>

#include "session/session.h"

namespace kw::model {

// Results of the writers; a failure has shown the error's description.
inline constexpr int kRowOverwritten = 0;
inline constexpr int kRowInserted = 1;  // the profile writers; the confidence writer gives kRowOverwritten
inline constexpr int kRowKept = 2;
inline constexpr int kRowWriteError = -2;

// TOTALLOADDATA (kW per customer), 1 … 96 values.
int SaveTotalloadProfile(session::Session& s, const QString& countryId, const QString& customerId,
                         const QString& tariffId, const QString& daytypeId, const QString& seasonId,
                         const QString& plane, const QString& bandId, std::span<const float> values, bool overwrite);
// ENDUSEDATA (W per unit); an empty season is stored as "*".
int SaveEnduseProfile(session::Session& s, const QString& countryId, const QString& enduseId, const QString& daytypeId,
                      const QString& seasonId, const QString& plane, const QString& customerId, const QString& bandId,
                      std::span<const float> values, bool overwrite);
// The two writers above without a message of their own, for a caller that stops at the first
// failure: they return kRowOverwritten, kRowInserted or kRowKept, and throw DbError (or
// std::invalid_argument for a curve's length) when the row cannot be written.
int WriteTotalloadProfile(session::Session& s, const QString& countryId, const QString& customerId,
                          const QString& tariffId, const QString& daytypeId, const QString& seasonId,
                          const QString& plane, const QString& bandId, std::span<const float> values, bool overwrite);
int WriteEnduseProfile(session::Session& s, const QString& countryId, const QString& enduseId, const QString& daytypeId,
                       const QString& seasonId, const QString& plane, const QString& customerId, const QString& bandId,
                       std::span<const float> values, bool overwrite);
// TOTALLOADCONFIDENCE.
int SaveTotalloadConfidence(session::Session& s, const QString& countryId, const QString& customerId,
                            const QString& tariffId, const QString& daytypeId, const QString& seasonId,
                            const QString& bandId, int days, bool overwrite);

// Adds the tariffs, day types, seasons and bands (of the calendar `calendarId`, with the limits
// their ids name) that the end-use profiles of each of `countries` use and the reference tables lack,
// and reports the count: n " rows added in TARIFF, DAYTYPEDEF, SEASONDEF and TEMPBAND tables.".
// Returns the count; -1 after "Error in AddMissingProfileKeys: ".
int AddMissingProfileKeys(session::Session& s, const QStringList& countries, const QString& calendarId);

}  // namespace kw::model
