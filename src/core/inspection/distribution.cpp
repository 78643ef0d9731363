/*
 * Builds, for each load type of a calendar, a duration graph and a 45-bin frequency histogram of a
 * customer's day energies. Distribution reads the current row's customer series, builds a calendar
 * from the country's temperature bands and assigns each day a load type. DistributionOfSeries
 * groups the counted day energies by load type, and DistributionGraphs turns each group into its
 * two graph requests. The session stays marked busy until Distribution returns.
 */
#include "inspection/distribution.h"

#include <algorithm>

#include "common/sorting.h"
#include "estimation/load_type_index.h"
#include "model/calendar.h"
#include "session/busy.h"
#include "session/format.h"

namespace kw::inspection {

std::vector<common::GraphRequest> DistributionGraphs(std::vector<float> energies, const QString& title,
                                                     const QString& powerUnit) {
  // The edges of a load type without days run down from these starting values.
  float smallest = 100000;
  float largest = 0;
  for (const float e : energies) {
    smallest = std::min(smallest, e);
    largest = std::max(largest, e);
  }
  common::QuickSort(energies, false);
  const int k = static_cast<int>(energies.size());
  const QString xTitle = QStringLiteral("Power ") + powerUnit + QStringLiteral("h/day");

  common::GraphRequest duration;
  duration.GraphTitle = QStringLiteral("Duration graph of Energy demand per day for ") + title;
  duration.GraphXTitle = xTitle;
  duration.GraphYTitle = QStringLiteral("Duration ");
  duration.GraphSeriesNames = {QStringLiteral("Power"), QStringLiteral("Duration")};
  duration.GraphType = common::kGraphXY;
  duration.GraphValues = common::GraphValueArray(k, 1, true);
  // Rows run from 1 to k, so row p holds the p-th energy after sorting, plotted against its rank
  // p.
  for (int p = 1; p <= k; ++p) {
    duration.GraphXLabels << QString();
    duration.GraphValues(p, 0) = p;
    duration.GraphValues(p, 1) = energies[static_cast<size_t>(p - 1)];
  }

  common::GraphRequest frequency;
  frequency.GraphTitle = QStringLiteral("Frequency graph of Energy demand per day for ") + title;
  frequency.GraphXTitle = xTitle;
  frequency.GraphYTitle = QStringLiteral("Frequency");
  frequency.GraphSeriesNames = {QStringLiteral("Power"), QStringLiteral("Duration")};
  frequency.GraphType = 1;
  frequency.GraphValues = common::GraphValueArray(kDistributionBins, 1, true);
  // The span is split into 44 widths over 45 bins, so the last bin reaches one width past the
  // largest. Example: smallest 10 and largest 54 give width 1, a first bin (10, 11] with centre
  // 10.5, and 54 in the 44th bin (53, 54]. When every energy is equal, the width is 0 and only the
  // first bin counts them.
  const double width = (static_cast<double>(largest) - smallest) / (kDistributionBins - 1);
  double lower = smallest;
  for (int m = 1; m <= kDistributionBins; ++m) {
    const double upper = lower + width;
    const double centre = (lower + upper) / 2;
    // A bin holds the energies above its lower edge up to its upper edge; the first also those on
    // its lower edge, the smallest.
    const auto count = std::count_if(energies.begin(), energies.end(),
                                     [&](float e) { return (e > lower && e <= upper) || (m == 1 && e == lower); });
    frequency.GraphXLabels << session::GeneralNumber(centre);
    frequency.GraphValues(m, 0) = centre;
    frequency.GraphValues(m, 1) = count;
    // Edges build up by adding the width, so each bin starts exactly where the previous one ended.
    lower = upper;
  }
  return {duration, frequency};
}

std::vector<common::GraphRequest> DistributionOfSeries(const MeteredSeries& series, std::span<const int> loadTypes,
                                                       const std::vector<QString>& seasonIds,
                                                       const std::vector<QString>& daytypeIds, int maxLoadType) {
  const estimation::DisplayUnits units = MeteredDisplayUnits(series.Read.PeakValue);
  // One pass over the days sorts their energies into the load types.
  std::vector<std::vector<float>> energies(static_cast<size_t>(maxLoadType) + 1);
  for (int d = 0; d < series.Days; ++d) {
    const int t = loadTypes[static_cast<size_t>(d)];
    // Days whose load type falls outside 1 to maxLoadType, or that have no stored row, are left
    // out.
    if (t < 1 || t > maxLoadType || !series.Stored[static_cast<size_t>(d)]) continue;
    const std::optional<double> energy = series.CountedDayEnergy(d);
    if (!energy) continue;
    // In the unit the axis names: the power unit's hours per day.
    energies[static_cast<size_t>(t)].push_back(static_cast<float>(*energy / units.DisplayPowerDivisor));
  }
  std::vector<common::GraphRequest> graphs;
  // Every load type adds two graphs, even one with no days, so the result holds 2 × maxLoadType
  // requests in load-type order.
  for (int t = 1; t <= maxLoadType; ++t) {
    // seasonIds and daytypeIds must hold at least maxLoadType + 1 entries, indexed by load type.
    const QString title = seasonIds[static_cast<size_t>(t)] + QLatin1Char(' ') + daytypeIds[static_cast<size_t>(t)];
    for (common::GraphRequest& g :
         DistributionGraphs(std::move(energies[static_cast<size_t>(t)]), title, units.DisplayPowerUnit))
      graphs.push_back(std::move(g));
  }
  return graphs;
}

std::optional<InspectionOutput> Distribution(metered::MeteredWindow& w) {
  const int row = w.CurrentRow();
  if (row < 0) return std::nullopt;
  session::Session& s = w.MeteredSession();
  const session::BusyGuard busy(s.Busy, kTaskInspection);
  // The command's own calendar: the session's load types stay those of the case.
  const std::optional<model::TempBandTable> bands = model::ReadTempBands(s, s.Case.CurrentCountryId);
  if (!bands) return std::nullopt;
  std::optional<model::CalendarDefinition> calendar = model::DefineDobject(s, *bands);
  if (!calendar) return std::nullopt;
  const MeteredSeries series = ReadCustomerSeries(s, w.Database(), CustomerIdOf(w, row), 0, false);
  // A read that fails (said) shows no distribution of the days read before it.
  if (series.Read.Failed) return std::nullopt;
  // Entries start at 0, and any left at 0 are later skipped as outside the load-type range.
  std::vector<int> loadTypes(static_cast<size_t>(series.Days), 0);
  // The load types are assigned with a temperature of zero for every day.
  const std::vector<float> noTemperatures(static_cast<size_t>(series.Days), 0.0f);
  if (!estimation::DefineLoadTypeIndexSeries(s, series.First, series.Days, loadTypes, *calendar, *bands,
                                             noTemperatures))
    return std::nullopt;
  // The output holds only the graphs; its second member is left empty.
  return InspectionOutput{DistributionOfSeries(series, loadTypes, calendar->LoadTypeSeasonId,
                                               calendar->LoadTypeDaytypeId, calendar->MaxLoadType),
                          std::nullopt};
}

}  // namespace kw::inspection
