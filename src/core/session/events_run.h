#pragma once
// Long work (an import, a copy, an analysis, a calculation) lets window events run while it works:
// its progress display repaints and handles its stop command, its yields keep the windows alive,
// and its own messages, questions and file dialogs wait for the user. A window's handler can then
// run in the middle of the work, one level deeper than the work's own steps. The database layer
// tells the two apart by that level, so that a change a window makes meanwhile never joins the
// work's changes nor is written over or read half made by them (ChangeRefusal, database.h).

#include <QString>
#include <optional>

namespace kw::session {

// Marks, for its lifetime, that the work under way lets window events run: whatever runs
// meanwhile runs one level deeper. The prompter's progress displays, yields and dialogs hold it.
class LettingEventsRun {
 public:
  LettingEventsRun();
  ~LettingEventsRun();
  LettingEventsRun(const LettingEventsRun&) = delete;
  LettingEventsRun& operator=(const LettingEventsRun&) = delete;
};

// The level the code now running is at: 0 outside every event that long work let run, 1 within
// one, 2 within an event let run by work that itself runs within one.
int EventLevel();

// Marks, for its lifetime, long work under way at the level it was begun at, named as a sentence
// part ("an import", "a copy") by which a change refused meanwhile names it. The session's busy
// state holds one for each of its holders (BusyGuard).
class LongWork {
 public:
  explicit LongWork(const QString& task);
  ~LongWork();
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;
};

// The long work whose events the code now running is one of: the outermost work begun at a level
// below this one, by its name. Nothing when no long work lets this code run.
std::optional<QString> WorkLettingEventsRun();

}  // namespace kw::session
