/*
 * Tests the text import and export of ENDUSEDATA. ImportEndUseDataText reads tab- or
 * semicolon-separated text, either from a requested file or from the string it is given; it checks
 * the labels and values, asks "Save all changes?" and reports how many records it updated.
 * ExportEndUseDataText writes every row, or only the rows of one customer type and end use. A
 * refused text must leave the table untouched and no transaction open, and an accepted text stores
 * one curve. Exports at hourly and quarter-hour cases must import back to the curves they came
 * from. Labels and Line build the header and the data lines.
 */
#include "enduses/enduse_text.h"

#include "enduses_fixture.h"
#include "session/text.h"

namespace kw::test {
namespace {

using enduses::ExportEndUseDataText;
using enduses::ImportEndUseDataText;

// These are the seven key columns, in the order that Labels and Line use.
const QString kKeys = "COUNTRYID\tENDUSEID\tDAYTYPEID\tSEASONID\tTYPE\tCUSTOMERID\tTEMPBANDID";
// Each refused message that names a line ends with this tail; the "no band column" message has a
// tail of its own.
const QString kTail = "\n Please correct the error. \n All updates from the import are canceled.";

// The seven keys, INTERVALS and the interval numbers 1 … n.
QString Labels(int n) {
  QString line = kKeys + "\tINTERVALS";
  // For example, Labels(2) gives the keys, then "\tINTERVALS\t1\t2\r\n".
  for (int i = 1; i <= n; ++i) line += "\t" + QString::number(i);
  return line + "\r\n";
}

// A data line: the keys, `intervals` and the values.
QString Line(const QString& keys, int intervals, const std::vector<float>& values) {
  // No line ending is added, so callers append "\r\n". Line(keys, 2, {1, 2}) gives keys +
  // "\t2\t1\t2".
  QString line = keys + "\t" + QString::number(intervals);
  for (const float v : values) line += "\t" + QString::number(v);
  return line;
}

class EndUseTextTest : public EndUsesFixture {
 protected:
  // The fixture's HEAT row for C1 holds 24 hours of 7 (a ramp with step 0), which the overwrite
  // and export tests look for.
  EndUseTextTest() { f.addEnduseProfile("HEAT", "C1", "WORK", "WINTER", "*", "B", Ramp(24, 7, 0)); }
};

// Each refused text stops with its message, asks nothing more and leaves ENDUSEDATA as it was.
TEST_F(EndUseTextTest, RefusedTextsSayWhyAndKeepNothing) {
  const QString good = Line("NO\tHEAT\tWORK\tWINTER\tB\tC2\t*", 24, Ramp(24));
  const QString badType = Line("NO\tHEAT\tWORK\tWINTER\tX\tC2\t*", 24, Ramp(24));
  // This header leaves out interval 7, so the importer reports that interval as missing.
  QString gap = kKeys + "\tINTERVALS";
  for (int i = 1; i <= 24; ++i)
    if (i != 7) gap += "\t" + QString::number(i);
  // Only 23 values stand under 24 labels.
  const QString hourly = Line("NO\tHEAT\tWORK\tWINTER\tB\tC2\t*", 24, Ramp(23));
  // INTERVALS says 24 while 96 values are given, so interval 25 is refused.
  const QString quarter = Line("NO\tHEAT\tWORK\tWINTER\tB\tC2\t*", 24, Ramp(96));
  const QString labelLine = kKeys + "\tNAME\tINTERVALS";
  const QString wide = Line("NO\tHEAT\tWORK\tWINTER\tB\tC2\t*", 97, Ramp(24));
  // Ramp(24) starts at 0, so interval 3 holds 2. The replacement turns that value into "2x", and
  // the INTERVALS cell "24" is left as it is.
  const QString letter = Line("NO\tHEAT\tWORK\tWINTER\tB\tC2\t*", 24, Ramp(24)).replace("\t2\t", "\t2x\t");
  struct Case {
    const char* what;
    QString text;
    QString message;
  };
  // The messages are compared to the exact text, blanks and all, so any change in wording breaks
  // these cases.
  const std::vector<Case> cases = {
      {"empty first label", "\tENDUSEID\r\nNO\tHEAT\r\n", "No fields in file !"},
      {"invalid label", labelLine + "\r\nNO\tHEAT\tWORK\tWINTER\tB\tC2\t*\tx\t24\r\n",
       "Invalid Field in file: NAME\n The errors are found in the first line of the file,  \n where the column labels "
       "are found. Consult the manual.  \n The file should be in ENDUSEDATA.TXT format.\n Line: " +
           labelLine + kTail},
      {"invalid type", Labels(24) + good + "\r\n" + badType + "\r\n",
       "Invalid type of data X\n in line:" + badType + kTail},
      {"missing interval", gap + "\r\n" + hourly + "\r\n",
       "Missing data for interval no  7 in file: \n Lineno :1 Line: " + hourly + kTail},
      {"illegal interval", Labels(96) + quarter + "\r\n",
       "Illegal interval no  25 in file: \n Lineno :1 Line: " + quarter + kTail},
      {"a value that is no number", Labels(24) + letter + "\r\n",
       "Invalid value for interval no  3: 2x in file: \n Lineno :1 Line: " + letter + kTail},
      {"INTERVALS beyond 96", Labels(24) + wide + "\r\n",
       "An error occurred, :INTERVALS 97 is no number of intervals from 1 to 96\n Lineno :1 Line: " + wide + kTail},
      {"interval label beyond 96", kKeys + "\t97\r\nNO\tHEAT\tWORK\tWINTER\tB\tC2\t*\t1\r\n",
       "An error occurred, :The column 97 names interval 97, which is not one of 1 to 96\n Lineno :1 Line: "
       "NO\tHEAT\tWORK\tWINTER\tB\tC2\t*\t1" +
           kTail},
      {"no band column", "ENDUSEID\tDAYTYPEID\tTYPE\tCUSTOMERID\t1\r\nHEAT\tWORK\tB\tC2\t1\r\n",
       "The file has no column TEMPBANDID.\n The file should be in ENDUSEDATA.TXT format.\n No records are updated in "
       "ENDUSEDATA"},
  };
  const QStringList before = storedEndUseCurves();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter().clearLog();
    pickFile("bad.txt", c.text);
    // With false the text comes from the file request that pickFile answers; the third argument
    // allows overwriting.
    EXPECT_FALSE(ImportEndUseDataText(s(), false, true).Result);
    EXPECT_EQ(prompter().messages(), QStringList{c.message});
    EXPECT_TRUE(prompter().questions().isEmpty());
    EXPECT_EQ(storedEndUseCurves(), before);
    // A refusal must also leave no transaction open on the connection.
    EXPECT_FALSE(db().inTransaction());
  }
  // The first file request carries the import's title.
  EXPECT_EQ(prompter().fileRequests.front().title, "Import ENDUSEDATA table");

  // Every key column the rows need is asked for, from the clipboard too.
  for (const QString key : {"ENDUSEID", "DAYTYPEID", "TYPE", "CUSTOMERID", "TEMPBANDID"}) {
    prompter().clearLog();
    QString text = Labels(1) + Line("NO\tHEAT\tWORK\tWINTER\tB\tC2\t*", 1, {1});
    // Each label stands between tabs, so the replacement renames exactly one column.
    text.replace("\t" + key + "\t", "\tX" + key + "\t");
    EXPECT_FALSE(ImportEndUseDataText(s(), true, true, text).Result);
    EXPECT_TRUE(prompter().messages().front().startsWith("The file has no column " + key + "."))
        << prompter().messages().front().toStdString();
  }
}

TEST_F(EndUseTextTest, NoToTheClosingQuestionKeepsNothingAndTheCountryStays) {
  prompter().answer(Button::No);
  // The row's country SE differs from the case's NO.
  EXPECT_FALSE(
      ImportEndUseDataText(s(), true, true, Labels(2) + Line("SE\tHEAT\tWORK\tWINTER\tB\tC2\t*", 2, {1, 2})).Result);
  EXPECT_EQ(prompter().questions(), QStringList{"Save all changes?"});
  EXPECT_EQ(prompter().messages(), QStringList{"No records are updated in ENDUSEDATA"});
  // Only the fixture's row is left after No.
  EXPECT_EQ(count("ENDUSEDATA"), 1);
  EXPECT_EQ(s().Case.CurrentCountryId, "NO");

  prompter().clearLog();
  prompter().answer(Button::Yes);
  EXPECT_TRUE(
      ImportEndUseDataText(s(), true, true, Labels(2) + Line("SE\tHEAT\tWORK\tWINTER\tB\tC2\t*", 2, {1, 2})).Result);
  EXPECT_EQ(prompter().messages(), QStringList{"1 records are updated in ENDUSEDATA"});
  EXPECT_EQ(s().Case.CurrentCountryId, "NO") << "an import passes its countries through";
  // The row keeps its own country SE, and its TARIFFID reads back empty.
  EXPECT_EQ(rows("SELECT COUNTRYID, TARIFFID FROM ENDUSEDATA WHERE CUSTOMERID = 'C2'"), QStringList{"SE|"});
}

// Texts the import takes, each with its oddity, and the curve it stores for end use HEAT of C2.
TEST_F(EndUseTextTest, AcceptedTextsAndWhatTheyStore) {
  QString hours = kKeys;
  // Hour labels H-01 … H-24 are read as intervals 1 … 24.
  for (int h = 1; h <= 24; ++h) hours += QString("\tH-%1").arg(h, 2, 10, QChar('0'));
  QString hourValues = "NO\tHEAT\tWORK\tWINTER\tB\tC2\t*";
  for (int h = 1; h <= 24; ++h) hourValues += "\t" + QString::number(h);
  struct Case {
    const char* what;
    QString text;
    QString season;
    std::vector<float> curve;
  };
  // Each case starts from an empty table and must store exactly one curve. The empty last value
  // stores 0. The blank line stops the import before C3. A text without season or INTERVALS
  // columns, or with an empty season cell, stores season "*".
  const std::vector<Case> cases = {
      {"semicolons and a decimal comma",
       Labels(2).replace('\t', ';') + "NO;HEAT;WORK;WINTER;B;C2;*;2;1,5;2.5\r\n",
       "WINTER",
       {1.5f, 2.5f}},
      {"lower-case labels with blanks",
       " countryid \tEndUseId\tdaytypeid\tseasonid\ttype\tcustomerid\ttempbandid \t 1 \t 2\r\n"
       "NO\tHEAT\tWORK\tWINTER\tB\tC2\t*\t3\t\r\n",
       "WINTER",
       {3, 0}},
      {"an empty line ends the data",
       Labels(2) + Line("NO\tHEAT\tWORK\tWINTER\tB\tC2\t*", 2, {4, 5}) + "\r\n  \r\n" +
           Line("NO\tHEAT\tWORK\tWINTER\tB\tC3\t*", 2, {6, 7}) + "\r\n",
       "WINTER",
       {4, 5}},
      {"hour labels without a part", hours + "\r\n" + hourValues + "\r\n", "WINTER", Ramp(24, 1, 1)},
      {"no season",
       "ENDUSEID\tDAYTYPEID\tTYPE\tCUSTOMERID\tTEMPBANDID\tTECHID\t1\nHEAT\tWORK\tB\tC2\t*\tT\t8\n",
       "*",
       {8}},
      {"an empty season", Labels(1) + Line("NO\tHEAT\tWORK\t\tB\tC2\t*", 1, {9}) + "\r", "*", {9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db().exec("DELETE FROM ENDUSEDATA");
    prompter().clearLog();
    prompter().answer(Button::Yes);
    EXPECT_TRUE(ImportEndUseDataText(s(), true, true, c.text).Result) << Lines(prompter().messages());
    ExpectCurve(endUseCurve("HEAT", "C2", "WORK", c.season, "B", "*"), c.curve);
    EXPECT_EQ(count("ENDUSEDATA"), 1);
  }
}

TEST_F(EndUseTextTest, WithoutOverwriteAStoredCurveStaysAndStillCounts) {
  prompter().answer(Button::Yes);
  // With overwrite false the existing C1 row keeps its curve of 7s, yet the message still counts
  // one record as updated.
  EXPECT_TRUE(
      ImportEndUseDataText(s(), true, false, Labels(24) + Line("NO\tHEAT\tWORK\tWINTER\tB\tC1\t*", 24, Ramp(24)))
          .Result);
  EXPECT_EQ(prompter().messages(), QStringList{"1 records are updated in ENDUSEDATA"});
  ExpectCurve(endUseCurve("HEAT", "C1", "WORK", "WINTER", "B", "*"), Ramp(24, 7, 0));
}

// Both exports write the case's intervals with INTERVALS the number of values written, keeping
// power, and import back to the curves they were written from; at 96 intervals the end-use
// window's export has 107 labels.
class EndUseTextRoundTrip : public EndUsesFixture, public ::testing::WithParamInterface<int> {
 protected:
  // The parameter is the period in minutes: 60 gives 24 intervals a day, 15 gives 96.
  EndUseTextRoundTrip() : EndUsesFixture({{"INTEGRATIONPERIOD", GetParam()}}) {}
};

TEST_P(EndUseTextRoundTrip, BothExportsImportBackUnchanged) {
  const int n = s().Case.IntervalsPerDay;
  f.addEnduseProfile("HEAT", "C1", "WORK", "WINTER", "*", "B", Ramp(n, 0.25f, 1.5f));
  f.addEnduseProfile("HEAT", "C1", "WORK", "WINTER", "*", "S", Ramp(n, 2, 0));
  f.addEnduseProfile("LAMP", "C1", "*", "*", "COLD", "A", Ramp(n, -1, 0.125f));
  // The extra columns are filled so that the per-type export has values to write for them.
  db().exec("UPDATE ENDUSEDATA SET TARIFFID = 'T1', ENVID = 'E', TECHID = 'X'");
  const QStringList stored = storedEndUseCurves();

  // Exporting everything writes only the seven keys and INTERVALS, the header that Labels builds.
  const enduses::ProfileText all = ExportEndUseDataText(s());
  EXPECT_EQ(all.rows, 3);
  EXPECT_TRUE(all.text.startsWith(Labels(n))) << all.text.left(200).toStdString();
  // The per-type export writes ten key columns with INTERVALS, so 11 labels plus 96 intervals make
  // 107.
  const enduses::ProfileText type = ExportEndUseDataText(s(), "C1", "HEAT");
  EXPECT_EQ(type.rows, 2);
  EXPECT_TRUE(
      type.text.startsWith("COUNTRYID\tENDUSEID\tTARIFFID\tDAYTYPEID\tSEASONID\tTYPE\tCUSTOMERID\tENVID\tTEMPBANDID\tTE"
                           "CHID\tINTERVALS\t1\t"));
  EXPECT_TRUE(type.text.contains("\r\nNO\tHEAT\tT1\tWORK\tWINTER\tB\tC1\tE\t*\tX\t" + QString::number(n) + "\t0"))
      << type.text.left(400).toStdString();
  db().exec("UPDATE ENDUSEDATA SET TARIFFID = NULL WHERE TYPE = 'B'");
  EXPECT_EQ(ExportEndUseDataText(s(), "C1", "HEAT").rows, 2) << "rows are not chosen by their tariff";

  db().exec("DELETE FROM ENDUSEDATA");
  prompter().answer(Button::Yes);
  // After a delete, importing the full export gives back the curves that storedEndUseCurves listed
  // before.
  EXPECT_TRUE(ImportEndUseDataText(s(), true, true, all.text + "\r\n").Result) << Lines(prompter().messages());
  EXPECT_EQ(storedEndUseCurves(), stored);

  db().exec("DELETE FROM ENDUSEDATA WHERE ENDUSEID = 'HEAT'");
  prompter().answer(Button::Yes);
  EXPECT_TRUE(ImportEndUseDataText(s(), true, true, type.text + "\r\n").Result) << Lines(prompter().messages());
  EXPECT_EQ(storedEndUseCurves(), stored);
}

// The suite runs once hourly and once at quarter hours.
INSTANTIATE_TEST_SUITE_P(HourlyAndQuarterHourly, EndUseTextRoundTrip, ::testing::Values(60, 15));

// A row is written at the resolution it is stored at, whatever the case's, and imports back whole;
// beside a finer row of the same text a coarser one comes at the finer resolution, keeping power.
TEST_F(EndUseTextTest, ExportWritesEachRowAtItsOwnIntervals) {
  f.addEnduseProfile("LAMP", "C1", "WORK", "WINTER", "*", "B", Ramp(96, 0, 1));
  const enduses::ProfileText heat = ExportEndUseDataText(s(), "C1", "HEAT");
  const QStringList heatLines = heat.text.split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(heatLines.size(), 2);
  const QStringList heatCells = heatLines[1].split('\t');
  // HEAT alone is written at its stored 24 hours: 11 label cells plus 24 values, the last of them
  // 7.
  ASSERT_EQ(heatCells.size(), 11 + 24);
  EXPECT_EQ(heatCells[10], "24");
  EXPECT_EQ(heatCells.last(), "7");

  const enduses::ProfileText all = ExportEndUseDataText(s());
  const QStringList lines = all.text.split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  // Beside the quarter-hour LAMP row, the full export uses 96 intervals for all rows.
  EXPECT_EQ(lines[0] + "\r\n", Labels(96));
  for (const QString& line : lines.mid(1)) {
    const QStringList cells = line.split('\t');
    ASSERT_EQ(cells.size(), 8 + 96);
    // HEAT's hours are repeated over four quarters, so every one of its cells reads 7.
    EXPECT_EQ(cells[7], "96");
    for (int i = 0; i < 96; ++i)
      EXPECT_NEAR(session::ToNumber(cells[8 + i]), cells[1] == "LAMP" ? i : 7, 1e-2) << cells[1].toStdString() << i;
  }
  db().exec("DELETE FROM ENDUSEDATA");
  prompter().answer(Button::Yes);
  EXPECT_TRUE(ImportEndUseDataText(s(), true, true, all.text).Result) << Lines(prompter().messages());
  ExpectCurve(endUseCurve("LAMP", "C1", "WORK", "WINTER", "B", "*"), Ramp(96, 0, 1));
  // The imported HEAT row comes back at 96 quarters, all 7.
  ExpectCurve(endUseCurve("HEAT", "C1", "WORK", "WINTER", "B", "*"), Ramp(96, 7, 0));
}

}  // namespace
}  // namespace kw::test
