#include "reports/line_demand.h"

#include <cmath>

#include "common/statistics.h"
#include "estimation/engine_support.h"
#include "estimation/voltage_levels.h"

namespace kw::reports {

using estimation::EstimationError;

LineDayDemand::LineDayDemand(const estimation::EstimationResult& r, int line, int day)
    : snle_(r.Case.CaseSnle), z_(r.ConfidenceZ) {
  if (line < 1 || line > r.NumCustomerTypes() || day < 0 || day >= r.DailyTemperature.Days() ||
      day >= r.LoadTypeIndex.Days() || line > r.DailyTemperature.LastRow() || line > r.LoadTypeIndex.LastRow())
    throw EstimationError(QStringLiteral("The day tables do not cover the period and the lines of the case."));
  const model::CustomerTypeRow& row = r.CustomerAllocation[line];
  const int t = estimation::detail::CheckedLoadType(r, r.LoadTypeIndex(day, line));
  const model::CustomerTypeProfiles& p = r.CustomerTypeProfiles;
  for (const model::ProfileCube& c : p.Planes) {
    if (line > c.Lines() || t > c.LoadTypes() || c.Intervals() < r.IntervalsPerDay())
      throw EstimationError(QStringLiteral("The profile store does not hold the lines and load types of the case."));
  }
  a_ = p[model::PlaneA].Curve(line, t);
  b_ = p[model::PlaneB].Curve(line, t);
  s_ = p[model::PlaneS].Curve(line, t);
  number_ = row.Number;
  numberF_ = static_cast<float>(row.Number);
  tempDiff_ = r.DailyTemperature(day, line) - r.TypicalTemp(t);
  none_ = number_ <= 0;
  const int k = p.ProfileConfidenceDays.Lines() >= line && p.ProfileConfidenceDays.LoadTypes() >= t
                    ? p.ProfileConfidenceDays(line, t)
                    : 0;
  if (k >= 2) {
    const auto student = static_cast<float>(common::StudentT(k - 1, 0.025f));
    bandFactor_ = std::sqrt(number_) * student / std::sqrt(static_cast<double>(k));
  }
}

float LineDayDemand::OwnMaximum(int j) const {
  const float m = numberF_ * (b_[j] + a_[j] * tempDiff_);
  return estimation::ConfidenceLimit(snle_, m, numberF_ * s_[j], z_);
}

void CheckLineRecords(const estimation::EstimationResult& r) {
  if (r.NumCustomerTypes() == 0) return;
  estimation::detail::CheckProfileStore(r);
  estimation::detail::CheckDayTables(r);
}

}  // namespace kw::reports
