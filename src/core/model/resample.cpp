/*
 * Brings a day curve of n stored values to m target intervals and multiplies each result by a
 * factor. A whole ratio either repeats each value or averages whole blocks. Any other ratio takes
 * a tick-overlap weighted mean. The measured variant resamples twice: once with the NaN values set
 * to zero, and once on a 0/1 mask of measured values. It then divides the first result by the
 * second, so that gaps drop out of each mean.
 */
#include "model/resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "session/hvector.h"

namespace kw::model {

void ResampleDay(std::span<const float> in, std::span<float> out, double factor) {
  const std::size_t n = in.size();
  const std::size_t m = out.size();
  if (n == 0 || m == 0) return;
  // Example: n=24, m=96 gives r=4, so each stored value fills four consecutive target slots.
  if (m % n == 0) {
    const std::size_t r = m / n;
    for (std::size_t k = 0; k < n; ++k) std::fill_n(out.begin() + k * r, r, static_cast<float>(in[k] * factor));
    return;
  }
  if (n % m == 0) {
    const std::size_t r = n / m;
    for (std::size_t j = 0; j < m; ++j) {
      double sum = 0;
      for (std::size_t k = j * r; k < (j + 1) * r; ++k) sum += in[k];
      out[j] = static_cast<float>(sum / static_cast<double>(r) * factor);
    }
    return;
  }
  // The day divided into n × m equal ticks: target interval j covers ticks [j·n, (j+1)·n), stored
  // value k covers [k·m, (k+1)·m).
  for (std::size_t j = 0; j < m; ++j) {
    const std::size_t begin = j * n;
    const std::size_t end = begin + n;
    double sum = 0;
    // Starts at the first stored value that can reach `begin`. Example: n=3, m=2, j=1 gives
    // begin=3 and end=6. Then k=1 overlaps by min(6,4)−max(3,2)=1, and k=2 overlaps by 2. k=3 is
    // stopped by k<n.
    for (std::size_t k = begin / m; k < n && k * m < end; ++k) {
      const std::size_t overlap = std::min(end, (k + 1) * m) - std::max(begin, k * m);
      sum += static_cast<double>(in[k]) * static_cast<double>(overlap);
    }
    // The overlaps of one target interval add up to n ticks, so dividing by n gives the
    // time-weighted mean.
    out[j] = static_cast<float>(sum / static_cast<double>(n) * factor);
  }
}

void ResampleMeasuredDay(std::span<const float> in, std::span<float> out, double factor) {
  if (std::none_of(in.begin(), in.end(), [](float v) { return std::isnan(v); })) {
    ResampleDay(in, out, factor);
    return;
  }
  // The buffers hold session::MaxHVectorIntervals values, so neither span may be longer than that.
  std::array<float, session::MaxHVectorIntervals> known{};
  std::array<float, session::MaxHVectorIntervals> measured{};
  std::array<float, session::MaxHVectorIntervals> share{};
  for (std::size_t k = 0; k < in.size(); ++k) {
    const bool none = std::isnan(in[k]);
    known[k] = none ? 0.0f : in[k];
    measured[k] = none ? 0.0f : 1.0f;
  }
  ResampleDay(std::span<const float>(known).first(in.size()), out, factor);
  // The mask is resampled with factor 1, so share[j] is the measured fraction of interval j, from
  // 0 to 1. Dividing the factored sum by it averages only the measured part. A share of 0 means
  // the interval has no value.
  ResampleDay(std::span<const float>(measured).first(in.size()), std::span<float>(share).first(out.size()));
  for (std::size_t j = 0; j < out.size(); ++j)
    out[j] = share[j] > 0 ? out[j] / share[j] : std::numeric_limits<float>::quiet_NaN();
}

}  // namespace kw::model
