#include "common/excel_workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "common/excel_readers.h"

namespace kw::common {

ExcelError::ExcelError(const QString& path, const QString& reason)
    : std::runtime_error(
          QStringLiteral("Cannot read the workbook %1: %2").arg(QDir::toNativeSeparators(path), reason).toStdString()),
      path_(path),
      reason_(reason) {}

QString ExcelCell::Text() const {
  switch (type) {
    case ExcelCellType::Empty:
      return {};
    case ExcelCellType::Number:
      return QString::number(number, 'g', 15);
    case ExcelCellType::Text:
    case ExcelCellType::Error:
    case ExcelCellType::Formula:
      return text;
    case ExcelCellType::DateTime:
      return dateTime.toString(dateTime.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                              : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case ExcelCellType::Boolean:
      return number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  }
  return {};
}

std::optional<QString> FormulaWithoutResult(const ExcelCell& cell, const QString& reference) {
  if (cell.type != ExcelCellType::Formula) return std::nullopt;
  // A binary workbook keeps its formulas compiled: their text is not at hand.
  const QString formula = cell.text.size() > 1 ? QStringLiteral(" (") + cell.text + QLatin1Char(')') : QString();
  return QStringLiteral(
             "The cell %1 holds a formula%2 that was saved without its result, so its value is not known: open "
             "the workbook in a spreadsheet program, which calculates it, and save it again.")
      .arg(reference, formula);
}

// ---- the cell range ----

const ExcelCell& ExcelRange::Cell(int row, int column) const {
  static const ExcelCell kEmpty;
  if (row >= 1 && column >= 1 && row <= static_cast<int>(rows_.size())) {
    const auto& cells = rows_[row - 1];
    if (column <= static_cast<int>(cells.size())) return cells[column - 1];
  }
  if (!scattered_.empty()) {
    const auto found = scattered_.find({row, column});
    if (found != scattered_.end()) return found->second;
  }
  return kEmpty;
}

const ExcelCell& ExcelRange::Cell(const QString& reference) const {
  const auto position = ParseExcelCellReference(reference);
  if (!position) throw std::invalid_argument("not a cell reference: " + reference.toStdString());
  return Cell(position->row, position->column);
}

std::optional<QDateTime> ExcelRange::DateTimeAt(int row, int column) const {
  const ExcelCell& cell = Cell(row, column);
  if (cell.type == ExcelCellType::DateTime) return cell.dateTime;
  if (cell.type == ExcelCellType::Number) {
    QDateTime value = ExcelSerialToDateTime(cell.number, date1904_);
    if (value.isValid()) return value;
  }
  return std::nullopt;
}

bool ExcelRange::MayGrow(qsizetype places) const { return places_ + places <= (qsizetype{1} << 20) + 8 * cells_; }

void ExcelRange::SetCell(int row, int column, ExcelCell cell) {
  if (row < 1 || row > kExcelMaxRows || column < 1 || column > kExcelMaxColumns) {
    throw std::out_of_range("cell outside the sheet");
  }
  const bool inArray = row <= static_cast<int>(rows_.size()) && column <= static_cast<int>(rows_[row - 1].size());
  if (cell.IsEmpty()) {
    // Only a cell already stored needs clearing; the used range keeps its extent.
    if (inArray && !rows_[row - 1][column - 1].IsEmpty()) {
      rows_[row - 1][column - 1] = ExcelCell{};
      --cells_;
    }
    cells_ -= static_cast<qsizetype>(scattered_.erase({row, column}));
    return;
  }
  lastRow_ = std::max(lastRow_, row);
  lastColumn_ = std::max(lastColumn_, column);
  if (!inArray) {
    if (row > static_cast<int>(rows_.size()) && MayGrow(row - static_cast<qsizetype>(rows_.size()))) {
      places_ += row - static_cast<qsizetype>(rows_.size());
      rows_.resize(row);
    }
    auto* cells = row <= static_cast<int>(rows_.size()) ? &rows_[row - 1] : nullptr;
    const auto capacity = cells ? static_cast<qsizetype>(cells->capacity()) : 0;
    // Rows tend to be as long as the one before them.
    const qsizetype wanted = std::max<qsizetype>(column, row >= 2 && row - 2 < static_cast<int>(rows_.size())
                                                             ? static_cast<qsizetype>(rows_[row - 2].size())
                                                             : 0);
    if (cells && column > capacity && MayGrow(wanted - capacity)) {
      cells->reserve(wanted);
    } else if (cells && column > capacity && MayGrow(column - capacity)) {
      cells->reserve(column);
    }
    if (!cells || column > static_cast<int>(cells->capacity())) {
      // A cell far beyond the others of its row.
      auto [place, added] = scattered_.insert_or_assign({row, column}, std::move(cell));
      cells_ += added ? 1 : 0;
      return;
    }
    places_ += static_cast<qsizetype>(cells->capacity()) - capacity;
    const int before = static_cast<int>(cells->size());
    if (column == before + 1 && scattered_.empty()) {
      // The common case: a row's cells come from left to right.
      cells->push_back(std::move(cell));
      ++cells_;
      return;
    }
    cells->resize(column);
    // Cells placed apart before now have their place in the row's array.
    if (!scattered_.empty()) {
      auto from = scattered_.lower_bound({row, before + 1});
      while (from != scattered_.end() && from->first.first == row && from->first.second <= column) {
        (*cells)[from->first.second - 1] = std::move(from->second);
        from = scattered_.erase(from);
      }
    }
  }
  ExcelCell& place = rows_[row - 1][column - 1];
  if (place.IsEmpty()) ++cells_;
  place = std::move(cell);
}

// ---- references, serial dates and number formats ----

std::optional<ExcelCellPosition> ParseExcelCellReference(QStringView reference) {
  qsizetype i = 0;
  const qsizetype n = reference.size();
  auto skipDollar = [&] {
    if (i < n && reference[i] == u'$') ++i;
  };
  skipDollar();
  qint64 column = 0;
  const qsizetype lettersStart = i;
  while (i < n && i - lettersStart < 4) {
    const char16_t c = reference[i].toUpper().unicode();
    if (c < u'A' || c > u'Z') break;
    column = column * 26 + (c - u'A' + 1);
    ++i;
  }
  if (i == lettersStart) return std::nullopt;
  skipDollar();
  qint64 row = 0;
  const qsizetype digitsStart = i;
  while (i < n && reference[i].isDigit() && i - digitsStart < 8) {
    row = row * 10 + reference[i].digitValue();
    ++i;
  }
  if (i == digitsStart || i != n) return std::nullopt;
  if (row < 1 || row > kExcelMaxRows || column > kExcelMaxColumns) return std::nullopt;
  return ExcelCellPosition{static_cast<int>(row), static_cast<int>(column)};
}

QDateTime ExcelSerialToDateTime(double serial, bool date1904) {
  constexpr qint64 kMsPerDay = 86400000;
  if (!std::isfinite(serial) || serial < 0 || serial > 3e6) return {};
  // Whole milliseconds: a stored 0.041666666666 is one o'clock, not a moment before it.
  const qint64 ms = std::llround(serial * kMsPerDay);
  const qint64 days = ms / kMsPerDay;
  QDate date;
  if (date1904) {
    date = QDate(1904, 1, 1).addDays(days);
  } else if (days == 0) {
    date = QDate(1899, 12, 30);
  } else if (days < 60) {
    date = QDate(1899, 12, 31).addDays(days);
  } else if (days == 60) {
    return {};
  } else {
    date = QDate(1899, 12, 30).addDays(days);
  }
  if (!date.isValid() || date.year() > 9999) return {};
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms % kMsPerDay)), Qt::UTC);
}

bool IsExcelDateFormat(int formatId, const std::optional<QString>& formatCode) {
  if (!formatCode) {
    return (formatId >= 14 && formatId <= 22) || (formatId >= 27 && formatId <= 36) ||
           (formatId >= 45 && formatId <= 47) || (formatId >= 50 && formatId <= 58);
  }
  const QString& code = *formatCode;
  const qsizetype n = code.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = code[i];
    if (c == u';') break;  // only the first section tells how a number is shown
    if (c == u'"') {
      i = code.indexOf(u'"', i + 1);
      if (i < 0) break;
    } else if (c == u'\\' || c == u'_' || c == u'*') {
      ++i;  // an escaped character, a space as wide as a character, a fill character
    } else if (c == u'[') {
      const qsizetype end = code.indexOf(u']', i + 1);
      if (end < 0) break;
      const QString inner = code.mid(i + 1, end - i - 1).toLower();
      // [h], [mm], [ss]: elapsed time; anything else is a colour, a condition or a locale.
      if (!inner.isEmpty() && (inner.count(u'h') == inner.size() || inner.count(u'm') == inner.size() ||
                               inner.count(u's') == inner.size())) {
        return true;
      }
      i = end;
    } else {
      const QChar lower = c.toLower();
      if (lower == u'd' || lower == u'm' || lower == u'y' || lower == u'h' || lower == u's') return true;
    }
  }
  return false;
}

namespace excel {

ExcelWorkbook ReadWorkbookBytes(const QString& path, const QByteArray& bytes) {
  static const QByteArray kCompoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  if (bytes.startsWith(kCompoundFile)) return ReadCompoundWorkbook(path, bytes);
  if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06")) return ReadXlsxWorkbook(path, bytes);
  // A bare record stream begins with a beginning-of-file record: 0x0009 (Excel 2), 0x0209 (3),
  // 0x0409 (4) or 0x0809 (Excel 5 and later).
  if (bytes.size() >= 4 && bytes[0] == 0x09 &&
      (bytes[1] == 0x00 || bytes[1] == 0x02 || bytes[1] == 0x04 || bytes[1] == 0x08)) {
    return ReadBiffStream(path, bytes);
  }
  throw ExcelError(path, QStringLiteral("the file is not an Excel workbook"));
}

QString DamagedReason(const QString& detail) { return QStringLiteral("the workbook is damaged (%1)").arg(detail); }

QString ExcelErrorText(int code) {
  switch (code) {
    case 0x00:
      return QStringLiteral("#NULL!");
    case 0x07:
      return QStringLiteral("#DIV/0!");
    case 0x0F:
      return QStringLiteral("#VALUE!");
    case 0x17:
      return QStringLiteral("#REF!");
    case 0x1D:
      return QStringLiteral("#NAME?");
    case 0x24:
      return QStringLiteral("#NUM!");
    case 0x2A:
      return QStringLiteral("#N/A");
    default:
      return QStringLiteral("#ERROR!");
  }
}

ExcelCell NumberCell(double number, bool dateFormat, bool date1904) {
  ExcelCell cell;
  cell.type = ExcelCellType::Number;
  cell.number = number;
  if (dateFormat) {
    QDateTime dateTime = ExcelSerialToDateTime(number, date1904);
    if (dateTime.isValid()) {
      cell.type = ExcelCellType::DateTime;
      cell.dateTime = std::move(dateTime);
    }
  }
  return cell;
}

}  // namespace excel

ExcelWorkbook OpenExcelWorkbook(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) throw ExcelError(path, QStringLiteral("the file does not exist"));
  if (!info.isFile()) throw ExcelError(path, QStringLiteral("it is not a file"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw ExcelError(path, QStringLiteral("the file cannot be opened (%1)").arg(file.errorString()));
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    throw ExcelError(path, QStringLiteral("the file cannot be read (%1)").arg(file.errorString()));
  }
  return excel::ReadWorkbookBytes(path, bytes);
}

}  // namespace kw::common
