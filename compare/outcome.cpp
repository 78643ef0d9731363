/*
 * Holds what one case gave (sections of lines in first-written order, labelled pictures and step
 * times) in memory, and `write` turns it into a text file, PNG files and appended lines of the
 * run's shared times file. `ReadCaseText` parses such a text back into sections for comparison.
 * `write` writes only what was added before it is called.
 */
#include "outcome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

namespace kw::compare {

Outcome::Outcome(QString family, QString name, QString about)
    : family_(std::move(family)), name_(std::move(name)), about_(std::move(about)) {}

void Outcome::add(const QString& section, const QString& line) { add(section, QStringList{line}); }

// Looks up the section by title, so a title added again extends its first occurrence: add("a",x),
// add("b",y), add("a",z) gives a: x, z then b: y.
void Outcome::add(const QString& section, const QStringList& lines) {
  for (auto& [title, body] : sections_) {
    if (title == section) {
      body += lines;
      return;
    }
  }
  sections_.emplace_back(section, lines);
}

void Outcome::picture(const QString& label, const QImage& image) { pictures_.emplace_back(label, image); }

void Outcome::time(const QString& step, double milliseconds) { times_.emplace_back(step, milliseconds); }

// Characters outside letters, digits and "/-_." become "_": "po/pump local" gives "po/pump_local".
// The "/" is kept, so the name nests folders.
QString CaseFileName(const QString& name) {
  QString out;
  for (const QChar c : name) out += c.isLetterOrNumber() || c == '/' || c == '-' || c == '_' || c == '.' ? c : QChar('_');
  return out;
}

void Outcome::write(const QString& runFolder, const std::vector<std::pair<QString, QString>>& replacements) const {
  const QString base = runFolder + '/' + family_ + '/' + CaseFileName(name_);
  // Creates the parent of `base`, since a name with "/" places the case in subfolders.
  QDir().mkpath(QFileInfo(base).absolutePath());
  QString text = QStringLiteral("input: ") + about_ + '\n';
  for (const auto& [title, body] : sections_) {
    text += QStringLiteral("== ") + title + '\n';
    for (QString line : body) {
      // One line a line: a text of several lines keeps its breaks as "\n".
      line.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace('\n', QStringLiteral("\\n"));
      text += line + '\n';
    }
  }
  // Replacements run in the given order over the whole text, including the input line and titles;
  // an empty source string is skipped.
  for (const auto& [from, to] : replacements) {
    if (!from.isEmpty()) text.replace(from, to);
  }
  // Folders a run makes for itself under a name of its own (QTemporaryDir's six random signs).
  static const QRegularExpression temporary(QStringLiteral("(<scratch>/[^/\\s]+-)[A-Za-z0-9]{6}\\b"));
  // This runs after the replacements, so "<scratch>/kw-a1B2c3/x" becomes "<scratch>/kw-XXXXXX/x";
  // the \b leaves seven-sign suffixes alone.
  text.replace(temporary, QStringLiteral("\\1XXXXXX"));
  QFile f(base + QStringLiteral(".txt"));
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toUtf8());
  for (const auto& [label, image] : pictures_) image.save(base + '@' + CaseFileName(label) + QStringLiteral(".png"));
  if (!times_.empty()) {
    QString lines;
    for (const auto& [step, ms] : times_)
      lines += family_ + '/' + name_ + '\t' + step + '\t' + QString::number(ms, 'f', 2) + '\n';
    // Several processes of one run add their times to one file.
    QLockFile lock(runFolder + QStringLiteral("/times.lock"));
    // The lock lives until the end of this block, so the append below is finished before another
    // process may take it.
    lock.lock();
    QFile t(runFolder + QStringLiteral("/times.tsv"));
    if (t.open(QIODevice::Append)) t.write(lines.toUtf8());
  }
}

// A file that cannot be opened yields an empty CaseText. Only the first "input: " line before any
// section sets `about`, and empty lines are dropped. A repeated header merges into the earlier
// section and keeps its first position. `c.sections[section]` makes a header without lines still
// exist.
CaseText ReadCaseText(const QString& path) {
  CaseText c;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return c;
  QString section;
  for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
    if (line.startsWith(QStringLiteral("input: ")) && c.about.isEmpty() && section.isEmpty()) {
      c.about = line.mid(7);
    } else if (line.startsWith(QStringLiteral("== "))) {
      section = line.mid(3);
      if (!c.sections.count(section)) c.sectionOrder.push_back(section);
      c.sections[section];
    } else if (!section.isEmpty() && !line.isEmpty()) {
      c.sections[section] << line;
    }
  }
  return c;
}

}  // namespace kw::compare
