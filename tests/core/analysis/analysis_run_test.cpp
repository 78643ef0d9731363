// Whole analysis runs on the fixture's customers (see analysis_fixture.h), worked by hand:
// the per-customer regressions, the planes stored, the report and the confidence rows.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <functional>
#include <memory>

#include "analysis/customer_estimation.h"
#include "analysis/statistical_addition.h"
#include "analysis_fixture.h"
#include "climate_files.h"
#include "held_database.h"
#include "model/calendar.h"
#include "reference/climate_import_rows.h"
#include "reference/climate_text_readers.h"
#include "session/format.h"
#include "session/hvector.h"

using namespace kw::analysis;
using kw::test::AnalysisFixture;

namespace {

const float kT1 = 12.7061503f;   // Student t, 1 degree of freedom, 0.025
const float kT3 = 3.182449291f;  // 3 degrees

struct Estimated {
  CustomerEstimation est;
  QString report;
};

Estimated Estimate(AnalysisFixture& f, CustomerEstimationRequest r = {}) {
  if (!r.PeriodStart.isValid()) {
    r.PeriodStart = AnalysisFixture::First;
    r.PeriodEnd = AnalysisFixture::Last;
  }
  const auto bands = kw::model::ReadTempBands(f.s, f.s.Case.CurrentCountryId);
  const auto d = kw::model::DefineDobject(f.s, *bands);
  const kw::model::ModelState calendar{*bands, *d};
  kw::session::ReportText text;
  Estimated run{EstExpectedValuesEC(f.s, f.metered(), calendar, r, text), {}};
  run.report = text.Text();
  return run;
}

AnalysisRequest Request() {
  AnalysisRequest r;
  r.CustomerId = "CT";
  r.TariffId = "H1";
  r.EndUseId = "HEAT";
  r.FirstDate = AnalysisFixture::First;
  r.LastDate = AnalysisFixture::Last;
  return r;
}

// The stored plane of a load type of "CT"/"H1", decoded.
std::vector<float> Stored(AnalysisFixture& f, const QString& band, const QString& plane,
                          const QString& table = "TOTALLOADDATA", const QString& key = "TARIFFID",
                          const QString& keyValue = "H1") {
  QSqlQuery q = f.db().query("SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM " + table + " WHERE CUSTOMERID = 'CT' AND " +
                                 key + " = ? AND TEMPBANDID = ? AND TYPE = ?",
                             {keyValue, band, plane});
  if (!q.next()) return {};
  return *kw::session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(),
                                     q.value(3).toInt());
}

int Days(AnalysisFixture& f, const QString& band, const QString& tariff = "H1") {
  const QVariant v = f.db().scalar(
      "SELECT DAYS FROM TOTALLOADCONFIDENCE WHERE CUSTOMERID = 'CT' AND TARIFFID = ? AND "
      "TEMPBANDID = ?",
      {tariff, band});
  return v.isValid() ? v.toInt() : -1;
}

// Everything stored for the customer type, for comparing before and after a run.
QStringList Dump(AnalysisFixture& f) {
  QStringList rows;
  for (const char* table : {"TOTALLOADDATA", "TOTALLOADCONFIDENCE", "ENDUSEDATA"}) {
    QSqlQuery q = f.db().query(QString("SELECT * FROM ") + table + " ORDER BY 1, 2, 3, 4, 5, 6");
    while (q.next()) {
      QStringList cells{table};
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
      rows << cells.join('|');
    }
  }
  return rows;
}

// The report's table rows of a load type block that begins with `identity`: interval, then the
// five numbers.
std::vector<std::vector<double>> Rows(const QString& report, const QString& identity) {
  std::vector<std::vector<double>> rows;
  const qsizetype at = report.indexOf(identity);
  if (at < 0) return rows;
  const QStringList lines = report.mid(at).split("\r\n");
  bool inTable = false;
  for (const QString& line : lines) {
    if (line.startsWith("Interval")) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.isEmpty()) break;
    std::vector<double> row;
    for (const QString& cell : line.split("\t ")) row.push_back(cell.toDouble());
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(EstExpectedValuesEC, RegressesEveryCustomerPerLoadTypeAndInterval) {
  AnalysisFixture f;
  const Estimated run = Estimate(f);
  ASSERT_TRUE(run.est.AnalysisOk);
  ASSERT_EQ(run.est.Results.Count(), 2);
  const CustomerResult& a = run.est.Results.Customers[0];
  const CustomerResult& b = run.est.Results.Customers[1];
  EXPECT_EQ(a.SingleCustId, "A");
  const struct {
    const CustomerResult& c;
    int lt;
    int k;
    float gradient, value, sd;
  } cells[] = {
      // MILD: the line through 1, 2, 2.6 at 2, 4, 6 degrees; the second hour one higher.
      {a, AnalysisFixture::Mild, 0, 0.4f, 0.266667f, 0.163299f},
      {a, AnalysisFixture::Mild, 1, 0.4f, 1.266667f, 0.163299f},
      {a, AnalysisFixture::Mild, 23, 0.4f, 0.266667f, 0.163299f},
      // COLD: through 3, 4, 5.5 at -2, -4, -6: Sxy = -5, slope -0.625.
      {a, AnalysisFixture::Cold, 0, -0.625f, 1.666667f, 0.204124f},
      {a, AnalysisFixture::Cold, 1, -0.625f, 2.666667f, 0.204124f},
      // B's single MILD day stands as it is.
      {b, AnalysisFixture::Mild, 0, 0, 1.5f, 0},
      {b, AnalysisFixture::Mild, 1, 0, 2.5f, 0},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(testing::Message() << c.c.SingleCustId.toStdString() << " " << c.lt << "/" << c.k);
    EXPECT_NEAR(c.c.Gradient[c.c.Cell(c.lt, c.k)], c.gradient, 1e-4);
    EXPECT_NEAR(c.c.ValueAt0[c.c.Cell(c.lt, c.k)], c.value, 1e-4);
    EXPECT_NEAR(c.c.ResidualSd[c.c.Cell(c.lt, c.k)], c.sd, 1e-4);
  }
  // B's two COLD days give no result.
  EXPECT_FALSE(b.HasResult(AnalysisFixture::Cold));
  EXPECT_EQ(a.Days, (std::vector<int>{0, 3, 3}));
  EXPECT_EQ(b.Days, (std::vector<int>{0, 2, 1}));
  // The alias variant of the report: alias, id, days, kWh, peak, mean correlation, utilisation.
  EXPECT_TRUE(
      run.report.contains("Alias   \tSINGLECUSTID\tNumber     \t   Energy \t   Pmax  \tTemperature\tTime Of use"));
  // A: 144 values summing to 440.4 kWh, peak 6.5; r of MILD 0.9897, of COLD -0.9934;
  // U = 440.4 / 6.5 × 365 / 6 = 4121.69.
  EXPECT_TRUE(run.report.contains("1\tA\t6\t440\t6.5\t0.00\t4121.69\r\n")) << run.report.toStdString();
}

TEST(EstExpectedValuesEC, TakesNoClimateAsZeroDegrees) {
  AnalysisFixture f(false);
  // E has no climate station: every day at 0 degrees, in COLD (the first band holding 0).
  f.addCustomer("E", 5, QString());
  const float eDays[] = {1, 2, 6};
  for (int d = 0; d < 3; ++d) f.addDay(5, AnalysisFixture::Day(d), eDays[d]);
  const Estimated run = Estimate(f);
  ASSERT_EQ(run.est.Results.Count(), 1);
  const CustomerResult& e = run.est.Results.Customers[0];
  // No slope at one temperature; the mean 3, and √(Σ(y − 3)² / (3 − 2)) = √14.
  EXPECT_EQ(e.DaysOf(AnalysisFixture::Cold), 3);
  EXPECT_NEAR(e.Gradient[e.Cell(AnalysisFixture::Cold, 0)], 0, 1e-6);
  EXPECT_NEAR(e.ValueAt0[e.Cell(AnalysisFixture::Cold, 0)], 3, 1e-4);
  EXPECT_NEAR(e.ResidualSd[e.Cell(AnalysisFixture::Cold, 0)], std::sqrt(14.0), 1e-4);
}

// A customer is analysed only when its first metered day lies before the period's last day and its
// last metered day after the period's first day; meeting the period on one of its ends is not
// enough.
TEST(EstExpectedValuesEC, AnalysesOnlySpansThatOverlapThePeriodStrictly) {
  struct Case {
    int first, last;  // the metered span in days from the period's first day (the period is 0 … 5)
    bool analysed;
  };
  const Case cases[] = {
      {-2, -1, false}, {-1, 0, false}, {-1, 1, true}, {4, 5, true},
      {5, 6, false},   {6, 7, false},  {-1, 6, true}, {0, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " … " << c.last);
    AnalysisFixture f(false);
    f.addCustomer("X", 9);
    for (int d = c.first; d <= c.last; ++d) f.addDay(9, AnalysisFixture::Day(d), 1);
    const Estimated run = Estimate(f);
    EXPECT_TRUE(run.est.AnalysisOk);
    EXPECT_EQ(run.est.Results.Count(), c.analysed ? 1 : 0);
    EXPECT_EQ(run.report.contains("9\tX\tMissing values\r\n"), !c.analysed) << run.report.toStdString();
  }
}

// A station's period is where its rows, measured or marked missing, begin and end: its last two
// days imported from an hourly file whose hours are all marked missing are days without a
// temperature, which count among the customer's days but enter no regression. They were left
// unstored, and A's period was cut short of its peak day (6 days, 440 kWh, 6.5 kW).
TEST(EstExpectedValuesEC, AStationsDaysImportedWithoutATemperatureStillBoundItsPeriod) {
  AnalysisFixture f;
  f.db().exec("DELETE FROM CLIMATEDATA WHERE CLIMATEID = 'C1' AND DATE >= ?",
              {AnalysisFixture::Day(4).toString(Qt::ISODate)});
  const kw::reference::HourlyClimateReading hours = kw::reference::ReadHourlyClimateFile(
      kw::test::HourlyClimateText(AnalysisFixture::Day(4), {std::vector<float>(24, -100), std::vector<float>(24, -100)},
                                  false),
      "C1");
  ASSERT_TRUE(hours.ok());
  ASSERT_TRUE(kw::reference::StoreClimateDays(f.s, hours.days));
  const Estimated run = Estimate(f);
  ASSERT_EQ(run.est.Results.Count(), 2);
  EXPECT_TRUE(run.report.contains("1\tA\t6\t440\t6.5\t")) << run.report.toStdString();

  // The listing of the days shows a day without a temperature with none, not -100.
  CustomerEstimationRequest listing;
  listing.ShowData = true;
  listing.ShowSeasonId = "*";
  listing.ShowDaytypeId = "*";
  const QStringList lines = Estimate(f, listing).report.split("\r\n").filter(QRegularExpression("^A\t"));
  ASSERT_EQ(lines.size(), 6);
  for (int d = 0; d < 6; ++d) {
    const QStringList fields = lines[d].split('\t');
    EXPECT_EQ(fields.value(1), kw::session::GeneralDate(AnalysisFixture::Day(d)));
    EXPECT_EQ(fields.value(5).isEmpty(), d >= 4) << fields.value(5).toStdString();
  }
}

// A load type takes at most 2000 days of a customer: at the first usable day beyond them the user
// is told to choose a shorter period, and no later day counts.
TEST(EstExpectedValuesEC, ALoadTypeKeeps2000DaysAndTheUserIsToldToShortenThePeriod) {
  AnalysisFixture f(false);
  f.addCustomer("L", 5, QString());  // no station: every day in COLD
  const int days = 2003;
  f.metered().beginTransaction();
  for (int d = 0; d < days; ++d) f.addDay(5, AnalysisFixture::Day(d), d < 2000 ? 1.0f : 50.0f);
  f.metered().commit();
  CustomerEstimationRequest r;
  r.PeriodStart = AnalysisFixture::Day(0);
  r.PeriodEnd = AnalysisFixture::Day(days - 1);
  const Estimated run = Estimate(f, r);
  ASSERT_TRUE(run.est.AnalysisOk);
  ASSERT_EQ(run.est.Results.Count(), 1);
  const CustomerResult& l = run.est.Results.Customers[0];
  EXPECT_EQ(l.DaysOf(AnalysisFixture::Cold), 2000);
  EXPECT_NEAR(l.ValueAt0[l.Cell(AnalysisFixture::Cold, 0)], 1, 1e-5) << "the days past the limit are left out";
  EXPECT_NEAR(l.ValueAt0[l.Cell(AnalysisFixture::Cold, 1)], 2, 1e-5);
  EXPECT_EQ(f.prompter().messages(),
            QStringList{"The number of days is too large: single customer L has more than 2000 days of one load "
                        "type.\nPlease define a shorter period."});
  EXPECT_TRUE(run.report.contains("\tL\t2003\t")) << "the report line counts the days read";
}

TEST(EstExpectedValuesEC, DropsCustomersThatFailACheck) {
  struct Case {
    const char* message;
    int qualityCheck;
    std::function<void(AnalysisFixture&)> setUp;
    bool normalise = false;
  };
  const Case cases[] = {
      {"Missing values", 1, [](AnalysisFixture& f) { f.addDay(9, QDate(2004, 12, 1), 1); }},
      // One day summing to 8 kWh with a peak of 100: U = 8 / 100 × 365 = 29.2 hours.
      {"Too low load factor", 1,
       [](AnalysisFixture& f) {
         std::vector<float> day(24, -4);
         day[0] = 100;
         f.addDay(9, AnalysisFixture::Day(1), day);
       }},
      {"Too low annual consumpt", -5000, [](AnalysisFixture& f) { f.addDay(9, AnalysisFixture::Day(1), 1); }},
      {"Pmax too high", 50, [](AnalysisFixture& f) { f.addDay(9, AnalysisFixture::Day(1), 60); }},
      // A day of -22 kWh (it passes no day test but the absent one) under a peak of 1: no energy
      // is a load factor below the limit, and that check comes before the one for a day's data.
      {"Too low load factor", 0,
       [](AnalysisFixture& f) {
         std::vector<float> day(24, -1);
         day[0] = 1;
         f.addDay(9, AnalysisFixture::Day(1), day);
       }},
      {"Too short data period!", 1,
       [](AnalysisFixture& f) {
         f.addDay(9, AnalysisFixture::Day(1), 1);
         f.metered().exec("DROP TABLE METEREDDATA");
       }},
      // A station with temperatures around the customer's days but none on them.
      {"Missing climate data", 1,
       [](AnalysisFixture& f) {
         f.addClimate("C3");
         f.addTemperatures("C3", AnalysisFixture::Day(0), {1, NAN, NAN, NAN, 1});
         f.metered().exec("UPDATE SINGLECUSTINFO SET CLIMATEID = 'C3'");
         for (int d = 1; d <= 3; ++d) f.addDay(9, AnalysisFixture::Day(d), 1);
       }},
      // At the case's climate of -20 degrees the customer's MILD line (0.25 per degree through 0)
      // gives a negative load.
      {"Fail of normalisation", 1,
       [](AnalysisFixture& f) {
         f.addClimate("C2");
         f.addTemperatures("C2", AnalysisFixture::First, std::vector<float>(6, -20));
         f.db().exec("UPDATE CASEDATA SET CLIMATEID = 'C2'");
         for (int d = 0; d < 3; ++d) f.addDay(9, AnalysisFixture::Day(d), 0.25f * (2 + 2 * d));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    AnalysisFixture f(false);
    f.addCustomer("X", 9);
    c.setUp(f);
    CustomerEstimationRequest r;
    r.QualityCheck = c.qualityCheck;
    r.Normalise = c.normalise;
    const Estimated run = Estimate(f, r);
    EXPECT_TRUE(run.est.AnalysisOk);
    EXPECT_EQ(run.est.Results.Count(), 0);
    const QString line = QString(c.message) == "Too short data period!" ? "Name X\tX\t" : "9\tX\t";
    EXPECT_TRUE(run.report.contains(line + c.message + "\r\n")) << run.report.toStdString();
  }
}

TEST(EstExpectedValuesEC, AnEmptySelectionStopsTheRun) {
  AnalysisFixture f;
  CustomerEstimationRequest r;
  r.CustomerFilter = "NAME LIKE 'Nobody%'";
  const Estimated run = Estimate(f, r);
  EXPECT_FALSE(run.est.AnalysisOk);
  EXPECT_EQ(run.est.Results.Count(), 0);
  EXPECT_EQ(f.prompter().messages(), QStringList{"No single customers are selected !"});
}

TEST(EstExpectedValuesEC, NormalisedRunBringsEveryCustomerToTheMeanLevel) {
  AnalysisFixture f;
  CustomerEstimationRequest r;
  r.Normalise = true;
  const Estimated run = Estimate(f, r);
  ASSERT_TRUE(run.est.AnalysisOk);
  ASSERT_TRUE(run.est.Normalised);
  // At its own climate A's mean modelled load is its mean metered load, 440.4 / 144; B's COLD days
  // take its MILD day's values: 3 × 37 / 72. Both are rescaled to their mean, F = 2.3.
  const double la = 440.4 / 144;
  const double lb = 111.0 / 72;
  const double f23 = (la + lb) / 2;
  const CustomerResult& a = run.est.Results.Customers[0];
  const CustomerResult& b = run.est.Results.Customers[1];
  EXPECT_NEAR(a.Gradient[a.Cell(AnalysisFixture::Mild, 0)], 0.4 * f23 / la, 1e-4);
  EXPECT_NEAR(a.ValueAt0[a.Cell(AnalysisFixture::Mild, 0)], 0.266667 * f23 / la, 1e-4);
  EXPECT_NEAR(a.ResidualSd[a.Cell(AnalysisFixture::Cold, 1)], 0.204124 * f23 / la, 1e-4);
  EXPECT_NEAR(b.ValueAt0[b.Cell(AnalysisFixture::Mild, 1)], 2.5 * f23 / lb, 1e-4);
  // The normalised variant ends with the energy at the common climate.
  EXPECT_TRUE(
      run.report.contains("Customer\tSINGLECUSTID\tNumber     \t   Energy \t   Pmax  \tTemperature\tN. energy"));
  EXPECT_TRUE(run.report.contains("\tA\t6\t440\t6.5\t0.00\t440.4\r\n")) << run.report.toStdString();
  EXPECT_TRUE(run.report.contains("\tB\t3\t135\t3.0\t0.00\t111.0\r\n")) << run.report.toStdString();
}

TEST(AnalyseMeteredLoad, StoresThePlanesOfEveryLoadTypeWithEnoughCustomers) {
  AnalysisFixture f;
  f.prompter().answerText("2");
  const AnalysisOutcome out = AnalyseMeteredLoad(f.s, f.metered(), Request());
  ASSERT_EQ(out.Status, kAnalysisDone);
  EXPECT_EQ(out.NoOfCustomers, 2);
  EXPECT_TRUE(out.ShowReport);
  // m = 2 at MILD (typical 5 degrees): A = 0.4 / 2, B = ΣB / 2 + 5 × A, S = √(0.02667 / 2),
  // h = t(1) × S / √2.
  const float s = std::sqrt(0.0266667f / 2);
  const float h = kT1 * s / std::sqrt(2.0f);
  const std::vector<float> a = Stored(f, "MILD", "A"), b = Stored(f, "MILD", "B"), sd = Stored(f, "MILD", "S");
  ASSERT_EQ(b.size(), 24u);
  EXPECT_NEAR(a[0], 0.2, 1e-4);
  EXPECT_NEAR(b[0], 1.766667 / 2 + 1.0, 1e-4);
  EXPECT_NEAR(b[1], 3.766667 / 2 + 1.0, 1e-4);
  EXPECT_NEAR(sd[5], s, 1e-4);
  EXPECT_EQ(Days(f, "MILD"), 2);
  // COLD: only A has a result, m = 2 × 1 / 2 = 1, too few: nothing stored.
  EXPECT_TRUE(Stored(f, "COLD", "B").empty());
  EXPECT_EQ(Days(f, "COLD"), -1);

  const auto rows = Rows(out.ReportText, "Customerid, tariff,daytypeindex: \tCT H1 3");
  ASSERT_EQ(rows.size(), 24u);
  const double b1 = 1.766667 / 2 + 1.0;
  EXPECT_NEAR(rows[0][0], 1, 0);
  EXPECT_NEAR(rows[0][1], b1 - h, 1e-3);
  EXPECT_NEAR(rows[0][2], b1, 1e-3);
  EXPECT_NEAR(rows[0][3], b1 + h, 1e-3);
  EXPECT_NEAR(rows[0][4], 0.2, 1e-3);
  EXPECT_NEAR(rows[0][5], s, 1e-3);
  EXPECT_TRUE(
      out.ReportText.startsWith("\r\n\r\nRESULTS FROM KWENTRA \r\n---------------------\r\n\r\nDate of analysis:"));
  EXPECT_TRUE(
      out.ReportText.contains("\r\nMethod of analysis:  Statistical addition\r\nCustomer type:       CT\r\n"
                              "Tariff:              H1\r\nNormalisation:       Not performed\r\nCase:      "
                              "          TEST\r\nIntegration period:  60 minutes\r\nCalendar:            "
                              "CAL\r\n\r\n"));
  EXPECT_TRUE(out.ReportText.contains("Max interval: \t2\r\nObservations: \t4\r\n"));
  EXPECT_TRUE(
      out.ReportText.contains("Customerid, tariff,daytypeindex: \tCT H1 2\r\nSeasonid,daytypeid: \tWINTER "
                              "WD\r\nTempband: \tCOLD\r\nNo of customers: \t2\r\nMax interval: \t0\r\nNo of "
                              "observations for all customers: \t1\r\nToo small number of observations "
                              "for each of the single customers!\r\nA profile for this period will not be "
                              "defined.\r\n"));
  // The band "*" had no day: no text at all.
  EXPECT_FALSE(out.ReportText.contains("CT H1 1\r\n"));
  ASSERT_EQ(out.Graphs.size(), 1u);
  EXPECT_EQ(out.Graphs[0].GraphTitle, "Profile for: CT/WINTER/WD/MILD/2");
  EXPECT_NEAR(out.Graphs[0].GraphConfidence(1, 1), h, 1e-4);
  const auto input = std::find_if(f.prompter().log.begin(), f.prompter().log.end(),
                                  [](const auto& p) { return p.kind == kw::test::PromptRecord::Kind::Input; });
  ASSERT_NE(input, f.prompter().log.end());
  EXPECT_EQ(input->text, "Input number of customers (Combination of single customers might be metered)");
  EXPECT_EQ(input->title, "No of single customers:");
}

// The number of customers is a whole number or asked again: read by its leading digits "4O" was
// 4, and the profile was stored with m = 4.
TEST(AnalyseMeteredLoad, ANumberOfCustomersThatIsNoWholeNumberIsAskedAgain) {
  AnalysisFixture f;
  f.prompter().answerText("4O").answerText("4,5").answerText("4 customers").answerText("5");
  const AnalysisOutcome out = AnalyseMeteredLoad(f.s, f.metered(), Request());
  ASSERT_EQ(out.Status, kAnalysisDone);
  EXPECT_EQ(out.NoOfCustomers, 5);
  EXPECT_EQ(f.prompter().messages().count("The number of customers must be a whole number from 0 to 32767."), 3);
  EXPECT_TRUE(f.prompter().allAnswered());
}

// "2,000" where "," separates thousands was read as 2: a profile of 2 customers.
TEST(AnalyseMeteredLoad, AGroupedNumberOfCustomersIsAskedAgain) {
  AnalysisFixture f;
  f.prompter().answerText("2,000").answerText("5");
  const AnalysisOutcome out = AnalyseMeteredLoad(f.s, f.metered(), Request());
  ASSERT_EQ(out.Status, kAnalysisDone);
  EXPECT_EQ(out.NoOfCustomers, 5);
  EXPECT_EQ(f.prompter().messages().count("The number of customers must be a whole number from 0 to 32767."), 1);
  EXPECT_TRUE(f.prompter().allAnswered());
}

TEST(AnalyseMeteredLoad, AnotherNumberOfCustomersAtThePrompt) {
  AnalysisFixture f;
  // 40000 and -1 cannot be stored and are asked again.
  f.prompter().answerText("40000").answerText("-1").answerText("4");
  const AnalysisOutcome out = AnalyseMeteredLoad(f.s, f.metered(), Request());
  ASSERT_EQ(out.Status, kAnalysisDone);
  EXPECT_EQ(out.NoOfCustomers, 4);
  // MILD: m = 4; COLD: m = 4 × 1 / 2 = 2 at typical -5 degrees.
  EXPECT_NEAR(Stored(f, "MILD", "A")[0], 0.1, 1e-4);
  EXPECT_NEAR(Stored(f, "MILD", "B")[0], 1.766667 / 4 + 0.5, 1e-4);
  EXPECT_NEAR(Stored(f, "MILD", "S")[0], std::sqrt(0.0266667 / 4), 1e-4);
  EXPECT_NEAR(Stored(f, "COLD", "A")[0], -0.3125, 1e-4);
  EXPECT_NEAR(Stored(f, "COLD", "B")[0], 1.666667 / 2 + 1.5625, 1e-4);
  EXPECT_NEAR(Stored(f, "COLD", "S")[0], std::sqrt(0.0416667 / 2), 1e-4);
  EXPECT_EQ(Days(f, "MILD"), 4);
  EXPECT_EQ(Days(f, "COLD"), 2);
  const auto mild = Rows(out.ReportText, "CT H1 3");
  ASSERT_FALSE(mild.empty());
  EXPECT_NEAR(mild[0][3] - mild[0][2], kT3 * std::sqrt(0.0266667 / 4) / 2, 1e-3);
  EXPECT_EQ(out.Graphs.size(), 2u);
}

TEST(AnalyseMeteredLoad, ARunThatStopsLeavesTheStoredProfileAsItWas) {
  AnalysisFixture f;
  f.addProfile("CT", "H1", "WD", "WINTER", "COLD", "B", std::vector<float>(24, 9));
  kw::test::AddRow(f.db(), "TOTALLOADCONFIDENCE",
                   {{"COUNTRYID", "NO"},
                    {"CUSTOMERID", "CT"},
                    {"TARIFFID", "H1"},
                    {"DAYTYPEID", "WD"},
                    {"SEASONID", "WINTER"},
                    {"TEMPBANDID", "MILD"},
                    {"DAYS", 7}});
  const QStringList before = Dump(f);

  f.prompter().cancel();
  EXPECT_EQ(AnalyseMeteredLoad(f.s, f.metered(), Request()).Status, kAnalysisCancelled);
  EXPECT_EQ(Dump(f), before);

  f.prompter().answerText("1");
  AnalysisRequest r = Request();
  r.NoOfCustomers = 12;
  const AnalysisOutcome one = AnalyseMeteredLoad(f.s, f.metered(), r);
  EXPECT_EQ(one.Status, kAnalysisTooFew);
  EXPECT_EQ(one.NoOfCustomers, 12);
  EXPECT_TRUE(one.ReportText.contains("Too small number of observations for each of the single customers!"));
  EXPECT_EQ(Dump(f), before);

  // The confidence row of MILD cannot be written: everything the run wrote goes back.
  f.db().exec("CREATE TRIGGER refuse BEFORE UPDATE ON TOTALLOADCONFIDENCE BEGIN SELECT RAISE(ABORT, 'refused'); END");
  f.prompter().answerText("2");
  EXPECT_EQ(AnalyseMeteredLoad(f.s, f.metered(), Request()).Status, kAnalysisFailed);
  EXPECT_EQ(Dump(f), before);
  EXPECT_TRUE(f.prompter().messages().last().contains("refused"));
}

// A customer whose days or temperatures cannot be read stops the run there: a profile made of the
// customers read before it would stand for them all. Nothing is stored, and the one message says
// what failed, where the run stopped and that nothing is stored: a day of B cut short, or another
// program that takes the metered file, or the main file whose station B's temperatures come from,
// once A is analysed.
TEST(AnalyseMeteredLoad, AReadThatFailsStopsTheRunAndStoresNothing) {
  const QString stopped =
      "\nThe analysis of the customer type CT/H1 stopped at the single customer B: nothing is stored.";
  const struct {
    const char* what;
    bool damaged;
    bool metered;  // the file taken: the metered one, else the main one
  } cases[] = {
      {"a damaged day", true, true}, {"the metered file taken", false, true}, {"the main file taken", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnalysisFixture f;
    // B reads its temperatures from a station of its own.
    f.addClimate("C2");
    f.addTemperatures("C2", AnalysisFixture::First, {2, 4, 6, -2, -4, -6});
    f.metered().exec("UPDATE SINGLECUSTINFO SET CLIMATEID = 'C2' WHERE ALIAS = 2");
    f.addProfile("CT", "H1", "WD", "WINTER", "MILD", "B", std::vector<float>(24, 9));
    const QStringList before = Dump(f);
    if (c.damaged) f.metered().exec("UPDATE METEREDDATA SET HVECTOR = substr(HVECTOR, 1, 10) WHERE ALIAS = 2");
    std::unique_ptr<kw::test::FileTaken> taken;
    f.s.MainConnection.exec("PRAGMA busy_timeout = 20");
    f.metered().exec("PRAGMA busy_timeout = 20");
    int shown = 0;
    f.prompter().onProgress = [&](const kw::test::PromptRecord&) {
      if (++shown == 2 && !c.damaged)
        taken = std::make_unique<kw::test::FileTaken>(c.metered ? f.meteredPath : f.s.MainConnection.path(),
                                                      kw::test::OtherProgram::Hold::Exclusive);
    };
    f.prompter().answerText("2");
    const AnalysisOutcome out = AnalyseMeteredLoad(f.s, f.metered(), Request());
    if (taken) {
      EXPECT_TRUE(taken->Taken());
    }
    taken.reset();
    EXPECT_EQ(out.Status, kAnalysisFailed);
    EXPECT_TRUE(out.Stopped);
    EXPECT_TRUE(out.Graphs.empty());
    EXPECT_FALSE(out.ShowReport);
    EXPECT_EQ(Dump(f), before);
    const QStringList told = f.prompter().messages();
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    if (c.damaged) {
      EXPECT_TRUE(told[0].startsWith("Error when retrieving data for single customer:B ")) << told[0].toStdString();
      EXPECT_TRUE(told[0].endsWith(stopped)) << told[0].toStdString();
    } else {
      EXPECT_EQ(told[0], kw::test::kInUse + stopped);
    }
    EXPECT_FALSE(f.prompter().allAnswered()) << "the number of customers was asked";
  }
}

// A run in which no load type gets a profile stores nothing, keeps the profile stored before and
// the number of customers it stood for, and says why, in the report too.
TEST(AnalyseMeteredLoad, ARunWithoutAProfileKeepsTheStoredOneAndSaysWhy) {
  const QString kept = ". The stored profile is left as it was.";
  const QString noDays =
      ": none of the selected customers has a metered day with a temperature from 1/3/2004 to 1/8/2004 that "
      "could be analysed" +
      kept;
  struct Case {
    const char* run;
    bool customerMode;
    bool showResults;
    QDate first, last;
    int status;
    QString told;
  };
  const Case cases[] = {
      // No metered day in 2004: every load type is without data.
      {"no day in the period", true, true, QDate(2004, 1, 3), QDate(2004, 1, 8), kAnalysisNoProfile,
       "No profile is stored for the customer type CT/H1" + noDays},
      {"end use, no day in the period", false, true, QDate(2004, 1, 3), QDate(2004, 1, 8), kAnalysisNoProfile,
       "No profile is stored for the end use HEAT of the customer type CT" + noDays},
      // Re-analysis: no customer analysed, so no customers to stand for.
      {"without questions, no day in the period", true, false, QDate(2004, 1, 3), QDate(2004, 1, 8), kAnalysisTooFew,
       "No profile is stored for the customer type CT/H1" + noDays},
      // COLD days only: B's two days give it no result, so m = 2 × 1 / 2 = 1 is too small.
      {"too few customers in every load type", true, true, AnalysisFixture::Day(3), AnalysisFixture::Day(5),
       kAnalysisNoProfile,
       "No profile is stored for the customer type CT/H1: no load type has results of enough customers from 1/6/2005 "
       "to 1/8/2005" +
           kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    AnalysisFixture f;
    f.addProfile("CT", "H1", "WD", "WINTER", "MILD", "B", std::vector<float>(24, 9));
    f.addEnduseProfile("HEAT", "CT", "WD", "WINTER", "MILD", "B", std::vector<float>(24, 900));
    const QStringList before = Dump(f);
    AnalysisRequest r = Request();
    r.CustomerMode = c.customerMode;
    r.ShowResults = c.showResults;
    r.FirstDate = c.first;
    r.LastDate = c.last;
    r.NoOfCustomers = 12;
    if (c.showResults) f.prompter().answerText("2");
    const AnalysisOutcome out = AnalyseMeteredLoad(f.s, f.metered(), r);
    EXPECT_EQ(out.Status, c.status);
    EXPECT_EQ(Dump(f), before);
    EXPECT_EQ(out.NoOfCustomers, 12);
    EXPECT_EQ(f.prompter().messages(), QStringList{c.told}) << f.prompter().messages().join("\n").toStdString();
    EXPECT_TRUE(out.ReportText.endsWith("\r\n" + c.told + "\r\n"));
    EXPECT_EQ(out.ShowReport, c.showResults);
  }

  // Where some load types get a profile, the stored profile is replaced as a whole: the MILD
  // profile is new and the stored COLD rows, for which the period has too few customers, go.
  AnalysisFixture f;
  f.addProfile("CT", "H1", "WD", "WINTER", "COLD", "B", std::vector<float>(24, 9));
  f.prompter().answerText("2");
  EXPECT_EQ(AnalyseMeteredLoad(f.s, f.metered(), Request()).Status, kAnalysisDone);
  EXPECT_TRUE(Stored(f, "COLD", "B").empty());
  EXPECT_NEAR(Stored(f, "MILD", "B")[0], 1.766667 / 2 + 1.0, 1e-4);
  EXPECT_TRUE(f.prompter().messages().isEmpty());
}

TEST(AnalyseMeteredLoad, EndUsePlanesArePerUnitAndTheirConfidenceHasNoTariff) {
  AnalysisFixture f;
  AnalysisRequest r = Request();
  r.CustomerMode = false;
  r.ShowResults = false;
  const AnalysisOutcome out = AnalyseMeteredLoad(f.s, f.metered(), r);
  ASSERT_EQ(out.Status, kAnalysisDone);
  EXPECT_FALSE(out.ShowReport);
  EXPECT_TRUE(out.Graphs.empty());
  EXPECT_NEAR(Stored(f, "MILD", "A", "ENDUSEDATA", "ENDUSEID", "HEAT")[0], 200, 1e-2);
  EXPECT_EQ(Days(f, "MILD", "*"), 2);
  EXPECT_TRUE(Stored(f, "MILD", "A").empty());
}

TEST(AnalyseMeteredLoad, ReportsLoadTypesWithoutDays) {
  AnalysisFixture f;
  AnalysisRequest r = Request();
  r.LastDate = AnalysisFixture::Day(2);
  f.prompter().answerText("2");
  const AnalysisOutcome out = AnalyseMeteredLoad(f.s, f.metered(), r);
  ASSERT_EQ(out.Status, kAnalysisDone);
  EXPECT_TRUE(
      out.ReportText.contains("CT H1 2\r\nDaytypeid, seasonid: \tWD WINTER\r\nTempband: \tCOLD\r\nNo of "
                              "customers: \t2\r\nTHERE ARE NO AVAILABLE DATA FOR THIS PERIOD!\r\n"));
}

TEST(AnalyseMeteredLoad, ShowDataListsTheDaysAndStoresNothing) {
  AnalysisFixture f;
  const QStringList before = Dump(f);
  AnalysisRequest r = Request();
  r.ShowData = true;
  r.ShowSeasonId = "*";
  r.ShowDaytypeId = "wd";
  const AnalysisOutcome out = AnalyseMeteredLoad(f.s, f.metered(), r);
  ASSERT_EQ(out.Status, kAnalysisDone);
  EXPECT_TRUE(out.ShowReport);
  EXPECT_TRUE(f.prompter().allAnswered());
  EXPECT_TRUE(out.ReportText.contains("\r\nSinglecustid\tDate\tSeasonid\tDaytypeid\tTempbandid\tTemperature\t1\t2\t"));
  const QStringList lines = out.ReportText.split("\r\n");
  EXPECT_EQ(lines.filter(QRegularExpression("^[AB]\t")).size(), 9);
  EXPECT_TRUE(lines.contains("A\t" + kw::session::GeneralDate(AnalysisFixture::Day(2)) +
                             "\tWINTER\tWD\tMILD\t6\t2.6\t3.6" + QString("\t2.6").repeated(22)));
  EXPECT_FALSE(out.ReportText.contains("SINGLECUSTID"));
  EXPECT_EQ(Dump(f), before);
}
