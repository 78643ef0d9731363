// The point-tariff report: the text of a hand-computed case, what merges and manual changes do
// to its sections, a case without central-network prices and no rows.
#include "reports/point_tariff_report.h"

#include <gtest/gtest.h>

#include "../estimation/tariff_case.h"
#include "estimation/point_tariff.h"
#include "model_fixture.h"

using namespace kw;
using estimation::EstimationResult;
using kw::test::ModelFixture;

namespace {

// The hand-computed case estimated, each row named by its tariff as the main window names it.
EstimationResult Estimated(ModelFixture& f, int intervalsPerDay = 24) {
  EstimationResult r = test::TariffCase(intervalsPerDay);
  EXPECT_TRUE(estimation::EstimatePointTariff(f.s, r));
  for (int k = 1; k <= r.PointTariffs.NoOfPointTariffs(); ++k) r.PointTariffs[k].MergeKey = r.PointTariffs[k].TariffId;
  return r;
}

QString Report(const EstimationResult& r) {
  session::ReportText text;
  text.AppendReportText(u"before\r\n");
  reports::PrintPointTariff(text, r, "NOK");
  EXPECT_TRUE(text.Text().startsWith("before\r\n"));
  return text.Text().mid(8);
}

// The report's four sections, each from its heading.
QStringList Sections(const QString& text) {
  QStringList out;
  for (const char* heading : {"ESTIMATED NETWORK TARIFF", "QVERWIEW OF ALL", "TOTAL ANNUAL INCOME"}) {
    const qsizetype at = text.indexOf(heading);
    EXPECT_GE(at, 0) << heading;
    out << text.left(at);
  }
  QStringList sections{out[0]};
  for (int i = 1; i < out.size(); ++i) sections << out[i].mid(out[i - 1].size());
  sections << text.mid(out.last().size());
  return sections;
}

}  // namespace

TEST(PointTariffReport, HandWorkedTextOfTheCase) {
  ModelFixture f;
  test::AddTariffCentralNetwork(f.db());
  const QString expected =
      "\r\nANNUAL COST IN LOCAL NETWORK INCLUDING LOSSES, AND EXCLUDING SERVICE COST:\r\n\r\n"
      "Level\tNumber of \tEnergy      \tTransmitted\tEnergy cost\tDelivered \tPower cost.  \tReal \r\n"
      "     \tcustomers \tloss in lev.\t  energy   \t in level  \tMax.power \tin level     \tcost\r\n"
      "     \t   [no]   \t  [MWh]   \t  [MWh]   \t[NOK/kWh] \t   [kW]   \t [NOK/kW] \t[Mill.NOK]\r\n\r\n"
      "1\t       152\t   100.000\t    1800.0\t     0.041\t     481.3\t  2027.192\t       1.0\r\n"
      "2\t       150\t   160.000\t     800.0\t     0.146\t     250.0\t  7843.750\t       2.1\r\n"
      "Sum cost in local network (including losses)   \t\t\t\t\t\t       \t       3.1\r\n\r\n\r\n\r\n"
      "ESTIMATED NETWORK TARIFF FOR ALL CUSTOMERS:\r\n\r\n"
      "\r\n\r\nEstimated tariff for customer : H1\r\n"
      "Name of tariff:   H1\r\n"
      "Term\tPrice\tUnits\tTotal\r\n"
      "Constant term [NOK/customer]:\t     50.00\t    100.00\t   5000.00\r\n"
      "Energy term [NOK/kWh]:\t    0.3178\t    500.00\t 158890.82\r\n"
      "Power term [NOK/kW]:\t  7886.293\t    200.00\t1577258.52\r\n"
      "\r\n\r\nEstimated tariff for customer : H2\r\n"
      "Name of tariff:   H2\r\n"
      "Term\tPrice\tUnits\tTotal\r\n"
      "Constant term [NOK/customer]:\t     80.00\t     50.00\t   4000.00\r\n"
      "Energy term [NOK/kWh]:\t    0.3178\t    300.00\t  95334.49\r\n"
      "Power term [NOK/kW]:\t  9847.230\t    100.00\t 984723.01\r\n"
      "\r\n\r\nEstimated tariff for customer : I1\r\n"
      "Name of tariff:   I1\r\n"
      "Term\tPrice\tUnits\tTotal\r\n"
      "Constant term [NOK/customer]:\t   1000.00\t      2.00\t   2000.00\r\n"
      "Energy term [NOK/kWh]:\t    0.1674\t   1000.00\t 167444.84\r\n"
      "Power term [NOK/kW]:\t  2003.480\t    250.00\t 500870.03\r\n"
      "\r\n\r\n\r\nQVERWIEW OF ALL COST ELEMENTS:\r\n"
      "                                   \tAnnual cost\r\n"
      "Type of cost                       \t[Million NOK]\r\n\r\n"
      "Energy lost in local network       \t     0.1\r\n"
      "Other cost in local network        \t     3.0\r\n"
      "Service cost                       \t     0.0\r\n"
      "Central network cost               \t     0.4\r\n"
      "                 -                 \t   -    \r\n"
      "Total annual cost                  \t     3.5\r\n\r\n\r\n\r\n"
      "TOTAL ANNUAL INCOME FROM NETWORK TARIFFS: \r\n\r\n"
      "      -  C U S T O M E R -       \t\t\t:       -  I N C O M E -       \r\n"
      "Tariff- \tVoltage \tNumber  \tSold    \tSold    \tConst   \tEnergy  \tPower   \r\n"
      "navn    \tlevel   \tcustomers\tenergy  \tpower   \tterm    \tterm    \tterm    \r\n"
      "        \t        \t  [no]  \t [MWh]  \t  [kW]  \t[Mill.NOK]\t[Mill.NOK]\t[Mill.NOK]\r\n\r\n"
      "H1      \t       2\t   100.0\t500     \t   200.0\t   0.005\t   0.159\t   1.577\r\n"
      "H2      \t       2\t    50.0\t300     \t   100.0\t   0.004\t   0.095\t   0.985\r\n"
      "I1      \t       1\t     2.0\t1000    \t   250.0\t   0.002\t   0.167\t   0.501\r\n"
      "\r\nTotal income per tariff term in mill.NOK:      \t\t\t\t\t     0.0\t     0.4\t     3.1\r\n\r\n"
      "Annual income, mill. in mill.NOK:              \t\t\t\t\t     3.5\r\n";
  EXPECT_EQ(Report(Estimated(f)), expected);
}

// The same peaks at 15 and 30 minutes: every rate per kW, cost and income as in the hourly case.
TEST(PointTariffReport, TheSameTextAtEveryIntervalLength) {
  ModelFixture f;
  test::AddTariffCentralNetwork(f.db());
  const QString hourly = Report(Estimated(f));
  ASSERT_TRUE(hourly.contains("Power term [NOK/kW]:\t  7886.293\t    200.00\t1577258.52\r\n"));
  for (const int perDay : {48, 96}) {
    SCOPED_TRACE(perDay);
    EXPECT_EQ(Report(Estimated(f, perDay)).toStdString(), hourly.toStdString());
  }
}

TEST(PointTariffReport, MergesAndManualChangesShowOnlyInTheTariffSections) {
  ModelFixture f;
  test::AddTariffCentralNetwork(f.db());
  EstimationResult r = Estimated(f);
  const QStringList before = Sections(Report(r));
  r.PointTariffs[1].MergeKey = "HOMES";
  r.PointTariffs[2].MergeKey = "HOMES";
  estimation::MergeTariffRows(r);
  r.PointTariffs[1].ConstantTerm = 10000;  // as the adjustment window leaves a changed term
  const QStringList after = Sections(Report(r));

  EXPECT_EQ(after[0], before[0]) << "the levels' costs stay as the estimate left them";
  EXPECT_EQ(after[2], before[2]) << "so do the cost elements, the service cost of every line included";
  EXPECT_TRUE(after[1].contains("Estimated tariff for customer : HOMES\r\nName of tariff:   H1\r\n"));
  EXPECT_FALSE(after[1].contains("Name of tariff:   H2"));
  EXPECT_TRUE(after[1].contains("Constant term [NOK/customer]:\t  10000.00\t    150.00\t1500000.00\r\n"));
  EXPECT_TRUE(after[3].contains("HOMES   \t       2\t   150.0\t800     \t   300.0\t   1.500\t   0.254\t   2.562\r\n"));
  EXPECT_TRUE(after[3].contains("     1.5\t     0.4\t     3.1\r\n"));
}

TEST(PointTariffReport, SaysWhenTheCaseHasNoCentralNetworkPrices) {
  ModelFixture f;
  const QString text = Report(Estimated(f));
  EXPECT_TRUE(
      text.startsWith("\r\nNo central network prices are stored for case TEST: the tariff holds no central "
                      "network cost.\r\n\r\nANNUAL COST IN LOCAL NETWORK"));
  EXPECT_TRUE(text.contains("Central network cost               \t     0.0\r\n"));
}

TEST(PointTariffReport, NoRowsAndALevelNoLinePasses) {
  ModelFixture f;
  test::AddTariffCentralNetwork(f.db());
  EstimationResult r = test::TariffCase();
  r.CustomerAllocation.rows.resize(1);
  ASSERT_TRUE(estimation::EstimatePointTariff(f.s, r));
  const QStringList sections = Sections(Report(r));
  // The heading alone, then the three line ends that lead the cost elements.
  EXPECT_EQ(sections[1], "ESTIMATED NETWORK TARIFF FOR ALL CUSTOMERS:\r\n\r\n\r\n\r\n\r\n");
  EXPECT_TRUE(sections[0].contains("1\t         1\t"));
  EXPECT_TRUE(
      sections[3].endsWith("[Mill.NOK]\r\n\r\n"
                           "\r\nTotal income per tariff term in mill.NOK:      \t\t\t\t\t     0.0\t     0.0\t"
                           "     0.0\r\n\r\n"
                           "Annual income, mill. in mill.NOK:              \t\t\t\t\t     0.0\r\n"));
}
