/*
 * Reads and writes one day's metered load in METEREDLOAD, keyed by country, case and day. Reading
 * decodes the first row of the day and resamples it to the number of intervals asked for, as Wh.
 * It takes the measured-power path only where the table keeps clock marks and the row's mark calls
 * for it. Saving goes through MeteredLoadWriter. Its Statements are prepared on the first Store
 * and built again once the mark column has been added. Save turns any exception from Store into a
 * message and -2.
 */
#include "model/metered_load.h"

#include <QSqlError>

#include "metered/clock_mark.h"
#include "model/curve_index.h"
#include "model/reader_support.h"
#include "model/resample.h"
#include "session/dates.h"
#include "session/hvector.h"

namespace kw::model {

using namespace detail;
using session::Session;

std::optional<std::vector<float>> ReadMeteredLoad(Session& s, const QString& countryId, const QString& caseId,
                                                  const QDate& day, int intervals) {
  // The mark column is selected, as column 4, only where the table has it; MarkOfRow below reads
  // that column.
  const bool marks = metered::KeepsClockMarks(s.MainConnection, QStringLiteral("METEREDLOAD"));
  // The half-open range [day, day + 1) also matches a row whose DATE carries a time of day; only
  // the first matching row is read.
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT HMAX, HMIN, HVECTOR, INTERVALS") +
          (marks ? QStringLiteral(", ") + metered::kLocalHoursColumn : QString()) +
          QStringLiteral(" FROM METEREDLOAD WHERE COUNTRYID = ? AND CASEID = ? AND DATE >= ? AND DATE < ?"),
      {Key(countryId), Key(caseId), session::SqlDate(day), session::SqlDate(day.addDays(1))});
  if (!q.next()) return std::nullopt;
  std::vector<float> stored =
      DecodeStoredCurve(q, 0, QStringLiteral("METEREDLOAD %1/%2").arg(Key(caseId), session::SqlDate(day)));
  // At least one interval, so a zero or negative `intervals` still yields one value and no
  // division by zero below.
  std::vector<float> out(static_cast<size_t>(std::max(intervals, 1)));
  // Hours per interval times 1e6 turns MW into Wh: 96 intervals give 24 / 96 = 0.25 h, so 1 MW
  // becomes 250 000 Wh per interval.
  const double toWh = 24.0 / static_cast<double>(out.size()) * 1e6;
  // Without a mark column the mark is never read, and the day resamples as stored.
  if (marks && metered::AsMeasuredPower(stored, metered::MarkOfRow(q, 0, 4))) {
    ResampleMeasuredDay(stored, out, toWh);
  } else {
    ResampleDay(stored, out, toWh);
  }
  return out;
}

int SaveMeteredLoad(Session& s, const QString& countryId, const QString& caseId, const QDate& day,
                    std::span<const float> values, bool overwrite, std::optional<metered::ClockChange> laid) {
  return MeteredLoadWriter(s).Save(countryId, caseId, day, values, overwrite, laid);
}

// The day's row is found by its date, also when a time of day was stored with it.
// A day given its mark is written with it where the table keeps one.
struct MeteredLoadWriter::Statements {
  explicit Statements(const session::Connection& connection)
      : db(connection),
        marks(metered::KeepsClockMarks(db, QStringLiteral("METEREDLOAD"))),
        exists(db.database()),
        update(db.database()),
        updateMarked(db.database()),
        insert(db.database()),
        stored(db.database()) {
    // Four placeholders: country, case, the day and the next day; each statement that uses it
    // binds `key` last.
    const QString day = QStringLiteral(" WHERE COUNTRYID = ? AND CASEID = ? AND \"DATE\" >= ? AND \"DATE\" < ?");
    const QString curve = QStringLiteral("UPDATE METEREDLOAD SET HMAX = ?, HMIN = ?, HVECTOR = ?, INTERVALS = ?");
    const QString mark = marks ? QStringLiteral(", ") + metered::kLocalHoursColumn : QString();
    Prepare(exists, QStringLiteral("SELECT 1 FROM METEREDLOAD") + day + QStringLiteral(" LIMIT 1"));
    Prepare(update, curve + day);
    if (marks) {
      // Binds the four curve values, then the mark, then the key, in the order Store builds its
      // list.
      Prepare(updateMarked, curve + mark + QStringLiteral(" = ?") + day);
      // Prepared only with the mark column, since it selects it; Store runs it and updateMarked
      // only when `marks` holds.
      Prepare(stored, QStringLiteral("SELECT HMAX, HMIN, HVECTOR, INTERVALS") + mark + QStringLiteral(" FROM METEREDLOAD") +
                          day + QStringLiteral(" LIMIT 1"));
    }
    // The mark's placeholder is added only where the column exists, so a row takes seven or eight
    // values.
    Prepare(insert, QStringLiteral("INSERT INTO METEREDLOAD (COUNTRYID, CASEID, \"DATE\", HMAX, HMIN, HVECTOR, "
                                   "INTERVALS") +
                        mark + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?") +
                        (marks ? QStringLiteral(", ?)") : QStringLiteral(")")));
  }
  void Prepare(QSqlQuery& q, const QString& sql) const {
    if (!q.prepare(sql)) db.throwError(q);
  }
  void Run(QSqlQuery& q, const QVariantList& values) const {
    // Values bind by position, so each list must follow the placeholder order of its statement.
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) db.throwError(q);
  }
  const session::Connection& db;
  bool marks;
  QSqlQuery exists;
  QSqlQuery update;
  QSqlQuery updateMarked;
  QSqlQuery insert;
  QSqlQuery stored;
};

MeteredLoadWriter::MeteredLoadWriter(Session& s) : s_(s) {}
MeteredLoadWriter::~MeteredLoadWriter() = default;

int MeteredLoadWriter::Save(const QString& countryId, const QString& caseId, const QDate& day,
                            std::span<const float> values, bool overwrite, std::optional<metered::ClockChange> laid) {
  try {
    return Store(countryId, caseId, day, values, overwrite, laid);
  } catch (const std::exception& e) {
    // Any std::exception, a DbError or the invalid_argument of values that cannot be packed, ends
    // here as a message, and -2 reports the failure.
    Tell(s_, session::FailureText(e, QString::fromStdString(e.what())));
    return -2;
  }
}

int MeteredLoadWriter::Store(const QString& countryId, const QString& caseId, const QDate& day,
                             std::span<const float> values, bool overwrite, std::optional<metered::ClockChange> laid,
                             session::ValuesKnown known) {
  const QVariant date = session::DayKeyValue(day);
  const session::PackedCurve c = session::EncodeHVector(values, known);
  // A day laid out for a change of the clock is stored with its mark: a table made before the mark
  // gets its column first, within the caller's transaction.
  if (laid && *laid != metered::ClockChange::None && !(statements_ && statements_->marks)) {
    metered::EnsureClockMarks(s_.MainConnection, QStringLiteral("METEREDLOAD"));
    // The old statements lack the new column, so they are dropped and prepared again below with
    // `marks` true.
    statements_.reset();
  }
  if (!statements_) statements_ = std::make_unique<Statements>(s_.MainConnection);
  // All four values serve the date-range WHERE; the insert takes only the first three.
  const QVariantList key{Key(countryId), Key(caseId), date, session::SqlDate(day.addDays(1))};
  const QVariantList curve{static_cast<double>(c.hmax), static_cast<double>(c.hmin), c.codes, c.intervals};
  // Without a mark given, a stored day keeps the one it held for its curve, now for the new values.
  if (!laid && overwrite && statements_->marks) {
    statements_->Run(statements_->stored, key);
    // A day with no stored row gets None, so the update below still sets the mark column.
    laid = statements_->stored.next() ? metered::MarkOfRow(statements_->stored, 0, 4) : metered::ClockChange::None;
    statements_->stored.finish();
  }
  // StoredMark derives the column's value from the mark and the packed curve; it is bound only by
  // the marked update or by an insert into a marked table.
  const QVariantList mark{metered::StoredMark(laid.value_or(metered::ClockChange::None), c)};
  // The update sets the mark only when the table has the column and a mark was given or read.
  const bool marked = statements_->marks && laid;
  if (overwrite) {
    QSqlQuery& update = marked ? statements_->updateMarked : statements_->update;
    statements_->Run(update, marked ? curve + mark + key : curve + key);
    // No row matched, so the day is new and falls through to the insert even with `overwrite`.
    if (update.numRowsAffected() > 0) return 0;
  } else {
    statements_->Run(statements_->exists, key);
    const bool stored = statements_->exists.next();
    // finish releases the result set, so the prepared query can run again for the next day.
    statements_->exists.finish();
    if (stored) return 2;
  }
  // Country, case and date, then the curve, then the mark where the column exists; a new day given
  // no mark stores the StoredMark of None.
  statements_->Run(statements_->insert, key.mid(0, 3) + curve + (statements_->marks ? mark : QVariantList()));
  return 0;
}

}  // namespace kw::model
