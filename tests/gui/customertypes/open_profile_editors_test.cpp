// The two profile editors left open while the user works elsewhere: another case made current (of
// quarter hours, of another country) and analyses of the type they show. Each editor keeps the
// resolution and the country it shows, stores its rows there whole, and shows again what an
// analysis stored.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QSqlQuery>
#include <map>
#include <tuple>

#include "../../core/customertypes/customertypes_fixture.h"
#include "analysis_fixture.h"
#include "customertypes/profile_rows.h"
#include "enduses/enduse_text.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/casesetup/case_setup_windows.h"
#include "gui/casesetup/frm_casedef.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/customertypes/frm_customer_type.h"
#include "gui/customertypes/frm_total_load.h"
#include "gui/enduses/enduse_host.h"
#include "gui/enduses/frm_enduse.h"
#include "gui/enduses/frm_enduse_type.h"
#include "gui/session/frm_startup.h"
#include "model/resample.h"
#include "session/text.h"
#include "session/text_file.h"
#include "window_steps.h"

namespace kw::test {
namespace {

using customertypes::ProfileTable;
using gui::session::DataGrid;

constexpr int kFirstInterval = 6;

// Hourly ramps from 1 (the type CT/H1) and from 100 (its end use HEAT) for the working day in
// winter, and a curve of each at quarter hours; the cases TEST (hourly), QUARTER (of quarter hours)
// and ABROAD (of country SE), all of the calendar CAL.
class OpenProfileEditors : public ::testing::Test {
 protected:
  OpenProfileEditors() {
    f.metered().close();
    f.s.MeteredLoadDbPath = f.meteredPath;
    for (const char* plane : {"A", "B", "S"}) AddRow(f.db(), "DATATYPE", {{"DATATYPEID", plane}, {"NAME", plane}});
    f.addTotalloadName("CT", "H1", {{"DATABASE", f.meteredPath}, {"Calendar", "CAL"}});
    AddRow(f.db(), "ENDUSENAME",
           {{"COUNTRYID", "NO"},
            {"CUSTOMERID", "CT"},
            {"ENDUSEID", "HEAT"},
            {"DATABASE", f.meteredPath},
            {"Calendar", "CAL"}});
    AddRow(f.db(), "CUSTENDUSE", {{"CUSTOMERID", "CT"}, {"ENDUSEID", "HEAT"}, {"MULTIPLE", 1}, {"ENERGY", 0}});
    f.addProfile("CT", "H1", "WD", "WINTER", "*", "B", Ramp(24, 1, 1));
    f.addProfile("CT", "H1", "WD", "WINTER", "*", "S", Ramp(96, 0, 0.2f));
    f.addEnduseProfile("HEAT", "CT", "WD", "WINTER", "*", "B", Ramp(24, 100, 10));
    f.addEnduseProfile("HEAT", "CT", "WD", "WINTER", "*", "S", Ramp(96, 0, 1));
    for (const auto& [id, country, minutes] : {std::tuple{"QUARTER", "NO", 15}, std::tuple{"ABROAD", "SE", 60}}) {
      TestEnv::addCase(f.db(), id,
                       {{"COUNTRYID", country},
                        {"CALID", "CAL"},
                        {"CLIMATEID", "C1"},
                        {"GRIDID", id},
                        {"YEAR", 2005},
                        {"NOOFDAYS", 365},
                        {"INTEGRATIONPERIOD", minutes}});
    }
    f.s.Selection.CurrentCustomerId = "CT";
    f.s.Selection.CurrentTariffId = "H1";
    f.s.Selection.CurrentEndUseId = "HEAT";
    f.s.Selection.CurrentMultiple = 1;
    types = gui::customertypes::CustomerTypeHost::Of(frame).ShowProfileEditor(f.s, "###0.00");
    enduses = gui::enduses::EndUseHost::Of(frame).ShowProfileEditor(f.s);
    f.prompter().clearLog();
  }

  void SetAsCurrentCase(const QString& caseId) { test::SetAsCurrentCase(frame, f.s, caseId); }

  // The grid row of a plane letter.
  static int RowOf(DataGrid* g, const QString& plane) {
    for (int r = 0; r < g->RowCount(); ++r)
      if (g->Text(r, g->ColumnIndex("TYPE")) == plane) return r;
    ADD_FAILURE() << plane.toStdString();
    return -1;
  }
  // Types a value into an interval of a plane's row and leaves the row.
  static void Edit(DataGrid* g, const QString& plane, int interval, const QString& value) {
    ASSERT_TRUE(g->SetText(RowOf(g, plane), kFirstInterval + interval, value));
    ASSERT_TRUE(g->CommitPendingRow());
  }
  // Every stored curve of a profile table, any country: its keys and its values as stored.
  std::map<QString, std::vector<float>> Stored(const ProfileTable& table) {
    std::map<QString, std::vector<float>> out;
    customertypes::ForEachStoredProfile(f.s, table, {},
                                        [&](const customertypes::ProfileKeys& keys, const std::vector<float>* curve) {
                                          out[keys.Text()] = curve ? *curve : std::vector<float>{};
                                        });
    return out;
  }
  static std::vector<float> With(std::vector<float> curve, const std::map<int, float>& values) {
    for (const auto& [i, v] : values) curve[static_cast<size_t>(i)] = v;
    return curve;
  }
  std::string Told() const { return f.env.prompter.texts().join("\n").toStdString(); }

  AnalysisFixture f;
  gui::session::FrmStartup frame{f.s};
  gui::customertypes::frmTotalLoad* types = nullptr;
  gui::enduses::frmEndUse* enduses = nullptr;
};

// Quarter hours made current, then a case of another country: an edit in either editor stores
// the hourly row it shows, whole, under the country it shows, and tells of nothing deleted; the
// quarter-hour rows stay as stored; every grid shows what is stored.
TEST_F(OpenProfileEditors, StoreTheirRowsAtTheResolutionAndUnderTheCountryTheyShow) {
  DataGrid* t = types->TDBGrid1;
  DataGrid* e = enduses->TDBGRID6;
  std::vector<float> typeCurve = Ramp(24, 1, 1);
  std::vector<float> endUseCurve = Ramp(24, 100, 10);
  int hour = 0;
  for (const char* caseId : {"QUARTER", "ABROAD"}) {
    SCOPED_TRACE(caseId);
    SetAsCurrentCase(caseId);
    Edit(t, "B", hour, "7");
    Edit(e, "B", hour, "70");
    typeCurve[static_cast<size_t>(hour)] = 7;
    endUseCurve[static_cast<size_t>(hour)] = 70;
    EXPECT_TRUE(f.prompter().log.empty()) << Told();

    const auto typeRows = Stored(customertypes::TotalLoadTable());
    const auto endUseRows = Stored(enduses::EndUseTable());
    ASSERT_EQ(typeRows.size(), 2u);
    ASSERT_EQ(endUseRows.size(), 2u);
    ExpectCurve(typeRows.at("NO/CT/H1/WD/WINTER/B/*"), typeCurve);
    ExpectCurve(typeRows.at("NO/CT/H1/WD/WINTER/S/*"), Ramp(96, 0, 0.2f));
    // Packed to 16 bits, a curve of some hundred watts keeps hundredths.
    ExpectCurve(endUseRows.at("NO/HEAT/CT/WD/WINTER/B/*"), endUseCurve, 0.01f);
    ExpectCurve(endUseRows.at("NO/HEAT/CT/WD/WINTER/S/*"), Ramp(96, 0, 1), 0.01f);

    for (DataGrid* g : {t, e}) {
      EXPECT_EQ(g->ColumnCount(), kFirstInterval + 24);
      EXPECT_EQ(g->RowCount(), 2);
    }
    EXPECT_EQ(t->Text(RowOf(t, "B"), kFirstInterval + hour), "7.00");
    EXPECT_EQ(e->Text(RowOf(e, "B"), kFirstInterval + hour), "70");
    // The quarter-hour curve shows the mean of each hour.
    EXPECT_EQ(t->Text(RowOf(t, "S"), kFirstInterval + 1), "1.10");
    ++hour;
  }

  // Read back at either resolution, the edited hourly curve is its power hour by hour.
  const std::vector<float> stored = Stored(customertypes::TotalLoadTable()).at("NO/CT/H1/WD/WINTER/B/*");
  std::vector<float> hourly(24);
  std::vector<float> quarters(96);
  model::ResampleDay(stored, hourly);
  model::ResampleDay(stored, quarters);
  ExpectCurve(hourly, typeCurve);
  std::vector<float> repeated;
  for (const float v : typeCurve) repeated.insert(repeated.end(), 4, v);
  ExpectCurve(quarters, repeated);
}

// With a case of another country current, an editor's copy pastes back into the country it shows,
// and the end-use editor exports that country's rows.
TEST_F(OpenProfileEditors, KeepTheirCommandsToTheCountryTheyShow) {
  SetAsCurrentCase("ABROAD");
  const auto typeRows = Stored(customertypes::TotalLoadTable());
  const auto endUseRows = Stored(enduses::EndUseTable());
  for (QWidget* editor : std::initializer_list<QWidget*>{types, enduses}) {
    editor->findChild<QAction*>("MnuCopy")->trigger();
    f.prompter().answer(session::Button::No).answer(session::Button::Yes).answer(session::Button::Cancel);
    editor->findChild<QAction*>("MnuPaste")->trigger();
  }
  EXPECT_EQ(f.prompter().messages(),
            (QStringList{"2 records are updated in TOTALLOADDATA", "2 records are updated in ENDUSEDATA"}));
  EXPECT_EQ(Stored(customertypes::TotalLoadTable()), typeRows);
  EXPECT_EQ(Stored(enduses::EndUseTable()), endUseRows);

  const QString path = f.env.path("enduses.txt");
  f.prompter().answer(session::Button::Ok).answerFile(path);
  enduses->MnuExport->trigger();
  QStringList countries;
  for (const QString& line : session::ReadTextFile(path).split("\r\n", Qt::SkipEmptyParts).mid(1))
    countries << line.section('\t', 0, 0);
  EXPECT_EQ(countries, (QStringList{"NO", "NO"}));
}

// An analysis of the type an editor shows, in either mode, replaces its rows: the editor shows the
// rows the analysis stored, an edit typed before it is stored first and replaced with the rest, and
// an edit afterwards keeps the analysis's values beside it.
TEST_F(OpenProfileEditors, ShowWhatAnAnalysisOfTheirTypeStored) {
  DataGrid* t = types->TDBGrid1;
  DataGrid* e = enduses->TDBGRID6;
  ASSERT_TRUE(t->SetText(RowOf(t, "B"), kFirstInterval, "7"));
  ASSERT_TRUE(e->SetText(RowOf(e, "B"), kFirstInterval, "70"));

  const auto answer = AnswerPeriodAfter(AnalysisFixture::First, 6);
  gui::customertypes::FrmCustomerType* typeWindow =
      gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(f.s);
  typeWindow->ButtonClick(gui::customertypes::FrmCustomerType::kAnalyse, 0);
  gui::analysis::FrmAnalyseSCust* analysis = gui::analysis::AnalysisHost::Of(frame).Window();
  ASSERT_NE(analysis, nullptr);
  analysis->AskParameters = answer;
  f.prompter().answerText("2");
  analysis->Command5->click();
  analysis->MenuExit();

  gui::enduses::FrmEnduseType* endUseWindow = gui::enduses::EndUseHost::Of(frame).ShowEndUseTypes(f.s);
  endUseWindow->ButtonClick(gui::enduses::FrmEnduseType::kAnalyse, 0);
  analysis = gui::analysis::AnalysisHost::Of(frame).Window();
  ASSERT_NE(analysis, nullptr);
  analysis->AskParameters = answer;
  f.prompter().answerText("2");
  analysis->Command5->click();
  analysis->MenuExit();

  // Only the mild band has results of two customers.
  const auto typeRows = Stored(customertypes::TotalLoadTable());
  const auto endUseRows = Stored(enduses::EndUseTable());
  ASSERT_EQ(typeRows.size(), 3u) << Told();
  ASSERT_EQ(endUseRows.size(), 3u) << Told();
  for (DataGrid* g : {t, e}) {
    g->CommitPendingRow();
    QStringList bands;
    for (int r = 0; r < g->RowCount(); ++r) bands << g->Text(r, g->ColumnIndex("TEMPBANDID"));
    EXPECT_EQ(bands, (QStringList{"MILD", "MILD", "MILD"}));
  }
  EXPECT_EQ(Stored(customertypes::TotalLoadTable()), typeRows);
  EXPECT_EQ(Stored(enduses::EndUseTable()), endUseRows);
  EXPECT_TRUE(f.prompter().messages().isEmpty()) << Told();

  Edit(t, "B", 5, "7");
  Edit(e, "B", 5, "70");
  ExpectCurve(Stored(customertypes::TotalLoadTable()).at("NO/CT/H1/WD/WINTER/B/MILD"),
              With(typeRows.at("NO/CT/H1/WD/WINTER/B/MILD"), {{5, 7}}));
  ExpectCurve(Stored(enduses::EndUseTable()).at("NO/HEAT/CT/WD/WINTER/B/MILD"),
              With(endUseRows.at("NO/HEAT/CT/WD/WINTER/B/MILD"), {{5, 70}}), 0.1f);
}

// An analysis of one type leaves the editors of other profiles of its country alone: the edits
// being typed there are not stored, and the user can still leave or cancel them.
TEST_F(OpenProfileEditors, AnAnalysisLeavesTheEditorsOfOtherProfilesAlone) {
  f.addTotalloadName("CX", "H1", {{"DATABASE", f.meteredPath}, {"Calendar", "CAL"}});
  f.addProfile("CX", "H1", "WD", "WINTER", "*", "B", Ramp(24, 1, 1));
  AddRow(f.db(), "ENDUSENAME",
         {{"COUNTRYID", "NO"}, {"CUSTOMERID", "CT"}, {"ENDUSEID", "LAMP"}, {"DATABASE", f.meteredPath}});
  AddRow(f.db(), "CUSTENDUSE", {{"CUSTOMERID", "CT"}, {"ENDUSEID", "LAMP"}, {"MULTIPLE", 1}, {"ENERGY", 0}});
  f.addEnduseProfile("LAMP", "CT", "WD", "WINTER", "*", "B", Ramp(24, 100, 10));
  for (QWidget* editor : std::initializer_list<QWidget*>{types, enduses}) gui::session::CloseDocumentWindow(editor);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  f.s.Selection.CurrentCustomerId = "CX";
  types = gui::customertypes::CustomerTypeHost::Of(frame).ShowProfileEditor(f.s, "###0.00");
  f.s.Selection.CurrentCustomerId = "CT";
  f.s.Selection.CurrentEndUseId = "LAMP";
  enduses = gui::enduses::EndUseHost::Of(frame).ShowProfileEditor(f.s);
  DataGrid* t = types->TDBGrid1;
  DataGrid* e = enduses->TDBGRID6;
  ASSERT_TRUE(t->SetText(RowOf(t, "B"), kFirstInterval, "7"));
  ASSERT_TRUE(e->SetText(RowOf(e, "B"), kFirstInterval, "70"));
  const auto typeRows = Stored(customertypes::TotalLoadTable());
  const auto endUseRows = Stored(enduses::EndUseTable());
  f.prompter().clearLog();

  const auto analyse = [&](DataGrid* list, const QString& column, const QString& id, auto* window, int button) {
    for (int r = 0; r < list->RowCount(); ++r) {
      if (session::TextOf(list->Value(r, column)) == id) window->ButtonClick(button, r);
    }
    gui::analysis::FrmAnalyseSCust* analysis = gui::analysis::AnalysisHost::Of(frame).Window();
    ASSERT_NE(analysis, nullptr);
    analysis->AskParameters = AnswerPeriodAfter(AnalysisFixture::First, 6);
    f.prompter().answerText("2");
    analysis->Command5->click();
    analysis->MenuExit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  gui::customertypes::FrmCustomerType* typeWindow =
      gui::customertypes::CustomerTypeHost::Of(frame).ShowCustomerTypes(f.s);
  analyse(typeWindow->TDBGrid1, "CUSTOMERID", "CT", typeWindow, gui::customertypes::FrmCustomerType::kAnalyse);
  f.s.Selection.CurrentCustomerId = "CT";
  gui::enduses::FrmEnduseType* endUseWindow = gui::enduses::EndUseHost::Of(frame).ShowEndUseTypes(f.s);
  analyse(endUseWindow->TDBGrid1, "ENDUSEID", "HEAT", endUseWindow, gui::enduses::FrmEnduseType::kAnalyse);

  const auto typesAfter = Stored(customertypes::TotalLoadTable());
  const auto endUsesAfter = Stored(enduses::EndUseTable());
  ASSERT_NE(typesAfter.at("NO/CT/H1/WD/WINTER/B/MILD"), std::vector<float>{}) << Told();
  ASSERT_NE(endUsesAfter.at("NO/HEAT/CT/WD/WINTER/B/MILD"), std::vector<float>{}) << Told();
  EXPECT_EQ(typesAfter.at("NO/CX/H1/WD/WINTER/B/*"), typeRows.at("NO/CX/H1/WD/WINTER/B/*"));
  EXPECT_EQ(endUsesAfter.at("NO/LAMP/CT/WD/WINTER/B/*"), endUseRows.at("NO/LAMP/CT/WD/WINTER/B/*"));
  // The edits stay as typed, not stored, and the rows were not read again under them.
  for (DataGrid* g : {t, e}) EXPECT_TRUE(g->HasUnsavedInput());
  EXPECT_EQ(t->Text(RowOf(t, "B"), kFirstInterval), "7.00");
  EXPECT_EQ(e->Text(RowOf(e, "B"), kFirstInterval), "70");
  EXPECT_TRUE(f.prompter().questions().isEmpty()) << Told();
}

}  // namespace
}  // namespace kw::test
