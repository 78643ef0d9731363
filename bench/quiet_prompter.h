#pragma once
// A prompter that shows nothing, for the programs that run the logic without a screen or a user:
// the benchmarks and the fuzz targets.

#include <QStringList>
#include <memory>
#include <optional>

#include "session/prompter.h"

namespace kw::bench {

class QuietProgress : public session::ProgressReporter {
 protected:
  void Show(const QString&, const QString&, double) override {}
};

// Answers nothing and shows nothing; counts the messages, which a sound run never gives.
class QuietPrompter : public session::Prompter {
 public:
  int messages = 0;
  QString last;
  void Message(const QString& text, const QString&, session::Icon) override {
    ++messages;
    last = text;
  }
  session::Button Ask(const QString&, session::Buttons, const QString&, session::Button b, session::Icon) override {
    return b;
  }
  std::optional<QString> Input(const QString&, const QString&, const QString&) override { return std::nullopt; }
  std::optional<QString> OpenFile(const session::FileDialogRequest&) override { return std::nullopt; }
  QStringList OpenFiles(const session::FileDialogRequest&) override { return {}; }
  std::optional<QString> SaveFile(const session::FileDialogRequest&) override { return std::nullopt; }
  std::optional<session::FontChoice> ChooseFont(const session::FontChoice&) override { return std::nullopt; }
  std::unique_ptr<session::ProgressReporter> progress(const QString&) override {
    return std::make_unique<QuietProgress>();
  }
};

}  // namespace kw::bench
