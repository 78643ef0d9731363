// A spike in a day (a meter's error code of 99999999, or 1e16 written for 16) is stored as written
// or refused naming its line, the value as the file writes it and its date: never packed so that
// the day's other hours read back as its smallest one, or as missing beside a missing hour.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "import_fixture.h"
#include "metered/day_file_readers.h"
#include "metered/exchange_readers.h"
#include "metered/record_readers.h"
#include "session/dates.h"
#include "session/format.h"

using namespace kw::metered;
using kw::test::ImportFixture;

namespace {

using Read = std::function<void(TextSource&, DayWriter&, ImportProgress&)>;

// A file of one reader that gives the day 5 January 2005 the hours `hours`, and the line its third
// hour stands on.
struct DayFile {
  QString name;
  QStringList lines;
  int thirdHourLine = 0;
  Read read;
  QString id;  // of the customer the file gives the day
};

const QDate kDay(2005, 1, 5);  // a Wednesday, day 3 of ISO week 1 of 2005

// Each hour as a reader writes it: an empty text is a missing hour, as each layout writes one.
QStringList Written(const QStringList& hours, const QString& missing) {
  QStringList out;
  for (const QString& h : hours) out << (h.isEmpty() ? missing : h);
  return out;
}

// The files of the readers that can write the hours (a PO file has no missing hour, an ABB cell no
// more than seven characters).
std::vector<DayFile> DayFiles(const QStringList& hours) {
  std::vector<DayFile> files;
  const bool missing = hours.contains(QString());
  files.push_back(
      {"day.txt",
       {"SINGLECUSTID\tDATE\tINTERVALS\t" + kw::test::HourValues(), "D1\t2005-01-04\t24\t" + kw::test::HourValues(),
        "D1\t2005-01-05\t24\t" + Written(hours, "-100").join('\t')},
       3,
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadDayFile(s, 1, w, p); },
       "D1"});
  files.push_back({"week.txt",
                   {"SINGLECUSTID\tYEAR\tWEEKNO\tDAYINWEEK\t" + kw::test::HourValues(),
                    "W1\t2005\t1\t3\t" + Written(hours, "-100").join('\t')},
                   2,
                   [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, false, 1, w, p); },
                   "W1"});
  files.push_back({"w.pve",
                   {"AB,123,2005,1,3," + Written(hours, "-100").join(',')},
                   1,
                   [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, true, 1, w, p); },
                   "AB123"});
  // A line an hour, stamped at its end: the day is stored at the line of the next day, its third
  // hour read lines before.
  QStringList hourFile{"DATE\tH1"};
  for (int h = 1; h <= 24; ++h) hourFile << QString("2005-01-05 %1:00\t%2").arg(h, 2, 10, QChar('0')).arg(hours[h - 1]);
  hourFile << "2005-01-06 01:00\t1";
  files.push_back({"hour.txt", hourFile, 4,
                   [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadHourFile(s, 1, w, p); }, "H1"});
  // Star records: the day is stored at its hour 23.
  QStringList star;
  for (int h = 0; h < 24; ++h) star << QString("S1*05.01.05*%1*%2*").arg(h).arg(hours[h]);
  files.push_back({"star.txt", star, 3,
                   [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadStarRecordFile(s, 1, w, p); }, "S1"});
  if (!missing) {
    files.push_back({"po.txt",
                     {"HD;PO;2005;", "FB;PO;2005;1;3;NO;NOK;" + hours.join(';')},
                     2,
                     [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadPoFile(s, "PO", w, p); },
                     "PO"});
  }
  if (std::all_of(hours.begin(), hours.end(), [](const QString& h) { return h.size() <= 7; })) {
    QString abb = QString("M1").leftJustified(20, ' ') + "kWh  ";
    for (const QString& v : Written(hours, "-100")) abb += v.rightJustified(7, ' ');
    files.push_back({"050105.txt",
                     {"Header of the meter file", abb},
                     2,
                     [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadAbbFile(s, kDay, w, p); },
                     "M1"});
  }
  // A cabin file of January 2005, a line of 24 cells a day: a blank cell is missing.
  if (std::all_of(hours.begin(), hours.end(), [](const QString& h) { return h.size() <= 7; })) {
    QStringList cabin{"heading"};
    for (int d = 1; d <= 4; ++d) {
      QString line;
      for (const QString& v : kw::test::HourValues().split('\t')) line += v.rightJustified(7, ' ');
      cabin << line;
    }
    QString fifth;
    for (const QString& v : hours) fifth += v.rightJustified(7, ' ');
    cabin << fifth;
    files.push_back(
        {"X501C1.dbf", cabin, 6, [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadCabinFile(s, w, p); }, "C1"});
  }
  // A GS2 series of three days, twelve values a line: the third day's third value stands on the
  // tenth line of the file. A value without a number ("/9") is missing.
  QStringList gs2{"##START-MESSAGE", "##TIME-SERIES", "#REFERENCE=G1", "#START=2005-01-03.00:00:00",
                  "#STOP=2005-01-06.00:00:00"};
  const QStringList values =
      kw::test::HourValues(1, " ").split(' ') + kw::test::HourValues(1, " ").split(' ') + Written(hours, "/9");
  for (qsizetype k = 0; k < values.size(); k += 12)
    gs2 << QString(k == 0 ? "#VALUE=<" : "") + values.mid(k, 12).join(' ') + (k + 12 >= values.size() ? ">" : "");
  files.push_back(
      {"s.gs2", gs2, 10, [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadGs2File(s, 1, w, p); }, "G1"});
  return files;
}

// The hours 3.5 … 26.5, the third written `third`, the tenth missing where `missingHour` is set.
QStringList Hours(const QString& third, bool missingHour = false) {
  QStringList v;
  for (int h = 0; h < 24; ++h) v << QString::number(3.5 + h, 'f', 1);
  v[2] = third;
  if (missingHour) v[9] = QString();
  return v;
}

// The line of the file that gives hour `hour` (1 … 24) of the day.
int LineOf(const DayFile& file, int hour) {
  if (file.name == "hour.txt") return hour + 1;
  if (file.name == "star.txt") return hour;
  if (file.name == "s.gs2") return hour <= 12 ? 10 : 11;
  return file.thirdHourLine;  // a line gives the whole day
}

// The day 5 January 2005 as the file's import stores it (to 7 decimals); nothing where it is not
// stored.
std::vector<float> StoredDay(const DayFile& file) {
  ImportFixture f;
  const FileOutcome outcome = f.import(f.file(file.name, ImportFixture::lines(file.lines)), file.read);
  EXPECT_EQ(outcome, FileOutcome::Stored) << f.messages().join('\n').toStdString();
  return outcome == FileOutcome::Stored ? f.values(file.id, kDay, 7) : std::vector<float>();
}

}  // namespace

// Several spikes in a day are refused as one is, in every reader, naming each as the file writes it
// with its line: hours 1–7 of 99999999 beside hours of 10.5 … 26.5, which would all read back as 10.5;
// two hours of 1e16 beside hours of 0, 5 and 7.25, which would read back as 0. The value lost is
// named as written too (a Nord Pool file's 5 is stored as 5000). Nothing of the file is stored.
TEST(SpikeDays, EveryReaderRefusesSeveralSpikesNamingEachLine) {
  QStringList seven;
  for (int h = 0; h < 24; ++h) seven << (h < 7 ? QString("99999999") : QString::number(10.5 + (h - 7), 'f', 1));
  QStringList two(24, "0");
  two[2] = two[3] = "1e16";
  two[9] = "5";
  two[10] = "7.25";
  const struct {
    QStringList hours;
    std::vector<int> spikes;  // hours
    int lost;                 // hour
    QString readBack;
  } days[] = {{seven, {1, 2, 3, 4, 5, 6, 7}, 9, "10.5"}, {two, {3, 4}, 10, "0"}};
  for (const auto& day : days) {
    for (const DayFile& file : DayFiles(day.hours)) {
      SCOPED_TRACE(QString("%1 %2").arg(file.name, day.hours.join(' ')).toStdString());
      ImportFixture f;
      EXPECT_EQ(f.import(f.file(file.name, ImportFixture::lines(file.lines)), file.read), FileOutcome::Failed);
      ASSERT_EQ(f.messages().size(), 1) << f.messages().join('\n').toStdString();
      const QString m = f.messages()[0];
      QStringList hours, lines;
      for (const int h : day.spikes) {
        hours << QString::number(h);
        if (!lines.contains(QString::number(LineOf(file, h)))) lines << QString::number(LineOf(file, h));
      }
      const auto listed = [](const QStringList& items) {
        return items.size() == 1 ? items[0] : items.mid(0, items.size() - 1).join(", ") + " and " + items.last();
      };
      const QString spike = day.hours[day.spikes.front() - 1];
      EXPECT_TRUE(m.startsWith(QString("The values %1 of customer %2 on %3, intervals %4 (line%5 %6), cannot be "
                                       "stored beside the day's other values: with them, the value %7 of interval %8")
                                   .arg(spike, file.id, kw::session::GeneralDate(kDay), listed(hours),
                                        lines.size() == 1 ? "" : "s", listed(lines), day.hours[day.lost - 1])
                                   .arg(day.lost)))
          << m.toStdString();
      const QString back = file.name == "po.txt" ? QString::number(day.readBack.toDouble() * 1000) : day.readBack;
      EXPECT_TRUE(m.contains(" would read back as " + back + " in file: ")) << m.toStdString();
      EXPECT_TRUE(m.contains(QString("\n Lineno :%1 Line: ").arg(LineOf(file, day.spikes.front())))) << m.toStdString();
      if (file.name == "po.txt") {
        EXPECT_TRUE(m.contains(", stored as " + QString::number(day.hours[day.lost - 1].toDouble() * 1000) + ","))
            << m.toStdString();
      }
      EXPECT_EQ(f.rows(), 0);
    }
  }
}

// Every reader of days: a meter's error code of 9999999 or ±1e6 to 1e20 beside hours of tens, with
// or without a missing hour, refuses the file naming the spike's own line, the value as the file
// writes it and its date; nothing of the file is stored. Beside a missing hour the hours would read
// back missing, or (beside the smaller codes) flattened onto one value.
TEST(SpikeDays, EveryReaderRefusesASpikeItsDayCannotHoldNamingItsLineValueAndDate) {
  for (const QString spike : {"99999999", "1e8", "1e16", "1.5E+20", "-1e12", "9999999", "1e6", "1e7", "-1e6"}) {
    for (const bool missingHour : {false, true}) {
      for (const DayFile& file : DayFiles(Hours(spike, missingHour))) {
        SCOPED_TRACE(QString("%1 %2%3").arg(file.name, spike, missingHour ? " and a missing hour" : "").toStdString());
        ImportFixture f;
        EXPECT_EQ(f.import(f.file(file.name, ImportFixture::lines(file.lines)), file.read), FileOutcome::Failed);
        ASSERT_EQ(f.messages().size(), 1) << f.messages().join('\n').toStdString();
        const QString m = f.messages()[0];
        EXPECT_TRUE(m.startsWith("The value " + spike + " of customer " + file.id + " on " +
                                 kw::session::GeneralDate(kDay) +
                                 ", interval 3, cannot be stored beside the day's other values: with it, the value "))
            << m.toStdString();
        EXPECT_TRUE(m.contains(QString("\n Lineno :%1 Line: ").arg(file.thirdHourLine))) << m.toStdString();
        // Beside the missing hour the others would read back missing (1e20 reads them back lower still).
        if (missingHour && !spike.startsWith('-') && spike != "1.5E+20" && spike.toDouble() >= 1e8) {
          EXPECT_TRUE(m.contains(" would read back as -100, a missing value in file: ")) << m.toStdString();
        }
        EXPECT_EQ(f.rows(), 0);
      }
    }
  }
}

// Days as meters write them store in every reader: hours of tens with a missing hour, an hour of a
// thousand times the others, a spike beside hours of 0 only, hours beside 65535 (each reads back as
// written).
TEST(SpikeDays, OrdinaryDaysAndASpikeBesideZerosAreStoredAsWritten) {
  QStringList zeros(24, "0");
  zeros[2] = "1e8";
  for (const QStringList& hours : {Hours("12.0", true), Hours("9876.5"), zeros, Hours("65535"), Hours("65535", true)}) {
    for (const DayFile& file : DayFiles(hours)) {
      SCOPED_TRACE(QString("%1 %2").arg(file.name, hours.join(' ')).toStdString());
      ImportFixture f;
      ASSERT_EQ(f.import(f.file(file.name, ImportFixture::lines(file.lines)), file.read), FileOutcome::Stored)
          << f.messages().join('\n').toStdString();
      const QString id = file.name == "day.txt"      ? "D1"
                         : file.name == "week.txt"   ? "W1"
                         : file.name == "w.pve"      ? "AB123"
                         : file.name == "hour.txt"   ? "H1"
                         : file.name == "star.txt"   ? "S1"
                         : file.name == "po.txt"     ? "PO"
                         : file.name == "s.gs2"      ? "G1"
                         : file.name == "X501C1.dbf" ? "C1"
                                                     : "M1";
      const std::vector<float> stored = f.values(id, kDay, 1);
      ASSERT_EQ(stored.size(), 24u);
      // Within a code step of the day (and the tenth the values are rounded to here).
      const double scale = file.name == "po.txt" ? 1000 : 1;
      double low = -100, high = 0;
      for (const QString& h : hours) high = std::max(high, h.toDouble() * scale);
      for (int h = 0; h < 24; ++h) {
        const double written = hours[h].isEmpty() ? -100 : hours[h].toDouble() * scale;
        EXPECT_NEAR(stored[static_cast<size_t>(h)], written, (high - low) / 65534 + 0.06) << h;
      }
    }
  }
}

// Days of wide-span meters store in every reader, each value within the rounding any day of that
// span gets (half a code step): a pump's standby hours of 3 to 5 Wh beside its two hours of 100 kWh,
// a standby meter beside its hour of 300 kWh, a solar park's night of a few Wh beside its day.
TEST(SpikeDays, DaysOfWideSpanMetersAreStoredInEveryReader) {
  QStringList pump, standby, solar;
  for (int h = 0; h < 24; ++h) {
    pump << (h == 6 || h == 7 ? QString("100") : QString("0.00%1").arg(3 + h % 3));
    standby << (h == 17 ? QString("300") : QString("0.0%1").arg(h % 3 + 1));
    solar << (h >= 10 && h < 14 ? QString::number(-150 - 50 * (h % 2)) : QString("0.00%1").arg(2 + h % 3));
  }
  for (const QStringList& hours : {pump, standby, solar}) {
    for (const DayFile& file : DayFiles(hours)) {
      SCOPED_TRACE(QString("%1 %2").arg(file.name, hours.join(' ')).toStdString());
      const std::vector<float> stored = StoredDay(file);
      ASSERT_EQ(stored.size(), 24u);
      const double scale = file.name == "po.txt" ? 1000 : 1;
      double low = 0, high = 0;
      for (const QString& h : hours) {
        low = std::min(low, h.toDouble() * scale);
        high = std::max(high, h.toDouble() * scale);
      }
      // The day format stores a value's size.
      const auto size = [&](double v) { return file.name == "day.txt" ? std::fabs(v) : v; };
      for (int h = 0; h < 24; ++h)
        EXPECT_NEAR(stored[static_cast<size_t>(h)], size(hours[h].toDouble() * scale), (high - low) / 65534 * 0.51)
            << h;
    }
  }
}

// An ordinary meter's hours of about 1 kWh, written to the thousandth, beside a value of 65535 (one
// hour or seven) store in every reader of kWh, each hour within half a kWh as the store has always
// rounded a day of that span. (A Nord Pool file writes MWh: its 65535 is 65535000 kWh.)
TEST(SpikeDays, HoursOfAboutOneKwhBeside65535AreStoredInEveryReader) {
  for (const int coded : {1, 7}) {
    QStringList hours;
    for (int h = 0; h < 24; ++h) hours << QString::number(0.7 + 0.104 * h, 'f', 3);
    for (int h = 0; h < coded; ++h) hours[coded == 1 ? 17 : h] = "65535";
    for (const DayFile& file : DayFiles(hours)) {
      if (file.name == "po.txt") continue;
      SCOPED_TRACE(QString("%1 %2").arg(file.name, hours.join(' ')).toStdString());
      const std::vector<float> stored = StoredDay(file);
      ASSERT_EQ(stored.size(), 24u);
      for (int h = 0; h < 24; ++h) EXPECT_NEAR(stored[static_cast<size_t>(h)], hours[h].toDouble(), 0.501) << h;
    }
  }
}

// An hour file of quarter hours: one quarter of 99999999 leaves its hour a mean of 2.5e7, beside which
// the others would read back as 3.5; refused naming the quarter's own line, as the file writes it.
// Quarters of -1e6 in hours 1–7 leave seven hours that are flattened onto each other as well as the
// others: the codes are named, each at its line, and an ordinary hour lost beside them.
TEST(SpikeDays, AQuarterHourOfAnHourFileIsNamedAtItsOwnLine) {
  struct Case {
    const char* code;
    std::vector<int> hours;  // whose second quarter (one hour) or first quarter (several) holds it
    QString named;
    int line;
  };
  const QString date = kw::session::GeneralDate(kDay);
  const Case cases[] = {
      {"99999999",
       {8},
       "The value 99999999 of customer H1 on " + date +
           ", interval 8, cannot be stored beside the day's other values: with it, the value 4.5 of interval 2 (line "
           "6) would read back as 3.5",
       31},
      {"-1000000",
       {1, 2, 3, 4, 5, 6, 7},
       "The values -1000000 of customer H1 on " + date +
           ", intervals 1, 2, 3, 4, 5, 6 and 7 (lines 2, 6, 10, 14, 18, 22 and 26), cannot be stored beside the "
           "day's other values: with them, the value ",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    QStringList lines{"DATE\tH1"};
    for (int h = 1; h <= 24; ++h) {
      const bool coded = std::find(c.hours.begin(), c.hours.end(), h) != c.hours.end();
      for (int q = 1; q <= 4; ++q) {
        const QDateTime end = kw::session::WallClock(kDay, QTime(0, 0)).addSecs(((h - 1) * 4 + q) * 900);
        const bool code = coded && q == (c.hours.size() == 1 ? 2 : 1);
        lines << end.toString("yyyy-MM-dd HH:mm") + "\t" + (code ? QString(c.code) : QString::number(2.5 + h));
      }
    }
    lines << "2005-01-06 00:15\t1";
    ImportFixture f;
    EXPECT_EQ(f.import(f.file("quarters.txt", ImportFixture::lines(lines)),
                       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadHourFile(s, 1, w, p); }),
              FileOutcome::Failed);
    ASSERT_EQ(f.messages().size(), 1);
    const QString m = f.messages()[0];
    EXPECT_TRUE(m.startsWith(c.named)) << m.toStdString();
    EXPECT_TRUE(m.contains(QString("\n Lineno :%1 Line: ").arg(c.line) + lines[c.line - 1])) << m.toStdString();
    EXPECT_EQ(f.rows(), 0);
  }
}

// A customer workbook: the hour rows of a day, closed by its midnight row; the spike's own row is
// named, with the cell as the sheet holds it. A day of -1e6 beside its hours sums below 0, and a day
// without its midnight row is left out: neither is stored, but such a day is refused, not passed
// over in silence or told left out.
TEST(SpikeDays, AWorkbookNamesTheRowOfTheValueItsDayCannotHold) {
  for (const double spike : {99999999.0, 9999999.0, 1e6, -1e6}) {
    for (const QString gap : {"every hour", "a missing hour", "no midnight row"}) {
      SCOPED_TRACE(testing::Message() << spike << " and " << gap.toStdString());
      const bool missingHour = gap == "a missing hour";
      ImportFixture f;
      kw::common::ExcelRange sheet;
      for (int h = 1; h <= 24; ++h) {
        kw::common::ExcelCell a, b;
        a.type = kw::common::ExcelCellType::DateTime;
        a.dateTime = kw::session::WallClock(kDay, QTime(0, 0)).addSecs(h * 3600);
        b.type = kw::common::ExcelCellType::Number;
        b.number = h == 3 ? spike : 2.5 + h;
        if (h == 24 && gap == "no midnight row") break;
        sheet.SetCell(9 + h, 1, a);
        if (!(missingHour && h == 10)) sheet.SetCell(9 + h, 2, b);
      }
      EXPECT_EQ(ImportFile(f.s, f.db(), "L.xlsx", {},
                           [&](DayWriter& w, ImportProgress& p) { ReadCustomerSheet(sheet, "L", w, p, "L.xlsx"); }),
                FileOutcome::Failed);
      ASSERT_EQ(f.messages().size(), 1);
      kw::common::ExcelCell written;
      written.type = kw::common::ExcelCellType::Number;
      written.number = spike;
      EXPECT_TRUE(f.messages()[0].startsWith("The value " + written.Text() + " of customer L on " +
                                             kw::session::GeneralDate(kDay) +
                                             ", interval 3, cannot be stored beside the day's other values"))
          << f.messages()[0].toStdString();
      EXPECT_TRUE(f.messages()[0].contains(" in file: L.xlsx\n Row :12 Column: B")) << f.messages()[0].toStdString();
      EXPECT_EQ(f.rows(), 0);
    }
  }
}

// An hour file of quarter hours of wide-span meters: each hour is the mean of its quarters, known to
// the thousandths its quarters are written to (not to the finer digits of the mean), and stores as
// every day of its span, each hour within half a code step.
TEST(SpikeDays, WideSpanMetersInQuarterHoursAreStored) {
  const auto pump = [](int h, int q) {
    return h == 7 || h == 8 ? QString("100") : QString("0.00%1").arg(3 + (h + q) % 3);
  };
  const auto solar = [](int h, int q) {
    return h >= 10 && h < 15 ? QString::number(-200 - 10 * h - q, 'f', 1) : QString("0.00%1").arg(2 + (h * q) % 3);
  };
  for (const auto& quarter : {std::function<QString(int, int)>(pump), std::function<QString(int, int)>(solar)}) {
    QStringList lines{"DATE\tH1"};
    std::vector<double> hours(24, 0);
    for (int h = 1; h <= 24; ++h) {
      for (int q = 1; q <= 4; ++q) {
        const QDateTime end = kw::session::WallClock(kDay, QTime(0, 0)).addSecs(((h - 1) * 4 + q) * 900);
        lines << end.toString("yyyy-MM-dd HH:mm") + "\t" + quarter(h, q);
        hours[static_cast<size_t>(h - 1)] += quarter(h, q).toDouble() / 4;
      }
    }
    lines << "2005-01-06 00:15\t1";
    SCOPED_TRACE(lines.mid(1, 12).join(' ').toStdString());
    ImportFixture f;
    ASSERT_EQ(f.import(f.file("quarters.txt", ImportFixture::lines(lines)),
                       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadHourFile(s, 1, w, p); }),
              FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    const std::vector<float> stored = f.values("H1", kDay, 7);
    ASSERT_EQ(stored.size(), 24u);
    const auto [low, high] = std::minmax_element(hours.begin(), hours.end());
    for (size_t h = 0; h < 24; ++h) EXPECT_NEAR(stored[h], hours[h], (*high - *low) / 65534 * 0.51) << h;
  }
}
