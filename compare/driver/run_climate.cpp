// Climate files through the climate window's imports (the files of one case one after another into
// one database); a daily station year also under the demo's case, which must find every day it
// needs or be refused naming the gap.

#include <QFile>
#include <QSqlQuery>

#include "driver.h"
#include "model_fixture.h"
#include "reference/climate_imports.h"
#include "session/current_case.h"

namespace kw::compare {

namespace {

// Each file of the case imported in turn into one database (a corrected file over an older one),
// then what the station holds.
void RunHourly(const RunContext& ctx, const CorpusCase& c) {
  Outcome o(c.family, c.name, c.about);
  test::ModelFixture m;
  AnsweringPrompter prompter;
  m.s.setPrompter(prompter);
  StepClock t;
  for (const QString& file : c.files) {
    prompter.files = {ctx.file(file)};
    try {
      reference::ImportHourClimateData(m.s, QStringLiteral("C1"));
    } catch (const std::exception& e) {
      prompter.log << Thrown(e);
    }
  }
  o.time(QStringLiteral("import"), t.lap());
  o.add(QStringLiteral("messages"), prompter.log);
  o.add(QStringLiteral("stored"), DumpTable(m.s.MainConnection, QStringLiteral("CLIMATEDATA")));
  ctx.write(o);
}

// The station of the demo's case TWO replaced by the file's days, then the case calculated.
void RunDaily(const RunContext& ctx, const CorpusCase& c) {
  Outcome o(c.family, c.name, c.about);
  DemoSession d(ctx.corpus + QStringLiteral("/demo.db"));
  const QString station =
      d.s.MainConnection.scalar(QStringLiteral("SELECT CLIMATEID FROM CASEDATA WHERE CASEID = 'TWO'")).toString();
  QFile in(ctx.file(c.files.value(0)));
  in.open(QIODevice::ReadOnly);
  QString text = QString::fromUtf8(in.readAll());
  text.replace(QStringLiteral("\nC1\t"), QStringLiteral("\n") + station + '\t');
  const QString path = d.env.path(QStringLiteral("days.txt"));
  QFile out(path);
  out.open(QIODevice::WriteOnly);
  out.write(text.toUtf8());
  out.close();
  d.s.MainConnection.exec(QStringLiteral("DELETE FROM CLIMATEDATA WHERE CLIMATEID = ?"), {station});
  d.prompter.files = {path};
  try {
    reference::ImportClimateText(d.s, QStringLiteral("CLIMATEDATA"));
  } catch (const std::exception& e) {
    d.prompter.log << Thrown(e);
  }
  o.add(QStringLiteral("messages"), d.prompter.log);
  o.add(QStringLiteral("stored"),
        QStringLiteral("days of %1 : %2")
            .arg(station)
            .arg(d.s.MainConnection
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM CLIMATEDATA WHERE CLIMATEID = ?"), {station})
                     .toInt()));
  for (const QString& row : DumpTable(d.s.MainConnection, QStringLiteral("CLIMATEDATA")))
    if (row.contains(QStringLiteral("CLIMATEID=") + station + ' ')) o.add(QStringLiteral("stored"), row);
  ctx.write(o);
  Calculate(ctx, d, QStringLiteral("TWO"), 60, c.family, c.name + QStringLiteral("/calculate"),
            c.about + QStringLiteral(", then Calculate of the demo case TWO"), false);
}

}  // namespace

void RunClimate(const RunContext& ctx) {
  for (const CorpusCase& c : ctx.cases) {
    if (c.command == QLatin1String("ImportHourClimate")) {
      RunHourly(ctx, c);
    } else {
      RunDaily(ctx, c);
    }
  }
}

}  // namespace kw::compare
