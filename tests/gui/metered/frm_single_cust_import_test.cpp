#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTimer>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>

#include "excel_files.h"
#include "gui/common/frm_spreadsheet.h"
#include "import_fixture.h"
#include "metered_program.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/hvector.h"

using kw::gui::metered::FrmSingleCust;
using kw::session::Button;
using kw::test::MeteredProgram;

namespace {

QStringList Customers(const FrmSingleCust& w) {
  return MeteredProgram::ColumnTexts(*w.TDBGrid1, w.TDBGrid1->ColumnIndex("SINGLECUSTID"));
}

// A customer's stored day, rounded to two decimals, in a database keyed by SINGLECUSTID.
std::vector<float> StoredDay(MeteredProgram& p, const QString& id, const QDate& day) {
  QSqlQuery q =
      p.meteredDb().query("SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDDATA WHERE SINGLECUSTID = ? AND DATO = ?",
                          {id, kw::session::SqlDate(day)});
  if (!q.next()) return {};
  std::vector<float> v = kw::session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(),
                                                    q.value(2).toByteArray(), q.value(3).toInt())
                             .value_or(std::vector<float>{});
  for (float& x : v) x = std::round(x * 100) / 100;
  return v;
}

}  // namespace

TEST(FrmSingleCustImports, EveryVisibleImportRunsFromItsMenuItem) {
  for (const bool byAlias : {true, false}) {
    SCOPED_TRACE(byAlias ? "alias" : "id");
    MeteredProgram p(byAlias);
    FrmSingleCust& w = p.open();
    kw::test::ScriptedPrompter& prompter = p.prompter;

    // File > Import: a day-format file.
    const QString day = p.write("day.txt", {"SINGLECUSTID\tDATE\tINTERVALS\t" + kw::test::HourValues(),
                                            "DAY1\t2005-01-01\t24\t" + kw::test::HourValues()});
    prompter.answerFiles({day});
    MeteredProgram::ChooseInDialog();
    w.MnuImport->trigger();
    EXPECT_TRUE(Customers(w).contains("DAY1"));

    // File > Import Hour file: asks to save.
    QStringList hours{"DATE\tHOUR1"};
    for (int h = 1; h <= 24; ++h) hours << QString("2005-01-02 %1:00\t%2").arg(h).arg(h);
    prompter.answerFiles({p.write("hour.txt", hours)}).answer(Button::Yes);
    MeteredProgram::ChooseInDialog();
    w.MnuImportTimeFile->trigger();
    EXPECT_TRUE(Customers(w).contains("HOUR1"));
    EXPECT_EQ(prompter.messages().last(), "24 records are updated in SINGLECUSTOMER");

    // File > Import GS2 TimeSeries: the customer list in the spreadsheet window.
    prompter.answerFiles(
        {p.write("s.gs2", {"##START-MESSAGE", "##TIME-SERIES", "#REFERENCE=GS2.1", "#START=2006-01-01.00:00:00",
                           "#STOP=2006-01-02.00:00:00", "#VALUE=<" + kw::test::HourValues(1, " ") + ">"})});
    MeteredProgram::ChooseInDialog();
    w.MnuImportGS2TS->trigger();
    EXPECT_TRUE(Customers(w).contains("GS2"));
    EXPECT_EQ(QApplication::clipboard()->text(), "LIST OF CUSTOMERS READ \r\nGS2\r\n");
    EXPECT_NE(kw::gui::common::SpreadsheetHost::Of(p.frame).Window(), nullptr);

    // File > Import MSCONS: checked, nothing stored, and said so.
    const int rows = w.TDBGrid1->RowCount();
    prompter.answerFiles({p.write("m.dat", {"UNH+1+MSCONS'", "QTY+220:5'", "UNT+3+1'"})});
    MeteredProgram::ChooseInDialog();
    w.MnuImportMSCONS->trigger();
    EXPECT_EQ(w.TDBGrid1->RowCount(), rows);
    EXPECT_EQ(prompter.messages().last(), "MSCONS files are checked only: nothing of them was stored.");

    // File > Import HOBO: its summary, then the customer of channel 1.
    QStringList hobo{"Date Time\tCurrent"};
    for (int h = 0; h < 30; ++h) {
      const QDateTime t = kw::session::WallClock(QDate(2004, 3, 7), QTime(14, 0)).addSecs(h * 3600);
      hobo << t.toString("MM/dd/yy HH:mm") + "\t2";
    }
    prompter.answerFiles({p.write("hobo.txt", hobo)});
    MeteredProgram::ChooseInDialog();
    w.MnuImportHobo->trigger();
    EXPECT_TRUE(Customers(w).contains("HOBO-1/2004-03-7"));
    EXPECT_TRUE(prompter.messages().last().startsWith("Data read from date:"));

    // File > Import Smartreader: three channels, three customers.
    QStringList asc{"SmartReader export", "Time;I1;I2;I3"};
    for (int h = 0; h < 30; ++h) {
      const QDateTime t = kw::session::WallClock(QDate(2004, 4, 7)).addSecs(h * 3600);
      asc << t.toString("yyyy-MM-dd HH:mm") + ";1;2;3";
    }
    prompter.answerFiles({p.write("LOG7.asc", asc)});
    MeteredProgram::ChooseInDialog();
    w.MnuImportSmartreader->trigger();
    for (int c = 1; c <= 3; ++c) EXPECT_TRUE(Customers(w).contains(QString("LOG7-%1/2004-04-7").arg(c))) << c;
    EXPECT_TRUE(prompter.allAnswered());
  }
}

TEST(FrmSingleCustImports, TheTimeSeriesDialogShowsTheNormalPointerAndTheImportGoesOnUnderTheHourglass) {
  MeteredProgram p;
  FrmSingleCust& w = p.open();
  const auto pointer = [] {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
  };
  p.prompter.answerFiles({p.write("day.txt", {"SINGLECUSTID\tDATE\tINTERVALS\t" + kw::test::HourValues(),
                                              "DAY1\t2005-01-01\t24\t" + kw::test::HourValues()})});
  std::optional<Qt::CursorShape> open, closed;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<kw::gui::metered::FrmTimeSeriesDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr) << "no time-series dialog";
    open = pointer();
    d->Command3->click();
    d->Command1->click();
    closed = pointer();
  });
  w.MnuImport->trigger();
  EXPECT_EQ(open, Qt::ArrowCursor) << "the dialog asks with the normal pointer";
  EXPECT_EQ(closed, Qt::WaitCursor) << "the import reads its files under the hourglass";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the import is done";
  EXPECT_TRUE(Customers(w).contains("DAY1"));
}

TEST(FrmSingleCustImports, HiddenImportsRunThroughTheirActions) {
  MeteredProgram p;
  FrmSingleCust& w = p.open();
  kw::test::ScriptedPrompter& prompter = p.prompter;
  ASSERT_FALSE(w.MnuImportFjarnossFile->isVisible());

  // Star records and week-day files ask the common ids first.
  QStringList star;
  for (int h = 0; h <= 23; ++h) star << QString("STAR*03.01.05*%1*1").arg(h);
  prompter.answerDefault().answerFiles({p.write("star.txt", star)});
  emit w.MnuImportFjarnossFile->triggered();
  prompter.answerDefault().answerFiles(
      {p.write("w.csv", {"TIDSSERIE ID;YEAR;WEEKNO;DAYINWEEK;" + kw::test::HourValues(1, ";"),
                         "TRESAN;2005;1;1;" + kw::test::HourValues(1, ";")})});
  emit w.MnuImportTresan->triggered();
  prompter.answerDefault().answerFiles({p.write("w.pve", {"PV,E01,2005,1,1," + kw::test::HourValues(1, ",")})});
  emit w.MnuImportPVE->triggered();
  prompter.answerText("NORD,1870,H4")
      .answerFiles({p.write("n.sdv", {"FB;PO;2005;1;1;SE;SEK;" + kw::test::HourValues(1, ";")})});
  emit w.MnuImportNordpool->triggered();

  QByteArray cabin("head\r\n");
  for (int i = 0; i < 24; ++i) cabin += QByteArray::number(i).rightJustified(7, ' ');
  kw::test::WriteFileBytes(p.env.path("X501CAB.dbf"), cabin);
  prompter.answerFiles({p.env.path("X501CAB.dbf")});
  emit w.MnuImportHytte->triggered();

  QString abb = QString("ABB1").leftJustified(20, ' ') + "kWh  ";
  for (int h = 0; h < 24; ++h) abb += QString::number(h).rightJustified(7, ' ');
  prompter.answerFiles({p.write("150304.txt", {abb})});
  emit w.MnuImportABB->triggered();

  const QByteArray header = kw::test::TeeHeader(1);
  kw::test::WriteFileBytes(p.env.path("xyTEE001.tee"), header + QByteArray("050101").leftJustified(392, ' '));
  prompter.answerFiles({p.env.path("xyTEE001.tee")});
  emit w.MnuImportTEE->triggered();

  // A customer workbook: hours from row 10, the customer its name.
  const QString book = p.env.path("XL42.xlsx");
  {
    std::vector<std::pair<double, double>> hours;
    for (int h = 1; h <= 24; ++h) hours.emplace_back(38353 + h / 24.0, h);
    ASSERT_TRUE(kw::test::WriteTwoColumnWorkbook(book, hours, 10));
  }
  prompter.answerFiles({book});
  emit w.MnuImportExcel->triggered();

  // eShapes: a load-shape database (here an SQLite file of its tables), saved.
  {
    kw::session::Connection shapes;
    shapes.create(p.env.path("National.db"));
    shapes.exec("CREATE TABLE RegShapeIndex (ShapeID, SectID, RegID, SegID, ProtoID, ShapeDesc)");
    shapes.exec("CREATE TABLE tblRegions (RegID, Region, MarketID)");
    shapes.exec("CREATE TABLE tblSegments (SegID, Segment, SectID)");
    shapes.exec("CREATE TABLE RegShapes (Dt, ShapeID, " +
                kw::test::HourValues(1, ", ").replace(QRegularExpression("(\\d+)"), "H0\\1") + ")");
    shapes.exec("INSERT INTO RegShapeIndex VALUES ('SHAPE', 'C', 1, 'OFFC', 1, 'Office')");
    shapes.exec("INSERT INTO tblRegions VALUES (1, 'Texas', 'TX')");
    shapes.exec("INSERT INTO tblSegments VALUES ('OFFC', 'Offices', 'C')");
    shapes.exec("INSERT INTO RegShapes VALUES ('2005-01-01', 'SHAPE', " + kw::test::HourValues(1, ", ") + ")");
  }
  prompter.answerFile(p.env.path("National.db")).answer(Button::Yes);
  emit w.MnuImporteShapes->triggered();

  for (const char* id : {"STAR", "TRESAN", "PVE01", "NORD", "CAB", "ABB1", "TEE001", "XL42", "SHAPE"})
    EXPECT_TRUE(Customers(w).contains(id)) << id << "\n" << prompter.messages().join('\n').toStdString();
  EXPECT_TRUE(prompter.allAnswered());
}

// A blank customer id on a file's first data line is read as on any later line: the day format
// refuses the file naming that line, a PVE file stores the day under "MISSING". No customer is
// made whose id nobody can see.
TEST(FrmSingleCustImports, ABlankIdOnTheFirstLineMakesNoHiddenCustomer) {
  MeteredProgram p;
  FrmSingleCust& w = p.open();
  const QString day = p.write(
      "day.txt", {"SINGLECUSTID\tDATE\tINTERVALS\t" + kw::test::HourValues(),
                  "\t2005-01-01\t24\t" + kw::test::HourValues(), "DAY1\t2005-01-02\t24\t" + kw::test::HourValues()});
  p.prompter.answerFiles({day});
  MeteredProgram::ChooseInDialog();
  w.MnuImport->trigger();
  ASSERT_FALSE(p.prompter.messages().isEmpty());
  EXPECT_TRUE(p.prompter.messages().last().startsWith("The customer id is empty in file: " + day +
                                                      "\n Lineno :2 Line: \t2005-01-01\t24\t"))
      << p.prompter.messages().last().toStdString();
  EXPECT_FALSE(Customers(w).contains("DAY1"));

  p.prompter.answerDefault().answerFiles({p.write("w.pve", {",,2005,1,1," + kw::test::HourValues(1, ",")})});
  emit w.MnuImportPVE->triggered();
  EXPECT_TRUE(Customers(w).contains("MISSING")) << Customers(w).join(' ').toStdString();
  for (const QString& id : Customers(w)) EXPECT_FALSE(id.trimmed().isEmpty() || id.contains(QChar(1)));
  EXPECT_TRUE(p.prompter.allAnswered());
}

// A year of days from a meter that counts local time: the day summer time begins has 23 hours, the
// day it ends 25. The whole year is stored; the hour the autumn clock goes through twice holds both
// of its values and the later hours keep their own places; the hour the spring clock skips is 0,
// the spring day stored as its 24 hours.
TEST(FrmSingleCustImports, AYearOfLocalTimeDaysImportsWithBothChangeDays) {
  MeteredProgram p(false);
  FrmSingleCust& w = p.open();
  const QDate spring(2005, 3, 27), autumn(2005, 10, 30);
  QStringList lines{"SINGLECUSTID\tDATE\tINTERVALS\t" + kw::test::HourValues() + "\t25"};
  for (QDate d(2005, 1, 1); d.year() == 2005; d = d.addDays(1)) {
    const int n = d == spring ? 23 : d == autumn ? 25 : 24;
    QStringList line{"LOCAL", d.toString(Qt::ISODate), QString::number(n)};
    for (int i = 1; i <= n; ++i) line << QString::number(i);
    lines << line.join('\t');
  }
  ASSERT_EQ(lines.size(), 366);
  p.prompter.answerFiles({p.write("year.txt", lines)});
  MeteredProgram::ChooseInDialog();
  w.MnuImport->trigger();
  EXPECT_TRUE(p.prompter.messages().isEmpty()) << p.prompter.messages().join('\n').toStdString();
  EXPECT_TRUE(Customers(w).contains("LOCAL"));
  EXPECT_EQ(p.meteredDb().scalar("SELECT COUNT(*) FROM METEREDDATA").toInt(), 365);
  std::vector<float> day(24);
  std::iota(day.begin(), day.end(), 1.0f);
  EXPECT_EQ(StoredDay(p, "LOCAL", autumn.addDays(-1)), day);
  EXPECT_EQ(StoredDay(p, "LOCAL", autumn.addDays(1)), day);
  std::vector<float> fall{1, 2, 3 + 4};
  for (int h = 5; h <= 25; ++h) fall.push_back(static_cast<float>(h));
  EXPECT_EQ(StoredDay(p, "LOCAL", autumn), fall);
  std::vector<float> springDay(23);
  std::iota(springDay.begin(), springDay.end(), 1.0f);
  springDay.insert(springDay.begin() + 2, 0.0f);
  EXPECT_EQ(StoredDay(p, "LOCAL", spring), springDay);
}

// An empty line ends a file's data, and lines with content after it are told of: the day-format
// import stores what came before and says so; the hour-file import says so before it asks whether
// to save.
TEST(FrmSingleCustImports, AnEmptyLineBetweenCustomersIsToldOfWithTheLinesNotRead) {
  MeteredProgram p(false);
  FrmSingleCust& w = p.open();
  const QString day = p.write(
      "day.txt",
      {"SINGLECUSTID\tDATE\tINTERVALS\t" + kw::test::HourValues(), "FIRST\t2005-01-01\t24\t" + kw::test::HourValues(),
       "", "SECOND\t2005-01-01\t24\t" + kw::test::HourValues(), "SECOND\t2005-01-02\t24\t" + kw::test::HourValues()});
  p.prompter.answerFiles({day});
  MeteredProgram::ChooseInDialog();
  w.MnuImport->trigger();
  EXPECT_EQ(p.prompter.messages(),
            QStringList{"Line 3 of the file " + day +
                        " is empty, which ends its data: 2 lines with content after it are not read."});
  EXPECT_TRUE(Customers(w).contains("FIRST"));
  EXPECT_FALSE(Customers(w).contains("SECOND"));

  p.prompter.clearLog();
  QStringList hours{"DATE\tHOUR1"};
  for (int h = 1; h <= 24; ++h) hours << QString("2005-01-02 %1:00\t%2").arg(h).arg(h);
  hours << ""
        << "2005-01-03 01:00\t1";
  const QString hourFile = p.write("hour.txt", hours);
  p.prompter.answerFiles({hourFile}).answer(Button::Yes);
  MeteredProgram::ChooseInDialog();
  w.MnuImportTimeFile->trigger();
  EXPECT_EQ(p.prompter.texts(),
            (QStringList{"Line 26 of the file " + hourFile +
                             " is empty, which ends its data: 1 line with content after it is not read.",
                         "Save all changes?", "24 records are updated in SINGLECUSTOMER"}));
  EXPECT_TRUE(Customers(w).contains("HOUR1"));
  EXPECT_TRUE(p.prompter.allAnswered());
}

// TEE files through the hidden command: the customer is the name after its first two characters
// without the suffix, so two meters whose ids share their first six characters keep their own
// days; a field holding a letter refuses the file and leaves the database file as it was.
TEST(FrmSingleCustImports, TeeFilesKeepTheirMetersAndADamagedOneLeavesTheDatabaseFileAsItWas) {
  MeteredProgram p(false);
  FrmSingleCust& w = p.open();
  // One day a file; s = 0.01 kWh a count, so a day of counts c holds 0.04 × c kW every hour.
  const QByteArray header = kw::test::TeeHeader(1);
  const auto day = [](const QByteArray& date, int count) {
    std::array<int, 96> counts;
    counts.fill(count);
    return kw::test::TeeRecord(date, counts);
  };
  const struct {
    const char* file;
    const char* id;
    int count;
  } meters[] = {{"xyMETER12.tee", "METER12", 10}, {"xyMETER13.tee", "METER13", 20}, {"xyM7.tee", "M7", 30},
                {"xyMETER1.tee", "METER1", 40}};
  for (const auto& m : meters) {
    kw::test::WriteFileBytes(p.env.path(m.file), header + day("050110", m.count));
    p.prompter.answerFiles({p.env.path(m.file)});
    emit w.MnuImportTEE->triggered();
  }
  for (const auto& m : meters) {
    EXPECT_EQ(StoredDay(p, m.id, QDate(2005, 1, 10)), std::vector<float>(24, static_cast<float>(std::round(4.0 * m.count) / 100)))
        << m.id << "\n"
        << p.prompter.messages().join('\n').toStdString();
  }
  EXPECT_EQ(Customers(w).size(), 4) << Customers(w).join(' ').toStdString();

  // The 10th typed with a letter O: not stored on the 1st, nor anything else of the file.
  const QByteArray before = kw::test::ReadFileBytes(p.metered);
  const QString damaged = p.env.path("xyMETER1.tee");
  kw::test::WriteFileBytes(damaged, header + day("05011O", 50));
  p.prompter.answerFiles({damaged});
  emit w.MnuImportTEE->triggered();
  EXPECT_EQ(p.prompter.messages().value(p.prompter.messages().size() - 1), "Invalid date: 05011O in file: " + damaged +
                                              "\n Lineno :2 Line: 05011O" + QString("  50").repeated(8) +
                                              "  …\n Please correct the error. \n All updates from the import are "
                                              "canceled.");
  EXPECT_EQ(kw::test::ReadFileBytes(p.metered), before);
  EXPECT_TRUE(p.prompter.allAnswered());
}

// A day-format file separated by commas, imported as the user does: the message says how its
// labels were read, not that a day has -1 intervals.
TEST(FrmSingleCustImports, ADayFileSeparatedByCommasIsRefusedByHowItsLabelsRead) {
  MeteredProgram p;
  FrmSingleCust& w = p.open();
  const QString labels = "SINGLECUSTID,DATE,INTERVALS," + kw::test::HourValues(1, ",");
  const QString day = p.write("day.csv", {labels, "DAY1,2005-01-01,24," + kw::test::HourValues(1, ",")});
  p.prompter.answerFiles({day});
  MeteredProgram::ChooseInDialog();
  w.MnuImport->trigger();
  EXPECT_EQ(p.prompter.messages(),
            QStringList{"The label line of the file names no INTERVALS and no interval columns: its labels are "
                        "separated by tabs and it ends at its first comma, which leaves only SINGLECUSTID.\n The file "
                        "should be in SINGLECUSTOMER.TXT format, its columns separated by tabs.\n File: " +
                        day + "\n Lineno :1 Line: " + labels +
                        "\n Please correct the error. \n All updates from the import are canceled."});
  EXPECT_TRUE(Customers(w).isEmpty());
  EXPECT_TRUE(p.prompter.allAnswered());
}

// Damaged copies of good files, imported as the user does: a date or value that is no number (or
// none a stored day holds), a workbook formula saved without its result, a text saved as UTF-16.
// Each refuses its file naming the line (or cell) that holds the damage, and the metered database
// stays byte for byte as it was; the good file imports after them.
TEST(FrmSingleCustImports, DamagedCellsRefuseTheirFileNamingTheirLineAndStoreNothing) {
  MeteredProgram p(false);
  FrmSingleCust& w = p.open();
  kw::test::ScriptedPrompter& prompter = p.prompter;
  const auto dayFile = [&](const QString& name, const QString& date) {
    return p.write(name, {"SINGLECUSTID\tDATE\tINTERVALS\t" + kw::test::HourValues(),
                          "DAY1\t2005-01-01\t24\t" + kw::test::HourValues(),
                          "DAY1\t" + date + "\t24\t" + kw::test::HourValues()});
  };
  // An hour file and star records whose day ends on a later line than the one holding 1e39.
  QStringList hours{"DATE\tHOUR1"};
  for (int h = 1; h <= 24; ++h) hours << QString("2005-01-02 %1:00\t%2").arg(h).arg(h == 2 ? "1e39" : "1");
  QStringList star;
  for (int h = 0; h <= 23; ++h) star << QString("STAR*03.01.05*%1*%2").arg(h).arg(h == 5 ? "1e39" : "1");
  QStringList starDate = star;
  starDate[0] = "STAR*1x.01.05*0*1";
  QString abb = QString("ABB1").leftJustified(20, ' ') + "kWh  ";
  for (int h = 0; h < 24; ++h) abb += QString::number(h).rightJustified(7, ' ');
  // A workbook whose row 12 holds a formula that was never calculated.
  QByteArray rows;
  for (int r = 10; r <= 33; ++r) {
    const QString value = r == 12 ? "<c r=\"B12\"><f>B11*2</f></c>" : QString("<c r=\"B%1\"><v>1</v></c>").arg(r);
    rows += QString("<row r=\"%1\"><c r=\"A%1\"><v>%2</v></c>%3</row>")
                .arg(r)
                .arg(38353 + (r - 9) / 24.0, 0, 'f', 10)
                .arg(value)
                .toUtf8();
  }
  const QString book = p.env.path("XL42.xlsx");
  ASSERT_TRUE(kw::test::WriteSheetWorkbook(book, rows));
  // A workbook whose row 12 holds a value beyond a float, its day closed by row 33.
  QByteArray beyond;
  for (int r = 10; r <= 33; ++r) {
    beyond += QString("<row r=\"%1\"><c r=\"A%1\"><v>%2</v></c><c r=\"B%1\"><v>%3</v></c></row>")
                  .arg(r)
                  .arg(38353 + (r - 9) / 24.0, 0, 'f', 10)
                  .arg(r == 12 ? "1E+39" : "1")
                  .toUtf8();
  }
  const QString beyondBook = p.env.path("XL43.xlsx");
  ASSERT_TRUE(kw::test::WriteSheetWorkbook(beyondBook, beyond));
  // A cabin file whose first day runs on after the line holding a value beyond a float.
  QByteArray cabin("head\r\n");
  for (int i = 0; i < 48; ++i) {
    cabin += (i == 4 ? QByteArray("1e39") : QByteArray::number(i)).rightJustified(7, ' ');
    if (i == 19) cabin += "\r\n";
  }
  const QString cabinFile = p.env.path("X501CAB.dbf");
  ASSERT_TRUE(kw::test::WriteFileBytes(cabinFile, cabin + "\r\n"));
  // Loggers whose fifth line holds a current of 1e40 A, 2.3e39 kWh/h.
  QStringList hobo{"Date Time\tCurrent"}, asc{"SmartReader export", "Time;I1;I2;I3"};
  for (int h = 0; h < 30; ++h) {
    const QDateTime t = kw::session::WallClock(QDate(2004, 3, 7), QTime(14, 0)).addSecs(h * 3600);
    hobo << t.toString("MM/dd/yy HH:mm") + (h == 3 ? "\t1e40" : "\t2");
    asc << t.toString("yyyy-MM-dd HH:mm") + (h == 2 ? ";1;1e40;3" : ";1;2;3");
  }
  // A day of 3.5 … 26.5 kWh/h with 1e20 in its fifth hour: packed with it, every other hour would
  // read back as 3.56.
  QStringList spike;
  for (int h = 0; h < 24; ++h) spike << (h == 4 ? QString("1e20") : QString::number(3.5 + h));
  const QString day16 = p.env.path("day16.txt");
  {
    const QString text = "SINGLECUSTID\tDATE\tINTERVALS\t" + kw::test::HourValues() + "\r\nDAY1\t2005-01-01\t24\t" +
                         kw::test::HourValues() + "\r\n";
    ASSERT_TRUE(kw::test::WriteFileBytes(
        day16, QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)));
  }

  struct Case {
    const char* name;
    std::function<void()> run;
    QString message;  // what the last message holds
  };
  const std::vector<Case> cases = {
      {"day-format date",
       [&] {
         prompter.answerFiles({dayFile("day.txt", "2005-01-1x")});
         MeteredProgram::ChooseInDialog();
         w.MnuImport->trigger();
       },
       "Invalid date: 2005-01-1x in file: " + p.env.path("day.txt") + "\n Lineno :3 Line: DAY1\t2005-01-1x"},
      {"day-format date of a word",
       [&] {
         prompter.answerFiles({dayFile("day.txt", "2005-0x-01")});
         MeteredProgram::ChooseInDialog();
         w.MnuImport->trigger();
       },
       "Invalid date: 2005-0x-01 in file: "},
      {"hour file value beyond a float",
       [&] {
         prompter.answerFiles({p.write("hour.txt", hours)});
         MeteredProgram::ChooseInDialog();
         w.MnuImportTimeFile->trigger();
       },
       "Invalid value for HOUR1: 1e39 in file: " + p.env.path("hour.txt") + "\n Lineno :3 Line: 2005-01-02 2:00"},
      {"star record date",
       [&] {
         prompter.answerDefault().answerFiles({p.write("star.txt", starDate)});
         emit w.MnuImportFjarnossFile->triggered();
       },
       "Invalid date: 1x.01.05 in file: " + p.env.path("star.txt") + "\n Lineno :1"},
      {"star record value beyond a float",
       [&] {
         prompter.answerDefault().answerFiles({p.write("star.txt", star)});
         emit w.MnuImportFjarnossFile->triggered();
       },
       "Invalid value: 1e39 in file: " + p.env.path("star.txt") + "\n Lineno :6 Line: STAR*03.01.05*5*1e39"},
      {"ABB date of a file name",
       [&] {
         prompter.answerFiles({p.write("1x0304.txt", {abb})});
         emit w.MnuImportABB->triggered();
       },
       " Feil i dato:1x0304\n" + p.env.path("1x0304.txt")},
      {"workbook formula without its result",
       [&] {
         prompter.answerFiles({book});
         emit w.MnuImportExcel->triggered();
       },
       "The cell B12 holds a formula (=B11*2) that was saved without its result, so its value is not known"},
      {"workbook value beyond a float",
       [&] {
         prompter.answerFiles({beyondBook});
         emit w.MnuImportExcel->triggered();
       },
       "Invalid value: 1e+39 in file: " + beyondBook + "\n Row :12 Column: B"},
      {"cabin value beyond a float",
       [&] {
         prompter.answerFiles({cabinFile});
         emit w.MnuImportHytte->triggered();
       },
       "1e39 in file: " + cabinFile + "\n Lineno :2 Line: "},
      {"HOBO current beyond what a day holds",
       [&] {
         prompter.answerFiles({p.write("hobo.txt", hobo)});
         MeteredProgram::ChooseInDialog();
         w.MnuImportHobo->trigger();
       },
       "Error when reading from HOBO: Invalid current: 1e40 A makes the hour's value beyond what a metered day "
       "holds in file: " +
           p.env.path("hobo.txt") + "\n Lineno :5 Line: "},
      {"SmartReader current beyond what a day holds",
       [&] {
         prompter.answerFiles({p.write("LOG8.asc", asc)});
         MeteredProgram::ChooseInDialog();
         w.MnuImportSmartreader->trigger();
       },
       "Error when reading from Smartreader: Invalid current: 1e40 A makes the hour's value beyond what a metered "
       "day holds in file: " +
           p.env.path("LOG8.asc") + "\n Lineno :5 Line: "},
      {"day-format value the packed day cannot hold beside the others",
       [&] {
         prompter.answerFiles({p.write("spike.txt", {"SINGLECUSTID\tDATE\tINTERVALS\t" + kw::test::HourValues(),
                                                     "DAY1\t2005-01-01\t24\t" + kw::test::HourValues(),
                                                     "DAY1\t2005-01-02\t24\t" + spike.join('\t')})});
         MeteredProgram::ChooseInDialog();
         w.MnuImport->trigger();
       },
       "The value 1e20 of customer DAY1 on " + kw::session::GeneralDate(QDate(2005, 1, 2)) +
           ", interval 5, cannot be stored beside the day's other values: with it, the value 3.5 of interval 1 "
           "would read back as 3.557647 in file: " +
           p.env.path("spike.txt") + "\n Lineno :3 Line: DAY1\t2005-01-02"},
      {"day-format file saved as UTF-16",
       [&] {
         prompter.answerFiles({day16});
         MeteredProgram::ChooseInDialog();
         w.MnuImport->trigger();
       },
       "The file " + day16 + " is a text saved as UTF-16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray before = kw::test::ReadFileBytes(p.metered);
    c.run();
    ASSERT_FALSE(prompter.messages().isEmpty());
    const QStringList messages = prompter.messages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const QString& m) { return m.contains(c.message); }))
        << messages.join("\n---\n").toStdString();
    EXPECT_EQ(kw::test::ReadFileBytes(p.metered), before);
    EXPECT_TRUE(prompter.allAnswered());
    prompter.clearLog();
  }

  // The good file imports after them.
  prompter.answerFiles({dayFile("good.txt", "2005-01-02")});
  MeteredProgram::ChooseInDialog();
  w.MnuImport->trigger();
  EXPECT_EQ(StoredDay(p, "DAY1", QDate(2005, 1, 2)).size(), 24u) << prompter.messages().join('\n').toStdString();
}

// A day whose hour rows are broken by rows of another day is told left out and not stored, even
// where a midnight row closes its later rows; a GS2 series whose #STOP lies before its #START is
// named among the series not stored.
TEST(FrmSingleCustImports, DaysToldLeftOutOrSkippedAreNotStored) {
  MeteredProgram p(false);
  FrmSingleCust& w = p.open();
  std::vector<std::pair<double, double>> rows;
  const double jan1 = 38353;  // 1 January 2005
  for (int h = 1; h <= 12; ++h) rows.emplace_back(jan1 + h / 24.0, 1);
  rows.emplace_back(jan1 + 1 + 5 / 24.0, 7);  // a row of 2 January between them
  for (int h = 13; h <= 24; ++h) rows.emplace_back(jan1 + h / 24.0, 2);
  const QString book = p.env.path("XL42.xlsx");
  ASSERT_TRUE(kw::test::WriteTwoColumnWorkbook(book, rows, 10));
  p.prompter.answerFiles({book});
  emit w.MnuImportExcel->triggered();
  const QString leftOut = "These days of XL42 have no midnight row that ends them and are left out: " +
                          kw::session::GeneralDate(QDate(2005, 1, 1)) + ", " +
                          kw::session::GeneralDate(QDate(2005, 1, 2));
  EXPECT_TRUE(p.prompter.messages().contains(leftOut)) << p.prompter.messages().join('\n').toStdString();
  EXPECT_TRUE(StoredDay(p, "XL42", QDate(2005, 1, 1)).empty()) << "told left out, so not stored";

  p.prompter.clearLog();
  const QString gs2 = p.write("s.gs2", {"##START-MESSAGE", "##TIME-SERIES", "#REFERENCE=BACK",
                                        "#START=2006-01-02.00:00:00", "#STOP=2006-01-01.00:00:00",
                                        "#VALUE=<" + kw::test::HourValues(1, " ") + ">"});
  p.prompter.answerFiles({gs2});
  MeteredProgram::ChooseInDialog();
  w.MnuImportGS2TS->trigger();
  EXPECT_TRUE(p.prompter.messages().contains("These time series of the file " + gs2 +
                                             " are not stored:\nBACK: its #STOP 2006-01-01.00:00:00 lies before its "
                                             "#START 2006-01-02.00:00:00"))
      << p.prompter.messages().join('\n').toStdString();
}
