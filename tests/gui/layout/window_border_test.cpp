// The border of every window of the program: whether the user can size it, and which of the
// minimise and maximise buttons its title bar offers; and the weight of its design font, which its
// captioned controls carry. New windows join through the list in tests/windows/window_list.cpp and
// need a line in the table below.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <algorithm>
#include <functional>
#include <optional>

#include "window_list.h"

namespace kw::test {
namespace {

struct BorderLine {
  const char* window;  // a name of the window list; a trailing '*' covers every name it begins
  bool fixed;          // the user cannot change the size
  bool minimise;
  bool maximise;
  bool bold;  // the weight of the window's design font, in the captions of its controls
  // The controls whose design font of their own has the other weight, separated by blanks.
  const char* otherWeight = "";
};

constexpr bool kFixed = true;
constexpr bool kSizable = false;
constexpr bool kBold = true;
constexpr bool kRegular = false;

const BorderLine kBorders[] = {
    {"main", kFixed, false, false, kBold},
    {"main-calculated", kFixed, false, false, kBold},
    {"report-selection", kFixed, false, false, kBold},
    {"owner", kFixed, false, false, kRegular},
    {"calibrate", kFixed, false, false, kBold},
    {"enduse-types", kFixed, false, false, kBold},
    {"progress", kFixed, false, false, kBold},
    {"about", kFixed, false, false, kRegular, "lblTitle lblPathEXE"},
    {"spreadsheet", kSizable, true, true, kBold},
    {"replace", kSizable, true, true, kRegular},
    {"graph-*", kSizable, true, true, kBold},
    {"pick-date", kSizable, true, true, kRegular},
    {"report-period*", kSizable, true, true, kRegular},
    {"analysis", kSizable, true, true, kRegular},
    {"analyse-parameters", kSizable, true, true, kRegular},
    {"calendar", kSizable, true, true, kRegular, "Label1"},
    {"temperature-bands", kSizable, true, true, kRegular, "Label1"},
    {"classification", kSizable, true, true, kRegular, "Label1"},
    {"climate", kSizable, true, true, kRegular, "Label2"},
    {"climate-coefficients", kSizable, true, true, kRegular, "Label1"},
    {"customer-types", kSizable, true, true, kBold},
    {"profile-editor", kSizable, true, true, kBold},
    {"case-definition", kSizable, true, true, kBold},
    {"customer-connection", kSizable, true, true, kBold},
    {"voltage-level", kSizable, true, true, kBold},
    {"central-network", kSizable, true, true, kBold},
    {"single-customers", kSizable, true, true, kRegular},
    {"metered-load", kSizable, true, true, kRegular},
    {"time-series-dialog", kSizable, true, true, kRegular, "Label2"},
    {"enduse-profiles", kSizable, true, true, kBold},
    {"enduse-total-graph", kSizable, true, true, kBold},
    {"adjust-tariff", kSizable, true, true, kRegular, "Label1"},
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

// Opens every window of the list, each in a program of its own, and checks it against its line of
// the table; a window without a line fails.
void ForEveryWindow(const std::function<void(const BorderLine&, QWidget*)>& check) {
  for (const ProgramWindow& entry : ProgramWindows()) {
    SCOPED_TRACE(entry.name.toStdString());
    const BorderLine* expected = BorderOf(entry.name);
    if (!expected) {
      ADD_FAILURE() << "no line in the table";
      continue;
    }
    Opened program(DefaultScreenFontSize());
    ASSERT_TRUE(program.started);
    QWidget* window = entry.open(program);
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    check(*expected, window);
  }
}

TEST(WindowBorder, EveryWindowIsFixedOrSizableWithTheButtonsItsDesignGives) {
  ForEveryWindow([](const BorderLine& expected, QWidget* window) {
    QWidget* frame = PictureOf(window);
    const Qt::WindowFlags flags = frame->windowFlags();
    EXPECT_EQ(static_cast<bool>(flags & Qt::WindowMinimizeButtonHint), expected.minimise) << "minimise button";
    EXPECT_EQ(static_cast<bool>(flags & Qt::WindowMaximizeButtonHint), expected.maximise) << "maximise button";
    EXPECT_EQ(!UserCanResize(frame), expected.fixed) << (expected.fixed ? "resizable" : "fixed");
  });
  // A line for a window that is no longer in the list would check nothing.
  const std::vector<ProgramWindow>& windows = ProgramWindows();
  for (const BorderLine& row : kBorders)
    EXPECT_TRUE(
        std::any_of(windows.cbegin(), windows.cend(), [&](const ProgramWindow& w) { return Covers(row, w.name); }))
        << row.window << " is not in the window list";
}

// The caption of a control of the window's design: a button's, a frame's or a label's; nullopt for
// other widgets and for the unnamed parts of a control (a chart's footer).
std::optional<QString> CaptionOf(const QWidget* w) {
  if (w->objectName().isEmpty()) return std::nullopt;
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  if (const auto* frame = qobject_cast<const QGroupBox*>(w)) return frame->title();
  if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  return std::nullopt;
}

// The controls with a caption, shown or hidden, whose weight is not `bold`: those of the window
// and of the plain panels and frames in it (a grid or a chart is one control, not a panel). The
// controls named in `otherWeight` are to have the other weight.
void CollectWrongWeights(const QWidget* parent, bool bold, const QStringList& otherWeight, QStringList& wrong) {
  for (const QObject* o : parent->children()) {
    const auto* w = qobject_cast<const QWidget*>(o);
    if (!w || w->isWindow()) continue;
    const std::optional<QString> caption = CaptionOf(w);
    if (caption && !caption->isEmpty() && w->font().bold() != (bold != otherWeight.contains(w->objectName())))
      wrong << w->objectName() + (w->font().bold() ? QStringLiteral(" is bold") : QStringLiteral(" is regular"));
    const QMetaObject* m = w->metaObject();
    if (m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || qobject_cast<const QGroupBox*>(w))
      CollectWrongWeights(w, bold, otherWeight, wrong);
  }
}

TEST(WindowBorder, EveryWindowsControlsCarryTheWeightOfItsDesignFont) {
  ForEveryWindow([](const BorderLine& expected, QWidget* window) {
    const QStringList otherWeight = QString::fromLatin1(expected.otherWeight).split(' ', Qt::SkipEmptyParts);
    QStringList wrong;
    CollectWrongWeights(window, expected.bold, otherWeight, wrong);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral(", ")).toStdString();
    // A name of the line that names no control of the window checks nothing.
    for (const QString& name : otherWeight) EXPECT_NE(window->findChild<QWidget*>(name), nullptr) << name.toStdString();
  });
}

}  // namespace
}  // namespace kw::test
