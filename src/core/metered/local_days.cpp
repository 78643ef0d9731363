#include "metered/local_days.h"

#include <algorithm>

#include "metered/import_source.h"
#include "session/dates.h"
#include "session/format.h"

namespace kw::metered {

ClockChange ClockChangeOn(const QDate& day) {
  // The days of the year last asked for, as day numbers: a file or a read runs through its days in
  // order, and a day number is had without working out the year.
  thread_local qint64 yearStart = 1;
  thread_local qint64 yearEnd = 0;
  thread_local qint64 begins = 0;
  thread_local qint64 ends = 0;
  if (!day.isValid()) return ClockChange::None;
  const qint64 jd = day.toJulianDay();
  if (jd < yearStart || jd >= yearEnd) {
    const session::SummerTime st = session::SummerTimePeriod(day.year());
    yearStart = QDate(day.year(), 1, 1).toJulianDay();
    yearEnd = yearStart + QDate(day.year(), 1, 1).daysInYear();
    begins = st.start.date().toJulianDay();
    ends = st.end.date().toJulianDay();
  }
  if (jd == begins) return ClockChange::SkipsAnHour;
  if (jd == ends) return ClockChange::RepeatsAnHour;
  return ClockChange::None;
}

float BothPasses(float first, float second) {
  return first == kMissingValue || second == kMissingValue ? kMissingValue : first + second;
}

int FoldRepeatedHour(std::span<float> values, int perHour) {
  const auto p = static_cast<std::size_t>(perHour);
  const std::size_t again = (kChangeHour + 1) * p;
  for (std::size_t k = 0; k < p; ++k)
    values[kChangeHour * p + k] = BothPasses(values[kChangeHour * p + k], values[again + k]);
  std::copy(values.begin() + static_cast<std::ptrdiff_t>(again + p),
            values.begin() + static_cast<std::ptrdiff_t>(25 * p), values.begin() + static_cast<std::ptrdiff_t>(again));
  return 24 * perHour;
}

int FillSkippedHour(std::span<float> values, int perHour) {
  const auto p = static_cast<std::ptrdiff_t>(perHour);
  const auto skipped = values.begin() + kChangeHour * p;
  std::copy_backward(skipped, values.begin() + 23 * p, values.begin() + 24 * p);
  std::fill(skipped, skipped + p, 0.0f);
  return 24 * perHour;
}

std::optional<int> AsTwentyFourHours(std::span<float> values, int count, const QDate& day) {
  switch (HoursOfCount(count)) {
    case 25:  // on any date: the count alone marks the day
      if (values.size() < static_cast<std::size_t>(count)) return std::nullopt;
      return FoldRepeatedHour(values, count / 25);
    case 23:
      return TwentyFourHoursOn(values, count, day);
    default:
      return std::nullopt;
  }
}

int HoursOfCount(int count) {
  for (int perHour = 1; perHour <= 4; ++perHour) {
    if (count == 25 * perHour) return 25;
    if (count == 23 * perHour) return 23;
  }
  return 24;
}

bool RunsToTwentyFifthHour(int valueColumns, double lastHourLabel) {
  return (valueColumns > 0 && valueColumns % 25 == 0 && valueColumns <= 100) || lastHourLabel >= 25;
}

std::optional<int> LocalLineIntervals(int lastFilled, int perHour, const QDate& day) {
  const ClockChange change = ClockChangeOn(day);
  if (lastFilled > 24 * perHour)
    return change == ClockChange::RepeatsAnHour ? std::optional(25 * perHour) : std::nullopt;
  if (change == ClockChange::SkipsAnHour && lastFilled <= 23 * perHour) return 23 * perHour;
  return 24 * perHour;
}

std::optional<int> TwentyFourHoursOn(std::span<float> values, int count, const QDate& day) {
  const int hours = HoursOfCount(count);
  if (hours == 24) return count;
  const int perHour = count / hours;
  const ClockChange change = ClockChangeOn(day);
  if (hours == 25 && change == ClockChange::RepeatsAnHour && values.size() >= static_cast<std::size_t>(count))
    return FoldRepeatedHour(values, perHour);
  if (hours == 23 && change == ClockChange::SkipsAnHour && values.size() >= static_cast<std::size_t>(24 * perHour))
    return FillSkippedHour(values, perHour);
  return std::nullopt;
}

QString NoDayOfHours(int hours, const QDate& day) {
  const session::SummerTime st = session::SummerTimePeriod(day.isValid() ? day.year() : 2000);
  const bool ends = hours > 24;
  return QStringLiteral("A day of %1 hours on %2: only the day summer time %3, %4, has %1 hours")
      .arg(hours)
      .arg(session::GeneralDate(day), ends ? QStringLiteral("ends") : QStringLiteral("begins"),
           session::GeneralDate((ends ? st.end : st.start).date()));
}

qint64 LocalClock::Of(qint64 normal) {
  // The bounds of the year last asked for, in normal minutes: most times fall within them.
  if (normal < yearStart_ || normal >= yearEnd_) {
    const QDate date = QDate::fromJulianDay(normal / kMinutesPerDay);
    const session::SummerTime st = session::SummerTimePeriod(date.year());
    yearStart_ = QDate(date.year(), 1, 1).toJulianDay() * kMinutesPerDay;
    yearEnd_ = QDate(date.year() + 1, 1, 1).toJulianDay() * kMinutesPerDay;
    start_ = st.start.date().toJulianDay() * kMinutesPerDay + 120;
    end_ = st.end.date().toJulianDay() * kMinutesPerDay + 120;
  }
  return normal >= start_ && normal < end_ ? normal + 60 : normal;
}

bool AsMeasuredPower(std::span<float> values, ClockChange change) {
  if (change == ClockChange::None || values.empty() || values.size() % 24 != 0) return false;
  const std::size_t perHour = values.size() / 24;
  for (float& v : values.subspan(kChangeHour * perHour, perHour)) {
    if (v == kMissingValue) continue;
    v = change == ClockChange::SkipsAnHour ? kNoValue : v / 2;
  }
  return true;
}

}  // namespace kw::metered
