#include "customertypes/profile_text.h"

#include <QLocale>

#include "customertypes_fixture.h"
#include "excel_files.h"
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

// A cell that holds no number (nor one a curve holds), a band whose limits no band can have, and a
// text the program cannot decode: each refuses the file naming the line and field, the database
// byte for byte as it was; the good file imports after each.
TEST_F(ProfileTextTest, DamagedCellsAndTextsRefuseTheFileWithTheDatabaseAsItWas) {
  const QString keys = "NO\tC1\tT1\tWORK\tWINTER\tB\t*";
  const auto withCell = [&](const QString& cell, const QString& lineKeys) {
    QString line = lineKeys + "\t24";
    for (int i = 1; i <= 24; ++i) line += "\t" + (i == 3 ? cell : QString::number(i));
    return Labels(24) + Line(keys, 24, Ramp(24)) + line + "\r\n";
  };
  struct Case {
    const char* name;
    QByteArray bytes;
    QString start;  // how the message begins
  };
  const std::vector<Case> cases = {
      {"digits then a letter", withCell("1x5", keys).toUtf8(),
       "Invalid value for interval no 3: 1x5 in file: \n Lineno :2 Line: NO"},
      {"a word", withCell("abc", keys).toUtf8(), "Invalid value for interval no 3: abc in file: \n Lineno :2"},
      {"beyond a float", withCell("1e39", keys).toUtf8(), "Invalid value for interval no 3: 1e39 in file: \n Lineno :2"},
      {"a band of infinite limits", withCell("3", "NO\tC1\tT1\tWORK\tWINTER\tB\t1e39:1e40").toUtf8(),
       "An error occurred, :The temperature band 1e39:1e40 names a temperature outside -100 to 150: no band can be "
       "stored with it.\n Lineno :2"},
      // As a spreadsheet saves "Unicode text": a mark, then two bytes a character.
      {"UTF-16", QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(withCell("3", keys).utf16()),
                                                       withCell("3", keys).size() * 2),
       "An error occurred, :The file "},
  };
  const QByteArray before = ReadFileBytes(db().path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter().clearLog();
    const QString path = f.env.path(QString(c.name) + ".txt");
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    prompter().answerFile(path);
    EXPECT_FALSE(ImportTotalLoadData(s(), false, true).Result);
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().front().startsWith(c.start)) << prompter().messages().front().toStdString();
    EXPECT_TRUE(prompter().questions().isEmpty());
    EXPECT_EQ(ReadFileBytes(db().path()), before);
  }
  EXPECT_EQ(prompter().messages().front(),
            "An error occurred, :The file " + f.env.path("UTF-16.txt") +
                " is a text saved as UTF-16 (as a spreadsheet saves \"Unicode text\"), which is not read: save it as "
                "UTF-8 or as ANSI text. Nothing of it is stored.");

  // An empty cell still reads 0, and the good file imports.
  prompter().clearLog();
  pickFile("good.txt", withCell("", keys));
  prompter().answer(Button::Yes);
  EXPECT_TRUE(ImportTotalLoadData(s(), false, true).Result);
  EXPECT_EQ(prompter().messages(), QStringList{"2 records are updated in TOTALLOADDATA"});
  std::vector<float> zero;
  for (int i = 1; i <= 24; ++i) zero.push_back(i == 3 ? 0.0f : static_cast<float>(i));
  ExpectCurve(curve("C1", "T1", "WORK", "WINTER", "B", "*"), zero);
}

// A band id names its temperatures by numbers: read by their leading digits "1O:20" was the band 1
// to 20 (and "abc:def" 0 to 0), stored with the profile and written to TEMPBAND at Update keys.
TEST_F(ProfileTextTest, ABandWhoseLimitsAreNoNumbersRefusesTheFileNamingItsLine) {
  for (const QString band : {"1O:20", "abc:def", "5:"}) {
    SCOPED_TRACE(band.toStdString());
    prompter().clearLog();
    pickFile("band.txt", Labels(24) + Line("NO\tC1\tT1\tWORK\tWINTER\tB\t*", 24, Ramp(24)) +
                             Line("NO\tC1\tT1\tWORK\tWINTER\tB\t" + band, 24, Ramp(24)));
    EXPECT_FALSE(ImportTotalLoadData(s(), false, true).Result);
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().front().startsWith(
        "An error occurred, :The temperature band " + band +
        " does not name its temperatures by numbers before and after its \":\": no band can be stored with it.\n "
        "Lineno :2"))
        << prompter().messages().front().toStdString();
    EXPECT_EQ(count("TOTALLOADDATA"), 0);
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

// The export writes each curve at the resolution it is stored at, INTERVALS its own number of
// values, whatever the text was begun with, and the import reads it back whole, here under a
// decimal comma. A text holding curves of two resolutions has the finer one's labels: the coarser
// curve comes at that resolution, keeping power.
TEST_F(ProfileTextTest, ExportKeepsPowerAndImportsBack) {
  std::optional<LocaleGuard> comma(std::in_place, kDecimalComma);
  std::vector<float> hourly = Ramp(24, 0, 1);
  hourly[0] = 0.25f;
  const std::vector<float> quarters = Ramp(96, 0, 0.25f);
  f.addProfile("C1", "T1", "WORK", "WINTER", "*", "B", hourly);
  f.addProfile("C2", "T1", "WORK", "WINTER", "*", "S", quarters);
  AddRow(db(), "TOTALLOADDATA",
         {{"COUNTRYID", "NO"},
          {"CUSTOMERID", "C1"},
          {"TARIFFID", "T1"},
          {"DAYTYPEID", "WORK"},
          {"SEASONID", "WINTER"},
          {"TYPE", "A"},
          {"TEMPBANDID", "*"},
          {"INTERVALS", 24}});
  const auto ofType = [](const char* customer) { return session::Where().eq("CUSTOMERID", customer); };
  customertypes::ProfileText hour(96);
  customertypes::AppendProfileRows(s(), "TOTALLOADDATA", ofType("C1"), hour);
  customertypes::ProfileText quarter(24);
  customertypes::AppendProfileRows(s(), "TOTALLOADDATA", ofType("C2"), quarter);
  customertypes::ProfileText both(24);
  customertypes::AppendProfileRows(s(), "TOTALLOADDATA", ofType("C1"), both);
  customertypes::AppendProfileRows(s(), "TOTALLOADDATA", ofType("C2"), both);
  comma.reset();
  EXPECT_EQ(hour.rows, 1);
  EXPECT_EQ(hour.unreadable, QStringList{"NO/C1/T1/WORK/WINTER/A/*"});
  EXPECT_EQ(both.rows, 2);

  // Each line holds the label line's number of values.
  const auto cellsOf = [](const customertypes::ProfileText& text) {
    std::vector<QStringList> lines;
    for (const QString& line : text.text.split("\r\n", Qt::SkipEmptyParts)) lines.push_back(line.split('\t'));
    return lines;
  };
  for (const auto& [text, n] : {std::pair{&hour, 24}, std::pair{&quarter, 96}, std::pair{&both, 96}}) {
    EXPECT_EQ(text->intervals, n);
    for (const QStringList& cells : cellsOf(*text)) EXPECT_EQ(cells.size(), 8 + n) << cells.join('|').toStdString();
  }
  const std::vector<QStringList> hourLines = cellsOf(hour);
  EXPECT_EQ(hourLines[0].mid(0, 9).join('|'), kKeyLabels.split('\t').join('|') + "|INTERVALS|1");
  EXPECT_EQ(hourLines[1].mid(0, 9).join('|'), "NO|C1|T1|WORK|WINTER|B|*|24|0,25");
  const QStringList quarterLine = cellsOf(quarter)[1];
  ASSERT_EQ(quarterLine.size(), 8 + 96);
  EXPECT_EQ(quarterLine.mid(0, 8).join('|'), "NO|C2|T1|WORK|WINTER|S|*|96");
  for (int i = 0; i < 96; ++i) EXPECT_NEAR(session::ToNumber(quarterLine[8 + i]), quarters[i], 1e-3) << i;
  const QStringList repeated = cellsOf(both)[1];
  EXPECT_EQ(repeated.mid(0, 12).join('|').toStdString(), "NO|C1|T1|WORK|WINTER|B|*|96|0,25|0,25|0,25|0,25");

  std::vector<float> hourlyAtQuarters;
  for (const float v : hourly) hourlyAtQuarters.insert(hourlyAtQuarters.end(), 4, v);
  const std::vector<float> none;
  for (const auto& [text, planeB, planeS] : {std::tuple{&hour, hourly, none}, std::tuple{&quarter, none, quarters},
                                             std::tuple{&both, hourlyAtQuarters, quarters}}) {
    db().exec("DELETE FROM TOTALLOADDATA");
    pickFile("back.txt", text->text);
    prompter().answer(Button::Yes);
    EXPECT_TRUE(ImportTotalLoadData(s(), false, true).Result) << Lines(prompter().messages());
    if (!planeB.empty()) ExpectCurve(curve("C1", "T1", "WORK", "WINTER", "B", "*"), planeB);
    if (!planeS.empty()) ExpectCurve(curve("C2", "T1", "WORK", "WINTER", "S", "*"), planeS);
    EXPECT_EQ(count("TOTALLOADDATA"), planeB.empty() || planeS.empty() ? 1 : 2);
  }
}

}  // namespace
}  // namespace kw::test
