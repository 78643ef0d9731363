// A dialog that long work shows while it runs (a report's period, the analysis parameters, the
// tariff period, an import's parameters) waits for the user while window events run: a change made
// in another window meanwhile is refused naming the work, as while the prompter's own boxes are open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

#include "gui/analysis/frm_analyse_dialog.h"
#include "gui/inspection/export_repair_commands.h"
#include "gui/metered/frm_single_cust.h"
#include "gui/metered/metered_host.h"
#include "gui/reports/frm_segmentation_dialog.h"
#include "held_database.h"
#include "session/busy.h"
#include "window_list.h"

namespace kw::test {
namespace {

struct Dialog {
  const char* name;
  // Shows the dialog modally, as the work that asks for it does.
  std::function<void(Opened&)> show;
};

void PrintTo(const Dialog& d, std::ostream* out) { *out << d.name; }

const std::vector<Dialog>& Dialogs() {
  static const std::vector<Dialog> dialogs = {
      {"ReportPeriod",
       [](Opened& o) {
         reports::ReportPeriod period;
         period.StartDate = QDate(2025, 1, 1);
         period.EndDate = QDate(2026, 1, 1);
         period.SelectedDate = QDate(2025, 1, 6);
         gui::reports::FrmSegmentationDialog::Ask(o.session.prompter(), period, QDate(), &o.frame);
       }},
      {"AnalysisParameters",
       [](Opened& o) {
         analysis::AnalyseDialogValues values;
         values.SetStartDate(QDate(2015, 1, 1));
         values.SelectedDate = QDate(2025, 1, 6);
         values.EndDate = QDate(2035, 1, 1);
         gui::analysis::FrmAnalyseDialog::Ask(o.session, values, QDate(), &o.frame);
       }},
      {"TariffPeriod",
       [](Opened& o) {
         gui::inspection::PickTariffPeriod(&o.frame, o.session,
                                           {QStringLiteral("Indicate start date:"), QDate(2025, 1, 1), QDate(2026, 1, 1)},
                                           QDate());
       }},
      {"ImportParameters",
       [](Opened& o) {
         QWidget* w = OpenProgramWindow(o, QStringLiteral("single-customers"));
         ASSERT_NE(w, nullptr);
         metered::TimeSeriesParameters p;
         p.title = QStringLiteral("Import");
         gui::metered::MeteredHost::Of(o.frame).SingleCust()->AskTimeSeries(p);
       }},
  };
  return dialogs;
}

class DialogDuringLongWork : public ::testing::TestWithParam<Dialog> {};

TEST_P(DialogDuringLongWork, RefusesAChangeMadeWhileItIsOpenNamingTheWork) {
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  session::Connection& db = o.session.MainConnection;
  std::optional<QString> refusal;
  bool changed = false;
  bool opened = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || opened) return;
    opened = true;
    // A change made in another window while the dialog waits for the user.
    try {
      db.exec(QStringLiteral("CREATE TABLE CHANGED_MEANWHILE (X INTEGER)"));
      changed = true;
    } catch (const session::ChangeRefused& e) {
      refusal = e.description();
    }
    dialog->reject();
  });
  poll.start();
  {
    const session::BusyGuard busy(o.session.Busy, session::kTaskReport);
    GetParam().show(o);
  }
  ASSERT_TRUE(opened) << "the dialog was not shown";
  EXPECT_FALSE(changed) << "the change was made while the report ran";
  EXPECT_EQ(refusal.value_or(QString()).toStdString(), RunningWorkRefusal(db.path(), "a report").toStdString());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogDuringLongWork, ::testing::ValuesIn(Dialogs()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kw::test
