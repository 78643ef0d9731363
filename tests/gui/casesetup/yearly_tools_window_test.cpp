// The yearly-energy tools of the customer connection window driven offscreen: the import of a
// yearly-energy file, the prognosis, the household lines with their table, and the temperature
// correction with its graphs.
#include <QApplication>
#include <QClipboard>
#include <QFile>

#include "case_windows_fixture.h"
#include "gui/casesetup/frm_customer_connection.h"
#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "yearly_fixture.h"

using kw::gui::casesetup::FrmCustomerConnection;

namespace kw::test {

namespace {

// Fixture for the yearly-energy tools of the customer connection window, with helpers to open it,
// write import files and find the graph windows it opens.
class YearlyToolsTest : public CaseWindowsTest {
 protected:
  FrmCustomerConnection* Open() { return windows().ShowCustomerConnection(env.session); }
  // Writes the file under the test's folder; a failed open is recorded as a test failure, but the
  // path is still returned.
  QString WriteFile(const QString& name, const QByteArray& text) {
    const QString p = env.path(name);
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return p;
  }
  // Every graph window under the frame, including those left open by an earlier click.
  QList<gui::common::FrmGraph*> Graphs() { return frame.findChildren<gui::common::FrmGraph*>(); }
};

}  // namespace

TEST_F(YearlyToolsTest, GenererImportsThePickedFileIntoTheGrid) {
  Start();
  FrmCustomerConnection* w = Open();
  // The first line holds the descriptions and the second the customer ids, followed by one line
  // per year; two columns over two years give the grid's 4 rows.
  const QString good =
      WriteFile("good.txt", "Year\tBlokk\tRekkehus\r\nId\t101\t103\r\n2003\t1.5\t2\r\n2004\t2.5\t3\r\n");
  const QString bad = WriteFile("bad.txt", "Year\tBlokk\r\nId\t101\r\n2005\t1\r\n2006\tnine\r\n");
  // The prompter hands this path to the next file dialog that the window opens.
  env.prompter.answerFile(good);
  w->Generer->click();
  EXPECT_EQ(env.prompter.fileRequests.at(0).title, "Import Quelmo data");
  gui::session::DataGrid& g = *w->TDBGrid1;
  ASSERT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.Value(1, "DESCRIPTION").toString(), "Rekkehus");
  EXPECT_EQ(g.Value(3, "YEAR").toString(), "2004");
  // The footer sums the energies: 1.5 + 2 + 2.5 + 3 = 9.000.
  EXPECT_EQ(w->TDBGrid1->ColumnFooterText(g.ColumnIndex("ENERGY")), "9.000");

  env.prompter.answerFile(bad);
  w->Generer->click();
  EXPECT_EQ(env.prompter.messages(),
            QStringList{"Line 4, cell 2 is no number: \"nine\".\nNothing of the file is imported."});
  // The bad file imports nothing, so the four rows from the good file stay.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM CUSTOMERALLOCATION"), QStringList{"4"});
}

TEST_F(YearlyToolsTest, PrognosisWritesTheCasePrognAndLeavesTheGrid) {
  Start();
  // Two lines of one customer, in 2000 and 2001, with numbers 10 and 20.
  for (const auto& [lineNo, year, number] : {std::tuple{1, "2000", 10.0}, std::tuple{2, "2001", 20.0}})
    AddRow(db(), "CUSTOMERALLOCATION",
           {{"COUNTRYID", "NO"},
            {"CASEID", "TWO"},
            {"LINENO", lineNo},
            {"YEAR", year},
            {"DESCRIPTION", "Blokk"},
            {"CUSTOMERID", "101"},
            {"TARIFFID", "T1"},
            {"LEVELID", 5},
            {"ENERGY", 1.0},
            {"NUMBER", number}});
  FrmCustomerConnection* w = Open();
  w->Prognosis->click();
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  // The prognosis goes under case PROGN, starting at 2002, the year after the last line.
  EXPECT_EQ(Rows("SELECT YEAR, NUMBER FROM CUSTOMERALLOCATION WHERE CASEID = 'PROGN' ORDER BY LINENO").value(0),
            "2002|40");
  // The grid keeps showing only case TWO's two lines.
  EXPECT_EQ(w->TDBGrid1->RowCount(), 2);
}

TEST_F(YearlyToolsTest, AutoAppendsTheHouseholdLinesAndShowsTheirTable) {
  Start();
  // A calendar, the 1993 temperatures and four flat customer types, whose ids the household lines
  // are drawn from.
  AddOneLoadTypeCalendar(db(), "STANDARD", 0);
  AddYearTemperatures(db(), "1870", 1993, std::vector<float>(12, 3.0f));
  for (const char* id : {"101", "102", "103", "HytteUV"}) AddFlatCustomerType(db(), id, "H4", 1, -0.05f, 24);
  FrmCustomerConnection* w = Open();
  w->AutoStatistikk->click();
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  // The household lines are written to the table, and their summary is put on the clipboard.
  EXPECT_EQ(w->TDBGrid1->RowCount(), 48);
  const QString table = QApplication::clipboard()->text();
  EXPECT_TRUE(table.startsWith("Årstall\tSum\tBlokk\tEnebolig\tRekkehus\tHytte\r\n1993\t32781\t "))
      << table.toStdString();
  EXPECT_NE(gui::common::SpreadsheetHost::Of(frame).Window(), nullptr);

  // The hidden "Auto andre" shows its table in the spreadsheet window and writes nothing.
  w->AutoAndre->click();
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Årstall\tSum\tBlokk\tEnebolig\tRekkehus\r\n1983\t"));
  EXPECT_NE(gui::common::SpreadsheetHost::Of(frame).Window(), nullptr);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM CUSTOMERALLOCATION"), QStringList{"48"});
}

TEST_F(YearlyToolsTest, TemperatureCorrectionHandlesEveryShownLineAndDrawsThreeGraphs) {
  Start();
  FrmCustomerConnection* w = Open();
  w->cTempCorr->click();
  // With an empty grid there is nothing to correct, and the click only gives this message.
  EXPECT_EQ(env.prompter.messages(), QStringList{"Please select some rows from the grid first."});
  Close(w);
  // Clears the log so that the emptiness check further down sees only the second run.
  env.prompter.clearLog();

  AddOneLoadTypeCalendar(db(), "STANDARD", 0);
  AddYearTemperatures(db(), "6910", 2001, {1, 2, 3, 4});
  AddFlatCustomerType(db(), "HOUSE", "T", 1, -0.1f, 24, {{"TOTALLOADCLASSID", "Bolig"}});
  for (const auto& [lineNo, year] : {std::pair{1, "2003"}, std::pair{2, "2004"}})
    AddRow(db(), "CUSTOMERALLOCATION",
           {{"COUNTRYID", "NO"},
            {"CASEID", "TWO"},
            {"LINENO", lineNo},
            {"YEAR", year},
            {"DESCRIPTION", "Hus"},
            {"CLIMATEID", "6910"},
            {"CUSTOMERID", "HOUSE"},
            {"TARIFFID", "T"},
            {"LEVELID", 5},
            {"ENERGY", 8.0},
            {"NUMBER", 0.0}});
  w = Open();
  // With no row selected every row the grid shows is handled: first those the filter leaves.
  TypeFilter(*w->TDBGrid1, "YEAR", "2004");
  w->cTempCorr->click();
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  EXPECT_EQ(Rows("SELECT LINENO, COALESCE(ENERGYTCORR, 0) > 0 FROM CUSTOMERALLOCATION ORDER BY LINENO"),
            (QStringList{"1|0", "2|1"}));
  // Closes the first run's graphs so that Graphs() further down finds only the three from the
  // second run.
  for (gui::common::FrmGraph* graph : Graphs()) Close(graph);
  // Clearing the filter shows both lines again, so the second click handles both.
  TypeFilter(*w->TDBGrid1, "YEAR", "");
  w->cTempCorr->click();
  gui::session::DataGrid& g = *w->TDBGrid1;
  for (int r = 0; r < 2; ++r) EXPECT_GT(g.Value(r, "ENERGYTCORR").toDouble(), 0) << r;
  EXPECT_NE(g.ColumnFooterText(g.ColumnIndex("ENERGYTCORR")), ".000");
  QStringList titles;
  for (gui::common::FrmGraph* graph : Graphs()) {
    titles << graph->plot().Title;
    // Each graph has one point per line: two.
    EXPECT_EQ(graph->plot().PointCount, 2);
  }
  // Sorted so that the test does not depend on the order in which the windows are found.
  titles.sort();
  EXPECT_EQ(titles, (QStringList{"Formålsfordelt nyttiggjort el.forbruk", "Registrert nyttiggjort el.forbruk",
                                 "Temperaturkorrigert nyttiggjort el.forbruk"}));
}

}  // namespace kw::test
