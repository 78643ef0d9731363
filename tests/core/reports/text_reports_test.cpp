// The two pure text reports on the tiny case, compared with text worked out by hand.
#include <gtest/gtest.h>

#include "../estimation/engine_fixture.h"
#include "estimation/display_units.h"
#include "estimation/estimation_driver.h"
#include "fixtures.h"
#include "reports/coincident_peak_report.h"
#include "reports/input_data_report.h"
#include "reports/report_list.h"
#include "tiny_case.h"
#include "tiny_estimated_case.h"

using namespace kw;

namespace {

// Builds a result from the tiny case with hand-picked figures for customer rows 1 and 2 and
// voltage level 1, so that every number in the expected report texts below can be worked out by
// hand. Over the case's two days (48 hours) the houses' 2.4e6 Wh against a 250000 W peak give a
// load factor of 2.4e6 / (250000 * 48) = 20 %.
estimation::EstimationResult Estimated() {
  estimation::EstimationResult r = test::TinyCase();
  model::CustomerTypeRow& houses = r.CustomerAllocation[1];
  houses.Energy = 2.4e6f;
  // Shown per customer: 250000 W over 100 houses is 2.5 kW.
  houses.NonCoincidentPeak = 250000;
  houses.CoincidentPeak = 200000;
  // Interval 17 is printed as 18:00, the end of that hour.
  houses.OwnPeakInterval = 17;
  houses.PeakDayLoad.assign(24, 0.0f);
  houses.PeakDayLoad[8] = 150000;
  model::CustomerTypeRow& solar = r.CustomerAllocation[2];
  solar.Energy = -0.96e6f;  // production
  solar.NonCoincidentPeak = 8000;
  // Against 8000 W the solar load factor is -0.96e6 / (8000 * 48) = -250 %; against this 1 W it is
  // -2000000 %, and over 4 customers the peak prints as 0.0 kW.
  solar.CoincidentPeak = 1;  // no load of its own at the level peak
  // Interval 23 ends at 24:00, which the report prints as 00:00.
  solar.OwnPeakInterval = 23;
  solar.PeakDayLoad.assign(24, 0.0f);
  solar.PeakDayLoad[8] = -10000;

  r.PeakPower = 154000;
  r.PeakInterval = 8;
  r.PeakDay = 1;
  // Printed as 1/2/05, and this day's season, day type and band are read from the second date of
  // the input data.
  r.PeakTime = QDate(2005, 1, 2);
  r.PeakDayLevelLoad.assign(24, 0.0);
  r.PeakDayLevelLoad[8] = 140000;
  model::VoltageLevelRow& top = r.VoltageLevels[1];
  // Lost power is 154000 - 150000 = 4000 W, and the marginal loss coefficient is 4000 / 150000 =
  // 2.67 %.
  top.LevelPeak = 150000;
  top.PeakWithLosses = 154000;
  // Lost energy is 1.5e6 - 1.44e6 = 60000 Wh, which gives a mean loss coefficient of 60000 /
  // 1.44e6 = 4.17 % and a loss load factor of 60000 / (4000 * 48) = 31.3 %.
  top.LevelEnergyPerTrafo = 1.44e6;
  top.InfeedEnergy = 1.5e6;
  return r;
}

// Reports end their lines with CRLF, so a text that ends with CRLF splits into a final empty
// element.
QStringList Lines(const QString& text) { return text.split("\r\n"); }

}  // namespace

TEST(InputDataReport, ListsLinesLevelsBandsAndDays) {
  const estimation::EstimationResult r = Estimated();
  const QString expected =
      "\r\n"
      "\r\n"
      " INPUT DATA\r\n"
      "-----------\r\n"
      "\r\n"
      "CUSTOMER TYPES\r\n"
      "\r\n"
      "Customer type                      \t  Input   \tEnergy sold\t  No. of  \t  Tariff  \t Climate  \r\n"
      "                                   \tfrom v.level\tin sim. per.\tcustomers \t   name   \t    ID    \r\n"
      "                                   \t          \t  [MWh]   \t          \t          \r\n"
      "\r\n"
      "Houses                             \t    1     \t   2.40   \t  100.0   \t    H1    \t    C1    \r\n"
      "Solar                              \t    2     \t  -0.96   \t   4.0    \t    S1    \t    C9    \r\n"
      "\r\n"
      "\r\n"
      "DATA DEFINING VOLTAGE LEVELS:\r\n"
      "\r\n"
      "             Grid             \t    Number of    \t Variable \t Constant \r\n"
      "            level             \t  transformers   \tenergy loss\tenergy loss\r\n"
      "                              \t deliv. to level \t   [%]    \t   [%]    \r\n"
      "\r\n"
      "Top                           \t        1        \t   2.5    \t   0.4    \r\n"
      "Low                           \t       12        \t   4.0    \t   1.0    \r\n"
      "\r\n"
      "TEMPERATURE BANDS\r\n"
      "\r\n"
      "Season    \t Tempband \t   Low    \t   High   \t Typical  \r\n"
      "id        \t    id    \ttemperature\ttemperature\ttemperature\r\n"
      "          \t          \t[Centigrades]\t[Centigrades]\t[Centigrades]\r\n"
      "\r\n"
      "\r\n"
      "    *     \t*         \t  -50.0   \t   50.0   \t   0.0    \r\n"
      "  WINTER  \tCOLD      \t  -20.0   \t   0.0    \t   -5.0   \r\n"
      "\r\n"
      "DAYTYPE, SEASON,TEMPERATURE BAND, AND TEMPERATURE FOR DATE\r\n"
      "\r\n"
      "Date\tSEASONID\tDAYTYPEID\tTEMPBANDID\tTemperature\r\n"
      "2005-01-01\tS\tD\t*\t-3.46\r\n"
      "2005-01-02\tWINTER\tWORKDAY\tCOLD\t1.50\r\n";
  // Units are chosen from the 154 kW peak at 24 intervals a day, which puts the energy sold in MWh
  // (2.4e6 Wh prints as 2.40).
  EXPECT_EQ(reports::InputDataText(r, estimation::SelectDisplayUnits(r.PeakPower, 24), false), expected);
}

TEST(InputDataReport, CostColumnsOnlyWithEconomics) {
  const estimation::EstimationResult r = Estimated();
  const QStringList lines = Lines(reports::InputDataText(r, estimation::SelectDisplayUnits(r.PeakPower, 24), true));
  // A line's cell count is its tab count plus one.
  auto cells = [&](int line) { return lines[line].count('\t') + 1; };
  EXPECT_TRUE(lines[7].endsWith("Service cost."));
  // With economics the customer header grows from six cells to seven.
  EXPECT_EQ(cells(7), 7);
  EXPECT_EQ(cells(8), 7);
  EXPECT_EQ(cells(9), 5) << "the unit line keeps five cells";
  EXPECT_EQ(cells(11), 7);
  EXPECT_EQ(cells(12), 7);
  // Index 17 is the first voltage-level header line, and index 22 is the Low level's row, which
  // has one more cell than the four it has without economics.
  EXPECT_TRUE(lines[17].endsWith("Annual Maint."));
  EXPECT_EQ(cells(22), 5);
}

TEST(InputDataReport, ClimateCellStaysEmptyForLinesOnTheCaseClimate) {
  test::ModelFixture f(test::kTinyCaseValues);
  // Besides the tiny case's two lines without a climate of their own, one on station C2.
  f.addClimate("C2");
  // If the values start on 2004-12-30, the case's two dates get 10 and 12 on C2.
  f.addTemperatures("C2", QDate(2004, 12, 30), {0, 0, 10, 12, 0});
  f.addCustomerLine(3, "SHOP", "T1", 1, 0, 1, {{"DESCRIPTION", "Kiosk"}, {"CLIMATEID", "C2"}});
  const reports::ReportState state = test::EstimatedTinyCase(f);
  const estimation::EstimationResult& r = *state.LastEstimation;
  QStringList climateCells;
  for (const QString& line : Lines(reports::InputDataText(r, estimation::SelectDisplayUnits(r.PeakPower, 24), false)))
    if (line.startsWith("Houses") || line.startsWith("Shops") || line.startsWith("Kiosk"))
      climateCells << line.section('\t', 5, 5).trimmed();
  EXPECT_EQ(climateCells, (QStringList{"", "", "C2"}));
  // The estimation still works from the case's climate for the first two lines.
  for (int day = 0; day < 2; ++day) {
    EXPECT_EQ(r.DailyTemperature(day, 1), r.DailyTemperature(day, 0));
    EXPECT_EQ(r.DailyTemperature(day, 2), r.DailyTemperature(day, 0));
    EXPECT_NE(r.DailyTemperature(day, 3), r.DailyTemperature(day, 0));
  }
}

TEST(CoincidentPeakReport, PeaksLoadFactorsAndLossesOfTheInputLevel) {
  const QString expected =
      "\r\n"
      "\r\n"
      "\r\n"
      "ESTIMATED COINCIDENT PEAK DEMAND (RESISTANCE LOSSES EXCLUDED): \r\n"
      "---------------------------------------------------------------\r\n"
      "Results defined for grid level 1\r\n"
      "Results are defined for single customers \r\n"
      "\r\n"
      "             Customer              \t Max.-  \t Local  \t  Load  \t Number \t Power  \r\n"
      "                                   \t local  \t  max.  \t factor \t   of   \tRespons-\r\n"
      "                                   \t power  \t        \t        \tcustomers\tibility \r\n"
      "\r\n"
      "                                   \t  [kW]  \t [Hour] \t  [%]   \t        \t  [%]   \r\n"
      "\r\n"
      " * Non-coincident load :\r\n"
      "Houses                             \t     2.5\t18:00   \t20.0    \t100.0   \t66.0    \r\n"
      "Solar                              \t     2.0\t00:00   \t-250.0  \t4.0     \t-137.5  \r\n"
      " * Coincident load :\r\n"
      "Houses                             \t     2.0\t18:00   \t25.0    \t100.0   \t82.5    \r\n"
      "Solar                              \t     0.0\t00:00   \t-2000000.0\t4.0     \t.0      \r\n"
      "\r\n"
      "Input node                         \t   154.0\t09:00   \t32.5    \r\n"
      "\r\n"
      "Maximal local power: \t  154.00[kW] \r\n"
      "Time of maximal: \t1/2/05\r\n"
      "Week (rel Jan. 1) of maximal: \t1\r\n"
      "Season of maximal: \tWINTER\r\n"
      "Daytype of maximal: \tWORKDAY\r\n"
      "Tempband of maximal: \tCOLD\r\n"
      "Temperature of maximal: \t1.5\r\n"
      "\r\n"
      "\r\n"
      " \tPower[kW] \tEnergy [MWh]\tLoad factor\r\n"
      "Lost max.power and energy and load factor: \t4.\t.1\t31.3\r\n"
      "Useful max.power and energy : \t150.\t1.4\t20.\r\n"
      "Infed max.power and energy : \t154.\t1.5\t20.3\r\n"
      "\r\n"
      "Marginal loss coefficient %: \t2.67\r\n"
      "Mean loss coefficient %: \t4.17\r\n"
      "\r\n";
  EXPECT_EQ(reports::CoincidentPeakText(Estimated()), expected);
}

TEST(CoincidentPeakReport, FixedUnitsTimesAtQuarterHoursAndLevelsWithoutLosses) {
  estimation::EstimationResult r = Estimated();
  // A huge case still reports in kW and MWh; at 96 intervals interval 72 ends at 18:00.
  r.Case.IntervalsPerDay = 96;
  // A peak this large would otherwise select larger units; the report still has to stay in kW and
  // MWh.
  r.PeakPower = 1e12f;
  r.PeakInterval = 71;
  r.CustomerAllocation[1].Number = 0;  // a per-customer figure without customers stays empty
  // With no losses the lost-power line is left out, so the useful line comes straight after the
  // heading.
  r.VoltageLevels[1].PeakWithLosses = r.VoltageLevels[1].LevelPeak;
  const QStringList lines = Lines(reports::CoincidentPeakText(r));
  EXPECT_TRUE(lines.contains("                                   \t  [kW]  \t [Hour] \t  [%]   \t        \t  [%]   "));
  EXPECT_TRUE(lines.contains(" \tPower[kW] \tEnergy [MWh]\tLoad factor"));
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const QString& l) { return l.startsWith("Input node") && l.contains("\t18:00   \t"); }));
  // 250 000 Wh in a quarter hour is 1 MW; the load factor counts the quarter hours.
  EXPECT_TRUE(lines.contains("Houses                             \t        \t04:30   \t5.0     \t0.0     \t.0      "));
  const qsizetype heading = lines.indexOf(" \tPower[kW] \tEnergy [MWh]\tLoad factor");
  EXPECT_TRUE(lines[heading + 1].startsWith("Useful max.power and energy : ")) << "no line of lost power";
}

// A flat load has a load factor of 100 % in every line of the input level, whatever the length of
// the intervals and of the period; the energies are the period's: 10 customers of 1 kW at level 1,
// whose losses (5 % of the infeed varying with the load, 2 % constant) are flat as well.
TEST(CoincidentPeakReport, AFlatLoadHasLevelLoadFactorsOfAHundredAtEveryResolution) {
  struct Case {
    int minutes;
    int days;
  };
  // Three interval lengths over a year, plus a 30-day period at the longest and shortest
  // intervals.
  for (const Case c : {Case{60, 365}, Case{30, 365}, Case{15, 365}, Case{60, 30}, Case{15, 30}}) {
    SCOPED_TRACE(testing::Message() << c.minutes << " minutes, " << c.days << " days");
    test::ModelFixture f({{"INTEGRATIONPERIOD", c.minutes}, {"NOOFDAYS", c.days}});
    test::AddSimpleCalendar(f);
    // The temperature series is zero throughout and holds two more values than the period has
    // days.
    test::AddClimate(f, QDate(2004, 12, 30), std::vector<float>(static_cast<size_t>(c.days) + 2, 0.0f));
    test::AddRow(f.db(), "VOLTAGELEVEL",
                 {{"COUNTRYID", "NO"},
                  {"GRIDID", f.s.Case.CurrentGridId},
                  {"LEVELID", 1},
                  {"VARIABLEPERCENT", 5.0},
                  {"CONSTPERCENT", 2.0},
                  {"NumberOfTrafos", 1.0},
                  {"NAME", "1"}});
    f.addCustomerLine(1, "FLAT", "T", 1, 0, 10);
    f.addTotalloadName("FLAT", "T");
    // One flat 1.0 value for each hour of the day.
    f.addProfile("FLAT", "*", "*", "*", "*", "B", std::vector<float>(24, 1.0f));
    const estimation::EstimationOutcome out = estimation::EstimateCaseLoad(f.s, false, "Case");
    // On failure the prompter's messages are printed to show why the estimation stopped.
    ASSERT_EQ(out.Result, 0) << f.prompter().messages().join("|").toStdString();
    ASSERT_TRUE(out.Estimation.has_value());
    const QStringList lines = Lines(reports::CoincidentPeakText(*out.Estimation));

    // Ten customers at 1 kW for 24 hours a day, converted from kWh to MWh; for 365 days that is
    // 87.6 MWh.
    const double useful = 10.0 * 24 * c.days / 1000;  // MWh
    // Each loss is a share of the infeed, so it is scaled by what remains: the 2 % share by 98 and
    // the 5 % share by 95. For 365 days this gives 87.6 * 1.0730 = 94.0 MWh, so the loss is 6.4
    // MWh.
    const double infed = useful * (1 + 2.0 / 98 + 5.0 / 95);
    const struct {
      const char* label;
      double energy;
    } levels[] = {{"Lost max.power and energy and load factor: ", infed - useful},
                  {"Useful max.power and energy : ", useful},
                  {"Infed max.power and energy : ", infed}};
    for (const auto& level : levels) {
      SCOPED_TRACE(level.label);
      const auto line =
          std::find_if(lines.begin(), lines.end(), [&level](const QString& l) { return l.startsWith(level.label); });
      ASSERT_NE(line, lines.end());
      const QStringList cells = line->split('\t');
      // Each line has four cells: label, power, energy and load factor.
      ASSERT_EQ(cells.size(), 4);
      // The 0.051 tolerance allows for the one decimal the report prints.
      EXPECT_NEAR(cells[2].toDouble(), level.energy, 0.051) << cells[2].toStdString();
      EXPECT_NEAR(cells[3].toDouble(), 100.0, 0.051) << cells[3].toStdString();
    }
  }
}

TEST(TextReports, NoEstimationNoReport) {
  test::TestEnv env;
  // A fresh state holds no estimation.
  reports::ReportState state;
  // Each of these report indices needs an estimation. Without one, each must give no text, no
  // graphs and no spreadsheet output, and must not prompt.
  for (const int k : {0, 11, 12, 13, 14, 15, 16, 17}) {
    const reports::ReportOutcome out =
        reports::RunReport(env.session, state, reports::ReportList()[static_cast<std::size_t>(k)], {});
    EXPECT_TRUE(out.Text.isEmpty()) << k;
    EXPECT_TRUE(out.Graphs.empty()) << k;
    EXPECT_FALSE(out.ToSpreadsheet()) << k;
  }
  EXPECT_TRUE(env.prompter.log.empty());
}
