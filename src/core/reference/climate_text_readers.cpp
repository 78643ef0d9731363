#include "reference/climate_text_readers.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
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
// is known only once the whole file has been read. An hour marked missing (-100) is a line of its
// day but adds nothing to its mean.
class HourSums {
 public:
  // False when the station's date had a line of the hour already.
  bool Add(int station, qint64 day, int hour, double temperature, int lineNo) {
    Sums& g = At(station, day);
    const bool first = !(g.hours & (1u << hour));
    if (first) g.lines[static_cast<size_t>(hour)] = lineNo;
    g.hours |= 1u << hour;
    const bool measured = temperature != kMissingDayTemperature;
    if (hour == 0) {
      if (measured) {
        g.zeroSum += temperature;
        ++g.zeroCount;
      }
      if (static_cast<size_t>(station) >= lastZero_.size()) lastZero_.resize(static_cast<size_t>(station) + 1, -1);
      qint64& last = lastZero_[static_cast<size_t>(station)];
      last = std::max(last, day);
    } else if (measured) {
      g.sum += temperature;
      ++g.count;
    }
    if (firstHour_ < 0) firstHour_ = hour;
    lastHour_ = hour;
    hour24_ = hour24_ || hour == 24;
    return first;
  }
  bool empty() const { return groups_.empty(); }

  // Whether the file numbers its hours 1 to 24 (hour 24 written as hour 0 of the next date): told
  // by an hour 24, by a file that begins on hour 1, or by one that ends on an hour 0 without
  // beginning on one.
  bool FromOne() const { return hour24_ || firstHour_ == 1 || (lastHour_ == 0 && firstHour_ != 0); }

  // The mean of each whole calendar day. A day is whole
  // when the file holds the line of every one of its hours and a later hour-0 line of its station
  // closes it. Hours numbered 0 to 23: the day's own hours 0 to 23, closed by the hour-0 line of
  // any later date, so a missing day or a day without its hour-0 line after it does not lose it.
  // Hours numbered 1 to 24, where hour 24 is written as hour 0 of the next date: hours 1 to 23 and
  // that closing line (or an hour 24 of the date itself). A file that ends within a day or with
  // the next day's first hour, or begins within a day, thus leaves that day out rather than
  // storing the mean of a part of it; so does a day with an hour missing. A day whose every hour
  // is marked missing is stored with the mark. On the day summer time begins, a file of local time
  // has no line of the hour its clock skips (hour 2, or hour 3 numbered 1 to 24): that day is the
  // mean of its 23 hours; on the day it ends it has two lines of that hour.
  // A day that the file's lines run through from its first hour to its closing line, but that
  // lacks the line of an hour between them, is not stored: `gap` tells of the first such day (its
  // date, the hour missing as numbered in the file, and the line after the gap).
  struct Gap {
    qint64 day = 0;
    int hour = 0;
    int lineNo = 0;
  };
  void MeansInto(ImportedDays& days, std::optional<Gap>* gap = nullptr) const {
    constexpr unsigned kHours1To23 = 0xFFFFFEu;
    constexpr unsigned kHour0 = 1u;
    constexpr unsigned kHour24 = 1u << 24;
    const bool fromOne = FromOne();
    const unsigned skipped = 1u << (fromOne ? metered::kChangeHour + 1 : metered::kChangeHour);
    for (const Sums& g : groups_) {
      double sum = g.sum;
      int count = g.count;
      const QDate date = QDate::fromJulianDay(g.day);
      const unsigned needed =
          metered::ClockChangeOn(date) == metered::ClockChange::SkipsAnHour ? kHours1To23 & ~skipped : kHours1To23;
      const Sums* next = fromOne ? Find(g.station, g.day + 1) : nullptr;
      const bool closed = fromOne ? (next && (next->hours & kHour0)) || (g.hours & kHour24)
                                  : (g.hours & kHour0) && LastZero(g.station) > g.day;
      // The day's own hours: 1 to 23, and hour 0 where the hours run 0 to 23.
      const unsigned own = fromOne ? needed : needed | kHour0;
      if ((g.hours & own) != own) {
        // The file begins within the day, or lacks an hour of it.
        // Only the file's first day of a station may begin after its first hour.
        const unsigned firstHour = fromOne ? 1u << 1 : kHour0;
        const bool begun = (g.hours & firstHour) || g.day > firstDay_[static_cast<size_t>(g.station)];
        // A later line closes the day (in hours 0 to 23 a later date's hour 0, whatever this day lacks).
        const bool ended = fromOne ? closed : LastZero(g.station) > g.day;
        if (gap && !*gap && ended && begun) {
          for (int h = fromOne ? 1 : 0; h < 24; ++h) {
            if ((own & (1u << h)) == 0 || (g.hours & (1u << h))) continue;
            int after = 0;
            for (int k = h + 1; k <= 24 && after == 0; ++k) after = g.lines[static_cast<size_t>(k)];
            if (after == 0 && next) after = next->lines[0];
            *gap = Gap{g.day, h, after};
            break;
          }
        }
        continue;
      }
      if (!closed) continue;
      if (fromOne) {
        if (next && (next->hours & kHour0)) {
          sum += next->zeroSum;
          count += next->zeroCount;
        }
      } else {
        sum += g.zeroSum;
        count += g.zeroCount;
      }
      days.Add(g.station, date, count > 0 ? static_cast<float>(sum / count) : kMissingDayTemperature);
    }
  }

 private:
  // The latest date of a station's hour-0 line; -1 for a station without one.
  qint64 LastZero(int station) const {
    const auto at = static_cast<size_t>(station);
    return at < lastZero_.size() ? lastZero_[at] : -1;
  }
  struct Sums {
    int station;
    qint64 day;
    unsigned hours = 0;  // bit h: a line of hour h
    double sum = 0;      // the measured hours other than hour 0
    int count = 0;
    double zeroSum = 0;  // the measured hour-0 lines
    int zeroCount = 0;
    std::array<int, 25> lines{};  // the first line of each hour
  };
  // The sums of a station and date, added when new; the last ones are found without a look-up.
  Sums& At(int station, qint64 day) {
    if (!groups_.empty() && groups_.back().station == station && groups_.back().day == day) return groups_.back();
    const auto key = qMakePair(station, day);
    const auto it = index_.constFind(key);
    if (it != index_.constEnd()) return groups_[*it];
    index_.insert(key, groups_.size());
    groups_.push_back({station, day});
    if (static_cast<size_t>(station) >= firstDay_.size()) firstDay_.resize(static_cast<size_t>(station) + 1, day);
    firstDay_[static_cast<size_t>(station)] = std::min(firstDay_[static_cast<size_t>(station)], day);
    return groups_.back();
  }
  const Sums* Find(int station, qint64 day) const {
    const auto it = index_.constFind(qMakePair(station, day));
    return it == index_.constEnd() ? nullptr : &groups_[*it];
  }

  std::vector<Sums> groups_;
  QHash<QPair<int, qint64>, size_t> index_;
  std::vector<qint64> lastZero_;  // per station, the latest date with an hour-0 line
  std::vector<qint64> firstDay_;  // per station, the earliest date with a line
  int firstHour_ = -1;
  int lastHour_ = -1;
  bool hour24_ = false;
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
    bool passOver = false;
    bool end = false;
    for (size_t i = 0; i < roles.size() && !passOver && !end; ++i) {
      const QStringView value = FieldAt(fields, i);
      switch (roles[i]) {
        case Role::Station:
          current = value.toString();
          break;
        case Role::Temperature: {
          if (value.isEmpty() || value == QLatin1String("-")) {
            passOver = true;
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
    if (passOver) continue;
    if (!StorableStation(current)) {
      out.fault = in.Fault(kInvalidStation, current, kClimateId);
      return out;
    }
    out.days.Add(out.days.Station(current), date, temperature);
  }
  out.lines = in.Number();
  return out;
}

ClimateReading ReadHourlyClimateFile(QStringView text, const QString& station) {
  ClimateReading out;
  NumberedLines in(text);
  QString labelLine;
  const QStringList labels = FirstLineLabels(in, true, labelLine, out);
  if (!out.ok()) return out;

  HourSums sums;
  // The lines that gave an hour of their station and date again: only the hour the clock goes
  // through twice on the day summer time ends may be given twice, and once.
  struct Repeat {
    int station;
    qint64 day;
    int hour;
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
          // An empty value is a temperature of 0; other text must be a number.
          const auto t = value.isEmpty() ? std::optional<double>(0) : FieldNumber(value);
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
    if (!sums.Add(stationIndex, day, hour, temperature, in.Number()))
      repeats.push_back({stationIndex, day, hour, in.Number(), in.Line().toString(), stamp.toString()});
    ++out.lines;
  }
  if (sums.empty()) {
    out.fault = ImportFault{0, QStringLiteral("No data in file !")};
    return out;
  }
  const int changeHour = sums.FromOne() ? metered::kChangeHour + 1 : metered::kChangeHour;
  for (auto r = repeats.begin(); r != repeats.end(); ++r) {
    const QDate date = QDate::fromJulianDay(r->day);
    const bool secondPass =
        r->hour == changeHour && metered::ClockChangeOn(date) == metered::ClockChange::RepeatsAnHour &&
        std::none_of(repeats.begin(), r, [&](const Repeat& b) { return b.station == r->station && b.day == r->day; });
    if (secondPass) continue;
    // The clock hour the line's hour numbers (hour h numbered 1 to 24 ends at h:00).
    const int clockHour = sums.FromOne() ? (r->hour + 23) % 24 : r->hour;
    const QDate clockDay = sums.FromOne() && r->hour == 0 ? date.addDays(-1) : date;
    out.fault = LineFault(metered::HourGivenTwice(clockHour, clockDay) + QStringLiteral(" in file: "), r->lineNo,
                          r->stamp, kDate, r->line);
    return out;
  }
  std::optional<HourSums::Gap> gap;
  sums.MeansInto(out.days, &gap);
  if (gap) {
    // A day lacking an hour within it is refused naming the line after the gap: its mean would be
    // that of another day's hours, and leaving it out would lose it without a word.
    NumberedLines again(text);
    again.First();
    while (again.Number() < gap->lineNo && again.Next(false)) {
    }
    const QDate date = QDate::fromJulianDay(gap->day);
    const int clockHour = sums.FromOne() ? gap->hour - 1 : gap->hour;
    out.fault = LineFault(QStringLiteral("The hour %1:00–%2:00 of %3 is missing: the day's mean needs every hour of it "
                                         "in file: ")
                              .arg(clockHour, 2, 10, QLatin1Char('0'))
                              .arg(clockHour + 1, 2, 10, QLatin1Char('0'))
                              .arg(session::GeneralDate(date)),
                          gap->lineNo, again.Line().toString().section(QLatin1Char('\t'), 0, 0), kDate, again.Line());
    return out;
  }
  return out;
}

namespace {

// What the two monthly layouts share: the heading passed over, blank lines passed over, and the
// day values of each line written for the dates they fall on.
struct MonthRow {
  QString station;
  std::optional<int> year;
  std::optional<int> month;
};

template <typename RowOf, typename DayField>
ClimateReading ReadMonthlyRows(QStringView text, RowOf rowOf, DayField dayField) {
  ClimateReading out;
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
      if (field.isEmpty()) continue;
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
      out.days.Add(station, date, static_cast<float>(*value));
    }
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
