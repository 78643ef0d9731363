#pragma once
// The differences between two runs of the corpus: for every input, what each section of its text
// holds in the old run and in the new (rows stored, figures, messages, words printed), its
// pictures, and the time of each step; grouped by what differs, each naming its input.

#include <QString>
#include <QStringList>
#include <vector>

namespace kw::compare {

struct Difference {
  QString group;  // the section that differs ("stored", "messages", …), "pictures", "times" or "missing"
  QString input;  // family/name of the case
  QString about;  // what the input is
  QStringList detail;
  QStringList members = {};  // for a step's times: the inputs of its group
};

struct StepTime {
  QString input;
  QString step;
  double oldMs = -1;  // -1: not timed in that run
  double newMs = -1;
};

struct Comparison {
  int inputs = 0;     // cases in either run
  int identical = 0;  // cases alike in every section and picture
  std::vector<Difference> differences;
  std::vector<StepTime> times;
};

struct CompareOptions {
  int detailLines = 8;          // lines of detail kept for one input
  double slowerRatio = 1.5;     // a step is told when one run took this many times as long …
  double slowerMs = 100;        // … and at least this much longer (summed over a group of inputs)
  double pictureTolerance = 0;  // the share of pixels that may differ before a picture is told
  // Further runs of some inputs by each build (the steps whose times differed, run again): a step
  // is told only where the times of every run of one build lie beyond those of every run of the
  // other, by both measures above.
  QStringList oldAgain, newAgain;
};

// The groups of steps whose times differ between the runs (as CompareRuns tells them), and the
// inputs of those groups: what to run again to tell a change of time from the spread of one.
QStringList InputsOfSlowerSteps(const Comparison& c);

// Compares the run folders (as Outcome writes them).
Comparison CompareRuns(const QString& oldRun, const QString& newRun, const CompareOptions& options = {});

// The pairs of a keyed section ("key : value" lines) that differ, as lines of detail: "~ key: old ⇒
// new", "- line" (old run only), "+ line" (new run only). Lines without " : " are keyed by
// themselves. Exposed for its tests.
QStringList KeyedDifferences(const QStringList& oldLines, const QStringList& newLines);

// The report: a heading, then each group with its inputs and details, the steps whose times
// differ, the time each family took in each run, and a summary line.
QString ReportText(const Comparison& c, const QString& oldLabel, const QString& newLabel);

}  // namespace kw::compare
