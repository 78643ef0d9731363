#include "inspection/day_series_graphs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/sorting.h"
#include "metered/customer_commands.h"
#include "session/busy.h"
#include "session/format.h"

namespace kw::inspection {

void EnergyDemandGraph(metered::MeteredWindow& w, const QString& mode) {
  session::Session& s = w.MeteredSession();
  const session::Button answer =
      s.prompter().ask(QStringLiteral("Should estimated values be removed? "), session::Buttons::YesNoCancel,
                       QStringLiteral("Show graph of customer load"));
  if (answer != session::Button::Yes && answer != session::Button::No) return;
  const session::BusyGuard busy(s.Busy, kTaskInspection);
  QString id;
  metered::ShowGraph(w, mode, answer == session::Button::Yes, id);
}

common::GraphRequest DurationGraph(const MeteredSeries& series, int checkMode, const QString& name) {
  // Only the values of the days the read counted: a day without a row or with a missing marker
  // would put zeros or markers into the curve, as the hour skipped on the day summer time begins
  // would put no value.
  std::vector<float> counted;
  counted.reserve(static_cast<size_t>(std::max(series.Read.Count, 0)));
  for (int d = 0; d < series.Days; ++d) {
    if (!series.Stored[static_cast<size_t>(d)] ||
        model::CheckDayValues(checkMode, series.Values, d + 1, series.Intervals, 0))
      continue;
    const std::span<const float> day = series.Day(d);
    counted.insert(counted.end(), day.begin(), day.end());
  }
  std::erase_if(counted, metered::IsNoValue);
  common::QuickSort(counted, true);
  const int n = static_cast<int>(counted.size());
  const estimation::DisplayUnits units = MeteredDisplayUnits(series.Read.PeakValue);

  common::GraphRequest r;
  r.GraphTitle = QStringLiteral("Duration graph of power consumption per interval for ") + name;
  r.GraphXTitle = QStringLiteral("Percent of time");
  r.GraphYTitle = QStringLiteral("Power consumption per interval ") + units.DisplayPowerUnit;
  r.GraphSeriesNames = {units.DisplayPowerUnit};
  r.GraphType = common::kGraphLine;
  r.GraphSource = common::kGraphSourceArray;
  r.GraphValues = common::GraphValueArray(100, 1);
  // Fewer than 100 values are each one point: the step never drops below 1, and the points past
  // the last value stay open (NaN, drawn as no point).
  const double step = std::max((n - 1) / 99.0, 1.0);
  double position = 1;
  for (int k = 1; k <= 100; ++k) {
    r.GraphXLabels << session::Format(k, QStringLiteral("####"));
    const int p = static_cast<int>(std::nearbyint(position));
    r.GraphValues(k, 1) = p <= n ? counted[static_cast<size_t>(p - 1)] / units.DisplayPowerDivisor
                                 : std::numeric_limits<double>::quiet_NaN();
    position += step;
  }
  return r;
}

std::optional<InspectionOutput> EnergyDuration(metered::MeteredWindow& w) {
  const int row = w.CurrentRow();
  if (row < 0) return std::nullopt;
  session::Session& s = w.MeteredSession();
  const session::BusyGuard busy(s.Busy, kTaskInspection);
  const MeteredSeries series = ReadCustomerSeries(s, w.Database(), CustomerIdOf(w, row), 0, false);
  // A read that fails (said) draws no curve of the days read before it.
  if (series.Read.Failed) return std::nullopt;
  return InspectionOutput{{DurationGraph(series, 0, CellText(w, row, QStringLiteral("NAME")))}, std::nullopt};
}

}  // namespace kw::inspection
