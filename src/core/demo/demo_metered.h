#pragma once
// The demo's metered single-customer database: a few customers of the demo customer types,
// metered hour by hour over the year of the demo case, so that the metered-data window has
// something to show from the first start.

#include <QString>
#include <QStringList>

namespace kw::session {
class Connection;
}

namespace kw::demo {

struct DemoModel;

// Writes the metered database to a new file at `path`: the full schema of a metered database (days
// keyed by ALIAS), the customers' register rows and the case's days each, their load from the
// customer types' description at the demo station's daily temperatures with each type's spread,
// the customers of a type together averaging its load hour by hour; a few days are marked
// estimated. Besides them the case's infeed, metered as a customer named as the
// case (DemoInfeed). The same description always gives the same rows. Throws DemoError
// for a faulty description and DbError when the file exists or cannot be written; a database that
// could not be completed is removed again.
void BuildDemoMeteredDatabase(const QString& path, const QString& descriptionFolder);

// Writes the demo's metered end-use database to a new file at `path`, as the metered database
// above: three metered units of each end use of the description (their register rows carry the
// end use's ENDUSEID), each a year of hourly days of the end use's load with its spread, the
// units of an end use together averaging its load hour by hour.
void BuildDemoEndUseMeteredDatabase(const QString& path, const QString& descriptionFolder);

// The same two in the empty database open on `db` (a new file, or one in memory), from `model`
// read before.
void BuildDemoMeteredDatabase(session::Connection& db, const DemoModel& model);
void BuildDemoEndUseMeteredDatabase(session::Connection& db, const DemoModel& model);

// The register ids (SINGLECUSTID) of the demo's metered customers, the case's infeed last.
QStringList DemoMeteredCustomerIds(const DemoModel& m);
// The register ids of the demo's metered end-use units.
QStringList DemoEndUseUnitIds(const DemoModel& m);

}  // namespace kw::demo
