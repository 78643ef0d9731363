/*
 * Checks the inspection statistics (average day and week profiles, peak days and temperature
 * sensitivity) against small metered fixtures whose expected numbers can be worked out by hand.
 * Each test fills a `MeteredFixture` with customers, days and sometimes climate rows, then wraps
 * it in a `FakeMeteredWindow`. The window's `selected` or `current` row picks the customers a
 * command reads. The result is then compared graph by graph and table line by table line. A value
 * of -100 in an interval marks it missing, and that keeps its day out of averages and peaks.
 */
#include <gtest/gtest.h>

#include "fake_metered_window.h"
#include "inspection/average_profiles.h"
#include "inspection/peak_days.h"
#include "inspection/temperature_sensitivity.h"
#include "metered_fixture.h"
#include "session/format.h"

using namespace kw::inspection;
using kw::test::FakeMeteredWindow;
using kw::test::MeteredFixture;

namespace {

std::vector<float> Flat(float value) { return std::vector<float>(24, value); }

// Customer A: Monday 24 February to Sunday 8 March 2020, day k (from 1) holding k kWh/h all day,
// but Tuesday 25 February holds a missing value. The first week is a winter week (its Monday's
// season) though it ends on 1 March.
void AddSeasonChange(MeteredFixture& f) {
  f.addCustomer("A", 1);
  for (int k = 1; k <= 14; ++k) {
    std::vector<float> day = Flat(static_cast<float>(k));
    // Day 2 (Tuesday 25 February) gets the missing mark in hour 8, so the whole day drops out of
    // every average below.
    if (k == 2) day[7] = -100;
    f.addDays("A", 1, QDate(2020, 2, 23).addDays(k), 1, day);
  }
}

}  // namespace

TEST(AverageProfiles, SeasonsKindsAndOneUnitForAllCustomers) {
  MeteredFixture f;
  AddSeasonChange(f);
  f.addCustomer("B", 2);
  FakeMeteredWindow w(f.s, f.db());
  // Only row 0 (A) is selected; B has no days yet and adds nothing.
  w.selected = {0};
  const auto out = AverageProfiles(w);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->Graphs.size(), 6u);
  struct Group {
    const char* title;
    double mean;
  };
  // Each day is judged by its own date here: Sunday 1 March (k = 7) counts as spring, so winter's
  // weekend holds only Saturday (6) and winter's workdays skip the marked Tuesday.
  const Group groups[] = {{"Average day profiles Winter ,workday", (1 + 3 + 4 + 5) / 4.0},
                          {"Average day profiles Winter ,weekend", 6},
                          {"Average day profiles SPRAUT ,workday", 10},
                          {"Average day profiles SPRAUT ,weekend", (7 + 13 + 14) / 3.0},
                          {"Average day profiles Summer ,workday", 0},
                          {"Average day profiles Summer ,weekend", 0}};
  for (size_t i = 0; i < 6; ++i) {
    const auto& g = out->Graphs[i];
    EXPECT_EQ(g.GraphTitle, groups[i].title);
    EXPECT_EQ(g.GraphYTitle, "kWh/h");
    ASSERT_EQ(g.GraphValues.points(), 24);
    EXPECT_EQ(g.GraphXLabels.last(), "24");
    // Every day is flat, so the last point equals the group's mean.
    EXPECT_NEAR(g.GraphValues(24, 1), groups[i].mean, 1e-4) << g.GraphTitle.toStdString();
  }

  // A much larger customer beside it: both curves in its unit.
  f.addDays("B", 2, QDate(2020, 3, 2), 1, Flat(20000));
  w.selected = {0, 1};
  const auto both = AverageProfiles(w);
  ASSERT_TRUE(both);
  // B's 20000 kWh/h moves the shared unit to MWh/h, so A's winter workday mean of 3.25 kWh/h reads
  // 0.00325.
  EXPECT_EQ(both->Graphs[0].GraphYTitle, "MWh/h");
  EXPECT_EQ(both->Graphs[0].GraphSeriesNames, (QStringList{"A", "B"}));
  EXPECT_NEAR(both->Graphs[0].GraphValues(1, 1), 3.25 / 1000, 1e-7);
  // Graph 2 is spring workdays, where B's single day (Monday 2 March) gives 20000 / 1000 = 20.
  EXPECT_NEAR(both->Graphs[2].GraphValues(1, 2), 20, 1e-4);
}

TEST(AverageProfiles, IntervalsPerDayPoints) {
  MeteredFixture f(true, 15);
  f.addCustomer("A", 1);
  std::vector<float> day(96, 1.0f);
  day[95] = 5;
  f.addDays("A", 1, QDate(2020, 1, 6), 1, day);
  FakeMeteredWindow w(f.s, f.db());
  w.current = 0;
  const auto out = AverageProfiles(w);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->Graphs[0].GraphValues.points(), 96);
  // A single day is not averaged, so the last quarter hour keeps its 5.
  EXPECT_EQ(out->Graphs[0].GraphValues(96, 1), 5);
}

TEST(WeeklyAverageProfiles, WeeksBelongToTheirMondaysSeasonAndPointsNameWeekdays) {
  MeteredFixture f;
  AddSeasonChange(f);
  FakeMeteredWindow w(f.s, f.db());
  w.current = 0;
  const auto out = WeeklyAverageProfiles(w);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->Graphs.size(), 3u);
  const auto& winter = out->Graphs[0];
  EXPECT_EQ(winter.GraphTitle, "Average week profiles Winter");
  ASSERT_EQ(winter.GraphValues.points(), 168);
  EXPECT_EQ(winter.GraphXLabels.at(0), "Mon 1");
  EXPECT_EQ(winter.GraphXLabels.at(167), "Sun 24");
  // Unlike the day profiles, Sunday 1 March (7) stays in the winter week because that week began
  // on a winter Monday. The marked Tuesday leaves its slot at 0.
  const std::vector<double> winterDays{1, 0, 3, 4, 5, 6, 7};  // Tuesday held a missing value
  const std::vector<double> sprautDays{8, 9, 10, 11, 12, 13, 14};
  for (int day = 0; day < 7; ++day) {
    // `day * 24 + 1` is the first hour of each weekday and `day * 24 + 24` the last; all hours of
    // a day are equal.
    EXPECT_NEAR(winter.GraphValues(day * 24 + 1, 1), winterDays[static_cast<size_t>(day)], 1e-4);
    EXPECT_NEAR(out->Graphs[1].GraphValues(day * 24 + 24, 1), sprautDays[static_cast<size_t>(day)], 1e-4);
    EXPECT_EQ(out->Graphs[2].GraphValues(day * 24 + 1, 1), 0);
  }
}

TEST(PeakDays, EarliestOfEqualPeaksWithTemperatureAndEmptyCellsWithoutOne) {
  MeteredFixture f;
  f.model.addClimate("C1");
  // The temperatures fall on 1, 2 and 3 January, so the peak day of 2 January reads -3.5.
  f.model.addTemperatures("C1", QDate(2020, 1, 1), {2, -3.5f, 7});
  f.addCustomer("A", 1, {{"CLIMATEID", "C1"}});
  f.addCustomer("B", 2);
  std::vector<float> first = Flat(1), second = Flat(1), third = Flat(50);
  first[4] = 9;
  second[2] = 9;
  third[0] = -100;  // a day with a missing value cannot hold the peak
  f.addDays("A", 1, QDate(2020, 1, 2), 1, first);
  f.addDays("A", 1, QDate(2020, 1, 3), 1, second);
  // This day's 50s would be the highest, but its marked hour excludes it. That leaves two peaks of
  // 9 (2 January hour 5, 3 January hour 3), and the earlier one wins.
  f.addDays("A", 1, QDate(2020, 1, 1), 1, third);
  f.addDays("B", 2, QDate(2020, 1, 1), 1, Flat(0));
  FakeMeteredWindow w(f.s, f.db());
  w.selected = {0, 1};
  const auto out = PeakDays(w);
  ASSERT_TRUE(out && out->Table);
  const QString date = ShortDate(f.s, QDate(2020, 1, 2));
  // The peak of 9 kWh/h is shown as 9000 W. B's all-zero day has no peak, so its date, hour, value
  // and temperature cells stay empty.
  EXPECT_EQ(*out->Table,
            "Peak load profile\r\n\r\nCustomer ID\tMax date\tMax hour\tPeak value W\tTemperature "
            "Centigrade\r\nA\t" +
                date + "\t5\t9000\t" + kw::session::Format(-3.5f, "##.#") + "\r\nB\t\t\t\t\r\n");
  const auto& g = out->Graphs[0];
  EXPECT_EQ(g.GraphTitle, "Peak load profile");
  EXPECT_EQ(g.GraphSeriesNames, (QStringList{"A", "B"}));
  EXPECT_EQ(g.GraphValues(5, 1), 9);
  EXPECT_EQ(g.GraphValues(1, 1), 1);
  EXPECT_EQ(g.GraphValues(5, 2), 0);
}

// A peak on a day without a temperature shows none: its station holds no row for the day, the
// missing mark, or a value cleared in the climate window, or the customer has no station. It was
// written "-100." (or 0).
TEST(PeakDays, APeakOnADayWithoutATemperatureShowsNone) {
  MeteredFixture f;
  f.model.addClimate("NOROW");
  f.model.addTemperatures("NOROW", QDate(2020, 1, 1), {2});
  f.model.addClimate("MARKED");
  f.model.addTemperatures("MARKED", QDate(2020, 1, 1), {2, -100});
  f.model.addClimate("CLEARED");
  f.model.addTemperatures("CLEARED", QDate(2020, 1, 1), {2, 5});
  // The row exists, but its temperature is set to NULL directly in the database.
  f.model.db().exec("UPDATE CLIMATEDATA SET TEMPERATURE = NULL WHERE CLIMATEID = 'CLEARED' AND DATE = '2020-01-02'");
  const QStringList ids{"CLEARED", "MARKED", "NONE", "NOROW"};  // in the grid's order
  std::vector<float> day = Flat(1);
  day[0] = 9;
  for (int k = 0; k < ids.size(); ++k) {
    f.addCustomer(ids[k], k + 1, {{"CLIMATEID", ids[k] == "NONE" ? QString() : ids[k]}});
    f.addDays(ids[k], k + 1, QDate(2020, 1, 2), 1, day);
  }
  FakeMeteredWindow w(f.s, f.db());
  w.selected = {0, 1, 2, 3};
  const auto out = PeakDays(w);
  ASSERT_TRUE(out && out->Table);
  // Skips the title, the blank line and the header; the next four lines are the customers in grid
  // order.
  const QStringList lines = out->Table->split("\r\n").mid(3, 4);
  for (int k = 0; k < ids.size(); ++k)
    EXPECT_EQ(lines.value(k), ids[k] + "\t" + ShortDate(f.s, QDate(2020, 1, 2)) + "\t1\t9000\t");
}

TEST(TemperatureSensitivity, RegressionPerGroupAndBlanksWhereNoLineFits) {
  MeteredFixture f;
  f.model.addClimate("C1");
  // Monday 6 to Sunday 12 January 2020: workdays follow E = 100 − 2 T exactly.
  f.model.addTemperatures("C1", QDate(2020, 1, 6), {0, 1, 2, 3, 4, 5, 6});
  f.addCustomer("A", 1, {{"CLIMATEID", "C1"}});
  const float energies[] = {100, 98, 96, 94, 92, 50, 60};
  // Each hour holds a twenty-fourth of the day's energy, so the day's total is exactly
  // `energies[d]`.
  for (int d = 0; d < 7; ++d) f.addDays("A", 1, QDate(2020, 1, 6).addDays(d), 1, Flat(energies[d] / 24));
  FakeMeteredWindow w(f.s, f.db());
  w.current = 0;
  const auto out = TemperatureSensitivity(w);
  ASSERT_TRUE(out && out->Table);
  ASSERT_EQ(out->Graphs.size(), 2u);
  EXPECT_EQ(out->Graphs[0].GraphTitle, "Average day profiles  Winter ,workday");
  EXPECT_EQ(out->Graphs[1].GraphValues.points(), 2);

  const QStringList lines = out->Table->split("\r\n");
  ASSERT_GE(lines.size(), 16);
  const auto cell = [&](int line, int column) { return lines[line].split('\t').value(column); };
  // Numbers may be written with a decimal comma, so it is turned into a point before parsing.
  const auto number = [&](int line, int column) { return cell(line, column).replace(',', '.').toDouble(); };
  // The average row uses all seven days (590 kWh), not only the five workdays.
  const double average = 590.0 / 7;
  EXPECT_EQ(cell(0, 0), "Average day profiles  Winter ,workday");
  EXPECT_NEAR(number(1, 1), -1, 1e-5);
  EXPECT_EQ(cell(1, 2), "5");
  EXPECT_NEAR(number(2, 1), 100, 1e-3);
  EXPECT_NEAR(number(3, 1), average, 0.005);
  EXPECT_EQ(cell(3, 2), " kWh/day");
  EXPECT_NEAR(number(4, 1), -2, 1e-4);
  EXPECT_EQ(cell(4, 2), " kWh/day/Centigrade");
  // The slope as a percentage of that average: -2 / 84.29 × 100 ≈ -2.37 %.
  EXPECT_NEAR(number(5, 1), -2 / average * 100, 0.005);
  EXPECT_EQ(cell(5, 2), " %");
  // The weekend's two points fit no line.
  EXPECT_EQ(cell(8, 0), "Average day profiles  Winter ,weekend");
  // With two points the correlation and regression cells are left blank, while the count still
  // reads 2.
  EXPECT_EQ(lines[9], "Correlation coefficient: \t\t2");
  EXPECT_EQ(lines[10], "Regression constant:         \t");
  EXPECT_EQ(lines[13], "");
}
