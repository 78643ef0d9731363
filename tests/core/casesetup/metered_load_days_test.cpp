// The case's metered days as the calibration grid shows and stores them, and the test profile
// written from an estimation.
#include "casesetup/metered_load_days.h"

#include <gtest/gtest.h>

#include "casesetup/calibrated_segmentation.h"
#include "casesetup/test_profile.h"
#include "model_fixture.h"
#include "session/current_case.h"
#include "session/format.h"

using namespace kw::casesetup;
using kw::session::Button;
using kw::test::TestEnv;

namespace {

class MeteredLoadDaysTest : public ::testing::Test {
 protected:
  MeteredLoadDaysTest() {
    s.MainConnection.open(env.newMainDatabase("main.db", {"TWO"}));
    useCase(60);
  }
  // Updates every CASEDATA row, not only TWO's, and sets the case id before ReadCase so that
  // ReadCase reloads case TWO at the new resolution; the tests call it again to switch from hourly
  // to quarter-hour days.
  void useCase(int minutes) {
    s.MainConnection.exec("UPDATE CASEDATA SET INTEGRATIONPERIOD = ?", {minutes});
    s.Case.CurrentCaseId = "TWO";
    kw::session::ReadCase(s.MainConnection, s.prompter(), s.Case);
  }
  // Every stored day belongs to case TWO; only the country varies, which lets a test check that
  // another country's day of the same case id stays out of the grid.
  void storeDay(const QString& country, const QDate& date, const std::vector<float>& values) {
    kw::test::AddMeteredLoadDay(s.MainConnection, country, "TWO", date, values);
  }
  // Each row reads as "country date intervals HMAX", ordered by country then date, so comparisons
  // do not depend on insertion order; HMAX is the day's largest value, e.g. 24 for Hours().
  QStringList stored() {
    QStringList out;
    QSqlQuery q = s.MainConnection.query(
        "SELECT COUNTRYID, \"DATE\", INTERVALS, HMAX FROM METEREDLOAD ORDER BY COUNTRYID, \"DATE\"");
    while (q.next())
      out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                 .join(' ');
    return out;
  }
  // An hourly estimation of the case over `days` days from `first`, without load yet.
  kw::estimation::EstimationResult Estimated(const QDate& first, int days) const {
    // The case is copied but forced to 24 intervals of 60 minutes, whatever integration period the
    // fixture last read.
    kw::estimation::EstimationResult r;
    r.Case = s.Case;
    r.Case.IntervalsPerDay = 24;
    r.Case.IntegrationMinutes = 60;
    r.SetPeriod(first, days);
    return r;
  }
  // A grid row with its values to three decimals (packing keeps about five digits of a day's range).
  QStringList row(int r) const { return Rounded(cells.Row(r)); }
  // Columns 0 to 2 are country, case and date and stay as text; empty cells stay empty, so a day
  // that cannot be read still shows blanks rather than "0.000".
  static QStringList Rounded(QStringList cells) {
    for (qsizetype c = 3; c < cells.size(); ++c) {
      if (!cells[c].isEmpty()) cells[c] = QString::number(cells[c].toDouble(), 'f', 3);
    }
    return cells;
  }

  TestEnv env;
  kw::session::Session& s = env.session;
  // Filled by FillMeteredLoadCells together with keys; keys[r] names the stored day behind grid
  // row r and is what StoreMeteredDay takes to replace or move that day.
  kw::session::CellArray cells;
  std::vector<MeteredDayKey> keys;
};

// Hour h holds h + 1, so the values run 1 to 24 and each hour is told apart by its value.
std::vector<float> Hours() {
  std::vector<float> v(24);
  for (int h = 0; h < 24; ++h) v[static_cast<size_t>(h)] = static_cast<float>(h + 1);
  return v;
}

}  // namespace

TEST(MeteredLoadDays, IntervalCaptionsFollowTheDayLength) {
  const QStringList hourly = IntervalCaptions(24);
  ASSERT_EQ(hourly.size(), 24);
  EXPECT_EQ(hourly.front(), "H-01/1");
  EXPECT_EQ(hourly.back(), "H-24/1");
  // At 96 intervals the part after the slash counts the quarter within the hour: H-01/1 … H-01/4,
  // then H-02/1.
  const QStringList quarters = IntervalCaptions(96);
  ASSERT_EQ(quarters.size(), 96);
  EXPECT_EQ(quarters.mid(0, 5), (QStringList{"H-01/1", "H-01/2", "H-01/3", "H-01/4", "H-02/1"}));
  EXPECT_EQ(quarters.back(), "H-24/4");
  EXPECT_EQ(IntervalCaptions(29).front(), "1");
  EXPECT_EQ(IntervalCaptions(29).back(), "29") << "a day that is no whole number of hours is numbered";
}

TEST_F(MeteredLoadDaysTest, CoarserDaysAreRepeatedAndFinerOnesAveraged) {
  // Every hour's four quarters are 0, 1, 2, 3, whose mean 1.5 is what the hourly grid shows.
  std::vector<float> quarters(96);
  for (int i = 0; i < 96; ++i) quarters[static_cast<size_t>(i)] = static_cast<float>(i % 4);
  storeDay("NO", QDate(2025, 3, 1), Hours());
  storeDay("NO", QDate(2025, 3, 2), quarters);
  storeDay("SE", QDate(2025, 3, 3), Hours());  // another country's case of the same id
  // A NO row with no HMAX or HVECTOR, which the grid must still list though it cannot read its
  // values.
  kw::test::AddRow(s.MainConnection, "METEREDLOAD",
                   {{"COUNTRYID", "NO"}, {"CASEID", "TWO"}, {"DATE", "2025-03-04"}, {"INTERVALS", 24}});

  FillMeteredLoadCells(s, cells, keys);
  // Three rows from four stored: the SE day is left out, and the day without values is kept.
  ASSERT_EQ(cells.RowCount(), 3);
  EXPECT_EQ(cells.ColumnCount(), 3 + 24);
  EXPECT_EQ(row(0).mid(0, 6), (QStringList{"NO", "TWO", "3/1/2025", "1.000", "2.000", "3.000"}));
  EXPECT_EQ(row(1).mid(3, 2), (QStringList{"1.500", "1.500"})) << "the mean of four quarters";
  EXPECT_EQ(row(2).mid(2, 3), (QStringList{"3/4/2025", "", ""})) << "a day that cannot be read shows no values";
  // The key keeps the day's stored 96 intervals even though the hourly grid shows 24 values.
  EXPECT_EQ(keys[1].StoredIntervals, 96);

  useCase(15);
  FillMeteredLoadCells(s, cells, keys);
  EXPECT_EQ(cells.ColumnCount(), 3 + 96);
  EXPECT_EQ(row(0).mid(3, 6), (QStringList{"1.000", "1.000", "1.000", "1.000", "2.000", "2.000"}))
      << "each hour repeated, not divided";
}

TEST_F(MeteredLoadDaysTest, ANewDayDefaultsToTheDayAfterTheCountrysLatest) {
  const QDate today(2030, 6, 1);
  // With no NO day stored, the default is the day after today.
  EXPECT_EQ(DefaultMeteredLoadDate(s, today), QDate(2030, 6, 2));
  storeDay("NO", QDate(2025, 3, 31), Hours());
  storeDay("SE", QDate(2025, 12, 31), Hours());
  // The SE day of 2025-12-31 is later but is ignored; only the country's own latest day counts.
  EXPECT_EQ(DefaultMeteredLoadDate(s, today), QDate(2025, 4, 1));

  // Empty key cells and a comma decimal: StoreMeteredDay fills the key columns into typed, reads
  // "2,5" as 2.5 and stores the empty hours as 0.
  QStringList typed{"", "", ""};
  for (int h = 0; h < 24; ++h) typed << (h == 0 ? "2,5" : "");
  // No key means a new day rather than a replacement.
  const auto key = StoreMeteredDay(s, std::nullopt, typed, today);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->Date, QDate(2025, 4, 1));
  EXPECT_EQ(Rounded(typed).mid(0, 5), (QStringList{"NO", "TWO", "4/1/2025", "2.500", "0.000"}));
  EXPECT_EQ(stored(), (QStringList{"NO 2025-03-31 24 24", "NO 2025-04-01 24 2.5", "SE 2025-12-31 24 24"}));
}

// The quarter-hour edit replaces the hourly day with 96 values; HMAX stays 24 because the typed 7
// is below the day's largest value.
TEST_F(MeteredLoadDaysTest, AnEditedDayIsStoredWholeAndAMovedDayLeavesItsOldDate) {
  useCase(15);
  storeDay("NO", QDate(2025, 3, 1), Hours());
  storeDay("NO", QDate(2025, 3, 2), Hours());
  FillMeteredLoadCells(s, cells, keys);
  QStringList edited = row(0);
  edited[3] = "7";
  ASSERT_TRUE(StoreMeteredDay(s, keys[0], edited).has_value());
  EXPECT_EQ(stored(), (QStringList{"NO 2025-03-01 96 24", "NO 2025-03-02 24 24"}))
      << "the whole day at the case's intervals";
  EXPECT_EQ(Rounded(edited).mid(3, 5), (QStringList{"7.000", "1.000", "1.000", "1.000", "2.000"}));

  QStringList moved = row(1);
  moved[2] = "3/1/2025";
  // Moving onto a date that already holds a day is refused with a key message; a free date
  // succeeds and the row at the old date 3/2 is gone.
  EXPECT_FALSE(StoreMeteredDay(s, keys[1], moved).has_value()) << "the date holds another day";
  EXPECT_EQ(env.prompter.messages().back(), "A row with this key already exists.\nMETEREDLOAD NO TWO 3/1/2025");
  moved[2] = "3/5/2025";
  ASSERT_TRUE(StoreMeteredDay(s, keys[1], moved).has_value());
  EXPECT_EQ(stored(), (QStringList{"NO 2025-03-01 96 24", "NO 2025-03-05 96 24"}));
}

// Shown at 24 intervals, hour 1 is the mean of 6, 2, 2, 2, so 3. Storing the edit at 24 values
// loses the 96, so the user is asked; No keeps the stored day, and Yes stores 24 values with the
// typed 9 as HMAX.
TEST_F(MeteredLoadDaysTest, AFinerDayIsStoredCoarserOnlyWhenTheUserAgrees) {
  std::vector<float> quarters(96, 2.0f);
  quarters[0] = 6;
  storeDay("NO", QDate(2025, 3, 1), quarters);
  FillMeteredLoadCells(s, cells, keys);
  QStringList edited = row(0);
  edited[4] = "9";
  env.prompter.answer(Button::No);
  EXPECT_FALSE(StoreMeteredDay(s, keys[0], edited).has_value());
  EXPECT_EQ(stored(), QStringList{"NO 2025-03-01 96 6"});
  ASSERT_EQ(env.prompter.questions().size(), 1);
  EXPECT_EQ(env.prompter.questions()[0],
            "The day 3/1/2025 is stored with 96 values; stored at the case's resolution it keeps 24 of them.\n"
            "Store it with 24 values?");
  env.prompter.answer(Button::Yes);
  ASSERT_TRUE(StoreMeteredDay(s, keys[0], edited).has_value());
  EXPECT_EQ(stored(), QStringList{"NO 2025-03-01 24 9"});
}

TEST_F(MeteredLoadDaysTest, AFailedWriteLeavesTheTableAsItWas) {
  storeDay("NO", QDate(2025, 3, 1), Hours());
  FillMeteredLoadCells(s, cells, keys);
  // Ten-minute intervals make a day longer than a stored curve can hold.
  s.Case.IntervalsPerDay = 144;
  QStringList moved = row(0);
  moved[2] = "3/9/2025";
  while (moved.size() < 3 + 144) moved << "1";
  EXPECT_FALSE(StoreMeteredDay(s, keys[0], moved).has_value());
  // The failed store leaves the old date, closes its transaction and gives exactly one message.
  EXPECT_EQ(stored(), QStringList{"NO 2025-03-01 24 24"}) << "the day was not moved either";
  EXPECT_FALSE(s.MainConnection.inTransaction());
  EXPECT_EQ(env.prompter.messages().size(), 1);
}

TEST_F(MeteredLoadDaysTest, TheTestProfileIsTheEstimatedDaysInMegawatts) {
  kw::estimation::EstimationResult r = Estimated(QDate(2024, 2, 28), 3);
  // Hour h of each day carries 1e6 × (h + 1); the grid shows it as h + 1, e.g. 1.000 for the first
  // hour.
  for (int j = 0; j < 3 * 24; ++j) r.InfeedLoadPerInterval.push_back(1e6f * static_cast<float>(j % 24 + 1));
  storeDay("NO", QDate(2024, 1, 1), Hours());
  // The return value is the number of days written; the leap day 2/29 is among them, and the
  // earlier day 2024-01-01 is kept.
  EXPECT_EQ(WriteTestProfile(s, r), 3);
  EXPECT_EQ(stored(),
            (QStringList{"NO 2024-01-01 24 24", "NO 2024-02-28 24 24", "NO 2024-02-29 24 24", "NO 2024-03-01 24 24"}))
      << "exactly the estimated days from the case's start; other days untouched";
  FillMeteredLoadCells(s, cells, keys);
  EXPECT_EQ(row(2).mid(2, 4), (QStringList{"2/29/2024", "1.000", "2.000", "3.000"}));
}

// An estimated day the store cannot hold is refused naming the case and the day, as every refusal
// of a day names them; nothing of the profile is stored.
TEST_F(MeteredLoadDaysTest, ATestProfileDayTheStoreCannotHoldIsNamedWithItsDate) {
  kw::estimation::EstimationResult r = Estimated(QDate(2024, 2, 28), 2);
  // Index 24 + 4 is the fifth interval of the second day, 2/29; its 1e26 is named as 1E+20 in the
  // message, and WriteTestProfile returns 0 with nothing stored, not even the good first day.
  for (int j = 0; j < 2 * 24; ++j) r.InfeedLoadPerInterval.push_back(j == 24 + 4 ? 1e26f : 3.5e6f + 1e6f * (j % 24));
  EXPECT_EQ(WriteTestProfile(s, r), 0);
  ASSERT_EQ(env.prompter.messages().size(), 1);
  EXPECT_TRUE(env.prompter.messages()[0].startsWith("The value 1E+20 of case " + s.Case.CurrentCaseId + " on " +
                                                    kw::session::GeneralDate(QDate(2024, 2, 29)) +
                                                    ", interval 5, cannot be stored beside the day's other values"))
      << env.prompter.messages()[0].toStdString();
  EXPECT_TRUE(stored().isEmpty());
}

TEST(CalibratedSegmentation, TheDurationGraphSortsEachSeriesFromItsLargestValue) {
  kw::common::GraphRequest segmentation;
  segmentation.GraphSeriesNames = {"Losses", "Heating"};
  segmentation.GraphValues = kw::common::GraphValueArray(4, 2);
  // Series 1 runs 1, 4, 2, 3 and series 2 runs 7, 5, 9, 6; sorted from the largest, series 1
  // starts at 4 and series 2 ends at 5.
  const double values[4][2] = {{1, 7}, {4, 5}, {2, 9}, {3, 6}};
  for (int j = 1; j <= 4; ++j)
    for (int s = 1; s <= 2; ++s) segmentation.GraphValues(j, s) = values[j - 1][s - 1];
  const kw::common::GraphRequest g = DurationGraph(segmentation, "TWO", "MW");
  EXPECT_EQ(g.GraphTitle, "Duration graph of mean power consumption for TWO");
  EXPECT_EQ(g.GraphXTitle, "Percent of time");
  EXPECT_EQ(g.GraphYTitle, "Power consumption per interval MW");
  EXPECT_EQ(g.GraphType, 3);
  EXPECT_EQ(g.GraphSeriesNames, segmentation.GraphSeriesNames);
  // Four points give x labels of 25 percent steps, the j-th at 100 × j / 4.
  EXPECT_EQ(g.GraphXLabels, (QStringList{"25.0", "50.0", "75.0", "100.0"}));
  for (int s = 1; s <= 2; ++s) {
    for (int j = 1; j < 4; ++j) EXPECT_GE(g.GraphValues(j, s), g.GraphValues(j + 1, s));
  }
  EXPECT_EQ(g.GraphValues(1, 1), 4);
  EXPECT_EQ(g.GraphValues(4, 2), 5);
}

// A value typed into a day of the calibration grid that the day cannot hold beside its others (hours
// 1–3 of 99999999 beside hours of 10.5 …, which would all read back as 10.5) is refused naming the
// case, the day, the hours by their captions and the values as typed; the day is kept as stored.
TEST_F(MeteredLoadDaysTest, ValuesTheDayCannotHoldAreRefusedNamingTheCaseTheDayAndTheValuesAsTyped) {
  storeDay("NO", QDate(2025, 3, 1), Hours());
  FillMeteredLoadCells(s, cells, keys);
  const QStringList before = stored();
  QStringList edited = row(0);
  // Hours 1 to 3 are 1e8; hour h from 4 on is 10.5 + h, so H-05/1 is 14.5, which the message says
  // would read back as 13.5.
  for (int h = 0; h < 24; ++h) edited[3 + h] = h < 3 ? "1e8" : QString::number(10.5 + h);
  EXPECT_FALSE(StoreMeteredDay(s, keys[0], edited).has_value());
  EXPECT_EQ(env.prompter.messages(),
            QStringList{"The values 1e8 of case TWO on " + kw::session::GeneralDate(QDate(2025, 3, 1)) +
                        ", H-01/1, H-02/1 and H-03/1, cannot be stored beside "
                        "the day's other values: with them, the value 14.5 of H-05/1 would read back as 13.5. The day "
                        "is kept as stored."});
  EXPECT_EQ(stored(), before);
  // A meter's error code in one hour flattens the others as well.
  env.prompter.clearLog();
  // Only hour 3 holds the meter code 9999999; the others are 3.5 + h, and the message names
  // H-02/1, whose 4.5 would read back as 3.5.
  for (int h = 0; h < 24; ++h) edited[3 + h] = h == 2 ? "9999999" : QString::number(3.5 + h);
  EXPECT_FALSE(StoreMeteredDay(s, keys[0], edited).has_value());
  EXPECT_EQ(env.prompter.messages(),
            QStringList{"The value 9999999 of case TWO on " + kw::session::GeneralDate(QDate(2025, 3, 1)) +
                        ", H-03/1, cannot be stored beside the day's other values: with it, the value 4.5 of H-02/1 "
                        "would read back as 3.5. The day is kept as stored."});
  EXPECT_EQ(stored(), before);
}
