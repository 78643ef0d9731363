// Each window works on the metered database it names: the metered-data window (and the day editor
// it opens) on the file of its caption, the analysis window on the file of its own caption, the
// re-analysis of customer types on the files of their recipes. What one of them opens, changes or
// closes never redirects or closes another's.

#include <gtest/gtest.h>

#include <QApplication>

#include "analysis_fixture.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/common/frm_graph.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/customertypes/frm_customer_type.h"
#include "import_fixture.h"
#include "inspection/inspection_common.h"
#include "metered_program.h"

namespace kw::test {
namespace {

using gui::analysis::FrmAnalyseSCust;
using gui::customertypes::FrmCustomerType;
using gui::metered::FrmSingleCust;
using session::Button;

const QString kCaption = QStringLiteral("Single customer database: ");

// The analysis fixture's metered database M1 (keyed by ALIAS, customers A and B of tariff H1) is
// the one the settings name; M2 is another one in the older layout keyed by SINGLECUSTID, holding
// the customer N1. The customer type CT/H1 has a recipe; `recipeDatabase` goes into its DATABASE.
class MeteredDatabasePerWindow : public ::testing::Test {
 protected:
  MeteredDatabasePerWindow() {
    m2 = NewMeteredDatabase(f.env, "other.db", false);
    {
      session::Connection db;
      db.open(m2);
      AddCustomer(db, "N1", -1, {{"TARIFFID", "H1"}});
    }
    f.metered().close();
    f.s.MeteredLoadDbPath = f.meteredPath;
    f.s.Selection.CurrentCustomerId = "CT";
    f.s.Selection.CurrentTariffId = "H1";
  }

  void AddRecipe(const QString& database) {
    QVariantMap recipe{{"ABA", 1}, {"NoOfDays", 6}, {"Date", "2005-01-03"}, {"Calendar", "CAL"}};
    if (!database.isEmpty()) recipe["DATABASE"] = database;
    f.addTotalloadName("CT", "H1", recipe);
  }
  // "Edit metered load": the metered-data window on the database of the settings.
  FrmSingleCust& OpenMetered() { return *gui::metered::MeteredHost::Of(frame).ShowSingleCust(f.s); }
  FrmCustomerType& CustomerTypes() { return *gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(f.s); }
  // The customer-type window's Analyse button on the type CT/H1.
  FrmAnalyseSCust& OpenAnalysis() {
    emit CustomerTypes().TDBGrid1->ButtonClick(FrmCustomerType::kAnalyse, 0);
    FrmAnalyseSCust* w = gui::analysis::AnalysisHost::Of(frame).Window();
    EXPECT_NE(w, nullptr);
    return *w;
  }
  // File > Import of the metered-data window: a day of the customer NEW1.
  void ImportDay(FrmSingleCust& w) {
    const QString day = f.env.path("day.txt");
    QFile file(day);
    file.open(QIODevice::WriteOnly);
    file.write(ImportFixture::lines(
        {"SINGLECUSTID\tDATE\tINTERVALS\t" + HourValues(), "NEW1\t2005-02-01\t24\t" + HourValues()}));
    file.close();
    f.prompter().answerFiles({day});
    MeteredProgram::ChooseInDialog();
    w.MnuImport->trigger();
  }
  // The day rows of a file, and those of NEW1 (by its register row's key).
  static int Days(const QString& path, const QString& id = {}) {
    session::Connection db;
    db.open(path);
    if (id.isEmpty()) return db.scalar("SELECT COUNT(*) FROM METEREDDATA").toInt();
    const bool byAlias = db.column("SINGLECUSTINFO", "ALIAS").has_value();
    return db
        .scalar(byAlias ? "SELECT COUNT(*) FROM METEREDDATA m JOIN SINGLECUSTINFO i ON i.ALIAS = m.ALIAS "
                          "WHERE i.SINGLECUSTID = ?"
                        : "SELECT COUNT(*) FROM METEREDDATA WHERE SINGLECUSTID = ?",
                {id})
        .toInt();
  }
  static QStringList Ids(const gui::session::DataGrid& g) {
    return MeteredProgram::ColumnTexts(g, g.ColumnIndex("SINGLECUSTID"));
  }
  // The analysis of the customers of tariff H1 over the fixture's days, as the user asks for it.
  void Analyse(FrmAnalyseSCust& w) {
    MeteredProgram::TypeFilter(*w.TDBGrid2, w.TDBGrid2->ColumnIndex("TARIFFID"), "H1");
    w.AskParameters = [](analysis::AnalyseDialogValues& v) {
      v.Status = analysis::kDialogOk;
      v.All = false;
      v.PeriodBefore = false;
      v.SelectedDate = AnalysisFixture::First;
      v.NumberOfDays = 6;
      v.QualityCheck = 1;
      v.ClimateCorr = true;
      v.Normalise = false;
      v.Calendar = "CAL";
    };
    f.prompter().answerText("2");
    w.Command5->click();
  }

  AnalysisFixture f;
  QString m2;
  gui::session::FrmStartup frame{f.s};
};

TEST_F(MeteredDatabasePerWindow, AnImportLandsInTheDatabaseTheMeteredWindowNames) {
  struct Way {
    const char* what;
    bool recipeNamesM2;  // else the analysis window opens on M1 and is changed to M2
  };
  for (const Way way : {Way{"opened for a type whose recipe names M2", true}, Way{"Change Database to M2", false}}) {
    SCOPED_TRACE(way.what);
    f.s.MeteredLoadDbPath = f.meteredPath;
    f.db().exec("DELETE FROM TOTALLOADNAME");
    AddRecipe(way.recipeNamesM2 ? m2 : QString());
    FrmSingleCust& metered = OpenMetered();
    FrmAnalyseSCust& analysis = OpenAnalysis();
    if (!way.recipeNamesM2) {
      f.prompter().answer(Button::Ok).answerFile(m2);
      analysis.MnuChangeDatabase->trigger();
    }
    EXPECT_EQ(analysis.windowTitle(), kCaption + m2);
    EXPECT_EQ(Ids(*analysis.TDBGrid2), QStringList{"N1"});

    f.prompter().clearLog();
    ImportDay(metered);
    EXPECT_EQ(metered.windowTitle(), kCaption + f.meteredPath);
    EXPECT_EQ(Days(f.meteredPath, "NEW1"), 1) << f.prompter().texts().join("\n").toStdString();
    EXPECT_EQ(Days(m2), 0) << "the analysis window's database is untouched";
    EXPECT_TRUE(Ids(*metered.TDBGrid1).contains("NEW1"));
    EXPECT_EQ(Ids(*analysis.TDBGrid2), QStringList{"N1"});

    ASSERT_TRUE(gui::session::CloseDocumentWindow(&analysis));
    ASSERT_TRUE(gui::session::CloseDocumentWindow(&metered));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    session::Connection m1;
    m1.open(f.meteredPath);
    m1.exec("DELETE FROM METEREDDATA WHERE ALIAS NOT IN (1, 2)");
    m1.exec("DELETE FROM SINGLECUSTINFO WHERE SINGLECUSTID = 'NEW1'");
  }
}

TEST_F(MeteredDatabasePerWindow, TheMeteredWindowWorksOnAfterTheAnalysisWindowCloses) {
  AddRecipe({});
  FrmSingleCust& metered = OpenMetered();
  FrmAnalyseSCust& analysis = OpenAnalysis();
  EXPECT_EQ(analysis.windowTitle(), kCaption + f.meteredPath) << "both windows on one file";
  analysis.Command1->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  f.prompter().clearLog();
  ImportDay(metered);
  EXPECT_EQ(Days(f.meteredPath, "NEW1"), 1) << f.prompter().texts().join("\n").toStdString();
  EXPECT_TRUE(Ids(*metered.TDBGrid1).contains("NEW1"));
}

TEST_F(MeteredDatabasePerWindow, TheAnalysisWindowWorksOnAfterTheMeteredWindowSwitchesOrCloses) {
  for (const bool switches : {true, false}) {
    SCOPED_TRACE(switches ? "the metered-data window opens M2" : "the metered-data window closes");
    f.db().exec("DELETE FROM TOTALLOADNAME");
    f.db().exec("DELETE FROM TOTALLOADCONFIDENCE");
    f.s.MeteredLoadDbPath = f.meteredPath;
    AddRecipe({});
    FrmSingleCust& metered = OpenMetered();
    FrmAnalyseSCust& analysis = OpenAnalysis();
    if (switches) {
      f.prompter().answer(Button::Ok).answerFile(m2);
      metered.MnuChangeDatabase->trigger();
      EXPECT_EQ(metered.windowTitle(), kCaption + m2);
    } else {
      metered.Command1->click();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    f.prompter().clearLog();
    Analyse(analysis);
    EXPECT_EQ(analysis.windowTitle(), kCaption + f.meteredPath);
    EXPECT_EQ(Ids(*analysis.TDBGrid2), (QStringList{"A", "B"}));
    EXPECT_EQ(f.db().scalar("SELECT DAYS FROM TOTALLOADCONFIDENCE WHERE TEMPBANDID = 'MILD'").toInt(), 2)
        << f.prompter().messages().join("\n").toStdString();
    EXPECT_EQ(f.db().scalar("SELECT NOOFCUSTOMERS FROM TOTALLOADNAME WHERE CUSTOMERID = 'CT'").toInt(), 2);

    analysis.MenuExit();
    if (switches) {
      ASSERT_TRUE(gui::session::CloseDocumentWindow(&metered));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(MeteredDatabasePerWindow, ReanalysisLeavesTheOpenMeteredWindowsDatabaseAsItWas) {
  AddRecipe(m2);
  FrmSingleCust& metered = OpenMetered();
  FrmCustomerType& types = CustomerTypes();
  types.TDBGrid1->SelectRows({0});
  types.MnuAnalyseSelectedCT->trigger();
  EXPECT_EQ(f.s.MeteredLoadDbPath, m2) << "the setting names the database the run used last";

  // The window, its day editor and its switch question all name the database they work on.
  EXPECT_EQ(metered.windowTitle(), kCaption + f.meteredPath);
  EXPECT_EQ(Ids(*metered.TDBGrid1), (QStringList{"A", "B"}));
  metered.TDBGrid1->SetCurrentCell(0, 0);
  metered.Command2->click();
  QWidget* editor = gui::metered::MeteredHost::Of(frame).MeteredLoad();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->windowTitle(), kCaption + f.meteredPath);
  f.prompter().clearLog();
  f.prompter().answer(Button::Cancel);
  metered.MnuChangeDatabase->trigger();
  EXPECT_EQ(f.prompter().questions(), QStringList{" Name of current database file is:" + f.meteredPath});

  ImportDay(metered);
  EXPECT_EQ(Days(f.meteredPath, "NEW1"), 1);
  EXPECT_EQ(Days(m2), 0);
}

// The quality graphs of the metered-data window are titled with the file the window names, also
// after a re-analysis has left the setting naming another one.
TEST_F(MeteredDatabasePerWindow, TheQualityGraphsNameTheMeteredWindowsFile) {
  {
    session::Connection m1;
    m1.open(f.meteredPath);
    AddDays(m1, "A", 1, AnalysisFixture::First.addDays(7), 7, std::vector<float>(24, 1.0f));
  }
  AddRecipe(m2);
  FrmSingleCust& metered = OpenMetered();
  FrmCustomerType& types = CustomerTypes();
  types.TDBGrid1->SelectRows({0});
  types.MnuAnalyseSelectedCT->trigger();
  ASSERT_EQ(f.s.MeteredLoadDbPath, m2);

  f.prompter().clearLog();
  f.prompter().answerText(inspection::ShortDate(f.s, QDate(2005, 1, 1)) + "," +
                          inspection::ShortDate(f.s, QDate(2005, 1, 31)) + ",N");
  metered.MnuQualityPerCustomer->trigger();
  f.prompter().answerText(inspection::ShortDate(f.s, QDate(2004, 1, 1)));
  metered.MnuWeekCount->trigger();
  QStringList titles;
  for (const auto* graph : frame.findChildren<gui::common::FrmGraph*>()) titles << graph->windowTitle();
  EXPECT_EQ(titles, QStringList(2, "Graph :Quality of customer data per week for " + f.meteredPath))
      << f.prompter().texts().join("\n").toStdString();
}

}  // namespace
}  // namespace kw::test
