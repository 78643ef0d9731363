#include "common/statistics.h"

#include <cmath>
#include <stdexcept>

namespace kw::common {

namespace {

constexpr int kTableRows = 35;
constexpr std::array<float, 7> kTableLevels = {0.1f, 0.05f, 0.025f, 0.01f, 0.005f, 0.001f, 0.0005f};

// One-sided upper quantiles of Student's t for 1 … 35 degrees of freedom, at kTableLevels.
constexpr double kStudentTable[kTableRows][7] = {
    {3.077684596, 6.313748599, 12.7061503, 31.82096407, 63.65589797, 318.2888031, 636.5776062},
    {1.885618985, 2.91998731, 4.302655725, 6.964546628, 9.924988262, 22.32845873, 31.59977496},
    {1.637745299, 2.353363016, 3.182449291, 4.540706868, 5.840847734, 10.21428034, 12.92442903},
    {1.533205705, 2.131846486, 2.776450856, 3.746936272, 4.604080459, 7.172930054, 8.610077202},
    {1.475884801, 2.015049176, 2.570577635, 3.364930308, 4.032117431, 5.893525667, 6.868503988},
    {1.439755124, 1.943180905, 2.446913641, 3.142667993, 3.707427823, 5.207548384, 5.958718248},
    {1.414923645, 1.894577508, 2.36462256, 2.997949196, 3.499480954, 4.785251804, 5.408073775},
    {1.396815605, 1.85954832, 2.306005626, 2.896467777, 3.355380613, 4.500761861, 5.041365512},
    {1.383028803, 1.833113856, 2.262158887, 2.821434464, 3.249842848, 4.296889529, 4.780886229},
    {1.372184215, 1.812461505, 2.228139238, 2.7637725, 3.169261618, 4.143657861, 4.58676368},
    {1.363430329, 1.795883691, 2.200986273, 2.718079486, 3.105815267, 4.024768714, 4.436878953},
    {1.356218036, 1.782286745, 2.178812792, 2.680990292, 3.054537956, 3.929599188, 4.317844287},
    {1.35017217, 1.770931704, 2.16036824, 2.650303941, 3.012282832, 3.85203748, 4.220928531},
    {1.345031251, 1.76130925, 2.144788596, 2.624492481, 2.976848918, 3.787426976, 4.140310921},
    {1.340605422, 1.753051038, 2.131450856, 2.602482709, 2.946726454, 3.732857294, 4.072790034},
    {1.336757123, 1.745884219, 2.119904821, 2.58349246, 2.920787665, 3.686145646, 4.014873412},
    {1.333379487, 1.739606432, 2.109818524, 2.566939656, 2.898232196, 3.645764082, 3.965105861},
    {1.33039066, 1.734063062, 2.100923666, 2.552378646, 2.878441592, 3.610475687, 3.921741154},
    {1.327728114, 1.729131327, 2.093024705, 2.539482011, 2.860942914, 3.579334589, 3.883324098},
    {1.325340691, 1.724718004, 2.085962478, 2.527976903, 2.845335985, 3.551831469, 3.849563655},
    {1.323187462, 1.720743512, 2.079614205, 2.517645044, 2.831366146, 3.527093213, 3.819295671},
    {1.321236596, 1.717144187, 2.073875294, 2.508322723, 2.818760549, 3.504974302, 3.792229109},
    {1.319460807, 1.713870006, 2.068654794, 2.499873517, 2.807337296, 3.484965418, 3.767636372},
    {1.317835086, 1.710882316, 2.063898137, 2.492161002, 2.796950866, 3.466775524, 3.745371941},
    {1.316345788, 1.708140189, 2.05953711, 2.485103323, 2.787437552, 3.450186341, 3.725144779},
    {1.314972451, 1.705616341, 2.055530786, 2.478627721, 2.778724593, 3.43497959, 3.706663847},
    {1.313703706, 1.703288035, 2.051829142, 2.472661436, 2.770684659, 3.421009751, 3.689492587},
    {1.31252591, 1.701130259, 2.048409442, 2.467140803, 2.763263183, 3.408204066, 3.673922038},
    {1.311434517, 1.699127097, 2.045230758, 2.462020348, 2.756387403, 3.396271495, 3.659515642},
    {1.310415882, 1.697260359, 2.042270353, 2.45726369, 2.74998456, 3.38521204, 3.64598236},
    {1.309463187, 1.695518677, 2.039514584, 2.452825356, 2.744036465, 3.37488018, 3.633467713},
    {1.308573019, 1.693888407, 2.036931619, 2.44867806, 2.738488547, 3.365275916, 3.621826181},
    {1.307737421, 1.692360456, 2.03451691, 2.444794518, 2.733286237, 3.356326488, 3.610912245},
    {1.306950708, 1.690923455, 2.032243174, 2.441147444, 2.728393156, 3.347959137, 3.600725904},
    {1.306211743, 1.689572855, 2.030110409, 2.437718649, 2.723809303, 3.340028343, 3.59112164},
};

// Factors of the bands "at most 0.005, 0.025, 0.05, 0.1" for many degrees of freedom.
double BandFactor(float level, const std::array<double, 4>& factors) {
  if (level <= 0.005f) return factors[0];
  if (level <= 0.025f) return factors[1];
  if (level <= 0.05f) return factors[2];
  if (level <= 0.1f) return factors[3];
  return 99999;
}

}  // namespace

RegressionStats LinearRegression(std::span<const float> x, std::span<const float> y, float missingX, float missingY) {
  if (x.size() != y.size()) throw std::invalid_argument("LinearRegression: X and Y differ in length");
  RegressionStats s;
  auto valid = [&](std::size_t k) { return x[k] != missingX && y[k] != missingY; };
  double sumX = 0;
  double sumY = 0;
  int m = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (!valid(k)) continue;
    sumX += x[k];
    sumY += y[k];
    ++m;
  }
  if (m >= 1) {
    s.meanX = sumX / m;
    s.meanY = sumY / m;
    s.residualVariance = NoResidualVariance;
  }
  if (m <= 2) return s;

  double sxx = 0;
  double syy = 0;
  double sxy = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (!valid(k)) continue;
    const double dx = x[k] - s.meanX;
    const double dy = y[k] - s.meanY;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  s.sdX = std::sqrt(sxx / (m - 1));
  s.sdY = std::sqrt(syy / (m - 1));
  s.r = sxx * syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
  s.slope = std::fabs(sxx) > 1e-9 ? sxy / sxx : 0;
  s.intercept = s.meanY - s.slope * s.meanX;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (!valid(k)) continue;
    const double residual = y[k] - s.intercept - s.slope * x[k];
    s.residualSS += residual * residual;
    s.sumX2 += static_cast<double>(x[k]) * x[k];
  }
  s.df = m - 2;
  s.residualVariance = s.residualSS / (m - 2);
  s.syy = syy;
  s.pairs = m;
  s.ok = true;
  return s;
}

double StudentT(int degreesOfFreedom, float level) {
  if (degreesOfFreedom < 1) return -2;
  if (degreesOfFreedom <= kTableRows) {
    for (std::size_t i = 0; i < kTableLevels.size(); ++i) {
      if (level == kTableLevels[i]) return kStudentTable[degreesOfFreedom - 1][i];
    }
    return -1;
  }
  if (degreesOfFreedom <= 100) return BandFactor(level, {2.63, 1.98, 1.66, 1.29});
  // From 101 degrees of freedom on, the normal quantiles.
  return BandFactor(level, {2.58, 1.96, 1.65, 1.28});
}

double NormalDensity(double x, double mean, double standardDeviation) {
  if (standardDeviation == 0) return 0;
  const double d = x - mean;
  return std::exp(-(d * d) / (2 * standardDeviation * standardDeviation)) /
         (standardDeviation * std::sqrt(6.283185308));
}

double NormalQuantile(double mean, double standardDeviation, double probability) {
  const float lower = static_cast<float>(mean - 4 * standardDeviation);
  const float upper = static_cast<float>(mean + 4 * standardDeviation);
  const float step = (upper - lower) / 150;
  float x = lower + step;
  if (step == 0) return x;  // no spread: every grid point is the mean
  float sum = static_cast<float>(NormalDensity(x, mean, standardDeviation) * step);
  while (sum <= probability) {
    if (x > upper) break;
    x += step;
    sum += static_cast<float>(step * NormalDensity(x, mean, standardDeviation));
  }
  return x;
}

double ArrayMean(std::span<const float> values) {
  if (values.empty()) return 0;
  double sum = 0;
  for (const float v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

std::array<float, 24> HourlyProfile(std::span<const float> values, bool averaged) {
  const float perHour = static_cast<float>(values.size()) / 24;
  const auto block = static_cast<std::size_t>(std::nearbyint(perHour));
  std::array<float, 24> hours{};
  for (std::size_t h = 0; h < hours.size(); ++h) {
    double sum = 0;
    for (std::size_t k = h * block; k < (h + 1) * block && k < values.size(); ++k) sum += values[k];
    hours[h] = averaged && perHour > 0 ? static_cast<float>(sum / perHour) : static_cast<float>(sum);
  }
  return hours;
}

QVariant MinOf(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return b;
  const auto order = QVariant::compare(a, b);
  if (order == QPartialOrdering::Unordered) return b;
  return order == QPartialOrdering::Greater ? b : a;
}

QVariant MaxOf(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return b;
  const auto order = QVariant::compare(a, b);
  if (order == QPartialOrdering::Unordered) return b;
  return order == QPartialOrdering::Less ? b : a;
}

float MaxSingle(float a, float b) { return a > b ? a : b; }

}  // namespace kw::common
