#include "gui/reference/frm_climate.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QStyle>
#include <cmath>

#include "gui/common/frm_spreadsheet.h"
#include "reference/climate_graphs.h"
#include "reference_fixture.h"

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
