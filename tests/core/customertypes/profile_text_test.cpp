#include "customertypes/profile_text.h"

#include <QLocale>

#include "customertypes_fixture.h"
#include "session/text.h"

namespace kw::test {
namespace {

using customertypes::ImportTotalLoadData;
using customertypes::PasteTotalLoadData;
using customertypes::ProfileKeys;

const QString kKeyLabels = "COUNTRYID\tCUSTOMERID\tTARIFFID\tDAYTYPEID\tSEASONID\tTYPE\tTEMPBANDID";

// A label line of the seven keys, INTERVALS and the interval numbers 1 … n.
QString Labels(int n) {
  QString line = kKeyLabels + "\tINTERVALS";
  for (int i = 1; i <= n; ++i) line += "\t" + QString::number(i);
  return line + "\r\n";
}

// A data line of the seven keys, `intervals` and the values.
QString Line(const QString& keys, int intervals, const std::vector<float>& values) {
  QString line = keys + "\t" + QString::number(intervals);
  for (const float v : values) line += "\t" + QString::number(v);
  return line + "\r\n";
}

class ProfileTextTest : public CustomerTypesFixture {};

TEST_F(ProfileTextTest, StoresEveryLineInOneTransactionAndCountsThem) {
  pickFile("p.txt", Labels(24) + Line("NO\tC1\tT1\tWORK\tWINTER\tB\t*", 24, Ramp(24)) +
                        Line("NO\tC1\tT1\tWORK\tWINTER\tA\t*", 24, Ramp(24, -0.1f, 0)) +
                        Line("SE\tC2\tT1\tWORK\tWINTER\tB\t*", 24, Ramp(24, 2)));
  prompter().answer(Button::Yes);
  const auto result = ImportTotalLoadData(s(), false, true);
  EXPECT_TRUE(result.Result);
  EXPECT_EQ(result.Lines, 3);
  EXPECT_EQ(result.Countries, (QStringList{"NO", "SE"}));
  EXPECT_EQ(prompter().questions(), QStringList{"Save all changes?"});
  EXPECT_EQ(prompter().messages(), QStringList{"3 records are updated in TOTALLOADDATA"});
  ExpectCurve(curve("C1", "T1", "WORK", "WINTER", "B", "*"), Ramp(24));
  ExpectCurve(curve("C1", "T1", "WORK", "WINTER", "A", "*"), Ramp(24, -0.1f, 0));
  EXPECT_EQ(count("TOTALLOADDATA"), 3);
  EXPECT_FALSE(db().inTransaction());
}

// Each bad file stops at its line, says why, and leaves the table as it was.
TEST_F(ProfileTextTest, BadInputStopsWithItsLineNumberAndKeepsNothing) {
  const QString good = Line("NO\tC1\tT1\tWORK\tWINTER\tB\t*", 24, Ramp(24));
  // Labels without intervals 7 and 9: only the first gap is reported.
  QString gaps = kKeyLabels + "\tINTERVALS";
  for (int i = 1; i <= 24; ++i)
    if (i != 7 && i != 9) gaps += "\t" + QString::number(i);
  QString hourLabels = kKeyLabels;
  for (int h = 1; h <= 24; ++h) hourLabels += QString("\tH-%1").arg(h, 2, 10, QChar('0'));
  struct Case {
    const char* name;
    QString text;
    QString start;  // how the message begins
    QString line;   // the line reference it holds
  };
  const std::vector<Case> cases = {
      {"type", Labels(24) + good + Line("NO\tC1\tT1\tWORK\tWINTER\tX\t*", 24, Ramp(24)),
       "Invalid type of data X\n in line:NO\tC1", " Lineno :2 Line: NO\tC1"},
      {"label", kKeyLabels + "\tNAME\tINTERVALS\r\n" + "NO\tC1\tT1\tWORK\tWINTER\tB\t*\tx\t24\r\n",
       "Invalid Field in file: NAME\n", " Lineno :1 Line: " + kKeyLabels + "\tNAME\tINTERVALS"},
      {"missing", gaps + "\r\n" + good, "Missing data for interval no 7 in file: \n", " Lineno :1 Line: NO"},
      // Empty cells count as given: a line of 24 under 96 labels gives interval 25.
      {"beyond", Labels(96) + good, "Illegal interval no 25 in file: \n", " Lineno :1 Line: NO"},
      {"twice", hourLabels + "\tH-01\r\n" + "NO\tC1\tT1\tWORK\tWINTER\tB\t*" + QString("\t1").repeated(25) + "\r\n",
       "Illegal interval no 1 in file: \n", " Lineno :1"},
      {"intervals", Labels(24) + Line("NO\tC1\tT1\tWORK\tWINTER\tB\t*", 97, Ramp(24)),
       "An error occurred, :INTERVALS 97 is no number", " Lineno :1"},
      {"outside", kKeyLabels + "\t97\r\nNO\tC1\tT1\tWORK\tWINTER\tB\t*\t1\r\n", "An error occurred, :The column 97",
       " Lineno :1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter().clearLog();
    pickFile(QString(c.name) + ".txt", c.text);
    const auto result = ImportTotalLoadData(s(), false, true);
    EXPECT_FALSE(result.Result);
    ASSERT_EQ(prompter().messages().size(), 1);
    const QString message = prompter().messages().front();
    EXPECT_TRUE(message.startsWith(c.start)) << message.toStdString();
    EXPECT_TRUE(message.contains(c.line)) << message.toStdString();
    EXPECT_TRUE(message.endsWith(" All updates from the import are canceled.")) << message.toStdString();
    EXPECT_TRUE(prompter().questions().isEmpty());
    EXPECT_EQ(count("TOTALLOADDATA"), 0);
    EXPECT_FALSE(db().inTransaction());
  }
}

TEST_F(ProfileTextTest, NoAtTheQuestionKeepsNothing) {
  pickFile("p.txt", Labels(24) + Line("NO\tC1\tT1\tWORK\tWINTER\tB\t*", 24, Ramp(24)));
  prompter().answer(Button::No);
  EXPECT_FALSE(ImportTotalLoadData(s(), false, true).Result);
  EXPECT_EQ(prompter().messages(), QStringList{"No records are updated in TOTALLOADDATA"});
  EXPECT_EQ(count("TOTALLOADDATA"), 0);
}

// Labels are read without regard to case, "H-hh/k" names part k of hour hh at the line's intervals
// and "H-hh" part 1; a label line ends at its first empty label; an empty line ends the data.
TEST_F(ProfileTextTest, ReadsHourLabelsAtTheLinesIntervals) {
  QString text = "countryid\tcustomerid\ttariffid\tdaytypeid\tseasonid\ttype\ttempbandid\tintervals";
  for (int h = 1; h <= 24; ++h)
    for (int k = 1; k <= 4; ++k) text += QString("\th-%1/%2").arg(h, 2, 10, QChar('0')).arg(k);
  text += "\t\tIGNORED\r\n";
  QString line = "NO\tC1\tT1\tWORK\tWINTER\tB\t*\t96";
  for (int i = 1; i <= 96; ++i) line += "\t" + QString::number(i) + ",5";
  const QString after = QString(line).replace("C1", "C2");
  text += line + "\tjunk\r\n\r\n" + after + "\r\n";
  pickFile("h.txt", text);
  prompter().answer(Button::Yes);
  EXPECT_EQ(ImportTotalLoadData(s(), false, true).Lines, 1);
  ExpectCurve(curve("C1", "T1", "WORK", "WINTER", "B", "*"), Ramp(96, 1.5f, 1));
  EXPECT_FALSE(curve("C2", "T1", "WORK", "WINTER", "B", "*"));

  // The editor's captions of an hourly day: H-07 is interval 7.
  QString hourly = "CUSTOMERID\tTARIFFID\tDAYTYPEID\tSEASONID\tTYPE\tTEMPBANDID";
  for (int h = 1; h <= 24; ++h) hourly += QString("\tH-%1").arg(h, 2, 10, QChar('0'));
  hourly += "\r\nC3\tT1\tWORK\tWINTER\tB\t*";
  for (int h = 1; h <= 24; ++h) hourly += "\t" + QString::number(h);
  pickFile("hourly.txt", hourly + "\r\n");
  prompter().answer(Button::Yes);
  EXPECT_TRUE(ImportTotalLoadData(s(), false, true).Result);
  ExpectCurve(curve("C3", "T1", "WORK", "WINTER", "B", "*"), Ramp(24, 1, 1));

  // At 12 values a day H-02/1 is interval 1.5, taken as 2, and H-04/1 (2.5) is interval 2 again.
  prompter().clearLog();
  pickFile("twelve.txt", kKeyLabels + "\tINTERVALS\tH-02/1\tH-04/1\r\nNO\tC4\tT1\tWORK\tWINTER\tB\t*\t12\t1\t2\r\n");
  EXPECT_FALSE(ImportTotalLoadData(s(), false, true).Result);
  EXPECT_TRUE(prompter().messages().front().startsWith("Illegal interval no 2 in file: "));
}

// Rows that exist are kept without overwrite, yet count; missing trailing cells read as 0.
TEST_F(ProfileTextTest, OverwriteDecidesAndShortLinesReadAsZero) {
  f.addProfile("C1", "T1", "WORK", "WINTER", "*", "B", Ramp(24, 9, 0));
  pickFile("p.txt", Labels(24) + Line("NO\tC1\tT1\tWORK\tWINTER\tB\t*", 24, Ramp(24)) +
                        "NO\tC2\tT1\tWORK\tWINTER\tB\t*\t24\t5\r\n");
  prompter().answer(Button::Yes);
  ImportTotalLoadData(s(), false, false);
  EXPECT_EQ(prompter().messages(), QStringList{"2 records are updated in TOTALLOADDATA"});
  ExpectCurve(curve("C1", "T1", "WORK", "WINTER", "B", "*"), Ramp(24, 9, 0));
  std::vector<float> five(24, 0);
  five[0] = 5;
  ExpectCurve(curve("C2", "T1", "WORK", "WINTER", "B", "*"), five);
}

// A file names its rows itself; the current ids are never changed by an import.
TEST_F(ProfileTextTest, MissingColumnsAndTheCurrentIds) {
  s().Selection.CurrentDaytypeId = "SAT";
  s().Selection.CurrentSeasonId = "SUMMER";
  pickFile("nocustomer.txt", "COUNTRYID\tTARIFFID\tTYPE\tTEMPBANDID\t1\r\nNO\tT1\tB\t*\t1\r\n");
  EXPECT_FALSE(ImportTotalLoadData(s(), false, true).Result);
  EXPECT_TRUE(prompter().messages().front().startsWith("The file has no column CUSTOMERID."));
  EXPECT_TRUE(prompter().questions().isEmpty());

  // Country, day type and season come from the current ones when the file has no such column.
  prompter().clearLog();
  pickFile("keys.txt", "CUSTOMERID\tTARIFFID\tTYPE\tTEMPBANDID\t1\t2\r\nC1\tT1\tB\t*\t1\t2\r\n");
  prompter().answer(Button::Yes);
  EXPECT_TRUE(ImportTotalLoadData(s(), false, true).Result);
  ExpectCurve(curve("C1", "T1", "SAT", "SUMMER", "B", "*"), {1, 2});

  // Lines of another country and day type leave the current ids as they were.
  pickFile("other.txt", Labels(2) + Line("SE\tC1\tT1\tWORK\tWINTER\tB\t*", 2, {1, 2}));
  prompter().answer(Button::Yes);
  EXPECT_TRUE(ImportTotalLoadData(s(), false, true).Result);
  EXPECT_EQ(s().Case.CurrentCountryId, "NO");
  EXPECT_EQ(s().Selection.CurrentDaytypeId, "SAT");
  EXPECT_EQ(s().Selection.CurrentSeasonId, "SUMMER");
}

// A paste takes the keys it lacks from the editor and leaves them at the last line's.
TEST_F(ProfileTextTest, PasteUsesTheEditorsKeys) {
  ProfileKeys editor;
  editor[ProfileKeys::Customer] = "C9";
  editor[ProfileKeys::Tariff] = "T9";
  editor[ProfileKeys::Daytype] = "WORK";
  editor[ProfileKeys::Season] = "WINTER";
  editor[ProfileKeys::Band] = "*";
  prompter().answer(Button::Yes);
  const auto result = PasteTotalLoadData(s(), "TARIFFID\tTYPE\t1\t2\r\nT2\tB\t3\t4\r\n", true, editor);
  EXPECT_TRUE(result.Result);
  ExpectCurve(curve("C9", "T2", "WORK", "WINTER", "B", "*"), {3, 4});
  EXPECT_EQ(editor[ProfileKeys::Tariff], "T2");

  prompter().clearLog();
  EXPECT_FALSE(PasteTotalLoadData(s(), "", true, editor).Result);
  EXPECT_EQ(prompter().messages(), QStringList{"Clipboard empty"});
}

// The export writes the case's intervals, keeping power, with INTERVALS the number of values
// written; the import reads it back under a decimal comma.
TEST_F(ProfileTextTest, ExportKeepsPowerAndImportsBack) {
  std::optional<LocaleGuard> comma(std::in_place, kDecimalComma);
  f.addProfile("C1", "T1", "WORK", "WINTER", "*", "B",
               {0.25f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
  f.addProfile("C1", "T1", "WORK", "WINTER", "*", "S", Ramp(96, 0, 0.25f));
  AddRow(db(), "TOTALLOADDATA",
         {{"COUNTRYID", "NO"},
          {"CUSTOMERID", "C1"},
          {"TARIFFID", "T1"},
          {"DAYTYPEID", "WORK"},
          {"SEASONID", "WINTER"},
          {"TYPE", "A"},
          {"TEMPBANDID", "*"},
          {"INTERVALS", 24}});
  customertypes::ProfileText text(24);
  customertypes::AppendProfileRows(s(), "TOTALLOADDATA", session::Where().eq("CUSTOMERID", "C1"), text);
  comma.reset();
  EXPECT_EQ(text.rows, 2);
  EXPECT_EQ(text.unreadable, QStringList{"NO/C1/T1/WORK/WINTER/A/*"});
  const QStringList lines = text.text.split("\r\n");
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[0].startsWith(kKeyLabels + "\tINTERVALS\t1\t2\t"));
  EXPECT_TRUE(lines[0].endsWith("\t24"));
  EXPECT_TRUE(lines[1].startsWith("NO\tC1\tT1\tWORK\tWINTER\tB\t*\t24\t0,25\t")) << lines[1].toStdString();
  // 96 quarter-hour values at 24 intervals: each hour the mean of its quarters.
  const QStringList cells = lines[2].split('\t');
  ASSERT_EQ(cells.size(), 8 + 24);
  EXPECT_EQ(cells.mid(0, 8).join('|'), "NO|C1|T1|WORK|WINTER|S|*|24");
  for (int h = 0; h < 24; ++h) EXPECT_NEAR(session::ToNumber(cells[8 + h]), 0.375 + h, 1e-3) << h;

  db().exec("DELETE FROM TOTALLOADDATA");
  pickFile("back.txt", text.text);
  prompter().answer(Button::Yes);
  EXPECT_TRUE(ImportTotalLoadData(s(), false, true).Result);
  ExpectCurve(curve("C1", "T1", "WORK", "WINTER", "B", "*"),
              {0.25f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
}

}  // namespace
}  // namespace kw::test
