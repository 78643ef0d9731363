#pragma once
// A settings file in the classic "[Section]" / "Key=value" form, read and written the way the
// program always did: reads deliver at most 99 characters of a value, writes replace one key in
// place and leave the rest of the file as it was. Lines end in CR LF.

#include <QString>
#include <QStringList>

namespace kw::session {

class IniFile {
 public:
  explicit IniFile(QString path) : path_(std::move(path)) {}
  const QString& path() const { return path_; }

  // The key's value (section and key compared without letter case), cut to its first 99
  // characters, or `fallback` when the file, the section or the key is missing.
  QString read(const QString& section, const QString& key, const QString& fallback) const;
  // Sets the key's value, creating the file, the section or the key when missing. Returns false
  // when the file cannot be written.
  bool write(const QString& section, const QString& key, const QString& value) const;

  static constexpr int kValueBuffer = 100;

 private:
  QStringList lines() const;
  QString path_;
};

}  // namespace kw::session
