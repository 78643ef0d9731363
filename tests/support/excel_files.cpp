/*
 * Builds the binary and zip files that the import tests read: BIFF records, a compound file
 * holding one stream, and minimal xlsx packages. CompoundFileBytes lays out a 512-byte header, the
 * allocation table, one directory sector, a small-sector table when needed, and then the data.
 * Streams under 4096 bytes go into a small-sector stream of 64-byte pieces that the root entry
 * holds. WriteTwoColumnWorkbook formats cell rows for WriteSheetWorkbook, which wraps them in a
 * single sheet and writes the package parts through WriteZipFile.
 */
#include "excel_files.h"

#include <minizip/zip.h>

#include <QFile>

namespace kw::test {

QByteArray BiffRecord(quint16 type, const QByteArray& data) {
  // The type and the data length, packed by LittleEndian as two 16-bit values, come before the
  // data, so 10 bytes of data give a 14-byte record.
  return LittleEndian<quint16, quint16>(type, static_cast<quint16>(data.size())) + data;
}

QByteArray CompoundFileBytes(const QString& streamName, const QByteArray& stream, bool shortLastSector) {
  constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;
  constexpr qsizetype kSector = 512;
  const bool small = stream.size() < 4096;
  auto put32 = [](QByteArray& to, qsizetype at, quint32 value) { qToLittleEndian(value, to.data() + at); };
  auto put16 = [](QByteArray& to, qsizetype at, quint16 value) { qToLittleEndian(value, to.data() + at); };

  // The stream itself, or the small-sector stream holding it, in whole sectors.
  QByteArray data = stream;
  // Padded to whole 64-byte small sectors: 100 bytes become 128, and 5000 bytes become 5056.
  data.append(QByteArray((64 - data.size() % 64) % 64, '\0'));
  // The length that counts as content: the 64-padded mini stream when small (128 for 100 bytes),
  // or the raw stream otherwise (5000).
  const qsizetype unpadded = small ? data.size() : stream.size();
  // Rounded up to whole 512-byte sectors: 128 bytes take 1 sector, and 5056 bytes take 10 (5120
  // bytes).
  const auto dataSectors = static_cast<quint32>((data.size() + kSector - 1) / kSector);
  data.append(QByteArray(dataSectors * kSector - data.size(), '\0'));

  // Sectors: the allocation table, the directory, the small-sector table if needed, the data.
  const quint32 fixed = 1 + (small ? 1 : 0) + dataSectors;
  quint32 fatSectors = 1;
  while (fatSectors * (kSector / 4) < fatSectors + fixed) ++fatSectors;
  // The header has 109 slots for allocation sector numbers, filled below, so the table may not
  // grow past them.
  Q_ASSERT(fatSectors <= 109);
  const quint32 directory = fatSectors;
  const quint32 miniFatSector = fatSectors + 1;
  // For a 100-byte stream: allocation sector 0, directory 1, small-sector table 2, data from 3.
  const quint32 firstData = fatSectors + 1 + (small ? 1 : 0);

  QByteArray header(kSector, '\0');
  header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
  put16(header, 0x18, 0x3E);
  put16(header, 0x1A, 3);
  put16(header, 0x1C, 0xFFFE);
  put16(header, 0x1E, 9);
  put16(header, 0x20, 6);
  put32(header, 0x2C, fatSectors);
  put32(header, 0x30, directory);
  put32(header, 0x38, 4096);
  put32(header, 0x3C, small ? miniFatSector : kEnd);
  put32(header, 0x40, small ? 1 : 0);
  put32(header, 0x44, kEnd);
  // The header slots list allocation sectors 0 to fatSectors − 1, and the rest are marked free.
  for (quint32 i = 0; i < 109; ++i) put32(header, 0x4C + 4 * i, i < fatSectors ? i : kFree);

  QByteArray fat(fatSectors * kSector, '\xFF');
  // The allocation sectors mark themselves, and the directory and small-sector table are
  // single-sector chains. The data sectors chain in order and the last one ends the chain: for
  // 5000 bytes, sector 2 points to 3 and so on up to 11, which ends.
  for (quint32 i = 0; i < fatSectors; ++i) put32(fat, 4 * i, kFatSector);
  put32(fat, 4 * directory, kEnd);
  if (small) put32(fat, 4 * miniFatSector, kEnd);
  for (quint32 i = 0; i < dataSectors; ++i) {
    put32(fat, 4 * (firstData + i), i + 1 < dataSectors ? firstData + i + 1 : kEnd);
  }

  QByteArray entries(kSector, '\0');
  auto entry = [&](int index, const QString& name, char type, quint32 start, quint32 size, quint32 child) {
    // Entries are 128 bytes, four to a sector. The name is stored as UTF-16 code units, and its
    // recorded byte length counts a terminator, so "Root Entry" records 22.
    const qsizetype at = index * 128;
    for (int i = 0; i < name.size(); ++i) put16(entries, at + 2 * i, name[i].unicode());
    put16(entries, at + 0x40, static_cast<quint16>((name.size() + 1) * 2));
    entries[at + 0x42] = type;
    entries[at + 0x43] = 1;
    put32(entries, at + 0x44, kFree);
    put32(entries, at + 0x48, kFree);
    put32(entries, at + 0x4C, child);
    put32(entries, at + 0x74, start);
    put32(entries, at + 0x78, size);
  };
  // When small, the root entry owns the mini stream from firstData with its padded length, and the
  // stream entry starts at mini sector 0. Otherwise the root has no data and the stream starts at
  // firstData.
  entry(0, "Root Entry", 5, small ? firstData : kEnd, small ? static_cast<quint32>(unpadded) : 0, 1);
  entry(1, streamName, 2, small ? 0 : firstData, static_cast<quint32>(stream.size()), kFree);
  // Entries 2 and 3 stay empty slots, with their links set to kFree.
  for (int i = 2; i < 4; ++i) {
    put32(entries, i * 128 + 0x44, kFree);
    put32(entries, i * 128 + 0x48, kFree);
    put32(entries, i * 128 + 0x4C, kFree);
  }

  QByteArray file = header + fat + entries;
  if (small) {
    QByteArray miniFat(kSector, '\xFF');
    const int miniSectors = static_cast<int>((stream.size() + 63) / 64);
    // Mini sectors chain in order: 100 bytes take two, with 0 pointing to 1 and 1 ending the
    // chain.
    for (int i = 0; i < miniSectors; ++i) put32(miniFat, 4 * i, i + 1 < miniSectors ? i + 1 : kEnd);
    file += miniFat;
  }
  file += data;
  // Cuts the padding after the content so that the file ends inside its last sector: 384 bytes are
  // cut for a 100-byte stream (512 − 128), and 120 for 5000 bytes.
  if (shortLastSector) file.chop(data.size() - unpadded);
  return file;
}

bool WriteZipFile(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& parts, bool deflate) {
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const auto& [name, bytes] : parts) {
    zip_fileinfo info{};
    // ok short-circuits, so once a part fails the later parts are not written, but the archive is
    // still closed. With deflate false, parts are stored with method 0 and level 0.
    ok = ok &&
         zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, deflate ? Z_DEFLATED : 0,
                               deflate ? Z_DEFAULT_COMPRESSION : 0, 0) == ZIP_OK &&
         zipWriteInFileInZip(zip, bytes.constData(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
         zipCloseFileInZip(zip) == ZIP_OK;
  }
  // True only when closing and every part succeeded.
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool WriteTwoColumnWorkbook(const QString& path, const std::vector<std::pair<double, double>>& rows, int firstRow) {
  QByteArray sheetRows;
  int r = firstRow;
  for (const auto& [a, b] : rows) {
    // Column A gets 10 fixed decimals and column B 17 significant digits, with rows numbered from
    // firstRow. For example, firstRow 2 and (1.5, 0.1) give A2 1.5000000000 and B2
    // 0.10000000000000001.
    sheetRows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%2</v></c><c r=\"B%1\"><v>%3</v></c></row>")
                     .arg(r++)
                     .arg(a, 0, 'f', 10)
                     .arg(b, 0, 'g', 17)
                     .toUtf8();
  }
  return WriteSheetWorkbook(path, sheetRows);
}

bool WriteSheetWorkbook(const QString& path, const QByteArray& sheetRows) {
  const QByteArray sheet =
      "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<sheetData>" +
      sheetRows + "</sheetData></worksheet>";
  // Five parts: the content types, a root relationship to xl/workbook.xml, the workbook naming one
  // sheet S, that workbook's relationship to worksheets/sheet1.xml, and the sheet itself.
  return WriteZipFile(
      path, {{"[Content_Types].xml",
              "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
             {"_rels/.rels",
              "<?xml version=\"1.0\"?><Relationships "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
             {"xl/workbook.xml",
              "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
              "name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
             {"xl/_rels/workbook.xml.rels",
              "<?xml version=\"1.0\"?><Relationships "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
             {"xl/worksheets/sheet1.xml", sheet}});
}

QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives an empty array, the same as an empty file.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // False when the file cannot be opened or fewer bytes were written than given.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace kw::test
