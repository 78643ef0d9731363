#pragma once
// The reader of a worksheet of daily temperatures: from `firstRow` on, one day a row, the station
// in column A (an empty A cell ends the rows), the date in B and the temperature in C.

#include "common/excel_workbook.h"
#include "reference/climate_import_rows.h"
#include "session/locale_text.h"

namespace kw::reference {

// A station that is a number of 10000 or more is divided by ten (18700 gives 1870); any other is
// taken as written. The date is a date cell, a serial date number or a text in the user's date
// format, read as `dates` (the order of day and month all the sheet's dates tell); the temperature
// a number, or a number as text with "," or "." as decimal mark. A row whose temperature cell is
// empty gives a day without a temperature (-100: none was measured). A row whose date or
// temperature cannot be read stops the reading, naming the row. The fault's line is the row's
// number.
ClimateReading LesExcelTempdata(const common::ExcelRange& sheet, int firstRow = 2,
                                const session::DateReading& dates = session::MeasuredDates());

}  // namespace kw::reference
