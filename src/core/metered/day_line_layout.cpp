#include "metered/day_line_layout.h"

#include <algorithm>
#include <cmath>

#include "metered/import_source.h"
#include "metered/local_days.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::metered {

namespace {

// The days after a change of the clock whose hours tell which reading of the change day they
// support.
constexpr int kDaysAfterChange = 7;

template <typename Char>
double HalfLastDecimal(const Char* begin, const Char* end) {
  int decimals = 0;
  bool seen = false;
  for (const Char* c = begin; c != end; ++c) {
    if (*c == '.' || *c == ',') {
      seen = true;
      decimals = 0;
    } else if (seen && *c >= '0' && *c <= '9') {
      ++decimals;
    }
  }
  static constexpr std::array<double, 10> kHalf = {0.5, 0.05, 0.005, 0.0005, 0.00005, 5e-6, 5e-7, 5e-8, 5e-9, 5e-10};
  return decimals < static_cast<int>(kHalf.size()) ? kHalf[static_cast<std::size_t>(decimals)]
                                                   : 0.5 * std::pow(10.0, -decimals);
}

template <typename Char>
LineField FieldOf(const Char* begin, const Char* end, std::optional<double> number) {
  while (begin != end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end != begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  LineField f;
  if (begin == end) return f;
  if (!number) {
    f.holds = LineField::Holds::Word;
    return f;
  }
  f.value = *number;
  f.holds = *number == 0 ? LineField::Holds::Zero : LineField::Holds::Number;
  f.slack = HalfLastDecimal(begin, end);
  return f;
}

// The hours of a reading as measured, added up, with the slack of their writing (a written 0 is
// no hour's rounding: it adds none).
struct HourSum {
  double sum = 0;
  double slack = 0;
};
HourSum SumOf(const DayLine& line, std::span<const int> at) {
  HourSum s;
  for (const int i : at) {
    if (i >= static_cast<int>(line.fields.size())) continue;
    const LineField& f = line.fields[static_cast<std::size_t>(i)];
    if (f.holds != LineField::Holds::Number) continue;
    s.sum += f.value;
    s.slack += f.slack;
  }
  return s;
}

// Whether `f` holds the total `s` of hours.
bool IsTotalOf(const LineField& f, const HourSum& s) {
  return f.IsNumber() && std::fabs(f.value - s.sum) <= f.slack + s.slack + 1e-9 * std::fabs(s.sum);
}

// Whether `f` holds a total near that of the hours `s` (a tenth of it either way): a total that
// disagrees, where an hour would be far off.
bool IsNearTotalOf(const LineField& f, const HourSum& s) {
  return f.IsNumber() && std::fabs(f.value - s.sum) <= f.slack + s.slack + 0.1 * std::fabs(s.sum);
}

// Whether `f` holds what a flag holds: 0, or a small whole number.
bool IsFlag(const LineField& f) {
  return f.holds == LineField::Holds::Zero ||
         (f.holds == LineField::Holds::Number && f.value == std::floor(f.value) && std::fabs(f.value) < 100);
}

// Whether `f`, after the hours `at` of a line that nothing else in the delivery lays out, may be a
// flag or a status code as well as an hour: a small whole number written without decimals beside
// hours written with them, or far above every one of them.
bool MayBeFlag(const DayLine& line, std::span<const int> at, const LineField& f) {
  if (f.holds != LineField::Holds::Number || !IsFlag(f) || f.slack < 0.5) return false;
  double top = 0;
  bool decimals = false;
  for (const int i : at) {
    if (i >= static_cast<int>(line.fields.size())) continue;
    const LineField& h = line.fields[static_cast<std::size_t>(i)];
    if (!h.IsNumber()) continue;
    top = std::max(top, std::fabs(h.value));
    decimals = decimals || h.slack < 0.5;
  }
  return decimals || std::fabs(f.value) > 2 * top;
}

bool HoldsNothing(const DayLine& line, int i) {
  return i >= static_cast<int>(line.fields.size()) ||
         line.fields[static_cast<std::size_t>(i)].holds == LineField::Holds::Empty ||
         line.fields[static_cast<std::size_t>(i)].holds == LineField::Holds::Zero;
}

QString Ordinal(int n) {
  const int tens = n % 100;
  const char* suffix = tens >= 11 && tens <= 13 ? "th"
                       : n % 10 == 1            ? "st"
                       : n % 10 == 2            ? "nd"
                       : n % 10 == 3            ? "rd"
                                                : "th";
  return QString::number(n) + QLatin1String(suffix);
}

// What `n` fields make as a day of `hours` hours.
QString ReadingOf(int n, int hours) {
  return n == hours  ? QStringLiteral("%1 hours").arg(hours)
         : n > hours ? QStringLiteral("%1 hours and %2 more after them").arg(hours).arg(n - hours)
                     : QStringLiteral("%1 of its %2 hours").arg(n).arg(hours);
}

}  // namespace

LineField LineField::Of(std::string_view text, std::optional<double> number) {
  return FieldOf(text.data(), text.data() + text.size(), number);
}

LineField LineField::Of(QStringView text, std::optional<double> number) {
  return FieldOf(text.data(), text.data() + text.size(), number);
}

bool FieldsWanted(const QDate& day) {
  // The days of the changes of the year last asked for: a file runs through its days in order.
  thread_local int year = 0;
  thread_local qint64 begins = 0;
  thread_local qint64 ends = 0;
  if (!day.isValid()) return false;
  if (day.year() != year) {
    const session::SummerTime st = session::SummerTimePeriod(day.year());
    year = day.year();
    begins = st.start.date().toJulianDay();
    ends = st.end.date().toJulianDay();
  }
  const qint64 jd = day.toJulianDay();
  return (jd > begins && jd <= begins + kDaysAfterChange) || (jd > ends && jd <= ends + kDaysAfterChange);
}

DayLineLayout DayLineLayout::Learn(std::span<const DayLine> lines, bool emptyIsMissing,
                                   const DayLineLayout* fieldsFrom) {
  DayLineLayout layout;
  const std::array<std::span<const DayLine>, 1> groups{lines};
  layout.LearnFields(groups);
  if (!layout.known_ && fieldsFrom) layout = *fieldsFrom;
  layout.emptyIsMissing_ = emptyIsMissing;
  layout.clock_.reset();
  layout.twoClocks_.clear();
  layout.LearnClock(lines);
  return layout;
}

void DayLineLayout::LearnFields(std::span<const std::span<const DayLine>> groups) {
  // What the ordinary lines hold in each field after their 24 hours.
  struct Held {
    int totals = 0, words = 0, numbers = 0, flags = 0, zeros = 0, nothing = 0;
    int lines = 0;  // the lines of any date that give the field
  };
  std::vector<Held> held;
  int ordinary = 0;
  for (const std::span<const DayLine> lines : groups) {
    for (const DayLine& l : lines) {
      if (held.size() < static_cast<std::size_t>(std::max(l.Count() - 24, 0)))
        held.resize(static_cast<std::size_t>(l.Count() - 24));
      for (int i = 24; i < l.Count(); ++i) ++held[static_cast<std::size_t>(i - 24)].lines;
      if (ClockChangeOn(l.day) != ClockChange::None || l.Count() < 24) continue;
      const int n = l.Count();
      ++ordinary;
      static constexpr std::array<int, 24> kHours = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                     12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
      const HourSum sum = n > 24 ? SumOf(l, kHours) : HourSum{};
      // The meter's own range of hours: those of the lines that give more than their hours, which
      // can be no line an hour short.
      for (int h = 0; n > 24 && h < 24; ++h) {
        const LineField& f = l.fields[static_cast<std::size_t>(h)];
        if (f.IsNumber()) hourTop_ = std::max(hourTop_, std::fabs(f.value));
      }
      for (int i = 24; i < n; ++i) {
        Held& h = held[static_cast<std::size_t>(i - 24)];
        const LineField& f = l.fields[static_cast<std::size_t>(i)];
        if (f.holds == LineField::Holds::Word) {
          ++h.words;
        } else if (f.holds == LineField::Holds::Number && IsTotalOf(f, sum)) {
          ++h.totals;
        } else if (f.holds == LineField::Holds::Number) {
          ++h.numbers;
          h.flags += IsFlag(f) ? 1 : 0;
        } else {
          ++h.nothing;
          h.zeros += f.holds == LineField::Holds::Zero ? 1 : 0;
        }
      }
    }
  }
  if (ordinary == 0) return;
  known_ = true;
  std::vector<Kind> kinds;
  for (const Held& h : held) {
    // Values other than a total or a flag, held by fewer than half the ordinary lines (or given by a
    // line alone in the delivery), are those lines' fault (refused when they are read): the field
    // is what the other lines hold. Small whole numbers on a few lines where the others write 0 (or
    // a word) are flags.
    Kind k = Kind::Nothing;
    if ((2 * h.numbers > ordinary && h.lines >= 2) || (h.totals > 0 && h.words > 0)) {
      k = Kind::Any;
    } else if (h.totals > 0) {
      k = Kind::Total;
    } else if (h.numbers > 0 && h.flags == h.numbers && (h.zeros > 0 || h.words > 0)) {
      k = Kind::Flag;
    } else if (h.words > 0) {
      k = Kind::Word;
    }
    kinds.push_back(k);
  }
  twentyFifth_ = !kinds.empty() && kinds[0] == Kind::Nothing && held[0].nothing > 0;
  // A column that every ordinary line writes 0 in may as well be a flag that is never raised there:
  // on the days the clock changes it holds a 25th hour or a flag.
  zeroColumn_ = twentyFifth_ && held[0].zeros > 0;
  after_.assign(kinds.begin() + (twentyFifth_ ? 1 : 0), kinds.end());
  // Fields that hold nothing at the end are as no field.
  while (!after_.empty() && after_.back() == Kind::Nothing) after_.pop_back();
  // The ordinary lines that leave out the day's total.
  const auto total = std::find(after_.begin(), after_.end(), Kind::Total);
  if (total == after_.end()) return;
  const int at = 24 + (twentyFifth_ ? 1 : 0) + static_cast<int>(total - after_.begin());
  for (const std::span<const DayLine> lines : groups) {
    for (const DayLine& l : lines) {
      if (ClockChangeOn(l.day) != ClockChange::None || l.Count() < 24) continue;
      withoutTotal_ += l.Count() <= at || l.fields[static_cast<std::size_t>(at)].holds == LineField::Holds::Empty;
    }
  }
}

DayLineLayout::Candidate DayLineLayout::Normal() const {
  Candidate normal;
  for (int h = 0; h < 24; ++h) normal.reading.at[static_cast<std::size_t>(h)] = h;
  normal.after = 24 + (twentyFifth_ ? 1 : 0);
  return normal;
}

std::vector<DayLineLayout::Candidate> DayLineLayout::Candidates(const DayLine& line) const {
  const int tf = twentyFifth_ ? 1 : 0;
  std::vector<Candidate> out{Normal()};
  switch (ClockChangeOn(line.day)) {
    case ClockChange::None:
      break;
    case ClockChange::RepeatsAnHour: {
      Candidate local;
      local.clock = Clock::Local;
      local.reading.hours = 25;
      for (int h = 0; h < 25; ++h) local.reading.at[static_cast<std::size_t>(h)] = h;
      local.unusedFrom = local.after = 25;
      out.push_back(local);
      break;
    }
    case ClockChange::SkipsAnHour: {
      Candidate local;
      local.clock = Clock::Local;
      local.reading.hours = 23;
      for (int h = 0; h < 23; ++h) local.reading.at[static_cast<std::size_t>(h)] = h;
      // The line ending an hour earlier, what follows moved up one.
      local.unusedFrom = 23;
      local.after = 23 + tf;
      out.push_back(local);
      // The fields of the hours kept, the 24th hour's left empty or 0.
      local.after = 24 + tf;
      out.push_back(local);
      // The skipped hour's field left empty in its place.
      for (int h = 0; h < 23; ++h) local.reading.at[static_cast<std::size_t>(h)] = h < kChangeHour ? h : h + 1;
      local.unusedFrom = 24;
      local.emptyGap = kChangeHour;
      out.push_back(local);
      break;
    }
  }
  return out;
}

std::optional<QString> DayLineLayout::Misfit(const DayLine& line, const Candidate& c) const {
  const int n = static_cast<int>(line.fields.size());
  const bool ordinary = ClockChangeOn(line.day) == ClockChange::None;
  const std::span<const int> at(c.reading.at.data(), static_cast<std::size_t>(c.reading.hours));
  for (int k = 0; k < c.reading.hours; ++k) {
    const int i = at[static_cast<std::size_t>(k)];
    // An ordinary line short of its hours is the reader's to refuse, naming the hour missing.
    if (i >= n) {
      if (ordinary) continue;
      return QStringLiteral("the line ends before its %1 hour").arg(Ordinal(k + 1));
    }
    const LineField::Holds holds = line.fields[static_cast<std::size_t>(i)].holds;
    if (!ordinary && holds == LineField::Holds::Word)
      return QStringLiteral("its %1 hour holds no number").arg(Ordinal(k + 1));
    // A 25th field left empty is no hour: a meter on local time writes the hour it goes through
    // twice, one on normal time leaves the field as its other lines do.
    if (!ordinary && i == 24 && holds == LineField::Holds::Empty) return QStringLiteral("its 25th hour is left empty");
  }
  if (c.emptyGap >= 0 &&
      (c.emptyGap >= n || line.fields[static_cast<std::size_t>(c.emptyGap)].holds != LineField::Holds::Empty))
    return QStringLiteral("the field of the hour skipped is not empty");
  for (int i = c.unusedFrom; i < c.after; ++i) {
    if (HoldsNothing(line, i)) continue;
    // The column the ordinary lines write 0 in holds a flag where it holds no hour.
    if (i == 24 && zeroColumn_ && IsFlag(line.fields[static_cast<std::size_t>(i)])) continue;
    return QStringLiteral("field %1 holds a value where no hour stands").arg(i + 1);
  }
  const HourSum sum = SumOf(line, at);
  if (!known_) {
    // Nothing told what follows the hours: what a line gives there of itself (an empty field, 0, a
    // word, what may be a flag or a status code, or their total, also one that differs from them by
    // a little), never another value, which would be an hour.
    for (int i = c.after; i < n; ++i) {
      const LineField& f = line.fields[static_cast<std::size_t>(i)];
      if (f.holds == LineField::Holds::Number && !IsNearTotalOf(f, sum) && !MayBeFlag(line, at, f))
        return QStringLiteral("field %1 holds a value after its hours that is neither their total nor a flag")
            .arg(i + 1);
    }
    return std::nullopt;
  }
  for (int i = c.after; i < n; ++i) {
    const LineField& f = line.fields[static_cast<std::size_t>(i)];
    const std::size_t k = static_cast<std::size_t>(i - c.after);
    const Kind kind = k < after_.size() ? after_[k] : Kind::Nothing;
    bool fits = true;
    switch (kind) {
      case Kind::Any:
        break;
      case Kind::Total:
        // A total that disagrees with the hours costs them nothing.
        fits = f.holds != LineField::Holds::Word;
        break;
      case Kind::Flag:
        fits = f.holds != LineField::Holds::Number || IsFlag(f);
        break;
      case Kind::Word:
      case Kind::Nothing:
        fits = f.holds != LineField::Holds::Number;
        break;
    }
    if (!fits) {
      if (kind == Kind::Total)
        return QStringLiteral("field %1 holds a word where the file's other lines hold the day's total").arg(i + 1);
      if (kind == Kind::Flag)
        return QStringLiteral("field %1 holds %2 where the file's other lines hold a flag").arg(i + 1).arg(f.value);
      return QStringLiteral("field %1 holds a value where the file's other lines hold %2")
          .arg(i + 1)
          .arg(kind == Kind::Word ? QStringLiteral("a word") : QStringLiteral("none"));
    }
  }
  // A total the line lacks where its last hour is the total of the hours before it: the line is
  // an hour short where every other line of the file gives its total, and where they give it on
  // some days only, a last value above every hour of the meter's lines and of its own is no hour
  // either (a pump's hour of full power that happens to be the total of the others is one).
  for (std::size_t k = 0; k < after_.size(); ++k) {
    if (after_[k] != Kind::Total || c.after + static_cast<int>(k) < n) continue;
    const int last = at[static_cast<std::size_t>(c.reading.hours - 1)];
    if (last >= n) break;
    const HourSum before = SumOf(line, at.first(static_cast<std::size_t>(c.reading.hours - 1)));
    const LineField& f = line.fields[static_cast<std::size_t>(last)];
    if (f.holds != LineField::Holds::Number || !IsTotalOf(f, before)) continue;
    double top = hourTop_;
    for (int h = 0; h + 1 < c.reading.hours; ++h) {
      const int i = at[static_cast<std::size_t>(h)];
      if (i < n && line.fields[static_cast<std::size_t>(i)].IsNumber())
        top = std::max(top, std::fabs(line.fields[static_cast<std::size_t>(i)].value));
    }
    if (!ordinary || withoutTotal_ <= 1 || std::fabs(f.value) > top + f.slack)
      return QStringLiteral(
                 "its last value %1 is the total of the hours before it, where the file's other lines give "
                 "their total after their hours: the line is an hour short")
          .arg(f.value);
  }
  return std::nullopt;
}

bool DayLineLayout::TakesEmptyAsHour(const DayLine& line, const Candidate& c, bool missingOnly) const {
  if (missingOnly && !emptyIsMissing_) return false;
  for (int k = 0; k < c.reading.hours; ++k) {
    const int i = c.reading.at[static_cast<std::size_t>(k)];
    if (i < static_cast<int>(line.fields.size()) &&
        line.fields[static_cast<std::size_t>(i)].holds == LineField::Holds::Empty)
      return true;
  }
  return false;
}

namespace {

// A line's hours as a reading takes them, laid as the 24 hours of its day (kMissingValue where a
// field holds no number).
std::array<float, 24> StoredHours(const DayLine& line, const LineReading& reading) {
  std::array<float, 25> values{};
  for (int k = 0; k < reading.hours; ++k) {
    const std::size_t i = static_cast<std::size_t>(reading.at[static_cast<std::size_t>(k)]);
    values[static_cast<std::size_t>(k)] =
        i < line.fields.size() && line.fields[i].IsNumber() ? static_cast<float>(line.fields[i].value) : kMissingValue;
  }
  if (reading.hours != 24) TwentyFourHoursOn(values, reading.hours, line.day);
  std::array<float, 24> day;
  std::copy_n(values.begin(), 24, day.begin());
  return day;
}

// Where a change line stands, for a refusal that names it.
QString LinePlace(const DayLine& line) {
  return line.file.isEmpty() ? QStringLiteral("line %1").arg(line.lineNo)
                             : QStringLiteral("line %1 of %2").arg(line.lineNo).arg(line.file);
}

}  // namespace

DayLineLayout::ClockReadings DayLineLayout::ReadByClocks(const DayLine& line) const {
  ClockReadings r;
  std::array<int, 2> best{3, 3};
  for (const Candidate& c : Candidates(line)) {
    if (Misfit(line, c)) continue;
    // Of the readings of one clock, one that takes no empty field for a missing hour, then one that
    // takes no empty field as an hour at all (the skipped hour's field left empty in its place
    // rather than the 24th).
    const int rank = TakesEmptyAsHour(line, c, true) ? 2 : TakesEmptyAsHour(line, c, false) ? 1 : 0;
    const std::size_t k = c.clock == Clock::Local ? 1 : 0;
    if (rank < best[k]) {
      best[k] = rank;
      r.reading[k] = c.reading;
    }
  }
  for (std::size_t k = 0; k < 2; ++k) r.fit[k] = best[k] == 3 ? Fit::None : best[k] == 2 ? Fit::Missing : Fit::Whole;
  return r;
}

void DayLineLayout::LearnClock(std::span<const DayLine> lines) {
  struct LineFits {
    const DayLine* line = nullptr;
    ClockReadings r;
  };
  std::vector<LineFits> fits;
  QHash<QDate, std::array<float, 24>> after;  // the ordinary days after the changes, their hours
  for (const DayLine& l : lines) {
    if (ClockChangeOn(l.day) == ClockChange::None) {
      if (l.fields.size() >= 24 && FieldsWanted(l.day)) {
        std::array<float, 24> hours;
        for (std::size_t h = 0; h < 24; ++h)
          hours[h] = l.fields[h].IsNumber() ? static_cast<float>(l.fields[h].value) : kMissingValue;
        after.insert(l.day, hours);
      }
      continue;
    }
    LineFits lf{&l, ReadByClocks(l)};
    // A line that fits neither clock tells nothing; it is refused when it is read.
    if (lf.r.fit[0] == Fit::None && lf.r.fit[1] == Fit::None) continue;
    fits.push_back(lf);
  }
  if (fits.empty()) return;
  // A line that fits one clock only tells it; change lines that tell both refuse the meter's lines.
  const LineFits* normal = nullptr;
  const LineFits* local = nullptr;
  for (const LineFits& lf : fits) {
    if (lf.r.fit[1] == Fit::None && !normal) normal = &lf;
    if (lf.r.fit[0] == Fit::None && !local) local = &lf;
  }
  if (normal && local) {
    const bool normalFirst = normal->line->day < local->line->day;
    const LineFits& first = normalFirst ? *normal : *local;
    const LineFits& second = normalFirst ? *local : *normal;
    const auto reading = [](const LineFits& lf, bool inLocal) {
      return QStringLiteral("%1 time only (%2 hours)")
          .arg(inLocal ? QStringLiteral("local") : QStringLiteral("normal"))
          .arg(lf.r.reading[inLocal ? 1 : 0].hours);
    };
    twoClocks_ =
        QStringLiteral(
            "The lines for %1 (%2) and %3 (%4) tell two clocks: the first is read in %5, the second in %6; a "
            "meter keeps one clock")
            .arg(session::GeneralDate(first.line->day), LinePlace(*first.line), session::GeneralDate(second.line->day),
                 LinePlace(*second.line), reading(first, !normalFirst), reading(second, normalFirst));
    return;
  }
  if (normal || local) {
    clock_ = normal ? Clock::Normal : Clock::Local;
    return;
  }
  // Every change line fits both clocks: the meter's days after the changes tell which reading
  // their hours continue.
  std::vector<ChangeDayReadings> readings;
  for (const LineFits& lf : fits)
    readings.push_back({lf.line->day, StoredHours(*lf.line, lf.r.reading[0]), StoredHours(*lf.line, lf.r.reading[1])});
  if (const std::optional<bool> inLocal = LocalTimeTheDaysAfterSupport(readings, after)) {
    clock_ = *inLocal ? Clock::Local : Clock::Normal;
    return;
  }
  // Else a line that one clock reads whole and the other only with an hour missing (an empty field
  // of a reader that refuses a missing hour) tells the first.
  std::array<bool, 2> whole{};
  for (const LineFits& lf : fits) {
    for (std::size_t k = 0; k < 2; ++k)
      whole[k] = whole[k] || (lf.r.fit[k] == Fit::Whole && lf.r.fit[1 - k] == Fit::Missing);
  }
  if (whole[0] != whole[1]) clock_ = whole[1] ? Clock::Local : Clock::Normal;
}

std::variant<LineReading, QString> DayLineLayout::Choose(const DayLine& line) const {
  const ClockReadings r = ReadByClocks(line);
  const ClockChange change = ClockChangeOn(line.day);
  const int n = static_cast<int>(line.fields.size());
  const int local = change == ClockChange::SkipsAnHour ? 23 : 25;
  if (r.fit[0] == Fit::None && r.fit[1] == Fit::None) {
    const std::vector<Candidate> all = Candidates(line);
    QString what =
        QStringLiteral(
            "The %1 values given for %2, the day summer time %3, fit neither clock: in normal time they "
            "would be %4 (%5), in local time %6 (%7)")
            .arg(n)
            .arg(session::GeneralDate(line.day),
                 change == ClockChange::RepeatsAnHour ? QStringLiteral("ends") : QStringLiteral("begins"),
                 ReadingOf(n, 24), *Misfit(line, all.front()), ReadingOf(n, local), *Misfit(line, all.back()));
    if (known_) what += QStringLiteral("; the file's other lines give %1").arg(Describe());
    return what;
  }
  if (!twoClocks_.isEmpty()) return twoClocks_;
  // The meter's clock, where its lines told it; else the one clock the line fits.
  if (clock_) {
    const std::size_t k = *clock_ == Clock::Local ? 1 : 0;
    if (r.fit[k] != Fit::None) return r.reading[k];
  }
  if (r.fit[0] == Fit::None) return r.reading[1];
  if (r.fit[1] == Fit::None) return r.reading[0];
  // Nothing told the clock and the line fits both: one that reads it whole beside one that needs an
  // hour missing, or the same day either way.
  if (r.fit[0] != r.fit[1]) return r.reading[r.fit[0] == Fit::Whole ? 0 : 1];
  if (StoredHours(line, r.reading[0]) == StoredHours(line, r.reading[1])) return r.reading[0];
  QString what = ClockUntold(line.day, n, ReadingOf(n, 24), ReadingOf(n, local));
  if (known_) what += QStringLiteral(" (the file's other lines give %1)").arg(Describe());
  return what;
}

std::variant<LineReading, QString> DayLineLayout::Read(const DayLine& line) const {
  if (ClockChangeOn(line.day) == ClockChange::None) {
    // An ordinary line has its 24 hours, or does not fit the file.
    const Candidate normal = Normal();
    if (known_) {
      if (const std::optional<QString> why = Misfit(line, normal))
        return QStringLiteral(
                   "The line for %1 does not fit the layout of the file's lines (%2): %3; a day of 24 hours is never "
                   "read as a shorter or longer one")
            .arg(session::GeneralDate(line.day), Describe(), *why);
    }
    return normal.reading;
  }
  return Choose(line);
}

bool DayLineLayout::ReadsAsItStands(const QDate& day, int fields) const {
  return fields <= 24 && ClockChangeOn(day) == ClockChange::None && !GivesTotals();
}

bool DayLineLayout::GivesTotals() const { return std::find(after_.begin(), after_.end(), Kind::Total) != after_.end(); }

QString DayLineLayout::Describe() const {
  QStringList parts{QStringLiteral("24 hours")};
  if (twentyFifth_) parts << QStringLiteral("a 25th hour's field left empty or 0");
  for (const Kind k : after_) {
    parts << (k == Kind::Total  ? QStringLiteral("the day's total")
              : k == Kind::Word ? QStringLiteral("a word")
              : k == Kind::Flag ? QStringLiteral("a flag of 0 or a small whole number")
              : k == Kind::Any  ? QStringLiteral("a value")
                                : QStringLiteral("a field left empty or 0"));
  }
  const QString last = parts.takeLast();
  return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// ---- The meters of a delivery

void MeterLayouts::Add(const QString& meter, DayLine line) {
  // A file gives a meter's lines one after the other: its key is made once for them.
  if (lines_.empty() || meter != lastMeter_) {
    lastMeter_ = meter;
    const QString key = session::CaselessId(meter);
    const auto at = meterLines_.constFind(key);
    if (at == meterLines_.constEnd()) {
      last_ = lines_.size();
      meterLines_.insert(key, last_);
      lines_.emplace_back();
    } else {
      last_ = *at;
    }
  }
  lines_[last_].push_back(std::move(line));
}

void MeterLayouts::Learn(bool emptyIsMissing) {
  const std::vector<std::span<const DayLine>> groups(lines_.begin(), lines_.end());
  delivery_.LearnFields(groups);
  delivery_.emptyIsMissing_ = emptyIsMissing;
  meters_.clear();
  for (auto it = meterLines_.cbegin(); it != meterLines_.cend(); ++it)
    meters_.insert(it.key(), DayLineLayout::Learn(lines_[it.value()], emptyIsMissing, &delivery_));
  lines_.clear();
  meterLines_.clear();
}

const DayLineLayout& MeterLayouts::Of(const QString& meter) const {
  const auto it = meters_.constFind(session::CaselessId(meter));
  return it == meters_.constEnd() ? delivery_ : *it;
}

bool MeterLayouts::GivesTotals() const {
  if (delivery_.GivesTotals()) return true;
  return std::any_of(meters_.cbegin(), meters_.cend(), [](const DayLineLayout& l) { return l.GivesTotals(); });
}

std::optional<bool> LocalTimeTheDaysAfterSupport(std::span<const ChangeDayReadings> days,
                                                 const QHash<QDate, std::array<float, 24>>& after) {
  int normal = 0, local = 0;
  for (const ChangeDayReadings& r : days) {
    for (int k = 1; k <= kDaysAfterChange; ++k) {
      const auto it = after.constFind(r.day.addDays(k));
      if (it == after.constEnd()) continue;
      // The hours after the change: before it, both readings are alike.
      double toNormal = 0, toLocal = 0;
      for (std::size_t h = kChangeHour + 1; h < 24; ++h) {
        const double v = (*it)[h];
        if (v == kMissingValue || r.normal[h] == kMissingValue || r.local[h] == kMissingValue) continue;
        toNormal += (r.normal[h] - v) * (r.normal[h] - v);
        toLocal += (r.local[h] - v) * (r.local[h] - v);
      }
      // A vote only where one reading lies at most half as far as the other.
      if (toLocal <= 0.25 * toNormal && toNormal > 0) {
        ++local;
      } else if (toNormal <= 0.25 * toLocal && toLocal > 0) {
        ++normal;
      }
    }
  }
  if (local > 2 * normal) return true;
  if (normal > 2 * local) return false;
  return std::nullopt;
}

}  // namespace kw::metered
