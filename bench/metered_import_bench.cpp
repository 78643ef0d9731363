// The metered imports over large files: a year of quarter-hour values of 50 and of 500 customers,
// in the program's day format (folded to hourly means) and in GS2 (stored at 96 values a day),
// into an empty metered database keyed by ALIAS ("new") and again over the same days ("again").
// NewCustomers: 1 000 customers new to a register of 20 000, in both key layouts, with ids that
// begin with a letter beyond A to Z ("Ø") and with one within ("X"): the register costs the same
// for both.
// Gs2Month: a month's GS2 export of 300 meters, hourly values of June in normal time, so that
// each series begins at 01:00 of 1 June and ends with the first hour of 1 July in local time: a
// month file as meters deliver it, whole days and two part days a meter, "new" and "again" as
// above (again: the part days go into days already stored). DayFormat/5: a day-format year of five
// customers (1 825 customer-days), new and again.
// HourFileNew/100: hour files of a year of 100 customers in local time, 50 customers a file (a line
// an hour, stamped at its end: the day summer time begins has 23 lines, the day it ends 25). DayFormatLocalNew/5: a
// day-format year of quarter hours of five customers in local time (92 and 100 values on the days
// the clock changes), against DayFormatNew/5's year of 96 values a day.
// Gs2Command: the File menu's GS2 import of 100 customers × a year, run through the metered-data
// window (shown offscreen, its status boxes showing each day stored and its grid requeried) and
// the same command without a window: what the window's boxes and grid add to the import.
// HourFilesCommand/20: the Import Hour file command on twelve month files of 20 customers, stamped
// as en_US writes its dates: the dates of all files are gathered for their order first.
// The fixed-layout readers, a year in local time where each layout can write one: StarRecordNew/20
// (star records of 20 customers, no record of the hour summer time skips and two of the one it
// repeats), AbbNew/50 (365 daily ABB files of 50 meters, 23 and 25 cells on the days the clock
// changes), CabinNew/20 (a cabin file a month of 20 customers, 743 and 745 cells in March and
// October), NordPoolNew/10 (a PO file a year of 10 customers, the spring hour empty and 25 hours
// without a total in autumn); PveNew/50 (PVE lines of a year of 50 customers) and
// DayFormatColumns25New/50 (a day-format year of 50 customers without INTERVALS, its columns
// running to a 25th hour left empty), both in normal time. CustomerWorkbookNew/10: the customer
// workbooks of the Excel import, a year of hour rows of 10 customers in local time (its first sheet
// read into memory before the timing, as the workbook reader leaves it).
//
//   metered_import_bench [--benchmark_filter=...]
//
// Counters: customer_days/s, the days stored per second; max_rss_MB, the process's peak resident
// memory after the run. The runs go from 50 to 500 customers, so a peak that grows with the file
// shows from one line to the next; the reader holds one line (GS2: one customer's series) at a time.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "bench_support.h"
#include "common/excel_workbook.h"
#include "gui/metered/frm_single_cust.h"
#include "metered/day_file_readers.h"
#include "metered/exchange_readers.h"
#include "metered/import_commands.h"
#include "metered/record_readers.h"
#include "quiet_metered_window.h"
#include "session/dates.h"
#include "session/schema.h"
#include "session/session.h"
#include "session/text.h"

namespace {

using namespace kw;

constexpr int kDays = 365;
constexpr int kValues = 96;

double MaxRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A value of customer c, day d, quarter hour q: three decimals, varied.
void AppendValue(std::string& out, int c, int d, int q) {
  const int milli = 500 + (c * 37 + d * 11 + q * 7) % 4500;
  const char text[5] = {static_cast<char>('0' + milli / 1000), '.', static_cast<char>('0' + milli / 100 % 10),
                        static_cast<char>('0' + milli / 10 % 10), static_cast<char>('0' + milli % 10)};
  out.append(text, 5);
}

std::string DayText(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }

// Writes a file piece by piece, so that writing it takes no memory of its size.
class Writer {
 public:
  explicit Writer(const QString& path) : file_(path) { file_.open(QIODevice::WriteOnly); }
  std::string& buffer() { return buffer_; }
  void Flush(bool force = false) {
    if (force || buffer_.size() > (1 << 20)) {
      file_.write(buffer_.data(), static_cast<qint64>(buffer_.size()));
      buffer_.clear();
    }
  }
  ~Writer() { Flush(true); }

 private:
  QFile file_;
  std::string buffer_;
};

QString WriteDayFile(const QString& path, int customers) {
  Writer w(path);
  std::string& out = w.buffer();
  out = "SINGLECUSTID\tDATE\tINTERVALS";
  for (int q = 1; q <= kValues; ++q) out += "\t" + std::to_string(q);
  out += "\r\n";
  for (int c = 1; c <= customers; ++c) {
    for (int d = 0; d < kDays; ++d) {
      out += "C" + std::to_string(c) + "\t" + DayText(QDate(2005, 1, 1).addDays(d)) + "\t96";
      for (int q = 0; q < kValues; ++q) {
        out += '\t';
        AppendValue(out, c, d, q);
      }
      out += "\r\n";
      w.Flush();
    }
  }
  return path;
}

QString WriteGs2File(const QString& path, int customers) {
  Writer w(path);
  std::string& out = w.buffer();
  out = "##START-MESSAGE\r\n#MESSAGE-TYPE=Settlement-data\r\n#VERSION=1.2\r\n#TIME=2006-01-05.10:00:00\r\n";
  for (int c = 1; c <= customers; ++c) {
    out += "##TIME-SERIES\r\n#REFERENCE=70705750000" + std::to_string(100000 + c) +
           ".1\r\n#UNIT=kWh\r\n#START=2005-01-01.00:00:00\r\n#STOP=2006-01-01.00:00:00\r\n"
           "#STEP=0000-00-00.00:15:00\r\n#VALUE=<";
    for (int d = 0; d < kDays; ++d) {
      for (int q = 0; q < kValues; ++q) {
        AppendValue(out, c, d, q);
        out += "/0 ";
        if (q % 12 == 11) out += "\r\n";
      }
      w.Flush();
    }
    out += ">\r\n";
  }
  out += "##END-MESSAGE\r\n#NO-OF-OBJECTS=" + std::to_string(customers + 1) + "\r\n";
  return path;
}

// A GS2 month of `meters` hourly series: June 2005 in normal time (720 values each, status 1).
QString WriteGs2MonthFile(const QString& path, int meters) {
  Writer w(path);
  std::string& out = w.buffer();
  out = "##START-MESSAGE\r\n#MESSAGE-TYPE=Settlement-data\r\n#VERSION=1.2\r\n#TIME=2005-07-02.10:00:00\r\n";
  for (int c = 1; c <= meters; ++c) {
    out += "##TIME-SERIES\r\n#REFERENCE=70705750000" + std::to_string(100000 + c) +
           ".1\r\n#UNIT=kWh\r\n#START=2005-06-01.00:00:00\r\n#STOP=2005-07-01.00:00:00\r\n"
           "#STEP=0000-00-00.01:00:00\r\n#VALUE=<";
    for (int d = 0; d < 30; ++d) {
      for (int h = 0; h < 24; ++h) {
        AppendValue(out, c, d, h);
        out += "/1 ";
      }
      out += "\r\n";
    }
    out += ">\r\n";
    w.Flush();
  }
  out += "##END-MESSAGE\r\n#NO-OF-OBJECTS=" + std::to_string(meters + 1) + "\r\n";
  return path;
}

// The hours of 2005 in the order a meter keeping local time goes through them: the local date and
// hour of each hour of normal time (an hour later within summer time, from 02:00 normal time on
// the day it begins to 02:00 normal time on the day it ends).
struct LocalHour {
  QDate day;
  int hour;
};
std::vector<LocalHour> LocalHours() {
  const session::SummerTime st = session::SummerTimePeriod(2005);
  const QDateTime summer = session::WallClock(st.start.date(), QTime(2, 0));
  const QDateTime winter = session::WallClock(st.end.date(), QTime(2, 0));
  std::vector<LocalHour> hours;
  const QDateTime first = session::WallClock(QDate(2005, 1, 1));
  for (int n = 0; n < kDays * 24; ++n) {
    const QDateTime normal = first.addSecs(qint64{n} * 3600);
    const QDateTime local = normal >= summer && normal < winter ? normal.addSecs(3600) : normal;
    hours.push_back({local.date(), local.time().hour()});
  }
  return hours;
}

// An hour file of the customers `first` to `last`, a line for each hour of the year in local time.
QString WriteHourFile(const QString& path, int first, int last) {
  Writer w(path);
  std::string& out = w.buffer();
  out = "DATE";
  for (int c = first; c <= last; ++c) out += "\tC" + std::to_string(c);
  out += "\r\n";
  const QDate january1(2005, 1, 1);
  int k = 0;
  for (const LocalHour& h : LocalHours()) {
    const QDateTime end = session::WallClock(h.day, QTime(h.hour, 0)).addSecs(3600);
    out += end.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
    const int d = static_cast<int>(january1.daysTo(h.day));
    for (int c = first; c <= last; ++c) {
      out += '\t';
      AppendValue(out, c, d, k % 24);
    }
    out += "\r\n";
    ++k;
    w.Flush();
  }
  return path;
}

// A day-format year of quarter hours in local time: 92, 96 or 100 values a line.
QString WriteLocalDayFile(const QString& path, int customers) {
  Writer w(path);
  std::string& out = w.buffer();
  out = "SINGLECUSTID\tDATE\tINTERVALS";
  for (int q = 1; q <= 100; ++q) out += "\t" + std::to_string(q);
  out += "\r\n";
  std::vector<std::pair<QDate, int>> days;  // each local day and its hours
  for (const LocalHour& h : LocalHours()) {
    if (days.empty() || days.back().first != h.day) days.emplace_back(h.day, 0);
    ++days.back().second;
  }
  for (int c = 1; c <= customers; ++c) {
    for (int d = 0; d < static_cast<int>(days.size()); ++d) {
      const int values = days[static_cast<std::size_t>(d)].second * 4;
      out += "C" + std::to_string(c) + "\t" + DayText(days[static_cast<std::size_t>(d)].first) + "\t" +
             std::to_string(values);
      for (int q = 0; q < values; ++q) {
        out += '\t';
        AppendValue(out, c, d, q);
      }
      out += "\r\n";
      w.Flush();
    }
  }
  return path;
}

// The local days of 2005, each with its hours (of normal time, from the start of the year) in the
// order measured: 23 on the day summer time begins, 25 on the day it ends.
std::vector<std::pair<QDate, std::vector<int>>> LocalDays() {
  std::vector<std::pair<QDate, std::vector<int>>> days;
  int n = 0;
  for (const LocalHour& h : LocalHours()) {
    if (days.empty() || days.back().first != h.day) days.emplace_back(h.day, std::vector<int>());
    days.back().second.push_back(n++);
  }
  return days;
}

// Star records of `customers` customers, a record for each hour of the year in local time.
QString WriteStarFile(const QString& path, int customers) {
  Writer w(path);
  std::string& out = w.buffer();
  const std::vector<LocalHour> hours = LocalHours();
  const QDate january1(2005, 1, 1);
  for (int c = 1; c <= customers; ++c) {
    int k = 0;
    for (const LocalHour& h : hours) {
      out += "C" + std::to_string(c) + "*" + h.day.toString(QStringLiteral("dd.MM.yy")).toStdString() + "*" +
             std::to_string(h.hour) + "*";
      AppendValue(out, c, static_cast<int>(january1.daysTo(h.day)), k++ % 24);
      out += "*\r\n";
      w.Flush();
    }
  }
  return path;
}

// The ABB file of a day: a line of each of `meters` meters, its hours in 7-character cells.
QString WriteAbbFile(const QString& path, int meters, int d, int hours) {
  Writer w(path);
  std::string& out = w.buffer();
  out = "Meter readings\r\n";
  for (int c = 1; c <= meters; ++c) {
    std::string line = "M" + std::to_string(c);
    line.resize(20, ' ');
    line += "kWh  ";
    for (int h = 0; h < hours; ++h) {
      line += "  ";
      AppendValue(line, c, d, h);
    }
    out += line + "\r\n";
  }
  return path;
}

// The cabin file of customer c's month from `first`: its hours of local time in 7-character cells,
// 20 a line.
QString WriteCabinFile(const QString& path, int c, const std::vector<std::pair<QDate, std::vector<int>>>& days,
                       const QDate& first) {
  Writer w(path);
  std::string& out = w.buffer();
  out = "cabin\r\n";
  int cells = 0;
  for (const auto& [day, hours] : days) {
    if (day.year() != first.year() || day.month() != first.month()) continue;
    for (std::size_t h = 0; h < hours.size(); ++h) {
      out += "  ";
      AppendValue(out, c, day.day(), static_cast<int>(h));
      if (++cells % 20 == 0) out += "\r\n";
    }
  }
  out += "\r\n";
  return path;
}

// A Nord Pool PO file of a year of customer c in local time: the spring line leaves its third hour
// empty, the autumn line holds 25 hours and no total.
QString WritePoFile(const QString& path, int c, const std::vector<std::pair<QDate, std::vector<int>>>& days) {
  Writer w(path);
  std::string& out = w.buffer();
  out = "HD;PO;2005;\r\n";
  for (std::size_t d = 0; d < days.size(); ++d) {
    const QDate& day = days[d].first;
    int isoYear = 0;
    const int week = day.weekNumber(&isoYear);
    out += "FB;PO;" + std::to_string(isoYear) + ";" + std::to_string(week) + ";" + std::to_string(day.dayOfWeek()) +
           ";NO;NOK";
    // The spring line keeps a column for the hour skipped, empty.
    const int hours = static_cast<int>(days[d].second.size());
    for (int column = 0, h = 0; column < std::max(hours, 24); ++column) {
      out += ';';
      if (hours == 23 && column == 2) continue;
      AppendValue(out, c, static_cast<int>(d), h++);
    }
    out += "\r\n";
  }
  return path;
}

// PVE lines of a year of `customers` customers in normal time.
QString WritePveFile(const QString& path, int customers) {
  Writer w(path);
  std::string& out = w.buffer();
  for (int c = 1; c <= customers; ++c) {
    for (int d = 0; d < kDays; ++d) {
      const QDate day = QDate(2005, 1, 1).addDays(d);
      int isoYear = 0;
      const int week = day.weekNumber(&isoYear);
      out += "PV,C" + std::to_string(c) + "," + std::to_string(isoYear) + "," + std::to_string(week) + "," +
             std::to_string(day.dayOfWeek());
      for (int h = 0; h < 24; ++h) {
        out += ',';
        AppendValue(out, c, d, h);
      }
      out += "\r\n";
      w.Flush();
    }
  }
  return path;
}

// A day-format year of hours in normal time without INTERVALS, labelled 1 … 25: every line leaves
// the 25th column empty.
QString WriteDayFileOf25Columns(const QString& path, int customers) {
  Writer w(path);
  std::string& out = w.buffer();
  out = "SINGLECUSTID\tDATE";
  for (int h = 1; h <= 25; ++h) out += "\t" + std::to_string(h);
  out += "\r\n";
  for (int c = 1; c <= customers; ++c) {
    for (int d = 0; d < kDays; ++d) {
      out += "C" + std::to_string(c) + "\t" + DayText(QDate(2005, 1, 1).addDays(d));
      for (int h = 0; h < 24; ++h) {
        out += '\t';
        AppendValue(out, c, d, h);
      }
      out += "\t\r\n";
      w.Flush();
    }
  }
  return path;
}

// The generated files, written at their first use and kept for the whole run (they take a while
// to write). The sessions live within each benchmark, so that their connections close while the
// application that their driver needs still exists.
struct Files {
  QTemporaryDir dir;
  QString File(bool day, int customers) {
    const QString path = dir.filePath(QStringLiteral("%1%2").arg(day ? "day" : "series").arg(customers));
    if (!QFile::exists(path)) day ? WriteDayFile(path, customers) : WriteGs2File(path, customers);
    return path;
  }
  QString Gs2Month(int meters) {
    const QString path = dir.filePath(QStringLiteral("month%1").arg(meters));
    if (!QFile::exists(path)) WriteGs2MonthFile(path, meters);
    return path;
  }
  // An hour file holds at most 99 customers: the customers in files of 50.
  QStringList HourFiles(int customers) {
    QStringList paths;
    for (int first = 1; first <= customers; first += 50) {
      const QString path = dir.filePath(QStringLiteral("hours%1-%2").arg(first).arg(customers));
      if (!QFile::exists(path)) WriteHourFile(path, first, std::min(customers, first + 49));
      paths << path;
    }
    return paths;
  }
  QString LocalDayFile(int customers) {
    const QString path = dir.filePath(QStringLiteral("localday%1").arg(customers));
    if (!QFile::exists(path)) WriteLocalDayFile(path, customers);
    return path;
  }
  QString StarFile(int customers) {
    const QString path = dir.filePath(QStringLiteral("star%1").arg(customers));
    if (!QFile::exists(path)) WriteStarFile(path, customers);
    return path;
  }
  QString PveFile(int customers) {
    const QString path = dir.filePath(QStringLiteral("pve%1").arg(customers));
    if (!QFile::exists(path)) WritePveFile(path, customers);
    return path;
  }
  QString DayFileOf25Columns(int customers) {
    const QString path = dir.filePath(QStringLiteral("day25columns%1").arg(customers));
    if (!QFile::exists(path)) WriteDayFileOf25Columns(path, customers);
    return path;
  }
  // ABB files are named by their day (ddmmyy), in a folder of their own.
  QStringList AbbFiles(int meters) {
    const QString folder = QStringLiteral("abb%1").arg(meters);
    QDir(dir.path()).mkpath(folder);
    QStringList paths;
    const std::vector<std::pair<QDate, std::vector<int>>> days = LocalDays();
    for (std::size_t d = 0; d < days.size(); ++d) {
      const QString path =
          dir.filePath(folder + QLatin1Char('/') + days[d].first.toString(QStringLiteral("ddMMyy")) + ".txt");
      if (!QFile::exists(path))
        WriteAbbFile(path, meters, static_cast<int>(d), static_cast<int>(days[d].second.size()));
      paths << path;
    }
    return paths;
  }
  // Cabin files are named by year digit, month and customer: X501C1.dbf.
  QStringList CabinFiles(int customers) {
    QStringList paths;
    const std::vector<std::pair<QDate, std::vector<int>>> days = LocalDays();
    for (int c = 1; c <= customers; ++c) {
      for (int m = 1; m <= 12; ++m) {
        const QString path = dir.filePath(QStringLiteral("X5%1C%2.dbf").arg(m, 2, 10, QLatin1Char('0')).arg(c));
        if (!QFile::exists(path)) WriteCabinFile(path, c, days, QDate(2005, m, 1));
        paths << path;
      }
    }
    return paths;
  }
  QStringList PoFiles(int customers) {
    QStringList paths;
    const std::vector<std::pair<QDate, std::vector<int>>> days = LocalDays();
    for (int c = 1; c <= customers; ++c) {
      const QString path = dir.filePath(QStringLiteral("po%1.sdv").arg(c));
      if (!QFile::exists(path)) WritePoFile(path, c, days);
      paths << path;
    }
    return paths;
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

void NewDatabase(session::MeteredDatabase& db, const QString& path) {
  db.close();
  QFile::remove(path);
  session::CreateDatabaseFile(path, session::DatabaseKind::Metered);
  db.open(path);
  db.UsesAlias = true;
}

using ReadFile = std::function<void(const QString& path, metered::DayWriter&, metered::ImportProgress&)>;

// Imports the files once per iteration, each in its own transaction, timing the imports alone:
// `prepare` sets up the database before them, untimed. A failed import ends the run with its
// message.
void TimeImports(benchmark::State& state, session::Session& s, session::MeteredDatabase& db,
                 const bench::QuietPrompter& prompter, const QStringList& paths, const ReadFile& read,
                 const std::function<void()>& prepare) {
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    for (const QString& path : paths) {
      const metered::FileOutcome outcome = metered::ImportFile(
          s, db, path, {},
          [&](metered::DayWriter& writer, metered::ImportProgress& progress) { read(path, writer, progress); });
      if (outcome != metered::FileOutcome::Stored || prompter.messages > 0) {
        state.SkipWithError(("The import failed: " + prompter.last.toStdString()).c_str());
        return;
      }
    }
  }
}

enum class Format { Day, Gs2, Gs2Month, Hour, LocalDay, Star, Abb, Cabin, NordPool, Pve, DayOf25Columns };

QStringList FilesOf(Files& files, Format format, int customers) {
  switch (format) {
    case Format::Gs2Month:
      return {files.Gs2Month(customers)};
    case Format::Hour:
      return files.HourFiles(customers);
    case Format::LocalDay:
      return {files.LocalDayFile(customers)};
    case Format::Star:
      return {files.StarFile(customers)};
    case Format::Abb:
      return files.AbbFiles(customers);
    case Format::Cabin:
      return files.CabinFiles(customers);
    case Format::NordPool:
      return files.PoFiles(customers);
    case Format::Pve:
      return {files.PveFile(customers)};
    case Format::DayOf25Columns:
      return {files.DayFileOf25Columns(customers)};
    case Format::Day:
    case Format::Gs2:
      break;
  }
  return {files.File(format == Format::Day, customers)};
}

void Import(benchmark::State& state, Format format, int customers, bool again) {
  Files& files = TheFiles();
  const QStringList paths = FilesOf(files, format, customers);
  const QString database = files.dir.filePath(QStringLiteral("bench_%1.db").arg(customers));
  bench::QuietPrompter prompter;
  session::Session s{prompter};
  session::MeteredDatabase meteredDb;
  qint64 days = 0;
  // What the files of one import tell each other (the ABB layout, the cabin meters' clocks), learnt
  // as the import commands learn it, before the first file.
  metered::MeterLayouts abbLayout;
  QHash<QString, bool> cabinClocks;
  const auto read = [&](const QString& path, metered::DayWriter& writer, metered::ImportProgress& progress) {
    if (path == paths.front()) {
      days = 0;
      if (format == Format::Abb) abbLayout = metered::AbbImportLayout(paths);
      if (format == Format::Cabin) cabinClocks = metered::CabinImportClocks(paths);
    }
    metered::TextSource source(path, format == Format::Cabin ? 1 : 0);
    if (format == Format::Day || format == Format::LocalDay || format == Format::DayOf25Columns) {
      metered::ReadDayFile(source, 1, writer, progress);
    } else if (format == Format::Star) {
      metered::ReadStarRecordFile(source, 1, writer, progress);
    } else if (format == Format::Abb) {
      metered::ReadAbbFile(source, *metered::AbbFileDate(path), writer, progress, abbLayout);
    } else if (format == Format::Cabin) {
      const auto told = cabinClocks.constFind(session::CaselessId(metered::ReadCabinName(path)->customerId));
      metered::ReadCabinFile(source, writer, progress,
                             told == cabinClocks.constEnd() ? std::nullopt : std::optional<bool>(*told));
    } else if (format == Format::NordPool) {
      metered::ReadPoFile(source, QStringLiteral("PO%1").arg(paths.indexOf(path) + 1), writer, progress);
    } else if (format == Format::Pve) {
      metered::ReadWeekDayFile(source, true, 1, writer, progress);
    } else if (format == Format::Hour) {
      metered::ReadHourFile(source, 1, writer, progress);
    } else {
      metered::ReadGs2File(source, 1, writer, progress);
    }
    days += writer.Written();
  };
  TimeImports(state, s, meteredDb, prompter, paths, read, [&] {
    NewDatabase(meteredDb, database);
    for (const QString& path : again ? paths : QStringList()) {
      metered::ImportFile(s, meteredDb, path, {}, [&](metered::DayWriter& writer, metered::ImportProgress& progress) {
        read(path, writer, progress);
      });
    }
  });
  state.counters["customer_days/s"] =
      benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["max_rss_MB"] = MaxRssMegabytes();
}

// ---- New customers against a large register

constexpr int kRegistered = 20000;
constexpr int kNewCustomers = 1000;

// A metered database of either layout whose register holds `kRegistered` customers R00000 …, ids of
// the same length as the new ones.
void RegisteredDatabase(session::MeteredDatabase& db, const QString& path, bool byAlias) {
  db.close();
  QFile::remove(path);
  if (byAlias) {
    session::CreateDatabaseFile(path, session::DatabaseKind::Metered);
    db.open(path);
  } else {
    // The older layout: days and register keyed by SINGLECUSTID, no ALIAS.
    db.create(path);
    db.exec(QStringLiteral(
        "CREATE TABLE METEREDDATA (DATO DATE NOT NULL, SINGLECUSTID VARCHAR(50) COLLATE NOCASE NOT NULL, "
        "HMAX FLOAT, HMIN FLOAT, HVECTOR BLOB(192), INTERVALS SMALLINT, ESTIMATED BOOLEAN DEFAULT 0, "
        "PRIMARY KEY (SINGLECUSTID, DATO))"));
    db.exec(QStringLiteral(
        "CREATE TABLE SINGLECUSTINFO (SINGLECUSTID VARCHAR(50) COLLATE NOCASE NOT NULL PRIMARY KEY, "
        "NAME VARCHAR(50) COLLATE NOCASE, CLIMATEID VARCHAR(8) COLLATE NOCASE, TARIFFID VARCHAR(20) COLLATE NOCASE, "
        "ADRESS VARCHAR(50) COLLATE NOCASE, ENDUSEID VARCHAR(20) COLLATE NOCASE, BuildingType VARCHAR(20) COLLATE "
        "NOCASE)"));
  }
  db.UsesAlias = byAlias;
  db.beginTransaction();
  for (int c = 0; c < kRegistered; ++c) {
    const QString id = QStringLiteral("R%1").arg(c, 5, 10, QLatin1Char('0'));
    if (byAlias) {
      db.exec(QStringLiteral("INSERT INTO SINGLECUSTINFO (SINGLECUSTID, NAME, ALIAS) VALUES (?, ?, ?)"),
              {id, id, c + 1});
    } else {
      db.exec(QStringLiteral("INSERT INTO SINGLECUSTINFO (SINGLECUSTID, NAME) VALUES (?, ?)"), {id, id});
    }
  }
  db.commit();
}

// A day file of one day of each of `kNewCustomers` customers whose ids begin with `first`.
QString WriteNewCustomerFile(const QString& path, const std::string& first) {
  Writer w(path);
  std::string& out = w.buffer();
  out = "SINGLECUSTID\tDATE";
  for (int h = 1; h <= 24; ++h) out += "\t" + std::to_string(h);
  out += "\r\n";
  for (int c = 0; c < kNewCustomers; ++c) {
    const std::string number = std::to_string(100000 + c).substr(1);
    out += first + number + "\t2005-01-01";
    for (int h = 0; h < 24; ++h) {
      out += '\t';
      AppendValue(out, c, 0, h);
    }
    out += "\r\n";
  }
  return path;
}

void NewCustomers(benchmark::State& state, bool byAlias, const std::string& first) {
  Files& files = TheFiles();
  const QString path = WriteNewCustomerFile(files.dir.filePath(QStringLiteral("new_customers.txt")), first);
  const QString database = files.dir.filePath(QStringLiteral("register.db"));
  bench::QuietPrompter prompter;
  session::Session s{prompter};
  session::MeteredDatabase meteredDb;
  const auto read = [&](const QString& file, metered::DayWriter& writer, metered::ImportProgress& progress) {
    metered::TextSource source(file);
    metered::ReadDayFile(source, 1, writer, progress);
  };
  TimeImports(state, s, meteredDb, prompter, {path}, read, [&] { RegisteredDatabase(meteredDb, database, byAlias); });
  state.counters["customers/s"] =
      benchmark::Counter(static_cast<double>(kNewCustomers), benchmark::Counter::kIsIterationInvariantRate);
}

void NewCustomersByAliasBeyondAToZ(benchmark::State& state) { NewCustomers(state, true, "\xC3\x98"); }
void NewCustomersByAliasAToZ(benchmark::State& state) { NewCustomers(state, true, "X"); }
void NewCustomersByIdBeyondAToZ(benchmark::State& state) { NewCustomers(state, false, "\xC3\x98"); }
void NewCustomersByIdAToZ(benchmark::State& state) { NewCustomers(state, false, "X"); }

// ---- Customer workbooks

// The first sheet of customer c's workbook: from row 10, the end of each hour of a year in local
// time (the third hour ended twice on the day summer time ends, not at all on the day it begins)
// and its value, as a date-time and a number.
common::ExcelRange WorkbookSheet(int c) {
  common::ExcelRange sheet;
  int row = 10;
  const QDate first(2005, 1, 1);
  for (int d = 0; d < kDays; ++d) {
    const QDate day = first.addDays(d);
    const bool spring = day == session::SummerTimePeriod(2005).start.date();
    const bool autumn = day == session::SummerTimePeriod(2005).end.date();
    for (int h = 1; h <= 24; ++h) {
      if (spring && h == 3) continue;
      for (int pass = 0; pass < (autumn && h == 3 ? 2 : 1); ++pass) {
        common::ExcelCell a, b;
        a.type = common::ExcelCellType::DateTime;
        a.dateTime = session::WallClock(day, QTime(0, 0)).addSecs(h * 3600);
        b.type = common::ExcelCellType::Number;
        b.number = 0.5 + (c * 37 + d * 11 + h * 7) % 4500 / 1000.0;
        sheet.SetCell(row, 1, a);
        sheet.SetCell(row++, 2, b);
      }
    }
  }
  return sheet;
}

void CustomerWorkbookNew(benchmark::State& state) {
  const int customers = static_cast<int>(state.range(0));
  Files& files = TheFiles();
  std::vector<common::ExcelRange> sheets;
  QStringList paths;
  for (int c = 1; c <= customers; ++c) {
    sheets.push_back(WorkbookSheet(c));
    paths << QStringLiteral("W%1.xlsx").arg(c);
  }
  const QString database = files.dir.filePath(QStringLiteral("bench_workbooks.db"));
  bench::QuietPrompter prompter;
  session::Session s{prompter};
  session::MeteredDatabase meteredDb;
  qint64 days = 0;
  const auto read = [&](const QString& path, metered::DayWriter& writer, metered::ImportProgress& progress) {
    if (path == paths.front()) days = 0;
    const auto c = static_cast<std::size_t>(paths.indexOf(path));
    metered::ReadCustomerSheet(sheets[c], QStringLiteral("W%1").arg(c + 1), writer, progress, path);
    days += writer.Written();
  };
  TimeImports(state, s, meteredDb, prompter, paths, read, [&] { NewDatabase(meteredDb, database); });
  state.counters["customer_days/s"] =
      benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsIterationInvariantRate);
}

void DayFormatNew(benchmark::State& state) { Import(state, Format::Day, static_cast<int>(state.range(0)), false); }
void DayFormatAgain(benchmark::State& state) { Import(state, Format::Day, static_cast<int>(state.range(0)), true); }
void Gs2New(benchmark::State& state) { Import(state, Format::Gs2, static_cast<int>(state.range(0)), false); }
void Gs2Again(benchmark::State& state) { Import(state, Format::Gs2, static_cast<int>(state.range(0)), true); }
void Gs2MonthNew(benchmark::State& state) { Import(state, Format::Gs2Month, static_cast<int>(state.range(0)), false); }
void Gs2MonthAgain(benchmark::State& state) { Import(state, Format::Gs2Month, static_cast<int>(state.range(0)), true); }
void HourFileNew(benchmark::State& state) { Import(state, Format::Hour, static_cast<int>(state.range(0)), false); }
void DayFormatLocalNew(benchmark::State& state) {
  Import(state, Format::LocalDay, static_cast<int>(state.range(0)), false);
}
void StarRecordNew(benchmark::State& state) { Import(state, Format::Star, static_cast<int>(state.range(0)), false); }
void AbbNew(benchmark::State& state) { Import(state, Format::Abb, static_cast<int>(state.range(0)), false); }
void CabinNew(benchmark::State& state) { Import(state, Format::Cabin, static_cast<int>(state.range(0)), false); }
void NordPoolNew(benchmark::State& state) { Import(state, Format::NordPool, static_cast<int>(state.range(0)), false); }
void PveNew(benchmark::State& state) { Import(state, Format::Pve, static_cast<int>(state.range(0)), false); }
void DayFormatColumns25New(benchmark::State& state) {
  Import(state, Format::DayOf25Columns, static_cast<int>(state.range(0)), false);
}

// ---- The GS2 command, through the window and without one

constexpr int kCommandCustomers = 100;

// The time-series dialog answered with the file, as the user would pick it.
int ChooseFile(metered::TimeSeriesParameters& p, const QString& path) {
  p.Filename = {path};
  p.MultiplicationFactor = 1.0;
  p.Status = 0;
  return p.Status;
}

// The metered-data window with its dialog answered; everything else is the window's own.
class BenchWindow : public gui::metered::FrmSingleCust {
 public:
  BenchWindow(session::Session& s, QString path) : FrmSingleCust(s, nullptr), path_(std::move(path)) {}
  int AskTimeSeries(metered::TimeSeriesParameters& p) override { return ChooseFile(p, path_); }

 private:
  QString path_;
};

// The same command without a window: nothing shown, no grid to read again.
class NoWindow : public bench::QuietMeteredWindow {
 public:
  NoWindow(session::Session& s, session::MeteredDatabase& db, QString path)
      : QuietMeteredWindow(s, db), path_(std::move(path)) {}
  int AskTimeSeries(metered::TimeSeriesParameters& p) override { return ChooseFile(p, path_); }

 private:
  QString path_;
};

// Runs the GS2 command once per iteration into a new, empty metered database; the window (when
// `throughWindow`) is opened on it, shown and laid out before the timing starts.
void Gs2Command(benchmark::State& state, bool throughWindow) {
  Files& files = TheFiles();
  const QString path = files.File(false, kCommandCustomers);
  const QString database = files.dir.filePath(QStringLiteral("command.db"));
  bench::QuietPrompter prompter;
  session::Session s{prompter};
  s.MeteredLoadDbPath = database;
  s.Case.IntervalsPerDay = 24;
  std::unique_ptr<BenchWindow> window;
  session::MeteredDatabase meteredDb;
  NoWindow none(s, meteredDb, path);
  qint64 days = 0;
  for (auto _ : state) {
    state.PauseTiming();
    window.reset();
    NewDatabase(meteredDb, database);
    if (throughWindow) {
      window = std::make_unique<BenchWindow>(s, path);
      window->resize(1400, 900);
      window->show();
      window->Load();
      QApplication::processEvents();
      if (!window->IsBound()) {
        state.SkipWithError(("The window did not open: " + prompter.last.toStdString()).c_str());
        break;
      }
    }
    state.ResumeTiming();
    if (window) {
      window->MnuImportGS2TS->trigger();
    } else {
      metered::ImportGs2Files(none);
    }
    state.PauseTiming();
    days = meteredDb.scalar(QStringLiteral("SELECT COUNT(*) FROM METEREDDATA")).toLongLong();
    const bool failed = prompter.messages > 0 || days != qint64{kCommandCustomers} * kDays;
    state.ResumeTiming();
    if (failed) {
      state.SkipWithError(("The import failed: " + prompter.last.toStdString()).c_str());
      break;
    }
  }
  window.reset();
  state.counters["customer_days/s"] =
      benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsIterationInvariantRate);
}

void Gs2CommandThroughWindow(benchmark::State& state) { Gs2Command(state, true); }
void Gs2CommandWithoutWindow(benchmark::State& state) { Gs2Command(state, false); }

// ---- Twelve hour files in one command

// An hour file of a month of 2005 in normal time for the customers 1 to `customers`, stamped as an
// en_US machine writes its short date ("1/31/05 24:00"), a day's last hour at 24:00 of that day.
QString WriteMonthHourFile(const QString& path, int month, int customers) {
  Writer w(path);
  std::string& out = w.buffer();
  out = "DATE";
  for (int c = 1; c <= customers; ++c) out += "\tC" + std::to_string(c);
  out += "\r\n";
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  const QDate january1(2005, 1, 1);
  for (QDate day(2005, month, 1); day.month() == month; day = day.addDays(1)) {
    const std::string date = us.toString(day, QLocale::ShortFormat).toStdString();
    const int d = static_cast<int>(january1.daysTo(day));
    for (int h = 1; h <= 24; ++h) {
      out += date + (h < 10 ? " 0" : " ") + std::to_string(h) + ":00";
      for (int c = 1; c <= customers; ++c) {
        out += '\t';
        AppendValue(out, c, d, h);
      }
      out += "\r\n";
    }
    w.Flush();
  }
  return path;
}

// The command without a window, its dialog answered with the files.
class FilesWindow : public bench::QuietMeteredWindow {
 public:
  FilesWindow(session::Session& s, session::MeteredDatabase& db, QStringList paths)
      : QuietMeteredWindow(s, db), paths_(std::move(paths)) {}
  int AskTimeSeries(metered::TimeSeriesParameters& p) override {
    p.Filename = paths_;
    p.MultiplicationFactor = 1.0;
    p.Status = 0;
    return p.Status;
  }

 private:
  QStringList paths_;
};

// HourFilesCommand/20: the Import Hour file command on twelve files, a month of 2005 each, of 20
// customers, read under en_US: the dates of all files are gathered for their order before the
// first file is read, then each file is read and stored (each "Save all changes?" answered Yes).
void HourFilesCommand(benchmark::State& state) {
  const int customers = static_cast<int>(state.range(0));
  Files& files = TheFiles();
  QStringList paths;
  for (int month = 1; month <= 12; ++month) {
    const QString path = files.dir.filePath(QStringLiteral("month-hours%1-%2").arg(month).arg(customers));
    if (!QFile::exists(path)) WriteMonthHourFile(path, month, customers);
    paths << path;
  }
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QString database = files.dir.filePath(QStringLiteral("command-hours.db"));
  bench::QuietPrompter prompter;
  session::Session s{prompter};
  session::MeteredDatabase meteredDb;
  FilesWindow window(s, meteredDb, paths);
  qint64 days = 0;
  for (auto _ : state) {
    state.PauseTiming();
    NewDatabase(meteredDb, database);
    state.ResumeTiming();
    metered::ImportHourFiles(window);
    state.PauseTiming();
    days = meteredDb.scalar(QStringLiteral("SELECT COUNT(*) FROM METEREDDATA")).toLongLong();
    state.ResumeTiming();
    if (days != qint64{customers} * kDays) {
      state.SkipWithError(("The import failed: " + prompter.last.toStdString()).c_str());
      break;
    }
  }
  QLocale::setDefault(before);
  state.counters["customer_days/s"] =
      benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(DayFormatNew)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DayFormatAgain)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Gs2New)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Gs2Again)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DayFormatNew)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(DayFormatAgain)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Gs2MonthNew)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Gs2MonthAgain)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(HourFileNew)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DayFormatLocalNew)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StarRecordNew)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AbbNew)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CabinNew)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(NordPoolNew)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PveNew)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DayFormatColumns25New)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CustomerWorkbookNew)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(NewCustomersByAliasBeyondAToZ)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(NewCustomersByAliasAToZ)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(NewCustomersByIdBeyondAToZ)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(NewCustomersByIdAToZ)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Gs2CommandWithoutWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Gs2CommandThroughWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HourFilesCommand)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The window needs an application with widgets, offscreen unless told otherwise.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
