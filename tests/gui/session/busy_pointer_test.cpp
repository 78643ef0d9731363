// The hourglass of a command and the dialogs it shows: every dialog shows the normal pointer, and
// the hourglass is back for the rest of the work when the dialog closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "fixtures.h"
#include "gui/session/form_helpers.h"
#include "gui/session/qt_prompter.h"

namespace kw::gui::session {
namespace {

// The pointer the application puts over its windows; the arrow when it sets none.
Qt::CursorShape Pointer() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor ? cursor->shape() : Qt::ArrowCursor;
}

// Once the next modal dialog is open: runs `inside` and then closes the dialog as Cancel would.
void WhenOpen(const std::function<void()>& inside) {
  QTimer::singleShot(0, [inside] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "no dialog open";
    inside();
    dialog->reject();
  });
}

TEST(BusyPointer, EveryDialogOfThePrompterShowsTheNormalPointerAndTheHourglassIsBackAfterIt) {
  kw::test::TestEnv env;
  QtPrompter shown;
  Prompter& qt = shown;
  FileDialogRequest files{QStringLiteral("Open file"), QStringLiteral("Text files (*.txt)"), {}, {}, env.path({})};
  const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
      {"message", [&] { qt.message(QStringLiteral("Clipboard set.")); }},
      {"question", [&] { qt.ask(QStringLiteral("Save all changes?"), Buttons::YesNo, {}, Button::Yes); }},
      {"input box", [&] { qt.input(QStringLiteral("Degree days"), QStringLiteral("Input"), QStringLiteral("17")); }},
      {"open file", [&] { qt.openFile(files); }},
      {"open files", [&] { qt.openFiles(files); }},
      {"save file", [&] { qt.saveFile(files); }},
      {"font", [&] { qt.chooseFont({}); }},
  };
  for (const auto& [name, show] : dialogs) {
    SCOPED_TRACE(name);
    {
      const BusyCursor busy;
      ASSERT_EQ(Pointer(), Qt::WaitCursor);
      std::optional<Qt::CursorShape> open;
      WhenOpen([&] { open = Pointer(); });
      show();
      EXPECT_EQ(open, Qt::ArrowCursor) << "the dialog was open";
      EXPECT_EQ(Pointer(), Qt::WaitCursor) << "the rest of the work";
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

TEST(BusyPointer, NestedHoldsAndDialogsEachComeBackRight) {
  QtPrompter shown;
  Prompter& qt = shown;
  std::vector<std::pair<const char*, Qt::CursorShape>> seen;
  const auto see = [&](const char* when) { seen.emplace_back(when, Pointer()); };
  {
    const BusyCursor command;
    {
      const BusyCursor inner;
      // A progress window is no question: the hourglass stays over it.
      const auto progress = qt.progress(QStringLiteral("Import"));
      see("progress shown");
      WhenOpen([&] {
        see("message open");
        {
          // Work that the open dialog starts shows the hourglass over it, but not over the
          // question that work asks in turn.
          const BusyCursor work;
          see("work in the message");
          WhenOpen([&] { see("question over that work"); });
          qt.ask(QStringLiteral("Do you want to replace it?"), Buttons::YesNo);
          see("question answered");
        }
        see("work done");
      });
      qt.message(QStringLiteral("Text written to file"));
      see("message closed");
    }
    see("inner hold gone");
  }
  see("command done");
  // A dialog shown without work under it, whose own work closes it and goes on: that work keeps
  // its hourglass.
  std::unique_ptr<BusyCursor> goesOn;
  WhenOpen([&] {
    goesOn = std::make_unique<BusyCursor>();
    see("work in a dialog of its own");
  });
  qt.message(QStringLiteral("Clipboard set."));
  see("its dialog closed, the work going on");
  goesOn.reset();
  see("that work done");

  const std::vector<std::pair<const char*, Qt::CursorShape>> expected = {
      {"progress shown", Qt::WaitCursor},
      {"message open", Qt::ArrowCursor},
      {"work in the message", Qt::WaitCursor},
      {"question over that work", Qt::ArrowCursor},
      {"question answered", Qt::WaitCursor},
      {"work done", Qt::ArrowCursor},
      {"message closed", Qt::WaitCursor},
      {"inner hold gone", Qt::WaitCursor},
      {"command done", Qt::ArrowCursor},
      {"work in a dialog of its own", Qt::WaitCursor},
      {"its dialog closed, the work going on", Qt::WaitCursor},
      {"that work done", Qt::ArrowCursor},
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_STREQ(seen[i].first, expected[i].first);
    EXPECT_EQ(seen[i].second, expected[i].second) << seen[i].first;
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no pointer left over";
}

}  // namespace
}  // namespace kw::gui::session
