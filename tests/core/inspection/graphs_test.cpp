/*
 * Tests the inspection graphs. These cover the duration graph of a customer's powers over 100
 * percentage points, the energy demand graph, the energy and power graphs against temperature, the
 * daily-energy distribution per load type and the sum curve over the selected customers. Each test
 * stores days through MeteredFixture and points a FakeMeteredWindow at a current row or a
 * selection. It scripts the prompter's answers, then reads the returned GraphRequest's titles and
 * GraphValues by 1-based point and series. Days holding a missing value (-100) are expected to be
 * left out whole by every graph shown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fake_metered_window.h"
#include "inspection/day_series_graphs.h"
#include "inspection/distribution.h"
#include "inspection/sum_curve.h"
#include "inspection/temperature_graphs.h"
#include "metered_fixture.h"

using namespace kw::inspection;
using kw::session::Button;
using kw::test::FakeMeteredWindow;
using kw::test::MeteredFixture;

namespace {

// Twenty-four hourly values from `from` in steps of `step`; Ramp(1, 0) is a flat 1 kWh/h, 24 kWh a
// day.
std::vector<float> Ramp(float from, float step) {
  std::vector<float> v(24);
  for (int h = 0; h < 24; ++h) v[static_cast<size_t>(h)] = from + step * static_cast<float>(h);
  return v;
}

// Reads points 1 to points() of one series; the XY tests read series 0 for the temperatures and
// series 1 for the values.
std::vector<double> Values(const kw::common::GraphRequest& g, int series = 1) {
  std::vector<double> v;
  for (int p = 1; p <= g.GraphValues.points(); ++p) v.push_back(g.GraphValues(p, series));
  return v;
}

}  // namespace

TEST(EnergyDuration, SortsOnlyTheCountedValuesInAHundredPoints) {
  struct Case {
    int days;      // stored days of ramps 1, 2, … (×0.05 kWh/h: watts on the axis)
    int point;     // point looked at
    double watts;  // its value; NaN for an open point
  };
  const double open = std::numeric_limits<double>::quiet_NaN();
  // 2 days: 48 values, one per point, points 49 to 100 open. 5 days: 120 values, step 119/99.
  const Case cases[] = {{2, 1, 2400}, {2, 2, 2350}, {2, 48, 50},   {2, 49, open}, {2, 100, open},
                        {5, 1, 6000}, {5, 2, 5950}, {5, 51, 3000}, {5, 100, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.days << " days, point " << c.point);
    MeteredFixture f;
    f.addCustomer("A", 1, {{"NAME", "Shop"}});
    for (int d = 0; d < c.days; ++d) f.addDays("A", 1, QDate(2020, 1, 1 + 2 * d), 1, Ramp(0.05f + 1.2f * d, 0.05f));
    // A day with a missing value and the days between the stored ones count for nothing.
    std::vector<float> missing(24, 50.0f);
    missing[3] = -100;
    // The missing day's 50 kWh/h would top every point if any of its hours counted; point 1
    // staying at the ramps' peak shows the whole day is dropped.
    f.addDays("A", 1, QDate(2020, 1, 2 * c.days + 1), 1, missing);
    FakeMeteredWindow w(f.s, f.db());
    // The graph is drawn for the customer on the first grid row.
    w.current = 0;
    const auto out = EnergyDuration(w);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->Graphs.size(), 1u);
    const auto& g = out->Graphs[0];
    EXPECT_EQ(g.GraphTitle, "Duration graph of power consumption per interval for Shop");
    EXPECT_EQ(g.GraphYTitle, "Power consumption per interval W");
    EXPECT_EQ(g.GraphXTitle, "Percent of time");
    ASSERT_EQ(g.GraphValues.points(), 100);
    EXPECT_EQ(g.GraphXLabels.at(99), "100");
    if (std::isnan(c.watts)) {
      EXPECT_TRUE(std::isnan(g.GraphValues(c.point, 1)));
    } else {
      EXPECT_NEAR(g.GraphValues(c.point, 1), c.watts, 0.01);
    }
  }
}

TEST(EnergyDuration, FewerThanAHundredValuesAreThePointsThemselves) {
  // 30 values of 0.1 to 3 kWh/h, five days of six intervals, out of order.
  MeteredSeries series;
  series.Intervals = 6;
  series.Days = 5;
  series.Stored.assign(5, 1);
  // Because 7 and 30 share no factor, (7i mod 30 + 1)/10 runs once through each of 0.1 to 3.0.
  // Sorted from largest down, point k is (31 − k)/10 kW, which is (31 − k)·100 W.
  for (int i = 0; i < 30; ++i) series.Values.push_back(static_cast<float>((i * 7) % 30 + 1) / 10);
  series.Read.Count = 30;
  series.Read.PeakValue = 3;
  const kw::common::GraphRequest g = DurationGraph(series, 0, "Shop");
  ASSERT_EQ(g.GraphValues.points(), 100);
  for (int k = 1; k <= 30; ++k) EXPECT_NEAR(g.GraphValues(k, 1), (31 - k) * 100.0, 1e-3) << "point " << k;
  for (int k = 31; k <= 100; ++k) EXPECT_TRUE(std::isnan(g.GraphValues(k, 1))) << "point " << k;
  EXPECT_EQ(g.GraphXLabels.size(), 100);
}

TEST(EnergyDemandGraph, CancelDrawsNothingAndYesRemovesEstimatedDays) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  f.addDays("A", 1, QDate(2020, 1, 1), 1, std::vector<float>(24, 1.0f));
  f.addDays("A", 1, QDate(2020, 1, 2), 1, std::vector<float>(24, 2.0f), true);
  FakeMeteredWindow w(f.s, f.db());
  w.current = 0;
  // Cancel to the estimated-values question draws nothing; Yes on the second call removes the
  // estimated day, whose point becomes 0 beside day 1's 24 kWh.
  f.prompter().answer(Button::Cancel).answer(Button::Yes);
  EnergyDemandGraph(w, "7");
  EXPECT_TRUE(w.graphs.empty());
  EnergyDemandGraph(w, "7");
  ASSERT_EQ(w.graphs.size(), 1u);
  EXPECT_EQ(Values(w.graphs[0]), (std::vector<double>{24, 0}));
  EXPECT_EQ(f.prompter().questions(), QStringList(2, "Should estimated values be removed? "));
}

TEST(TemperatureGraphs, PointsOfDaysWithTemperatureAndEnergy) {
  MeteredFixture f;
  f.model.addClimate("C1");
  // Day 3 has no temperature.
  f.model.addTemperatures("C1", QDate(2020, 1, 1), {-5, 0, NAN, 10, 3});
  f.addCustomer("A", 1, {{"CLIMATEID", "C1"}, {"NAME", "Shop"}});
  f.addDays("A", 1, QDate(2020, 1, 1), 4, Ramp(1, 0));  // 24 kWh a day
  std::vector<float> missing = Ramp(1, 0);
  missing[10] = -100;
  f.addDays("A", 1, QDate(2020, 1, 5), 1, missing);  // no energy, power window 1 … 8 kept
  FakeMeteredWindow w(f.s, f.db());
  w.current = 0;

  const auto et = ETGraph(w);
  ASSERT_TRUE(et);
  const auto& g = et->Graphs[0];
  EXPECT_EQ(g.GraphTitle, "Energy demand per day /Temperature graph for Shop");
  EXPECT_EQ(g.GraphYTitle, "Energy demand per day [kWh]");
  EXPECT_EQ(g.GraphType, kw::common::kGraphXY);
  EXPECT_EQ(Values(g, 0), (std::vector<double>{-5, 0, 10}));
  EXPECT_EQ(Values(g, 1), (std::vector<double>{24, 24, 24}));

  // The hour window 1–8 leaves out day 5's missing eleventh hour, so day 5 stays. Window 8–12
  // covers it and drops the day. "0,24" is refused, asked again and the question cancelled.
  f.prompter().answerText("1,8").answerText("8,12").answerText("0,24");
  const auto pt = PTGraph(w);
  ASSERT_TRUE(pt);
  EXPECT_EQ(Values(pt->Graphs[0], 0), (std::vector<double>{-5, 0, 10, 3}));
  EXPECT_EQ(Values(pt->Graphs[0], 1), (std::vector<double>{1000, 1000, 1000, 1000})) << "1 kW in W";
  const auto skipped = PTGraph(w);
  ASSERT_TRUE(skipped);
  EXPECT_EQ(skipped->Graphs[0].GraphValues.points(), 3) << "a window holding a missing value is left out";
  f.prompter().cancel();  // "0,24" is asked again, and the question cancelled
  EXPECT_FALSE(PTGraph(w));
  EXPECT_EQ(f.prompter().messages(), QStringList{"The hours must lie between 1 and 24."});
}

// The hours asked for are hours of the day at every resolution: in a case of quarter hours "24,24"
// is the last hour of the day, intervals 93 to 96 (it was interval 24, 05:45–06:00), and the
// proposal "1,24" the whole day (it was its first six hours). An answer that is no two whole hours
// of the day is asked again.
TEST(TemperatureGraphs, PowerIsTakenOverTheHoursAskedAtTheCasesResolution) {
  MeteredFixture f(true, 15);
  ASSERT_EQ(f.s.Case.IntervalsPerDay, 96);
  f.model.addClimate("C1");
  f.model.addTemperatures("C1", QDate(2020, 1, 1), {-5, 0, 10});
  f.addCustomer("A", 1, {{"CLIMATEID", "C1"}});
  std::vector<float> quarters(96);
  for (int j = 0; j < 96; ++j) quarters[static_cast<size_t>(j)] = static_cast<float>(j + 1);
  f.addDays("A", 1, QDate(2020, 1, 1), 3, quarters);
  FakeMeteredWindow w(f.s, f.db());
  w.current = 0;
  // Scripts the answers in order, checks they were all consumed and returns series 1, or nothing
  // when no graph came back.
  const auto peak = [&](const QStringList& answers) {
    for (const QString& a : answers) f.prompter().answerText(a);
    const auto out = PTGraph(w);
    EXPECT_TRUE(out) << answers.join(' ').toStdString();
    EXPECT_TRUE(f.prompter().allAnswered());
    return out ? Values(out->Graphs[0]) : std::vector<double>{};
  };
  const std::vector<double> whole = peak({"1,24"});
  ASSERT_EQ(whole.size(), 3u);
  // Interval j holds j + 1, so each day's peak is interval 96; both "1,24" and "24,24" must reach
  // it, and spaces around the numbers are accepted.
  EXPECT_EQ(peak({"24,24"}), whole) << "the last hour holds the day's peak, interval 96";
  EXPECT_EQ(peak({" 17 , 24"}), whole);
  const std::vector<double> first = peak({"1,2"});  // intervals 1 to 8
  ASSERT_EQ(first.size(), 3u);
  // Hours 1–2 are intervals 1 to 8, whose peak 8 is a twelfth of 96.
  EXPECT_NEAR(first[0] * 12, whole[0], 0.01) << "the day's 8th interval, within the packing's step";
  f.prompter().clearLog();
  // Five refused answers, each followed by the message and the question again, before "1,2" is
  // accepted.
  EXPECT_EQ(peak({"17,2x", "0,24", "1,25", "7.5,20", "1,24,3", "1,2"}), first);
  EXPECT_EQ(f.prompter().messages(), QStringList(5, "The hours must lie between 1 and 24."));
}

TEST(TemperatureGraphs, AStationWithoutTemperaturesInTheSpanStops) {
  MeteredFixture f;
  f.model.addClimate("C1");
  f.model.addTemperatures("C1", QDate(2019, 1, 1), {1, 2});
  f.addCustomer("A", 1, {{"CLIMATEID", "C1"}});
  f.addDays("A", 1, QDate(2020, 1, 1), 2, Ramp(1, 0));
  FakeMeteredWindow w(f.s, f.db());
  w.current = 0;
  // The station's temperatures lie in 2019 and the days in 2020, so neither graph is drawn.
  EXPECT_FALSE(ETGraph(w));
  f.prompter().answerText("1,24");
  EXPECT_FALSE(PTGraph(w));
  const QStringList messages = f.prompter().messages();
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[0].startsWith("Missing climate data in database for station: C1\nCustomer data period: "));
  EXPECT_TRUE(messages[0].contains("\nClimate  data period: "));
  EXPECT_EQ(messages[1], "Error collecting climate data.");
  // A failed graph leaves the case year at the case's own 2005.
  EXPECT_EQ(f.s.Case.CaseYear, 2005) << "the case year stays the case's";
}

TEST(DistributionGraphs, BinsByTheirEdges) {
  struct Case {
    std::vector<float> energies;
    std::vector<std::pair<int, int>> counts;  // bin, count (every other bin 0)
  };
  const Case cases[] = {
      {{0, 44, 22, 11}, {{1, 1}, {11, 1}, {22, 1}, {44, 1}}},
      {{5, 5, 5}, {{1, 3}}},  // equal energies: width 0, all in the first bin
      {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.energies.size());
    const auto graphs = DistributionGraphs(c.energies, "S D", "kW");
    ASSERT_EQ(graphs.size(), 2u);
    EXPECT_EQ(graphs[0].GraphTitle, "Duration graph of Energy demand per day for S D");
    EXPECT_EQ(graphs[0].GraphXTitle, "Power kWh/day");
    // The duration graph has one point per energy; the frequency graph always has
    // kDistributionBins points, an empty input included.
    EXPECT_EQ(graphs[0].GraphValues.points(), static_cast<int>(c.energies.size()));
    EXPECT_EQ(graphs[1].GraphTitle, "Frequency graph of Energy demand per day for S D");
    ASSERT_EQ(graphs[1].GraphValues.points(), kDistributionBins);
    std::vector<double> expected(kDistributionBins, 0);
    for (const auto& [bin, count] : c.counts) expected[static_cast<size_t>(bin - 1)] = count;
    EXPECT_EQ(Values(graphs[1]), expected);
  }
  const auto empty = DistributionGraphs({}, "S D", "kW");
  EXPECT_NEAR(empty[1].GraphValues(1, 0), 100000 - 100000.0 / 88, 1e-6);
}

TEST(Distribution, TwoGraphsPerLoadTypeOfTheStoredCompleteDays) {
  MeteredFixture f;
  f.model.addStandardCalendar();
  f.addCustomer("A", 1);
  f.addDays("A", 1, QDate(2020, 1, 6), 5, Ramp(1, 0));  // Monday to Friday of January
  std::vector<float> missing = Ramp(1, 0);
  missing[0] = -100;
  f.addDays("A", 1, QDate(2020, 1, 13), 1, missing);  // after a weekend without rows
  FakeMeteredWindow w(f.s, f.db());
  w.current = 0;
  const auto out = Distribution(w);
  ASSERT_TRUE(out);
  // Two graphs per load type: a duration graph at each even index, whose points count that load
  // type's days.
  ASSERT_EQ(out->Graphs.size(), 26u);
  int days = 0;
  for (size_t i = 0; i < out->Graphs.size(); i += 2) days += out->Graphs[i].GraphValues.points();
  // The Monday after the weekend has a missing value, so only the five January weekdays are
  // counted.
  EXPECT_EQ(days, 5) << "neither the weekend without rows nor the day with a missing value";
}

TEST(SumCurvePeriod, BeforeAfterAndAllEndBeforeToday) {
  const QDate today(2024, 6, 10);
  struct Case {
    bool before, all;
    QDate date;
    int days;
    QDate first, last;
  };
  const Case cases[] = {
      {false, false, QDate(2024, 6, 1), 5, QDate(2024, 6, 1), QDate(2024, 6, 5)},
      {false, false, QDate(2024, 6, 8), 5, QDate(2024, 6, 8), QDate(2024, 6, 9)},
      {false, false, today, 365, today, QDate(2024, 6, 9)},
      {true, false, QDate(2024, 6, 1), 5, QDate(2024, 5, 27), QDate(2024, 5, 31)},
      {false, true, QDate(2020, 1, 1), 5, QDate(2023, 6, 11), QDate(2024, 6, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
    kw::analysis::AnalyseDialogValues v;
    v.PeriodBefore = c.before;
    v.All = c.all;
    v.SelectedDate = c.date;
    v.NumberOfDays = c.days;
    const auto p = SumCurvePeriod(v, today);
    EXPECT_EQ(p.First, c.first);
    EXPECT_EQ(p.Last, c.last);
  }
}

TEST(SumCurve, AddsTheSelectedCustomersCompleteDays) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  f.addCustomer("B", 2);
  f.addCustomer("C", 3);
  f.addDays("A", 1, QDate(2024, 6, 1), 2, Ramp(1, 0));
  std::vector<float> missing = Ramp(2, 0);
  missing[5] = -100;
  f.addDays("B", 2, QDate(2024, 6, 1), 1, missing);
  f.addDays("B", 2, QDate(2024, 6, 2), 1, Ramp(2, 0));
  f.addDays("C", 3, QDate(2023, 1, 1), 1, Ramp(2, 0));
  FakeMeteredWindow w(f.s, f.db());
  // Three customers are selected, but C's only day lies in 2023, outside the period; the title
  // counts two.
  w.selected = {0, 1, 2};
  kw::analysis::AnalyseDialogValues v;
  // Yes to the opening question, after which the dialog callback checks its defaults and picks 1–2
  // June.
  f.prompter().answer(Button::Yes);
  const auto out = SumCurve(
      w, v,
      [](kw::analysis::AnalyseDialogValues& d) {
        EXPECT_EQ(d.MsgText, "Indicate start date:");
        EXPECT_EQ(d.NumberOfDays, 365);
        d.SelectedDate = QDate(2024, 6, 1);
        d.NumberOfDays = 2;
        d.Status = kw::analysis::kDialogOk;
      },
      QDate(2024, 6, 10));
  ASSERT_TRUE(out);
  const auto& g = out->Graphs[0];
  EXPECT_EQ(g.GraphTitle, "Total metered load for 2 customers.");
  ASSERT_EQ(g.GraphValues.points(), 48);
  // Point 1 is A's 1 alone, since B's first day holds a missing value; point 25 is A's 1 plus B's
  // 2.
  EXPECT_EQ(g.GraphValues(1, 1), 1) << "B's day with a missing value adds nothing";
  EXPECT_EQ(g.GraphValues(25, 1), 3);
  EXPECT_TRUE(g.GraphXLabels.at(24).endsWith(":1"));
  EXPECT_EQ(f.prompter().messages(), QStringList{"Sum curve for 2 customers produced."});

  f.prompter().answer(Button::No);
  // No to the opening question must end the command before the dialog callback is called.
  EXPECT_FALSE(SumCurve(
      w, v, [](auto&) { FAIL() << "no dialog after No"; }, QDate(2024, 6, 10)));
  w.selected.clear();
  FakeMeteredWindow empty(f.s, f.db());
  // The window has no current row; with the register emptied and requeried, the command reports an
  // empty table.
  empty.current = -1;
  f.prompter().answer(Button::Yes);
  // An empty grid (no current row) says so.
  f.db().exec("DELETE FROM SINGLECUSTINFO");
  empty.Requery();
  EXPECT_FALSE(SumCurve(
      empty, v, [](auto& d) { d.Status = kw::analysis::kDialogOk; }, QDate(2024, 6, 10)));
  EXPECT_EQ(f.prompter().messages().last(), "Empty table.");
}
