#pragma once
// The plain-text files that describe the demo model (data/demo): sections headed "[kind id]",
// then "key = value" lines; "#" starts a comment that runs to the end of the line. Keys may hold
// several words ("shape WORKDAY SUMMER"); they are compared without regard to letter case and
// with runs of blanks taken as one.

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kw::demo {

// A description that cannot be used; what() names the file and line.
class DemoError : public std::runtime_error {
 public:
  explicit DemoError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

struct DescriptionEntry {
  QString key;    // blanks collapsed, letter case as written
  QString value;  // trimmed, comment removed
  int line = 0;
};

// One "[kind id]" section with its entries in file order.
class DescriptionSection {
 public:
  QString file;
  QString kind;  // first word of the header, lower case
  QString id;    // rest of the header, as written (may be empty)
  int line = 0;
  std::vector<DescriptionEntry> entries;

  // The entry of a key (the last one when repeated); nullptr when missing.
  const DescriptionEntry* find(const QString& key) const;
  // Every entry of a key, in file order.
  std::vector<const DescriptionEntry*> all(const QString& key) const;
  bool has(const QString& key) const { return find(key) != nullptr; }

  // Values of a required key; missing keys and malformed values throw DemoError.
  QString text(const QString& key) const;
  QString text(const QString& key, const QString& fallback) const;
  double number(const QString& key) const;
  double number(const QString& key, double fallback) const;
  bool yesNo(const QString& key, bool fallback) const;
  QDate date(const QString& key) const;

  // An error at the section's header or at an entry.
  [[noreturn]] void fail(const QString& message) const;
  [[noreturn]] void fail(const DescriptionEntry& entry, const QString& message) const;
};

// The finite number a word holds ("." as decimal mark); throws DemoError at the entry otherwise.
double NumberAt(const DescriptionSection& section, const DescriptionEntry& entry, const QString& word);
// The words of an entry's value (split at blanks).
QStringList WordsOf(const DescriptionEntry& entry);
// "ID number ID number …" as pairs; throws DemoError when the words do not pair up.
std::vector<std::pair<QString, double>> PairsAt(const DescriptionSection& section, const DescriptionEntry& entry);
// Exactly `count` numbers; throws DemoError otherwise.
std::vector<double> NumbersAt(const DescriptionSection& section, const DescriptionEntry& entry, int count);

struct DescriptionFile {
  QString name;  // file name without folder, for messages
  std::vector<DescriptionSection> sections;

  // The sections of a kind, in file order.
  std::vector<const DescriptionSection*> sectionsOf(const QString& kind) const;
  // The one section of a kind; throws DemoError when there is none or more than one.
  const DescriptionSection& single(const QString& kind) const;
};

// Parses the text of one file. Throws DemoError for a line outside any section, a line without
// "=", or a header without its closing bracket.
DescriptionFile ParseDescription(const QString& name, const QString& text);
// Reads and parses `folder`/`name` (a Qt resource folder such as ":/demo" works as well).
DescriptionFile ReadDescriptionFile(const QString& folder, const QString& name);

}  // namespace kw::demo
