#include "session/database_switch.h"

#include "session/current_case.h"
#include "session/open_database.h"
#include "session/schema_upkeep.h"

namespace kw::session {

bool SelectMainDatabase(Session& s, const QString& newPath, const QString& prompt) {
  Prompter& p = s.prompter();
  // Long work reads and writes the current database between its steps; it must not find another.
  if (s.Busy.IsBusy()) {
    p.message(QStringLiteral("The main database cannot be switched while ") + s.Busy.Task() +
              QStringLiteral(" is running."));
    return false;
  }
  if (s.MainConnection.inTransaction()) {
    p.message(QStringLiteral("The main database cannot be switched while changes to it are being stored."));
    return false;
  }
  if (!prompt.isEmpty()) {
    const Button b =
        p.ask(prompt + QLatin1Char('\n') + QStringLiteral("Name of current database file is:") + s.MainDbPath,
              Buttons::OkCancel, QStringLiteral("Select new main database"), Button::Ok);
    if (b != Button::Ok) return false;
  }

  // The switch is one action: a file another program holds is told once, whichever step finds it.
  const Prompter::Action action(p);
  QString path = newPath.isEmpty() ? QStringLiteral("kwentra*.db") : newPath;
  Connection candidate(QStringLiteral("main"));
  try {
    // The dialog starts in the folder of the open database.
    if (!OpenMainDatabase(s, path, candidate, OpenDatabaseFolder(s.MainConnection))) {
      p.message(QStringLiteral("No other database was selected. The database ") + s.MainConnection.path() +
                QStringLiteral(" stays open."));
      return false;
    }
    OwnerInfo owner{s.UserOrganisation, s.Case.CurrentCaseId, s.LocalCurrency};
    readOwner(candidate, p, s.CurrentOwnerId, owner);
    RenameCaseTable(candidate);
    CurrentCase c = s.Case;
    c.CurrentCaseId = owner.CaseId;
    if (ReadCase(candidate, p, c, s.EconomicsEnabled) != kCaseRead) {
      p.message(QStringLiteral("Problems when opening the new database, please select an other!"));
      return false;
    }
    // The new database is usable: it replaces the current one.
    s.MainConnection.swap(candidate);
    candidate.close();
    s.MainDbPath = path;
    s.UserOrganisation = owner.UserOrganisation;
    s.LocalCurrency = owner.LocalCurrency;
    TakeCurrentCase(s, c);
    s.SaveDefaults();
    return true;
  } catch (const DbError& e) {
    p.message(kw::session::FailureText(e, QStringLiteral("Error while selecting database:") + e.description()));
    return false;
  }
}

}  // namespace kw::session
