// The days summer time begins and ends in the text readers, file shape by file shape: a meter on
// local time gives 23 and 25 hours, stored as the day's 24 (the skipped hour 0, the repeated one
// holding both passes); files in normal time and ordinary days stay as they were. Every reader
// takes a line's hours from the layout of its format, never from a guess: a value after the hours
// is the day's total or one more hour by its size, a field the layout does not read stays unread,
// a day of 25 or 23 hours on a date that has 24 is refused naming its line, and so is an hour given
// twice (but for the hour the clock goes through twice when summer time ends).

#include <gtest/gtest.h>

#include <functional>

#include "fake_metered_window.h"
#include "import_fixture.h"
#include "metered/day_file_readers.h"
#include "metered/import_commands.h"
#include "metered/local_days.h"
#include "metered/logger_readers.h"
#include "metered/record_readers.h"
#include "session/dates.h"
#include "session/format.h"

using namespace kw::metered;
using kw::session::GeneralDate;
using kw::test::ImportFixture;

namespace {

const QDate kSpring(2025, 3, 30);
const QDate kAutumn(2025, 10, 26);

// The values 1 … n, and after them `more`.
std::vector<float> Count(int n, const std::vector<float>& more = {}) {
  std::vector<float> v;
  for (int i = 1; i <= n; ++i) v.push_back(static_cast<float>(i));
  v.insert(v.end(), more.begin(), more.end());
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

// The same for 25 hours whose last is `last` rather than 25.
std::vector<float> Stored(int hours, float last) {
  std::vector<float> v = Count(hours - 1, {last});
  v[2] += v[3];
  v.erase(v.begin() + 3);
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
// local time: stored as its 24 hours. On another day a count of 23 or 46 is refused naming the
// line; a line of 48 half hours on that day is a day of normal time. A count of 25 hours is the
// day summer time ends, and refused on any other.
TEST(DayFormatImport, StoresTheDaySummerTimeBeginsAtEveryResolutionAsItsTwentyFourHours) {
  const struct {
    QDate day;
    int intervals;
    std::vector<float> stored;  // empty: refused
  } cases[] = {{kSpring, 23, Stored(23)},     {kSpring, 46, Stored(23)}, {kSpring, 69, Stored(23)},
               {kSpring, 92, Stored(23)},     {kSpring, 48, Count(24)},  {kSpring.addDays(-1), 23, {}},
               {kSpring.addDays(-1), 46, {}}, {kAutumn, 25, Stored(25)}, {kSpring.addDays(-1), 25, {}}};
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
      const QString why = c.intervals > 24
                              ? QString(
                                    "Illegal number of intervals  %1: above 24 it must be a multiple of 24, of 25 "
                                    "on the day summer time ends or of 23 on the day it begins")
                                    .arg(c.intervals)
                              : QString("A day of 23 hours on %1: only the day summer time begins, %2, has 23 hours")
                                    .arg(kw::session::GeneralDate(c.day), kw::session::GeneralDate(kSpring));
      EXPECT_TRUE(f.messages()[0].startsWith(why + " in file: ")) << f.messages()[0].toStdString();
      EXPECT_TRUE(f.messages()[0].contains("\n Lineno :2 Line: A\t")) << f.messages()[0].toStdString();
      EXPECT_EQ(f.rows(), 0);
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
            // The file tells what follows the hours by its ordinary days.
            QStringList ordinary{"FB", "PO", IsoWeekDay(kOrdinary05.addDays(1), ";"), "NO", "NOK"};
            for (int h = 1; h <= 24; ++h) ordinary << "0.001";
            if (total) ordinary << "0.024";
            return f.file("po.sdv", ImportFixture::lines({"HD;PO;2005;", ordinary.join(';'), fields.join(';')}));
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
                       // The file tells what follows the hours by its ordinary days.
                       QStringList ordinary{"", "L", IsoWeekDay(kOrdinary05.addDays(1), ",")};
                       for (int h = 1; h <= 24; ++h) ordinary << "1";
                       return f.file("day.pve", ImportFixture::lines({ordinary.join(','), cells.join(',')}));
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

namespace {

// A week before the day summer time ends, and a day of May: days of 24 hours.
const QDate kWeekBefore(2025, 10, 19);
const QDate kMay7(2025, 5, 7);

QStringList Numbers(int from, int to, double scale = 1) {
  QStringList n;
  for (int i = from; i <= to; ++i) n << QString::number(i * scale, 'f', scale == 1 ? 0 : 3);
  return n;
}

using Read = std::function<void(TextSource&, DayWriter&, ImportProgress&)>;

// A file that one reader reads, the day it stores (empty: refused) and the message of a refusal
// (its start), which names the line.
struct FileCase {
  const char* what;
  QString name;
  QStringList lines;
  Read read;
  QDate day;
  std::vector<float> stored;
  QString refusal = {};
  int lineNo = 0;
};

void Check(const FileCase& c, const QString& id) {
  SCOPED_TRACE(c.what);
  ImportFixture f;
  const QString path = f.file(c.name, ImportFixture::lines(c.lines));
  const FileOutcome outcome = f.import(path, c.read);
  if (c.stored.empty()) {
    EXPECT_EQ(outcome, FileOutcome::Failed);
    ASSERT_EQ(f.messages().size(), 1);
    const QString message = f.messages()[0];
    EXPECT_TRUE(message.startsWith(c.refusal + " in file: " + path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString("\n Lineno :%1 Line: ").arg(c.lineNo))) << message.toStdString();
    EXPECT_EQ(f.rows(), 0);
    return;
  }
  ASSERT_EQ(outcome, FileOutcome::Stored) << f.messages().join('\n').toStdString();
  EXPECT_EQ(f.values(id, c.day), c.stored);
  EXPECT_EQ(f.day(id, c.day).intervals, 24);
}

}  // namespace

// Nord Pool PO lines keep hours in fields 8 to 31. What the file's ordinary lines give after them
// (the day's total, a written 0) is no hour, on the change dates too, whatever its size: a total
// computed before the hours were rounded (24 × 1.234 MWh written, 29.626 or 29.606 as their total)
// stays out of the day; a spring line of 23 hours may be followed by its total. A line of an
// ordinary date that gives a value where the file's other lines give none is refused naming it. A
// lone line on a change date whose count fits both clocks is refused naming what each makes of it.
TEST(NordPoolImport, WhatFollowsTheHoursIsToldByTheFilesOrdinaryLines) {
  // The file: an ordinary line of 24 hours followed by `after` (nothing when empty), then the line.
  const auto po = [](const QDate& day, const QStringList& values, const QString& after = {}) {
    QStringList ordinary = QStringList(24, "0.001");
    if (!after.isEmpty()) ordinary << after;
    return QStringList{"HD;PO;2025;", "FB;PO;" + IsoWeekDay(kMay7, ";") + ";NO;NOK;" + ordinary.join(';'),
                       "FB;PO;" + IsoWeekDay(day, ";") + ";NO;NOK;" + values.join(';')};
  };
  const Read read = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadPoFile(s, "PO", w, p); };
  const QStringList rounded = QStringList(24, "1.234");
  const std::vector<float> kwh(24, 1234);
  const FileCase cases[] = {
      {"autumn, a total rounded up", "po.sdv", po(kAutumn, rounded + QStringList{"29.626"}, "0.024"), read, kAutumn,
       kwh},
      {"autumn, a total rounded down", "po.sdv", po(kAutumn, rounded + QStringList{"29.606"}, "0.024"), read, kAutumn,
       kwh},
      {"autumn, 25 hours and their total", "po.sdv", po(kAutumn, Numbers(1, 25, 0.001) << "0.325", "0.024"), read,
       kAutumn, Stored(25)},
      {"spring, 23 hours and their total", "po.sdv", po(kSpring, Numbers(1, 23, 0.001) << "0.276", "0.024"), read,
       kSpring, Stored(23)},
      {"spring, 23 hours", "po.sdv", po(kSpring, Numbers(1, 23, 0.001)), read, kSpring, Stored(23)},
      {"an ordinary day, a written 0 after the hours", "po.sdv", po(kMay7.addDays(1), Numbers(1, 24, 0.001) << "0"),
       read, kMay7.addDays(1), Count(24)},
      {"spring, 24 hours of normal time and their total", "po.sdv",
       po(kSpring, Numbers(1, 24, 0.001) << "0.300", "0.024"), read, kSpring, Count(24)},
      {"a week before autumn, a 25th value and a total after the hours",
       "po.sdv",
       po(kWeekBefore, Numbers(1, 25, 0.001) << "0.325"),
       read,
       kWeekBefore,
       {},
       "The line for " + GeneralDate(kWeekBefore) +
           " does not fit the layout of the file's lines (24 hours): field 25 holds a value where the file's other "
           "lines hold none; a day of 24 hours is never read as a shorter or longer one",
       3},
      {"an ordinary day, a value after the hours",
       "po.sdv",
       po(kMay7.addDays(1), Numbers(1, 24, 0.001) << "0.100"),
       read,
       kMay7.addDays(1),
       {},
       "The line for " + GeneralDate(kMay7.addDays(1)) +
           " does not fit the layout of the file's lines (24 hours): field 25 holds a value where the file's other "
           "lines hold none; a day of 24 hours is never read as a shorter or longer one",
       3},
      {"autumn alone, 24 hours and a total or 25 hours",
       "po.sdv",
       {"HD;PO;2025;", "FB;PO;" + IsoWeekDay(kAutumn, ";") + ";NO;NOK;" + (rounded + QStringList{"29.626"}).join(';')},
       read,
       kAutumn,
       {},
       "The 25 values given for " + GeneralDate(kAutumn) +
           ", the day summer time ends, fit either clock: in normal time they are 24 hours and 1 more after them, in "
           "local time 25 hours; nothing else in the file tells which clock its meter keeps",
       2},
  };
  for (const FileCase& c : cases) Check(c, "PO");
}

// ABB lines hold 24 cells at positions 26–193 and PVE lines 24 hours in their 29 columns. What
// follows the day's cells (a status, a total) is not read; only on the day summer time ends is a
// number there of an hour's size the 25th hour of a meter on local time, and a lone line whose
// number there is the day's total fits either clock in both. On the day summer time begins a blank
// 24th cell is a cell, read 0, or the hour a meter on local time has not: with nothing beside it to
// tell which, the line fits either clock; a line that ends after 23 cells has 23 hours.
TEST(FixedLayouts, WhatFollowsTheHoursIsReadOnlyAsATwentyFifthHourAndABlankCellIsACell) {
  const auto abb = [](const QStringList& cells, const QString& after = {}) {
    QString line = QString("L").leftJustified(20, ' ') + "kWh  ";
    for (const QString& c : cells) line += c.rightJustified(7, ' ');
    return QStringList{"ABB meter file", line + after};
  };
  const auto abbRead = [](const QDate& day) -> Read {
    return [day](TextSource& s, DayWriter& w, ImportProgress& p) { ReadAbbFile(s, day, w, p); };
  };
  // A PVE file: an ordinary day of 24 hours followed by `after` (nothing when empty), then the line.
  const auto pve = [](const QDate& day, const QStringList& cells, const QString& after = {}) {
    QString ordinary = ",L," + IsoWeekDay(kMay7.addDays(1), ",") + "," + Numbers(1, 24).join(',');
    if (!after.isEmpty()) ordinary += "," + after;
    return QStringList{ordinary, ",L," + IsoWeekDay(day, ",") + "," + cells.join(',')};
  };
  const Read pveRead = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, true, 1, w, p); };
  const QString springEither =
      "The 24 values given for " + GeneralDate(kSpring) +
      ", the day summer time begins, fit either clock: in normal time they are 24 hours, in local time 23 hours and 1 "
      "more after them; nothing else in the file tells which clock its meter keeps";
  const FileCase cases[] = {
      {"ABB, autumn, a status after the cells", "261025.txt", abb(Numbers(1, 24), "     OK"), abbRead(kAutumn), kAutumn,
       Count(24)},
      {"ABB, autumn alone, the day's total after the cells",
       "261025.txt",
       abb(Numbers(1, 24) << "300"),
       abbRead(kAutumn),
       kAutumn,
       {},
       "The 25 values given for " + GeneralDate(kAutumn) +
           ", the day summer time ends, fit either clock: in normal time they are 24 hours and 1 more after them, in "
           "local time 25 hours; nothing else in the file tells which clock its meter keeps",
       2},
      {"ABB, autumn, a 25th hour", "261025.txt", abb(Numbers(1, 25)), abbRead(kAutumn), kAutumn, Stored(25)},

      {"ABB, an ordinary day, a value after the cells", "070525.txt", abb(Numbers(1, 24) << "25"), abbRead(kMay7),
       kMay7, Count(24)},
      {"ABB, spring, a blank 24th cell",
       "300325.txt",
       abb(Numbers(1, 23) << ""),
       abbRead(kSpring),
       kSpring,
       {},
       springEither,
       2},
      {"ABB, spring, 23 cells", "300325.txt", abb(Numbers(1, 23)), abbRead(kSpring), kSpring, Stored(23)},
      {"PVE, an ordinary day, the day's total after the hours", "day.pve", pve(kMay7, Numbers(1, 24) << "300"), pveRead,
       kMay7, Count(24)},
      {"PVE, an ordinary day, a status after the hours", "day.pve", pve(kMay7, Numbers(1, 24) << "OK"), pveRead, kMay7,
       Count(24)},
      {"PVE, autumn, the day's total after the hours", "day.pve", pve(kAutumn, Numbers(1, 24) << "300", "300"), pveRead,
       kAutumn, Count(24)},
      {"PVE, autumn, a 25th hour", "day.pve", pve(kAutumn, Numbers(1, 25)), pveRead, kAutumn, Stored(25)},
      {"PVE, autumn, a 25th hour of any size", "day.pve", pve(kAutumn, Numbers(1, 24) << "100"), pveRead, kAutumn,
       Stored(25, 100)},
      {"PVE, autumn alone, a 30th column",
       "day.pve",
       {",L," + IsoWeekDay(kAutumn, ",") + "," + (Numbers(1, 24) << "300").join(',')},
       pveRead,
       kAutumn,
       {},
       "The 25 values given for " + GeneralDate(kAutumn) +
           ", the day summer time ends, fit either clock: in normal time they are 24 hours and 1 more after them, in "
           "local time 25 hours; nothing else in the file tells which clock its meter keeps",
       1},
      {"PVE, spring, an empty 24th cell",
       "day.pve",
       pve(kSpring, Numbers(1, 23) << ""),
       pveRead,
       kSpring,
       {},
       springEither + " (the file's other lines give 24 hours)",
       2},
      {"PVE, spring, 23 hours", "day.pve", pve(kSpring, Numbers(1, 23)), pveRead, kSpring, Stored(23)},
  };
  for (const FileCase& c : cases) Check(c, "L");
}

// Labelled files: the labels and an INTERVALS cell say how many hours a line has. A count of 25 or
// 23 hours on a day that has 24 is refused naming its line, as is a value in a column after the
// last label (a 25th hour under the labels of 24): never folded, cut or left out. An empty cell or
// a written 0 where the day has no hour is nothing.
TEST(LabelledLayouts, ALineOfAnotherDaysHoursOrAValueAfterTheLabelsIsRefusedNamingIt) {
  const auto labels = [](const QStringList& head, int values) { return (head + Numbers(1, values)).join('\t'); };
  const QStringList dayHead{"SINGLECUSTID", "DATE"};
  const QStringList weekHead{"SINGLECUSTID", "YEAR", "WEEKNO", "DAYINWEEK"};
  const auto dayLine = [](const QDate& day, const QStringList& cells) {
    return "L\t" + day.toString(Qt::ISODate) + "\t" + cells.join('\t');
  };
  const auto weekLine = [](const QDate& day, const QStringList& cells) {
    return "L\t" + IsoWeekDay(day, "\t") + "\t" + cells.join('\t');
  };
  const Read day = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadDayFile(s, 1, w, p); };
  const Read week = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, false, 1, w, p); };
  const QString noLabel = "Column %1 holds a value, but has no label";
  const FileCase cases[] = {
      {"day format, INTERVALS 25 on 7 May",
       "d.txt",
       {labels(dayHead + QStringList{"INTERVALS"}, 25), dayLine(kMay7, QStringList{"25"} + Numbers(1, 25))},
       day,
       kMay7,
       {},
       "Illegal number of intervals  25: above 24 it must be a multiple of 24, of 25 on the day summer time ends or of "
       "23 on the day it begins",
       2},
      {"week-day file, INTERVALS 25 on 7 May",
       "w.csv",
       {labels(weekHead + QStringList{"INTERVALS"}, 25), weekLine(kMay7, QStringList{"25"} + Numbers(1, 25))},
       week,
       kMay7,
       {},
       QString("A day of 25 hours on %1: only the day summer time ends, %2, has 25 hours")
           .arg(GeneralDate(kMay7), GeneralDate(kAutumn)),
       2},
      {"week-day file, INTERVALS 23 on 7 May",
       "w.csv",
       {labels(weekHead + QStringList{"INTERVALS"}, 24), weekLine(kMay7, QStringList{"23"} + Numbers(1, 23) << "")},
       week,
       kMay7,
       {},
       QString("A day of 23 hours on %1: only the day summer time begins, %2, has 23 hours")
           .arg(GeneralDate(kMay7), GeneralDate(kSpring)),
       2},
      {"day format labelled 1-24, 25 values on the day summer time ends",
       "d.txt",
       {labels(dayHead, 24), dayLine(kAutumn, Numbers(1, 25))},
       day,
       kAutumn,
       {},
       noLabel.arg(27),
       2},
      {"day format labelled 1-24, 25 values on 7 May",
       "d.txt",
       {labels(dayHead, 24), dayLine(kMay7.addDays(-1), Numbers(1, 24)), dayLine(kMay7, Numbers(1, 25))},
       day,
       kMay7,
       {},
       noLabel.arg(27),
       3},
      {"week-day file labelled 1-24, 25 values on the day summer time ends",
       "w.csv",
       {labels(weekHead, 24), weekLine(kAutumn, Numbers(1, 25))},
       week,
       kAutumn,
       {},
       noLabel.arg(29),
       2},
      {"day format labelled 1-24, an empty cell and a written 0 after them",
       "d.txt",
       {labels(dayHead, 24), dayLine(kMay7, Numbers(1, 24) << ""
                                                           << "0")},
       day,
       kMay7,
       Count(24)},
      {"day format, the columns after an empty label are not read",
       "d.txt",
       {labels(dayHead, 24) + "\t\tNOTE", dayLine(kMay7, Numbers(1, 24) << ""
                                                                        << "25")},
       day,
       kMay7,
       Count(24)},
      {"week-day file of 25 columns, a written 0 in the 25th on an ordinary day",
       "w.csv",
       {labels(weekHead, 25), weekLine(kMay7, Numbers(1, 24) << "0")},
       week,
       kMay7,
       Count(24)},
      {"day format of 25 columns, a written 0 in the 25th on an ordinary day",
       "d.txt",
       {labels(dayHead, 25), dayLine(kMay7, Numbers(1, 24) << "0")},
       day,
       kMay7,
       Count(24)},
      {"week-day file of 25 columns, a value in the 25th on an ordinary day",
       "w.csv",
       {labels(weekHead, 25), weekLine(kMay7, Numbers(1, 25))},
       week,
       kMay7,
       {},
       QString("A day of 25 hours on %1: only the day summer time ends, %2, has 25 hours")
           .arg(GeneralDate(kMay7), GeneralDate(kAutumn)),
       2},
  };
  for (const FileCase& c : cases) Check(c, "L");
}

// A meter on local time goes through the hour 02:00–03:00 twice on the day summer time ends: star
// records give hour 2 twice there, an hour file and a customer workbook stamp 03:00 twice, a logger
// goes back to 02:00. Any other
// hour given again — on another day, another hour, or that hour a third time — is refused naming its
// line (its row), never put over the first or averaged with it.
TEST(RepeatedHours, OnlyTheHourSummerTimeEndsRepeatsMayBeGivenTwice) {
  const auto star = [](const QDate& day, const std::vector<int>& hours) {
    QStringList records;
    int value = 0;
    for (const int h : hours) records << QString("L*%1*%2*%3*").arg(day.toString("dd.MM.yy")).arg(h).arg(++value);
    return records;
  };
  // The clock hours 0 … 23 with `hour` given `times` times.
  const auto hoursWith = [](int hour, int times) {
    std::vector<int> hours;
    for (int h = 0; h < 24; ++h) hours.insert(hours.end(), h == hour ? times : 1, h);
    return hours;
  };
  const Read starRead = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadStarRecordFile(s, 1, w, p); };
  // Hour-file lines stamped at the end of each clock hour, 03:00 twice.
  const auto hourFile = [](const QDate& day, const std::vector<int>& hours) {
    QStringList lines{"DATE\tL"};
    int value = 0;
    for (const int h : hours) {
      lines << kw::session::WallClock(day, QTime(h, 0)).addSecs(3600).toString("yyyy-MM-dd HH:mm") + "\t" +
                   QString::number(++value);
    }
    return lines;
  };
  const Read hourRead = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadHourFile(s, 1, w, p); };
  const auto twice = [](int hour, const QDate& day) { return kw::metered::HourGivenTwice(hour, day); };
  const FileCase cases[] = {
      {"star records, the day summer time ends", "s.txt", star(kAutumn, hoursWith(2, 2)), starRead, kAutumn,
       Stored(25)},
      {"star records, hour 2 twice a week before",
       "s.txt",
       star(kWeekBefore, hoursWith(2, 2)),
       starRead,
       kWeekBefore,
       {},
       twice(2, kWeekBefore) + " (records of line 3 and of this line give it 3 and 4)",
       4},
      {"star records, hour 2 three times when summer time ends",
       "s.txt",
       star(kAutumn, hoursWith(2, 3)),
       starRead,
       kAutumn,
       {},
       twice(2, kAutumn) + " (records of line 4 and of this line give it 4 and 5)",
       5},
      {"star records, hour 5 twice when summer time ends",
       "s.txt",
       star(kAutumn, hoursWith(5, 2)),
       starRead,
       kAutumn,
       {},
       twice(5, kAutumn) + " (records of line 6 and of this line give it 6 and 7)",
       7},
      {"hour file, the day summer time ends", "h.txt", hourFile(kAutumn, hoursWith(2, 2)), hourRead, kAutumn,
       Stored(25)},
      {"hour file, 03:00 twice a week before",
       "h.txt",
       hourFile(kWeekBefore, hoursWith(2, 2)),
       hourRead,
       kWeekBefore,
       {},
       twice(2, kWeekBefore) + " (the time 2025-10-19 03:00 gives L the value 3 on line 4 and 4 on line 5)",
       5},
  };
  for (const FileCase& c : cases) Check(c, "L");

  // A customer workbook: rows ending each hour, 03:00 twice, and the midnight row closing the day.
  for (const QDate& day : {kAutumn, kWeekBefore}) {
    SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
    ImportFixture f;
    kw::common::ExcelRange sheet;
    int row = 10;
    for (const int h : hoursWith(2, 2)) {
      kw::common::ExcelCell a, b;
      a.type = kw::common::ExcelCellType::DateTime;
      a.dateTime = kw::session::WallClock(day, QTime(h, 0)).addSecs(3600);
      b.type = kw::common::ExcelCellType::Number;
      b.number = row - 9;
      sheet.SetCell(row, 1, a);
      sheet.SetCell(row++, 2, b);
    }
    const FileOutcome outcome = ImportFile(f.s, f.db(), "L.xlsx", {}, [&](DayWriter& w, ImportProgress& p) {
      ReadCustomerSheet(sheet, "L", w, p, "L.xlsx");
    });
    if (day == kAutumn) {
      ASSERT_EQ(outcome, FileOutcome::Stored) << f.messages().join('\n').toStdString();
      EXPECT_EQ(f.values("L", day), Stored(25));
      continue;
    }
    EXPECT_EQ(outcome, FileOutcome::Failed);
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages()[0].startsWith(twice(2, day) +
                                           " (rows 12 and 13 end it with 3 and 4) in file: L.xlsx\n Row :13 Column: A"))
        << f.messages()[0].toStdString();
    EXPECT_EQ(f.rows(), 0);
  }

  // Loggers recording at the start of each hour, 02:00 twice: the clock goes back.
  const struct {
    const char* name;
    QStringList head;
    const char* pattern;
    const char* values;
    const char* again;  // the currents of the second record of 02:00
    QString refused;    // what the refusal of that record says after the hour given twice
    std::function<LoggerFile(const QString&)> read;
  } loggers[] = {
      {"Smartreader",
       {"SmartReader export", "Time;I1;I2;I3"},
       "yyyy-MM-dd HH:mm",
       ";10;10;10",
       ";11;10;10",
       " (the time 2025-10-19 02:00 is given on line 5 and on line 6 with other currents)",
       [](const QString& path) { return ReadSmartReader(path, Coupling::Single); }},
      {"HOBO",
       {"Date\tCurrent"},
       "MM/dd/yy HH:mm",
       "\t10",
       "\t11",
       " (the time 10/19/25 02:00 gives the current 10 on line 4 and 11 on line 5)",
       [](const QString& path) { return ReadHOBO(path); }},
  };
  for (const auto& logger : loggers) {
    for (const QDate& day : {kAutumn, kWeekBefore}) {
      SCOPED_TRACE(testing::Message() << logger.name << " " << day.toString(Qt::ISODate).toStdString());
      ImportFixture f;
      QStringList lines = logger.head;
      int twos = 0;
      for (const int h : hoursWith(2, 2)) {
        lines << kw::session::WallClock(day, QTime(h, 0)).toString(logger.pattern) +
                     (h == 2 && twos++ == 1 ? logger.again : logger.values);
      }
      lines << kw::session::WallClock(day.addDays(1)).toString(logger.pattern) + logger.values;
      const QString path = f.file("4711.asc", ImportFixture::lines(lines));
      if (day == kAutumn) {
        EXPECT_FLOAT_EQ(logger.read(path).days.at(day)[0][2], (10 + 11) * 0.23f);
        continue;
      }
      try {
        logger.read(path);
        ADD_FAILURE() << "read";
      } catch (const ImportError& e) {
        EXPECT_TRUE(e.message().startsWith(QString("Error when reading from %1: ").arg(logger.name) + twice(2, day) +
                                           logger.refused + " in file: " + path +
                                           QString("\n Lineno :%1 Line: ").arg(logger.head.size() + 4)))
            << e.message().toStdString();
      }
    }
  }
}

// A March of 743 cells fits either clock (30 days and 23 cells of normal time, 31 days of local
// time): nothing else in the import telling which, it is refused naming each clock's reading, and
// nothing is stored.
TEST(CabinImport, AMonthOfCellsThatFitsEitherClockAloneIsRefusedNamingEachReading) {
  ImportFixture f;
  kw::test::FakeMeteredWindow w(f.s, f.db());
  // Each cell holds its hour of the day in normal time.
  QByteArray cells;
  for (int i = 0; i < 24 * 31 - 1; ++i) cells += QByteArray::number(i % 24 + 1).rightJustified(7, ' ');
  const QString path = f.file("X503C.dbf", "cabin\r\n" + cells);
  f.prompter().answerFiles({path});
  ImportCabinFiles(w);
  EXPECT_EQ(f.rows(), 0);
  ASSERT_FALSE(f.messages().isEmpty());
  EXPECT_TRUE(f.messages()[0].contains(
      QString("The 743 cells of the file %1 fit either clock: in normal time they make 30 whole days and end within "
              "the day %2 (after hour 23), in local time, with 23 cells on %3, 31 whole days; nothing else in the "
              "import tells which clock its meter keeps. Nothing of the file is stored.")
          .arg(path, GeneralDate(QDate(2005, 3, 31)), GeneralDate(QDate(2005, 3, 27)))))
      << f.messages().join('\n').toStdString();
}
