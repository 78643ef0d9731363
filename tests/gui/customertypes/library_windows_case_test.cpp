// The library windows left open while the user makes another case current: the customer-type
// window, the end uses of a type, their total graph and the calendar window list the rows of the
// case made current before any command of theirs runs, and act on the rows they list; a row being
// typed is stored under the case it was typed for. The profile editors keep the case they show,
// their key rows included.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include "../../core/customertypes/customertypes_fixture.h"
#include "analysis_fixture.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/common/frm_graph.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/customertypes/frm_customer_type.h"
#include "gui/customertypes/frm_total_load.h"
#include "gui/enduses/enduse_host.h"
#include "gui/enduses/frm_calib_enduse.h"
#include "gui/enduses/frm_enduse.h"
#include "gui/enduses/frm_enduse_type.h"
#include "gui/reference/frm_calendar.h"
#include "gui/reference/frm_temp_band.h"
#include "gui/reference/reference_windows.h"
#include "gui/session/frm_startup.h"
#include "session/current_case.h"
#include "session/text.h"
#include "session/text_file.h"
#include "window_steps.h"

namespace kw::test {
namespace {

using gui::customertypes::FrmCustomerType;
using gui::enduses::FrmEnduseType;
using gui::session::DataGrid;

// Country NO (the case TEST, hourly, and QUARTER, of quarter hours; calendar CAL) with the type
// CT/H1, its end use HEAT "Heaters" and their curves; country SE (the case ABROAD, calendar SECAL)
// with the type ST/H1 "Svensk", the end use HEAT of CT named "Värmare" there, and their curves.
class LibraryWindows : public ::testing::Test {
 protected:
  LibraryWindows() {
    f.metered().close();
    f.s.MeteredLoadDbPath = f.meteredPath;
    // The end uses' metered database too: HEAT's recipe names none.
    f.s.EndUseMeteredLoadDbPath = f.meteredPath;
    for (const char* plane : {"A", "B", "S"}) AddRow(f.db(), "DATATYPE", {{"DATATYPEID", plane}, {"NAME", plane}});
    f.addTotalloadName("CT", "H1", {{"DATABASE", f.meteredPath}, {"Calendar", "CAL"}, {"NAME", "Norsk"}});
    f.addProfile("CT", "H1", "WD", "WINTER", "*", "B", Ramp(24, 1, 1));
    AddRow(f.db(), "CUSTENDUSE", {{"CUSTOMERID", "CT"}, {"ENDUSEID", "HEAT"}, {"MULTIPLE", 1}, {"ENERGY", 0}});
    AddRow(f.db(), "ENDUSENAME",
           {{"COUNTRYID", "NO"},
            {"CUSTOMERID", "CT"},
            {"ENDUSEID", "HEAT"},
            {"NAME", "Heaters"},
            {"ENDUSECLASSID", "HEAT"}});
    f.addEnduseProfile("HEAT", "CT", "WD", "WINTER", "*", "B", Ramp(24, 100, 10));

    AddRow(f.db(), "TOTALLOADNAME",
           {{"COUNTRYID", "SE"}, {"CUSTOMERID", "ST"}, {"TARIFFID", "H1"}, {"NAME", "Svensk"}, {"Calendar", "SECAL"}});
    AddRow(f.db(), "TOTALLOADNAME",
           {{"COUNTRYID", "SE"}, {"CUSTOMERID", "CT"}, {"TARIFFID", "H1"}, {"NAME", "Svensk CT"}});
    AddRow(f.db(), "ENDUSENAME",
           {{"COUNTRYID", "SE"},
            {"CUSTOMERID", "CT"},
            {"ENDUSEID", "HEAT"},
            {"NAME", "Värmare"},
            {"ENDUSECLASSID", "VARM"}});
    f.addProfile("SWEDISH", "H1", "VD", "VINTER", "*", "B", Ramp(24, 5, 1));
    f.db().exec("UPDATE TOTALLOADDATA SET COUNTRYID = 'SE', CUSTOMERID = 'ST' WHERE CUSTOMERID = 'SWEDISH'");
    f.addEnduseProfile("HEAT", "SWEDISH", "VD", "VINTER", "*", "B", Ramp(24, 50, 1));
    f.db().exec("UPDATE ENDUSEDATA SET COUNTRYID = 'SE', CUSTOMERID = 'CT' WHERE CUSTOMERID = 'SWEDISH'");
    AddRow(f.db(), "DAYTYPEDEF", {{"COUNTRYID", "SE"}, {"DAYTYPEID", "VD"}, {"NAME", "Vardag"}, {"Default", 1}});
    AddRow(f.db(), "SEASONDEF",
           {{"COUNTRYID", "SE"}, {"CALID", "SECAL"}, {"SEASONID", "VINTER"}, {"NAME", "Vinter"}, {"Default", 1}});
    AddRow(f.db(), "SEASON",
           {{"COUNTRYID", "SE"}, {"CALID", "SECAL"}, {"MONTHNO", 1}, {"SEASONID", "VINTER"}, {"NAME", "Januari"}});
    for (int day = 1; day <= 7; ++day)
      AddRow(f.db(), "DAYTYPE", {{"COUNTRYID", "SE"}, {"DAYNO", day}, {"DAYTYPEID", "VD"}, {"NAME", day}});

    for (const auto& [id, country, calendar, minutes] :
         {std::tuple{"QUARTER", "NO", "CAL", 15}, std::tuple{"ABROAD", "SE", "SECAL", 60}}) {
      TestEnv::addCase(f.db(), id,
                       {{"COUNTRYID", country},
                        {"CALID", calendar},
                        {"CLIMATEID", "C1"},
                        {"GRIDID", id},
                        {"YEAR", 2005},
                        {"NOOFDAYS", 365},
                        {"INTEGRATIONPERIOD", minutes}});
    }
    f.s.Selection.CurrentCustomerId = "CT";
    f.s.Selection.CurrentTariffId = "H1";
    f.s.Selection.CurrentMultiple = 1;
    f.prompter().clearLog();
  }

  void SetAsCurrentCase(const QString& caseId) { test::SetAsCurrentCase(frame, f.s, caseId); }
  // Types a text into a cell as the user would; the new-row line is row RowCount().
  static bool Type(DataGrid& g, int row, const QString& field, const QString& text) {
    QAbstractItemModel* model = g.view()->model();
    return model->setData(model->index(row, g.ColumnIndex(field)), text);
  }
  static QStringList Values(DataGrid* g, const QString& field) {
    QStringList out;
    for (int r = 0; r < g->RowCount(); ++r) out << session::TextOf(g->Value(r, field));
    return out;
  }
  static int RowOf(DataGrid* g, const QString& field, const QString& id) {
    return static_cast<int>(Values(g, field).indexOf(id));
  }
  QStringList Rows(const QString& sql) {
    QStringList out;
    QSqlQuery q = f.db().query(sql);
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
      out << cells.join('|');
    }
    return out;
  }
  // The first field of every data line of a text file.
  static QStringList FirstFields(const QString& path) {
    QStringList out;
    for (const QString& line : session::ReadTextFile(path).split("\r\n", Qt::SkipEmptyParts).mid(1))
      out << line.section('\t', 0, 1);
    return out;
  }
  std::string Told() const { return f.env.prompter.texts().join("\n").toStdString(); }
  // Import of the customer-type window as the user answers it: "Yes" to updating, the two files,
  // "Yes" to saving each.
  void ImportTypes(FrmCustomerType* w, const QString& profiles, const QString& names) {
    const QString profilePath = f.env.path("import.txt");
    const QString namePath = f.env.path("import_names.txt");
    session::WriteTextFile(profilePath, profiles);
    session::WriteTextFile(namePath, names);
    f.prompter()
        .answer(session::Button::Yes)
        .answerFile(profilePath)
        .answer(session::Button::Yes)
        .answerFile(namePath)
        .answer(session::Button::Yes);
    w->MnuImport->trigger();
  }
  // A profile text of one curve of 24 hours: the key columns given, then the hours.
  static QString ProfileText(QStringList labels, QStringList keys) {
    for (int i = 1; i <= 24; ++i) {
      labels << QString::number(i);
      keys << "1";
    }
    return labels.join('\t') + "\r\n" + keys.join('\t') + "\r\n";
  }

  AnalysisFixture f;
  gui::session::FrmStartup frame{f.s};
};

// The customer-type window lists the types of the country made current, a row being typed then
// is stored for the country it was typed for, and every command acts on the types it lists: new
// rows, Delete, Export and the editor of a row. Back on a case of the first country, with quarter
// hours, it lists that country's types again.
TEST_F(LibraryWindows, TheCustomerTypeWindowListsAndActsOnTheCountryMadeCurrent) {
  FrmCustomerType* w = gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(f.s);
  DataGrid* g = w->TDBGrid1;
  ASSERT_EQ(Values(g, "CUSTOMERID"), QStringList{"CT"});
  ASSERT_TRUE(Type(*g, g->RowCount(), "CUSTOMERID", "TYPED"));

  SetAsCurrentCase("ABROAD");
  EXPECT_EQ(Rows("SELECT COUNTRYID, Calendar FROM TOTALLOADNAME WHERE CUSTOMERID = 'TYPED'"), QStringList{"NO|CAL"});
  ASSERT_EQ(Values(g, "CUSTOMERID"), (QStringList{"CT", "ST"}));
  ASSERT_TRUE(Type(*g, g->RowCount(), "CUSTOMERID", "NEW"));
  ASSERT_TRUE(g->CommitPendingRow()) << Told();
  EXPECT_EQ(Rows("SELECT COUNTRYID, Calendar FROM TOTALLOADNAME WHERE CUSTOMERID = 'NEW'"), QStringList{"SE|SECAL"});

  // Export: the listed type's curves and names, of the country listed.
  g->SelectRows({RowOf(g, "CUSTOMERID", "ST")});
  const QString curves = f.env.path("curves.txt");
  const QString names = f.env.path("names.txt");
  f.prompter().clearLog();
  f.prompter().answer(session::Button::Ok).answerFile(curves).answerFile(names);
  w->MnuExport->trigger();
  EXPECT_EQ(f.prompter().messages(), (QStringList{"Text written to file " + curves, "Text written to file " + names}));
  EXPECT_EQ(FirstFields(curves), QStringList{"SE\tST"});
  EXPECT_EQ(FirstFields(names), QStringList{"SE\tST"});

  // Edit: the editor shows the listed type's curves.
  w->ButtonClick(FrmCustomerType::kEdit, RowOf(g, "CUSTOMERID", "ST"));
  gui::customertypes::frmTotalLoad* editor = gui::customertypes::CustomerTypeHost::Of(frame).ProfileEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Values(editor->TDBGrid1, "CUSTOMERID"), QStringList{"ST"});
  gui::session::CloseDocumentWindow(editor);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Chart, the end uses and the analysis of a row: those of the listed type, in its country.
  f.prompter().answerText("N,0");
  w->ButtonClick(FrmCustomerType::kChart, RowOf(g, "CUSTOMERID", "ST"));
  EXPECT_EQ(QApplication::clipboard()->text().split("\r\n").value(1).section('\t', 0, 5), "VINTER\tVD\tH1\tB\t*\tST");
  w->ButtonClick(FrmCustomerType::kEndUses, RowOf(g, "CUSTOMERID", "CT"));
  FrmEnduseType* enduses = gui::enduses::EndUseHost::Of(frame).EndUseTypes();
  ASSERT_NE(enduses, nullptr);
  EXPECT_EQ(enduses->TDBGrid1->Text(0, FrmEnduseType::kName), "Värmare");
  const int typesStored = f.db().scalar("SELECT COUNT(*) FROM TOTALLOADNAME").toInt();
  w->ButtonClick(FrmCustomerType::kAnalyse, RowOf(g, "CUSTOMERID", "ST"));
  gui::analysis::FrmAnalyseSCust* analysis = gui::analysis::AnalysisHost::Of(frame).Window();
  ASSERT_NE(analysis, nullptr);
  analysis->Command1->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM TOTALLOADNAME").toInt(), typesStored);
  EXPECT_EQ(Rows("SELECT DATABASE FROM TOTALLOADNAME WHERE CUSTOMERID = 'ST'"), QStringList{f.meteredPath});

  // Import: a line without COUNTRYID is one of the country listed, its season one of its calendar.
  QStringList labels = {"CUSTOMERID", "TARIFFID", "DAYTYPEID", "SEASONID", "TYPE", "TEMPBANDID"};
  QStringList line = {"SI", "H1", "VD", "SPRING", "B", "*"};
  for (int i = 1; i <= 24; ++i) {
    labels << QString::number(i);
    line << "1";
  }
  const QString profiles = f.env.path("import.txt");
  const QString typeNames = f.env.path("import_names.txt");
  session::WriteTextFile(profiles, labels.join('\t') + "\r\n" + line.join('\t') + "\r\n");
  session::WriteTextFile(typeNames, "COUNTRYID\tCUSTOMERID\tTARIFFID\r\nSE\tSI\tH1\r\n");
  f.prompter().clearLog();
  f.prompter()
      .answer(session::Button::Yes)
      .answerFile(profiles)
      .answer(session::Button::Yes)
      .answerFile(typeNames)
      .answer(session::Button::Yes);
  w->MnuImport->trigger();
  EXPECT_EQ(Rows("SELECT COUNTRYID FROM TOTALLOADDATA WHERE CUSTOMERID = 'SI'"), QStringList{"SE"}) << Told();
  EXPECT_EQ(Rows("SELECT COUNTRYID, CALID FROM SEASONDEF WHERE SEASONID = 'SPRING'"), QStringList{"SE|SECAL"});
  EXPECT_TRUE(Values(g, "CUSTOMERID").contains("SI"));

  // Delete: the listed type with its curve, not the other country's type of the same id.
  g->SelectRows({RowOf(g, "CUSTOMERID", "CT")});
  f.prompter().clearLog();
  f.prompter().answer(session::Button::Yes);
  w->Command3->click();
  EXPECT_EQ(f.prompter().messages(), QStringList{" 1 records deleted."}) << Told();
  EXPECT_EQ(Rows("SELECT COUNTRYID FROM TOTALLOADNAME WHERE CUSTOMERID = 'CT'"), QStringList{"NO"});
  EXPECT_EQ(Values(g, "CUSTOMERID"), (QStringList{"ST", "NEW", "SI"}));

  SetAsCurrentCase("QUARTER");
  EXPECT_EQ(Values(g, "CUSTOMERID"), (QStringList{"CT", "TYPED"}));
  EXPECT_TRUE(f.prompter().questions().filter("could not be stored").isEmpty()) << Told();
}

// A row that cannot be stored under its country is lost only when the user agrees: No keeps the
// window on that country's types, and its next command asks again before it acts on anything.
TEST_F(LibraryWindows, ARowThatCannotBeStoredKeepsTheWindowOnItsCountryUntilTheUserLetsItGo) {
  f.addTotalloadName("CT", "UNKNOWN");
  FrmCustomerType* w = gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(f.s);
  DataGrid* g = w->TDBGrid1;
  ASSERT_TRUE(Type(*g, g->RowCount(), "CUSTOMERID", "CT"));  // with the tariff UNKNOWN, a stored type's key
  const QString question = "The new row of the case TEST could not be stored. Show the case ABROAD and lose the row?";
  f.prompter().answer(session::Button::No);
  SetAsCurrentCase("ABROAD");
  EXPECT_EQ(f.prompter().questions(), QStringList{question});
  EXPECT_EQ(Values(g, "CUSTOMERID"), (QStringList{"CT", "CT"}));

  f.prompter().clearLog();
  f.prompter().answer(session::Button::Yes);
  w->MnuExport->trigger();
  EXPECT_EQ(f.prompter().questions(), QStringList{question});
  EXPECT_TRUE(f.prompter().allAnswered());
  EXPECT_TRUE(f.prompter().fileRequests.empty());
  EXPECT_EQ(Values(g, "CUSTOMERID"), (QStringList{"CT", "ST"}));
}

// A type deleted in another window since the grid listed it: Delete refuses, naming it, and deletes
// nothing of the other types selected with it; an export of types without curves says so and
// writes no file of the label line alone.
TEST_F(LibraryWindows, ADeleteOrExportThatCannotDoWhatItSaysRefusesAndSaysWhy) {
  f.addTotalloadName("CX", "H1", {{"NAME", "No curves"}});
  FrmCustomerType* w = gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(f.s);
  DataGrid* g = w->TDBGrid1;
  ASSERT_EQ(Values(g, "CUSTOMERID"), (QStringList{"CT", "CX"}));

  const QString noCurves = f.env.path("none.txt");
  const QString names = f.env.path("names.txt");
  g->SelectRows({RowOf(g, "CUSTOMERID", "CX")});
  f.prompter().answer(session::Button::Ok).answerFile(names);
  w->MnuExport->trigger();
  EXPECT_EQ(f.prompter().messages(),
            (QStringList{"No profiles are stored in TOTALLOADDATA for Countryid/Customerid/Tariffid: NO/CX/H1",
                         "Text written to file " + names}));
  EXPECT_FALSE(QFileInfo::exists(noCurves));

  f.db().exec("DELETE FROM TOTALLOADNAME WHERE CUSTOMERID = 'CX'");
  g->SelectRows({RowOf(g, "CUSTOMERID", "CT"), RowOf(g, "CUSTOMERID", "CX")});
  f.prompter().clearLog();
  f.prompter().answer(session::Button::Yes);
  w->Command3->click();
  EXPECT_EQ(f.prompter().messages(),
            QStringList{"The customer type NO/CX/H1 is not stored: it was deleted or renamed in another window.\n"
                        "Nothing is deleted."});
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TOTALLOADDATA WHERE CUSTOMERID = 'CT'"), QStringList{"1"});
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM CUSTENDUSE WHERE CUSTOMERID = 'CT'"), QStringList{"1"});
  EXPECT_EQ(Values(g, "CUSTOMERID"), QStringList{"CT"});
}

// The end uses of CT: the names and classes of the country made current, a name typed on a row
// stored there, and Copy profiles copying that country's curves with the links.
TEST_F(LibraryWindows, TheEndUseWindowShowsAndStoresTheNamesOfTheCountryMadeCurrent) {
  FrmEnduseType* w = gui::enduses::EndUseHost::Of(frame).ShowEndUseTypes(f.s);
  DataGrid* g = w->TDBGrid1;
  ASSERT_EQ(g->Text(0, FrmEnduseType::kName), "Heaters");

  SetAsCurrentCase("ABROAD");
  EXPECT_EQ(g->Text(0, FrmEnduseType::kName), "Värmare");
  EXPECT_EQ(g->Text(0, FrmEnduseType::kClass), "VARM");
  ASSERT_TRUE(g->SetText(0, FrmEnduseType::kName, "Element"));
  EXPECT_EQ(Rows("SELECT COUNTRYID, NAME FROM ENDUSENAME WHERE CUSTOMERID = 'CT' ORDER BY COUNTRYID"),
            (QStringList{"NO|Heaters", "SE|Element"}));

  // A link typed now gets its name row in the country shown.
  ASSERT_TRUE(Type(*g, g->RowCount(), "ENDUSEID", "FAN"));
  ASSERT_TRUE(Type(*g, g->RowCount(), "MULTIPLE", "1"));
  ASSERT_TRUE(g->SetText(g->RowCount(), FrmEnduseType::kName, "Fläkt"));
  ASSERT_TRUE(g->CommitPendingRow()) << Told();
  EXPECT_EQ(Rows("SELECT COUNTRYID, NAME FROM ENDUSENAME WHERE ENDUSEID = 'FAN'"), QStringList{"SE|Fläkt"});
  // The analysis of a row stores its recipe on the end use's row of the country shown.
  w->ButtonClick(FrmEnduseType::kAnalyse, RowOf(g, "ENDUSEID", "HEAT"));
  gui::analysis::FrmAnalyseSCust* analysis = gui::analysis::AnalysisHost::Of(frame).Window();
  ASSERT_NE(analysis, nullptr);
  analysis->Command1->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Rows("SELECT COUNTRYID, NAME, DATABASE FROM ENDUSENAME WHERE ENDUSEID = 'HEAT' ORDER BY COUNTRYID"),
            (QStringList{"NO|Heaters|", "SE|Element|" + f.meteredPath}));

  w->ButtonClick(FrmEnduseType::kChart, RowOf(g, "ENDUSEID", "HEAT"));
  EXPECT_TRUE(QApplication::clipboard()->text().split("\r\n").value(1).startsWith("VINTER\tVD\tB\t*\t50"));

  g->SetCurrentCell(RowOf(g, "ENDUSEID", "HEAT"), 0);
  f.prompter().clearLog();
  f.prompter().answerText("CY").answer(session::Button::Ok);
  w->Command4->click();
  EXPECT_EQ(f.prompter().messages(), QStringList{"End-use profiles of: CT\nare copied to: CY"}) << Told();
  EXPECT_EQ(Rows("SELECT COUNTRYID, ENDUSEID FROM ENDUSEDATA WHERE CUSTOMERID = 'CY'"), QStringList{"SE|HEAT"});
  EXPECT_EQ(Rows("SELECT COUNTRYID, NAME FROM ENDUSENAME WHERE CUSTOMERID = 'CY' ORDER BY NAME"),
            (QStringList{"SE|Element", "SE|Fläkt"}));

  // The editor of a row shows the country's curves.
  w->ButtonClick(FrmEnduseType::kEdit, RowOf(g, "ENDUSEID", "HEAT"));
  gui::enduses::frmEndUse* editor = gui::enduses::EndUseHost::Of(frame).ProfileEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Values(editor->TDBGRID6, "DAYTYPEID"), QStringList{"VD"});
}

// Copy profiles of a type whose end uses have no curve in the country copies nothing, not even the
// links, and says why; an end use renamed in a row keeps the name and class the row shows.
TEST_F(LibraryWindows, CopyProfilesWithoutProfilesRefusesAndARenamedEndUseKeepsItsName) {
  AddRow(f.db(), "CUSTENDUSE", {{"CUSTOMERID", "CZ"}, {"ENDUSEID", "LAMP"}, {"MULTIPLE", 2}, {"ENERGY", 0}});
  f.s.Selection.CurrentCustomerId = "CZ";
  FrmEnduseType* w = gui::enduses::EndUseHost::Of(frame).ShowEndUseTypes(f.s);
  w->TDBGrid1->SetCurrentCell(0, 0);
  f.prompter().answerText("CY").answer(session::Button::Ok);
  w->Command4->click();
  EXPECT_EQ(f.prompter().messages(),
            QStringList{"No end-use profiles of the customer type CZ are stored for the country NO: nothing is "
                        "copied to CY."});
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM CUSTENDUSE WHERE CUSTOMERID = 'CY'"), QStringList{"0"});
  gui::session::CloseDocumentWindow(w);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  f.s.Selection.CurrentCustomerId = "CT";
  w = gui::enduses::EndUseHost::Of(frame).ShowEndUseTypes(f.s);
  DataGrid* g = w->TDBGrid1;
  ASSERT_TRUE(g->SetText(0, g->ColumnIndex("ENDUSEID"), "WARMTH"));
  EXPECT_EQ(g->Text(0, FrmEnduseType::kName), "Heaters");
  EXPECT_EQ(g->Text(0, FrmEnduseType::kClass), "HEAT");
  EXPECT_EQ(Rows("SELECT NAME, ENDUSECLASSID FROM ENDUSENAME WHERE COUNTRYID = 'NO' AND ENDUSEID = 'WARMTH'"),
            QStringList{"Heaters|HEAT"});
}

// The total graph of CT names the type and lists the day types of the case made current.
TEST_F(LibraryWindows, TheTotalGraphShowsTheTypeAndCalendarOfTheCaseMadeCurrent) {
  gui::enduses::FrmCalibEndUse* w = gui::enduses::EndUseHost::Of(frame).ShowTotalGraph(f.s);
  ASSERT_TRUE(w->Label1->text().contains("CT Norsk."));
  ASSERT_EQ(w->Combo1->itemText(1), "WD");

  SetAsCurrentCase("ABROAD");
  EXPECT_TRUE(w->Label1->text().contains("CT Svensk CT.")) << w->Label1->text().toStdString();
  QStringList daytypes;
  for (int i = 0; i < w->Combo1->count(); ++i) daytypes << w->Combo1->itemText(i);
  EXPECT_EQ(daytypes, (QStringList{"*", "VD"})) << Told();
}

// The calendar window lists the calendar of the case made current; its Export and New calendar
// work on the country and calendar it shows, also while the analysis window has made another
// calendar the current one; a season stored shows at once in the list of the seasons shown.
TEST_F(LibraryWindows, TheCalendarWindowKeepsToTheCountryAndCalendarItShows) {
  gui::reference::FrmCalendar* w = gui::reference::ReferenceWindows::Of(frame).ShowCalendar(f.s);
  ASSERT_EQ(Values(w->TDBGrid5, "SEASONID"), QStringList{"WINTER"});

  SetAsCurrentCase("ABROAD");
  EXPECT_EQ(Values(w->TDBGrid5, "SEASONID"), QStringList{"VINTER"});
  EXPECT_EQ(Values(w->TDBGRID6, "DAYTYPEID"), QStringList{"VD"});
  EXPECT_EQ(w->Combo1->currentText(), "SECAL");
  const QString path = f.env.path("calendar.txt");
  f.prompter().answer(session::Button::Ok).answerFile(path);
  w->MnuExport->trigger();
  const QString text = session::ReadTextFile(path);
  EXPECT_TRUE(text.contains("SE\tVD")) << text.toStdString();
  EXPECT_FALSE(text.contains("\r\nNO\t"));

  SetAsCurrentCase("TEST");
  f.db().exec("UPDATE TOTALLOADNAME SET Calendar = 'ANALYSIS' WHERE CUSTOMERID = 'CT'");
  FrmCustomerType* types = gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(f.s);
  types->ButtonClick(FrmCustomerType::kAnalyse, 0);
  ASSERT_NE(gui::analysis::AnalysisHost::Of(frame).Window(), nullptr);
  ASSERT_EQ(f.s.Case.CurrentCalendarId, "ANALYSIS");
  f.prompter().answerText("COPY");
  w->Command2->click();
  EXPECT_EQ(Rows("SELECT COUNTRYID, SEASONID FROM SEASONDEF WHERE CALID = 'COPY'"), QStringList{"NO|WINTER"});
  ASSERT_TRUE(Type(*w->TDBGrid5, w->TDBGrid5->RowCount(), "SEASONID", "SPRING"));
  ASSERT_TRUE(w->TDBGrid5->CommitPendingRow()) << Told();
  EXPECT_EQ(Rows("SELECT COUNTRYID, CALID FROM SEASONDEF WHERE SEASONID = 'SPRING'"), QStringList{"NO|CAL"});
  EXPECT_EQ(DropDownValues(*w->TDBGrid1, "SEASONID"), (QStringList{"SPRING", "WINTER"}));
}

// The profile editors keep the case they show: after a case of another calendar is made current,
// Update adds the seasons their rows use to their own calendar.
TEST_F(LibraryWindows, TheProfileEditorsAddKeyRowsToTheCalendarTheyShow) {
  f.addProfile("CT", "H1", "WD", "SPRING", "*", "S", Ramp(24, 1, 0));
  f.addEnduseProfile("HEAT", "CT", "WD", "AUTUMN", "*", "S", Ramp(24, 1, 0));
  gui::customertypes::frmTotalLoad* types =
      gui::customertypes::CustomerTypeHost::Of(frame).ShowProfileEditor(f.s, "###0.00");
  f.s.Selection.CurrentEndUseId = "HEAT";
  gui::enduses::frmEndUse* enduses = gui::enduses::EndUseHost::Of(frame).ShowProfileEditor(f.s);
  SetAsCurrentCase("ABROAD");
  f.prompter().clearLog();
  f.prompter().answer(session::Button::Ok).answer(session::Button::Ok);
  types->MnuUpdate->trigger();
  enduses->MnuUpdate->trigger();
  EXPECT_EQ(Rows("SELECT COUNTRYID, CALID, SEASONID FROM SEASONDEF WHERE SEASONID IN ('SPRING', 'AUTUMN') "
                 "ORDER BY SEASONID"),
            (QStringList{"NO|CAL|AUTUMN", "NO|CAL|SPRING"}))
      << Told();
}

// With the calendar window open, a case made current keeps its own calendar in use, also one that
// lists no season yet or is named in other letters than the list names it: the window shows that
// calendar's seasons, and the temperature-band window and the customer-type Import use it after.
TEST_F(LibraryWindows, WithTheCalendarWindowOpenTheCaseMadeCurrentKeepsItsOwnCalendar) {
  for (const auto& [id, calendar] : {std::pair{"FRESH", "NEWCAL"}, std::pair{"LOWER", "cal"}}) {
    TestEnv::addCase(f.db(), id,
                     {{"COUNTRYID", "NO"},
                      {"CALID", calendar},
                      {"CLIMATEID", "C1"},
                      {"GRIDID", id},
                      {"YEAR", 2005},
                      {"NOOFDAYS", 365},
                      {"INTEGRATIONPERIOD", 60}});
  }
  f.addTempBand("NEW", "*", -50, 50, 0, "NEWCAL");
  gui::reference::FrmCalendar* w = gui::reference::ReferenceWindows::Of(frame).ShowCalendar(f.s);
  FrmCustomerType* types = gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(f.s);
  ASSERT_EQ(w->Combo1->currentText(), "CAL");
  // The calendar the list names: the entry chosen, or the case's calendar that has no entry yet.
  const auto listed = [w] {
    return w->Combo1->currentIndex() >= 0 ? w->Combo1->currentText() : w->Combo1->placeholderText();
  };

  struct Case {
    QString id, calendar;
    QStringList seasons, bands;
    QString listed;
  };
  const Case cases[] = {{"FRESH", "NEWCAL", {}, {"NEW"}, "NEWCAL"},
                        {"LOWER", "cal", {"WINTER"}, {"COLD", "MILD"}, "CAL"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    SetAsCurrentCase(c.id);
    EXPECT_EQ(f.s.Case.CurrentCalendarId, c.calendar);
    EXPECT_EQ(Values(w->TDBGrid5, "SEASONID"), c.seasons);
    EXPECT_EQ(listed(), c.listed);

    gui::reference::FrmTempBand* bands = gui::reference::ReferenceWindows::Of(frame).ShowTempBand(f.s);
    EXPECT_EQ(Values(bands->TDBGrid1, "TEMPBANDID"), c.bands);
    gui::session::CloseDocumentWindow(bands);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A season typed in the window, and one a profile of the Import names, join the case's calendar.
    const QString typed = "TYPED" + c.id;
    const QString imported = "SPRING" + c.id;
    ASSERT_TRUE(Type(*w->TDBGrid5, w->TDBGrid5->RowCount(), "SEASONID", typed));
    ASSERT_TRUE(w->TDBGrid5->CommitPendingRow()) << Told();
    ImportTypes(types,
                ProfileText({"CUSTOMERID", "TARIFFID", "DAYTYPEID", "SEASONID", "TYPE", "TEMPBANDID"},
                            {"CI", "H1", "WD", imported, "B", "*"}),
                "COUNTRYID\tCUSTOMERID\tTARIFFID\r\nNO\tCI\tH1\r\n");
    // Calendar ids compared as the database compares them.
    EXPECT_EQ(Rows("SELECT UPPER(CALID) FROM SEASONDEF WHERE SEASONID IN ('" + typed + "', '" + imported + "')"),
              QStringList(2, c.calendar.toUpper()))
        << Told();
  }
}

// Windows that follow the case list its rows and write nothing of the session: with every one of
// them open, each case made current is current as it was read, and the selection stays.
TEST_F(LibraryWindows, FollowingACaseWritesNothingOfTheSession) {
  gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(f.s);
  gui::enduses::EndUseHost::Of(frame).ShowEndUseTypes(f.s);
  gui::enduses::EndUseHost::Of(frame).ShowTotalGraph(f.s);
  gui::reference::ReferenceWindows::Of(frame).ShowCalendar(f.s);
  const auto selection = [this] {
    const auto& chosen = f.s.Selection;
    return QStringList{chosen.CurrentCustomerId, chosen.CurrentTariffId, chosen.CurrentEndUseId,
                       chosen.CurrentDaytypeId, chosen.CurrentSeasonId};
  };
  f.s.Selection.CurrentDaytypeId = "WD";
  f.s.Selection.CurrentSeasonId = "WINTER";
  const QStringList chosen = selection();
  for (const char* id : {"ABROAD", "QUARTER", "TEST"}) {
    SCOPED_TRACE(id);
    session::CurrentCase alone = f.s.Case;
    alone.CurrentCaseId = id;
    ASSERT_EQ(session::ReadCase(f.db(), f.prompter(), alone), session::kCaseRead);
    SetAsCurrentCase(id);
    EXPECT_TRUE(session::SameCase(f.s.Case, alone)) << f.s.Case.CurrentCalendarId.toStdString();
    EXPECT_EQ(selection(), chosen);
  }
}

// Every import and paste of a library window stores the rows that name no country under the
// country the window lists (a file without COUNTRYID, a line whose COUNTRYID is empty), or refuses
// them naming the line, as a grid's paste does. The temperature-band window lists the case it was
// opened on also after another is made current.
TEST_F(LibraryWindows, EveryImportAndPasteStoresUnderTheCountryTheWindowLists) {
  SetAsCurrentCase("ABROAD");
  FrmCustomerType* types = gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(f.s);
  FrmEnduseType* enduses = gui::enduses::EndUseHost::Of(frame).ShowEndUseTypes(f.s);
  gui::reference::FrmCalendar* calendar = gui::reference::ReferenceWindows::Of(frame).ShowCalendar(f.s);
  gui::reference::FrmTempBand* bands = gui::reference::ReferenceWindows::Of(frame).ShowTempBand(f.s);
  const auto paste = [this](QAction* command, const QString& text) {
    QApplication::clipboard()->setText(text);
    command->trigger();
  };
  const QString refused = "The pasted text cannot be stored: line 1, column COUNTRYID, value \"\".";
  struct Case {
    const char* command;
    std::function<void()> run;
    QString stored;  // the countries of the rows stored
    QStringList countries;
    QString told;  // the first message
  };
  const Case cases[] = {
      {"customer types: Import",
       [&] {
         ImportTypes(types,
                     ProfileText({"COUNTRYID", "CUSTOMERID", "TARIFFID", "DAYTYPEID", "SEASONID", "TYPE", "TEMPBANDID"},
                                 {"", "S1", "H1", "VD", "VINTER", "B", "*"}),
                     "CUSTOMERID\tTARIFFID\tNAME\r\nS1\tH1\tImported\r\n");
       },
       "SELECT COUNTRYID FROM TOTALLOADDATA WHERE CUSTOMERID = 'S1' UNION ALL "
       "SELECT COUNTRYID FROM TOTALLOADNAME WHERE CUSTOMERID = 'S1'",
       {"SE", "SE"},
       "1 records are updated in TOTALLOADDATA"},
      {"customer types: Paste",
       [&] { paste(types->MnuPaste, "COUNTRYID\tCUSTOMERID\tTARIFFID\tNAME\r\n\tS2\tH1\tPasted\r\n"); },
       "SELECT COUNTRYID FROM TOTALLOADNAME WHERE CUSTOMERID = 'S2'",
       {},
       refused},
      {"end uses: Paste",
       [&] { paste(enduses->MnuPaste, "COUNTRYID\tCUSTOMERID\tENDUSEID\tNAME\r\n\tCT\tLAMP\tLampa\r\n"); },
       "SELECT COUNTRYID FROM ENDUSENAME WHERE ENDUSEID = 'LAMP'",
       {"SE"},
       "1 records are updated in ENDUSENAME"},
      {"calendar: Import",
       [&] {
         const QString file = f.env.path("calendar.txt");
         session::WriteTextFile(file, "TableName: DAYTYPEDEF\r\nCOUNTRYID\tDAYTYPEID\tNAME\r\n\tHD\tHelgdag\r\n");
         f.prompter().answerFile(file);
         calendar->MnuImport->trigger();
       },
       "SELECT COUNTRYID FROM DAYTYPEDEF WHERE DAYTYPEID = 'HD'",
       {"SE"},
       "1 records are updated in DAYTYPEDEF"},
      {"temperature bands, after a case of another country is made current: Paste",
       [&] {
         SetAsCurrentCase("TEST");
         paste(bands->MnuPaste,
               "COUNTRYID\tCALID\tSEASONID\tTEMPBANDID\tTLOW\tTHIGH\tTYPICALTEMP\r\n\tSECAL\t*\tB9\t-50\t50\t0\r\n");
       },
       "SELECT COUNTRYID FROM TEMPBAND WHERE TEMPBANDID = 'B9'",
       {},
       refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    f.prompter().clearLog();
    c.run();
    EXPECT_EQ(Rows(c.stored), c.countries) << Told();
    EXPECT_TRUE(f.prompter().messages().value(0).startsWith(c.told)) << Told();
  }
}

}  // namespace
}  // namespace kw::test
