// Unpacking stored day curves from any row. A damaged row (an interval count outside 1 … 96, or
// fewer code bytes than it claims) is reported, never read past its bytes; a row that unpacks
// gives one value per interval, the value of one interval alone is the same value, finite values
// pack again (or are refused naming the value the packing cannot hold beside the others), and codes
// travel through their hexadecimal text unchanged.
//
// Input: HMAX and HMIN as 4 bytes each (as stored), the interval count as one signed byte, the
// index of one interval as one byte, then the HVECTOR bytes.

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fuzz_support.h"
#include "model/curve_index.h"
#include "session/database.h"
#include "session/hvector.h"

using namespace kw;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartQt(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  float hmax = 0, hmin = 0;
  std::memcpy(&hmax, data, 4);
  std::memcpy(&hmin, data + 4, 4);
  const int intervals = static_cast<int8_t>(data[8]);
  const int index = data[9];
  const QByteArray codes(reinterpret_cast<const char*>(data + 10), static_cast<qsizetype>(size - 10));

  const bool damaged = intervals < 1 || intervals > session::MaxHVectorIntervals || codes.size() < 2 * intervals;
  const auto values = session::DecodeHVector(hmax, hmin, codes, intervals);
  fuzz::Check(values.has_value() == !damaged, "exactly the damaged rows are refused");
  try {
    const std::vector<float> stored =
        model::detail::DecodeStoredCurve(hmax, hmin, codes, intervals, QStringLiteral("fuzz"));
    fuzz::Check(!damaged && stored.size() == static_cast<size_t>(intervals), "the stored-curve reader refuses damage");
  } catch (const session::DbError&) {
    fuzz::Check(damaged, "the stored-curve reader reads every sound row");
  }

  if (values) {
    fuzz::Check(values->size() == static_cast<size_t>(intervals), "one value per interval");
    const auto one = session::DecodeHVectorValue(hmax, hmin, codes, intervals, index);
    fuzz::Check(one.has_value() == (index >= 1 && index <= intervals), "one interval's value for the intervals only");
    if (one) {
      const float all = (*values)[static_cast<size_t>(index - 1)];
      fuzz::Check(*one == all || (std::isnan(*one) && std::isnan(all)), "one interval's value is the curve's value");
    }
    if (std::all_of(values->begin(), values->end(), [](float v) { return std::isfinite(v); })) {
      try {
        const session::PackedCurve again = session::EncodeHVector(*values);
        fuzz::Check(session::DecodeHVector(again).has_value(), "a packed curve unpacks");
      } catch (const session::ValueNotHeld& e) {
        // Only a value of a wholly other size than the others is refused, and it is named.
        fuzz::Check(
            e.interval >= 1 && e.interval <= intervals && (*values)[static_cast<size_t>(e.interval - 1)] == e.value,
            "a value the packing cannot hold is named at its interval");
      }
    }
  }

  const QByteArray whole = codes.left(codes.size() - codes.size() % 2);
  fuzz::Check(session::HVectorFromHex(session::HVectorToHex(whole)) == whole, "codes read back from their text");
  // Any text: hexadecimal of whole values or nothing.
  if (const auto read = session::HVectorFromHex(QString::fromLatin1(codes))) {
    fuzz::Check(read->size() % 2 == 0, "a curve's text holds whole values");
  }
  return 0;
}
