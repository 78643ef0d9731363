/*
 * Builds metered test databases. Register and day rows are inserted through AddRow and
 * AddMeteredDay and counted by ALIAS or id as the layout needs. MeteredFixture creates a metered
 * database in its model's scratch folder and points both its connection and the session at it.
 */
#include "metered_fixture.h"

namespace kw::test {

void AddCustomer(session::Connection& db, const QString& id, int alias, const QVariantMap& more) {
  QVariantMap row{{"SINGLECUSTID", id}, {"NAME", id}, {"CLIMATEID", "C1"}, {"TARIFFID", "H4"}};
  // A negative alias leaves ALIAS out of the row, for the layout keyed by id; `more` can still
  // override any column, ALIAS included.
  if (alias >= 0) row["ALIAS"] = alias;
  for (auto it = more.begin(); it != more.end(); ++it) row[it.key()] = it.value();
  AddRow(db, "SINGLECUSTINFO", row);
}

void AddDays(session::Connection& db, const QString& id, int alias, const QDate& first, int count,
             const std::vector<float>& values, bool estimated) {
  // One transaction: a year of days is written at once rather than synced day by day.
  const bool own = !db.inTransaction();
  // When the caller already holds a transaction, the days join it and are committed with it.
  if (own) db.beginTransaction();
  for (int d = 0; d < count; ++d) AddMeteredDay(db, id, alias, first.addDays(d), values, estimated);
  if (own) db.commit();
}

int DayCount(const session::Connection& db, const QString& id, int alias) {
  // A non-negative alias counts by ALIAS alone and ignores the id.
  if (alias >= 0) return db.scalar("SELECT COUNT(*) FROM METEREDDATA WHERE ALIAS = ?", {alias}).toInt();
  return db.scalar("SELECT COUNT(*) FROM METEREDDATA WHERE SINGLECUSTID = ?", {id}).toInt();
}

QString RegisterValue(const session::Connection& db, const QString& id, const QString& column) {
  return session::TextOf(
      db.scalar("SELECT " + session::QuoteIdent(column) + " FROM SINGLECUSTINFO WHERE SINGLECUSTID = ?", {id}));
}

MeteredFixture::MeteredFixture(bool alias, int intervalMinutes)
    : model({{"INTEGRATIONPERIOD", intervalMinutes}}), byAlias(alias) {
  // The same path goes to the connection, its Path and the session's metered load path, so the
  // commands under test and the fixture work on one file.
  path = NewMeteredDatabase(model.env, "single.db", alias);
  meteredDb.open(path);
  meteredDb.UsesAlias = alias;
  meteredDb.Path = path;
  s.MeteredLoadDbPath = path;
}

}  // namespace kw::test
