// The .xls reader: BIFF records of every Excel version from 2 to 2003. Excel 2, 3 and 4 saved a
// worksheet as a bare record stream; Excel 4 workbooks are such streams with one substream per sheet;
// Excel 5 to 2003 save a workbook stream, normally inside a compound file. The cell records differ
// little between the versions, so one reader takes them all, with the saved results of formulas and
// error values as errors.

#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QtEndian>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

#include "common/excel_readers.h"

namespace kw::common::excel {
namespace {

[[noreturn]] void Damaged(const QString& path, const QString& detail) { throw ExcelError(path, DamagedReason(detail)); }

quint16 U16(const char* p) { return qFromLittleEndian<quint16>(p); }

enum Record : quint16 {
  kInteger2 = 0x0002,
  kNumber2 = 0x0003,
  kLabel2 = 0x0004,
  kBoolErr2 = 0x0005,
  kFormula2 = 0x0006,  // BIFF5 and BIFF8 use the same number for their FORMULA records
  kString2 = 0x0007,
  kEof = 0x000A,
  kFormat2 = 0x001E,
  kDateMode = 0x0022,
  kFilePass = 0x002F,
  kContinue = 0x003C,
  kCodePage = 0x0042,
  kXf2 = 0x0043,
  kBoundSheet = 0x0085,
  kSheetHeader4 = 0x008F,
  kMulRk = 0x00BD,
  kRString = 0x00D6,
  kXf = 0x00E0,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kFormula3 = 0x0206,
  kNumber = 0x0203,
  kLabel = 0x0204,
  kBoolErr = 0x0205,
  kString = 0x0207,
  kXf3 = 0x0243,
  kRk = 0x027E,
  kFormula4 = 0x0406,
  kFormat = 0x041E,
  kXf4 = 0x0443,
};

constexpr quint16 kGlobalsSubstream = 0x0005;
constexpr quint16 kWorksheetSubstream = 0x0010;
constexpr quint16 kWorkbook4Substream = 0x0100;  // the globals of an Excel 4 workbook

bool IsBof(quint16 type) { return type == 0x0009 || type == 0x0209 || type == 0x0409 || type == 0x0809; }

// A record with the CONTINUE records that follow it. Plain pointers and sizes rather than views:
// the cell loop copies a record for every cell, and a copy of a view as one 16-byte move would
// stall on the two 8-byte stores that just wrote it.
struct BiffRecord {
  quint16 type = 0;
  const char* data = nullptr;
  qsizetype size = 0;
  const QByteArrayView* continues = nullptr;
  size_t continueCount = 0;
};

// The records of one substream, from its BOF record to its EOF record. The substreams nested in it
// (the cached data of a chart embedded in a worksheet) are passed over whole.
class Substream {
 public:
  Substream(const QString& path, const QByteArray& stream, qsizetype offset)
      : path_(path), stream_(stream), at_(offset) {
    quint16 type = 0;
    QByteArrayView data;
    if (!ReadRecord(type, data) || !IsBof(type) || data.size() < 4) {
      Damaged(path_, QStringLiteral("a sheet does not begin where it should"));
    }
    bofType_ = type;
    version_ = U16(data.data());
    kind_ = U16(data.data() + 2);
  }

  quint16 BofRecord() const { return bofType_; }
  quint16 Version() const { return version_; }  // the version field of the BOF record
  quint16 Kind() const { return kind_; }
  qsizetype End() const { return at_; }  // after the EOF record, once Next has returned false

  // The next record of this substream; false after its EOF record. Inline, so that the record's
  // fields pass in registers to the cell loop, which runs once per cell.
  [[gnu::always_inline]] bool Next(BiffRecord& record) {
    int depth = 0;
    quint16 type = 0;
    QByteArrayView data;
    while (!done_) {
      if (!ReadRecord(type, data)) Damaged(path_, QStringLiteral("a sheet ends without its end record"));
      if (IsBof(type)) {
        ++depth;
      } else if (type == kEof) {
        if (depth == 0) done_ = true;
        --depth;
      } else if (depth == 0 && type != kContinue) {
        continues_.clear();
        quint16 nextType = 0;
        QByteArrayView nextData;
        qsizetype before = at_;
        while (ReadRecord(nextType, nextData) && nextType == kContinue) {
          continues_.push_back(nextData);
          before = at_;
        }
        at_ = before;
        record.type = type;
        record.data = data.data();
        record.size = data.size();
        record.continues = continues_.data();
        record.continueCount = continues_.size();
        return true;
      }
    }
    return false;
  }

 private:
  // The record at the current position; false at the end of the stream.
  [[gnu::always_inline]] bool ReadRecord(quint16& type, QByteArrayView& data) {
    if (at_ + 4 > stream_.size()) return false;
    type = U16(stream_.constData() + at_);
    const quint16 length = U16(stream_.constData() + at_ + 2);
    if (at_ + 4 + length > stream_.size()) Damaged(path_, QStringLiteral("a record runs past the end of the stream"));
    data = QByteArrayView(stream_.constData() + at_ + 4, length);
    at_ += 4 + length;
    return true;
  }

  const QString& path_;
  const QByteArray& stream_;
  qsizetype at_;
  quint16 bofType_ = 0;
  quint16 version_ = 0;
  quint16 kind_ = 0;
  bool done_ = false;
  std::vector<QByteArrayView> continues_;
};

// Reads the data of a record and its CONTINUE records as one sequence. Text that runs over into a
// CONTINUE record starts there with a new option byte that says how its characters are stored.
class RecordReader {
 public:
  RecordReader(const QString& path, const BiffRecord& record)
      : path_(path),
        data_(record.data),
        size_(record.size),
        rest_(record.continues),
        restCount_(record.continueCount) {}

  bool AtEnd() {
    while (position_ >= size_) {
      if (next_ >= restCount_) return true;
      NextPart();
    }
    return false;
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
  double F64() {
    char bytes[8];
    Read(bytes, 8);
    return std::bit_cast<double>(qFromLittleEndian<quint64>(bytes));
  }
  void Skip(qint64 count) {
    while (count > 0) {
      if (AtEnd()) Truncated();
      const qint64 step = std::min<qint64>(count, size_ - position_);
      position_ += step;
      count -= step;
    }
  }
  QByteArrayView Bytes(qsizetype count) {
    if (position_ + count <= size_) {
      const QByteArrayView bytes(data_ + position_, count);
      position_ += count;
      return bytes;
    }
    // Rare: bytes that run over into a CONTINUE record.
    joined_.resize(count);
    Read(joined_.data(), count);
    return joined_;
  }
  // A BIFF8 string: a 16-bit or 8-bit length, an option byte, the optional counts of formatting runs
  // and of phonetic data, the characters, then the runs and the phonetic data, which are skipped.
  QString UnicodeString(bool shortLength) {
    const int count = shortLength ? U8() : U16();
    return UnicodeStringAfterLength(count);
  }
  QString UnicodeStringAfterLength(int count) {
    const quint8 options = U8();
    const int runs = (options & 0x08) ? U16() : 0;
    const qint64 phonetic = (options & 0x04) ? U32() : 0;
    QString text = Characters(count, (options & 0x01) != 0);
    Skip(qint64{runs} * 4 + phonetic);
    return text;
  }

 private:
  // Characters of a BIFF8 string: 8-bit (Latin-1) or UTF-16, switching at each CONTINUE record.
  QString Characters(int count, bool wide) {
    QString text;
    text.reserve(count);
    while (count > 0) {
      if (position_ >= size_) {
        // Some writers leave a CONTINUE record that holds nothing but the option byte.
        if (next_ >= restCount_) Truncated();
        NextPart();
        wide = (U8() & 1) != 0;
        continue;
      }
      const int width = wide ? 2 : 1;
      const int available = static_cast<int>((size_ - position_) / width);
      const int take = std::min(count, available);
      if (take == 0) Truncated();
      const char* from = data_ + position_;
      if (wide) {
        const qsizetype start = text.size();
        text.resize(start + take);
        char16_t* to = reinterpret_cast<char16_t*>(text.data()) + start;
        for (int i = 0; i < take; ++i) to[i] = qFromLittleEndian<quint16>(from + 2 * i);
      } else {
        text.append(QLatin1StringView(from, take));
      }
      position_ += qsizetype{take} * width;
      count -= take;
    }
    return text;
  }
  void Read(char* to, qsizetype count) {
    if (position_ + count <= size_) {
      std::memcpy(to, data_ + position_, count);
      position_ += count;
      return;
    }
    for (qsizetype i = 0; i < count; ++i) {
      if (AtEnd()) Truncated();
      to[i] = data_[position_++];
    }
  }
  void NextPart() {
    data_ = rest_[next_].data();
    size_ = rest_[next_].size();
    ++next_;
    position_ = 0;
  }
  [[noreturn]] void Truncated() const { Damaged(path_, QStringLiteral("a record ends too early")); }

  const QString& path_;
  const char* data_;
  qsizetype size_;
  const QByteArrayView* rest_;
  size_t restCount_;
  size_t next_ = 0;
  qsizetype position_ = 0;
  QByteArray joined_;
};

// The decoder of the 8-bit text of workbooks before Excel 97, by the workbook's code page.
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
    case 1200:  // UTF-16: said by Excel 97 and later, whose text does not depend on it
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

ExcelCell TextCell(QString text) {
  ExcelCell cell;
  cell.type = ExcelCellType::Text;
  cell.text = std::move(text);
  return cell;
}
ExcelCell BooleanCell(quint8 value) {
  ExcelCell cell;
  cell.type = ExcelCellType::Boolean;
  cell.number = value != 0 ? 1 : 0;
  return cell;
}
ExcelCell ErrorCell(quint8 code) {
  ExcelCell cell;
  cell.type = ExcelCellType::Error;
  cell.text = ExcelErrorText(code);
  return cell;
}

double RkNumber(quint32 rk) {
  double value;
  if (rk & 0x02) {
    value = static_cast<qint32>(rk) >> 2;
  } else {
    value = std::bit_cast<double>(quint64{rk & 0xFFFFFFFCu} << 32);
  }
  return (rk & 0x01) ? value / 100 : value;
}

class BiffReader {
 public:
  BiffReader(const QString& path, const QByteArray& stream) : path_(path), stream_(stream) {}

  ExcelWorkbook Read() {
    Substream first(path_, stream_, 0);
    biff_ = BiffVersion(first);
    ExcelWorkbook workbook;
    workbook.path = path_;
    if (first.Kind() == kWorksheetSubstream) {
      // A worksheet on its own (Excel 2 to 4, or a workbook stream without its globals): Excel names
      // its sheet after the file.
      workbook.sheetName = QFileInfo(path_).completeBaseName();
      ReadSheet(0, workbook.firstSheet);
    } else if (first.Kind() == kGlobalsSubstream || (first.Kind() == kWorkbook4Substream && biff_ == 4)) {
      ReadGlobals(first, workbook);
    } else {
      throw ExcelError(path_, QStringLiteral("the workbook has no worksheet"));
    }
    workbook.firstSheet.SetUses1904Dates(date1904_);
    return workbook;
  }

 private:
  int BiffVersion(const Substream& first) const {
    switch (first.BofRecord()) {
      case 0x0009:
        return 2;
      case 0x0209:
        return 3;
      case 0x0409:
        return 4;
      default:
        if (first.Version() == 0x0500) return 5;
        if (first.Version() == 0x0600) return 8;
        throw ExcelError(path_, QStringLiteral("the workbook is in an Excel format that cannot be read"));
    }
  }

  // The workbook globals: the shared texts, formats and date system, and where the first worksheet
  // lies. Excel 5 and later list the sheets with their positions; an Excel 4 workbook stores its
  // sheets one after another behind the globals, each after a header that names it.
  void ReadGlobals(Substream& globals, ExcelWorkbook& workbook) {
    std::optional<quint32> sheetOffset;
    BiffRecord record;
    while (globals.Next(record)) {
      if (ReadContext(record)) continue;
      RecordReader in(path_, record);
      if (record.type == kSst && biff_ == 8) {
        ReadSharedStrings(in);
      } else if (record.type == kBoundSheet && biff_ >= 5) {
        const quint32 offset = in.U32();
        in.U8();  // visibility: hidden sheets count as well
        const quint8 kind = in.U8();
        if (kind == 0 && !sheetOffset) {
          sheetOffset = offset;
          workbook.sheetName = biff_ == 8 ? in.UnicodeString(true) : ByteString(in, in.U8());
        }
      }
    }
    if (sheetOffset) {
      if (*sheetOffset >= static_cast<quint32>(stream_.size())) {
        Damaged(path_, QStringLiteral("its first worksheet lies beyond the end of the workbook"));
      }
      ReadSheet(*sheetOffset, workbook.firstSheet);
      return;
    }
    if (biff_ == 4) {
      qsizetype at = globals.End();
      QString name;
      while (at + 4 <= stream_.size()) {
        const quint16 type = U16(stream_.constData() + at);
        const quint16 length = U16(stream_.constData() + at + 2);
        if (at + 4 + length > stream_.size())
          Damaged(path_, QStringLiteral("a record runs past the end of the stream"));
        if (type == kSheetHeader4) {
          // The size of the sheet's substream, then its name.
          BiffRecord header{type, stream_.constData() + at + 4, length};
          RecordReader in(path_, header);
          in.U32();
          name = ByteString(in, in.U8());
          at += 4 + length;
        } else if (IsBof(type)) {
          Substream sheet(path_, stream_, at);
          if (sheet.Kind() == kWorksheetSubstream) {
            workbook.sheetName = name;
            ReadSheet(at, workbook.firstSheet);
            return;
          }
          while (sheet.Next(record)) {
          }
          at = sheet.End();
        } else {
          at += 4 + length;
        }
      }
    }
    throw ExcelError(path_, QStringLiteral("the workbook has no worksheet"));
  }

  // The records that tell how to read cells: code page, date system, number formats and cell
  // formats. They stand in the workbook globals, and before Excel 5 in the worksheet itself.
  bool ReadContext(const BiffRecord& record) {
    RecordReader in(path_, record);
    switch (record.type) {
      case kFilePass:
        throw ExcelError(path_, QStringLiteral("the workbook is protected by a password"));
      case kCodePage:
        if (biff_ < 8) decoder_ = CodePageDecoder(in.U16());
        return true;
      case kDateMode:
        date1904_ = in.U16() == 1;
        return true;
      case kFormat2:
      case kFormat: {
        // Before Excel 5 a number format is known by its place in the list of FORMAT records.
        int id = static_cast<int>(formats_.size());
        if (biff_ >= 5) {
          id = in.U16();
        } else if (biff_ == 4) {
          in.U16();
        }
        formats_.insert(id, biff_ == 8 ? in.UnicodeString(false) : ByteString(in, in.U8()));
        dateXf_.clear();
        return true;
      }
      case kXf2:
        in.U16();
        xfFormats_.push_back(in.U8() & 0x3F);
        dateXf_.clear();
        return true;
      case kXf3:
      case kXf4:
        in.U8();
        xfFormats_.push_back(in.U8());
        dateXf_.clear();
        return true;
      case kXf:
        in.U16();
        xfFormats_.push_back(in.U16());
        dateXf_.clear();
        return true;
      default:
        return false;
    }
  }

  QString ByteString(RecordReader& in, int count) { return decoder_.decode(in.Bytes(count)); }
  // The text of a LABEL or STRING record.
  QString LabelText(RecordReader& in, bool shortLength) {
    const int count = shortLength ? in.U8() : in.U16();
    if (biff_ < 8) return ByteString(in, count);
    // An empty text may come without its option byte.
    if (count == 0 && in.AtEnd()) return {};
    return in.UnicodeStringAfterLength(count);
  }

  // The table of shared texts. Its count is not trusted: the texts are read as long as the record
  // holds them, and texts beyond the count are kept where they are whole.
  void ReadSharedStrings(RecordReader& in) {
    in.U32();  // references in the workbook
    const quint32 unique = in.U32();
    sharedStrings_.reserve(std::min<qsizetype>(unique, stream_.size() / 3));
    while (!in.AtEnd()) {
      try {
        sharedStrings_.push_back(in.UnicodeString(false));
      } catch (const ExcelError&) {
        if (sharedStrings_.size() < unique) throw;
        break;
      }
    }
  }

  bool IsDateFormat(int id) const {
    const auto code = formats_.constFind(id);
    if (code != formats_.cend()) return IsExcelDateFormat(id, *code);
    // Before Excel 5 every format of a workbook is stored; Excel 5 and later leave out the built-in ones.
    return biff_ >= 5 && IsExcelDateFormat(id, std::nullopt);
  }
  bool IsDateXf(int xf) {
    if (xf < static_cast<int>(dateXf_.size())) return dateXf_[xf] != 0;
    if (xf >= static_cast<int>(xfFormats_.size())) return false;
    if (dateXf_.empty()) {
      dateXf_.reserve(xfFormats_.size());
      for (int format : xfFormats_) dateXf_.push_back(IsDateFormat(format) ? 1 : 0);
    }
    return dateXf_[xf] != 0;
  }

  // The cell format of an Excel 2 cell, from its three attribute bytes: the number format is named
  // there directly; a cell whose attributes give none takes that of its cell format record.
  bool IsDateAttributes(quint8 first, quint8 second) const {
    const int format = second & 0x3F;
    if (format != 0) return IsDateFormat(format);
    const int xf = first & 0x3F;
    return xf < static_cast<int>(xfFormats_.size()) && IsDateFormat(xfFormats_[xf]);
  }

  void Put(ExcelRange& range, int row, int column, ExcelCell cell) const {
    if (column >= kExcelMaxColumns) Damaged(path_, QStringLiteral("a cell lies outside the sheet"));
    if (!cell.IsEmpty()) range.SetCell(row + 1, column + 1, std::move(cell));
  }

  // A formula's saved result: a number, or in the last two bytes 0xFFFF with the kind in the first
  // (0 a text that follows in a STRING record, 1 a boolean, 2 an error, 3 an empty text).
  // Nothing when the text follows.
  std::optional<ExcelCell> FormulaResult(QByteArrayView result, bool dateFormat) const {
    if (static_cast<quint8>(result[6]) != 0xFF || static_cast<quint8>(result[7]) != 0xFF) {
      return NumberCell(std::bit_cast<double>(qFromLittleEndian<quint64>(result.data())), dateFormat, date1904_);
    }
    switch (result[0]) {
      case 0:
        return std::nullopt;
      case 1:
        return BooleanCell(static_cast<quint8>(result[2]));
      case 2:
        return ErrorCell(static_cast<quint8>(result[2]));
      default:
        return ExcelCell{};
    }
  }

  void ReadSheet(qsizetype offset, ExcelRange& range) {
    Substream sheet(path_, stream_, offset);
    // Before Excel 5 the formats are those of the sheet's own list, if it has one.
    bool ownFormats = false;
    bool ownXfs = false;
    int pendingRow = -1;  // a formula cell whose text result follows in a STRING record
    int pendingColumn = -1;
    // A formula whose text result never came was saved without it.
    const auto notCalculated = [&] {
      if (pendingRow >= 0) {
        ExcelCell cell;
        cell.type = ExcelCellType::Formula;
        cell.text = QStringLiteral("=");
        Put(range, pendingRow, pendingColumn, std::move(cell));
      }
      pendingRow = -1;
    };
    BiffRecord record;
    while (sheet.Next(record)) {
      const quint16 type = record.type;
      RecordReader in(path_, record);
      if (!IsCellRecord(type)) {
        if (type == kString || (type == kString2 && biff_ == 2)) {
          if (pendingRow >= 0) Put(range, pendingRow, pendingColumn, TextCell(LabelText(in, type == kString2)));
          pendingRow = -1;
          continue;
        }
        if (biff_ <= 4 && (type == kFormat2 || type == kFormat) && !ownFormats) {
          formats_.clear();
          ownFormats = true;
        } else if (biff_ <= 4 && (type == kXf2 || type == kXf3 || type == kXf4) && !ownXfs) {
          xfFormats_.clear();
          ownXfs = true;
        }
        ReadContext(record);
        continue;
      }
      const int row = in.U16();
      const int column = in.U16();
      notCalculated();
      // Excel 2 cells carry three attribute bytes where the later ones name a cell format.
      int xf = 0;
      bool date = false;  // whether the cell's format shows dates
      if (biff_ == 2 && type < 0x0100) {
        const quint8 first = in.U8();
        const quint8 second = in.U8();
        in.U8();
        date = IsDateAttributes(first, second);
      } else {
        xf = in.U16();
        date = IsDateXf(xf);
      }
      switch (type) {
        case kInteger2:
          Put(range, row, column, NumberCell(in.U16(), date, date1904_));
          break;
        case kNumber2:
        case kNumber:
          Put(range, row, column, NumberCell(in.F64(), date, date1904_));
          break;
        case kRk:
          Put(range, row, column, NumberCell(RkNumber(in.U32()), date, date1904_));
          break;
        case kMulRk: {
          // xf, number pairs from the column on, then the last column.
          const qsizetype count = (record.size - 6) / 6;
          for (qsizetype i = 0; i < count; ++i) {
            const bool cellDate = i == 0 ? date : IsDateXf(in.U16());
            Put(range, row, column + static_cast<int>(i), NumberCell(RkNumber(in.U32()), cellDate, date1904_));
          }
          break;
        }
        case kLabel2:
        case kLabel:
        case kRString:
          Put(range, row, column, TextCell(LabelText(in, type == kLabel2)));
          break;
        case kLabelSst: {
          const quint32 index = in.U32();
          if (index >= sharedStrings_.size()) Damaged(path_, QStringLiteral("a cell names a text that does not exist"));
          Put(range, row, column, TextCell(sharedStrings_[index]));
          break;
        }
        case kBoolErr2:
        case kBoolErr: {
          const quint8 value = in.U8();
          Put(range, row, column, in.U8() ? ErrorCell(value) : BooleanCell(value));
          break;
        }
        case kFormula2:
        case kFormula3:
        case kFormula4:
          if (auto cell = FormulaResult(in.Bytes(8), date)) {
            Put(range, row, column, std::move(*cell));
          } else {
            pendingRow = row;
            pendingColumn = column;
          }
          break;
        default:
          break;
      }
    }
    notCalculated();
  }

  bool IsCellRecord(quint16 type) const {
    switch (type) {
      case kInteger2:
      case kNumber2:
      case kLabel2:
      case kBoolErr2:
        return biff_ == 2;
      case kFormula2:
        return biff_ == 2 || biff_ >= 5;
      case kFormula3:
        return biff_ == 3;
      case kFormula4:
        return biff_ == 4;
      case kNumber:
      case kLabel:
      case kBoolErr:
      case kRk:
        return true;
      case kMulRk:
      case kRString:
        return biff_ >= 5;
      case kLabelSst:
        return biff_ == 8;
      default:
        return false;
    }
  }

  const QString& path_;
  const QByteArray& stream_;
  int biff_ = 8;
  bool date1904_ = false;
  QStringDecoder decoder_{"windows-1252"};
  QHash<int, QString> formats_;
  std::vector<int> xfFormats_;
  std::vector<char> dateXf_;  // for each cell format, whether it shows dates; filled when first asked
  std::vector<QString> sharedStrings_;
};

}  // namespace

ExcelWorkbook ReadBiffStream(const QString& path, const QByteArray& stream) { return BiffReader(path, stream).Read(); }

}  // namespace kw::common::excel
