#include "session/hvector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "session/format.h"

using namespace kw::session;

namespace {
std::vector<int> Bytes(const QByteArray& codes) {
  std::vector<int> out;
  for (const char c : codes) out.push_back(static_cast<unsigned char>(c));
  return out;
}
}  // namespace

TEST(HVector, EncodesCodesHighByteFirst) {
  const std::vector<float> values = {0, 10, 5};
  const PackedCurve curve = EncodeHVector(values);
  EXPECT_EQ(curve.hmax, 10);
  EXPECT_EQ(curve.hmin, 0);
  EXPECT_EQ(curve.intervals, 3);
  EXPECT_EQ(Bytes(curve.codes), (std::vector<int>{0, 1, 255, 255, 128, 0}));
  EXPECT_EQ(DecodeHVector(curve), values);
  EXPECT_EQ(HVectorToHex(curve.codes), "0001FFFF8000");
  EXPECT_EQ(HVectorFromHex(" 0001ffff8000 "), curve.codes);
}

TEST(HVector, RoundTripWithinHalfACodeStep) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> dist(-250.0f, 4000.0f);
  for (int n : {1, 2, 24, 48, 96}) {
    std::vector<float> values(static_cast<std::size_t>(n));
    for (float& v : values) v = dist(rng);
    const PackedCurve curve = EncodeHVector(values);
    const auto decoded = DecodeHVector(curve.hmax, curve.hmin, curve.codes, curve.intervals);
    ASSERT_TRUE(decoded.has_value());
    const double halfStep = (static_cast<double>(curve.hmax) - curve.hmin) / 65534 / 2;
    for (int i = 0; i < n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      EXPECT_NEAR((*decoded)[k], values[k], halfStep + 1e-6 * std::fabs(values[k])) << "n=" << n << " i=" << i;
      EXPECT_EQ(DecodeHVectorValue(curve.hmax, curve.hmin, curve.codes, n, i + 1), (*decoded)[k]);
    }
    const auto fromHex = HVectorFromHex(HVectorToHex(curve.codes));
    ASSERT_TRUE(fromHex.has_value());
    EXPECT_EQ(*fromHex, curve.codes);
  }
}

TEST(HVector, FlatCurves) {
  const std::vector<float> flat(24, 3.25f);
  const PackedCurve curve = EncodeHVector(flat);
  EXPECT_EQ(curve.hmax, 3.25f);
  EXPECT_EQ(curve.hmin, 3.25f);
  for (std::size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(curve.codes.at(static_cast<qsizetype>(2 * i)), 0);
    EXPECT_EQ(curve.codes.at(static_cast<qsizetype>(2 * i + 1)), 1);
  }
  EXPECT_EQ(DecodeHVector(curve), flat);

  for (const float tiny : {0.0f, 0.0001f, -0.00005f}) {
    const PackedCurve zero = EncodeHVector(std::vector<float>(4, tiny));
    EXPECT_EQ(DecodeHVector(zero), std::vector<float>(4, 0.0f)) << tiny;
  }
  const PackedCurve one = EncodeHVector(std::vector<float>{-7.5f});
  EXPECT_EQ(Bytes(one.codes), (std::vector<int>{0, 1}));
  EXPECT_EQ(DecodeHVector(one), std::vector<float>{-7.5f});
}

TEST(HVector, BadRowsAreReportedNotRead) {
  const PackedCurve curve = EncodeHVector(std::vector<float>{1, 2, 3, 4});
  EXPECT_FALSE(DecodeHVector(curve.hmax, curve.hmin, curve.codes, 5).has_value());  // bytes too short
  EXPECT_FALSE(DecodeHVector(curve.hmax, curve.hmin, curve.codes.left(7), 4).has_value());
  EXPECT_FALSE(DecodeHVector(curve.hmax, curve.hmin, curve.codes, 0).has_value());
  EXPECT_FALSE(DecodeHVector(curve.hmax, curve.hmin, QByteArray(200, 0), 97).has_value());
  EXPECT_FALSE(DecodeHVector(curve.hmax, curve.hmin, curve.codes, -1).has_value());
  EXPECT_FALSE(DecodeHVector(0, 0, QByteArray(), 3).has_value());  // even a flat-zero row
  EXPECT_FALSE(DecodeHVectorValue(curve.hmax, curve.hmin, curve.codes, 4, 5).has_value());
  EXPECT_FALSE(DecodeHVectorValue(curve.hmax, curve.hmin, curve.codes, 4, 0).has_value());
  EXPECT_FALSE(DecodeHVectorValue(curve.hmax, curve.hmin, curve.codes.left(6), 4, 4).has_value());

  // Longer bytes (an old blank-padded vector) are fine: only the first 2 × intervals count.
  EXPECT_EQ(DecodeHVector(curve.hmax, curve.hmin, curve.codes + QByteArray(184, ' '), 4), DecodeHVector(curve));

  // A code pair (0, 0) is never written; met in a stored row, it decodes one step below HMIN.
  const auto below = DecodeHVector(10, 0, QByteArray(2, 0), 1);
  ASSERT_TRUE(below.has_value());
  EXPECT_FLOAT_EQ((*below)[0], -10.0f / 65534);

  EXPECT_THROW(EncodeHVector(std::vector<float>{}), std::invalid_argument);
  EXPECT_THROW(EncodeHVector(std::vector<float>(97, 1.0f)), std::invalid_argument);

  EXPECT_FALSE(HVectorFromHex("0001FF").has_value());
  EXPECT_FALSE(HVectorFromHex("0001FFZZ").has_value());
  EXPECT_EQ(HVectorFromHex(""), QByteArray());
}

TEST(HVector, NonFiniteValuesAreRefusedBeforeAnythingIsPacked) {
  // A NaN slips past the minimum and maximum and would be packed as a code of the range; an
  // infinite HMAX or HMIN would leave the row unreadable.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> curves[] = {{1, nan, 3}, {nan}, {nan, 1}, {1, inf}, {-inf, 2}};
  for (const std::vector<float>& values : curves) EXPECT_THROW(EncodeHVector(values), std::invalid_argument);
}

// A value of a wholly other size than the day's others cannot be held beside them: packed with it,
// a value would read back further off than the storage's own rounding (1e20 beside 3.5 … 26.5:
// each read back as 3.56; the missing marker beside it as a value). The day is refused naming the
// value at the far end of its span, and nothing is packed. Days of ordinary values, with missing
// markers, noise of a spreadsheet or a spike that the step of the codes rounds away, pack as ever.
TEST(HVector, AValueThatCannotBeHeldBesideTheDaysOthersIsRefusedNamingIt) {
  std::vector<float> day(24);
  for (int h = 0; h < 24; ++h) day[static_cast<std::size_t>(h)] = 3.5f + static_cast<float>(h);
  struct Refused {
    const char* name;
    std::vector<float> values;
    int interval;  // of the value named
  };
  std::vector<float> spike = day, dip = day, markers(24, -100.0f), wide = day;
  spike[4] = 1e20f;
  dip[10] = -3e19f;
  markers[7] = 3e38f;
  wide[4] = 1e6f;  // its code step of 15 would round the others by up to 7.6
  const Refused refused[] = {{"a spike", spike, 5},
                             {"a dip", dip, 11},
                             {"beside missing markers", markers, 8},
                             {"beside a value of a wholly other size", wide, 5}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    try {
      EncodeHVector(r.values);
      ADD_FAILURE() << "packed";
    } catch (const ValueNotHeld& e) {
      EXPECT_EQ(e.interval, r.interval);
      EXPECT_EQ(e.value, r.values[static_cast<std::size_t>(r.interval - 1)]);
      EXPECT_TRUE(QString(e.what()).startsWith(QString("The value %1 of interval %2 cannot be stored beside the day's "
                                                       "other values: with it, the value ")
                                                   .arg(GeneralNumber(e.value))
                                                   .arg(r.interval)))
          << e.what();
    }
  }
  try {
    EncodeHVector(spike);
  } catch (const ValueNotHeld& e) {
    EXPECT_EQ(e.misread, 3.5f);
    EXPECT_NE(e.readBack, 3.5f);
  }

  std::vector<float> noise(24, 0.0f), missing = day, small = day;
  noise[3] = 2.7755576e-17f;
  noise[9] = 5.3f;
  missing[2] = -100;
  for (float& v : small) v *= 1e-30f;
  for (const std::vector<float>& ordinary : {day, noise, missing, small, std::vector<float>{0.00005f, 0.00005f}}) {
    const PackedCurve c = EncodeHVector(ordinary);
    EXPECT_EQ(DecodeHVector(c)->size(), ordinary.size());
  }
}

// A day is stored only where every value reads back as it was given, within the rounding an
// ordinary day gets: a meter's error code (99999999) or a value typed 1e16 beside hours of tens
// would leave every other hour reading back as the smallest one, and beside a missing hour as
// missing (-100). Such a day is refused naming its largest value; the one lost is told with what it
// would read back as. Up to a value ten thousand times the day's upper quarter the day is ordinary
// and packed as ever.
TEST(HVector, ADayIsPackedOnlyWhereEveryValueReadsBackAsGiven) {
  std::vector<float> day(24);
  for (int h = 0; h < 24; ++h) day[static_cast<std::size_t>(h)] = 3.5f + static_cast<float>(h);
  for (const float spike : {99999999.0f, 1e8f, 1e10f, 1e16f, 1e20f, -1e12f}) {
    for (const bool missingHour : {false, true}) {
      std::vector<float> v = day;
      v[2] = spike;
      if (missingHour) v[9] = -100;
      SCOPED_TRACE(QString("%1%2").arg(spike).arg(missingHour ? " and a missing hour" : "").toStdString());
      const std::optional<ValueNotHeld> e = DayNotHeld(v);
      ASSERT_TRUE(e.has_value());
      EXPECT_EQ(e->interval, 3);
      EXPECT_EQ(e->value, spike);
      EXPECT_NE(e->misread, e->readBack);
      EXPECT_THROW(EncodeHVector(v), ValueNotHeld);
    }
  }
  // Beside a missing hour, an hour read back as the marker is named so.
  std::vector<float> v = day;
  v[2] = 99999999.0f;
  v[9] = -100;
  const std::optional<ValueNotHeld> e = DayNotHeld(v);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->readBack, -100.0f);
  EXPECT_TRUE(QString(e->what()).endsWith("would read back as -100, a missing value")) << e->what();
}

// Days as meters write them pack as ever, whatever their size and shape: none is refused.
TEST(HVector, DaysAsMetersWriteThemAreNeverRefused) {
  std::mt19937 rng(11);
  const auto thousandths = [](double v) { return static_cast<float>(std::round(v * 1000) / 1000); };
  std::uniform_real_distribution<double> unit(0, 1);
  int days = 0;
  for (const double top : {0.004, 0.5, 5.0, 50.0, 500.0, 5000.0, 50000.0}) {
    for (int k = 0; k < 3000; ++k, ++days) {
      const int n = k % 3 == 0 ? 24 : k % 3 == 1 ? 48 : 96;
      std::vector<float> v(static_cast<std::size_t>(n));
      const int shape = k % 7;
      for (int i = 0; i < n; ++i) {
        double x = unit(rng) * top;
        if (shape == 1 && unit(rng) < 0.8) x = 0;                  // mostly idle, some hours used
        if (shape == 2 && unit(rng) < 0.9) x = unit(rng) * 0.004;  // idle thousandths, hours used
        if (shape == 2 && top > 50) x = std::min(x, 50.0);         // a cabin's hours, at most 50
        if (shape == 3 && unit(rng) < 0.05) x = -100;              // missing hours
        if (shape == 4) x = i % 24 < 8 ? x : 0;                    // a shift, idle otherwise
        if (shape == 5) x = -x;                                    // a producer
        if (shape == 6 && i == n / 2) x = top * 100;               // one hour of a hundred times the top
        v[static_cast<std::size_t>(i)] = x == -100 ? -100.0f : thousandths(x);
      }
      ASSERT_FALSE(DayNotHeld(v).has_value()) << "top " << top << " shape " << shape << " day " << k;
    }
  }
  // Zero-filled and idle meters, and a cabin's thousandths beside the hours it is heated.
  std::vector<float> zeros(24, 0.0f), cabin(24, 0.002f);
  cabin[18] = 12.5f;
  cabin[19] = 22.0f;
  cabin[4] = -100;
  for (const std::vector<float>& v : {zeros, cabin}) EXPECT_FALSE(DayNotHeld(v).has_value());
  EXPECT_EQ(days, 21000);
}
