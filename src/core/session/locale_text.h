#pragma once
// Numbers, dates and yes/no values as the user types them and as table text files carry them.
// These are the one reading of typed numbers, dates and yes/no values: the cell rules, the grids,
// the table import and the graph labels all use them, so that a value is checked as the same
// number, date or mark that is stored.
// Numbers take "," or "." (or the locale's mark) as the decimal mark and no thousands separators;
// dates take three numeric parts in the order of the locale's short date (year first when it has
// four digits), the locale's short-date notation, or the ISO form, optionally followed by a time.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <string_view>
#include <vector>

#include "session/database.h"
#include "session/number_text.h"
#include "session/prompter.h"

namespace kw::session {

// The number a text holds, read by the one strict reader (ParseNumber, number_text.h): "," or "."
// as the decimal mark, or the locale's own mark where it is another; nothing else around it but
// blanks. nullopt for any other text and for a number too large to hold.
std::optional<double> LocaleNumber(const QString& text);

// The single-precision number a text holds, as LocaleNumber reads the text, rounded straight from
// its digits to the nearest float (ParseSingle); a number too small for a float reads as a zero.
// nullopt for a text that is no number and for a number beyond the largest float.
std::optional<float> LocaleSingle(const QString& text);

// The value to store of a number typed or imported for a number column (IsNumberType): the number
// LocaleNumber reads, for a whole-number column only a whole number within the column type's range
// (SMALLINT -32768 to 32767, TINYINT 0 to 255, INTEGER 32 bits, as the program reads them back),
// for a FLOAT column one that rounds to a finite float (LocaleSingle), taken as its cell will show
// it: the number of the shortest text of the nearest float (0.123456789 is stored as 0.12345679,
// 0.1 as 0.1). Throws DbError naming the value and the column for anything else, which the
// database would otherwise store rounded, cut, wrapped or as infinity.
QVariant ColumnNumber(const ColumnInfo& column, const QString& text);

// The yes or no of a text (blanks around it allowed): the words True, Yes and On, False, No and
// Off in any letter case, or a number as LocaleNumber reads it, yes when it is not 0. nullopt for
// any other text, the empty text included.
std::optional<bool> YesNoOfText(const QString& text);

// What the user types as a number (grid cells, the day editor, prompts) and a file holds alike can
// mean two numbers a thousand apart: "1,500" under a locale that groups with "," (or "1.500" where
// "." groups) is one and a half to the reader of files but fifteen hundred to the user who wrote
// it. The message refusing such a typed text (the locale's group separator after one to three
// digits, then exactly three digits and no other mark), saying how to write either number;
// nullopt for any other text, and where the locale groups with a blank or another mark that is never
// read as a decimal one. Files keep their reading (LocaleNumber).
std::optional<QString> AmbiguousTypedNumber(const QString& text);

// The number the user typed in any box, prompt, dialog field, grid cell or filter: LocaleNumber of
// the text, nullopt where AmbiguousTypedNumber refuses it.
std::optional<double> TypedNumber(const QString& text);
// A whole number the user typed, from `lo` to `hi`: a number as TypedNumber reads it ("7" and
// "7.0") whose value is whole and in range; nullopt for any other text ("4O", "7,5", "2e9") and for
// a grouped one ("1,000" where "," separates thousands).
std::optional<long long> TypedWhole(QStringView text, long long lo, long long hi);

// The order of day and month in the numeric dates of one file or paste whose year comes last, or
// (YearFirst) dates whose year of two digits comes first, then the month and the day, as a series
// of days shows them where this machine would take the year for a day or a month.
enum class DateOrder { Machine, DayFirst, MonthFirst, YearFirst };

// How a year of two digits is read: what the user types and what the program proposes is taken in
// the century nearest today (a case of 2031 typed "1/1/31" starts in 2031); what a file or paste of
// measured data holds is never later than this year ("1/15/61" of a climate series is 1961).
enum class TwoDigitYears { NearestCentury, NotInTheFuture };

// How the dates of one text are read, decided by whoever reads it and passed with it: the order of
// day and month its dates tell, and the rule of its two-digit years. The default reads what the
// user types.
struct DateReading {
  DateOrder order = DateOrder::Machine;
  TwoDigitYears years = TwoDigitYears::NearestCentury;
};
// The reading of the dates of measured data (meter, logger and climate files and pastes).
inline DateReading MeasuredDates(DateOrder order = DateOrder::Machine) {
  return {order, TwoDigitYears::NotInTheFuture};
}

// How a date of three numeric parts with the year last is written: its separator and the digits of
// its year. Files of one command written alike share one answer to the question of their order.
struct DateForm {
  QChar separator;
  int yearDigits = 0;
  bool operator==(const DateForm&) const = default;
};

// Whether the dates of a text are the days of meters or stations, each line a day or a time of one
// (metered files, climate series and their pastes), or dates that need not follow each other (end
// dates of a register, holidays, the starts of analyses).
enum class DateSeries { None, Days };

// The numeric dates of a whole file or paste, gathered before any of its days is laid out: a day
// above 12 tells which part is the day. Every text given is searched for dates of three numeric
// parts with the year last (a cell, or a whole line of a file); a time of day written after a date
// ("01.02.2026 01.15.00") is no date, and neither is a date written year first. The days of a
// series (DateSeries::Days) tell it too where every day is from 1 to 12: read in their own order a
// meter's days follow each other one day apart, read in the other they lie a month apart.
class DateOrderScan {
 public:
  explicit DateOrderScan(DateSeries series = DateSeries::None);
  void Add(QStringView text, qint64 line);
  void Add(std::string_view bytes, qint64 line);

  // The order the dates tell, nullopt where none does.
  std::optional<DateOrder> Told() const { return told_; }
  // How the first date that told it is written.
  const DateForm& ToldForm() const { return toldForm_; }
  // The order in which more steps from one date of the series to the next, written alike, are one
  // day than in any other: where the first part moves by one while the others stay, the day comes
  // first; the second, the month first; the last, the year comes first (never DateOrder::Machine).
  // nullopt where no order has more, and for dates that are no series.
  std::optional<DateOrder> SeriesTells() const;
  // Whether a date with no part above 12 was met, and how the first such date is written.
  bool Undecided() const { return undecided_; }
  const DateForm& UndecidedForm() const { return undecidedForm_; }
  // A line whose dates tell the other order than earlier lines (0 for none).
  qint64 DisagreeingLine() const { return disagreeing_; }
  // Whether a date with no part above 12 was met that is not written in one of this machine's own
  // forms (the separator, padding, year digits and order of parts of its short date, with its own
  // year or four digits), and the first such date's text and form.
  bool ForeignUndecided() const { return !foreign_.isEmpty(); }
  const QString& ForeignDate() const { return foreign_; }
  const DateForm& ForeignForm() const { return foreignForm_; }

  // A date found in a text (for the scanner), or a date whose parts a reader of a fixed layout
  // gathered: its first two parts, its year as written, the form it is written in and whether this
  // machine writes it so.
  void Found(int first, int second, int year, const DateForm& form, bool machineForm, qint64 line, const QString& text);
  // A date written as this machine writes its own, a year of two digits first: it tells no order by
  // its digits, but its series may show that its first part steps as a day does.
  void FoundYearFirst(int year, int month, int day, const DateForm& form);

  // This machine's own form of a date with the year last (its short date's separator, and the
  // widths of its first two parts: 2 where it pads, 1 where it does not; the digits of its year).
  struct MachineForm {
    QChar separator;
    int firstWidth = 0;
    int secondWidth = 0;
    int yearDigits = 0;
    bool yearLast = false;
    bool yearFirst = false;  // a short date with the year first: its dates tell no order
    bool monthFirst = false;
  };
  const MachineForm& Machine() const { return machine_; }

 private:
  void Step(int first, int second, int third, const DateForm& form);
  // The last date of the series met, to step from: its parts as written.
  struct SeriesDate {
    int first = 0;
    int second = 0;
    int third = -1;
    DateForm form;
  };
  MachineForm machine_;
  QString zero_;  // this machine's digit zero where it is not 0, else empty
  DateSeries series_ = DateSeries::None;
  std::optional<DateOrder> told_;
  DateForm toldForm_;
  qint64 disagreeing_ = 0;
  QString foreign_;
  DateForm foreignForm_;
  bool undecided_ = false;
  DateForm undecidedForm_;
  SeriesDate last_;
  int dayFirstSteps_ = 0;    // steps of one day with the day first
  int monthFirstSteps_ = 0;  // with the month first
  int yearFirstSteps_ = 0;   // and with the year first
};

// The order a file's dates are read in, decided from its scan. Days of a series written with a year
// of two digits first are read so; else a day above 12 decides it; where lines disagree, `refusal`
// names the line. Where every undecided date is written in one of this machine's own forms, the
// series of its days decides (this machine's order where they follow each other in it, so that what
// this machine wrote is never asked about), else the machine's order holds as it always has (dates
// of another locale written exactly alike that are no series cannot be told from them). Dates of
// another form whose order no day above 12 tells are asked about, and Cancel refuses the file ("The
// order of day and month ...").
struct DateOrderDecision {
  DateOrder order = DateOrder::Machine;
  QString refusal;       // empty when the file can be read
  qint64 line = 0;       // the line refused, 0 for the whole file
};
DateOrderDecision DecideDateOrder(const DateOrderScan& scan, Prompter& prompter);
// What can be decided without asking, for checking a text before its import asks: the refusal of
// disagreeing lines, the order told by a day above 12 or by the series, else the machine's order;
// `undecided` where the import would ask (every date of the text then is a day in either order).
DateOrderDecision CheckDateOrder(const DateOrderScan& scan, bool* undecided = nullptr);

// The orders of the files of one command, which holds this value from its first file to its last:
// a file whose own dates tell nothing (no day above 12, no series of days in this machine's form)
// takes the order that a day above 12 in another file of the command written in the same form tells,
// this machine's own form too; a file in this machine's form, else the order the series of days of
// another such file tells. Where none does, this machine's form keeps its order and the user is asked
// once for all the command's files of any other form.
class DateOrderAnswers {
 public:
  // What a file of the command tells, learnt before any of them is read.
  void Learn(const DateOrderScan& scan);
  // The order of one file's dates (DecideDateOrder, asking at most once per form of dates).
  DateOrderDecision Decide(const DateOrderScan& scan, Prompter& prompter);

 private:
  struct Known {
    DateForm form;
    DateOrder order = DateOrder::Machine;
    bool refused = false;  // the user cancelled: no file of the form is read
  };
  // The orders files of one form tell, and the forms whose files tell both.
  struct Told {
    std::vector<Known> orders;
    std::vector<DateForm> mixed;
    void Note(const DateForm& form, DateOrder order);
    std::optional<DateOrder> Of(const DateForm& form) const;
  };
  static const Known* Find(const std::vector<Known>& list, const DateForm& form);
  Told byDays_;                  // by the files' own days above 12
  Told bySeries_;                // by the series of their days
  std::vector<Known> answered_;  // by the user
};

// A year of two digits as the user reads it: in the century nearest today.
int NearestCenturyYear(int twoDigits);
// A year of two digits of measured data: the latest year with those digits that is not later than
// this year.
int NotInTheFutureYear(int twoDigits);
// A year of two digits read by `years`.
int TwoDigitYear(int twoDigits, TwoDigitYears years);

// A date for a table text file or a grid: the locale's short date with a four-digit year, and the
// time as HH:mm:ss after a blank when it is not midnight. The date-time is taken as wall clock.
QString LocaleDateText(const QDateTime& value);

// The date (and time) of a text; nullopt when the text is no date. Read are: three numeric parts
// separated by "/", "." or "-" (year first when it has four digits, else in the order of the
// locale's short date), optionally followed by a blank or "T" and a time of day (an hour, with
// optional minutes and seconds after ":" or ".", and an optional AM/PM); then the locale's short and
// long date notations, and the locale's general date with its time as this machine writes it (its
// own digits, marks and words). A first part of one or two digits is a year only where the locale's
// short date puts the year first and the text uses its separator; `reading` gives the order of day
// and month of dates with the year last where the text's file tells another than the locale's (or
// that a year of two digits comes first), which also holds for a date read in the locale's
// notations of numbers alone, and the rule of two-digit years; a file's year written last has two
// digits or four. The result is a wall clock date-time (WallClock).
std::optional<QDateTime> LocaleDate(const QString& text, const DateReading& reading = {});

// The stored form of a date read with LocaleDate: "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" when it
// has a time of day; nullopt when the text is no date.
std::optional<QString> StoredDate(const QString& text, const DateReading& reading = {});

}  // namespace kw::session
