#include "estimation/voltage_levels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "common/statistics.h"
#include "estimation/engine_support.h"

namespace kw::estimation {

using model::PlaneA;
using model::PlaneB;
using model::PlaneS;

namespace {

template <bool Snle>
inline float Bound(float m, float s, float z) {
  if constexpr (!Snle) {
    // m + z·s above 0, m − z·s otherwise; written without branches, so that a loop of bounds runs
    // in vector registers.
    const float zs = z * s;
    const float bound = m + (m > 0 ? zs : -zs);
    return std::fabs(m) < 1e-12f ? 0.0f : bound;
  } else {
    if (std::fabs(m) < 1e-12f) return 0.0f;
    const float base = 1.0f + s / m;
    // exp(z·ln base) is the power for a positive base; a negative one has a real power only for
    // a whole z.
    const float r = m * (base > 0 ? std::exp(z * std::log(base)) : std::pow(base, z));
    return std::isfinite(r) ? r : m;
  }
}

// Library code that ran before (the database driver, text routines) may leave the upper halves of
// the wide vector registers in use; many processors then charge heavily for every switch between
// them and the plain vector code of the loops below and the maths library they call. Clearing them
// before the loops avoids that (twenty times faster with the log-normal bound).
inline void ClearUpperVectorState() {
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx")) asm volatile("vzeroupper" ::: "memory");
#endif
}

// True when b replaces a in a peak by absolute size (the earlier stays on a tie).
inline bool Larger(float a, float b) { return std::fabs(a) < std::fabs(b); }

// What one line takes into the estimation.
struct LineWork {
  int row = 0;
  int top = 0;       // the lowest level (highest number) the line takes part in
  double saved = 0;  // its number at level 1
  float f = 0;       // the same as a float
  float sqrtF = 0;
  // Own peak of one customer (the bound before × the number): value, interval (from 1) and day.
  float ownBase = 0;
  int ownInterval = 0;
  int ownDay = 0;
  float coincident = 0;
};

// The bounds of one line's day at level 1 (the most intervals a day has, so they fit on the stack),
// and the largest absolute size of each kind. Absolute sizes are compared by their bit patterns,
// which order non-negative floats as their values do and keep the loop in vector registers.
struct LineDayBounds {
  float line[model::MaxIntervals];      // bound of the line's load
  float one[model::MaxIntervals];       // bound of one customer
  float together[model::MaxIntervals];  // bound of the line's customers together
  std::int32_t lineMax = 0;
  std::int32_t oneMax = 0;
  std::int32_t togetherMax = 0;
};

inline std::int32_t AbsBits(float x) { return std::bit_cast<std::int32_t>(std::fabs(x)); }

// The first value of x whose absolute size has the bit pattern `size`; nothing when none has.
inline std::optional<int> FirstOfSize(const float* x, int n, std::int32_t size) {
  for (int j = 0; j < n; ++j) {
    if (AbsBits(x[j]) == size) return j;
  }
  return std::nullopt;
}

// One line's day at level 1: its bounds per interval with their largest sizes, the level sums it
// adds to and its own peak day loads.
template <bool Snle>
void EstimateLineDay(const float* __restrict a, const float* __restrict b, const float* __restrict sd, int n, float dT,
                     float f, float sqrtF, float z, float* __restrict peakDayLoad, float* __restrict sumM,
                     float* __restrict sumV, LineDayBounds& out) {
  std::int32_t lineMax = 0;
  std::int32_t oneMax = 0;
  std::int32_t togetherMax = 0;
  for (int j = 0; j < n; ++j) {
    const float mu = dT * a[j] + b[j];
    const float s = sd[j];
    const float m = f * mu;
    const float v = s * s * f;
    const float c1 = Bound<Snle>(m, std::sqrt(v), z);
    const float one = Bound<Snle>(mu, s, z);
    const float c3 = Bound<Snle>(m, sqrtF * s, z);
    out.line[j] = c1;
    out.one[j] = one;
    out.together[j] = c3;
    sumM[j] += m;
    sumV[j] += v;
    const float p = peakDayLoad[j];
    peakDayLoad[j] = std::fabs(p) < std::fabs(c1) ? c1 : p;
    lineMax = std::max(lineMax, AbsBits(c1));
    oneMax = std::max(oneMax, AbsBits(one));
    togetherMax = std::max(togetherMax, AbsBits(c3));
  }
  out.lineMax = lineMax;
  out.oneMax = oneMax;
  out.togetherMax = togetherMax;
}

// The normal form, the common case: built also for processors with wider vector registers, the
// one that fits chosen when the program starts.
__attribute__((target_clones("avx2", "default"))) void EstimateLineDayNormal(const float* a, const float* b,
                                                                             const float* sd, int n, float dT, float f,
                                                                             float sqrtF, float z, float* peakDayLoad,
                                                                             float* sumM, float* sumV,
                                                                             LineDayBounds& out) {
  EstimateLineDay<false>(a, b, sd, n, dT, f, sqrtF, z, peakDayLoad, sumM, sumV, out);
}

// The largest line bound of interval j (from 0) over the days of the period at `number` customers.
template <bool Snle>
float IntervalPeak(const EstimationResult& r, const std::vector<float>& typical, int row, int j, float number,
                   float z) {
  const model::CustomerTypeProfiles& p = r.CustomerTypeProfiles;
  float peak = 0;
  for (int d = 1; d <= r.CaseNoOfDays; ++d) {
    const int t = r.LoadTypeIndex(d, row);
    const float dT = r.DailyTemperature(d, row) - typical[static_cast<std::size_t>(t)];
    const float mu = dT * p[PlaneA].At(row, t, j) + p[PlaneB].At(row, t, j);
    const float s = p[PlaneS].At(row, t, j);
    const float c1 = Bound<Snle>(number * mu, std::sqrt(s * s * number), z);
    if (Larger(peak, c1)) peak = c1;
  }
  return peak;
}

// Per level: the peak of the upper bound with its interval and day, and the per-interval maxima.
struct LevelWork {
  float peak = 0;
  int peakInterval = 0;
  int peakDay = 0;
  std::vector<float> maxUpper;     // [j] from 0
  std::vector<float> maxExpected;  // [j] from 0
};

template <bool Snle>
void Estimate(EstimationResult& r, const StatusText& status) {
  const int lines = r.NumCustomerTypes();
  const int levels = r.NumVoltageLevels();
  const int n = r.IntervalsPerDay();
  const int days = r.CaseNoOfDays;
  const float z = r.ConfidenceZ;
  const model::CustomerTypeProfiles& p = r.CustomerTypeProfiles;

  std::vector<float> typical(static_cast<std::size_t>(r.Dobject.MaxLoadType) + 1, 0.0f);
  for (int t = 1; t <= r.Dobject.MaxLoadType; ++t) typical[static_cast<std::size_t>(t)] = r.TypicalTemp(t);

  // The lines that take part, with the lowest level each reaches: a line connected at level L
  // counts at L and every level above; a line without a level only when the grid has one level.
  std::vector<LineWork> work;
  for (int i = 1; i <= lines; ++i) {
    const model::CustomerTypeRow& line = r.CustomerAllocation[i];
    LineWork w;
    w.row = i;
    w.top = line.LevelId >= 1 ? std::min(line.LevelId, levels) : (levels == 1 ? 1 : 0);
    w.saved = line.SavedNumber;
    if (w.top == 0 || w.saved == 0) continue;
    if (w.saved < 0)
      throw EstimationError(QStringLiteral("The number of customers is negative for the customer type:\nCustomerid: ") +
                            line.CustomerId + QStringLiteral("\n"));
    w.f = static_cast<float>(w.saved);
    w.sqrtF = std::sqrt(w.f);
    w.ownInterval = static_cast<int>(line.OwnPeakInterval);
    w.ownDay = line.OwnPeakDay;
    work.push_back(w);
  }

  // Level L's load is the level-1 load of the lines reaching L, ÷ NumberOfTrafos below level 1.
  std::vector<double> scale(static_cast<std::size_t>(levels) + 1, 1.0);
  for (int L = 2; L <= levels; ++L) scale[static_cast<std::size_t>(L)] = 1.0 / detail::Trafos(r, L);

  std::vector<LevelWork> level(static_cast<std::size_t>(levels) + 1);
  for (LevelWork& l : level) {
    l.maxUpper.assign(static_cast<std::size_t>(n), 0.0f);
    l.maxExpected.assign(static_cast<std::size_t>(n), 0.0f);
  }
  // Sums of the level-1 mean and variance of the lines, by the lowest level they reach.
  std::vector<float> sumM(static_cast<std::size_t>(levels + 1) * n), sumV(sumM.size());
  std::vector<double> chainM(static_cast<std::size_t>(n)), chainV(chainM.size());
  LineDayBounds bounds;

  ClearUpperVectorState();
  for (int d = 1; d <= days; ++d) {
    const int week = (d - 1) / 7 + 1;
    std::fill(sumM.begin(), sumM.end(), 0.0f);
    std::fill(sumV.begin(), sumV.end(), 0.0f);
    for (LineWork& w : work) {
      const int t = detail::CheckedLoadType(r, r.LoadTypeIndex(d, w.row));
      const float dT = r.DailyTemperature(d, w.row) - typical[static_cast<std::size_t>(t)];
      model::CustomerTypeRow& line = r.CustomerAllocation[w.row];
      const std::size_t group = static_cast<std::size_t>(w.top) * n;
      if constexpr (Snle) {
        EstimateLineDay<true>(p[PlaneA].Curve(w.row, t), p[PlaneB].Curve(w.row, t), p[PlaneS].Curve(w.row, t), n, dT,
                              w.f, w.sqrtF, z, line.PeakDayLoad.data() + 1, sumM.data() + group, sumV.data() + group,
                              bounds);
      } else {
        EstimateLineDayNormal(p[PlaneA].Curve(w.row, t), p[PlaneB].Curve(w.row, t), p[PlaneS].Curve(w.row, t), n, dT,
                              w.f, w.sqrtF, z, line.PeakDayLoad.data() + 1, sumM.data() + group, sumV.data() + group,
                              bounds);
      }
      // The day's largest bounds (the first of equal ones) against the running peaks; on most days
      // none is larger.
      float& weeklyShare = line.WeeklyPeakContribution[static_cast<std::size_t>(week)];
      if (bounds.lineMax > AbsBits(weeklyShare)) {
        if (const auto j = FirstOfSize(bounds.line, n, bounds.lineMax)) weeklyShare = bounds.line[*j];
      }
      float& weeklyOwn = line.WeeklyOwnPeak[static_cast<std::size_t>(week)];
      if (bounds.oneMax > AbsBits(w.ownBase) || bounds.oneMax > AbsBits(weeklyOwn / w.f)) {
        if (const auto j = FirstOfSize(bounds.one, n, bounds.oneMax)) {
          const float one = bounds.one[*j];
          if (Larger(w.ownBase, one)) {
            w.ownBase = one;
            w.ownInterval = *j + 1;
            w.ownDay = d;
          }
          if (Larger(weeklyOwn, w.f * one)) weeklyOwn = w.f * one;
        }
      }
      if (bounds.togetherMax > AbsBits(w.coincident)) {
        if (const auto j = FirstOfSize(bounds.together, n, bounds.togetherMax)) w.coincident = bounds.together[*j];
      }
    }
    std::fill(chainM.begin(), chainM.end(), 0.0);
    std::fill(chainV.begin(), chainV.end(), 0.0);
    for (int L = levels; L >= 1; --L) {
      const double k = scale[static_cast<std::size_t>(L)];
      const float* gm = sumM.data() + static_cast<std::size_t>(L) * n;
      const float* gv = sumV.data() + static_cast<std::size_t>(L) * n;
      LevelWork& lw = level[static_cast<std::size_t>(L)];
      for (int j = 0; j < n; ++j) {
        chainM[j] += gm[j];
        chainV[j] += gv[j];
        const auto m = static_cast<float>(k * chainM[j]);
        const auto u = Bound<Snle>(m, static_cast<float>(std::sqrt(k * chainV[j])), z);
        if (Larger(lw.peak, u)) {
          lw.peak = u;
          lw.peakInterval = j + 1;
          lw.peakDay = d;
        }
        lw.maxExpected[j] = std::max(lw.maxExpected[j], m);
        lw.maxUpper[j] = std::max(lw.maxUpper[j], u);
        if (L == 1)
          r.WeeklyLevelMax[static_cast<std::size_t>(week)] =
              std::max(r.WeeklyLevelMax[static_cast<std::size_t>(week)], u);
      }
    }
  }

  // Level by level from the lowest: the level peak and the power responsibility. A level without
  // any peak keeps the peak interval and day of the level before it.
  for (int L = levels; L >= 1; --L) {
    const LevelWork& lw = level[static_cast<std::size_t>(L)];
    if (status) status(QStringLiteral("Estimations for voltage level %1: ").arg(L) + detail::TimeOfDay());
    if (lw.peakDay > 0) {
      r.PeakInterval = lw.peakInterval;
      r.PeakDay = lw.peakDay;
      r.PeakTime = r.CaseStartDate.addDays(lw.peakDay - 1);
    }
    const float peakPower = lw.peak;
    if (status) status(QStringLiteral("          PowerResponsibility: ") + detail::TimeOfDay());
    ClearUpperVectorState();
    std::vector<float>& share = r.VoltageLevels[L].RowShare;
    const int pi = r.PeakInterval;
    if (pi >= 1 && pi <= n) {
      const auto j = static_cast<std::size_t>(pi - 1);
      if (L > 1) {
        // The lines' loads in the peak interval at the level's numbers, scaled to the level's
        // largest bound of that interval.
        std::vector<float> atPeak(work.size(), 0.0f);
        double sum = 0;
        for (std::size_t k = 0; k < work.size(); ++k) {
          const LineWork& w = work[k];
          if (w.top < L) continue;
          const auto number = static_cast<float>(w.saved / detail::Trafos(r, L));
          atPeak[k] = IntervalPeak<Snle>(r, typical, w.row, pi - 1, number, z);
          sum += atPeak[k];
        }
        const double factor = sum > 0 ? lw.maxUpper[j] / sum : 0.0;
        const double levelLoad = factor * sum;
        std::fill(share.begin(), share.end(), 0.0f);
        for (std::size_t k = 0; k < work.size(); ++k) {
          const LineWork& w = work[k];
          if (w.top < L) continue;
          const auto own = static_cast<float>(w.saved / detail::Trafos(r, L) * w.ownBase);
          if (own == 0) continue;
          share[static_cast<std::size_t>(w.row)] =
              levelLoad > 0 ? static_cast<float>(atPeak[k] * factor / own / levelLoad * peakPower) : 1.0f;
        }
      } else {
        for (int jj = 0; jj < n; ++jj) {
          double sum = 0;
          for (const LineWork& w : work)
            sum += r.CustomerAllocation[w.row].PeakDayLoad[static_cast<std::size_t>(jj) + 1];
          const double factor = sum > 0 ? lw.maxUpper[static_cast<std::size_t>(jj)] / sum : 0.0;
          for (const LineWork& w : work)
            r.CustomerAllocation[w.row].PeakDayLoad[static_cast<std::size_t>(jj) + 1] *= static_cast<float>(factor);
          r.PeakDayLevelLoad[static_cast<std::size_t>(jj) + 1] = factor * sum;
        }
        const double levelLoad = r.PeakDayLevelLoad[static_cast<std::size_t>(pi)];
        std::fill(share.begin(), share.end(), 0.0f);
        for (const LineWork& w : work) {
          const float own = w.f * w.ownBase;
          if (own == 0) continue;
          share[static_cast<std::size_t>(w.row)] =
              levelLoad > 0 ? static_cast<float>(r.CustomerAllocation[w.row].PeakDayLoad[static_cast<std::size_t>(pi)] /
                                                 own / levelLoad * peakPower)
                            : 1.0f;
        }
        for (int week = 1; week <= r.NumberOfWeeks(); ++week) {
          const auto wk = static_cast<std::size_t>(week);
          double sum = 0;
          for (const LineWork& w : work) sum += r.CustomerAllocation[w.row].WeeklyPeakContribution[wk];
          const double factor = sum > 0 ? r.WeeklyLevelMax[wk] / sum : 0.0;
          for (const LineWork& w : work)
            r.CustomerAllocation[w.row].WeeklyPeakContribution[wk] *= static_cast<float>(factor);
        }
        for (int jj = 1; jj <= n; ++jj)
          r.PeakDayLevelLoad[static_cast<std::size_t>(jj)] = lw.maxUpper[static_cast<std::size_t>(jj) - 1];
      }
    }
    r.VoltageLevels[L].LevelPeak = peakPower;
  }

  // Level 1's results stay with the lines and the period.
  const LevelWork& top = level[1];
  r.PeakPower = top.peak;
  for (int j = 1; j <= n; ++j) {
    r.IntervalMaxUpper[static_cast<std::size_t>(j)] = top.maxUpper[static_cast<std::size_t>(j) - 1];
    r.IntervalMaxExpected[static_cast<std::size_t>(j)] = top.maxExpected[static_cast<std::size_t>(j) - 1];
  }
  for (const LineWork& w : work) {
    model::CustomerTypeRow& line = r.CustomerAllocation[w.row];
    line.NonCoincidentPeak = w.f * w.ownBase;
    line.OwnPeakInterval = static_cast<float>(w.ownInterval);
    line.OwnPeakDay = w.ownDay;
    line.CoincidentPeak = w.coincident;
  }
}

}  // namespace

float ConfidenceLimit(bool snle, float m, float s, float z) {
  return snle ? Bound<true>(m, s, z) : Bound<false>(m, s, z);
}

void SetLevelScaling(EstimationResult& r, int level) {
  const int lines = r.NumCustomerTypes();
  for (int i = 1; i <= lines; ++i) {
    model::CustomerTypeRow& line = r.CustomerAllocation[i];
    const bool connected = level >= 1 && level <= line.LevelId;
    if (level == 1) {
      if (connected) line.Number = line.SavedNumber;
    } else {
      line.Number = connected ? line.SavedNumber / detail::Trafos(r, level) : 0.0;
    }
    line.Energy = static_cast<float>(line.ProfileEnergy * line.Number);
  }
}

void EstimateVoltageLevels(EstimationResult& r, const StatusText& status) {
  const int lines = r.NumCustomerTypes();
  const int levels = r.NumVoltageLevels();
  const auto n = static_cast<std::size_t>(r.IntervalsPerDay());
  const auto weeks = static_cast<std::size_t>(r.NumberOfWeeks());
  r.ConfidenceZ = static_cast<float>(common::NormalQuantile(0, 1, r.Case.CaseConfidence / 100.0));
  if (lines > 0) {
    detail::CheckProfileStore(r);
    detail::CheckDayTables(r);
  }
  for (int i = 1; i <= lines; ++i) {
    model::CustomerTypeRow& line = r.CustomerAllocation[i];
    line.SavedNumber = line.Number;
    line.NonCoincidentPeak = 0;
    line.CoincidentPeak = 0;
    line.PeakDayLoad.assign(n + 1, 0.0f);
    line.WeeklyPeakContribution.assign(weeks + 1, 0.0f);
    line.WeeklyOwnPeak.assign(weeks + 1, 0.0f);
  }
  for (int L = 1; L <= levels; ++L) r.VoltageLevels[L].RowShare.resize(static_cast<std::size_t>(lines) + 1, 0.0f);
  r.PeakPower = 0;
  r.IntervalMaxExpected.assign(n + 1, 0.0f);
  r.IntervalMaxUpper.assign(n + 1, 0.0f);
  r.PeakDayLevelLoad.assign(n + 1, 0.0);
  r.WeeklyLevelMax.assign(weeks + 1, 0.0f);
  if (levels < 1) return;

  if (r.Case.CaseSnle) {
    Estimate<true>(r, status);
  } else {
    Estimate<false>(r, status);
  }
  for (int L = levels; L >= 1; --L) SetLevelScaling(r, L);
}

}  // namespace kw::estimation
