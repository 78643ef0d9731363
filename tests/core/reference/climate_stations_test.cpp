/*
 * Tests for the climate-station reference code: the cached hover tip that gives a station's stored
 * period and its gaps, reading the two period boxes, and the delete, copy and station-table update
 * actions. Each test builds a fresh ModelFixture database and queues the prompter's answers before
 * calling an action. It then checks the prompts and messages in the prompter's log and the
 * CLIMATEDATA and CLIMATE rows left behind. The fixture class gives stations A and B both a
 * CLIMATE row and a few days from 1 January 2005, so the actions always meet a station that has
 * data and one that does not.
 */
#include "reference/climate_stations.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cmath>

#include "model_fixture.h"
#include "reference/climate_days.h"

using namespace kw::reference;
using kw::test::Button;
using kw::test::ModelFixture;

namespace {

// Passed to addTemperatures for a day that has no temperature; the tip tests expect such days to
// be reported as missing periods.
constexpr float kNone = NAN;

class ClimateStations : public ::testing::Test {
 protected:
  // Station A gets three days (1 to 3 January) and B gets two, so counts of 3 and 2 tell the two
  // stations apart in every test below.
  ClimateStations() {
    f.addClimate("A", "Alpha");
    f.addClimate("B", "Beta");
    f.addTemperatures("A", QDate(2005, 1, 1), {1.0f, 2.0f, 3.0f});
    f.addTemperatures("B", QDate(2005, 1, 1), {-1.0f, -2.0f});
  }
  // The station's days as "date=temperature".
  QStringList days(const QString& id) {
    QStringList out;
    QSqlQuery q = f.db().query("SELECT DATE, TEMPERATURE FROM CLIMATEDATA WHERE CLIMATEID = ? ORDER BY DATE", {id});
    while (q.next()) out << q.value(0).toString() + "=" + QString::number(q.value(1).toDouble());
    return out;
  }
  int stations(const QString& id) {
    // A count of 0 means the station has no CLIMATE row, even if it still has days.
    return f.db().scalar("SELECT COUNT(*) FROM CLIMATE WHERE CLIMATEID = ?", {id}).toInt();
  }

  ModelFixture f;
};

}  // namespace

TEST(ClimateDays, TheTipGivesTheStoredPeriodAndEveryGap) {
  ModelFixture f;
  // 28 February to 6 March 2005, with 1 to 5 March missing; a second station without a gap.
  f.addTemperatures("G", QDate(2005, 2, 28), {1, kNone, kNone, kNone, kNone, kNone, 2});
  f.addTemperatures("F", QDate(2005, 1, 1), {1, 2, 3});
  ClimateTipCache tips;
  EXPECT_EQ(tips.Tip(f.db(), "G"),
            "Metered period for Climate Id: G 2/28/2005 to 3/6/2005\n\n*** Missing periods for G\n"
            "Start date of missing period: 3/1/2005\nEnd date of missing period: 3/5/2005\n");
  EXPECT_EQ(tips.Tip(f.db(), "F"), "Metered period for Climate Id: F 1/1/2005 to 1/3/2005");
  EXPECT_EQ(tips.Tip(f.db(), "NONE"), "");
  // Three reads, one each for G, F and NONE: a station with no days still costs a read, even
  // though its tip is empty.
  EXPECT_EQ(tips.Reads(), 3);

  // Kept per station until its days change: no further read, whatever the letter case.
  tips.Tip(f.db(), "g");
  tips.Tip(f.db(), "F");
  EXPECT_EQ(tips.Reads(), 3);
  f.addTemperatures("F", QDate(2005, 1, 5), {4});
  // Without Forget the cache would keep returning F's old tip ending 1/3/2005; after it, the next
  // Tip reads again, so Reads goes to 4.
  tips.Forget("F");
  EXPECT_EQ(tips.Tip(f.db(), "F"),
            "Metered period for Climate Id: F 1/1/2005 to 1/5/2005\n\n*** Missing periods for F\n"
            "Start date of missing period: 1/4/2005\nEnd date of missing period: 1/4/2005\n");
  EXPECT_EQ(tips.Reads(), 4);
}

// Days marked missing are days without a temperature in the tip too: a missing period, also at
// the ends of the station's rows, which begin and end its stored period.
TEST(ClimateDays, TheTipNamesDaysMarkedMissingAsAMissingPeriod) {
  ModelFixture f;
  // -100 is the missing mark. The first and last days carry it, yet the stored period still runs
  // from 2/27 to 3/5, and each end is its own one-day gap.
  f.addTemperatures("M", QDate(2005, 2, 27), {-100, 1, -100, kNone, -100, 2, -100});
  ClimateTipCache tips;
  EXPECT_EQ(tips.Tip(f.db(), "M"),
            "Metered period for Climate Id: M 2/27/2005 to 3/5/2005\n\n*** Missing periods for M\n"
            "Start date of missing period: 2/27/2005\nEnd date of missing period: 2/27/2005\n"
            "Start date of missing period: 3/1/2005\nEnd date of missing period: 3/3/2005\n"
            "Start date of missing period: 3/5/2005\nEnd date of missing period: 3/5/2005\n");
}

TEST(ClimateDays, PeriodBoxes) {
  using Fault = PeriodBoxes::Fault;
  struct Case {
    QString start, end;
    Fault fault;
    bool whole;
  };
  // A "*" in either box gives the whole period without the other box being checked, so "nonsense"
  // passes when the end box is "*". Both 1/1/2005 and ISO dates are accepted, and an unreadable or
  // empty box names which side failed.
  const Case cases[] = {{"*", "1/1/2005", Fault::None, true},
                        {"nonsense", "*", Fault::None, true},
                        {"1/1/2005", "2005-01-10", Fault::None, false},
                        {"31/31/2005", "1/1/2005", Fault::StartNotDate, false},
                        {"1/1/2005", "", Fault::EndNotDate, false}};
  for (const Case& c : cases) {
    const PeriodBoxes b = ReadPeriodBoxes(c.start, c.end);
    EXPECT_EQ(b.fault, c.fault) << c.start.toStdString();
    if (c.fault == Fault::None) {
      EXPECT_EQ(b.period.whole(), c.whole) << c.start.toStdString();
    }
  }
  const PeriodBoxes b = ReadPeriodBoxes("1/2/2005", "2005-01-10");
  EXPECT_EQ(*b.period.first, QDate(2005, 1, 2));
  EXPECT_EQ(*b.period.last, QDate(2005, 1, 10));
}

TEST_F(ClimateStations, DeletingAStationRemovesItsDaysAndItsRowAndCountsTheDays) {
  // Answers are used in order: Cancel refuses the first delete, and Ok confirms the second.
  f.prompter().answer(Button::Cancel).answer(Button::Ok);
  EXPECT_FALSE(DeleteTemperatureData(f.s, "A"));
  EXPECT_EQ(days("A").size(), 3);
  EXPECT_TRUE(DeleteTemperatureData(f.s, "A"));
  // The question is logged once per call, and the count message only follows the confirmed delete.
  EXPECT_EQ(
      f.prompter().texts(),
      QStringList({"Do you really want to delete all temperature data from the station (A)?",
                   "Do you really want to delete all temperature data from the station (A)?", "3 records deleted."}));
  EXPECT_TRUE(days("A").isEmpty());
  EXPECT_EQ(stations("A"), 0);
  EXPECT_EQ(days("B").size(), 2);
  EXPECT_EQ(stations("B"), 1);
}

TEST_F(ClimateStations, DeletingDatesTouchesTheNamedStationOnly) {
  const std::vector<QDate> dates{QDate(2005, 1, 1), QDate(2005, 1, 2)};
  // No refuses and Yes confirms. A shares both dates with B, so A's unchanged rows show the delete
  // is limited to the named station.
  f.prompter().answer(Button::No).answer(Button::Yes);
  EXPECT_FALSE(DeleteTemperatureForDates(f.s, "B", dates));
  EXPECT_EQ(days("B").size(), 2);
  EXPECT_TRUE(DeleteTemperatureForDates(f.s, "B", dates));
  EXPECT_EQ(f.prompter().texts().last(), "2 records deleted.");
  EXPECT_EQ(f.prompter().questions().first(),
            "Do you really want to delete temperature data for selected dates for Climateid B");
  EXPECT_TRUE(days("B").isEmpty());
  EXPECT_EQ(days("A"), QStringList({"2005-01-01=1", "2005-01-02=2", "2005-01-03=3"}));
}

TEST_F(ClimateStations, CopyOverwritesAndCountsAndRefusesAMissingOrTheSameTarget) {
  // The refusals are a blank target, no target at all, and the same station written in another
  // letter case. Each must give exactly one message and copy nothing.
  const char* refusals[] = {"A, ", "A", "A, a"};
  for (const char* answer : refusals) {
    f.prompter().clearLog();
    f.prompter().answerText(answer);
    EXPECT_FALSE(CopyStationData(f.s, "A")) << answer;
    ASSERT_EQ(f.prompter().messages().size(), 1) << answer;
  }
  EXPECT_EQ(days("B").size(), 2);

  f.prompter().clearLog();
  f.prompter().answerText("A, B");
  EXPECT_TRUE(CopyStationData(f.s, "A"));
  EXPECT_EQ(f.prompter().log.front().text, "Specify id of climate to copy from, and id to copy to");
  EXPECT_EQ(f.prompter().log.front().title, "Copy from one station to an other");
  // Two days of B overwritten, one added: all three counted.
  EXPECT_EQ(f.prompter().messages(), QStringList({"Number of rows added:3"}));
  EXPECT_EQ(days("B"), QStringList({"2005-01-01=1", "2005-01-02=2", "2005-01-03=3"}));
  // No station row is made for a new target.
  f.prompter().answerText("A, C");
  CopyStationData(f.s, "A");
  EXPECT_EQ(days("C").size(), 3);
  EXPECT_EQ(stations("C"), 0);
}

// A day without a temperature stays one in the copy: a value cleared in the day grid (stored empty)
// is copied empty, not as 0 °C, and the missing mark as the missing mark.
TEST_F(ClimateStations, ADayWithoutATemperatureIsCopiedWithoutOne) {
  // Day 2 is made NULL and day 3 gets the -100 mark, so the copy has both kinds of missing day to
  // carry over.
  f.db().exec("UPDATE CLIMATEDATA SET TEMPERATURE = NULL WHERE CLIMATEID = 'A' AND DATE = '2005-01-02'");
  f.db().exec("UPDATE CLIMATEDATA SET TEMPERATURE = -100 WHERE CLIMATEID = 'A' AND DATE = '2005-01-03'");
  f.prompter().answerText("A, C");
  EXPECT_TRUE(CopyStationData(f.s, "A"));
  QStringList copied;
  QSqlQuery q = f.db().query("SELECT DATE, TEMPERATURE FROM CLIMATEDATA WHERE CLIMATEID = 'C' ORDER BY DATE");
  while (q.next()) copied << q.value(0).toString() + "=" + (q.isNull(1) ? "empty" : q.value(1).toString());
  EXPECT_EQ(copied, QStringList({"2005-01-01=1", "2005-01-02=empty", "2005-01-03=-100"}));
}

TEST_F(ClimateStations, UpdateAsksTheNamesOfStationsWithoutARow) {
  f.addTemperatures("N1", QDate(2005, 1, 1), {1});
  f.addTemperatures("N2", QDate(2005, 1, 1), {1});
  // Cancel at the first question stops the update before any name is asked.
  f.prompter().answer(Button::Cancel);
  UpdateStationTable(f.s);
  EXPECT_EQ(stations("N1"), 0);

  f.prompter().clearLog();
  // One Ok, then one name per station that has days but no row, asked in id order. A and B already
  // have rows, so they are not asked about.
  f.prompter().answer(Button::Ok).answerText("North one").answerText("North two");
  UpdateStationTable(f.s);
  QStringList said;
  for (const auto& r : f.prompter().log) said << r.text;
  EXPECT_EQ(said, QStringList({"Update station table ?", "Please give name for climateId N1",
                               "Please give name for climateId N2", "2 rows added in CLIMATE table."}));
  EXPECT_EQ(f.db().scalar("SELECT NAME FROM CLIMATE WHERE CLIMATEID = 'N2'").toString(), "North two");

  f.prompter().clearLog();
  // All stations now have rows, so only the Ok is queued; no name is asked and 0 rows are added.
  f.prompter().answer(Button::Ok);
  UpdateStationTable(f.s);
  EXPECT_EQ(f.prompter().messages(), QStringList({"0 rows added in CLIMATE table."}));
}
