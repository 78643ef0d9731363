// Where document windows lie in the frame as the user works in them: editors fill the frame when
// they become active, a window that opens leaves the others as they are, and closing one gives the
// focus back to the window it was opened from.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "gui/common/frm_graph.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/reports/frm_select_report.h"
#include "gui/reports/report_host.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_progress_bar.h"
#include "window_list.h"

namespace kw::test {
namespace {

QWidget* OpenByName(Opened& o, const QString& name) {
  for (const ProgramWindow& w : ProgramWindows())
    if (w.name == name) return w.open(o);
  ADD_FAILURE() << "no window " << name.toStdString();
  return nullptr;
}

QMdiSubWindow* SubOf(QWidget* window) { return qobject_cast<QMdiSubWindow*>(window->parentWidget()); }

// What the windows are closing goes; the events of the frame run.
void Settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

gui::common::FrmGraph* OpenGraph(Opened& o) {
  common::GraphRequest g;
  g.GraphTitle = QStringLiteral("Load");
  g.GraphValues = common::GraphValueArray(3, 1);
  return gui::common::FrmGraph::Show(o.session, g, &o.frame);
}

// Above `lower` in the frame's stack of windows.
bool Above(QMdiArea* area, QMdiSubWindow* upper, QMdiSubWindow* lower) {
  const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
  return stack.indexOf(upper) > stack.indexOf(lower);
}

class EditorSizing : public ::testing::TestWithParam<double> {};

TEST_P(EditorSizing, EditorsFillTheFrameWheneverTheyBecomeActive) {
  struct Editor {
    const char* name;
    double bottomTwips;  // room left below the window
  };
  const Editor editors[] = {{"calendar", 250},     {"customer-types", 250},    {"case-definition", 250},
                            {"calibrate", 250},    {"single-customers", 1000}, {"metered-load", 250},
                            {"enduse-types", 250}, {"adjust-tariff", 250},     {"analysis", 1000}};
  for (const Editor& e : editors) {
    SCOPED_TRACE(e.name);
    Opened o(GetParam());
    ASSERT_TRUE(o.started);
    QWidget* window = OpenByName(o, QString::fromLatin1(e.name));
    ASSERT_NE(window, nullptr);
    QMdiSubWindow* sub = SubOf(window);
    ASSERT_NE(sub, nullptr);
    QMdiArea* area = o.frame.mdiArea();
    const QSize room = area->viewport()->size();
    const QRect fitted(0, 0, room.width() - gui::session::TwipsToPixels(300, window),
                       room.height() - gui::session::TwipsToPixels(e.bottomTwips, window));
    EXPECT_EQ(sub->geometry(), fitted) << "as it opens";

    // Moved and made smaller, it fills the frame again when it comes forward.
    sub->setGeometry(40, 30, fitted.width() / 2, fitted.height() / 2);
    area->setActiveSubWindow(SubOf(o.frame.mainWindow()));
    area->setActiveSubWindow(sub);
    EXPECT_EQ(sub->geometry(), fitted) << "when it becomes active again";

    // A maximised window stays as it is.
    sub->showMaximized();
    area->setActiveSubWindow(SubOf(o.frame.mainWindow()));
    area->setActiveSubWindow(sub);
    EXPECT_TRUE(sub->isMaximized());
  }
}

INSTANTIATE_TEST_SUITE_P(ScreenFontSizes, EditorSizing, ::testing::Values(DefaultScreenFontSize(), 72.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return "Size" + std::to_string(static_cast<int>(info.param));
                         });

TEST(DocumentWindows, AGraphOpensOverItsOpenerAndLeavesItAsItWas) {
  for (const char* name : {"spreadsheet", "single-customers", "calibrate"}) {
    for (const bool maximised : {false, true}) {
      SCOPED_TRACE(std::string(name) + (maximised ? ", maximised" : ""));
      Opened o(DefaultScreenFontSize());
      QWidget* opener = OpenByName(o, QString::fromLatin1(name));
      ASSERT_NE(opener, nullptr);
      QMdiSubWindow* sub = SubOf(opener);
      if (maximised) sub->showMaximized();
      Settle();
      const QRect before = sub->geometry();
      gui::common::FrmGraph* graph = OpenGraph(o);
      Settle();
      EXPECT_EQ(sub->geometry(), before);
      EXPECT_EQ(sub->isMaximized(), maximised);
      EXPECT_FALSE(SubOf(graph)->isMaximized());
      EXPECT_EQ(o.frame.mdiArea()->currentSubWindow(), SubOf(graph));
    }
  }
}

TEST(DocumentWindows, ClosingAGraphGivesTheFocusBackToTheWindowThatOpenedIt) {
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "the graph maximised" : "the graph as it opened");
    Opened o(DefaultScreenFontSize());
    QMdiArea* area = o.frame.mdiArea();
    QMdiSubWindow* main = SubOf(o.frame.mainWindow());
    const QRect mainPlace = main->geometry();
    o.frame.mainWindow()->Command10->click();
    gui::reports::FrmSelectReport* reports = gui::reports::ReportHost::Of(o.frame).Window();
    ASSERT_NE(reports, nullptr);
    QPushButton* peakDay = nullptr;
    for (QPushButton* b : reports->Command)
      if (b->text() == QStringLiteral("Distribution of demand during peak day")) peakDay = b;
    ASSERT_NE(peakDay, nullptr);
    peakDay->click();
    Settle();
    QMdiSubWindow* graph = area->currentSubWindow();
    ASSERT_TRUE(graph && graph->windowTitle().startsWith(QStringLiteral("Graph :")));
    if (maximised) graph->showMaximized();

    graph->widget()->findChild<QPushButton*>(QStringLiteral("Command4"))->click();  // "Exit"
    Settle();
    EXPECT_EQ(area->currentSubWindow(), SubOf(reports));
    EXPECT_TRUE(Above(area, SubOf(reports), main)) << "the main window stays behind the report selection";
    EXPECT_FALSE(main->isMaximized());
    EXPECT_FALSE(SubOf(reports)->isMaximized());
    EXPECT_EQ(main->geometry(), mainPlace);
  }
}

TEST(DocumentWindows, AWindowOpenedFromAClosedOneGivesTheFocusToTheWindowBeforeIt) {
  Opened o(DefaultScreenFontSize());
  QMdiArea* area = o.frame.mdiArea();
  QMdiSubWindow* customers = SubOf(OpenByName(o, QStringLiteral("single-customers")));
  gui::common::FrmGraph* first = OpenGraph(o);
  gui::common::FrmGraph* second = OpenGraph(o);
  first->ExitMenu();
  Settle();
  second->ExitMenu();
  Settle();
  EXPECT_EQ(area->currentSubWindow(), customers);
}

// Every window that exists once comes back when it is asked for while minimised: restored to the
// state it had before, active, and never built a second time beside the first.
TEST(DocumentWindows, AMinimisedWindowAskedForAgainComesBackInsteadOfASecondOne) {
  int checked = 0;
  for (const ProgramWindow& entry : ProgramWindows()) {
    Opened o(DefaultScreenFontSize());
    ASSERT_TRUE(o.started);
    QWidget* window = entry.open(o);
    ASSERT_NE(window, nullptr) << entry.name.toStdString();
    // Dialogs, graph and progress windows (a new one for every graph or run) and the main window
    // are not of this kind.
    if (qobject_cast<QDialog*>(window) || qobject_cast<gui::common::FrmGraph*>(window) ||
        qobject_cast<gui::session::frmProgressBar*>(window) || window == o.frame.mainWindow())
      continue;
    SCOPED_TRACE(entry.name.toStdString());
    ++checked;
    QMdiSubWindow* sub = SubOf(window);
    QWidget* framed = sub ? static_cast<QWidget*>(sub) : window;
    const bool maximised = framed->isMaximized();
    framed->showMinimized();
    Settle();
    ASSERT_TRUE(framed->isMinimized());

    EXPECT_EQ(entry.open(o), window);
    Settle();
    int copies = 0;
    for (QMdiSubWindow* s : o.frame.mdiArea()->subWindowList())
      copies += s->widget() && s->widget()->metaObject() == window->metaObject();
    EXPECT_EQ(copies, sub ? 1 : 0);
    EXPECT_FALSE(framed->isMinimized());
    EXPECT_EQ(framed->isMaximized(), maximised);
    EXPECT_TRUE(window->isVisible());
    if (sub) {
      EXPECT_EQ(o.frame.mdiArea()->activeSubWindow(), sub);
    }
  }
  EXPECT_GE(checked, 20);
}

}  // namespace
}  // namespace kw::test
