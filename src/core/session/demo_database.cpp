#include "session/demo_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "demo/demo_builder.h"
#include "demo/demo_metered.h"

namespace kw::session {

QString DemoMeteredDatabasePath(const QString& path) {
  return QFileInfo(path).absoluteDir().filePath(QStringLiteral("single_demo.db"));
}

QString DemoEndUseMeteredDatabasePath(const QString& path) {
  return QFileInfo(path).absoluteDir().filePath(QStringLiteral("SingleEnduse_demo.db"));
}

void CreateDemoDatabase(const QString& path) {
  const QString endUses = DemoEndUseMeteredDatabasePath(path);
  const QString metered = DemoMeteredDatabasePath(path);
  demo::BuildDemoDatabase(path, demo::BuiltInDemoDescription(), {metered, endUses});
  // A metered database beside it is the user's own by now, whatever it holds.
  const bool newMetered = !QFileInfo::exists(metered);
  try {
    if (newMetered) demo::BuildDemoMeteredDatabase(metered, demo::BuiltInDemoDescription());
    if (!QFileInfo::exists(endUses)) demo::BuildDemoEndUseMeteredDatabase(endUses, demo::BuiltInDemoDescription());
  } catch (...) {
    if (newMetered) QFile::remove(metered);
    QFile::remove(path);
    throw;
  }
}

}  // namespace kw::session
