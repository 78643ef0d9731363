#include "gui/mainwindow/frm_main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QImage>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QSettings>
#include <QSqlQuery>
#include <QTimer>

#include "fixtures.h"
#include "gui/casesetup/frm_casedef.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/mainwindow/frm_owner.h"
#include "gui/reports/frm_select_report.h"
#include "gui/reports/report_host.h"
#include "gui/session/ab_splash.h"
#include "gui/session/data_grid.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "session/current_case.h"
#include "session/demo_database.h"
#include "session/format.h"

using namespace kw::gui::session;
using kw::gui::mainwindow::frmMain;
using kw::test::TestEnv;

namespace {

void ClearRecent() {
  QSettings s;
  s.remove("Recent Files");
}

struct Running {
  TestEnv env;
  QString first;
  FrmStartup frame{env.session};
  // Started on a new database with the case TWO, or on the demo database.
  explicit Running(bool demo = false) {
    ClearRecent();
    if (demo) {
      first = env.path("kwentra_demo.db");
      kw::session::CreateDemoDatabase(first);
    } else {
      first = env.newMainDatabase("first.db", {"TWO"});
    }
    EXPECT_TRUE(frame.Load(first));
  }
  frmMain& main() { return *frame.mainWindow(); }
  kw::gui::reports::ReportHost& reports() { return kw::gui::reports::ReportHost::Of(frame); }
};

int EstimationRuns(const kw::test::ScriptedPrompter& p) {
  int runs = 0;
  for (const auto& r : p.progressLog()) runs += r.text == "Start of estimation: ";
  return runs;
}

}  // namespace

TEST(MainWindow, StartsOnADatabaseWithCaptionAndText) {
  Running r;
  ASSERT_NE(r.frame.mainWindow(), nullptr);
  EXPECT_EQ(r.frame.windowTitle(), "Kwentra");
  EXPECT_EQ(r.main().windowTitle(), "Current Case: TWO Database: " + r.first);
  EXPECT_TRUE(r.main().Label1->text().startsWith("Kwentra is a disaggregated load model"));
  EXPECT_TRUE(r.main().Label1->text().contains("make a  calculation"));
  EXPECT_FALSE(r.main().MnuRecentFile[0]->isVisible());
  EXPECT_TRUE(r.env.prompter.log.empty()) << r.env.prompter.texts().join("\n").toStdString();
}

TEST(MainWindow, TheCaseButtonRenewsTheCaptionWithTheCaseNowCurrent) {
  Running r;
  TestEnv::addCase(r.env.session.MainConnection, "ONE");
  r.main().Command12->click();
  auto* cases = r.frame.findChild<kw::gui::casesetup::FrmCasedef*>();
  ASSERT_NE(cases, nullptr);
  EXPECT_EQ(r.main().windowTitle(), "Current Case: TWO Database: " + r.first);

  // The current case's row is deleted, and the case window closed by its close box.
  kw::gui::session::DataGrid& grid = *cases->TDBGrid1;
  ASSERT_EQ(grid.Value(grid.CurrentRow(), "CASEID").toString(), "TWO");
  r.env.prompter.answer(Button::Yes);
  ASSERT_TRUE(grid.DeleteRows());
  CloseDocumentWindow(cases);
  // A command that reads the case anew (an estimation, a calibration) finds the case left.
  kw::session::ReadCase(r.env.session.MainConnection, r.env.prompter, r.env.session.Case);
  ASSERT_EQ(r.env.session.Case.CurrentCaseId, "ONE");

  r.main().Command12->click();
  EXPECT_EQ(r.main().windowTitle(), "Current Case: ONE Database: " + r.first);
  EXPECT_NE(r.frame.findChild<kw::gui::casesetup::FrmCasedef*>(), nullptr) << "the case window is open";
}

// Calculate reads the case again and, its row deleted, estimates the first case left: the caption
// names that case as soon as it is read, as the report window does.
TEST(MainWindow, CalculateOnADeletedCurrentCaseNamesTheCaseItEstimates) {
  Running r(true);
  kw::test::CopyCase(r.env.session.MainConnection, "TWO", "ONE");
  r.main().Command12->click();
  auto* cases = r.frame.findChild<kw::gui::casesetup::FrmCasedef*>();
  ASSERT_NE(cases, nullptr);
  kw::gui::session::DataGrid& grid = *cases->TDBGrid1;
  ASSERT_EQ(grid.Value(grid.CurrentRow(), "CASEID").toString(), "TWO");
  r.env.prompter.answer(Button::Yes);
  ASSERT_TRUE(grid.DeleteRows());
  CloseDocumentWindow(cases);
  r.env.prompter.clearLog();

  QString captionWhileEstimating;
  r.env.prompter.onProgress = [&](const kw::test::PromptRecord& p) {
    if (p.text == "Read climate data : ") captionWhileEstimating = r.main().windowTitle();
  };
  r.main().Command10->click();
  r.env.prompter.onProgress = nullptr;
  EXPECT_TRUE(r.env.prompter.messages().isEmpty()) << r.env.prompter.messages().join("\n").toStdString();
  EXPECT_EQ(r.env.session.Case.CurrentCaseId, "ONE");
  EXPECT_EQ(captionWhileEstimating, "Current Case: ONE Database: " + r.first);
  EXPECT_EQ(r.main().windowTitle(), "Current Case: ONE Database: " + r.first);
  ASSERT_NE(r.reports().Window(), nullptr);
  EXPECT_EQ(r.reports().Window()->windowTitle(), "Current Case: ONE Database: " + r.first);
}

TEST(MainWindow, SelectDatabaseSwitchesAndKeepsTheRecentList) {
  Running r;
  const QString second = r.env.newMainDatabase("second.db", {"OTHER"});
  r.env.prompter.answer(Button::Ok).answerFile(second);
  r.main().Mnu_velgdb->trigger();
  EXPECT_EQ(r.main().windowTitle(), "Current Case: OTHER Database: " + second);
  EXPECT_TRUE(r.main().MnuRecentFile[0]->isVisible());
  EXPECT_EQ(r.main().MnuRecentFile[1]->text(), second);
  EXPECT_EQ(r.main().Label7->text(), "Unknown");

  // Back to the first through the same command, then the second from the recent list.
  r.env.prompter.answer(Button::Ok).answerFile(r.first);
  r.main().Mnu_velgdb->trigger();
  EXPECT_EQ(r.main().MnuRecentFile[1]->text(), r.first);
  EXPECT_EQ(r.main().MnuRecentFile[2]->text(), second);
  r.env.prompter.clearLog();
  r.main().MnuRecentFile[2]->trigger();
  EXPECT_TRUE(r.env.prompter.log.empty()) << "no question on the recent-file road";
  EXPECT_EQ(r.main().windowTitle(), "Current Case: OTHER Database: " + second);
  EXPECT_EQ(r.main().MnuRecentFile[1]->text(), r.first) << "the list is not reordered";
}

TEST(MainWindow, RecentListKeepsFourNewestFirst) {
  Running r;
  for (int i = 1; i <= 5; ++i) r.main().UpdateFileMenu(QString("/db/%1.db").arg(i));
  r.main().UpdateFileMenu("/db/4.db");
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(r.main().MnuRecentFile[n]->text(), QString("/db/%1.db").arg(6 - n));
}

TEST(MainWindow, ChangeScreenSizeAndShowUsedDatabase) {
  Running r;
  r.env.prompter.cancel();
  r.main().MnuFontJust->trigger();
  EXPECT_DOUBLE_EQ(r.env.session.ScreenFontSize, 14);
  r.env.prompter.answerFontSize(10);
  r.main().MnuFontJust->trigger();
  EXPECT_DOUBLE_EQ(r.env.session.ScreenFontSize, 10);
  EXPECT_TRUE(QFile::exists(r.env.session.IniPath));
  r.main().MnuDB->trigger();
  EXPECT_EQ(r.env.prompter.messages().back(), "Name of databasefile is:" + r.first);
}

TEST(MainWindow, CancelInTheFontDialogLeavesTheWindowAtTheStoredScreenSize) {
  Running r;
  // The stored size differs from the one the window was scaled to.
  EXPECT_FLOAT_EQ(GetFormFontSize(&r.main()), 14);
  r.env.session.ScreenFontSize = 21;
  QFile::remove(r.env.session.IniPath);
  r.env.prompter.cancel();
  r.main().MnuFontJust->trigger();
  ASSERT_EQ(r.env.prompter.log.size(), 1u);
  EXPECT_EQ(r.env.prompter.log[0].text, "21") << "the dialog opens at the stored size";
  EXPECT_FLOAT_EQ(GetFormFontSize(&r.main()), 21) << "the window is scaled to the stored size";
  EXPECT_DOUBLE_EQ(r.env.session.ScreenFontSize, 21);
  EXPECT_FALSE(QFile::exists(r.env.session.IniPath)) << "nothing saved";
}

TEST(MainWindow, TheFontDialogsFaceStyleAndColourGoToTheWindowAndItsSizeScalesIt) {
  Running r;
  const kw::session::FontChoice chosen{"DejaVu Serif", 20, true, true, true, true, 0x800000};
  r.env.prompter.answerFont(chosen);
  r.main().MnuFontJust->trigger();
  ASSERT_EQ(r.env.prompter.log.size(), 1u);
  EXPECT_EQ(r.env.prompter.log[0].text, "14") << "the dialog opens at the screen font size";
  const QFont font = r.main().font();
  EXPECT_EQ(font.family(), "DejaVu Serif");
  EXPECT_TRUE(font.bold() && font.italic() && font.underline() && font.strikeOut());
  EXPECT_EQ(r.main().palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
  EXPECT_DOUBLE_EQ(r.env.session.ScreenFontSize, 20);
  EXPECT_FLOAT_EQ(GetFormFontSize(&r.main()), 20);
}

TEST(MainWindow, ClosingAsksTheOtherWindowsFirstThenEndsTheProgram) {
  Running r;
  // A document window that refuses to close keeps the program running.
  struct Stubborn : QWidget {
    bool refuse = true;
    void closeEvent(QCloseEvent* e) override { refuse ? e->ignore() : e->accept(); }
  };
  auto* other = new Stubborn;
  r.frame.AddChild(other);
  EXPECT_FALSE(r.frame.close());
  EXPECT_EQ(r.env.exitCalls, 0);
  other->refuse = false;
  r.main().Exit->click();
  EXPECT_EQ(r.env.exitCalls, 1);
  EXPECT_FALSE(r.env.session.MainConnection.isOpen());
  EXPECT_TRUE(QFile::exists(r.env.session.IniPath));
}

TEST(MainWindow, EveryMenuItemWithItsCaptionAndState) {
  Running r;
  struct Item {
    const char* name;
    const char* caption;
    bool visible;
    bool enabled;
  };
  // Items of windows that later subsystems bring stay in place, disabled; a hidden item cannot be
  // triggered either.
  const Item items[] = {
      {"Mnu_velgdb", "Select Database...", true, true},
      {"MnuSetOwner", "Set Owner...", true, true},
      {"MnuExit", "Exit", true, true},
      {"MnuMaindata", "Case description...", true, true},
      {"MnuKunder", "Customer connection...", true, true},
      {"MnuNiv\u00e5", "Voltage Level...", true, true},
      {"MnuTariff", "Tariff...", false, false},
      {"MnuClimate", "Climate...", true, true},
      {"MnuCentralNetwork", "Central Network...", false, false},
      {"MnuCustomerType", "Customer profiles...", true, true},
      {"MnuEndUseType", "End-Use profiles...", false, false},
      {"MnuSingleCustomers", "Metered load...", true, true},
      {"MnuSingleEndUse", "End-use metered load...", false, false},
      {"MnuCalc2", "Calculate...", true, true},
      {"MnuCalibrate", "Calibrate...", true, true},
      {"MnuEstimatePointTariff", "Estimate Network Tariff", false, false},
      {"MnuShowSpreadsheet", "Show Spreadsheet", true, true},
      {"MnuFontJust", "Change screen size...", true, true},
      {"MnuCalendar", "Calendar...", true, true},
      {"MnuClassification", "Classification...", true, true},
      {"MnuTempBand", "Temperature bands...", true, true},
      {"MnuHelpContents", "Contents...", true, false},
      {"MnuDB", "Show used database", true, true},
      {"MnuAbout", "About...", true, true},
      {"MnuShowRiskForm", "Risk handling...", true, true},
      {"MnuEffektkalkulator", "Effektkalkulator", true, true},
      {"MnuLoadStore", "LoadStore", false, false},
      {"MnuEndUseTreeView", "Endusetreeview", true, true},
  };
  for (const Item& i : items) {
    const QAction* a = r.main().findChild<QAction*>(QString::fromUtf8(i.name));
    ASSERT_NE(a, nullptr) << i.name;
    EXPECT_EQ(a->text(), i.caption) << i.name;
    EXPECT_EQ(a->isVisible(), i.visible) << i.name;
    EXPECT_EQ(a->isEnabled(), i.enabled) << i.name;
  }
  const QStringList menus = {"File",   "Edit", "Calculate", "Spreadsheet", "Settings",
                             "Window", "Help", "Risk",      "testing"};
  QStringList shown, all;
  for (const QAction* a : r.main().menuBar->actions()) {
    all << a->text();
    if (a->isVisible()) shown << a->text();
  }
  EXPECT_EQ(all, menus);
  EXPECT_EQ(shown, menus.mid(0, 7)) << "the Risk and testing menus stay hidden";
  EXPECT_EQ(r.main().MnuHelpContents->shortcut(), QKeySequence(Qt::Key_F1));

  struct Button {
    QPushButton* button;
    const char* caption;
    bool enabled;
  };
  const Button buttons[] = {{r.main().Exit, "Exit", true},
                            {r.main().Command12, "Case", true},
                            {r.main().Command13, "Customers", true},
                            {r.main().Command11, "Voltage level", true},
                            {r.main().Command10, "Calculate", true},
                            {r.main().Command4, "Calibrate", true},
                            {r.main().Command2, "Edit load profiles", true},
                            {r.main().Command3, "Edit metered load", true}};
  for (const Button& b : buttons) {
    EXPECT_EQ(b.button->text(), b.caption);
    EXPECT_EQ(b.button->isEnabled(), b.enabled) << b.caption;
  }
  EXPECT_EQ(r.main().Frame3->title(), "Case");
  EXPECT_EQ(r.main().Frame2->title(), "Statistical Model");
  EXPECT_EQ(r.main().Frame4->title(), "Metered load");
  EXPECT_TRUE(r.main().StatusFrame->isHidden()) << "until the first Calculate";
  EXPECT_EQ(r.main().StatusFrame->title(), "Status");
  EXPECT_TRUE(r.main().Dorvo_logo->isHidden());
  EXPECT_TRUE(r.main().Pilma_logo->isHidden());
  EXPECT_FALSE(r.main().Picture2->isHidden());
  EXPECT_EQ(r.env.session.Graph.GraphType, 3);
}

TEST(MainWindow, CalculateOnTheDemoDatabaseOpensTheReportSelectionWindow) {
  Running r(true);
  EXPECT_EQ(r.main().windowTitle(), "Current Case: TWO Database: " + r.first);
  EXPECT_EQ(r.main().Label7->text(), "Demo Network Company") << "the organisation shows from the start";
  r.main().Command10->click();
  EXPECT_TRUE(r.env.prompter.messages().isEmpty()) << r.env.prompter.messages().join("\n").toStdString();
  ASSERT_NE(r.reports().State().LastEstimation, nullptr);
  EXPECT_GT(r.reports().State().LastEstimation->PeakPower, 0);
  EXPECT_FALSE(r.main().StatusFrame->isHidden());
  EXPECT_TRUE(r.main().Label2->text().startsWith("Finishing: ")) << r.main().Label2->text().toStdString();
  kw::gui::reports::FrmSelectReport* window = r.reports().Window();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isHidden());
  EXPECT_EQ(window->windowTitle(), "Current Case: TWO Database: " + r.first);

  // Calculating again only brings the open window forward, as it was (a ticked box stays ticked);
  // its caption names the case read, as the main window's does.
  const auto* first = r.reports().State().LastEstimation.get();
  ASSERT_FALSE(window->check1.empty());
  window->check1[0]->setChecked(true);
  r.main().MnuCalc2->trigger();
  EXPECT_EQ(r.reports().Window(), window);
  EXPECT_TRUE(window->check1[0]->isChecked());
  EXPECT_EQ(window->windowTitle(), "Current Case: TWO Database: " + r.first);
  EXPECT_NE(r.reports().State().LastEstimation.get(), first) << "the reports read the newest estimation";
  EXPECT_EQ(EstimationRuns(r.env.prompter), 2);
}

// A case of one day of the demo, quarter-hourly, calculated and read in the "Input data" report:
// the lines given by annual energy have the customers of the case of the year, and the head says
// that the energies found them; a case reaching more than a week past the stored climate is refused
// by its day.
TEST(MainWindow, CalculateOnADayOfTheDemoGivesTheCustomersOfItsYear) {
  Running r(true);
  kw::session::Connection& db = r.env.session.MainConnection;
  const auto setPeriod = [&](int month, int day, int days) {
    db.exec("UPDATE CASEDATA SET \"MONTH\" = ?, \"DAY\" = ?, NOOFDAYS = ?, INTEGRATIONPERIOD = 15 WHERE CASEID = 'TWO'",
            {month, day, days});
  };
  QStringList descriptions;
  QSqlQuery q = db.query("SELECT DESCRIPTION FROM CUSTOMERALLOCATION WHERE CASEID = 'TWO' ORDER BY LINENO");
  while (q.next()) descriptions << q.value(0).toString();
  // Calculate, then "Input data": the report's lines, and each line's number of customers.
  const auto calculated = [&](QStringList& head) {
    r.main().Command10->click();
    EXPECT_TRUE(r.env.prompter.messages().isEmpty()) << r.env.prompter.messages().join("\n").toStdString();
    QStringList numbers;
    kw::gui::reports::FrmSelectReport* window = r.reports().Window();
    if (window == nullptr) return numbers;
    window->Command[0]->click();
    head = QApplication::clipboard()->text().split("\r\n");
    for (const QString& description : descriptions) {
      for (const QString& line : head) {
        const QStringList cells = line.split('\t');
        if (cells.size() > 3 && cells[0].trimmed() == description) numbers << cells[3].trimmed();
      }
    }
    return numbers;
  };
  QStringList yearText, dayText;
  setPeriod(1, 1, 365);
  const QStringList year = calculated(yearText);
  setPeriod(3, 30, 1);
  const QStringList day = calculated(dayText);
  ASSERT_EQ(year.size(), descriptions.size());
  EXPECT_EQ(day, year);
  EXPECT_TRUE(dayText.contains("Number of simulation days:   1 days. "));
  EXPECT_TRUE(dayText.contains("User input of number of customer are used without altering"));

  // Eight days past the station's last day: more than a week's gap to fill.
  setPeriod(12, 26, 14);
  r.main().Command10->click();
  EXPECT_EQ(r.env.prompter.messages(),
            QStringList{"Missing climatedata for year 2026 CLIMATEID :6910\nMissing temperature data for date: " +
                        kw::session::Format(QDate(2026, 1, 1), r.env.session.ShortDateFormat) +
                        "\nThe station holds no temperature for 8 days from that date."});
}

// The demo case from 20 December 2025 for 22 days, the climate stored to 15 January 2026,
// calculated from the main window: it runs, and the coincident peak report gives the large offices
// and the industry, whose annual energies give their customers, the customers of 2025, as the
// case of 2025 does.
TEST(MainWindow, CalculateAcrossNewYearGivesTheLinesTheCustomersOfTheirYear) {
  Running r(true);
  kw::session::Connection& db = r.env.session.MainConnection;
  kw::test::ExtendClimate(db, "6910", QDate(2026, 1, 15));
  const auto customers = [&](const QDate& start, int days) {
    db.exec("UPDATE CUSTOMERALLOCATION SET \"YEAR\" = ? WHERE CASEID = 'TWO'", {start.year()});
    db.exec("UPDATE CASEDATA SET \"YEAR\" = ?, \"MONTH\" = ?, \"DAY\" = ?, NOOFDAYS = ? WHERE CASEID = 'TWO'",
            {start.year(), start.month(), start.day(), days});
    r.main().Command10->click();
    EXPECT_TRUE(r.env.prompter.messages().isEmpty()) << r.env.prompter.messages().join("\n").toStdString();
    QStringList rows;
    kw::gui::reports::FrmSelectReport* window = r.reports().Window();
    if (window == nullptr) return rows;
    window->Command[15]->click();
    const QStringList text = QApplication::clipboard()->text().split("\r\n");
    const auto from = text.indexOf(" * Non-coincident load :");
    for (const QString& description : {QString("Large office buildings, 22 kV"), QString("Industry, 22 kV")}) {
      for (auto k = from; k >= 0 && k < text.size(); ++k) {
        const QStringList cells = text[k].split('\t');
        if (cells.size() > 4 && cells[0].trimmed() == description) {
          rows << description + ": " + cells[4].trimmed();
          break;
        }
      }
    }
    return rows;
  };
  const QStringList year = customers(QDate(2025, 1, 1), 365);
  const QStringList winter = customers(QDate(2025, 12, 20), 22);
  ASSERT_EQ(year.size(), 2);
  EXPECT_EQ(winter.join(" | ").toStdString(), year.join(" | ").toStdString());
}

TEST(MainWindow, NothingThatStartsLongWorkOrSwitchesTheDatabaseRunsDuringAnEstimation) {
  Running r(true);
  r.main().UpdateFileMenu(r.first);
  QStringList enabledDuring;
  bool closed = true;
  r.env.prompter.onProgress = [&](const kw::test::PromptRecord& p) {
    if (p.text != "Read climate data : ") return;
    for (QAction* a :
         {r.main().MnuCalc2, r.main().Mnu_velgdb, r.main().MnuRecentFile[1], r.main().MnuExit, r.main().MnuCalibrate})
      if (a->isEnabled()) enabledDuring << a->objectName();
    for (QPushButton* b : {r.main().Command10, r.main().Exit, r.main().Command4})
      if (b->isEnabled()) enabledDuring << b->objectName();
    r.main().Command10->click();
    r.main().Calculate();
    closed = r.frame.close();
  };
  r.main().Command10->click();
  r.env.prompter.onProgress = nullptr;
  EXPECT_EQ(enabledDuring, QStringList{});
  EXPECT_EQ(EstimationRuns(r.env.prompter), 1) << "no second estimation began inside the first";
  EXPECT_FALSE(closed);
  EXPECT_EQ(r.env.exitCalls, 0);
  EXPECT_NE(r.reports().Window(), nullptr);
  EXPECT_TRUE(r.main().Command10->isEnabled()) << "enabled again afterwards";
  EXPECT_TRUE(r.main().MnuRecentFile[1]->isEnabled());
}

TEST(MainWindow, RecentListThroughSwitches) {
  Running r;
  QStringList paths;
  for (int i = 1; i <= 5; ++i) {
    paths << r.env.newMainDatabase(QString("db%1.db").arg(i), {QString("C%1").arg(i)});
    r.env.prompter.answer(Button::Ok).answerFile(paths.back());
    r.main().Mnu_velgdb->trigger();
  }
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(r.main().MnuRecentFile[n]->text(), paths[5 - n]);
  QSettings settings;
  EXPECT_EQ(settings.value("Recent Files/RecentFile4").toString(), paths[1]) << "the first one dropped out";

  // An entry whose file is gone: the switch's own failure, and nothing else changes.
  QFile::remove(paths[2]);
  r.env.prompter.clearLog();
  r.env.prompter.cancel();
  r.main().MnuRecentFile[3]->trigger();
  EXPECT_EQ(r.env.prompter.messages(),
            QStringList{"No other database was selected. The database " + paths[4] + " stays open."});
  EXPECT_EQ(r.env.session.MainDbPath, paths[4]);
  EXPECT_EQ(r.env.session.Case.CurrentCaseId, "C5");
  EXPECT_EQ(r.main().windowTitle(), "Current Case: C5 Database: " + paths[4]);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(r.main().MnuRecentFile[n]->text(), paths[5 - n]);

  // A cancelled switch leaves the list alone too.
  r.env.prompter.answer(Button::Cancel);
  r.main().Mnu_velgdb->trigger();
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(r.main().MnuRecentFile[n]->text(), paths[5 - n]);
}

TEST(MainWindow, ADatabaseOpenedFromTheRecentListGetsItsSchemaBroughtUpToDate) {
  Running r;
  const QString old = r.env.newMainDatabase("old.db", {"OLD"});
  {
    Connection db;
    db.open(old);
    db.exec("ALTER TABLE CLIMATE DROP COLUMN TYPE");
  }
  r.main().UpdateFileMenu(old);
  r.main().MnuRecentFile[1]->trigger();
  EXPECT_EQ(r.env.session.MainDbPath, old);
  EXPECT_TRUE(r.env.session.MainConnection.column("CLIMATE", "TYPE").has_value());
}

TEST(OwnerDialog, UpdateStoresExitShowsAndTheCloseBoxKeepsTheName) {
  Running r;
  r.env.session.Case.CurrentCaseId = "TWO";
  QLabel label("Old Co");
  r.env.session.UserOrganisation = "Old Co";
  {
    kw::gui::mainwindow::frmOWNER dialog(r.env.session, &label);
    EXPECT_EQ(dialog.windowTitle(), "OWNER");
    EXPECT_EQ(dialog.lblLabels3->text(), "OWNER:");
    EXPECT_EQ(dialog.txtFields0->text(), "Old Co");
    EXPECT_EQ(dialog.cmdUpdate->text(), "&Update");
    EXPECT_EQ(dialog.cmdRefresh->text(), "&Refresh");
    EXPECT_EQ(dialog.cmdClose->text(), "&Exit");
    dialog.show();
    dialog.txtFields0->setText("Grid Co");
    dialog.cmdUpdate->click();
    EXPECT_EQ(label.text(), "Old Co") << "Update leaves the label until Exit";
    dialog.cmdClose->click();
    EXPECT_FALSE(dialog.isVisible());
  }
  EXPECT_EQ(label.text(), "Grid Co");
  EXPECT_EQ(r.env.session.CurrentOwnerId, 0);
  EXPECT_EQ(
      r.env.session.MainConnection.scalar("SELECT OWNER || '|' || CASEID FROM OWNER WHERE OWNERID = 0").toString(),
      "Grid Co|TWO");

  {
    // Exit without Update: the name holds for the run, the table keeps the stored one.
    kw::gui::mainwindow::frmOWNER dialog(r.env.session, &label);
    dialog.txtFields0->setText("Run Co");
    dialog.cmdClose->click();
  }
  EXPECT_EQ(label.text(), "Run Co");
  EXPECT_EQ(r.env.session.MainConnection.scalar("SELECT OWNER FROM OWNER WHERE OWNERID = 0").toString(), "Grid Co");

  {
    kw::gui::mainwindow::frmOWNER dialog(r.env.session, &label);
    dialog.cmdRefresh->click();
    EXPECT_EQ(dialog.txtFields0->text(), "Grid Co");
    dialog.show();
    dialog.txtFields0->setText("Closed Co");
    dialog.close();
  }
  EXPECT_EQ(label.text(), "Run Co");
  EXPECT_EQ(r.env.session.UserOrganisation, "Run Co");
}

TEST(MainWindow, SetOwnerOpensTheOwnerDialog) {
  Running r;
  QTimer::singleShot(0, [&] {
    auto* dialog = r.frame.findChild<kw::gui::mainwindow::frmOWNER*>("frmOWNER");
    ASSERT_NE(dialog, nullptr);
    dialog->txtFields0->setText("Menu Co");
    dialog->cmdClose->click();
  });
  r.main().MnuSetOwner->trigger();
  EXPECT_EQ(r.main().Label7->text(), "Menu Co");
}

TEST(MainWindow, AFailedEstimationOpensNoReportWindow) {
  Running r;  // a case without customer lines
  r.main().Command10->click();
  ASSERT_EQ(r.env.prompter.messages().size(), 1);
  EXPECT_TRUE(r.env.prompter.messages()[0].startsWith("Customer allocation undefined."));
  EXPECT_EQ(r.reports().Window(), nullptr);
  EXPECT_EQ(r.reports().State().LastEstimation, nullptr);
  EXPECT_FALSE(r.main().StatusFrame->isHidden()) << "the status frame stays";
  EXPECT_TRUE(r.main().Command10->isEnabled());
}

TEST(MainWindow, TheProgramsIconOnTheFrameTheApplicationTheWindowsAndTheAboutBox) {
  // Drawn: a pixmap that is not wholly transparent.
  const auto drawn = [](const QPixmap& pixmap) {
    if (pixmap.isNull()) return false;
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
  };
  Running r;
  EXPECT_TRUE(drawn(r.frame.windowIcon().pixmap(32, 32))) << "the frame";
  EXPECT_TRUE(drawn(QApplication::windowIcon().pixmap(16, 16))) << "the application";
  EXPECT_TRUE(drawn(r.main().windowIcon().pixmap(32, 32))) << "a window in the frame";

  // Help > About shows it too.
  QPixmap shown;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<AbSplash*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr) << "no about box";
    shown = box->imgIcon->pixmap();
    box->cmdOK->click();
  });
  r.main().MnuAbout->trigger();
  EXPECT_TRUE(drawn(shown)) << "the about box";
}
