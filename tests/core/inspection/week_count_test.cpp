#include "inspection/week_count.h"

#include <gtest/gtest.h>

#include "fake_metered_window.h"
#include "inspection/inspection_common.h"
#include "metered_fixture.h"

using namespace kw::inspection;
using kw::test::FakeMeteredWindow;
using kw::test::MeteredFixture;

namespace {

const std::vector<float> kFlat(24, 1);

}  // namespace

TEST(WeekCount, WeeksRunFromTheMondayOfTheFirstDayOrOfTheStartDate) {
  struct Case {
    QDate first, last, start;
    int weeks;
    QDate firstMonday;
  };
  const QDate monday(2005, 1, 3);
  const Case cases[] = {
      // A last day on the Wednesday after two whole weeks is left out; on the Friday it is drawn.
      {monday, monday.addDays(16), QDate(2004, 1, 1), 2, monday},
      {monday, monday.addDays(18), QDate(2004, 1, 1), 3, monday},
      // A first day on a Thursday: its week's Monday labels the first week.
      {monday.addDays(3), monday.addDays(17), QDate(2004, 1, 1), 2, monday},
      // A start date on a Wednesday after the first day: the week from the Monday before it.
      {monday, monday.addDays(27), monday.addDays(9), 3, monday.addDays(7)},
      // A first day on a Sunday: the week holding the last day counts from its Monday, drawn when
      // the last day is its Friday, left out when it is its Thursday.
      {monday.addDays(-1), monday.addDays(4), QDate(2004, 1, 1), 2, monday.addDays(-7)},
      {monday.addDays(-1), monday.addDays(3), QDate(2004, 1, 1), 1, monday.addDays(-7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.last.toString(Qt::ISODate) + " from " + c.start.toString(Qt::ISODate)).toStdString());
    MeteredFixture f;
    f.addCustomer("A", 1);
    f.addDays("A", 1, c.first, static_cast<int>(c.first.daysTo(c.last)) + 1, kFlat);
    const auto graph = WeekCountGraph(f.s, f.db(), c.start);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->GraphValues.points(), c.weeks);
    ASSERT_EQ(graph->GraphXLabels.size(), c.weeks);
    EXPECT_EQ(graph->GraphXLabels[0], ShortDate(f.s, c.firstMonday));
  }
}

// A year of days from Sunday 1 January to Sunday 31 December 2023 is 53 weeks from Monday
// 26 December 2022, the last whole week (25 to 31 December) drawn with every day metered.
TEST(WeekCount, AYearFromASundayDrawsItsLastWholeWeek) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  f.addDays("A", 1, QDate(2023, 1, 1), 365, kFlat);
  FakeMeteredWindow w(f.s, f.db());
  f.prompter().answerText(ShortDate(f.s, QDate(2022, 1, 1)));
  WeekCountCommand(w);
  ASSERT_EQ(w.graphs.size(), 1u);
  const kw::common::GraphRequest& g = w.graphs.front();
  ASSERT_EQ(g.GraphValues.points(), 53);
  ASSERT_EQ(g.GraphXLabels.size(), 53);
  EXPECT_EQ(g.GraphXLabels.front(), ShortDate(f.s, QDate(2022, 12, 26)));
  EXPECT_EQ(g.GraphXLabels.back(), ShortDate(f.s, QDate(2023, 12, 25)));
  EXPECT_DOUBLE_EQ(g.GraphValues(1, 1), 100.0 / 7) << "the first week holds its Sunday only";
  EXPECT_DOUBLE_EQ(g.GraphValues(52, 1), 100);
  EXPECT_DOUBLE_EQ(g.GraphValues(53, 1), 100);
  EXPECT_TRUE(f.prompter().messages().isEmpty());
}

TEST(WeekCount, SharesOfMeteredAndEstimatedCustomerDays) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  f.addCustomer("B", 2);
  f.addCustomer("NOALIAS", -1);
  const QDate monday(2005, 1, 3);
  f.addDays("A", 1, monday, 14, kFlat);
  f.addDays("B", 2, monday, 7, kFlat);
  // Week 2 of B: four estimated days, one without a flag, two missing.
  f.addDays("B", 2, monday.addDays(7), 4, kFlat, true);
  f.addDays("B", 2, monday.addDays(11), 1, kFlat);
  f.db().exec("UPDATE METEREDDATA SET ESTIMATED = NULL WHERE ALIAS = 2 AND DATO = ?", {"2005-01-14"});

  EXPECT_EQ(FindCount(f.db(), monday.addDays(7), monday.addDays(13), false), 7);
  EXPECT_EQ(FindCount(f.db(), monday.addDays(7), monday.addDays(13), true), 4);

  const auto graph = WeekCountGraph(f.s, f.db(), QDate(2004, 1, 1));
  ASSERT_TRUE(graph);
  EXPECT_EQ(graph->GraphTitle, "Quality of customer data per week for " + f.path);
  EXPECT_EQ(graph->GraphXTitle,
            "Weekno  ( period from " + ShortDate(f.s, monday) + " to " + ShortDate(f.s, monday.addDays(13)) + ")");
  EXPECT_EQ(graph->GraphYTitle, "Quality of 2 customers.");
  EXPECT_EQ(graph->GraphSeriesNames, (QStringList{"Metered", "Estimated"}));
  ASSERT_EQ(graph->GraphValues.points(), 2);
  EXPECT_DOUBLE_EQ(graph->GraphValues(1, 1), 100);
  EXPECT_DOUBLE_EQ(graph->GraphValues(1, 2), 0);
  EXPECT_DOUBLE_EQ(graph->GraphValues(2, 1), 7.0 / 2 * 100 / 7);
  EXPECT_DOUBLE_EQ(graph->GraphValues(2, 2), 4.0 / 2 * 100 / 7);
  const auto progress = f.prompter().progressLog();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().title, "Calculating Quality");
  EXPECT_EQ(progress.back().text, "Quality of weekno 2 in 2005");
}

TEST(WeekCount, NoCustomerOrNoWeekEndsWithItsMessage) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  f.addDays("A", 1, QDate(2005, 1, 3), 14, kFlat);
  FakeMeteredWindow w(f.s, f.db());

  f.prompter().answerText(ShortDate(f.s, QDate(2005, 6, 1)));
  WeekCountCommand(w);
  f.db().exec("UPDATE SINGLECUSTINFO SET ALIAS = NULL");
  f.prompter().answerText(ShortDate(f.s, QDate(2005, 1, 1)));
  WeekCountCommand(w);
  f.prompter().answerText("");
  WeekCountCommand(w);
  EXPECT_TRUE(w.graphs.empty());
  const QStringList m = f.prompter().messages();
  ASSERT_EQ(m.size(), 2);
  EXPECT_TRUE(m[0].startsWith("Error calculating customer week count: there is no week to draw"));
  EXPECT_EQ(m[1], "Error calculating customer week count: no customer of the register has an ALIAS.");
  EXPECT_EQ(f.prompter().log[0].title, "Status of database imports");
}

// A start that is no date is told and the box asked again, until it reads (the graph is drawn) or
// the user cancels (nothing is).
TEST(WeekCount, AStartThatIsNoDateIsAskedAgain) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  f.addDays("A", 1, QDate(2005, 1, 3), 14, kFlat);
  FakeMeteredWindow w(f.s, f.db());
  f.prompter().answerText("soon").cancel();
  WeekCountCommand(w);
  EXPECT_TRUE(w.graphs.empty());
  EXPECT_EQ(f.prompter().messages(), QStringList{"Error calculating customer week count: \"soon\" is no date."});
  EXPECT_TRUE(f.prompter().allAnswered());
  f.prompter().clearLog();
  f.prompter().answerText("soon").answerText(ShortDate(f.s, QDate(2005, 1, 1)));
  WeekCountCommand(w);
  EXPECT_EQ(w.graphs.size(), 1u);
  EXPECT_EQ(f.prompter().messages().size(), 1);
}
