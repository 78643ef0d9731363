// The days summer time begins and ends in the text readers, file shape by file shape: a meter on
// local time gives 23 and 25 hours, stored as the day's 24 (the skipped hour 0, the repeated one
// holding both passes); files in normal time and ordinary days stay as they were.

#include <gtest/gtest.h>

#include <functional>

#include "import_fixture.h"
#include "metered/day_file_readers.h"
#include "metered/record_readers.h"
#include "session/dates.h"
#include "session/format.h"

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
               {kSpring.addDays(-1), 46, {}},
               // A count of 25 hours marks the day by itself: folded on any date.
               {kAutumn, 25, Stored(25)},    {kSpring.addDays(-1), 25, Stored(25)}};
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

namespace {

// The days summer time begins and ends in 2005 (the year a cabin file's name can give), and a day
// between them.
const QDate kSpring05(2005, 3, 27);
const QDate kAutumn05(2005, 10, 30);
const QDate kOrdinary05(2005, 3, 28);

int HoursOn(const QDate& day) { return day == kSpring05 ? 23 : day == kAutumn05 ? 25 : 24; }

// The clock hour (0 … 23) of each hour a meter on local time measures on the day, in time order.
std::vector<int> ClockHours(const QDate& day) {
  std::vector<int> clock;
  for (int h = 0; h < 24; ++h) {
    if (day == kSpring05 && h == 2) continue;
    clock.push_back(h);
    if (day == kAutumn05 && h == 2) clock.push_back(h);
  }
  return clock;
}

QString IsoWeekDay(const QDate& day, const QString& separator) {
  int isoYear = 0;
  const int week = day.weekNumber(&isoYear);
  return QString::number(isoYear) + separator + QString::number(week) + separator + QString::number(day.dayOfWeek());
}

// A file layout: the file a meter on local time gives of customer L on a day whose hours in time
// order hold 1, 2, … (the test's values), and its import as its command runs it.
struct Layout {
  const char* name;
  float scale = 1;  // of the values stored
  std::function<QString(ImportFixture&, const QDate&)> write;
  std::function<FileOutcome(ImportFixture&, const QString&)> import;
};

template <typename Read>
std::function<FileOutcome(ImportFixture&, const QString&)> Through(Read read) {
  return [read](ImportFixture& f, const QString& path) {
    return f.import(path, [read, &path](TextSource& s, DayWriter& w, ImportProgress& p) { read(s, w, p, path); });
  };
}

// A day-format file of hour labels H-hh/k to H-25 and an INTERVALS cell, `perHour` values an hour
// (each the hour's value).
Layout HourLabelledDayFormat(int perHour) {
  return {perHour == 1 ? "day format, H-hh/1 to H-25, INTERVALS" : "day format, H-hh/4 to H-25/4, INTERVALS", 1,
          [perHour](ImportFixture& f, const QDate& day) {
            QStringList labels{"SINGLECUSTID", "DATE", "INTERVALS"};
            for (int h = 1; h <= 25; ++h) {
              for (int k = 1; k <= perHour; ++k) labels << QString("H-%1/%2").arg(h, 2, 10, QChar('0')).arg(k);
            }
            QStringList line{"L", day.toString(Qt::ISODate), QString::number(HoursOn(day) * perHour)};
            for (int h = 1; h <= HoursOn(day); ++h) {
              for (int k = 0; k < perHour; ++k) line << QString::number(h);
            }
            return f.file("hours.txt", ImportFixture::lines({labels.join('\t'), line.join('\t')}));
          },
          Through([](TextSource& s, DayWriter& w, ImportProgress& p, const QString&) { ReadDayFile(s, 1, w, p); })};
}

// A day-format file without INTERVALS whose columns run to a 25th hour of `perHour` values: a line
// fills the hours its day has and leaves the others empty.
Layout TwentyFiveHourDayFormat(int perHour) {
  return {perHour == 1 ? "day format, columns 1 to 25" : "day format, columns 1 to 100", 1,
          [perHour](ImportFixture& f, const QDate& day) {
            QStringList labels{"SINGLECUSTID", "DATE"};
            for (int i = 1; i <= 25 * perHour; ++i) labels << QString::number(i);
            QStringList line{"L", day.toString(Qt::ISODate)};
            for (int h = 1; h <= HoursOn(day); ++h) {
              for (int k = 0; k < perHour; ++k) line << QString::number(h);
            }
            while (line.size() < labels.size()) line << "";
            return f.file("columns.txt", ImportFixture::lines({labels.join('\t'), line.join('\t')}));
          },
          Through([](TextSource& s, DayWriter& w, ImportProgress& p, const QString&) { ReadDayFile(s, 1, w, p); })};
}

// Nord Pool PO lines keep a field for each hour, the spring hour's empty; `total`: the day's total
// follows the hours. Values in MWh/h (stored × 1000).
Layout NordPool(bool total) {
  return {total ? "Nord Pool PO, with the day's total" : "Nord Pool PO, without a total", 1,
          [total](ImportFixture& f, const QDate& day) {
            QStringList fields{"FB", "PO", IsoWeekDay(day, ";"), "NO", "NOK"};
            int sum = 0;
            for (int h = 1, column = 0; h <= HoursOn(day); ++column) {
              if (day == kSpring05 && column == 2) {
                fields << "";
                continue;
              }
              fields << QString::number(h / 1000.0, 'f', 3);
              sum += h++;
            }
            if (total) fields << QString::number(sum / 1000.0, 'f', 3);
            return f.file("po.sdv", ImportFixture::lines({"HD;PO;2005;", fields.join(';')}));
          },
          Through([](TextSource& s, DayWriter& w, ImportProgress& p, const QString&) { ReadPoFile(s, "L", w, p); })};
}

std::vector<Layout> Layouts() {
  std::vector<Layout> layouts;
  layouts.push_back({"star records", 1,
                     [](ImportFixture& f, const QDate& day) {
                       QStringList records;
                       int value = 0;
                       for (const int h : ClockHours(day))
                         records << QString("L*%1*%2*%3*").arg(day.toString("dd.MM.yy")).arg(h).arg(++value);
                       return f.file("star.txt", ImportFixture::lines(records));
                     },
                     Through([](TextSource& s, DayWriter& w, ImportProgress& p, const QString&) {
                       ReadStarRecordFile(s, 1, w, p);
                     })});
  layouts.push_back({"ABB", 1,
                     [](ImportFixture& f, const QDate& day) {
                       QString line = QString("L").leftJustified(20, ' ') + "kWh  ";
                       for (int h = 1; h <= HoursOn(day); ++h) line += QString::number(h).rightJustified(7, ' ');
                       return f.file(day.toString("ddMMyy") + ".txt", ImportFixture::lines({"ABB meter file", line}));
                     },
                     Through([](TextSource& s, DayWriter& w, ImportProgress& p, const QString& path) {
                       ReadAbbFile(s, *AbbFileDate(path), w, p);
                     })});
  layouts.push_back({"PVE", 1,
                     [](ImportFixture& f, const QDate& day) {
                       QStringList cells{"", "L", IsoWeekDay(day, ",")};
                       for (int h = 1; h <= HoursOn(day); ++h) cells << QString::number(h);
                       return f.file("day.pve", ImportFixture::lines({cells.join(',')}));
                     },
                     Through([](TextSource& s, DayWriter& w, ImportProgress& p, const QString&) {
                       ReadWeekDayFile(s, true, 1, w, p);
                     })});
  layouts.push_back(HourLabelledDayFormat(1));
  layouts.push_back(HourLabelledDayFormat(4));
  layouts.push_back(TwentyFiveHourDayFormat(1));
  layouts.push_back(TwentyFiveHourDayFormat(4));
  layouts.push_back(NordPool(false));
  layouts.push_back(NordPool(true));
  // A cabin file of the month, its other days 24 cells of 50.
  layouts.push_back({"cabin file", 1,
                     [](ImportFixture& f, const QDate& day) {
                       QByteArray cells;
                       for (QDate d(day.year(), day.month(), 1); d.month() == day.month(); d = d.addDays(1)) {
                         for (int h = 1; h <= (d == day ? HoursOn(day) : 24); ++h)
                           cells += QByteArray::number(d == day ? h : 50).rightJustified(7, ' ');
                       }
                       return f.file(QString("X5%1L.dbf").arg(day.month(), 2, 10, QChar('0')), "cabin\r\n" + cells);
                     },
                     [](ImportFixture& f, const QString& path) {
                       return ImportFile(f.s, f.db(), path, {}, [&path](DayWriter& w, ImportProgress& p) {
                         TextSource source(path, 1);
                         ReadCabinFile(source, w, p);
                       });
                     }});
  return layouts;
}

}  // namespace

// Every layout of a fixed or labelled reader, written by a meter on local time, on both days the
// clock changes and on an ordinary day: each day is stored as the 24 hours measured (the hour
// repeated holding both passes, the hour skipped 0, every later hour in its place), and the
// ordinary day as it was.
TEST(ChangeDayImport, EveryLayoutStoresBothChangeDaysAsTheirTwentyFourHours) {
  for (const Layout& layout : Layouts()) {
    for (const QDate& day : {kOrdinary05, kSpring05, kAutumn05}) {
      SCOPED_TRACE(testing::Message() << layout.name << ", " << day.toString(Qt::ISODate).toStdString());
      ImportFixture f;
      const QString path = layout.write(f, day);
      if (layout.import(f, path) != FileOutcome::Stored) {
        ADD_FAILURE() << f.messages().join('\n').toStdString();
        continue;
      }
      std::vector<float> expected = Stored(HoursOn(day));
      for (float& v : expected) v *= layout.scale;
      EXPECT_EQ(f.values("L", day), expected);
      EXPECT_EQ(f.day("L", day).intervals, 24);
      // The day after keeps its own hours.
      if (std::string(layout.name) == "cabin file") {
        EXPECT_EQ(f.values("L", day.addDays(1)), std::vector<float>(24, 50));
      }
    }
  }
}

// A value in the columns of a 25th hour on a day that has 24 (or 23) belongs to no hour of it: the
// file is refused naming that line, never stored without the value.
TEST(ChangeDayImport, AValueInTheTwentyFifthHourOfAnotherDayRefusesTheFileNamingItsLine) {
  QStringList columns{"SINGLECUSTID", "DATE"}, weekColumns{"SINGLECUSTID", "YEAR", "WEEKNO", "DAYINWEEK"};
  QStringList hours;
  for (int h = 1; h <= 25; ++h) {
    columns << QString::number(h);
    weekColumns << QString::number(h);
    hours << QString::number(h);
  }
  const struct {
    const char* name;
    QDate day;
    QStringList lines;
    std::function<void(TextSource&, DayWriter&, ImportProgress&)> read;
    int lineNo;  // of the file, the label line 1
  } cases[] = {
      {"day format",
       kOrdinary05,
       {columns.join('\t'), "L\t2005-03-27\t" + hours.mid(0, 23).join('\t'), "L\t2005-03-28\t" + hours.join('\t')},
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadDayFile(s, 1, w, p); },
       3},
      {"day format, the day summer time begins",
       kSpring05,
       {columns.join('\t'), "L\t2005-03-27\t" + hours.join('\t')},
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadDayFile(s, 1, w, p); },
       2},
      {"week-day file",
       kOrdinary05,
       {weekColumns.join('\t'), "L\t" + IsoWeekDay(kOrdinary05, "\t") + "\t" + hours.join('\t')},
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, false, 1, w, p); },
       2},
      {"PVE",
       kOrdinary05,
       {",L," + IsoWeekDay(kOrdinary05.addDays(-1), ",") + "," + hours.mid(0, 23).join(','),
        ",L," + IsoWeekDay(kOrdinary05, ",") + "," + hours.join(',')},
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, true, 1, w, p); },
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportFixture f;
    const QString path = f.file("file.txt", ImportFixture::lines(c.lines));
    EXPECT_EQ(f.import(path, c.read), FileOutcome::Failed);
    ASSERT_EQ(f.messages().size(), 1);
    const QString message = f.messages()[0];
    EXPECT_TRUE(message.startsWith(QString("A day of 25 hours on %1: only the day summer time ends, %2, has 25 hours "
                                           "in file: ")
                                       .arg(kw::session::GeneralDate(c.day), kw::session::GeneralDate(kAutumn05))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString("\n Lineno :%1 Line: ").arg(c.lineNo))) << message.toStdString();
    EXPECT_EQ(f.rows(), 0);
  }
}
