/*
 * Reads the day rows of a worksheet into a ClimateReading, from firstRow down to the first row
 * whose column A is blank. Column A holds the station, B the date and C the temperature. Each row
 * is checked in a fixed order: formulas without a result, an error in A, a station too long, a
 * missing or unreadable date, and a temperature that is not a number or lies outside the rule. The
 * first row that fails ends the reading with a fault quoting its three cells. A row with an empty
 * C is kept as a day without a temperature.
 */
#include "reference/climate_sheet_reader.h"

#include <cmath>

#include "reference/climate_days.h"
#include "session/dates.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::reference {

namespace {

using common::ExcelCell;
using common::ExcelCellType;

// A station number of 10000 or more, also when written as text; nullopt for other stations.
std::optional<qint64> LargeStationNumber(const ExcelCell& cell) {
  std::optional<double> n;
  if (cell.type == ExcelCellType::Number) n = cell.number;
  if (cell.type == ExcelCellType::Text) n = FieldNumber(cell.text);
  // Anything below 10000 or above 1e15 is refused, so the cast always fits in qint64. A cell of
  // another type also gives nullopt.
  if (!n || *n < 10000 || *n > 1e15) return std::nullopt;
  return static_cast<qint64>(*n);
}

ImportFault RowFault(int row, const QString& description, const ExcelCell& a, const ExcelCell& b, const ExcelCell& c) {
  return {row, QStringLiteral("error reading climate data from excel file: Row %1: ").arg(row) + description +
                   QStringLiteral("\nData: ") + a.Text() + QLatin1Char('\t') + b.Text() + QLatin1Char('\t') + c.Text() +
                   QStringLiteral("\n All updates from the import are canceled.")};
}

}  // namespace

ClimateReading LesExcelTempdata(const common::ExcelRange& sheet, int firstRow, const session::DateReading& dates) {
  ClimateReading out;
  for (int row = firstRow;; ++row) {
    const ExcelCell& a = sheet.Cell(row, 1);
    const ExcelCell& b = sheet.Cell(row, 2);
    const ExcelCell& c = sheet.Cell(row, 3);
    // Cell names such as "B7" are used both in the messages and for the formula check.
    const QString cellA = QStringLiteral("A%1").arg(row), cellB = QStringLiteral("B%1").arg(row),
                  cellC = QStringLiteral("C%1").arg(row);
    // The end test comes before every check, so a blank A ends the sheet even when B and C hold
    // values.
    if (session::TrimBlanks(a.Text()).isEmpty()) break;
    // All three cells are checked for a formula without a result before any value is read, so that
    // fault is the one reported first.
    for (const auto& [cell, reference] : {std::pair(&a, cellA), std::pair(&b, cellB), std::pair(&c, cellC)}) {
      if (const std::optional<QString> formula = common::FormulaWithoutResult(*cell, reference)) {
        out.fault = RowFault(row, *formula, a, b, c);
        return out;
      }
    }
    if (a.type == ExcelCellType::Error) {
      out.fault = RowFault(row, cellA + QStringLiteral(" holds no station."), a, b, c);
      return out;
    }
    const auto number = LargeStationNumber(a);
    // Example: 18700, as a number or as text, becomes "1870"; a smaller id keeps its trimmed text.
    const QString station = number ? QString::number(FourDigitStation(*number)) : session::TrimBlanks(a.Text());
    if (!StorableStation(station)) {
      out.fault = RowFault(row, cellA + QStringLiteral(" holds a station id that is too long."), a, b, c);
      return out;
    }

    // ZeroDate stands for "no date found". Text dates are read with the order decided beforehand,
    // and other cells through the sheet's date reading.
    QDate date = session::ZeroDate;
    if (b.type == ExcelCellType::Text) {
      if (const auto d = session::LocaleDate(b.text, dates)) date = d->date();
    } else if (const auto d = sheet.DateTimeAt(row, 2)) {
      date = d->date();
    }
    if (date == session::ZeroDate || !date.isValid()) {
      // The message tells an empty cell apart from one holding something that is not a date.
      const QString why = b.IsEmpty() ? QStringLiteral("the date cell %1 is empty.").arg(cellB)
                                      : QStringLiteral("%1 holds no date.").arg(cellB);
      out.fault = RowFault(row, why, a, b, c);
      return out;
    }

    // A day without a value in C was not measured: it is stored as a day without a temperature, as
    // in a day text file.
    if (c.IsEmpty() || (c.type == ExcelCellType::Text && session::TrimBlanks(c.text).isEmpty())) {
      out.days.Add(out.days.Station(station), date, kMissingDayTemperature);
      ++out.lines;
      continue;
    }
    std::optional<double> temperature;
    if (c.type == ExcelCellType::Number) temperature = c.number;
    // A text temperature accepts either "," or "." as its decimal mark.
    if (c.type == ExcelCellType::Text) temperature = FieldNumber(c.text);
    if (!temperature) {
      out.fault = RowFault(row, cellC + QStringLiteral(" holds no number."), a, b, c);
      return out;
    }
    if (!StorableTemperature(*temperature)) {
      out.fault = RowFault(row, cellC + QStringLiteral(" holds a temperature outside -100 to 150."), a, b, c);
      return out;
    }
    // The value is narrowed to float here and rounded to one decimal only when it is stored.
    out.days.Add(out.days.Station(station), date, static_cast<float>(*temperature));
    ++out.lines;
  }
  return out;
}

}  // namespace kw::reference
