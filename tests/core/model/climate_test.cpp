#include "model/climate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model_fixture.h"

using namespace kw::model;
using kw::test::ModelFixture;

namespace {

// Temperature of day k (from 1): distinct and easy to follow.
float T(int k) { return static_cast<float>(k % 50) - 10.0f; }

std::vector<float> Year(int days) {
  std::vector<float> v;
  for (int k = 1; k <= days; ++k) v.push_back(T(k));
  return v;
}

// Climate C1 over January 2005 but for 17 January, weighted 0.25, 0.25, 0.5.
void AddJanuaryWithoutThe17th(ModelFixture& f) {
  f.addClimate("C1");
  std::vector<float> temps = Year(31);
  temps[16] = NAN;  // 17 January without a row
  f.addTemperatures("C1", QDate(2005, 1, 1), temps);
  f.setClimateCoeff(0.5f, 0.25f, 0.25f);
}

}  // namespace

TEST(ReadClimate, WeightsTheTwoDaysBeforeAndWrapsAroundForTheFirstTwoDays) {
  ModelFixture f;
  f.addClimate("C1", "Oslo");
  f.addTemperatures("C1", QDate(2005, 1, 1), Year(365));
  const QDate start(2005, 1, 1);

  // Without weights each day is its own temperature.
  WeightedClimate plain = ReadClimate(f.s, "C1", start, 365);
  ASSERT_EQ(plain.Status, 0);
  EXPECT_EQ(plain.Name, "Oslo");
  EXPECT_FLOAT_EQ(plain.Temperatures[16], T(17));

  f.setClimateCoeff(0.5f, 0.25f, 0.25f);
  const WeightedClimate w = ReadClimate(f.s, "C1", start, 365);
  ASSERT_EQ(w.Status, 0);
  struct Case {
    int day;  // from 1
    float expected;
  };
  const Case cases[] = {{3, 0.25f * T(1) + 0.25f * T(2) + 0.5f * T(3)},
                        {1, 0.25f * T(363) + 0.25f * T(364) + 0.5f * T(1)},
                        {2, 0.25f * T(364) + 0.25f * T(365) + 0.5f * T(2)},
                        {200, 0.25f * T(198) + 0.25f * T(199) + 0.5f * T(200)}};
  for (const Case& c : cases) EXPECT_NEAR(w.Temperatures[static_cast<size_t>(c.day - 1)], c.expected, 1e-5) << c.day;
  double sum = 0;
  float lowest = 1000;
  for (const float v : w.Temperatures) {
    sum += v;
    lowest = std::min(lowest, v);
  }
  EXPECT_NEAR(w.Mean, sum / 365, 1e-4);
  EXPECT_FLOAT_EQ(w.Lowest, lowest);

  // A period of two days weights with the two days before it.
  const WeightedClimate shortPeriod = ReadClimate(f.s, "C1", QDate(2005, 3, 10), 2);
  ASSERT_EQ(shortPeriod.Status, 0);
  EXPECT_NEAR(shortPeriod.Temperatures[0], 0.25f * T(67) + 0.25f * T(68) + 0.5f * T(69), 1e-5);

  EXPECT_EQ(ReadClimate(f.s, "NOWHERE", start, 10).Status, 2);
  EXPECT_EQ(ReadClimate(f.s, " ", start, 10).Temperatures, std::vector<float>(10, 0.0f));
  EXPECT_EQ(ReadClimate(f.s, "C1", QDate(1990, 1, 1), 10).Status, -1);
  EXPECT_TRUE(f.prompter().messages().isEmpty());
}

TEST(ReadClimate, AMissingDayStopsTheCaseReadButALineCarriesOn) {
  ModelFixture f;
  AddJanuaryWithoutThe17th(f);
  f.s.ShortDateFormat = "dd-mm-yyyy";

  const WeightedClimate stop = ReadClimate(f.s, "C1", QDate(2005, 1, 1), 31);
  EXPECT_EQ(stop.Status, -1);
  EXPECT_EQ(f.prompter().messages(), QStringList{"Missing temperature data for date: 17-01-2005"});

  const WeightedClimate row = ReadClimateForRow(f.s, "C1", QDate(2005, 1, 1), 31);
  ASSERT_EQ(row.Status, 0);
  EXPECT_FLOAT_EQ(row.Temperatures[16], row.Temperatures[15]);
  // The next days weight the missing day with the raw temperature of the day before it.
  EXPECT_NEAR(row.Temperatures[17], 0.25f * T(16) + 0.25f * T(16) + 0.5f * T(18), 1e-5);
  EXPECT_NEAR(row.Temperatures[18], 0.25f * T(16) + 0.25f * T(18) + 0.5f * T(19), 1e-5);
  // The mean and the lowest value are those of the temperatures the 31 days take, the filled one's too.
  double sum = 0;
  for (int i = 0; i < 31; ++i) sum += row.Temperatures[static_cast<size_t>(i)];
  EXPECT_NEAR(row.Mean, sum / 31, 1e-5);
  EXPECT_EQ(row.Lowest, *std::min_element(row.Temperatures.begin(), row.Temperatures.end()));

  EXPECT_EQ(ReadClimateForRow(f.s, "missing", QDate(2005, 1, 1), 5).Temperatures, std::vector<float>(5, 0.0f));
}

TEST(GetkData, CountsUpToTheLastStoredDayAndReadsTheFirstYearInModeA) {
  ModelFixture f;
  f.addClimate("C1");
  f.addTemperatures("C1", QDate(2005, 1, 1), Year(200));
  ClimateSeries s = GetkData(f.s, "C1", QDate(2005, 1, 1), QDate(2005, 12, 31), -100, "");
  EXPECT_EQ(s.Status, 0);
  EXPECT_EQ(s.Count, 200);
  EXPECT_EQ(s.Temperatures.size(), 365u);
  EXPECT_FLOAT_EQ(s.Temperatures[199], T(200));
  EXPECT_FLOAT_EQ(s.Temperatures[200], -100);
  EXPECT_FLOAT_EQ(s.Lowest, -10);
  EXPECT_FLOAT_EQ(s.Highest, 39);

  const ClimateSeries none = GetkData(f.s, "?", QDate(2005, 1, 1), QDate(2005, 1, 10), -100, "");
  EXPECT_EQ(none.Status, 0);
  EXPECT_EQ(none.Temperatures, std::vector<float>(10, 0.0f));

  // Mode "A": the first stored year, and a period across the year end keeps its length.
  ModelFixture g;
  g.addClimate("A1");
  g.addTemperatures("A1", QDate(2001, 11, 1), Year(120));
  const ClimateSeries a = GetkData(g.s, "A1", QDate(2010, 12, 1), QDate(2011, 1, 31), -100, "A");
  ASSERT_EQ(a.Status, 0);
  EXPECT_EQ(a.Temperatures.size(), 62u);
  EXPECT_EQ(a.Count, 62);
  EXPECT_FLOAT_EQ(a.Temperatures[0], T(31));   // 1 December 2001
  EXPECT_FLOAT_EQ(a.Temperatures[61], T(92));  // 31 January 2002

  const ClimatePeriod p = GetClimatePeriod(g.s, "A1");
  EXPECT_EQ(p.First, QDate(2001, 11, 1));
  EXPECT_EQ(GetClimatePeriod(g.s, "").Status, 2);
  EXPECT_EQ(GetClimatePeriod(g.s, "X").Status, 1);
  EXPECT_EQ(g.prompter().messages(), QStringList{"Data for CLIMATEID is missing from the database: X"});
}

// A day is weighed with the two days stored before it in every period that holds it, the first
// days of a period included; only a whole calendar year wraps round for its first two days.
TEST(ReadClimate, ADayWeighsTheSameInEveryPeriodThatHoldsIt) {
  ModelFixture f;
  f.addClimate("C1");
  const QDate stored(2004, 11, 1);
  f.addTemperatures("C1", stored, Year(500));  // to 15 March 2006
  f.setClimateCoeff(0.5f, 0.3f, 0.2f);
  const auto raw = [&](const QDate& d) { return T(static_cast<int>(stored.daysTo(d)) + 1); };
  const auto weighed = [&](const QDate& d) {
    return 0.2f * raw(d.addDays(-2)) + 0.3f * raw(d.addDays(-1)) + 0.5f * raw(d);
  };
  struct Period {
    QDate start;
    int days;
  };
  const Period periods[] = {{QDate(2005, 3, 10), 1},   {QDate(2005, 3, 10), 2},  {QDate(2005, 3, 10), 3},
                            {QDate(2005, 3, 8), 7},    {QDate(2005, 3, 1), 31},  {QDate(2005, 1, 1), 31},
                            {QDate(2004, 12, 25), 14}, {QDate(2005, 1, 1), 364}, {QDate(2005, 1, 2), 365}};
  for (const Period& p : periods) {
    const WeightedClimate c = ReadClimate(f.s, "C1", p.start, p.days);
    const WeightedClimate row = ReadClimateForRow(f.s, "C1", p.start, p.days);
    ASSERT_EQ(c.Status, 0);
    ASSERT_EQ(row.Status, 0);
    for (int i = 0; i < p.days; ++i) {
      const QDate d = p.start.addDays(i);
      EXPECT_NEAR(c.Temperatures[static_cast<size_t>(i)], weighed(d), 1e-5) << d.toString(Qt::ISODate).toStdString();
      EXPECT_EQ(row.Temperatures[static_cast<size_t>(i)], c.Temperatures[static_cast<size_t>(i)]);
    }
  }
  // The year 2005 wraps round: 1 January weighs 29 and 30 December 2005, 2 January 30 and 31 December.
  const WeightedClimate year = ReadClimateForRow(f.s, "C1", QDate(2005, 1, 1), 365);
  ASSERT_EQ(year.Status, 0);
  EXPECT_NEAR(year.Temperatures[0], 0.2f * raw({2005, 12, 29}) + 0.3f * raw({2005, 12, 30}) + 0.5f * raw({2005, 1, 1}),
              1e-5);
  EXPECT_NEAR(year.Temperatures[1], 0.2f * raw({2005, 12, 30}) + 0.3f * raw({2005, 12, 31}) + 0.5f * raw({2005, 1, 2}),
              1e-5);
  EXPECT_NEAR(year.Temperatures[2], weighed({2005, 1, 3}), 1e-5);
  EXPECT_TRUE(f.prompter().messages().isEmpty());
}

// A line's days outside the station's stored days give no temperature: the read names the first
// such day. A day missing within them is filled; the days before the first stored day take its
// temperature.
// The days before a station's first stored day and after its last are a gap like any other,
// reaching as far as the period needs them: up to a week they are filled (after the last day with
// its weighted temperature, before the first with the first day's temperature), a longer one
// refuses the period naming its first day and its length.
TEST(ReadClimateForRow, DaysBeforeAndAfterTheStoredDaysAreAGapAsLongAsThePeriodNeeds) {
  ModelFixture f;
  AddJanuaryWithoutThe17th(f);
  struct Period {
    QDate start;
    int days;
    QDate firstMissing;  // invalid: read
    int gapDays;
  };
  const Period periods[] = {
      {QDate(2005, 2, 1), 1, {}, 0},
      {QDate(2005, 2, 1), 7, {}, 0},
      {QDate(2005, 1, 30), 5, {}, 0},
      {QDate(2005, 2, 1), 8, QDate(2005, 2, 1), 8},
      {QDate(2005, 2, 5), 1, {}, 0},
      {QDate(2005, 2, 6), 3, QDate(2005, 2, 1), 8},
      {QDate(2004, 12, 30), 5, {}, 0},
      {QDate(2004, 12, 25), 7, {}, 0},
      {QDate(2004, 12, 24), 8, QDate(2004, 12, 24), 8},
      {QDate(2004, 12, 1), 10, QDate(2004, 12, 1), 31},
      {QDate(2005, 1, 17), 1, {}, 0},
      {QDate(2005, 1, 15), 5, {}, 0},
      {QDate(2005, 1, 1), 31, {}, 0},
  };
  const float january31 = 0.25f * T(29) + 0.25f * T(30) + 0.5f * T(31);
  for (const Period& p : periods) {
    SCOPED_TRACE(p.start.toString(Qt::ISODate).toStdString() + " for " + std::to_string(p.days));
    const WeightedClimate c = ReadClimateForRow(f.s, "C1", p.start, p.days);
    EXPECT_EQ(c.Status, p.firstMissing.isValid() ? -1 : 0);
    EXPECT_EQ(c.FirstMissing, p.firstMissing);
    EXPECT_EQ(c.GapDays, p.gapDays);
    for (int i = 0; i < p.days && c.Status == 0; ++i) {
      const QDate d = p.start.addDays(i);
      const float v = c.Temperatures[static_cast<size_t>(i)];
      if (d.year() == 2004) {
        EXPECT_NEAR(v, T(1), 1e-5);
      } else if (d.month() == 2) {
        EXPECT_NEAR(v, january31, 1e-5);
      }
    }
  }
  // 1 January weighs its own temperature for the two days before it, which the station does not hold.
  EXPECT_NEAR(ReadClimateForRow(f.s, "C1", QDate(2005, 1, 1), 2).Temperatures[0], T(1), 1e-5);
  // A day missing on its own takes the weighted temperature of the day before it.
  const WeightedClimate gap = ReadClimateForRow(f.s, "C1", QDate(2005, 1, 17), 1);
  EXPECT_NEAR(gap.Temperatures[0], 0.25f * T(14) + 0.25f * T(15) + 0.5f * T(16), 1e-5);
  EXPECT_TRUE(f.prompter().messages().isEmpty());
}

namespace {

// Climate C1 from 1 November 2004 for 500 days (T(k) on day k from 1), weighted 0.5, 0.3, 0.2, with
// no row on the days of each gap given.
struct GapFixture {
  ModelFixture f;
  const QDate stored{2004, 11, 1};
  explicit GapFixture(std::initializer_list<std::pair<QDate, QDate>> gaps) {
    f.addClimate("C1");
    std::vector<float> temps = Year(500);
    for (const auto& [first, last] : gaps) {
      for (QDate d = first; d <= last; d = d.addDays(1)) temps[static_cast<size_t>(stored.daysTo(d))] = NAN;
    }
    f.addTemperatures("C1", stored, temps);
    f.setClimateCoeff(0.5f, 0.3f, 0.2f);
  }
  float Raw(const QDate& d) const { return T(static_cast<int>(stored.daysTo(d)) + 1); }
};

}  // namespace

// A day beside a gap of up to a week, and a day of one, weighs the same in every period that holds
// it: the missing days' weighting reads the temperature stored last before them, and a missing day
// takes the weighted temperature of the day before, wherever the period starts.
TEST(ReadClimateForRow, ADayBesideAGapOfUpToAWeekWeighsTheSameInEveryPeriodThatHoldsIt) {
  GapFixture g({{QDate(2005, 3, 8), QDate(2005, 3, 10)}, {QDate(2005, 6, 1), QDate(2005, 6, 7)}});
  const WeightedClimate year = ReadClimateForRow(g.f.s, "C1", QDate(2005, 1, 1), 365);
  ASSERT_EQ(year.Status, 0);
  const auto inTheYear = [&](const QDate& d) {
    return year.Temperatures[static_cast<size_t>(QDate(2005, 1, 1).daysTo(d))];
  };
  const QDate march7(2005, 3, 7);
  const float weighedMarch7 = 0.2f * g.Raw({2005, 3, 5}) + 0.3f * g.Raw({2005, 3, 6}) + 0.5f * g.Raw(march7);
  for (int day = 8; day <= 10; ++day) EXPECT_NEAR(inTheYear({2005, 3, day}), weighedMarch7, 1e-5) << day;
  EXPECT_NEAR(inTheYear({2005, 3, 11}), 0.2f * g.Raw(march7) + 0.3f * g.Raw(march7) + 0.5f * g.Raw({2005, 3, 11}),
              1e-5);
  EXPECT_NEAR(inTheYear({2005, 3, 12}),
              0.2f * g.Raw(march7) + 0.3f * g.Raw({2005, 3, 11}) + 0.5f * g.Raw({2005, 3, 12}), 1e-5);
  const QDate may31(2005, 5, 31);
  for (int day = 1; day <= 7; ++day) EXPECT_EQ(inTheYear({2005, 6, day}), inTheYear(may31)) << day;
  EXPECT_NEAR(inTheYear({2005, 6, 8}), 0.2f * g.Raw(may31) + 0.3f * g.Raw(may31) + 0.5f * g.Raw({2005, 6, 8}), 1e-5);

  struct Period {
    QDate start;
    int days;
  };
  const Period periods[] = {{QDate(2005, 3, 10), 1}, {QDate(2005, 3, 10), 7}, {QDate(2005, 3, 11), 1},
                            {QDate(2005, 3, 9), 1},  {QDate(2005, 3, 9), 3},  {QDate(2005, 3, 8), 2},
                            {QDate(2005, 3, 1), 31}, {QDate(2005, 6, 1), 1},  {QDate(2005, 6, 2), 1},
                            {QDate(2005, 6, 7), 1},  {QDate(2005, 6, 8), 1},  {QDate(2005, 6, 5), 10},
                            {QDate(2005, 5, 30), 5}, {QDate(2005, 6, 1), 30}, {QDate(2004, 12, 25), 300}};
  for (const Period& p : periods) {
    const WeightedClimate c = ReadClimateForRow(g.f.s, "C1", p.start, p.days);
    ASSERT_EQ(c.Status, 0) << p.start.toString(Qt::ISODate).toStdString();
    for (int i = 0; i < p.days; ++i) {
      const QDate d = p.start.addDays(i);
      if (d.year() != 2005 || (d.month() == 1 && d.day() <= 2)) continue;  // the year wraps round there
      EXPECT_EQ(c.Temperatures[static_cast<size_t>(i)], inTheYear(d))
          << d.toString(Qt::ISODate).toStdString() << " in the period from "
          << p.start.toString(Qt::ISODate).toStdString();
    }
  }
  EXPECT_TRUE(g.f.prompter().messages().isEmpty());
}

// A gap longer than a week stands for no temperature: a line's period that holds any of its days
// is refused, whatever its length, naming the gap's first day and its length, read from the station
// where the gap reaches past the days read; the first days after the gap weigh no day from before
// it: the first measured day stands in for the days of the gap, as at the start of a station.
TEST(ReadClimateForRow, AGapLongerThanAWeekRefusesEveryPeriodThatHoldsItsDays) {
  GapFixture g({{QDate(2005, 3, 8), QDate(2005, 3, 15)}, {QDate(2005, 6, 1), QDate(2005, 9, 30)}});
  struct Period {
    QDate start;
    int days;
    QDate firstMissing;  // invalid: read
    int gapDays;
  };
  const Period periods[] = {
      {QDate(2005, 1, 1), 365, QDate(2005, 3, 8), 8},
      {QDate(2005, 3, 1), 31, QDate(2005, 3, 8), 8},
      {QDate(2005, 3, 10), 1, QDate(2005, 3, 8), 8},
      {QDate(2005, 3, 9), 7, QDate(2005, 3, 8), 8},
      {QDate(2005, 3, 2), 7, QDate(2005, 3, 8), 8},
      {QDate(2005, 3, 16), 7, {}, 0},
      {QDate(2005, 3, 1), 7, {}, 0},
      {QDate(2005, 6, 1), 1, QDate(2005, 6, 1), 122},
      {QDate(2005, 7, 3), 7, QDate(2005, 6, 1), 122},
      {QDate(2005, 9, 30), 1, QDate(2005, 6, 1), 122},
      {QDate(2005, 5, 1), 31, {}, 0},
      {QDate(2005, 5, 1), 32, QDate(2005, 6, 1), 122},
      {QDate(2005, 10, 1), 2, {}, 0},
      {QDate(2005, 9, 30), 2, QDate(2005, 6, 1), 122},
  };
  for (const Period& p : periods) {
    const WeightedClimate c = ReadClimateForRow(g.f.s, "C1", p.start, p.days);
    EXPECT_EQ(c.GapDays, p.gapDays) << p.start.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(c.Status, p.firstMissing.isValid() ? -1 : 0) << p.start.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(c.FirstMissing, p.firstMissing) << p.start.toString(Qt::ISODate).toStdString();
  }
  const QDate october1(2005, 10, 1);
  for (const WeightedClimate& after :
       {ReadClimateForRow(g.f.s, "C1", october1, 2), ReadClimate(g.f.s, "C1", october1, 2),
        ReadClimateForRow(g.f.s, "C1", october1, 31)}) {
    ASSERT_EQ(after.Status, 0);
    EXPECT_NEAR(after.Temperatures[0], g.Raw(october1), 1e-5);
    EXPECT_NEAR(after.Temperatures[1], 0.2f * g.Raw(october1) + 0.3f * g.Raw(october1) + 0.5f * g.Raw({2005, 10, 2}),
                1e-5);
  }
  EXPECT_TRUE(g.f.prompter().messages().isEmpty());
}

// A TYPE "A" station holds one year that stands for every year: each day takes the stored day of
// its month and day, whatever the period and its year, and 29 February, which the stored common
// year lacks, the weighted temperature of 28 February.
TEST(ReadClimateForRow, AStationOfOneYearStandsForEveryYearLeapYearsIncluded) {
  ModelFixture f;
  f.addClimate("AV", "Average year", "A");
  f.addTemperatures("AV", QDate(2005, 1, 1), Year(365));
  f.setClimateCoeff(0.5f, 0.3f, 0.2f);
  const auto raw = [](int month, int day) {
    return T(static_cast<int>(QDate(2005, 1, 1).daysTo({2005, month, day})) + 1);
  };
  const auto weighed = [&](const QDate& d) {
    const QDate b = d.addDays(-2);
    const QDate y = d.addDays(-1);
    return 0.2f * raw(b.month(), b.day()) + 0.3f * raw(y.month(), y.day()) + 0.5f * raw(d.month(), d.day());
  };
  const WeightedClimate leap = ReadClimateForRow(f.s, "AV", QDate(2024, 1, 1), 366);
  ASSERT_EQ(leap.Status, 0);
  const auto on = [&](const WeightedClimate& c, const QDate& first, const QDate& d) {
    return c.Temperatures[static_cast<size_t>(first.daysTo(d))];
  };
  const QDate leapStart(2024, 1, 1);
  for (const QDate d : {QDate(2024, 1, 3), QDate(2024, 2, 28), QDate(2024, 6, 15), QDate(2024, 12, 31)})
    EXPECT_NEAR(on(leap, leapStart, d), weighed(d), 1e-5) << d.toString(Qt::ISODate).toStdString();
  EXPECT_EQ(on(leap, leapStart, {2024, 2, 29}), on(leap, leapStart, {2024, 2, 28}));
  EXPECT_NEAR(on(leap, leapStart, {2024, 3, 1}), 0.2f * raw(2, 28) + 0.3f * raw(2, 28) + 0.5f * raw(3, 1), 1e-5);
  EXPECT_NEAR(on(leap, leapStart, {2024, 3, 2}), 0.2f * raw(2, 28) + 0.3f * raw(3, 1) + 0.5f * raw(3, 2), 1e-5);

  // A period across a year's end, and the months of any other year, are the same days.
  const WeightedClimate across = ReadClimateForRow(f.s, "AV", QDate(2024, 12, 25), 14);
  ASSERT_EQ(across.Status, 0);
  for (int i = 0; i < 14; ++i) {
    const QDate d = QDate(2024, 12, 25).addDays(i);
    EXPECT_NEAR(across.Temperatures[static_cast<size_t>(i)], weighed(d), 1e-5) << d.toString(Qt::ISODate).toStdString();
  }
  const WeightedClimate march = ReadClimateForRow(f.s, "AV", QDate(2031, 3, 1), 31);
  ASSERT_EQ(march.Status, 0);
  EXPECT_NEAR(march.Temperatures[0], weighed({2031, 3, 1}), 1e-5);

  // Days the stored year does not hold are named by the gap they lie in, its first day as the
  // stored year has it and its length in the days of the period's year: the first half of the year,
  // from 1 January, which a leap year holds a day more of.
  ModelFixture half;
  half.addClimate("AH", "Half a year", "A");
  half.addTemperatures("AH", QDate(2005, 7, 1), Year(184));
  for (const auto& [year, days] : {std::pair{2024, 182}, std::pair{2025, 181}}) {
    const WeightedClimate refused = ReadClimateForRow(half.s, "AH", QDate(year, 6, 25), 14);
    EXPECT_EQ(refused.Status, -1);
    EXPECT_EQ(refused.FirstMissing, QDate(2005, 1, 1));
    EXPECT_EQ(refused.GapDays, days) << year;
  }
  EXPECT_TRUE(f.prompter().messages().isEmpty());
}

namespace {

// How the first and last days of a station lack their temperature.
enum class Lacking { Marked, Empty, NoRow };

// Station C1 holding 2005 (T(k) on day k from 1), weighted 0.5, 0.3, 0.2, its first `startGap` and
// last `endGap` days without a temperature: stored as −100 or with an empty value, or not stored.
struct EndsFixture {
  ModelFixture f;
  const QDate stored{2005, 1, 1};
  EndsFixture(int startGap, int endGap, Lacking lacking) {
    f.addClimate("C1");
    f.addTemperatures("C1", stored, Year(365));
    f.setClimateCoeff(0.5f, 0.3f, 0.2f);
    const QVariantList ends{QDate(2005, 1, 1 + startGap).toString(Qt::ISODate),
                            QDate(2005, 12, 31 - endGap).toString(Qt::ISODate)};
    if (lacking == Lacking::NoRow) {
      f.db().exec("DELETE FROM CLIMATEDATA WHERE DATE < ? OR DATE > ?", ends);
    } else {
      f.db().exec("UPDATE CLIMATEDATA SET TEMPERATURE = ? WHERE DATE < ? OR DATE > ?",
                  {lacking == Lacking::Empty ? QVariant() : QVariant(-100.0), ends[0], ends[1]});
    }
  }
  float Raw(const QDate& d) const { return T(static_cast<int>(stored.daysTo(d)) + 1); }
  float Weighed(const QDate& d) const { return 0.2f * Raw(d.addDays(-2)) + 0.3f * Raw(d.addDays(-1)) + 0.5f * Raw(d); }
};

}  // namespace

// Days without a temperature at the start or the end of a station's days are a gap like any
// other, whether stored without one or not stored: up to a week, they are filled — each day at the
// end with the weighted temperature of the day before, each day at the start with that of the
// first measured day, which weighs itself for the days before it — the same in every period that
// holds them, and they count in the period's mean and lowest value; a longer one refuses every
// period that holds its days, naming its first day and its whole length. Days stored without a
// temperature are a gap to the first and last days stored; the days not stored, as far as the
// period needs them.
TEST(ReadClimateForRow, MissingDaysAtTheEndsOfTheStoredDaysAreAGapLikeAnyOther) {
  struct Period {
    QDate start;
    int days;
  };
  const Period periods[] = {{QDate(2005, 1, 1), 365}, {QDate(2005, 12, 1), 31}, {QDate(2005, 12, 29), 3},
                            {QDate(2005, 12, 24), 8}, {QDate(2005, 12, 24), 3}, {QDate(2005, 1, 1), 3},
                            {QDate(2005, 1, 2), 9},   {QDate(2005, 3, 1), 31},  {QDate(2005, 12, 30), 3}};
  for (const int gap : {3, 8}) {
    for (const Lacking lacking : {Lacking::Marked, Lacking::Empty, Lacking::NoRow}) {
      SCOPED_TRACE(testing::Message() << gap << " days " << static_cast<int>(lacking));
      EndsFixture e(gap, gap, lacking);
      const bool stored = lacking != Lacking::NoRow;
      const QDate endGap = QDate(2005, 12, 31).addDays(1 - gap);
      const QDate firstMeasured = QDate(2005, 1, 1).addDays(gap);
      for (const Period& p : periods) {
        SCOPED_TRACE(p.start.toString(Qt::ISODate).toStdString() + " for " + std::to_string(p.days));
        const WeightedClimate c = ReadClimateForRow(e.f.s, "C1", p.start, p.days);
        const QDate last = p.start.addDays(p.days - 1);
        // The gap at the start from the first stored day or the period's first, at the end to the
        // last stored day or the period's last.
        const QDate gapStart = stored ? QDate(2005, 1, 1) : p.start;
        const QDate gapEnd = stored ? std::max(QDate(2005, 12, 31), last) : last;
        const qint64 atStart = p.start < firstMeasured ? gapStart.daysTo(firstMeasured) : 0;
        const qint64 atEnd = last >= endGap ? endGap.daysTo(gapEnd) + 1 : 0;
        if (std::max(atStart, atEnd) > kShortGapDays) {
          EXPECT_EQ(c.Status, -1);
          EXPECT_EQ(c.FirstMissing, atStart > kShortGapDays ? gapStart : endGap);
          EXPECT_EQ(c.GapDays, atStart > kShortGapDays ? atStart : atEnd);
          continue;
        }
        ASSERT_EQ(c.Status, 0);
        double sum = 0;
        for (int i = 0; i < p.days; ++i) {
          const QDate d = p.start.addDays(i);
          const float v = c.Temperatures[static_cast<size_t>(i)];
          sum += v;
          if (d >= endGap) {
            EXPECT_NEAR(v, e.Weighed(endGap.addDays(-1)), 1e-5) << d.toString(Qt::ISODate).toStdString();
          } else if (d <= firstMeasured) {
            EXPECT_NEAR(v, e.Raw(firstMeasured), 1e-5) << d.toString(Qt::ISODate).toStdString();
          } else if (d == firstMeasured.addDays(1)) {
            EXPECT_NEAR(v, 0.5f * e.Raw(firstMeasured) + 0.5f * e.Raw(d), 1e-5);
          } else if (p.days != 365 || d.dayOfYear() > 2) {
            EXPECT_NEAR(v, e.Weighed(d), 1e-5) << d.toString(Qt::ISODate).toStdString();
          }
        }
        EXPECT_NEAR(c.Mean, sum / p.days, 1e-5);
        EXPECT_EQ(c.Lowest, *std::min_element(c.Temperatures.begin(), c.Temperatures.end()));
      }
      EXPECT_TRUE(e.f.prompter().messages().isEmpty());
    }
  }
}

// A TYPE "A" station's year wraps round: days it lacks at its end run on into those it lacks at its
// start. Lacking 30 and 31 December, or 1 to 3 January, its days are filled with the weighted
// temperature of the day before in every period of every year; lacking 1 August to 31 October, a
// period that needs any of those days is refused naming 1 August and 92 days, whatever day the
// period starts on, and the first day after the gap weighs no day from before it.
TEST(ReadClimateForRow, AStationOfOneYearWrapsRoundItsGaps) {
  ModelFixture f;
  f.setClimateCoeff(0.5f, 0.3f, 0.2f);
  const QDate stored(2005, 1, 1);
  const auto raw = [&](const QDate& d) { return T(static_cast<int>(stored.daysTo({2005, d.month(), d.day()})) + 1); };
  const auto weighed = [&](const QDate& d) {
    return 0.2f * raw(d.addDays(-2)) + 0.3f * raw(d.addDays(-1)) + 0.5f * raw(d);
  };
  const auto station = [&](const QString& id, const QDate& from, const QDate& to) {
    f.addClimate(id, "Average year", "A");
    std::vector<float> temps = Year(365);
    for (QDate d = from; d <= to; d = d.addDays(1)) temps[static_cast<size_t>(stored.daysTo(d))] = NAN;
    f.addTemperatures(id, stored, temps);
  };
  station("AE", {2005, 12, 30}, {2005, 12, 31});
  station("AS", {2005, 1, 1}, {2005, 1, 3});
  station("AL", {2005, 8, 1}, {2005, 10, 31});
  station("AF", {2005, 2, 25}, {2005, 3, 3});  // a week of the common year, eight days of a leap year

  struct Period {
    QDate start;
    int days;
  };
  for (const Period& p :
       {Period{{2024, 1, 1}, 366}, Period{{2025, 12, 1}, 31}, Period{{2025, 12, 29}, 7}, Period{{2031, 3, 1}, 31}}) {
    SCOPED_TRACE(p.start.toString(Qt::ISODate).toStdString());
    const WeightedClimate end = ReadClimateForRow(f.s, "AE", p.start, p.days);
    const WeightedClimate start = ReadClimateForRow(f.s, "AS", p.start, p.days);
    ASSERT_EQ(end.Status, 0);
    ASSERT_EQ(start.Status, 0);
    for (int i = 0; i < p.days; ++i) {
      const QDate d = p.start.addDays(i);
      if (p.days >= 365 && d.dayOfYear() <= 2) continue;  // the whole year weighs its own last days
      const auto at = static_cast<size_t>(i);
      if (d.month() == 12 && d.day() >= 30) {
        EXPECT_NEAR(end.Temperatures[at], weighed({2005, 12, 29}), 1e-5) << d.toString(Qt::ISODate).toStdString();
      }
      if (d.month() == 1 && d.day() <= 3) {
        EXPECT_NEAR(start.Temperatures[at], weighed({2005, 12, 31}), 1e-5) << d.toString(Qt::ISODate).toStdString();
      }
      if (d.month() == 1 && d.day() == 1) {
        EXPECT_NEAR(end.Temperatures[at], 0.5f * raw({2005, 12, 29}) + 0.5f * raw(d), 1e-5);
      }
    }
  }
  for (const Period& p : {Period{{2025, 8, 11}, 7}, Period{{2025, 8, 23}, 30}, Period{{2024, 1, 1}, 366},
                          Period{{2031, 7, 1}, 62}, Period{{2025, 10, 31}, 2}}) {
    SCOPED_TRACE(p.start.toString(Qt::ISODate).toStdString());
    const WeightedClimate c = ReadClimateForRow(f.s, "AL", p.start, p.days);
    EXPECT_EQ(c.Status, -1);
    EXPECT_EQ(c.FirstMissing, QDate(2005, 8, 1));
    EXPECT_EQ(c.GapDays, 92);
  }
  // Across 29 February: a common year's case fills the week, a leap year's lacks eight days.
  const WeightedClimate common = ReadClimateForRow(f.s, "AF", QDate(2025, 2, 1), 59);
  ASSERT_EQ(common.Status, 0);
  EXPECT_NEAR(common.Temperatures[30], weighed({2005, 2, 24}), 1e-5);  // 3 March
  const WeightedClimate leap = ReadClimateForRow(f.s, "AF", QDate(2024, 2, 1), 60);
  EXPECT_EQ(leap.Status, -1);
  EXPECT_EQ(leap.FirstMissing, QDate(2005, 2, 25));
  EXPECT_EQ(leap.GapDays, 8);

  const WeightedClimate november = ReadClimateForRow(f.s, "AL", QDate(2025, 11, 1), 7);
  ASSERT_EQ(november.Status, 0);
  EXPECT_NEAR(november.Temperatures[0], raw({2005, 11, 1}), 1e-5);
  EXPECT_TRUE(f.prompter().messages().isEmpty());
}
