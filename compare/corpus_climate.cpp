// The corpus's climate family: station years with gaps of every kind.

#include <QLocale>
#include <QTextStream>
#include <functional>
#include <random>

#include "corpus_internal.h"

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

}  // namespace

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
}

}  // namespace kw::compare::corpus_detail
