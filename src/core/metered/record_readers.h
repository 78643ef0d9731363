#pragma once
// The readers of the meter files with fixed layouts: star-separated hour records, Nord Pool PO
// files, cabin files, ABB day files, TEE count files and customer workbooks. Each reads one file
// and hands every day to the writer; a bad line (record, row) stops it with a message naming it.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include "common/excel_workbook.h"
#include "metered/day_line_layout.h"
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
// both sides of it); a file whose day summer time begins gives hour 2 is in normal time, and its
// record of hour 2 given again on the day it ends is that record again; so is it where the
// import's other files (`clocks`) tell normal time of the meter. A record given again with the same
// value (in any spelling) adds nothing; another value for an hour is refused naming both records.
// Values × factor.
void ReadStarRecordFile(TextSource& source, double factor, DayWriter& w, ImportProgress& progress,
                        ImportClocks* clocks = nullptr);
// Reads star records for what their days summer time begins tell `clocks` of each meter's clock;
// nothing is stored.
void LearnStarRecordFile(TextSource& source, ImportClocks& clocks);

// The "FB;" lines of a Nord Pool PO file for SE, NO, DK or FI: the day by ISO year, week and
// weekday (fields 3–5), the hours from field 8 on (either decimal mark) × 1000, all for one
// customer. Fields are counted by column, an empty one included. The file is read whole before its
// days are laid out (DayLineLayout): what its ordinary lines hold after their 24 hours (nothing, a
// 25th hour's field left empty or 0, the day's total, a status) tells what those fields are, and
// its lines on both change dates together tell its meter's clock: 23 hours on the day summer time
// begins (the line ending an hour earlier, its 24th hour left empty, or the third hour's field left
// empty where nothing else tells) and 25 on the day it ends of a meter on local time, stored as the
// 24 hours of the day (local_days.h). A line that does not fit the file's layout (a value where the
// other lines hold none, a total where an hour should stand), or whose change date fits neither
// clock, or both where nothing tells which, is refused naming it. An empty hour is refused as
// "Missing data for hour N". The files of one import are one meter's: `importLayout`, where given,
// is what all of them tell (PoImportLayout), else the file tells its own.
void ReadPoFile(TextSource& source, const QString& customerId, DayWriter& w, ImportProgress& progress,
                const DayLineLayout* importLayout = nullptr);
// The layout that the lines of the PO files `paths`, one meter's imported together, tell.
DayLineLayout PoImportLayout(const QStringList& paths);

// The customer and month of a cabin file's name: the year's last digit in character 2, the month
// in 3–4, the id from character 5 to the first ".". Nothing when the name holds no such parts.
struct CabinName {
  QString customerId;
  QDate firstDay;
};
std::optional<CabinName> ReadCabinName(const QString& path);

// A cabin file: its first line passed over, then cells of 7 characters across the lines, 24 a day
// from the first of the month. A blank cell is -100, or keeps what a stored day holds. A month's
// count of cells that is whole days of a meter on local time (23 cells on the day summer time
// begins, 25 on the day it ends) is read in local time where the count tells it (more cells than
// the month's hours in normal time) or the other files of the import tell it (`localTold`, from
// CabinImportClocks); where nothing tells, the file is refused naming what each clock makes of its
// cells, never stored with its days shifted. Whole days of normal time are read so, unless the
// import tells local time. The cells of a day the file ends within are not stored: the summary
// names that day, and what the cells would make in local time where they run across a change of
// the clock. The source must let its first line hold any bytes.
FileSummary ReadCabinFile(TextSource& source, DayWriter& w, ImportProgress& progress,
                          std::optional<bool> localTold = std::nullopt);
// The clock (true: local time) that the cabin files `paths` of one import tell of each customer
// (by its id, letter case aside: session::CaselessId): a month whose count of cells only one clock
// makes whole days of within the month. A customer whose files tell both is left out.
QHash<QString, bool> CabinImportClocks(const QStringList& paths);

// The day of an ABB file: the first six of the path's last ten characters, ddmmyy (years above 70
// in the 1900s). Nothing when they make no date.
std::optional<QDate> AbbFileDate(const QString& path);

// An ABB file: every line with the unit "kWh" in positions 21–23 is the day of the customer in
// positions 1–16, its 24 values in the 7-character cells from position 26 (those beyond the end
// of a shorter line are 0, a blank cell too). What the cells after the hours are, and the clock of
// each meter, is told by the files of the import (`layouts`, AbbImportLayout): a meter's ordinary
// days' lines (or, where it has none, those of every meter) say whether a cell after the hours is
// a total, a status, a flag or a 25th hour's cell, and its lines on both days the clock changes,
// read together, its clock (DayLineLayout); a line that does not fit is refused naming it, as is
// a line alone on its day that fits either clock. Both days are stored as their 24 hours.
// Positions count characters of the file's encoding. A file dated before 1974 is refused with
// " Feil i dato:" and its date.
void ReadAbbFile(TextSource& source, const QDate& day, DayWriter& w, ImportProgress& progress,
                 const MeterLayouts& layouts = {});
// The layouts of the meters whose lines the ABB files `paths`, imported together, hold.
MeterLayouts AbbImportLayout(const QStringList& paths);

// A TEE count file: records of 392 characters, a header (N days, divisor, multiplier, factor) and
// day records of 96 quarter-hour counts, newest first, stored with the case's intervals a day
// (`intervalsPerDay`) as mean power. Every number field holds a number or blanks (0): a field
// holding a letter refuses the file. The customer is the file's name after its first two
// characters, without its suffix (xyMETER12.tee: METER12).
FileSummary ReadTeeFile(const QString& path, int intervalsPerDay, DayWriter& w, ImportProgress& progress);

// A customer workbook's first sheet: from row 10, column A the end of each hour, column B its
// value. A midnight row closes the day before as its hour 24; a row that ends an hour again with
// the same value adds nothing, with another it is refused naming both rows. Hours without a value
// are -100 (a stored day keeps them); a day whose values sum to 0 or less is passed over. A sheet
// in local time ends the third hour twice on the day summer time ends (the day holds both rows
// summed) and not at all on the day it begins (the hour is 0); a sheet whose day summer time begins
// ends its third hour is in normal time, and a row ending that hour again on the day it ends is
// that row again. Each stored day
// shows how much of a year of days is stored (full from the 365th day on). Returns the days left
// out because no midnight row closed them (or their rows were broken by rows of another day);
// none of them is stored. Stamps written as text are read as `dates` (the order of day and month
// all of them tell).
QList<QDate> ReadCustomerSheet(const common::ExcelRange& sheet, const QString& customerId, DayWriter& w,
                               ImportProgress& progress, const QString& path,
                               const session::DateReading& dates = session::MeasuredDates());

}  // namespace kw::metered
