// The demo as a newcomer tries it: each profile's analysis recipe selects that profile's own
// metered customers, the case has an infeed to calibrate to, on its own and as a metered customer
// named as the case, the connection window shows what every line gives, and the 22 kV office line
// has a type of its size.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <memory>

#include "casesetup/calibrated_segmentation.h"
#include "casesetup/customer_connection.h"
#include "casesetup/household_statistics.h"
#include "casesetup/yearly_energies.h"
#include "customertypes/reanalysis.h"
#include "estimation/estimation_driver.h"
#include "fixtures.h"
#include "model/analysis_settings.h"
#include "reports/report_frame.h"
#include "session/current_case.h"
#include "session/demo_database.h"
#include "session/hvector.h"

using namespace kw;
using kw::test::TestEnv;

namespace {

struct Demo {
  TestEnv env;
  session::Session& s = env.session;
  QString metered, endUses;
  Demo() {
    env.openDemoDatabase();
    metered = session::DemoMeteredDatabasePath(s.MainConnection.path());
    endUses = session::DemoEndUseMeteredDatabasePath(s.MainConnection.path());
  }
  QStringList Column(session::Connection& db, const QString& sql, const QVariantList& values = {}) {
    QStringList out;
    QSqlQuery q = db.query(sql, values);
    while (q.next()) out << q.value(0).toString();
    return out;
  }
};

// The values of a packed day curve.
std::vector<float> Decoded(const QSqlQuery& q, int first) {
  return *session::DecodeHVector(q.value(first).toFloat(), q.value(first + 1).toFloat(),
                                 q.value(first + 2).toByteArray(), q.value(first + 3).toInt());
}

}  // namespace

TEST(DemoForANewcomer, EachProfileRecipeSelectsTheMeteredCustomersOfItsProfile) {
  Demo demo;
  session::Connection metered;
  metered.open(demo.metered);
  QSqlQuery q = demo.s.MainConnection.query("SELECT CUSTOMERID, TARIFFID, SQLSTMT, DATABASE FROM TOTALLOADNAME");
  int types = 0, empty = 0;
  while (q.next()) {
    ++types;
    const QString type = q.value(0).toString();
    SCOPED_TRACE(type.toStdString());
    EXPECT_EQ(model::RecipeDatabasePath(demo.s, q.value(3).toString(), {}), demo.metered)
        << "the demo's metered database, which Analyse opens at once";
    const QStringList chosen =
        demo.Column(metered, "SELECT SINGLECUSTID FROM SINGLECUSTINFO WHERE " + q.value(2).toString());
    if (chosen.isEmpty()) {
      ++empty;
      continue;
    }
    EXPECT_GE(chosen.size(), 2) << "an analysis of a customer type needs two customers";
    // The customers chosen are those of the type: they are metered on its tariff, and no other
    // type's recipe chooses them.
    for (const QString& id : chosen) {
      EXPECT_EQ(metered.scalar("SELECT TARIFFID FROM SINGLECUSTINFO WHERE SINGLECUSTID = ?", {id}).toString(),
                q.value(1).toString());
      EXPECT_EQ(demo.s.MainConnection
                    .scalar("SELECT COUNT(*) FROM TOTALLOADNAME WHERE SQLSTMT = ?", {q.value(2).toString()})
                    .toInt(),
                1);
    }
  }
  EXPECT_EQ(types, 12);
  EXPECT_EQ(empty, 7) << "the large offices, industry, street lighting and the statistics' dwelling groups have "
                         "no metered customers";
  // The infeed is no customer of any type.
  EXPECT_EQ(demo.Column(metered, "SELECT BuildingType FROM SINGLECUSTINFO WHERE SINGLECUSTID = 'TWO'"),
            QStringList{"Grid infeed"});

  // The end uses' recipes name the demo's metered end-use database and choose its units of the end
  // use, three each.
  ASSERT_TRUE(QFile::exists(demo.endUses));
  session::Connection endUses;
  endUses.open(demo.endUses);
  QSqlQuery u = demo.s.MainConnection.query("SELECT ENDUSEID, SQLSTMT, DATABASE FROM ENDUSENAME");
  int uses = 0;
  while (u.next()) {
    ++uses;
    SCOPED_TRACE(u.value(0).toString().toStdString());
    EXPECT_EQ(model::RecipeDatabasePath(demo.s, u.value(2).toString(), {}), demo.endUses);
    const QStringList chosen =
        demo.Column(endUses, "SELECT ENDUSEID FROM SINGLECUSTINFO WHERE " + u.value(1).toString());
    EXPECT_EQ(chosen, QStringList(3, u.value(0).toString()));
  }
  EXPECT_EQ(uses, 4);
}

// The demo's folder copied elsewhere, the first one still there: every analysis recipe of the copy
// names the metered files beside the copy, never the first folder's, for the customer-type window,
// the end-use window and the re-analysis alike.
TEST(DemoForANewcomer, ACopyOfTheFolderAnalysesTheFilesBesideIt) {
  TestEnv first, copy;
  const QString made = first.path("kwentra_demo.db");
  session::CreateDemoDatabase(made);
  const QString main = copy.path("kwentra_demo.db");
  for (const QString& file :
       {made, session::DemoMeteredDatabasePath(made), session::DemoEndUseMeteredDatabasePath(made)})
    ASSERT_TRUE(QFile::copy(file, copy.path(QFileInfo(file).fileName())));
  session::Session& s = copy.session;
  s.MainConnection.open(main);
  s.Case.CurrentCaseId = "TWO";
  ASSERT_NE(session::ReadCurrentCase(s), session::kCaseFailed);
  const QString metered = session::DemoMeteredDatabasePath(main);
  EXPECT_EQ(customertypes::RecipeDatabase(s, {"HOUSE_EH", "H1"}, "elsewhere.db"), metered);
  QSqlQuery u = s.MainConnection.query("SELECT CUSTOMERID, ENDUSEID FROM ENDUSENAME");
  int uses = 0;
  while (u.next()) {
    ++uses;
    const QString stored =
        model::ReadProfileAnalysisSettings(s, u.value(0).toString(), "H1", u.value(1).toString(), false).Database;
    EXPECT_EQ(model::RecipeDatabasePath(s, stored, "elsewhere.db"), session::DemoEndUseMeteredDatabasePath(main));
  }
  EXPECT_EQ(uses, 4);

  // A re-analysis of the copy reads the copy's customers and keeps its recipe naming them so.
  const QString recipe = "SELECT DATABASE FROM TOTALLOADNAME WHERE CUSTOMERID = 'HOUSE_EH'";
  const QString before = s.MainConnection.scalar(recipe).toString();
  ASSERT_TRUE(QFile::remove(session::DemoMeteredDatabasePath(made)));
  customertypes::ReanalyseCustomerTypes(s, {{"HOUSE_EH", "H1"}}, [](const QString&) {});
  EXPECT_TRUE(copy.prompter.fileRequests.empty()) << "asked for a metered database";
  EXPECT_TRUE(copy.prompter.messages().isEmpty()) << copy.prompter.messages().join("\n").toStdString();
  EXPECT_EQ(s.MainConnection.scalar(recipe).toString(), before);
}

TEST(DemoForANewcomer, TheCaseHasItsInfeedMeteredOnEveryDayAsItsModelGivesIt) {
  Demo demo;
  estimation::EstimationOutcome estimated = estimation::EstimateCaseLoad(demo.s, false, "Case");
  ASSERT_TRUE(estimated.Estimation.has_value()) << demo.env.prompter.messages().join("\n").toStdString();
  const estimation::EstimationResult& r = *estimated.Estimation;
  ASSERT_EQ(r.IntervalsPerDay(), 24);
  ASSERT_EQ(r.InfeedLoadPerInterval.size(), 365u * 24u);

  session::Connection metered;
  metered.open(demo.metered);
  const int alias = metered.scalar("SELECT ALIAS FROM SINGLECUSTINFO WHERE SINGLECUSTID = 'TWO'").toInt();
  QSqlQuery q = metered.query("SELECT DATO, HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDDATA WHERE ALIAS = ? ORDER BY DATO",
                              {alias});
  int days = 0;
  double meteredMWh = 0, estimatedMWh = 0, largestDayDifference = 0;
  QDate worstDay;
  while (q.next()) {
    const QDate day = session::DateFromSql(q.value(0));
    ASSERT_EQ(day, QDate(2025, 1, 1).addDays(days));
    const std::vector<float> kw = Decoded(q, 1);
    ASSERT_EQ(kw.size(), 24u);
    double dayMetered = 0, dayEstimated = 0;
    for (int h = 0; h < 24; ++h) {
      dayMetered += kw[static_cast<size_t>(h)] / 1000;
      // Wh per hourly interval is W.
      dayEstimated += r.InfeedLoadPerInterval[static_cast<size_t>(days) * 24 + static_cast<size_t>(h)] / 1e6;
    }
    if (std::fabs(dayMetered - dayEstimated) / dayEstimated > largestDayDifference) {
      largestDayDifference = std::fabs(dayMetered - dayEstimated) / dayEstimated;
      worstDay = day;
    }
    meteredMWh += dayMetered;
    estimatedMWh += dayEstimated;
    ++days;
  }
  EXPECT_EQ(days, 365);
  EXPECT_NEAR(meteredMWh / estimatedMWh, 1.0, 0.02);

  // The case's metered load, the reference of the calibration window, is the same infeed in MW.
  QSqlQuery load = demo.s.MainConnection.query(
      "SELECT \"DATE\", HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDLOAD WHERE COUNTRYID = 'NO' AND CASEID = 'TWO' "
      "ORDER BY \"DATE\"");
  q = metered.query("SELECT DATO, HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDDATA WHERE ALIAS = ? ORDER BY DATO",
                    {alias});
  int loadDays = 0;
  double largestHourDifference = 0;
  while (load.next() && q.next()) {
    ASSERT_EQ(session::DateFromSql(load.value(0)), session::DateFromSql(q.value(0)));
    const std::vector<float> mw = Decoded(load, 1), kw = Decoded(q, 1);
    ASSERT_EQ(mw.size(), 24u);
    for (size_t h = 0; h < 24; ++h)
      largestHourDifference = std::max(largestHourDifference, std::fabs(mw[h] * 1000.0 - kw[h]) / kw[h]);
    ++loadDays;
  }
  EXPECT_EQ(loadDays, 365);
  EXPECT_FALSE(load.next());
  EXPECT_LT(largestHourDifference, 0.01);
  // The profiles' planes are straight lines within each temperature band, where the model bends
  // at its balance temperatures: a mild day may differ by more than a cold one.
  EXPECT_LT(largestDayDifference, 0.2) << worstDay.toString(Qt::ISODate).toStdString();
}

// The calibration window's segmentations on their proposals, calibrated to the case's metered load
// and to the metered customer named as the case.
TEST(DemoForANewcomer, TheSegmentationsCalibratedToTheCasesInfeedRunOnTheirProposals) {
  Demo demo;
  demo.s.Case.CurrentCaseId = "TWO";
  ASSERT_NE(session::ReadCurrentCase(demo.s), session::kCaseFailed);
  estimation::EstimationOutcome estimated = estimation::EstimateCaseLoad(demo.s, false, "Case");
  ASSERT_TRUE(estimated.Estimation.has_value());
  reports::ReportState state;
  state.LastEstimation = std::make_shared<const estimation::EstimationResult>(std::move(*estimated.Estimation));
  state.Units = state.LastEstimation->Units;
  demo.s.MeteredLoadDbPath = "single*.db";
  for (const bool single : {false, true}) {
    for (const int mode : {casesetup::kSegmentEndUses, casesetup::kSegmentCustomerTypes}) {
      SCOPED_TRACE(testing::Message() << (single ? "single customer " : "case ") << mode);
      demo.env.prompter.clearLog();
      if (single) demo.env.prompter.answerDefault();
      const reports::PeriodDialog ask = [single](reports::ReportPeriod& p) {
        p.Status = reports::kPeriodOk;
        p.UseSingleCustData = single;
      };
      const reports::ReportOutcome out =
          casesetup::RunReportSegmentation(demo.s, state, {mode, true, true, false, true}, ask);
      EXPECT_TRUE(out.Ok);
      EXPECT_EQ(out.Graphs.size(), 1u);
      EXPECT_TRUE(demo.env.prompter.messages().isEmpty()) << demo.env.prompter.messages().join("\n").toStdString();
      // No file to look for: the metered database the metered-data window opens, the demo's.
      EXPECT_TRUE(demo.env.prompter.fileRequests.empty());
      if (single) {
        int asked = 0;
        for (const auto& entry : demo.env.prompter.log) {
          if (entry.text != "Give ID of Single customer that should be used for calibration") continue;
          ++asked;
          EXPECT_EQ(entry.defaultText, "TWO");
        }
        EXPECT_EQ(asked, 1);
      }
      demo.s.MeteredLoadDbPath = "single*.db";
    }
  }
  // A customer the metered database does not hold is named.
  demo.env.prompter.clearLog();
  demo.env.prompter.answerText("TW0");
  const reports::PeriodDialog ask = [](reports::ReportPeriod& p) {
    p.Status = reports::kPeriodOk;
    p.UseSingleCustData = true;
  };
  const reports::ReportOutcome out =
      casesetup::RunReportSegmentation(demo.s, state, {casesetup::kSegmentCustomerTypes, true, true, false, true}, ask);
  EXPECT_FALSE(out.Ok);
  EXPECT_TRUE(out.Graphs.empty());
  EXPECT_EQ(demo.env.prompter.messages(),
            QStringList{"The single customer TW0 is not in the metered database " + demo.metered + "."});
}

TEST(DemoForANewcomer, TheConnectionWindowShowsWhatEveryLineGives) {
  Demo demo;
  const QString mode = demo.s.MainConnection.scalar("SELECT CUSTOMERNO FROM CASEDATA WHERE CASEID = 'TWO'").toString();
  const casesetup::AllocationColumns shown = casesetup::AllocationVisibility(mode, false);
  QSqlQuery q = demo.s.MainConnection.query("SELECT LINENO, NUMBER, ENERGY FROM CUSTOMERALLOCATION WHERE CASEID = 'TWO'");
  int lines = 0;
  while (q.next()) {
    ++lines;
    SCOPED_TRACE(q.value(0).toInt());
    if (q.value(1).toDouble() > 0) {
      EXPECT_TRUE(shown.NumberShown);
    }
    if (q.value(2).toDouble() > 0) {
      EXPECT_TRUE(shown.EnergyShown);
    }
  }
  EXPECT_EQ(lines, 8);
}

// The 22 kV offices are large buildings of their own type: some ten of them give the line's 12 GWh.
TEST(DemoForANewcomer, TheHighVoltageOfficeLineHasATypeOfItsSize) {
  Demo demo;
  estimation::EstimationOutcome estimated = estimation::EstimateCaseLoad(demo.s, false, "Case");
  ASSERT_TRUE(estimated.Estimation.has_value());
  const estimation::EstimationResult& r = *estimated.Estimation;
  int found = 0;
  for (int i = 1; i <= r.NumCustomerTypes(); ++i) {
    const model::CustomerTypeRow& line = r.CustomerAllocation[i];
    if (line.Description != "Large office buildings, 22 kV") continue;
    ++found;
    EXPECT_EQ(line.LevelId, 2);
    EXPECT_NE(line.CustomerId, "OFFICE") << "the low-voltage office type";
    EXPECT_GT(line.Number, 5);
    EXPECT_LT(line.Number, 20);
  }
  EXPECT_EQ(found, 1);
}

// The second demo case holds lines of two years at the station the household statistics read:
// the connection window's Auto and Prognosis run there on their proposals.
TEST(DemoForANewcomer, TheYearlyToolsRunOnTheStatisticsCase) {
  Demo demo;
  demo.s.Case.CurrentCaseId = "YEARS";
  ASSERT_NE(session::ReadCurrentCase(demo.s), session::kCaseFailed);
  // The case estimates on its own year's lines.
  estimation::EstimationOutcome estimated = estimation::EstimateCaseLoad(demo.s, false, "Case");
  EXPECT_EQ(estimated.Result, estimation::kEstimationDone) << demo.env.prompter.messages().join("\n").toStdString();
  demo.env.prompter.clearLog();
  const casesetup::HouseholdOutcome households = casesetup::HouseholdLinesFromStatistics(demo.s);
  EXPECT_TRUE(demo.env.prompter.messages().isEmpty()) << demo.env.prompter.messages().join("\n").toStdString();
  EXPECT_TRUE(households.Written);
  EXPECT_EQ(households.Lines, 4 * 12);
  const casesetup::PrognosisOutcome prognosis = casesetup::Prognosis(demo.s);
  EXPECT_TRUE(demo.env.prompter.messages().isEmpty()) << demo.env.prompter.messages().join("\n").toStdString();
  EXPECT_TRUE(prognosis.Written);
  EXPECT_EQ(prognosis.Lines, 4 * 10);
}

// The statistics case's grid holds the level its household lines take, so that the case
// calculates after Auto has written them and after Prognosis, as before them.
TEST(DemoForANewcomer, TheStatisticsCaseCalculatesAfterItsAutoAndAfterPrognosis) {
  Demo demo;
  demo.s.Case.CurrentCaseId = "YEARS";
  ASSERT_NE(session::ReadCurrentCase(demo.s), session::kCaseFailed);
  const auto calculates = [&demo] {
    demo.env.prompter.clearLog();
    const estimation::EstimationOutcome estimated = estimation::EstimateCaseLoad(demo.s, false, "Case");
    EXPECT_EQ(estimated.Result, estimation::kEstimationDone) << demo.env.prompter.messages().join("\n").toStdString();
    EXPECT_TRUE(demo.env.prompter.messages().isEmpty()) << demo.env.prompter.messages().join("\n").toStdString();
  };
  calculates();
  ASSERT_TRUE(casesetup::HouseholdLinesFromStatistics(demo.s).Written);
  EXPECT_EQ(
      demo.s.MainConnection.scalar("SELECT COUNT(*) FROM CUSTOMERALLOCATION WHERE CASEID = 'YEARS' AND LEVELID = 5")
          .toInt(),
      8 + 4 * 12)
      << "the case's own dwelling lines and Auto's";
  calculates();
  ASSERT_TRUE(casesetup::Prognosis(demo.s).Written);
  calculates();
}
