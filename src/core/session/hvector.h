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

// A day whose packing cannot hold one of its values beside the others: packed with them, a value
// of the day would read back (as every reader decodes it) further off than the storage's own
// rounding, that is further from the value its code stands for, HMIN + (code − 1) × (HMAX − HMIN)
// / 65534, than the single-precision rounding of that value or the storage's zero, 0.0001 (a flat
// day of 0.0001 reads back as 0). It comes only of a value of a wholly other size than the others
// (1e20 beside 3.5 … 26.5, which would all read back as 3.56; beside the missing marker -100, which
// would read back as a value). `interval` (from 1) and `value` name the day's value at the far end
// of its span from the value misread; `misread` … `readBack` name the value misread.
class ValueNotHeld : public std::invalid_argument {
 public:
  ValueNotHeld(int interval, float value, int misreadInterval, float misread, float readBack);
  int interval;
  float value;
  int misreadInterval;
  float misread;
  float readBack;
};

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
