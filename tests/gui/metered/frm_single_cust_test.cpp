/*
 * Tests for the single-customer metered database window, FrmSingleCust, built on the
 * MeteredProgram fixture. Each test seeds a metered database, opens the window through p.open()
 * and drives its menus, buttons and grid. It then checks the grid texts, the window title, the
 * session settings and what the scripted prompter recorded. Answers to questions and file choices
 * are queued on the prompter before the action that asks for them. Then the action's dialogs are
 * answered in order without blocking.
 */
#include "gui/metered/frm_single_cust.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QStyle>

#include "gui/common/frm_graph.h"
#include "gui/session/form_helpers.h"
#include "metered_program.h"
#include "pdf_text.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/settings.h"

using kw::gui::metered::FrmSingleCust;
using kw::session::Button;
using kw::test::MeteredProgram;

namespace {

// Twenty-four hourly values of 1.0 make one day, so EVERY's 10 days give the graph 10 × 24 = 240
// points.
const std::vector<float> kDay(24, 1.0f);
// Every seeded day starts here, so EVERY's days run 1 to 10 January and its EndDate and tooltip
// read 2004-01-10.
const QDate kJan1(2004, 1, 1);

// EVERY metered on 1 to 10 January, HALF on five of those days, NONE on none; O'BRIEN for the
// filters.
void Customers(kw::session::Connection& db, bool byAlias) {
  // Stores the given alias only when the database keys days by alias, else -1. This lets one seed
  // serve both database kinds.
  const auto key = [byAlias](int alias) { return byAlias ? alias : -1; };
  kw::test::AddCustomer(db, "EVERY", key(3), {{"NAME", "Every day"}});
  kw::test::AddCustomer(db, "HALF", key(1), {{"NAME", "Half"}});
  kw::test::AddCustomer(db, "NONE", key(2), {{"NAME", "O'Brien"}});
  // The ids "10" and "100" share a prefix, which the filter cases use to tell prefix, exact and
  // wildcard matching apart.
  kw::test::AddCustomer(db, "10", key(4), {{"NAME", "Ten"}});
  kw::test::AddCustomer(db, "100", key(5), {{"NAME", "Hundred"}});
  // Ten consecutive days give EVERY a Count of 10 and a Quality of 100.00.
  kw::test::AddDays(db, "EVERY", key(3), kJan1, 10, kDay);
  // Offsets 0, 2, 4, 6 and 9 give HALF 5 days ending on 10 January. Five of the 10 days in that
  // span give the expected Quality of 50.00.
  for (const int d : {0, 2, 4, 6, 9}) kw::test::AddDays(db, "HALF", key(1), kJan1.addDays(d), 1, kDay);
}

// Passes byAlias both as the database kind and into Customers, so the stored keys match how the
// window reads the days.
MeteredProgram WithCustomers(bool byAlias) {
  return MeteredProgram(byAlias, 60, [byAlias](kw::session::Connection& db) { Customers(db, byAlias); });
}

// Looks the row up each time because sorting, grouping and filtering move rows. Returns -1 when
// the id is not shown.
int Row(const FrmSingleCust& w, const QString& id) {
  for (int r = 0; r < w.TDBGrid1->RowCount(); ++r) {
    if (w.TDBGrid1->Text(r, w.TDBGrid1->ColumnIndex("SINGLECUSTID")) == id) return r;
  }
  return -1;
}

}  // namespace

// Runs once per database kind. SCOPED_TRACE names the kind in any failure message.
TEST(FrmSingleCust, OpensTheDatabaseOfTheSettingsWithItsComputedColumnsEitherWay) {
  for (const bool byAlias : {true, false}) {
    SCOPED_TRACE(byAlias ? "alias" : "id");
    MeteredProgram p = WithCustomers(byAlias);
    FrmSingleCust& w = p.open();
    EXPECT_EQ(w.windowTitle(), "Single customer database: " + p.metered);
    EXPECT_EQ(w.Database().UsesAlias, byAlias);
    EXPECT_TRUE(p.env.session.RemoveEstimatedDays);
    EXPECT_TRUE(w.Database().column("METEREDDATA", "ESTIMATED"));
    EXPECT_TRUE(w.Label1->text().startsWith("SINGLE CUSTOMER FORM\nEdit and display data for single customer.\n"));
    const kw::gui::session::DataGrid& g = *w.TDBGrid1;
    // ASSERT rather than EXPECT, because every check below indexes columns from CountColumnIndex.
    ASSERT_GE(w.CountColumnIndex, 0);
    EXPECT_EQ(g.Caption(w.CountColumnIndex), "Count");
    EXPECT_EQ(g.Caption(w.CountColumnIndex + 1), "Quality");
    EXPECT_EQ(g.Caption(w.CountColumnIndex + 2), "EndDate");
    // The three computed columns must be the last ones in the grid.
    EXPECT_EQ(w.CountColumnIndex + 3, g.ColumnCount());
    // Listed by ALIAS where the days are keyed by it, else by SINGLECUSTID.
    EXPECT_EQ(MeteredProgram::ColumnTexts(g, g.ColumnIndex("SINGLECUSTID")),
              byAlias ? QStringList({"HALF", "NONE", "EVERY", "10", "100"})
                      : QStringList({"10", "100", "EVERY", "HALF", "NONE"}));
    // Rows are found by id because the listing order differs between the two kinds.
    const int every = Row(w, "EVERY"), half = Row(w, "HALF"), none = Row(w, "NONE");
    EXPECT_EQ(g.Text(every, w.CountColumnIndex), "10");
    EXPECT_EQ(g.Text(every, w.CountColumnIndex + 1), "100.00");
    EXPECT_EQ(g.Text(half, w.CountColumnIndex + 1), "50.00");
    EXPECT_EQ(g.Text(half, w.CountColumnIndex + 2), kw::session::GeneralDate(QDate(2004, 1, 10)));
    EXPECT_EQ(g.Text(none, w.CountColumnIndex), "0");
    EXPECT_EQ(g.Text(none, w.CountColumnIndex + 1), "0.00");
    // NONE has no days, so its EndDate shows the session's ZeroDate formatted like any other date.
    EXPECT_EQ(g.Text(none, w.CountColumnIndex + 2), kw::session::GeneralDate(kw::session::ZeroDate));
    const QModelIndex tipCell = g.view()->model()->index(every, 0);
    EXPECT_EQ(g.view()->model()->data(tipCell, Qt::ToolTipRole).toString(),
              "Data for customer EVERY registered from : " + kw::session::GeneralDate(kJan1) + " to " +
                  kw::session::GeneralDate(QDate(2004, 1, 10)));
    QWidget* cells = g.view()->viewport();
    // The grid's viewport style must show tooltips after 100 ms.
    EXPECT_EQ(cells->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, cells), 100) << "tips after 100 ms";
    // All computed cells of every row must come from a single read of the day data.
    EXPECT_EQ(w.DayReads(), 1) << "the computed cells were read in one query";
    // On failure, prints every recorded prompt so the unexpected message can be seen.
    EXPECT_TRUE(p.prompter.log.empty()) << p.prompter.texts().join("\n").toStdString();
  }
}

// Triggering the main window's menu while the form is open must reuse it, leaving exactly one
// FrmSingleCust subwindow.
TEST(FrmSingleCust, MainWindowOpensOneInstance) {
  MeteredProgram p = WithCustomers(true);
  FrmSingleCust& w = p.open();
  p.frame.mainWindow()->MnuSingleCustomers->trigger();
  EXPECT_EQ(p.host().SingleCust(), &w);
  int windows = 0;
  for (QMdiSubWindow* sub : p.frame.mdiArea()->subWindowList())
    windows += qobject_cast<FrmSingleCust*>(sub->widget()) != nullptr;
  EXPECT_EQ(windows, 1);
}

// Table-driven check of each action's object name, caption, visibility and enabled state.
TEST(FrmSingleCust, EveryCommandWithItsCaptionNameAndState) {
  MeteredProgram p;
  FrmSingleCust& w = p.open();
  struct Item {
    const char* name;
    const char* caption;
    bool visible;
    bool enabled;
  };
  const Item items[] = {{"MnuPrint", "Print", true, true},
                        {"MnuChangeDatabase", "Open single customer database", true, true},
                        {"MnuExport", "Export", true, true},
                        {"MnuExportPVE", "Export in PVE format", false, false},
                        {"MnuImport", "Import", true, true},
                        {"MnuImportTimeFile", "Import Hour file", true, true},
                        {"MnuImportGS2TS", "Import GS2 TimeSeries", true, true},
                        {"MnuImportMSCONS", "Import MSCONS", true, true},
                        {"MnuImportSmartreader", "Import Smartreader", true, true},
                        {"MnuImportHobo", "Import HOBO", true, true},
                        {"MnuImportTEE", "Import Tee files", false, false},
                        {"MnuImporteShapes", "Import eShapes", false, false},
                        {"MnuExit", "Exit", true, true},
                        {"MnuUpdate", "Update", true, true},
                        {"MnuCopy", "Copy", true, true},
                        {"MnuCopyData", "Copy data", true, true},
                        {"MnuFindEstimatedDays", "Mark estimated Days", true, true},
                        {"MnuAnnualGraph", "Energy demand per day", true, true},
                        // A hidden item says it is disabled, whatever it was set to.
                        {"MnuIntensityGraph", "IntensityGraph", false, false},
                        {"MnuWeeklyAverageProfiles", "Weekly average profiles", true, true},
                        {"MnuSjekkStyring", "SjekkStyring", false, false},
                        {"MnuLesVestruneKIS", "ReadCisData", false, false},
                        {"MnuUpdateMVS", "Update from MVS file", false, false}};
  for (const Item& i : items) {
    const QAction* a = w.findChild<QAction*>(i.name);
    ASSERT_NE(a, nullptr) << i.name;
    EXPECT_EQ(a->text(), i.caption) << i.name;
    EXPECT_EQ(a->isVisible(), i.visible) << i.name;
    EXPECT_EQ(a->isEnabled(), i.enabled) << i.name;
  }
  EXPECT_EQ(w.MnuUpdate->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_TRUE(w.MnuCopy->isChecked());
  QStringList menus;
  for (const QAction* a : w.menuBar->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"File", "Edit", "Graph", "Statistics", "Quality", "Windows"}));
  // Buttons are checked with isHidden, which reflects their own flag and not whether the window is
  // on screen.
  for (QPushButton* shown : {w.Command1, w.Command2, w.Command11, w.Command3}) EXPECT_FALSE(shown->isHidden());
  for (QPushButton* hidden : {w.Command7, w.Command6, w.Command10, w.Command4, w.Command5})
    EXPECT_TRUE(hidden->isHidden()) << hidden->text().toStdString();
  EXPECT_TRUE(w.Text2->isHidden());
  EXPECT_TRUE(w.Frame2->isHidden());
  // The date picker starts at 27 December 2004.
  EXPECT_EQ(w.DTPicker1->date(), QDate(2004, 12, 27));

  // While long work runs, deleting, switching and closing wait.
  {
    // The guard marks the session busy with an import only inside this scope. The checks after the
    // block show the commands re-enabled once it ends.
    const kw::session::BusyGuard busy(p.env.session.Busy, kw::session::kTaskImport);
    EXPECT_FALSE(w.MnuChangeDatabase->isEnabled());
    EXPECT_FALSE(w.MnuImport->isEnabled());
    EXPECT_FALSE(w.MnuImportHobo->isEnabled());
    EXPECT_FALSE(w.Command3->isEnabled());
    EXPECT_FALSE(w.Command1->isEnabled());
  }
  EXPECT_TRUE(w.MnuChangeDatabase->isEnabled());
  EXPECT_TRUE(w.Command3->isEnabled());
}

// Only a file that opens successfully may change the title, the saved path and the recent list.
TEST(FrmSingleCust, SwitchIsSavedAndListedOnlyWhenTheNewFileOpened) {
  MeteredProgram p = WithCustomers(true);
  FrmSingleCust& w = p.open();
  // Created with the flag false, which the UsesAlias false checked after the switch depends on.
  const QString second = kw::test::NewMeteredDatabase(p.env, "second.db", false);
  {
    kw::session::Connection db;
    db.open(second);
    kw::test::AddCustomer(db, "OTHER", -1);
  }
  // A plain file with text in it, which must fail to open as a database.
  QFile damaged(p.env.path("damaged.db"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("not a database");
  damaged.close();
  // Typing and then clearing the filter leaves all five rows shown for the unchanged checks.
  MeteredProgram::TypeFilter(*w.TDBGrid1, w.TDBGrid1->ColumnIndex("SINGLECUSTID"), "O");

  // Checks that the window still shows the first database: same title, same saved path, no recent
  // entry, five rows, and a working UpdateGrid.
  const auto unchanged = [&] {
    EXPECT_EQ(w.windowTitle(), "Single customer database: " + p.metered);
    EXPECT_EQ(p.env.session.MeteredLoadDbPath, p.metered);
    EXPECT_FALSE(w.mnuRecentFile[0]->isVisible());
    EXPECT_EQ(w.TDBGrid1->RowCount(), 5);
    w.UpdateGrid();  // the old database still answers
    EXPECT_EQ(w.TDBGrid1->RowCount(), 5);
  };
  MeteredProgram::TypeFilter(*w.TDBGrid1, w.TDBGrid1->ColumnIndex("SINGLECUSTID"), "");
  // A cancelled question, a cancelled file choice, a damaged file.
  p.prompter.answer(Button::Cancel);
  w.MnuChangeDatabase->trigger();
  // The question's text is prefixed with the current database path.
  EXPECT_EQ(p.prompter.questions().back(), " Name of current database file is:" + p.metered);
  unchanged();
  // Ok to the question and then a cancelled file choice.
  p.prompter.answer(Button::Ok).cancel();
  w.MnuChangeDatabase->trigger();
  unchanged();
  // The damaged file is chosen and fails to open, and the window must stay as it was.
  p.prompter.answer(Button::Ok).answerFile(damaged.fileName()).cancel();
  w.MnuChangeDatabase->trigger();
  unchanged();

  // The filter is typed again so the successful switch can be shown to keep it.
  MeteredProgram::TypeFilter(*w.TDBGrid1, w.TDBGrid1->ColumnIndex("SINGLECUSTID"), "O");
  p.prompter.answer(Button::Ok).answerFile(second);
  w.MnuChangeDatabase->trigger();
  EXPECT_EQ(w.windowTitle(), "Single customer database: " + second);
  EXPECT_FALSE(w.Database().UsesAlias);
  // The first listed entry is slot 1; slot 0 stayed hidden in the unchanged checks.
  EXPECT_EQ(w.mnuRecentFile[1]->text(), second);
  EXPECT_TRUE(w.mnuRecentFile[1]->isVisible());
  EXPECT_EQ(w.TDBGrid1->FilterText(w.TDBGrid1->ColumnIndex("SINGLECUSTID")), "O") << "the filter stays typed";
  EXPECT_EQ(MeteredProgram::ColumnTexts(*w.TDBGrid1, w.TDBGrid1->ColumnIndex("SINGLECUSTID")), QStringList{"OTHER"});
  // The subwindow is maximized after the switch.
  EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(w.parentWidget())->isMaximized());
  // A fresh session that reads the same ini file proves the new path was written to the settings,
  // not only held in memory.
  kw::session::Session fresh(p.prompter);
  fresh.IniPath = p.env.session.IniPath;
  kw::session::ReadRemainingSettings(fresh);
  EXPECT_EQ(fresh.MeteredLoadDbPath, second);

  // Closing and opening again opens the database switched to.
  ASSERT_TRUE(kw::gui::session::CloseDocumentWindow(&w));
  // Closing the window must also close its database.
  EXPECT_FALSE(w.Database().isOpen());
  // Lets deferred deletion of the closed subwindow run before the form is opened again.
  QApplication::processEvents();
  EXPECT_EQ(p.open().windowTitle(), "Single customer database: " + second);
}

TEST(FrmSingleCust, RecentListKeepsFourNewestFirstAndOpensWithoutAsking) {
  MeteredProgram p = WithCustomers(true);
  FrmSingleCust& w = p.open();
  QStringList files;
  // Five files go into four slots, so the oldest, files[0], drops out.
  for (int i = 1; i <= 5; ++i) {
    files << kw::test::NewMeteredDatabase(p.env, QString("m%1.db").arg(i), true);
    w.UpdateFileMenu(files.last());
  }
  // files[2] is already listed, so it keeps its place. Slots 1 to 4 end up holding files[4],
  // files[3], files[2] and files[1], which is files[5 - n].
  w.UpdateFileMenu(files[2]);  // listed already: keeps its place
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(w.mnuRecentFile[n]->text(), files[5 - n]);
  p.prompter.clearLog();
  // Slot 3 holds files[2]. Opening from the list must ask nothing.
  w.mnuRecentFile[3]->trigger();
  EXPECT_TRUE(p.prompter.log.empty());
  EXPECT_EQ(w.windowTitle(), "Single customer database: " + files[2]);
  EXPECT_EQ(w.mnuRecentFile[3]->text(), files[2]) << "opening from the list does not move it";
}

TEST(FrmSingleCust, FilterBarCases) {
  MeteredProgram p = WithCustomers(true);
  FrmSingleCust& w = p.open();
  kw::gui::session::DataGrid& g = *w.TDBGrid1;
  const int id = g.ColumnIndex("SINGLECUSTID");
  const int name = g.ColumnIndex("NAME");
  const auto ids = [&] {
    QStringList out = MeteredProgram::ColumnTexts(g, id);
    out.sort();
    return out;
  };
  struct Case {
    QString idText, nameText;
    QStringList expected;
  };
  // "10" matches both ids by prefix, while the trailing space in "10 " makes it exact. "*" is a
  // wildcard. Name filters ignore case and accept an apostrophe. Filters in two columns combine,
  // so "E" together with "Half" matches nothing.
  const Case cases[] = {{"10", "", {"10", "100"}}, {"10 ", "", {"10"}},   {"1*0", "", {"10", "100"}},
                        {"*0", "", {"10", "100"}}, {"", "O'B", {"NONE"}}, {"", "o'brien ", {"NONE"}},
                        {"E", "Every", {"EVERY"}}, {"E", "Half", {}}};
  for (const Case& c : cases) {
    MeteredProgram::TypeFilter(g, id, c.idText);
    MeteredProgram::TypeFilter(g, name, c.nameText);
    EXPECT_EQ(ids(), c.expected) << c.idText.toStdString() << " / " << c.nameText.toStdString();
  }
  EXPECT_TRUE(p.prompter.log.empty());
  // A filter under a computed column cannot be applied: said, and every filter text is cleared.
  MeteredProgram::TypeFilter(g, w.CountColumnIndex, "10");
  EXPECT_EQ(p.prompter.messages(), QStringList{"Kwentra:\nThe column 'Count' has no field to filter on."});
  for (int c = 0; c < g.ColumnCount(); ++c) EXPECT_TRUE(g.FilterText(c).isEmpty());
  EXPECT_EQ(g.RowCount(), 5);
}

TEST(FrmSingleCust, DeleteSelectedDataRemovesTheDaysAndKeepsTheRegister) {
  MeteredProgram p = WithCustomers(true);
  FrmSingleCust& w = p.open();
  kw::gui::session::DataGrid& g = *w.TDBGrid1;
  // Selects two customers. The first click is answered No and must delete nothing.
  g.SelectRows({Row(w, "EVERY"), Row(w, "HALF")});
  p.prompter.answer(Button::No);
  w.Command3->click();
  EXPECT_EQ(g.Text(Row(w, "EVERY"), w.CountColumnIndex), "10");
  g.SelectRows({Row(w, "EVERY"), Row(w, "HALF")});
  p.prompter.answer(Button::Yes);
  w.Command3->click();
  // The 15 deleted records are EVERY's 10 days plus HALF's 5.
  EXPECT_EQ(p.prompter.messages(), QStringList{" 15 day records deleted."});
  // Only day records go; all five register rows remain.
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.Text(Row(w, "EVERY"), w.CountColumnIndex), "0");
  EXPECT_EQ(w.Database().scalar("SELECT COUNT(*) FROM METEREDDATA").toInt(), 0);
  // The grid's delete key asks before it deletes register rows.
  g.SelectRows({Row(w, "NONE")});
  p.prompter.answer(Button::No);
  // The delete key is sent to the grid view. Answered No, it keeps the row.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(g.view(), &del);
  EXPECT_EQ(g.RowCount(), 5);
  // Three questions were asked: two from Command3 and one from the delete key.
  EXPECT_EQ(p.prompter.questions().size(), 3);
}

TEST(FrmSingleCust, GridCommandsOnTheCurrentCustomer) {
  MeteredProgram p = WithCustomers(true);
  FrmSingleCust& w = p.open();
  kw::gui::session::DataGrid& g = *w.TDBGrid1;
  // Makes EVERY the current row, which the commands below act on.
  g.SetCurrentCell(Row(w, "EVERY"), 0);

  w.ShowRowText();
  EXPECT_EQ(p.prompter.messages().back(),
            "Data for customer EVERY registered from : " + kw::session::GeneralDate(kJan1) + " to " +
                kw::session::GeneralDate(QDate(2004, 1, 10)));
  // A double click opens one graph window plotting EVERY's 10 × 24 = 240 values.
  emit g.view()->doubleClicked(g.view()->model()->index(Row(w, "EVERY"), 0));
  const auto graphs = p.frame.findChildren<kw::gui::common::FrmGraph*>();
  ASSERT_EQ(graphs.size(), 1);
  EXPECT_EQ(graphs.front()->plot().PointCount, 240);
  EXPECT_EQ(graphs.front()->windowTitle(), "Graph :Metered load for id: EVERY");

  w.Copy();
  // The clipboard text uses CRLF line ends and tab-separated cells, with a header row of field
  // names followed by the computed column captions.
  const QStringList lines = QApplication::clipboard()->text().split("\r\n");
  EXPECT_TRUE(lines.front().startsWith("SINGLECUSTID\tALIAS\tNAME")) << lines.front().toStdString();
  EXPECT_TRUE(lines.front().endsWith("Count\tQuality\tEndDate"));
  QPrinter pdf;
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(p.env.path("customers.pdf"));
  EXPECT_TRUE(w.PrintTo(pdf));
  // The third printed header line reads "Case definition".
  EXPECT_EQ(g.PrintSettings().headerLines.at(2), "Case definition");

  // Show metered load: the day editor lists the current customer; again only brings it forward.
  w.Command2->click();
  auto* editor = p.host().MeteredLoad();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Shown().SingleCustId, "EVERY");
  EXPECT_EQ(editor->Shown().Alias, 3);
  // With HALF current, a second click reuses the same editor and leaves it on EVERY. Only the
  // session's selected id changes to HALF.
  g.SetCurrentCell(Row(w, "HALF"), 0);
  w.Command2->click();
  EXPECT_EQ(p.host().MeteredLoad(), editor);
  EXPECT_EQ(editor->Shown().SingleCustId, "EVERY");
  EXPECT_EQ(p.env.session.Selection.SelectedSingleCustId, "HALF");
}

TEST(FrmSingleCust, GroupingSortsTheRows) {
  MeteredProgram p = WithCustomers(true);
  FrmSingleCust& w = p.open();
  const int name = w.TDBGrid1->ColumnIndex("NAME");
  // Grouping by NAME sorts the rows alphabetically by name and shows the grouping in GroupingArea.
  w.SetGrouping({"NAME"});
  EXPECT_EQ(MeteredProgram::ColumnTexts(*w.TDBGrid1, w.TDBGrid1->ColumnIndex("NAME")),
            (QStringList{"Every day", "Half", "Hundred", "O'Brien", "Ten"}));
  EXPECT_EQ(w.GroupingArea->text(), "Grouped by: NAME");
  // Clearing the grouping keeps the sorted order and the computed cells of the rows.
  w.SetGrouping({});
  EXPECT_EQ(w.TDBGrid1->Text(0, name), "Every day") << "an empty grouping keeps the order";
  EXPECT_EQ(w.TDBGrid1->Text(0, w.CountColumnIndex), "10");
}

// Six metering points whose EANs differ only in their last digits, and a long name: at the window's
// design size every one stands whole on screen and on the printed list.
TEST(FrmSingleCust, TheColumnsThatTellCustomersApartShowWhole) {
  QStringList eans;
  // Appending the digit k to the fixed prefix makes the six EANs differ only in their last digit.
  for (int k = 1; k <= 6; ++k) eans << QStringLiteral("70705750000000000%1").arg(k);
  const QString name = QStringLiteral("Kommunal administrasjonsbygning, Storgata 112");
  MeteredProgram p(true, 60, [&](kw::session::Connection& db) {
    for (int k = 1; k <= 6; ++k)
      kw::test::AddCustomer(db, QStringLiteral("C%1").arg(k), k, {{"EAN", eans[k - 1]}, {"NAME", name}});
  });
  FrmSingleCust& w = p.open();
  // Lets the pending layout and column sizing run before widths are measured.
  QCoreApplication::processEvents();
  const kw::gui::session::DataGrid& g = *w.TDBGrid1;
  const QFontMetrics metrics(g.view()->font());
  // A cell's text needs the focus frame margin plus one pixel on each side, so the column must be
  // wider than the text by twice that.
  const int margin = g.view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g.view()) + 1;
  for (const char* column : {"EAN", "NAME"}) {
    const int c = g.ColumnIndex(column);
    ASSERT_GE(c, 0);
    for (int row = 0; row < g.RowCount(); ++row)
      EXPECT_LE(metrics.horizontalAdvance(g.Text(row, c)) + 2 * margin, g.ColumnWidth(c)) << g.Text(row, c).toStdString();
  }
  const QString pdf = p.env.path("customers.pdf");
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(w.PrintTo(printer));
  QStringList printed;
  // Pages are flattened into one list, and contains needs the whole string as one item, so a cut
  // text fails.
  for (const QStringList& page : kw::test::PdfPageTexts(pdf)) printed << page;
  for (const QString& ean : eans) EXPECT_TRUE(printed.contains(ean)) << ean.toStdString();
  EXPECT_TRUE(printed.contains(name));
}

// Customers stored while the window is open, with EANs of 18 digits and long names: after Update
// (F5) every one stands whole, and so does a name typed wider.
TEST(FrmSingleCust, TheColumnsThatTellCustomersApartStayWholeAfterUpdate) {
  // One short customer makes the columns start narrow.
  MeteredProgram p(true, 60, [](kw::session::Connection& db) {
    kw::test::AddCustomer(db, QStringLiteral("C0"), 100, {{"EAN", "1"}, {"NAME", "A"}});
  });
  FrmSingleCust& w = p.open();
  QCoreApplication::processEvents();
  {
    kw::session::Connection db;
    db.open(p.metered);
    for (int k = 1; k <= 6; ++k)
      kw::test::AddCustomer(db, QStringLiteral("C%1").arg(k), k,
                            {{"EAN", QStringLiteral("70705750000000000%1").arg(k)},
                             {"NAME", QStringLiteral("Kommunal administrasjonsbygning, Storgata 11%1").arg(k)}});
  }
  w.MnuUpdate->trigger();
  kw::gui::session::DataGrid& g = *w.TDBGrid1;
  // Seven rows: C0 plus the six added.
  ASSERT_EQ(g.RowCount(), 7);
  const int name = g.ColumnIndex("NAME");
  // An upper-case name, wider than the others, is typed in after the update and must fit too.
  ASSERT_TRUE(g.SetText(0, name, "KOMMUNAL ADMINISTRASJONSBYGNING, STORGATA 112"));
  const QFontMetrics metrics(g.view()->font());
  const int margin = g.view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g.view()) + 1;
  for (const char* column : {"EAN", "NAME"}) {
    const int c = g.ColumnIndex(column);
    ASSERT_GE(c, 0);
    for (int row = 0; row < g.RowCount(); ++row)
      EXPECT_LE(metrics.horizontalAdvance(g.Text(row, c)) + 2 * margin, g.ColumnWidth(c))
          << g.Text(row, c).toStdString();
  }
}
