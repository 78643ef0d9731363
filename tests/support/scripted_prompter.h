#pragma once
// A prompter for tests: answers come from a queue, and every text shown is logged, so a test
// can drive a dialogue and assert the exact messages.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "session/prompter.h"

namespace kw::test {

using session::Button;

struct PromptRecord {
  enum class Kind { Message, Ask, Input, OpenFile, OpenFiles, SaveFile, Font, Progress };
  Kind kind;
  QString text;           // message, question, prompt, dialog title, progress unit text, or font size
  QString title;          // box title, or progress caption
  double value = 0;       // progress fraction
  QString defaultText{};  // the text an input box proposed
};

class ScriptedPrompter : public session::Prompter {
 public:
  // Queue answers in the order the questions will come.
  ScriptedPrompter& answer(Button b);
  ScriptedPrompter& answerText(const QString& text);  // input box
  ScriptedPrompter& answerDefault();                  // input box: OK on the text it proposes
  ScriptedPrompter& answerFile(const QString& path);  // open/save dialog
  ScriptedPrompter& answerFiles(const QStringList& paths);
  ScriptedPrompter& answerFont(const session::FontChoice& font);
  ScriptedPrompter& answerFontSize(double size);  // the font proposed, at this size
  ScriptedPrompter& cancel();                     // cancels the next input/file/font dialog

  // Called on every ShowProgress (for example to simulate a stop).
  std::function<void(const PromptRecord&)> onProgress;
  // Called on every yield of long work (for example to simulate a click meanwhile).
  std::function<void()> onYield;
  // Called after every message is logged (for example to end a lock once a failure is told).
  std::function<void(const QString&)> onMessage;
  // Called while every message, question, input box or file dialog is open, with its text, before
  // it takes its answer (for example to simulate a click in another window meanwhile).
  std::function<void(const QString&)> whileOpen;

  void Message(const QString& text, const QString& title, session::Icon icon) override;
  Button Ask(const QString& text, session::Buttons buttons, const QString& title, Button defaultButton,
             session::Icon icon) override;
  std::optional<QString> Input(const QString& prompt, const QString& title, const QString& defaultText) override;
  std::optional<QString> OpenFile(const session::FileDialogRequest& request) override;
  QStringList OpenFiles(const session::FileDialogRequest& request) override;
  std::optional<QString> SaveFile(const session::FileDialogRequest& request) override;
  std::optional<session::FontChoice> ChooseFont(const session::FontChoice& current) override;
  std::unique_ptr<session::ProgressReporter> progress(const QString& caption) override;
  void LetEventsRun() override {
    if (onYield) onYield();
  }

  std::vector<PromptRecord> log;
  // The file dialog requests seen, in order.
  std::vector<session::FileDialogRequest> fileRequests;

  // Texts of messages and questions, in order.
  QStringList texts() const;
  QStringList messages() const;   // message() texts only
  QStringList questions() const;  // ask() texts only
  std::vector<PromptRecord> progressLog() const;
  bool allAnswered() const { return answers_.empty(); }
  // Drops the answers no question took: a command refused before it asked.
  void clearAnswers() { answers_.clear(); }
  void clearLog() {
    log.clear();
    fileRequests.clear();
  }

 private:
  struct Cancelled {};
  struct Proposed {};
  using Answer = std::variant<Button, QString, QStringList, double, session::FontChoice, Cancelled, Proposed>;
  std::optional<Answer> next(const char* what, const QString& text);
  std::deque<Answer> answers_;
};

}  // namespace kw::test
