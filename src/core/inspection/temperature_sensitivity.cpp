/*
 * Shows how one customer's day energy follows the day's temperature. Its days are split by
 * DayGroupOf; for each group with points it draws energy against temperature and fits a
 * least-squares line. Correlation, constant, average, slope and slope as a percentage of the
 * average are written as tab-separated text lines. The average is taken once over all days that
 * pass CheckDayValues and is the same in every group's block. TemperatureSensitivity reads the
 * customer with its estimated days kept and hands the result to SensitivityOutput.
 */
#include "inspection/temperature_sensitivity.h"

#include "common/statistics.h"
#include "inspection/seasons.h"
#include "session/busy.h"
#include "session/format.h"

namespace kw::inspection {

namespace {

// Must equal the filler the climate reader writes for days without a temperature. It is also
// passed to LinearRegression.
constexpr float kNoTemperature = -100;

}  // namespace

InspectionOutput SensitivityOutput(const session::Session& s, const CustomerClimate& c) {
  const MeteredSeries& m = c.Series;
  const estimation::DisplayUnits u = MeteredDisplayUnits(m.Read.PeakValue);
  const QString perDay = QStringLiteral(" ") + u.DisplayEnergyUnit + QStringLiteral("/day");

  // The average day energy over the days whose every value is above 0.
  double total = 0;
  int counted = 0;
  // Every day's energy is kept, including days left out of the average, because the groups take
  // any day with positive energy.
  std::vector<double> energy(static_cast<size_t>(m.Days));
  for (int d = 0; d < m.Days; ++d) {
    energy[static_cast<size_t>(d)] = m.DayEnergy(d) / u.DisplayEnergyDivisor;
    // CheckDayValues numbers the days from 1, hence d + 1; a nonzero answer leaves the day out of
    // the average.
    if (model::CheckDayValues(2, m.Values, d + 1, m.Intervals, 0)) continue;
    total += energy[static_cast<size_t>(d)];
    ++counted;
  }
  // With no counted day, the average is 0, which also blanks the percentage line below.
  const double average = counted > 0 ? total / counted : 0.0;

  InspectionOutput out;
  QString text;
  const QString crlf = QStringLiteral("\r\n");
  // Each call adds one text line: its cells joined by tabs and ended by CR LF.
  const auto line = [&](const QStringList& cells) { text += cells.join(QLatin1Char('\t')) + crlf; };
  // The vectors are reused for each group and cleared at its start.
  std::vector<float> x, y;
  std::vector<QDate> dates;
  for (int group = 0; group < kDayGroups; ++group) {
    x.clear();
    y.clear();
    dates.clear();
    for (int d = 0; d < m.Days; ++d) {
      const float t = c.Temperatures.Temperatures[static_cast<size_t>(d)];
      const double e = energy[static_cast<size_t>(d)];
      // Days without a temperature, with zero or negative energy, or of another group are no
      // points of this group.
      if (t == kNoTemperature || e <= 0 || DayGroupOf(m.DateOf(d)) != group) continue;
      x.push_back(t);
      y.push_back(static_cast<float>(e));
      dates.push_back(m.DateOf(d));
    }
    // A group without points adds neither a graph nor any text.
    if (x.empty()) continue;
    const QString title = QStringLiteral("Average day profiles  ") + DayGroupName(group);

    common::GraphRequest g;
    g.GraphTitle = title;
    g.GraphXTitle = QStringLiteral("Temperature");
    g.GraphYTitle = QStringLiteral("Energy demand per day [") + u.DisplayEnergyUnit + QLatin1Char(']');
    g.GraphSeriesNames = {QStringLiteral("Centigrades"), u.DisplayEnergyUnit};
    g.GraphType = common::kGraphXY;
    g.GraphSource = common::kGraphSourceArray;
    g.GraphValues = common::GraphValueArray(static_cast<int>(x.size()), 1, true);
    for (size_t k = 0; k < x.size(); ++k) {
      g.GraphXLabels << ShortDate(s, dates[k]);
      // Rows start at 1, with the temperature in column 0 and the day energy in column 1.
      g.GraphValues(static_cast<int>(k) + 1, 0) = x[k];
      g.GraphValues(static_cast<int>(k) + 1, 1) = y[k];
    }
    out.Graphs.push_back(std::move(g));

    const common::RegressionStats r = common::LinearRegression(x, y, kNoTemperature, 0);
    // One or two points fit no line: its figures stay blank.
    const auto figure = [&](double v) { return r.ok ? session::GeneralNumber(v) : QString(); };
    line({title});
    line({QStringLiteral("Correlation coefficient: "), figure(r.r), QString::number(x.size())});
    line({QStringLiteral("Regression constant:         "), figure(r.intercept)});
    line({QStringLiteral("Average:                     "), session::Format(average, QStringLiteral("####0.00")),
          perDay});
    line({QStringLiteral("Regression coefficient    :  "),
          r.ok ? session::Format(r.slope, QStringLiteral("####0.0000")) : QString(),
          perDay + QStringLiteral("/Centigrade")});
    // Relative to an average of 0 the slope has no value.
    if (r.ok && average != 0) {
      line({QStringLiteral("Regression coefficient    :  "),
            session::Format(r.slope / average * 100, QStringLiteral("####0.00")), QStringLiteral(" %")});
    } else {
      // An empty line stands in for the percentage, so every group's block has the same number of
      // lines.
      text += crlf;
    }
    // Two blank lines separate one group's block from the next.
    text += crlf + crlf;
  }
  out.Table = text;
  return out;
}

std::optional<InspectionOutput> TemperatureSensitivity(metered::MeteredWindow& w) {
  const int row = w.CurrentRow();
  if (row < 0) return std::nullopt;
  session::Session& s = w.MeteredSession();
  const session::BusyGuard busy(s.Busy, kTaskInspection);
  // Estimated days are points like the others.
  CustomerClimate c = ReadCustomerClimate(s, w.Database(), CustomerIdOf(w, row), false);
  if (c.Status == CustomerClimate::NoTemperatures)
    s.prompter().message(QStringLiteral("Error collecting climate data."));
  // NoStation and Failed were told by their readers.
  if (c.Status != CustomerClimate::Read) return std::nullopt;
  return SensitivityOutput(s, c);
}

}  // namespace kw::inspection
