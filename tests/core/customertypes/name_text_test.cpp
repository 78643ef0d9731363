/*
 * Tests TotalLoadNameText and ImportTotalLoadName. TotalLoadNameText writes TOTALLOADNAME rows as
 * tab-separated lines under a label line, with numbers, booleans and dates in the current locale's
 * form. ImportTotalLoadName reads such a file picked through the prompter, matches labels by name,
 * asks before writing, and reports how many records it updated. A value it cannot read, or one the
 * customer-type window refuses, cancels the whole import and reports the line. The fixture holds
 * C1/T1 with every field set and C2/T2 with only a class and market.
 */
#include "customertypes/name_text.h"

#include <QLocale>

#include "customertypes_fixture.h"

namespace kw::test {
namespace {

using customertypes::ImportTotalLoadName;
using customertypes::TotalLoadNameText;

// Every stored field, read before and after an import to prove that nothing changed.
const QString kColumns =
    "SELECT COUNTRYID, CUSTOMERID, TARIFFID, TOTALLOADCLASSID, NAME, MULTIPLE, ENERGY, MarketID, SectID, HeatID, "
    "QualityCheck, Normalise, ABA, NoOfDays, ClimateCorr, Date, NoOfCustomers, DATABASE, SQLSTMT, Calendar FROM "
    "TOTALLOADNAME ORDER BY CUSTOMERID";

class NameTextTest : public CustomerTypesFixture {
 protected:
  NameTextTest() {
    f.addTotalloadName("C1", "T1",
                       {{"TOTALLOADCLASSID", "HOUS"},
                        {"NAME", "Houses, old"},
                        {"MULTIPLE", 1.25},
                        {"ENERGY", 20000.5},
                        {"MarketID", "M"},
                        {"SectID", "r"},
                        {"HeatID", "H"},
                        {"QualityCheck", 2},
                        {"Normalise", 1},
                        {"ABA", 0},
                        {"NoOfDays", 30},
                        {"ClimateCorr", 0},
                        {"Date", "2024-01-31"},
                        {"NoOfCustomers", 12},
                        {"DATABASE", "/data/single 1.db"},
                        {"SQLSTMT", "TARIFFID = 'T1'"},
                        {"Calendar", "CAL"}});
    f.addTotalloadName("C2", "T2", {{"TOTALLOADCLASSID", "OFFI"}, {"MarketID", "M2"}});
  }
};

TEST_F(NameTextTest, ExportWritesTheLocalesFormAndImportsBack) {
  // The German locale writes a decimal comma and dd.MM.yyyy dates.
  const LocaleGuard comma(kDecimalComma);
  const QString text = TotalLoadNameText(s(), "NO", {{"C1", "T1"}, {"C2", "T2"}, {"C3", "T1"}});
  // C3/T1 has no row, so the text holds the label line, two rows and the empty piece after the
  // final "\r\n": four parts.
  const QStringList lines = text.split("\r\n");
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0],
            "COUNTRYID\tCUSTOMERID\tTARIFFID\tTOTALLOADCLASSID\tNAME\tMULTIPLE\tENERGY\tDATABASE\tSQLSTMT\t"
            "QUALITYCHECK\tNORMALISE\tABA\tNOOFDAYS\tCLIMATECORR\tDATE\tNOOFCUSTOMERS\tCALENDAR");
  // Normalise and ClimateCorr are written as True and False, while QualityCheck 2 and ABA 0 stay
  // numbers.
  EXPECT_EQ(lines[1],
            "NO\tC1\tT1\tHOUS\tHouses, old\t1,25\t20000,5\t/data/single 1.db\tTARIFFID = 'T1'\t2\tTrue\t0\t30\t"
            "False\t31.01.2024\t12\tCAL");
  // A row without values: multiple 1, energy 0, calendar STANDARD, every other field empty.
  EXPECT_EQ(lines[2], "NO\tC2\tT2\tOFFI\tC2\t1\t0\t\t\t\t\t\t\t\t\t\tSTANDARD");

  const QStringList before = rows(kColumns);
  // C1 is changed first so that the import has something to restore, the null Date included.
  db().exec("UPDATE TOTALLOADNAME SET NAME = 'changed', ENERGY = 1, Date = NULL WHERE CUSTOMERID = 'C1'");
  pickFile("names.txt", lines[0] + "\r\n" + lines[1] + "\r\n");
  // Yes answers the question asked before the rows are written.
  prompter().answer(Button::Yes);
  const auto result = ImportTotalLoadName(s(), false, true);
  EXPECT_TRUE(result.Result);
  EXPECT_EQ(result.Countries, QStringList{"NO"});
  EXPECT_EQ(prompter().messages(), QStringList{"1 records are updated in TOTALLOADNAME"});
  // The import restores C1 exactly as it was exported.
  EXPECT_EQ(rows(kColumns), before);
}

// Numbers with either decimal mark, dates also as ISO text, labels in any order; others passed over.
TEST_F(NameTextTest, ReadsEitherMarkIsoDatesAndPassesOverUnknownLabels) {
  const LocaleGuard comma(kDecimalComma);
  // MARKETID is passed over, so MarketID stays empty, and the lower-case customerid label still
  // matches.
  pickFile("n.txt",
           "MARKETID\tcustomerid\tCOUNTRYID\tTARIFFID\tMULTIPLE\tENERGY\tDATE\tNORMALISE\r\n"
           "X\tC3\tNO\tT1\t1.5\t2,5\t2023-05-06\t-1\r\n"
           "X\tC4\tNO\tT1\t2\t3\t06.05.2023 12:00:00\tfalse\r\n");
  prompter().answer(Button::Yes);
  EXPECT_TRUE(ImportTotalLoadName(s(), false, true).Result);
  // 1.5 and 2,5 are both read; the ISO date and the dd.MM.yyyy date with a time both give
  // 2023-05-06; NORMALISE -1 reads as 1 and false as 0; class and name come from the id.
  EXPECT_EQ(rows("SELECT CUSTOMERID, TOTALLOADCLASSID, NAME, MULTIPLE, ENERGY, Date, Normalise, ClimateCorr, SQLSTMT, "
                 "MarketID FROM TOTALLOADNAME WHERE CUSTOMERID IN ('C3', 'C4') ORDER BY CUSTOMERID"),
            (QStringList{"C3|C3|C3|1.5|2.5|2023-05-06|1|0| |", "C4|C4|C4|2|3|2023-05-06|0|0| |"}));
}

// The answer to "update existing rows" is honoured; kept rows count as read.
TEST_F(NameTextTest, WithoutOverwriteExistingRowsStay) {
  pickFile("n.txt",
           "COUNTRYID\tCUSTOMERID\tTARIFFID\tNAME\tMULTIPLE\tENERGY\r\nNO\tC1\tT1\tnew\t1\t0\r\n"
           "NO\tC5\tT1\tfive\t1\t0\r\n");
  prompter().answer(Button::Yes);
  ImportTotalLoadName(s(), false, false);
  EXPECT_EQ(prompter().messages(), QStringList{"2 records are updated in TOTALLOADNAME"});
  // C1 keeps its old name while the new C5 is added.
  EXPECT_EQ(rows("SELECT CUSTOMERID, NAME FROM TOTALLOADNAME ORDER BY CUSTOMERID"),
            (QStringList{"C1|Houses, old", "C2|C2", "C5|five"}));
}

TEST_F(NameTextTest, AFieldThatCannotBeReadStopsAndKeepsNothing) {
  const QStringList before = rows(kColumns);
  const QString labels = "COUNTRYID\tCUSTOMERID\tTARIFFID\tMULTIPLE\tENERGY\tABA\tNORMALISE\tDATE\r\n";
  const QString good = "NO\tC1\tT1\t2\t3\t1\tTrue\t2020-01-01\r\n";
  const std::vector<std::pair<QString, QString>> cases = {
      {"NO\tC6\tT1\tabc\t3\t1\tTrue\t2020-01-01", "The field MULTIPLE holds \"abc\", which is not a number."},
      {"NO\tC6\tT1\t\t3\t1\tTrue\t2020-01-01", "The field MULTIPLE holds \"\", which is not a number."},
      {"NO\tC6\tT1\t1\t3\t1.5x\tTrue\t2020-01-01", "The field ABA holds \"1.5x\", which is not a whole number."},
      {"NO\tC6\tT1\t1\t3\t1\tmaybe\t2020-01-01", "The field NORMALISE holds \"maybe\", which is not True, False"},
      {"NO\tC6\tT1\t1\t3\t1\tTrue\t2020-13-45", "The field DATE holds \"2020-13-45\", which is not a date."},
      // What the customer-type window refuses in its columns.
      {"NO\tC6\tT1\t-1\t3\t1\tTrue\t2020-01-01",
       "The field MULTIPLE holds \"-1\", which is not a value the customer-type window takes for it."},
  };
  for (const auto& [line, why] : cases) {
    SCOPED_TRACE(why.toStdString());
    prompter().clearLog();
    pickFile("bad.txt", labels + good + line + "\r\n");
    EXPECT_FALSE(ImportTotalLoadName(s(), false, true).Result);
    ASSERT_EQ(prompter().messages().size(), 1);
    const QString message = prompter().messages().front();
    EXPECT_TRUE(message.startsWith("An error occurred, :" + why)) << message.toStdString();
    EXPECT_TRUE(message.contains(" Lineno :2 Line: NO\tC6")) << message.toStdString();
    // The error stops the import before any confirmation question is asked.
    EXPECT_TRUE(prompter().questions().isEmpty());
    EXPECT_EQ(rows(kColumns), before);
  }
  prompter().clearLog();
  pickFile("no.txt", labels + good);
  // Answering No writes nothing, even though every line was read.
  prompter().answer(Button::No);
  EXPECT_FALSE(ImportTotalLoadName(s(), false, true).Result);
  EXPECT_EQ(prompter().messages(), QStringList{"No records are updated in TOTALLOADNAME"});
  EXPECT_EQ(rows(kColumns), before);
}

// A type never analysed, exported and imported again, keeps its recipe unset (read as the analysis's
// defaults, never as 0); a recipe the customer-type window refuses is refused naming its field.
TEST_F(NameTextTest, ATypeNeverAnalysedReadsBackUnsetAndTheWindowsRulesHold) {
  const QString recipe =
      "SELECT QualityCheck, Normalise, ABA, NoOfDays, ClimateCorr, Date, NoOfCustomers FROM TOTALLOADNAME WHERE "
      "CUSTOMERID = 'C2'";
  const QStringList unset = rows(recipe);
  // All seven recipe fields are null, so each is joined as empty text.
  ASSERT_EQ(unset, QStringList{"||||||"});
  pickFile("c2.txt", TotalLoadNameText(s(), "NO", {{"C2", "T2"}}));
  prompter().answer(Button::Yes);
  EXPECT_TRUE(ImportTotalLoadName(s(), false, true).Result);
  EXPECT_EQ(prompter().messages(), QStringList{"1 records are updated in TOTALLOADNAME"});
  // After the export and import the fields are still null, not 0.
  EXPECT_EQ(rows(recipe), unset);

  const QStringList before = rows(kColumns);
  for (const auto& [line, field] :
       std::vector<std::pair<QString, QString>>{{"NO\tC7\tT1\t7\t30\t12", "ABA holds \"7\""},
                                                {"NO\tC7\tT1\t1\t0\t12", "NOOFDAYS holds \"0\""},
                                                {"NO\tC7\tT1\t1\t30\t-3", "NOOFCUSTOMERS holds \"-3\""}}) {
    SCOPED_TRACE(field.toStdString());
    prompter().clearLog();
    // Here the refused line is the first data line, hence Lineno :1 in the full message.
    pickFile("bad.txt", "COUNTRYID\tCUSTOMERID\tTARIFFID\tABA\tNOOFDAYS\tNOOFCUSTOMERS\r\n" + line + "\r\n");
    EXPECT_FALSE(ImportTotalLoadName(s(), false, true).Result);
    EXPECT_EQ(prompter().messages(),
              QStringList{"An error occurred, :The field " + field +
                          ", which is not a value the customer-type window takes for it.\n Lineno :1 Line: " + line +
                          "\n Please correct the error. \n All updates from the import are canceled."});
    EXPECT_EQ(rows(kColumns), before);
  }
}

// A label line of four columns: class from the id, no multiple or energy, no recipe.
TEST_F(NameTextTest, ColumnsTheTextLacksGetEmptyValues) {
  pickFile("n.txt", "COUNTRYID\tCUSTOMERID\tTARIFFID\tNAME\r\nNO\tHOUSE1\tT1\t\r\n");
  prompter().answer(Button::Yes);
  EXPECT_TRUE(ImportTotalLoadName(s(), false, true).Result);
  // An empty NAME takes the id; the missing MULTIPLE, ENERGY, Normalise and ClimateCorr are stored
  // as 0, SQLSTMT as a single space and Date as empty.
  EXPECT_EQ(rows("SELECT TOTALLOADCLASSID, NAME, MULTIPLE, ENERGY, Normalise, ClimateCorr, SQLSTMT, Date FROM "
                 "TOTALLOADNAME WHERE CUSTOMERID = 'HOUSE1'"),
            QStringList{"HOUS|HOUSE1|0|0|0|0| |"});
}

}  // namespace
}  // namespace kw::test
