#pragma once
// What the climate window draws and hands on of a station's daily temperatures: the days of the
// period in its period boxes, the day-temperature graph and the station's export text.

#include <QString>
#include <optional>

#include "common/graph_request.h"
#include "reference/climate_days.h"
#include "session/session.h"

namespace kw::reference {

// The station's days in the period that the period boxes ask for (the whole series with "*").
// Says kNotADate for a box that holds no date; with `warnWhenLong`, asks before reading a period
// of more than five calendar years. A period without stored days is said to have none. nullopt
// when nothing is to be shown.
std::optional<ClimateDays> ReadChosenDays(session::Session& s, const QString& climateId, const QString& startBox,
                                          const QString& endBox, bool warnWhenLong);

// What the commands say of a period that holds no temperature of the station.
QString NoTemperatureData(const QString& climateId);

// A graph of a station's temperatures over dates: titled for the station, one named series, no
// points yet.
common::GraphRequest TemperatureGraph(const QString& stationName, const QString& yTitle, const QString& seriesName);

// The day-temperature graph of days read: one point a day from the first to the last day read,
// labelled with its date; a day without a stored temperature, or marked missing (-100), is an
// empty label and 0.
common::GraphRequest DayTemperatureGraph(const QString& stationName, const ClimateDays& days);

// A graph of a station and the days it was drawn from.
struct ClimateGraph {
  common::GraphRequest request;
  DayPeriod read;  // the first and last day read
};

// The "Graph" command: the day-temperature graph of the station over the boxes' period.
std::optional<ClimateGraph> ShowDayTemperatures(session::Session& s, const QString& climateId,
                                                const QString& stationName, const QString& startBox,
                                                const QString& endBox);

// The export of a station: its file name proposed ("Climatedata-" and the trimmed id) and, once
// the user agreed, its days as table text. No station, or a station without days, is said and
// gives no text. Throws DbError.
QString ClimateExportName(const QString& climateId);
std::optional<QString> ClimateExportText(session::Session& s, const QString& climateId);

}  // namespace kw::reference
