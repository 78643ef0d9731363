#pragma once
// A customer's days against the day's mean temperature at its climate station: the day's energy
// ("Energy/temperature") or its highest value within some hours of the day ("Power/temperature").

#include <optional>

#include "inspection/inspection_common.h"
#include "model/climate.h"

namespace kw::inspection {

// A customer's metered days with the temperatures of its station over its span, -100 for days
// without one.
struct CustomerClimate {
  // NoStation: said by the climate reader; Failed: a read that failed, said by its reader.
  enum { Read, NoStation, NoTemperatures, Failed } Status = Read;
  MeteredSeries Series;
  model::ClimateSeries Temperatures;
  model::ClimatePeriod Station;  // without a station, the customer's span
};
CustomerClimate ReadCustomerClimate(session::Session& s, const session::MeteredDatabase& db, const QString& id,
                                    bool removeEstimated);

// The XY graphs of a customer read with its temperatures; `name` goes into the title.
common::GraphRequest EnergyTemperatureGraph(const CustomerClimate& c, const QString& name);
// Intervals `onTime` … `offTime` (1 … IntervalsPerDay) of each day; a window holding a missing
// value is left out.
common::GraphRequest PowerTemperatureGraph(const CustomerClimate& c, const QString& name, int onTime, int offTime);

// The hours of the day a window of "Power/temperature" runs through, first … last (1 … 24; the
// hour h from (h − 1):00 to h:00).
struct WindowHours {
  int first = 1;
  int last = 24;
};
// The hours of an answer "first,last": whole numbers from 1 to 24, an empty field its default (1,
// 24); nullopt for any other answer ("17,2x", "0,24"), which is asked again.
std::optional<WindowHours> ReadWindowHours(const QString& answer);

// "Energy/temperature" of the current row's customer.
std::optional<InspectionOutput> ETGraph(metered::MeteredWindow& w);
// "Power/temperature": asks the hours of the day, then draws the intervals of those hours, at the
// case's resolution, for the current row's customer.
std::optional<InspectionOutput> PTGraph(metered::MeteredWindow& w);

}  // namespace kw::inspection
