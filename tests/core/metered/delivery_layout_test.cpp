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
using kw::test::PoDay;
using kw::test::PoLine;
using kw::test::PveDay;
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

namespace {

const Read kPo = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadPoFile(s, "PO", w, p); };
const Read kPve = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, true, 1, w, p); };

// A refusal's message begins with `start` and names the line `line`.
void ExpectRefused(ImportFixture& f, FileOutcome outcome, const QString& start, int line) {
  EXPECT_EQ(outcome, FileOutcome::Failed);
  ASSERT_EQ(f.messages().size(), 1);
  EXPECT_TRUE(f.messages()[0].startsWith(start)) << f.messages()[0].toStdString();
  EXPECT_TRUE(f.messages()[0].contains(QString("\n Lineno :%1 Line: ").arg(line))) << f.messages()[0].toStdString();
  EXPECT_EQ(f.rows(), 0);
}

}  // namespace

// A field after the hours that holds 0 on most lines and a small number on a few is a flag, and a
// total that disagrees with its hours is no hour: either way the hours store as written.
TEST(DeliveryLayout, AFlagOrATotalThatDisagreesWithItsHoursCostsNoHour) {
  // Hours of a quarter over 1, 2, … 24 (kWh; MWh in a PO file), 306 in all.
  std::vector<float> quarters = Rising(24);
  for (float& v : quarters) v += 0.25f;
  std::vector<float> mwhQuarters = quarters;
  for (float& v : mwhQuarters) v *= 1000;
  const struct {
    const char* what;
    Read read;
    std::function<QString(const QDate&, int)> line;  // the line of a day, its number from 0
    std::vector<float> stored;
    int decimals = 2;  // as the packing of the day keeps them
  } cases[] = {
      {"PO lines ending ;0, one ;1", kPo,
       [](const QDate& d, int n) { return PoDay(d, Rising(24), {n == 9 ? "1" : "0"}); }, Rising(24)},
      {"PVE lines ending ,0, one ,1", kPve,
       [](const QDate& d, int n) { return PveDay("PO", d, Rising(24), {n == 9 ? "1" : "0"}); }, Rising(24)},
      {"PO lines with their total, one total 307 MWh for hours of 306", kPo,
       [&](const QDate& d, int n) { return PoDay(d, mwhQuarters, {n == 4 ? "307.000" : "306.000"}); }, mwhQuarters, 0},
      {"PVE lines with their total, one total 307 for hours of 306", kPve,
       [&](const QDate& d, int n) { return PveDay("PO", d, quarters, {n == 4 ? "307" : "306"}); }, quarters},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImportFixture f;
    QStringList lines;
    for (int n = 0; n < 14; ++n) lines << c.line(kMay7.addDays(n), n);
    const FileOutcome outcome = f.import(f.file("po.sdv", ImportFixture::lines(lines)), c.read);
    EXPECT_EQ(outcome, FileOutcome::Stored) << f.messages().join('\n').toStdString();
    if (outcome != FileOutcome::Stored) continue;
    for (int n = 0; n < 14; ++n) EXPECT_EQ(f.values("PO", kMay7.addDays(n), c.decimals), c.stored) << n;
  }
}

// Where the lines give their total on some days only, a line without one is one of those days,
// even where its last hour happens to be the total of the hours before it (a pump's one hour of
// 0.1 and its last of 0.1): its hours are its 24. Where every other line gives its total, such a
// line is an hour short and refused.
TEST(DeliveryLayout, ALineWithoutItsTotalAmongLinesThatGiveItOnSomeDaysKeepsItsHours) {
  std::vector<float> pump(24, 0);
  pump[4] = pump[23] = 100;
  const auto sum = [](const std::vector<float>& h) {
    double s = 0;
    for (const float v : h) s += v;
    return s;
  };
  for (const bool pve : {false, true}) {
    for (const bool everyDay : {false, true}) {
      SCOPED_TRACE(QString("%1, totals %2")
                       .arg(pve ? "PVE" : "PO", everyDay ? "on every other day" : "on some days")
                       .toStdString());
      ImportFixture f;
      QStringList lines;
      for (int n = 0; n < 14; ++n) {
        const QDate d = kMay7.addDays(n);
        const std::vector<float> h = n == 6 ? pump : Rising(24);
        QStringList after;
        if (n != 6 && (everyDay || n % 4 == 0))
          after << (pve ? QString::number(sum(h)) : QString::number(sum(h) / 1000.0, 'f', 3));
        lines << (pve ? PveDay("PO", d, h, after) : PoDay(d, h, after));
      }
      const FileOutcome outcome = f.import(
          f.file("po.sdv", ImportFixture::lines(pve ? lines : QStringList{"HD;PO;2025;"} + lines)), pve ? kPve : kPo);
      if (everyDay) {
        EXPECT_EQ(outcome, FileOutcome::Failed);
        ASSERT_EQ(f.messages().size(), 1);
        EXPECT_TRUE(f.messages()[0].contains("the line is an hour short")) << f.messages()[0].toStdString();
        continue;
      }
      ASSERT_EQ(outcome, FileOutcome::Stored) << f.messages().join('\n').toStdString();
      EXPECT_EQ(f.values("PO", kMay7.addDays(6)), pump);
      EXPECT_EQ(f.values("PO", kMay7.addDays(7)), Rising(24));
    }
  }
}

// A star record of a day's last hour written again right after it, its value spelt otherwise, is
// read once; another value there is refused naming both records.
TEST(DeliveryLayout, AStarRecordOfADaysLastHourGivenAgainIsReadOnce) {
  const Read read = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadStarRecordFile(s, 1, w, p); };
  for (const QString again : {"24,0", "25"}) {
    SCOPED_TRACE(again.toStdString());
    ImportFixture f;
    QStringList lines;
    for (const QDate& day : {kMay7, kMay7.addDays(1)}) {
      for (int h = 0; h < 24; ++h) lines << QString("S*%1*%2*%3*").arg(day.toString("dd.MM.yy")).arg(h).arg(h + 1);
      if (day == kMay7) lines << QString("S*%1*23*%2*").arg(day.toString("dd.MM.yy"), again);
    }
    const FileOutcome outcome = f.import(f.file("s.txt", ImportFixture::lines(lines)), read);
    if (again == "25") {
      EXPECT_EQ(outcome, FileOutcome::Failed);
      ASSERT_EQ(f.messages().size(), 1);
      EXPECT_TRUE(f.messages()[0].contains("(records of line 24 and of this line give it 24 and 25)"))
          << f.messages()[0].toStdString();
      EXPECT_TRUE(f.messages()[0].contains("\n Lineno :25 Line: ")) << f.messages()[0].toStdString();
      continue;
    }
    ASSERT_EQ(outcome, FileOutcome::Stored) << f.messages().join('\n').toStdString();
    ExpectStored(f, "S", {{kMay7, Rising(24)}, {kMay7.addDays(1), Rising(24)}});
  }
}

namespace {

// A solar park's hours of a day on its clock: nothing at night, the sun from 07:00 to 17:00 of
// normal time (an hour later by a clock of local time in summer). Each value is that of the hour
// of normal time it measures.
std::vector<float> SolarDay(const QDate& day, bool localClock) {
  const auto sun = [](int normalHour) {
    return normalHour >= 7 && normalHour < 17 ? std::round(40 * std::sin(M_PI * (normalHour + 0.5 - 7) / 10)) : 0.0;
  };
  std::vector<float> v;
  const bool summer = day > kw::session::SummerTimePeriod(day.year()).start.date() &&
                      day < kw::session::SummerTimePeriod(day.year()).end.date();
  if (!localClock || (!summer && ClockChangeOn(day) == ClockChange::None)) {
    for (int h = 0; h < 24; ++h) v.push_back(static_cast<float>(sun(h)));
  } else if (summer) {
    for (int h = 0; h < 24; ++h) v.push_back(static_cast<float>(sun(h - 1)));
  } else if (ClockChangeOn(day) == ClockChange::SkipsAnHour) {
    for (int h = 0; h < 23; ++h) v.push_back(static_cast<float>(sun(h)));  // the normal hours 0 … 22
  } else {
    for (int h = -1; h < 24; ++h) v.push_back(static_cast<float>(sun(h)));  // from 23:00 normal the day before
  }
  return v;
}

}  // namespace

// The lines on the days the clock changes are read by every clock the layout allows; the clock
// that every change line of the meter fits wins, and where both fit, the reading the meter's
// other days support: a solar park's 25th hour of 0 in a column kept for it, or a spring line
// whose total disagrees, is read on the clock its meter keeps. Change lines that tell two clocks
// refuse the file naming both.
TEST(DeliveryLayout, TheChangeLinesOfAMeterAreReadTogetherOnOneClock) {
  const auto total = [](const std::vector<float>& h) {
    double sum = 0;
    for (const float v : h) sum += v;
    return QString::number(sum / 1000.0, 'f', 3);
  };
  // Lines of the days from a week before to a week after each change.
  const auto year = [](const std::function<QString(const QDate&)>& line) {
    QStringList lines;
    for (const QDate& change : {kSpring, kAutumn}) {
      for (int n = -7; n <= 7; ++n) lines << line(change.addDays(n));
    }
    return lines;
  };
  for (const bool local : {true, false}) {
    const std::vector<float> spring = SolarDay(kSpring, local), autumn = SolarDay(kAutumn, local);
    for (const QString zero : {"", "0"}) {
      SCOPED_TRACE(QString("a solar park in %1 time, the 25th column %2")
                       .arg(local ? "local" : "normal", zero.isEmpty() ? "empty" : "0")
                       .toStdString());
      ImportFixture f;
      const QStringList lines = year([&](const QDate& d) {
        const std::vector<float> h = SolarDay(d, local);
        QStringList after;
        for (std::size_t n = h.size(); n < 25; ++n) after << zero;
        return PoDay(d, h, after << total(h));
      });
      ASSERT_EQ(f.import(f.file("po.sdv", ImportFixture::lines(lines)), kPo), FileOutcome::Stored)
          << f.messages().join('\n').toStdString();
      ExpectStored(f, "PO",
                   {{kSpring, AsStored(spring), local ? 23 : 0},
                    {kAutumn, AsStored(autumn), local ? 25 : 0},
                    {kSpring.addDays(1), SolarDay(kSpring.addDays(1), local)}});
    }
  }
  {
    SCOPED_TRACE("a spring line whose total disagrees, totals on some lines, an autumn line of local time");
    ImportFixture f;
    const QStringList lines = year([&](const QDate& d) {
      const int hours = d == kSpring ? 23 : d == kAutumn ? 25 : 24;
      QStringList after;
      if (d == kSpring) after << "0.301";
      if (d.day() % 2 == 0 && hours != 23) after << total(Rising(hours));
      return PoDay(d, Rising(hours), after);
    });
    ASSERT_EQ(f.import(f.file("po.sdv", ImportFixture::lines(lines)), kPo), FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    ExpectStored(f, "PO", {{kSpring, AsStored(Rising(23)), 23}, {kAutumn, AsStored(Rising(25)), 25}});
  }
  for (const bool pve : {false, true}) {
    SCOPED_TRACE(pve ? "PVE: 30 March of normal time, 26 October of local time" : "PO: the same");
    ImportFixture f;
    QStringList lines;
    for (const QDate& d : {kSpring.addDays(-1), kSpring, kAutumn.addDays(-1), kAutumn}) {
      const std::vector<float> h = Rising(d == kAutumn ? 25 : 24);
      lines << (pve ? PveDay("PO", d, h, {QString::number(h.size() * (h.size() + 1) / 2)}) : PoDay(d, h, {total(h)}));
    }
    const int first = pve ? 2 : 3;  // the spring line (a PO file's first line is its heading)
    ExpectRefused(f,
                  f.import(f.file("po.sdv", ImportFixture::lines(pve ? lines : QStringList{"HD;PO;2025;"} + lines)),
                           pve ? kPve : kPo),
                  QString("The lines for %1 (line %2) and %3 (line %4) tell two clocks: the first is read in normal "
                          "time only (24 hours), the second in local time only (25 hours); a meter keeps one clock")
                      .arg(GeneralDate(kSpring))
                      .arg(first)
                      .arg(GeneralDate(kAutumn))
                      .arg(first + 2),
                  first);
  }
}

// Each meter of an ABB import is read on its own clock, learnt from its own lines across the
// files: a meter of normal time beside one of local time, in lines padded to a 25th cell.
TEST(DeliveryLayout, EachMeterOfAnAbbImportKeepsItsOwnClock) {
  const QDate autumn(2026, 10, 25);
  const auto abb = [](const QString& id, const std::vector<float>& hours) {
    QString line = id.leftJustified(20, ' ') + "kWh  ";
    for (const float v : hours) line += QString::number(v).rightJustified(7, ' ');
    return line.leftJustified(200, ' ');
  };
  ImportFixture f;
  kw::test::FakeMeteredWindow w(f.s, f.db());
  QStringList files;
  for (int n = -2; n <= 2; ++n) {
    const QDate d = autumn.addDays(n);
    files << f.file(d.toString("ddMMyy") + ".txt",
                    ImportFixture::lines({"ABB", abb("A", Rising(24)), abb("B", Rising(d == autumn ? 25 : 24))}));
  }
  f.prompter().answerFiles(files);
  ImportAbbFiles(w);
  ExpectStored(f, "A", {{autumn, Rising(24)}, {autumn.addDays(1), Rising(24)}});
  ExpectStored(f, "B", {{autumn, AsStored(Rising(25)), 25}, {autumn.addDays(1), Rising(24)}});
}

// Columns kept for a 25th hour and written 0 on the days that have none: a meter whose spring line
// fills its 24th hour keeps normal time, so the 0 of its autumn line is no hour; a meter of local
// time, or a solar park whose days tell its clock, is read on its own.
TEST(DeliveryLayout, ColumnsToATwentyFifthHourAreReadOnTheClockTheMetersLinesTell) {
  const auto dayFormat = [](const QList<std::pair<QDate, std::vector<float>>>& days) {
    QStringList head{"SINGLECUSTID", "DATE"};
    for (int h = 1; h <= 25; ++h) head << QString::number(h);
    QStringList lines{head.join('\t')};
    for (const auto& [day, hours] : days) {
      QStringList cells{"M", day.toString(Qt::ISODate)};
      for (const float v : hours) cells << QString::number(v);
      while (cells.size() < 27) cells << "0";
      lines << cells.join('\t');
    }
    return ImportFixture::lines(lines);
  };
  const auto tresan = [](const QList<std::pair<QDate, std::vector<float>>>& days) {
    QStringList head{"DUMMY", "TIDSSERIE ID", QString::fromUtf8("ÅR"), "UKE", "DAG"};
    for (int h = 1; h <= 25; ++h) head << QString::number(h);
    QStringList lines{head.join(';')};
    for (const auto& [day, hours] : days) {
      QStringList cells{"M", "", IsoWeekDay(day, ";")};
      for (const float v : hours) cells << QString::number(v);
      while (cells.size() < 30) cells << "0";
      lines << cells.join(';');
    }
    return ImportFixture::lines(lines);
  };
  const struct {
    const char* meter;
    std::function<std::vector<float>(const QDate&)> hours;  // as measured
    bool local;
  } meters[] = {
      {"ordinary, normal time", [](const QDate&) { return Rising(24); }, false},
      {"ordinary, local time", [](const QDate& d) { return Rising(d == kSpring   ? 23
                                                                  : d == kAutumn ? 25
                                                                                 : 24); }, true},
      {"solar, normal time", [](const QDate& d) { return SolarDay(d, false); }, false},
  };
  for (const auto& meter : meters) {
    QList<std::pair<QDate, std::vector<float>>> days;
    for (const QDate& change : {kSpring, kAutumn}) {
      for (int n = -3; n <= 3; ++n) days.append({change.addDays(n), meter.hours(change.addDays(n))});
    }
    for (const bool week : {false, true}) {
      SCOPED_TRACE(QString("%1, %2").arg(meter.meter, week ? "week-day file" : "day format").toStdString());
      ImportFixture f;
      const QString path = f.file("m.txt", week ? tresan(days) : dayFormat(days));
      ASSERT_EQ(f.import(path,
                         [&](TextSource& s, DayWriter& w, ImportProgress& p) {
                           week ? ReadWeekDayFile(s, false, 1, w, p) : ReadDayFile(s, 1, w, p);
                         }),
                FileOutcome::Stored)
          << f.messages().join('\n').toStdString();
      ExpectStored(f, "M",
                   {{kSpring, AsStored(meter.hours(kSpring)), meter.local ? 23 : 0},
                    {kAutumn, AsStored(meter.hours(kAutumn)), meter.local ? 25 : 0},
                    {kAutumn.addDays(1), meter.hours(kAutumn.addDays(1))}});
    }
  }
}

// A line alone on its date tells nothing of what follows its hours: 25 values on an ordinary date
// are refused naming the line, and an autumn line whose 25th value is the total of its 24 hours
// fits either clock in every reader, so it is refused naming both readings.
TEST(DeliveryLayout, ALoneLineThatFitsEitherReadingIsRefusedAlikeInEveryReader) {
  const QDate autumn(2026, 10, 25);
  const QString eitherClock = "The 25 values given for " + GeneralDate(autumn) +
                              ", the day summer time ends, fit either clock: in normal time they are 24 hours and 1 "
                              "more after them, in local time 25 hours";
  std::vector<float> withTotal = Rising(24);
  withTotal.push_back(300);
  const struct {
    const char* what;
    QString name;
    QByteArray text;
    Read read;
    QString refusal;
    int line;
  } cases[] = {
      {"a PO file of one line of 25 hours on an ordinary date", "po.sdv",
       ImportFixture::lines({"HD;PO;2025;", PoDay(kMay7, Rising(25))}), kPo,
       "The line for " + GeneralDate(kMay7) + " does not fit", 2},
      {"a PVE file of one line of 25 hours on an ordinary date", "a.pve",
       ImportFixture::lines({PveDay("PO", kMay7, Rising(25))}), kPve,
       "The line for " + GeneralDate(kMay7) + " does not fit", 1},
      {"a PO line of 26 October 2026 whose 25th value is its total", "po.sdv",
       ImportFixture::lines({"HD;PO;2026;", PoDay(autumn, withTotal)}), kPo, eitherClock, 2},
      {"a PVE line of the same", "a.pve", ImportFixture::lines({PveDay("PO", autumn, withTotal)}), kPve, eitherClock,
       1},
      {"an ABB file of that day alone whose 25th cell is its total", "251026.txt",
       [&] {
         QString line = QString("PO").leftJustified(20, ' ') + "kWh  ";
         for (const float v : withTotal) line += QString::number(v).rightJustified(7, ' ');
         return ImportFixture::lines({"ABB", line});
       }(),
       [](TextSource& s, DayWriter& w, ImportProgress& p) {
         ReadAbbFile(s, *AbbFileDate(s.Path()), w, p, AbbImportLayout({s.Path()}));
       },
       eitherClock, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImportFixture f;
    ExpectRefused(f, f.import(f.file(c.name, c.text), c.read), c.refusal, c.line);
  }
}

// The PO files of one import are one meter's: a local meter's week 13 and week 43 files read
// together read 30 March in local time, which its autumn line tells.
TEST(DeliveryLayout, ThePoFilesOfOneImportAreReadTogether) {
  ImportFixture f;
  kw::test::FakeMeteredWindow w(f.s, f.db());
  const auto week = [&](const QString& name, const QDate& sunday) {
    QStringList lines{"HD;PO;2025;"};
    for (QDate d = sunday.addDays(-6); d <= sunday; d = d.addDays(1)) {
      const std::vector<float> h = Rising(d == kSpring ? 23 : d == kAutumn ? 25 : 24);
      QStringList after;
      for (std::size_t n = h.size(); n < 25; ++n) after << "0";
      double sum = 0;
      for (const float v : h) sum += v;
      lines << PoDay(d, h, after << QString::number(sum / 1000.0, 'f', 3));
    }
    return f.file(name, ImportFixture::lines(lines));
  };
  f.prompter().answerText("PO,1870,H4").answerFiles({week("w13.sdv", kSpring), week("w43.sdv", kAutumn)});
  ImportNordPoolFiles(w);
  EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join('\n').toStdString();
  ExpectStored(f, "PO", {{kSpring, AsStored(Rising(23)), 23}, {kAutumn, AsStored(Rising(25)), 25}});
}

// Hour files of one import tell each other their meter's clock: a file of 30 March that gives the
// hour 02:00–03:00 is of normal time, so the line of 03:00 written twice in a later file of 26
// October is that line again, not the clock's second pass through the hour.
TEST(DeliveryLayout, TheHourFilesOfOneImportTellEachOtherTheirClock) {
  ImportFixture f;
  kw::test::FakeMeteredWindow w(f.s, f.db());
  const auto file = [&](const QString& name, const QDate& change) {
    QStringList lines{"DATE\tA"};
    for (QDate d = change.addDays(-1); d <= change.addDays(1); d = d.addDays(1)) {
      for (int h = 1; h <= 24; ++h) {
        lines << kw::session::WallClock(d).addSecs(h * 3600).toString("yyyy-MM-dd HH:mm") + "\t" + QString::number(h);
        if (d == kAutumn && h == 3) lines << lines.last();
      }
    }
    return f.file(name, ImportFixture::lines(lines));
  };
  w.onAsk = [files = QStringList{file("march.txt", kSpring), file("october.txt", kAutumn)}](TimeSeriesParameters& p) {
    p.Filename = files;
    p.MultiplicationFactor = 1;
    p.Status = 0;
  };
  f.prompter().answer(kw::session::Button::Yes).answer(kw::session::Button::Yes);
  ImportHourFiles(w);
  ExpectStored(f, "A", {{kSpring, Rising(24)}, {kAutumn, Rising(24)}});
}
