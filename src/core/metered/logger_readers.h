#pragma once
// The files of portable current loggers: the text exports of HOBO loggers (tab-separated, or the
// CSV export with a title line, quoted titles, a "#" column, a date-time title with its zone,
// 12- or 24-hour times and event columns) and the ".ASC" files of SmartReader loggers. A reader
// turns a file into hourly kWh/h (current × 0.23) per calendar day and channel; the command
// stores each channel as one customer.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <limits>
#include <map>

#include "metered/import_pipeline.h"
#include "metered/local_days.h"

namespace kw::metered {

inline constexpr int kLoggerChannels = 3;
inline constexpr double kNoUnit = std::numeric_limits<double>::infinity();

struct LoggerFile {
  QString serialNo;
  QString heading;  // SmartReader: the heading shown in the summary
  QDateTime from;   // the first and the last record used (moved into summer time)
  QDateTime to;
  // Each day's hours (0 … 23) by channel; an hour without a record is -100, the hour that summer
  // time skips is 0.
  std::map<QDate, std::array<std::array<float, 24>, kLoggerChannels>> days;
  // The days laid out for a change of the clock: the second pass through the hour repeated added to
  // the first, or the hour skipped made 0.
  std::map<QDate, ClockChange> clockChanges;
  std::array<double, kLoggerChannels> totals{};  // kWh of all values read, negative ones included
  // The unit of the last digit the currents read make of each channel's values (kWh): the finest;
  // infinity where no current but 0 was read.
  std::array<double, kLoggerChannels> units{kNoUnit, kNoUnit, kNoUnit};
  int DaysSpanned() const {
    return days.empty() ? 0 : static_cast<int>(days.begin()->first.daysTo(days.rbegin()->first)) + 1;
  }
};

// The couplings of a SmartReader: one or more single loads (one customer per channel), three
// phases (one customer, the three currents summed, × √3) and a hot water heater (the largest
// current when all three flow, else the first that does).
enum class Coupling { Single = 1, ThreePhase = 2, HotWater = 3 };

// The order of the parts of a HOBO export's dates, as its export was set to write them: month, day
// and year (the logger software's own), day first, or year first ("24/07/20" for 20 July 2024). A
// year of four digits written first is read so in every order; a two-digit year is never in the
// future.
enum class StampOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The order of the dates of a HOBO export, told by all its stamps: only the orders in which every
// stamp is a date can be the file's, and of those the one in which its records follow each other
// as a logger writes them, in time and nearest together (where the day is taken for the month or
// the year, records lie a month or a year apart where the day changes). Where two orders read the
// file alike, the user is asked which (`answers`, the command's, asks once for all its files); a
// file whose stamps no order reads keeps the logger's own, which refuses its first bad stamp.
// Throws ImportError as ReadHOBO for a file without its titles, or the refusal of an order the
// user would not give.
StampOrder HoboStampOrder(const QString& path, session::Prompter& p, session::DateOrderAnswers& answers);

// Throws ImportError: "Column 'Current' is missing in file, please replace file", or "Error when
// reading from HOBO: " with the bad line (a current that is no number, or an hour beyond what a
// stored day holds). Each day is checked once its records are read: a day whose hours a stored day
// cannot hold beside each other (session::ValueNotHeld) is refused at the line of its largest
// current, naming the current as written and the day. The stamps are read in `order`.
// Where the logger's other files of the import are read with it (`clocks`, by the logger's serial
// number), a file whose own stamps tell no clock takes the one they tell; while `clocks` learns the
// file, only its stamps are read.
LoggerFile ReadHOBO(const QString& path, StampOrder order = StampOrder::MonthDayYear, ImportClocks* clocks = nullptr);
// Throws ImportError ("Error when reading from Smartreader: " with the bad line): among them an
// hour that, times the factor its days are stored with, is beyond what a stored day holds, and a
// day its hours cannot be stored as (as ReadHOBO). The stamps are read as `dates` (the order of day
// and month all of them tell).
LoggerFile ReadSmartReader(const QString& path, Coupling coupling, double factor = 1,
                           const session::DateReading& dates = session::MeasuredDates(),
                           ImportClocks* clocks = nullptr);

// The summary message of a file (HOBO: channel 1; SmartReader: by its coupling), the energies × the
// factor.
QString HoboSummary(const LoggerFile& f, const QString& path, double factor);
QString SmartReaderSummary(const LoggerFile& f, const QString& path, Coupling coupling, double factor);

// The customer id of a channel: serial number, "-", channel, "/", the first day as YYYY-MM-D.
QString LoggerCustomerId(const LoggerFile& f, int channel);

// The days of one channel (1 … 3), values × factor: negative values as 0; a day whose values sum
// to 0 or less is left out. Each day gives the hours that have a record (its other hours are -100,
// and a stored day keeps them).
std::vector<ImportDay> LoggerChannelDays(const LoggerFile& f, int channel, double factor);

}  // namespace kw::metered
