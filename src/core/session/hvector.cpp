#include "session/hvector.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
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

// A day is ordinary while none of its values is more than this many times the size of its upper
// quarter: a meter's day of hundredths beside hours of tens (a cabin heated) is ordinary, a meter's
// error code of 99999999 beside hours of tens is not.
constexpr double kOrdinaryRatio = 1e4;
// Beside such a value, what a value may read back off at least: half the thousandth meters write,
// so that a day of thousandths beside the hours a cabin's car is charged reads back as written.
constexpr double kWrittenRounding = 0.0005;

// The value of a day that reads back further off than its rounding allows (ValueNotHeld), and what
// it reads back as.
struct Misread {
  std::size_t at;
  float back;
};

// The bounds of an extraordinary day: the size above which a value is beyond the day's ordinary
// values, and the code step the day would have without such values. Nothing for an ordinary day,
// whose values read back as ever.
struct Extraordinary {
  double limit;
  double step;
};

std::optional<Extraordinary> ExtraordinaryBounds(std::span<const float> values) {
  std::array<float, MaxHVectorIntervals> sizes;
  std::size_t k = 0;
  float largest = 0;
  for (const float v : values) {
    const float size = std::fabs(v);
    if (v == kPackedMissing || size <= kFlatZero) continue;
    sizes[k++] = size;
    largest = std::max(largest, size);
  }
  if (k == 0) return std::nullopt;
  const std::size_t quarter = (k - 1) * 3 / 4;
  std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(quarter),
                   sizes.begin() + static_cast<std::ptrdiff_t>(k));
  const double limit = static_cast<double>(sizes[quarter]) * kOrdinaryRatio;
  if (largest <= limit) return std::nullopt;
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const float v : values) {
    if (v != kPackedMissing && std::fabs(v) > limit) continue;
    low = std::min(low, static_cast<double>(v));
    high = std::max(high, static_cast<double>(v));
  }
  return Extraordinary{limit, (high - low) / kCodeSpan};
}

// The first value of a packed day that does not read back as it was given (ValueNotHeld), or
// nothing.
std::optional<Misread> FirstMisread(std::span<const float> values, const PackedCurve& curve) {
  const bool flatZero = IsFlatZero(curve.hmax, curve.hmin);
  const Scale s = DecodeScale(curve.hmax, curve.hmin);
  const double step = (static_cast<double>(curve.hmax) - static_cast<double>(curve.hmin)) / kCodeSpan;
  // Within half a code step of that rounding no value can read back further off than that.
  const std::optional<Extraordinary> extraordinary =
      step > 2 * kWrittenRounding ? ExtraordinaryBounds(values) : std::nullopt;
  const auto* codes = reinterpret_cast<const unsigned char*>(curve.codes.constData());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const unsigned char high = codes[2 * i], low = codes[2 * i + 1];
    const int code = high * 256 + low;
    const float v = values[i];
    const float back = flatZero ? 0.0f : DecodeAt(high, low, s);
    // A reading never becomes the missing marker.
    if (back == kPackedMissing && v != kPackedMissing) return Misread{i, back};
    // Against what its code stands for, counted from the nearer end so that the value is exact
    // there whatever the other end holds: the arithmetic of reading must not lose it.
    const bool lowHalf = code <= 32768;
    const double meant = lowHalf ? static_cast<double>(curve.hmin) + (code - 1) * step
                                 : static_cast<double>(curve.hmax) - (65535 - code) * step;
    if (std::fabs(back - meant) > std::max(kFlatZero, std::fabs(meant) * 0x1p-22)) return Misread{i, back};
    // Against the value given, beside a value beyond the day's ordinary ones.
    if (extraordinary && std::fabs(v) <= extraordinary->limit &&
        std::fabs(static_cast<double>(back) - v) >
            std::max({kWrittenRounding, std::fabs(static_cast<double>(v)) * 0x1p-22, extraordinary->step}))
      return Misread{i, back};
  }
  return std::nullopt;
}

// The day's largest value by size, other than the missing marker: the one the others cannot be
// held beside.
std::size_t LargestValue(std::span<const float> values) {
  std::size_t at = 0;
  float largest = -1;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] == kPackedMissing || std::fabs(values[i]) <= largest) continue;
    largest = std::fabs(values[i]);
    at = i;
  }
  return at;
}

PackedCurve Pack(std::span<const float> values) {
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

std::optional<ValueNotHeld> NotHeld(std::span<const float> values, const PackedCurve& curve) {
  const std::optional<Misread> misread = FirstMisread(values, curve);
  if (!misread) return std::nullopt;
  const std::size_t named = LargestValue(values);
  return ValueNotHeld(static_cast<int>(named) + 1, values[named], static_cast<int>(misread->at) + 1,
                      values[misread->at], misread->back);
}

}  // namespace

ValueNotHeld::ValueNotHeld(int interval_, float value_, int misreadInterval_, float misread_, float readBack_)
    : std::invalid_argument(QStringLiteral("The value %1 of interval %2 cannot be stored beside the day's other "
                                           "values: with it, %3")
                                .arg(GeneralNumber(value_))
                                .arg(interval_)
                                .arg(MisreadText(misreadInterval_, misread_, readBack_))
                                .toStdString()),
      interval(interval_),
      value(value_),
      misreadInterval(misreadInterval_),
      misread(misread_),
      readBack(readBack_) {}

QString ValueNotHeld::MisreadText(int misreadInterval, float misread, float readBack) {
  return QStringLiteral("the value %1 of interval %2 would read back as %3%4")
      .arg(GeneralNumber(misread))
      .arg(misreadInterval)
      .arg(GeneralNumber(readBack))
      .arg(readBack == kPackedMissing && misread != kPackedMissing ? QStringLiteral(", a missing value") : QString());
}

std::optional<ValueNotHeld> DayNotHeld(std::span<const float> values) { return NotHeld(values, Pack(values)); }

PackedCurve EncodeHVector(std::span<const float> values) {
  PackedCurve curve = Pack(values);
  if (std::optional<ValueNotHeld> refused = NotHeld(values, curve)) throw *refused;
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
