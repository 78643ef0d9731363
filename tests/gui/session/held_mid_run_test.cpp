// Another program takes a database file while long work of the program runs (from one of the window
// events the work lets run: its progress display, its yields, its own boxes). The work stops at the
// first thing it cannot read or store, says one thing, leaves both databases byte for byte as they
// were, writes no file and shows no result; once the files are free it runs as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <functional>
#include <memory>

#include "accept_period_dialogs.h"
#include "database_contents.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_dialog.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/casesetup/case_setup_windows.h"
#include "gui/casesetup/frm_calibrate.h"
#include "gui/casesetup/frm_customer_connection.h"
#include "gui/common/frm_graph.h"
#include "gui/customertypes/frm_customer_type.h"
#include "gui/customertypes/frm_total_load.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/metered/frm_single_cust.h"
#include "gui/metered/frm_time_series_dialog.h"
#include "gui/metered/metered_host.h"
#include "gui/reference/frm_calendar.h"
#include "gui/reference/frm_climate.h"
#include "gui/reports/frm_select_report.h"
#include "held_database.h"
#include "import_fixture.h"
#include "session/demo_database.h"
#include "session/format.h"
#include "window_list.h"

namespace kw::test {
namespace {

template <typename W>
W* As(QWidget* window) {
  return qobject_cast<W*>(window);
}

std::string Lines(const QStringList& texts) { return texts.join('\n').toStdString(); }

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString ShortDate(const QDate& d) { return session::Format(d, "Short Date"); }

// A text file written into the scratch folder.
QString TextFile(Opened& o, const QString& name, const QString& text) {
  QFile file(o.env.path(name));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
  return file.fileName();
}

gui::metered::FrmSingleCust* Customers(QWidget* w) { return As<gui::metered::FrmSingleCust>(w); }

// The metered-data window with its first `n` customers selected.
gui::metered::FrmSingleCust* Selected(QWidget* w, int n) {
  auto* customers = Customers(w);
  QList<int> rows;
  for (int r = 0; r < n && r < customers->RowCount(); ++r) rows << r;
  customers->TDBGrid1->SelectRows(rows);
  customers->TDBGrid1->SetCurrentCell(0, 0);
  return customers;
}

// The analysis window of the households with electric heating (ShowHouseholdAnalysis).
const char* const kHouseholds = "household-analysis";
gui::analysis::FrmAnalyseSCust* Analysis(QWidget* w) { return As<gui::analysis::FrmAnalyseSCust>(w); }
// The id of its customer in row `row`.
QString AnalysedCustomer(QWidget* w, int row) {
  return session::TextOf(Analysis(w)->TDBGrid2->Value(row, "SINGLECUSTID"));
}

// The re-analysis of the households with electric heating in the customer-type window. The type's
// recipe names no database: the run's is the one the user opened last.
void ReanalyseHouseholds(Opened& o, QWidget* w, const QString&, const std::function<void()>&) {
  o.session.MeteredLoadDbPath = session::DemoMeteredDatabasePath(o.session.MainConnection.path());
  auto* types = As<gui::customertypes::FrmCustomerType>(w);
  for (int r = 0; r < types->TDBGrid1->RowCount(); ++r) {
    if (types->TDBGrid1->Value(r, "CUSTOMERID").toString() == "HOUSE_EH") types->TDBGrid1->SelectRows({r});
  }
  types->MnuAnalyseSelectedCT->trigger();
}

enum class Files { Main, Metered, Both };

struct MidRunCommand {
  const char* name;
  const char* window;  // as ProgramWindows names it; "" for none
  // Gives the command with its answers; `file` is where a command that writes a file writes it;
  // `hold` takes the files, for a command that takes them at a point of its own (a dialog).
  std::function<void(Opened&, QWidget*, const QString& file, const std::function<void()>& hold)> run;
  int holdAt = 1;  // the files are taken at this window event the work lets run (progress or yield); 0: by `run`
  Files files = Files::Both;
  bool writesFile = false;
  // The one thing it says; the in-use message when not given.
  std::function<QString(Opened&, QWidget*)> told = {};
  // How the other program takes them: whole, or (where the work has begun to write, which keeps
  // every other writer out) reading, which keeps the work from committing.
  OtherProgram::Hold hold = OtherProgram::Hold::Exclusive;
  // Makes what the command reads (a file exported from the demo), before anything is held.
  std::function<void(Opened&, QWidget*)> prepare = {};
};

void PrintTo(const MidRunCommand& c, std::ostream* out) { *out << c.name; }

QString Stopped(const QString& work, const QString& customer) {
  return kInUse + "\n" + work + " stopped at the single customer " + customer + ": nothing is stored.";
}

// What an import of a file another program takes says.
QString ImportRefused(Opened&, QWidget*) { return kInUse + "\nNothing of the file is stored."; }

const std::vector<MidRunCommand>& Commands() {
  using Hold = std::function<void()>;
  static const std::vector<MidRunCommand> commands = {
      // ---- The analysis window
      {"AnalysisAfterTwoCustomers", kHouseholds,
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         o.env.prompter.answerText(QString::number(Analysis(w)->TDBGrid2->RowCount()));
         Analysis(w)->Command5->click();
       },
       3, Files::Metered, false,
       [](Opened&, QWidget* w) { return Stopped("The analysis of the customer type HOUSE_EH/H1", AnalysedCustomer(w, 2)); }},
      {"AnalysisMainTaken", kHouseholds,
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         o.env.prompter.answerText(QString::number(Analysis(w)->TDBGrid2->RowCount()));
         Analysis(w)->Command5->click();
       },
       3, Files::Main},
      {"FindTotalDemand", kHouseholds,
       [](Opened&, QWidget* w, const QString&, const Hold&) { Analysis(w)->Command7->click(); }, 2,
       Files::Metered, false,
       [](Opened&, QWidget* w) { return Stopped("The total demand", AnalysedCustomer(w, 1)); }},
      {"AnalyseDifferences", kHouseholds,
       [](Opened&, QWidget* w, const QString&, const Hold&) { Analysis(w)->CmdDifferanseAnalyse->click(); },
       2, Files::Metered, false,
       [](Opened&, QWidget* w) { return Stopped("The analysis of differences", AnalysedCustomer(w, 1)); }},
      // ---- The customer types
      {"Reanalysis", "customer-types", ReanalyseHouseholds,
       // Taken as the run starts, so that the customer it stops at does not hang on which customers
       // the recipe's period passes over (the customer-type window's tests take the file mid-run).
       1, Files::Metered, false,
       [](Opened&, QWidget*) { return Stopped("The analysis of the customer type HOUSE_EH/H1", "H1001"); }},
      // The run stops at its first read of the main file, whose reader says the file is in use.
      {"ReanalysisMainTaken", "customer-types", ReanalyseHouseholds, 1, Files::Main},
      {"CustomerTypeCopy", "customer-types",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         auto* types = As<gui::customertypes::FrmCustomerType>(w);
         types->TDBGrid1->SetCurrentCell(0, 0);
         o.env.prompter.answerText("NEWTYPE,H1").answerText("1.0");
         types->Command8->click();
       },
       1, Files::Main},
      // ---- The metered-data window
      {"SumCurve", "single-customers",
       [](Opened& o, QWidget* w, const QString&, const Hold& hold) {
         auto* customers = Selected(w, 3);
         customers->AskAnalyseParameters = [hold](analysis::AnalyseDialogValues& v) {
           hold();
           v.Status = analysis::kDialogOk;
           v.All = false;
           v.PeriodBefore = false;
           v.SelectedDate = QDate(2025, 1, 6);
           v.NumberOfDays = 14;
         };
         o.env.prompter.answer(session::Button::Yes);
         customers->MnuSumCurve->trigger();
       },
       0, Files::Metered},
      {"PeakDays", "single-customers",
       [](Opened&, QWidget* w, const QString&, const Hold&) { Selected(w, 3)->MnuPeakDays->trigger(); }, 1},
      {"PeakDaysMainTaken", "single-customers",
       [](Opened&, QWidget* w, const QString&, const Hold&) { Selected(w, 3)->MnuPeakDays->trigger(); }, 1,
       Files::Main},
      {"AverageProfiles", "single-customers",
       [](Opened&, QWidget* w, const QString&, const Hold&) { Selected(w, 3)->MnuAverageProfiles->trigger(); }, 1},
      {"WeeklyAverageProfiles", "single-customers",
       [](Opened&, QWidget* w, const QString&, const Hold&) { Selected(w, 3)->MnuWeeklyAverageProfiles->trigger(); },
       1},
      {"QualityPerWeek", "single-customers",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         o.env.prompter.answerText("2025-01-06,2025-01-19,N");
         Selected(w, 3)->MnuQualityPerCustomer->trigger();
       },
       1},
      {"QualityOfEnergy", "single-customers",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         o.env.prompter.answerText("2025-01-06,2025-01-19,N");
         Selected(w, 3)->MnuQualMeteredEnergy->trigger();
       },
       3},
      {"WeekCount", "single-customers",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         o.env.prompter.answerText("1/6/2025");
         Selected(w, 3)->MnuWeekCount->trigger();
       },
       2},
      {"ExportDayText", "single-customers",
       [](Opened& o, QWidget* w, const QString& file, const Hold&) {
         o.env.prompter.answer(session::Button::Yes).answer(session::Button::Yes).answerFile(file);
         Selected(w, 3)->MnuExport->trigger();
       },
       1, Files::Metered, true},
      {"ExportMD", "single-customers",
       [](Opened& o, QWidget* w, const QString& file, const Hold&) {
         o.env.prompter.answer(session::Button::Yes).answer(session::Button::Yes).answerFile(file);
         Selected(w, 3)->MnuExportMD->trigger();
       },
       1, Files::Metered, true},
      {"ExportXML", "single-customers",
       [](Opened& o, QWidget* w, const QString& file, const Hold&) {
         o.env.prompter.answer(session::Button::Yes).answerFile(file);
         Selected(w, 3)->MnuExportXML->trigger();
       },
       1, Files::Metered, true},
      {"ExportPVE", "single-customers",
       [](Opened& o, QWidget* w, const QString& file, const Hold&) {
         o.env.prompter.answerFile(file);
         Selected(w, 3)->MnuExportPVE->trigger();
       },
       1, Files::Metered, true},
      {"ShiftHours", "single-customers",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         o.env.prompter.answerText(ShortDate(QDate(2025, 1, 1)));
         Selected(w, 3)->MnuShiftHours->trigger();
       },
       1, Files::Metered, false, {}, OtherProgram::Hold::Reading},
      {"NordPoolImport", "single-customers",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         const QString file = TextFile(o, "p.sdv", "FB;PO;2025;1;6;SE;SEK;" + HourValues(1, ";") + "\r\n");
         o.env.prompter.answerText("PO1,6910,H1").answerFiles({file});
         Customers(w)->MnuImportNordpool->trigger();
       },
       1, Files::Metered, false,
       [](Opened& o, QWidget*) { return kInUse + "\nNothing of the file " + o.env.path("p.sdv") + " is stored."; },
       OtherProgram::Hold::Reading},
      {"MeteredDaysDeleted", "single-customers",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         o.env.prompter.answer(session::Button::Yes);
         Selected(w, 3)->Command3->click();
       },
       1, Files::Metered},
      {"HourFileImport", "single-customers",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         QStringList lines{"DATE\tNEW1"};
         for (int h = 1; h <= 24; ++h) lines << QString("2025-03-03 %1:00\t%2").arg(h, 2, 10, QChar('0')).arg(h);
         o.env.prompter.answerFiles({TextFile(o, "hours.txt", lines.join("\r\n") + "\r\n")}).answer(session::Button::Yes);
         QTimer::singleShot(0, [] {
           auto* d = qobject_cast<gui::metered::FrmTimeSeriesDialog*>(QApplication::activeModalWidget());
           ASSERT_NE(d, nullptr) << "no time-series dialog";
           d->Command3->click();
           d->Command1->click();
         });
         Customers(w)->MnuImportTimeFile->trigger();
       },
       1, Files::Metered, false,
       [](Opened& o, QWidget*) { return kInUse + "\nNothing of the file " + o.env.path("hours.txt") + " is stored."; },
       OtherProgram::Hold::Reading},
      {"MvsUpdate", "single-customers",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         QStringList f;
         for (int i = 1; i <= 18; ++i) f << QString("f%1").arg(i);
         f << "707057500000000011" << "Nordmann, Ola" << "Storgata" << "12" << "OH";
         for (int i = 24; i <= 40; ++i) f << QString("x%1").arg(i);
         f << "2006-12-31";
         o.env.prompter.answerFile(TextFile(o, "kis.mvs", f.join(';') + "\r\n")).answer(session::Button::Ok);
         Customers(w)->MnuUpdateMVS->trigger();
       },
       1, Files::Metered, false,
       ImportRefused, OtherProgram::Hold::Reading},
      {"ClimatePaste", "climate",
       [](Opened&, QWidget* w, const QString&, const Hold&) {
         QApplication::clipboard()->setText("CLIMATEID\tDATE\tTEMPERATURE\r\n6910\t2040-01-01\t1.5\r\n");
         As<gui::reference::FrmClimate>(w)->MnuPaste->trigger();
       },
       1, Files::Main, false, {}, OtherProgram::Hold::Reading},
      {"ProfileImport", "profile-editor",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         o.env.prompter.answer(session::Button::Yes)
             .answerFile(o.env.path("TOTALLOADDATA.TXT"))
             .answer(session::Button::Yes)
             .answer(session::Button::Cancel);
         As<gui::customertypes::frmTotalLoad>(w)->MnuImport->trigger();
       },
       1, Files::Main, false, ImportRefused,
       OtherProgram::Hold::Reading,
       [](Opened& o, QWidget* w) {
         o.env.prompter.answer(session::Button::Ok).answerFile(o.env.path("TOTALLOADDATA.TXT"));
         As<gui::customertypes::frmTotalLoad>(w)->MnuExport->trigger();
       }},
      {"CalendarImport", "calendar",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         o.env.prompter.answerFile(o.env.path("CalendarData.TXT"));
         for (int block = 0; block < 8; ++block) o.env.prompter.answer(session::Button::Yes);
         As<gui::reference::FrmCalendar>(w)->MnuImport->trigger();
       },
       1, Files::Main, false, ImportRefused,
       OtherProgram::Hold::Reading,
       [](Opened& o, QWidget* w) {
         o.env.prompter.answer(session::Button::Ok).answerFile(o.env.path("CalendarData.TXT"));
         As<gui::reference::FrmCalendar>(w)->MnuExport->trigger();
       }},
      {"CalibrationImport", "calibrate",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         o.env.prompter.answerFile(o.env.path("METEREDLOAD.TXT")).answer(session::Button::Yes);
         As<gui::casesetup::FrmCalibrate>(w)->MnuImport->trigger();
       },
       1, Files::Main, false, ImportRefused,
       OtherProgram::Hold::Reading,
       [](Opened& o, QWidget* w) {
         o.env.prompter.answer(session::Button::Ok).answerFile(o.env.path("METEREDLOAD.TXT"));
         As<gui::casesetup::FrmCalibrate>(w)->MnuExport->trigger();
       }},
      {"YearlyEnergies", "customer-connection",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         o.env.prompter.answerFile(TextFile(o, "yearly.txt", "Year\tHouses\r\nId\tHOUSE_EH\r\n2025\t4\r\n"));
         As<gui::casesetup::FrmCustomerConnection>(w)->Generer->click();
       },
       1, Files::Main, false, ImportRefused,
       OtherProgram::Hold::Reading},
      {"CalibrationCustomerSegmentation", "calibrate",
       [](Opened&, QWidget* w, const QString&, const Hold&) {
         const AcceptPeriodDialogs dialogs;
         As<gui::casesetup::FrmCalibrate>(w)->Command3->click();
       },
       2, Files::Both},
      {"Calculate", "main",
       [](Opened& o, QWidget*, const QString&, const Hold&) { o.frame.mainWindow()->Command10->click(); }, 2,
       Files::Main},
      {"TemperatureCorrection", "customer-connection",
       [](Opened&, QWidget* w, const QString&, const Hold&) {
         As<gui::casesetup::FrmCustomerConnection>(w)->cTempCorr->click();
       },
       2, Files::Main},
      {"HouseholdLines", "customer-connection",
       [](Opened&, QWidget* w, const QString&, const Hold&) {
         As<gui::casesetup::FrmCustomerConnection>(w)->AutoStatistikk->click();
       },
       2, Files::Main, false, {}, OtherProgram::Hold::Reading},
      {"Freeze", "customer-connection",
       [](Opened&, QWidget* w, const QString&, const Hold&) {
         As<gui::casesetup::FrmCustomerConnection>(w)->Command2->click();
       },
       2, Files::Main, false, {}, OtherProgram::Hold::Reading},
      {"CalibrationTestProfile", "calibrate",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         o.env.prompter.answer(session::Button::Ok);
         As<gui::casesetup::FrmCalibrate>(w)->Command2->click();
       },
       2, Files::Both},
      {"ProfileKeysUpdate", "profile-editor",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         o.env.prompter.answer(session::Button::Ok);
         As<gui::customertypes::frmTotalLoad>(w)->MnuUpdate->trigger();
       },
       1, Files::Main},
      {"ClimateImport", "climate",
       [](Opened& o, QWidget* w, const QString&, const Hold&) {
         const QString file = TextFile(o, "days.txt",
                                       "CLIMATEID\tDATE\tTEMPERATURE\r\nNEWS\t2006-01-01\t5\r\nNEWS\t2006-01-02\t6\r\n");
         o.env.prompter.answerFile(file).answer(session::Button::Ok).answerText("New station");
         As<gui::reference::FrmClimate>(w)->MnuImport->trigger();
       },
       1, Files::Main, false, ImportRefused},
  };
  return commands;
}

class HeldMidRun : public ::testing::TestWithParam<MidRunCommand> {};

TEST_P(HeldMidRun, StopsSaysOneThingAndLeavesBothDatabasesAsTheyWere) {
  const MidRunCommand& command = GetParam();
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  QWidget* window = QLatin1String(command.window) == QLatin1String(kHouseholds)
                        ? ShowHouseholdAnalysis(o)
                        : OpenProgramWindow(o, QLatin1String(command.window));
  ASSERT_NE(window, nullptr);
  if (command.prepare) command.prepare(o, window);
  QApplication::processEvents();
  o.env.prompter.clearAnswers();
  const QString mainPath = o.session.MainConnection.path();
  const QString meteredPath = session::DemoMeteredDatabasePath(mainPath);
  const QByteArray mainBytes = Bytes(mainPath);
  const QByteArray meteredBytes = Bytes(meteredPath);
  const auto mainBefore = Contents(mainPath);
  const auto meteredBefore = Contents(meteredPath);
  const QString file = o.env.path("written.txt");
  ScriptedPrompter& p = o.env.prompter;
  p.clearLog();
  const int windowsBefore = static_cast<int>(o.frame.findChildren<QWidget*>().size());

  // The program's connections give up on a held file soon.
  const auto waitBriefly = [](const session::Connection& db) {
    QSqlQuery(db.database()).exec("PRAGMA busy_timeout = 20");
  };
  waitBriefly(o.session.MainConnection);
  if (auto* metered = gui::metered::MeteredHost::Of(o.frame).SingleCust()) waitBriefly(metered->Database());
  if (auto* analysis = gui::analysis::AnalysisHost::Of(o.frame).Window()) waitBriefly(analysis->Database());

  std::vector<std::unique_ptr<FileTaken>> held;
  const auto hold = [&] {
    if (!held.empty()) return;
    if (command.files != Files::Metered) held.push_back(std::make_unique<FileTaken>(mainPath, command.hold));
    if (command.files != Files::Main) held.push_back(std::make_unique<FileTaken>(meteredPath, command.hold));
  };
  int events = 0;
  const auto event = [&] {
    if (++events == command.holdAt) hold();
  };
  p.onYield = event;
  p.onProgress = [&](const PromptRecord&) { event(); };
  command.run(o, window, file, hold);
  QApplication::processEvents();
  p.onYield = nullptr;
  p.onProgress = nullptr;
  ASSERT_FALSE(held.empty()) << "the command let " << events << " events run; told:\n" << Lines(p.texts());
  for (const auto& h : held) EXPECT_TRUE(h->Taken()) << "the work kept the file from the other program";
  held.clear();

  const QString told = command.told ? command.told(o, window) : kInUse;
  EXPECT_EQ(Lines(p.messages()), told.toStdString()) << "told:\n" << Lines(p.texts());
  EXPECT_TRUE(Bytes(mainPath) == mainBytes) << "the main database changed: " << Changed(mainBefore, Contents(mainPath));
  EXPECT_TRUE(Bytes(meteredPath) == meteredBytes)
      << "the metered database changed: " << Changed(meteredBefore, Contents(meteredPath));
  EXPECT_FALSE(QFile::exists(file)) << "a file was written from what could not be read";
  EXPECT_EQ(static_cast<int>(o.frame.findChildren<QWidget*>().size()), windowsBefore)
      << "a result was shown from what could not be read";
  p.clearAnswers();
  p.clearLog();

  // Once the files are free the command runs as before.
  command.run(o, window, file, [] {});
  QApplication::processEvents();
  EXPECT_TRUE(p.messages().filter(kInUse).isEmpty() && p.messages().filter("stopped at").isEmpty()) << "told:\n"
                                                                                                    << Lines(p.texts());
  if (command.writesFile) {
    EXPECT_TRUE(QFile::exists(file)) << "told:\n" << Lines(p.texts());
  }
}

// The sum curve reads the metered database alone: with the main file held whole by another program
// its parameter dialog opens filled as ever (it asks the main database for nothing) and the curve of
// the customer is drawn, as it was before the main database had a say.
TEST(HeldMainFile, TheSumCurveDrawsTheCurve) {
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  gui::metered::FrmSingleCust* w = Selected(OpenProgramWindow(o, "single-customers"), 1);
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  int shown = 0;
  QTimer ok;
  ok.setInterval(10);
  QObject::connect(&ok, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<gui::analysis::FrmAnalyseDialog*>(QApplication::activeModalWidget())) {
      ++shown;
      d->Option1[1]->click();
      d->DTPicker1->setDate(QDate(2025, 1, 6));
      d->Text1->setText("14");
      d->Command1->click();
    }
  });
  ok.start();
  ScriptedPrompter& p = o.env.prompter;
  p.clearLog();
  const int windowsBefore = static_cast<int>(o.frame.findChildren<gui::common::FrmGraph*>().size());
  {
    OtherProgram other(o.session.MainConnection, 20, OtherProgram::Hold::Exclusive);
    p.answer(session::Button::Yes);
    w->MnuSumCurve->trigger();
    QApplication::processEvents();
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Lines(p.messages()), "Sum curve for 1 customers produced.");
  EXPECT_EQ(static_cast<int>(o.frame.findChildren<gui::common::FrmGraph*>().size()), windowsBefore + 1);
}

// Find Total Demand of the analysis window reads the metered database alone and stores nothing: with
// the main file held whole by another program it draws the sum of the selected customers.
TEST(HeldMainFile, FindTotalDemandDrawsTheSum) {
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  gui::analysis::FrmAnalyseSCust* w = ShowHouseholdAnalysis(o);
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  ScriptedPrompter& p = o.env.prompter;
  p.clearLog();
  const QString mainPath = o.session.MainConnection.path();
  const auto before = Contents(mainPath);
  const auto graphs = o.frame.findChildren<gui::common::FrmGraph*>().size();
  {
    const FileTaken taken(mainPath, OtherProgram::Hold::Exclusive);
    ASSERT_TRUE(taken.Taken());
    w->Command7->click();
    QApplication::processEvents();
  }
  EXPECT_EQ(Lines(p.messages()), "Sum curve for 3 customers produced.");
  EXPECT_EQ(o.frame.findChildren<gui::common::FrmGraph*>().size(), graphs + 1);
  EXPECT_EQ(Changed(before, Contents(mainPath)), "");
}

// The other commands of the metered-data window that read the metered database alone run as ever
// while another program holds the main file whole: each writes its file or shows its result, and
// says nothing of the main file.
TEST(HeldMainFile, MeteredCommandsThatReadNothingOfItRunAsBefore) {
  const struct {
    const char* name;
    std::function<void(Opened&, gui::metered::FrmSingleCust*, const QString& file)> run;
    bool writesFile;
  } commands[] = {
      {"ExportDayText",
       [](Opened& o, gui::metered::FrmSingleCust* w, const QString& file) {
         o.env.prompter.answer(session::Button::Yes).answer(session::Button::Yes).answerFile(file);
         w->MnuExport->trigger();
       },
       true},
      {"ExportXML",
       [](Opened& o, gui::metered::FrmSingleCust* w, const QString& file) {
         o.env.prompter.answer(session::Button::Yes).answerFile(file);
         w->MnuExportXML->trigger();
       },
       true},
      {"ExportPVE",
       [](Opened& o, gui::metered::FrmSingleCust* w, const QString& file) {
         o.env.prompter.answerFile(file);
         w->MnuExportPVE->trigger();
       },
       true},
      {"AverageProfiles",
       [](Opened&, gui::metered::FrmSingleCust* w, const QString&) { w->MnuAverageProfiles->trigger(); }, false},
      {"QualityPerWeek",
       [](Opened& o, gui::metered::FrmSingleCust* w, const QString&) {
         o.env.prompter.answerText("2025-01-06,2025-01-19,N");
         w->MnuQualityPerCustomer->trigger();
       },
       false},
      {"WeekCount",
       [](Opened& o, gui::metered::FrmSingleCust* w, const QString&) {
         o.env.prompter.answerText("1/6/2025");
         w->MnuWeekCount->trigger();
       },
       false},
  };
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  gui::metered::FrmSingleCust* w = Selected(OpenProgramWindow(o, "single-customers"), 2);
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  ScriptedPrompter& p = o.env.prompter;
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    const QString file = o.env.path(QString(c.name) + ".txt");
    p.clearLog();
    const auto graphs = o.frame.findChildren<gui::common::FrmGraph*>().size();
    {
      OtherProgram other(o.session.MainConnection, 20, OtherProgram::Hold::Exclusive);
      c.run(o, w, file);
      QApplication::processEvents();
    }
    EXPECT_TRUE(p.messages().filter(kInUse).isEmpty()) << Lines(p.texts());
    if (c.writesFile) {
      EXPECT_TRUE(QFile::exists(file));
    } else {
      EXPECT_GT(o.frame.findChildren<gui::common::FrmGraph*>().size(), graphs);
    }
    p.clearAnswers();
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, HeldMidRun, ::testing::ValuesIn(Commands()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Holds of any length, taken at any event

// How long the other program holds the files it takes at an event of the command.
enum class Lasting {
  Moment,        // it lets go at the next event
  ToTheMessage,  // it lets go while the program's next message is shown, as its user reads it
};

// What the files, the windows and the written file stood at, the scratch folder written "<folder>"
// wherever it shows, so that runs in folders of their own compare.
struct Standing {
  std::map<QString, QByteArray> main;
  std::map<QString, QByteArray> metered;
  bool wroteFile = false;
  int windows = 0;  // windows beyond those open before
  bool operator==(const Standing&) const = default;
};

// What one run of a command left.
struct Outcome {
  QStringList messages;
  Standing end;
  bool unchanged = true;  // both database files byte for byte as before
  int events = 0;         // window events the command let run: progress, yields, its boxes and dialogs
  // Without a hold: where things stood while each message was shown.
  std::vector<Standing> atMessage;
};

std::string Told(const QStringList& messages) { return messages.isEmpty() ? std::string("nothing") : Lines(messages); }

// Every connection the program has open gives up on a held file soon, as it would wait for any.
void WaitBriefly() {
  for (const QString& name : QSqlDatabase::connectionNames()) {
    if (name.startsWith("program taking the file")) continue;
    const QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen()) QSqlQuery(db).exec("PRAGMA busy_timeout = 20");
  }
}

// The program on a new demo database with the command's window open, for runs of one command.
class Program {
 public:
  explicit Program(const MidRunCommand& command) : command_(command) {}

  // Runs the command; another program takes its files at event `holdAt` (none when 0) for as long as
  // `lasting` says. A run that left the files as they were leaves the program for the next run.
  Outcome Run(int holdAt, Lasting lasting) {
    if (!o_) Open();
    Outcome out;
    if (!window_) return out;
    ScriptedPrompter& p = o_->env.prompter;
    p.clearAnswers();
    p.clearLog();
    const QByteArray mainBytes = Bytes(mainPath_);
    const QByteArray meteredBytes = Bytes(meteredPath_);
    const int windowsBefore = static_cast<int>(o_->frame.findChildren<QWidget*>().size());
    const auto standing = [&] {
      return Standing{Contents(mainPath_, folder_), Contents(meteredPath_, folder_), QFile::exists(file_),
                      static_cast<int>(o_->frame.findChildren<QWidget*>().size()) - windowsBefore};
    };
    WaitBriefly();
    std::vector<std::unique_ptr<FileTaken>> held;
    const auto event = [&](bool message) {
      ++out.events;
      WaitBriefly();
      if (message && holdAt == 0) out.atMessage.push_back(standing());
      if (!held.empty()) {
        if (lasting == Lasting::Moment || message) held.clear();
        return;
      }
      if (out.events != holdAt) return;
      for (const QString& path : {mainPath_, meteredPath_}) {
        if ((path == mainPath_ && command_.files == Files::Metered) ||
            (path == meteredPath_ && command_.files == Files::Main))
          continue;
        held.push_back(std::make_unique<FileTaken>(path, command_.hold));
        // Where the program's own transaction keeps a whole hold out, the other program reads.
        if (!held.back()->Taken()) held.back() = std::make_unique<FileTaken>(path, OtherProgram::Hold::Reading);
      }
    };
    p.onYield = [&] { event(false); };
    p.onProgress = [&](const PromptRecord&) { event(false); };
    p.whileOpen = [&](const QString&) { event(p.log.back().kind == PromptRecord::Kind::Message); };
    // The windows' own dialogs are events too: the parameter dialog of the analysis window.
    if (auto* analysis = Analysis(window_))
      analysis->AskParameters = [&](analysis::AnalyseDialogValues& v) {
        event(false);
        ask_(v);
      };
    command_.run(*o_, window_, file_, [&] { event(false); });
    QApplication::processEvents();
    p.onYield = nullptr;
    p.onProgress = nullptr;
    p.whileOpen = nullptr;
    if (auto* analysis = Analysis(window_)) analysis->AskParameters = ask_;
    held.clear();

    for (const QString& m : p.messages()) out.messages << QString(m).replace(folder_, "<folder>");
    out.end = standing();
    out.unchanged = Bytes(mainPath_) == mainBytes && Bytes(meteredPath_) == meteredBytes;
    if (!out.unchanged || out.end.wroteFile || out.end.windows != 0) o_.reset();
    return out;
  }

 private:
  void Open() {
    o_ = std::make_unique<Opened>(DefaultScreenFontSize());
    EXPECT_TRUE(o_->started);
    window_ = QLatin1String(command_.window) == QLatin1String(kHouseholds)
                  ? ShowHouseholdAnalysis(*o_)
                  : OpenProgramWindow(*o_, QLatin1String(command_.window));
    if (!window_) {
      ADD_FAILURE() << "the window did not open";
      return;
    }
    if (auto* analysis = Analysis(window_)) ask_ = analysis->AskParameters;
    if (command_.prepare) command_.prepare(*o_, window_);
    QApplication::processEvents();
    mainPath_ = o_->session.MainConnection.path();
    meteredPath_ = session::DemoMeteredDatabasePath(mainPath_);
    folder_ = QFileInfo(mainPath_).absolutePath();
    file_ = o_->env.path("written.txt");
  }

  const MidRunCommand& command_;
  std::unique_ptr<Opened> o_;
  QWidget* window_ = nullptr;
  std::function<void(analysis::AnalyseDialogValues&)> ask_;
  QString mainPath_, meteredPath_, folder_, file_;
};

// The events at which to take the files: every one of a command that lets few run; of one that
// lets many run (a loop over every day), the first and last ones, where its reads and writes begin
// and end, and a spread between them.
std::vector<int> EventsToHold(int events) {
  constexpr int kEnds = 12, kBetween = 12;
  const int step = events > 2 * kEnds ? (events - 2 * kEnds) / kBetween + 1 : 1;
  std::vector<int> at;
  for (int n = 1; n <= events; ++n) {
    if (n <= kEnds || n > events - kEnds || (n - kEnds) % step == 0) at.push_back(n);
  }
  return at;
}

class HeldAnyLength : public ::testing::TestWithParam<MidRunCommand> {};

// Another program takes the files at any event the command lets run, and lets go at the next event
// or when the command's next message is shown. The command stops there, says the one thing (that
// the file is in use, and where it stopped) and leaves both files byte for byte as they were; or
// the hold came between its reads and writes and it gives its whole result, as a run without the
// hold does; or the hold came after a step it has told of (an import whose station table is then
// updated, a copy whose list is then read again): that step stands as told, and the step the hold
// refused says the one thing.
TEST_P(HeldAnyLength, StopsSayingOneThingOrGivesItsWholeResult) {
  const MidRunCommand& command = GetParam();
  Program program(command);
  const Outcome free = program.Run(0, Lasting::Moment);
  ASSERT_GT(free.events, 0);
  for (const int n : EventsToHold(free.events)) {
    for (const Lasting lasting : {Lasting::Moment, Lasting::ToTheMessage}) {
      const Outcome held = program.Run(n, lasting);
      const bool whole = held.messages == free.messages && held.end == free.end;
      const qsizetype told = held.messages.size() - 1;
      const bool refused = told >= 0 && held.messages.back().contains(kInUse) && told <= free.messages.size() &&
                           held.messages.first(told) == free.messages.first(told) &&
                           (told == 0 ? held.unchanged && !held.end.wroteFile && held.end.windows == 0
                                      : held.end == free.atMessage[static_cast<std::size_t>(told - 1)]);
      EXPECT_TRUE(whole || refused) << "held from event " << n << " of " << free.events
                                    << (lasting == Lasting::Moment ? " to the next" : " to the message") << "\ntold:\n"
                                    << Told(held.messages) << "\nwithout the hold:\n"
                                    << Told(free.messages) << "\nchanged: main "
                                    << Changed(free.end.main, held.end.main) << "; metered "
                                    << Changed(free.end.metered, held.end.metered) << "; files "
                                    << (held.unchanged ? "as before" : "changed") << "; windows " << held.end.windows
                                    << " (" << free.end.windows << ")"
                                    << (held.end.wroteFile ? "; a file written" : "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, HeldAnyLength, ::testing::ValuesIn(Commands()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kw::test
