#include "corpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTextStream>
#include <cmath>
#include <limits>
#include <map>
#include <random>

namespace kw::compare {

namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kYear = 2025;

QDate LastSunday(int year, int month) {
  QDate d(year, month, QDate(year, month, 1).daysInMonth());
  while (d.dayOfWeek() != 7) d = d.addDays(-1);
  return d;
}

// The hours a day of the meter's clock measures.
int HoursOf(const QDate& day, Clock clock) {
  if (clock == Clock::Local && day == SpringDay(day.year())) return 23;
  if (clock == Clock::Local && day == AutumnDay(day.year())) return 25;
  return 24;
}

// The clock hour (0 … 23) the i-th measured hour of the day begins at.
int ClockHour(int i, int hours) {
  if (hours == 23) return i < 2 ? i : i + 1;
  if (hours == 25) return i < 3 ? i : i - 1;
  return i;
}

double Round(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(v * scale) / scale;
}

// A household's use through the day: low at night, peaks in the morning and evening.
double HouseShape(int hour) {
  static const double shape[24] = {0.4, 0.35, 0.3, 0.3, 0.35, 0.5, 0.8, 1.1, 1.0, 0.8, 0.7, 0.7,
                                   0.75, 0.7, 0.7, 0.8, 1.0, 1.3, 1.4, 1.3, 1.1, 0.9, 0.7, 0.5};
  return shape[hour];
}

// Winter days need more: a cosine over the year.
double Season(const QDate& day) { return 1.0 + 0.5 * std::cos(2 * M_PI * (day.dayOfYear() - 15) / 365.0); }

bool IsSummer(const QDate& day) { return day.month() >= 4 && day.month() <= 9; }

}  // namespace

QDate SpringDay(int year) { return LastSunday(year, 3); }
QDate AutumnDay(int year) { return LastSunday(year, 10); }

std::uint32_t TextHash(const QString& text) {
  std::uint32_t h = 2166136261u;
  for (const QChar c : text) {
    h ^= c.unicode();
    h *= 16777619u;
  }
  return h;
}

const QStringList& MeterKinds() {
  static const QStringList kinds{"ordinary", "idle",  "negative", "zero",  "pump",
                                 "heatpump", "solar", "standby",  "spikes", "gaps"};
  return kinds;
}

std::vector<MeterDay> MeterDays(const QString& kind, Clock clock, const QDate& first, const QDate& last,
                                std::uint32_t seed, int perHour) {
  std::mt19937 rng(seed ^ TextHash(kind) ^ (clock == Clock::Local ? 0x5bd1e995u : 0u));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<MeterDay> days;
  for (QDate d = first; d <= last; d = d.addDays(1)) {
    MeterDay day{d, {}};
    const int hours = HoursOf(d, clock);
    // The hours of the day a pump or a standby meter runs at full power.
    const int pumpA = static_cast<int>(unit(rng) * 24), pumpB = (pumpA + 7 + static_cast<int>(unit(rng) * 10)) % 24;
    const bool standbyPeak = unit(rng) < 0.73;
    const int standbyHour = static_cast<int>(unit(rng) * 24);
    const int idleHour = static_cast<int>(unit(rng) * 24);
    const double idlePeak = Round(1 + unit(rng) * 49, 1);
    for (int i = 0; i < hours; ++i) {
      const int h = ClockHour(i, hours);
      for (int q = 0; q < perHour; ++q) {
        double v = 0;
        if (kind == "ordinary" || kind == "negative" || kind == "spikes" || kind == "gaps") {
          v = Round((0.3 + 1.6 * HouseShape(h) * Season(d)) * (0.85 + 0.3 * unit(rng)), 3);
          if (kind == "negative") v = -v;
        } else if (kind == "idle") {
          v = h == idleHour && d.day() % 3 == 0 ? idlePeak : (h % 6 == 0 ? 0.001 : 0.0);
        } else if (kind == "zero") {
          v = 0;
        } else if (kind == "pump") {
          v = h == pumpA || h == pumpB ? 100.0 : Round(0.003 + unit(rng) * 0.002, 3);
        } else if (kind == "heatpump") {
          const bool running = (h >= 5 && h <= 8) || (h >= 16 && h <= 20);
          v = running && Season(d) > 1.1 ? Round(8 + unit(rng) * 7, 2) : Round(0.05 + unit(rng) * 0.15, 3);
        } else if (kind == "solar") {
          const int rise = IsSummer(d) ? 5 : 9, set = IsSummer(d) ? 21 : 15;
          if (h >= rise && h < set) {
            const double x = (h + 0.5 - rise) / (set - rise);
            v = Round(-300.0 * std::sin(M_PI * x) * (0.6 + 0.4 * unit(rng)), 1);
          } else {
            v = Round(0.002 + unit(rng) * 0.002, 3);
          }
        } else if (kind == "standby") {
          v = standbyPeak && h == standbyHour ? 300.0 : Round(0.002 + unit(rng) * 0.003, 3);
        }
        day.values.push_back(v);
      }
    }
    // Days of error codes and spikes, and days and hours the meter left out.
    auto set = [&](int fromHour, int toHour, double value) {
      for (int i = fromHour; i <= toHour && i < hours; ++i)
        for (int q = 0; q < perHour; ++q) day.values[static_cast<size_t>(i * perHour + q)] = value;
    };
    if (kind == "spikes") {
      if (d.month() == 1 && d.day() == 10) set(0, 6, 99999999);
      if (d.month() == 2 && d.day() == 20) {
        set(4, 4, 1e16);
        set(6, 6, 1e16);
      }
      if (d.month() == 3 && d.day() == 5) set(6, 6, 1e8);
      if (d.month() == 4 && d.day() == 15) set(2, 3, -100);
      if (d.month() == 6 && d.day() == 1) set(12, 12, 1e20);
    } else if (kind == "gaps") {
      if (d.month() == 3 && d.day() == 5) set(2, 2, kMissing);
      if (d.month() == 6 && d.day() == 12) set(9, 11, kMissing);
      if (d.month() == 8 && d.day() <= 3) day.values.clear();
      if (d.month() == 11 && d.day() == 20) set(23, 23, kMissing);
    }
    days.push_back(std::move(day));
  }
  return days;
}

namespace {

// ---- Writing numbers and files

// A value as a meter's file writes it: no exponent, trailing zeros dropped; empty where missing.
QString Num(double v, const QString& mark = QStringLiteral(".")) {
  if (std::isnan(v)) return {};
  QString t = std::fabs(v) >= 1e6 ? QString::number(v, 'f', 0) : QString::number(v, 'f', 7);
  if (t.contains('.')) {
    while (t.endsWith('0')) t.chop(1);
    if (t.endsWith('.')) t.chop(1);
  }
  if (t == QLatin1String("-0")) t = QStringLiteral("0");
  if (mark != QLatin1String(".")) t.replace('.', mark);
  return t;
}

QStringList Nums(const std::vector<double>& values, double scale = 1, const QString& mark = QStringLiteral(".")) {
  QStringList t;
  for (const double v : values) t << (std::isnan(v) ? QString() : Num(v * scale, mark));
  return t;
}

double Sum(const std::vector<double>& values) {
  double s = 0;
  for (const double v : values)
    if (!std::isnan(v)) s += v;
  return s;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

QByteArray Lines(const QStringList& lines) { return (lines.join(kCrLf) + kCrLf).toUtf8(); }

QString IsoWeekDay(const QDate& day, const QString& separator) {
  int isoYear = 0;
  const int week = day.weekNumber(&isoYear);
  return QString::number(isoYear) + separator + QString::number(week) + separator + QString::number(day.dayOfWeek());
}

// The cases written so far, and the folder they are written to.
struct Writer {
  QString root;
  std::uint32_t seed;
  const CorpusOptions* options = nullptr;
  std::vector<CorpusCase> cases;
  QSet<QString> names;

  // Writes the files of a case (relative names) and adds it.
  void add(CorpusCase c, const std::vector<std::pair<QString, QByteArray>>& files) {
    const QString key = c.family + '/' + c.name;
    if (names.contains(key)) qFatal("corpus: the case %s is written twice", qPrintable(key));
    names.insert(key);
    for (const auto& [name, bytes] : files) {
      const QString rel = c.family + '/' + c.name + '/' + name;
      WriteBytes(root + '/' + rel, bytes);
      c.files << rel;
    }
    cases.push_back(std::move(c));
  }
  // Writes files once under `folder` for several cases that read them.
  QStringList files(const QString& folder, const std::vector<std::pair<QString, QByteArray>>& named) {
    QStringList rel;
    for (const auto& [name, bytes] : named) {
      rel << folder + '/' + name;
      WriteBytes(root + '/' + rel.last(), bytes);
    }
    return rel;
  }
  // Adds a case whose files are written already.
  void addReading(CorpusCase c) {
    const QString key = c.family + '/' + c.name;
    if (names.contains(key)) qFatal("corpus: the case %s is written twice", qPrintable(key));
    names.insert(key);
    cases.push_back(std::move(c));
  }
  std::uint32_t seedOf(const QString& name) const { return seed ^ TextHash(name); }
};

QString ClockName(Clock c) { return c == Clock::Local ? QStringLiteral("local") : QStringLiteral("normal"); }

// ---- Metered layouts. Each writes one meter's days as one file (ABB: a file a day; cabin: a file
// a month) of the layout's variant.

const QString kId = QStringLiteral("M1");

// The program's day format: SINGLECUSTID, DATE and a column per hour (to 24 or to 25).
QByteArray DayFormat(const std::vector<MeterDay>& days, int labels, bool zeroBeyond) {
  QStringList head{"SINGLECUSTID", "DATE"};
  for (int h = 1; h <= labels; ++h) head << QString::number(h);
  QStringList lines{head.join('\t')};
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    QStringList cells{kId, d.day.toString(Qt::ISODate)};
    cells += Nums(d.values);
    while (cells.size() - 2 < labels) cells << (zeroBeyond ? QStringLiteral("0") : QString());
    lines << cells.join('\t');
  }
  return Lines(lines);
}

// Nord Pool PO: "FB;PO;year;week;day;NO;NOK;" and the hours in MWh; what follows them by variant.
QByteArray NordPool(const std::vector<MeterDay>& days, const QString& variant) {
  QStringList lines{"HD;PO;2025;"};
  int n = 0;
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    ++n;
    QStringList f = Nums(d.values, 0.001);
    const QString total = Num(Sum(d.values) * 0.001);
    if (variant == "total") {
      f << total;
    } else if (variant == "zero") {
      f << "0";
    } else if (variant == "col25") {  // a column kept for the 25th hour, empty on other days
      while (f.size() < 25) f << QString();
      f << total;
    } else if (variant == "col25zero") {  // the same column holding a written 0
      while (f.size() < 25) f << "0";
      f << total;
    } else if (variant == "status") {  // the day's total, and a status on some lines, both change dates among them
      f << total;
      const bool changeDay = (d.day.month() == 3 || d.day.month() == 10) && d.day.dayOfWeek() == 7 &&
                             d.day.addDays(7).month() != d.day.month();
      if (n % 5 == 0 || changeDay) f << "E";
    }
    lines << "FB;PO;" + IsoWeekDay(d.day, ";") + ";NO;NOK;" + f.join(';');
  }
  return Lines(lines);
}

// PVE: DUMMY, SINGLECUSTID, year, week, day and 24 hours; what follows them by variant.
QByteArray Pve(const std::vector<MeterDay>& days, const QString& variant) {
  QStringList lines;
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    QStringList cells{"", kId, IsoWeekDay(d.day, ",")};
    cells += Nums(d.values);
    const QString total = Num(Sum(d.values));
    if (variant == "total") {
      cells << total;
    } else if (variant == "col25") {
      while (cells.size() < 3 + 25) cells << QString();
    } else if (variant == "col25zero") {
      while (cells.size() < 3 + 25) cells << "0";
    } else if (variant == "col25total") {
      while (cells.size() < 3 + 25) cells << QString();
      cells << total;
    }
    lines << cells.join(',');
  }
  return Lines(lines);
}

// Tresan CSV: Norwegian labels, one line a day by ISO year, week and weekday, and the day's total.
QByteArray Tresan(const std::vector<MeterDay>& days, int labels) {
  QStringList head{"DUMMY", "TIDSSERIE ID", QString::fromUtf8("ÅR"), "UKE", "DAG"};
  for (int h = 1; h <= labels; ++h) head << QString::number(h);
  head << QString::fromUtf8("TOTALT PR DØGN");
  QStringList lines{head.join(';')};
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    QStringList cells{"T", "1", IsoWeekDay(d.day, ";")};
    cells += Nums(d.values, 1, QStringLiteral(","));
    while (cells.size() - 3 < labels) cells << QString();
    cells << Num(Sum(d.values), QStringLiteral(","));
    lines << cells.join(';');
  }
  return Lines(lines);
}

// Star records ID*dd.MM.yy*hour*value*, hour 0 … 23 (hour 2 twice on the autumn day of local time).
// `repeat`: every tenth record is given again with its value spelt otherwise.
QByteArray StarRecords(const std::vector<MeterDay>& days, bool repeat) {
  QStringList lines;
  int n = 0;
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    const int hours = static_cast<int>(d.values.size());
    for (int i = 0; i < hours; ++i) {
      const double v = d.values[static_cast<size_t>(i)];
      const QString date = d.day.toString("dd.MM.yy");
      const QString value = Num(v, QStringLiteral(","));
      const QString record = QString("%1*%2*%3*%4*").arg(kId, date).arg(ClockHour(i, hours)).arg(value);
      lines << record;
      if (repeat && ++n % 10 == 0 && !std::isnan(v) && hours == 24) {
        const QString spelt = value.contains(',') ? value + "0" : value + ",0";
        lines << QString("%1*%2*%3*%4*").arg(kId, date).arg(ClockHour(i, hours)).arg(spelt);
      }
    }
  }
  return Lines(lines);
}

// An hour file: DATE and one column per customer, a line per interval stamped with its end.
// `perHour` 1 or 4; `swap`: each hour's 00:15 and 00:00 lines swapped, a line in every day given
// again with its value spelt otherwise.
QByteArray HourFile(const std::vector<MeterDay>& days, int perHour, bool swap,
                    const std::function<QString(const QDateTime&)>& stamp, const QString& mark) {
  QStringList lines{"DATE\t" + kId};
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    const int count = static_cast<int>(d.values.size());
    const int hours = count / perHour;
    QStringList day;
    for (int k = 0; k < count; ++k) {
      const int i = k / perHour, q = k % perHour;
      const int minutes = ClockHour(i, hours) * 60 + (q + 1) * (60 / perHour);
      const QDateTime end = QDateTime(d.day, QTime(0, 0), Qt::UTC).addSecs(minutes * 60);
      QString line = stamp(end) + '\t' + Num(d.values[static_cast<size_t>(k)], mark);
      day << line;
    }
    if (swap && day.size() > 8) {
      day.swapItemsAt(3, 4);
      const QString again = day[10];
      if (again.contains(mark)) day.insert(11, again + "0");
    }
    lines += day;
  }
  return Lines(lines);
}

QString IsoStamp(const QDateTime& t) {
  // The end of the last interval is 24:00 of its day.
  if (t.time() == QTime(0, 0)) return t.date().addDays(-1).toString(Qt::ISODate) + " 24:00";
  return t.toString("yyyy-MM-dd HH:mm");
}

// ABB: a day a file, named ddmmyy.txt; the unit "kWh" at 21–23 and 7-character cells from 26.
// `total`: the day's total after the hours (at 194–200 on ordinary days).
std::vector<std::pair<QString, QByteArray>> AbbFiles(const std::vector<MeterDay>& days, bool total) {
  std::vector<std::pair<QString, QByteArray>> files;
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    QString line = kId.leftJustified(20, ' ') + "kWh  ";
    for (const double v : d.values) line += Num(v).rightJustified(7, ' ');
    if (total) line += Num(Round(Sum(d.values), 1)).rightJustified(7, ' ');
    files.emplace_back(d.day.toString("ddMMyy") + ".txt", Lines({"ABB meter file", line}));
  }
  return files;
}

// Cabin files: a month a file, named X<year digit><month><id>.dbf; its first line a heading, then
// cells of 7 characters, 20 to a line. `cut`: the last cell of the month left out.
std::vector<std::pair<QString, QByteArray>> CabinFiles(const std::vector<MeterDay>& days, int cutCells) {
  std::map<int, QString> months;
  for (const MeterDay& d : days) {
    QString& cells = months[d.day.month()];
    if (d.values.empty()) {
      cells += QString(7 * 24, ' ');
      continue;
    }
    for (const double v : d.values) cells += Num(v).rightJustified(7, ' ');
  }
  std::vector<std::pair<QString, QByteArray>> files;
  for (auto& [month, cells] : months) {
    if (cutCells > 0) cells.chop(7 * cutCells);
    QString text = "head\r\n";
    for (qsizetype i = 0; i < cells.size(); i += 7 * 20) text += cells.mid(i, 7 * 20) + kCrLf;
    files.emplace_back(QString("X%1%2CAB.dbf").arg(kYear % 10).arg(month, 2, 10, QChar('0')), text.toUtf8());
  }
  return files;
}

// GS2: one time series of the year, times in normal time, one value an hour.
QByteArray Gs2(const std::vector<MeterDay>& days) {
  QStringList values;
  for (const MeterDay& d : days) {
    if (d.values.empty()) {
      for (int h = 0; h < 24; ++h) values << "0";
      continue;
    }
    for (const double v : d.values) values << (std::isnan(v) ? QStringLiteral("0") : Num(v));
  }
  const QDateTime start(days.front().day, QTime(0, 0), Qt::UTC);
  const QDateTime stop = start.addSecs(3600LL * values.size());
  const auto stamp = [](const QDateTime& t) { return t.toString("yyyy-MM-dd.hh:mm:ss"); };
  return Lines({"##START-MESSAGE", "#MESSAGE-TYPE=Settlement-data", "##TIME-SERIES", "#REFERENCE=" + kId, "#UNIT=kWh",
                "#START=" + stamp(start), "#STOP=" + stamp(stop), "#STEP=0000-00-00.01:00:00",
                "#VALUE=<" + values.join(' ') + ">", "##END-MESSAGE", "#NO-OF-OBJECTS=1"});
}

// A SmartReader logger file: ten heading lines, then a record an hour of three currents (A), the
// meter's kWh as current × 0.23. `repeat`: every seventh record given again, its current spelt with
// a trailing zero.
QByteArray SmartReader(const std::vector<MeterDay>& days, bool repeat) {
  QStringList lines{"Logger", "Serial\t4711", "x", "Start\t", "End\t", "x", "x", "Cabin heating", "x", "Time\tC1\tC2\tC3"};
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    const int hours = static_cast<int>(d.values.size());
    for (int i = 0; i < hours; ++i) {
      const double v = d.values[static_cast<size_t>(i)];
      if (std::isnan(v)) continue;
      const QDateTime t(d.day, QTime(ClockHour(i, hours), 0), Qt::UTC);
      const QString current = Num(Round(std::fabs(v) / 0.23, 3));
      lines << t.toString("yyyy-MM-dd HH:mm") + ";x;" + current + ";0;0";
      if (repeat && lines.size() % 7 == 0)
        lines << t.toString("yyyy-MM-dd HH:mm") + ";x;" + (current.contains('.') ? current + "0" : current + ".0") + ";0;0";
    }
  }
  return Lines(lines);
}

// A HOBO text export: date and current, tab-separated, month first.
QByteArray Hobo(const std::vector<MeterDay>& days, const QString& pattern) {
  QStringList lines{"Date\tCurrent"};
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    const int hours = static_cast<int>(d.values.size());
    for (int i = 0; i < hours; ++i) {
      const double v = d.values[static_cast<size_t>(i)];
      if (std::isnan(v)) continue;
      const QDateTime t(d.day, QTime(ClockHour(i, hours), 0), Qt::UTC);
      lines << t.toString(pattern) + '\t' + Num(Round(std::fabs(v) / 0.23, 3));
    }
  }
  return Lines(lines);
}

// The rows of a customer workbook: the end of each hour as a date serial and its value; a local
// meter ends its third hour twice on the autumn day and not at all on the spring day.
std::vector<std::pair<double, double>> WorkbookRows(const std::vector<MeterDay>& days) {
  std::vector<std::pair<double, double>> rows;
  const QDate epoch(1899, 12, 30);
  for (const MeterDay& d : days) {
    const int hours = static_cast<int>(d.values.size());
    for (int i = 0; i < hours; ++i) {
      const double v = d.values[static_cast<size_t>(i)];
      if (std::isnan(v)) continue;
      rows.emplace_back(static_cast<double>(epoch.daysTo(d.day)) + (ClockHour(i, hours) + 1) / 24.0, v);
    }
  }
  return rows;
}

void WriteMetered(Writer& w) {
  const QDate first(kYear, 1, 1), last(kYear, 12, 31);
  // Days around both changes of the clock and a few ordinary ones, for the layouts of a file a day.
  std::vector<std::pair<QDate, QDate>> windows{{QDate(kYear, 3, 24), QDate(kYear, 4, 3)},
                                               {QDate(kYear, 10, 20), QDate(kYear, 10, 31)}};
  for (const QString& kind : MeterKinds()) {
    for (const Clock clock : {Clock::Normal, Clock::Local}) {
      const QString meter = kind + '-' + ClockName(clock);
      const std::uint32_t seed = w.seedOf(meter);
      const std::vector<MeterDay> year = MeterDays(kind, clock, first, last, seed);
      const bool wide = kind == "ordinary" || kind == "idle" || kind == "pump" || kind == "solar";
      const auto add = [&](const QString& layout, const QString& variant, const QString& command,
                           const std::vector<std::pair<QString, QByteArray>>& files, const QStringList& answers = {}) {
        CorpusCase c{"metered", layout + (variant.isEmpty() ? QString() : '-' + variant) + '/' + meter, command, {},
                     answers, QStringLiteral("%1 meter on %2 time, %3 layout%4")
                                  .arg(kind, ClockName(clock), layout, variant.isEmpty() ? "" : ", " + variant)};
        w.add(c, files);
      };
      const QString mwh = QStringLiteral("C1,H4,1");
      // The day format: labels to 25 (so that a local day fits), and on normal time to 24.
      add("dayformat", "labels25", "ImportDayFormatFiles", {{"day.txt", DayFormat(year, 25, false)}});
      if (clock == Clock::Normal) add("dayformat", "labels24", "ImportDayFormatFiles", {{"day.txt", DayFormat(year, 24, false)}});
      if (wide) add("dayformat", "labels25zero", "ImportDayFormatFiles", {{"day.txt", DayFormat(year, 25, true)}});
      // Nord Pool PO, PVE and Tresan.
      add("po", "", "ImportNordPoolFiles", {{"po.sdv", NordPool(year, "")}}, {"M1,C1,H4"});
      add("pve", "", "ImportPveFiles", {{"w.pve", Pve(year, "")}}, {mwh});
      add("tresan", "", "ImportTresanFiles", {{"t.csv", Tresan(year, clock == Clock::Local ? 25 : 24)}}, {mwh});
      if (wide) {
        for (const QString v : {"total", "zero", "col25", "col25zero", "status"})
          add("po", v, "ImportNordPoolFiles", {{"po.sdv", NordPool(year, v)}}, {"M1,C1,H4"});
        for (const QString v : {"total", "col25", "col25zero", "col25total"})
          add("pve", v, "ImportPveFiles", {{"w.pve", Pve(year, v)}}, {mwh});
      }
      // Star records, and star records some of which are given twice spelt otherwise.
      add("star", "", "ImportStarRecordFiles", {{"s.txt", StarRecords(year, false)}}, {mwh});
      if (wide) add("star", "repeated", "ImportStarRecordFiles", {{"s.txt", StarRecords(year, true)}}, {mwh});
      // Hour files of hours and of quarter hours.
      add("hourfile", "hours", "ImportHourFiles", {{"h.txt", HourFile(year, 1, false, IsoStamp, ".")}});
      if (wide) {
        const std::vector<MeterDay> quarters = MeterDays(kind, clock, QDate(kYear, 3, 1), QDate(kYear, 4, 30), seed, 4);
        add("hourfile", "quarters", "ImportHourFiles", {{"h.txt", HourFile(quarters, 4, false, IsoStamp, ".")}});
        add("hourfile", "swapped", "ImportHourFiles", {{"h.txt", HourFile(quarters, 4, true, IsoStamp, ".")}});
      }
      // Cabin months, ABB days, GS2, loggers.
      add("cabin", "", "ImportCabinFiles", CabinFiles(year, 0));
      if (wide && clock == Clock::Local) {
        std::vector<MeterDay> march, october;
        for (const MeterDay& d : year) {
          if (d.day.month() == 3) march.push_back(d);
          if (d.day.month() == 10) october.push_back(d);
        }
        add("cabin", "short", "ImportCabinFiles", CabinFiles(october, 1));
        std::vector<MeterDay> octoberTo30(october.begin(), october.end() - 1);
        add("cabin", "endson30", "ImportCabinFiles", CabinFiles(octoberTo30, 0));
      }
      std::vector<MeterDay> abbDays;
      for (const MeterDay& d : year) {
        for (const auto& [a, b] : windows)
          if (d.day >= a && d.day <= b) abbDays.push_back(d);
      }
      add("abb", "", "ImportAbbFiles", AbbFiles(wide ? year : abbDays, false));
      if (wide) add("abb", "total", "ImportAbbFiles", AbbFiles(abbDays, true));
      if (clock == Clock::Normal) add("gs2", "", "ImportGs2Files", {{"m.gs2", Gs2(year)}});
      if (wide) {
        std::vector<MeterDay> spring;
        for (const MeterDay& d : year)
          if (d.day >= QDate(kYear, 3, 20) && d.day <= QDate(kYear, 4, 10)) spring.push_back(d);
        add("smartreader", "", "ImportSmartReaderFiles", {{"4711.asc", SmartReader(spring, false)}});
        add("smartreader", "repeated", "ImportSmartReaderFiles", {{"4711.asc", SmartReader(spring, true)}});
        add("hobo", "", "ImportHoboFiles", {{"hobo.txt", Hobo(spring, "MM/dd/yy HH:mm")}});
        // Exports written day first, and year first with seconds.
        add("hobo", "dayfirst", "ImportHoboFiles", {{"hobo.txt", Hobo(spring, "dd/MM/yy HH:mm:ss")}});
        add("hobo", "yearfirst", "ImportHoboFiles", {{"hobo.txt", Hobo(spring, "yy/MM/dd HH:mm:ss")}});
        if (w.options && w.options->writeWorkbook) {
          const QString rel = QStringLiteral("metered/excel/%1/M1.xlsx").arg(meter);
          QDir().mkpath(w.root + "/metered/excel/" + meter);
          if (w.options->writeWorkbook(w.root + '/' + rel, WorkbookRows(year), 10))
            w.addReading({"metered", "excel/" + meter, "ImportExcelFiles", {rel}, {},
                          QStringLiteral("%1 meter on %2 time, customer workbook").arg(kind, ClockName(clock))});
        }
      }
    }
  }
}

// ---- Dates and numbers as every locale writes them

// The locales whose short forms differ: one of each distinct pair of date and time patterns and
// decimal mark, in a stable order.
std::vector<QLocale> DistinctLocales() {
  std::map<QString, QLocale> forms;
  for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    if (l.language() == QLocale::C) continue;
    const QString date = l.dateFormat(QLocale::ShortFormat);
    // Only numeric dates: a month written in letters is no short form a meter file holds.
    if (date.contains("MMM")) continue;
    const QString key = date + '|' + l.timeFormat(QLocale::ShortFormat) + '|' + l.decimalPoint();
    if (!forms.count(key)) forms.emplace(key, l);
  }
  std::vector<QLocale> out;
  for (const auto& [key, l] : forms) out.push_back(l);
  return out;
}

// The locales the files are read under: those the issues name and a few whose short date looks
// like another's.
const QStringList& ReaderLocales() {
  static const QStringList readers{"C",     "en_US", "en_GB", "de_DE", "nb_NO", "sv_SE", "da_DK",
                                   "fi_FI", "en_AU", "es_PR", "bg_BG", "hi_IN"};
  return readers;
}

// A time of day in the locale's pattern with seconds.
QString TimeWithSeconds(const QLocale& l, const QTime& t) {
  QString pattern = l.timeFormat(QLocale::ShortFormat);
  if (!pattern.contains('s')) {
    const int m = static_cast<int>(pattern.indexOf("mm"));
    if (m >= 0) pattern.insert(m + 2, QString(pattern.at(m - 1)) + "ss");
  }
  return l.toString(t, pattern);
}

void WriteLocales(Writer& w) {
  const std::vector<MeterDay> week = MeterDays("ordinary", Clock::Normal, QDate(2026, 2, 1), QDate(2026, 2, 14), w.seed, 4);
  const std::vector<MeterDay> three(week.begin(), week.begin() + 3);
  QSet<QString> named;
  for (const QLocale& writer : DistinctLocales()) {
    // A name a locale of another script shares gets its script.
    QString name = writer.name();
    if (named.contains(name)) name += '-' + QLocale::scriptToCode(writer.script());
    named.insert(name);
    const QString mark = writer.decimalPoint();
    // The locale's own short form, and a general date as the program writes it (four-digit year,
    // time with seconds).
    const auto shortForm = [writer](const QDateTime& t) {
      return writer.toString(t.date(), QLocale::ShortFormat) + ' ' + writer.toString(t.time(), QLocale::ShortFormat);
    };
    const auto general = [writer](const QDateTime& t) {
      QString date = writer.dateFormat(QLocale::ShortFormat);
      if (!date.contains("yyyy")) date.replace("yy", "yyyy");
      return writer.toString(t.date(), date) + ' ' + TimeWithSeconds(writer, t.time());
    };
    const std::vector<std::pair<QString, std::function<QString(const QDateTime&)>>> forms{{"short", shortForm},
                                                                                         {"general", general}};
    for (const auto& [form, stamp] : forms) {
      for (const auto& [span, days] : {std::pair{QStringLiteral("14days"), week}, std::pair{QStringLiteral("3days"), three}}) {
        const QString folder = QString("locale/hourfile-%1-%2/%3").arg(form, span, name);
        const QStringList files = w.files(folder, {{"h.txt", HourFile(days, 4, false, stamp, mark)}});
        for (const QString& reader : ReaderLocales()) {
          w.addReading({"locale", QString("hourfile-%1-%2/%3/read-%4").arg(form, span, name, reader), "ImportHourFiles",
                        files, {},
                        QString("quarter hours of %1 days of February 2026 written in the %2 form of %3, read under %4")
                            .arg(span.chopped(4), form, name, reader),
                        reader});
        }
      }
    }
    // A climate paste of days of 1961, 1975 and 2025 written with the locale's short date.
    QStringList paste{"CLIMATEID\tDATE\tTEMPERATURE"};
    for (const QDate& d : {QDate(1961, 1, 15), QDate(1961, 2, 3), QDate(1975, 12, 31), QDate(2025, 3, 4)})
      paste << "C1\t" + writer.toString(d, QLocale::ShortFormat) + '\t' + Num(-3.5, mark);
    const QStringList pasted = w.files("locale/climatepaste/" + name, {{"paste.txt", Lines(paste)}});
    for (const QString& reader : ReaderLocales()) {
      w.addReading({"locale", QString("climatepaste/%1/read-%2").arg(name, reader), "PasteClimate", pasted, {},
                    QString("a climate paste of 1961, 1975 and 2025 in the short date of %1, read under %2")
                        .arg(name, reader),
                    reader});
    }
  }
  // Numbers typed into the boxes that read them.
  for (const QString& reader : ReaderLocales()) {
    for (const QString typed : {"1,000", "1.000", "2,5", "1,500", "1 000", "0.5"}) {
      const QString slug = QString(typed).replace(',', 'c').replace('.', 'p').replace(' ', 's');
      w.add({"locale", QString("typed/%1/read-%2").arg(slug, reader), "TypedFactor", {}, {"C1,H4," + typed},
             QString("the factor \"%1\" typed in the common input box under %2").arg(typed, reader), reader},
            {});
    }
  }
}

// ---- Climate

// An hourly climate text: DATE, CLIMATEID, TEMPERATURE; hours numbered 0–23 or 1–24.
QByteArray HourlyClimate(const QDate& first, const QDate& last, bool fromOne,
                         const std::function<bool(const QDate&, int)>& missing, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  QStringList lines{"DATE\tCLIMATEID\tTEMPERATURE"};
  for (QDate d = first; d <= last; d = d.addDays(1)) {
    const double mean = -10 * std::cos(2 * M_PI * (d.dayOfYear() - 15) / 365.0) + 5;
    for (int h = 0; h < 24; ++h) {
      const double t = Round(mean + 3 * std::sin(2 * M_PI * (h - 9) / 24.0) + unit(rng) - 0.5, 1);
      if (missing(d, h)) continue;
      const int label = fromOne ? h + 1 : h;
      const QDate date = fromOne && label == 24 ? d.addDays(1) : d;
      lines << QString("%1 %2\tC1\t%3").arg(date.toString(Qt::ISODate)).arg(label == 24 ? 0 : label, 2, 10, QChar('0')).arg(Num(t));
    }
  }
  return Lines(lines);
}

QByteArray DailyClimate(const QDate& first, const QDate& last, const std::function<bool(const QDate&)>& missing) {
  QStringList lines{"CLIMATEID\tDATE\tTEMPERATURE"};
  for (QDate d = first; d <= last; d = d.addDays(1)) {
    if (missing(d)) continue;
    const double mean = Round(-10 * std::cos(2 * M_PI * (d.dayOfYear() - 15) / 365.0) + 5, 1);
    lines << "C1\t" + d.toString(Qt::ISODate) + '\t' + Num(mean);
  }
  return Lines(lines);
}

void WriteClimate(Writer& w) {
  const QDate first(kYear, 1, 1), last(kYear, 12, 31);
  const std::vector<std::pair<QString, std::function<bool(const QDate&, int)>>> gaps{
      {"whole", [](const QDate&, int) { return false; }},
      {"onehour", [](const QDate& d, int h) { return d == QDate(kYear, 3, 5) && h == 2; }},
      {"dayend", [](const QDate& d, int h) { return d == QDate(kYear, 6, 10) && h >= 21; }},
      {"scattered", [](const QDate& d, int h) { return (d.dayOfYear() % 17 == 0 && h == (d.day() % 24)); }},
      {"startgap", [](const QDate& d, int) { return d < QDate(kYear, 1, 4); }},
      {"endgap", [](const QDate& d, int) { return d > QDate(kYear, 12, 28); }},
  };
  for (const auto& [name, missing] : gaps) {
    for (const bool fromOne : {false, true}) {
      const QString numbering = fromOne ? "1-24" : "0-23";
      w.add({"climate", QString("hourly-%1/%2").arg(name, numbering), "ImportHourClimate", {}, {},
             QString("an hourly station year (hours %1), %2").arg(numbering, name)},
            {{"hours.txt", HourlyClimate(first, last, fromOne, missing, w.seedOf(name))}});
    }
  }
  // An hour written twice with the same value.
  {
    QByteArray bytes = HourlyClimate(first, QDate(kYear, 1, 31), false, [](const QDate&, int) { return false; }, 7);
    const QList<QByteArray> lines = bytes.split('\n');
    bytes += lines[10] + '\n';
    w.add({"climate", "hourly-repeated/0-23", "ImportHourClimate", {}, {}, "an hourly January with one hour written twice"},
          {{"hours.txt", bytes}});
  }
  const std::vector<std::pair<QString, std::function<bool(const QDate&)>>> days{
      {"whole", [](const QDate&) { return false; }},
      {"gap3", [](const QDate& d) { return d >= QDate(kYear, 3, 10) && d <= QDate(kYear, 3, 12); }},
      {"end3", [](const QDate& d) { return d > QDate(kYear, 12, 28); }},
      {"start3", [](const QDate& d) { return d < QDate(kYear, 1, 4); }},
      {"gap83", [](const QDate& d) { return d >= QDate(kYear, 6, 10) && d < QDate(kYear, 9, 1); }},
  };
  for (const auto& [name, missing] : days) {
    w.add({"climate", "daily-" + name, "ImportClimateText", {}, {}, "a daily station year, " + name},
          {{"days.txt", DailyClimate(first, last, missing)}});
  }
}

// ---- Table texts: each table of the demo as the program exports it, and with an empty, a bad and
// an extreme cell in each column of its first row.

void WriteTables(Writer& w, const CorpusOptions& o) {
  if (!o.tableText || o.demoDatabase.isEmpty()) return;
  QFile::remove(w.root + "/demo.db");
  QFile::copy(o.demoDatabase, w.root + "/demo.db");
  for (const QString& table : o.tables) {
    const QString text = o.tableText(w.root + "/demo.db", table);
    if (text.isEmpty()) continue;
    QStringList lines = text.split(kCrLf, Qt::SkipEmptyParts);
    if (lines.size() < 2) continue;
    const QString about = "the table text of " + table;
    w.add({"tables", table + "/asis", "ImportTableText:" + table, {}, {}, about + " as exported"}, {{"t.txt", text.toUtf8()}});
    const QStringList head = lines[0].split('\t');
    const QStringList row = lines[1].split('\t');
    for (int c = 0; c < head.size() && c < row.size(); ++c) {
      const std::vector<std::pair<QString, QString>> cells{{"empty", ""}, {"bad", "x?"}, {"huge", "1E+30"},
                                                           {"negative", "-5"}, {"grouped", "1,000"}};
      for (const auto& [what, cell] : cells) {
        QStringList changed = row;
        changed[c] = cell;
        const QString body = lines[0] + kCrLf + changed.join('\t') + kCrLf;
        w.add({"tables", QString("%1/%2-%3").arg(table, head[c], what), "ImportTableText:" + table, {}, {},
               QString("%1, its first row's %2 %3 (\"%4\")").arg(about, head[c], what, cell)},
              {{"t.txt", body.toUtf8()}});
      }
    }
  }
}

// The demo's calendar file, and the same with a cell of each block's first row emptied or spoilt.
void WriteCalendarFiles(Writer& w, const CorpusOptions& o) {
  if (!o.calendarText || o.demoDatabase.isEmpty()) return;
  const QString text = o.calendarText(w.root + "/demo.db");
  if (text.isEmpty()) return;
  const QString about = QStringLiteral("the demo's calendar file");
  w.add({"tables", "calendar/asis", "ImportCalendar", {}, {}, about + " as exported"}, {{"c.txt", text.toUtf8()}});
  QStringList lines = text.split(kCrLf);
  for (int i = 0; i + 2 < lines.size(); ++i) {
    if (!lines[i].startsWith(QStringLiteral("TableName: "))) continue;
    const QString table = lines[i].mid(11).trimmed();
    const QStringList head = lines[i + 1].split('\t');
    for (const auto& [what, cell] : {std::pair{QStringLiteral("empty"), QString()}, std::pair{QStringLiteral("bad"), QStringLiteral("x?")}}) {
      for (int c = 0; c < head.size(); ++c) {
        QStringList changed = lines;
        QStringList row = changed[i + 2].split('\t');
        if (c >= row.size()) continue;
        row[c] = cell;
        changed[i + 2] = row.join('\t');
        w.add({"tables", QString("calendar/%1-%2-%3").arg(table, head[c], what), "ImportCalendar", {}, {},
               QString("%1, block %2, its first row's %3 %4").arg(about, table, head[c], what)},
              {{"c.txt", changed.join(kCrLf).toUtf8()}});
      }
    }
  }
}

}  // namespace

std::vector<CorpusCase> WriteCorpus(const QString& folder, const CorpusOptions& options) {
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  Writer w{QDir(folder).absolutePath(), options.seed, &options, {}, {}};
  const auto wanted = [&](const char* family) {
    return options.families.isEmpty() || options.families.contains(QLatin1String(family));
  };
  if (wanted("metered")) WriteMetered(w);
  if (wanted("locale")) WriteLocales(w);
  if (wanted("climate")) WriteClimate(w);
  if (wanted("tables")) {
    WriteTables(w, options);
    WriteCalendarFiles(w, options);
  }
  if (options.writeRegister && wanted("register")) {
    for (const int n : {20000, 60000}) {
      const QString name = QString("customers-%1").arg(n);
      options.writeRegister(w.root + "/register/" + name + ".db", n);
      w.cases.push_back({"register", name, "OpenMeteredWindow", {"register/" + name + ".db"}, {},
                         QString("a metered database of %1 registered customers").arg(n)});
    }
  }
  WriteBytes(w.root + "/manifest.tsv", ManifestText(w.cases).toUtf8());
  return w.cases;
}

QString ManifestText(const std::vector<CorpusCase>& cases) {
  QString t;
  for (const CorpusCase& c : cases) {
    t += QStringList{c.family, c.name, c.command, c.files.join('|'), c.answers.join('|'), c.about, c.locale}.join('\t') +
         '\n';
  }
  return t;
}

std::vector<CorpusCase> ReadManifest(const QString& folder) {
  std::vector<CorpusCase> cases;
  QFile f(folder + "/manifest.tsv");
  if (!f.open(QIODevice::ReadOnly)) return cases;
  for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
    const QStringList p = line.split('\t');
    if (p.size() < 7) continue;
    const auto list = [](const QString& s) { return s.isEmpty() ? QStringList() : s.split('|'); };
    cases.push_back({p[0], p[1], p[2], list(p[3]), list(p[4]), p[5], p[6]});
  }
  return cases;
}

}  // namespace kw::compare
