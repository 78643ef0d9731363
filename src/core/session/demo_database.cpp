#include "session/demo_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <functional>
#include <system_error>

#include "demo/demo_builder.h"
#include "demo/demo_mark.h"
#include "demo/demo_metered.h"
#include "demo/demo_model.h"
#include "session/database.h"

namespace kw::session {

namespace {

using demo::DemoFileMark;

// What the demo puts in one table of a file, for the words on a file kept: the ids of `column`.
struct Holding {
  const char* table;
  const char* column;
  QString what;  // "cases", "metered customers", …
  QStringList ids;
};

// The ids of `h` that the file at `path` lacks; all of them when it cannot be read.
QStringList Lacking(const QString& path, const Holding& h) {
  QStringList out;
  try {
    Connection db(QStringLiteral("demo-kept"));
    db.openReadOnly(path);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                            .arg(QuoteIdent(QString::fromLatin1(h.table)), QuoteIdent(QString::fromLatin1(h.column)));
    for (const QString& id : h.ids) {
      if (db.scalar(sql, {id}).toInt() == 0) out << id;
    }
  } catch (const DbError&) {
    return h.ids;
  }
  return out;
}

QString WhyKept(DemoFileMark mark) {
  switch (mark) {
    case DemoFileMark::Unreadable:
      return QStringLiteral("it cannot be read as a database");
    case DemoFileMark::Changed:
      return QStringLiteral("it was changed since the demo wrote it");
    default:
      return QStringLiteral(
          "the demo did not write it (it carries no mark of the demo): it is the user's, or an "
          "earlier release's");
  }
}

// "a", "a and b", "a, b and c".
QString Listed(const QStringList& items) {
  if (items.size() < 2) return items.join(QString());
  return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.back();
}

// The words on a file kept: which, why, and what of the demo it lacks, which `use` names.
QString KeptText(const QString& path, DemoFileMark mark, const std::vector<Holding>& holdings, const QString& use) {
  const QString text = QStringLiteral("The file ") + path + QStringLiteral(" is kept: ") + WhyKept(mark) + u'.';
  QStringList lacks, whats;
  for (const Holding& h : holdings) {
    whats << h.what;
    const QStringList missing = Lacking(path, h);
    if (!missing.isEmpty()) lacks << h.what + u' ' + Listed(missing);
  }
  if (lacks.isEmpty()) {
    return text + QStringLiteral(" It holds the demo's ") + Listed(whats) +
           QStringLiteral(", perhaps not as this demo writes them.");
  }
  return text + QStringLiteral(" It lacks the demo's ") + lacks.join(QStringLiteral("; ")) +
         (use.isEmpty() ? QString() : QStringLiteral(", ") + use) + u'.';
}

// A free name beside `path` for the file being made.
QString MakingPath(const QString& path) {
  QString candidate = path + QStringLiteral(".making");
  for (int i = 2; QFileInfo::exists(candidate); ++i) candidate = path + QStringLiteral(".making%1").arg(i);
  return candidate;
}

struct Planned {
  DemoFile file;
  std::function<void(const QString&)> write;
  QString making;  // where it is written before it takes the file's place
};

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

  QStringList cases{model.demoCase.id}, stations{model.climate.stationId}, types;
  for (const demo::DemoCase& k : model.otherCases) cases << k.id;
  for (const demo::DemoClimate& c : model.otherStations) stations << c.stationId;
  for (const demo::DemoCustomerType& t : model.customerTypes) types << t.id;
  const std::vector<Holding> mainHolds = {{"CASEDATA", "CASEID", QStringLiteral("cases"), cases},
                                          {"CLIMATE", "CLIMATEID", QStringLiteral("stations"), stations},
                                          {"TOTALLOADNAME", "CUSTOMERID", QStringLiteral("customer types"), types}};

  std::vector<Planned> plan = {
      {{path, DemoFile::Fate::Made, {}},
       [&](const QString& p) {
         demo::BuildDemoDatabase(p, description, {metered, endUses});
       },
       {}},
      {{metered, DemoFile::Fate::Made, {}},
       [&](const QString& p) { demo::BuildDemoMeteredDatabase(p, description); },
       {}},
      {{endUses, DemoFile::Fate::Made, {}},
       [&](const QString& p) { demo::BuildDemoEndUseMeteredDatabase(p, description); },
       {}},
  };
  const Holding besideHolds[] = {
      {"SINGLECUSTINFO", "SINGLECUSTID", QStringLiteral("metered customers"), demo::DemoMeteredCustomerIds(model)},
      {"SINGLECUSTINFO", "SINGLECUSTID", QStringLiteral("metered end-use units"), demo::DemoEndUseUnitIds(model)}};
  const QString besideUse[] = {
      QStringLiteral("which the customer types' analysis recipes and the calibration on the infeed name"),
      QStringLiteral("which the end uses' analysis recipes name")};
  for (size_t i = 0; i < plan.size(); ++i) {
    DemoFile& f = plan[i].file;
    if (!QFileInfo::exists(f.Path)) continue;
    const DemoFileMark mark = demo::ReadDemoFileMark(f.Path);
    if (mark == DemoFileMark::Unchanged) {
      f.Done = DemoFile::Fate::Remade;
      continue;
    }
    f.Done = DemoFile::Fate::Kept;
    if (i == 0) {
      // The files beside a main database kept belong to it: nothing is written.
      f.Told = KeptText(f.Path, mark, mainHolds, {}) +
               QStringLiteral(
                   " The demo is not written, and the files beside it are left as they are. To create "
                   "the demo, name another file or delete this one.");
      return {{f}};
    }
    f.Told = KeptText(f.Path, mark, {besideHolds[i - 1]}, besideUse[i - 1]) +
             QStringLiteral(" To have the demo's own, delete it and create the demo again.");
  }

  // Every file is written aside first and takes its place only when all are complete, so that a
  // failure leaves every file as it was.
  try {
    for (Planned& p : plan) {
      if (p.file.Done == DemoFile::Fate::Kept) continue;
      p.making = MakingPath(p.file.Path);
      p.write(p.making);
    }
  } catch (...) {
    for (const Planned& p : plan) {
      if (!p.making.isEmpty()) QFile::remove(p.making);
    }
    throw;
  }
  DemoCreation out;
  for (Planned& p : plan) {
    if (!p.making.isEmpty()) {
      std::error_code failed;
      std::filesystem::rename(QFile::encodeName(p.making).toStdString(), QFile::encodeName(p.file.Path).toStdString(),
                              failed);
      if (failed) {
        for (const Planned& left : plan) {
          if (&left >= &p && !left.making.isEmpty()) QFile::remove(left.making);
        }
        throw DbError(QStringLiteral("The file %1 cannot be written: %2")
                          .arg(p.file.Path, QString::fromStdString(failed.message())));
      }
    }
    out.Files.push_back(p.file);
  }
  return out;
}

}  // namespace kw::session
