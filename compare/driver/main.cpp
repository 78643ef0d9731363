// kwentra_compare: the corpus of the build comparison and the driver that runs it through the build
// it is compiled with.
//
//   kwentra_compare corpus --out DIR [--seed N]
//       writes the corpus (and its manifest) to DIR
//   kwentra_compare run-all --corpus DIR --out DIR [--jobs N] [--families a,b] [--only FILE]
//       runs every case of the corpus through this build, in parallel jobs (one locale each)
//   kwentra_compare run --corpus DIR --out DIR --family F [--locale L] [--part K/N]
//       one job of run-all
//   kwentra_compare diff OLD-RUN NEW-RUN [--old-label A] [--new-label B] [--corpus DIR]
//       prints the differences between two runs; with the corpus, first every break of the truth
//       of its inputs in the new run (an input the old build stored right and the new one refuses
//       among them), and the count of the old run's
//   kwentra_compare slower-inputs OLD-RUN NEW-RUN
//       prints the inputs of the steps whose times differ, a line each (to run again)
//   kwentra_compare check --corpus DIR --run RUN [--label A] [--before OLD-RUN]
//       prints every break of the truth of the corpus's inputs in one run; with the run of an older
//       build, also every input that build stored right and this one refuses
//
// Windows run on Qt's offscreen platform; nothing the user has (settings, recent files) is read or
// changed.

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <deque>

#include "diff.h"
#include "driver.h"
#include "excel_files.h"
#include "reference/calendar_file.h"
#include "session/current_case.h"
#include "session/demo_database.h"
#include "session/schema.h"
#include "session/table_text.h"
#include "truth.h"
#include "window_list.h"

using namespace kw::compare;

namespace {

QTextStream& Out() {
  static QTextStream out(stdout);
  return out;
}
QTextStream& Err() {
  static QTextStream err(stderr);
  return err;
}

QString Option(const QStringList& args, const QString& name, const QString& fallback = {}) {
  const qsizetype i = args.indexOf(name);
  return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// The tables of the demo whose texts the corpus holds: every table with rows.
QStringList DemoTables(const QString& demo, QStringList* keyless) {
  QStringList tables;
  kw::session::Connection db(QStringLiteral("corpus tables"));
  db.open(demo);
  QSqlQuery q = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
  QStringList all;
  while (q.next()) all << q.value(0).toString();
  for (const QString& t : all) {
    if (t.startsWith(QLatin1String("sqlite_"))) continue;
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + kw::session::QuoteIdent(t)).toInt() == 0) continue;
    tables << t;
    bool keyed = false;
    QSqlQuery info = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(kw::session::QuoteIdent(t)));
    while (info.next()) keyed = keyed || info.value(5).toInt() > 0;
    if (!keyed) *keyless << t;
  }
  db.close();
  return tables;
}

QString TableText(const QString& path, const QString& table) {
  kw::test::TestEnv env;
  AnsweringPrompter prompter;
  env.session.setPrompter(prompter);
  env.session.MainConnection.open(path);
  env.session.Case.CurrentCaseId = QStringLiteral("TWO");
  try {
    kw::session::ReadCurrentCase(env.session);
    // Tables of every country as the current country's rows; others whole.
    bool countries = false;
    for (const kw::session::ColumnInfo& c : env.session.MainConnection.columns(table))
      countries = countries || c.name.compare(QLatin1String("COUNTRYID"), Qt::CaseInsensitive) == 0;
    return countries
               ? kw::session::ExportTableToText(env.session, table, env.session.MainConnection)
               : kw::session::ExportTableToText(env.session, table, env.session.MainConnection, kw::session::Where());
  } catch (const std::exception& e) {
    Err() << "no table text of " << table << ": " << e.what() << "\n";
    return {};
  }
}

// A metered database of `customers` registered customers, each with two days.
void WriteRegister(const QString& path, int customers) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile::remove(path);
  kw::session::CreateDatabaseFile(path, kw::session::DatabaseKind::Metered);
  kw::session::Connection db(QStringLiteral("corpus register"));
  db.open(path);
  db.beginTransaction();
  QSqlQuery customer(db.database());
  customer.prepare(QStringLiteral(
      "INSERT INTO SINGLECUSTINFO (SINGLECUSTID, ALIAS, NAME, EAN, CLIMATEID, TARIFFID) VALUES (?,?,?,?,?,?)"));
  QSqlQuery day(db.database());
  day.prepare(
      QStringLiteral("INSERT INTO METEREDDATA (DATO, ALIAS, HMAX, HMIN, HVECTOR, INTERVALS) VALUES (?,?,?,?,?,?)"));
  const QByteArray codes(48, '\x10');
  for (int a = 1; a <= customers; ++a) {
    for (const QVariant& v : QVariantList{
             QStringLiteral("C%1").arg(a), a, QStringLiteral("Customer %1 of the district of %2").arg(a).arg(a % 97),
             QStringLiteral("70705750000%1").arg(a, 7, 10, QChar('0')), QStringLiteral("1870"), QStringLiteral("H4")})
      customer.addBindValue(v);
    customer.exec();
    for (const QString& date : {QStringLiteral("2025-01-01"), QStringLiteral("2025-01-02")}) {
      for (const QVariant& v : QVariantList{date, a, 5.0, 1.0, codes, 24}) day.addBindValue(v);
      day.exec();
    }
  }
  db.commit();
  db.close();
}

int Corpus(const QStringList& args) {
  const QString out = Option(args, QStringLiteral("--out"));
  if (out.isEmpty()) {
    Err() << "corpus: --out DIR is needed\n";
    return 2;
  }
  QTemporaryDir work;
  const QString demo = work.filePath(QStringLiteral("kwentra_demo.db"));
  kw::session::CreateDemoDatabase(demo);
  CorpusOptions o;
  o.seed = Option(args, QStringLiteral("--seed"), QStringLiteral("1")).toUInt();
  o.demoDatabase = demo;
  o.tables = DemoTables(demo, &o.keyless);
  o.tableText = TableText;
  o.writeRegister = WriteRegister;
  o.writeWorkbook = kw::test::WriteTwoColumnWorkbook;
  o.calendarText = [](const QString& path) {
    kw::test::TestEnv env;
    AnsweringPrompter prompter;
    env.session.setPrompter(prompter);
    env.session.MainConnection.open(path);
    try {
      return kw::reference::CalendarFileText(env.session, QStringLiteral("NO"));
    } catch (const std::exception&) {
      return QString();
    }
  };
  std::vector<CorpusCase> cases = WriteCorpus(out, o);
  // The demo's metered databases beside the demo copy of the corpus.
  for (const QString& f : QDir(work.path()).entryList({QStringLiteral("*.db")}, QDir::Files)) {
    if (f != QLatin1String("kwentra_demo.db")) CopyFresh(work.filePath(f), out + '/' + f);
  }
  // The demo's own commands, and the window list's windows.
  cases.push_back({QStringLiteral("demo"),
                   QStringLiteral("all"),
                   QStringLiteral("Demo"),
                   {},
                   {},
                   QStringLiteral("the demo as this build writes it, calculated, reported and analysed")});
  Truth readback;
  readback.add({QStringLiteral("expect"), QStringLiteral("readback")});
  WriteTruth(out, QStringLiteral("demo"), QStringLiteral("remade-while-open"), readback);
  // Rows the program writes itself, read back through its own doors: a type never analysed through
  // the table text, and each grid window's own Copy then Paste.
  if (o.families.isEmpty() || o.families.contains(QStringLiteral("tables"))) {
    cases.push_back(
        {QStringLiteral("tables"),
         QStringLiteral("TOTALLOADNAME/never-analysed"),
         QStringLiteral("NeverAnalysed:TOTALLOADNAME"),
         {},
         {},
         QStringLiteral("the table text of TOTALLOADNAME with a type never analysed, exported and imported again")});
    WriteTruth(out, QStringLiteral("tables"), QStringLiteral("TOTALLOADNAME/never-analysed"), UnchangedRows());
    for (const QString window :
         {"customer-types", "enduse-types", "central-network", "voltage-level", "customer-connection",
          "case-definition", "temperature-bands", "classification", "climate-coefficients"}) {
      const QString name = QStringLiteral("copypaste/") + window;
      cases.push_back(
          {QStringLiteral("tables"),
           name,
           QStringLiteral("CopyPaste:") + window,
           {},
           {},
           QStringLiteral("the rows of the window \"%1\" copied by its own Copy and pasted back by its Paste")
               .arg(window)});
      WriteTruth(out, QStringLiteral("tables"), name, UnchangedRows());
    }
  }
  // Long commands while another program takes a file at each of their events.
  for (const QString& command : HoldCommands()) {
    cases.push_back({QStringLiteral("holds"),
                     command,
                     command,
                     {},
                     {},
                     QStringLiteral("the command %1 on the demo, a file taken at each of its events").arg(command)});
    Truth t;
    t.add({QStringLiteral("check"), QStringLiteral("holds")});
    WriteTruth(out, QStringLiteral("holds"), command, t);
  }
  // Every window: the texts that tell its rows and series apart stand whole at every shape and on
  // paper, and every series is drawn with the spread its values hold.
  Truth windowTruth;
  windowTruth.add({QStringLiteral("check"), QStringLiteral("texts")});
  windowTruth.add({QStringLiteral("check"), QStringLiteral("spread")});
  for (const kw::test::ProgramWindow& w : kw::test::ProgramWindows()) {
    cases.push_back({QStringLiteral("windows"),
                     w.name,
                     QStringLiteral("Window"),
                     {},
                     {},
                     QStringLiteral("the window \"%1\" of the window list on a fresh demo").arg(w.name)});
    WriteTruth(out, QStringLiteral("windows"), w.name, windowTruth);
  }
  for (const QString& name : OwnGraphNames()) {
    cases.push_back({QStringLiteral("windows"),
                     name,
                     QStringLiteral("Window"),
                     {},
                     {},
                     QStringLiteral("the graph \"%1\" of the corpus on a fresh demo").arg(name)});
    WriteTruth(out, QStringLiteral("windows"), name, windowTruth);
  }
  QFile manifest(out + QStringLiteral("/manifest.tsv"));
  manifest.open(QIODevice::WriteOnly | QIODevice::Truncate);
  manifest.write(ManifestText(cases).toUtf8());
  Out() << cases.size() << " inputs written to " << out << "\n";
  return 0;
}

// The inputs a file lists (family/name, a line each), or none when no file is given: whether a case
// of the corpus is among them (a case that writes several inputs, whose names start with its own,
// is when any of them is).
struct OnlyInputs {
  explicit OnlyInputs(const QString& path) {
    if (path.isEmpty()) return;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) inputs = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    active = true;
  }
  bool keeps(const CorpusCase& c) const {
    if (!active) return true;
    for (const QString& i : inputs) {
      if (i.section('/', 0, 0) != c.family) continue;
      const QString name = i.section('/', 1);
      if (name == c.name || name.startsWith(c.name + '/') || c.name == QLatin1String("all")) return true;
      if (CaseFileName(c.name) == name) return true;
    }
    return false;
  }
  bool active = false;
  QStringList inputs;
};

using Runner = void (*)(const RunContext&);
const std::map<QString, Runner>& Runners() {
  static const std::map<QString, Runner> runners{
      {"metered", RunMetered},   {"locale", RunLocale}, {"climate", RunClimate}, {"tables", RunTables},
      {"register", RunRegister}, {"demo", RunDemo},     {"windows", RunWindows}, {"holds", RunHolds}};
  return runners;
}

int Run(const QStringList& args) {
  RunContext ctx;
  ctx.corpus = QDir(Option(args, QStringLiteral("--corpus"))).absolutePath();
  ctx.out = QDir(Option(args, QStringLiteral("--out"))).absolutePath();
  const QString family = Option(args, QStringLiteral("--family"));
  const QString locale = Option(args, QStringLiteral("--locale"));
  const QString part = Option(args, QStringLiteral("--part"), QStringLiteral("1/1"));
  const int k = part.section('/', 0, 0).toInt(), n = std::max(part.section('/', 1, 1).toInt(), 1);
  const auto runner = Runners().find(family);
  if (runner == Runners().end()) {
    Err() << "run: no family " << family << "\n";
    return 2;
  }
  // Scratch files beside the run's own folder, never shared with another run.
  ctx.scratch = ctx.out + QStringLiteral("-scratch/") + family + '-' + (locale.isEmpty() ? "any" : locale) + '-' +
                QString::number(k);
  ctx.scratch = QDir(ctx.scratch).absolutePath();
  QDir(ctx.scratch).removeRecursively();
  QDir().mkpath(ctx.scratch);
  int index = 0;
  const OnlyInputs only(Option(args, QStringLiteral("--only")));
  for (const CorpusCase& c : ReadManifest(ctx.corpus)) {
    if (c.family != family || c.locale != locale || !only.keeps(c)) continue;
    if (index++ % n == k - 1) ctx.cases.push_back(c);
  }
  qputenv("TMPDIR", ctx.scratch.toLocal8Bit());
  // A case at a time, so that one that throws where the build gives no message is recorded as such
  // and the others run.
  const std::vector<CorpusCase> cases = std::move(ctx.cases);
  for (const CorpusCase& c : cases) {
    ctx.cases = {c};
    try {
      runner->second(ctx);
    } catch (const std::exception& e) {
      Outcome o(c.family, c.name, c.about);
      o.add(QStringLiteral("messages"), Thrown(e));
      ctx.write(o);
    }
  }
  QDir(ctx.scratch).removeRecursively();
  return 0;
}

struct Job {
  QString family, locale;
  int k = 1, n = 1;
};

int RunAll(const QStringList& args, const QString& self) {
  const QString corpus = QDir(Option(args, QStringLiteral("--corpus"))).absolutePath();
  const QString out = QDir(Option(args, QStringLiteral("--out"))).absolutePath();
  const int jobs =
      std::max(Option(args, QStringLiteral("--jobs"), QString::number(QThread::idealThreadCount())).toInt(), 1);
  const QStringList only = Option(args, QStringLiteral("--families")).split(',', Qt::SkipEmptyParts);
  QDir(out).removeRecursively();
  QDir(out + QStringLiteral("-scratch")).removeRecursively();
  QDir().mkpath(out + QStringLiteral("/logs"));
  // One job per family and locale, the large families in parts; the slowest first.
  std::map<std::pair<QString, QString>, int> counts;
  const QString onlyFile = Option(args, QStringLiteral("--only"));
  const OnlyInputs onlyInputs(onlyFile);
  for (const CorpusCase& c : ReadManifest(corpus))
    if (onlyInputs.keeps(c)) ++counts[{c.family, c.locale}];
  const std::map<QString, int> parts{{"windows", 6}, {"metered", 8},  {"demo", 1},   {"tables", 3},
                                     {"climate", 2}, {"register", 1}, {"locale", 1}, {"holds", 8}};
  std::deque<Job> queue;
  for (const QString f : {"holds", "windows", "demo", "metered", "register", "tables", "climate", "locale"}) {
    if (!only.isEmpty() && !only.contains(f)) continue;
    for (const auto& [key, count] : counts) {
      if (key.first != f) continue;
      const int n = parts.count(f) ? parts.at(f) : 1;
      for (int k = 1; k <= n; ++k) queue.push_back({f, key.second, k, n});
    }
  }
  struct Running {
    QProcess* process;
    Job job;
  };
  std::vector<Running> running;
  int failed = 0, done = 0;
  const int total = static_cast<int>(queue.size());
  while (!queue.empty() || !running.empty()) {
    while (!queue.empty() && static_cast<int>(running.size()) < jobs) {
      const Job j = queue.front();
      queue.pop_front();
      auto* p = new QProcess;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      const QString lc = j.locale.isEmpty()               ? QStringLiteral("en_US.UTF-8")
                         : j.locale == QLatin1String("C") ? QStringLiteral("C")
                                                          : j.locale + QStringLiteral(".UTF-8");
      env.insert(QStringLiteral("LC_ALL"), lc);
      env.insert(QStringLiteral("LANG"), lc);
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
      env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.warning=false"));
      p->setProcessEnvironment(env);
      const QString log =
          QStringLiteral("%1/logs/%2-%3-%4.log").arg(out, j.family, j.locale.isEmpty() ? "any" : j.locale).arg(j.k);
      p->setStandardOutputFile(log);
      p->setStandardErrorFile(log, QIODevice::Append);
      QStringList a{QStringLiteral("run"),
                    QStringLiteral("--corpus"),
                    corpus,
                    QStringLiteral("--out"),
                    out,
                    QStringLiteral("--family"),
                    j.family,
                    QStringLiteral("--part"),
                    QStringLiteral("%1/%2").arg(j.k).arg(j.n)};
      if (!j.locale.isEmpty()) a << QStringLiteral("--locale") << j.locale;
      if (!onlyFile.isEmpty()) a << QStringLiteral("--only") << QDir(onlyFile).absolutePath();
      p->start(self, a);
      running.push_back({p, j});
    }
    for (auto it = running.begin(); it != running.end();) {
      if (it->process->state() == QProcess::NotRunning || it->process->waitForFinished(50)) {
        ++done;
        if (it->process->exitStatus() != QProcess::NormalExit || it->process->exitCode() != 0) {
          ++failed;
          Err() << "job " << it->job.family << ' ' << it->job.locale << ' ' << it->job.k << '/' << it->job.n
                << " ended badly (see " << out << "/logs)\n";
        }
        delete it->process;
        it = running.erase(it);
        Err() << "\r" << done << " of " << total << " jobs done" << Qt::flush;
      } else {
        ++it;
      }
    }
  }
  Err() << "\n";
  QDir(out + QStringLiteral("-scratch")).removeRecursively();
  return failed == 0 ? 0 : 1;
}

int Diff(const QStringList& args) {
  if (args.size() < 4) {
    Err() << "diff: two run folders are needed\n";
    return 2;
  }
  const QString oldRun = QDir(args.at(2)).absolutePath(), newRun = QDir(args.at(3)).absolutePath();
  const QString oldLabel = Option(args, QStringLiteral("--old-label"), oldRun);
  const QString newLabel = Option(args, QStringLiteral("--new-label"), newRun);
  const QString corpus = Option(args, QStringLiteral("--corpus")).isEmpty()
                             ? QString()
                             : QDir(Option(args, QStringLiteral("--corpus"))).absolutePath();
  CompareOptions options;
  for (qsizetype i = 0; i + 1 < args.size(); ++i) {
    if (args.at(i) == QLatin1String("--old-again")) options.oldAgain << args.at(i + 1);
    if (args.at(i) == QLatin1String("--new-again")) options.newAgain << args.at(i + 1);
  }
  const Comparison c = CompareRuns(oldRun, newRun, options);
  QString summary;
  if (!corpus.isEmpty()) {
    // What is true first: the new build's breaks, then what changed.
    // An input the old build stored right and the new one refuses is a break of the new.
    const TruthCheck now = CheckRun(corpus, newRun, oldRun), before = CheckRun(corpus, oldRun);
    Out() << TruthReportText(now, newLabel) << "\n";
    summary = QStringLiteral("truth: %1 breaks in %2 inputs (the old build: %3 in %4), of %5 inputs checked")
                  .arg(now.breaks.size())
                  .arg(now.inputsBroken())
                  .arg(before.breaks.size())
                  .arg(before.inputsBroken())
                  .arg(now.checked);
  }
  Out() << ReportText(c, oldLabel, newLabel);
  if (!summary.isEmpty()) Out() << "  " << summary << "\n";
  return 0;
}

// The inputs of the steps whose times differ between two runs, a line each.
int SlowerInputs(const QStringList& args) {
  if (args.size() < 4) {
    Err() << "slower-inputs: two run folders are needed\n";
    return 2;
  }
  for (const QString& i :
       InputsOfSlowerSteps(CompareRuns(QDir(args.at(2)).absolutePath(), QDir(args.at(3)).absolutePath())))
    Out() << i << "\n";
  return 0;
}

int Check(const QStringList& args) {
  const QString corpus = QDir(Option(args, QStringLiteral("--corpus"))).absolutePath();
  const QString run = QDir(Option(args, QStringLiteral("--run"))).absolutePath();
  if (Option(args, QStringLiteral("--corpus")).isEmpty() || Option(args, QStringLiteral("--run")).isEmpty()) {
    Err() << "check: --corpus DIR and --run DIR are needed\n";
    return 2;
  }
  const QString before = Option(args, QStringLiteral("--before"));
  const TruthCheck check = CheckRun(corpus, run, before.isEmpty() ? QString() : QDir(before).absolutePath());
  Out() << TruthReportText(check, Option(args, QStringLiteral("--label"), run));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  // A caret that blinks would be drawn in one run's picture and not in the other's.
  QApplication::setCursorFlashTime(0);
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QCoreApplication::setOrganizationName(QStringLiteral("Kwentra"));
  QCoreApplication::setApplicationName(QStringLiteral("Kwentra"));
  const QStringList args = app.arguments();
  const QString command = args.value(1);
  if (command == QLatin1String("corpus")) return Corpus(args);
  if (command == QLatin1String("run")) return Run(args);
  if (command == QLatin1String("run-all")) return RunAll(args, QCoreApplication::applicationFilePath());
  if (command == QLatin1String("diff")) return Diff(args);
  if (command == QLatin1String("check")) return Check(args);
  if (command == QLatin1String("slower-inputs")) return SlowerInputs(args);
  Err() << "usage: kwentra_compare corpus|run-all|run|diff|check … (see the head of compare/driver/main.cpp)\n";
  return 2;
}
