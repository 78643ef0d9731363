/*
 * Builds the day-by-day calendar of a case and evaluates stored load planes over it. The
 * constructor reads the case row, the climate temperatures, the weekday and month tables and the
 * holidays, and turns each day into a date, a weighted temperature, a day type, a season and a
 * temperature band. CustomerLoad and EndUseLoad look up B and A planes for each day's load type
 * and turn them into 24 hourly loads. Energy sums those loads.
 */
#include "case_year.h"

#include <QSqlQuery>
#include <map>
#include <stdexcept>

#include "session/dates.h"
#include "session/hvector.h"

namespace kw::test {

using session::Connection;
using session::TextOf;

namespace {

// Returns the text of the query's single value; callers treat an empty result as "no row".
QString One(Connection& db, const QString& sql, const QVariantList& values) { return TextOf(db.scalar(sql, values)); }

// Looks a plane up as the estimation does and decodes it; empty when there is none.
std::vector<float> Plane(Connection& db, const QString& sql, const QVariantList& values) {
  QSqlQuery q = db.query(sql, values);
  if (!q.next()) return {};
  const auto v =
      session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(), q.value(3).toInt());
  // Throws rather than returning a shorter curve, because Evaluate indexes hours 0 to 23 without
  // checking.
  if (!v || v->size() != 24) throw std::runtime_error("a stored plane is not an hourly curve");
  return *v;
}

}  // namespace

CaseYear::CaseYear(Connection& db, const QString& caseId) : db_(db) {
  QSqlQuery c = db.query(
      "SELECT COUNTRYID, CLIMATEID, CALID, \"YEAR\", \"MONTH\", \"DAY\", NOOFDAYS FROM CASEDATA WHERE CASEID = ?",
      {caseId});
  if (!c.next()) throw std::runtime_error("no case");
  country_ = c.value(0).toString();
  const QString climate = c.value(1).toString();
  const QString calendar = c.value(2).toString();
  const QDate start(c.value(3).toInt(), c.value(4).toInt(), c.value(5).toInt());
  const int n = c.value(6).toInt();

  // Weighted temperatures; the first two days take their earlier days from the end of the period.
  std::vector<double> t;
  QSqlQuery q = db.query(
      "SELECT TEMPERATURE FROM CLIMATEDATA WHERE CLIMATEID = ? AND DATE >= ? AND DATE <= ? "
      "ORDER BY DATE",
      {climate, session::SqlDate(start), session::SqlDate(start.addDays(n - 1))});
  while (q.next()) t.push_back(q.value(0).toDouble());
  // Needs exactly one temperature row per case day, so that t[i] belongs to day i.
  if (static_cast<int>(t.size()) != n) throw std::runtime_error("the climate does not cover the case period");
  QSqlQuery w =
      db.query("SELECT TODAY, YESTERDAY, DAYBEFOREYESTERDAY FROM CLIMATECOEFF WHERE COUNTRYID = ?", {country_});
  // Without a CLIMATECOEFF row for the country the weights are 1, 0, 0, so each day takes only its
  // own temperature.
  const bool weighted = w.next();
  const double today = weighted ? w.value(0).toDouble() : 1, yesterday = weighted ? w.value(1).toDouble() : 0,
               before = weighted ? w.value(2).toDouble() : 0;

  std::map<int, QString> weekdays, seasons;
  QSqlQuery d = db.query("SELECT DAYNO, DAYTYPEID FROM DAYTYPE WHERE COUNTRYID = ?", {country_});
  while (d.next()) weekdays[d.value(0).toInt()] = d.value(1).toString();
  QSqlQuery s =
      db.query("SELECT MONTHNO, SEASONID FROM SEASON WHERE COUNTRYID = ? AND CALID = ?", {country_, calendar});
  while (s.next()) seasons[s.value(0).toInt()] = s.value(1).toString();

  for (int i = 0; i < n; ++i) {
    CaseDay day;
    day.date = start.addDays(i);
    // Indexes of the day before yesterday (a) and yesterday (b). For n = 365: i = 0 gives a = 362
    // and b = 363; i = 1 gives a = 363 and b = 364; from i = 2 on they are i − 2 and i − 1.
    const int a = i >= 2 ? i - 2 : (i == 0 ? n - 3 : n - 2);
    const int b = a + 1;  // for day 2 the last day of the period
    day.temperature = before * t[a] + yesterday * t[b] + today * t[i];
    // Qt numbers Monday 1 to Sunday 7, so this maps Sunday to DAYNO 1 and Monday to 2. at() throws
    // if the country lacks that DAYNO.
    day.dayType = weekdays.at(day.date.dayOfWeek() % 7 + 1);
    const QString fixed =
        One(db, "SELECT DAYTYPEID FROM FHOLIDAY WHERE COUNTRYID = ? AND \"MONTH\" = ? AND \"DAY\" = ?",
            {country_, day.date.month(), day.date.day()});
    if (!fixed.isEmpty()) day.dayType = fixed;
    const QString moveable = One(db, "SELECT DAYTYPEID FROM DHOLIDAY WHERE COUNTRYID = ? AND DAYINTERVAL = ?",
                                 {country_, static_cast<int>(session::EasterDate(day.date.year()).daysTo(day.date))});
    // Applied after the fixed holiday, so a moveable holiday wins when both match. DAYINTERVAL is
    // the signed day count from Easter.
    if (!moveable.isEmpty()) day.dayType = moveable;
    day.season = seasons.at(day.date.month());
    QSqlQuery band = db.query(
        "SELECT TEMPBANDID, TYPICALTEMP FROM TEMPBAND WHERE COUNTRYID = ? AND CALID = ? AND SEASONID = ? "
        "AND TLOW <= ? AND THIGH >= ? ORDER BY TEMPBANDID LIMIT 1",
        {country_, calendar, day.season, day.temperature, day.temperature});
    // The first matching band by TEMPBANDID is taken. With no match the day falls to "*" with
    // typical 0, so A scales with the full temperature.
    day.band = band.next() ? band.value(0).toString() : QStringLiteral("*");
    day.typical = day.band == QLatin1String("*") ? 0.0 : band.value(1).toDouble();
    days.push_back(day);
  }
}

namespace {

template <typename Lookup>
std::vector<HourLoads> Evaluate(const std::vector<CaseDay>& days, Lookup lookup, double toKw) {
  // One lookup per distinct day type, season and band. The temperature still varies per day,
  // because it is applied after the cache.
  std::map<QString, std::pair<std::vector<float>, std::vector<float>>> cache;  // B, A by load type
  std::vector<HourLoads> out;
  for (const CaseDay& d : days) {
    const QString key = d.dayType + u'|' + d.season + u'|' + d.band;
    auto it = cache.find(key);
    if (it == cache.end()) {
      auto b = lookup(d, QStringLiteral("B"));
      if (b.empty()) throw std::runtime_error(("no B plane for " + key).toStdString());
      auto a = lookup(d, QStringLiteral("A"));
      // A missing A plane counts as zero, so the load is B alone. A missing B throws instead.
      if (a.empty()) a.assign(24, 0.0f);
      it = cache.emplace(key, std::pair{b, a}).first;
    }
    HourLoads h{};
    for (int j = 0; j < 24; ++j) {
      // For example, B 2, A 0.2, temperature 12 and typical 10 give 2 + 0.2 × 2 = 2.4 for the
      // hour, times toKw.
      h[j] = (it->second.first[j] + it->second.second[j] * (d.temperature - d.typical)) * toKw;
    }
    out.push_back(h);
  }
  return out;
}

}  // namespace

std::vector<HourLoads> CaseYear::CustomerLoad(const QString& customerId, const QString& tariffId) const {
  return Evaluate(
      days,
      [&](const CaseDay& d, const QString& plane) {
        // Ordering each column DESC puts a specific id before '*' (an ASCII '*' sorts below
        // letters and digits). The day type is preferred first, then season, tariff and band.
        return Plane(db_,
                     "SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM TOTALLOADDATA WHERE COUNTRYID = ? AND CUSTOMERID = ? "
                     "AND TARIFFID IN (?, '*') AND DAYTYPEID IN (?, '*') AND SEASONID IN (?, '*') "
                     "AND TEMPBANDID IN (?, '*') AND TYPE = ? "
                     "ORDER BY DAYTYPEID DESC, SEASONID DESC, TARIFFID DESC, TEMPBANDID DESC LIMIT 1",
                     {country_, customerId, tariffId, d.dayType, d.season, d.band, plane});
      },
      1.0);
}

std::vector<HourLoads> CaseYear::EndUseLoad(const QString& endUseId, const QString& customerId) const {
  return Evaluate(
      days,
      [&](const CaseDay& d, const QString& plane) {
        // The band must match exactly, with no '*' fallback, and the tariff is not filtered.
        // Results are multiplied by 0.001.
        return Plane(db_,
                     "SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM ENDUSEDATA WHERE COUNTRYID = ? AND ENDUSEID = ? "
                     "AND CUSTOMERID = ? AND DAYTYPEID IN (?, '*') AND SEASONID IN (?, '*') AND TEMPBANDID = ? "
                     "AND TYPE = ? ORDER BY DAYTYPEID DESC, SEASONID DESC LIMIT 1",
                     {country_, endUseId, customerId, d.dayType, d.season, d.band, plane});
      },
      0.001);
}

// Plain sum of every hour of every day, in the units of the loads passed in.
double CaseYear::Energy(const std::vector<HourLoads>& load) {
  double sum = 0;
  for (const HourLoads& h : load) {
    for (double v : h) sum += v;
  }
  return sum;
}

}  // namespace kw::test
