#include "inspection/annual_cost.h"

#include <gtest/gtest.h>

#include "fake_metered_window.h"
#include "fixtures.h"
#include "held_database.h"
#include "metered_fixture.h"
#include "session/format.h"

using namespace kw::inspection;
using kw::test::AddRow;
using kw::test::FakeMeteredWindow;
using kw::test::MeteredFixture;

namespace {

QVariantMap EnergyRow(const QString& daytype, const QString& season, float range, float price,
                      const QString& tariff = "H4") {
  QVariantMap row{{"COUNTRYID", "NO"},  {"TARIFFID", tariff},  {"DAYTYPEID", daytype},
                  {"SEASONID", season}, {"POWERRANGE", range}, {"EXPLANATION", daytype + "/" + season}};
  for (int h = 1; h <= 24; ++h) row[QString::number(h)] = price;
  return row;
}

// A main database whose calendar has the day types WORKDAY (Monday to Saturday) and SUNDAY and
// the seasons HIGHL (January to March) and LOWL, a station with temperatures for January 2005,
// and the tariff H4; a metered customer A of that tariff with a Saturday of 2 kW (6 kW in hour
// 10) and a Sunday of 1 kW (8 kW in hour 22) on 1 and 2 January 2005, and no row on the Monday.
struct TariffFixture {
  MeteredFixture f;
  FakeMeteredWindow* w = nullptr;
  std::unique_ptr<FakeMeteredWindow> window;
  TariffFixture() {
    kw::test::ModelFixture& m = f.model;
    m.addDaytype("WORKDAY", true);
    m.addDaytype("SUNDAY");
    m.addWeekday(1, "SUNDAY");
    for (int d = 2; d <= 7; ++d) m.addWeekday(d, "WORKDAY");
    m.addSeason("LOWL", true);
    m.addSeason("HIGHL");
    for (int month = 1; month <= 12; ++month) m.addSeasonPeriod(month, month <= 3 ? "HIGHL" : "LOWL", "m");
    m.addClimate("C1");
    m.addTemperatures("C1", QDate(2005, 1, 1), std::vector<float>(31, -5));
    auto& db = m.db();
    AddRow(db, "TARIFFENERGY", EnergyRow("WORKDAY", "*", 5, 100));
    AddRow(db, "TARIFFENERGY", EnergyRow("WORKDAY", "*", 8, 50));  // equal to the load: not taken
    AddRow(db, "TARIFFENERGY", EnergyRow("WORKDAY", "HIGHL", 100, 25));
    AddRow(db, "TARIFFENERGY", EnergyRow("*", "*", 100, 10));
    for (const auto& [range, price] : {std::pair{5.0f, 10.0f}, {8.0f, 3.0f}, {20.0f, 1.0f}})
      AddRow(db, "TARIFFPOWER", {{"COUNTRYID", "NO"}, {"TARIFFID", "H4"}, {"POWERRANGE", range}, {"PRICE", price}});
    AddRow(db, "TARIFFGENERAL",
           {{"COUNTRYID", "NO"}, {"TARIFFID", "H4"}, {"POWERRANGE", 8}, {"PRICE", 999}, {"KAPASITETSPRIS", 99}});
    AddRow(db, "TARIFFGENERAL",
           {{"COUNTRYID", "NO"}, {"TARIFFID", "H4"}, {"POWERRANGE", 50}, {"PRICE", 1200}, {"KAPASITETSPRIS", 40}});

    f.addCustomer("A", 1);
    std::vector<float> saturday(24, 2);
    saturday[9] = 6;
    std::vector<float> sunday(24, 1);
    sunday[21] = 8;
    f.addDays("A", 1, QDate(2005, 1, 1), 1, saturday);
    f.addDays("A", 1, QDate(2005, 1, 2), 1, sunday);
    f.addDays("A", 1, QDate(2005, 1, 4), 1, std::vector<float>(24, 1));
    window = std::make_unique<FakeMeteredWindow>(f.s, f.db());
    w = window.get();
    w->current = w->rowOf("A");
  }
  // Runs the command over `days` from 1 January 2005; returns the report's lines.
  QStringList run(int days = 3) {
    w->spreadsheet.reset();
    AnnualCostCommand(*w, [&](const TariffPeriodRequest& r) -> std::optional<TariffPeriod> {
      request = r;
      return TariffPeriod{QDate(2005, 1, 1), days};
    });
    return w->spreadsheet ? w->spreadsheet->split("\r\n") : QStringList();
  }
  TariffPeriodRequest request;
};

QString Money(double v) { return kw::session::Format(v, "Currency"); }

}  // namespace

TEST(AnnualCost, PricesEnergyPowerCapacityAndTheGeneralTerm) {
  TariffFixture t;
  t.f.s.Selection.CurrentTariffId = "KEEP";
  t.f.s.Selection.CurrentSeasonId = "S";
  t.f.s.Selection.CurrentDaytypeId = "D";
  const QStringList lines = t.run();
  EXPECT_EQ(t.request.MsgText, "Start date of tariff period:");
  EXPECT_EQ(t.request.StartDate, QDate(2005, 1, 1));
  EXPECT_EQ(t.request.EndDate, QDate(2005, 1, 4));
  EXPECT_EQ(t.f.prompter().messages(), QStringList());
  // Energy: 52 kWh at 0.25 on the Saturday (WORKDAY, HIGHL), 31 kWh at 0.10 on the Sunday ("*").
  // Power: 5 kW at 10 and 3 kW at 3; capacity: 40 × the 6 kW of hour 10 on the Saturday.
  const QStringList expected{"Tariff cost for customer: \tA\tA",
                             " Tariff \tH4",
                             " Start date for tariff period: \t" + kw::session::GeneralDate(QDate(2005, 1, 1)),
                             " End date for tariff period: \t" + kw::session::GeneralDate(QDate(2005, 1, 3)),
                             " Missing days: \t1",
                             " General cost: \t" + Money(1200),
                             " Power cost: \t" + Money(59) + "\t(8 kW)",
                             " Capasity cost: \t" + Money(240) + "\t(6 kW)",
                             " Energy cost: \t" + Money(16.1) + "\t(83 kWh)",
                             " Total cost: \t" + Money(1515.1),
                             ""};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(t.f.s.Selection.CurrentTariffId, "KEEP");
  EXPECT_EQ(t.f.s.Selection.CurrentSeasonId, "S");
  EXPECT_EQ(t.f.s.Selection.CurrentDaytypeId, "D");
  EXPECT_FALSE(t.f.s.Busy.IsBusy());
}

TEST(AnnualCost, PowerStepsUpToTheHighestLoad) {
  TariffDefinition tariff;
  tariff.PowerSteps = {{"", "", 0, 10, 5}, {"", "", 10, 20, 3}};
  const kw::model::CalendarDefinition none;
  struct Case {
    float maxPower;
    double cost;
    float highest;
  };
  for (const Case& c : {Case{14, 62, 20}, Case{20, 80, 20}, Case{25, 80, 20}, Case{0, 0, 10}}) {
    SCOPED_TRACE(c.maxPower);
    const AnnualCost cost = ComputeAnnualCost({}, {}, none, tariff, c.maxPower);
    EXPECT_DOUBLE_EQ(cost.PowerCost, c.cost);
    EXPECT_EQ(cost.HighestStepBound, c.highest);
  }
}

TEST(AnnualCost, MessagesThatStopOrWarn) {
  {
    TariffFixture t;
    t.f.model.db().exec("DELETE FROM TARIFFPOWER WHERE POWERRANGE > 5");
    const QStringList lines = t.run();
    EXPECT_EQ(t.f.prompter().messages(), QStringList{"Too high max power ! : 8. Highest part of tariff:  5"});
    ASSERT_GT(lines.size(), 6);
    EXPECT_EQ(lines[6], " Power cost: \t" + Money(50) + "\t(8 kW)");
  }
  {
    TariffFixture t;
    t.f.model.db().exec("DELETE FROM CLIMATEDATA");
    EXPECT_TRUE(t.run().isEmpty());
    EXPECT_EQ(t.f.prompter().messages(), QStringList{"Missing climatedata, quitting"});
  }
  {
    TariffFixture t;
    t.f.db().exec("UPDATE SINGLECUSTINFO SET TARIFFID = 'UNKNOWN'");
    t.w->Requery();
    EXPECT_TRUE(t.run().isEmpty());
    EXPECT_EQ(t.f.prompter().messages(), QStringList{"Unknown tariff, finishing estimation of cost."});
  }
  {
    // A tariff without rows: each season and day type said, then nothing more.
    TariffFixture t;
    t.f.db().exec("UPDATE SINGLECUSTINFO SET TARIFFID = 'NONE'");
    t.w->Requery();
    EXPECT_TRUE(t.run().isEmpty());
    const QStringList m = t.f.prompter().messages();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_TRUE(m.contains("The following period is not defined under the tariff (ENERGY PART): HIGHL SUNDAY"));
    EXPECT_EQ(m.back(), "General terms are not defined under the tariff: NONE");
  }
  {
    TariffFixture t;
    EXPECT_TRUE(t.run(0).isEmpty());
    t.f.s.Case.IntervalsPerDay = 96;
    EXPECT_TRUE(t.run().isEmpty());
    const QStringList m = t.f.prompter().messages();
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0], "The number of days of the tariff period must be 1 or more.");
    EXPECT_TRUE(m[1].contains("24 intervals")) << m[1].toStdString();
  }
}

// Another program that takes the metered or the main file while the period is being chosen, and
// lets go as its message is read or not before the command has ended, leaves no cost sheet: the
// command stops at the read that failed, with the one message that says so.
TEST(AnnualCost, AFileTakenWhileThePeriodIsChosenGivesNoCost) {
  for (const bool metered : {true, false}) {
    for (const bool toTheMessage : {true, false}) {
      SCOPED_TRACE(std::string(metered ? "metered" : "main") + (toTheMessage ? ", to the message" : ", throughout"));
      TariffFixture t;
      kw::session::Connection& held = metered ? static_cast<kw::session::Connection&>(t.f.db()) : t.f.model.db();
      t.f.db().exec("PRAGMA busy_timeout = 20");
      t.f.model.db().exec("PRAGMA busy_timeout = 20");
      std::unique_ptr<kw::test::FileTaken> taken;
      if (toTheMessage) t.f.prompter().onMessage = [&](const QString&) { taken.reset(); };
      t.w->spreadsheet.reset();
      AnnualCostCommand(*t.w, [&](const TariffPeriodRequest&) -> std::optional<TariffPeriod> {
        taken = std::make_unique<kw::test::FileTaken>(held.path(), kw::test::OtherProgram::Hold::Exclusive);
        EXPECT_TRUE(taken->Taken());
        return TariffPeriod{QDate(2005, 1, 1), 3};
      });
      taken.reset();
      EXPECT_EQ(t.f.prompter().messages(), QStringList{kw::test::kInUse});
      EXPECT_FALSE(t.w->spreadsheet.has_value());
      EXPECT_FALSE(t.f.s.Busy.IsBusy());
    }
  }
}
