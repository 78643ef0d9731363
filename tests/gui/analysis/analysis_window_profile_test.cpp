// The analysis window analyses the profile it was opened for and stores that profile's recipe,
// whichever row the customer-type or end-use window makes current afterwards: shown again for
// another row it only comes forward, and a chart, a re-analysis or another Analyse leave it as it
// was. The other row's stored recipe stays its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSqlQuery>

#include "analysis_fixture.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/customertypes/frm_customer_type.h"
#include "gui/enduses/enduse_host.h"
#include "gui/enduses/frm_enduse_type.h"
#include "gui/session/frm_startup.h"
#include "session/current_case.h"
#include "session/text.h"

namespace kw::test {
namespace {

using gui::analysis::AnalysisHost;
using gui::analysis::FrmAnalyseSCust;
using gui::customertypes::FrmCustomerType;
using gui::enduses::FrmEnduseType;

const QString kRecipe = QStringLiteral(
    "SELECT SQLSTMT, QUALITYCHECK, NORMALISE, ABA, NOOFDAYS, CLIMATECORR, \"Date\", DATABASE, NOOFCUSTOMERS, CALENDAR "
    "FROM %1 WHERE CUSTOMERID = ? AND %2 = ?");

// Types CT/H1 (all metered customers) and CT3/H1 (its own selection, period and count), both on
// the fixture's metered database, which is also the end uses' of the settings; CT's end uses HEAT
// (no recipe) and LAMP (a recipe of its own).
class AnalysisWindowProfile : public ::testing::Test {
 protected:
  AnalysisWindowProfile() {
    f.metered().close();
    f.s.MeteredLoadDbPath = f.meteredPath;
    // An end use whose recipe names no metered database is analysed on the end uses' one.
    f.s.EndUseMeteredLoadDbPath = f.meteredPath;
    const QVariantMap own{{"SQLSTMT", "(TARIFFID = 'H1')"},
                          {"ABA", 0},
                          {"NoOfDays", 2},
                          {"Date", "2005-01-05"},
                          {"NoOfCustomers", 9},
                          {"DATABASE", f.meteredPath},
                          {"Calendar", "CAL"}};
    f.addTotalloadName("CT", "H1", {{"DATABASE", f.meteredPath}, {"Calendar", "CAL"}});
    f.addTotalloadName("CT3", "H1", own);
    for (const char* enduse : {"HEAT", "LAMP"}) {
      QVariantMap row{{"COUNTRYID", f.s.Case.CurrentCountryId}, {"CUSTOMERID", "CT"}, {"ENDUSEID", enduse}};
      if (QLatin1String(enduse) == QLatin1String("LAMP")) row.insert(own);
      AddRow(f.db(), "ENDUSENAME", row);
      AddRow(f.db(), "CUSTENDUSE", {{"CUSTOMERID", "CT"}, {"ENDUSEID", enduse}, {"MULTIPLE", 1}, {"ENERGY", 0}});
    }
  }

  // A stored recipe, its columns joined.
  QString TypeRecipe(const QString& customer) { return Recipe("TOTALLOADNAME", "TARIFFID", customer, "H1"); }
  QString EndUseRecipe(const QString& enduse) { return Recipe("ENDUSENAME", "ENDUSEID", "CT", enduse); }
  QString Recipe(const QString& table, const QString& key, const QString& customer, const QString& id) {
    QSqlQuery q = f.db().query(kRecipe.arg(table, key), {customer, id});
    if (!q.next()) return {};
    QStringList values;
    for (int c = 0; c < 10; ++c) values << q.value(c).toString();
    return values.join('|');
  }
  int Profiles(const QString& customer) {
    return f.db().scalar("SELECT COUNT(*) FROM TOTALLOADDATA WHERE CUSTOMERID = ?", {customer}).toInt();
  }
  static int RowOf(gui::session::DataGrid* g, const QString& field, const QString& id) {
    for (int r = 0; r < g->RowCount(); ++r)
      if (session::TextOf(g->Value(r, field)) == id) return r;
    ADD_FAILURE() << id.toStdString();
    return -1;
  }
  FrmCustomerType* CustomerTypes() { return gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(f.s); }
  FrmAnalyseSCust* Window() { return AnalysisHost::Of(frame).Window(); }
  // The open analysis window, loaded, its parameter dialog answered Cancel and noted in `asked`.
  FrmAnalyseSCust* LoadedWindow(bool& asked) {
    FrmAnalyseSCust* w = Window();
    if (!w || !w->Loaded()) {
      ADD_FAILURE() << "no analysis window was loaded";
      return nullptr;
    }
    w->AskParameters = [&asked](analysis::AnalyseDialogValues& v) {
      asked = true;
      v.Status = analysis::kDialogCancelled;
    };
    return w;
  }

  AnalysisFixture f;
  gui::session::FrmStartup frame{f.s};
};

TEST_F(AnalysisWindowProfile, ACustomerTypesWindowStoresItsTypesRecipeOnly) {
  FrmCustomerType* types = CustomerTypes();
  const int ct = RowOf(types->TDBGrid1, "CUSTOMERID", "CT");
  const int ct3 = RowOf(types->TDBGrid1, "CUSTOMERID", "CT3");
  const QString ct3Recipe = TypeRecipe("CT3");
  types->ButtonClick(FrmCustomerType::kAnalyse, ct);
  FrmAnalyseSCust* w = Window();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Loaded());
  w->AskParameters = AnswerPeriodAfter(AnalysisFixture::First, 6);

  // Analyse of another row brings the window forward as it is.
  types->ButtonClick(FrmCustomerType::kAnalyse, ct3);
  ASSERT_EQ(Window(), w);
  EXPECT_TRUE(w->Label1->text().contains("end-uses CT under a given tariff H1will")) << w->Label1->text().toStdString();
  f.prompter().answerText("2");
  w->Command5->click();
  EXPECT_EQ(TypeRecipe("CT").section('|', 4, 4), "6");
  EXPECT_GT(Profiles("CT"), 0);
  EXPECT_EQ(Profiles("CT3"), 0);
  EXPECT_EQ(TypeRecipe("CT3"), ct3Recipe);

  // Another row's chart makes that type current; the window's Select keeps to its own.
  f.prompter().answerText("N,0");
  types->ButtonClick(FrmCustomerType::kChart, ct3);
  ASSERT_EQ(f.s.Selection.CurrentCustomerId, "CT3");
  w->TDBGrid2->SelectAllRows();
  f.prompter().answerText("");
  w->Command2->click();
  QStringList members;
  QSqlQuery q = w->Database().query("SELECT DISTINCT CUSTOMERID FROM SINGLECUSTCLASS");
  while (q.next()) members << q.value(0).toString();
  EXPECT_EQ(members, QStringList{"CT"});

  // After a re-analysis of the other type, Exit stores the window's recipe on its own type.
  types->TDBGrid1->SelectRows({ct3});
  types->MnuAnalyseSelectedCT->trigger();
  ASSERT_EQ(f.s.Selection.CurrentCustomerId, "CT3");
  const QString reanalysed = TypeRecipe("CT3");
  f.db().exec("UPDATE TOTALLOADNAME SET NOOFDAYS = 1 WHERE CUSTOMERID = 'CT'");
  w->Command1->click();
  EXPECT_EQ(TypeRecipe("CT").section('|', 4, 4), "6");
  EXPECT_EQ(TypeRecipe("CT3"), reanalysed);
}

TEST_F(AnalysisWindowProfile, AnEndUsesWindowStoresItsEndUsesRecipeOnly) {
  f.s.Selection.CurrentCustomerId = "CT";
  f.s.Selection.CurrentTariffId = "H1";
  FrmEnduseType* enduses = gui::enduses::EndUseHost::Of(frame).ShowEndUseTypes(f.s);
  const QString typeRecipe = TypeRecipe("CT");
  const QString lampRecipe = EndUseRecipe("LAMP");
  enduses->ButtonClick(FrmEnduseType::kAnalyse, RowOf(enduses->TDBGrid1, "ENDUSEID", "HEAT"));
  FrmAnalyseSCust* w = Window();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Loaded());

  // Analyse of another end use, and of the customer type, bring it forward in its own mode.
  enduses->ButtonClick(FrmEnduseType::kAnalyse, RowOf(enduses->TDBGrid1, "ENDUSEID", "LAMP"));
  FrmCustomerType* types = CustomerTypes();
  types->ButtonClick(FrmCustomerType::kAnalyse, RowOf(types->TDBGrid1, "CUSTOMERID", "CT"));
  ASSERT_EQ(Window(), w);
  EXPECT_FALSE(w->AnalyseCustomerData);
  EXPECT_TRUE(w->Label1->text().contains("end-use type HEAT belonging")) << w->Label1->text().toStdString();
  w->Command1->click();
  EXPECT_EQ(EndUseRecipe("HEAT").section('|', 7, 7), f.meteredPath);
  EXPECT_EQ(EndUseRecipe("LAMP"), lampRecipe);
  EXPECT_EQ(TypeRecipe("CT"), typeRecipe);
}

// A type deleted or renamed in another window while the analysis window is open for it stays so:
// Analysis and Exit say so, analyse nothing and write no recipe, in either mode.
TEST_F(AnalysisWindowProfile, ATypeDeletedOrRenamedMeanwhileStaysSo) {
  f.s.Selection.CurrentCustomerId = "CT";
  f.s.Selection.CurrentTariffId = "H1";
  FrmEnduseType* enduses = gui::enduses::EndUseHost::Of(frame).ShowEndUseTypes(f.s);
  FrmCustomerType* types = CustomerTypes();
  const QString lampRecipe = EndUseRecipe("LAMP");
  QString renamed;  // the recipe of the type renamed, as the rename left it
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<void()> remove;
    QString gone;  // how the window names what is gone
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"end use deleted",
       [&] { enduses->ButtonClick(FrmEnduseType::kAnalyse, RowOf(enduses->TDBGrid1, "ENDUSEID", "LAMP")); },
       [&] {
         enduses->TDBGrid1->SetCurrentCell(RowOf(enduses->TDBGrid1, "ENDUSEID", "LAMP"), 0);
         f.prompter().answer(Button::Yes);
         enduses->DeleteProfiles->click();
       },
       "The end use LAMP of the customer type CT",
       [&] {
         EXPECT_EQ(EndUseRecipe("LAMP"), lampRecipe);
         EXPECT_FALSE(f.db().scalar("SELECT 1 FROM CUSTENDUSE WHERE ENDUSEID = 'LAMP'").isValid());
       }},
      {"type deleted",
       [&] { types->ButtonClick(FrmCustomerType::kAnalyse, RowOf(types->TDBGrid1, "CUSTOMERID", "CT3")); },
       [&] {
         types->TDBGrid1->SelectRows({RowOf(types->TDBGrid1, "CUSTOMERID", "CT3")});
         f.prompter().answer(Button::Yes);
         types->Command3->click();
       },
       "The customer type NO/CT3/H1", [&] { EXPECT_EQ(TypeRecipe("CT3"), QString()); }},
      {"type renamed",
       [&] { types->ButtonClick(FrmCustomerType::kAnalyse, RowOf(types->TDBGrid1, "CUSTOMERID", "CT")); },
       [&] {
         ASSERT_TRUE(types->TDBGrid1->SetText(RowOf(types->TDBGrid1, "CUSTOMERID", "CT"),
                                              types->TDBGrid1->ColumnIndex("CUSTOMERID"), "CT9"));
         renamed = TypeRecipe("CT9");
       },
       "The customer type NO/CT/H1",
       [&] {
         EXPECT_EQ(TypeRecipe("CT"), QString());
         EXPECT_EQ(TypeRecipe("CT9"), renamed);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    bool asked = false;
    FrmAnalyseSCust* w = LoadedWindow(asked);
    ASSERT_NE(w, nullptr);
    c.remove();
    f.prompter().clearLog();
    w->Command5->click();
    EXPECT_FALSE(asked);
    w->Command1->click();
    const QString gone = c.gone + " is no longer stored: it was deleted or renamed in another window.\n";
    EXPECT_EQ(f.prompter().messages(),
              (QStringList{gone + "The analysis is not run.", gone + "Its analysis settings are not stored."}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window(), nullptr);
    c.check();
    EXPECT_EQ(Profiles("CT3") + Profiles("CT"), 0);
    f.prompter().clearAnswers();
  }
}

// After a case of another country is made current, Exit stores the recipe on the type the window
// was opened for, in that type's country, and Analysis refuses to store its profile under the
// other country.
TEST_F(AnalysisWindowProfile, AnotherCountrysCaseLeavesTheTypeInItsOwnCountry) {
  FrmCustomerType* types = CustomerTypes();
  types->ButtonClick(FrmCustomerType::kAnalyse, RowOf(types->TDBGrid1, "CUSTOMERID", "CT3"));
  bool asked = false;
  FrmAnalyseSCust* w = LoadedWindow(asked);
  ASSERT_NE(w, nullptr);
  TestEnv::addCase(f.db(), "SWEDEN", {{"COUNTRYID", "SE"}});
  f.s.Case.CurrentCaseId = "SWEDEN";
  ASSERT_NE(session::ReadCurrentCase(f.s), session::kCaseFailed);
  ASSERT_EQ(f.s.Case.CurrentCountryId, "SE");
  f.prompter().clearLog();
  w->Command5->click();
  EXPECT_FALSE(asked);
  EXPECT_EQ(f.prompter().messages(), QStringList{"The customer type NO/CT3/H1 is not one of the current case's "
                                                 "country SE.\nThe analysis is not run."});
  f.db().exec("UPDATE TOTALLOADNAME SET DATABASE = 'elsewhere' WHERE CUSTOMERID = 'CT3'");
  w->Command1->click();
  EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM TOTALLOADNAME WHERE COUNTRYID = 'SE'").toInt(), 0);
  EXPECT_EQ(TypeRecipe("CT3").section('|', 7, 7), f.meteredPath);
}

// A recipe is written over a stored type only: opened for a type its country does not store, Exit
// inserts no empty type and says why. Exit gives the calendar it took back to the case it took it
// from, not to a case made current meanwhile, which keeps its own.
TEST_F(AnalysisWindowProfile, ExitWritesARecipeOverAStoredTypeAndTheCalendarBackToItsOwnCase) {
  f.s.Selection.CurrentCustomerId = "CT";
  f.s.Selection.CurrentTariffId = "H9";
  AnalysisHost::Of(frame).ShowAnalysis(f.s, true, f.meteredPath);
  bool asked = false;
  FrmAnalyseSCust* w = LoadedWindow(asked);
  ASSERT_NE(w, nullptr);
  f.prompter().clearLog();
  w->Command1->click();
  EXPECT_EQ(f.prompter().messages(),
            QStringList{"The customer type NO/CT/H9 is not stored.\nIts analysis settings are not stored."});
  EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM TOTALLOADNAME WHERE TARIFFID = 'H9'").toInt(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  f.db().exec("UPDATE TOTALLOADNAME SET Calendar = 'ANALYSIS' WHERE CUSTOMERID = 'CT3'");
  TestEnv::addCase(f.db(), "SWEDEN", {{"COUNTRYID", "SE"}, {"CALID", "SECAL"}});
  const QString caseCalendar = f.s.Case.CurrentCalendarId;
  for (const char* other : {"", "SWEDEN"}) {
    SCOPED_TRACE(other);
    FrmCustomerType* types = CustomerTypes();
    types->ButtonClick(FrmCustomerType::kAnalyse, RowOf(types->TDBGrid1, "CUSTOMERID", "CT3"));
    w = LoadedWindow(asked);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(f.s.Case.CurrentCalendarId, "ANALYSIS");
    const QString caseId = f.s.Case.CurrentCaseId;
    if (*other) f.s.Case.CurrentCaseId = QString::fromLatin1(other);
    ASSERT_NE(session::ReadCurrentCase(f.s, session::CaseKeep::ClimateAndCalendar), session::kCaseFailed);
    if (*other) {
      ASSERT_NE(session::ReadCurrentCase(f.s), session::kCaseFailed);
    }
    w->Command1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.s.Case.CurrentCalendarId, *other ? QStringLiteral("SECAL") : caseCalendar);
    f.s.Case.CurrentCaseId = caseId;
    ASSERT_NE(session::ReadCurrentCase(f.s), session::kCaseFailed);
  }
}

}  // namespace
}  // namespace kw::test
