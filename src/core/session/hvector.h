#pragma once
// Packing of day curves (HMAX, HMIN, HVECTOR, INTERVALS) for the profile, metered-load and
// metered-day tables.
//
// Each value of a curve becomes a 16-bit code from 1 to 65535, scaled linearly between the
// curve's smallest value (HMIN, code 1) and largest (HMAX, code 65535); the code is rounded to
// the nearest whole number, halves to even. HVECTOR holds the codes as bytes, two per value,
// high byte first. A packed value differs from the value encoded by at most half a code step,
// (HMAX − HMIN) / 65534. A flat curve (HMAX = HMIN) stores code 1 everywhere and decodes to
// HMAX, or to 0 everywhere when |HMAX| ≤ 0.0001.
//
// Decoding is linear in HMAX and HMIN, so a stored curve is scaled by scaling both before
// decoding. Wherever a curve travels as text (table text files, the clipboard) its codes are
// written as hexadecimal, four digits per value.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace kw::session {

// The most values one packed day curve holds (15-minute intervals).
inline constexpr int MaxHVectorIntervals = 96;

// A packed day curve as it is stored.
struct PackedCurve {
  float hmax = 0;     // HMAX
  float hmin = 0;     // HMIN
  QByteArray codes;   // HVECTOR: 2 bytes per value, high byte first
  int intervals = 0;  // INTERVALS
};

// A day whose packing cannot hold one of its values beside the others. A day is stored only where
// each of its values reads back (as every reader decodes it) as it was given, within the rounding an
// ordinary day gets:
// - a day is ordinary while none of its values is more than ten thousand times the size of its
//   upper quarter (the size below which three quarters of its values other than 0 and the missing
//   marker -100 lie): such a day is packed as ever, its values rounded by at most half a code step;
// - beside a value beyond that (a meter's error code of 99999999, 1e16 typed for 16), each other
//   value must read back within the step the day's codes would have without it (or half the
//   thousandth meters write, or the single-precision rounding of the value): else that value is
//   lost to it (3.5 … 26.5 beside 99999999 would all read back as 3.5);
// - a value other than the missing marker never reads back as -100, which every reader takes for a
//   missing value, and no value reads back further from what its code stands for than the
//   arithmetic of single precision allows (1e20 beside 3.5 … 26.5; 3e38 beside missing markers).
// `interval` (from 1) and `value` name the value that the others cannot be held beside: the day's
// largest value by size, other than the missing marker. `misreadInterval` … `readBack` name a value
// lost to it.
class ValueNotHeld : public std::invalid_argument {
 public:
  ValueNotHeld(int interval, float value, int misreadInterval, float misread, float readBack);
  // What becomes of the value lost: "the value 26.5 of interval 24 would read back as 3.5".
  static QString MisreadText(int misreadInterval, float misread, float readBack);
  int interval;
  float value;
  int misreadInterval;
  float misread;
  float readBack;
};

// The missing marker of the metered days: a value no reading has, which a value packed beside it
// must never read back as.
inline constexpr float kPackedMissing = -100;

// Why a day cannot be packed (as ValueNotHeld says), or nothing when it can: the check EncodeHVector
// makes, for a writer that names the day's place before it packs it. Values 1 … 96, finite.
std::optional<ValueNotHeld> DayNotHeld(std::span<const float> values);

// Packs the values of one day (1 … 96 of them). Throws std::invalid_argument for an empty or
// longer curve, and for a curve holding NaN or an infinite value; ValueNotHeld for a day whose
// packing cannot hold a value beside the others.
PackedCurve EncodeHVector(std::span<const float> values);

// Unpacks all values of a stored curve. Bytes beyond 2 × intervals are ignored. A curve whose
// interval count lies outside 1 … 96, or whose bytes are fewer than 2 × intervals, is a bad row:
// std::nullopt.
std::optional<std::vector<float>> DecodeHVector(float hmax, float hmin, const QByteArray& codes, int intervals);
std::optional<std::vector<float>> DecodeHVector(const PackedCurve& curve);
// The same into the first `intervals` values of `out`, straight from the stored bytes; false for a
// bad row or an `out` too small (then `out` is left as it was).
bool DecodeHVectorInto(float hmax, float hmin, std::span<const std::uint8_t> codes, int intervals,
                       std::span<float> out);

// Unpacks only value `index` (1 … intervals) of a stored curve, for a grid that asks for one
// cell. std::nullopt for a bad row (as above) or an index outside 1 … intervals.
std::optional<float> DecodeHVectorValue(float hmax, float hmin, const QByteArray& codes, int intervals, int index);

// The codes as text: four upper-case hexadecimal digits per value.
QString HVectorToHex(const QByteArray& codes);
// The codes of a hexadecimal text (blanks around it ignored, either letter case); std::nullopt
// when it holds anything but hexadecimal digits or a length that is not a multiple of four.
std::optional<QByteArray> HVectorFromHex(const QString& text);

}  // namespace kw::session
