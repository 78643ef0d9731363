// The .xlsx reader: the zip container through minizip, the XML parts through our own scanner.
// Parts are found as the package's relationships name them (workbook, sheets, shared strings,
// styles), so that workbooks written by other programs than Excel are read as well.

#include <minizip/unzip.h>

#include <QDir>
#include <QHash>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "common/excel_readers.h"
#include "common/excel_xml.h"

namespace kw::common::excel {
namespace {

constexpr qint64 kMaxPartSize = qint64{1} << 30;  // larger than any sheet this program is given

// The zip archive, read from memory. Its parts are found by name through an index made once; part
// names are compared without regard to letter case, and backslashes, which some writers put in
// place of slashes, count as slashes.
class ZipArchive {
 public:
  ZipArchive(const QString& path, const QByteArray& bytes)
      : path_(path), memory_{&bytes, 0}, archiveSize_(bytes.size()) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = [](voidpf opaque, const void*, int) -> voidpf { return opaque; };
    functions.zread_file = [](voidpf, voidpf stream, void* buffer, uLong size) -> uLong {
      auto* memory = static_cast<Memory*>(stream);
      const qint64 count = std::clamp<qint64>(memory->bytes->size() - memory->position, 0, size);
      std::memcpy(buffer, memory->bytes->constData() + memory->position, count);
      memory->position += count;
      return static_cast<uLong>(count);
    };
    functions.zwrite_file = [](voidpf, voidpf, const void*, uLong) -> uLong { return 0; };
    functions.ztell64_file = [](voidpf, voidpf stream) -> ZPOS64_T {
      return static_cast<ZPOS64_T>(static_cast<Memory*>(stream)->position);
    };
    functions.zseek64_file = [](voidpf, voidpf stream, ZPOS64_T offset, int origin) -> long {
      auto* memory = static_cast<Memory*>(stream);
      qint64 base = 0;
      if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = memory->position;
      if (origin == ZLIB_FILEFUNC_SEEK_END) base = memory->bytes->size();
      if (offset > static_cast<ZPOS64_T>(memory->bytes->size())) return -1;
      const qint64 to = base + static_cast<qint64>(offset);
      if (to > memory->bytes->size()) return -1;
      memory->position = to;
      return 0;
    };
    functions.zclose_file = [](voidpf, voidpf) -> int { return 0; };
    functions.zerror_file = [](voidpf, voidpf) -> int { return 0; };
    functions.opaque = &memory_;
    handle_.reset(unzOpen2_64("", &functions));
    if (!handle_) Incomplete();
    for (int status = unzGoToFirstFile(handle_.get()); status != UNZ_END_OF_LIST_OF_FILE;
         status = unzGoToNextFile(handle_.get())) {
      if (status != UNZ_OK) Incomplete();
      unz_file_info64 info{};
      char name[1024];
      if (unzGetCurrentFileInfo64(handle_.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        Incomplete();
      unz64_file_pos position{};
      if (unzGetFilePos64(handle_.get(), &position) != UNZ_OK) Incomplete();
      const qsizetype length = static_cast<qsizetype>(std::min<ZPOS64_T>(info.size_filename, sizeof name));
      const QString key = Key(QString::fromUtf8(name, length));
      if (!index_.contains(key)) index_.insert(key, position);
    }
  }
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // The bytes of a part, nothing when the archive has no such part.
  std::optional<QByteArray> Read(const QString& name) {
    const auto found = index_.constFind(Key(name));
    if (found == index_.cend()) return std::nullopt;
    unz64_file_pos position = *found;
    unz_file_info64 info{};
    if (unzGoToFilePos64(handle_.get(), &position) != UNZ_OK ||
        unzGetCurrentFileInfo64(handle_.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      Damaged(name);
    }
    if (info.flag & 1) throw ExcelError(path_, QStringLiteral("the workbook is protected by a password"));
    // A part cannot be larger packed than the archive, nor unpack to much more than a thousand
    // times its packed size.
    if (info.compressed_size > static_cast<ZPOS64_T>(archiveSize_)) Damaged(name);
    if (info.uncompressed_size > static_cast<ZPOS64_T>(kMaxPartSize) ||
        info.uncompressed_size / 1032 > info.compressed_size + 1) {
      throw ExcelError(path_, QStringLiteral("its part %1 is too large to read").arg(name));
    }
    if (unzOpenCurrentFile(handle_.get()) != UNZ_OK) Damaged(name);
    QByteArray bytes(static_cast<qsizetype>(info.uncompressed_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
      const auto chunk = static_cast<unsigned>(std::min<qsizetype>(bytes.size() - filled, 1 << 20));
      const int got = unzReadCurrentFile(handle_.get(), bytes.data() + filled, chunk);
      if (got <= 0) break;
      filled += got;
    }
    char extra = 0;
    const bool wrongSize = filled != bytes.size() || unzReadCurrentFile(handle_.get(), &extra, 1) != 0;
    // Closing checks the CRC of a part that was read to its end.
    int closed = unzCloseCurrentFile(handle_.get());
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // A fuzzer's changed bytes are to reach the XML, not to end at the checksum.
    if (closed == UNZ_CRCERROR) closed = UNZ_OK;
#endif
    if (closed != UNZ_OK || wrongSize) Damaged(name);
    return bytes;
  }

  [[noreturn]] void Damaged(const QString& name) const {
    throw ExcelError(path_, DamagedReason(QStringLiteral("its part %1 cannot be unpacked").arg(name)));
  }

 private:
  struct Memory {
    const QByteArray* bytes;
    qint64 position;
  };
  static QString Key(QString name) {
    name.replace(u'\\', u'/');
    while (name.startsWith(u'/')) name.remove(0, 1);
    return name.toLower();
  }
  [[noreturn]] void Incomplete() const {
    throw ExcelError(path_, DamagedReason(QStringLiteral("the zip archive is incomplete")));
  }

  QString path_;
  Memory memory_;
  qsizetype archiveSize_;
  // Closed also when the constructor fails after opening.
  std::unique_ptr<void, decltype(&unzClose)> handle_{nullptr, &unzClose};
  QHash<QString, unz64_file_pos> index_;
};

// ---- the XML parts ----

using Token = XmlScanner::Token;

// Decodes the _xHHHH_ escapes with which Office Open XML writes characters XML cannot hold.
QString DecodeEscapes(const QString& text) {
  if (!text.contains(QStringLiteral("_x"))) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
      bool ok = false;
      const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
      if (ok) {
        out += QChar(code);
        i += 6;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// A date cell's ISO 8601 value: a day, a day and a time, or a time alone, which lies on the zero
// date. The day and time are taken as written: a time zone that follows is passed over, and the
// machine's own time zone plays no part.
std::optional<QDateTime> ParseIsoDateTime(QStringView text) {
  text = text.trimmed();
  QStringView day = text;
  QStringView time;
  if (const qsizetype t = text.indexOf(u'T'); t >= 0) {
    day = text.left(t);
    time = text.mid(t + 1);
  } else if (text.contains(u':')) {
    day = {};
    time = text;
  }
  QDate date(1899, 12, 30);
  if (!day.isEmpty()) {
    date = QDate::fromString(day.toString(), Qt::ISODate);
    if (!date.isValid()) return std::nullopt;
  }
  QTime clock(0, 0);
  if (!time.isEmpty()) {
    if (time.endsWith(u'Z') || time.endsWith(u'z')) {
      time.chop(1);
    } else if (const qsizetype zone = std::max(time.lastIndexOf(u'+'), time.lastIndexOf(u'-')); zone > 0) {
      time.truncate(zone);
    }
    clock = QTime::fromString(time.toString(), Qt::ISODateWithMs);
    if (!clock.isValid()) return std::nullopt;
    // 24:00 is the end of the day, which is the start of the next.
    if (time.startsWith(u"24")) date = date.addDays(1);
  }
  return QDateTime(date, clock, Qt::UTC);
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text without the white space around it; the text itself when it has none, as nearly always.
QByteArrayView Trimmed(QByteArrayView text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && IsXmlSpace(text[from])) ++from;
  while (to > from && IsXmlSpace(text[to - 1])) --to;
  return text.sliced(from, to - from);
}

// A number as XML writes it ("-1.5E-3"), surrounding white space allowed.
std::optional<double> ParseNumber(QByteArrayView text) {
  // Whole numbers (shared-text indexes, styles, rows) are most of those read.
  if (!text.isEmpty() && text.size() < 10) {
    int whole = 0;
    qsizetype i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) whole = whole * 10 + (text[i] - '0');
    if (i == text.size()) return whole;
  }
  text = Trimmed(text);
  if (text.startsWith('+')) text = text.sliced(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.isEmpty()) return std::nullopt;
  return value;
}

// The text of the string item (<si> or <is>) at the scanner: its <t> elements, plain or in
// rich-text runs, without the phonetic hints.
QString StringItem(XmlScanner& xml) {
  QByteArray utf8;
  int level = 1;
  while (level > 0) {
    const Token token = xml.Next();
    if (token == Token::EndOfDocument) xml.Damaged(QStringLiteral("the part ends inside a text"));
    if (token == Token::EndElement) {
      --level;
    } else if (xml.Is("t")) {
      utf8 += xml.ElementText();
    } else if (xml.Is("rPh")) {
      xml.SkipElement();
    } else {
      ++level;
    }
  }
  return DecodeEscapes(QString::fromUtf8(utf8));
}

struct Relationship {
  QString type;    // the type URI; compared by its last segment
  QString target;  // part name in the archive
};

bool HasType(const Relationship& relationship, QStringView kind) {
  return relationship.type.endsWith(u'/' + kind.toString());
}

QString FolderOf(const QString& part) {
  const qsizetype slash = part.lastIndexOf(u'/');
  return slash < 0 ? QString() : part.left(slash + 1);
}

// The relationships of a part ("_rels/.rels" for the package), by id, targets resolved to part names.
QHash<QString, Relationship> ReadRelationships(ZipArchive& zip, const QString& path, const QString& source) {
  const QString folder = FolderOf(source);
  const QString name = folder + QStringLiteral("_rels/") + source.mid(folder.size()) + QStringLiteral(".rels");
  QHash<QString, Relationship> relationships;
  const auto bytes = zip.Read(name);
  if (!bytes) return relationships;
  XmlScanner xml(path, name, *bytes);
  for (Token token; (token = xml.Next()) != Token::EndOfDocument;) {
    if (token != Token::StartElement || !xml.Is("Relationship") || xml.Attribute("TargetMode") == u"External") {
      continue;
    }
    QString target = QUrl::fromPercentEncoding(xml.Attribute("Target").toUtf8()).replace(u'\\', u'/');
    target = target.startsWith(u'/') ? target.mid(1) : folder + target;
    relationships.insert(xml.Attribute("Id"), {xml.Attribute("Type"), QDir::cleanPath(target)});
  }
  return relationships;
}

std::optional<QString> TargetOfType(const QHash<QString, Relationship>& relationships, QStringView kind) {
  for (const auto& relationship : relationships) {
    if (HasType(relationship, kind)) return relationship.target;
  }
  return std::nullopt;
}

// The shared texts. The counts the table gives are not needed and not trusted.
std::vector<QString> ReadSharedStrings(ZipArchive& zip, const QString& path, const QString& part) {
  std::vector<QString> strings;
  const auto bytes = zip.Read(part);
  if (!bytes) return strings;
  XmlScanner xml(path, part, *bytes);
  for (Token token; (token = xml.Next()) != Token::EndOfDocument;) {
    if (token == Token::StartElement && xml.Is("si")) strings.push_back(StringItem(xml));
  }
  return strings;
}

// For each cell format (the index a cell's "s" names), whether its number format shows a date.
std::vector<bool> ReadDateStyles(ZipArchive& zip, const QString& path, const QString& part) {
  std::vector<bool> dateStyles;
  const auto bytes = zip.Read(part);
  if (!bytes) return dateStyles;
  XmlScanner xml(path, part, *bytes);
  QHash<int, QString> codes;
  std::vector<int> formats;
  bool inFormats = false;
  for (Token token; (token = xml.Next()) != Token::EndOfDocument;) {
    if (token == Token::EndElement) {
      if (xml.Is("numFmts")) inFormats = false;
      continue;
    }
    if (xml.Is("numFmts")) {
      inFormats = true;
    } else if (xml.Is("numFmt") && inFormats) {
      codes.insert(xml.Attribute("numFmtId").toInt(), xml.Attribute("formatCode"));
    } else if (xml.Is("cellXfs")) {
      while (xml.Next() == Token::StartElement) {
        if (xml.Is("xf")) formats.push_back(xml.Attribute("numFmtId").toInt());
        xml.SkipElement();
      }
    }
  }
  for (int id : formats) {
    const auto code = codes.constFind(id);
    dateStyles.push_back(IsExcelDateFormat(id, code == codes.cend() ? std::nullopt : std::optional(*code)));
  }
  return dateStyles;
}

struct XlsxSheetContext {
  const std::vector<QString>& sharedStrings;
  const std::vector<bool>& dateStyles;
  bool date1904 = false;
};

// The row and column of a reference such as "AB12"; false when it is none.
bool CellPosition(QByteArrayView reference, int& row, int& column) {
  qsizetype i = 0;
  int letters = 0;
  while (i < reference.size() && i < 3) {
    const char c = reference[i] & ~0x20;  // upper case
    if (c < 'A' || c > 'Z') break;
    letters = letters * 26 + (c - 'A' + 1);
    ++i;
  }
  int digits = 0;
  const qsizetype firstDigit = i;
  for (; i < reference.size() && i - firstDigit < 7; ++i) {
    const char c = reference[i];
    if (c < '0' || c > '9') break;
    digits = digits * 10 + (c - '0');
  }
  if (firstDigit == 0 || i == firstDigit || i != reference.size()) {
    // Anything else, such as "$A$1", the long way.
    const auto position = ParseExcelCellReference(QString::fromUtf8(reference));
    if (!position) return false;
    row = position->row;
    column = position->column;
    return true;
  }
  if (digits < 1 || digits > kExcelMaxRows || letters > kExcelMaxColumns) return false;
  row = digits;
  column = letters;
  return true;
}

// Where a cell is, for messages: its reference, or its row when it has none.
QString CellPlace(std::optional<QByteArrayView> reference, int row) {
  return reference ? QString::fromUtf8(*reference) : QStringLiteral("in row %1").arg(row);
}

// The cell of a <v> value, by the cell's type ("t") and cell format ("s").
ExcelCell MakeXlsxCell(XmlScanner& xml, const XlsxSheetContext& context, QByteArrayView kind, int style,
                       QByteArrayView value, std::optional<QByteArrayView> reference, int row) {
  ExcelCell cell;
  // Some writers give an empty value instead of none.
  if (!Equals(kind, "str") && Trimmed(value).isEmpty()) return cell;
  const auto number = [&] {
    const auto parsed = ParseNumber(value);
    if (!parsed) xml.Damaged(QStringLiteral("cell %1 holds no number").arg(CellPlace(reference, row)));
    const bool dateFormat =
        style >= 0 && style < static_cast<int>(context.dateStyles.size()) && context.dateStyles[style];
    return NumberCell(*parsed, dateFormat, context.date1904);
  };
  if (kind.isEmpty() || Equals(kind, "n")) return number();
  if (Equals(kind, "s")) {
    const auto index = ParseNumber(value);
    if (!index || *index < 0 || *index >= static_cast<double>(context.sharedStrings.size()) ||
        *index != static_cast<double>(static_cast<qsizetype>(*index))) {
      xml.Damaged(QStringLiteral("cell %1 names a shared string that does not exist").arg(CellPlace(reference, row)));
    }
    cell.type = ExcelCellType::Text;
    cell.text = context.sharedStrings[static_cast<size_t>(*index)];
  } else if (Equals(kind, "str") || Equals(kind, "inlineStr")) {
    cell.type = ExcelCellType::Text;
    cell.text = DecodeEscapes(QString::fromUtf8(value));
  } else if (Equals(kind, "b")) {
    const QByteArrayView flag = Trimmed(value);
    cell.type = ExcelCellType::Boolean;
    cell.number = (Equals(flag, "1") || flag.compare("true", Qt::CaseInsensitive) == 0) ? 1 : 0;
  } else if (Equals(kind, "e")) {
    cell.type = ExcelCellType::Error;
    cell.text = QString::fromUtf8(value);
  } else if (Equals(kind, "d")) {
    auto dateTime = ParseIsoDateTime(QString::fromUtf8(value));
    if (!dateTime) xml.Damaged(QStringLiteral("cell %1 holds no date").arg(CellPlace(reference, row)));
    cell.type = ExcelCellType::DateTime;
    cell.dateTime = std::move(*dateTime);
  } else {
    return number();
  }
  return cell;
}

// The cells of <sheetData>; the rest of the sheet is read only to see that the part is whole.
void ReadXlsxSheet(XmlScanner& xml, const XlsxSheetContext& context, ExcelRange& range) {
  int row = 0;
  int column = 0;
  bool inData = false;
  for (Token token; (token = xml.Next()) != Token::EndOfDocument;) {
    if (token == Token::EndElement) {
      if (xml.Is("sheetData")) inData = false;
      continue;
    }
    if (!inData) {
      inData = xml.Is("sheetData");
      continue;
    }
    if (xml.Is("row")) {
      const auto r = xml.RawAttribute("r");
      const auto number = r ? ParseNumber(*r) : std::optional<double>(row + 1);
      if (!number || *number < 1 || *number > kExcelMaxRows || *number != static_cast<int>(*number)) {
        xml.Damaged(QStringLiteral("row number %1").arg(QString::fromUtf8(r.value_or(QByteArrayView()))));
      }
      row = static_cast<int>(*number);
      column = 0;
    } else if (xml.Is("c")) {
      const auto reference = xml.RawAttribute("r");
      if (!reference) {
        ++column;
        if (row == 0) row = 1;
      } else {
        if (!CellPosition(*reference, row, column)) {
          xml.Damaged(QStringLiteral("cell reference %1").arg(QString::fromUtf8(*reference)));
        }
      }
      if (column > kExcelMaxColumns) xml.Damaged(QStringLiteral("too many cells in row %1").arg(row));
      // Views into the part, which the scanner keeps.
      const QByteArrayView kind = xml.RawAttribute("t").value_or(QByteArrayView());
      const auto styleText = xml.RawAttribute("s");
      const int style = styleText ? static_cast<int>(ParseNumber(*styleText).value_or(0)) : 0;
      ExcelCell cell;
      std::optional<QString> formula;
      bool value = false;
      while (xml.Next() == Token::StartElement) {
        if (xml.Is("v") && !Equals(kind, "inlineStr")) {
          value = true;
          cell = MakeXlsxCell(xml, context, kind, style, xml.ElementText(), reference, row);
        } else if (xml.Is("is") && Equals(kind, "inlineStr")) {
          cell.type = ExcelCellType::Text;
          cell.text = StringItem(xml);
        } else if (xml.Is("f")) {
          // The formula itself: its saved result is in <v>.
          formula = QString::fromUtf8(xml.ElementText());
        } else {
          xml.SkipElement();
        }
      }
      // A formula without a <v>, or with an empty one where its result is no text, was not
      // calculated when the workbook was saved.
      if (formula && cell.IsEmpty() && !(value && Equals(kind, "str"))) {
        cell.type = ExcelCellType::Formula;
        cell.text = QLatin1Char('=') + *formula;
      }
      if (!cell.IsEmpty()) range.SetCell(row, column, std::move(cell));
    } else {
      xml.SkipElement();
    }
  }
}

bool InMainNamespace(const XmlScanner& xml) {
  const QByteArrayView uri = xml.NamespaceUri();
  return uri == "http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
         uri == "http://purl.oclc.org/ooxml/spreadsheetml/main";
}

}  // namespace

ExcelWorkbook ReadXlsxWorkbook(const QString& path, const QByteArray& bytes) {
  ZipArchive zip(path, bytes);
  const auto package = ReadRelationships(zip, path, QString());
  const QString workbookPart = TargetOfType(package, u"officeDocument").value_or(QStringLiteral("xl/workbook.xml"));
  const auto workbookBytes = zip.Read(workbookPart);
  if (!workbookBytes) throw ExcelError(path, QStringLiteral("the file is not an Excel workbook"));
  const auto relationships = ReadRelationships(zip, path, workbookPart);

  bool date1904 = false;
  std::optional<QString> sheetName;
  QString sheetPart;
  {
    XmlScanner xml(path, workbookPart, *workbookBytes);
    for (Token token; (token = xml.Next()) != Token::EndOfDocument;) {
      if (token != Token::StartElement) continue;
      // Excel 2013 and later add an x15:workbookPr of their own namespace, which says nothing of dates.
      if (xml.Is("workbookPr") && InMainNamespace(xml)) {
        const QString flag = xml.Attribute("date1904");
        date1904 = flag == u"1" || flag.compare(u"true", Qt::CaseInsensitive) == 0;
      } else if (xml.Is("sheet") && !sheetName) {
        const auto relationship = relationships.constFind(xml.PrefixedAttribute("id"));
        if (relationship != relationships.cend() && HasType(*relationship, u"worksheet")) {
          sheetName = xml.Attribute("name");
          sheetPart = relationship->target;
        }
      }
    }
  }
  if (!sheetName) throw ExcelError(path, QStringLiteral("the workbook has no worksheet"));

  const auto sharedStringsPart = TargetOfType(relationships, u"sharedStrings");
  const auto stylesPart = TargetOfType(relationships, u"styles");
  const std::vector<QString> sharedStrings =
      sharedStringsPart ? ReadSharedStrings(zip, path, *sharedStringsPart) : std::vector<QString>{};
  const std::vector<bool> dateStyles = stylesPart ? ReadDateStyles(zip, path, *stylesPart) : std::vector<bool>{};

  const auto sheetBytes = zip.Read(sheetPart);
  if (!sheetBytes) {
    throw ExcelError(path, DamagedReason(QStringLiteral("its worksheet %1 is missing").arg(sheetPart)));
  }
  ExcelWorkbook workbook;
  workbook.path = path;
  workbook.sheetName = *sheetName;
  workbook.firstSheet.SetUses1904Dates(date1904);
  XmlScanner xml(path, sheetPart, *sheetBytes);
  ReadXlsxSheet(xml, XlsxSheetContext{sharedStrings, dateStyles, date1904}, workbook.firstSheet);
  return workbook;
}

}  // namespace kw::common::excel
