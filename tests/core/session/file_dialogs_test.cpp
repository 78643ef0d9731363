// Every file dialog of the program by the one rule: the filter it opens on lists every kind of file
// its command reads, in either letter case, each filter a name and blank-separated patterns; the
// database dialogs start in the folder of the open database, or the one last used.
#include "session/file_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "casesetup/metered_load_text.h"
#include "casesetup/yearly_energies.h"
#include "customertypes/import_text.h"
#include "customertypes/profile_set.h"
#include "fake_metered_window.h"
#include "import_fixture.h"
#include "inspection/export_days.h"
#include "metered/eshapes_import.h"
#include "metered/import_commands.h"
#include "metered/metered_database.h"
#include "metered/register_updates.h"
#include "metered/time_series.h"
#include "reference/calendar_file.h"
#include "reference/climate_imports.h"
#include "session/database_switch.h"
#include "session/open_database.h"
#include "session/startup.h"
#include "session/table_text.h"

using namespace kw::session;
using kw::test::FakeMeteredWindow;
using kw::test::ImportFixture;
using kw::test::TestEnv;

namespace {

const QStringList kKinds = {"txt", "csv", "gs2", "exp",   "dat", "asc", "pve", "xls", "xlsx",
                            "xml", "db",  "mdb", "accdb", "sdv", "dbf", "tee", "mvs"};

// A folder of a file of every kind in lower, upper and mixed case, and of the names that the
// dialogs propose by pattern.
QString KindsFolder(const QString& folder) {
  QDir().mkpath(folder);
  QStringList names = {"CalendarData1.txt", "CALENDARDATA2.TXT", "kwentra1.db",    "KWENTRA2.DB",
                       "National1.db",      "NATIONAL2.MDB",     "national3.accdb"};
  for (const QString& kind : kKinds) {
    names << "low." + kind << "UP." + kind.toUpper() << "Mixed." + kind.left(1).toUpper() + kind.mid(1);
  }
  for (const QString& name : names) {
    QFile f(folder + "/" + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  }
  return folder;
}

// The files of the kinds given by extension (and name start), whatever their letter case.
QStringList Kinds(const QString& folder, const QStringList& kinds, const QString& start = {}) {
  QStringList out;
  for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
    const QString lower = name.toLower();
    if (kinds.contains(lower.section('.', -1)) && lower.startsWith(start.toLower())) out << name;
  }
  return out;
}

// The files the dialog of `request` lists when it opens: the patterns of the filter it opens on,
// matched as the dialog matches them, letter case ignored.
QStringList Listed(const QString& folder, const FileDialogRequest& request) {
  QDir dir(folder);
  dir.setFilter(QDir::Files);
  dir.setSorting(QDir::Name);
  dir.setNameFilters(FilterPatterns(DialogFilters(request).value(0)));
  return dir.entryList();
}

struct Dialogs {
  ImportFixture f;
  FakeMeteredWindow w{f.s, f.db()};
  Dialogs() {
    // The time-series dialog is cancelled: its settings are what it was shown with.
    w.onAsk = [](kw::metered::TimeSeriesParameters& p) { p.Status = 1; };
  }
  kw::test::ScriptedPrompter& prompter() { return f.prompter(); }
  // The request of the time-series dialog's file choice.
  FileDialogRequest timeSeries(void (*command)(kw::metered::MeteredWindow&)) {
    command(w);
    return kw::metered::TimeSeriesFileRequest(w.asked.back());
  }
  // The request of the dialog that `run` shows, cancelled.
  FileDialogRequest cancelled(const std::function<void()>& run) {
    prompter().cancel();
    run();
    return prompter().fileRequests.back();
  }
};

}  // namespace

TEST(FileDialogs, EveryDialogOpensOnAFilterThatListsItsFilesInEitherCase) {
  Dialogs d;
  Session& s = d.f.s;
  const QString folder = KindsFolder(d.f.model.env.path("kinds"));
  const QStringList txt = {"txt"};
  const QStringList databases =
      kw::metered::AccessFilesReadable() ? QStringList{"mdb", "accdb", "db"} : QStringList{"db"};
  struct Case {
    Case(const char* d, std::function<FileDialogRequest()> a, QStringList k, QString s = {})
        : dialog(d), ask(std::move(a)), kinds(std::move(k)), start(std::move(s)) {}
    const char* dialog;
    std::function<FileDialogRequest()> ask;
    QStringList kinds;
    QString start;  // the start of the names listed, where the dialog proposes a pattern of names
  };
  const Case cases[] = {
      {"day format import", [&] { return d.timeSeries(kw::metered::ImportDayFormatFiles); }, txt},
      {"hour file import", [&] { return d.timeSeries(kw::metered::ImportHourFiles); }, txt},
      {"GS2 import", [&] { return d.timeSeries(kw::metered::ImportGs2Files); }, {"exp", "gs2", "txt"}},
      {"MSCONS import", [&] { return d.timeSeries(kw::metered::ImportMsconsFiles); }, {"dat"}},
      {"HOBO import", [&] { return d.timeSeries(kw::metered::ImportHoboFiles); }, {"txt", "csv"}},
      {"SmartReader import", [&] { return d.timeSeries(kw::metered::ImportSmartReaderFiles); }, {"asc"}},
      {"PVE import",
       [&] {
         d.prompter().answerDefault();
         return d.cancelled([&] { kw::metered::ImportWeekDayFiles(d.w, true); });
       },
       {"txt", "pve"}},
      {"Tresan import",
       [&] {
         d.prompter().answerDefault();
         return d.cancelled([&] { kw::metered::ImportWeekDayFiles(d.w, false); });
       },
       {"csv"}},
      {"Fjarnoss import",
       [&] {
         d.prompter().answerDefault();
         return d.cancelled([&] { kw::metered::ImportStarRecordFiles(d.w); });
       },
       txt},
      {"Nord Pool import",
       [&] {
         d.prompter().answerText("?,?,?");
         return d.cancelled([&] { kw::metered::ImportNordPoolFiles(d.w); });
       },
       {"sdv"}},
      {"cabin import", [&] { return d.cancelled([&] { kw::metered::ImportCabinFiles(d.w); }); }, {"dbf"}},
      {"ABB import", [&] { return d.cancelled([&] { kw::metered::ImportAbbFiles(d.w); }); }, txt},
      {"metered Excel import",
       [&] { return d.cancelled([&] { kw::metered::ImportExcelFiles(d.w); }); },
       {"xls", "xlsx"}},
      {"TEE import", [&] { return d.cancelled([&] { kw::metered::ImportTeeFiles(d.w); }); }, {"tee"}},
      {"eShapes import", [&] { return d.cancelled([&] { kw::metered::ImportEShapesDatabase(d.w); }); }, databases,
       "National"},
      {"MVS update", [&] { return d.cancelled([&] { kw::metered::UpdateFromMvs(s, d.f.db()); }); }, {"mvs"}},
      {"climate text import", [&] { return d.cancelled([&] { kw::reference::ImportClimateText(s, "CLIMATEDATA"); }); },
       txt},
      {"climate hour import", [&] { return d.cancelled([&] { kw::reference::ImportHourClimateData(s, "6910"); }); },
       txt},
      {"climate XML import", [&] { return d.cancelled([&] { kw::reference::ImportClimateXml(s); }); }, {"xml"}},
      {"climate Excel import",
       [&] { return d.cancelled([&] { kw::reference::ImportClimateExcel(s); }); },
       {"xls", "xlsx"}},
      {"climate database import",
       [&] { return d.cancelled([&] { kw::reference::ImportGelmorSeries(s); }); },
       {"mdb", "accdb", "db"}},
      {"calendar import", [&] { return d.cancelled([&] { kw::reference::ImportCalendar(s); }); }, txt, "CalendarData"},
      {"table text import", [&] { return d.cancelled([&] { ImportToTable(s, "CUSTOMERTYPE", false); }); }, txt},
      {"case metered-load import", [&] { return d.cancelled([&] { kw::casesetup::ImportMeteredLoad(s, false); }); },
       txt},
      {"yearly-energy import", [&] { return d.cancelled([&] { kw::casesetup::ImportYearlyEnergies(s); }); }, txt},
      {"profile-set import", [&] { return d.cancelled([&] { kw::customertypes::ImportLorpaData(s); }); }, txt},
      {"profile text import",
       [&] { return d.cancelled([&] { kw::customertypes::detail::ImportSource(s.prompter(), false, {}, "Import"); }); },
       txt},
      {"database dialog",
       [&] {
         return d.cancelled([&] {
           QString path = "kwentra*.db";
           BrowseForDatabase(s, path);
         });
       },
       {"db"},
       "kwentra"},
      {"day text export",
       [&] {
         d.prompter().answer(Button::Yes);
         return d.cancelled([&] { kw::inspection::ExportDayText(d.w, kw::inspection::ExportIdSource::GridRow); });
       },
       txt},
      {"PVE export", [&] { return d.cancelled([&] { kw::inspection::ExportWeekDayText(d.w); }); }, txt},
  };
  static const QRegularExpression nameAndPatterns(R"(^[^()]*\S \((\S+)( \S+)*\)$)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    d.prompter().clearLog();
    FileDialogRequest request = c.ask();
    request.directory = folder;
    EXPECT_EQ(Listed(folder, request), Kinds(folder, c.kinds, c.start))
        << DialogFilters(request).join(" | ").toStdString();
    for (const QString& filter : DialogFilters(request)) {
      EXPECT_TRUE(nameAndPatterns.match(filter).hasMatch()) << filter.toStdString();
      EXPECT_FALSE(filter.contains(';')) << filter.toStdString();
    }
    EXPECT_EQ(DialogFilters(request).last(), "All files (*)");
    EXPECT_TRUE(d.prompter().allAnswered());
  }
}

// The database dialogs start in the folder of the open database of their kind; where none is open,
// in the folder of the database last opened. Cancelling File > Select Database keeps the open one.
TEST(FileDialogs, DatabaseDialogsStartInTheFolderOfTheOpenDatabase) {
  TestEnv env;
  ASSERT_TRUE(QDir(env.path("")).mkpath("models"));
  ASSERT_TRUE(QDir(env.path("")).mkpath("meters"));
  const QString main = env.newMainDatabase("models/first.db", {"FIRST"});
  const QString metered = kw::test::NewMeteredDatabase(env, "meters/single.db", true);
  Session& s = env.session;
  ASSERT_TRUE(Startup(s, main));
  ASSERT_NE(s.ProgramFolder, env.path("models"));

  // The metered-data window opens while its database is a pattern: the folder last used.
  s.MeteredLoadDbPath = "single*.db";
  env.prompter.cancel();
  kw::session::MeteredDatabase db;
  EXPECT_EQ(kw::metered::OpenMeteredDatabase(s, db), kw::metered::MeteredOpening::NotOpened);
  EXPECT_EQ(env.prompter.fileRequests.back().directory, env.path("models"));
  s.MeteredLoadDbPath = metered;
  ASSERT_EQ(kw::metered::OpenMeteredDatabase(s, db), kw::metered::MeteredOpening::Opened);

  // Its "Open single customer database" starts beside the open metered database.
  env.prompter.answer(Button::Ok).cancel();
  EXPECT_FALSE(kw::metered::SwitchMeteredDatabase(s, db, {}, " Name of current database file is:"));
  EXPECT_EQ(env.prompter.fileRequests.back().directory, env.path("meters"));

  // File > Select Database starts beside the open main database, not the one last used.
  env.prompter.clearLog();
  env.prompter.answer(Button::Ok).cancel();
  EXPECT_FALSE(SelectMainDatabase(s, {}, "Select main database."));
  const FileDialogRequest& r = env.prompter.fileRequests.back();
  EXPECT_EQ(r.directory, env.path("models"));
  EXPECT_EQ(DialogFilters(r), (QStringList{"db files (kwentra*.db)", "db files (*.db)", "All files (*)"}));
  EXPECT_EQ(env.prompter.messages(),
            QStringList{"No other database was selected. The database " + main + " stays open."});
  EXPECT_TRUE(s.MainConnection.isOpen());
  EXPECT_EQ(s.MainConnection.path(), main);
}

// Files without a suffix (a station file "NMI2006") are read by the monthly climate imports: their
// dialogs list every file. A filter that asks for every file by "*.*" is the one "All files (*)".
TEST(FileDialogs, DialogsOfEveryFileListAlsoFilesWithoutASuffix) {
  Dialogs d;
  Session& s = d.f.s;
  const QString folder = d.f.model.env.path("stations");
  QDir().mkpath(folder);
  for (const char* name : {"NMI2006", "a.txt", "B.XLS"}) {
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  using kw::reference::MonthlyLayout;
  struct Case {
    const char* dialog;
    std::function<void()> run;
    QStringList filters;
    QStringList listed;
  };
  const Case cases[] = {
      {"monthly rows in tabs",
       [&] { kw::reference::ImportMonthlyClimate(s, MonthlyLayout::Tabs); },
       {"Alle filer (*)"},
       {"B.XLS", "NMI2006", "a.txt"}},
      {"monthly rows in fixed columns",
       [&] { kw::reference::ImportMonthlyClimate(s, MonthlyLayout::FixedWidth); },
       {"Alle filer (*)"},
       {"B.XLS", "NMI2006", "a.txt"}},
      {"climate Excel import",
       [&] { kw::reference::ImportClimateExcel(s); },
       {"Excel files (*.xls *.xlsx)", "All files (*)"},
       {"B.XLS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    FileDialogRequest request = d.cancelled(c.run);
    request.directory = folder;
    EXPECT_EQ(DialogFilters(request), c.filters);
    EXPECT_EQ(Listed(folder, request), c.listed);
  }
}
