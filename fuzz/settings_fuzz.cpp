// The settings file as any bytes. Reading it never fails and gives usable settings (a font size
// that is a finite number); a value written into a file it can read reads back as written,
// whatever else the file holds, and keeps the file readable; a file it cannot read as text is
// never written over.
//
// Input: the bytes of kwentra.INI.

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "fuzz_support.h"
#include "quiet_prompter.h"
#include "session/ini_file.h"
#include "session/session.h"
#include "session/settings.h"

using namespace kw;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartQt(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  static bench::QuietPrompter prompter;
  const QString path = dir.filePath(session::Session::IniFileName);
  {
    QFile f(path);
    fuzz::Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file opens");
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  static session::Session s{prompter};
  s.IniPath = path;
  session::ReadStartSettings(s);
  session::ReadRemainingSettings(s);
  fuzz::Check(std::isfinite(s.ScreenFontSize), "the font size is a number the windows can scale to");

  const session::IniFile ini(path);
  const QString value = QStringLiteral("fuzz value \u00F8");
  if (ini.Unreadable()) {
    // A file that cannot be read as text is never written over.
    fuzz::Check(!ini.write(QStringLiteral("Defaults"), QStringLiteral("Caseid"), value), "an unreadable file is kept");
    QFile f(path);
    fuzz::Check(f.open(QIODevice::ReadOnly) &&
                    f.readAll() == QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                "an unreadable file stays byte for byte");
    return 0;
  }
  fuzz::Check(ini.write(QStringLiteral("Defaults"), QStringLiteral("Caseid"), value), "the settings file is written");
  fuzz::Check(!ini.Unreadable(), "a written file reads as text");
  fuzz::Check(ini.read(QStringLiteral("defaults"), QStringLiteral("CASEID"), {}) == value,
              "a written value reads back");
  return 0;
}
