/*
 * Exercises the session windows and guards: the about box fills its labels from a version record
 * and user lines, the progress window turns a progress value into percent text and a bar width and
 * asks before stopping, ending the program unwinds long work and rolls back its transaction, and
 * ConnectGuarded turns what escapes a signal handler into prompter messages. Each test builds its
 * own TestEnv, whose scripted prompter records the messages and questions it is given and supplies
 * queued answers in order.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <stdexcept>

#include "fixtures.h"
#include "gui/session/ab_splash.h"
#include "gui/session/frm_progress_bar.h"
#include "gui/session/guarded.h"
#include "gui/session/qt_prompter.h"

using namespace kw::gui::session;
using kw::test::TestEnv;

// The company name is cleared so the first box shows an empty company label; a second box built
// with a name shows it after the fixed prefix.
TEST(AboutBox, ShowsVersionInformationAndUserLines) {
  TestEnv env;
  VersionInfo info;
  info.Title = "Kwentra";
  info.Major = 3;
  info.Minor = 1;
  info.Revision = 12;
  info.CompanyName.clear();
  AbSplash box(env.prompter, info);
  EXPECT_EQ(box.windowTitle(), "About Kwentra");
  EXPECT_EQ(box.lblTitle->text(), "Kwentra");
  EXPECT_TRUE(box.lblVersion->text().startsWith("Version 3.1.12 ("));
  EXPECT_EQ(box.lblCompanyName->text(), "") << "no company: no lone \"A product of \"";
  EXPECT_EQ(box.lblWarning->text(), "generic warning information");
  EXPECT_TRUE(box.lblPathEXE->text().endsWith(" "));

  box.Prepare(nullptr, "Grid Co", "");
  EXPECT_EQ(box.lblUserName->text(), "Grid Co");
  EXPECT_EQ(box.lblUserInfo->text(), "");
  box.Prepare(nullptr, "", "");
  EXPECT_EQ(box.lblUserName->text(), "USER INFORMATION NOT AVAILABLE");
  EXPECT_EQ(box.lblUserInfo->text(), "");

  info.CompanyName = "Grid Software";
  AbSplash withCompany(env.prompter, info);
  EXPECT_EQ(withCompany.lblCompanyName->text(), "A product of Grid Software");

  box.show();
  box.cmdSysInfo->click();
  EXPECT_EQ(env.prompter.messages(), QStringList{"System Information Is Unavailable At This Time"});
  EXPECT_TRUE(box.isVisible());
  box.cmdOK->click();
  EXPECT_FALSE(box.isVisible()) << "OK hides the box";
}

// Progress values above 1 are read as percents: 1.5 gives "2%" and a bar 0.015 of the frame, 50
// gives "50%" and half the frame, while 0 shows a bare "%". The expected width truncates the float
// fraction times the frame width, e.g. 0.5 of 200 pixels is 100.
TEST(ProgressWindow, PercentTextAndBarWidth) {
  TestEnv env;
  frmProgressBar w(env.prompter, {});
  w.show();
  const int full = w.ShpFrame->width();
  struct Case {
    double progress;
    QString text;
    double barFraction;
  };
  const Case cases[] = {{0, "%", 0}, {0.5, "50%", 0.5}, {1, "100%", 1}, {1.5, "2%", 0.015}, {50, "50%", 0.5}};
  for (const Case& c : cases) {
    w.ShowProgress("Estimating", "Reading climate", c.progress);
    EXPECT_EQ(w.lblResInfo->text(), c.text) << c.progress;
    EXPECT_EQ(w.shpBar->width(), static_cast<int>(static_cast<float>(c.barFraction) * full)) << c.progress;
  }
  EXPECT_EQ(w.windowTitle(), "Estimating");
  EXPECT_EQ(w.lblR->text(), "Reading climate");
}

// Each click asks the same question; only a Yes answer calls the stop callback, so stops counts 0
// after No and 1 after Yes.
TEST(ProgressWindow, StopAsksAndEndsTheProgramOnlyOnYes) {
  TestEnv env;
  int stops = 0;
  frmProgressBar w(env.prompter, [&] { ++stops; });
  EXPECT_EQ(w.Command1->text(), "Stop!");
  env.prompter.answer(Button::No);
  w.Command1->click();
  EXPECT_EQ(stops, 0);
  env.prompter.answer(Button::Yes);
  w.Command1->click();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(env.prompter.questions(), (QStringList{"Do you want to stop Kwentra?", "Do you want to stop Kwentra?"}));
}

// The open transaction holds an uncommitted insert, so the fresh check connection finding no 'XX'
// row shows that stopping rolled it back before closing; the exit call and the saved settings file
// are checked as well.
TEST(ProgressWindow, StopRollsBackAndClosesTheDatabases) {
  TestEnv env;
  const QString path = env.newMainDatabase();
  env.session.MainDbPath = path;
  env.session.MainConnection.open(path);
  env.session.MainConnection.beginTransaction();
  env.session.MainConnection.exec("INSERT INTO COUNTRY (COUNTRYID, NAME) VALUES ('XX', 'Nowhere')");
  frmProgressBar w(env.prompter, [&] { env.session.EndProgram(); });
  env.prompter.answer(Button::Yes);
  w.Command1->click();
  EXPECT_EQ(env.exitCalls, 1);
  EXPECT_FALSE(env.session.MainConnection.isOpen());
  Connection check;
  check.open(path);
  EXPECT_EQ(check.scalar("SELECT COUNT(*) FROM COUNTRY WHERE COUNTRYID = 'XX'").toInt(), 0);
  EXPECT_TRUE(QFile::exists(env.session.IniPath)) << "the settings are saved";
}

TEST(ProgramEnd, LeavesTheEventLoopAndUnwindsTheLongWorkThatWasRunning) {
  TestEnv env;
  const QString path = env.newMainDatabase();
  // A Session of its own is used instead of env.session, so EndProgram ends the event loop and
  // unwinds as the running program does.
  kw::session::Session session(env.prompter);  // ends the program as the running program does
  session.IniPath = env.path("ending.INI");
  session.MainConnection.open(path);
  QtPrompter qt;
  qt.setSession(session);

  // Long work that writes in a transaction and lets events run; "Stop!" comes during a yield.
  bool unwound = false;
  int writes = 0;
  // The work starts from the event loop and queues EndProgram as another zero-delay timer, so it
  // runs during a yield, which then throws ProgramEnding out of the insert loop.
  QTimer::singleShot(0, [&] {
    session.MainConnection.beginTransaction();
    QTimer::singleShot(0, [&] { session.EndProgram(); });
    try {
      while (writes < 1000) {
        session.MainConnection.exec("INSERT INTO COUNTRY (COUNTRYID, NAME) VALUES (?, 'x')",
                                    {QString("C%1").arg(writes++)});
        qt.yield();
      }
    } catch (const kw::session::ProgramEnding&) {
      unwound = true;
    }
  });
  // If the program never ends, the watchdog leaves the loop with 7 after ten seconds, so a hang
  // fails the exec check instead of blocking the suite.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  watchdog.start(10000);
  EXPECT_EQ(QCoreApplication::exec(), 0) << "the event loop ended with the program's code";
  EXPECT_TRUE(unwound);
  // At least one write and fewer than 1000 show that the loop ran and was cut short rather than
  // finishing.
  EXPECT_GE(writes, 1);
  EXPECT_LT(writes, 1000);
  EXPECT_FALSE(session.MainConnection.isOpen());
  EXPECT_TRUE(QFile::exists(session.IniPath));
  Connection check;
  check.open(path);
  EXPECT_EQ(check.scalar("SELECT COUNT(*) FROM COUNTRY WHERE NAME = 'x'").toInt(), 0) << "rolled back";

  // A progress display unwinds the same way once the program is ending.
  auto* window = new frmProgressBar(env.prompter, {});
  // Once the session is ending, a progress report throws ProgramEnding instead of drawing.
  ProgressWindowReporter reporter(window, &session);
  EXPECT_THROW(reporter.ShowProgress("Estimation", "Finishing", 1), kw::session::ProgramEnding);
}

TEST(SlotGuard, TurnsWhatEscapesAHandlerIntoAMessage) {
  TestEnv env;
  struct Case {
    std::function<void()> body;
    QStringList messages;
  };
  // A DbError or standard exception shows its own text, any other thrown value shows a generic
  // text, while ProgramEnding and a normal return show nothing.
  const Case cases[] = {
      {[] { throw DbError("disk I/O error"); }, {"disk I/O error"}},
      {[] { throw std::out_of_range("index 7"); }, {"index 7"}},
      {[] { throw 42; }, {"An unexpected error occurred."}},
      {[] { throw kw::session::ProgramEnding{}; }, {}},
      {[] {}, {}},
  };
  for (const Case& c : cases) {
    env.prompter.clearLog();
    QPushButton button;
    ConnectGuarded(&button, &QPushButton::clicked, &button, env.session, c.body);
    button.click();
    EXPECT_EQ(env.prompter.messages(), c.messages);
  }
}

// A read that finds the database held whole by another program says so as a refused change does,
// and one action of the user says it once, however many of its steps find the file held; each
// action says it again.
TEST(SlotGuard, TellsADatabaseAnotherProgramHoldsOnceAnAction) {
  TestEnv env;
  const QString inUse = kw::session::kDatabaseInUse;
  struct Case {
    const char* name;
    std::function<void()> body;
  };
  const Case cases[] = {
      {"a read that waited in vain", [] { throw DbError("database is locked", 5); }},
      {"a refused change, then its window's read",
       [&env] {
         env.prompter.message(kw::session::kDatabaseInUse);
         throw DbError("database is locked", 5);
       }},
      {"a refused change within a step's own guard",
       [&env] {
         Guarded(env.prompter, [] { throw kw::session::DatabaseInUse(); });
         env.prompter.message(kw::session::kDatabaseInUse);
       }},
  };
  // The second and third cases report the in-use message twice within one click; only one survives
  // per action.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.prompter.clearLog();
    QPushButton button;
    ConnectGuarded(&button, &QPushButton::clicked, &button, env.session, c.body);
    button.click();
    button.click();
    // Two clicks are two actions, so the message is told twice in all, once for each.
    EXPECT_EQ(env.prompter.messages(), (QStringList{inUse, inUse}));
  }
  // Outside an action of the user every message is told.
  env.prompter.clearLog();
  env.prompter.message(inUse);
  env.prompter.message(inUse);
  EXPECT_EQ(env.prompter.messages(), (QStringList{inUse, inUse}));
}

TEST(SlotGuard, HandsTheSignalsArgumentsOn) {
  TestEnv env;
  QPushButton button;
  button.setCheckable(true);
  QList<bool> seen;
  // The toggled signal's bool reaches the handler: the first click checks the button (true), the
  // second unchecks it (false).
  ConnectGuarded(&button, &QPushButton::toggled, &button, env.session, [&](bool on) { seen << on; });
  button.click();
  button.click();
  EXPECT_EQ(seen, (QList<bool>{true, false}));
}
