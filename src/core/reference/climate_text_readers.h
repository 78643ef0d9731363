#pragma once
// The readers of the climate text files. Each reads the whole text into day rows, or stops at
// the first bad line with a message that names it; none of them touches the database.
//
// Line numbers count the lines after the first (label or heading) line, from 1.

#include <QString>
#include <QStringView>
#include <functional>

#include "reference/climate_import_rows.h"

namespace kw::reference {

// Shown while a long text is read: the line just read and the part of the text read so far.
using TextProgress = std::function<void(QStringView line, double fraction)>;

// A day text file: a label line (read up to its first comma) naming the columns, then one day a
// line, fields cut at tabs (at ";" where a line holds no tab). CLIMATEID is the station,
// TEMPERATURE the mean temperature (an empty value or "-" is a day the station did not measure,
// stored as a day without a temperature, -100; a value must be a number from -100 to 150), any
// other label the date, year first (2006-01-05, 2006.1.5; the last such column of a line counts).
// The rows end at an empty line or a line with an empty date. Lines before any CLIMATEID value go
// to `station`.
ClimateReading ReadClimateTextFile(QStringView text, const QString& station, const TextProgress& progress = {});

// A day of an hourly file may lack a measured value for this many of its hours and still be
// stored, as the mean of the hours it holds; a day lacking more is a day the station did not
// measure.
inline constexpr int kMostHoursLacking = 6;

// The days of an hourly file that lack a measured value for some of their hours, each kind with
// its earliest day and that day's station: stored as the mean of the hours they hold; lacking more
// than kMostHoursLacking within the station's lines, stored as days without a temperature (-100);
// and lacking more only because the station's lines begin or end within them, not stored.
struct DaysLackingHours {
  int stored = 0;
  QDate firstStored;
  QString firstStoredStation;
  int marked = 0;
  QDate firstMarked;
  QString firstMarkedStation;
  int leftOut = 0;
  QDate firstLeftOut;
  QString firstLeftOutStation;
};
struct HourlyClimateReading : ClimateReading {
  DaysLackingHours lacking;
  bool fromOne = false;       // the hours were read as numbered 1 to 24
  bool numberingTold = true;  // … as the file tells; else 0 to 23, for want of anything telling
};

// An hourly text file: labels DATE, CLIMATEID and TEMPERATURE (any letter case), then one hour a
// line, the date and hour at fixed places ("2006-01-15 07"). The result holds one mean per
// station and calendar day the lines fall on, for hours numbered 0 to 23 and for hours numbered 1
// to 24 where hour 24 is written as hour 0 of the next date; which numbering a file has is told by
// what the whole file proves (an hour 24; the numbering that puts the lines on whole days, the
// hour the clock skips on the day summer time begins and the hour it repeats on the day it ends
// among them), never by its first or last line alone. The first and last days of a file are days
// like any other. A day lacking a measured value for some hours (no line, a line of -100, or an
// empty value) is the mean of the hours it holds, or, lacking more than kMostHoursLacking, a day
// without a temperature (-100) — unless it lacks them only for the hours before the station's
// first line or after its last, when it is not stored (`lacking`); on the day summer time begins, a
// file of local time lacks the hour its clock skips, and the day is the mean of its 23 hours (the
// day it ends, of its 25). A line that gives an hour again with the value given before is read
// once; another value is refused, but for the second pass of the clock on the day summer time ends.
// `lines` is the number of hour lines read.
HourlyClimateReading ReadHourlyClimateFile(QStringView text, const QString& station);

// The closing note of an hourly import: how many days that lacked hours were stored as the mean of
// the others, how many as days without a temperature and how many not at all, and the first of
// each; and the numbering the hours were read in where the file does not tell it. Empty when there
// is nothing to say.
QString HourlyImportNote(const HourlyClimateReading& reading);

// Monthly rows under a heading line, one station and month a line with the values of days 1 to
// 31; a blank day field between a station's first and last value in the file is a day it did not
// measure (-100), one before or after them (a month under way) or of a day the month has not (29
// to 31) nothing; a value must be a temperature from -100 to 150. Tab-separated: station,
// year, month and the 31 days. Fixed-width: station number in characters 1-5 (numbers of five
// digits become four-character ids), year 7-10, month 12-13, day d in 19 + 7(d - 1) to
// 25 + 7(d - 1).
ClimateReading ReadMonthlyClimateTabFile(QStringView text);
ClimateReading ReadMonthlyClimateFixedFile(QStringView text);

// A measurement series as another database keeps it: lines of "temperature,day,month,year",
// all written for `station`; blank lines are passed over.
ClimateReading ReadClimateSeries(QStringView text, const QString& station);

// The message of a file whose labels name no date or no TEMPERATURE column.
QString MissingColumnsMessage(const QString& labelLine);

}  // namespace kw::reference
