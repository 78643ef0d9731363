/*
 * Tests AddProfileKeyRows, which scans the TOTALLOADDATA curves of the named countries and adds
 * the key rows they refer to but lack: names (only when asked), tariffs, day types, seasons,
 * temperature bands and classes. It returns the number added and the bands it passed over, and
 * KeyRowsMessage turns that result into the user's message. A band whose range overlaps a band
 * already in its season is skipped and reported as "id (season)".
 */
#include "customertypes/key_rows.h"

#include "customertypes_fixture.h"

namespace kw::test {
namespace {

using customertypes::AddProfileKeyRows;
using customertypes::KeyRowsMessage;

class KeyRowsTest : public CustomerTypesFixture {
 protected:
  // HOUSE1 already has a name with its own class, while H1ABC's curves have none; band ids such as
  // "-5:10" carry their own low and high temperatures.
  KeyRowsTest() {
    f.addTotalloadName("HOUSE1", "T1", {{"TOTALLOADCLASSID", "OWN"}, {"NAME", "Own name"}});
    AddRow(db(), "TOTALLOADCLASS", {{"COUNTRYID", "NO"}, {"TOTALLOADCLASSID", "HOUS"}, {"NAME", "Houses"}});
    AddRow(db(), "TARIFF", {{"COUNTRYID", "NO"}, {"TARIFFID", "T1"}, {"TARNAME", "Tariff one"}});
    f.addTempBand("COLD", "WINTER", -50, 0, -10);
    f.addProfile("HOUSE1", "T1", "WORK", "WINTER", "COLD", "B", {1});
    f.addProfile("H1ABC", "T1", "WORK", "WINTER", "-5:10", "B", {1});
    f.addProfile("H1ABC", "T1", "WORK", "WINTER", "-5:10", "A", {1});
    f.addProfile("H1ABC", "*", "SAT", "SUMMER", "*", "B", {1});
    f.addProfile("H1ABC", "*", "SAT", "SUMMER", "5:20", "B", {1});
    f.addProfile("H1ABC", "*", "SAT", "SUMMER", "10:30", "B", {1});
    // Another country's profiles are left alone unless it is named.
    AddRow(db(), "TOTALLOADDATA",
           {{"COUNTRYID", "SE"},
            {"CUSTOMERID", "S1"},
            {"TARIFFID", "T1"},
            {"DAYTYPEID", "WORK"},
            {"SEASONID", "WINTER"},
            {"TYPE", "B"},
            {"TEMPBANDID", "*"}});
  }
};

TEST_F(KeyRowsTest, AddsWhatIsMissingOnceAndLeavesWhatExists) {
  const auto added = AddProfileKeyRows(s(), {"NO"}, true, s().Case.CurrentCalendarId);
  ASSERT_TRUE(added.Done);
  // New names take the class H1AB from the id, the id as NAME and a single space as DATABASE; the
  // existing HOUSE1 row is unchanged.
  EXPECT_EQ(rows("SELECT CUSTOMERID, TARIFFID, TOTALLOADCLASSID, NAME, DATABASE FROM TOTALLOADNAME ORDER BY 1, 2"),
            (QStringList{"H1ABC|*|H1AB|H1ABC| ", "H1ABC|T1|H1AB|H1ABC| ", "HOUSE1|T1|OWN|Own name|"}));
  // The "*" tariff used by curves is added with "*" as its name.
  EXPECT_EQ(rows("SELECT TARIFFID, TARNAME FROM TARIFF ORDER BY 1"), (QStringList{"*|*", "T1|Tariff one"}));
  EXPECT_EQ(rows("SELECT DAYTYPEID FROM DAYTYPEDEF ORDER BY 1"), (QStringList{"SAT", "WORK"}));
  EXPECT_EQ(rows("SELECT CALID, SEASONID, NAME FROM SEASONDEF ORDER BY 2"),
            (QStringList{"CAL|SUMMER|SUMMER", "CAL|WINTER|WINTER"}));
  // -5:10 overlaps COLD (-50 to 0) of WINTER; of SUMMER's, 5:20 overlaps 10:30, added first.
  EXPECT_EQ(rows("SELECT SEASONID, TEMPBANDID, TLOW, THIGH, TYPICALTEMP FROM TEMPBAND ORDER BY 1, 2"),
            (QStringList{"SUMMER|10:30|10|30|0", "WINTER|COLD|-50|0|-10"}));
  EXPECT_EQ(rows("SELECT TOTALLOADCLASSID, NAME FROM TOTALLOADCLASS ORDER BY 1"),
            (QStringList{"H1AB|H1AB", "HOUS|Houses"}));
  // Two names, one tariff, two day types, two seasons, one band, one class.
  EXPECT_EQ(added.Count, 9);
  // The skipped bands are listed with SUMMER's before WINTER's.
  EXPECT_EQ(added.SkippedBands, (QStringList{"5:20 (SUMMER)", "-5:10 (WINTER)"}));
  EXPECT_EQ(KeyRowsMessage(added),
            "9 rows added in TOTALLOADNAME, TARIFF, DAYTYPEDEF, SEASONDEF and TEMPBAND tables.\n"
            "Temperature bands not added, as they overlap a band of their season: 5:20 (SUMMER), -5:10 (WINTER)");
  // SE was not named, so none of its key rows were added.
  EXPECT_EQ(count("TARIFF WHERE COUNTRYID = 'SE'"), 0);

  // A second pass finds nothing to add; without names no TOTALLOADNAME row is added.
  EXPECT_EQ(AddProfileKeyRows(s(), {"NO"}, true, s().Case.CurrentCalendarId).Count, 0);
  const auto other = AddProfileKeyRows(s(), {"SE"}, false, s().Case.CurrentCalendarId);
  // SE's curve gets four key rows of its own, but no name row (names are off) and no band row for
  // its "*" band.
  EXPECT_EQ(other.Count, 4);
  EXPECT_EQ(count("TOTALLOADNAME WHERE COUNTRYID = 'SE'"), 0);
  EXPECT_EQ(count("TEMPBAND WHERE COUNTRYID = 'SE'"), 0);
}

TEST_F(KeyRowsTest, TheFirstBandOfASeasonTakesItsIdsRange) {
  // With no bands stored, the first band met in each season is added with the range read from its
  // id.
  db().exec("DELETE FROM TEMPBAND");
  const auto added = AddProfileKeyRows(s(), {"NO"}, false, s().Case.CurrentCalendarId);
  EXPECT_EQ(rows("SELECT SEASONID, TEMPBANDID, TLOW, THIGH FROM TEMPBAND ORDER BY 1, 2"),
            (QStringList{"SUMMER|10:30|10|30", "WINTER|-5:10|-5|10"}));
  // WINTER's -5:10 is now added first, so COLD is the band skipped, the reverse of the previous
  // test.
  EXPECT_EQ(added.SkippedBands, (QStringList{"5:20 (SUMMER)", "COLD (WINTER)"}));
}

}  // namespace
}  // namespace kw::test
