// The demo database as a new user meets it: built from the description compiled into the
// program, complete enough for the case "TWO" to be estimated, and plausible.
#include "session/demo_database.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <numeric>

#include "case_year.h"
#include "fixtures.h"
#include "model/climate.h"
#include "session/cell_validation.h"
#include "session/current_case.h"
#include "session/database.h"
#include "session/dates.h"
#include "session/hvector.h"
#include "session/schema.h"

using namespace kw::session;
using kw::test::CaseYear;
using kw::test::HourLoads;

namespace {

// Builds the demo database once for the whole suite in a temporary folder, and each test opens its
// own Connection to that shared file in SetUp. Because the file is shared, a test that changed it
// would change what every later test reads.
class DemoDatabase : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. The folder is held in a static unique_ptr so that it
  // and the database inside it outlive every test.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<QTemporaryDir>();
    path_ = dir_->filePath("kwentra_demo.db");
    CreateDemoDatabase(path_);
  }
  // Resetting the pointer deletes the temporary folder, and the database with it, after the last
  // test has run.
  static void TearDownTestSuite() { dir_.reset(); }
  void SetUp() override { db.open(path_); }

  // Returns the first column of a one-value query as an int. A NULL result becomes 0 through
  // QVariant::toInt, so a count that matches no rows and a missing value look the same.
  int count(const QString& sql, const QVariantList& values = {}) { return db.scalar(sql, values).toInt(); }
  // Collects the first column of every row as text, in the query's own order, which is why the
  // callers compare against ordered lists. A query with no rows gives an empty list.
  QStringList column(const QString& sql, const QVariantList& values = {}) {
    QStringList out;
    QSqlQuery q = db.query(sql, values);
    while (q.next()) out << q.value(0).toString();
    return out;
  }

  // One row of CUSTOMERALLOCATION for case TWO. A line states its size either as a number of
  // customers or as an energy in GWh, and the peak test uses whichever of the two is positive.
  struct Line {
    QString customer, tariff;
    int level;
    double energyGWh, number;
  };
  // Rows come ordered by LINENO, so loops and failure messages follow the case's own line order.
  std::vector<Line> lines() {
    std::vector<Line> out;
    QSqlQuery q = db.query(
        "SELECT CUSTOMERID, TARIFFID, LEVELID, ENERGY, NUMBER FROM CUSTOMERALLOCATION WHERE CASEID = 'TWO' "
        "ORDER BY LINENO");
    while (q.next()) {
      out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toDouble(),
                     q.value(4).toDouble()});
    }
    return out;
  }

  static std::unique_ptr<QTemporaryDir> dir_;
  static QString path_;
  Connection db;
};

std::unique_ptr<QTemporaryDir> DemoDatabase::dir_;
QString DemoDatabase::path_;

// Arithmetic mean, for example {2, 4} gives 3. An empty vector gives 0, so a month with no working
// days does not divide by zero.
double Mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / v.size();
}

}  // namespace

// Checks the header of case TWO, its eight lines, its owner, its central network and the plane
// data types.
TEST_F(DemoDatabase, HoldsTheCaseTwoWithItsLinesOwnerAndPrices) {
  QSqlQuery c = db.query(
      "SELECT COUNTRYID, CLIMATEID, CALID, \"YEAR\", \"MONTH\", \"DAY\", NOOFDAYS, INTEGRATIONPERIOD, CONFIDENCE "
      "FROM CASEDATA WHERE CASEID = 'TWO'");
  ASSERT_TRUE(c.next());
  EXPECT_EQ(c.value(0).toString(), "NO");
  EXPECT_EQ(c.value(1).toString(), "6910");
  EXPECT_EQ(c.value(2).toString(), "STANDARD");
  // The start date is stored as three separate columns, so it is rebuilt into a QDate before
  // comparing.
  const QDate start(c.value(3).toInt(), c.value(4).toInt(), c.value(5).toInt());
  EXPECT_EQ(start, QDate(2025, 1, 1));
  EXPECT_EQ(c.value(6).toInt(), DaysInYear(2025));
  EXPECT_EQ(c.value(7).toInt(), 60);
  // The database must hold exactly the two cases TWO and YEARS.
  EXPECT_EQ(column("SELECT CASEID FROM CASEDATA ORDER BY CASEID"), QStringList({"TWO", "YEARS"}));

  // Lines numbered 1, 2, … with the case year, every one with customers or an energy, at a level
  // of the case's grid.
  EXPECT_EQ(column("SELECT LINENO FROM CUSTOMERALLOCATION WHERE CASEID = 'TWO' ORDER BY LINENO"),
            QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
  // Counts the lines that break any of these rules: a year other than 2025, or a NULL energy
  // correction, service cost or description. The count must be 0.
  EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMERALLOCATION WHERE CASEID = 'TWO' AND (\"YEAR\" <> '2025' OR "
                  "ENERGYTCORR IS NULL OR SERVICECOST IS NULL OR DESCRIPTION IS NULL)"),
            0);
  for (const Line& l : lines()) {
    EXPECT_TRUE(l.number > 0 || l.energyGWh > 0) << l.customer.toStdString();
    // Level L is taken to exist when counting the levels at or below L gives exactly L. For
    // example, level 3 needs levels 1, 2 and 3, so the count is 3. A gap or a duplicate level
    // changes the count, and both the case's grid and STANDARD must pass.
    for (const char* grid : {"TWO", "STANDARD"}) {
      EXPECT_EQ(count("SELECT COUNT(*) FROM VOLTAGELEVEL WHERE COUNTRYID = 'NO' AND GRIDID = ? AND LEVELID <= ?",
                      {grid, l.level}),
                l.level)
          << grid << " " << l.level;
    }
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM OWNER WHERE OWNERID = 0 AND CASEID = 'TWO' AND LOCALCURRENCY = 'NOK'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CENTRALNETWORK WHERE COUNTRYID = 'NO' AND CASEID = 'TWO' "
                  "AND POWERPRICEPR > 0 AND COSPHI > 0"),
            1);
  // These three types are the plane types that the next test looks up for every load type.
  EXPECT_EQ(column("SELECT DATATYPEID FROM DATATYPE ORDER BY DATATYPEID"), QStringList({"A", "B", "S"}));
}

TEST_F(DemoDatabase, EveryLineHasItsCustomerTypeAndPlanesForEveryLoadType) {
  // Keeps only the day types of DAYTYPEDEF that also appear in DAYTYPE, that is, the week day
  // types.
  const QStringList weekDayTypes = column(
      "SELECT DISTINCT D.DAYTYPEID FROM DAYTYPEDEF D JOIN DAYTYPE W ON W.COUNTRYID = D.COUNTRYID "
      "AND W.DAYTYPEID = D.DAYTYPEID WHERE D.COUNTRYID = 'NO'");
  ASSERT_EQ(weekDayTypes.size(), 3);
  // Holidays take week day types, so the load types of the calendar are season × band × week day type.
  EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT DAYTYPEID FROM FHOLIDAY UNION ALL SELECT DAYTYPEID FROM DHOLIDAY) "
                  "H WHERE H.DAYTYPEID NOT IN (SELECT DAYTYPEID FROM DAYTYPE)"),
            0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM DAYTYPEDEF WHERE \"Default\" = 1"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM SEASONDEF WHERE \"Default\" = 1 AND CALID = 'STANDARD'"), 1);

  const QStringList seasons = column("SELECT SEASONID FROM SEASONDEF WHERE COUNTRYID = 'NO' AND CALID = 'STANDARD'");
  ASSERT_EQ(seasons.size(), 3);
  for (const Line& l : lines()) {
    const std::string line = (l.customer + " " + l.tariff).toStdString();
    QSqlQuery name = db.query(
        "SELECT TOTALLOADCLASSID FROM TOTALLOADNAME WHERE COUNTRYID = 'NO' AND CUSTOMERID = ? AND TARIFFID = ?",
        {l.customer, l.tariff});
    ASSERT_TRUE(name.next()) << line;
    EXPECT_EQ(count("SELECT COUNT(*) FROM TOTALLOADCLASS WHERE TOTALLOADCLASSID = ?", {name.value(0)}), 1) << line;
    EXPECT_EQ(count("SELECT COUNT(*) FROM TARIFF WHERE COUNTRYID = 'NO' AND TARIFFID = ?", {l.tariff}), 1) << line;
    // For each season, band ("*" included), week day type and plane there must be at least one
    // row. A "*" row counts for any tariff, day type, season or band. The test checks only that a
    // row exists, not which row the estimation would pick.
    for (const QString& season : seasons) {
      QStringList bands = column("SELECT TEMPBANDID FROM TEMPBAND WHERE CALID = 'STANDARD' AND SEASONID = ?", {season});
      bands.prepend("*");  // the built-in band of every season
      for (const QString& band : bands) {
        for (const QString& dayType : weekDayTypes) {
          for (const char* plane : {"A", "B", "S"}) {
            QSqlQuery q = db.query(
                "SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM TOTALLOADDATA WHERE COUNTRYID = 'NO' AND CUSTOMERID = ? "
                "AND TARIFFID IN (?, '*') AND DAYTYPEID IN (?, '*') AND SEASONID IN (?, '*') "
                "AND TEMPBANDID IN (?, '*') AND TYPE = ?",
                {l.customer, l.tariff, dayType, season, band, plane});
            ASSERT_TRUE(q.next()) << line << " " << plane << " " << dayType.toStdString() << " " << season.toStdString()
                                  << " " << band.toStdString();
            // The stored maximum, minimum, packed bytes and interval count must decode to exactly
            // 24 hourly values.
            const auto v =
                DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(), q.value(3).toInt());
            ASSERT_TRUE(v && v->size() == 24u) << line;
            // A-planes may go below zero. Every other plane must have no negative hour.
            if (plane != std::string("A")) {
              EXPECT_GE(*std::min_element(v->begin(), v->end()), 0.0f) << line << " " << plane;
            }
          }
        }
      }
    }
  }
}

TEST_F(DemoDatabase, ClimateCoversEveryDayOfTheCaseYear) {
  EXPECT_EQ(count("SELECT COUNT(*) FROM CLIMATE WHERE CLIMATEID = '6910'"), 1);
  // Only rows with TEMPERATURE above -100 are counted. A value at or below that bound therefore
  // leaves a gap, which the 365-day check catches.
  const QStringList days = column(
      "SELECT DATE FROM CLIMATEDATA WHERE CLIMATEID = '6910' AND DATE >= '2025-01-01' AND DATE <= '2025-12-31' "
      "AND TEMPERATURE > -100 ORDER BY DATE");
  ASSERT_EQ(days.size(), 365);
  // Day i must be 1 January plus i days, so a missing or repeated date fails at the first day
  // where it occurs.
  for (int i = 0; i < days.size(); ++i) ASSERT_EQ(DateFromSql(days[i]), QDate(2025, 1, 1).addDays(i));
  // The weights of today, yesterday and the day before must sum to 1. The weighted temperature
  // then stays on the scale of the daily ones.
  QSqlQuery w = db.query("SELECT TODAY + YESTERDAY + DAYBEFOREYESTERDAY FROM CLIMATECOEFF WHERE COUNTRYID = 'NO'");
  ASSERT_TRUE(w.next());
  EXPECT_NEAR(w.value(0).toDouble(), 1.0, 1e-6);
}

// Compares CaseYear's weighted temperatures with those of the model's climate reader. The session
// has to read case TWO before ReadClimate is asked for 365 days from 1 January.
TEST_F(DemoDatabase, TheIndependentReadingWeighsTemperaturesAsTheClimateReader) {
  kw::test::TestEnv env;
  Session& s = env.session;
  s.MainConnection.open(path_);
  s.Case.CurrentCaseId = "TWO";
  ReadCase(s.MainConnection, env.prompter, s.Case);
  const CaseYear year(db, "TWO");
  const kw::model::WeightedClimate read = kw::model::ReadClimate(s, "6910", QDate(2025, 1, 1), 365);
  ASSERT_EQ(read.Status, 0);
  ASSERT_EQ(read.Temperatures.size(), year.days.size());
  for (size_t d = 0; d < year.days.size(); ++d) EXPECT_NEAR(year.days[d].temperature, read.Temperatures[d], 1e-4) << d;
}

TEST_F(DemoDatabase, TemperaturesAndHouseholdLoadArePlausible) {
  // substr(DATE, 6, 2) takes the month from an ISO date, and instr finds it in a list such as "12
  // 01 02". For example, "2025-01-15" gives "01", found at position 4. Every year stored for
  // station 6910 is averaged, not only 2025.
  const auto seasonMean = [&](const QString& months) {
    return db
        .scalar(
            "SELECT AVG(TEMPERATURE) FROM CLIMATEDATA WHERE CLIMATEID = '6910' AND "
            "instr(?, substr(DATE, 6, 2)) > 0",
            {months})
        .toDouble();
  };
  const double winter = seasonMean("12 01 02"), summer = seasonMean("06 07 08");
  EXPECT_LT(winter, 0.0);
  EXPECT_GT(summer, 12.0);
  // These bounds apply to every row of CLIMATEDATA, whatever the station.
  EXPECT_GE(db.scalar("SELECT MIN(TEMPERATURE) FROM CLIMATEDATA").toDouble(), -35.0);
  EXPECT_LE(db.scalar("SELECT MAX(TEMPERATURE) FROM CLIMATEDATA").toDouble(), 30.0);

  // A household with electric heating: about 20 MWh a year as its customer type states, a
  // winter working day well above a summer one.
  const CaseYear year(db, "TWO");
  // The result holds one customer's kW for each day of the case year and each hour. Summing the 24
  // hours of a day therefore gives that day's kWh.
  const std::vector<HourLoads> house = year.CustomerLoad("HOUSE_EH", "H1");
  const double energy = CaseYear::Energy(house);
  const double stated = db.scalar("SELECT ENERGY FROM TOTALLOADNAME WHERE CUSTOMERID = 'HOUSE_EH'").toDouble();
  EXPECT_GT(energy, 15000.0);
  EXPECT_LT(energy, 25000.0);
  EXPECT_NEAR(energy, stated, 0.1 * stated);
  std::vector<double> january, july;
  for (size_t d = 0; d < year.days.size(); ++d) {
    // Only WORKDAY days are compared, so weekends and holidays do not blur the winter-to-summer
    // ratio.
    if (year.days[d].dayType != "WORKDAY") continue;
    const double day = std::accumulate(house[d].begin(), house[d].end(), 0.0);
    if (year.days[d].date.month() == 1) january.push_back(day);
    if (year.days[d].date.month() == 7) july.push_back(day);
  }
  EXPECT_LT(Mean(july), 0.4 * Mean(january));
  // Morning and evening peaks above the night.
  const HourLoads& day = house[14];  // Wednesday 15 January
  // Hours 7 and 18 must each exceed hour 3 by more than 20 percent.
  EXPECT_GT(day[7], 1.2 * day[3]);
  EXPECT_GT(day[18], 1.2 * day[3]);

  // Every line's customer type gives a stated-like yearly energy per customer.
  for (const Line& l : lines()) {
    // Energy sums every hour of the year, giving one customer's kWh. The tolerance for every line
    // is 15 percent, looser than the household's 10 percent.
    const double perCustomer = CaseYear::Energy(year.CustomerLoad(l.customer, l.tariff));
    const double known =
        db.scalar("SELECT ENERGY FROM TOTALLOADNAME WHERE CUSTOMERID = ? AND TARIFFID = ?", {l.customer, l.tariff})
            .toDouble();
    EXPECT_NEAR(perCustomer, known, 0.15 * known) << l.customer.toStdString();
  }
}

TEST_F(DemoDatabase, EndUsesAddUpToTheirHousehold) {
  const CaseYear year(db, "TWO");
  const std::vector<HourLoads> house = year.CustomerLoad("HOUSE_EH", "H1");
  // Starts from zero in every hour of every day, sized like the household's year.
  std::vector<HourLoads> sum(house.size(), HourLoads{});
  const QStringList endUses = column("SELECT ENDUSEID FROM CUSTENDUSE WHERE CUSTOMERID = 'HOUSE_EH'");
  ASSERT_EQ(endUses.size(), 4);
  double stated = 0;
  for (const QString& e : endUses) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM ENDUSENAME N JOIN ENDUSECLASS C ON C.ENDUSECLASSID = N.ENDUSECLASSID "
                    "WHERE N.CUSTOMERID = 'HOUSE_EH' AND N.ENDUSEID = ?",
                    {e}),
              1);
    const std::vector<HourLoads> load = year.EndUseLoad(e, "HOUSE_EH");
    for (size_t d = 0; d < load.size(); ++d) {
      // Adds each end use's load into the running sum, hour by hour.
      for (int h = 0; h < 24; ++h) sum[d][h] += load[d][h];
    }
    // The ENERGY query filters on ENDUSEID alone, so it assumes each end-use id appears only once
    // in CUSTENDUSE.
    stated += db.scalar("SELECT ENERGY FROM CUSTENDUSE WHERE ENDUSEID = ?", {e}).toDouble();
  }
  for (size_t d = 0; d < house.size(); ++d) {
    // The end uses must rebuild the household's load in every hour to within 0.01.
    for (int h = 0; h < 24; ++h) ASSERT_NEAR(sum[d][h], house[d][h], 0.01) << d << " " << h;
  }
  EXPECT_NEAR(stated, CaseYear::Energy(house), 0.05 * stated);
  // Exactly one load class may be marked as an end-use class.
  EXPECT_EQ(count("SELECT COUNT(*) FROM TOTALLOADCLASS WHERE ENDUSE = 1"), 1);
}

TEST_F(DemoDatabase, CaseLoadPeaksOnAColdWinterWorkingDay) {
  const CaseYear year(db, "TWO");
  std::vector<HourLoads> total(year.days.size(), HourLoads{});
  for (const Line& l : lines()) {
    const std::vector<HourLoads> one = year.CustomerLoad(l.customer, l.tariff);
    // A line that gives no customer count gets one derived from its energy. For example, 2 GWh is
    // 2e6 kWh, and over a type using 20000 kWh a year that gives 100 customers.
    const double customers = l.number > 0 ? l.number : l.energyGWh * 1e6 / CaseYear::Energy(one);
    for (size_t d = 0; d < one.size(); ++d) {
      for (int h = 0; h < 24; ++h) total[d][h] += customers * one[d][h];
    }
  }
  size_t peakDay = 0;
  int peakHour = 0;
  double summerPeak = 0;
  for (size_t d = 0; d < total.size(); ++d) {
    for (int h = 0; h < 24; ++h) {
      // The strict comparison keeps the first day and hour that reach the maximum.
      if (total[d][h] > total[peakDay][peakHour]) peakDay = d, peakHour = h;
      // The summer peak is taken only over days whose season is SUMMER.
      if (year.days[d].season == "SUMMER") summerPeak = std::max(summerPeak, total[d][h]);
    }
  }
  // Converts kW to MW for the bounds that follow.
  const double peakMW = total[peakDay][peakHour] / 1000;
  const kw::test::CaseDay& day = year.days[peakDay];
  EXPECT_EQ(day.season, "WINTER");
  EXPECT_EQ(day.dayType, "WORKDAY");
  EXPECT_LT(day.temperature, -10.0);
  EXPECT_GT(peakMW, 100.0);
  EXPECT_LT(peakMW, 250.0);
  EXPECT_LT(summerPeak / 1000, 0.5 * peakMW);
}

TEST_F(DemoDatabase, EveryStoredValuePassesTheEditorsCellCheck) {
  kw::test::TestEnv env;
  int checked = 0;
  for (const TableDef& table : MainSchema()) {
    if (table.name == "OWNER") continue;  // kept by the owner dialog, not by a checked grid
    // Reads every row of each table in the main schema, using the table name quoted as an
    // identifier.
    QSqlQuery q = db.query("SELECT * FROM " + QuoteIdent(table.name));
    while (q.next()) {
      for (const ColumnDef& col : table.columns) {
        // Check boxes and packed curves are no typed cells.
        if (col.type == ColumnType::YesNo || col.type == ColumnType::Binary) continue;
        const QVariant v = q.value(col.name);
        if (v.isNull()) continue;
        // Numbers are printed with 12 significant digits, so a stored 0.1 reaches the cell check
        // as "0.1" rather than as binary noise.
        const QString text = col.type == ColumnType::Text || col.type == ColumnType::Date
                                 ? v.toString()
                                 : QString::number(v.toDouble(), 'g', 12);
        ++checked;
        // The editor's own cell check must accept each non-null value in its table and column.
        ASSERT_TRUE(validfield(env.session, db, col.name, text, table.name))
            << table.name.toStdString() << "." << col.name.toStdString() << " = " << text.toStdString();
      }
    }
  }
  // Requiring more than 10000 checked cells keeps the test from passing over an empty or skipped
  // schema.
  EXPECT_GT(checked, 10000);
  // The cell check must also not have reported anything through the test environment's prompter.
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
}
