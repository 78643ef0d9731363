#pragma once
// The program's version information, as the about box shows it.

#include <QString>

namespace kw::session {

struct VersionInfo {
  QString Title = QStringLiteral("Kwentra");
  QString CompanyName;
  int Major = KWENTRA_VERSION_MAJOR;
  int Minor = KWENTRA_VERSION_MINOR;
  int Revision = KWENTRA_VERSION_PATCH;
  QString Copyright;
  QString Trademarks;
  QString FileDescription = QStringLiteral("Electric load model of customer types, end uses and network levels");
};

inline VersionInfo ProgramVersion() { return VersionInfo{}; }

}  // namespace kw::session
