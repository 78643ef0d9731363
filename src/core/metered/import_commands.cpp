#include "metered/import_commands.h"

#include <QFileInfo>
#include <exception>

#include "common/excel_workbook.h"
#include "metered/customer_commands.h"
#include "metered/day_file_readers.h"
#include "metered/exchange_readers.h"
#include "metered/logger_readers.h"
#include "metered/record_readers.h"
#include "metered/time_series.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::metered {

using session::Button;
using session::Buttons;
using session::Session;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kCustomerListHeading = QStringLiteral("List of Customers read ").toUpper() + kCrLf;
const QString kSummaryHeading = QStringLiteral("SINGLECUSTID\tFrom date\tTo date\tEnergy kWh\tDays") + kCrLf;

// The folder of the files chosen becomes the start folder of the next choice.
void RememberFolder(MeteredWindow& w, const QStringList& files) {
  if (!files.isEmpty()) w.TimeSeries().InitDir = QFileInfo(files.first()).absolutePath();
}

// Shows the time-series dialog with the import's settings; the chosen files, or nothing when
// cancelled. The start folder is the one used last (the dialog keeps it from use to use).
std::optional<QStringList> AskTimeSeriesFiles(MeteredWindow& w, TimeSeriesParameters& p) {
  if (w.AskTimeSeries(p) != 0) return std::nullopt;
  QStringList files;
  for (const QString& f : p.Filename) {
    if (!f.trimmed().isEmpty()) files << f;
  }
  if (files.isEmpty() || HoldsPattern(files)) return std::nullopt;
  RememberFolder(w, files);
  return files;
}

TimeSeriesParameters& DialogFor(MeteredWindow& w, const QString& title, const QString& filter,
                                const QString& defaultExt, const QString& pattern) {
  TimeSeriesParameters& p = w.TimeSeries();
  p.title = title;
  p.Filter = filter;
  p.defaultExt = defaultExt;
  p.Filename = {pattern};
  p.showEnduseId = false;
  p.ShowCoupling = false;
  p.ShowMultiplicationFactor = true;
  p.MultiplicationFactor = 1.0;
  return p;
}

// A file dialog of the window's own, for the hidden commands; an empty list when cancelled.
QStringList PickFiles(MeteredWindow& w, const QString& title, const QString& filter, const QString& pattern,
                      const QString& suffix) {
  session::FileDialogRequest r;
  r.title = title;
  r.filter = filter;
  r.initialName = pattern;
  r.defaultSuffix = suffix;
  r.directory = w.TimeSeries().InitDir;
  const QStringList files = w.MeteredSession().prompter().openFiles(r);
  RememberFolder(w, files);
  return files;
}

FileImportOptions Options(const QString& climateId, const QString& tariffId = QStringLiteral("H4")) {
  FileImportOptions o;
  o.customers.climateId = climateId;
  o.customers.tariffId = tariffId;
  return o;
}

QString Reading(const QString& path) { return QStringLiteral("Reading : ") + path; }

// The status text of a day stored: its customer, "- " and the day.
QString CustomerDay(const ImportDay& d) { return d.customerId + QStringLiteral("- ") + session::GeneralDate(d.day); }

QString SummaryLine(const FileSummary& f) {
  return f.customerId + QLatin1Char('\t') + session::Format(f.first, QStringLiteral("Short Date")) + QLatin1Char('\t') +
         session::Format(f.last, QStringLiteral("Short Date")) + QLatin1Char('\t') +
         session::Format(f.energy, QStringLiteral("########.#")) + QLatin1Char('\t') +
         session::Format(f.days, QStringLiteral("##")) + kCrLf;
}

// What a command does after a file that failed or was not saved: go on with the next file, or
// stop there.
enum class AfterFailure { NextFile, Stop };

// Imports the chosen files one after the other through `one`, going on or stopping after a file
// that failed or was not saved as `after` says. A file refused because another program holds the
// database stops the import there, whatever `after` says: the files after it would be refused
// alike, or stored once the hold ends, leaving a gap in what the user chose. Then the window's
// customer list is read again; and a selection of several files that was not stored whole ends
// with a message naming the files stored and those not (the ones not reached after a stop
// included), which also says what the hold refused: one message for the command.
void ImportEach(MeteredWindow& w, const QStringList& files, AfterFailure after,
                const std::function<FileOutcome(const QString&)>& one) {
  session::Prompter& p = w.MeteredSession().prompter();
  const session::Prompter::Action action(p);
  QStringList stored;
  QStringList notStored;
  QString held;    // what was said of the file the hold refused
  QString heldAt;  // that file
  qsizetype next = 0;
  try {
    while (next < files.size()) {
      const QString& path = files[next++];
      FileOutcome outcome = FileOutcome::Failed;
      QStringList kept;
      std::exception_ptr failure;
      {
        const session::Prompter::InUseKept keeping(p);
        try {
          outcome = one(path);
        } catch (const session::ProgramEnding&) {
          throw;
        } catch (...) {
          failure = std::current_exception();
        }
        kept = keeping.Kept();
      }
      if (failure) {
        for (const QString& text : kept) p.message(text);
        std::rethrow_exception(failure);
      }
      const QString name = QFileInfo(path).fileName();
      (outcome == FileOutcome::Stored ? stored : notStored) << name;
      if (!kept.isEmpty()) {
        held = kept.join(QLatin1Char('\n'));
        heldAt = name;
        break;
      }
      if (after == AfterFailure::Stop && (outcome == FileOutcome::Failed || outcome == FileOutcome::NotSaved)) break;
    }
  } catch (const session::ProgramEnding&) {
    throw;
  } catch (...) {
    // The list shows what the files stored before the failure, which is then told.
    try {
      w.Requery();
    } catch (...) {
    }
    throw;
  }
  for (; next < files.size(); ++next) {
    notStored << QFileInfo(files[next]).fileName() +
                     (heldAt.isEmpty() ? QString() : QStringLiteral(": not read, as the import stopped at ") + heldAt);
  }
  QString text;
  if (files.size() > 1 && !notStored.isEmpty()) {
    text = QStringLiteral("%1 of %2 files were stored.").arg(stored.size()).arg(files.size());
    if (!stored.isEmpty()) text += QStringLiteral("\nStored:\n") + stored.join(QLatin1Char('\n'));
    text += QStringLiteral("\nNot stored:\n") + notStored.join(QLatin1Char('\n'));
  }
  if (!held.isEmpty()) {
    // Told before the list is read again, which the hold may refuse alike.
    p.message(text.isEmpty() ? held : held + QLatin1Char('\n') + text);
    w.Requery();
    return;
  }
  w.Requery();
  if (!text.isEmpty()) p.message(text);
}

}  // namespace

std::optional<CommonIds> AskCommonIds(Session& s) {
  CommonIds ids;
  // A factor that is no number, or 0, is told and the same box asked again.
  for (;;) {
    const std::optional<QString> answer = s.prompter().input(
        QStringLiteral("Specify common CLIMATEID and TARIFFID of new customers. Also specify the multiplication "
                       "factor, that the load should be multiplied with to end up with kWh/h as unit: "),
        QStringLiteral("Import metered load"), QStringLiteral("1870,H4,1.0"));
    if (!answer || answer->isEmpty()) return std::nullopt;
    QStringView rest = *answer;
    ids.climateId = session::NextField(rest, QString());
    ids.tariffId = session::NextField(rest, QString());
    // The factor is the rest of the answer: "1.0" and "2,5" are numbers, not cut at their mark.
    const QString factor = rest.toString();
    const QString refusal = FactorRefusal(factor);
    if (refusal.isEmpty()) {
      ids.factor = *ReadFactor(factor);
      break;
    }
    s.prompter().message(refusal);
  }
  return ids;
}

// ---- Day format and hour files

void ImportDayFormatFiles(MeteredWindow& w) {
  TimeSeriesParameters& p =
      DialogFor(w, QStringLiteral("Select files with day format containing metered data."),
                QStringLiteral("Txt files (*.txt)"), QStringLiteral("*.txt"), QStringLiteral("*.txt"));
  const std::optional<QStringList> files = AskTimeSeriesFiles(w, p);
  if (!files) return;
  Session& s = w.MeteredSession();
  const double factor = p.MultiplicationFactor;
  // The files of one import tell each other their meters' clocks.
  ImportClocks clocks(*files, [](const QString& path, ImportClocks& c) {
    TextSource source(path);
    LearnDayFile(source, c);
  });
  ImportEach(w, *files, AfterFailure::NextFile, [&](const QString& path) {
    // Named in the multi-line box, which this import leaves as it is.
    w.WriteText2(Reading(path));
    return ImportTextFile(s, w.Database(), path, Options(p.CLIMATEID),
                          [&](TextSource& source, DayWriter& writer, ImportProgress& progress) {
                            ReadDayFile(source, factor, writer, progress, files->size() > 1 ? &clocks : nullptr);
                          });
  });
}

void ImportHourFiles(MeteredWindow& w) {
  TimeSeriesParameters& p =
      DialogFor(w, QStringLiteral("Select files with hour format"), QStringLiteral("Txt files (*.txt)"),
                QStringLiteral("*.txt"), QStringLiteral("*.txt"));
  const std::optional<QStringList> files = AskTimeSeriesFiles(w, p);
  if (!files) return;
  Session& s = w.MeteredSession();
  const double factor = p.MultiplicationFactor;
  FileImportOptions options = Options(p.CLIMATEID);
  options.askSave = true;
  options.localeDates = true;
  CommandDateOrders dateOrders(*files);
  options.dateOrders = &dateOrders;
  options.refuseUnreadable = RefuseUnreadableHourFile;
  options.showDay = [&w](const ImportDay& d) { w.SetText1(QStringLiteral("Date: ") + session::GeneralDate(d.day)); };
  // The clock each file's day summer time begins tells of its customers, for the other files.
  ImportClocks clocks(*files, [&dateOrders](const QString& path, ImportClocks& c) {
    // A file whose dates tell no order without asking holds no day the clock changes on.
    const std::optional<session::DateOrder> order = dateOrders.Told(path);
    if (!order) return;
    TextSource source(path);
    source.SetDates(session::MeasuredDates(*order));
    LearnHourFile(source, c);
  });
  ImportEach(w, *files, AfterFailure::Stop, [&](const QString& path) {
    qint64 rows = 0;
    const FileOutcome outcome = ImportTextFile(s, w.Database(), path, options,
                                               [&](TextSource& source, DayWriter& writer, ImportProgress& progress) {
                                                 // The box shows the days while the file is read; it is hidden before
                                                 // the question whether to save them, or the message why the file
                                                 // failed.
                                                 const StatusBoxesShown shown(w);
                                                 w.SetText1(QString());
                                                 rows = ReadHourFile(source, factor, writer, progress, &clocks);
                                               });
    if (outcome == FileOutcome::Stored)
      s.prompter().message(QString::number(rows) + QStringLiteral(" records are updated in SINGLECUSTOMER"));
    return outcome;
  });
}

// ---- Star records, Nord Pool PO and cabin files

void ImportStarRecordFiles(MeteredWindow& w) {
  Session& s = w.MeteredSession();
  const std::optional<CommonIds> ids = AskCommonIds(s);
  if (!ids) return;
  const StatusBoxesShown shown(w);
  w.SetText1(QString());
  const QStringList files = PickFiles(w, QStringLiteral("Import Fjarnoss data"), QStringLiteral("Txt files (*.txt)"),
                                      QStringLiteral("*.TXT"), QStringLiteral("txt"));
  if (files.isEmpty()) return;
  FileImportOptions options = Options(ids->climateId, ids->tariffId);
  options.showDay = [&w](const ImportDay& d) { w.SetText1(CustomerDay(d)); };
  // The files of one import tell each other their meters' clocks.
  ImportClocks clocks(files, [](const QString& path, ImportClocks& c) {
    TextSource source(path);
    LearnStarRecordFile(source, c);
  });
  ImportEach(w, files, AfterFailure::NextFile, [&](const QString& path) {
    w.SetText2(path);
    return ImportTextFile(s, w.Database(), path, options,
                          [&](TextSource& source, DayWriter& writer, ImportProgress& progress) {
                            ReadStarRecordFile(source, ids->factor, writer, progress,
                                               files.size() > 1 ? &clocks : nullptr);
                          });
  });
}

void ImportNordPoolFiles(MeteredWindow& w) {
  Session& s = w.MeteredSession();
  const std::optional<QString> answer =
      s.prompter().input(QStringLiteral("Specify common SINGLECUSTID,CLIMATEID and TARIFFID of new customers."),
                         QStringLiteral("Import Nordpool"), QStringLiteral("?,?,?"));
  if (!answer || answer->isEmpty()) return;
  QStringView rest = *answer;
  const QString id = session::NextField(rest, QString());
  const QString climateId = session::NextField(rest, QString());
  const QString tariffId = session::NextField(rest, QString());
  const QStringList files = PickFiles(w, QStringLiteral("Import data"), QStringLiteral("pono files (*.sdv)"),
                                      QStringLiteral("*.sdv"), QStringLiteral("sdv"));
  if (files.isEmpty()) return;
  // The files are one meter's: what all of them hold tells the layout of each and its clock.
  const std::optional<DayLineLayout> layout =
      files.size() > 1 ? std::optional<DayLineLayout>(PoImportLayout(files)) : std::nullopt;
  ImportEach(w, files, AfterFailure::NextFile, [&](const QString& path) {
    return ImportTextFile(s, w.Database(), path, Options(climateId, tariffId),
                          [&](TextSource& source, DayWriter& writer, ImportProgress& progress) {
                            ReadPoFile(source, id, writer, progress, layout ? &*layout : nullptr);
                          });
  });
}

void ImportCabinFiles(MeteredWindow& w) {
  Session& s = w.MeteredSession();
  const QStringList files =
      PickFiles(w, QStringLiteral("Select files with tee format"), QStringLiteral("dbf filer (*.dbf)"),
                QStringLiteral("*.dbf"), QStringLiteral("dbf"));
  if (files.isEmpty()) return;
  QString report = kSummaryHeading;
  // A customer's months tell each other its meter's clock.
  const QHash<QString, bool> clocks = CabinImportClocks(files);
  ImportEach(w, files, AfterFailure::NextFile, [&](const QString& path) {
    FileSummary summary;
    std::optional<bool> localTold;
    if (const std::optional<CabinName> name = ReadCabinName(path)) {
      const auto told = clocks.constFind(session::CaselessId(name->customerId));
      if (told != clocks.constEnd()) localTold = *told;
    }
    const FileOutcome outcome = ImportTextFile(
        s, w.Database(), path, Options(QStringLiteral("1298")),
        [&](TextSource& source, DayWriter& writer, ImportProgress& progress) {
          summary = ReadCabinFile(source, writer, progress, localTold);
        },
        1);
    if (outcome == FileOutcome::Stored) {
      report += SummaryLine(summary);
      if (summary.leftOut.isValid()) {
        QString message = QStringLiteral("The file %1 ends within the day %2 (after hour %3): that day is left out.")
                              .arg(path, session::GeneralDate(summary.leftOut), QString::number(summary.leftOutHours));
        if (!summary.localClock.isEmpty()) message += QLatin1Char('\n') + summary.localClock;
        s.prompter().message(message);
      }
    }
    return outcome;
  });
  w.ShowSpreadsheet(report);
}

// ---- GS2 and MSCONS

namespace {

// The start of the exchange-format commands: the dialog, then both status boxes shown blank.
std::optional<QStringList> AskExchangeFiles(MeteredWindow& w, const QString& title, const QString& filter,
                                            const QString& defaultExt, const QString& pattern) {
  TimeSeriesParameters& p = DialogFor(w, title, filter, defaultExt, pattern);
  std::optional<QStringList> files = AskTimeSeriesFiles(w, p);
  if (files) {
    w.SetText1(QStringLiteral(" "));
    w.SetText2(QStringLiteral(" "));
  }
  return files;
}

QString LinesInterpreted(qint64 lines) { return QStringLiteral("No of lines interpreted: ") + QString::number(lines); }

QString BytesRead(qint64 bytes, const QString& path) {
  return QStringLiteral("Bytes read: ") + QString::number(bytes) + QStringLiteral(" from file: ") + kCrLf + path +
         kCrLf + QStringLiteral("Updating database.");
}

}  // namespace

void ImportGs2Files(MeteredWindow& w) {
  const std::optional<QStringList> files =
      AskExchangeFiles(w, QStringLiteral("Select files with GS2 format"),
                       QStringLiteral("Gs2 files (*.GS2);;exp files (*.exp);;Txt files (*.txt)"),
                       QStringLiteral("*.gs2"), QStringLiteral("*.exp;*.GS2;*.txt"));
  if (!files) return;
  Session& s = w.MeteredSession();
  const TimeSeriesParameters& p = w.TimeSeries();
  QString report = kCustomerListHeading;
  QStringList listed;
  const double factor = p.MultiplicationFactor;
  FileImportOptions options = Options(p.CLIMATEID);
  options.showDay = [&w](const ImportDay& d) { w.SetText1(CustomerDay(d)); };
  {
    const StatusBoxesShown shown(w);
    ImportEach(w, *files, AfterFailure::NextFile, [&](const QString& path) {
      w.SetText2(Reading(path));
      Gs2Reading reading;
      const FileOutcome outcome = ImportTextFile(s, w.Database(), path, options,
                                                 [&](TextSource& source, DayWriter& writer, ImportProgress& progress) {
                                                   w.SetText2(BytesRead(QFileInfo(path).size(), path));
                                                   reading = ReadGs2File(source, factor, writer, progress);
                                                 });
      if (outcome == FileOutcome::Failed) return outcome;
      if (outcome == FileOutcome::Stored) {
        w.SetText1(LinesInterpreted(reading.lines));
        for (const QString& id : reading.customers) {
          if (listed.contains(id)) continue;
          listed << id;
          report += id + kCrLf;
        }
      }
      // Also a file of nothing but such series says which they were.
      if (!reading.skipped.isEmpty()) {
        s.prompter().message(QStringLiteral("These time series of the file %1 are not stored:\n").arg(path) +
                             reading.skipped.join(QLatin1Char('\n')));
      }
      return outcome;
    });
  }
  w.ShowSpreadsheet(report);
}

void ImportMsconsFiles(MeteredWindow& w) {
  const std::optional<QStringList> files =
      AskExchangeFiles(w, QStringLiteral("Select files with MSCONS format"),
                       QStringLiteral("MSCONS files (*.DAT);;exp files (*.exp);;Txt files (*.txt)"),
                       QStringLiteral("*.dat"), QStringLiteral("*.dat"));
  if (!files) return;
  Session& s = w.MeteredSession();
  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  {
    const StatusBoxesShown shown(w);
    for (const QString& path : *files) {
      w.SetText2(Reading(path));
      try {
        ImportProgress progress(s, path);
        const MsconsReading reading = CheckMsconsFile(path, progress);
        w.SetText2(BytesRead(reading.bytes, path));
        w.SetText1(LinesInterpreted(reading.segments));
      } catch (const ImportError& e) {
        s.prompter().message(e.message());
      }
    }
  }
  s.prompter().message(QStringLiteral("MSCONS files are checked only: nothing of them was stored."));
  w.Requery();
  w.ShowSpreadsheet(kCustomerListHeading);
}

// ---- Loggers

namespace {

// Stores the channels of a logger file in one transaction, asking before a channel's stored days
// are overwritten. The ids stored go to `ids`.
FileOutcome StoreLoggerChannels(MeteredWindow& w, const QString& path, const LoggerFile& f,
                                const std::vector<int>& channels, double factor, const TimeSeriesParameters& p,
                                QStringList& ids) {
  Session& s = w.MeteredSession();
  FileImportOptions options;
  options.customers.climateId = p.CLIMATEID;
  options.customers.tariffId = QStringLiteral(" ");
  options.customers.name = p.OwnerName;
  options.customers.enduseId = p.ENDUSEID;
  options.customers.buildingType = p.BuildingType;
  QStringList read;
  const FileOutcome outcome = ImportFile(s, w.Database(), path, options, [&](DayWriter& writer, ImportProgress&) {
    for (const int channel : channels) {
      const QString id = LoggerCustomerId(f, channel);
      writer.Key(id);
      const std::vector<ImportDay> days = LoggerChannelDays(f, channel, factor);
      bool overwrite = true;
      if (!days.empty() && writer.HasDays(id, days.front().day, days.back().day)) {
        overwrite = s.prompter().ask(
                        QStringLiteral("The customer %1 already has metered days from %2 to %3. Should "
                                       "they be overwritten?")
                            .arg(id, session::GeneralDate(days.front().day), session::GeneralDate(days.back().day)),
                        Buttons::YesNo, {}, Button::No) == Button::Yes;
      }
      for (const ImportDay& d : days) writer.Store(d, overwrite);
      read << id;
    }
  });
  if (outcome == FileOutcome::Stored) ids = read;
  return outcome;
}

}  // namespace

void ImportHoboFiles(MeteredWindow& w) {
  TimeSeriesParameters& p =
      DialogFor(w, QStringLiteral("Select files with HOBO(txt) format"), QStringLiteral("HOBO files (*.txt *.csv)"),
                QStringLiteral("*.txt"), QStringLiteral("*.txt;*.csv"));
  p.showEnduseId = true;
  p.ShowMultiplicationFactor = false;
  const std::optional<QStringList> files = AskTimeSeriesFiles(w, p);
  if (!files) return;
  Session& s = w.MeteredSession();
  QString shown;
  session::DateOrderAnswers dateOrders;
  // The files of one import tell each other the logger's clock.
  ImportClocks clocks(*files, [&dateOrders](const QString& path, ImportClocks& c) {
    // The order of a file's dates as it is told without asking: a question is asked in its turn.
    session::DateOrderAnswers answers = dateOrders;
    UnaskingPrompter none;
    ReadHOBO(path, HoboStampOrder(path, none, answers), &c);
  });
  ImportEach(w, *files, AfterFailure::Stop, [&](const QString& path) {
    LoggerFile f;
    try {
      f = ReadHOBO(path, HoboStampOrder(path, s.prompter(), dateOrders), files->size() > 1 ? &clocks : nullptr);
    } catch (const ImportError& e) {
      s.prompter().message(e.message());
      return FileOutcome::Failed;
    }
    if (f.DaysSpanned() < 2) {
      s.prompter().message(QStringLiteral("Possible error, data for opnly one day in file."));
      return FileOutcome::Failed;
    }
    s.prompter().message(HoboSummary(f, path, 1));
    // A file without current stores nothing.
    FileOutcome outcome = FileOutcome::Empty;
    if (f.totals[0] > 0) {
      QStringList ids;
      outcome = StoreLoggerChannels(w, path, f, {1}, 1, p, ids);
      if (outcome != FileOutcome::Stored) return outcome;
      shown = ids.last();
    }
    ShowGraph(w, QStringLiteral("7"), true, shown);
    return outcome;
  });
}

void ImportSmartReaderFiles(MeteredWindow& w) {
  TimeSeriesParameters& p =
      DialogFor(w, QStringLiteral("Select files with trwin.(asc) format"), QStringLiteral("trwin files (*.asc)"),
                QStringLiteral("*.asc"), QStringLiteral("*.asc"));
  p.showEnduseId = true;
  p.ShowCoupling = true;
  p.TypeOfCoupling = 1;
  const std::optional<QStringList> files = AskTimeSeriesFiles(w, p);
  if (!files) return;
  Session& s = w.MeteredSession();
  if (p.TypeOfCoupling < 1 || p.TypeOfCoupling > 3) {
    s.prompter().message(QStringLiteral("Please choose the type of coupling of the logger."));
    return;
  }
  const auto coupling = static_cast<Coupling>(p.TypeOfCoupling);
  const double factor = p.MultiplicationFactor;
  CommandDateOrders dateOrders(*files);
  // The files of one import tell each other their loggers' clocks.
  ImportClocks clocks(*files, [&](const QString& path, ImportClocks& c) {
    // A file whose dates tell no order without asking holds no day the clock changes on.
    if (const std::optional<session::DateOrder> order = dateOrders.Told(path))
      ReadSmartReader(path, coupling, factor, session::MeasuredDates(*order), &c);
  });
  ImportEach(w, *files, AfterFailure::Stop, [&](const QString& path) {
    LoggerFile f;
    try {
      f = ReadSmartReader(path, coupling, factor, session::MeasuredDates(dateOrders.OfFile(s.prompter(), path)),
                          files->size() > 1 ? &clocks : nullptr);
    } catch (const ImportError& e) {
      s.prompter().message(e.message());
      return FileOutcome::Failed;
    }
    if (f.DaysSpanned() < 2) {
      s.prompter().message(QStringLiteral("Possible error, data for opnly one day in file."));
      return FileOutcome::Failed;
    }
    s.prompter().message(SmartReaderSummary(f, path, coupling, factor));
    std::vector<int> channels;
    for (int c = 1; c <= kLoggerChannels; ++c) {
      if (f.totals[static_cast<std::size_t>(c - 1)] > 0) channels.push_back(c);
    }
    // A file without any current still registers its first channel.
    if (channels.empty()) channels.push_back(1);
    QStringList ids;
    const FileOutcome outcome = StoreLoggerChannels(w, path, f, channels, factor, p, ids);
    for (QString id : ids) {
      ShowGraph(w, QStringLiteral("7"), true, id);
      w.Requery();
    }
    return outcome;
  });
}

// ---- ABB, week-day, Excel and TEE files

void ImportAbbFiles(MeteredWindow& w) {
  Session& s = w.MeteredSession();
  const QStringList files = PickFiles(w, QStringLiteral("Select files"), QStringLiteral("txt filer (*.txt)"),
                                      QStringLiteral("*.txt"), QStringLiteral("txt"));
  if (files.isEmpty()) return;
  QString report;
  // The files of one import tell each other's layout: an ordinary day's file says what the cells
  // after the hours hold on the days the clock changes, and each meter's lines its clock.
  const MeterLayouts layouts = AbbImportLayout(files);
  ImportEach(w, files, AfterFailure::NextFile, [&](const QString& path) {
    const std::optional<QDate> day = AbbFileDate(path);
    if (!day || day->year() < 1974) {
      s.prompter().message(QStringLiteral(" Feil i dato:") +
                           (day ? session::GeneralDate(*day) : path.right(10).left(6)) + QStringLiteral("\n") + path +
                           QStringLiteral("\n Nothing of the file is stored."));
      return FileOutcome::Failed;
    }
    const FileOutcome outcome = ImportTextFile(s, w.Database(), path, Options(QString()),
                                               [&](TextSource& source, DayWriter& writer, ImportProgress& progress) {
                                                 ReadAbbFile(source, *day, writer, progress, layouts);
                                               });
    if (outcome == FileOutcome::Stored)
      report += session::Format(*day, QStringLiteral("Short Date")) + QLatin1Char('\t') + path + kCrLf;
    return outcome;
  });
  w.ShowSpreadsheet(report);
}

void ImportWeekDayFiles(MeteredWindow& w, bool pve) {
  Session& s = w.MeteredSession();
  const std::optional<CommonIds> ids = AskCommonIds(s);
  if (!ids) return;
  const StatusBoxesShown shown(w);
  w.SetText1(QString());
  w.SetText2(QString());
  const QStringList files =
      pve ? PickFiles(w, QStringLiteral("Import pve files"),
                      QStringLiteral("Pve files (*.PVE);;exp files (*.exp);;txt files (*.txt)"),
                      QStringLiteral("*.txt;*.txt;*.pve"), QStringLiteral("exp"))
          : PickFiles(w, QStringLiteral("Import csv Tresan files"), QStringLiteral("CSV files (*.CSV)"),
                      QStringLiteral("*.csv"), QStringLiteral("csv"));
  if (files.isEmpty()) return;
  FileImportOptions options = Options(ids->climateId, ids->tariffId);
  options.localeDates = true;
  CommandDateOrders dateOrders(files);
  options.dateOrders = &dateOrders;
  // Each line's customer and day, where the days are keyed by ALIAS.
  if (w.Database().UsesAlias) options.showDay = [&w](const ImportDay& d) { w.SetText1(CustomerDay(d)); };
  // The PVE files of the import tell each meter's layout and clock together; so do the labelled
  // files whose columns run to a 25th hour.
  PveDelivery delivery(files);
  ImportClocks clocks(files, [&dateOrders](const QString& path, ImportClocks& c) {
    // A file whose dates tell no order without asking holds no day the clock changes on.
    const std::optional<session::DateOrder> order = dateOrders.Told(path);
    if (!order) return;
    TextSource source(path);
    source.SetDates(session::MeasuredDates(*order));
    LearnWeekDayFile(source, c);
  });
  ImportEach(w, files, AfterFailure::NextFile, [&](const QString& path) {
    w.SetText2(path);
    return ImportTextFile(s, w.Database(), path, options,
                          [&](TextSource& source, DayWriter& writer, ImportProgress& progress) {
                            ReadWeekDayFile(source, pve, ids->factor, writer, progress, pve ? &delivery : nullptr,
                                            !pve && files.size() > 1 ? &clocks : nullptr);
                          });
  });
}

void ImportExcelFiles(MeteredWindow& w) {
  Session& s = w.MeteredSession();
  const QStringList files = PickFiles(w, QStringLiteral("Import data"), QStringLiteral("Excel files (*.xls *.xlsx)"),
                                      QStringLiteral("*.xls;*.xlsx"), QStringLiteral("xls"));
  if (files.isEmpty()) return;
  // Workbooks are opened one at a time: what one tells holds for those after it.
  CommandDateOrders dateOrders;
  ImportEach(w, files, AfterFailure::NextFile, [&](const QString& path) {
    // The customer is the workbook's name.
    const QString id = QFileInfo(path).completeBaseName();
    QList<QDate> leftOut;
    FileImportOptions options = Options(QStringLiteral("?"), QStringLiteral("?"));
    options.progressCaption = QStringLiteral("Import single customer demand");
    options.progressText = QStringLiteral("Single customer id: ") + id;
    const FileOutcome outcome =
        ImportFile(s, w.Database(), path, options, [&](DayWriter& writer, ImportProgress& progress) {
          common::ExcelWorkbook book;
          try {
            book = common::OpenExcelWorkbook(path);
          } catch (const common::ExcelError& e) {
            throw ImportError(e.description());
          }
          // Stamps written as text take the order of day and month that all of them tell.
          session::DateOrderScan scan(session::DateSeries::Days);
          for (int row = 10; row <= book.firstSheet.LastRow(); ++row) {
            const common::ExcelCell& stamp = book.firstSheet.Cell(row, 1);
            if (stamp.IsEmpty()) break;
            if (stamp.type == common::ExcelCellType::Text) scan.Add(stamp.text, row);
          }
          const session::DateReading dates = session::MeasuredDates(dateOrders.Of(s.prompter(), scan));
          writer.Key(id);
          leftOut = ReadCustomerSheet(book.firstSheet, id, writer, progress, path, dates);
        });
    // Also a workbook whose days were all left out says which they were.
    if (outcome != FileOutcome::Failed && !leftOut.isEmpty()) {
      QStringList days;
      for (const QDate& d : leftOut) days << session::GeneralDate(d);
      s.prompter().message(
          QStringLiteral("These days of %1 have no midnight row that ends them and are left out: ").arg(id) +
          days.join(QStringLiteral(", ")));
    }
    return outcome;
  });
}

void ImportTeeFiles(MeteredWindow& w) {
  Session& s = w.MeteredSession();
  const QStringList files =
      PickFiles(w, QStringLiteral("Select files with tee format"), QStringLiteral("TEE filer (*.TEE)"),
                QStringLiteral("*.TEE"), QStringLiteral("tee"));
  if (files.isEmpty()) return;
  QString report = kSummaryHeading;
  const int intervals = s.Case.IntervalsPerDay > 0 ? s.Case.IntervalsPerDay : 24;
  ImportEach(w, files, AfterFailure::NextFile, [&](const QString& path) {
    FileSummary summary;
    const FileOutcome outcome = ImportFile(
        s, w.Database(), path, Options(QString()),
        [&](DayWriter& writer, ImportProgress& progress) { summary = ReadTeeFile(path, intervals, writer, progress); });
    if (outcome == FileOutcome::Stored) report += SummaryLine(summary);
    return outcome;
  });
  w.ShowSpreadsheet(report);
}

}  // namespace kw::metered
