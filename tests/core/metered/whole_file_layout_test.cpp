// A field of a line and the clock of a file are facts of the whole file: what the ordinary lines
// give after their hours is what that field is on the dates the clock changes, the clock is told by
// the file's lines on those dates or a month's count of cells, never by a value's size; where the
// file cannot tell, it is refused naming what each clock makes of it. Lines out of order and
// readings written twice are read as their layout reads them; only a time given again with another
// value is refused, naming both places.

#include <gtest/gtest.h>

#include <functional>

#include "day_line_files.h"
#include "fake_metered_window.h"
#include "import_fixture.h"
#include "metered/day_file_readers.h"
#include "metered/import_commands.h"
#include "metered/local_days.h"
#include "metered/logger_readers.h"
#include "metered/record_readers.h"
#include "reference/climate_text_readers.h"
#include "session/dates.h"
#include "session/format.h"

using namespace kw::metered;
using kw::session::GeneralDate;
using kw::test::AsStored;
using kw::test::ImportFixture;
using kw::test::IsoWeekDay;
using kw::test::Mwh;
using kw::test::PoLine;
using kw::test::Rising;

namespace {

const QDate kSpring(2025, 3, 30);
const QDate kAutumn(2025, 10, 26);
const QDate kMay7(2025, 5, 7);

using Read = std::function<void(TextSource&, DayWriter&, ImportProgress&)>;

// A nearly idle meter: 1 kWh (0.001 MWh) every sixth hour, else 0.
std::vector<float> Idle(int hours) {
  std::vector<float> v;
  for (int h = 0; h < hours; ++h) v.push_back(h % 6 == 0 ? 1.0f : 0.0f);
  return v;
}

struct Expect {
  QDate day;
  std::vector<float> values;
  int mark = 0;  // LOCALHOURS: 25, 23 or none
};

void ExpectStored(ImportFixture& f, const QString& id, const std::vector<Expect>& days) {
  for (const Expect& e : days) {
    SCOPED_TRACE(e.day.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(f.values(id, e.day), e.values);
    EXPECT_EQ(f.day(id, e.day).intervals, 24);
    EXPECT_EQ(f.day(id, e.day).localHours, e.mark);
  }
}

}  // namespace

// A Nord Pool PO file is read whole: its ordinary lines say what follows the hours, and its lines
// on the change dates which clock its meter keeps. A nearly idle meter in normal time keeps its 24
// hours on both dates, so does one with its largest hours at 10 and 24, and one whose every line
// ends with a written 0; a nearly idle meter in local time keeps its 25th hour, also in a file of
// that day alone, as an ABB file of it is read; a file of one change day that fits both clocks (a
// 25th value that is the total of the 24 before it) is refused naming what each makes of it.
TEST(WholeFileLayout, NordPoolLinesAreLaidOutByTheFileNeverByAValuesSize) {
  std::vector<float> peaks(24, 0);
  peaks[9] = peaks[23] = 5000;
  const Read read = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadPoFile(s, "PO", w, p); };
  const struct {
    const char* what;
    QStringList lines;
    std::vector<Expect> stored;
    QString refusal = {};
  } cases[] = {
      {"normal time, nearly idle, no total",
       {PoLine(kMay7, Mwh(Idle(24))), PoLine(kSpring, Mwh(Idle(24))), PoLine(kAutumn, Mwh(Idle(24)))},
       {{kSpring, Idle(24)}, {kAutumn, Idle(24)}, {kMay7, Idle(24)}}},
      {"normal time, 5 MWh in hours 10 and 24",
       {PoLine(kMay7, Mwh(peaks)), PoLine(kSpring, Mwh(peaks)), PoLine(kAutumn, Mwh(peaks))},
       {{kSpring, peaks}, {kAutumn, peaks}}},
      {"normal time, every line ends with a written 0",
       {PoLine(kMay7, Mwh(Rising(24)) << "0"), PoLine(kSpring, Mwh(Rising(24)) << "0"),
        PoLine(kAutumn, Mwh(Rising(24)) << "0")},
       {{kSpring, Rising(24)}, {kAutumn, Rising(24)}}},
      {"local time, nearly idle, no total",
       {PoLine(kMay7, Mwh(Idle(24))), PoLine(kSpring, Mwh(Idle(23))), PoLine(kAutumn, Mwh(Idle(25)))},
       {{kSpring, AsStored(Idle(23)), 23}, {kAutumn, AsStored(Idle(25)), 25}}},
      {"local time, every line ends with a written 0",
       {PoLine(kMay7, Mwh(Idle(24)) << "0"), PoLine(kAutumn, Mwh(Idle(25)) << "0")},
       {{kAutumn, AsStored(Idle(25)), 25}}},
      {"the day summer time ends alone, 25 values",
       {PoLine(kAutumn, Mwh(Idle(25)))},
       {{kAutumn, AsStored(Idle(25)), 25}}},
      {"the day summer time ends alone, 24 values and their total",
       {PoLine(kAutumn, Mwh(Idle(24)) << "0.004")},
       {},
       "The 25 values given for " + GeneralDate(kAutumn) +
           ", the day summer time ends, fit either clock: in normal time they are 24 hours and 1 more after them, "
           "in local time 25 hours; nothing else in the file tells which clock its meter keeps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImportFixture f;
    const QString path = f.file("po.sdv", ImportFixture::lines(QStringList{"HD;PO;2025;"} + c.lines));
    const FileOutcome outcome = f.import(path, read);
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(outcome, FileOutcome::Failed);
      ASSERT_EQ(f.messages().size(), 1);
      EXPECT_TRUE(f.messages()[0].startsWith(c.refusal + " in file: " + path + "\n Lineno :2 Line: "))
          << f.messages()[0].toStdString();
      EXPECT_EQ(f.rows(), 0);
      continue;
    }
    ASSERT_EQ(outcome, FileOutcome::Stored) << f.messages().join('\n').toStdString();
    ExpectStored(f, "PO", c.stored);
  }
}

// PVE lines: the file's ordinary lines say what follows their 29 columns; a nearly idle meter in
// local time keeps its 25th hour, a meter in normal time that writes the day's total after its
// hours keeps its 24. ABB: a number at positions 194–200 on the day summer time ends is the 25th
// hour whatever its size.
TEST(WholeFileLayout, PveAndAbbKeepTheTwentyFifthHourOfANearlyIdleDay) {
  const auto pve = [](const QDate& day, const std::vector<float>& hours, const QStringList& after = {}) {
    QStringList cells{"", "L", IsoWeekDay(day, ",")};
    for (const float v : hours) cells << QString::number(v);
    return (cells + after).join(',');
  };
  const Read pveRead = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, true, 1, w, p); };
  {
    SCOPED_TRACE("PVE, local time");
    ImportFixture f;
    const QString path = f.file("a.pve", ImportFixture::lines({pve(kMay7, Idle(24)), pve(kAutumn, Idle(25))}));
    ASSERT_EQ(f.import(path, pveRead), FileOutcome::Stored) << f.messages().join('\n').toStdString();
    ExpectStored(f, "L", {{kAutumn, AsStored(Idle(25)), 25}});
  }
  {
    SCOPED_TRACE("PVE, normal time with the day's total");
    ImportFixture f;
    const QString path =
        f.file("b.pve", ImportFixture::lines({pve(kMay7, Idle(24), {"4"}), pve(kAutumn, Idle(24), {"4"}),
                                              pve(kSpring, Idle(24), {"4"})}));
    ASSERT_EQ(f.import(path, pveRead), FileOutcome::Stored) << f.messages().join('\n').toStdString();
    ExpectStored(f, "L", {{kAutumn, Idle(24)}, {kSpring, Idle(24)}});
  }
  {
    SCOPED_TRACE("ABB, local time");
    ImportFixture f;
    QString line = QString("L").leftJustified(20, ' ') + "kWh  ";
    for (const float v : Idle(25)) line += QString::number(v).rightJustified(7, ' ');
    const QString path = f.file("261025.txt", ImportFixture::lines({"ABB meter file", line}));
    ASSERT_EQ(f.import(path, [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadAbbFile(s, kAutumn, w, p); }),
              FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    ExpectStored(f, "L", {{kAutumn, AsStored(Idle(25)), 25}});
  }
}

// Labelled files whose columns run to a 25th hour, of a meter that writes 0 in the columns a day
// does not use: the day summer time begins (23 values, then 0, 0), beside the meter's next day,
// is its 23 hours, never a day of 24 with every hour from 02:00 one place early. Under labels of
// 24 hours a spring line of 23 values (the line ending, or its INTERVALS saying 23) is the spring
// day, in the day format and the case's metered-load text alike.
TEST(WholeFileLayout, ASpringLineOfTwentyThreeHoursIsThatDayUnderEveryLabelling) {
  const auto numbers = [](const std::vector<float>& v) {
    QStringList t;
    for (const float x : v) t << QString::number(x);
    return t;
  };
  std::vector<float> hours;
  for (int h = 1; h <= 24; ++h) hours.push_back(static_cast<float>(h));
  const std::vector<float> spring(hours.begin(), hours.begin() + 23);
  QStringList to25, to24;
  for (int h = 1; h <= 25; ++h) (h <= 24 ? to24 : to25) << QString::number(h);
  to25 = to24 + to25;
  const struct {
    const char* what;
    QStringList lines;
    Read read;
  } cases[] = {
      {"day format, labels 1-25, written 0 in unused columns",
       {"SINGLECUSTID\tDATE\t" + to25.join('\t'), "L\t2025-03-31\t" + numbers(hours).join('\t') + "\t0",
        "L\t2025-03-30\t" + numbers(spring).join('\t') + "\t0\t0"},
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadDayFile(s, 1, w, p); }},
      {"week-day file, labels 1-25, written 0 in unused columns",
       {"SINGLECUSTID\tYEAR\tWEEKNO\tDAYINWEEK\t" + to25.join('\t'),
        "L\t" + IsoWeekDay(kSpring.addDays(1), "\t") + "\t" + numbers(hours).join('\t') + "\t0",
        "L\t" + IsoWeekDay(kSpring, "\t") + "\t" + numbers(spring).join('\t') + "\t0\t0"},
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, false, 1, w, p); }},
      {"day format, labels 1-24, the line ends after 23",
       {"SINGLECUSTID\tDATE\t" + to24.join('\t'), "L\t2025-03-30\t" + numbers(spring).join('\t')},
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadDayFile(s, 1, w, p); }},
      {"day format, labels 1-24, INTERVALS 23 and an empty 24th cell",
       {"SINGLECUSTID\tDATE\tINTERVALS\t" + to24.join('\t'), "L\t2025-03-30\t23\t" + numbers(spring).join('\t') + "\t"},
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadDayFile(s, 1, w, p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImportFixture f;
    const QString path = f.file("d.txt", ImportFixture::lines(c.lines));
    ASSERT_EQ(f.import(path, c.read), FileOutcome::Stored) << f.messages().join('\n').toStdString();
    ExpectStored(f, "L", {{kSpring, AsStored(spring), 23}});
  }
}

// A cabin month's count of cells tells its meter's clock: an October of 745 cells (more than the
// month's 744 hours in normal time, 31 whole days in local time) is read in local time.
TEST(WholeFileLayout, ACabinMonthIsReadOnTheClockItsCountOfCellsFits) {
  const QDate autumn(2005, 10, 30);
  {
    ImportFixture f;
    kw::test::FakeMeteredWindow w(f.s, f.db());
    // Each cell holds its hour of the day as the meter counts them (1 … 25 on 30 October).
    QByteArray cells;
    for (QDate d(2005, 10, 1); d.month() == 10; d = d.addDays(1)) {
      for (int h = 1; h <= (d == autumn ? 25 : 24); ++h) cells += QByteArray::number(h).rightJustified(7, ' ');
    }
    const QString path = f.file("X510C.dbf", "cabin\r\n" + cells);
    f.prompter().answerFiles({path});
    ImportCabinFiles(w);
    std::vector<float> day, measured;
    for (int h = 1; h <= 25; ++h) measured.push_back(static_cast<float>(h));
    for (int h = 1; h <= 24; ++h) day.push_back(static_cast<float>(h));
    ExpectStored(f, "C",
                 {{autumn.addDays(-1), day},
                  {autumn, AsStored(measured), 25},
                  {autumn.addDays(1), day},
                  {QDate(2005, 10, 31), day}});
    EXPECT_FALSE(f.day("C", QDate(2005, 11, 1)).found);
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join('\n').toStdString();
  }
}

// An hour file adds each line to the hour that its stamp ends: quarter lines out of order within an
// hour, and two meters written time by time (each line one meter's value), are read as in order. A
// line that repeats a customer's reading adds nothing; one that gives another value at the same time
// is refused naming both lines.
TEST(WholeFileLayout, HourFileLinesInAnyOrderAreReadAndOnlyAnotherReadingOfATimeIsRefused) {
  const Read read = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadHourFile(s, 1, w, p); };
  // The quarter lines of 7 May, the hour h holding h, its quarters h − 0.3, h − 0.1, h + 0.1, h + 0.3.
  const auto quarters = [](const std::function<QStringList(const QString&, int, double)>& line) {
    QStringList lines;
    for (int h = 0; h < 24; ++h) {
      QList<int> order{15, 30, 45, 60};
      if (h == 10) order = {15, 45, 30, 60};  // 10:45 before 10:30
      for (const int m : order) {
        const QString stamp = kw::session::WallClock(kMay7, QTime(h, 0)).addSecs(m * 60).toString("yyyy-MM-dd HH:mm");
        lines += line(stamp, h + 1, h + 1 + (m - 37.5) / 75.0);
      }
    }
    return lines;
  };
  std::vector<float> means;
  for (int h = 1; h <= 24; ++h) means.push_back(static_cast<float>(h));
  {
    SCOPED_TRACE("out of order within an hour, each line once");
    ImportFixture f;
    const QString path =
        f.file("h.txt", ImportFixture::lines(QStringList{"DATE\tA"} + quarters([](const QString& t, int, double v) {
                                               return QStringList{t + "\t" + QString::number(v)};
                                             })));
    ASSERT_EQ(f.import(path, read), FileOutcome::Stored) << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.values("A", kMay7), means);
  }
  {
    SCOPED_TRACE("two meters, time by time, a line written twice");
    ImportFixture f;
    const QString path = f.file(
        "h.txt",
        ImportFixture::lines(QStringList{"DATE\tA\tB"} + quarters([](const QString& t, int, double v) {
                               QStringList l{t + "\t" + QString::number(v) + "\t", t + "\t\t" + QString::number(2 * v)};
                               if (t.endsWith("05:30")) l << l[0];
                               return l;
                             })));
    ASSERT_EQ(f.import(path, read), FileOutcome::Stored) << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.values("A", kMay7), means);
    std::vector<float> twice;
    for (const float v : means) twice.push_back(2 * v);
    EXPECT_EQ(f.values("B", kMay7), twice);
  }
  {
    SCOPED_TRACE("another reading of 10:30");
    ImportFixture f;
    QStringList lines{"DATE\tA"};
    lines += quarters([](const QString& t, int, double v) { return QStringList{t + "\t" + QString::number(v)}; });
    lines.insert(45, "2025-05-07 10:30\t99");  // line 46, after 10:45 (43), 10:30 (44) and 11:00 (45)
    const QString path = f.file("h.txt", ImportFixture::lines(lines));
    EXPECT_EQ(f.import(path, read), FileOutcome::Failed);
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages()[0].startsWith(HourGivenTwice(10, kMay7) +
                                           " (the time 2025-05-07 10:30 gives A the value 10.9 on line 44 and 99 on "
                                           "line 46) in file: " +
                                           path + "\n Lineno :46 Line: "))
        << f.messages()[0].toStdString();
    EXPECT_EQ(f.rows(), 0);
  }
}

// A HOBO record written twice adds nothing; another current at the same time is refused naming both
// lines. A workbook's midnight row given twice likewise.
TEST(WholeFileLayout, ARecordGivenTwiceIsReadOnceAndAnotherValueForItIsRefused) {
  const auto hobo = [](const QString& repeat) {
    QStringList lines{"Date\tCurrent"};
    for (int h = 0; h < 48; ++h) {
      const QString stamp = kw::session::WallClock(kMay7, QTime(0, 0)).addSecs(h * 3600).toString("MM/dd/yy HH:mm");
      lines << stamp + "\t" + QString::number(h % 24 + 1);
      if (h == 5) lines << stamp + "\t" + repeat;
    }
    return lines;
  };
  {
    ImportFixture f;
    const LoggerFile read = ReadHOBO(f.file("same.txt", ImportFixture::lines(hobo("6"))));
    EXPECT_FLOAT_EQ(read.days.at(kMay7)[0][5], 6 * 0.23f);
    EXPECT_FLOAT_EQ(read.days.at(kMay7)[0][6], 7 * 0.23f);
  }
  {
    ImportFixture f;
    const QString path = f.file("other.txt", ImportFixture::lines(hobo("8")));
    try {
      ReadHOBO(path);
      ADD_FAILURE() << "read";
    } catch (const ImportError& e) {
      EXPECT_TRUE(e.message().startsWith("Error when reading from HOBO: " + HourGivenTwice(5, kMay7) +
                                         " (the time 05/07/25 05:00 gives the current 6 on line 7 and 8 on line 8) in "
                                         "file: " +
                                         path + "\n Lineno :8 Line: "))
          << e.message().toStdString();
    }
  }
  for (const double repeated : {24.0, 25.0}) {
    SCOPED_TRACE(repeated);
    ImportFixture f;
    kw::common::ExcelRange sheet;
    int row = 10;
    const auto put = [&](const QDateTime& t, double v) {
      kw::common::ExcelCell a, b;
      a.type = kw::common::ExcelCellType::DateTime;
      a.dateTime = t;
      b.type = kw::common::ExcelCellType::Number;
      b.number = v;
      sheet.SetCell(row, 1, a);
      sheet.SetCell(row++, 2, b);
    };
    for (int h = 1; h <= 24; ++h) put(kw::session::WallClock(kMay7, QTime(0, 0)).addSecs(h * 3600), h);
    put(kw::session::WallClock(kMay7.addDays(1)), repeated);  // row 34, the midnight row again
    const FileOutcome outcome = ImportFile(f.s, f.db(), "L.xlsx", {}, [&](DayWriter& w, ImportProgress& p) {
      ReadCustomerSheet(sheet, "L", w, p, "L.xlsx");
    });
    if (repeated == 24) {
      ASSERT_EQ(outcome, FileOutcome::Stored) << f.messages().join('\n').toStdString();
      EXPECT_EQ(f.values("L", kMay7).back(), 24);
      continue;
    }
    EXPECT_EQ(outcome, FileOutcome::Failed);
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages()[0].startsWith(HourGivenTwice(23, kMay7) +
                                           " (rows 33 and 34 end it with 24 and 25) in file: L.xlsx\n Row :34"))
        << f.messages()[0].toStdString();
    EXPECT_EQ(f.rows(), 0);
  }
}

// An hourly climate day that lacks an hour between its first and its closing line, at its start,
// within it or at its end, is stored as the mean of the hours it holds and named in the note, in
// either numbering, never refused with the file nor left out without a word.
TEST(WholeFileLayout, AnHourlyClimateDayMissingAnHourIsStoredAsTheMeanOfTheOthersAndNamed) {
  for (const int lacking : {0, 2, 23}) {
    for (const bool fromOne : {false, true}) {
      SCOPED_TRACE(testing::Message() << "hour " << lacking << (fromOne ? ", 1-24" : ", 0-23"));
      QString text = "DATE\tTEMPERATURE\r\n";
      for (QDate d(2025, 3, 4); d <= QDate(2025, 3, 6); d = d.addDays(1)) {
        for (int h = 0; h < 24; ++h) {
          if (d == QDate(2025, 3, 5) && h == lacking) continue;
          const int n = fromOne ? h + 1 : h;  // numbered 1 to 24, hour 24 is the next date's hour 0
          text +=
              d.addDays(n / 24).toString(Qt::ISODate) + QString(" %1\t%2\r\n").arg(n % 24, 2, 10, QChar('0')).arg(h);
        }
      }
      if (!fromOne) text += "2025-03-07 00\t0\r\n";  // closes 6 March
      const kw::reference::HourlyClimateReading r = kw::reference::ReadHourlyClimateFile(text, "S");
      ASSERT_FALSE(r.fault) << r.fault->message.toStdString();
      ASSERT_EQ(r.days.size(), 3u);
      EXPECT_FLOAT_EQ(r.days.Days()[1].temperature, static_cast<float>(276 - lacking) / 23);
      EXPECT_EQ(r.lacking.stored, 1);
      EXPECT_EQ(r.lacking.firstStored, QDate(2025, 3, 5));
    }
  }
}
