#pragma once
// A settings file in the classic "[Section]" / "Key=value" form, read and written the way the
// program always did: reads deliver at most 99 characters of a value, writes replace one key in
// place and leave the rest of the file as it was, byte for byte (other sections, other keys,
// their encoding and their line ends). A line the writer adds ends in CR LF.
//
// The file is decoded as every text file is (UTF-8, else Windows-1252), and what the writer adds
// is written in the file's own encoding, so that the file stays one text. A file that cannot be
// read as text (saved as UTF-16, holding NUL bytes, damaged UTF-8) gives no values and is never
// written: writing into it would garble it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kw::session {

class IniFile {
 public:
  explicit IniFile(QString path) : path_(std::move(path)) {}
  const QString& path() const { return path_; }

  // Why the file cannot be read as text; nullopt when it can, or when it does not exist.
  std::optional<QString> Unreadable() const;
  // The key's value (section and key compared without letter case), cut to its first 99
  // characters, or `fallback` when the file, the section or the key is missing, or the file cannot
  // be read.
  QString read(const QString& section, const QString& key, const QString& fallback) const;
  // Sets the key's value, creating the file, the section or the key when missing. Returns false,
  // the file left as it was, when it cannot be read or written.
  bool write(const QString& section, const QString& key, const QString& value) const;

  static constexpr int kValueBuffer = 100;

 private:
  // The file as lines: each line's bytes and line end as they stand, and its text.
  struct Line {
    QByteArray bytes;
    QByteArray end;  // "\r\n", "\r", "\n", or empty for a last line without one
    QString text;
  };
  struct Content {
    std::optional<QString> unreadable;
    bool utf8 = true;
    QByteArray mark;  // a UTF-8 mark the file begins with
    std::vector<Line> lines;
  };
  Content load() const;
  QString path_;
};

}  // namespace kw::session
