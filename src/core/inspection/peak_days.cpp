/*
 * Finds the peak day of each selected customer and builds the peak table and graph. PeakDays reads
 * each row's series with day check 0 and turns it into a CustomerPeak through PeakOf. It then adds
 * the station temperature for the peak date and hands every peak to PeakDaysOutput, which scales
 * them all by the unit of the largest peak. The session stays busy for the whole loop, and a
 * failed read for any customer ends the command with no output.
 */
#include "inspection/peak_days.h"

#include "model/climate.h"
#include "session/busy.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::inspection {

namespace {

// This is the fill value of the temperature read; a day that comes back holding it has no
// temperature.
constexpr float kMissingTemperature = -100;

// A customer without a climate station (no id, or "?") reads zeros for its days.
bool NoClimateStation(const QString& climateId) {
  // Blanks are trimmed first, so an id made only of spaces counts as no station.
  const QString id = session::TrimBlanks(climateId);
  return id.isEmpty() || id == QLatin1String("?");
}

}  // namespace

CustomerPeak PeakOf(const MeteredSeries& series) {
  CustomerPeak p;
  p.Id = series.Id;
  p.Read = series.Read;
  // Values are copied only for a positive peak whose date lies within day 0 … Days−1; otherwise
  // Day stays empty and HasPeak is false.
  if (series.Read.PeakValue > 0 && series.Read.PeakDate.isValid()) {
    const qint64 d = series.First.daysTo(series.Read.PeakDate);
    if (d >= 0 && d < series.Days) {
      const std::span<const float> day = series.Day(static_cast<int>(d));
      p.Day.assign(day.begin(), day.end());
    }
  }
  return p;
}

InspectionOutput PeakDaysOutput(const session::Session& s, const std::vector<CustomerPeak>& peaks) {
  double largest = 0;
  // n starts at 24 and ends as the length of the last peak day found. All series come from one
  // session with the case's intervals, so the lengths agree.
  int n = 24;
  for (const CustomerPeak& p : peaks) {
    // Customers without a peak still count toward the largest value, though their PeakValue is not
    // above 0.
    largest = std::max<double>(largest, p.Read.PeakValue);
    if (p.HasPeak()) n = static_cast<int>(p.Day.size());
  }
  const estimation::DisplayUnits u = StatisticsDisplayUnits(largest);

  common::GraphRequest g;
  g.GraphTitle = QStringLiteral("Peak load profile");
  g.GraphXTitle = QStringLiteral("Hour");
  g.GraphYTitle = u.DisplayEnergyUnit + QStringLiteral("/h");
  g.GraphType = common::kGraphLine;
  g.GraphSource = common::kGraphSourceArray;
  // Indexing is from 1: row k is interval k and column i + 1 is customer i, as in the loop below.
  g.GraphValues = common::GraphValueArray(n, static_cast<int>(peaks.size()));
  for (int k = 1; k <= n; ++k) g.GraphXLabels << QString::number(k);

  const QString crlf = QStringLiteral("\r\n");
  QString table = QStringLiteral("Peak load profile") + crlf + crlf +
                  QStringList{QStringLiteral("Customer ID"), QStringLiteral("Max date"), QStringLiteral("Max hour"),
                              QStringLiteral("Peak value ") + u.DisplayPowerUnit,
                              QStringLiteral("Temperature ") + QStringLiteral("Centigrade")}
                      .join(QLatin1Char('\t')) +
                  crlf;
  for (size_t i = 0; i < peaks.size(); ++i) {
    const CustomerPeak& p = peaks[i];
    g.GraphSeriesNames << p.Id;
    QStringList cells{p.Id};
    if (p.HasPeak()) {
      // The min keeps a shorter day from being read past its end.
      for (int k = 1; k <= std::min(n, static_cast<int>(p.Day.size())); ++k)
        g.GraphValues(k, static_cast<int>(i) + 1) = p.Day[static_cast<size_t>(k - 1)] / u.DisplayEnergyDivisor;
      // The peak is divided by the power divisor and shown with no decimals; the temperature keeps
      // one decimal.
      cells << ShortDate(s, p.Read.PeakDate) << QString::number(p.Read.PeakHour)
            << session::Format(p.Read.PeakValue / u.DisplayPowerDivisor, QStringLiteral("###########"))
            << (p.Temperature ? session::Format(*p.Temperature, QStringLiteral("##.#")) : QString());
    } else {
      // No value above 0: no peak to date, and the curve stays 0.
      cells << QString() << QString() << QString() << QString();
    }
    table += cells.join(QLatin1Char('\t')) + crlf;
  }
  return InspectionOutput{{std::move(g)}, table};
}

std::optional<InspectionOutput> PeakDays(metered::MeteredWindow& w) {
  const std::optional<QList<int>> rows = SelectedOrCurrentRows(w);
  if (!rows) return std::nullopt;
  session::Session& s = w.MeteredSession();
  const session::BusyGuard busy(s.Busy, kTaskInspection);
  std::vector<CustomerPeak> peaks;
  for (const int row : *rows) {
    // Day check 0, with estimated days kept.
    const MeteredSeries series = ReadCustomerSeries(s, w.Database(), CustomerIdOf(w, row), 0, false);
    // A customer whose days or temperature could not be read (told) stops the command: a table of
    // the others would stand for the selection.
    if (series.Read.Failed) return std::nullopt;
    CustomerPeak p = PeakOf(series);
    if (p.HasPeak()) {
      model::ClimateSeries t;
      try {
        // Only the peak date is read, filled with the missing temperature so that a day without a
        // row can be told apart from 0 °C.
        t = model::ReadStationDays(s, series.Info.ClimateId, p.Read.PeakDate, p.Read.PeakDate, kMissingTemperature,
                                   QString());
      } catch (const session::DbError& e) {
        s.prompter().message(session::FailureText(e, e.description()));
        return std::nullopt;
      }
      // No station, or none stored for the day (no row, the missing mark or a cleared value): no
      // temperature, never 0 °C or the mark itself.
      if (!NoClimateStation(series.Info.ClimateId) && !t.Temperatures.empty() &&
          t.Temperatures.front() != kMissingTemperature)
        p.Temperature = t.Temperatures.front();
    }
    peaks.push_back(std::move(p));
    s.prompter().yield();
  }
  return PeakDaysOutput(s, peaks);
}

}  // namespace kw::inspection
