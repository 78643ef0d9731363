// Metered files through the metered-data window's import commands, and the files, pastes and typed
// numbers of every locale.

#include <QFile>
#include <QLocale>

#include "driver.h"
#include "fake_metered_window.h"
#include "import_fixture.h"
#include "inspection/export_days.h"
#include "metered/import_commands.h"
#include "metered/time_series.h"
#include "model_fixture.h"
#include "session/table_text.h"

namespace kw::compare {

namespace {

using Command = std::function<void(metered::MeteredWindow&)>;

// Maps each corpus command name to an import; ImportTresanFiles and ImportPveFiles both run
// ImportWeekDayFiles, with false and true respectively.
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

// The time-series dialog answered with the case's files, station C1 and a factor of 1.
std::function<void(metered::TimeSeriesParameters&)> AnswerDialog(const QStringList& files) {
  // The file list is captured by value, so the answer still holds after the caller's list is gone.
  // The factor and the coupling are set only when the dialog shows them, and the other fields are
  // always overwritten.
  return [files](metered::TimeSeriesParameters& p) {
    p.Filename = files;
    p.CLIMATEID = QStringLiteral("C1");
    if (p.ShowMultiplicationFactor) p.MultiplicationFactor = 1;
    if (p.ShowCoupling) p.TypeOfCoupling = 1;
    p.Status = 0;
  };
}

// Runs a metered import case on a new metered database of its own and writes what it gave.
void RunImport(const RunContext& ctx, const CorpusCase& c) {
  Outcome o(c.family, c.name, c.about);
  // A case naming a command missing from the map is written with a single message and nothing run
  // or stored.
  const auto command = Commands().find(c.command);
  if (command == Commands().end()) {
    o.add(QStringLiteral("messages"), QStringLiteral("no such command: ") + c.command);
    ctx.write(o);
    return;
  }
  // Each case gets a new import fixture, so what is stored comes from this case's files alone.
  test::ImportFixture f;
  AnsweringPrompter prompter;
  f.s.setPrompter(prompter);
  QStringList files;
  // Relative paths are resolved through ctx.file and given both to the file prompts and to the
  // dialog answer, so both see the same list.
  for (const QString& rel : c.files) files << ctx.file(rel);
  prompter.files = files;
  // The case's answers are queued before the command runs, so its prompts are answered from them.
  TakeAnswers(prompter, c.answers);
  test::FakeMeteredWindow w(f.s, f.db());
  w.onAsk = AnswerDialog(files);
  StepClock t;
  try {
    command->second(w);
  } catch (const std::exception& e) {
    prompter.log << Thrown(e);
  }
  o.time(QStringLiteral("import"), t.lap());
  o.add(QStringLiteral("messages"), prompter.log);
  if (w.spreadsheet) o.add(QStringLiteral("window"), QStringLiteral("spreadsheet : ") + *w.spreadsheet);
  // Only the number of graphs the window shows is written, not their contents.
  if (!w.graphs.empty()) o.add(QStringLiteral("window"), QStringLiteral("graphs : %1").arg(w.graphs.size()));
  // Both the customer table and the metered data of the fixture's file are dumped.
  o.add(QStringLiteral("stored"),
        DumpDatabase(f.path, {QStringLiteral("SINGLECUSTINFO"), QStringLiteral("METEREDDATA")}));
  ctx.write(o);
}

// A climate paste into the climate window's table (the clipboard's text through the table import).
void RunClimatePaste(const RunContext& ctx, const CorpusCase& c) {
  Outcome o(c.family, c.name, c.about);
  test::ModelFixture m;
  AnsweringPrompter prompter;
  m.s.setPrompter(prompter);
  // The first listed file is read whole as UTF-8 and handed over as the pasted text.
  QFile file(ctx.file(c.files.value(0)));
  file.open(QIODevice::ReadOnly);
  const QString text = QString::fromUtf8(file.readAll());
  TakeAnswers(prompter, c.answers);
  // The table is dumped before the paste so the stored rows can be told from those already there.
  const QStringList before = DumpTable(m.s.MainConnection, QStringLiteral("CLIMATEDATA"));
  try {
    session::ImportToTable(m.s, QStringLiteral("CLIMATEDATA"), true, text);
  } catch (const std::exception& e) {
    prompter.log << Thrown(e);
  }
  o.add(QStringLiteral("messages"), prompter.log);
  // The rows the paste stored: those the table did not hold before.
  QStringList added;
  // A pasted row identical to one held before is not listed as added.
  for (const QString& row : DumpTable(m.s.MainConnection, QStringLiteral("CLIMATEDATA")))
    if (!before.contains(row)) added << row;
  o.add(QStringLiteral("stored"), added);
  ctx.write(o);
}

// A number typed into the common input box and into the time-series dialog's factor box.
void RunTypedFactor(const RunContext& ctx, const CorpusCase& c) {
  Outcome o(c.family, c.name, c.about);
  test::ModelFixture m;
  AnsweringPrompter prompter;
  m.s.setPrompter(prompter);
  // The case's answers go to the input box in order, with "<cancel>" queued after them as the last
  // input.
  for (const QString& a : c.answers) prompter.inputs.push_back(a);
  prompter.inputs.push_back(QStringLiteral("<cancel>"));
  // An empty result is written as "none" rather than as a factor.
  const std::optional<metered::CommonIds> ids = metered::AskCommonIds(m.s);
  o.add(QStringLiteral("messages"), prompter.log);
  o.add(QStringLiteral("figures"), QStringLiteral("common box factor : ") +
                                       (ids ? QString::number(ids->factor, 'g', 10) : QStringLiteral("none")));
  // The text from the third comma-separated field to the end is taken, so "a,b,1,5" gives "1,5"
  // and "a,b,1.5" gives "1.5".
  const QString typed = c.answers.value(0).section(',', 2);
  // When the text is refused, FactorRefusal gives the reason written in place of a number.
  const std::optional<double> factor = metered::ReadFactor(typed);
  o.add(QStringLiteral("figures"),
        QStringLiteral("dialog factor : ") +
            (factor ? QString::number(*factor, 'g', 10) : QStringLiteral("refused: ") + metered::FactorRefusal(typed)));
  ctx.write(o);
}

// A day file imported, its stored days exported in a format of the program's, and the export
// imported again into a database of its own: what that stores.
void RunExportRoundTrip(const RunContext& ctx, const CorpusCase& c) {
  Outcome o(c.family, c.name, c.about);
  // The format is what follows the colon, so "ExportRoundTrip:Xml" gives "Xml".
  const QString format = c.command.section(':', 1);
  const QString exported = ctx.scratch + QStringLiteral("/export.") + format;
  test::ImportFixture first;
  AnsweringPrompter prompter;
  first.s.setPrompter(prompter);
  prompter.files = {ctx.file(c.files.value(0))};
  try {
    test::FakeMeteredWindow w(first.s, first.db());
    w.onAsk = AnswerDialog(prompter.files);
    metered::ImportDayFormatFiles(w);
    // The window is requeried after the import so its rows include the imported customers, and all
    // of them are selected for export.
    w.Requery();
    QList<int> all;
    for (int i = 0; i < w.RowCount(); ++i) all << i;
    w.selected = all;
    // Any format other than WeekDayText or Xml is exported as DayText.
    const auto kind = format == QLatin1String("WeekDayText") ? inspection::DayExportFormat::WeekDayText
                      : format == QLatin1String("Xml")       ? inspection::DayExportFormat::Xml
                                                             : inspection::DayExportFormat::DayText;
    QFile out(exported);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Each day's id is taken from its day row, and the days written and the number left out are
    // recorded.
    const inspection::DayExportResult r = inspection::WriteCustomerDays(
        first.s, first.db(), inspection::SelectedExportCustomers(w), kind, inspection::ExportIdSource::DayRow, out);
    out.close();
    o.add(QStringLiteral("figures"),
          QStringLiteral("days written : %1, left out %2").arg(r.DaysWritten).arg(r.SkippedDays.size()));
  } catch (const std::exception& e) {
    prompter.log << Thrown(e);
  }
  o.add(QStringLiteral("messages"), prompter.log);
  // An Xml export is not imported again; its first 4000 characters are written instead and the
  // case ends here.
  if (format == QLatin1String("Xml")) {
    QFile in(exported);
    in.open(QIODevice::ReadOnly);
    o.add(QStringLiteral("figures"), QStringLiteral("xml : ") + QString::fromUtf8(in.readAll()).left(4000));
    ctx.write(o);
    return;
  }
  // The export read back as a user imports it.
  test::ImportFixture second;
  // The second fixture and prompter are separate from the first, so what the second import stores
  // comes only from the exported file.
  AnsweringPrompter again;
  second.s.setPrompter(again);
  again.files = {exported};
  TakeAnswers(again, c.answers);
  try {
    test::FakeMeteredWindow w(second.s, second.db());
    w.onAsk = AnswerDialog(again.files);
    // The week-day text export is read back by "Import Tresan file", whose layout it writes.
    if (format == QLatin1String("WeekDayText")) {
      metered::ImportWeekDayFiles(w, false);
    } else {
      metered::ImportDayFormatFiles(w);
    }
  } catch (const std::exception& e) {
    again.log << Thrown(e);
  }
  o.add(QStringLiteral("messages"), again.log);
  // The dump of the second database shows what reading the export back stored.
  o.add(QStringLiteral("stored"),
        DumpDatabase(second.path, {QStringLiteral("SINGLECUSTINFO"), QStringLiteral("METEREDDATA")}));
  ctx.write(o);
}

}  // namespace

// Cases whose command starts with "ExportRoundTrip:" run as round trips, and every other case runs
// as a plain import.
void RunMetered(const RunContext& ctx) {
  for (const CorpusCase& c : ctx.cases) {
    if (c.command.startsWith(QLatin1String("ExportRoundTrip:"))) {
      RunExportRoundTrip(ctx, c);
    } else {
      RunImport(ctx, c);
    }
  }
}

// The climate paste and the typed factor have their own runners, and every other locale case runs
// as an import.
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
