// The .xlsx reader: the zip container through minizip, the XML parts through QXmlStreamReader.
// Parts are found as the package's relationships name them (workbook, sheets, shared strings,
// styles), so that workbooks written by other programs than Excel are read as well.

#include <minizip/unzip.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>
#include <optional>
#include <vector>

#include "common/excel_readers.h"

namespace kw::common::excel {
namespace {

constexpr qint64 kMaxPartSize = qint64{1} << 30;  // larger than any sheet this program is given

class ZipArchive {
 public:
  explicit ZipArchive(const QString& path) : path_(path), handle_(unzOpen64(QFile::encodeName(path).constData())) {
    if (!handle_) throw ExcelError(path, DamagedReason(QStringLiteral("the zip archive is incomplete")));
  }
  ~ZipArchive() { unzClose(handle_); }
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // The bytes of a part, nothing when the archive has no such part. Part names ignore letter case.
  std::optional<QByteArray> Read(const QString& name) {
    if (unzLocateFile(handle_, name.toUtf8().constData(), 2) != UNZ_OK) return std::nullopt;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(handle_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) Damaged(name);
    if (info.flag & 1) throw ExcelError(path_, QStringLiteral("the workbook is protected by a password"));
    if (info.uncompressed_size > static_cast<ZPOS64_T>(kMaxPartSize)) {
      throw ExcelError(path_, QStringLiteral("its part %1 is too large to read").arg(name));
    }
    if (unzOpenCurrentFile(handle_) != UNZ_OK) Damaged(name);
    QByteArray bytes(static_cast<qsizetype>(info.uncompressed_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
      const auto chunk = static_cast<unsigned>(std::min<qsizetype>(bytes.size() - filled, 1 << 20));
      const int got = unzReadCurrentFile(handle_, bytes.data() + filled, chunk);
      if (got <= 0) break;
      filled += got;
    }
    char extra = 0;
    const bool wrongSize = filled != bytes.size() || unzReadCurrentFile(handle_, &extra, 1) != 0;
    // Closing checks the CRC of a part that was read to its end.
    if (unzCloseCurrentFile(handle_) != UNZ_OK || wrongSize) Damaged(name);
    return bytes;
  }

  [[noreturn]] void Damaged(const QString& name) const {
    throw ExcelError(path_, DamagedReason(QStringLiteral("its part %1 cannot be unpacked").arg(name)));
  }

 private:
  QString path_;
  unzFile handle_;
};

// ---- .xlsx: the XML parts ----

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

class PartReader {
 public:
  PartReader(const QString& path, const QString& part, const QByteArray& bytes)
      : path_(path), part_(part), xml_(bytes) {}

  // Moves to the next start element; false at the end of the part.
  bool Next() {
    while (!xml_.atEnd()) {
      if (xml_.readNext() == QXmlStreamReader::StartElement) return true;
    }
    CheckWellFormed();
    return false;
  }
  bool Is(QStringView name) const { return xml_.name() == name; }
  bool AtEndOf(QStringView name) const { return xml_.isEndElement() && xml_.name() == name; }
  QString Attribute(const char* name) const { return xml_.attributes().value(QLatin1StringView(name)).toString(); }
  // An attribute of the relationships namespace (r:id), whatever its prefix.
  QString RelationshipId() const {
    for (const auto& attribute : xml_.attributes()) {
      if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty()) return attribute.value().toString();
    }
    return {};
  }
  // The text of the string item (<si> or <is>) the reader stands on: its <t> elements, plain or in
  // rich-text runs, without the phonetic hints.
  QString StringItem() {
    const QString item = xml_.name().toString();
    QString text;
    while (!xml_.atEnd()) {
      const auto token = xml_.readNext();
      if (token == QXmlStreamReader::StartElement) {
        if (Is(u"t")) {
          text += ElementText();
        } else if (Is(u"rPh")) {
          xml_.skipCurrentElement();
        }
      } else if (token == QXmlStreamReader::EndElement && Is(item)) {
        break;
      }
    }
    CheckWellFormed();
    return DecodeEscapes(text);
  }
  QString ElementText() {
    QString text = xml_.readElementText(QXmlStreamReader::IncludeChildElements);
    CheckWellFormed();
    return text;
  }
  // Reads on to the next start element or to the end of the named element.
  bool NextWithin(QStringView name) {
    while (!xml_.atEnd()) {
      const auto token = xml_.readNext();
      if (token == QXmlStreamReader::StartElement) return true;
      if (token == QXmlStreamReader::EndElement && Is(name)) return false;
    }
    CheckWellFormed();
    return false;
  }
  void Skip() { xml_.skipCurrentElement(); }
  [[noreturn]] void Damaged(const QString& detail) const {
    throw ExcelError(path_, DamagedReason(QStringLiteral("%1: %2").arg(part_, detail)));
  }

 private:
  void CheckWellFormed() const {
    if (xml_.hasError()) Damaged(xml_.errorString());
  }
  QString path_;
  QString part_;
  QXmlStreamReader xml_;
};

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
  PartReader reader(path, name, *bytes);
  while (reader.Next()) {
    if (!reader.Is(u"Relationship") || reader.Attribute("TargetMode") == u"External") continue;
    QString target = QUrl::fromPercentEncoding(reader.Attribute("Target").toUtf8());
    target = target.startsWith(u'/') ? target.mid(1) : folder + target;
    relationships.insert(reader.Attribute("Id"), {reader.Attribute("Type"), QDir::cleanPath(target)});
  }
  return relationships;
}

std::optional<QString> TargetOfType(const QHash<QString, Relationship>& relationships, QStringView kind) {
  for (const auto& relationship : relationships) {
    if (HasType(relationship, kind)) return relationship.target;
  }
  return std::nullopt;
}

std::vector<QString> ReadSharedStrings(ZipArchive& zip, const QString& path, const QString& part) {
  std::vector<QString> strings;
  const auto bytes = zip.Read(part);
  if (!bytes) return strings;
  PartReader reader(path, part, *bytes);
  while (reader.Next()) {
    if (reader.Is(u"si")) strings.push_back(reader.StringItem());
  }
  return strings;
}

// For each cell format (the index a cell's "s" names), whether its number format shows a date.
std::vector<bool> ReadDateStyles(ZipArchive& zip, const QString& path, const QString& part) {
  std::vector<bool> dateStyles;
  const auto bytes = zip.Read(part);
  if (!bytes) return dateStyles;
  PartReader reader(path, part, *bytes);
  QHash<int, QString> codes;
  while (reader.Next()) {
    if (reader.Is(u"numFmt")) {
      codes.insert(reader.Attribute("numFmtId").toInt(), reader.Attribute("formatCode"));
    } else if (reader.Is(u"cellXfs")) {
      while (reader.NextWithin(u"cellXfs")) {
        if (!reader.Is(u"xf")) continue;
        const int id = reader.Attribute("numFmtId").toInt();
        const auto code = codes.constFind(id);
        dateStyles.push_back(IsExcelDateFormat(id, code == codes.cend() ? std::nullopt : std::optional(*code)));
        reader.Skip();
      }
    }
  }
  return dateStyles;
}

struct XlsxSheetContext {
  const std::vector<QString>& sharedStrings;
  const std::vector<bool>& dateStyles;
  bool date1904 = false;
};

ExcelCell MakeXlsxCell(PartReader& reader, const XlsxSheetContext& context, const QString& kind, int style,
                       const std::optional<QString>& value, const std::optional<QString>& inlineText,
                       const QString& where) {
  ExcelCell cell;
  if (kind == u"inlineStr") {
    if (inlineText) {
      cell.type = ExcelCellType::Text;
      cell.text = *inlineText;
    }
    return cell;
  }
  if (!value) return cell;  // a formatted cell without a value
  if (kind == u"s") {
    bool ok = false;
    const qlonglong index = value->trimmed().toLongLong(&ok);
    if (!ok || index < 0 || index >= static_cast<qlonglong>(context.sharedStrings.size())) {
      reader.Damaged(QStringLiteral("cell %1 names a shared string that does not exist").arg(where));
    }
    cell.type = ExcelCellType::Text;
    cell.text = context.sharedStrings[index];
  } else if (kind == u"str") {
    cell.type = ExcelCellType::Text;
    cell.text = DecodeEscapes(*value);
  } else if (kind == u"b") {
    cell.type = ExcelCellType::Boolean;
    cell.number = (value->trimmed() == u"1" || value->trimmed().compare(u"true", Qt::CaseInsensitive) == 0) ? 1 : 0;
  } else if (kind == u"e") {
    cell.type = ExcelCellType::Error;
    cell.text = *value;
  } else if (kind == u"d") {
    QDateTime dateTime = QDateTime::fromString(value->trimmed(), Qt::ISODateWithMs);
    if (!dateTime.isValid()) reader.Damaged(QStringLiteral("cell %1 holds no date").arg(where));
    cell.type = ExcelCellType::DateTime;
    cell.dateTime = QDateTime(dateTime.date(), dateTime.time(), Qt::UTC);
  } else {
    bool ok = false;
    const double number = value->trimmed().toDouble(&ok);
    if (!ok) reader.Damaged(QStringLiteral("cell %1 holds no number").arg(where));
    const bool dateFormat =
        style >= 0 && style < static_cast<int>(context.dateStyles.size()) && context.dateStyles[style];
    cell = NumberCell(number, dateFormat, context.date1904);
  }
  return cell;
}

void ReadXlsxSheet(PartReader& reader, const XlsxSheetContext& context, ExcelRange& range) {
  int row = 0;
  int column = 0;
  while (reader.Next()) {
    if (reader.Is(u"row")) {
      const QString r = reader.Attribute("r");
      bool ok = true;
      row = r.isEmpty() ? row + 1 : r.toInt(&ok);
      if (!ok || row < 1 || row > kExcelMaxRows) reader.Damaged(QStringLiteral("row number %1").arg(r));
      column = 0;
    } else if (reader.Is(u"c")) {
      const QString reference = reader.Attribute("r");
      if (reference.isEmpty()) {
        ++column;
        if (row == 0) row = 1;
      } else {
        const auto position = ParseExcelCellReference(reference);
        if (!position) reader.Damaged(QStringLiteral("cell reference %1").arg(reference));
        row = position->row;
        column = position->column;
      }
      if (column > kExcelMaxColumns) reader.Damaged(QStringLiteral("too many cells in row %1").arg(row));
      const QString kind = reader.Attribute("t");
      const QString styleText = reader.Attribute("s");
      const int style = styleText.isEmpty() ? 0 : styleText.toInt();
      std::optional<QString> value;
      std::optional<QString> inlineText;
      while (reader.NextWithin(u"c")) {
        if (reader.Is(u"v")) {
          value = reader.ElementText();
        } else if (reader.Is(u"is")) {
          inlineText = reader.StringItem();
        } else {
          reader.Skip();  // the formula itself: its saved result is in <v>
        }
      }
      const QString where = reference.isEmpty() ? QStringLiteral("in row %1").arg(row) : reference;
      ExcelCell cell = MakeXlsxCell(reader, context, kind, style, value, inlineText, where);
      if (!cell.IsEmpty()) range.SetCell(row, column, std::move(cell));
    }
  }
}

}  // namespace

ExcelWorkbook ReadXlsxWorkbook(const QString& path) {
  ZipArchive zip(path);
  const auto package = ReadRelationships(zip, path, QString());
  const QString workbookPart = TargetOfType(package, u"officeDocument").value_or(QStringLiteral("xl/workbook.xml"));
  const auto workbookBytes = zip.Read(workbookPart);
  if (!workbookBytes) {
    throw ExcelError(path, QStringLiteral("the file is not an Excel workbook"));
  }
  const auto relationships = ReadRelationships(zip, path, workbookPart);

  bool date1904 = false;
  std::optional<QString> sheetName;
  QString sheetPart;
  {
    PartReader reader(path, workbookPart, *workbookBytes);
    while (reader.Next()) {
      if (reader.Is(u"workbookPr")) {
        const QString flag = reader.Attribute("date1904");
        date1904 = flag == u"1" || flag.compare(u"true", Qt::CaseInsensitive) == 0;
      } else if (reader.Is(u"sheet") && !sheetName) {
        const auto relationship = relationships.constFind(reader.RelationshipId());
        if (relationship != relationships.cend() && HasType(*relationship, u"worksheet")) {
          sheetName = reader.Attribute("name");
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
  PartReader reader(path, sheetPart, *sheetBytes);
  ReadXlsxSheet(reader, XlsxSheetContext{sharedStrings, dateStyles, date1904}, workbook.firstSheet);
  return workbook;
}

}  // namespace kw::common::excel
