// The .xls readers. Workbooks of Excel 5 to 2003 (BIFF5 and BIFF8 records in a compound file) are
// read here, container and records both, because the cells that formulas compute must be read with
// their saved results: freexl passes formula cells over as empty. freexl still reads the bare record
// streams of Excel 2 to 4 worksheets, which hold no formula results it would lose.

#include <freexl.h>

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QtEndian>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "common/excel_readers.h"

namespace kw::common::excel {
namespace {

[[noreturn]] void Damaged(const QString& path, const QString& detail) { throw ExcelError(path, DamagedReason(detail)); }

quint16 U16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 U32(const char* p) { return qFromLittleEndian<quint32>(p); }

// ---- the compound file ----

constexpr quint32 kEndOfChain = 0xFFFFFFFE;

class CompoundFile {
 public:
  CompoundFile(const QString& path, const QByteArray& bytes) : path_(path), bytes_(bytes) {
    if (bytes_.size() < 512) Damaged(path_, QStringLiteral("the file is incomplete"));
    const char* header = bytes_.constData();
    const quint16 sectorShift = U16(header + 0x1E);
    const quint16 miniShift = U16(header + 0x20);
    if ((sectorShift != 9 && sectorShift != 12) || miniShift != 6) {
      Damaged(path_, QStringLiteral("unknown sector size"));
    }
    sectorSize_ = qsizetype{1} << sectorShift;
    miniCutoff_ = U32(header + 0x38);
    directoryStart_ = U32(header + 0x30);
    miniFatStart_ = U32(header + 0x3C);
    sectorCount_ = (bytes_.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_;

    // The FAT sectors are listed in the header (109) and in a chain of further list sectors.
    std::vector<quint32> fatSectors;
    const quint32 fatCount = U32(header + 0x2C);
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i) fatSectors.push_back(U32(header + 0x4C + 4 * i));
    quint32 listSector = U32(header + 0x44);
    for (qsizetype guard = 0; fatSectors.size() < fatCount && listSector < kEndOfChain; ++guard) {
      if (guard > sectorCount_) Damaged(path_, QStringLiteral("the sector table loops"));
      const char* list = Sector(listSector);
      const qsizetype perSector = sectorSize_ / 4 - 1;
      for (qsizetype i = 0; i < perSector && fatSectors.size() < fatCount; ++i) fatSectors.push_back(U32(list + 4 * i));
      listSector = U32(list + 4 * perSector);
    }
    for (quint32 sector : fatSectors) {
      const char* entries = Sector(sector);
      for (qsizetype i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(U32(entries + 4 * i));
    }
  }

  // The named stream, nothing when the file has none. Names ignore letter case.
  std::optional<QByteArray> Stream(const QString& name) {
    if (directory_.isEmpty()) directory_ = Chain(directoryStart_, -1);
    for (qsizetype at = 0; at + 128 <= directory_.size(); at += 128) {
      const char* entry = directory_.constData() + at;
      const int nameBytes = std::min<int>(U16(entry + 0x40), 64);
      const QString entryName =
          QString::fromUtf16(reinterpret_cast<const char16_t*>(entry), std::max(nameBytes / 2 - 1, 0));
      const quint32 start = U32(entry + 0x74);
      const qint64 size = U32(entry + 0x78);  // sizes above 4 GiB are no workbook of ours
      if (entry[0x42] == 2 && entryName.compare(name, Qt::CaseInsensitive) == 0) {
        return size < miniCutoff_ ? MiniChain(start, size) : Chain(start, size);
      }
    }
    return std::nullopt;
  }

 private:
  const char* Sector(quint32 sector) const {
    const qsizetype offset = (qsizetype{sector} + 1) * sectorSize_;
    if (sector >= kEndOfChain || offset + sectorSize_ > bytes_.size()) {
      Damaged(path_, QStringLiteral("a sector lies beyond the end of the file"));
    }
    return bytes_.constData() + offset;
  }

  // The sectors of a chain joined, cut to the size (-1: the whole chain).
  QByteArray Chain(quint32 start, qint64 size) const {
    QByteArray data;
    quint32 sector = start;
    for (qsizetype guard = 0; sector != kEndOfChain && (size < 0 || data.size() < size); ++guard) {
      if (guard > sectorCount_ || sector >= fat_.size()) Damaged(path_, QStringLiteral("a sector chain is broken"));
      data.append(Sector(sector), sectorSize_);
      sector = fat_[sector];
    }
    if (size >= 0) {
      if (data.size() < size) Damaged(path_, QStringLiteral("a stream is incomplete"));
      data.truncate(size);
    }
    return data;
  }

  // A small stream, kept in 64-byte sectors inside the root entry's stream.
  QByteArray MiniChain(quint32 start, qint64 size) {
    if (miniStream_.isEmpty()) {
      // The root entry, the first of the directory, holds the stream of small sectors.
      miniStream_ = Chain(U32(directory_.constData() + 0x74), -1);
      const QByteArray table = Chain(miniFatStart_, -1);
      for (qsizetype i = 0; i + 4 <= table.size(); i += 4) miniFat_.push_back(U32(table.constData() + i));
    }
    QByteArray data;
    quint32 sector = start;
    for (qsizetype guard = 0; sector != kEndOfChain && data.size() < size; ++guard) {
      const qsizetype offset = qsizetype{sector} * 64;
      if (guard > static_cast<qsizetype>(miniFat_.size()) || sector >= miniFat_.size() ||
          offset + 64 > miniStream_.size()) {
        Damaged(path_, QStringLiteral("a sector chain is broken"));
      }
      data.append(miniStream_.constData() + offset, 64);
      sector = miniFat_[sector];
    }
    if (data.size() < size) Damaged(path_, QStringLiteral("a stream is incomplete"));
    data.truncate(size);
    return data;
  }

  QString path_;
  QByteArray bytes_;
  qsizetype sectorSize_ = 512;
  qsizetype sectorCount_ = 0;
  qint64 miniCutoff_ = 4096;
  quint32 directoryStart_ = kEndOfChain;
  quint32 miniFatStart_ = kEndOfChain;
  std::vector<quint32> fat_;
  std::vector<quint32> miniFat_;
  QByteArray directory_;
  QByteArray miniStream_;
};

// ---- BIFF records ----

enum Record : quint16 {
  kFormula = 0x0006,
  kEof = 0x000A,
  kDateMode = 0x0022,
  kFilePass = 0x002F,
  kContinue = 0x003C,
  kCodePage = 0x0042,
  kBoundSheet = 0x0085,
  kMulRk = 0x00BD,
  kRString = 0x00D6,
  kXf = 0x00E0,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kNumber = 0x0203,
  kLabel = 0x0204,
  kBoolErr = 0x0205,
  kString = 0x0207,
  kRk = 0x027E,
  kFormat = 0x041E,
  kBof = 0x0809,
};

struct BiffRecord {
  quint16 type = 0;
  QByteArrayView data;
  std::vector<QByteArrayView> continues;  // the CONTINUE records that follow it
};

// Reads the data of a record and its CONTINUE records as one sequence. Text that runs over into a
// CONTINUE record starts there with a new option byte that says how its characters are stored.
class RecordReader {
 public:
  RecordReader(const QString& path, const BiffRecord& record) : path_(path) {
    segments_.push_back(record.data);
    segments_.insert(segments_.end(), record.continues.begin(), record.continues.end());
  }
  quint8 U8() {
    char byte;
    Read(&byte, 1);
    return static_cast<quint8>(byte);
  }
  quint16 U16() {
    char bytes[2];
    Read(bytes, 2);
    return qFromLittleEndian<quint16>(bytes);
  }
  quint32 U32() {
    char bytes[4];
    Read(bytes, 4);
    return qFromLittleEndian<quint32>(bytes);
  }
  void Skip(qint64 count) {
    while (count > 0) {
      NextSegmentIfAtEnd();
      const qint64 step = std::min<qint64>(count, segments_[segment_].size() - position_);
      position_ += step;
      count -= step;
    }
  }
  // Characters of a BIFF8 string: 8-bit (Latin-1) or UTF-16, switching at each CONTINUE record.
  QString Characters(int count, bool wide) {
    QString text;
    text.reserve(count);
    while (count > 0) {
      if (position_ >= segments_[segment_].size()) {
        if (segment_ + 1 >= segments_.size()) Truncated();
        ++segment_;
        position_ = 0;
        wide = (U8() & 1) != 0;
      }
      const QByteArrayView part = segments_[segment_];
      const int width = wide ? 2 : 1;
      const int available = static_cast<int>((part.size() - position_) / width);
      const int take = std::min(count, available);
      if (take == 0) Truncated();
      const char* from = part.data() + position_;
      for (int i = 0; i < take; ++i) {
        text += wide ? QChar(qFromLittleEndian<quint16>(from + 2 * i)) : QChar(static_cast<uchar>(from[i]));
      }
      position_ += qsizetype{take} * width;
      count -= take;
    }
    return text;
  }
  // A BIFF8 string: a 16-bit or 8-bit length, an option byte, the optional counts of formatting runs
  // and of phonetic data, the characters, then the runs and the phonetic data, which are skipped.
  QString UnicodeString(bool shortLength) {
    const int count = shortLength ? U8() : U16();
    const quint8 options = U8();
    const int runs = (options & 0x08) ? U16() : 0;
    const qint64 phonetic = (options & 0x04) ? U32() : 0;
    QString text = Characters(count, (options & 0x01) != 0);
    Skip(qint64{runs} * 4 + phonetic);
    return text;
  }
  QByteArray Bytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    Read(bytes.data(), count);
    return bytes;
  }

 private:
  void NextSegmentIfAtEnd() {
    while (position_ >= segments_[segment_].size()) {
      if (segment_ + 1 >= segments_.size()) Truncated();
      ++segment_;
      position_ = 0;
    }
  }
  void Read(char* to, int count) {
    for (int i = 0; i < count; ++i) {
      NextSegmentIfAtEnd();
      to[i] = segments_[segment_][position_++];
    }
  }
  [[noreturn]] void Truncated() const { Damaged(path_, QStringLiteral("a record ends too early")); }

  QString path_;
  std::vector<QByteArrayView> segments_;
  size_t segment_ = 0;
  qsizetype position_ = 0;
};

// The records of a substream from its BOF record at the offset to its EOF record, each with the
// CONTINUE records that follow it.
std::vector<BiffRecord> Substream(const QString& path, const QByteArray& stream, qsizetype offset) {
  std::vector<BiffRecord> records;
  qsizetype at = offset;
  while (at + 4 <= stream.size()) {
    const quint16 type = U16(stream.constData() + at);
    const quint16 length = U16(stream.constData() + at + 2);
    if (at + 4 + length > stream.size()) Damaged(path, QStringLiteral("a record runs past the end of the stream"));
    const QByteArrayView data(stream.constData() + at + 4, length);
    at += 4 + length;
    if (records.empty() && type != kBof) Damaged(path, QStringLiteral("a sheet does not begin where it should"));
    if (type == kContinue && !records.empty()) {
      records.back().continues.push_back(data);
      continue;
    }
    records.push_back({type, data, {}});
    if (type == kEof) return records;
  }
  return records;  // a stream without its last EOF: what was read stands
}

// The decoder of the 8-bit text of an Excel 5 workbook, by the workbook's code page.
QStringDecoder CodePageDecoder(quint16 codePage) {
  QByteArray name;
  switch (codePage) {
    case 367:
      name = "US-ASCII";
      break;
    case 932:
      name = "Shift_JIS";
      break;
    case 936:
      name = "GBK";
      break;
    case 949:
      name = "windows-949";
      break;
    case 950:
      name = "Big5";
      break;
    case 10000:
    case 32768:
      name = "macintosh";
      break;
    case 32769:
      name = "windows-1252";
      break;
    default:
      name = (codePage >= 1250 && codePage <= 1258) || codePage == 874 ? "windows-" + QByteArray::number(codePage)
                                                                       : "IBM" + QByteArray::number(codePage);
  }
  QStringDecoder decoder(name.constData());
  return decoder.isValid() ? std::move(decoder) : QStringDecoder("windows-1252");
}

class BiffReader {
 public:
  BiffReader(const QString& path, const QByteArray& stream) : path_(path), stream_(stream) {}

  ExcelWorkbook Read() {
    const std::vector<BiffRecord> globals = Substream(path_, stream_, 0);
    if (globals.empty()) Damaged(path_, QStringLiteral("the workbook stream is empty"));
    const quint16 version = globals.front().data.size() >= 2 ? U16(globals.front().data.data()) : 0;
    if (version != 0x0500 && version != 0x0600) {
      throw ExcelError(path_, QStringLiteral("the workbook is in an Excel format that cannot be read"));
    }
    biff8_ = version == 0x0600;
    ExcelWorkbook workbook;
    workbook.path = path_;
    std::optional<quint32> sheetOffset;
    for (const BiffRecord& record : globals) {
      RecordReader in(path_, record);
      switch (record.type) {
        case kFilePass:
          throw ExcelError(path_, QStringLiteral("the workbook is protected by a password"));
        case kCodePage:
          if (!biff8_) decoder_ = CodePageDecoder(in.U16());
          break;
        case kDateMode:
          date1904_ = in.U16() == 1;
          break;
        case kFormat: {
          const int id = in.U16();
          formats_.insert(id, biff8_ ? in.UnicodeString(false) : ByteString(in, in.U8()));
          break;
        }
        case kXf:
          in.U16();
          xfFormats_.push_back(in.U16());
          break;
        case kSst:
          ReadSharedStrings(in);
          break;
        case kBoundSheet: {
          const quint32 offset = in.U32();
          in.U8();  // visibility: hidden sheets count as well
          const quint8 kind = in.U8();
          const QString name = biff8_ ? in.UnicodeString(true) : ByteString(in, in.U8());
          if (kind == 0 && !sheetOffset) {
            sheetOffset = offset;
            workbook.sheetName = name;
          }
          break;
        }
        default:
          break;
      }
    }
    if (!sheetOffset) throw ExcelError(path_, QStringLiteral("the workbook has no worksheet"));
    if (*sheetOffset >= static_cast<quint32>(stream_.size())) {
      Damaged(path_, QStringLiteral("its first worksheet lies beyond the end of the workbook"));
    }
    workbook.firstSheet.SetUses1904Dates(date1904_);
    ReadSheet(Substream(path_, stream_, *sheetOffset), workbook.firstSheet);
    return workbook;
  }

 private:
  QString ByteString(RecordReader& in, int count) { return decoder_.decode(in.Bytes(count)); }
  // The text of a LABEL or STRING record.
  QString LabelText(RecordReader& in) {
    if (biff8_) return in.UnicodeString(false);
    return ByteString(in, in.U16());
  }

  void ReadSharedStrings(RecordReader& in) {
    in.U32();  // references in the workbook
    const quint32 unique = in.U32();
    sharedStrings_.reserve(std::min<quint32>(unique, 1u << 20));
    for (quint32 i = 0; i < unique; ++i) sharedStrings_.push_back(in.UnicodeString(false));
  }

  bool IsDateStyle(int xf) const {
    if (xf < 0 || xf >= static_cast<int>(xfFormats_.size())) return false;
    const int id = xfFormats_[xf];
    const auto code = formats_.constFind(id);
    return IsExcelDateFormat(id, code == formats_.cend() ? std::nullopt : std::optional(*code));
  }

  void Put(ExcelRange& range, int row, int column, ExcelCell cell) {
    if (!cell.IsEmpty()) range.SetCell(row + 1, column + 1, std::move(cell));
  }
  ExcelCell Number(double value, int xf) const { return NumberCell(value, IsDateStyle(xf), date1904_); }
  static double RkNumber(quint32 rk) {
    double value;
    if (rk & 0x02) {
      value = static_cast<qint32>(rk) >> 2;
    } else {
      const quint64 bits = quint64{rk & 0xFFFFFFFCu} << 32;
      std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
  }

  void ReadSheet(const std::vector<BiffRecord>& records, ExcelRange& range) {
    int pendingRow = -1;  // a formula cell whose text result follows in a STRING record
    int pendingColumn = -1;
    for (const BiffRecord& record : records) {
      if (record.type != kNumber && record.type != kRk && record.type != kMulRk && record.type != kLabel &&
          record.type != kRString && record.type != kLabelSst && record.type != kBoolErr && record.type != kFormula &&
          record.type != kString) {
        continue;
      }
      RecordReader in(path_, record);
      if (record.type == kString) {
        if (pendingRow >= 0) Put(range, pendingRow, pendingColumn, Text(LabelText(in)));
        pendingRow = -1;
        continue;
      }
      const int row = in.U16();
      const int column = in.U16();
      pendingRow = -1;
      switch (record.type) {
        case kNumber: {
          const int xf = in.U16();
          const QByteArray bytes = in.Bytes(8);
          Put(range, row, column, Number(std::bit_cast<double>(qFromLittleEndian<quint64>(bytes.constData())), xf));
          break;
        }
        case kRk: {
          const int xf = in.U16();
          Put(range, row, column, Number(RkNumber(in.U32()), xf));
          break;
        }
        case kMulRk: {
          const qsizetype count = (record.data.size() - 6) / 6;
          for (qsizetype i = 0; i < count; ++i) {
            const int xf = in.U16();
            Put(range, row, column + static_cast<int>(i), Number(RkNumber(in.U32()), xf));
          }
          break;
        }
        case kLabel:
        case kRString:
          in.U16();
          Put(range, row, column, Text(LabelText(in)));
          break;
        case kLabelSst: {
          in.U16();
          const quint32 index = in.U32();
          if (index >= sharedStrings_.size()) Damaged(path_, QStringLiteral("a cell names a text that does not exist"));
          Put(range, row, column, Text(sharedStrings_[index]));
          break;
        }
        case kBoolErr: {
          in.U16();
          const quint8 value = in.U8();
          Put(range, row, column, in.U8() ? Error(value) : Boolean(value));
          break;
        }
        case kFormula: {
          const int xf = in.U16();
          const QByteArray result = in.Bytes(8);
          if (static_cast<quint8>(result[6]) != 0xFF || static_cast<quint8>(result[7]) != 0xFF) {
            Put(range, row, column, Number(std::bit_cast<double>(qFromLittleEndian<quint64>(result.constData())), xf));
          } else if (result[0] == 0) {
            pendingRow = row;
            pendingColumn = column;
          } else if (result[0] == 1) {
            Put(range, row, column, Boolean(static_cast<quint8>(result[2])));
          } else if (result[0] == 2) {
            Put(range, row, column, Error(static_cast<quint8>(result[2])));
          }
          // type 3: an empty text, which reads as an empty cell
          break;
        }
        default:
          break;
      }
    }
  }

  static ExcelCell Text(QString text) {
    ExcelCell cell;
    cell.type = ExcelCellType::Text;
    cell.text = std::move(text);
    return cell;
  }
  static ExcelCell Boolean(quint8 value) {
    ExcelCell cell;
    cell.type = ExcelCellType::Boolean;
    cell.number = value != 0 ? 1 : 0;
    return cell;
  }
  static ExcelCell Error(quint8 code) {
    ExcelCell cell;
    cell.type = ExcelCellType::Error;
    cell.text = ExcelErrorText(code);
    return cell;
  }

  QString path_;
  const QByteArray& stream_;
  bool biff8_ = true;
  bool date1904_ = false;
  QStringDecoder decoder_{"windows-1252"};
  QHash<int, QString> formats_;
  std::vector<int> xfFormats_;
  std::vector<QString> sharedStrings_;
};

}  // namespace

ExcelWorkbook ReadCompoundWorkbook(const QString& path, const QByteArray& file) {
  CompoundFile container(path, file);
  std::optional<QByteArray> stream = container.Stream(QStringLiteral("Workbook"));
  if (!stream) stream = container.Stream(QStringLiteral("Book"));
  if (!stream) {
    // An .xlsx protected by a password is a compound file holding the encrypted package.
    if (container.Stream(QStringLiteral("EncryptedPackage"))) {
      throw ExcelError(path, QStringLiteral("the workbook is protected by a password"));
    }
    throw ExcelError(path, QStringLiteral("the file is not an Excel workbook"));
  }
  return BiffReader(path, *stream).Read();
}

ExcelWorkbook ReadLegacyWorkbook(const QString& path) {
  const void* handle = nullptr;
  const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
  const std::unique_ptr<const void, int (*)(const void*)> guard(handle, &freexl_close);
  if (opened != FREEXL_OK) Damaged(path, QStringLiteral("freexl error %1").arg(opened));
  ExcelWorkbook workbook;
  workbook.path = path;
  const char* name = nullptr;
  if (freexl_get_worksheet_name(handle, 0, &name) == FREEXL_OK && name) workbook.sheetName = QString::fromUtf8(name);
  unsigned int rows = 0;
  unsigned short columns = 0;
  int rc = freexl_select_active_worksheet(handle, 0);
  if (rc == FREEXL_OK) rc = freexl_worksheet_dimensions(handle, &rows, &columns);
  if (rc != FREEXL_OK) Damaged(path, QStringLiteral("freexl error %1").arg(rc));
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue value;
      rc = freexl_get_cell_value(handle, r, c, &value);
      if (rc != FREEXL_OK) Damaged(path, QStringLiteral("freexl error %1").arg(rc));
      ExcelCell cell;
      switch (value.type) {
        case FREEXL_CELL_INT:
          cell = NumberCell(value.value.int_value, false, false);
          break;
        case FREEXL_CELL_DOUBLE:
          cell = NumberCell(value.value.double_value, false, false);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
          cell.type = ExcelCellType::Text;
          cell.text = QString::fromUtf8(value.value.text_value);
          break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
          // freexl gives dates as text: "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or "HH:mm:ss".
          const QString text = QString::fromUtf8(value.value.text_value);
          QDateTime dateTime = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
          if (!dateTime.isValid())
            dateTime = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
          if (!dateTime.isValid())
            dateTime = QDateTime(QDate(1899, 12, 30), QTime::fromString(text, QStringLiteral("HH:mm:ss")));
          if (dateTime.isValid()) {
            cell.type = ExcelCellType::DateTime;
            cell.dateTime = QDateTime(dateTime.date(), dateTime.time(), Qt::UTC);
          } else {
            cell.type = ExcelCellType::Text;
            cell.text = text;
          }
          break;
        }
        default:
          continue;
      }
      workbook.firstSheet.SetCell(static_cast<int>(r) + 1, c + 1, std::move(cell));
    }
  }
  return workbook;
}

}  // namespace kw::common::excel
