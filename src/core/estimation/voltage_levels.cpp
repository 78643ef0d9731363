#include "estimation/voltage_levels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/statistics.h"
#include "estimation/bound_kernels.h"
#include "estimation/engine_support.h"

namespace kw::estimation {

using model::PlaneA;
using model::PlaneB;
using model::PlaneS;

namespace {

using detail::AbsBits;
using detail::Larger;
using detail::PeakPosition;

// What one line takes into the estimation.
struct LineWork {
  int row = 0;
  int lowestLevel = 0;     // the lowest level (highest number) the line takes part in
  double savedNumber = 0;  // its number of customers at level 1
  float number = 0;        // the same as a float: f
  float sqrtNumber = 0;    // √f
  // Own peak of one customer (× the number: the line's NonCoincidentPeak), its interval and day.
  float ownPeakPerCustomer = 0;
  int ownPeakInterval = -1;
  int ownPeakDay = -1;
  float coincidentPeak = 0;
};

// The estimation of every level at once: the lines' level-1 loads are computed once per day and
// interval, summed by the lowest level each line reaches, and each level's load is the chain of
// those sums from the lowest level up to it, scaled to one of its transformers.
class LevelEstimation {
 public:
  explicit LevelEstimation(EstimationResult& r);
  void Run(const StatusText& status);

 private:
  // A level's peak of the upper bound with its interval and day, and its per-interval maxima.
  struct LevelPeak {
    float peak = 0;
    int interval = -1;
    int day = -1;
    std::vector<float> maxUpper;     // [j]
    std::vector<float> maxExpected;  // [j]
  };

  void CollectLines();
  void EstimateDay(int day);
  void TrackLinePeaks(LineWork& w, model::CustomerTypeRow& line, int day, int week);
  void CombineLevels(int day, int week);
  void ShareLowerLevelPeak(int level, const LevelPeak& levelPeak, int peakInterval);
  void ShareTopLevelPeak(const LevelPeak& levelPeak, int peakInterval);
  void ShareWeeklyMaxima();
  float IntervalPeak(const LineWork& w, int interval, float number);
  void KeepTopLevelResults();

  EstimationResult& r_;
  const model::CustomerTypeProfiles& profiles_;
  const bool snle_;
  const int intervals_;
  const int levels_;
  const float z_;
  std::vector<float> typicalTemp_;  // [load type]: τ
  std::vector<LineWork> lines_;
  std::vector<double> levelScale_;     // [level]: 1 at level 1, 1 ÷ NumberOfTrafos below
  std::vector<LevelPeak> levelPeaks_;  // [level]
  // The lines' level-1 mean and variance of the day, summed by the lowest level the lines reach:
  // [level × intervals + j].
  std::vector<float> dayMean_;
  std::vector<float> dayVariance_;
  // The same summed from the lowest level up to the level at hand, and that level's M and U: [j].
  std::vector<double> chainMean_;
  std::vector<double> chainVariance_;
  std::vector<float> levelMean_;
  std::vector<float> levelUpper_;
  std::vector<float> dayBounds_;  // [d]: one line's bounds of one interval
  detail::LineDayBounds bounds_;
};

LevelEstimation::LevelEstimation(EstimationResult& r)
    : r_(r),
      profiles_(r.CustomerTypeProfiles),
      snle_(r.Case.CaseSnle),
      intervals_(r.IntervalsPerDay()),
      levels_(r.NumVoltageLevels()),
      z_(r.ConfidenceZ) {
  const auto n = static_cast<std::size_t>(intervals_);
  typicalTemp_.assign(static_cast<std::size_t>(r.Dobject.MaxLoadType) + 1, 0.0f);
  for (int t = 1; t <= r.Dobject.MaxLoadType; ++t) typicalTemp_[static_cast<std::size_t>(t)] = r.TypicalTemp(t);
  levelScale_.assign(static_cast<std::size_t>(levels_) + 1, 1.0);
  for (int level = 2; level <= levels_; ++level)
    levelScale_[static_cast<std::size_t>(level)] = 1.0 / detail::Trafos(r, level);
  levelPeaks_.resize(static_cast<std::size_t>(levels_) + 1);
  for (LevelPeak& l : levelPeaks_) {
    l.maxUpper.assign(n, 0.0f);
    l.maxExpected.assign(n, 0.0f);
  }
  dayMean_.assign(static_cast<std::size_t>(levels_ + 1) * n, 0.0f);
  dayVariance_.assign(dayMean_.size(), 0.0f);
  chainMean_.assign(n, 0.0);
  chainVariance_.assign(n, 0.0);
  levelMean_.assign(n, 0.0f);
  levelUpper_.assign(n, 0.0f);
  dayBounds_.assign(static_cast<std::size_t>(r.CaseNoOfDays()), 0.0f);
}

// The lines that take part, with the lowest level each reaches: a line connected at level L
// counts at L and every level above; a line without a level only when the grid has one level.
void LevelEstimation::CollectLines() {
  for (int i = 1; i <= r_.NumCustomerTypes(); ++i) {
    const model::CustomerTypeRow& line = r_.CustomerAllocation[i];
    LineWork w;
    w.row = i;
    w.lowestLevel = line.LevelId >= 1 ? std::min(line.LevelId, levels_) : (levels_ == 1 ? 1 : 0);
    w.savedNumber = line.SavedNumber;
    if (w.lowestLevel == 0 || w.savedNumber == 0) continue;
    if (w.savedNumber < 0)
      throw EstimationError(QStringLiteral("The number of customers is negative for the customer type:\nCustomerid: ") +
                            line.CustomerId + QStringLiteral("\n"));
    w.number = static_cast<float>(w.savedNumber);
    w.sqrtNumber = std::sqrt(w.number);
    w.ownPeakInterval = line.OwnPeakInterval;
    w.ownPeakDay = line.OwnPeakDay;
    lines_.push_back(w);
  }
}

void LevelEstimation::Run(const StatusText& status) {
  CollectLines();
  detail::ClearUpperVectorState();
  for (int day = 0; day < r_.CaseNoOfDays(); ++day) EstimateDay(day);

  // Level by level from the lowest: the level peak and the power responsibility. A level without
  // any peak keeps the peak interval and day of the level before it.
  for (int level = levels_; level >= 1; --level) {
    const LevelPeak& levelPeak = levelPeaks_[static_cast<std::size_t>(level)];
    if (status) status(QStringLiteral("Estimations for voltage level %1: ").arg(level) + detail::TimeOfDay());
    if (levelPeak.day >= 0) {
      r_.PeakInterval = levelPeak.interval;
      r_.PeakDay = levelPeak.day;
      r_.PeakTime = r_.CaseStartDate().addDays(levelPeak.day);
    }
    if (status) status(QStringLiteral("          PowerResponsibility: ") + detail::TimeOfDay());
    detail::ClearUpperVectorState();
    const int peakInterval = r_.PeakInterval;
    if (peakInterval >= 0 && peakInterval < intervals_) {
      if (level > 1) {
        ShareLowerLevelPeak(level, levelPeak, peakInterval);
      } else {
        ShareTopLevelPeak(levelPeak, peakInterval);
      }
    }
    r_.VoltageLevels[level].LevelPeak = levelPeak.peak;
  }
  KeepTopLevelResults();
}

// Every line's day at level 1 into the level sums, its own peaks and its weekly shares; then the
// levels of the day.
void LevelEstimation::EstimateDay(int day) {
  const int week = day / 7;
  std::fill(dayMean_.begin(), dayMean_.end(), 0.0f);
  std::fill(dayVariance_.begin(), dayVariance_.end(), 0.0f);
  detail::LineDayInput in;
  in.intervals = intervals_;
  in.z = z_;
  for (LineWork& w : lines_) {
    const int loadType = detail::CheckedLoadType(r_, r_.LoadTypeIndex(day, w.row));
    model::CustomerTypeRow& line = r_.CustomerAllocation[w.row];
    in.planeA = profiles_[PlaneA].Curve(w.row, loadType);
    in.planeB = profiles_[PlaneB].Curve(w.row, loadType);
    in.planeS = profiles_[PlaneS].Curve(w.row, loadType);
    in.tempDiff = r_.DailyTemperature(day, w.row) - typicalTemp_[static_cast<std::size_t>(loadType)];
    in.number = w.number;
    in.sqrtNumber = w.sqrtNumber;
    const std::size_t group = static_cast<std::size_t>(w.lowestLevel) * intervals_;
    detail::EstimateLineDay(snle_, in, line.PeakDayLoad.data(), dayMean_.data() + group, dayVariance_.data() + group,
                            bounds_);
    TrackLinePeaks(w, line, day, week);
  }
  CombineLevels(day, week);
}

// The day's largest bounds of a line (the first of equal ones) against its running peaks; on most
// days none is larger.
void LevelEstimation::TrackLinePeaks(LineWork& w, model::CustomerTypeRow& line, int day, int week) {
  const detail::LineDayBounds& b = bounds_;
  float& weeklyShare = line.WeeklyPeakContribution[static_cast<std::size_t>(week)];
  if (const int j = PeakPosition(b.line, intervals_, b.lineMax, b.lineFirst, weeklyShare); j >= 0)
    weeklyShare = b.line[j];
  if (const int j = PeakPosition(b.customer, intervals_, b.customerMax, b.customerFirst, w.ownPeakPerCustomer);
      j >= 0) {
    w.ownPeakPerCustomer = b.customer[j];
    w.ownPeakInterval = j;
    w.ownPeakDay = day;
  }
  // The week's own peak is f × the customer bound: with f > 0 rounding keeps order, so the
  // largest customer bound tells whether any interval's is larger.
  float& weeklyOwn = line.WeeklyOwnPeak[static_cast<std::size_t>(week)];
  if (b.customerMax <= detail::kInfinityBits) {
    if (AbsBits(w.number * std::bit_cast<float>(b.customerMax)) > AbsBits(weeklyOwn))
      weeklyOwn = w.number * b.customer[b.customerFirst];
  } else {
    for (int j = 0; j < intervals_; ++j) {
      if (Larger(weeklyOwn, w.number * b.customer[j])) weeklyOwn = w.number * b.customer[j];
    }
  }
  if (const int j = PeakPosition(b.Together(), intervals_, b.togetherMax, w.coincidentPeak); j >= 0)
    w.coincidentPeak = b.Together()[j];
}

// Each level's load of the day, from the lowest level up: M and V of the lines reaching it, scaled
// to one transformer, give its upper bound U; its peak and per-interval maxima follow.
void LevelEstimation::CombineLevels(int day, int week) {
  std::fill(chainMean_.begin(), chainMean_.end(), 0.0);
  std::fill(chainVariance_.begin(), chainVariance_.end(), 0.0);
  float& weeklyMax = r_.WeeklyLevelMax[static_cast<std::size_t>(week)];
  for (int level = levels_; level >= 1; --level) {
    const std::size_t group = static_cast<std::size_t>(level) * intervals_;
    const std::int32_t largest = detail::EstimateLevelDay(
        snle_, chainMean_.data(), chainVariance_.data(), dayMean_.data() + group, dayVariance_.data() + group,
        intervals_, levelScale_[static_cast<std::size_t>(level)], z_, levelMean_.data(), levelUpper_.data());
    LevelPeak& l = levelPeaks_[static_cast<std::size_t>(level)];
    if (const int j = PeakPosition(levelUpper_.data(), intervals_, largest, l.peak); j >= 0) {
      l.peak = levelUpper_[static_cast<std::size_t>(j)];
      l.interval = j;
      l.day = day;
    }
    for (std::size_t j = 0; j < levelUpper_.size(); ++j) {
      l.maxExpected[j] = std::max(l.maxExpected[j], levelMean_[j]);
      l.maxUpper[j] = std::max(l.maxUpper[j], levelUpper_[j]);
    }
    if (level == 1) {
      for (const float upper : levelUpper_) weeklyMax = std::max(weeklyMax, upper);
    }
  }
}

// The largest line bound of an interval over the days of the period at `number` customers.
float LevelEstimation::IntervalPeak(const LineWork& w, int interval, float number) {
  detail::LineIntervalInput in;
  in.loadTypes = r_.LoadTypeIndex.Column(w.row).data();
  in.temps = r_.DailyTemperature.Column(w.row).data();
  in.typical = typicalTemp_.data();
  in.planeA = profiles_[PlaneA].Curve(w.row, 1) + interval;
  in.planeB = profiles_[PlaneB].Curve(w.row, 1) + interval;
  in.planeS = profiles_[PlaneS].Curve(w.row, 1) + interval;
  in.stride = intervals_;
  in.days = r_.CaseNoOfDays();
  in.z = z_;
  const std::int32_t largest = detail::LineIntervalBounds(snle_, in, number, dayBounds_.data());
  const int at = PeakPosition(dayBounds_.data(), in.days, largest, 0.0f);
  return at >= 0 ? dayBounds_[static_cast<std::size_t>(at)] : 0.0f;
}

// Below level 1: the lines' loads in the peak interval at the level's numbers, scaled to the
// level's largest bound of that interval, as shares of the level peak.
void LevelEstimation::ShareLowerLevelPeak(int level, const LevelPeak& levelPeak, int peakInterval) {
  const double trafos = detail::Trafos(r_, level);
  std::vector<float> atPeak(lines_.size(), 0.0f);
  double sum = 0;
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    const LineWork& w = lines_[k];
    if (w.lowestLevel < level) continue;
    atPeak[k] = IntervalPeak(w, peakInterval, static_cast<float>(w.savedNumber / trafos));
    sum += atPeak[k];
  }
  const double factor = sum > 0 ? levelPeak.maxUpper[static_cast<std::size_t>(peakInterval)] / sum : 0.0;
  const double levelLoad = factor * sum;
  std::vector<float>& share = r_.VoltageLevels[level].RowShare;
  std::fill(share.begin(), share.end(), 0.0f);
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    const LineWork& w = lines_[k];
    if (w.lowestLevel < level) continue;
    const auto ownPeak = static_cast<float>(w.savedNumber / trafos * w.ownPeakPerCustomer);
    if (ownPeak == 0) continue;
    share[static_cast<std::size_t>(w.row)] =
        levelLoad > 0 ? static_cast<float>(atPeak[k] * factor / ownPeak / levelLoad * levelPeak.peak) : 1.0f;
  }
}

// Level 1: the lines' peak day loads scaled interval by interval to the level's largest bounds,
// the lines' shares of the level peak, and their weekly shares.
void LevelEstimation::ShareTopLevelPeak(const LevelPeak& levelPeak, int peakInterval) {
  for (int j = 0; j < intervals_; ++j) {
    const auto jj = static_cast<std::size_t>(j);
    double sum = 0;
    for (const LineWork& w : lines_) sum += r_.CustomerAllocation[w.row].PeakDayLoad[jj];
    const double factor = sum > 0 ? levelPeak.maxUpper[jj] / sum : 0.0;
    for (const LineWork& w : lines_) r_.CustomerAllocation[w.row].PeakDayLoad[jj] *= static_cast<float>(factor);
    r_.PeakDayLevelLoad[jj] = factor * sum;
  }
  const auto pi = static_cast<std::size_t>(peakInterval);
  const double levelLoad = r_.PeakDayLevelLoad[pi];
  std::vector<float>& share = r_.VoltageLevels[1].RowShare;
  std::fill(share.begin(), share.end(), 0.0f);
  for (const LineWork& w : lines_) {
    const float ownPeak = w.number * w.ownPeakPerCustomer;
    if (ownPeak == 0) continue;
    share[static_cast<std::size_t>(w.row)] =
        levelLoad > 0
            ? static_cast<float>(r_.CustomerAllocation[w.row].PeakDayLoad[pi] / ownPeak / levelLoad * levelPeak.peak)
            : 1.0f;
  }
  ShareWeeklyMaxima();
  for (int j = 0; j < intervals_; ++j)
    r_.PeakDayLevelLoad[static_cast<std::size_t>(j)] = levelPeak.maxUpper[static_cast<std::size_t>(j)];
}

// Each week's line shares scaled to the week's largest level-1 bound.
void LevelEstimation::ShareWeeklyMaxima() {
  for (int week = 0; week < r_.NumberOfWeeks(); ++week) {
    const auto wk = static_cast<std::size_t>(week);
    double sum = 0;
    for (const LineWork& w : lines_) sum += r_.CustomerAllocation[w.row].WeeklyPeakContribution[wk];
    const double factor = sum > 0 ? r_.WeeklyLevelMax[wk] / sum : 0.0;
    for (const LineWork& w : lines_)
      r_.CustomerAllocation[w.row].WeeklyPeakContribution[wk] *= static_cast<float>(factor);
  }
}

// Level 1's results stay with the lines and the period.
void LevelEstimation::KeepTopLevelResults() {
  const LevelPeak& top = levelPeaks_[1];
  r_.PeakPower = top.peak;
  r_.IntervalMaxUpper = top.maxUpper;
  r_.IntervalMaxExpected = top.maxExpected;
  for (const LineWork& w : lines_) {
    model::CustomerTypeRow& line = r_.CustomerAllocation[w.row];
    line.NonCoincidentPeak = w.number * w.ownPeakPerCustomer;
    line.OwnPeakInterval = w.ownPeakInterval;
    line.OwnPeakDay = w.ownPeakDay;
    line.CoincidentPeak = w.coincidentPeak;
  }
}

}  // namespace

float ConfidenceLimit(bool snle, float m, float s, float z) { return detail::ExactBound(snle, m, s, z); }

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
    line.PeakDayLoad.assign(n, 0.0f);
    line.WeeklyPeakContribution.assign(weeks, 0.0f);
    line.WeeklyOwnPeak.assign(weeks, 0.0f);
  }
  for (int L = 1; L <= levels; ++L) r.VoltageLevels[L].RowShare.resize(static_cast<std::size_t>(lines) + 1, 0.0f);
  r.PeakPower = 0;
  r.IntervalMaxExpected.assign(n, 0.0f);
  r.IntervalMaxUpper.assign(n, 0.0f);
  r.PeakDayLevelLoad.assign(n, 0.0);
  r.WeeklyLevelMax.assign(weeks, 0.0f);
  if (levels < 1) return;

  LevelEstimation(r).Run(status);
  for (int L = levels; L >= 1; --L) SetLevelScaling(r, L);
}

}  // namespace kw::estimation
