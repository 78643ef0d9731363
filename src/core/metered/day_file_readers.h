#pragma once
// The readers of the labelled metered text files: the program's own day format (one customer and
// day a line, by date), the week-day files (by date, or by ISO year, week and weekday; the
// labelled CSV layout and the PVE layout without labels) and the hour files (one metering time a
// line, one column per customer). Each reads one file through a TextSource and hands every day to
// the writer; a bad line stops it with the message of that line.

#include <QHash>
#include <QString>
#include <memory>

#include "metered/import_pipeline.h"
#include "metered/local_days.h"

namespace kw::metered {

// The labels of a day file's first line (read up to its first comma; cut at tabs, at ";" where no
// tab is left; upper-cased, at most `max`; an empty label ends them). Throws "No fields in file !"
// when the first label is empty. `everyColumn`, where given, tells whether the labels name every
// column of the line (none after an empty label, a comma or the last label taken).
QStringList ReadLabels(TextSource& source, int max, bool* everyColumn = nullptr);

// The day format: labels SINGLECUSTID, DATE (YYYY-MM-DD), optionally INTERVALS, and one label per
// interval (its number, or H-hh/k). Values are |value| × factor (the missing marker -100 stays);
// an empty cell reads 0. Every interval 1 … INTERVALS must be given and none above it; a day of
// more than 24 intervals (a multiple of 24) is stored as 24 hourly means. The days of a meter on
// local time are stored as their 24 hours (local_days.h): a line of 25 hours (25, 50, 75 or 100
// intervals) on the day summer time ends holds the hour the clock goes through twice as the sum of
// both, the later hours moved up one; a line of 23 hours (23, 46, 69 or 92 intervals) on the day
// summer time begins gets 0 in the hour skipped (hour labels count such a line's hours, H-01 to
// H-25). A count of 25 or 23 hours on any other day is refused naming the line. A file whose
// columns run to a 25th hour (25, 50, 75 or 100 interval columns, or hour labels to H-25) may leave
// the columns beyond a line's day empty or write 0 there; without an INTERVALS column a line's day
// is what it fills: 24 hours, 25 on the day summer time ends, 23 on the day it begins, and a value
// in another day's 25th hour is refused; a meter's lines of both days are read together: one that
// fits either clock (a written 0 where they differ) is read on the clock the meter's other change
// line tells, else the clock the import's other files tell of it (`clocks`), else the reading its
// days after the change support (in the file or the import); where nothing tells and the two
// readings make different days, the line is refused naming both. Lines that tell two clocks
// refuse the file naming both. Under labels of 24 hours a line of the day summer time
// begins that ends before its 24th hour, or whose INTERVALS say 23 hours, is that day's 23 hours;
// one whose 24th hour's cells are there and blank (read 0, or the hour a meter on local time has
// not) is read on the clock the meter's days tell, as above, or refused naming both readings.
// A value after the last labelled column is refused naming its line. A line that is empty, or whose DATE is empty, ends
// the data; lines with content after an empty line are told of (TextSource::EndAtEmptyLine).
void ReadDayFile(TextSource& source, double factor, DayWriter& w, ImportProgress& progress,
                 ImportClocks* clocks = nullptr);
// Reads a day-format file for what it tells `clocks` of its meters' clocks; nothing is stored.
void LearnDayFile(TextSource& source, ImportClocks& clocks);

// The week-day files. `pve`: no label line, the fixed columns DUMMY, SINGLECUSTID, YEAR, WEEKNO,
// DAYINWEEK and the hours 1 … 24, cut at commas; else a label line as the day format (Norwegian
// labels DATO, ÅR, UKE, DAG, TIDSSERIE ID and TOTALT PR DØGN too). A line with a week column is
// dated by its ISO year, week and weekday. Without an INTERVALS column a line has as many
// intervals as there are interval labels (up to 96), stored at that resolution; labels that run to
// 25 hours (25, 50, 75 or 100: a meter on local time) give each day a whole day's count (24, 48,
// 72 or 96), except the day summer time ends, whose last hour's cells are filled, and the day it
// begins, whose last hour's cells may be empty (or 0, where the 25th hour holds a written 0), each
// meter's lines of both days read together as in the day format, with the import's other files
// (`clocks`); a value other than 0 in the 25th hour of another day is refused. A PVE line holds 24 hours from
// its sixth column; what its fields after them are, and the clock of its lines on the dates the
// clock changes, is told by all the lines of its meter in the files of the import (`delivery`,
// where given, else the file's; MeterLayouts, as for a Nord Pool PO file): a line that does not
// fit is refused naming it. Days of 25 or 23 hours (an INTERVALS cell may say so
// too) are stored as their 24 hours at the file's resolution (local_days.h); on any other day they
// are refused naming the line, as is a value after the last labelled column. Values × factor
// (-100 stays); every interval 1 … INTERVALS must be given. Under labels of 24 hours, a line of the
// day summer time begins whose 24th hour's cells are there and blank is read as in the day format.
// An empty date, year, week or weekday cell ends the data, as an empty line does (lines with
// content after it are told of).
class PveDelivery;
void ReadWeekDayFile(TextSource& source, bool pve, double factor, DayWriter& w, ImportProgress& progress,
                     PveDelivery* delivery = nullptr, ImportClocks* clocks = nullptr);
// Reads a labelled week-day file for what it tells `clocks` of its meters' clocks; nothing is stored.
void LearnWeekDayFile(TextSource& source, ImportClocks& clocks);

// The PVE files of one import: the layouts of their meters (MeterLayouts), learnt from the lines of
// every file at the first line that needs them.
class MeterLayouts;
class PveDelivery {
 public:
  explicit PveDelivery(QStringList paths);
  ~PveDelivery();
  const MeterLayouts& Layouts();

 private:
  QStringList paths_;
  std::unique_ptr<MeterLayouts> layouts_;
};

// An hour file: labels DATE and one SINGLECUSTID per further column, in upper case as ids are, at
// most 99 customers (a further column, a customer given twice, an empty label before the last one,
// a label holding a comma, or a value in a column without a label is refused naming its column;
// no column is dropped); each line a time
// stamp (the end of its interval; the date in the short-date pattern or ISO, the time hh:mm, 24:00
// allowed) and one value per customer, cells cut at every tab. A customer's hour is the mean of
// its lines in that clock hour, × factor; an hour without a value is -100. A file of local time
// runs through the third hour twice on the day summer time ends (its lines go back in time): each
// pass is an hour of its own, and the day holds both summed; a file with lines in the third hour of
// the day summer time begins is in normal time, and a time of that hour given again on the day it
// ends is that line again. Lines may come in any order within a day (the line of midnight, which
// ends the day before, after those of the next day's first hour too); a time given again adds
// nothing where it repeats a customer's value (two meters written time by time), and is refused
// naming both lines where it gives another. On the day summer time begins, a third hour without any
// line is 0. A day is stored when the file covers all its hours (a file beginning or ending within a day
// leaves that day out). An empty DATE cell ends the data, as an empty line does (lines with content after it are told
// of). The files of one import tell each other their meters' clock (`clocks`): a file that does
// not cover the day summer time begins reads the hour repeated on the day it ends by the clock
// another file of the import, before or after it, tells of all its customers. Returns the number of
// data lines read.
// Refuses an hour file whose labels, or first time stamp, its reader would refuse in any order of
// day and month ("Unreadable time stamp: …" naming the line): no answer about the order could
// make it readable.
void RefuseUnreadableHourFile(const QString& path);

qint64 ReadHourFile(TextSource& source, double factor, DayWriter& w, ImportProgress& progress,
                    ImportClocks* clocks = nullptr);
// Reads an hour file for what its day summer time begins tells `clocks` of its customers' clock;
// nothing is stored.
void LearnHourFile(TextSource& source, ImportClocks& clocks);

}  // namespace kw::metered
