#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "climate_files.h"
#include "metered/local_days.h"
#include "reference/climate_sheet_reader.h"
#include "reference/climate_text_readers.h"
#include "reference/climate_xml_reader.h"
#include "session/format.h"

using namespace kw::reference;

namespace {

// The days read, as "station date=temperature".
QStringList Days(const ClimateReading& r) {
  QStringList out;
  for (const ImportedDay& d : r.days.Days())
    out << r.days.Stations()[d.station] + " " + QDate::fromJulianDay(d.day).toString(Qt::ISODate) + "=" +
               QString::number(d.temperature);
  return out;
}

// The fault's line and the first line of its message.
QString Fault(const ClimateReading& r) {
  if (!r.fault) return "none";
  return QString::number(r.fault->line) + ": " + r.fault->message.section('\n', 0, 0);
}

}  // namespace

TEST(ClimateTextFile, ReadsYearFirstDatesOnlyAndNamesTheLineOfAnyOther) {
  struct Case {
    const char* date;
    const char* read;  // the day stored, or the fault
  };
  const Case cases[] = {
      {"2006-01-05", "S 2006-01-05=1.5"},
      {"2006.01.05", "S 2006-01-05=1.5"},
      {"2006-1-5", "S 2006-01-05=1.5"},
      {"2006-01-05 00:00", "S 2006-01-05=1.5"},
      {"05.01.2006", "2: Invalid date in file: "},  // day first
      {"20060105", "2: Invalid date in file: "},    // no separators
      {"2006-02-30", "2: Invalid date in file: "},  // no such day
      {"2006-13-01", "2: Invalid date in file: "},
  };
  for (const Case& c : cases) {
    const QString text = QString("DATE\tTEMPERATURE\r\n2006-01-01\t1\r\n%1\t1.5\r\n").arg(c.date);
    const ClimateReading r = ReadClimateTextFile(text, "S");
    const QString read = r.ok() ? Days(r).last() : Fault(r);
    EXPECT_EQ(read, c.read) << c.date;
  }
}

TEST(ClimateTextFile, StoresAMissingTemperatureAsADayWithoutOneAndChecksTheRange) {
  const QString ok =
      "CLIMATEID\tDATE\tTEMPERATURE\r\n"
      "6910\t2006-01-01\t-\r\n"
      "6910\t2006-01-02\t\r\n"
      "6910\t2006-01-03\t-100\r\n"
      "6911\t2006-01-04\t150\r\n"
      "6911\t2006-01-05\t-3,25";  // a decimal comma, no line end
  ClimateReading r = ReadClimateTextFile(ok, "OTHER");
  // "-" and an empty value are days the station did not measure, stored as the mark -100.
  EXPECT_EQ(Days(r), QStringList({"6910 2006-01-01=-100", "6910 2006-01-02=-100", "6910 2006-01-03=-100",
                                  "6911 2006-01-04=150", "6911 2006-01-05=-3.25"}));
  EXPECT_EQ(r.lines, 5);

  for (const char* value : {"150.1", "-100.5", "warm"}) {
    r = ReadClimateTextFile(
        QString("CLIMATEID\tDATE\tTEMPERATURE\r\n6910\t2006-01-01\t1\r\n6910\t2006-01-02\t%1\r\n").arg(value), "");
    ASSERT_TRUE(r.fault) << value;
    EXPECT_EQ(r.fault->message, QString("Invalid Value of Column in file: \n Lineno: 2\n Value: %1\n Column: "
                                        "TEMPERATURE\n Line: 6910\t2006-01-02\t%1\n Please correct the error. \n All "
                                        "updates from the import are canceled.")
                                    .arg(value));
  }
}

TEST(ClimateTextFile, EndsAtAnEmptyDateOrLineAndTakesTheGivenStationWithoutAColumn) {
  // Separated by ";" without a tab; the lines after the empty date are not read.
  ClimateReading r = ReadClimateTextFile(u"DATE;TEMPERATURE\n2006-01-01;1\n;2\n2006-01-03;3\n", "6910");
  EXPECT_EQ(Days(r), QStringList{"6910 2006-01-01=1"});
  r = ReadClimateTextFile(u"DATE\tTEMPERATURE\r\n2006-01-01\t1\r\n  \r\n2006-01-03\t3\r\n", "6910");
  EXPECT_EQ(Days(r), QStringList{"6910 2006-01-01=1"});
  // The label line ends at its first comma.
  r = ReadClimateTextFile(u"DATE\tTEMPERATURE,\tREMARK\r\n2006-01-01\t1\tcold, clear\r\n", "6910");
  EXPECT_EQ(Days(r), QStringList{"6910 2006-01-01=1"});
  // No station at all is no line to store.
  EXPECT_EQ(Fault(ReadClimateTextFile(u"DATE\tTEMPERATURE\r\n2006-01-01\t1\r\n", "")), "1: Invalid station in file: ");

  EXPECT_EQ(Fault(ReadClimateTextFile(u"", "S")), "0: No fields in file !");
  EXPECT_EQ(Fault(ReadClimateTextFile(u"\tDATE\r\n2006-01-01\t1\r\n", "S")), "0: No fields in file !");
  // Without a date or a temperature column nothing can be stored.
  for (const char* labels : {"CLIMATEID\tTEMPERATURE", "CLIMATEID\tDATE", "DATE\ttemperature"}) {
    r = ReadClimateTextFile(QString(labels) + "\r\n6910\t2006-01-01\r\n", "S");
    EXPECT_TRUE(Fault(r).startsWith("0: The first line of the file must name a date column")) << labels;
  }
}

namespace {

// Hourly lines of whole days from `first`, numbered 0 to 23, or 1 to 24 with hour 24 written as
// hour 0 of the next date; the temperature of hour h of day k is 50 k + h.
QString HourLines(const QDate& first, int days, bool fromOne, const QString& labels = "DATE\tTEMPERATURE") {
  QString text = labels + "\r\n";
  for (int k = 0; k < days; ++k) {
    for (int h = fromOne ? 1 : 0; h <= (fromOne ? 24 : 23); ++h) {
      const QDate date = first.addDays(k + h / 24);
      text += date.toString("yyyy-MM-dd") + QString(" %1\t%2\r\n").arg(h % 24, 2, 10, QChar('0')).arg(50 * k + h);
    }
  }
  return text;
}

}  // namespace

TEST(HourlyClimateFile, WritesTheMeanOfEveryWholeCalendarDayInEitherNumbering) {
  const QDate first(2006, 1, 30);
  // Hour h of day k holds 50 k + h: the mean of hours 0..23 of day k is 50 k + 11.5, of hours
  // 1..24 50 k + 12.5. The first and the last day of a file are days like any other: stored when
  // they hold their hours, as the mean of those they hold when lacking up to six, else named only.
  const QString next = "2006-02-02 00\t150\r\n";                        // the first hour of a fourth day
  const QString noon = "2006-02-01 01\t101\r\n2006-02-01 12\t112\r\n";  // a third day cut at noon
  struct Case {
    const char* file;
    QString text;
    QStringList days;
    int lines;        // the hour lines read, all of them counted whatever days they give
    int stored = 0;   // days stored lacking hours
    int leftOut = 0;  // days the file begins or ends within, left out for lacking more than six
    int marked = 0;   // days lacking more than six within the file, stored without a temperature
  };
  const Case cases[] = {
      {"0-23, three days",
       HourLines(first, 3, false),
       {"S 2006-01-30=11.5", "S 2006-01-31=61.5", "S 2006-02-01=111.5"},
       72},
      // ... and the fourth day's first hour, a day of one hour.
      {"0-23, three days and the next hour 0",
       HourLines(first, 3, false) + next,
       {"S 2006-01-30=11.5", "S 2006-01-31=61.5", "S 2006-02-01=111.5"},
       73,
       0,
       1},
      // Begins at 6 on the first day (the mean of hours 6..23) and ends at noon on the third, which
      // lacks the ten hours from 02:00 to noon: a day the station did not measure.
      {"0-23, begun and ended within a day",
       HourLines(first, 2, false).remove(QRegularExpression("2006-01-30 0[0-5]\t\\d+\r\n")) + "2006-02-01 00\t100\r\n" +
           noon,
       {"S 2006-01-30=14.5", "S 2006-01-31=61.5", "S 2006-02-01=-100"},
       45,
       1,
       0,
       1},
      // Hours 1..24: each day's hour 24 is the next date's hour 0.
      {"1-24, three days",
       HourLines(first, 3, true, "date\tTemperature"),
       {"S 2006-01-30=12.5", "S 2006-01-31=62.5", "S 2006-02-01=112.5"},
       72},
      // ... without its first line: the first day is the mean of its hours 2..24.
      {"1-24, three days without the first line",
       HourLines(first, 3, true).remove(QRegularExpression("2006-01-30 01\t1\r\n")),
       {"S 2006-01-30=13", "S 2006-01-31=62.5", "S 2006-02-01=112.5"},
       71,
       1},
      // Nothing tells the numbering (either lacks 22 hours, and a first line of hour 1 proves
      // nothing): read 0 to 23, the first day lacks its hour 0, the third the hours 2 to 11.
      {"1-24, two days and a third cut at noon",
       HourLines(first, 2, true) + noon,
       {"S 2006-01-30=12", "S 2006-01-31=" + QString::number((24 + 1426) / 24.0f), "S 2006-02-01=-100"},
       50,
       1,
       0,
       1},
      // Hours 1..24 written as 1 to 24 of the day itself.
      {"1-24, hour 24 as written",
       HourLines(first, 1, true).replace("2006-01-31 00\t24", "2006-01-30 24\t24"),
       {"S 2006-01-30=12.5"},
       24},
  };
  for (const Case& c : cases) {
    const HourlyClimateReading r = ReadHourlyClimateFile(c.text, "S");
    ASSERT_TRUE(r.ok()) << c.file << ": " << Fault(r).toStdString();
    EXPECT_EQ(Days(r), c.days) << c.file;
    EXPECT_EQ(r.lines, c.lines) << c.file;
    EXPECT_EQ(r.lacking.stored, c.stored) << c.file;
    EXPECT_EQ(r.lacking.leftOut, c.leftOut) << c.file;
    EXPECT_EQ(r.lacking.marked, c.marked) << c.file;
  }

  // Stations of a CLIMATEID column, dates with other separators and an empty value (no measured
  // value); each station's next hour 0 is a day of one hour. A: 1 and 2 by turns; B: -4, empty,
  // then -2 (the mean of 23 hours).
  QString stations = "climateid\tDATE\tTEMPERATURE\r\n";
  for (int h = 0; h < 24; ++h) {
    const QString hour = QString("\t2006.01.01.%1\t").arg(h, 2, 10, QChar('0'));
    stations += "A" + hour + QString::number(1 + h % 2) + "\r\n";
    stations += "B" + hour + (h == 0 ? "-4" : h == 1 ? "" : "-2") + "\r\n";
  }
  stations += "A\t2006.01.02.00\t50\r\nC\t2006.01.01.00\t7\r\nB\t2006.01.02.00\t50\r\n";
  const HourlyClimateReading r = ReadHourlyClimateFile(stations, "S");
  EXPECT_EQ(Days(r), QStringList({"A 2006-01-01=1.5", "B 2006-01-01=" + QString::number(-48.0f / 23)}));
  EXPECT_EQ(r.lacking.stored, 1);
  EXPECT_EQ(r.lacking.leftOut, 3);

  EXPECT_EQ(Fault(ReadHourlyClimateFile(u"DATE\tVALUE\r\n2006-01-01 00\t1\r\n", "S")),
            "1: Invalid Field in file: VALUE");
  EXPECT_EQ(Fault(ReadHourlyClimateFile(u"DATE\tTEMPERATURE\r\n", "S")), "0: No data in file !");
  EXPECT_EQ(Fault(ReadHourlyClimateFile(u"\r\n2006-01-01 00\t1\r\n", "S")), "0: No fields in file !");
  EXPECT_EQ(Fault(ReadHourlyClimateFile(u"DATE\tTEMPERATURE\r\n2006-01-01 00\t1\r\n2006-02-30 01\t1\r\n", "S")),
            "2: Invalid date in file: ");
  EXPECT_EQ(Fault(ReadHourlyClimateFile(u"DATE\tTEMPERATURE\r\n2006-01-01 25\t1\r\n", "S")),
            "1: Invalid date in file: ");
  // Each part of the date and the hour is a whole number: read by its leading digits "1x" was the
  // 1st (or hour 1, which dropped the day and told "0 records").
  for (const QString stamp : {"2006-01-1x 05", "2006-01-15 1x", "2006-0x-15 05", "20x6-01-15 05", "2006-01-15 "}) {
    EXPECT_EQ(Fault(ReadHourlyClimateFile("DATE\tTEMPERATURE\r\n2006-01-15 04\t1\r\n" + stamp + "\t1\r\n", "S")),
              "2: Invalid date in file: ")
        << stamp.toStdString();
  }
}

// Whether hours are numbered 0 to 23 or 1 to 24 (hour 24 written as hour 0 of the next date) is
// told by the whole file, never by its first line alone: an hour 24, the numbering in which the
// lines fill whole days (a day missing within the file, the hour the clock skips on the day summer
// time begins), then the first and last lines. A file that tells neither is read 0 to 23, and the
// note says so. Hour h of day k holds 50 k + h, as in HourLines.
TEST(HourlyClimateFile, TheNumberingOfTheHoursIsToldByTheWholeFile) {
  const QDate first(2006, 1, 30);
  const auto without = [](QString text, const QString& pattern) {
    return text.remove(QRegularExpression("(" + pattern + ")\t\\d+\r\n"));
  };
  const QString numbered0to23 = "S 2006-01-30=12|S 2006-01-31=61.5|S 2006-02-01=111.5";
  struct Case {
    const char* file;
    QString text;
    bool fromOne;
    bool told;
    QString days;  // "|"-separated
  };
  const Case cases[] = {
      // Hour 0 of the first day missing: its first line is hour 1, its last the third day's hour 23.
      {"0-23 without the first line", without(HourLines(first, 3, false), "2006-01-30 00"), false, false,
       numbered0to23},
      // ... and no line of the second day: the gap ends and begins whole days only numbered 0 to 23.
      {"0-23 without the first line and a day", without(HourLines(first, 3, false), "2006-01-(30 00|31 \\d\\d)"), false,
       true, "S 2006-01-30=12|S 2006-02-01=111.5"},
      // Hours 1..24 without the first and the last line, and no line of the second day.
      {"1-24 without the first and last lines and a day",
       without(HourLines(first, 3, true), "2006-01-30 01|2006-01-31 (0[1-9]|[12]\\d)|2006-02-01 00|2006-02-02 00"),
       true, true, "S 2006-01-30=13|S 2006-02-01=112"},
      // A first line of hour 0 and a last line of hour 0 alone on its date: either numbering fills
      // as many days, and the file is read 0 to 23.
      {"hour 0 at both ends", "DATE\tTEMPERATURE\r\n2006-01-30 00\t0\r\n" + HourLines(first, 3, true).mid(18), false,
       false, "S 2006-01-30=11.5|S 2006-01-31=60.4167|S 2006-02-01=110.417"},
  };
  for (const Case& c : cases) {
    const HourlyClimateReading r = ReadHourlyClimateFile(c.text, "S");
    ASSERT_TRUE(r.ok()) << c.file << ": " << Fault(r).toStdString();
    EXPECT_EQ(r.fromOne, c.fromOne) << c.file;
    EXPECT_EQ(r.numberingTold, c.told) << c.file;
    EXPECT_EQ(Days(r).join('|'), c.days) << c.file;
    EXPECT_EQ(HourlyImportNote(r).endsWith(
                  "The file does not tell whether its hours are numbered 0 to 23 or 1 to 24 (hour 24 written as hour "
                  "0 of the next date): they are read as 0 to 23, hour 0 the first hour of its date."),
              !c.told)
        << c.file;
  }

  // A station logging local time, from the second hour of 25 March 2006 to the hour before the last
  // of 27 March: the day summer time begins lacks the clock's 02:00–03:00, which the file names
  // hour 2 numbered 0 to 23, hour 3 numbered 1 to 24. Each day holds 5 an hour.
  for (const bool fromOne : {false, true}) {
    QString text = "DATE\tTEMPERATURE\r\n";
    for (QDate d(2006, 3, 25); d <= QDate(2006, 3, 27); d = d.addDays(1)) {
      for (int h = 0; h < 24; ++h) {
        if ((d == QDate(2006, 3, 25) && h == 0) || (d == QDate(2006, 3, 27) && h == 23) ||
            (d == QDate(2006, 3, 26) && h == 2))
          continue;
        const int n = fromOne ? h + 1 : h;
        text += d.addDays(n / 24).toString("yyyy-MM-dd") + QString(" %1\t5\r\n").arg(n % 24, 2, 10, QChar('0'));
      }
    }
    const HourlyClimateReading r = ReadHourlyClimateFile(text, "S");
    EXPECT_EQ(r.fromOne, fromOne);
    EXPECT_TRUE(r.numberingTold) << fromOne;
    EXPECT_EQ(Days(r), QStringList({"S 2006-03-25=5", "S 2006-03-26=5", "S 2006-03-27=5"})) << fromOne;
    EXPECT_EQ(r.lacking.stored, 2) << fromOne;
  }
}

// The numbering is told by what the file proves, its first and last lines alone proving nothing:
// the hour the clock goes through twice on the day summer time ends, given twice with two values,
// is that numbering's hour 02:00–03:00 (hour 2 numbered 0 to 23, hour 3 numbered 1 to 24) and
// weighs as the hour it skips in spring does; where nothing tells, the file is read 0 to 23 and the
// note says so. Station logs of local time; each hour of a day holds 10 + its day of the month, the
// second pass through 02:00–03:00 of 26 October 2025 30.
TEST(HourlyClimateFile, TheNumberingIsToldByWhatTheFileProves) {
  const auto log = [](const QDate& first, const QDate& last, bool fromOne, bool dropFirst, bool dropLast) {
    QStringList lines;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
      for (int c = 0; c < 24; ++c) {
        const int passes = kw::metered::ClockChangeOn(d) == kw::metered::ClockChange::RepeatsAnHour && c == 2 ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
          const int n = fromOne ? c + 1 : c;
          lines << d.addDays(n / 24).toString("yyyy-MM-dd") +
                       QString(" %1	%2").arg(n % 24, 2, 10, QChar('0')).arg(pass == 0 ? 10 + d.day() : 30);
        }
      }
    }
    if (dropFirst) lines.removeFirst();
    if (dropLast) lines.removeLast();
    return "DATE\tTEMPERATURE\r\n" + lines.join("\r\n") + "\r\n";
  };
  QStringList october;
  for (int d = 20; d <= 31; ++d)
    october << QString("S 2025-10-%1=%2").arg(d).arg(d == 26 ? QString::number(static_cast<float>(24 * 36 + 30) / 25)
                                                               : QString::number(10 + d));
  const struct {
    const char* file;
    QString text;
    bool fromOne;
    bool told;
    QStringList days;
  } cases[] = {
      // Hours 1 to 24 without the closing hour 0 of 1 November: either numbering lacks an hour at
      // one end, and hour 3 given twice on 26 October tells 1 to 24 (read 0 to 23, it was refused
      // as the hour 03:00–04:00 given twice). 31 October is the mean of its 23 hours.
      {"1-24 October without its closing line", log({2025, 10, 20}, {2025, 10, 31}, true, false, true), true, true,
       october},
      // Hours 0 to 23 without the first hour: hour 2 given twice tells 0 to 23.
      {"0-23 October without its first line", log({2025, 10, 20}, {2025, 10, 31}, false, true, false), false, true,
       october},
      // Hours 0 to 23 lacking the first and the last hour: its first line, hour 1, proves nothing
      // (read 1 to 24 every day was an hour late, 1 March 11.04 for 11).
      {"0-23 March lacking its first and last hours", log({2025, 3, 1}, {2025, 3, 3}, false, true, true), false,
       false, QStringList{"S 2025-03-01=11", "S 2025-03-02=12", "S 2025-03-03=13"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const HourlyClimateReading r = ReadHourlyClimateFile(c.text, "S");
    ASSERT_TRUE(r.ok()) << Fault(r).toStdString();
    EXPECT_EQ(r.fromOne, c.fromOne);
    EXPECT_EQ(r.numberingTold, c.told);
    EXPECT_EQ(Days(r), c.days);
    EXPECT_EQ(HourlyImportNote(r).contains("The file does not tell whether its hours are numbered 0 to 23 or 1 to 24"),
              !c.told);
  }
}

// A spreadsheet saves a stamp of its h:mm format with a one-digit hour ("2006-01-15 7:00"): the
// digit before the ":" is the hour, and such a file gives the days of its two-digit twin. A digit
// before any other mark is still no hour.
TEST(HourlyClimateFile, AnHourOfOneDigitBeforeItsTimeIsThatHour) {
  const QString twoDigits = HourLines(QDate(2006, 1, 30), 3, false);
  QString spreadsheet = twoDigits;
  spreadsheet.replace(QRegularExpression(" 0?(\\d+)\t"), " \\1:00\t");
  ASSERT_TRUE(spreadsheet.contains("2006-01-31 7:00\t")) << spreadsheet.left(200).toStdString();
  const ClimateReading r = ReadHourlyClimateFile(spreadsheet, "S");
  ASSERT_TRUE(r.ok()) << Fault(r).toStdString();
  EXPECT_EQ(Days(r), Days(ReadHourlyClimateFile(twoDigits, "S")));
  EXPECT_EQ(Days(r), QStringList({"S 2006-01-30=11.5", "S 2006-01-31=61.5", "S 2006-02-01=111.5"}));
  EXPECT_EQ(r.lines, 72);
  for (const QString stamp : {"2006-01-15 7-00", "2006-01-15 7x", "2006-01-15 :7"}) {
    EXPECT_EQ(Fault(ReadHourlyClimateFile("DATE\tTEMPERATURE\r\n2006-01-15 04\t1\r\n" + stamp + "\t1\r\n", "S")),
              "2: Invalid date in file: ")
        << stamp.toStdString();
  }
}

// Worked by hand: a day of the hours 0, 1, … 23 has the mean 11.5, of twice that 23; hours 1 to
// 23 give 12, the hours but 13 give 263 / 23 = 11.4348, hours 6 to 23 give 14.5. An hour marked
// missing (-100) is an hour lacking like one without a line: 23 hours of 10 and one of -100 give
// 10, not 130 / 24 = 5.42; a day lacking seven night hours, or holding one hour alone, is a day
// without a temperature.
// Each file is read numbered 0 to 23 and 1 to 24: both give the same days.
TEST(HourlyClimateFile, WholeDaysBeforeAndAfterAGapAndMissingHoursLeftOut) {
  const float none = NAN;
  std::vector<float> rise(24), twice(24), tens(24, 10), marks(24, -100);
  for (int h = 0; h < 24; ++h) {
    rise[static_cast<size_t>(h)] = static_cast<float>(h);
    twice[static_cast<size_t>(h)] = 2.0f * static_cast<float>(h);
  }
  const auto changed = [](std::vector<float> day, int from, int to, float v) {
    for (int h = from; h <= to; ++h) day[static_cast<size_t>(h)] = v;
    return day;
  };
  struct Case {
    const char* file;
    std::vector<std::vector<float>> days;  // from 30 March 2006
    QStringList read;
    int stored = 0;  // days stored lacking hours
    int marked = 0;  // days stored without a temperature for lacking more than six
  };
  const Case cases[] = {
      {"a missing day", {rise, {}, twice}, {"S 2006-03-30=11.5", "S 2006-04-01=23"}},
      // A day lacking an hour within the file is the mean of the hours it holds.
      {"a day without its first hour",
       {rise, changed(rise, 0, 0, none), twice},
       {"S 2006-03-30=11.5", "S 2006-03-31=12", "S 2006-04-01=23"},
       1},
      {"a day without one hour",
       {rise, changed(rise, 13, 13, none), twice},
       {"S 2006-03-30=11.5", "S 2006-03-31=11.4348", "S 2006-04-01=23"},
       1},
      // The last hour of the first day and the first hour of the third are marked missing, and
      // every hour of the second: a day without a temperature.
      {"hours marked missing",
       {changed(tens, 23, 23, -100), marks, changed(rise, 0, 0, -100)},
       {"S 2006-03-30=10", "S 2006-03-31=-100", "S 2006-04-01=12"},
       2,
       1},
      // Six night hours marked missing, and seven; a day of one measured hour.
      {"night hours marked missing",
       {changed(rise, 0, 5, -100), changed(tens, 0, 6, -100), changed(marks, 12, 12, 5)},
       {"S 2006-03-30=14.5", "S 2006-03-31=-100", "S 2006-04-01=-100"},
       1,
       2},
  };
  for (const Case& c : cases) {
    for (const bool fromOne : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + (fromOne ? ", 1-24" : ", 0-23"));
      const HourlyClimateReading r =
          ReadHourlyClimateFile(kw::test::HourlyClimateText(QDate(2006, 3, 30), c.days, fromOne), "S");
      ASSERT_TRUE(r.ok()) << Fault(r).toStdString();
      EXPECT_EQ(r.fromOne, fromOne);
      EXPECT_EQ(Days(r), c.read);
      EXPECT_EQ(r.lacking.stored, c.stored);
      EXPECT_EQ(r.lacking.marked, c.marked);
      EXPECT_EQ(r.lacking.leftOut, 0);
      int lines = 0;
      for (const std::vector<float>& day : c.days)
        lines += static_cast<int>(std::count_if(day.begin(), day.end(), [](float v) { return !std::isnan(v); }));
      EXPECT_EQ(r.lines, lines);
    }
  }

  // Empty values are hours without a measured value: a day of 20 degrees with four of them is 20,
  // and named, where they were read as 0 degrees (16.67).
  for (const bool fromOne : {false, true}) {
    QString text =
        kw::test::HourlyClimateText(QDate(2006, 3, 30), {changed(std::vector<float>(24, 20), 8, 11, 77)}, fromOne);
    text.replace("\t77\r\n", "\t\r\n");
    const HourlyClimateReading r = ReadHourlyClimateFile(text, "S");
    EXPECT_EQ(Days(r), QStringList{"S 2006-03-30=20"}) << fromOne;
    EXPECT_EQ(r.lacking.stored, 1) << fromOne;
  }
}

// A day the station did not measure — more than six hours lacking within its lines, marked -100,
// left empty or without a line — is stored as a day without a temperature (-100), so that a
// corrected file replaces what was stored for it; a day the file begins or ends within, lacking
// more only for the hours it does not reach, is not stored (another file may hold them), nor is a
// day without a line, of which the file says nothing. A file from noon on 9 June 2025 to 10:00 on
// 14 June: 10 June marked missing throughout, 11 June lacking the lines of 03:00 to 11:00, 12 June
// whole, 13 June without a line.
TEST(HourlyClimateFile, ADayTheStationDidNotMeasureIsStoredWithoutATemperature) {
  const float none = NAN;
  std::vector<float> rise(24);
  for (int h = 0; h < 24; ++h) rise[static_cast<size_t>(h)] = static_cast<float>(h);
  std::vector<float> noon = rise, lacking = rise, morning = rise;
  for (int h = 0; h < 12; ++h) noon[static_cast<size_t>(h)] = none;
  for (int h = 3; h < 11; ++h) lacking[static_cast<size_t>(h)] = none;
  for (int h = 10; h < 24; ++h) morning[static_cast<size_t>(h)] = none;
  for (const bool fromOne : {false, true}) {
    SCOPED_TRACE(fromOne ? "1-24" : "0-23");
    const HourlyClimateReading r = ReadHourlyClimateFile(
        kw::test::HourlyClimateText({2025, 6, 9}, {noon, std::vector<float>(24, -100), lacking, rise, {}, morning},
                                    fromOne),
        "S");
    ASSERT_TRUE(r.ok()) << Fault(r).toStdString();
    EXPECT_EQ(r.fromOne, fromOne);
    EXPECT_EQ(Days(r), QStringList({"S 2025-06-10=-100", "S 2025-06-11=-100", "S 2025-06-12=11.5"}));
    EXPECT_EQ(HourlyImportNote(r), "Days lacking more than 6 hours: 2, the first " +
                                       kw::session::GeneralDate(QDate(2025, 6, 10)) +
                                       "; they are stored as days without a temperature (-100).\n"
                                       "Days the file begins or ends within, lacking more than 6 hours: 2, the first " +
                                       kw::session::GeneralDate(QDate(2025, 6, 9)) + "; they are not stored.");
  }
}

// A station year whose file lacks hours here and there (the hour 02:00–03:00 of 5 March, the last
// hour of 10 April, the first of 20 May, six hours of 2 June, seven of 1 June, every hour of 15
// July) and gives one line twice: every day it measures is stored, a day lacking hours as the mean
// of those it holds (hour h holds h: 11.5 for a whole day), one lacking more than six as a day
// without a temperature, one without a line not at all, and the note names both counts and the
// first day of each, in either numbering.
TEST(HourlyClimateFile, AYearLackingHoursHereAndThereStoresEveryDayItMeasures) {
  const QDate first(2025, 1, 1);
  std::vector<float> rise(24);
  for (int h = 0; h < 24; ++h) rise[static_cast<size_t>(h)] = static_cast<float>(h);
  std::vector<std::vector<float>> year(365, rise);
  const auto lack = [&](const QDate& d, int from, int to) {
    for (int h = from; h <= to; ++h) year[static_cast<size_t>(first.daysTo(d))][static_cast<size_t>(h)] = NAN;
  };
  lack({2025, 3, 5}, 2, 2);
  lack({2025, 4, 10}, 23, 23);
  lack({2025, 5, 20}, 0, 0);
  lack({2025, 6, 2}, 10, 15);
  lack({2025, 6, 1}, 10, 16);
  year[static_cast<size_t>(first.daysTo({2025, 7, 15}))].clear();
  const QMap<QDate, QString> means = {{{2025, 3, 5}, "11.913"},    // (276 - 2) / 23
                                      {{2025, 4, 10}, "11"},       // (276 - 23) / 23
                                      {{2025, 5, 20}, "12"},       // (276 - 0) / 23
                                      {{2025, 6, 2}, "11.1667"}};  // (276 - 75) / 18
  for (const bool fromOne : {false, true}) {
    SCOPED_TRACE(fromOne ? "1-24" : "0-23");
    QString text = kw::test::HourlyClimateText(first, year, fromOne);
    const qsizetype at = text.indexOf("2025-08-08 07\t");
    text.insert(at, text.mid(at, text.indexOf("\n", at) + 1 - at));
    const HourlyClimateReading r = ReadHourlyClimateFile(text, "S");
    ASSERT_TRUE(r.ok()) << Fault(r).toStdString();
    QStringList expected;
    for (QDate d = first; d.year() == 2025; d = d.addDays(1)) {
      if (d == QDate(2025, 7, 15)) continue;
      expected << "S " + d.toString(Qt::ISODate) + "=" + (d == QDate(2025, 6, 1) ? "-100" : means.value(d, "11.5"));
    }
    EXPECT_EQ(Days(r), expected);
    EXPECT_EQ(HourlyImportNote(r), "Days lacking up to 6 hours: 4, the first " +
                                       kw::session::GeneralDate(QDate(2025, 3, 5)) +
                                       "; each is stored as the mean of the hours it holds.\n"
                                       "Days lacking more than 6 hours: 1, the first " +
                                       kw::session::GeneralDate(QDate(2025, 6, 1)) +
                                       "; they are stored as days without a temperature (-100).");
  }
}

// A station logging hours of local time: the day summer time begins (26 March 2006) has no line of
// 02:00–03:00, and is the mean of its 23 hours; the day it ends (29 October) has two, and is the
// mean of its 25. The k-th hour of the change day in time order holds k (means 12 and 13), the days
// around it 5 an hour. A file of normal time, or a change day lacking another hour, stays as it was;
// every line read is counted.
TEST(HourlyClimateFile, TheDaysSummerTimeBeginsAndEndsAreTheMeansOfTheirHours) {
  const struct {
    const char* what;
    QDate day;
    bool local;    // the clock skips or repeats the hour
    int lacking;   // a clock hour the file lacks besides (-1: none)
    QString mean;  // of the change day; empty: not stored
  } cases[] = {
      {"spring, local time", QDate(2006, 3, 26), true, -1, "12"},
      {"autumn, local time", QDate(2006, 10, 29), true, -1, "13"},
      {"spring, normal time", QDate(2006, 3, 26), false, -1, "12.5"},
      // The day's 22 hours but the one its clock skips: (276 - 13) / 22.
      {"spring, local time, an hour lacking", QDate(2006, 3, 26), true, 13, "11.9545"},
  };
  for (const auto& c : cases) {
    for (const bool fromOne : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fromOne ? ", 1-24" : ", 0-23"));
      QString text = "DATE\tTEMPERATURE\r\n";
      int lines = 0;
      const auto line = [&](const QDate& day, int clockHour, int value) {
        // Numbered 1 to 24 a line names the end of its hour: 24 is hour 0 of the next date.
        const int h = fromOne ? clockHour + 1 : clockHour;
        text += day.addDays(h / 24).toString("yyyy-MM-dd") +
                QString(" %1\t%2\r\n").arg(h % 24, 2, 10, QChar('0')).arg(value);
        ++lines;
      };
      for (const QDate& day : {c.day.addDays(-1), c.day, c.day.addDays(1)}) {
        int k = 0;
        for (int h = 0; h < 24; ++h) {
          const int passes = day != c.day || !c.local ? 1 : h == 2 ? (c.day.month() == 3 ? 0 : 2) : 1;
          for (int pass = 0; pass < passes; ++pass) {
            ++k;
            if (day == c.day && h == c.lacking) continue;
            line(day, h, day == c.day ? k : 5);
          }
        }
      }
      if (!fromOne) line(c.day.addDays(2), 0, 99);  // closes the last day
      const ClimateReading r = ReadHourlyClimateFile(text, "S");
      ASSERT_TRUE(r.ok()) << Fault(r).toStdString();
      QStringList days{"S " + c.day.addDays(-1).toString(Qt::ISODate) + "=5"};
      if (!c.mean.isEmpty()) days << "S " + c.day.toString(Qt::ISODate) + "=" + c.mean;
      days << "S " + c.day.addDays(1).toString(Qt::ISODate) + "=5";
      EXPECT_EQ(Days(r), days);
      EXPECT_EQ(r.lines, lines);
    }
  }
}

// An hour given twice with another value is refused naming its line, in either numbering, never
// averaged into its day: only the hour the clock goes through twice on the day summer time ends
// (29 October 2006) may be, once, and the numbering in which it is that hour is the file's where
// nothing else tells. The value given before, given again, is read once.
TEST(HourlyClimateFile, AnHourGivenTwiceIsReadOnceAndAnotherValueForItRefusedNamingItsLine) {
  const struct {
    QDate day;
    int clockHour;  // given `times` times
    int times;
  } cases[] = {{QDate(2006, 6, 16), 7, 2},
               {QDate(2006, 10, 29), 5, 2},
               {QDate(2006, 10, 29), 2, 3},
               {QDate(2006, 10, 29), 3, 2}};
  for (const auto& c : cases) {
    for (const bool fromOne : {false, true}) {
      for (const bool same : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.day.toString(Qt::ISODate).toStdString() << " " << c.clockHour << " × "
                                        << c.times << (fromOne ? ", 1-24" : ", 0-23")
                                        << (same ? ", the same value" : ", other values"));
        // The lines of the hour that one pass more than the clock goes through it names.
        const int passes = c.day.month() == 10 && c.clockHour == 2 ? 2 : 1;
        QString text = "DATE\tTEMPERATURE\r\n";
        int line = 0, refused = 0;
        // Each file ends with the next date's hour 0: numbered 1 to 24, the day's hour 24, which
        // tells the numbering; numbered 0 to 23, a closing line.
        for (int h = 0; h <= (fromOne ? 23 : 24); ++h) {
          // Numbered 1 to 24 a line names the end of its hour; hour 24 is hour 0 of the next date.
          const int n = fromOne ? h + 1 : h;
          const QString stamp =
              c.day.addDays(n / 24).toString("yyyy-MM-dd") + QString(" %1").arg(n % 24, 2, 10, QChar('0'));
          for (int k = 0; k < (h == c.clockHour ? c.times : 1); ++k) {
            text += stamp + QString("\t%1\r\n").arg(same || k == 0 ? 5 : 6 + k);
            ++line;
            if (h == c.clockHour && k == passes) refused = line;
          }
        }
        const ClimateReading r = ReadHourlyClimateFile(text, "S");
        // Hours numbered 0 to 23 whose hour 3 is given again with another value on the day summer time
        // ends, and which nothing else tells, prove hours numbered 1 to 24: hour 3 is then 02:00–03:00,
        // which the clock goes through twice, and the day the mean of its 25 hours.
        if (!same && !fromOne && c.day.month() == 10 && c.clockHour == 3) {
          ASSERT_TRUE(r.ok()) << Fault(r).toStdString();
          EXPECT_EQ(Days(r), QStringList{"S 2006-10-29=" + QString::number((24 * 5 + 7) / 25.0f)});
          continue;
        }
        if (same) {
          // Read once: the day of 24 hours (25 where the clock goes through one twice) of 5 degrees.
          ASSERT_TRUE(r.ok()) << Fault(r).toStdString();
          EXPECT_EQ(Days(r), QStringList{"S " + c.day.toString(Qt::ISODate) + "=5"});
          EXPECT_EQ(r.lines, line);
          continue;
        }
        EXPECT_EQ(Fault(r),
                  QString("%1: The hour %2:00–%3:00 of %4 is given twice: ")
                          .arg(refused)
                          .arg(c.clockHour, 2, 10, QChar('0'))
                          .arg(c.clockHour + 1, 2, 10, QChar('0'))
                          .arg(kw::session::GeneralDate(c.day)) +
                      (c.day.month() == 10
                           ? (c.clockHour == 2 ? "the clock goes through it twice, not more often"
                                               : "the clock goes through 02:00–03:00 twice on "
                                                 "that day, no other hour")
                           : "only on the day summer time ends, " + kw::session::GeneralDate(QDate(2006, 10, 29)) +
                                 ", does the clock go through an hour twice") +
                      " in file: ");
      }
    }
  }
  // The second pass of the change hour, then the first value again: the day is the mean of its 25
  // hours, 24 of 5 and one of 30.
  QString text = "DATE\tTEMPERATURE\r\n";
  for (int h = 0; h <= 24; ++h) {
    const QString stamp =
        QDate(2006, 10, 29).addDays(h / 24).toString("yyyy-MM-dd") + QString(" %1").arg(h % 24, 2, 10, QChar('0'));
    text += stamp + "\t5\r\n";
    if (h == 2) text += stamp + "\t30\r\n" + stamp + "\t5\r\n";
  }
  EXPECT_EQ(Days(ReadHourlyClimateFile(text, "S")), QStringList{"S 2006-10-29=6"});
}

TEST(MonthlyClimateRows, WriteTheDaysGivenWithinTheRuleOfTemperatureUpToTheLastLine) {
  // Tab-separated: February 2006 with days 2 and 29 to 31 blank (day 2 between two values a day
  // not measured, 29 to 31 no days); values at the ends of the rule.
  const auto month = [](const QString& head, const std::map<int, QString>& values) {
    QString row = head;
    for (int d = 1; d <= 31; ++d) row += "\t" + (values.count(d) ? values.at(d) : QString());
    return row;
  };
  std::map<int, QString> february = {{1, "500"}};
  for (int d = 3; d <= 28; ++d) february[d] = QString::number(-d);
  // 500 is no temperature: the line is refused, where it was once stored.
  EXPECT_EQ(Fault(ReadMonthlyClimateTabFile("heading\r\n" + month("ab12\t2006\t2", february))),
            "1: Invalid Value of Column in file: ");
  february[1] = "150";
  const QString tabs = "heading\r\n" + month("ab12\t2006\t2", february);  // the last line, without a line end
  ClimateReading r = ReadMonthlyClimateTabFile(tabs);
  ASSERT_TRUE(r.ok()) << Fault(r).toStdString();
  EXPECT_EQ(r.days.size(), 28u);
  EXPECT_EQ(Days(r).mid(0, 2), QStringList({"AB12 2006-02-01=150", "AB12 2006-02-02=-100"}));
  EXPECT_EQ(Days(r).last(), "AB12 2006-02-28=-28");
  february[30] = "5";
  r = ReadMonthlyClimateTabFile(tabs + "\r\n" + month("ab12\t2006\t2", february));
  EXPECT_EQ(Fault(r), "2: Invalid date in file: ") << "a value on 30 February";

  // Fixed width: station 18700 in characters 1-5, a tenth of it the id, also of smaller numbers;
  // day 5 blank (not measured), day 6 2.5, the days after it blank (the file does not reach them).
  const auto fixed = [](const QString& station, const QString& yearMonth, const QStringList& values) {
    QString line = station.leftJustified(6) + yearMonth;
    line = line.leftJustified(18);
    for (const QString& v : values) line += v.rightJustified(7);
    return line;
  };
  const QString file = "heading\n" + fixed("18700", "2006 04", {"1.0", "-99.9", "3", "4", "", "2,5"}) + "\n\n" +
                       fixed(" 9870", "2006 05", {"1"}) + "\n" + fixed("04780", "2006 06", {"2"});
  r = ReadMonthlyClimateFixedFile(file);
  EXPECT_EQ(Days(r), QStringList({"1870 2006-04-01=1", "1870 2006-04-02=-99.9", "1870 2006-04-03=3",
                                  "1870 2006-04-04=4", "1870 2006-04-05=-100", "1870 2006-04-06=2.5",
                                  "987 2006-05-01=1", "478 2006-06-01=2"}));
  QStringList thirtyOne(31, "1");
  EXPECT_EQ(Fault(ReadMonthlyClimateFixedFile(QString("heading\n") + fixed("18700", "2006 04", thirtyOne))),
            "1: Invalid date in file: ");
  EXPECT_EQ(Fault(ReadMonthlyClimateFixedFile(QString("heading\n") + fixed("18700", "2006 04", {"1", "x"}))),
            "1: Invalid Value of Column in file: ");
}

TEST(ClimateSeries, ReadsFourNumbersALineAndNamesAnyOtherLine) {
  ClimateReading r = ReadClimateSeries(u"-3.4,1,2,2006\r\n\r\n5, 2, 2, 2006", "Finland");
  EXPECT_EQ(Days(r), QStringList({"Finland 2006-02-01=-3.4", "Finland 2006-02-02=5"}));
  for (const char* bad : {"1,2,2006", "x,1,2,2006", "1,30,2,2006", "1,1,2,2006,0"}) {
    r = ReadClimateSeries(QString("-3.4,1,2,2006\n") + bad, "Finland");
    ASSERT_TRUE(r.fault) << bad;
    EXPECT_EQ(r.fault->line, 2) << bad;
    EXPECT_TRUE(r.fault->message.contains(QString(" Line: ") + bad)) << bad;
  }
}

namespace {

QString Xml(const QString& sections) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<eklima>\n" + sections + "</eklima>\n";
}

QString Section(const QString& id, const QString& days) { return "<Stnr id=\"" + id + "\">\n" + days + "</Stnr>\n"; }

QString Day(const QString& date, const QString& tam) {
  return "<Dato dato=\"" + date + "\">" + (tam.isNull() ? QString() : "<TAM>" + tam + "</TAM>") + "</Dato>\n";
}

}  // namespace

TEST(ClimateXmlFile, ReadsTheStationSectionEachDayWithItsOwnValue) {
  // One section: the id cut to four characters; an empty TAM and a day without TAM are days the
  // station did not measure.
  const QString one = Section("18700", Day("01.02.2006", "-3,4") + Day("02.02.2006", " ") + Day("03.02.2006", {}) +
                                           Day("04.02.2006", "-100") + Day("05.02.2006", "150"));
  ClimateReading r = ReadClimateXmlFile(Xml(one));
  EXPECT_EQ(Days(r), QStringList({"1870 2006-02-01=-3.4", "1870 2006-02-02=-100", "1870 2006-02-03=-100",
                                  "1870 2006-02-04=-100", "1870 2006-02-05=150"}));

  // Several sections: the second is read.
  r = ReadClimateXmlFile(Xml(one + Section("6910", Day("01.03.2006", "1")) + Section("7000", Day("01.04.2006", "2"))));
  EXPECT_EQ(Days(r), QStringList{"6910 2006-03-01=1"});

  // An out-of-range value names its line, the column and the line's text; so does a bad date.
  r = ReadClimateXmlFile(Xml(Section("6910", Day("01.03.2006", "1") + Day("02.03.2006", "150.5"))));
  ASSERT_TRUE(r.fault);
  EXPECT_EQ(
      r.fault->message,
      "Invalid Value of Column in file: \n Lineno: 5\n Value: 150.5\n Column: TAM\n Line: <Dato "
      "dato=\"02.03.2006\"><TAM>150.5</TAM></Dato>\n Please correct the error. \n All updates from the import are "
      "canceled.");
  r = ReadClimateXmlFile(Xml(Section("6910", Day("30.02.2006", "1"))));
  EXPECT_EQ(Fault(r), "4: Invalid date in file: ");
  EXPECT_TRUE(ReadClimateXmlFile(Xml(Section("6910", Day("01.03.2006", "1")))).ok());
  EXPECT_EQ(Fault(ReadClimateXmlFile("<eklima><Stnr id=\"1\">")).left(2), "1:");
}

TEST(ClimateSheet, TakesTheStationRuleExcelAndTextDatesAndNamesABadRow) {
  using kw::common::ExcelCell;
  using kw::common::ExcelCellType;
  const auto number = [](double v) { return ExcelCell{ExcelCellType::Number, v, {}, {}}; };
  const auto text = [](const QString& t) { return ExcelCell{ExcelCellType::Text, 0, t, {}}; };
  const auto date = [](const QDate& d) { return ExcelCell{ExcelCellType::DateTime, 0, {}, QDateTime(d, {}, Qt::UTC)}; };
  kw::common::ExcelRange sheet;
  sheet.SetCell(1, 1, text("Station"));
  const std::vector<std::array<ExcelCell, 3>> rows = {
      {number(18700), date({2006, 1, 1}), number(-3.4)},
      {number(9870), number(38719), text("2,5")},    // serial date 38719: 2 January 2006
      {text("ABC"), text("1/3/2006"), ExcelCell{}},  // a date in the user's format; empty: not measured
      {text("18700"), date({2006, 1, 4}), number(1)},
      {text("ABC"), date({2006, 1, 5}), text("  ")},  // blanks: not measured either
  };
  for (size_t k = 0; k < rows.size(); ++k)
    for (int c = 0; c < 3; ++c) sheet.SetCell(static_cast<int>(k) + 2, c + 1, rows[k][static_cast<size_t>(c)]);
  sheet.SetCell(8, 1, text("AFTER THE EMPTY ROW"));
  ClimateReading r = LesExcelTempdata(sheet);
  EXPECT_EQ(Days(r), QStringList({"1870 2006-01-01=-3.4", "9870 2006-01-02=2.5", "ABC 2006-01-03=-100",
                                  "1870 2006-01-04=1", "ABC 2006-01-05=-100"}));
  EXPECT_EQ(r.days.Stations(), QStringList({"1870", "9870", "ABC"}));

  // A row with a station but no date is no day.
  sheet.SetCell(7, 1, text("XYZ"));
  sheet.SetCell(7, 3, number(2));
  r = LesExcelTempdata(sheet);
  ASSERT_TRUE(r.fault);
  EXPECT_EQ(r.fault->line, 7);
  EXPECT_EQ(r.fault->message,
            "error reading climate data from excel file: Row 7: the date cell B7 is empty.\nData: XYZ\t\t2\n All "
            "updates from the import are canceled.");
  sheet.SetCell(7, 2, text("someday"));
  EXPECT_EQ(LesExcelTempdata(sheet).fault->message.section('\n', 0, 0),
            "error reading climate data from excel file: Row 7: B7 holds no date.");
  sheet.SetCell(7, 2, date({2006, 1, 5}));
  sheet.SetCell(7, 3, text("mild"));
  EXPECT_EQ(LesExcelTempdata(sheet).fault->message.section('\n', 0, 0),
            "error reading climate data from excel file: Row 7: C7 holds no number.");
  sheet.SetCell(7, 1, text("TOOLONGID"));
  sheet.SetCell(7, 3, number(2));
  EXPECT_EQ(LesExcelTempdata(sheet).fault->message.section('\n', 0, 0),
            "error reading climate data from excel file: Row 7: A7 holds a station id that is too long.");
}

TEST(ClimateReaders, EveryReaderHoldsItsTemperaturesToTheRuleOfTemperature) {
  // -100 to 150, as a TEMPERATURE cell is typed: 1e39 would be stored as infinity, 500 and the
  // others as temperatures no climate has; every reader refuses them at their own line.
  const auto readings = [](const QString& t) {
    const QString monthly = "ab12\t2006\t2\t" + t;
    const QString fixed = QString("18700 2006 04").leftJustified(18) + t.rightJustified(7);
    // The hour sits on the second line of a whole day: its own line is named, not the day's last.
    QString hours = "DATE\tTEMPERATURE\r\n2006-01-01 00\t1\r\n2006-01-01 01\t" + t + "\r\n";
    for (int h = 2; h < 24; ++h) hours += QString("2006-01-01 %1\t1\r\n").arg(h, 2, 10, QChar('0'));
    hours += "2006-01-02 00\t1\r\n";
    kw::common::ExcelRange sheet;
    sheet.SetCell(2, 1, {kw::common::ExcelCellType::Text, 0, "S", {}});
    sheet.SetCell(2, 2, {kw::common::ExcelCellType::DateTime, 0, {}, QDateTime(QDate(2006, 1, 1), {}, Qt::UTC)});
    sheet.SetCell(2, 3, {kw::common::ExcelCellType::Number, t.toDouble(), {}, {}});
    return std::vector<std::pair<const char*, ClimateReading>>{
        {"hourly", ReadHourlyClimateFile(hours, "S")},
        {"monthly tabs", ReadMonthlyClimateTabFile("heading\r\n" + monthly)},
        {"monthly fixed", ReadMonthlyClimateFixedFile("heading\r\n" + fixed)},
        {"series", ReadClimateSeries(t + ",1,2,2006", "S")},
        {"day text", ReadClimateTextFile("DATE\tTEMPERATURE\r\n2006-01-01\t" + t, "S")},
        {"workbook", LesExcelTempdata(sheet)},
    };
  };
  for (const QString t : {"1e39", "500", "150.1", "-100.1", "-205.9"}) {
    for (const auto& [reader, r] : readings(t)) {
      const QString fault = Fault(r);
      if (QString(reader) == "workbook") {
        EXPECT_EQ(fault,
                  "2: error reading climate data from excel file: Row 2: C2 holds a temperature outside -100 "
                  "to 150.")
            << t.toStdString();
      } else {
        EXPECT_EQ(fault, QString(reader) == "hourly" ? "2: Invalid Value of Column in file: "
                                                     : "1: Invalid Value of Column in file: ")
            << reader << " " << t.toStdString();
      }
    }
  }
  for (const QString t : {"150", "-100", "-99.9"}) {
    for (const auto& [reader, r] : readings(t))
      EXPECT_TRUE(r.ok()) << reader << " " << t.toStdString() << Fault(r).toStdString();
  }
}

TEST(ClimateReaders, RefuseAStationIdLongerThanAStationIdIs) {
  // Eight characters are a station id; a ninth would store days under an id no station can have.
  const QString eight = "ABCDEFGH", nine = "ABCDEFGHI";
  const QString text = "CLIMATEID\tDATE\tTEMPERATURE\r\n%1\t2006-01-01\t1\r\n%2\t2006-01-02\t1\r\n";
  EXPECT_EQ(Fault(ReadClimateTextFile(text.arg(eight, nine), "S")), "2: Invalid station in file: ");
  EXPECT_EQ(Fault(ReadClimateTextFile(u"DATE\tTEMPERATURE\r\n2006-01-01\t1\r\n", nine)),
            "1: Invalid station in file: ");
  const QString hours = "CLIMATEID\tDATE\tTEMPERATURE\r\n%1\t2006-01-01 00\t1\r\n%2\t2006-01-01 00\t1\r\n";
  EXPECT_EQ(Fault(ReadHourlyClimateFile(hours.arg(eight, nine), "S")), "2: Invalid station in file: ");
  const QString month = "heading\r\n%1\t2006\t1\t1\r\n%2\t2006\t1\t1\r\n";
  EXPECT_EQ(Fault(ReadMonthlyClimateTabFile(month.arg(eight, nine))), "2: Invalid station in file: ");
  EXPECT_TRUE(ReadMonthlyClimateTabFile(month.arg(eight, eight)).ok());
}
