#pragma once
// Reading Excel workbooks without Excel: Office Open XML workbooks (.xlsx, a zip archive of XML
// parts), Excel 5 to 2003 workbooks (.xls, BIFF records in a compound file) and the bare record
// streams of Excel 2, 3 and 4. The format is chosen by the file's content, not by its extension.
//
// Opening a workbook reads the cells of its first worksheet into memory and closes the file at
// once: nothing stays open, there is nothing to close afterwards and no other program is involved.

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kw::common {

// A workbook that cannot be read: a missing file, a file that is not a workbook, a damaged or
// incomplete file, a workbook protected by a password. what() is the text shown to the user,
// "Cannot read the workbook <path>: <reason>"; reason() is the part after the colon.
class ExcelError : public std::runtime_error {
 public:
  ExcelError(const QString& path, const QString& reason);
  QString description() const { return QString::fromStdString(what()); }
  const QString& path() const { return path_; }
  const QString& reason() const { return reason_; }

 private:
  QString path_;
  QString reason_;
};

// Formula: a formula cell that the workbook holds without a saved result (as programs that write
// workbooks without calculating them save it); its text is "=" and the formula.
enum class ExcelCellType { Empty, Number, Text, DateTime, Boolean, Error, Formula };

// One cell's value as the workbook stores it. A formula cell holds the result that was saved with
// the workbook (formulas are not recalculated), or is a Formula cell when none was saved.
struct ExcelCell {
  ExcelCellType type = ExcelCellType::Empty;
  double number = 0;   // Number; Boolean as 1 or 0
  QString text;        // Text; Error: the error as Excel shows it ("#N/A", "#DIV/0!", ...); Formula
                       // "=" and the formula
  QDateTime dateTime;  // DateTime: day and time as written in the cell, with the time zone UTC so that no
                       // time-zone or daylight-saving rule shifts it; a time without a day lies on
                       // the zero date, 30 December 1899

  bool IsEmpty() const { return type == ExcelCellType::Empty; }
  // The value as text: a number with up to 15 significant digits and "." as decimal mark
  // ("18700", "-3.4"), a date as "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", a boolean as "TRUE" or
  // "FALSE", an error as its text, an empty cell as "".
  QString Text() const;
};

// The cells of one worksheet, addressed as Excel numbers them: rows and columns from 1, so that
// cell (1, 1) is A1. Any cell outside the used range reads as empty.
class ExcelRange {
 public:
  const ExcelCell& Cell(int row, int column) const;
  // A cell by its reference such as "B12" or "AB3" (letters in either case). Throws
  // std::invalid_argument for a text that is not a cell reference.
  const ExcelCell& Cell(const QString& reference) const;

  // The cell as a date and time: a date cell's value, or a number taken as a serial date of the
  // workbook's date system. Nothing for any other cell (text is for the caller to parse in the
  // user's date format) or for a number that is no valid date.
  std::optional<QDateTime> DateTimeAt(int row, int column) const;

  // The used range: the last row and the last column that hold a non-empty cell (0 when the sheet
  // is empty).
  int LastRow() const { return lastRow_; }
  int LastColumn() const { return lastColumn_; }

  // True when the workbook counts its serial dates from 1 January 1904 instead of 1900.
  bool Uses1904Dates() const { return date1904_; }

  // For the readers (and for tests that need a range without a file). Empty cells are not stored.
  void SetCell(int row, int column, ExcelCell cell);
  void SetUses1904Dates(bool on) { date1904_ = on; }

 private:
  // Whether a row's array may grow by the given number of places: the places of all arrays stay
  // within a few times the cells stored, so that a file of scattered cells cannot take more memory
  // than its size warrants.
  bool MayGrow(qsizetype places) const;

  std::vector<std::vector<ExcelCell>> rows_;            // rows_[row - 1][column - 1], each row as long as its last cell
  std::map<std::pair<int, int>, ExcelCell> scattered_;  // by row and column: cells far beyond their row's array
  qsizetype cells_ = 0;                                 // non-empty cells stored
  qsizetype places_ = 0;                                // places reserved in the rows' arrays
  int lastRow_ = 0;
  int lastColumn_ = 0;
  bool date1904_ = false;
};

// The refusal of a cell that a reader takes a value from (its reference such as "C12" given) when
// it holds a formula saved without its result: the value is unknown, never 0 nor missing.
// nullopt for any other cell.
std::optional<QString> FormulaWithoutResult(const ExcelCell& cell, const QString& reference);

// An opened workbook: where it came from, the name of its first worksheet and that sheet's cells.
struct ExcelWorkbook {
  QString path;
  QString sheetName;
  ExcelRange firstSheet;
};

// Opens the workbook at the path (.xls or .xlsx, told apart by content) and reads its first
// worksheet, the first sheet in the workbook's order that holds cells (chart sheets are passed over,
// hidden sheets are not). Throws ExcelError when the file cannot be read.
ExcelWorkbook OpenExcelWorkbook(const QString& path);

// Excel's largest sheet.
inline constexpr int kExcelMaxRows = 1048576;
inline constexpr int kExcelMaxColumns = 16384;

// The row and column of a reference such as "AB12" (nothing when the text is not a reference or
// lies outside Excel's largest sheet). "$" signs are allowed, as in "$B$3".
struct ExcelCellPosition {
  int row = 0;
  int column = 0;
};
std::optional<ExcelCellPosition> ParseExcelCellReference(QStringView reference);

// The day and time of an Excel serial date. In the 1900 system day 1 is 1 January 1900 and Excel
// counts a 29 February 1900 that never was (day 60): days 1 to 59 are read as the calendar dates
// they show, day 60 is no date, and from day 61 (1 March 1900) on the count is exact. A value below
// 1 is a time of day on the zero date, 30 December 1899. In the 1904 system day 0 is 1 January 1904.
// Invalid for a negative value, for day 60 of the 1900 system and beyond the year 9999.
QDateTime ExcelSerialToDateTime(double serial, bool date1904);

// True when a number format shows a date or time: one of Excel's built-in date and time formats by
// id, or a format code whose first section holds a day, month, year, hour or second part outside
// quoted text, escapes and bracketed colours, conditions and locales ("[h]" elapsed hours counts).
// An id with a code of the workbook's own is judged by that code.
bool IsExcelDateFormat(int formatId, const std::optional<QString>& formatCode);

}  // namespace kw::common
