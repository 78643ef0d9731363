/*
 * Reads the days that the climate window's period boxes select, with a message for a bad date, a
 * long span, a failed read or an empty result. It turns those days into a line-graph request or
 * into export text. ShowDayTemperatures records the chosen station, runs ReadChosenDays and passes
 * the days to DayTemperatureGraph. ClimateExportText checks the station id and whether any day is
 * stored, asks before copying, and returns every CLIMATEDATA row of the station as table text.
 */
#include "reference/climate_graphs.h"

#include "session/table_text.h"
#include "session/text.h"

namespace kw::reference {

using common::GraphRequest;
using session::Button;
using session::Buttons;
using session::Session;

namespace {

// More calendar years than this between the period's ends make the graph ask first.
constexpr int kLongPeriodYears = 5;

}  // namespace

std::optional<ClimateDays> ReadChosenDays(Session& s, const QString& climateId, const QString& startBox,
                                          const QString& endBox, bool warnWhenLong) {
  session::Prompter& p = s.prompter();
  const PeriodBoxes boxes = ReadPeriodBoxes(startBox, endBox);
  if (boxes.fault != PeriodBoxes::Fault::None) {
    // A start fault and an end fault both show the same refusal.
    p.message(kNotADate);
    return std::nullopt;
  }
  const DayPeriod& period = boxes.period;
  // ReadPeriodBoxes sets both ends or neither, so a period that is not whole has both dates.
  // Calendar years are compared, not days: 2015-12-31 to 2021-01-01 gives 6 and asks, while
  // 2015-01-01 to 2020-12-31 gives 5 and does not.
  if (warnWhenLong && !period.whole() && period.last->year() - period.first->year() > kLongPeriodYears &&
      p.ask(QStringLiteral("Warning: set of climatedata is big, the retrival of data can be time consuming!"),
            Buttons::OkCancel) != Button::Ok)
    return std::nullopt;
  ClimateDays days;
  try {
    days = ReadClimateDays(s.MainConnection, climateId, period);
  } catch (const session::DbError& e) {
    p.message(kw::session::FailureText(e, QStringLiteral("Error retrieving data: ") + session::NumberAndDescription(e)));
    return std::nullopt;
  }
  if (days.empty()) {
    p.message(NoTemperatureData(climateId));
    return std::nullopt;
  }
  return days;
}

QString NoTemperatureData(const QString& climateId) {
  return QStringLiteral("There are no temperature data for ") + climateId + QStringLiteral(" in the period.");
}

GraphRequest TemperatureGraph(const QString& stationName, const QString& yTitle, const QString& seriesName) {
  GraphRequest r;
  r.GraphTitle = QStringLiteral("Temperature data for ") + stationName;
  r.GraphXTitle = QStringLiteral("Date");
  r.GraphYTitle = yTitle;
  r.GraphType = common::kGraphLine;
  r.GraphSeriesNames = {seriesName};
  r.GraphSource = common::kGraphSourceArray;
  return r;
}

GraphRequest DayTemperatureGraph(const QString& stationName, const ClimateDays& days) {
  GraphRequest r =
      TemperatureGraph(stationName, QStringLiteral("Day temperature"), QStringLiteral("Average day temperature"));
  if (days.empty()) return r;
  const qint64 first = days.day.front();
  // There is one point per calendar day from the first to the last stored day. Days without a row
  // stay blank. Example: Julian days 100, 101 and 104 give 5 points, with 102 and 103 empty.
  const int points = static_cast<int>(days.day.back() - first + 1);
  r.GraphValues = common::GraphValueArray(points, 1);
  QStringList labels;
  labels.reserve(points);
  for (int j = 0; j < points; ++j) labels << QString();
  for (size_t k = 0; k < days.size(); ++k) {
    // A day marked missing is drawn as a day without a stored temperature.
    if (days.temperature[k] == kMissingDayTemperature) continue;
    const int j = static_cast<int>(days.day[k] - first);
    labels[j] = DayText(days.date(k));
    // The array is indexed from 1 in both dimensions, hence j + 1 for the point and 1 for the
    // single series.
    r.GraphValues(j + 1, 1) = days.temperature[k];
  }
  r.GraphXLabels = labels;
  return r;
}

std::optional<ClimateGraph> ShowDayTemperatures(Session& s, const QString& climateId, const QString& stationName,
                                                const QString& startBox, const QString& endBox) {
  s.Selection.SelectedClimateId = climateId;
  const auto days = ReadChosenDays(s, climateId, startBox, endBox, true);
  if (!days) return std::nullopt;
  // The period returned is the first and last stored day read, not the dates typed in the boxes.
  return ClimateGraph{DayTemperatureGraph(stationName, *days), {days->date(0), days->date(days->size() - 1)}};
}

QString ClimateExportName(const QString& climateId) {
  return QStringLiteral("Climatedata-") + session::TrimBlanks(climateId) + QStringLiteral(".txt");
}

std::optional<QString> ClimateExportText(Session& s, const QString& climateId) {
  s.Selection.SelectedClimateId = climateId;
  // A file of the label line alone would pass for an export of the station.
  if (session::TrimBlanks(climateId).isEmpty()) {
    s.prompter().message(QStringLiteral("Select the station to export."));
    return std::nullopt;
  }
  // The stored period only decides whether the station has any day. It can throw DbError, which is
  // not caught here.
  if (!StoredClimatePeriod(s.MainConnection, climateId)) {
    s.prompter().message(QStringLiteral("There are no temperature data for ") + climateId + QStringLiteral("."));
    return std::nullopt;
  }
  if (s.prompter().ask(
          QStringLiteral("A copy of climatedata from the station ") + climateId + QStringLiteral(" will be made."),
          Buttons::OkCancel) != Button::Ok)
    return std::nullopt;
  // The export takes every stored day of the station, whatever the period boxes hold.
  return session::ExportTableToText(s, QStringLiteral("CLIMATEDATA"), s.MainConnection, ClimateDaysWhere(climateId));
}

}  // namespace kw::reference
