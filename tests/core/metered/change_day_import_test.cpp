// The days summer time begins and ends in the text readers, file shape by file shape: a meter on
// local time gives 23 and 25 hours, stored as the day's 24 (the skipped hour 0, the repeated one
// holding both passes); files in normal time and ordinary days stay as they were.

#include <gtest/gtest.h>

#include "import_fixture.h"
#include "metered/day_file_readers.h"
#include "session/dates.h"

using namespace kw::metered;
using kw::test::ImportFixture;

namespace {

const QDate kSpring(2025, 3, 30);
const QDate kAutumn(2025, 10, 26);

// The values 1 … n.
std::vector<float> Count(int n) {
  std::vector<float> v;
  for (int i = 1; i <= n; ++i) v.push_back(static_cast<float>(i));
  return v;
}

// The hours of a day as stored, of a meter that measured `hours` hours whose values are 1 … hours:
// 24 as they are; 25 with the third hour holding the third and fourth; 23 with the third hour 0.
std::vector<float> Stored(int hours) {
  std::vector<float> v = Count(hours);
  if (hours == 25) {
    v[2] += v[3];
    v.erase(v.begin() + 3);
  } else if (hours == 23) {
    v.insert(v.begin() + 2, 0);
  }
  return v;
}

}  // namespace

// An hour file stamps each line at the end of its interval. A file of local time stamps 03:00 twice
// on the day summer time ends (quarter hours go back from 03:00 to 02:15) and has no line ending
// within 02:00–03:00 on the day it begins; one of normal time runs on through both days.
TEST(HourFileImport, StoresBothChangeDaysOfLocalTimeAsTheirTwentyFourHours) {
  const struct {
    const char* what;
    QDate day;
    bool local;
    int perHour;  // lines an hour
  } cases[] = {{"autumn, local time, hours", kAutumn, true, 1},
               {"autumn, local time, quarters", kAutumn, true, 4},
               {"spring, local time, hours", kSpring, true, 1},
               {"spring, local time, quarters", kSpring, true, 4},
               {"autumn, normal time, hours", kAutumn, false, 1},
               {"spring, normal time, hours", kSpring, false, 1},
               {"ordinary day, local time, hours", kSpring.addDays(1), true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int hours = !c.local || c.day == kSpring.addDays(1) ? 24 : c.day == kAutumn ? 25 : 23;
    // The k-th hour in time order: its lines' mean is k.
    QStringList lines{"DATE\tC1"};
    for (int k = 1; k <= hours; ++k) {
      // The clock hour the k-th hour ends at.
      const int end = hours == 25 ? (k <= 3 ? k : k - 1) : hours == 23 ? (k <= 2 ? k : k + 1) : k;
      for (int q = 1; q <= c.perHour; ++q) {
        const QDateTime stamp = kw::session::WallClock(c.day, QTime(end - 1, 0)).addSecs(q * 3600 / c.perHour);
        const double value = c.perHour == 1 ? k : k + (q - 2.5) / 4;
        lines << stamp.toString("yyyy-MM-dd HH:mm") + "\t" + QString::number(value);
      }
    }
    ImportFixture f;
    const QString path = f.file("h.txt", ImportFixture::lines(lines));
    ASSERT_EQ(f.import(path, [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadHourFile(s, 1, w, p); }),
              FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.values("C1", c.day), Stored(hours));
    EXPECT_EQ(f.rows(), 1);
  }
}

// A day-format line of 23 hours, at any resolution, is the day summer time begins of a meter on
// local time: stored as its 24 hours. On another day a count of 23 is stored as before and one of
// 46 refused; a line of 48 half hours on that day is a day of normal time.
TEST(DayFormatImport, StoresTheDaySummerTimeBeginsAtEveryResolutionAsItsTwentyFourHours) {
  const struct {
    QDate day;
    int intervals;
    std::vector<float> stored;  // empty: refused
  } cases[] = {{kSpring, 23, Stored(23)},    {kSpring, 46, Stored(23)}, {kSpring, 69, Stored(23)},
               {kSpring, 92, Stored(23)},    {kSpring, 48, Count(24)},  {kSpring.addDays(-1), 23, Count(23)},
               {kSpring.addDays(-1), 46, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.intervals << " intervals on " << c.day.toString(Qt::ISODate).toStdString());
    // Each hour's intervals hold its number around it, so that the hour's mean is plain.
    const int perHour = c.intervals % 23 == 0 ? c.intervals / 23 : c.intervals / 24;
    QStringList labels{"SINGLECUSTID", "DATE", "INTERVALS"};
    QStringList line{"A", c.day.toString(Qt::ISODate), QString::number(c.intervals)};
    for (int i = 0; i < c.intervals; ++i) {
      labels << QString::number(i + 1);
      line << QString::number(i / perHour + 1 + (perHour == 1 ? 0.0 : (i % perHour - (perHour - 1) / 2.0) / 8));
    }
    ImportFixture f;
    const QString path = f.file("spring.txt", ImportFixture::lines({labels.join('\t'), line.join('\t')}));
    const FileOutcome outcome =
        f.import(path, [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadDayFile(s, 1, w, p); });
    if (c.stored.empty()) {
      EXPECT_EQ(outcome, FileOutcome::Failed);
      ASSERT_EQ(f.messages().size(), 1);
      EXPECT_TRUE(
          f.messages()[0].startsWith("Illegal number of intervals  46: above 24 it must be a multiple of 24, "
                                     "of 25 on the day summer time ends or of 23 on the day it begins"))
          << f.messages()[0].toStdString();
      continue;
    }
    ASSERT_EQ(outcome, FileOutcome::Stored) << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.values("A", c.day), c.stored);
  }
}

// A week-day file of a meter on local time has columns for 25 hours (or 50 half or 100 quarter
// hours): an ordinary day fills 24 (its last column empty, or left out), the day summer time ends
// all, the day it begins 23. Each is stored as a whole day at the file's resolution, as is a line
// whose INTERVALS cell counts 25 or, on the day summer time begins, 23 hours; a file of 24 columns
// stays as it was on the day summer time begins.
TEST(WeekDayImport, ColumnsForTheTwentyFifthHourKeepEveryDayWhole) {
  const struct {
    int columns;
    QDate day;
    int given;                   // values the line gives, in order (1 … given, each hour's intervals its number)
    bool trailing;               // the columns after them are there, empty (else the line ends)
    int hoursStored;             // of the day as stored: Stored(hours)
    bool intervalsCell = false;  // an INTERVALS column before the values, holding `given`
  } cases[] = {{25, kSpring.addDays(1), 24, true, 24},
               {25, kSpring.addDays(1), 24, false, 24},
               {25, kAutumn, 25, true, 25},
               {25, kSpring, 23, true, 23},
               {25, kSpring, 23, false, 23},
               {100, kSpring.addDays(1), 96, true, 24},
               {100, kAutumn, 100, true, 25},
               {100, kSpring, 92, true, 23},
               {50, kAutumn, 50, true, 25},
               {24, kSpring, 24, true, 24},
               {25, kAutumn, 25, true, 25, true},
               {25, kSpring, 23, true, 23, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " columns, " << c.given << " values on "
                                    << c.day.toString(Qt::ISODate).toStdString() << (c.trailing ? ", trailing" : "")
                                    << (c.intervalsCell ? ", INTERVALS" : ""));
    const int perHour = c.columns % 25 == 0 ? c.columns / 25 : c.columns / 24;
    QStringList labels{"SINGLECUSTID", "YEAR", "WEEKNO", "DAYINWEEK"};
    if (c.intervalsCell) labels << "INTERVALS";
    for (int i = 1; i <= c.columns; ++i) labels << QString::number(i);
    int isoYear = 0;
    const int week = c.day.weekNumber(&isoYear);
    QStringList line{"W", QString::number(isoYear), QString::number(week), QString::number(c.day.dayOfWeek())};
    if (c.intervalsCell) line << QString::number(c.given);
    for (int i = 0; i < c.given; ++i) line << QString::number(i / perHour + 1);
    if (c.trailing) {
      while (line.size() < labels.size()) line << "";
    }
    ImportFixture f;
    const QString path = f.file("w.csv", ImportFixture::lines({labels.join('\t'), line.join('\t')}));
    ASSERT_EQ(
        f.import(path, [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, false, 1, w, p); }),
        FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    // Stored at the file's resolution: each interval of an hour holds the hour's value.
    std::vector<float> stored;
    for (const float v : Stored(c.hoursStored)) {
      for (int k = 0; k < perHour; ++k) stored.push_back(v);
    }
    EXPECT_EQ(f.day("W", c.day).intervals, 24 * perHour);
    EXPECT_EQ(f.values("W", c.day), stored);
  }
}
