/*
 * The climate window's import commands share one path. ImportFile asks for a file through the
 * prompter and ends quietly on a cancel or an empty path. It holds the busy state while the work
 * runs and turns any std::exception into a told failure; ImportTextFile adds reading the whole
 * file into text first. Each command hands its text, workbook or table rows to a reader. Store
 * then either tells the reader's first fault or passes the days to StoreClimateDays, so nothing is
 * written unless the whole file read without a fault. The closing messages give a count and add a
 * note line when there is one.
 */
#include "reference/climate_imports.h"

#include "common/excel_workbook.h"
#include "common/table_source.h"
#include "reference/climate_sheet_reader.h"
#include "reference/climate_text_readers.h"
#include "reference/climate_xml_reader.h"
#include "session/locale_text.h"
#include "session/text.h"
#include "session/text_file.h"

namespace kw::reference {

using session::Prompter;
using session::Session;

namespace {

using session::FileDialogRequest;

const QString kTextFilter = QStringLiteral("Txt files (*.txt)");

// Builds the open-dialog request. Name and suffix stay empty when they are not given.
FileDialogRequest Dialog(const QString& title, const QString& filter, const QString& initialName = {},
                         const QString& suffix = {}) {
  FileDialogRequest request;
  request.title = title;
  request.filter = filter;
  request.initialName = initialName;
  request.defaultSuffix = suffix;
  return request;
}

// A note put on a line of its own below a closing message; nothing when there is none.
QString NoteLine(const QString& note) { return note.isEmpty() ? QString() : QStringLiteral("\n") + note; }

// Stores what a reader read, or tells its fault; the rows written, or nullopt when nothing was
// stored.
std::optional<int> Store(Session& s, const ClimateReading& reading, bool registerStations = false) {
  // A reader's fault is told as its own message, and the database is not touched.
  if (reading.fault) {
    s.prompter().message(reading.fault->message);
    return std::nullopt;
  }
  // session::ImportedFile(false) supplies the source that a refused change is told with.
  return StoreClimateDays(s, reading.days, registerStations, session::ImportedFile(false));
}

// Asks for the file and, when one is chosen, runs `work` with its path under the busy state; an
// unexpected failure is told and ends the import with nothing stored.
template <typename Work>
bool ImportFile(Session& s, const FileDialogRequest& request, Work work) {
  // A cancelled dialog (nullopt) and an empty path both end with false and no message.
  const auto path = s.prompter().openFile(request);
  if (!path || path->isEmpty()) return false;
  // The busy state lasts until the work returns or throws.
  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  try {
    return work(*path);
  } catch (const std::exception& e) {
    // StoreClimateDays has already rolled back before anything it rethrows reaches this handler.
    s.prompter().message(session::ImportFailureText(
        e, QStringLiteral("Error when importing climate data. ") + QString::fromStdString(e.what())));
    return false;
  }
}

// The same for a text file: `work` gets the file's text.
template <typename Work>
bool ImportTextFile(Session& s, const FileDialogRequest& request, Work work) {
  return ImportFile(s, request, [&](const QString& path) {
    QString text;
    try {
      // A file that cannot be read is told with its own text and counts as no import, before any
      // reader runs.
      text = session::ReadTextFile(path);
    } catch (const std::exception& e) {
      s.prompter().message(kw::session::FailureText(e, QStringLiteral("An error occurred, :") + QString::fromStdString(e.what())));
      return false;
    }
    return work(text);
  });
}

}  // namespace

bool ImportClimateText(Session& s, const QString& tableName) {
  const QString caption = QStringLiteral("Import climatedata ");
  return ImportTextFile(
      s, Dialog(QStringLiteral("Import data"), kTextFilter, QStringLiteral("*.TXT"), QStringLiteral("txt")),
      [&](const QString& text) {
        std::optional<int> written;
        ClimateReading reading;
        {
          const auto progress = s.prompter().progress(caption);
          // The current climate id is the station used for files without a station column. Each
          // line and its fraction of the file are passed on to the progress window.
          reading = ReadClimateTextFile(text, s.Case.CurrentClimateId, [&](QStringView line, double fraction) {
            progress->ShowProgress(caption, line.toString(), fraction);
          });
          written = Store(s, reading);
        }
        if (!written) return false;
        // Example: "312 records are updated in CLIMATEDATA", followed by the note line when some
        // days lacked a temperature.
        s.prompter().message(QString::number(*written) + QStringLiteral(" records are updated in ") + tableName +
                             NoteLine(DaysWithoutTemperatureNote(reading.days)));
        return true;
      });
}

bool ImportHourClimateData(Session& s, const QString& climateId) {
  Prompter& p = s.prompter();
  return ImportTextFile(
      s, Dialog(QStringLiteral("Import Climate data"), kTextFilter, QStringLiteral("*.TXT"), QStringLiteral("txt")),
      [&](const QString& text) {
        const HourlyClimateReading reading = ReadHourlyClimateFile(text, climateId);
        // A bad line is told before the user is asked anything, so "Save all changes?" appears
        // only after a read without fault.
        if (reading.fault) {
          p.message(reading.fault->message);
          return false;
        }
        if (p.ask(QStringLiteral("Save all changes?"), session::Buttons::YesNo) != session::Button::Yes) {
          p.message(QStringLiteral("No records are updated"));
          return false;
        }
        if (!Store(s, reading)) return false;
        // The count here is the hour lines read, not the rows written as in the other imports.
        p.message(QString::number(reading.lines) + QStringLiteral(" records are read from file") +
                  NoteLine(HourlyImportNote(reading)));
        return true;
      });
}

bool ImportClimateXml(Session& s) {
  // The progress window shows no figures: it tells that the import runs until it ends.
  const auto shown = s.prompter().progress();
  return ImportTextFile(s,
                        Dialog(QStringLiteral("Import data"), QStringLiteral("XML files (*.xml)"),
                               QStringLiteral("*.XML"), QStringLiteral("xml")),
                        [&](const QString& text) {
                          const ClimateReading reading = ReadClimateXmlFile(text);
                          const auto written = Store(s, reading);
                          if (!written) return false;
                          s.prompter().message(QString::number(*written) + QStringLiteral(" records are updated.") +
                                               NoteLine(DaysWithoutTemperatureNote(reading.days)));
                          return true;
                        });
}

bool ImportClimateExcel(Session& s) {
  return ImportFile(s,
                    Dialog(QStringLiteral("Specify file with climatedata"),
                           QStringLiteral("All files (*.*);;Excel files (*.xls *.xlsx)"),
                           QStringLiteral("*.xls;*.xlsx"), QStringLiteral("XLS")),
                    [&](const QString& path) {
                      common::ExcelWorkbook book;
                      try {
                        book = common::OpenExcelWorkbook(path);
                      } catch (const common::ExcelError& e) {
                        s.prompter().message(kw::session::FailureText(e, e.description()));
                        return false;
                      }
                      // Dates written as text take the order of day and month all of them tell.
                      session::DateOrderScan scan(session::DateSeries::Days);
                      for (int row = 2;; ++row) {
                        if (session::TrimBlanks(book.firstSheet.Cell(row, 1).Text()).isEmpty()) break;
                        const common::ExcelCell& date = book.firstSheet.Cell(row, 2);
                        if (date.type == common::ExcelCellType::Text) scan.Add(date.text, row);
                      }
                      // Deciding the order may ask the user. A refusal cancels the import before
                      // anything is read or stored.
                      const session::DateOrderDecision order = session::DecideDateOrder(scan, s.prompter());
                      if (!order.refusal.isEmpty()) {
                        s.prompter().message(
                            QStringLiteral("error reading climate data from excel file: ") + order.refusal +
                            QStringLiteral("\n All updates from the import are canceled."));
                        return false;
                      }
                      // Reading starts at row 2, the same row the scan began at. The true argument
                      // adds the sheet's stations to CLIMATE in the same transaction.
                      return Store(s, LesExcelTempdata(book.firstSheet, 2, session::MeasuredDates(order.order)), true)
                          .has_value();
                    });
}

bool ImportGelmorSeries(Session& s) {
  return ImportFile(
      s,
      Dialog(QStringLiteral("Database file"),
             QStringLiteral("Database files (*.mdb *.accdb *.db);;mdb files (*.mdb *.accdb);;db files (*.db)")),
      [&](const QString& path) {
        QString series;
        bool found = false;
        try {
          const auto source = common::OpenTableSource(path);
          source->ReadRows(
              QStringLiteral("SerieAar"), {QStringLiteral("Serienavn"), QStringLiteral("Maalingdata")},
              [&](const QVariantList& row) {
                // Rows are kept by series name, ignoring letter case and surrounding blanks. Each
                // kept Maalingdata is ended with CR LF, so it becomes one line for
                // ReadClimateSeries.
                if (session::TrimBlanks(session::TextOf(row[0])).compare(kGelmorSeries, Qt::CaseInsensitive) == 0) {
                  found = true;
                  series += session::TextOf(row[1]) + QStringLiteral("\r\n");
                }
                return true;
              });
        } catch (const common::TableSourceError& e) {
          s.prompter().message(kw::session::FailureText(e, e.description()));
          return false;
        }
        // A database without the series ends the command, as one without its rows always has.
        return found && Store(s, ReadClimateSeries(series, kGelmorStation)).has_value();
      });
}

bool ImportMonthlyClimate(Session& s, MonthlyLayout layout) {
  // The layout chooses both the dialog's title and the reader the text goes to.
  const bool tabs = layout == MonthlyLayout::Tabs;
  return ImportTextFile(
      s,
      Dialog(
          tabs ? QStringLiteral("Angi fil med klimadata fra NMI") : QStringLiteral("Select file with temperature data"),
          QStringLiteral("Alle filer (*.*)"), QStringLiteral("*.*"), QStringLiteral("Txt")),
      [&](const QString& text) {
        return Store(s, tabs ? ReadMonthlyClimateTabFile(text) : ReadMonthlyClimateFixedFile(text)).has_value();
      });
}

}  // namespace kw::reference
