// The computing commands of the customer-type window, driven offscreen: calibration to known
// energy, the chart question, and the re-analysis of selected types on their metered databases.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <memory>

#include "../../core/customertypes/customertypes_fixture.h"
#include "analysis_fixture.h"
#include "customertypes/calibrate_type.h"
#include "database_contents.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/customertypes/frm_customer_type.h"
#include "gui/reports/report_host.h"
#include "gui/session/frm_startup.h"
#include "held_database.h"
#include "metered_fixture.h"
#include "session/hvector.h"

namespace kw::test {
namespace {

using gui::customertypes::FrmCustomerType;

// A case year (2005, hourly) of one day type and one season at 0 degrees; the type H/T uses 1 kW
// all day (8760 kWh a year at multiple 1) with MULTIPLE 2 and ENERGY 4380.
class CalibrateCommandTest : public CustomerTypesFixture {
 protected:
  CalibrateCommandTest() {
    f.addDaytype("ALL", true);
    for (int d = 1; d <= 7; ++d) f.addWeekday(d, "ALL");
    f.addSeason("S", true);
    for (int m = 1; m <= 12; ++m) f.addSeasonPeriod(m, "S", QString::number(m));
    f.addClimate("C1");
    f.addTemperatures("C1", QDate(2004, 12, 30), std::vector<float>(367, 0));
    f.addTotalloadName("H", "T", {{"MULTIPLE", 2}, {"ENERGY", 4380}});
    f.addTotalloadName("H0", "T", {{"MULTIPLE", 2}});
    f.addProfile("H", "T", "*", "*", "*", "B", std::vector<float>(24, 1));
    f.addProfile("H0", "T", "*", "*", "*", "B", std::vector<float>(24, 1));
  }
  FrmCustomerType* Open() {
    FrmCustomerType* w = gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(s());
    return w;
  }
  int Row(FrmCustomerType* w, const QString& customer) {
    for (int r = 0; r < w->TDBGrid1->RowCount(); ++r)
      if (w->TDBGrid1->Text(r, w->TDBGrid1->ColumnIndex("CUSTOMERID")) == customer) return r;
    ADD_FAILURE() << customer.toStdString();
    return -1;
  }
  QString Multiple(const QString& customer) {
    return db().scalar("SELECT MULTIPLE FROM TOTALLOADNAME WHERE CUSTOMERID = ?", {customer}).toString();
  }
  gui::session::FrmStartup frame{f.env.session};
};

TEST_F(CalibrateCommandTest, SetsMultipleFromTheKnownEnergyAndShowsTheTable) {
  estimation::EstimationResult last;
  last.Case.CurrentCaseId = "LAST";
  gui::reports::ReportHost::Of(frame).SetLastEstimation(last);
  const auto* before = gui::reports::ReportHost::Of(frame).State().LastEstimation.get();

  FrmCustomerType* w = Open();
  w->TDBGrid1->SetCurrentCell(Row(w, "H"), 1);
  prompter().answer(Button::Ok);
  w->Command7->click();
  EXPECT_EQ(prompter().log.front().text, "Do you want to calibrate to known energy demand for the customer type: H/T");
  // E = 8760 kWh at multiple 1, whatever MULTIPLE holds; the load lies wholly in the residual.
  EXPECT_EQ(Multiple("H"), "0.5");
  EXPECT_EQ(w->TDBGrid1->Text(Row(w, "H"), w->TDBGrid1->ColumnIndex("MULTIPLE")), "0.50");
  EXPECT_EQ(QApplication::clipboard()->text(),
            "Customerid\tTariffid\tMULTIPLE\tEnergy in profile\tCalibrated energy\r\nH\tT\t0.500\t8760.0\t4380.0\r\n");
  EXPECT_TRUE(prompter().messages().isEmpty()) << Lines(prompter().messages());
  EXPECT_EQ(gui::reports::ReportHost::Of(frame).State().LastEstimation.get(), before);
  EXPECT_EQ(before->Case.CurrentCaseId, "LAST");

  // Cancel changes nothing; an empty ENERGY is not calibrated.
  prompter().answer(Button::Cancel);
  w->Command7->click();
  EXPECT_EQ(Multiple("H"), "0.5");
  prompter().clearLog();
  w->TDBGrid1->SetCurrentCell(Row(w, "H0"), 1);
  prompter().answer(Button::Ok);
  w->Command7->click();
  EXPECT_EQ(Multiple("H0"), "2");
  EXPECT_EQ(
      prompter().messages(),
      QStringList{"The customer type H0/T has no known energy demand (ENERGY is empty); MULTIPLE is not changed."});
}

// ENERGY 0 (a new row's default) or below, or no name row at all (multiple 1, ENERGY 0): the type is
// simulated all the same, its table shown, and its MULTIPLE stays.
TEST_F(CalibrateCommandTest, WithoutAKnownEnergyAboveZeroTheTableIsShownAndMultipleKept) {
  f.addTotalloadName("HZ", "T", {{"MULTIPLE", 2}, {"ENERGY", 0}});
  f.addTotalloadName("HN", "T", {{"MULTIPLE", 2}, {"ENERGY", -5}});
  for (const char* type : {"HZ", "HN", "HX"}) f.addProfile(type, "T", "*", "*", "*", "B", std::vector<float>(24, 1));
  FrmCustomerType* w = Open();
  for (const auto& [type, energy] : {std::pair{"HZ", "0.0"}, std::pair{"HN", "-5.0"}}) {
    SCOPED_TRACE(type);
    prompter().clearLog();
    w->TDBGrid1->SetCurrentCell(Row(w, type), 1);
    prompter().answer(Button::Ok);
    w->Command7->click();
    EXPECT_TRUE(prompter().messages().isEmpty()) << Lines(prompter().messages());
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString("Customerid\tTariffid\tMULTIPLE\tEnergy in profile\tCalibrated energy\r\n") + type +
                  "\tT\t2.000\t8760.0\t" + energy + "\r\n");
    EXPECT_EQ(Multiple(type), "2");
    EXPECT_EQ(w->TDBGrid1->Text(Row(w, type), w->TDBGrid1->ColumnIndex("MULTIPLE")), "2.00");
  }
  prompter().clearLog();
  prompter().answer(Button::Ok);
  const auto none = customertypes::CalibrateCustomerType(s(), {"HX", "T"});
  ASSERT_TRUE(none.has_value()) << Lines(prompter().messages());
  EXPECT_FALSE(none->Calibrated);
  EXPECT_EQ(none->Table,
            "Customerid\tTariffid\tMULTIPLE\tEnergy in profile\tCalibrated energy\r\nHX\tT\t1.000\t8760.0\t0.0\r\n");
}

TEST_F(CalibrateCommandTest, TheTableReplacesTheOneAnOpenSpreadsheetHolds) {
  QApplication::clipboard()->setText("old\r\n");
  gui::common::FrmSpreadsheet* old = gui::common::SpreadsheetHost::Of(frame).Show(s());
  ASSERT_NE(old, nullptr);
  FrmCustomerType* w = Open();
  w->TDBGrid1->SetCurrentCell(Row(w, "H"), 1);
  prompter().answer(Button::Ok);
  w->Command7->click();
  gui::common::FrmSpreadsheet* shown = gui::common::SpreadsheetHost::Of(frame).Window();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Grid1->Text(0, 0), "Customerid");
  EXPECT_EQ(shown->Grid1->Text(1, 0), "H");
}

TEST_F(CalibrateCommandTest, TheChartButtonAsksAndOpensAGraphOfTheRowsType) {
  FrmCustomerType* w = Open();
  prompter().answerText("N,5");
  emit w->TDBGrid1->ButtonClick(FrmCustomerType::kChart, Row(w, "H"));
  ASSERT_EQ(prompter().log.size(), 1u);
  EXPECT_EQ(prompter().log[0].text, "Normalise=Y/N, Temperature ");
  EXPECT_EQ(prompter().log[0].title, "Graph");
  EXPECT_EQ(prompter().log[0].defaultText, "N,0");
  EXPECT_EQ(s().Selection.CurrentCustomerId, "H");
  auto* graph = frame.findChild<gui::common::FrmGraph*>();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->windowTitle(), "Graph :Profiles at 5 Centigrades");
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("SEASONID\t"));
  // Cancel opens nothing more.
  prompter().cancel();
  w->MnuShowGraph->trigger();
  EXPECT_EQ(frame.findChildren<gui::common::FrmGraph*>().size(), 1);
}

// ---- Re-analysis -------------------------------------------------------------------------------

// The fixture's metered customers in `single.db`, and the same customers with twice the load in
// `double.db`. Types CT/H1 (recipe on double.db), CT3/H1 (no DATABASE) and CT9/H1 (ABA 7), each
// over 3 … 5 January 2005, DATE and the 2 days after it: the MILD days. A's third MILD day, the
// last of the period, gives it a regression; with two days it would have none and MILD no profile.
class ReanalysisTest : public ::testing::Test {
 protected:
  ReanalysisTest() {
    doublePath = NewMeteredDatabase(f.env, "double.db", true);
    session::Connection twice("double");
    twice.open(doublePath);
    const float aDays[] = {1, 2, 2.6f, 3, 4, 5.5f};
    AddCustomer(twice, "A", 1, {{"TARIFFID", "H1"}, {"CLIMATEID", "C1"}});
    AddCustomer(twice, "B", 2, {{"TARIFFID", "H1"}, {"CLIMATEID", "C1"}});
    for (int d = 0; d < 6; ++d) AddMeteredDay(twice, {}, 1, AnalysisFixture::Day(d), TwoLevelDay(2 * aDays[d]));
    for (const auto& [d, v] : {std::pair{0, 1.5f}, std::pair{3, 2.0f}, std::pair{4, 2.0f}})
      AddMeteredDay(twice, {}, 2, AnalysisFixture::Day(d), TwoLevelDay(2 * v));
    twice.close();
    f.metered().close();
    const QVariantMap recipe{{"ABA", 1}, {"NoOfDays", 2}, {"Date", "2005-01-03"}, {"Calendar", "CAL"}};
    QVariantMap onDouble = recipe;
    onDouble["DATABASE"] = doublePath;
    f.addTotalloadName("CT", "H1", onDouble);
    f.addTotalloadName("CT3", "H1", recipe);
    QVariantMap bad = recipe;
    bad["ABA"] = 7;
    f.addTotalloadName("CT9", "H1", bad);
    f.s.MeteredLoadDbPath = f.meteredPath;
  }
  std::vector<float> StoredB(const QString& customer) {
    QSqlQuery q = f.db().query(
        "SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM TOTALLOADDATA WHERE CUSTOMERID = ? AND TEMPBANDID = 'MILD' AND "
        "TYPE = 'B'",
        {customer});
    if (!q.next()) return {};
    return *session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(),
                                   q.value(3).toInt());
  }
  FrmCustomerType* Open() { return gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(f.s); }

  AnalysisFixture f;
  QString doublePath;
  gui::session::FrmStartup frame{f.env.session};
};

TEST_F(ReanalysisTest, EachSelectedTypeIsAnalysedOnItsOwnDatabaseWithItsRecipe) {
  FrmCustomerType* w = Open();
  ASSERT_EQ(w->TDBGrid1->RowCount(), 3);
  QStringList statuses;
  QObject::connect(w->Text1, &QLineEdit::textChanged, [&](const QString& t) { statuses << t; });
  w->TDBGrid1->SelectRows({0, 1, 2});
  w->MnuAnalyseSelectedCT->trigger();

  EXPECT_EQ(statuses, (QStringList{"Analyse for: CT-H1", "Analyse performed for: CT-H1", "Analyse for: CT3-H1",
                                   "Analyse performed for: CT3-H1"}));
  EXPECT_TRUE(w->Text1->isHidden());
  EXPECT_EQ(f.prompter().messages(),
            QStringList{"The customer type CT9/H1 is not analysed: its period rule ABA 7 is not 0, 1 or 2."});
  // Two customers at MILD (typical 5 degrees): B = ΣB / 2 + 5 × A, twice that on double.db.
  const std::vector<float> single = StoredB("CT3");
  const std::vector<float> twice = StoredB("CT");
  ASSERT_EQ(single.size(), 24u);
  ASSERT_EQ(twice.size(), 24u);
  EXPECT_NEAR(single[0], 1.766667 / 2 + 1.0, 1e-3);
  EXPECT_NEAR(twice[0], 2 * single[0], 2e-3);
  EXPECT_TRUE(StoredB("CT9").empty());
  // The recipes come back with the database used and the number of customers.
  QSqlQuery q = f.db().query(
      "SELECT CUSTOMERID, DATABASE, NoOfCustomers, ABA, NoOfDays, \"Date\" FROM TOTALLOADNAME ORDER BY CUSTOMERID");
  QStringList recipes;
  while (q.next())
    recipes << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString(), q.value(4).toString(), q.value(5).toString()}
                   .join('|');
  EXPECT_EQ(recipes, (QStringList{"CT|" + doublePath + "|2|1|2|2005-01-03",
                                  "CT3|" + f.meteredPath + "|2|1|2|2005-01-03", "CT9|||7|2|2005-01-03"}));
  EXPECT_EQ(f.s.MeteredLoadDbPath, f.meteredPath);
  EXPECT_FALSE(f.metered().isOpen()) << "the run works on a database of its own";
}

// The profiles and recipes of a run are stored when its last type is analysed: another program that
// takes the second type's metered file during its analysis leaves the first type's profile and
// recipe as they were too, and says so once, naming where the run stopped.
TEST_F(ReanalysisTest, AFileTakenDuringTheRunLeavesEveryTypeAsItWas) {
  FrmCustomerType* w = Open();
  w->TDBGrid1->SelectRows({0, 1, 2});
  const auto before = Contents(f.db().path());
  std::unique_ptr<FileTaken> taken;
  int shown = 0;
  // CT's run shows its start and its two customers; CT3's its start and A.
  f.prompter().onProgress = [&](const PromptRecord&) {
    if (++shown == 5) taken = std::make_unique<FileTaken>(f.meteredPath, OtherProgram::Hold::Exclusive);
  };
  w->MnuAnalyseSelectedCT->trigger();
  f.prompter().onProgress = nullptr;
  ASSERT_NE(taken, nullptr);
  EXPECT_TRUE(taken->Taken());
  taken.reset();
  EXPECT_EQ(f.prompter().messages(),
            QStringList{kInUse + "\nThe analysis of the customer type CT3/H1 stopped at the single customer B: nothing "
                                 "is stored."});
  EXPECT_EQ(Changed(before, Contents(f.db().path())), "");
  EXPECT_TRUE(StoredB("CT").empty());
}

// A type whose recipe finds no metered day makes no profile, and its recipe stays as stored: a
// recipe is stored only with the profile it made.
TEST_F(ReanalysisTest, ATypeThatMakesNoProfileKeepsItsRecipe) {
  f.addTotalloadName("CT5", "H1", {{"ABA", 1}, {"NoOfDays", 2}, {"Date", "2030-01-03"}, {"Calendar", "CAL"}});
  FrmCustomerType* w = Open();
  for (int r = 0; r < w->TDBGrid1->RowCount(); ++r) {
    if (w->TDBGrid1->Value(r, "CUSTOMERID").toString() == "CT5") w->TDBGrid1->SelectRows({r});
  }
  const auto before = Contents(f.db().path());
  w->MnuAnalyseSelectedCT->trigger();
  const QStringList told = f.prompter().messages();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].startsWith("No profile is stored for the customer type CT5/H1: ")) << told[0].toStdString();
  EXPECT_EQ(Changed(before, Contents(f.db().path())), "");
}

// Another program that takes the main file for a moment after the first type's last customer, as
// the second type's recipe is read, stops the run there: no recipe of defaults is analysed, nothing
// of the first type is stored, and one message says so.
TEST_F(ReanalysisTest, AMainFileTakenForAMomentBetweenTypesStopsTheRunStoringNothing) {
  FrmCustomerType* w = Open();
  w->TDBGrid1->SelectRows({0, 1, 2});
  const auto before = Contents(f.db().path());
  f.db().exec("PRAGMA busy_timeout = 20");
  std::unique_ptr<FileTaken> taken;
  int shown = 0;
  // CT's run shows its start and its two customers; the file is let go at whatever shows next.
  f.prompter().onProgress = [&](const PromptRecord&) {
    if (++shown == 3) {
      taken = std::make_unique<FileTaken>(f.db().path(), OtherProgram::Hold::Exclusive);
      EXPECT_TRUE(taken->Taken());
    } else {
      taken.reset();
    }
  };
  f.prompter().onMessage = [&](const QString&) { taken.reset(); };
  w->MnuAnalyseSelectedCT->trigger();
  f.prompter().onProgress = nullptr;
  f.prompter().onMessage = nullptr;
  taken.reset();
  EXPECT_EQ(f.prompter().messages(),
            QStringList{kInUse + "\nThe re-analysis stopped at the customer type CT3/H1: nothing is stored."});
  EXPECT_EQ(Changed(before, Contents(f.db().path())), "");
}

TEST_F(ReanalysisTest, TheAnalyseButtonOpensTheAnalysisWindowOnTheTypesDatabase) {
  FrmCustomerType* w = Open();
  emit w->TDBGrid1->ButtonClick(FrmCustomerType::kAnalyse, 0);
  auto* analysis = gui::analysis::AnalysisHost::Of(frame).Window();
  ASSERT_NE(analysis, nullptr);
  EXPECT_TRUE(analysis->AnalyseCustomerData);
  EXPECT_EQ(analysis->LdbMeteredLoad, doublePath);
  EXPECT_EQ(f.s.Selection.CurrentCustomerId, "CT");
  EXPECT_EQ(f.s.MeteredLoadDbPath, doublePath);
}

}  // namespace
}  // namespace kw::test
