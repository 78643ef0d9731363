/*
 * Derives the demo case's days and its grid infeed. DemoCaseDays gives each day a day type
 * (holiday, then weekday, then default), a season, a temperature weighted over three days and the
 * station's own temperature. DemoInfeed adds up the customers of the case's lines level by level,
 * from the highest level id down. It carries each level's losses into the load of the next, then
 * multiplies every value by meter noise. DemoNoise keeps one generator state across its draws, so
 * the order of calls fixes every result.
 */
#include "demo/demo_load.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "demo/demo_climate.h"
#include "demo/demo_profiles.h"
#include "demo/description_file.h"
#include "session/dates.h"

namespace kw::demo {

namespace {

// The infeed meter's own spread around the grid's load.
constexpr double kInfeedMeterSpread = 0.01;

// The day type of a date: a holiday's own, else the one of its weekday.
QString DayTypeOf(const DemoCalendar& cal, const QDate& day) {
  const QDate easter = session::EasterDate(day.year());
  for (const DemoHoliday& h : cal.holidays) {
    const bool match =
        h.moveable ? easter.addDays(h.easterOffset) == day : (h.month == day.month() && h.day == day.day());
    if (match) return h.dayType;
  }
  // Qt counts Monday 1 … Sunday 7; so Sunday 7 maps to 1, Monday 1 to 2, and Saturday 6 to 7.
  const int weekday = day.dayOfWeek() % 7 + 1;  // 1 = Sunday … 7 = Saturday
  for (const DemoDayType& dt : cal.dayTypes) {
    if (std::find(dt.weekdays.begin(), dt.weekdays.end(), weekday) != dt.weekdays.end()) return dt.id;
  }
  for (const DemoDayType& dt : cal.dayTypes) {
    if (dt.isDefault) return dt.id;
  }
  throw DemoError(QStringLiteral("calendar.txt: no day type for ") + day.toString(Qt::ISODate));
}

QString SeasonOf(const DemoCalendar& cal, int month) {
  for (const DemoSeason& s : cal.seasons) {
    if (std::find(s.months.begin(), s.months.end(), month) != s.months.end()) return s.id;
  }
  throw DemoError(QStringLiteral("calendar.txt: no season for month %1").arg(month));
}

}  // namespace

double DemoNoise::Uniform() {
  state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
  // The top 53 bits divided by 2^52 lie in 0 … 2, so the result lies in −1 up to but not including
  // 1.
  return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 52) - 1.0;
}

double DemoNoise::Factor(double spread) {
  if (spread <= 0) return 1.0;
  // Twelve uniform numbers in 0 … 1 less 6: mean 0, standard deviation 1.
  double z = 0;
  for (int i = 0; i < 12; ++i) z += (Uniform() + 1.0) / 2.0;
  z -= 6.0;
  // With this sigma and a mean shift of −sigma²/2, the factor has mean 1 and a relative spread of
  // `spread`; for 0.01, sigma ≈ 0.0099998.
  const double sigma = std::sqrt(std::log1p(spread * spread));
  return std::exp(sigma * z - sigma * sigma / 2.0);
}

// Lies in (0, 1], never 0, so the logarithms below stay finite.
double DemoNoise::Open() { return 1.0 - (Uniform() + 1.0) / 2.0; }

double DemoNoise::Normal() {
  // Box and Muller.
  const double r = std::sqrt(-2.0 * std::log(Open()));
  return r * std::cos(2.0 * std::numbers::pi * Open());
}

double DemoNoise::Gamma(double shape) {
  // A shape below 1 from one above it: G(a) = G(a + 1) × U^(1/a).
  if (shape < 1) return Gamma(shape + 1.0) * std::pow(Open(), 1.0 / shape);
  // Marsaglia and Tsang.
  const double d = shape - 1.0 / 3.0;
  const double c = 1.0 / std::sqrt(9.0 * d);
  for (;;) {
    const double x = Normal();
    double v = 1.0 + c * x;
    // A draw with v ≤ 0 is thrown away and a new normal drawn.
    if (v <= 0) continue;
    v = v * v * v;
    const double u = Open();
    if (u < 1.0 - 0.0331 * x * x * x * x) return d * v;
    if (std::log(u) < 0.5 * x * x + d * (1.0 - v + std::log(v))) return d * v;
  }
}

std::vector<DemoDay> DemoCaseDays(const DemoModel& m) {
  const DemoCase& k = m.demoCase;
  const QDate first(k.year, k.month, k.day);
  // The station's temperatures, weighted over the last three days as the estimation weighs them.
  const std::vector<double> temperatures = DemoTemperatures(m.climate);
  // Indices before the station's first day or after its last take the edge value: for the first
  // case day at i = 0, at(−1) and at(−2) both return at(0).
  const auto at = [&](qint64 j) {
    return temperatures[static_cast<size_t>(std::clamp<qint64>(j, 0, static_cast<qint64>(temperatures.size()) - 1))];
  };
  std::vector<DemoDay> days;
  days.reserve(static_cast<size_t>(std::max(k.days, 0)));
  for (int d = 0; d < k.days; ++d) {
    const QDate day = first.addDays(d);
    // The case day's index within the station's series.
    const qint64 i = m.climate.firstDay.daysTo(day);
    const double t =
        m.climate.today * at(i) + m.climate.yesterday * at(i - 1) + m.climate.dayBeforeYesterday * at(i - 2);
    days.push_back({day, DayTypeOf(m.calendar, day), SeasonOf(m.calendar, day.month()), t, at(i)});
  }
  return days;
}

namespace {

// Sums the base, heating and cooling parts of each hour.
DayCurve LoadAt(const DemoCustomerType& type, const DemoDay& day, double temperature) {
  const DemoLoadParts parts = CustomerTypeLoad(type, day.dayType, day.season, temperature);
  DayCurve out{};
  for (int h = 0; h < kHours; ++h) out[h] = parts.base[h] + parts.heating[h] + parts.cooling[h];
  return out;
}

}  // namespace

DayCurve DemoCustomerLoad(const DemoCustomerType& type, const DemoDay& day) {
  return LoadAt(type, day, day.temperature);
}

// Metered load follows the day's own station temperature, while customer load follows the
// three-day weighted one.
DayCurve DemoMeteredLoad(const DemoCustomerType& type, const DemoDay& day) {
  return LoadAt(type, day, day.ownTemperature);
}

std::vector<DayCurve> DemoInfeed(const DemoModel& m, const std::vector<DemoDay>& days) {
  const size_t n = days.size();
  std::vector<int> levels;
  const std::vector<DemoLevel>& grid = m.levelsOf(m.demoCase.id);
  for (const DemoLevel& l : grid) levels.push_back(l.id);
  // Highest level id first, so each level's lines and losses are already in `load` when the next
  // lower id adds its own.
  std::sort(levels.begin(), levels.end(), std::greater<>());
  // The load fed through the level in hand: the lines of the levels below with their losses.
  std::vector<DayCurve> load(n, DayCurve{});
  for (const int level : levels) {
    for (const DemoLine& line : m.demoCase.lines) {
      if (line.levelId != level) continue;
      const DemoCustomerType* type = m.customerType(line.customerType);
      if (!type) throw DemoError(QStringLiteral("case.txt: unknown customer type ") + line.customerType);
      std::vector<DayCurve> perCustomer(n);
      double energy = 0;
      for (size_t d = 0; d < n; ++d) {
        perCustomer[d] = DemoCustomerLoad(*type, days[d]);
        for (const double v : perCustomer[d]) energy += v;
      }
      // Uses the line's number of customers when positive; otherwise energyGWh × 1e6 divided by
      // one customer's summed load over the days, e.g. 2 GWh over 4000 per customer gives 500.
      const double customers = line.customers > 0 ? line.customers : (energy > 0 ? line.energyGWh * 1e6 / energy : 0);
      for (size_t d = 0; d < n; ++d) {
        for (int h = 0; h < kHours; ++h) load[d][h] += customers * perCustomer[d][h];
      }
    }
    // The level is found in `grid` because `levels` was built from it.
    const auto it = std::find_if(grid.begin(), grid.end(), [level](const DemoLevel& l) { return l.id == level; });
    // The level's loss: a part that grows with the square of the load and a constant part, each
    // the given percentage of the energy fed in.
    double sum = 0, squares = 0;
    for (const DayCurve& day : load) {
      for (const double v : day) {
        sum += v;
        squares += v * v;
      }
    }
    const double intervals = static_cast<double>(n) * kHours;
    // A level with no load yet gets no losses.
    if (squares <= 0 || intervals <= 0) continue;
    // A loss of p % of energy fed in is p / (100 − p) of the energy passed on: 5 % gives 5/95 ≈
    // 0.053. `k` is chosen so that the k·v² terms add up to that share of `sum`.
    const double variable = it->variablePercent / (100.0 - it->variablePercent);
    const double k = variable * sum / squares;
    // The constant part is spread evenly over every interval of every day.
    const double constant = it->constPercent / (100.0 - it->constPercent) * sum / intervals;
    for (DayCurve& day : load) {
      for (double& v : day) v = k * v * v + v + constant;
    }
  }
  // The fixed seed makes the meter noise the same at every build.
  DemoNoise noise(0x1F0EEDULL);
  for (DayCurve& day : load) {
    for (double& v : day) v *= noise.Factor(kInfeedMeterSpread);
  }
  return load;
}

}  // namespace kw::demo
