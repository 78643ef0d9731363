// Metered files through the metered-data window's import commands, and the files, pastes and typed
// numbers of every locale.

#include <QLocale>

#include "driver.h"
#include "fake_metered_window.h"
#include "import_fixture.h"
#include "metered/import_commands.h"
#include "metered/time_series.h"
#include "model_fixture.h"
#include "session/table_text.h"

namespace kw::compare {

namespace {

using Command = std::function<void(metered::MeteredWindow&)>;

const std::map<QString, Command>& Commands() {
  static const std::map<QString, Command> commands{
      {"ImportDayFormatFiles", metered::ImportDayFormatFiles},
      {"ImportHourFiles", metered::ImportHourFiles},
      {"ImportStarRecordFiles", metered::ImportStarRecordFiles},
      {"ImportNordPoolFiles", metered::ImportNordPoolFiles},
      {"ImportCabinFiles", metered::ImportCabinFiles},
      {"ImportGs2Files", metered::ImportGs2Files},
      {"ImportMsconsFiles", metered::ImportMsconsFiles},
      {"ImportHoboFiles", metered::ImportHoboFiles},
      {"ImportSmartReaderFiles", metered::ImportSmartReaderFiles},
      {"ImportAbbFiles", metered::ImportAbbFiles},
      {"ImportTresanFiles", [](metered::MeteredWindow& w) { metered::ImportWeekDayFiles(w, false); }},
      {"ImportPveFiles", [](metered::MeteredWindow& w) { metered::ImportWeekDayFiles(w, true); }},
      {"ImportExcelFiles", metered::ImportExcelFiles},
      {"ImportTeeFiles", metered::ImportTeeFiles},
  };
  return commands;
}

// Runs a metered import case on a new metered database of its own and writes what it gave.
void RunImport(const RunContext& ctx, const CorpusCase& c) {
  Outcome o(c.family, c.name, c.about);
  const auto command = Commands().find(c.command);
  if (command == Commands().end()) {
    o.add(QStringLiteral("messages"), QStringLiteral("no such command: ") + c.command);
    ctx.write(o);
    return;
  }
  test::ImportFixture f;
  AnsweringPrompter prompter;
  f.s.setPrompter(prompter);
  QStringList files;
  for (const QString& rel : c.files) files << ctx.file(rel);
  prompter.files = files;
  for (const QString& a : c.answers) prompter.inputs.push_back(a);
  test::FakeMeteredWindow w(f.s, f.db());
  w.onAsk = [&](metered::TimeSeriesParameters& p) {
    p.Filename = files;
    p.CLIMATEID = QStringLiteral("C1");
    if (p.ShowMultiplicationFactor) p.MultiplicationFactor = 1;
    if (p.ShowCoupling) p.TypeOfCoupling = 1;
    p.Status = 0;
  };
  StepClock t;
  try {
    command->second(w);
  } catch (const std::exception& e) {
    prompter.log << Thrown(e);
  }
  o.time(QStringLiteral("import"), t.lap());
  o.add(QStringLiteral("messages"), prompter.log);
  if (w.spreadsheet) o.add(QStringLiteral("window"), QStringLiteral("spreadsheet : ") + *w.spreadsheet);
  if (!w.graphs.empty()) o.add(QStringLiteral("window"), QStringLiteral("graphs : %1").arg(w.graphs.size()));
  o.add(QStringLiteral("stored"), DumpDatabase(f.path, {QStringLiteral("SINGLECUSTINFO"), QStringLiteral("METEREDDATA")}));
  ctx.write(o);
}

// A climate paste into the climate window's table (the clipboard's text through the table import).
void RunClimatePaste(const RunContext& ctx, const CorpusCase& c) {
  Outcome o(c.family, c.name, c.about);
  test::ModelFixture m;
  AnsweringPrompter prompter;
  m.s.setPrompter(prompter);
  QFile file(ctx.file(c.files.value(0)));
  file.open(QIODevice::ReadOnly);
  const QString text = QString::fromUtf8(file.readAll());
  try {
    session::ImportToTable(m.s, QStringLiteral("CLIMATEDATA"), true, text);
  } catch (const std::exception& e) {
    prompter.log << Thrown(e);
  }
  o.add(QStringLiteral("messages"), prompter.log);
  o.add(QStringLiteral("stored"), DumpTable(m.s.MainConnection, QStringLiteral("CLIMATEDATA")));
  ctx.write(o);
}

// A number typed into the common input box and into the time-series dialog's factor box.
void RunTypedFactor(const RunContext& ctx, const CorpusCase& c) {
  Outcome o(c.family, c.name, c.about);
  test::ModelFixture m;
  AnsweringPrompter prompter;
  m.s.setPrompter(prompter);
  for (const QString& a : c.answers) prompter.inputs.push_back(a);
  prompter.inputs.push_back(QStringLiteral("<cancel>"));
  const std::optional<metered::CommonIds> ids = metered::AskCommonIds(m.s);
  o.add(QStringLiteral("messages"), prompter.log);
  o.add(QStringLiteral("figures"),
        QStringLiteral("common box factor : ") + (ids ? QString::number(ids->factor, 'g', 10) : QStringLiteral("none")));
  const QString typed = c.answers.value(0).section(',', 2);
  const std::optional<double> factor = metered::ReadFactor(typed);
  o.add(QStringLiteral("figures"), QStringLiteral("dialog factor : ") +
                                       (factor ? QString::number(*factor, 'g', 10) : QStringLiteral("refused: ") +
                                                                                        metered::FactorRefusal(typed)));
  ctx.write(o);
}

}  // namespace

void RunMetered(const RunContext& ctx) {
  for (const CorpusCase& c : ctx.cases) RunImport(ctx, c);
}

void RunLocale(const RunContext& ctx) {
  for (const CorpusCase& c : ctx.cases) {
    if (c.command == QLatin1String("PasteClimate")) {
      RunClimatePaste(ctx, c);
    } else if (c.command == QLatin1String("TypedFactor")) {
      RunTypedFactor(ctx, c);
    } else {
      RunImport(ctx, c);
    }
  }
}

}  // namespace kw::compare
