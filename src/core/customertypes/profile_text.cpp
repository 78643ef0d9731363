/*
 * Reads and writes profile text, the tab-separated form of a profile table's day curves.
 * ProfileReader turns the label line into Columns, then fills the seven keys and the interval
 * values from each data line. It checks that every interval 1 … N is given once and passes the
 * line to a ProfileRowWriter inside ImportLines, which commits or drops the whole text.
 * ImportTotalLoadData and PasteTotalLoadData set the default keys and required columns for the
 * customer types' table. For export, ForEachStoredCurve queries stored rows and decodes their
 * packed curves, and ProfileText collects them under one label line that follows the finest curve.
 */
#include "customertypes/profile_text.h"

#include <QSet>
#include <QSqlQuery>
#include <array>
#include <optional>
#include <vector>

#include "customertypes/import_text.h"
#include "customertypes/profile_writer.h"
#include "model/records.h"
#include "model/resample.h"
#include "session/busy.h"
#include "session/cell_validation.h"
#include "session/clipboard_table.h"
#include "session/format.h"
#include "session/hvector.h"
#include "session/locale_text.h"
#include "session/model_writers.h"
#include "session/text.h"

namespace kw::customertypes {

using namespace detail;
using session::Prompter;
using session::Session;

namespace {

// Sizes the per-line arrays and bounds every interval number and every INTERVALS value.
constexpr int kMaxIntervals = session::MaxHVectorIntervals;

// What a label of the label line stands for.
struct Column {
  enum class Kind { Key, Unstored, Intervals, Interval, Hour, Unknown } kind = Kind::Unknown;
  QString label;
  int key = -1;       // Key: the ProfileKeys index
  double number = 0;  // Interval: the interval it names
  int hour = 0;       // Hour: hour and part
  int part = 1;

  // The interval the column names in a line of `n` values.
  int IntervalNo(int n) const {
    // Interval columns round their own number; hour columns place part k of hour hh within n
    // intervals, e.g. n = 96 and H-02/3 give (2 − 1) × 96 / 24 + 3 = 7, and n = 24 with H-05 gives
    // 4 + 1 = 5.
    return kind == Kind::Interval ? RoundHalfEven(number) : RoundHalfEven((hour - 1) * n / 24.0 + part);
  }
};

// Tests the label against the key columns first, then the unstored labels, INTERVALS, a locale
// number and the H- prefix; a label matching none stays Unknown and stops the import when a data
// line is read.
Column ColumnOf(const ProfileTable& table, const QString& label) {
  Column c;
  c.label = label;
  if (const qsizetype key = table.KeyColumns.indexOf(label); key >= 0) {
    c.kind = Column::Kind::Key;
    c.key = static_cast<int>(key);
  } else if (table.UnstoredLabels.contains(label)) {
    c.kind = Column::Kind::Unstored;
  } else if (label == QLatin1String("INTERVALS")) {
    c.kind = Column::Kind::Intervals;
  } else if (const auto n = session::LocaleNumber(label)) {
    c.kind = Column::Kind::Interval;
    c.number = *n;
  } else if (label.startsWith(QLatin1String("H-"))) {
    // Hour and part stand at fixed places: H-hh/k.
    c.kind = Column::Kind::Hour;
    // For H-07/2 the two characters after H- give hour 7, and the text from position 5 gives part
    // 2.
    c.hour = static_cast<int>(session::ReadLeadingNumber(QStringView(label).mid(2, 2)));
    // A label of five characters or fewer, such as H-07, has no part and means part 1.
    c.part = label.size() > 5 ? static_cast<int>(session::ReadLeadingNumber(QStringView(label).mid(5, 2))) : 1;
  }
  return c;
}

// Reads the lines of one profile text into a profile table.
class ProfileReader {
 public:
  // keys_ starts as the caller's defaults and is kept across lines: each line overwrites only the
  // slots that have a column, so a slot without one keeps its default for every row.
  ProfileReader(Session& s, const ProfileTable& table, bool overwrite, ProfileKeys keys, const QString& source)
      : s_(s),
        table_(table),
        overwrite_(overwrite),
        keys_(std::move(keys)),
        country_(keys_[ProfileKeys::Country]),
        source_(source) {}

  ProfileImport Read(const QString& text, const std::vector<int>& required, ProfileKeys* keysOut);

 private:
  // Reads one data line into the keys and values; the stop that the line causes.
  std::optional<QString> ReadLine(const QString& line);
  bool TypeAccepted(const QString& type);
  std::optional<QString> Refused(const QString& description, const QString& line) const {
    return QStringLiteral("An error occurred, :") + description + QLatin1Char('\n') + LineReference(lineNo_, line) +
           kCanceledTail;
  }
  // "<what> <i> in file: " and the line.
  // With `value`, the cell's text after the number: "<what> <i>: <value> in file: ".
  QString IntervalMessage(const char* what, int i, const QString& line, const QString& value = {}) const {
    return QLatin1String(what) + (table_.SignedIntervalNumbers ? QStringLiteral(" ") : QString()) + QString::number(i) +
           (value.isNull() ? QString() : QStringLiteral(": ") + value) + QStringLiteral(" in file: \n") +
           LineReference(lineNo_, line) + kCanceledTail;
  }

  Session& s_;
  const ProfileTable& table_;
  bool overwrite_;
  ProfileKeys keys_;
  // The country of a line whose COUNTRYID is empty: the one the rows are imported for.
  const QString country_;
  const QString source_;
  QString labelLine_;
  // One entry per label, in label order, matching the tab-separated fields of each line.
  std::vector<Column> columns_;
  // The number of interval and hour columns, which is a line's N when it has no INTERVALS column.
  int defaultIntervals_ = 0;
  int lineNo_ = 0;
  // N of the line being read: reset to defaultIntervals_ at each line and changed by an INTERVALS
  // cell.
  int n_ = 0;
  // Indexed by interval − 1. values_ and written_ keep stale entries from earlier lines, so only
  // slots whose set_ flag is true belong to the current line.
  std::array<float, kMaxIntervals> values_{};
  std::array<QString, kMaxIntervals> written_{};  // each value as the line writes it
  std::array<bool, kMaxIntervals> set_{};
  // Types that validfield has already passed, so each distinct TYPE is checked against the
  // database once per import.
  QSet<QString> acceptedTypes_;
};

// True when the type is cached or validfield accepts it; a refused type is not cached.
bool ProfileReader::TypeAccepted(const QString& type) {
  if (acceptedTypes_.contains(type)) return true;
  if (!session::validfield(s_, s_.MainConnection, QStringLiteral("CTYPE"), type, table_.Name, session::ValueFrom::File))
    return false;
  acceptedTypes_.insert(type);
  return true;
}

std::optional<QString> ProfileReader::ReadLine(const QString& line) {
  // Clears the interval flags of the previous line and restores the default N before any field is
  // read.
  set_.fill(false);
  n_ = defaultIntervals_;
  QStringView rest = line;
  // Fields are read in column order, so an hour column left of INTERVALS is placed with the
  // default N, while one to its right uses the line's INTERVALS value.
  for (const Column& c : columns_) {
    const QString field = session::TrimBlanks(session::NextToken(rest, QStringLiteral("\t")));
    switch (c.kind) {
      case Column::Kind::Key:
        // An empty COUNTRYID falls back to the country of the import rather than staying empty.
        keys_[c.key] = c.key == ProfileKeys::Country && field.isEmpty() ? country_ : field;
        // The type is stored in keys_ before it is checked; a refused type ends the import with
        // this message.
        if (c.key == ProfileKeys::Type && !TypeAccepted(field)) {
          return QStringLiteral("Invalid type of data ") + field + QStringLiteral("\n in line:") + line +
                 (table_.NumberedLabelAndTypeMessages ? QLatin1Char('\n') + LineReference(lineNo_, line) : QString()) +
                 kCanceledTail;
        }
        break;
      case Column::Kind::Unstored:
        break;
      case Column::Kind::Intervals: {
        const auto n = session::LocaleNumber(field);
        // The value is rounded half-even before the range check, so 0.4 rounds to 0 and is
        // refused.
        if (!n || RoundHalfEven(*n) < 1 || RoundHalfEven(*n) > kMaxIntervals) {
          return Refused(
              QStringLiteral("INTERVALS ") + field + QStringLiteral(" is no number of intervals from 1 to 96"), line);
        }
        n_ = RoundHalfEven(*n);
        break;
      }
      case Column::Kind::Interval:
      case Column::Kind::Hour: {
        // Uses N as read so far, e.g. with n_ = 48 a column H-13 gives (13 − 1) × 48 / 24 + 1 =
        // 25.
        const int i = c.IntervalNo(n_);
        if (i < 1 || i > kMaxIntervals) {
          return Refused(QStringLiteral("The column ") + c.label + QStringLiteral(" names interval ") +
                             QString::number(i) + QStringLiteral(", which is not one of 1 to 96"),
                         line);
        }
        // A second value for one interval has no place of its own.
        if (set_[i - 1]) return IntervalMessage("Illegal interval no ", i, line);
        // An empty cell is 0; any other text must be a number a stored curve holds.
        const std::optional<float> value = field.isEmpty() ? std::optional<float>(0) : session::LocaleSingle(field);
        if (!value) return IntervalMessage("Invalid value for interval no ", i, line, field);
        values_[i - 1] = *value;
        written_[i - 1] = field;
        set_[i - 1] = true;
        break;
      }
      case Column::Kind::Unknown:
        return QStringLiteral("Invalid Field in file: ") + c.label +
               QStringLiteral(
                   "\n The errors are found in the first line of the file,  \n where the column labels "
                   "are found. Consult the manual.  \n The file should be in ") +
               table_.TextName() + QStringLiteral(" format.\n") +
               (table_.NumberedLabelAndTypeMessages ? LineReference(lineNo_, labelLine_)
                                                    : QStringLiteral(" Line: ") + labelLine_) +
               kCanceledTail;
    }
  }
  // Every interval 1 … N must have had a column; e.g. 24 interval columns with INTERVALS 48 stop
  // at interval 25.
  for (int i = 1; i <= n_; ++i) {
    if (!set_[i - 1]) return IntervalMessage("Missing data for interval no ", i, line);
  }
  // Columns above N are refused too, e.g. columns 1 … 96 with INTERVALS 24 stop at interval 25.
  for (int i = n_ + 1; i <= kMaxIntervals; ++i) {
    if (set_[i - 1]) return IntervalMessage("Illegal interval no ", i, line);
  }
  // Only tables with EmptySeasonIsAny store an empty season under the wildcard; TOTALLOADDATA
  // keeps it empty.
  if (table_.EmptySeasonIsAny && keys_[ProfileKeys::Season].isEmpty()) keys_[ProfileKeys::Season] = model::Wildcard;
  // The band is added to the calendar with the temperatures its id names.
  if (!session::BandLimits(keys_[ProfileKeys::Band]))
    return Refused(session::BandLimitsRefusal(keys_[ProfileKeys::Band]), line);
  // No stop: keys_, values_[0 … N − 1] and written_ now hold the line for the writer.
  return std::nullopt;
}

ProfileImport ProfileReader::Read(const QString& text, const std::vector<int>& required, ProfileKeys* keysOut) {
  Prompter& p = s_.prompter();
  ProfileImport result;
  TextLines lines(text);
  labelLine_ = lines.Next();
  // Only the first MaxLabels labels become columns, and ReadLine reads one field per column, so
  // later fields of a line are skipped.
  const QStringList labels = ReadLabels(labelLine_, table_.MaxLabels);
  if (labels.isEmpty()) {
    p.message(QStringLiteral("No fields in file !"));
    return result;
  }
  for (const QString& label : labels) {
    columns_.push_back(ColumnOf(table_, label));
    if (columns_.back().kind == Column::Kind::Interval || columns_.back().kind == Column::Kind::Hour)
      ++defaultIntervals_;
  }
  // Without these columns every row would get an empty key.
  for (const int key : required) {
    // required holds ProfileKeys indexes, used here as positions in KeyColumns.
    const QString& label = table_.KeyColumns[key];
    if (!labels.contains(label)) {
      p.message(QStringLiteral("The file has no column ") + label + QStringLiteral(".\n The file should be in ") +
                table_.TextName() + QStringLiteral(" format.\n No records are updated in ") + table_.Name);
      return result;
    }
  }

  // Held in an optional so that a DbError from preparing its statements is reported before any
  // line is read.
  std::optional<ProfileRowWriter> writer;
  try {
    writer.emplace(s_.MainConnection, table_);
  } catch (const session::DbError& e) {
    p.message(session::ImportFailureText(e, QStringLiteral("An error occurred, :") + e.description(), source_));
    return result;
  }
  QStringList countries;
  // The callback returns a message to stop the import or an empty optional to go on; lineNo_ is
  // set first so that every message names the right line.
  const LinesImported done = ImportLines(s_, lines, table_.Name, source_, [&](const QString& line, int lineNo) {
    lineNo_ = lineNo;
    if (std::optional<QString> stop = ReadLine(line)) return stop;
    try {
      // Only the first N values are passed, so a line with INTERVALS 24 stores a 24-value curve.
      writer->Save(keys_, std::span<const float>(values_.data(), static_cast<size_t>(n_)), overwrite_);
    } catch (const session::ValueNotHeld& e) {
      // The values as the line writes them, with the row they belong to.
      session::NotHeldNames names;
      // The exception's interval numbers are 1-based, so the message quotes the cells exactly as
      // the line writes them.
      for (const int i : e.intervals) names.named << written_[static_cast<std::size_t>(i - 1)];
      names.lost = written_[static_cast<std::size_t>(e.misreadInterval - 1)];
      return Refused(session::NotHeldText(e, QStringLiteral("the profile ") + keys_.Text(), names), line);
    } catch (const std::exception& e) {
      // A change the database refuses now is no fault of the line.
      if (!session::FailureText(e, {}).isEmpty()) throw;
      return Refused(QString::fromStdString(e.what()), line);
    }
    // A country is noted only after its row is saved, so a refused line adds none.
    NoteCountry(countries, session::TrimBlanks(keys_[ProfileKeys::Country]));
    return std::optional<QString>();
  });
  result.Lines = done.lines;
  result.Result = done.committed;
  // Countries and the last keys are handed out only for a committed import; otherwise keysOut is
  // left untouched.
  if (done.committed) {
    result.Countries = countries;
    if (keysOut) *keysOut = keys_;
  }
  return result;
}

// cells.value(k) gives an empty string for a missing cell, so fewer than seven cells leave the
// later keys empty.
ProfileKeys KeysOfCells(const QStringList& cells) {
  ProfileKeys keys;
  for (int k = 0; k < ProfileKeys::Count; ++k) keys[k] = cells.value(k);
  return keys;
}

}  // namespace

// Compares all seven ids after trimming and without regard to case, e.g. " abc" and "ABC" name the
// same row.
bool ProfileKeys::SameRow(const ProfileKeys& other) const {
  for (int i = 0; i < Count; ++i) {
    if (session::TrimBlanks(ids[i]).compare(session::TrimBlanks(other.ids[i]), Qt::CaseInsensitive) != 0) return false;
  }
  return true;
}

// Empty ids are joined too, so each of the seven positions keeps its place in the text.
QString ProfileKeys::Text() const {
  QStringList parts;
  for (const QString& id : ids) parts << session::TrimBlanks(id);
  return parts.join(QLatin1Char('/'));
}

void CompleteCountry(const Session& s, ProfileKeys& keys) {
  // Only a blank country is replaced; any other value is kept as given, blanks included.
  if (session::TrimBlanks(keys[ProfileKeys::Country]).isEmpty()) keys[ProfileKeys::Country] = s.Case.CurrentCountryId;
}

const ProfileTable& TotalLoadTable() {
  // Built once on first use; its key columns are in ProfileKeys order, which KeysOfCells and the
  // writer rely on, and it has no unstored labels.
  static const ProfileTable table{
      QStringLiteral("TOTALLOADDATA"),
      {QStringLiteral("COUNTRYID"), QStringLiteral("CUSTOMERID"), QStringLiteral("TARIFFID"),
       QStringLiteral("DAYTYPEID"), QStringLiteral("SEASONID"), QStringLiteral("TYPE"), QStringLiteral("TEMPBANDID")},
      {}};
  return table;
}

const QStringList& ProfileKeyLabels() { return TotalLoadTable().KeyColumns; }

ProfileImport ImportProfileText(Session& s, const ProfileTable& table, const QString& text, bool overwrite,
                                const ProfileKeys& keys, const std::vector<int>& required, const QString& source,
                                ProfileKeys* keysOut) {
  // A fresh reader per call, so columns, cached types and keys never carry over between imports.
  return ProfileReader(s, table, overwrite, keys, source).Read(text, required, keysOut);
}

ProfileImport ImportTotalLoadData(Session& s, bool fromClipboard, bool overwrite, const QString& text,
                                  const QString& country) {
  // Marks the session busy for the whole import; the guard releases it on every return.
  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  const auto source = ImportSource(s.prompter(), fromClipboard, text, QStringLiteral("Import TOTALLOAD data"));
  // Without a source text the import returns a default result with Result false.
  if (!source) return {};
  ProfileKeys keys;
  keys[ProfileKeys::Country] = country;
  CompleteCountry(s, keys);
  keys[ProfileKeys::Daytype] = s.Selection.CurrentDaytypeId;
  keys[ProfileKeys::Season] = s.Selection.CurrentSeasonId;
  // A file names its rows itself.
  std::vector<int> required;
  // A clipboard text may omit any key column, each then taking its default; a file must carry
  // these four.
  if (!fromClipboard) required = {ProfileKeys::Customer, ProfileKeys::Tariff, ProfileKeys::Type, ProfileKeys::Band};
  return ImportProfileText(s, TotalLoadTable(), *source, overwrite, keys, required,
                           session::ImportedFile(fromClipboard));
}

ProfileImport PasteTotalLoadData(Session& s, const QString& text, bool overwrite, ProfileKeys& editorKeys) {
  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  const auto source = ImportSource(s.prompter(), true, text, QString());
  if (!source) return {};
  ProfileKeys keys = editorKeys;
  CompleteCountry(s, keys);
  // The editor's TYPE is no default: a text without a TYPE column stores an empty type.
  keys[ProfileKeys::Type].clear();
  // Receives the keys of the last line only on commit; until then it equals the starting keys.
  ProfileKeys last = keys;
  ProfileImport result =
      ImportProfileText(s, TotalLoadTable(), *source, overwrite, keys, {}, session::ImportedFile(true), &last);
  // Country and Type are not copied back, so the editor keeps its own country and type.
  if (result.Result) {
    for (const int k :
         {ProfileKeys::Customer, ProfileKeys::Tariff, ProfileKeys::Daytype, ProfileKeys::Season, ProfileKeys::Band})
      editorKeys[k] = last[k];
  }
  return result;
}

// ---- Writing ------------------------------------------------------------------------------------

namespace {

// For columns A, B and n = 3 this gives A, B, INTERVALS, 1, 2, 3 joined by tabs and ended by CrLf.
QString LabelLine(const QStringList& columns, int n) {
  QStringList line = columns;
  line << QStringLiteral("INTERVALS");
  for (int i = 1; i <= n; ++i) line << QString::number(i);
  return line.join(QLatin1Char('\t')) + session::CrLf;
}

}  // namespace

// Starts with a label line for `intervals`; the first Add replaces it with the first curve's own
// N.
ProfileText::ProfileText(int n, const QStringList& labels)
    : text(LabelLine(labels, n)), intervals(n), columns(labels) {}

void ProfileText::AppendLine(const Row& row) {
  QString line;
  // Each cell passes through OneCell before its tab; then comes N, then N values.
  for (const QString& cell : row.cells) line += session::OneCell(cell) + QLatin1Char('\t');
  line += QString::number(intervals);
  if (static_cast<int>(row.curve.size()) == intervals) {
    for (const float v : row.curve) line += QLatin1Char('\t') + session::NumberText(v);
  } else {
    std::vector<float> values(static_cast<size_t>(intervals));
    // Add keeps N at least the length of every curve written, so this branch only spreads a
    // shorter curve over N values.
    model::ResampleDay(row.curve, values);
    for (const float v : values) line += QLatin1Char('\t') + session::NumberText(v);
  }
  text += line + session::CrLf;
}

void ProfileText::Add(const QStringList& cells, const std::vector<float>& curve) {
  const int n = static_cast<int>(curve.size());
  written_.push_back({cells, curve});
  // Example: a 24-value curve and then a 96-value one. The first sets N = 24; the second rebuilds
  // the text at N = 96, writing the first curve resampled and the second as stored. A later
  // 48-value curve is resampled without a rebuild.
  if (rows == 0 || n > intervals) {
    // The label line takes the finest curve's intervals, and the lines written before it follow.
    intervals = n;
    text = LabelLine(columns, n);
    for (const Row& row : written_) AppendLine(row);
  } else {
    AppendLine(written_.back());
  }
  last = cells;
  ++rows;
}

void ForEachStoredCurve(Session& s, const QString& table, const QStringList& columns, const session::Where& where,
                        const QStringList& descending,
                        const std::function<void(const QStringList& cells, const std::vector<float>* curve)>& row) {
  // The four curve fields come first, so column c of `columns` is read at query position 4 + c.
  QString select = QStringLiteral("SELECT HMAX, HMIN, HVECTOR, INTERVALS");
  for (const QString& c : columns) select += QStringLiteral(", ") + session::QuoteIdent(c);
  QStringList order;
  for (const QString& c : descending) order << session::QuoteIdent(c) + QStringLiteral(" DESC");
  QSqlQuery q = s.MainConnection.query(
      select + QStringLiteral(" FROM ") + session::QuoteIdent(table) + where.sql() +
          (order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "))),
      where.values());
  QStringList cells;
  while (q.next()) {
    cells.clear();
    for (int c = 0; c < columns.size(); ++c) cells << session::TrimBlanks(session::TextOf(q.value(4 + c)));
    std::optional<std::vector<float>> curve;
    // A curve is decoded only when HMAX, HMIN and INTERVALS are all set; DecodeHVector then
    // decides whether the codes suffice.
    if (!session::IsNull(q.value(0)) && !session::IsNull(q.value(1)) && !session::IsNull(q.value(3))) {
      curve = session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(),
                                     q.value(3).toInt());
    }
    // The curve pointer points into a local and is valid only during this call; cells is reused
    // for the next row.
    row(cells, curve ? &*curve : nullptr);
  }
}

void ForEachStoredProfile(Session& s, const ProfileTable& table, const session::Where& where,
                          const std::function<void(const ProfileKeys& keys, const std::vector<float>* curve)>& row) {
  // KeyColumns in ProfileKeys order maps each row's cells straight onto the seven key slots.
  ForEachStoredCurve(
      s, table.Name, table.KeyColumns, where, {},
      [&](const QStringList& cells, const std::vector<float>* curve) { row(KeysOfCells(cells), curve); });
}

void AppendProfileRows(Session& s, const QString& table, const session::Where& where, ProfileText& out) {
  ForEachStoredCurve(s, table, out.columns, where, {}, [&](const QStringList& cells, const std::vector<float>* stored) {
    if (!stored) {
      // A row without a decodable curve is named by its cells joined with "/" and is not added to
      // the text.
      out.unreadable << cells.join(QLatin1Char('/'));
      return;
    }
    out.Add(cells, *stored);
  });
}

QString UnreadableRowsMessage(const QStringList& unreadable) {
  if (unreadable.isEmpty()) return {};
  return QStringLiteral("The stored curve of these profile rows cannot be read; they are left out:\n") +
         unreadable.join(QLatin1Char('\n'));
}

}  // namespace kw::customertypes
