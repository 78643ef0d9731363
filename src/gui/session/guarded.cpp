#include "gui/session/guarded.h"

#include <exception>

#include "session/database.h"

namespace kw::gui::session {

namespace {

void Tell(Prompter& prompter, const QString& text) noexcept {
  try {
    prompter.message(text);
  } catch (...) {
    // Nothing more can be done for a message that cannot be shown.
  }
}

}  // namespace

void Guarded(Prompter& prompter, const std::function<void()>& body) noexcept {
  const Prompter::Action action(prompter);
  try {
    body();
  } catch (const ProgramEnding&) {
    // The program is ending: the long work has unwound, and the event loop ends next.
  } catch (const std::exception& e) {
    // A read that found the file held by another program says so, as a refused change does.
    Tell(prompter, kw::session::FailureText(e, QString::fromStdString(e.what())));
  } catch (...) {
    Tell(prompter, QStringLiteral("An unexpected error occurred."));
  }
}

void Guarded(Session& session, const std::function<void()>& body) noexcept { Guarded(session.prompter(), body); }

}  // namespace kw::gui::session
