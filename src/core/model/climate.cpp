#include "model/climate.h"

#include <algorithm>
#include <stdexcept>

#include "model/reader_support.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/row_reader.h"

namespace kw::model {

using namespace detail;
using session::DbError;
using session::Session;

namespace {

constexpr float kMissing = -100;

bool NoStation(const QString& id) { return id.isEmpty() || id == QLatin1String("?"); }

}  // namespace

ClimateSeries GetkData(Session& s, const QString& climateId, const QDate& start, const QDate& end, float fill,
                       const QString& mode) {
  ClimateSeries out;
  const int count = static_cast<int>(std::max<qint64>(start.daysTo(end) + 1, 0));
  out.Count = count;
  const QString id = Key(climateId);
  if (NoStation(climateId)) {
    out.Temperatures.assign(static_cast<size_t>(count), 0.0f);
    return out;
  }
  out.Temperatures.assign(static_cast<size_t>(count), fill);
  out.Lowest = 1000;
  out.Highest = -1000;
  try {
    QDate from = start;
    if (mode.toUpper() == QLatin1String("A")) {
      const QDate first = session::DateFromSql(
          s.MainConnection.scalar(QStringLiteral("SELECT MIN(DATE) FROM CLIMATEDATA WHERE CLIMATEID = ?"), {id}));
      if (first == session::ZeroDate) {
        out.Status = -1;
        out.Count = 0;
        return out;
      }
      from = start.addYears(first.year() - start.year());
    }
    const QDate to = from.addDays(count - 1);
    session::RowReader q(
        s.MainConnection,
        QStringLiteral("SELECT DATE, TEMPERATURE FROM CLIMATEDATA WHERE CLIMATEID = ? AND DATE >= ? AND DATE < ? "
                       "ORDER BY DATE"),
        {id, session::SqlDate(from), session::SqlDate(to.addDays(1))});
    bool any = false;
    while (q.next()) {
      const qint64 k = from.daysTo(q.date(0));
      if (k < 0 || k >= count || q.isNull(1)) continue;
      const float v = static_cast<float>(q.number(1));
      out.Temperatures[static_cast<size_t>(k)] = v;
      out.Lowest = std::min(out.Lowest, v);
      out.Highest = std::max(out.Highest, v);
      out.Count = static_cast<int>(k) + 1;
      any = true;
    }
    if (!any) {
      out.Status = -1;
      out.Count = 0;
    }
  } catch (const DbError& e) {
    Tell(s, QStringLiteral("Error in GetkData: ") + e.description());
    out.Status = -1;
    out.Count = 0;
  }
  return out;
}

ClimateWeights ReadClimateCoeff(Session& s, const QString& countryId) {
  ClimateWeights w;
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT TODAY, YESTERDAY, DAYBEFOREYESTERDAY FROM CLIMATECOEFF WHERE COUNTRYID = ? "
                     "ORDER BY rowid LIMIT 1"),
      {Key(countryId)});
  if (q.next()) {
    w.Today = static_cast<float>(Number(q, 0));
    w.Yesterday = static_cast<float>(Number(q, 1));
    w.DayBeforeYesterday = static_cast<float>(Number(q, 2));
  }
  return w;
}

StationClimate StationClimate::Read(Session& s, const QString& climateId, const QDate& first, const QDate& last,
                                    bool forRow) {
  StationClimate c;
  c.forRow_ = forRow;
  c.first_ = first;
  const QString id = Key(climateId);
  if (id.isEmpty() || (forRow && id.toUpper() == QLatin1String("MISSING")) || first > last) {
    c.zeros_ = true;
    return c;
  }
  try {
    QSqlQuery station =
        s.MainConnection.query(QStringLiteral("SELECT NAME, TYPE FROM CLIMATE WHERE CLIMATEID = ?"), {id});
    if (!station.next()) {
      c.status_ = 2;
      return c;
    }
    c.name_ = Text(station, 0);
    const QString type = Text(station, 1);
    c.weights_ = ReadClimateCoeff(s, s.Case.CurrentCountryId);
    // A line's days are weighed only within the station's stored days; a TYPE "A" station is read in
    // its first stored year, the days keeping their month and day and their number.
    int years = 0;
    if (forRow) {
      QSqlQuery span = s.MainConnection.query(
          QStringLiteral("SELECT MIN(DATE), MAX(DATE) FROM CLIMATEDATA WHERE CLIMATEID = ?"), {id});
      if (span.next()) {
        c.storedFirst_ = session::DateFromSql(span.value(0));
        c.storedLast_ = session::DateFromSql(span.value(1));
      }
      if (!c.storedFirst_.isValid() || c.storedFirst_ == session::ZeroDate) {
        c.status_ = -1;
        return c;
      }
      if (type.toUpper() == QLatin1String("A")) years = c.storedFirst_.year() - first.year();
    }
    c.from_ = first.addYears(years).addDays(-2);
    const ClimateSeries series = GetkData(s, id, c.from_, c.from_.addDays(first.daysTo(last) + 2), kMissing, QString());
    c.status_ = series.Status;
    c.raw_ = series.Temperatures;
  } catch (const DbError& e) {
    Tell(s, QStringLiteral("Error in ReadClimate: ") + e.description());
    c.status_ = -1;
    c.failed_ = true;
  }
  return c;
}

WeightedClimate StationClimate::Weighted(Session& s, const QDate& start, int n) const {
  WeightedClimate out;
  out.Temperatures.assign(static_cast<size_t>(std::max(n, 0)), 0.0f);
  if (zeros_ || n <= 0) return out;
  out.Status = status_;
  if (status_ == 2) return out;
  out.Name = name_;
  if (status_ != 0) {
    if (!failed_) out.FirstMissing = start;
    return out;
  }
  const qint64 o = first_.daysTo(start) + 2;  // raw_ index of the period's first day
  if (o < 2 || o + n > static_cast<qint64>(raw_.size()))
    throw std::out_of_range("The climate of a period was asked for outside the days read.");
  const auto at = [&](int i) { return static_cast<size_t>(o + i); };  // raw_ index of period day i (from −2)
  const auto known = [&](int i) { return raw_[at(i)] != kMissing; };
  const auto storedDate = [&](int i) { return from_.addDays(o + i); };

  // A whole calendar year wraps round: its first two days weigh its last days.
  const bool wholeYear = start.month() == 1 && start.day() == 1 && n == session::DaysInYear(start.year());
  const int lead = wholeYear ? 0 : 2;  // the days weighed before the period

  // A line's day outside the station's stored days has no temperature to stand in for it.
  for (int i = 0; i < n && forRow_; ++i) {
    if (known(i) || (storedDate(i) >= storedFirst_ && storedDate(i) <= storedLast_)) continue;
    out.Status = -1;
    out.FirstMissing = storedDate(i);
    return out;
  }
  // Nothing stored among the days weighed: no data.
  bool any = false;
  for (int k = -lead; k < n && !any; ++k) any = known(k);
  if (!any) {
    out.Status = -1;
    out.FirstMissing = storedDate(0);
    return out;
  }
  for (int i = 0; i < n && !forRow_; ++i) {
    if (known(i)) continue;
    Tell(s,
         QStringLiteral("Missing temperature data for date: ") + session::Format(start.addDays(i), s.ShortDateFormat));
    out.Status = -1;
    out.FirstMissing = storedDate(i);
    return out;
  }
  out.DaysRead = n + lead;
  // The raw value of each day weighed (from period day −lead): a day without one takes the last
  // known before it, the first known where none is before, so the marker never enters the weighting.
  std::vector<float> t(static_cast<size_t>(n + lead), 0.0f);
  float last = 0;
  for (int k = -lead; k < n; ++k) {
    if (known(k)) {
      last = raw_[at(k)];
      break;
    }
  }
  for (int k = -lead; k < n; ++k) {
    if (known(k)) last = raw_[at(k)];
    t[static_cast<size_t>(k + lead)] = last;
  }
  const auto T = [&](int i) { return t[static_cast<size_t>(i + lead)]; };  // raw value of period day i

  double sum = 0;
  int summed = 0;
  for (int i = 0; i < n; ++i) {
    const int before = wholeYear && i < 2 ? n - 3 + i : i - 2;  // the day before yesterday
    float v = weights_.DayBeforeYesterday * T(before) + weights_.Yesterday * T(before + 1) + weights_.Today * T(i);
    if (!known(i)) {  // only for a customer line, within the stored days
      if (i > 0) v = out.Temperatures[static_cast<size_t>(i - 1)];
      out.Temperatures[static_cast<size_t>(i)] = v;
      continue;
    }
    out.Temperatures[static_cast<size_t>(i)] = v;
    out.Lowest = summed == 0 ? v : std::min(out.Lowest, v);
    sum += v;
    ++summed;
  }
  out.Mean = summed > 0 ? static_cast<float>(sum / summed) : 0.0f;
  return out;
}

WeightedClimate ReadClimate(Session& s, const QString& climateId, const QDate& start, int days) {
  return StationClimate::Read(s, climateId, start, start.addDays(days - 1), false).Weighted(s, start, days);
}

WeightedClimate ReadClimateForRow(Session& s, const QString& climateId, const QDate& start, int days) {
  return StationClimate::Read(s, climateId, start, start.addDays(days - 1), true).Weighted(s, start, days);
}

QString MissingClimateMessage(const Session& s, const QString& climateId, int year, const WeightedClimate& climate) {
  const bool dated = climate.FirstMissing.isValid();
  QString text =
      QStringLiteral("Missing climatedata for year %1 CLIMATEID :").arg(dated ? climate.FirstMissing.year() : year) +
      climateId;
  if (dated)
    text += QStringLiteral("\nMissing temperature data for date: ") +
            session::Format(climate.FirstMissing, s.ShortDateFormat);
  return text;
}

ClimatePeriod GetClimatePeriod(Session& s, const QString& climateId) {
  ClimatePeriod out;
  out.First = out.Last = session::ZeroDate;
  if (NoStation(climateId)) {
    out.Status = 2;
    return out;
  }
  const QString id = Key(climateId);
  try {
    if (!s.MainConnection.scalar(QStringLiteral("SELECT 1 FROM CLIMATE WHERE CLIMATEID = ?"), {id}).isValid()) {
      Tell(s, QStringLiteral("Data for CLIMATEID is missing from the database: ") + climateId);
      out.Status = 1;
      return out;
    }
    QSqlQuery q = s.MainConnection.query(
        QStringLiteral("SELECT MIN(DATE), MAX(DATE) FROM CLIMATEDATA WHERE CLIMATEID = ?"), {id});
    if (q.next()) {
      out.First = session::DateFromSql(q.value(0));
      out.Last = session::DateFromSql(q.value(1));
    }
  } catch (const DbError& e) {
    Tell(s, QStringLiteral("Error in GetClimatePeriod: ") + e.description());
    out.Status = 1;
  }
  return out;
}

}  // namespace kw::model
