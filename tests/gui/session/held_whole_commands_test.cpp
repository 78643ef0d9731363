// A window command run while another program holds the database files whole (an exclusive
// transaction that has written, so that not even a read gets through) tells the one in-use message
// once, stores nothing, writes no file and claims no result; once the files are free it runs as
// before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTimer>
#include <functional>

#include "database_contents.h"
#include "gui/casesetup/frm_customer_connection.h"
#include "gui/common/frm_graph.h"
#include "gui/customertypes/frm_total_load.h"
#include "gui/enduses/frm_enduse.h"
#include "gui/enduses/frm_enduse_type.h"
#include "gui/metered/frm_single_cust.h"
#include "gui/metered/frm_time_series_dialog.h"
#include "gui/metered/metered_host.h"
#include "gui/reference/frm_climate.h"
#include "held_database.h"
#include "import_fixture.h"
#include "window_list.h"

namespace kw::test {
namespace {

using session::Button;

template <typename W>
W* As(QWidget* window) {
  return qobject_cast<W*>(window);
}

gui::metered::FrmSingleCust& Customers(Opened& o) { return *gui::metered::MeteredHost::Of(o.frame).SingleCust(); }

// The metered-data window with its first customer selected.
gui::metered::FrmSingleCust* FirstCustomer(QWidget* w) {
  auto* customers = As<gui::metered::FrmSingleCust>(w);
  customers->TDBGrid1->SelectRows({0});
  customers->TDBGrid1->SetCurrentCell(0, 0);
  return customers;
}

// The analysis dialog of the metered-data window answered with the demo's first weeks.
void AnswerPeriod(gui::metered::FrmSingleCust* w) {
  w->AskAnalyseParameters = [](analysis::AnalyseDialogValues& v) {
    v.Status = analysis::kDialogOk;
    v.All = false;
    v.PeriodBefore = false;
    v.SelectedDate = QDate(2025, 1, 6);
    v.NumberOfDays = 14;
  };
}

struct Command {
  const char* name;
  const char* window;  // as ProgramWindows names it
  // Gives the command with its answers; `file` is where a command that writes a file writes it.
  std::function<void(Opened&, QWidget*, const QString& file)> run;
  bool writesFile = false;
  // What it tells while the files are held, where it says more than the in-use message.
  std::function<QString(Opened&)> told = {};
};

void PrintTo(const Command& c, std::ostream* out) { *out << c.name; }

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"ConnectionTemperatureCorrection", "customer-connection",
       [](Opened&, QWidget* w, const QString&) {
         As<gui::casesetup::FrmCustomerConnection>(w)->cTempCorr->click();
       }},
      {"ConnectionFreeze", "customer-connection",
       [](Opened&, QWidget* w, const QString&) { As<gui::casesetup::FrmCustomerConnection>(w)->Command2->click(); }},
      {"ConnectionHouseholdLines", "customer-connection",
       [](Opened&, QWidget* w, const QString&) {
         As<gui::casesetup::FrmCustomerConnection>(w)->AutoStatistikk->click();
       }},
      {"ConnectionPrognosis", "customer-connection",
       [](Opened&, QWidget* w, const QString&) { As<gui::casesetup::FrmCustomerConnection>(w)->Prognosis->click(); }},
      {"ProfileEditorUpdateKeyRows", "profile-editor",
       [](Opened& o, QWidget* w, const QString&) {
         o.env.prompter.answer(Button::Ok);
         As<gui::customertypes::frmTotalLoad>(w)->MnuUpdate->trigger();
       }},
      {"ClimateShowPeriod", "climate",
       [](Opened&, QWidget* w, const QString&) { As<gui::reference::FrmClimate>(w)->CmdShowTempData->click(); }},
      {"ClimateShowSelectedPeriod", "climate",
       [](Opened&, QWidget* w, const QString&) { As<gui::reference::FrmClimate>(w)->Command8->click(); }},
      {"ClimateGraph", "climate",
       [](Opened&, QWidget* w, const QString&) { As<gui::reference::FrmClimate>(w)->Command3->click(); }},
      {"ClimateMonthAverage", "climate",
       [](Opened&, QWidget* w, const QString&) { As<gui::reference::FrmClimate>(w)->MnuMonthAverage->trigger(); }},
      {"ClimateDegreeDays", "climate",
       [](Opened& o, QWidget* w, const QString&) {
         o.env.prompter.answerDefault();
         As<gui::reference::FrmClimate>(w)->MnuDegreeDays->trigger();
       }},
      {"MeteredWeekCount", "single-customers",
       [](Opened& o, QWidget* w, const QString&) {
         o.env.prompter.answerText("1/6/2025");
         FirstCustomer(w)->MnuWeekCount->trigger();
       }},
      {"MeteredQualityPerWeek", "single-customers",
       [](Opened& o, QWidget* w, const QString&) {
         o.env.prompter.answerText("2025-01-06,2025-01-19,N");
         FirstCustomer(w)->MnuQualityPerCustomer->trigger();
       }},
      {"MeteredQualityOfEnergy", "single-customers",
       [](Opened& o, QWidget* w, const QString&) {
         o.env.prompter.answerText("2025-01-06,2025-01-19,N");
         FirstCustomer(w)->MnuQualMeteredEnergy->trigger();
       }},
      {"MeteredExportDayText", "single-customers",
       [](Opened& o, QWidget* w, const QString& file) {
         // Its days marked estimated would come back as metered ones: written anyway.
         o.env.prompter.answer(Button::Yes).answer(Button::Yes).answerFile(file);
         FirstCustomer(w)->MnuExport->trigger();
       },
       true},
      {"MeteredExportMD", "single-customers",
       [](Opened& o, QWidget* w, const QString& file) {
         o.env.prompter.answer(Button::Yes).answer(Button::Yes).answerFile(file);
         FirstCustomer(w)->MnuExportMD->trigger();
       },
       true},
      {"MeteredExportXML", "single-customers",
       [](Opened& o, QWidget* w, const QString& file) {
         o.env.prompter.answer(Button::Yes).answerFile(file);
         FirstCustomer(w)->MnuExportXML->trigger();
       },
       true},
      {"MeteredExportPVE", "single-customers",
       [](Opened& o, QWidget* w, const QString& file) {
         o.env.prompter.answerFile(file);
         FirstCustomer(w)->MnuExportPVE->trigger();
       },
       true},
      {"MeteredUpdate", "single-customers",
       [](Opened&, QWidget* w, const QString&) { FirstCustomer(w)->MnuUpdate->trigger(); }},
      {"MeteredSumCurve", "single-customers",
       [](Opened& o, QWidget* w, const QString&) {
         auto* customers = FirstCustomer(w);
         AnswerPeriod(customers);
         o.env.prompter.answer(Button::Yes);
         customers->MnuSumCurve->trigger();
       }},
      {"EndUseTypesExport", "enduse-types",
       [](Opened& o, QWidget* w, const QString& file) {
         o.env.prompter.answer(Button::Ok).answerFile(file);
         auto* types = As<gui::enduses::FrmEnduseType>(w);
         types->TDBGrid1->SetCurrentCell(0, 0);
         types->MnuExport->trigger();
       },
       true},
      {"EndUseEditorGraph", "enduse-profiles",
       [](Opened&, QWidget* w, const QString&) { As<gui::enduses::frmEndUse>(w)->MnuGraph->trigger(); }},
      {"EndUseEditorExport", "enduse-profiles",
       [](Opened& o, QWidget* w, const QString& file) {
         o.env.prompter.answer(Button::Ok).answerFile(file);
         As<gui::enduses::frmEndUse>(w)->MnuExport->trigger();
       },
       true},
  };
  return commands;
}

class HeldWhole : public ::testing::TestWithParam<Command> {};

// The texts, one a line.
std::string Lines(const QStringList& texts) { return texts.join('\n').toStdString(); }

int WindowCount(Opened& o) { return static_cast<int>(o.frame.findChildren<QWidget*>().size()); }

TEST_P(HeldWhole, TellsTheOneInUseMessageStoresNothingAndClaimsNoResult) {
  const Command& command = GetParam();
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  QWidget* window = OpenProgramWindow(o, QLatin1String(command.window));
  ASSERT_NE(window, nullptr);
  QApplication::processEvents();
  // The metered-data window is opened on the demo's metered database: both files are held.
  gui::metered::MeteredHost& host = gui::metered::MeteredHost::Of(o.frame);
  session::Connection* metered = host.SingleCust() ? &Customers(o).Database() : nullptr;
  const QString mainPath = o.session.MainConnection.path();
  const auto mainBefore = Contents(mainPath);
  const auto meteredBefore = metered ? Contents(metered->path()) : std::map<QString, QByteArray>();
  const QString file = o.env.path("written.txt");
  ScriptedPrompter& p = o.env.prompter;
  p.clearLog();
  const int windowsBefore = WindowCount(o);
  {
    OtherProgram main(o.session.MainConnection, 20, OtherProgram::Hold::Exclusive);
    std::optional<OtherProgram> other;
    if (metered) other.emplace(*metered, 20, OtherProgram::Hold::Exclusive);
    command.run(o, window, file);
    QApplication::processEvents();
  }
  const QString told = command.told ? command.told(o) : kInUse;
  EXPECT_EQ(Lines(p.messages()), told.toStdString()) << "told:\n" << Lines(p.texts());
  EXPECT_EQ(Changed(mainBefore, Contents(mainPath)), "");
  if (metered) {
    EXPECT_EQ(Changed(meteredBefore, Contents(metered->path())), "");
  }
  EXPECT_FALSE(QFile::exists(file)) << "a file was written from what could not be read";
  EXPECT_EQ(WindowCount(o), windowsBefore) << "a result was shown from what could not be read";
  p.clearAnswers();
  p.clearLog();

  // Once the files are free the command runs as before.
  command.run(o, window, file);
  QApplication::processEvents();
  EXPECT_TRUE(p.messages().filter(kInUse).isEmpty()) << "told:\n" << Lines(p.texts());
  if (command.writesFile) {
    EXPECT_TRUE(QFile::exists(file)) << "told:\n" << Lines(p.texts());
  }
}

// The parameter dialog of the metered imports offers the register's climate ids: read while the
// file is held whole, it is not shown with an empty list (an import would register its new
// customers under a climate id the user was never offered), but says the in-use message; once the
// file is free it offers them.
TEST(HeldWholeImportDialog, OffersNothingItCouldNotRead) {
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  ASSERT_NE(OpenProgramWindow(o, QStringLiteral("single-customers")), nullptr);
  gui::metered::FrmSingleCust& w = Customers(o);
  int shown = 0;
  int climateIds = -1;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<gui::metered::FrmTimeSeriesDialog*>(QApplication::activeModalWidget())) {
      ++shown;
      climateIds = d->Combo4->count();
      d->reject();
    }
  });
  poll.start();
  ScriptedPrompter& p = o.env.prompter;
  p.clearLog();
  metered::TimeSeriesParameters params;
  params.title = QStringLiteral("Import");
  {
    OtherProgram other(w.Database(), 20, OtherProgram::Hold::Exclusive);
    EXPECT_EQ(w.AskTimeSeries(params), 1);
  }
  EXPECT_EQ(shown, 0) << "the dialog offered " << climateIds << " climate ids";
  EXPECT_EQ(Lines(p.messages()), kInUse.toStdString());
  p.clearLog();
  EXPECT_EQ(w.AskTimeSeries(params), 1);
  EXPECT_EQ(shown, 1);
  EXPECT_GT(climateIds, 0);
  EXPECT_TRUE(p.messages().isEmpty()) << Lines(p.messages());
}

INSTANTIATE_TEST_SUITE_P(Commands, HeldWhole, ::testing::ValuesIn(Commands()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kw::test
