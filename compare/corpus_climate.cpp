// The corpus's climate family: station years with gaps of every kind, corrected files imported over
// older ones, stations whose ends were not measured, and files whose numbering of hours they do not
// prove.

#include <QLocale>
#include <QTextStream>
#include <functional>
#include <map>
#include <random>
#include <tuple>

#include "corpus_axes.h"

namespace kw::compare::corpus_detail {

namespace {

// ---- Climate

// How an hour the station did not measure stands in an hourly file: left out, written -100, or
// with an empty temperature.
enum class Unmeasured { LeftOut, Minus100, Empty };

// An hourly climate text: DATE, CLIMATEID, TEMPERATURE; hours numbered 0–23 or 1–24. Its truth: each
// day that holds at least 18 of its hours is stored as their mean; a day lacking more is not
// stored, and named; a day without any hour is not in the file.
QByteArray HourlyClimate(const QDate& first, const QDate& last, bool fromOne,
                         const std::function<bool(const QDate&, int)>& missing, std::uint32_t seed,
                         Truth* truth = nullptr, Unmeasured how = Unmeasured::LeftOut) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  QStringList lines{"DATE\tCLIMATEID\tTEMPERATURE"};
  if (truth) truth->add({QStringLiteral("expect"), QStringLiteral("stored")});
  for (QDate d = first; d <= last; d = d.addDays(1)) {
    const double mean = -10 * std::cos(2 * M_PI * (d.dayOfYear() - 15) / 365.0) + 5;
    double sum = 0;
    int held = 0;
    for (int h = 0; h < 24; ++h) {
      const double t = Round(mean + 3 * std::sin(2 * M_PI * (h - 9) / 24.0) + unit(rng) - 0.5, 1);
      const int label = fromOne ? h + 1 : h;
      const QDate date = fromOne && label == 24 ? d.addDays(1) : d;
      const QString stamp =
          QString("%1 %2").arg(date.toString(Qt::ISODate)).arg(label == 24 ? 0 : label, 2, 10, QChar('0'));
      if (missing(d, h)) {
        if (how == Unmeasured::Minus100) lines << stamp + "\tC1\t-100";
        if (how == Unmeasured::Empty) lines << stamp + "\tC1\t";
        continue;
      }
      sum += t;
      ++held;
      lines << stamp + "\tC1\t" + Num(t);
    }
    if (!truth || held == 0) continue;
    if (24 - held <= 6) {
      truth->add({QStringLiteral("climate"), QStringLiteral("C1"), d.toString(Qt::ISODate),
                  QString::number(sum / held, 'g', 10)});
    } else {
      truth->add({QStringLiteral("climate-lacking"), d.toString(Qt::ISODate),
                  QStringLiteral("%1 hours lacking").arg(24 - held)});
    }
  }
  return Lines(lines);
}

// A daily climate text; its truth: each day stored as written.
QByteArray DailyClimate(const QDate& first, const QDate& last, const std::function<bool(const QDate&)>& missing,
                        Truth* truth = nullptr) {
  QStringList lines{"CLIMATEID\tDATE\tTEMPERATURE"};
  if (truth) truth->add({QStringLiteral("expect"), QStringLiteral("stored")});
  for (QDate d = first; d <= last; d = d.addDays(1)) {
    if (missing(d)) continue;
    const double mean = Round(-10 * std::cos(2 * M_PI * (d.dayOfYear() - 15) / 365.0) + 5, 1);
    lines << "C1\t" + d.toString(Qt::ISODate) + '\t' + Num(mean);
    if (truth) truth->add({QStringLiteral("climate"), QStringLiteral("*"), d.toString(Qt::ISODate), Num(mean)});
  }
  return Lines(lines);
}

// ---- Hour lines of a station as a file writes them

// The line of the clock hour `hour` of `day`: numbered 0–23 as it is; numbered 1–24 one more, the
// last hour of a day written as hour 0 of the next date.
HourLine Labelled(const QDate& day, int hour, double t, bool fromOne) {
  if (!fromOne) return {day, hour, t};
  return hour == 23 ? HourLine{day.addDays(1), 0, t} : HourLine{day, hour + 1, t};
}

QByteArray HourLinesText(const std::vector<HourLine>& lines) {
  QStringList text{"DATE\tCLIMATEID\tTEMPERATURE"};
  for (const HourLine& l : lines)
    text << QStringLiteral("%1 %2\tC1\t%3")
                .arg(l.date.toString(Qt::ISODate))
                .arg(l.label, 2, 10, QChar('0'))
                .arg(std::isnan(l.t) ? QStringLiteral("-100") : Num(l.t));
  return Lines(text);
}

}  // namespace

// What a station holds of lines read in a numbering: each day the lines fall on is the mean of its
// measured hours (both passes of an hour a clock of local time goes through twice); a day lacking
// more than 6 of the hours its clock has (23 on the day a clock of local time skips one) is not
// stored whole enough; a day of lines without any measured hour holds no temperature, stored so
// where `marked` holds it (the station's rows end there), else stored so or not stored.
void AddHourLinesTruth(Truth& t, const std::vector<HourLine>& lines, bool fromOne, bool local,
                       const QSet<QDate>& marked) {
  std::map<QDate, std::vector<double>> measured;
  std::map<QDate, QSet<int>> hours;
  for (const HourLine& l : lines) {
    QDate day = l.date;
    int hour = l.label;
    if (fromOne) {
      if (hour == 0) {
        day = day.addDays(-1);
        hour = 23;
      } else {
        --hour;
      }
    }
    measured[day];
    if (std::isnan(l.t)) continue;
    measured[day].push_back(l.t);
    hours[day].insert(hour);
  }
  for (const auto& [day, values] : measured) {
    const QString date = day.toString(Qt::ISODate);
    const int held = static_cast<int>(hours[day].size());
    const int lacking = (local && day == SpringDay(day.year()) ? 23 : 24) - held;
    if (held == 0) {
      t.add({QStringLiteral("climate-missing"), QStringLiteral("C1"), date,
             marked.contains(day) ? QStringLiteral("marked") : QStringLiteral("either")});
    } else if (lacking > 6) {
      t.add({QStringLiteral("climate-lacking"), date, QStringLiteral("%1 hours lacking").arg(lacking)});
    } else {
      double sum = 0;
      for (const double v : values) sum += v;
      t.add({QStringLiteral("climate"), QStringLiteral("C1"), date,
             QString::number(sum / static_cast<double>(values.size()), 'g', 10)});
    }
  }
}

namespace {

// A station's hour on a day whose mean is `level`: a swing through the day and a little noise.
double HourTemperature(double level, int hour, std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(-0.3, 0.3);
  return Round(level + 3 * std::sin(2 * M_PI * (hour - 9) / 24.0) + unit(rng), 1);
}

// The lines of the clock hours of [first, last] in a numbering, the temperature each gets: NaN
// (written -100) where the station did not measure. On a clock of local time the day summer time
// begins has no hour 2 and the day it ends has it twice (the second pass `again` warmer).
std::vector<HourLine> StationHours(const QDate& first, const QDate& last, bool fromOne, bool local,
                                   const std::function<double(const QDate&, int)>& temperature, double again = 0.4) {
  std::vector<HourLine> lines;
  for (QDate d = first; d <= last; d = d.addDays(1)) {
    for (int h = 0; h < 24; ++h) {
      if (local && h == 2 && d == SpringDay(d.year())) continue;
      const double t = temperature(d, h);
      lines.push_back(Labelled(d, h, t, fromOne));
      if (local && h == 2 && d == AutumnDay(d.year())) lines.push_back(Labelled(d, h, Round(t + again, 1), fromOne));
    }
  }
  return lines;
}

}  // namespace

// Station files beside the years: a corrected file imported over an older one, a station whose
// ends are days it did not measure, a month of local time without its closing line, and files
// lacking their first and last hour, which fit either numbering.
void WriteStationFiles(Writer& w) {
  for (const bool fromOne : {false, true}) {
    const QString numbered = fromOne ? QStringLiteral("1-24") : QStringLiteral("0-23");
    // What the station holds of lines read in the file's own numbering.
    const auto stored = [fromOne](const std::vector<HourLine>& lines, bool local, const QSet<QDate>& marked = {}) {
      Truth t;
      t.add({QStringLiteral("expect"), QStringLiteral("stored")});
      AddHourLinesTruth(t, lines, fromOne, local, marked);
      return t;
    };
    const auto add = [&](const QString& name, const QString& about,
                         const std::vector<std::pair<QString, QByteArray>>& files, const Truth& t) {
      w.add({"climate", name + '/' + numbered, "ImportHourClimate", {}, {}, about.arg(numbered)}, files, t);
    };
    std::mt19937 rng(w.seedOf(QStringLiteral("station files ") + numbered));
    // June from hours, 10 June at 25 °C all day; then June corrected: 10 June not measured
    // (-100 every hour) and 11 June a degree warmer.
    std::map<std::pair<QDate, int>, double> june;
    for (QDate d(kYear, 6, 1); d <= QDate(kYear, 6, 30); d = d.addDays(1))
      for (int h = 0; h < 24; ++h) june[{d, h}] = HourTemperature(15 + d.day() * 0.2, h, rng);
    const QDate tenth(kYear, 6, 10), eleventh(kYear, 6, 11);
    const std::vector<HourLine> older =
        StationHours(QDate(kYear, 6, 1), QDate(kYear, 6, 30), fromOne, false, [&](const QDate& d, int h) {
          return d == tenth ? 25.0 : june.at({d, h});
        });
    const std::vector<HourLine> corrected =
        StationHours(QDate(kYear, 6, 1), QDate(kYear, 6, 30), fromOne, false, [&](const QDate& d, int h) {
          if (d == tenth) return kMissing;
          return d == eleventh ? Round(june.at({d, h}) + 1, 1) : june.at({d, h});
        });
    add(QStringLiteral("hourly-corrected-june"),
        QStringLiteral("June from hours (%1), 10 June at 25 °C, then a corrected June imported over it whose 10 June "
                       "is -100 every hour and 11 June a degree warmer"),
        {{"june.txt", HourLinesText(older)}, {"june-corrected.txt", HourLinesText(corrected)}},
        stored(corrected, false));

    // December whose first two and last two days the station did not measure.
    const QSet<QDate> unmeasured{QDate(kYear, 12, 1), QDate(kYear, 12, 2), QDate(kYear, 12, 30), QDate(kYear, 12, 31)};
    const std::vector<HourLine> december =
        StationHours(QDate(kYear, 12, 1), QDate(kYear, 12, 31), fromOne, false, [&](const QDate& d, int h) {
          return unmeasured.contains(d) ? kMissing : HourTemperature(-2 - d.day() * 0.1, h, rng);
        });
    add(QStringLiteral("hourly-ends-minus100"),
        QStringLiteral("December from hours (%1) whose first two and last two days are -100 every hour: the "
                       "station's rows begin and end with them"),
        {{"hours.txt", HourLinesText(december)}}, stored(december, false, unmeasured));

    // A month of local time through the day the clock goes back (its hour 2 twice) and through
    // the day it goes forward (no hour 2), without the line of the last hour.
    for (const auto& [change, first, last] :
         {std::tuple{QStringLiteral("autumn"), QDate(kYear, 10, 21), QDate(kYear, 10, 31)},
          std::tuple{QStringLiteral("spring"), QDate(kYear, 3, 24), QDate(kYear, 3, 31)}}) {
      std::vector<HourLine> local = StationHours(first, last, fromOne, true, [&](const QDate& d, int h) {
        return HourTemperature(change == QLatin1String("autumn") ? 12 - d.day() * 0.3 : d.day() * 0.3 - 4, h, rng);
      });
      local.pop_back();
      const QDate day = change == QLatin1String("autumn") ? AutumnDay(kYear) : SpringDay(kYear);
      add(QStringLiteral("hourly-local-%1-unclosed").arg(change),
          QStringLiteral("%1–%2 of local time from hours (%3) without the line of the last hour, the clock %4 on %5")
              .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate), QStringLiteral("%1"),
                   change == QLatin1String("autumn") ? "going through hour 2 twice" : "skipping hour 2",
                   day.toString(Qt::ISODate)),
          {{"hours.txt", HourLinesText(local)}}, stored(local, true));
    }

    // 1–3 March, days far apart in warmth, without the first and the last hour: the lines fit
    // either numbering equally. Read in its own, or in the other with a note saying so.
    const double levels[] = {-4, 1, 6};
    std::vector<HourLine> march =
        StationHours(QDate(kYear, 3, 1), QDate(kYear, 3, 3), fromOne, false,
                     [&](const QDate& d, int h) { return HourTemperature(levels[d.day() - 1], h, rng); });
    march.erase(march.begin());
    march.pop_back();
    Truth m;
    m.add({QStringLiteral("expect"), QStringLiteral("stored")});
    for (const bool readFromOne : {fromOne, !fromOne}) {
      Truth reading;
      AddHourLinesTruth(reading, march, readFromOne, false);
      const QString name = readFromOne ? QStringLiteral("1-24") : QStringLiteral("0-23");
      if (readFromOne != fromOne)
        reading.add({QStringLiteral("told"),
                     readFromOne ? QStringLiteral("1 to 24|1–24|1-24") : QStringLiteral("0 to 23|0–23|0-23")});
      for (const QStringList& claim : reading.claims) m.add(QStringList{QStringLiteral("reading"), name} + claim);
    }
    add(QStringLiteral("hourly-ends-lacking"),
        QStringLiteral("1–3 March from hours (%1) without the first and the last hour, days 5 °C apart: read so, or "
                       "read in the other numbering with a note that says which"),
        {{"hours.txt", HourLinesText(march)}}, m);
  }
}

void WriteClimate(Writer& w) {
  const QDate first(kYear, 1, 1), last(kYear, 12, 31);
  struct Gap {
    QString name;
    std::function<bool(const QDate&, int)> missing;
    Unmeasured how = Unmeasured::LeftOut;
  };
  const std::vector<Gap> gaps{
      {"whole", [](const QDate&, int) { return false; }},
      {"onehour", [](const QDate& d, int h) { return d == QDate(kYear, 3, 5) && h == 2; }},
      {"dayend", [](const QDate& d, int h) { return d == QDate(kYear, 6, 10) && h >= 21; }},
      {"scattered", [](const QDate& d, int h) { return (d.dayOfYear() % 17 == 0 && h == (d.day() % 24)); }},
      {"startgap", [](const QDate& d, int) { return d < QDate(kYear, 1, 4); }},
      {"endgap", [](const QDate& d, int) { return d > QDate(kYear, 12, 28); }},
      // Hours the station did not measure, written -100 or left empty.
      {"night-minus100", [](const QDate& d, int h) { return d == QDate(kYear, 6, 20) && h < 7; }, Unmeasured::Minus100},
      {"one-measured-minus100", [](const QDate& d, int h) { return d == QDate(kYear, 7, 1) && h != 12; },
       Unmeasured::Minus100},
      {"empty4", [](const QDate& d, int h) { return d == QDate(kYear, 8, 5) && h >= 10 && h < 14; }, Unmeasured::Empty},
      // The first hour of the file missing.
      {"first-hour-missing", [](const QDate& d, int h) { return d == QDate(kYear, 1, 1) && h == 0; }},
  };
  for (const Gap& g : gaps) {
    for (const bool fromOne : {false, true}) {
      const QString numbering = fromOne ? "1-24" : "0-23";
      Truth t;
      const QByteArray bytes = HourlyClimate(first, last, fromOne, g.missing, w.seedOf(g.name), &t, g.how);
      w.add({"climate",
             QString("hourly-%1/%2").arg(g.name, numbering),
             "ImportHourClimate",
             {},
             {},
             QString("an hourly station year (hours %1), %2").arg(numbering, g.name)},
            {{"hours.txt", bytes}}, t);
    }
  }
  // Two yearly files of one station.
  for (const bool fromOne : {false, true}) {
    const QString numbering = fromOne ? "1-24" : "0-23";
    Truth t;
    const QByteArray a = HourlyClimate(
        QDate(kYear - 1, 1, 1), QDate(kYear - 1, 12, 31), fromOne, [](const QDate&, int) { return false; }, 11, &t);
    Truth t2;
    QByteArray b = HourlyClimate(
        first, last, fromOne, [](const QDate&, int) { return false; }, 12, &t2);
    for (const QStringList& c : t2.claims)
      if (c.value(0) != QLatin1String("expect")) t.add(c);
    b = b.mid(b.indexOf('\n') + 1);
    w.add({"climate",
           QString("hourly-two-years/%1").arg(numbering),
           "ImportHourClimate",
           {},
           {},
           QString("two hourly station years in one file (hours %1)").arg(numbering)},
          {{"hours.txt", a + b}}, t);
  }
  // An hour written twice with the same value.
  {
    Truth t;
    QByteArray bytes = HourlyClimate(
        first, QDate(kYear, 1, 31), false, [](const QDate&, int) { return false; }, 7, &t);
    const QList<QByteArray> lines = bytes.split('\n');
    bytes += lines[10] + '\n';
    w.add({"climate",
           "hourly-repeated/0-23",
           "ImportHourClimate",
           {},
           {},
           "an hourly January with one hour written twice"},
          {{"hours.txt", bytes}}, t);
  }
  struct DayGap {
    QString name;
    std::function<bool(const QDate&)> missing;
    // The first day a case of 2025 lacks and the gap's length, where it is longer than a week.
    QDate refusedAt = {};
    int refusedDays = 0;
  };
  const std::vector<DayGap> days{
      {"whole", [](const QDate&) { return false; }},
      {"gap3", [](const QDate& d) { return d >= QDate(kYear, 3, 10) && d <= QDate(kYear, 3, 12); }},
      {"end3", [](const QDate& d) { return d > QDate(kYear, 12, 28); }},
      {"start3", [](const QDate& d) { return d < QDate(kYear, 1, 4); }},
      {"gap83", [](const QDate& d) { return d >= QDate(kYear, 6, 10) && d < QDate(kYear, 9, 1); }, QDate(kYear, 6, 10),
       83},
  };
  for (const DayGap& g : days) {
    Truth t;
    const QByteArray bytes = DailyClimate(first, last, g.missing, &t);
    w.add({"climate", "daily-" + g.name, "ImportClimateText", {}, {}, "a daily station year, " + g.name},
          {{"days.txt", bytes}}, t);
    // The demo's case of 2025 on the station: a gap of up to a week is filled, a longer one refuses
    // the case naming its first day and length.
    Truth c;
    if (g.refusedDays > 0) {
      QStringList dates;
      for (const char* f : {"M/d/yy", "MM/dd/yy", "d/M/yy", "dd.MM.yyyy", "yyyy-MM-dd", "M/d/yyyy", "d.M.yyyy"})
        dates << g.refusedAt.toString(QLatin1String(f));
      dates.removeDuplicates();
      c.add(
          {QStringLiteral("expect"), QStringLiteral("refused"), QStringLiteral("a gap of %1 days").arg(g.refusedDays)});
      c.add({QStringLiteral("names"), dates.join('|')});
      c.add({QStringLiteral("names"), QString::number(g.refusedDays)});
      c.add({QStringLiteral("refusal"), QStringLiteral("calculation")});
    } else {
      c.add({QStringLiteral("expect"), QStringLiteral("calculated")});
    }
    WriteTruth(w.root, QStringLiteral("climate"), "daily-" + g.name + "/calculate", c);
  }
  WriteStationFiles(w);
}

}  // namespace kw::compare::corpus_detail
