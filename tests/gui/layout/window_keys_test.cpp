// Every window of the program with a Paste command: Ctrl+V in any of its data grids runs that
// command, as Ctrl+C runs Copy, and the grid takes the key before a shortcut of the frame, where
// several document windows may hold one for the same key.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

#include "gui/session/data_grid.h"
#include "window_list.h"

namespace kw::test {
namespace {

QAction* PasteCommandOf(QWidget* window) {
  for (QAction* a : window->findChildren<QAction*>()) {
    if (a->objectName().compare(QLatin1String("MnuPaste"), Qt::CaseInsensitive) == 0) return a;
  }
  return nullptr;
}

TEST(WindowKeys, CtrlVInAGridRunsTheWindowsPaste) {
  int windowsWithPaste = 0;
  for (const ProgramWindow& entry : ProgramWindows()) {
    SCOPED_TRACE(entry.name.toStdString());
    Opened program(DefaultScreenFontSize());
    ASSERT_TRUE(program.started);
    QWidget* window = entry.open(program);
    ASSERT_NE(window, nullptr);
    QAction* paste = PasteCommandOf(window);
    const QList<gui::session::DataGrid*> grids = window->findChildren<gui::session::DataGrid*>();
    if (!paste || grids.isEmpty()) continue;
    ++windowsWithPaste;
    // Counted only: what a paste does is each window's own test.
    QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
    paste->setEnabled(true);
    int runs = 0;
    QObject::connect(paste, &QAction::triggered, [&runs] { ++runs; });
    for (gui::session::DataGrid* grid : grids) {
      SCOPED_TRACE(grid->objectName().toStdString());
      QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_V, Qt::ControlModifier);
      override.ignore();
      QApplication::sendEvent(grid->view(), &override);
      EXPECT_TRUE(override.isAccepted());
      const int before = runs;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
      QApplication::sendEvent(grid->view(), &press);
      EXPECT_EQ(runs, before + 1);
    }
  }
  EXPECT_GE(windowsWithPaste, 8);
}

}  // namespace
}  // namespace kw::test
