#pragma once
// What one input gave in one build, kept as text in the run's folder so that two runs compare line
// by line: the messages and questions the user met, the rows stored, the figures shown, pictures of
// windows and pages, the words printed, and the time each step took.
//
// A case's text is <run>/<family>/<name>.txt: a line "input: …" naming the input, then sections
// "== <section>" of lines. Stored rows and figures are written "key : value", so that a difference
// pairs the old and the new value of one key. Pictures lie beside the text as
// <name>@<label>.png; times go to <run>/times.tsv as "family/name<TAB>step<TAB>milliseconds".

#include <QImage>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace kw::compare {

// The section of holds taken at a time of a command's run rather than at one of its events: where
// such a hold lands depends on the machine's pace, so its lines are checked against what the input
// holds but never compared between two runs.
inline constexpr char kHoldsByTime[] = "holds by time";

class Outcome {
 public:
  Outcome(QString family, QString name, QString about);

  const QString& family() const { return family_; }
  const QString& name() const { return name_; }

  // Adds a line to a section (sections keep the order they were first written in).
  void add(const QString& section, const QString& line);
  void add(const QString& section, const QStringList& lines);
  void picture(const QString& label, const QImage& image);
  void time(const QString& step, double milliseconds);

  // Writes the case into the run's folder. Texts that name the run's own scratch folders are
  // written with those folders replaced by the names given, so that two runs compare.
  void write(const QString& runFolder, const std::vector<std::pair<QString, QString>>& replacements) const;

 private:
  QString family_, name_, about_;
  std::vector<std::pair<QString, QStringList>> sections_;
  std::vector<std::pair<QString, QImage>> pictures_;
  std::vector<std::pair<QString, double>> times_;
};

// A case as read back from a run's folder.
struct CaseText {
  QString about;
  std::map<QString, QStringList> sections;
  std::vector<QString> sectionOrder;
};
CaseText ReadCaseText(const QString& path);

// The file name of a case's name: its "/" kept as folders, other signs that a file system may not
// take replaced.
QString CaseFileName(const QString& name);

}  // namespace kw::compare
