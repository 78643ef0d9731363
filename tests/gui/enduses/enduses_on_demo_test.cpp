// The end-use windows on the demo database: the household with electric heating (HOUSE_EH, tariff
// H1) has four end uses in four classes, with profiles for every load type of the calendar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "enduses/total_graph.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/casesetup/case_setup_windows.h"
#include "gui/casesetup/frm_casedef.h"
#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/customertypes/frm_customer_type.h"
#include "gui/enduses/enduse_host.h"
#include "gui/enduses/frm_calib_enduse.h"
#include "gui/enduses/frm_enduse.h"
#include "gui/enduses/frm_enduse_type.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/reports/report_host.h"
#include "gui/session/form_helpers.h"
#include "session/demo_database.h"
#include "session/format.h"
#include "window_list.h"

namespace kw::test {
namespace {

using gui::enduses::FrmCalibEndUse;
using gui::enduses::FrmEnduseType;

class EndUsesOnDemo : public ::testing::Test {
 protected:
  EndUsesOnDemo() : o(DefaultScreenFontSize()) {}

  ScriptedPrompter& prompter() { return o.env.prompter; }
  session::Connection& db() { return o.session.MainConnection; }
  gui::enduses::EndUseHost& host() { return gui::enduses::EndUseHost::Of(o.frame); }

  // The end-use window of a customer type, opened from its row of the customer-type window.
  FrmEnduseType* OpenEndUses(const QString& customer) {
    o.frame.mainWindow()->Command2->click();
    auto* types = gui::customertypes::CustomerTypeHost::Of(o.frame).CustomerTypes();
    for (int r = 0; r < types->TDBGrid1->RowCount(); ++r) {
      if (types->TDBGrid1->Value(r, "CUSTOMERID").toString() == customer)
        types->ButtonClick(gui::customertypes::FrmCustomerType::kEndUses, r);
    }
    return host().EndUseTypes();
  }
  FrmEnduseType* OpenHouseholdEndUses() { return OpenEndUses("HOUSE_EH"); }
  // The profile editor of the household's first end use, as its "Edit" button opens it.
  gui::enduses::frmEndUse* OpenHouseholdEditor() {
    FrmEnduseType* types = OpenHouseholdEndUses();
    if (!types) return nullptr;
    types->ButtonClick(FrmEnduseType::kEdit, 0);
    return host().ProfileEditor();
  }
  // The graph windows that are open, oldest first.
  QList<gui::common::FrmGraph*> Graphs() {
    QList<gui::common::FrmGraph*> out;
    for (QMdiSubWindow* sub : o.frame.mdiArea()->subWindowList())
      if (auto* g = qobject_cast<gui::common::FrmGraph*>(sub->widget()); g && !g->isHidden()) out << g;
    return out;
  }

  Opened o;
};

// The total graph's average day and energy distribution, per class and per end use; a bad period
// is refused without a graph; none of it touches the case's last estimation.
TEST_F(EndUsesOnDemo, TotalGraphInBothModesAndColumnKinds) {
  ASSERT_TRUE(o.started);
  o.frame.mainWindow()->Command10->click();
  const auto estimation = gui::reports::ReportHost::Of(o.frame).State().LastEstimation;
  ASSERT_NE(estimation, nullptr);
  const int lines = estimation->NumCustomerTypes();

  FrmEnduseType* types = OpenHouseholdEndUses();
  ASSERT_NE(types, nullptr);
  EXPECT_EQ(types->TDBGrid1->RowCount(), 4);
  types->Command8->click();
  FrmCalibEndUse* w = host().TotalGraph();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Total Graph of end uses");
  EXPECT_TRUE(w->Label1->text().contains("Overview of end uses connected to HOUSE_EH Household, electric heating."));
  EXPECT_EQ(w->Combo1->itemText(0), "*");
  EXPECT_EQ(w->Combo1->currentText(), "*");
  EXPECT_EQ(w->Text1->text(), session::GeneralDate(QDate(2025, 1, 1)));
  EXPECT_EQ(w->Text2->text(), "365");
  EXPECT_TRUE(w->Option2->isChecked());
  EXPECT_FALSE(w->Command5->isVisible());

  struct Graph {
    bool detailed;
    QPushButton* button;
    int kind;
    QString yTitle;
    int points;
  };
  const Graph graphs[] = {{false, w->Command3, 5, "W", 24},
                          {true, w->Command3, 5, "W", 24},
                          {false, w->Command4, 6, "%", 1},
                          {true, w->Command4, 6, "%", 1}};
  for (const Graph& g : graphs) {
    SCOPED_TRACE(g.kind * 10 + g.detailed);
    (g.detailed ? w->Option1 : w->Option2)->setChecked(true);
    const auto before = Graphs().size();
    g.button->click();
    ASSERT_EQ(Graphs().size(), before + 1) << prompter().messages().join("\n").toStdString();
    const common::GraphPlot& plot = Graphs().back()->plot();
    EXPECT_EQ(plot.Title, "End-use segmentation for customer type: Household, electric heating");
    EXPECT_EQ(plot.YTitle, g.yTitle);
    EXPECT_EQ(plot.PointCount, g.points);
    EXPECT_EQ(plot.SeriesCount, 4);
    EXPECT_EQ(plot.SeriesNames.contains("Panel heaters"), g.detailed);
    EXPECT_EQ(plot.SeriesNames.contains("Space heating"), !g.detailed);
    if (g.kind == 6) {
      double total = 0;
      for (const double share : plot.Y) total += share;
      EXPECT_GT(total, 90);
      EXPECT_LE(total, 100.001);
    }
  }
  EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join("\n").toStdString();

  // A bad first day or number of days: a message and no graph.
  const auto open = Graphs().size();
  struct Bad {
    QString start, days, message;
  };
  const Bad bad[] = {{"31.13.2025", "365", "The starting date is not a date: 31.13.2025"},
                     {w->Text1->text(), "0", "The number of days is not a positive whole number: 0"},
                     {w->Text1->text(), "ten", "The number of days is not a positive whole number: ten"}};
  for (const Bad& b : bad) {
    prompter().clearLog();
    w->Text1->setText(b.start);
    w->Text2->setText(b.days);
    w->Command3->click();
    EXPECT_EQ(prompter().messages(), QStringList{b.message});
  }
  EXPECT_EQ(Graphs().size(), open);

  // A day type no day of the period has: "No days active" and no graph.
  prompter().clearLog();
  w->Text2->setText("3");
  w->Combo1->addItem("NONE");
  w->Combo1->setCurrentText("NONE");
  w->Command3->click();
  EXPECT_EQ(prompter().messages(), QStringList{"No days active"});
  w->Command4->click();
  EXPECT_EQ(prompter().messages().last(), "The period has no energy consumption to distribute.");
  EXPECT_EQ(Graphs().size(), open);

  EXPECT_EQ(gui::reports::ReportHost::Of(o.frame).State().LastEstimation, estimation);
  EXPECT_EQ(estimation->NumCustomerTypes(), lines);
}

// "Total Graph" clicked for another customer type while the total graph is open: the open window
// turns to that type, its heading, its graphs and its copy alike.
TEST_F(EndUsesOnDemo, TheOpenTotalGraphTurnsToTheTypeOfTheNextClick) {
  ASSERT_TRUE(o.started);
  FrmEnduseType* household = OpenHouseholdEndUses();
  ASSERT_NE(household, nullptr);
  household->Command8->click();
  FrmCalibEndUse* w = host().TotalGraph();
  ASSERT_NE(w, nullptr);
  w->Command3->click();
  ASSERT_EQ(Graphs().size(), 1);
  const QString electricFooter = Graphs().back()->plot().Footer;

  household->Command1->click();  // "Exit"
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  FrmEnduseType* other = OpenEndUses("HOUSE_NH");
  ASSERT_NE(other, nullptr);
  other->Command8->click();
  ASSERT_EQ(host().TotalGraph(), w);
  EXPECT_TRUE(
      w->Label1->text().contains("Overview of end uses connected to HOUSE_NH Household, district or wood "
                                 "heating."));

  w->Command3->click();
  ASSERT_EQ(Graphs().size(), 2) << prompter().messages().join("\n").toStdString();
  const common::GraphPlot& plot = Graphs().back()->plot();
  EXPECT_EQ(plot.Title, "End-use segmentation for customer type: Household, district or wood heating");
  const QVariant multiple =
      db().scalar("SELECT MULTIPLE FROM TOTALLOADNAME WHERE CUSTOMERID = 'HOUSE_NH' AND TARIFFID = 'H1'");
  const enduses::OneCustomer expected{"HOUSE_NH", "H1", multiple.isNull() ? 1.0 : multiple.toDouble(),
                                      "Household, district or wood heating"};
  const auto graph = enduses::EndUseTotalGraph(
      o.session, expected, {w->Text1->text(), w->Text2->text(), "*", "*", false}, enduses::kAverageDayProfile);
  ASSERT_TRUE(graph.has_value());
  EXPECT_EQ(plot.Footer, graph->GraphFooter);
  EXPECT_NE(plot.Footer, electricFooter);

  prompter().answer(Button::Ok);
  w->Command5->click();
  EXPECT_GT(db().scalar("SELECT COUNT(*) FROM ENDUSEDATA WHERE ENDUSEID = 'TOTAL' AND CUSTOMERID = 'HOUSE_NH'").toInt(),
            0);
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ENDUSEDATA WHERE ENDUSEID = 'TOTAL' AND CUSTOMERID = 'HOUSE_EH'").toInt(),
            0);
}

// The total graph keeps what the user chose while another window reads the case again: the
// description edited in the case window leaves every choice, and the average day runs on them; the
// year edited offers the new year as the period, the lists it did not change keeping their choice.
TEST_F(EndUsesOnDemo, TheTotalGraphKeepsTheUsersChoicesWhileTheCaseIsReadAgain) {
  ASSERT_TRUE(o.started);
  FrmEnduseType* household = OpenHouseholdEndUses();
  ASSERT_NE(household, nullptr);
  household->Command8->click();
  FrmCalibEndUse* w = host().TotalGraph();
  ASSERT_NE(w, nullptr);
  w->Combo1->setCurrentText("SATURDAY");
  w->Combo2->setCurrentText("WINTER");
  w->Text2->setText("120");
  const QString start = w->Text1->text();
  const auto choices = [w] {
    return QStringList{w->Combo1->currentText(), w->Combo2->currentText(), w->Text1->text(), w->Text2->text()};
  };
  // A cell of the current case edited in the case window, which reads the case again on Exit.
  const auto edit = [this](const QString& field, const QString& text) {
    auto* cases = gui::casesetup::CaseSetupWindows::Of(o.frame).ShowCasedef(o.session);
    QAbstractItemModel* model = cases->TDBGrid1->view()->model();
    ASSERT_TRUE(model->setData(model->index(0, cases->TDBGrid1->ColumnIndex(field)), text));
    cases->Command4->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };

  edit("DESCRIPTION", "Edited");
  ASSERT_EQ(o.session.Case.CaseDescription, "Edited");
  EXPECT_EQ(choices(), (QStringList{"SATURDAY", "WINTER", start, "120"}));
  prompter().clearLog();
  w->Command3->click();
  ASSERT_FALSE(Graphs().isEmpty()) << prompter().messages().join("\n").toStdString();
  EXPECT_TRUE(Graphs().back()->plot().Title.endsWith(" SATURDAY/WINTER"))
      << Graphs().back()->plot().Title.toStdString();

  edit("YEAR", "2024");
  ASSERT_EQ(o.session.Case.CaseYear, 2024);
  EXPECT_EQ(choices(), (QStringList{"SATURDAY", "WINTER", session::GeneralDate(QDate(2024, 1, 1)), "366"}));
}

// "Customer->end-use" copies every plane of every load type into the end use TOTAL; the class id
// is the one the name row keeps; a second copy overwrites and counts one row less.
TEST_F(EndUsesOnDemo, TheTotalCopyCountsTheRowsWritten) {
  FrmEnduseType* types = OpenHouseholdEndUses();
  ASSERT_NE(types, nullptr);
  types->Command8->click();
  FrmCalibEndUse* w = host().TotalGraph();
  for (int run = 0; run < 2; ++run) {
    prompter().clearLog();
    prompter().answer(Button::Ok);
    w->Command5->click();
    const int curves =
        db().scalar("SELECT COUNT(*) FROM ENDUSEDATA WHERE ENDUSEID = 'TOTAL' AND CUSTOMERID = 'HOUSE_EH'").toInt();
    EXPECT_EQ(curves, o.session.Model.Dobject.MaxLoadType * 3);
    EXPECT_EQ(prompter().messages(), QStringList{QString::number(curves + 2 - run) +
                                                 " rows added in ENDUSEDATA, ENDUSENAME and ENDUSECLASS tables."});
  }
  EXPECT_EQ(prompter().questions(),
            QStringList{"Make a copy of total load into an end use? \nThe profile can be used \n* To check if end-use "
                        "segmentation is correct.\n* As a basis to estimating space heating."});
  const QString classId =
      db().scalar("SELECT ENDUSECLASSID FROM ENDUSENAME WHERE ENDUSEID = 'TOTAL' AND CUSTOMERID = 'HOUSE_EH'")
          .toString();
  EXPECT_FALSE(classId.isEmpty());
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ENDUSECLASS WHERE ENDUSECLASSID = ?", {classId}).toInt(), 1);
}

// Calibration stores the annual energy of every end use and the grid shows what is stored.
TEST_F(EndUsesOnDemo, CalibrationAndTheGridShowsTheStoredValues) {
  FrmEnduseType* w = OpenHouseholdEndUses();
  ASSERT_NE(w, nullptr);
  const QString before = db().scalar("SELECT SUM(ENERGY) FROM CUSTENDUSE WHERE CUSTOMERID = 'HOUSE_EH'").toString();
  prompter().answer(Button::Ok);
  w->Command5->click();
  EXPECT_EQ(prompter().questions(),
            QStringList{"Do you want to calibrate annual energy demand to known multiple for all end uses belonging to "
                        "the customer type: HOUSE_EH"});
  EXPECT_NE(db().scalar("SELECT SUM(ENERGY) FROM CUSTENDUSE WHERE CUSTOMERID = 'HOUSE_EH'").toString(), before);
  auto* g = w->TDBGrid1;
  for (int r = 0; r < g->RowCount(); ++r) {
    const double stored = db().scalar("SELECT ENERGY FROM CUSTENDUSE WHERE CUSTOMERID = 'HOUSE_EH' AND ENDUSEID = ?",
                                      {g->Value(r, "ENDUSEID")})
                              .toDouble();
    EXPECT_EQ(g->Text(r, g->ColumnIndex("ENERGY")), session::Format(stored, QStringLiteral("##0.0")));
  }
  const QString table = QApplication::clipboard()->text();
  EXPECT_TRUE(table.startsWith("Name\tEnduseId\tMULTIPLE\tEnergy in profile\tCalibrated energy\r\n"));
  EXPECT_TRUE(table.contains("\r\nTotal\t \t \t"));
  EXPECT_NE(gui::common::SpreadsheetHost::Of(o.frame).Window(), nullptr);
}

// "Analyse" opens the analysis window in end-use mode on the end use's own metered database when
// its recipe names one, else on the end uses' metered database of the settings; the session's
// metered database stays as it was.
TEST_F(EndUsesOnDemo, AnalyseHandsTheEndUsesDatabaseToTheAnalysisWindow) {
  FrmEnduseType* w = OpenHouseholdEndUses();
  ASSERT_NE(w, nullptr);
  const QString sessionPath = session::DemoMeteredDatabasePath(o.session.MainDbPath);
  o.session.MeteredLoadDbPath = sessionPath;
  const QString endUsesPath = session::DemoEndUseMeteredDatabasePath(o.session.MainDbPath);
  o.session.EndUseMeteredLoadDbPath = endUsesPath;
  QTemporaryDir dir;
  const QString ownPath = dir.filePath("enduse_metered.db");
  ASSERT_TRUE(QFile::copy(sessionPath, ownPath));
  const QString first = w->TDBGrid1->Value(0, "ENDUSEID").toString();
  db().exec("UPDATE ENDUSENAME SET DATABASE = ? WHERE CUSTOMERID = 'HOUSE_EH' AND ENDUSEID = ?", {ownPath, first});
  db().exec("UPDATE ENDUSENAME SET DATABASE = NULL WHERE CUSTOMERID = 'HOUSE_EH' AND ENDUSEID <> ?", {first});

  struct Case {
    int row;
    QString path;
  };
  for (const Case& c : {Case{0, ownPath}, Case{1, endUsesPath}}) {
    SCOPED_TRACE(c.row);
    auto& analysis = gui::analysis::AnalysisHost::Of(o.frame);
    if (analysis.Window()) analysis.Window()->MenuExit();
    w->ButtonClick(FrmEnduseType::kAnalyse, c.row);
    gui::analysis::FrmAnalyseSCust* a = analysis.Window();
    ASSERT_NE(a, nullptr) << prompter().texts().join("\n").toStdString();
    EXPECT_FALSE(a->AnalyseCustomerData);
    EXPECT_EQ(a->LdbMeteredLoad, c.path);
    EXPECT_EQ(o.session.Selection.CurrentEndUseId, w->TDBGrid1->Value(c.row, "ENDUSEID").toString());
    EXPECT_EQ(o.session.MeteredLoadDbPath, sessionPath);
  }
}

// An end use without a metered database of its own (a new end use's recipe names none) is analysed
// on the end uses' metered database an end-use analysis was last left on with Exit, never on the
// customers'; leaving the analysis keeps it for the next one, and the customers' stays theirs.
TEST_F(EndUsesOnDemo, AnEndUseWithoutAFileOfItsOwnIsAnalysedOnTheEndUsesFileLeftLast) {
  FrmEnduseType* w = OpenHouseholdEndUses();
  ASSERT_NE(w, nullptr);
  const QString customersPath = session::DemoMeteredDatabasePath(o.session.MainDbPath);
  o.session.MeteredLoadDbPath = customersPath;
  o.session.EndUseMeteredLoadDbPath = QStringLiteral("SingleEnduse*.db");
  QTemporaryDir dir;
  const QString own = dir.filePath("SingleEnduse_own.db");
  ASSERT_TRUE(QFile::copy(session::DemoEndUseMeteredDatabasePath(o.session.MainDbPath), own));
  const QString first = w->TDBGrid1->Value(0, "ENDUSEID").toString();
  db().exec("UPDATE ENDUSENAME SET DATABASE = ? WHERE CUSTOMERID = 'HOUSE_EH' AND ENDUSEID = ?", {own, first});
  db().exec("UPDATE ENDUSENAME SET DATABASE = NULL WHERE CUSTOMERID = 'HOUSE_EH' AND ENDUSEID <> ?", {first});
  auto& analysis = gui::analysis::AnalysisHost::Of(o.frame);
  w->ButtonClick(FrmEnduseType::kAnalyse, 0);
  ASSERT_NE(analysis.Window(), nullptr);
  ASSERT_TRUE(analysis.Window()->Loaded());
  analysis.Window()->Command1->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(analysis.Window(), nullptr);
  EXPECT_EQ(o.session.EndUseMeteredLoadDbPath, own);

  prompter().clearLog();
  w->ButtonClick(FrmEnduseType::kAnalyse, 1);
  gui::analysis::FrmAnalyseSCust* a = analysis.Window();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->LdbMeteredLoad, own);
  EXPECT_EQ(a->Database().path(), own);
  EXPECT_TRUE(prompter().fileRequests.empty()) << "asked for a database";
  EXPECT_EQ(o.session.MeteredLoadDbPath, customersPath);
}

// The profile editor opens maximised, with room for the day's interval columns, and scaled to the
// screen font size; another "Edit" while it is open leaves it as the user made it.
TEST_F(EndUsesOnDemo, TheProfileEditorOpensMaximised) {
  gui::enduses::frmEndUse* editor = OpenHouseholdEditor();
  ASSERT_NE(editor, nullptr);
  auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->isMaximized());
  EXPECT_FLOAT_EQ(gui::session::GetFormFontSize(editor), static_cast<float>(o.session.ScreenFontSize));
  sub->showNormal();
  host().EndUseTypes()->ButtonClick(FrmEnduseType::kEdit, 1);
  EXPECT_EQ(host().ProfileEditor(), editor);
  EXPECT_FALSE(sub->isMaximized());
}

// A row write that the database refuses tells the database's error number; the row shows what is
// stored, and the stored rows are as they were.
TEST_F(EndUsesOnDemo, ARefusedRowWriteOfTheProfileEditorTellsTheErrorNumber) {
  gui::enduses::frmEndUse* editor = OpenHouseholdEditor();
  ASSERT_NE(editor, nullptr);
  gui::session::DataGrid* g = editor->TDBGRID6;
  ASSERT_GT(g->RowCount(), 0);
  const int band = g->ColumnIndex("TEMPBANDID");
  const QString stored = g->Text(0, band);
  // A band of the calendar under which the row's other keys hold no profile.
  QVariantList keys;
  for (const char* key : {"ENDUSEID", "CUSTOMERID", "DAYTYPEID", "SEASONID", "TYPE"})
    keys << g->Text(0, g->ColumnIndex(key));
  const QString other = db().scalar(
                                "SELECT TEMPBANDID FROM TEMPBAND WHERE TEMPBANDID NOT IN (SELECT TEMPBANDID FROM "
                                "ENDUSEDATA WHERE ENDUSEID = ? AND CUSTOMERID = ? AND DAYTYPEID = ? AND "
                                "SEASONID = ? AND TYPE = ?)",
                                keys)
                            .toString();
  ASSERT_FALSE(other.isEmpty());
  const auto count = [this] { return db().scalar("SELECT COUNT(*) FROM ENDUSEDATA").toInt(); };
  const int rows = count();
  db().exec("CREATE TRIGGER keep BEFORE DELETE ON ENDUSEDATA BEGIN SELECT RAISE(ABORT, 'profiles are kept'); END");
  prompter().clearLog();
  // The row moves to another band: its row under the old keys cannot be removed.
  ASSERT_TRUE(g->SetText(0, band, other)) << prompter().texts().join("\n").toStdString();
  g->CommitPendingRow();
  EXPECT_EQ(prompter().messages(), QStringList{"Error: 19 profiles are kept"});
  EXPECT_EQ(g->Text(0, band), stored);
  EXPECT_EQ(count(), rows);
}

// A new end use no table holds yet, typed on the new-row line with its name and class, is stored
// with both.
TEST_F(EndUsesOnDemo, ANewEndUseIsStoredWithItsNameAndClass) {
  FrmEnduseType* w = OpenEndUses("HOUSE_NH");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(db().scalar("SELECT COUNT(*) FROM ENDUSENAME WHERE ENDUSEID = 'SAUNA'").toInt(), 0);
  auto* g = w->TDBGrid1;
  const int fresh = g->RowCount();
  const std::pair<int, QString> typed[] = {{g->ColumnIndex("ENDUSEID"), "SAUNA"},
                                           {g->ColumnIndex("MULTIPLE"), "1"},
                                           {FrmEnduseType::kName, "Sauna"},
                                           {FrmEnduseType::kClass, "HEAT"}};
  for (const auto& [column, text] : typed) EXPECT_TRUE(g->SetText(fresh, column, text)) << text.toStdString();
  EXPECT_TRUE(g->CommitPendingRow());
  EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join("\n").toStdString();
  EXPECT_EQ(
      db().scalar("SELECT MULTIPLE FROM CUSTENDUSE WHERE CUSTOMERID = 'HOUSE_NH' AND ENDUSEID = 'SAUNA'").toDouble(),
      1.0);
  QSqlQuery q = db().query(
      "SELECT NAME, ENDUSECLASSID, CALENDAR FROM ENDUSENAME WHERE COUNTRYID = ? AND CUSTOMERID = 'HOUSE_NH' "
      "AND ENDUSEID = 'SAUNA'",
      {o.session.Case.CurrentCountryId});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString(), "Sauna|HEAT|1 season");
}

// The main window's hidden "End-Use profiles..." opens the end uses stored for every customer type.
TEST_F(EndUsesOnDemo, TheMainWindowsMenuOpensTheWildcardType) {
  o.frame.mainWindow()->MnuEndUseType->trigger();
  ASSERT_NE(host().EndUseTypes(), nullptr);
  EXPECT_EQ(host().EndUseTypes()->CustomerId(), "*");
  EXPECT_EQ(host().EndUseTypes()->TDBGrid1->RowCount(), 0);
}

}  // namespace
}  // namespace kw::test
