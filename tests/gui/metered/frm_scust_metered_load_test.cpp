#include "gui/metered/frm_scust_metered_load.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QSqlQuery>
#include <numeric>

#include "gui/common/frm_spreadsheet.h"
#include "held_database.h"
#include "import_fixture.h"
#include "metered_program.h"
#include "session/cell_validation.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/hvector.h"

using kw::gui::metered::FrmSCustMeteredLoad;
using kw::gui::metered::FrmSingleCust;
using kw::session::Button;
using kw::test::MeteredProgram;

namespace {

std::vector<float> Ramp(int n) {
  std::vector<float> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 1.0f);
  return v;
}

const QDate kJan1(2004, 1, 1);

// The customer C (ALIAS 1) with 1 January stored at 24 intervals and 2 January at 96; the customer
// D (ALIAS 2) with three days.
MeteredProgram Program(bool byAlias, int intervalMinutes) {
  return MeteredProgram(byAlias, intervalMinutes, [byAlias](kw::session::Connection& db) {
    const int c = byAlias ? 1 : -1, d = byAlias ? 2 : -1;
    kw::test::AddCustomer(db, "C", c);
    kw::test::AddCustomer(db, "D", d);
    kw::test::AddDays(db, "C", c, kJan1, 1, Ramp(24), true);
    kw::test::AddDays(db, "C", c, kJan1.addDays(1), 1, Ramp(96));
    kw::test::AddDays(db, "D", d, kJan1, 3, std::vector<float>(24, 2.0f));
  });
}

// Opens the day editor on a customer from the metered-data window.
FrmSCustMeteredLoad& Editor(MeteredProgram& p, const QString& id) {
  FrmSingleCust& w = p.open();
  for (int r = 0; r < w.TDBGrid1->RowCount(); ++r) {
    if (w.TDBGrid1->Text(r, w.TDBGrid1->ColumnIndex("SINGLECUSTID")) == id) w.TDBGrid1->SetCurrentCell(r, 0);
  }
  w.ShowMeteredLoad();
  return *p.host().MeteredLoad();
}

// The stored curve of a day of C.
std::vector<float> Stored(MeteredProgram& p, const QDate& day) {
  QSqlQuery q =
      p.meteredDb().query(QString("SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDDATA WHERE %1 AND DATO = ?")
                              .arg(p.byAlias ? "ALIAS = 1" : "SINGLECUSTID = 'C'"),
                          {kw::session::SqlDate(day)});
  while (q.next()) {
    const auto v = kw::session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(),
                                              q.value(3).toInt());
    if (v) return *v;
  }
  return {};
}

bool Type(FrmSCustMeteredLoad& e, int row, int interval, const QString& text) {
  auto* model = e.TDBGrid1->view()->model();
  return model->setData(model->index(row, e.IntervalColumn(interval)), text);
}

}  // namespace

TEST(FrmSCustMeteredLoad, ShowsEveryDayAtTheCaseIntervals) {
  MeteredProgram p = Program(true, 15);  // 96 intervals a day
  FrmSCustMeteredLoad& e = Editor(p, "C");
  const kw::gui::session::DataGrid& g = *e.TDBGrid1;
  EXPECT_EQ(e.windowTitle(), "Single customer database: " + p.metered);
  EXPECT_TRUE(e.Label1->text().endsWith("Edit and display metered load data for a single customer:C\n"));
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Caption(1), "DATE");
  EXPECT_FALSE(g.ColumnVisible(0)) << "SINGLECUSTID is hidden where days are keyed by ALIAS";
  EXPECT_EQ(g.Caption(e.IntervalColumn(0)), "01/1");
  EXPECT_EQ(g.Caption(e.IntervalColumn(4)), "02/1");
  EXPECT_EQ(g.Caption(e.IntervalColumn(95)), "24/4");
  // The hourly day repeats each hour unscaled in its four quarters.
  for (int q = 4; q < 8; ++q) EXPECT_EQ(g.Text(0, e.IntervalColumn(q)), "2.0");
  EXPECT_EQ(g.Text(1, e.IntervalColumn(95)), "96.0");
  e.Text1->setText("0.00");
  e.Command2->click();
  EXPECT_EQ(g.Text(1, e.IntervalColumn(95)), "96.00");
}

TEST(FrmSCustMeteredLoad, EditedValuesAreStoredWithEitherDecimalMark) {
  for (const bool byAlias : {true, false}) {
    SCOPED_TRACE(byAlias ? "alias" : "id");
    MeteredProgram p = Program(byAlias, 60);
    FrmSCustMeteredLoad& e = Editor(p, "C");
    ASSERT_TRUE(Type(e, 0, 3, "12,5"));
    ASSERT_TRUE(Type(e, 0, 4, "12.5"));
    ASSERT_TRUE(Type(e, 0, 5, ""));
    const std::vector<float> day = Stored(p, kJan1);
    ASSERT_EQ(day.size(), 24u);
    EXPECT_NEAR(day[3], 12.5, 1e-3);
    EXPECT_NEAR(day[4], 12.5, 1e-3);
    EXPECT_NEAR(day[5], 0, 1e-3);
    EXPECT_NEAR(day[6], 7, 1e-3) << "the cells not edited keep what they showed";
    EXPECT_EQ(e.TDBGrid1->Text(0, e.IntervalColumn(3)), "12.5");
    EXPECT_EQ(p.meteredDb()
                  .scalar("SELECT SUM(ESTIMATED) FROM METEREDDATA WHERE DATO = ?", {kw::session::SqlDate(kJan1)})
                  .toInt(),
              0);
    EXPECT_TRUE(p.prompter.log.empty()) << p.prompter.texts().join("\n").toStdString();
  }
}

// A value that is no number is refused as the other grids refuse it, never stored as 0.
TEST(FrmSCustMeteredLoad, AValueThatIsNoNumberIsRefusedAndTheDayKept) {
  MeteredProgram p = Program(true, 60);
  FrmSCustMeteredLoad& e = Editor(p, "C");
  const std::vector<float> before = Stored(p, kJan1);
  for (const QString& typed : {QStringLiteral("x1"), QStringLiteral("12abc"), QStringLiteral("1.2.3")}) {
    SCOPED_TRACE(typed.toStdString());
    p.prompter.clearLog();
    EXPECT_FALSE(Type(e, 0, 3, typed));
    EXPECT_EQ(p.prompter.messages(), QStringList{kw::session::kInvalidCellMessage});
    EXPECT_EQ(Stored(p, kJan1), before);
    EXPECT_EQ(e.TDBGrid1->Text(0, e.IntervalColumn(3)), "4.0");
  }
}

// 99999999 typed into an hour of a day of tens would turn the day's other hours into its smallest
// one: the day is refused naming the value as typed, its column and date, and the grid shows the
// day as stored.
TEST(FrmSCustMeteredLoad, AValueTheDayCannotHoldBesideItsOthersIsRefusedAndTheDayKept) {
  MeteredProgram p = Program(true, 60);
  FrmSCustMeteredLoad& e = Editor(p, "C");
  const std::vector<float> before = Stored(p, kJan1);
  p.prompter.clearLog();
  EXPECT_FALSE(Type(e, 0, 2, "99999999"));
  ASSERT_EQ(p.prompter.messages().size(), 1);
  EXPECT_TRUE(p.prompter.messages()[0].startsWith("The value 99999999 of customer C on " +
                                                  kw::session::GeneralDate(kJan1) +
                                                  ", 03/1, cannot be stored beside the day's other values"))
      << p.prompter.messages()[0].toStdString();
  EXPECT_EQ(Stored(p, kJan1), before);
  EXPECT_EQ(e.TDBGrid1->Text(0, e.IntervalColumn(2)), "3.0");
  EXPECT_EQ(e.TDBGrid1->Text(0, e.IntervalColumn(9)), "10.0");
}

TEST(FrmSCustMeteredLoad, FinerDayIsStoredCoarserOnlyAfterTheQuestion) {
  MeteredProgram p = Program(true, 60);
  FrmSCustMeteredLoad& e = Editor(p, "C");
  EXPECT_EQ(e.TDBGrid1->Text(1, e.IntervalColumn(0)), "2.5") << "the mean of the day's first four quarters";
  p.prompter.answer(Button::No);
  EXPECT_FALSE(Type(e, 1, 0, "1"));
  EXPECT_EQ(p.prompter.questions().size(), 1);
  EXPECT_EQ(Stored(p, kJan1.addDays(1)).size(), 96u);
  p.prompter.answer(Button::Yes);
  EXPECT_TRUE(Type(e, 1, 0, "1"));
  const std::vector<float> day = Stored(p, kJan1.addDays(1));
  ASSERT_EQ(day.size(), 24u);
  EXPECT_NEAR(day[0], 1, 1e-3);
  EXPECT_NEAR(day[1], 6.5, 1e-3);
}

TEST(FrmSCustMeteredLoad, DeleteRowsAsksAndSaysHowManyWent) {
  MeteredProgram p = Program(true, 60);
  FrmSCustMeteredLoad& e = Editor(p, "D");
  e.TDBGrid1->SelectRows({0, 1, 2});
  p.prompter.answer(Button::No);
  e.Command3->click();
  EXPECT_EQ(e.TDBGrid1->RowCount(), 3);
  p.prompter.answer(Button::Yes);
  e.Command3->click();
  EXPECT_EQ(p.prompter.questions(), QStringList(2, "Do you really want to delete data : "));
  EXPECT_EQ(p.prompter.messages(), QStringList{" 3 records deleted."});
  EXPECT_EQ(e.TDBGrid1->RowCount(), 0);
  EXPECT_EQ(kw::test::DayCount(p.meteredDb(), "C", 1), 2) << "C keeps its days";
}

// A long import lets events run while it holds its transaction. What the user changes meanwhile
// in the day editor (a cell, Delete rows) and in the metered-data window's register is refused
// with a message: it would be stored or undone with the import's rows, here undone by the
// import's failure at its last line. Once the import has ended, the same edit is stored.
TEST(FrmSCustMeteredLoad, ChangesWhileAnImportRunsAreRefusedAndStoredAfterIt) {
  MeteredProgram p = Program(true, 60);
  FrmSCustMeteredLoad& e = Editor(p, "C");
  FrmSingleCust& w = *p.host().SingleCust();
  kw::gui::session::DataGrid& customers = *w.TDBGrid1;
  int c = 0;
  while (customers.Text(c, customers.ColumnIndex("SINGLECUSTID")) != "C") ++c;
  const int name = customers.ColumnIndex("NAME");
  const std::vector<float> before = Stored(p, kJan1);
  QStringList lines{"SINGLECUSTID\tDATE\tINTERVALS\t" + kw::test::HourValues()};
  for (int d = 0; d < 600; ++d)
    lines << "NEW\t" + QDate(2006, 1, 1).addDays(d).toString(Qt::ISODate) + "\t24\t" + kw::test::HourValues();
  lines << "NEW\t2007-13-45\t24\t" + kw::test::HourValues();
  bool typed = false, cellStored = true, nameStored = true;
  p.prompter.onProgress = [&](const kw::test::PromptRecord&) {
    if (typed) return;
    typed = true;
    cellStored = Type(e, 0, 3, "99");
    nameStored = customers.SetText(c, name, "typed meanwhile");
    e.TDBGrid1->SelectRows({1});
    e.Command3->click();
  };
  p.prompter.answerFiles({p.write("long.txt", lines)});
  MeteredProgram::ChooseInDialog();
  w.MnuImport->trigger();
  p.prompter.onProgress = nullptr;

  ASSERT_TRUE(typed) << "the import showed no progress";
  EXPECT_FALSE(cellStored);
  EXPECT_FALSE(nameStored);
  const QString refusal = "The edit is not stored: the database " + p.meteredDb().path() +
                          " cannot be changed while changes to it are being stored by an import, which would keep "
                          "or undo the edit with its own. Try again when it has ended.";
  const QStringList messages = p.prompter.messages();
  ASSERT_EQ(messages.size(), 4) << messages.join("\n").toStdString();
  EXPECT_EQ(messages.mid(0, 3), QStringList(3, refusal));
  EXPECT_TRUE(messages[3].endsWith("All updates from the import are canceled.")) << messages[3].toStdString();
  EXPECT_TRUE(p.prompter.questions().isEmpty());
  EXPECT_EQ(Stored(p, kJan1), before);
  EXPECT_EQ(e.TDBGrid1->Text(0, e.IntervalColumn(3)), "4.0");
  EXPECT_EQ(e.TDBGrid1->RowCount(), 2);
  EXPECT_EQ(customers.Text(c, name), "C");
  EXPECT_EQ(p.meteredDb().scalar("SELECT NAME FROM SINGLECUSTINFO WHERE SINGLECUSTID = 'C'").toString(), "C");

  p.prompter.clearLog();
  EXPECT_TRUE(Type(e, 0, 3, "99"));
  EXPECT_NEAR(Stored(p, kJan1)[3], 99, 1e-3);
  EXPECT_TRUE(customers.SetText(c, name, "typed after"));
  EXPECT_TRUE(p.prompter.log.empty()) << p.prompter.texts().join("\n").toStdString();
}

TEST(FrmSCustMeteredLoad, FilterOnAnIntervalColumnIsSaidAndCleared) {
  MeteredProgram p = Program(true, 60);
  FrmSCustMeteredLoad& e = Editor(p, "D");
  MeteredProgram::TypeFilter(*e.TDBGrid1, 1, "2004-01-02");
  EXPECT_EQ(e.TDBGrid1->RowCount(), 1);
  MeteredProgram::TypeFilter(*e.TDBGrid1, e.IntervalColumn(0), "2");
  ASSERT_EQ(p.prompter.messages().size(), 1);
  EXPECT_TRUE(e.TDBGrid1->FilterText(1).isEmpty());
  EXPECT_EQ(e.TDBGrid1->RowCount(), 3);
}

TEST(FrmSCustMeteredLoad, AnnualProfileAndDurationOfTheShownCustomer) {
  MeteredProgram p = Program(true, 60);
  FrmSCustMeteredLoad& e = Editor(p, "D");
  p.env.session.Selection.SelectedSingleCustId = "C";  // another customer chosen meanwhile
  p.prompter.answer(Button::No);
  e.AnnualProfile();
  QStringList lines = QApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], "Date\tDay Demand");
  EXPECT_EQ(lines[3], kw::session::GeneralDate(QDate(2004, 1, 3)) + "\t48");
  EXPECT_EQ(p.env.session.Graph.GraphTitle, "Energy consumption per day for D");
  EXPECT_NE(kw::gui::common::SpreadsheetHost::Of(p.frame).Window(), nullptr);
  e.Duration();
  lines = QApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
  EXPECT_EQ(lines, (QStringList{"Percent\tDay Demand", kw::session::GeneralNumber(2.0f / 3 * 100) + "\t48.00",
                                kw::session::GeneralNumber(1.0f / 3 * 100) + "\t48.00", "0\t48.00"}));
}

// A table that the metered-data window or the day editor shows replaces the table of an open
// spreadsheet window; the main window's Spreadsheet command only brings the window forward.
TEST(FrmSCustMeteredLoad, NewTablesReplaceTheTableOfAnOpenSpreadsheet) {
  MeteredProgram p = Program(true, 60);
  FrmSCustMeteredLoad& e = Editor(p, "D");
  kw::gui::common::SpreadsheetHost& host = kw::gui::common::SpreadsheetHost::Of(p.frame);
  const auto shown = [&host] {
    return host.Window() ? host.Window()->Grid1->Text(0, 0) + "|" + host.Window()->Grid1->Text(0, 1) : QString();
  };
  const auto copied = [] {
    const QStringList line = QApplication::clipboard()->text().split("\r\n").value(0).split('\t');
    return line.value(0) + "|" + line.value(1);
  };
  QApplication::clipboard()->setText("old\ttable");
  p.frame.mainWindow()->MnuShowSpreadsheet->trigger();
  ASSERT_EQ(shown(), "old|table");

  p.prompter.answer(Button::No);
  e.AnnualProfile();
  EXPECT_EQ(shown(), "Date|Day Demand");
  e.Duration();
  EXPECT_EQ(shown(), "Percent|Day Demand");
  // The editor's Spreadsheet command: Yes copies its rows, which the window then shows.
  p.prompter.answer(Button::Yes);
  e.Spreadsheet();
  EXPECT_NE(copied(), "Percent|Day Demand");
  EXPECT_EQ(shown(), copied());

  // The metered-data window's monthly demand of the selected customers.
  FrmSingleCust& w = *p.host().SingleCust();
  w.TDBGrid1->SelectRows({0});
  w.Command7->click();
  EXPECT_EQ(shown(), copied());

  // The main window's command shows the open window as it is.
  const QString table = shown();
  QApplication::clipboard()->setText("other\ttext");
  kw::gui::common::FrmSpreadsheet* window = host.Window();
  p.frame.mainWindow()->MnuShowSpreadsheet->trigger();
  EXPECT_EQ(host.Window(), window);
  EXPECT_EQ(shown(), table);
  EXPECT_TRUE(p.prompter.allAnswered());
}

namespace {

// The stored curve of a day of C in the metered database file at `path` (keyed by ALIAS).
std::vector<float> StoredIn(const QString& path, const QDate& day) {
  kw::session::Connection db;
  db.open(path);
  QSqlQuery q = db.query("SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDDATA WHERE ALIAS = 1 AND DATO = ?",
                         {kw::session::SqlDate(day)});
  if (!q.next()) return {};
  return kw::session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(),
                                    q.value(3).toInt())
      .value_or(std::vector<float>{});
}

}  // namespace

// The editor lists the days of the file it was opened on. Once the metered-data window has opened
// another file, its commands neither read that file's days nor write them: each refuses as an
// edit does. The window's own file opened again, by whatever spelling of its path, is its own.
TEST(FrmSCustMeteredLoad, ReadsAndWritesOnlyTheFileItWasOpenedOn) {
  MeteredProgram p = Program(true, 60);
  // Another file holding C on the same days, with other values.
  const QString other = kw::test::NewMeteredDatabase(p.env, "other.db", true);
  {
    kw::session::Connection db;
    db.open(other);
    kw::test::AddCustomer(db, "C", 1);
    kw::test::AddDays(db, "C", 1, kJan1, 2, std::vector<float>(24, 50.0f));
  }
  FrmSCustMeteredLoad& e = Editor(p, "C");
  FrmSingleCust& w = *p.host().SingleCust();
  const auto openInWindow = [&](const QString& path) {
    p.prompter.answer(Button::Ok).answerFile(path);
    w.MnuChangeDatabase->trigger();
    ASSERT_EQ(w.windowTitle(), "Single customer database: " + path);
  };
  const std::vector<float> mine = StoredIn(p.metered, kJan1), theirs = StoredIn(other, kJan1);
  ASSERT_EQ(e.TDBGrid1->Text(0, e.IntervalColumn(3)), "4.0");

  openInWindow(other);
  const QString refusal = "The table METEREDDATA was read from the database " + p.metered +
                          ", which is no longer the open database. Close the window and open it again.";
  QApplication::clipboard()->setText("untouched");
  p.prompter.clearLog();
  e.Command4->click();  // Update
  e.MnuAnnualProfile->trigger();
  e.MnuDuration->trigger();
  EXPECT_FALSE(Type(e, 0, 3, "9"));
  e.TDBGrid1->SelectRows({0});
  e.Command3->click();  // Delete rows
  MeteredProgram::TypeFilter(*e.TDBGrid1, 1, "2004-01-02");
  EXPECT_EQ(p.prompter.texts(), QStringList(6, refusal)) << p.prompter.texts().join("\n").toStdString();
  EXPECT_EQ(e.TDBGrid1->RowCount(), 2);
  EXPECT_TRUE(e.TDBGrid1->FilterText(1).isEmpty());
  EXPECT_EQ(e.TDBGrid1->Text(0, e.IntervalColumn(3)), "4.0") << "the other file's day is not shown";
  EXPECT_EQ(QApplication::clipboard()->text(), "untouched");
  EXPECT_EQ(StoredIn(p.metered, kJan1), mine);
  EXPECT_EQ(StoredIn(other, kJan1), theirs);

  // Its own file opened again through a link or a path holding "./".
  const QString folder = QFileInfo(p.metered).absolutePath();
  ASSERT_TRUE(QFile::link(p.metered, p.env.path("link.db")));
  float typed = 9;
  for (const QString& spelling : {folder + "/./single.db", p.env.path("link.db")}) {
    SCOPED_TRACE(spelling.toStdString());
    openInWindow(other);
    openInWindow(spelling);
    p.prompter.clearLog();
    e.Command4->click();
    EXPECT_TRUE(Type(e, 0, 3, QString::number(typed)));
    EXPECT_NEAR(StoredIn(p.metered, kJan1).at(3), typed, 1e-3);
    EXPECT_EQ(e.TDBGrid1->Text(0, e.IntervalColumn(3)), QString::number(typed) + ".0");
    p.prompter.answer(Button::Yes);
    e.MnuAnnualProfile->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().split("\r\n").value(0), "Date\tInterval\tHourly Demand");
    EXPECT_TRUE(p.prompter.messages().isEmpty()) << p.prompter.texts().join("\n").toStdString();
    typed += 1;
  }
  EXPECT_EQ(StoredIn(other, kJan1), theirs);
}

// Days that cannot be read, the metered file held whole by another program, are told once and
// shown in no window, rather than as a customer without days; once the file is free they show.
TEST(FrmSCustMeteredLoad, DaysThatCannotBeReadAreToldAndShownInNoWindow) {
  MeteredProgram p = Program(true, 60);
  FrmSingleCust& w = p.open();
  for (int r = 0; r < w.TDBGrid1->RowCount(); ++r) {
    if (w.TDBGrid1->Text(r, w.TDBGrid1->ColumnIndex("SINGLECUSTID")) == "C") w.TDBGrid1->SetCurrentCell(r, 0);
  }
  QSqlQuery(p.meteredDb().database()).exec("PRAGMA busy_timeout = 20");
  p.prompter.clearLog();
  {
    const kw::test::FileTaken taken(p.metered, kw::test::OtherProgram::Hold::Exclusive);
    ASSERT_TRUE(taken.Taken());
    w.Command2->click();
  }
  EXPECT_EQ(p.prompter.messages(), QStringList{kw::test::kInUse});
  EXPECT_EQ(p.host().MeteredLoad(), nullptr) << "a window of no days";
  p.prompter.clearLog();
  w.Command2->click();
  ASSERT_NE(p.host().MeteredLoad(), nullptr);
  EXPECT_EQ(p.host().MeteredLoad()->TDBGrid1->RowCount(), 2);
  EXPECT_TRUE(p.prompter.messages().isEmpty());
}
