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
// markers, or noise of a spreadsheet pack as ever.
TEST(HVector, AValueThatCannotBeHeldBesideTheDaysOthersIsRefusedNamingIt) {
  std::vector<float> day(24);
  for (int h = 0; h < 24; ++h) day[static_cast<std::size_t>(h)] = 3.5f + static_cast<float>(h);
  struct Refused {
    const char* name;
    std::vector<float> values;
    int interval;  // of the value named
  };
  std::vector<float> spike = day, dip = day, markers(24, -100.0f);
  spike[4] = 1e20f;
  dip[10] = -3e19f;
  markers[7] = 3e38f;
  const Refused refused[] = {{"a spike", spike, 5}, {"a dip", dip, 11}, {"beside missing markers", markers, 8}};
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

// A meter's error code (99999999) or a value typed 1e16 beside hours of tens would leave every other
// hour reading back as the smallest one, and beside a missing hour as missing (-100). Such a day is
// refused naming its largest value; the one lost is told with what it would read back as.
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

// Days of meters whose span is wide store as the release before the rule stored them: every value
// within the rounding any day of that span gets (half a code step), the codes as they were. A pump's
// standby hours of thousandths beside its two hours of 100 kWh, a solar park's night of a few Wh
// beside its day of -300 kWh/h, a standby meter beside its hour of 300 kWh, a heat pump's idle hours
// beside its peak: none is refused, whatever their ratio.
TEST(HVector, DaysOfWideSpanMetersStoreAsBeforeWithinTheStoresRounding) {
  std::mt19937 rng(106);
  std::uniform_real_distribution<double> unit(0, 1);
  const auto thousandths = [](double v) { return static_cast<float>(std::round(v * 1000) / 1000); };
  const auto pump = [&] {
    std::vector<float> v(24);
    for (float& x : v) x = thousandths(0.003 + 0.001 * std::floor(unit(rng) * 3));
    const auto h = static_cast<std::size_t>(unit(rng) * 22);
    v[h] = v[h + 1] = 100;
    return v;
  };
  const auto solar = [&] {
    std::vector<float> v(24);
    for (float& x : v) x = thousandths(0.002 + 0.001 * std::floor(unit(rng) * 3));
    for (int h = 9; h < 15; ++h)
      v[static_cast<std::size_t>(h)] =
          thousandths(-300 * std::sin((h - 8.5) / 6.5 * 3.14159) * (0.3 + 0.7 * unit(rng)));
    return v;
  };
  const auto standby = [&] {
    std::vector<float> v(24);
    for (float& x : v) x = thousandths(unit(rng) * 0.03);
    v[static_cast<std::size_t>(unit(rng) * 24)] = thousandths(250 + unit(rng) * 100);
    return v;
  };
  const auto heatPump = [&] {
    std::vector<float> v(96);
    for (std::size_t i = 0; i < v.size(); ++i)
      v[i] = thousandths(i >= 24 && i < 36 ? 3 + unit(rng) * 12 : unit(rng) * 0.05);
    return v;
  };
  for (int k = 0; k < 2000; ++k) {
    for (const auto& [kind, v] : {std::pair{"pump", pump()},
                                  {"solar park", solar()},
                                  {"standby meter", standby()},
                                  {"heat pump", heatPump()}}) {
      const std::optional<ValueNotHeld> e = DayNotHeld(v);
      ASSERT_FALSE(e.has_value()) << kind << " day " << k << ": " << e->what();
      const PackedCurve c = EncodeHVector(v);
      const std::vector<float> back = *DecodeHVector(c);
      const double halfStep = (static_cast<double>(c.hmax) - c.hmin) / 65534 / 2;
      for (std::size_t i = 0; i < v.size(); ++i) ASSERT_NEAR(back[i], v[i], halfStep * 1.01 + 1e-7) << kind;
    }
  }
  // The pump of the report: 22 hours of 0.003 … 0.005 kWh and 2 of 100 kWh, its 0.004 read back as
  // 0.0045 (half a step of its span is 0.00076), as every day of that span is rounded.
  std::vector<float> reported = {0.004f, 0.004f, 0.003f, 0.005f, 0.004f, 0.004f, 100.0f, 100.0f};
  reported.resize(24, 0.004f);
  EXPECT_FALSE(DayNotHeld(reported).has_value());
}

// Several spikes are refused as one is, each of them named: hours 1–7 of 99999999 beside hours of
// 10.5 … 26.5, which would all read back as 10.5; two hours of 1e16 beside hours of 0, 5 and 7.25,
// which would read back as 0. Values that differ, each far below a code step, flattened onto one
// value beside far values are lost to the packing, not rounded by it.
TEST(HVector, SeveralSpikesAreRefusedNamingEachLikeOne) {
  std::vector<float> seven(24);
  for (int h = 0; h < 24; ++h) seven[static_cast<std::size_t>(h)] = h < 7 ? 99999999.0f : 10.5f + (h - 7);
  std::vector<float> twoOfThem(24, 0.0f);
  twoOfThem[3] = twoOfThem[4] = 1e16f;
  twoOfThem[10] = 5;
  twoOfThem[11] = 7.25f;
  struct Case {
    const char* name;
    std::vector<float> values;
    std::vector<int> intervals;  // named
    float misread;
    float readBack;
  };
  for (const Case& c : {Case{"seven hours of 99999999", seven, {1, 2, 3, 4, 5, 6, 7}, 11.5f, 10.5f},
                        Case{"two hours of 1e16", twoOfThem, {4, 5}, 5.0f, 0.0f}}) {
    SCOPED_TRACE(c.name);
    const std::optional<ValueNotHeld> e = DayNotHeld(c.values);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->intervals, c.intervals);
    EXPECT_EQ(e->values.size(), c.intervals.size());
    EXPECT_EQ(e->misread, c.misread);
    EXPECT_FLOAT_EQ(e->readBack, c.readBack);
    EXPECT_THROW(EncodeHVector(c.values), ValueNotHeld);
  }
  const std::optional<ValueNotHeld> e = DayNotHeld(seven);
  EXPECT_EQ(QString(e->what()),
            "The values 1E+08 of intervals 1, 2, 3, 4, 5, 6 and 7 cannot be stored beside the day's other values: "
            "with them, the value 11.5 of interval 9 would read back as 10.5");
  NotHeldNames names;
  names.named = QStringList(7, "99999999");
  for (int line = 2; line <= 8; ++line) names.namedWhere << QString("line %1").arg(line);
  names.lost = "11.5";
  names.lostWhere = "line 10";
  EXPECT_EQ(NotHeldText(*e, "customer M1 on 05/01/2005", names),
            "The values 99999999 of customer M1 on 05/01/2005, intervals 1, 2, 3, 4, 5, 6 and 7 (lines 2, 3, 4, 5, 6, "
            "7 and 8), cannot be stored beside the day's other values: with them, the value 11.5 of interval 9 "
            "(line 10) would read back as 10.5");
  // Two spikes of their own sizes are both named.
  std::vector<float> two = seven;
  two[1] = 5e7f;
  const std::optional<ValueNotHeld> both = DayNotHeld(two);
  ASSERT_TRUE(both.has_value());
  EXPECT_EQ(both->intervals, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(both->interval, 1);
  EXPECT_EQ(both->value, 99999999.0f);
}

// A meter's error code beside ordinary hours, one or several, with or without a missing hour, is
// refused naming each code and the first hour that would not read back as written: beside 9999999
// every hour of 3.5 … 26.5 would read back as 3.5; beside 1e6 as 3.5, 18.76 and 34.02; beside a
// missing hour as 52.59; beside 1e17 and missing hours as the missing marker. A quarter-hour line of
// 99999999 leaves its hour a mean of 2.5e7. 65535 beside them reads each back as written.
TEST(HVector, OrdinaryHoursBesideAMetersErrorCodeAreRefusedNamingItAndTheHourLost) {
  std::vector<float> day(24);
  for (int h = 0; h < 24; ++h) day[static_cast<std::size_t>(h)] = 3.5f + static_cast<float>(h);
  const auto with = [&](std::vector<float> v, std::initializer_list<int> hours, float value) {
    for (const int h : hours) v[static_cast<std::size_t>(h - 1)] = value;
    return v;
  };
  std::vector<float> hobo(24, 0.23f);
  hobo[5] = 2.3e16f;
  for (int h = 20; h < 24; ++h) hobo[static_cast<std::size_t>(h)] = -100;
  struct Case {
    const char* name;
    std::vector<float> values;
    std::vector<int> named;  // intervals
    int lost;                // interval
    float readBack;
  };
  const Case cases[] = {
      {"9999999", with(day, {3}, 9999999), {3}, 2, 3.5f},
      {"1e6", with(day, {3}, 1e6f), {3}, 2, 3.5f},
      {"1e7", with(day, {3}, 1e7f), {3}, 2, 3.5f},
      {"-1e6", with(day, {3}, -1e6f), {3}, 1, -4.02f},
      {"99999999", with(day, {3}, 99999999), {3}, 2, 3.5f},
      {"1e6 in hour 24", with(day, {24}, 1e6f), {24}, 2, 3.5f},
      {"9999999 and a missing hour", with(with(day, {3}, 9999999), {10}, -100), {3}, 1, 52.59f},
      {"hours 1-7 of 1e7", with(day, {1, 2, 3, 4, 5, 6, 7}, 1e7f), {1, 2, 3, 4, 5, 6, 7}, 9, 10.5f},
      {"hours 1-7 of 5e6", with(day, {1, 2, 3, 4, 5, 6, 7}, 5e6f), {1, 2, 3, 4, 5, 6, 7}, 9, 10.5f},
      {"a quarter hour of 99999999", with(day, {8}, (99999999.0f + 3 * 10.5f) / 4), {8}, 2, 3.5f},
      {"1e17 beside missing hours", hobo, {6}, 1, -100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ValueNotHeld> e = DayNotHeld(c.values);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->intervals, c.named);
    EXPECT_EQ(e->misreadInterval, c.lost);
    EXPECT_NEAR(e->readBack, c.readBack, 0.01);
    EXPECT_THROW(EncodeHVector(c.values), ValueNotHeld);
  }
  // Read back as missing, and named so.
  const std::optional<ValueNotHeld> e = DayNotHeld(hobo);
  EXPECT_TRUE(QString(e->what()).endsWith("would read back as -100, a missing value")) << e->what();
  // The computed curves of the program are judged by the store's arithmetic alone.
  EXPECT_FALSE(DayNotHeld(with(day, {3}, 9999999), ValuesKnown::Computed()).has_value());

  // Beside a missing hour, within the store's rounding of a day of that span (half a step, 0.5).
  for (const bool missingHour : {false, true}) {
    const std::vector<float> v = with(with(day, {3}, 65535), {10}, missingHour ? -100 : 12.5f);
    ASSERT_FALSE(DayNotHeld(v).has_value()) << missingHour;
    const std::vector<float> back = *DecodeHVector(EncodeHVector(v));
    for (std::size_t h = 0; h < 24; ++h) EXPECT_NEAR(back[h], v[h], missingHour ? 0.501 : 0.05) << h;
  }
}

// A value is known to the last digit it is written to, or a stored one to the last digit its day's
// rounding leaves it: a day typed into beside stored hours is judged by both.
TEST(HVector, AValueIsKnownToItsLastDigit) {
  const struct {
    std::vector<float> values;
    double written;
  } cases[] = {{{0.004f, 100, -100}, 0.001}, {{26.5f, 3.5f}, 0.1},    {{99999999.0f}, 1e8},
               {{0, -100}, INFINITY},        {{1234.5678f, 2}, 1e-4}, {{-300, 0.002f}, 0.001}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(WrittenUnit(c.values), c.written) << c.values[0];
  // A pump's day as stored: 0.004 reads back as 0.0045259, known to the thousandth.
  const std::vector<float> pump = {0.003f, 0.004f, 0.005f, 100};
  const PackedCurve c = EncodeHVector(pump);
  EXPECT_DOUBLE_EQ(StoredUnit(*DecodeHVector(c), c.hmax, c.hmin), 0.001);
  std::vector<float> day(24);
  for (int h = 0; h < 24; ++h) day[static_cast<std::size_t>(h)] = 3.5f + static_cast<float>(h);
  const PackedCurve ordinary = EncodeHVector(day);
  EXPECT_DOUBLE_EQ(StoredUnit(*DecodeHVector(ordinary), ordinary.hmax, ordinary.hmin), 0.1);
}

// An ordinary meter's hours of about 1 kWh, written to the thousandth, beside values of other sizes.
// A day whose readings span no more than 65535 is rounded by at most about half a unit, as the
// store has always rounded such days: 65535 beside the hours (each read back within half a kWh) is
// stored, one hour or seven, and so is -1. An error code of a million and more flattens the same
// hours by 15 units and more a code: refused, one or seven of them, or beside missing hours.
TEST(HVector, HoursOfAboutOneKwhStoreBeside65535ButNotBesideAnErrorCode) {
  std::vector<float> day(24);
  for (int h = 0; h < 24; ++h) day[static_cast<std::size_t>(h)] = static_cast<float>(0.7 + 0.104 * h);
  const auto with = [&](float value, int hours, bool missing = false) {
    std::vector<float> v = day;
    for (int h = 0; h < hours; ++h) v[static_cast<std::size_t>(hours == 1 ? 17 : h)] = value;
    if (missing)
      for (int h = 21; h < 24; ++h) v[static_cast<std::size_t>(h)] = -100;
    return v;
  };
  struct Case {
    const char* name;
    std::vector<float> values;
    bool stored;
  };
  const Case cases[] = {
      {"one 65535", with(65535, 1), true},
      {"seven of 65535", with(65535, 7), true},
      {"-1", with(-1, 1), true},
      {"65535 and missing hours", with(65535, 1, true), true},
      {"one 9999999", with(9999999, 1), false},
      {"one 1e6", with(1e6f, 1), false},
      {"one 1e7", with(1e7f, 1), false},
      {"one -1e6", with(-1e6f, 1), false},
      {"one 99999999", with(99999999, 1), false},
      {"seven of 9999999", with(9999999, 7), false},
      {"seven of 1e6", with(1e6f, 7), false},
      {"seven of -1e6", with(-1e6f, 7), false},
      {"seven of 99999999", with(99999999, 7), false},
      {"1e6 and missing hours", with(1e6f, 1, true), false},
      {"9999999 and missing hours", with(9999999, 1, true), false},
      {"99999999 and missing hours", with(99999999, 1, true), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ValueNotHeld> e = DayNotHeld(c.values);
    EXPECT_EQ(!e.has_value(), c.stored) << (e ? e->what() : "stored");
    if (!c.stored) continue;
    const PackedCurve packed = EncodeHVector(c.values);
    const std::vector<float> back = *DecodeHVector(packed);
    for (std::size_t h = 0; h < back.size(); ++h) EXPECT_NEAR(back[h], c.values[h], 0.502) << h;
  }
}
