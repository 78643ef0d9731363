// The windows of the current case follow it: made current in the case window, or read in place of
// a deleted one, another case shows its own lines, levels and days in every open window, which
// stores what is typed under the case it shows. They follow the case of their own database only.
#include <QApplication>
#include <QClipboard>
#include <QFile>

#include "accept_period_dialogs.h"
#include "case_windows_fixture.h"
#include "casesetup/calibrated_segmentation.h"
#include "casesetup/case_definition.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/casesetup/frm_calibrate.h"
#include "gui/casesetup/frm_casedef.h"
#include "gui/casesetup/frm_central_network.h"
#include "gui/casesetup/frm_customer_connection.h"
#include "gui/casesetup/frm_voltage_level.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/customertypes/frm_customer_type.h"
#include "gui/estimation/frm_adjust_tariff.h"
#include "gui/reports/frm_select_report.h"
#include "model_fixture.h"
#include "session/database_switch.h"
#include "session/demo_database.h"
#include "window_steps.h"

using kw::gui::casesetup::FrmCalibrate;
using kw::gui::casesetup::FrmCasedef;
using kw::gui::casesetup::FrmCentralNetwork;
using kw::gui::casesetup::FrmCustomerConnection;
using kw::gui::casesetup::frmVoltageLevel;
using kw::gui::estimation::FrmAdjustTariff;
using kw::gui::session::DataGrid;

namespace kw::test {

namespace {

class CaseFollowTest : public CaseWindowsTest {
 protected:
  // The values of one column, row by row.
  static QStringList Column(const DataGrid& g, const QString& field) {
    QStringList values;
    for (int r = 0; r < g.RowCount(); ++r) values << g.Value(r, field).toString();
    return values;
  }
  // Makes a case current as the user does: its row chosen in the case window, "Set as current case".
  void SetAsCurrentCase(const QString& caseId) { test::SetAsCurrentCase(frame, env.session, caseId); }
  // A copy of the open database file as it is now; its owner makes `caseId` its current case.
  QString CopyWithOwnerCase(const QString& name, const QString& caseId) {
    const QString copy = env.path(name);
    EXPECT_TRUE(QFile::copy(path, copy));
    session::Connection other;
    other.open(copy);
    other.exec("UPDATE OWNER SET CASEID = ?", {caseId});
    return copy;
  }
  std::string Told() const { return env.prompter.texts().join("\n").toStdString(); }
  // A calendar of the country stored again under another id, as a calendar of its own.
  void CopyCalendar(const QString& from, const QString& to) {
    for (const char* table : {"SEASONDEF", "SEASON", "TEMPBAND"}) {
      QStringList columns;
      QSqlQuery q = db().query("SELECT name FROM pragma_table_info(?)", {QString::fromLatin1(table)});
      while (q.next()) columns << '"' + q.value(0).toString() + '"';
      QStringList values = columns;
      values[static_cast<int>(columns.indexOf("\"CALID\""))] = "?";
      db().exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE CALID = ?")
                    .arg(QString::fromLatin1(table), columns.join(", "), values.join(", ")),
                {to, from});
    }
  }
  // The text of a cell of the row being typed.
  static QString Typed(const DataGrid& g, const QString& field) { return g.Value(g.RowCount(), field).toString(); }
};

}  // namespace

// The customer lines of the case made current are listed and totalled; a line being typed when the
// case changed is stored under the case it was typed for, a line typed afterwards under the new one.
TEST_F(CaseFollowTest, TheConnectionWindowListsTotalsAndStoresTheLinesOfTheCaseMadeCurrent) {
  Start();
  AddRow(db(), "TOTALLOADNAME", {{"COUNTRYID", "NO"}, {"CUSTOMERID", "HOUSE"}, {"TARIFFID", "H1"}});
  AddLine("ONE", 1, "First of one", 1.5);
  AddLine("TWO", 1, "First of two", 2.25);
  AddLine("TWO", 2, "Second of two", 1);
  FrmCustomerConnection* w = windows().ShowCustomerConnection(env.session);
  DataGrid& g = *w->TDBGrid1;
  ASSERT_EQ(Column(g, "DESCRIPTION"), (QStringList{"First of two", "Second of two"}));
  ASSERT_TRUE(Type(g, g.RowCount(), "CUSTOMERID", "HOUSE"));
  ASSERT_TRUE(Type(g, g.RowCount(), "DESCRIPTION", "Typed for two"));

  SetAsCurrentCase("ONE");
  EXPECT_EQ(Column(g, "DESCRIPTION"), QStringList{"First of one"});
  EXPECT_EQ(g.ColumnFooterText(g.ColumnIndex("ENERGY")), "1.500");
  EXPECT_EQ(Rows("SELECT CASEID, LINENO FROM CUSTOMERALLOCATION WHERE DESCRIPTION = 'Typed for two'"),
            QStringList{"TWO|3"});
  ASSERT_TRUE(Type(g, g.RowCount(), "CUSTOMERID", "HOUSE"));
  ASSERT_TRUE(Type(g, g.RowCount(), "DESCRIPTION", "Typed for one"));
  ASSERT_TRUE(g.CommitPendingRow()) << Told();
  EXPECT_EQ(Rows("SELECT CASEID, LINENO FROM CUSTOMERALLOCATION WHERE DESCRIPTION = 'Typed for one'"),
            QStringList{"ONE|2"});
  EXPECT_EQ(g.ColumnFooterText(g.ColumnIndex("ENERGY")), "1.500");
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << Told();
}

// "ÅR" and "år" are two cases to the database, which folds A to Z only: the connection window left
// on one shows the other's lines once it is made current, and the report window holds no estimation
// of the other.
TEST_F(CaseFollowTest, IdsThatDifferInALetterBeyondAToZNameTwoCases) {
  Start();
  for (const char* id : {"ÅR", "år"}) {
    TestEnv::addCase(db(), QString::fromUtf8(id));
    AddLine(QString::fromUtf8(id), 1, QStringLiteral("Line of ") + QString::fromUtf8(id), 1);
  }
  SetAsCurrentCase(QStringLiteral("ÅR"));
  FrmCustomerConnection* w = windows().ShowCustomerConnection(env.session);
  ASSERT_EQ(Column(*w->TDBGrid1, "DESCRIPTION"), QStringList{QStringLiteral("Line of ÅR")});
  estimation::EstimationResult held;
  held.Case = env.session.Case;
  reports().SetLastEstimation(held, session::OpenedDatabase(env.session));
  EXPECT_TRUE(reports().HoldsEstimationOf(env.session, env.session.Case));

  SetAsCurrentCase(QStringLiteral("år"));
  EXPECT_EQ(Column(*w->TDBGrid1, "DESCRIPTION"), QStringList{QStringLiteral("Line of år")});
  EXPECT_FALSE(reports().HoldsEstimationOf(env.session, env.session.Case));
  session::CurrentCase upper = env.session.Case;
  upper.CurrentCaseId = QStringLiteral("ÅR");
  session::CurrentCase asciiFolded = env.session.Case;
  asciiFolded.CurrentCaseId = QStringLiteral(" åR ");
  EXPECT_FALSE(session::SameCaseId(upper, env.session.Case));
  EXPECT_TRUE(session::SameCaseId(asciiFolded, env.session.Case));
}

// A line that cannot be stored under its case is lost only when the user agrees: No keeps the
// window on the lines of that case, and its commands on the case show the current case first.
TEST_F(CaseFollowTest, ALineThatCannotBeStoredIsLostOnlyWhenTheUserAgrees) {
  Start();
  AddLine("ONE", 1, "First of one", 1.5);
  AddLine("TWO", 1, "First of two", 2.25);
  FrmCustomerConnection* w = windows().ShowCustomerConnection(env.session);
  DataGrid& g = *w->TDBGrid1;
  ASSERT_TRUE(Type(g, g.RowCount(), "LINENO", "1"));  // the number of a stored line
  ASSERT_TRUE(Type(g, g.RowCount(), "DESCRIPTION", "Typed for two"));

  const QString question = "The new row of the case TWO could not be stored. Show the case ONE and lose the row?";
  env.prompter.answer(Button::No);
  SetAsCurrentCase("ONE");
  EXPECT_EQ(env.prompter.questions(), QStringList{question});
  EXPECT_EQ(Column(g, "DESCRIPTION"), QStringList{"First of two"});

  // The line numbered anew is stored under TWO before Calculate works on ONE.
  ASSERT_TRUE(Type(g, g.RowCount(), "LINENO", "5"));
  env.prompter.clearLog();
  w->Command3->click();
  EXPECT_EQ(Rows("SELECT CASEID, LINENO FROM CUSTOMERALLOCATION WHERE DESCRIPTION = 'Typed for two'"),
            QStringList{"TWO|5"});
  EXPECT_EQ(Column(g, "DESCRIPTION"), QStringList{"First of one"});

  // Yes drops the line.
  ASSERT_TRUE(Type(g, g.RowCount(), "LINENO", "1"));
  ASSERT_TRUE(Type(g, g.RowCount(), "DESCRIPTION", "Typed for one"));
  env.prompter.clearLog();
  env.prompter.answer(Button::Yes);
  SetAsCurrentCase("TWO");
  EXPECT_EQ(env.prompter.questions().size(), 1);
  EXPECT_EQ(Column(g, "DESCRIPTION"), (QStringList{"First of two", "Typed for two"}));
  EXPECT_EQ(Rows("SELECT CASEID FROM CUSTOMERALLOCATION WHERE DESCRIPTION = 'Typed for one'"), QStringList{});
  EXPECT_TRUE(env.prompter.allAnswered());
}

// Freeze estimates the case with its lines given as energy; when that fails, the case stays as
// stored, and so do the columns the window shows for it.
TEST_F(CaseFollowTest, AfterAFailedFreezeTheWindowShowsTheCaseAsStored) {
  Start();
  AddLine("TWO", 1, "Houses", 0);
  db().exec("UPDATE CASEDATA SET CUSTOMERNO = 'N'");
  FrmCustomerConnection* w = windows().ShowCustomerConnection(env.session);
  DataGrid& g = *w->TDBGrid1;
  ASSERT_FALSE(g.ColumnVisible(g.ColumnIndex("ENERGY")));
  w->Command2->click();
  ASSERT_EQ(Rows("SELECT CUSTOMERNO FROM CASEDATA WHERE CASEID = 'TWO'"), QStringList{"N"});
  EXPECT_FALSE(g.ColumnVisible(g.ColumnIndex("ENERGY")));
  EXPECT_TRUE(g.ColumnVisible(g.ColumnIndex("NUMBER")));
}

// The levels of the case made current are shown, seeded from the template as when the window opens
// on the case; a level typed then belongs to that case's grid.
TEST_F(CaseFollowTest, TheLevelWindowShowsAndStoresTheLevelsOfTheCaseMadeCurrent) {
  Start();
  AddRow(db(), "VOLTAGELEVEL",
         {{"COUNTRYID", "NO"},
          {"GRIDID", "STANDARD"},
          {"LEVELID", 1},
          {"NUMBEROFTRAFOS", 1},
          {"VARIABLEPERCENT", 2.0},
          {"CONSTPERCENT", 0.5},
          {"NAME", "Template"}});
  frmVoltageLevel* w = windows().ShowVoltageLevel(env.session);
  DataGrid& g = *w->TDBGrid1;
  ASSERT_EQ(Column(g, "GRIDID"), QStringList{"TWO"});
  ASSERT_TRUE(Type(g, g.RowCount(), "NAME", "Typed for two"));

  SetAsCurrentCase("ONE");
  EXPECT_EQ(Column(g, "GRIDID"), QStringList{"ONE"});
  ASSERT_TRUE(Type(g, g.RowCount(), "NAME", "Typed for one"));
  ASSERT_TRUE(g.CommitPendingRow());
  EXPECT_EQ(Rows("SELECT GRIDID, NAME FROM VOLTAGELEVEL WHERE NAME LIKE 'Typed%' ORDER BY NAME"),
            (QStringList{"ONE|Typed for one", "TWO|Typed for two"}));
}

// The calibration window shows the days of the case made current at its resolution, stores a day
// typed before under the case it was typed for, titles its graph table with the case shown, and
// segments an estimation of that case.
TEST_F(CaseFollowTest, TheCalibrationWindowShowsAndSegmentsTheCaseMadeCurrent) {
  Start(true);
  db().exec("DELETE FROM METEREDLOAD");  // the days of each case are the test's own
  CopyCase(db(), "TWO", "ONE");
  db().exec("UPDATE CASEDATA SET INTEGRATIONPERIOD = 15 WHERE CASEID = 'TWO'");
  AddMeteredLoadDay(db(), "NO", "ONE", QDate(2025, 1, 1), std::vector<float>(24, 2));
  AddMeteredLoadDay(db(), "NO", "TWO", QDate(2025, 1, 1), std::vector<float>(96, 3));
  FrmCalibrate* w = windows().ShowCalibrate(env.session);
  DataGrid& g = *w->TDBGrid1;
  ASSERT_EQ(g.ColumnCount(), 3 + 96);
  ASSERT_TRUE(g.SetText(g.RowCount(), 3, "4"));  // the day after TWO's last

  SetAsCurrentCase("ONE");
  EXPECT_EQ(g.ColumnCount(), 3 + 24);
  EXPECT_EQ(Column(g, "CASEID"), QStringList{"ONE"});
  EXPECT_EQ(g.Text(0, 3), "2.000");
  EXPECT_EQ(Rows("SELECT \"DATE\", INTERVALS FROM METEREDLOAD WHERE CASEID = 'TWO' ORDER BY \"DATE\""),
            (QStringList{"2025-01-01|96", "2025-01-02|96"}));

  w->MnuShowGraph->trigger();
  EXPECT_EQ(env.session.Graph.GraphTitle, "Metered load for caseid ONE");

  QString segmented;
  const kw::casesetup::ReportSegmentationFunction real = kw::casesetup::ReportSegmentationHook();
  kw::casesetup::ReportSegmentationHook() = [&segmented](session::Session&, kw::reports::ReportState& state,
                                                         const kw::casesetup::SegmentationRequest&,
                                                         const kw::reports::PeriodDialog&) {
    segmented = state.LastEstimation->Case.CurrentCaseId;
    return kw::reports::ReportOutcome{};
  };
  w->Command3->click();
  kw::casesetup::ReportSegmentationHook() = real;
  EXPECT_EQ(segmented, "ONE") << Told();
}

// The tariff shown is the current case's: another case made current is estimated once the command
// that made it current has ended.
TEST_F(CaseFollowTest, TheTariffWindowShowsTheTariffOfTheCaseMadeCurrent) {
  Start(true);
  CopyCase(db(), "TWO", "ONE");
  db().exec("DELETE FROM CUSTOMERALLOCATION WHERE CASEID = 'ONE' AND LINENO > 2");
  main().MnuEstimatePointTariff->trigger();
  gui::estimation::FrmAdjustTariff* w = main().AdjustTariff();
  ASSERT_NE(w, nullptr) << Told();
  ASSERT_EQ(w->Estimation().Case.CurrentCaseId, "TWO");

  SetAsCurrentCase("ONE");
  QApplication::processEvents();
  ASSERT_EQ(main().AdjustTariff(), w);
  EXPECT_EQ(w->Estimation().Case.CurrentCaseId, "ONE");
  EXPECT_EQ(w->Estimation().NumCustomerTypes(), 2);
  EXPECT_EQ(w->TDBGrid1->RowCount(), w->Estimation().PointTariffs.NoOfPointTariffs());

  // Calculated in the case window, the case's estimation is the tariff's too.
  FrmCasedef* cases = windows().ShowCasedef(env.session);
  cases->TDBGrid1->SetCurrentCell(static_cast<int>(Column(*cases->TDBGrid1, "CASEID").indexOf("TWO")), 0);
  cases->Command2->click();
  QApplication::processEvents();
  EXPECT_EQ(w->Estimation().Case.CurrentCaseId, "TWO");
  EXPECT_EQ(w->Estimation().NumCustomerTypes(), reports().State().LastEstimation->NumCustomerTypes());
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << Told();
}

// A read of the case shown is no change of case: with its description edited in the case window, or
// with the calendar the analysis window makes current for its run, the tariff keeps the terms the
// user adjusted, the connection and level windows keep the rows being typed, nothing is asked, and
// the report window names the case it was calculated for. Set as current case on another case then
// stores each row under the case it was typed for and shows the tariff of the other case.
TEST_F(CaseFollowTest, AReadOfTheCaseShownKeepsWhatTheUserTyped) {
  Start(true);
  CopyCase(db(), "TWO", "ONE");
  CopyCalendar("STANDARD", "CAL2");
  main().Command10->click();
  gui::reports::FrmSelectReport* report = reports().Window();
  ASSERT_NE(report, nullptr) << Told();
  main().MnuEstimatePointTariff->trigger();
  FrmAdjustTariff* tariff = main().AdjustTariff();
  ASSERT_NE(tariff, nullptr) << Told();
  ASSERT_TRUE(tariff->TDBGrid1->SetText(0, FrmAdjustTariff::kConstant, "123"));
  const estimation::EstimationResult* adjusted = &tariff->Estimation();
  DataGrid& lines = *windows().ShowCustomerConnection(env.session)->TDBGrid1;
  ASSERT_TRUE(Type(lines, lines.RowCount(), "CUSTOMERID", "CABIN"));
  ASSERT_TRUE(Type(lines, lines.RowCount(), "DESCRIPTION", "Typed for two"));
  DataGrid& levels = *windows().ShowVoltageLevel(env.session)->TDBGrid1;
  ASSERT_TRUE(Type(levels, levels.RowCount(), "NAME", "Typed for two"));
  env.prompter.clearLog();

  const auto keeps = [&](const char* read) {
    SCOPED_TRACE(read);
    QApplication::processEvents();
    EXPECT_TRUE(env.prompter.questions().isEmpty()) << Told();
    ASSERT_EQ(main().AdjustTariff(), tariff);
    EXPECT_EQ(&tariff->Estimation(), adjusted);
    EXPECT_EQ(tariff->Estimation().PointTariffs[1].ConstantTerm, 123);
    EXPECT_EQ(Typed(lines, "DESCRIPTION"), "Typed for two");
    EXPECT_EQ(Typed(levels, "NAME"), "Typed for two");
    EXPECT_EQ(report->windowTitle(), caption("TWO"));
  };

  FrmCasedef* cases = windows().ShowCasedef(env.session);
  const int two = static_cast<int>(Column(*cases->TDBGrid1, "CASEID").indexOf("TWO"));
  ASSERT_TRUE(Type(*cases->TDBGrid1, two, "DESCRIPTION", "Edited"));
  cases->Command4->click();
  ASSERT_EQ(env.session.Case.CaseDescription, "Edited");
  keeps("the description edited");

  db().exec("UPDATE TOTALLOADNAME SET DATABASE = ?, CALENDAR = 'CAL2' WHERE CUSTOMERID = 'CABIN'",
            {session::DemoMeteredDatabasePath(path)});
  gui::customertypes::FrmCustomerType* types =
      gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(env.session);
  const int cabin = static_cast<int>(Column(*types->TDBGrid1, "CUSTOMERID").indexOf("CABIN"));
  ASSERT_GE(cabin, 0);
  types->ButtonClick(gui::customertypes::FrmCustomerType::kAnalyse, cabin);
  gui::analysis::FrmAnalyseSCust* analysis = gui::analysis::AnalysisHost::Of(frame).Window();
  ASSERT_NE(analysis, nullptr) << Told();
  analysis->AskParameters = [](kw::analysis::AnalyseDialogValues& v) {
    v.Status = kw::analysis::kDialogOk;
    v.All = false;
    v.PeriodBefore = false;
    v.SelectedDate = QDate(2025, 1, 1);
    v.NumberOfDays = 365;
    v.Calendar = "CAL2";
  };
  env.prompter.clearLog();
  env.prompter.answerText("6");
  analysis->Command5->click();
  ASSERT_EQ(env.session.Case.CurrentCalendarId, "CAL2");
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << Told();
  keeps("an analysis on its own calendar");
  analysis->Command1->click();

  SetAsCurrentCase("ONE");
  QApplication::processEvents();
  EXPECT_EQ(Rows("SELECT CASEID FROM CUSTOMERALLOCATION WHERE DESCRIPTION = 'Typed for two'"), QStringList{"TWO"});
  EXPECT_EQ(Rows("SELECT GRIDID FROM VOLTAGELEVEL WHERE NAME = 'Typed for two'"), QStringList{"TWO"});
  EXPECT_TRUE(Column(lines, "DESCRIPTION").filter("Typed").isEmpty());
  ASSERT_EQ(main().AdjustTariff(), tariff);
  EXPECT_EQ(tariff->Estimation().Case.CurrentCaseId, "ONE");
  // The tariff's estimation of ONE is the reports' too.
  EXPECT_EQ(report->windowTitle(), caption("ONE"));
  EXPECT_TRUE(env.prompter.questions().isEmpty()) << Told();
}

// A setting of the case shown read anew is taken where the window shows it: lines given as energy
// show the energy column, and the line being typed stays.
TEST_F(CaseFollowTest, TheConnectionWindowTakesAChangedSettingOfItsCaseKeepingTheLineTyped) {
  Start();
  AddLine("TWO", 1, "Houses", 1.5);
  db().exec("UPDATE CASEDATA SET CUSTOMERNO = 'N' WHERE CASEID = 'TWO'");
  FrmCustomerConnection* w = windows().ShowCustomerConnection(env.session);
  DataGrid& g = *w->TDBGrid1;
  ASSERT_FALSE(g.ColumnVisible(g.ColumnIndex("ENERGY")));
  ASSERT_TRUE(Type(g, g.RowCount(), "LINENO", "1"));  // the number of a stored line: not storable
  ASSERT_TRUE(Type(g, g.RowCount(), "DESCRIPTION", "Typed for two"));

  FrmCasedef* cases = windows().ShowCasedef(env.session);
  const int two = static_cast<int>(Column(*cases->TDBGrid1, "CASEID").indexOf("TWO"));
  ASSERT_TRUE(Type(*cases->TDBGrid1, two, "CUSTOMERNO", "E"));
  SetAsCurrentCase("TWO");
  EXPECT_TRUE(env.prompter.questions().isEmpty()) << Told();
  EXPECT_TRUE(g.ColumnVisible(g.ColumnIndex("ENERGY")));
  EXPECT_FALSE(g.ColumnVisible(g.ColumnIndex("NUMBER")));
  EXPECT_EQ(Typed(g, "DESCRIPTION"), "Typed for two");
  EXPECT_EQ(Column(g, "DESCRIPTION"), QStringList{"Houses"});
}

// Levels copied from the template for a case without levels, when the window opens on it and when it
// follows a case made current, are stored as the template holds them; fewer than one transformer
// is one, as the levels read.
TEST_F(CaseFollowTest, CopiedLevelsKeepTheValuesOfTheTemplate) {
  Start();
  AddRow(db(), "VOLTAGELEVEL",
         {{"COUNTRYID", "NO"},
          {"GRIDID", "STANDARD"},
          {"LEVELID", 1},
          {"NUMBEROFTRAFOS", 0.5},
          {"VARIABLEPERCENT", 0.3},
          {"CONSTPERCENT", 0.8},
          {"NAME", "Template"},
          {"ANNUALCOST", 1234.56}});
  windows().ShowVoltageLevel(env.session);
  SetAsCurrentCase("ONE");
  EXPECT_EQ(Rows("SELECT GRIDID, NUMBEROFTRAFOS, VARIABLEPERCENT, CONSTPERCENT, ANNUALCOST FROM VOLTAGELEVEL "
                 "WHERE GRIDID <> 'STANDARD' ORDER BY GRIDID"),
            (QStringList{"ONE|1|0.3|0.8|1234.56", "TWO|1|0.3|0.8|1234.56"}));
}

// Calculate after the current case's row was deleted estimates the first case left: the window
// lists that case's lines.
TEST_F(CaseFollowTest, CalculateAfterTheCurrentCaseWasDeletedListsTheLinesOfTheCaseEstimated) {
  Start(true);
  CopyCase(db(), "TWO", "ONE");
  FrmCustomerConnection* w = windows().ShowCustomerConnection(env.session);
  db().exec("DELETE FROM CASEDATA WHERE CASEID = 'TWO'");
  w->Command3->click();
  ASSERT_EQ(env.session.Case.CurrentCaseId, "ONE") << Told();
  const QStringList cases = Column(*w->TDBGrid1, "CASEID");
  EXPECT_FALSE(cases.isEmpty());
  EXPECT_EQ(cases.filter("ONE").size(), cases.size()) << cases.join(",").toStdString();
}

// The case and report windows name the case of their own database: after another file is selected
// they keep naming their own; the report window refuses to report on an estimation of another file
// until the open one is calculated. The window's own file selected again names its current case.
TEST_F(CaseFollowTest, TheCaseAndReportWindowsNameTheCaseOfTheirOwnDatabase) {
  Start(true);
  CopyCase(db(), "TWO", "ONE");
  const QString other = CopyWithOwnerCase("other.db", "ONE");
  db().exec("UPDATE OWNER SET CASEID = 'ONE'");
  main().Command10->click();
  FrmCasedef* cases = windows().ShowCasedef(env.session);
  gui::reports::FrmSelectReport* report = reports().Window();
  ASSERT_NE(report, nullptr) << Told();

  ASSERT_TRUE(session::SelectMainDatabase(env.session, other, {}));
  ASSERT_EQ(main().windowTitle(), "Current Case: ONE Database: " + other);
  EXPECT_EQ(cases->windowTitle(), caption("TWO"));
  EXPECT_EQ(cases->Label1->text(), kw::casesetup::CaseExplanatoryText("TWO"));
  EXPECT_EQ(report->windowTitle(), caption("TWO"));
  env.prompter.clearLog();
  report->Command[0]->click();
  EXPECT_EQ(env.prompter.messages(),
            QStringList{"This window was opened on the database " + path +
                        ", which is no longer the open database. Close the window and open it again."});
  EXPECT_EQ(QApplication::clipboard()->text().indexOf("Name of database:    " + other), -1);

  // Calculated on the open file, the reports are of its case.
  main().Command10->click();
  EXPECT_EQ(report->windowTitle(), "Current Case: ONE Database: " + other);
  env.prompter.clearLog();
  report->Command[0]->click();
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << Told();
  EXPECT_NE(QApplication::clipboard()->text().indexOf("Name of database:    " + other), -1);

  ASSERT_TRUE(session::SelectMainDatabase(env.session, path, {}));
  EXPECT_EQ(cases->windowTitle(), caption("ONE"));
  EXPECT_EQ(cases->Label1->text(), kw::casesetup::CaseExplanatoryText("ONE"));
  EXPECT_EQ(report->windowTitle(), "Current Case: ONE Database: " + other);
}

// Windows opened before another file was selected work on their own file or refuse: the commands
// that read their database for a table, a graph, a report or an export refuse as their writes do,
// and the tables they show from their own rows name their own case and currency.
TEST_F(CaseFollowTest, AfterASwitchTheWindowsReadTheirOwnFileOrRefuse) {
  Start(true);
  main().MnuEstimatePointTariff->trigger();
  CopyCase(db(), "TWO", "ONE");
  const QString other = CopyWithOwnerCase("other.db", "ONE");
  FrmCustomerConnection* lines = windows().ShowCustomerConnection(env.session);
  FrmCalibrate* calibrate = windows().ShowCalibrate(env.session);
  gui::estimation::FrmAdjustTariff* tariff = main().AdjustTariff();
  ASSERT_NE(tariff, nullptr);
  const kw::casesetup::ReportSegmentationFunction real = kw::casesetup::ReportSegmentationHook();
  int segmentations = 0;
  kw::casesetup::ReportSegmentationHook() = [&segmentations](session::Session&, kw::reports::ReportState&,
                                                             const kw::casesetup::SegmentationRequest&,
                                                             const kw::reports::PeriodDialog&) {
    ++segmentations;
    return kw::reports::ReportOutcome{};
  };
  {
    session::Connection b;
    b.open(other);
    b.exec("UPDATE OWNER SET LOCALCURRENCY = 'EUR'");
  }
  ASSERT_TRUE(session::SelectMainDatabase(env.session, other, {}));
  ASSERT_EQ(env.session.LocalCurrency, "EUR");
  const QString refusal = "This window was opened on the database " + path +
                          ", which is no longer the open database. Close the window and open it again.";
  const std::pair<const char*, std::function<void()>> refused[] = {
      {"Export to file", [&] { calibrate->MnuExport->trigger(); }},
      {"Customer Segmentation", [&] { calibrate->Command3->click(); }},
      {"New estimation", [&] { tariff->Command3->click(); }},
  };
  for (const auto& [name, run] : refused) {
    SCOPED_TRACE(name);
    env.prompter.clearLog();
    run();
    EXPECT_EQ(env.prompter.texts(), QStringList{refusal});
  }
  EXPECT_EQ(segmentations, 0);
  kw::casesetup::ReportSegmentationHook() = real;

  lines->MnuShowGraph->trigger();
  EXPECT_EQ(env.session.Graph.GraphTitle, "Customer allocation data for TWO");
  env.prompter.clearLog();
  lines->AutoAndre->click();  // a table of built-in figures: no line is read again from the other file
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << Told();
  calibrate->MnuShowGraph->trigger();
  EXPECT_EQ(env.session.Graph.GraphTitle, "Metered load for caseid TWO");
  tariff->Command2->click();
  EXPECT_TRUE(QApplication::clipboard()->text().contains("NOK")) << QApplication::clipboard()->text().toStdString();
  EXPECT_FALSE(QApplication::clipboard()->text().contains("EUR"));
  // An adjusted term fills the grid and the label again.
  ASSERT_TRUE(tariff->TDBGrid1->SetText(0, gui::estimation::FrmAdjustTariff::kConstant, "123"));
  EXPECT_TRUE(tariff->TDBGrid1->Caption(gui::estimation::FrmAdjustTariff::kIncome).contains("NOK"));
  EXPECT_TRUE(tariff->Label1->text().endsWith(" million NOK")) << tariff->Label1->text().toStdString();
}

// Every window of the case opened on one file, another file selected and a case made current in
// each: each window names, lists and stores the case of its own file, the current one whenever its
// file is open; the central-network window keeps the case it opened with.
TEST_F(CaseFollowTest, WithTwoFilesEveryWindowKeepsToTheCaseOfItsOwnFile) {
  Start(true);
  db().exec("DELETE FROM METEREDLOAD");  // the days of each case are the test's own
  CopyCase(db(), "TWO", "ONE");
  const QString other = CopyWithOwnerCase("other.db", "TWO");
  {
    session::Connection b;
    b.open(other);
    CopyCase(b, "TWO", "BEE");
  }
  AddMeteredLoadDay(db(), "NO", "TWO", QDate(2025, 1, 1), std::vector<float>(24, 2));
  AddMeteredLoadDay(db(), "NO", "ONE", QDate(2025, 1, 2), std::vector<float>(24, 3));
  FrmCasedef* cases = windows().ShowCasedef(env.session);
  FrmCustomerConnection* lines = windows().ShowCustomerConnection(env.session);
  frmVoltageLevel* levels = windows().ShowVoltageLevel(env.session);
  FrmCentralNetwork* network = windows().ShowCentralNetwork(env.session);
  FrmCalibrate* calibrate = windows().ShowCalibrate(env.session);
  const auto shown = [&](const QString& caseId) {
    SCOPED_TRACE(caseId.toStdString());
    EXPECT_EQ(cases->Label1->text(), kw::casesetup::CaseExplanatoryText(caseId));
    for (const QString& c : Column(*lines->TDBGrid1, "CASEID")) EXPECT_EQ(c, caseId);
    EXPECT_FALSE(Column(*levels->TDBGrid1, "GRIDID").isEmpty());
    for (const QString& c : Column(*levels->TDBGrid1, "GRIDID")) EXPECT_EQ(c, caseId);
    for (const QString& c : Column(*calibrate->TDBGrid1, "CASEID")) EXPECT_EQ(c, caseId);
    EXPECT_EQ(network->windowTitle(), caption("TWO"));
  };
  shown("TWO");

  ASSERT_TRUE(session::SelectMainDatabase(env.session, other, {}));
  kw::casesetup::MakeCaseCurrent(env.session, "BEE");
  ASSERT_EQ(main().windowTitle(), "Current Case: BEE Database: " + other);
  shown("TWO");
  EXPECT_EQ(cases->windowTitle(), caption("TWO"));

  ASSERT_TRUE(session::SelectMainDatabase(env.session, path, {}));
  shown("TWO");
  SetAsCurrentCase("ONE");
  EXPECT_EQ(cases->windowTitle(), caption("ONE"));
  shown("ONE");
  DataGrid& g = *lines->TDBGrid1;
  ASSERT_TRUE(Type(g, g.RowCount(), "CUSTOMERID", "CABIN"));
  ASSERT_TRUE(Type(g, g.RowCount(), "DESCRIPTION", "Typed for one"));
  ASSERT_TRUE(g.CommitPendingRow()) << Told();
  EXPECT_EQ(Rows("SELECT CASEID FROM CUSTOMERALLOCATION WHERE DESCRIPTION = 'Typed for one'"), QStringList{"ONE"});
}

}  // namespace kw::test
