#include "metered/logger_readers.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "metered/local_days.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/hvector.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::metered {

namespace {

constexpr double kKilowattPerAmpere = 0.23;

// The parts of a logger's time stamp as written: three numbers of the date, the time of day
// (hours, optional minutes and seconds, optional AM or PM).
struct StampParts {
  QString first, second, third;
  int hour = 0, minute = 0, second_ = 0;
};

std::optional<StampParts> SplitLoggerTime(const QString& text) {
  static const QRegularExpression kStamp(
      QStringLiteral("^\\s*(\\d{1,4})[/.-](\\d{1,2})[/.-](\\d{1,4})[ T]+(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?"
                     "(?:[.,]\\d+)?\\s*([AaPp][Mm])?\\s*$"));
  const QRegularExpressionMatch m = kStamp.match(text);
  if (!m.hasMatch()) return std::nullopt;
  StampParts p{m.captured(1), m.captured(2), m.captured(3)};
  p.hour = m.captured(4).toInt();
  const QString half = m.captured(7).toUpper();
  if (!half.isEmpty()) {
    if (p.hour < 1 || p.hour > 12) return std::nullopt;
    p.hour = p.hour % 12 + (half == QLatin1String("PM") ? 12 : 0);
  }
  p.minute = m.captured(5).toInt();
  p.second_ = m.captured(6).toInt();
  if (p.hour > 23 || p.minute > 59 || p.second_ > 59) return std::nullopt;
  return p;
}

// The time of a stamp's parts read in `order`; nullopt where they are no date in it.
std::optional<QDateTime> LoggerTime(const StampParts& p, StampOrder order) {
  const auto year = [](const QString& digits) {
    return digits.size() <= 2 ? session::NotInTheFutureYear(digits.toInt()) : digits.toInt();
  };
  int y, m, d;
  if (p.first.size() == 4) {
    y = p.first.toInt(), m = p.second.toInt(), d = p.third.toInt();
  } else if (order == StampOrder::YearMonthDay) {
    if (p.first.size() > 2 || p.third.size() > 2) return std::nullopt;
    y = year(p.first), m = p.second.toInt(), d = p.third.toInt();
  } else {
    if (p.first.size() > 2) return std::nullopt;
    const bool monthFirst = order == StampOrder::MonthDayYear;
    m = (monthFirst ? p.first : p.second).toInt();
    d = (monthFirst ? p.second : p.first).toInt();
    y = year(p.third);
  }
  const QDate date = session::MakeDate(y, m, d);
  if (date == session::ZeroDate) return std::nullopt;
  return session::WallClock(date, QTime(p.hour, p.minute, p.second_));
}

// A logger's time stamp in `order` (StampOrder; a year of four digits first is read so in any).
std::optional<QDateTime> ReadLoggerTime(const QString& text, StampOrder order) {
  const std::optional<StampParts> parts = SplitLoggerTime(text);
  if (!parts) return std::nullopt;
  return LoggerTime(*parts, order);
}

// Turns logger records into hourly values of local time. A logger's clock runs in normal time or
// in local time, which its file tells on the days summer time begins and ends (Learn, a first pass
// over the records): a clock of normal time writes the hour 02:00–03:00 on the day summer time
// begins and runs on without going back on the day it ends; a clock of local time skips that hour,
// or goes back to 02:00. Records of a clock in normal time are moved into local time (an hour on
// within summer time, also where the file begins within it); a file that does not tell takes the
// clock the logger's other files of the import tell (TakeClock); those of a clock in local time, or
// of one nothing tells, are taken as stamped. The earliest record of each hour counts, in
// whatever order the records of a day come; a record given again at the same time with the same
// reading adds nothing, with another it is refused naming both lines. On the day summer time ends
// the hour 02:00–03:00 is gone through twice, and its second pass is added to the first; a record
// stamped before the day read gives an hour again and is refused. On the day summer time begins
// the hour skipped is 0 where the records run through it.
class HourlyRecords {
 public:
  explicit HourlyRecords(LoggerFile& f) : f_(f) {}

  // The first pass: a record's stamp, in the order of the file. True once the stamps have told
  // the clock's time, when the rest of the pass can be left out.
  bool Learn(const QDateTime& stamped) {
    if (clock_ != Clock::Untold) return true;
    const QDate date = stamped.date();
    const int hour = stamped.time().hour();
    const bool sameDay = last_.isValid() && last_.date() == date;
    switch (ClockChangeOn(date)) {
      case ClockChange::SkipsAnHour:
        if (hour == kChangeHour) {
          clock_ = Clock::Normal;
        } else if (sameDay && last_.time().hour() < kChangeHour && hour > kChangeHour &&
                   last_.secsTo(stamped) <= 2 * 3600) {
          clock_ = Clock::Local;
        }
        break;
      case ClockChange::RepeatsAnHour:
        if (sameDay && last_.time().hour() == kChangeHour) {
          if (hour == kChangeHour && stamped <= last_) clock_ = Clock::Local;
          if (hour > kChangeHour) clock_ = Clock::Normal;
        }
        break;
      case ClockChange::None:
        break;
    }
    last_ = stamped;
    return clock_ != Clock::Untold;
  }

  // The clock the stamps told (true: local time); nothing where they told none.
  std::optional<bool> ToldClock() const {
    return clock_ == Clock::Untold ? std::nullopt : std::optional<bool>(clock_ == Clock::Local);
  }
  // Takes the clock another file of the logger told, where the stamps of this one told none.
  void TakeClock(std::optional<bool> local) {
    if (clock_ == Clock::Untold && local) clock_ = *local ? Clock::Local : Clock::Normal;
  }

  // Why a record stamped `stamped` cannot follow the one placed before it: a clock goes back only
  // from 03:00 to 02:00 on the day summer time ends, once; a record of the day read (other than
  // within the hour the clock goes through twice) may come in any order, and a record stamped
  // before that day gives an hour again. Nothing when it can.
  std::optional<QString> GoesBack(const QDateTime& stamped) {
    const QDateTime t = Moved(stamped);
    if (!lastTime_.isValid() || t > lastTime_ || BeginsSecondPass(t) || WithinDayRead(t)) return std::nullopt;
    return HourGivenTwice(t.time().hour(), t.date());
  }

  // A record given before at the stamp `stamped` within the day read (other than where the clock
  // goes back to 02:00): its line and values, which the record gives again or contradicts. The
  // record is kept as given at that stamp otherwise.
  struct Given {
    qint64 line = 0;
    std::vector<double> values;
  };
  const Given* GivenBefore(const QDateTime& stamped, qint64 line, const std::vector<double>& values) {
    const QDateTime t = Moved(stamped);
    if (t.date() != givenDay_) {
      given_.clear();
      givenDay_ = t.date();
    }
    const qint64 key = t.toSecsSinceEpoch() * 2 + (pass_ == 2 || BeginsSecondPass(t) ? 1 : 0);
    const auto at = given_.constFind(key);
    if (at != given_.constEnd() && !BeginsSecondPass(t)) return &*at;
    given_.insert(key, Given{line, values});
    return nullptr;
  }

  // The second pass: the day and hour of a record stamped `stamped`, and whether it is the second
  // pass through the hour repeated (its value is then added); false when the record is passed over.
  // The earliest record of each hour counts, in whatever order the day's records come.
  bool Place(const QDateTime& stamped, QDate& day, int& hour, bool& again) {
    const QDateTime t = Moved(stamped);
    day = t.date();
    hour = t.time().hour();
    if (day != lastDay_) earliest_.fill(QDateTime());
    // Back within the hour the clock repeats: its second pass begins.
    if (day == lastDay_ && hour == lastHour_ && hour == kChangeHour && t <= lastTime_ && pass_ == 1 &&
        ClockChangeOn(day) == ClockChange::RepeatsAnHour) {
      pass_ = 2;
    } else if (day == lastDay_ && (hour == lastHour_ || (t < lastTime_ && WithinDayRead(t)))) {
      QDateTime& first = earliest_[static_cast<std::size_t>(hour)];
      const bool earlier = !(pass_ == 2 && hour == kChangeHour) && (!first.isValid() || t < first);
      if (t > lastTime_) lastTime_ = t;
      if (!earlier) return false;
      first = t;
      again = false;
      if (t < f_.from) f_.from = t;
      return true;
    } else {
      pass_ = 1;
    }
    again = pass_ == 2;
    lastDay_ = day;
    lastHour_ = hour;
    lastTime_ = t;
    if (!again) earliest_[static_cast<std::size_t>(hour)] = t;
    if (!f_.from.isValid()) f_.from = t;
    f_.to = t;
    return true;
  }

  // The value of a channel's hour; returns the hour's value as held.
  float Put(const QDate& day, int hour, int channel, bool again, float value) {
    float& v = Day(day)[static_cast<std::size_t>(channel)][static_cast<std::size_t>(hour)];
    v = again ? BothPasses(v, value) : value;
    if (again) f_.clockChanges[day] = ClockChange::RepeatsAnHour;
    return v;
  }

  // After the second pass: the hour skipped on each day summer time begins that the records run
  // through is 0.
  void Finish() {
    if (!f_.from.isValid()) return;
    for (int year = f_.from.date().year(); year <= f_.to.date().year(); ++year) {
      const QDate spring = session::SummerTimePeriod(year).start.date();
      if (f_.from < session::WallClock(spring, QTime(kChangeHour, 0)) &&
          f_.to >= session::WallClock(spring, QTime(kChangeHour + 1, 0))) {
        for (auto& channel : Day(spring)) {
          if (channel[kChangeHour] != kMissingValue) continue;
          channel[kChangeHour] = 0;
          f_.clockChanges[spring] = ClockChange::SkipsAnHour;
        }
      }
    }
  }

 private:
  // A record's stamp in local time: a clock of normal time is an hour behind within summer time.
  QDateTime Moved(const QDateTime& stamped) {
    if (clock_ != Clock::Normal) return stamped;
    const qint64 normal = stamped.date().toJulianDay() * LocalClock::kMinutesPerDay + stamped.time().hour() * 60 +
                          stamped.time().minute();
    return local_.InSummer(normal) ? stamped.addSecs(3600) : stamped;
  }

  std::array<std::array<float, 24>, kLoggerChannels>& Day(const QDate& day) {
    auto it = f_.days.find(day);
    if (it == f_.days.end()) {
      std::array<std::array<float, 24>, kLoggerChannels> missing;
      for (auto& c : missing) c.fill(kMissingValue);
      it = f_.days.emplace(day, missing).first;
    }
    return it->second;
  }

  // Whether a record at local time `t`, not after the one before it, lies within the day read,
  // outside the hour the clock goes through twice on the day summer time ends.
  bool WithinDayRead(const QDateTime& t) const {
    return t.date() == lastDay_ &&
           !(t.time().hour() == kChangeHour && ClockChangeOn(lastDay_) == ClockChange::RepeatsAnHour);
  }

  // Whether a record at local time `t` goes back within the hour the clock goes through twice on
  // the day summer time ends, the first time that day: the records before it, in the order of the
  // file, ran through that hour up to it or beyond (a record later within the first pass is none).
  bool BeginsSecondPass(const QDateTime& t) const {
    return t.date() == lastDay_ && t.time().hour() == kChangeHour && lastHour_ == kChangeHour && pass_ == 1 &&
           t <= lastTime_ && ClockChangeOn(lastDay_) == ClockChange::RepeatsAnHour;
  }

  enum class Clock { Untold, Normal, Local };
  LoggerFile& f_;
  Clock clock_ = Clock::Untold;
  QDateTime last_;  // the stamp learnt last
  LocalClock local_;
  QDate lastDay_;
  int lastHour_ = -1;
  QDateTime lastTime_;
  int pass_ = 1;
  std::array<QDateTime, 24> earliest_;  // the earliest record placed in each hour of the day read
  QDate givenDay_;                      // the day whose records' stamps are kept
  QHash<qint64, Given> given_;          // by local second × 2 (+ 1 in the clock's second pass)
};

ImportError ReadingError(const QString& logger, const TextSource& source, const QString& what) {
  return ImportError(QStringLiteral("Error when reading from %1: ").arg(logger) +
                     BadLineMessage(what, source.Path(), source.LineNo(), source.LineText()));
}

// A channel's hour of a day as LoggerChannelDays stores it: a negative value as 0, × the factor.
float StoredHour(float v, double factor) {
  return v == kMissingValue ? v : v < 0 ? 0.0f : static_cast<float>(v * factor);
}

// The unit of the last digit of currents as a line writes them (session::WrittenUnit): the finest
// of them.
double CurrentUnit(std::initializer_list<double> currents) {
  std::array<float, 3> c{};
  std::size_t n = 0;
  for (const double v : currents) c[n++] = static_cast<float>(v);
  return session::WrittenUnit(std::span<const float>(c.data(), n));
}
double CurrentUnit(const std::array<double, 3>& currents) {
  return CurrentUnit({currents[0], currents[1], currents[2]});
}

// Nothing known yet of the last digits of a channel's currents.
std::array<double, kLoggerChannels> Unknown() { return {kNoUnit, kNoUnit, kNoUnit}; }

// The days of a file as they are read, each checked once its records are read: a day whose hours
// a stored day cannot hold beside each other (session::ValueNotHeld) is refused at the line of its
// largest current, never stored with its other hours lost.
class DaysRead {
 public:
  DaysRead(LoggerFile& f, const QString& logger, double factor) : f_(f), logger_(logger), factor_(factor) {}

  // A channel's value of the line read, `written` the current as the line holds it, `unit` the unit
  // of the value its current's last digit makes (kWh). The day before is checked when the records
  // reach a later one.
  void Note(const TextSource& source, const QDate& day, int channel, double value, std::string_view written,
            double unit) {
    if (day != open_) {
      Check(source);
      open_ = day;
      for (DayNotes& n : noted_) n.Clear();
      units_ = Unknown();
    }
    const auto c = static_cast<std::size_t>(channel);
    noted_[c].Note(StoredHour(static_cast<float>(value), factor_), source.LineNo(), written);
    units_[c] = std::min(units_[c], unit);
    f_.units[c] = std::min(f_.units[c], unit);
  }

  // Checks the day read last (at the end of the file).
  void Check(const TextSource& source) const {
    const auto it = f_.days.find(open_);
    if (it == f_.days.end()) return;
    for (std::size_t c = 0; c < it->second.size(); ++c) {
      std::array<float, 24> hours;
      double sum = 0;
      for (std::size_t h = 0; h < 24; ++h) {
        hours[h] = StoredHour(it->second[c][h], factor_);
        if (hours[h] != kMissingValue) sum += hours[h];
      }
      // A day without current is not stored.
      if (sum <= 0) continue;
      // The hours are known to the last digit of the currents they are made of, not of their products.
      const double unit = units_[c] * factor_;
      const std::optional<session::ValueNotHeld> e = session::DayNotHeld(
          hours, std::isfinite(unit) ? session::ValuesKnown::ToUnit(unit) : session::ValuesKnown::AsWritten());
      if (!e) continue;
      ValueOrigin origin;
      const QString what = NotHeldText(*e, CustomerDay(LoggerCustomerId(f_, static_cast<int>(c) + 1), open_), noted_[c],
                                       QStringLiteral("current"), QStringLiteral("hour"), &origin);
      const qint64 line = origin.line > 0 ? origin.line : source.LineNo();
      throw ImportError(QStringLiteral("Error when reading from %1: ").arg(logger_) +
                        BadLineMessage(what, source.Path(), line, source.LineTextAt(line)));
    }
  }

 private:
  LoggerFile& f_;
  QString logger_;
  double factor_;
  QDate open_;
  std::array<DayNotes, kLoggerChannels> noted_;
  std::array<double, kLoggerChannels> units_ = Unknown();
};

// Puts a channel's value of the line read into its hour; refuses the line when the hour, times the
// factor the days are stored with, would be beyond what a stored day holds.
void PutRead(HourlyRecords& records, DaysRead& days, const QString& logger, const TextSource& source, const QDate& day,
             int hour, int channel, bool again, double value, double factor, std::string_view written, double unit) {
  const float held = records.Put(day, hour, channel, again, static_cast<float>(value));
  if (!StorableValue(held, factor)) {
    throw ReadingError(logger, source,
                       QStringLiteral("Invalid current: %1 A makes the hour's value beyond what a metered day holds")
                           .arg(QString::fromUtf8(written.data(), static_cast<qsizetype>(written.size()))));
  }
  days.Note(source, day, channel, value, written, unit);
}

// The separator of a HOBO export: a tab, else the one of ",", ";" that cuts the title line into
// the most cells.
char HoboSeparator(std::string_view line) {
  if (line.find('\t') != std::string_view::npos) return '\t';
  return SplitQuoted(line, ';').size() > SplitQuoted(line, ',').size() ? ';' : ',';
}

}  // namespace

namespace {

// Where a HOBO export holds what is read: its separator, the columns of the stamp (a time of day in a
// column of its own after the date) and of the current.
struct HoboColumns {
  char separator = '\t';
  std::size_t time = 0;
  bool separateTime = false;
  std::size_t value = 0;
};

// Reads a HOBO export's title line (after the title line of one cell of a CSV export, "Plot Title:
// …"): the value column is the last of the first three whose title holds "Current", else the first
// after them that does.
HoboColumns ReadHoboTitles(TextSource& source) {
  const QString missing = QStringLiteral("Column 'Current' is missing in file, please replace file");
  if (!source.Next()) throw ImportError(missing);
  HoboColumns c;
  c.separator = HoboSeparator(source.Line());
  std::vector<std::string> titles = SplitQuoted(source.Line(), c.separator);
  if (titles.size() == 1 && source.Next()) {
    c.separator = HoboSeparator(source.Line());
    titles = SplitQuoted(source.Line(), c.separator);
  }
  const auto holds = [&](std::size_t i, const char* word) {
    return source.Text(titles[i]).contains(QLatin1String(word));
  };
  int valueColumn = -1;
  for (std::size_t i = 0; i < titles.size() && i < 3; ++i) {
    if (holds(i, "Current")) valueColumn = static_cast<int>(i);
  }
  for (std::size_t i = 3; valueColumn < 0 && i < titles.size(); ++i) {
    if (holds(i, "Current")) valueColumn = static_cast<int>(i);
  }
  if (valueColumn < 0) throw ImportError(missing);
  c.value = static_cast<std::size_t>(valueColumn);
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (source.Text(titles[i]).trimmed().startsWith(QLatin1String("Date"), Qt::CaseInsensitive)) {
      c.time = i;
      break;
    }
  }
  c.separateTime =
      c.time + 1 < titles.size() && source.Text(titles[c.time + 1]).trimmed().startsWith(QLatin1String("Time"));
  return c;
}

// The stamp of a HOBO data line, as written; nullopt where the data end (an empty stamp cell), an
// empty text for an event row (a coupler attached, the logger stopped), which carries no current.
std::optional<QString> HoboStampText(const TextSource& source, const HoboColumns& c,
                                     const std::vector<std::string>& cells) {
  if (cells.size() <= c.time || cells[c.time].empty()) return std::nullopt;
  if (cells.size() <= c.value || cells[c.value].empty()) return QString();
  QString stamp = source.Text(cells[c.time]);
  if (c.separateTime && cells.size() > c.time + 1) stamp += QLatin1Char(' ') + source.Text(cells[c.time + 1]);
  return stamp;
}

// How the records of a file follow each other with its stamps read in one order.
struct OrderFit {
  StampOrder order = StampOrder::MonthDayYear;
  bool dates = true;       // every stamp is a date
  int backwards = 0;       // records before the one before them, by more than the hour the clock repeats
  qint64 largestStep = 0;  // seconds between two records one after the other
  bool severalDays = false;
  QDateTime last;
  void Add(const std::optional<QDateTime>& t) {
    if (!dates) return;
    if (!t) {
      dates = false;
      return;
    }
    if (last.isValid()) {
      severalDays = severalDays || t->date() != last.date();
      const qint64 step = last.secsTo(*t);
      if (step < -3600) ++backwards;
      largestStep = std::max(largestStep, step);
    }
    last = *t;
  }
  bool Better(const OrderFit& o) const {
    return backwards != o.backwards ? backwards < o.backwards : largestStep < o.largestStep;
  }
  bool Alike(const OrderFit& o) const { return backwards == o.backwards && largestStep == o.largestStep; }
};

}  // namespace

StampOrder HoboStampOrder(const QString& path, session::Prompter& p, session::DateOrderAnswers& answers) {
  TextSource source(path);
  const HoboColumns columns = ReadHoboTitles(source);
  constexpr std::size_t kOrders = 3;
  std::array<OrderFit, kOrders> fits;
  for (std::size_t k = 0; k < kOrders; ++k) fits[k].order = static_cast<StampOrder>(k);
  // Whether two orders read every stamp as the same time (a year of four digits written first).
  std::array<std::array<bool, kOrders>, kOrders> same{};
  for (auto& row : same) row.fill(true);
  session::DateOrderScan scan;
  while (source.Next()) {
    const std::optional<QString> stamp = HoboStampText(source, columns, SplitQuoted(source.Line(), columns.separator));
    if (!stamp) break;
    if (stamp->isEmpty()) continue;
    const std::optional<StampParts> parts = SplitLoggerTime(*stamp);
    // A stamp no order reads is refused by the reading, in the logger's own order.
    if (!parts) return StampOrder::MonthDayYear;
    std::array<std::optional<QDateTime>, kOrders> times;
    for (std::size_t k = 0; k < kOrders; ++k) {
      times[k] = LoggerTime(*parts, fits[k].order);
      fits[k].Add(times[k]);
    }
    for (std::size_t i = 0; i < kOrders; ++i) {
      for (std::size_t j = 0; j < kOrders; ++j) same[i][j] = same[i][j] && times[i] == times[j];
    }
    if (!scan.ForeignUndecided() && parts->first.size() <= 2) {
      // The stamp the question names, where it is asked.
      const QString date = stamp->trimmed().section(QLatin1Char(' '), 0, 0);
      scan.Found(parts->first.toInt(), parts->second.toInt(), parts->third.toInt(),
                 session::DateForm{date.at(std::min(parts->first.size(), date.size() - 1)),
                                   static_cast<int>(parts->third.size())},
                 false, source.LineNo(), date);
    }
  }
  std::size_t best = kOrders;
  for (std::size_t k = 0; k < kOrders; ++k) {
    if (fits[k].dates && (best == kOrders || fits[k].Better(fits[best]))) best = k;
  }
  // Records of one day tell nothing of the order of its date; such a file is refused as one day's.
  if (best == kOrders || (!fits[best].severalDays && fits[0].dates)) return StampOrder::MonthDayYear;
  std::vector<StampOrder> alike;
  for (std::size_t k = 0; k < kOrders; ++k) {
    if (k != best && fits[k].dates && fits[k].Alike(fits[best]) && !same[k][best]) alike.push_back(fits[k].order);
  }
  if (alike.empty()) return fits[best].order;
  // Nothing the stamps hold tells the day from the month: the user who knows the export says.
  const bool dayAndMonth =
      alike.size() == 1 && fits[best].order != StampOrder::YearMonthDay && alike[0] != StampOrder::YearMonthDay;
  if (!dayAndMonth || !scan.ForeignUndecided()) {
    throw ImportError(QStringLiteral("Error when reading from HOBO: the order of year, month and day in the time "
                                     "stamps of the file %1 cannot be told.")
                          .arg(path));
  }
  const session::DateOrderDecision d = answers.Decide(scan, p);
  if (!d.refusal.isEmpty()) throw ImportError(QStringLiteral("Error when reading from HOBO: ") + d.refusal);
  return d.order == session::DateOrder::DayFirst ? StampOrder::DayMonthYear : StampOrder::MonthDayYear;
}

namespace {

// After the first pass over a logger's file: where the import's other files are read with it
// (`clocks`), the clock its stamps told goes to them while the file is learnt (true: nothing more of
// it is read), else a clock they tell is taken where its own stamps told none.
bool ClockOfImport(HourlyRecords& records, ImportClocks* clocks, const QString& path, const QString& logger) {
  if (!clocks) return false;
  if (clocks->Learning()) {
    clocks->Note(session::CaselessId(logger), {records.ToldClock(), {}});
    return true;
  }
  if (!records.ToldClock()) records.TakeClock(clocks->Others(path, session::CaselessId(logger)).local);
  return false;
}

}  // namespace

LoggerFile ReadHOBO(const QString& path, StampOrder order, ImportClocks* clocks) {
  LoggerFile f;
  HourlyRecords records(f);
  DaysRead read(f, QStringLiteral("HOBO"), 1);
  // Twice through the file: the clock's time learnt from the stamps, then the records placed.
  for (const bool learning : {true, false}) {
    TextSource source(path);
    const HoboColumns columns = ReadHoboTitles(source);
    f.serialNo = QStringLiteral("HOBO");
    while (source.Next()) {
      const std::vector<std::string> cells = SplitQuoted(source.Line(), columns.separator);
      const std::optional<QString> stampText = HoboStampText(source, columns, cells);
      if (!stampText) break;
      if (stampText->isEmpty()) continue;
      const std::size_t vc = columns.value;
      const std::optional<QDateTime> stamped = ReadLoggerTime(*stampText, order);
      if (!stamped)
        throw ReadingError(QStringLiteral("HOBO"), source, QStringLiteral("Invalid time stamp: ") + *stampText);
      if (learning) {
        if (records.Learn(*stamped)) break;
        continue;
      }
      const std::optional<double> current = ParseNumber(cells[vc]);
      if (!current)
        throw ReadingError(QStringLiteral("HOBO"), source,
                           QStringLiteral("Invalid current: ") + source.Text(cells[vc]));
      // A record written again adds nothing; another current at the same time is refused.
      if (const auto* before = records.GivenBefore(*stamped, source.LineNo(), {*current})) {
        if (before->values.front() == *current) continue;
        throw ReadingError(QStringLiteral("HOBO"), source,
                           HourGivenTwice(stamped->time().hour(), stamped->date()) +
                               QStringLiteral(" (the time %1 gives the current %2 on line %3 and %4 on line %5)")
                                   .arg(*stampText)
                                   .arg(before->values.front())
                                   .arg(before->line)
                                   .arg(source.Text(cells[vc]))
                                   .arg(source.LineNo()));
      }
      if (const std::optional<QString> back = records.GoesBack(*stamped))
        throw ReadingError(QStringLiteral("HOBO"), source, *back);
      QDate day;
      int hour = 0;
      bool again = false;
      if (records.Place(*stamped, day, hour, again)) {
        const double v = *current * kKilowattPerAmpere;
        PutRead(records, read, QStringLiteral("HOBO"), source, day, hour, 0, again, v, 1, cells[vc],
                CurrentUnit({*current}) * kKilowattPerAmpere);
        f.totals[0] += v;
      }
    }
    if (!learning) read.Check(source);
    if (learning && ClockOfImport(records, clocks, path, f.serialNo)) return f;
  }
  records.Finish();
  return f;
}

LoggerFile ReadSmartReader(const QString& path, Coupling coupling, double factor, const session::DateReading& dates,
                           ImportClocks* clocks) {
  LoggerFile f;
  HourlyRecords records(f);
  DaysRead read(f, QStringLiteral("Smartreader"), factor);
  // Twice through the file: the clock's time learnt from the stamps, then the records placed.
  for (const bool learning : {true, false}) {
    TextSource source(path);
    const QString logger = QStringLiteral("Smartreader");
    if (!source.Next())
      throw ImportError(QStringLiteral("Error when reading from Smartreader: the file %1 is empty.").arg(path));
    bool extraCell = false;
    const auto line = [&] { return source.Text(source.Line()); };
    if (line().contains(QLatin1String("SmartReader"))) {
      source.Next();
      // The file's name without its extension (a folder's name may hold a point too).
      const QFileInfo file(path);
      f.heading = file.path() + QLatin1Char('/') + file.completeBaseName();
      f.serialNo = file.completeBaseName();
    } else {
      for (int n = 2; n <= 10; ++n) {
        if (!source.Next()) throw ReadingError(logger, source, QStringLiteral("The file ends within its heading"));
        const QString lineText = line();
        QStringView text = lineText;
        if (n == 2) {
          session::NextField(text, QStringLiteral("0"));
          f.serialNo = session::NextField(text, QStringLiteral("0"));
        } else if (n == 8) {
          f.heading = lineText;
        } else if (n == 10) {
          extraCell = text.indexOf(QLatin1Char('C')) >= 1;
        }
      }
    }
    while (source.Next()) {
      if (TrimSpace(source.Line()).empty()) continue;
      const QString lineText = line();
      QStringView text = lineText;
      const QString stampText = session::NextField(text, QStringLiteral("0"));
      const std::optional<QDateTime> stamped = session::LocaleDate(stampText, dates);
      if (!stamped) throw ReadingError(logger, source, QStringLiteral("Invalid time stamp: ") + stampText);
      if (learning) {
        if (records.Learn(*stamped)) break;
        continue;
      }
      // A record written again, in any spelling, adds nothing; other currents at the same time are
      // refused.
      std::vector<double> given;
      {
        QStringView cells = text;
        if (extraCell) session::TakeCell(cells);
        for (int k = 0; k < 3; ++k) {
          const QString cell = session::TrimBlanks(session::TakeCell(cells).text);
          given.push_back(cell.isEmpty() ? 0 : session::LocaleNumber(cell).value_or(std::nan("")));
        }
      }
      if (const auto* before = records.GivenBefore(*stamped, source.LineNo(), given)) {
        if (before->values == given) continue;
        throw ReadingError(logger, source,
                           HourGivenTwice(stamped->time().hour(), stamped->date()) +
                               QStringLiteral(" (the time %1 is given on line %2 and on line %3 with other currents)")
                                   .arg(stampText)
                                   .arg(before->line)
                                   .arg(source.LineNo()));
      }
      if (const std::optional<QString> back = records.GoesBack(*stamped)) throw ReadingError(logger, source, *back);
      QDate day;
      int hour = 0;
      bool again = false;
      // A later record of an hour already read: its cells are not read.
      if (!records.Place(*stamped, day, hour, again)) continue;
      if (extraCell) session::TakeCell(text);
      std::array<double, 3> currents{};
      std::array<QByteArray, 3> written;
      for (std::size_t k = 0; k < currents.size(); ++k) {
        const QString cell = session::TrimBlanks(session::TakeCell(text).text);
        const std::optional<double> v = cell.isEmpty() ? std::optional<double>(0) : session::LocaleNumber(cell);
        if (!v) throw ReadingError(logger, source, QStringLiteral("Invalid current: ") + cell);
        currents[k] = *v;
        written[k] = cell.toUtf8();
      }
      // The current as the line writes it that gives a channel's value: its own, or the largest of
      // the three where the channel takes them together.
      const auto writtenOf = [&](int channel) {
        std::size_t k = static_cast<std::size_t>(channel);
        if (coupling != Coupling::Single) {
          k = static_cast<std::size_t>(
              std::max_element(currents.begin(), currents.end(),
                               [](double a, double b) { return std::fabs(a) < std::fabs(b); }) -
              currents.begin());
        }
        return std::string_view(written[k].constData(), static_cast<std::size_t>(written[k].size()));
      };
      for (int channel = 0; channel < kLoggerChannels; ++channel) {
        double v = 0;
        // The unit the currents' last digits make of the value (the finest of the three where they
        // make it together).
        double unit = CurrentUnit(currents) * kKilowattPerAmpere;
        if (coupling == Coupling::Single) {
          v = currents[static_cast<std::size_t>(channel)] * kKilowattPerAmpere;
          unit = CurrentUnit({currents[static_cast<std::size_t>(channel)]}) * kKilowattPerAmpere;
        } else if (channel == 0 && coupling == Coupling::ThreePhase) {
          v = (currents[0] + currents[1] + currents[2]) * kKilowattPerAmpere * std::sqrt(3.0);
          unit *= std::sqrt(3.0);
        } else if (channel == 0) {
          if (currents[0] > 0 && currents[1] > 0 && currents[2] > 0) {
            v = std::max({currents[0], currents[1], currents[2]}) * kKilowattPerAmpere;
          } else {
            for (const double c : currents) {
              if (c > 0) {
                v = c * kKilowattPerAmpere;
                break;
              }
            }
          }
        } else {
          continue;
        }
        PutRead(records, read, logger, source, day, hour, channel, again, v, factor, writtenOf(channel), unit);
        f.totals[static_cast<std::size_t>(channel)] += v;
      }
    }
    if (!learning) read.Check(source);
    if (learning && ClockOfImport(records, clocks, path, f.serialNo)) return f;
  }
  records.Finish();
  return f;
}

QString HoboSummary(const LoggerFile& f, const QString& path, double factor) {
  return QStringLiteral("Data read from date:") + session::GeneralDate(f.from) +
         QStringLiteral("\n          to date: ") + session::GeneralDate(f.to) + QStringLiteral("\n Filnavn: ") + path +
         QStringLiteral("\n Energy KWh: ") + session::Format(f.totals[0] * factor, QStringLiteral("#######0.0"));
}

QString SmartReaderSummary(const LoggerFile& f, const QString& path, Coupling coupling, double factor) {
  QString text = QStringLiteral("Data read from date:") + session::GeneralDate(f.from) +
                 QStringLiteral("\n          to date: ") + session::GeneralDate(f.to) + QStringLiteral("\n Heading: ") +
                 f.heading + QStringLiteral("\n Filename: ") + path;
  if (coupling == Coupling::Single) {
    for (int c = 0; c < kLoggerChannels; ++c) {
      text += QStringLiteral("\n Energy in phase %1 KWh: ").arg(c + 1) +
              session::Format(f.totals[static_cast<std::size_t>(c)] * factor, QStringLiteral("#######0.0"));
    }
  } else {
    text += QStringLiteral("\n Energy:  ") + session::Format(f.totals[0] * factor, QStringLiteral("#######0.0"));
  }
  return text;
}

QString LoggerCustomerId(const LoggerFile& f, int channel) {
  const QDate first = f.from.date();
  return f.serialNo + QLatin1Char('-') + QString::number(channel) + QLatin1Char('/') +
         QString::number(first.year()).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-') +
         QString::number(first.month()).rightJustified(2, QLatin1Char('0')) + QLatin1Char('-') +
         QString::number(first.day());
}

std::vector<ImportDay> LoggerChannelDays(const LoggerFile& f, int channel, double factor) {
  std::vector<ImportDay> out;
  const QString id = LoggerCustomerId(f, channel);
  for (const auto& [day, channels] : f.days) {
    ImportDay d;
    d.customerId = id;
    d.day = day;
    d.intervals = 24;
    if (const auto laid = f.clockChanges.find(day); laid != f.clockChanges.end()) d.clockChange = laid->second;
    double sum = 0;
    for (std::size_t h = 0; h < 24; ++h) {
      float v = channels[static_cast<std::size_t>(channel - 1)][h];
      if (v != kMissingValue) {
        v = v < 0 ? 0 : static_cast<float>(v * factor);
        sum += v;
      }
      d.values[h] = v;
    }
    d.unit = f.units[static_cast<std::size_t>(channel - 1)] * factor;
    // Hours without a record keep what a stored day holds.
    d.CarryValues();
    if (sum > 0) out.push_back(d);
  }
  return out;
}

}  // namespace kw::metered
