/*
 * Checks the quality commands and the load-control check on small MeteredFixture databases. Each
 * command asks its period or date in a box whose answers are scripted on the fixture's prompter,
 * then works on the rows of a FakeMeteredWindow. QualityPerWeek returns a graph of weekly
 * completeness and a tab-separated table. QualityOfMeteredEnergy only reports a percentage through
 * a message, and CheckLoadControl returns per-unit profiles of two customer groups. An answer that
 * does not read as a date gives a message, and the box is asked again until the answer reads or
 * the user cancels.
 */
#include "inspection/quality.h"

#include <gtest/gtest.h>

#include "fake_metered_window.h"
#include "metered_fixture.h"
#include "session/format.h"

using namespace kw::inspection;
using kw::test::FakeMeteredWindow;
using kw::test::MeteredFixture;

namespace {

// A day of 24 hourly values, each of them `value`.
std::vector<float> Flat(float value) { return std::vector<float>(24, value); }

// A fixed clock handed to the commands, so no result depends on the real date.
const QDateTime kNow(QDate(2020, 3, 1), QTime(9, 0));

// The text typed into the period box: start, end and the estimated-days flag, comma separated,
// with the dates in the session's short format.
QString Answer(const kw::session::Session& s, const QDate& start, const QDate& end, const QString& estimated) {
  return ShortDate(s, start) + "," + ShortDate(s, end) + "," + estimated;
}

}  // namespace

TEST(QualityPerWeek, MissingDayLateStartAndCustomerWithoutDays) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  f.addCustomer("B", 2);
  f.addCustomer("C", 3);
  f.addDays("A", 1, QDate(2020, 1, 6), 2, Flat(1));   // Monday, Tuesday
  f.addDays("A", 1, QDate(2020, 1, 9), 11, Flat(1));  // Thursday 9 to Sunday 19: Wednesday 8 missing
  f.addDays("A", 1, QDate(2020, 1, 22), 1, Flat(1));  // after the last whole week
  f.addDays("B", 2, QDate(2020, 1, 15), 5, Flat(2));  // starts in the second week
  FakeMeteredWindow w(f.s, f.db());
  // The period runs from Sunday 5 to Tuesday 21 January. Only the whole weeks from Monday 6 to
  // Sunday 19 are measured, which gives two graph points.
  f.prompter().answerText(Answer(f.s, QDate(2020, 1, 5), QDate(2020, 1, 21), "N"));
  const auto out = QualityPerWeek(w, kNow);
  ASSERT_TRUE(out && out->Table);
  EXPECT_EQ(w.selected, (QList<int>{0, 1, 2})) << "every row, and they stay selected";
  const auto& g = out->Graphs[0];
  EXPECT_EQ(g.GraphYTitle, "Quality of 3 customers.");
  EXPECT_EQ(g.GraphXTitle, "Weekno  ( period from " + ShortDate(f.s, QDate(2020, 1, 6)) + " to " +
                               ShortDate(f.s, QDate(2020, 1, 19)) + ")");
  ASSERT_EQ(g.GraphValues.points(), 2);
  // In week 1, A holds 6 of 7 days (600/7 %), B counts 100 before its late start and C counts 0.
  // The point is the mean of the three.
  EXPECT_NEAR(g.GraphValues(1, 1), (600.0 / 7 + 100 + 0) / 3, 1e-9);
  // In week 2, A and B are complete and C is still 0.
  EXPECT_NEAR(g.GraphValues(2, 1), (100 + 100 + 0) / 3.0, 1e-9);

  // The split gives five pieces: the header, A, B, C, and the empty text after the final row
  // break.
  const QStringList lines = out->Table->split("\r\n");
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], "SINGLECUSTID\tkwh\tmaxkw\tmaxdato\tmaxkl\tCount\tBrukstid\tKvalitet");
  const QStringList a = lines[1].split('\t');
  // A holds 13 days in the period (6, 7, and 9 to 19 January), at 24 kWh each, which makes 312
  // kWh. The peak of 1 kW is first reached on 6 January.
  EXPECT_EQ(a.mid(0, 3), (QStringList{"A", "312", "1"}));
  EXPECT_EQ(a[3], kw::session::GeneralDate(QDate(2020, 1, 6)));
  // maxkl 1 is the interval of the peak and Count 13 is the number of days. A flat 1 kW load gives
  // a Brukstid of 8760.
  EXPECT_EQ(a.mid(4, 3), (QStringList{"1", "13", "8760"}));
  // Kvalitet is A's mean over the two weeks, written with a decimal comma.
  EXPECT_NEAR(QString(a[7]).replace(',', '.').toDouble(), (600.0 / 7 + 100) / 2, 1e-6);
  EXPECT_EQ(lines[2].split('\t').last(), "100") << "weeks before a late start count as complete";
  EXPECT_EQ(lines[3], "C\t0\t0\t\t\t0\t-\t0") << "no day in the period: 0 % and no peak";
}

TEST(QualityPerWeek, CancelDoesNothingAndNoDayAfterTheStartStops) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  f.addDays("A", 1, QDate(2020, 1, 6), 1, Flat(1));
  FakeMeteredWindow w(f.s, f.db());
  f.prompter().cancel();
  // Cancelling the period box returns nothing and leaves the selection untouched.
  EXPECT_FALSE(QualityPerWeek(w, kNow));
  EXPECT_TRUE(w.selected.isEmpty());
  // The only stored day is the start day itself, so no day follows it and the command stops with a
  // message.
  f.prompter().answerText(Answer(f.s, QDate(2020, 1, 6), QDate(2020, 2, 1), "Y"));
  EXPECT_FALSE(QualityPerWeek(w, kNow));
  EXPECT_EQ(f.prompter().messages(), QStringList{"Error when calculating quality per week: no metered day after " +
                                                 ShortDate(f.s, QDate(2020, 1, 6)) + "."});
}

TEST(QualityOfMeteredEnergy, SharesOfCompleteCustomersInBothKeySchemes) {
  struct Case {
    bool byAlias;
    const char* estimated;
    const char* percent;
  };
  // A complete; B misses a day; C has an estimated day; D has no day in the period; E misses days
  // only before the start.
  const Case cases[] = {{true, "Y", "40."}, {true, "N", "60."}, {false, "Y", "40."}, {false, "N", "60."}};
  // With flag Y, C's estimated day makes C incomplete, which leaves A and E of five customers (40
  // %). With N, C counts too (60 %). A and E count as complete although the period runs past their
  // days, so only the gaps among a customer's own days in the period matter.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.byAlias << c.estimated);
    MeteredFixture f(c.byAlias);
    for (const auto& [id, alias] : {std::pair{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}})
      f.addCustomer(id, alias);
    f.addDays("A", 1, QDate(2020, 1, 3), 10, Flat(1));
    f.addDays("B", 2, QDate(2020, 1, 3), 3, Flat(1));
    f.addDays("B", 2, QDate(2020, 1, 7), 3, Flat(1));
    f.addDays("C", 3, QDate(2020, 1, 3), 3, Flat(1));
    f.addDays("C", 3, QDate(2020, 1, 6), 1, Flat(1), true);
    f.addDays("C", 3, QDate(2020, 1, 7), 3, Flat(1));
    f.addDays("D", 4, QDate(2019, 1, 3), 3, Flat(1));
    f.addDays("E", 5, QDate(2019, 12, 20), 3, Flat(1));
    f.addDays("E", 5, QDate(2020, 1, 1), 9, Flat(1));
    FakeMeteredWindow w(f.s, f.db());
    f.prompter().answerText(Answer(f.s, QDate(2020, 1, 1), QDate(2020, 1, 31), c.estimated));
    QualityOfMeteredEnergy(w, kNow);
    // The dot is stripped from the percent to get its number, and the expected text is what Format
    // makes of that number.
    EXPECT_EQ(f.prompter().messages(),
              QStringList{QString("Percent of customers having all values available for selected period: ") +
                          kw::session::Format(QString(c.percent).replace('.', "").toDouble(), "###.##")});
  }
}

TEST(QualityOfMeteredEnergy, NoCompleteCustomerIsShownAsZeroPercent) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  f.addDays("A", 1, QDate(2020, 1, 3), 3, Flat(1));
  f.addDays("A", 1, QDate(2020, 1, 7), 3, Flat(1));
  FakeMeteredWindow w(f.s, f.db());
  f.prompter().answerText(Answer(f.s, QDate(2020, 1, 1), QDate(2020, 1, 31), "N"));
  QualityOfMeteredEnergy(w, kNow);
  // Zero comes out as a bare 0, where 100 below keeps a trailing point.
  EXPECT_EQ(f.prompter().messages(),
            QStringList{"Percent of customers having all values available for selected period: 0"});
}

// A period field that is no date is told and the box asked again, in both quality commands, until
// the period reads or the user cancels; a cancel after it does nothing.
TEST(QualityOfMeteredEnergy, APeriodFieldThatIsNoDateIsAskedAgain) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  f.addDays("A", 1, QDate(2020, 1, 3), 10, Flat(1));
  FakeMeteredWindow w(f.s, f.db());
  const QString date = ShortDate(f.s, QDate(2020, 1, 1));
  // One answer has no date in the start field, and the other has none in the end field.
  for (const QString& answer : {"x," + date + ",Y", date + ",later,N"}) {
    SCOPED_TRACE(answer.toStdString());
    f.prompter().clearLog();
    // Each bad answer is followed by a cancel, so allAnswered shows that the box was asked a
    // second time.
    f.prompter().answerText(answer).cancel();
    QualityOfMeteredEnergy(w, kNow);
    EXPECT_EQ(f.prompter().messages(), QStringList{"Error when calculating quality of metered energy: Type mismatch"});
    EXPECT_TRUE(f.prompter().allAnswered());
    EXPECT_TRUE(w.selected.isEmpty()) << "ended before the rows are taken";

    f.prompter().clearLog();
    f.prompter().answerText(answer).cancel();
    EXPECT_FALSE(QualityPerWeek(w, kNow).has_value());
    EXPECT_EQ(f.prompter().messages(), QStringList{"Error when calculating quality per week: Type mismatch"});
    EXPECT_TRUE(f.prompter().allAnswered());
  }
  f.prompter().clearLog();
  // A bad answer and then a good one give the error first and then the result for the re-asked
  // period.
  f.prompter().answerText("x," + date + ",N").answerText(Answer(f.s, QDate(2020, 1, 1), QDate(2020, 1, 31), "N"));
  QualityOfMeteredEnergy(w, kNow);
  EXPECT_EQ(f.prompter().messages(),
            QStringList({"Error when calculating quality of metered energy: Type mismatch",
                         "Percent of customers having all values available for selected period: 100."}))
      << f.prompter().messages().join('\n').toStdString();
}

TEST(CheckLoadControl, PerUnitProfilesOfTheTwoGroups) {
  MeteredFixture f;
  // Only the Styring text decides the group. "SMS  " with trailing spaces joins the controlled
  // group, "Nei" joins the uncontrolled one, and lower-case "sms" joins neither, so C's values of
  // 100 never enter a mean.
  f.addCustomer("A", 1, {{"Styring", "SMS  "}});
  f.addCustomer("B", 2, {{"Styring", "Nei"}});
  f.addCustomer("C", 3, {{"Styring", "sms"}});  // neither group
  std::vector<float> ramp(24);
  for (int h = 0; h < 24; ++h) ramp[static_cast<size_t>(h)] = static_cast<float>(h + 1);
  const QDate day(2003, 12, 18);
  f.addDays("A", 1, day, 1, ramp);
  f.addDays("B", 2, day, 1, Flat(3));
  f.addDays("C", 3, day, 1, Flat(100));
  FakeMeteredWindow w(f.s, f.db());
  f.prompter().answerDefault();
  const auto out = CheckLoadControl(w);
  ASSERT_TRUE(out);
  const auto& g = out->Graphs[0];
  EXPECT_EQ(g.GraphSeriesNames, (QStringList{"Med styring", "Uten styring"}));
  // Each value is divided by its group's mean. A's ramp 1…24 averages 12.5, so hour 1 gives 0.08
  // and hour 24 gives 1.92. B's flat 3 gives 1 in series 2. Points and series are counted from 1.
  EXPECT_NEAR(g.GraphValues(1, 1), 1 / 12.5, 1e-6);
  EXPECT_NEAR(g.GraphValues(24, 1), 24 / 12.5, 1e-6);
  EXPECT_NEAR(g.GraphValues(7, 2), 1, 1e-6);
  // Each x label is the day in short format, followed by the hour after a colon.
  EXPECT_EQ(g.GraphXLabels.at(0), ShortDate(f.s, day) + ":1");

  // Another day: no customer has it, so neither group has a mean.
  f.prompter().answerText(ShortDate(f.s, QDate(2004, 1, 1)));
  EXPECT_FALSE(CheckLoadControl(w));
  EXPECT_EQ(f.prompter().messages(),
            QStringList{"En feil oppstod. Middelverdi for kunder med og uten styring er: 0 0"});
}

// A date that is no date is told and the box asked again, until it reads or the user cancels.
TEST(CheckLoadControl, ADateThatIsNoDateIsAskedAgain) {
  MeteredFixture f;
  f.addCustomer("A", 1, {{"Styring", "SMS"}});
  FakeMeteredWindow w(f.s, f.db());
  f.prompter().answerText("x").cancel();
  EXPECT_FALSE(CheckLoadControl(w).has_value());
  // The text "x" is refused with a bare Type mismatch, and the re-asked box is then cancelled.
  EXPECT_EQ(f.prompter().messages(), QStringList{"Type mismatch"});
  EXPECT_TRUE(f.prompter().allAnswered());
}
