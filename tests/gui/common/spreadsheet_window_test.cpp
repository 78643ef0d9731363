/*
 * Drives the spreadsheet window offscreen through its host. The fixture puts a tab-separated table
 * of four rows and three columns on the clipboard before showing the window, because showing reads
 * the clipboard, so each test starts from that table. A second Show returns the window already
 * open and keeps its table. The tests cover layout, replace, copy, row and column deletion,
 * printing, graphing and closing, with the test prompter answering each question the window asks.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QSet>
#include <functional>

#include "fixtures.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/reports/frm_select_report.h"
#include "gui/reports/report_host.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "pdf_text.h"
#include "window_list.h"

using namespace kw::gui::common;
using kw::session::Button;
using kw::test::TestEnv;

namespace {

class SpreadsheetWindowTest : public ::testing::Test {
 protected:
  SpreadsheetWindowTest() {
    // Rows end in \r\n and cells are split on tabs. The first row "a b c" is row 0, so row 3 is "q
    // x x".
    QApplication::clipboard()->setText("a\tb\tc\r\nx\txx\tx\r\nx\ty\tz\r\nq\tx\tx\r\n");
    window = SpreadsheetHost::Of(frame).Show(env.session);
  }

  // Reads across the current column count, so after columns are deleted it returns fewer cells.
  QStringList row(int r) const {
    QStringList cells;
    for (int c = 0; c < window->Grid1->ColumnCount(); ++c) cells << window->Grid1->Text(r, c);
    return cells;
  }

  // Members initialise in declaration order, and frame takes env.session, so env must stay
  // declared before frame.
  TestEnv env;
  kw::gui::session::FrmStartup frame{env.session};
  FrmSpreadsheet* window = nullptr;
};

}  // namespace

TEST_F(SpreadsheetWindowTest, ShowsTheClipboardTable) {
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Spreadsheet");
  EXPECT_EQ(window->Grid1->RowCount(), 4);
  EXPECT_EQ(window->Grid1->ColumnCount(), 3);
  EXPECT_EQ(row(3), QStringList({"q", "x", "x"}));
  // The host keeps the same table as an array: cell (1,1) is the middle cell of the row "x xx x".
  EXPECT_EQ(SpreadsheetHost::Of(frame).SpreadsheetArray().Cell(1, 1), "xx");
  // Three columns at screen size 14: (14700 * 14 / 15 - 120) / 5 twips, held at 2000; column 0 three times that.
  EXPECT_EQ(window->Grid1->ColumnWidth(0), kw::gui::session::TwipsToPixels(6000, window));
  EXPECT_EQ(window->Grid1->ColumnWidth(2), kw::gui::session::TwipsToPixels(2000, window));
  // Showing it again brings the same window forward with its table.
  QApplication::clipboard()->setText("other");
  // The clipboard now holds "other", yet the row count stays 4: the table is read only when a
  // window is created.
  EXPECT_EQ(SpreadsheetHost::Of(frame).Show(env.session), window);
  EXPECT_EQ(window->Grid1->RowCount(), 4);
}

TEST_F(SpreadsheetWindowTest, OpensAtItsDesignSizeInDesktopFontsWithRowsForTheirFont) {
  using kw::gui::session::TwipsToPixels;
  // 10860 × 6420 twips, scaled by screen size 14 / layout size 15.
  EXPECT_EQ(window->size(), QSize(TwipsToPixels(10136, window), TwipsToPixels(5992, window)));
  EXPECT_EQ(window->font().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  EXPECT_TRUE(window->font().bold());
  QTableView* view = window->Grid1->view();
  EXPECT_EQ(view->font().pointSizeF(), 8.25);
  const int lineSpacing = QFontMetrics(view->font()).lineSpacing();
  EXPECT_GE(view->rowHeight(0), lineSpacing);
  // The row height must lie between the font's line spacing and six pixels more.
  EXPECT_LE(view->rowHeight(0), lineSpacing + 6) << "a row no taller than its text needs";
}

TEST_F(SpreadsheetWindowTest, ReplaceChangesOnlySelectedRows) {
  // Only rows 1 and 3 take part. Matching is on whole cell text: in row 1, "x xx x" becomes "X xx
  // X", and "xx" is left alone.
  window->Grid1->SelectRows({1, 3});
  window->MnuReplace->trigger();
  FrmReplace* dialog = SpreadsheetHost::Of(frame).ReplaceDialog();
  dialog->ReplaceFrom->setText("x");
  dialog->ReplaceTo->setText("X");
  dialog->Command1->click();
  EXPECT_EQ(row(1), QStringList({"X", "xx", "X"}));
  EXPECT_EQ(row(2), QStringList({"x", "y", "z"}));
  EXPECT_EQ(row(3), QStringList({"q", "X", "X"}));
  EXPECT_EQ(window->Grid1->SelBookmarks(), QList<int>({1, 3}));

  // With no row selected every row takes part and stays selected.
  window->Grid1->ClearSelection();
  // Calls Replace directly, without the dialog, to test the case where no row is selected.
  window->Replace("z", "Z");
  EXPECT_EQ(row(2), QStringList({"x", "y", "Z"}));
  EXPECT_EQ(window->Grid1->SelBookmarks().size(), 4);

  // The replace dialog counts as an edit: closing asks to copy; Cancel keeps the window.
  EXPECT_TRUE(window->TextAltered());
  env.prompter.answer(Button::Cancel);
  // Cancel makes close() return false, so the window stays open.
  EXPECT_FALSE(window->close());
  EXPECT_EQ(env.prompter.questions(), QStringList{"Do you want to copy edited text before exiting"});
}

TEST_F(SpreadsheetWindowTest, CtrlCInTheGridIsTheEditMenusCopy) {
  // SetText returns true for a valid cell and marks the window as altered.
  ASSERT_TRUE(window->Grid1->SetText(2, 2, "edited"));
  EXPECT_TRUE(window->TextAltered());
  window->Grid1->SelectRows({2});
  QApplication::clipboard()->clear();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(window->Grid1->view(), &press);
  // The copied row's cells are joined by tabs, with no line end after the last cell.
  EXPECT_EQ(QApplication::clipboard()->text(), "x\ty\tedited");
  // Copied: closing asks nothing.
  EXPECT_FALSE(window->TextAltered());
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(env.prompter.questions().isEmpty());
}

TEST_F(SpreadsheetWindowTest, DeleteColumnsAndRows) {
  // Selects columns 0 through 1. After Ok confirms, only column 2 is left, so row 1 reads "x".
  window->Grid1->SelectColumns(0, 1);
  env.prompter.answer(Button::Ok);
  window->Command4->click();
  EXPECT_EQ(env.prompter.questions(), QStringList{"Delete selected columns counting from : 0 up to column: 1"});
  EXPECT_EQ(window->Grid1->ColumnCount(), 1);
  EXPECT_EQ(row(1), QStringList{"x"});

  window->Grid1->SelectRows({0, 1});
  env.prompter.answer(Button::Ok);
  // With two rows selected the row count stays 4, even though an Ok answer is queued. After that,
  // a single selected row 0 is removed.
  window->Command5->click();
  EXPECT_EQ(window->Grid1->RowCount(), 4);
  window->Grid1->SelectRows({0});
  window->Command5->click();
  EXPECT_EQ(window->Grid1->RowCount(), 3);
  EXPECT_EQ(row(0), QStringList{"x"});
}

TEST_F(SpreadsheetWindowTest, PrintsToPdf) {
  const QString path = env.path("grid.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  // PrintTo returns true, and the PDF must have been written with a nonzero size.
  ASSERT_TRUE(window->Grid1->PrintTo(printer));
  EXPECT_GT(QFileInfo(path).size(), 0);
}

// Grids of the demo printed as the user prints them: every caption and cell text, which the screen
// shows whole, reaches the page whole. The "Input data" report has the case's long text in its head;
// the editors have captions of one line and of several, which the header shows one under the other.
TEST(GridPrint, EveryTextTheScreenShowsWholeIsPrintedWhole) {
  using kw::test::Opened;
  // Pairs a case name with an opener that returns the window holding a grid, or nullptr.
  const std::vector<std::pair<QString, std::function<QWidget*(Opened&)>>> windows = {
      {"Input data report",
       [](Opened& o) -> QWidget* {
         o.frame.mainWindow()->Command10->click();
         kw::gui::reports::FrmSelectReport* reports = kw::gui::reports::ReportHost::Of(o.frame).Window();
         // Returns nullptr when the report list did not open, and the ASSERT_NE below then fails
         // that case.
         if (!reports) return nullptr;
         reports->Command[0]->click();
         return SpreadsheetHost::Of(o.frame).Window();
       }},
      {"case-definition", [](Opened& o) { return kw::test::OpenProgramWindow(o, "case-definition"); }},
      {"temperature-bands", [](Opened& o) { return kw::test::OpenProgramWindow(o, "temperature-bands"); }},
  };
  for (const auto& [name, open] : windows) {
    SCOPED_TRACE(name.toStdString());
    // Each case starts a fresh session at the default screen font size, so windows do not carry
    // over between cases.
    Opened o(kw::test::DefaultScreenFontSize());
    ASSERT_TRUE(o.started);
    QWidget* window = open(o);
    ASSERT_NE(window, nullptr);
    auto* grid = window->findChild<kw::gui::session::DataGrid*>();
    ASSERT_NE(grid, nullptr);
    const QString path = o.env.path("grid.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(grid->PrintTo(printer));

    // simplified() trims and collapses runs of whitespace, so page text and cell text compare
    // equal despite spacing differences.
    QSet<QString> printed;
    for (const QStringList& page : kw::test::PdfPageTexts(path))
      for (const QString& text : page) printed.insert(text.simplified());
    QStringList texts;
    for (int c = 0; c < grid->ColumnCount(); ++c) {
      if (!grid->ColumnVisible(c)) continue;
      const QStringList lines = grid->Caption(c).split('\n');
      // A caption with several lines passes either as one joined line or line by line. For
      // example, "Energy\nkWh" is checked as "Energy kWh" if that was printed, and otherwise as
      // "Energy" and "kWh" separately.
      texts << (printed.contains(lines.join(' ').simplified()) ? QStringList{lines.join(' ')} : lines);
      for (int row = 0; row < grid->RowCount(); ++row) texts << grid->Text(row, c);
    }
    // Blank cells and captions leave nothing to find on the page, so they are dropped.
    texts.removeIf([](const QString& text) { return text.simplified().isEmpty(); });
    for (const QString& text : texts) EXPECT_TRUE(printed.contains(text.simplified())) << text.toStdString();
  }
}

TEST_F(SpreadsheetWindowTest, CloseGraphWindowsClosesSpreadsheetAndGraphs) {
  auto* graph = new QWidget;
  graph->setWindowTitle("Graph : Load");
  auto* editor = new QWidget;
  editor->setWindowTitle("Graph");
  frame.AddChild(graph);
  frame.AddChild(editor);
  // Closes the spreadsheet and "Graph : Load", but leaves the window titled just "Graph".
  kw::gui::session::CloseGraphWindows(env.prompter);
  // Closed windows are deleted later, so pending deferred deletes are flushed before the window
  // list is read.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(SpreadsheetHost::Of(frame).Window(), nullptr);
  QStringList open;
  for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList()) open << sub->windowTitle();
  EXPECT_EQ(open, QStringList{"Graph"});
}

TEST_F(SpreadsheetWindowTest, GraphDrawsTheTableInANewGraphWindow) {
  QApplication::clipboard()->setText("Hour\tLoad\tUpper\r\n1\t10\t12\r\n2\t14\t16\r\n3\t12\t13\r\n");
  // The window is closed and shown again so the new clipboard table is read. Showing an open
  // window would keep the old table.
  window->close();
  window = SpreadsheetHost::Of(frame).Show(env.session);
  window->MnuGraph->trigger();
  QStringList graphs;
  for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
    if (sub->widget() && sub->widget()->property("kwGraphWindow").toBool()) graphs << sub->widget()->windowTitle();
  ASSERT_EQ(graphs.size(), 1);
  EXPECT_TRUE(graphs[0].startsWith("Graph :")) << graphs[0].toStdString();
  EXPECT_EQ(env.session.Graph.GraphSource, "Spreadsheet");
}

TEST_F(SpreadsheetWindowTest, ExitClosesTheDocumentFrameWithTheWindow) {
  // Covers both the Command1 button and the Exit menu. Each pass shows the window anew, because
  // the previous pass deleted it.
  for (const auto& exit : {std::function<void()>([this] { window->Command1->click(); }),
                           std::function<void()>([this] { window->Exit->trigger(); })}) {
    window = SpreadsheetHost::Of(frame).Show(env.session);
    exit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Exiting must also remove the document frame from the MDI area, not just the window inside
    // it.
    EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(SpreadsheetHost::Of(frame).Window(), nullptr);
  }
}
