// Every built report of the report selection window, run from its button on the demo case as a
// user runs it: what it asks is answered as proposed, and it shows its windows without a message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTimer>
#include <functional>

#include "accept_period_dialogs.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/reports/frm_segmentation_dialog.h"
#include "gui/reports/frm_select_report.h"
#include "gui/reports/report_host.h"
#include "window_list.h"
#include "window_steps.h"

using namespace kw;
using kw::gui::reports::FrmSegmentationDialog;
using kw::test::AcceptPeriodDialogs;

namespace {

// How one report is answered and what it shows.
struct Expected {
  int index;
  std::function<void(test::ScriptedPrompter&)> answer;  // the questions besides the period dialog
  int periodDialogs;
  bool spreadsheet;
  int graphs;
  QString textHolds;  // a line of the spreadsheet text
};

const std::vector<Expected>& Reports() {
  const auto none = [](test::ScriptedPrompter&) {};
  static const std::vector<Expected> reports = {
      {0, none, 0, true, 0, " INPUT DATA"},
      // The load-research graphs open unasked; the end-use question is answered Ok.
      {1, none, 0, false, 176, {}},
      {2, [](test::ScriptedPrompter& p) { p.answer(test::Button::Ok); }, 0, false, 88, {}},
      {3, none, 0, false, 1, {}},
      {4, none, 0, false, 1, {}},
      {5, none, 0, false, 1, {}},
      {6, none, 0, false, 1, {}},
      {7, none, 0, false, 1, {}},
      {8, none, 0, false, 1, {}},
      {9, none, 0, false, 1, {}},
      {10, none, 1, false, 1, {}},
      {18, none, 1, false, 1, {}},
      {11, none, 1, false, 1, {}},
      {12, none, 1, false, 1, {}},
      {13, none, 1, false, 1, {}},
      {14, none, 1, false, 1, {}},
      {15, none, 0, true, 0, "ESTIMATED COINCIDENT PEAK DEMAND (RESISTANCE LOSSES EXCLUDED): "},
      {16, none, 1, false, 1, {}},
      {17, [](test::ScriptedPrompter& p) { p.answerDefault(); }, 1, false, 1, {}},
  };
  return reports;
}

}  // namespace

TEST(ReportsOnDemo, EveryBuiltReportRunsFromItsButtonWithoutAMessage) {
  test::Opened o(test::DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  o.frame.mainWindow()->Command10->click();
  gui::reports::FrmSelectReport* window = gui::reports::ReportHost::Of(o.frame).Window();
  ASSERT_NE(window, nullptr) << o.env.prompter.messages().join("\n").toStdString();

  for (std::size_t k = 0; k < window->Command.size(); ++k) {
    if (!window->Command[k]->isEnabled()) continue;
    const bool listed = std::any_of(Reports().begin(), Reports().end(),
                                    [k](const Expected& e) { return e.index == static_cast<int>(k); });
    EXPECT_TRUE(listed) << "report " << k << " is built but not run here";
  }

  for (const Expected& e : Reports()) {
    const QString caption = window->Command[static_cast<std::size_t>(e.index)]->text();
    ASSERT_TRUE(window->Command[static_cast<std::size_t>(e.index)]->isEnabled()) << caption.toStdString();
    o.env.prompter.clearLog();
    QApplication::clipboard()->clear();
    e.answer(o.env.prompter);
    AcceptPeriodDialogs dialogs;
    window->Command[static_cast<std::size_t>(e.index)]->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(o.env.prompter.messages(), QStringList{}) << caption.toStdString();
    EXPECT_TRUE(o.env.prompter.allAnswered()) << caption.toStdString();
    EXPECT_EQ(dialogs.accepted, e.periodDialogs) << caption.toStdString();
    int graphs = 0;
    bool spreadsheet = false;
    for (QMdiSubWindow* sub : o.frame.mdiArea()->subWindowList()) {
      const QString title = sub->widget()->windowTitle();
      graphs += title.startsWith("Graph :") ? 1 : 0;
      spreadsheet = spreadsheet || title.startsWith("Spreads");
    }
    EXPECT_EQ(graphs, e.graphs) << caption.toStdString();
    EXPECT_EQ(spreadsheet, e.spreadsheet) << caption.toStdString();
    if (!e.textHolds.isEmpty()) {
      EXPECT_TRUE(QApplication::clipboard()->text().split("\r\n").contains(e.textHolds)) << caption.toStdString();
    }
  }
}

// The period dialog is shared by the period reports: each sets what it relies on, and the prompt
// and the boxes it does not set show as the dialog's last caller left them.
TEST(ReportsOnDemo, ThePeriodDialogShowsWhatAReportDoesNotSetAsTheLastCallerLeftIt) {
  test::Opened o(test::DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  o.frame.mainWindow()->Command10->click();
  gui::reports::FrmSelectReport* window = gui::reports::ReportHost::Of(o.frame).Window();
  ASSERT_NE(window, nullptr);

  struct Shown {
    QString prompt;
    bool intervals = false;
    bool losses = false;
  };
  // Runs a report and cancels its dialog, noting what the dialog showed.
  const auto ask = [&](int report) {
    Shown shown;
    QTimer::singleShot(0, [&shown] {
      auto* d = qobject_cast<FrmSegmentationDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr) << "no period dialog";
      shown = {d->Label1->text(), d->Text2->isVisibleTo(d), d->Check3->isVisibleTo(d)};
      d->Command2->click();
    });
    window->Command[static_cast<std::size_t>(report)]->click();
    return shown;
  };
  const QString energy = "Give Start and end date of period to be considered:";
  const QString distribution =
      "Give Start date and number of days in period to be considered when estimating expected load:";
  // The period energy of end uses hides the interval box.
  EXPECT_EQ(ask(16).prompt, energy);
  // Marginal losses: the prompt and the interval box as left; no losses box.
  Shown marginal = ask(18);
  EXPECT_EQ(marginal.prompt, energy);
  EXPECT_FALSE(marginal.intervals);
  EXPECT_FALSE(marginal.losses);
  // Expected load: the interval and losses boxes, the prompt as left.
  Shown expected = ask(10);
  EXPECT_EQ(expected.prompt, energy);
  EXPECT_TRUE(expected.intervals);
  EXPECT_TRUE(expected.losses);
  // Period distribution: its own prompt, the interval box as left.
  Shown period = ask(17);
  EXPECT_EQ(period.prompt, distribution);
  EXPECT_TRUE(period.intervals);
  EXPECT_TRUE(period.losses);
  EXPECT_TRUE(o.env.prompter.messages().isEmpty()) << o.env.prompter.messages().join("\n").toStdString();
}

// The end-use reports read the estimation they report on, its intervals a day included: a case of
// quarter hours made current after the estimation leaves them as they run on the hourly case.
TEST(ReportsOnDemo, EndUseReportsReadTheIntervalsOfTheEstimationNotOfTheCaseMadeCurrentSince) {
  test::Opened o(test::DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  session::Connection& db = o.session.MainConnection;
  QStringList columns;
  QSqlQuery info = db.query("SELECT name FROM pragma_table_info('CASEDATA')");
  while (info.next()) columns << '"' + info.value(0).toString() + '"';
  QStringList values = columns;
  values[static_cast<int>(columns.indexOf("\"CASEID\""))] = "'QUARTER'";
  values[static_cast<int>(columns.indexOf("\"INTEGRATIONPERIOD\""))] = "15";
  db.exec(QStringLiteral("INSERT INTO CASEDATA (%1) SELECT %2 FROM CASEDATA WHERE CASEID = ?")
              .arg(columns.join(", "), values.join(", ")),
          {o.session.Case.CurrentCaseId});
  o.frame.mainWindow()->Command10->click();
  gui::reports::FrmSelectReport* window = gui::reports::ReportHost::Of(o.frame).Window();
  ASSERT_NE(window, nullptr);

  test::SetAsCurrentCase(o.frame, o.session, "QUARTER");
  ASSERT_EQ(o.session.Case.IntervalsPerDay, 96);
  for (const Expected& e : Reports()) {
    if (e.index != 2 && (e.index < 11 || e.index > 13) && e.index != 16) continue;
    o.env.prompter.clearLog();
    e.answer(o.env.prompter);
    AcceptPeriodDialogs dialogs;
    window->Command[static_cast<std::size_t>(e.index)]->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(o.env.prompter.messages(), QStringList{}) << e.index;
    int graphs = 0;
    for (QMdiSubWindow* sub : o.frame.mdiArea()->subWindowList())
      graphs += sub->widget()->windowTitle().startsWith("Graph :") ? 1 : 0;
    EXPECT_EQ(graphs, e.graphs) << e.index;
  }
}
