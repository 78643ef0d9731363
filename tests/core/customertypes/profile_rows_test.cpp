#include "customertypes/profile_rows.h"

#include "customertypes_fixture.h"
#include "session/cell_validation.h"

namespace kw::test {
namespace {

using customertypes::CommitProfileRow;
using customertypes::EditorProfile;
using customertypes::IntervalCaptions;
using customertypes::ProfileKeys;
using customertypes::QueryProfileRows;
using customertypes::RowCommit;

TEST(ProfileRows, IntervalCaptionsFollowTheCasesResolution) {
  const QStringList hourly = IntervalCaptions(24);
  EXPECT_EQ(hourly.size(), 24);
  EXPECT_EQ(hourly.front(), "H-01");
  EXPECT_EQ(hourly.back(), "H-24");
  const QStringList half = IntervalCaptions(48);
  EXPECT_EQ(half.mid(0, 3), (QStringList{"H-01/1", "H-01/2", "H-02/1"}));
  EXPECT_EQ(half.back(), "H-24/2");
  const QStringList quarter = IntervalCaptions(96);
  EXPECT_EQ(quarter.mid(0, 5), (QStringList{"H-01/1", "H-01/2", "H-01/3", "H-01/4", "H-02/1"}));
  EXPECT_EQ(quarter.back(), "H-24/4");
  // A day that hours do not divide evenly is captioned by interval numbers.
  EXPECT_EQ(IntervalCaptions(32).mid(30), (QStringList{"31", "32"}));
}

// A quarter-hour case: hourly curves are shown (and stored) as their hourly power.
class ProfileRowsTest : public CustomerTypesFixture {
 protected:
  ProfileRowsTest() : CustomerTypesFixture({{"INTEGRATIONPERIOD", 15}}) {
    s().Selection.CurrentCustomerId = "C1";
    f.addProfile("C1", "T1", "WORK", "WINTER", "*", "B", Ramp(24, 1, 1));
    f.addProfile("C1", "T2", "WORK", "WINTER", "*", "B", Ramp(24, 50, 0));
  }
  EditorProfile Row(int index) {
    auto rows = QueryProfileRows(s(), session::Where().eq("TARIFFID", index == 0 ? "T1" : "T2"), 96).Rows;
    EXPECT_EQ(rows.size(), 1u);
    return rows.at(0);
  }
};

TEST_F(ProfileRowsTest, ShowsStoredCurvesAtTheCasesIntervalsKeepingPower) {
  f.addProfile("C9", "T1", "WORK", "WINTER", "*", "S", Ramp(96, 0, 0.25f));
  AddRow(db(), "TOTALLOADDATA",
         {{"COUNTRYID", "NO"},
          {"CUSTOMERID", "C8"},
          {"TARIFFID", "T1"},
          {"DAYTYPEID", "WORK"},
          {"SEASONID", "WINTER"},
          {"TYPE", "B"},
          {"TEMPBANDID", "*"},
          {"INTERVALS", 96},
          {"HMAX", 1},
          {"HMIN", 0},
          {"HVECTOR", QByteArray(10, 'x')}});
  const auto quarters = QueryProfileRows(s(), {}, 96);
  ASSERT_EQ(quarters.Rows.size(), 3u);
  EXPECT_EQ(quarters.Unreadable, QStringList{"NO/C8/T1/WORK/WINTER/B/*"});
  const EditorProfile& hourly = quarters.Rows[0];
  EXPECT_EQ(hourly.StoredIntervals, 24);
  for (int i = 0; i < 96; ++i) EXPECT_NEAR(hourly.Values[i], 1 + i / 4, 1e-3) << i;
  EXPECT_EQ(customertypes::EditorCells(hourly).mid(0, 8),
            (QStringList{"C1", "T1", "WORK", "WINTER", "B", "*", "1", "1"}));
  // The cells hold each value whole: read back, they give the same floats, also the one whose
  // shortest text rounds the other way when read through a double first.
  EditorProfile exact = hourly;
  exact.Values = {1.52287352f, 899.6486f, 0x1.5c87fap-84f, -3.4028235e38f};
  const EditorProfile back = customertypes::ProfileOfCells(customertypes::EditorCells(exact), 4);
  EXPECT_EQ(back.Values, exact.Values);

  // A quarter-hour curve at 24 intervals: the mean of each hour.
  const auto hours = QueryProfileRows(s(), session::Where().eq("CUSTOMERID", "C9"), 24);
  ASSERT_EQ(hours.Rows.size(), 1u);
  for (int h = 0; h < 24; ++h) EXPECT_NEAR(hours.Rows[0].Values[h], 0.375 + h, 1e-3) << h;

  // Filter cells: the keys but the band filter, each by the start of the value.
  const auto cells = std::vector<session::FilterCell>{
      {"CUSTOMERID", "CUSTOMERID", "C"}, {"TEMPBANDID", "TEMPBANDID", "x"}, {"H-01/1", "H-01/1", "7"}};
  EXPECT_EQ(customertypes::ProfileFilter(cells).sql().toStdString(), " WHERE \"CUSTOMERID\" LIKE ? ESCAPE '\\'");
  EXPECT_TRUE(customertypes::ProfileFilter({{"TYPE", "TYPE", ""}}).empty());
}

TEST_F(ProfileRowsTest, AnEditedRowIsStoredAsShown) {
  EditorProfile stored = Row(0);
  EditorProfile edited = stored;
  edited.Values[95] = 99;
  EXPECT_EQ(CommitProfileRow(s(), &stored, edited, "C1"), RowCommit::Stored);
  std::vector<float> hourly;
  for (int i = 0; i < 96; ++i) hourly.push_back(i == 95 ? 99 : 1 + i / 4);
  ExpectCurve(curve("C1", "T1", "WORK", "WINTER", "B", "*"), hourly);
  EXPECT_TRUE(prompter().log.empty());

  // A new row with empty keys: the editor's customer type, "*" and plane B.
  EditorProfile fresh;
  fresh.Values = Ramp(96);
  EXPECT_EQ(CommitProfileRow(s(), nullptr, fresh, "C1"), RowCommit::Stored);
  EXPECT_EQ(fresh.Keys.Text(), "NO/C1/*/*/*/B/*");
  ExpectCurve(curve("C1", "*", "*", "*", "B", "*"), Ramp(96));
}

// Moving a row onto the keys of another stored row asks first; No keeps both as they are.
TEST_F(ProfileRowsTest, MovingOntoAnotherRowAsks) {
  EditorProfile stored = Row(0);
  EditorProfile moved = stored;
  moved.Keys[ProfileKeys::Tariff] = "t2 ";
  prompter().answer(Button::No);
  EXPECT_EQ(CommitProfileRow(s(), &stored, moved, "C1"), RowCommit::Kept);
  EXPECT_EQ(prompter().questions(),
            QStringList{"A profile is stored under NO/C1/t2/WORK/WINTER/B/* already. Replace it with this row?"});
  ExpectCurve(curve("C1", "T1", "WORK", "WINTER", "B", "*"), Ramp(24, 1, 1));
  ExpectCurve(curve("C1", "T2", "WORK", "WINTER", "B", "*"), Ramp(24, 50, 0));

  prompter().answer(Button::Yes);
  EXPECT_EQ(CommitProfileRow(s(), &stored, moved, "C1"), RowCommit::Stored);
  EXPECT_FALSE(curve("C1", "T1", "WORK", "WINTER", "B", "*"));
  EXPECT_NEAR(curve("C1", "T2", "WORK", "WINTER", "B", "*")->at(95), 24, 1e-3);

  // Onto keys no row holds: moved without a question.
  prompter().clearLog();
  EditorProfile again = Row(1);
  EditorProfile free = again;
  free.Keys[ProfileKeys::Season] = "SUMMER";
  EXPECT_EQ(CommitProfileRow(s(), &again, free, "C1"), RowCommit::Stored);
  EXPECT_TRUE(prompter().log.empty());
  EXPECT_EQ(count("TOTALLOADDATA"), 1);
}

// An hourly case: a curve stored finer would lose its detail, so storing it asks first.
class HourlyProfileRowsTest : public CustomerTypesFixture {};

TEST_F(HourlyProfileRowsTest, StoringCoarserAsksFirst) {
  f.addProfile("C1", "T1", "WORK", "WINTER", "*", "B", Ramp(96));
  auto rows = QueryProfileRows(s(), {}, 24).Rows;
  ASSERT_EQ(rows.size(), 1u);
  EditorProfile edited = rows[0];
  prompter().answer(Button::No);
  EXPECT_EQ(CommitProfileRow(s(), &rows[0], edited, "C1"), RowCommit::Kept);
  EXPECT_EQ(prompter().questions(),
            QStringList{"The profile NO/C1/T1/WORK/WINTER/B/* is stored with 96 values a day. Store it with the "
                        "case's 24 values a day? The finer values are lost."});
  EXPECT_EQ(curve("C1", "T1", "WORK", "WINTER", "B", "*")->size(), 96u);
  prompter().answer(Button::Yes);
  EXPECT_EQ(CommitProfileRow(s(), &rows[0], edited, "C1"), RowCommit::Stored);
  EXPECT_EQ(curve("C1", "T1", "WORK", "WINTER", "B", "*")->size(), 24u);
}

TEST_F(ProfileRowsTest, IntervalsTakeNumbersOnly) {
  using session::CellVerdict;
  EXPECT_EQ(customertypes::ValidateProfileCell(s(), "H-01/1", "1,5").outcome, CellVerdict::Outcome::Accept);
  EXPECT_EQ(customertypes::ValidateProfileCell(s(), "H-01/1", "").outcome, CellVerdict::Outcome::Accept);
  const CellVerdict refused = customertypes::ValidateProfileCell(s(), "H-24/4", "abc");
  EXPECT_EQ(refused.outcome, CellVerdict::Outcome::Refuse);
  EXPECT_EQ(refused.message, session::kInvalidCellMessage);
  EXPECT_EQ(customertypes::ValidateProfileCell(s(), "TYPE", "Q").outcome, CellVerdict::Outcome::Refuse);
  EXPECT_EQ(customertypes::ValidateProfileCell(s(), "TYPE", "A").outcome, CellVerdict::Outcome::Accept);
}

TEST_F(ProfileRowsTest, DeletingRemovesTheStoredRows) {
  EXPECT_TRUE(customertypes::DeleteProfileRows(s(), {Row(0).Keys, Row(1).Keys}));
  EXPECT_EQ(count("TOTALLOADDATA"), 0);
}

}  // namespace
}  // namespace kw::test
