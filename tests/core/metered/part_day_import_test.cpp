// Files that give part of a day (a series that begins or ends within it, hours without a record or
// a value) write into a stored day only the intervals they give; a day not stored yet holds -100
// in the rest.

#include <gtest/gtest.h>

#include "import_fixture.h"
#include "metered/day_file_readers.h"
#include "metered/exchange_readers.h"
#include "metered/logger_readers.h"
#include "metered/record_readers.h"
#include "session/dates.h"

using namespace kw::metered;
using kw::test::ImportFixture;

namespace {

constexpr float kMissing = -100;

// Items from `first` on, `count` of them; the first carries `mark` ("/1", "/0" or none).
QString Items(int first, int count, const QString& mark = {}) {
  QStringList v;
  for (int i = first; i < first + count; ++i) v << QString::number(i) + (i == first ? mark : QString());
  return v.join(' ');
}

QStringList Series(const QString& id, const QString& start, const QString& stop, const QString& values,
                   const QString& step = "0000-00-00.01:00:00") {
  return {"##TIME-SERIES", "#REFERENCE=" + id, "#START=" + start,
          "#STOP=" + stop, "#STEP=" + step,    "#VALUE=<" + values + ">"};
}

auto Gs2Reader() {
  return [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadGs2File(s, 1, w, p); };
}

std::vector<float> Ramp(float first, int count) {
  std::vector<float> v;
  for (int i = 0; i < count; ++i) v.push_back(first + static_cast<float>(i));
  return v;
}

std::vector<float> operator+(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<float> Repeated(const std::vector<float>& v, int times) {
  std::vector<float> out;
  for (const float x : v) out.insert(out.end(), static_cast<size_t>(times), x);
  return out;
}

}  // namespace

// Two monthly exports in normal time meet on 1 July: the first file's last value (23:00–24:00
// normal time) is the day's hour 1 of summer time, the second file's values from 00:00 normal time
// are its hours 2–24. In either order, and in one file, the day holds all 24.
TEST(PartDayImport, TwoMonthFilesInNormalTimeLeaveTheDayBetweenThemWhole) {
  // June's tail: 48 values from 29 June 00:00 normal time, the last marked estimated; July's head
  // 48 values from 1 July 00:00 normal time.
  const QStringList june = Series("M", "2005-06-29.00:00:00", "2005-07-01.00:00:00", Items(1, 47, "/1") + " 48/0");
  const QStringList july = Series("M", "2005-07-01.00:00:00", "2005-07-03.00:00:00", Items(101, 48, "/1"));
  const QDate day(2005, 7, 1);
  const std::vector<float> whole = std::vector<float>{48} + Ramp(101, 23);
  const struct {
    const char* order;
    std::vector<QStringList> files;
  } orders[] = {{"June, then July", {june, july}}, {"July, then June", {july, june}}, {"one file", {june + july}}};
  for (const bool byAlias : {true, false}) {
    for (const auto& o : orders) {
      SCOPED_TRACE(std::string(byAlias ? "alias, " : "id, ") + o.order);
      ImportFixture f(byAlias);
      for (const QStringList& lines : o.files) {
        const bool first = &lines == &o.files.front();
        ASSERT_EQ(f.import(f.file("m.gs2", ImportFixture::lines(QStringList{"##START-MESSAGE"} + lines)), Gs2Reader()),
                  FileOutcome::Stored)
            << f.messages().join('\n').toStdString();
        // A day not stored before holds -100 in the hours the file does not give.
        if (first && o.files.size() == 2 && lines == june) {
          EXPECT_EQ(f.values("M", day), std::vector<float>{48} + std::vector<float>(23, kMissing));
        }
      }
      EXPECT_EQ(f.values("M", day), whole);
      EXPECT_TRUE(f.day("M", day).estimated) << "its hour 1 is estimated";
      EXPECT_EQ(f.values("M", QDate(2005, 6, 29)), std::vector<float>{kMissing} + Ramp(1, 23));
      EXPECT_EQ(f.values("M", QDate(2005, 6, 30)), Ramp(24, 24));
      EXPECT_FALSE(f.day("M", QDate(2005, 6, 30)).estimated);
      EXPECT_EQ(f.values("M", QDate(2005, 7, 2)), Ramp(124, 24));
      EXPECT_EQ(f.values("M", QDate(2005, 7, 3)), std::vector<float>{148} + std::vector<float>(23, kMissing));
      EXPECT_EQ(f.rows(), 5);
    }
  }
}

// A correction series of 10:00–16:00 replaces those hours of stored days and keeps the other 18
// at the stored resolution or finer, and the day stays estimated while a value it keeps was.
TEST(PartDayImport, ACorrectionSeriesReplacesOnlyItsHours) {
  const QDate day(2006, 1, 10);
  ImportFixture f;
  const struct {
    const char* id;
    std::vector<float> stored;
    bool storedEstimated;
    QString mark;  // of the correction
    QString step;
    std::vector<float> expected;
    bool estimated;
  } cases[] = {
      {"KEEP", Ramp(1, 24), false, "/1", "0000-00-00.01:00:00", Ramp(1, 10) + Ramp(501, 6) + Ramp(17, 8), false},
      {"WASESTIMATED", Ramp(1, 24), true, "/1", "0000-00-00.01:00:00", Ramp(1, 10) + Ramp(501, 6) + Ramp(17, 8), true},
      {"NOWESTIMATED", Ramp(1, 24), false, "/0", "0000-00-00.01:00:00", Ramp(1, 10) + Ramp(501, 6) + Ramp(17, 8), true},
      // Stored finer: the corrected hours are repeated onto its quarter hours.
      {"QUARTERS", Ramp(1, 96), false, "/1", "0000-00-00.01:00:00",
       Ramp(1, 40) + Repeated(Ramp(501, 6), 4) + Ramp(65, 32), false},
      // Given finer: the kept hours are repeated onto the file's quarter hours.
      {"HOURS", Ramp(1, 24), false, "/1", "0000-00-00.00:15:00",
       Repeated(Ramp(1, 10), 4) + Ramp(501, 24) + Repeated(Ramp(17, 8), 4), false},
  };
  QStringList lines{"##START-MESSAGE"};
  int alias = 0;
  for (const auto& c : cases) {
    f.addCustomer(c.id, ++alias);
    f.addDays(c.id, alias, day, 1, c.stored, c.storedEstimated);
    const int values = c.step.endsWith("15:00") ? 24 : 6;
    lines << Series(c.id, "2006-01-10.10:00:00", "2006-01-10.16:00:00", Items(501, values, c.mark), c.step);
  }
  // A file that fails after its corrections changes nothing.
  const QStringList cut = Series("CUT", "2006-01-10.00:00:00", "2006-01-11.00:00:00", Items(1, 20));
  const QStringList before = f.dump();
  EXPECT_EQ(f.import(f.file("bad.gs2", ImportFixture::lines(lines + cut)), Gs2Reader()), FileOutcome::Failed);
  EXPECT_EQ(f.dump(), before);

  ASSERT_EQ(f.import(f.file("fix.gs2", ImportFixture::lines(lines)), Gs2Reader()), FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(f.values(c.id, day, 1), c.expected);
    EXPECT_EQ(f.day(c.id, day).estimated, c.estimated);
  }
  EXPECT_EQ(f.rows(), 5);
}

// Every other reader whose days may lack hours (star records, hour files, logger files, customer
// workbooks, cabin files) gives only the hours it has values for: a stored day of 7s keeps the
// others.
TEST(PartDayImport, EveryReaderOfPartDaysKeepsTheStoredHours) {
  const QDate day(2005, 1, 10);
  // The file's hours 11–16 (1, 2, … 6) over the stored 7s.
  const std::vector<float> expected = std::vector<float>(10, 7) + Ramp(1, 6) + std::vector<float>(8, 7);
  const struct {
    const char* reader;
    QString id;
    std::function<FileOutcome(ImportFixture&)> import;
  } readers[] = {
      {"star records", "STAR",
       [](ImportFixture& f) {
         QStringList records;
         for (int h = 10; h <= 15; ++h) records << QString("STAR*10.01.05*%1*%2*").arg(h).arg(h - 9);
         return f.import(f.file("s.txt", ImportFixture::lines(records)),
                         [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadStarRecordFile(s, 1, w, p); });
       }},
      {"hour file", "HOUR",
       [](ImportFixture& f) {
         QStringList lines{"DATE\tHOUR\tOTHER"};
         for (int h = 1; h <= 24; ++h)
           lines << QString("2005-01-10 %1:00\t%2\t1").arg(h).arg(h >= 11 && h <= 16 ? QString::number(h - 10) : "");
         return f.import(f.file("h.txt", ImportFixture::lines(lines)),
                         [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadHourFile(s, 1, w, p); });
       }},
      {"HOBO logger", "HOBO-1/2005-01-10",
       [](ImportFixture& f) {
         // Records from 10:00 to 15:00; 1 A is 0.23 kWh/h.
         QStringList lines{"Date Time\tCurrent"};
         for (int h = 10; h <= 15; ++h) {
           lines << kw::session::WallClock(QDate(2005, 1, 10), QTime(h, 0)).toString("MM/dd/yy HH:mm") + "\t" +
                        QString::number((h - 9) / 0.23, 'g', 12);
         }
         const LoggerFile logger = ReadHOBO(f.file("hobo.txt", ImportFixture::lines(lines)));
         return ImportFile(f.s, f.db(), "hobo.txt", {}, [&](DayWriter& w, ImportProgress&) {
           for (const ImportDay& d : LoggerChannelDays(logger, 1, 1)) w.Store(d);
         });
       }},
      {"customer workbook", "SHEET",
       [&day](ImportFixture& f) {
         kw::common::ExcelRange sheet;
         int row = 10;
         for (int h = 11; h <= 24; ++h) {
           kw::common::ExcelCell a, b;
           a.type = kw::common::ExcelCellType::DateTime;
           a.dateTime = kw::session::WallClock(day).addSecs(h * 3600);
           sheet.SetCell(row, 1, a);
           if (h <= 16) {
             b.type = kw::common::ExcelCellType::Number;
             b.number = h - 10;
             sheet.SetCell(row, 2, b);
           }
           ++row;
         }
         return ImportFile(f.s, f.db(), "SHEET.xlsx", {}, [&](DayWriter& w, ImportProgress& p) {
           ReadCustomerSheet(sheet, "SHEET", w, p, "SHEET.xlsx");
         });
       }},
      // Blank cells from the 1st of the month on, the hours 11–16 of the 10th given.
      {"cabin file", "CABIN",
       [](ImportFixture& f) {
         QByteArray cells("head\r\n");
         for (int h = 0; h < 10 * 24; ++h) {
           cells += h >= 9 * 24 + 10 && h < 9 * 24 + 16 ? QByteArray::number(h - 9 * 24 - 9).rightJustified(7, ' ')
                                                         : QByteArray(7, ' ');
           if (h % 24 == 23) cells += "\r\n";
         }
         const QString path = f.file("X501CABIN.dbf", cells);
         return ImportFile(f.s, f.db(), path, {}, [&](DayWriter& w, ImportProgress& p) {
           TextSource source(path, 1);
           ReadCabinFile(source, w, p);
         });
       }},
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.reader);
    ImportFixture f;
    f.addCustomer(r.id, 1);
    f.addDays(r.id, 1, day, 1, std::vector<float>(24, 7));
    ASSERT_EQ(r.import(f), FileOutcome::Stored) << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.values(r.id, day), expected);
  }
}
