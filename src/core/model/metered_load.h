#pragma once
// The metered total load of a case (METEREDLOAD, one packed day per country, case and day, MW):
// the reference the calibration and segmentation compare the estimation with.

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "metered/local_days.h"
#include "session/hvector.h"
#include "session/session.h"

namespace kw::model {

// The day's values read as the metered mean power of each interval, brought to `intervals`
// intervals, as energy per interval in Wh (MW × the hours of one of them × 1 000 000, whatever case
// is read now). A day stored as laid out for a change of the clock (its mark,
// metered/clock_mark.h) reads as the power measured, as metered days do (model::DayRead::Power):
// the hour gone through twice at the mean of its passes, the hour skipped without a value (NaN);
// every other day as stored. Nothing when the day has no row. Throws DbError when the table cannot
// be read or the day's curve is damaged.
std::optional<std::vector<float>> ReadMeteredLoad(session::Session& s, const QString& countryId, const QString& caseId,
                                                  const QDate& day, int intervals);

// Stores one day's values (1 … 96, MW): 0 written (inserted or overwritten), 2 the day exists and
// `overwrite` is not set, -2 after a message holding the error's description (also for the zero
// date or an invalid date, which is no day to store). `laid` is the change of the clock the day
// was laid out for, stored as its mark where the table keeps one; without it a stored day keeps
// its mark and a new one has none.
int SaveMeteredLoad(session::Session& s, const QString& countryId, const QString& caseId, const QDate& day,
                    std::span<const float> values, bool overwrite,
                    std::optional<metered::ClockChange> laid = std::nullopt);

// SaveMeteredLoad for many days in a row (an import): its statements are prepared once and used
// for every day. Lives no longer than the connection's database stays the same.
class MeteredLoadWriter {
 public:
  explicit MeteredLoadWriter(session::Session& s);
  ~MeteredLoadWriter();
  MeteredLoadWriter(const MeteredLoadWriter&) = delete;
  MeteredLoadWriter& operator=(const MeteredLoadWriter&) = delete;

  // As SaveMeteredLoad.
  int Save(const QString& countryId, const QString& caseId, const QDate& day, std::span<const float> values,
           bool overwrite, std::optional<metered::ClockChange> laid = std::nullopt);
  // The same for a command that stores all its days or none: a failure throws (DbError, or
  // std::invalid_argument for values that cannot be packed) instead of being told. `known` says how
  // finely the values are known (values read from a text as it writes them).
  int Store(const QString& countryId, const QString& caseId, const QDate& day, std::span<const float> values,
            bool overwrite, std::optional<metered::ClockChange> laid = std::nullopt,
            session::ValuesKnown known = session::ValuesKnown::Computed());

 private:
  struct Statements;
  session::Session& s_;
  std::unique_ptr<Statements> statements_;
};

}  // namespace kw::model
