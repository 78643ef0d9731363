#include "common/excel_workbook.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <map>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "common/excel_readers.h"
#include "excel_files.h"

namespace kw::common {
namespace {

using test::BiffRecord;
using test::CompoundFileBytes;
using test::LittleEndian;
using test::WriteZipFile;

const QString kFixtures = QStringLiteral(KWENTRA_TEST_FIXTURES "/excel");

// Writes the bytes into a file of the folder and gives its path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  EXPECT_TRUE(test::WriteFileBytes(path, bytes));
  return path;
}

QString LongText(int row) {
  // Every tenth text holds a character outside Latin-1, so that .xls files store it in UTF-16.
  return QStringLiteral("Line %1 of the long text column").arg(row) +
         (row % 10 == 0 ? QStringLiteral(" \u2013 wide") : QString());
}

// The sample sheet every format is checked against: text, numbers, dates and times, an empty cell,
// formula results of each kind, and enough distinct texts to split an .xls string table.
// The committed .xls fixtures were converted from this workbook (see fixtures/excel/README).
void WriteSampleWorkbook(const QString& path, bool inlineStrings) {
  lxw_workbook_options options{};
  options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;  // writes inline strings
  lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
  ASSERT_NE(book, nullptr);
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Climate");
  lxw_worksheet* other = workbook_add_worksheet(book, "Other");
  auto format = [book](const char* code) {
    lxw_format* f = workbook_add_format(book);
    format_set_num_format(f, code);
    return f;
  };
  lxw_format* date = format("yyyy-mm-dd");
  lxw_format* stamp = format("dd.mm.yyyy hh:mm");
  lxw_format* time = format("hh:mm");
  lxw_format* energy = format("0.0\" kWh\"");
  const auto write = [sheet](int row, int column, const QString& text) {
    worksheet_write_string(sheet, row, column, text.toUtf8().constData(), nullptr);
  };
  // Row by row, as inline strings need: each row's cells, then its text in column H.
  const auto longText = [&write](int row) { write(row, 7, LongText(row + 1)); };
  write(0, 0, "Station");
  write(0, 1, "Date");
  write(0, 2, "Temperature");
  write(0, 3, "Note");
  longText(0);
  worksheet_write_number(sheet, 1, 0, 18700, nullptr);
  lxw_datetime day = {2024, 1, 5, 0, 0, 0};
  worksheet_write_datetime(sheet, 1, 1, &day, date);
  worksheet_write_number(sheet, 1, 2, -3.4, nullptr);
  worksheet_write_number(sheet, 1, 3, 42.5, energy);
  longText(1);
  write(2, 0, "ABC");
  lxw_datetime oneOClock = {2024, 1, 1, 1, 0, 0};
  worksheet_write_datetime(sheet, 2, 1, &oneOClock, stamp);
  write(2, 2, "2,5");
  worksheet_write_formula_str(sheet, 2, 3, "=\"x\"&\"y\"", nullptr, "xy");
  longText(2);
  write(3, 0, QStringLiteral("\u00c5lesund \u2013 \u00d8st"));
  worksheet_write_formula_num(sheet, 3, 1, "=B2+1", date, 45297);
  worksheet_write_formula_num(sheet, 3, 2, "=C2*2", nullptr, -6.8);
  worksheet_write_boolean(sheet, 3, 3, 1, nullptr);
  longText(3);
  lxw_datetime halfPastSix = {0, 0, 0, 6, 30, 0};
  worksheet_write_datetime(sheet, 4, 1, &halfPastSix, time);
  lxw_datetime firstDay = {1900, 1, 1, 0, 0, 0};
  worksheet_write_datetime(sheet, 4, 2, &firstDay, date);
  lxw_datetime firstOfMarch = {1900, 3, 1, 0, 0, 0};
  worksheet_write_datetime(sheet, 4, 3, &firstOfMarch, date);
  longText(4);
  write(5, 0, "row 6");
  worksheet_write_number(sheet, 5, 3, 12345.678, nullptr);
  for (int row = 5; row < 250; ++row) longText(row);
  worksheet_write_string(other, 0, 0, "not the first sheet", nullptr);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

struct ExpectedCell {
  const char* reference;
  ExcelCellType type;
  QString text;
};

void ExpectCells(const ExcelRange& sheet, const std::vector<ExpectedCell>& expected) {
  for (const ExpectedCell& cell : expected) {
    SCOPED_TRACE(cell.reference);
    EXPECT_EQ(sheet.Cell(cell.reference).type, cell.type);
    EXPECT_EQ(sheet.Cell(cell.reference).Text(), cell.text);
  }
}

const std::vector<ExpectedCell>& SampleCells() {
  using T = ExcelCellType;
  static const std::vector<ExpectedCell> cells = {
      {"A1", T::Text, "Station"},
      {"A2", T::Number, "18700"},
      {"B2", T::DateTime, "2024-01-05"},
      {"C2", T::Number, "-3.4"},
      {"D2", T::Number, "42.5"},  // a format with letters in quotes is no date
      {"A3", T::Text, "ABC"},
      {"B3", T::DateTime, "2024-01-01 01:00:00"},
      {"C3", T::Text, "2,5"},
      {"D3", T::Text, "xy"},
      {"A4", T::Text, QStringLiteral("\u00c5lesund \u2013 \u00d8st")},
      {"B4", T::DateTime, "2024-01-06"},
      {"C4", T::Number, "-6.8"},
      {"D4", T::Boolean, "TRUE"},
      {"A5", T::Empty, ""},
      {"B5", T::DateTime, "1899-12-30 06:30:00"},
      {"C5", T::DateTime, "1900-01-01"},
      {"D5", T::DateTime, "1900-03-01"},
      {"A6", T::Text, "row 6"},
      {"B6", T::Empty, ""},
      {"D6", T::Number, "12345.678"},
      {"A7", T::Empty, ""},
  };
  return cells;
}

// ---- the sample workbook in every format ----

enum class SampleSource { XlsxSharedStrings, XlsxInlineStrings, XlsBiff8 };

class SampleWorkbookTest : public ::testing::TestWithParam<SampleSource> {
 protected:
  QString SamplePath() {
    switch (GetParam()) {
      case SampleSource::XlsxSharedStrings:
      case SampleSource::XlsxInlineStrings: {
        const QString path = dir_.filePath("sample.xlsx");
        WriteSampleWorkbook(path, GetParam() == SampleSource::XlsxInlineStrings);
        return path;
      }
      case SampleSource::XlsBiff8:
        return kFixtures + "/sample-biff8.xls";
    }
    return {};
  }
  QTemporaryDir dir_;
};

TEST_P(SampleWorkbookTest, ReadsTheFirstWorksheetCellByCell) {
  const ExcelWorkbook workbook = OpenExcelWorkbook(SamplePath());
  EXPECT_EQ(workbook.sheetName, "Climate");
  const ExcelRange& sheet = workbook.firstSheet;
  ExpectCells(sheet, SampleCells());
  EXPECT_DOUBLE_EQ(sheet.Cell(2, 3).number, -3.4);
  EXPECT_EQ(sheet.LastRow(), 250);
  EXPECT_EQ(sheet.LastColumn(), 8);
  for (int row = 1; row <= 250; ++row) ASSERT_EQ(sheet.Cell(row, 8).text, LongText(row)) << "row " << row;
}

TEST_P(SampleWorkbookTest, GivesDatesAndTimesAsWrittenWithoutTimeZone) {
  const ExcelRange sheet = OpenExcelWorkbook(SamplePath()).firstSheet;
  const auto oneOClock = sheet.DateTimeAt(3, 2);
  ASSERT_TRUE(oneOClock.has_value());
  EXPECT_EQ(*oneOClock, QDateTime(QDate(2024, 1, 1), QTime(1, 0), Qt::UTC));
  EXPECT_EQ(oneOClock->time().hour(), 1);
  // A number that is no date cell reads as a serial date; text does not.
  EXPECT_EQ(sheet.DateTimeAt(2, 1), QDateTime(QDate(1951, 3, 13), QTime(0, 0), Qt::UTC));
  EXPECT_FALSE(sheet.DateTimeAt(3, 1).has_value());
  EXPECT_FALSE(sheet.DateTimeAt(5, 1).has_value());
}

INSTANTIATE_TEST_SUITE_P(Formats, SampleWorkbookTest,
                         ::testing::Values(SampleSource::XlsxSharedStrings, SampleSource::XlsxInlineStrings,
                                           SampleSource::XlsBiff8),
                         [](const auto& info) {
                           switch (info.param) {
                             case SampleSource::XlsxSharedStrings:
                               return "XlsxSharedStrings";
                             case SampleSource::XlsxInlineStrings:
                               return "XlsxInlineStrings";
                             case SampleSource::XlsBiff8:
                               return "XlsBiff8";
                           }
                           return "";
                         });

// Writes the sample workbook where the .xls fixtures are made from (run with
// --gtest_also_run_disabled_tests --gtest_filter=*WriteSample*).
TEST(ExcelFixtures, DISABLED_WriteSampleForConversion) {
  WriteSampleWorkbook(QDir::current().filePath("sample.xlsx"), false);
}

// ---- .xlsx parts as other programs write them ----

TEST(ExcelWorkbookXlsx, ReadsPartsWhereverTheRelationshipsPutThem) {
  // A chart sheet comes first, parts lie outside the usual folders, dates count from 1904, rows and
  // cells without references follow the one before them, and texts carry runs, phonetic hints and
  // escaped characters.
  const QByteArray relationships = R"(<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"
 Target="/book/main.xml"/></Relationships>)";
  const QByteArray workbook = R"(<?xml version="1.0"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr date1904="1"/><sheets><sheet name="Chart" sheetId="1" rel:id="c"/>
<sheet name="Data" sheetId="2" rel:id="d"/></sheets></workbook>)";
  const QByteArray workbookRelationships = R"(<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="c" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet"
 Target="charts/c1.xml"/>
<Relationship Id="d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"
 Target="sheets/data.xml"/>
<Relationship Id="s" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"
 Target="../book/strings.xml"/>
<Relationship Id="f" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"
 Target="/book/styles.xml"/></Relationships>)";
  const QByteArray strings = R"(<?xml version="1.0"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><r><t>Ka</t></r><r><rPr><b/></rPr><t xml:space="preserve">nji </t></r><rPh sb="0" eb="1"><t>KA</t></rPh></si>
<si><t>line_x000D_break</t></si></sst>)";
  const QByteArray styles = R"(<?xml version="1.0"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="[$-409]d/m/yyyy;@"/>
<numFmt numFmtId="165" formatCode="0.00&quot; h&quot;"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="14"/></cellXfs>
</styleSheet>)";
  const QByteArray sheet = R"(<?xml version="1.0"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row>
<row r="3"><c s="1"><v>0</v></c><c r="D3" s="2"><v>1.5</v></c><c t="e"><f>NA()</f><v>#N/A</v></c></row>
<row><c r="B4" t="d"><v>2024-03-31T02:30:00</v></c><c t="inlineStr"><is><t>in line</t></is></c>
<c t="b"><v>0</v></c><c s="3"/></row>
</sheetData></worksheet>)";
  QTemporaryDir dir;
  const QString path = dir.filePath("other.xlsx");
  ASSERT_TRUE(WriteZipFile(path, {{"_rels/.rels", relationships},
                                  {"book/main.xml", workbook},
                                  {"book/_rels/main.xml.rels", workbookRelationships},
                                  {"book/strings.xml", strings},
                                  {"book/styles.xml", styles},
                                  {"book/sheets/data.xml", sheet}}));

  const ExcelWorkbook book = OpenExcelWorkbook(path);
  EXPECT_EQ(book.sheetName, "Data");
  const ExcelRange& cells = book.firstSheet;
  EXPECT_TRUE(cells.Uses1904Dates());
  EXPECT_EQ(cells.Cell("A1").text, "Kanji ");
  EXPECT_EQ(cells.Cell("B1").text, "line\rbreak");
  EXPECT_EQ(cells.Cell("A3").type, ExcelCellType::DateTime);
  EXPECT_EQ(cells.Cell("A3").Text(), "1904-01-01");
  EXPECT_EQ(cells.Cell("D3").type, ExcelCellType::Number);
  EXPECT_EQ(cells.DateTimeAt(3, 4), QDateTime(QDate(1904, 1, 2), QTime(12, 0), Qt::UTC));
  EXPECT_EQ(cells.Cell("E3").type, ExcelCellType::Error);
  EXPECT_EQ(cells.Cell("E3").Text(), "#N/A");
  // 02:30 on a day the clocks go forward in much of Europe stays 02:30.
  EXPECT_EQ(cells.Cell("B4").Text(), "2024-03-31 02:30:00");
  EXPECT_EQ(cells.Cell("C4").text, "in line");
  EXPECT_EQ(cells.Cell("D4").Text(), "FALSE");
  EXPECT_TRUE(cells.Cell("E4").IsEmpty());
  EXPECT_EQ(cells.LastRow(), 4);
  EXPECT_EQ(cells.LastColumn(), 5);
}

// A workbook of one sheet written part by part, in the transitional or the strict namespaces.
struct XlsxParts {
  QByteArray workbookProperties;  // what stands before <sheets> in the workbook part
  QByteArray rows;                // the content of <sheetData>
  QByteArray strings;             // the shared-text part; none when empty
  bool strict = false;
  bool backslashes = false;  // part names in the archive with "\" for "/", as some writers make them
  bool deflate = true;
};

QString WriteXlsx(const QString& path, const XlsxParts& parts) {
  const QByteArray main = parts.strict ? "http://purl.oclc.org/ooxml/spreadsheetml/main"
                                       : "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const QByteArray rel = parts.strict ? "http://purl.oclc.org/ooxml/officeDocument/relationships"
                                      : "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const QByteArray packageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
  const auto relationship = [&rel](const char* id, const char* type, const char* target) {
    return "<Relationship Id=\"" + QByteArray(id) + "\" Type=\"" + rel + "/" + type + "\" Target=\"" + target + "\"/>";
  };
  QByteArray workbookRels = "<Relationships xmlns=\"" + packageRels + "\">" +
                            relationship("rId1", "worksheet", "worksheets\\sheet1.xml") +
                            relationship("rId2", "styles", "styles.xml");
  if (!parts.strings.isEmpty()) workbookRels += relationship("rId3", "sharedStrings", "sharedStrings.xml");
  std::vector<std::pair<QByteArray, QByteArray>> files = {
      {"_rels/.rels", "<Relationships xmlns=\"" + packageRels + "\">" +
                          relationship("rId1", "officeDocument", "xl/workbook.xml") + "</Relationships>"},
      {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\">" + parts.workbookProperties +
                              "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels", workbookRels + "</Relationships>"},
      {"xl/styles.xml", "<styleSheet xmlns=\"" + main +
                            "\"><cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"},
      {"xl/worksheets/sheet1.xml",
       "<worksheet xmlns=\"" + main + "\"><sheetData>" + parts.rows + "</sheetData></worksheet>"},
  };
  if (!parts.strings.isEmpty()) files.emplace_back("xl/sharedStrings.xml", parts.strings);
  if (parts.backslashes) {
    for (auto& file : files) file.first.replace('/', '\\');
  }
  EXPECT_TRUE(WriteZipFile(path, files, parts.deflate));
  return path;
}

TEST(ExcelWorkbookXlsx, ReadsDatesInBothDateSystems) {
  // Serial dates count from 1900 or 1904 as the workbook's own properties say; Excel 2013 and
  // later add properties of another namespace after them, and ISO dates need no date system.
  struct Case {
    const char* name;
    QByteArray properties;
    bool strict;
    bool date1904;
    const char* zero;
    const char* serial45296;
  };
  const std::vector<Case> cases = {
      {"1900", "<workbookPr defaultThemeVersion=\"166925\"/>", false, false, "1899-12-30", "2024-01-05"},
      {"1904, then x15",
       "<workbookPr date1904=\"1\"/><extLst><ext uri=\"{140A7094-0E35-4892-8432-C4D2E57EDEB5}\" "
       "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
       "<x15:workbookPr chartTrackingRefBase=\"1\"/></ext></extLst>",
       false, true, "1904-01-01", "2028-01-06"},
      {"strict 1904", "<workbookPr date1904=\"true\"/>", true, true, "1904-01-01", "2028-01-06"},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XlsxParts parts;
    parts.workbookProperties = c.properties;
    parts.strict = c.strict;
    parts.rows = R"(<row r="1"><c r="A1" s="1"><v>0</v></c><c r="B1" s="1"><v>45296</v></c>
<c r="C1" t="d"><v>2024-01-05T06:30:00</v></c></row>)";
    const ExcelRange cells = OpenExcelWorkbook(WriteXlsx(dir.filePath("dates.xlsx"), parts)).firstSheet;
    EXPECT_EQ(cells.Uses1904Dates(), c.date1904);
    EXPECT_EQ(cells.Cell("A1").Text(), c.zero);
    EXPECT_EQ(cells.Cell("B1").Text(), c.serial45296);
    EXPECT_EQ(cells.Cell("C1").Text(), "2024-01-05 06:30:00");
  }
}

// Part names with backslashes; a shared-text table whose counts are wrong; empty values of
// number and text cells; ISO dates with a time alone, no time, seven decimals and a time zone, or
// the end of a day.
XlsxParts OddXlsxParts() {
  XlsxParts parts;
  parts.backslashes = true;
  parts.strings = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="1" uniqueCount="1">
<si><t>first</t></si><si><t>second</t></si><si><t>third</t></si></sst>)";
  parts.rows = R"(<row r="1"><c r="A1" t="s"><v>2</v></c><c r="B1"><v></v></c><c r="C1" s="1"><v/></c>
<c r="D1" t="d"><v>10:10:10</v></c><c r="E1" t="d"><v>2024-03-31T02:30:00</v></c>
<c r="F1" t="d" s="1"><v>2024-01-05</v></c><c r="G1" t="s"><v> </v></c>
<c r="H1" t="d"><v>2024-01-05T06:30:00.5000000+01:00</v></c><c r="I1" t="d"><v>2024-01-05T24:00:00</v></c></row>)";
  return parts;
}

TEST(ExcelWorkbookXlsx, ReadsWhatOtherWritersLeaveOddly) {
  // 02:30 on the day clocks go forward in Oslo stays 02:30 whatever the machine's time zone.
  const std::optional<QByteArray> zone = qEnvironmentVariableIsSet("TZ") ? std::optional(qgetenv("TZ")) : std::nullopt;
  qputenv("TZ", "Europe/Oslo");
  tzset();
  QTemporaryDir dir;
  const QString path = WriteXlsx(dir.filePath("others.xlsx"), OddXlsxParts());
  const ExcelRange cells = OpenExcelWorkbook(path).firstSheet;
  zone ? qputenv("TZ", *zone) : qunsetenv("TZ");
  tzset();
  EXPECT_EQ(cells.Cell("A1").text, "third");
  EXPECT_TRUE(cells.Cell("B1").IsEmpty());
  EXPECT_TRUE(cells.Cell("C1").IsEmpty());
  EXPECT_EQ(cells.Cell("D1").type, ExcelCellType::DateTime);
  EXPECT_EQ(cells.Cell("D1").Text(), "1899-12-30 10:10:10");
  EXPECT_EQ(cells.Cell("E1").Text(), "2024-03-31 02:30:00");
  EXPECT_EQ(cells.Cell("F1").Text(), "2024-01-05");
  EXPECT_TRUE(cells.Cell("G1").IsEmpty());
  EXPECT_EQ(cells.Cell("H1").dateTime, QDateTime(QDate(2024, 1, 5), QTime(6, 30, 0, 500), Qt::UTC));
  EXPECT_EQ(cells.Cell("I1").Text(), "2024-01-06");
  EXPECT_EQ(cells.LastColumn(), 9);
}

// A formula saved without its result (as programs that write workbooks without calculating them
// save it) is no empty cell and no 0: the readers refuse it by its reference. A text result that is
// empty is a result.
TEST(ExcelWorkbookXlsx, AFormulaSavedWithoutItsResultIsToldApart) {
  XlsxParts parts = OddXlsxParts();
  parts.rows = R"(<row r="1"><c r="A1"><f>B1*2</f></c><c r="B1"><f>1+1</f><v></v></c>
<c r="C1" t="str"><f>""</f><v></v></c><c r="D1"><f>2</f><v>2</v></c><c r="E1" t="str"><f>A1&amp;"x"</f></c></row>)";
  QTemporaryDir dir;
  const ExcelRange cells = OpenExcelWorkbook(WriteXlsx(dir.filePath("formulas.xlsx"), parts)).firstSheet;
  EXPECT_EQ(cells.Cell("A1").type, ExcelCellType::Formula);
  EXPECT_EQ(cells.Cell("A1").Text(), "=B1*2");
  EXPECT_EQ(cells.Cell("B1").type, ExcelCellType::Formula);
  EXPECT_EQ(cells.Cell("C1").type, ExcelCellType::Text);
  EXPECT_EQ(cells.Cell("D1").number, 2);
  EXPECT_EQ(cells.Cell("E1").Text(), "=A1&\"x\"");
  EXPECT_EQ(FormulaWithoutResult(cells.Cell("A1"), "A1"),
            "The cell A1 holds a formula (=B1*2) that was saved without its result, so its value is not known: open "
            "the workbook in a spreadsheet program, which calculates it, and save it again.");
  EXPECT_EQ(FormulaWithoutResult(cells.Cell("D1"), "D1"), std::nullopt);
}

// ---- .xls written record by record ----

TEST(ExcelWorkbookXls, ReadsAnExcel5WorkbookRecordByRecord) {
  // Excel 5 text is 8-bit in the workbook's code page (here 1252, with its dash at 0x96); the
  // first sheet is a chart sheet; the cells are plain and compressed numbers and formula results.
  const auto bof = [](quint16 kind) { return BiffRecord(0x0809, LittleEndian<quint16>(0x0500, kind, 0, 0)); };
  const auto xf = [](quint16 format) {
    return BiffRecord(0x00E0, LittleEndian<quint16>(0, format) + QByteArray(12, '\0'));
  };
  const QByteArray dateFormat = "dd/mm/yyyy";
  const auto sheetEntry = [](quint32 offset, quint8 kind, const QByteArray& name) {
    return BiffRecord(0x0085, LittleEndian<quint32, quint8, quint8, quint8>(offset, 0, kind, name.size()) + name);
  };
  const auto formula = [](quint16 row, quint16 column, const QByteArray& result) {
    return BiffRecord(0x0006, LittleEndian<quint16, quint16, quint16>(row, column, 0) + result +
                                  LittleEndian<quint16, quint32, quint16>(0, 0, 0));
  };
  const auto special = [](quint8 kind, quint8 value) {
    return LittleEndian<quint8, quint8, quint8>(kind, 0, value) + QByteArray("\0\0\0\xFF\xFF", 5);
  };
  const QByteArray label = "\xC5lesund \x96 \xD8st";

  QByteArray sheet = bof(0x0010);
  sheet += BiffRecord(0x0204, LittleEndian<quint16, quint16, quint16, quint16>(0, 0, 0, label.size()) + label);
  sheet += BiffRecord(0x0203, LittleEndian<quint16, quint16, quint16, double>(1, 0, 1, 45296));
  sheet += BiffRecord(0x027E, LittleEndian<quint16, quint16, quint16, quint32>(1, 1, 0, (250 << 2) | 3));  // 250 / 100
  sheet += BiffRecord(0x00BD, LittleEndian<quint16, quint16, quint16, quint32, quint16, quint32, quint16>(
                                  2, 0, 0, (7 << 2) | 2, 0, 0x3FF00000, 1));  // 7, and 1.0 as a float
  sheet += formula(3, 0, special(0, 0)) + BiffRecord(0x0207, LittleEndian<quint16>(3) + "sum");
  sheet += formula(3, 1, LittleEndian<double>(12.25));
  sheet += formula(3, 2, special(2, 0x07));
  // A text formula whose text never follows was saved without its result.
  sheet += formula(4, 2, special(0, 0));
  sheet += BiffRecord(0x0205, LittleEndian<quint16, quint16, quint16, quint8, quint8>(4, 0, 0, 1, 0));
  sheet += BiffRecord(0x000A, {});

  QByteArray globals = bof(0x0005) + BiffRecord(0x0042, LittleEndian<quint16>(1252)) +
                       BiffRecord(0x041E, LittleEndian<quint16, quint8>(164, dateFormat.size()) + dateFormat) + xf(0) +
                       xf(164);
  const qsizetype sheetEntries = sheetEntry(0, 0, "Chart1").size() + sheetEntry(0, 0, "Data").size();
  const auto sheetOffset = static_cast<quint32>(globals.size() + sheetEntries + 4);
  globals += sheetEntry(0, 2, "Chart1") + sheetEntry(sheetOffset, 0, "Data") + BiffRecord(0x000A, {});

  QTemporaryDir dir;
  const QString path = WriteFile(dir, "excel5.xls", CompoundFileBytes("Book", globals + sheet));

  const ExcelWorkbook book = OpenExcelWorkbook(path);
  EXPECT_EQ(book.sheetName, "Data");
  const ExcelRange& cells = book.firstSheet;
  EXPECT_EQ(cells.Cell("A1").text, QStringLiteral("\u00c5lesund \u2013 \u00d8st"));
  EXPECT_EQ(cells.Cell("A2").type, ExcelCellType::DateTime);
  EXPECT_EQ(cells.Cell("A2").Text(), "2024-01-05");
  EXPECT_EQ(cells.Cell("B2").Text(), "2.5");
  EXPECT_EQ(cells.Cell("A3").Text(), "7");
  EXPECT_EQ(cells.Cell("B3").Text(), "1");
  EXPECT_EQ(cells.Cell("A4").type, ExcelCellType::Text);
  EXPECT_EQ(cells.Cell("A4").text, "sum");
  EXPECT_EQ(cells.Cell("B4").number, 12.25);
  EXPECT_EQ(cells.Cell("C4").type, ExcelCellType::Error);
  EXPECT_EQ(cells.Cell("C4").Text(), "#DIV/0!");
  EXPECT_EQ(cells.Cell("A5").type, ExcelCellType::Boolean);
  EXPECT_EQ(cells.Cell("C5").type, ExcelCellType::Formula);
  EXPECT_EQ(cells.LastRow(), 5);
  EXPECT_EQ(cells.LastColumn(), 3);
}

TEST(ExcelWorkbookXls, JoinsSharedTextsSplitOverRecords) {
  // The table of shared texts runs over into a CONTINUE record in the middle of a text, whose rest
  // is stored wider there; a text with formatting runs follows.
  const auto bof = [](quint16 kind) {
    return BiffRecord(0x0809, LittleEndian<quint16>(0x0600, kind, 0, 0, 0, 0, 0, 0));
  };
  const QByteArray sst = LittleEndian<quint32, quint32>(3, 3) + LittleEndian<quint16, quint8>(7, 0) + "\xD8st ";
  const QByteArray rest = LittleEndian<quint8, quint16, quint16, quint16>(1, 0x2013, ' ', 'x') +
                          LittleEndian<quint16, quint8, quint16>(5, 0x08, 1) + "Hello" +
                          LittleEndian<quint16, quint16>(0, 1) + LittleEndian<quint16, quint8>(3, 0) + "end";
  QByteArray sheet = bof(0x0010);
  for (quint16 column = 0; column < 3; ++column) {
    sheet += BiffRecord(0x00FD, LittleEndian<quint16, quint16, quint16, quint32>(0, column, 0, column));
  }
  sheet += BiffRecord(0x000A, {});
  QByteArray globals = bof(0x0005) + BiffRecord(0x00FC, sst) + BiffRecord(0x003C, rest);
  const QByteArray name = "Sheet1";
  const auto sheetOffset = static_cast<quint32>(globals.size() + 4 + 8 + name.size() + 4);
  globals += BiffRecord(
      0x0085, LittleEndian<quint32, quint8, quint8, quint8, quint8>(sheetOffset, 0, 0, name.size(), 0) + name);
  globals += BiffRecord(0x000A, {});

  QTemporaryDir dir;
  const QString path = WriteFile(dir, "split.xls", CompoundFileBytes("Workbook", globals + sheet));

  const ExcelRange cells = OpenExcelWorkbook(path).firstSheet;
  EXPECT_EQ(cells.Cell("A1").text, QStringLiteral("\u00d8st \u2013 x"));
  EXPECT_EQ(cells.Cell("B1").text, "Hello");
  EXPECT_EQ(cells.Cell("C1").text, "end");
}

TEST(ExcelWorkbookXls, ReadsAnExcel2Worksheet) {
  // A bare record stream without a compound file around it.
  const QByteArray stream =
      BiffRecord(0x0009, LittleEndian<quint16, quint16>(2, 0x10)) + BiffRecord(0x0042, LittleEndian<quint16>(1252)) +
      BiffRecord(0x0000, LittleEndian<quint16, quint16, quint16, quint16>(0, 2, 0, 2)) +
      BiffRecord(0x0004, LittleEndian<quint16, quint16>(0, 0) + QByteArray(3, '\0') + "\x04\xD8st!") +
      BiffRecord(0x0003, LittleEndian<quint16, quint16>(1, 1) + QByteArray(3, '\0') + LittleEndian<double>(2.5)) +
      BiffRecord(0x000A, {});
  QTemporaryDir dir;
  const QString path = WriteFile(dir, "excel2.xls", stream);

  const ExcelRange cells = OpenExcelWorkbook(path).firstSheet;
  EXPECT_EQ(cells.Cell("A1").text, QStringLiteral("\u00d8st!"));
  EXPECT_EQ(cells.Cell("B2").number, 2.5);
  EXPECT_TRUE(cells.Cell("A2").IsEmpty());
  EXPECT_EQ(cells.LastRow(), 2);
}

// ---- every older Excel version, record by record ----

enum class OldLayout {
  Worksheet,       // a bare worksheet stream: Excel 2, 3, 4
  Workbook4,       // an Excel 4 workbook: globals, then each sheet after a header naming it
  WorkbookStream,  // an Excel 5 workbook stream saved without a compound file
  SheetOnlyBook,   // a compound file whose Excel 5 stream holds a worksheet without globals
};

struct OldVersion {
  const char* name;
  int biff;  // 2, 3, 4 or 5
  OldLayout layout;
  bool date1904;
};

// The records of the old-version sample sheet in one version's layout: a text in code page 1252,
// numbers, a date by the file's own list of formats, formula results of every kind, a boolean and
// an error.
class OldSheetWriter {
 public:
  explicit OldSheetWriter(const OldVersion& version) : biff_(version.biff), date1904_(version.date1904) {}

  QByteArray Bof(quint16 kind) const {
    switch (biff_) {
      case 2:
        return BiffRecord(0x0009, LittleEndian<quint16, quint16>(2, kind));
      case 3:
        return BiffRecord(0x0209, LittleEndian<quint16, quint16, quint16>(0, kind, 0));
      case 4:
        return BiffRecord(0x0409, LittleEndian<quint16, quint16, quint16>(0, kind, 0));
      default:
        return BiffRecord(0x0809, LittleEndian<quint16, quint16, quint16, quint16>(0x0500, kind, 0, 0));
    }
  }
  // Code page, date system, the formats "General" and a date, and cell formats 0 and 1 using them.
  QByteArray Context() const {
    const auto format = [this](quint16 id, const QByteArray& code) {
      if (biff_ <= 3) return BiffRecord(0x001E, LittleEndian<quint8>(code.size()) + code);
      return BiffRecord(0x041E, LittleEndian<quint16, quint8>(biff_ == 4 ? 0 : id, code.size()) + code);
    };
    const auto xf = [this](quint8 format) {
      switch (biff_) {
        case 2:
          return BiffRecord(0x0043, LittleEndian<quint8, quint8, quint8, quint8>(0, 0, format, 0));
        case 3:
          return BiffRecord(0x0243, LittleEndian<quint8, quint8>(0, format) + QByteArray(10, '\0'));
        case 4:
          return BiffRecord(0x0443, LittleEndian<quint8, quint8>(0, format) + QByteArray(10, '\0'));
        default:
          return BiffRecord(0x00E0, LittleEndian<quint16, quint16>(0, format) + QByteArray(16, '\0'));
      }
    };
    QByteArray records = BiffRecord(0x0042, LittleEndian<quint16>(biff_ == 5 ? 1252 : 0x8001)) +
                         BiffRecord(0x0022, LittleEndian<quint16>(date1904_ ? 1 : 0));
    // Excel 5 leaves the built-in formats out and numbers its own from 164.
    if (biff_ < 5) records += format(0, "General");
    records += format(164, "dd/mm/yyyy");
    return records + xf(0) + xf(biff_ == 5 ? 164 : 1);
  }
  QByteArray Cells() const {
    const QByteArray label = "\xC5lesund \x96 \xD8st";
    const auto special = [](quint8 kind, quint8 value) {
      return LittleEndian<quint8, quint8, quint8>(kind, 0, value) + QByteArray("\0\0\0\xFF\xFF", 5);
    };
    return Label(0, 0, label) + Number(0, 1, 2.5, false) + Number(1, 0, date1904_ ? 43834 : 45296, true) +
           Whole(1, 1, 7) + Formula(2, 0, LittleEndian<double>(12.25)) + Formula(2, 1, special(0, 0)) + String("sum") +
           Formula(2, 2, special(2, 0x07)) + Formula(2, 3, special(1, 0)) + BoolErr(3, 0, 1, false) +
           BoolErr(3, 1, 0x2A, true) + Number(3, 2, 45296.25, false);
  }
  QByteArray Eof() const { return BiffRecord(0x000A, {}); }

 private:
  QByteArray Cell(quint16 row, quint16 column, bool date) const {
    // Excel 2 cells carry three attribute bytes, the second naming the number format.
    if (biff_ == 2) return LittleEndian<quint16, quint16, quint8, quint8, quint8>(row, column, 0, date ? 1 : 0, 0);
    return LittleEndian<quint16, quint16, quint16>(row, column, date ? 1 : 0);
  }
  QByteArray Number(quint16 row, quint16 column, double value, bool date) const {
    return BiffRecord(biff_ == 2 ? 0x0003 : 0x0203, Cell(row, column, date) + LittleEndian<double>(value));
  }
  QByteArray Whole(quint16 row, quint16 column, quint16 value) const {
    if (biff_ == 2) return BiffRecord(0x0002, Cell(row, column, false) + LittleEndian<quint16>(value));
    return BiffRecord(0x027E, Cell(row, column, false) + LittleEndian<quint32>((quint32{value} << 2) | 2));
  }
  QByteArray Label(quint16 row, quint16 column, const QByteArray& text) const {
    if (biff_ == 2) return BiffRecord(0x0004, Cell(row, column, false) + LittleEndian<quint8>(text.size()) + text);
    return BiffRecord(0x0204, Cell(row, column, false) + LittleEndian<quint16>(text.size()) + text);
  }
  QByteArray String(const QByteArray& text) const {
    if (biff_ == 2) return BiffRecord(0x0007, LittleEndian<quint8>(text.size()) + text);
    return BiffRecord(0x0207, LittleEndian<quint16>(text.size()) + text);
  }
  QByteArray BoolErr(quint16 row, quint16 column, quint8 value, bool error) const {
    return BiffRecord(biff_ == 2 ? 0x0005 : 0x0205,
                      Cell(row, column, false) + LittleEndian<quint8, quint8>(value, error));
  }
  QByteArray Formula(quint16 row, quint16 column, const QByteArray& result) const {
    const QByteArray cell = Cell(row, column, false) + result;
    switch (biff_) {
      case 2:
        return BiffRecord(0x0006, cell + LittleEndian<quint8, quint8>(0, 0));
      case 3:
        return BiffRecord(0x0206, cell + LittleEndian<quint16, quint16>(0, 0));
      case 4:
        return BiffRecord(0x0406, cell + LittleEndian<quint16, quint16>(0, 0));
      default:
        return BiffRecord(0x0006, cell + LittleEndian<quint16, quint32, quint16>(0, 0, 0));
    }
  }

  int biff_;
  bool date1904_;
};

// The old-version sample as a file's bytes.
QByteArray OldVersionFile(const OldVersion& version) {
  const OldSheetWriter w(version);
  const QByteArray worksheet = w.Bof(0x0010) + w.Context() + w.Cells() + w.Eof();
  switch (version.layout) {
    case OldLayout::Worksheet:
      return worksheet;
    case OldLayout::Workbook4: {
      const QByteArray name = "Data";
      return w.Bof(0x0100) + w.Eof() +
             BiffRecord(0x008F, LittleEndian<quint32, quint8>(worksheet.size(), name.size()) + name) + worksheet;
    }
    case OldLayout::WorkbookStream: {
      const QByteArray name = "Data";
      QByteArray globals = w.Bof(0x0005) + w.Context();
      const auto offset = static_cast<quint32>(globals.size() + 4 + 7 + name.size() + 4);
      globals += BiffRecord(0x0085, LittleEndian<quint32, quint8, quint8, quint8>(offset, 0, 0, name.size()) + name);
      return globals + w.Eof() + w.Bof(0x0010) + w.Cells() + w.Eof();
    }
    case OldLayout::SheetOnlyBook:
      return CompoundFileBytes("Book", worksheet);
  }
  return {};
}

const OldVersion kOldVersions[] = {
    {"Excel2", 2, OldLayout::Worksheet, false},           {"Excel3", 3, OldLayout::Worksheet, true},
    {"Excel4", 4, OldLayout::Worksheet, false},           {"Excel4Workbook", 4, OldLayout::Workbook4, true},
    {"Excel5Stream", 5, OldLayout::WorkbookStream, true}, {"Excel5SheetOnly", 5, OldLayout::SheetOnlyBook, false},
};

class OldVersionTest : public ::testing::TestWithParam<OldVersion> {};

TEST_P(OldVersionTest, ReadsValuesDatesFormulaResultsAndErrors) {
  const OldVersion& version = GetParam();
  QTemporaryDir dir;
  const QString path = WriteFile(dir, "old sheet.xls", OldVersionFile(version));

  const ExcelWorkbook book = OpenExcelWorkbook(path);
  // A worksheet on its own is named after its file, as Excel names it.
  EXPECT_EQ(book.sheetName, version.layout == OldLayout::Workbook4 || version.layout == OldLayout::WorkbookStream
                                ? QStringLiteral("Data")
                                : QStringLiteral("old sheet"));
  const ExcelRange& cells = book.firstSheet;
  EXPECT_EQ(cells.Uses1904Dates(), version.date1904);
  using T = ExcelCellType;
  const std::vector<ExpectedCell> expected = {
      {"A1", T::Text, QStringLiteral("\u00c5lesund \u2013 \u00d8st")},
      {"B1", T::Number, "2.5"},
      {"A2", T::DateTime, "2024-01-05"},  // in either date system
      {"B2", T::Number, "7"},
      {"A3", T::Number, "12.25"},
      {"B3", T::Text, "sum"},
      {"C3", T::Error, "#DIV/0!"},
      {"D3", T::Boolean, "FALSE"},
      {"A4", T::Boolean, "TRUE"},
      {"B4", T::Error, "#N/A"},  // an error value, not the number of its code
      {"C4", T::Number, "45296.25"},
  };
  ExpectCells(cells, expected);
  EXPECT_EQ(cells.LastRow(), 4);
  EXPECT_EQ(cells.LastColumn(), 4);
}

INSTANTIATE_TEST_SUITE_P(Versions, OldVersionTest, ::testing::ValuesIn(kOldVersions),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- .xls as other writers write them ----

QByteArray Bof8(quint16 kind) {
  return BiffRecord(
      0x0809, LittleEndian<quint16, quint16, quint16, quint16, quint32, quint32>(0x0600, kind, 0x0DBB, 0x07CC, 0, 6));
}

// An Excel 97 workbook stream: the globals with the shared texts (one SST record and its CONTINUE
// records) and one worksheet "Data" of the given records.
QByteArray Biff8Workbook(const QByteArray& sst, const std::vector<QByteArray>& sstContinues, const QByteArray& cells) {
  QByteArray globals = Bof8(0x0005) + BiffRecord(0x00FC, sst);
  for (const QByteArray& part : sstContinues) globals += BiffRecord(0x003C, part);
  const QByteArray name = "Data";
  const auto offset = static_cast<quint32>(globals.size() + 4 + 8 + name.size() + 4);
  globals +=
      BiffRecord(0x0085, LittleEndian<quint32, quint8, quint8, quint8, quint8>(offset, 0, 0, name.size(), 0) + name);
  globals += BiffRecord(0x000A, {});
  return globals + Bof8(0x0010) + cells + BiffRecord(0x000A, {});
}

QByteArray Number8(quint16 row, quint16 column, double value) {
  return BiffRecord(0x0203, LittleEndian<quint16, quint16, quint16, double>(row, column, 0, value));
}

TEST(ExcelWorkbookXls, PassesOverTheChartDataNestedInASheet) {
  // A chart embedded in a sheet keeps its cached values as cells of its own substream, inside the
  // sheet's: they are no cells of the sheet, and the sheet goes on after the chart's end.
  const QByteArray chart = Bof8(0x0020) + Number8(0, 0, 99) + Number8(5, 5, 98) + BiffRecord(0x000A, {});
  const QByteArray book =
      Biff8Workbook(LittleEndian<quint32, quint32>(0, 0), {}, Number8(0, 0, 1) + chart + Number8(1, 0, 2));
  QTemporaryDir dir;
  const ExcelRange cells =
      OpenExcelWorkbook(WriteFile(dir, "chart.xls", CompoundFileBytes("Workbook", book))).firstSheet;
  EXPECT_EQ(cells.Cell("A1").Text(), "1");
  EXPECT_EQ(cells.Cell("A2").Text(), "2");
  EXPECT_EQ(cells.LastRow(), 2);
  EXPECT_EQ(cells.LastColumn(), 1);
}

// Texts in the shared table, one split over a CONTINUE record that holds nothing but its option
// byte; an empty text cell written without its option byte; enough numbers that the stream lies
// in whole sectors, of which the last is cut where the data ends.
QByteArray QuirksWorkbook(quint32 claimedTexts) {
  const QByteArray sst =
      LittleEndian<quint32, quint32>(3, claimedTexts) + LittleEndian<quint16, quint8>(7, 0) + "\xD8st ";
  const std::vector<QByteArray> continues = {
      LittleEndian<quint8>(1), LittleEndian<quint8, quint16, quint16, quint16>(1, 0x2013, ' ', 'x') +
                                   LittleEndian<quint16, quint8>(2, 0) + "ab" + LittleEndian<quint16, quint8>(3, 0) +
                                   "end"};
  QByteArray cells;
  for (quint16 column = 0; column < 3; ++column) {
    cells += BiffRecord(0x00FD, LittleEndian<quint16, quint16, quint16, quint32>(0, column, 0, column));
  }
  cells += BiffRecord(0x0204, LittleEndian<quint16, quint16, quint16, quint16>(0, 3, 0, 0));
  for (quint16 row = 1; row <= 300; ++row) cells += Number8(row, 0, row);
  return CompoundFileBytes("Workbook", Biff8Workbook(sst, continues, cells), true);
}

TEST(ExcelWorkbookXls, ReadsWhatOtherWritersLeaveOddly) {
  QTemporaryDir dir;
  // The table's count of texts is wrong in either direction: the texts it holds are what counts.
  for (const quint32 claimed : {3u, 2u, 9u}) {
    SCOPED_TRACE(claimed);
    const QByteArray file = QuirksWorkbook(claimed);
    ASSERT_NE(file.size() % 512, 0);
    const ExcelRange cells = OpenExcelWorkbook(WriteFile(dir, "quirks.xls", file)).firstSheet;
    EXPECT_EQ(cells.Cell("A1").text, QStringLiteral("\u00d8st \u2013 x"));
    EXPECT_EQ(cells.Cell("B1").text, "ab");
    EXPECT_EQ(cells.Cell("C1").text, "end");
    EXPECT_EQ(cells.Cell("D1").type, ExcelCellType::Text);
    EXPECT_EQ(cells.Cell("D1").text, "");
    EXPECT_EQ(cells.Cell(301, 1).number, 300);
    EXPECT_EQ(cells.LastRow(), 301);
  }
}

// ---- files that cannot be read ----

TEST(ExcelWorkbookErrors, NamesTheFileAndTheReason) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("missing.xlsx");
  try {
    OpenExcelWorkbook(missing);
    FAIL() << "no error";
  } catch (const ExcelError& error) {
    EXPECT_EQ(error.reason(), "the file does not exist");
    EXPECT_EQ(error.description(), "Cannot read the workbook " + missing + ": the file does not exist");
  }
}

TEST(ExcelWorkbookErrors, RefusesWhatIsNoReadableWorkbook) {
  QTemporaryDir dir;
  auto file = [&dir](const QString& name, const QByteArray& bytes) { return WriteFile(dir, name, bytes); };
  const QString sample = dir.filePath("sample.xlsx");
  WriteSampleWorkbook(sample, false);
  const QByteArray xlsx = test::ReadFileBytes(sample);
  const QByteArray xls = test::ReadFileBytes(kFixtures + "/sample-biff8.xls");
  const QString otherZip = dir.filePath("other.zip");
  ASSERT_TRUE(WriteZipFile(otherZip, {{"readme.txt", "not a workbook"}}));
  const QByteArray excel3 = OldVersionFile(kOldVersions[1]);
  // The second sector of a stream's chain leads back to its first.
  QByteArray loop = QuirksWorkbook(3);
  qToLittleEndian<quint32>(2, loop.data() + 512 + 4 * 3);

  const std::vector<std::pair<QString, QString>> cases = {
      {file("text.xlsx", "Station\tDate\tTemperature\r\n1870\t2024-01-05\t-3.4\r\n"),
       "the file is not an Excel workbook"},
      {file("empty.xls", {}), "the file is not an Excel workbook"},
      {otherZip, "the file is not an Excel workbook"},
      {file("truncated.xlsx", xlsx.left(xlsx.size() / 2)), "the workbook is damaged (the zip archive is incomplete)"},
      {file("truncated.xls", xls.left(2000)), "the workbook is damaged (a sector lies beyond the end of the file)"},
      {kFixtures + "/protected.xls", "the workbook is protected by a password"},
      {file("protected.xlsx", CompoundFileBytes("EncryptedPackage", QByteArray(5000, 'x'))),
       "the workbook is protected by a password"},
      {file("document.doc", CompoundFileBytes("WordDocument", QByteArray(100, 'x'))),
       "the file is not an Excel workbook"},
      // Found by fuzzing: the end record of a zip archive twice, with nothing before them.
      {file("two ends.xlsx", QByteArray("PK\x05\x06\0PK\x05\x06", 9)),
       "the workbook is damaged (the zip archive is incomplete)"},
      {file("cut record.xls", excel3.chopped(5)), "the workbook is damaged (a record runs past the end of the stream)"},
      {file("no end.xls", excel3.chopped(4)), "the workbook is damaged (a sheet ends without its end record)"},
      {file("wide.xls", CompoundFileBytes(
                            "Workbook", Biff8Workbook(LittleEndian<quint32, quint32>(0, 0), {}, Number8(0, 20000, 1)))),
       "the workbook is damaged (a cell lies outside the sheet)"},
      {file("loop.xls", loop), "the workbook is damaged (a sector chain is broken)"},
      {WriteXlsx(dir.filePath("tags.xlsx"), {{}, R"(<row r="1"><c r="A1"><v>1</c></row>)", {}}),
       "the workbook is damaged (xl/worksheets/sheet1.xml: an end tag that does not match)"},
      {WriteXlsx(dir.filePath("comma.xlsx"), {{}, R"(<row r="1"><c r="A1"><v>1,5</v></c></row>)", {}}),
       "the workbook is damaged (xl/worksheets/sheet1.xml: cell A1 holds no number)"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path.toStdString());
    try {
      OpenExcelWorkbook(path);
      ADD_FAILURE() << "no error";
    } catch (const ExcelError& error) {
      EXPECT_EQ(error.reason().toStdString(), reason.toStdString());
    }
  }
}

// Two sheets alike cell by cell.
void ExpectSameSheet(const ExcelRange& read, const ExcelRange& expected) {
  ASSERT_EQ(read.LastRow(), expected.LastRow());
  ASSERT_EQ(read.LastColumn(), expected.LastColumn());
  for (int row = 1; row <= expected.LastRow(); ++row) {
    for (int column = 1; column <= expected.LastColumn(); ++column) {
      ASSERT_EQ(read.Cell(row, column).type, expected.Cell(row, column).type) << row << ", " << column;
      ASSERT_EQ(read.Cell(row, column).Text(), expected.Cell(row, column).Text()) << row << ", " << column;
    }
  }
}

TEST(ExcelWorkbookErrors, DamagedCopiesAreRefusedCleanly) {
  // Copies of each kind of workbook with a few bytes changed at random places (a fixed seed) are
  // read or refused with an ExcelError, never anything else; a copy cut short is refused, unless
  // the part cut off held nothing of the sheet: a sheet is never read in part. The copies go to
  // the reader behind OpenExcelWorkbook straight from memory.
  QTemporaryDir dir;
  const QString xlsx = dir.filePath("sample.xlsx");
  WriteSampleWorkbook(xlsx, false);
  struct Sample {
    std::string name;
    QByteArray bytes;
    int mutations;
  };
  std::vector<Sample> samples = {
      {"sample-biff8.xls", test::ReadFileBytes(kFixtures + "/sample-biff8.xls"), 3000},
      {"sample.xlsx", test::ReadFileBytes(xlsx), 3000},
      {"quirks.xls", QuirksWorkbook(3), 500},
      {"odd.xlsx", test::ReadFileBytes(WriteXlsx(dir.filePath("odd.xlsx"), OddXlsxParts())), 500},
  };
  for (const OldVersion& version : kOldVersions) samples.push_back({version.name, OldVersionFile(version), 500});
  std::mt19937 random(20240105);
  const QString path = QStringLiteral("damaged");
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    const ExcelRange whole = excel::ReadWorkbookBytes(path, sample.bytes).firstSheet;
    for (int i = 0; i < sample.mutations; ++i) {
      QByteArray bytes = sample.bytes;
      for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n) {
        bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
      }
      try {
        excel::ReadWorkbookBytes(path, bytes);
      } catch (const ExcelError&) {
      } catch (const std::exception& error) {
        ADD_FAILURE() << "copy " << i << ": " << error.what();
      }
    }
    const qsizetype size = sample.bytes.size();
    const qsizetype step = std::max<qsizetype>(1, size / 400);
    for (qsizetype cut = size - 1; cut >= 0; cut -= cut > size - 32 ? 1 : step) {
      try {
        ExpectSameSheet(excel::ReadWorkbookBytes(path, sample.bytes.left(cut)).firstSheet, whole);
        if (HasFatalFailure()) FAIL() << "cut at " << cut;
      } catch (const ExcelError&) {
      }
    }
  }
}

// Writes workbooks of these tests as seeds of the fuzz targets' corpora into the folders
// excel_xls and excel_xlsx of the current folder (run in fuzz/corpus with
// --gtest_also_run_disabled_tests --gtest_filter='*WriteFuzzSeeds*').
TEST(ExcelFixtures, DISABLED_WriteFuzzSeeds) {
  const QDir here = QDir::current();
  ASSERT_TRUE(here.mkpath("excel_xls") && here.mkpath("excel_xlsx"));
  const auto xls = [&here](const QString& name, const QByteArray& bytes) {
    ASSERT_TRUE(test::WriteFileBytes(here.filePath("excel_xls/" + name), bytes));
  };
  xls("sample-biff8.xls", test::ReadFileBytes(kFixtures + "/sample-biff8.xls"));
  xls("quirks.xls", QuirksWorkbook(2));
  for (const OldVersion& version : kOldVersions)
    xls(QString::fromLatin1(version.name) + ".xls", OldVersionFile(version));
  WriteSampleWorkbook(here.filePath("excel_xlsx/sample-shared.xlsx"), false);
  WriteSampleWorkbook(here.filePath("excel_xlsx/sample-inline.xlsx"), true);
  XlsxParts parts = OddXlsxParts();
  WriteXlsx(here.filePath("excel_xlsx/odd.xlsx"), parts);
  parts.strict = true;
  parts.backslashes = false;
  parts.workbookProperties = "<workbookPr date1904=\"true\"/>";
  WriteXlsx(here.filePath("excel_xlsx/strict.xlsx"), parts);
  // Parts stored unpacked, whose bytes a fuzzer changes in the XML itself.
  parts.deflate = false;
  WriteXlsx(here.filePath("excel_xlsx/strict-stored.xlsx"), parts);
  parts = OddXlsxParts();
  parts.deflate = false;
  WriteXlsx(here.filePath("excel_xlsx/odd-stored.xlsx"), parts);
}

// ---- serial dates, number formats and references ----

TEST(ExcelSerialDates, CountAsExcelCounts) {
  struct Case {
    double serial;
    bool date1904;
    QDateTime expected;  // invalid: no date
  };
  const auto at = [](int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
  };
  const std::vector<Case> cases = {
      {1, false, at(1900, 1, 1)},
      {59, false, at(1900, 2, 28)},
      {60, false, {}},  // 29 February 1900, which Excel counts but never was
      {61, false, at(1900, 3, 1)},
      {45292.041666666664, false, at(2024, 1, 1, 1)},
      {45292.999999999, false, at(2024, 1, 2)},  // rounds to the millisecond, here into the next day
      {0.75, false, at(1899, 12, 30, 18)},
      {-1, false, {}},
      {2958466, false, {}},  // after 31 December 9999
      {0, true, at(1904, 1, 1)},
      {1461.5, true, at(1908, 1, 1, 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    EXPECT_EQ(ExcelSerialToDateTime(c.serial, c.date1904), c.expected);
  }
}

TEST(ExcelNumberFormats, TellDatesFromNumbers) {
  const std::vector<std::pair<std::optional<QString>, bool>> codes = {
      {"yyyy-mm-dd", true},
      {"[$-409]d/m/yyyy;@", true},
      {"hh:mm:ss", true},
      {"[h]:mm", true},
      {"[Red]0.00", false},
      {"0.0\" kWh\"", false},
      {"#,##0.00_);[Red](#,##0.00)", false},
      {"0\\d", false},
      {"General", false},
      {"0.00;[Red]dd", false},  // only the first section counts
  };
  for (const auto& [code, isDate] : codes) EXPECT_EQ(IsExcelDateFormat(164, code), isDate) << code->toStdString();
  EXPECT_TRUE(IsExcelDateFormat(14, std::nullopt));
  EXPECT_TRUE(IsExcelDateFormat(22, std::nullopt));
  EXPECT_FALSE(IsExcelDateFormat(2, std::nullopt));
  EXPECT_FALSE(IsExcelDateFormat(14, QStringLiteral("0.00")));  // the workbook's own code wins
}

TEST(ExcelRanges, KeepScatteredCellsAsTheyKeepDenseOnes) {
  // Rows filled from the left, and cells scattered up to the last column over thousands of rows,
  // which are kept apart from their rows' arrays so that they take little memory: every cell reads
  // back as last set, whichever way it was stored, and clearing a cell keeps the used range.
  ExcelRange range;
  std::map<std::pair<int, int>, double> expected;
  std::mt19937 random(7);
  int lastRow = 0;
  int lastColumn = 0;
  const auto set = [&](int row, int column, std::optional<double> value) {
    ExcelCell cell;
    if (value) {
      cell.type = ExcelCellType::Number;
      cell.number = *value;
      expected[{row, column}] = *value;
      lastRow = std::max(lastRow, row);
      lastColumn = std::max(lastColumn, column);
    } else {
      expected.erase({row, column});
    }
    range.SetCell(row, column, cell);
  };
  for (int i = 0; i < 40000; ++i) {
    const int row = 1 + static_cast<int>(random() % 4000);
    switch (random() % 4) {
      case 0:  // a row filled from the left
        for (int column = 1; column <= 12; ++column) set(row, column, i + column);
        break;
      case 1:
        set(row, kExcelMaxColumns - static_cast<int>(random() % 8), i);
        break;
      case 2:
        set(row, 1 + static_cast<int>(random() % kExcelMaxColumns), i);
        break;
      default:
        if (!expected.empty()) {
          auto victim = expected.begin();
          std::advance(victim, random() % std::min<size_t>(expected.size(), 64));
          set(victim->first.first, victim->first.second, std::nullopt);
        }
    }
  }
  for (const auto& [position, value] : expected) {
    ASSERT_EQ(range.Cell(position.first, position.second).number, value) << position.first << ", " << position.second;
  }
  int empty = 0;
  for (int i = 0; i < 20000; ++i) {
    const int row = 1 + static_cast<int>(random() % 4000);
    const int column = 1 + static_cast<int>(random() % kExcelMaxColumns);
    if (expected.count({row, column}) == 0) {
      ASSERT_TRUE(range.Cell(row, column).IsEmpty()) << row << ", " << column;
      ++empty;
    }
  }
  EXPECT_GT(empty, 0);
  EXPECT_EQ(range.LastRow(), lastRow);
  EXPECT_EQ(range.LastColumn(), lastColumn);
}

TEST(ExcelCellReferences, ParseAsExcelNumbersCells) {
  const std::vector<std::pair<const char*, std::optional<std::pair<int, int>>>> cases = {
      {"A1", std::pair{1, 1}},    {"ab12", std::pair{12, 28}},
      {"$B$3", std::pair{3, 2}},  {"XFD1048576", std::pair{1048576, 16384}},
      {"XFE1", std::nullopt},     {"A0", std::nullopt},
      {"A1048577", std::nullopt}, {"1A", std::nullopt},
      {"A1B", std::nullopt},      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    const auto position = ParseExcelCellReference(QString::fromLatin1(text));
    ASSERT_EQ(position.has_value(), expected.has_value());
    if (position) {
      EXPECT_EQ(std::pair(position->row, position->column), *expected);
    }
  }
  ExcelRange range;
  EXPECT_THROW(range.Cell(QStringLiteral("B")), std::invalid_argument);
}

}  // namespace
}  // namespace kw::common
