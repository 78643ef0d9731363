#include "session/hvector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "session/text.h"

namespace kw::session {

namespace {

constexpr double kCodeSpan = 65534;
constexpr double kFlatZero = 0.0001;

// The linear map code = value × a + b of a curve. A flat curve encodes with a = 0, b = 1 and
// decodes with a = 1 / HMAX, b = 0 (code 1 gives HMAX).
struct Scale {
  double a;
  double b;
};

Scale EncodeScale(float hmax, float hmin) {
  const double span = static_cast<double>(hmax) - static_cast<double>(hmin);
  if (span == 0) return {0, 1};
  const double a = kCodeSpan / span;
  return {a, 1 - static_cast<double>(hmin) * a};
}

bool IsBadRow(qsizetype bytes, int intervals) {
  return intervals < 1 || intervals > MaxHVectorIntervals || bytes < 2 * static_cast<qsizetype>(intervals);
}
bool IsBadRow(const QByteArray& codes, int intervals) { return IsBadRow(codes.size(), intervals); }

bool IsFlatZero(float hmax, float hmin) { return hmax == hmin && std::fabs(hmax) <= kFlatZero; }

Scale DecodeScale(float hmax, float hmin) {
  if (hmax == hmin) return {1 / static_cast<double>(hmax), 0};
  return EncodeScale(hmax, hmin);
}

float DecodeAt(unsigned char high, unsigned char low, Scale s) {
  return static_cast<float>((high * 256.0 + low - s.b) / s.a);
}

}  // namespace

PackedCurve EncodeHVector(std::span<const float> values) {
  if (values.empty() || values.size() > static_cast<std::size_t>(MaxHVectorIntervals)) {
    throw std::invalid_argument("A day curve holds 1 to 96 values");
  }
  // A NaN would pass through the minimum and maximum unseen and be packed as a code of the range,
  // and an infinite HMAX or HMIN makes every value of the row unreadable.
  if (!std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); })) {
    throw std::invalid_argument("A day curve holds a value that is not a finite number");
  }
  PackedCurve curve;
  curve.intervals = static_cast<int>(values.size());
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  curve.hmin = *low;
  curve.hmax = *high;
  const Scale s = EncodeScale(curve.hmax, curve.hmin);
  curve.codes.resize(2 * static_cast<qsizetype>(values.size()));
  char* out = curve.codes.data();
  for (const float v : values) {
    const float scaled = static_cast<float>(v * s.a + s.b);
    const long code = std::clamp(std::lrint(scaled), 1L, 65535L);
    *out++ = static_cast<char>(code / 256);
    *out++ = static_cast<char>(code % 256);
  }
  return curve;
}

bool DecodeHVectorInto(float hmax, float hmin, std::span<const std::uint8_t> codes, int intervals,
                       std::span<float> out) {
  if (IsBadRow(static_cast<qsizetype>(codes.size()), intervals) || out.size() < static_cast<std::size_t>(intervals))
    return false;
  const auto n = static_cast<std::size_t>(intervals);
  if (IsFlatZero(hmax, hmin)) {
    std::fill_n(out.begin(), n, 0.0f);
    return true;
  }
  const Scale s = DecodeScale(hmax, hmin);
  for (std::size_t i = 0; i < n; ++i) out[i] = DecodeAt(codes[2 * i], codes[2 * i + 1], s);
  return true;
}

std::optional<std::vector<float>> DecodeHVector(float hmax, float hmin, const QByteArray& codes, int intervals) {
  if (IsBadRow(codes, intervals)) return std::nullopt;
  std::vector<float> values(static_cast<std::size_t>(intervals), 0.0f);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(codes.constData());
  DecodeHVectorInto(hmax, hmin, {bytes, static_cast<std::size_t>(codes.size())}, intervals, values);
  return values;
}

std::optional<std::vector<float>> DecodeHVector(const PackedCurve& curve) {
  return DecodeHVector(curve.hmax, curve.hmin, curve.codes, curve.intervals);
}

std::optional<float> DecodeHVectorValue(float hmax, float hmin, const QByteArray& codes, int intervals, int index) {
  if (IsBadRow(codes, intervals) || index < 1 || index > intervals) return std::nullopt;
  if (IsFlatZero(hmax, hmin)) return 0.0f;
  const auto i = static_cast<qsizetype>(index - 1);
  return DecodeAt(static_cast<unsigned char>(codes.at(2 * i)), static_cast<unsigned char>(codes.at(2 * i + 1)),
                  DecodeScale(hmax, hmin));
}

QString HVectorToHex(const QByteArray& codes) { return QString::fromLatin1(codes.toHex()).toUpper(); }

std::optional<QByteArray> HVectorFromHex(const QString& text) {
  const QString hex = TrimBlanks(text);
  if (hex.size() % 4 != 0) return std::nullopt;
  for (const QChar c : hex) {
    if (!std::isxdigit(c.unicode() < 128 ? c.unicode() : 0)) return std::nullopt;
  }
  return QByteArray::fromHex(hex.toLatin1());
}

}  // namespace kw::session
