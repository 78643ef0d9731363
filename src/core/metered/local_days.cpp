/*
 * Works out the two days a year the local clock changes, lays a day measured in local time on
 * those days as its 24 hours, words the messages for days that cannot be laid out, turns normal
 * time into local time, and reads stored days as power and totals them. ClockChangeOn and
 * LocalClock keep the bounds of the last year asked for (ClockChangeOn per thread), so that
 * running through days in order works out each year only once. ImportClocks reads every file of
 * the import through its callback at the first Others call, then keeps each answer by file and
 * meter.
 */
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
  // Start above end so the range is empty, and the first call on each thread always works out a
  // year.
  thread_local qint64 yearEnd = 0;
  thread_local qint64 begins = 0;
  thread_local qint64 ends = 0;
  if (!day.isValid()) return ClockChange::None;
  const qint64 jd = day.toJulianDay();
  if (jd < yearStart || jd >= yearEnd) {
    const session::SummerTime st = session::SummerTimePeriod(day.year());
    yearStart = QDate(day.year(), 1, 1).toJulianDay();
    // The end is exclusive: yearStart plus 365, or 366 in a leap year, is the first day of the
    // next year.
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

// With perHour 4: again is 12. Intervals 8–11 take their sums with 12–15, then 16–99 move to 12–95
// and 96 is returned. The caller makes sure values holds at least 25 × perHour; intervals from 96
// on are left as they were.
int FoldRepeatedHour(std::span<float> values, int perHour) {
  const auto p = static_cast<std::size_t>(perHour);
  const std::size_t again = (kChangeHour + 1) * p;
  for (std::size_t k = 0; k < p; ++k)
    values[kChangeHour * p + k] = BothPasses(values[kChangeHour * p + k], values[again + k]);
  std::copy(values.begin() + static_cast<std::ptrdiff_t>(again + p),
            values.begin() + static_cast<std::ptrdiff_t>(25 * p), values.begin() + static_cast<std::ptrdiff_t>(again));
  return 24 * perHour;
}

// With perHour 4: intervals 8–91 move to 12–95 and 8–11 are set to 0. copy_backward is needed
// because the two ranges overlap and move towards the end.
int FillSkippedHour(std::span<float> values, int perHour) {
  const auto p = static_cast<std::ptrdiff_t>(perHour);
  const auto skipped = values.begin() + kChangeHour * p;
  std::copy_backward(skipped, values.begin() + 23 * p, values.begin() + 24 * p);
  std::fill(skipped, skipped + p, 0.0f);
  return 24 * perHour;
}

// Unlike TwentyFourHoursOn, which returns the count itself, this returns nothing for a count of 24
// hours.
std::optional<int> AsTwentyFourHours(std::span<float> values, int count, const QDate& day) {
  if (HoursOfCount(count) == 24) return std::nullopt;
  return TwentyFourHoursOn(values, count, day);
}

bool CountFitsDay(int count, const QDate& day) {
  switch (HoursOfCount(count)) {
    case 25:
      return ClockChangeOn(day) == ClockChange::RepeatsAnHour;
    case 23:
      return ClockChangeOn(day) == ClockChange::SkipsAnHour;
    default:
      return true;
  }
}

// For example, 92 (23 × 4) gives 23 and 50 (25 × 2) gives 25. Any other count, 0 and 30 included,
// gives 24.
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

// The day summer time ends is checked first, so that its 25th hour makes 25 hours even when it
// holds 0. With perHour 4, a line on the day summer time begins whose last filled interval is 92
// or lower gives 92.
std::optional<int> LocalLineIntervals(int lastWithinDay, TwentyFifthHour twentyFifth, int perHour, const QDate& day) {
  const ClockChange change = ClockChangeOn(day);
  if (change == ClockChange::RepeatsAnHour) return (twentyFifth == TwentyFifthHour::Empty ? 24 : 25) * perHour;
  if (twentyFifth == TwentyFifthHour::Value) return std::nullopt;
  if (change == ClockChange::SkipsAnHour && lastWithinDay <= 23 * perHour) return 23 * perHour;
  return 24 * perHour;
}

// perHour comes from the count, as 100 / 25 = 4. A values span too short for the fold or fill
// gives nothing rather than reading past its end.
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

// An invalid day takes the dates of year 2000, only to name a date in the message.
QString NoDayOfHours(int hours, const QDate& day) {
  const session::SummerTime st = session::SummerTimePeriod(day.isValid() ? day.year() : 2000);
  const bool ends = hours > 24;
  return QStringLiteral("A day of %1 hours on %2: only the day summer time %3, %4, has %1 hours")
      .arg(hours)
      .arg(session::GeneralDate(day), ends ? QStringLiteral("ends") : QStringLiteral("begins"),
           session::GeneralDate((ends ? st.end : st.start).date()));
}

QString ClockUntold(const QDate& day, int values, const QString& inNormalTime, const QString& inLocalTime) {
  const bool ends = ClockChangeOn(day) == ClockChange::RepeatsAnHour;
  return QStringLiteral(
             "The %1 values given for %2, the day summer time %3, fit either clock: in normal time they "
             "are %4, in local time %5; nothing else in the file tells which clock its meter keeps")
      .arg(values)
      .arg(session::GeneralDate(day), ends ? QStringLiteral("ends") : QStringLiteral("begins"), inNormalTime,
           inLocalTime);
}

// Three wordings: a day whose repeated hour is the change hour itself, another hour on that day,
// and any other day, which names the day summer time ends.
QString HourGivenTwice(int hour, const QDate& day) {
  const QString given = QStringLiteral("The hour %1:00–%2:00 of %3 is given twice: ")
                            .arg(hour, 2, 10, QLatin1Char('0'))
                            .arg(hour + 1, 2, 10, QLatin1Char('0'))
                            .arg(session::GeneralDate(day));
  if (ClockChangeOn(day) == ClockChange::RepeatsAnHour) {
    return given + (hour == kChangeHour ? QStringLiteral("the clock goes through it twice, not more often")
                                        : QStringLiteral("the clock goes through 02:00–03:00 twice on that day, "
                                                         "no other hour"));
  }
  const session::SummerTime st = session::SummerTimePeriod(day.isValid() ? day.year() : 2000);
  return given + QStringLiteral("only on the day summer time ends, %1, does the clock go through an hour twice")
                     .arg(session::GeneralDate(st.end.date()));
}

// Like ClockChangeOn, this starts with an empty range, so the first call works out a year. The
// change falls at 02:00 normal time, which is 120 minutes into its day. A minute in [start_, end_)
// gains 60, so 02:00 on the day summer time begins reads 03:00.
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

// With perHour 4, intervals 8–11 are halved on the day the clock repeats an hour, since they hold
// the sum of both passes, and become NaN on the day it skips one.
bool AsMeasuredPower(std::span<float> values, ClockChange change) {
  if (change == ClockChange::None || values.empty() || values.size() % 24 != 0) return false;
  const std::size_t perHour = values.size() / 24;
  for (float& v : values.subspan(kChangeHour * perHour, perHour)) {
    if (v == kMissingValue) continue;
    v = change == ClockChange::SkipsAnHour ? kNoValue : v / 2;
  }
  return true;
}

namespace {

// A customer's power around an interval without a value: the mean of the nearest intervals before
// and after it that hold a value (one where only one does); no value where none does.
float PowerAround(std::span<const float> values, std::size_t at) {
  const auto holds = [](float v) { return !IsNoValue(v) && v != kMissingValue; };
  std::optional<float> before, after;
  // Counts down from at − 1 to 0 without the unsigned index wrapping around.
  for (std::size_t i = at; i-- > 0;) {
    if (holds(values[i])) {
      before = values[i];
      break;
    }
  }
  for (std::size_t i = at + 1; i < values.size(); ++i) {
    if (holds(values[i])) {
      after = values[i];
      break;
    }
  }
  if (before && after) return (*before + *after) / 2;
  return before ? *before : after ? *after : kNoValue;
}

}  // namespace

// n is clipped to the room left after `at`; an `at` past the end adds nothing.
void PowerTotal::Add(std::span<const float> values, std::size_t at, std::optional<float> skip) {
  const std::size_t n = std::min(values.size(), at < sum_.size() ? sum_.size() - at : 0);
  if (!skip) {
    // Values of an ordinary day, each a value, are added in plain passes without a branch; a day
    // with a value that is none goes to the careful loop below.
    const float* v = values.data();
    // The fast path is taken only without `skip` and when no value is NaN.
    std::size_t gaps = 0;  // a count, which the compiler sums in vector registers
    for (std::size_t k = 0; k < n; ++k) gaps += IsNoValue(v[k]) ? 1 : 0;
    if (gaps == 0) {
      double* sum = sum_.data() + at;
      std::uint8_t* state = state_.data() + at;
      for (std::size_t k = 0; k < n; ++k) sum[k] += v[k];
      for (std::size_t k = 0; k < n; ++k) state[k] |= kMeasured;
      return;
    }
  }
  for (std::size_t j = 0; j < n; ++j) {
    float v = values[j];
    if (skip && v == *skip) continue;
    std::uint8_t& state = state_[at + j];
    // A gap is filled with the customer's own power around it. Where nothing around it holds a
    // value, only the gap flag is set. At gives NaN only where the state is exactly kGap, that is
    // where no customer measured the point, even if estimates were summed there.
    if (IsNoValue(v)) {
      state |= kGap;
      v = PowerAround(values, j);
      if (IsNoValue(v)) continue;
    } else {
      state |= kMeasured;
    }
    sum_[at + j] += v;
  }
}

// ---- The clocks of an import's files

ImportClocks::ImportClocks(QStringList paths, Learn learn) : paths_(std::move(paths)), learn_(std::move(learn)) {}

// Notes go under the file being learnt. The first clock noted for a meter is kept; a later
// after-day with the same date replaces an earlier one.
void ImportClocks::Note(const QString& meter, const Told& told) {
  Told& kept = files_[learning_][meter];
  if (!kept.local) kept.local = told.local;
  for (auto a = told.after.cbegin(); a != told.after.cend(); ++a) kept.after.insert(a.key(), a.value());
}

// Every path, `path` included, is learnt once, on the first call. A learn that throws drops
// whatever that file had noted. The NUL between path and meter keeps two different pairs from
// making the same key.
const ImportClocks::Told& ImportClocks::Others(const QString& path, const QString& meter) {
  if (!learnt_) {
    learnt_ = true;
    for (const QString& p : paths_) {
      learning_ = p;
      try {
        learn_(p, *this);
      } catch (...) {
        // A file that cannot be read tells nothing; its own import says why.
        files_.remove(p);
      }
    }
    learning_.clear();
  }
  const QString key = path + QChar(0) + meter;
  if (const auto it = combined_.constFind(key); it != combined_.constEnd()) return *it;
  Told combined;
  bool twoClocks = false;
  for (const QString& p : paths_) {
    if (p == path) continue;
    const auto file = files_.constFind(p);
    if (file == files_.constEnd()) continue;
    const auto told = file->constFind(meter);
    if (told == file->constEnd()) continue;
    // The first clock told is kept. One other file telling the other clock marks both clocks, and
    // the combined answer then tells none. After-days of later files replace those of earlier
    // files with the same date.
    if (told->local) {
      twoClocks = twoClocks || (combined.local && *combined.local != *told->local);
      if (!combined.local) combined.local = told->local;
    }
    for (auto a = told->after.cbegin(); a != told->after.cend(); ++a) combined.after.insert(a.key(), a.value());
  }
  // Files that tell two clocks of the meter tell none.
  if (twoClocks) combined.local.reset();
  return *combined_.insert(key, combined);
}

}  // namespace kw::metered
