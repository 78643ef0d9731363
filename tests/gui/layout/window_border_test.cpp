// The border of every window of the program: whether the user can size it, and which of the
// minimise and maximise buttons its title bar offers. New windows join through the list in
// tests/windows/window_list.cpp and need a line in the table below.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <algorithm>

#include "window_list.h"

namespace kw::test {
namespace {

struct BorderLine {
  const char* window;  // a name of the window list; a trailing '*' covers every name it begins
  bool fixed;          // the user cannot change the size
  bool minimise;
  bool maximise;
};

constexpr bool kFixed = true;
constexpr bool kSizable = false;

const BorderLine kBorders[] = {
    {"main", kFixed, false, false},
    {"main-calculated", kFixed, false, false},
    {"report-selection", kFixed, false, false},
    {"owner", kFixed, false, false},
    {"calibrate", kFixed, false, false},
    {"enduse-types", kFixed, false, false},
    {"progress", kFixed, false, false},
    {"about", kFixed, false, false},
    {"spreadsheet", kSizable, true, true},
    {"replace", kSizable, true, true},
    {"graph-*", kSizable, true, true},
    {"pick-date", kSizable, true, true},
    {"report-period*", kSizable, true, true},
    {"analysis", kSizable, true, true},
    {"analyse-parameters", kSizable, true, true},
    {"calendar", kSizable, true, true},
    {"temperature-bands", kSizable, true, true},
    {"classification", kSizable, true, true},
    {"climate", kSizable, true, true},
    {"climate-coefficients", kSizable, true, true},
    {"customer-types", kSizable, true, true},
    {"profile-editor", kSizable, true, true},
    {"case-definition", kSizable, true, true},
    {"customer-connection", kSizable, true, true},
    {"voltage-level", kSizable, true, true},
    {"central-network", kSizable, true, true},
    {"single-customers", kSizable, true, true},
    {"metered-load", kSizable, true, true},
    {"time-series-dialog", kSizable, true, true},
    {"enduse-profiles", kSizable, true, true},
    {"enduse-total-graph", kSizable, true, true},
    {"adjust-tariff", kSizable, true, true},
};

bool Covers(const BorderLine& row, const QString& name) {
  const QString pattern = QString::fromLatin1(row.window);
  return pattern.endsWith(QLatin1Char('*')) ? name.startsWith(pattern.chopped(1)) : name == pattern;
}

const BorderLine* BorderOf(const QString& name) {
  for (const BorderLine& row : kBorders)
    if (Covers(row, name)) return &row;
  return nullptr;
}

// Drags the bottom right corner of a document frame outwards, as the user does with the mouse: the
// pointer comes to the corner, the button goes down, the pointer moves and the button comes up.
void DragCorner(QMdiSubWindow* frame) {
  const QPoint corner = frame->rect().bottomRight() - QPoint(1, 1);
  const QPoint to = corner + QPoint(40, 30);
  const QPoint cornerOnScreen = frame->mapToGlobal(corner);
  const QPoint toOnScreen = frame->mapToGlobal(to);
  auto send = [frame](QEvent::Type type, QPoint at, QPoint onScreen, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, onScreen, button, held, Qt::NoModifier);
    QApplication::sendEvent(frame, &event);
  };
  send(QEvent::MouseMove, corner, cornerOnScreen, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, corner, cornerOnScreen, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, to, toOnScreen, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, toOnScreen, Qt::LeftButton, Qt::NoButton);
}

// Whether the user can change the size of the window that `frame` shows: a document frame by its
// edges, a window of its own when the desktop may size it (its least and greatest sizes differ) or
// its size grip.
bool UserCanResize(QWidget* frame) {
  if (auto* document = qobject_cast<QMdiSubWindow*>(frame)) {
    // A window that opens maximised is sized at its edges once restored; the frame keeps a window
    // inside it, so it gets room to grow.
    if (document->isMaximized() || document->isMinimized()) document->showNormal();
    QWidget* program = document->window();
    program->resize(program->size() + document->size());
    document->move(0, 0);
    QApplication::processEvents();
    const QSize before = document->size();
    DragCorner(document);
    return document->size() != before;
  }
  const auto* dialog = qobject_cast<const QDialog*>(frame);
  return frame->minimumSize() != frame->maximumSize() || (dialog && dialog->isSizeGripEnabled());
}

TEST(WindowBorder, EveryWindowIsFixedOrSizableWithTheButtonsItsDesignGives) {
  QStringList names;
  for (const ProgramWindow& entry : ProgramWindows()) {
    names << entry.name;
    SCOPED_TRACE(entry.name.toStdString());
    const BorderLine* expected = BorderOf(entry.name);
    if (!expected) {
      ADD_FAILURE() << "no border in the table";
      continue;
    }
    Opened program(DefaultScreenFontSize());
    ASSERT_TRUE(program.started);
    QWidget* window = entry.open(program);
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    QWidget* frame = PictureOf(window);
    const Qt::WindowFlags flags = frame->windowFlags();
    EXPECT_EQ(static_cast<bool>(flags & Qt::WindowMinimizeButtonHint), expected->minimise) << "minimise button";
    EXPECT_EQ(static_cast<bool>(flags & Qt::WindowMaximizeButtonHint), expected->maximise) << "maximise button";
    EXPECT_EQ(!UserCanResize(frame), expected->fixed) << (expected->fixed ? "resizable" : "fixed");
  }
  // A line for a window that is no longer in the list would check nothing.
  for (const BorderLine& row : kBorders)
    EXPECT_TRUE(std::any_of(names.cbegin(), names.cend(), [&](const QString& n) { return Covers(row, n); }))
        << row.window << " is not in the window list";
}

}  // namespace
}  // namespace kw::test
