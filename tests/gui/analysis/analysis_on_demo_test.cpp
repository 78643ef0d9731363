// The analysis window on the demo as a newcomer uses it: every profile analysed with the proposals
// of its recipe, the dialog and the number of customers, is remade from its own metered customers
// within what their noise explains, and the case estimates as before; a type without metered
// customers says so and keeps its profile; End uses › Analyse finds the demo's metered end uses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSqlQuery>
#include <cmath>
#include <map>

#include "analysis/analyse_dialog.h"
#include "demo/demo_mark.h"
#include "estimation/estimation_driver.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/customertypes/frm_customer_type.h"
#include "gui/enduses/enduse_host.h"
#include "gui/enduses/frm_enduse_type.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/metered/frm_single_cust.h"
#include "gui/metered/metered_host.h"
#include "session/demo_database.h"
#include "session/hvector.h"
#include "window_list.h"

namespace kw::test {
namespace {

using gui::analysis::AnalysisHost;
using gui::analysis::FrmAnalyseSCust;

// The daily energy of plane B of each load type of a profile with a band of its own, by
// "day type/season/band".
std::map<QString, double> DailyEnergies(session::Connection& db, const QString& table, const QString& key,
                                        const QString& customer, const QString& value) {
  std::map<QString, double> out;
  QSqlQuery q = db.query("SELECT DAYTYPEID, SEASONID, TEMPBANDID, HMAX, HMIN, HVECTOR, INTERVALS FROM " + table +
                             " WHERE CUSTOMERID = ? AND " + key + " = ? AND TYPE = 'B' AND TEMPBANDID <> '*'",
                         {customer, value});
  while (q.next()) {
    const std::vector<float> v = *session::DecodeHVector(q.value(3).toFloat(), q.value(4).toFloat(),
                                                         q.value(5).toByteArray(), q.value(6).toInt());
    double sum = 0;
    for (const float x : v) sum += x;
    out[q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString()] = sum;
  }
  return out;
}

// How far the profile moved: the largest and the mean relative change of a load type's energy, and
// the largest in winter, whose load types carry the case's peak.
struct Change {
  double largest = 0, mean = 0, winter = 0;
  QString where;
};
Change ChangeOf(const std::map<QString, double>& before, const std::map<QString, double>& after) {
  Change c;
  // Load types without load of their own (heating in summer) have no share to keep.
  double largest = 0;
  for (const auto& [key, old] : before) largest = std::max(largest, old);
  int counted = 0;
  for (const auto& [key, old] : before) counted += old > 0.01 * largest && after.count(key);
  for (const auto& [key, old] : before) {
    if (old <= 0.01 * largest) continue;
    // A load type on whose days the year has no metered day gets no profile.
    const auto found = after.find(key);
    if (found == after.end()) continue;
    const double d = std::fabs(found->second - old) / old;
    c.mean += d / counted;
    if (key.contains("/WINTER/")) c.winter = std::max(c.winter, d);
    if (d > c.largest) {
      c.largest = d;
      c.where = key;
    }
  }
  return c;
}

class AnalysisOnDemo : public ::testing::Test {
 protected:
  AnalysisOnDemo() : o(DefaultScreenFontSize()) {}
  ScriptedPrompter& prompter() { return o.env.prompter; }
  session::Connection& db() { return o.session.MainConnection; }

  // Runs the analysis of the window with every proposal accepted, then leaves it as Exit does.
  void AnalyseWithProposals(FrmAnalyseSCust* w) {
    w->AskParameters = [](analysis::AnalyseDialogValues& v) {
      v.Status = analysis::kDialogOk;
      v.All = v.ABA == analysis::kPeriodAll;
      v.PeriodBefore = v.ABA == analysis::kPeriodBefore;
    };
    prompter().answerDefault();
    w->Command5->click();
    w->Command1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // What Calculate gives for the demo case: the input node's peak, its day and interval, and the
  // energy of the year at the input node.
  struct Figures {
    double peakMW = 0;
    QDate day;
    int interval = -1;
    double GWh = 0;
  };
  Figures Calculate() {
    estimation::EstimationOutcome out = estimation::EstimateCaseLoad(o.session, false, "Case");
    EXPECT_TRUE(out.Estimation.has_value()) << prompter().messages().join("\n").toStdString();
    if (!out.Estimation) return {};
    const estimation::EstimationResult& r = *out.Estimation;
    return {r.PeakPower / 1e6, r.PeakTime, r.PeakInterval, r.VoltageLevels[1].LevelEnergyPerTrafo / 1e9};
  }

  Opened o;
};

TEST_F(AnalysisOnDemo, EveryProfileIsRemadeFromItsOwnCustomersAndTheCaseStaysNearItsFigures) {
  ASSERT_TRUE(o.started);
  // The figures the demo's README documents.
  const Figures documented = Calculate();
  EXPECT_NEAR(documented.peakMW, 154.36, 0.01);
  EXPECT_EQ(documented.day, QDate(2025, 1, 23));
  EXPECT_EQ(documented.interval, 7) << "07:00-08:00";
  EXPECT_NEAR(documented.GWh, 601.6, 0.1);
  const QString metered = session::DemoMeteredDatabasePath(o.session.MainDbPath);
  struct Profile {
    QString type, tariff;
    int customers;  // metered customers of the type
  };
  const Profile profiles[] = {{"HOUSE_EH", "H1", 3}, {"HOUSE_NH", "H1", 3}, {"CABIN", "H1", 3},
                              {"OFFICE", "C1", 3},   {"SHOP", "C1", 3},     {"OFFICE_HV", "C2", 0},
                              {"INDUSTRY", "I1", 0}, {"STREETLIGHT", "L1", 0}};
  for (const Profile& p : profiles) {
    SCOPED_TRACE(p.type.toStdString());
    const std::map<QString, double> before = DailyEnergies(db(), "TOTALLOADDATA", "TARIFFID", p.type, p.tariff);
    ASSERT_FALSE(before.empty());
    o.session.Selection.CurrentCustomerId = p.type;
    o.session.Selection.CurrentTariffId = p.tariff;
    FrmAnalyseSCust* w = AnalysisHost::Of(o.frame).ShowAnalysis(o.session, true, metered);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TDBGrid2->RowCount(), p.customers) << "the recipe's selection, restored";
    prompter().clearLog();
    AnalyseWithProposals(w);
    const std::map<QString, double> after = DailyEnergies(db(), "TOTALLOADDATA", "TARIFFID", p.type, p.tariff);
    if (p.customers == 0) {
      EXPECT_EQ(prompter().messages(), QStringList{"No single customers are selected !"});
      EXPECT_EQ(after, before);
      continue;
    }
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join("\n").toStdString();
    EXPECT_GE(after.size(), before.size() - 2) << "the load types of the year's days are remade";
    // The customers' own deviations offset each other: what is left is where the profile's
    // straight lines within a band differ from the model's load, which bends at its balance
    // temperatures (in the summer bands, a tenth at most).
    const Change c = ChangeOf(before, after);
    EXPECT_LT(c.mean, 0.04) << c.where.toStdString();
    EXPECT_LT(c.largest, 0.15) << c.where.toStdString();
    EXPECT_LT(c.winter, 0.03);
  }
  // Calculate on the remade profiles stays at the documented figures.
  const Figures remade = Calculate();
  EXPECT_NEAR(remade.peakMW, documented.peakMW, 0.01 * documented.peakMW);
  EXPECT_EQ(remade.day, documented.day);
  EXPECT_EQ(remade.interval, documented.interval);
  EXPECT_NEAR(remade.GWh, documented.GWh, 0.01 * documented.GWh);
}

// Every customer type's recipe names the demo's metered database: Analyse opens it at once.
TEST_F(AnalysisOnDemo, AnalyseOfEveryCustomerTypeOpensTheMeteredDatabaseOfItsRecipeAskingForNoFile) {
  ASSERT_TRUE(o.started);
  const QString metered = session::DemoMeteredDatabasePath(o.session.MainDbPath);
  o.frame.mainWindow()->Command2->click();
  auto* types = gui::customertypes::CustomerTypeHost::Of(o.frame).CustomerTypes();
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->TDBGrid1->RowCount(), 12);
  for (int r = 0; r < types->TDBGrid1->RowCount(); ++r) {
    SCOPED_TRACE(types->TDBGrid1->Value(r, "CUSTOMERID").toString().toStdString());
    prompter().clearLog();
    types->ButtonClick(gui::customertypes::FrmCustomerType::kAnalyse, r);
    FrmAnalyseSCust* w = AnalysisHost::Of(o.frame).Window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(prompter().fileRequests.empty()) << "no file to look for";
    EXPECT_TRUE(prompter().log.empty()) << prompter().texts().join("\n").toStdString();
    EXPECT_EQ(w->LdbMeteredLoad, metered);
    w->Command1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(AnalysisHost::Of(o.frame).Window(), nullptr);
  }
}

TEST_F(AnalysisOnDemo, EndUsesAnalyseFindsTheDemosMeteredEndUses) {
  ASSERT_TRUE(o.started);
  o.frame.mainWindow()->Command2->click();
  auto* types = gui::customertypes::CustomerTypeHost::Of(o.frame).CustomerTypes();
  ASSERT_NE(types, nullptr);
  for (int r = 0; r < types->TDBGrid1->RowCount(); ++r) {
    if (types->TDBGrid1->Value(r, "CUSTOMERID").toString() == "HOUSE_EH")
      types->ButtonClick(gui::customertypes::FrmCustomerType::kEndUses, r);
  }
  gui::enduses::FrmEnduseType* endUses = gui::enduses::EndUseHost::Of(o.frame).EndUseTypes();
  ASSERT_NE(endUses, nullptr);
  int row = 0;
  while (row < endUses->TDBGrid1->RowCount() && endUses->TDBGrid1->Value(row, "ENDUSEID").toString() != "SPACEHEAT")
    ++row;
  ASSERT_LT(row, endUses->TDBGrid1->RowCount());
  const std::map<QString, double> before = DailyEnergies(db(), "ENDUSEDATA", "ENDUSEID", "HOUSE_EH", "SPACEHEAT");
  prompter().clearLog();
  endUses->ButtonClick(gui::enduses::FrmEnduseType::kAnalyse, row);
  FrmAnalyseSCust* w = AnalysisHost::Of(o.frame).Window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(prompter().log.empty()) << "no file to look for";
  EXPECT_EQ(w->LdbMeteredLoad, session::DemoEndUseMeteredDatabasePath(o.session.MainDbPath));
  ASSERT_EQ(w->TDBGrid2->RowCount(), 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(w->TDBGrid2->Value(r, "ENDUSEID").toString(), "SPACEHEAT");
  AnalyseWithProposals(w);
  EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join("\n").toStdString();
  const Change c = ChangeOf(before, DailyEnergies(db(), "ENDUSEDATA", "ENDUSEID", "HOUSE_EH", "SPACEHEAT"));
  EXPECT_LT(c.mean, 0.04) << c.where.toStdString();
  EXPECT_LT(c.winter, 0.03) << c.where.toStdString();
}

// Opening an analysis and leaving it by Exit, a customer type's and an end use's, stores each
// recipe as the demo wrote it, so that the next start finds the demo unchanged; and the end uses'
// file never becomes the metered database of the settings: Edit metered load opens the demo's
// metered customers.
TEST_F(AnalysisOnDemo, ExitInEitherModeLeavesTheDemoAsWrittenAndTheMeteredDatabaseOfTheSettings) {
  ASSERT_TRUE(o.started);
  const QString main = o.session.MainDbPath;
  const QString metered = session::DemoMeteredDatabasePath(main);
  const QString endUses = session::DemoEndUseMeteredDatabasePath(main);
  o.frame.mainWindow()->Command2->click();
  auto* types = gui::customertypes::CustomerTypeHost::Of(o.frame).CustomerTypes();
  ASSERT_NE(types, nullptr);
  int house = 0;
  while (house < types->TDBGrid1->RowCount() && types->TDBGrid1->Value(house, "CUSTOMERID").toString() != "HOUSE_EH")
    ++house;
  ASSERT_LT(house, types->TDBGrid1->RowCount());
  types->ButtonClick(gui::customertypes::FrmCustomerType::kAnalyse, house);
  ASSERT_NE(AnalysisHost::Of(o.frame).Window(), nullptr);
  AnalysisHost::Of(o.frame).Window()->Command1->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(o.session.MeteredLoadDbPath, metered);

  types->ButtonClick(gui::customertypes::FrmCustomerType::kEndUses, house);
  gui::enduses::FrmEnduseType* uses = gui::enduses::EndUseHost::Of(o.frame).EndUseTypes();
  ASSERT_NE(uses, nullptr);
  uses->ButtonClick(gui::enduses::FrmEnduseType::kAnalyse, 0);
  FrmAnalyseSCust* w = AnalysisHost::Of(o.frame).Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->LdbMeteredLoad, endUses);
  w->Command1->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(o.session.MeteredLoadDbPath, metered);
  EXPECT_EQ(o.session.EndUseMeteredLoadDbPath, endUses);

  gui::metered::FrmSingleCust* customers = gui::metered::MeteredHost::Of(o.frame).ShowSingleCust(o.session);
  ASSERT_NE(customers, nullptr);
  EXPECT_EQ(customers->Database().Path, metered);
  EXPECT_EQ(customers->TDBGrid1->RowCount(), 16);
  for (const QString& path : {main, metered, endUses})
    EXPECT_EQ(demo::ReadDemoFileMark(path), demo::DemoFileMark::Unchanged) << path.toStdString();
}

}  // namespace
}  // namespace kw::test
