/*
 * Generates the demo station's daily temperatures from a seeded generator. Twelve summed uniforms
 * give an approximate normal draw, which feeds a deviation that keeps a share of the day before. A
 * seasonal cosine around the warmest day sets the normal value and how wide the deviation spreads.
 */
#include "demo/demo_climate.h"

#include <cmath>
#include <numbers>

namespace kw::demo {

namespace {

// A 64-bit linear congruential generator; its uniform numbers take the top 53 bits of the state.
class Uniforms {
 public:
  explicit Uniforms(quint64 seed) : state_(seed) {}
  double next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;  // 2^53
  }

 private:
  quint64 state_;
};

// Mean 0, standard deviation 1: twelve uniform numbers minus 6.
double StandardNormal(Uniforms& u) {
  double sum = 0;
  for (int i = 0; i < 12; ++i) sum += u.next();
  return sum - 6.0;
}

}  // namespace

std::vector<double> DemoTemperatures(const DemoClimate& c) {
  Uniforms uniforms(c.seed);
  const double keep = c.persistence;
  // Keeps the deviation's variance at 1: keep 0.8 gives fresh 0.6, and 0.64 + 0.36 = 1.
  const double fresh = std::sqrt(1.0 - keep * keep);
  std::vector<double> out;
  double x = 0;
  for (QDate d = c.firstDay; d <= c.lastDay; d = d.addDays(1)) {
    const double z = StandardNormal(uniforms);
    // The first day takes the draw as it is, with nothing to carry over.
    x = d == c.firstDay ? z : keep * x + fresh * z;
    const double phase = 2.0 * std::numbers::pi * (d.dayOfYear() - c.warmestDay) / 365.25;
    const double normal = c.mean + c.amplitude * std::cos(phase);
    // On the warmest day the cosine is 1, so the spread is summerNoise; half a year later it is
    // −1, giving winterNoise.
    const double spread =
        (c.winterNoise + c.summerNoise) / 2.0 - (c.winterNoise - c.summerNoise) / 2.0 * std::cos(phase);
    out.push_back(std::round((normal + spread * x) * 10.0) / 10.0);
  }
  return out;
}

}  // namespace kw::demo
