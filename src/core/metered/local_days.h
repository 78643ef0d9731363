#pragma once
// The two days a year that a meter keeping local time does not measure as an ordinary day: the day
// summer time begins, whose clock skips the hour 02:00–03:00 (23 hours), and the day it ends, whose
// clock goes through that hour twice (25 hours), on the dates of the calendar's rule of summer time
// (session::SummerTimePeriod). Every metered reader stores both days as their 24 hours, the way a
// series in normal time lays onto them: the hour skipped holds 0, the hour gone through twice holds
// both passes summed (so the day keeps its energy), and the later hours keep their places.
//
// A reader takes a line's hours from the layout of its format, never from a guess: fixed positions,
// fixed columns, labels or an INTERVALS count say where hours stand, and a 25th hour stands only
// where the layout gives the day summer time ends one. A day of 25 or 23 hours on any other date —
// by its count, by an hour given twice, by a value where no hour of the day stands — is
// refused naming its line. Where a layout allows the day's total or one more hour in one place,
// TellTotalFromHour tells them apart; fields the layout does not read stay unread.

#include <QDate>
#include <QString>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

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

// Why a line's hour `hour` (0 … 23, from `hour`:00) of `day` cannot be given a second time: only
// the hour 02:00–03:00 of the day summer time ends is gone through twice, once each way round the
// clock. A time stamp, record or row that gives another hour again (or that one a third time) is
// refused naming its line, never added to, averaged with or put over the first.
QString HourGivenTwice(int hour, const QDate& day);

// ---- A day's total or one more hour

// Where a format puts a value after a day's hours that may be the day's total or one more hour (the
// 25th on the day summer time ends, the 24th of a line of 23 hours on the day it begins, a field
// after the hours that the layout does not name), what the value is: the day's total when it lies
// near the sum of the hours — within half a mean hour, or within what the rounding of the values
// as written leaves — an hour when it is of an hour's size (at most twice the largest hour), either
// for a day whose total is itself of an hour's size (the reader takes the reading its layout gives
// the day), and neither in between, which the reader refuses naming the line: so no day total is
// ever stored as an hour, nor an hour dropped as a total.
enum class TotalOrHour { Total, Hour, Either, Neither };
// `hours` and `value` in one unit; `step` the coarsest last decimal written among them in that
// unit (LastDecimalStep), 0 where the values are not rounded text.
TotalOrHour TellTotalFromHour(double value, std::span<const float> hours, double step);
// The last decimal place of a number as written ("1.234": 0.001, "12": 1), × `scale`.
double LastDecimalStep(std::string_view written, double scale = 1);
// The refusal of a value that is neither: `written` as the line holds it, after `hours` hours.
QString NeitherTotalNorHour(const QString& written, int hours);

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

}  // namespace kw::metered
