/*
 * Parses the demo's plain-text descriptions into sections of key/value entries and gives checked,
 * typed access to their values. ParseDescription walks the text line by line, strips comments and
 * blanks, opens a section at each bracketed header and appends each "key = value" line to the
 * latest section; ReadDescriptionFile only reads the file and hands its text over. Key lookups all
 * go through SameKey, and every failure goes through DescriptionSection::fail, which throws
 * DemoError prefixed with the file name and line. NumberAt is the one place numbers are checked,
 * for number, PairsAt and NumbersAt alike.
 */
#include "demo/description_file.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace kw::demo {

namespace {

// Trims and turns each run of whitespace inside into one space, so "shape   WORKDAY" and "shape
// WORKDAY" become the same key.
QString Collapse(const QString& text) { return text.simplified(); }

// Equal after collapsing and ignoring letter case; "Shape Workday" matches "shape  WORKDAY".
bool SameKey(const QString& a, const QString& b) { return Collapse(a).compare(Collapse(b), Qt::CaseInsensitive) == 0; }

QString At(const QString& file, int line) { return file + QStringLiteral(" line ") + QString::number(line) + ": "; }

}  // namespace

// Scans every entry and keeps overwriting `found`, which is how the last of repeated keys wins.
const DescriptionEntry* DescriptionSection::find(const QString& key) const {
  const DescriptionEntry* found = nullptr;
  for (const DescriptionEntry& e : entries) {
    if (SameKey(e.key, key)) found = &e;
  }
  return found;
}

std::vector<const DescriptionEntry*> DescriptionSection::all(const QString& key) const {
  std::vector<const DescriptionEntry*> out;
  for (const DescriptionEntry& e : entries) {
    if (SameKey(e.key, key)) out.push_back(&e);
  }
  return out;
}

// Points at the header line; a header without id gives "[type]", not "[type ]".
void DescriptionSection::fail(const QString& message) const {
  throw DemoError(At(file, line) + QStringLiteral("[") + kind + (id.isEmpty() ? QString() : QStringLiteral(" ") + id) +
                  QStringLiteral("]: ") + message);
}

void DescriptionSection::fail(const DescriptionEntry& entry, const QString& message) const {
  throw DemoError(At(file, entry.line) + entry.key + QStringLiteral(": ") + message);
}

// A key written as "key =" is present but still fails, at the entry's line rather than the
// header's.
QString DescriptionSection::text(const QString& key) const {
  const DescriptionEntry* e = find(key);
  if (!e) fail(QStringLiteral("\"") + key + QStringLiteral("\" is missing"));
  if (e->value.isEmpty()) fail(*e, QStringLiteral("no value"));
  return e->value;
}

// Only absence picks the fallback; a present key with an empty value returns the empty string.
QString DescriptionSection::text(const QString& key, const QString& fallback) const {
  const DescriptionEntry* e = find(key);
  return e ? e->value : fallback;
}

double DescriptionSection::number(const QString& key) const {
  const DescriptionEntry* e = find(key);
  if (!e) fail(QStringLiteral("\"") + key + QStringLiteral("\" is missing"));
  return NumberAt(*this, *e, e->value);
}

// A present key with a non-number throws instead of falling back.
double DescriptionSection::number(const QString& key, double fallback) const {
  const DescriptionEntry* e = find(key);
  return e ? NumberAt(*this, *e, e->value) : fallback;
}

// Only the whole words "yes" and "no" in any letter case are accepted; "y" or "true" fail.
bool DescriptionSection::yesNo(const QString& key, bool fallback) const {
  const DescriptionEntry* e = find(key);
  if (!e) return fallback;
  if (e->value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0) return true;
  if (e->value.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0) return false;
  fail(*e, QStringLiteral("\"yes\" or \"no\" expected, not \"") + e->value + QStringLiteral("\""));
}

// text() already throws for a missing or empty key, so find(key) in the failure branch cannot be
// null.
QDate DescriptionSection::date(const QString& key) const {
  const QString t = text(key);
  const QDate d = QDate::fromString(t, Qt::ISODate);
  if (!d.isValid()) fail(*find(key), QStringLiteral("a date YYYY-MM-DD expected, not \"") + t + QStringLiteral("\""));
  return d;
}

double NumberAt(const DescriptionSection& section, const DescriptionEntry& entry, const QString& word) {
  bool ok = false;
  const double v = word.trimmed().toDouble(&ok);
  // "nan" and "inf" read as numbers, but no load or temperature of the model can be one.
  if (!ok || !std::isfinite(v)) {
    section.fail(entry, QStringLiteral("a number expected, not \"") + word + QStringLiteral("\""));
  }
  return v;
}

// Only the space character separates words, so two numbers joined by a tab stay one word and fail
// as a number.
QStringList WordsOf(const DescriptionEntry& entry) { return entry.value.split(u' ', Qt::SkipEmptyParts); }

std::vector<std::pair<QString, double>> PairsAt(const DescriptionSection& section, const DescriptionEntry& entry) {
  const QStringList words = WordsOf(entry);
  // An empty value fails too; "HEAT 0.4 COOL 0.6" gives ("HEAT", 0.4) and ("COOL", 0.6), while
  // "HEAT 0.4 COOL" fails.
  if (words.isEmpty() || words.size() % 2 != 0) section.fail(entry, QStringLiteral("pairs of id and number expected"));
  std::vector<std::pair<QString, double>> out;
  for (int i = 0; i < words.size(); i += 2) out.emplace_back(words[i], NumberAt(section, entry, words[i + 1]));
  return out;
}

std::vector<double> NumbersAt(const DescriptionSection& section, const DescriptionEntry& entry, int count) {
  const QStringList words = WordsOf(entry);
  // The count is checked before any word is parsed: two words where 24 are wanted report "24
  // numbers expected, found 2".
  if (words.size() != count) {
    section.fail(entry,
                 QString::number(count) + QStringLiteral(" numbers expected, found ") + QString::number(words.size()));
  }
  std::vector<double> out;
  for (const QString& w : words) out.push_back(NumberAt(section, entry, w));
  return out;
}

// Kinds are compared in any letter case but without collapsing blanks; the parser stores them as
// one lower-case word.
std::vector<const DescriptionSection*> DescriptionFile::sectionsOf(const QString& kind) const {
  std::vector<const DescriptionSection*> out;
  for (const DescriptionSection& s : sections) {
    if (s.kind.compare(kind, Qt::CaseInsensitive) == 0) out.push_back(&s);
  }
  return out;
}

// The message carries the file name only, as there may be no section to point at.
const DescriptionSection& DescriptionFile::single(const QString& kind) const {
  const auto found = sectionsOf(kind);
  if (found.size() != 1) {
    throw DemoError(name + QStringLiteral(": one section [") + kind + QStringLiteral("] expected, found ") +
                    QString::number(found.size()));
  }
  return *found.front();
}

DescriptionFile ParseDescription(const QString& name, const QString& text) {
  DescriptionFile file{name, {}};
  // "\r\n" is tried first so a Windows line break counts as one break, keeping line numbers right
  // for every ending.
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  for (int i = 0; i < lines.size(); ++i) {
    const int lineNo = i + 1;
    QString line = lines[i];
    // Everything from the first "#" is dropped, even inside a value, so a value cannot hold "#".
    const int hash = line.indexOf(u'#');
    if (hash >= 0) line.truncate(hash);
    line = line.trimmed();
    if (line.isEmpty()) continue;
    if (line.startsWith(u'[')) {
      if (!line.endsWith(u']')) throw DemoError(At(name, lineNo) + QStringLiteral("a section header ends with \"]\""));
      // Brackets removed and blanks collapsed: "[ type   HOUSE A ]" gives "type HOUSE A".
      const QString header = Collapse(line.mid(1, line.size() - 2));
      if (header.isEmpty()) throw DemoError(At(name, lineNo) + QStringLiteral("a section header needs a kind"));
      // The first space splits kind from id: kind "type" in lower case, id "HOUSE A" with its case
      // and inner space kept.
      const int blank = header.indexOf(u' ');
      DescriptionSection section;
      section.file = name;
      section.kind = (blank < 0 ? header : header.left(blank)).toLower();
      section.id = blank < 0 ? QString() : header.mid(blank + 1);
      section.line = lineNo;
      // Sections with the same kind and id are kept apart, in file order; single() is what rejects
      // repeats.
      file.sections.push_back(section);
      continue;
    }
    if (file.sections.empty()) throw DemoError(At(name, lineNo) + QStringLiteral("a line before the first section"));
    const int eq = line.indexOf(u'=');
    // Rejects a line without "=" (-1) and one starting with "=" (an empty key); only the first "="
    // splits, so a value may contain "=".
    if (eq <= 0) throw DemoError(At(name, lineNo) + QStringLiteral("\"key = value\" expected"));
    file.sections.back().entries.push_back({Collapse(line.left(eq)), line.mid(eq + 1).trimmed(), lineNo});
  }
  return file;
}

DescriptionFile ReadDescriptionFile(const QString& folder, const QString& name) {
  QFile f(folder + u'/' + name);
  if (!f.open(QIODevice::ReadOnly)) {
    throw DemoError(QStringLiteral("Cannot read the demo description ") + f.fileName() + QStringLiteral(": ") +
                    f.errorString());
  }
  // The text is read as UTF-8; messages name the file without its folder.
  return ParseDescription(name, QString::fromUtf8(f.readAll()));
}

}  // namespace kw::demo
