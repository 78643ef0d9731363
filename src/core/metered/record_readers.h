#pragma once
// The readers of the meter files with fixed layouts: star-separated hour records, Nord Pool PO
// files, cabin files, ABB day files, TEE count files and customer workbooks. Each reads one file
// and hands every day to the writer; a bad line (record, row) stops it with a message naming it.

#include <QDate>
#include <QString>
#include <QStringList>

#include "common/excel_workbook.h"
#include "metered/import_pipeline.h"

namespace kw::metered {

// What one file gave, for the closing lists.
struct FileSummary {
  QString customerId;
  QDate first;  // the first and last day read
  QDate last;
  double energy = 0;  // kWh
  int days = 0;
  // A day the file ends within, left out (invalid when the file ends with a whole day), and the
  // hours of it that the file holds.
  QDate leftOut;
  int leftOutHours = 0;
  // Where the file ends within a day and its cells run across a change of the clock: what they would
  // make for a meter on local time, which the cells cannot tell from one on normal time.
  QString localClock;
};

// Star records SINGLECUSTID*DD?MM?YY*HOUR*VALUE (hour 0 … 23), one a line. A day ends at a new
// customer or date, or after its hour 23; its hours without a record (or with an empty value) are
// -100, or keep what a stored day holds. A meter on local time gives two records of hour 2 on the
// day summer time ends (the day holds both) and none on the day it begins (0 where records lie on
// both sides of it); any other hour given twice within a day is refused naming its record. Values
// × factor.
void ReadStarRecordFile(TextSource& source, double factor, DayWriter& w, ImportProgress& progress);

// The "FB;" lines of a Nord Pool PO file for SE, NO, DK or FI: the day by ISO year, week and
// weekday (fields 3–5), the hours in fields 8–31 (either decimal mark) × 1000, all for one customer.
// Fields are counted by column, an empty one included. The file is read whole before its days are
// laid out: what its ordinary lines give after their 24 hours (nothing, a total, a status, a
// written 0) is never an hour, and is not read. A line on a date the clock changes is read by its
// count beside them: 24 hours and that of a meter on normal time, as written; 23 hours (or an empty
// third hour) on the day summer time begins and 25 on the day it ends of a meter on local time,
// stored as the 24 hours of the day (local_days.h). A count that fits both clocks, where nothing
// else in the file tells which (a file of that day alone), or neither, is refused naming its line
// and what each clock makes of it.
void ReadPoFile(TextSource& source, const QString& customerId, DayWriter& w, ImportProgress& progress);

// The customer and month of a cabin file's name: the year's last digit in character 2, the month
// in 3–4, the id from character 5 to the first ".". Nothing when the name holds no such parts.
struct CabinName {
  QString customerId;
  QDate firstDay;
};
std::optional<CabinName> ReadCabinName(const QString& path);

// A cabin file: its first line passed over, then cells of 7 characters across the lines, 24 a day
// from the first of the month. A blank cell is -100, or keeps what a stored day holds. The month's
// count of cells tells its meter's clock: more cells than the month's hours in normal time, whole
// days of a meter on local time (25 cells on the day summer time ends), are read in local time;
// fewer that are whole days in local time (a March one cell short) fit either clock and refuse the
// file naming what each makes of them. The cells of a day the file ends within are not stored: the
// summary names that day, and what the cells would make in local time where they run across a
// change of the clock. The source must let its first line hold any bytes.
FileSummary ReadCabinFile(TextSource& source, DayWriter& w, ImportProgress& progress);

// The day of an ABB file: the first six of the path's last ten characters, ddmmyy (years above 70
// in the 1900s). Nothing when they make no date.
std::optional<QDate> AbbFileDate(const QString& path);

// An ABB file: every line with the unit "kWh" in positions 21–23 is the day of the customer in
// positions 1–16, its 24 values in the 7-character cells from position 26 (those beyond the end
// of a shorter line are 0, a blank cell too); the positions after them are not read. A meter on
// local time ends its line after 23 cells on the day summer time begins, and gives a 25th cell
// (positions 194–200) on the day it ends, read as the 25th hour where it holds a number, whatever
// its size; both days are stored as their 24 hours. Positions count characters of the file's
// encoding. A file dated before 1974 is refused with " Feil i dato:" and its date.
void ReadAbbFile(TextSource& source, const QDate& day, DayWriter& w, ImportProgress& progress);

// A TEE count file: records of 392 characters, a header (N days, divisor, multiplier, factor) and
// day records of 96 quarter-hour counts, newest first, stored with the case's intervals a day
// (`intervalsPerDay`) as mean power. Every number field holds a number or blanks (0): a field
// holding a letter refuses the file. The customer is the file's name after its first two
// characters, without its suffix (xyMETER12.tee: METER12).
FileSummary ReadTeeFile(const QString& path, int intervalsPerDay, DayWriter& w, ImportProgress& progress);

// A customer workbook's first sheet: from row 10, column A the end of each hour, column B its
// value. A midnight row closes the day before as its hour 24 (given again with the same value it
// adds nothing; with another it is refused naming both rows); hours without a value are -100 (a
// stored day keeps them); a day whose values sum to 0 or less is passed over. A sheet in local time
// ends the third hour twice on the day summer time ends (the day holds both rows summed) and not
// at all on the day it begins (the hour is 0); a row that ends another hour of its day again is
// refused naming it. Each stored day
// shows how much of a year of days is stored (full from the 365th day on). Returns the days left
// out because no midnight row closed them (or their rows were broken by rows of another day);
// none of them is stored. Stamps written as text are read as `dates` (the order of day and month
// all of them tell).
QList<QDate> ReadCustomerSheet(const common::ExcelRange& sheet, const QString& customerId, DayWriter& w,
                               ImportProgress& progress, const QString& path,
                               const session::DateReading& dates = session::MeasuredDates());

}  // namespace kw::metered
