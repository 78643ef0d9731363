#pragma once
// Writers of workbook files for the tests and benchmarks of the workbook reader: .xls files record
// by record in a compound file, .xlsx files part by part in a zip archive.

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <utility>
#include <vector>

namespace kw::test {

// The values' bytes, little-endian, one after another.
template <typename... Values>
QByteArray LittleEndian(Values... values) {
  QByteArray bytes;
  (
      [&bytes](auto value) {
        char little[sizeof value];
        qToLittleEndian(value, little);
        bytes.append(little, sizeof value);
      }(values),
      ...);
  return bytes;
}

// A BIFF record: its type, its length and its data.
QByteArray BiffRecord(quint16 type, const QByteArray& data);

// A compound file holding one stream, with 512-byte sectors. A stream under 4096 bytes goes to the
// small-sector stream of the root entry, as Excel 5 workbooks of a few cells do. With
// shortLastSector the file ends where the stream's data ends instead of at a whole sector.
QByteArray CompoundFileBytes(const QString& streamName, const QByteArray& stream, bool shortLastSector = false);

// Writes a zip archive of the named parts, deflated or stored as they are; false when it cannot be
// written.
bool WriteZipFile(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& parts,
                  bool deflate = true);

// Writes an .xlsx workbook of one sheet whose row `firstRow` + i holds the numbers rows[i].first
// in column A and rows[i].second in column B; false when it cannot be written.
bool WriteTwoColumnWorkbook(const QString& path, const std::vector<std::pair<double, double>>& rows, int firstRow);

// Writes an .xlsx workbook of one sheet whose <sheetData> holds `sheetRows` (<row> elements as a
// workbook writer saves them); false when it cannot be written.
bool WriteSheetWorkbook(const QString& path, const QByteArray& sheetRows);

QByteArray ReadFileBytes(const QString& path);
bool WriteFileBytes(const QString& path, const QByteArray& bytes);

}  // namespace kw::test
