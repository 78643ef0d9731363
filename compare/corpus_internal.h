#pragma once
// What the corpus's writers of each family share: numbers as files write them, the folder the
// cases go to and the truth each case carries.

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <limits>
#include <map>

#include "corpus.h"
#include "truth.h"

namespace kw::compare::corpus_detail {

inline constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
inline const QString kCrLf = QStringLiteral("\r\n");
inline constexpr int kYear = 2025;

// The hours a day of the meter's clock measures.
inline int HoursOf(const QDate& day, Clock clock) {
  if (clock == Clock::Local && day == SpringDay(day.year())) return 23;
  if (clock == Clock::Local && day == AutumnDay(day.year())) return 25;
  return 24;
}

// The clock hour (0 … 23) the i-th measured hour of the day begins at.
inline int ClockHour(int i, int hours) {
  if (hours == 23) return i < 2 ? i : i + 1;
  if (hours == 25) return i < 3 ? i : i - 1;
  return i;
}

inline double Round(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(v * scale) / scale;
}

inline bool IsSummer(const QDate& day) { return day.month() >= 4 && day.month() <= 9; }

// A value as a meter's file writes it: no exponent, trailing zeros dropped; empty where missing.
inline QString Num(double v, const QString& mark = QStringLiteral(".")) {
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

inline QStringList Nums(const std::vector<double>& values, double scale = 1,
                        const QString& mark = QStringLiteral(".")) {
  QStringList t;
  for (const double v : values) t << (std::isnan(v) ? QString() : Num(v * scale, mark));
  return t;
}

inline double Sum(const std::vector<double>& values) {
  double s = 0;
  for (const double v : values)
    if (!std::isnan(v)) s += v;
  return s;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

inline QByteArray Lines(const QStringList& lines) { return (lines.join(kCrLf) + kCrLf).toUtf8(); }

inline QString IsoWeekDay(const QDate& day, const QString& separator) {
  int isoYear = 0;
  const int week = day.weekNumber(&isoYear);
  return QString::number(isoYear) + separator + QString::number(week) + separator + QString::number(day.dayOfWeek());
}

inline QString ClockName(Clock c) { return c == Clock::Local ? QStringLiteral("local") : QStringLiteral("normal"); }

// The cases written so far, and the folder they are written to.
struct Writer {
  QString root;
  std::uint32_t seed;
  const CorpusOptions* options = nullptr;
  std::vector<CorpusCase> cases;
  QSet<QString> names;

  // Writes the files of a case (relative names) and adds it, with its truth where it has one.
  void add(CorpusCase c, const std::vector<std::pair<QString, QByteArray>>& files, const Truth& truth = {}) {
    const QString key = c.family + '/' + c.name;
    if (names.contains(key)) qFatal("corpus: the case %s is written twice", qPrintable(key));
    names.insert(key);
    for (const auto& [name, bytes] : files) {
      const QString rel = c.family + '/' + c.name + '/' + name;
      WriteBytes(root + '/' + rel, bytes);
      c.files << rel;
    }
    if (!truth.empty()) WriteTruth(root, c.family, c.name, truth);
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
  void addReading(CorpusCase c, const Truth& truth = {}) {
    const QString key = c.family + '/' + c.name;
    if (names.contains(key)) qFatal("corpus: the case %s is written twice", qPrintable(key));
    names.insert(key);
    if (!truth.empty()) WriteTruth(root, c.family, c.name, truth);
    cases.push_back(std::move(c));
  }
  std::uint32_t seedOf(const QString& name) const { return seed ^ TextHash(name); }
};

// ---- Metered truth

// A meter's days as the store must keep them: each day laid as its 24 hours (a local day's hour
// gone through twice summed, its hour skipped 0), `perHour` values an hour, each value as the file
// wrote it and the reader converts it (`stored`); NaN and the marker -100 are missing values.
std::vector<double> StoredLayout(const MeterDay& day, Clock clock, int perHour,
                                 const std::function<double(double)>& stored = {});
// The day claims of a meter's days (days without values left out).
// `fold`: 0 keeps every value, 1 stores each hour's mean, 2 each hour's first value.
void AddDays(Truth& t, const QString& id, const std::vector<MeterDay>& days, Clock clock, int perHour,
             const std::function<double(double)>& stored = {}, int fold = 0);
// A series of normal time laid into the days of local time, as a reader of normal-time stamps that
// lays out local days sees it: a summer day runs from 23:00 of the day before; the spring day holds
// 23 hours and the autumn day 25. A day with values only at its start or end holds only those.
std::vector<MeterDay> LocalDaysOf(const std::vector<MeterDay>& normal, int perHour);
// The days of `days` from `first` to `last`.
std::vector<MeterDay> Between(const std::vector<MeterDay>& days, const QDate& first, const QDate& last);

// The family writers.
void WriteMetered(Writer& w);
void WriteLocales(Writer& w);
void WriteClimate(Writer& w);
void WriteTables(Writer& w, const CorpusOptions& o);
void WriteCalendarFiles(Writer& w, const CorpusOptions& o);

}  // namespace kw::compare::corpus_detail
