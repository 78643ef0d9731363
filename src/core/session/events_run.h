#pragma once
// Long work (an import, a copy, a deletion of many days) lets window events run while it works:
// its progress display repaints and handles its stop command, its yields keep the windows alive.
// A window's handler can then run in the middle of the work, one level deeper than the work's own
// steps. The database layer tells the two apart by that level, so that a change a window makes
// meanwhile never joins the transaction the work holds (ChangeRefusal, database.h).

namespace kw::session {

// Marks, for its lifetime, that the work under way lets window events run: whatever runs
// meanwhile runs one level deeper. The prompter's progress displays and yields hold it.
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

}  // namespace kw::session
