/*
 * Adds the key rows that the day curves of TOTALLOADDATA need but lack. For each country,
 * KeyTables reads the distinct profile keys together with the ids already held by TOTALLOADNAME,
 * TARIFF, DAYTYPEDEF, SEASONDEF, TOTALLOADCLASS and TEMPBAND. AddMissing then writes the rows each
 * key lacks, all in one transaction. The sets hold folded ids and grow as rows are added, so a key
 * repeated across curves is written once. A band that overlaps a band of its season is skipped and
 * listed, and KeyRowsMessage builds the closing text.
 */
#include "customertypes/key_rows.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

#include "session/busy.h"
#include "session/model_writers.h"
#include "session/text.h"

namespace kw::customertypes {

using session::Session;
using session::TrimBlanks;

namespace {

const QString kWildcard = QStringLiteral("*");
// The work as a change refused while it runs names it.
const QString kTaskUpdate = QStringLiteral("an update");

// Ids as the NOCASE key columns compare them.
QString Fold(const QString& id) { return TrimBlanks(id).toUpper(); }
// The \x1f separator keeps the parts apart, so "A" with "BC" and "AB" with "C" give different
// keys.
QString Fold(const QString& a, const QString& b) { return Fold(a) + QLatin1Char('\x1f') + Fold(b); }
QString Fold(const QString& a, const QString& b, const QString& c) {
  return Fold(a, b) + QLatin1Char('\x1f') + Fold(c);
}

// The temperatures a band id names, as AddTempBand stores them: "low:high", else -100 to 100.
struct Range {
  // These are the limits used when a band id does not read as "low:high".
  double low = -100;
  double high = 100;
  // The comparison is strict, so touching ranges such as 0:10 and 10:20 do not overlap.
  bool Overlaps(const Range& o) const { return low < o.high && o.low < high; }
};

Range RangeOf(const QString& bandId) {
  const std::optional<std::pair<float, float>> limits = session::BandLimits(bandId);
  if (!limits) return {};
  return {limits->first, limits->second};
}

struct ProfileKey {
  QString country, customer, tariff, daytype, season, band;
};

// What the key tables hold already, and the profile keys to check against them.
struct KeyTables {
  std::vector<ProfileKey> keys;
  QSet<QString> names, tariffs, daytypes, seasons, bands, classes;
  QHash<QString, std::vector<Range>> seasonBands;  // country and season → the bands' ranges

  // Read appends to the same sets for each country; the ids are folded together with their
  // country, so countries do not collide.
  void Read(const session::Connection& db, const QString& country, const QString& calendar) {
    QSqlQuery q = db.query(QStringLiteral("SELECT DISTINCT CUSTOMERID, TARIFFID, DAYTYPEID, SEASONID, TEMPBANDID FROM "
                                          "TOTALLOADDATA WHERE COUNTRYID = ? ORDER BY 1, 2, 3, 4, 5"),
                           {country});
    while (q.next()) {
      keys.push_back({country, TrimBlanks(q.value(0).toString()), TrimBlanks(q.value(1).toString()),
                      TrimBlanks(q.value(2).toString()), TrimBlanks(q.value(3).toString()),
                      TrimBlanks(q.value(4).toString())});
    }
    q = db.query(QStringLiteral("SELECT CUSTOMERID, TARIFFID FROM TOTALLOADNAME WHERE COUNTRYID = ?"), {country});
    while (q.next()) names.insert(Fold(country, q.value(0).toString(), q.value(1).toString()));
    const auto ids = [&](const QString& sql, const QVariantList& values, QSet<QString>& into) {
      QSqlQuery r = db.query(sql, values);
      while (r.next()) into.insert(Fold(country, r.value(0).toString()));
    };
    ids(QStringLiteral("SELECT TARIFFID FROM TARIFF WHERE COUNTRYID = ?"), {country}, tariffs);
    ids(QStringLiteral("SELECT DAYTYPEID FROM DAYTYPEDEF WHERE COUNTRYID = ?"), {country}, daytypes);
    // Seasons and temperature bands are read for the given calendar only.
    ids(QStringLiteral("SELECT SEASONID FROM SEASONDEF WHERE COUNTRYID = ? AND CALID = ?"), {country, calendar},
        seasons);
    ids(QStringLiteral("SELECT TOTALLOADCLASSID FROM TOTALLOADCLASS WHERE COUNTRYID = ?"), {country}, classes);
    q = db.query(
        QStringLiteral("SELECT TEMPBANDID, SEASONID, TLOW, THIGH FROM TEMPBAND WHERE COUNTRYID = ? AND CALID = ?"),
        {country, calendar});
    while (q.next()) {
      bands.insert(Fold(country, q.value(0).toString(), q.value(1).toString()));
      // Each stored band's TLOW and THIGH are filed under its country and season, for the overlap
      // test.
      seasonBands[Fold(country, q.value(1).toString())].push_back(
          {session::NumberOf(q.value(2)), session::NumberOf(q.value(3))});
    }
  }
};

// Adds what one profile key lacks. False when a writer failed and has said why.
bool AddMissing(Session& s, const ProfileKey& k, bool withNames, const QString& calendarId, KeyTables& t,
                KeyRowsAdded& out) {
  const QString& country = k.country;
  // An empty id names nothing.
  const auto wanted = [](const QString& id) { return !id.isEmpty(); };
  // Name rows are added only when withNames is set.
  if (withNames && wanted(k.customer) && !t.names.contains(Fold(country, k.customer, k.tariff))) {
    QString classId, name;
    session::AddTotalLoadName(s, country, k.customer, k.tariff, out.Count, classId, name, {}, {}, {});
    t.names.insert(Fold(country, k.customer, k.tariff));
  }
  if (wanted(k.tariff) && !t.tariffs.contains(Fold(country, k.tariff))) {
    session::AddTariff(s, country, k.tariff, out.Count);
    t.tariffs.insert(Fold(country, k.tariff));
  }
  if (wanted(k.daytype) && !t.daytypes.contains(Fold(country, k.daytype))) {
    session::AddDayTypeDef(s, country, k.daytype, out.Count);
    t.daytypes.insert(Fold(country, k.daytype));
  }
  if (wanted(k.season) && !t.seasons.contains(Fold(country, k.season))) {
    QString calendar = calendarId;
    QString name;
    session::AddSeasonDef(s, country, k.season, out.Count, calendar, name);
    t.seasons.insert(Fold(country, k.season));
  }
  // The band "*" covers every temperature already; a row of its own would overlap every band.
  if (wanted(k.band) && k.band != kWildcard && !t.bands.contains(Fold(country, k.band, k.season))) {
    // A band added here joins its season's ranges, so a later key in the same season is tested
    // against it. For example, with 0:10 stored, "5:15" is skipped and "10:20" is added.
    std::vector<Range>& ranges = t.seasonBands[Fold(country, k.season)];
    const Range range = RangeOf(k.band);
    const bool overlaps = std::any_of(ranges.begin(), ranges.end(), [&](const Range& r) { return r.Overlaps(range); });
    if (overlaps) {
      const QString skipped = k.band + QStringLiteral(" (") + k.season + QLatin1Char(')');
      // A skipped band is listed once, as "band (season)".
      if (!out.SkippedBands.contains(skipped)) out.SkippedBands << skipped;
    } else {
      session::AddTempBand(s, country, k.band, k.season, calendarId, out.Count);
      t.bands.insert(Fold(country, k.band, k.season));
      ranges.push_back(range);
    }
  }
  // The class id is the first four characters of the customer id; for example, "ABCD12" gives
  // "ABCD". This check runs whether or not withNames is set.
  const QString classId = k.customer.left(4);
  if (wanted(k.customer) && !t.classes.contains(Fold(country, classId))) {
    QString name;
    // A failed class writer makes AddMissing return false, which ends the whole add.
    if (!session::updatetotalloadclass(s, country, k.customer, out.Count, name)) return false;
    t.classes.insert(Fold(country, classId));
  }
  return true;
}

}  // namespace

KeyRowsAdded AddProfileKeyRows(Session& s, const QStringList& countries, bool withNames, const QString& calendarId) {
  const session::BusyGuard busy(s.Busy, kTaskUpdate);
  session::Prompter& p = s.prompter();
  session::Connection& db = s.MainConnection;
  KeyRowsAdded out;
  KeyTables tables;
  try {
    // Every country is read before anything is written. A read error returns with Done false and
    // nothing added.
    for (const QString& country : countries) tables.Read(db, TrimBlanks(country), TrimBlanks(calendarId));
  } catch (const session::DbError& e) {
    p.message(kw::session::FailureText(e, QStringLiteral("An error occurred, :") + e.description()));
    return out;
  }
  try {
    session::TransactionScope transaction(db, kTaskUpdate);
    for (const ProfileKey& k : tables.keys) {
      p.yield();
      // A failed key returns an empty result, so the count of rows added so far is dropped.
      if (!AddMissing(s, k, withNames, calendarId, tables, out)) return {};
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    p.message(session::FailureText(e, QStringLiteral("An error occurred, :") + QString::fromStdString(e.what())));
    return {};
  }
  out.Done = true;
  return out;
}

QString KeyRowsMessage(const KeyRowsAdded& added) {
  QString text = QString::number(added.Count) +
                 QStringLiteral(" rows added in TOTALLOADNAME, TARIFF, DAYTYPEDEF, SEASONDEF and TEMPBAND tables.");
  if (!added.SkippedBands.isEmpty()) {
    // The list of skipped bands is added only when at least one band was skipped.
    text += QStringLiteral("\nTemperature bands not added, as they overlap a band of their season: ") +
            added.SkippedBands.join(QStringLiteral(", "));
  }
  return text;
}

}  // namespace kw::customertypes
