#include "corpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "corpus_internal.h"

namespace kw::compare {

using namespace corpus_detail;

namespace {

QDate LastSunday(int year, int month) {
  QDate d(year, month, QDate(year, month, 1).daysInMonth());
  while (d.dayOfWeek() != 7) d = d.addDays(-1);
  return d;
}

// A household's use through the day: low at night, peaks in the morning and evening.
double HouseShape(int hour) {
  static const double shape[24] = {0.4,  0.35, 0.3, 0.3, 0.35, 0.5, 0.8, 1.1, 1.0, 0.8, 0.7, 0.7,
                                   0.75, 0.7,  0.7, 0.8, 1.0,  1.3, 1.4, 1.3, 1.1, 0.9, 0.7, 0.5};
  return shape[hour];
}

// Winter days need more: a cosine over the year.
double Season(const QDate& day) { return 1.0 + 0.5 * std::cos(2 * M_PI * (day.dayOfYear() - 15) / 365.0); }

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
  static const QStringList kinds{"ordinary", "idle",  "negative", "zero",   "pump",
                                 "heatpump", "solar", "standby",  "spikes", "gaps"};
  return kinds;
}

std::vector<MeterDay> MeterDays(const QString& kind, Clock clock, const QDate& first, const QDate& last,
                                std::uint32_t seed, int perHour) {
  std::mt19937 rng(seed ^ TextHash(kind) ^ (clock == Clock::Local ? 0x5bd1e995u : 0u));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<MeterDay> days;
  for (QDate d = first; d <= last; d = d.addDays(1)) {
    MeterDay day{d, {}, {}};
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
            // -100 is the store's mark of a missing value, which no reading of the corpus is.
            if (v == -100) v = -100.1;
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
    auto set = [&](int fromHour, int toHour, double value, bool code = false) {
      for (int i = fromHour; i <= toHour && i < hours; ++i) {
        for (int q = 0; q < perHour; ++q) {
          day.values[static_cast<size_t>(i * perHour + q)] = value;
          if (code) day.codes.push_back(i * perHour + q);
        }
      }
    };
    if (kind == "spikes") {
      if (d.month() == 1 && d.day() == 10) set(0, 6, 99999999, true);
      if (d.month() == 2 && d.day() == 20) {
        set(4, 4, 1e16, true);
        set(6, 6, 1e16, true);
      }
      if (d.month() == 3 && d.day() == 5) set(6, 6, 1e8, true);
      if (d.month() == 4 && d.day() == 15) set(2, 3, -100);
      if (d.month() == 6 && d.day() == 1) set(12, 12, 1e20, true);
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

namespace corpus_detail {

std::vector<double> StoredLayout(const MeterDay& day, Clock clock, int perHour,
                                 const std::function<double(double)>& stored) {
  std::vector<double> v;
  v.reserve(day.values.size());
  for (const double x : day.values) {
    const double s = x == -100 ? kMissing : (stored ? stored(x) : x);
    v.push_back(s);
  }
  const int hours = static_cast<int>(v.size()) / std::max(perHour, 1);
  const int change = 2 * perHour;
  if (clock == Clock::Local && hours == 25) {
    // The hour gone through twice holds both passes; missing where either is.
    for (int q = 0; q < perHour; ++q) {
      const double a = v[static_cast<size_t>(change + q)], b = v[static_cast<size_t>(change + perHour + q)];
      v[static_cast<size_t>(change + q)] = std::isnan(a) || std::isnan(b) ? kMissing : a + b;
    }
    v.erase(v.begin() + change + perHour, v.begin() + change + 2 * perHour);
  } else if (clock == Clock::Local && hours == 23) {
    v.insert(v.begin() + change, static_cast<size_t>(perHour), 0.0);
  }
  return v;
}

void AddDays(Truth& t, const QString& id, const std::vector<MeterDay>& days, Clock clock, int perHour,
             const std::function<double(double)>& stored, int fold) {
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    std::vector<double> laid = StoredLayout(d, clock, perHour, stored);
    if (fold != 0 && perHour > 1) {
      std::vector<double> hours;
      for (std::size_t h = 0; h + static_cast<size_t>(perHour) <= laid.size(); h += static_cast<size_t>(perHour)) {
        if (fold == 2) {
          hours.push_back(laid[h]);
          continue;
        }
        double sum = 0;
        bool missing = false;
        for (int q = 0; q < perHour; ++q) {
          missing = missing || std::isnan(laid[h + static_cast<size_t>(q)]);
          sum += laid[h + static_cast<size_t>(q)];
        }
        hours.push_back(missing ? kMissing : sum / perHour);
      }
      laid = hours;
    }
    QStringList values;
    for (const double v : laid) values << (std::isnan(v) ? QStringLiteral("-") : QString::number(v, 'g', 12));
    t.add({QStringLiteral("day"), id, d.day.toString(Qt::ISODate), values.join(' ')});
  }
}

std::vector<MeterDay> LocalDaysOf(const std::vector<MeterDay>& normal, int perHour) {
  // Each interval's time on the clock of normal time, and the local day and interval it falls in.
  std::map<QDate, MeterDay> local;
  std::map<QDate, int> count;
  for (const MeterDay& d : normal) {
    if (d.values.empty()) continue;
    const QDate spring = SpringDay(d.day.year()), autumn = AutumnDay(d.day.year());
    for (std::size_t k = 0; k < d.values.size(); ++k) {
      const int minute = static_cast<int>(k) * 60 / perHour;
      const QDateTime t(d.day, QTime(minute / 60, minute % 60), Qt::UTC);
      const QDateTime from(spring, QTime(2, 0), Qt::UTC), to(autumn, QTime(2, 0), Qt::UTC);
      const bool summer = t >= from && t < to;
      const QDateTime at = summer ? t.addSecs(3600) : t;
      MeterDay& day = local[at.date()];
      day.day = at.date();
      if (std::find(d.codes.begin(), d.codes.end(), static_cast<int>(k)) != d.codes.end())
        day.codes.push_back(static_cast<int>(day.values.size()));
      day.values.push_back(d.values[k]);
      ++count[at.date()];
    }
  }
  // A day the series covers only in part (its first or last) holds missing values elsewhere.
  std::vector<MeterDay> out;
  for (auto& [date, d] : local) {
    const int hours = date == SpringDay(date.year()) ? 23 : date == AutumnDay(date.year()) ? 25 : 24;
    const auto want = static_cast<std::size_t>(hours * perHour);
    if (d.values.size() < want) {
      const bool first = out.empty();
      const std::size_t lacking = want - d.values.size();
      if (first) {
        d.values.insert(d.values.begin(), lacking, kMissing);
        for (int& c : d.codes) c += static_cast<int>(lacking);
      } else {
        d.values.insert(d.values.end(), lacking, kMissing);
      }
    }
    out.push_back(d);
  }
  return out;
}

std::vector<MeterDay> Between(const std::vector<MeterDay>& days, const QDate& first, const QDate& last) {
  std::vector<MeterDay> out;
  for (const MeterDay& d : days)
    if (d.day >= first && d.day <= last) out.push_back(d);
  return out;
}

}  // namespace corpus_detail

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
      w.cases.push_back({"register",
                         name,
                         "OpenMeteredWindow",
                         {"register/" + name + ".db"},
                         {},
                         QString("a metered database of %1 registered customers").arg(n)});
    }
  }
  WriteBytes(w.root + "/manifest.tsv", ManifestText(w.cases).toUtf8());
  return w.cases;
}

QString ManifestText(const std::vector<CorpusCase>& cases) {
  QString t;
  for (const CorpusCase& c : cases) {
    t +=
        QStringList{c.family, c.name, c.command, c.files.join('|'), c.answers.join('|'), c.about, c.locale}.join('\t') +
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
