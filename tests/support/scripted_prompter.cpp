#include "scripted_prompter.h"

#include <gtest/gtest.h>

namespace kw::test {

namespace {

class RecordingProgress : public session::ProgressReporter {
 public:
  RecordingProgress(ScriptedPrompter& owner) : owner_(owner) {}

 protected:
  void Show(const QString& caption, const QString& unitText, double progress) override {
    if (progress > 1) progress /= 100.0;
    PromptRecord r{PromptRecord::Kind::Progress, unitText, caption, progress};
    owner_.log.push_back(r);
    if (owner_.onProgress) owner_.onProgress(r);
  }

 private:
  ScriptedPrompter& owner_;
};

}  // namespace

ScriptedPrompter& ScriptedPrompter::answer(Button b) {
  answers_.emplace_back(b);
  return *this;
}
ScriptedPrompter& ScriptedPrompter::answerText(const QString& text) {
  answers_.emplace_back(text);
  return *this;
}
ScriptedPrompter& ScriptedPrompter::answerDefault() {
  answers_.emplace_back(Proposed{});
  return *this;
}
ScriptedPrompter& ScriptedPrompter::answerFile(const QString& path) {
  answers_.emplace_back(path);
  return *this;
}
ScriptedPrompter& ScriptedPrompter::answerFiles(const QStringList& paths) {
  answers_.emplace_back(paths);
  return *this;
}
ScriptedPrompter& ScriptedPrompter::answerFont(const session::FontChoice& font) {
  answers_.emplace_back(font);
  return *this;
}
ScriptedPrompter& ScriptedPrompter::answerFontSize(double size) {
  answers_.emplace_back(size);
  return *this;
}
ScriptedPrompter& ScriptedPrompter::cancel() {
  answers_.emplace_back(Cancelled{});
  return *this;
}

std::optional<ScriptedPrompter::Answer> ScriptedPrompter::next(const char* what, const QString& text) {
  if (answers_.empty()) {
    ADD_FAILURE() << "Unexpected " << what << " with no scripted answer: " << text.toStdString();
    return std::nullopt;
  }
  Answer a = answers_.front();
  answers_.pop_front();
  return a;
}

void ScriptedPrompter::Message(const QString& text, const QString& title, session::Icon) {
  log.push_back({PromptRecord::Kind::Message, text, title});
  if (whileOpen) whileOpen(text);
  if (onMessage) onMessage(text);
}

Button ScriptedPrompter::Ask(const QString& text, session::Buttons, const QString& title, Button defaultButton,
                             session::Icon) {
  log.push_back({PromptRecord::Kind::Ask, text, title});
  if (whileOpen) whileOpen(text);
  const auto a = next("question", text);
  if (!a) return defaultButton;
  if (const Button* b = std::get_if<Button>(&*a)) return *b;
  ADD_FAILURE() << "Question answered with a non-button answer: " << text.toStdString();
  return defaultButton;
}

std::optional<QString> ScriptedPrompter::Input(const QString& prompt, const QString& title,
                                               const QString& defaultText) {
  log.push_back({PromptRecord::Kind::Input, prompt, title, 0, defaultText});
  if (whileOpen) whileOpen(prompt);
  const auto a = next("input box", prompt);
  if (!a) return std::nullopt;
  if (const QString* s = std::get_if<QString>(&*a)) return *s;
  if (std::holds_alternative<Proposed>(*a)) return defaultText;
  if (!std::holds_alternative<Cancelled>(*a)) ADD_FAILURE() << "Input box given a non-text answer";
  return std::nullopt;
}

std::optional<QString> ScriptedPrompter::OpenFile(const session::FileDialogRequest& request) {
  log.push_back({PromptRecord::Kind::OpenFile, request.title, request.initialName});
  fileRequests.push_back(request);
  if (whileOpen) whileOpen(request.title);
  const auto a = next("open-file dialog", request.title);
  if (!a) return std::nullopt;
  if (const QString* s = std::get_if<QString>(&*a)) return *s;
  if (!std::holds_alternative<Cancelled>(*a)) ADD_FAILURE() << "Open-file dialog given a non-path answer";
  return std::nullopt;
}

QStringList ScriptedPrompter::OpenFiles(const session::FileDialogRequest& request) {
  log.push_back({PromptRecord::Kind::OpenFiles, request.title, request.initialName});
  fileRequests.push_back(request);
  if (whileOpen) whileOpen(request.title);
  const auto a = next("open-files dialog", request.title);
  if (!a) return {};
  if (const QStringList* s = std::get_if<QStringList>(&*a)) return *s;
  if (const QString* s = std::get_if<QString>(&*a)) return {*s};
  return {};
}

std::optional<QString> ScriptedPrompter::SaveFile(const session::FileDialogRequest& request) {
  log.push_back({PromptRecord::Kind::SaveFile, request.title, request.initialName});
  fileRequests.push_back(request);
  if (whileOpen) whileOpen(request.title);
  const auto a = next("save-file dialog", request.title);
  if (!a) return std::nullopt;
  if (const QString* s = std::get_if<QString>(&*a)) return *s;
  return std::nullopt;
}

std::optional<session::FontChoice> ScriptedPrompter::ChooseFont(const session::FontChoice& current) {
  const QString size = QString::number(current.pointSize);
  log.push_back({PromptRecord::Kind::Font, size, {}});
  const auto a = next("font dialog", size);
  if (!a) return std::nullopt;
  if (const auto* f = std::get_if<session::FontChoice>(&*a)) return *f;
  if (const double* d = std::get_if<double>(&*a)) {
    session::FontChoice sized = current;
    sized.pointSize = *d;
    return sized;
  }
  return std::nullopt;
}

std::unique_ptr<session::ProgressReporter> ScriptedPrompter::progress(const QString&) {
  return std::make_unique<RecordingProgress>(*this);
}

QStringList ScriptedPrompter::texts() const {
  QStringList out;
  for (const auto& r : log)
    if (r.kind == PromptRecord::Kind::Message || r.kind == PromptRecord::Kind::Ask) out << r.text;
  return out;
}

QStringList ScriptedPrompter::messages() const {
  QStringList out;
  for (const auto& r : log)
    if (r.kind == PromptRecord::Kind::Message) out << r.text;
  return out;
}

QStringList ScriptedPrompter::questions() const {
  QStringList out;
  for (const auto& r : log)
    if (r.kind == PromptRecord::Kind::Ask) out << r.text;
  return out;
}

std::vector<PromptRecord> ScriptedPrompter::progressLog() const {
  std::vector<PromptRecord> out;
  for (const auto& r : log)
    if (r.kind == PromptRecord::Kind::Progress) out.push_back(r);
  return out;
}

}  // namespace kw::test
