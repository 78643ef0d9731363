#pragma once
// The readers behind OpenExcelWorkbook, one per file format. Each reads the first worksheet of the
// workbook at the path and throws ExcelError when it cannot.

#include <QByteArray>
#include <QString>

#include "common/excel_workbook.h"

namespace kw::common::excel {

// Office Open XML (.xlsx): a zip archive of XML parts.
ExcelWorkbook ReadXlsxWorkbook(const QString& path);
// Excel 5 to 2003 (.xls): BIFF5 or BIFF8 records in a compound file, whose bytes are given.
ExcelWorkbook ReadCompoundWorkbook(const QString& path, const QByteArray& file);
// Excel 2 to 4 worksheets: a bare BIFF2 to BIFF4 record stream.
ExcelWorkbook ReadLegacyWorkbook(const QString& path);

// "the workbook is damaged (<detail>)"
QString DamagedReason(const QString& detail);
// The text Excel shows for an error value by its code (0x07 "#DIV/0!", 0x2A "#N/A", ...).
QString ExcelErrorText(int code);
// The cell of a number shown in the given format: a date cell when the format shows dates and the
// number is a valid serial date, a number cell otherwise.
ExcelCell NumberCell(double number, bool dateFormat, bool date1904);

}  // namespace kw::common::excel
