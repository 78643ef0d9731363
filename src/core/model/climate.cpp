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

// Days read before the first day of a period: the two its weighting reads, and those back to the
// day a short gap's first day takes its weighted temperature from, with the two that day reads.
constexpr int kDaysBefore = kShortGapDays + 2;

bool NoStation(const QString& id) { return id.isEmpty() || id == QLatin1String("?"); }

// Reads the station's days into `out` as GetkData describes; throws DbError.
void ReadDays(Session& s, const QString& climateId, const QDate& start, const QDate& end, float fill,
              const QString& mode, ClimateSeries& out) {
  const int count = static_cast<int>(std::max<qint64>(start.daysTo(end) + 1, 0));
  out.Count = count;
  const QString id = Key(climateId);
  if (NoStation(climateId)) {
    out.Temperatures.assign(static_cast<size_t>(count), 0.0f);
    return;
  }
  out.Temperatures.assign(static_cast<size_t>(count), fill);
  out.Lowest = 1000;
  out.Highest = -1000;
  QDate from = start;
  if (mode.toUpper() == QLatin1String("A")) {
    const QDate first = session::DateFromSql(
        s.MainConnection.scalar(QStringLiteral("SELECT MIN(DATE) FROM CLIMATEDATA WHERE CLIMATEID = ?"), {id}));
    if (first == session::ZeroDate) {
      out.Status = -1;
      out.Count = 0;
      return;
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
}

QString GetkDataError(const DbError& e) { return QStringLiteral("Error in GetkData: ") + e.description(); }

}  // namespace

ClimateSeries GetkData(Session& s, const QString& climateId, const QDate& start, const QDate& end, float fill,
                       const QString& mode) {
  ClimateSeries out;
  try {
    ReadDays(s, climateId, start, end, fill, mode, out);
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, GetkDataError(e)));
    out.Status = -1;
    out.Count = 0;
  }
  return out;
}

ClimateSeries ReadStationDays(Session& s, const QString& climateId, const QDate& start, const QDate& end, float fill,
                              const QString& mode) {
  ClimateSeries out;
  try {
    ReadDays(s, climateId, start, end, fill, mode, out);
  } catch (const DbError& e) {
    throw DbError(GetkDataError(e), e.number());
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
  const QString id = Key(climateId);
  c.id_ = id;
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
    // A line's days are weighed only within the station's stored days.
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
      if (type.toUpper() == QLatin1String("A")) c.storedYear_ = c.storedFirst_.year();
    }
    // Besides the days asked for, the days before them (kDaysBefore) and after the last those that
    // tell whether a gap it lies in is short.
    c.from_ = first.addDays(-kDaysBefore);
    const QDate to = last.addDays(kShortGapDays);
    const auto days = static_cast<std::size_t>(c.from_.daysTo(to) + 1);
    const auto known = [](float v) { return v != kMissing; };
    if (c.storedYear_ != 0) {
      const QDate yearStart(c.storedYear_, 1, 1);
      const ClimateSeries year = GetkData(s, id, yearStart, QDate(c.storedYear_, 12, 31), kMissing, QString());
      c.status_ = year.Status;
      const auto inYear = [&](const QDate& d) { return static_cast<std::size_t>(yearStart.daysTo(d)); };
      c.raw_.assign(days, kMissing);
      for (std::size_t k = 0; k < days; ++k) {
        const QDate d = c.StoredDate(static_cast<qint64>(k));
        if (d.isValid()) c.raw_[k] = year.Temperatures[inYear(d)];
      }
      // The days before the first one read run back through the end of the stored year.
      const std::vector<float>& t = year.Temperatures;
      const QDate dayBefore = c.StoredDate(-1).isValid() ? c.StoredDate(-1) : c.StoredDate(-2);
      const std::size_t at = inYear(dayBefore);
      for (std::size_t back = 0; back < t.size() && !c.storedBefore_; ++back) {
        const float v = t[(at + t.size() - back) % t.size()];
        if (known(v)) {
          c.storedBefore_ = true;
          c.before_ = v;
        }
      }
    } else {
      const ClimateSeries series = GetkData(s, id, c.from_, to, kMissing, QString());
      c.status_ = series.Status;
      c.raw_ = series.Temperatures;
      // A line's days that lie in a gap within the stored days are weighed or named as such.
      if (forRow && c.status_ == -1) {
        c.status_ = 0;
        c.raw_.assign(days, kMissing);
      }
      const QVariant before = s.MainConnection.scalar(
          QStringLiteral("SELECT TEMPERATURE FROM CLIMATEDATA WHERE CLIMATEID = ? AND DATE < ? AND TEMPERATURE IS "
                         "NOT NULL AND TEMPERATURE <> ? ORDER BY DATE DESC LIMIT 1"),
          {id, session::SqlDate(c.from_), kMissing});
      if (before.isValid() && !before.isNull()) {
        c.storedBefore_ = true;
        c.before_ = static_cast<float>(session::NumberOf(before));
      }
    }
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, QStringLiteral("Error in ReadClimate: ") + e.description()));
    c.status_ = -1;
    c.failed_ = true;
  }
  return c;
}

QDate StationClimate::StoredDate(qint64 k) const {
  const QDate d = from_.addDays(k);
  if (storedYear_ == 0) return d;
  return QDate(storedYear_, d.month(), d.day());  // invalid for 29 February of a common year
}

bool StationClimate::WithinStoredDays(qint64 k) const {
  QDate d = StoredDate(k);
  if (!d.isValid()) d = QDate(storedYear_, 3, 1);
  return d >= storedFirst_ && d <= storedLast_;
}

QDate StationClimate::NamedDate(qint64 k) const {
  if (StoredDate(k).isValid()) return StoredDate(k);
  const auto size = static_cast<qint64>(raw_.size());
  for (qint64 after = k + 1; after < size && raw_[static_cast<std::size_t>(after)] == kMissing; ++after) {
    if (StoredDate(after).isValid()) return StoredDate(after);
  }
  return StoredDate(k - 1);
}

void StationClimate::NameLongGap(Session& s, qint64 k, WeightedClimate& out) const {
  const auto size = static_cast<qint64>(raw_.size());
  const auto missing = [&](qint64 day) { return raw_[static_cast<std::size_t>(day)] == kMissing; };
  qint64 first = k;
  qint64 last = k;
  while (first > 0 && missing(first - 1)) --first;
  while (last + 1 < size && missing(last + 1)) ++last;
  out.FirstMissing = NamedDate(first);
  out.GapDays = static_cast<int>(last - first + 1);
  // A station of one average year names the gap within the days read; another reads where its
  // gap begins and ends when that lies outside them.
  if (storedYear_ != 0 || (first > 0 && last + 1 < size)) return;
  try {
    QDate from = from_.addDays(first);
    QDate to = from_.addDays(last);
    const auto bound = [&](const char* sql, const QDate& day) {
      return s.MainConnection.scalar(QString::fromLatin1(sql), {id_, session::SqlDate(day), kMissing});
    };
    if (first == 0) {
      const QVariant v = bound("SELECT MAX(DATE) FROM CLIMATEDATA WHERE CLIMATEID = ? AND DATE < ? AND TEMPERATURE IS "
                               "NOT NULL AND TEMPERATURE <> ?",
                               from);
      from = v.isValid() && !v.isNull() ? session::DateFromSql(v).addDays(1) : storedFirst_;
    }
    if (last + 1 == size) {
      const QVariant v = bound("SELECT MIN(DATE) FROM CLIMATEDATA WHERE CLIMATEID = ? AND DATE > ? AND TEMPERATURE IS "
                               "NOT NULL AND TEMPERATURE <> ?",
                               to);
      to = v.isValid() && !v.isNull() ? session::DateFromSql(v).addDays(-1) : storedLast_;
    }
    out.FirstMissing = from;
    out.GapDays = static_cast<int>(from.daysTo(to) + 1);
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, QStringLiteral("Error in ReadClimate: ") + e.description()));
  }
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
  const qint64 o = from_.daysTo(start);  // raw_ index of the period's first day
  const auto size = static_cast<qint64>(raw_.size());
  if (o < kDaysBefore || o + n + kShortGapDays > size)
    throw std::out_of_range("The climate of a period was asked for outside the days read.");
  const auto at = [&](qint64 k) { return static_cast<size_t>(k); };
  const auto known = [&](qint64 k) { return raw_[at(k)] != kMissing; };

  // A whole calendar year wraps round: its first two days weigh its last days.
  const bool wholeYear = start.month() == 1 && start.day() == 1 && n == session::DaysInYear(start.year());
  const int lead = wholeYear ? 0 : 2;  // the days weighed before the period

  // A line's day outside the station's stored days, or in a gap longer than a short one, has no
  // temperature to stand in for it.
  const auto inLongGap = [&](qint64 k) {
    qint64 first = k;
    qint64 last = k;
    while (first > 0 && !known(first - 1)) --first;
    while (last + 1 < size && !known(last + 1)) ++last;
    return last - first + 1 > kShortGapDays;
  };
  for (int i = 0; i < n && forRow_; ++i) {
    const qint64 k = o + i;
    if (known(k) || (WithinStoredDays(k) && !inLongGap(k))) continue;
    out.Status = -1;
    if (WithinStoredDays(k)) {
      NameLongGap(s, k, out);
    } else {
      out.FirstMissing = NamedDate(k);
    }
    return out;
  }
  // Nothing stored among the days weighed: no data (a line's days were all checked above).
  bool any = forRow_;
  for (int i = -lead; i < n && !any; ++i) any = known(o + i);
  if (!any) {
    out.Status = -1;
    out.FirstMissing = NamedDate(o);
    return out;
  }
  for (int i = 0; i < n && !forRow_; ++i) {
    if (known(o + i)) continue;
    Tell(s,
         QStringLiteral("Missing temperature data for date: ") + session::Format(start.addDays(i), s.ShortDateFormat));
    out.Status = -1;
    out.FirstMissing = NamedDate(o + i);
    return out;
  }
  out.DaysRead = n + lead;
  // The raw value of each day read: a day without one takes the last one stored before it, the
  // first one stored after it where the station holds none before, so the marker never enters
  // the weighting.
  std::vector<float> t(raw_.size(), 0.0f);
  float last = before_;
  if (!storedBefore_) last = *std::find_if(raw_.begin(), raw_.end(), [](float v) { return v != kMissing; });
  for (qint64 k = 0; k < size; ++k) {
    if (known(k)) last = raw_[at(k)];
    t[at(k)] = last;
  }
  const auto T = [&](qint64 i) { return t[at(o + i)]; };  // raw value of period day i (from −kDaysBefore)
  const auto weigh = [&](qint64 before, qint64 i) {
    return weights_.DayBeforeYesterday * T(before) + weights_.Yesterday * T(before + 1) + weights_.Today * T(i);
  };

  double sum = 0;
  int summed = 0;
  for (int i = 0; i < n; ++i) {
    if (!known(o + i)) {  // only for a customer line, within a short gap
      // The weighted temperature of the day before: the one just found, or before the period that
      // of the last day stored before it.
      float v = 0;
      if (i > 0) {
        v = out.Temperatures[static_cast<size_t>(i - 1)];
      } else {
        qint64 day = -1;
        while (day > -kShortGapDays && !known(o + day)) --day;
        v = known(o + day) ? weigh(day - 2, day) : weigh(-2, 0);
      }
      out.Temperatures[static_cast<size_t>(i)] = v;
      continue;
    }
    const int before = wholeYear && i < 2 ? n - 3 + i : i - 2;  // the day before yesterday
    const float v = weigh(before, i);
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
  if (dated && climate.GapDays > 0)
    text += QStringLiteral("\nThe station holds no temperature for %1 days from that date.").arg(climate.GapDays);
  return text;
}

namespace {

// The stored span of a station as GetClimatePeriod describes it; throws DbError.
ClimatePeriod ReadPeriod(Session& s, const QString& climateId) {
  ClimatePeriod out;
  out.First = out.Last = session::ZeroDate;
  if (NoStation(climateId)) {
    out.Status = 2;
    return out;
  }
  const QString id = Key(climateId);
  if (!s.MainConnection.scalar(QStringLiteral("SELECT 1 FROM CLIMATE WHERE CLIMATEID = ?"), {id}).isValid()) {
    Tell(s, QStringLiteral("Data for CLIMATEID is missing from the database: ") + climateId);
    out.Status = 1;
    return out;
  }
  QSqlQuery q =
      s.MainConnection.query(QStringLiteral("SELECT MIN(DATE), MAX(DATE) FROM CLIMATEDATA WHERE CLIMATEID = ?"), {id});
  if (q.next()) {
    out.First = session::DateFromSql(q.value(0));
    out.Last = session::DateFromSql(q.value(1));
  }
  return out;
}

QString ClimatePeriodError(const DbError& e) { return QStringLiteral("Error in GetClimatePeriod: ") + e.description(); }

}  // namespace

ClimatePeriod GetClimatePeriod(Session& s, const QString& climateId) {
  try {
    return ReadPeriod(s, climateId);
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, ClimatePeriodError(e)));
    ClimatePeriod out;
    out.First = out.Last = session::ZeroDate;
    out.Status = 1;
    return out;
  }
}

ClimatePeriod ReadStationPeriod(Session& s, const QString& climateId) {
  try {
    return ReadPeriod(s, climateId);
  } catch (const DbError& e) {
    throw DbError(ClimatePeriodError(e), e.number());
  }
}

}  // namespace kw::model
