// The customer connection editor driven offscreen: its columns by the case's input mode, the
// footer totals, new lines, deleting and freezing.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QWindow>
#include <memory>

#include "case_windows_fixture.h"
#include "casesetup/customer_connection.h"
#include "gui/casesetup/frm_casedef.h"
#include "gui/casesetup/frm_customer_connection.h"
#include "gui/reports/frm_select_report.h"

using kw::gui::casesetup::FrmCasedef;
using kw::gui::casesetup::FrmCustomerConnection;

namespace kw::test {

namespace {

// Narrows the case-window fixture to the customer connection window and to case TWO, the case that
// Start() leaves current, so each test can add lines and read footers by column name.
class ConnectionWindowTest : public CaseWindowsTest {
 protected:
  void AddLine(int lineNo, const QString& description, double energy, double tcorr = 0) {
    // Every line added here belongs to case TWO, so it shows in the window that Open() returns.
    CaseWindowsTest::AddLine("TWO", lineNo, description, energy, tcorr);
  }
  FrmCustomerConnection* Open() { return windows().ShowCustomerConnection(env.session); }
  // Footers are looked up by field name, so the check does not depend on the column order the
  // window sets.
  QString Footer(FrmCustomerConnection* w, const QString& field) {
    return w->TDBGrid1->ColumnFooterText(w->TDBGrid1->ColumnIndex(field));
  }
};

}  // namespace

TEST_F(ConnectionWindowTest, EnergyAndNumberAreShownByTheCasesInputModeAndPeriod) {
  Start();
  // One input mode and one period length, with the energy and number columns expected to be
  // visible for them.
  struct Case {
    const char* mode;
    int days;
    bool energy;
    bool number;
  };
  // E with 366 days shows only ENERGY, and E with 30 days shows only NUMBER. B shows both columns
  // and N shows only NUMBER. The simple-case text is expected whenever the period is not 366 days.
  const Case cases[] = {
      {"E", 366, true, false}, {"E", 30, false, true}, {"B", 366, true, true}, {"N", 366, false, true}};
  for (const Case& c : cases) {
    // The case row is changed before the window opens, so each window is built from that pass's
    // mode and period.
    db().exec("UPDATE CASEDATA SET CUSTOMERNO = ?, NOOFDAYS = ? WHERE CASEID = 'TWO'", {c.mode, c.days});
    FrmCustomerConnection* w = Open();
    kw::gui::session::DataGrid& g = *w->TDBGrid1;
    EXPECT_EQ(g.ColumnVisible(g.ColumnIndex("ENERGY")), c.energy) << c.mode << c.days;
    EXPECT_EQ(g.ColumnVisible(g.ColumnIndex("NUMBER")), c.number) << c.mode << c.days;
    EXPECT_EQ(w->Label1->text().contains("This is a simple case"), c.days != 366) << c.mode << c.days;
    EXPECT_FALSE(g.ColumnVisible(g.ColumnIndex("COUNTRYID")));
    EXPECT_FALSE(g.ColumnVisible(g.ColumnIndex("CASEID")));
    EXPECT_EQ(g.Caption(g.ColumnIndex("NUMBER")), "NUMBER\nNbr. of customers\nconnected");
    EXPECT_EQ(g.Caption(g.ColumnIndex("SERVICECOST")), "SERVICECOST\nAnnual s.cost\nper customer");
    if (c.energy) {
      EXPECT_EQ(g.Caption(g.ColumnIndex("ENERGY")), "ENERGY\nAnnual energy\ndemand GWh");
    }
    // The window is closed and its deferred deletion is run, so the next pass checks a window
    // opened after its own UPDATE.
    Close(w);
  }
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
}

TEST_F(ConnectionWindowTest, FooterTotalsFollowTheFilterAndTheEdits) {
  Start();
  // The three lines give energies 0.25, 12.5 and 0 and temperature corrections 1, 2.5 and 0, so
  // the totals are 12.750 and 3.500.
  AddLine(1, "Alpha", 0.25, 1);
  AddLine(2, "Beta", 12.5, 2.5);
  AddLine(3, "Alps", 0, 0);
  FrmCustomerConnection* w = Open();
  kw::gui::session::DataGrid& g = *w->TDBGrid1;
  EXPECT_TRUE(g.ColumnFooters());
  EXPECT_EQ(g.ColumnFooterText(0), "Total");
  EXPECT_EQ(Footer(w, "ENERGY"), "12.750");
  EXPECT_EQ(Footer(w, "ENERGYTCORR"), "3.500");
  EXPECT_EQ(g.Text(0, g.ColumnIndex("ENERGY")), "0.250");

  // The filter "Al" keeps Alpha and Alps and drops Beta. The totals are then 0.25 + 0 for energy
  // and 1 + 0 for the correction.
  TypeFilter(g, "DESCRIPTION", "Al");
  EXPECT_EQ(g.RowCount(), 2);
  // The footer drops the leading zero (".250") while a cell shows "0.250", so the two formats are
  // checked apart.
  EXPECT_EQ(Footer(w, "ENERGY"), ".250");
  EXPECT_EQ(Footer(w, "ENERGYTCORR"), "1.000");
  // Row 1 of the filtered view is Alps. Typing 2 makes the total 0.25 + 2 = 2.250, so the footer
  // follows the edit without a reload.
  ASSERT_TRUE(Type(g, 1, "ENERGY", "2"));
  EXPECT_EQ(Footer(w, "ENERGY"), "2.250");
  // With the filter cleared, Beta counts again: 0.25 + 12.5 + 2 = 14.750.
  TypeFilter(g, "DESCRIPTION", "");
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(Footer(w, "ENERGY"), "14.750");
}

TEST_F(ConnectionWindowTest, ANewLineTakesTheCaseTheTariffAndTheNextNumber) {
  Start();
  // These rows supply the tariff and the voltage level of HOUSE that the new line is expected to
  // take.
  AddRow(db(), "TOTALLOADNAME", {{"COUNTRYID", "NO"}, {"CUSTOMERID", "HOUSE"}, {"TARIFFID", "H1"}});
  AddRow(db(), "TARIFF", {{"COUNTRYID", "NO"}, {"TARIFFID", "H1"}});
  AddRow(db(), "VOLTAGELEVEL", {{"COUNTRYID", "NO"}, {"GRIDID", "TWO"}, {"LEVELID", 1}});
  FrmCustomerConnection* w = Open();
  kw::gui::session::DataGrid& g = *w->TDBGrid1;
  ASSERT_TRUE(Type(g, g.RowCount(), "CUSTOMERID", "HOUSE"));
  ASSERT_TRUE(Type(g, g.RowCount(), "DESCRIPTION", "Houses"));
  ASSERT_TRUE(g.CommitPendingRow()) << env.prompter.messages().join("\n").toStdString();
  // Only a customer and a description were typed. Country and case come from the current case, and
  // LINENO starts at 1 with climate 6910, level 1 and tariff H1. Energy, number and service cost
  // are 0.
  EXPECT_EQ(Rows("SELECT COUNTRYID, CASEID, LINENO, CLIMATEID, LEVELID, TARIFFID, ENERGY, NUMBER, SERVICECOST FROM "
                 "CUSTOMERALLOCATION"),
            QStringList{"NO|TWO|1|6910|1|H1|0|0|0"});
  // A second line typed with only its customer gets LINENO 2, the number after the highest one
  // stored.
  ASSERT_TRUE(Type(g, g.RowCount(), "CUSTOMERID", "HOUSE"));
  ASSERT_TRUE(g.CommitPendingRow());
  EXPECT_EQ(Rows("SELECT LINENO FROM CUSTOMERALLOCATION ORDER BY LINENO"), (QStringList{"1", "2"}));
}

// A tariff is picked from the TARIFFID list as the user does: the list opened, the entry's
// description chosen and Enter pressed. Whatever the description holds, the key is stored; the
// list is wide enough to show every entry whole.
TEST_F(ConnectionWindowTest, EveryTariffPickedFromTheListIsStoredByItsKey) {
  Start(true);
  FrmCustomerConnection* w = Open();
  kw::gui::session::DataGrid& g = *w->TDBGrid1;
  QAbstractItemDelegate* delegate = g.view()->itemDelegate();
  const QStringList tariffs = Rows("SELECT TARIFFID FROM TARIFF WHERE COUNTRYID = 'NO' ORDER BY TARIFFID");
  ASSERT_GE(tariffs.size(), 5);
  for (const QString& tariff : tariffs) {
    SCOPED_TRACE(tariff.toStdString());
    // The index is taken on the new-row line, which is row RowCount(). Typing the customer next
    // opens the pending row that this cell belongs to.
    const QModelIndex cell = g.view()->model()->index(g.RowCount(), g.ColumnIndex("TARIFFID"));
    ASSERT_TRUE(Type(g, g.RowCount(), "CUSTOMERID", "OFFICE"));
    std::unique_ptr<QWidget> editor(delegate->createEditor(g.view()->viewport(), QStyleOptionViewItem(), cell));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    delegate->setEditorData(combo, cell);
    // The popup is shown so that visualRect gives the real geometry of the drop-down list.
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    const QFontMetrics metrics(list->font());
    int row = -1;
    for (int r = 0; r < list->model()->rowCount(); ++r) {
      for (int c = 0; c < list->model()->columnCount(); ++c) {
        const QModelIndex entry = list->model()->index(r, c);
        const QRect shown = list->visualRect(entry);
        if (shown.isEmpty()) continue;  // a hidden column
        // Each visible entry must end inside the viewport and be at least as wide as its text, so
        // no entry is clipped.
        EXPECT_LE(shown.right(), list->viewport()->width()) << entry.data().toString().toStdString();
        EXPECT_GE(shown.width(), metrics.horizontalAdvance(entry.data().toString()))
            << entry.data().toString().toStdString();
      }
      // The first column holds the key, so the entry whose first cell starts with the tariff is
      // the one to pick.
      if (list->model()->index(r, 0).data().toString().startsWith(tariff)) row = r;
    }
    ASSERT_GE(row, 0);
    // The current entry is set in the last column, where the description is shown, as a user picks
    // it. setModelData must still store the key.
    list->setCurrentIndex(list->model()->index(row, list->model()->columnCount() - 1));
    // Return is sent to the list itself, the way a user confirms the choice in the open popup.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    delegate->setModelData(combo, g.view()->model(), cell);
    EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
    env.prompter.clearLog();
    // The pending row has to be committed before the stored tariff can be read back from the
    // database.
    ASSERT_TRUE(g.CommitPendingRow());
    // The line with the highest LINENO is the one just committed.
    EXPECT_EQ(Rows("SELECT TARIFFID FROM CUSTOMERALLOCATION WHERE CASEID = 'TWO' ORDER BY LINENO DESC LIMIT 1"),
              QStringList{tariff});
  }
}

TEST_F(ConnectionWindowTest, DeleteAsksOnceAndRemovesTheSelectedLines) {
  Start();
  for (int i = 1; i <= 5; ++i) AddLine(i, QString("Line %1").arg(i), i);
  FrmCustomerConnection* w = Open();
  // With No answered and nothing selected, the delete asks and leaves all five lines.
  env.prompter.answer(Button::No);
  w->Delete->click();
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM CUSTOMERALLOCATION"), QStringList{"5"});

  w->TDBGrid1->SelectRows({0, 2, 3});
  env.prompter.answer(Button::Yes);
  w->Delete->click();
  // There is one question for each click, the refused one and the accepted one.
  EXPECT_EQ(env.prompter.questions(), (QStringList{"Do you really want to delete slected rows: ",
                                                   "Do you really want to delete slected rows: "}));
  EXPECT_EQ(env.prompter.messages(), QStringList{" 3 records deleted."});
  EXPECT_EQ(Rows("SELECT LINENO FROM CUSTOMERALLOCATION ORDER BY LINENO"), (QStringList{"2", "5"}));
  EXPECT_EQ(Footer(w, "ENERGY"), "7.000");

  // With no selection and Yes answered, the delete still runs and reports zero records.
  w->TDBGrid1->ClearSelection();
  env.prompter.answer(Button::Yes);
  w->Delete->click();
  EXPECT_EQ(env.prompter.messages().back(), " 0 records deleted.");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM CUSTOMERALLOCATION"), QStringList{"2"});
}

TEST_F(ConnectionWindowTest, FreezeAfterAFailedEstimationWritesNothing) {
  Start();
  AddLine(1, "Houses", 0);
  // Number mode with a line whose number is 0 is the set-up expected to make the estimation stop.
  db().exec("UPDATE CASEDATA SET CUSTOMERNO = 'N'");
  FrmCustomerConnection* w = Open();
  const QStringList before = Rows("SELECT * FROM CUSTOMERALLOCATION");
  w->Freeze();
  EXPECT_FALSE(env.prompter.messages().isEmpty()) << "the estimation said why it stopped";
  EXPECT_EQ(Rows("SELECT * FROM CUSTOMERALLOCATION"), before);
  // A failed freeze also leaves the case's input mode as it was. After a successful freeze on the
  // demo case, the mode reads E.
  EXPECT_EQ(Rows("SELECT CUSTOMERNO FROM CASEDATA WHERE CASEID = 'TWO'"), QStringList{"N"});
}

// Freeze writes each line back with the energy the estimation gave it: the grid shows the lines as
// written, not as they were before.
TEST_F(ConnectionWindowTest, AfterFreezeTheGridShowsTheLinesAsWritten) {
  Start(true);
  FrmCustomerConnection* w = Open();
  kw::gui::session::DataGrid& g = *w->TDBGrid1;
  const int energy = g.ColumnIndex("ENERGY");
  const QStringList before = Rows("SELECT ENERGY FROM CUSTOMERALLOCATION WHERE CASEID = 'TWO' ORDER BY LINENO");
  w->Freeze();
  const QStringList stored = Rows("SELECT ENERGY FROM CUSTOMERALLOCATION WHERE CASEID = 'TWO' ORDER BY LINENO");
  // This makes sure the freeze changed some energy, so the comparison below is not true by
  // default.
  ASSERT_NE(stored, before) << "the freeze wrote the estimated energies";
  ASSERT_EQ(g.RowCount(), stored.size());
  for (int r = 0; r < g.RowCount(); ++r)
    EXPECT_NEAR(g.Text(r, energy).toDouble(), stored[r].toDouble(), 6e-4) << r;  // shown with three decimals
}

// Freeze runs the estimation with the main window as its progress form: the step texts are painted
// in the main window's status label, none in the connection window's.
TEST_F(ConnectionWindowTest, FreezeShowsTheEstimationStepsInTheMainWindow) {
  Start(true);
  FrmCustomerConnection* w = Open();
  // The texts a label shows each time it is painted.
  struct PaintedTexts : QObject {
    QStringList texts;
    // Paint events are recorded, but empty texts and a repeat of the last recorded text are
    // skipped, so only changes of step are kept. Returning false lets the label paint as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        const QString text = static_cast<QLabel*>(watched)->text();
        if (!text.isEmpty() && (texts.isEmpty() || texts.back() != text)) texts << text;
      }
      return false;
    }
  } inMain, inWindow;
  // Painting needs the frame on the screen.
  QApplication::processEvents();
  // Without an exposed window no Paint events arrive, and the main label's list would stay empty
  // for the wrong reason.
  ASSERT_TRUE(frame.windowHandle() && frame.windowHandle()->isExposed());
  // The filters watch only the freeze click and are removed before the recorders go out of scope.
  main().Label2->installEventFilter(&inMain);
  w->Label2->installEventFilter(&inWindow);
  env.prompter.clearLog();
  // Command2 of the connection window is its Freeze button.
  w->Command2->click();
  main().Label2->removeEventFilter(&inMain);
  w->Label2->removeEventFilter(&inWindow);
  // At least two different texts show that the steps were painted one after another, not only the
  // final text.
  ASSERT_GE(inMain.texts.size(), 2) << inMain.texts.join("\n").toStdString();
  EXPECT_EQ(inMain.texts.back(), main().Label2->text());
  EXPECT_TRUE(inWindow.texts.isEmpty()) << inWindow.texts.join("\n").toStdString();
  EXPECT_TRUE(w->Label2->text().isEmpty());
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  // Before the freeze the demo case is in B mode, so this checks that a successful freeze switches
  // the case to E.
  EXPECT_EQ(Rows("SELECT CUSTOMERNO FROM CASEDATA WHERE CASEID = 'TWO'"), QStringList{"E"});
}

TEST_F(ConnectionWindowTest, CalculateShowsTheReportsAfterTheDemoCaseEstimates) {
  Start(true);
  FrmCustomerConnection* w = Open();
  // Command3 is the window's Calculate, which, unlike Freeze, shows its steps in this window's own
  // label.
  w->Command3->click();
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  EXPECT_NE(reports().Window(), nullptr);
  EXPECT_FALSE(w->Label2->text().isEmpty());
}

// The window's Calculate reads the case again: with the current case's row deleted meanwhile, the
// first case left is estimated, and the main window's caption names it.
TEST_F(ConnectionWindowTest, CalculateAfterTheCurrentCaseWasDeletedNamesTheCaseEstimated) {
  Start(true);
  // The copy gives a case ONE, so deleting TWO leaves a case to fall back on.
  CopyCase(db(), "TWO", "ONE");
  FrmCustomerConnection* w = Open();
  FrmCasedef* cases = windows().ShowCasedef(env.session);
  gui::session::DataGrid& grid = *cases->TDBGrid1;
  ASSERT_EQ(grid.Value(grid.CurrentRow(), "CASEID").toString(), "TWO");
  env.prompter.answer(Button::Yes);
  ASSERT_TRUE(grid.DeleteRows());
  Close(cases);
  // Deleting the row and closing the case window does not yet rename the main window; only a
  // command that reads the case again does.
  ASSERT_EQ(main().windowTitle(), caption("TWO"));

  w->Command3->click();
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  EXPECT_EQ(env.session.Case.CurrentCaseId, "ONE");
  EXPECT_EQ(main().windowTitle(), caption("ONE"));
  ASSERT_NE(reports().Window(), nullptr);
  EXPECT_EQ(reports().Window()->windowTitle(), caption("ONE"));
}

// A line typed with only its type, description, level and number is a line of the case's year with
// the grid's defaults, which Calculate estimates at once; a line stored without ENERGYTCORR by
// another road still stops Calculate, named by its line and column.
TEST_F(ConnectionWindowTest, ANewLineWithoutYearIsCalculatedWithTheCase) {
  Start(true);
  FrmCustomerConnection* w = Open();
  // A first Calculate records how many customer types the demo case has before a line is added.
  w->Command3->click();
  ASSERT_NE(reports().State().LastEstimation, nullptr) << env.prompter.messages().join("\n").toStdString();
  const int lines = reports().State().LastEstimation->NumCustomerTypes();

  kw::gui::session::DataGrid& g = *w->TDBGrid1;
  // All four cells are typed into the new-row line before one commit, as a user fills in a new
  // line.
  const int row = g.RowCount();
  ASSERT_TRUE(Type(g, row, "CUSTOMERID", "CABIN"));
  ASSERT_TRUE(Type(g, row, "DESCRIPTION", "More cabins"));
  ASSERT_TRUE(Type(g, row, "LEVELID", "3"));
  ASSERT_TRUE(Type(g, row, "NUMBER", "100"));
  ASSERT_TRUE(g.CommitPendingRow()) << env.prompter.messages().join("\n").toStdString();
  // Only the year, energy, correction and service cost are read back; the heading above says they
  // come from the case's year and the grid's defaults.
  EXPECT_EQ(Rows("SELECT YEAR, ENERGY, ENERGYTCORR, SERVICECOST FROM CUSTOMERALLOCATION "
                 "WHERE DESCRIPTION = 'More cabins'"),
            QStringList{"2025|0|0|0"});

  env.prompter.clearLog();
  w->Command3->click();
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  // The new line becomes one more customer type. Types are indexed so that the last of the lines +
  // 1 types sits at lines + 1.
  ASSERT_EQ(reports().State().LastEstimation->NumCustomerTypes(), lines + 1);
  EXPECT_EQ(reports().State().LastEstimation->CustomerAllocation[lines + 1].Description, "More cabins");

  // The direct UPDATE stores a NULL that the grid would not let through.
  db().exec("UPDATE CUSTOMERALLOCATION SET ENERGYTCORR = NULL WHERE DESCRIPTION = 'More cabins'");
  env.prompter.clearLog();
  w->Command3->click();
  // Only the first message is checked. It names both the column and the line that stopped the
  // reading.
  EXPECT_EQ(env.prompter.messages().value(0),
            "Error reading customer type data: Invalid use of Null in column ENERGYTCORR of line 9")
      << env.prompter.messages().join("\n").toStdString();
}

}  // namespace kw::test
