#pragma once
// The prompter of the running program: message boxes, input boxes, file and font dialogs and
// progress windows.

#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "gui/layer_names.h"
#include "session/prompter.h"
#include "session/session.h"

namespace kw::gui::session {

class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  // The session whose program the progress windows' "Stop!" ends. Once it is ending, long work
  // that lets events run (a progress display, a yield) is unwound by ProgramEnding.
  void setSession(Session& session) { session_ = &session; }

  std::unique_ptr<ProgressReporter> progress(const QString& caption) override;

 protected:
  void Message(const QString& text, const QString& title, Icon icon) override;
  Button Ask(const QString& text, Buttons buttons, const QString& title, Button defaultButton, Icon icon) override;
  std::optional<QString> Input(const QString& prompt, const QString& title, const QString& defaultText) override;
  std::optional<QString> OpenFile(const FileDialogRequest& request) override;
  QStringList OpenFiles(const FileDialogRequest& request) override;
  std::optional<QString> SaveFile(const FileDialogRequest& request) override;
  std::optional<FontChoice> ChooseFont(const FontChoice& current) override;
  void LetEventsRun() override;

 private:
  // Shows a file dialog of the request; the files chosen, none after Cancel. The folder of the
  // file chosen is where the next dialog that names no folder opens.
  QStringList RunFileDialog(const FileDialogRequest& request, QFileDialog::FileMode mode);

  QPointer<QWidget> parent_;
  Session* session_ = nullptr;
  QString lastFolder_;
};

}  // namespace kw::gui::session
