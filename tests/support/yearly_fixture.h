#pragma once
// Model rows for the yearly tools of the customer connections, simple enough to work their
// results out by hand: a calendar of one load type, climates whose temperature is the same on
// every day of a year, and flat profiles (the same value in every interval).

#include <QString>
#include <QVariantMap>
#include <vector>

#include "session/database.h"

namespace kw::test {

// The country "NO" calendar `calendarId`: one day type "ALL" on every weekday, one season "S" in
// every month with one band "B" from -50 to 50 °C of typical temperature `typical`; so every day
// has the one load type of band "B".
void AddOneLoadTypeCalendar(session::Connection& db, const QString& calendarId, float typical);

// A climate station with the temperature `perYear[k]` on every day of year `firstYear` + k.
void AddYearTemperatures(session::Connection& db, const QString& climateId, int firstYear,
                         const std::vector<float>& perYear);

// A customer type and tariff of country "NO" (TOTALLOADNAME, with `more` columns) with flat planes
// for every day type, season and band: B `b` and A `a` kW in each of `intervals` intervals.
void AddFlatCustomerType(session::Connection& db, const QString& customerId, const QString& tariffId, float b, float a,
                         int intervals, const QVariantMap& more = {});

// The values of a CUSTOMERALLOCATION line by column name, as the customer connection grid holds
// them.
QVariantMap AllocationLineValues(const session::Connection& db, const QString& caseId, int lineNo);

}  // namespace kw::test
