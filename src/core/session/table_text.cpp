#include "session/table_text.h"

#include <QLocale>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

#include "session/busy.h"
#include "session/cell_validation.h"
#include "session/clipboard_table.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/grid_filter.h"
#include "session/hvector.h"
#include "session/locale_text.h"
#include "session/model_writers.h"
#include "session/prompter.h"
#include "session/schema_upkeep.h"
#include "session/session.h"
#include "session/table_rows.h"
#include "session/text.h"
#include "session/text_file.h"

namespace kw::session {

namespace {

// The most column labels a header may name; further names are ignored.
constexpr int kMaxLabels = 106;

const QString kTemperature = QStringLiteral("TEMPERATURE");
const QString kCountry = QStringLiteral("COUNTRYID");

QString ExportValue(const ColumnInfo& column, const QVariant& value) {
  if (column.type == ColumnType::Text) return IsNull(value) ? QStringLiteral(" ") : TrimBlanks(value.toString());
  if (IsNull(value)) return {};
  switch (column.type) {
    case ColumnType::Date: {
      const QDateTime d = DateTimeFromSql(value);
      // A stored text that is no date is written as it stands rather than as the zero date.
      return d.date() == ZeroDate ? value.toString() : LocaleDateText(d);
    }
    case ColumnType::YesNo:
      return NumberOf(value) != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case ColumnType::Binary:
      return HVectorToHex(value.toByteArray());
    case ColumnType::Memo:
    case ColumnType::Text:
      return value.toString();
    default:
      break;
  }
  bool ok = false;
  const double number = value.toDouble(&ok);
  if (!ok) return value.toString();
  // The number as the grids show it, which the import reads back as the same value.
  return column.type == ColumnType::Single ? NumberText(static_cast<float>(number)) : NumberText(number);
}

// A cell of an imported line as the column stores it, its dates read as `dates`; throws DbError for
// a value the column cannot hold. An empty number or yes/no cell stores 0, as a Null one is
// exported empty, except where an empty cell stays empty (`keepsEmpty`, EmptyStaysEmpty and, of a
// text, EmptyTextStaysUnset): there it stays Null.
QVariant ImportValue(const ColumnInfo& column, const QString& text, const DateReading& dates, bool keepsEmpty = false) {
  if (text.isEmpty() && keepsEmpty && !column.isKey) return {};
  if (IsNumberType(column.type)) {
    if (!text.isEmpty()) return ColumnNumber(column, text);
    return column.type == ColumnType::Single || column.type == ColumnType::Double ? QVariant(0.0) : QVariant(0LL);
  }
  switch (column.type) {
    case ColumnType::Date: {
      if (text.isEmpty()) return {};
      const auto d = StoredDate(text, dates);
      if (!d) throw DbError(QStringLiteral("The value '%1' of column %2 is not a date.").arg(text, column.name));
      return *d;
    }
    case ColumnType::YesNo: {
      // The marks as a grid takes them typed: True or False as the export writes them, the YES and
      // NO of the check boxes, or a number.
      if (text.isEmpty()) return 0;
      const auto yes = YesNoOfText(text);
      if (!yes) {
        throw DbError(QStringLiteral("The value '%1' of column %2 is not True, False, Yes, No or a number.")
                          .arg(text, column.name));
      }
      return *yes ? 1 : 0;
    }
    case ColumnType::Binary: {
      if (text.isEmpty()) return {};
      const auto codes = HVectorFromHex(text);
      if (!codes)
        throw DbError(QStringLiteral("The value '%1' of column %2 is not a packed curve.").arg(text, column.name));
      return *codes;
    }
    default:
      return text;
  }
}

QString InvalidValueMessage(int lineNo, const QString& value, const QString& label, const QString& line) {
  return QStringLiteral("Invalid Value of Column in file: \n Lineno: ") + QString::number(lineNo) +
         QStringLiteral("\n Value: ") + value + QStringLiteral("\n Column: ") + label + QStringLiteral("\n Line: ") +
         line + QStringLiteral("\n Please correct the error. \n All updates from the import are canceled.");
}

QString InvalidFieldMessage(const QString& label, const QString& header) {
  return QStringLiteral("Invalid Field in file: ") + label +
         QStringLiteral(
             "\n The errors are found in the first line of the file,  "
             "\n where the column labels are found. Consult the manual.  \n Line: ") +
         header + QStringLiteral("\n Please correct the error. \n All updates from the import are canceled.");
}

QString MissingKeyMessage(const QString& column, const QString& header) {
  return QStringLiteral("Missing key column in file: ") + column +
         QStringLiteral("\n The first line of the file must name every key column of the table.\n Line: ") + header +
         QStringLiteral("\n Please correct the error. \n All updates from the import are canceled.");
}

QString MissingTableMessage(const QString& table) {
  return QStringLiteral("Error in ImportToTable: The database has no table ") + table + QLatin1Char('.');
}

// The header's column labels: tab-separated names, trimmed, up to the first empty one.
QStringList HeaderLabels(const QString& header) {
  QStringList labels;
  for (const QString& part : header.split(QLatin1Char('\t'))) {
    const QString label = TrimBlanks(part);
    if (label.isEmpty() || labels.size() == kMaxLabels) break;
    labels << label;
  }
  return labels;
}

// The table's columns that the labels name, in label order; or the message that refuses the
// header (a label that is not a column, spelled exactly, or a key column without a label).
struct LabelColumns {
  std::vector<ColumnInfo> columns;
  QString refusal;
};

LabelColumns MatchLabels(const QStringList& labels, const std::vector<ColumnInfo>& columns, const QString& header,
                         const QString& table) {
  LabelColumns out;
  for (const QString& label : labels) {
    const auto it = std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo& c) { return c.name == label; });
    if (it == columns.end()) return {{}, InvalidFieldMessage(label, header)};
    out.columns.push_back(*it);
  }
  bool hasKey = false;
  for (const ColumnInfo& c : columns) {
    if (!c.isKey) continue;
    hasKey = true;
    if (!labels.contains(c.name)) return {{}, MissingKeyMessage(c.name, header)};
  }
  if (!hasKey) {
    return {{},
            QStringLiteral("Error in ImportToTable: The table ") + table +
                QStringLiteral(" has no key to match the imported rows on.")};
  }
  return out;
}

// The cells of a data line, trimmed, one for each of `count` labels (missing ones empty; cells
// beyond the labels are ignored).
QStringList LineCells(const QString& line, qsizetype count) {
  QStringList cells = line.split(QLatin1Char('\t'));
  for (QString& c : cells) c = TrimBlanks(c);
  while (cells.size() < count) cells << QString();
  return cells;
}

// The rules of a TEMPERATURE column: "-" is a day without a measured temperature, stored as the
// missing mark -100 so that it replaces a temperature stored before; any other value must be a
// number from -100 to 150.
struct Temperature {
  enum Verdict { Store, Invalid } verdict = Store;
  qsizetype index = -1;  // the label of an invalid value
};

Temperature CheckTemperature(const QStringList& labels, QStringList& cells) {
  for (qsizetype i = 0; i < labels.size(); ++i) {
    if (labels[i] != kTemperature) continue;
    if (cells[i] == QLatin1String("-")) cells[i] = QString::number(kLowestTemperature);
    const auto t = LocaleNumber(cells[i]);
    if (!t || !TemperatureInRule(*t)) return {Temperature::Invalid, i};
  }
  return {};
}

// The band id of a row of a profile table names the temperatures of the band it gives the calendar
// (its "low:high" read by BandLimits): a line whose band names none is refused at its cell. The
// ids of TEMPBAND itself are keys only, its rows giving their limits in TLOW and THIGH.
qsizetype BadBandCell(const QString& table, const QStringList& labels, const QStringList& cells) {
  if (table.compare(QLatin1String("TEMPBAND"), Qt::CaseInsensitive) == 0) return -1;
  const qsizetype at = labels.indexOf(QStringLiteral("TEMPBANDID"));
  return at >= 0 && !BandLimits(cells[at]) ? at : -1;
}

// A case row is held to the rules of the case window, whichever way it is written: each cell of
// its period that the text gives by its column's rule (YEAR after 1900, NOOFDAYS from 1, …), and
// its start, as stored after the line (the line's cells over the row they replaced), on a day of
// the calendar, an empty part counting as the window writes it (YEAR this year, MONTH and DAY 1).
// The column at fault and its value, or nothing.
std::optional<std::pair<QString, QString>> CaseRowFault(Session& s, Connection& db, const QString& table,
                                                        const Where& key, const QStringList& labels) {
  static const QStringList kPeriod = {QStringLiteral("YEAR"), QStringLiteral("MONTH"), QStringLiteral("DAY"),
                                      QStringLiteral("NOOFDAYS")};
  QStringList quoted;
  for (const QString& c : kPeriod) quoted << QuoteIdent(c);
  QSqlQuery q = db.query(QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                             QuoteIdent(table) + key.sql(),
                         key.values());
  if (!q.next()) return std::nullopt;
  QStringList values;
  for (int i = 0; i < kPeriod.size(); ++i) {
    values << (IsNull(q.value(i)) ? QString() : q.value(i).toString());
    if (labels.contains(kPeriod[i]) &&
        !validfield(s, db, kPeriod[i], values.last(), QStringLiteral("CASEDATA"), ValueFrom::File))
      return {{kPeriod[i], values.last()}};
  }
  const int year = values[0].isEmpty() ? QDate::currentDate().year() : values[0].toInt();
  const int month = values[1].isEmpty() ? 1 : values[1].toInt();
  const int day = values[2].isEmpty() ? 1 : values[2].toInt();
  if (month < 1 || month > 12) return {{kPeriod[1], values[1]}};
  if (!QDate(year, month, day).isValid()) return {{kPeriod[2], values[2]}};
  return std::nullopt;
}

// A row of a packed day curve (HMAX, HMIN, HVECTOR, INTERVALS) holds a curve the readers can read:
// 1 to 96 intervals and a code for each, as stored after the line (the line's cells over the row
// they replaced). Longer codes are read up to the intervals (an older store padded them). The column
// at fault and its value as the line gives it (or as stored), or nothing.
std::optional<std::pair<QString, QString>> CurveRowFault(Connection& db, const QString& table, const Where& key,
                                                         const QStringList& labels, const QStringList& cells) {
  const auto given = [&](const QString& column, const QString& stored) {
    const qsizetype at = labels.indexOf(column);
    return std::pair{column, at >= 0 ? cells[at] : stored};
  };
  QSqlQuery q =
      db.query(QStringLiteral("SELECT HVECTOR, INTERVALS FROM ") + QuoteIdent(table) + key.sql(), key.values());
  if (!q.next() || IsNull(q.value(0))) return std::nullopt;
  const qsizetype bytes = q.value(0).toByteArray().size();
  const QString intervals = IsNull(q.value(1)) ? QString() : q.value(1).toString();
  const int n = q.value(1).toInt();
  if (IsNull(q.value(1)) || n < 1 || n > MaxHVectorIntervals) return given(QStringLiteral("INTERVALS"), intervals);
  if (bytes < 2 * static_cast<qsizetype>(n))
    return given(QStringLiteral("HVECTOR"), HVectorToHex(q.value(0).toByteArray()));
  return std::nullopt;
}

// What an import does with rows that exist already, as the user answers once per import.
enum class Existing { NotAsked, Overwrite, Keep, Cancel };

Existing AskExisting(Prompter& p, const QString& table) {
  const Button b = p.ask(QStringLiteral("Do you want to alter already existing records in the database?"),
                         Buttons::YesNoCancel, QStringLiteral("Import to table ") + table);
  if (b == Button::Yes) return Existing::Overwrite;
  if (b == Button::No) return Existing::Keep;
  return Existing::Cancel;
}

// The text of an import's source, or nullopt when there is none (the user was told, or cancelled).
std::optional<QString> ImportSource(Prompter& p, bool fromClipboard, const QString& text) {
  if (fromClipboard) {
    if (text.isEmpty()) {
      p.message(QStringLiteral("Clipboard empty"));
      return std::nullopt;
    }
    return text;
  }
  if (!text.isEmpty()) return text;
  FileDialogRequest request;
  request.title = QStringLiteral("Import data");
  request.filter = QStringLiteral("Txt files (*.txt)");
  request.initialName = QStringLiteral("*.TXT");
  const auto path = p.openFile(request);
  if (!path || path->isEmpty()) return std::nullopt;
  try {
    return ReadTextFile(*path);
  } catch (const std::exception& e) {
    p.message(kw::session::FailureText(e, QStringLiteral("An error occurred, :") + QString::fromStdString(e.what())));
    return std::nullopt;
  }
}

// Opens the import's transaction; false (the user told) when another one is open or the database
// is closed, which are left as they are.
bool BeginImport(Connection& db, Prompter& p, const QString& source) {
  try {
    db.beginTransaction(kTaskImport);
    return true;
  } catch (const DbError& e) {
    p.message(ImportFailureText(e, QStringLiteral("An error occurred, :") + e.description(), source));
    return false;
  }
}

// The data lines of one import, stored into the open transaction one by one: the header is
// checked against the table at the first line, each line's cells are read as their columns store
// them, and a row whose key exists is overwritten or kept as the user answers once.
class TableTextImport {
 public:
  TableTextImport(Session& s, const QString& table, const QStringList& labels, const QString& header,
                  const QString& country, const QString& source)
      : s_(s),
        db_(s.MainConnection),
        p_(s.prompter()),
        table_(table),
        labels_(labels),
        header_(header),
        country_(TrimBlanks(country).isEmpty() ? s.Case.CurrentCountryId : country),
        source_(source) {}

  // A block of a file of several tables, stored within the transaction of the whole file: its
  // header stands at line `headerLine` of the file, which the messages count in, and they name the
  // block; an empty block is no refusal, and nothing is committed here.
  void AsBlock(int headerLine) { headerLine_ = headerLine; }

  // Stores the lines up to the first empty one (or the end) and commits them; the rows written,
  // or nullopt when nothing was stored: the transaction is rolled back and the user was told (or
  // cancelled).
  std::optional<int> Run(QStringView& rest) {
    try {
      // A failing catalog query stops the import as any database error does.
      columns_ = GetFieldsInTable(db_, table_);
      if (columns_.empty()) {
        Stop(MissingTableMessage(table_));
        return std::nullopt;
      }
      stored_ = db_.tableName(table_);
      // The order of day and month is told by all the rows' dates, gathered before any is stored.
      DateOrderScan scan = TableTextScan(stored_);
      {
        QStringView lines = rest;
        int scanned = 0;
        while (!lines.isEmpty()) {
          const QString line = NextLine(lines);
          if (TrimBlanks(line).isEmpty()) break;
          scan.Add(line, ++scanned + headerLine_);
        }
      }
      const DateOrderDecision order = DecideDateOrder(scan, p_);
      if (!order.refusal.isEmpty()) {
        Stop(order.refusal);
        return std::nullopt;
      }
      dates_ = TableTextDates(stored_, order.order);
      while (!rest.isEmpty()) {
        const QString line = NextLine(rest);
        if (TrimBlanks(line).isEmpty()) break;  // an empty line ends the rows
        ++lineNo_;
        p_.yield();
        if (!StoreLine(line)) return std::nullopt;
      }
      if (headerLine_ > 0) return written_;
      if (written_ == 0) {
        Stop(QStringLiteral("No records are updated in ") + table_);
        return std::nullopt;
      }
      db_.commit();
      return written_;
    } catch (const std::exception& e) {
      // A change the database refuses now names no line or block: none of them is at fault.
      if (const QString refused = ImportFailureText(e, {}, source_); !refused.isEmpty()) {
        db_.rollback();
        p_.message(refused);
      } else {
        Stop(FailureMessage(e));
      }
      return std::nullopt;
    }
  }

 private:
  // Stores one data line; false when the import stopped there.
  bool StoreLine(const QString& line) {
    if (!HeaderMatches()) return false;
    QStringList cells = LineCells(line, labels_.size());
    const Temperature t = CheckTemperature(labels_, cells);
    if (t.verdict == Temperature::Invalid)
      return Stop(InvalidValueMessage(lineNo_ + headerLine_, cells[t.index], labels_[t.index], line));
    if (const qsizetype band = BadBandCell(stored_, labels_, cells); band >= 0)
      return Stop(InvalidValueMessage(lineNo_ + headerLine_, cells[band], labels_[band], line));
    ColumnValues row;
    Where key;
    QStringList stored = cells.mid(0, labels_.size());
    for (int i = 0; i < labels_.size(); ++i) {
      const ColumnInfo& c = matched_->columns[i];
      // A row that names no country is one of the country the rows are imported for.
      const bool noCountry = cells[i].isEmpty() && c.name.compare(kCountry, Qt::CaseInsensitive) == 0;
      if (noCountry) stored[i] = country_;
      const bool text = c.type == ColumnType::Text || c.type == ColumnType::Memo;
      const bool keepsEmpty = text ? EmptyTextStaysUnset(stored_, c.name) : EmptyStaysEmpty(stored_, c.name);
      const QVariant v = noCountry ? QVariant(country_) : ImportValue(c, cells[i], dates_, keepsEmpty);
      // A date is judged as read in the order of the text's dates, which its stored form keeps.
      if (c.type == ColumnType::Date && !IsNull(v)) stored[i] = v.toString();
      row.emplace_back(c.name, v);
      if (c.isKey) key.eq(c.name, v);
    }
    // Each cell holds to the rule its window holds it to.
    if (const std::optional<qsizetype> fault = RowFault(s_, db_, stored_, matched_->columns, stored))
      return Stop(InvalidValueMessage(lineNo_ + headerLine_, stored[*fault], labels_[*fault], line));
    bool written = false;
    if (!WriteRow(row, key, written)) return false;
    if (written && stored_.compare(QLatin1String("CASEDATA"), Qt::CaseInsensitive) == 0) {
      if (const auto fault = CaseRowFault(s_, db_, stored_, key, labels_))
        return Stop(InvalidValueMessage(lineNo_ + headerLine_, fault->second, fault->first, line));
    }
    // A packed curve whose codes do not fit its intervals would read back as no day at all.
    if (written && HoldsCurves()) {
      if (const auto fault = CurveRowFault(db_, stored_, key, labels_, stored))
        return Stop(InvalidValueMessage(lineNo_ + headerLine_, fault->second, fault->first, line));
    }
    return true;
  }

  // Whether the table's rows are packed day curves.
  bool HoldsCurves() const {
    const auto has = [this](const char* name) {
      return std::any_of(columns_.begin(), columns_.end(), [name](const ColumnInfo& c) {
        return c.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
      });
    };
    return has("HVECTOR") && has("INTERVALS");
  }

  // The header is checked against the table once there is a row to store; false (the import
  // stopped) when it names a column the table lacks or leaves out a key column.
  bool HeaderMatches() {
    if (!matched_) matched_ = MatchLabels(labels_, columns_, header_, table_);
    return matched_->refusal.isEmpty() || Stop(matched_->refusal);
  }

  // Adds the row, or overwrites or keeps the existing row of its key (`written` says which); false
  // when the user cancels at the question.
  bool WriteRow(const ColumnValues& row, const Where& key, bool& written) {
    queried_ = true;
    if (RowExists(db_, stored_, key)) {
      if (existing_ == Existing::NotAsked) existing_ = AskExisting(p_, table_);
      if (existing_ == Existing::Cancel) return Stop();
      if (existing_ == Existing::Keep) return true;
      p_.yield();
      UpdateRows(db_, stored_, row, key);
    } else {
      p_.yield();
      InsertRow(db_, stored_, row);
    }
    ++written_;
    written = true;
    return true;
  }

  // Ends the import without storing anything: the transaction is rolled back before the user is
  // told why (nothing is told when the user cancelled). Always false, the verdict on the line.
  bool Stop(const QString& message = {}) {
    db_.rollback();
    if (message.isEmpty()) return false;
    if (headerLine_ > 0) {
      p_.message(QStringLiteral("Nothing of the file is stored: its block of the table %1, from line %2, cannot be "
                                "stored.\n")
                     .arg(table_)
                     .arg(headerLine_ - 1) +
                 message);
    } else {
      p_.message(message);
    }
    return false;
  }

  // An error that stops the import, with the line it happened on. Before any row's key has been
  // looked up it is reported as the general error of a failed start.
  QString FailureMessage(const std::exception& e) const {
    const QString where = lineNo_ > 0 ? QStringLiteral("Line %1: ").arg(lineNo_ + headerLine_) : QString();
    return (queried_ ? QStringLiteral("Error in ImportToTable: ") : QStringLiteral("An error occurred, :")) + where +
           QString::fromStdString(e.what());
  }

  Session& s_;
  Connection& db_;
  Prompter& p_;
  const QString& table_;
  std::vector<ColumnInfo> columns_;  // the table's, read in the transaction
  const QStringList& labels_;
  const QString& header_;
  const QString country_;  // of a row whose COUNTRYID is empty
  const QString source_;   // what the import reads, as its messages name it
  QString stored_;         // the table's name as the catalog spells it
  std::optional<LabelColumns> matched_;
  Existing existing_ = Existing::NotAsked;
  bool queried_ = false;  // a row's key has been looked up
  int lineNo_ = 0;
  int written_ = 0;
  int headerLine_ = 0;  // of a block: the file's line of its header
  DateReading dates_;   // how the dates of the lines are read, told by all of them
};

}  // namespace

namespace {

bool MeasuredTable(const QString& table) {
  for (const char* measured : {"CLIMATEDATA", "METEREDLOAD", "METEREDDATA"}) {
    if (table.compare(QLatin1String(measured), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

}  // namespace

DateReading TableTextDates(const QString& table, DateOrder order) {
  if (MeasuredTable(table)) return MeasuredDates(order);
  return {order, TwoDigitYears::NearestCentury};
}

DateOrderScan TableTextScan(const QString& table) {
  return DateOrderScan(MeasuredTable(table) ? DateSeries::Days : DateSeries::None);
}

QString ExportTableToText(Session& s, const QString& table, Connection& db, const std::optional<Where>& rows) {
  const QString stored = db.tableName(table);
  if (stored.isEmpty()) throw DbError(QStringLiteral("no such table: ") + table);
  const std::vector<ColumnInfo> columns = db.columns(stored);
  QStringList names, quoted;
  for (const ColumnInfo& c : columns) {
    names << TrimBlanks(c.name);
    quoted << QuoteIdent(c.name);
  }
  QString text = names.join(QLatin1Char('\t')) + CrLf;

  const Where where = rows ? *rows : Where().eq(QStringLiteral("COUNTRYID"), TrimBlanks(s.Case.CurrentCountryId));
  QSqlQuery q = db.query(QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                             QuoteIdent(stored) + where.sql(),
                         where.values());
  while (q.next()) {
    QStringList cells;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) cells << OneCell(ExportValue(columns[i], q.value(i)));
    text += cells.join(QLatin1Char('\t')) + CrLf;
  }
  return text;
}

ImportResult ImportToTable(Session& s, const QString& table, bool fromClipboard, const QString& text,
                           const QString& country) {
  const BusyGuard busy(s.Busy, kTaskImport);
  Prompter& p = s.prompter();
  Connection& db = s.MainConnection;

  const std::optional<QString> source = ImportSource(p, fromClipboard, text);
  if (!source) return {};
  QStringView rest = *source;
  const QString header = PrintableText(NextLine(rest));
  const QStringList labels = HeaderLabels(header);
  if (labels.isEmpty()) {
    p.message(QStringLiteral("No fields in file !"));
    return {};
  }
  const QString from = ImportedFile(fromClipboard);
  if (!BeginImport(db, p, from)) return {};

  const std::optional<int> written = TableTextImport(s, table, labels, header, country, from).Run(rest);
  if (!written) return {};
  p.message(QString::number(*written) + QStringLiteral(" records are updated in ") + table);
  return {true, *written};
}

bool ImportTableBlocks(Session& s, const std::vector<TableBlock>& blocks, const QString& country) {
  const BusyGuard busy(s.Busy, kTaskImport);
  Prompter& p = s.prompter();
  Connection& db = s.MainConnection;
  const QString from = ImportedFile(false);
  if (!BeginImport(db, p, from)) return false;
  QStringList told;
  for (const TableBlock& block : blocks) {
    QStringView rest = block.text;
    const QString header = PrintableText(NextLine(rest));
    const QStringList labels = HeaderLabels(header);
    if (labels.isEmpty()) {
      db.rollback();
      p.message(QStringLiteral("Nothing of the file is stored: its block of the table %1, from line %2, cannot be "
                               "stored.\nNo fields in file !")
                    .arg(block.table)
                    .arg(block.headerLine - 1));
      return false;
    }
    TableTextImport import(s, block.table, labels, header, country, from);
    import.AsBlock(block.headerLine);
    const std::optional<int> written = import.Run(rest);
    if (!written) return false;
    told << (*written > 0 ? QString::number(*written) + QStringLiteral(" records are updated in ") + block.table
                          : QStringLiteral("No records are updated in ") + block.table);
  }
  try {
    db.commit();
  } catch (const DbError& e) {
    db.rollback();
    p.message(ImportFailureText(e, QStringLiteral("An error occurred, :") + e.description(), from));
    return false;
  }
  for (const QString& message : told) p.message(message);
  return true;
}

QString FormatSqlNumber(double value) {
  return Format(value, QStringLiteral("###.0"), QLocale::c()).replace(QLatin1Char(','), QLatin1Char('.'));
}

}  // namespace kw::session
