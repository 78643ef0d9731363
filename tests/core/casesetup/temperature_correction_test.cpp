// The temperature correction of yearly customer lines, checked against values worked out by hand:
// one load type of typical temperature 5 °C, flat hourly profiles, and a normal period of four
// years (2001–2004) whose temperature is constant within each year.
#include "casesetup/temperature_correction.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "model_fixture.h"
#include "yearly_fixture.h"

using namespace kw;
using kw::casesetup::TemperatureCorrection;
using kw::test::ModelFixture;

namespace {

constexpr double kTypical = 5;
// Temperatures of 2001 … 2004: 0, 2, 4 and 10 °C.
const std::vector<float> kYearTemperatures{0, 2, 4, 10};
constexpr double kPeriodDays = 365 + 365 + 365 + 366;
constexpr double kPeriodDT = 365 * (0 - kTypical) + 365 * (2 - kTypical) + 365 * (4 - kTypical) + 366 * (10 - kTypical);
constexpr double kPeriodYears = 4;

// The customer types: B kW and A kW per °C in each of 24 hours.
constexpr double kHouseB = 1, kShopB = 2, kGradient = -0.1;

// Energy of one customer (Wh) over `days` days whose temperatures differ from the typical one by
// `sumDT` in all: 24 hours × 1000 Wh per kWh × (days × B + A × ΣΔT).
double CustomerEnergy(double b, double days, double sumDT) { return 24 * 1000.0 * (days * b + kGradient * sumDT); }
// A year of one temperature.
double YearEnergy(double b, int year) {
  const double days = QDate::isLeapYear(year) ? 366 : 365;
  return CustomerEnergy(b, days, days * (kYearTemperatures[static_cast<std::size_t>(year - 2001)] - kTypical));
}
// A year of normal temperatures: the normal period's energy over its number of years.
double NormalEnergy(double b) { return CustomerEnergy(b, kPeriodDays, kPeriodDT) / kPeriodYears; }

struct World : ModelFixture {
  // A case of the input mode `mode`; `period` overrides its 365 days from 1 January 2005.
  explicit World(const QString& mode, QVariantMap period = {})
      : ModelFixture([&] {
          period["CUSTOMERNO"] = mode;
          return period;
        }()) {
    test::AddOneLoadTypeCalendar(db(), "CAL", static_cast<float>(kTypical));
    test::AddYearTemperatures(db(), "C1", 2001, kYearTemperatures);
    test::AddYearTemperatures(db(), "C2", 2001, kYearTemperatures);
    test::AddFlatCustomerType(db(), "HOUSE", "T", kHouseB, kGradient, 24, {{"TOTALLOADCLASSID", "Bolig"}});
    test::AddFlatCustomerType(db(), "SHOP", "T", kShopB, kGradient, 24, {{"TOTALLOADCLASSID", "Handel"}});
    readCase();
  }
  QVariantMap Line(int lineNo, int year, const QString& customer, double energy, double number,
                   const QString& climate = "C1") {
    addCustomerLine(lineNo, customer, "T", 5, energy, number,
                    {{"YEAR", QString::number(year)}, {"CLIMATEID", climate}, {"DESCRIPTION", customer.toLower()}});
    return test::AllocationLineValues(db(), "TEST", lineNo);
  }
  // ENERGY, NUMBER and ENERGYTCORR of a line.
  std::array<double, 3> Stored(int lineNo) {
    QSqlQuery q = db().query("SELECT ENERGY, NUMBER, ENERGYTCORR FROM CUSTOMERALLOCATION WHERE LINENO = ?", {lineNo});
    EXPECT_TRUE(q.next());
    return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
  }
  QStringList Table() {
    QStringList out;
    QSqlQuery q = db().query("SELECT * FROM CUSTOMERALLOCATION ORDER BY LINENO");
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < 13; ++i) cells << q.value(i).toString();
      out << cells.join('|');
    }
    return out;
  }
};

void ExpectNear(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-4 + 1e-9) << what;
}

}  // namespace

TEST(TemperatureCorrection, LinesOfNumbersGetTheEnergyOfANormalYear) {
  World w("N");
  // The second line has no climate of its own and is corrected with the case's ("C1").
  const std::vector<QVariantMap> lines{w.Line(1, 2004, "SHOP", 0, 1000), w.Line(2, 2002, "SHOP", 7.5, 2000, "")};
  const casesetup::TemperatureCorrectionOutcome out = TemperatureCorrection(w.s, lines);
  ASSERT_TRUE(out.Written) << w.prompter().messages().join("\n").toStdString();
  EXPECT_EQ(out.LinesWritten, 2);
  // In a case of numbers the line's ENERGY is not read: it becomes the corrected energy.
  const double perCustomer = NormalEnergy(kShopB) / 1e9;  // GWh
  for (const auto& [lineNo, number] : {std::pair{1, 1000.0}, std::pair{2, 2000.0}}) {
    const auto [energy, n, tcorr] = w.Stored(lineNo);
    ExpectNear(tcorr, number * perCustomer, "ENERGYTCORR = Number × P / m");
    ExpectNear(energy, tcorr, "ENERGY = ENERGYTCORR");
    EXPECT_EQ(n, number);
  }
  EXPECT_EQ(w.db().scalar("SELECT CLIMATEID FROM CUSTOMERALLOCATION WHERE LINENO = 2").toString(), "");
  EXPECT_TRUE(w.prompter().messages().isEmpty());
}

TEST(TemperatureCorrection, EnergiesOfWarmAndColdYearsAreCorrectedToTheNormalPeriod) {
  World w("E");
  const std::vector<QVariantMap> lines{w.Line(1, 2004, "HOUSE", 5, 0), w.Line(2, 2001, "SHOP", 10, 0),
                                       w.Line(3, 2004, "SHOP", 10, 0)};
  const casesetup::TemperatureCorrectionOutcome out = TemperatureCorrection(w.s, lines);
  ASSERT_TRUE(out.Written) << w.prompter().messages().join("\n").toStdString();
  EXPECT_EQ(out.ClimateReads, 1);

  // Number = the energy over one customer's energy in the line's own year; ENERGYTCORR = that
  // many customers in a normal year. With a negative gradient the warm 2004 is corrected upwards
  // and the cold 2001 downwards.
  struct Expected {
    int lineNo;
    double energy;
    double b;
    int year;
  };
  for (const Expected& e :
       {Expected{1, 5, kHouseB, 2004}, Expected{2, 10, kShopB, 2001}, Expected{3, 10, kShopB, 2004}}) {
    const double number = e.energy * 1e9 / YearEnergy(e.b, e.year);
    const auto [energy, n, tcorr] = w.Stored(e.lineNo);
    ExpectNear(energy, e.energy, "ENERGY stays");
    ExpectNear(n, number, "NUMBER of the own year");
    ExpectNear(tcorr, number * NormalEnergy(e.b) / 1e9, "ENERGYTCORR");
    if (e.year == 2004) {
      EXPECT_GT(tcorr, energy) << e.lineNo;
    } else {
      EXPECT_LT(tcorr, energy) << e.lineNo;
    }
  }

  // The graphs: a point per year of the case (2001–2004), a series per description.
  ASSERT_EQ(out.Graphs.size(), 3u);
  const QStringList titles{"Registrert nyttiggjort el.forbruk", "Temperaturkorrigert nyttiggjort el.forbruk",
                           "Formålsfordelt nyttiggjort el.forbruk"};
  for (std::size_t k = 0; k < 3; ++k) {
    const common::GraphRequest& g = out.Graphs[k];
    EXPECT_EQ(g.GraphTitle, titles[static_cast<qsizetype>(k)]);
    EXPECT_EQ(g.GraphXTitle, "Årstall");
    EXPECT_EQ(g.GraphYTitle, "GWh");
    EXPECT_EQ(g.GraphType, 5);
    EXPECT_EQ(g.GraphSource, "Array");
    EXPECT_EQ(g.GraphXLabels, (QStringList{"2001", "2002", "2003", "2004"}));
    EXPECT_EQ(g.GraphValues.points(), 4);
  }
  EXPECT_EQ(out.Graphs[0].GraphSeriesNames, (QStringList{"house", "shop"}));
  EXPECT_EQ(out.Graphs[2].GraphSeriesNames, (QStringList{"Elspesifikt", "Varmtvann", "Romoppv"}));
  const common::GraphValueArray& registered = out.Graphs[0].GraphValues;
  const common::GraphValueArray& corrected = out.Graphs[1].GraphValues;
  ExpectNear(registered(1, 2), 10, "shop 2001");
  EXPECT_EQ(registered(2, 2), 0);
  ExpectNear(registered(4, 1), 5, "house 2004");
  ExpectNear(corrected(4, 2), w.Stored(3)[2], "corrected shop 2004");

  // The dwelling splits into 6300 kWh electricity-specific and 3000 kWh hot water per customer;
  // its energy is below 9300 kWh per customer, so its space heating is negative. The shop's
  // energy is all electricity-specific.
  const double houses = w.Stored(1)[1];
  const common::GraphValueArray& uses = out.Graphs[2].GraphValues;
  ExpectNear(uses(1, 1), 10, "2001 electricity-specific");
  ExpectNear(uses(4, 1), 10 + houses * 6300 / 1e6, "2004 electricity-specific");
  ExpectNear(uses(4, 2), houses * 3000 / 1e6, "2004 hot water");
  ExpectNear(uses(4, 3), 5 - houses * 9300 / 1e6, "2004 space heating");
  EXPECT_LT(uses(4, 3), 0);
  EXPECT_EQ(uses(2, 1) + uses(2, 2) + uses(2, 3), 0);
}

TEST(TemperatureCorrection, EndUseSplitByClassAndCustomerType) {
  struct Case {
    const char* customer;
    const char* cls;
    double elSpecific, hotWater, spaceHeating;
  };
  const Case cases[] = {{"HOUSE", "Bolig", 6.3, 3, 20 - 9.3},
                        {"HOUSE", "BOLIG", 6.3, 3, 20 - 9.3},
                        {"HytteUV", "Bolig", 20, 0, 0},
                        {"SHOP", "Handel", 20, 0, 0}};
  for (const Case& c : cases) {
    model::CustomerTypeRow row;
    row.CustomerId = c.customer;
    row.TotalLoadClassId = c.cls;
    row.Number = 1000;
    row.Energy = 20e9f;
    const casesetup::EndUseSplit split = casesetup::SplitEndUses(row);
    EXPECT_NEAR(split.ElSpecific, c.elSpecific, 1e-9) << c.customer << c.cls;
    EXPECT_NEAR(split.HotWater, c.hotWater, 1e-9) << c.customer << c.cls;
    EXPECT_NEAR(split.SpaceHeating, c.spaceHeating, 1e-9) << c.customer << c.cls;
  }
}

TEST(TemperatureCorrection, ConsecutiveLinesOfOneClimateReadItsNormalPeriodOnce) {
  World w("N");
  const std::vector<QVariantMap> lines{w.Line(1, 2004, "SHOP", 0, 10), w.Line(2, 2003, "SHOP", 0, 10),
                                       w.Line(3, 2003, "SHOP", 0, 10, "C2"), w.Line(4, 2002, "HOUSE", 0, 10)};
  const casesetup::TemperatureCorrectionOutcome out = TemperatureCorrection(w.s, lines);
  ASSERT_TRUE(out.Written);
  EXPECT_EQ(out.ClimateReads, 3);  // C1, C2, then C1 again
  ExpectNear(w.Stored(4)[2], 10 * NormalEnergy(kHouseB) / 1e9, "the last line uses C1's period");
}

TEST(TemperatureCorrection, RefusesBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<std::vector<QVariantMap>(World&)> lines;
    QString message;
  };
  const Case cases[] = {
      {"no lines", [](World&) { return std::vector<QVariantMap>{}; }, "Please select some rows from the grid first."},
      {"empty NUMBER",
       [](World& w) {
         QVariantMap bad = w.Line(2, 2002, "SHOP", 1, 0);
         bad["NUMBER"] = QVariant();
         return std::vector<QVariantMap>{w.Line(1, 2004, "SHOP", 1, 0), bad};
       },
       "The temperature correction needs the YEAR, NUMBER and ENERGY of every line: line no 2 has no NUMBER."},
      {"empty YEAR",
       [](World& w) {
         QVariantMap bad = w.Line(1, 2004, "SHOP", 1, 0);
         bad["YEAR"] = "";
         return std::vector<QVariantMap>{bad};
       },
       "The temperature correction needs the YEAR, NUMBER and ENERGY of every line: line no 1 has no YEAR."},
      {"climate without data",
       [](World& w) {
         test::AddRow(w.db(), "CLIMATE", {{"CLIMATEID", "EMPTY"}, {"NAME", "empty"}});
         return std::vector<QVariantMap>{w.Line(1, 2004, "SHOP", 1, 0), w.Line(2, 2004, "SHOP", 1, 0, "EMPTY")};
       },
       "Missing climatedata for CLIMATEID  :EMPTY"},
      {"climate of no whole year",
       [](World& w) {
         w.addClimate("PART");
         w.addTemperatures("PART", QDate(2004, 3, 1), std::vector<float>(306, 1.0f));
         return std::vector<QVariantMap>{w.Line(1, 2004, "SHOP", 1, 0, "PART")};
       },
       "No whole year of climate data for a normal period, CLIMATEID :PART"},
  };
  for (const Case& c : cases) {
    World w("E");
    const std::vector<QVariantMap> lines = c.lines(w);
    const QStringList before = w.Table();
    const casesetup::TemperatureCorrectionOutcome out = TemperatureCorrection(w.s, lines);
    EXPECT_FALSE(out.Written) << c.what;
    EXPECT_EQ(w.prompter().messages().value(0), c.message) << c.what;
    EXPECT_EQ(w.Table(), before) << c.what;
    EXPECT_FALSE(w.s.Busy.IsBusy());
  }
}

// Each line is corrected over its own whole year, whatever the period of the case: lines that give
// both their energy and their number keep them, their profiles scaled to the energy of their year,
// in a case of one day or of a month as in the case of the year.
TEST(TemperatureCorrection, ACaseOfAnyPeriodCorrectsEachLineOverItsOwnYear) {
  const std::pair<const char*, QVariantMap> periods[] = {
      {"a year", {}},
      {"a day", {{"MONTH", 3}, {"DAY", 10}, {"NOOFDAYS", 1}}},
      {"a month", {{"MONTH", 3}, {"NOOFDAYS", 31}}},
  };
  for (const auto& [what, period] : periods) {
    World w("B", period);
    const std::vector<QVariantMap> lines{w.Line(1, 2004, "HOUSE", 5, 1000), w.Line(2, 2001, "SHOP", 10, 400)};
    const casesetup::TemperatureCorrectionOutcome out = TemperatureCorrection(w.s, lines);
    EXPECT_TRUE(out.Written) << what;
    EXPECT_EQ(out.LinesWritten, 2) << what;
    EXPECT_TRUE(w.prompter().messages().isEmpty()) << what << ": " << w.prompter().messages().join("\n").toStdString();
    struct Expected {
      int lineNo;
      double energy, number, b;
      int year;
    };
    for (const Expected& e : {Expected{1, 5, 1000, kHouseB, 2004}, Expected{2, 10, 400, kShopB, 2001}}) {
      const auto [energy, n, tcorr] = w.Stored(e.lineNo);
      ExpectNear(energy, e.energy, what);
      EXPECT_EQ(n, e.number) << what;
      ExpectNear(tcorr, e.energy * 1e9 * NormalEnergy(e.b) / YearEnergy(e.b, e.year) / 1e9, what);
    }
  }
}

// A gap of up to a week in a line's climate is filled as the estimation fills it, in the normal
// period and in the line's own year: the correction runs, and as the days of the gap take the
// temperature of the day before, corrects as without it. A longer gap stops it before anything is
// written, naming the gap's own first day and its length.
TEST(TemperatureCorrection, AShortGapInTheClimateIsFilledAndALongOneNamedByItsFirstDay) {
  for (const int gap : {3, 8}) {
    SCOPED_TRACE(gap);
    World w("E");
    w.db().exec("DELETE FROM CLIMATEDATA WHERE CLIMATEID = 'C1' AND DATE >= '2003-06-10' AND DATE < ?",
                {QDate(2003, 6, 10).addDays(gap).toString(Qt::ISODate)});
    const std::vector<QVariantMap> lines{w.Line(1, 2003, "SHOP", 10, 0)};
    const QStringList before = w.Table();
    const casesetup::TemperatureCorrectionOutcome out = TemperatureCorrection(w.s, lines);
    if (gap > 7) {
      EXPECT_FALSE(out.Written);
      EXPECT_EQ(w.prompter().messages(),
                QStringList{"Missing climatedata for year 2003 CLIMATEID :C1\nMissing temperature data for date: "
                            "6/10/03\nThe station holds no temperature for 8 days from that date."});
      EXPECT_EQ(w.Table(), before);
      continue;
    }
    ASSERT_TRUE(out.Written) << w.prompter().messages().join("\n").toStdString();
    EXPECT_TRUE(w.prompter().messages().isEmpty());
    const double number = 10 * 1e9 / YearEnergy(kShopB, 2003);
    const auto [energy, n, tcorr] = w.Stored(1);
    ExpectNear(n, number, "NUMBER of the own year");
    ExpectNear(tcorr, number * NormalEnergy(kShopB) / 1e9, "ENERGYTCORR");
  }
}

// The normal period reaches as far as a line's days are read: a station's rows, measured or marked
// missing alike, and a gap of up to a week beyond them, filled as the estimation fills it. Without
// rows for 30 and 31 December 2004 the period is still 2001–2004 (it was 2001–2003, without a
// word); a TYPE "A" station of one year (2001 at 3 °C) stands for every year whether it lacks its
// 31 December or its 1 January, the day filled (it gave "Missing climatedata" and "No whole year of
// climate data").
TEST(TemperatureCorrection, TheNormalPeriodReachesAsFarAsALineReadsTheStation) {
  {
    World w("N");
    w.db().exec("DELETE FROM CLIMATEDATA WHERE CLIMATEID = 'C1' AND DATE >= '2004-12-30'");
    const std::vector<QVariantMap> lines{w.Line(1, 2004, "SHOP", 0, 1000)};
    ASSERT_TRUE(TemperatureCorrection(w.s, lines).Written) << w.prompter().messages().join("\n").toStdString();
    EXPECT_TRUE(w.prompter().messages().isEmpty());
    ExpectNear(w.Stored(1)[2], 1000 * NormalEnergy(kShopB) / 1e9, "2001–2004");
  }
  for (const QDate lacking : {QDate(2001, 12, 31), QDate(2001, 1, 1)}) {
    SCOPED_TRACE(lacking.toString(Qt::ISODate).toStdString());
    World w("N");
    w.addClimate("ONE", "One year", "A");
    w.addTemperatures("ONE", QDate(2001, 1, 1), std::vector<float>(365, 3.0f));
    w.db().exec("DELETE FROM CLIMATEDATA WHERE CLIMATEID = 'ONE' AND DATE = ?", {lacking.toString(Qt::ISODate)});
    const std::vector<QVariantMap> lines{w.Line(1, 2004, "SHOP", 0, 1000, "ONE")};
    ASSERT_TRUE(TemperatureCorrection(w.s, lines).Written) << w.prompter().messages().join("\n").toStdString();
    EXPECT_TRUE(w.prompter().messages().isEmpty());
    ExpectNear(w.Stored(1)[2], 1000 * CustomerEnergy(kShopB, 365, 365 * (3 - kTypical)) / 1e9, "one year of 3 °C");
  }
}

// A line the correction refuses, after its message, is neither written nor drawn: its own year has
// no climate data, or its profile cannot deliver its energy. The other lines are written.
TEST(TemperatureCorrection, ALineItRefusesIsLeftAsStored) {
  World w("B");
  const std::vector<QVariantMap> lines{w.Line(1, 2004, "SHOP", 10, 400), w.Line(2, 2010, "SHOP", 10, 400),
                                       w.Line(3, 2003, "SHOP", -1, 400)};
  const QStringList before = w.Table();
  const casesetup::TemperatureCorrectionOutcome out = TemperatureCorrection(w.s, lines);
  ASSERT_TRUE(out.Written);
  EXPECT_EQ(out.LinesWritten, 1);
  EXPECT_EQ(w.prompter().messages(),
            (QStringList{"Missing climatedata for year 2005 CLIMATEID :C1\nMissing temperature data for date: "
                         "1/1/05\nThe station holds no temperature for 2191 days from that date.",
                         "If a load profile is negative (production, or load reduction) then the annual energy "
                         "consumption must be negative"}));
  const QStringList after = w.Table();
  EXPECT_NE(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[2], before[2]);
  // The years 2003 to 2010: the shop of 2003 shows nothing, that of 2004 its energy.
  const common::GraphValueArray& registered = out.Graphs[0].GraphValues;
  EXPECT_EQ(registered(1, 1), 0);
  ExpectNear(registered(2, 1), 10, "shop 2004");
  EXPECT_EQ(out.Graphs[1].GraphValues(1, 1), 0);
}
