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

// A day whose packing would turn a value into another value than the one given. Packing rounds every
// value by up to half a code step, (HMAX − HMIN) / 65534: that is the store's rounding of any day of
// that span. A day is refused where, packed:
// - a value other than the missing marker -100 reads back as -100 (or within the store's zero of
//   it), which every reader takes for a missing value;
// - a value reads back further off than that rounding, or than the arithmetic of single precision
//   allows (1e20 beside 3.5 … 26.5; 3e38 beside missing markers);
// - where the day's values are given as written (ValuesKnown), a value reads back off by more than
//   kHeldUnits units of the last digit they were written to and by more than kHeldShare of the
//   spread of the values it stands among (those a quarter of the day's span or less apart, chained;
//   its own size where that is more): read back as another written value, or flattened onto its
//   neighbours. A meter's error code 9999999 or 1e6 beside hours of 3.5 … 26.5 would read them back
//   as 3.5, 18.76 and 34.02; beside a missing hour as 52.59. A day whose readings span no more than
//   65535, counted by the codes at about one whole unit each, is never judged so: its values read
//   back within half a unit, as they always have (hours of about 1 kWh beside a meter's 65535). A
//   day whose values stay within a few units of their last digit is rounded as any day of its span,
//   however its values lie: a pump's standby hours of 0.003 … 0.005 beside its hours of 100 (read
//   back within 0.00076), a solar park's night of 2 … 4 Wh beside its day of -300 kWh/h, a standby
//   meter's thousandths beside its hour of 300 kWh; so is a day whose other values each keep their
//   place among their own (hours of up to 50000 beside one of 5e6, read back within 38).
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

// How far a value given as written may read back from it: kHeldUnits units of the last digit the
// day's values were written to (the widest days real meters write are rounded by up to 10 units: a
// logger's night currents of hundredths of an ampere beside a solar park's day of 1300 A, known to
// 0.00023 kWh/h and rounded by 0.0023; a standby meter's thousandths beside an hour of 350 kWh by
// 2.7), or kHeldShare of the spread of the values it stands among, whichever is more. A meter's error
// code flattens the hours beside it by far more: 1e6 beside hours of 3.5 … 26.5 by 76 units.
inline constexpr double kHeldUnits = 12;
inline constexpr double kHeldShare = 0.01;

// The missing marker of the metered days: a value no reading has, which a value packed beside it
// must never read back as.
inline constexpr float kPackedMissing = -100;

// The unit of the last digit of the values of a day as written: the finest unit of the shortest
// decimal texts that read back as them (0.001 for 0.004, 0.1 for 26.5, 1 for 99999999); missing
// markers and zeros tell nothing. Infinity for a day of nothing else.
double WrittenUnit(std::span<const float> values);
// The same of values read back from a stored curve of HMAX `hmax` and HMIN `hmin`, each known to
// within half a code step of it: the coarsest unit that rounds it within that (0.001 for 0.0045259
// of a curve of 0.003 … 100; 0.1 for 4.49998 of one of 3.5 … 26.5).
double StoredUnit(std::span<const float> values, float hmax, float hmin);

// How finely the values of a day are known, which tells how far packing may round them
// (ValueNotHeld).
class ValuesKnown {
 public:
  // Values as a file writes them or a user types them: known to the last digit of their shortest
  // texts (WrittenUnit).
  static ValuesKnown AsWritten() { return ValuesKnown(-1); }
  // Values known to `unit`: a day of typed values beside stored ones takes the finer of WrittenUnit
  // and StoredUnit.
  static ValuesKnown ToUnit(double unit) { return ValuesKnown(unit); }
  // Values known to the unit `unitOf()` returns, asked for only where a day is judged by its last
  // digits (a span beyond 65535, a value rounded by more than a hundredth of itself): most days never
  // come near that, so a reader need not work out the last digit of every day it stores. `unitOf`
  // must outlive the packing.
  template <class F>
  static ValuesKnown ToUnitOf(const F& unitOf) {
    ValuesKnown k(kAsked);
    k.of_ = &unitOf;
    k.ask_ = [](const void* f) { return static_cast<double>((*static_cast<const F*>(f))()); };
    return k;
  }
  // Values the program computes: judged by the store's arithmetic and the missing marker alone.
  static ValuesKnown Computed() { return ValuesKnown(0); }

  bool Judged() const { return unit_ != 0; }
  double Unit(std::span<const float> values) const {
    if (unit_ == kAsked) return ask_(of_);
    return unit_ < 0 ? WrittenUnit(values) : unit_;
  }

 private:
  static constexpr double kAsked = -2;
  explicit ValuesKnown(double unit) : unit_(unit) {}
  double unit_;
  const void* of_ = nullptr;
  double (*ask_)(const void*) = nullptr;
};

// Why a day cannot be packed (as ValueNotHeld says), or nothing when it can: the check EncodeHVector
// makes, for a writer that names the day's place before it packs it. Values 1 … 96, finite.
std::optional<ValueNotHeld> DayNotHeld(std::span<const float> values, ValuesKnown known = ValuesKnown::AsWritten());

// Packs the values of one day (1 … 96 of them), known as `known` says. Throws std::invalid_argument
// for an empty or longer curve, and for a curve holding NaN or an infinite value; ValueNotHeld for a
// day whose packing cannot hold a value beside the others.
PackedCurve EncodeHVector(std::span<const float> values, ValuesKnown known = ValuesKnown::AsWritten());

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
