#include "model/metered_load.h"

#include <QSqlError>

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
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDLOAD WHERE COUNTRYID = ? AND CASEID = ? "
                     "AND DATE >= ? AND DATE < ?"),
      {Key(countryId), Key(caseId), session::SqlDate(day), session::SqlDate(day.addDays(1))});
  if (!q.next()) return std::nullopt;
  const std::vector<float> stored =
      DecodeStoredCurve(q, 0, QStringLiteral("METEREDLOAD %1/%2").arg(Key(caseId), session::SqlDate(day)));
  std::vector<float> out(static_cast<size_t>(std::max(intervals, 1)));
  ResampleDay(stored, out, 24.0 / static_cast<double>(out.size()) * 1e6);
  return out;
}

int SaveMeteredLoad(Session& s, const QString& countryId, const QString& caseId, const QDate& day,
                    std::span<const float> values, bool overwrite) {
  return MeteredLoadWriter(s).Save(countryId, caseId, day, values, overwrite);
}

// The day's row is found by its date, also when a time of day was stored with it.
struct MeteredLoadWriter::Statements {
  explicit Statements(const session::Connection& connection)
      : db(connection), exists(db.database()), update(db.database()), insert(db.database()) {
    const QString day = QStringLiteral(" WHERE COUNTRYID = ? AND CASEID = ? AND \"DATE\" >= ? AND \"DATE\" < ?");
    Prepare(exists, QStringLiteral("SELECT 1 FROM METEREDLOAD") + day + QStringLiteral(" LIMIT 1"));
    Prepare(update, QStringLiteral("UPDATE METEREDLOAD SET HMAX = ?, HMIN = ?, HVECTOR = ?, INTERVALS = ?") + day);
    Prepare(insert, QStringLiteral("INSERT INTO METEREDLOAD (COUNTRYID, CASEID, \"DATE\", HMAX, HMIN, HVECTOR, "
                                   "INTERVALS) VALUES (?, ?, ?, ?, ?, ?, ?)"));
  }
  void Prepare(QSqlQuery& q, const QString& sql) const {
    if (!q.prepare(sql)) db.throwError(q);
  }
  void Run(QSqlQuery& q, const QVariantList& values) const {
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) db.throwError(q);
  }
  const session::Connection& db;
  QSqlQuery exists;
  QSqlQuery update;
  QSqlQuery insert;
};

MeteredLoadWriter::MeteredLoadWriter(Session& s) : s_(s) {}
MeteredLoadWriter::~MeteredLoadWriter() = default;

int MeteredLoadWriter::Save(const QString& countryId, const QString& caseId, const QDate& day,
                            std::span<const float> values, bool overwrite) {
  try {
    return Store(countryId, caseId, day, values, overwrite);
  } catch (const std::exception& e) {
    Tell(s_, QString::fromStdString(e.what()));
    return -2;
  }
}

int MeteredLoadWriter::Store(const QString& countryId, const QString& caseId, const QDate& day,
                             std::span<const float> values, bool overwrite) {
  const QVariant date = session::DayKeyValue(day);
  const session::PackedCurve c = session::EncodeHVector(values);
  if (!statements_) statements_ = std::make_unique<Statements>(s_.MainConnection);
  const QVariantList key{Key(countryId), Key(caseId), date, session::SqlDate(day.addDays(1))};
  const QVariantList curve{static_cast<double>(c.hmax), static_cast<double>(c.hmin), c.codes, c.intervals};
  if (overwrite) {
    statements_->Run(statements_->update, curve + key);
    if (statements_->update.numRowsAffected() > 0) return 0;
  } else {
    statements_->Run(statements_->exists, key);
    const bool stored = statements_->exists.next();
    statements_->exists.finish();
    if (stored) return 2;
  }
  statements_->Run(statements_->insert, key.mid(0, 3) + curve);
  return 0;
}

}  // namespace kw::model
