#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "import_fixture.h"
#include "metered/logger_readers.h"
#include "metered/record_readers.h"
#include "scoped_environment.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/hvector.h"

using namespace kw::metered;
using kw::test::ImportFixture;

namespace {

// A HOBO CSV export: a title line, quoted titles holding commas, a "#" column, a date-time title
// with its zone, 12-hour times and event columns.
QStringList HoboCsv() {
  QStringList l{"\"Plot Title: 10234567\"",
                "\"#\",\"Date Time, GMT+01:00\",\"Current, Amps (LGR S/N: 10234567, SEN S/N: 10234567)\","
                "\"Coupler Detached (LGR S/N: 10234567)\",\"End Of File (LGR S/N: 10234567)\""};
  int n = 0;
  const auto record = [&](const QDateTime& t, const QString& current, const QString& event = {}) {
    l << QString("%1,%2,%3,%4,").arg(++n).arg(t.toString("MM/dd/yy hh:mm:ss AP"), current, event);
  };
  const QDateTime start = kw::session::WallClock(QDate(2004, 3, 7), QTime(14, 0));
  record(start, "10");
  record(start.addSecs(1800), "99");  // a second record in the hour is passed over
  record(start.addSecs(3600), "-5");  // stored as 0, counted in the total
  record(start.addSecs(4000), "", "Logged");
  for (int h = 2; h <= 34; ++h) record(start.addSecs(h * 3600), "1");
  return l;
}

}  // namespace

TEST(LoggerImport, ReadsHoboCsvExportsRecordByRecordOntoTheirOwnDays) {
  ImportFixture f;
  const QString path = f.file("hobo.csv", ImportFixture::lines(HoboCsv()));
  const LoggerFile hobo = ReadHOBO(path);
  EXPECT_EQ(hobo.serialNo, "HOBO");
  EXPECT_EQ(hobo.from, kw::session::WallClock(QDate(2004, 3, 7), QTime(14, 0)));
  EXPECT_EQ(hobo.to, kw::session::WallClock(QDate(2004, 3, 9), QTime(0, 0)));
  EXPECT_EQ(hobo.DaysSpanned(), 3);
  EXPECT_NEAR(hobo.totals[0], (10 - 5 + 33) * 0.23, 1e-9);
  EXPECT_EQ(LoggerCustomerId(hobo, 1), "HOBO-1/2004-03-7");
  EXPECT_EQ(HoboSummary(hobo, path, 1), "Data read from date:" + kw::session::GeneralDate(hobo.from) +
                                            "\n          to date: " + kw::session::GeneralDate(hobo.to) +
                                            "\n Filnavn: " + path + "\n Energy KWh: 8.7");
  const std::vector<ImportDay> days = LoggerChannelDays(hobo, 1, 1);
  ASSERT_EQ(days.size(), 3u);
  std::vector<float> first(24, -100);
  first[14] = 2.3f;
  first[15] = 0;
  for (size_t h = 16; h < 24; ++h) first[h] = 0.23f;
  EXPECT_EQ(days[0].day, QDate(2004, 3, 7));
  EXPECT_EQ(std::vector<float>(days[0].values.begin(), days[0].values.begin() + 24), first);
  EXPECT_EQ(days[2].day, QDate(2004, 3, 9)) << "the midnight record opens its own day";

  // The tab-separated export: "Current" in the second and third titles reads the third.
  const QString tabbed = f.file(
      "hobo.txt", ImportFixture::lines({"Date\tCurrent 1\tCurrent 2", "03/07/04 14:00\t1\t2", "03/08/04 15\t1\t4"}));
  EXPECT_NEAR(ReadHOBO(tabbed).totals[0], 6 * 0.23, 1e-9);
  const QString none = f.file("none.txt", ImportFixture::lines({"Date\tVolt\tTemp\tCurrent", "03/07/04 14\t1\t2\t3"}));
  EXPECT_NEAR(ReadHOBO(none).totals[0], 3 * 0.23, 1e-9) << "a current column after the third is found too";
  const QString missing = f.file("missing.txt", ImportFixture::lines({"Date\tVolt\tTemp", "03/07/04 14\t1\t2"}));
  try {
    ReadHOBO(missing);
    FAIL();
  } catch (const ImportError& e) {
    EXPECT_EQ(e.message(), "Column 'Current' is missing in file, please replace file");
  }
  const QString bad = f.file("bad.txt", ImportFixture::lines({"Date\tCurrent", "03/07/04 14\t1", "13/45/04 14\t1"}));
  try {
    ReadHOBO(bad);
    FAIL();
  } catch (const ImportError& e) {
    EXPECT_TRUE(e.message().startsWith("Error when reading from HOBO: Invalid time stamp: 13/45/04 14 in file: " + bad +
                                       "\n Lineno :3 Line: "))
        << e.message().toStdString();
  }
}

TEST(LoggerImport, SmartReaderFilesByCouplingAndSummerTime) {
  ImportFixture f;
  // The heading layout of ten lines; a "C" after the first character of line 10 adds a cell.
  QStringList lines{"Logger", "Serial\t4711",     "x", "Start\t2004-03-27 00:00", "End\t2004-03-29 00:00", "x",
                    "x",      "Cabin 12 heating", "x", "Time\tC1\tC2\tC3"};
  // 27 to 29 March 2004, summer time beginning on the 28th at 02:00.
  for (int h = 0; h < 48; ++h) {
    const QDateTime t = kw::session::WallClock(QDate(2004, 3, 27)).addSecs(h * 3600);
    lines << t.toString("yyyy-MM-dd HH:mm") + (h == 24 ? ";x;0;3;8" : ";x;5;5;5");
  }
  const QString path = f.file("4711.asc", ImportFixture::lines(lines));
  const LoggerFile hot = ReadSmartReader(path, Coupling::HotWater);
  EXPECT_EQ(hot.serialNo, "4711");
  EXPECT_EQ(hot.heading, "Cabin 12 heating");
  const std::vector<ImportDay> days = LoggerChannelDays(hot, 1, 1);
  ASSERT_EQ(days.size(), 3u);
  // All three currents: the largest; else the first that flows.
  EXPECT_NEAR(days[0].values[0], 1.15, 1e-6);
  EXPECT_NEAR(days[1].values[0], 0.69, 1e-6);
  // The hour summer time skips is 0; the record stamped 02:00 fills 03:00.
  EXPECT_EQ(days[1].values[2], 0);
  EXPECT_NEAR(days[1].values[3], 1.15, 1e-6);
  EXPECT_EQ(days[2].day, QDate(2004, 3, 29)) << "the last record, moved an hour on";
  EXPECT_TRUE(LoggerChannelDays(hot, 2, 1).empty());

  const LoggerFile single = ReadSmartReader(path, Coupling::Single);
  EXPECT_NEAR(single.totals[2], (47 * 5 + 8) * 0.23, 1e-9);
  EXPECT_TRUE(
      SmartReaderSummary(single, path, Coupling::Single, 2)
          .endsWith("\n Energy in phase 1 KWh: 108.1\n Energy in phase 2 KWh: 109.5\n Energy in phase 3 KWh: 111.8"))
      << SmartReaderSummary(single, path, Coupling::Single, 2).toStdString();
  const LoggerFile three = ReadSmartReader(path, Coupling::ThreePhase);
  EXPECT_NEAR(LoggerChannelDays(three, 1, 1)[0].values[0], 15 * 0.23 * std::sqrt(3.0), 1e-5);
}

TEST(CustomerSheetImport, ClosesEachDayAtItsMidnightRowAndSaysWhichDaysHadNone) {
  ImportFixture f(false);
  kw::common::ExcelRange sheet;
  const auto row = [&sheet](int r, const QDateTime& t, double value) {
    kw::common::ExcelCell a;
    a.type = kw::common::ExcelCellType::DateTime;
    a.dateTime = t;
    sheet.SetCell(r, 1, a);
    kw::common::ExcelCell b;
    b.type = kw::common::ExcelCellType::Number;
    b.number = value;
    sheet.SetCell(r, 2, b);
  };
  // Row 10 at midnight is no hour of a day; 2 January lacks its 05:00 row; 3 January ends
  // without its midnight row.
  const QDateTime jan1 = kw::session::WallClock(QDate(2005, 1, 1));
  int r = 10;
  row(r++, jan1, 99);
  for (int h = 1; h <= 24; ++h) row(r++, jan1.addSecs(h * 3600), h);
  for (int h = 1; h <= 24; ++h) {
    if (h != 5) row(r++, jan1.addSecs((24 + h) * 3600), 2);
  }
  for (int h = 1; h <= 6; ++h) row(r++, jan1.addSecs((48 + h) * 3600), 3);
  QList<QDate> leftOut;
  ASSERT_EQ(ImportFile(f.s, f.db(), "AMTR01.xlsx", {},
                       [&](DayWriter& w, ImportProgress& p) {
                         leftOut = ReadCustomerSheet(sheet, "AMTR01", w, p, "AMTR01.xlsx");
                       }),
            FileOutcome::Stored);
  std::vector<float> first;
  for (int h = 1; h <= 24; ++h) first.push_back(static_cast<float>(h));
  EXPECT_EQ(f.values("AMTR01", QDate(2005, 1, 1)), first);
  std::vector<float> second(24, 2);
  second[4] = -100;
  EXPECT_EQ(f.values("AMTR01", QDate(2005, 1, 2)), second);
  EXPECT_EQ(leftOut, QList<QDate>{QDate(2005, 1, 3)});
  EXPECT_EQ(f.rows(), 2);

  kw::common::ExcelCell text;
  text.type = kw::common::ExcelCellType::Text;
  text.text = "n/a";
  sheet.SetCell(20, 2, text);
  const QStringList before = f.dump();
  EXPECT_EQ(
      ImportFile(f.s, f.db(), "AMTR01.xlsx", {},
                 [&](DayWriter& w, ImportProgress& p) { ReadCustomerSheet(sheet, "AMTR01", w, p, "AMTR01.xlsx"); }),
      FileOutcome::Failed);
  EXPECT_EQ(f.dump(), before);
  EXPECT_TRUE(f.messages().last().startsWith("Not a number: n/a in file: AMTR01.xlsx\n Row :20 Column: B"))
      << f.messages().last().toStdString();
}

// A logger's current that its day cannot hold beside the day's other hours (a spike of 4.3e8 A,
// 1e8 kWh/h, beside hours of 2.3 to 7.8 kWh/h) is refused where the day is read, naming the record that
// holds it, the current as written and its date; a day of a spike beside hours without current
// reads back as written and is read.
TEST(LoggerImport, ACurrentItsDayCannotHoldIsRefusedAtItsRecord) {
  const struct {
    const char* name;
    QStringList head;
    const char* pattern;
    const char* separator;
    std::function<LoggerFile(const QString&)> read;
  } loggers[] = {
      {"Smartreader",
       {"SmartReader export", "Time;I1;I2;I3"},
       "yyyy-MM-dd HH:mm",
       ";",
       [](const QString& path) { return ReadSmartReader(path, Coupling::Single, 1); }},
      {"HOBO", {"Date\tCurrent"}, "MM/dd/yy HH:mm", "\t", [](const QString& path) { return ReadHOBO(path); }},
  };
  const QDate day(2004, 3, 9);
  // A meter's error codes too: 9999999 A or 1e6 A beside hours of 10 … 34 A would read them back
  // as one current.
  for (const auto& logger : loggers) {
    for (const QString other : {"10", "10.5", "0"}) {
      for (const QString spike : {"434782609", "9999999", "1000000"}) {
        // Beside currents of whole amperes 1e6 A rounds the hours by 7.6 units of their last digit,
        // as the store rounds a logger's night beside its day; beside currents of tenths (below) by
        // 76.
        if (other == "10" && spike == "1000000") continue;
        SCOPED_TRACE(testing::Message() << logger.name << " beside " << other.toStdString() << " "
                                        << spike.toStdString());
        ImportFixture f;
        QStringList lines = logger.head;
        for (int h = 0; h <= 24; ++h) {
          const QString current = h == 5 ? spike : other == "0" ? other : QString::number(other.toDouble() + h);
          lines << kw::session::WallClock(day, QTime(0, 0)).addSecs(h * 3600).toString(logger.pattern) +
                       logger.separator + current + (QString(logger.separator) == ";" ? ";1;1" : "");
        }
        const QString path = f.file("4711.asc", ImportFixture::lines(lines));
        const int spikeLine = static_cast<int>(logger.head.size()) + 6;
        if (other == "0") {
          EXPECT_FLOAT_EQ(logger.read(path).days.at(day)[0][5], spike.toFloat() * 0.23f);
          continue;
        }
        try {
          logger.read(path);
          ADD_FAILURE() << "read";
        } catch (const ImportError& e) {
          EXPECT_TRUE(e.message().startsWith(QString("Error when reading from %1: The current %4 of customer %2-1/"
                                                     "2004-03-9 on %3, hour 6, cannot be stored beside the day's other "
                                                     "values: with it, ")
                                                 .arg(logger.name, logger.name == QString("HOBO") ? "HOBO" : "4711",
                                                      kw::session::GeneralDate(day), spike)))
              << e.message().toStdString();
          EXPECT_TRUE(e.message().contains(QString("\n Lineno :%1 Line: %2").arg(spikeLine).arg(lines[spikeLine - 1])))
              << e.message().toStdString();
        }
      }
    }
  }
}

// Loggers on wide-span meters: a pump's standby currents of hundredths of an ampere beside its two
// hours of 434.783 A, a solar park's night currents beside its day of up to 1300 A. Each hour is
// known to the thousandth of an ampere its current is written to (0.00023 kWh/h), not to the digits
// of its product by 0.23: the day is read, and the store takes it as every day of its span, each
// hour within half a code step.
TEST(LoggerImport, WideSpanMetersAreStoredFromEveryLogger) {
  const QDate day(2004, 3, 9);
  const auto pump = [](int h) { return h == 7 || h == 8 ? QString("434.783") : QString("0.0%1").arg(13 + h % 10); };
  const auto solar = [](int h) {
    return h >= 9 && h < 16 ? QString::number(1300 - 90 * std::abs(h - 12), 'f', 3) : QString("0.0%1").arg(9 + h % 9);
  };
  const struct {
    const char* pattern;
    const char* head;
    const char* separator;
    const char* tail;
    std::function<LoggerFile(const QString&)> read;
  } loggers[] = {
      {"yyyy-MM-dd HH:mm", "Time;I1;I2;I3", ";", ";0;0",
       [](const QString& path) { return ReadSmartReader(path, Coupling::Single, 1); }},
      {"MM/dd/yy HH:mm", "Date\tCurrent", "\t", "", [](const QString& path) { return ReadHOBO(path); }},
  };
  for (const auto& logger : loggers) {
    for (const auto& current : {std::function<QString(int)>(pump), std::function<QString(int)>(solar)}) {
      ImportFixture f;
      QStringList lines{logger.head};
      if (QString(logger.separator) == ";") lines.prepend("SmartReader export");
      for (int h = 0; h <= 24; ++h)
        lines << kw::session::WallClock(day, QTime(0, 0)).addSecs(h * 3600).toString(logger.pattern) +
                     logger.separator + current(h % 24) + logger.tail;
      SCOPED_TRACE(lines.join(' ').toStdString());
      const LoggerFile read = logger.read(f.file("4711.asc", ImportFixture::lines(lines)));
      ASSERT_EQ(read.days.count(day), 1u);
      for (const ImportDay& d : LoggerChannelDays(read, 1, 1)) {
        const std::vector<float> back = *kw::session::DecodeHVector(kw::session::EncodeHVector(
            std::span<const float>(d.values).first(24), kw::session::ValuesKnown::ToUnit(d.unit)));
        const auto [low, high] = std::minmax_element(d.values.begin(), d.values.begin() + 24);
        for (size_t h = 0; h < 24; ++h) EXPECT_NEAR(back[h], d.values[h], (*high - *low) / 65534 * 0.51) << h;
      }
    }
  }
}

// A HOBO export of 1 A currents with one hour of 1e17 A and its last four hours unrecorded: beside
// the missing hours every measured hour would read back as missing. Refused at the spike's record.
TEST(LoggerImport, ASpikeBesideHoursTheLoggerLeftUnrecordedIsRefusedAtItsRecord) {
  ImportFixture f;
  const QDate day(2004, 3, 9);
  QStringList lines{"Date\tCurrent"};
  for (int h = 0; h < 20; ++h)
    lines << kw::session::WallClock(day, QTime(h, 0)).toString("MM/dd/yy HH:mm") + "\t" + (h == 5 ? "1e17" : "1");
  lines << kw::session::WallClock(day.addDays(1), QTime(0, 0)).toString("MM/dd/yy HH:mm") + "\t1";
  try {
    ReadHOBO(f.file("4712.asc", ImportFixture::lines(lines)));
    ADD_FAILURE() << "read";
  } catch (const ImportError& e) {
    EXPECT_TRUE(e.message().startsWith(
        "Error when reading from HOBO: The current 1e17 of customer HOBO-1/2004-03-9 on " +
        kw::session::GeneralDate(day) +
        ", hour 6, cannot be stored beside the day's "
        "other values: with it, the current 1 of hour 1 (line 2), stored as 0.23, would read back as -100, a "
        "missing value in file: "))
        << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("\n Lineno :7 Line: " + lines[6])) << e.message().toStdString();
  }
}

TEST(LoggerImport, AHoboExportTellsTheOrderOfItsDatesByItsStamps) {
  // Hourly records from 1 February 2026 23:00 to 3 February 01:00 in every order an export writes,
  // and a month's records month first (days above 12).
  const auto hobo = [](ImportFixture& f, const QString& name, const QString& pattern, const QDate& first, int hours) {
    QStringList lines{"Date Time\tCurrent"};
    for (int h = 0; h < hours; ++h)
      lines << kw::session::WallClock(first, QTime(23, 0)).addSecs(h * 3600).toString(pattern) + "\t1";
    return f.file(name, ImportFixture::lines(lines));
  };
  const struct {
    const char* pattern;
    QDate first;
    int hours;
    StampOrder order;
  } exports[] = {
      {"MM/dd/yy HH:mm:ss", QDate(2026, 2, 1), 27, StampOrder::MonthDayYear},
      {"dd/MM/yy HH:mm:ss", QDate(2026, 2, 1), 27, StampOrder::DayMonthYear},
      {"yy/MM/dd HH:mm:ss", QDate(2026, 2, 1), 27, StampOrder::YearMonthDay},
      {"yy/MM/dd hh:mm:ss AP", QDate(2020, 7, 24), 27, StampOrder::YearMonthDay},
      {"MM/dd/yyyy HH:mm", QDate(2026, 2, 1), 27, StampOrder::MonthDayYear},
      {"dd/MM/yy HH:mm", QDate(2026, 1, 10), 24 * 30, StampOrder::DayMonthYear},
      {"MM/dd/yy HH:mm", QDate(2026, 1, 10), 24 * 30, StampOrder::MonthDayYear},
  };
  for (const auto& e : exports) {
    SCOPED_TRACE(e.pattern);
    ImportFixture f;
    const QString path = hobo(f, "hobo.txt", e.pattern, e.first, e.hours);
    kw::session::DateOrderAnswers answers;
    EXPECT_EQ(HoboStampOrder(path, f.prompter(), answers), e.order);
    EXPECT_TRUE(f.prompter().questions().isEmpty());
    const LoggerFile read = ReadHOBO(path, e.order);
    EXPECT_EQ(read.from, kw::session::WallClock(e.first, QTime(23, 0)));
    const QDateTime last = kw::session::WallClock(e.first, QTime(23, 0)).addSecs((e.hours - 1) * 3600);
    EXPECT_EQ(read.to, last);
    EXPECT_EQ(read.DaysSpanned(), e.first.daysTo(last.date()) + 1);
  }
  // The logger's own order is what a file read without the command takes.
  ImportFixture f;
  const QString dayFirst = hobo(f, "d.txt", "dd/MM/yy HH:mm", QDate(2026, 2, 1), 27);
  EXPECT_EQ(ReadHOBO(dayFirst).from, kw::session::WallClock(QDate(2026, 1, 2), QTime(23, 0)));
}

TEST(LoggerImport, SmartReaderRecordsStampedAsThisMachineWritesGeneralDatesLandOnTheirOwnDays) {
  // "01.02.2026 01.00.00": the time written with "." is no date of 1 January … 15 January.
  for (const QLocale& locale :
       {QLocale(QLocale::Danish, QLocale::Denmark), QLocale(QLocale::Finnish, QLocale::Finland)}) {
    const kw::test::LocaleGuard scoped(locale);
    SCOPED_TRACE(locale.name().toStdString());
    ImportFixture f;
    QStringList lines{"SmartReader export", "Time;I1;I2;I3"};
    for (int h = 0; h < 14 * 24; ++h)
      lines << kw::session::GeneralDate(kw::session::WallClock(QDate(2026, 2, 1)).addSecs(h * 3600 + 900)) + ";1;2;3";
    const QString path = f.file("4711.asc", ImportFixture::lines(lines));
    CommandDateOrders orders;
    const kw::session::DateReading dates = kw::session::MeasuredDates(orders.OfFile(f.prompter(), path));
    EXPECT_TRUE(f.prompter().questions().isEmpty());
    const LoggerFile read = ReadSmartReader(path, Coupling::Single, 1, dates);
    EXPECT_EQ(read.from, kw::session::WallClock(QDate(2026, 2, 1), QTime(0, 15)));
    EXPECT_EQ(read.to, kw::session::WallClock(QDate(2026, 2, 14), QTime(23, 15)));
    EXPECT_EQ(read.days.size(), 14u);
  }
}
