/*
 * Tests the importers that fill CLIMATEDATA from day and hour text, eklima XML, Excel workbooks,
 * another database's SerieAar table and monthly rows. It also checks that StoreClimateDays stores
 * what UpdateClimateData stores. The ClimateImports fixture registers station 6910 with three
 * days. Write puts a file into the fixture's directory, and Days and Stations read the tables back
 * in key order. Each test queues answers, a file choice first, before the importer call. A refused
 * import is checked to leave the days as kStored, and in several tests to leave no transaction
 * open and the database file unchanged.
 */
#include "reference/climate_imports.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "excel_files.h"
#include "model_fixture.h"
#include "reference/climate_import_rows.h"
#include "session/format.h"
#include "session/model_writers.h"
#include "session/table_text.h"

using namespace kw::reference;
using kw::test::Button;
using kw::test::ModelFixture;

namespace {

// The macro is a string literal joined to "/excel" at compile time; climate-biff8.xls is looked up
// beneath it.
const QString kFixtures = QStringLiteral(KWENTRA_TEST_FIXTURES "/excel");

class ClimateImports : public ::testing::Test {
 protected:
  // CurrentClimateId is C1, not 6910. This lets a test show that storing 6910's days leaves the
  // current station alone.
  ClimateImports() {
    f.addClimate("6910", "Oslo");
    f.addTemperatures("6910", QDate(2006, 1, 1), {1, 2, 3});
    f.s.Case.CurrentClimateId = "C1";
  }
  // Writes the bytes as given, so CRLF line ends and Latin-1 bytes reach the file unchanged.
  // Returns the path for answerFile.
  QString Write(const QString& name, const QByteArray& content) {
    const QString path = f.env.path(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }
  // Every stored day as "station date=temperature", and every station as "id=name".
  QStringList Days() {
    QStringList out;
    QSqlQuery q = f.db().query("SELECT CLIMATEID, DATE, TEMPERATURE FROM CLIMATEDATA ORDER BY CLIMATEID, DATE");
    while (q.next()) out << q.value(0).toString() + " " + q.value(1).toString() + "=" + q.value(2).toString();
    return out;
  }
  QStringList Stations() {
    QStringList out;
    QSqlQuery q = f.db().query("SELECT CLIMATEID, NAME FROM CLIMATE ORDER BY CLIMATEID");
    while (q.next()) out << q.value(0).toString() + "=" + q.value(1).toString();
    return out;
  }
  kw::test::ScriptedPrompter& prompter() { return f.prompter(); }

  ModelFixture f;
};

// The constructor's three days. Any refused or declined import must leave Days() equal to this.
const QStringList kStored = {"6910 2006-01-01=1", "6910 2006-01-02=2", "6910 2006-01-03=3"};

}  // namespace

TEST_F(ClimateImports, TextImportStoresOverwritesAndCountsWithoutMovingTheCurrentStation) {
  const QString path = Write("days.txt",
                             "CLIMATEID\tDATE\tTEMPERATURE\r\n6910\t2006-01-02\t-5.55\r\n6910\t2006-01-04\t-\r\n"
                             "NEW\t2006-01-01\t7\r\n");
  // A cancelled file dialog makes the import return false. The two runs after it read the same
  // file, overwriting the same days, so the note repeats and no row is added.
  prompter().cancel();
  EXPECT_FALSE(ImportClimateText(f.s, "CLIMATEDATA"));
  for (int run = 0; run < 2; ++run) {
    prompter().answerFile(path);
    EXPECT_TRUE(ImportClimateText(f.s, "CLIMATEDATA"));
  }
  EXPECT_EQ(prompter().fileRequests.front().title, "Import data");
  // The day without a measured temperature ("-") is stored as one, and the note says so, naming its
  // station among the file's two.
  const QString stored = "3 records are updated in CLIMATEDATA\nDays without a measured temperature: 1, the first " +
                         kw::session::GeneralDate(QDate(2006, 1, 4)) +
                         " (station 6910); they are stored as days without a temperature (-100).";
  EXPECT_EQ(prompter().messages(), QStringList({stored, stored}));
  // -5.55 is kept to one decimal as -5.6, and the "-" day becomes -100. Station NEW, which has no
  // CLIMATE row, is stored too.
  EXPECT_EQ(Days(), QStringList({"6910 2006-01-01=1", "6910 2006-01-02=-5.6", "6910 2006-01-03=3",
                                 "6910 2006-01-04=-100", "NEW 2006-01-01=7"}));
  ASSERT_FALSE(prompter().progressLog().empty());
  EXPECT_EQ(prompter().progressLog().front().title, "Import climatedata ");
  // The progress text is the first data line as read, tabs included.
  EXPECT_EQ(prompter().progressLog().front().text, "6910\t2006-01-02\t-5.55");
  EXPECT_EQ(f.s.Case.CurrentClimateId, "C1");
}

TEST_F(ClimateImports, TheCountIsOfTheRowsStored) {
  // A day given twice, once under its station's id in other letters, is one row.
  prompter().answerFile(Write("twice.txt",
                              "CLIMATEID\tDATE\tTEMPERATURE\r\nNEW\t2006-01-01\t7\r\nnew\t2006-01-01\t8\r\n"
                              "NEW\t2006-01-02\t9\r\nNEW\t2006-01-01\t10\r\n"));
  EXPECT_TRUE(ImportClimateText(f.s, "CLIMATEDATA"));
  // Four lines hold two distinct station-and-day pairs, so the count is 2. Of the three values for
  // 1 January, the last one, 10, stays, under the id spelt NEW.
  EXPECT_EQ(prompter().messages(), QStringList{"2 records are updated in CLIMATEDATA"});
  EXPECT_EQ(Days(), kStored + QStringList({"NEW 2006-01-01=10", "NEW 2006-01-02=9"}));
}

TEST_F(ClimateImports, ABadLineOrAFailedWriteLeavesTheTablesAsTheyWere) {
  prompter().answerFile(
      Write("bad.txt", "CLIMATEID\tDATE\tTEMPERATURE\r\n6910\t2006-01-01\t9\r\nNEW\t2006-01-02\t150.1\r\n"));
  // The 150.1 on the second data row is refused. The valid first row, 9 on 1 January, is not
  // stored either.
  EXPECT_FALSE(ImportClimateText(f.s, "CLIMATEDATA"));
  EXPECT_TRUE(prompter().messages().last().startsWith("Invalid Value of Column in file: \n Lineno: 2\n"));
  EXPECT_EQ(Days(), kStored);

  // The database refuses the second day: the first is not kept either.
  f.db().exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON CLIMATEDATA WHEN NEW.TEMPERATURE = 99 BEGIN SELECT RAISE(ABORT, "
      "'no 99 here'); END");
  prompter().answerFile(
      Write("refused.txt", "CLIMATEID\tDATE\tTEMPERATURE\r\n6910\t2006-01-01\t9\r\nNEW\t2006-01-02\t99\r\n"));
  EXPECT_FALSE(ImportClimateText(f.s, "CLIMATEDATA"));
  // The database's own error text becomes the message, and the 9 written before it is rolled back.
  EXPECT_EQ(prompter().messages().last(), "no 99 here");
  EXPECT_EQ(Days(), kStored);
  EXPECT_FALSE(f.db().inTransaction());
}

TEST_F(ClimateImports, TheWriterStoresWhatUpdateClimateDataStores) {
  // Temperatures on and around the halves of the first decimal, both signs.
  ImportedDays days;
  // Rows for A go through ImportedDays and StoreClimateDays; the same days for B go through
  // UpdateClimateData one by one.
  const int station = days.Station(u"A");
  std::vector<float> temperatures;
  // 601 values from -15 to 15 in steps of 0.05, shifted by 0.001 times k % 3, which is negative
  // for negative k. For example, k = 1 gives 0.05, k = 2 gives 0.102, and k = -1 gives -0.051, so
  // both writers meet values at and just past a rounding half.
  for (int k = -300; k <= 300; ++k) temperatures.push_back(static_cast<float>(k) * 0.05f + 0.001f * (k % 3));
  const QDate first(2000, 1, 1);
  int count = 0;
  // The B rows are written in one transaction, committed before StoreClimateDays writes the A
  // rows.
  f.db().beginTransaction();
  for (size_t k = 0; k < temperatures.size(); ++k) {
    days.Add(station, first.addDays(static_cast<qint64>(k)), temperatures[k]);
    ASSERT_TRUE(
        kw::session::UpdateClimateData(f.s, "B", first.addDays(static_cast<qint64>(k)), temperatures[k], count));
    // A day given twice, close together and far apart: the later value stays.
    if (k == 20 || k == 500) {
      days.Add(station, first, static_cast<float>(k));
      ASSERT_TRUE(kw::session::UpdateClimateData(f.s, "B", first, static_cast<float>(k), count));
    }
  }
  f.db().commit();
  EXPECT_EQ(StoreClimateDays(f.s, days), static_cast<int>(temperatures.size())) << "the rows stored";
  // Joins A and B on the date and counts days whose stored temperatures differ. 0 means both
  // writers rounded every value alike.
  const int differing =
      f.db()
          .scalar(
              "SELECT COUNT(*) FROM CLIMATEDATA a JOIN CLIMATEDATA b ON a.DATE = b.DATE WHERE a.CLIMATEID = 'A' "
              "AND b.CLIMATEID = 'B' AND a.TEMPERATURE <> b.TEMPERATURE")
          .toInt();
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM CLIMATEDATA WHERE CLIMATEID = 'A'").toInt(),
            static_cast<int>(temperatures.size()));
  EXPECT_EQ(f.db().scalar("SELECT TEMPERATURE FROM CLIMATEDATA WHERE CLIMATEID = 'A' AND DATE = '2000-01-01'"), 500.0);
}

TEST_F(ClimateImports, HourlyImportAsksBeforeItStores) {
  QByteArray text = "DATE\tCLIMATEID\tTEMPERATURE\r\n";
  // 24 hours of 5 January for H1, holding 0 to 23. Their mean, 276 / 24 = 11.5, is the day stored.
  // DATE comes before CLIMATEID in the header.
  for (int h = 0; h < 24; ++h) text += QString("2006-01-05 %1\tH1\t%2\r\n").arg(h, 2, 10, QChar('0')).arg(h).toUtf8();
  const QString path = Write("hours.txt", text);
  prompter().answerFile(path).answer(Button::No);
  EXPECT_FALSE(ImportHourClimateData(f.s, "C1"));
  EXPECT_EQ(prompter().questions(), QStringList{"Save all changes?"});
  EXPECT_EQ(prompter().messages(), QStringList{"No records are updated"});
  EXPECT_EQ(Days(), kStored);

  prompter().answerFile(path).answer(Button::Yes);
  EXPECT_TRUE(ImportHourClimateData(f.s, "C1"));
  EXPECT_EQ(prompter().messages().last(), "24 records are read from file");
  EXPECT_EQ(Days(), kStored + QStringList{"H1 2006-01-05=11.5"});
  EXPECT_EQ(prompter().fileRequests.back().title, "Import Climate data");
}

// A corrected file replaces the days it gives without a measured temperature, whichever import
// reads it: each is stored as a day without a temperature (-100), never leaving the value stored
// before as if measured, and the closing note says so. Hours of 2 January all marked missing, a
// day text's "-" for 1 January, a pasted "-" for 3 January.
TEST_F(ClimateImports, ACorrectedFileReplacesTheDaysTheStationDidNotMeasure) {
  QByteArray hours = "DATE\tCLIMATEID\tTEMPERATURE\r\n";
  // Every hour of 2 January holds -100 and every hour of 3 January holds 7, giving 48 rows.
  for (int day = 2; day <= 3; ++day) {
    for (int h = 0; h < 24; ++h)
      hours += QString("2006-01-%1 %2\t6910\t%3\r\n").arg(day, 2, 10, QChar('0')).arg(h, 2, 10, QChar('0'))
                   .arg(day == 2 ? -100 : 7)
                   .toUtf8();
  }
  prompter().answerFile(Write("hours.txt", hours)).answer(Button::Yes);
  EXPECT_TRUE(ImportHourClimateData(f.s, "C1"));
  // 2 January lacks every hour, more than 6, so it is stored as -100. 3 January's mean, 7,
  // replaces the stored 3.
  EXPECT_EQ(prompter().messages().last(),
            "48 records are read from file\nDays lacking more than 6 hours: 1, the first " +
                kw::session::GeneralDate(QDate(2006, 1, 2)) + "; they are stored as days without a temperature (-100).");
  EXPECT_EQ(Days(), QStringList({"6910 2006-01-01=1", "6910 2006-01-02=-100", "6910 2006-01-03=7"}));

  // The day text's "-" replaces 1 January's stored 1 with -100.
  prompter().answerFile(Write("days.txt", "CLIMATEID\tDATE\tTEMPERATURE\r\n6910\t2006-01-01\t-\r\n"));
  EXPECT_TRUE(ImportClimateText(f.s, "CLIMATEDATA"));
  EXPECT_EQ(prompter().messages().last(),
            "1 records are updated in CLIMATEDATA\nDays without a measured temperature: 1, the first " +
                kw::session::GeneralDate(QDate(2006, 1, 1)) + "; they are stored as days without a temperature (-100).");

  // This Yes is consumed by ImportToTable. Its pasted "-" replaces 3 January's 7 with -100.
  prompter().answer(Button::Yes);
  EXPECT_TRUE(kw::session::ImportToTable(f.s, "CLIMATEDATA", true, "CLIMATEID\tDATE\tTEMPERATURE\r\n6910\t2006-01-03\t-")
                  .committed);
  EXPECT_EQ(Days(), QStringList({"6910 2006-01-01=-100", "6910 2006-01-02=-100", "6910 2006-01-03=-100"}));
}

TEST_F(ClimateImports, XmlImportStoresOneStationOrNothing) {
  // The station name holds a byte above 0x7F, read under the ISO-8859-1 encoding the declaration
  // names.
  const QByteArray head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<eklima><Stnr id=\"69100\" navn=\"Bl\xe5";
  prompter().answerFile(Write("ok.xml", head + "\">\n<Dato dato=\"02.01.2006\"><TAM>-7,25</TAM></Dato>\n"
                                               "<Dato dato=\"09.01.2006\"><TAM>4</TAM></Dato>\n</Stnr></eklima>\n"));
  // The days of Stnr id 69100 land under 6910. -7,25, with a decimal comma, is kept as -7.3 and
  // replaces the stored 2.
  EXPECT_TRUE(ImportClimateXml(f.s));
  EXPECT_EQ(prompter().messages(), QStringList{"2 records are updated."});
  EXPECT_EQ(Days(),
            QStringList({"6910 2006-01-01=1", "6910 2006-01-02=-7.3", "6910 2006-01-03=3", "6910 2006-01-09=4"}));

  prompter().answerFile(Write("bad.xml", head + "\">\n<Dato dato=\"03.01.2006\"><TAM>1</TAM></Dato>\n"
                                                "<Dato dato=\"32.01.2006\"><TAM>4</TAM></Dato>\n</Stnr></eklima>\n"));
  EXPECT_FALSE(ImportClimateXml(f.s));
  // 32.01.2006 is refused, numbered by its line in the file: the fourth, counting the declaration
  // as the first.
  EXPECT_TRUE(prompter().messages().last().startsWith("Invalid date in file: \n Lineno: 4\n Value: 32.01.2006"));
  // No day is added; the table keeps the four rows of the first import.
  EXPECT_EQ(Days().size(), 4);
}

namespace {

// A workbook of climate rows: station (number or text), date (Excel date or text), temperature.
struct SheetRow {
  // A QString is written as text, a QDate as an Excel date, any other valid value as a number, and
  // an invalid QVariant leaves the cell empty.
  QVariant station;
  QVariant date;
  double temperature;
};

// Sheet row 0 holds the headings, so SheetRow k lands on sheet row k + 1. The importer's messages
// call that row k + 2.
void WriteClimateWorkbook(const QString& path, const std::vector<SheetRow>& rows) {
  lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
  ASSERT_NE(book, nullptr);
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Temperatures");
  lxw_format* dateFormat = workbook_add_format(book);
  format_set_num_format(dateFormat, "dd.mm.yyyy");
  worksheet_write_string(sheet, 0, 0, "Station", nullptr);
  worksheet_write_string(sheet, 0, 1, "Date", nullptr);
  worksheet_write_string(sheet, 0, 2, "Temperature", nullptr);
  for (size_t k = 0; k < rows.size(); ++k) {
    const auto r = static_cast<lxw_row_t>(k + 1);
    const SheetRow& row = rows[k];
    if (row.station.typeId() == QMetaType::QString)
      worksheet_write_string(sheet, r, 0, row.station.toString().toUtf8().constData(), nullptr);
    else if (row.station.isValid())
      worksheet_write_number(sheet, r, 0, row.station.toDouble(), nullptr);
    if (row.date.typeId() == QMetaType::QDate) {
      const QDate d = row.date.toDate();
      lxw_datetime when = {d.year(), d.month(), d.day(), 0, 0, 0};
      worksheet_write_datetime(sheet, r, 1, &when, dateFormat);
    } else if (row.date.isValid()) {
      worksheet_write_string(sheet, r, 1, row.date.toString().toUtf8().constData(), nullptr);
    }
    worksheet_write_number(sheet, r, 2, row.temperature, nullptr);
  }
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// 18700 as a number and as text both become station 1870. 1.25 is stored as 1.3, and the text
// 1/2/2006 is read in the user's format as 2 January.
const std::vector<SheetRow> kSheet = {
    {18700, QDate(2006, 1, 1), -3.4},
    {"ABC", "1/2/2006", 2.5},  // a text id and a date in the user's format
    {9870, QDate(2006, 1, 3), 0},
    {"18700", QDate(2006, 1, 4), 1.25},
};

}  // namespace

TEST_F(ClimateImports, ExcelImportRegistersTheStationsOfColumnA) {
  const QString path = f.env.path("climate.xlsx");
  WriteClimateWorkbook(path, kSheet);
  // Names are asked for new stations in order of first appearance: Blindern for 1870, Alpha for
  // ABC, then the default for 9870, which is its own id.
  prompter().answerFile(path).answerText("Blindern").answerText("Alpha").answerDefault();
  EXPECT_TRUE(ImportClimateExcel(f.s));
  EXPECT_EQ(prompter().fileRequests.front().title, "Specify file with climatedata");
  EXPECT_EQ(prompter().messages(), QStringList());
  EXPECT_EQ(Days(), QStringList({"1870 2006-01-01=-3.4", "1870 2006-01-04=1.3"}) + kStored +
                        QStringList({"9870 2006-01-03=0", "ABC 2006-01-02=2.5"}));
  EXPECT_EQ(Stations(), QStringList({"1870=Blindern", "6910=Oslo", "9870=9870", "ABC=Alpha"}));
}

TEST_F(ClimateImports, ExcelImportOfABadRowStoresNothing) {
  std::vector<SheetRow> rows = kSheet;
  // XYZ at index 1 is sheet row 3, so the message names B3. The 1870 row before it is not stored,
  // and no station is registered.
  rows.insert(rows.begin() + 1, {"XYZ", QVariant(), 2});  // a station without a date
  const QString path = f.env.path("bad.xlsx");
  WriteClimateWorkbook(path, rows);
  prompter().answerFile(path);
  EXPECT_FALSE(ImportClimateExcel(f.s));
  EXPECT_EQ(prompter().messages(),
            QStringList{"error reading climate data from excel file: Row 3: the date cell B3 is empty.\nData: "
                        "XYZ\t\t2\n All updates from the import are canceled."});
  EXPECT_EQ(Days(), kStored);
  EXPECT_EQ(Stations(), QStringList{"6910=Oslo"});
}

// A temperature cell holding a formula that was saved without its result refuses the workbook
// naming the cell: read as empty it stored 0 over the stored temperature of that day.
TEST_F(ClimateImports, AFormulaWithoutItsResultRefusesTheWorkbook) {
  const QString path = f.env.path("formula.xlsx");
  // C2 holds a formula element with no value element. B2 holds a bare date serial.
  ASSERT_TRUE(kw::test::WriteSheetWorkbook(
      path, R"(<row r="1"><c r="A1" t="inlineStr"><is><t>station</t></is></c></row>
<row r="2"><c r="A2"><v>6910</v></c><c r="B2"><v>38719</v></c><c r="C2"><f>C1+1</f></c></row>)"));
  const QByteArray before = kw::test::ReadFileBytes(f.db().path());
  prompter().answerFile(path);
  EXPECT_FALSE(ImportClimateExcel(f.s));
  EXPECT_EQ(prompter().messages(),
            QStringList{"error reading climate data from excel file: Row 2: The cell C2 holds a formula (=C1+1) that "
                        "was saved without its result, so its value is not known: open the workbook in a spreadsheet "
                        "program, which calculates it, and save it again.\nData: 6910\t38719\t=C1+1\n All updates "
                        "from the import are canceled."});
  EXPECT_EQ(Days(), kStored);
  EXPECT_EQ(kw::test::ReadFileBytes(f.db().path()), before);
}

TEST_F(ClimateImports, ExcelImportReadsOldWorkbooksToo) {
  // climate-biff8.xls: the workbook of kSheet, saved by another program as Excel 97-2003 (see
  // fixtures/excel/README.md).
  prompter().answerFile(kFixtures + "/climate-biff8.xls").answerDefault().answerDefault().answerDefault();
  // Each of the three new stations takes the default name.
  EXPECT_TRUE(ImportClimateExcel(f.s));
  EXPECT_EQ(Days(), QStringList({"1870 2006-01-01=-3.4", "1870 2006-01-04=1.3"}) + kStored +
                        QStringList({"9870 2006-01-03=0", "ABC 2006-01-02=2.5"}));
}

// Writes the workbook that fixtures/excel/climate-biff8.xls was converted from (see the README
// there): kwentra_core_tests --gtest_also_run_disabled_tests --gtest_filter=*WriteClimate*
TEST(ClimateFixtures, DISABLED_WriteClimateWorkbookForConversion) {
  // Writes into the current directory, so the workbook stays after the run for conversion.
  WriteClimateWorkbook(QDir::current().filePath("climate.xlsx"), kSheet);
}

TEST_F(ClimateImports, GelmorSeriesComesFromAnotherDatabase) {
  const QString path = f.env.path("gelmor.db");
  {
    // The scope closes this connection before the import opens the same file.
    kw::session::Connection other;
    other.create(path);
    other.exec("CREATE TABLE SerieAar (Serienavn VARCHAR(20), Maalingdata TEXT)");
    // Only series 9002da is read. Each line is temperature, day, month, year, so -3.4,1,2,2006 is
    // stored as -3.4 on 1 February under station Finland.
    other.exec("INSERT INTO SerieAar VALUES ('OTHER', '9,1,1,2006'), ('9002da', ?)",
               {"-3.4,1,2,2006\r\n5,2,2,2006\r\n"});
  }
  prompter().answerFile(path);
  EXPECT_TRUE(ImportGelmorSeries(f.s));
  EXPECT_EQ(Days(), kStored + QStringList({"Finland 2006-02-01=-3.4", "Finland 2006-02-02=5"}));

  {
    kw::session::Connection other;
    other.open(path);
    // The second line lacks its year, so the series is refused. The valid 3 February line before
    // it is not stored, which leaves Days at kStored plus two.
    other.exec("UPDATE SerieAar SET Maalingdata = ? WHERE Serienavn = '9002da'", {"1,3,2,2006\r\n1,3,2\r\n"});
  }
  prompter().answerFile(path);
  EXPECT_FALSE(ImportGelmorSeries(f.s));
  EXPECT_TRUE(prompter().messages().last().startsWith("Invalid Value of Column in file: \n Lineno: 2\n"));

  const QString empty = f.env.path("empty.db");
  kw::session::Connection().create(empty);
  prompter().answerFile(empty);
  EXPECT_FALSE(ImportGelmorSeries(f.s));
  // A database without SerieAar is named by its path.
  EXPECT_EQ(prompter().messages().last(), "The database " + empty + " has no table SerieAar.");
  EXPECT_EQ(Days().size(), kStored.size() + 2);
}

TEST_F(ClimateImports, MonthlyRowsInBothLayouts) {
  // Tab layout: m1 is stored as M1, 2006 is the year and 3 the month, then one cell per day. The
  // empty cell for 2 March becomes -100.
  prompter().answerFile(Write("tabs.txt", "heading\r\nm1\t2006\t3\t1\t\t3"));
  EXPECT_TRUE(ImportMonthlyClimate(f.s, MonthlyLayout::Tabs));
  // Fixed-width layout: 18700 becomes station 1870 with 4.5 on 1 March. Each layout uses its own
  // file dialog title.
  prompter().answerFile(Write("fixed.txt", "heading\n18700 2006 03     " + QByteArray("    4.5")));
  EXPECT_TRUE(ImportMonthlyClimate(f.s, MonthlyLayout::FixedWidth));
  EXPECT_EQ(prompter().fileRequests[0].title, "Angi fil med klimadata fra NMI");
  EXPECT_EQ(prompter().fileRequests[1].title, "Select file with temperature data");
  // The blank day between two values was not measured.
  EXPECT_EQ(Days(), QStringList("1870 2006-03-01=4.5") + kStored +
                        QStringList({"M1 2006-03-01=1", "M1 2006-03-02=-100", "M1 2006-03-03=3"}));
  EXPECT_EQ(prompter().messages(), QStringList());
}
