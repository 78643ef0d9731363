#include "session/startup.h"

#include "session/open_database.h"
#include "session/schema.h"
#include "session/schema_upkeep.h"
#include "session/settings.h"

namespace kw::session {

bool Startup(Session& s, const QString& databaseOverride) {
  ReadStartSettings(s);
  if (!databaseOverride.isEmpty()) s.MainDbPath = databaseOverride;

  for (;;) {
    bool ok = false;
    try {
      ok = OpenMainDatabase(s, s.MainDbPath, s.MainConnection);
    } catch (const ForeignDatabase& e) {
      s.prompter().message(kw::session::FailureText(e, e.description()));
      ok = false;
    } catch (const DbError& e) {
      if (InUseByAnotherProgram(e)) s.prompter().message(kDatabaseInUse);
      ok = false;
    }
    if (ok) break;
    if (s.prompter().ask(QStringLiteral("No database has been opened, Kwentra will end"), Buttons::OkCancel,
                         kProgramTitle, Button::Ok, Icon::Information) == Button::Ok)
      return false;
  }

  // From here a failing step ends only itself.
  ReadRemainingSettings(s);
  try {
    RenameCaseTable(s.MainConnection);
  } catch (const DbError&) {
  }
  UpdateDatabaseStructure(s.MainConnection, s.prompter());
  return true;
}

}  // namespace kw::session
