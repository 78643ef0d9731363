#include "reference/climate_text_readers.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "metered/local_days.h"
#include "reference/climate_days.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/number_text.h"
#include "session/text.h"

namespace kw::reference {

namespace {

// The most column labels a label line may name; further ones are ignored.
constexpr int kMaxLabels = 106;

const QString kClimateId = QStringLiteral("CLIMATEID");
const QString kTemperature = QStringLiteral("TEMPERATURE");
const QString kDate = QStringLiteral("DATE");

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Cuts a line into fields, trimmed of blanks, the way NextToken cuts at tabs: at each tab, and
// where the rest of the line holds no tab, at each ";". An empty rest ends the fields.
void CutFields(QStringView line, std::vector<QStringView>& fields) {
  fields.clear();
  QStringView rest = TrimmedBlanks(line);
  while (!rest.isEmpty()) {
    qsizetype at = rest.indexOf(QLatin1Char('\t'));
    if (at < 0) at = rest.indexOf(QLatin1Char(';'));
    if (at < 0) {
      fields.push_back(rest);
      return;
    }
    fields.push_back(TrimmedBlanks(rest.first(at)));
    rest = TrimmedBlanks(rest.sliced(at + 1));
  }
}

QStringView FieldAt(const std::vector<QStringView>& fields, size_t i) {
  return i < fields.size() ? fields[i] : QStringView();
}

// The labels of a label line, read up to its first comma: printable characters only, cut into
// fields, up to the first empty one.
QStringList ReadLabels(QStringView line, bool upperCase) {
  const qsizetype comma = line.indexOf(QLatin1Char(','));
  const QString printable = session::PrintableText((comma < 0 ? line : line.first(comma)).toString());
  std::vector<QStringView> fields;
  CutFields(printable, fields);
  QStringList labels;
  for (const QStringView f : fields) {
    if (f.isEmpty() || labels.size() == kMaxLabels) break;
    labels << (upperCase ? f.toString().toUpper() : f.toString());
  }
  return labels;
}

// The digits of a whole number, one to `most` of them, from `at` on; nullopt without a digit.
std::optional<int> Digits(QStringView text, qsizetype& at, int most) {
  int value = 0;
  int n = 0;
  while (at < text.size() && n < most && IsDigit(text[at])) {
    value = value * 10 + (text[at].unicode() - '0');
    ++at;
    ++n;
  }
  if (n == 0) return std::nullopt;
  return value;
}

// A year-first date: four digits, "-" or ".", a month and a day of one or two digits each, then
// the end of the field or a blank (a time of day after it is not read).
std::optional<QDate> YearFirstDate(QStringView text) {
  const auto isSeparator = [&](qsizetype at) {
    return at < text.size() && (text[at] == QLatin1Char('-') || text[at] == QLatin1Char('.'));
  };
  qsizetype at = 0;
  const auto year = Digits(text, at, 4);
  if (!year || at != 4 || !isSeparator(at)) return std::nullopt;
  ++at;
  const auto month = Digits(text, at, 2);
  if (!month || !isSeparator(at)) return std::nullopt;
  ++at;
  const auto day = Digits(text, at, 2);
  if (!day || (at < text.size() && text[at] != QLatin1Char(' '))) return std::nullopt;
  const QDate date = session::MakeDate(*year, *month, *day);
  if (date == session::ZeroDate) return std::nullopt;
  return date;
}

// The whole number that the characters `first` to `first + count - 1` (from 1) of a line hold,
// blanks around it allowed; nullopt when they hold anything else ("1x" is no hour 1).
std::optional<int> FixedWhole(QStringView line, qsizetype first, qsizetype count) {
  if (first > line.size()) return std::nullopt;
  const int v = session::DatePart(line.sliced(first - 1, std::min(count, line.size() - first + 1)));
  if (v < 0) return std::nullopt;
  return v;
}

// The hour of an hourly stamp, characters 12–13: a whole number, or one digit before the ":" (or
// ".") of the time, as a spreadsheet writes 7 o'clock in h:mm ("2006-01-15 7:00").
std::optional<int> StampHour(QStringView stamp) {
  if (const auto h = FixedWhole(stamp, 12, 2)) return h;
  if (stamp.size() >= 13 && IsDigit(stamp[11]) && (stamp[12] == QLatin1Char(':') || stamp[12] == QLatin1Char('.')))
    return stamp[11].unicode() - '0';
  return std::nullopt;
}

// A whole number field; nullopt for any other text.
std::optional<qint64> WholeField(QStringView field) {
  const auto n = FieldNumber(field);
  if (!n || *n != std::trunc(*n) || std::fabs(*n) > 1e15) return std::nullopt;
  return static_cast<qint64>(*n);
}

QString DayColumn(int d) { return QStringLiteral("Day %1").arg(d); }

// Calls `progress` when the whole percentage of the text read changes, so that a long file
// repaints the display a hundred times rather than once a line.
class ThrottledProgress {
 public:
  ThrottledProgress(const TextProgress& progress, qsizetype length) : progress_(progress), length_(length) {}
  void Show(QStringView line, qsizetype position) {
    if (!progress_ || length_ <= 0) return;
    const double fraction = static_cast<double>(position) / static_cast<double>(length_);
    const int percent = static_cast<int>(fraction * 100);
    if (percent == shown_) return;
    shown_ = percent;
    progress_(line, fraction);
  }

 private:
  const TextProgress& progress_;
  qsizetype length_;
  int shown_ = -1;
};

// The first and last day (or hour) a station's values reach, before any is known.
constexpr std::pair<qint64, qint64> kNoReach{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};

// The lines of a file, those after the first numbered from 1, with the faults that name them.
class NumberedLines {
 public:
  explicit NumberedLines(QStringView text) : lines_(text) {}
  // The first line (a label line or a heading), read before the others.
  QStringView First() {
    QStringView first;
    lines_.Next(first);
    return first;
  }
  // Moves to the next line; with `endAtBlank`, a line that is empty after trimming ends them.
  bool Next(bool endAtBlank) {
    if (!lines_.Next(line_) || (endAtBlank && TrimmedBlanks(line_).isEmpty())) return false;
    ++number_;
    return true;
  }
  QStringView Line() const { return line_; }
  int Number() const { return number_; }
  qsizetype Position() const { return lines_.Position(); }
  ImportFault Fault(const QString& head, const QString& value, const QString& column) const {
    return LineFault(head, number_, value, column, line_);
  }

 private:
  TextLines lines_;
  QStringView line_;
  int number_ = 0;
};

// The labels of the first line; none, with the reading's fault, when it names no column.
QStringList FirstLineLabels(NumberedLines& in, bool upperCase, QString& labelLine, ClimateReading& out) {
  labelLine = in.First().toString();
  const QStringList labels = ReadLabels(labelLine, upperCase);
  if (labels.isEmpty()) out.fault = ImportFault{0, QStringLiteral("No fields in file !")};
  return labels;
}

// Sums of hourly temperatures per station and date, in the order the dates first occur. Hour 0
// is summed apart: whether it is the first hour of its date or the last hour of the date before
// is known only once the whole file has been read. An hour marked missing (-100, or left empty)
// is a line of its day but no measured hour of it.
class HourSums {
 public:
  // Adds the line of an hour. A line of an hour its station and date have already is not added
  // (false): only the file as a whole tells whether it is the hour the clock goes through twice on
  // the day summer time ends, or a repeat. The first such line of hour 2 and of hour 3 on that day
  // is added all the same, in its place among the day's lines, as the second pass it most likely
  // is; RepeatOf takes it out again where the file's hours say otherwise.
  bool Add(int station, qint64 day, int hour, double temperature) {
    Sums& g = At(station, day);
    const unsigned bit = 1u << hour;
    const bool measured = temperature != kMissingDayTemperature;
    if (g.hours & bit) {
      const int pass = hour - metered::kChangeHour;  // 0 or 1 for the hours that may be the change hour
      if (pass < 0 || pass > 1 || (g.secondAdded & (1u << pass)) ||
          metered::ClockChangeOn(QDate::fromJulianDay(day)) != metered::ClockChange::RepeatsAnHour)
        return false;
      g.secondAdded |= 1u << pass;
      g.second[static_cast<size_t>(pass)] = temperature;
      if (measured) {
        g.measured |= bit;
        g.sum += temperature;
        ++g.count;
      }
      return false;
    }
    g.hours |= bit;
    g.values[static_cast<size_t>(hour)] = temperature;
    if (measured) {
      g.measured |= bit;
      if (hour == 0) {
        g.zeroSum += temperature;
        ++g.zeroCount;
      } else {
        g.sum += temperature;
        ++g.count;
      }
    }
    hour24_ = hour24_ || hour == 24;
    return true;
  }
  bool empty() const { return groups_.empty(); }

  // Tells, once every line has been added, whether the file numbers its hours 1 to 24 (hour 24
  // written as hour 0 of the next date) or 0 to 23, from what the whole file proves. An hour 24
  // tells 1 to 24. Else each numbering puts the lines on calendar days, and the one that leaves
  // those days lacking fewer hours is the file's: a whole day missing within the file, or a file
  // that begins with a day's first hour or ends with its last one, fills whole days in its own
  // numbering only; the hour the clock skips on the day summer time begins is lacking in the other
  // numbering, and the hour it goes through twice on the day summer time ends, given twice with two
  // values, is an hour given twice in the other numbering, which weighs as much. Where both
  // numberings leave as many hours lacking, nothing in the file tells: it is read 0 to 23, and the
  // file is said not to tell (`Told`) — its first and last lines alone prove nothing (a file of
  // hours 0 to 23 that lacks its first and last hour begins with hour 1 as one of 1 to 24 does).
  void DecideNumbering() {
    told_ = true;
    if (hour24_) {
      fromOne_ = true;
      return;
    }
    std::int64_t lacking[2] = {0, 0};  // numbered 0 to 23, 1 to 24
    for (const Sums& g : groups_) {
      lacking[0] += Lacking(g.day, g.hours & kSlots);
      const Sums* next = Find(g.station, g.day + 1);
      lacking[1] += Lacking(g.day, FromOneSlots(g.hours, next ? next->hours : 0u));
      if ((g.hours & kHour0) && !Find(g.station, g.day - 1)) lacking[1] += Lacking(g.day - 1, kLastSlot);
      // Hour 2 given again with another value is the change hour numbered 0 to 23; hour 3, numbered
      // 1 to 24.
      for (int pass = 0; pass < 2; ++pass) {
        const auto at = static_cast<size_t>(pass);
        if ((g.secondAdded & (1u << pass)) && g.second[at] != g.values[at + metered::kChangeHour])
          ++lacking[pass == 0 ? 1 : 0];
      }
    }
    fromOne_ = lacking[1] < lacking[0];
    told_ = lacking[0] != lacking[1];
  }
  bool FromOne() const { return fromOne_; }
  bool Told() const { return told_; }
  // The hour the clock goes through twice on the day summer time ends, as the file numbers it.
  int ChangeHour() const { return FromOne() ? metered::kChangeHour + 1 : metered::kChangeHour; }

  // What a line that gave an hour of its station and date again is: the clock's second pass
  // through the hour on the day summer time ends, the same value again (read once), or another
  // value, which the file cannot hold.
  enum class Repeat { SecondPass, Again, Other };
  Repeat RepeatOf(int station, qint64 day, int hour, double temperature) {
    Sums& g = *Find(station, day);
    const int pass = hour - metered::kChangeHour;
    const unsigned bit = pass == 0 || pass == 1 ? 1u << pass : 0u;
    if ((g.secondAdded & bit) && !(g.secondSeen & bit)) {
      // The line added as the second pass.
      g.secondSeen |= bit;
      if (hour == ChangeHour()) return Repeat::SecondPass;
      if (temperature != g.values[static_cast<size_t>(hour)]) return Repeat::Other;
      if (temperature != kMissingDayTemperature) {
        g.sum -= temperature;
        --g.count;
      }
      g.secondAdded &= ~bit;
      return Repeat::Again;
    }
    const bool again =
        temperature == g.values[static_cast<size_t>(hour)] ||
        ((g.secondAdded & bit) && hour == ChangeHour() && temperature == g.second[static_cast<size_t>(pass)]);
    return again ? Repeat::Again : Repeat::Other;
  }

  // The mean of each calendar day the file's lines fall on, in the numbering DecideNumbering told:
  // numbered 0 to 23 a day's own hours 0 to 23; numbered 1 to 24 its hours 1 to 23 and its hour 24,
  // written as hour 0 of the next date (or as an hour 24 of the day itself). The first and last
  // days of the file, and of each station, are days like any other. A day holding a measured value
  // for each of its hours is stored as their mean; one lacking up to kMostHoursLacking of them
  // (no line, or a line of -100 or of no value) as the mean of those it holds, and counted in
  // `lacking`. A day lacking more within the station's lines — the station did not measure it —
  // is stored as a day without a temperature (-100), so that it replaces whatever was stored for
  // it before; a day the station's lines begin or end within, lacking more only for the hours the
  // file does not reach, is not stored (another file may hold it). Both are counted there too. On
  // the day summer time begins, a file of local time has no line of the hour its clock skips (hour
  // 2, or hour 3 numbered 1 to 24): that day is the mean of its 23 hours and lacks none; on the day
  // it ends it has two lines of that hour, both in its mean.
  void MeansInto(ImportedDays& days, DaysLackingHours& lacking) const {
    const auto note = [&](int station, qint64 day, int& count, QDate& first, QString& firstStation) {
      const QDate date = QDate::fromJulianDay(day);
      if (count++ == 0 || date < first) {
        first = date;
        firstStation = days.Stations()[station];
      }
    };
    // Each station's first and last clock hour with a line, counted from the start of Julian day 0.
    const qint64 shift = fromOne_ ? -1 : 0;
    std::vector<std::pair<qint64, qint64>> reach;
    for (const Sums& g : groups_) {
      const auto at = static_cast<size_t>(g.station);
      const qint64 first = g.day * 24 + std::countr_zero(g.hours) + shift;
      const qint64 last = g.day * 24 + (31 - std::countl_zero(g.hours)) + shift;
      if (at >= reach.size()) reach.resize(at + 1, kNoReach);
      reach[at] = {std::min(reach[at].first, first), std::max(reach[at].second, last)};
    }
    // A day the lines fall on: the clock hours it has lines of, those it holds a measured value
    // for, and their sum.
    const auto take = [&](int station, qint64 day, unsigned lines, unsigned held, double sum, int count) {
      if (lines == 0) return;
      const unsigned lacks = Needed(day) & ~held;
      if (std::popcount(lacks) > kMostHoursLacking) {
        const auto [first, last] = reach[static_cast<size_t>(station)];
        if (std::popcount(lacks & Within(day, first, last)) > kMostHoursLacking) {
          note(station, day, lacking.marked, lacking.firstMarked, lacking.firstMarkedStation);
          days.Add(station, QDate::fromJulianDay(day), kMissingDayTemperature);
        } else {
          note(station, day, lacking.leftOut, lacking.firstLeftOut, lacking.firstLeftOutStation);
        }
        return;
      }
      if (lacks != 0) note(station, day, lacking.stored, lacking.firstStored, lacking.firstStoredStation);
      days.Add(station, QDate::fromJulianDay(day), static_cast<float>(sum / count));
    };
    for (const Sums& g : groups_) {
      if (!fromOne_) {
        take(g.station, g.day, g.hours & kSlots, g.measured & kSlots, g.sum + g.zeroSum, g.count + g.zeroCount);
        continue;
      }
      // Numbered 1 to 24, hour h of the date is the clock hour h − 1, and the next date's hour 0
      // (or hour 24 of the date) the last.
      const Sums* next = Find(g.station, g.day + 1);
      const bool nextZero = next && (next->hours & kHour0);
      take(g.station, g.day, FromOneSlots(g.hours, next ? next->hours : 0u),
           FromOneSlots(g.measured, next ? next->measured : 0u), g.sum + (nextZero ? next->zeroSum : 0.0),
           g.count + (nextZero ? next->zeroCount : 0));
      // A day that holds only its last hour: the next date's hour 0 with no line of its own date.
      if ((g.hours & kHour0) && !Find(g.station, g.day - 1))
        take(g.station, g.day - 1, kLastSlot, g.measured & kHour0 ? kLastSlot : 0u, g.zeroSum, g.zeroCount);
    }
  }

 private:
  static constexpr unsigned kSlots = 0xFFFFFFu;  // bit c: the clock hour c:00–c+1:00 of the day
  static constexpr unsigned kHour0 = 1u;
  static constexpr unsigned kLastSlot = 1u << 23;

  // The clock hours of a day numbered 1 to 24, from the hours of its date and of the next date.
  static unsigned FromOneSlots(unsigned hours, unsigned nextHours) {
    return ((hours >> 1) & kSlots) | ((nextHours & kHour0) ? kLastSlot : 0u);
  }
  // The clock hours a day has: all but, on the day summer time begins, the one its clock skips.
  static unsigned Needed(qint64 day) {
    return metered::ClockChangeOn(QDate::fromJulianDay(day)) == metered::ClockChange::SkipsAnHour
               ? kSlots & ~(1u << metered::kChangeHour)
               : kSlots;
  }
  // The clock hours a day lacks of those it has; a day the lines do not fall on lacks none.
  static int Lacking(qint64 day, unsigned lines) { return lines == 0 ? 0 : std::popcount(Needed(day) & ~lines); }
  // The clock hours of a day from the clock hour `first` to `last` (counted as in MeansInto).
  static unsigned Within(qint64 day, qint64 first, qint64 last) {
    const qint64 from = std::max<qint64>(first - day * 24, 0);
    const qint64 to = std::min<qint64>(last - day * 24, 23);
    if (from > to) return 0;
    return ((2u << to) - 1u) & ~((1u << from) - 1u);
  }

  struct Sums {
    int station;
    qint64 day;
    unsigned hours = 0;     // bit h: a line of hour h
    unsigned measured = 0;  // bit h: a line of hour h with a measured value
    double sum = 0;         // the measured hours other than hour 0
    int count = 0;
    double zeroSum = 0;  // the measured hour-0 lines
    int zeroCount = 0;
    std::array<double, 25> values{};  // the value of each hour's first line
    // Bit 0 for hour 2, bit 1 for hour 3: a second line added as the clock's second pass, its
    // value, and whether the check of the repeats has passed it.
    unsigned secondAdded = 0;
    std::array<double, 2> second{};
    unsigned secondSeen = 0;
  };
  // The sums of a station and date, added when new; the last ones are found without a look-up.
  Sums& At(int station, qint64 day) {
    if (!groups_.empty() && groups_.back().station == station && groups_.back().day == day) return groups_.back();
    const auto key = qMakePair(station, day);
    const auto it = index_.constFind(key);
    if (it != index_.constEnd()) return groups_[*it];
    index_.insert(key, groups_.size());
    groups_.push_back({station, day});
    return groups_.back();
  }
  const Sums* Find(int station, qint64 day) const {
    const auto it = index_.constFind(qMakePair(station, day));
    return it == index_.constEnd() ? nullptr : &groups_[*it];
  }
  Sums* Find(int station, qint64 day) {
    const auto it = index_.constFind(qMakePair(station, day));
    return it == index_.constEnd() ? nullptr : &groups_[*it];
  }

  std::vector<Sums> groups_;
  QHash<QPair<int, qint64>, size_t> index_;
  bool hour24_ = false;
  bool fromOne_ = false;
  bool told_ = true;
};

enum class Role { Station, Temperature, Date };

}  // namespace

QString MissingColumnsMessage(const QString& labelLine) {
  return QStringLiteral(
             "The first line of the file must name a date column and a TEMPERATURE column; nothing is imported.\n "
             "Line: ") +
         labelLine;
}

ClimateReading ReadClimateTextFile(QStringView text, const QString& station, const TextProgress& progress) {
  ClimateReading out;
  NumberedLines in(text);
  QString labelLine;
  const QStringList labels = FirstLineLabels(in, false, labelLine, out);
  if (!out.ok()) return out;
  std::vector<Role> roles;
  for (const QString& label : labels)
    roles.push_back(label == kClimateId ? Role::Station : label == kTemperature ? Role::Temperature : Role::Date);
  if (std::find(roles.begin(), roles.end(), Role::Temperature) == roles.end() ||
      std::find(roles.begin(), roles.end(), Role::Date) == roles.end()) {
    out.fault = ImportFault{0, MissingColumnsMessage(labelLine)};
    return out;
  }

  ThrottledProgress shown(progress, text.size());
  QString current = station;
  std::vector<QStringView> fields;
  while (in.Next(true)) {
    shown.Show(in.Line(), in.Position());
    CutFields(in.Line(), fields);
    QDate date;
    float temperature = 0;
    bool end = false;
    for (size_t i = 0; i < roles.size() && !end; ++i) {
      const QStringView value = FieldAt(fields, i);
      switch (roles[i]) {
        case Role::Station:
          current = value.toString();
          break;
        case Role::Temperature: {
          // No value: a day the station did not measure.
          if (value.isEmpty() || value == QLatin1String("-")) {
            temperature = kMissingDayTemperature;
            break;
          }
          const auto t = FieldNumber(value);
          if (!t || !StorableTemperature(*t)) {
            out.fault = in.Fault(kInvalidValue, value.toString(), labels[i]);
            return out;
          }
          temperature = static_cast<float>(*t);
          break;
        }
        case Role::Date: {
          if (value.isEmpty()) {
            end = true;
            break;
          }
          const auto d = YearFirstDate(value);
          if (!d) {
            out.fault = in.Fault(kInvalidDate, value.toString(), labels[i]);
            return out;
          }
          date = *d;
          break;
        }
      }
    }
    if (end) break;
    if (!StorableStation(current)) {
      out.fault = in.Fault(kInvalidStation, current, kClimateId);
      return out;
    }
    out.days.Add(out.days.Station(current), date, temperature);
  }
  out.lines = in.Number();
  return out;
}

HourlyClimateReading ReadHourlyClimateFile(QStringView text, const QString& station) {
  HourlyClimateReading out;
  NumberedLines in(text);
  QString labelLine;
  const QStringList labels = FirstLineLabels(in, true, labelLine, out);
  if (!out.ok()) return out;

  HourSums sums;
  // The lines that gave an hour of their station and date again: only the hour the clock goes
  // through twice on the day summer time ends may be given twice with another value, and once;
  // any line may repeat the value given before.
  struct Repeat {
    int station;
    qint64 day;
    int hour;
    double temperature;
    int lineNo;
    QString line;
    QString stamp;
  };
  std::vector<Repeat> repeats;
  std::vector<Role> roles;
  int stationIndex = -1;
  QString current = station;
  std::vector<QStringView> fields;
  while (in.Next(true)) {
    // The labels are tested with the first line that has data for them.
    if (roles.empty()) {
      for (const QString& label : labels) {
        if (label != kDate && label != kClimateId && label != kTemperature) {
          out.fault = ImportFault{
              in.Number(),
              QStringLiteral("Invalid Field in file: ") + label +
                  QStringLiteral("\n The errors are found in the first line of the file,  "
                                 "\n where the column labels are found. Consult the manual.  "
                                 "\n The file should be in SINGLECUSTOMER.TXT format.\n Lineno :") +
                  QString::number(in.Number()) + QStringLiteral(" Line: ") + labelLine +
                  QStringLiteral("\n Please correct the error. \n All updates from the import are canceled.")};
          return out;
        }
        roles.push_back(label == kClimateId ? Role::Station : label == kDate ? Role::Date : Role::Temperature);
      }
      if (!labels.contains(kDate) || !labels.contains(kTemperature)) {
        out.fault = ImportFault{0, MissingColumnsMessage(labelLine)};
        return out;
      }
    }
    CutFields(in.Line(), fields);
    qint64 day = 0;
    int hour = 0;
    double temperature = 0;
    QStringView stamp;
    bool end = false;
    for (size_t i = 0; i < roles.size() && !end; ++i) {
      const QStringView value = FieldAt(fields, i);
      switch (roles[i]) {
        case Role::Station:
          if (value != current) {
            current = value.toString();
            stationIndex = -1;
          }
          break;
        case Role::Temperature: {
          // An empty value is an hour without a measured value; other text must be a number.
          const auto t = value.isEmpty() ? std::optional<double>(kMissingDayTemperature) : FieldNumber(value);
          if (!t || !StorableTemperature(*t)) {
            out.fault = in.Fault(kInvalidValue, value.toString(), labels[i]);
            return out;
          }
          temperature = *t;
          break;
        }
        case Role::Date: {
          if (value.isEmpty()) {
            end = true;
            break;
          }
          const auto y = FixedWhole(value, 1, 4), m = FixedWhole(value, 6, 2), d = FixedWhole(value, 9, 2),
                     h = StampHour(value);
          const QDate date = y && m && d ? session::MakeDate(*y, *m, *d) : session::ZeroDate;
          if (date == session::ZeroDate || !h || *h > 24) {
            out.fault = in.Fault(kInvalidDate, value.toString(), labels[i]);
            return out;
          }
          day = date.toJulianDay();
          hour = *h;
          stamp = value;
          break;
        }
      }
    }
    if (end) break;
    if (stationIndex < 0) {
      if (!StorableStation(current)) {
        out.fault = in.Fault(kInvalidStation, current, kClimateId);
        return out;
      }
      stationIndex = out.days.Station(current);
    }
    if (!sums.Add(stationIndex, day, hour, temperature))
      repeats.push_back({stationIndex, day, hour, temperature, in.Number(), in.Line().toString(), stamp.toString()});
    ++out.lines;
  }
  if (sums.empty()) {
    out.fault = ImportFault{0, QStringLiteral("No data in file !")};
    return out;
  }
  sums.DecideNumbering();
  out.fromOne = sums.FromOne();
  out.numberingTold = sums.Told();
  for (const Repeat& r : repeats) {
    if (sums.RepeatOf(r.station, r.day, r.hour, r.temperature) != HourSums::Repeat::Other) continue;
    // The clock hour the line's hour numbers (hour h numbered 1 to 24 ends at h:00).
    const QDate date = QDate::fromJulianDay(r.day);
    const int clockHour = sums.FromOne() ? (r.hour + 23) % 24 : r.hour;
    const QDate clockDay = sums.FromOne() && r.hour == 0 ? date.addDays(-1) : date;
    out.fault = LineFault(metered::HourGivenTwice(clockHour, clockDay) + QStringLiteral(" in file: "), r.lineNo,
                          r.stamp, kDate, r.line);
    return out;
  }
  sums.MeansInto(out.days, out.lacking);
  return out;
}

QString HourlyImportNote(const HourlyClimateReading& reading) {
  const DaysLackingHours& l = reading.lacking;
  const bool stations = reading.days.Stations().size() > 1;
  const auto first = [&](const QDate& date, const QString& station) {
    return session::GeneralDate(date) +
           (stations ? QStringLiteral(" (station ") + station + QStringLiteral(")") : QString());
  };
  QStringList lines;
  if (l.stored > 0)
    lines << QStringLiteral(
                 "Days lacking up to %1 hours: %2, the first %3; each is stored as the mean of the hours it "
                 "holds.")
                 .arg(kMostHoursLacking)
                 .arg(l.stored)
                 .arg(first(l.firstStored, l.firstStoredStation));
  if (l.marked > 0)
    lines << QStringLiteral(
                 "Days lacking more than %1 hours: %2, the first %3; they are stored as days without a "
                 "temperature (-100).")
                 .arg(kMostHoursLacking)
                 .arg(l.marked)
                 .arg(first(l.firstMarked, l.firstMarkedStation));
  if (l.leftOut > 0)
    lines << QStringLiteral(
                 "Days the file begins or ends within, lacking more than %1 hours: %2, the first %3; they are not "
                 "stored.")
                 .arg(kMostHoursLacking)
                 .arg(l.leftOut)
                 .arg(first(l.firstLeftOut, l.firstLeftOutStation));
  if (!reading.numberingTold)
    lines << QStringLiteral(
        "The file does not tell whether its hours are numbered 0 to 23 or 1 to 24 (hour 24 written as hour 0 of the "
        "next date): they are read as 0 to 23, hour 0 the first hour of its date.");
  return lines.join(QLatin1Char('\n'));
}

namespace {

// What the two monthly layouts share: the heading passed over, blank lines passed over, and the
// day values of each line written for the dates they fall on. A blank day field between a
// station's first and last value in the file is a day it did not measure, written as a day
// without a temperature; blank fields before its first value or after its last are days the file
// does not reach (a month still under way), and a day the month has not is no day.
struct MonthRow {
  QString station;
  std::optional<int> year;
  std::optional<int> month;
};

template <typename RowOf, typename DayField>
ClimateReading ReadMonthlyRows(QStringView text, RowOf rowOf, DayField dayField) {
  ClimateReading out;
  std::vector<ImportedDay> read;                 // in file order; NaN for a blank field of a day the month has
  std::vector<std::pair<qint64, qint64>> reach;  // per station, its first and last day with a value
  QSet<QPair<int, qint64>> valued;               // the days given a value
  NumberedLines in(text);
  in.First();  // the heading
  while (in.Next(false)) {
    const QStringView line = in.Line();
    if (TrimmedBlanks(line).isEmpty()) continue;
    const MonthRow row = rowOf(line);
    if (!StorableStation(row.station)) {
      out.fault = in.Fault(kInvalidStation, row.station, kClimateId);
      return out;
    }
    if (!row.year || !row.month) {
      out.fault = in.Fault(kInvalidDate, QString(), QStringLiteral("year and month"));
      return out;
    }
    const int station = out.days.Station(row.station);
    for (int d = 1; d <= 31; ++d) {
      const QStringView field = TrimmedBlanks(dayField(line, d));
      if (field.isEmpty()) {
        const QDate date = session::MakeDate(*row.year, *row.month, d);
        if (date != session::ZeroDate) read.push_back({station, date.toJulianDay(), std::nanf("")});
        continue;
      }
      const auto value = FieldNumber(field);
      if (!value || !StorableTemperature(*value)) {
        out.fault = in.Fault(kInvalidValue, field.toString(), DayColumn(d));
        return out;
      }
      const QDate date = session::MakeDate(*row.year, *row.month, d);
      if (date == session::ZeroDate) {
        out.fault = in.Fault(kInvalidDate, field.toString(), DayColumn(d));
        return out;
      }
      const qint64 day = date.toJulianDay();
      read.push_back({station, day, static_cast<float>(*value)});
      const auto at = static_cast<size_t>(station);
      if (at >= reach.size()) reach.resize(at + 1, kNoReach);
      reach[at] = {std::min(reach[at].first, day), std::max(reach[at].second, day)};
      valued.insert(qMakePair(station, day));
    }
  }
  for (const ImportedDay& d : read) {
    const bool blank = std::isnan(d.temperature);
    if (blank) {
      const auto at = static_cast<size_t>(d.station);
      if (at >= reach.size() || d.day < reach[at].first || d.day > reach[at].second ||
          valued.contains(qMakePair(d.station, d.day)))
        continue;
    }
    out.days.Add(d.station, QDate::fromJulianDay(d.day), blank ? kMissingDayTemperature : d.temperature);
  }
  out.lines = in.Number();
  return out;
}

std::optional<int> WholeInt(QStringView field) {
  const auto n = WholeField(field);
  if (!n || *n < 0 || *n > 9999) return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace

ClimateReading ReadMonthlyClimateTabFile(QStringView text) {
  std::vector<QStringView> fields;
  return ReadMonthlyRows(
      text,
      [&fields](QStringView line) {
        CutFields(line, fields);
        return MonthRow{FieldAt(fields, 0).toString().toUpper(), WholeInt(FieldAt(fields, 1)),
                        WholeInt(FieldAt(fields, 2))};
      },
      [&fields](QStringView, int d) { return FieldAt(fields, 2 + static_cast<size_t>(d)); });
}

ClimateReading ReadMonthlyClimateFixedFile(QStringView text) {
  const auto part = [](QStringView line, qsizetype first, qsizetype count) {
    if (first > line.size()) return QStringView();
    return line.sliced(first - 1, std::min(count, line.size() - first + 1));
  };
  return ReadMonthlyRows(
      text,
      [&part](QStringView line) {
        // The file numbers its stations ten times their ids, small numbers too: 04780 is 478.
        const auto number = WholeField(part(line, 1, 5));
        return MonthRow{number && *number >= 0 ? QString::number(*number / 10) : QString(), WholeInt(part(line, 7, 4)),
                        WholeInt(part(line, 12, 2))};
      },
      [&part](QStringView line, int d) { return part(line, 19 + 7 * (d - 1), 7); });
}

ClimateReading ReadClimateSeries(QStringView text, const QString& station) {
  static const QString kParts[] = {QStringLiteral("temperature"), QStringLiteral("day"), QStringLiteral("month"),
                                   QStringLiteral("year")};
  ClimateReading out;
  const int stationIndex = out.days.Station(station);
  const QString column = QStringLiteral("Maalingdata");
  NumberedLines in(text);
  while (in.Next(false)) {
    const QStringView line = in.Line();
    if (TrimmedBlanks(line).isEmpty()) continue;
    const QList<QStringView> parts = line.split(QLatin1Char(','));
    if (parts.size() != 4) {
      out.fault = in.Fault(kInvalidValue, line.toString(), column);
      return out;
    }
    const auto temperature = FieldNumber(parts[0]);
    if (!temperature || !StorableTemperature(*temperature)) {
      out.fault = in.Fault(kInvalidValue, parts[0].toString(), kParts[0]);
      return out;
    }
    int dayMonthYear[3] = {};
    for (int k = 1; k < 4; ++k) {
      const auto v = WholeInt(parts[k]);
      if (!v) {
        out.fault = in.Fault(kInvalidValue, parts[k].toString(), kParts[k]);
        return out;
      }
      dayMonthYear[k - 1] = *v;
    }
    const QDate date = session::MakeDate(dayMonthYear[2], dayMonthYear[1], dayMonthYear[0]);
    if (date == session::ZeroDate) {
      out.fault = in.Fault(kInvalidDate, line.toString(), column);
      return out;
    }
    out.days.Add(stationIndex, date, static_cast<float>(*temperature));
  }
  out.lines = in.Number();
  return out;
}

}  // namespace kw::reference
