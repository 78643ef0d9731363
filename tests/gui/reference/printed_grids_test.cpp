// The class-name and calendar windows print every row of their grids, and their names stand
// whole on screen.

#include <gtest/gtest.h>

#include <QPrinter>
#include <QStyle>

#include "gui/reference/frm_calendar.h"
#include "gui/reference/frm_classification.h"
#include "pdf_text.h"
#include "reference_fixture.h"

namespace kw::test {
namespace {

class PrintedGrids : public ReferenceWindowTest {
 protected:
  // Every text of the printed pages.
  template <typename Window>
  QStringList Printed(Window& w) {
    const QString pdf = f.env.path("printed.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(w.PrintTo(printer));
    QStringList texts;
    for (const QStringList& page : PdfPageTexts(pdf)) texts << page;
    return texts;
  }
  // Whether each text of a column stands whole in it.
  static void ExpectWhole(const gui::session::DataGrid& grid, const QString& field) {
    const int c = grid.ColumnIndex(field);
    ASSERT_GE(c, 0) << field.toStdString();
    const QFontMetrics metrics(grid.view()->font());
    const int margin = grid.view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid.view()) + 1;
    for (int row = 0; row < grid.RowCount(); ++row)
      EXPECT_LE(metrics.horizontalAdvance(grid.Text(row, c)) + 2 * margin, grid.ColumnWidth(c))
          << grid.Text(row, c).toStdString();
  }
};

TEST_F(PrintedGrids, TheClassWindowPrintsEveryClassWithItsNameWhole) {
  const QStringList names = {"Households with electric heating",
                             "Households, district or wood heating",
                             "Cabins and holiday homes",
                             "Offices, low voltage",
                             "Shops",
                             "Street lighting"};
  for (int k = 0; k < names.size(); ++k)
    AddRow(f.db(), "TOTALLOADCLASS",
           {{"COUNTRYID", "NO"}, {"TOTALLOADCLASSID", QStringLiteral("CLASS%1").arg(k + 1)}, {"NAME", names[k]}});
  AddRow(f.db(), "ENDUSECLASS",
         {{"COUNTRYID", "NO"}, {"No", 1}, {"ENDUSECLASSID", "SPACEHEAT"}, {"NAME", "Space heating"}});
  gui::reference::FrmClassification* w = windows().ShowClassification(f.s);
  ASSERT_NE(w, nullptr);
  ExpectWhole(*w->TDBGrid1, "NAME");
  ExpectWhole(*w->TDBGrid1, "TOTALLOADCLASSID");
  const QStringList printed = Printed(*w);
  for (const QString& text :
       names + QStringList{"Space heating", "Total load classification", "End use classification"})
    EXPECT_TRUE(printed.contains(text)) << text.toStdString();
}

TEST_F(PrintedGrids, TheCalendarPrintsEveryMonth) {
  f.addDaytype("WORKDAY", true);
  f.addSeason("WINTER", true);
  f.addSeason("SHOULDER");
  for (int month = 1; month <= 12; ++month)
    f.addSeasonPeriod(month, month % 3 ? "WINTER" : "SHOULDER", QStringLiteral("Month %1").arg(month));
  gui::reference::FrmCalendar* w = windows().ShowCalendar(f.s);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->TDBGrid1->RowCount(), 12);
  const QStringList printed = Printed(*w);
  for (int month = 1; month <= 12; ++month) EXPECT_TRUE(printed.contains(QString::number(month))) << month;
  EXPECT_EQ(printed.count("SHOULDER"), 4 + 1) << "four months and the season's own row";
  for (const char* caption : {"Season Definition", "Month type allocation", "Special dates"})
    EXPECT_TRUE(printed.contains(caption)) << caption;
}

// Names of up to fifty characters, typed into every calendar grid that names its rows, show
// whole on screen and print whole, as do the ids that tell seasons and day types apart.
TEST_F(PrintedGrids, TheCalendarShowsAndPrintsEveryNameWhole) {
  const QString season = "Long winter season of the inland stations, Nordby";
  const QString daytype = "Working day of the schools and offices, Nordby 2";
  f.addDaytype("SCHOOLWORKDAY_LONG", true, daytype);
  f.addSeason("WINTER_INLAND_LONG", true);
  f.db().exec("UPDATE SEASONDEF SET NAME = ?", {season});
  f.addSeasonPeriod(1, "WINTER_INLAND_LONG", "January of the long winter of the inland stations");
  const QStringList holidays = {
      "Constitution day and the national day of festivity", "Ascension day, moved with the Easter of the year",
      "The day of the local council's yearly main meeting", "Weekday allocation of the schools' working days"};
  AddRow(f.db(), "FHOLIDAY",
         {{"COUNTRYID", "NO"}, {"MONTH", 5}, {"DAY", 17}, {"DAYTYPEID", "SCHOOLWORKDAY_LONG"}, {"NAME", holidays[0]}});
  AddRow(f.db(), "DHOLIDAY",
         {{"COUNTRYID", "NO"}, {"DAYINTERVAL", 39}, {"DAYTYPEID", "SCHOOLWORKDAY_LONG"}, {"NAME", holidays[1]}});
  AddRow(f.db(), "XHOLIDAY",
         {{"COUNTRYID", "NO"}, {"DATE", "2025-06-02"}, {"DAYTYPEID", "SCHOOLWORKDAY_LONG"}, {"NAME", holidays[2]}});
  AddRow(f.db(), "DAYTYPE",
         {{"COUNTRYID", "NO"}, {"DAYNO", 1}, {"DAYTYPEID", "SCHOOLWORKDAY_LONG"}, {"NAME", holidays[3]}});
  gui::reference::FrmCalendar* w = windows().ShowCalendar(f.s);
  ASSERT_NE(w, nullptr);
  int named = 0;
  for (const gui::session::DataGrid* grid : w->findChildren<gui::session::DataGrid*>()) {
    SCOPED_TRACE(grid->objectName().toStdString());
    for (const char* field : {"NAME", "SEASONID", "DAYTYPEID", "CALID"}) {
      if (grid->ColumnIndex(field) < 0) continue;
      named += QString(field) == "NAME";
      ExpectWhole(*grid, field);
    }
  }
  EXPECT_EQ(named, 7);
  const QStringList printed = Printed(*w);
  for (const QString& text : holidays + QStringList{season, daytype, "WINTER_INLAND_LONG", "SCHOOLWORKDAY_LONG"})
    EXPECT_TRUE(printed.contains(text)) << text.toStdString();
}

}  // namespace
}  // namespace kw::test
