#pragma once
// The one way core code talks to the user: messages, questions, input boxes, file picks and
// progress displays. The windows implement it with dialogs; tests with scripted answers.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "session/events_run.h"

namespace kw::session {

// Why the database refuses a change, or a read, while another program holds the database file
// (database.h).
inline const QString kDatabaseInUse = QStringLiteral("The database is in use by another program; try again later.");

enum class Button { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Information, Question, Warning, Critical };

// What a file dialog shows (the rule: session/file_dialogs.h). `filter` lists the filters, ";;"
// between them, each a name with its patterns in brackets, separated by blanks ("HOBO files (*.txt
// *.csv)"); letter case does not count. `initialName` is the file name proposed; a pattern there
// ("kwentra*.db", "*.exp;*.GS2;*.txt") decides which files are listed first. The dialog opens in
// the folder of `initialName` when it names one, else in `directory`, else in the folder last used.
struct FileDialogRequest {
  QString title;
  QString filter;
  QString initialName;
  QString defaultSuffix;
  QString directory;
  // A save dialog asks before an existing file is replaced, unless its caller asks itself.
  bool confirmOverwrite = true;
};

// What the font dialog opens on and what the user chose in it: the face, the size in points, the
// style and effects, and the colour of the text as 0xRRGGBB.
struct FontChoice {
  QString family;
  double pointSize = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  unsigned int colour = 0;
};

// The progress display of one long run.
class ProgressReporter {
 public:
  virtual ~ProgressReporter() = default;
  // `progress` up to 1 is a fraction of the whole; above 1 it is a percentage. Lets pending
  // window events run, so the display repaints and its stop command is handled; what they do
  // runs one level deeper than the run (events_run.h).
  void ShowProgress(const QString& caption, const QString& unitText, double progress) {
    const LettingEventsRun events;
    Show(caption, unitText, progress);
  }

 protected:
  // Shows the progress and lets the pending events run.
  virtual void Show(const QString& caption, const QString& unitText, double progress) = 0;
};

// Every box a Prompter shows waits for the user while window events run: what they do runs one
// level deeper than the code that asked (events_run.h), so a change a window makes while long
// work's own question is open is refused as one made while its progress shows.
class Prompter {
 public:
  virtual ~Prompter() = default;

  // A message with an OK button. Within one action of the user (Action) the message that another
  // program holds the database is told once: the steps the action takes after its refused change
  // (reading back what is stored) find the file held alike, and the user has been told already.
  // A message that holds it and says more (an import's "Nothing of the file … is stored.", the
  // closing message of files some of which the hold refused) is always told, and tells it for the
  // rest of the action.
  void message(const QString& text, const QString& title = {}, Icon icon = Icon::None) {
    if (text.startsWith(kDatabaseInUse)) ++inUseMessages_;
    if (kept_ && text.contains(kDatabaseInUse)) {
      kept_->append(text);
      return;
    }
    if (actions_ > 0 && text.contains(kDatabaseInUse)) {
      if (inUseTold_ && text == kDatabaseInUse) return;
      inUseTold_ = true;
    }
    const LettingEventsRun events;
    Message(text, title, icon);
  }
  // How many messages that another program holds the database have been asked for so far, told or
  // not: work whose reader has told that its read failed so says nothing more of the failure.
  int InUseMessages() const { return inUseMessages_; }
  // One action of the user (a window's command or edit) while it lasts; actions begun within it
  // are part of it.
  class Action {
   public:
    explicit Action(Prompter& p) : p_(p) {
      if (p_.actions_++ == 0) p_.inUseTold_ = false;
    }
    ~Action() { --p_.actions_; }
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

   private:
    Prompter& p_;
  };
  // While it lasts, a message that another program holds the database is kept back rather than
  // shown, for work that stops there to tell it once with what else it has to say (a command of
  // several files: the files not stored).
  class InUseKept {
   public:
    explicit InUseKept(Prompter& p) : p_(p), outer_(p.kept_) { p_.kept_ = &texts_; }
    ~InUseKept() { p_.kept_ = outer_; }
    InUseKept(const InUseKept&) = delete;
    InUseKept& operator=(const InUseKept&) = delete;
    const QStringList& Kept() const { return texts_; }

   private:
    Prompter& p_;
    QStringList* outer_;
    QStringList texts_;
  };
  // A question; returns the button pressed (the default button when the box is dismissed).
  Button ask(const QString& text, Buttons buttons, const QString& title = {}, Button defaultButton = Button::None,
             Icon icon = Icon::Question) {
    const LettingEventsRun events;
    return Ask(text, buttons, title, defaultButton, icon);
  }
  // An input box; nullopt on Cancel.
  std::optional<QString> input(const QString& prompt, const QString& title = {}, const QString& defaultText = {}) {
    const LettingEventsRun events;
    return Input(prompt, title, defaultText);
  }
  // File dialogs; nullopt (or an empty list) on Cancel.
  std::optional<QString> openFile(const FileDialogRequest& request) {
    const LettingEventsRun events;
    return OpenFile(request);
  }
  QStringList openFiles(const FileDialogRequest& request) {
    const LettingEventsRun events;
    return OpenFiles(request);
  }
  std::optional<QString> saveFile(const FileDialogRequest& request) {
    const LettingEventsRun events;
    return SaveFile(request);
  }
  // The font dialog (the screen-size command), opening on `current`; nullopt on Cancel.
  std::optional<FontChoice> chooseFont(const FontChoice& current) {
    const LettingEventsRun events;
    return ChooseFont(current);
  }
  // A new progress display for a long run; it closes when the returned object is destroyed.
  virtual std::unique_ptr<ProgressReporter> progress(const QString& caption = {}) = 0;
  // Lets pending window events run during long work that shows no progress of its own; what
  // they do runs one level deeper than the work (events_run.h).
  void yield() {
    const LettingEventsRun events;
    LetEventsRun();
  }

 protected:
  // The boxes themselves, shown while the events they let run are marked.
  virtual void Message(const QString& text, const QString& title, Icon icon) = 0;
  virtual Button Ask(const QString& text, Buttons buttons, const QString& title, Button defaultButton, Icon icon) = 0;
  virtual std::optional<QString> Input(const QString& prompt, const QString& title, const QString& defaultText) = 0;
  virtual std::optional<QString> OpenFile(const FileDialogRequest& request) = 0;
  virtual QStringList OpenFiles(const FileDialogRequest& request) = 0;
  virtual std::optional<QString> SaveFile(const FileDialogRequest& request) = 0;
  virtual std::optional<FontChoice> ChooseFont(const FontChoice& current) = 0;
  // Lets the pending events run.
  virtual void LetEventsRun() {}

 private:
  int actions_ = 0;
  bool inUseTold_ = false;
  QStringList* kept_ = nullptr;
  int inUseMessages_ = 0;
};

// Asks with an input box until the answer reads: `read` turns an answer into its value, or into
// nullopt for one it refuses; then `why` is said and the same box, with the same proposal, is
// shown again. nullopt when the user cancels or leaves the box empty.
template <typename Read>
auto AskUntilRead(Prompter& p, const QString& prompt, const QString& title, const QString& proposal, const QString& why,
                  Read read) -> decltype(read(QString())) {
  for (;;) {
    const std::optional<QString> answer = p.input(prompt, title, proposal);
    if (!answer || answer->isEmpty()) return std::nullopt;
    if (auto value = read(*answer)) return value;
    p.message(why);
  }
}

// The same, where what is said of a refused answer depends on it: `why` gives it for the answer.
template <typename Why, typename Read>
auto AskUntilReadSaying(Prompter& p, const QString& prompt, const QString& title, const QString& proposal, Why why,
                        Read read) -> decltype(read(QString())) {
  for (;;) {
    const std::optional<QString> answer = p.input(prompt, title, proposal);
    if (!answer || answer->isEmpty()) return std::nullopt;
    if (auto value = read(*answer)) return value;
    p.message(why(*answer));
  }
}

// Titles: a message box without a title of its own shows the program's name.
inline const QString kProgramTitle = QStringLiteral("Kwentra");

}  // namespace kw::session
