#include "enduses/enduse_calibration.h"

#include "../estimation/engine_fixture.h"
#include "enduses_fixture.h"

namespace kw::test {
namespace {

// Two intervals of twelve hours a day over 2005, at 0 °C. The customer type HOUSE takes 1 kW
// (12000 Wh an interval); its end uses are LAMP (fixed, {1000, 250} W a unit) and RAD
// (adjustable, 500 W a unit). With 2 lamps and 1 radiator the lamps take 12000 + 6000 Wh a day
// and the radiator the other 6000: over 365 days 6 570 000 and 2 190 000 Wh.
class EndUseCalibrationTest : public EndUsesFixture {
 protected:
  EndUseCalibrationTest() : EndUsesFixture({{"INTEGRATIONPERIOD", 720}}) {
    AddSimpleCalendar(f);
    AddClimate(f, QDate(2004, 12, 30), std::vector<float>(368, 0));
    for (const auto& [no, cls, fixed] : {std::tuple{1, "HEAT", false}, std::tuple{2, "LIGHT", true}})
      AddRow(db(), "ENDUSECLASS",
             {{"COUNTRYID", "NO"}, {"No", no}, {"ENDUSECLASSID", cls}, {"NAME", cls}, {"FIXED", fixed}});
    for (const auto& [use, name, cls] : {std::tuple{"RAD", "Radiator", "HEAT"}, std::tuple{"LAMP", "Lamps", "LIGHT"}}) {
      AddRow(db(), "ENDUSENAME",
             {{"COUNTRYID", "NO"}, {"CUSTOMERID", "HOUSE"}, {"ENDUSEID", use}, {"NAME", name}, {"ENDUSECLASSID", cls}});
    }
    f.addEnduseProfile("RAD", "HOUSE", "*", "*", "*", "B", {500, 500});
    f.addEnduseProfile("LAMP", "HOUSE", "*", "*", "*", "B", {1000, 250});
  }
  void Link(const QString& use, const QVariant& multiple, const QVariant& energy) {
    AddRow(db(), "CUSTENDUSE",
           {{"CUSTOMERID", "HOUSE"}, {"ENDUSEID", use}, {"MULTIPLE", multiple}, {"ENERGY", energy}});
  }
  QStringList Links() { return rows("SELECT ENDUSEID, MULTIPLE, ENERGY FROM CUSTENDUSE ORDER BY ENDUSEID"); }
  QString Calibrate(bool multiple) {
    const std::optional<QString> table = enduses::CalibrateEndUses(s(), "HOUSE", "T", multiple);
    EXPECT_TRUE(table) << Lines(prompter().messages());
    return table.value_or(QString());
  }
  static inline const QString kHeader = "Name\tEnduseId\tMULTIPLE\tEnergy in profile\tCalibrated energy\r\n";
};

TEST_F(EndUseCalibrationTest, EnergyFromTheUnits) {
  f.addProfile("HOUSE", "*", "*", "*", "*", "B", {1, 1});
  Link("LAMP", 2, 5);
  Link("RAD", 1, 7);
  EXPECT_EQ(Calibrate(false), kHeader +
                                  "Lamps\tLAMP\t2.000\t3285.0\t6570.0\r\n"
                                  "Radiator\tRAD\t1.000\t2190.0\t2190.0\r\n"
                                  "Total\t \t \t5475.0\t8760.0\r\n");
  EXPECT_EQ(Links(), (QStringList{"LAMP|2|6570", "RAD|1|2190"}));
}

// Units from the energy; a link without energy keeps its units.
TEST_F(EndUseCalibrationTest, UnitsFromTheEnergy) {
  f.addProfile("HOUSE", "*", "*", "*", "*", "B", {1, 1});
  Link("LAMP", 2, 3285 * 3);
  Link("RAD", 1, 0);
  EXPECT_EQ(Calibrate(true), kHeader +
                                 "Lamps\tLAMP\t3.000\t3285.0\t9855.0\r\n"
                                 "Radiator\tRAD\t1.000\t2190.0\t0.0\r\n"
                                 "Total\t \t \t5475.0\t9855.0\r\n");
  EXPECT_EQ(Links(), (QStringList{"LAMP|3|9855", "RAD|1|0"}));
}

// Without units (none stored or an empty MULTIPLE) the energy is not known per unit: the line shows
// the end use's energy in Wh and nothing is stored. (The simulation counts an empty MULTIPLE as one
// lamp: 12000 + 3000 Wh a day.)
TEST_F(EndUseCalibrationTest, NoUnitsStoresNothing) {
  f.addProfile("HOUSE", "*", "*", "*", "*", "B", {1, 1});
  Link("LAMP", QVariant(), 5);
  Link("RAD", 0, 7);
  const QStringList lines = Calibrate(false).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[1].startsWith("Lamps\tLAMP\t0.000\t5475000.0\t5.0")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith("Radiator\tRAD\t0.000\t")) << lines[2].toStdString();
  EXPECT_TRUE(lines[2].endsWith("\t7.0")) << lines[2].toStdString();
  EXPECT_EQ(Links(), (QStringList{"LAMP||5", "RAD|0|7"}));
}

// A customer type without load gives its end uses no energy: nothing is stored in either mode.
TEST_F(EndUseCalibrationTest, NoEnergyInTheProfilesStoresNothing) {
  f.addProfile("HOUSE", "*", "*", "*", "*", "B", {0, 0});
  Link("LAMP", 2, 5);
  Link("RAD", 1, 7);
  for (const bool multiple : {false, true}) {
    EXPECT_EQ(Calibrate(multiple), kHeader +
                                       "Lamps\tLAMP\t2.000\t0.0\t5.0\r\n"
                                       "Radiator\tRAD\t1.000\t0.0\t7.0\r\n"
                                       "Total\t \t \t0.0\t12.0\r\n");
    EXPECT_EQ(Links(), (QStringList{"LAMP|2|5", "RAD|1|7"}));
  }
}

TEST_F(EndUseCalibrationTest, ACustomerTypeWithoutEndUses) {
  f.addProfile("FLAT", "*", "*", "*", "*", "B", {1, 1});
  const std::optional<QString> table = enduses::CalibrateEndUses(s(), "FLAT", "T", false);
  EXPECT_EQ(table, kHeader + "Total\t \t \t0.0\t0.0\r\n");
}

// Without climate data for the year the simulation stops with its message; nothing is stored.
TEST_F(EndUseCalibrationTest, AFailedSimulationStoresNothing) {
  f.addProfile("HOUSE", "*", "*", "*", "*", "B", {1, 1});
  Link("LAMP", 2, 5);
  db().exec("UPDATE CASEDATA SET CLIMATEID = 'NONE'");
  EXPECT_FALSE(enduses::CalibrateEndUses(s(), "HOUSE", "T", false));
  EXPECT_EQ(prompter().messages(), QStringList{"Missing climatedata for CLIMATEID  :NONE"});
  EXPECT_EQ(Links(), QStringList{"LAMP|2|5"});
}

}  // namespace
}  // namespace kw::test
