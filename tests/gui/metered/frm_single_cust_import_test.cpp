#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTimer>
#include <cmath>
#include <numeric>
#include <optional>

#include "excel_files.h"
#include "gui/common/frm_spreadsheet.h"
#include "import_fixture.h"
#include "metered_program.h"
#include "session/dates.h"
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
