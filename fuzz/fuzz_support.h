#pragma once
// What the fuzz targets share. An input's first line holds the words that set up the run (which
// table, which file, which locale), the rest is the text or bytes under test, so that the seeds
// are text files a reader can follow. A broken promise of the code under test stops the run as a
// crash, with the promise named.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#include "session/text_file.h"

namespace kw::fuzz {

// The application object that the SQL driver, the resources and the locale need; made once.
inline void StartQt(int* argc, char*** argv) { static QCoreApplication app(*argc, *argv); }

struct Input {
  QStringList words;  // of the first line
  QByteArray rest;    // everything after the first line's LF
};

inline Input SplitInput(const uint8_t* data, size_t size) {
  const QByteArray all(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qsizetype lf = all.indexOf('\n');
  const QByteArray first = lf < 0 ? all : all.left(lf);
  return {QString::fromLatin1(first).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts),
          lf < 0 ? QByteArray() : all.mid(lf + 1)};
}

inline QString Word(const Input& in, qsizetype i, const QString& fallback) {
  return i < in.words.size() ? in.words[i] : fallback;
}

inline void Check(bool kept, const char* promise) {
  if (kept) return;
  std::fprintf(stderr, "Broken: %s\n", promise);
  std::abort();
}

// The bytes of a file as every text reader decodes them (session::DecodeTextFile); nothing for bytes
// it refuses (UTF-16, NUL, damaged UTF-8), which must be refused saying why.
inline std::optional<QString> DecodedFile(const QByteArray& bytes) {
  try {
    return session::DecodeTextFile(QStringLiteral("fuzz.txt"), bytes).text;
  } catch (const std::exception& e) {
    Check(std::strlen(e.what()) > 0, "a text that cannot be decoded is refused saying why");
    return std::nullopt;
  }
}

}  // namespace kw::fuzz
