// Part days and quarter hours through the metered-data window as the user drives it: monthly GS2
// files and a correction series keep every metered hour, a logger's part day is drawn at its
// energy, a quarter-hour PVE export reads back whole, and a quarter-hour part day in an hourly case
// is drawn and tabled at its measured energy.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QSqlQuery>
#include <cmath>

#include "gui/common/frm_graph.h"
#include "excel_files.h"
#include "import_fixture.h"
#include "metered_program.h"
#include "session/dates.h"
#include "session/hvector.h"

using kw::gui::metered::FrmSingleCust;
using kw::session::Button;
using kw::test::MeteredProgram;

namespace {

// A customer's stored day, values rounded to one decimal (packing leaves a small step).
std::vector<float> StoredDay(MeteredProgram& p, const QString& id, const QDate& day) {
  QSqlQuery q = p.meteredDb().query(
      "SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDDATA JOIN SINGLECUSTINFO USING (ALIAS) "
      "WHERE SINGLECUSTINFO.SINGLECUSTID = ? AND DATO = ?",
      {id, day.toString(Qt::ISODate)});
  if (!q.next()) return {};
  std::vector<float> v = *kw::session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(),
                                                     q.value(2).toByteArray(), q.value(3).toInt());
  for (float& x : v) x = std::round(x * 10) / 10;
  return v;
}

std::vector<float> Ramp(float first, int count, float step = 1) {
  std::vector<float> v;
  for (int i = 0; i < count; ++i) v.push_back(first + step * static_cast<float>(i));
  return v;
}

// Values from `first` on, blank-separated.
QString Items(int first, int count) {
  QStringList v;
  for (int i = first; i < first + count; ++i) v << QString::number(i);
  return v.join(' ');
}

QStringList Series(const QString& start, const QString& stop, const QString& values) {
  return {"##START-MESSAGE",        "##TIME-SERIES", "#REFERENCE=METER.1",
          "#START=" + start,        "#STOP=" + stop, "#STEP=0000-00-00.01:00:00",
          "#VALUE=<" + values + ">"};
}

void ImportGs2(MeteredProgram& p, FrmSingleCust& w, const QString& path) {
  p.prompter.answerFiles({path});
  MeteredProgram::ChooseInDialog();
  w.MnuImportGS2TS->trigger();
}

}  // namespace

TEST(PartDaysThroughTheWindow, MonthFilesInEitherOrderAndACorrectionKeepEveryMeteredHour) {
  for (const bool juneFirst : {true, false}) {
    SCOPED_TRACE(juneFirst ? "June, then July" : "July, then June");
    MeteredProgram p;
    FrmSingleCust& w = p.open();
    // Monthly exports in normal time: June's last value is hour 1 of 1 July in summer time,
    // July's first values are its hours 2–24.
    const QString june = p.write("june.gs2", Series("2005-06-30.00:00:00", "2005-07-01.00:00:00", Items(1, 24)));
    const QString july = p.write("july.gs2", Series("2005-07-01.00:00:00", "2005-07-02.00:00:00", Items(101, 24)));
    ImportGs2(p, w, juneFirst ? june : july);
    ImportGs2(p, w, juneFirst ? july : june);
    std::vector<float> day{24};
    for (const float v : Ramp(101, 23)) day.push_back(v);
    EXPECT_EQ(StoredDay(p, "METER", QDate(2005, 7, 1)), day);

    // A correction of 10:00–16:00 on 1 July (09:00–15:00 normal time) replaces those six hours.
    ImportGs2(p, w, p.write("fix.gs2", Series("2005-07-01.09:00:00", "2005-07-01.15:00:00", Items(501, 6))));
    for (int h = 10; h < 16; ++h) day[static_cast<size_t>(h)] = static_cast<float>(491 + h);
    EXPECT_EQ(StoredDay(p, "METER", QDate(2005, 7, 1)), day);
    EXPECT_TRUE(p.prompter.allAnswered());
  }
}

TEST(PartDaysThroughTheWindow, ALoggerImportDrawsItsPartDaysAtTheirEnergy) {
  MeteredProgram p;
  FrmSingleCust& w = p.open();
  // 2 A from 14:00 on 7 March for 30 hours: 10 hours of 0.46 kWh/h that day, 20 the next.
  QStringList hobo{"Date Time\tCurrent"};
  for (int h = 0; h < 30; ++h)
    hobo << kw::session::WallClock(QDate(2004, 3, 7), QTime(14, 0)).addSecs(h * 3600).toString("MM/dd/yy HH:mm") +
                "\t2";
  p.prompter.answerFiles({p.write("hobo.txt", hobo)});
  MeteredProgram::ChooseInDialog();
  w.MnuImportHobo->trigger();
  std::vector<kw::gui::common::FrmGraph*> graphs;
  for (auto* g : p.frame.findChildren<kw::gui::common::FrmGraph*>()) {
    if (g->windowTitle().contains("Metered load for id: HOBO-1/2004-03-7")) graphs.push_back(g);
  }
  ASSERT_EQ(graphs.size(), 1u) << p.prompter.messages().join('\n').toStdString();
  const auto& plot = graphs.front()->plot();
  ASSERT_EQ(plot.PointCount, 2);
  EXPECT_NEAR(plot.y(1, 1), 4.6, 1e-3);
  EXPECT_NEAR(plot.y(1, 2), 9.2, 1e-3);
}

TEST(PartDaysThroughTheWindow, AQuarterHourPveExportReadsBackWhole) {
  const QDate day(2005, 3, 2);
  // Half steps, which the export's one decimal writes exactly.
  const std::vector<float> quarters = Ramp(0, 96, 0.5f);
  MeteredProgram p(true, 15, [&](kw::session::Connection& db) {
    kw::test::AddCustomer(db, "Q", 3);
    kw::test::AddDays(db, "Q", 3, day, 2, quarters);
  });
  FrmSingleCust& w = p.open();
  const QString path = p.env.path("q.txt");
  const int row =
      static_cast<int>(MeteredProgram::ColumnTexts(*w.TDBGrid1, w.TDBGrid1->ColumnIndex("SINGLECUSTID")).indexOf("Q"));
  w.TDBGrid1->SelectRows({row});
  p.prompter.answerFile(path);
  emit w.MnuExportPVE->triggered();

  p.prompter.answer(Button::Yes);
  w.Command3->click();  // "Delete selected data"
  ASSERT_TRUE(StoredDay(p, "Q", day).empty());

  p.prompter.answerDefault().answerFiles({path});
  emit w.MnuImportTresan->triggered();
  for (const QDate& d : {day, day.addDays(1)}) EXPECT_EQ(StoredDay(p, "Q", d), quarters) << d.day();
  EXPECT_TRUE(p.prompter.allAnswered()) << p.prompter.messages().join('\n').toStdString();
}

// A blank cell of a cabin file or an empty hour of a load-shape database gives no value: a day
// stored before keeps its hour there, a day not stored yet holds -100 in it.
TEST(PartDaysThroughTheWindow, BlankCabinAndEShapesCellsKeepTheStoredHours) {
  const QDate stored(2005, 1, 1), fresh(2005, 1, 2);
  const std::vector<float> sevens(24, 7);
  MeteredProgram p(true, 60, [&](kw::session::Connection& db) {
    kw::test::AddCustomer(db, "CAB", 1);
    kw::test::AddDays(db, "CAB", 1, stored, 1, sevens);
    kw::test::AddCustomer(db, "SHAPE", 2);
    kw::test::AddDays(db, "SHAPE", 2, stored, 1, sevens);
  });
  FrmSingleCust& w = p.open();
  // Each day gives 1 … 24, hour 6 blank.
  std::vector<float> kept = Ramp(1, 24), missing = Ramp(1, 24);
  kept[5] = 7;
  missing[5] = -100;

  QByteArray cabin("head\r\n");
  for (int d = 0; d < 2; ++d) {
    for (int h = 1; h <= 24; ++h) cabin += h == 6 ? QByteArray(7, ' ') : QByteArray::number(h).rightJustified(7, ' ');
    cabin += "\r\n";
  }
  kw::test::WriteFileBytes(p.env.path("X501CAB.dbf"), cabin);
  p.prompter.answerFiles({p.env.path("X501CAB.dbf")});
  emit w.MnuImportHytte->triggered();
  EXPECT_EQ(StoredDay(p, "CAB", stored), kept) << p.prompter.messages().join('\n').toStdString();
  EXPECT_EQ(StoredDay(p, "CAB", fresh), missing);

  {
    kw::session::Connection shapes;
    shapes.create(p.env.path("National.db"));
    shapes.exec("CREATE TABLE RegShapeIndex (ShapeID, SectID, RegID, SegID, ProtoID, ShapeDesc)");
    shapes.exec("CREATE TABLE tblRegions (RegID, Region, MarketID)");
    shapes.exec("CREATE TABLE tblSegments (SegID, Segment, SectID)");
    QStringList hours;
    for (int h = 1; h <= 24; ++h) hours << QString("HR%1").arg(h, 2, 10, QChar('0'));
    shapes.exec("CREATE TABLE RegShapes (Dt, ShapeID, " + hours.join(", ") + ")");
    shapes.exec("INSERT INTO RegShapeIndex VALUES ('SHAPE', 'C', 1, 'OFFC', 1, 'Office')");
    shapes.exec("INSERT INTO tblRegions VALUES (1, 'Texas', 'TX')");
    shapes.exec("INSERT INTO tblSegments VALUES ('OFFC', 'Offices', 'C')");
    for (const QDate& day : {stored, fresh}) {
      shapes.exec("INSERT INTO RegShapes VALUES ('" + day.toString(Qt::ISODate) + "', 'SHAPE', " +
                  kw::test::HourValues(1, ", ").replace(", 6,", ", NULL,") + ")");
    }
  }
  p.prompter.answerFile(p.env.path("National.db")).answer(Button::Yes);
  emit w.MnuImporteShapes->triggered();
  EXPECT_EQ(p.prompter.messages().value(p.prompter.messages().size() - 1),
            "2 records are updated in SINGLECUSTOMER\n1 empty hour values are stored as missing.\n1 empty hour values "
            "keep the value stored before.");
  EXPECT_EQ(StoredDay(p, "SHAPE", stored), kept);
  EXPECT_EQ(StoredDay(p, "SHAPE", fresh), missing);
  EXPECT_TRUE(p.prompter.allAnswered());
}

// A day of quarter hours in an hourly case whose first 41 are missing: the graphs and the monthly
// table count the 55 measured quarter hours of 4 kWh/h (55 kWh, hour 11 three quarters of it)
// before the day is brought to hours; an hourly day beside it counts as before.
TEST(PartDaysThroughTheWindow, AFinerPartDayCountsEveryMeasuredInterval) {
  const QDate day(2004, 1, 14);
  std::vector<float> quarters(96, 4.0f);
  std::fill_n(quarters.begin(), 41, -100.0f);
  std::vector<float> hours(24, 1.0f);
  std::fill_n(hours.begin(), 2, -100.0f);
  MeteredProgram p(true, 60, [&](kw::session::Connection& db) {
    kw::test::AddCustomer(db, "Q", 3, {{"EAN", "7"}, {"NAME", "Quarters"}});
    kw::test::AddDays(db, "Q", 3, day, 1, quarters);
    kw::test::AddDays(db, "Q", 3, day.addDays(1), 1, hours);
  });
  FrmSingleCust& w = p.open();
  const int row =
      static_cast<int>(MeteredProgram::ColumnTexts(*w.TDBGrid1, w.TDBGrid1->ColumnIndex("SINGLECUSTID")).indexOf("Q"));
  w.TDBGrid1->SetCurrentCell(row, 0);
  const auto drawn = [&](QAction* menu) {
    p.prompter.answer(Button::No);  // "Should estimated values be removed?"
    menu->trigger();
    const auto graphs = p.frame.findChildren<kw::gui::common::FrmGraph*>();
    EXPECT_FALSE(graphs.isEmpty());
    return graphs.isEmpty() ? kw::common::GraphPlot{} : graphs.back()->plot();
  };
  const kw::common::GraphPlot perDay = drawn(w.MnuAnnualGraph);
  ASSERT_EQ(perDay.PointCount, 2);
  EXPECT_NEAR(perDay.y(1, 1), 55, 1e-2);
  EXPECT_NEAR(perDay.y(1, 2), 22, 1e-2);
  const kw::common::GraphPlot perInterval = drawn(w.MnuGraphPerInterval);
  ASSERT_EQ(perInterval.PointCount, 48);
  EXPECT_EQ(perInterval.y(1, 10), 0);
  EXPECT_NEAR(perInterval.y(1, 11), 3, 1e-2);
  EXPECT_NEAR(perInterval.y(1, 12), 4, 1e-2);
  EXPECT_EQ(perInterval.y(1, 26), 0);
  EXPECT_NEAR(perInterval.y(1, 27), 1, 1e-2);

  w.TDBGrid1->SelectRows({row});
  w.Command7->click();  // "Månedsforbruk"
  const QStringList cells = QApplication::clipboard()->text().trimmed().split('\t');
  ASSERT_EQ(cells.size(), 17);
  EXPECT_NEAR(cells[5].toDouble(), 77, 1e-2) << "January: 55 + 22";
  EXPECT_TRUE(p.prompter.allAnswered()) << p.prompter.messages().join('\n').toStdString();
}
