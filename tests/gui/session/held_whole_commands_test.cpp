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
#include <optional>

#include "database_contents.h"
#include "gui/analysis/frm_analyse_scust.h"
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
#include "session/demo_database.h"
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

// A metered import of a sound file, given from the metered-data window with its answers. `hold`
// makes another program hold the files whole: before the command, or once its parameter dialog
// shows (whose lists the hold would keep from being read).
struct MeteredImport {
  const char* name;
  QString fileName;
  QString text;
  std::function<void(Opened&, gui::metered::FrmSingleCust&, const QString& file, const std::function<void()>& hold)>
      run;
};

void PrintTo(const MeteredImport& i, std::ostream* out) { *out << i.name; }

// Presses Select file and Ok in the time-series dialog the next command shows, after `before`.
void ChooseInDialog(const std::function<void()>& before) {
  QTimer::singleShot(0, [before] {
    auto* d = qobject_cast<gui::metered::FrmTimeSeriesDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr) << "no time-series dialog";
    before();
    d->Command3->click();
    d->Command1->click();
  });
}

const std::vector<MeteredImport>& MeteredImports() {
  static const std::vector<MeteredImport> imports = {
      {"NordPool", "p.sdv", "FB;PO;2025;1;6;SE;SEK;" + HourValues(1, ";") + "\r\n",
       [](Opened& o, gui::metered::FrmSingleCust& w, const QString& file, const std::function<void()>& hold) {
         hold();
         o.env.prompter.answerText("PO1,6910,H1").answerFiles({file});
         w.MnuImportNordpool->trigger();
       }},
      {"DayFormat", "days.txt",
       "SINGLECUSTID\tDATE\tINTERVALS\t" + HourValues() + "\r\nNEW1\t2025-02-01\t24\t" + HourValues() + "\r\n",
       [](Opened& o, gui::metered::FrmSingleCust& w, const QString& file, const std::function<void()>& hold) {
         o.env.prompter.answerFiles({file});
         ChooseInDialog(hold);
         w.MnuImport->trigger();
       }},
      {"HourFile", "hours.txt",
       [] {
         QStringList lines{"DATE\tNEW1"};
         for (int h = 1; h <= 24; ++h) lines << QString("2025-03-03 %1:00\t%2").arg(h, 2, 10, QChar('0')).arg(h);
         return lines.join("\r\n") + "\r\n";
       }(),
       [](Opened& o, gui::metered::FrmSingleCust& w, const QString& file, const std::function<void()>& hold) {
         o.env.prompter.answerFiles({file}).answer(Button::Yes);
         ChooseInDialog(hold);
         w.MnuImportTimeFile->trigger();
       }},
  };
  return imports;
}

class HeldWholeMeteredImport : public ::testing::TestWithParam<MeteredImport> {};

// An import refused because another program holds the files whole tells the in-use message once,
// its own, which says that nothing of the file is stored: the customer list the window reads back
// after it finds the file held alike and tells no more. Once the files are free the file is stored.
TEST_P(HeldWholeMeteredImport, TellsTheInUseMessageOnceAndStoresNothing) {
  const MeteredImport& import = GetParam();
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  ASSERT_NE(OpenProgramWindow(o, QStringLiteral("single-customers")), nullptr);
  QApplication::processEvents();
  gui::metered::FrmSingleCust& w = Customers(o);
  const QString file = o.env.path(import.fileName);
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(import.text.toUtf8());
  }
  const QString mainPath = o.session.MainConnection.path();
  const QString meteredPath = w.Database().path();
  const auto mainBefore = Contents(mainPath);
  const auto meteredBefore = Contents(meteredPath);
  ScriptedPrompter& p = o.env.prompter;
  p.clearLog();
  {
    std::optional<OtherProgram> main;
    std::optional<OtherProgram> metered;
    import.run(o, w, file, [&] {
      main.emplace(o.session.MainConnection, 20, OtherProgram::Hold::Exclusive);
      metered.emplace(w.Database(), 20, OtherProgram::Hold::Exclusive);
    });
    QApplication::processEvents();
    EXPECT_TRUE(metered.has_value()) << "the import did not run";
  }
  EXPECT_EQ(Lines(p.messages()), (kInUse + "\nNothing of the file " + file + " is stored.").toStdString());
  EXPECT_EQ(Changed(mainBefore, Contents(mainPath)), "");
  EXPECT_EQ(Changed(meteredBefore, Contents(meteredPath)), "");
  p.clearAnswers();
  p.clearLog();

  import.run(o, w, file, [] {});
  QApplication::processEvents();
  EXPECT_TRUE(p.messages().filter(kInUse).isEmpty()) << Lines(p.texts());
  EXPECT_NE(Changed(meteredBefore, Contents(meteredPath)), "") << Lines(p.texts());
}

INSTANTIATE_TEST_SUITE_P(Imports, HeldWholeMeteredImport, ::testing::ValuesIn(MeteredImports()),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program holding the database file at `path` whole while it lives, before the program
// opens the file: the program's own connection waits for it as long as it waits for any file.
class HeldFile {
 public:
  explicit HeldFile(const QString& path) {
    other_.open(path);
    other_.exec("BEGIN EXCLUSIVE");
    other_.exec("CREATE TABLE OTHER_PROGRAMS_WORK (X INTEGER)");
  }
  ~HeldFile() {
    other_.exec("ROLLBACK");
    other_.close();
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  session::Connection other_{QStringLiteral("other program")};
};

// A window that opens a metered database of its own, as the user opens and switches it.
struct OpeningWindow {
  const char* name;
  std::function<QWidget*(Opened&)> open;
  // File > the window's command to open another database, answered with `file`.
  std::function<void(Opened&, QWidget*, const QString& file)> change;
  std::function<const session::MeteredDatabase&(QWidget*)> database;
  std::function<int(QWidget*)> rows;
};

void PrintTo(const OpeningWindow& w, std::ostream* out) { *out << w.name; }

const std::vector<OpeningWindow>& OpeningWindows() {
  static const std::vector<OpeningWindow> windows = {
      {"Metered", [](Opened& o) -> QWidget* { return gui::metered::MeteredHost::Of(o.frame).ShowSingleCust(o.session); },
       [](Opened& o, QWidget* w, const QString& file) {
         o.env.prompter.answer(Button::Ok).answerFile(file);
         As<gui::metered::FrmSingleCust>(w)->MnuChangeDatabase->trigger();
       },
       [](QWidget* w) -> const session::MeteredDatabase& { return As<gui::metered::FrmSingleCust>(w)->Database(); },
       [](QWidget* w) { return As<gui::metered::FrmSingleCust>(w)->RowCount(); }},
      {"Analysis", [](Opened& o) -> QWidget* { return ShowHouseholdAnalysis(o); },
       [](Opened& o, QWidget* w, const QString& file) {
         o.env.prompter.answer(Button::Ok).answerFile(file);
         As<gui::analysis::FrmAnalyseSCust>(w)->MnuChangeDatabase->trigger();
       },
       [](QWidget* w) -> const session::MeteredDatabase& { return As<gui::analysis::FrmAnalyseSCust>(w)->Database(); },
       [](QWidget* w) { return As<gui::analysis::FrmAnalyseSCust>(w)->TDBGrid2->RowCount(); }},
  };
  return windows;
}

class HeldWholeOpening : public ::testing::TestWithParam<OpeningWindow> {};

// A metered database another program holds whole as the window opens it, or as the user switches
// to it, is told once as in use: the user is sent to no file dialog to pick another, nothing of the
// file is shown, a database the window had stays open and shown, and the user may try again, which
// opens the file once it is free.
TEST_P(HeldWholeOpening, TellsTheInUseMessageOnceKeepsTheDatabaseAndMayBeTriedAgain) {
  const OpeningWindow& window = GetParam();
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  const QString demo = session::DemoMeteredDatabasePath(o.session.MainConnection.path());
  const QString second = o.env.path("second.db");
  ASSERT_TRUE(QFile::copy(demo, second));
  const auto demoBefore = Contents(demo);
  ScriptedPrompter& p = o.env.prompter;
  p.clearLog();

  // Opened while the file is held.
  QWidget* w = nullptr;
  {
    const HeldFile held(demo);
    w = window.open(o);
    QApplication::processEvents();
  }
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Lines(p.messages()), kInUse.toStdString()) << Lines(p.texts());
  EXPECT_TRUE(p.fileRequests.empty()) << "the user was sent to pick another file";
  EXPECT_FALSE(window.database(w).isOpen());
  EXPECT_EQ(window.rows(w), 0);
  EXPECT_EQ(Changed(demoBefore, Contents(demo)), "");

  // Tried again once it is free.
  p.clearAnswers();
  p.clearLog();
  window.change(o, w, demo);
  QApplication::processEvents();
  EXPECT_TRUE(p.messages().isEmpty()) << Lines(p.texts());
  ASSERT_TRUE(window.database(w).isOpen());
  EXPECT_EQ(window.database(w).path(), demo);
  const int rows = window.rows(w);
  EXPECT_GT(rows, 0);
  const QString title = w->windowTitle();

  // Switched to a file that is held: the window keeps its database.
  p.clearAnswers();
  p.clearLog();
  {
    const HeldFile held(second);
    window.change(o, w, second);
    QApplication::processEvents();
  }
  EXPECT_EQ(Lines(p.messages()), kInUse.toStdString()) << Lines(p.texts());
  EXPECT_TRUE(window.database(w).isOpen());
  EXPECT_EQ(window.database(w).path(), demo);
  EXPECT_EQ(w->windowTitle(), title);
  EXPECT_EQ(window.rows(w), rows);

  // Tried again once it is free.
  p.clearAnswers();
  p.clearLog();
  window.change(o, w, second);
  QApplication::processEvents();
  EXPECT_TRUE(p.messages().isEmpty()) << Lines(p.texts());
  EXPECT_EQ(window.database(w).path(), second);
  EXPECT_EQ(window.rows(w), rows);
}

INSTANTIATE_TEST_SUITE_P(Windows, HeldWholeOpening, ::testing::ValuesIn(OpeningWindows()),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Commands, HeldWhole, ::testing::ValuesIn(Commands()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kw::test
