// The program's file dialogs as the user meets them: the filters of a request, the one the dialog
// opens on, what that filter lists of a folder of files in either letter case, and the folder the
// dialog opens in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "fixtures.h"
#include "gui/session/qt_prompter.h"
#include "session/file_dialogs.h"

using kw::gui::session::QtPrompter;
using kw::session::FileDialogRequest;

namespace {

struct Seen {
  QStringList filters;
  QString selected;
  QString folder;
  QStringList listed;  // the files the selected filter lists, matched as the dialog matches them
};

// Runs `show`, which opens a file dialog, and looks at the dialog; it then chooses `choose`, or
// cancels when that is empty.
Seen Look(const std::function<void()>& show, const QString& choose = {}) {
  Seen seen;
  QTimer::singleShot(0, [&seen, choose] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr) << "no file dialog";
    seen.filters = d->nameFilters();
    seen.selected = d->selectedNameFilter();
    seen.folder = d->directory().absolutePath();
    QDir dir(seen.folder);
    dir.setFilter(QDir::Files | (d->filter() & QDir::CaseSensitive));
    dir.setNameFilters(kw::session::FilterPatterns(seen.selected));
    seen.listed = dir.entryList();
    std::sort(seen.listed.begin(), seen.listed.end());
    if (choose.isEmpty()) {
      d->reject();
    } else {
      d->selectFile(choose);
      QMetaObject::invokeMethod(d, "accept");
    }
  });
  show();
  return seen;
}

}  // namespace

TEST(FileDialog, OpensOnTheFilterOfEveryKindInEitherCaseAndInTheFolderLastUsed) {
  kw::test::TestEnv env;
  const QString folder = env.path("loggers");
  QDir().mkpath(folder);
  for (const char* name : {"a.txt", "B.TXT", "c.Csv", "D.CSV", "e.xls", "f.gs2"}) {
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QtPrompter prompter;

  // The HOBO import reads text and CSV readouts.
  FileDialogRequest hobo{"Select files with HOBO(txt) format", "HOBO files (*.txt *.csv)", "*.txt;*.csv", "txt",
                         folder};
  Seen seen = Look([&] { EXPECT_TRUE(prompter.openFiles(hobo).isEmpty()); });
  EXPECT_EQ(seen.filters, (QStringList{"HOBO files (*.txt *.csv)", "All files (*)"}));
  EXPECT_EQ(seen.selected, "HOBO files (*.txt *.csv)");
  EXPECT_EQ(seen.folder, folder);
  EXPECT_EQ(seen.listed, (QStringList{"B.TXT", "D.CSV", "a.txt", "c.Csv"}));

  // A pattern of several kinds proposed as the name lists them all.
  FileDialogRequest gs2{"Select files with GS2 format", "Gs2 files (*.GS2);;exp files (*.exp);;Txt files (*.txt)",
                        "*.exp;*.GS2;*.txt", "gs2", folder};
  seen = Look([&] { prompter.openFiles(gs2); });
  EXPECT_EQ(seen.selected, "Gs2 files (*.exp *.GS2 *.txt)");
  EXPECT_EQ(seen.listed, (QStringList{"B.TXT", "a.txt", "f.gs2"}));

  // A dialog that names no folder opens where the last file was chosen.
  seen = Look([&] { EXPECT_EQ(prompter.openFile(hobo), folder + "/D.CSV"); }, folder + "/D.CSV");
  FileDialogRequest text{"Import data", "Txt files (*.txt)", "*.TXT", "txt", {}};
  seen = Look([&] { prompter.openFile(text); });
  EXPECT_EQ(seen.folder, folder);
  EXPECT_EQ(seen.selected, "Txt files (*.txt)");
  EXPECT_EQ(seen.listed, (QStringList{"B.TXT", "a.txt"}));
}

// A name typed without a suffix: an open dialog opens that very file (a station file "NMI2006"),
// a save dialog adds the default suffix.
TEST(FileDialog, OnlyASaveAddsTheDefaultSuffixToATypedName) {
  kw::test::TestEnv env;
  const QString folder = env.path("stations");
  QDir().mkpath(folder);
  QFile station(folder + "/NMI2006");
  ASSERT_TRUE(station.open(QIODevice::WriteOnly));
  QtPrompter prompter;
  const FileDialogRequest request{"Import data", "Txt files (*.txt)", "*.TXT", "txt", folder};

  // Types the name into the dialog that `show` opens and presses its button; a dialog that will not
  // take the name (it warns instead) is closed, its warning kept.
  QStringList warnings;
  const auto typed = [&warnings](const QString& name, const auto& show) {
    QTimer timer;
    bool done = false;
    bool warned = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* top = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(top)) {
        warnings << box->text();
        warned = true;
        box->reject();
      } else if (auto* d = qobject_cast<QFileDialog*>(top)) {
        if (warned) d->reject();
        if (done) return;
        done = true;
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
      }
    });
    timer.start(0);
    return show();
  };

  EXPECT_EQ(typed("NMI2006", [&] { return prompter.openFile(request); }), folder + "/NMI2006");
  EXPECT_EQ(typed("NMI2006", [&] { return prompter.openFiles(request); }), QStringList{folder + "/NMI2006"});
  EXPECT_EQ(warnings, QStringList());
  EXPECT_EQ(typed("copy", [&] { return prompter.saveFile(request); }), folder + "/copy.txt");
}
