// The corpus's metered inputs on the axes real deliveries cross beside the meters of every kind:
// meters that write whole kWh, and small meters and pumps, beside error codes and beside codes of
// up to 65535; loggers beside currents no logger reads; plants and large solar parks, which are
// their own range; one meter's or one logger's files of one import on the change days; totals,
// statuses and flags odd only on a change day, and lines an hour short. Each input is crossed with
// the readers that can carry it, and its truth is computed from the meter's own values.

#include <random>

#include "corpus_metered.h"

namespace kw::compare::corpus_detail {

namespace {

const QString kMwh = QStringLiteral("C1,H4,1");
const QStringList kPoAnswers{QStringLiteral("M1,C1,H4")};

}  // namespace

// A day of a meter's own values beside `value`, which the store cannot keep with them at their
// resolution: stored right (each value within half the Wh the file writes, or within the store's
// rounding of the meter's own values where that is more), or refused naming the value; never
// stored flattened.
void AsStoredRightOrRefused(Truth& t, const std::vector<MeterDay>& held, Clock clock, const Reading& r, const QDate& at,
                            double value) {
  for (QStringList& claim : t.claims) {
    if (claim.value(0) == QLatin1String("expect"))
      claim = QStringList{QStringLiteral("expect"), QStringLiteral("stored-or-refused"),
                          QStringLiteral("hours of their meter's own size beside %1").arg(Num(value))};
  }
  t.add({QStringLiteral("names"), ValueNames(r.written ? r.written(value) : value).join('|')});
  for (const MeterDay& d : held) {
    if (d.day.month() != at.month() || d.day.day() != at.day()) continue;
    const double odd = r.stored ? r.stored(value) : value;
    std::vector<double> own;
    for (const double v : StoredLayout(d, clock, r.perHour, r.stored))
      if (!std::isnan(v) && v != odd) own.push_back(v);
    const double within = std::max(StoreRounding(own), 0.0005 * 1.001);
    t.add({QStringLiteral("within"), d.day.toString(Qt::ISODate), QString::number(within, 'g', 6)});
  }
}

// ---- The meters of these axes

// The days of a meter of these axes over [first, last] on its clock, deterministic for the seed:
//   whole:  hours of whole kWh, 1 … 11
//   fives:  days of 0 but for one hour of 5 kWh
//   small:  hours of 0.7 … 3.1 kWh, written to the Wh (a logger's currents in A alike)
//   plant:  idle hours of 0.5 … 5 kWh and, on most days, a run of hours at 50 000 … 300 000 kWh
//   park:   a solar park giving 1 000 … 300 000 kWh an hour by day, drawing 0.5 … 5 kWh by night
//   parkclouds: a solar park under passing clouds, each hour by day 1 000 … 300 000 kWh at random,
//           written to the tenth of a kWh
// Every value fits a cell of 7 characters, but a parkclouds' hour by day.
std::vector<MeterDay> AxisDays(const QString& kind, Clock clock, const QDate& first, const QDate& last,
                               std::uint32_t seed, int perHour) {
  std::mt19937 rng(seed ^ TextHash(kind) ^ (clock == Clock::Local ? 0x2545f491u : 0u));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<MeterDay> days;
  for (QDate d = first; d <= last; d = d.addDays(1)) {
    MeterDay day{d, {}, {}};
    const int hours = HoursOf(d, clock);
    const int fiveAt = static_cast<int>(unit(rng) * 24);
    // The plant's run: from its hour, this many hours (none on some days, all on others).
    const int runFrom = static_cast<int>(unit(rng) * 24), runHours = static_cast<int>(unit(rng) * 25);
    const double cloud = 0.3 + 0.7 * unit(rng);
    for (int i = 0; i < hours; ++i) {
      const int h = ClockHour(i, hours);
      for (int q = 0; q < perHour; ++q) {
        double v = 0;
        if (kind == "whole") {
          v = 1 + static_cast<int>(unit(rng) * 11);
        } else if (kind == "fives") {
          v = h == fiveAt && q == 0 ? 5 : 0;
        } else if (kind == "small") {
          v = Round(0.7 + 2.4 * unit(rng), 3);
        } else if (kind == "plant") {
          const bool running = (h - runFrom + 24) % 24 < runHours;
          const double size = 50000 + 250000 * unit(rng);
          v = running ? Round(size, size < 100000 ? 1 : 0) : Round(0.5 + 4.5 * unit(rng), 2);
        } else if (kind == "park" || kind == "parkclouds") {
          const int rise = IsSummer(d) ? 5 : 8, set = IsSummer(d) ? 21 : 16;
          if (h >= rise && h < set) {
            const double x = (h + 0.5 - rise) / (set - rise);
            const double size = kind == "parkclouds"
                                    ? 1000 + 299000 * std::pow(unit(rng), 2)
                                    : 1000 + 299000 * std::sin(M_PI * x) * cloud * (0.9 + 0.1 * unit(rng));
            v = -Round(size, size < 10000 || kind == "parkclouds" ? 1 : 0);
          } else {
            v = Round(0.5 + 4.5 * unit(rng), 2);
          }
        }
        day.values.push_back(v);
      }
    }
    days.push_back(std::move(day));
  }
  return days;
}

namespace {

// The ways a refusal may write a date.
QStringList DateNames(const QDate& d) {
  QStringList n;
  for (const char* f : {"yyyy-MM-dd", "M/d/yyyy", "MM/dd/yyyy", "d/M/yyyy", "dd/MM/yyyy", "d.M.yyyy", "dd.MM.yyyy",
                        "M/d/yy", "MM/dd/yy", "dd.MM.yy", "dd-MM-yyyy"})
    n << d.toString(QLatin1String(f));
  n.removeDuplicates();
  return n;
}

// A meter's days with `value` put at one hour of `at` (a random hour of the seed, or `hour`): an
// error code the day must be refused for where `code`.
std::vector<MeterDay> WithValueAt(std::vector<MeterDay> days, const QDate& at, double value, bool code,
                                  std::uint32_t seed, int hour = -1, int perHour = 1) {
  for (MeterDay& d : days) {
    if (d.day.month() != at.month() || d.day.day() != at.day()) continue;
    const int h = hour >= 0 ? hour : static_cast<int>(std::mt19937(seed)() % 20);
    d = WithCodes(d, {h * perHour}, value, 1);
    if (!code) d.codes.clear();
  }
  return days;
}

// What an input of every reader holds: its meter's days in the corpus's year, and in 2005, the
// year a cabin file's name gives, over the same months.
struct Delivery {
  QString name;   // the case's name below axes/<reader>/
  QString about;  // what the meter's days are
  std::function<std::vector<MeterDay>(const QDate& first, const QDate& last)> days;
  QDate first, last;
  Clock clock = Clock::Normal;
  bool narrow = true;    // every value fits a cell of 7 characters (ABB, cabin)
  bool workbook = true;  // its days add up to more than 0 (the days a customer workbook keeps)
  QDate alone;           // where valid: the one day an ABB import is given (a file judged by itself)
};

// Makes a reader's truth of what the store must keep into the truth of the axis.
using Amend = std::function<void(Truth&, const std::vector<MeterDay>& held, Clock clock, const Reading& r)>;

// A refusal of an error code names its date as well as its line and value.
void NameTheDate(Truth& t, const std::vector<MeterDay>& held, Clock, const Reading&) {
  if (t.first(QStringLiteral("expect")) != QLatin1String("refused")) return;
  for (const MeterDay& d : held) {
    if (d.codes.empty()) continue;
    t.add({QStringLiteral("names"), DateNames(d.day).join('|')});
    return;
  }
}

Amend StoredRightOrRefused(const QDate& at, double value) {
  return [at, value](Truth& t, const std::vector<MeterDay>& held, Clock clock, const Reading& r) {
    AsStoredRightOrRefused(t, held, clock, r, at, value);
  };
}

// The input in every layout whose reader can carry it, each with its truth.
void EveryReader(Writer& w, const Delivery& m, const Amend& amend) {
  const std::vector<MeterDay> days = m.days(m.first, m.last);
  const auto add = [&](const QString& reader, const QString& command, const Written& f, const Truth& t,
                       const QStringList& answers = {}) {
    w.add({"metered",
           "axes/" + reader + '/' + m.name,
           command,
           {},
           answers,
           QStringLiteral("%1, %2 layout").arg(m.about, reader)},
          f.files, t);
  };
  const auto truth = [&](const std::vector<MeterDay>& held, Clock clock, const Written& f, const Reading& r) {
    Truth t = MeteredTruth(held, clock, f.lines, r);
    amend(t, held, clock, r);
    return t;
  };
  const int labels = m.clock == Clock::Local ? 25 : 24;
  {
    const Written f = DayFormat(days, labels, false);
    add("dayformat", "ImportDayFormatFiles", f, truth(days, m.clock, f, kDayFormat));
  }
  {
    const Written f = NordPool(days, "");
    add("po", "ImportNordPoolFiles", f, truth(days, m.clock, f, kPo), kPoAnswers);
  }
  {
    const Written f = Pve(days, "");
    add("pve", "ImportPveFiles", f, truth(days, m.clock, f, kBlankZero), {kMwh});
  }
  {
    const Written f = Tresan(days, labels);
    add("tresan", "ImportTresanFiles", f, truth(days, m.clock, f, kBlankZero), {kMwh});
  }
  {
    const Written f = StarRecords(days, false);
    add("star", "ImportStarRecordFiles", f, truth(days, m.clock, f, kAsWritten), {kMwh});
  }
  {
    Written f;
    f.files = {{"h.txt", HourFile(days, 1, false, IsoStamp, ".", &f.lines)}};
    add("hourfile", "ImportHourFiles", f, truth(days, m.clock, f, kAsWritten));
  }
  if (m.clock == Clock::Normal) {
    // GS2 stamps are normal time; the days are laid out in local time.
    const Written f = Gs2(days);
    add("gs2", "ImportGs2Files", f, truth(LocalDaysOf(days, 1), Clock::Local, f, kGs2));
  }
  if (m.narrow) {
    // A cabin file's name gives the year as 2000 + its last digit, and its cells run from the
    // month's first day.
    const QDate from(2005, m.first.month(), 1), to(2005, m.last.month(), QDate(2005, m.last.month(), 1).daysInMonth());
    const std::vector<MeterDay> cabin = m.days(from, to);
    const Written f = CabinFiles(cabin, 0);
    add("cabin", "ImportCabinFiles", f, truth(cabin, m.clock, f, kAsWritten));
    // An ABB import of a file a day: a day of an error code is refused, naming it, and the others
    // are stored.
    const std::vector<MeterDay> abb = m.alone.isValid() ? Between(days, m.alone, m.alone) : days;
    const Written a = AbbFiles(abb, false);
    std::vector<MeterDay> clean, coded;
    for (const MeterDay& d : abb) (d.codes.empty() ? clean : coded).push_back(d);
    Truth t = truth(coded.empty() ? abb : clean, m.clock, a, kBlankZero);
    for (const MeterDay& d : coded) {
      for (const QStringList& names : truth({d}, m.clock, a, kBlankZero).all(QStringLiteral("names")))
        t.add({QStringLiteral("refused-day"), d.day.toString(Qt::ISODate), names.value(0)});
    }
    add("abb", "ImportAbbFiles", a, t);
  }
  if (m.workbook && w.options && w.options->writeWorkbook) {
    const QString folder = "metered/axes/excel/" + m.name;
    QDir().mkpath(w.root + '/' + folder);
    if (w.options->writeWorkbook(w.root + '/' + folder + "/M1.xlsx", WorkbookRows(days), 10)) {
      w.addReading({"metered",
                    "axes/excel/" + m.name,
                    "ImportExcelFiles",
                    {folder + "/M1.xlsx"},
                    {},
                    m.about + ", customer workbook"},
                   truth(days, m.clock, Written{}, kWorkbook));
    }
  }
}

// One line of a file's bytes (from 1) with `from` replaced by `to`.
QByteArray LineReplaced(const QByteArray& bytes, int line, const QString& from, const QString& to) {
  QStringList lines = QString::fromUtf8(bytes).split(kCrLf);
  lines[line - 1].replace(from, to);
  return lines.join(kCrLf).toUtf8();
}

// ---- Error codes against the meter's own range

void WriteRanges(Writer& w) {
  const QDate first(kYear, 1, 5), last(kYear, 1, 18), at(kYear, 1, 10);
  const auto meter = [&](const QString& kind, const QString& seedName) {
    return [kind, seed = w.seedOf(seedName)](const QDate& from, const QDate& to) {
      return kind == QLatin1String("pump") ? MeterDays(kind, Clock::Normal, from, to, seed)
                                           : AxisDays(kind, Clock::Normal, from, to, seed);
    };
  };
  // Whole kWh beside error codes, and a day of zeros with one 5 kWh hour beside 99999999: refused
  // naming line, value and date.
  struct Code {
    QString name;
    double value;
  };
  const std::vector<Code> codes{
      {"9999999", 9999999}, {"1e6", 1e6}, {"1e7", 1e7}, {"minus1e6", -1e6}, {"99999999", 99999999}};
  for (const Code& c : codes) {
    const auto days = [base = meter("whole", "axes-whole"), c, at, seed = w.seedOf("axes-whole-" + c.name)](
                          const QDate& from, const QDate& to) {
      return WithValueAt(base(from, to), at, c.value, true, seed);
    };
    EveryReader(w,
                {"whole/" + c.name,
                 QStringLiteral("a meter of whole kWh (1 … 11) with %1 at one hour of 10 January").arg(Num(c.value)),
                 days,
                 first,
                 last,
                 Clock::Normal,
                 Num(c.value).size() <= 7,
                 true,
                 {}},
                NameTheDate);
  }
  {
    const auto days = [base = meter("fives", "axes-fives"), at](const QDate& from, const QDate& to) {
      std::vector<MeterDay> d = base(from, to);
      for (MeterDay& m : d) {
        if (m.day.month() != at.month() || m.day.day() != at.day()) continue;
        const int five = static_cast<int>(std::find(m.values.begin(), m.values.end(), 5.0) - m.values.begin());
        m = WithCodes(m, {(five + 9) % 24}, 99999999);
      }
      return d;
    };
    EveryReader(w,
                {"fives/99999999",
                 "days of 0 but one hour of 5 kWh, and beside it 99999999 on 10 January",
                 days,
                 first,
                 last,
                 Clock::Normal,
                 false,
                 true,
                 {}},
                NameTheDate);
  }
  // Codes up to 65535 beside hours of 0.7 … 3.1 kWh, beside such hours and one export hour of
  // -0.5, and beside a pump's standby hours: stored right or refused naming the code.
  struct Odd {
    QString name;
    QString kind;
    double value;
    double exportHour;  // a value put at another hour of the day, or 0
  };
  for (const Odd& o : std::vector<Odd>{{"small/65535", "small", 65535, 0},
                                       {"small/32767", "small", 32767, 0},
                                       {"small/9999", "small", 9999, 0},
                                       {"small/65535-export", "small", 65535, -0.5},
                                       {"pump/65535", "pump", 65535, 0}}) {
    const auto days = [base = meter(o.kind, "axes-" + o.kind), o, at, seed = w.seedOf("axes-" + o.name)](
                          const QDate& from, const QDate& to) {
      std::vector<MeterDay> d = WithValueAt(base(from, to), at, o.value, false, seed);
      if (o.exportHour != 0) d = WithValueAt(d, at, o.exportHour, false, seed, 21);
      return d;
    };
    const QString hours = o.kind == "pump" ? QStringLiteral("a pump's hours of 100 kWh and of a few Wh")
                                           : QStringLiteral("hours of 0.7 … 3.1 kWh");
    EveryReader(
        w,
        {o.name,
         QStringLiteral("%1 beside %2 at one hour of 10 January%3")
             .arg(hours, Num(o.value), o.exportHour != 0 ? QStringLiteral(" and an export hour of -0.5") : QString()),
         days, first, last, Clock::Normal, true, true, at},
        StoredRightOrRefused(at, o.value));
  }
  // Codes beyond beside hours of 0.7 … 3.1 kWh: refused naming line, value and date.
  for (const Code& c : std::vector<Code>{{"99999", 99999}, {"250000", 250000}}) {
    const auto days = [base = meter("small", "axes-small"), c, at, seed = w.seedOf("axes-small-" + c.name)](
                          const QDate& from, const QDate& to) {
      return WithValueAt(base(from, to), at, c.value, true, seed);
    };
    EveryReader(w,
                {"small/" + c.name,
                 QStringLiteral("hours of 0.7 … 3.1 kWh beside %1 at one hour of 10 January").arg(c.name),
                 days,
                 first,
                 last,
                 Clock::Normal,
                 true,
                 true,
                 {}},
                NameTheDate);
  }
  // Loggers' currents of 0.7 … 3.1 A beside a current no logger reads, and an hour file's quarter
  // line of such a value among quarter hours of 0.7 … 3.1 kWh: judged as the value written, before
  // the reader's scaling; refused naming line, value and date.
  for (const Code& c : std::vector<Code>{{"99999", 99999}, {"250000", 250000}, {"minus1e6", -1e6}}) {
    std::vector<MeterDay> currents = AxisDays("small", Clock::Normal, first, last, w.seedOf("axes-logger"));
    for (MeterDay& d : currents)
      for (double& v : d.values) v *= 0.23;
    currents = WithValueAt(currents, at, c.value * 0.23, true, w.seedOf("axes-logger-" + c.name));
    const MeterDay& coded =
        *std::find_if(currents.begin(), currents.end(), [](const MeterDay& d) { return !d.codes.empty(); });
    const QString about =
        QStringLiteral("a logger's currents of 0.7 … 3.1 A beside %1 A on 10 January").arg(Num(c.value));
    for (const bool hobo : {false, true}) {
      Written f = hobo ? Hobo(currents, QStringLiteral("MM/dd/yy HH:mm")) : SmartReader(currents, false);
      // A logger writes a negative current as it reads it.
      if (c.value < 0) {
        const int line = f.lines.at(coded.day).at(coded.codes.front());
        const QString size = Num(-c.value);
        f.files.front().second =
            LineReplaced(f.files.front().second, line, (hobo ? "\t" : ";") + size, (hobo ? "\t-" : ";-") + size);
      }
      Truth t = MeteredTruth(currents, Clock::Normal, f.lines, Logger(1));
      NameTheDate(t, currents, Clock::Normal, Logger(1));
      w.add({"metered",
             QStringLiteral("axes/%1/logger-%2").arg(hobo ? "hobo" : "smartreader", c.name),
             hobo ? "ImportHoboFiles" : "ImportSmartReaderFiles",
             {},
             {},
             about},
            f.files, t);
    }
    if (c.value > 0) {
      std::vector<MeterDay> quarters = AxisDays("small", Clock::Normal, first, last, w.seedOf("axes-quarters"), 4);
      quarters = WithValueAt(quarters, at, c.value, true, w.seedOf("axes-quarters-" + c.name), -1, 4);
      Written f;
      f.files = {{"h.txt", HourFile(quarters, 4, false, IsoStamp, ".", &f.lines)}};
      Truth t = MeteredTruth(quarters, Clock::Normal, f.lines, Quarters(4));
      NameTheDate(t, quarters, Clock::Normal, Quarters(4));
      w.add(
          {"metered",
           "axes/hourfile-quarters/small-" + c.name,
           "ImportHourFiles",
           {},
           {},
           QStringLiteral("quarter hours of 0.7 … 3.1 kWh with one quarter-hour line of %1 on 10 January").arg(c.name)},
          f.files, t);
    }
  }
  // Plants and large solar parks, a year of days on either clock: every day stored.
  for (const QString kind : {"plant", "park", "parkclouds"}) {
    for (const Clock clock : {Clock::Normal, Clock::Local}) {
      const auto days = [kind, clock, seed = w.seedOf(QStringLiteral("axes-") + kind)](
                            const QDate& from, const QDate& to) { return AxisDays(kind, clock, from, to, seed); };
      EveryReader(w,
                  {QString(kind) + '-' + ClockName(clock),
                   QString(kind) == QLatin1String("plant")
                       ? QStringLiteral("a plant of 50 000 … 300 000 kWh an hour beside idle hours of 0.5 … 5 kWh, a "
                                        "year on %1 time")
                             .arg(ClockName(clock))
                       : QStringLiteral("a solar park of -1 000 … -300 000 kWh an hour by day%1, a year on %2 time")
                             .arg(QString(kind) == QLatin1String("park")
                                      ? QString()
                                      : QStringLiteral(" under passing clouds, written to the tenth"),
                                  ClockName(clock)),
                   days,
                   QDate(kYear, 1, 1),
                   QDate(kYear, 12, 31),
                   clock,
                   QString(kind) != QLatin1String("parkclouds"),
                   QString(kind) == QLatin1String("plant"),
                   {}},
                  [](Truth&, const std::vector<MeterDay>&, Clock, const Reading&) {});
    }
  }
}

// ---- The clock of one meter's files, and lines whose last fields are no hours

MeterDay Literal(const QDate& day, int hours) {
  MeterDay d{day, {}, {}};
  for (int h = 1; h <= hours; ++h) d.values.push_back(h);
  return d;
}

// A refusal of a line that fits either clock, naming it and both readings.
Truth EitherClock(const QString& why, const QString& line) {
  return Refusal(why, {{line}, {QStringLiteral("normal time")}, {QStringLiteral("local time")}});
}

QString LineOf(const Written& f, const QDate& d) { return QStringLiteral("line:%1").arg(f.lines.at(d).front()); }

// The files of several writings as the files of one import, in that order, each under its name.
Written Together(const std::vector<std::pair<QString, Written>>& parts) {
  Written all;
  for (const auto& [name, part] : parts) {
    for (const auto& [file, bytes] : part.files) all.files.emplace_back(name.isEmpty() ? file : name, bytes);
    all.lines.insert(part.lines.begin(), part.lines.end());
  }
  return all;
}

void WriteClocks(Writer& w) {
  const auto year = [&](const QString& kind, Clock clock, const QString& seedName) {
    return MeterDays(kind, clock, QDate(kYear, 1, 1), QDate(kYear, 12, 31), w.seedOf(seedName));
  };
  const std::vector<MeterDay> normal = year("ordinary", Clock::Normal, "axes-clock-normal");
  const std::vector<MeterDay> local = year("ordinary", Clock::Local, "axes-clock-local");
  const QDate spring = SpringDay(kYear), autumn = AutumnDay(kYear);
  const auto week = [](const std::vector<MeterDay>& days, const QDate& last) {
    return Between(days, last.addDays(-6), last);
  };
  const auto add = [&](const QString& name, const QString& command, const Written& f, const Truth& t,
                       const QString& about, const QStringList& answers = {}) {
    w.add({"metered", "axes/" + name, command, {}, answers, about}, f.files, t);
  };
  const auto stored = [](const std::vector<MeterDay>& days, Clock clock, const Written& f, const Reading& r) {
    return MeteredTruth(days, clock, f.lines, r);
  };
  std::vector<MeterDay> both = week(normal, spring);
  for (const MeterDay& d : week(normal, autumn)) both.push_back(d);

  // One normal meter's weeks 13 and 43 as two files of one import, either first: the spring day's
  // 24 hours tell normal time, and the autumn day's 24 hours and a 0 after them are no 25 hours.
  for (const bool springFirst : {true, false}) {
    const QString order = springFirst ? QStringLiteral("w13-w43") : QStringLiteral("w43-w13");
    const QString about = QStringLiteral(
        "a normal meter's weeks 13 and 43 as two %1 files of one import (week %2 first), each line's "
        "cell after its 24 hours 0");
    const auto inOrder = [&](const Written& a, const Written& b, const QString& ext) {
      return springFirst ? Together({{"w13." + ext, a}, {"w43." + ext, b}})
                         : Together({{"w43." + ext, b}, {"w13." + ext, a}});
    };
    const Written d =
        inOrder(DayFormat(week(normal, spring), 25, true), DayFormat(week(normal, autumn), 25, true), "txt");
    add("files/dayformat-" + order, "ImportDayFormatFiles", d, stored(both, Clock::Normal, d, kDayFormat),
        about.arg("day-format", springFirst ? "13" : "43"));
    const auto tresan = [](const std::vector<MeterDay>& days) {
      Written t = Tresan(days, 25);
      t.files.front().second.replace(";;", ";0;");
      return t;
    };
    const Written t = inOrder(tresan(week(normal, spring)), tresan(week(normal, autumn)), "csv");
    add("files/tresan-" + order, "ImportTresanFiles", t, stored(both, Clock::Normal, t, kBlankZero),
        about.arg("Tresan", springFirst ? "13" : "43"), {kMwh});
    const Written p = inOrder(Pve(week(normal, spring), "col25zero"), Pve(week(normal, autumn), "col25zero"), "pve");
    add("files/pve-" + order, "ImportPveFiles", p, stored(both, Clock::Normal, p, kBlankZero),
        about.arg("PVE", springFirst ? "13" : "43"), {kMwh});
    // Hour files, the autumn week's first.
    for (const Clock clock : {Clock::Normal, Clock::Local}) {
      const std::vector<MeterDay>& days = clock == Clock::Normal ? normal : local;
      std::vector<MeterDay> held = week(days, spring);
      for (const MeterDay& m : week(days, autumn)) held.push_back(m);
      Written a, b;
      a.files = {{"h13.txt", HourFile(week(days, spring), 1, false, IsoStamp, ".", &a.lines)}};
      b.files = {{"h43.txt", HourFile(week(days, autumn), 1, false, IsoStamp, ".", &b.lines)}};
      const Written h = springFirst ? Together({{"", a}, {"", b}}) : Together({{"", b}, {"", a}});
      if (!springFirst || clock == Clock::Normal)
        add(QStringLiteral("files/hourfile-%1-%2").arg(ClockName(clock), order), "ImportHourFiles", h,
            stored(held, clock, h, kAsWritten),
            QStringLiteral("a %1 meter's weeks 13 and 43 as two hour files of one import (week %2 first)")
                .arg(ClockName(clock), springFirst ? "13" : "43"));
    }
  }
  // A local meter whose hour gone through twice on 26 October reads alike both times: its week 43
  // and week 13 as two hour files or two star-record files of one import, the autumn week's first.
  // Its spring day tells local time, and the two lines of 03:00 (records of 02:00) are two hours.
  {
    std::vector<MeterDay> days = week(local, autumn);
    days.back().values[3] = days.back().values[2];
    const std::vector<MeterDay> march = week(local, spring);
    std::vector<MeterDay> held = march;
    held.insert(held.end(), days.begin(), days.end());
    Written a, b;
    a.files = {{"h13.txt", HourFile(march, 1, false, IsoStamp, ".", &a.lines)}};
    b.files = {{"h43.txt", HourFile(days, 1, false, IsoStamp, ".", &b.lines)}};
    const Written h = Together({{"", b}, {"", a}});
    add("files/hourfile-local-w43-w13-alike", "ImportHourFiles", h, stored(held, Clock::Local, h, kAsWritten),
        "a local meter's weeks 43 and 13 as two hour files of one import (week 43 first), the hour gone through twice "
        "alike both times");
    const Written s = Together({{"s43.txt", StarRecords(days, false)}, {"s13.txt", StarRecords(march, false)}});
    add("files/star-local-w43-w13-alike", "ImportStarRecordFiles", s, stored(held, Clock::Local, s, kAsWritten),
        "a local meter's weeks 43 and 13 as two star-record files of one import (week 43 first), the hour gone "
        "through twice alike both times",
        {kMwh});
  }
  // A normal meter's star records of the same weeks, the autumn day's record of 02:00 given again
  // spelt otherwise: in one file, and as two files of one import.
  {
    const auto repeated = [&](const std::vector<MeterDay>& days) {
      Written f = StarRecords(days, false);
      const auto at = f.lines.find(autumn);
      if (at == f.lines.end()) return f;
      const int line = at->second.at(2);
      QStringList lines = QString::fromUtf8(f.files.front().second).split(kCrLf);
      const QString record = lines[line - 1];
      const QString value = record.section('*', 3, 3);
      lines.insert(line, record.section('*', 0, 2) + '*' + (value.contains(',') ? value + "0" : value + ",0") + '*');
      f.files.front().second = lines.join(kCrLf).toUtf8();
      return f;
    };
    const Written one = repeated(both);
    add("files/star-one-file", "ImportStarRecordFiles", one, stored(both, Clock::Normal, one, kAsWritten),
        "a normal meter's weeks 13 and 43 as star records, the autumn day's record of 02:00 given again spelt "
        "otherwise",
        {kMwh});
    const Written two =
        Together({{"s13.txt", StarRecords(week(normal, spring), false)}, {"s43.txt", repeated(week(normal, autumn))}});
    add("files/star-two-files", "ImportStarRecordFiles", two, stored(both, Clock::Normal, two, kAsWritten),
        "a normal meter's weeks 13 and 43 as two star-record files of one import, the autumn day's record of 02:00 "
        "given again spelt otherwise",
        {kMwh});
  }
  // One logger on normal time, its March file (through the spring change) and its June file in one
  // import, either first: the March file tells the clock of both. Each file is a customer of its own
  // (the logger's serial and the file's first day).
  {
    const std::vector<MeterDay> march = Between(normal, QDate(kYear, 3, 20), QDate(kYear, 4, 10));
    const std::vector<MeterDay> june = Between(normal, QDate(kYear, 6, 1), QDate(kYear, 6, 14));
    for (const bool hobo : {false, true}) {
      const QString serial = hobo ? QStringLiteral("HOBO") : QStringLiteral("4711");
      const auto write = [&](const std::vector<MeterDay>& days) {
        return hobo ? Hobo(days, QStringLiteral("MM/dd/yy HH:mm")) : SmartReader(days, false);
      };
      const QString ext = hobo ? QStringLiteral("txt") : QStringLiteral("asc");
      const Written m = write(march), j = write(june);
      const Truth t = MeteredTruth({{serial + "-1/2025-03-20", LocalDaysOf(march, 1), Clock::Local},
                                    {serial + "-1/2025-06-1", LocalDaysOf(june, 1), Clock::Local}},
                                   {}, Logger(1));
      for (const bool marchFirst : {true, false}) {
        const Written f = marchFirst ? Together({{"march." + ext, m}, {"june." + ext, j}})
                                     : Together({{"june." + ext, j}, {"march." + ext, m}});
        add(QStringLiteral("files/%1-march-june%2").arg(hobo ? "hobo" : "smartreader", marchFirst ? "" : "-june-first"),
            hobo ? "ImportHoboFiles" : "ImportSmartReaderFiles", f, t,
            QStringLiteral(
                "a logger on normal time: its file of 20 March … 10 April and its file of June in one import "
                "(%1 first)")
                .arg(marchFirst ? "March" : "June"));
      }
    }
  }

  // Totals and flags odd only on a change day, in a file that runs a week past it: the meter's
  // other lines show what the field after the hours is.
  {
    const std::vector<MeterDay> october = Between(normal, QDate(kYear, 10, 13), QDate(kYear, 11, 2));
    const std::vector<MeterDay> march = Between(normal, QDate(kYear, 3, 17), QDate(kYear, 4, 6));
    const std::vector<std::tuple<QString, const std::vector<MeterDay>*, QString>> variants{
        {"autumntotal0", &october, "a total on every line, the autumn day's written 0"},
        {"autumntotaloff", &october, "a total on every line, the autumn day's far off its hours"},
        {"autumnflag", &october, "a flag after every line's hours, 0 but on the autumn day 1"},
        {"springflag", &march, "a flag after every line's hours, 0 but on the spring day 1"}};
    for (const auto& [variant, days, what] : variants) {
      const QString about = QStringLiteral("a normal meter's three weeks around the change in one %1 file, ") + what;
      const Written po = NordPool(*days, variant);
      add("totals/po-" + variant, "ImportNordPoolFiles", po, stored(*days, Clock::Normal, po, kPo), about.arg("PO"),
          kPoAnswers);
      const Written pve = Pve(*days, variant);
      add("totals/pve-" + variant, "ImportPveFiles", pve, stored(*days, Clock::Normal, pve, kBlankZero),
          about.arg("PVE"), {kMwh});
    }
    // ABB day files of the three weeks, each line with its total, the autumn day's written 0 or
    // far off.
    for (const bool zero : {true, false}) {
      Written f = AbbFiles(october, true);
      for (auto& [name, bytes] : f.files) {
        if (name != autumn.toString("ddMMyy") + ".txt") continue;
        QStringList lines = QString::fromUtf8(bytes).split(kCrLf);
        lines[1].chop(7);
        lines[1] +=
            (zero ? QStringLiteral("0") : Num(Round(Sum(Between(october, autumn, autumn).front().values) * 10, 1)))
                .rightJustified(7, ' ');
        bytes = lines.join(kCrLf).toUtf8();
      }
      add(QStringLiteral("totals/abb-autumntotal%1").arg(zero ? "0" : "off"), "ImportAbbFiles", f,
          stored(october, Clock::Normal, f, kBlankZero),
          QStringLiteral("a normal meter's ABB day files of three weeks around the change, each line with its total, "
                         "the autumn day's %1")
              .arg(zero ? "written 0" : "far off its hours"));
    }
  }
  // A lone autumn line of 24 hours of 1 … 24 kWh and a status after them, or a 0 after them: a
  // normal day and its status, or 25 local hours; nothing tells which.
  {
    const std::vector<MeterDay> lone{Literal(autumn, 24)};
    for (const QString status : {"0", "1", "9"}) {
      const Written po = NordPool(lone, "after:" + QString(status));
      add(QStringLiteral("lone/po-autumn-status%1").arg(status), "ImportNordPoolFiles", po,
          EitherClock("a lone autumn line of 24 hours and a status", LineOf(po, autumn)),
          QStringLiteral("a one-line PO file of 26 October: hours of 1 … 24 kWh, then %1").arg(status), kPoAnswers);
      const Written pve = Pve(lone, "after:" + QString(status));
      add(QStringLiteral("lone/pve-autumn-status%1").arg(status), "ImportPveFiles", pve,
          EitherClock("a lone autumn line of 24 hours and a status", LineOf(pve, autumn)),
          QStringLiteral("a one-line PVE file of 26 October: hours of 1 … 24 kWh, then %1").arg(status), {kMwh});
    }
    const Written d = DayFormat(lone, 25, true);
    add("lone/dayformat-autumn-0", "ImportDayFormatFiles", d,
        EitherClock("a lone autumn line of 24 hours and a 0", LineOf(d, autumn)),
        "a one-line day-format file of 26 October: hours of 1 … 24 kWh, then 0 in column 25");
    Written t = Tresan(lone, 25);
    t.files.front().second.replace(";;", ";0;");
    add("lone/tresan-autumn-0", "ImportTresanFiles", t,
        EitherClock("a lone autumn line of 24 hours and a 0", LineOf(t, autumn)),
        "a one-line Tresan file of 26 October: hours of 1 … 24 kWh, 0 in column 25 and the total", {kMwh});
  }
  // A fortnight of lines of 1 … 24 kWh and their total 300, two of them "1 … 23, 276": an hour short
  // (a refusal names either, as a reader stops at the first).
  {
    std::vector<MeterDay> days;
    const QDate a(kYear, 1, 9), b(kYear, 1, 15);
    for (QDate d(kYear, 1, 6); d <= QDate(kYear, 1, 19); d = d.addDays(1))
      days.push_back(Literal(d, d == a || d == b ? 23 : 24));
    const QString about = QStringLiteral(
        "a fortnight of hours of 1 … 24 kWh and their total 300 in a %1, 9 and 15 January of 1 … 23 and 276");
    const Written pve = Pve(days, "total");
    add("short/pve-total", "ImportPveFiles", pve,
        Refusal("two lines an hour short", {{LineOf(pve, a), LineOf(pve, b)}}), about.arg("PVE file"), {kMwh});
    const Written po = NordPool(days, "total");
    add("short/po-total", "ImportNordPoolFiles", po,
        Refusal("two lines an hour short", {{LineOf(po, a), LineOf(po, b)}}), about.arg("PO file"), kPoAnswers);
    const Written abb = AbbFiles(days, true);
    std::vector<MeterDay> whole;
    for (const MeterDay& d : days)
      if (d.values.size() == 24) whole.push_back(d);
    Truth t = MeteredTruth(whole, Clock::Normal, abb.lines, kBlankZero);
    for (const QDate& d : {a, b}) {
      t.add({QStringLiteral("refused-day"), d.toString(Qt::ISODate),
             (QStringList{d.toString("ddMMyy")} + DateNames(d)).join('|')});
      t.add({QStringLiteral("refused-day"), d.toString(Qt::ISODate), LineOf(abb, d)});
    }
    add("short/abb-total", "ImportAbbFiles", abb, t, about.arg("ABB import of a file a day"));
  }
  // Totals on some lines only, and one ordinary day's line of 23 hours and their total.
  {
    std::vector<MeterDay> days = Between(normal, QDate(kYear, 1, 6), QDate(kYear, 1, 26));
    // The eighth line, which carries its total.
    const QDate cut = days[7].day;
    days[7].values.pop_back();
    const QString about = QStringLiteral(
        "a normal meter's three weeks in a %1 file with totals on some lines, 13 "
        "January's line 23 hours and their total");
    const Written po = NordPool(days, "sometotals");
    add("short/po-sometotals", "ImportNordPoolFiles", po, Refusal("a line an hour short", {{LineOf(po, cut)}}),
        about.arg("PO"), kPoAnswers);
    const Written pve = Pve(days, "sometotals");
    add("short/pve-sometotals", "ImportPveFiles", pve, Refusal("a line an hour short", {{LineOf(pve, cut)}}),
        about.arg("PVE"), {kMwh});
  }
  // A local solar park whose spring line keeps the skipped hour's field, empty, in the layouts of a
  // cell for the 25th hour and a total; its nights drawing a few Wh, or 0 (so that its autumn 25th
  // hour is 0, as the cell kept for it elsewhere).
  for (const bool zeroNights : {false, true}) {
    std::vector<MeterDay> park = MeterDays(QStringLiteral("solar"), Clock::Local, QDate(kYear, 1, 1),
                                           QDate(kYear, 12, 31), w.seedOf("axes-park"));
    if (zeroNights)
      for (MeterDay& d : park)
        for (double& v : d.values)
          if (v > 0) v = 0;
    std::vector<MeterDay> written = park;
    for (MeterDay& d : written)
      if (d.day == spring) d.values.insert(d.values.begin() + 2, kMissing);
    for (const auto& [po, pve, layout] :
         {std::tuple{"col25", "col25total", "24;;total"}, std::tuple{"col25zero", "col25zerototal", "24;0;total"}}) {
      const QString about =
          QStringLiteral(
              "a local solar park's year%1 in the %2 layout %3, the spring line's skipped hour an empty field")
              .arg(zeroNights ? QStringLiteral(", its nights 0,") : QString());
      const QString nights = zeroNights ? QStringLiteral("-zero-nights") : QString();
      const Written p = NordPool(written, po);
      add(QStringLiteral("clock/po-%1-spring-field%2").arg(po, nights), "ImportNordPoolFiles", p,
          stored(park, Clock::Local, p, kPo), about.arg("PO", layout), kPoAnswers);
      const Written v = Pve(written, pve);
      add(QStringLiteral("clock/pve-%1-spring-field%2").arg(pve, nights), "ImportPveFiles", v,
          stored(park, Clock::Local, v, kBlankZero), about.arg("PVE", layout), {kMwh});
    }
  }
  // A local meter's spring week in PO, each hour h of h + 0.5 MWh and the total after: the spring
  // line "1,5;2,5;;4,5;…;24,5;297", hour 3 empty and a total that differs from its hours.
  {
    std::vector<MeterDay> days;
    QStringList lines{"HD;PO;2025;"};
    for (QDate d = spring.addDays(-6); d <= spring; d = d.addDays(1)) {
      MeterDay m{d, {}, {}};
      QStringList fields;
      for (int h = 1; h <= 24; ++h) {
        if (d == spring && h == 3) {
          fields << QString();
          continue;
        }
        m.values.push_back((h + 0.5) * 1000);
        fields << Num(h + 0.5, QStringLiteral(","));
      }
      fields << (d == spring ? QStringLiteral("297") : Num(Sum(m.values) * 0.001, QStringLiteral(",")));
      lines << "FB;PO;" + IsoWeekDay(d, ";") + ";NO;NOK;" + fields.join(';');
      days.push_back(m);
    }
    const Written f = One(QStringLiteral("po.sdv"), Lines(lines), {});
    add("clock/po-spring-empty-hour-3-badtotal", "ImportNordPoolFiles", f, stored(days, Clock::Local, f, kPo),
        "a local meter's spring week in PO with decimal commas and totals, the spring line's hour 3 empty and its "
        "total 297 beside hours of 308,5",
        kPoAnswers);
    const Written lone = One(QStringLiteral("po.sdv"), Lines({lines.front(), lines.back()}), {});
    add("clock/po-lone-spring-empty-hour-3-badtotal", "ImportNordPoolFiles", lone,
        stored({days.back()}, Clock::Local, lone, kPo),
        "a one-line PO file of 30 March with decimal commas, hour 3 empty and the total 297 beside hours of 308,5",
        kPoAnswers);
  }
  // A local meter's autumn week whose 26 October line has 25 hours, the 25th 7 kWh; its hours of
  // about 1 kWh, or each line's hours 1 … 24 kWh.
  for (const bool literal : {false, true}) {
    std::vector<MeterDay> days = week(local, autumn);
    if (literal)
      for (MeterDay& d : days) d = Literal(d.day, static_cast<int>(d.values.size()));
    days.back().values.back() = 7;
    const QString kind = literal ? QStringLiteral("-literal") : QString();
    const Written pve = Pve(days, "");
    const QString about = QStringLiteral("a local meter's week 43 as a %2 file, 26 October's 25th hour 7 kWh%1")
                              .arg(literal ? QStringLiteral(", the others 1 … 24 kWh") : QString());
    add("clock/pve-w43-25th-hour-7" + kind, "ImportPveFiles", pve, stored(days, Clock::Local, pve, kBlankZero),
        about.arg("PVE"), {kMwh});
    const Written po = NordPool(days, "");
    add("clock/po-w43-25th-hour-7" + kind, "ImportNordPoolFiles", po, stored(days, Clock::Local, po, kPo),
        about.arg("PO"), kPoAnswers);
  }
  // A local meter's week 13 whose spring line holds 23 hours and a blank 24th, no day after it: a
  // local day, or a normal one whose last hour is blank.
  {
    const std::vector<MeterDay> days = week(local, spring);
    std::vector<MeterDay> blank = days;
    blank.back().values.push_back(kMissing);
    const QString about =
        QStringLiteral("a local meter's week 13 as a %1 file, the spring line 23 hours and a blank 24th");
    const Written d = DayFormat(days, 24, false);
    add("clock/dayformat-spring-23-blank", "ImportDayFormatFiles", d,
        EitherClock("a last line of 23 hours and a blank", LineOf(d, spring)), about.arg("day-format"));
    const Written t = Tresan(days, 24);
    add("clock/tresan-spring-23-blank", "ImportTresanFiles", t,
        EitherClock("a last line of 23 hours and a blank", LineOf(t, spring)), about.arg("Tresan"), {kMwh});
    const Written v = Pve(blank, "");
    add("clock/pve-spring-23-blank", "ImportPveFiles", v,
        EitherClock("a last line of 23 hours and a blank", LineOf(v, spring)), about.arg("PVE"), {kMwh});
    // PO never stores an empty hour: the line is a local day's, or refused naming it.
    const Written p = NordPool(blank, "");
    Truth pt = stored(days, Clock::Local, p, kPo);
    pt.claims.front() = QStringList{QStringLiteral("expect"), QStringLiteral("stored-or-refused"),
                                    QStringLiteral("a last line of 23 hours and an empty one")};
    pt.add({QStringLiteral("names"), LineOf(p, spring)});
    add("clock/po-spring-23-blank", "ImportNordPoolFiles", p, pt, about.arg("PO"), kPoAnswers);
  }
}

}  // namespace

void WriteMeteredAxes(Writer& w) {
  WriteRanges(w);
  WriteClocks(w);
}

}  // namespace kw::compare::corpus_detail
