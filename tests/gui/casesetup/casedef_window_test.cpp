// The case editor driven offscreen: the defaults of a typed case, making a case current, and
// calculating it.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QMdiSubWindow>
#include <QStyleOptionViewItem>

#include "case_windows_fixture.h"
#include "excel_files.h"
#include "casesetup/case_definition.h"
#include "gui/casesetup/frm_calibrate.h"
#include "gui/casesetup/frm_casedef.h"
#include "gui/casesetup/frm_customer_connection.h"
#include "gui/reports/frm_select_report.h"
#include "session/cell_validation.h"

using kw::gui::casesetup::FrmCasedef;

namespace kw::test {

TEST_F(CaseWindowsTest, ACaseTypedWithCountryAndIdGetsItsDefaults) {
  Start();
  AddRow(db(), "COUNTRY", {{"COUNTRYID", "NO"}, {"NAME", "Norway"}});
  FrmCasedef* w = windows().ShowCasedef(env.session);
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  EXPECT_EQ(w->windowTitle(), caption("TWO"));
  EXPECT_EQ(w->TDBGrid1->CurrentRow(), 1) << "the current case's row";
  EXPECT_FALSE(w->TDBGrid1->ColumnVisible(w->TDBGrid1->ColumnIndex("NCL")));
  EXPECT_FALSE(w->TDBGrid1->ColumnVisible(w->TDBGrid1->ColumnIndex("GRIDID")));
  EXPECT_EQ(w->TDBGrid1->Caption(w->TDBGrid1->ColumnIndex("CUSTOMERNO")), "Calculation of no of customers");
  const QModelIndex tipped = w->TDBGrid1->view()->model()->index(0, w->TDBGrid1->ColumnIndex("YEAR"));
  EXPECT_EQ(tipped.data(Qt::ToolTipRole).toString(), "Year of simulation");

  kw::gui::session::DataGrid& g = *w->TDBGrid1;
  ASSERT_TRUE(Type(g, g.RowCount(), "COUNTRYID", "NO"));
  ASSERT_TRUE(Type(g, g.RowCount(), "CASEID", "NEW"));
  ASSERT_TRUE(g.CommitPendingRow());
  const int year = QDate::currentDate().year();
  // The blank description is stored as the grid stores every text of a sized column: trimmed.
  EXPECT_EQ(Rows("SELECT COUNTRYID, CONFIDENCE, DESCRIPTION, \"YEAR\", INTEGRATIONPERIOD, SNLE, GRIDID, CALID, "
                 "\"MONTH\", \"DAY\", NOOFDAYS, CUSTOMERNO, SPOTPRICE, MARGINALLOSSES, NCL FROM CASEDATA WHERE CASEID "
                 "= 'NEW'"),
            QStringList{QString("NO|95||%1|60|0|STANDARD|STANDARD|1|1|%2|N|0|1|1000")
                            .arg(year)
                            .arg(QDate::isLeapYear(year) ? 366 : 365)});

  // A country typed in lower case is stored in upper case; a leap year has 366 days.
  ASSERT_TRUE(Type(g, g.RowCount(), "COUNTRYID", "no"));
  ASSERT_TRUE(Type(g, g.RowCount(), "CASEID", "LEAP"));
  ASSERT_TRUE(Type(g, g.RowCount(), "YEAR", "2004"));
  ASSERT_TRUE(g.CommitPendingRow());
  EXPECT_EQ(Rows("SELECT COUNTRYID, NOOFDAYS FROM CASEDATA WHERE CASEID = 'LEAP'"), QStringList{"NO|366"});
}

// A case starts on a day of the calendar: a month beyond 12 or a day beyond its month is refused
// when typed, checked with the row's other date cells, and the row keeps its day.
TEST_F(CaseWindowsTest, TheStartOfACaseIsADayOfTheCalendar) {
  Start();
  db().exec("UPDATE CASEDATA SET \"YEAR\" = 2004, \"MONTH\" = 1, \"DAY\" = 1 WHERE CASEID = 'TWO'");
  FrmCasedef* w = windows().ShowCasedef(env.session);
  kw::gui::session::DataGrid& g = *w->TDBGrid1;
  const int row = g.CurrentRow();
  struct Step {
    const char* field;
    const char* text;
    bool taken;
  };
  const Step steps[] = {
      {"MONTH", "13", false},  {"MONTH", "0", false},  {"MONTH", "12", true}, {"DAY", "32", false},
      {"DAY", "31", true},     {"MONTH", "4", false},  {"DAY", "30", true},   {"MONTH", "4", true},
      {"DAY", "31", false},    {"MONTH", "2", false},  {"DAY", "29", true},   {"MONTH", "2", true},
      {"YEAR", "2005", false}, {"YEAR", "2008", true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.field) + " " + step.text);
    env.prompter.clearLog();
    EXPECT_EQ(Type(g, row, step.field, step.text), step.taken);
    EXPECT_EQ(env.prompter.messages(), step.taken ? QStringList() : QStringList{kw::session::kInvalidCellMessage});
  }
  EXPECT_EQ(Rows("SELECT \"YEAR\", \"MONTH\", \"DAY\" FROM CASEDATA WHERE CASEID = 'TWO'"), QStringList{"2008|2|29"});
  // A new row is checked alike, its empty cells standing for the first of January.
  EXPECT_FALSE(Type(g, g.RowCount(), "MONTH", "13"));
  EXPECT_FALSE(Type(g, g.RowCount(), "DAY", "31") && Type(g, g.RowCount(), "MONTH", "6"));
  g.CancelPendingRow();
}

// A pasted case row is checked as a typed one: a case starting on 30 February, or a month that is
// no month, is refused naming its line and column, the database as it was; a row of a real day is
// stored.
TEST_F(CaseWindowsTest, APastedCaseIsCheckedAsATypedOne) {
  Start();
  AddRow(db(), "COUNTRY", {{"COUNTRYID", "NO"}, {"NAME", "Norway"}});
  FrmCasedef* w = windows().ShowCasedef(env.session);
  const QString head = "COUNTRYID\tCASEID\tYEAR\tMONTH\tDAY\r\n";
  // The date is checked at the row's first date column, as typing checks it at the cell typed.
  const struct {
    const char* line;
    const char* column;
    const char* value;
    QString why;
  } refused[] = {{"NO\tNEW\t2005\t2\t30", "YEAR", "2005", kw::session::kInvalidCellMessage},
                 {"NO\tNEW\t2005\t2\t29", "YEAR", "2005", kw::session::kInvalidCellMessage},
                 {"NO\tNEW\t2005\t1x\t3", "MONTH", "1x", "The value '1x' of column MONTH is not a whole number from 0 to 255."}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.line);
    const QByteArray before = ReadFileBytes(db().path());
    env.prompter.clearLog();
    QApplication::clipboard()->setText(head + r.line + "\r\n");
    w->MnuPaste->trigger();
    EXPECT_EQ(env.prompter.messages(),
              QStringList{QString("The pasted text cannot be stored: line 1, column %1, value \"%2\".\n%3\nNothing "
                                  "was pasted.")
                              .arg(r.column, r.value, r.why)});
    EXPECT_EQ(ReadFileBytes(db().path()), before);
  }
  env.prompter.clearLog();
  QApplication::clipboard()->setText(head + "NO\tNEW\t2005\t2\t28\r\n");
  w->MnuPaste->trigger();
  EXPECT_EQ(env.prompter.messages(), QStringList{"1 records are updated in CASEDATA"});
  EXPECT_EQ(Rows("SELECT \"YEAR\", \"MONTH\", \"DAY\" FROM CASEDATA WHERE CASEID = 'NEW'"), QStringList{"2005|2|28"});
}

// The customer-number cells of the demo case show what their code means; the code is what is
// picked, stored and copied. The SNLE flag is a check box.
TEST_F(CaseWindowsTest, CustomerNumberCellsShowTheMeaningOfTheirCode) {
  Start(true);
  FrmCasedef* w = windows().ShowCasedef(env.session);
  kw::gui::session::DataGrid& g = *w->TDBGrid1;
  const int row = g.CurrentRow();
  ASSERT_EQ(g.Value(row, "CASEID").toString(), "TWO");
  const int column = g.ColumnIndex("CUSTOMERNO");
  EXPECT_EQ(g.Text(row, column), "B(oth)");
  const QModelIndex snle = g.view()->model()->index(row, g.ColumnIndex("SNLE"));
  EXPECT_EQ(snle.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_TRUE(snle.flags() & Qt::ItemIsUserCheckable);

  // The drop-down offers each code beside its meaning; picking "N(umber)" stores N.
  QAbstractItemDelegate* delegate = g.view()->itemDelegate();
  const QModelIndex cell = g.view()->model()->index(row, column);
  std::unique_ptr<QWidget> editor(delegate->createEditor(g.view()->viewport(), QStyleOptionViewItem(), cell));
  auto* combo = qobject_cast<QComboBox*>(editor.get());
  ASSERT_NE(combo, nullptr);
  delegate->setEditorData(combo, cell);
  EXPECT_EQ(combo->currentText(), "B");
  int number = -1;
  for (int i = 0; i < combo->count(); ++i)
    if (combo->model()->index(i, 1).data().toString() == "N(umber)") number = i;
  ASSERT_GE(number, 0);
  combo->setCurrentIndex(number);
  delegate->setModelData(combo, g.view()->model(), cell);
  EXPECT_EQ(db().scalar("SELECT CUSTOMERNO FROM CASEDATA WHERE CASEID = 'TWO'").toString(), "N");
  EXPECT_EQ(g.Text(row, column), "N(umber)");
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();

  // A copy carries the codes, which paste back.
  w->MnuCopy->trigger();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains("\tN\t")) << copied.toStdString();
  EXPECT_FALSE(copied.contains("(umber)")) << copied.toStdString();
}

TEST_F(CaseWindowsTest, SetAsCurrentCaseRenamesBothCaptionsAndWithoutARowChangesNothing) {
  Start();
  FrmCasedef* w = windows().ShowCasedef(env.session);
  w->TDBGrid1->SetCurrentCell(0, 0);
  w->Command6->click();
  EXPECT_EQ(env.session.Case.CurrentCaseId, "ONE");
  EXPECT_EQ(w->windowTitle(), caption("ONE"));
  EXPECT_EQ(main().windowTitle(), caption("ONE"));
  EXPECT_TRUE(w->Label1->text().contains("Current case is: ONE"));

  // A double-click changes the case whole, the main window's caption too.
  QTableView* view = w->TDBGrid1->view();
  w->TDBGrid1->SetCurrentCell(1, 0);
  emit view->doubleClicked(view->model()->index(1, 0));
  EXPECT_EQ(main().windowTitle(), caption("TWO"));

  // On the new-row line there is no case to make current.
  w->TDBGrid1->SetCurrentCell(w->TDBGrid1->RowCount(), 0);
  w->MnuSetAsCurrentCase->trigger();
  EXPECT_EQ(env.session.Case.CurrentCaseId, "TWO");
  EXPECT_EQ(main().windowTitle(), caption("TWO"));
  EXPECT_TRUE(env.prompter.messages().isEmpty());
}

// An open case window names the case that each command reads, whichever window ran it: after the
// current case's row is gone, Calculate of the main window makes the first case left current.
TEST_F(CaseWindowsTest, TheCaseWindowNamesTheCaseEveryCommandReads) {
  Start();
  FrmCasedef* w = windows().ShowCasedef(env.session);
  ASSERT_EQ(w->windowTitle(), caption("TWO"));
  db().exec("DELETE FROM CASEDATA WHERE CASEID = 'TWO'");
  main().Command10->click();
  ASSERT_EQ(env.session.Case.CurrentCaseId, "ONE");
  EXPECT_EQ(main().windowTitle(), caption("ONE"));
  EXPECT_EQ(w->windowTitle(), caption("ONE"));
  EXPECT_EQ(w->Label1->text(), kw::casesetup::CaseExplanatoryText("ONE"));
}

// The report window names the case of the estimation its reports read: another case made current
// in the case window leaves it naming the case calculated, whose reports it still gives, until the
// new case is calculated too.
TEST_F(CaseWindowsTest, TheReportWindowNamesTheCaseOfItsEstimation) {
  Start(true);
  CopyCase(db(), "TWO", "ONE");
  main().Command10->click();
  gui::reports::FrmSelectReport* report = reports().Window();
  ASSERT_NE(report, nullptr) << env.prompter.messages().join("\n").toStdString();
  EXPECT_EQ(report->windowTitle(), caption("TWO"));
  FrmCasedef* w = windows().ShowCasedef(env.session);
  ASSERT_EQ(w->TDBGrid1->Value(0, "CASEID").toString(), "ONE");
  w->TDBGrid1->SetCurrentCell(0, 0);
  w->Command6->click();
  ASSERT_EQ(main().windowTitle(), caption("ONE"));
  const auto reportedCase = [&] {
    report->Command[0]->click();
    const QString text = QApplication::clipboard()->text();
    const qsizetype at = text.indexOf("Case:                ");
    return at < 0 ? QString() : text.mid(at).section('\r', 0, 0);
  };
  EXPECT_EQ(report->windowTitle(), caption("TWO"));
  EXPECT_EQ(reportedCase(), "Case:                TWO");

  main().Command10->click();
  EXPECT_EQ(reports().Window(), report);
  EXPECT_EQ(report->windowTitle(), caption("ONE"));
  EXPECT_EQ(reportedCase(), "Case:                ONE");
}

TEST_F(CaseWindowsTest, ACurrentCaseWithoutARowOpensOnTheFirstRow) {
  Start();
  env.session.Case.CurrentCaseId = "GONE";
  FrmCasedef* w = windows().ShowCasedef(env.session);
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  EXPECT_EQ(w->TDBGrid1->CurrentRow(), 0);
  EXPECT_FALSE(w->TDBGrid1->ColumnVisible(w->TDBGrid1->ColumnIndex("NCL")));
}

TEST_F(CaseWindowsTest, CalculateOpensTheReportsOnlyForACaseThatEstimates) {
  Start(true);
  kw::test::AddRow(db(), "CASEDATA",
                   {{"COUNTRYID", "NO"},
                    {"CASEID", "BARE"},
                    {"CLIMATEID", "6910"},
                    {"YEAR", 2025},
                    {"MONTH", 1},
                    {"DAY", 1},
                    {"NOOFDAYS", 365},
                    {"INTEGRATIONPERIOD", 60},
                    {"CALID", "STANDARD"}});
  FrmCasedef* w = windows().ShowCasedef(env.session);
  ASSERT_EQ(w->TDBGrid1->Value(0, "CASEID").toString(), "BARE");
  w->TDBGrid1->SetCurrentCell(0, 0);
  w->Command2->click();
  EXPECT_EQ(reports().Window(), nullptr) << "a case without lines does not estimate";
  EXPECT_FALSE(env.prompter.messages().isEmpty());
  EXPECT_EQ(main().windowTitle(), caption("BARE"));
  EXPECT_NE(env.session.DbStatus, 0);

  env.prompter.clearLog();
  w->TDBGrid1->SetCurrentCell(1, 0);
  w->Command2->click();
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  ASSERT_NE(reports().Window(), nullptr);
  EXPECT_EQ(reports().Window()->windowTitle(), caption("TWO"));
  EXPECT_FALSE(w->Label2->text().isEmpty()) << "the steps were shown in the window";
}

TEST_F(CaseWindowsTest, CaseCommandsOfTheMainWindowOpenEachWindowOnce) {
  Start();
  main().Command12->click();
  main().MnuMaindata->trigger();
  main().Command13->click();
  main().Command11->click();
  main().MnuCentralNetwork->trigger();
  int casedefs = 0;
  for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList()) casedefs += sub->widget()->objectName() == "FrmCasedef";
  EXPECT_EQ(casedefs, 1);
  EXPECT_NE(frame.findChild<QWidget*>("FrmCustomerConnection"), nullptr);
  EXPECT_NE(frame.findChild<QWidget*>("frmVoltageLevel"), nullptr);
  QWidget* central = frame.findChild<QWidget*>("FrmCentralNetwork");
  ASSERT_NE(central, nullptr);
  EXPECT_TRUE(central->isWindow()) << "a window of its own";
}

TEST_F(CaseWindowsTest, NoOtherEstimationOrImportStartsWhileOneRuns) {
  Start(true);
  FrmCasedef* cases = windows().ShowCasedef(env.session);
  auto* lines = windows().ShowCustomerConnection(env.session);
  auto* calibrate = windows().ShowCalibrate(env.session);
  int estimations = 0;
  QStringList enabledDuring;
  env.prompter.onProgress = [&](const PromptRecord& p) {
    if (p.text == "Start of estimation: ") ++estimations;
    if (p.text != "Read climate data : ") return;
    const std::pair<QString, bool> commands[] = {
        {"case Calculate", cases->Command2->isEnabled()},
        {"case Set as current case", cases->Command6->isEnabled()},
        {"case Paste", cases->MnuPaste->isEnabled()},
        {"lines Calculate", lines->Command3->isEnabled()},
        {"lines Freeze", lines->Command2->isEnabled()},
        {"lines Paste", lines->mnuPaste->isEnabled()},
        {"calibrate Make test profile", calibrate->Command2->isEnabled()},
        {"calibrate Import", calibrate->MnuImport->isEnabled()},
        {"calibrate Paste", calibrate->MnuPaste->isEnabled()},
    };
    for (const auto& [name, enabled] : commands)
      if (enabled) enabledDuring << name;
    cases->Calculate();
    lines->Calculate();
    lines->Freeze();
    calibrate->Paste();
  };
  cases->Command2->click();
  env.prompter.onProgress = nullptr;
  EXPECT_EQ(enabledDuring, QStringList{});
  EXPECT_EQ(estimations, 1);
  EXPECT_TRUE(cases->Command2->isEnabled()) << "enabled again afterwards";
  EXPECT_TRUE(calibrate->MnuPaste->isEnabled());
}

}  // namespace kw::test
