#pragma once
// The driver that runs the corpus through one build: each family of inputs goes in by the door
// users take (the window's import command, a paste, a calculation, a window shown and printed), and
// what the user meets is written as the case's outcome. It is compiled against each build's own
// code, so it keeps to names both builds share: the commands, windows and test support.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "analysis/analyse_dialog.h"
#include "common/graph_request.h"
#include "corpus.h"
#include "fixtures.h"
#include "metered/metered_window.h"
#include "outcome.h"
#include "session/database.h"
#include "session/prompter.h"

namespace kw::compare {

// A prompter that answers as a user of the corpus would: the case's answers in order, then the
// proposal of an input box, the default (else the first affirmative) button of a question and the
// case's files in a file dialog. Every text shown is logged. A question or box asked again and
// again with the same text is cancelled after a few times, so that no command loops.
class AnsweringPrompter : public session::Prompter {
 public:
  std::deque<QString> inputs;     // answers of input boxes; "<cancel>" cancels
  QStringList files;              // what an open dialog chooses
  QString saveAs;                 // what a save dialog chooses (empty: cancel)
  std::function<void()> onYield;  // runs on each yield of long work
  std::function<void(const QString&)> onProgress;
  std::function<void()> onTold;                // runs on each message and question, before it is answered
  std::map<QString, session::Button> buttons;  // answers of questions whose text contains the key

  QStringList log;  // "message: …", "question: …", "input: …", "open: …", "save: …"
  int progressSteps = 0;

  std::unique_ptr<session::ProgressReporter> progress(const QString& caption) override;

 protected:
  void Message(const QString& text, const QString& title, session::Icon icon) override;
  session::Button Ask(const QString& text, session::Buttons buttons, const QString& title,
                      session::Button defaultButton, session::Icon icon) override;
  std::optional<QString> Input(const QString& prompt, const QString& title, const QString& defaultText) override;
  std::optional<QString> OpenFile(const session::FileDialogRequest& request) override;
  QStringList OpenFiles(const session::FileDialogRequest& request) override;
  std::optional<QString> SaveFile(const session::FileDialogRequest& request) override;
  std::optional<session::FontChoice> ChooseFont(const session::FontChoice& current) override;
  void LetEventsRun() override;

 private:
  bool tooOften(const QString& text);
  std::map<QString, int> asked_;
};

// Gives the prompter a case's answers: "button:<text>=Yes|No|Cancel|Ok" answers every question whose
// text holds <text>; any other answer is the next input box's.
void TakeAnswers(AnsweringPrompter& p, const QStringList& answers);

// What a family's runner gets: the corpus, the run's folder, a scratch folder of its own and the
// cases it runs.
struct RunContext {
  QString corpus;
  QString out;
  QString scratch;
  std::vector<CorpusCase> cases;
  // Texts naming the scratch folder or the corpus are written with these names instead.
  std::vector<std::pair<QString, QString>> replacements() const {
    return {{scratch, QStringLiteral("<scratch>")}, {corpus, QStringLiteral("<corpus>")}};
  }
  QString file(const QString& rel) const { return corpus + '/' + rel; }
  void write(const Outcome& o) const { o.write(out, replacements()); }
};

// The families and their runners.
void RunMetered(const RunContext& ctx);
void RunLocale(const RunContext& ctx);
void RunClimate(const RunContext& ctx);
void RunTables(const RunContext& ctx);
void RunRegister(const RunContext& ctx);
void RunDemo(const RunContext& ctx);
void RunWindows(const RunContext& ctx);
void RunHolds(const RunContext& ctx);
// The metered window's analyses and the calibrations on a copy of the demo (part of the demo family).
void RunInspection(const RunContext& ctx, const QString& demo);
// The graphs the windows family shows beside the window list's.
QStringList OwnGraphNames();
// The long commands the holds family runs.
QStringList HoldCommands();

// A session on a copy of a demo database (its metered databases beside it), answered by its own
// prompter.
struct DemoSession {
  explicit DemoSession(const QString& demo);
  test::TestEnv env;
  AnsweringPrompter prompter;
  QString path;
  session::Session& s = env.session;
};
// Opens the session's metered database as the metered window opens it (keyed by ALIAS).
void OpenDemoMetered(DemoSession& d, session::MeteredDatabase& metered);
// The rows of every customer of a metered window.
QList<int> AllRows(const metered::MeteredWindow& w);
// The Sum curve's analysis dialog accepted for the two weeks from 6 January 2025.
void AcceptTwoWeeks(analysis::AnalyseDialogValues& x);

// Calculates a case of the session's database at `minutes` a interval and writes its figures as
// the case `name` of `family`; with `reports`, every report of it as further cases.
void Calculate(const RunContext& ctx, DemoSession& d, const QString& caseId, int minutes, const QString& family,
               const QString& name, const QString& about, bool reports);
// A graph request as lines of figures: title, axes, series, and its points (runs of 24 summed where
// there are many).
QStringList GraphLines(const common::GraphRequest& g, const QString& prefix);

// Every row of the tables of a database file (all its tables when none are named), a line each as
// "TABLE key-columns : other columns", blobs in hexadecimal, packed day curves also as the values
// their bytes stand for (unpacked by the comparison's own reading, packing.h). Read through a
// connection of its own.
QStringList DumpDatabase(const QString& path, const QStringList& tables = {});
// The same of one table of an open connection; of its rows that a condition selects, when given
// (bound values).
QStringList DumpTable(session::Connection& db, const QString& table, const QString& where = {},
                      const QVariantList& values = {});
// The table's columns as declared (PRAGMA table_info), a line each as "TABLE NAME : type=…
// notnull=0|1 pk=0|n default=…" (default ∅ when none), by which the check reads the dumped rows
// and a table text's cells.
QStringList DeclaredColumns(session::Connection& db, const QString& table);

// The processor time of a step in milliseconds (this process, all its threads): what the step
// costs, which the load of other programs on the machine hardly changes, unlike the wall clock.
class StepClock {
 public:
  StepClock() { restart(); }
  void restart();
  // Milliseconds since the start or the last lap; the clock restarts.
  double lap();

 private:
  double start_ = 0;
};

// Copies a file, replacing any file of that name.
bool CopyFresh(const QString& from, const QString& to);

// A message that an exception ended a command with, as the user would not see it: the runner's own
// record that the command threw.
QString Thrown(const std::exception& e);

}  // namespace kw::compare
