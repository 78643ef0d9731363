#include "enduses/custenduse.h"

#include "enduses_fixture.h"
#include "session/text.h"

namespace kw::test {
namespace {

class CustEndUseTest : public EndUsesFixture {};

// A name row is added with the calendar "1 season" and later updated; the name keeps its
// apostrophe, and the names are found without regard to case and blanks around the ids.
TEST_F(CustEndUseTest, NameRowsAreAddedThenUpdated) {
  enduses::StoreEndUseName(s(), "NO", "C1", "HEAT ", "O'Hara's heater", "HEAT");
  EXPECT_EQ(rows("SELECT COUNTRYID, CUSTOMERID, ENDUSEID, NAME, ENDUSECLASSID, CALENDAR FROM ENDUSENAME"),
            QStringList{"NO|C1|HEAT|O'Hara's heater|HEAT|1 season"});
  AddRow(db(), "ENDUSENAME", {{"COUNTRYID", "NO"}, {"CUSTOMERID", "C1"}, {"ENDUSEID", "LAMP"}, {"CALENDAR", "CAL"}});
  enduses::StoreEndUseName(s(), "NO", "c1", "lamp", "Lamps", "LIGT");
  EXPECT_EQ(rows("SELECT ENDUSEID, NAME, ENDUSECLASSID, CALENDAR FROM ENDUSENAME ORDER BY ENDUSEID"),
            (QStringList{"HEAT|O'Hara's heater|HEAT|1 season", "LAMP|Lamps|LIGT|CAL"}));

  enduses::EndUseNames names;
  names.Read(s(), "NO");
  EXPECT_EQ(names.Find(" c1", "heat").Name, "O'Hara's heater");
  EXPECT_EQ(names.Find("C1", "LAMP").ClassId, "LIGT");
  EXPECT_FALSE(names.Find("C2", "LAMP").Found);
}

TEST_F(CustEndUseTest, DeletingALinkKeepsTheNameAndProfiles) {
  AddRow(db(), "CUSTENDUSE", {{"CUSTOMERID", "C1"}, {"ENDUSEID", "HEAT"}, {"MULTIPLE", 1}});
  AddRow(db(), "CUSTENDUSE", {{"CUSTOMERID", "C2"}, {"ENDUSEID", "HEAT"}, {"MULTIPLE", 1}});
  enduses::StoreEndUseName(s(), "NO", "C1", "HEAT", "Heat", "HEAT");
  f.addEnduseProfile("HEAT", "C1", "*", "*", "*", "B", Ramp(24));
  EXPECT_EQ(enduses::DeleteCustEndUse(s(), "HEAT", "C1"), 1);
  EXPECT_EQ(session::RecordsDeletedMessage(1), " 1 records deleted.");
  EXPECT_EQ(rows("SELECT CUSTOMERID FROM CUSTENDUSE"), QStringList{"C2"});
  EXPECT_EQ(count("ENDUSENAME"), 1);
  EXPECT_EQ(count("ENDUSEDATA"), 1);
}

// The check lists the load types of the calendar without a plane-B curve of the end use.
TEST_F(CustEndUseTest, CheckListsTheLoadTypesWithoutACurve) {
  f.addStandardCalendar();
  f.addEnduseProfile("HEAT", "C1", "*", "*", "*", "B", Ramp(24));
  f.addEnduseProfile("HEAT", "C1", "*", "WINTER", "COLD", "B", Ramp(24));
  f.addEnduseProfile("HEAT", "C1", "*", "WINTER", "MILD", "A", Ramp(24));
  EXPECT_EQ(enduses::MissingEndUseProfiles(s(), "HEAT", "C1"),
            "COUNTRYID\tENDUSEID\tDAYTYPEID\tSEASONID\tDATATYPEID\tCUSTOMERID\tTEMPBANDID\tENVID\tTECHID\r\n"
            "NO\tHEAT\tSATURDAY\tWINTER\tB\tC1\tMILD\t\t\r\n"
            "NO\tHEAT\tSUNDAY\tWINTER\tB\tC1\tMILD\t\t\r\n"
            "NO\tHEAT\tWORKDAY\tWINTER\tB\tC1\tMILD\t\t\r\n");
  f.addEnduseProfile("HEAT", "C1", "*", "*", "MILD", "B", Ramp(24));
  EXPECT_EQ(enduses::MissingEndUseProfiles(s(), "HEAT", "C1"), "No missing profiles.");

  // Without a default day type there is no calendar to check against.
  db().exec("UPDATE DAYTYPEDEF SET \"Default\" = 0");
  EXPECT_FALSE(enduses::MissingEndUseProfiles(s(), "HEAT", "C1"));
  EXPECT_FALSE(prompter().messages().isEmpty());
}

}  // namespace
}  // namespace kw::test
