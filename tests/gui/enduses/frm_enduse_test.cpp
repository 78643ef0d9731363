#include "gui/enduses/frm_enduse.h"

#include <QKeyEvent>

#include "enduses_windows.h"
#include "session/cell_validation.h"
#include "session/text_file.h"

namespace kw::test {
namespace {

using gui::enduses::frmEndUse;

constexpr int kFirstInterval = 6;

class FrmEndUseTest : public EndUseWindows {};

TEST_F(FrmEndUseTest, ShowsTheEndUsesCurvesUnderHourCaptions) {
  frmEndUse* w = OpenEditor("HEAT", "C1");
  EXPECT_EQ(w->windowTitle(), "End-use data");
  auto* g = w->TDBGRID6;
  ASSERT_EQ(g->ColumnCount(), 6 + 24);
  QStringList captions;
  for (int c = 0; c < g->ColumnCount(); ++c) captions << g->Caption(c);
  EXPECT_EQ(captions.mid(0, 8),
            (QStringList{"ENDUSEID", "CUSTOMERID", "DAYTYPEID", "SEASONID", "TYPE", "TEMPBANDID", "H-01", "H-02"}));
  EXPECT_EQ(captions.last(), "H-24");
  EXPECT_EQ(ColumnTexts(g, "ENDUSEID"), (QStringList{"HEAT", "HEAT", "HEAT"}));
  EXPECT_EQ(g->FilterText(0), "HEAT");
  EXPECT_EQ(g->FilterText(1), "C1");
  EXPECT_FALSE(w->MnuImportSpecial->isVisible());
  EXPECT_FALSE(w->MnuSaveAs->isVisible());
  // The quarter-hour lamps at 24 intervals: each hour the mean of its quarters, shown in whole watts.
  TypeFilter(g, 0, "LA");
  ASSERT_EQ(g->RowCount(), 1);
  EXPECT_EQ(g->Text(0, kFirstInterval), "6");
  EXPECT_EQ(g->Text(0, kFirstInterval + 23), "374");
  w->ShowSql();
  EXPECT_EQ(prompter().messages(),
            QStringList{"Last used SQL QUERY: SELECT * FROM ENDUSEDATA WHERE \"COUNTRYID\" = 'NO'"});
}

// Filters are the starts of the key texts, band included; an empty bar shows the country's rows,
// and a filter that matches nothing (a quote in it too) leaves the rows as they were.
TEST_F(FrmEndUseTest, FiltersTyped) {
  f.addEnduseProfile("HEAT", "C2", "WORK", "WINTER", "COLD", "B", Ramp(24));
  auto* g = OpenEditor("HEAT", "C1")->TDBGRID6;
  TypeFilter(g, 0, "");
  TypeFilter(g, 1, "");
  EXPECT_EQ(g->RowCount(), 5);
  TypeFilter(g, 5, "CO");
  EXPECT_EQ(ColumnTexts(g, "CUSTOMERID"), QStringList{"C2"});
  TypeFilter(g, 1, "O'");
  EXPECT_EQ(ColumnTexts(g, "CUSTOMERID"), QStringList{"C2"});
  EXPECT_EQ(g->FilterText(1), "O'");
  EXPECT_TRUE(prompter().log.empty()) << Lines(prompter().texts());
}

// An edited row is stored at once; a new row gets the editor's end use, "*" and plane B.
TEST_F(FrmEndUseTest, EditedAndNewRowsAreStored) {
  auto* g = OpenEditor("HEAT", "C1")->TDBGRID6;
  const int b = static_cast<int>(ColumnTexts(g, "TYPE").indexOf("B"));
  ASSERT_TRUE(g->SetText(b, kFirstInterval, "12,5"));
  ASSERT_TRUE(g->CommitPendingRow());
  EXPECT_NEAR(endUseCurve("HEAT", "C1", "WORK", "WINTER", "B", "*")->at(0), 12.5, 0.01);
  EXPECT_FALSE(g->SetText(b, kFirstInterval + 1, "abc"));
  EXPECT_EQ(prompter().messages(), QStringList{session::kInvalidCellMessage});

  const int fresh = g->RowCount();
  ASSERT_TRUE(g->SetText(fresh, kFirstInterval + 2, "7"));
  ASSERT_TRUE(g->CommitPendingRow());
  ASSERT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->Text(3, 0), "HEAT");
  EXPECT_EQ(g->Text(3, Column(g, "TYPE")), "B");
  std::vector<float> seven(24, 0);
  seven[2] = 7;
  ExpectCurve(endUseCurve("HEAT", "", "*", "*", "B", "*"), seven);
}

// A key change moves the row and "Show Sql" shows the delete of its old keys; onto another stored
// row's keys it asks first, and No keeps both.
TEST_F(FrmEndUseTest, KeyChangesWithAndWithoutCollision) {
  frmEndUse* w = OpenEditor("HEAT", "C1");
  auto* g = w->TDBGRID6;
  const int a = static_cast<int>(ColumnTexts(g, "TYPE").indexOf("A"));
  ASSERT_TRUE(g->SetText(a, Column(g, "TYPE"), "B"));
  prompter().answer(Button::No);
  ASSERT_TRUE(g->CommitPendingRow());
  EXPECT_EQ(prompter().questions(),
            QStringList{"A profile is stored under NO/HEAT/C1/WORK/WINTER/B/* already. Replace it with this row?"});
  EXPECT_EQ(g->Text(a, Column(g, "TYPE")), "A");
  ExpectCurve(endUseCurve("HEAT", "C1", "WORK", "WINTER", "A", "*"), Ramp(24, -10, 0));

  prompter().clearLog();
  ASSERT_TRUE(g->SetText(a, Column(g, "TEMPBANDID"), "COLD"));
  ASSERT_TRUE(g->CommitPendingRow());
  EXPECT_TRUE(prompter().log.empty()) << Lines(prompter().texts());
  EXPECT_FALSE(endUseCurve("HEAT", "C1", "WORK", "WINTER", "A", "*"));
  ExpectCurve(endUseCurve("HEAT", "C1", "WORK", "WINTER", "A", "COLD"), Ramp(24, -10, 0));
  EXPECT_EQ(w->LastStatement(),
            "DELETE FROM ENDUSEDATA WHERE \"COUNTRYID\" = 'NO' AND \"ENDUSEID\" = 'HEAT' AND \"CUSTOMERID\" = 'C1' AND "
            "\"DAYTYPEID\" = 'WORK' AND \"SEASONID\" = 'WINTER' AND \"TYPE\" = 'A' AND \"TEMPBANDID\" = '*'");
}

// Delete asks first; the Delete key asks the same.
TEST_F(FrmEndUseTest, DeleteAfterItsQuestion) {
  frmEndUse* w = OpenEditor("HEAT", "C1");
  auto* g = w->TDBGRID6;
  g->SetCurrentCell(0, 0);
  const QString type = g->Text(0, Column(g, "TYPE"));
  prompter().answer(Button::Cancel);
  w->MnuDelete->trigger();
  EXPECT_EQ(prompter().questions(), QStringList{"Do you really want to delete current row"});
  EXPECT_EQ(count("ENDUSEDATA"), 4);
  prompter().answer(Button::Ok);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(g->view(), &del);
  EXPECT_EQ(prompter().questions().size(), 2);
  EXPECT_EQ(count("ENDUSEDATA"), 3);
  EXPECT_FALSE(endUseCurve("HEAT", "C1", "WORK", "WINTER", type, "*"));
  EXPECT_EQ(g->RowCount(), 2);
}

// Copy puts the rows under their captions; Paste imports them back and runs Update.
TEST_F(FrmEndUseTest, CopyThenPaste) {
  frmEndUse* w = OpenEditor("HEAT", "C1");
  const QStringList before = storedEndUseCurves();
  w->MnuCopy->trigger();
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith(
      "ENDUSEID\tCUSTOMERID\tDAYTYPEID\tSEASONID\tTYPE\tTEMPBANDID\tH-01\tH-02\t"));
  db().exec("DELETE FROM ENDUSEDATA WHERE ENDUSEID = 'HEAT'");
  prompter().answer(Button::No).answer(Button::Yes).answer(Button::Ok);
  w->MnuPaste->trigger();
  EXPECT_EQ(prompter().questions(), (QStringList{"Overwrite existing records in the database?", "Save all changes?",
                                                 "Update all dependent tables according to the Imported profiles?"}));
  // The band "*" of the winter is the one key row missing.
  EXPECT_EQ(Lines(prompter().messages()),
            Lines({"3 records are updated in ENDUSEDATA",
                   "1 rows added in TARIFF, DAYTYPEDEF, SEASONDEF and TEMPBAND tables."}));
  EXPECT_EQ(Lines(storedEndUseCurves()), Lines(before));
  EXPECT_EQ(w->TDBGRID6->RowCount(), 3);
}

// A paste of two countries' profiles adds the key rows each country lacks, while the current
// country stays: Norway's band "*" of the winter, and Sweden's day type, season and band.
TEST_F(FrmEndUseTest, PastedProfilesOfAnotherCountryGetTheirKeyRows) {
  frmEndUse* w = OpenEditor("HEAT", "C1");
  QApplication::clipboard()->setText(
      "COUNTRYID\tENDUSEID\tDAYTYPEID\tSEASONID\tTYPE\tCUSTOMERID\tTEMPBANDID\tINTERVALS\t1\r\n"
      "NO\tHEAT\tWORK\tWINTER\tB\tC2\t*\t1\t5\r\n"
      "SE\tHEAT\tHOLI\tSUMMER\tB\tC2\t5:20\t1\t6\r\n");
  prompter().answer(Button::No).answer(Button::Yes).answer(Button::Ok);
  w->MnuPaste->trigger();
  EXPECT_EQ(Lines(prompter().messages()),
            Lines({"2 records are updated in ENDUSEDATA",
                   "4 rows added in TARIFF, DAYTYPEDEF, SEASONDEF and TEMPBAND tables."}));
  EXPECT_EQ(rows("SELECT DAYTYPEID FROM DAYTYPEDEF WHERE COUNTRYID = 'SE'"), QStringList{"HOLI"});
  EXPECT_EQ(rows("SELECT SEASONID, CALID FROM SEASONDEF WHERE COUNTRYID = 'SE'"), QStringList{"SUMMER|CAL"});
  EXPECT_EQ(rows("SELECT TEMPBANDID, SEASONID FROM TEMPBAND WHERE COUNTRYID = 'SE'"), QStringList{"5:20|SUMMER"});
  EXPECT_EQ(s().Case.CurrentCountryId, "NO");
}

TEST_F(FrmEndUseTest, ExportWritesTheCountrysRows) {
  frmEndUse* w = OpenEditor("HEAT", "C1");
  const QString path = f.env.path("export.txt");
  prompter().answer(Button::Ok).answerFile(path);
  w->MnuExport->trigger();
  EXPECT_EQ(prompter().questions(), QStringList{"A copy of all data in the table ENDUSEDATA will be made."});
  EXPECT_EQ(prompter().fileRequests.at(0).initialName, "ENDUSEDATA.TXT");
  const QStringList lines = session::ReadTextFile(path).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(
      lines[0].startsWith("COUNTRYID\tENDUSEID\tDAYTYPEID\tSEASONID\tTYPE\tCUSTOMERID\tTEMPBANDID\tINTERVALS\t1\t"));
}

// Export, then Import of what it wrote, gives back every stored value to the last bit, also under
// a decimal comma: each value is written with the digits that read back as its float. Rows stored
// at quarter hours in this hourly case come back so too, not as their hourly means.
TEST_F(FrmEndUseTest, ExportThenImportGivesBackEveryStoredValue) {
  const LocaleGuard comma(kDecimalComma);
  unsigned seed = 0;
  for (const int intervals : {24, 96}) {
    SCOPED_TRACE(intervals);
    db().exec("DELETE FROM ENDUSEDATA");
    for (const char* use : {"HEAT", "LAMP", "FAN"}) {
      for (const char* plane : {"A", "B", "S"}) {
        f.addEnduseProfile(use, "C1", "WORK", "WINTER", "*", plane, Jagged(intervals, ++seed));
        f.addEnduseProfile(use, "C2", "WORK", "WINTER", "COLD", plane, Jagged(intervals, ++seed));
      }
    }
    // The float whose shortest text, read through the nearest double, rounds to its neighbour.
    std::vector<float> tiny(static_cast<size_t>(intervals), 0);
    tiny[5] = 0x1.5c87fap-84f;
    f.addEnduseProfile("TINY", "C1", "WORK", "WINTER", "*", "B", tiny);
    const QStringList before = storedRows("ENDUSEDATA");
    frmEndUse* w = OpenEditor("HEAT", "C1");
    const QString path = f.env.path(QString("export%1.txt").arg(intervals));
    prompter().clearLog();
    prompter().answer(Button::Ok).answerFile(path);
    w->MnuExport->trigger();
    EXPECT_EQ(prompter().messages(), QStringList{"Text written to file " + path});

    db().exec("DELETE FROM ENDUSEDATA");
    prompter().clearLog();
    prompter().answer(Button::No).answerFile(path).answer(Button::Yes).answer(Button::Cancel);
    w->MnuImport->trigger();
    EXPECT_EQ(prompter().messages(), QStringList{"19 records are updated in ENDUSEDATA"});
    EXPECT_EQ(Lines(storedRows("ENDUSEDATA")), Lines(before));
  }
}

// A case of quarter hours: hourly rows show their power in four columns each, and are stored as
// shown; a row stored finer than an hourly case asks before it is stored coarser.
class QuarterHourEndUseEditorTest : public EndUseWindows {
 protected:
  QuarterHourEndUseEditorTest() : EndUseWindows({{"INTEGRATIONPERIOD", 15}}) {}
};

TEST_F(QuarterHourEndUseEditorTest, HourlyRowsShowAndStoreTheirPower) {
  auto* g = OpenEditor("HEAT", "C1")->TDBGRID6;
  ASSERT_EQ(g->ColumnCount(), 6 + 96);
  EXPECT_EQ(g->Caption(kFirstInterval), "H-01/1");
  EXPECT_EQ(g->Caption(kFirstInterval + 5), "H-02/2");
  EXPECT_EQ(g->Caption(g->ColumnCount() - 1), "H-24/4");
  const int b = static_cast<int>(ColumnTexts(g, "TYPE").indexOf("B"));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g->Text(b, kFirstInterval + i), i < 4 ? "100" : "110") << i;
  ASSERT_TRUE(g->SetText(b, g->ColumnCount() - 1, "30"));
  ASSERT_TRUE(g->CommitPendingRow());
  const auto stored = endUseCurve("HEAT", "C1", "WORK", "WINTER", "B", "*");
  ASSERT_EQ(stored->size(), 96u);
  EXPECT_NEAR(stored->at(4), 110, 0.01);
  EXPECT_NEAR(stored->at(95), 30, 0.01);
}

TEST_F(FrmEndUseTest, StoringAFinerRowCoarserAsks) {
  auto* g = OpenEditor("LAMP", "C1")->TDBGRID6;
  ASSERT_TRUE(g->SetText(0, kFirstInterval, "1"));
  prompter().answer(Button::No);
  ASSERT_TRUE(g->CommitPendingRow());
  EXPECT_EQ(prompter().questions(),
            QStringList{"The profile NO/LAMP/C1/WORK/WINTER/B/* is stored with 96 values a day. Store it with the "
                        "case's 24 values a day? The finer values are lost."});
  ExpectCurve(endUseCurve("LAMP", "C1", "WORK", "WINTER", "B", "*"), Ramp(96, 0, 4), 0.01f);
}

}  // namespace
}  // namespace kw::test
