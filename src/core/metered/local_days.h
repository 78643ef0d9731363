#pragma once
// The two days a year that a meter keeping local time does not measure as an ordinary day: the day
// summer time begins, whose clock skips the hour 02:00–03:00 (23 hours), and the day it ends, whose
// clock goes through that hour twice (25 hours), on the dates of the calendar's rule of summer time
// (session::SummerTimePeriod). Every metered reader stores both days as their 24 hours, the way a
// series in normal time lays onto them: the hour skipped holds 0, the hour gone through twice holds
// both passes summed (so the day keeps its energy), and the later hours keep their places.
//
// A reader takes a line's hours from the layout of its format and reads a file whole before it
// lays out its days: fixed positions, fixed columns, labels or an INTERVALS count say where hours
// stand; what a file's ordinary lines give after their hours (a total, a status, a written 0) is
// what that field is on the dates the clock changes too; and which clock a file keeps is told by the
// file (its labels, its lines on those dates, a month's count of cells), never by a value's size.
// A day of 25 or 23 hours on any other date — by its count, by an hour truly given twice (the same
// time with another value), by a value where no hour of the day stands — is refused naming its
// line; so is a line whose count fits either clock where nothing else in the file tells which.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kw::metered {

enum class ClockChange { None, SkipsAnHour, RepeatsAnHour };
// What the clock of local time does on a day.
ClockChange ClockChangeOn(const QDate& day);

// The hour of the day (from 0) that the clock skips or goes through twice.
inline constexpr int kChangeHour = 2;

// The hour gone through twice, as stored: both passes summed; missing (-100) when either is.
float BothPasses(float first, float second);

// A day of 25 hours of `perHour` intervals each, in `values` in the order measured, laid as its 24
// hours: each interval of the hour gone through twice holds both passes, the later hours move up
// one. Returns the day's intervals, 24 × perHour.
int FoldRepeatedHour(std::span<float> values, int perHour);
// A day of 23 hours laid as its 24: the hours after the one skipped move down one, and its
// intervals hold 0. `values` has room for 24 × perHour. Returns 24 × perHour.
int FillSkippedHour(std::span<float> values, int perHour);

// A day of `count` intervals of local time laid as its 24 hours: 25 hours (of 1 to 4 intervals an
// hour) folded on the day summer time ends, 23 filled on the day it begins. The day's intervals, or
// nothing for a count of 24 hours or a day that has not that many (the values are left as they
// are; CountFitsDay tells the one from the other).
std::optional<int> AsTwentyFourHours(std::span<float> values, int count, const QDate& day);

// Whether a line of `count` intervals can be the day `day`: a count of 24 hours on any day, of 25
// only on the day summer time ends and of 23 only on the day it begins. A line of another day is
// refused naming it (NoDayOfHours(HoursOfCount(count), day)), never folded, filled or cut.
bool CountFitsDay(int count, const QDate& day);

// The hours a day of `count` intervals makes: 25 or 23 for that many hours of 1 to 4 intervals each
// (the days a meter on local time measures when the clock changes), else 24. An hour label H-hh/k
// of a line of `count` intervals addresses interval (hh − 1) × count / HoursOfCount(count) + k.
int HoursOfCount(int count);

// Whether the value columns of a file run to a 25th hour, as a meter on local time writes them: 25,
// 50, 75 or 100 of them, or hour labels H-hh/k up to H-25 (`lastHourLabel`, 0 when there are none).
// Only the day summer time ends fills that hour; a day's columns beyond its own hours may be empty,
// or hold a written 0, which is read as the empty cell is.
bool RunsToTwentyFifthHour(int valueColumns, double lastHourLabel);

// What the cells of a line's 25th hour hold.
enum class TwentyFifthHour { Empty, Zero, Value };

// A line dated `day` of a file whose columns run to a 25th hour of `perHour` intervals, as a meter on
// local time writes every day into them: the intervals of its day. `lastWithinDay` is the last of
// the first 24 hours' intervals whose cell holds anything. 25 hours on the day summer time ends
// when its 25th hour is written (a 0 too), 23 on the day it begins when its 24th holds nothing,
// else 24; nothing when another day's 25th hour holds a value other than 0, which no hour of that
// day can take (NoDayOfHours tells why).
std::optional<int> LocalLineIntervals(int lastWithinDay, TwentyFifthHour twentyFifth, int perHour, const QDate& day);

// A line of `count` intervals dated `day` as the 24 hours of its day: 25 hours folded on the day
// summer time ends, 23 filled on the day it begins, a count of 24 hours as it is. Nothing for 23
// or 25 hours on another day, which no meter measures (NoDayOfHours tells why).
std::optional<int> TwentyFourHoursOn(std::span<float> values, int count, const QDate& day);

// Why a day of `hours` hours (23 or 25) cannot lie on `day`: the one day of its year that has them.
QString NoDayOfHours(int hours, const QDate& day);

// Why the `values` values a file gives for `day`, a day the clock changes, cannot be laid out:
// nothing in the file tells which clock its meter keeps, and each makes another day of them
// (`inNormalTime`, `inLocalTime`: what each reads them as).
QString ClockUntold(const QDate& day, int values, const QString& inNormalTime, const QString& inLocalTime);

// Why a line's hour `hour` (0 … 23, from `hour`:00) of `day` cannot be given a second time: only
// the hour 02:00–03:00 of the day summer time ends is gone through twice, once each way round the
// clock. A time stamp, record or row that gives another hour again (or that one a third time) is
// refused naming its line, never added to, averaged with or put over the first.
QString HourGivenTwice(int hour, const QDate& day);

// Times of normal time (minutes from the start of the Julian day count) as local time: an hour later
// from 02:00 normal time on the day summer time begins to 02:00 normal time on the day it ends, so
// that the hour before that end and the one after it are both 02:00–03:00 local time. The bounds of
// the year last asked for are kept, as a series or a file runs through its times in order.
class LocalClock {
 public:
  static constexpr qint64 kMinutesPerDay = 1440;
  qint64 Of(qint64 normal);
  // Whether the time of normal time lies within summer time.
  bool InSummer(qint64 normal) { return Of(normal) != normal; }

 private:
  qint64 yearStart_ = 1;
  qint64 yearEnd_ = 0;
  qint64 start_ = 0;
  qint64 end_ = 0;
};

// The clocks the files of one import tell of their meters (or loggers), for a file whose own
// lines leave a meter's clock untold: the clock another file tells (by a change line that fits one
// clock only, or by what it holds on the day summer time begins; files that tell two tell none),
// and the meter's days after the changes in the other files. The other files are read once, at the
// first need, through `learn`, which notes what each tells; a file that cannot be read tells
// nothing.
class ImportClocks {
 public:
  using Learn = std::function<void(const QString& path, ImportClocks& clocks)>;
  ImportClocks(QStringList paths, Learn learn);

  struct Told {
    std::optional<bool> local;                  // the clock told (true: local time)
    QHash<QDate, std::array<float, 24>> after;  // the ordinary days after the changes, their hours
  };
  // What the import's files other than `path` tell of `meter` (session::CaselessId).
  const Told& Others(const QString& path, const QString& meter);

  // While a file is learnt: what it tells of a meter.
  bool Learning() const { return !learning_.isEmpty(); }
  void Note(const QString& meter, const Told& told);

 private:
  QStringList paths_;
  Learn learn_;
  bool learnt_ = false;
  QString learning_;
  QHash<QString, QHash<QString, Told>> files_;  // by file, by meter
  QHash<QString, Told> combined_;               // by file and meter asked for
};

// ---- A stored day read as power

// No value: an interval of a day read as power that lies within the hour the clock skipped on the
// day summer time begins. Neither a reading of 0 nor a missing one (-100), which a day check
// refuses: a NaN, which no check fails on, which sums, means, regressions and peaks pass over and
// which a graph leaves open.
inline constexpr float kNoValue = std::numeric_limits<float>::quiet_NaN();
inline bool IsNoValue(float value) { return std::isnan(value); }

// A day as every reader stores it (24 × perHour intervals, in `values`) read as the meter's mean
// power over each interval, for the clock's `change` on its date: the intervals of the hour gone
// through twice hold the mean of its two passes, those of the hour skipped hold no value; a
// missing value stays missing in either. False, the values as they were, on a day without a change
// and for a count that is not a whole number of hours.
bool AsMeasuredPower(std::span<float> values, ClockChange change);

// A total of several customers' power, interval by interval. A customer without a value in an
// interval that another customer measured (the hour its clock skipped on the day summer time
// begins) counts there at its power around that hour: the mean of its nearest values before and
// after it (either one where the other is missing), so that the total of flat meters stays flat.
// The total has no value only where no customer measured the interval.
class PowerTotal {
 public:
  explicit PowerTotal(std::size_t points) : sum_(points, 0.0), state_(points, 0) {}
  // Adds a customer's values (a day, or a whole period) from point `at` on; a value equal to `skip`
  // adds nothing.
  void Add(std::span<const float> values, std::size_t at, std::optional<float> skip = std::nullopt);
  std::size_t Size() const { return sum_.size(); }
  // The total at a point.
  double At(std::size_t p) const {
    return state_[p] == kGap ? static_cast<double>(kNoValue) : sum_[p];
  }

 private:
  static constexpr std::uint8_t kMeasured = 1;
  static constexpr std::uint8_t kGap = 2;
  std::vector<double> sum_;
  std::vector<std::uint8_t> state_;
};

}  // namespace kw::metered
