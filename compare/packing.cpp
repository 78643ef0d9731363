/*
 * Reads and writes packed day curves independently of the program. `UnpackCells` checks the dumped
 * cell strings and hands the numbers and bytes to `Unpack`. `Unpack` produces values wherever it
 * can and gathers every deviation from the packing into one fault string. `Pack` is its inverse
 * for the tool's tests, using the same single-precision rounding of HMAX, HMIN and the codes.
 */
#include "packing.h"

#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cmath>

namespace kw::compare {

namespace {

constexpr int kMostValues = 96;
constexpr double kFlatZero = 0.0001;
constexpr int kLowestCode = 1;
constexpr int kHighestCode = 65535;

// The number of a cell as the dump writes it; NaN for an empty or unset one.
double CellNumber(const std::map<QString, QString>& cells, const char* name) {
  // A missing key and an unparsable text both give NaN, so the caller tests one condition.
  const auto it = cells.find(QLatin1String(name));
  if (it == cells.end()) return std::nan("");
  bool ok = false;
  const double v = it->second.toDouble(&ok);
  return ok ? v : std::nan("");
}

}  // namespace

Unpacked Unpack(double hmaxStored, double hminStored, const QByteArray& codes, int intervals) {
  Unpacked u;
  // An out-of-range count or too few bytes returns with no values, so `readable()` is false.
  if (intervals < 1 || intervals > kMostValues) {
    u.fault = QStringLiteral("INTERVALS %1 lies outside 1 … %2").arg(intervals).arg(kMostValues);
    return u;
  }
  if (codes.size() < 2 * intervals) {
    u.fault = QStringLiteral("%1 bytes for %2 values of two bytes").arg(codes.size()).arg(intervals);
    return u;
  }
  // Surplus bytes are noted but unpacking goes on with the first 2·intervals bytes. The note is
  // carried into the combined fault below.
  if (codes.size() > 2 * intervals)
    u.fault = QStringLiteral("%1 bytes for %2 values of two bytes").arg(codes.size()).arg(intervals);
  // HMAX and HMIN are single precision; the scale is worked out in double precision.
  const auto hmax = static_cast<double>(static_cast<float>(hmaxStored));
  const auto hmin = static_cast<double>(static_cast<float>(hminStored));
  const bool flat = hmax - hmin == 0;
  double a = 0, b = 0;
  if (flat) {
    a = std::fabs(hmax) > kFlatZero ? 1 / hmax : 0;
  } else {
    // For HMIN 10 and HMAX 20, a = 6553.4 and b = −65533. Code 1 gives (1+65533)/6553.4 = 10, and
    // code 65535 gives 131068/6553.4 = 20.
    a = 65534 / (hmax - hmin);
    b = 1 - hmin * a;
  }
  int lowest = kHighestCode + 1, highest = -1;
  QStringList odd;
  u.values.reserve(static_cast<std::size_t>(intervals));
  for (int i = 0; i < intervals; ++i) {
    const int code =
        static_cast<unsigned char>(codes.at(2 * i)) * 256 + static_cast<unsigned char>(codes.at(2 * i + 1));
    lowest = std::min(lowest, code);
    highest = std::max(highest, code);
    // Only the first four odd codes are named in the fault.
    if (code == 0 || (flat && code != kLowestCode)) odd << QStringLiteral("%1 at interval %2").arg(code).arg(i + 1);
    const double value = a == 0 ? 0.0 : (code - b) / a;
    u.values.push_back(static_cast<double>(static_cast<float>(value)));
  }
  QStringList faults;
  if (!u.fault.isEmpty()) faults << u.fault;
  if (!odd.isEmpty())
    faults << (flat ? QStringLiteral("a flat curve (HMAX = HMIN) holds codes other than 1: ")
                    : QStringLiteral("code 0, which the packing never writes: ")) +
                  odd.mid(0, 4).join(QStringLiteral(", "));
  // A code 0 also lowers `lowest`, so it is reported here as well.
  if (!flat && (lowest != kLowestCode || highest != kHighestCode))
    faults << QStringLiteral("its codes run from %1 to %2, not from 1 (HMIN's) to 65535 (HMAX's)")
                  .arg(lowest)
                  .arg(highest);
  u.fault = faults.join(QStringLiteral("; "));
  return u;
}

bool HoldsCurve(const std::map<QString, QString>& cells) {
  return cells.count(QStringLiteral("HVECTOR")) && cells.count(QStringLiteral("HMAX")) &&
         cells.count(QStringLiteral("HMIN")) && cells.count(QStringLiteral("INTERVALS"));
}

Unpacked UnpackCells(const std::map<QString, QString>& cells) {
  if (!HoldsCurve(cells)) return {{}, QStringLiteral("no packed curve (HMAX, HMIN, INTERVALS, HVECTOR)")};
  const double hmax = CellNumber(cells, "HMAX"), hmin = CellNumber(cells, "HMIN");
  const double intervals = CellNumber(cells, "INTERVALS");
  const QString hex = cells.at(QStringLiteral("HVECTOR"));
  // Non-ASCII characters map to 0, which isxdigit rejects. An empty HVECTOR passes this test but
  // then fails Unpack's byte count.
  const bool hexadecimal = hex.size() % 2 == 0 && std::all_of(hex.begin(), hex.end(), [](QChar c) {
                             return std::isxdigit(c.unicode() < 128 ? c.unicode() : 0);
                           });
  if (std::isnan(hmax) || std::isnan(hmin) || std::isnan(intervals) || !hexadecimal)
    return {{}, QStringLiteral("HMAX, HMIN, INTERVALS or HVECTOR unset or no number")};
  // A fractional INTERVALS is truncated toward zero: 24.7 gives 24.
  return Unpack(hmax, hmin, QByteArray::fromHex(hex.toLatin1()), static_cast<int>(intervals));
}

Packed Pack(const std::vector<double>& values) {
  Packed p;
  // No values give HMAX = HMIN = 0 and no bytes.
  if (values.empty()) return p;
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  p.hmax = static_cast<float>(*hi);
  p.hmin = static_cast<float>(*lo);
  // Keeping a = 0 and b = 1 for a flat curve makes every code 1, as a flat curve requires.
  double a = 0, b = 1;
  if (p.hmax != p.hmin) {
    a = 65534 / (static_cast<double>(p.hmax) - p.hmin);
    b = 1 - p.hmin * a;
  }
  for (const double v : values) {
    // The code is held in single precision and rounded half to even.
    const auto c = static_cast<int>(std::nearbyint(static_cast<float>(static_cast<float>(v) * a + b)));
    // For values {10, 15, 20}, 15 gives 15·6553.4 − 65533 = 32768, written as the bytes 128 and 0.
    p.codes.append(static_cast<char>(c / 256));
    p.codes.append(static_cast<char>(c % 256));
  }
  return p;
}

}  // namespace kw::compare
