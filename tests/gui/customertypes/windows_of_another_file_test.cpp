// A window left open while the user selects another database file shows the rows of the file it
// was opened on. Its commands that open another window from those rows, or read for a graph, a
// report or an export, would read the other file under the old rows: they refuse, with the
// message its writes give, and show, ask and change nothing. With its own file selected again the
// same command works.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <functional>

#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/customertypes/frm_customer_type.h"
#include "gui/customertypes/frm_total_load.h"
#include "gui/enduses/enduse_host.h"
#include "gui/enduses/frm_calib_enduse.h"
#include "gui/enduses/frm_enduse.h"
#include "gui/enduses/frm_enduse_type.h"
#include "gui/mainwindow/frm_main.h"
#include "session/database_switch.h"
#include "session/demo_database.h"
#include "window_list.h"

namespace kw::test {
namespace {

using gui::customertypes::CustomerTypeHost;
using gui::customertypes::FrmCustomerType;
using gui::enduses::EndUseHost;
using gui::enduses::FrmEnduseType;

FrmCustomerType* CustomerTypes(Opened& o) { return CustomerTypeHost::Of(o.frame).CustomerTypes(); }
FrmEnduseType* EndUseTypes(Opened& o) { return EndUseHost::Of(o.frame).EndUseTypes(); }
gui::analysis::FrmAnalyseSCust* Analysis(Opened& o) { return gui::analysis::AnalysisHost::Of(o.frame).Window(); }

void OpenCustomerTypes(Opened& o) {
  o.frame.mainWindow()->Command2->click();
  CustomerTypes(o)->TDBGrid1->SetCurrentCell(0, 0);
}

// The end uses of the household with electric heating, as its row of the customer-type window
// opens them.
FrmEnduseType* OpenEndUses(Opened& o) {
  o.session.Selection.CurrentCustomerId = QStringLiteral("HOUSE_EH");
  o.session.Selection.CurrentTariffId = QStringLiteral("H1");
  o.session.Selection.CurrentMultiple = 1;
  FrmEnduseType* w = EndUseHost::Of(o.frame).ShowEndUseTypes(o.session);
  w->TDBGrid1->SetCurrentCell(0, 0);
  return w;
}

// The demo's metered database as the one the user chose, so that the analysis window opens on it.
void ChooseDemoMeteredDatabase(Opened& o) {
  o.session.MeteredLoadDbPath = session::DemoMeteredDatabasePath(o.session.MainDbPath);
}

// The demo opened from its file, and a copy of it as the other file the user selects.
struct TwoFiles {
  TwoFiles() : mine(o.session.MainConnection.path()), other(o.env.path("kwentra_other.db")) {
    copied = o.started && QFile::copy(mine, other);
  }
  Opened o{DefaultScreenFontSize()};
  const QString mine;
  const QString other;
  bool copied = false;
};

// What a window opened on `path` says once another file is open.
QString Refusal(const QString& path) {
  return QStringLiteral(
             "This window was opened on the database %1, which is no longer the open database. Close the window and "
             "open it again.")
      .arg(path);
}

// The titles of the frame's document windows.
QStringList Shown(Opened& o) {
  QStringList titles;
  for (QMdiSubWindow* sub : o.frame.mdiArea()->subWindowList())
    if (sub->widget() && !sub->widget()->isHidden()) titles << sub->widget()->windowTitle();
  titles.sort();
  return titles;
}

// A command that opens a window from the rows of its own or reads for a graph, a report or an
// export.
struct RowCommand {
  const char* name;
  std::function<void(Opened&)> open;  // opens its window, on the database open then
  std::function<void(Opened&)> run;   // gives the command with the answers a user gives
};

void PrintTo(const RowCommand& command, std::ostream* out) { *out << command.name; }

const std::vector<RowCommand>& Commands() {
  const auto customerTypes = [](Opened& o) { OpenCustomerTypes(o); };
  const auto profileEditor = [](Opened& o) {
    OpenCustomerTypes(o);
    CustomerTypes(o)->ButtonClick(FrmCustomerType::kEdit, 0);
  };
  const auto endUseTypes = [](Opened& o) { OpenEndUses(o); };
  const auto endUseEditor = [](Opened& o) { OpenEndUses(o)->ButtonClick(FrmEnduseType::kEdit, 0); };
  const auto totalGraph = [](Opened& o) { OpenEndUses(o)->Command8->click(); };
  static const std::vector<RowCommand> commands = {
      {"CustomerTypesEndUses", customerTypes,
       [](Opened& o) { CustomerTypes(o)->ButtonClick(FrmCustomerType::kEndUses, 0); }},
      {"CustomerTypesChart", customerTypes,
       [](Opened& o) {
         o.env.prompter.answerText("N,0");
         CustomerTypes(o)->ButtonClick(FrmCustomerType::kChart, 0);
       }},
      {"CustomerTypesAnalyse", customerTypes,
       [](Opened& o) {
         ChooseDemoMeteredDatabase(o);
         CustomerTypes(o)->ButtonClick(FrmCustomerType::kAnalyse, 0);
       }},
      {"CustomerTypesEdit", customerTypes, [](Opened& o) { CustomerTypes(o)->ButtonClick(FrmCustomerType::kEdit, 0); }},
      {"CustomerTypesShowGraph", customerTypes,
       [](Opened& o) {
         o.env.prompter.answerText("N,0");
         CustomerTypes(o)->MnuShowGraph->trigger();
       }},
      {"CustomerTypesCheckProfiles", customerTypes,
       [](Opened& o) {
         o.env.prompter.answer(Button::Ok);
         CustomerTypes(o)->Command4->click();
       }},
      {"CustomerTypesTemperatureSensitivity", customerTypes,
       [](Opened& o) { CustomerTypes(o)->MnuTempSens->trigger(); }},
      {"CustomerTypesExport", customerTypes,
       [](Opened& o) {
         CustomerTypes(o)->TDBGrid1->SelectRows({0});
         o.env.prompter.answer(Button::Ok).cancel().cancel();
         CustomerTypes(o)->MnuExport->trigger();
       }},
      {"CustomerTypesShowProfiles", customerTypes, [](Opened& o) { CustomerTypes(o)->Command2->click(); }},
      {"CustomerTypesShowEndUses", customerTypes, [](Opened& o) { CustomerTypes(o)->Command9->click(); }},
      {"CustomerTypesMeteredData", customerTypes,
       [](Opened& o) {
         ChooseDemoMeteredDatabase(o);
         CustomerTypes(o)->MnuMeteredData->trigger();
       }},
      {"ProfileEditorGraph", profileEditor,
       [](Opened& o) { CustomerTypeHost::Of(o.frame).ProfileEditor()->Command1->click(); }},
      {"ProfileEditorGraphMenu", profileEditor,
       [](Opened& o) { CustomerTypeHost::Of(o.frame).ProfileEditor()->MnuGraph->trigger(); }},
      {"ProfileEditorExport", profileEditor,
       [](Opened& o) {
         o.env.prompter.answer(Button::Ok).cancel();
         CustomerTypeHost::Of(o.frame).ProfileEditor()->MnuExport->trigger();
       }},
      {"EndUseTypesChart", endUseTypes, [](Opened& o) { EndUseTypes(o)->ButtonClick(FrmEnduseType::kChart, 0); }},
      // The demo's end uses name their metered database: no file is asked for.
      {"EndUseTypesAnalyse", endUseTypes,
       [](Opened& o) { EndUseTypes(o)->ButtonClick(FrmEnduseType::kAnalyse, 0); }},
      {"EndUseTypesEdit", endUseTypes, [](Opened& o) { EndUseTypes(o)->ButtonClick(FrmEnduseType::kEdit, 0); }},
      {"EndUseTypesAnalyseMeteredLoad", endUseTypes,
       [](Opened& o) { EndUseTypes(o)->MnuAnalyseMeteredLoad->trigger(); }},
      {"EndUseTypesTotalGraph", endUseTypes, [](Opened& o) { EndUseTypes(o)->Command8->click(); }},
      {"EndUseTypesShowProfiles", endUseTypes, [](Opened& o) { EndUseTypes(o)->Command2->click(); }},
      {"EndUseTypesCheckProfiles", endUseTypes,
       [](Opened& o) {
         o.env.prompter.answer(Button::Ok);
         EndUseTypes(o)->Command3->click();
       }},
      {"EndUseTypesExport", endUseTypes,
       [](Opened& o) {
         o.env.prompter.answer(Button::Ok).cancel();
         EndUseTypes(o)->MnuExport->trigger();
       }},
      {"EndUseEditorGraph", endUseEditor,
       [](Opened& o) { EndUseHost::Of(o.frame).ProfileEditor()->MnuGraph->trigger(); }},
      {"EndUseEditorExport", endUseEditor,
       [](Opened& o) {
         o.env.prompter.answer(Button::Ok).cancel();
         EndUseHost::Of(o.frame).ProfileEditor()->MnuExport->trigger();
       }},
      {"EndUseTotalGraphAverageDay", totalGraph,
       [](Opened& o) { EndUseHost::Of(o.frame).TotalGraph()->Command3->click(); }},
      {"EndUseTotalGraphEnergyDistribution", totalGraph,
       [](Opened& o) { EndUseHost::Of(o.frame).TotalGraph()->Command4->click(); }},
      {"AnalysisAnalyseDifferences", [](Opened& o) { ShowHouseholdAnalysis(o); },
       [](Opened& o) { Analysis(o)->CmdDifferanseAnalyse->click(); }},
      {"AnalysisChangeDatabase", [](Opened& o) { ShowHouseholdAnalysis(o); },
       [](Opened& o) {
         o.env.prompter.answer(Button::Ok).cancel();
         Analysis(o)->MnuChangeDatabase->trigger();
       }},
  };
  return commands;
}

class AWindowOfAnotherFile : public ::testing::TestWithParam<RowCommand> {};

TEST_P(AWindowOfAnotherFile, NeitherOpensNorReadsAndWorksOnItsOwnFileAgain) {
  const RowCommand& command = GetParam();
  TwoFiles files;
  ASSERT_TRUE(files.copied);
  Opened& o = files.o;
  ScriptedPrompter& prompter = o.env.prompter;
  command.open(o);
  ASSERT_TRUE(prompter.allAnswered());

  ASSERT_TRUE(session::SelectMainDatabase(o.session, files.other, {}));
  const QStringList shown = Shown(o);
  const session::CurrentSelection selection = o.session.Selection;
  prompter.clearLog();
  command.run(o);
  // The refusal is all the user meets: no question, no dialog, no window, no row made current.
  ASSERT_EQ(prompter.log.size(), 1u) << prompter.texts().join("\n").toStdString();
  EXPECT_EQ(prompter.log.front().text, Refusal(files.mine));
  EXPECT_EQ(Shown(o), shown);
  EXPECT_EQ(o.session.Selection.CurrentCustomerId, selection.CurrentCustomerId);
  EXPECT_EQ(o.session.Selection.CurrentTariffId, selection.CurrentTariffId);
  EXPECT_EQ(o.session.Selection.CurrentEndUseId, selection.CurrentEndUseId);
  prompter.clearAnswers();

  // Its own file selected again, the command opens, asks or shows what it is for.
  ASSERT_TRUE(session::SelectMainDatabase(o.session, files.mine, {}));
  const QStringList before = Shown(o);
  prompter.clearLog();
  command.run(o);
  EXPECT_TRUE(prompter.messages().filter("no longer the open database").isEmpty());
  EXPECT_TRUE(Shown(o) != before || !prompter.fileRequests.empty() || !prompter.questions().isEmpty())
      << prompter.texts().join("\n").toStdString();
  EXPECT_TRUE(prompter.allAnswered());
}

INSTANTIATE_TEST_SUITE_P(Commands, AWindowOfAnotherFile, ::testing::ValuesIn(Commands()),
                         [](const ::testing::TestParamInfo<RowCommand>& info) { return info.param.name; });

// A filter typed into a profile editor after a switch would fill its grid with the other file's
// rows: each editor keeps the rows of its own file.
TEST(AWindowOfAnotherFileFilter, TheProfileEditorsKeepTheRowsOfTheirOwnFile) {
  TwoFiles files;
  ASSERT_TRUE(files.copied);
  Opened& o = files.o;
  OpenCustomerTypes(o);
  CustomerTypes(o)->ButtonClick(FrmCustomerType::kEdit, 0);
  OpenEndUses(o)->ButtonClick(FrmEnduseType::kEdit, 0);
  {
    // The other file's day types differ, so that rows read from it show.
    session::Connection db;
    db.open(files.other);
    for (const char* table : {"TOTALLOADDATA", "ENDUSEDATA"})
      db.exec(QStringLiteral("UPDATE %1 SET DAYTYPEID = DAYTYPEID || 'X'").arg(QLatin1String(table)));
  }
  ASSERT_TRUE(session::SelectMainDatabase(o.session, files.other, {}));

  for (gui::session::DataGrid* g :
       {CustomerTypeHost::Of(o.frame).ProfileEditor()->TDBGrid1, EndUseHost::Of(o.frame).ProfileEditor()->TDBGRID6}) {
    SCOPED_TRACE(g->parent()->objectName().toStdString());
    ASSERT_GT(g->RowCount(), 0);
    const int daytype = g->ColumnIndex("DAYTYPEID");
    QStringList days;
    for (int r = 0; r < g->RowCount(); ++r) days << g->Text(r, daytype);
    o.env.prompter.clearLog();
    auto* cell = g->findChild<QLineEdit*>(QStringLiteral("FilterCell0"));
    ASSERT_NE(cell, nullptr);
    cell->setText(g->Text(0, 0));
    emit cell->textEdited(cell->text());
    QStringList shown;
    for (int r = 0; r < g->RowCount(); ++r) shown << g->Text(r, daytype);
    EXPECT_EQ(shown, days);
    EXPECT_EQ(o.env.prompter.messages(), QStringList{Refusal(files.mine)});
  }
}

// The total graph of end uses, shown again for another customer type by a window of the file now
// open, comes forward as it was: it does not take that file's type over its own file.
TEST(AWindowOfAnotherFileShownAgain, TheTotalGraphKeepsItsTypeAndSaysWhy) {
  TwoFiles files;
  ASSERT_TRUE(files.copied);
  Opened& o = files.o;
  OpenEndUses(o)->Command8->click();
  gui::enduses::FrmCalibEndUse* total = EndUseHost::Of(o.frame).TotalGraph();
  ASSERT_NE(total, nullptr);
  const QString heading = total->Label1->text();
  ASSERT_TRUE(heading.contains("HOUSE_EH"));
  EndUseTypes(o)->Command1->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  ASSERT_TRUE(session::SelectMainDatabase(o.session, files.other, {}));
  o.session.Selection.CurrentCustomerId = QStringLiteral("HOUSE");
  FrmEnduseType* fresh = EndUseHost::Of(o.frame).ShowEndUseTypes(o.session);
  ASSERT_NE(fresh, nullptr);
  o.env.prompter.clearLog();
  fresh->Command8->click();
  EXPECT_EQ(EndUseHost::Of(o.frame).TotalGraph(), total);
  EXPECT_EQ(total->Label1->text(), heading);
  EXPECT_EQ(o.env.prompter.messages(), QStringList{Refusal(files.mine)});
}

}  // namespace
}  // namespace kw::test
