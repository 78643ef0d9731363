#pragma once
// The demo model's load over the days of its case: each day's day type, season and weighted
// temperature as the estimation classifies it, the noise of a meter, and the load fed into the
// case's grid as the grid's infeed meter would record it.

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

#include "demo/demo_model.h"

namespace kw::demo {

// A small generator of its own, so that the noise is the same on every machine.
class DemoNoise {
 public:
  explicit DemoNoise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  // Uniform in -1 … 1.
  double Uniform();
  // A factor of mean 1 whose standard deviation is `spread`, never below 0: a log-normal
  // deviation, so that a large spread keeps the mean load.
  double Factor(double spread);
  // A gamma-distributed number of shape `shape` (> 0) and scale 1: mean and variance `shape`.
  double Gamma(double shape);

 private:
  // Uniform in 0 … 1, never 0.
  double Open();
  // Standard normal.
  double Normal();

  std::uint64_t state_;
};

struct DemoDay {
  QDate date;
  QString dayType;
  QString season;
  double temperature = 0;  // today, yesterday and the day before weighted as the climate weights them
  double ownTemperature = 0;  // the station's temperature of the day alone
};

// The days of the demo case, from its first day.
std::vector<DemoDay> DemoCaseDays(const DemoModel& m);

// The load of one customer of `type` on `day`, kW by hour, at the day's weighted temperature as
// the estimation evaluates the profiles.
DayCurve DemoCustomerLoad(const DemoCustomerType& type, const DemoDay& day);

// The same at the day's own temperature: the load of a metered customer of the demo. The
// analysis places each metered day in its band and regresses the load on the day's own
// temperature, so that load made that way is remade into the profile it was made from.
DayCurve DemoMeteredLoad(const DemoCustomerType& type, const DemoDay& day);

// The load fed into the case's grid over `days`, kW by hour: the customers of every line (a line
// given by its yearly energy has as many as that energy needs over the days) and the losses of
// each voltage level as the estimation adds them, from the lowest level up, with the little
// noise of a meter.
std::vector<DayCurve> DemoInfeed(const DemoModel& m, const std::vector<DemoDay>& days);

}  // namespace kw::demo
