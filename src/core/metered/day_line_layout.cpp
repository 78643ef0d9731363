#include "metered/day_line_layout.h"

#include <algorithm>
#include <cmath>

#include "metered/import_source.h"
#include "metered/local_days.h"
#include "session/dates.h"
#include "session/format.h"

namespace kw::metered {

namespace {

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

// The hours of a reading as measured, added up, with the slack of their writing.
struct HourSum {
  double sum = 0;
  double slack = 0;
};
HourSum SumOf(const DayLine& line, std::span<const int> at) {
  HourSum s;
  for (const int i : at) {
    if (i >= static_cast<int>(line.fields.size())) continue;
    const LineField& f = line.fields[static_cast<std::size_t>(i)];
    if (!f.IsNumber()) continue;
    s.sum += f.value;
    s.slack += f.slack;
  }
  return s;
}

// Whether `f` holds the total `s` of hours.
bool IsTotalOf(const LineField& f, const HourSum& s) {
  return f.IsNumber() && std::fabs(f.value - s.sum) <= f.slack + s.slack + 1e-9 * std::fabs(s.sum);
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

DayLineLayout DayLineLayout::Learn(std::span<const DayLine> lines, bool emptyIsMissing) {
  DayLineLayout layout;
  layout.emptyIsMissing_ = emptyIsMissing;
  // What the ordinary lines hold in each field after their 24 hours.
  struct Held {
    int totals = 0, words = 0, numbers = 0, nothing = 0;
  };
  std::vector<Held> held;
  int ordinary = 0;
  bool uniform = true;
  for (const DayLine& l : lines) {
    if (ClockChangeOn(l.day) != ClockChange::None || l.Count() < 24) continue;
    const int n = l.Count();
    uniform = uniform && (ordinary == 0 || layout.count_ == n);
    layout.count_ = n;
    ++ordinary;
    static constexpr std::array<int, 24> kHours = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                   12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    const HourSum sum = n > 24 ? SumOf(l, kHours) : HourSum{};
    if (held.size() < static_cast<std::size_t>(n - 24)) held.resize(static_cast<std::size_t>(n - 24));
    for (int i = 24; i < n; ++i) {
      Held& h = held[static_cast<std::size_t>(i - 24)];
      const LineField& f = l.fields[static_cast<std::size_t>(i)];
      if (f.holds == LineField::Holds::Word) {
        ++h.words;
      } else if (f.holds == LineField::Holds::Number) {
        ++(IsTotalOf(f, sum) ? h.totals : h.numbers);
      } else {
        ++h.nothing;
      }
    }
  }
  if (ordinary == 0) {
    layout.count_.reset();
  } else {
    layout.known_ = true;
    if (!uniform) layout.count_.reset();
    std::vector<Kind> kinds;
    for (const Held& h : held) {
      // Values other than a total, held by fewer than half the ordinary lines, are those lines'
      // fault (refused when they are read): the field is what the other lines hold.
      Kind k = Kind::Nothing;
      if (2 * h.numbers > ordinary || (h.totals > 0 && h.words > 0)) {
        k = Kind::Any;
      } else if (h.totals > 0) {
        k = Kind::Total;
      } else if (h.words > 0) {
        k = Kind::Word;
      }
      kinds.push_back(k);
    }
    layout.twentyFifth_ = !kinds.empty() && kinds[0] == Kind::Nothing && held[0].nothing > 0;
    layout.after_.assign(kinds.begin() + (layout.twentyFifth_ ? 1 : 0), kinds.end());
    // Fields that hold nothing at the end are as no field.
    while (!layout.after_.empty() && layout.after_.back() == Kind::Nothing) layout.after_.pop_back();
  }
  // The clock that the change-date lines tell, each by what fits it alone or by its count.
  bool agree = true;
  for (const DayLine& l : lines) {
    if (ClockChangeOn(l.day) == ClockChange::None) continue;
    std::optional<Clock> told;
    layout.Choose(l, false, &told);
    if (!told) continue;
    agree = agree && (!layout.clock_ || *layout.clock_ == *told);
    layout.clock_ = told;
  }
  if (!agree) layout.clock_.reset();
  return layout;
}

DayLineLayout::Candidate DayLineLayout::Normal() const {
  Candidate normal;
  for (int h = 0; h < 24; ++h) normal.reading.at[static_cast<std::size_t>(h)] = h;
  normal.after = 24 + (twentyFifth_ ? 1 : 0);
  normal.expectedCount = count_.value_or(-1000);
  return normal;
}

std::vector<DayLineLayout::Candidate> DayLineLayout::Candidates(const DayLine& line) const {
  const int tf = twentyFifth_ ? 1 : 0;
  const int c0 = count_.value_or(-1000);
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
      local.expectedCount = c0 + 1 - tf;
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
      local.expectedCount = c0 - 1;
      out.push_back(local);
      // The fields of the hours kept, the 24th hour's left empty or 0.
      local.after = 24 + tf;
      local.expectedCount = c0;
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
    if (!ordinary && line.fields[static_cast<std::size_t>(i)].holds == LineField::Holds::Word)
      return QStringLiteral("its %1 hour holds no number").arg(Ordinal(k + 1));
  }
  if (c.emptyGap >= 0 &&
      (c.emptyGap >= n || line.fields[static_cast<std::size_t>(c.emptyGap)].holds != LineField::Holds::Empty))
    return QStringLiteral("the field of the hour skipped is not empty");
  for (int i = c.unusedFrom; i < c.after; ++i) {
    if (!HoldsNothing(line, i)) return QStringLiteral("field %1 holds a value where no hour stands").arg(i + 1);
  }
  const HourSum sum = SumOf(line, at);
  if (!known_) {
    // Nothing told what follows the hours: one field of any kind, or nothing.
    if (n > c.after + 1) return QStringLiteral("it gives %1 fields after its hours").arg(n - c.after);
    return std::nullopt;
  }
  for (int i = c.after; i < n; ++i) {
    const LineField& f = line.fields[static_cast<std::size_t>(i)];
    const std::size_t k = static_cast<std::size_t>(i - c.after);
    const Kind kind = k < after_.size() ? after_[k] : Kind::Nothing;
    const bool fits = kind == Kind::Any || f.holds == LineField::Holds::Empty ||
                      (kind == Kind::Total && IsTotalOf(f, sum)) ||
                      (kind != Kind::Total && f.holds != LineField::Holds::Number);
    if (!fits) {
      return kind == Kind::Total ? QStringLiteral("field %1 holds %2, not the total %3 of the hours before it")
                                       .arg(i + 1)
                                       .arg(f.value)
                                       .arg(sum.sum)
                                 : QStringLiteral("field %1 holds a value where the file's other lines hold %2")
                                       .arg(i + 1)
                                       .arg(kind == Kind::Word ? QStringLiteral("a word") : QStringLiteral("none"));
    }
  }
  // A total the line lacks where its last hour is the total of the hours before it: the line is
  // an hour short.
  for (std::size_t k = 0; k < after_.size(); ++k) {
    if (after_[k] != Kind::Total || c.after + static_cast<int>(k) < n) continue;
    const int last = at[static_cast<std::size_t>(c.reading.hours - 1)];
    if (last >= n) break;
    const HourSum before = SumOf(line, at.first(static_cast<std::size_t>(c.reading.hours - 1)));
    const LineField& f = line.fields[static_cast<std::size_t>(last)];
    if (f.holds == LineField::Holds::Number && IsTotalOf(f, before))
      return QStringLiteral(
                 "its last value %1 is the total of the hours before it, where the file's other lines give "
                 "their total after their hours: the line is an hour short")
          .arg(f.value);
  }
  return std::nullopt;
}

bool DayLineLayout::TakesNothingAsHour(const DayLine& line, const Candidate& c) const {
  for (int k = 0; k < c.reading.hours; ++k) {
    const int i = c.reading.at[static_cast<std::size_t>(k)];
    if (i >= static_cast<int>(line.fields.size())) continue;
    const LineField& f = line.fields[static_cast<std::size_t>(i)];
    if (f.holds == LineField::Holds::Empty && (emptyIsMissing_ || i == 24)) return true;
    if (twentyFifth_ && i == 24 && f.holds == LineField::Holds::Zero) return true;
  }
  return false;
}

std::variant<LineReading, QString> DayLineLayout::Choose(const DayLine& line, bool useFileClock,
                                                         std::optional<Clock>* told) const {
  const std::vector<Candidate> all = Candidates(line);
  std::vector<const Candidate*> fit;
  for (const Candidate& c : all) {
    if (!Misfit(line, c)) fit.push_back(&c);
  }
  const ClockChange change = ClockChangeOn(line.day);
  const int n = static_cast<int>(line.fields.size());
  const int local = change == ClockChange::SkipsAnHour ? 23 : 25;
  if (fit.empty()) {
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
  const auto oneClock = [&] {
    return std::all_of(fit.begin(), fit.end(), [&](const Candidate* c) { return c->clock == fit.front()->clock; });
  };
  const auto keep = [&](auto&& pred) {
    std::vector<const Candidate*> kept;
    for (const Candidate* c : fit) {
      if (pred(*c)) kept.push_back(c);
    }
    if (!kept.empty()) fit = kept;
  };
  if (oneClock()) {
    if (told && change != ClockChange::None) *told = fit.front()->clock;
    return fit.front()->reading;
  }
  // Each count of fields beside that of the ordinary lines tells its clock.
  const auto byCount = [&] { keep([&](const Candidate& c) { return c.expectedCount == n; }); };
  if (told) {
    byCount();
    if (oneClock()) *told = fit.front()->clock;
    return fit.front()->reading;
  }
  if (useFileClock && clock_) keep([&](const Candidate& c) { return c.clock == *clock_; });
  if (oneClock()) return fit.front()->reading;
  keep([&](const Candidate& c) { return !TakesNothingAsHour(line, c); });
  if (oneClock()) return fit.front()->reading;
  byCount();
  if (oneClock()) return fit.front()->reading;
  // A written 0 where an hour of the day stands is that hour, rather than a field left unused.
  keep([&](const Candidate& c) {
    for (int i = c.unusedFrom; i < std::min(c.after, 24); ++i) {
      const LineField::Holds holds = i < n ? line.fields[static_cast<std::size_t>(i)].holds : LineField::Holds::Number;
      if (holds == LineField::Holds::Zero || (!emptyIsMissing_ && holds == LineField::Holds::Empty)) return false;
    }
    return true;
  });
  if (oneClock()) return fit.front()->reading;
  // Both clocks make the same day of the values: the reading of normal time.
  {
    std::array<float, 25> values{};
    std::vector<std::array<float, 24>> days;
    for (const Candidate* c : fit) {
      for (int k = 0; k < c->reading.hours; ++k) {
        const LineField& f = line.fields[static_cast<std::size_t>(c->reading.at[static_cast<std::size_t>(k)])];
        values[static_cast<std::size_t>(k)] = f.IsNumber() ? static_cast<float>(f.value) : kMissingValue;
      }
      if (c->reading.hours != 24) TwentyFourHoursOn(values, c->reading.hours, line.day);
      std::array<float, 24> day;
      std::copy_n(values.begin(), 24, day.begin());
      days.push_back(day);
    }
    if (std::all_of(days.begin(), days.end(), [&](const auto& d) { return d == days.front(); })) {
      for (const Candidate* c : fit) {
        if (c->clock == Clock::Normal) return c->reading;
      }
    }
  }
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
  return Choose(line, true, nullptr);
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
              : k == Kind::Any  ? QStringLiteral("a value")
                                : QStringLiteral("a field left empty or 0"));
  }
  const QString last = parts.takeLast();
  return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

}  // namespace kw::metered
