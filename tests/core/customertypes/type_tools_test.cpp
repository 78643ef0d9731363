// The computing tools of the customer-type library: copying a type, its profile chart, the
// completeness check, the temperature sensitivity and the period a re-analysis covers.

#include <QSqlQuery>
#include <QStringList>
#include <cmath>

#include "analysis_fixture.h"
#include "common/statistics.h"
#include "customertypes/copy_type.h"
#include "customertypes/name_text.h"
#include "customertypes/profile_chart.h"
#include "customertypes/profile_check.h"
#include "customertypes/reanalysis.h"
#include "customertypes_fixture.h"
#include "model/analysis_settings.h"
#include "session/cell_validation.h"
#include "session/table_text.h"

namespace kw::test {
namespace {

using customertypes::CustomerTypeKey;

// ---- Copy ------------------------------------------------------------------------------------

// The type C/T with curves of every plane, class, name, recipe and an end-use link RAD.
class CopyTypeTest : public CustomerTypesFixture {
 protected:
  CopyTypeTest() {
    f.addTotalloadName("C", "T",
                       {{"TOTALLOADCLASSID", "HOUS"},
                        {"NAME", "Houses"},
                        {"MULTIPLE", 2},
                        {"ENERGY", 1000},
                        {"ABA", 0},
                        {"NoOfDays", 30},
                        {"Date", "2024-01-31"},
                        {"DATABASE", "/data/single.db"},
                        {"SQLSTMT", "TARIFFID LIKE 'H%'"},
                        {"NoOfCustomers", 7}});
    f.addProfile("C", "T", "WD", "WINTER", "*", "A", Ramp(24, -1, 0.1f));
    f.addProfile("C", "T", "WD", "WINTER", "*", "B", Ramp(24, 1, 0.5f));
    f.addProfile("C", "T", "WD", "WINTER", "*", "S", Ramp(24, 0.5f, 0.25f));
    AddRow(db(), "ENDUSENAME", {{"COUNTRYID", "NO"}, {"CUSTOMERID", "C"}, {"ENDUSEID", "RAD"}, {"NAME", "Heat"}});
    AddRow(db(), "CUSTENDUSE", {{"CUSTOMERID", "C"}, {"ENDUSEID", "RAD"}, {"MULTIPLE", 1.5}, {"ENERGY", 300}});
  }
  bool Copy() { return customertypes::CopyCustomerType(s(), {"C", "T"}); }
  // Every plane of a copied type against the source scaled by q.
  void ExpectScaled(const QString& customer, const QString& tariff, float q) {
    ExpectCurve(curve(customer, tariff, "WD", "WINTER", "A", "*"), Scaled(Ramp(24, -1, 0.1f), q));
    ExpectCurve(curve(customer, tariff, "WD", "WINTER", "B", "*"), Scaled(Ramp(24, 1, 0.5f), q));
    ExpectCurve(curve(customer, tariff, "WD", "WINTER", "S", "*"),
                Scaled(Ramp(24, 0.5f, 0.25f), std::sqrt(std::fabs(q))));
  }
  static std::vector<float> Scaled(std::vector<float> v, float q) {
    for (float& x : v) x *= q;
    return v;
  }
  QStringList Source() {
    return rows("SELECT * FROM TOTALLOADDATA WHERE CUSTOMERID = 'C' ORDER BY TYPE") +
           rows("SELECT * FROM CUSTENDUSE WHERE CUSTOMERID = 'C'");
  }
};

TEST_F(CopyTypeTest, TheDefaultAnswersCopyTheTypeUnderCDashN) {
  const QStringList source = Source();
  prompter().answerDefault().answerDefault();
  ASSERT_TRUE(Copy()) << Lines(prompter().texts());
  ExpectScaled("C-N", "T", 1);
  EXPECT_EQ(rows("SELECT TOTALLOADCLASSID, NAME, MULTIPLE, ENERGY, ABA, NoOfDays, Date, DATABASE, SQLSTMT, "
                 "NoOfCustomers FROM TOTALLOADNAME WHERE CUSTOMERID = 'C-N'"),
            QStringList{"HOUS|Houses|2|1000|0|30|2024-01-31|/data/single.db|TARIFFID LIKE 'H%'|7"});
  EXPECT_EQ(rows("SELECT MULTIPLE, ENERGY FROM CUSTENDUSE WHERE CUSTOMERID = 'C-N'"), QStringList{"1.5|300"});
  EXPECT_EQ(rows("SELECT NAME FROM ENDUSENAME WHERE CUSTOMERID = 'C-N'"), QStringList{"Heat"});
  EXPECT_EQ(Source(), source);
  const PromptRecord& target = prompter().log.front();
  EXPECT_EQ(target.title, "Copy customer type");
  EXPECT_EQ(target.defaultText, "C-N,T");
  EXPECT_EQ(target.text,
            "Copy customer/tariff profile: C/T\nSpecify customerid and tariff of (new) customer type to copy to: ");
  EXPECT_EQ(prompter().log[1].title, "Multiplication factor");
  EXPECT_EQ(prompter().messages(), QStringList{"Customer type profiles of: C/T\nare copied to: C-N,T"});
}

TEST_F(CopyTypeTest, AFactorScalesTheCurvesTheEnergyAndTheEndUseLinks) {
  for (const auto& [answer, q] : {std::pair{"4", 4.0f}, std::pair{"-1,0", -1.0f}}) {
    const QString target = QStringLiteral("Q") + QString::number(q);
    prompter().answerText(target + ";T2").answerText(answer);
    ASSERT_TRUE(Copy()) << Lines(prompter().texts());
    ExpectScaled(target, "T2", q);
    EXPECT_EQ(rows("SELECT MULTIPLE, ENERGY FROM TOTALLOADNAME WHERE CUSTOMERID = '" + target + "'"),
              QStringList{QStringLiteral("2|%1").arg(1000 * q)});
    EXPECT_EQ(rows("SELECT MULTIPLE FROM CUSTENDUSE WHERE CUSTOMERID = '" + target + "'"),
              QStringList{QString::number(1.5 * q)});
  }
}

// The rows a copy writes read back through every door: a type turned over by the factor -1 (its
// known energy -1000, its end use's units -1.5) exported as name text and as table text is taken
// again whole, as the customer-type and end-use windows take those values typed.
TEST_F(CopyTypeTest, ATypeCopiedWithANegativeFactorReadsBackThroughEveryDoor) {
  prompter().answerText("NEG;T2").answerText("-1");
  ASSERT_TRUE(Copy()) << Lines(prompter().texts());
  const QString select = "SELECT MULTIPLE, ENERGY FROM TOTALLOADNAME WHERE CUSTOMERID = 'NEG'";
  ASSERT_EQ(rows(select), QStringList{"2|-1000"});
  const QString names = customertypes::TotalLoadNameText(f.s, "NO", {{"NEG", "T2"}});
  prompter().clearLog();
  prompter().answer(Button::Yes);
  EXPECT_TRUE(customertypes::ImportTotalLoadName(f.s, true, true, names).Result) << Lines(prompter().messages());
  EXPECT_EQ(rows(select), QStringList{"2|-1000"});
  for (const char* table : {"TOTALLOADNAME", "CUSTENDUSE"}) {
    SCOPED_TRACE(table);
    const QString text =
        kw::session::ExportTableToText(f.s, table, f.s.MainConnection, kw::session::Where().eq("CUSTOMERID", "NEG"));
    prompter().clearLog();
    prompter().answer(Button::Yes);
    EXPECT_TRUE(kw::session::ImportToTable(f.s, table, true, text).committed) << Lines(prompter().messages());
  }
  EXPECT_TRUE(kw::session::validfield(f.s, f.s.MainConnection, "ENERGY", "-1000", "TOTALLOADNAME"));
  EXPECT_TRUE(kw::session::validfield(f.s, f.s.MainConnection, "MULTIPLE", "-1.5", "CUSTENDUSE"));
  EXPECT_FALSE(kw::session::validfield(f.s, f.s.MainConnection, "MULTIPLE", "-1.5", "TOTALLOADNAME"));
}

// A factor that is no number copies nothing: read by its leading digits "abc" made an all-zero
// copy told as done, and "2x" a copy twice as large. It is told and the box asked again, until the
// factor reads (then the type is copied with it) or the user cancels (nothing is copied).
TEST_F(CopyTypeTest, AFactorThatIsNoNumberIsRefusedAndAskedAgain) {
  const QStringList source = Source();
  for (const char* answer : {"abc", "2x", "1e39"}) {
    prompter().clearLog();
    prompter().answerText("BAD,T2").answerText(answer).cancel();
    EXPECT_FALSE(Copy()) << answer;
    EXPECT_EQ(prompter().messages(),
              QStringList{QStringLiteral("The factor %1 is no number; give a number, as 1.0.").arg(answer)});
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(count("TOTALLOADDATA WHERE CUSTOMERID = 'BAD'"), 0);
    EXPECT_EQ(count("TOTALLOADNAME WHERE CUSTOMERID = 'BAD'"), 0);
    EXPECT_EQ(Source(), source);
  }
  prompter().clearLog();
  prompter().answerText("GOOD,T2").answerText("abc").answerText("2x").answerText("2");
  ASSERT_TRUE(Copy());
  EXPECT_EQ(prompter().messages().size(), 3);
  ExpectScaled("GOOD", "T2", 2);
}

TEST_F(CopyTypeTest, TheTargetAnswerSplitsAtItsFirstSeparator) {
  const struct {
    const char* answer;
    const char* customer;
    const char* tariff;
  } cases[] = {{"NEW;T2", "NEW", "T2"}, {"NEW", "NEW", ""}, {"NEW, T2 ", "NEW", "T2"}, {"NEW\tT2;X", "NEW", "T2;X"}};
  for (const auto& c : cases) {
    const CustomerTypeKey key = customertypes::SplitCopyTarget(c.answer);
    EXPECT_EQ(key.CustomerId, c.customer) << c.answer;
    EXPECT_EQ(key.TariffId, c.tariff) << c.answer;
  }
}

TEST_F(CopyTypeTest, AnotherTariffOfTheSameCustomerIdSharesTheEndUseLinks) {
  prompter().answerText("C,T3").answerText("2");
  ASSERT_TRUE(Copy());
  ExpectScaled("C", "T3", 2);
  EXPECT_EQ(rows("SELECT MULTIPLE FROM CUSTENDUSE WHERE CUSTOMERID = 'C'"), QStringList{"1.5"});
}

TEST_F(CopyTypeTest, NoCopyOntoItselfAndAnExistingTargetOnlyAfterYes) {
  const QStringList source = Source();
  prompter().answerText("c, t ");
  EXPECT_FALSE(Copy());
  EXPECT_EQ(prompter().messages(), QStringList{"A customer type cannot be copied onto itself: C/T"});
  EXPECT_EQ(Source(), source);

  f.addTotalloadName("OLD", "T", {{"NAME", "Old"}, {"MULTIPLE", 3}});
  f.addProfile("OLD", "T", "WD", "WINTER", "*", "B", Ramp(24, 9, 0));
  const auto old = [&] {
    return rows("SELECT NAME, MULTIPLE FROM TOTALLOADNAME WHERE CUSTOMERID = 'OLD'") +
           rows("SELECT TYPE, HVECTOR FROM TOTALLOADDATA WHERE CUSTOMERID = 'OLD'") +
           rows("SELECT * FROM CUSTENDUSE WHERE CUSTOMERID = 'OLD'");
  };
  const QStringList before = old();
  prompter().clearLog();
  prompter().answerText("OLD,T").answerDefault().answer(Button::No);
  EXPECT_FALSE(Copy());
  EXPECT_EQ(prompter().questions(),
            QStringList{"The customer type OLD/T exists already. Do you want to overwrite it?"});
  EXPECT_EQ(old(), before);

  prompter().answerText("OLD,T").answerDefault().answer(Button::Yes);
  EXPECT_TRUE(Copy());
  ExpectScaled("OLD", "T", 1);
  EXPECT_EQ(rows("SELECT NAME FROM TOTALLOADNAME WHERE CUSTOMERID = 'OLD'"), QStringList{"Houses"});
}

// ---- The day tables of the case ----------------------------------------------------------------

// A two-day case (1 and 2 January 2005, hourly) whose calendar has one day type ALL and one season
// S with the bands "*" (load type 1) and WARM (5 … 50 degrees, typical 10; load type 2). The first
// day (12 degrees) is WARM, the second (2 degrees) takes band "*".
class CaseDaysTest : public CustomerTypesFixture {
 protected:
  CaseDaysTest() : CustomerTypesFixture({{"NOOFDAYS", 2}}) {
    f.addDaytype("ALL", true);
    for (int d = 1; d <= 7; ++d) f.addWeekday(d, "ALL");
    f.addSeason("S", true);
    for (int m = 1; m <= 12; ++m) f.addSeasonPeriod(m, "S", QString::number(m));
    f.addTempBand("WARM", "S", 5, 50, 10);
    f.addClimate("C1");
    f.addTemperatures("C1", QDate(2004, 12, 30), {0, 0, 12, 2});
    // H/T: B 1 (stored as 12 values) and A 0.1 for every key, B 2 and A 0.2 at WARM; S 0.5.
    f.addProfile("H", "T", "*", "*", "*", "B", std::vector<float>(12, 1));
    f.addProfile("H", "T", "*", "*", "*", "A", std::vector<float>(24, 0.1f));
    f.addProfile("H", "T", "*", "*", "*", "S", std::vector<float>(24, 0.5f));
    f.addProfile("H", "T", "ALL", "S", "WARM", "B", std::vector<float>(24, 2));
    f.addProfile("H", "T", "ALL", "S", "WARM", "A", std::vector<float>(24, 0.2f));
  }
};

// ---- Chart -------------------------------------------------------------------------------------

using CaseDaysChartTest = CaseDaysTest;

TEST(ReadChartAnswer, TheFirstFieldNormalisesTheRestIsTheTemperature) {
  const struct {
    const char* answer;
    bool normalised;
    double temperature;
  } cases[] = {{"N,0", false, 0}, {"y,5", true, 5}, {"Y", true, 0}, {"Y ,5", false, 5}, {"n;2,5", false, 2.5}};
  for (const auto& c : cases) {
    const customertypes::ChartQuestion q = customertypes::ReadChartAnswer(c.answer).value();
    EXPECT_EQ(q.Normalised, c.normalised) << c.answer;
    EXPECT_DOUBLE_EQ(q.Temperature, c.temperature) << c.answer;
  }
}

// The temperature is a number within the rule of a temperature or the question is asked again:
// read by its leading digits "N,1O" drew the curves at 1 degree.
TEST(ReadChartAnswer, ATemperatureThatIsNoNumberIsAskedAgain) {
  for (const char* answer : {"N,1O", "N,abc", "y,5 degrees", "N,200", "N,1e39"})
    EXPECT_FALSE(customertypes::ReadChartAnswer(answer).has_value()) << answer;
  kw::test::TestEnv env;
  env.prompter.answerText("N,1O").answerText("y,2O").answerText("y, -7,5");
  const std::optional<customertypes::ChartQuestion> q = customertypes::AskChartQuestion(env.prompter);
  ASSERT_TRUE(q.has_value());
  EXPECT_TRUE(q->Normalised);
  EXPECT_DOUBLE_EQ(q->Temperature, -7.5);
  EXPECT_EQ(env.prompter.messages(), QStringList(2, "The temperature must be a number from -100 to 150."));
  ASSERT_EQ(env.prompter.log.front().text, "Normalise=Y/N, Temperature ");
  EXPECT_EQ(env.prompter.log.front().title, "Graph");
  EXPECT_EQ(env.prompter.log.front().defaultText, "N,0");
  env.prompter.answerText("");
  EXPECT_FALSE(customertypes::AskChartQuestion(env.prompter).has_value());
  EXPECT_TRUE(env.prompter.allAnswered());
}

TEST_F(CaseDaysChartTest, OneSeriesPerBRowShiftedFromItsBandsTypicalTemperature) {
  f.addTotalloadName("H", "T", {{"MULTIPLE", 4}});
  const auto chart = customertypes::ProfileChart(s(), {"H", "T"}, {false, 12});
  ASSERT_TRUE(chart.has_value());
  const common::GraphRequest& g = chart->Graph;
  EXPECT_EQ(g.GraphTitle, "Profiles at 12 Centigrades");
  EXPECT_EQ(g.GraphXTitle, "Hour during day");
  EXPECT_EQ(g.GraphYTitle, "kW");
  EXPECT_EQ(g.GraphType, 3);
  EXPECT_EQ(g.GraphSeriesNames, (QStringList{"S ALL H/T B WARM", "* * H/T B *"}));
  ASSERT_EQ(g.GraphValues.points(), 24);
  EXPECT_EQ(g.GraphXLabels.size(), 24);
  // × MULTIPLE 4: WARM 4 × (2 + 0.2 × (12 − 10)); "*" 4 × (1 + 0.1 × 12), its 12 values repeated.
  for (const int j : {1, 2, 24}) {
    EXPECT_NEAR(g.GraphValues(j, 1), 9.6, 1e-5);
    EXPECT_NEAR(g.GraphValues(j, 2), 8.8, 1e-5);
  }
  // The band: t(999) × S × √4 / √1000.
  const double band = common::StudentT(999, 0.025f) * 0.5 * 2 / std::sqrt(1000.0);
  EXPECT_TRUE(g.GraphHasConfidence);
  EXPECT_NEAR(g.GraphConfidence(1, 1), band, 1e-5);
  EXPECT_NEAR(g.GraphConfidence(24, 2), band, 1e-5);
  const QStringList lines = chart->Table.split("\r\n");
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[0].startsWith("SEASONID\tDAYTYPEID\tTARIFFID\tTYPE\tTEMPBANDID\tCustomerID\tInterval-1\t"));
  EXPECT_TRUE(lines[0].endsWith("\tInterval-24"));
  EXPECT_TRUE(lines[1].startsWith("S\tALL\tT\tB\tWARM\tH\t9.6\t9.6\t")) << lines[1].toStdString();
  EXPECT_EQ(lines[3], "");
}

TEST_F(CaseDaysChartTest, NormalisedCurvesAreDividedByTheirDayMean) {
  const auto chart = customertypes::ProfileChart(s(), {"H", "T"}, customertypes::ReadChartAnswer("y,12").value());
  ASSERT_TRUE(chart.has_value());
  EXPECT_EQ(chart->Graph.GraphYTitle, "P.U.");
  EXPECT_NEAR(chart->Graph.GraphValues(5, 1), 1, 1e-6);
  EXPECT_NEAR(chart->Graph.GraphValues(5, 2), 1, 1e-6);
  EXPECT_NEAR(chart->Graph.GraphConfidence(5, 1), common::StudentT(999, 0.025f) * 0.5 / std::sqrt(1000.0) / 2.4, 1e-5);
}

TEST_F(CaseDaysChartTest, ATypeWithoutBRowsGivesOneSeriesOfZerosAndAQuotedNumericId) {
  const auto none = customertypes::ProfileChart(s(), {"Q", "T"}, {false, 0});
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->Graph.GraphSeriesNames, QStringList{""});
  ASSERT_EQ(none->Graph.GraphValues.series(), 1);
  EXPECT_EQ(none->Graph.GraphValues(7, 1), 0);
  EXPECT_EQ(none->Table.count("\r\n"), 1);

  // A missing A counts as 0 and a missing S gives no band.
  f.addProfile("123", "T", "ALL", "S", "WARM", "B", std::vector<float>(24, 3));
  const auto numeric = customertypes::ProfileChart(s(), {"123", "T"}, {false, 30});
  ASSERT_TRUE(numeric.has_value());
  EXPECT_NEAR(numeric->Graph.GraphValues(1, 1), 3, 1e-6);
  EXPECT_EQ(numeric->Graph.GraphConfidence(1, 1), 0);
  EXPECT_TRUE(numeric->Table.split("\r\n")[1].startsWith("S\tALL\tT\tB\tWARM\t'123'\t3\t"))
      << numeric->Table.toStdString();
}

// ---- Check and sensitivity -----------------------------------------------------------------------

TEST_F(CaseDaysTest, TheCheckListsTheMissingBCurvesOfTheLoadTypesThePeriodUses) {
  prompter().answer(Button::Ok);
  EXPECT_EQ(customertypes::CheckProfiles(s(), {"H", "T"}), "No missing profiles.");
  EXPECT_EQ(prompter().log.front().text, "Produce a list of missing profiles for the customer type H");
  EXPECT_EQ(prompter().log.front().title, "Missing customer type profiles.");

  // H2 has B at WARM only: the second day's load type (band "*") lacks it.
  f.addProfile("H2", "T", "ALL", "S", "WARM", "B", std::vector<float>(24, 2));
  prompter().answer(Button::Ok);
  EXPECT_EQ(customertypes::CheckProfiles(s(), {"H2", "T"}),
            "Undefined data:\r\nCOUNTRYID\tDAYTYPEID\tSEASONID\tDATATYPEID\tCUSTOMERID\tTEMPBANDID\r\n"
            "NO\tALL\tS\tB\tH2\t*\r\n");
  prompter().answer(Button::Cancel);
  EXPECT_FALSE(customertypes::CheckProfiles(s(), {"H2", "T"}).has_value());
}

TEST_F(CaseDaysTest, SensitivityIsTheSumOfAOverTheSumOfTheExpectedEnergy) {
  // Day 1 (WARM, 12 degrees): A 200 Wh, E = 2000 + 200 × 2; day 2 ("*", 2 degrees): A 100, E = 1000 + 100 × 2.
  const double figure = 24.0 * (200 + 100) / (24.0 * (2400 + 1200)) * 100;
  EXPECT_EQ(customertypes::TemperatureSensitivity(s(), {"H", "T"}),
            "Temperature sensitivity for customer/tariffid: H/T\r\nChange of energy demand per Centigrade: \t" +
                QString::number(figure, 'f', 3) + "% ");
  EXPECT_TRUE(prompter().log.empty()) << Lines(prompter().texts());

  // Zero curves: no energy to relate to.
  for (const char* plane : {"A", "B", "S"}) f.addProfile("Z", "T", "*", "*", "*", plane, std::vector<float>(24, 0));
  EXPECT_EQ(customertypes::TemperatureSensitivity(s(), {"Z", "T"})->split("\t").last(), "n/a");

  // Without its S curves the type has no figure.
  f.addProfile("H3", "T", "*", "*", "*", "A", std::vector<float>(24, 1));
  f.addProfile("H3", "T", "*", "*", "*", "B", std::vector<float>(24, 1));
  EXPECT_FALSE(customertypes::TemperatureSensitivity(s(), {"H3", "T"}).has_value());
  EXPECT_EQ(prompter().messages(),
            QStringList{"Kwentra is unable to calculate temperature sensisivity, as there are missing load curves for "
                        "this customer type!"});
}

TEST_F(CaseDaysTest, MissingClimateEndsBothCommands) {
  s().Case.CurrentClimateId = "NONE";
  prompter().answer(Button::Ok);
  EXPECT_FALSE(customertypes::CheckProfiles(s(), {"H", "T"}).has_value());
  EXPECT_FALSE(customertypes::TemperatureSensitivity(s(), {"H", "T"}).has_value());
  EXPECT_EQ(prompter().messages(),
            (QStringList{"Missing climatedata for CLIMATEID  :NONE", "Missing climatedata for CLIMATEID  :NONE"}));
}

// ---- Re-analysis period ------------------------------------------------------------------------

using ReanalysisPeriodTest = CustomerTypesFixture;

// Both ends count: a recipe's NOOFDAYS days before or after DATE and DATE itself.
TEST_F(ReanalysisPeriodTest, DateAndNoOfDaysBeforeOrAfterIt) {
  const QDate today = QDate::currentDate();
  // A recipe whose every column is null: ABA 1, NOOFDAYS 1, DATE today.
  f.addTotalloadName("NUL", "T");
  const session::StoredAnalysisSettings empty =
      model::ReadProfileAnalysisSettings(s(), "NUL", "T", QString(), true, QString(), 0);
  const analysis::AnalysisPeriod tomorrow = customertypes::ReanalysisPeriod(empty, today);
  EXPECT_EQ(tomorrow.First, today);
  EXPECT_EQ(tomorrow.Last, today.addDays(1));

  const struct {
    int aba;
    QDate date;
    int days;
    QDate first, last;
  } cases[] = {
      {0, QDate(2005, 1, 31), 30, QDate(2005, 1, 1), QDate(2005, 1, 31)},
      {1, QDate(2005, 1, 3), 6, QDate(2005, 1, 3), QDate(2005, 1, 9)},
      {2, QDate(2005, 1, 3), 6, today.addDays(-18250), today},
  };
  for (const auto& c : cases) {
    session::StoredAnalysisSettings recipe;
    recipe.ABA = c.aba;
    recipe.Date = c.date;
    recipe.NoOfDays = c.days;
    const analysis::AnalysisPeriod p = customertypes::ReanalysisPeriod(recipe, today);
    EXPECT_EQ(p.First, c.first) << "ABA " << c.aba;
    EXPECT_EQ(p.Last, c.last) << "ABA " << c.aba;
  }
}

// ---- Re-analysis calendar ----------------------------------------------------------------------

// Two types over the fixture's MILD days, one whose recipe names the calendar OTHER (no seasons,
// no day types) and one without a CALENDAR: each is analysed under the case's calendar CAL in
// either order, and each recipe keeps its own CALENDAR.
TEST(ReanalysisCalendarTest, EveryTypeIsAnalysedUnderTheCasesCalendar) {
  const std::vector<CustomerTypeKey> orders[] = {{{"OWN", "H1"}, {"NONE", "H1"}}, {{"NONE", "H1"}, {"OWN", "H1"}}};
  for (const std::vector<CustomerTypeKey>& order : orders) {
    SCOPED_TRACE(order.front().CustomerId.toStdString() + " first");
    AnalysisFixture f;
    f.metered().close();
    f.s.MeteredLoadDbPath = f.meteredPath;
    const QVariantMap recipe{{"ABA", 1}, {"NoOfDays", 2}, {"Date", "2005-01-03"}};
    QVariantMap own = recipe;
    own["Calendar"] = "OTHER";
    f.addTotalloadName("OWN", "H1", own);
    f.addTotalloadName("NONE", "H1", recipe);

    customertypes::ReanalyseCustomerTypes(f.s, order, [](const QString&) {});

    // Rows of two columns joined by "|".
    const auto pairs = [&](const QString& sql) {
      QSqlQuery q = f.db().query(sql);
      QStringList out;
      while (q.next()) out << q.value(0).toString() + "|" + q.value(1).toString();
      return out;
    };
    EXPECT_TRUE(f.prompter().messages().isEmpty()) << f.prompter().messages().join("\n").toStdString();
    EXPECT_EQ(pairs("SELECT CUSTOMERID, TYPE FROM TOTALLOADDATA WHERE TEMPBANDID = 'MILD' AND TYPE = 'B' ORDER BY 1"),
              (QStringList{"NONE|B", "OWN|B"}));
    EXPECT_EQ(pairs("SELECT CUSTOMERID, CALENDAR FROM TOTALLOADNAME ORDER BY CUSTOMERID"),
              (QStringList{"NONE|CAL", "OWN|OTHER"}));
    EXPECT_EQ(f.s.Case.CurrentCalendarId, "CAL");
  }
}

// Three types over the fixture's days: GAP over 2004, when nothing is metered; FEW over 6 to 8
// January 2005, COLD days only, where B has no result and m = 1; GOOD over 3 to 5 January. The
// two without a profile keep theirs, each run says why, and GOOD is analysed after them.
TEST(ReanalysisWithoutDataTest, ATypeWithoutAProfileKeepsItsOwnAndTheRunGoesOn) {
  AnalysisFixture f;
  f.metered().close();
  f.s.MeteredLoadDbPath = f.meteredPath;
  const std::pair<const char*, const char*> types[] = {
      {"GAP", "2004-01-03"}, {"FEW", "2005-01-06"}, {"GOOD", "2005-01-03"}};
  for (const auto& [id, date] : types) {
    f.addTotalloadName(id, "H1", {{"ABA", 1}, {"NoOfDays", 2}, {"Date", date}, {"NoOfCustomers", 7}});
    f.addProfile(id, "H1", "WD", "WINTER", "COLD", "B", std::vector<float>(24, 9));
  }

  customertypes::ReanalyseCustomerTypes(f.s, {{"GAP", "H1"}, {"FEW", "H1"}, {"GOOD", "H1"}}, [](const QString&) {});

  const QString kept = ". The stored profile is left as it was.";
  EXPECT_EQ(f.prompter().messages(),
            QStringList({"No profile is stored for the customer type GAP/H1: none of the selected customers has a "
                         "metered day with a temperature from 1/3/2004 to 1/5/2004 that could be analysed" +
                             kept,
                         "No profile is stored for the customer type FEW/H1: no load type has results of enough "
                         "customers from 1/6/2005 to 1/8/2005" +
                             kept}));
  QStringList rows;
  QSqlQuery q = f.db().query("SELECT CUSTOMERID, TEMPBANDID, TYPE FROM TOTALLOADDATA ORDER BY 1, 2, 3");
  while (q.next()) rows << q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString();
  EXPECT_EQ(rows, QStringList({"FEW/COLD/B", "GAP/COLD/B", "GOOD/MILD/A", "GOOD/MILD/B", "GOOD/MILD/S"}));
  QStringList numbers;
  q = f.db().query("SELECT CUSTOMERID, NoOfCustomers FROM TOTALLOADNAME ORDER BY 1");
  while (q.next()) numbers << q.value(0).toString() + "=" + q.value(1).toString();
  EXPECT_EQ(numbers, QStringList({"FEW=7", "GAP=7", "GOOD=2"}));
}

}  // namespace
}  // namespace kw::test
