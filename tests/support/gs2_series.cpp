/*
 * Builds GS2 time-series text for tests. A local day's bounds are taken as wall-clock midnight
 * moved back into normal time, and the number of values follows from the seconds between those
 * bounds.
 */
#include "gs2_series.h"

#include "session/dates.h"

namespace kw::test {

namespace {

// Local midnight of `day` in normal time.
QDateTime NormalMidnight(const QDate& day) {
  const session::SummerTime st = session::SummerTimePeriod(day.year());
  // A day after the day summer time starts, up to and including the day it ends, begins inside
  // summer time, so its normal-time midnight is 23:00 the day before; the start day itself begins
  // in normal time.
  const bool summer = day > st.start.date() && day <= st.end.date();
  return session::WallClock(day).addSecs(summer ? -3600 : 0);
}

QString Stamp(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd.hh:mm:ss")); }

}  // namespace

QStringList FlatGs2Series(const QString& id, const QDate& first, const QDate& last, int minutes, double kw) {
  const QDateTime start = NormalMidnight(first);
  const QDateTime stop = NormalMidnight(last.addDays(1));
  // With minutes 15, the day summer time begins spans 23 hours and gives 92 values; the day it
  // ends gives 100.
  const qint64 count = start.secsTo(stop) / (60 * minutes);
  return {QStringLiteral("##TIME-SERIES"),
          QStringLiteral("#REFERENCE=") + id,
          QStringLiteral("#UNIT=kWh"),
          QStringLiteral("#START=") + Stamp(start),
          QStringLiteral("#STOP=") + Stamp(stop),
          QStringLiteral("#STEP=0000-00-00.%1:%2:00")
              .arg(minutes / 60, 2, 10, QLatin1Char('0'))
              .arg(minutes % 60, 2, 10, QLatin1Char('0')),
          QStringLiteral("#VALUE=<") + QStringList(static_cast<qsizetype>(count), QString::number(kw)).join(' ') +
              QLatin1Char('>')};
}

}  // namespace kw::test
