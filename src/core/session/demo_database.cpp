#include "session/demo_database.h"

#include "demo/demo_builder.h"

namespace kw::session {

void CreateDemoDatabase(const QString& path) { demo::BuildDemoDatabase(path, demo::BuiltInDemoDescription()); }

}  // namespace kw::session
