/*
 * Drives the single-customer analysis window over an AnalysisFixture's session and metered
 * database, each window opened as a child of a FrmStartup frame. Open sets the window's mode and
 * metered file before Load and then adds it to the frame. Answer replaces the window's
 * AskParameters hook, so no dialog appears, and queued prompter answers supply what a user would
 * type into input boxes and file choosers. The tests check the grid and its filter bar, the graph
 * and spreadsheet windows that open, the recipe row in TOTALLOADNAME, the session's current
 * calendar and metered path, and what a command does when another program holds a file.
 */
#include "gui/analysis/frm_analyse_scust.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QStyle>

#include "analysis_fixture.h"
#include "gui/analysis/analysis_host.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/session/frm_startup.h"
#include "held_database.h"
#include "session/dates.h"

using namespace kw::gui::analysis;
using kw::test::AnalysisFixture;

namespace {

class FrmAnalyseSCustTest : public ::testing::Test {
 protected:
  // Every test starts from customer type CT, tariff H1 and end use HEAT. Customer Z on tariff H9
  // gets three metered days of 50, so there is a row that a tariff filter must leave out.
  FrmAnalyseSCustTest() {
    f.s.Selection.CurrentCustomerId = "CT";
    f.s.Selection.CurrentTariffId = "H1";
    f.s.Selection.CurrentEndUseId = "HEAT";
    // A customer of another tariff, left out by the filter below.
    f.addCustomer("Z", 9, "C1", "H9");
    for (int d = 0; d < 3; ++d) f.addDay(9, AnalysisFixture::Day(d), 50);
    f.metered().close();
  }
  // The mode and the metered path are set before Load because the window's title, label and grid
  // depend on them; an empty path means the fixture's metered file.
  FrmAnalyseSCust* Open(bool customerMode = true, const QString& path = {}) {
    auto* w = new FrmAnalyseSCust(f.s, AnalysisHost::Of(frame));
    w->AnalyseCustomerData = customerMode;
    w->LdbMeteredLoad = path.isEmpty() ? f.meteredPath : path;
    w->Load();
    frame.AddChild(w);
    return w;
  }
  void TypeFilter(FrmAnalyseSCust* w, const QString& field, const QString& text) {
    // Filter cells are found by object name, FilterCell followed by the column's index in the
    // grid.
    auto* edit =
        w->TDBGrid2->findChild<QLineEdit*>(QStringLiteral("FilterCell%1").arg(w->TDBGrid2->ColumnIndex(field)));
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    // setText alone does not emit textEdited in Qt, so the signal is emitted by hand to make the
    // grid apply the filter as if a user had typed it.
    emit edit->textEdited(text);
  }
  // The parameters a user gives in the dialog: the period after `date`, `days` long.
  void Answer(FrmAnalyseSCust* w, const QDate& date, int days) {
    // The lambda captures date and days by value, so every later call gives the same answer: OK,
    // the period after the date, quality check 1, climate correction on, no normalising, and
    // calendar CAL.
    w->AskParameters = [date, days](kw::analysis::AnalyseDialogValues& v) {
      v.Status = kw::analysis::kDialogOk;
      v.All = false;
      v.PeriodBefore = false;
      v.SelectedDate = date;
      v.NumberOfDays = days;
      v.QualityCheck = 1;
      v.ClimateCorr = true;
      v.Normalise = false;
      v.Calendar = "CAL";
    };
  }
  QStringList OpenWindows() {
    // Closed windows are deleted later; posting the deferred deletes first keeps them out of the
    // list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList open;
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList()) open << sub->widget()->windowTitle();
    return open;
  }
  QVariant Recipe(const QString& column) {
    // The test on short day curves expects an invalid value here when no CT/H1 recipe row exists.
    return f.db().scalar("SELECT " + column + " FROM TOTALLOADNAME WHERE CUSTOMERID = 'CT' AND TARIFFID = 'H1'");
  }

  AnalysisFixture f;
  // Members are built in the order they are declared, so the frame is made after the fixture whose
  // session it is given.
  kw::gui::session::FrmStartup frame{f.s};
};

}  // namespace

TEST_F(FrmAnalyseSCustTest, OpensInEitherMode) {
  FrmAnalyseSCust* w = Open();
  EXPECT_TRUE(w->Loaded());
  EXPECT_EQ(w->windowTitle(), "Single customer database: " + f.meteredPath);
  EXPECT_EQ(w->Command4->text(), "Single customer data");
  EXPECT_EQ(w->Label1->text(),
            "CUSTOMER and END-USE TYPE ANALYSIS FORM \nMetered load for selected customers or end-uses CT under a "
            "given tariff H1will be analysed to find a load profile.");
  EXPECT_TRUE(w->Command7->isHidden());
  EXPECT_TRUE(w->CmdDifferanseAnalyse->isHidden());
  // With no filter set yet, the grid lists all three customers of the metered file, Z on tariff H9
  // included.
  EXPECT_EQ(w->TDBGrid2->RowCount(), 3);
  EXPECT_TRUE(w->Database().UsesAlias);
  EXPECT_EQ(w->Combo1->currentText(), "WINTER");
  EXPECT_EQ(w->Combo2->currentText(), "WD");
  // MenuExit closes the first window before the second is opened in end-use mode on the same file.
  w->MenuExit();

  FrmAnalyseSCust* e = Open(false);
  EXPECT_EQ(e->windowTitle(), "Single end-use database: " + f.meteredPath);
  EXPECT_EQ(e->Command4->text(), "Single end-use data");
  EXPECT_EQ(e->Label1->text(),
            "END-USE TYPE ANALYSIS FORM \nFor a given end-use type HEAT belonging to customer type CTwill be analysed "
            "to find a load profile.");
  // The end use's recipe defaults: all data.
  EXPECT_EQ(e->Settings().ABA, 2);
}

TEST_F(FrmAnalyseSCustTest, ShowsTheCustomersInTheGroupViewWithTheFilterBar) {
  {
    kw::session::Connection db;
    db.open(f.meteredPath);
    // Customer C on tariff H0 is written straight into the metered file before the window opens,
    // so the grid reads it.
    kw::test::AddRow(db, "SINGLECUSTINFO", {{"SINGLECUSTID", "C"}, {"ALIAS", 3}, {"TARIFFID", "H0"}});
  }
  FrmAnalyseSCust* w = Open();
  kw::gui::session::DataGrid& g = *w->TDBGrid2;
  ASSERT_TRUE(g.GroupView());
  EXPECT_TRUE(g.FilterBarVisible());
  EXPECT_EQ(g.GroupingBar()->text(), "Right-click a column heading to group the customers by that column.");
  EXPECT_EQ(g.view()->horizontalHeader()->contextMenuPolicy(), Qt::CustomContextMenu);

  // Grouped by tariff, the selection keeps the order.
  g.SetGrouping({"TARIFFID", "SINGLECUSTID"});
  EXPECT_EQ(g.GroupingBar()->text(), "Grouped by: TARIFFID, SINGLECUSTID");
  // The filter keeps C on H0 and A and B on H1 and drops Z on H9; grouping by tariff first puts C
  // ahead of A and B.
  TypeFilter(w, "TARIFFID", "H0 OR H1");
  QStringList ids;
  for (int r = 0; r < g.RowCount(); ++r) ids << g.Text(r, g.ColumnIndex("SINGLECUSTID"));
  EXPECT_EQ(ids, QStringList({"C", "A", "B"}));
}

TEST_F(FrmAnalyseSCustTest, AnalysesTheFilteredCustomersAndStoresTheRecipe) {
  // A recipe is stored over a stored type only.
  f.addTotalloadName("CT", "H1");
  FrmAnalyseSCust* w = Open();
  TypeFilter(w, "TARIFFID", "H1 OR H2");
  EXPECT_EQ(w->TDBGrid2->RowCount(), 2);
  // The filter bar's text is kept in the settings as an SQL condition, one comparison per
  // alternative.
  EXPECT_EQ(w->Settings().SqlStmt, "(TARIFFID = 'H1' OR TARIFFID = 'H2')");
  Answer(w, AnalysisFixture::First, 6);
  // The run asks for one piece of text, and "2" is queued as its answer.
  f.prompter().answerText("2");
  w->Command5->click();

  // MILD is profiled, COLD has too few customers: one graph, and the report.
  const QStringList open = OpenWindows();
  // The report and the confidence row are produced, but only the MILD band yields a graph window.
  EXPECT_EQ(open.filter("Graph :").size(), 1);
  EXPECT_TRUE(open.contains("Graph :Profile for: CT/WINTER/WD/MILD/2")) << open.join(", ").toStdString();
  ASSERT_NE(kw::gui::common::SpreadsheetHost::Of(frame).Window(), nullptr);
  EXPECT_TRUE(QApplication::clipboard()->text().contains("RESULTS FROM KWENTRA "));
  EXPECT_EQ(f.db().scalar("SELECT DAYS FROM TOTALLOADCONFIDENCE WHERE TEMPBANDID = 'MILD'").toInt(), 2);

  // The recipe: the selection, the period after the date (ABA 1), the customers settled on.
  EXPECT_EQ(Recipe("SQLSTMT").toString(), "(TARIFFID = 'H1' OR TARIFFID = 'H2')");
  EXPECT_EQ(Recipe("ABA").toInt(), 1);
  // Date is quoted as an identifier in the SELECT; DateFromSql turns the stored value back into a
  // QDate.
  EXPECT_EQ(kw::session::DateFromSql(Recipe("\"Date\"")), AnalysisFixture::First);
  EXPECT_EQ(Recipe("NOOFDAYS").toInt(), 6);
  EXPECT_EQ(Recipe("NOOFCUSTOMERS").toInt(), 2);
  EXPECT_EQ(Recipe("DATABASE").toString(), f.meteredPath);
  EXPECT_EQ(Recipe("CALENDAR").toString(), "CAL");

  // Opened again, the window puts the selection back into the filter bar.
  w->ExitWindow();
  FrmAnalyseSCust* again = Open();
  // The filter cell is rebuilt from the stored SqlStmt when the window opens again, and it reads
  // back with a trailing space.
  EXPECT_EQ(again->TDBGrid2->FilterText(again->TDBGrid2->ColumnIndex("TARIFFID")), "H1 OR H2 ");
  EXPECT_EQ(again->TDBGrid2->RowCount(), 2);
  EXPECT_EQ(again->Settings().SqlStmt, "(TARIFFID = 'H1' OR TARIFFID = 'H2')");
}

TEST_F(FrmAnalyseSCustTest, AWildcardSelectsTheSameCustomersInGridAndAnalysis) {
  // A recipe is stored over a stored type only.
  f.addTotalloadName("CT", "H1");
  FrmAnalyseSCust* w = Open();
  // The wildcard pattern matches only customer A's name, so one row remains in the grid.
  TypeFilter(w, "NAME", "*e A");
  EXPECT_EQ(w->TDBGrid2->RowCount(), 1);
  Answer(w, AnalysisFixture::First, 6);
  // One customer is too few for a customer type: the run says so in its report.
  f.prompter().answerText("5");
  w->Command5->click();
  // The report has a line for A and none for B, which shows that the analysis used the same
  // customers as the filtered grid.
  EXPECT_TRUE(QApplication::clipboard()->text().contains("\tA\t6\t"));
  EXPECT_FALSE(QApplication::clipboard()->text().contains("\tB\t"));
}

TEST_F(FrmAnalyseSCustTest, EveryWayOfClosingGivesBackTheCalendar) {
  // The stored recipe names calendar CAL, while the session starts with OTHER.
  f.addTotalloadName("CT", "H1", {{"CALENDAR", "CAL"}});
  f.s.Case.CurrentCalendarId = "OTHER";
  FrmAnalyseSCust* w = Open();
  // Opening the window switches the session to the recipe's calendar; each of MenuExit, the close
  // box and Command1 must switch it back to OTHER.
  EXPECT_EQ(f.s.Case.CurrentCalendarId, "CAL");
  w->MenuExit();
  EXPECT_EQ(f.s.Case.CurrentCalendarId, "OTHER");
  w = Open();
  w->close();
  EXPECT_EQ(f.s.Case.CurrentCalendarId, "OTHER");
  // Closing the window also closes its own connection to the metered file.
  EXPECT_FALSE(w->Database().isOpen());
  w = Open();
  w->Command1->click();
  EXPECT_EQ(f.s.Case.CurrentCalendarId, "OTHER");
  // Command1 leaves the session's metered path at the file this window used.
  EXPECT_EQ(f.s.MeteredLoadDbPath, f.meteredPath);
}

TEST_F(FrmAnalyseSCustTest, ShortDayCurvesStopTheLoadAndNoRecipeIsStored) {
  const QString path = f.env.path("short.db");
  {
    kw::session::Connection db;
    db.create(path);
    // HVECTOR is declared as BLOB(40), too small for a day's curve; the message quotes a capacity
    // of 20 intervals against the 48 it asks for.
    db.exec(
        "CREATE TABLE METEREDDATA (DATO DATE, SINGLECUSTID VARCHAR(50), HMAX FLOAT, HMIN FLOAT, HVECTOR BLOB(40), "
        "INTERVALS SMALLINT)");
    db.exec("CREATE TABLE SINGLECUSTINFO (SINGLECUSTID VARCHAR(50) PRIMARY KEY, NAME VARCHAR(50))");
  }
  FrmAnalyseSCust* w = Open(true, path);
  EXPECT_EQ(
      f.prompter().messages(),
      QStringList{"The capasity to store intervals for single customer metered load database is only 20. The "
                  "lenght of the HVECTOR field in the METEREDDATA table  must be set to 48\n. Please create a new "
                  "metered database and copy the metered data into it."});
  // A refused load leaves the grid unbound and the analyse button disabled.
  EXPECT_FALSE(w->Loaded());
  EXPECT_FALSE(w->TDBGrid2->IsBound());
  EXPECT_FALSE(w->Command5->isEnabled());
  w->Command1->click();
  // No CT/H1 recipe row was added in this test, and Exit on a window that never loaded does not
  // create one.
  EXPECT_FALSE(Recipe("SQLSTMT").isValid());
}

// Find Total Demand sums the selection over the period of its dialog, which is its own: the recipe
// of the stored profile keeps its days and date, in the window and at Exit.
TEST_F(FrmAnalyseSCustTest, FindTotalDemandSumsTheSelectionAndKeepsTheSavedDate) {
  // A recipe is stored over a stored type only.
  f.addTotalloadName("CT", "H1", {{"Date", "2005-01-05"}, {"NoOfDays", 2}, {"ABA", 0}});
  FrmAnalyseSCust* w = Open();
  TypeFilter(w, "TARIFFID", "H1 ");
  Answer(w, AnalysisFixture::First, 3);
  // The filter keeps the two H1 customers, A and B, and the sum curve covers those two over the
  // dialog's period of three days after First.
  w->FindTotalDemand();
  EXPECT_EQ(f.prompter().messages().last(), "Sum curve for 2 customers produced.");
  EXPECT_TRUE(OpenWindows().contains("Graph :Total metered load for 2 customers."));
  // The dialog's period does not reach the recipe: the settings still hold the stored date and two
  // days.
  EXPECT_EQ(w->Settings().Date, QDate(2005, 1, 5));
  EXPECT_EQ(w->Settings().NoOfDays, 2);
  w->ExitWindow();
  // Exit writes the recipe back with the stored date, days and ABA, and with the filter's
  // condition as SqlStmt.
  EXPECT_EQ(kw::session::DateFromSql(Recipe("\"Date\"")), QDate(2005, 1, 5));
  EXPECT_EQ(Recipe("NOOFDAYS").toInt(), 2);
  EXPECT_EQ(Recipe("ABA").toInt(), 0);
  EXPECT_EQ(Recipe("SQLSTMT").toString(), "TARIFFID = 'H1'");
}

// Another program takes a file while an analysis's dialog is answered, or while its filter reads
// the customers: the command says the one thing, the window keeps the recipe and selection it had
// (the grid, its filter cells, the rows it shows), and Exit leaves the stored recipe as it was.
TEST_F(FrmAnalyseSCustTest, AStoppedCommandLeavesTheRecipeAsItWasAtExitToo) {
  f.addTotalloadName("CT", "H1",
                     {{"SQLSTMT", "TARIFFID = 'H1'"},
                      {"Date", "2005-01-05"},
                      {"NoOfDays", 2},
                      {"ABA", 0},
                      {"DATABASE", f.meteredPath}});
  // These are the recipe columns compared before and after; stored joins all eight values of each
  // CT row with a bar, so any change in any column shows up.
  const QString recipe =
      "SELECT SQLSTMT, QUALITYCHECK, ABA, NOOFDAYS, \"Date\", NOOFCUSTOMERS, CALENDAR, DATABASE "
      "FROM TOTALLOADNAME WHERE CUSTOMERID = 'CT'";
  const auto stored = [&] {
    QSqlQuery q = f.db().query(recipe);
    QStringList values;
    while (q.next())
      for (int c = 0; c < 8; ++c) values << q.value(c).toString();
    return values.join('|');
  };
  const QString before = stored();
  // The first pass holds the main file while the analysis dialog is answered; the second pass
  // holds the metered file while the filter reads the customers.
  for (const char* held : {"main file in the dialog", "metered file at the filter"}) {
    SCOPED_TRACE(held);
    const bool main = QString::fromLatin1(held).startsWith("main");
    FrmAnalyseSCust* w = Open();
    ASSERT_TRUE(w->Loaded());
    // Both connections get a 20 ms busy timeout, so a held file fails at once instead of making
    // the test wait; the last line of the loop restores 5000 ms on the main connection.
    f.db().exec("PRAGMA busy_timeout = 20");
    QSqlQuery(w->Database().database()).exec("PRAGMA busy_timeout = 20");
    const int rows = w->TDBGrid2->RowCount();
    const int tariff = w->TDBGrid2->ColumnIndex("TARIFFID");
    f.prompter().clearLog();
    std::unique_ptr<kw::test::FileTaken> taken;
    const auto take = [&] {
      // The lock is placed on the main database in the first pass and on the metered file in the
      // second.
      taken = std::make_unique<kw::test::FileTaken>(main ? f.db().path() : f.meteredPath,
                                                    kw::test::OtherProgram::Hold::Exclusive);
      ASSERT_TRUE(taken->Taken());
    };
    // The other program lets go while its in-use message is read.
    f.prompter().onMessage = [&](const QString&) { taken.reset(); };
    if (main) {
      Answer(w, AnalysisFixture::First, 6);
      const auto given = w->AskParameters;
      // The wrapper takes the main file just before the usual answers are given, so the run fails
      // after its dialog has been answered.
      w->AskParameters = [&](kw::analysis::AnalyseDialogValues& v) {
        take();
        given(v);
      };
      f.prompter().answerText("2");
      w->Command5->click();
    } else {
      take();
      TypeFilter(w, "TARIFFID", "H9 ");
    }
    f.prompter().onMessage = nullptr;
    taken.reset();
    // Whichever file was held, the user sees exactly one message, and the window's filter, rows,
    // selection and period stay as they were.
    EXPECT_EQ(f.prompter().messages(), QStringList{"The database is in use by another program; try again later."});
    EXPECT_EQ(w->TDBGrid2->FilterText(tariff), "H1 ");
    EXPECT_EQ(w->TDBGrid2->RowCount(), rows);
    EXPECT_EQ(w->Settings().SqlStmt, "TARIFFID = 'H1'");
    EXPECT_EQ(w->Settings().NoOfDays, 2);
    EXPECT_EQ(w->Settings().Date, QDate(2005, 1, 5));
    // The bytes of the main file are read after the failed command and before Exit, so the check
    // after Exit compares the file with its state just before Exit ran.
    const QByteArray file = [&] {
      QFile main(f.db().path());
      return main.open(QIODevice::ReadOnly) ? main.readAll() : QByteArray();
    }();
    // With no answers queued, Exit has nothing it could accept through a prompt.
    f.prompter().clearAnswers();
    w->Command1->click();
    EXPECT_EQ(stored(), before);
    QFile after(f.db().path());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The bytes must match too: writing back identical values would still change the file.
    EXPECT_TRUE(after.readAll() == file) << "Exit wrote the recipe it found";
    EXPECT_TRUE(OpenWindows().filter("Single customer database").isEmpty());
    f.db().exec("PRAGMA busy_timeout = 5000");
  }
}

TEST_F(FrmAnalyseSCustTest, AnalyseDifferencesShowsItsReport) {
  FrmAnalyseSCust* w = Open();
  w->Check1->setChecked(true);
  Answer(w, AnalysisFixture::Day(3), 365);
  bool showData = true;
  // showData is passed by reference; the run clears it, and a report headed with the method of
  // analysis goes to the spreadsheet window.
  w->MakeModelDiff(showData, true);
  EXPECT_FALSE(showData);
  ASSERT_NE(kw::gui::common::SpreadsheetHost::Of(frame).Window(), nullptr);
  EXPECT_TRUE(QApplication::clipboard()->text().contains("Method of analysis:  Difference (MakeModelDiff)"));
}

TEST_F(FrmAnalyseSCustTest, ChangeDatabaseSwitchesTheRegisterAndKeepsTheSelection) {
  // A recipe is stored over a stored type only.
  f.addTotalloadName("CT", "H1");
  // The other metered file holds N1 on tariff H2 and N2 on tariff H7, so the H1 OR H2 filter kept
  // across the switch shows N1 only.
  const QString other = kw::test::NewMeteredDatabase(f.env, "single_other.db", true);
  {
    kw::session::Connection db;
    db.open(other);
    kw::test::AddRow(db, "SINGLECUSTINFO", {{"SINGLECUSTID", "N1"}, {"ALIAS", 1}, {"TARIFFID", "H2"}});
    kw::test::AddRow(db, "SINGLECUSTINFO", {{"SINGLECUSTID", "N2"}, {"ALIAS", 2}, {"TARIFFID", "H7"}});
  }
  FrmAnalyseSCust* w = Open();
  TypeFilter(w, "TARIFFID", "H1 OR H2");
  // The change is confirmed with Ok and the other file is chosen; the question names the file in
  // use at that moment.
  f.prompter().answer(kw::session::Button::Ok).answerFile(other);
  w->MnuChangeDatabase->trigger();
  EXPECT_TRUE(f.prompter().questions().first().endsWith("Name of current database file is:" + f.meteredPath));
  EXPECT_EQ(w->windowTitle(), "Single customer database: " + other);
  EXPECT_EQ(f.s.MeteredLoadDbPath, other);
  EXPECT_EQ(w->TDBGrid2->RowCount(), 1);
  // Changing the database also rewrites the recipe's DATABASE column.
  EXPECT_EQ(Recipe("DATABASE").toString(), other);

  // A database whose day curves are too short: back to the one before, and the window closes.
  const QString shortCurves = f.env.path("short.db");
  {
    kw::session::Connection db;
    db.create(shortCurves);
    db.exec("CREATE TABLE METEREDDATA (DATO DATE, SINGLECUSTID VARCHAR(50), HVECTOR BLOB(40))");
    db.exec("CREATE TABLE SINGLECUSTINFO (SINGLECUSTID VARCHAR(50) PRIMARY KEY)");
  }
  f.prompter().answer(kw::session::Button::Ok).answerFile(shortCurves);
  // The short-curve file is refused; the window falls back to the file it had before and then
  // closes.
  w->ChangeDatabase();
  EXPECT_TRUE(f.prompter().messages().last().startsWith(
      "The capasity to store intervals for single load database is only 20."));
  EXPECT_EQ(w->Database().path(), other);
  EXPECT_TRUE(OpenWindows().filter("Single customer database").isEmpty());
}

TEST_F(FrmAnalyseSCustTest, SelectAddsTheSelectedCustomersOfATariffToTheCustomerType) {
  FrmAnalyseSCust* w = Open();
  // All three rows are selected, but only the customers on the tariff typed in, H1, are added; Z
  // on H9 is not.
  w->TDBGrid2->SelectAllRows();
  f.prompter().answerText("H1");
  w->Command2->click();
  QStringList members;
  QSqlQuery q = w->Database().query(
      "SELECT SINGLECUSTID, ALIAS, NAME FROM SINGLECUSTCLASS WHERE CUSTOMERID = 'CT' AND TARIFFID = 'H1' ORDER BY 1");
  while (q.next()) members << q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString();
  EXPECT_EQ(members, (QStringList{"A/1/Name A", "B/2/Name B"}));
}

// An analysis over 2004, when nothing is metered, in either mode: the profile stored before stays
// (the next Calculate needs it), and the run says that nothing was stored and why.
TEST_F(FrmAnalyseSCustTest, AnAnalysisWithoutDataKeepsTheStoredProfileAndSaysSo) {
  // Profiles for CT and the HEAT end use exist already, and the recipe says 7 customers; nothing
  // below may replace them.
  f.addProfile("CT", "H1", "WD", "WINTER", "MILD", "B", std::vector<float>(24, 9));
  f.addEnduseProfile("HEAT", "CT", "WD", "WINTER", "MILD", "B", std::vector<float>(24, 900));
  f.addTotalloadName("CT", "H1", {{"NoOfCustomers", 7}});
  const QString stored = "SELECT COUNT(*) FROM TOTALLOADDATA WHERE CUSTOMERID = 'CT' AND TEMPBANDID = 'MILD'";
  // The period asked for runs six days from 1/3/2004 to 1/8/2004 in the message's month/day/year
  // form, and the fixture has no metered data in that period.
  const QString why =
      ": none of the selected customers has a metered day with a temperature from 1/3/2004 to 1/8/2004 that could "
      "be analysed. The stored profile is left as it was.";
  for (const bool customerMode : {true, false}) {
    SCOPED_TRACE(customerMode ? "customer type" : "end use");
    f.prompter().clearLog();
    FrmAnalyseSCust* w = Open(customerMode);
    Answer(w, QDate(2004, 1, 3), 6);
    f.prompter().answerText("2");
    w->Command5->click();
    EXPECT_EQ(f.prompter().messages(),
              QStringList{(customerMode ? "No profile is stored for the customer type CT/H1"
                                        : "No profile is stored for the end use HEAT of the customer type CT") +
                          why});
    // Each stored profile still has its one row after the run in both modes.
    EXPECT_EQ(f.db().scalar(stored).toInt(), 1);
    EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM ENDUSEDATA WHERE ENDUSEID = 'HEAT'").toInt(), 1);
    EXPECT_TRUE(QApplication::clipboard()->text().contains("THERE ARE NO AVAILABLE DATA FOR THIS PERIOD!"));
    w->MenuExit();
  }
  // The recipe's customer count of 7 survives both runs and their exits.
  EXPECT_EQ(Recipe("NOOFCUSTOMERS").toInt(), 7);
}

// The customers' names and ids stand whole in the register at the window's design size.
TEST_F(FrmAnalyseSCustTest, TheColumnsThatTellCustomersApartShowWhole) {
  f.metered().open(f.meteredPath);
  // A long id and a long name are added so that the column widths are tested against real text.
  f.addCustomer("7070575000000000012", 7, "C1", "H1", "Kommunal administrasjonsbygning, Storgata 112");
  f.metered().close();
  FrmAnalyseSCust* w = Open();
  // Pending events are processed so that the grid has laid out its columns before their widths are
  // read.
  QCoreApplication::processEvents();
  const kw::gui::session::DataGrid& g = *w->TDBGrid2;
  const QFontMetrics metrics(g.view()->font());
  // The margin is Qt's horizontal focus-frame margin plus one pixel; it is counted on both sides
  // of each cell's text.
  const int margin = g.view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g.view()) + 1;
  for (const char* column : {"SINGLECUSTID", "NAME"}) {
    const int c = g.ColumnIndex(column);
    ASSERT_GE(c, 0);
    for (int row = 0; row < g.RowCount(); ++row)
      EXPECT_LE(metrics.horizontalAdvance(g.Text(row, c)) + 2 * margin, g.ColumnWidth(c)) << g.Text(row, c).toStdString();
  }
}
