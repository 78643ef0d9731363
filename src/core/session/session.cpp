#include "session/session.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "session/settings.h"

namespace kw::session {

QString DefaultIniPath() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  if (dir.isEmpty()) dir = QStringLiteral(".");
  return dir + QLatin1Char('/') + Session::IniFileName;
}

Session::Session(Prompter& prompter) : prompter_(&prompter) {
  IniPath = DefaultIniPath();
  ProgramFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QStringLiteral(".");
  ExitProgram = [](int code) { QCoreApplication::exit(code); };
}

Session::~Session() { CloseDatabases(); }

QString Session::ResolveDbPath(const QString& path) const {
  if (path.contains(QLatin1Char('/')) || path == QLatin1String(":memory:")) return path;
  return ProgramFolder + QLatin1Char('/') + path;
}

void Session::SaveDefaults() const { kw::session::SaveDefaults(*this, IniPath); }

void Session::CloseDatabases() {
  // close() rolls back a transaction that is still open. The windows' metered databases close
  // with their windows, which go when the event loop has ended.
  MainConnection.close();
}

void Session::EndProgram() {
  if (ending_) return;
  ending_ = true;
  SaveDefaults();
  CloseDatabases();
  ExitProgram(0);
}

}  // namespace kw::session
