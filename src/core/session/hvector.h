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
#include <QStringList>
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

// A day whose packing would turn a measured value into another value a user would notice. Packing
// rounds every value by up to half a code step, (HMAX − HMIN) / 65534: that is the store's rounding
// of any day of that span, and a day whose values read back within it is stored, however its values
// lie (a pump's standby hours of thousandths beside its hours of a hundred, a solar park's night
// beside its day). A day is refused where, packed:
// - a value other than the missing marker -100 reads back as -100, which every reader takes for a
//   missing value;
// - a value reads back further off than that rounding, or than the arithmetic of single precision
//   allows (1e20 beside 3.5 … 26.5; 3e38 beside missing markers);
// - values are flattened onto each other: values that differ read back as one value (as 0, or as the
//   smallest of them), each of them less than kFlattenedShare of a code step in size, while every
//   other value of the day lies at least a quarter of its span away. Such values are not rounded:
//   the store keeps nothing of them beside the far values, which exceed each of them more than a
//   million times (a meter's error code 99999999 in one hour or seven beside hours of 10.5 … 26.5,
//   which would all read back as 10.5; two hours typed 1e16 beside hours of 0, 5 and 7.25, which
//   would read back as 0). A day whose small values keep a value of their own beside the far ones,
//   or whose far values are less than that, is rounded as any day of its span (a solar park's night
//   of 2 … 4 Wh read back as 4 Wh beside its day of -300 kWh/h).
// `intervals` (from 1) and `values` name the values that the others cannot be held beside: those
// that lie far from the value lost (a quarter of the day's span and more), in interval order;
// `interval` and `value` the largest of them by size. `misreadInterval` … `readBack` name the first
// value lost to them.
class ValueNotHeld : public std::invalid_argument {
 public:
  ValueNotHeld(std::vector<int> intervals, std::vector<float> values, int misreadInterval, float misread,
               float readBack);
  // What becomes of the value lost: "the value 26.5 of interval 24 would read back as 3.5".
  static QString MisreadText(int misreadInterval, float misread, float readBack);
  int interval;
  float value;
  std::vector<int> intervals;
  std::vector<float> values;
  int misreadInterval;
  float misread;
  float readBack;
};

// How a refusal names the values of a day (ValueNotHeld): each value named, in the order of
// `values`, and the value lost, as the caller's input writes or the user typed it (an empty text:
// the value as read), each with where it stands ("line 5"; empty where nothing more is known).
// `places` captions the day's intervals ("H-03"); without them an interval is named by its number.
struct NotHeldNames {
  QStringList named;
  QStringList namedWhere;
  QString lost;
  QString lostWhere;
  QStringList places;
};

// The refusal of a day: "The value 99999999 of customer D1 on 05/01/2005, interval 3, cannot be
// stored beside the day's other values: with it, the value 26.5 of interval 24 (line 26) would read
// back as 3.5", where `whose` is "customer D1 on 05/01/2005", `part` "interval" and `what` "value".
// Several values are named together: "The values 99999999 of …, intervals 1, 2 and 3 (lines 2, 3
// and 4), cannot be stored …: with them, …".
QString NotHeldText(const ValueNotHeld& e, const QString& whose, const NotHeldNames& names = {},
                    const QString& part = QStringLiteral("interval"), const QString& what = QStringLiteral("value"));

// Items joined as a sentence lists them: "a", "a and b", "a, b and c"; items all alike as one.
QString ListedOnce(const QStringList& items);

// The size, in code steps, below which values flattened onto each other beside far values are lost
// to the packing rather than rounded by it: a value 1/16 of a step is a millionth (1 / 16 / 65534)
// of the day's span, far below what the meters of the widest span write (a pump's standby of 3 Wh
// beside 100 kWh, a solar park's 2 Wh beside 300 kWh/h, a standby meter's 1 Wh beside 300 kWh).
inline constexpr double kFlattenedShare = 1.0 / 16;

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
