#pragma once
// The progress window of long runs: the step under way, a bar, a percentage and "Stop!", which
// ends the whole program after asking.

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "gui/layer_names.h"
#include "session/prompter.h"
#include "session/session.h"

namespace kw::gui::session {

class frmProgressBar : public QWidget {
  Q_OBJECT
 public:
  frmProgressBar(Prompter& prompter, std::function<void()> stopProgram, QWidget* parent = nullptr);

  // Shows the step and the progress: up to 1 a fraction, above 1 a percentage.
  void ShowProgress(const QString& caption, const QString& unitText, double progress);

  QPushButton* Command1;
  QLabel* lblR;
  QLabel* lblResInfo;
  QFrame* ShpFrame;
  QFrame* shpBar;

 private:
  void Stop();
  Prompter& prompter_;
  std::function<void()> stopProgram_;
};

// The prompter's handle on a progress window; the window closes with it. Once `session` is
// ending (after "Stop!"), ShowProgress throws ProgramEnding, so that the long work unwinds
// instead of going on against closed databases.
class ProgressWindowReporter : public ProgressReporter {
 public:
  explicit ProgressWindowReporter(frmProgressBar* window, const Session* session = nullptr)
      : window_(window), session_(session) {}
  ~ProgressWindowReporter() override;
  frmProgressBar* window() const { return window_; }

 protected:
  void Show(const QString& caption, const QString& unitText, double progress) override;

 private:
  QPointer<frmProgressBar> window_;
  const Session* session_;
};

}  // namespace kw::gui::session
