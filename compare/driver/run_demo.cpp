// The demo database as a new user gets it, every case of it calculated at 60 and 15 minutes with
// every report, the customer types analysed anew from its metered customers and calculated again,
// and the sum curves of the metered window, also while another program holds a database.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTimer>

#include "analysis/total_demand.h"
#include "customertypes/name_text.h"
#include "customertypes/reanalysis.h"
#include "driver.h"
#include "estimation/estimation_driver.h"
#include "fake_metered_window.h"
#include "fixtures.h"
#include "gui/analysis/frm_analyse_dialog.h"
#include "gui/common/frm_graph.h"
#include "gui/metered/frm_single_cust.h"
#include "held_database.h"
#include "inspection/sum_curve.h"
#include "reports/report_frame.h"
#include "reports/report_list.h"
#include "session/current_case.h"
#include "session/demo_database.h"
#include "window_list.h"

namespace kw::compare {

namespace {

// The day reports are dated with, so that two runs on different days compare.
const QDate kToday(2026, 1, 15);

QString Number(double v) { return QString::number(v, 'g', 9); }

}  // namespace

// Turns a graph into text lines that each start with `prefix`: its title, axis titles, series
// names, kind and point count, then one line per point or per run of points with a value per
// series.
QStringList GraphLines(const common::GraphRequest& g, const QString& prefix) {
  QStringList out{prefix + QStringLiteral(" title : ") + g.GraphTitle,
                  prefix + QStringLiteral(" axes : ") + g.GraphXTitle + QStringLiteral(" | ") + g.GraphYTitle,
                  prefix + QStringLiteral(" series : ") + g.GraphSeriesNames.join(QStringLiteral(" | ")),
                  prefix + QStringLiteral(" kind : %1, %2 points").arg(g.GraphType).arg(g.GraphValues.points())};
  const int points = g.GraphValues.points(), series = g.GraphValues.series();
  // A point a line where they are few; else the sums of each run of 24 points.
  const int run = points <= 800 ? 1 : 24;
  // Points and series are counted from 1 here, as GraphValues is read with (point, series) from 1
  // up to points() and series().
  for (int j = 1; j <= points; j += run) {
    QStringList v;
    for (int i = 1; i <= series; ++i) {
      double s = 0;
      // The bound `k <= points` cuts the last run short; 1000 points give a last run starting at
      // 985 that sums only 16 points.
      for (int k = j; k < j + run && k <= points; ++k) s += g.GraphValues(k, i);
      v << Number(s);
    }
    // X labels are counted from 0, so point `j` takes label `j - 1`; where there are fewer labels
    // than points, the point's number stands in.
    const QString label = j - 1 < g.GraphXLabels.size() ? g.GraphXLabels[j - 1] : QString::number(j);
    out << prefix + QStringLiteral(" point %1 (%2) : ").arg(j).arg(label) + v.join(' ');
  }
  return out;
}

// Opens the session's metered file in `metered` and gives it the same path as used by alias; the
// metered windows of the sum curves and of run_holds are built over it.
void OpenDemoMetered(DemoSession& d, session::MeteredDatabase& metered) {
  metered.open(d.s.MeteredLoadDbPath);
  metered.UsesAlias = true;
  metered.Path = d.s.MeteredLoadDbPath;
}

// Every row index from 0 to RowCount() - 1, so a selection made of it takes every customer; it is
// empty when the window has no rows.
QList<int> AllRows(const metered::MeteredWindow& w) {
  QList<int> all;
  for (int i = 0; i < w.RowCount(); ++i) all << i;
  return all;
}

// Answers the analysis dialog as OK for the 14 days from 6 January 2025, neither the whole period
// nor the period before; a calendar already filled is kept, and an empty one becomes STANDARD.
void AcceptTwoWeeks(analysis::AnalyseDialogValues& x) {
  x.Status = analysis::kDialogOk;
  x.All = false;
  x.PeriodBefore = false;
  x.SelectedDate = QDate(2025, 1, 6);
  x.NumberOfDays = 14;
  if (x.Calendar.isEmpty()) x.Calendar = QStringLiteral("STANDARD");
}

// Each session works on its own copy: the demo and its metered file are copied into the
// environment's folder, and the main connection and metered path point at the copies, so no run
// changes the demo file itself.
DemoSession::DemoSession(const QString& demo) {
  env.session.setPrompter(prompter);
  path = env.path(QStringLiteral("kwentra_demo.db"));
  CopyFresh(demo, path);
  // The metered file's path comes from the main file's path in the same way for both source and
  // copy, so the copy's metered file lies where `MeteredLoadDbPath` will look for it.
  CopyFresh(session::DemoMeteredDatabasePath(demo), session::DemoMeteredDatabasePath(path));
  // The end-use metered database lies beside it too, where the build makes one.
  const QString enduse = QFileInfo(demo).absolutePath() + QStringLiteral("/SingleEnduse_demo.db");
  // An end-use file is copied only where one lies beside the demo; the second update below still
  // points the recipes at the copy's path.
  if (QFile::exists(enduse)) CopyFresh(enduse, env.path(QStringLiteral("SingleEnduse_demo.db")));
  // `MeteredLoadDbPath` must be set before the loop below, whose updates write it into the recipe
  // tables.
  s.MainDbPath = path;
  s.MainConnection.open(path);
  s.MeteredLoadDbPath = session::DemoMeteredDatabasePath(path);
  // The recipes name the metered files the demo was made beside: the copy's own, as the demo's
  // user has them.
  for (const QString table : {"TOTALLOADNAME", "ENDUSENAME"}) {
    // A failure of either update is ignored, and the loop goes on to the next table.
    try {
      s.MainConnection.exec(QStringLiteral("UPDATE %1 SET DATABASE = ? WHERE DATABASE LIKE ?").arg(table),
                            {s.MeteredLoadDbPath, QStringLiteral("%/") + QFileInfo(s.MeteredLoadDbPath).fileName()});
      s.MainConnection.exec(
          QStringLiteral("UPDATE %1 SET DATABASE = ? WHERE DATABASE LIKE ?").arg(table),
          {env.path(QStringLiteral("SingleEnduse_demo.db")), QStringLiteral("%/SingleEnduse_demo.db")});
    } catch (const std::exception&) {
    }
  }
}

namespace {

// Case ids in sorted order, so each run writes its outcomes in the same order.
QStringList CaseIds(session::Connection& db) {
  QStringList ids;
  QSqlQuery q = db.query(QStringLiteral("SELECT CASEID FROM CASEDATA ORDER BY CASEID"));
  while (q.next()) ids << q.value(0).toString();
  return ids;
}

}  // namespace

// Calculates the current case and writes its figures; with `reports`, every report of it too.
void Calculate(const RunContext& ctx, DemoSession& d, const QString& caseId, int minutes, const QString& family,
               const QString& name, const QString& about, bool reports) {
  Outcome o(family, name, about);
  // The period is written into CASEDATA before ReadCurrentCase below, because the case is read
  // from the database; written after, the calculation would use the stored period.
  d.s.MainConnection.exec(QStringLiteral("UPDATE CASEDATA SET INTEGRATIONPERIOD = ? WHERE CASEID = ?"),
                          {minutes, caseId});
  d.s.Case.CurrentCaseId = caseId;
  // The session is shared by successive calls, so its log is cleared to hold only this
  // calculation's messages.
  d.prompter.log.clear();
  StepClock t;
  // Stays empty when reading or estimating throws, or when the estimate gives none; then only the
  // messages are written and no reports run.
  std::optional<estimation::EstimationResult> result;
  try {
    session::ReadCurrentCase(d.s);
    estimation::EstimationOutcome out = estimation::EstimateCaseLoad(d.s, false, QStringLiteral("Case"));
    o.add(QStringLiteral("figures"), QStringLiteral("result : %1").arg(out.Result));
    result = std::move(out.Estimation);
  } catch (const std::exception& e) {
    d.prompter.log << Thrown(e);
  }
  o.time(QStringLiteral("calculate"), t.lap());
  o.add(QStringLiteral("messages"), d.prompter.log);
  if (result) {
    const estimation::EstimationResult& r = *result;
    double energy = 0;
    // Float values summed in a double give the case's total infeed energy.
    for (const float v : r.InfeedLoadPerInterval) energy += v;
    o.add(QStringLiteral("figures"), {QStringLiteral("peak : %1 W, day %2 (%3), interval %4")
                                          .arg(Number(r.PeakPower))
                                          .arg(r.PeakDay)
                                          .arg(r.PeakTime.toString(Qt::ISODate))
                                          .arg(r.PeakInterval),
                                      QStringLiteral("infeed energy : ") + Number(energy),
                                      QStringLiteral("temperatures : lowest %1, mean %2")
                                          .arg(Number(r.LowestMeanTemperature), Number(r.PeriodMeanTemperature)),
                                      QStringLiteral("largest line peak : ") + Number(r.LargestRowPeak)});
    // Customer-type lines are counted from 1 up to NumCustomerTypes(), one figure line each.
    for (int l = 1; l <= r.NumCustomerTypes(); ++l) {
      const auto& line = r.CustomerAllocation[l];
      o.add(
          QStringLiteral("figures"),
          QStringLiteral("line %1 %2-%3 : number %4").arg(l).arg(line.CustomerId, line.TariffId, Number(line.Number)));
    }
    QStringList expected;
    for (const float v : r.IntervalMaxExpected) expected << Number(v);
    o.add(QStringLiteral("figures"), QStringLiteral("largest expected by interval : ") + expected.join(' '));
    // At least 1, so the step and the division by `perDay` are never zero; with 96 intervals per
    // day, k = 192 starts the third day, dated CaseStartDate() plus 2.
    const int perDay = std::max(r.IntervalsPerDay(), 1);
    for (std::size_t k = 0; k < r.InfeedLoadPerInterval.size(); k += static_cast<std::size_t>(perDay)) {
      double day = 0;
      // The bound on `k + j` lets a last, partial day be summed without reading past the end.
      for (int j = 0; j < perDay && k + static_cast<std::size_t>(j) < r.InfeedLoadPerInterval.size(); ++j)
        day += r.InfeedLoadPerInterval[k + static_cast<std::size_t>(j)];
      const QDate date = r.CaseStartDate().addDays(static_cast<qint64>(k) / perDay);
      o.add(QStringLiteral("figures"), QStringLiteral("infeed %1 : ").arg(date.toString(Qt::ISODate)) + Number(day));
    }
  }
  ctx.write(o);
  // Reports run only on a result and when asked for; RunDemo asks for them only at 60 minutes.
  if (!result || !reports) return;
  reports::ReportState state;
  // The result is moved into the report state, so `result` is not read after this line.
  state.LastEstimation = std::make_shared<const estimation::EstimationResult>(std::move(*result));
  const auto& list = reports::ReportList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Entries whose Run is false are skipped, but the name keeps the list index; i = 3 gives
    // "report-03" whatever runs before it.
    if (!list[i].Run) continue;
    Outcome r(family, name + QStringLiteral("/report-%1").arg(i, 2, 10, QChar('0')),
              about + QStringLiteral(", report \"%1\"").arg(list[i].Caption));
    d.prompter.log.clear();
    StepClock rt;
    try {
      const reports::ReportOutcome out = reports::RunReport(
          d.s, state, list[i], [](reports::ReportPeriod& p) { p.Status = reports::kPeriodOk; }, kToday);
      QStringList lines = out.Text.split(QStringLiteral("\r\n"));
      // Each session's copy lies in its own folder, so its path is written as <demo> for the lines
      // to compare between runs.
      for (QString& line : lines) line.replace(d.path, QStringLiteral("<demo>"));
      r.add(QStringLiteral("report"), lines);
      for (std::size_t g = 0; g < out.Graphs.size(); ++g)
        r.add(QStringLiteral("figures"), GraphLines(out.Graphs[g], QStringLiteral("graph %1").arg(g + 1)));
    } catch (const std::exception& e) {
      d.prompter.log << Thrown(e);
    }
    r.time(QStringLiteral("report"), rt.lap());
    r.add(QStringLiteral("messages"), d.prompter.log);
    ctx.write(r);
  }
}

namespace {

// The sum curve of the metered window's customers, the main or metered file held or not.
void SumCurves(const RunContext& ctx, const QString& demo) {
  // One fresh DemoSession per hold, so the sum curve of one run finds nothing a previous run
  // wrote.
  for (const QString held : {"none", "main", "metered"}) {
    DemoSession d(demo);
    // The prompt titled "Calculation of total demand per interval" is answered Yes.
    d.prompter.buttons[QStringLiteral("Calculation of total demand per interval")] = session::Button::Yes;
    // The program reads its current case on opening; the sum curve takes that case's intervals.
    d.s.Case.CurrentCaseId = QStringLiteral("TWO");
    try {
      session::ReadCurrentCase(d.s);
    } catch (const std::exception& e) {
      d.prompter.log << Thrown(e);
    }
    Outcome o(QStringLiteral("demo"), QStringLiteral("sumcurve/held-") + held,
              QStringLiteral("the metered window's Sum curve of every demo customer, ") +
                  (held == QLatin1String("none") ? QStringLiteral("no file held")
                                                 : QStringLiteral("the %1 file held by another program").arg(held)));
    session::MeteredDatabase metered(QStringLiteral("compare metered"));
    OpenDemoMetered(d, metered);
    test::FakeMeteredWindow w(d.s, metered);
    w.selected = AllRows(w);
    // Taken only for "main" or "metered", after the window is built and its rows selected, so the
    // hold falls on the sum curve itself.
    std::optional<test::OtherProgram> other;
    if (held == QLatin1String("main")) other.emplace(d.s.MainConnection, 20, test::OtherProgram::Hold::Exclusive);
    if (held == QLatin1String("metered")) other.emplace(metered, 20, test::OtherProgram::Hold::Exclusive);
    analysis::AnalyseDialogValues v;
    try {
      const auto out = inspection::SumCurve(w, v, AcceptTwoWeeks, kToday);
      // SumCurve may give no outcome, written as "outcome : none" so that case still has a figure
      // line.
      if (out) {
        for (std::size_t g = 0; g < out->Graphs.size(); ++g)
          o.add(QStringLiteral("figures"), GraphLines(out->Graphs[g], QStringLiteral("graph %1").arg(g + 1)));
        if (out->Table) o.add(QStringLiteral("figures"), QStringLiteral("table : ") + *out->Table);
      } else {
        o.add(QStringLiteral("figures"), QStringLiteral("outcome : none"));
      }
    } catch (const std::exception& e) {
      d.prompter.log << Thrown(e);
    }
    // The other program lets go after the sum curve whether or not it threw, before the messages
    // are written.
    if (other) other->End();
    o.add(QStringLiteral("messages"), d.prompter.log);
    ctx.write(o);
  }
}

// The same from the metered window's menu in the program, every customer selected, its analysis
// dialog accepted as the program fills it: what a user sees, the program's checks of the held files
// included.
void WindowSumCurves(const RunContext& ctx) {
  for (const QString held : {"none", "main", "metered"}) {
    Outcome o(QStringLiteral("demo"), QStringLiteral("sumcurve-window/held-") + held,
              QStringLiteral("Sum curve from the metered window's menu on the demo, its dialog accepted as filled, ") +
                  (held == QLatin1String("none") ? QStringLiteral("no file held")
                                                 : QStringLiteral("the %1 file held by another program").arg(held)));
    // The whole program is started; if it did not start, or the window it opens is not a
    // FrmSingleCust, `w` is null and the case is written with a message only.
    test::Opened program(test::DefaultScreenFontSize());
    AnsweringPrompter prompter;
    program.session.setPrompter(prompter);
    prompter.buttons[QStringLiteral("Calculation of total demand per interval")] = session::Button::Yes;
    auto* w = qobject_cast<gui::metered::FrmSingleCust*>(
        program.started ? test::OpenProgramWindow(program, QStringLiteral("single-customers")) : nullptr);
    if (!w) {
      o.add(QStringLiteral("messages"), prompter.log);
      o.add(QStringLiteral("messages"), QStringLiteral("the metered window did not open"));
      ctx.write(o);
      continue;
    }
    QList<int> all;
    // Every row of the grid is selected, as a user selecting all customers would.
    for (int r = 0; r < w->TDBGrid1->RowCount(); ++r) all << r;
    w->TDBGrid1->SelectRows(all);
    std::optional<test::OtherProgram> other;
    if (held == QLatin1String("main"))
      other.emplace(program.session.MainConnection, 20, test::OtherProgram::Hold::Exclusive);
    if (held == QLatin1String("metered")) other.emplace(w->Database(), 20, test::OtherProgram::Hold::Exclusive);
    // OK as the dialog stands; Cancel where OK does not close it.
    int presses = 0;
    // The timer looks every 20 ms for the modal analysis dialog while the menu command runs;
    // presses 1 to 3 click Command1, later ones Command2, so a dialog that OK does not close is
    // cancelled.
    QTimer accept;
    accept.setInterval(20);
    QObject::connect(&accept, &QTimer::timeout, [&presses] {
      auto* dialog = qobject_cast<gui::analysis::FrmAnalyseDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      (++presses <= 3 ? dialog->Command1 : dialog->Command2)->click();
    });
    accept.start();
    w->MnuSumCurve->trigger();
    accept.stop();
    if (other) other->End();
    // Events the command left queued are handled before the graph windows are looked for.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // Each graph window found is written as its title, its point count and the sum of every value
    // over all points and series.
    for (const gui::common::FrmGraph* g : program.frame.findChildren<gui::common::FrmGraph*>()) {
      const auto& plot = g->plot();
      double sum = 0;
      for (int p = 1; p <= plot.PointCount; ++p)
        for (int c = 1; c <= plot.SeriesCount; ++c) sum += plot.y(c, p);
      o.add(QStringLiteral("figures"), QStringLiteral("graph %1 : %2 points, sum %3")
                                           .arg(g->windowTitle())
                                           .arg(plot.PointCount)
                                           .arg(sum, 0, 'g', 9));
    }
    o.add(QStringLiteral("messages"), prompter.log);
    ctx.write(o);
  }
}

// The demo made again, as a second start of the program or its --create-demo does, while the
// program has the demo open; then an edit the open program saves. The edit must read back from the
// file the program has open, whatever the second start did.
void RemadeWhileOpen(const RunContext& ctx) {
  Outcome o(QStringLiteral("demo"), QStringLiteral("remade-while-open"),
            QStringLiteral("the demo made again by --create-demo while the program has it open, then an edit saved"));
  test::Opened program(test::DefaultScreenFontSize());
  AnsweringPrompter prompter;
  program.session.setPrompter(prompter);
  // The path is taken from the program's own session, so the second start remakes the very file
  // the program has open.
  const QString path = program.session.MainDbPath;
  if (!program.started) {
    o.add(QStringLiteral("messages"), QStringLiteral("the program did not start on the demo"));
    ctx.write(o);
    return;
  }
  // The program's own executable beside the driver's folder, else the same command in this process.
  const QString binary = QCoreApplication::applicationDirPath() + QStringLiteral("/../kwentra");
  if (QFileInfo::exists(binary)) {
    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(binary, {QStringLiteral("--create-demo"), path});
    // The second start is given up to 120000 ms (two minutes) to finish before its status and
    // output are read.
    second.waitForFinished(120000);
    o.add(QStringLiteral("messages"),
          QStringLiteral("second start: status %1: %2")
              .arg(second.exitCode())
              .arg(QString::fromUtf8(second.readAll()).trimmed().replace(path, QStringLiteral("<demo>"))));
  } else {
    try {
      const session::DemoCreation made = session::CreateDemoDatabase(path);
      o.add(QStringLiteral("messages"), made.Told());
    } catch (const std::exception& e) {
      o.add(QStringLiteral("messages"), Thrown(e));
    }
  }
  const QString edit = QStringLiteral("Edited while the demo was made again");
  try {
    // The edit goes through the program's still-open connection; a separate connection then reads
    // it back from the file at the same path.
    program.session.MainConnection.exec(QStringLiteral("UPDATE CASEDATA SET DESCRIPTION = ? WHERE CASEID = 'TWO'"),
                                        {edit});
  } catch (const std::exception& e) {
    prompter.log << Thrown(e);
  }
  o.add(QStringLiteral("messages"), prompter.log);
  o.add(QStringLiteral("written"), QStringLiteral("CASEDATA TWO DESCRIPTION : ") + edit);
  {
    // The block closes and ends the reader before the outcome is written.
    session::Connection reader(QStringLiteral("demo read back"));
    reader.open(path);
    o.add(QStringLiteral("read back"),
          QStringLiteral("CASEDATA TWO DESCRIPTION : ") +
              reader.scalar(QStringLiteral("SELECT DESCRIPTION FROM CASEDATA WHERE CASEID = 'TWO'")).toString());
    reader.close();
  }
  ctx.write(o);
}

}  // namespace

void RunDemo(const RunContext& ctx) {
  // The demo as this build writes it.
  const QString folder = ctx.scratch + QStringLiteral("/demo");
  // The folder is emptied and made again, so the demo is created anew by this build each run.
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  const QString demo = folder + QStringLiteral("/kwentra_demo.db");
  {
    Outcome o(QStringLiteral("demo"), QStringLiteral("created"),
              QStringLiteral("the demo database as --create-demo writes it"));
    StepClock t;
    try {
      session::CreateDemoDatabase(demo);
    } catch (const std::exception& e) {
      o.add(QStringLiteral("messages"), Thrown(e));
      ctx.write(o);
      // Every later step copies this demo, so when its creation throws, only the error is written
      // and nothing else runs.
      return;
    }
    o.time(QStringLiteral("create"), t.lap());
    o.add(QStringLiteral("stored"), DumpDatabase(demo));
    ctx.write(o);
    Outcome m(QStringLiteral("demo"), QStringLiteral("created-metered"), QStringLiteral("the demo's metered database"));
    m.add(QStringLiteral("stored"), DumpDatabase(session::DemoMeteredDatabasePath(demo)));
    ctx.write(m);
  }
  // Every case at both resolutions, with every report at the case's own.
  {
    DemoSession d(demo);
    const QStringList cases = CaseIds(d.s.MainConnection);
    for (const QString& id : cases) {
      // Each case at 60 and then 15 minutes, with reports only at 60; case TWO gives
      // "calculate/TWO-60" and "calculate/TWO-15".
      for (const int minutes : {60, 15}) {
        Calculate(ctx, d, id, minutes, QStringLiteral("demo"), QStringLiteral("calculate/%1-%2").arg(id).arg(minutes),
                  QStringLiteral("Calculate of the demo case %1 at %2 minutes").arg(id).arg(minutes), minutes == 60);
      }
    }
  }
  // The customer types analysed anew from the metered customers, then the demo case again.
  {
    // A new copy of the created demo, so the re-analysis does not start from the copy whose
    // periods the calculations above changed.
    DemoSession d(demo);
    Outcome o(QStringLiteral("demo"), QStringLiteral("reanalysis"),
              QStringLiteral("every customer type of the demo analysed anew with its recipe"));
    std::vector<customertypes::CustomerTypeKey> types;
    QSqlQuery q =
        d.s.MainConnection.query(QStringLiteral("SELECT CUSTOMERID, TARIFFID FROM TOTALLOADNAME ORDER BY 1, 2"));
    while (q.next()) types.push_back({q.value(0).toString(), q.value(1).toString()});
    StepClock t;
    try {
      session::ReadCurrentCase(d.s);
      // Its progress text is ignored here; in run_holds each progress call is an event.
      customertypes::ReanalyseCustomerTypes(d.s, types, [](const QString&) {});
    } catch (const std::exception& e) {
      d.prompter.log << Thrown(e);
    }
    o.time(QStringLiteral("reanalysis"), t.lap());
    o.add(QStringLiteral("messages"), d.prompter.log);
    for (const QString& table : {QStringLiteral("TOTALLOADNAME"), QStringLiteral("TOTALLOADDATA")})
      o.add(QStringLiteral("stored"), DumpTable(d.s.MainConnection, table));
    ctx.write(o);
    // Each case is calculated at 60 minutes on this same copy, so it uses the re-analysed types,
    // with no reports.
    for (const QString& id : CaseIds(d.s.MainConnection))
      Calculate(ctx, d, id, 60, QStringLiteral("demo"), QStringLiteral("reanalysed/%1").arg(id),
                QStringLiteral("Calculate of the demo case %1 after the re-analysis").arg(id), false);
  }
  // Each of the following commands opens its own session or program, so one cannot change the
  // files the others read.
  SumCurves(ctx, demo);
  WindowSumCurves(ctx);
  RunInspection(ctx, demo);
  RemadeWhileOpen(ctx);
}

}  // namespace kw::compare
