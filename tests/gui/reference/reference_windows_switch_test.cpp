// Reference windows left open while the user selects another database file: every command that
// reads the file for a graph, a table or an export refuses, as their writes do, instead of showing
// the other file's rows under this window's; with the window's own file selected again they work.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <functional>

#include "gui/reference/frm_calendar.h"
#include "gui/reference/frm_climate.h"
#include "reference_fixture.h"
#include "session/database_switch.h"

using kw::gui::reference::FrmCalendar;
using kw::gui::reference::FrmClimate;
using kw::test::Button;

namespace {

class ReferenceWindowsAfterASwitch : public kw::test::ReferenceWindowTest {
 protected:
  ReferenceWindowsAfterASwitch() {
    f.addClimate("6910", "Oslo");
    f.addTemperatures("6910", QDate(2005, 1, 1), {1, 2, 3});
    f.addDaytype("WORKDAY", true);
    f.addSeason("WINTER", true);
    f.addSeason("SPRING", false, "OTHER");
    f.s.Case.CurrentClimateId = "6910";
    mine = f.db().path();
    // The other file holds the same station under another name, and days of its own: whatever
    // is read from it differs from what the windows show.
    other = f.env.path("kwentra_other.db");
    EXPECT_TRUE(QFile::copy(mine, other));
    kw::session::Connection db;
    db.open(other);
    db.exec("UPDATE CLIMATE SET NAME = 'Other file' WHERE CLIMATEID = '6910'");
    db.exec("UPDATE CLIMATEDATA SET TEMPERATURE = 9");
    db.exec("INSERT INTO CLIMATEDATA (CLIMATEID, DATE, TEMPERATURE) VALUES ('6910', '2005-01-10', 9)");
  }
  QStringList OpenWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList titles;
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList()) titles << sub->widget()->windowTitle();
    return titles;
  }
  void SelectDatabase(const QString& path) { ASSERT_TRUE(kw::session::SelectMainDatabase(f.s, path, {})); }

  QString mine;
  QString other;
};

}  // namespace

TEST_F(ReferenceWindowsAfterASwitch, ReadingCommandsRefuseAndWorkAgainOnTheirOwnFile) {
  FrmClimate* climate = windows().ShowClimate(f.s);
  FrmCalendar* calendar = windows().ShowCalendar(f.s);
  const QString exported = f.env.path("exported.txt");
  const auto written = [this, &exported] {
    return prompter().messages() == QStringList{"Text written to file " + exported} && QFile::remove(exported);
  };
  const auto opened = [this](const QString& title) { return OpenWindows().contains(title); };
  struct Command {
    const char* name;
    std::function<void()> run;  // with the answers it asks for on the window's own file
    std::function<bool()> worked;
  };
  const Command commands[] = {
      {"climate Graph button", [&] { climate->Command3->click(); },
       [&] { return opened("Graph :Temperature data for Oslo"); }},
      {"climate double-click on a station",
       [&] { emit climate->TDBGrid1->view()->doubleClicked(climate->TDBGrid1->view()->model()->index(0, 0)); },
       [&] { return opened("Graph :Temperature data for Oslo"); }},
      {"climate Graph menu", [&] { climate->MnuGraph->trigger(); },
       [&] { return opened("Spreadsheet") && f.s.Graph.GraphTitle == "Temperature data for Oslo"; }},
      {"climate Month average", [&] { climate->MnuMonthAverage->trigger(); },
       [&] { return opened("Graph :Temperature data for Oslo"); }},
      {"climate Degree days",
       [&] {
         prompter().answerDefault();
         climate->MnuDegreeDays->trigger();
       },
       [&] { return QApplication::clipboard()->text().contains("\r\n6910\t2005\t"); }},
      {"climate Export",
       [&] {
         prompter().answer(Button::Ok).answerFile(exported);
         climate->MnuExport->trigger();
       },
       written},
      {"calendar Export",
       [&] {
         prompter().answer(Button::Ok).answerFile(exported);
         calendar->MnuExport->trigger();
       },
       written},
  };
  const QString refusal = "This window was opened on the database " + mine +
                          ", which is no longer the open database. Close the window and open it again.";
  // Only the two windows stay open between the commands: a graph or table shown is new.
  const auto closeOthers = [&] {
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
      if (sub->widget() != climate && sub->widget() != calendar) sub->close();
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    SelectDatabase(other);
    closeOthers();
    const QStringList windowsBefore = OpenWindows();
    QApplication::clipboard()->setText("kept");
    prompter().clearLog();
    c.run();
    EXPECT_EQ(prompter().texts(), QStringList{refusal});
    EXPECT_TRUE(prompter().fileRequests.empty());
    EXPECT_EQ(OpenWindows(), windowsBefore);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    prompter().clearAnswers();

    SelectDatabase(mine);
    closeOthers();
    prompter().clearLog();
    c.run();
    EXPECT_TRUE(c.worked()) << prompter().texts().join("\n").toStdString();
    EXPECT_TRUE(prompter().allAnswered());
  }

  // The tip over a station would name the other file's period: none shows.
  SelectDatabase(other);
  EXPECT_EQ(climate->StationTip(0), "");
  SelectDatabase(mine);
  EXPECT_EQ(climate->StationTip(0), "Metered period for Climate Id: 6910 1/1/2005 to 1/3/2005");
}

// A calendar chosen in the list after a switch is refused, and the list goes on naming the calendar
// whose seasons the grids show.
TEST_F(ReferenceWindowsAfterASwitch, TheCalendarListKeepsNamingTheCalendarShown) {
  FrmCalendar* w = windows().ShowCalendar(f.s);
  ASSERT_EQ(w->Combo1->currentText(), "CAL");
  SelectDatabase(other);
  prompter().clearLog();
  const int otherCalendar = w->Combo1->findText("OTHER");
  w->Combo1->setCurrentIndex(otherCalendar);
  emit w->Combo1->activated(otherCalendar);
  EXPECT_EQ(prompter().messages().size(), 1);
  EXPECT_EQ(w->Combo1->currentText(), "CAL");
  EXPECT_EQ(Column(*w->TDBGrid5, "SEASONID"), QStringList{"WINTER"});
}
