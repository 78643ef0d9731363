#include "session/hvector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "session/format.h"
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

// Throws ValueNotHeld when a value of the packed curve reads back further off than the storage's
// own rounding: further from the value its code stands for than that value's single-precision
// rounding (with room for the arithmetic of the reading) or the storage's zero.
void CheckHeld(std::span<const float> values, const PackedCurve& curve) {
  const bool flatZero = IsFlatZero(curve.hmax, curve.hmin);
  const Scale s = DecodeScale(curve.hmax, curve.hmin);
  const double step = (static_cast<double>(curve.hmax) - static_cast<double>(curve.hmin)) / kCodeSpan;
  const auto* codes = reinterpret_cast<const unsigned char*>(curve.codes.constData());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const unsigned char high = codes[2 * i], low = codes[2 * i + 1];
    const int code = high * 256 + low;
    // Counted from the nearer end, so that the value is exact there whatever the other end holds.
    const bool lowHalf = code <= 32768;
    const double meant = lowHalf ? static_cast<double>(curve.hmin) + (code - 1) * step
                                 : static_cast<double>(curve.hmax) - (65535 - code) * step;
    const float back = flatZero ? 0.0f : DecodeAt(high, low, s);
    if (std::fabs(back - meant) <= std::max(kFlatZero, std::fabs(meant) * 0x1p-22)) continue;
    // The value at the far end of the span from the one misread makes the span.
    const float far = lowHalf ? curve.hmax : curve.hmin;
    const auto at = std::find(values.begin(), values.end(), far);
    throw ValueNotHeld(static_cast<int>(at - values.begin()) + 1, far, static_cast<int>(i) + 1, values[i], back);
  }
}

}  // namespace

ValueNotHeld::ValueNotHeld(int interval_, float value_, int misreadInterval_, float misread_, float readBack_)
    : std::invalid_argument(QStringLiteral("The value %1 of interval %2 cannot be stored beside the day's other "
                                           "values: with it, the value %3 of interval %4 would read back as %5")
                                .arg(GeneralNumber(value_))
                                .arg(interval_)
                                .arg(GeneralNumber(misread_))
                                .arg(misreadInterval_)
                                .arg(GeneralNumber(readBack_))
                                .toStdString()),
      interval(interval_),
      value(value_),
      misreadInterval(misreadInterval_),
      misread(misread_),
      readBack(readBack_) {}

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
  CheckHeld(values, curve);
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
