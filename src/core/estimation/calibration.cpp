#include "estimation/calibration.h"

#include <cmath>

#include "estimation/engine_support.h"
#include "session/format.h"

namespace kw::estimation {

using model::PlaneA;
using model::PlaneB;

namespace {

// The rows' loads of one interval at factor 1, and their sums per level.
struct IntervalBase {
  std::vector<double> rows;    // [row]
  std::vector<double> levels;  // [level]
};

IntervalBase BaseLoads(const EstimationResult& r, int interval, int day) {
  const int lines = r.NumCustomerTypes();
  const int levels = r.NumVoltageLevels();
  if (interval < 0 || interval >= r.IntervalsPerDay() || day < 0 || day >= r.CaseNoOfDays())
    throw EstimationError(
        QStringLiteral("Interval %1 of day %2 lies outside the period.").arg(interval + 1).arg(day + 1));
  if (lines > 0) {
    detail::CheckProfileStore(r);
    detail::CheckDayTables(r);
  }
  IntervalBase b;
  b.rows.assign(static_cast<std::size_t>(lines) + 1, 0.0);
  b.levels.assign(static_cast<std::size_t>(levels) + 1, 0.0);
  const model::CustomerTypeProfiles& p = r.CustomerTypeProfiles;
  for (int i = 1; i <= lines; ++i) {
    const model::CustomerTypeRow& line = r.CustomerAllocation[i];
    if (line.LevelId < 1 || line.LevelId > levels) continue;
    const int t = detail::CheckedLoadType(r, r.LoadTypeIndex(day, i));
    const float dT = r.DailyTemperature(day, i) - r.TypicalTemp(t);
    const float mu = p[PlaneB].At(i, t, interval) + p[PlaneA].At(i, t, interval) * dT;
    b.rows[static_cast<std::size_t>(i)] = line.Number * mu;
    b.levels[static_cast<std::size_t>(line.LevelId)] += b.rows[static_cast<std::size_t>(i)];
  }
  return b;
}

struct Evaluation {
  double U = 0;
  double V = 0;
  double C = 0;
  double Infeed() const { return U + V + C; }
};

Evaluation Evaluate(const EstimationResult& r, const IntervalBase& b, double x) {
  Evaluation e;
  double carry = 0;
  for (int L = r.NumVoltageLevels(); L >= 1; --L) {
    const model::VoltageLevelRow& level = r.VoltageLevels[L];
    const double own = x * b.levels[static_cast<std::size_t>(L)];
    e.U += own;
    const double through = carry + own;
    const double loss = level.LossCoefficient * through * through;
    e.V += loss;
    e.C += level.ConstantLoss;
    carry = through + loss + level.ConstantLoss;
  }
  return e;
}

void Finish(CalibrationSolution& out, const IntervalBase& b, const Evaluation& e, double x) {
  out.ConstantLosses = e.C;
  out.VariableLosses = e.V;
  out.RowLoads.assign(b.rows.size(), 0.0f);
  for (std::size_t i = 1; i < b.rows.size(); ++i) out.RowLoads[i] = static_cast<float>(x * b.rows[i]);
}

void WriteInterval(CalibratedDay& day, int j, const CalibrationSolution& s) {
  day.Losses[static_cast<std::size_t>(j)] = static_cast<float>(s.VariableLosses + s.ConstantLosses);
  day.Factors[static_cast<std::size_t>(j)] = s.Factor;
  for (std::size_t i = 1; i < s.RowLoads.size(); ++i) day.RowLoads(j, static_cast<int>(i)) = s.RowLoads[i];
}

CalibratedDay NewDay(const EstimationResult& r) {
  CalibratedDay day;
  const auto n = static_cast<std::size_t>(r.IntervalsPerDay());
  day.Losses.assign(n, 0.0f);
  day.Factors.assign(n, 0.0);
  day.RowLoads = IntervalRowLoads(r.IntervalsPerDay(), r.NumCustomerTypes());
  return day;
}

}  // namespace

CalibrationSolution SolveCalibrationFactor(const EstimationResult& r, int interval, int day, double metered,
                                           bool solve) {
  const IntervalBase b = BaseLoads(r, interval, day);
  CalibrationSolution out;
  double x = 1;
  Evaluation e = Evaluate(r, b, x);
  if (!solve) {
    Finish(out, b, e, x);
    return out;
  }
  double residual = e.Infeed() - metered;
  // First step: the load as V·x² + U·x + C with the terms at factor 1.
  const double d = e.U * e.U - 4 * e.V * (e.C - metered);
  if (d < 0) {
    out.Status = kNoRealSolution;
    Finish(out, b, e, x);
    return out;
  }
  if (e.V != 0) {
    x = (std::sqrt(d) - e.U) / (2 * e.V);
    if (x < 0) {
      out.Status = kNegativeFactor;
      Finish(out, b, e, 1);
      return out;
    }
  } else if (e.U != 0) {
    x = (metered - e.C) / e.U;
  } else {
    Finish(out, b, e, x);  // no slope can be formed: factor 1
    return out;
  }
  double previousX = 1;
  double previousResidual = residual;
  for (int k = 1;; ++k) {
    e = Evaluate(r, b, x);
    residual = e.Infeed() - metered;
    Finish(out, b, e, x);
    const bool within = std::fabs(residual / metered) * 100 <= 1;
    if (x == previousX) {
      out.Status = within ? kCalibrated : kFactorUnchanged;
      out.Factor = x;
      return out;
    }
    const double slope = (residual - previousResidual) / (x - previousX);
    if (slope == 0) {
      out.Factor = x;
      return out;
    }
    const double next = x - residual / slope;
    out.Factor = next;
    if (within || k >= 10) return out;
    previousX = x;
    previousResidual = residual;
    x = next;
  }
}

CalibratedDay CalibrateDayLoad(const EstimationResult& r, int day) {
  CalibratedDay out = NewDay(r);
  for (int j = 0; j < r.IntervalsPerDay(); ++j) WriteInterval(out, j, SolveCalibrationFactor(r, j, day, 0, false));
  return out;
}

CalibratedDay CalibrateDayLoadToMetered(session::Session& s, const EstimationResult& r, std::span<const float> metered,
                                        const QDate& date, int day) {
  CalibratedDay out = NewDay(r);
  const int n = r.IntervalsPerDay();
  if (metered.size() < static_cast<std::size_t>(n))
    throw EstimationError(QStringLiteral("The metered day holds fewer values than the case's intervals."));
  for (int j = 0; j < n; ++j) {
    const double m = metered[static_cast<std::size_t>(j)];
    if (!(m > 0)) {  // nothing to calibrate to (no value, or none above 0): the uncalibrated estimate
      WriteInterval(out, j, SolveCalibrationFactor(r, j, day, 0, false));
      continue;
    }
    const CalibrationSolution found = SolveCalibrationFactor(r, j, day, m, true);
    if (found.Status < 0) {
      s.prompter().message(QStringLiteral("Error in calibrating load :") + session::GeneralNumber(m / 1000000) +
                           QStringLiteral(" Date ") + session::Format(date, s.ShortDateFormat) +
                           QStringLiteral(" interval: ") + QString::number(j + 1));
      out.Status = found.Status;
      return out;
    }
    WriteInterval(out, j, found);
  }
  return out;
}

}  // namespace kw::estimation
