#include "gui/reference/frm_climate.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QStyle>
#include <cmath>

#include "climate_files.h"
#include "excel_files.h"
#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "reference/climate_graphs.h"
#include "reference_fixture.h"
#include "session/format.h"

using kw::gui::reference::FrmClimate;
using kw::test::Button;

namespace {

constexpr float kNone = NAN;

class ClimateWindow : public kw::test::ReferenceWindowTest {
 protected:
  ClimateWindow() {
    f.addClimate("6910", "Oslo");
    f.addClimate("6911", "Bergen");
    f.addClimate("69100", "Long id");
    f.addClimate("6100", "");
    f.addClimate("7000", "Tromso");
    // Oslo: 28 February to 6 March 2005 without 1 to 5 March; Bergen: three days.
    f.addTemperatures("6910", QDate(2005, 2, 28), {1, kNone, kNone, kNone, kNone, kNone, 2});
    f.addTemperatures("6911", QDate(2005, 1, 1), {-1, -2, -3});
    f.s.Case.CurrentClimateId = "6911";
  }
  FrmClimate* Open() { return windows().ShowClimate(f.s); }
  int Row(const FrmClimate* w, const QString& id) { return Column(*w->TDBGrid1, "CLIMATEID").indexOf(id); }
  void Choose(FrmClimate* w, const QString& id) { w->TDBGrid1->SetCurrentCell(Row(w, id), 0); }
  int Days(const QString& id) {
    return f.db().scalar("SELECT COUNT(*) FROM CLIMATEDATA WHERE CLIMATEID = ?", {id}).toInt();
  }
  QString WriteFile(const QString& name, const QString& text) {
    const QString path = f.env.path(name);
    EXPECT_TRUE(kw::test::WriteFileBytes(path, text.toUtf8()));
    return path;
  }
  // Imports days of a new station ("date<tab>temperature" each) through File > Import, naming the
  // station when asked, and makes its row current.
  void ImportStation(FrmClimate* w, const QString& id, const QString& name, const QStringList& days) {
    QString text = "CLIMATEID\tDATE\tTEMPERATURE\r\n";
    for (const QString& day : days) text += id + "\t" + day + "\r\n";
    prompter().answerFile(WriteFile(id + ".txt", text)).answer(Button::Ok).answerText(name);
    w->MnuImport->trigger();
    Choose(w, id);
    ASSERT_EQ(w->CurrentStationId(), id);
  }
  // A station's rows as stored, every digit of the temperature shown.
  QStringList StoredRows(const QString& id) {
    QStringList rows;
    QSqlQuery q = f.db().query("SELECT DATE, TEMPERATURE FROM CLIMATEDATA WHERE CLIMATEID = ? ORDER BY DATE", {id});
    while (q.next()) rows << q.value(0).toString() + "=" + QString::number(q.value(1).toDouble(), 'g', 17);
    return rows;
  }
  QStringList OpenWindows() {
    QStringList titles;
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList()) titles << sub->widget()->windowTitle();
    return titles;
  }
};

}  // namespace

TEST_F(ClimateWindow, OpensOnTheCurrentStationWithItsDays) {
  FrmClimate* w = Open();
  EXPECT_EQ(w->windowTitle(), "Climate data");
  EXPECT_TRUE(w->parentWidget()->isMaximized());
  EXPECT_EQ(w->CurrentStationId(), "6911");
  EXPECT_EQ(w->TDBGrid2->RowCount(), 3);
  EXPECT_FALSE(w->TDBGrid2->ColumnVisible(w->TDBGrid2->ColumnIndex("CLIMATEID")));
  // Every menu item in place, two of them hidden.
  const std::pair<const char*, const char*> items[] = {{"MnuExport", "Export"},
                                                       {"MnuImport", "Import"},
                                                       {"MnuImportXMLFile", "Import XML file"},
                                                       {"MnuImportHour", "Import and convert from hour data"},
                                                       {"MnuImportSpec1", "Import special 1"},
                                                       {"MnuImportSpec2", "Import special 2"},
                                                       {"MnuImpExcel", "Import from Excel"},
                                                       {"MnuImportGelmor", "Import from Gelmor"},
                                                       {"MnuPrint", "Print"},
                                                       {"MnuEnd", "Exit"},
                                                       {"MnuCopy", "Copy"},
                                                       {"MnuPaste", "Paste"},
                                                       {"MnuCopyStationData", "Copy from one station to an other"},
                                                       {"MnuEditCoefficients", "Edit Climate Coefficients"},
                                                       {"MnuSpreadsheet", "Spreadsheet"},
                                                       {"MnuUpdate", "Update"},
                                                       {"MnuEstimateAverage", "Average"},
                                                       {"MnuDegreeDays", "Degree days"},
                                                       {"MnuMonthAverage", "Month average"},
                                                       {"MnuGraph", "Graph"},
                                                       {"mnuHelp", "Help"}};
  QStringList waiting;
  for (const auto& [name, caption] : items) {
    const QAction* a = w->findChild<QAction*>(name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_EQ(a->text(), caption) << name;
    if (!a->isEnabled()) waiting << name;
  }
  EXPECT_EQ(waiting, QStringList({"MnuImportSpec1", "MnuImportSpec2", "mnuHelp"}));  // hidden or without help
  EXPECT_FALSE(w->MnuImportSpec1->isVisible());
  QWidget* cells = w->TDBGrid1->view()->viewport();
  EXPECT_EQ(cells->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, cells), 100);
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // A current station without a station row: the grid stands after its rows, the days show.
  f.addTemperatures("NOROW", QDate(2005, 1, 1), {5});
  f.s.Case.CurrentClimateId = "NOROW";
  w = Open();
  EXPECT_EQ(w->CurrentStationId(), "");
  EXPECT_EQ(w->TDBGrid2->RowCount(), 1);
}

TEST_F(ClimateWindow, FilterBarTakesWildcardsStartsAndExactTexts) {
  FrmClimate* w = Open();
  struct Case {
    const char* field;
    const char* text;
    QStringList shown;  // ids, sorted
  };
  const Case cases[] = {{"CLIMATEID", "6*", {"6100", "6910", "69100", "6911"}},
                        {"CLIMATEID", "69", {"6910", "69100", "6911"}},
                        {"CLIMATEID", "6910 ", {"6910"}},
                        {"NAME", "   ", {"6100"}},
                        {"CLIMATEID", "69%0", {"6910", "69100"}}};
  for (const Case& c : cases) {
    TypeFilter(*w->TDBGrid1, c.field, c.text);
    QStringList shown = Column(*w->TDBGrid1, "CLIMATEID");
    shown.sort();
    EXPECT_EQ(shown, c.shown) << c.field << " '" << c.text << "'";
    TypeFilter(*w->TDBGrid1, c.field, "");
  }
  // Two filled cells are joined.
  TypeFilter(*w->TDBGrid1, "CLIMATEID", "69");
  TypeFilter(*w->TDBGrid1, "NAME", "B");
  EXPECT_EQ(Column(*w->TDBGrid1, "CLIMATEID"), QStringList{"6911"});
}

TEST_F(ClimateWindow, TheTipTellsTheStoredPeriodAndItsGaps) {
  FrmClimate* w = Open();
  const auto tip = [&](const QString& id) {
    return w->TDBGrid1->view()->model()->index(Row(w, id), 1).data(Qt::ToolTipRole).toString();
  };
  EXPECT_EQ(tip("6911"), "Metered period for Climate Id: 6911 1/1/2005 to 1/3/2005");
  EXPECT_EQ(tip("6910"),
            "Metered period for Climate Id: 6910 2/28/2005 to 3/6/2005\n\n*** Missing periods for 6910\n"
            "Start date of missing period: 3/1/2005\nEnd date of missing period: 3/5/2005\n");
  EXPECT_EQ(tip("7000"), "");
}

TEST_F(ClimateWindow, PeriodBoxesChooseTheDaysAndTheViewKeepsItsStation) {
  FrmClimate* w = Open();
  Choose(w, "6910");
  w->CmdShowTempData->click();
  EXPECT_EQ(w->Text1_0->text(), "2/28/2005");
  EXPECT_EQ(w->Text1_1->text(), "3/6/2005");
  EXPECT_EQ(w->TDBGrid2->RowCount(), 2);
  // A station without days leaves the boxes as they were.
  Choose(w, "7000");
  w->CmdShowTempData->click();
  EXPECT_EQ(w->Text1_0->text(), "2/28/2005");
  EXPECT_EQ(w->TDBGrid2->RowCount(), 0);

  Choose(w, "6911");
  w->Text1_0->setText("1/2/2005");
  w->Text1_1->setText("1/3/2005");
  w->Command8->click();
  EXPECT_EQ(Column(*w->TDBGrid2, "TEMPERATURE"), QStringList({"-2", "-3"}));
  ASSERT_TRUE(TypeNewRow(*w->TDBGrid2, {"DATE", "TEMPERATURE"}, {"1/4/2005", "-4"}));
  EXPECT_EQ(Days("6911"), 4);

  w->Text1_0->setText("the second");
  w->Command8->click();
  EXPECT_EQ(prompter().messages(), QStringList{"THIS IS NOT A DATE."});
  EXPECT_EQ(w->TDBGrid2->RowCount(), 3);
}

TEST_F(ClimateWindow, DeletingAStationCountsItsDays) {
  FrmClimate* w = Open();
  Choose(w, "6910");
  prompter().answer(Button::Ok);
  w->Command2->click();
  EXPECT_EQ(prompter().texts(),
            QStringList(
                {"Do you really want to delete all temperature data from the station (6910)?", "2 records deleted."}));
  EXPECT_EQ(Days("6910"), 0);
  EXPECT_EQ(Row(w, "6910"), -1);
  EXPECT_EQ(Days("6911"), 3);
}

TEST_F(ClimateWindow, DeletingDatesTakesTheStationTheDayGridShows) {
  FrmClimate* w = Open();
  Choose(w, "6910");  // the day grid still shows 6911
  prompter().answer(Button::No).answer(Button::Yes);
  w->Command4->click();
  EXPECT_EQ(w->TDBGrid2->SelBookmarks().size(), 3) << "after No the rows stay selected";
  EXPECT_EQ(Days("6911"), 3);
  w->TDBGrid2->SelectRows({0, 2});
  w->Command4->click();
  EXPECT_EQ(prompter().texts(),
            QStringList({"Do you really want to delete temperature data for selected dates for Climateid 6911",
                         "Do you really want to delete temperature data for selected dates for Climateid 6911",
                         "2 records deleted."}));
  EXPECT_EQ(Column(*w->TDBGrid2, "TEMPERATURE"), QStringList{"-2"});
  EXPECT_EQ(Days("6910"), 2);
  EXPECT_EQ(f.s.Selection.SelectedClimateId, "6911");
}

TEST_F(ClimateWindow, CopyAndUpdateTellWhatTheyWrote) {
  FrmClimate* w = Open();
  Choose(w, "6911");
  prompter().answerDefault();
  w->MnuCopyStationData->trigger();
  prompter().answerText("6911, NEW");
  w->MnuCopyStationData->trigger();
  prompter().answer(Button::Ok).answerText("New station");
  w->MnuUpdate->trigger();
  EXPECT_EQ(prompter().log.front().defaultText, "6911, ");
  EXPECT_EQ(prompter().messages(),
            QStringList({"Give the id of the station to copy to after the id to copy from, separated by a comma.",
                         "Number of rows added:3", "1 rows added in CLIMATE table."}));
  EXPECT_EQ(Days("NEW"), 3);
  // The tip reads the station's days again after they changed.
  EXPECT_EQ(w->StationTip(Row(w, "6911")), "Metered period for Climate Id: 6911 1/1/2005 to 1/3/2005");
}

TEST_F(ClimateWindow, GraphsAndTheSpreadsheetGetTheStationsDays) {
  FrmClimate* w = Open();
  Choose(w, "6910");
  w->Command3->click();
  EXPECT_TRUE(OpenWindows().contains("Graph :Temperature data for Oslo"));
  // A double-click shows the station's days and draws them in place of the graphs open.
  Choose(w, "6911");
  emit w->TDBGrid1->view()->doubleClicked(w->TDBGrid1->view()->model()->index(Row(w, "6911"), 0));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(OpenWindows().filter("Graph :"), QStringList{"Graph :Temperature data for Bergen"});
  EXPECT_EQ(w->Text1_0->text(), "1/1/2005");

  // The Graph menu hands on the day grid's rows, titled for them.
  w->MnuGraph->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "DATE\tTEMPERATURE\r\n2005-01-01\t-1\r\n2005-01-02\t-2\r\n2005-01-03\t-3\r\n");
  EXPECT_EQ(f.s.Graph.GraphTitle, "Temperature data for Bergen");
  EXPECT_EQ(f.s.Graph.GraphYTitle, "Day temperature");
  EXPECT_TRUE(OpenWindows().contains("Spreadsheet"));

  // Degree days replace the spreadsheet's table, and the day grid shows the last year.
  prompter().answerDefault();
  w->MnuDegreeDays->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("CLIMATEID\tYear\tDegree days"));
  auto* sheet = kw::gui::common::SpreadsheetHost::Of(frame).Window();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Grid1->Text(1, 0), "6911");
  EXPECT_EQ(w->DayStation(), "6911");
  EXPECT_EQ(w->TDBGrid2->RowCount(), 3);
}

TEST_F(ClimateWindow, TheGraphDrawsADayMarkedMissingAsADayWithoutATemperature) {
  f.addTemperatures("7000", QDate(2005, 1, 1), {-5, -100, -7});
  FrmClimate* w = Open();
  Choose(w, "7000");
  w->Command3->click();
  const auto graphs = frame.findChildren<kw::gui::common::FrmGraph*>();
  ASSERT_EQ(graphs.size(), 1);
  const kw::common::GraphPlot& plot = graphs.front()->plot();
  ASSERT_EQ(plot.PointCount, 3);
  EXPECT_EQ(std::vector<double>({plot.y(1, 1), plot.y(1, 2), plot.y(1, 3)}), std::vector<double>({-5, 0, -7}));
}

TEST_F(ClimateWindow, ExportWritesTheStationsFile) {
  FrmClimate* w = Open();
  Choose(w, "6911");
  const QString path = f.env.path("Climatedata-6911.txt");
  prompter().answer(Button::Ok).answerFile(path);
  w->MnuExport->trigger();
  EXPECT_EQ(prompter().fileRequests.back().initialName, "Climatedata-6911.txt");
  EXPECT_EQ(prompter().messages(), QStringList{"Text written to file " + path});
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(),
            "CLIMATEID\tDATE\tTEMPERATURE\r\n6911\t1/1/2005\t-1\r\n6911\t1/2/2005\t-2\r\n6911\t1/3/2005\t-3\r\n\r\n");
}

TEST_F(ClimateWindow, AnImportHoldsTheCommandsAndShowsWhatItStored) {
  FrmClimate* w = Open();
  const QString path = f.env.path("days.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("CLIMATEID\tDATE\tTEMPERATURE\r\nNEWS\t2006-01-01\t5\r\n6911\t2005-01-02\t-7\r\n");
  file.close();
  // While the file is read, no other import or station command can start.
  QStringList enabled;
  prompter().onProgress = [&](const kw::test::PromptRecord&) {
    for (QAction* a : {w->MnuImport, w->MnuImportHour, w->MnuImportXMLFile, w->MnuImpExcel, w->MnuImportGelmor,
                       w->MnuImportSpec1, w->MnuImportSpec2, w->MnuPaste, w->MnuUpdate, w->MnuCopyStationData})
      if (a->isEnabled()) enabled << a->objectName();
  };
  prompter().answerFile(path).answer(Button::Ok).answerText("New station");
  w->MnuImport->trigger();
  EXPECT_FALSE(prompter().progressLog().empty());
  EXPECT_EQ(enabled, QStringList());
  EXPECT_TRUE(w->MnuImport->isEnabled());
  EXPECT_EQ(prompter().texts(), QStringList({"2 records are updated in CLIMATEDATA", "Update station table ?",
                                             "1 rows added in CLIMATE table."}));
  // Both grids show the tables as they now are.
  EXPECT_NE(Row(w, "NEWS"), -1);
  EXPECT_EQ(Column(*w->TDBGrid2, "TEMPERATURE"), QStringList({"-1", "-7", "-3"}));
}

TEST_F(ClimateWindow, HourlyImportStoresOnlyAfterYes) {
  FrmClimate* w = Open();
  const QString path = f.env.path("hours.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("date\ttemperature\r\n");  // no station column: the hours are the current station's
  for (int h = 1; h <= 24; ++h)
    file.write(QString("2005-01-%1 %2\t%3\r\n")
                   .arg(h < 24 ? 2 : 3, 2, 10, QChar('0'))
                   .arg(h % 24, 2, 10, QChar('0'))
                   .arg(h)
                   .toUtf8());
  file.close();
  prompter().answerFile(path).answer(Button::No);
  w->MnuImportHour->trigger();
  EXPECT_EQ(prompter().messages(), QStringList{"No records are updated"});
  EXPECT_EQ(Column(*w->TDBGrid2, "TEMPERATURE"), QStringList({"-1", "-2", "-3"}));

  prompter().answerFile(path).answer(Button::Yes);
  w->MnuImportHour->trigger();
  EXPECT_EQ(prompter().messages().mid(1),
            QStringList({"24 records are read from file",
                         "Climate data read from file. New station names must be added manually"}));
  EXPECT_EQ(Column(*w->TDBGrid2, "TEMPERATURE"), QStringList({"-1", "12.5", "-3"}));
}

TEST_F(ClimateWindow, PastingTheExportBackRestoresAStationsDays) {
  FrmClimate* w = Open();
  prompter().answer(Button::Ok);
  const std::optional<QString> exported = kw::reference::ClimateExportText(f.s, "6911");
  ASSERT_TRUE(exported);
  f.db().exec("DELETE FROM CLIMATEDATA WHERE CLIMATEID = '6911'");
  w->TDBGrid2->Rebind();
  EXPECT_EQ(w->StationTip(Row(w, "6911")), "");  // read once without days, then kept until they change
  QApplication::clipboard()->setText(*exported);
  w->MnuPaste->trigger();
  EXPECT_EQ(prompter().messages(), QStringList{"3 records are updated in CLIMATEDATA"});
  EXPECT_EQ(Days("6911"), 3);
  EXPECT_EQ(w->StationTip(Row(w, "6911")), "Metered period for Climate Id: 6911 1/1/2005 to 1/3/2005");
  EXPECT_EQ(Column(*w->TDBGrid2, "TEMPERATURE"), QStringList({"-1", "-2", "-3"}));
}

TEST_F(ClimateWindow, HourlyImportStoresWholeDaysOnly) {
  FrmClimate* w = Open();  // the day grid shows 6911: -1, -2 and -3 on 1 to 3 January 2005
  // Hour h of 4 January holds h - 10 (mean (276 - 240) / 24 = 1.5), of 5 January 2 h (mean 23).
  QString fourth = "date\ttemperature\r\n", fifth;
  for (int h = 0; h < 24; ++h) {
    fourth += QString("2005-01-04 %1\t%2\r\n").arg(h, 2, 10, QChar('0')).arg(h - 10);
    fifth += QString("2005-01-05 %1\t%2\r\n").arg(h, 2, 10, QChar('0')).arg(2 * h);
  }
  struct Case {
    const char* file;
    QString text;
    QStringList shown;
    QString told;
  };
  const Case cases[] = {
      {"whole days", fourth + fifth, {"-1", "-2", "-3", "1.5", "23"}, "48 records are read from file"},
      // Cut at noon of 5 January: 4 January alone is whole, and 5 January, lacking the eleven hours
      // after the file's end, is named and not stored.
      {"cut at noon",
       fourth + fifth.left(fifth.indexOf("2005-01-05 13")),
       {"-1", "-2", "-3", "1.5"},
       "37 records are read from file\nDays the file begins or ends within, lacking more than 6 hours: 1, the "
       "first " +
           kw::session::GeneralDate(QDate(2005, 1, 5)) + "; they are not stored."},
  };
  for (const Case& c : cases) {
    f.db().exec("DELETE FROM CLIMATEDATA WHERE DATE > '2005-01-03'");
    prompter().clearLog();
    prompter().answerFile(WriteFile("hours.txt", c.text)).answer(Button::Yes);
    w->MnuImportHour->trigger();
    EXPECT_EQ(prompter().messages(),
              QStringList({c.told, "Climate data read from file. New station names must be added manually"}))
        << c.file;
    EXPECT_EQ(Column(*w->TDBGrid2, "TEMPERATURE"), c.shown) << c.file;
  }
}

// 4 to 9 January 2005 by hand: 4 January the hours 0, 1, … 23 (mean 11.5); 5 January missing;
// 6 January 23 hours of 10 and one of -100 (10, not 5.4, and named as lacking an hour); 7 January
// missing too; 8 January every hour -100 (no measured hour: a day without a temperature, -100, and
// named); 9 January twice 4 January (23). The same hours numbered 0 to 23 and 1 to 24 store the same
// days.
TEST_F(ClimateWindow, HourlyImportKeepsDaysAroundAGapAndLeavesMissingHoursOut) {
  FrmClimate* w = Open();  // the day grid shows 6911: -1, -2 and -3 on 1 to 3 January 2005
  std::vector<float> rise(24), twice(24), tens(24, 10), marks(24, -100);
  for (int h = 0; h < 24; ++h) {
    rise[static_cast<size_t>(h)] = static_cast<float>(h);
    twice[static_cast<size_t>(h)] = 2.0f * static_cast<float>(h);
  }
  tens[5] = -100;
  for (const bool fromOne : {false, true}) {
    SCOPED_TRACE(fromOne ? "1-24" : "0-23");
    f.db().exec("DELETE FROM CLIMATEDATA WHERE DATE > '2005-01-03'");
    prompter().clearLog();
    const QString text = kw::test::HourlyClimateText(QDate(2005, 1, 4), {rise, {}, tens, {}, marks, twice}, fromOne);
    prompter().answerFile(WriteFile("hours.txt", text)).answer(Button::Yes);
    w->MnuImportHour->trigger();
    EXPECT_EQ(prompter().messages(),
              QStringList({"96 records are read from file\nDays lacking up to 6 hours: 1, the first " +
                               kw::session::GeneralDate(QDate(2005, 1, 6)) +
                               "; each is stored as the mean of the hours it holds.\nDays lacking more than 6 hours: "
                               "1, the first " +
                               kw::session::GeneralDate(QDate(2005, 1, 8)) +
                               "; they are stored as days without a temperature (-100).",
                           "Climate data read from file. New station names must be added "
                           "manually"}));
    EXPECT_EQ(Column(*w->TDBGrid2, "DATE"), QStringList({"2005-01-01", "2005-01-02", "2005-01-03", "2005-01-04",
                                                         "2005-01-06", "2005-01-08", "2005-01-09"}));
    EXPECT_EQ(Column(*w->TDBGrid2, "TEMPERATURE"), QStringList({"-1", "-2", "-3", "11.5", "10", "-100", "23"}));
  }
}

// A station year of hours whose file lacks some here and there (the hour 02:00–03:00 of 5 March,
// the last hour of 10 April, eight hours of 1 June) stores every day, each day lacking hours as the
// mean of those it holds, 1 June as a day without a temperature, and the closing message says which
// days lacked hours, in either numbering.
TEST_F(ClimateWindow, AnHourlyYearLackingHoursStoresItsDaysAndSaysWhichLackedThem) {
  FrmClimate* w = Open();
  const QDate first(2025, 1, 1);
  std::vector<float> rise(24);
  for (int h = 0; h < 24; ++h) rise[static_cast<size_t>(h)] = static_cast<float>(h);
  std::vector<std::vector<float>> year(365, rise);
  const auto slot = [&](const QDate& d, int h) -> float& {
    return year[static_cast<size_t>(first.daysTo(d))][static_cast<size_t>(h)];
  };
  slot({2025, 3, 5}, 2) = NAN;
  slot({2025, 4, 10}, 23) = NAN;
  for (int h = 8; h < 16; ++h) slot({2025, 6, 1}, h) = NAN;
  for (const bool fromOne : {false, true}) {
    SCOPED_TRACE(fromOne ? "1-24" : "0-23");
    f.db().exec("DELETE FROM CLIMATEDATA WHERE DATE > '2005-01-03'");
    prompter().clearLog();
    const QString text = kw::test::HourlyClimateText(first, year, fromOne);
    prompter().answerFile(WriteFile("hours.txt", text)).answer(Button::Yes);
    w->MnuImportHour->trigger();
    EXPECT_EQ(
        prompter().messages(),
        QStringList({QString::number(text.count('\n') - 1) + " records are read from file\n" +
                         "Days lacking up to 6 hours: 2, the first " + kw::session::GeneralDate(QDate(2025, 3, 5)) +
                         "; each is stored as the mean of the hours it holds.\n"
                         "Days lacking more than 6 hours: 1, the first " +
                         kw::session::GeneralDate(QDate(2025, 6, 1)) +
                         "; they are stored as days without a temperature (-100).",
                     "Climate data read from file. New station names must be added manually"}));
    EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM CLIMATEDATA WHERE DATE >= '2025-01-01'").toInt(), 365);
    EXPECT_NEAR(f.db().scalar("SELECT TEMPERATURE FROM CLIMATEDATA WHERE DATE = '2025-03-05'").toDouble(), 11.9, 1e-6);
    EXPECT_NEAR(f.db().scalar("SELECT TEMPERATURE FROM CLIMATEDATA WHERE DATE = '2025-04-10'").toDouble(), 11, 1e-6);
    EXPECT_EQ(f.db().scalar("SELECT TEMPERATURE FROM CLIMATEDATA WHERE DATE = '2025-06-01'").toDouble(), -100);
  }
}

TEST_F(ClimateWindow, DaysMarkedMissingCountAsMissingInTheStatistics) {
  FrmClimate* w = Open();
  ImportStation(w, "MARK", "Marked",
                {"2005-01-01\t5", "2005-01-02\t5", "2005-01-03\t-100", "2005-01-04\t8", "2005-03-01\t-100",
                 "2005-07-01\t12", "2006-01-01\t-3", "2006-01-02\t-100", "2006-01-03\t4"});

  // 2005: January 12 + 12 + 9 = 33 degree days (the mark would add 117), 12 in July is above 11;
  // the lowest of the means of 5, 5, 8 and 12 taken cyclically is (5 + 5 + 8) / 3 = 6 (the mark
  // would give (5 + 5 - 100) / 3 = -30); 365 - 4 = 361 missing; average 30 / 365.
  // 2006: 20 + 13 = 33; two measured days, so 99; 363 missing; average 1 / 365.
  prompter().answerDefault();
  w->MnuDegreeDays->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "CLIMATEID\tYear\tDegree days\tLowest temperature\tMissing days\tAverage\r\n"
            "MARK\t2005\t33.\t6.\t361\t0.08219178\r\n"
            "MARK\t2006\t33.\t99.\t363\t0.002739726\r\n");

  // Months: January 2005 (5 + 5 + 8) / 3 = 6 (the mark would give -20.5); March holds only a
  // mark and is no month; July 12; January 2006 (-3 + 4) / 2 = 0.5.
  w->Text1_0->setText("*");
  w->MnuMonthAverage->trigger();
  const auto graphs = frame.findChildren<kw::gui::common::FrmGraph*>();
  ASSERT_EQ(graphs.size(), 1);
  const kw::common::GraphPlot& plot = graphs.front()->plot();
  EXPECT_EQ(plot.PointLabels, QStringList({"January 2005", "July 2005", "January 2006"}));
  ASSERT_EQ(plot.PointCount, 3);
  EXPECT_EQ(std::vector<double>({plot.y(1, 1), plot.y(1, 2), plot.y(1, 3)}), std::vector<double>({6, 12, 0.5}));

  // The average year: 1 January (5 - 3) / 2 = 1, 2 January 5 (2006 marked), 3 January 4 (2005
  // marked; with the mark (4 - 100) / 2 = -48), 4 January 8, 1 July 12; 1 March, marked in its
  // only year, gets no day.
  prompter().clearLog();
  prompter().answerDefault().answerText("Marked average");
  w->MnuEstimateAverage->trigger();
  EXPECT_EQ(prompter().messages(), QStringList{"5 records inserted."});
  EXPECT_EQ(StoredRows("MARK-ave"),
            QStringList({"2005-01-01=1", "2005-01-02=5", "2005-01-03=4", "2005-01-04=8", "2005-07-01=12"}));
}

TEST_F(ClimateWindow, AfterAverageTheExportTakesTheStationStillCurrent) {
  FrmClimate* w = Open();
  Choose(w, "6911");
  prompter().answerDefault().answerText("Bergen average");
  w->MnuEstimateAverage->trigger();
  EXPECT_EQ(w->CurrentStationId(), "6911");
  EXPECT_NE(Row(w, "6911-ave"), -1);

  const QString path = f.env.path("Climatedata-6911.txt");
  prompter().clearLog();
  prompter().answer(Button::Ok).answerFile(path);
  w->MnuExport->trigger();
  EXPECT_EQ(prompter().texts(),
            QStringList({"A copy of climatedata from the station 6911 will be made.", "Text written to file " + path}));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(),
            "CLIMATEID\tDATE\tTEMPERATURE\r\n6911\t1/1/2005\t-1\r\n6911\t1/2/2005\t-2\r\n6911\t1/3/2005\t-3\r\n\r\n");

  // No station current, and a station without days: said, and no file asked for.
  prompter().clearLog();
  w->TDBGrid1->SetCurrentCell(w->TDBGrid1->RowCount(), 0);
  w->MnuExport->trigger();
  Choose(w, "7000");
  w->MnuExport->trigger();
  EXPECT_EQ(prompter().texts(),
            QStringList({"Select the station to export.", "There are no temperature data for 7000."}));
  EXPECT_TRUE(prompter().fileRequests.empty());
}

TEST_F(ClimateWindow, AnExportedStationImportsBackToTheSameRows) {
  FrmClimate* w = Open();
  // Days as the imports store them: one decimal, both ends of the range, the missing mark.
  ImportStation(w, "RT", "Round trip",
                {"2005-12-30\t-100", "2005-12-31\t150", "2006-01-01\t-0.1", "2006-01-02\t0.05", "2006-01-03\t12.34",
                 "2006-01-04\t-35.75", "2006-01-05\t0", "2006-01-06\t99.9"});
  const QStringList stored = StoredRows("RT");
  ASSERT_EQ(stored.size(), 8);
  const QString path = f.env.path("Climatedata-RT.txt");
  prompter().answer(Button::Ok).answerFile(path);
  w->MnuExport->trigger();
  f.db().exec("DELETE FROM CLIMATEDATA WHERE CLIMATEID = 'RT'");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QApplication::clipboard()->setText(QString::fromUtf8(file.readAll()));
  prompter().clearLog();
  w->MnuPaste->trigger();
  EXPECT_EQ(prompter().messages(), QStringList{"8 records are updated in CLIMATEDATA"});
  EXPECT_EQ(StoredRows("RT"), stored);
}

// The export proposes a file name, never a path, whatever the station id holds; a file that cannot
// be written is named and said not written.
TEST_F(ClimateWindow, TheExportProposesANameAndNamesAFileItCouldNotWrite) {
  f.addClimate("A/B", "Slashed");
  f.addTemperatures("A/B", QDate(2005, 1, 1), {1});
  FrmClimate* w = Open();
  Choose(w, "A/B");
  prompter().answer(Button::Ok).cancel();
  w->MnuExport->trigger();
  EXPECT_EQ(prompter().fileRequests.back().initialName, "Climatedata-A_B.txt");

  const QString path = f.env.path("missing/Climatedata-A_B.txt");
  prompter().clearLog();
  prompter().answer(Button::Ok).answerFile(path);
  w->MnuExport->trigger();
  ASSERT_EQ(prompter().messages().size(), 1);
  EXPECT_TRUE(prompter().messages()[0].startsWith("The file " + path + " was not written: "))
      << prompter().messages()[0].toStdString();
  EXPECT_FALSE(QFile::exists(path));
}
