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
// The span of the whole units 0 … 65535 a 16-bit count holds.
constexpr double kWholeUnitSpan = 65535;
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

// The value of a packed day that reads back as another value than a user would take it for, and
// what it reads back as.
struct Misread {
  std::size_t at;
  float back;
};

// How far a value may read back from what its code stands for: the arithmetic of single precision,
// counted from the nearer end of the span so that the value is exact there whatever the other end
// holds, and the store's zero.
double ArithmeticRoom(double meant) { return std::max(kFlatZero, std::fabs(meant) * 0x1p-22); }

// The store's rounding of a value of a day of code step `step`: half a step, the single-precision
// code (up to 65535) it is rounded from, and the arithmetic of reading it back.
double Rounding(double step, float v) {
  return step * (0.5 + 0x1p-8) + std::max(kFlatZero, std::fabs(static_cast<double>(v)) * 0x1p-22);
}

// Whether a value reads back as the missing marker, or within the store's zero of it, while it is
// not one.
bool ReadsMissing(float v, float back) {
  return std::fabs(static_cast<double>(back) - kPackedMissing) <= kFlatZero &&
         std::fabs(static_cast<double>(v) - kPackedMissing) > kFlatZero;
}

// The unit of the last digit of `v` within `room` of it: the coarsest power of ten that rounds it
// within the room, looked for from its leading digit over the nine digits a float holds; infinity
// for 0 (and for what is no number).
double DigitUnit(float v, double room) {
  const double a = std::fabs(static_cast<double>(v));
  if (a == 0 || !std::isfinite(a)) return std::numeric_limits<double>::infinity();
  const int lead = static_cast<int>(std::floor(std::log10(a)));
  // Half the float's own spacing: what a text that reads back as it may differ by.
  const double within = std::max(room, a * 0x1p-24);
  double unit = std::pow(10.0, lead);
  for (int digits = 1; digits <= 9; ++digits, unit /= 10) {
    if (std::fabs(std::nearbyint(a / unit) * unit - a) <= within) return unit;
  }
  return unit;
}

// The values of a day, measured values only, in order of size.
std::span<const float> SortedMeasured(std::span<const float> values, std::array<float, MaxHVectorIntervals>& out) {
  std::size_t n = 0;
  for (const float v : values) {
    if (v != kPackedMissing) out[n++] = v;
  }
  std::sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
  return {out.data(), n};
}

// The spread of the values `v` stands among: the measured values joined to it by steps of at most
// `reach` each (`sorted` in order of size); the size of `v` itself where that is more.
double SpreadAmong(std::span<const float> sorted, float v, double reach) {
  auto at = static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin());
  std::size_t low = at, high = at;
  while (low > 0 && static_cast<double>(sorted[low]) - sorted[low - 1] <= reach) --low;
  while (high + 1 < sorted.size() && static_cast<double>(sorted[high + 1]) - sorted[high] <= reach) ++high;
  return std::max(static_cast<double>(sorted[high]) - sorted[low], std::fabs(static_cast<double>(v)));
}

// Whether a packed day is one whose values each read back within half a code step, which most days
// are, so that nothing need be decoded to judge it: its span is one never judged by last digits
// (kWholeUnitSpan), nothing of it lies within a step of the missing marker, and its values are small
// enough that packing and reading back in double precision err by far less than the store's zero
// (a float day's span is at least 2^-24 of its size, so a code's offset stays below 2^40 and its
// error below a thousandth of a code; 1e9 × 2^-53 is a thousandth of the store's zero).
bool PlainlyRounded(const PackedCurve& curve) {
  const double high = curve.hmax, low = curve.hmin, span = high - low;
  const double reach = span / kCodeSpan + 0.001;
  return span <= kWholeUnitSpan && std::max(std::fabs(high), std::fabs(low)) <= 1e9 &&
         (low > kPackedMissing + reach || high < kPackedMissing - reach);
}

// The first value of a packed day that reads back as another value than the one given (ValueNotHeld),
// or nothing.
std::optional<Misread> FirstMisread(std::span<const float> values, const PackedCurve& curve, ValuesKnown known) {
  if (PlainlyRounded(curve)) return std::nullopt;
  const bool flatZero = IsFlatZero(curve.hmax, curve.hmin);
  const Scale s = DecodeScale(curve.hmax, curve.hmin);
  const double span = static_cast<double>(curve.hmax) - static_cast<double>(curve.hmin);
  const double step = span / kCodeSpan;
  const auto* codes = reinterpret_cast<const unsigned char*>(curve.codes.constData());
  const auto codeAt = [codes](std::size_t i) { return codes[2 * i] * 256 + codes[2 * i + 1]; };
  std::array<float, MaxHVectorIntervals> back;
  // The furthest a value reads back from it beyond the arithmetic, and whether any value reads back
  // off by more than kHeldShare of itself (none can be off by more of the values it stands among).
  double furthest = 0;
  bool offItsSize = false;
  // The span of the day's readings (missing markers aside).
  float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int code = codeAt(i);
    const float v = values[i];
    back[i] = flatZero ? 0.0f : DecodeAt(codes[2 * i], codes[2 * i + 1], s);
    // A reading never becomes the missing marker.
    if (ReadsMissing(v, back[i])) return Misread{i, back[i]};
    const double meant = code <= 32768 ? static_cast<double>(curve.hmin) + (code - 1) * step
                                       : static_cast<double>(curve.hmax) - (65535 - code) * step;
    if (std::fabs(back[i] - meant) > ArithmeticRoom(meant)) return Misread{i, back[i]};
    const double off = std::fabs(static_cast<double>(back[i]) - v);
    if (off > Rounding(step, v)) return Misread{i, back[i]};
    if (v != kPackedMissing) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
    if (v != kPackedMissing && off > ArithmeticRoom(v)) {
      furthest = std::max(furthest, off);
      offItsSize = offItsSize || off > kHeldShare * std::fabs(static_cast<double>(v));
    }
  }
  // Most days end here: every value reads back within a hundredth of itself.
  if (!offItsSize || !known.Judged()) return std::nullopt;
  // A day whose readings span no more than the whole units 0 … 65535 is counted by the codes at
  // about one whole unit each: every value reads back within half a unit of what was written (a few
  // thousandths more where missing markers widen the packed span). That is the rounding the store
  // has always given every such day, a meter's 65535 beside its ordinary hours of about 1 kWh among
  // them: their hours are rounded, not mistaken for another reading. An error code of a million or
  // more counts them at 15 units and more a code, flattening them onto each other (1e6 and 65535
  // flatten hours of 1 kWh alike in relative terms, so the step's size in whole units, not a ratio,
  // tells the two apart): such days are judged by their last digits.
  if (static_cast<double>(high) - low <= kWholeUnitSpan) return std::nullopt;
  const double unit = known.Unit(values);
  const double units = kHeldUnits * unit;
  if (furthest <= units) return std::nullopt;
  std::array<float, MaxHVectorIntervals> buffer;
  const std::span<const float> sorted = SortedMeasured(values, buffer);
  const auto off = [&](std::size_t i) { return std::fabs(static_cast<double>(back[i]) - values[i]); };
  bool refused = false;
  for (std::size_t i = 0; i < values.size() && !refused; ++i) {
    const float v = values[i];
    refused = v != kPackedMissing && off(i) > units + ArithmeticRoom(v) &&
              off(i) > kHeldShare * SpreadAmong(sorted, v, span / 4);
  }
  if (!refused) return std::nullopt;
  // The value named lost is the first that does not read back as given to its last digit, one far
  // from the day's largest value by size where any is: beside several codes, each the mean of one
  // and finer values (hours of quarter hours), flattened onto each other too, the day names the
  // codes and an ordinary value lost beside them, not the other way round.
  const auto lost = [&](std::size_t i) {
    return values[i] != kPackedMissing && off(i) > std::max(unit / 2, ArithmeticRoom(values[i]));
  };
  float largest = 0;
  for (const float v : values) {
    if (v != kPackedMissing && std::fabs(v) > std::fabs(largest)) largest = v;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (lost(i) && std::fabs(static_cast<double>(values[i]) - largest) >= span / 4) return Misread{i, back[i]};
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (lost(i)) return Misread{i, back[i]};
  }
  return std::nullopt;
}

// The values the one misread cannot be held beside: the measured values a quarter of the day's span
// or more away from it, in interval order; where none is (a day of the arithmetic's limits), the
// value at the far end of the span.
std::vector<std::size_t> FarValues(std::span<const float> values, const PackedCurve& curve, std::size_t misread) {
  const double span = static_cast<double>(curve.hmax) - static_cast<double>(curve.hmin);
  const double from = values[misread];
  std::vector<std::size_t> far;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] == kPackedMissing) continue;
    if (std::fabs(static_cast<double>(values[i]) - from) >= span / 4) far.push_back(i);
  }
  if (far.empty()) {
    const float end = from - curve.hmin <= curve.hmax - from ? curve.hmax : curve.hmin;
    far.push_back(static_cast<std::size_t>(std::find(values.begin(), values.end(), end) - values.begin()));
  }
  return far;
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

std::optional<ValueNotHeld> NotHeld(std::span<const float> values, const PackedCurve& curve, ValuesKnown known) {
  const std::optional<Misread> misread = FirstMisread(values, curve, known);
  if (!misread) return std::nullopt;
  std::vector<int> intervals;
  std::vector<float> named;
  for (const std::size_t i : FarValues(values, curve, misread->at)) {
    intervals.push_back(static_cast<int>(i) + 1);
    named.push_back(values[i]);
  }
  return ValueNotHeld(std::move(intervals), std::move(named), static_cast<int>(misread->at) + 1, values[misread->at],
                      misread->back);
}

// Items joined as a sentence lists them: "a", "a and b", "a, b and c".
QString Listed(const QStringList& items) {
  if (items.size() <= 1) return items.join(QString());
  return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

// Places as a sentence lists them, those of one word once: "line 2", "lines 2, 3 and 4".
QString PlacesListed(const QStringList& places) {
  QStringList numbers;
  QString word;
  for (const QString& p : places) {
    const qsizetype blank = p.indexOf(QLatin1Char(' '));
    if (blank < 0 || (!word.isEmpty() && p.left(blank) != word)) return ListedOnce(places);
    word = p.left(blank);
    numbers << p.mid(blank + 1);
  }
  numbers.removeDuplicates();
  return numbers.size() == 1 ? word + QLatin1Char(' ') + numbers.first()
                             : word + QStringLiteral("s ") + Listed(numbers);
}

// The text of a refusal: the values named (`written`, `where` as NotHeldNames gives them) and the value
// lost; `whose` the day's owner and date, or empty.
QString RefusalText(const std::vector<int>& intervals, const QStringList& written, const QStringList& namedWhere,
                    int misreadInterval, const QString& lost, const QString& lostWhere, float misread, float readBack,
                    const QString& whose, const QString& part, const QString& what, const QStringList& captions) {
  const bool several = intervals.size() > 1;
  // An interval by its caption, else by its number after the word for it.
  const auto place = [&](int i) { return captions.value(i - 1, QString::number(i)); };
  QStringList places;
  for (const int i : intervals) places << place(i);
  const QString placed = captions.isEmpty()
                             ? part + (several ? QStringLiteral("s ") : QStringLiteral(" ")) + Listed(places)
                             : Listed(places);
  QStringList where = namedWhere;
  where.removeAll(QString());
  QString text =
      QStringLiteral("The %1%2 %3").arg(what, several ? QStringLiteral("s") : QString(), ListedOnce(written));
  text += whose.isEmpty() ? QStringLiteral(" of ") + placed
                          : QStringLiteral(" of ") + whose + QStringLiteral(", ") + placed;
  if (!where.isEmpty()) text += QStringLiteral(" (") + PlacesListed(where) + QStringLiteral(")");
  if (!whose.isEmpty()) text += QLatin1Char(',');
  const QString lostPlace =
      captions.isEmpty() ? part + QLatin1Char(' ') + QString::number(misreadInterval) : place(misreadInterval);
  // A value named as written or typed that is stored as another number (times a factor) says so.
  const QString stored = NumberText(misread);
  const bool asWritten = !lost.isEmpty() && lost != stored;
  return text + QStringLiteral(
                    " cannot be stored beside the day's other values: with %1, the %2 %3 of %4%5%6 would "
                    "read back as %7%8")
                    .arg(several ? QStringLiteral("them") : QStringLiteral("it"),
                         lost.isEmpty() ? QStringLiteral("value") : what, lost.isEmpty() ? stored : lost, lostPlace,
                         lostWhere.isEmpty() ? QString() : QStringLiteral(" (") + lostWhere + QStringLiteral(")"),
                         asWritten ? QStringLiteral(", stored as ") + stored + QLatin1Char(',') : QString(),
                         GeneralNumber(readBack),
                         ReadsMissing(misread, readBack) ? QStringLiteral(", a missing value") : QString());
}

QString Refusal(const std::vector<int>& intervals, const std::vector<float>& values, int misreadInterval, float misread,
                float readBack) {
  QStringList written;
  for (const float v : values) written << GeneralNumber(v);
  return RefusalText(intervals, written, {}, misreadInterval, {}, {}, misread, readBack, {}, QStringLiteral("interval"),
                     QStringLiteral("value"), {});
}

// The largest of the values named, by size: the first of them where several are as large.
std::size_t LargestNamed(const std::vector<float>& values) {
  std::size_t at = 0;
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (std::fabs(values[i]) > std::fabs(values[at])) at = i;
  }
  return at;
}

}  // namespace

ValueNotHeld::ValueNotHeld(std::vector<int> intervals_, std::vector<float> values_, int misreadInterval_,
                           float misread_, float readBack_)
    : std::invalid_argument(Refusal(intervals_, values_, misreadInterval_, misread_, readBack_).toStdString()),
      interval(intervals_.at(LargestNamed(values_))),
      value(values_.at(LargestNamed(values_))),
      intervals(std::move(intervals_)),
      values(std::move(values_)),
      misreadInterval(misreadInterval_),
      misread(misread_),
      readBack(readBack_) {}

QString ValueNotHeld::MisreadText(int misreadInterval, float misread, float readBack) {
  return QStringLiteral("the value %1 of interval %2 would read back as %3%4")
      .arg(GeneralNumber(misread))
      .arg(misreadInterval)
      .arg(GeneralNumber(readBack))
      .arg(ReadsMissing(misread, readBack) ? QStringLiteral(", a missing value") : QString());
}

QString ListedOnce(const QStringList& items) {
  if (items.isEmpty()) return {};
  if (std::all_of(items.begin(), items.end(), [&](const QString& i) { return i == items.first(); }))
    return items.first();
  return Listed(items);
}

QString NotHeldText(const ValueNotHeld& e, const QString& whose, const NotHeldNames& names, const QString& part,
                    const QString& what) {
  QStringList written;
  for (std::size_t k = 0; k < e.values.size(); ++k) {
    const QString w = names.named.value(static_cast<qsizetype>(k));
    written << (w.isEmpty() ? NumberText(e.values[k]) : w);
  }
  return RefusalText(e.intervals, written, names.namedWhere, e.misreadInterval, names.lost, names.lostWhere, e.misread,
                     e.readBack, whose, part, what, names.places);
}

double WrittenUnit(std::span<const float> values) {
  double unit = std::numeric_limits<double>::infinity();
  for (const float v : values) {
    if (v != kPackedMissing) unit = std::min(unit, DigitUnit(v, 0));
  }
  return unit;
}

double StoredUnit(std::span<const float> values, float hmax, float hmin) {
  const double halfStep = (static_cast<double>(hmax) - static_cast<double>(hmin)) / kCodeSpan / 2;
  double unit = std::numeric_limits<double>::infinity();
  for (const float v : values) {
    if (v != kPackedMissing) unit = std::min(unit, DigitUnit(v, halfStep));
  }
  return unit;
}

std::optional<ValueNotHeld> DayNotHeld(std::span<const float> values, ValuesKnown known) {
  return NotHeld(values, Pack(values), known);
}

PackedCurve EncodeHVector(std::span<const float> values, ValuesKnown known) {
  PackedCurve curve = Pack(values);
  if (std::optional<ValueNotHeld> refused = NotHeld(values, curve, known)) throw *refused;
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
