#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include "excel_files.h"
#include "model_fixture.h"
#include "reference/calendar_copy.h"
#include "reference/calendar_file.h"
#include "session/text_file.h"

using namespace kw::reference;
using kw::test::AddRow;
using kw::test::Button;
using kw::test::ModelFixture;

namespace {

// Every row of a table, each as its values joined by "|", sorted.
QStringList Rows(kw::session::Connection& db, const QString& table) {
  QStringList rows;
  QSqlQuery q = db.query("SELECT * FROM " + table);
  while (q.next()) {
    QStringList values;
    for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
    rows << values.join('|');
  }
  rows.sort();
  return rows;
}

// A calendar of country NO (with Default marks) and rows of another country that stay out.
void AddCalendar(ModelFixture& f) {
  f.addStandardCalendar();
  f.addSeasonPeriod(13, "WINTER", "Week 13");
  f.addFixedHoliday(12, 25, "HOLIDAY", "Christmas");
  f.addMoveableHoliday(-2, "HOLIDAY", "Good Friday");
  f.addSummerHoliday(28, 31, "SUNDAY");
  f.addSpecialDate(QDate(2005, 5, 17), "HOLIDAY", "National day");
  f.addSeason("SPRING", false, "OTHER");
  AddRow(f.db(), "SEASONDEF", {{"COUNTRYID", "SE"}, {"CALID", "CAL"}, {"SEASONID", "SWEDISH"}, {"NAME", "S"}});
  AddRow(f.db(), "DAYTYPEDEF", {{"COUNTRYID", "SE"}, {"DAYTYPEID", "SVDAG"}, {"NAME", "S"}, {"Default", true}});
}

}  // namespace

namespace {

// The seasons and month allocation of a calendar id, each row as "COUNTRYID|key|NAME|SEASONID"
// (SEASONDEF rows with Default in place of SEASONID), in key order.
QStringList CalendarOf(kw::session::Connection& db, const QString& calId) {
  QStringList rows;
  QSqlQuery defs = db.query(
      "SELECT COUNTRYID, SEASONID, NAME, \"Default\" FROM SEASONDEF WHERE CALID = ? ORDER BY COUNTRYID, SEASONID",
      {calId});
  while (defs.next())
    rows << QStringList{defs.value(0).toString(), defs.value(1).toString(), defs.value(2).toString(),
                        defs.value(3).toString()}
                .join('|');
  QSqlQuery months = db.query(
      "SELECT COUNTRYID, MONTHNO, NAME, SEASONID FROM SEASON WHERE CALID = ? ORDER BY COUNTRYID, MONTHNO", {calId});
  while (months.next())
    rows << QStringList{months.value(0).toString(), months.value(1).toString(), months.value(2).toString(),
                        months.value(3).toString()}
                .join('|');
  return rows;
}

}  // namespace

TEST(NewCalendar, CopiesTheSeasonsOfEveryCountryWithoutTheirDefaultMarks) {
  // Calendar CAL is used by NO (the current country), AA and SE; where they share a season id or
  // a month, NO's own row is copied, and otherwise the first country's by id.
  ModelFixture f;
  f.addSeason("WINTER", true);
  f.addSeason("SUMMER");
  f.addSeasonPeriod(1, "WINTER", "January");
  AddRow(f.db(), "SEASONDEF", {{"COUNTRYID", "SE"}, {"CALID", "CAL"}, {"SEASONID", "SWEDISH"}, {"NAME", "S"}});
  AddRow(f.db(), "SEASONDEF", {{"COUNTRYID", "SE"}, {"CALID", "CAL"}, {"SEASONID", "WINTER"}, {"NAME", "Vinter"}});
  AddRow(f.db(), "SEASONDEF", {{"COUNTRYID", "AA"}, {"CALID", "CAL"}, {"SEASONID", "SWEDISH"}, {"NAME", "A"}});
  AddRow(f.db(), "SEASON", {{"COUNTRYID", "SE"}, {"CALID", "CAL"}, {"MONTHNO", 1}, {"SEASONID", "SWEDISH"}});
  AddRow(f.db(), "SEASON", {{"COUNTRYID", "SE"}, {"CALID", "CAL"}, {"MONTHNO", 2}, {"SEASONID", "SWEDISH"}});
  AddRow(f.db(), "SEASON",
         {{"COUNTRYID", "AA"}, {"CALID", "CAL"}, {"MONTHNO", 2}, {"NAME", "Feb"}, {"SEASONID", "WINTER"}});

  f.prompter().answerText("CAL").answerText("NEW");
  EXPECT_FALSE(NewCalendar(f.s, "NO", "CAL", {"CAL", "OTHER"}));
  EXPECT_EQ(NewCalendar(f.s, "NO", "CAL", {"CAL", "OTHER"}), "NEW");
  EXPECT_EQ(f.prompter().log.front().text, "Name of new Calendar id");
  EXPECT_EQ(f.prompter().log.front().title, "Calendar");
  EXPECT_EQ(f.prompter().log.front().defaultText, "NEWCALENDAR");
  EXPECT_EQ(CalendarOf(f.db(), "NEW"), QStringList({"NO|SUMMER|summer|0", "NO|SWEDISH|A|0", "NO|WINTER|winter|0",
                                                    "NO|1|January|WINTER", "NO|2|Feb|WINTER"}));
  // The listed name copied nothing.
  EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM SEASONDEF WHERE CALID = 'CAL'").toInt(), 5);
}

TEST(NewCalendar, FromACalendarOfAnotherCountryGivesTheCurrentCountryItsSeasons) {
  // The list offers the calendar ids of every country: SECAL is used by SE only.
  ModelFixture f;
  AddRow(f.db(), "SEASONDEF", {{"COUNTRYID", "SE"}, {"CALID", "SECAL"}, {"SEASONID", "COLD"}, {"NAME", "Kallt"}});
  AddRow(f.db(), "SEASONDEF", {{"COUNTRYID", "SE"}, {"CALID", "SECAL"}, {"SEASONID", "WARM"}, {"NAME", "Varmt"}});
  AddRow(f.db(), "SEASON",
         {{"COUNTRYID", "SE"}, {"CALID", "SECAL"}, {"MONTHNO", 1}, {"NAME", "Januari"}, {"SEASONID", "COLD"}});
  AddRow(f.db(), "SEASON",
         {{"COUNTRYID", "SE"}, {"CALID", "SECAL"}, {"MONTHNO", 7}, {"NAME", "Juli"}, {"SEASONID", "WARM"}});
  f.prompter().answerText("MINE");
  EXPECT_EQ(NewCalendar(f.s, "NO", "SECAL", {"SECAL"}), "MINE");
  EXPECT_EQ(CalendarOf(f.db(), "MINE"),
            QStringList({"NO|COLD|Kallt|0", "NO|WARM|Varmt|0", "NO|1|Januari|COLD", "NO|7|Juli|WARM"}));
}

TEST(CalendarFile, ExportThenImportIntoAnEmptyDatabaseRestoresEveryRowWithItsMarks) {
  ModelFixture from;
  AddCalendar(from);
  from.prompter().answer(Button::Cancel).answer(Button::Ok);
  EXPECT_FALSE(ExportCalendar(from.s, "NO"));
  const auto text = ExportCalendar(from.s, "NO");
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->startsWith("TableName: DAYTYPEDEF\r\nCOUNTRYID\t"));
  EXPECT_TRUE(text->endsWith("\r\n\r\n"));
  EXPECT_EQ(text->count("TableName: "), 8);
  EXPECT_FALSE(text->contains("SWEDISH"));

  ModelFixture to;
  // As the export writes it, with the save's closing line end.
  ImportCalendarText(to.s, *text + "\r\n");
  EXPECT_TRUE(to.prompter().questions().isEmpty());
  EXPECT_EQ(to.prompter().messages().size(), 8);
  for (const QString& table : kCalendarTables) {
    QStringList expected = Rows(from.db(), table).filter(QRegularExpression("^NO\\|"));
    EXPECT_EQ(Rows(to.db(), table), expected) << table.toStdString();
  }
  EXPECT_EQ(to.db().scalar("SELECT \"Default\" FROM DAYTYPEDEF WHERE DAYTYPEID = 'WORKDAY'").toInt(), 1);
  EXPECT_EQ(to.db().scalar("SELECT \"Default\" FROM SEASONDEF WHERE SEASONID = 'WINTER'").toInt(), 1);
}

TEST(CalendarFile, ImportIntoTheSameDatabaseAsksOncePerBlockAndNoKeepsTheRows) {
  ModelFixture f;
  AddCalendar(f);
  f.prompter().answer(Button::Ok);
  const QString text = *ExportCalendar(f.s, "NO");
  f.db().exec("UPDATE DAYTYPEDEF SET NAME = 'Changed' WHERE DAYTYPEID = 'WORKDAY'");
  f.db().exec("UPDATE SEASONDEF SET NAME = 'Changed' WHERE SEASONID = 'WINTER'");
  f.prompter().clearLog();
  for (int block = 0; block < 8; ++block) f.prompter().answer(Button::No);
  ImportCalendarText(f.s, text);
  EXPECT_EQ(f.prompter().questions().size(), 8);
  EXPECT_TRUE(f.prompter().allAnswered());
  EXPECT_EQ(f.db().scalar("SELECT NAME FROM DAYTYPEDEF WHERE DAYTYPEID = 'WORKDAY'").toString(), "Changed");
  EXPECT_EQ(f.db().scalar("SELECT NAME FROM SEASONDEF WHERE SEASONID = 'WINTER' AND CALID = 'CAL'").toString(),
            "Changed");
}

TEST(CalendarFile, BlocksOfOtherTablesAreImportedAndTheLastNeedsNoEmptyLine) {
  ModelFixture f;
  // A block for another table of the database, then a last block without its empty line or final
  // line end, after a first line with another word before its colon.
  const QString text =
      "TableName: COUNTRY\r\nCOUNTRYID\tNAME\r\nXX\tExland\r\n\r\n"
      "Table: DAYTYPE\r\nCOUNTRYID\tDAYNO\tDAYTYPEID\tNAME\r\nNO\t1\tSUNDAY\tSunday\r\nNO\t2\tWORKDAY\tMonday";
  ImportCalendarText(f.s, text);
  EXPECT_EQ(f.prompter().messages(),
            (QStringList{"1 records are updated in COUNTRY", "2 records are updated in DAYTYPE"}));
  EXPECT_EQ(Rows(f.db(), "COUNTRY").filter(QRegularExpression("^XX\\|")), QStringList{"XX|Exland"});
  EXPECT_EQ(Rows(f.db(), "DAYTYPE"), QStringList({"NO|1|SUNDAY|Sunday", "NO|2|WORKDAY|Monday"}));

  // An empty line at the start ends the reading at once.
  f.prompter().clearLog();
  ImportCalendarText(f.s, "\r\nTableName: DAYTYPE\r\nCOUNTRYID\tDAYNO\tDAYTYPEID\r\nNO\t3\tX\r\n");
  EXPECT_TRUE(f.prompter().log.empty());
}

// The file is stored whole or not at all: a block that cannot be stored (a bad line, a table or
// column the database lacks) leaves every table as it was, blocks before it included, and the
// message names the block and the line of the file. Once mended, the file imports.
TEST(CalendarFile, ABlockThatCannotBeStoredStoresNothingOfTheFileAndNamesItsLine) {
  const QString dayTypes = "TableName: DAYTYPEDEF\r\nCOUNTRYID\tDAYTYPEID\tNAME\r\nNO\tXMAS\tChristmas\r\n\r\n";
  const QString holidays = "TableName: DHOLIDAY\r\nCOUNTRYID\tDAYNO\tDAYTYPEID\tNAME\r\n";
  struct Case {
    const char* name;
    QString text;
    QString message;
  };
  const Case cases[] = {
      // Line 8 of the file is the FHOLIDAY block's first row: a month of text.
      {"bad line", dayTypes + "TableName: FHOLIDAY\r\nCOUNTRYID\tMONTH\tDAY\tDAYTYPEID\tNAME\r\nNO\tDec\t25\tXMAS\tX\r\n",
       "Nothing of the file is stored: its block of the table FHOLIDAY, from line 5, cannot be stored.\nAn error "
       "occurred, :Line 7: The value 'Dec' of column MONTH is not a whole number from -32768 to 32767."},
      {"missing table", dayTypes + "TableName: NOSUCHTABLE\r\nCOUNTRYID\tNAME\r\nNO\tNorway\r\n",
       "Nothing of the file is stored: its block of the table NOSUCHTABLE, from line 5, cannot be stored.\nError in "
       "ImportToTable: The database has no table NOSUCHTABLE."},
      {"missing column", dayTypes + "TableName: COUNTRY\r\nCOUNTRYID\tCOLOUR\r\nYY\tRed\r\n",
       "Nothing of the file is stored: its block of the table COUNTRY, from line 5, cannot be stored.\nInvalid Field in "
       "file: COLOUR\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFixture f;
    const QByteArray before = kw::test::ReadFileBytes(f.db().path());
    ImportCalendarText(f.s, c.text + holidays);
    ASSERT_EQ(f.prompter().messages().size(), 1);
    EXPECT_TRUE(f.prompter().messages().front().startsWith(c.message)) << f.prompter().messages().front().toStdString();
    EXPECT_EQ(kw::test::ReadFileBytes(f.db().path()), before);
    EXPECT_FALSE(f.db().inTransaction());
  }
  ModelFixture f;
  ImportCalendarText(f.s, dayTypes + "TableName: FHOLIDAY\r\nCOUNTRYID\tMONTH\tDAY\tDAYTYPEID\tNAME\r\nNO\t12\t25\tXMAS\tX\r\n");
  EXPECT_EQ(f.prompter().messages(),
            (QStringList{"1 records are updated in DAYTYPEDEF", "1 records are updated in FHOLIDAY"}));
}

// A block of another table is held to the rules its own window holds a typed row to. A case that
// starts on no day of the calendar or runs no day (Calculate then looked for the climate of 1899),
// and a profile row whose band names no temperatures ("1O:20" gave the band 1 to 20 at Update
// keys), are refused naming their line and cell, and nothing of the file is stored. A good case,
// one whose description alone is given, and a band of numbers are stored.
TEST(CalendarFile, RowsOfOtherTablesAreHeldToTheRulesOfTheirWindows) {
  const QString cases = "TableName: CASEDATA\r\nCOUNTRYID\tCASEID\tYEAR\tMONTH\tDAY\tNOOFDAYS\r\n";
  const QString profiles =
      "TableName: TOTALLOADDATA\r\nCOUNTRYID\tCUSTOMERID\tTARIFFID\tDAYTYPEID\tSEASONID\tTYPE\t"
      "TEMPBANDID\r\n";
  const QString dayTypes = "TableName: DAYTYPEDEF\r\nCOUNTRYID\tDAYTYPEID\tNAME\r\nNO\tXMAS\tChristmas\r\n\r\n";
  const struct {
    QString row;
    QString value, column;
    bool profile = false;
  } refused[] = {
      {"NO\tFEB\t2006\t2\t30\t28", "30", "DAY"},
      {"NO\tNONE\t2006\t1\t1\t0", "0", "NOOFDAYS"},
      {"NO\tNONE\t2006\t1\t1\t", "", "NOOFDAYS"},
      {"NO\tM13\t2006\t13\t1\t10", "13", "MONTH"},
      {"NO\tOLD\t1899\t12\t30\t10", "1899", "YEAR"},
      {"NO\tC1\tT1\tWORK\tWINTER\tB\t1O:20", "1O:20", "TEMPBANDID", true},
      {"NO\tC1\tT1\tWORK\tWINTER\tB\tabc:def", "abc:def", "TEMPBANDID", true},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.row.toStdString());
    ModelFixture f;
    const QByteArray before = kw::test::ReadFileBytes(f.db().path());
    ImportCalendarText(f.s, dayTypes + (r.profile ? profiles : cases) + "NO\tFIRST\t" +
                                (r.profile ? "T1\tWORK\tWINTER\tB\t-5:5" : "2006\t1\t1\t365") + "\r\n" + r.row +
                                "\r\n");
    ASSERT_EQ(f.prompter().messages().size(), 1);
    EXPECT_EQ(
        f.prompter().messages().front(),
        "Nothing of the file is stored: its block of the table " + QString(r.profile ? "TOTALLOADDATA" : "CASEDATA") +
            ", from line 5, cannot be stored.\nInvalid Value of Column in file: \n Lineno: 8\n Value: " + r.value +
            "\n Column: " + r.column + "\n Line: " + r.row +
            "\n Please correct the error. \n All updates from the import are canceled.");
    EXPECT_EQ(kw::test::ReadFileBytes(f.db().path()), before);
    EXPECT_FALSE(f.db().inTransaction());
  }

  ModelFixture f;
  f.prompter().answer(Button::Yes);
  ImportCalendarText(f.s, dayTypes + cases + "NO\tLEAP\t2008\t2\t29\t7\r\n\r\n" +
                              "TableName: CASEDATA\r\nCOUNTRYID\tCASEID\tDESCRIPTION\r\nNO\tTEST\tRenamed\r\n\r\n" +
                              profiles + "NO\tC1\tT1\tWORK\tWINTER\tB\t-5:5\r\n");
  EXPECT_EQ(f.prompter().messages(),
            (QStringList{"1 records are updated in DAYTYPEDEF", "1 records are updated in CASEDATA",
                         "1 records are updated in CASEDATA", "1 records are updated in TOTALLOADDATA"}));
  QSqlQuery q = f.db().query("SELECT CASEID, YEAR, MONTH, DAY, NOOFDAYS, DESCRIPTION FROM CASEDATA ORDER BY CASEID");
  QStringList stored;
  while (q.next())
    stored << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), q.value(4).toString(), q.value(5).toString()}
                  .join('|');
  EXPECT_EQ(stored, (QStringList{"LEAP|2008|2|29|7|", "TEST|2005|1|1|365|Renamed"}));
  EXPECT_TRUE(f.prompter().allAnswered());
}

TEST(CalendarFile, TheImportCommandReadsTheChosenFile) {
  ModelFixture f;
  const QString path = f.env.path("CalendarData.TXT");
  kw::session::WriteTextFile(path,
                             "TableName: DAYTYPEDEF\r\nCOUNTRYID\tDAYTYPEID\tNAME\tDefault\r\nNO\tXMAS\tX\tTrue\r\n");
  f.prompter().cancel().answerFile(path);
  ImportCalendar(f.s);
  ImportCalendar(f.s);
  EXPECT_EQ(f.prompter().fileRequests.front().title, "Import data");
  EXPECT_EQ(f.prompter().fileRequests.front().initialName, "CalendarData*.TXT");
  EXPECT_EQ(f.prompter().messages(), QStringList{"1 records are updated in DAYTYPEDEF"});
  EXPECT_EQ(Rows(f.db(), "DAYTYPEDEF"), QStringList{"NO|XMAS|X|1"});
}
