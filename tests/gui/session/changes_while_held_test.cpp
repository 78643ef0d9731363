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
#include <functional>

#include "database_contents.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/casesetup/case_setup_windows.h"
#include "gui/casesetup/frm_calibrate.h"
#include "gui/casesetup/frm_customer_connection.h"
#include "gui/casesetup/frm_voltage_level.h"
#include "gui/customertypes/frm_customer_type.h"
#include "gui/customertypes/frm_total_load.h"
#include "gui/enduses/frm_calib_enduse.h"
#include "gui/enduses/frm_enduse.h"
#include "gui/enduses/frm_enduse_type.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/mainwindow/frm_owner.h"
#include "gui/metered/frm_scust_metered_load.h"
#include "gui/metered/frm_single_cust.h"
#include "gui/metered/metered_host.h"
#include "gui/reference/frm_calendar.h"
#include "gui/reference/frm_climate.h"
#include "gui/reference/reference_windows.h"
#include "gui/session/form_helpers.h"
#include "held_database.h"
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

// Stores a day of metered load of the demo's case, for the calibration window to show.
void StoreCaseDay(Opened& o) {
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
      {"ConnectionLinesDeleted",
       "customer-connection",
       [](Opened& o, QWidget* w) {
         Grid(w).SelectRows({0, 1});
         o.env.prompter.answer(Button::Yes);
         As<gui::casesetup::FrmCustomerConnection>(w)->Delete->click();
       },
       [](Opened&, QWidget* w) { return Rows(Grid(w)); },
       false,
       false,
       {},
       [](const QString& m) { return m + "\n 0 records deleted."; }},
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
       [](Opened& o, QWidget*) { ShowHouseholdAnalysis(o)->Command1->click(); },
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
       [](const QString& m) { return "Mark estimated Days stopped at the customer H1001: " + m; }},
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

// A long command of the program that holds a transaction while it lets window events run, given
// as the user gives it.
struct LongCommand {
  const char* name;
  const char* window;  // as ProgramWindows names it
  // Gives the command with its answers; `files` is a scratch folder for what it reads.
  std::function<void(Opened&, QWidget*)> run;
  QString task;  // what the refusal calls the work; empty: it holds no transaction meanwhile
};

void PrintTo(const LongCommand& c, std::ostream* out) { *out << c.name; }

// The calibration window's metered days written as the case's metered-load text.
QString MeteredLoadText(Opened& o) {
  o.env.prompter.answer(Button::Ok).answerFile(o.env.path("METEREDLOAD.TXT"));
  auto* w = gui::casesetup::CaseSetupWindows::Of(o.frame).ShowCalibrate(o.session);
  w->MnuExport->trigger();
  return o.env.path("METEREDLOAD.TXT");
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
       "an import"},
      {"ProfileImport", "profile-editor",
       [](Opened& o, QWidget* w) {
         auto* editor = As<gui::customertypes::frmTotalLoad>(w);
         const QString path = o.env.path("TOTALLOADDATA.TXT");
         o.env.prompter.answer(Button::Ok).answerFile(path);
         editor->MnuExport->trigger();
         o.env.prompter.answer(Button::Yes).answerFile(path).answer(Button::Yes).answer(Button::Cancel);
         editor->MnuImport->trigger();
       },
       "an import"},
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
      // Commands that read, or store at their end without letting events run meanwhile.
      {"Calculate", "main", [](Opened& o, QWidget*) { o.frame.mainWindow()->Command10->click(); }, {}},
      {"Analysis",
       "analysis",
       [](Opened& o, QWidget*) {
         gui::analysis::FrmAnalyseSCust* w = ShowHouseholdAnalysis(o);
         o.env.prompter.answerText(QString::number(w->TDBGrid2->RowCount()));
         w->Command5->click();
       },
       {}},
      {"ClimateImport",
       "climate",
       [](Opened& o, QWidget* w) {
         QFile file(o.env.path("days.txt"));
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("CLIMATEID\tDATE\tTEMPERATURE\r\nNEWS\t2006-01-01\t5\r\n");
         file.close();
         o.env.prompter.answerFile(file.fileName()).answer(Button::Ok).answerText("New station");
         As<gui::reference::FrmClimate>(w)->MnuImport->trigger();
       },
       {}},
  };
  return commands;
}

// While a long command holds the main database and lets window events run, a day typed in the
// calibration window is refused with the message that names the work, joins nothing of it and
// shows the stored day again; once the command has ended the same day is stored. A command that
// holds no transaction while it lets events run (Calculate and an analysis read meanwhile, a
// climate import reads its file and then stores it at once) has nothing the day could join: the
// day is stored at once.
class LongWorkHolds : public ::testing::TestWithParam<LongCommand> {};

TEST_P(LongWorkHolds, ADayTypedMeanwhileIsRefusedAndStoredAfterIt) {
  const LongCommand& command = GetParam();
  Opened o(DefaultScreenFontSize());
  ASSERT_TRUE(o.started);
  StoreCaseDay(o);
  DataGrid& days = Grid(gui::casesetup::CaseSetupWindows::Of(o.frame).ShowCalibrate(o.session));
  QWidget* window = OpenProgramWindow(o, QLatin1String(command.window));
  ASSERT_NE(window, nullptr);
  session::Connection& db = o.session.MainConnection;
  ScriptedPrompter& p = o.env.prompter;
  const auto stored = [&db] {
    return db.scalar("SELECT HEX(HVECTOR) FROM METEREDLOAD WHERE CASEID = 'TWO' AND DATE = '2025-01-06'").toString();
  };
  const QString before = stored();
  const QString shown = Rows(days);
  const int column = days.ColumnIndex("H-01/1");
  p.clearLog();

  bool typed = false;
  QString during;
  const auto type = [&] {
    if (typed) return;
    typed = true;
    TypeDay(days, column, "9");
    QApplication::processEvents();
    during = stored();
  };
  p.onYield = type;
  p.onProgress = [&](const PromptRecord&) { type(); };
  command.run(o, window);
  p.onYield = nullptr;
  p.onProgress = nullptr;
  QApplication::processEvents();

  ASSERT_TRUE(typed) << "the command let no events run";
  if (command.task.isEmpty()) {
    EXPECT_TRUE(p.messages().filter("cannot be changed while").isEmpty()) << Lines(p.texts());
    EXPECT_NE(stored(), before);
    return;
  }
  EXPECT_EQ(p.messages().filter("cannot be changed while"), QStringList{WorkRefusal(db.path(), command.task)})
      << Lines(p.texts());
  EXPECT_EQ(during, before);
  EXPECT_EQ(stored(), before) << "the day joined the command's changes";
  EXPECT_EQ(Rows(days).toStdString(), shown.toStdString());

  p.clearLog();
  TypeDay(days, column, "9");
  EXPECT_NE(stored(), before);
  EXPECT_EQ(Lines(p.messages()), "");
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

INSTANTIATE_TEST_SUITE_P(Commands, LongWorkHolds, ::testing::ValuesIn(LongCommands()),
                         [](const ::testing::TestParamInfo<LongCommand>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Windows, ChangesWhileHeld, ::testing::ValuesIn(Writers()),
                         [](const ::testing::TestParamInfo<Writer>& info) { return info.param.name; });

}  // namespace
}  // namespace kw::test
