/*
 * Exercises the metered-data readers end to end. Each case writes a file through ImportFixture and
 * hands a reader lambda to the fixture's import or to ImportFile. It then checks the stored days
 * through values, day, rows and dump. The cases cover star records, Nord Pool FB lines, cabin
 * cells, ABB meter lines, TEE count records, GS2, week-day, day and hour files. A refused file is
 * checked two ways: the outcome is Failed and dump() equals the snapshot taken before, so a
 * refusal leaves every stored row as it was. The last message must also name the offending line.
 */
#include <gtest/gtest.h>

#include "import_fixture.h"
#include "metered/day_file_readers.h"
#include "metered/exchange_readers.h"
#include "metered/record_readers.h"
#include "session/format.h"

using namespace kw::metered;
using kw::test::ImportFixture;
using kw::test::TeeHeader;
using kw::test::TeeRecord;

namespace {

// Builds 24 hourly values first, first + step, …, first + 23·step, which most expectations compare
// against; Series(0.75f, 0.5f) runs 0.75, 1.25, …, 12.25.
std::vector<float> Series(float first, float step = 1) {
  std::vector<float> v;
  for (int h = 0; h < 24; ++h) v.push_back(first + step * static_cast<float>(h));
  return v;
}

// Formats one star record as id*date*hour*value* with a trailing star; Star("S1", "03.01.05", 5,
// "1") gives "S1*03.01.05*5*1*".
QString Star(const QString& id, const QString& date, int hour, const QString& value) {
  return QString("%1*%2*%3*%4*").arg(id, date).arg(hour).arg(value);
}

// Wraps ReadStarRecordFile in the three-argument reader shape the fixture's import takes; the
// factor is captured by value, so the lambda stays usable after this call returns.
auto StarReader(double factor = 1) {
  return [factor](TextSource& s, DayWriter& w, ImportProgress& p) { ReadStarRecordFile(s, factor, w, p); };
}

}  // namespace

TEST(StarRecordImport, ClosesADayAfterHour23OrAtANewCustomerOrDate) {
  ImportFixture f;
  QStringList lines;
  // A full day of value h + 1,5 read with factor 0.5: the decimal comma is honoured, so hour 0
  // stores 1.5 × 0.5 = 0.75 and hour 23 stores 24.5 × 0.5 = 12.25, which is Series(0.75f, 0.5f).
  for (int h = 0; h <= 23; ++h) lines << Star("S1", "03.01.05", h, QString::number(h + 1) + ",5");
  // A day without its hour 23 closes at the next date; its missing hours are -100.
  for (int h = 0; h <= 21; ++h) lines << Star("S1", "04.01.05", h, "1");
  // On 5 January, hour 0 holds 2 (stored as 1 after the factor) and hour 1 has an empty value,
  // which is expected as -100 like every hour the file never gives.
  lines << Star("S1", "05.01.05", 0, "2") << Star("S1", "05.01.05", 1, "");
  // A new customer closes S1's 5 January; S2's single hour 3 reads 4 × 0.5 = 2.
  lines << Star("S2", "05.01.05", 3, "4");
  ASSERT_EQ(f.import(f.file("s.txt", ImportFixture::lines(lines)), StarReader(0.5)), FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  EXPECT_EQ(f.values("S1", QDate(2005, 1, 3)), Series(0.75f, 0.5f));
  std::vector<float> partial(24, 0.5f);
  partial[22] = partial[23] = -100;
  EXPECT_EQ(f.values("S1", QDate(2005, 1, 4)), partial);
  std::vector<float> two(24, -100);
  two[0] = 1;
  EXPECT_EQ(f.values("S1", QDate(2005, 1, 5)), two);
  EXPECT_EQ(f.values("S2", QDate(2005, 1, 5))[3], 2);
  // Four days in all: S1 on the 3rd, 4th and 5th, and S2 on the 5th.
  EXPECT_EQ(f.rows(), 4);

  // An hour outside 0 … 23, and records of a day met again after it closed, are refused.
  for (const QStringList& bad : {QStringList{Star("S1", "06.01.05", 0, "1"), Star("S1", "06.01.05", 24, "1")},
                                 QStringList{Star("S1", "07.01.05", 23, "1"), Star("S1", "07.01.05", 5, "1")}}) {
    // Snapshot of every stored row; comparing after the refusal shows that no part of the bad file
    // was written.
    const QStringList before = f.dump();
    EXPECT_EQ(f.import(f.file("bad.txt", ImportFixture::lines(bad)), StarReader()), FileOutcome::Failed);
    EXPECT_EQ(f.dump(), before);
    // Each bad record is the file's second line, and both dates begin with 0, hence the expected
    // text S1*0.
    EXPECT_TRUE(f.messages().last().contains(" Lineno :2 Line: S1*0")) << f.messages().last().toStdString();
  }
  // The stored import above left no messages, so indexes 0 and 1 hold the two refusals in order:
  // first hour 24, then hour 5 met after the 7th had closed at hour 23.
  EXPECT_TRUE(f.messages()[0].startsWith("Illegal hour: 24 in file: "));
  EXPECT_TRUE(f.messages()[1].startsWith("The records of S1 are not in order of time"))
      << f.messages()[1].toStdString();
}

TEST(StarRecordImport, TwoSpellingsThatTheRegisterHoldsEachKeepTheirOwnDays) {
  // The register holds "øst" and "ØST" as two rows: each spelling's days are its own, in either order
  // of the file. A register holding one of them only makes the file's two spellings one customer.
  const QString lower = kw::test::LowerSpelling(), upper = kw::test::UpperSpelling();
  // One whole day, hours 0 to 23, for one customer, date and value.
  const auto day = [](const QString& id, const QString& date, const QString& value) {
    QStringList records;
    for (int h = 0; h <= 23; ++h) records << Star(id, date, h, value);
    return records;
  };
  // The helper runs the callback with the upper spelling placed first or last in the file; in both
  // orders three separate days must be stored, none merged across spellings.
  kw::test::ForTwoRegisteredSpellings([&](ImportFixture& f, bool upperFirst) {
    const QStringList a = day(lower, "01.01.05", "1") + day(lower, "02.01.05", "3"), b = day(upper, "01.01.05", "2");
    ASSERT_EQ(f.import(f.file("both.txt", ImportFixture::lines(upperFirst ? b + a : a + b)), StarReader()),
              FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.values(lower, QDate(2005, 1, 1)), std::vector<float>(24, 1));
    EXPECT_EQ(f.values(lower, QDate(2005, 1, 2)), std::vector<float>(24, 3));
    EXPECT_EQ(f.values(upper, QDate(2005, 1, 1)), std::vector<float>(24, 2));
    EXPECT_EQ(f.rows(), 3);
  });
  // With one spelling in the register, the two spellings are expected to become one customer in
  // either fixture mode, so the third block steps back from 2 January to 1 January and the file is
  // refused.
  for (const bool byAlias : {true, false}) {
    ImportFixture f(byAlias);
    f.addCustomer(lower, 1);
    const QStringList lines = day(upper, "01.01.05", "1") + day(lower, "02.01.05", "2") + day(upper, "01.01.05", "3");
    const QString path = f.file("one.txt", ImportFixture::lines(lines));
    EXPECT_EQ(f.import(path, StarReader()), FileOutcome::Failed);
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages().front().startsWith(
        QString::fromUtf8("The records of ØST are not in order of time: %1 comes after %2")
            .arg(kw::session::GeneralDate(QDate(2005, 1, 1)), kw::session::GeneralDate(QDate(2005, 1, 2)))))
        << f.messages().front().toStdString();
    EXPECT_TRUE(f.messages().front().contains(" Lineno :49 ")) << f.messages().front().toStdString();
    // The refusal stores none of the file's days, not even the earlier ones that were in order.
    EXPECT_EQ(f.rows(), 0);
  }
}

TEST(NordPoolImport, StoresTheFbLinesOfTheNordicAreasOnTheirIsoWeekDays) {
  ImportFixture f(false);
  // The HD line and the FB line of area XX are expected to be passed over; only the 14 NO lines
  // give rows.
  QStringList lines{"HD;PO;2004;", "FB;PO;2004;1;1;XX;EUR;" + QStringList(24, "9").join(';')};
  for (int week = 1; week <= 2; ++week) {
    for (int day = 1; day <= 7; ++day) {
      QStringList hours;
      // Each hour's value is h,day with a decimal comma, so hour 1 of day 1 reads 1.1; the
      // expectations below are 1000 times the file's numbers, giving 1100.
      for (int h = 1; h <= 24; ++h) hours << QString("%1,%2").arg(h).arg(day);
      lines << QString("FB;PO;2004;%1;%2;NO;NOK;").arg(week).arg(day) + hours.join(';');
    }
  }
  ASSERT_EQ(f.import(f.file("po.sdv", ImportFixture::lines(lines)),
                     [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadPoFile(s, "PO1", w, p); }),
            FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  // Two ISO weeks of seven days each give 14 rows.
  EXPECT_EQ(f.rows(), 14);
  // ISO week 1 of 2004 begins on Monday 29 December 2003.
  EXPECT_EQ(f.values("PO1", QDate(2003, 12, 29), 0), Series(1100, 1000));
  // Day 7 of week 2 is 11 January 2004; its hours read 1,7, 2,7, … and so are stored as 1700,
  // rising by 1000.
  EXPECT_EQ(f.values("PO1", QDate(2004, 1, 11), 0), Series(1700, 1000));
  // The reader also enters the given id into the register, with the id itself as NAME.
  EXPECT_EQ(kw::test::RegisterValue(f.db(), "PO1", "NAME"), "PO1");
}

TEST(CabinImport, ReadsSevenCharacterCellsAcrossLinesFromTheMonthInTheName) {
  ImportFixture f;
  // A name whose two characters after X5 are not digits yields no cabin name.
  EXPECT_FALSE(ReadCabinName("/x/X5ABK17.dbf"));
  EXPECT_EQ(ReadCabinName("c:\\data\\X501K17.dbf")->customerId, "K17");
  // A binary heading line; cells of two days over three lines; a blank cell is -100.
  QByteArray text = QByteArray("\x03\x05\x00head\r\n", 9);
  QByteArray cells;
  // 48 seven-character cells hold 1 … 48 right-aligned, except cell 30, which is blank; cells 1–24
  // are day 1 and cells 25–48 are day 2.
  for (int i = 1; i <= 48; ++i) cells += (i == 30 ? QByteArray(7, ' ') : QByteArray::number(i).rightJustified(7, ' '));
  // The cells are split 20, 20 and 8 over three lines, the last with two trailing spaces, so a day
  // must be read across line breaks.
  text += cells.left(7 * 20) + "\r\n" + cells.mid(7 * 20, 7 * 20) + "\r\n" + cells.mid(7 * 40) + "  \r\n";
  const QString path = f.file("X501K17.dbf", text);
  FileSummary summary;
  ASSERT_EQ(ImportFile(f.s, f.db(), path, {},
                       [&](DayWriter& w, ImportProgress& p) {
                         TextSource source(path, 1);
                         summary = ReadCabinFile(source, w, p);
                       }),
            FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  EXPECT_EQ(f.values("K17", QDate(2005, 1, 1)), Series(1));
  // Cell 30 is the sixth cell of day 2, at hour index 5; it is blank, so it stores -100.
  EXPECT_EQ(f.values("K17", QDate(2005, 1, 2))[5], -100);
  EXPECT_EQ(summary.days, 2);
  EXPECT_EQ(summary.last, QDate(2005, 1, 2));
  // The sum 1 + … + 48 is 1176; the blank cell 30 counts nothing, leaving 1146.
  EXPECT_DOUBLE_EQ(summary.energy, 48 * 49 / 2 - 30);

  // A file that ends within a day stores its whole days; the summary names the day left out.
  const QString cut = f.file("X502K17.dbf", "head\r\n" + cells.left(7 * 30));
  EXPECT_EQ(ImportFile(f.s, f.db(), cut, {},
                       [&](DayWriter& w, ImportProgress& p) {
                         TextSource source(cut, 1);
                         summary = ReadCabinFile(source, w, p);
                       }),
            FileOutcome::Stored);
  EXPECT_EQ(f.values("K17", QDate(2005, 2, 1)), Series(1));
  // The partial 2 February is not stored at all.
  EXPECT_FALSE(f.day("K17", QDate(2005, 2, 2)).found);
  EXPECT_EQ(summary.days, 1);
  EXPECT_EQ(summary.leftOut, QDate(2005, 2, 2));
  // The six hours of the day left out are cells 25–30.
  EXPECT_EQ(summary.leftOutHours, 6);
  // 1 + … + 24 = 300; the hours of the day left out add nothing.
  EXPECT_DOUBLE_EQ(summary.energy, 300) << "the energy of the days stored";

  // A value beyond single precision refuses the file naming its own cell and line.
  const QString huge =
      f.file("X503K17.dbf", "head\r\n" + cells.left(7 * 20) + "\r\n   9e99" + cells.mid(7 * 21, 7 * 3));
  const QStringList before = f.dump();
  EXPECT_EQ(ImportFile(f.s, f.db(), huge, {},
                       [&](DayWriter& w, ImportProgress& p) {
                         TextSource source(huge, 1);
                         ReadCabinFile(source, w, p);
                       }),
            FileOutcome::Failed);
  // The refusal also leaves untouched the days that X501 and X502 stored before.
  EXPECT_EQ(f.dump(), before);
  EXPECT_TRUE(f.messages().last().startsWith("Invalid value:    9e99 in file: "));
  EXPECT_TRUE(f.messages().last().contains("\n Lineno :3 Line:    9e99     22     23     24\n"))
      << f.messages().last().toStdString();
}

TEST(AbbImport, DatesTheFileByItsNameAndStoresItsKwhLines) {
  const struct {
    const char* name;
    QDate date;
  } names[] = {{"/m/150304.txt", QDate(2004, 3, 15)},
               {"/m/010199.txt", QDate(1999, 1, 1)},
               {"/m/010170.txt", QDate(1970, 1, 1)},
               {"/m/010171.txt", QDate(1971, 1, 1)},
               {"/m/010100.txt", QDate(2000, 1, 1)}};
  // Names are read as ddmmyy; in these expectations the years 99, 70 and 71 fall in the 1900s, and
  // 00 falls in 2000.
  for (const auto& n : names) EXPECT_EQ(AbbFileDate(n.name), n.date) << n.name;
  // 31 February is no date, so the name yields none.
  EXPECT_FALSE(AbbFileDate("/m/310204.txt"));

  ImportFixture f;
  // An ABB line is 20 characters of id, then 5 of unit, then one seven-character cell per hour
  // value.
  const auto line = [](const QString& id, const QString& unit, int first, int hours = 24) {
    QString l = id.leftJustified(20, ' ') + unit.leftJustified(5, ' ');
    for (int h = 0; h < hours; ++h) l += QString::number(first + h).rightJustified(7, ' ');
    return l;
  };
  // The first line is a heading; the kvarh line is not stored, and M1's second kWh line comes
  // after M2's line.
  const QStringList lines{"Header of the meter file", line("M1", "kWh", 1), line("M1", "kvarh", 50),
                          line("M2", "kWh", 3), line("M1", "kWh", 2)};
  const QString path = f.file("150304.txt", ImportFixture::lines(lines));
  ASSERT_EQ(
      f.import(path, [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadAbbFile(s, QDate(2004, 3, 15), w, p); }),
      FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  // Only M1 and M2 get rows; the kvarh line adds none.
  EXPECT_EQ(f.rows(), 2);
  EXPECT_EQ(f.values("M1", QDate(2004, 3, 15)), Series(2)) << "the later line of a meter replaces the earlier";

  // A line that ends early reads the values beyond its end as 0, the last one cut within its cell too.
  const QString cut =
      f.file("160304.txt",
             ImportFixture::lines({line("M3", "kWh", 1, 20), line("M4", "kWh", 1, 0), line("M5", "kWh", 1).left(192)}));
  ASSERT_EQ(
      f.import(cut, [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadAbbFile(s, QDate(2004, 3, 16), w, p); }),
      FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  std::vector<float> twenty = Series(1);
  // Hours 20–23 of M3 are expected as 0, not as -100.
  std::fill(twenty.begin() + 20, twenty.end(), 0.0f);
  EXPECT_EQ(f.values("M3", QDate(2004, 3, 16)), twenty);
  EXPECT_EQ(f.values("M4", QDate(2004, 3, 16)), std::vector<float>(24, 0.0f));
  EXPECT_EQ(f.values("M5", QDate(2004, 3, 16))[23], 2) << "\"     24\" cut to \"     2\"";
}

TEST(TeeImport, ReadsCountRecordsNewestFirstAtTheCaseResolution) {
  ImportFixture f;
  std::array<int, 96> tens;
  tens.fill(10);
  std::array<int, 96> rising{};
  // Counts rise 0 … 95 across the quarter hours, so that day sums to 95 × 96 / 2 = 4560 counts.
  for (int q = 0; q < 96; ++q) rising[static_cast<size_t>(q)] = q;
  // N 3 days (positions 13–15), divisor 1000 (16–19), multiplier 100 (20–23), factor blank
  // (24–25): s = 0.01 kWh a count.
  const QByteArray header = TeeHeader(3);
  QByteArray bytes = header;
  // Records run newest first; a 392-byte run of 'F' sits between the first and second record, yet
  // exactly three days are expected.
  bytes += TeeRecord("050103", tens) + QByteArray(392, 'F') + TeeRecord("050102", rising) + TeeRecord("050101", tens);
  const QString path = f.file("xyMETER1.tee", bytes);
  // The same file is read at hourly and at quarter-hour resolution; the second read replaces each
  // day, so rows stays at 3 and the stored intervals follow the latest read.
  for (const int intervals : {24, 96}) {
    FileSummary summary;
    ASSERT_EQ(ImportFile(f.s, f.db(), path, {},
                         [&](DayWriter& w, ImportProgress& p) { summary = ReadTeeFile(path, intervals, w, p); }),
              FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    EXPECT_EQ(summary.customerId, "METER1");
    EXPECT_EQ(summary.days, 3);
    EXPECT_EQ(summary.first, QDate(2005, 1, 1));
    EXPECT_EQ(summary.last, QDate(2005, 1, 3));
    // Each day of tens gives 96 × 10 × 0.01 = 9.6, and the rising day gives 4560 × 0.01 = 45.6.
    EXPECT_NEAR(summary.energy, 2 * 9.6 + 0.01 * 95 * 96 / 2, 1e-9);
    const kw::test::StoredDay d = f.day("METER1", QDate(2005, 1, 3));
    EXPECT_EQ(d.intervals, intervals);
    // Both resolutions give 0.4: at 24 intervals four counts of 10 are summed, and at 96 one count
    // is scaled by four, 10 × 0.01 × 4.
    EXPECT_NEAR(d.values[0], 0.4, 1e-6);
    EXPECT_NEAR(f.day("METER1", QDate(2005, 1, 2)).values[intervals - 1],
                intervals == 96 ? 95 * 0.04 : (92 + 93 + 94 + 95) * 0.01, 1e-4);
  }
  EXPECT_EQ(f.rows(), 3);

  // Three damaged files: a header whose divisor field reads 0, two records that jump from 10
  // January to 5 January, and 492 bytes that make no whole number of records.
  const struct {
    QByteArray bytes;
    const char* message;
  } bad[] = {{QByteArray("xxxxxxxxxxxx"
                         "  3"
                         "   0"
                         " 100"
                         "  ")
                      .leftJustified(392, ' ') +
                  TeeRecord("050101"),
              "The divisor of the file's header is 0"},
             {header + TeeRecord("050110") + TeeRecord("050105"), "are not consecutive Last date: "},
             {QByteArray(392 + 100, 'x'), "does not hold whole records"}};
  for (const auto& b : bad) {
    const QStringList before = f.dump();
    // Each bad file is written as METER2, a customer the good file never stored.
    const QString p = f.file("xyMETER2.tee", b.bytes);
    EXPECT_EQ(ImportFile(f.s, f.db(), p, {}, [&](DayWriter& w, ImportProgress& pr) { ReadTeeFile(p, 24, w, pr); }),
              FileOutcome::Failed);
    EXPECT_EQ(f.dump(), before);
    EXPECT_TRUE(f.messages().last().contains(b.message)) << f.messages().last().toStdString();
  }
}

// A number field of a TEE file that holds a letter is damage, in the header and in every day
// record: the file is refused naming its record and field, and every stored day stays. A blank
// field reads 0.
TEST(TeeImport, AFieldHoldingALetterRefusesTheFileAndABlankOneReadsZero) {
  ImportFixture f;
  // N 2 days, s = 0.01 kWh a count.
  const QByteArray header = TeeHeader(2);
  std::array<int, 96> tens;
  tens.fill(10);
  // Quarter hours 2 … 4 blank.
  QByteArray blanks = TeeRecord("050109", tens);
  // Counts run backwards, with quarter hour q at offset 390 − 4q (quarter hour 37 sits at 242, as
  // below); so offset 374 starts quarter hour 4, and 12 bytes blank quarter hours 4, 3 and 2.
  blanks.replace(4 * 93 + 2, 12, QByteArray(12, ' '));
  const QString good = f.file("xyMETER1.tee", header + TeeRecord("050110", tens) + blanks);
  ASSERT_EQ(ImportFile(f.s, f.db(), good, {}, [&](DayWriter& w, ImportProgress& p) { ReadTeeFile(good, 24, w, p); }),
            FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  // Hour 0 of the 9th sums 10 with three blanks read as 0, giving 10 × 0.01 = 0.1; hour 1 has all
  // four counts, giving 0.4.
  EXPECT_EQ(f.values("METER1", QDate(2005, 1, 9))[0], 0.1f);
  EXPECT_EQ(f.values("METER1", QDate(2005, 1, 9))[1], 0.4f);
  EXPECT_EQ(f.values("METER1", QDate(2005, 1, 10))[0], 0.4f);

  // Overwrites bytes at a zero-based offset with text of the same length; bytes is taken by value,
  // so the header stays as it was built.
  const auto field = [](QByteArray bytes, qsizetype from, const QByteArray& text) {
    return bytes.replace(from, text.size(), text);
  };
  const QByteArray day = TeeRecord("050110", tens);
  // Each case puts a letter into one number field; the messages give 1-based positions, so the
  // zero-based offsets are one less: 15 for 16–19, 19 for 20–23, 12 for 13–15 and 23 for 24–25.
  const struct {
    QByteArray bytes;
    const char* message;
  } bad[] = {
      // The 10th typed with a letter O would be the 1st, a year so typed 2000.
      {header + TeeRecord("05011O", tens), "Invalid date: 05011O in file: %1\n Lineno :2 "},
      {header + TeeRecord("O50110", tens), "Invalid date: O50110 in file: %1\n Lineno :2 "},
      // A divisor 10O0 would be 10, every value 100 times too large.
      {field(header, 15, "10O0") + day, "Invalid divisor (positions 16-19): 10O0 in file: %1\n Lineno :1 "},
      {field(header, 19, " 1O0") + day, "Invalid multiplier (positions 20-23):  1O0 in file: %1\n Lineno :1 "},
      {field(header, 12, " 2x") + day, "Invalid number of days (positions 13-15):  2x in file: %1\n Lineno :1 "},
      {field(header, 23, "1x") + day, "Invalid factor (positions 24-25): 1x in file: %1\n Lineno :1 "},
      // Field 60 holds quarter hour 37, positions 243–246; the second day record is the third record.
      {header + day + field(TeeRecord("050109", tens), 242, "AB12"),
       "Invalid count of quarter hour 37 (positions 243-246): AB12 in file: %1\n Lineno :3 "},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.message);
    const QStringList before = f.dump();
    const QString p = f.file("xyMETER1.tee", b.bytes);
    EXPECT_EQ(ImportFile(f.s, f.db(), p, {}, [&](DayWriter& w, ImportProgress& pr) { ReadTeeFile(p, 24, w, pr); }),
              FileOutcome::Failed);
    EXPECT_EQ(f.dump(), before);
    // value() returns an empty string when there are no messages, so the check fails rather than
    // reading out of range.
    const QString shown = f.messages().value(f.messages().size() - 1);
    // %1 is filled with the path of the refused file before comparing.
    EXPECT_TRUE(shown.startsWith(QString(b.message).arg(p))) << shown.toStdString();
  }
}

TEST(RecordImports, ASecondImportOfAFileChangesNothingAndABadLineLeavesEveryRow) {
  // 24 hour values joined with ';', one of them written with a decimal comma; the Nord Pool lines
  // reuse them.
  const QString hours = QStringList({"1",  "2,5", "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12",
                                     "13", "14",  "15", "16", "17", "18", "19", "20", "21", "22", "23", "24"})
                            .join(';');
  QStringList star;
  for (int h = 0; h <= 23; ++h) star << Star("S", "31.12.04", h, "1.5");
  QString abb = QString("A1").leftJustified(20, ' ') + "kWh  ";
  for (int h = 0; h < 24; ++h) abb += QString::number(h).rightJustified(7, ' ');
  QStringList weekDayLabels{"SINGLECUSTID", "YEAR", "WEEKNO", "DAYINWEEK"};
  for (int h = 1; h <= 24; ++h) weekDayLabels << QString::number(h);
  QStringList hourLines{"DATE\tC1\tC2"};
  for (int h = 1; h <= 24; ++h) hourLines << QString("2005-02-01 %1:00\t%1\t2,5").arg(h);
  // Each reader has good lines and one bad line: hour 99, ISO week 53 of 2005 (a year of 52 ISO
  // weeks), a letter as an ABB value, a letter among GS2 values, a week-day line with 2 of its 24
  // values, and an hour-file time that is no time.
  struct Reader {
    const char* name;
    QStringList good;
    QString bad;  // a line put at `at`, which is refused
    std::function<void(TextSource&, DayWriter&, ImportProgress&)> read;
    // at is a zero-based index into the good lines, so the message must name line at + 1, counting
    // from 1.
    int at = 1;
  } readers[] = {
      {"star records", star, Star("S", "31.12.04", 99, "1"),
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadStarRecordFile(s, 1, w, p); }},
      // ISO week 53 of 2004 and of 2020 (whose Friday is New Year's Day 2021).
      {"Nord Pool",
       {"FB;PO;2004;53;7;FI;EUR;" + hours, "FB;PO;2020;53;5;DK;EUR;" + hours},
       "FB;PO;2005;53;1;FI;EUR;" + hours,
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadPoFile(s, "N", w, p); }},
      {"ABB",
       {"heading", abb},
       QString("A2").leftJustified(20, ' ') + "kWh     x",
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadAbbFile(s, QDate(2004, 3, 15), w, p); }},
      // The bad value lies on a continuation line of the value list.
      {"GS2",
       {"##START-MESSAGE", "##TIME-SERIES", "#REFERENCE=G1.1", "#UNIT=kWh", "#START=2006-01-01.00:00:00",
        "#STOP=2006-01-02.00:00:00", "#STEP=0000-00-00.01:00:00", "#VALUE=<1 2 3 4 5 6 7 8 9 10 11 12",
        "13 14 15 16 17 18 19 20 21 22 23 24>", "##END-MESSAGE"},
       "x",
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadGs2File(s, 1, w, p); },
       8},
      {"week days",
       {weekDayLabels.join('\t'), "A\t2004\t53\t7\t" + kw::test::HourValues(1, "\t"),
        "A\t2005\t1\t1\t" + kw::test::HourValues(1, "\t")},
       "A\t2005\t1\t2\t1\t2",
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, false, 1, w, p); }},
      {"hour file", hourLines, "2005-02-01 7 o'clock\t3\t3",
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadHourFile(s, 1, w, p); }, 2},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    ImportFixture f;
    const QString path = f.file("good.txt", ImportFixture::lines(r.good));
    ASSERT_EQ(f.import(path, r.read), FileOutcome::Stored) << f.messages().join('\n').toStdString();
    const QStringList once = f.dump();
    // A second import of the same file must give the same dump: re-reading replaces days without
    // adding or changing rows.
    ASSERT_EQ(f.import(path, r.read), FileOutcome::Stored);
    EXPECT_EQ(f.dump(), once);
    EXPECT_GT(f.rows(), 0);

    QStringList bad = r.good;
    // insert puts the bad line before the good line at that index, shifting the good lines after
    // it down by one.
    bad.insert(r.at, r.bad);
    EXPECT_EQ(f.import(f.file("bad.txt", ImportFixture::lines(bad)), r.read), FileOutcome::Failed);
    EXPECT_EQ(f.dump(), once);
    EXPECT_TRUE(f.messages().last().contains(QString(" Lineno :%1 Line: ").arg(r.at + 1)))
        << f.messages().last().toStdString();
  }
}

// Files of DOS programs (a dBase cabin file above all) end with the DOS end-of-file mark, once or
// as a run: the mark ends the file, which stores what it stores without the mark. The mark
// anywhere before the end is no text and refuses the file, naming its line.
TEST(RecordImports, AFinalDosEndOfFileMarkEndsTheFileOfEveryLayout) {
  QStringList star;
  for (int h = 0; h <= 23; ++h) star << Star("S", "31.12.04", h, "1.5");
  // The same binary heading and 48 cells as in the cabin test, here all on one line.
  QByteArray cabin = QByteArray("\x03\x05\x00head\r\n", 9);
  for (int i = 1; i <= 48; ++i) cabin += QByteArray::number(i).rightJustified(7, ' ');
  cabin += "\r\n";
  struct Layout {
    const char* name;
    QString file;
    QByteArray bytes;
    std::function<FileOutcome(ImportFixture&, const QString&)> import;
  };
  using Read = std::function<void(TextSource&, DayWriter&, ImportProgress&)>;
  // Adapts a reader to the layout's signature, opening the TextSource with the given second
  // argument; only the cabin layout passes 1.
  const auto lines = [](Read read, int unchecked = 0) {
    return [read, unchecked](ImportFixture& f, const QString& path) {
      return ImportFile(f.s, f.db(), path, {}, [&](DayWriter& w, ImportProgress& p) {
        TextSource source(path, unchecked);
        read(source, w, p);
      });
    };
  };
  const Layout layouts[] = {
      {"star records", "s.txt", ImportFixture::lines(star),
       lines([](TextSource& s, DayWriter& w, ImportProgress& p) { ReadStarRecordFile(s, 1, w, p); })},
      {"cabin", "X501K17.dbf", cabin,
       lines([](TextSource& s, DayWriter& w, ImportProgress& p) { ReadCabinFile(s, w, p); }, 1)},
      {"TEE", "xyMETER1.tee", TeeHeader(1) + TeeRecord("050101"),
       [](ImportFixture& f, const QString& path) {
         return ImportFile(f.s, f.db(), path, {},
                           [&](DayWriter& w, ImportProgress& p) { ReadTeeFile(path, 24, w, p); });
       }},
      {"MSCONS", "m.dat", "UNH+1+MSCONS'QTY+220:5'UNT+3+1'",
       [](ImportFixture& f, const QString& path) {
         // MSCONS is only checked, not stored: success means a count of 3 segments, each ended by
         // an apostrophe.
         ImportProgress progress(f.s, path);
         return CheckMsconsFile(path, progress).segments == 3 ? FileOutcome::Stored : FileOutcome::Failed;
       }},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    ImportFixture plain;
    ASSERT_EQ(l.import(plain, plain.file(l.file, l.bytes)), FileOutcome::Stored)
        << plain.messages().join('\n').toStdString();
    // First one mark, then a run of 5000; each goes into a fresh fixture and must store exactly
    // what the file without marks stored.
    for (const QByteArray& mark : {QByteArray("\x1A"), QByteArray(5000, '\x1A')}) {
      ImportFixture dos;
      EXPECT_EQ(l.import(dos, dos.file(l.file, l.bytes + mark)), FileOutcome::Stored)
          << dos.messages().join('\n').toStdString();
      EXPECT_EQ(dos.dump(), plain.dump());
    }
  }
  // Before the end the mark is no text.
  ImportFixture f;
  const QString path =
      f.file("s.txt", ImportFixture::lines(star.mid(0, 2)) + "\x1A" + ImportFixture::lines(star.mid(2)));
  try {
    TextSource source(path);
    // Reading every line must throw ImportError before the loop ends; reaching the end counts as a
    // failure.
    while (source.Next()) {
    }
    ADD_FAILURE() << "a mark within the file was read as text";
  } catch (const ImportError& e) {
    EXPECT_TRUE(e.message().contains("holds bytes that no text file holds (line 3)")) << e.message().toStdString();
  }
}

// Fixed positions count characters: a letter of two bytes in a UTF-8 file moves nothing after it
// (an ABB meter whose id holds "ø" keeps its unit "kWh" and its values; a date written with other
// marks between its numbers keeps its numbers), and the file in Windows-1252 reads the same.
TEST(FixedPositionImports, CountCharactersInEitherEncoding) {
  // Same line layout as in the ABB test: 20 characters of id, 5 of unit, and 7 per value.
  const auto abb = [](const QString& id, const QString& unit, int first) {
    QString l = id.leftJustified(20, ' ') + unit.leftJustified(5, ' ');
    for (int h = 0; h < 24; ++h) l += QString::number(first + h).rightJustified(7, ' ');
    return l;
  };
  QStringList star;
  // Middle dots separate the date numbers; each dot is two bytes in UTF-8 but one character.
  for (int h = 0; h <= 23; ++h) star << Star("S1", QString::fromUtf8("03·01·05"), h, QString::number(h + 1));
  const QString dayLine = QString::fromUtf8("D1\t2005·01·03\t") + kw::test::HourValues();
  const struct {
    const char* format;
    QStringList lines;
    std::function<void(TextSource&, DayWriter&, ImportProgress&)> read;
    QDate date;
    QStringList ids;  // each stored with the values 1, 2, …, 24 from its line's first
  } cases[] = {
      {"ABB",
       {"Meter readings", abb(QString::fromUtf8("Ærø-7"), "kWh", 1), abb(QString::fromUtf8("Åsen"), "kvarh", 9),
        abb(QString::fromUtf8("Bodø"), "kWh", 1)},
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadAbbFile(s, QDate(2004, 3, 15), w, p); },
       QDate(2004, 3, 15),
       {QString::fromUtf8("Ærø-7"), QString::fromUtf8("Bodø")}},
      {"star records", star, StarReader(), QDate(2005, 1, 3), {"S1"}},
      {"day format",
       {"SINGLECUSTID\tDATE\t" + kw::test::HourValues(), dayLine},
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadDayFile(s, 1, w, p); },
       QDate(2005, 1, 3),
       {"D1"}},
  };
  for (const bool utf8 : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.format << (utf8 ? " in UTF-8" : " in Windows-1252"));
      ImportFixture f;
      QByteArray bytes;
      // toLatin1 gives one byte per character; every non-ASCII character used here lies in the
      // range where Latin-1 and Windows-1252 agree.
      for (const QString& l : c.lines) bytes += (utf8 ? l.toUtf8() : l.toLatin1()) + "\r\n";
      ASSERT_EQ(f.import(f.file("150304.txt", bytes), c.read), FileOutcome::Stored)
          << f.messages().join('\n').toStdString();
      // Only the kWh meters are listed; the kvarh line of Åsen stores nothing.
      for (const QString& id : c.ids) EXPECT_EQ(f.values(id, c.date), Series(1)) << id.toStdString();
      EXPECT_EQ(f.rows(), c.ids.size());
      // Reading either encoding must produce no warnings at all, not only the right values.
      EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join('\n').toStdString();
    }
  }
}

TEST(RecordImports, TwoDigitYearsOfMeteredDaysAreNeverInTheFuture) {
  // Star records (dd.mm.yy), an ABB file's name (ddmmyy) and TEE records (yymmdd) of 1961.
  ImportFixture f;
  QStringList star;
  // Year 61 must read as 1961, never as 2061.
  for (int h = 0; h <= 23; ++h) star << Star("S1", "15.01.61", h, "1");
  ASSERT_EQ(f.import(f.file("s.txt", ImportFixture::lines(star)), StarReader()), FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  EXPECT_TRUE(f.day("S1", QDate(1961, 1, 15)).found);
  EXPECT_FALSE(f.day("S1", QDate(2061, 1, 15)).found);
  EXPECT_EQ(AbbFileDate("/m/150161.txt"), QDate(1961, 1, 15));
  std::array<int, 96> tens;
  tens.fill(10);
  // TEE records date a day as yymmdd, so 610115 is 15 January of a year ending in 61.
  const QString tee = f.file("xyMETER9.tee", TeeHeader(1) + TeeRecord("610115", tens));
  FileSummary summary;
  ASSERT_EQ(
      ImportFile(f.s, f.db(), tee, {}, [&](DayWriter& w, ImportProgress& p) { summary = ReadTeeFile(tee, 24, w, p); }),
      FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  EXPECT_EQ(summary.first, QDate(1961, 1, 15));
}
