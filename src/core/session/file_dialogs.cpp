#include "session/file_dialogs.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace kw::session {

namespace {

const QString kAllFiles = QStringLiteral("All files (*)");
const QString kEveryFile = QStringLiteral("*");

// "*.*" is how older dialogs asked for every file; as the dialog matches it, it would hide a file
// whose name has no suffix (a station file "NMI2006"), so it is read as "*".
QString EveryFileAsStar(const QString& pattern) { return pattern == QLatin1String("*.*") ? kEveryFile : pattern; }

bool ListsEveryFile(const QStringList& patterns) { return patterns.contains(kEveryFile); }

// The proposed name without its folder.
QString NameOf(const QString& proposed) { return proposed.mid(proposed.lastIndexOf(QLatin1Char('/')) + 1); }

bool IsPattern(const QString& name) { return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')); }

// The patterns proposed as the file name, each once; none when the name is no pattern.
QStringList ProposedPatterns(const FileDialogRequest& request) {
  const QString name = NameOf(request.initialName);
  if (!IsPattern(name)) return {};
  static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
  QStringList out;
  QSet<QString> seen;
  for (const QString& part : name.split(separators, Qt::SkipEmptyParts)) {
    const QString p = EveryFileAsStar(part);
    if (!seen.contains(p.toLower())) out << p;
    seen.insert(p.toLower());
  }
  return out;
}

QSet<QString> LowerSet(const QStringList& patterns) {
  QSet<QString> out;
  for (const QString& p : patterns) out.insert(p.toLower());
  return out;
}

// The name of a filter: its text before the brackets.
QString FilterName(const QString& filter) {
  const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
  return open > 0 ? filter.left(open).trimmed() : QString();
}

}  // namespace

QStringList FilterPatterns(const QString& filter) {
  QString text = filter.trimmed();
  const qsizetype open = text.lastIndexOf(QLatin1Char('('));
  if (open >= 0 && text.endsWith(QLatin1Char(')'))) text = text.mid(open + 1, text.size() - open - 2);
  QStringList patterns = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (QString& p : patterns) p = EveryFileAsStar(p);
  return patterns;
}

QStringList DialogFilters(const FileDialogRequest& request) {
  // A filter that lists every file keeps its own name ("Alle filer") but lists them by "*".
  QStringList filters;
  for (const QString& f : request.filter.split(QStringLiteral(";;"))) {
    if (f.trimmed().isEmpty()) continue;
    if (!ListsEveryFile(FilterPatterns(f))) {
      filters << f.trimmed();
      continue;
    }
    const QString name = FilterName(f.trimmed());
    filters << (name.isEmpty() ? kAllFiles : name + QStringLiteral(" (*)"));
  }
  const auto everyFile = [](const QString& f) { return ListsEveryFile(FilterPatterns(f)); };
  const QStringList proposed = ProposedPatterns(request);
  if (ListsEveryFile(proposed)) {
    const auto all = std::find_if(filters.begin(), filters.end(), everyFile);
    const QString first = all == filters.end() ? kAllFiles : *all;
    if (all != filters.end()) filters.erase(all);
    filters.prepend(first);
    return filters;
  }
  if (!proposed.isEmpty()) {
    const QSet<QString> wanted = LowerSet(proposed);
    const auto same = std::find_if(filters.begin(), filters.end(),
                                   [&wanted](const QString& f) { return LowerSet(FilterPatterns(f)) == wanted; });
    if (same != filters.end()) {
      const QString first = *same;
      filters.erase(same);
      filters.prepend(first);
    } else {
      QString name = filters.isEmpty() ? QString() : FilterName(filters.first());
      if (name.isEmpty()) name = QStringLiteral("Files");
      filters.prepend(name + QStringLiteral(" (") + proposed.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
  }
  if (std::none_of(filters.begin(), filters.end(), everyFile)) filters << kAllFiles;
  return filters;
}

QString DialogFolder(const FileDialogRequest& request) {
  const qsizetype slash = request.initialName.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return request.directory;
  return slash == 0 ? QStringLiteral("/") : request.initialName.left(slash);
}

QString DialogFileName(const FileDialogRequest& request) {
  const QString name = NameOf(request.initialName);
  return IsPattern(name) ? QString() : name;
}

QString ProposedFileName(QString name) {
  // A "/" would name a folder, "*" or "?" make the name a pattern the dialog filters by, and a
  // double quote splits a typed name into several.
  for (const char c : {'/', '*', '?', '"'}) name.replace(QLatin1Char(c), QLatin1Char('_'));
  name.remove(QChar(0));
  return name;
}

std::optional<QString> AskSaveFile(Prompter& prompter, FileDialogRequest request) {
  // The question is asked here, not by the dialog, so that it reads the same on every desktop.
  request.confirmOverwrite = false;
  const std::optional<QString> chosen = prompter.saveFile(request);
  if (!chosen || chosen->isEmpty()) return std::nullopt;
  if (QFileInfo::exists(*chosen) && prompter.ask(QStringLiteral("The file ") + *chosen +
                                                     QStringLiteral(" exists already.\nDo you want to replace it?"),
                                                 Buttons::YesNo, request.title, Button::No) != Button::Yes)
    return std::nullopt;
  return chosen;
}

}  // namespace kw::session
