// One database per window: a window keeps working on the main database it was opened on. Once the
// user has selected another database file, its commands that write refuse with a message and
// leave the new file as it was; selected again, the window's own file takes the same command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <functional>

#include "database_contents.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/casesetup/case_setup_windows.h"
#include "gui/casesetup/frm_calibrate.h"
#include "gui/casesetup/frm_customer_connection.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/customertypes/frm_customer_type.h"
#include "gui/customertypes/frm_total_load.h"
#include "gui/enduses/enduse_host.h"
#include "gui/enduses/frm_calib_enduse.h"
#include "gui/enduses/frm_enduse.h"
#include "gui/enduses/frm_enduse_type.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/reference/frm_calendar.h"
#include "gui/reference/frm_climate.h"
#include "gui/reference/frm_temp_band.h"
#include "gui/reference/reference_windows.h"
#include "session/database_switch.h"
#include "window_list.h"

namespace kw::test {
namespace {

using gui::customertypes::CustomerTypeHost;
using gui::enduses::EndUseHost;

// The messages that refuse because the window's database is no longer open.
std::string Refusals(const ScriptedPrompter& p) {
  // Only lines holding the refusal phrase count, joined by newlines, so two refusals give one
  // two-line string and none gives the empty string that the tests compare against.
  return p.messages().filter("which is no longer the open database").join("\n").toStdString();
}

// The end uses of the household with electric heating, as its row of the customer-type window
// opens them.
gui::enduses::FrmEnduseType* ShowEndUses(Opened& o) {
  // Set before ShowEndUseTypes is called, so that the end-use window is shown for household
  // HOUSE_EH on tariff H1 with multiple 1.
  o.session.Selection.CurrentCustomerId = QStringLiteral("HOUSE_EH");
  o.session.Selection.CurrentTariffId = QStringLiteral("H1");
  o.session.Selection.CurrentMultiple = 1;
  return EndUseHost::Of(o.frame).ShowEndUseTypes(o.session);
}

// These helpers look the window or window group up from the frame on each call, so a run step
// finds the same window again on its second call instead of holding a pointer from the open step.
gui::customertypes::FrmCustomerType* CustomerTypes(Opened& o) { return CustomerTypeHost::Of(o.frame).CustomerTypes(); }
gui::reference::ReferenceWindows& Reference(Opened& o) { return gui::reference::ReferenceWindows::Of(o.frame); }
gui::casesetup::CaseSetupWindows& Cases(Opened& o) { return gui::casesetup::CaseSetupWindows::Of(o.frame); }

// A window command that writes to the main database.
struct WindowCommand {
  // Also the suffix of the test's name through the instantiation below, and what PrintTo shows, so
  // it must be unique and hold only letters, digits and underscores.
  const char* name;
  // The table of the grid that refuses the write; null when the window itself refuses.
  const char* table;
  // Opens the window (on the database open then).
  std::function<void(Opened&)> open;
  // Gives the command with the answers to its questions, as the user would.
  std::function<void(Opened&)> run;
};

// googletest finds this by argument lookup and prints the command's name for a failing parameter
// instead of the struct's raw bytes.
void PrintTo(const WindowCommand& command, std::ostream* out) { *out << command.name; }

// Built once on first use and kept for the process. Each run step is called twice in one test,
// once refused and once on the window's own file, so every time it fetches its window afresh and
// queues its answers before the click that asks.
const std::vector<WindowCommand>& Commands() {
  static const std::vector<WindowCommand> commands = {
      {"CustomerTypesDeleteSelectedProfiles", nullptr, [](Opened& o) { o.frame.mainWindow()->Command2->click(); },
       [](Opened& o) {
         CustomerTypes(o)->TDBGrid1->SelectRows({0});
         // Yes is queued before the click because the confirmation is asked while the click is
         // handled.
         o.env.prompter.answer(Button::Yes);
         CustomerTypes(o)->Command3->click();
       }},
      {"CustomerTypesCellTyped", "TOTALLOADNAME", [](Opened& o) { o.frame.mainWindow()->Command2->click(); },
       [](Opened& o) {
         gui::session::DataGrid* g = CustomerTypes(o)->TDBGrid1;
         // Typing into the NAME cell starts the write, and the grid's refusal names TOTALLOADNAME,
         // the table the rows were read from.
         g->SetText(0, g->ColumnIndex("NAME"), "Renamed");
       }},
      {"CustomerTypesPaste", "TOTALLOADNAME", [](Opened& o) { o.frame.mainWindow()->Command2->click(); },
       [](Opened& o) {
         // Tab-separated text with CRLF line ends: a header row naming the columns, then one new
         // type NEWTYPE on tariff H1 for the paste to add.
         QApplication::clipboard()->setText("COUNTRYID\tCUSTOMERID\tTARIFFID\tNAME\r\nNO\tNEWTYPE\tH1\tNew type\r\n");
         CustomerTypes(o)->MnuPaste->trigger();
       }},
      {"ProfileEditorRowEdited", nullptr,
       [](Opened& o) {
         o.frame.mainWindow()->Command2->click();
         CustomerTypes(o)->ButtonClick(gui::customertypes::FrmCustomerType::kEdit, 0);
       },
       [](Opened& o) {
         gui::session::DataGrid* g = CustomerTypeHost::Of(o.frame).ProfileEditor()->TDBGrid1;
         g->SetText(0, 6, "123.5");
         // SetText only stages the edit; CommitPendingRow is what sends the row to the database,
         // where the write is refused or made.
         g->CommitPendingRow();
       }},
      {"ProfileEditorRowDeleted", nullptr,
       [](Opened& o) {
         o.frame.mainWindow()->Command2->click();
         CustomerTypes(o)->ButtonClick(gui::customertypes::FrmCustomerType::kEdit, 0);
       },
       [](Opened& o) {
         gui::session::DataGrid* g = CustomerTypeHost::Of(o.frame).ProfileEditor()->TDBGrid1;
         g->SelectRows({0});
         o.env.prompter.answer(Button::Yes);
         g->DeleteRows();
       }},
      {"EndUseTypesDeleteCurrentRow", nullptr, [](Opened& o) { ShowEndUses(o); },
       [](Opened& o) {
         gui::enduses::FrmEnduseType* w = EndUseHost::Of(o.frame).EndUseTypes();
         w->TDBGrid1->SetCurrentCell(0, 0);
         o.env.prompter.answer(Button::Yes);
         w->DeleteProfiles->click();
       }},
      {"EndUseTypesCopyProfiles", nullptr, [](Opened& o) { ShowEndUses(o); },
       [](Opened& o) {
         gui::enduses::FrmEnduseType* w = EndUseHost::Of(o.frame).EndUseTypes();
         w->TDBGrid1->SetCurrentCell(0, 0);
         // Two answers taken in order: the text NEWTYPE, then OK.
         o.env.prompter.answerText("NEWTYPE").answer(Button::Ok);
         w->Command4->click();
       }},
      {"EndUseEditorDelete", nullptr,
       [](Opened& o) { ShowEndUses(o)->ButtonClick(gui::enduses::FrmEnduseType::kEdit, 0); },
       [](Opened& o) {
         gui::enduses::frmEndUse* w = EndUseHost::Of(o.frame).ProfileEditor();
         w->TDBGRID6->SetCurrentCell(0, 0);
         o.env.prompter.answer(Button::Ok);
         w->MnuDelete->trigger();
       }},
      {"EndUseTotalGraphCopyToEndUse", nullptr, [](Opened& o) { ShowEndUses(o)->Command8->click(); },
       [](Opened& o) {
         o.env.prompter.answer(Button::Ok);
         EndUseHost::Of(o.frame).TotalGraph()->Command5->click();
       }},
      {"ClimateDeleteTemperatureForDates", nullptr, [](Opened& o) { Reference(o).ShowClimate(o.session); },
       [](Opened& o) {
         gui::reference::FrmClimate* w = Reference(o).ShowClimate(o.session);
         w->TDBGrid2->SelectRows({0});
         o.env.prompter.answer(Button::Yes);
         w->Command4->click();
       }},
      {"ClimateDeleteStation", nullptr, [](Opened& o) { Reference(o).ShowClimate(o.session); },
       [](Opened& o) {
         gui::reference::FrmClimate* w = Reference(o).ShowClimate(o.session);
         w->TDBGrid1->SetCurrentCell(0, 0);
         o.env.prompter.answer(Button::Ok);
         w->Command2->click();
       }},
      {"ClimateDayTyped", "CLIMATEDATA", [](Opened& o) { Reference(o).ShowClimate(o.session); },
       [](Opened& o) {
         gui::session::DataGrid* g = Reference(o).ShowClimate(o.session)->TDBGrid2;
         g->SetText(0, g->ColumnIndex("TEMPERATURE"), "12.5");
       }},
      {"ClimatePaste", nullptr, [](Opened& o) { Reference(o).ShowClimate(o.session); },
       [](Opened& o) {
         // One row for climate 6910 in the same tab and CRLF layout. The paste is refused by the
         // window, not by a grid's table, so table is null.
         QApplication::clipboard()->setText("CLIMATEID\tDATE\tTEMPERATURE\r\n6910\t2040-01-01\t1.5\r\n");
         Reference(o).ShowClimate(o.session)->MnuPaste->trigger();
       }},
      {"CalendarNewCalendar", nullptr, [](Opened& o) { Reference(o).ShowCalendar(o.session); },
       [](Opened& o) {
         // The single queued answer is the name text NEWCAL.
         o.env.prompter.answerText("NEWCAL");
         Reference(o).ShowCalendar(o.session)->Command2->click();
       }},
      {"TemperatureBandsRowsDeleted", "TEMPBAND", [](Opened& o) { Reference(o).ShowTempBand(o.session); },
       [](Opened& o) {
         gui::session::DataGrid* g = Reference(o).ShowTempBand(o.session)->TDBGrid1;
         g->SelectRows({0});
         o.env.prompter.answer(Button::Yes);
         g->DeleteRows();
       }},
      {"CustomerConnectionDelete", nullptr, [](Opened& o) { Cases(o).ShowCustomerConnection(o.session); },
       [](Opened& o) {
         gui::casesetup::FrmCustomerConnection* w = Cases(o).ShowCustomerConnection(o.session);
         w->TDBGrid1->SelectRows({0});
         o.env.prompter.answer(Button::Yes);
         w->Delete->click();
       }},
      {"CalibrationDayTyped", nullptr, [](Opened& o) { Cases(o).ShowCalibrate(o.session); },
       [](Opened& o) {
         gui::session::DataGrid* g = Cases(o).ShowCalibrate(o.session)->TDBGrid1;
         // Row RowCount(), one past the last, is the grid's new row, so committing it adds a row
         // to the table.
         g->SetText(g->RowCount(), 3, "4.5");
         g->CommitPendingRow();
       }},
      {"AnalysisOfMeteredLoad", nullptr, [](Opened& o) { ShowHouseholdAnalysis(o); },
       [](Opened& o) {
         gui::analysis::FrmAnalyseSCust* w = gui::analysis::AnalysisHost::Of(o.frame).Window();
         // The text question is answered with TDBGrid2's current row count written as a decimal
         // number.
         o.env.prompter.answerText(QString::number(w->TDBGrid2->RowCount()));
         w->Command5->click();
       }},
  };
  return commands;
}

class OneDatabasePerWindow : public ::testing::TestWithParam<WindowCommand> {};

TEST_P(OneDatabasePerWindow, RefusesAnotherDatabaseAndWritesItsOwnAgain) {
  const WindowCommand& command = GetParam();
  // started is false when the session could not be set up, and the rest of the test would then
  // mean nothing.
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  ScriptedPrompter& prompter = o.env.prompter;
  const QString mine = o.session.MainConnection.path();
  const QString other = o.env.path("kwentra_other.db");
  // other starts as a byte copy of mine, so both hold the same rows and a write that followed the
  // switch would show in other's digests.
  ASSERT_TRUE(QFile::copy(mine, other));
  // Opened before the switch, so the window belongs to mine.
  command.open(o);

  // Another file holding the same rows: a command that followed the switch would write there.
  ASSERT_TRUE(session::SelectMainDatabase(o.session, other, {}));
  // Snapshot of other as the switch left it, to compare with after the refused command.
  const auto untouched = Contents(other);
  // Only messages raised by this run are matched by Refusals.
  prompter.clearLog();
  command.run(o);
  EXPECT_EQ(Changed(untouched, Contents(other)), "");
  // With table set, the grid names that table and mine, as in "The table CLIMATEDATA was read from
  // the database <mine>, which is no longer…"; with table null, the window refuses as a whole. The
  // comparison is exact, so exactly one refusal is expected.
  const QString refusal =
      (command.table ? QStringLiteral("The table %1 was read from the database %2").arg(command.table, mine)
                     : QStringLiteral("This window was opened on the database %1").arg(mine)) +
      QStringLiteral(", which is no longer the open database. Close the window and open it again.");
  // On failure, every prompter text of the run is printed to show what was asked or said instead.
  EXPECT_EQ(Refusals(prompter), refusal.toStdString()) << prompter.texts().join("\n").toStdString();
  // The refused run may leave queued answers unused. Dropping them makes the second run start with
  // only its own, so allAnswered below checks just those.
  prompter.clearAnswers();

  // The window's own file selected again: the same command writes there.
  ASSERT_TRUE(session::SelectMainDatabase(o.session, mine, {}));
  const auto before = Contents(mine);
  prompter.clearLog();
  command.run(o);
  // At least one table of mine must change, with the prompter texts printed if none did.
  EXPECT_NE(Changed(before, Contents(mine)), "") << prompter.texts().join("\n").toStdString();
  EXPECT_EQ(Refusals(prompter), "");
  // Every answer the second run queued was taken, so the command went through all its questions
  // rather than stopping early.
  EXPECT_TRUE(prompter.allAnswered());
}

// A day edit refused after a switch leaves the row showing its day as the window's file stores it,
// not the refused text, which would look stored.
TEST(OneDatabasePerWindowCalibration, ARefusedDayEditShowsTheStoredDayAgain) {
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  const QString mine = o.session.MainConnection.path();
  const QString other = o.env.path("kwentra_other.db");
  // The day row is added in mine before the copy, so other holds it too and the edited row exists
  // in both files.
  gui::session::DataGrid* g = Cases(o).ShowCalibrate(o.session)->TDBGrid1;
  ASSERT_TRUE(g->SetText(g->RowCount(), 3, "4.5"));
  ASSERT_TRUE(g->CommitPendingRow());
  ASSERT_TRUE(QFile::copy(mine, other));
  // Index of the row just committed, the last stored row.
  const int day = g->RowCount() - 1;
  const QString shown = g->Text(day, 3);
  // The grid shows the stored value with three decimals.
  ASSERT_EQ(shown, "4.500");

  ASSERT_TRUE(session::SelectMainDatabase(o.session, other, {}));
  const auto untouched = Contents(other);
  o.env.prompter.clearLog();
  g->SetCurrentCell(day, 3);
  ASSERT_TRUE(g->SetText(day, 3, "7"));
  // While the row is being edited, the grid shows the new value formatted like a stored one, which
  // is why it must be put back once refused.
  EXPECT_EQ(g->Text(day, 3), "7.000");
  // Moving to the empty new row leaves the edited row, which is when the grid tries to write it.
  g->SetCurrentCell(g->RowCount(), 3);  // the row is left
  EXPECT_NE(Refusals(o.env.prompter), "");
  // After the refusal the cell shows the stored 4.500 again, not 7.000.
  EXPECT_EQ(g->Text(day, 3), shown);
  EXPECT_EQ(Changed(untouched, Contents(other)), "");
}

// Each command becomes one test named after it, such as
// Windows/OneDatabasePerWindow.RefusesAnotherDatabaseAndWritesItsOwnAgain/ClimatePaste.
INSTANTIATE_TEST_SUITE_P(Windows, OneDatabasePerWindow, ::testing::ValuesIn(Commands()),
                         [](const ::testing::TestParamInfo<WindowCommand>& info) { return info.param.name; });

}  // namespace
}  // namespace kw::test
