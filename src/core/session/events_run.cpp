#include "session/events_run.h"

namespace kw::session {

namespace {

// Events run on the thread whose work lets them run.
thread_local int level = 0;

}  // namespace

LettingEventsRun::LettingEventsRun() { ++level; }

LettingEventsRun::~LettingEventsRun() { --level; }

int EventLevel() { return level; }

}  // namespace kw::session
