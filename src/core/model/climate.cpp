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
    if (c.storedYear_ != 0) {
      const QDate yearStart(c.storedYear_, 1, 1);
      const ClimateSeries year = GetkData(s, id, yearStart, QDate(c.storedYear_, 12, 31), kMissing, QString());
      c.status_ = year.Status;
      c.year_ = year.Temperatures;
      c.raw_.assign(days, kMissing);
      for (std::size_t k = 0; k < days; ++k) c.raw_[k] = c.StoredOn(c.from_.addDays(static_cast<qint64>(k)));
      // The days before the first one read run back through the end of the stored year.
      for (qint64 back = 1; back <= 366 && !c.storedBefore_; ++back) {
        const float v = c.StoredOn(c.from_.addDays(-back));
        if (v == kMissing) continue;
        c.storedBefore_ = true;
        c.before_ = v;
        c.gapBefore_ = back - 1;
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
      QSqlQuery before = s.MainConnection.query(
          QStringLiteral("SELECT DATE, TEMPERATURE FROM CLIMATEDATA WHERE CLIMATEID = ? AND DATE < ? AND TEMPERATURE "
                         "IS NOT NULL AND TEMPERATURE <> ? ORDER BY DATE DESC LIMIT 1"),
          {id, session::SqlDate(c.from_), kMissing});
      if (before.next()) {
        c.storedBefore_ = true;
        c.gapBefore_ = session::DateFromSql(before.value(0)).daysTo(c.from_) - 1;
        c.before_ = static_cast<float>(Number(before, 1));
      } else if (forRow) {
        c.gapBefore_ = std::max<qint64>(c.storedFirst_.daysTo(c.from_), 0);
      }
      if (forRow) {
        c.firstStored_ = c.from_.daysTo(c.storedFirst_);
        c.lastStored_ = c.from_.daysTo(c.storedLast_);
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

float StationClimate::StoredOn(const QDate& day) const {
  const QDate d(storedYear_, day.month(), day.day());
  if (!d.isValid()) return kMissing;
  const qint64 at = QDate(storedYear_, 1, 1).daysTo(d);
  return at < static_cast<qint64>(year_.size()) ? year_[static_cast<std::size_t>(at)] : kMissing;
}

StationClimate::Gap StationClimate::GapOf(qint64 k, qint64 last) const {
  Gap g;
  g.first = k;
  g.last = last;
  if (k == 0) {
    g.first = -gapBefore_;
    g.measuredBefore = storedBefore_;
  } else {
    g.measuredBefore = Known(k - 1);
  }
  g.open = last + 1 == static_cast<qint64>(raw_.size());
  g.measuredAfter = !g.open && Known(last + 1);
  return g;
}

StationClimate::Gap StationClimate::GapAround(qint64 k, qint64 periodFirst, qint64 periodLast) const {
  const auto size = static_cast<qint64>(raw_.size());
  qint64 first = k;
  qint64 last = k;
  while (first > 0 && !Known(first - 1)) --first;
  while (last + 1 < size && !Known(last + 1)) ++last;
  Gap g = GapOf(first, last);
  if (storedYear_ != 0 || !forRow_) return g;
  // Before the station's first measured day, and after its last, the days without a row are a
  // gap as much as those stored without a temperature: bounded by what is stored and what the
  // period needs, not by the days read.
  if (!g.measuredBefore) g.first = std::min(firstStored_, periodFirst);
  if (g.open && lastStored_ < size) {
    g.open = false;
    g.last = std::max(lastStored_, periodLast);
  }
  return g;
}

QDate StationClimate::NamedDate(qint64 k) const {
  if (StoredDate(k).isValid()) return StoredDate(k);
  const auto size = static_cast<qint64>(raw_.size());
  for (qint64 after = k + 1; after < size && !Known(after); ++after) {
    if (StoredDate(after).isValid()) return StoredDate(after);
  }
  return StoredDate(k - 1);
}

void StationClimate::NameLongGap(Session& s, const Gap& gap, qint64 periodLast, WeightedClimate& out) const {
  if (storedYear_ != 0) {
    // The stored year wraps round: the gap is followed back and on through the period's calendar,
    // a whole year at most, and its length is the days that calendar lacks (a 29 February the
    // stored common year has not among them); its first day is named as the stored year has it.
    QDate from = from_.addDays(gap.first);
    QDate to = from_.addDays(gap.last);
    for (int k = 0; k < 366 && StoredOn(from.addDays(-1)) == kMissing; ++k) from = from.addDays(-1);
    for (int k = 0; k < 366 && StoredOn(to.addDays(1)) == kMissing; ++k) to = to.addDays(1);
    out.GapDays = static_cast<int>(std::min<qint64>(from.daysTo(to) + 1, 366));
    for (QDate d = from; d <= to; d = d.addDays(1)) {
      const QDate stored(storedYear_, d.month(), d.day());
      if (!stored.isValid()) continue;
      out.FirstMissing = stored;
      break;
    }
    return;
  }
  // Its first day is known from the read; its last is read from the station where the gap reaches
  // past the days read.
  out.FirstMissing = from_.addDays(gap.first);
  QDate to = from_.addDays(gap.last);
  if (gap.open) {
    try {
      const QVariant v = s.MainConnection.scalar(
          QStringLiteral("SELECT MIN(DATE) FROM CLIMATEDATA WHERE CLIMATEID = ? AND DATE > ? AND TEMPERATURE IS NOT "
                         "NULL AND TEMPERATURE <> ?"),
          {id_, session::SqlDate(to), kMissing});
      to = v.isValid() && !v.isNull() ? session::DateFromSql(v).addDays(-1)
                                      : std::max(storedLast_, from_.addDays(periodLast));
    } catch (const DbError& e) {
      Tell(s, kw::session::FailureText(e, QStringLiteral("Error in ReadClimate: ") + e.description()));
    }
  }
  out.GapDays = static_cast<int>(out.FirstMissing.daysTo(to) + 1);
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
  const auto known = [&](qint64 k) { return Known(k); };

  // A whole calendar year wraps round: its first two days weigh its last days.
  const bool wholeYear = start.month() == 1 && start.day() == 1 && n == session::DaysInYear(start.year());
  const int lead = wholeYear ? 0 : 2;  // the days weighed before the period

  // A line's day in a gap longer than a short one, at the ends of the station's days too, has no
  // temperature to stand in for it.
  for (int i = 0; i < n && forRow_; ++i) {
    const qint64 k = o + i;
    if (known(k)) continue;
    const Gap gap = GapAround(k, o, o + n - 1);
    if (gap.Filled()) {
      i = static_cast<int>(std::min<qint64>(gap.last, o + n - 1) - o);
      continue;
    }
    out.Status = -1;
    NameLongGap(s, gap, o + n - 1, out);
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
  // The raw value of each day read. A day of a short gap after a measured day takes the one
  // measured last before it; any other day without one, the first one measured after it (the last
  // one before where none follows), so the marker never enters the weighting and no day is weighed
  // with a day from before a long gap.
  std::vector<float> t(raw_.size(), 0.0f);
  for (qint64 k = size - 1, after = -1; k >= 0; --k) {
    if (known(k)) after = k;
    t[at(k)] = after >= 0 ? raw_[at(after)] : kMissing;
  }
  bool measured = storedBefore_;
  float last = before_;
  for (qint64 k = 0; k < size;) {
    if (known(k)) {
      measured = true;
      last = t[at(k)];
      ++k;
      continue;
    }
    qint64 end = k;
    while (end + 1 < size && !known(end + 1)) ++end;
    const Gap gap = GapOf(k, end);
    const bool keepsLast = gap.Short() && gap.measuredBefore;
    for (; k <= end; ++k) {
      if (keepsLast || (t[at(k)] == kMissing && measured)) t[at(k)] = last;
    }
  }
  const auto T = [&](qint64 i) { return t[at(o + i)]; };  // raw value of period day i (from −kDaysBefore)
  const auto weigh = [&](qint64 before, qint64 i) {
    return weights_.DayBeforeYesterday * T(before) + weights_.Yesterday * T(before + 1) + weights_.Today * T(i);
  };

  // The mean and the lowest value are those of the temperatures the days take, a filled day's too.
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    float v = 0;
    if (!known(o + i)) {  // only for a customer line, within a short gap
      // The weighted temperature of the day before: the one just found, or before the period that
      // of the last day measured before it (at the start of the station's days, of the first after).
      if (i > 0) {
        v = out.Temperatures[static_cast<size_t>(i - 1)];
      } else {
        qint64 day = -1;
        while (day > -kShortGapDays && !known(o + day)) --day;
        v = known(o + day) ? weigh(day - 2, day) : weigh(-2, 0);
      }
    } else {
      const int before = wholeYear && i < 2 ? n - 3 + i : i - 2;  // the day before yesterday
      v = weigh(before, i);
    }
    out.Temperatures[static_cast<size_t>(i)] = v;
    out.Lowest = i == 0 ? v : std::min(out.Lowest, v);
    sum += v;
  }
  out.Mean = static_cast<float>(sum / n);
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
