#include "session/model_writers.h"

#include <gtest/gtest.h>

#include <functional>

#include "session/allocation_writers.h"
#include "session_fixture.h"

using namespace kw::session;

namespace {

struct Fixture : kw::test::MainDbSession {
  // The named columns of every row, "|"-joined, in the order given.
  QStringList rows(const QString& table, const QString& columns, const QString& order) const {
    return kw::test::RowTexts(db, "SELECT " + columns + " FROM " + table + " ORDER BY " + order);
  }
};

}  // namespace

TEST(ModelWriters, AddOnlyWritersAddOnceAndCountInserts) {
  struct Case {
    const char* table;
    const char* columns;
    std::function<void(Session&, const QString& key, int& added)> write;  // the key varies by blanks
    QString stored;
  };
  const Case cases[] = {
      {"TARIFF", "COUNTRYID, TARIFFID, TARNAME",
       [](Session& s, const QString& k, int& n) { AddTariff(s, "NO ", k, n); }, "NO|T1|T1"},
      {"DAYTYPEDEF", "COUNTRYID, DAYTYPEID, NAME",
       [](Session& s, const QString& k, int& n) { AddDayTypeDef(s, "NO", k, n); }, "NO|T1|T1"},
      {"ENDUSECLASS", "COUNTRYID, ENDUSECLASSID, NAME",
       [](Session& s, const QString& k, int& n) { AddEndUseClass(s, "NO", k, n); }, "NO|T1|T1"},
      {"SEASONDEF", "COUNTRYID, CALID, SEASONID, NAME",
       [](Session& s, const QString& k, int& n) {
         QString cal = "CAL", name = "Winter";
         AddSeasonDef(s, "NO", k, n, cal, name);
       },
       "NO|CAL|T1|Winter"},
      {"TEMPBAND", "COUNTRYID, CALID, TEMPBANDID, SEASONID",
       [](Session& s, const QString& k, int& n) { AddTempBand(s, "NO", k, "S", "CAL", n); }, "NO|CAL|T1|S"},
      {"CLIMATE", "CLIMATEID, NAME, TYPE",
       [](Session& s, const QString& k, int& n) {
         QString name = "Blindern";
         AddClimateIfMissing(s, k, n, name);
       },
       "T1|Blindern| "},
  };
  for (const Case& c : cases) {
    Fixture f;
    int added = 5;  // never reset by a writer
    c.write(f.s, " T1  ", added);
    c.write(f.s, "T1", added);
    c.write(f.s, "t1", added);  // text keys ignore letter case
    EXPECT_EQ(added, 6) << c.table;
    EXPECT_EQ(f.rows(c.table, c.columns, "1"), QStringList{c.stored}) << c.table;
  }
  Fixture f;
  f.s.Case.CurrentCountryId = " NO ";
  AddVoltageLevel(f.s, {"High", 1.5f, 0.5f, 2, 1000}, 1, "GRID ");
  AddVoltageLevel(f.s, {"Other", 9, 9, 9, 9}, 1, "GRID");
  AddSeason(f.s, "NO", 7, "Summer", "S", "CAL");
  AddSeason(f.s, "NO ", 7, "Other", "X", "CAL");
  EXPECT_EQ(f.rows("VOLTAGELEVEL",
                   "COUNTRYID, GRIDID, LEVELID, NAME, VARIABLEPERCENT, CONSTPERCENT, "
                   "NumberOfTrafos, ANNUALCOST",
                   "1"),
            QStringList{"NO|GRID|1|High|1.5|0.5|2|1000"});
  EXPECT_EQ(f.rows("SEASON", "COUNTRYID, CALID, MONTHNO, NAME, SEASONID", "1"), QStringList{"NO|CAL|7|Summer|S"});
  EXPECT_TRUE(f.env.prompter.log.empty());
}

TEST(ModelWriters, DefaultsReachTheCallersVariables) {
  Fixture f;
  int added = 0;
  QString calendar, seasonName;
  AddSeasonDef(f.s, "NO", "W", added, calendar, seasonName);
  EXPECT_EQ(calendar, "STANDARD");
  EXPECT_EQ(seasonName, "W");

  QString classId, name;
  AddTotalLoadName(f.s, "NO", "HOUSEHOLD", "T", added, classId, name, "", "", "");
  EXPECT_EQ(classId, "HOUS");
  EXPECT_EQ(name, "HOUSEHOLD");

  QString className;
  EXPECT_TRUE(updatetotalloadclass(f.s, "NO", "HOUSEHOLD", added, className));
  EXPECT_EQ(className, "HOUS");
  EXPECT_EQ(f.rows("TOTALLOADCLASS", "TOTALLOADCLASSID, NAME", "1"), QStringList{"HOUS|HOUS"});

  QString station;
  f.env.prompter.answerText("Oslo");
  AddClimateIfMissing(f.s, "18700", added, station);
  EXPECT_EQ(station, "Oslo");
  EXPECT_EQ(f.env.prompter.log.size(), 1u);
  EXPECT_EQ(f.env.prompter.log[0].text, "Please give name for climateId 18700");
  QString none;
  AddClimateIfMissing(f.s, "18700", added, none);  // an existing station is never asked for
  f.env.prompter.cancel();
  AddClimateIfMissing(f.s, "99", added, none);  // a cancelled box stores an empty name
  EXPECT_EQ(f.env.prompter.log.size(), 2u);
  EXPECT_EQ(f.rows("CLIMATE", "CLIMATEID, NAME", "1"), (QStringList{"18700|Oslo", "99|"}));
  EXPECT_EQ(added, 5);
}

TEST(ModelWriters, TempBandLimitsComeFromTheBandId) {
  const std::tuple<QString, QString> cases[] = {
      {"-10:0", "-10|0|0"}, {"5:15", "5|15|0"}, {" -2,5 : 7.5", "-2.5|7.5|0"}, {"*", "-100|100|0"}};
  for (const auto& [band, limits] : cases) {
    Fixture f;
    int added = 0;
    AddTempBand(f.s, "NO", band, "*", "CAL", added);
    EXPECT_EQ(f.rows("TEMPBAND", "TLOW, THIGH, TYPICALTEMP", "1"), QStringList{limits}) << band.toStdString();
  }
  // A limit that is no number gives no band: read by its leading digits "1O:20" was a band from 1
  // to 20, and "abc:def" one from 0 to 0.
  for (const QString band : {"1O:20", "abc:def", ":20", "2.5:x", "5:"}) {
    Fixture f;
    int added = 0;
    try {
      AddTempBand(f.s, "NO", band, "*", "CAL", added);
      ADD_FAILURE() << band.toStdString() << " was stored";
    } catch (const DbError& e) {
      EXPECT_EQ(e.description(), "The temperature band " + band.trimmed() +
                                     " does not name its temperatures by numbers before and after its \":\": no "
                                     "band can be stored with it.");
    }
    EXPECT_TRUE(f.rows("TEMPBAND", "TLOW", "1").isEmpty()) << band.toStdString();
    EXPECT_EQ(added, 0);
  }
}

TEST(ModelWriters, OverwritingWritersAndWhatTheyCount) {
  Fixture f;
  int added = 0;
  // Links: overwritten only on request.
  EXPECT_TRUE(UpdateCustEndUse(f.s, "LIGHT", "HH", 1, 100, false));
  EXPECT_FALSE(UpdateCustEndUse(f.s, "LIGHT ", "HH", 2, 200, false));
  EXPECT_EQ(f.rows("CUSTENDUSE", "CUSTOMERID, ENDUSEID, MULTIPLE, ENERGY", "1"), QStringList{"HH|LIGHT|1|100"});
  EXPECT_TRUE(UpdateCustEndUse(f.s, "LIGHT", "HH", 2, 200, true));
  EXPECT_EQ(f.rows("CUSTENDUSE", "MULTIPLE, ENERGY", "1"), QStringList{"2|200"});

  // End uses count every row written; the class is cut to four characters; an empty statement is a blank.
  StoredAnalysisSettings a;
  a.Date = QDate(2004, 2, 3);
  a.Normalise = true;
  UpdateEndUseName(f.s, "NO", "HH", "HEAT", added, "Heating", "HEATING", a);
  EXPECT_EQ(a.SqlStmt, " ");
  a.QualityCheck = 3;
  UpdateEndUseName(f.s, "NO", "HH", "HEAT ", added, "Heating 2", "HEATING", a);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(f.rows("ENDUSENAME", "ENDUSEID, NAME, ENDUSECLASSID, SQLSTMT, QualityCheck, Normalise, Date", "1"),
            QStringList{"HEAT|Heating 2|HEAT| |3|1|2004-02-03"});

  // Customer types count inserts only. AddTotalLoadName keeps what it does not write.
  added = 0;
  QString classId = "C1", name = "First";
  StoredAnalysisSettings b;
  b.SqlStmt = "SELECT 1";
  UpdateTotalLoadName(f.s, "NO", "HH", "T", added, classId, name, b, 1.5, 2.5);
  classId = "C2";
  name = "Second";
  UpdateTotalLoadName(f.s, "NO", "HH ", "T", added, classId, name, b, 3, 4);
  EXPECT_EQ(f.rows("TOTALLOADNAME", "CUSTOMERID, TOTALLOADCLASSID, NAME, SQLSTMT, MULTIPLE, ENERGY", "1"),
            QStringList{"HH|C2|Second|SELECT 1|3|4"});
  f.db.exec("UPDATE TOTALLOADNAME SET MarketID = 'M', SectID = 'S', HeatID = 'H', DATABASE = 'db'");
  classId.clear();
  name.clear();
  AddTotalLoadName(f.s, "NO", "HH", "T", added, classId, name, "", "x", "y");
  EXPECT_EQ(f.rows("TOTALLOADNAME", "TOTALLOADCLASSID, NAME, DATABASE, MarketID, SectID, HeatID, MULTIPLE", "1"),
            QStringList{"HH|HH| |M|S|H|3"});
  AddTotalLoadName(f.s, "NO", "HH", "T", added, classId, name, "M2", "S2", "H2");
  EXPECT_EQ(f.rows("TOTALLOADNAME", "MarketID, SectID, HeatID", "1"), QStringList{"M2|S2|H2"});
  EXPECT_EQ(added, 1);

  // Classes and owners are overwritten.
  QString className = "Households";
  updatetotalloadclass(f.s, "NO", "HOUS", added, className);
  className = QString(60, 'x');
  updatetotalloadclass(f.s, "NO", "HOUSEHOLD", added, className);
  EXPECT_EQ(f.rows("TOTALLOADCLASS", "TOTALLOADCLASSID, NAME", "1"), QStringList{"HOUS|" + QString(50, 'x')});
  // Without a name the class keeps its own.
  className.clear();
  EXPECT_TRUE(updatetotalloadclass(f.s, "NO", "HOUSE2", added, className));
  EXPECT_EQ(f.rows("TOTALLOADCLASS", "TOTALLOADCLASSID, NAME", "1"), QStringList{"HOUS|" + QString(50, 'x')});
  EXPECT_EQ(added, 2);
  UpdateOwner(f.s, 0, "Org A", "ONE");
  UpdateOwner(f.s, 0, "Org B", "TWO");
  EXPECT_EQ(f.rows("OWNER", "OWNERID, OWNER, CASEID", "1"), QStringList{"0|Org B|TWO"});
}

TEST(ModelWriters, ClimateDataKeepsOneDecimalAndCountsEveryRowStored) {
  Fixture f;
  int added = 0;
  EXPECT_TRUE(UpdateClimateData(f.s, " 18700 ", QDate(2004, 1, 1), 12.34f, added));
  EXPECT_TRUE(UpdateClimateData(f.s, "18700", QDate(2004, 1, 1), -3.96f, added));
  EXPECT_TRUE(UpdateClimateData(f.s, "18700", QDate(2004, 1, 2), 0.25f, added));
  EXPECT_EQ(added, 3);
  EXPECT_EQ(f.rows("CLIMATEDATA", "CLIMATEID, DATE, TEMPERATURE", "2"),
            (QStringList{"18700|2004-01-01|-4", "18700|2004-01-02|0.3"}));

  // The zero date is no day: refused with the database's reason, nothing counted.
  EXPECT_FALSE(UpdateClimateData(f.s, "18700", QDate(1899, 12, 30), 1, added));
  EXPECT_EQ(added, 3);
  EXPECT_EQ(f.env.prompter.messages().size(), 1);
}

TEST(ModelWriters, ARefusedWriteIsReportedAndNotCounted) {
  Fixture f;
  f.db.exec("DROP TABLE TARIFF");
  f.db.exec("DROP TABLE TOTALLOADCLASS");
  f.db.exec("CREATE TABLE TOTALLOADCLASS (COUNTRYID VARCHAR(20), TOTALLOADCLASSID VARCHAR(20) NOT NULL)");
  int added = 0;
  EXPECT_THROW(AddTariff(f.s, "NO", "T", added), DbError);
  QString name = "Households";
  EXPECT_FALSE(updatetotalloadclass(f.s, "NO", "HOUS", added, name));  // the table lacks NAME
  EXPECT_EQ(added, 0);
  ASSERT_EQ(f.env.prompter.messages().size(), 1);
  EXPECT_TRUE(f.env.prompter.messages()[0].startsWith("Error in updatetotalloadclass: "));
  EXPECT_EQ(f.rows("TOTALLOADCLASS", "*", "1"), QStringList{});
}

namespace {

AllocationLine Line(const QString& name = "Households", int level = 2, float energy = 2.5e9f, double number = 250) {
  AllocationLine l;
  l.Description = name;
  l.LevelId = level;
  l.Energy = energy;
  l.Number = number;
  l.CustomerId = "HH";
  l.TariffId = "T";
  l.ClimateId = "18700";
  l.Year = 2004;
  l.ServiceCost = 12.5f;
  return l;
}

const char* kLineColumns = "COUNTRYID, CASEID, LINENO, DESCRIPTION, LEVELID, ENERGY, NUMBER, YEAR, SERVICECOST";

}  // namespace

TEST(AllocationWriters, ChecksRefuseALineWithTheirMessage) {
  struct Case {
    AllocationLine line;
    bool insertStores;
    bool updateStores;
    QString message;  // of the refusing writer, for line number 7
    float energyAfter;
    double numberAfter;
  };
  const Case cases[] = {
      {Line("  "), false, false, "Error in customername  in line no: 7", 2.5e9f, 250},
      {Line("A", 6), false, false, "Error in LEVELID 6 in line no: 7", 2.5e9f, 250},
      {Line("A", 0), false, false, "Error in LEVELID 0 in line no: 7", 2.5e9f, 250},
      {Line("A", 2, 0, 250), true, false, "Annual energy=0  in line no: 7", 1, 250},
      {Line("A", 2, 0, 0), false, false, "Annual energy=0  in line no: 7", 1, 0},
      {Line("A", 2, 1, -3), false, false, "Number of single customers=0  in line no: 7", 1, 0},
  };
  for (const Case& c : cases) {
    for (const bool insert : {true, false}) {
      Fixture f;
      AllocationLine line = c.line;
      line.LineNo = 7;
      const bool stored = insert ? insertintoCustomerAllocation(f.s, "NO", "TWO", line)
                                 : UpdateCustomerAllocation(f.s, "NO", 7, "TWO", line, true);
      EXPECT_EQ(stored, insert ? c.insertStores : c.updateStores) << c.message.toStdString();
      EXPECT_EQ(f.rows("CUSTOMERALLOCATION", "*", "1").size(), stored ? 1 : 0);
      if (stored) continue;
      EXPECT_EQ(f.env.prompter.messages(), QStringList{c.message});
      EXPECT_EQ(line.Energy, c.energyAfter) << c.message.toStdString();
      EXPECT_EQ(line.Number, c.numberAfter) << c.message.toStdString();
    }
  }
}

TEST(AllocationWriters, InsertNumbersNewLinesFromZero) {
  Fixture f;
  AllocationLine a = Line("A");
  AllocationLine b = Line("B");
  a.LineNo = 9;
  EXPECT_TRUE(insertintoCustomerAllocation(f.s, " NO ", "TWO ", a));
  f.s.EconomicsEnabled = false;
  EXPECT_TRUE(insertintoCustomerAllocation(f.s, "NO", "TWO", b));
  EXPECT_TRUE(insertintoCustomerAllocation(f.s, "NO", "ONE", b));
  EXPECT_EQ(a.LineNo, 9);
  EXPECT_EQ(f.rows("CUSTOMERALLOCATION", kLineColumns, "CASEID DESC, LINENO"),
            (QStringList{"NO|TWO|0|A|2|2.5|250|2004|12.5", "NO|TWO|1|B|2|2.5|250|2004|<null>",
                         "NO|ONE|0|B|2|2.5|250|2004|<null>"}));
}

TEST(AllocationWriters, UpdateFindsItsRowByNumberOrByYearAndName) {
  Fixture f;
  AllocationLine a = Line("A");
  AllocationLine b = Line("B");
  insertintoCustomerAllocation(f.s, "NO", "TWO", a);  // LINENO 0
  insertintoCustomerAllocation(f.s, "NO", "TWO", b);  // LINENO 1

  // By number; without overwrite nothing is written.
  b.LineNo = 1;
  b.Number = 300;
  EXPECT_FALSE(UpdateCustomerAllocation(f.s, "NO", 2, "TWO", b, false));
  EXPECT_TRUE(UpdateCustomerAllocation(f.s, "NO", 2, "TWO", b, true));
  // By year and name: the line takes the row's number, also when it may not overwrite it.
  AllocationLine kept = Line(" B ", 4);
  EXPECT_FALSE(UpdateCustomerAllocation(f.s, "NO", 2, "TWO", kept, false));
  EXPECT_EQ(kept.LineNo, 1);
  AllocationLine again = Line(" B ", 3);
  EXPECT_TRUE(UpdateCustomerAllocation(f.s, "NO", 2, "TWO", again, true));
  EXPECT_EQ(again.LineNo, 1);
  // No such row: a line without a number takes the next free one when LINENO 0 is taken.
  AllocationLine c = Line("C");
  EXPECT_TRUE(UpdateCustomerAllocation(f.s, "NO", 3, "TWO", c, true));
  EXPECT_EQ(c.LineNo, 2);
  // ... and LINENO 0 in a case without lines.
  AllocationLine d = Line("D");
  EXPECT_TRUE(UpdateCustomerAllocation(f.s, "NO", 1, "ONE", d, true));
  EXPECT_EQ(d.LineNo, 0);
  EXPECT_EQ(f.rows("CUSTOMERALLOCATION", "CASEID, LINENO, DESCRIPTION, LEVELID, NUMBER", "CASEID DESC, LINENO"),
            (QStringList{"TWO|0|A|2|250", "TWO|1| B |3|250", "TWO|2|C|2|250", "ONE|0|D|2|250"}));
  EXPECT_TRUE(f.env.prompter.log.empty());

  f.db.exec("DROP TABLE CUSTOMERALLOCATION");
  EXPECT_FALSE(UpdateCustomerAllocation(f.s, "NO", 1, "TWO", d, true));
  EXPECT_FALSE(insertintoCustomerAllocation(f.s, "NO", "TWO", d));
  ASSERT_EQ(f.env.prompter.messages().size(), 2);
  EXPECT_TRUE(f.env.prompter.messages()[0].startsWith("Error in UpdateCustomerAllocation: "));
  EXPECT_TRUE(f.env.prompter.messages()[1].startsWith("Error in insertintoCustomerAllocation: "));
}
