#include "session/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

}  // namespace

QStringList IniFile::lines() const {
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return DecodeText(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

QString IniFile::read(const QString& section, const QString& key, const QString& fallback) const {
  QString current;
  bool inSection = false;
  for (const QString& line : lines()) {
    if (IsSection(line, &current)) {
      inSection = current.compare(section, Qt::CaseInsensitive) == 0;
      continue;
    }
    QString value;
    if (inSection && IsKey(line, key, &value)) {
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
  QStringList all = lines();
  while (!all.isEmpty() && all.back().isEmpty()) all.removeLast();
  const QString entry = key + QLatin1Char('=') + value;
  qsizetype sectionAt = -1;
  qsizetype insertAt = -1;
  QString current;
  for (qsizetype i = 0; i < all.size(); ++i) {
    if (IsSection(all[i], &current)) {
      if (sectionAt >= 0) break;  // the next section begins
      if (current.compare(section, Qt::CaseInsensitive) == 0) {
        sectionAt = i;
        insertAt = i + 1;
      }
      continue;
    }
    if (sectionAt < 0) continue;
    if (IsKey(all[i], key, nullptr)) {
      all[i] = entry;
      insertAt = -2;
      break;
    }
    if (!all[i].trimmed().isEmpty()) insertAt = i + 1;
  }
  if (sectionAt < 0) {
    all << QLatin1Char('[') + section + QLatin1Char(']') << entry;
  } else if (insertAt >= 0) {
    all.insert(insertAt, entry);
  }
  QDir().mkpath(QFileInfo(path_).absolutePath());
  try {
    WriteTextFile(path_, all.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace kw::session
