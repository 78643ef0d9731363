#pragma once
// Metered single-customer databases for tests: register rows and runs of metered days.

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <vector>

#include "model_fixture.h"

namespace kw::test {

// A register row; its ALIAS when `alias` is 0 or more (databases keyed by it), `more` beside it.
void AddCustomer(session::Connection& db, const QString& id, int alias, const QVariantMap& more = {});

// `count` days from `first`, each holding `values` (keyed by ALIAS when `alias` >= 0).
void AddDays(session::Connection& db, const QString& id, int alias, const QDate& first, int count,
             const std::vector<float>& values, bool estimated = false);

// The number of day rows of a customer (by ALIAS when `alias` >= 0).
int DayCount(const session::Connection& db, const QString& id, int alias);

// One register column of a customer, as text.
QString RegisterValue(const session::Connection& db, const QString& id, const QString& column);

// A session on a main database with one hourly case (or `intervalMinutes` minutes) and, open as the
// metered database the commands work on, a new one keyed by ALIAS or, the older layout, by
// SINGLECUSTID (also named by MeteredLoadDbPath).
struct MeteredFixture {
  explicit MeteredFixture(bool byAlias = true, int intervalMinutes = 60);
  ModelFixture model;
  session::Session& s = model.s;
  bool byAlias;
  QString path;
  session::MeteredDatabase meteredDb{QStringLiteral("metered")};
  ScriptedPrompter& prompter() { return model.prompter(); }
  session::MeteredDatabase& db() { return meteredDb; }
  // The ALIAS to key a customer's days by: `alias`, or -1 in a database keyed by SINGLECUSTID.
  int key(int alias) const { return byAlias ? alias : -1; }
  void addCustomer(const QString& id, int alias, const QVariantMap& more = {}) {
    AddCustomer(db(), id, key(alias), more);
  }
  void addDays(const QString& id, int alias, const QDate& first, int count, const std::vector<float>& values,
               bool estimated = false) {
    AddDays(db(), id, key(alias), first, count, values, estimated);
  }
  int dayCount(const QString& id, int alias) const { return DayCount(meteredDb, id, key(alias)); }
};

}  // namespace kw::test
