#include "session/demo_database.h"

#include <pthread.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlQuery>
#include <csignal>
#include <optional>
#include <set>

#include "demo/demo_builder.h"
#include "demo/demo_mark.h"
#include "demo/demo_metered.h"
#include "demo/demo_model.h"
#include "session/database.h"

namespace kw::session {

namespace {

using demo::DemoFileMark;

// How long a run waits for another that writes the demo into the same folder.
constexpr int kOtherRunWaitMs = 30000;
using demo::DemoFileState;

// What the demo puts in one table of a file, for the words on a file kept: the ids of `column`.
struct Holding {
  const char* table;
  const char* column;
  QString what;  // "cases", "metered customers", …
  QStringList ids;
};

// The ids of `h` that the database at `path` lacks; nothing when what it holds could not be read.
std::optional<QStringList> Lacking(const QString& path, const Holding& h) {
  try {
    Connection db(QStringLiteral("demo-kept"));
    db.openReadOnly(path);
    const QString table = db.tableName(QString::fromLatin1(h.table));
    // A database without the table or its column holds none of them.
    if (table.isEmpty() || !db.column(table, QString::fromLatin1(h.column))) return h.ids;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                            .arg(QuoteIdent(table), QuoteIdent(QString::fromLatin1(h.column)));
    QStringList out;
    for (const QString& id : h.ids) {
      if (db.scalar(sql, {id}).toInt() == 0) out << id;
    }
    return out;
  } catch (const DbError&) {
    return std::nullopt;
  }
}

// Why a file is kept, as the demo found it.
enum class Why {
  NotAFile,  // a folder, or something else that is no file
  InUse,     // another program holds it
  Unopened,  // it could not be read
  NoDatabase,
  NoMark,
  Changed,
  ReadOnly,  // an earlier demo's, unchanged, that cannot be written
};

struct Kept {
  Why why;
  QString failure;  // Unopened: why it could not be read
};

Kept KeptFor(const DemoFileState& state) {
  switch (state.Mark) {
    case DemoFileMark::NotAFile:
      return {Why::NotAFile, {}};
    case DemoFileMark::InUse:
      return {Why::InUse, {}};
    case DemoFileMark::Unopened:
      return {Why::Unopened, state.Failure};
    case DemoFileMark::Unreadable:
      return {Why::NoDatabase, {}};
    case DemoFileMark::Changed:
      return {Why::Changed, {}};
    default:
      return {Why::NoMark, {}};
  }
}

QString WhyText(const Kept& k) {
  switch (k.why) {
    case Why::NotAFile:
      return QStringLiteral("it is not a file");
    case Why::InUse:
      return QStringLiteral("it is in use by another program");
    case Why::Unopened: {
      QString failure = k.failure.trimmed();
      if (failure.endsWith(u'.')) failure.chop(1);
      return QStringLiteral("it cannot be read (") + failure + u')';
    }
    case Why::NoDatabase:
      return QStringLiteral("it cannot be read as a database");
    case Why::Changed:
      return QStringLiteral("it was changed since the demo wrote it");
    case Why::ReadOnly:
      return QStringLiteral("an earlier demo wrote it, and it cannot be written now (it is read-only)");
    case Why::NoMark:
      break;
  }
  return QStringLiteral(
      "the demo did not write it (it carries no mark of the demo): it is the user's, or an earlier release's");
}

// "a", "a and b", "a, b and c".
QString Listed(const QStringList& items) {
  if (items.size() < 2) return items.join(QString());
  return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.back();
}

// The words on a path kept: which, why, and what of the demo it lacks, which `use` names — said
// only of what was read: a file that is no database holds none of it, and of a file that could not
// be read nothing is claimed.
QString KeptText(const QString& path, const Kept& k, const std::vector<Holding>& holdings, const QString& use) {
  const QFileInfo info(path);
  const QString subject = k.why != Why::NotAFile ? QStringLiteral("The file ")
                          : info.isDir()         ? QStringLiteral("The folder ")
                                                 : QStringLiteral("The path ");
  const QString text = subject + path + QStringLiteral(" is kept: ") + WhyText(k) + u'.';
  if (k.why == Why::NotAFile || k.why == Why::InUse || k.why == Why::Unopened) return text;
  QStringList lacks, whats;
  for (const Holding& h : holdings) {
    whats << h.what;
    const std::optional<QStringList> missing = k.why == Why::NoDatabase ? h.ids : Lacking(path, h);
    // What it holds could not be read after all (another program took it meanwhile).
    if (!missing) return text;
    if (!missing->isEmpty()) lacks << h.what + u' ' + Listed(*missing);
  }
  if (lacks.isEmpty()) {
    return text + QStringLiteral(" It holds the demo's ") + Listed(whats) +
           QStringLiteral(", perhaps not as this demo writes them.");
  }
  return text + QStringLiteral(" It lacks the demo's ") + lacks.join(QStringLiteral("; ")) +
         (use.isEmpty() ? QString() : QStringLiteral(", ") + use) + u'.';
}

QString MainKeptAdvice(Why why) {
  const QString kept = QStringLiteral(" The demo is not written, and the files beside it are left as they are.");
  switch (why) {
    case Why::NotAFile:
      return kept + QStringLiteral(" To create the demo, name a file.");
    case Why::InUse:
      return kept + QStringLiteral(
                        " To create the demo, name another file, or create it again when the other program has let "
                        "go of this one.");
    default:
      return kept + QStringLiteral(" To create the demo, name another file or delete this one.");
  }
}

QString BesideKeptAdvice(Why why) {
  switch (why) {
    case Why::NotAFile:
      return QStringLiteral(" To have the demo's own, move it away and create the demo again.");
    case Why::InUse:
      return QStringLiteral(" To have the demo's own, create the demo again when the other program has let go of it.");
    case Why::ReadOnly:
      return QStringLiteral(" To have the demo's own, allow it to be written and create the demo again.");
    default:
      return QStringLiteral(" To have the demo's own, delete it and create the demo again.");
  }
}

// True when `a` and `b` name one file.
bool SameFile(const QString& a, const QString& b) {
  if (QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath())) return true;
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Removes what a run killed outright left of the files it was making in place of `paths`: each
// one's files being made and their journals. Called while no other run can be making them.
void RemoveLeftovers(const QStringList& paths) {
  for (const QString& path : paths) {
    const QFileInfo target(path);
    QDir folder = target.absoluteDir();
    const QStringList made =
        folder.entryList({target.fileName() + QStringLiteral(".making*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : made) QFile::remove(folder.filePath(name));
  }
}

// A free name beside `path` for the file being made.
QString MakingPath(const QString& path) {
  QString candidate = path + QStringLiteral(".making");
  for (int i = 2; QFileInfo::exists(candidate); ++i) candidate = path + QStringLiteral(".making%1").arg(i);
  return candidate;
}

// The failure `e` of writing the files `paths`, naming them.
DbError NotWritten(const QStringList& paths, const DbError& e) {
  return DbError((paths.size() > 1 ? QStringLiteral("The files ") : QStringLiteral("The file ")) + Listed(paths) +
                     QStringLiteral(" cannot be written: ") + e.description(),
                 e.number());
}

// True when another program holds the file at `path`, so that it cannot be taken whole now, after
// the wait the program allows every change.
bool HeldByAnotherProgram(const QString& path) {
  try {
    Connection probe(QStringLiteral("demo-probe"));
    probe.open(path);
    probe.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    probe.exec(QStringLiteral("ROLLBACK"));
    return false;
  } catch (const DbError& e) {
    // Any other failure is told when the file is written.
    return InUseByAnotherProgram(e);
  }
}

// Holds back an interrupt or termination while the files are written, so that a run stopped then
// ends once every file is whole, or as it was, and nothing is left half made beside them.
class StopsHeld {
 public:
  StopsHeld() {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stops, s);
    pthread_sigmask(SIG_BLOCK, &stops, &before_);
  }
  ~StopsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;

 private:
  sigset_t before_{};
};

// One of the demo's files: its content, made in memory, and what the set-up does with it.
struct Planned {
  DemoFile file;
  Connection* built = nullptr;
  DemoFileState state{};  // what the path held when it was read (an existing file)
  bool write = false;     // made new, or remade with content other than it holds
  QString making{};       // a new file, written aside before it takes its place
};

// Copies the database `built` into the attached, empty in-memory database `schema` of `into`.
void CopyInto(Connection& into, const QString& schema, const Connection& built) {
  sqlite3_backup* copy =
      sqlite3_backup_init(SqliteHandle(into), schema.toUtf8().constData(), SqliteHandle(built), "main");
  if (!copy) throw DbError(QString::fromUtf8(sqlite3_errmsg(SqliteHandle(into))));
  sqlite3_backup_step(copy, -1);
  if (sqlite3_backup_finish(copy) != SQLITE_OK) throw DbError(QString::fromUtf8(sqlite3_errmsg(SqliteHandle(into))));
}

// Replaces everything the attached database `target` of `db` holds by what `source` holds, inside
// the transaction open on `db`: its tables and indexes, their rows and the header's mark.
void Remake(Connection& db, const QString& target, const QString& source) {
  const QString to = QuoteIdent(target) + u'.', from = QuoteIdent(source) + u'.';
  QStringList drops;
  {
    QSqlQuery q = db.query(QStringLiteral("SELECT type, name FROM ") + to +
                           QStringLiteral("sqlite_master WHERE type IN ('view', 'trigger', 'table') AND name NOT "
                                          "LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type = 'table', name"));
    while (q.next())
      drops << QStringLiteral("DROP ") + q.value(0).toString().toUpper() + u' ' + to +
                   QuoteIdent(q.value(1).toString());
  }
  for (const QString& sql : drops) db.exec(sql);
  QStringList creates, tables;
  {
    QSqlQuery q = db.query(QStringLiteral("SELECT type, name, sql FROM ") + from +
                           QStringLiteral("sqlite_master WHERE sql IS NOT NULL ORDER BY rowid"));
    while (q.next()) {
      // The definitions as the engine keeps them: "CREATE TABLE name …", "CREATE [UNIQUE] INDEX name …".
      const QString sql = q.value(2).toString();
      bool placed = false;
      for (const QString& head :
           {QStringLiteral("CREATE TABLE "), QStringLiteral("CREATE INDEX "), QStringLiteral("CREATE UNIQUE INDEX ")}) {
        if (!sql.startsWith(head)) continue;
        creates << head + to + sql.mid(head.size());
        placed = true;
        break;
      }
      if (!placed) throw DbError(QStringLiteral("The demo holds a definition it cannot copy: ") + sql);
      if (q.value(0).toString() == QStringLiteral("table")) tables << q.value(1).toString();
    }
  }
  for (const QString& sql : creates) db.exec(sql);
  for (const QString& table : tables) {
    db.exec(QStringLiteral("INSERT INTO ") + to + QuoteIdent(table) + QStringLiteral(" SELECT * FROM ") + from +
            QuoteIdent(table));
  }
  // The header's two fields take a literal number only.
  for (const char* field : {"application_id", "user_version"}) {
    const QString name = QString::fromLatin1(field);
    const qlonglong value = db.scalar(QStringLiteral("PRAGMA ") + from + name).toLongLong();
    db.exec(QStringLiteral("PRAGMA ") + to + name + QStringLiteral(" = ") + QString::number(value));
  }
}

enum class Written { Done, ReadAgain };

// Writes the files of `plan` that need it: a new one aside first, taking its place when every file
// is complete; one an earlier demo wrote in place, through the database engine, so that a program
// that has it open goes on working on it. Together they succeed or leave every file as it was. A
// file another program holds, or one that changed since it was read, is left as it is for the
// plan to be read again (ReadAgain), `held` naming the files held. Throws DbError naming the file
// that cannot be written.
Written WriteFiles(std::vector<Planned>& plan, std::set<QString>& held) {
  std::vector<Planned*> fresh, inPlace;
  for (Planned& p : plan) {
    if (p.write) (p.file.Done == DemoFile::Fate::Made ? fresh : inPlace).push_back(&p);
  }
  QStringList remade;
  bool taken = false;
  for (const Planned* p : inPlace) {
    remade << p->file.Path;
    if (HeldByAnotherProgram(p->file.Path)) taken = held.insert(p->file.Path).second || taken;
  }
  if (taken) return Written::ReadAgain;

  const StopsHeld stops;
  // One run at a time writes the demo's files into a folder (a run that finds another at work waits
  // for it), and one that holds the folder removes what a run killed outright left of the files it
  // was making. A folder where no lock can be made is one where nothing can be written: a file to
  // be written is refused by its name.
  QLockFile lock(DemoMeteredDatabasePath(plan.front().file.Path) + QStringLiteral(".lock"));
  lock.setStaleLockTime(0);
  if (lock.tryLock(kOtherRunWaitMs)) {
    QStringList paths;
    for (const Planned& p : plan) paths << p.file.Path;
    RemoveLeftovers(paths);
  } else if (lock.error() == QLockFile::LockFailedError) {
    throw DbError(QStringLiteral("Another run is writing the demo into the folder of ") + plan.front().file.Path +
                  QStringLiteral(": nothing is written. Create the demo again when it has ended."));
  }
  Connection remake(QStringLiteral("demo-remake"));
  bool open = false;  // the transaction of the files remade
  std::vector<QString> placed;
  // Everything written so far goes again.
  auto undo = [&] {
    if (open) {
      try {
        remake.exec(QStringLiteral("ROLLBACK"));
      } catch (const DbError&) {
        // Closing the connection ends the transaction all the same.
      }
      open = false;
    }
    for (Planned* p : fresh) {
      if (!p->making.isEmpty()) QFile::remove(p->making);
      p->making.clear();
    }
    for (const QString& path : placed) QFile::remove(path);
    placed.clear();
  };
  try {
    for (Planned* p : fresh) {
      p->making = MakingPath(p->file.Path);
      try {
        p->built->exec(QStringLiteral("VACUUM INTO ?"), {p->making});
      } catch (const DbError& e) {
        throw NotWritten({p->file.Path}, e);
      }
    }
    if (!inPlace.empty()) {
      try {
        remake.openMemory();
        remake.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
        for (size_t i = 0; i < inPlace.size(); ++i) {
          const QString n = QString::number(i);
          remake.exec(QStringLiteral("ATTACH DATABASE ? AS ") + QuoteIdent(QStringLiteral("file") + n),
                      {inPlace[i]->file.Path});
          remake.exec(QStringLiteral("ATTACH DATABASE ':memory:' AS ") + QuoteIdent(QStringLiteral("demo") + n));
          CopyInto(remake, QStringLiteral("demo") + n, *inPlace[i]->built);
        }
        try {
          remake.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        } catch (const DbError& e) {
          if (!InUseByAnotherProgram(e)) throw;
          undo();
          return Written::ReadAgain;
        }
        open = true;
        for (size_t i = 0; i < inPlace.size(); ++i) {
          const QString file = QStringLiteral("file") + QString::number(i);
          // Nobody changed it since it was read.
          if (!demo::HoldsWhatTheDemoWrote(remake, file) ||
              demo::DemoContentDigest(remake, file) != inPlace[i]->state.Content) {
            undo();
            return Written::ReadAgain;
          }
          Remake(remake, file, QStringLiteral("demo") + QString::number(i));
        }
      } catch (const DbError& e) {
        throw NotWritten(remade, e);
      }
    }
    for (Planned* p : fresh) {
      // A file made meanwhile by someone else is never replaced.
      QFile made(p->making);
      if (!made.rename(p->file.Path)) {
        const bool appeared = QFileInfo::exists(p->file.Path) || QFileInfo(p->file.Path).isSymLink();
        const QString why = made.errorString();
        undo();
        if (appeared) return Written::ReadAgain;
        throw NotWritten({p->file.Path}, DbError(why));
      }
      p->making.clear();
      placed.push_back(p->file.Path);
    }
    if (open) {
      try {
        remake.exec(QStringLiteral("COMMIT"));
      } catch (const DbError& e) {
        throw NotWritten(remade, e);
      }
      open = false;
    }
  } catch (...) {
    undo();
    throw;
  }
  return Written::Done;
}

}  // namespace

QStringList DemoCreation::Told() const {
  QStringList out;
  for (const DemoFile& f : Files) {
    if (!f.Told.isEmpty()) out << f.Told;
  }
  return out;
}

QString DemoMeteredDatabasePath(const QString& path) {
  return QFileInfo(path).absoluteDir().filePath(QStringLiteral("single_demo.db"));
}

QString DemoEndUseMeteredDatabasePath(const QString& path) {
  return QFileInfo(path).absoluteDir().filePath(QStringLiteral("SingleEnduse_demo.db"));
}

DemoCreation CreateDemoDatabase(const QString& path) {
  const QString description = demo::BuiltInDemoDescription();
  const demo::DemoModel model = demo::ReadDemoModel(description);
  const QString metered = DemoMeteredDatabasePath(path);
  const QString endUses = DemoEndUseMeteredDatabasePath(path);
  // The model in place of a metered database beside it would leave one kind of file where the
  // other is looked for.
  for (const auto& [beside, what] : {std::pair{metered, QStringLiteral("metered database")},
                                     {endUses, QStringLiteral("metered end-use database")}}) {
    if (!SameFile(path, beside)) continue;
    throw DemoRefused(QStringLiteral("The demo's model cannot be written to ") + path +
                      QStringLiteral(": the demo writes its ") + what +
                      QStringLiteral(" there, beside the model. Name another file for the model, such as "
                                     "kwentra_demo.db."));
  }

  QStringList cases{model.demoCase.id}, stations{model.climate.stationId}, types;
  for (const demo::DemoCase& k : model.otherCases) cases << k.id;
  for (const demo::DemoClimate& c : model.otherStations) stations << c.stationId;
  for (const demo::DemoCustomerType& t : model.customerTypes) types << t.id;
  const std::vector<Holding> mainHolds = {{"CASEDATA", "CASEID", QStringLiteral("cases"), cases},
                                          {"CLIMATE", "CLIMATEID", QStringLiteral("stations"), stations},
                                          {"TOTALLOADNAME", "CUSTOMERID", QStringLiteral("customer types"), types}};
  const Holding besideHolds[] = {
      {"SINGLECUSTINFO", "SINGLECUSTID", QStringLiteral("metered customers"), demo::DemoMeteredCustomerIds(model)},
      {"SINGLECUSTINFO", "SINGLECUSTID", QStringLiteral("metered end-use units"), demo::DemoEndUseUnitIds(model)}};
  const QString besideUse[] = {
      QStringLiteral("which the customer types' analysis recipes and the calibration on the infeed name"),
      QStringLiteral("which the end uses' analysis recipes name")};

  // The main database kept keeps everything: nothing needs to be made.
  auto mainKept = [&](const Kept& k) {
    DemoFile f{path, DemoFile::Fate::Kept, {}};
    f.Told = KeptText(path, k, mainHolds, {}) + MainKeptAdvice(k.why);
    return DemoCreation{{f}};
  };
  std::optional<DemoFileState> mainState;
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
    mainState = demo::ReadDemoFileState(path);
    if (mainState->Mark != DemoFileMark::Unchanged) return mainKept(KeptFor(*mainState));
  }

  // The content of each file, made in memory: a run stopped meanwhile has written nothing.
  Connection builtMain(QStringLiteral("demo-main")), builtMetered(QStringLiteral("demo-metered")),
      builtEndUses(QStringLiteral("demo-enduses"));
  for (Connection* c : {&builtMain, &builtMetered, &builtEndUses}) c->openMemory();
  // The recipes name the metered files as the ones beside the model, which a copy of the folder
  // keeps true.
  const auto beside = [](const QString& file) { return QStringLiteral("./") + QFileInfo(file).fileName(); };
  demo::BuildDemoDatabase(builtMain, model, {beside(metered), beside(endUses)});
  demo::BuildDemoMeteredDatabase(builtMetered, model);
  demo::BuildDemoEndUseMeteredDatabase(builtEndUses, model);
  // What each holds, read where a file an earlier demo wrote may hold it already.
  std::optional<std::uint64_t> builtContent[3];

  std::set<QString> held;  // files another program held when they were to be written
  // A file taken or changed by someone else between its reading and its writing is read again.
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::vector<Planned> plan = {{{path, DemoFile::Fate::Made, {}}, &builtMain},
                                 {{metered, DemoFile::Fate::Made, {}}, &builtMetered},
                                 {{endUses, DemoFile::Fate::Made, {}}, &builtEndUses}};
    for (size_t i = 0; i < plan.size(); ++i) {
      Planned& p = plan[i];
      DemoFile& f = p.file;
      if (!held.count(f.Path) && !QFileInfo::exists(f.Path) && !QFileInfo(f.Path).isSymLink()) {
        // None there: made new.
        p.write = true;
        continue;
      }
      if (held.count(f.Path)) {
        p.state = {DemoFileMark::InUse};
      } else if (i == 0 && attempt == 0 && mainState) {
        p.state = *mainState;
      } else {
        p.state = demo::ReadDemoFileState(f.Path);
        // A file held whole is not read again: every read waits for it anew.
        if (p.state.Mark == DemoFileMark::InUse) held.insert(f.Path);
      }
      Kept kept = KeptFor(p.state);
      if (p.state.Mark == DemoFileMark::Unchanged) {
        if (!builtContent[i]) builtContent[i] = demo::DemoContentDigest(*p.built);
        p.write = p.state.Content != *builtContent[i];
        if (!p.write || QFileInfo(f.Path).isWritable()) {
          f.Done = DemoFile::Fate::Remade;
          continue;
        }
        kept = {Why::ReadOnly, {}};
        p.write = false;
      }
      f.Done = DemoFile::Fate::Kept;
      if (i == 0) return mainKept(kept);
      f.Told = KeptText(f.Path, kept, {besideHolds[i - 1]}, besideUse[i - 1]) + BesideKeptAdvice(kept.why);
    }
    if (WriteFiles(plan, held) == Written::ReadAgain) continue;
    DemoCreation out;
    for (const Planned& p : plan) out.Files.push_back(p.file);
    return out;
  }
  throw DbError(QStringLiteral("The demo's files ") + Listed({path, metered, endUses}) +
                QStringLiteral(" kept changing while the demo was written: nothing is written. Create the demo "
                               "again."));
}

}  // namespace kw::session
