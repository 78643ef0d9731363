#include "metered/day_file_readers.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "metered/clock_mark.h"
#include "metered/day_line_layout.h"
#include "metered/local_days.h"
#include "model/reader_support.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::metered {

namespace {

constexpr int kMaxIntervals = session::MaxHVectorIntervals;
// The most intervals a day-format line gives: the day summer time ends, in quarter hours, before it
// is folded to the hours stored.
constexpr int kMaxLineIntervals = 100;
// The columns of an hour file: DATE and up to 99 customers.
constexpr int kHourFileColumns = 100;

using model::detail::RoundHalfEven;

QString NoFields(const TextSource& source) { return QStringLiteral("No fields in file !\n") + source.Path(); }

// The message of a label that names no column the reader knows.
ImportError InvalidField(const TextSource& source, const QString& label, const QString& labelLine) {
  return ImportError(QStringLiteral("Invalid Field in file: ") + label +
                     QStringLiteral("\n The errors are found in the first line of the file,  \n where the column "
                                    "labels are found. Consult the manual.  \n The file should be in "
                                    "SINGLECUSTOMER.TXT format.\n File: ") +
                     source.Path() + QStringLiteral("\n Lineno :1 Line: ") + labelLine +
                     QStringLiteral("\n Please correct the error. \n All updates from the import are canceled."));
}

// The message of a label line that names no INTERVALS and no interval: what its labels were read
// as, and the separator they need.
ImportError NoIntervalLabels(const TextSource& source, const QStringList& labels, const QString& labelLine) {
  const QString read = labelLine.contains(QLatin1Char(','))
                           ? QStringLiteral(
                                 "its labels are separated by tabs and it ends at its first comma, "
                                 "which leaves only ")
                           : QStringLiteral("its labels, separated by tabs, are only ");
  return ImportError(QStringLiteral("The label line of the file names no INTERVALS and no interval columns: ") + read +
                     labels.join(QStringLiteral(", ")) +
                     QStringLiteral(".\n The file should be in SINGLECUSTOMER.TXT format, its columns separated by "
                                    "tabs.\n File: ") +
                     source.Path() + QStringLiteral("\n Lineno :1 Line: ") + labelLine +
                     QStringLiteral("\n Please correct the error. \n All updates from the import are canceled."));
}

// The leading number of a piece of a label (0 when it holds none), as the older readers take it.
double LeadingNumber(const QString& text) { return session::ToNumber(text); }

// An interval label: its number, or H-hh/k (hour hh in characters 3–4, part k in 6–7), which
// addresses interval (hh − 1) × INTERVALS / 24 + k; a line of 25 or 23 hours (a meter on local
// time) counts its hours so, up to H-25.
struct IntervalLabel {
  int number = 0;  // a fixed interval (numeric label)
  bool hourPart = false;
  double hour = 0;
  double part = 0;
  int Index(int intervals) const {
    return hourPart ? RoundHalfEven((hour - 1) * intervals / HoursOfCount(intervals) + part) : number;
  }
};

std::optional<IntervalLabel> HourPartLabel(const QString& label) {
  if (!label.startsWith(QLatin1String("H-"))) return std::nullopt;
  IntervalLabel l;
  l.hourPart = true;
  l.hour = std::nearbyint(LeadingNumber(label.mid(2, 2)));
  l.part = std::nearbyint(LeadingNumber(label.mid(5, 2)));
  return l;
}

// The value of an interval cell; an empty cell reads 0. Throws the line's error for a cell that
// holds no number.
double CellNumber(std::string_view cell, int interval, const TextSource& source) {
  if (cell.empty()) return 0;
  const std::optional<double> v = ParseNumber(cell);
  if (!v || !StorableValue(*v, 1))
    throw source.LineError(
        QStringLiteral("Invalid value for interval no  %1: %2").arg(interval).arg(source.Text(cell)));
  return *v;
}

// What a line may give beyond its intervals: any cell, empty cells or a written 0 only (the columns
// of a 25th hour that a meter on local time fills only on the day summer time ends), or none.
enum class Surplus { Allowed, EmptyOnly, Refused };

// The intervals a line gave: every one of 1 … count must be there.
struct Presence {
  std::array<bool, kMaxLineIntervals + 1> given{};
  std::array<bool, kMaxLineIntervals + 1> filled{};  // the cell holds anything
  std::array<bool, kMaxLineIntervals + 1> valued{};  // the cell holds a value other than 0
  void Clear() {
    given.fill(false);
    filled.fill(false);
    valued.fill(false);
  }
  void Give(int i, bool holdsValue, bool nonZero) {
    given[static_cast<std::size_t>(i)] = true;
    filled[static_cast<std::size_t>(i)] = holdsValue;
    valued[static_cast<std::size_t>(i)] = nonZero;
  }
  // The last interval up to `upTo` whose cell holds anything; 0 when none does.
  int LastFilled(int upTo) const {
    for (int i = upTo; i > 0; --i) {
      if (filled[static_cast<std::size_t>(i)]) return i;
    }
    return 0;
  }
  // The last interval up to `upTo` whose cell holds a value other than 0; 0 when none does.
  int LastValued(int upTo) const {
    for (int i = upTo; i > 0; --i) {
      if (valued[static_cast<std::size_t>(i)]) return i;
    }
    return 0;
  }
  // What the cells beyond `count` intervals hold.
  TwentyFifthHour Beyond(int count) const {
    TwentyFifthHour held = TwentyFifthHour::Empty;
    for (int i = count + 1; i <= kMaxLineIntervals; ++i) {
      if (valued[static_cast<std::size_t>(i)]) return TwentyFifthHour::Value;
      if (filled[static_cast<std::size_t>(i)]) held = TwentyFifthHour::Zero;
    }
    return held;
  }
  void Check(int count, Surplus surplus, const TextSource& source) const {
    for (int i = 1; i <= count; ++i) {
      if (!given[static_cast<std::size_t>(i)])
        throw source.LineError(QStringLiteral("Missing data for interval no  %1").arg(i));
    }
    if (surplus == Surplus::Allowed) return;
    const auto& beyond = surplus == Surplus::EmptyOnly ? valued : given;
    for (int i = count + 1; i < static_cast<int>(beyond.size()); ++i) {
      if (beyond[static_cast<std::size_t>(i)]) throw source.LineError(QStringLiteral("Illegal interval no  %1").arg(i));
    }
  }
};

// An interval number a label gives must lie within a day of at most `limit` intervals.
int CheckedInterval(int i, const TextSource& source, int limit) {
  if (i < 1 || i > limit) throw source.LineError(QStringLiteral("Illegal interval no  %1").arg(i));
  return i;
}

int CheckedIntervalCount(std::string_view cell, const TextSource& source, int limit = kMaxIntervals) {
  const std::optional<double> n = ParseNumber(cell);
  if (!n || *n != std::floor(*n) || *n < 1 || *n > limit)
    throw source.LineError(QStringLiteral("Invalid number of intervals: %1").arg(source.Text(cell)));
  return static_cast<int>(*n);
}

// A customer id as text, decoded only when its bytes change from one line to the next. It starts
// as the empty cell reads, so that an empty first cell is read as any later one.
class IdCell {
 public:
  const QString& Read(std::string_view bytes, const TextSource& source) {
    if (bytes != bytes_) {
      bytes_.assign(bytes);
      id_ = source.Text(bytes);
    }
    return id_;
  }

 private:
  std::string bytes_;
  QString id_;
};

// The date of a day-format DATE cell: year in characters 1–4, month 6–7, day 9–10 (characters of
// the file's encoding: the marks between them are not looked at, whatever their bytes).
QDate DayFormatDate(std::string_view cell, const TextSource& source) {
  const CharColumns columns = source.Columns(cell);
  const auto part = [&](std::size_t at, std::size_t length) { return session::DatePart(columns.Piece(at, length)); };
  // A year that is no number is no year (0), never a year before Christ.
  const QDate day = session::MakeDate(std::max(part(0, 4), 0), part(5, 2), part(8, 2));
  if (day == session::ZeroDate) throw source.LineError(QStringLiteral("Invalid date: %1").arg(source.Text(cell)));
  return day;
}

// The values of a day-format line as read, up to the autumn change day in quarter hours.
struct LineValues {
  int intervals = 0;
  std::array<float, kMaxLineIntervals> values{};
};

// The line's intervals, a multiple of `hours`, folded to that many hourly means in its first
// values; an hour holding the missing marker stays missing.
void FoldToHours(LineValues& d, int hours) {
  const int perHour = d.intervals / hours;
  for (int h = 0; h < hours; ++h) {
    double sum = 0;
    bool missing = false;
    for (int k = h * perHour; k < (h + 1) * perHour; ++k) {
      const float v = d.values[static_cast<std::size_t>(k)];
      missing = missing || v == kMissingValue;
      sum += v;
    }
    d.values[static_cast<std::size_t>(h)] = missing ? kMissingValue : static_cast<float>(sum / perHour);
  }
  d.intervals = hours;
}

// An interval column's cell read into the day: the interval its label addresses with the line's
// interval count so far, marked as given; `scale` turns the number read into the value stored.
// Returns that interval (from 1).
template <typename Day, typename Scale>
int ReadIntervalCell(Day& d, Presence& given, const IntervalLabel& label, std::string_view cell,
                     const TextSource& source, Scale&& scale) {
  const int i = CheckedInterval(label.Index(d.intervals), source, static_cast<int>(d.values.size()));
  const double number = CellNumber(cell, i, source);
  d.values[static_cast<std::size_t>(i - 1)] = scale(number);
  given.Give(i, !cell.empty(), number != 0);
  return i;
}

// The cells of the current line in the order of the columns, each handed to `take` with its
// column; a label that names no column is refused at the first data line. Cells beyond the end of
// the line are not handed on, so their intervals stay missing. Returns what the line holds after
// the cell of the last column; nothing when `take` ended the data.
template <typename Column, typename Take>
std::optional<std::string_view> TakeCells(const TextSource& source, const std::vector<Column>& columns,
                                          const QStringList& labels, const QString& labelLine, char separator,
                                          Take&& take) {
  std::string_view rest = source.Line();
  bool lineEnded = false;
  for (std::size_t l = 0; l < columns.size(); ++l) {
    if (columns[l].Invalid()) throw InvalidField(source, labels[static_cast<qsizetype>(l)], labelLine);
    if (lineEnded) continue;
    if (!take(columns[l], NextTokenCell(rest, separator, ';', &lineEnded))) return std::nullopt;
  }
  return rest;
}

// A value in a cell after the last labelled column belongs to no interval: the line's day would
// have more hours than its labels give it (a 25th hour under the labels of 24). Such a line is
// refused naming it; an empty cell or a written 0 there is nothing, and text that is no number is
// not read. Only where the label line names every column it has: the columns after an empty label,
// or after the 106th, are not read.
void CheckNothingBeyond(std::string_view beyond, std::size_t columns, char separator, const TextSource& source) {
  for (std::size_t column = columns + 1; !beyond.empty(); ++column) {
    bool last = false;
    const std::optional<double> v = ParseNumber(NextTokenCell(beyond, separator, ';', &last));
    if (v && *v != 0) throw source.LineError(QStringLiteral("Column %1 holds a value, but has no label").arg(column));
    if (last) break;
  }
}

// The columns of a labelled file as a meter on local time writes them (RunsToTwentyFifthHour).
// Without an INTERVALS column each line's day is what it fills (LocalLineIntervals); with one, what
// its count says. Either way the columns beyond a line's day may be there, empty.
struct LocalColumns {
  bool toTwentyFifthHour = false;
  int perHour = 0;  // without an INTERVALS column, the intervals of an hour; else 0

  template <typename Column>
  LocalColumns(const std::vector<Column>& columns, bool intervalsColumn) {
    int values = 0;
    double lastHour = 0;
    for (const Column& c : columns) {
      if (!c.HoldsValue()) continue;
      ++values;
      if (c.interval.hourPart) lastHour = std::max(lastHour, c.interval.hour);
    }
    toTwentyFifthHour = RunsToTwentyFifthHour(values, lastHour);
    perHour = toTwentyFifthHour && values % 25 == 0 && !intervalsColumn ? values / 25 : 0;
  }

  // The intervals of a line of this file dated `day`, whose count so far is `count`.
  int LineIntervals(int count, const Presence& given, const QDate& day, const TextSource& source) const {
    if (perHour == 0) return count;
    // A meter that writes 0 in the columns a day does not use (a written 0 in the 25th hour) writes
    // it in the 24th hour of the day summer time begins too: that 0 is no hour.
    const TwentyFifthHour beyond = given.Beyond(24 * perHour);
    const int last = beyond == TwentyFifthHour::Zero ? given.LastValued(24 * perHour) : given.LastFilled(24 * perHour);
    const std::optional<int> intervals = LocalLineIntervals(last, beyond, perHour, day);
    if (!intervals) throw source.LineError(NoDayOfHours(25, day));
    return *intervals;
  }

  // The intervals of a line dated `day`, a day the clock changes, by each clock it fits (0 where it
  // fits not): on the day summer time begins, normal time where its 24th hour is filled, local
  // time where that hour holds nothing of value (nothing at all, where the 25th hour is left
  // empty); on the day it ends, normal time where its 25th hour holds no value, local time where
  // it is written. A 0 where the clocks differ fits either.
  std::pair<int, int> Readings(const Presence& given, const QDate& day, const TextSource& source) const {
    const int p = perHour;
    const TwentyFifthHour beyond = given.Beyond(24 * p);
    if (ClockChangeOn(day) == ClockChange::RepeatsAnHour)
      return {beyond == TwentyFifthHour::Value ? 0 : 24 * p, beyond == TwentyFifthHour::Empty ? 0 : 25 * p};
    if (beyond == TwentyFifthHour::Value) throw source.LineError(NoDayOfHours(25, day));
    const bool filled = given.LastFilled(24 * p) > 23 * p;
    const bool valued = given.LastValued(24 * p) > 23 * p;
    return {filled ? 24 * p : 0, (beyond == TwentyFifthHour::Zero ? !valued : !filled) ? 23 * p : 0};
  }
};

// The hours of a day of `count` intervals of `perHour` each (24, 23 or 25 hours), laid as its 24
// hours and each the mean of its intervals.
std::array<float, 24> HoursOfDay(std::array<float, kMaxLineIntervals> values, int count, int perHour,
                                 const QDate& day) {
  if (count != 24 * perHour) TwentyFourHoursOn(values, count, day);
  std::array<float, 24> hours;
  for (std::size_t h = 0; h < 24; ++h) {
    double sum = 0;
    bool missing = false;
    for (std::size_t k = h * static_cast<std::size_t>(perHour); k < (h + 1) * static_cast<std::size_t>(perHour); ++k) {
      missing = missing || values[k] == kMissingValue;
      sum += values[k];
    }
    hours[h] = missing ? kMissingValue : static_cast<float>(sum / perHour);
  }
  return hours;
}

// Under labels of 24 hours (`perHour` intervals an hour, no INTERVALS column), a line of the day
// summer time begins whose 24th hour's cells are all given and blank: read 0, the 24 hours of a
// meter on normal time; or the hour a meter on local time has not, its 23 hours. The intervals of
// either reading, for the meter's clock to tell (MeterClocks); nothing for any other line.
std::optional<std::pair<int, int>> BlankTwentyFourthHour(const Presence& given, int intervals, int perHour,
                                                         const QDate& day) {
  if (perHour == 0 || intervals != 24 * perHour || ClockChangeOn(day) != ClockChange::SkipsAnHour) return std::nullopt;
  for (int i = 23 * perHour + 1; i <= intervals; ++i) {
    if (!given.given[static_cast<std::size_t>(i)] || given.filled[static_cast<std::size_t>(i)]) return std::nullopt;
  }
  return std::pair{24 * perHour, 23 * perHour};
}

// The intervals of a line hour labels of 24 give each hour (0: not a whole number, or an INTERVALS
// column says how many a line has).
int PerHourOfLabels(int intervals, bool intervalsColumn) {
  return intervalsColumn || intervals <= 0 || intervals % 24 != 0 ? 0 : intervals / 24;
}

// The clock of each meter of a file whose columns run to a 25th hour, as its lines on the days the
// clock changes tell it, read together. A line that fits either clock (a written 0 where the two
// differ) waits for the clock its meter's other change lines tell; where none does, the clock the
// import's other files tell of the meter, then the reading its days after the change support (in
// the file or the import). Where nothing tells and the two readings make different days, the line
// is refused naming both. Lines that tell two clocks refuse the file naming both.
class MeterClocks {
 public:
  // `import`: the clocks of the import the file is one of (nothing for a file on its own);
  // learning the file for them, nothing is refused for want of a clock.
  MeterClocks(int perHour, ImportClocks* import, QString path)
      : perHour_(perHour), import_(import), path_(std::move(path)) {}

  // A line waiting for its meter's clock, with its intervals by either clock.
  struct Held {
    ImportDay day;
    LineValues line;
    qint64 lineNo = 0;
    int normal = 0;
    int local = 0;
  };

  // The intervals of the line of `d` read into `line`, of a file whose columns are `local`: a line
  // of a day the clock changes is read on the clock its meter's change lines tell (each reading
  // must have its cells, `surplus` beyond them); nothing where it waits for that clock, kept. The
  // lines of the meter that waited for the clock it tells are handed to `store`.
  template <typename Store>
  std::optional<int> LineIntervals(const LocalColumns& local, const ImportDay& d, const LineValues& line,
                                   const Presence& given, Surplus surplus, const TextSource& source, Store&& store) {
    if (local.perHour == 0 || ClockChangeOn(d.day) == ClockChange::None) {
      const int count = local.LineIntervals(line.intervals, given, d.day, source);
      NoteDay(d, line, count);
      return count;
    }
    const std::pair<int, int> readings = local.Readings(given, d.day, source);
    for (const int count : {readings.first, readings.second}) {
      if (count > 0) given.Check(count, surplus, source);
    }
    std::vector<Held> released;
    const std::optional<int> intervals = Intervals(d, line, readings, source, released);
    for (Held& h : released) store(h.day, h.line, h.lineNo);
    return intervals;
  }

  // The intervals of a change line of `d` (`normal`, `local`: those of each reading, 0 where it
  // does not fit); nothing where the line waits, kept. The lines of the meter that waited for the
  // clock this line tells go to `released`, their intervals set.
  std::optional<int> Intervals(const ImportDay& d, const LineValues& line, std::pair<int, int> readings,
                               const TextSource& source, std::vector<Held>& released) {
    const QString key = session::CaselessId(d.customerId);
    Meter& m = meters_[key];
    const auto [normal, local] = readings;
    if (normal > 0 && local > 0) {
      if (m.told) return *m.told ? local : normal;
      m.held.push_back({d, line, source.LineNo(), normal, local});
      return std::nullopt;
    }
    const bool inLocal = local > 0;
    if (m.told && *m.told != inLocal) {
      const bool thisFirst = d.day < m.toldDay;
      const auto reading = [](bool l, int count, int perHour) {
        return QStringLiteral("%1 time only (%2 hours)")
            .arg(l ? QStringLiteral("local") : QStringLiteral("normal"))
            .arg(count / perHour);
      };
      const QString first = reading(thisFirst ? inLocal : *m.told, thisFirst ? local + normal : m.toldCount, perHour_);
      const QString second = reading(thisFirst ? *m.told : inLocal, thisFirst ? m.toldCount : local + normal, perHour_);
      throw source.LineError(
          QStringLiteral("The lines for %1 (line %2) and %3 (line %4) tell two clocks: the first is read in %5, "
                         "the second in %6; a meter keeps one clock")
              .arg(session::GeneralDate(thisFirst ? d.day : m.toldDay))
              .arg(thisFirst ? source.LineNo() : m.toldLine)
              .arg(session::GeneralDate(thisFirst ? m.toldDay : d.day))
              .arg(thisFirst ? m.toldLine : source.LineNo())
              .arg(first, second));
    }
    if (!m.told) {
      m.told = inLocal;
      m.toldDay = d.day;
      m.toldLine = source.LineNo();
      m.toldCount = local + normal;
      for (Held& h : m.held) {
        h.line.intervals = inLocal ? h.local : h.normal;
        released.push_back(std::move(h));
      }
      m.held.clear();
    }
    return local + normal;
  }

  // The intervals of a line of `d` under labels of 24 hours: a line of the day summer time begins
  // whose 24th hour is blank (BlankTwentyFourthHour) is read on its meter's clock (nothing where it
  // waits for it, kept; the lines of the meter it releases go to `store`), any other as it is.
  template <typename Store>
  std::optional<int> LabelledLineIntervals(const ImportDay& d, const LineValues& line, const Presence& given,
                                           const TextSource& source, Store&& store) {
    const std::optional<std::pair<int, int>> both = BlankTwentyFourthHour(given, line.intervals, perHour_, d.day);
    if (!both) return line.intervals;
    std::vector<Held> released;
    const std::optional<int> told = Intervals(d, line, *both, source, released);
    for (Held& h : released) store(h.day, h.line, h.lineNo);
    return told;
  }

  // An ordinary day of a meter (`line`, of `count` intervals), whose hours may tell which reading
  // of a change day before it they support.
  void NoteDay(const ImportDay& d, const LineValues& line, int count) {
    if (!FieldsWanted(d.day) || count != 24 * perHour_) return;
    meters_[session::CaselessId(d.customerId)].after.insert(d.day, HoursOfDay(line.values, count, perHour_, d.day));
  }

  // The lines still waiting at the end of the file, each with the intervals of the clock the
  // import's other files tell of its meter, else of the reading the meter's days after the changes
  // support; where nothing tells, a line whose two readings make the same day is read in normal
  // time, and any other is refused naming both. Learning the file for its import, what it told of
  // each meter goes to the import instead, and nothing is refused.
  std::vector<Held> Remaining(const TextSource& source) {
    std::vector<Held> out;
    std::optional<Held> untold;  // a line whose clock nothing tells
    const bool learning = import_ && import_->Learning();
    for (auto it = meters_.begin(); it != meters_.end(); ++it) {
      Meter& m = *it;
      if (learning) {
        ImportClocks::Told told;
        told.local = m.told;
        told.after = m.after;
        import_->Note(it.key(), told);
        continue;
      }
      if (m.held.empty()) continue;
      std::optional<bool> inLocal;
      QHash<QDate, std::array<float, 24>> after = m.after;
      if (import_) {
        const ImportClocks::Told& others = import_->Others(path_, it.key());
        inLocal = others.local;
        for (auto a = others.after.cbegin(); a != others.after.cend(); ++a) after.insert(a.key(), a.value());
      }
      if (!inLocal) {
        std::vector<ChangeDayReadings> readings;
        for (const Held& h : m.held) {
          readings.push_back({h.day.day, HoursOfDay(h.line.values, h.normal, perHour_, h.day.day),
                              HoursOfDay(h.line.values, h.local, perHour_, h.day.day)});
        }
        inLocal = LocalTimeTheDaysAfterSupport(readings, after);
      }
      for (Held& h : m.held) {
        // The first such line of the file is named.
        if (!inLocal && HoursOfDay(h.line.values, h.normal, perHour_, h.day.day) !=
                            HoursOfDay(h.line.values, h.local, perHour_, h.day.day)) {
          if (!untold || h.lineNo < untold->lineNo) untold = h;
          continue;
        }
        h.line.intervals = inLocal.value_or(false) ? h.local : h.normal;
        out.push_back(std::move(h));
      }
      m.held.clear();
    }
    if (untold) {
      throw source.LineError(ClockUntold(untold->day.day, std::max(untold->normal, untold->local),
                                         QStringLiteral("%1 hours").arg(untold->normal / perHour_),
                                         QStringLiteral("%1 hours").arg(untold->local / perHour_)),
                             untold->lineNo, source.LineTextAt(untold->lineNo));
    }
    return out;
  }

 private:
  struct Meter {
    std::optional<bool> told;  // local time
    QDate toldDay;
    qint64 toldLine = 0;
    int toldCount = 0;
    std::vector<Held> held;
    QHash<QDate, std::array<float, 24>> after;
  };
  int perHour_;
  ImportClocks* import_;
  QString path_;
  QHash<QString, Meter> meters_;
};

// Lays the line of a meter on local time that gives 25 or 23 hours (or their intervals) as its 24
// hours, the day told which change it was laid out for.
void LayOnTwentyFourHours(ImportDay& day, LineValues& values) {
  day.clockChange = ClockChange::None;
  if (const std::optional<int> whole = AsTwentyFourHours(values.values, values.intervals, day.day)) {
    day.clockChange = ChangeOfCount(values.intervals);
    values.intervals = *whole;
  }
}

// Stores `day` with the intervals of `values`, read at the line `lineNo` of `source`: the current
// line, or one held back until its meter's clock was told.
void StoreLine(DayWriter& w, ImportDay& day, const LineValues& values, const TextSource& source, qint64 lineNo) {
  day.intervals = values.intervals;
  std::copy_n(values.values.begin(), values.intervals, day.values.begin());
  if (lineNo == source.LineNo()) {
    StoreAt(w, day, source);
  } else {
    StoreAtLine(w, day, source, lineNo);
  }
}

}  // namespace

QStringList ReadLabels(TextSource& source, int max, bool* everyColumn) {
  if (!source.Next()) throw ImportError(NoFields(source));
  std::string_view rest = source.Line();
  // The label line is read as one comma-delimited item.
  const std::size_t comma = rest.find(',');
  if (comma != std::string_view::npos) rest = rest.substr(0, comma);
  QStringList labels;
  for (int i = 0; i < max; ++i) {
    bool last = false;
    const QString label = source.Text(NextTokenCell(rest, '\t', ';', &last)).toUpper();
    if (session::TrimBlanks(label).isEmpty()) {
      if (i == 0) throw ImportError(NoFields(source));
      break;
    }
    labels << session::TrimBlanks(label);
    if (last || rest.empty()) break;
  }
  if (everyColumn) *everyColumn = comma == std::string_view::npos && TrimSpace(rest).empty();
  return labels;
}

// ---- Day format

namespace {

// The day format read into `w` (learning the file for the clocks of its import instead where
// `w` is null: nothing is stored).
void ReadDayFileInto(TextSource& source, double factor, DayWriter* w, ImportProgress* progress, ImportClocks* clocks) {
  bool everyColumn = false;
  const QStringList labels = ReadLabels(source, 106, &everyColumn);
  const QString labelLine = source.LineText();
  enum class Kind { Date, Id, Intervals, Value, Invalid };
  struct Column {
    Kind kind = Kind::Invalid;
    IntervalLabel interval;
    bool Invalid() const { return kind == Kind::Invalid; }
    bool HoldsValue() const { return kind == Kind::Value; }
  };
  std::vector<Column> columns;
  for (const QString& label : labels) {
    Column c;
    if (label == QLatin1String("DATE")) {
      c.kind = Kind::Date;
    } else if (label == QLatin1String("SINGLECUSTID")) {
      c.kind = Kind::Id;
    } else if (label == QLatin1String("INTERVALS")) {
      c.kind = Kind::Intervals;
    } else if (const std::optional<double> n = session::LocaleNumber(label)) {
      c.kind = Kind::Value;
      c.interval.number = RoundHalfEven(std::fabs(*n));
    } else if (const std::optional<IntervalLabel> h = HourPartLabel(label)) {
      c.kind = Kind::Value;
      c.interval = *h;
    }
    columns.push_back(c);
  }
  // A label line that names neither INTERVALS nor an interval (as the labels of a file separated
  // by commas read: the line ends at its first comma) can give no day.
  if (std::all_of(columns.begin(), columns.end(),
                  [](const Column& c) { return c.kind == Kind::Date || c.kind == Kind::Id; }))
    throw NoIntervalLabels(source, labels, labelLine);
  const bool intervalsColumn =
      std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.kind == Kind::Intervals; });
  const LocalColumns local(columns, intervalsColumn);

  ImportDay d;
  LineValues line;
  IdCell id;
  Presence given;
  const int defaultCount = static_cast<int>(labels.size()) - 2;
  const auto illegalCount = [&](int count) {
    return source.LineError(QStringLiteral("Illegal number of intervals  %1: above 24 it must be a multiple of 24, "
                                           "of 25 on the day summer time ends or of 23 on the day it begins")
                                .arg(count));
  };
  const int labelsPerHour = local.perHour > 0 ? local.perHour : PerHourOfLabels(defaultCount, intervalsColumn);
  MeterClocks meterClocks(labelsPerHour, clocks, source.Path());
  // Stores the day of a line read (at `lineNo`) with its intervals told: the days a meter on local
  // time gives 25 or 23 hours laid as their 24 hours, finer days folded to hourly means.
  const auto store = [&](ImportDay& day, LineValues& values, qint64 lineNo) {
    LayOnTwentyFourHours(day, values);
    if (values.intervals > 24) {
      if (values.intervals % 24 != 0) throw illegalCount(values.intervals);
      FoldToHours(values, 24);
    }
    if (w) StoreLine(*w, day, values, source, lineNo);
  };
  while (source.Next()) {
    if (progress) progress->Tick(source.Fraction());
    if (TrimSpace(source.Line()).empty()) {
      source.EndAtEmptyLine();
      break;
    }
    given.Clear();
    d.noted.Clear();
    line.intervals = defaultCount;
    d.day = QDate();
    const auto more = TakeCells(source, columns, labels, labelLine, '\t', [&](const Column& c, std::string_view cell) {
      switch (c.kind) {
        case Kind::Date:
          // An empty date ends the data: what came before is stored.
          if (cell.empty()) return false;
          d.day = DayFormatDate(cell, source);
          break;
        case Kind::Id:
          d.customerId = id.Read(cell, source);
          break;
        case Kind::Intervals:
          line.intervals = CheckedIntervalCount(cell, source, kMaxLineIntervals);
          break;
        case Kind::Value: {
          const int i = ReadIntervalCell(line, given, c.interval, cell, source, [factor](double v) {
            return v == kMissingValue ? kMissingValue : static_cast<float>(std::fabs(v) * factor);
          });
          d.Note(line.values[static_cast<std::size_t>(i - 1)], source.LineNo(), cell);
          break;
        }
        case Kind::Invalid:
          break;
      }
      return true;
    });
    if (!more) break;
    if (everyColumn) CheckNothingBeyond(*more, columns.size(), '\t', source);
    const std::optional<int> intervals =
        meterClocks.LineIntervals(local, d, line, given, Surplus::EmptyOnly, source, store);
    if (!intervals) continue;
    line.intervals = *intervals;
    // On the day summer time begins a meter on local time measures 23 hours: under the labels of 24
    // a line that ends before its 24th hour is that day, as a line that says so by its INTERVALS;
    // the cells of the hour it has not may stand there, empty or 0.
    const bool spring = ClockChangeOn(d.day) == ClockChange::SkipsAnHour;
    if (spring && !intervalsColumn && !local.toTwentyFifthHour && line.intervals % 24 == 0 && line.intervals > 0 &&
        line.intervals <= kMaxIntervals) {
      const int perHour = line.intervals / 24;
      bool ended = true;
      for (int i = 23 * perHour + 1; i <= line.intervals; ++i)
        ended = ended && !given.given[static_cast<std::size_t>(i)];
      if (ended) line.intervals = 23 * perHour;
    }
    // A blank 24th hour fits either clock: read on the clock the meter's days tell.
    if (!intervalsColumn && !local.toTwentyFifthHour) {
      const std::optional<int> told = meterClocks.LabelledLineIntervals(d, line, given, source, store);
      if (!told) continue;
      line.intervals = *told;
    }
    if (line.intervals < 1 || line.intervals > kMaxLineIntervals)
      throw source.LineError(QStringLiteral("Invalid number of intervals: %1").arg(line.intervals));
    given.Check(line.intervals,
                local.toTwentyFifthHour || (spring && HoursOfCount(line.intervals) == 23) ? Surplus::EmptyOnly
                                                                                          : Surplus::Refused,
                source);
    // A count of 25 or 23 hours belongs to the day summer time ends or begins, and to no other.
    if (!CountFitsDay(line.intervals, d.day))
      throw line.intervals > 24 ? illegalCount(line.intervals) : source.LineError(NoDayOfHours(23, d.day));
    store(d, line, source.LineNo());
  }
  for (MeterClocks::Held& h : meterClocks.Remaining(source)) store(h.day, h.line, h.lineNo);
}

}  // namespace

void ReadDayFile(TextSource& source, double factor, DayWriter& w, ImportProgress& progress, ImportClocks* clocks) {
  ReadDayFileInto(source, factor, &w, &progress, clocks);
}

void LearnDayFile(TextSource& source, ImportClocks& clocks) { ReadDayFileInto(source, 1, nullptr, nullptr, &clocks); }

// ---- Week-day files

namespace {

// The cells of a PVE line after its five fixed columns (an empty last cell is a cell), and the
// day of its YEAR, WEEKNO and DAYINWEEK columns (invalid where they make none); its DUMMY and
// SINGLECUSTID cells into `id`, where given.
QDate PveCells(std::string_view rest, std::vector<std::string_view>& cells,
               std::array<std::string_view, 2>* id = nullptr) {
  cells.clear();
  std::array<long long, 3> date{};
  int column = 0;
  for (bool last = false; !last; ++column) {
    const std::string_view cell = NextTokenCell(rest, ',', ';', &last);
    if (column < 2 && id) (*id)[static_cast<std::size_t>(column)] = cell;
    if (column >= 2 && column < 5) date[static_cast<std::size_t>(column - 2)] = ParseWhole(cell).value_or(0);
    if (column >= 5) cells.push_back(cell);
  }
  if (date[1] < 1 || date[1] > 53 || date[2] < 1 || date[2] > 7 || date[0] < 1 || date[0] > 9998) return {};
  return session::DateOfIsoWeekDay(static_cast<int>(date[0]), static_cast<int>(date[1]), static_cast<int>(date[2]));
}

// A week-day file's customer id of its DUMMY and SINGLECUSTID cells: a cell of 3 characters or
// fewer is the number of a series within the prefix of the DUMMY column.
QString WeekDayCustomerId(const QString& dummy, const QString& text, std::size_t cellSize) {
  QString id = cellSize > 3 ? text : dummy + text;
  if (session::TrimBlanks(id).isEmpty()) id = QStringLiteral("MISSING");
  return id;
}

// The line's cells as the layout reads it. `countOnly`: an ordinary line of no more than its 24
// hours tells the layout by its count alone, and its cells are not read (but those of the days
// after a change of the clock, whose hours tell which reading of the change day they support).
DayLine PveDayLine(const QDate& day, const std::vector<std::string_view>& cells, bool countOnly) {
  DayLine l;
  l.day = day;
  if (countOnly && cells.size() <= 24 && ClockChangeOn(day) == ClockChange::None && !FieldsWanted(day)) {
    l.count = static_cast<int>(cells.size());
    return l;
  }
  l.fields.reserve(cells.size());
  for (const std::string_view cell : cells)
    l.fields.push_back(LineField::Of(cell, cell.empty() ? std::nullopt : ParseNumber(cell)));
  return l;
}

// The first ordinary line of a PVE file that ends with its 24th hour yet does not fit its meter's
// layout (its last value the total of the hours before it, where the meter's lines give their
// total after their hours), with why; line 0 where none.
std::pair<qint64, QString> PveMisfit(const QString& path, const MeterLayouts& layouts) {
  std::vector<std::string_view> cells;
  std::array<std::string_view, 2> id;
  TextSource source(path);
  while (source.Next()) {
    if (TrimSpace(source.Line()).empty()) break;
    const QDate day = PveCells(source.Line(), cells, &id);
    if (!day.isValid() || cells.size() > 24 || ClockChangeOn(day) != ClockChange::None) continue;
    const DayLineLayout& layout = layouts.Of(WeekDayCustomerId(source.Text(id[0]), source.Text(id[1]), id[1].size()));
    if (!layout.GivesTotals()) continue;
    const std::variant<LineReading, QString> read = layout.Read(PveDayLine(day, cells, false));
    if (const QString* refused = std::get_if<QString>(&read)) return {source.LineNo(), *refused};
  }
  return {0, {}};
}

// The hours of a PVE line, whose columns hold 24 hours from the sixth on (read into `line` with
// its factor), as the file's layout reads it: on a date the clock changes, 23 hours of local time
// (the line ending earlier, or its 24th hour left empty or 0) or 25 (the 30th column), or the 24
// of normal time; a line that fits neither, or either where nothing in the file tells which, or an
// ordinary line that does not fit the file's layout, is refused naming it.
int PveLineHours(LineValues& line, Presence& given, double factor, const QDate& day, const DayLineLayout& layout,
                 std::string_view beyond, std::vector<std::string_view>& cells, const TextSource& source) {
  // A line that ends with its 24th hour needs no second look where the layout reads it so.
  if (beyond.empty() && layout.ReadsAsItStands(day, 24)) return 24;
  PveCells(source.Line(), cells);
  if (layout.ReadsAsItStands(day, static_cast<int>(cells.size()))) return 24;
  DayLine dayLine = PveDayLine(day, cells, false);
  dayLine.lineNo = source.LineNo();
  const std::variant<LineReading, QString> read = layout.Read(dayLine);
  if (const QString* refused = std::get_if<QString>(&read)) throw source.LineError(*refused);
  const LineReading& reading = std::get<LineReading>(read);
  bool asRead = reading.hours == 24;
  for (int k = 0; asRead && k < 24; ++k) asRead = reading.at[static_cast<std::size_t>(k)] == k;
  if (asRead) return 24;
  for (int k = 0; k < reading.hours; ++k) {
    const std::string_view cell = cells[static_cast<std::size_t>(reading.at[static_cast<std::size_t>(k)])];
    const double v = CellNumber(cell, k + 1, source);
    if (!StorableValue(v, factor))
      throw source.LineError(QStringLiteral("Invalid value for interval no  %1: %2").arg(k + 1).arg(source.Text(cell)));
    line.values[static_cast<std::size_t>(k)] = Scaled(v, factor);
    given.Give(k + 1, !cell.empty(), v != 0);
  }
  return reading.hours;
}

}  // namespace

PveDelivery::PveDelivery(QStringList paths) : paths_(std::move(paths)) {}
PveDelivery::~PveDelivery() = default;

const MeterLayouts& PveDelivery::Layouts() {
  if (layouts_) return *layouts_;
  layouts_ = std::make_unique<MeterLayouts>();
  std::vector<std::string_view> cells;
  std::array<std::string_view, 2> id;
  for (const QString& path : paths_) {
    try {
      TextSource source(path);
      const QString file = paths_.size() > 1 ? QFileInfo(path).fileName() : QString();
      // The customer of the lines, decoded only where its cells change from one line to the next.
      std::string dummy, idCell;
      QString customer;
      while (source.Next()) {
        if (TrimSpace(source.Line()).empty()) break;
        const QDate day = PveCells(source.Line(), cells, &id);
        if (!day.isValid()) continue;
        DayLine l = PveDayLine(day, cells, true);
        l.lineNo = source.LineNo();
        l.file = file;
        if (customer.isNull() || id[0] != dummy || id[1] != idCell) {
          dummy.assign(id[0]);
          idCell.assign(id[1]);
          customer = WeekDayCustomerId(source.Text(id[0]), source.Text(id[1]), id[1].size());
        }
        layouts_->Add(customer, std::move(l));
      }
    } catch (const ImportError&) {
      // A file that cannot be read tells nothing; its own import says why.
    }
  }
  layouts_->Learn();
  return *layouts_;
}

namespace {

// The week-day file read into `w` (learning the file for the clocks of its import instead where
// `w` is null: nothing is stored).
void ReadWeekDayFileInto(TextSource& source, bool pve, double factor, DayWriter* w, ImportProgress* progress,
                         PveDelivery* delivery, ImportClocks* clocks) {
  QStringList labels;
  QString labelLine;
  bool everyColumn = false;  // the labels name every column of the label line
  if (pve) {
    labels = {QStringLiteral("DUMMY"), QStringLiteral("SINGLECUSTID"), QStringLiteral("YEAR"), QStringLiteral("WEEKNO"),
              QStringLiteral("DAYINWEEK")};
    for (int h = 1; h <= 24; ++h) labels << QString::number(h);
  } else {
    labels = ReadLabels(source, 106, &everyColumn);
    labelLine = source.LineText();
  }
  enum class Kind { Date, Year, Week, Weekday, Id, Dummy, Intervals, Ignored, Value, Invalid };
  struct Column {
    Kind kind = Kind::Invalid;
    IntervalLabel interval;
    bool Invalid() const { return kind == Kind::Invalid; }
    bool HoldsValue() const { return kind == Kind::Value; }
  };
  std::vector<Column> columns;
  bool byWeek = false;
  for (const QString& label : labels) {
    Column c;
    if (label == QLatin1String("DATE") || label == QLatin1String("DATO")) {
      c.kind = Kind::Date;
    } else if (label == QLatin1String("YEAR") || label == QStringLiteral("\u00c5R")) {
      c.kind = Kind::Year;
    } else if (label == QLatin1String("WEEKNO") || label == QLatin1String("UKE")) {
      c.kind = Kind::Week;
      byWeek = true;
    } else if (label == QLatin1String("DAYINWEEK") || label == QLatin1String("DAG")) {
      c.kind = Kind::Weekday;
    } else if (label == QLatin1String("SINGLECUSTID") || label == QLatin1String("TIDSSERIE ID")) {
      c.kind = Kind::Id;
    } else if (label == QLatin1String("DUMMY")) {
      c.kind = Kind::Dummy;
    } else if (label == QLatin1String("INTERVALS")) {
      c.kind = Kind::Intervals;
    } else if (label == QStringLiteral("TOTALT PR D\u00d8GN")) {
      c.kind = Kind::Ignored;
    } else if (const std::optional<IntervalLabel> h = HourPartLabel(label)) {
      c.kind = Kind::Value;
      c.interval = *h;
    } else {
      std::optional<double> n = session::LocaleNumber(label);
      if (!n) n = session::LocaleNumber(label.left(2));
      if (n) {
        c.kind = Kind::Value;
        const int i = RoundHalfEven(*n);
        c.interval.number = i == 0 ? 24 : i;
      }
    }
    columns.push_back(c);
  }
  // Without an INTERVALS column a line has as many intervals as the file has interval columns (a
  // quarter-hour export of 96 is read whole); with one, each line starts from 24. Columns that run
  // to 25 hours (25, 50, 75 or 100) are those of a meter on local time: a line's day is what it
  // fills (LocalColumns).
  int valueColumns = 0;
  bool intervalsColumn = false;
  for (const Column& c : columns) {
    valueColumns += c.kind == Kind::Value ? 1 : 0;
    intervalsColumn = intervalsColumn || c.kind == Kind::Intervals;
  }
  const LocalColumns local(columns, intervalsColumn);
  const int lineIntervals = intervalsColumn || valueColumns == 0 ? 24
                            : local.perHour > 0                  ? 24 * local.perHour
                                                                 : std::min(valueColumns, kMaxIntervals);

  const char separator = pve ? ',' : '\t';
  ImportDay d;
  LineValues line;
  Presence given;
  IdCell idCell;
  IdCell dummyCell;
  // The layouts of a PVE file's meters, told by all the lines of the files of its import, learnt at
  // the first line that needs them: a line on a date the clock changes, or one that gives more than
  // its 24 hours. Lines of 24 hours read as they stand where nothing else in the file does.
  PveDelivery ownFile({source.Path()});
  PveDelivery& pveFiles = delivery ? *delivery : ownFile;
  const MeterLayouts* pveLayouts = nullptr;
  const DayLineLayout* meterLayout = nullptr;  // that of the line's customer
  QString meterId;
  std::vector<std::string_view> pveCells;
  const int labelsPerHour = local.perHour > 0 ? local.perHour
                            : pve             ? 0
                                              : PerHourOfLabels(lineIntervals, intervalsColumn);
  MeterClocks meterClocks(labelsPerHour, clocks, source.Path());
  // Stores the day of a line read (at `lineNo`) with its intervals told: the days a meter on local
  // time gives 25 or 23 hours laid as their 24 hours at the file's resolution.
  const auto store = [&](ImportDay& day, LineValues& values, qint64 lineNo) {
    LayOnTwentyFourHours(day, values);
    if (values.intervals > kMaxIntervals)
      throw source.LineError(QStringLiteral("Invalid number of intervals: %1").arg(values.intervals));
    if (w) StoreLine(*w, day, values, source, lineNo);
  };
  while (source.Next()) {
    if (progress) progress->Tick(source.Fraction());
    if (TrimSpace(source.Line()).empty()) {
      source.EndAtEmptyLine();
      break;
    }
    given.Clear();
    d.noted.Clear();
    line.intervals = lineIntervals;
    d.day = QDate();
    long long year = 0, week = 0, weekday = 0;
    QString dummy;
    const auto more =
        TakeCells(source, columns, labels, labelLine, separator, [&](const Column& c, std::string_view cell) {
          const auto whole = [&](const QString& what) {
            const std::optional<long long> v = ParseWhole(cell);
            if (!v) throw source.LineError(QStringLiteral("Invalid %1: %2").arg(what, source.Text(cell)));
            return *v;
          };
          switch (c.kind) {
            case Kind::Date: {
              if (cell.empty()) return false;
              if (byWeek) break;
              const std::optional<QDateTime> t = session::LocaleDate(source.Text(cell), source.Dates());
              if (!t) throw source.LineError(QStringLiteral("Invalid date: %1").arg(source.Text(cell)));
              d.day = t->date();
              break;
            }
            case Kind::Year:
            case Kind::Week:
            case Kind::Weekday: {
              if (cell.empty()) return false;
              const bool isYear = c.kind == Kind::Year, isWeek = c.kind == Kind::Week;
              (isYear   ? year
               : isWeek ? week
                        : weekday) = whole(isYear   ? QStringLiteral("year")
                                           : isWeek ? QStringLiteral("week number")
                                                    : QStringLiteral("day of the week"));
              break;
            }
            case Kind::Dummy:
              dummy = dummyCell.Read(cell, source);
              break;
            case Kind::Id: {
              // A short id is the number of a series within the prefix of the DUMMY column.
              const QString text = idCell.Read(cell, source);
              d.customerId = WeekDayCustomerId(dummy, text, cell.size());
              break;
            }
            case Kind::Intervals:
              line.intervals = CheckedIntervalCount(cell, source, kMaxLineIntervals);
              break;
            case Kind::Value: {
              const int i = ReadIntervalCell(line, given, c.interval, cell, source,
                                             [factor](double v) { return Scaled(v, factor); });
              d.Note(line.values[static_cast<std::size_t>(i - 1)], source.LineNo(), cell);
              break;
            }
            case Kind::Ignored:
            case Kind::Invalid:
              break;
          }
          return true;
        });
    if (!more) break;
    if (byWeek) {
      d.day =
          year < 1 || year > 9998 || week < 1 || week > 53 || weekday < 1 || weekday > 7
              ? QDate()
              : session::DateOfIsoWeekDay(static_cast<int>(year), static_cast<int>(week), static_cast<int>(weekday));
      if (!d.day.isValid() || d.day == session::ZeroDate)
        throw source.LineError(
            QStringLiteral("Invalid date: year %1, week %2, day %3").arg(year).arg(week).arg(weekday));
    }
    if (pve) {
      if (!pveLayouts && (ClockChangeOn(d.day) != ClockChange::None || !more->empty())) {
        pveLayouts = &pveFiles.Layouts();
        // The lines read before it that end with their 24th hour are looked at again where a
        // meter's lines give their total after their hours.
        if (pveLayouts->GivesTotals()) {
          const auto [misfitLine, misfit] = PveMisfit(source.Path(), *pveLayouts);
          if (misfitLine > 0) throw source.LineError(misfit, misfitLine, source.LineTextAt(misfitLine));
        }
      }
      if (pveLayouts) {
        if (!meterLayout || d.customerId != meterId) {
          meterId = d.customerId;
          meterLayout = &pveLayouts->Of(meterId);
        }
        line.intervals = PveLineHours(line, given, factor, d.day, *meterLayout, *more, pveCells, source);
      }
    } else if (everyColumn) {
      CheckNothingBeyond(*more, columns.size(), separator, source);
    }
    const std::optional<int> intervals =
        meterClocks.LineIntervals(local, d, line, given, Surplus::Allowed, source, store);
    if (!intervals) continue;
    line.intervals = *intervals;
    // A blank 24th hour of the day summer time begins fits either clock: read on the clock the
    // meter's days tell.
    if (!pve && !intervalsColumn && !local.toTwentyFifthHour) {
      const std::optional<int> told = meterClocks.LabelledLineIntervals(d, line, given, source, store);
      if (!told) continue;
      line.intervals = *told;
    }
    if (!CountFitsDay(line.intervals, d.day)) throw source.LineError(NoDayOfHours(HoursOfCount(line.intervals), d.day));
    // Values above the line's interval count are not part of its day.
    given.Check(line.intervals, Surplus::Allowed, source);
    store(d, line, source.LineNo());
  }
  for (MeterClocks::Held& h : meterClocks.Remaining(source)) store(h.day, h.line, h.lineNo);
}

}  // namespace

void ReadWeekDayFile(TextSource& source, bool pve, double factor, DayWriter& w, ImportProgress& progress,
                     PveDelivery* delivery, ImportClocks* clocks) {
  ReadWeekDayFileInto(source, pve, factor, &w, &progress, delivery, clocks);
}

void LearnWeekDayFile(TextSource& source, ImportClocks& clocks) {
  // A PVE file's clock is told by its layout (PveDelivery): only labelled files are learnt.
  ReadWeekDayFileInto(source, false, 1, nullptr, nullptr, nullptr, &clocks);
}

// ---- Hour file

namespace {

// A time stamp of an hour-file line: the date and the clock time that ends the line's interval.
struct Stamp {
  QDate date;
  int hour = 0;
  int minute = 0;
};

// The clock time of a stamp after its date (session::ReadClock): hours and minutes, seconds and
// what follows them passed over, up to 24:00.
std::optional<std::pair<int, int>> StampClock(const QString& text) {
  const std::optional<session::ClockTime> clock = session::ReadClock(text, session::RestAfterSeconds::Passed);
  if (!clock) return std::nullopt;
  return std::pair{clock->hour, clock->minute};
}

// A stamp: its date (the text before the first blank, or before a "T"), read as `dates`, and the
// clock time after it (StampClock); else the whole text as the locale writes a date and its time
// (its own digits and words around the time), a date alone being its midnight, as the general
// date writes it.
std::optional<Stamp> ReadStamp(const QString& text, const session::DateReading& dates) {
  const QString t = session::TrimBlanks(text);
  qsizetype cut = t.indexOf(QLatin1Char(' '));
  if (cut < 0) cut = t.indexOf(QLatin1Char('T'));
  if (cut > 0) {
    if (const std::optional<QDateTime> day = session::LocaleDate(t.left(cut), dates)) {
      if (const auto clock = StampClock(t.mid(cut + 1))) return Stamp{day->date(), clock->first, clock->second};
    }
  }
  const std::optional<QDateTime> whole = session::LocaleDate(t, dates);
  if (!whole) return std::nullopt;
  return Stamp{whole->date(), whole->time().hour(), whole->time().minute()};
}

// The labels of an hour file: its whole first line, cut at tabs only, as its data lines are, each
// trimmed and in upper case as ids are (UpperCaseId). Every label is read, and empty ones after the
// last label are passed over, so that no column is dropped without a word: an empty label between
// labels, or one holding a comma or a semicolon (two ids run together, whose data would stand in
// one column), is refused naming its column.
QStringList ReadHourLabels(TextSource& source) {
  if (!source.Next()) throw ImportError(NoFields(source));
  std::string_view rest = source.Line();
  QStringList labels;
  while (!rest.empty()) labels << session::UpperCaseId(session::TrimBlanks(source.Text(NextCell(rest, '\t'))));
  while (!labels.isEmpty() && labels.last().isEmpty()) labels.removeLast();
  if (labels.isEmpty() || labels.first().isEmpty()) throw ImportError(NoFields(source));
  const QString labelLine = source.LineText();
  for (qsizetype c = 1; c < labels.size(); ++c) {
    if (labels[c].isEmpty())
      throw source.LineError(QStringLiteral("Column %1 has no label, though columns after it have").arg(c + 1), 1,
                             labelLine);
    for (const auto& [mark, name] : {std::pair{',', "a comma"}, std::pair{';', "a semicolon"}}) {
      if (labels[c].contains(QLatin1Char(mark)))
        throw source.LineError(QStringLiteral("The label %1 of column %2 holds %3, which no customer id holds")
                                   .arg(labels[c], QString::number(c + 1), QLatin1String(name)),
                               1, labelLine);
    }
  }
  return labels;
}

}  // namespace

void RefuseUnreadableHourFile(const QString& path) {
  TextSource source(path);
  const QStringList labels = ReadHourLabels(source);
  if (!source.Next()) return;
  std::string_view rest = source.Line();
  if (TrimSpace(rest).empty()) return;
  const std::string_view first = TrimSpace(NextCell(rest, '\t'));
  if (first.empty()) return;
  const QString text = source.Text(first);
  const std::array orders{session::DateOrder::Machine, session::DateOrder::DayFirst, session::DateOrder::MonthFirst,
                          session::DateOrder::YearFirst};
  if (std::none_of(orders.begin(), orders.end(), [&](session::DateOrder order) {
        return ReadStamp(text, session::MeasuredDates(order)).has_value();
      }))
    throw source.LineError(QStringLiteral("Unreadable time stamp: %1").arg(text));
  // Its values are read as the reader reads them, whatever the order.
  for (int c = 1; c < labels.size() && !rest.empty(); ++c) {
    const std::string_view cell = TrimSpace(NextCell(rest, '\t'));
    if (labels[c] == QLatin1String("DATE") || cell.empty()) continue;
    if (!ParseNumber(cell) && !session::LocaleNumber(source.Text(cell)))
      throw source.LineError(QStringLiteral("Invalid value for %1: %2").arg(labels[c], source.Text(cell)));
  }
}

namespace {

// An hour file read into `w` (learning the file for the clocks of its import instead where `w` is
// null: nothing is stored).
qint64 ReadHourFileInto(TextSource& source, double factor, DayWriter* w, ImportProgress* progress,
                        ImportClocks* clocks) {
  const bool learning = clocks && clocks->Learning();
  const QStringList labels = ReadHourLabels(source);
  const QString labelLine = source.LineText();
  const auto refuse = [&](const QString& what) { return source.LineError(what, 1, labelLine); };
  if (labels.size() > kHourFileColumns)
    throw refuse(QStringLiteral("Column %1 (%2) is one too many: an hour file holds at most %3 customer columns")
                     .arg(kHourFileColumns + 1)
                     .arg(labels[kHourFileColumns])
                     .arg(kHourFileColumns - 1));
  struct Customer {
    QString id;
    int column = 0;  // cell index (from 0)
  };
  std::vector<Customer> customers;
  QHash<QString, int> columnOf;  // the column of each customer, letter case aside
  for (int c = 1; c < labels.size(); ++c) {
    if (labels[c] == QLatin1String("DATE")) continue;
    const QString key = session::CaselessId(labels[c]);
    if (const auto at = columnOf.constFind(key); at != columnOf.constEnd())
      throw refuse(QStringLiteral("The customer %1 of column %2 is given twice: column %3 holds it already")
                       .arg(labels[c])
                       .arg(c + 1)
                       .arg(at.value()));
    columnOf.insert(key, c + 1);
    customers.push_back({labels[c], c});
  }
  if (w) {
    for (const Customer& c : customers) w->Key(c.id);
  }
  const std::size_t n = customers.size();
  // Sums and line counts of the day being read, hour by hour for each customer; on the day summer
  // time ends, the second pass through the hour that the clock repeats has a slot of its own.
  constexpr std::size_t kSlots = 25;
  constexpr std::size_t kSecondPass = 24;
  std::vector<double> sums(n * kSlots);
  std::vector<int> counts(n * kSlots);
  std::vector<DayNotes> noted(n);  // each customer's values of the day, where they were read
  QDate current;
  ClockChange change = ClockChange::None;  // what the clock does on the current day
  bool startCovered = false;               // the file reaches back to the current day's first hour
  bool changeHourRead = false;             // a line of the current day lies within the hour of the change
  bool secondPass = false;                 // the lines run through the repeated hour a second time
  unsigned hoursRead = 0;                  // bit h: a line of the current day lay within the clock hour h
  // The lines of the current day by the minute their interval begins: the first line of each time
  // and the values it gave (NaN: no value), for a time given again. Lines may come in any order
  // within the day; a time given again adds nothing where it repeats a customer's value, and refuses
  // the file where it gives another (on the day summer time ends, the first time repeated within
  // 02:00–03:00 begins the clock's second pass through that hour).
  constexpr int kMinutes = 24 * 60;
  std::vector<int> stampAt(kMinutes, -1);  // into stampValues, n values a time
  std::vector<qint64> stampLine(kMinutes, 0);
  std::vector<float> stampValues;
  std::string lastStampText;
  Stamp lastStamp;
  qint64 rows = 0;

  // The clock of the file, as its day summer time begins tells it (true: local time): a file in
  // normal time has lines within that day's third hour, so a time of the third hour given again on
  // the day summer time ends is that line written twice, not the clock's second pass.
  std::optional<bool> localClock;
  bool clockTold = false;  // the file's own day summer time begins told it
  // Until then, the clock the import's other files tell of all the file's customers.
  const auto fileClock = [&]() -> std::optional<bool> {
    if (clockTold || !clocks || learning) return localClock;
    std::optional<bool> told;
    for (const Customer& c : customers) {
      const std::optional<bool> of = clocks->Others(source.Path(), session::CaselessId(c.id)).local;
      if (!of || (told && *told != *of)) return std::nullopt;
      told = of;
    }
    return told;
  };
  const auto closeDay = [&](bool endCovered) {
    if (current.isValid() && startCovered && endCovered && change == ClockChange::SkipsAnHour) {
      localClock = !changeHourRead;
      clockTold = true;
    }
    if (current.isValid() && startCovered && endCovered) {
      ImportDay d;
      d.day = current;
      d.intervals = 24;
      const auto mean = [&](std::size_t at) {
        const int k = counts[at];
        return k > 0 ? static_cast<float>(sums[at] / k) : kMissingValue;
      };
      for (std::size_t c = 0; c < n; ++c) {
        d.customerId = customers[c].id;
        for (std::size_t h = 0; h < 24; ++h) d.values[h] = mean(c * kSlots + h);
        // Each pass through the hour the clock repeats is an hour of its own: the day holds both.
        if (secondPass) {
          d.values[kChangeHour] = BothPasses(d.values[kChangeHour], mean(c * kSlots + kSecondPass));
          d.clockChange = ClockChange::RepeatsAnHour;
        }
        // The hour that a clock of local time skips was not used.
        if (change == ClockChange::SkipsAnHour && !changeHourRead) {
          d.values[kChangeHour] = 0;
          d.clockChange = ClockChange::SkipsAnHour;
        }
        // An hour without a value keeps what a stored day holds.
        d.CarryValues();
        d.noted = noted[c];
        if (w) StoreAt(*w, d, source);
      }
    }
    std::fill(sums.begin(), sums.end(), 0.0);
    std::fill(counts.begin(), counts.end(), 0);
    for (DayNotes& l : noted) l.Clear();
    changeHourRead = false;
    secondPass = false;
  };

  // A line's interval: its day, hour and minute (from 00:00), and the line.
  struct TimedLine {
    QDate day;
    int hour = 0;
    int minute = 0;
    qint64 lineNo = 0;
  };
  const auto lineError = [&](const QString& what, qint64 lineNo) {
    return lineNo == source.LineNo() ? source.LineError(what)
                                     : source.LineError(what, lineNo, source.LineTextAt(lineNo));
  };
  // Adds a line's cells to the day of its interval.
  const auto take = [&](const TimedLine& l, std::span<const std::string_view> cells) {
    const QDate day = l.day;
    const int hour = l.hour;
    if (!current.isValid() || day != current) {
      if (current.isValid() && day < current)
        throw lineError(QStringLiteral("The time stamp lies before the day read before it"), l.lineNo);
      closeDay(true);
      // Only the file's first day can begin after its first hour.
      startCovered = current.isValid() || hour == 0;
      current = day;
      change = ClockChangeOn(day);
      hoursRead = 0;
      std::fill(stampAt.begin(), stampAt.end(), -1);
      stampValues.clear();
    }
    std::size_t m = static_cast<std::size_t>(l.minute);
    if (stampAt[m] >= 0 && change == ClockChange::RepeatsAnHour && hour == kChangeHour && !secondPass &&
        fileClock() != false) {
      // The clock of local time goes back to 02:00: the times of that hour are given anew.
      secondPass = true;
      for (int k = kChangeHour * 60; k < (kChangeHour + 1) * 60; ++k) stampAt[static_cast<std::size_t>(k)] = -1;
    }
    const bool givenBefore = stampAt[m] >= 0;
    if (!givenBefore) {
      stampAt[m] = static_cast<int>(stampValues.size());
      stampLine[m] = l.lineNo;
      stampValues.resize(stampValues.size() + n, std::numeric_limits<float>::quiet_NaN());
    }
    hoursRead |= 1u << hour;
    std::size_t slot = static_cast<std::size_t>(hour);
    if (hour == kChangeHour) {
      changeHourRead = true;
      if (secondPass) slot = kSecondPass;
    }
    // Learning the file for its import: where its lines lie is all it tells.
    if (learning) return;
    for (std::size_t c = 0; c < n; ++c) {
      const std::size_t at = static_cast<std::size_t>(customers[c].column);
      if (at >= cells.size() || cells[at].empty()) continue;
      std::optional<double> v = ParseNumber(cells[at]);
      // A number in the notation of this machine's locale, its own decimal mark ("1٫408") or digits.
      if (!v) v = session::LocaleNumber(source.Text(cells[at]));
      if (!v || !StorableValue(*v, factor))
        throw lineError(QStringLiteral("Invalid value for %1: %2").arg(customers[c].id, source.Text(cells[at])),
                        l.lineNo);
      float& first = stampValues[static_cast<std::size_t>(stampAt[m]) + c];
      if (givenBefore && !std::isnan(first)) {
        // The same reading written again adds nothing; another reading of the same time is refused.
        if (first == static_cast<float>(*v)) continue;
        throw lineError(HourGivenTwice(hour, day) +
                            QStringLiteral(" (the time %1 gives %2 the value %3 on line %4 and %5 on line %6)")
                                .arg(source.Text(cells[0]), customers[c].id)
                                .arg(static_cast<double>(first))
                                .arg(stampLine[m])
                                .arg(source.Text(cells[at]))
                                .arg(l.lineNo),
                        l.lineNo);
      }
      first = static_cast<float>(*v);
      if (*v == kMissingValue) continue;
      sums[c * kSlots + slot] += *v * factor;
      ++counts[c * kSlots + slot];
      noted[c].Note(static_cast<float>(*v * factor), l.lineNo, cells[at]);
    }
  };
  struct HeldLine {
    TimedLine line;
    std::vector<std::string> cells;
  };
  std::vector<HeldLine> held;
  std::vector<std::string_view> heldCells;
  const auto releaseHeld = [&] {
    for (const HeldLine& h : held) {
      heldCells.assign(h.cells.begin(), h.cells.end());
      take(h.line, heldCells);
    }
    held.clear();
  };

  std::vector<std::string_view> cells;
  // Learning the file for its import, only the lines of the day summer time begins are read, up to
  // the clock they tell: the date written before a stamp's time, and its day.
  std::string learntDateText;
  QDate learntDate;
  while (source.Next()) {
    if (progress) progress->Tick(source.Fraction());
    if (TrimSpace(source.Line()).empty()) {
      source.EndAtEmptyLine();
      break;
    }
    std::string_view rest = source.Line();
    cells.clear();
    if (learning) {
      if (clockTold) break;
      cells.push_back(TrimSpace(NextCell(rest, '\t')));
      const std::string_view stamp = cells[0];
      std::size_t cut = stamp.find(' ');
      if (cut == std::string_view::npos) cut = stamp.find('T');
      if (cut != std::string_view::npos && cut > 0) {
        if (stamp.substr(0, cut) != learntDateText) {
          learntDateText.assign(stamp.substr(0, cut));
          const std::optional<QDateTime> date = session::LocaleDate(source.Text(stamp.substr(0, cut)), source.Dates());
          learntDate = date ? date->date() : QDate();
        }
        const QDate spring = learntDate.isValid() ? session::SummerTimePeriod(learntDate.year()).start.date() : QDate();
        if (learntDate.isValid() && learntDate != spring && learntDate != spring.addDays(1)) continue;
      }
    } else {
      while (true) {
        const std::string_view before = rest;
        cells.push_back(TrimSpace(NextCell(rest, '\t')));
        if (rest.empty() && before.find('\t') == std::string_view::npos) break;
      }
    }
    if (cells[0].empty()) break;
    // Empty cells past the last label (trailing tabs) are nothing; a value there belongs to no
    // customer.
    for (std::size_t at = static_cast<std::size_t>(labels.size()); at < cells.size(); ++at) {
      if (!cells[at].empty())
        throw source.LineError(QStringLiteral("Column %1 holds a value, but has no label").arg(at + 1));
    }
    ++rows;
    if (cells[0] != lastStampText) {
      const std::optional<Stamp> s = ReadStamp(source.Text(cells[0]), source.Dates());
      if (!s) throw source.LineError(QStringLiteral("Unreadable time stamp: %1").arg(source.Text(cells[0])));
      lastStamp = *s;
      lastStampText.assign(cells[0]);
    }
    // The stamp ends its interval: the interval lies in the hour before it (24:00 and 00:00 end
    // the day before).
    const QDateTime start =
        session::WallClock(lastStamp.date).addSecs(lastStamp.hour * 3600 + lastStamp.minute * 60 - 60);
    const TimedLine line{start.date(), start.time().hour(), start.time().hour() * 60 + start.time().minute(),
                         source.LineNo()};
    // The lines of the next day's first hour are held until the day read has all its lines: the
    // line of midnight, which ends the day before, may come after them.
    if (current.isValid() && line.day == current.addDays(1) && line.hour == 0) {
      held.push_back({line, std::vector<std::string>(cells.begin(), cells.end())});
      continue;
    }
    if (line.day != current) releaseHeld();
    take(line, cells);
  }
  releaseHeld();
  closeDay((hoursRead & (1u << 23)) != 0);
  if (learning && clockTold) {
    for (const Customer& c : customers) clocks->Note(session::CaselessId(c.id), {localClock, {}});
  }
  return rows;
}

}  // namespace

qint64 ReadHourFile(TextSource& source, double factor, DayWriter& w, ImportProgress& progress, ImportClocks* clocks) {
  return ReadHourFileInto(source, factor, &w, &progress, clocks);
}

void LearnHourFile(TextSource& source, ImportClocks& clocks) { ReadHourFileInto(source, 1, nullptr, nullptr, &clocks); }

}  // namespace kw::metered
