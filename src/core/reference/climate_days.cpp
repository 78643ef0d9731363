/*
 * Reads a climate station's daily temperatures from CLIMATEDATA into parallel arrays of Julian day
 * numbers and temperatures. It builds the date conditions that both the read and the export use,
 * and turns the two period boxes into a period. It also composes the tip that gives a station's
 * stored span and its missing runs. ClimateTipCache keeps one tip per station id, trimmed and
 * upper-cased. It builds a tip on the first request through ReadClimateDays and ClimateTipText and
 * drops it on Forget or Clear. Because days are integers, gaps are found by plain arithmetic on
 * day numbers.
 */
#include "reference/climate_days.h"

#include <QSqlQuery>
#include <optional>

#include "session/dates.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::reference {

using session::Condition;
using session::Connection;
using session::Where;

namespace {

const QString kClimateId = QStringLiteral("CLIMATEID");
const QString kDate = QStringLiteral("DATE");

// Returns −1 as soon as any of the n characters is not a decimal digit. No month or day number
// takes that value, so the date then fails isValid.
int Digits(const QChar* p, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    const int d = p[i].unicode() - '0';
    if (d < 0 || d > 9) return -1;
    v = v * 10 + d;
  }
  return v;
}

// A stored day as a Julian day number. The stored form is "YYYY-MM-DD" (a time may follow); it is
// read by hand because a long series spends most of its read time here.
std::optional<qint64> StoredDay(const QVariant& value) {
  const QString text = value.toString();
  // Example: "2021-03-07 00:00:00" gives QDate(2021, 3, 7). Any other form, or an invalid date
  // such as month 13, falls back to DateFromSql.
  if (text.size() >= 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
    const QDate d(Digits(text.constData(), 4), Digits(text.constData() + 5, 2), Digits(text.constData() + 8, 2));
    if (d.isValid()) return d.toJulianDay();
  }
  const QDate d = session::DateFromSql(value);
  // A value that reads as ZeroDate gives no day, and ReadClimateDays skips that row.
  if (d == session::ZeroDate) return std::nullopt;
  return d.toJulianDay();
}

}  // namespace

Where ClimateDaysWhere(const QString& climateId, const DayPeriod& period) {
  Where w;
  w.eq(kClimateId, session::TrimBlanks(climateId));
  if (period.first) w.add(kDate, Condition::Op::Ge, session::SqlDate(*period.first));
  // Before the next day, so that a stored time of day on the last day still counts.
  if (period.last) w.add(kDate, Condition::Op::Lt, session::SqlDate(period.last->addDays(1)));
  return w;
}

ClimateDays ReadClimateDays(const Connection& db, const QString& climateId, const DayPeriod& period) {
  const Where w = ClimateDaysWhere(climateId, period);
  // ORDER BY DATE gives the ascending order that the gap search in ClimateTipText and the graph's
  // point index depend on.
  QSqlQuery q = db.query(QStringLiteral("SELECT DATE, TEMPERATURE FROM CLIMATEDATA") + w.sql() +
                             QStringLiteral(" ORDER BY DATE LIMIT %1").arg(kMaxClimateRows),
                         w.values());
  ClimateDays days;
  while (q.next()) {
    const std::optional<qint64> day = StoredDay(q.value(0));
    // A row without a day or a temperature is no stored day.
    if (!day || session::IsNull(q.value(1))) continue;
    days.day.push_back(*day);
    days.temperature.push_back(static_cast<float>(q.value(1).toDouble()));
  }
  return days;
}

ClimateDays MeasuredDays(const ClimateDays& days) {
  ClimateDays measured;
  measured.day.reserve(days.size());
  measured.temperature.reserve(days.size());
  for (size_t k = 0; k < days.size(); ++k) {
    // Only a temperature exactly equal to the sentinel is dropped. The remaining days keep their
    // order.
    if (days.temperature[k] == kMissingDayTemperature) continue;
    measured.day.push_back(days.day[k]);
    measured.temperature.push_back(days.temperature[k]);
  }
  return measured;
}

std::optional<DayPeriod> StoredClimatePeriod(const Connection& db, const QString& climateId) {
  const Where w = ClimateDaysWhere(climateId);
  QSqlQuery q = db.query(QStringLiteral("SELECT MIN(DATE), MAX(DATE) FROM CLIMATEDATA") + w.sql(), w.values());
  // MIN over no rows still returns one row of NULLs, so the NULL check is what detects a station
  // without days.
  if (!q.next() || session::IsNull(q.value(0))) return std::nullopt;
  const QDate first = session::DateFromSql(q.value(0));
  const QDate last = session::DateFromSql(q.value(1));
  if (first == session::ZeroDate || last == session::ZeroDate) return std::nullopt;
  return DayPeriod{first, last};
}

PeriodBoxes ReadPeriodBoxes(const QString& startBox, const QString& endBox) {
  const auto isStar = [](const QString& box) { return session::TrimBlanks(box) == QLatin1String("*"); };
  PeriodBoxes out;
  // A "*" in either box leaves both ends open, which means the whole series, and reports no fault,
  // whatever the other box holds.
  if (isStar(startBox) || isStar(endBox)) return out;
  const auto start = session::LocaleDate(startBox);
  if (!start) {
    out.fault = PeriodBoxes::Fault::StartNotDate;
    return out;
  }
  const auto end = session::LocaleDate(endBox);
  if (!end) {
    out.fault = PeriodBoxes::Fault::EndNotDate;
    return out;
  }
  // The two dates are set together, so either both ends are present or, on the "*" path, neither
  // is.
  out.period = {start->date(), end->date()};
  return out;
}

QString DayText(const QDate& date) { return session::LocaleDateText(session::WallClock(date)); }

QString ClimateTipText(const QString& climateId, const ClimateDays& days) {
  if (days.empty()) return {};
  // A run of days without a measured temperature — no row, or a row marked missing — between the
  // station's first and last rows is a missing period.
  QString gaps;
  std::optional<qint64> gapFrom;
  // `expected` is the day after the last row seen. A row beyond it means the days in between had
  // no row.
  qint64 expected = days.day.front();
  const auto endGap = [&](qint64 last) {
    gaps += QStringLiteral("Start date of missing period: ") + DayText(QDate::fromJulianDay(*gapFrom)) +
            QLatin1Char('\n');
    gaps += QStringLiteral("End date of missing period: ") + DayText(QDate::fromJulianDay(last)) + QLatin1Char('\n');
    gapFrom.reset();
  };
  // Example: days 10 (measured), 13 (missing), 14 (measured). At 13 the gap opens at 11 because 13
  // > 11, and the missing value keeps it open. At 14 the value is measured, so endGap(13) reports
  // 11 to 13.
  for (size_t k = 0; k < days.size(); ++k) {
    if (days.day[k] > expected && !gapFrom) gapFrom = expected;
    expected = days.day[k] + 1;
    const bool measured = days.temperature[k] != kMissingDayTemperature;
    if (measured && gapFrom) endGap(days.day[k] - 1);
    if (!measured && !gapFrom) gapFrom = days.day[k];
  }
  // A missing run that reaches the last row is closed at that row's day.
  if (gapFrom) endGap(days.day.back());
  QString tip = QStringLiteral("Metered period for Climate Id: ") + climateId + QLatin1Char(' ') +
                DayText(days.date(0)) + QStringLiteral(" to ") + DayText(days.date(days.size() - 1));
  if (!gaps.isEmpty()) tip += QStringLiteral("\n\n*** Missing periods for ") + climateId + QLatin1Char('\n') + gaps;
  return tip;
}

namespace {

// Station ids compare as the database compares keys: trimmed, without regard to letter case.
QString TipKey(const QString& climateId) { return session::TrimBlanks(climateId).toUpper(); }

}  // namespace

QString ClimateTipCache::Tip(const Connection& db, const QString& climateId) {
  const QString key = TipKey(climateId);
  if (key.isEmpty()) return {};
  // A stored tip is returned even when it is empty, so a station without days is read only once
  // until it is forgotten.
  if (const auto it = tips_.constFind(key); it != tips_.constEnd()) return *it;
  ClimateDays days;
  try {
    // Counts attempts, including reads that fail.
    ++reads_;
    days = ReadClimateDays(db, climateId);
  } catch (const session::DbError&) {
    // A failed read stores nothing, so the next call reads again.
    return {};
  }
  const QString tip = ClimateTipText(climateId, days);
  tips_.insert(key, tip);
  return tip;
}

void ClimateTipCache::Forget(const QString& climateId) { tips_.remove(TipKey(climateId)); }

}  // namespace kw::reference
