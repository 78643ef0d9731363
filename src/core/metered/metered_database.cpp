/*
 * Opens, checks and switches the metered single-customer database for the metered-data window.
 * MeteredDatabaseToOpen picks the file, OpenMeteredDatabase opens it and then verifies its tables,
 * adds missing columns, reads the alias mode and tests the HVECTOR capacity, in that order.
 * SwitchMeteredDatabase checks a replacement on a separate connection before swapping it in. Both
 * paths store the chosen file in `MeteredLoadDbPath` and save the settings.
 */
#include "metered/metered_database.h"

#include <QFileInfo>

#include "session/demo_database.h"
#include "session/format.h"
#include "session/open_database.h"
#include "session/schema_upkeep.h"

namespace kw::metered {

using session::Button;
using session::Buttons;
using session::ColumnType;
using session::Connection;
using session::DbError;
using session::MeteredDatabase;
using session::Session;

namespace {

// CheckMeteredDatabase requires both tables; DetectAliasMode reads the register's columns.
const QString kMeteredData = QStringLiteral("METEREDDATA");
const QString kRegister = QStringLiteral("SINGLECUSTINFO");

}  // namespace

void AddMeteredColumns(Session& s, Connection& db) {
  // ESTIMATED is added as a yes/no column with the default 0.
  session::createNewField(db, s.prompter(), kMeteredData, QStringLiteral("ESTIMATED"), ColumnType::YesNo, 0);
}

QString MeteredDatabaseToOpen(const Session& s) {
  const QString named = s.MeteredLoadDbPath.trimmed();
  // A named file is taken as written, untrimmed; a name holding '*' is a pattern and falls through
  // to the demo file.
  if (!named.isEmpty() && !named.contains(QLatin1Char('*'))) return s.MeteredLoadDbPath;
  const QString mainPath = s.MainConnection.isOpen() ? s.MainConnection.path() : s.ResolveDbPath(s.MainDbPath);
  // Without a main database there is no folder to look for the demo in, so the setting is returned
  // unchanged.
  if (mainPath.isEmpty()) return s.MeteredLoadDbPath;
  const QString demo = session::DemoMeteredDatabasePath(mainPath);
  return QFileInfo::exists(demo) ? demo : s.MeteredLoadDbPath;
}

void CheckMeteredDatabase(const Connection& db) {
  for (const QString& table : {kMeteredData, kRegister}) {
    if (!db.hasTable(table))
      throw DbError(
          QStringLiteral("The file %1 is no single customer database: it has no table %2.").arg(db.path(), table));
  }
}

bool DetectAliasMode(const Connection& db) {
  for (const session::ColumnInfo& c : db.columns(kRegister)) {
    // The match ignores case, so a column "alias" also turns alias mode on.
    if (c.name.compare(QLatin1String("ALIAS"), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

std::optional<double> HVectorCapacity(const Connection& db) {
  const auto column = db.column(kMeteredData, QStringLiteral("HVECTOR"));
  // A missing column gives 0, which fails the capacity test for any case with intervals.
  if (!column) return 0.0;
  // SQLite limits neither an undeclared BLOB nor a text without a size.
  if (column->size <= 0) return std::nullopt;
  // Example: a declared size of 96 gives 48 values; a case of 96 intervals per day needs a size of
  // 192.
  return column->size / 2.0;
}

QString HVectorCapacityMessage(double capacity, int intervalsPerDay) {
  return QStringLiteral("The capasity to store intervals for single customer metered load database is only ") +
         session::GeneralNumber(capacity) +
         QStringLiteral(". The lenght of the HVECTOR field in the METEREDDATA table  must be set to ") +
         QString::number(2 * intervalsPerDay) +
         QStringLiteral("\n. Please change the declared size of the column with an SQLite database tool.");
}

MeteredOpening OpenMeteredDatabase(Session& s, MeteredDatabase& db) {
  // The opening is one action: a file another program holds is told once, whichever step finds it.
  const session::Prompter::Action action(s.prompter());
  QString path = MeteredDatabaseToOpen(s);
  try {
    if (!session::OpenDatabase(s, path, db)) return MeteredOpening::NotOpened;
    // The path is stored only once the file has opened, so a cancel leaves the setting as it was.
    s.MeteredLoadDbPath = path;
    db.Path = path;
    CheckMeteredDatabase(db);
  } catch (const DbError& e) {
    // Closing here keeps the promise of Failed that nothing is left open.
    db.close();
    s.prompter().message(kw::session::FailureText(e, QStringLiteral("Feil i form load!") + session::NumberAndDescription(e)));
    return MeteredOpening::Failed;
  }
  // The next start opens the same file, also one the user has just picked.
  s.SaveDefaults();
  AddMeteredColumns(s, db);
  db.UsesAlias = DetectAliasMode(db);
  const int intervals = s.Case.IntervalsPerDay;
  const std::optional<double> capacity = HVectorCapacity(db);
  // An unlimited column (nullopt) always passes.
  if (capacity && *capacity < intervals) {
    s.prompter().message(HVectorCapacityMessage(*capacity, intervals));
    return MeteredOpening::TooSmall;
  }
  return MeteredOpening::Opened;
}

bool SwitchMeteredDatabase(Session& s, MeteredDatabase& db, const QString& newPath, const QString& prompt) {
  session::Prompter& p = s.prompter();
  // Long work reads and writes the open database between its steps; it must not find another.
  if (s.Busy.IsBusy()) {
    p.message(QStringLiteral("The single customer database cannot be switched while ") + s.Busy.Task() +
              QStringLiteral(" is running."));
    return false;
  }
  if (db.inTransaction()) {
    p.message(QStringLiteral("The single customer database cannot be switched while changes to it are being stored."));
    return false;
  }
  if (!prompt.isEmpty() && p.ask(prompt + db.Path, Buttons::OkCancel,
                                 QStringLiteral("Select new single customer database"), Button::Ok) != Button::Ok)
    return false;

  const session::Prompter::Action action(p);
  QString path = newPath.isEmpty() ? QStringLiteral("single*.db") : newPath;
  // A separate connection lets any failure below leave the open database untouched.
  Connection candidate(QStringLiteral("metered"));
  try {
    // The dialog starts in the folder of the open database.
    if (!session::OpenDatabase(s, path, candidate, session::OpenDatabaseFolder(db))) return false;
    CheckMeteredDatabase(candidate);
    // Reading the register proves the file readable before the open database is given up.
    candidate.columns(kRegister);
    // The count query fails on an unreadable register before anything is swapped.
    candidate.scalar(QStringLiteral("SELECT COUNT(*) FROM SINGLECUSTINFO"));
  } catch (const DbError& e) {
    p.message(kw::session::FailureText(e, QStringLiteral("The single customer database could not be opened: ") + e.description()));
    return false;
  }
  AddMeteredColumns(s, candidate);
  db.swap(candidate);
  // After the swap the candidate holds the old database, so this closes it.
  candidate.close();
  db.Path = path;
  db.UsesAlias = DetectAliasMode(db);
  s.MeteredLoadDbPath = path;
  s.SaveDefaults();
  return true;
}

}  // namespace kw::metered
