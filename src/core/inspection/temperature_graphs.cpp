/*
 * Reads a customer's metered days together with its climate station's day temperatures and turns
 * each day that has both into a point of an XY graph: the temperature against the day's counted
 * energy, or against the highest value within a window of the day's intervals. ReadCustomerClimate
 * reads the customer's info, the station's period, the customer's series and the temperatures, in
 * that order, and stops with a status at the first step that fails. ETGraph and PTGraph call it
 * for the current row under a busy guard and draw only when the status is Read. DayPoints filters
 * the days through a value function, and XYGraph lays the points out.
 */
#include "inspection/temperature_graphs.h"

#include <cmath>

#include "session/busy.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::inspection {

namespace {

// The filler handed to ReadStationDays for days without a temperature; the exact comparisons below
// only work because the reader writes this very value.
constexpr float kNoTemperature = -100;

// One graph point; its date becomes the point's x label, and the temperature and value fill its
// row.
struct Point {
  QDate date;
  float temperature;
  double value;
};

common::GraphRequest XYGraph(const std::vector<Point>& points, const QString& title, const QString& yTitle,
                             const QString& unit) {
  common::GraphRequest r;
  r.GraphTitle = title;
  r.GraphXTitle = QStringLiteral("Temperature");
  r.GraphYTitle = yTitle;
  r.GraphSeriesNames = {QStringLiteral("Centigrades"), unit};
  r.GraphType = common::kGraphXY;
  r.GraphSource = common::kGraphSourceArray;
  r.GraphValues = common::GraphValueArray(static_cast<int>(points.size()), 1, true);
  r.GraphXLabels.reserve(static_cast<qsizetype>(points.size()));
  for (size_t k = 0; k < points.size(); ++k) {
    // The graph rows are addressed from 1, so point k goes into row k + 1, with the temperature in
    // column 0 and the value in column 1.
    const int p = static_cast<int>(k) + 1;
    r.GraphXLabels << session::GeneralDate(points[k].date);
    r.GraphValues(p, 0) = points[k].temperature;
    r.GraphValues(p, 1) = points[k].value;
  }
  return r;
}

// The points of the days with a temperature whose `valueOf(d)` gives a value.
template <typename ValueOf>
std::vector<Point> DayPoints(const CustomerClimate& c, ValueOf valueOf) {
  const MeteredSeries& m = c.Series;
  std::vector<Point> points;
  for (int d = 0; d < m.Days; ++d) {
    const float t = c.Temperatures.Temperatures[static_cast<size_t>(d)];
    if (t == kNoTemperature) continue;
    if (const std::optional<double> value = valueOf(d)) points.push_back({m.DateOf(d), t, *value});
  }
  return points;
}

}  // namespace

CustomerClimate ReadCustomerClimate(session::Session& s, const session::MeteredDatabase& db, const QString& id,
                                    bool removeEstimated) {
  CustomerClimate c;
  c.Series.Id = id;
  c.Series.Info = model::ReadSingleCustInfo(db, id, s.RemoveEstimatedDays);
  const model::SingleCustInfo& info = c.Series.Info;
  c.Station = model::GetClimatePeriod(s, info.ClimateId);
  // Without a station, the series is never read, so the result holds only the Id and Info.
  if (c.Station.Status == 1) {
    c.Status = CustomerClimate::NoStation;
    return c;
  }
  // With this station status, the station period shown in messages becomes the customer's own
  // span.
  if (c.Station.Status == 2) {
    c.Station.First = info.FirstDate;
    c.Station.Last = info.LastDate;
  }
  // The series is read over the customer's whole span, the same days the temperatures are read for
  // below. The temperatures are indexed by the same day number d.
  ReadCustomerPeriod(s, db, c.Series, info.FirstDate, info.LastDate, 0.0f, 0, removeEstimated);
  if (c.Series.Read.Failed) {
    c.Status = CustomerClimate::Failed;
    return c;
  }
  // Temperatures that cannot be read are no station without temperatures.
  try {
    c.Temperatures =
        model::ReadStationDays(s, info.ClimateId, info.FirstDate, info.LastDate, kNoTemperature, QString());
  } catch (const session::DbError& e) {
    s.prompter().message(session::FailureText(e, e.description()));
    c.Status = CustomerClimate::Failed;
    return c;
  }
  // A nonzero status keeps the series and temperatures but marks them unusable; the callers tell
  // the user and draw nothing.
  if (c.Temperatures.Status != 0) c.Status = CustomerClimate::NoTemperatures;
  return c;
}

common::GraphRequest EnergyTemperatureGraph(const CustomerClimate& c, const QString& name) {
  const MeteredSeries& m = c.Series;
  const estimation::DisplayUnits u = MeteredDisplayUnits(m.Read.PeakValue);
  const std::vector<Point> points = DayPoints(c, [&](int d) -> std::optional<double> {
    // A day with no counted energy, or with energy 0, gives no point.
    const std::optional<double> energy = m.CountedDayEnergy(d);
    if (!energy || *energy == 0) return std::nullopt;
    return *energy / u.DisplayEnergyDivisor;
  });
  return XYGraph(points, QStringLiteral("Energy demand per day /Temperature graph for ") + name,
                 QStringLiteral("Energy demand per day [") + u.DisplayEnergyUnit + QLatin1Char(']'),
                 u.DisplayEnergyUnit);
}

common::GraphRequest PowerTemperatureGraph(const CustomerClimate& c, const QString& name, int onTime, int offTime) {
  const MeteredSeries& m = c.Series;
  const estimation::DisplayUnits u = MeteredDisplayUnits(m.Read.PeakValue);
  const std::vector<Point> points = DayPoints(c, [&](int d) -> std::optional<double> {
    const std::span<const float> day = m.Day(d);
    double sum = 0;
    float peak = 0;
    // The window is inclusive and 1-based, so interval j is at index j − 1. For example, 1 … 24 at
    // 24 intervals a day covers indices 0 … 23.
    for (int j = onTime; j <= offTime; ++j) {
      const float v = day[static_cast<size_t>(j - 1)];
      // A single missing value drops the whole day from the graph.
      if (v == model::MissingMeteredValue) return std::nullopt;
      sum += v;
      peak = std::max(peak, v);  // an interval without a value never replaces the peak
    }
    // The hour skipped on the day summer time begins has no value: the window's sum is the others'.
    if (std::isnan(sum)) {
      // The sum is recomputed without the no-value intervals. The peak needs no second pass,
      // because std::max keeps the old peak against a NaN.
      sum = 0;
      for (int j = onTime; j <= offTime; ++j) {
        const float v = day[static_cast<size_t>(j - 1)];
        if (!metered::IsNoValue(v)) sum += v;
      }
    }
    // A window summing to 0 gives no point. The value drawn is the peak; the sum only decides
    // whether the day counts.
    if (sum == 0) return std::nullopt;
    return peak / u.DisplayPowerDivisor;
  });
  return XYGraph(points, QStringLiteral("Max power per day /Temperature graph for ") + name,
                 QStringLiteral("Max power per day [") + u.DisplayPowerUnit + QLatin1Char(']'), u.DisplayPowerUnit);
}

std::optional<WindowHours> ReadWindowHours(const QString& answer) {
  const std::optional<std::pair<int, int>> hours = session::WholeNumberPair(answer, 1, 24, 1, 24);
  if (!hours) return std::nullopt;
  return WindowHours{hours->first, hours->second};
}

std::optional<InspectionOutput> ETGraph(metered::MeteredWindow& w) {
  const int row = w.CurrentRow();
  // Without a current row there is nothing to draw and nothing is said.
  if (row < 0) return std::nullopt;
  session::Session& s = w.MeteredSession();
  const session::BusyGuard busy(s.Busy, kTaskInspection);
  const CustomerClimate c = ReadCustomerClimate(s, w.Database(), CustomerIdOf(w, row), true);
  // NoStation and Failed have already been told by their readers, so only the missing temperatures
  // are described here, with both periods for comparison.
  if (c.Status == CustomerClimate::NoTemperatures) {
    const model::SingleCustInfo& info = c.Series.Info;
    s.prompter().message(QStringLiteral("Missing climate data in database for station: ") + info.ClimateId +
                         QStringLiteral("\nCustomer data period: ") + session::GeneralDate(info.FirstDate) +
                         QStringLiteral(" to ") + session::GeneralDate(info.LastDate) +
                         QStringLiteral("\nClimate  data period: ") + session::GeneralDate(c.Station.First) +
                         QStringLiteral(" to ") + session::GeneralDate(c.Station.Last));
  }
  // Any status other than Read ends here, after the message above when there was one.
  if (c.Status != CustomerClimate::Read) return std::nullopt;
  // One graph and no table.
  return InspectionOutput{{EnergyTemperatureGraph(c, CellText(w, row, QStringLiteral("NAME")))}, std::nullopt};
}

std::optional<InspectionOutput> PTGraph(metered::MeteredWindow& w) {
  const int row = w.CurrentRow();
  if (row < 0) return std::nullopt;
  session::Session& s = w.MeteredSession();
  const std::optional<WindowHours> hours = session::AskUntilRead(
      s.prompter(),
      QStringLiteral("Give start and end hours during day for the period that should be investigated for max-power:"),
      QStringLiteral("Power/temperature graph"), QStringLiteral("1,24"),
      QStringLiteral("The hours must lie between 1 and 24."), ReadWindowHours);
  // A cancelled question ends the command before anything is read.
  if (!hours) return std::nullopt;
  // Hour h of the day is the intervals from (h − 1):00 to h:00, at the case's resolution.
  const int n = s.Case.IntervalsPerDay;
  // For example, at 96 intervals a day with hours 7,9: onTime = round(96·6/24) + 1 = 25 and
  // offTime = round(96·9/24) = 36. Intervals 25 … 36 are 06:00 to 09:00.
  const int onTime = static_cast<int>(std::nearbyint(n * (hours->first - 1) / 24.0)) + 1;
  const int offTime = static_cast<int>(std::nearbyint(n * hours->last / 24.0));
  // The busy guard is taken only once the hours have been read.
  const session::BusyGuard busy(s.Busy, kTaskInspection);
  const CustomerClimate c = ReadCustomerClimate(s, w.Database(), CustomerIdOf(w, row), true);
  if (c.Status == CustomerClimate::NoTemperatures)
    s.prompter().message(QStringLiteral("Error collecting climate data."));
  if (c.Status != CustomerClimate::Read) return std::nullopt;
  return InspectionOutput{{PowerTemperatureGraph(c, CellText(w, row, QStringLiteral("NAME")), onTime, offTime)},
                          std::nullopt};
}

}  // namespace kw::inspection
