// The readers of the model's own text inputs on any text: the climate files (day, hourly,
// monthly tab-separated and fixed-width, measurement series, XML), the yearly-energy text, the
// case's METEREDLOAD text and the stored selection of metered customers. Each reads the text or
// refuses it with a message; what it reads keeps the promises its caller relies on (dates that
// are dates, finite values in their range, stations that can be stored), and a selection text
// read, built again and read back gives the same cells.
//
// Input: a first line "READER LOCALE" (climate, hourly, monthlytab, monthlyfixed, series, xml,
// yearly, meteredload or selection; a locale name such as nb_NO or en_US), then the text.

#include <QDate>
#include <QLocale>
#include <cmath>

#include "analysis/selection_filter.h"
#include "casesetup/metered_load_text.h"
#include "casesetup/yearly_energies.h"
#include "fuzz_support.h"
#include "reference/climate_text_readers.h"
#include "reference/climate_xml_reader.h"
#include "session/allocation_writers.h"
#include "session/text.h"
#include "session/text_file.h"

using namespace kw;

namespace {

const QString kStation = QStringLiteral("1870");

// The promises of a climate reading: every reader holds its temperatures to the rule of TEMPERATURE.
void CheckClimate(const reference::ClimateReading& r) {
  if (!r.ok()) {
    fuzz::Check(!r.fault->message.isEmpty(), "a refused climate text says why");
    fuzz::Check(r.fault->line >= 0, "a refused climate text names a line");
    return;
  }
  const QStringList& stations = r.days.Stations();
  for (const reference::ImportedDay& d : r.days.Days()) {
    fuzz::Check(d.station >= 0 && d.station < stations.size(), "a climate day has a station");
    fuzz::Check(reference::StorableStation(stations[d.station]), "a climate day's station can be stored");
    const QDate date = QDate::fromJulianDay(d.day);
    fuzz::Check(date.isValid(), "a climate day is a date");
    fuzz::Check(std::isfinite(d.temperature), "a temperature is a number");
    fuzz::Check(d.temperature >= reference::kLowestTemperature && d.temperature <= reference::kHighestTemperature,
                "a temperature lies within its range");
  }
}

void CheckYearly(const QString& text) {
  const casesetup::YearlyEnergyRead r = casesetup::ReadYearlyEnergyText(text);
  if (!r.File) {
    fuzz::Check(!r.Refusal.isEmpty(), "a refused yearly-energy text says why");
    return;
  }
  const casesetup::YearlyEnergyFile& f = *r.File;
  fuzz::Check(f.CustomerIds.size() == f.Descriptions.size(), "each group has a description");
  fuzz::Check(f.CustomerIds.size() < casesetup::kMaxYearlyColumns, "at most 19 groups");
  for (const casesetup::YearlyEnergyLine& line : f.Lines) {
    fuzz::Check(line.Energies.size() == static_cast<std::size_t>(f.CustomerIds.size()), "an energy for each group");
    for (const double e : line.Energies) fuzz::Check(session::EnergyHolds(e), "an energy is one a line can hold");
  }
}

void CheckMeteredLoad(const QString& text) {
  // As the import reads it: a label line (perhaps quoted whole), then day lines up to an empty one.
  QStringView rest(text);
  QString labels = session::CutLine(rest).toString();
  if (labels.size() >= 2 && labels.startsWith(QLatin1Char('"')) && labels.endsWith(QLatin1Char('"')))
    labels = labels.mid(1, labels.size() - 2);
  casesetup::MeteredLoadReader reader;
  if (!reader.ReadLabels(labels)) return;
  fuzz::Check(reader.LabelCount() <= casesetup::kMaxMeteredLoadLabels, "at most 106 labels");
  casesetup::MeteredLoadLine day;
  const session::DateReading dates = session::MeasuredDates();
  for (int lineNo = 1; !rest.isEmpty(); ++lineNo) {
    const QStringView line = session::CutLine(rest);
    if (session::TrimmedBlanks(line).isEmpty()) break;
    const QString refusal = reader.ReadDay(line, lineNo, dates, day);
    if (!refusal.isEmpty()) return;
    fuzz::Check(day.Date.isValid(), "a day read has a date");
    fuzz::Check(day.Count >= 1 && day.Count <= casesetup::kMaxDayValues, "a day read has 1 to 96 values");
    for (int j = 0; j < day.Count; ++j)
      fuzz::Check(std::isfinite(day.Values[static_cast<std::size_t>(j)]), "a value read is a number");
  }
}

void CheckSelection(const QString& text) {
  static const QStringList kColumns = {QStringLiteral("SINGLECUSTID"), QStringLiteral("NAME"),
                                       QStringLiteral("TARIFFID"),     QStringLiteral("CLIMATEID"),
                                       QStringLiteral("ENDUSEID"),     QStringLiteral("ADRESS")};
  const analysis::SavedFilter read = analysis::ApplySavedFilter(text, kColumns);
  if (!read.ok()) {
    fuzz::Check(read.Cells.empty(), "a refused selection gives no cells");
    return;
  }
  analysis::SelectionWhere(read.Cells);
  const QString built = analysis::BuildFilterText(read.Cells);
  const analysis::SavedFilter again = analysis::ApplySavedFilter(built, kColumns);
  fuzz::Check(again.ok() && again.Complete, "a built selection reads back whole");
  bool same = again.Cells.size() == read.Cells.size();
  for (std::size_t i = 0; same && i < read.Cells.size(); ++i)
    same = again.Cells[i].Field == read.Cells[i].Field && again.Cells[i].Text == read.Cells[i].Text;
  if (!same) {
    // What differs, for the one who reads the crash.
    const auto show = [](const char* what, const std::vector<analysis::SelectionCell>& cells) {
      for (const analysis::SelectionCell& c : cells)
        std::fprintf(stderr, "%s [%s] [%s]\n", what, qPrintable(c.Field), qPrintable(c.Text));
    };
    std::fprintf(stderr, "built: [%s]\n", qPrintable(built));
    show("read", read.Cells);
    show("again", again.Cells);
  }
  fuzz::Check(same, "a selection read, built and read back gives the same cells");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartQt(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input in = fuzz::SplitInput(data, size);
  const QString reader = fuzz::Word(in, 0, QStringLiteral("climate"));
  QLocale::setDefault(QLocale(fuzz::Word(in, 1, QStringLiteral("en_US"))));
  // Decoded as the imports decode a file: a text that cannot be decoded (UTF-16 among them) is
  // refused before any reader sees it.
  const std::optional<QString> decoded = fuzz::DecodedFile(in.rest);
  if (!decoded) return 0;
  const QString& text = *decoded;
  if (reader == QLatin1String("hourly")) {
    CheckClimate(reference::ReadHourlyClimateFile(text, kStation));
  } else if (reader == QLatin1String("monthlytab")) {
    CheckClimate(reference::ReadMonthlyClimateTabFile(text));
  } else if (reader == QLatin1String("monthlyfixed")) {
    CheckClimate(reference::ReadMonthlyClimateFixedFile(text));
  } else if (reader == QLatin1String("series")) {
    CheckClimate(reference::ReadClimateSeries(text, kStation));
  } else if (reader == QLatin1String("xml")) {
    CheckClimate(reference::ReadClimateXmlFile(text));
  } else if (reader == QLatin1String("yearly")) {
    CheckYearly(text);
  } else if (reader == QLatin1String("meteredload")) {
    CheckMeteredLoad(text);
  } else if (reader == QLatin1String("selection")) {
    CheckSelection(text);
  } else {
    CheckClimate(reference::ReadClimateTextFile(text, kStation));
  }
  return 0;
}
