// The mark a stored day keeps of the clock it was measured by: every reader that lays a day of local
// time as its 24 hours (the hour repeated folded, the hour skipped filled) stores the day marked so,
// and only such a day is read as power with that hour adjusted. A day of normal time on the same
// date, or one stored before the mark existed, reads as stored.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "common/excel_workbook.h"
#include "gs2_series.h"
#include "held_database.h"
#include "import_fixture.h"
#include "metered/day_file_readers.h"
#include "metered/exchange_readers.h"
#include "metered/logger_readers.h"
#include "metered/metered_database.h"
#include "metered/record_readers.h"
#include "model/metered_data.h"
#include "session/dates.h"
#include "session/hvector.h"
#include "session/schema_upkeep.h"

using namespace kw::metered;
using kw::test::ImportFixture;

namespace {

// The days summer time begins and ends in 2005, the year of the fixture's case (and of a cabin
// file's name).
const QDate kSpring(2005, 3, 27);
const QDate kAutumn(2005, 10, 30);
constexpr float kLoad = 5;  // kWh/h in every hour the meter measures

// The clock hours (0 … 23) a meter goes through on `day` in time order: on local time the day
// summer time begins skips 2 and the day it ends goes through 2 twice.
std::vector<int> ClockHours(const QDate& day, bool local) {
  std::vector<int> hours;
  for (int h = 0; h < 24; ++h) {
    if (local && day == kSpring && h == kChangeHour) continue;
    hours.push_back(h);
    if (local && day == kAutumn && h == kChangeHour) hours.push_back(h);
  }
  return hours;
}

QString IsoWeekDay(const QDate& day, const QString& separator) {
  int isoYear = 0;
  const int week = day.weekNumber(&isoYear);
  return QString::number(isoYear) + separator + QString::number(week) + separator + QString::number(day.dayOfWeek());
}

// `count` cells of the load, and empty cells up to `columns`.
QStringList Cells(int count, int columns, const QString& value = QString::number(kLoad)) {
  QStringList cells;
  for (int i = 0; i < columns; ++i) cells << (i < count ? value : QString());
  return cells;
}

FileOutcome ImportText(ImportFixture& f, const QString& path,
                       const std::function<void(TextSource&, DayWriter&, ImportProgress&)>& read) {
  return f.import(path, read);
}

// A file of one day of a flat meter on local or normal time, and its import as its command runs it.
struct Reader {
  const char* name;
  std::function<FileOutcome(ImportFixture&, const QDate&, bool local)> import;
  // The reader lays every file on local days, whatever its clock: a series of normal time, a logger
  // whose records of normal time are moved into local time.
  bool alwaysLocal = false;
};

// A cabin file is left out: its cells are always read in normal time, 24 a day, so it marks no day.
std::vector<Reader> Readers() {
  return {
      {"hour file",
       [](ImportFixture& f, const QDate& day, bool local) {
         QStringList lines{"DATE\tL"};
         for (const int h : ClockHours(day, local))
           lines << kw::session::WallClock(day, QTime(h, 0)).addSecs(3600).toString("yyyy-MM-dd HH:mm") + "\t5";
         // The day's last hour ends at 24:00.
         lines.last().replace(day.addDays(1).toString("yyyy-MM-dd") + " 00:00", day.toString("yyyy-MM-dd") + " 24:00");
         return ImportText(f, f.file("hours.txt", ImportFixture::lines(lines)),
                           [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadHourFile(s, 1, w, p); });
       }},
      {"day format, INTERVALS",
       [](ImportFixture& f, const QDate& day, bool local) {
         const int hours = static_cast<int>(ClockHours(day, local).size());
         QStringList labels{"SINGLECUSTID", "DATE", "INTERVALS"};
         for (int i = 1; i <= 25; ++i) labels << QString::number(i);
         const QStringList line =
             QStringList{"L", day.toString(Qt::ISODate), QString::number(hours)} + Cells(hours, 25);
         return ImportText(f, f.file("day.txt", ImportFixture::lines({labels.join('\t'), line.join('\t')})),
                           [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadDayFile(s, 1, w, p); });
       }},
      {"week-day file, columns to a 25th hour",
       [](ImportFixture& f, const QDate& day, bool local) {
         QStringList labels{"SINGLECUSTID", "YEAR", "WEEKNO", "DAYINWEEK"};
         for (int i = 1; i <= 25; ++i) labels << QString::number(i);
         const QStringList line =
             QStringList{"L", IsoWeekDay(day, "\t")} + Cells(static_cast<int>(ClockHours(day, local).size()), 25);
         return ImportText(f, f.file("week.txt", ImportFixture::lines({labels.join('\t'), line.join('\t')})),
                           [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, false, 1, w, p); });
       }},
      {"PVE",
       [](ImportFixture& f, const QDate& day, bool local) {
         const int hours = static_cast<int>(ClockHours(day, local).size());
         const QStringList cells = QStringList{"", "L", IsoWeekDay(day, ",")} + Cells(hours, hours);
         // An ordinary day tells what the file's lines give after their hours: a lone change day
         // whose count fits both clocks is refused.
         const QStringList ordinary = QStringList{"", "L", IsoWeekDay(day.addDays(-7), ",")} + Cells(24, 24);
         return ImportText(f, f.file("day.pve", ImportFixture::lines({ordinary.join(','), cells.join(',')})),
                           [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, true, 1, w, p); });
       }},
      {"star records",
       [](ImportFixture& f, const QDate& day, bool local) {
         QStringList records;
         for (const int h : ClockHours(day, local))
           records << QString("L*%1*%2*5*").arg(day.toString("dd.MM.yy")).arg(h, 2, 10, QChar('0'));
         return ImportText(f, f.file("star.txt", ImportFixture::lines(records)),
                           [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadStarRecordFile(s, 1, w, p); });
       }},
      {"Nord Pool PO",
       [](ImportFixture& f, const QDate& day, bool local) {
         QStringList fields{"FB", "PO", IsoWeekDay(day, ";"), "NO", "NOK"};
         for (int h = 0; h < 24; ++h) fields << (local && day == kSpring && h == kChangeHour ? "" : "0.005");
         if (local && day == kAutumn) fields << "0.005";
         // An ordinary day tells what the file's lines give after their hours.
         const QString ordinary =
             "FB;PO;" + IsoWeekDay(day.addDays(-7), ";") + ";NO;NOK;" + QStringList(24, "0.005").join(';');
         return ImportText(f, f.file("po.sdv", ImportFixture::lines({"HD;PO;2005;", ordinary, fields.join(';')})),
                           [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadPoFile(s, "L", w, p); });
       }},
      {"ABB",
       [](ImportFixture& f, const QDate& day, bool local) {
         QString line = QString("L").leftJustified(20, ' ') + "kWh  ";
         for (std::size_t h = 0; h < ClockHours(day, local).size(); ++h) line += QString("5").rightJustified(7, ' ');
         return ImportText(f, f.file(day.toString("ddMMyy") + ".txt", ImportFixture::lines({"ABB meter file", line})),
                           [day](TextSource& s, DayWriter& w, ImportProgress& p) { ReadAbbFile(s, day, w, p); });
       }},
      {"customer workbook",
       [](ImportFixture& f, const QDate& day, bool local) {
         kw::common::ExcelRange sheet;
         int row = 10;
         const auto put = [&](const QDateTime& end) {
           kw::common::ExcelCell a;
           a.type = kw::common::ExcelCellType::DateTime;
           a.dateTime = end;
           sheet.SetCell(row, 1, a);
           kw::common::ExcelCell b;
           b.type = kw::common::ExcelCellType::Number;
           b.number = kLoad;
           sheet.SetCell(row++, 2, b);
         };
         put(kw::session::WallClock(day));  // a first row at midnight is no hour
         for (const int h : ClockHours(day, local)) put(kw::session::WallClock(day, QTime(h, 0)).addSecs(3600));
         return ImportFile(f.s, f.db(), "L.xlsx", {}, [&sheet](DayWriter& w, ImportProgress& p) {
           ReadCustomerSheet(sheet, "L", w, p, "L.xlsx");
         });
       }},
      {"GS2 series of normal time",
       [](ImportFixture& f, const QDate& day, bool) {
         const QStringList lines = QStringList{"##START-MESSAGE"} + kw::test::FlatGs2Series("L", day, day, 60, kLoad)
                                   << "##END-MESSAGE";
         return ImportText(f, f.file("day.gs2", ImportFixture::lines(lines)),
                           [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadGs2File(s, 1, w, p); });
       },
       true},
      {"HOBO logger",
       [](ImportFixture& f, const QDate& day, bool local) {
         // From the evening before to the morning after, hour by hour as the logger's clock reads;
         // 21.74 A is 5 kW.
         QStringList lines{"Date Time\tCurrent"};
         for (int h = 20; h < 24; ++h)
           lines << day.addDays(-1).toString("yyyy-MM-dd ") + QString("%1:00\t21.7391304").arg(h);
         for (const int h : ClockHours(day, local))
           lines << day.toString("yyyy-MM-dd ") + QString("%1:30\t21.7391304").arg(h, 2, 10, QChar('0'));
         for (int h = 0; h < 4; ++h)
           lines << day.addDays(1).toString("yyyy-MM-dd ") + QString("0%1:00\t21.7391304").arg(h);
         const QString path = f.file("hobo.txt", ImportFixture::lines(lines));
         return ImportFile(f.s, f.db(), path, {}, [&path](DayWriter& w, ImportProgress&) {
           for (const ImportDay& d : LoggerChannelDays(ReadHOBO(path), 1, 1)) w.Store(d);
         });
       },
       true},
  };
}

const Reader& Gs2() {
  static const std::vector<Reader> readers = Readers();
  for (const Reader& r : readers) {
    if (QString(r.name).startsWith("GS2")) return r;
  }
  throw std::logic_error("no GS2 reader");
}

// The customer that holds a day (a logger's customer is named after its first day).
QString CustomerOn(ImportFixture& f, const QDate& day) {
  const QString key = f.byAlias ? "ALIAS" : "SINGLECUSTID";
  return f.db()
      .scalar(
          QString("SELECT SINGLECUSTINFO.SINGLECUSTID FROM METEREDDATA JOIN SINGLECUSTINFO USING (%1) WHERE DATO = ?")
              .arg(key),
          {day.toString(Qt::ISODate)})
      .toString();
}

// That customer's day read as power, hourly.
std::vector<float> Power(ImportFixture& f, const QDate& day) {
  const QString id = CustomerOn(f, day);
  const int alias =
      f.byAlias ? f.db().scalar("SELECT ALIAS FROM SINGLECUSTINFO WHERE SINGLECUSTID = ?", {id}).toInt() : -1;
  std::vector<float> values(24);
  kw::model::ReadMeteredData(f.s, f.db(), values, id, alias, day, day, 0, 0, false, kw::model::DayRead::Power);
  return values;
}

}  // namespace

// A flat meter on local time is stored with its change days marked (25 hours folded, 23 filled) by
// every reader, and reads flat as power, the hour skipped without a value; the same meter on normal
// time is stored as measured, unmarked, and reads flat as stored.
TEST(ClockMarks, EveryReaderMarksTheDaysItLaysOutForTheClockAndNoOther) {
  for (const Reader& r : Readers()) {
    for (const bool local : {true, false}) {
      ImportFixture f;
      for (const QDate& day : {kSpring, kAutumn}) {
        SCOPED_TRACE(testing::Message() << r.name << (local ? ", local time, " : ", normal time, ")
                                        << day.toString(Qt::ISODate).toStdString());
        ASSERT_EQ(r.import(f, day, local), FileOutcome::Stored) << f.messages().join('\n').toStdString();
        const kw::test::StoredDay stored = f.day(CustomerOn(f, day), day);
        const bool laid = local || r.alwaysLocal;
        EXPECT_EQ(stored.localHours, laid ? (day == kSpring ? 23 : 25) : 0);
        const float changeHour = !laid ? kLoad : day == kSpring ? 0 : 2 * kLoad;
        EXPECT_NEAR(stored.values.at(kChangeHour), changeHour, 1e-3);
        const std::vector<float> power = Power(f, day);
        for (int h = 0; h < 24; ++h) {
          if (laid && day == kSpring && h == kChangeHour) {
            EXPECT_TRUE(IsNoValue(power[static_cast<size_t>(h)])) << h;
          } else {
            EXPECT_NEAR(power[static_cast<size_t>(h)], kLoad, 1e-3) << h;
          }
        }
      }
    }
  }
}

namespace {

// The days a meter stored without a mark (before the mark existed, or of normal time), flat at the
// load with a peak of 10 kW in the hour 02:00–03:00 of the day summer time ends.
void AddUnmarkedDays(ImportFixture& f) {
  f.addCustomer("L", 1);
  for (const QDate& day : {kSpring, kAutumn.addDays(-1), kAutumn}) {
    std::vector<float> values(24, kLoad);
    if (day == kAutumn) values[kChangeHour] = 10;
    f.addDays("L", 1, day, 1, values);
  }
}

}  // namespace

// A day stored without the mark reads as power as it is stored: the hour file's hour of 02:00 on
// the day summer time ends keeps its 10 kW, which is the meter's peak, on that day at 03:00, and the
// day summer time begins has a value in every hour. So it does in a database made before the mark,
// which the metered-data window opens as it is.
TEST(ClockMarks, ADayWithoutTheMarkReadsAsStoredAndItsPeakIsItsPeak) {
  ImportFixture f;
  AddUnmarkedDays(f);
  std::vector<float> values(3 * 24);
  const kw::model::MeteredPeriod read = kw::model::ReadMeteredData(
      f.s, f.db(), values, "L", 1, kAutumn.addDays(-1), kAutumn.addDays(1), 0, 1, false, kw::model::DayRead::Power);
  EXPECT_EQ(read.PeakValue, 10);
  EXPECT_EQ(read.PeakDate, kAutumn);
  EXPECT_EQ(read.PeakHour, 3);
  EXPECT_EQ(values[24 + kChangeHour], 10);
  EXPECT_EQ(Power(f, kSpring), std::vector<float>(24, kLoad));

  // A database of the layout before the mark: its days read as stored, before and after the
  // window opened it, which leaves its layout as it is.
  ImportFixture old(false);
  ASSERT_FALSE(old.db().column("METEREDDATA", "LOCALHOURS"));
  AddUnmarkedDays(old);
  for (const bool opened : {false, true}) {
    SCOPED_TRACE(opened ? "opened by the window" : "as it was");
    if (opened) {
      old.db().close();
      ASSERT_EQ(OpenMeteredDatabase(old.s, old.db()), MeteredOpening::Opened);
      ASSERT_FALSE(old.db().column("METEREDDATA", "LOCALHOURS"));
    }
    std::vector<float> autumn(24);
    kw::model::ReadMeteredData(old.s, old.db(), autumn, "L", -1, kAutumn, kAutumn, 0, 1, false,
                               kw::model::DayRead::Power);
    EXPECT_EQ(autumn[kChangeHour], 10);
    EXPECT_EQ(Power(old, kSpring), std::vector<float>(24, kLoad));
  }
  EXPECT_TRUE(old.messages().isEmpty()) << old.messages().join('\n').toStdString();
}

// A missing hour (-100) in the hour 02:00–03:00 of the day summer time begins is missing, whether
// the day is marked or not: the day fails the day check and adds no energy, as any day missing an
// hour, and the energy of three days of 120 kWh is that of the other two.
TEST(ClockMarks, AMissingHourOnTheDaySummerTimeBeginsIsMissing) {
  for (const bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "marked" : "unmarked");
    ImportFixture f;
    f.addCustomer("L", 1);
    for (const int d : {-1, 1}) f.addDays("L", 1, kSpring.addDays(d), 1, std::vector<float>(24, kLoad));
    std::vector<float> spring(24, kLoad);
    spring[kChangeHour] = kw::model::MissingMeteredValue;
    f.addDays("L", 1, kSpring, 1, spring);
    if (marked) f.db().exec("UPDATE METEREDDATA SET LOCALHOURS = 23 WHERE DATO = ?", {kSpring.toString(Qt::ISODate)});
    for (const auto read : {kw::model::DayRead::Power, kw::model::DayRead::Energy}) {
      std::vector<float> values(3 * 24);
      const kw::model::MeteredPeriod p = kw::model::ReadMeteredData(f.s, f.db(), values, "L", 1, kSpring.addDays(-1),
                                                                    kSpring.addDays(1), 0, 1, false, read);
      EXPECT_EQ(p.Count, 48);
      EXPECT_NEAR(p.Energy, 240, 1e-3);
      EXPECT_EQ(values[24 + kChangeHour], kw::model::MissingMeteredValue);
    }
  }
}

// A file that gives part of a stored day (star records of some hours) leaves the day's mark as it
// was unless it gives the hour the clock changes: then the day takes the file's clock for it.
TEST(ClockMarks, APartOfADayKeepsTheMarkOfWhicheverGaveTheHourOfTheChange) {
  const struct {
    const char* what;
    bool storedLocal;          // the stored day: a GS2 series laid on local time, or a day of normal time
    std::vector<int> records;  // the star records' clock hours on the day summer time ends
    int mark;
    float changeHour;  // stored
  } cases[] = {{"hours before the change into a local day", true, {0, 1}, 25, 2 * kLoad},
               {"the hour of the change once, into a local day", true, {0, 1, 2, 3}, 0, kLoad},
               {"the hour of the change twice, into a day of normal time", false, {0, 1, 2, 2, 3}, 25, 2 * kLoad},
               {"hours after the change into a day of normal time", false, {3, 4}, 0, kLoad}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImportFixture f;
    if (c.storedLocal) {
      ASSERT_EQ(Gs2().import(f, kAutumn, true), FileOutcome::Stored);
    } else {
      f.addCustomer("L", 1);
      f.addDays("L", 1, kAutumn, 1, std::vector<float>(24, kLoad));
    }
    QStringList records;
    for (const int h : c.records)
      records << QString("L*%1*%2*5*").arg(kAutumn.toString("dd.MM.yy")).arg(h, 2, 10, QChar('0'));
    ASSERT_EQ(f.import(f.file("star.txt", ImportFixture::lines(records)),
                       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadStarRecordFile(s, 1, w, p); }),
              FileOutcome::Stored);
    const kw::test::StoredDay stored = f.day("L", kAutumn);
    EXPECT_EQ(stored.localHours, c.mark);
    EXPECT_NEAR(stored.values.at(kChangeHour), c.changeHour, 1e-3);
    EXPECT_NEAR(Power(f, kAutumn).at(kChangeHour), kLoad, 1e-3);
  }
}

namespace {

const Reader& DayFormat() {
  static const std::vector<Reader> readers = Readers();
  for (const Reader& r : readers) {
    if (QString(r.name).startsWith("day format")) return r;
  }
  throw std::logic_error("no day format reader");
}

// A customer's day read as power, hourly.
std::vector<float> PowerOf(ImportFixture& f, const QString& id, const QDate& day) {
  const int alias =
      f.byAlias ? f.db().scalar("SELECT ALIAS FROM SINGLECUSTINFO WHERE SINGLECUSTID = ?", {id}).toInt() : -1;
  std::vector<float> values(24);
  kw::model::ReadMeteredData(f.s, f.db(), values, id, alias, day, day, 0, 0, false, kw::model::DayRead::Power);
  return values;
}

// NaN compares unequal to itself: the values as text, to two decimals.
std::string Text(const std::vector<float>& values) {
  QStringList out;
  for (const float v : values) out << QString::number(std::round(v * 100) / 100);
  return out.join(' ').toStdString();
}

}  // namespace

// A metered database of the layout before the mark that the program cannot change now — opened
// read-only, as a file without write permission or in a read-only folder opens, or written by
// another program — opens without a word and without changing its layout, and its days read as
// stored. An import while the other program holds the file is refused whole with the in-use
// message; once the hold has ended, the import stores the meter's change day marked, the column
// added within the import's own transaction.
TEST(ClockMarks, ADatabaseOfTheLayoutBeforeTheMarkOpensQuietlyAndItsFirstImportMarksTheDays) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "another program's write hold" : "read-only");
    ImportFixture f(false);
    ASSERT_FALSE(f.db().column("METEREDDATA", "LOCALHOURS"));
    AddUnmarkedDays(f);
    const QString path = f.db().path();
    const int rows = f.rows();
    std::optional<kw::test::OtherProgram> other;
    if (held) {
      other.emplace(f.db());
      f.db().close();
      ASSERT_EQ(OpenMeteredDatabase(f.s, f.db()), MeteredOpening::Opened);
    } else {
      f.db().openReadOnly(path);
      AddMeteredColumns(f.s, f.db());
    }
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join('\n').toStdString();
    EXPECT_FALSE(f.db().column("METEREDDATA", "LOCALHOURS"));
    EXPECT_EQ(PowerOf(f, "L", kAutumn).at(kChangeHour), 10);
    EXPECT_EQ(PowerOf(f, "L", kSpring), std::vector<float>(24, kLoad));

    if (held) {
      f.db().exec("PRAGMA busy_timeout = 20");
      EXPECT_EQ(DayFormat().import(f, kAutumn, true), FileOutcome::Failed);
      EXPECT_TRUE(f.messages().join('\n').contains(kw::test::kInUse)) << f.messages().join('\n').toStdString();
      EXPECT_EQ(f.rows(), rows);
      EXPECT_FALSE(f.db().column("METEREDDATA", "LOCALHOURS"));
      other->End();
    } else {
      // The user may change the file again.
      f.db().open(path);
    }
    f.prompter().clearLog();
    ASSERT_EQ(DayFormat().import(f, kAutumn, true), FileOutcome::Stored) << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.day("L", kAutumn).localHours, 25);
    EXPECT_EQ(PowerOf(f, "L", kAutumn), std::vector<float>(24, kLoad));
  }
}

// The main database alike: its schema upkeep never changes METEREDLOAD for the mark, so a file of
// the layout before it that another program writes opens without a word.
TEST(ClockMarks, TheMainDatabasesUpkeepChangesNothingForTheMark) {
  kw::test::ModelFixture m;
  m.db().exec("DROP TABLE METEREDLOAD");
  m.db().exec(
      "CREATE TABLE METEREDLOAD (COUNTRYID VARCHAR(20), CASEID VARCHAR(20), DATE DATE, INTERVALS SMALLINT, "
      "HMAX FLOAT, HMIN FLOAT, HVECTOR BLOB(192))");
  kw::test::OtherProgram other(m.db());
  kw::session::UpdateDatabaseStructure(m.db(), m.prompter());
  EXPECT_TRUE(m.prompter().messages().isEmpty()) << m.prompter().messages().join('\n').toStdString();
  EXPECT_FALSE(m.db().column("METEREDLOAD", "LOCALHOURS"));
}

// A mark belongs to the curve it was written for. A marked day rewritten by a writer that does not
// know the mark (a release before it, sharing the file), which writes the curve and leaves the
// column as it was, reads as that writer stored it: a day of normal time at 5 kW reads 5 kW at
// 02:00, not half of it. A copy of either day reads as its original.
TEST(ClockMarks, AMarkHoldsOnlyForTheCurveItWasWrittenFor) {
  ImportFixture f;
  ASSERT_EQ(DayFormat().import(f, kAutumn, true), FileOutcome::Stored);
  ASSERT_EQ(DayFormat().import(f, kSpring, true), FileOutcome::Stored);
  ASSERT_EQ(f.day("L", kAutumn).localHours, 25);
  const kw::session::PackedCurve normal = kw::session::EncodeHVector(std::vector<float>(24, kLoad));
  f.db().exec("UPDATE METEREDDATA SET HMAX = ?, HMIN = ?, HVECTOR = ?, INTERVALS = ? WHERE DATO = ?",
              {normal.hmax, normal.hmin, normal.codes, normal.intervals, kAutumn.toString(Qt::ISODate)});
  EXPECT_EQ(f.day("L", kAutumn).localHours, 0);
  EXPECT_EQ(PowerOf(f, "L", kAutumn), std::vector<float>(24, kLoad));

  ASSERT_EQ(kw::model::CopySingleCustData(f.s, f.db(), "L", "COPY"), 2) << f.messages().join('\n').toStdString();
  for (const QDate& day : {kSpring, kAutumn}) {
    SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(f.day("COPY", day).localHours, f.day("L", day).localHours);
    EXPECT_EQ(Text(PowerOf(f, "COPY", day)), Text(PowerOf(f, "L", day)));
  }
}
