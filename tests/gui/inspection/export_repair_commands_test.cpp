/*
 * Drives the metered-data window's export, estimation, shift and annual-cost commands through the
 * scripted prompter, then checks the files written, the METEREDDATA rows, the graphs opened and
 * the messages shown. Customers seeds the database that every test here opens. Each command takes
 * the prompter's queued answers in order, so the answers are queued before the trigger. The
 * date-picker tests answer the modal dialog from a zero-delay timer, which fires only once the
 * click has entered the dialog's own event loop.
 */
#include "gui/inspection/export_repair_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "../metered/metered_program.h"
#include "gui/common/frm_graph.h"
#include "gui/metered/metered_host.h"
#include "gui/reports/report_host.h"
#include "gui/session/frm_pick_date.h"
#include "session/format.h"
#include "window_list.h"

using kw::gui::metered::FrmSingleCust;
using kw::session::Button;
using kw::test::MeteredProgram;

namespace {

// First metered day for A and B; the annual cost of A is expected to propose it as its start date.
const QDate kMonday(2005, 1, 3);

// A with a fortnight of days, the second week repeating the first; B with one day of 2 kW an
// hour; O'NEIL with no day.
void Customers(kw::session::Connection& db) {
  kw::test::AddCustomer(db, "A", 1);
  kw::test::AddCustomer(db, "B", 2);
  kw::test::AddCustomer(db, "O'NEIL", 3);
  // Day d puts its 5 at hour index d % 7, so day 0 and day 7 share a shape, as do 1 and 8, and so
  // on, which makes the whole second week a copy of the first.
  for (int d = 0; d < 14; ++d) {
    std::vector<float> v(24, 1);
    v[static_cast<size_t>(d % 7)] = 5;
    kw::test::AddDays(db, "A", 1, kMonday.addDays(d), 1, v);
  }
  // Hour h holds h, from 0 to 23, so after a one-hour shift the first day's maximum is 23 and its
  // minimum is the following day's first hour, 0.
  std::vector<float> ramp(24);
  for (int h = 0; h < 24; ++h) ramp[static_cast<size_t>(h)] = static_cast<float>(h);
  kw::test::AddDays(db, "B", 2, kMonday, 2, ramp);
}

// Scans the grid's SINGLECUSTID column; returns -1 when no row has the id.
int Row(const FrmSingleCust& w, const QString& id) {
  for (int r = 0; r < w.TDBGrid1->RowCount(); ++r) {
    if (w.TDBGrid1->Text(r, w.TDBGrid1->ColumnIndex("SINGLECUSTID")) == id) return r;
  }
  return -1;
}

// Gives an empty string when the file cannot be opened, so a missing export fails the line-count
// assertions instead of the read.
QString ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Writes dates in the session's Short Date format, the form the typed-date answers below are given
// in.
QString Short(const QDate& d) { return kw::session::Format(d, "Short Date"); }

}  // namespace

TEST(ExportRepairCommands, EachCommandOfTheMeteredDataWindowOnItsSelectedCustomers) {
  MeteredProgram p(true, 60, Customers);
  FrmSingleCust& w = p.open();
  kw::session::Session& s = p.env.session;
  kw::gui::session::DataGrid& g = *w.TDBGrid1;
  // One customer with days and one without, so the exports are checked on both.
  g.SelectRows({Row(w, "B"), Row(w, "O'NEIL")});

  // Day text with the grid's ids.
  const QString text = p.env.path("days.txt");
  // Yes answers the export's question and the file answer names the target.
  p.prompter.answer(Button::Yes).answerFile(text);
  w.MnuExportMD->trigger();
  QStringList lines = ReadAll(text).split("\r\n");
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith("SINGLECUSTID\tDATE\tINTERVALS\t1\t2\t"));
  EXPECT_TRUE(lines[1].startsWith("B\t2005-01-03\t24\t0\t"));
  // Three leading fields and 24 hour values make 27 fields, so 26 tabs.
  EXPECT_EQ(lines[1].count('\t'), 3 + 24 - 1);
  EXPECT_EQ(p.prompter.messages().back(), "Text written to file " + text);

  // The hidden week-day and XML exports.
  const QString pve = p.env.path("pve.txt");
  p.prompter.answerFile(pve);
  w.MnuExportPVE->trigger();
  lines = ReadAll(pve).split("\r\n");
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[1].startsWith("B\t2005\t1\t1\t.\t1.\t2.\t"));
  const QString xml = p.env.path("days.xml");
  p.prompter.answer(Button::Yes).answerFile(xml);
  w.MnuExportXML->trigger();
  EXPECT_EQ(ReadAll(xml).count("<Time-series "), 2);
  // The last file request proposes a name built from O'NEIL's id, apostrophe included.
  EXPECT_EQ(p.prompter.fileRequests.back().initialName, "Time-series-O'NEIL.XML");

  // Estimated days: A's second week repeats the first, a run that lasts to the end.
  g.SelectRows({Row(w, "A")});
  // The period runs from the day before kMonday to the day after A's fourteenth day, so it covers
  // all of A's days.
  p.prompter.answerText(Short(kMonday.addDays(-1)) + "," + Short(kMonday.addDays(14)));
  w.MnuFindEstimatedDays->trigger();
  EXPECT_EQ(p.prompter.messages().back(), "Number of identified estimated days: 7");
  // The count shows the flagged days were written back to the table, not only reported.
  EXPECT_EQ(w.Database().scalar("SELECT COUNT(*) FROM METEREDDATA WHERE ESTIMATED = 1").toInt(), 7);
  w.MnuRemoveEstimatedValues->trigger();
  EXPECT_EQ(p.prompter.messages().back(), "Estimated values will not be removed when showing quality status.");
  EXPECT_FALSE(s.RemoveEstimatedDays);

  // The week count draws two weeks.
  const int graphsBefore = static_cast<int>(p.frame.findChildren<kw::gui::common::FrmGraph*>().size());
  p.prompter.answerText(Short(QDate(2004, 1, 1)));
  w.MnuWeekCount->trigger();
  // Graphs are counted before and after, so exactly one new graph window is expected.
  EXPECT_EQ(static_cast<int>(p.frame.findChildren<kw::gui::common::FrmGraph*>().size()), graphsBefore + 1);

  // One-hour shift of B: its first day ends with the second day's first hour.
  g.SelectRows({Row(w, "B")});
  p.prompter.answerText("2005-01-03");
  w.MnuShiftHours->trigger();
  QSqlQuery q = w.Database().query("SELECT HMAX, HMIN FROM METEREDDATA WHERE ALIAS = 2 ORDER BY DATO");
  ASSERT_TRUE(q.next());
  EXPECT_FLOAT_EQ(q.value(0).toFloat(), 23);
  EXPECT_FLOAT_EQ(q.value(1).toFloat(), 0) << "hour 24 took the next day's first hour, 0";

  // The annual cost asks for its period through the chooser; a customer of tariff UNKNOWN is
  // refused before that.
  kw::gui::inspection::ExportRepairCommands* commands = w.findChild<kw::gui::inspection::ExportRepairCommands*>();
  ASSERT_NE(commands, nullptr);
  int asked = 0;
  commands->ChoosePeriod = [&](const kw::inspection::TariffPeriodRequest& r) {
    ++asked;
    EXPECT_EQ(r.StartDate, kMonday);
    return std::optional<kw::inspection::TariffPeriod>();
  };
  g.SetCurrentCell(Row(w, "A"), 0);
  p.prompter.clearLog();
  w.Command5->click();
  EXPECT_EQ(asked, 1);
  w.Database().exec("UPDATE SINGLECUSTINFO SET TARIFFID = ? WHERE SINGLECUSTID = ?", {"UNKNOWN", "A"});
  // With tariff UNKNOWN the command stops with its message before the chooser, so the count stays
  // at 1.
  w.Command5->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(p.prompter.messages(), QStringList{"Unknown tariff, finishing estimation of cost."});

  // While long work runs, the commands wait.
  {
    // Commands are disabled only while the guard lives; leaving the block releases the busy state
    // and re-enables them.
    const kw::session::BusyGuard busy(s.Busy, kw::session::kTaskImport);
    EXPECT_FALSE(w.MnuExport->isEnabled());
    EXPECT_FALSE(w.MnuWeekCount->isEnabled());
    EXPECT_FALSE(w.Command5->isEnabled());
  }
  EXPECT_TRUE(w.MnuExport->isEnabled());
  // Every queued answer was consumed, so no command asked less than expected.
  EXPECT_TRUE(p.prompter.allAnswered());
}

TEST(ExportRepairCommands, SelectPeakDayInTheTariffPeriodPickerGivesThePeakOfTheLastEstimation) {
  MeteredProgram p(true, 60, Customers);
  FrmSingleCust& w = p.open();
  // An estimation whose peak fell on A's second Monday.
  const QDate peak = kMonday.addDays(7);
  kw::estimation::EstimationResult estimated;
  estimated.PeakTime = peak;
  // Stores an estimation result whose peak is A's second Monday, for the picker's peak-day button
  // to read.
  kw::gui::reports::ReportHost::Of(p.frame).SetLastEstimation(std::move(estimated));

  w.TDBGrid1->SetCurrentCell(Row(w, "A"), 0);
  p.prompter.clearLog();
  QDate shown;
  bool accepted = false;
  // Command5's click blocks in the modal picker, so the picker is answered from a timer that runs
  // inside that modal loop.
  QTimer::singleShot(0, [&] {
    auto* picker = qobject_cast<kw::gui::session::FrmPickDate*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr) << "no date picker";
    picker->findChild<QPushButton*>("Command3")->click();
    shown = picker->findChild<QDateEdit*>("DTPicker1")->date();
    picker->findChild<QLineEdit*>("Text1")->setText("7");
    picker->findChild<QPushButton*>("Command1")->click();
    accepted = picker->result() == QDialog::Accepted;
    // Rejecting a picker still open lets the click return instead of leaving the test waiting.
    if (!accepted) picker->reject();
  });
  w.Command5->click();
  EXPECT_EQ(shown, peak);
  EXPECT_TRUE(accepted) << "Ok takes the peak day: it lies within the metered days";
  for (const QString& m : p.prompter.messages())
    EXPECT_FALSE(m.startsWith("The date selected is outside allowed range")) << m.toStdString();
}

// The program has one date picker, whose values stay from one use to the next: the annual cost,
// which proposes no number of days, finds in the days field the number of the picker's last use.
TEST(ExportRepairCommands, TheDatePickerShowsTheDaysOfItsLastUse) {
  // Opens the demo database instead of a seeded one and uses its first customer.
  kw::test::Opened o(kw::test::DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  FrmSingleCust* w = kw::gui::metered::MeteredHost::Of(o.frame).ShowSingleCust(o.session);
  ASSERT_NE(w, nullptr);
  ASSERT_GT(w->TDBGrid1->RowCount(), 0);
  w->TDBGrid1->SetCurrentCell(0, 0);
  QStringList shown;
  const auto pick = [&](const QString& days) {
    // Each call records the days field as the picker opens it, then either types the given days
    // and presses Ok or, for an empty argument, cancels with Command2.
    QTimer::singleShot(0, [&shown, days] {
      auto* picker = qobject_cast<kw::gui::session::FrmPickDate*>(QApplication::activeModalWidget());
      ASSERT_NE(picker, nullptr) << "no date picker";
      auto* field = picker->findChild<QLineEdit*>("Text1");
      shown << field->text();
      if (days.isEmpty()) {
        picker->findChild<QPushButton*>("Command2")->click();
        return;
      }
      field->setText(days);
      picker->findChild<QPushButton*>("Command1")->click();
      // A picker still shown after Ok is rejected so the click returns.
      if (picker->isVisible()) picker->reject();
    });
    w->Command5->click();
  };
  pick("10");
  pick({});
  // The first opening shows 0 and the second shows the 10 typed in the first.
  EXPECT_EQ(shown, (QStringList{"0", "10"}));
}
