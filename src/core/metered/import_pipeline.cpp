#include "metered/import_pipeline.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <span>

#include "metered/clock_mark.h"
#include "model/metered_data.h"
#include "session/busy.h"
#include "session/format.h"
#include "session/locale_text.h"
#include "session/metered_writers.h"
#include "session/table_rows.h"
#include "session/text.h"

namespace kw::metered {

using session::Connection;
using session::DbError;
using session::RowStatement;

namespace {

void CheckDate(const QDate& day) {
  // The one rule of a day a row may be stored under (never the zero date, nor an invalid one).
  try {
    session::DayKeyValue(day);
  } catch (const DbError& e) {
    throw DayRefused(e.description());
  }
  if (day.year() < 1 || day.year() > 9998) throw DayRefused(QStringLiteral("Invalid date, the day is not stored."));
}

void CheckValues(const ImportDay& d) {
  if (d.intervals < 1 || d.intervals > session::MaxHVectorIntervals)
    throw DayRefused(QStringLiteral("Invalid number of intervals %1").arg(d.intervals));
  for (int i = 0; i < d.intervals; ++i) {
    if (!std::isfinite(d.values[static_cast<std::size_t>(i)]))
      throw DayRefused(QStringLiteral("Invalid value for interval no %1").arg(i + 1));
  }
}

}  // namespace

void ImportDay::CarryValues() {
  std::bitset<session::MaxHVectorIntervals> given;
  for (int i = 0; i < intervals && i < session::MaxHVectorIntervals; ++i) {
    if (values[static_cast<std::size_t>(i)] != kMissingValue) given.set(static_cast<std::size_t>(i));
  }
  carried = given;
}

bool ImportDay::Whole() const {
  if (!carried) return true;
  for (int i = 0; i < intervals && i < session::MaxHVectorIntervals; ++i) {
    if (!carried->test(static_cast<std::size_t>(i))) return false;
  }
  return true;
}

void CheckDay(const ImportDay& d) {
  CheckDate(d.day);
  CheckValues(d);
}

namespace {

// The notes that name the values `values` (as stored): each takes the first note of the same value
// not taken yet; a value no note holds (one the day takes from several of the file's) has none, or
// with `makers` the largest note of its sign not smaller than it, which makes it what it is (a
// quarter hour of 99999999 of an hour's mean of 2.5e7).
std::vector<const NotedValue*> NotesOf(std::span<const NotedValue> notes, std::span<const float> values,
                                       bool makers = false) {
  std::vector<const NotedValue*> out;
  std::vector<bool> taken(notes.size(), false);
  for (const float v : values) {
    const NotedValue* found = nullptr;
    for (std::size_t k = 0; k < notes.size() && !found; ++k) {
      if (taken[k] || notes[k].value != v) continue;
      taken[k] = true;
      found = &notes[k];
    }
    for (std::size_t k = 0; makers && !found && k < notes.size(); ++k) {
      const float n = notes[k].value;
      if (taken[k] || (n < 0) != (v < 0) || std::fabs(n) < std::fabs(v)) continue;
      std::size_t largest = k;
      for (std::size_t j = k + 1; j < notes.size(); ++j) {
        if (!taken[j] && (notes[j].value < 0) == (v < 0) && std::fabs(notes[j].value) > std::fabs(notes[largest].value))
          largest = j;
      }
      taken[largest] = true;
      found = &notes[largest];
    }
    out.push_back(found);
  }
  return out;
}

QString LineWhere(const DayNotes& notes, qint64 line) {
  return line > 0 ? QStringLiteral("%1 %2").arg(QLatin1String(notes.Place())).arg(line) : QString();
}

}  // namespace

QString NotHeldText(const session::ValueNotHeld& e, const QString& whose, const DayNotes& notes, const QString& what,
                    const QString& part, ValueOrigin* first, const std::optional<QString>& lostAs) {
  session::NotHeldNames names;
  const std::vector<const NotedValue*> named = NotesOf(notes.All(), e.values, true);
  qint64 firstLine = 0;
  for (const NotedValue* n : named) {
    names.named << (n ? n->origin.Written() : QString());
    names.namedWhere << (n ? LineWhere(notes, n->origin.line) : QString());
    if (n && first && first->line == 0) *first = n->origin;
    if (n && firstLine == 0) firstLine = n->origin.line;
  }
  // One value is named at its line by the message around this text.
  if (named.size() == 1) names.namedWhere.clear();
  const float lost[] = {e.misread};
  if (const NotedValue* n = lostAs ? nullptr : NotesOf(notes.All(), lost).front()) {
    names.lost = n->origin.Written();
    if (n->origin.line != firstLine || named.size() > 1) names.lostWhere = LineWhere(notes, n->origin.line);
  } else if (e.misread != kMissingValue) {
    names.lostWhere = lostAs.value_or(QStringLiteral("as the file's values there give it"));
  }
  return session::NotHeldText(e, whose, names, part, what);
}

ValueRefused DayNotHeldRefusal(const ImportDay& d, const session::ValueNotHeld& e, bool lostStored) {
  ValueOrigin origin;
  const QString text =
      NotHeldText(e, CustomerDay(d.customerId, d.day), d.noted, QStringLiteral("value"), QStringLiteral("interval"),
                  &origin, lostStored ? std::optional<QString>(QStringLiteral("as stored")) : std::nullopt);
  return ValueRefused(text, origin);
}

bool StoreAt(DayWriter& w, const ImportDay& d, const TextSource& source, bool overwrite) {
  try {
    return w.Store(d, overwrite);
  } catch (const ValueRefused& e) {
    const qint64 line = e.origin.line;
    if (line <= 0 || line == source.LineNo()) throw source.LineError(e.what_());
    throw source.LineError(e.what_(), line, source.LineTextAt(line));
  } catch (const DayRefused& e) {
    throw source.LineError(e.what_());
  }
}

bool StoreAtLine(DayWriter& w, const ImportDay& d, const TextSource& source, qint64 lineNo) {
  try {
    return w.Store(d, true);
  } catch (const ValueRefused& e) {
    const qint64 line = e.origin.line > 0 ? e.origin.line : lineNo;
    throw source.LineError(e.what_(), line, source.LineTextAt(line));
  } catch (const DayRefused& e) {
    throw source.LineError(e.what_(), lineNo, source.LineTextAt(lineNo));
  }
}

// ---- DayWriter

struct DayWriter::Statements {
  Statements(const Connection& db, const QString& key, bool marks)
      : update(db, QStringLiteral("UPDATE METEREDDATA SET HMAX = ?, HMIN = ?, HVECTOR = ?, INTERVALS = ?, "
                                  "ESTIMATED = ?") +
                       (marks ? QStringLiteral(", ") + kLocalHoursColumn + QStringLiteral(" = ?") : QString()) +
                       QStringLiteral(" WHERE ") + key + QStringLiteral(" = ? AND DATO >= ? AND DATO < ?")),
        insert(db, QStringLiteral("INSERT INTO METEREDDATA (HMAX, HMIN, HVECTOR, INTERVALS, ESTIMATED, ") +
                       (marks ? kLocalHoursColumn + QStringLiteral(", ") : QString()) + key +
                       QStringLiteral(", DATO) VALUES (?, ?, ?, ?, ?, ?, ?") +
                       (marks ? QStringLiteral(", ?)") : QStringLiteral(")"))),
        exists(db, QStringLiteral("SELECT 1 FROM METEREDDATA WHERE ") + key +
                       QStringLiteral(" = ? AND DATO >= ? AND DATO < ? LIMIT 1")),
        any(db, QStringLiteral("SELECT 1 FROM METEREDDATA WHERE ") + key + QStringLiteral(" = ? LIMIT 1")) {}
  RowStatement update;
  RowStatement insert;
  RowStatement exists;
  RowStatement any;
  // The stored day of a customer and date, prepared at the first part day.
  std::optional<QSqlQuery> stored;
};

DayWriter::DayWriter(session::Session& s, session::MeteredDatabase& db, NewCustomer defaults)
    : defaults_(std::move(defaults)),
      db_(db),
      byAlias_(db.UsesAlias),
      register_(std::make_unique<session::CustomerRegister>(s, db)) {
  QStringList key;
  for (const session::ColumnInfo& c : db.columns(QStringLiteral("METEREDDATA"))) {
    if (c.isKey) key << c.name.toUpper();
    marks_ = marks_ || c.name.compare(kLocalHoursColumn, Qt::CaseInsensitive) == 0;
  }
  key.sort();
  keyedByDay_ = key == QStringList{byAlias_ ? QStringLiteral("ALIAS") : QStringLiteral("DATO"),
                                   byAlias_ ? QStringLiteral("DATO") : QStringLiteral("SINGLECUSTID")};
  q_ = std::make_unique<Statements>(db, byAlias_ ? QStringLiteral("ALIAS") : QStringLiteral("SINGLECUSTID"), marks_);
}

void DayWriter::KeepClockMarks() {
  // A file's first day laid out for a change of the clock gives a table made before the mark its
  // column, within the file's transaction: no such day is stored without it.
  EnsureClockMarks(db_, QStringLiteral("METEREDDATA"));
  marks_ = true;
  q_ = std::make_unique<Statements>(db_, byAlias_ ? QStringLiteral("ALIAS") : QStringLiteral("SINGLECUSTID"), marks_);
}

DayWriter::~DayWriter() = default;

int DayWriter::Key(const QString& customerId, const QString& name) { return Resolve(customerId, name).key; }

QString DayWriter::Spelling(const QString& customerId) { return QString::fromUtf8(Resolve(customerId, {}).spelling); }

const DayWriter::Known& DayWriter::Resolve(const QString& customerId, const QString& name) {
  if (customerId == lastId_ && !lastId_.isEmpty()) return last_;
  const QString id = session::TrimBlanks(customerId);
  if (id.isEmpty()) throw DayRefused(QStringLiteral("The customer id is empty"));
  auto it = keys_.constFind(id);
  if (it == keys_.constEnd()) {
    // A register that cannot be read or written fails the file with the database's reason. The
    // days go under the spelling of the register row: the one the file gives where the register
    // holds it, else one that differs in letter case only.
    const std::optional<session::RegisterRow> found = register_->Find(id);
    const QString spelling = found ? found->spelling : id;
    auto same = bySpelling_.constFind(spelling);
    if (same == bySpelling_.constEnd()) {
      Known k = Register(id, found, name.isEmpty() ? defaults_.name : name);
      if (keyedByDay_) {
        BindKey(q_->any, 1, k);
        k.fresh = !q_->any.hasRow();
      }
      same = bySpelling_.insert(spelling, k);
      customers_ << spelling;
    }
    it = keys_.insert(id, *same);
  }
  lastId_ = customerId;
  last_ = *it;
  return last_;
}

DayWriter::Known DayWriter::Register(const QString& id, const std::optional<session::RegisterRow>& found,
                                     const QString& name) {
  Known k;
  const std::optional<int> stored = session::CustomerRegister::StoredAlias(found);
  if (byAlias_ && stored) {
    k.key = *stored;
    k.spelling = found->spelling.toUtf8();
    return k;
  }
  // A new customer, or in a database keyed by ALIAS one whose row has none yet.
  k.key = byAlias_ ? register_->NextAlias() : -1;
  int added = 0;
  QString registerName = name;
  QString address;
  k.spelling = register_
                   ->Write(id, found, added, defaults_.climateId, defaults_.tariffId, k.key, registerName,
                           defaults_.enduseId, address, defaults_.buildingType)
                   .toUtf8();
  return k;
}

void DayWriter::BindKey(RowStatement& q, int index, const Known& k) {
  if (byAlias_) {
    q.bindInteger(index, k.key);
  } else {
    q.bindText(index, std::string_view(k.spelling.constData(), static_cast<std::size_t>(k.spelling.size())));
  }
}

namespace {

// "YYYY-MM-DD" of a day (checked valid).
std::string_view DayText(const QDate& day, std::array<char, 10>& out) {
  int y = 0, m = 0, d = 0;
  day.getDate(&y, &m, &d);
  for (int i = 3; i >= 0; --i, y /= 10) out[static_cast<std::size_t>(i)] = static_cast<char>('0' + y % 10);
  out[4] = out[7] = '-';
  out[5] = static_cast<char>('0' + m / 10);
  out[6] = static_cast<char>('0' + m % 10);
  out[8] = static_cast<char>('0' + d / 10);
  out[9] = static_cast<char>('0' + d % 10);
  return {out.data(), out.size()};
}

void BindPeriod(RowStatement& q, int index, const QDate& first, const QDate& last) {
  std::array<char, 10> a, b;
  q.bindText(index, DayText(first, a));
  q.bindText(index + 1, DayText(last.addDays(1), b));
}

}  // namespace

int DayWriter::BindRow(RowStatement& q, const session::PackedCurve& c, bool estimated, ClockChange laid,
                       const Known& k) {
  q.bindNumber(1, c.hmax);
  q.bindNumber(2, c.hmin);
  q.bindBytes(3, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(c.codes.constData()),
                                               static_cast<std::size_t>(c.codes.size())));
  q.bindInteger(4, c.intervals);
  q.bindInteger(5, estimated ? 1 : 0);
  int next = 6;
  if (marks_) {
    const QVariant mark = StoredMark(laid, c);
    if (session::IsNull(mark)) {
      q.bindNull(next++);
    } else {
      q.bindInteger(next++, mark.toLongLong());
    }
  }
  BindKey(q, next, k);
  return next + 1;
}

namespace {

// The unit of the last digit a day's values are known to (ImportDay::unit).
double KnownUnit(const ImportDay& d, std::span<const float> values) {
  if (d.unit > 0) return d.unit;
  std::array<float, DayNotes::kMostNotes> noted;
  std::size_t n = 0;
  for (const NotedValue& v : d.noted.All()) noted[n++] = v.value;
  const double unit = session::WrittenUnit(std::span<const float>(noted.data(), n));
  return std::isfinite(unit) ? unit : session::WrittenUnit(values);
}

// A day that the packing cannot hold is refused naming its value, where the day noted it as the
// file writes it; its values are judged as the file wrote them.
session::PackedCurve Packed(const ImportDay& d, std::span<const float> values, int intervals) {
  try {
    const std::span<const float> day = values.first(static_cast<std::size_t>(intervals));
    const auto unit = [&] { return KnownUnit(d, day); };
    return session::EncodeHVector(day, session::ValuesKnown::ToUnitOf(unit));
  } catch (const session::ValueNotHeld& e) {
    throw DayNotHeldRefusal(d, e);
  }
}

}  // namespace

std::optional<ValueRefused> UnstorableDay(const ImportDay& d) {
  const std::span<const float> day = std::span<const float>(d.values).first(static_cast<std::size_t>(d.intervals));
  const auto unit = [&] { return KnownUnit(d, day); };
  if (const std::optional<session::ValueNotHeld> e = session::DayNotHeld(day, session::ValuesKnown::ToUnitOf(unit)))
    return DayNotHeldRefusal(d, *e);
  return std::nullopt;
}

bool DayWriter::Store(const ImportDay& d, bool overwrite) {
  if (showDay_) showDay_(d);
  // Each date is checked once per file.
  if (!checkedDays_.contains(d.day.toJulianDay())) {
    CheckDate(d.day);
    checkedDays_.insert(d.day.toJulianDay());
  }
  CheckValues(d);
  ++given_;
  if (!marks_ && d.clockChange != ClockChange::None) KeepClockMarks();
  const Known& k = Resolve(d.customerId, {});
  if (!d.Whole()) return StorePart(d, k, overwrite);
  const session::PackedCurve c = Packed(d, d.values, d.intervals);
  std::array<char, 10> day;
  RowStatement& n = q_->insert;
  // A customer without stored days: the day is added, unless the file gave it before.
  if (k.fresh) {
    n.bindText(BindRow(n, c, d.estimated, d.clockChange, k), DayText(d.day, day));
    if (n.runUnlessConstrained()) {
      ++written_;
      return true;
    }
  }
  if (!overwrite) {
    BindKey(q_->exists, 1, k);
    BindPeriod(q_->exists, 2, d.day, d.day);
    if (q_->exists.hasRow()) return false;
  } else {
    RowStatement& u = q_->update;
    BindPeriod(u, BindRow(u, c, d.estimated, d.clockChange, k), d.day, d.day);
    if (u.run() > 0) {
      ++written_;
      return true;
    }
  }
  n.bindText(BindRow(n, c, d.estimated, d.clockChange, k), DayText(d.day, day));
  n.run();
  ++written_;
  return true;
}

bool DayWriter::StorePart(const ImportDay& d, const Known& k, bool overwrite) {
  std::array<char, 10> from, to;
  const std::string_view day = DayText(d.day, from);
  RowStatement& n = q_->insert;
  const auto insert = [&] {
    n.bindText(BindRow(n, Packed(d, d.values, d.intervals), d.estimated, d.clockChange, k), day);
  };
  // A customer without days before the file: the day is added as the file gives it, unless the
  // file gave part of it before.
  if (k.fresh) {
    insert();
    if (n.runUnlessConstrained()) {
      ++written_;
      return true;
    }
  }
  // The day as stored; only part days read it, so a file of whole days reads nothing.
  std::array<float, session::MaxHVectorIntervals> stored{};
  int storedCount = 0;
  float storedHigh = 0, storedLow = 0;
  bool storedEstimated = false;
  ClockChange storedMark = ClockChange::None;
  std::optional<QSqlQuery>& q = q_->stored;
  if (!q) {
    q.emplace(db_.database());
    q->setForwardOnly(true);
    if (!q->prepare(QStringLiteral("SELECT HMAX, HMIN, HVECTOR, INTERVALS, ESTIMATED") +
                    (marks_ ? QStringLiteral(", ") + kLocalHoursColumn : QString()) +
                    QStringLiteral(" FROM METEREDDATA WHERE ") +
                    (byAlias_ ? QStringLiteral("ALIAS") : QStringLiteral("SINGLECUSTID")) +
                    QStringLiteral(" = ? AND DATO >= ? AND DATO < ? LIMIT 1")))
      throw DbError(q->lastError().text());
  }
  q->bindValue(0, byAlias_ ? QVariant(k.key) : QVariant(QString::fromUtf8(k.spelling)));
  q->bindValue(1, QString::fromLatin1(day.data(), static_cast<qsizetype>(day.size())));
  q->bindValue(2, QString::fromLatin1(DayText(d.day.addDays(1), to).data(), 10));
  if (!q->exec()) throw DbError(q->lastError().text());
  const bool found = q->next();
  if (found) {
    storedCount = q->value(3).toInt();
    storedEstimated = q->value(4).toInt() != 0;
    if (marks_) storedMark = MarkOfRow(*q, 0, 5);
    const QByteArray codes = q->value(2).toByteArray();
    storedHigh = q->value(0).toFloat();
    storedLow = q->value(1).toFloat();
    // A stored curve that cannot be read has no hours to keep: the file's day replaces it.
    if (!session::DecodeHVectorInto(
            storedHigh, storedLow,
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(codes.constData()),
                                          static_cast<std::size_t>(codes.size())),
            storedCount, stored))
      storedCount = 0;
  }
  q->finish();
  if (!found) {
    insert();
    n.run();
    ++written_;
    return true;
  }
  if (!overwrite) return false;
  // The day keeps the finer of the two resolutions where one is a multiple of the other, so that
  // neither the file's values nor the detail of the hours kept is averaged away; else the file's.
  const int f = d.intervals;
  const int m = storedCount > f && storedCount % f == 0 ? storedCount : f;
  const int perValue = m / f;
  std::array<float, session::MaxHVectorIntervals> merged;
  const std::span<float> target = std::span<float>(merged).first(static_cast<std::size_t>(m));
  if (storedCount > 0) {
    model::ResampleMeteredDay(std::span<const float>(stored).first(static_cast<std::size_t>(storedCount)), target);
  } else {
    std::fill(target.begin(), target.end(), kMissingValue);
  }
  bool given = false, kept = false, changeHourGiven = false;
  for (int j = 0; j < m; ++j) {
    const std::size_t i = static_cast<std::size_t>(j / perValue);
    if (d.carried->test(i)) {
      merged[static_cast<std::size_t>(j)] = d.values[i];
      given = true;
      changeHourGiven = changeHourGiven || (m % 24 == 0 && j / (m / 24) == kChangeHour);
    } else {
      kept = kept || merged[static_cast<std::size_t>(j)] != kMissingValue;
    }
  }
  // A day the file gives nothing of stays as stored.
  if (!given) return false;
  // A day is estimated where any value it keeps is: the stored mark holds as long as a stored
  // value is left. The clock's mark is that of whichever gave the hour it concerns.
  const ClockChange laid = changeHourGiven || d.clockChange != ClockChange::None ? d.clockChange : storedMark;
  RowStatement& u = q_->update;
  // The file's values are known as it wrote them, the hours kept as far as the stored day held them.
  const auto unit = [&] {
    return std::min(KnownUnit(d, std::span<const float>(d.values).first(static_cast<std::size_t>(f))),
                    session::StoredUnit(std::span<const float>(stored).first(static_cast<std::size_t>(storedCount)),
                                        storedHigh, storedLow));
  };
  session::PackedCurve packed;
  try {
    packed = session::EncodeHVector(target, session::ValuesKnown::ToUnitOf(unit));
  } catch (const session::ValueNotHeld& e) {
    // Values of the stored day, which the file does not give, that the others cannot be held beside
    // (a day stored before such days were refused) are named as stored.
    const auto fromFile = [&](int interval) {
      return d.carried->test(static_cast<std::size_t>((interval - 1) / perValue));
    };
    if (std::any_of(e.intervals.begin(), e.intervals.end(), fromFile))
      throw DayNotHeldRefusal(d, e, !fromFile(e.misreadInterval));
    throw ValueRefused(NotHeldText(e, CustomerDay(d.customerId, d.day), DayNotes(), QStringLiteral("stored value")),
                       {});
  }
  BindPeriod(u, BindRow(u, packed, d.estimated || (storedEstimated && kept), laid, k), d.day, d.day);
  u.run();
  ++written_;
  return true;
}

bool DayWriter::HasDays(const QString& customerId, const QDate& first, const QDate& last) {
  BindKey(q_->exists, 1, Resolve(customerId, {}));
  BindPeriod(q_->exists, 2, first, last);
  return q_->exists.hasRow();
}

// ---- Progress

ImportProgress::ImportProgress(session::Session& s, const QString& path)
    : ImportProgress(s, QStringLiteral("Import metered load"),
                     QStringLiteral("Reading : ") + QFileInfo(path).fileName()) {}

ImportProgress::ImportProgress(session::Session& s, const QString& caption, const QString& text)
    : reporter_(s.prompter().progress(caption)), caption_(caption), unit_(text) {}

void ImportProgress::Show(double fraction) {
  if (fraction >= shown_ + 0.01) ShowNow(fraction);
}

void ImportProgress::ShowNow(double fraction) {
  if (!reporter_) return;
  shown_ = fraction;
  reporter_->ShowProgress(caption_, unit_, fraction);
}

// ---- One file

FileOutcome ImportFile(session::Session& s, session::MeteredDatabase& db, const QString& path,
                       const FileImportOptions& options, const std::function<void(DayWriter&, ImportProgress&)>& read) {
  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  session::Prompter& p = s.prompter();
  struct CacheRestore {
    Connection& db;
    QVariant size;
    ~CacheRestore() {
      try {
        if (size.isValid()) db.exec(QStringLiteral("PRAGMA cache_size = ") + QString::number(size.toLongLong()));
      } catch (const DbError&) {
      }
    }
  } restore{db, {}};
  // Rolled back when the import ends without storing, before the user is told why. Every
  // statement of the file, the first included, fails the file by its name.
  std::optional<session::TransactionScope> transaction;
  const auto rollBack = [&] {
    if (transaction) transaction->Rollback();
  };
  try {
    // A file of many customers' days adds to the date indexes all over: with room for them in
    // memory the transaction is not written out half-way and read back. The room is the same
    // whatever the file's size.
    restore.size = db.scalar(QStringLiteral("PRAGMA cache_size"));
    db.exec(QStringLiteral("PRAGMA cache_size = -8192"));
    transaction.emplace(db, session::kTaskImport);
    qint64 days = 0;
    {
      ImportProgress progress = options.progressCaption.isEmpty()
                                    ? ImportProgress(s, path)
                                    : ImportProgress(s, options.progressCaption, options.progressText);
      DayWriter writer(s, db, options.customers);
      writer.ShowEachDay(options.showDay);
      read(writer, progress);
      progress.Show(1);
      days = writer.Given();
    }
    // A file read to its end without a single day is no success: nothing of it is kept.
    if (days == 0) {
      rollBack();
      p.message(QStringLiteral("No metered days to store were found in file: ") + path);
      return FileOutcome::Empty;
    }
    if (options.askSave && p.ask(QStringLiteral("Save all changes?"), session::Buttons::YesNo, {},
                                 session::Button::Yes) != session::Button::Yes) {
      rollBack();
      p.message(QStringLiteral("No records are updated in SINGLECUSTOMER"));
      return FileOutcome::NotSaved;
    }
    transaction->Commit();
    return FileOutcome::Stored;
  } catch (const ImportError& e) {
    rollBack();
    p.message(e.message());
  } catch (const DayRefused& e) {
    rollBack();
    p.message(e.what_() + QStringLiteral(" in file: ") + path +
              QStringLiteral("\n All updates from the import are canceled."));
  } catch (const DbError& e) {
    rollBack();
    p.message(session::ImportFailureText(e,
                                         QStringLiteral("Error in Update_metereddata: ") +
                                             session::NumberAndDescription(e) + QStringLiteral("\nFile: ") + path +
                                             QStringLiteral("\n All updates from the import are canceled."),
                                         QStringLiteral("the file ") + path));
  }
  return FileOutcome::Failed;
}

namespace {

// The dates of a text file's lines after its first `uncheckedLines`.
session::DateOrderScan ScanFile(TextSource& source, int uncheckedLines) {
  session::DateOrderScan scan(session::DateSeries::Days);
  while (source.Next()) {
    if (source.LineNo() > uncheckedLines) scan.Add(source.Line(), source.LineNo());
  }
  return scan;
}

}  // namespace

CommandDateOrders::CommandDateOrders(const QStringList& paths, int uncheckedLines) : uncheckedLines_(uncheckedLines) {
  if (paths.size() < 2) return;
  for (const QString& path : paths) {
    // A file that cannot be read is refused in its turn, as its import reads it.
    try {
      TextSource source(path, uncheckedLines);
      const session::DateOrderScan scan = ScanFile(source, uncheckedLines);
      answers_.Learn(scan);
      scans_.insert(path, scan);
    } catch (const ImportError&) {
    }
  }
}

session::DateOrder CommandDateOrders::OfFile(session::Prompter& p, const QString& path) {
  std::optional<TextSource> scanned;
  session::DateOrderScan scan;
  if (const auto kept = scans_.constFind(path); kept != scans_.constEnd()) {
    scan = *kept;
  } else {
    scanned.emplace(path, uncheckedLines_);
    scan = ScanFile(*scanned, uncheckedLines_);
  }
  const session::DateOrderDecision order = answers_.Decide(scan, p);
  if (order.refusal.isEmpty()) return order.order;
  if (!scanned) scanned.emplace(path, uncheckedLines_);
  if (order.line > 0) throw scanned->LineError(order.refusal, order.line, scanned->LineTextAt(order.line));
  throw scanned->FileError(order.refusal);
}

namespace {

class NoProgress : public session::ProgressReporter {
 protected:
  void Show(const QString&, const QString&, double) override {}
};

}  // namespace

std::unique_ptr<session::ProgressReporter> UnaskingPrompter::progress(const QString&) {
  return std::make_unique<NoProgress>();
}

std::optional<session::DateOrder> CommandDateOrders::Told(const QString& path) {
  try {
    session::DateOrderScan scan;
    if (const auto kept = scans_.constFind(path); kept != scans_.constEnd()) {
      scan = *kept;
    } else {
      TextSource source(path, uncheckedLines_);
      scan = ScanFile(source, uncheckedLines_);
    }
    // Decided on a copy of what the command knows, so that nothing is learnt or asked.
    session::DateOrderAnswers answers = answers_;
    UnaskingPrompter none;
    const session::DateOrderDecision d = answers.Decide(scan, none);
    if (none.asked || !d.refusal.isEmpty()) return std::nullopt;
    return d.order;
  } catch (const ImportError&) {
    return std::nullopt;
  }
}

session::DateOrder CommandDateOrders::Of(session::Prompter& p, const session::DateOrderScan& scan) {
  const session::DateOrderDecision order = answers_.Decide(scan, p);
  if (order.refusal.isEmpty()) return order.order;
  throw ImportError(order.refusal);
}

FileOutcome ImportTextFile(session::Session& s, session::MeteredDatabase& db, const QString& path,
                           const FileImportOptions& options,
                           const std::function<void(TextSource&, DayWriter&, ImportProgress&)>& read,
                           int uncheckedLines) {
  return ImportFile(s, db, path, options, [&](DayWriter& w, ImportProgress& progress) {
    // The order of day and month is a fact of the whole file: its dates are gathered first, so that
    // a day above 12 on any line decides how every line is read.
    session::DateOrder order = session::DateOrder::Machine;
    if (options.localeDates) {
      if (options.refuseUnreadable) options.refuseUnreadable(path);
      CommandDateOrders alone({}, uncheckedLines);
      order = (options.dateOrders ? *options.dateOrders : alone).OfFile(s.prompter(), path);
    }
    TextSource source(path, uncheckedLines);
    source.SetDates(session::MeasuredDates(order));
    read(source, w, progress);
    // Told before the file is stored or the user is asked to save it: what the message says holds
    // whatever the file's outcome.
    if (const QString note = source.UnreadNote(); !note.isEmpty()) s.prompter().message(note);
  });
}

}  // namespace kw::metered
