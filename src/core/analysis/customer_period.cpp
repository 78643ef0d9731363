#include "analysis/customer_period.h"

#include <algorithm>
#include <cmath>

#include "model/metered_data.h"

namespace kw::analysis {

void CustomerPeriod::Reset(const QDate& start, int days, int intervals) {
  Start = start;
  Intervals = intervals;
  const std::size_t n = static_cast<std::size_t>(std::max(days, 0));
  Values.assign(n * static_cast<std::size_t>(intervals), Missing);
  Temperatures.assign(n, 0.0f);
  LoadTypes.assign(n, 0);
}

SortedDays SortDaysByLoadType(const CustomerPeriod& period, int numLoadTypes, int qualityCheck) {
  SortedDays out;
  out.ByLoadType.resize(static_cast<std::size_t>(std::max(numLoadTypes, 0)));
  for (int d = 0; d < period.Days(); ++d) {
    const int lt = period.LoadTypes[static_cast<std::size_t>(d)];
    if (lt < 1 || lt > numLoadTypes) continue;
    if (model::CheckDayValues(qualityCheck, period.Day(d), 1, period.Intervals, 0)) continue;
    std::vector<int>& days = out.ByLoadType[static_cast<std::size_t>(lt - 1)];
    if (static_cast<int>(days.size()) >= MaxLoadTypeDays) {
      out.LimitReached = true;
      break;
    }
    days.push_back(d);
  }
  return out;
}

namespace {

// The regression of every interval of one load type over its days. The days' temperatures are
// shared by all intervals, so the sums run day by day over the contiguous values of each day.
class LoadTypeRegression {
 public:
  LoadTypeRegression(const CustomerPeriod& p, float scale) : p_(p), scale_(scale) {
    const std::size_t n = static_cast<std::size_t>(p.Intervals);
    meanY_.resize(n);
    sxy_.resize(n);
    syy_.resize(n);
  }

  // Fills the load type's cells; adds each correlation coefficient to `rSum` and counts it.
  void Run(const std::vector<int>& days, int lt, CustomerResult& out, double& rSum, int& rCount) {
    const int intervals = p_.Intervals;
    if (days.size() == 1) {
      const std::span<const float> day = p_.Day(days.front());
      for (int k = 0; k < intervals; ++k) {
        const double y = Y(day[static_cast<std::size_t>(k)]);
        const std::size_t c = out.Cell(lt, k);
        if (std::isnan(y)) {
          out.Gradient[c] = out.ValueAt0[c] = out.ResidualSd[c] = NoResult;
          continue;
        }
        out.Gradient[c] = 0;
        out.ValueAt0[c] = static_cast<float>(y);
        out.ResidualSd[c] = 0;
      }
      FillUnfitted(out, lt);
      return;
    }
    int pairs = 0;
    double sumX = 0;
    std::fill(meanY_.begin(), meanY_.end(), 0.0);
    for (const int d : days) {
      const float x = p_.Temperatures[static_cast<std::size_t>(d)];
      if (x == Missing) continue;
      ++pairs;
      sumX += x;
      const std::span<const float> day = p_.Day(d);
      for (int k = 0; k < intervals; ++k) meanY_[static_cast<std::size_t>(k)] += Y(day[static_cast<std::size_t>(k)]);
    }
    if (pairs <= 2) {
      for (int k = 0; k < intervals; ++k) {
        const std::size_t c = out.Cell(lt, k);
        out.Gradient[c] = out.ValueAt0[c] = out.ResidualSd[c] = NoResult;
      }
      return;
    }
    // A day lacking a value in an interval (the hour skipped on the day summer time begins) has
    // left that interval's sum without one: its intervals are fitted one by one.
    if (std::any_of(meanY_.begin(), meanY_.end(), [](double m) { return std::isnan(m); })) {
      for (int k = 0; k < intervals; ++k) FitInterval(days, k, out.Cell(lt, k), out, rSum, rCount);
      FillUnfitted(out, lt);
      return;
    }
    const double meanX = sumX / pairs;
    for (double& m : meanY_) m /= pairs;
    double sxx = 0;
    std::fill(sxy_.begin(), sxy_.end(), 0.0);
    std::fill(syy_.begin(), syy_.end(), 0.0);
    for (const int d : days) {
      const float x = p_.Temperatures[static_cast<std::size_t>(d)];
      if (x == Missing) continue;
      const double dx = x - meanX;
      sxx += dx * dx;
      const std::span<const float> day = p_.Day(d);
      for (int k = 0; k < intervals; ++k) {
        const std::size_t kk = static_cast<std::size_t>(k);
        const double dy = Y(day[kk]) - meanY_[kk];
        sxy_[kk] += dx * dy;
        syy_[kk] += dy * dy;
      }
    }
    for (int k = 0; k < intervals; ++k) {
      const std::size_t kk = static_cast<std::size_t>(k);
      Line(pairs, meanX, meanY_[kk], sxx, sxy_[kk], syy_[kk], out.Cell(lt, k), out, rSum, rCount);
    }
  }

 private:
  // The least-squares line of `pairs` pairs from their means and their sums of products about them.
  static void Line(int pairs, double meanX, double meanY, double sxx, double sxy, double syy, std::size_t c,
                   CustomerResult& out, double& rSum, int& rCount) {
    const double slope = std::fabs(sxx) > 1e-9 ? sxy / sxx : 0;
    const double intercept = meanY - slope * meanX;
    // Σ (y − a − b·x)² about the line, from the sums about the means.
    const double residual = std::max(syy - 2 * slope * sxy + slope * slope * sxx, 0.0);
    out.Gradient[c] = static_cast<float>(slope);
    out.ValueAt0[c] = static_cast<float>(intercept);
    out.ResidualSd[c] = static_cast<float>(std::sqrt(residual / (pairs - 2)));
    rSum += sxx * syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
    ++rCount;
  }

  // One interval's cell of a load type of enough days, over the days holding a value in it: the
  // line, or no result with two pairs or fewer.
  void FitInterval(const std::vector<int>& days, int k, std::size_t c, CustomerResult& out, double& rSum,
                   int& rCount) const {
    const std::size_t kk = static_cast<std::size_t>(k);
    int pairs = 0;
    double sumX = 0;
    double sumY = 0;
    for (const int d : days) {
      const double y = Y(p_.Day(d)[kk]);
      const float x = p_.Temperatures[static_cast<std::size_t>(d)];
      if (std::isnan(y) || x == Missing) continue;
      ++pairs;
      sumX += x;
      sumY += y;
    }
    if (pairs <= 2) {
      out.Gradient[c] = out.ValueAt0[c] = out.ResidualSd[c] = NoResult;
      return;
    }
    const double meanX = sumX / pairs;
    const double meanY = sumY / pairs;
    double sxx = 0, sxy = 0, syy = 0;
    for (const int d : days) {
      const double y = Y(p_.Day(d)[kk]);
      const float x = p_.Temperatures[static_cast<std::size_t>(d)];
      if (std::isnan(y) || x == Missing) continue;
      sxx += (x - meanX) * (x - meanX);
      sxy += (x - meanX) * (y - meanY);
      syy += (y - meanY) * (y - meanY);
    }
    Line(pairs, meanX, meanY, sxx, sxy, syy, c, out, rSum, rCount);
  }

  // A load type has a result in every interval or in none. An interval that could not be fitted
  // while others were (the hour skipped on the day summer time begins, where too few of the load
  // type's days remain without it) takes its results from the intervals beside it: the straight
  // line between the nearest fitted interval before it and after it, or the nearest one where the
  // day has none on one side.
  static void FillUnfitted(CustomerResult& out, int lt) {
    const int n = out.Intervals;
    const auto fitted = [&](int k) { return out.ValueAt0[out.Cell(lt, k)] != NoResult; };
    int before = -1;
    for (int k = 0; k < n; ++k) {
      if (fitted(k)) {
        before = k;
        continue;
      }
      int after = k + 1;
      while (after < n && !fitted(after)) ++after;
      if (before < 0 && after == n) return;  // no interval has a result
      for (std::vector<float>* plane : {&out.Gradient, &out.ValueAt0, &out.ResidualSd}) {
        std::vector<float>& v = *plane;
        const float a = before >= 0 ? v[out.Cell(lt, before)] : v[out.Cell(lt, after)];
        const float b = after < n ? v[out.Cell(lt, after)] : a;
        const double share = before >= 0 && after < n ? static_cast<double>(k - before) / (after - before) : 0;
        v[out.Cell(lt, k)] = static_cast<float>(a + (b - a) * share);
      }
    }
  }

  double Y(float value) const {
    const float y = value * scale_;
    return y < 0 ? 0.0 : static_cast<double>(y);
  }
  const CustomerPeriod& p_;
  float scale_;
  std::vector<double> meanY_;
  std::vector<double> sxy_;
  std::vector<double> syy_;
};

}  // namespace

float RegressionAnalysis(const CustomerPeriod& period, const LoadTypeDays& days, float scale, CustomerResult& result) {
  LoadTypeRegression regression(period, scale);
  double rSum = 0;
  int rCount = 0;
  for (int lt = 1; lt <= result.NumLoadTypes; ++lt) {
    const std::size_t i = static_cast<std::size_t>(lt - 1);
    const std::vector<int> none;
    const std::vector<int>& list = i < days.size() ? days[i] : none;
    result.Days[i] = static_cast<int>(list.size());
    regression.Run(list, lt, result, rSum, rCount);
  }
  return rCount > 0 ? static_cast<float>(rSum / rCount) : 0.0f;
}

}  // namespace kw::analysis
