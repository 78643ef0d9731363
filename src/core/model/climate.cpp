#include "model/climate.h"

#include <algorithm>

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

// The weighted temperatures of a period; `forRow` selects the rules of a customer line.
WeightedClimate ReadWeighted(Session& s, const QString& climateId, const QDate& start, int n, bool forRow) {
  WeightedClimate out;
  out.Temperatures.assign(static_cast<size_t>(std::max(n, 0)), 0.0f);
  const QString id = Key(climateId);
  if (id.isEmpty() || (forRow && id.toUpper() == QLatin1String("MISSING")) || n <= 0) return out;
  try {
    QSqlQuery station =
        s.MainConnection.query(QStringLiteral("SELECT NAME, TYPE FROM CLIMATE WHERE CLIMATEID = ?"), {id});
    if (!station.next()) {
      out.Status = 2;
      return out;
    }
    out.Name = Text(station, 0);
    const QString mode = forRow ? Text(station, 1) : QString();
    const ClimateWeights w = ReadClimateCoeff(s, s.Case.CurrentCountryId);

    // Periods shorter than three days read the two days before them for their weighting.
    const int lead = n < 3 ? 2 : 0;
    const ClimateSeries series = GetkData(s, id, start.addDays(-lead), start.addDays(n - 1), kMissing, mode);
    if (series.Status != 0) {
      out.Status = series.Status;
      out.DaysRead = series.Count;
      return out;
    }
    out.DaysRead = n + lead;
    const std::vector<float>& raw = series.Temperatures;
    auto missing = [&](int k) { return raw[static_cast<size_t>(k)] == kMissing; };
    if (!forRow) {
      for (int i = 0; i < n; ++i) {
        if (!missing(i + lead)) continue;
        Tell(s, QStringLiteral("Missing temperature data for date: ") +
                    session::Format(start.addDays(i), s.ShortDateFormat));
        out.Status = -1;
        return out;
      }
    }
    // A missing day's raw value is the last known one before it (the first known one at the start),
    // so that it never enters the weighting of the next days as the marker.
    std::vector<float> t(raw.size(), 0.0f);
    const auto firstKnown = std::find_if(raw.begin(), raw.end(), [](float v) { return v != kMissing; });
    float last = firstKnown == raw.end() ? 0.0f : *firstKnown;
    for (size_t k = 0; k < raw.size(); ++k) {
      if (raw[k] != kMissing) last = raw[k];
      t[k] = last;
    }

    double sum = 0;
    int summed = 0;
    for (int i = 0; i < n; ++i) {
      int before;  // window index of the day before yesterday
      if (lead > 0) {
        before = i;
      } else {
        before = i >= 2 ? i - 2 : (i == 0 ? n - 3 : n - 2);
      }
      float v = w.DayBeforeYesterday * t[static_cast<size_t>(before)] +
                w.Yesterday * t[static_cast<size_t>(before + 1)] + w.Today * t[static_cast<size_t>(i + lead)];
      if (missing(i + lead)) {  // only for a customer line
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
  } catch (const DbError& e) {
    Tell(s, QStringLiteral("Error in ReadClimate: ") + e.description());
    out.Status = -1;
  }
  return out;
}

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

WeightedClimate ReadClimate(Session& s, const QString& climateId, const QDate& start, int days) {
  return ReadWeighted(s, climateId, start, days, false);
}

WeightedClimate ReadClimateForRow(Session& s, const QString& climateId, const QDate& start, int days) {
  return ReadWeighted(s, climateId, start, days, true);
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
