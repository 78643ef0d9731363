#include "gui/customertypes/frm_total_load.h"

#include "customertypes_windows.h"
#include "session/cell_validation.h"

namespace kw::test {
namespace {

using gui::customertypes::frmTotalLoad;

constexpr int kFirstInterval = 6;

class FrmTotalLoadTest : public CustomerTypeWindows {
 protected:
  // Runs the editor's Export as the user does, with OK and a file name: the lines written.
  QStringList Export(frmTotalLoad* w) {
    const QString path = f.env.path("export.txt");
    prompter().answer(Button::Ok).answerFile(path);
    w->MnuExport->trigger();
    return session::ReadTextFile(path).split("\r\n", Qt::SkipEmptyParts);
  }
};

TEST_F(FrmTotalLoadTest, ShowsTheTypesCurvesUnderHourCaptions) {
  frmTotalLoad* w = OpenEditor("C1", "T1");
  EXPECT_EQ(w->windowTitle(), "Customer data");
  auto* g = w->TDBGrid1;
  ASSERT_EQ(g->ColumnCount(), 6 + 24);
  QStringList captions;
  for (int c = 0; c < g->ColumnCount(); ++c) captions << g->Caption(c);
  EXPECT_EQ(captions.mid(0, 8),
            (QStringList{"CUSTOMERID", "TARIFFID", "DAYTYPEID", "SEASONID", "TYPE", "TEMPBANDID", "H-01", "H-02"}));
  EXPECT_EQ(captions.last(), "H-24");
  // In the order of their keys.
  EXPECT_EQ(ColumnTexts(g, "TYPE"), (QStringList{"A", "B"}));
  EXPECT_EQ(g->Text(1, kFirstInterval + 2).toStdString(), "3.00");
  EXPECT_EQ(g->FilterText(0), "C1");
  EXPECT_EQ(g->FilterText(1), "T1");
  EXPECT_FALSE(w->MnuSql->menuAction()->isVisible());
  EXPECT_TRUE(prompter().log.empty()) << prompter().texts().join("\n").toStdString();
}

// The editor opens maximised, room for every interval column; shown again while it is open, it
// keeps the state the user gave it.
TEST_F(FrmTotalLoadTest, OpensMaximised) {
  frmTotalLoad* w = OpenEditor("C1", "T1");
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->isMaximized());
  sub->showNormal();
  EXPECT_EQ(OpenEditor("C2", "T1"), w);
  EXPECT_FALSE(sub->isMaximized());
}

// Moving a row onto another stored row's keys asks; No leaves both rows as stored.
TEST_F(FrmTotalLoadTest, AKeyChangeOntoAStoredRowAsks) {
  frmTotalLoad* w = OpenEditor("C1", "T1");
  auto* g = w->TDBGrid1;
  const QStringList before = StoredCurves();
  ASSERT_TRUE(g->SetText(0, Column(g, "TYPE"), "B"));
  prompter().answer(Button::No);
  ASSERT_TRUE(g->CommitPendingRow());
  EXPECT_EQ(prompter().questions(),
            QStringList{"A profile is stored under NO/C1/T1/WORK/WINTER/B/* already. Replace it with this row?"});
  EXPECT_EQ(ColumnTexts(g, "TYPE"), (QStringList{"A", "B"}));
  EXPECT_EQ(Lines(StoredCurves()), Lines(before));

  // Onto keys no row holds: moved, and the row under its old keys is gone.
  prompter().clearLog();
  ASSERT_TRUE(g->SetText(0, Column(g, "TARIFFID"), "T2"));
  ASSERT_TRUE(g->SetText(0, Column(g, "TYPE"), "S"));
  g->CommitPendingRow();
  EXPECT_TRUE(prompter().log.empty()) << prompter().texts().join("\n").toStdString();
  EXPECT_FALSE(curve("C1", "T1", "WORK", "WINTER", "A", "*"));
  ExpectCurve(curve("C1", "T2", "WORK", "WINTER", "S", "*"), Ramp(24, -0.25f, 0.01f));
}

TEST_F(FrmTotalLoadTest, EditingChecksIntervalsAndDeletingAsks) {
  auto* g = OpenEditor("C1", "T1")->TDBGrid1;
  EXPECT_FALSE(g->SetText(1, kFirstInterval, "abc"));
  EXPECT_EQ(Lines(prompter().messages()), session::kInvalidCellMessage.toStdString());
  EXPECT_EQ(g->Text(1, kFirstInterval).toStdString(), "1.00");

  g->SelectRows({1});
  prompter().answer(Button::Yes);
  EXPECT_TRUE(g->DeleteRows());
  EXPECT_FALSE(curve("C1", "T1", "WORK", "WINTER", "B", "*"));
  EXPECT_EQ(ColumnTexts(g, "TYPE"), QStringList{"A"});
}

// The customer-type window deletes the type whose curves the editor still shows: an edit of one of
// them is refused, not stored again without its type, and the editor shows what is stored: nothing.
TEST_F(FrmTotalLoadTest, AnEditOfACurveWhoseTypeWasDeletedIsRefused) {
  gui::customertypes::FrmCustomerType* types = OpenCustomerTypes();
  frmTotalLoad* w = OpenEditor("C1", "T1");
  types->TDBGrid1->SelectRows({0});
  prompter().answer(Button::Yes);
  types->Command3->click();
  ASSERT_EQ(count("TOTALLOADDATA WHERE CUSTOMERID = 'C1' AND TARIFFID = 'T1'"), 0);

  prompter().clearLog();
  auto* g = w->TDBGrid1;
  ASSERT_EQ(g->RowCount(), 2);
  ASSERT_TRUE(g->SetText(1, kFirstInterval, "9"));
  g->CommitPendingRow();
  EXPECT_EQ(prompter().messages(),
            QStringList{"The profile NO/C1/T1/WORK/WINTER/B/* is no longer stored: it was deleted in another "
                        "window.\nThe edit is not stored."});
  EXPECT_EQ(count("TOTALLOADDATA WHERE CUSTOMERID = 'C1' AND TARIFFID = 'T1'"), 0);
  QApplication::processEvents();
  EXPECT_EQ(g->RowCount(), 0);
  EXPECT_EQ(prompter().log.size(), 1u) << Lines(prompter().texts());
}

// The filter bar filters by the start of the key texts; a cleared bar shows the whole country.
TEST_F(FrmTotalLoadTest, TheFilterBarSelectsRows) {
  auto* g = OpenEditor("C1", "T1")->TDBGrid1;
  TypeFilter(g, 0, "");
  TypeFilter(g, 1, "");
  EXPECT_EQ(g->RowCount(), 4);
  TypeFilter(g, 0, "C2");
  EXPECT_EQ(ColumnTexts(g, "CUSTOMERID"), QStringList{"C2"});
  // No row matches: the rows stay.
  TypeFilter(g, 4, "S");
  EXPECT_EQ(ColumnTexts(g, "CUSTOMERID"), QStringList{"C2"});
  // The band does not filter.
  TypeFilter(g, 4, "");
  TypeFilter(g, 5, "x");
  EXPECT_EQ(ColumnTexts(g, "CUSTOMERID"), QStringList{"C2"});
}

// The editor's copy is profile text that its paste reads back; Update adds the missing key rows.
TEST_F(FrmTotalLoadTest, TheCopyPastesBackAndUpdateCountsTheRowsAdded) {
  frmTotalLoad* w = OpenEditor("C1", "T1");
  const QStringList before = StoredCurves();
  w->MnuCopy->trigger();
  EXPECT_TRUE(
      QApplication::clipboard()->text().startsWith("CUSTOMERID\tTARIFFID\tDAYTYPEID\tSEASONID\tTYPE\t"
                                                   "TEMPBANDID\tH-01\tH-02"));
  db().exec("DELETE FROM TOTALLOADDATA WHERE TARIFFID = 'T1' AND CUSTOMERID = 'C1'");
  prompter().answer(Button::No).answer(Button::Yes).answer(Button::Ok);
  w->MnuPaste->trigger();
  EXPECT_EQ(prompter().questions(),
            (QStringList{"Should existing records in the database be updated?", "Save all changes?",
                         "Update all dependent tables according to the imported profiles?"}));
  // The customer ids name two classes that are missing.
  EXPECT_EQ(prompter().messages(),
            (QStringList{"2 records are updated in TOTALLOADDATA",
                         "2 rows added in TOTALLOADNAME, TARIFF, DAYTYPEDEF, SEASONDEF and TEMPBAND tables."}));
  EXPECT_EQ(Lines(StoredCurves()), Lines(before));
  EXPECT_EQ(w->TDBGrid1->RowCount(), 2);

  prompter().clearLog();
  prompter().answer(Button::Ok);
  w->MnuUpdate->trigger();
  EXPECT_EQ(prompter().messages(),
            QStringList{"0 rows added in TOTALLOADNAME, TARIFF, DAYTYPEDEF, SEASONDEF and TEMPBAND tables."});
}

TEST_F(FrmTotalLoadTest, ExportWritesEveryTariffOfTheType) {
  frmTotalLoad* w = OpenEditor("C1", "T1");
  const QStringList lines = Export(w);
  EXPECT_EQ(prompter().questions(),
            QStringList{"A copy of all data in the table TOTALLOADDATA for customerid: C1 will be made."});
  EXPECT_EQ(prompter().fileRequests.at(0).initialName, "TOTALLOADDATA-C1.TXT");
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[3].startsWith("NO\tC1\tT2\tWORK\tWINTER\tB\t*\t24\t50\t50\t"));
}

// The editor's Export, then its Import of the file, gives back every stored value to the last bit,
// also of curves stored at quarter hours in this hourly case (not their hourly means).
TEST_F(FrmTotalLoadTest, ExportThenImportGivesBackEveryStoredValue) {
  unsigned seed = 300;
  for (const int intervals : {24, 96}) {
    SCOPED_TRACE(intervals);
    db().exec("DELETE FROM TOTALLOADDATA WHERE CUSTOMERID = 'C1'");
    for (const char* tariff : {"T1", "T2"}) {
      for (const char* plane : {"A", "B", "S"})
        f.addProfile("C1", tariff, "WORK", "WINTER", "*", plane, Jagged(intervals, ++seed));
    }
    const QStringList before = storedRows("TOTALLOADDATA");
    frmTotalLoad* w = OpenEditor("C1", "T1");
    const QString path = f.env.path(QString("export%1.txt").arg(intervals));
    prompter().clearLog();
    prompter().answer(Button::Ok).answerFile(path);
    w->MnuExport->trigger();
    db().exec("DELETE FROM TOTALLOADDATA WHERE CUSTOMERID = 'C1'");
    prompter().clearLog();
    prompter().answer(Button::No).answerFile(path).answer(Button::Yes).answer(Button::Cancel);
    w->MnuImport->trigger();
    EXPECT_EQ(prompter().messages(), QStringList{"6 records are updated in TOTALLOADDATA"});
    EXPECT_EQ(Lines(storedRows("TOTALLOADDATA")), Lines(before));
  }
}

// The editor works on the type it was opened for: the customer-type window's Edit of another row
// only brings it forward, and its Export and a new row without a customer type keep to its type.
TEST_F(FrmTotalLoadTest, AnEditorWorksOnTheTypeItWasOpenedFor) {
  gui::customertypes::FrmCustomerType* types = OpenCustomerTypes();
  const QStringList ids = ColumnTexts(types->TDBGrid1, "CUSTOMERID");
  const QStringList tariffs = ColumnTexts(types->TDBGrid1, "TARIFFID");
  const auto rowOf = [&](const QString& customer, const QString& tariff) {
    for (int r = 0; r < ids.size(); ++r)
      if (ids[r] == customer && tariffs[r] == tariff) return r;
    ADD_FAILURE() << customer.toStdString();
    return -1;
  };
  types->ButtonClick(gui::customertypes::FrmCustomerType::kEdit, rowOf("C1", "T1"));
  frmTotalLoad* w = host().ProfileEditor();
  ASSERT_NE(w, nullptr);
  types->ButtonClick(gui::customertypes::FrmCustomerType::kEdit, rowOf("C2", "T1"));
  ASSERT_EQ(host().ProfileEditor(), w);
  ASSERT_EQ(s().Selection.CurrentCustomerId, "C2");
  EXPECT_EQ(ColumnTexts(w->TDBGrid1, "CUSTOMERID"), (QStringList{"C1", "C1"}));

  QStringList customers;
  for (const QString& line : Export(w).mid(1)) customers << line.section('\t', 1, 1);
  EXPECT_EQ(customers, (QStringList{"C1", "C1", "C1"}));
  EXPECT_EQ(prompter().questions(),
            QStringList{"A copy of all data in the table TOTALLOADDATA for customerid: C1 will be made."});
  EXPECT_EQ(prompter().fileRequests.at(0).initialName, "TOTALLOADDATA-C1.TXT");

  // A new row typed without a customer type.
  auto* g = w->TDBGrid1;
  ASSERT_TRUE(g->SetText(g->RowCount(), kFirstInterval, "5"));
  ASSERT_TRUE(g->CommitPendingRow());
  EXPECT_TRUE(curve("C1", "*", "*", "*", "B", "*"));
  EXPECT_EQ(count("TOTALLOADDATA WHERE CUSTOMERID = 'C2'"), 1);
}

// The graphs carry the customer type's name.
TEST_F(FrmTotalLoadTest, GraphsCarryTheTypesName) {
  frmTotalLoad* w = OpenEditor("C2", "T1");
  w->Command1->click();
  EXPECT_EQ(s().Graph.GraphTitle, "Offices");
  EXPECT_EQ(s().Graph.GraphXTitle, "Hour during day");
  EXPECT_EQ(s().Graph.GraphYTitle, "kW");
  bool graph = false;
  for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
    graph = graph || sub->widget()->windowTitle() == "Graph :Offices";
  EXPECT_TRUE(graph);
}

// A quarter-hour case: an hourly curve shows, and is stored as, its hourly power.
class QuarterHourEditorTest : public CustomerTypeWindows {
 protected:
  QuarterHourEditorTest() : CustomerTypeWindows({{"INTEGRATIONPERIOD", 15}}) {}
};

TEST_F(QuarterHourEditorTest, HourlyCurvesShowAndStoreTheirPower) {
  auto* g = OpenEditor("C1", "T1")->TDBGrid1;
  ASSERT_EQ(g->ColumnCount(), 6 + 96);
  EXPECT_EQ(g->Caption(kFirstInterval), "H-01/1");
  EXPECT_EQ(g->Caption(kFirstInterval + 5), "H-02/2");
  EXPECT_EQ(g->Caption(g->ColumnCount() - 1), "H-24/4");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g->Text(1, kFirstInterval + i).toStdString(), i < 4 ? "1.00" : "2.00") << i;
  ASSERT_TRUE(g->SetText(1, g->ColumnCount() - 1, "30"));
  ASSERT_TRUE(g->CommitPendingRow());
  std::vector<float> want;
  for (int i = 0; i < 96; ++i) want.push_back(i == 95 ? 30 : 1 + i / 4);
  ExpectCurve(curve("C1", "T1", "WORK", "WINTER", "B", "*"), want);
  EXPECT_TRUE(prompter().log.empty()) << prompter().texts().join("\n").toStdString();
}

}  // namespace
}  // namespace kw::test
