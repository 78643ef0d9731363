/*
 * Builds average day and week load profiles for the customers selected in the metered-data grid.
 * Profiles reads each customer once and turns its series into ProfileSums with DayProfileSums or
 * WeekProfileSums. It then passes all the sums, with the largest peak, to the matching graph
 * builder, so every curve shares one display unit. UseOf first classes each day as left out,
 * summed whole, or summed with its no-value points counted as gaps. This lets Mean divide each
 * point by the days that actually had a value there.
 */
#include "inspection/average_profiles.h"

#include <QLocale>
#include <cmath>

#include "session/busy.h"

namespace kw::inspection {

namespace {

// How a day enters an average: not at all, with its values, or with its values but one or more
// that are none (the hour skipped on the day summer time begins).
enum class DayUse { Out, Whole, WithGaps };
// A day is left out when it has no stored row, holds the missing marker, or sums to exactly 0. A
// NaN sum means some value is NaN; the day is then summed again without the values IsNoValue
// marks, and it enters with gaps unless the remaining values sum to 0.
DayUse UseOf(const MeteredSeries& series, int day) {
  if (!series.Stored[static_cast<size_t>(day)]) return DayUse::Out;
  double sum = 0;
  for (const float v : series.Day(day)) {
    if (v == model::MissingMeteredValue) return DayUse::Out;
    sum += v;
  }
  if (!std::isnan(sum)) return sum != 0 ? DayUse::Whole : DayUse::Out;
  sum = 0;
  for (const float v : series.Day(day)) {
    if (!metered::IsNoValue(v)) sum += v;
  }
  return sum != 0 ? DayUse::WithGaps : DayUse::Out;
}

}  // namespace

bool CountsInAverage(const MeteredSeries& series, int day) { return UseOf(series, day) != DayUse::Out; }

double ProfileSums::Mean(int group, int point) const {
  const int days = Days[static_cast<size_t>(group)];
  if (days == 0) return 0.0;
  // Sums are laid out group by group, Intervals points each, so point p of group g is at g ×
  // Intervals + p.
  const size_t at = static_cast<size_t>(group) * static_cast<size_t>(Intervals) + static_cast<size_t>(point);
  // Example: with 10 days in the group and one of them without a value at this point, the sum is
  // divided by 9.
  const int valued = days - Gaps[at];
  return valued > 0 ? Sum[at] / valued : static_cast<double>(metered::kNoValue);
}

namespace {

// Adds a day entering the average as `use` says.
void AddDay(const MeteredSeries& series, int day, DayUse use, int group, ProfileSums& p) {
  // Out days add nothing, not even to the group's day count.
  if (use == DayUse::Out) return;
  const size_t first = static_cast<size_t>(group) * static_cast<size_t>(p.Intervals);
  double* target = p.Sum.data() + first;
  const std::span<const float> values = series.Day(day);
  if (use == DayUse::Whole) {
    for (int j = 0; j < p.Intervals; ++j) target[j] += values[static_cast<size_t>(j)];
  } else {
    for (int j = 0; j < p.Intervals; ++j) {
      const float v = values[static_cast<size_t>(j)];
      if (metered::IsNoValue(v)) {
        // A gap point adds nothing to the sum but is counted, so Mean leaves this day out of that
        // point's divisor.
        ++p.Gaps[first + static_cast<size_t>(j)];
      } else {
        target[j] += v;
      }
    }
  }
  // The day counts once for its group, however many gaps it has.
  ++p.Days[static_cast<size_t>(group)];
}

using SumsOf = ProfileSums (*)(const MeteredSeries&);

// Reads every customer once and sums its days; the units follow the largest value of them all.
std::optional<InspectionOutput> Profiles(metered::MeteredWindow& w, SumsOf sumsOf,
                                         std::vector<common::GraphRequest> (*graphs)(const std::vector<ProfileSums>&,
                                                                                     const QStringList&, double)) {
  // No selection and no current row (nullopt) ends the command with no output.
  const std::optional<QList<int>> rows = SelectedOrCurrentRows(w);
  if (!rows) return std::nullopt;
  session::Session& s = w.MeteredSession();
  const session::BusyGuard busy(s.Busy, kTaskInspection);
  std::vector<ProfileSums> sums;
  QStringList ids;
  double largest = 0;
  for (const int row : *rows) {
    const MeteredSeries series = ReadCustomerSeries(s, w.Database(), CustomerIdOf(w, row), 0, false);
    // A customer whose days could not be read (its failure was told) stops the command: graphs of
    // the others would stand for the selection.
    if (series.Read.Failed) return std::nullopt;
    ids << series.Id;
    // The display unit follows the largest peak read among all customers.
    largest = std::max<double>(largest, series.Read.PeakValue);
    sums.push_back(sumsOf(series));
    // Lets the prompter yield between customers while the reads go on.
    s.prompter().yield();
  }
  return InspectionOutput{graphs(sums, ids, largest), std::nullopt};
}

common::GraphRequest ProfileGraph(const QString& title, const QStringList& ids, int points,
                                  const estimation::DisplayUnits& u) {
  common::GraphRequest g;
  g.GraphTitle = title;
  g.GraphXTitle = QStringLiteral("Time");
  g.GraphYTitle = u.DisplayEnergyUnit + QStringLiteral("/h");
  g.GraphType = common::kGraphLine;
  g.GraphSource = common::kGraphSourceArray;
  g.GraphSeriesNames = ids;
  // One row per point and one column per customer, filled by the graph builders with 1-based
  // indices.
  g.GraphValues = common::GraphValueArray(points, static_cast<int>(ids.size()));
  return g;
}

}  // namespace

ProfileSums DayProfileSums(const MeteredSeries& series) {
  ProfileSums p;
  p.Intervals = series.Intervals;
  p.Sum.assign(static_cast<size_t>(kDayGroups) * static_cast<size_t>(p.Intervals), 0.0);
  p.Gaps.assign(p.Sum.size(), 0);
  p.Days.assign(kDayGroups, 0);
  for (int d = 0; d < series.Days; ++d) {
    const DayUse use = UseOf(series, d);
    // Each day goes to the group DayGroupOf gives for its date.
    if (use != DayUse::Out) AddDay(series, d, use, DayGroupOf(series.DateOf(d)), p);
  }
  return p;
}

ProfileSums WeekProfileSums(const MeteredSeries& series) {
  ProfileSums p;
  p.Intervals = series.Intervals;
  p.Sum.assign(static_cast<size_t>(kSeasons) * 7 * static_cast<size_t>(p.Intervals), 0.0);
  p.Gaps.assign(p.Sum.size(), 0);
  p.Days.assign(kSeasons * 7, 0);
  if (series.Days == 0) return p;
  // Qt numbers Monday 1 to Sunday 7, so this is the index of the first Monday: a span starting on
  // Wednesday (3) gives 5, and one starting on Monday gives 0.
  const int firstMonday = (8 - series.First.dayOfWeek()) % 7;
  // Only whole Monday-to-Sunday weeks are summed; days before the first Monday and a partial last
  // week are left out.
  for (int m = firstMonday; m + 6 < series.Days; m += 7) {
    // The whole week takes its Monday's season, even when the week runs into the next season.
    const int season = SeasonOf(series.DateOf(m));
    for (int k = 0; k < 7; ++k) {
      AddDay(series, m + k, UseOf(series, m + k), season * 7 + k, p);
    }
  }
  return p;
}

std::vector<common::GraphRequest> DayProfileGraphs(const std::vector<ProfileSums>& sums, const QStringList& ids,
                                                   double largest) {
  const estimation::DisplayUnits u = StatisticsDisplayUnits(largest);
  // The point count comes from the first customer's sums, or 24 when there are none.
  const int n = sums.empty() ? 24 : sums.front().Intervals;
  std::vector<common::GraphRequest> graphs;
  for (int group = 0; group < kDayGroups; ++group) {
    common::GraphRequest g = ProfileGraph(QStringLiteral("Average day profiles ") + DayGroupName(group), ids, n, u);
    for (int k = 1; k <= n; ++k) g.GraphXLabels << QString::number(k);
    for (size_t i = 0; i < sums.size(); ++i) {
      for (int k = 1; k <= n; ++k)
        g.GraphValues(k, static_cast<int>(i) + 1) = sums[i].Mean(group, k - 1) / u.DisplayEnergyDivisor;
    }
    graphs.push_back(std::move(g));
  }
  return graphs;
}

std::vector<common::GraphRequest> WeekProfileGraphs(const std::vector<ProfileSums>& sums, const QStringList& ids,
                                                    double largest) {
  const estimation::DisplayUnits u = StatisticsDisplayUnits(largest);
  const int n = sums.empty() ? 24 : sums.front().Intervals;
  const QLocale c = QLocale::c();
  std::vector<common::GraphRequest> graphs;
  for (int season = 0; season < kSeasons; ++season) {
    common::GraphRequest g = ProfileGraph(
        QStringLiteral("Average week profiles ") + kSeasonNames[static_cast<size_t>(season)], ids, 7 * n, u);
    // Point k is weekday k / n + 1 (QLocale's 1 is Monday) and interval k % n + 1; with n = 24, k
    // = 30 is Tuesday, interval 7.
    for (int k = 0; k < 7 * n; ++k)
      g.GraphXLabels << c.dayName(k / n + 1, QLocale::ShortFormat) + QLatin1Char(' ') + QString::number(k % n + 1);
    for (size_t i = 0; i < sums.size(); ++i) {
      for (int k = 0; k < 7 * n; ++k)
        g.GraphValues(k + 1, static_cast<int>(i) + 1) =
            sums[i].Mean(season * 7 + k / n, k % n) / u.DisplayEnergyDivisor;
    }
    graphs.push_back(std::move(g));
  }
  return graphs;
}

std::optional<InspectionOutput> AverageProfiles(metered::MeteredWindow& w) {
  return Profiles(w, DayProfileSums, DayProfileGraphs);
}

std::optional<InspectionOutput> WeeklyAverageProfiles(metered::MeteredWindow& w) {
  return Profiles(w, WeekProfileSums, WeekProfileGraphs);
}

}  // namespace kw::inspection
