// Long commands while another program takes a database file: for each command, a run without a hold
// (what the command stores and shows), then a run for every event the command lets through (each
// yield of its long work and each step of its progress), with the main or the metered file taken
// whole at that event and let go a moment later, or held until the command tells the user
// something; and, for a command with a dialog, taken while its dialog is open. What each run left in
// the files and showed is written for the check: the files as they were with one message, or the
// command's whole result.

#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "customertypes/reanalysis.h"
#include "driver.h"
#include "estimation/estimation_driver.h"
#include "fake_metered_window.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/common/frm_graph.h"
#include "gui/session/frm_startup.h"
#include "inspection/annual_cost.h"
#include "inspection/sum_curve.h"
#include "metered/customer_commands.h"
#include "metered/import_commands.h"
#include "reference/climate_imports.h"
#include "session/current_case.h"
#include "session/demo_database.h"

namespace kw::compare {

namespace {

const QDate kToday(2026, 1, 15);

// Another program that takes a database file whole (it has begun an exclusive transaction and
// written) from a thread of its own, `delayMs` after it starts, and lets go after `ms` milliseconds
// or when told, whichever comes first; the program's connections wait for it as for any program.
// Without a delay it has taken the file (or failed to) when constructed.
class HoldingProgram {
 public:
  HoldingProgram(const QString& path, int ms, int delayMs = 0) {
    thread_ = std::thread([this, path, ms, delayMs] { Run(path, ms, delayMs); });
    if (delayMs > 0) return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return decided_; });
  }
  ~HoldingProgram() {
    Release();
    thread_.join();
  }
  HoldingProgram(const HoldingProgram&) = delete;
  HoldingProgram& operator=(const HoldingProgram&) = delete;
  bool Taken() {
    std::lock_guard lock(mutex_);
    return taken_;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }

 private:
  void Run(const QString& path, int ms, int delayMs) {
    if (delayMs > 0) {
      std::unique_lock lock(mutex_);
      if (changed_.wait_for(lock, std::chrono::milliseconds(delayMs), [this] { return released_; })) {
        decided_ = true;
        return;
      }
    }
    const QString name = QStringLiteral("holding program ") + QUuid::createUuid().toString();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(path);
      db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=50"));
      bool taken = false;
      if (db.open()) {
        QSqlQuery q(db);
        taken = q.exec(QStringLiteral("BEGIN EXCLUSIVE")) &&
                q.exec(QStringLiteral("CREATE TABLE OTHER_PROGRAMS_WORK (X INTEGER)"));
      }
      {
        std::lock_guard lock(mutex_);
        taken_ = taken;
        decided_ = true;
      }
      changed_.notify_all();
      {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return released_; });
      }
      if (db.isOpen()) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        db.close();
      }
    }
    QSqlDatabase::removeDatabase(name);
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool decided_ = false, taken_ = false, released_ = false;
};

enum class HoldMode { None, Moment, Message };

// The events of one run, and the hold it takes at one of them.
struct Events {
  int count = 0;
  int dialogs = 0;
  int holdAt = 0;        // the event (from 1) the file is taken at; 0: none
  int holdAtDialog = 0;  // the dialog (from 1) the file is taken in; 0: none
  int holdAtMs = 0;      // the time after the start the file is taken at; 0: none
  HoldMode mode = HoldMode::None;
  QString path;  // the file taken
  std::unique_ptr<HoldingProgram> hold;
  bool taken = false;

  void take() {
    hold = std::make_unique<HoldingProgram>(path, mode == HoldMode::Moment ? 30 : 20000);
    taken = hold->Taken();
    if (!taken) hold.reset();
  }
  void tick() {
    ++count;
    if (holdAt == count && !hold) take();
  }
  void dialog() {
    ++dialogs;
    if (holdAtDialog == dialogs && !hold) take();
  }
  void told() {
    if (hold && mode == HoldMode::Message) hold->Release();
  }
  void start() {
    if (holdAtMs > 0) hold = std::make_unique<HoldingProgram>(path, mode == HoldMode::Moment ? 30 : 20000, holdAtMs);
  }
  void end() {
    if (hold && holdAtMs > 0) taken = hold->Taken();
    hold.reset();
  }
};

QString Hash(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12));
}

QString FileBytes(const QStringList& paths) {
  QByteArray all;
  for (const QString& p : paths) {
    QFile f(p);
    if (f.open(QIODevice::ReadOnly)) all += f.readAll();
    all += '\n';
  }
  return Hash(all);
}

// The rows of the files, with the folder of the session's copy written alike for every run.
QString Content(const QStringList& paths, const QString& folder) {
  QStringList rows;
  for (const QString& p : paths) rows += DumpDatabase(p);
  QString text = rows.join('\n');
  text.replace(folder, QStringLiteral("<copy>"));
  return Hash(text.toUtf8());
}

// A command of the window list run on a fresh copy of the demo; it returns its result as text
// ("none" when it gave none), its events counted by `e`.
using HeldCommand = std::function<QString(DemoSession& d, Events& e)>;

struct HoldCase {
  QString command;  // as the corpus names it
  QString held;     // "main" or "metered"
  HeldCommand run;
  // What the demo copy is given before the files are taken as they were (a tariff to price by).
  std::function<void(DemoSession& d)> prepare = {};
};

QString Lines(const QStringList& lines) { return Hash(lines.join('\n').toUtf8()); }

QString GraphsResult(const std::vector<common::GraphRequest>& graphs) {
  QStringList out;
  for (std::size_t g = 0; g < graphs.size(); ++g) out += GraphLines(graphs[g], QStringLiteral("graph %1").arg(g + 1));
  return out.isEmpty() ? QStringLiteral("none") : Lines(out);
}

// The metered window of the commands, whose status boxes count as events: what the window shows
// between the steps of its work.
class EventWindow : public test::FakeMeteredWindow {
 public:
  EventWindow(session::Session& s, session::MeteredDatabase& db, Events& e) : FakeMeteredWindow(s, db), e_(e) {}
  void SetText1(const QString& text) override {
    FakeMeteredWindow::SetText1(text);
    e_.tick();
  }
  void SetText2(const QString& text) override {
    FakeMeteredWindow::SetText2(text);
    e_.tick();
  }
  void WriteText2(const QString& text) override {
    FakeMeteredWindow::WriteText2(text);
    e_.tick();
  }

 private:
  Events& e_;
};

session::MeteredDatabase& OpenMetered(DemoSession& d, std::unique_ptr<session::MeteredDatabase>& m) {
  m = std::make_unique<session::MeteredDatabase>(QStringLiteral("held metered ") + QUuid::createUuid().toString());
  OpenDemoMetered(d, *m);
  return *m;
}

QString Reanalyse(DemoSession& d, Events& e) {
  std::vector<customertypes::CustomerTypeKey> types;
  QSqlQuery q =
      d.s.MainConnection.query(QStringLiteral("SELECT CUSTOMERID, TARIFFID FROM TOTALLOADNAME ORDER BY 1, 2"));
  while (q.next()) types.push_back({q.value(0).toString(), q.value(1).toString()});
  session::ReadCurrentCase(d.s);
  customertypes::ReanalyseCustomerTypes(d.s, types, [&e](const QString&) { e.tick(); });
  return QStringLiteral("none");
}

// The tariff of the demo's households priced in full: energy, power and the general term.
void AddTariff(DemoSession& d) {
  QStringList columns{"COUNTRYID", "TARIFFID", "DAYTYPEID", "SEASONID", "POWERRANGE", "EXPLANATION"};
  QVariantList values{"NO", "H1", "*", "*", 100, "every day"};
  for (int h = 1; h <= 24; ++h) {
    columns << QString::number(h);
    values << 0.1;
  }
  QStringList quoted, marks;
  for (const QString& c : columns) {
    quoted << session::QuoteIdent(c);
    marks << QStringLiteral("?");
  }
  d.s.MainConnection.exec(
      QStringLiteral("INSERT INTO TARIFFENERGY (%1) VALUES (%2)").arg(quoted.join(','), marks.join(',')), values);
  d.s.MainConnection.exec(
      QStringLiteral("INSERT INTO TARIFFPOWER (COUNTRYID, TARIFFID, POWERRANGE, PRICE) VALUES ('NO', 'H1', 20, 1)"));
  d.s.MainConnection.exec(
      QStringLiteral("INSERT INTO TARIFFGENERAL (COUNTRYID, TARIFFID, POWERRANGE, PRICE, KAPASITETSPRIS) VALUES ('NO', "
                     "'H1', 50, 1200, 40)"));
}

// A day file of two of the demo's customers over a fortnight, and a climate text of a month.
QString WriteDayFile(const QString& folder) {
  QStringList lines{QStringLiteral("SINGLECUSTID\tDATE") + [] {
    QString h;
    for (int i = 1; i <= 24; ++i) h += QStringLiteral("\t%1").arg(i);
    return h;
  }()};
  for (const QString id : {"H1001", "NEW1"}) {
    for (int day = 1; day <= 14; ++day) {
      QString line = id + QStringLiteral("\t2026-03-%1").arg(day, 2, 10, QChar('0'));
      for (int h = 0; h < 24; ++h) line += QStringLiteral("\t%1").arg(1 + 0.1 * h + 0.01 * day);
      lines << line;
    }
  }
  const QString path = folder + QStringLiteral("/days.txt");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
  return path;
}

QString WriteClimateFile(const QString& folder) {
  QStringList lines{QStringLiteral("CLIMATEID\tDATE\tTEMPERATURE")};
  for (int day = 1; day <= 31; ++day)
    lines << QStringLiteral("6910\t2026-01-%1\t%2").arg(day, 2, 10, QChar('0')).arg(-3.5 + 0.1 * day);
  const QString path = folder + QStringLiteral("/climate.txt");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
  return path;
}

// The analysis window of the households with electric heating on the demo copy, opened as the
// customer-type window opens it; its parameter dialog is a dialog of the run, answered with the two
// weeks from 6 January 2025. `use` gives its commands; then, where `leave`, the run leaves it by
// Exit, the other program's chance to take the file counted as an event. The result is what the
// run showed: its graphs' titles, and what `use` gives.
QString RunAnalysisWindow(DemoSession& d, Events& e, bool leave,
                          const std::function<QString(gui::analysis::FrmAnalyseSCust&)>& use) {
  session::ReadCurrentCase(d.s);
  d.s.Selection.CurrentCustomerId = QStringLiteral("HOUSE_EH");
  d.s.Selection.CurrentTariffId = QStringLiteral("H1");
  gui::session::FrmStartup frame(d.s);
  const QPointer<gui::analysis::FrmAnalyseSCust> w =
      new gui::analysis::FrmAnalyseSCust(d.s, gui::analysis::AnalysisHost::Of(frame));
  w->AnalyseCustomerData = true;
  w->LdbMeteredLoad = d.s.MeteredLoadDbPath;
  w->Load();
  frame.AddChild(w);
  w->AskParameters = [&e](analysis::AnalyseDialogValues& v) {
    e.dialog();
    AcceptTwoWeeks(v);
  };
  QStringList shown{use(*w)};
  if (leave) {
    e.tick();
    w->Command1->click();
    // A window left open: its Exit stopped.
    if (gui::session::FrmStartup::IsOpen(w)) shown.clear();
  }
  for (const gui::common::FrmGraph* g : frame.findChildren<gui::common::FrmGraph*>()) shown << g->windowTitle();
  shown.removeAll(QString());
  shown.sort();
  return shown.isEmpty() ? QStringLiteral("none") : Lines(shown);
}

// The analysis window's filter cell of `field` typed as a user types it; the selection it gives,
// or nothing where the window kept the one before.
QString TypeFilter(gui::analysis::FrmAnalyseSCust& w, const QString& field, const QString& text) {
  const QString before = w.Settings().SqlStmt;
  auto* cell = w.TDBGrid2->findChild<QLineEdit*>(QStringLiteral("FilterCell%1").arg(w.TDBGrid2->ColumnIndex(field)));
  if (!cell) return QStringLiteral("no filter cell ") + field;
  cell->setText(text);
  emit cell->textEdited(text);
  if (w.Settings().SqlStmt == before) return {};
  return w.Settings().SqlStmt + QStringLiteral(" : %1 customers").arg(w.TDBGrid2->RowCount());
}

// The analysis of the households in the window, left by Exit.
QString AnalyseInWindow(DemoSession& d, Events& e) {
  return RunAnalysisWindow(d, e, true, [](gui::analysis::FrmAnalyseSCust& w) {
    w.Command5->click();
    return QString();
  });
}

// Find Total Demand of the window's customers.
QString TotalDemandInWindow(DemoSession& d, Events& e) {
  return RunAnalysisWindow(d, e, false, [](gui::analysis::FrmAnalyseSCust& w) {
    w.Command7->click();
    return QString();
  });
}

// The window's selection changed by its filter; with `leave`, stored by Exit.
QString FilterInWindow(DemoSession& d, Events& e, bool leave) {
  return RunAnalysisWindow(d, e, leave, [&e](gui::analysis::FrmAnalyseSCust& w) {
    e.tick();
    return TypeFilter(w, QStringLiteral("BuildingType"), QStringLiteral("Flat"));
  });
}

const std::vector<HoldCase>& HoldCases() {
  static const std::vector<HoldCase> cases{
      {"reanalysis", "main", Reanalyse},
      {"reanalysis-metered", "metered", Reanalyse},
      {"calculate", "main",
       [](DemoSession& d, Events&) {
         session::ReadCurrentCase(d.s);
         estimation::EstimationOutcome out = estimation::EstimateCaseLoad(d.s, false, QStringLiteral("Case"));
         if (!out.Estimation) return QStringLiteral("none");
         QStringList v;
         for (const float x : out.Estimation->InfeedLoadPerInterval) v << QString::number(x, 'g', 7);
         return Lines(v);
       }},
      {"sumcurve", "metered",
       [](DemoSession& d, Events& e) {
         session::ReadCurrentCase(d.s);
         std::unique_ptr<session::MeteredDatabase> m;
         EventWindow w(d.s, OpenMetered(d, m), e);
         w.selected = AllRows(w);
         analysis::AnalyseDialogValues v;
         const auto out = inspection::SumCurve(
             w, v,
             [&e](analysis::AnalyseDialogValues& x) {
               e.dialog();
               AcceptTwoWeeks(x);
             },
             kToday);
         if (!out) return QStringLiteral("none");
         return GraphsResult(out->Graphs);
       }},
      {"annualcost", "metered",
       [](DemoSession& d, Events& e) {
         session::ReadCurrentCase(d.s);
         std::unique_ptr<session::MeteredDatabase> m;
         EventWindow w(d.s, OpenMetered(d, m), e);
         w.current = w.rowOf(QStringLiteral("H1001"));
         if (w.current < 0) w.current = 0;
         inspection::AnnualCostCommand(w, [&e](const inspection::TariffPeriodRequest& r) {
           e.dialog();
           return std::optional<inspection::TariffPeriod>(inspection::TariffPeriod{r.StartDate, 30});
         });
         return w.spreadsheet ? Hash(w.spreadsheet->toUtf8()) : QStringLiteral("none");
       },
       AddTariff},
      {"monthdemand", "metered",
       [](DemoSession& d, Events& e) {
         session::ReadCurrentCase(d.s);
         std::unique_ptr<session::MeteredDatabase> m;
         EventWindow w(d.s, OpenMetered(d, m), e);
         w.selected = AllRows(w);
         metered::CalcMonthDemand(w);
         return w.spreadsheet ? Hash(w.spreadsheet->toUtf8()) : QStringLiteral("none");
       },
       AddTariff},
      {"import-dayformat", "metered",
       [](DemoSession& d, Events& e) {
         session::ReadCurrentCase(d.s);
         std::unique_ptr<session::MeteredDatabase> m;
         EventWindow w(d.s, OpenMetered(d, m), e);
         const QString path = WriteDayFile(d.env.path(QString()));
         w.onAsk = [&](metered::TimeSeriesParameters& p) {
           e.dialog();
           p.Filename = {path};
           p.CLIMATEID = QStringLiteral("6910");
           if (p.ShowMultiplicationFactor) p.MultiplicationFactor = 1;
           p.Status = 0;
         };
         metered::ImportDayFormatFiles(w);
         return QStringLiteral("none");
       }},
      // The analysis window: its analysis with its dialog and Exit, its Find Total Demand, its
      // filter, and Exit storing the selection the filter changed.
      {"analysis-window", "main", AnalyseInWindow},
      {"analysis-window-metered", "metered", AnalyseInWindow},
      {"analysis-totaldemand", "metered", TotalDemandInWindow},
      {"analysis-filter", "metered", [](DemoSession& d, Events& e) { return FilterInWindow(d, e, false); }},
      {"analysis-exit", "main", [](DemoSession& d, Events& e) { return FilterInWindow(d, e, true); }},
      {"import-climate", "main",
       [](DemoSession& d, Events&) {
         d.prompter.files = {WriteClimateFile(d.env.path(QString()))};
         reference::ImportClimateText(d.s, QStringLiteral("CLIMATEDATA"));
         return QStringLiteral("none");
       }},
  };
  return cases;
}

struct RunOutcome {
  double ms = 0;
  QString before, files, content, result = QStringLiteral("none");
  int told = 0;
  QStringList said;
  int events = 0, dialogs = 0;
  bool taken = false;
};

RunOutcome RunOnce(const QString& demo, const HoldCase& hc, int at, int atDialog, HoldMode mode, int atMs = 0) {
  DemoSession d(demo);
  if (hc.prepare) hc.prepare(d);
  d.s.Case.CurrentCaseId = QStringLiteral("TWO");
  d.prompter.buttons[QStringLiteral("Calculation of total demand per interval")] = session::Button::Yes;
  const QStringList paths{d.path, d.s.MeteredLoadDbPath};
  Events e;
  e.holdAt = at;
  e.holdAtDialog = atDialog;
  e.holdAtMs = atMs;
  e.mode = mode;
  e.path = hc.held == QLatin1String("main") ? d.path : d.s.MeteredLoadDbPath;
  RunOutcome r;
  // The files as the command finds them.
  d.s.MainConnection.close();
  r.before = FileBytes(paths);
  d.s.MainConnection.open(d.path);
  d.prompter.onYield = [&e] { e.tick(); };
  d.prompter.onProgress = [&e](const QString&) { e.tick(); };
  d.prompter.onTold = [&e] { e.told(); };
  StepClock wall;
  e.start();
  try {
    r.result = hc.run(d, e);
  } catch (const std::exception& ex) {
    d.prompter.log << Thrown(ex);
  }
  r.ms = wall.lap();
  e.end();
  r.taken = e.taken;
  r.events = e.count;
  r.dialogs = e.dialogs;
  d.s.MainConnection.close();
  r.files = FileBytes(paths);
  r.content = Content(paths, QFileInfo(d.path).absolutePath());
  for (const QString& line : d.prompter.log) {
    if (line.startsWith(QLatin1String("message: ")) || line.startsWith(QLatin1String("thrown: "))) {
      ++r.told;
      r.said << line;
    }
  }
  return r;
}

// A held run's line; what it told is counted beside what the run without a hold told (a message
// that run gives as well, such as a type without customers, is no word about the hold).
QString HoldText(const RunOutcome& r, const RunOutcome* whole = nullptr) {
  int told = r.told;
  if (whole) {
    QStringList usual = whole->said;
    told = 0;
    for (const QString& m : r.said) {
      if (usual.removeOne(m)) continue;
      ++told;
    }
  }
  // The files' bytes tell only whether the run left them as it found them: a file's bytes differ
  // from one run to the next (its header counts its writes), so another run compares the content.
  return QStringLiteral("files=%1 content=%2 result=%3 told=%4 said=%5")
      .arg(r.files == r.before ? QStringLiteral("as-found") : QStringLiteral("changed"), r.content, r.result)
      .arg(told)
      .arg(r.said.join(QStringLiteral(" | ")).left(400));
}

}  // namespace

void RunHolds(const RunContext& ctx) {
  const QString demo = ctx.corpus + QStringLiteral("/demo.db");
  for (const CorpusCase& c : ctx.cases) {
    Outcome o(c.family, c.name, c.about);
    const auto hc =
        std::find_if(HoldCases().begin(), HoldCases().end(), [&](const HoldCase& h) { return h.command == c.command; });
    if (hc == HoldCases().end()) {
      o.add(QStringLiteral("messages"), QStringLiteral("no such command: ") + c.command);
      ctx.write(o);
      continue;
    }
    // The whole result of a run without a hold; each run's files before it, beside those after.
    StepClock t;
    const RunOutcome whole = RunOnce(demo, *hc, 0, 0, HoldMode::None);
    o.time(QStringLiteral("run"), t.lap());
    o.add(QStringLiteral("holds"), QStringLiteral("before : files=as-found"));
    o.add(QStringLiteral("holds"), QStringLiteral("whole : ") + HoldText(whole));
    o.add(QStringLiteral("messages"), whole.said);
    o.add(QStringLiteral("figures"), QStringLiteral("events : %1, dialogs %2").arg(whole.events).arg(whole.dialogs));
    // Runs the command held at one place, in both ways, and writes what each run left.
    // A hold taken at a time of the run lands where the machine's pace puts it, so its lines are
    // checked against the truth but never compared with another run's.
    const auto holdAt = [&](const QString& where, int event, int dialog, int ms, bool throughMessage) {
      for (const HoldMode mode : {HoldMode::Moment, HoldMode::Message}) {
        if (mode == HoldMode::Message && !throughMessage) continue;
        const RunOutcome r = RunOnce(demo, *hc, event, dialog, mode, ms);
        if (!r.taken) continue;
        o.add(ms > 0 ? QString(kHoldsByTime) : QStringLiteral("holds"),
              QStringLiteral("hold %1 %2 %3 : ")
                      .arg(hc->held, mode == HoldMode::Moment ? "a moment" : "through the message", where) +
                  HoldText(r, &whole));
      }
    };
    // A hold through the message waits out the program's patience with a locked file (seconds):
    // taken at up to eight events spread over the run; a moment's hold at every event.
    const int messageStride = std::max(1, (whole.events + 7) / 8);
    for (int n = 1; n <= whole.events; ++n)
      holdAt(QStringLiteral("at event %1").arg(n), n, 0, 0, (n - 1) % messageStride == 0);
    // A command that lets no event through is taken at times spread over its run.
    if (whole.events == 0) {
      const int span = std::max(static_cast<int>(whole.ms), 10);
      for (int k = 1; k <= 9; ++k)
        holdAt(QStringLiteral("at %1/10 of its run").arg(k), 0, 0, std::max(span * k / 10, 1), true);
    }
    for (int n = 1; n <= whole.dialogs; ++n) holdAt(QStringLiteral("in dialog %1").arg(n), 0, n, 0, true);
    o.time(QStringLiteral("holds"), t.lap());
    ctx.write(o);
  }
}

QStringList HoldCommands() {
  QStringList names;
  for (const HoldCase& h : HoldCases()) names << h.command;
  return names;
}

}  // namespace kw::compare
