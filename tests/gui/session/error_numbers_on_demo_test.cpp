// Messages that tell a database error carry the database's error number where the program always
// showed one: the number, a blank (or nothing) and the description.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "gui/analysis/frm_analyse_scust.h"
#include "gui/reference/frm_climate.h"
#include "gui/reference/reference_windows.h"
#include "window_list.h"

namespace kw::test {
namespace {

class ErrorNumbersOnDemo : public ::testing::Test {
 protected:
  ErrorNumbersOnDemo() : o(DefaultScreenFontSize()) {}
  ScriptedPrompter& prompter() { return o.env.prompter; }
  session::Connection& db() { return o.session.MainConnection; }
  Opened o;
};

// The climate window's day grid and its graph read a station's days; while another program holds
// the database locked, both tell the one message that says so.
TEST_F(ErrorNumbersOnDemo, TheClimateWindowTellsTheErrorOfReadingTheDays) {
  ASSERT_TRUE(o.started);
  gui::reference::FrmClimate* w = gui::reference::ReferenceWindows::Of(o.frame).ShowClimate(o.session);
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->CurrentStationId().isEmpty());
  db().exec("PRAGMA busy_timeout = 0");
  session::Connection other;
  other.open(o.session.MainDbPath);
  other.exec("BEGIN EXCLUSIVE");
  for (QPushButton* command : {w->Command8, w->Command3}) {
    SCOPED_TRACE(command->objectName().toStdString());
    prompter().clearLog();
    command->click();
    EXPECT_EQ(prompter().messages(), QStringList{"The database is in use by another program; try again later."})
        << prompter().messages().join("\n").toStdString();
  }
  other.exec("ROLLBACK");
}

// An analysis whose profiles the database refuses to replace ends with the error's number run
// straight into its description.
TEST_F(ErrorNumbersOnDemo, TheAnalysisOfMeteredLoadTellsTheErrorNumber) {
  ASSERT_TRUE(o.started);
  gui::analysis::FrmAnalyseSCust* w = ShowHouseholdAnalysis(o);
  ASSERT_NE(w, nullptr);
  ASSERT_GE(w->TDBGrid2->RowCount(), 2);
  db().exec("CREATE TRIGGER keep BEFORE DELETE ON TOTALLOADDATA BEGIN SELECT RAISE(ABORT, 'profiles are kept'); END");
  const int rows = db().scalar("SELECT COUNT(*) FROM TOTALLOADDATA").toInt();
  prompter().clearLog();
  prompter().answerText(QString::number(w->TDBGrid2->RowCount()));
  w->Command5->click();
  EXPECT_EQ(prompter().messages(), QStringList{"Error when analysing metered load: 19profiles are kept"});
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TOTALLOADDATA").toInt(), rows);
}

}  // namespace
}  // namespace kw::test
