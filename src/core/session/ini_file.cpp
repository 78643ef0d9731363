#include "session/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "session/text_file.h"

namespace kw::session {

namespace {

bool IsSection(const QString& line, QString* name) {
  const QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('[')) || !t.contains(QLatin1Char(']'))) return false;
  *name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
  return true;
}

bool IsKey(const QString& line, const QString& key, QString* value) {
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return false;
  if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) return false;
  if (value) *value = line.mid(eq + 1);
  return true;
}

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

bool ReadsAsWindows1252(const QString& path, const QByteArray& bytes) {
  try {
    return !DecodeTextFile(path, bytes, ControlBytes::Read).utf8;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

IniFile::Content IniFile::load() const {
  Content c;
  QFile f(path_);
  if (!f.exists()) return c;
  if (!f.open(QIODevice::ReadOnly)) {
    c.unreadable = f.errorString();
    return c;
  }
  const QByteArray bytes = f.readAll();
  try {
    // Control characters other than NUL are part of a value, which the settings reader filters.
    const DecodedText decoded = DecodeTextFile(path_, bytes, ControlBytes::Read);
    c.utf8 = decoded.utf8;
    c.mark = bytes.left(decoded.mark);
  } catch (const std::exception& e) {
    c.unreadable = QString::fromStdString(e.what());
    return c;
  }
  // CR and LF are never a part of a character of either encoding: the lines are cut in the bytes.
  qsizetype at = c.mark.size();
  while (at < bytes.size()) {
    qsizetype end = at;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    Line line;
    line.bytes = bytes.mid(at, end - at);
    qsizetype next = end;
    if (next < bytes.size()) {
      ++next;
      if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    }
    line.end = bytes.mid(end, next - end);
    line.text = c.utf8 ? QString::fromUtf8(line.bytes) : FromWindows1252(line.bytes);
    c.lines.push_back(std::move(line));
    at = next;
  }
  return c;
}

std::optional<QString> IniFile::Unreadable() const { return load().unreadable; }

QString IniFile::read(const QString& section, const QString& key, const QString& fallback) const {
  QString current;
  bool inSection = false;
  for (const Line& line : load().lines) {
    if (IsSection(line.text, &current)) {
      inSection = current.compare(section, Qt::CaseInsensitive) == 0;
      continue;
    }
    QString value;
    if (inSection && IsKey(line.text, key, &value)) {
      value = value.trimmed();
      if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
          value.back() == value.front())
        value = value.mid(1, value.size() - 2);
      return value.left(kValueBuffer - 1);
    }
  }
  return fallback.left(kValueBuffer - 1);
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) const {
  Content c = load();
  if (c.unreadable) return false;
  std::vector<Line>& all = c.lines;
  const QString entry = key + QLatin1Char('=') + value;
  // What is written goes in the file's own encoding (see the end for when it cannot).
  const QByteArray added = c.utf8 ? entry.toUtf8() : ToWindows1252(entry);
  const auto lineOf = [](const QString& text, const QByteArray& bytes) { return Line{bytes, kCrLf, text}; };

  qsizetype sectionAt = -1;
  qsizetype insertAt = -1;
  QString current;
  for (qsizetype i = 0; i < static_cast<qsizetype>(all.size()); ++i) {
    const Line& line = all[static_cast<std::size_t>(i)];
    if (IsSection(line.text, &current)) {
      if (sectionAt >= 0) break;  // the next section begins
      if (current.compare(section, Qt::CaseInsensitive) == 0) {
        sectionAt = i;
        insertAt = i + 1;
      }
      continue;
    }
    if (sectionAt < 0) continue;
    if (IsKey(line.text, key, nullptr)) {
      Line& replaced = all[static_cast<std::size_t>(i)];
      replaced.bytes = added;
      replaced.text = entry;
      insertAt = -2;
      break;
    }
    if (!line.text.trimmed().isEmpty()) insertAt = i + 1;
  }
  // A line added after the file's last line needs that line to end first.
  const auto endBefore = [&all](qsizetype at) {
    if (at > 0 && all[static_cast<std::size_t>(at - 1)].end.isEmpty()) all[static_cast<std::size_t>(at - 1)].end = kCrLf;
  };
  if (sectionAt < 0) {
    // A new section follows the file's last line with text.
    qsizetype at = static_cast<qsizetype>(all.size());
    while (at > 0 && all[static_cast<std::size_t>(at - 1)].text.trimmed().isEmpty()) --at;
    endBefore(at);
    const QString head = QLatin1Char('[') + section + QLatin1Char(']');
    const QByteArray headBytes = c.utf8 ? head.toUtf8() : ToWindows1252(head);
    all.insert(all.begin() + at, {lineOf(head, headBytes), lineOf(entry, added)});
  } else if (insertAt >= 0) {
    endBefore(insertAt);
    all.insert(all.begin() + insertAt, lineOf(entry, added));
  }

  const auto encoded = [&c, &all] {
    QByteArray out = c.mark;
    for (const Line& line : all) out += line.bytes + line.end;
    return out;
  };
  QByteArray bytes = encoded();
  // A Windows-1252 file turns wholly to UTF-8, every line keeping its characters, where the value
  // is one Windows-1252 cannot hold (never question marks), or where the bytes written would be
  // read in another encoding: a value written over a line's stray bytes can leave the file's other
  // bytes looking like UTF-8, so that it would read as other characters or not at all.
  if (!c.utf8 && (FromWindows1252(added) != entry || !ReadsAsWindows1252(path_, bytes))) {
    for (Line& line : all) line.bytes = line.text.toUtf8();
    bytes = encoded();
  }
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(bytes);
  return f.commit();
}

}  // namespace kw::session
