/*
 * Tests of the end-use type window, driven through its grid, buttons, menus and the Delete key
 * against the database that the EndUseWindows fixture prepares. Most tests open the window for
 * customer C1 with OpenEndUses, act on TDBGrid1 or a command, then check the grid's texts, the
 * prompter's questions and messages, and the rows stored in CUSTENDUSE, ENDUSENAME and ENDUSEDATA.
 * The prompter's answers are queued before the action that asks, and clearLog between steps keeps
 * each check to the texts of one step.
 */
#include "gui/enduses/frm_enduse_type.h"

#include <QKeyEvent>

#include "enduses_windows.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/customertypes/frm_customer_type.h"
#include "session/cell_validation.h"
#include "session/text_file.h"

namespace kw::test {
namespace {

using gui::enduses::FrmEnduseType;

class FrmEnduseTypeTest : public EndUseWindows {
 protected:
  // Finds the grid row whose ENDUSEID cell holds the given end use; when none does, EXPECT_GE
  // records a failure naming it without stopping the test, and -1 is returned.
  int Row(FrmEnduseType* w, const QString& enduse) {
    const int r = static_cast<int>(ColumnTexts(w->TDBGrid1, "ENDUSEID").indexOf(enduse));
    EXPECT_GE(r, 0) << enduse.toStdString();
    return r;
  }
};

TEST_F(FrmEnduseTypeTest, ListsTheTypesEndUsesWithNamesAndClasses) {
  FrmEnduseType* w = OpenEndUses("C1");
  EXPECT_EQ(w->windowTitle(), "END-USE TYPE");
  auto* g = w->TDBGrid1;
  QStringList captions;
  for (int c = 0; c < g->ColumnCount(); ++c) captions << g->Caption(c);
  // The captions keep the line breaks the window shows them with, so "Name\n" and "Multiple\n"
  // must match with their trailing newline.
  EXPECT_EQ(captions, (QStringList{"Enduse id", "Customer id", "Multiple\n", "Annual-\nenergy kWh", "Name\n",
                                   "End use\nClass id", "Load Profiles", "Metered Values", "Profiles"}));
  EXPECT_EQ(ColumnTexts(g, "ENDUSEID"), (QStringList{"HEAT", "LAMP"}));
  EXPECT_EQ(g->Text(1, FrmEnduseType::kName), "Lamps");
  EXPECT_EQ(g->Text(1, FrmEnduseType::kClass), "LIGT");
  // The units column is shown with two decimals, so a stored 2 reads "2.00".
  EXPECT_EQ(g->Text(1, g->ColumnIndex("MULTIPLE")), "2.00");
  // These controls exist and can be clicked by later tests, but they start hidden.
  for (QWidget* hidden : std::initializer_list<QWidget*>{w->DeleteProfiles, w->Command2, w->Command3, w->Command6})
    EXPECT_FALSE(hidden->isVisible());
  EXPECT_FALSE(w->MnuExport->isVisible());
  EXPECT_FALSE(w->MnuAnalyse->menuAction()->isVisible());
  // The window's parent frame is checked, not the window itself: it must offer neither a minimize
  // nor a maximize button.
  EXPECT_FALSE(w->parentWidget()->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(prompter().log.empty()) << Lines(prompter().texts());
}

// A new link writes the end use's name row under the link's customer type; a name typed with an
// apostrophe keeps it.
TEST_F(FrmEnduseTypeTest, ANewLinkAndANameWithAnApostrophe) {
  FrmEnduseType* w = OpenEndUses("C1");
  auto* g = w->TDBGrid1;
  const int fresh = g->RowCount();
  // Row index RowCount() is the grid's new-row line, so typing there starts a pending row that
  // only CommitPendingRow stores.
  ASSERT_TRUE(g->SetText(fresh, g->ColumnIndex("ENDUSEID"), "FAN"));
  ASSERT_TRUE(g->SetText(fresh, g->ColumnIndex("MULTIPLE"), "2"));
  ASSERT_TRUE(g->CommitPendingRow()) << Lines(prompter().messages());
  // Only the C1 row is written by this test; the C2 row was already in the fixture, and the new C1
  // link gets energy 0.
  EXPECT_EQ(rows("SELECT CUSTOMERID, MULTIPLE, ENERGY FROM CUSTENDUSE WHERE ENDUSEID = 'FAN' ORDER BY CUSTOMERID"),
            (QStringList{"C1|2|0", "C2|1|100"}));
  // The new link also writes a name row with an empty name and the calendar "1 season".
  EXPECT_EQ(rows("SELECT NAME, CALENDAR FROM ENDUSENAME WHERE CUSTOMERID = 'C1' AND ENDUSEID = 'FAN'"),
            QStringList{"|1 season"});

  const int fan = Row(w, "FAN");
  // No commit follows these edits, yet the next query finds them stored: an edit of the name or
  // class on a stored row is written at once.
  ASSERT_TRUE(g->SetText(fan, FrmEnduseType::kName, "O'Hara's fan"));
  ASSERT_TRUE(g->SetText(fan, FrmEnduseType::kClass, "APPL"));
  EXPECT_EQ(rows("SELECT NAME, ENDUSECLASSID FROM ENDUSENAME WHERE CUSTOMERID = 'C1' AND ENDUSEID = 'FAN'"),
            QStringList{"O'Hara's fan|APPL"});
  EXPECT_EQ(g->Text(fan, FrmEnduseType::kName), "O'Hara's fan");
  // Two name rows for FAN: the one just written for C1 and the one the fixture holds for another
  // customer type.
  EXPECT_EQ(count("ENDUSENAME WHERE ENDUSEID = 'FAN'"), 2);
}

// A row entered on the new-row line stores the name and class typed beside its id with it; a
// cell left alone keeps what the end use's name row holds, and a link that cannot be stored
// leaves the name row as it was.
TEST_F(FrmEnduseTypeTest, ANewRowTakesTheNameAndClassTypedBesideIt) {
  struct Case {
    QString enduse, name, classId;  // a null text: the cell is left alone
    bool stored;
    QString shown;  // the row's name and class in the grid
  };
  // HEAT keeps its old name row "Heaters"; the 25-character class is stored cut to 20; LAMP is
  // refused because C1 already links it.
  const Case cases[] = {
      {"SAUNA", " Sauna heater ", "HEAT", true, "Sauna heater|HEAT"},
      {"HEAT", {}, {}, true, "Heaters|HEAT"},  // linked again after its link was deleted
      {"FAN", {}, "APPL", true, "|APPL"},
      {"DRYER", "Dryer", QString(25, 'C'), true, "Dryer|" + QString(20, 'C')},
      {"LAMP", "Other lamps", "HEAT", false, {}},  // C1 has LAMP already
  };
  // Removing only the link lets HEAT be linked again while its ENDUSENAME row, with its name and
  // class, stays behind.
  db().exec("DELETE FROM CUSTENDUSE WHERE CUSTOMERID = 'C1' AND ENDUSEID = 'HEAT'");
  FrmEnduseType* w = OpenEndUses("C1");
  auto* g = w->TDBGrid1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enduse.toStdString());
    prompter().clearLog();
    const int fresh = g->RowCount();
    ASSERT_TRUE(g->SetText(fresh, g->ColumnIndex("ENDUSEID"), c.enduse));
    for (const auto& [column, text] :
         {std::pair{FrmEnduseType::kName, c.name}, std::pair{FrmEnduseType::kClass, c.classId}}) {
      if (!text.isNull()) {
        EXPECT_TRUE(g->SetText(fresh, column, text));
      }
    }
    // Before the commit the cell shows the name exactly as typed, so " Sauna heater " still has
    // its spaces; the shown column later proves it is trimmed when stored.
    EXPECT_EQ(g->Text(fresh, FrmEnduseType::kName), c.name);
    EXPECT_EQ(g->CommitPendingRow(), c.stored);
    // A stored row must produce no message, and a refused one at least one.
    EXPECT_EQ(prompter().messages().isEmpty(), c.stored) << Lines(prompter().messages());
    if (!c.stored) {
      // The refused row is dropped so the next case's RowCount() points at an empty new-row line
      // again.
      g->CancelPendingRow();
      continue;
    }
    const int row = Row(w, c.enduse);
    EXPECT_EQ(g->Text(row, FrmEnduseType::kName) + "|" + g->Text(row, FrmEnduseType::kClass), c.shown);
  }
  // Only the name rows written through new rows get "1 season"; HEAT and LAMP keep an empty
  // calendar, and LAMP keeps "Lamps" and LIGT despite the refused "Other lamps".
  EXPECT_EQ(rows("SELECT ENDUSEID, NAME, ENDUSECLASSID, CALENDAR FROM ENDUSENAME WHERE CUSTOMERID = 'C1' "
                 "ORDER BY ENDUSEID"),
            (QStringList{"DRYER|Dryer|" + QString(20, 'C') + "|1 season", "FAN||APPL|1 season", "HEAT|Heaters|HEAT|",
                         "LAMP|Lamps|LIGT|", "SAUNA|Sauna heater|HEAT|1 season"}));
  EXPECT_EQ(rows("SELECT ENDUSEID FROM CUSTENDUSE WHERE CUSTOMERID = 'C1' ORDER BY ENDUSEID"),
            (QStringList{"DRYER", "FAN", "HEAT", "LAMP", "SAUNA"}));
}

TEST_F(FrmEnduseTypeTest, UnitsAreCheckedAndTheEnergyIsNot) {
  auto* g = OpenEndUses("C1")->TDBGrid1;
  const int multiple = g->ColumnIndex("MULTIPLE");
  // A loop over one text, so that more refused unit texts can be added as cases.
  for (const QString units : {"abc"}) {
    prompter().clearLog();
    EXPECT_FALSE(g->SetText(0, multiple, units));
    EXPECT_EQ(prompter().messages(), QStringList{session::kInvalidCellMessage});
  }
  // The refused text left the stored units unchanged.
  EXPECT_EQ(g->Text(0, multiple), "1.00");
  // Energy has no check: a negative value is taken and stored as -5.
  EXPECT_TRUE(g->SetText(0, g->ColumnIndex("ENERGY"), "-5"));
  ASSERT_TRUE(g->CommitPendingRow());
  EXPECT_EQ(rows("SELECT ENERGY FROM CUSTENDUSE WHERE CUSTOMERID = 'C1' AND ENDUSEID = 'HEAT'"), QStringList{"-5"});
}

// The Delete key asks (No keeps the row); the hidden "Delete current row" asks and counts.
TEST_F(FrmEnduseTypeTest, DeletingAsks) {
  FrmEnduseType* w = OpenEndUses("C1");
  auto* g = w->TDBGrid1;
  g->SelectRows({0});
  prompter().answer(Button::No);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  // The key is sent to the grid's view, the widget that handles it, after the first row is
  // selected.
  QApplication::sendEvent(g->view(), &del);
  EXPECT_EQ(prompter().questions().size(), 1);
  // No keeps both rows in the grid.
  EXPECT_EQ(g->RowCount(), 2);

  prompter().clearLog();
  g->SetCurrentCell(Row(w, "LAMP"), 0);
  prompter().answer(Button::Yes);
  // DeleteProfiles is hidden, but a click still runs it.
  w->DeleteProfiles->click();
  EXPECT_EQ(prompter().questions(), QStringList{"Do you really want to delete current row: "});
  EXPECT_EQ(prompter().messages(), QStringList{" 1 records deleted."});
  EXPECT_EQ(ColumnTexts(g, "ENDUSEID"), QStringList{"HEAT"});
  // Only the link goes: the LAMP name row and its stored curve both stay.
  EXPECT_EQ(count("ENDUSENAME WHERE CUSTOMERID = 'C1' AND ENDUSEID = 'LAMP'"), 1);
  EXPECT_EQ(count("ENDUSEDATA WHERE ENDUSEID = 'LAMP'"), 1);
}

// "Chart" draws the B curves with their bands and puts them on the clipboard.
TEST_F(FrmEnduseTypeTest, ChartDrawsTheCurvesWithBands) {
  FrmEnduseType* w = OpenEndUses("C1");
  // kChart is the grid's button column; the click acts on the HEAT row.
  w->ButtonClick(FrmEnduseType::kChart, Row(w, "HEAT"));
  ASSERT_EQ(Graphs().size(), 1);
  const gui::common::FrmGraph* graph = Graphs().front();
  EXPECT_EQ(graph->windowTitle(), "Graph :Heaters");
  EXPECT_TRUE(graph->plot().HasBands);
  // Two band series for HEAT's B curves, drawn with their temperature bands.
  EXPECT_EQ(graph->bandSeries().size(), 2);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("SEASONID\tDAYTYPEID\tTYPE\tTEMPBANDID\tInterval-1\t"));
  // Charting an end use also makes it the session's current end use.
  EXPECT_EQ(s().Selection.CurrentEndUseId, "HEAT");

  // "Edit" opens the editor on the row's end use.
  w->ButtonClick(FrmEnduseType::kEdit, Row(w, "LAMP"));
  ASSERT_NE(host().ProfileEditor(), nullptr);
  EXPECT_EQ(ColumnTexts(host().ProfileEditor()->TDBGRID6, "ENDUSEID"), QStringList{"LAMP"});
}

TEST_F(FrmEnduseTypeTest, CheckProfilesListsTheMissingLoadTypes) {
  FrmEnduseType* w = OpenEndUses("C1");
  w->TDBGrid1->SetCurrentCell(Row(w, "HEAT"), 0);
  prompter().answer(Button::Ok);
  w->Command3->click();
  EXPECT_EQ(prompter().questions(), QStringList{"Produce a list of missing profiles for \nEnd use type :  HEAT\n"});
  // HEAT lacks only its B profile for the band COLD, so one row follows the header, with ENVID and
  // TECHID empty.
  EXPECT_EQ(QApplication::clipboard()->text(),
            "COUNTRYID\tENDUSEID\tDAYTYPEID\tSEASONID\tDATATYPEID\tCUSTOMERID\tTEMPBANDID\tENVID\tTECHID\r\n"
            "NO\tHEAT\tWORK\tWINTER\tB\tC1\tCOLD\t\t\r\n");
  // The list is also shown in the spreadsheet window.
  EXPECT_NE(gui::common::SpreadsheetHost::Of(frame).Window(), nullptr);
}

// "Copy profiles" gives another customer type the links, names and curves; the source stays.
TEST_F(FrmEnduseTypeTest, CopyProfilesFillsAnotherCustomerType) {
  FrmEnduseType* w = OpenEndUses("C1");
  w->TDBGrid1->SetCurrentCell(0, 0);
  // The typed text names C9 and C8, yet the question and the copied rows name C9 alone; the Ok
  // answers the confirmation.
  prompter().answerText("C9;C8").answer(Button::Ok);
  w->Command4->click();
  EXPECT_EQ(
      prompter().questions(),
      QStringList{"The end-use profiles from: C1\n will be copied to: C9\nData of the original customerID will not "
                  "be changed.\n"});
  EXPECT_EQ(prompter().messages(), QStringList{"End-use profiles of: C1\nare copied to: C9"});
  EXPECT_EQ(rows("SELECT ENDUSEID, MULTIPLE FROM CUSTENDUSE WHERE CUSTOMERID = 'C9' ORDER BY ENDUSEID"),
            (QStringList{"HEAT|1", "LAMP|2"}));
  EXPECT_EQ(rows("SELECT ENDUSEID, NAME FROM ENDUSENAME WHERE CUSTOMERID = 'C9' ORDER BY ENDUSEID"),
            (QStringList{"HEAT|Heaters", "LAMP|Lamps"}));
  // All four C1 curves are copied, and C1 keeps its own four.
  EXPECT_EQ(count("ENDUSEDATA WHERE CUSTOMERID = 'C9'"), 4);
  EXPECT_EQ(count("ENDUSEDATA WHERE CUSTOMERID = 'C1'"), 4);
  EXPECT_EQ(w->TDBGrid1->RowCount(), 2);
}

// The copied rows are no ENDUSENAME text: pasting them is refused and stores nothing.
TEST_F(FrmEnduseTypeTest, CopyThenPasteIsRefused) {
  FrmEnduseType* w = OpenEndUses("C1");
  w->MnuCopy->trigger();
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("ENDUSEID\tCUSTOMERID\tMULTIPLE\tENERGY\tName \t"));
  const QStringList names = rows("SELECT * FROM ENDUSENAME ORDER BY CUSTOMERID, ENDUSEID");
  w->MnuPaste->trigger();
  ASSERT_FALSE(prompter().messages().isEmpty());
  // The copied header is the grid's, with captions such as "Name ", so the import finds a field it
  // does not know and stops before storing.
  EXPECT_TRUE(prompter().messages().back().startsWith("Invalid Field in file: ")) << Lines(prompter().messages());
  EXPECT_EQ(rows("SELECT * FROM ENDUSENAME ORDER BY CUSTOMERID, ENDUSEID"), names);
}

// The hidden export's question names the window's tariff; the file is ten keys wide.
TEST_F(FrmEnduseTypeTest, HiddenExportNamesTheWindowsTariff) {
  // Setting a tariff on the HEAT rows makes it appear in the question, read from the stored rows
  // rather than from the grid.
  db().exec("UPDATE ENDUSEDATA SET TARIFFID = 'T1' WHERE ENDUSEID = 'HEAT'");
  FrmEnduseType* w = OpenEndUses("C1");
  w->TDBGrid1->SetCurrentCell(Row(w, "HEAT"), 0);
  const QString path = f.env.path("enduse.txt");
  prompter().answer(Button::Ok).answerFile(path);
  w->MnuExport->trigger();
  EXPECT_EQ(prompter().questions(),
            QStringList{"A copy of all data in the table ENDUSEDATA will be made.for Customerid/Tariffid/Enduseid: "
                        "C1/T1/HEAT"});
  const QStringList lines = session::ReadTextFile(path).split("\r\n", Qt::SkipEmptyParts);
  // One header and three data rows, with ten key columns before INTERVALS.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(
      lines[0].startsWith("COUNTRYID\tENDUSEID\tTARIFFID\tDAYTYPEID\tSEASONID\tTYPE\tCUSTOMERID\tENVID\tTEMPBANDID\t"
                          "TECHID\tINTERVALS\t1\t"));
}

// The hidden export writes the rows of the current row's end use and customer type, which hold no
// tariff as the profile writers store them, and its file imports back to the last bit; an end use
// without rows is said to have none, and no file is asked for.
TEST_F(FrmEnduseTypeTest, HiddenExportWritesTheRowsEndUseAndTheyImportBack) {
  db().exec("DELETE FROM ENDUSEDATA");
  unsigned seed = 100;
  // Three planes for each of C1 and C2, each with its own seed so no two curves are the same.
  for (const char* plane : {"A", "B", "S"}) {
    f.addEnduseProfile("HEAT", "C1", "WORK", "WINTER", "*", plane, Jagged(24, ++seed));
    f.addEnduseProfile("HEAT", "C2", "WORK", "WINTER", "*", plane, Jagged(24, ++seed));
  }
  const QStringList before = storedRows("ENDUSEDATA");
  FrmEnduseType* w = OpenEndUses("C1");
  w->TDBGrid1->SetCurrentCell(Row(w, "HEAT"), 0);
  const QString path = f.env.path("enduse.txt");
  prompter().answer(Button::Ok).answerFile(path);
  w->MnuExport->trigger();
  EXPECT_EQ(prompter().messages(), QStringList{"Text written to file " + path});
  const QStringList lines = session::ReadTextFile(path).split("\r\n", Qt::SkipEmptyParts);
  // The header and C1's three rows; C2's rows are not written.
  ASSERT_EQ(lines.size(), 4);
  for (const QString& line : lines.mid(1))
    EXPECT_TRUE(line.startsWith("NO\tHEAT\t\tWORK\tWINTER\t")) << line.toStdString();

  // Only C1's rows are deleted, so the import must restore exactly those three to match the stored
  // set.
  db().exec("DELETE FROM ENDUSEDATA WHERE CUSTOMERID = 'C1'");
  prompter().clearLog();
  // No, then the file, then Yes: the prompter's answers in the order the import asks its
  // questions.
  prompter().answer(Button::No).answerFile(path).answer(Button::Yes);
  w->MnuImport->trigger();
  EXPECT_EQ(prompter().messages(), QStringList{"3 records are updated in ENDUSEDATA"});
  EXPECT_EQ(Lines(storedRows("ENDUSEDATA")), Lines(before));

  prompter().clearLog();
  // LAMP has no stored rows, since every ENDUSEDATA row was deleted above and only HEAT's were
  // added again.
  w->TDBGrid1->SetCurrentCell(Row(w, "LAMP"), 0);
  prompter().answer(Button::Ok);
  w->MnuExport->trigger();
  EXPECT_EQ(prompter().messages(),
            QStringList{"No profiles are stored in ENDUSEDATA for Customerid/Enduseid: C1/LAMP"});
  EXPECT_TRUE(prompter().fileRequests.empty());
  // The queued Ok was still used, by the question asked before the check for rows.
  EXPECT_TRUE(prompter().allAnswered());
}

// The customer-type window's "Show" button opens the window for its row's type.
TEST_F(FrmEnduseTypeTest, TheCustomerTypesEndUseButtonOpensIt) {
  // Gives C2 a customer-type row with a multiple of 2.5, so that the customer-type window's first
  // row is C2.
  f.addTotalloadName("C2", "T1", {{"MULTIPLE", 2.5}});
  auto* types = gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(s());
  // kEndUses is the customer-type window's button column; clicking it on row 0 opens the end-use
  // window through the shared host.
  types->ButtonClick(gui::customertypes::FrmCustomerType::kEndUses, 0);
  ASSERT_NE(host().EndUseTypes(), nullptr);
  EXPECT_EQ(host().EndUseTypes()->CustomerId(), "C2");
  // C2's linked end uses, as the fixture stores them.
  EXPECT_EQ(ColumnTexts(host().EndUseTypes()->TDBGrid1, "ENDUSEID"), (QStringList{"FAN", "LAMP"}));
}

}  // namespace
}  // namespace kw::test
