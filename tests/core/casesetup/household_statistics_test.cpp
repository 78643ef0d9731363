// Household lines from the built-in statistics: each year's electricity total shared out over the
// dwelling groups by customers × the energy of one customer at that year's temperatures, and the
// table of the other energy carriers.
#include "casesetup/household_statistics.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cmath>

#include "model_fixture.h"
#include "yearly_fixture.h"

using namespace kw;
using namespace kw::casesetup;
using kw::test::ModelFixture;

namespace {

// Climate "1870" has 2 °C in every day of 1993 … 2004; the one load type's typical temperature is 0.
struct World : ModelFixture {
  explicit World(float cabinB = 1, bool allYears = true, float blokkB = 0.5f, float blokkA = -0.05f) {
    test::AddOneLoadTypeCalendar(db(), "CAL", 0);
    std::vector<float> temperatures(allYears ? 12 : 7, 2.0f);
    test::AddYearTemperatures(db(), "1870", 1993, temperatures);
    test::AddFlatCustomerType(db(), "101", "H4", blokkB, blokkA, 24);
    test::AddFlatCustomerType(db(), "102", "H4", 2.0f, -0.05f, 24);
    test::AddFlatCustomerType(db(), "103", "H4", 1.5f, -0.05f, 24);
    test::AddFlatCustomerType(db(), "HytteUV", "H4", cabinB, 0, 24);
    readCase();
  }
  // ENERGY of each group's line of a year, in group order.
  std::vector<double> Energies(int year) {
    std::vector<double> out;
    QSqlQuery q =
        db().query("SELECT ENERGY FROM CUSTOMERALLOCATION WHERE YEAR = ? ORDER BY LINENO", {QString::number(year)});
    while (q.next()) out.push_back(q.value(0).toDouble());
    return out;
  }
  int Lines() { return db().scalar("SELECT COUNT(*) FROM CUSTOMERALLOCATION").toInt(); }
};

// One customer's energy over a year of 2 °C: 24 hours × 1000 Wh per kWh × days × (B + A × 2).
double YearEnergy(double b, int year) { return 24 * 1000.0 * (QDate::isLeapYear(year) ? 366 : 365) * (b - 0.05 * 2); }

}  // namespace

TEST(HouseholdStatistics, EachYearsTotalIsSharedByCustomersTimesProfileEnergy) {
  World w;
  const HouseholdOutcome out = HouseholdLinesFromStatistics(w.s);
  ASSERT_TRUE(out.Written) << w.prompter().messages().join("\n").toStdString();
  EXPECT_EQ(out.Lines, 48);
  EXPECT_EQ(w.Lines(), 48);
  for (const HouseholdYear& y : kHouseholdYears) {
    const std::vector<double> e = w.Energies(y.Year);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_NEAR(e[0] + e[1] + e[2] + e[3], y.ElectricityGWh, y.ElectricityGWh * 1e-6) << y.Year;
    // The shares of two groups follow their customers and their profiles' energy at 2 °C.
    const double blokk = HouseholdCustomers(kHouseholdGroups[0], y.Year) * YearEnergy(0.5, y.Year);
    const double enebolig = HouseholdCustomers(kHouseholdGroups[1], y.Year) * YearEnergy(2.0, y.Year);
    EXPECT_NEAR(e[0] / e[1], blokk / enebolig, 1e-5) << y.Year;
    // The cabins by their yearly figure.
    const double hytte = HouseholdCustomers(kHouseholdGroups[3], y.Year) * y.CabinKWh * 1000;
    EXPECT_NEAR(e[3] / e[0], hytte / blokk, 1e-5) << y.Year;
  }
  QSqlQuery q = w.db().query(
      "SELECT CUSTOMERID, DESCRIPTION, TARIFFID, CLIMATEID, LEVELID, ENERGYTCORR, NUMBER FROM CUSTOMERALLOCATION "
      "WHERE YEAR = '1993' ORDER BY LINENO");
  for (const HouseholdGroup& g : kHouseholdGroups) {
    ASSERT_TRUE(q.next());
    QStringList cells;
    for (int i = 0; i < 6; ++i) cells << q.value(i).toString();
    EXPECT_EQ(cells.join('|'), QString("%1|%2|H4|1870|5|0").arg(g.CustomerId, g.Description));
    EXPECT_NEAR(q.value(6).toDouble(), g.Customers1990 * std::pow(g.Growth, 3), 1e-6);
  }

  // The table: a heading and a line per year, the total in general form and the group energies
  // as plain decimals behind a blank; CR LF after every line.
  const QStringList tableLines = out.Table.split("\r\n");
  ASSERT_EQ(tableLines.size(), 14);
  EXPECT_EQ(tableLines[0], "Årstall\tSum\tBlokk\tEnebolig\tRekkehus\tHytte");
  EXPECT_EQ(tableLines[13], "");
  const QStringList y1993 = tableLines[1].split('\t');
  ASSERT_EQ(y1993.size(), 6);
  EXPECT_EQ(y1993.mid(0, 2), (QStringList{"1993", "32781"}));
  double sum = 0;
  for (const QString& cell : y1993.mid(2)) {
    EXPECT_TRUE(cell.startsWith(' ')) << cell.toStdString();
    sum += cell.toDouble();
  }
  EXPECT_NEAR(sum, 32781, 1e-6);
  EXPECT_NEAR(y1993[2].toDouble(), w.Energies(1993)[0], 32781 * 1e-6);

  // Each run appends another set.
  EXPECT_TRUE(HouseholdLinesFromStatistics(w.s).Written);
  EXPECT_EQ(w.Lines(), 96);
}

TEST(HouseholdStatistics, TheCabinsShareDoesNotDependOnTheirProfile) {
  World a(1);
  World b(40);
  ASSERT_TRUE(HouseholdLinesFromStatistics(a.s).Written);
  ASSERT_TRUE(HouseholdLinesFromStatistics(b.s).Written);
  for (const int year : {1993, 2004}) {
    EXPECT_DOUBLE_EQ(a.Energies(year)[3], b.Energies(year)[3]) << year;
  }
}

TEST(HouseholdStatistics, AGroupWhoseProfileGivesNoEnergyStillGetsItsLines) {
  World w(1, true, 0, 0);
  const HouseholdOutcome out = HouseholdLinesFromStatistics(w.s);
  ASSERT_TRUE(out.Written) << w.prompter().messages().join("\n").toStdString();
  EXPECT_EQ(out.Lines, 48);
  for (const int year : {1993, 2004}) {
    const std::vector<double> e = w.Energies(year);
    ASSERT_EQ(e.size(), 4u) << year;
    EXPECT_EQ(e[0], 0) << year;
    EXPECT_NEAR(e[1] + e[2] + e[3], 2004 == year ? 32184 : 32781, 1e-2) << year;
  }
  EXPECT_GT(w.db().scalar("SELECT MIN(NUMBER) FROM CUSTOMERALLOCATION WHERE CUSTOMERID = '101'").toDouble(), 0);
}

TEST(HouseholdStatistics, AYearWithoutClimateDataWritesNothing) {
  World w(1, false);  // temperatures of 1993 … 1999 only
  const HouseholdOutcome out = HouseholdLinesFromStatistics(w.s);
  EXPECT_FALSE(out.Written);
  EXPECT_EQ(w.prompter().messages().value(0),
            "Missing climatedata for year 2000 CLIMATEID :1870\nMissing temperature data for date: 1/1/00\nThe "
            "station holds no temperature for 366 days from that date.");
  EXPECT_EQ(w.Lines(), 0);
  EXPECT_FALSE(w.db().inTransaction());
}

TEST(HouseholdStatistics, OtherCarriersSwitchCustomerModelIn1990) {
  const OtherCarrierGroup& g = kOtherCarrierGroups[1];
  EXPECT_DOUBLE_EQ(OtherCarrierCustomers(g, 1990), 1018145);
  EXPECT_DOUBLE_EQ(OtherCarrierCustomers(g, 1989), 928921 * std::pow(1.009213579, 9));
  EXPECT_DOUBLE_EQ(OtherCarrierCustomers(g, 1991), 1018145 * 1.00869275);

  World w;
  const QString table = OtherCarriersTable(w.s);
  const QStringList lines = table.split("\r\n");
  ASSERT_EQ(lines.size(), 24);
  EXPECT_EQ(lines[0], "Årstall\tSum\tBlokk\tEnebolig\tRekkehus");
  for (int k = 1; k <= 22; ++k) {
    const QStringList cells = lines[k].split('\t');
    ASSERT_EQ(cells.size(), 5);
    const int year = cells[0].toInt();
    EXPECT_EQ(year, 1982 + k);
    const double total = cells[2].toDouble() + cells[3].toDouble() + cells[4].toDouble();
    EXPECT_NEAR(total, cells[1].toDouble(), 1e-6);
    // The shares: energy per dwelling × dwellings.
    EXPECT_NEAR(cells[2].toDouble() / cells[3].toDouble(),
                932 * OtherCarrierCustomers(kOtherCarrierGroups[0], year) / (6087 * OtherCarrierCustomers(g, year)),
                1e-9);
  }
  EXPECT_EQ(lines[1].section('\t', 0, 1), "1983\t11033.40192");
  EXPECT_EQ(w.prompter().progressLog().back().title, "Andre energibærere...");
  EXPECT_EQ(w.db().scalar("SELECT COUNT(*) FROM CUSTOMERALLOCATION").toInt(), 0);
}

TEST(HouseholdStatistics, TableEnergiesArePlainDecimals) {
  EXPECT_EQ(TableEnergyText(2.25), " 2.25");
  EXPECT_EQ(TableEnergyText(-1.5), "-1.5");
  EXPECT_EQ(TableEnergyText(0), " 0");
  EXPECT_EQ(TableEnergyText(12345.678901234567), " 12345.6789012346");
}
