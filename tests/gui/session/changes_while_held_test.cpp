// A change made in a window while the database is held is refused with the message that says why,
// leaves the database as it was and the window showing what is stored; once the database is free
// the same change is stored. The database is held by the program's own long work, which holds a
// transaction while it lets window events run (commands that would start long work are disabled
// meanwhile), or by another running program that has the file open for writing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QTimer>
#include <functional>

#include "database_contents.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/casesetup/case_setup_windows.h"
#include "gui/casesetup/frm_calibrate.h"
#include "gui/casesetup/frm_customer_connection.h"
#include "gui/casesetup/frm_voltage_level.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/customertypes/frm_customer_type.h"
#include "gui/customertypes/frm_total_load.h"
#include "gui/enduses/frm_calib_enduse.h"
#include "gui/enduses/frm_enduse.h"
#include "gui/enduses/frm_enduse_type.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/mainwindow/frm_owner.h"
#include "gui/metered/frm_scust_metered_load.h"
#include "gui/metered/frm_single_cust.h"
#include "gui/metered/frm_time_series_dialog.h"
#include "gui/metered/metered_host.h"
#include "gui/reference/frm_calendar.h"
#include "gui/reference/frm_climate.h"
#include "gui/reference/reference_windows.h"
#include "gui/session/form_helpers.h"
#include "held_database.h"
#include "import_fixture.h"
#include "model/metered_load.h"
#include "session/format.h"
#include "window_list.h"

namespace kw::test {
namespace {

using gui::session::DataGrid;

// The texts, one a line; a long run is cut after its first lines, with their number.
std::string Lines(const QStringList& texts) {
  if (texts.size() <= 6) return texts.join('\n').toStdString();
  return (texts.mid(0, 3).join('\n') + QStringLiteral("\n… (%1 texts)").arg(texts.size())).toStdString();
}

template <typename W>
W* As(QWidget* window) {
  return qobject_cast<W*>(window);
}

// The texts of a grid's row, and how many rows it shows.
QString Row(DataGrid& g, int row) {
  QStringList cells{QString::number(g.RowCount())};
  for (int c = 0; c < g.ColumnCount() && row < g.RowCount(); ++c) cells << g.Text(row, c);
  return cells.join('|');
}

// A change a window makes, as the user makes it.
struct Writer {
  const char* name;
  const char* window;  // as ProgramWindows names it
  // Makes the change, giving the answers to what it asks.
  std::function<void(Opened&, QWidget*)> change;
  // What the window shows of what the change touches.
  std::function<QString(Opened&, QWidget*)> shown = {};
  // The change goes to the metered database of the metered-data window instead of the main one.
  bool metered = false;
  // Long work disables the command while it runs.
  bool disabledWhileBusy = false;
  std::function<void(Opened&)> prepare = {};
  // How the command frames the refusal's message, where it says more (where it stopped).
  std::function<QString(const QString&)> framed = {};
  // A file held whole stops the command before anything it frames: it reads the file first, for
  // the period it proposes.
  bool readsFirst = false;
};

void PrintTo(const Writer& w, std::ostream* out) { *out << w.name; }

QString ShortDate(const QDate& d) { return session::Format(d, "Short Date"); }

// The window's grid of that name, or its first.
DataGrid& Grid(QWidget* window, const char* name = nullptr) {
  DataGrid* g = name ? window->findChild<DataGrid*>(QLatin1String(name)) : window->findChild<DataGrid*>();
  EXPECT_NE(g, nullptr);
  return *g;
}

// The grid's rows, each its texts.
QString Rows(DataGrid& g) {
  QStringList rows;
  for (int r = 0; r < g.RowCount(); ++r) rows << Row(g, r);
  return rows.join('\n');
}

// Selects the grid's first row and deletes it with the grid's own command, answering Yes.
void DeleteFirstRow(Opened& o, DataGrid& g) {
  g.SelectRows({0});
  o.env.prompter.answer(Button::Yes);
  g.DeleteRows();
}

// Stores a day of metered load of the demo's case, for the calibration window to show as its only
// row: the demo's own metered load of the case gives way to it.
void StoreCaseDay(Opened& o) {
  o.session.MainConnection.exec("DELETE FROM METEREDLOAD WHERE CASEID = 'TWO'");
  const std::vector<float> day(static_cast<size_t>(o.session.Case.IntervalsPerDay), 1.5f);
  ASSERT_EQ(model::SaveMeteredLoad(o.session, "NO", "TWO", QDate(2025, 1, 6), day, true), 0);
}

gui::metered::FrmSingleCust& Customers(Opened& o) { return *gui::metered::MeteredHost::Of(o.frame).SingleCust(); }

// Types `text` into the first interval cell of the first row and leaves the row.
void TypeDay(DataGrid& g, int column, const QString& text) {
  g.SetCurrentCell(0, column);
  g.SetText(0, column, text);
  g.CommitPendingRow();
}

const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"CalibrationDayTyped", "calibrate",
       [](Opened&, QWidget* w) { TypeDay(Grid(w), Grid(w).ColumnIndex("H-01/1"), "9"); },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }, false, false, StoreCaseDay},
      {"CalibrationDayDeleted", "calibrate", [](Opened& o, QWidget* w) { DeleteFirstRow(o, Grid(w)); },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }, false, false, StoreCaseDay},
      {"CalibrationTestProfile", "calibrate",
       [](Opened& o, QWidget* w) {
         o.env.prompter.answer(Button::Ok);
         As<gui::casesetup::FrmCalibrate>(w)->Command2->click();
       },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }, false, true},
      {"ProfileEditorCellTyped", "profile-editor", [](Opened&, QWidget* w) { TypeDay(Grid(w), 6, "123.5"); },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }},
      {"ProfileEditorRowDeleted", "profile-editor", [](Opened& o, QWidget* w) { DeleteFirstRow(o, Grid(w)); },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }},
      {"EndUseEditorCellTyped", "enduse-profiles", [](Opened&, QWidget* w) { TypeDay(Grid(w), 6, "123.5"); },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }},
      {"EndUseEditorRowDeleted", "enduse-profiles",
       [](Opened& o, QWidget* w) {
         Grid(w).SetCurrentCell(0, 0);
         o.env.prompter.answer(Button::Ok);
         As<gui::enduses::frmEndUse>(w)->MnuDelete->trigger();
       },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }, false, true},
      {"EndUseTypesNameTyped", "enduse-types",
       [](Opened&, QWidget* w) { Grid(w).SetText(0, gui::enduses::FrmEnduseType::kName, "Renamed"); },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }},
      {"EndUseTypesCopyProfiles",
       "enduse-types",
       [](Opened& o, QWidget* w) {
         Grid(w).SetCurrentCell(0, 0);
         o.env.prompter.answerText("NEWTYPE").answer(Button::Ok);
         As<gui::enduses::FrmEnduseType>(w)->Command4->click();
       },
       {},
       false,
       true},
      {"CustomerTypesDeleted", "customer-types",
       [](Opened& o, QWidget* w) {
         Grid(w).SelectRows({0});
         o.env.prompter.answer(Button::Yes);
         As<gui::customertypes::FrmCustomerType>(w)->Command3->click();
       },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }, false, true},
      {"CustomerTypesCopied", "customer-types",
       [](Opened& o, QWidget* w) {
         Grid(w).SetCurrentCell(0, 0);
         o.env.prompter.answerText("NEWTYPE,H1").answerText("1.0");
         As<gui::customertypes::FrmCustomerType>(w)->Command8->click();
       },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }, false, true},
      {"CustomerTypesNameTyped", "customer-types",
       [](Opened&, QWidget* w) { Grid(w).SetText(0, Grid(w).ColumnIndex("NAME"), "Renamed"); },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }},
      {"CustomerTypesPasted", "customer-types",
       [](Opened&, QWidget* w) {
         QApplication::clipboard()->setText("COUNTRYID\tCUSTOMERID\tTARIFFID\tNAME\r\nNO\tNEWTYPE\tH1\tNew type\r\n");
         As<gui::customertypes::FrmCustomerType>(w)->MnuPaste->trigger();
       },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }},
      {"OwnerUpdated", "owner",
       [](Opened&, QWidget* w) {
         auto* owner = As<gui::mainwindow::frmOWNER>(w);
         owner->txtFields0->setText("Another organisation");
         owner->cmdUpdate->click();
       },
       [](Opened& o, QWidget* w) {
         return As<gui::mainwindow::frmOWNER>(w)->txtFields0->text() + "|" + o.session.UserOrganisation;
       }},
      {"ClimateDayTyped", "climate",
       [](Opened&, QWidget* w) {
         DataGrid& g = Grid(w, "TDBGrid2");
         g.SetText(0, g.ColumnIndex("TEMPERATURE"), "12.5");
       },
       [](Opened&, QWidget* w) { return Row(Grid(w, "TDBGrid2"), 0); }},
      {"ClimateStationDeleted", "climate",
       [](Opened& o, QWidget* w) {
         Grid(w).SetCurrentCell(0, 0);
         o.env.prompter.answer(Button::Ok);
         As<gui::reference::FrmClimate>(w)->Command2->click();
       },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }, false, true},
      {"ClimateDatesDeleted", "climate",
       [](Opened& o, QWidget* w) {
         Grid(w, "TDBGrid2").SelectRows({0});
         o.env.prompter.answer(Button::Yes);
         As<gui::reference::FrmClimate>(w)->Command4->click();
       },
       [](Opened&, QWidget* w) { return Row(Grid(w, "TDBGrid2"), 0); }, false, true},
      {"ClimateStationCopied",
       "climate",
       [](Opened& o, QWidget* w) {
         o.env.prompter.answerText("6910, NEW");
         As<gui::reference::FrmClimate>(w)->MnuCopyStationData->trigger();
       },
       {},
       false,
       true},
      {"ClimatePasted",
       "climate",
       [](Opened&, QWidget* w) {
         QApplication::clipboard()->setText("CLIMATEID\tDATE\tTEMPERATURE\r\n6910\t2040-01-01\t1.5\r\n");
         As<gui::reference::FrmClimate>(w)->MnuPaste->trigger();
       },
       {},
       false,
       true},
      {"CalendarNewCalendar", "calendar",
       [](Opened& o, QWidget* w) {
         o.env.prompter.answerText("NEWCAL");
         As<gui::reference::FrmCalendar>(w)->Command2->click();
       },
       [](Opened&, QWidget* w) {
         QStringList listed;
         QComboBox* list = As<gui::reference::FrmCalendar>(w)->Combo1;
         for (int i = 0; i < list->count(); ++i) listed << list->itemText(i);
         return listed.join('|');
       },
       false, true},
      {"AnalysisRun",
       "analysis",
       [](Opened& o, QWidget*) {
         gui::analysis::FrmAnalyseSCust* w = ShowHouseholdAnalysis(o);
         o.env.prompter.answerText(QString::number(w->TDBGrid2->RowCount()));
         w->Command5->click();
       },
       {},
       false,
       true},
      {"DayEditorDayTyped", "metered-load",
       [](Opened&, QWidget* w) {
         auto* e = As<gui::metered::FrmSCustMeteredLoad>(w);
         TypeDay(Grid(w), e->IntervalColumn(0), "99");
       },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }, true},
      {"DayEditorDayDeleted", "metered-load",
       [](Opened& o, QWidget* w) {
         Grid(w).SelectRows({0});
         o.env.prompter.answer(Button::Yes);
         As<gui::metered::FrmSCustMeteredLoad>(w)->Command3->click();
       },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }, true},
      {"MeteredDaysDeleted", "single-customers",
       [](Opened& o, QWidget* w) {
         Grid(w).SelectRows({0});
         o.env.prompter.answer(Button::Yes);
         As<gui::metered::FrmSingleCust>(w)->Command3->click();
       },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }, true, true},
      {"MeteredNameTyped", "single-customers",
       [](Opened&, QWidget* w) { Grid(w).SetText(0, Grid(w).ColumnIndex("NAME"), "Renamed"); },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }, true},
      {"ConnectionLinesDeleted", "customer-connection",
       [](Opened& o, QWidget* w) {
         Grid(w).SelectRows({0, 1});
         o.env.prompter.answer(Button::Yes);
         As<gui::casesetup::FrmCustomerConnection>(w)->Delete->click();
       },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }},
      {"ConnectionLineTyped", "customer-connection",
       [](Opened&, QWidget* w) { Grid(w).SetText(0, Grid(w).ColumnIndex("NUMBER"), "1234"); },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }},
      {"CaseTyped", "case-definition",
       [](Opened&, QWidget* w) { Grid(w).SetText(0, Grid(w).ColumnIndex("DESCRIPTION"), "Changed"); },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }},
      {"VoltageLevelTyped", "voltage-level",
       [](Opened&, QWidget* w) { Grid(w).SetText(0, Grid(w).ColumnIndex("NAME"), "Changed"); },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }},
      {"TemperatureBandDeleted", "temperature-bands", [](Opened& o, QWidget* w) { DeleteFirstRow(o, Grid(w)); },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }},
      {"EndUseTypeDeleted", "enduse-types",
       [](Opened& o, QWidget* w) {
         Grid(w).SetCurrentCell(0, 0);
         o.env.prompter.answer(Button::Yes);
         As<gui::enduses::FrmEnduseType>(w)->DeleteProfiles->click();
       },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }, false, true},
      {"EndUseTotalCopied",
       "enduse-total-graph",
       [](Opened& o, QWidget* w) {
         o.env.prompter.answer(Button::Ok);
         As<gui::enduses::FrmCalibEndUse>(w)->Command5->click();
       },
       {},
       false,
       true},
      {"ClimateAverage", "climate",
       [](Opened& o, QWidget* w) {
         o.env.prompter.answerText("AVERAGE,2001").answerText("Average");
         As<gui::reference::FrmClimate>(w)->MnuEstimateAverage->trigger();
       },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }, false, true},
      {"ClimateStationsUpdated",
       "climate",
       [](Opened& o, QWidget* w) {
         o.env.prompter.answer(Button::Ok).answerText("Station");
         As<gui::reference::FrmClimate>(w)->MnuUpdate->trigger();
       },
       {},
       false,
       true,
       [](Opened& o) { o.session.MainConnection.exec("DELETE FROM CLIMATE WHERE CLIMATEID = '6910'"); }},
      {"AnalysisSettingsOnExit",
       "analysis",
       [](Opened& o, QWidget*) {
         // A selection changed in the window, which Exit stores with the recipe.
         gui::analysis::FrmAnalyseSCust* w = ShowHouseholdAnalysis(o);
         w->ApplySavedFilter("BuildingType = 'HOUSE_NH'");
         w->Command1->click();
       },
       {},
       false,
       true},
      {"MarkEstimatedDays",
       "single-customers",
       [](Opened& o, QWidget* w) {
         Grid(w).SelectRows({0});
         o.env.prompter.answerText(ShortDate(QDate(2025, 1, 1)) + "," + ShortDate(QDate(2025, 12, 31)));
         As<gui::metered::FrmSingleCust>(w)->MnuFindEstimatedDays->trigger();
       },
       {},
       true,
       true,
       {},
       [](const QString& m) { return "Mark estimated Days stopped at the customer H1001: " + m; },
       true},
      {"ShiftHours", "single-customers",
       [](Opened& o, QWidget* w) {
         Grid(w).SelectRows({0, 1});
         o.env.prompter.answerText(ShortDate(QDate(2025, 1, 1)));
         As<gui::metered::FrmSingleCust>(w)->MnuShiftHours->trigger();
       },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); }, true, true},
      {"MeteredDataCopied",
       "single-customers",
       [](Opened& o, QWidget* w) {
         Grid(w).SetCurrentCell(0, 0);
         o.env.prompter.answerText("COPIED");
         As<gui::metered::FrmSingleCust>(w)->MnuCopyData->trigger();
       },
       {},
       true,
       true},
  };
  return writers;
}

class ChangesWhileHeld : public ::testing::TestWithParam<Writer> {};

TEST_P(ChangesWhileHeld, AreRefusedWithTheReasonAndStoredOnceTheDatabaseIsFree) {
  const Writer& writer = GetParam();
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  if (writer.prepare) writer.prepare(o);
  QWidget* window = OpenProgramWindow(o, QLatin1String(writer.window));
  ASSERT_NE(window, nullptr);
  QApplication::processEvents();
  session::Connection& db = writer.metered ? Customers(o).Database() : o.session.MainConnection;
  const QString path = db.path();
  const auto stored = Contents(path);
  const auto shows = [&] { return writer.shown ? writer.shown(o, window).toStdString() : std::string(); };
  const std::string shown = shows();
  ScriptedPrompter& p = o.env.prompter;
  const auto told = [&p] { return "told:\n" + Lines(p.texts()); };

  // The change was refused with `message`: nothing stored, and the window shows what is stored.
  const auto refused = [&](const QString& message) {
    QApplication::processEvents();
    EXPECT_EQ(Lines(p.messages()),
              message.isEmpty() || !writer.framed ? message.toStdString() : writer.framed(message).toStdString())
        << told();
    EXPECT_EQ(Changed(stored, Contents(path)), "");
    if (writer.shown) {
      EXPECT_EQ(shows(), shown);
    }
    p.clearAnswers();
    p.clearLog();
  };

  p.clearLog();
  {
    SCOPED_TRACE("while long work holds the database");
    {
      const session::BusyGuard busy(o.session.Busy, session::kTaskImport);
      WhileWorkHolds(db, p, [&] { writer.change(o, window); });
    }
    refused(writer.disabledWhileBusy ? QString() : WorkRefusal(path));
  }
  {
    SCOPED_TRACE("while another program holds the database");
    {
      OtherProgram other(db);
      writer.change(o, window);
      QApplication::processEvents();
    }
    refused(kInUse);
  }
  {
    SCOPED_TRACE("once the database is free");
    writer.change(o, window);
    QApplication::processEvents();
    EXPECT_NE(Changed(stored, Contents(path)), "") << told();
    EXPECT_TRUE(p.messages().filter(kInUse).isEmpty() && p.messages().filter("cannot be changed while").isEmpty())
        << told();
    if (writer.shown) {
      EXPECT_NE(shows(), shown);
    }
    EXPECT_TRUE(p.allAnswered());
  }
}

// A writer's window opened on the demo, with what the database and the window held before its
// change.
struct WriterScene {
  explicit WriterScene(const Writer& w) : writer(w) {
    EXPECT_TRUE(o.started);
    if (writer.prepare) writer.prepare(o);
    window = OpenProgramWindow(o, QLatin1String(writer.window));
    EXPECT_NE(window, nullptr);
    QApplication::processEvents();
    db = writer.metered ? &Customers(o).Database() : &o.session.MainConnection;
    path = db->path();
    stored = Contents(path);
    shown = Shows();
    o.env.prompter.clearLog();
  }
  std::string Shows() { return writer.shown ? writer.shown(o, window).toStdString() : std::string(); }
  std::string Told() { return "told:\n" + Lines(o.env.prompter.texts()); }
  void Change() {
    writer.change(o, window);
    QApplication::processEvents();
  }
  // The change was refused with `message` (as its command frames it, unless `framed` is false):
  // nothing stored, and the window shows what is stored.
  void ExpectRefused(const QString& message, bool framed = true) {
    QApplication::processEvents();
    ScriptedPrompter& p = o.env.prompter;
    EXPECT_EQ(Lines(p.messages()), message.isEmpty() || !writer.framed || !framed
                                       ? message.toStdString()
                                       : writer.framed(message).toStdString())
        << Told();
    EXPECT_EQ(Changed(stored, Contents(path)), "");
    if (writer.shown) {
      EXPECT_EQ(Shows(), shown);
    }
    p.clearAnswers();
    p.clearLog();
  }
  // The same change, once the database is free, is stored.
  void ExpectStoredOnceFree() {
    Change();
    EXPECT_NE(Changed(stored, Contents(path)), "") << Told();
    EXPECT_EQ(Lines(o.env.prompter.messages()).find("The database is in use"), std::string::npos) << Told();
    EXPECT_TRUE(o.env.prompter.allAnswered());
  }

  const Writer& writer;
  Opened o{DefaultScreenFontSize()};
  QWidget* window = nullptr;
  session::Connection* db = nullptr;
  QString path;
  std::map<QString, QByteArray> stored;
  std::string shown;
};

// Long work that holds no transaction of the database while it lets events run (a calculation,
// an analysis between its customers, an import reading its file) would write over the change or
// read it half made: it is refused naming the work, as a change that would join its transaction.
TEST_P(ChangesWhileHeld, AreRefusedWhileLongWorkRunsWithoutATransaction) {
  WriterScene scene(GetParam());
  ASSERT_NE(scene.window, nullptr);
  {
    const session::BusyGuard busy(scene.o.session.Busy, QStringLiteral("a calculation"));
    WhileWorkRuns(scene.o.env.prompter, [&] { scene.writer.change(scene.o, scene.window); });
  }
  scene.ExpectRefused(scene.writer.disabledWhileBusy ? QString() : RunningWorkRefusal(scene.path, "a calculation"));
  scene.ExpectStoredOnceFree();
}

// Another program that holds the database file whole (an exclusive transaction that has written)
// keeps the program from reading it as well: every change, the lookups of its cell checks
// included, says the one in-use message once, stores nothing half and leaves the window showing
// what is stored; once the file is free the change is stored.
TEST_P(ChangesWhileHeld, AnotherProgramHoldingTheFileWholeGivesTheOneInUseMessage) {
  WriterScene scene(GetParam());
  ASSERT_NE(scene.window, nullptr);
  {
    OtherProgram other(*scene.db, 20, OtherProgram::Hold::Exclusive);
    scene.Change();
  }
  scene.ExpectRefused(kInUse, !scene.writer.readsFirst);
  scene.ExpectStoredOnceFree();
}

// The voltage level window of a case without levels stores the template's levels as it opens: a
// window opened while the database is held stores none and shows none, and one opened once the
// database is free stores and shows them.
TEST(ChangesWhileHeldVoltageLevels, AWindowOpenedMeanwhileSeedsNothingUntilTheDatabaseIsFree) {
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  session::Connection& db = o.session.MainConnection;
  db.exec("DELETE FROM VOLTAGELEVEL WHERE GRIDID = ?", {o.session.Case.CurrentCaseId});
  const auto stored = Contents(db.path());
  ScriptedPrompter& p = o.env.prompter;
  // Opens the window, tells what it shows and closes it again.
  const auto open = [&o] {
    gui::casesetup::frmVoltageLevel* w = gui::casesetup::CaseSetupWindows::Of(o.frame).ShowVoltageLevel(o.session);
    const int rows = w ? w->TDBGrid1->RowCount() : -1;
    if (w) gui::session::CloseDocumentWindow(w);
    QApplication::processEvents();
    return rows;
  };

  int rows = -1;
  {
    const session::BusyGuard busy(o.session.Busy, session::kTaskImport);
    WhileWorkHolds(db, p, [&] { rows = open(); });
  }
  EXPECT_EQ(Lines(p.messages()), WorkRefusal(db.path()).toStdString());
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(Changed(stored, Contents(db.path())), "");
  p.clearLog();
  {
    OtherProgram other(db);
    rows = open();
  }
  EXPECT_EQ(Lines(p.messages()), kInUse.toStdString());
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(Changed(stored, Contents(db.path())), "");
  p.clearLog();
  EXPECT_GT(open(), 0);
  EXPECT_EQ(Changed(stored, Contents(db.path())), "VOLTAGELEVEL");
  EXPECT_EQ(Lines(p.messages()), "");
}

// A row typed into an empty grid is stored once the user leaves the grid for another control of
// the window, as it is when the user leaves the row: a special date typed into the calendar
// window counts for the next calculation, not only once the window has closed.
TEST(LeavingAGrid, StoresTheRowTypedIntoAnEmptyGrid) {
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  session::Connection& db = o.session.MainConnection;
  db.exec("DELETE FROM XHOLIDAY");
  gui::reference::FrmCalendar* w = gui::reference::ReferenceWindows::Of(o.frame).ShowCalendar(o.session);
  ASSERT_NE(w, nullptr);
  DataGrid& g = *w->TDBGrid8;
  ASSERT_EQ(g.RowCount(), 0);
  QApplication::setActiveWindow(g.window());
  g.view()->setFocus();
  g.SetCurrentCell(0, g.ColumnIndex("DATE"));
  ASSERT_TRUE(g.view()->hasFocus());
  ASSERT_TRUE(g.SetText(0, g.ColumnIndex("DATE"), "2025-05-17"));
  const QString daytype = db.scalar("SELECT MIN(DAYTYPEID) FROM DAYTYPEDEF").toString();
  ASSERT_TRUE(g.SetText(0, g.ColumnIndex("DAYTYPEID"), daytype)) << Lines(o.env.prompter.texts());
  QApplication::processEvents();
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM XHOLIDAY").toInt(), 0) << "stored while the row is being typed";

  w->Combo1->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM XHOLIDAY WHERE DATE = '2025-05-17' AND DAYTYPEID = ?", {daytype}).toInt(),
            1);
  EXPECT_EQ(g.RowCount(), 1);
  EXPECT_TRUE(o.env.prompter.log.empty()) << Lines(o.env.prompter.texts());

  // A message of the grid's own, or its return to the grid, is no leaving.
  g.view()->setFocus();
  g.SetCurrentCell(1, g.ColumnIndex("DATE"));
  ASSERT_TRUE(g.SetText(1, g.ColumnIndex("DATE"), "2025-12-31"));
  QApplication::processEvents();
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM XHOLIDAY").toInt(), 1);
}

// A special date typed into the calendar window while another program holds the database (whole,
// or for writing): each cell whose check cannot read the day types says the in-use message alone,
// never that the day type is invalid, and the row is not stored; once the database is free,
// leaving the grid stores the row with the day type typed.
TEST(LeavingAGrid, ARowWhoseChecksCannotReadTheDatabaseIsStoredWholeOnceItIsFree) {
  for (const OtherProgram::Hold hold : {OtherProgram::Hold::Exclusive, OtherProgram::Hold::Reserved}) {
    SCOPED_TRACE(hold == OtherProgram::Hold::Exclusive ? "held whole" : "held for writing");
    Opened o(DefaultScreenFontSize());
    ASSERT_TRUE(o.started);
    session::Connection& db = o.session.MainConnection;
    db.exec("DELETE FROM XHOLIDAY");
    const QString daytype = db.scalar("SELECT MIN(DAYTYPEID) FROM DAYTYPEDEF").toString();
    gui::reference::FrmCalendar* w = gui::reference::ReferenceWindows::Of(o.frame).ShowCalendar(o.session);
    ASSERT_NE(w, nullptr);
    DataGrid& g = *w->TDBGrid8;
    ScriptedPrompter& p = o.env.prompter;
    p.clearLog();
    QApplication::setActiveWindow(g.window());
    {
      OtherProgram other(db, 20, hold);
      g.view()->setFocus();
      g.SetCurrentCell(0, g.ColumnIndex("DATE"));
      g.SetText(0, g.ColumnIndex("DATE"), "2025-05-17");
      g.SetText(0, g.ColumnIndex("DAYTYPEID"), daytype);
      w->Combo1->setFocus();
      QApplication::processEvents();
      const QStringList told = p.messages();
      ASSERT_FALSE(told.isEmpty());
      EXPECT_EQ(told.filter(kInUse).size(), told.size()) << Lines(told);
      EXPECT_LE(told.size(), 3) << Lines(told);
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM XHOLIDAY").toInt(), 0);
    p.clearLog();
    g.view()->setFocus();
    w->Combo1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Lines(p.messages()), "");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM XHOLIDAY WHERE DATE = '2025-05-17' AND DAYTYPEID = ?", {daytype}).toInt(),
              1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM XHOLIDAY").toInt(), 1);
  }
}

// A long command of the program, given as the user gives it; it lets window events run while it
// works, holding a transaction of the main database meanwhile or not.
struct LongCommand {
  const char* name;
  const char* window;  // as ProgramWindows names it
  // Gives the command with its answers; `files` is a scratch folder for what it reads.
  std::function<void(Opened&, QWidget*)> run;
  QString task;  // what the refusal calls the work
  // The work holds a transaction of the main database while it lets its first events run.
  bool holdsTransaction = true;
  // A box of its own the command shows while it works (the start of its text), and whether it
  // holds a transaction of the main database while the box is open; empty: it shows none.
  QString box = {};
  bool holdsTransactionAtBox = true;
};

void PrintTo(const LongCommand& c, std::ostream* out) { *out << c.name; }

// The calibration window's metered days written as the case's metered-load text.
QString MeteredLoadText(Opened& o) {
  o.env.prompter.answer(Button::Ok).answerFile(o.env.path("METEREDLOAD.TXT"));
  auto* w = gui::casesetup::CaseSetupWindows::Of(o.frame).ShowCalibrate(o.session);
  w->MnuExport->trigger();
  return o.env.path("METEREDLOAD.TXT");
}

// A text file written into the scratch folder.
QString TextFile(Opened& o, const QString& name, const QString& text) {
  QFile file(o.env.path(name));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
  return file.fileName();
}

// Selects the first customer of the metered-data window.
gui::metered::FrmSingleCust* FirstCustomer(QWidget* w) {
  auto* customers = As<gui::metered::FrmSingleCust>(w);
  customers->TDBGrid1->SelectRows({0});
  return customers;
}

// An MVS line of the metering point `ean`: its non-empty fields 19 to 41.
QString MvsLine(const QString& ean) {
  QStringList f;
  for (int i = 1; i <= 18; ++i) f << QString("f%1").arg(i);
  f << ean << "Nordmann, Ola"
    << "Storgata"
    << "12"
    << "OH";
  for (int i = 24; i <= 40; ++i) f << QString("x%1").arg(i);
  f << "2006-12-31";
  return f.join(';');
}

const std::vector<LongCommand>& LongCommands() {
  static const std::vector<LongCommand> commands = {
      {"CalendarImport", "calendar",
       [](Opened& o, QWidget* w) {
         auto* calendar = As<gui::reference::FrmCalendar>(w);
         const QString path = o.env.path("CalendarData.TXT");
         o.env.prompter.answer(Button::Ok).answerFile(path);
         calendar->MnuExport->trigger();
         o.env.prompter.answerFile(path);
         for (int block = 0; block < 8; ++block) o.env.prompter.answer(Button::Yes);
         calendar->MnuImport->trigger();
       },
       "an import", true, "Do you want to alter already existing records"},
      {"ProfileImport", "profile-editor",
       [](Opened& o, QWidget* w) {
         auto* editor = As<gui::customertypes::frmTotalLoad>(w);
         const QString path = o.env.path("TOTALLOADDATA.TXT");
         o.env.prompter.answer(Button::Ok).answerFile(path);
         editor->MnuExport->trigger();
         o.env.prompter.answer(Button::Yes).answerFile(path).answer(Button::Yes).answer(Button::Cancel);
         editor->MnuImport->trigger();
       },
       "an import", true, "Save all changes?"},
      {"EndUseProfileImport", "enduse-profiles",
       [](Opened& o, QWidget* w) {
         auto* editor = As<gui::enduses::frmEndUse>(w);
         const QString path = o.env.path("ENDUSEDATA.TXT");
         o.env.prompter.answer(Button::Ok).answerFile(path);
         editor->MnuExport->trigger();
         o.env.prompter.answer(Button::Yes).answerFile(path).answer(Button::Yes).answer(Button::Cancel);
         editor->MnuImport->trigger();
       },
       "an import", true, "Save all changes?"},
      {"ProfileKeysUpdate", "profile-editor",
       [](Opened& o, QWidget* w) {
         o.env.prompter.answer(Button::Ok);
         As<gui::customertypes::frmTotalLoad>(w)->MnuUpdate->trigger();
       },
       "an update"},
      {"CustomerTypeCopy", "customer-types",
       [](Opened& o, QWidget* w) {
         auto* types = As<gui::customertypes::FrmCustomerType>(w);
         types->TDBGrid1->SetCurrentCell(0, 0);
         o.env.prompter.answerText("NEWTYPE,H1").answerText("1.0");
         types->Command8->click();
       },
       "a copy"},
      {"ClimatePaste", "climate",
       [](Opened& o, QWidget* w) {
         QApplication::clipboard()->setText("CLIMATEID\tDATE\tTEMPERATURE\r\n6910\t2040-01-01\t1.5\r\n");
         As<gui::reference::FrmClimate>(w)->MnuPaste->trigger();
       },
       "an import"},
      {"Calculate", "main", [](Opened& o, QWidget*) { o.frame.mainWindow()->Command10->click(); }, "an estimation",
       false},
      {"Analysis", "analysis",
       [](Opened& o, QWidget*) {
         gui::analysis::FrmAnalyseSCust* w = ShowHouseholdAnalysis(o);
         o.env.prompter.answerText(QString::number(w->TDBGrid2->RowCount()));
         w->Command5->click();
       },
       "an analysis", false, "Input number of customers", false},
      {"ClimateImport", "climate",
       [](Opened& o, QWidget* w) {
         const QString file = TextFile(o, "days.txt", "CLIMATEID\tDATE\tTEMPERATURE\r\nNEWS\t2006-01-01\t5\r\n");
         o.env.prompter.answerFile(file).answer(Button::Ok).answerText("New station");
         As<gui::reference::FrmClimate>(w)->MnuImport->trigger();
       },
       "an import", false},
      {"YearlyEnergies", "customer-connection",
       [](Opened& o, QWidget* w) {
         o.env.prompter.answerFile(TextFile(o, "yearly.txt", "Year\tHouses\r\nId\tHOUSE_EH\r\n2025\t4\r\n"));
         As<gui::casesetup::FrmCustomerConnection>(w)->Generer->click();
       },
       "an import"},
      {"HouseholdLines", "customer-connection",
       [](Opened&, QWidget* w) { As<gui::casesetup::FrmCustomerConnection>(w)->AutoStatistikk->click(); },
       "a calculation of household lines"},
      {"Freeze", "customer-connection",
       [](Opened&, QWidget* w) { As<gui::casesetup::FrmCustomerConnection>(w)->Command2->click(); },
       "a freeze of the customer lines"},
      {"ShiftHours", "single-customers",
       [](Opened& o, QWidget* w) {
         o.env.prompter.answerText(ShortDate(QDate(2025, 1, 1)));
         FirstCustomer(w)->MnuShiftHours->trigger();
       },
       "a shift of hours", false},
      {"MeteredDaysDeleted", "single-customers",
       [](Opened& o, QWidget* w) {
         o.env.prompter.answer(Button::Yes);
         FirstCustomer(w)->Command3->click();
       },
       "a deletion", false},
      {"NordPoolImport", "single-customers",
       [](Opened& o, QWidget* w) {
         const QString file = TextFile(o, "p.sdv", "FB;PO;2025;1;6;SE;SEK;" + HourValues(1, ";") + "\r\n");
         o.env.prompter.answerText("PO1,6910,H1").answerFiles({file});
         As<gui::metered::FrmSingleCust>(w)->MnuImportNordpool->trigger();
       },
       "an import", false},
      {"HourFileImport", "single-customers",
       [](Opened& o, QWidget* w) {
         QStringList lines{"DATE\tNEW1"};
         for (int h = 1; h <= 24; ++h) lines << QString("2025-03-03 %1:00\t%2").arg(h, 2, 10, QChar('0')).arg(h);
         o.env.prompter.answerFiles({TextFile(o, "hours.txt", lines.join("\r\n") + "\r\n")}).answer(Button::Yes);
         QTimer::singleShot(0, [] {
           auto* d = qobject_cast<gui::metered::FrmTimeSeriesDialog*>(QApplication::activeModalWidget());
           ASSERT_NE(d, nullptr) << "no time-series dialog";
           d->Command3->click();
           d->Command1->click();
         });
         As<gui::metered::FrmSingleCust>(w)->MnuImportTimeFile->trigger();
       },
       "an import", false, "Save all changes?", false},
      {"MvsUpdate", "single-customers",
       [](Opened& o, QWidget* w) {
         o.env.prompter.answerFile(TextFile(o, "kis.mvs", MvsLine("707057500000000011") + "\r\n")).answer(Button::Ok);
         As<gui::metered::FrmSingleCust>(w)->MnuUpdateMVS->trigger();
       },
       "an update from an MVS file", false, "1 records read.", false},
      {"CisRead", "single-customers",
       [](Opened& o, QWidget* w) {
         auto* customers = As<gui::metered::FrmSingleCust>(w);
         session::Connection& db = customers->Database();
         db.exec("UPDATE SINGLECUSTINFO SET EAN = '707057500000000011'");
         db.exec(
             "CREATE TABLE \"Respons ZKW  ny 2005\" (MAALEPUNKTID VARCHAR(8), KUNDENR VARCHAR(20), ETTERNAMN "
             "VARCHAR(50), FORNAMN VARCHAR(50), ADRESSE VARCHAR(50), KHUSNR VARCHAR(10), POSTNR VARCHAR(10), "
             "POSTSTAD VARCHAR(50), RESEPTID VARCHAR(10), OHTEM INTEGER, OHTEU INTEGER, AVRPULJENR INTEGER)");
         db.exec("INSERT INTO \"Respons ZKW  ny 2005\" (MAALEPUNKTID, ETTERNAMN) VALUES ('00000011', 'Nordmann')");
         customers->MnuLesVestruneKIS->trigger();
       },
       "a read of CIS data", false},
      {"LorpaImport", "customer-types",
       [](Opened& o, QWidget* w) {
         o.env.prompter.answerFiles({TextFile(o, "lorpa.txt", "no profile set\r\n")});
         As<gui::customertypes::FrmCustomerType>(w)->MnuImportLorpaData->trigger();
       },
       "an import", false},
  };
  return commands;
}

// While a long command runs and lets window events run, a day typed in the calibration window is
// refused with the message that names the work, whether or not the work holds a transaction: it
// joins nothing of the work, is not written over by it and the window shows the stored day again;
// once the command has ended the same day is stored.
class LongWorkHolds : public ::testing::TestWithParam<LongCommand> {
 protected:
  // Runs the command, typing the day once `when` says so (given the text of a box, or none at a
  // yield or progress display); what the typed day said, and whether it was typed.
  void RunTypingOnce(const std::function<bool(const QString* box)>& when) {
    const LongCommand& command = GetParam();
    ASSERT_TRUE(o.started);
    StoreCaseDay(o);
    days = &Grid(gui::casesetup::CaseSetupWindows::Of(o.frame).ShowCalibrate(o.session));
    QWidget* window = OpenProgramWindow(o, QLatin1String(command.window));
    ASSERT_NE(window, nullptr);
    before = Stored();
    shown = Rows(*days);
    ScriptedPrompter& p = o.env.prompter;
    p.clearLog();
    const auto type = [&](const QString* box) {
      if (typed || !when(box)) return;
      typed = true;
      TypeDay(*days, days->ColumnIndex("H-01/1"), "9");
      QApplication::processEvents();
      during = Stored();
    };
    p.onYield = [&] { type(nullptr); };
    p.onProgress = [&](const PromptRecord&) { type(nullptr); };
    p.whileOpen = [&](const QString& text) { type(&text); };
    command.run(o, window);
    p.onYield = nullptr;
    p.onProgress = nullptr;
    p.whileOpen = nullptr;
    QApplication::processEvents();
  }
  QString Stored() {
    return o.session.MainConnection
        .scalar("SELECT HEX(HVECTOR) FROM METEREDLOAD WHERE CASEID = 'TWO' AND DATE = '2025-01-06'")
        .toString();
  }
  // The day was refused with `message` and is stored once the command has ended.
  void ExpectRefusedThenStored(const QString& message) {
    ScriptedPrompter& p = o.env.prompter;
    EXPECT_EQ(p.messages().filter("cannot be changed while"), QStringList{message}) << Lines(p.texts());
    EXPECT_EQ(during, before);
    EXPECT_EQ(Stored(), before) << "the day joined the command's changes";
    EXPECT_EQ(Rows(*days).toStdString(), shown.toStdString());
    p.clearLog();
    p.clearAnswers();
    TypeDay(*days, days->ColumnIndex("H-01/1"), "9");
    EXPECT_NE(Stored(), before);
    EXPECT_EQ(Lines(p.messages()), "");
  }
  QString Refusal(const QString& task, bool joins) {
    const QString path = o.session.MainConnection.path();
    return joins ? WorkRefusal(path, task) : RunningWorkRefusal(path, task);
  }

  Opened o{DefaultScreenFontSize()};
  DataGrid* days = nullptr;
  QString before;
  QString shown;
  QString during;
  bool typed = false;
};

TEST_P(LongWorkHolds, ADayTypedMeanwhileIsRefusedAndStoredAfterIt) {
  const LongCommand& command = GetParam();
  RunTypingOnce([](const QString* box) { return box == nullptr; });
  ASSERT_TRUE(typed) << "the command let no events run";
  ExpectRefusedThenStored(Refusal(command.task, command.holdsTransaction));
}

// The command's own messages and questions wait for the user while window events run: a day typed
// while one is open is refused as one typed while its progress shows.
TEST_P(LongWorkHolds, ADayTypedWhileItsOwnBoxIsOpenIsRefused) {
  const LongCommand& command = GetParam();
  if (command.box.isEmpty()) GTEST_SKIP() << "the command shows no box of its own while it works";
  RunTypingOnce([&](const QString* box) { return box && box->startsWith(command.box); });
  ASSERT_TRUE(typed) << "the command showed no box " << command.box.toStdString();
  ExpectRefusedThenStored(Refusal(command.task, command.holdsTransactionAtBox));
}

// The calibration window's own import: a day deleted while it runs is refused and still shows; the
// import answered No stores nothing and takes nothing of the delete with it.
TEST(LongWorkHoldsCalibration, ADayDeletedWhileTheWindowsImportRunsStaysWithItsImportAnsweredNo) {
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  StoreCaseDay(o);
  const QString file = MeteredLoadText(o);
  auto* w = gui::casesetup::CaseSetupWindows::Of(o.frame).ShowCalibrate(o.session);
  DataGrid& days = Grid(w);
  const QString shown = Rows(days);
  session::Connection& db = o.session.MainConnection;
  ScriptedPrompter& p = o.env.prompter;
  p.clearLog();
  bool deleted = false;
  p.onYield = [&] {
    if (deleted) return;
    deleted = true;
    DeleteFirstRow(o, days);
  };
  p.answerFile(file);
  // The delete's question comes first, then the import's own.
  p.answer(Button::Yes).answer(Button::No);
  w->MnuImport->trigger();
  p.onYield = nullptr;
  QApplication::processEvents();
  ASSERT_TRUE(deleted);
  EXPECT_EQ(Lines(p.messages()),
            (WorkRefusal(db.path(), "an import") + "\nNo records are updated in METEREDLOAD").toStdString());
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM METEREDLOAD WHERE CASEID = 'TWO'").toInt(), 1);
  EXPECT_EQ(Rows(days).toStdString(), shown.toStdString());

  // Afterwards the same delete is stored.
  p.clearLog();
  DeleteFirstRow(o, days);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM METEREDLOAD WHERE CASEID = 'TWO'").toInt(), 0);
  EXPECT_EQ(days.RowCount(), 0);
}

// The faults users met: a value typed into the very rows long work is about to write — a day of the
// station whose file is being imported, an hour of the profile being analysed — was stored and then
// written over without a word. It is refused naming the work, and the window shows what the work
// stored; typed again afterwards it is stored.
TEST(LongWorkHoldsItsOwnRows, AValueTypedIntoTheRowsTheWorkWritesIsRefusedNotLost) {
  {
    SCOPED_TRACE("a climate day of the station being imported");
    Opened o(DefaultScreenFontSize());
    ASSERT_TRUE(o.started);
    session::Connection& db = o.session.MainConnection;
    auto* w = gui::reference::ReferenceWindows::Of(o.frame).ShowClimate(o.session);
    DataGrid& days = *w->TDBGrid2;
    ASSERT_GT(days.RowCount(), 0);
    const QString station = w->CurrentStationId();
    const QDate day = session::DateFromSql(days.Value(0, "DATE"));
    const auto stored = [&] {
      return db
          .scalar("SELECT TEMPERATURE FROM CLIMATEDATA WHERE CLIMATEID = ? AND DATE = ?",
                  {station, session::SqlDate(day)})
          .toDouble();
    };
    const int column = days.ColumnIndex("TEMPERATURE");
    const QString file = TextFile(
        o, "days.txt", "CLIMATEID\tDATE\tTEMPERATURE\r\n" + station + "\t" + session::SqlDate(day) + "\t5\r\n");
    ScriptedPrompter& p = o.env.prompter;
    p.clearLog();
    bool typed = false;
    p.onProgress = [&](const PromptRecord&) {
      if (typed) return;
      typed = true;
      days.SetText(0, column, "7.5");
    };
    p.answerFile(file).answer(Button::Cancel);
    w->MnuImport->trigger();
    p.onProgress = nullptr;
    p.clearAnswers();
    QApplication::processEvents();
    ASSERT_TRUE(typed);
    EXPECT_EQ(p.messages().filter("cannot be changed while"), QStringList{RunningWorkRefusal(db.path(), "an import")})
        << Lines(p.texts());
    EXPECT_EQ(stored(), 5.0);
    EXPECT_EQ(session::NumberOf(days.Value(0, "TEMPERATURE")), 5.0);
    p.clearLog();
    days.SetText(0, column, "7.5");
    EXPECT_EQ(stored(), 7.5) << Lines(p.texts());
  }
  {
    SCOPED_TRACE("an hour of the profile being analysed");
    Opened o(DefaultScreenFontSize());
    ASSERT_TRUE(o.started);
    session::Connection& db = o.session.MainConnection;
    auto& host = gui::customertypes::CustomerTypeHost::Of(o.frame);
    gui::customertypes::FrmCustomerType* types = host.ShowCustomerTypes(o.session);
    int row = 0;
    while (row < types->TDBGrid1->RowCount() &&
           !(types->TDBGrid1->Text(row, types->TDBGrid1->ColumnIndex("CUSTOMERID")) == "HOUSE_EH" &&
             types->TDBGrid1->Text(row, types->TDBGrid1->ColumnIndex("TARIFFID")) == "H1"))
      ++row;
    ASSERT_LT(row, types->TDBGrid1->RowCount());
    types->ButtonClick(gui::customertypes::FrmCustomerType::kEdit, row);
    DataGrid& profiles = Grid(host.ProfileEditor());
    ASSERT_GT(profiles.RowCount(), 0);
    const auto planes = [&] {
      return db
          .scalar(
              "SELECT GROUP_CONCAT(HEX(HVECTOR)) FROM TOTALLOADDATA WHERE CUSTOMERID = 'HOUSE_EH' AND "
              "TARIFFID = 'H1' AND HVECTOR IS NOT NULL")
          .toString();
    };
    gui::analysis::FrmAnalyseSCust* analysis = ShowHouseholdAnalysis(o);
    ScriptedPrompter& p = o.env.prompter;
    p.clearLog();
    bool typed = false;
    QString during;
    p.onYield = [&] {
      if (typed) return;
      typed = true;
      TypeDay(profiles, 6, "777");
      QApplication::processEvents();
      during = planes();
    };
    p.onProgress = [&](const PromptRecord&) { p.onYield(); };
    const QString before = planes();
    p.answerText(QString::number(analysis->TDBGrid2->RowCount()));
    analysis->Command5->click();
    p.onYield = nullptr;
    p.onProgress = nullptr;
    QApplication::processEvents();
    ASSERT_TRUE(typed);
    EXPECT_EQ(p.messages().filter("cannot be changed while"), QStringList{RunningWorkRefusal(db.path(), "an analysis")})
        << Lines(p.texts());
    EXPECT_EQ(during, before) << "the hour was stored while the analysis ran";
    EXPECT_NE(planes(), before) << "the analysis stored no planes";
    EXPECT_FALSE(profiles.Text(0, 6).startsWith("777")) << "the editor shows the hour refused";
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, LongWorkHolds, ::testing::ValuesIn(LongCommands()),
                         [](const ::testing::TestParamInfo<LongCommand>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Windows, ChangesWhileHeld, ::testing::ValuesIn(Writers()),
                         [](const ::testing::TestParamInfo<Writer>& info) { return info.param.name; });

}  // namespace
}  // namespace kw::test
