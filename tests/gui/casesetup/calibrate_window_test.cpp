// The calibration window driven offscreen: the interval columns, the days as shown and stored,
// the test profile, and the case's metered load through the clipboard and a file.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>

#include "accept_period_dialogs.h"
#include "case_windows_fixture.h"
#include "casesetup/calibrated_segmentation.h"
#include "casesetup/test_profile.h"
#include "gui/casesetup/frm_calibrate.h"
#include "gui/casesetup/frm_casedef.h"
#include "gui/common/frm_spreadsheet.h"
#include "model_fixture.h"
#include "session/cell_validation.h"
#include "session/demo_database.h"

using kw::gui::casesetup::FrmCalibrate;

namespace kw::test {

namespace {

class CalibrateWindowTest : public CaseWindowsTest {
 protected:
  // This updates every CASEDATA row, so all cases use the given number of minutes per interval.
  void UseMinutes(int minutes) { db().exec("UPDATE CASEDATA SET INTEGRATIONPERIOD = ?", {minutes}); }
  void StoreDay(const QDate& date, const std::vector<float>& values) {
    AddMeteredLoadDay(db(), env.session.Case.CurrentCountryId, env.session.Case.CurrentCaseId, date, values);
  }
  QStringList StoredDays() { return MeteredLoadDayTexts(db()); }
  FrmCalibrate* Open() {
    FrmCalibrate* w = windows().ShowCalibrate(env.session);
    env.prompter.clearLog();  // the estimation of a case without lines says why it stops
    return w;
  }
  // Value i is 1 + 0.5·i, so Ramp(4) is 1, 1.5, 2, 2.5; distinct values let a test see whether
  // intervals are averaged or repeated.
  static std::vector<float> Ramp(int n) {
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = 1 + 0.5f * static_cast<float>(i);
    return v;
  }
  // A fixed single border: a title with its close box, no minimise or maximise button.
  static bool HasFixedSingleBorder(const QWidget* w) {
    // The flags belong to the window's parent, the MDI sub-window that draws the border.
    const Qt::WindowFlags flags = w->parentWidget()->windowFlags();
    return !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) && (flags & Qt::WindowTitleHint) &&
           (flags & Qt::WindowCloseButtonHint);
  }
  static QStringList Captions(const gui::session::DataGrid& g) {
    QStringList out;
    for (int c = 0; c < g.ColumnCount(); ++c) out << g.Caption(c);
    return out;
  }
};

}  // namespace

TEST_F(CalibrateWindowTest, IntervalColumnsAndDaysOfAnotherResolution) {
  Start();
  // A day of 96 quarter values is stored while the case uses hours.
  StoreDay(QDate(2004, 1, 1), Ramp(96));
  FrmCalibrate* w = Open();
  EXPECT_EQ(w->windowTitle(), "Metered load");
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->parentWidget()->isVisible());
  EXPECT_TRUE(HasFixedSingleBorder(w));
  EXPECT_EQ(w->GridCaption->text(), "Metered load, data in MW");
  gui::session::DataGrid& g = *w->TDBGrid1;
  QStringList captions = Captions(g);
  ASSERT_EQ(captions.size(), 3 + 24);
  EXPECT_EQ(captions.mid(0, 4), (QStringList{"COUNTRYID", "CASEID", "Date", "H-01/1"}));
  EXPECT_EQ(captions.back(), "H-24/1");
  // The first hour shows the mean of Ramp's first four values: (1 + 1.5 + 2 + 2.5) / 4 = 1.75.
  EXPECT_EQ(g.Text(0, 3), "1.750") << "the mean of the hour's four quarters, in MW to three decimals";
  Close(w);

  // Now the case uses quarter hours and the stored day has 24 hourly values, so each hour's value
  // fills its four quarter columns.
  UseMinutes(15);
  db().exec("DELETE FROM METEREDLOAD");
  StoreDay(QDate(2004, 1, 1), Ramp(24));
  w = Open();
  captions = Captions(*w->TDBGrid1);
  ASSERT_EQ(captions.size(), 3 + 96);
  EXPECT_EQ(captions.mid(3, 5), (QStringList{"H-01/1", "H-01/2", "H-01/3", "H-01/4", "H-02/1"}));
  EXPECT_EQ(captions.back(), "H-24/4");
  for (int c = 3; c < 7; ++c) EXPECT_NEAR(w->TDBGrid1->Text(0, c).toDouble(), 1, 1e-3) << "repeated, not divided";
  // Column 7 is the first quarter of the second hour, so it shows Ramp's second value, 1.5.
  EXPECT_NEAR(w->TDBGrid1->Text(0, 7).toDouble(), 1.5, 1e-3);
}

// Opening the window reads the case once: on a database without cases its message comes once.
TEST_F(CalibrateWindowTest, OpeningReadsTheCaseOnce) {
  Start();
  // With no case rows, reading the case produces the "Non existing case" message, and the check
  // counts that it appears once.
  db().exec("DELETE FROM CASEDATA");
  windows().ShowCalibrate(env.session);
  EXPECT_EQ(env.prompter.messages().filter("Non existing case").size(), 1)
      << env.prompter.messages().join("\n").toStdString();
}

TEST_F(CalibrateWindowTest, ATypedDayIsStoredWholeUnderItsDefaultDate) {
  Start();
  StoreDay(QDate(2004, 3, 31), Ramp(24));
  FrmCalibrate* w = Open();
  gui::session::DataGrid& g = *w->TDBGrid1;
  // Row 1 is the new row; the comma-decimal "4,5" is read as 4.5 in the second hour.
  ASSERT_TRUE(Type(g, 1, "H-02/1", "4,5"));
  ASSERT_TRUE(g.CommitPendingRow());
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  EXPECT_EQ(g.RowCount(), 2);
  // The new row takes the date after the one stored day, 31 March, in the grid's month/day/year
  // form.
  EXPECT_EQ(g.Text(1, 2), "4/1/2004");
  QStringList days = StoredDays();
  ASSERT_EQ(days.size(), 2);
  // The stored day is whole: its 24 hours are saved, those not typed as 0.00.
  EXPECT_TRUE(days[1].startsWith("TWO 2004-04-01 24 0.00 4.50 0.00 ")) << days[1].toStdString();

  // A value that is no number is refused, not stored as 0.
  EXPECT_FALSE(Type(g, 0, "H-01/1", "x1"));
  EXPECT_EQ(env.prompter.messages(), QStringList{kw::session::kInvalidCellMessage});
  EXPECT_EQ(g.Text(0, 3), "1.000");

  // An edited cell stores its whole day again when the row is left.
  g.SetCurrentCell(0, 3);
  ASSERT_TRUE(Type(g, 0, "H-01/1", "9"));
  // After the edit the stored first hour is still the ramp's 1.00, because the day is written only
  // when the row is left.
  EXPECT_EQ(StoredDays()[0].split(' ')[3], "1.00") << "not before the row is left";
  g.SetCurrentCell(1, 3);
  days = StoredDays();
  // Leaving the row rewrites the whole day: the new 9.00 followed by the ramp's 1.50 and 2.00.
  EXPECT_TRUE(days[0].startsWith("TWO 2004-03-31 24 9.00 1.50 2.00 ")) << days[0].toStdString();
}

TEST_F(CalibrateWindowTest, CopiedDaysPasteBackOntoTheSameDays) {
  Start();
  for (const int minutes : {60, 15}) {
    UseMinutes(minutes);
    env.session.Case.CurrentCaseId = "TWO";
    // This gives 24 values per day at 60 minutes and 96 at 15.
    const int n = 24 * 60 / minutes;
    db().exec("DELETE FROM METEREDLOAD");
    StoreDay(QDate(2004, 1, 1), Ramp(n));
    StoreDay(QDate(2004, 1, 2), Ramp(n));
    const QStringList before = StoredDays();
    FrmCalibrate* w = Open();
    w->MnuCopy->trigger();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("COUNTRYID\tCASEID\tDATE\tH-01/1\t")) << copied.left(60).toStdString();
    db().exec("DELETE FROM METEREDLOAD");
    // The paste asks for confirmation and gets Yes.
    env.prompter.answer(Button::Yes);
    w->MnuPaste->trigger();
    EXPECT_EQ(env.prompter.messages(), QStringList{"2 records are updated in METEREDLOAD"});
    EXPECT_EQ(StoredDays(), before) << minutes;
    EXPECT_EQ(w->TDBGrid1->RowCount(), 2);
    // Pasting rows that name case TWO leaves the session's current case as it was.
    EXPECT_EQ(env.session.Case.CurrentCaseId, "TWO");
    Close(w);
  }
}

TEST_F(CalibrateWindowTest, ExportToFileImportsBack) {
  Start();
  StoreDay(QDate(2004, 1, 1), Ramp(24));
  const QStringList before = StoredDays();
  FrmCalibrate* w = Open();
  const QString file = env.path("METEREDLOAD.TXT");
  // The export question is answered Ok, and the file chooser returns this path.
  env.prompter.answer(Button::Ok).answerFile(file);
  w->MnuExport->trigger();
  EXPECT_EQ(env.prompter.questions(), QStringList{"A copy of all data in the table METEREDLOAD will be made."});
  EXPECT_EQ(env.prompter.messages(), QStringList{"Text written to file " + file});
  // The export also goes to the clipboard, where its layout has an INTERVALS column after the
  // date.
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\t"));
  db().exec("DELETE FROM METEREDLOAD");
  env.prompter.clearLog();
  // The import first asks for the file and then for confirmation.
  env.prompter.answerFile(file).answer(Button::Yes);
  w->MnuImport->trigger();
  EXPECT_EQ(env.prompter.messages(), QStringList{"1 records are updated in METEREDLOAD"});
  EXPECT_EQ(StoredDays(), before);
  EXPECT_EQ(w->TDBGrid1->RowCount(), 1) << "the grid shows the imported days";
}

TEST_F(CalibrateWindowTest, MakeTestProfileWritesTheEstimatedDaysOnlyWhenConfirmed) {
  Start(true);
  FrmCalibrate* w = windows().ShowCalibrate(env.session);
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  // With the demo loaded, opening the window estimates the case, and the segmentations can use
  // that estimation.
  ASSERT_NE(reports().State().LastEstimation, nullptr) << "opening estimates the case";
  EXPECT_TRUE(w->Command3->isEnabled()) << "the segmentations run on the estimation";

  // The demo's case holds its infeed as metered load: Cancel keeps it.
  const QStringList metered = StoredDays();
  ASSERT_EQ(metered.size(), 365);
  // Cancel at the test-profile question leaves all 365 metered days as they were.
  env.prompter.answer(Button::Cancel);
  w->Command2->click();
  EXPECT_EQ(env.prompter.questions(), QStringList{kw::casesetup::kTestProfileQuestion});
  EXPECT_EQ(StoredDays(), metered);

  env.prompter.answer(Button::Ok);
  w->Command2->click();
  const QStringList days = StoredDays();
  ASSERT_EQ(days.size(), 365);
  EXPECT_NE(days, metered) << "the estimate without the meter's noise";
  EXPECT_TRUE(days.front().startsWith("TWO 2025-01-01 24 "));
  EXPECT_TRUE(days.back().startsWith("TWO 2025-12-31 24 "));
  EXPECT_EQ(w->TDBGrid1->RowCount(), 365);
  // The first hour of the year: the estimated infeed in Wh per hour is the mean power in W. The
  // grid read anew keeps its columns' format and the window its border.
  const auto& r = *reports().State().LastEstimation;
  // Row 364 is the last day and column 26 its 24th hour (3 key columns + 23), which is interval
  // 365·24 − 1 = 8759 of the estimation.
  const std::pair<QString, double> shown[] = {{w->TDBGrid1->Text(0, 3), r.InfeedLoadPerInterval[0]},
                                              {w->TDBGrid1->Text(364, 26), r.InfeedLoadPerInterval[365 * 24 - 1]}};
  for (const auto& [text, wh] : shown) {
    // The grid shows Wh per hour as MW, so the estimate is divided by 1e6; the 2e-3 tolerance
    // allows for rounding to three decimals.
    EXPECT_NEAR(text.toDouble(), wh / 1e6, 2e-3);
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d{3}$").match(text).hasMatch()) << text.toStdString();
  }
  EXPECT_TRUE(HasFixedSingleBorder(w));
}

TEST_F(CalibrateWindowTest, SegmentationsRunThroughTheReportsHookCalibratedToTheMeteredLoad) {
  Start();
  std::vector<kw::casesetup::SegmentationRequest> asked;
  const kw::casesetup::ReportSegmentationFunction real = kw::casesetup::ReportSegmentationHook();
  // The hook records each request and returns a graph of the three values 1, 2 and 0, with a text
  // table only when a graph is asked for.
  kw::casesetup::ReportSegmentationHook() = [&asked](session::Session&, kw::reports::ReportState&,
                                                     const kw::casesetup::SegmentationRequest& request,
                                                     const kw::reports::PeriodDialog&) {
    asked.push_back(request);
    kw::reports::ReportOutcome out;
    out.Ok = true;
    out.Text = request.ShowGraph ? QStringLiteral("Type\tMW\r\n") : QString();
    common::GraphRequest g;
    g.GraphValues = common::GraphValueArray(3, 1);
    for (int j = 1; j <= 3; ++j) g.GraphValues(j, 1) = j % 3;
    out.Graphs.push_back(g);
    return out;
  };
  FrmCalibrate* w = Open();
  // The stored estimation is cleared, so the segmentation is left to the hook.
  reports().SetLastEstimation({});
  EXPECT_TRUE(w->Command3->isEnabled());
  w->Command3->click();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Mode, kw::casesetup::kSegmentCustomerTypes);
  // The customer segmentation is calibrated, shows a graph and offers single-customer data, and
  // its text is not kept.
  EXPECT_TRUE(asked[0].Calibrated && asked[0].ShowGraph && asked[0].OfferSingleCustomer && !asked[0].KeepText);
  EXPECT_EQ(QApplication::clipboard()->text(), "Type\tMW\r\n");
  // The returned text is put on the clipboard and shown in a spreadsheet window.
  EXPECT_NE(frame.findChild<QWidget*>("FrmSpreadsheet"), nullptr);

  w->Command5->click();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].Mode, kw::casesetup::kSegmentEndUses);
  // The end-use segmentation asks for none of the three.
  EXPECT_FALSE(asked[1].ShowGraph || asked[1].OfferSingleCustomer || asked[1].KeepText);
  QStringList graphs;
  for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList()) graphs << sub->widget()->windowTitle();
  EXPECT_TRUE(graphs.contains("Graph :Duration graph of mean power consumption for TWO"))
      << graphs.join(", ").toStdString();
  // The real hook is put back, so later tests in this process use the report again.
  kw::casesetup::ReportSegmentationHook() = real;
}

// ShowGraph and the segmentations hand a new table to the spreadsheet window: an open one shows it,
// not the table it held; the Spreadsheet menu brings it forward as it is.
TEST_F(CalibrateWindowTest, NewTablesReplaceTheTableOfAnOpenSpreadsheet) {
  Start();
  StoreDay(QDate(2004, 1, 1), Ramp(24));
  const kw::casesetup::ReportSegmentationFunction real = kw::casesetup::ReportSegmentationHook();
  kw::casesetup::ReportSegmentationHook() = [](session::Session&, kw::reports::ReportState&,
                                               const kw::casesetup::SegmentationRequest&,
                                               const kw::reports::PeriodDialog&) {
    kw::reports::ReportOutcome out;
    out.Ok = true;
    out.Text = QStringLiteral("Type\tMW\r\n");
    return out;
  };
  FrmCalibrate* w = Open();
  reports().SetLastEstimation({});
  gui::common::SpreadsheetHost& host = gui::common::SpreadsheetHost::Of(frame);
  // The menu shows whatever table is on the clipboard, so this text marks the table held before.
  QApplication::clipboard()->setText("old\ttable");
  w->MnuShowSpreadsheet->trigger();
  ASSERT_NE(host.Window(), nullptr);
  const auto shown = [&host] { return host.Window()->Grid1->Text(0, 0) + "|" + host.Window()->Grid1->Text(0, 1); };
  ASSERT_EQ(shown(), "old|table");

  w->MnuShowGraph->trigger();
  // ShowGraph replaces the held table with the metered load, whose first row starts with COUNTRYID
  // and the case's country.
  EXPECT_EQ(shown(), "COUNTRYID|" + env.session.Case.CurrentCountryId.trimmed());
  w->Command3->click();
  EXPECT_EQ(shown(), "Type|MW");
  QApplication::clipboard()->setText("other\ttext");
  w->MnuShowSpreadsheet->trigger();
  // The menu brings the window forward with the segmentation's table still in it and does not read
  // the newer clipboard.
  EXPECT_EQ(shown(), "Type|MW");
  kw::casesetup::ReportSegmentationHook() = real;
}

TEST_F(CalibrateWindowTest, CustomerSegmentationRunsTheReportOnTheCasesOwnMeteredLoad) {
  Start(true);
  FrmCalibrate* w = Open();
  env.prompter.answer(Button::Ok);
  w->Command2->click();  // the metered load becomes the estimate itself
  ASSERT_EQ(StoredDays().size(), 365);
  env.prompter.clearLog();

  // AcceptPeriodDialogs accepts the segmentation's period dialog on its proposals and counts the
  // dialogs it accepted.
  AcceptPeriodDialogs dialogs;
  w->Command3->click();
  EXPECT_EQ(dialogs.accepted, 1);
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  QStringList titles;
  for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList()) titles << sub->widget()->windowTitle();
  EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [](const QString& t) { return t.startsWith("Graph :"); }))
      << titles.join(", ").toStdString();
}

// A new user's demo: the window shows the case's metered load, and both segmentations run on the
// proposals of their period dialog, calibrated to that load or, with "Single Customer Data", to the
// metered customer the input box proposes (the infeed, named as the case).
TEST_F(CalibrateWindowTest, OnTheDemoEverySegmentationRunsOnItsProposals) {
  Start(true);
  env.session.MeteredLoadDbPath = session::DemoMeteredDatabasePath(path);
  FrmCalibrate* w = Open();
  EXPECT_EQ(w->TDBGrid1->RowCount(), 365);
  struct Run {
    const char* name;
    QPushButton* button;
    bool single;
  };
  const Run runs[] = {{"Customer Segmentation", w->Command3, false},
                      {"End-use Segmentation", w->Command4, false},
                      {"Customer Segmentation, single customer", w->Command3, true},
                      {"End-use Segmentation, single customer", w->Command4, true}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    // Graph windows from the previous run are closed, and events are processed so that they are
    // gone, so each run must open its own graph.
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList()) {
      if (sub->widget()->windowTitle().startsWith("Graph :")) sub->close();
    }
    QApplication::processEvents();
    int asked = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&asked, &run] {
      // The timer answers the modal segmentation dialog, ticking Check4 (single customer data)
      // only in the single-customer runs.
      if (auto* d = qobject_cast<gui::reports::FrmSegmentationDialog*>(QApplication::activeModalWidget())) {
        ++asked;
        d->Check4->setChecked(run.single);
        d->Command1->click();
      }
    });
    answer.start();
    env.prompter.clearLog();
    // In the single-customer runs the input box is answered with its own proposal, which the log
    // must show as the case name TWO.
    if (run.single) env.prompter.answerDefault();
    run.button->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(env.prompter.messages(), QStringList()) << env.prompter.texts().join("\n").toStdString();
    QStringList proposed;
    for (const PromptRecord& r : env.prompter.log) {
      if (r.kind == PromptRecord::Kind::Input) proposed << r.defaultText;
    }
    EXPECT_EQ(proposed, run.single ? QStringList{"TWO"} : QStringList());
    QStringList titles;
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList()) titles << sub->widget()->windowTitle();
    EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [](const QString& t) { return t.startsWith("Graph :"); }))
        << titles.join(", ").toStdString();
  }
}

// The customer segmentation calibrated to a single customer's metered days runs on the estimation
// made when the window opened also after the case is read again with quarter hours (its INTERVAL
// edited in the case window): the customer's days are read at the estimation's hours.
TEST_F(CalibrateWindowTest, TheSingleCustomerSegmentationRunsAfterTheCaseIsReadWithQuarterHours) {
  Start(true);
  env.session.MeteredLoadDbPath = session::DemoMeteredDatabasePath(path);
  // Without constant losses one customer's metered load can be met at every interval.
  db().exec("UPDATE VOLTAGELEVEL SET CONSTPERCENT = 0");
  FrmCalibrate* w = Open();
  auto* cases = windows().ShowCasedef(env.session);
  // The case window changes the integration period to 15 minutes, and Command4 makes the case be
  // read again with 96 intervals; the open calibration grid follows.
  ASSERT_TRUE(Type(*cases->TDBGrid1, 0, "INTEGRATIONPERIOD", "15"));
  cases->Command4->click();
  ASSERT_EQ(env.session.Case.IntervalsPerDay, 96);
  ASSERT_EQ(w->TDBGrid1->ColumnCount(), 3 + 96);

  // The period dialog answered with "Single Customer Data", the customer C1001 named.
  int asked = 0;
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&asked] {
    if (auto* d = qobject_cast<gui::reports::FrmSegmentationDialog*>(QApplication::activeModalWidget())) {
      ++asked;
      d->Check4->setChecked(true);
      d->Command1->click();
    }
  });
  answer.start();
  env.prompter.clearLog();
  // The single-customer input box is answered with customer C1001.
  env.prompter.answerText("C1001");
  w->Command3->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(env.prompter.messages(), QStringList()) << env.prompter.texts().join("\n").toStdString();
  QStringList titles;
  for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList()) titles << sub->widget()->windowTitle();
  EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [](const QString& t) { return t.startsWith("Graph :"); }))
      << titles.join(", ").toStdString();
}

}  // namespace kw::test
