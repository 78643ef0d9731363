// What a field of a day line holds, and which clock a file keeps, are facts of the whole delivery:
// every ordinary line of the file, both of its change-date lines, every file of one import. A
// 25th-hour column that ordinary days leave empty or 0 holds that hour on the day summer time
// ends; a total or a status is never an hour; a line that disagrees with its file is refused naming
// it; a cabin month that fits either clock is read on the clock its import tells, or refused; a
// record given again with the same value, in any spelling and order within its day, is read once.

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
#include "session/dates.h"
#include "session/format.h"
#include "session/text.h"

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

QString Total(const std::vector<float>& kwh) {
  double sum = 0;
  for (const float v : kwh) sum += v;
  return QString::number(sum / 1000.0, 'f', 3);
}

struct Expect {
  QDate day;
  std::vector<float> values;
  int mark = 0;
};

void ExpectStored(ImportFixture& f, const QString& id, const std::vector<Expect>& days) {
  for (const Expect& e : days) {
    SCOPED_TRACE(e.day.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(f.values(id, e.day), e.values);
    EXPECT_EQ(f.day(id, e.day).localHours, e.mark);
  }
}

}  // namespace

// Nord Pool PO files of every layout, the lines on both change dates read together.
TEST(DeliveryLayout, NordPoolFieldsAreWhatTheWholeFileHoldsInThem) {
  const Read read = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadPoFile(s, "PO", w, p); };
  const auto withTotal = [](const std::vector<float>& h, const QStringList& between = {}) {
    return Mwh(h) + between << Total(h);
  };
  const QDate oct19(2025, 10, 19);
  const struct {
    const char* what;
    QStringList lines;
    std::vector<Expect> stored;
    QString refusal = {};  // the start of the message, naming the line that follows
    int line = 0;
  } cases[] = {
      {"a 25th-hour column left empty before the total, local time",
       {PoLine(kMay7, withTotal(Rising(24), {""})), PoLine(kSpring, withTotal(Rising(23), {"", ""})),
        PoLine(kAutumn, withTotal(Rising(25)))},
       {{kSpring, AsStored(Rising(23)), 23}, {kAutumn, AsStored(Rising(25)), 25}, {kMay7, Rising(24)}}},
      {"a 25th-hour column left empty before the total, normal time",
       {PoLine(kMay7, withTotal(Rising(24), {""})), PoLine(kSpring, withTotal(Rising(24), {""})),
        PoLine(kAutumn, withTotal(Rising(24), {""}))},
       {{kSpring, Rising(24)}, {kAutumn, Rising(24)}}},
      {"a 25th-hour column written 0, the 25th hour given on 26 October",
       {PoLine(kMay7, Mwh(Rising(24)) << "0"), PoLine(kAutumn, Mwh(Rising(25)))},
       {{kAutumn, AsStored(Rising(25)), 25}}},
      {"a status after the total on some lines, normal time",
       {PoLine(kMay7, withTotal(Rising(24)) << "OK"), PoLine(kMay7.addDays(1), withTotal(Rising(24))),
        PoLine(kSpring, withTotal(Rising(24)) << "OK"), PoLine(kAutumn, withTotal(Rising(24)))},
       {{kSpring, Rising(24)}, {kAutumn, Rising(24)}}},
      {"a status after the total on some lines, local time",
       {PoLine(kMay7, withTotal(Rising(24)) << "OK"), PoLine(kMay7.addDays(1), withTotal(Rising(24))),
        PoLine(kSpring, withTotal(Rising(23))), PoLine(kAutumn, withTotal(Rising(25)) << "OK")},
       {{kSpring, AsStored(Rising(23)), 23}, {kAutumn, AsStored(Rising(25)), 25}}},
      {"25 values on an ordinary date among lines of 24",
       {PoLine(kMay7, Mwh(Rising(24))), PoLine(kMay7.addDays(1), Mwh(Rising(24))),
        PoLine(kMay7.addDays(2), Mwh(Rising(24))), PoLine(oct19, Mwh(Rising(25)))},
       {},
       "The line for " + GeneralDate(oct19) +
           " does not fit the layout of the file's lines (24 hours): field 25 holds a value where the file's other "
           "lines hold none; a day of 24 hours is never read as a shorter or longer one",
       5},
      {"a line an hour short among lines with their total",
       {PoLine(kMay7, withTotal(Rising(24))), PoLine(kMay7.addDays(1), withTotal(Rising(24))),
        PoLine(oct19, withTotal(Rising(23)))},
       {},
       "The line for " + GeneralDate(oct19) +
           " does not fit the layout of the file's lines (24 hours and the day's total): its last value 0.276 is the "
           "total of the hours before it, where the file's other lines give their total after their hours: the line "
           "is an hour short; a day of 24 hours is never read as a shorter or longer one",
       4},
      {"an empty third hour on 30 March of a file in normal time",
       {PoLine(kMay7, Mwh(Rising(24))), PoLine(kSpring, Mwh(Rising(24)).replaceInStrings("0.003", "")),
        PoLine(kAutumn, Mwh(Rising(24)))},
       {},
       "Missing data for hour 3",
       3},
      {"a line on 26 October that fits neither clock",
       {PoLine(kMay7, Mwh(Rising(24))), PoLine(kAutumn, Mwh(Rising(27)))},
       {},
       "The 27 values given for " + GeneralDate(kAutumn) +
           ", the day summer time ends, fit neither clock: in normal time they would be 24 hours and 3 more after "
           "them (field 25 holds a value where the file's other lines hold none), in local time 25 hours and 2 more "
           "after them (field 26 holds a value where the file's other lines hold none); the file's other lines give "
           "24 hours",
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImportFixture f;
    const QString path = f.file("po.sdv", ImportFixture::lines(QStringList{"HD;PO;2025;"} + c.lines));
    const FileOutcome outcome = f.import(path, read);
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(outcome, FileOutcome::Failed);
      ASSERT_EQ(f.messages().size(), 1);
      EXPECT_TRUE(
          f.messages()[0].startsWith(c.refusal + " in file: " + path + QString("\n Lineno :%1 Line: ").arg(c.line)))
          << f.messages()[0].toStdString();
      EXPECT_EQ(f.rows(), 0);
      continue;
    }
    ASSERT_EQ(outcome, FileOutcome::Stored) << f.messages().join('\n').toStdString();
    ExpectStored(f, "PO", c.stored);
  }
}

// PVE lines read by the whole file: a 25th-hour column left empty before the total is the 25th hour
// on the day summer time ends, and the spring line of the same meter is its 23 hours.
TEST(DeliveryLayout, PveChangeLinesAreReadTogetherByTheFilesLayout) {
  const auto pve = [](const QDate& day, const std::vector<float>& hours, const QStringList& between) {
    QStringList cells{"", "L", IsoWeekDay(day, ",")};
    double sum = 0;
    for (const float v : hours) {
      cells << QString::number(v);
      sum += v;
    }
    return (cells + between << QString::number(sum)).join(',');
  };
  ImportFixture f;
  const QString path =
      f.file("a.pve", ImportFixture::lines({pve(kMay7, Rising(24), {""}), pve(kSpring, Rising(23), {"", ""}),
                                            pve(kAutumn, Rising(25), {})}));
  ASSERT_EQ(f.import(path, [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, true, 1, w, p); }),
            FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  ExpectStored(f, "L", {{kMay7, Rising(24)}, {kSpring, AsStored(Rising(23)), 23}, {kAutumn, AsStored(Rising(25)), 25}});

  // A line an hour short, its total where its last hour should stand, before the lines that give
  // their total after their hours: refused naming it.
  ImportFixture g;
  const QDate may6 = kMay7.addDays(-1);
  const QString shortLine = g.file("b.pve", ImportFixture::lines({pve(may6, Rising(23), {}), pve(kMay7, Rising(24), {}),
                                                                  pve(kMay7.addDays(1), Rising(24), {})}));
  EXPECT_EQ(
      g.import(shortLine, [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, true, 1, w, p); }),
      FileOutcome::Failed);
  ASSERT_EQ(g.messages().size(), 1);
  EXPECT_TRUE(g.messages()[0].startsWith("The line for " + GeneralDate(may6) +
                                         " does not fit the layout of the file's lines (24 hours and the day's "
                                         "total): its last value 276 is the total of the hours before it"))
      << g.messages()[0].toStdString();
  EXPECT_TRUE(g.messages()[0].contains("\n Lineno :1 Line: ")) << g.messages()[0].toStdString();
  EXPECT_EQ(g.rows(), 0);
}

// ABB files imported together: the ordinary day's file shows that the cell after the hours is the
// day's total, so the same cell on the day summer time ends is no 25th hour.
TEST(DeliveryLayout, AbbFilesOfOneImportTellEachOthersLayout) {
  const QDate autumn(2026, 10, 25);
  const auto abb = [](const std::vector<float>& hours, const QString& after) {
    QString line = QString("L").leftJustified(20, ' ') + "kWh  ";
    for (const float v : hours) line += QString::number(v).rightJustified(7, ' ');
    return line + after.rightJustified(7, ' ');
  };
  ImportFixture f;
  kw::test::FakeMeteredWindow w(f.s, f.db());
  const QString before = f.file("a241026.txt", ImportFixture::lines({"ABB", abb(Rising(24), "300.0")}));
  const QString change = f.file("a251026.txt", ImportFixture::lines({"ABB", abb(Rising(24), "300.0")}));
  f.prompter().answerFiles({before, change});
  ImportAbbFiles(w);
  ExpectStored(f, "L", {{autumn.addDays(-1), Rising(24)}, {autumn, Rising(24)}});
}

// Cabin months whose cells fit a meter on local time: read in local time where the import tells
// it, refused naming each clock's reading where nothing does; never stored shifted.
TEST(DeliveryLayout, ACabinMonthIsReadOnTheClockItsImportTellsOrRefused) {
  // Each cell holds its hour of the day as a meter on local time counts them.
  const auto cells = [](const QDate& first, std::size_t count) {
    QByteArray text;
    std::size_t n = 0;
    for (QDate d = first; n < count; d = d.addDays(1)) {
      const int hours = ClockChangeOn(d) == ClockChange::RepeatsAnHour ? 25
                        : ClockChangeOn(d) == ClockChange::SkipsAnHour ? 23
                                                                       : 24;
      for (int h = 1; h <= hours && n < count; ++h, ++n) text += QByteArray::number(h).rightJustified(7, ' ');
    }
    return "cabin\r\n" + text;
  };
  const QDate march(2005, 3, 1), october(2005, 10, 1);
  {
    SCOPED_TRACE("October read out on the 30th, 721 cells, alone");
    ImportFixture f;
    kw::test::FakeMeteredWindow w(f.s, f.db());
    const QString path = f.file("X510C.dbf", cells(october, 721));
    f.prompter().answerFiles({path});
    ImportCabinFiles(w);
    EXPECT_EQ(f.rows(), 0);
    ASSERT_FALSE(f.messages().isEmpty());
    EXPECT_TRUE(f.messages()[0].contains("The 721 cells of the file " + path +
                                         " fit either clock: in normal time they make 30 whole days and end "
                                         "within the day " +
                                         GeneralDate(QDate(2005, 10, 31)) +
                                         " (after hour 1), in local time, with 25 cells on " +
                                         GeneralDate(QDate(2005, 10, 30)) + ", 30 whole days"))
        << f.messages().join('\n').toStdString();
  }
  {
    SCOPED_TRACE("March of 743 and an October of 744 beside an October of 745");
    ImportFixture f;
    kw::test::FakeMeteredWindow w(f.s, f.db());
    f.prompter().answerFiles({f.file("X503C.dbf", cells(march, 743)), f.file("X510C.dbf", cells(october, 744)),
                              f.file("X410C.dbf", cells(QDate(2004, 10, 1), 745))});
    ImportCabinFiles(w);
    ExpectStored(f, "C",
                 {{QDate(2005, 3, 27), AsStored(Rising(23)), 23},
                  {QDate(2005, 3, 31), Rising(24)},
                  {QDate(2005, 10, 30), AsStored(Rising(25)), 25},
                  {QDate(2005, 10, 30).addDays(-1), Rising(24)}});
    EXPECT_FALSE(f.day("C", QDate(2005, 10, 31)).found);
  }
}

// The clock a cabin month tells rests on its count of cells, whatever its line ends, heading, blanks
// after a line's last whole cell or end-of-file mark; a month its own import refuses (bytes no text
// holds, damaged UTF-8) tells nothing.
TEST(DeliveryLayout, ACabinMonthTellsItsClockByItsCellsInAnyLayout) {
  ImportFixture f;
  // `count` cells, `perLine` a line, each line followed by `end`.
  const auto cells = [](int count, int perLine, const QByteArray& end) {
    QByteArray text;
    for (int i = 1; i <= count; ++i) {
      text += QByteArray::number(i % 100).rightJustified(7, ' ');
      if (i % perLine == 0 || i == count) text += end;
    }
    return text;
  };
  // October 2005: 745 cells are whole days only in local time, 744 fit either clock.
  const QHash<QString, bool> local{{kw::session::CaselessId("C"), true}}, untold;
  const struct {
    const char* layout;
    QByteArray october;
    QHash<QString, bool> clocks;
  } layouts[] = {
      {"CR LF", "cabin\r\n" + cells(745, 20, "\r\n"), local},
      {"LF", "cabin\n" + cells(745, 20, "\n"), local},
      {"CR", "cabin\r" + cells(745, 20, "\r"), local},
      {"one line without a line end", "cabin\r\n" + cells(745, 745, ""), local},
      {"empty lines between", "cabin\r\n" + cells(745, 33, "\r\n\n\r"), local},
      {"a last part cell", "cabin\r\n" + cells(744, 20, "\r\n") + "\t 5", local},
      {"blanks after each line's cells", "cabin\r\n" + cells(744, 20, " \t  \r\n"), untold},
      {"DOS end-of-file marks", "cabin\r\n" + cells(745, 20, "\r\n") + "\x1A\x1A", local},
      {"a heading of any bytes", QByteArray("\xEF\xBB\xBF\x03\x00\xFF\x1A\x80\r\n", 10) + cells(745, 20, "\r\n"),
       local},
      {"a heading of any length", QByteArray(3 << 20, 'x') + "\r\n" + cells(745, 20, "\r\n"), local},
  };
  const QString october = f.file("X510C.dbf", {});
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.layout);
    f.file("X510C.dbf", l.october);
    EXPECT_EQ(CabinImportClocks({october}), l.clocks);
  }
  // A March of 744 cells tells normal time, against the October's local time.
  f.file("X510C.dbf", "cabin\r\n" + cells(745, 20, "\r\n"));
  const struct {
    const char* march;
    QByteArray cell;  // one cell of it
    QHash<QString, bool> clocks;
  } marches[] = {
      {"read", "      7", untold},
      {"refused for a byte no text holds", "  \x01   ", local},
      {"refused as damaged UTF-8", "\xC3\xB8\xC3\xB8\xF8  ", local},
  };
  for (const auto& m : marches) {
    SCOPED_TRACE(m.march);
    const QString march = f.file("X503C.dbf", "cabin\r\n" + cells(743, 20, "\r\n") + m.cell + "\r\n");
    EXPECT_EQ(CabinImportClocks({october, march}), m.clocks);
  }
}

// A record given again with the same value, spelt otherwise or out of order within its day, is
// read once; a file in normal time gives the third hour of the day summer time ends once.
TEST(DeliveryLayout, ARecordGivenAgainWithTheSameValueIsReadOnceInEveryReader) {
  {
    SCOPED_TRACE("star records 1.5 and 1.50; normal time, 26 October's hour 2 written twice");
    ImportFixture f;
    QStringList lines;
    for (const QDate& day : {kSpring, kMay7, kAutumn}) {
      for (int h = 0; h < 24; ++h) {
        const QString date = day.toString("dd.MM.yy");
        lines << QString("S*%1*%2*%3").arg(date).arg(h).arg(h == 5 ? "1.5" : QString::number(h + 1));
        if (day == kMay7 && h == 5) lines << QString("S*%1*5*1.50").arg(date);
        if (day == kAutumn && h == 2) lines << lines.last();
      }
    }
    ASSERT_EQ(f.import(f.file("s.txt", ImportFixture::lines(lines)),
                       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadStarRecordFile(s, 1, w, p); }),
              FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    std::vector<float> day = Rising(24);
    day[5] = 1.5f;
    ExpectStored(f, "S", {{kMay7, day}, {kAutumn, day}, {kSpring, day}});
  }
  {
    SCOPED_TRACE("HOBO quarter records of 10:00 and 10:15 swapped, and 10:00 given again later");
    // Each hour's value is the current of its earliest record, whatever the records' order.
    ImportFixture f;
    QStringList lines{"Date\tCurrent"};
    for (int q = 0; q < 96; ++q) {
      const int at = q == 40 ? 41 : q == 41 ? 40 : q;  // 10:15 before 10:00
      const QString stamp = kw::session::WallClock(kMay7, QTime(0, 0)).addSecs(at * 900).toString("MM/dd/yy HH:mm");
      lines << stamp + "\t" + QString::number(at / 4 + 1 + (at % 4) * 0.01);  // the earliest of an hour counts
      if (q == 45) lines << lines[42];                                        // 10:00 again, after 11:15
    }
    const LoggerFile read = ReadHOBO(f.file("h.txt", ImportFixture::lines(lines)));
    for (int h = 0; h < 24; ++h)
      EXPECT_FLOAT_EQ(read.days.at(kMay7)[0][static_cast<std::size_t>(h)], (h + 1) * 0.23f) << h;
    EXPECT_EQ(read.from, kw::session::WallClock(kMay7, QTime(0, 0)));
    EXPECT_EQ(read.to, kw::session::WallClock(kMay7, QTime(23, 0)));  // the last hour's first record
  }
  {
    SCOPED_TRACE("SmartReader currents 4.40 and 4.4");
    ImportFixture f;
    QStringList lines{"SmartReader export", "Time;I1;I2;I3"};
    for (int h = 0; h <= 24; ++h) {
      const QString stamp = kw::session::WallClock(kMay7).addSecs(h * 3600).toString("yyyy-MM-dd HH:mm");
      lines << stamp + (h == 5 ? ";4.40;1;1" : ";1;1;1");
      if (h == 5) lines << stamp + ";4.4;1;1";
    }
    const LoggerFile read = ReadSmartReader(f.file("s.asc", ImportFixture::lines(lines)), Coupling::Single);
    EXPECT_FLOAT_EQ(read.days.at(kMay7)[0][5], 4.4f * 0.23f);
    EXPECT_FLOAT_EQ(read.days.at(kMay7)[0][6], 0.23f);
  }
  {
    SCOPED_TRACE("an hour file's quarter lines of 00:15 and 00:00 swapped");
    ImportFixture f;
    QStringList lines{"DATE\tA"};
    for (int q = 1; q <= 2 * 96; ++q) {
      const QDateTime end = kw::session::WallClock(kMay7).addSecs(q * 900);
      lines << end.toString("yyyy-MM-dd HH:mm") + "\t" + QString::number(((q - 1) / 4) % 24 + 1);
      if (q == 97) lines.swapItemsAt(lines.size() - 1, lines.size() - 2);  // 00:15 before 00:00
    }
    ASSERT_EQ(f.import(f.file("h.txt", ImportFixture::lines(lines)),
                       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadHourFile(s, 1, w, p); }),
              FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    ExpectStored(f, "A", {{kMay7, Rising(24)}, {kMay7.addDays(1), Rising(24)}});
  }
  {
    SCOPED_TRACE("a workbook's hour row given again with the same value");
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
    for (int h = 1; h <= 24; ++h) {
      put(kw::session::WallClock(kMay7, QTime(0, 0)).addSecs(h * 3600), h);
      if (h == 7) put(kw::session::WallClock(kMay7, QTime(7, 0)), 7);
    }
    ASSERT_EQ(ImportFile(f.s, f.db(), "L.xlsx", {},
                         [&](DayWriter& w, ImportProgress& p) { ReadCustomerSheet(sheet, "L", w, p, "L.xlsx"); }),
              FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.values("L", kMay7), Rising(24));
  }
  {
    SCOPED_TRACE("an hour file in normal time, 26 October's 03:00 line written twice");
    ImportFixture f;
    QStringList lines{"DATE\tA"};
    for (const QDate& day : {kSpring, kAutumn}) {
      for (int h = 1; h <= 24; ++h) {
        const QString stamp = kw::session::WallClock(day).addSecs(h * 3600).toString("yyyy-MM-dd HH:mm");
        lines << stamp + "\t" + QString::number(h);
        if (day == kAutumn && h == 3) lines << lines.last();
      }
    }
    ASSERT_EQ(f.import(f.file("h.txt", ImportFixture::lines(lines)),
                       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadHourFile(s, 1, w, p); }),
              FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    ExpectStored(f, "A", {{kSpring, Rising(24)}, {kAutumn, Rising(24)}});
  }
}

namespace {

// A logger's records through 26 October at `minutes` apart, on its clock: each record's current is
// its hour's number as measured (the first pass through 02:00–03:00 the third hour, the second the
// fourth on a clock of local time), from 25 October 00:00 to 27 October 24:00 of the clock.
QStringList LoggerRecords(int minutes, bool localClock, const QString& pattern, const QString& separator,
                          const QString& after) {
  QStringList lines;
  for (const QDate& day : {kAutumn.addDays(-1), kAutumn, kAutumn.addDays(1)}) {
    const int hours = localClock && day == kAutumn ? 25 : 24;
    for (int m = 0; m < hours; ++m) {
      const int clockHour = hours == 25 && m >= 3 ? m - 1 : m;
      for (int t = 0; t < 60; t += minutes) {
        lines << kw::session::WallClock(day, QTime(clockHour, t)).toString(pattern) + separator +
                     QString::number(m + 1) + after;
      }
    }
  }
  return lines;
}

}  // namespace

// A logger at quarter or half hours goes through 02:00–03:00 twice on 26 October on a clock of
// local time: each pass is read by the order of the records, and the day holds both. A clock of
// normal time runs on: moved into local time, its records of 01:00–03:00 are both passes.
TEST(DeliveryLayout, ALoggerAtAnyIntervalStoresBothPassesOfTheHourRepeated) {
  const struct {
    const char* name;
    QStringList head;
    const char* pattern;
    const char* separator;
    const char* after;
    std::function<LoggerFile(const QString&)> read;
  } loggers[] = {
      {"SmartReader",
       {"SmartReader export", "Time;I1;I2;I3"},
       "yyyy-MM-dd HH:mm",
       ";",
       ";0;0",
       [](const QString& path) { return ReadSmartReader(path, Coupling::Single); }},
      {"HOBO", {"Date\tCurrent"}, "MM/dd/yy HH:mm", "\t", "", [](const QString& path) { return ReadHOBO(path); }},
  };
  for (const auto& logger : loggers) {
    for (const int minutes : {15, 30, 60}) {
      for (const bool local : {true, false}) {
        SCOPED_TRACE(testing::Message() << logger.name << " every " << minutes << " minutes, "
                                        << (local ? "local" : "normal") << " time");
        ImportFixture f;
        const QString path =
            f.file("4711.asc", ImportFixture::lines(logger.head + LoggerRecords(minutes, local, logger.pattern,
                                                                                logger.separator, logger.after)));
        LoggerFile read;
        try {
          read = logger.read(path);
        } catch (const ImportError& e) {
          ADD_FAILURE() << e.message().toStdString();
          continue;
        }
        // In local time: the measured hours, the two passes summed. In normal time the local day
        // begins with the normal hour 23:00 of the day before, and its third hour holds the normal
        // hours 01:00 and 02:00.
        std::vector<float> hours = local ? AsStored(Rising(25)) : Rising(24);
        if (!local) {
          hours = {24, 1, 2 + 3};
          for (int h = 4; h <= 24; ++h) hours.push_back(static_cast<float>(h));
        }
        ASSERT_TRUE(read.days.count(kAutumn));
        for (std::size_t h = 0; h < 24; ++h)
          EXPECT_FLOAT_EQ(read.days.at(kAutumn)[0][h], hours[h] * 0.23f) << "hour " << h + 1;
        EXPECT_EQ(read.clockChanges.count(kAutumn), 1u);
      }
    }
  }
}

