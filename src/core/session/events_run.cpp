#include "session/events_run.h"

#include <vector>

namespace kw::session {

namespace {

// Events run on the thread whose work lets them run.
thread_local int level = 0;

struct Work {
  QString task;
  int level = 0;
};

// The long work under way, outermost first.
thread_local std::vector<Work> works;

}  // namespace

LettingEventsRun::LettingEventsRun() { ++level; }

LettingEventsRun::~LettingEventsRun() { --level; }

int EventLevel() { return level; }

LongWork::LongWork(const QString& task) { works.push_back({task, level}); }

LongWork::~LongWork() { works.pop_back(); }

std::optional<QString> WorkLettingEventsRun() {
  for (const Work& w : works) {
    if (w.level < level) return w.task;
  }
  return std::nullopt;
}

}  // namespace kw::session
