/*
 * Tests the end-use editor rows: stored ENDUSEDATA curves are read at the case's intervals,
 * filtered by key cells, and written back as new, edited or moved rows. The fixture stores an
 * hourly B row and a quarter-hour S row of HEAT for C1, and Row fetches one plane's single row
 * through QueryProfileRows. CommitEndUseRow returns Stored or Kept and asks the prompter before it
 * replaces another stored row. The last test checks StatementText, which writes bound values into
 * SQL text.
 */
#include "enduses/enduse_rows.h"

#include "enduses/enduse_text.h"
#include "enduses_fixture.h"

namespace kw::test {
namespace {

using customertypes::EditorProfile;
using customertypes::ProfileKeys;
using enduses::CommitEndUseRow;
using enduses::EndUseTable;
using enduses::RowCommit;

// A quarter-hour case with an hourly row and a quarter-hour row of end use HEAT.
class EndUseRowsTest : public EndUsesFixture {
 protected:
  // A period of 15 minutes gives 96 intervals a day, the count that Row asks for by default.
  EndUseRowsTest() : EndUsesFixture({{"INTEGRATIONPERIOD", 15}}) {
    // The B row is stored hourly with the values 1, 2, … 24.
    f.addEnduseProfile("HEAT", "C1", "WORK", "WINTER", "*", "B", Ramp(24, 1, 1));
    // The S row is stored at quarter hours with the values 0 … 95; averaged to hours, hour h gives
    // 4h + 1.5 (hour 1: (4+5+6+7)/4 = 5.5).
    f.addEnduseProfile("HEAT", "C1", "WORK", "WINTER", "*", "S", Ramp(96, 0, 1));
  }
  EditorProfile Row(const QString& plane, int intervals = 96) {
    const auto rows =
        customertypes::QueryProfileRows(s(), EndUseTable(), session::Where().eq("TYPE", plane), intervals).Rows;
    // The plane filter alone picks a single row, because the fixture stores one row for each
    // plane.
    EXPECT_EQ(rows.size(), 1u);
    return rows.at(0);
  }
};

// Hourly values stay power at quarter hours, quarter hours are averaged to hours; the cells hold
// the values with the fewest digits that read back.
TEST_F(EndUseRowsTest, RowsAreShownAtTheCasesIntervalsKeepingPower) {
  // The stored 24 hours are spread over 96 quarters, each hour's power repeated four times:
  // quarter 9 lies in hour 2 and holds 3.
  const EditorProfile hourly = Row("B");
  EXPECT_EQ(hourly.StoredIntervals, 24);
  for (int i = 0; i < 96; ++i) EXPECT_NEAR(hourly.Values[i], 1 + i / 4, 1e-3) << i;
  // Six key cells come first, then the values; the first two quarters both come from hour 1, so
  // both read "1".
  EXPECT_EQ(customertypes::EditorCells(hourly).mid(0, 8),
            (QStringList{"HEAT", "C1", "WORK", "WINTER", "B", "*", "1", "1"}));
  const EditorProfile hours = Row("S", 24);
  for (int h = 0; h < 24; ++h) EXPECT_NEAR(hours.Values[h], 4 * h + 1.5, 1e-3) << h;
  EXPECT_EQ(enduses::EndUseKeyCaptions(),
            (QStringList{"ENDUSEID", "CUSTOMERID", "DAYTYPEID", "SEASONID", "TYPE", "TEMPBANDID"}));
}

// Every key cell filters, the band too, by the start of the value; a quote is only a character.
TEST_F(EndUseRowsTest, EveryKeyFilters) {
  // The interval column H-01/1 adds no condition, so the three key cells give three; CUSTOMERID
  // "O'H" matches no row, and its quote does not break the query.
  const session::Where w = enduses::EndUseFilter({{"TEMPBANDID", "TEMPBANDID", "*"},
                                                  {"ENDUSEID", "ENDUSEID", "he"},
                                                  {"H-01/1", "H-01/1", "7"},
                                                  {"CUSTOMERID", "CUSTOMERID", "O'H"}});
  EXPECT_EQ(w.conditions().size(), 3u);
  const auto rows = customertypes::QueryProfileRows(s(), EndUseTable(), w, 96);
  EXPECT_TRUE(rows.Rows.empty());
  // The lower-case "he" finds both HEAT rows, so the start of the value is matched without regard
  // to case.
  EXPECT_EQ(
      customertypes::QueryProfileRows(s(), EndUseTable(), enduses::EndUseFilter({{"ENDUSEID", "ENDUSEID", "he"}}), 96)
          .Rows.size(),
      2u);
  EXPECT_TRUE(enduses::EndUseFilter({{"TYPE", "TYPE", ""}}).empty()) << "an empty bar shows every row";
}

TEST_F(EndUseRowsTest, ANewRowGetsTheEditorsEndUseAndWildcards) {
  EditorProfile fresh;
  fresh.Values = Ramp(96);
  // A null previous row makes this a new row: the keys are the country NO, the editor's end use,
  // and wildcards with plane B.
  EXPECT_EQ(CommitEndUseRow(s(), nullptr, fresh, "LAMP"), RowCommit::Stored);
  EXPECT_EQ(fresh.Keys.Text(), "NO/LAMP//*/*/B/*") << "an empty customer type stays empty";
  ExpectCurve(endUseCurve("LAMP", "", "*", "*", "B", "*"), Ramp(96));
  EXPECT_TRUE(prompter().log.empty());
}

// An edited hourly row is stored as shown, at the case's intervals.
TEST_F(EndUseRowsTest, AnEditedRowIsStoredAsShown) {
  const EditorProfile stored = Row("B");
  EditorProfile edited = stored;
  edited.Values[0] = 12.5f;
  // The edit replaces the stored row in place, so the table still holds two rows.
  EXPECT_EQ(CommitEndUseRow(s(), &stored, edited, "HEAT"), RowCommit::Stored);
  std::vector<float> shown = stored.Values;
  shown[0] = 12.5f;
  ExpectCurve(endUseCurve("HEAT", "C1", "WORK", "WINTER", "B", "*"), shown);
  EXPECT_EQ(count("ENDUSEDATA"), 2);
}

// A key change moves the row; onto another stored row's keys it asks first, No keeping both.
TEST_F(EndUseRowsTest, AKeyChangeMovesTheRowAndAsksBeforeReplacing) {
  const EditorProfile stored = Row("B");
  EditorProfile moved = stored;
  moved.Keys[ProfileKeys::Band] = "1";
  // Changing the band deletes the row under its old keys and stores it under band 1.
  EXPECT_EQ(CommitEndUseRow(s(), &stored, moved, "HEAT"), RowCommit::Stored);
  EXPECT_FALSE(endUseCurve("HEAT", "C1", "WORK", "WINTER", "B", "*"));
  EXPECT_TRUE(endUseCurve("HEAT", "C1", "WORK", "WINTER", "B", "1"));
  // The delete statement names all seven stored keys, with their values written into the text.
  EXPECT_EQ(enduses::EndUseDeleteStatement(s(), stored.Keys),
            "DELETE FROM ENDUSEDATA WHERE \"COUNTRYID\" = 'NO' AND \"ENDUSEID\" = 'HEAT' AND \"CUSTOMERID\" = 'C1' AND "
            "\"DAYTYPEID\" = 'WORK' AND \"SEASONID\" = 'WINTER' AND \"TYPE\" = 'B' AND \"TEMPBANDID\" = '*'");

  const EditorProfile onto = Row("S", 96);
  EditorProfile collide = onto;
  // "b" and "1 " meet the B/1 row moved above, so the key match ignores case and trailing blanks,
  // while the question quotes the keys as they were typed.
  collide.Keys[ProfileKeys::Type] = "b";
  collide.Keys[ProfileKeys::Band] = "1 ";
  prompter().answer(Button::No);
  EXPECT_EQ(CommitEndUseRow(s(), &onto, collide, "HEAT"), RowCommit::Kept);
  EXPECT_EQ(prompter().questions(),
            QStringList{"A profile is stored under NO/HEAT/C1/WORK/WINTER/b/1 already. Replace it with this row?"});
  // No leaves both rows as they were: the moved S row and the B/1 row.
  EXPECT_EQ(count("ENDUSEDATA"), 2);
  prompter().answer(Button::Yes);
  EXPECT_EQ(CommitEndUseRow(s(), &onto, collide, "HEAT"), RowCommit::Stored);
  ExpectCurve(endUseCurve("HEAT", "C1", "WORK", "WINTER", "B", "1"), Ramp(96, 0, 1));
  // Yes replaces B/1 with the S row's curve, and the S row leaves its old keys, so one row is
  // left.
  EXPECT_EQ(count("ENDUSEDATA"), 1);
}

TEST(StatementText, WritesTheBoundValuesIn) {
  // Four values fill four placeholders; the '?' inside the quoted ESCAPE literal is not one.
  // Strings are quoted with their apostrophe doubled, the number is written plain, and a null
  // QVariant becomes NULL.
  EXPECT_EQ(enduses::StatementText("SELECT * FROM T WHERE A = ? AND B LIKE ? ESCAPE '?' AND C = ? AND D = ?",
                                   {QString("O'Hara"), QString("x%"), 2.5, QVariant()}),
            "SELECT * FROM T WHERE A = 'O''Hara' AND B LIKE 'x%' ESCAPE '?' AND C = 2.5 AND D = NULL");
}

}  // namespace
}  // namespace kw::test
