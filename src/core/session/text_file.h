#pragma once
// Reading and writing text files: bytes that are valid UTF-8 are read as UTF-8, anything else
// as Windows-1252 (the code page older files were written in); files are written as UTF-8.

#include <QByteArray>
#include <QString>

namespace kw::session {

// Decodes file bytes (a UTF-8 byte-order mark is dropped).
QString DecodeText(const QByteArray& bytes);
// Windows-1252 to text, and text to Windows-1252 ('?' for characters it cannot hold).
QString FromWindows1252(const QByteArray& bytes);
QByteArray ToWindows1252(const QString& text);

// Reads a whole text file; throws DbError-like std::runtime_error with the reason on failure.
QString ReadTextFile(const QString& path);
// Writes a whole text file as UTF-8 (replacing it); throws on failure.
void WriteTextFile(const QString& path, const QString& text);

}  // namespace kw::session
