#include "demo/demo_profiles.h"

#include <algorithm>
#include <numeric>

#include "demo/description_file.h"

namespace kw::demo {

namespace {

// Half the width of the temperature span over which plane A is the load's mean slope.
constexpr double kSlopeHalfSpan = 5.0;

double Factor(const std::map<QString, double>& byDay, const QString& dayType) {
  const auto it = byDay.find(dayType);
  return it == byDay.end() ? 1.0 : it->second;
}

// A curve scaled so that its mean (or its largest value) is 1; an all-zero curve stays zero.
DayCurve Scaled(const DayCurve& c, bool toPeak) {
  const double ref = toPeak ? *std::max_element(c.begin(), c.end()) : std::accumulate(c.begin(), c.end(), 0.0) / kHours;
  DayCurve out{};
  if (ref <= 0) return out;
  std::transform(c.begin(), c.end(), out.begin(), [ref](double v) { return v / ref; });
  return out;
}

const DayCurve& Shape(const DemoCustomerType& t, const QString& dayType, const QString& season) {
  for (const QString& key : {dayType + u'|' + season, dayType + QStringLiteral("|*"), QStringLiteral("*|") + season,
                             QStringLiteral("*|*")}) {
    const auto it = t.shapes.find(key);
    if (it != t.shapes.end()) return it->second;
  }
  throw DemoError(t.id + QStringLiteral(": no shape for ") + dayType + u' ' + season);
}

// The temperatures between which plane A is the mean slope: the typical temperature ± the
// half span, kept inside the band.
std::pair<double, double> SlopeSpan(const DemoBand& band) {
  return {std::max(band.low, band.typical - kSlopeHalfSpan), std::min(band.high, band.typical + kSlopeHalfSpan)};
}

// B, A and S of one part of the load (a function of the temperature, hour by hour).
template <typename PartAt>
DemoPlanes PlanesOf(PartAt partAt, const DemoBand& band, double spread) {
  const auto [t1, t2] = SlopeSpan(band);
  const DayCurve atTypical = partAt(band.typical);
  const DayCurve low = partAt(t1);
  const DayCurve high = partAt(t2);
  DemoPlanes p;
  for (int h = 0; h < kHours; ++h) {
    p.b[h] = atTypical[h];
    p.a[h] = t2 > t1 ? (high[h] - low[h]) / (t2 - t1) : 0.0;
    p.s[h] = spread * std::abs(atTypical[h]);
  }
  return p;
}

DayCurve Sum(const DemoLoadParts& p) {
  DayCurve out{};
  for (int h = 0; h < kHours; ++h) out[h] = p.base[h] + p.heating[h] + p.cooling[h];
  return out;
}

}  // namespace

DemoLoadParts CustomerTypeLoad(const DemoCustomerType& type, const QString& dayType, const QString& season, double t) {
  const DayCurve shape = Scaled(Shape(type, dayType, season), type.peakScaled);
  const DayCurve heatShape = Scaled(type.heatingShape, false);
  const DayCurve coolShape = Scaled(type.coolingShape, false);
  const auto base = type.base.find(season);
  const double level = (base == type.base.end() ? 0.0 : base->second) * Factor(type.baseByDay, dayType);
  const double heat = type.heating * Factor(type.heatingByDay, dayType) * std::max(0.0, type.heatingBelow - t);
  const double cool = type.cooling * Factor(type.coolingByDay, dayType) * std::max(0.0, t - type.coolingAbove);
  DemoLoadParts p;
  for (int h = 0; h < kHours; ++h) {
    p.base[h] = level * shape[h];
    p.heating[h] = heat * heatShape[h];
    p.cooling[h] = cool * coolShape[h];
  }
  return p;
}

DemoPlanes CustomerTypePlanes(const DemoCustomerType& type, const QString& dayType, const QString& season,
                              const DemoBand& band) {
  return PlanesOf([&](double t) { return Sum(CustomerTypeLoad(type, dayType, season, t)); }, band, type.spread);
}

DayCurve EndUseLoad(const DemoModel& model, const DemoEndUse& endUse, const QString& dayType, const QString& season,
                    double t) {
  const DemoCustomerType* type = model.customerType(endUse.customerType);
  if (!type) throw DemoError(endUse.id + QStringLiteral(": unknown customer type ") + endUse.customerType);
  const DemoLoadParts load = CustomerTypeLoad(*type, dayType, season, t);
  if (endUse.heatingPart) return load.heating;
  // This end use's share of the base part in each hour, among the base end uses of its type.
  DayCurve own = Scaled(endUse.weights, false);
  DayCurve all{};
  for (const DemoEndUse& u : model.endUses) {
    if (u.customerType != endUse.customerType || u.heatingPart) continue;
    const DayCurve w = Scaled(u.weights, false);
    for (int h = 0; h < kHours; ++h) all[h] += u.share * w[h];
  }
  DayCurve part = load.base;
  for (int h = 0; h < kHours; ++h) part[h] = all[h] > 0 ? part[h] * endUse.share * own[h] / all[h] : 0.0;
  return part;
}

DemoPlanes EndUsePlanes(const DemoModel& model, const DemoEndUse& endUse, const QString& dayType, const QString& season,
                        const DemoBand& band) {
  return PlanesOf([&](double t) { return EndUseLoad(model, endUse, dayType, season, t); }, band, endUse.spread);
}

}  // namespace kw::demo
