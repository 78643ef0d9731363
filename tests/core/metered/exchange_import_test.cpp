/*
 * Tests two exchange-format readers. The Gs2 fixture writes a gs2 text file and passes it to
 * ReadGs2File through ImportFixture::import. It keeps the returned Gs2Reading so tests can check
 * which customers were read and which series were skipped. The tests then read back the stored
 * days, their values, interval counts and estimated flags. Refused files are compared with a dump
 * taken beforehand, so they must store nothing, not even good series earlier in the same file. The
 * MSCONS test gives CheckMsconsFile EDIFACT files and checks the segment count across any line
 * breaks, and the refusal message for each broken control count, reference or value.
 */
#include <gtest/gtest.h>

#include "import_fixture.h"
#include "metered/exchange_readers.h"

using namespace kw::metered;
using kw::test::ImportFixture;

namespace {

// Gives count numbers separated by spaces: first, then from + 1 up to from + count − 1. Values(24)
// gives "1 2 … 24", and Values(25) ends at 25.
QString Values(int count, const QString& first = "1", int from = 1) {
  QStringList v{first};
  for (int i = from + 1; i < from + count; ++i) v << QString::number(i);
  return v.join(' ');
}

struct Gs2 : ImportFixture {
  using ImportFixture::ImportFixture;
  Gs2Reading reading;
  // factor is the dialog's multiplier. It applies on top of the unit's own factor, as the MWh
  // series shows, where 1 becomes 1000 × 2.
  FileOutcome read(const QStringList& lines, double factor = 1) {
    const QString path = file("series.gs2", ImportFixture::lines(lines));
    return import(path,
                  [&](TextSource& s, DayWriter& w, ImportProgress& p) { reading = ReadGs2File(s, factor, w, p); });
  }
};

// A time series object of hourly values.
QStringList Series(const QString& id, const QString& start, const QString& stop, const QString& values,
                   const QString& unit = "kWh", const QString& step = "0000-00-00.01:00:00") {
  // Each attribute is its own line, and the values sit between < and > on the #VALUE line.
  return {"##TIME-SERIES", "#REFERENCE=" + id, "#UNIT=" + unit,          "#START=" + start,
          "#STOP=" + stop, "#STEP=" + step,    "#VALUE=<" + values + ">"};
}

}  // namespace

TEST(Gs2Import, StoresTheTimeSeriesOfAnyAttributeOrderAndLayoutEitherKeyScheme) {
  // byAlias picks the fixture's key scheme, and the same file must store the same days under
  // either one.
  for (const bool byAlias : {true, false}) {
    SCOPED_TRACE(byAlias ? "alias" : "id");
    Gs2 f(byAlias);
    // #Value opens on a line of its own, and the values of the two days run over four lines.
    QStringList values{"#Value=<"};
    // Day 1 ends with the mark 0 (estimated); day 2 with 1. "5,5/1", "7/" and "8" after "7/3".
    QStringList day1;
    for (int h = 1; h <= 23; ++h) day1 << QString::number(h);
    values << day1.join(' ') + " 24/0"
           << "5,5/1 5.5/1 7/ 7/3 8";
    QStringList day2rest;
    for (int h = 6; h <= 23; ++h) day2rest << QString::number(h);
    values << day2rest.join(' ') << "24/1>";
    // The attribute names come in mixed case, with #stop before #start, so the reader must match
    // names whatever their case or order.
    QStringList lines{"##START-MESSAGE",
                      "#MESSAGE-TYPE=Settlement-data",
                      "#TIME=2006-01-05.10:00:00",
                      "##TIME-SERIES",
                      "#stop=2006-01-03.00:00:00",
                      "#REFERENCE=707057500012345678.1",
                      "#Step=0000-00-00.01:00:00",
                      "#start=2006-01-01.00:00:00",
                      "#UNIT=kWh"};
    lines << values;
    lines << Series("MWH.1", "2006-01-01.00:00:00", "2006-01-02.00:00:00", Values(24), "MWh");
    lines << "##END-MESSAGE"
          << "#NO-OF-OBJECTS=3";
    ASSERT_EQ(f.read(lines, 2), FileOutcome::Stored) << f.messages().join('\n').toStdString();
    // The part of the reference after the point is dropped, so 707057500012345678.1 is stored as
    // 707057500012345678 and MWH.1 as MWH.
    const QString id = "707057500012345678";
    const kw::test::StoredDay d1 = f.day(id, QDate(2006, 1, 1)), d2 = f.day(id, QDate(2006, 1, 2));
    EXPECT_TRUE(d1.estimated);
    EXPECT_FALSE(d2.estimated);
    std::vector<float> v1;
    for (int h = 1; h <= 24; ++h) v1.push_back(2.0f * static_cast<float>(h));
    EXPECT_EQ(f.values(id, QDate(2006, 1, 1)), v1);
    const std::vector<float> v2 = f.values(id, QDate(2006, 1, 2));
    // With factor 2, both 5,5 and 5.5 read as 5.5 and give 11. Each 7 gives 14, 8 gives 16, and
    // the next item, 6, gives 12.
    EXPECT_EQ(std::vector<float>(v2.begin(), v2.begin() + 6), (std::vector<float>{11, 11, 14, 14, 16, 12}));
    // The unit's factor and the dialog's: MWh × 1000 × 2.
    EXPECT_NEAR(f.day("MWH", QDate(2006, 1, 1)).values[0], 2000, 1);
    // Two days come from the first series and one from the MWh series.
    EXPECT_EQ(f.rows(), 3);
    EXPECT_EQ(f.reading.customers, (QStringList{id, "MWH"}));
  }
}

TEST(Gs2Import, AnItemEndingInASlashCarriesNoStatusMark) {
  // "70.1//" holds a value with neither time nor quality: the second "/" is no mark.
  const QString noMark = QStringList(24, "70.1//").join(' ');
  // A single 0 mark at either end of the day makes the day estimated. With no mark at all it is
  // not.
  const struct {
    const char* id;
    QString values;
    bool estimated;
  } cases[] = {{"BARE", noMark, false},
               {"LASTMARKED", QStringList(23, "70.1//").join(' ') + " 70.1/0", true},
               {"FIRSTMARKED", "70.1/0 " + QStringList(23, "70.1//").join(' '), true}};
  QStringList lines{"##START-MESSAGE"};
  for (const auto& c : cases) lines << Series(c.id, "2006-01-01.00:00:00", "2006-01-02.00:00:00", c.values);
  Gs2 f;
  ASSERT_EQ(f.read(lines), FileOutcome::Stored) << f.messages().join('\n').toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const kw::test::StoredDay d = f.day(c.id, QDate(2006, 1, 1));
    EXPECT_EQ(d.estimated, c.estimated);
    // The empty time and quality leave the value as written, so each hour is 70.1.
    EXPECT_EQ(f.values(c.id, QDate(2006, 1, 1)), std::vector<float>(24, 70.1f));
  }
}

TEST(Gs2Import, LaysNormalTimeOntoTheLocalDaysOfSummerTime) {
  Gs2 f;
  QStringList lines{"##START-MESSAGE"};
  // The autumn day: 25 values from 23:00 of the day before (normal time); the third hour holds
  // values 3 and 4. The spring day: 23 values; its third hour does not exist and is 0.
  lines << Series("AUTUMN", "2005-10-29.23:00:00", "2005-10-31.00:00:00", Values(25));
  lines << Series("SPRING", "2005-03-27.00:00:00", "2005-03-27.23:00:00", Values(23));
  // A summer day starts at 23:00 of the day before in the file.
  lines << Series("SUMMER", "2005-06-30.23:00:00", "2005-07-01.23:00:00", Values(24));
  ASSERT_EQ(f.read(lines), FileOutcome::Stored) << f.messages().join('\n').toStdString();
  // The 25 values fill 24 slots. Slots 1 and 2 take 1 and 2, slot 3 takes 3 + 4 = 7, and values 5
  // to 25 fill the other 21 slots.
  std::vector<float> autumn{1, 2, 7};
  for (int v = 5; v <= 25; ++v) autumn.push_back(static_cast<float>(v));
  EXPECT_EQ(f.values("AUTUMN", QDate(2005, 10, 30)), autumn);
  // Slot 3 is 0, so values 3 to 23 each move one slot later, again filling 24 slots.
  std::vector<float> spring{1, 2, 0};
  for (int v = 3; v <= 23; ++v) spring.push_back(static_cast<float>(v));
  EXPECT_EQ(f.values("SPRING", QDate(2005, 3, 27)), spring);
  EXPECT_EQ(f.values("SUMMER", QDate(2005, 7, 1))[0], 1);
  EXPECT_EQ(f.rows(), 3);
}

TEST(Gs2Import, StoresQuarterHoursAtTheirOwnResolutionAndSaysWhichSeriesItSkipped) {
  Gs2 f;
  QStringList lines{"##START-MESSAGE"};
  // At a 15-minute step the day keeps 96 intervals, so the last value, 96, sits at index 95.
  lines << Series("QUARTER", "2006-01-01.00:00:00", "2006-01-02.00:00:00", Values(96), "kWh", "0000-00-00.00:15:00");
  lines << Series("HALF", "2006-01-01.00:00:00", "2006-01-02.00:00:00", Values(48), "kWh", "0000-00-00.00:30:00");
  // Daily, one-second, one-minute and thirty-second steps are skipped. Each is named with its step
  // in minutes, or in seconds when it is less than a whole minute, so a day reads as 1440 minutes.
  lines << Series("DAILY", "2006-01-01.00:00:00", "2006-01-03.00:00:00", "5 6", "kWh", "0000-00-01.00:00:00");
  lines << Series("SECOND", "2006-01-01.00:00:00", "2006-01-01.00:00:02", "5 6", "kWh", "0000-00-00.00:00:01");
  lines << Series("MINUTE", "2006-01-01.00:00:00", "2006-01-01.00:02:00", "5 6", "kWh", "0000-00-00.00:01:00");
  lines << Series("HALFMINUTE", "2006-01-01.00:00:00", "2006-01-01.00:01:00", "5 6", "kWh", "0000-00-00.00:00:30");
  // Ids from an installation of 18 characters, or an installation and a plant.
  lines << "##TIME-SERIES"
        << "#INSTALLATION= 707057500000000001 "
        << "#START=2006-01-01.00:00:00"
        << "#STOP=2006-01-02.00:00:00"
        << "#VALUE=<" + Values(24) + ">";
  lines << "##TIME-SERIES"
        << "#INSTALLATION=7070575000"
        << "#PLANT=1234567"
        << "#START=2006-01-01.00:00:00"
        << "#STOP=2006-01-02.00:00:00"
        << "#VALUE=<" + Values(24) + ">";
  ASSERT_EQ(f.read(lines), FileOutcome::Stored) << f.messages().join('\n').toStdString();
  EXPECT_EQ(f.day("QUARTER", QDate(2006, 1, 1)).intervals, 96);
  EXPECT_EQ(f.values("QUARTER", QDate(2006, 1, 1))[95], 96);
  EXPECT_EQ(f.day("HALF", QDate(2006, 1, 1)).intervals, 48);
  EXPECT_FALSE(f.day("DAILY", QDate(2006, 1, 1)).found);
  EXPECT_EQ(f.reading.skipped, (QStringList{"DAILY: a step of 1440 minutes, not 15, 30 or 60 minutes",
                                            "SECOND: a step of 1 second, not 15, 30 or 60 minutes",
                                            "MINUTE: a step of 1 minute, not 15, 30 or 60 minutes",
                                            "HALFMINUTE: a step of 30 seconds, not 15, 30 or 60 minutes"}));
  // The spaces around the installation are trimmed, leaving its 18 characters as the id.
  EXPECT_TRUE(f.day("707057500000000001", QDate(2006, 1, 1)).found);
  // The 10-character installation followed by the 7-character plant gives the 17-character id.
  EXPECT_TRUE(f.day("70705750001234567", QDate(2006, 1, 1)).found);
  // Skipped series still appear among the customers read, in the order of the file.
  EXPECT_EQ(f.reading.customers, (QStringList{"QUARTER", "HALF", "DAILY", "SECOND", "MINUTE", "HALFMINUTE",
                                              "707057500000000001", "70705750001234567"}));
}

TEST(Gs2Import, RefusesAFileWhoseSeriesIsCutShortOrNamesNoCustomer) {
  const QStringList good = Series("GOOD", "2006-01-01.00:00:00", "2006-01-02.00:00:00", Values(24));
  // Chopping 6 characters removes " 23 24". This leaves 22 of the 24 values that the start and
  // stop call for, and no closing >.
  QString cutValues = Values(24);
  cutValues.chop(6);
  // The first two cases put a good series first. The unchanged dump then shows that the whole file
  // is refused, not only the bad object. The last case lacks ##START-MESSAGE.
  const struct {
    const char* oddity;
    QStringList lines;
    QString message;
  } cases[] = {
      {"cut short",
       QStringList{"##START-MESSAGE"} + good +
           QStringList{"##TIME-SERIES", "#REFERENCE=CUT", "#START=2006-01-01.00:00:00", "#STOP=2006-01-02.00:00:00",
                       "#VALUE=<" + cutValues},
       "The values of the time series of CUT end before its #STOP (22 of 24 values, no closing \">\"): the file is "
       "cut short in file: "},
      {"no customer",
       QStringList{"##START-MESSAGE"} + good +
           QStringList{"##TIME-SERIES", "#INSTALLATION=1234", "#PLANT=", "#VALUE=<1 2>"},
       "Singlecustid is missing: #INSTALLATION=1234\n#PLANT=\n#VALUE=<1 2> in file: "},
      {"no number",
       QStringList{"##START-MESSAGE"} +
           Series("BAD", "2006-01-01.00:00:00", "2006-01-02.00:00:00", Values(24).replace(" 7 ", " x7 ")),
       "Invalid value: x7 in file: "},
      {"no object", QStringList{"##TIME-SERIES", "#REFERENCE=X", "#VALUE=<1>"},
       "This file does not contain Zult/gs2 information:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.oddity);
    Gs2 f;
    // A customer stored beforehand means the comparison also covers data that was already there.
    f.addCustomer("OLD", 1);
    const QStringList before = f.dump();
    EXPECT_EQ(f.read(c.lines), FileOutcome::Failed);
    EXPECT_EQ(f.dump(), before);
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages()[0].contains(c.message)) << f.messages()[0].toStdString();
  }
}

TEST(MsconsCheck, ReadsEdifactSegmentsWhateverTheLineBreaks) {
  ImportFixture f;
  // UNA sets the separators with ? as the release character, so "?'" in FTX and "?+" in DTM+163
  // are text, not terminators. The DTM with qualifier ZZZ and the QTY with a point and a unit are
  // also accepted.
  const QStringList segments{"UNA:+,? '",
                             "UNB+UNOC:3+7080005000000:14+7080005000001:14+060105:1000+REF1'",
                             "UNH+1+MSCONS:D:04B:UN:1.0'",
                             "FTX+AAA+++Release?'d text'",
                             "DTM+137:200601051000:203'",
                             "DTM+163:200601010000?+01:303'",
                             "DTM+164:200601010000-200601020000:719'",
                             "DTM+7:20060101:102'",
                             "DTM+ZZZ:anything'",
                             "QTY+220:12,5'",
                             "QTY+220:7.5:KWH'",
                             "UNT+10+1'",
                             "UNZ+1+REF1'"};
  ImportProgress progress(f.s, "m.dat");
  const QString lines = f.file("lines.dat", ImportFixture::lines(segments));
  const QString oneLine = f.file("one.dat", segments.join("").toUtf8());
  const QString broken = f.file("broken.dat", segments.join("").replace("UNH+1", "UN\r\nH+1").toUtf8());
  // One segment per line, everything on one line, and a CR LF inside the tag UNH must each give 13
  // segments, UNA included.
  for (const QString& p : {lines, oneLine, broken})
    EXPECT_EQ(CheckMsconsFile(p, progress).segments, 13) << p.toStdString();

  // UNT+10 counts UNH, FTX, the five DTM, the two QTY and UNT itself. Removing FTX therefore
  // leaves 9, and stating 11 meets the 10 that are present.
  const struct {
    QString from, to, message;
  } bad[] = {{"DTM+137:200601051000:203'", "DTM+137:20060105:203'", "the date is not a time of the form CCYYMMDDHHMM"},
             {"DTM+7:20060101:102'", "DTM+7:20060101'", "the date is not a date and hour"},
             {"QTY+220:12,5'", "QTY+220:twelve'", "the quantity is not a number"},
             {"UNZ+1+REF1'", "", "ends before the end of its interchange"},
             // The control counts and references of the message and of the interchange.
             {"FTX+AAA+++Release?'d text'", "",
              "UNT states 10 segments for the message 1, but the file holds 9: it is cut short or altered"},
             {"UNT+10+1'", "UNT+11+1'", "UNT states 11 segments for the message 1, but the file holds 10"},
             {"UNT+10+1'", "UNT+10+2'", "the reference 2 of UNT is not the reference 1 of its UNH"},
             {"UNT+10+1'", "", "the message 1 has no UNT before the UNZ"},
             {"UNZ+1+REF1'", "UNZ+2+REF1'", "UNZ states 2 messages for the interchange REF1, but the file holds 1"},
             {"UNZ+1+REF1'", "UNZ+1+REF2'", "the reference REF2 of UNZ is not the reference REF1 of its UNB"},
             {"UNZ+1+REF1'", "UNZ+1+RE", "ends within a segment"}};
  // The message of a file refused, or an empty text.
  const auto refusal = [&](const QString& p) {
    try {
      CheckMsconsFile(p, progress);
      return QString();
    } catch (const ImportError& e) {
      EXPECT_TRUE(e.message().startsWith("Error in ImportMSCONSFile: ")) << e.message().toStdString();
      return e.message();
    }
  };
  for (const auto& b : bad) {
    // Each case replaces one segment's bytes in the file with one segment per line. An empty
    // replacement removes the segment.
    const QString m =
        refusal(f.file("bad.dat", ImportFixture::lines(segments).replace(b.from.toUtf8(), b.to.toUtf8())));
    EXPECT_TRUE(m.contains(b.message)) << b.message.toStdString() << " / " << m.toStdString();
  }

  // Within functional groups UNE counts the group's messages and UNZ the groups.
  const QString grouped =
      "UNB+UNOC:3+A:14+B:14+060105:1000+R'UNG+MSCONS+A+B+060105:1000+G1'UNH+7+MSCONS'"
      "QTY+220:5'UNT+3+7'UNE+1+G1'UNZ+1+R'";
  // An empty text means the grouped file passes the check.
  EXPECT_EQ(refusal(f.file("grouped.dat", grouped.toUtf8())), "");
  EXPECT_TRUE(refusal(f.file("grouped.dat", QString(grouped).replace("UNE+1", "UNE+2").toUtf8()))
                  .contains("UNE states 2 messages for the group G1, but the file holds 1"));
  EXPECT_TRUE(refusal(f.file("grouped.dat", QString(grouped).replace("UNZ+1", "UNZ+2").toUtf8()))
                  .contains("UNZ states 2 groups for the interchange R, but the file holds 1"));
}
