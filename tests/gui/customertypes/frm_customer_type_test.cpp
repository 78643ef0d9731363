#include "gui/customertypes/frm_customer_type.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QMdiSubWindow>
#include <memory>

#include "customertypes_windows.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/session/form_helpers.h"
#include "held_database.h"
#include "profile_set_files.h"
#include "session/demo_database.h"
#include "session/file_dialogs.h"

namespace kw::test {
namespace {

using gui::customertypes::FrmCustomerType;

class FrmCustomerTypeTest : public CustomerTypeWindows {};

TEST_F(FrmCustomerTypeTest, ListsTheCurrentCountrysTypesWithTheirRowButtons) {
  FrmCustomerType* w = OpenCustomerTypes();
  EXPECT_EQ(w->windowTitle(), "FrmCustomerType");
  auto* g = w->TDBGrid1;
  // By class, tariff and customer type; the other country's type is not listed.
  EXPECT_EQ(ColumnTexts(g, "CUSTOMERID"), (QStringList{"C1", "C1", "C2"}));
  EXPECT_EQ(ColumnTexts(g, "TARIFFID"), (QStringList{"T1", "T2", "T1"}));
  EXPECT_EQ(ColumnTexts(g, "MULTIPLE").front(), "1.50");
  EXPECT_EQ(ColumnTexts(g, "ENERGY").front(), "12000.5");
  const QStringList captions = {"COUNTRYID",     "Customer ID",    "Tariff ID", "Total load class ID",
                                "Name",          "Multiple",       "Energy",    "End Uses",
                                "Load Profiles", "Metered Values", "Profiles",  "MarketID"};
  for (int c = 0; c < captions.size(); ++c) EXPECT_EQ(g->Caption(c), captions[c]) << c;
  const QStringList buttons = {"Show", "Chart", "Analyse", "Edit"};
  for (int c = FrmCustomerType::kEndUses; c <= FrmCustomerType::kEdit; ++c)
    EXPECT_EQ(g->Text(0, c), buttons[c - FrmCustomerType::kEndUses]);
  EXPECT_FALSE(g->ColumnVisible(Column(g, "COUNTRYID")));
  for (const char* recipe : {"QualityCheck", "Normalise", "ABA", "NoOfDays", "ClimateCorr", "Date", "NoOfCustomers",
                             "DATABASE", "SQLSTMT", "Calendar"})
    EXPECT_FALSE(g->ColumnVisible(Column(g, recipe))) << recipe;
  EXPECT_TRUE(g->ColumnVisible(Column(g, "TARIFFID")));
  EXPECT_TRUE(g->FilterBarVisible());
  for (QWidget* hidden : std::initializer_list<QWidget*>{w->Command2, w->Command4, w->Command5, w->Command6,
                                                         w->Command8, w->Command10, w->Frame2, w->Text1})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  EXPECT_FALSE(w->MnuImportLorpaData->isVisible());
  EXPECT_FALSE(w->MnuTest->menuAction()->isVisible());
  EXPECT_EQ(w->Command3->text(), "Delete selected profiles");

  // "Edit" opens the profile editor on the row's type.
  emit g->ButtonClick(FrmCustomerType::kEdit, 1);
  EXPECT_EQ(s().Selection.CurrentCustomerId, "C1");
  EXPECT_EQ(s().Selection.CurrentTariffId, "T2");
  EXPECT_EQ(s().Selection.CurrentMultiple, 1.0);
  auto* editor = host().ProfileEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Numberformat, "###0.00");
  EXPECT_EQ(ColumnTexts(editor->TDBGrid1, "TARIFFID"), QStringList{"T2"});
  EXPECT_EQ(editor->TDBGrid1->Text(0, 6), "50.00");
  // The chart button sets the type before its question; Cancel there opens nothing.
  prompter().cancel();
  emit g->ButtonClick(FrmCustomerType::kChart, 0);
  EXPECT_EQ(s().Selection.CurrentMultiple, 1.5);
  EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 2);
  EXPECT_TRUE(prompter().texts().empty()) << prompter().texts().join("\n").toStdString();
}

TEST_F(FrmCustomerTypeTest, USCaptionsTheMarketColumnsAndHidesTheTariff) {
  s().Case.CurrentCountryId = "US";
  auto* g = OpenCustomerTypes()->TDBGrid1;
  EXPECT_EQ(g->RowCount(), 0);
  EXPECT_FALSE(g->ColumnVisible(Column(g, "TARIFFID")));
  EXPECT_EQ(g->Caption(Column(g, "SectID")), "Sector c=commercial r=residential");
}

// A written row gets the values of its empty cells, new or edited.
TEST_F(FrmCustomerTypeTest, AWrittenRowGetsTheDefaults) {
  s().MeteredLoadDbPath = "/data/single 2.db ";
  auto* g = OpenCustomerTypes()->TDBGrid1;
  ASSERT_TRUE(g->AddRow({{"CUSTOMERID", "NEW"}, {"NAME", "New type"}}));
  EXPECT_EQ(rows("SELECT COUNTRYID, TARIFFID, TOTALLOADCLASSID, MULTIPLE, ENERGY, QualityCheck, Normalise, ABA, "
                 "NoOfDays, ClimateCorr, Date, NoOfCustomers, DATABASE, Calendar FROM TOTALLOADNAME WHERE "
                 "CUSTOMERID = 'NEW'"),
            QStringList{"NO|UNKNOWN|HOUS|1|0|1|0|1|1|1|" + QDate::currentDate().toString(Qt::ISODate) +
                        "|0|/data/single 2.db|CAL"});
  // An edit of C1/T2, whose multiple and energy are empty, writes them with the row.
  ASSERT_TRUE(g->SetText(1, Column(g, "NAME"), "Renamed"));
  EXPECT_EQ(rows("SELECT NAME, MULTIPLE, ENERGY FROM TOTALLOADNAME WHERE CUSTOMERID = 'C1' AND TARIFFID = 'T2'"),
            QStringList{"Renamed|1|0"});
  // The cell check: a class that does not exist is refused.
  EXPECT_FALSE(g->SetText(1, Column(g, "TOTALLOADCLASSID"), "NONE"));
  EXPECT_EQ(prompter().messages().last(), session::kInvalidCellMessage);
}

TEST_F(FrmCustomerTypeTest, DeleteRemovesTheSelectedTypesAndAsksFirst) {
  AddRow(db(), "CUSTENDUSE", {{"ENDUSEID", "LIGHT"}, {"CUSTOMERID", "C1"}, {"MULTIPLE", 1}, {"ENERGY", 1}});
  FrmCustomerType* w = OpenCustomerTypes();
  prompter().answer(Button::Yes);
  w->Command3->click();
  EXPECT_EQ(prompter().questions(),
            QStringList{"Do you really want to delete profiles from selected customer/tariff types? "});
  EXPECT_EQ(prompter().messages(), QStringList{" 0 records deleted."});

  prompter().clearLog();
  w->TDBGrid1->SelectRows({0});
  prompter().answer(Button::No);
  w->Command3->click();
  EXPECT_EQ(count("TOTALLOADNAME"), 4);

  // C1/T1 goes with its two curves; C1's end-use link stays while C1/T2 exists.
  prompter().clearLog();
  prompter().answer(Button::Yes);
  w->Command3->click();
  EXPECT_EQ(prompter().messages(), QStringList{" 3 records deleted."});
  EXPECT_EQ(ColumnTexts(w->TDBGrid1, "TARIFFID"), (QStringList{"T2", "T1"}));
  EXPECT_EQ(count("CUSTENDUSE"), 1);
  EXPECT_EQ(s().Selection.CurrentCustomerId, "C1");
}

// Filter texts are values, not SQL: an apostrophe is a character like any other.
TEST_F(FrmCustomerTypeTest, FilterTextsAreMatchedAsTyped) {
  f.addTotalloadName("O'HARA", "T1", {{"TOTALLOADCLASSID", "HOUS"}});
  auto* g = OpenCustomerTypes()->TDBGrid1;
  TypeFilter(g, Column(g, "CUSTOMERID"), "O'");
  EXPECT_EQ(ColumnTexts(g, "CUSTOMERID"), QStringList{"O'HARA"});
  TypeFilter(g, Column(g, "CUSTOMERID"), "C");
  TypeFilter(g, Column(g, "NAME"), "Off");
  EXPECT_EQ(ColumnTexts(g, "CUSTOMERID"), QStringList{"C2"});
  EXPECT_TRUE(prompter().log.empty()) << prompter().texts().join("\n").toStdString();
}

TEST_F(FrmCustomerTypeTest, CopyPutsTheRowsWithFieldNamesOnTheClipboard) {
  FrmCustomerType* w = OpenCustomerTypes();
  w->TDBGrid1->SelectRows({2});
  w->MnuCopy->trigger();
  const QStringList lines = QApplication::clipboard()->text().split("\r\n");
  EXPECT_TRUE(
      lines[0].startsWith("COUNTRYID\tCUSTOMERID\tTARIFFID\tTOTALLOADCLASSID\tNAME\tMULTIPLE\tENERGY\tEnd Uses"))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("NO\tC2\tT1\tOFFI\tOffices\t")) << lines[1].toStdString();

  // Paste reads such a text back into TOTALLOADNAME.
  QApplication::clipboard()->setText("COUNTRYID\tCUSTOMERID\tTARIFFID\tNAME\r\nNO\tC3\tT1\tPasted\r\n");
  w->MnuPaste->trigger();
  EXPECT_EQ(prompter().messages().last().toStdString(), "1 records are updated in TOTALLOADNAME");
  EXPECT_EQ(ColumnTexts(w->TDBGrid1, "CUSTOMERID").size(), 4);
}

// While an import holds its transaction open, the window's commands wait.
TEST_F(FrmCustomerTypeTest, CommandsWaitWhileAnImportRuns) {
  FrmCustomerType* w = OpenCustomerTypes();
  bool sawDisabled = false;
  prompter().onYield = [&] { sawDisabled = !w->menuBar->isEnabled() && !w->Command3->isEnabled(); };
  const QString data = f.env.path("d.txt");
  session::WriteTextFile(data,
                         "COUNTRYID\tCUSTOMERID\tTARIFFID\tDAYTYPEID\tSEASONID\tTYPE\tTEMPBANDID\t1\r\n"
                         "NO\tC9\tT1\tWORK\tWINTER\tB\t*\t1\r\n");
  prompter().answer(Button::No).answerFile(data).answer(Button::Yes).cancel();
  w->MnuImport->trigger();
  EXPECT_TRUE(sawDisabled);
  EXPECT_TRUE(w->menuBar->isEnabled());
  EXPECT_TRUE(w->Command3->isEnabled());
}

// Another program that takes the database after the first of three profile-set files, held or let
// go as the import's message is read, leaves that message the one thing said: the window lists the
// types again quietly, or, where the file is still held, keeps its list.
TEST_F(FrmCustomerTypeTest, AProfileSetImportStoppedByAHoldSaysOneThing) {
  for (const bool toTheMessage : {true, false}) {
    SCOPED_TRACE(toTheMessage ? "let go at the message" : "held to the end");
    FrmCustomerType* w = OpenCustomerTypes();
    QStringList paths;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
      paths << f.env.path(name);
      session::WriteTextFile(paths.back(), ProfileSetText(QString("SET_") + name[0], 2, {-10, 10}));
    }
    db().exec("PRAGMA busy_timeout = 20");
    prompter().clearLog();
    prompter().answerFiles(paths);
    std::unique_ptr<FileTaken> taken;
    int yields = 0;
    prompter().onYield = [&] {
      if (++yields == 2) taken = std::make_unique<FileTaken>(db().path(), OtherProgram::Hold::Exclusive);
    };
    if (toTheMessage) prompter().onMessage = [&](const QString&) { taken.reset(); };
    w->MnuImportLorpaData->trigger();
    prompter().onYield = nullptr;
    prompter().onMessage = nullptr;
    taken.reset();
    EXPECT_EQ(prompter().messages(),
              QStringList{"18 rows stored in TOTALLOADDATA from 1 of 3 files.\nFiles not stored:\nb.txt: " + kInUse +
                          "\nc.txt: not read, as the import stopped at b.txt"});
    db().exec("PRAGMA busy_timeout = 5000");
    db().exec("DELETE FROM TOTALLOADDATA WHERE CUSTOMERID LIKE 'SET_%'");
    db().exec("DELETE FROM TOTALLOADNAME WHERE CUSTOMERID LIKE 'SET_%'");
  }
}

// A profile-set file refused for what it holds, while another program holds the main file whole,
// says that one thing: an import that stored nothing reads no rows again to show.
TEST_F(FrmCustomerTypeTest, ARefusedProfileSetFileWhileTheFileIsHeldSaysOneThing) {
  FrmCustomerType* w = OpenCustomerTypes();
  const QString bad = f.env.path("bad.txt");
  session::WriteTextFile(bad, "\r\n");
  db().exec("PRAGMA busy_timeout = 20");
  prompter().clearLog();
  prompter().answerFiles({bad});
  {
    const FileTaken taken(db().path(), OtherProgram::Hold::Exclusive);
    ASSERT_TRUE(taken.Taken());
    w->MnuImportLorpaData->trigger();
  }
  EXPECT_EQ(prompter().messages(), QStringList{"0 rows stored in TOTALLOADDATA from 0 of 1 files.\nFiles not "
                                               "stored:\nbad.txt: Record 1 holds no customer type id."});
  db().exec("PRAGMA busy_timeout = 5000");
}

// A customer type id may hold "/": each export proposes a file name, never a folder named by the
// id, so that the two files of the window's Export are proposed side by side under names of their own.
TEST_F(FrmCustomerTypeTest, ExportsProposeNamesNotFoldersForAnIdHoldingASlash) {
  f.addTotalloadName("A/B", "T1", {{"TOTALLOADCLASSID", "HOUS"}});
  f.addProfile("A/B", "T1", "WORK", "WINTER", "*", "B", Ramp(24, 1, 1));
  FrmCustomerType* w = OpenCustomerTypes();
  w->TDBGrid1->SelectRows({static_cast<int>(ColumnTexts(w->TDBGrid1, "CUSTOMERID").indexOf("A/B"))});
  prompter().answer(Button::Ok).cancel().cancel();
  w->MnuExport->trigger();
  prompter().answer(Button::Ok).cancel();
  OpenEditor("A/B", "T1")->MnuExport->trigger();
  ASSERT_TRUE(prompter().allAnswered());
  QStringList names;
  for (const session::FileDialogRequest& r : prompter().fileRequests) {
    names << session::DialogFileName(r);
    EXPECT_EQ(session::DialogFolder(r), r.directory) << r.initialName.toStdString();
  }
  EXPECT_EQ(names, (QStringList{"TOTALLOADDATA-A_B.TXT", "TOTALLOADNAME-A_B.TXT", "TOTALLOADDATA-A_B.TXT"}));
}

// An id may hold "*", "?" or a double quote (the grid takes them): each export proposes a name from
// it all the same, not a pattern the dialog would filter by nor a name it would split, and the
// dialog opens on the text files.
TEST_F(FrmCustomerTypeTest, ExportsProposeANameForAnIdHoldingAWildcardOrAQuote) {
  const std::pair<QString, QString> ids[] = {{"A*", "A_"}, {"A?B", "A_B"}, {"A\"B", "A_B"}};
  for (const auto& [id, inName] : ids) {
    SCOPED_TRACE(id.toStdString());
    f.addTotalloadName(id, "T1", {{"TOTALLOADCLASSID", "HOUS"}});
    f.addProfile(id, "T1", "WORK", "WINTER", "*", "B", Ramp(24, 1, 1));
    FrmCustomerType* w = OpenCustomerTypes();
    w->TDBGrid1->Rebind();
    const int row = static_cast<int>(ColumnTexts(w->TDBGrid1, "CUSTOMERID").indexOf(id));
    ASSERT_GE(row, 0);
    w->TDBGrid1->SelectRows({row});
    prompter().clearLog();
    prompter().answer(Button::Ok).cancel().cancel();
    w->MnuExport->trigger();
    prompter().answer(Button::Ok).cancel();
    auto* editor = OpenEditor(id, "T1");
    editor->MnuExport->trigger();
    ASSERT_TRUE(prompter().allAnswered());
    // The editor opens on the next type once this one is closed.
    gui::session::CloseDocumentWindow(editor);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList names;
    for (const session::FileDialogRequest& r : prompter().fileRequests) {
      names << session::DialogFileName(r);
      EXPECT_EQ(session::DialogFilters(r).value(0), "Txt files (*.txt)") << r.initialName.toStdString();
    }
    const QStringList proposed = {"TOTALLOADDATA-" + inName + ".TXT", "TOTALLOADNAME-" + inName + ".TXT",
                                  "TOTALLOADDATA-" + inName + ".TXT"};
    EXPECT_EQ(names, proposed);
  }
}

// The window's Export writes the selected types' curves and names; its Import reads them back,
// here under a decimal comma, with the same rows as a result.
class RoundTripTest : public CustomerTypeWindows {
 protected:
  explicit RoundTripTest(const QVariantMap& caseValues = {}) : CustomerTypeWindows(caseValues) {
    // Every value given, as the window writes a row.
    db().exec(
        "UPDATE TOTALLOADNAME SET MULTIPLE = 2, ENERGY = 0.25, QualityCheck = 0, Normalise = 1, ABA = 2, NoOfDays = "
        "1, ClimateCorr = 0, Date = '2023-06-30', NoOfCustomers = 0, DATABASE = '', SQLSTMT = ?, Calendar = 'CAL', "
        "MarketID = 'M2' WHERE CUSTOMERID = 'C2'",
        {"TARIFFID = 'T1'"});
  }
  void ExportThenImport() {
    const LocaleGuard comma(kDecimalComma);
    const QString names = "SELECT * FROM TOTALLOADNAME ORDER BY COUNTRYID, CUSTOMERID, TARIFFID";
    const QStringList namesBefore = rows(names);
    const QStringList curvesBefore = StoredCurves();
    FrmCustomerType* w = OpenCustomerTypes();
    w->TDBGrid1->SelectRows({0, 2});
    const QString dataPath = f.env.path("data.txt");
    const QString namePath = f.env.path("names.txt");
    prompter().answer(Button::Ok).answerFile(dataPath).answerFile(namePath);
    w->MnuExport->trigger();
    EXPECT_EQ(prompter().messages(),
              (QStringList{"Text written to file " + dataPath, "Text written to file " + namePath}));
    ASSERT_EQ(prompter().fileRequests.size(), 2u);
    EXPECT_EQ(prompter().fileRequests[0].initialName, "TOTALLOADDATA-C2.TXT");
    EXPECT_EQ(prompter().fileRequests[1].initialName, "TOTALLOADNAME-C2.TXT");

    db().exec("DELETE FROM TOTALLOADDATA WHERE TARIFFID = 'T1'");
    db().exec(
        "UPDATE TOTALLOADNAME SET NAME = 'x', ENERGY = 1, Date = NULL WHERE TARIFFID = 'T1' AND COUNTRYID = 'NO'");
    prompter().clearLog();
    prompter().answer(Button::Yes).answerFile(dataPath).answer(Button::Yes).answerFile(namePath).answer(Button::Yes);
    w->MnuImport->trigger();
    EXPECT_EQ(Lines(prompter().messages()),
              Lines({"3 records are updated in TOTALLOADDATA", "2 records are updated in TOTALLOADNAME",
                     "2 rows added in TOTALLOADNAME, TARIFF, DAYTYPEDEF, SEASONDEF and "
                     "TEMPBAND tables."}));
    EXPECT_EQ(Lines(rows(names)), Lines(namesBefore));
    EXPECT_EQ(Lines(StoredCurves()), Lines(curvesBefore));
  }
};

TEST_F(RoundTripTest, CurvesAtTheCasesResolution) {
  ExportThenImport();
  EXPECT_EQ(count("TOTALLOADDATA WHERE INTERVALS = 24"), 4);
}

// Curves whose values take every digit of a float come back to the last bit.
TEST_F(RoundTripTest, EveryStoredValueComesBack) {
  std::vector<std::pair<qlonglong, int>> stored;
  for (QSqlQuery q = db().query("SELECT rowid, INTERVALS FROM TOTALLOADDATA"); q.next();)
    stored.emplace_back(q.value(0).toLongLong(), q.value(1).toInt());
  unsigned seed = 200;
  for (const auto& [row, intervals] : stored) {
    const session::PackedCurve c = session::EncodeHVector(Jagged(intervals, ++seed));
    db().exec("UPDATE TOTALLOADDATA SET HMAX = ?, HMIN = ?, HVECTOR = ? WHERE rowid = ?",
              {c.hmax, c.hmin, c.codes, row});
  }
  const QStringList before = storedRows("TOTALLOADDATA");
  ExportThenImport();
  EXPECT_EQ(Lines(storedRows("TOTALLOADDATA")), Lines(before));
}

// A quarter-hour curve of an hourly case travels as its 96 values and comes back as stored; the
// hourly curves written beside it come at 96 values too and read back the same at either
// resolution.
TEST_F(RoundTripTest, AQuarterHourCurveOfAnHourlyCaseComesBackAsStored) {
  db().exec("DELETE FROM TOTALLOADDATA WHERE CUSTOMERID = 'C2'");
  f.addProfile("C2", "T1", "WORK", "WINTER", "*", "B", Jagged(96, 7));
  const QStringList quarters = storedRows("TOTALLOADDATA WHERE CUSTOMERID = 'C2'");
  const auto curvesAt = [this](int n) {
    QStringList out;
    for (const auto& row : customertypes::QueryProfileRows(s(), {}, n).Rows) {
      QStringList values;
      for (const float v : row.Values) values << QString::number(v);
      out << row.Keys.Text() + ":" + values.join(' ');
    }
    out.sort();
    return out;
  };
  const QStringList hourly = curvesAt(24), quarterly = curvesAt(96);
  ExportThenImport();
  EXPECT_EQ(Lines(storedRows("TOTALLOADDATA WHERE CUSTOMERID = 'C2'")), Lines(quarters));
  EXPECT_EQ(Lines(curvesAt(24)), Lines(hourly));
  EXPECT_EQ(Lines(curvesAt(96)), Lines(quarterly));
}

class QuarterHourRoundTripTest : public RoundTripTest {
 protected:
  QuarterHourRoundTripTest() : RoundTripTest({{"INTEGRATIONPERIOD", 15}}) {}
};

// Hourly curves in a quarter-hour case travel as they are stored, at 24 values.
TEST_F(QuarterHourRoundTripTest, HourlyCurvesInAQuarterHourCase) {
  ExportThenImport();
  EXPECT_EQ(count("TOTALLOADDATA WHERE INTERVALS = 24"), 4);
}

// The program started on the demo database.
class CustomerTypeWindowFromMain : public ::testing::Test {
 protected:
  CustomerTypeWindowFromMain() {
    const QString path = env.path("kwentra_demo.db");
    session::CreateDemoDatabase(path);
    started = frame.Load(path);
  }
  TestEnv env;
  gui::session::FrmStartup frame{env.session};
  bool started = false;
};

// The main window's button and menu item open the one window.
TEST_F(CustomerTypeWindowFromMain, ButtonAndMenuOpenTheWindowOnce) {
  ASSERT_TRUE(started);
  frame.mainWindow()->Command2->click();
  auto& host = gui::customertypes::CustomerTypeHost::Of(frame);
  ASSERT_NE(host.CustomerTypes(), nullptr);
  EXPECT_GT(host.CustomerTypes()->TDBGrid1->RowCount(), 0);
  frame.mainWindow()->MnuCustomerType->trigger();
  int open = 0;
  for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList()) open += sub->widget() == host.CustomerTypes();
  EXPECT_EQ(open, 1);
}

// The hidden "Temperature sensitivity" of the Analyse menu is found by its name and reports on
// the current row's type.
TEST_F(CustomerTypeWindowFromMain, TemperatureSensitivityIsMnuTempSens) {
  ASSERT_TRUE(started);
  frame.mainWindow()->Command2->click();
  FrmCustomerType* w = gui::customertypes::CustomerTypeHost::Of(frame).CustomerTypes();
  ASSERT_NE(w, nullptr);
  auto* item = w->findChild<QAction*>("MnuTempSens");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Temperature sensitivity");
  int row = 0;
  while (row < w->TDBGrid1->RowCount() && w->TDBGrid1->Value(row, "CUSTOMERID").toString() != "HOUSE_EH") ++row;
  ASSERT_LT(row, w->TDBGrid1->RowCount());
  w->TDBGrid1->SetCurrentCell(row, 0);
  env.prompter.clearLog();
  item->trigger();
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Temperature sensitivity for customer/tariffid: HOUSE_EH/"))
      << QApplication::clipboard()->text().toStdString();
}

}  // namespace
}  // namespace kw::test
