/*
 * Reads, edits and deletes the stored days of the customer a window shows, and builds its annual
 * profile and duration texts. Every query selects the customer's rows through DayKey: by ALIAS in
 * an alias database, by trimmed SINGLECUSTID otherwise. CustomerDayCurves holds the packed curves
 * Load reads, keyed by date, and decodes a day only when Values asks for it, caching the resampled
 * values for a single interval count at a time. SaveEditedDay checks that the edited values can be
 * held at the precision the stored day keeps before it stores them, and asks before an edit
 * coarsens a finer stored day. The two texts read the whole metered period at the case's
 * intervals, checked by CaseDayIntervals.
 */
#include "metered/day_curves.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "metered/import_source.h"
#include "model/metered_data.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/report_text.h"
#include "session/table_rows.h"
#include "session/text.h"

namespace kw::metered {

using session::Button;
using session::Buttons;
using session::DbError;
using session::MeteredDatabase;
using session::Session;

namespace {

// The condition that selects the customer's days, as the database keys them.
std::pair<QString, QVariant> DayKey(const MeteredDatabase& db, const ShownCustomer& c) {
  if (db.UsesAlias) return {QStringLiteral("ALIAS = ?"), c.Alias};
  return {QStringLiteral("SINGLECUSTID = ?"), session::TrimBlanks(c.SingleCustId)};
}

// The customer's days from its first to its last metered day, each at the case's intervals as
// `read` gives them (`fill` where a day has no row), and the first day; no days for a customer
// without any. A read that fails throws DbError (no text is made of the days read before it).
struct CustomerPeriod {
  QDate first;
  int days = 0;
  std::vector<float> values;
};
CustomerPeriod ReadCustomerPeriod(Session& s, const MeteredDatabase& db, const ShownCustomer& c, int n, float fill,
                                  model::DayRead read) {
  // Estimated days are not removed here, so the period spans every stored day of the customer.
  const model::SingleCustInfo info = model::ReadSingleCustInfo(db, c.SingleCustId, false);
  CustomerPeriod p;
  p.first = info.FirstDate;
  // A customer not found, or without days, gives a period of no days and no values.
  if (!info.Found || info.Count == 0) return p;
  // Both ends count: a first day of 1 January and a last of 31 December of a common year give 365
  // days.
  p.days = static_cast<int>(info.FirstDate.daysTo(info.LastDate) + 1);
  p.values.assign(static_cast<size_t>(p.days) * static_cast<size_t>(n), fill);
  model::ReadMeteredDays(s, db, p.values, c.SingleCustId, c.Alias, info.FirstDate, info.LastDate, fill, 0, false, read);
  return p;
}

// How finely the values of an edited day are known: the value typed as typed, the others as far as
// the stored day held them (its HMAX and HMIN read again; a day not stored yet holds them as given).
session::ValuesKnown EditedDayKnown(const MeteredDatabase& db, const ShownCustomer& c, const QDate& day,
                                    const std::vector<float>& values, int typedInterval) {
  const auto [where, key] = DayKey(db, c);
  QSqlQuery q = db.query(QStringLiteral("SELECT HMAX, HMIN FROM METEREDDATA WHERE ") + where +
                             QStringLiteral(" AND DATO >= ? AND DATO < ? LIMIT 1"),
                         {key, session::DayKeyValue(day), session::DayKeyValue(day.addDays(1))});
  // A negative index or one past the values means no value was typed, and every value is judged
  // against the stored day.
  const bool typed = typedInterval >= 0 && typedInterval < static_cast<int>(values.size());
  if (!q.next()) return session::ValuesKnown::AsWritten();
  std::vector<float> kept = values;
  // Without a typed value the unit stays infinite, so the minimum below takes the stored day's
  // unit.
  double unit = std::numeric_limits<double>::infinity();
  if (typed) {
    // The typed value's unit is taken from it alone, and it is set missing in the copy so that
    // StoredUnit judges only the other values against the stored HMAX and HMIN.
    const float one[] = {values[static_cast<std::size_t>(typedInterval)]};
    unit = session::WrittenUnit(one);
    kept[static_cast<std::size_t>(typedInterval)] = session::kPackedMissing;
  }
  // The smaller of the typed value's unit and the stored values' unit decides how finely the day
  // is known.
  return session::ValuesKnown::ToUnit(
      std::min(unit, session::StoredUnit(kept, q.value(0).toFloat(), q.value(1).toFloat())));
}

}  // namespace

// Throws DbError for a count outside 1 to MaxHVectorIntervals, so each caller's DbError handling
// tells it.
int CaseDayIntervals(const Session& s) {
  const int n = s.Case.IntervalsPerDay;
  if (n < 1 || n > session::MaxHVectorIntervals)
    throw DbError(QStringLiteral("The case has %1 intervals per day; a day holds 1 to %2.")
                      .arg(n)
                      .arg(session::MaxHVectorIntervals));
  return n;
}

// A count that is a multiple of 24 is captioned hour/part: with n = 96, k = 4 and interval c = 5
// reads "02/2"; any other count, such as 30, is numbered 1 to n.
QStringList IntervalCaptions(int n) {
  QStringList captions;
  const int k = n % 24 == 0 ? n / 24 : 0;
  for (int c = 0; c < n; ++c) {
    captions << (k > 0 ? QStringLiteral("%1/%2").arg(c / k + 1, 2, 10, QLatin1Char('0')).arg(c % k + 1)
                       : QString::number(c + 1));
  }
  return captions;
}

// The resampled cache is cleared with the curves, as its values were decoded from the curves read
// before.
void CustomerDayCurves::Load(const MeteredDatabase& db, const ShownCustomer& customer) {
  curves_.clear();
  shown_.clear();
  const auto [where, key] = DayKey(db, customer);
  QSqlQuery q =
      db.query(QStringLiteral("SELECT DATO, HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDDATA WHERE ") + where, {key});
  while (q.next()) {
    session::PackedCurve c;
    c.hmax = q.value(1).toFloat();
    c.hmin = q.value(2).toFloat();
    c.codes = q.value(3).toByteArray();
    c.intervals = q.value(4).toInt();
    curves_.insert(session::DateFromSql(q.value(0)), c);
  }
}

// A day not loaded reports 0 intervals.
int CustomerDayCurves::StoredIntervals(const QDate& day) const {
  const auto it = curves_.constFind(day);
  return it == curves_.constEnd() ? 0 : it->intervals;
}

const std::vector<float>* CustomerDayCurves::Values(const QDate& day, int intervals) const {
  // The cache holds values for one interval count; a call with another count empties it first.
  if (intervals != shownIntervals_) {
    shown_.clear();
    shownIntervals_ = intervals;
  }
  if (const auto cached = shown_.constFind(day); cached != shown_.constEnd()) return &*cached;
  const auto it = curves_.constFind(day);
  // A day without a loaded curve, or a request for fewer than one interval, gives null.
  if (it == curves_.constEnd() || intervals < 1) return nullptr;
  const std::optional<std::vector<float>> stored = session::DecodeHVector(*it);
  // A curve that does not decode, or decodes empty, gives null and is not cached, so it is decoded
  // again on each call.
  if (!stored || stored->empty()) return nullptr;
  std::vector<float> shown(static_cast<size_t>(intervals));
  model::ResampleMeteredDay(*stored, shown);
  return &*shown_.insert(day, std::move(shown));
}

DaySave SaveEditedDay(Session& s, MeteredDatabase& db, const ShownCustomer& customer, const QDate& day,
                      int storedIntervals, const std::vector<float>& values, int typedInterval,
                      const QString& typedText) {
  if (const std::optional<QString> refusal = session::ChangeRefusal(db)) {
    s.prompter().message(*refusal);
    return DaySave::Failed;
  }
  const int n = static_cast<int>(values.size());
  // A day the packing refuses otherwise (no values, one that is no number) is told by the store.
  const bool packable = n > 0 && n <= session::MaxHVectorIntervals &&
                        std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
  const session::ValuesKnown known =
      packable ? EditedDayKnown(db, customer, day, values, typedInterval) : session::ValuesKnown::Computed();
  if (const std::optional<session::ValueNotHeld> e = packable ? session::DayNotHeld(values, known) : std::nullopt) {
    // The value typed is named as typed, the others as the day holds them.
    session::NotHeldNames names;
    names.places = IntervalCaptions(n);
    const QString typed = session::TrimBlanks(typedText);
    // The intervals of the result are 1-based and typedInterval is 0-based; only the typed
    // interval is named by its text, the others are left to be named as the day holds them.
    for (const int i : e->intervals) names.named << (i - 1 == typedInterval ? typed : QString());
    if (e->misreadInterval - 1 == typedInterval) names.lost = typed;
    s.prompter().message(session::NotHeldText(*e, CustomerDay(customer.SingleCustId, day), names) +
                         QStringLiteral(". The day is kept as stored."));
    return DaySave::Failed;
  }
  // Asks only when the stored day is finer than the edit, as for a day stored with 96 values
  // edited at 24; any answer but Yes keeps the stored day and returns Kept.
  if (storedIntervals > n &&
      s.prompter().ask(QStringLiteral("The day %1 is stored with %2 values. Stored as edited it keeps %3 values a day "
                                      "and loses its finer detail. Store it with %3 values?")
                           .arg(session::GeneralDate(day))
                           .arg(storedIntervals)
                           .arg(n),
                       Buttons::YesNo, {}, Button::No) != Button::Yes)
    return DaySave::Kept;
  // -1 stands for no alias when the database keys its days by SINGLECUSTID.
  const int alias = db.UsesAlias ? customer.Alias : -1;
  const int status =
      model::Update_metereddata(s, db, day, customer.SingleCustId, values, true, alias, false, std::nullopt, known);
  // The store's status is left in the session, and kDayError alone counts as a failed save.
  s.DbStatus = status;
  return status == model::kDayError ? DaySave::Failed : DaySave::Saved;
}

int DeleteCustomerDaysOn(MeteredDatabase& db, const ShownCustomer& customer, const QList<QDate>& days) {
  // A database that refuses changes throws before any transaction begins.
  if (const std::optional<QString> refusal = session::ChangeRefusal(db)) throw DbError(*refusal);
  const auto [where, key] = DayKey(db, customer);
  int total = 0;
  // All days are deleted in one transaction: any exception rolls it back and is thrown again, so a
  // count is returned only after the commit.
  db.beginTransaction();
  try {
    for (const QDate& day : days) {
      // Any time of day stored with the date belongs to that day.
      total += db.exec(
          QStringLiteral("DELETE FROM METEREDDATA WHERE ") + where + QStringLiteral(" AND DATO >= ? AND DATO < ?"),
          {key, session::SqlDate(day), session::SqlDate(day.addDays(1))});
    }
    db.commit();
  } catch (...) {
    db.rollback();
    throw;
  }
  return total;
}

QString AnnualProfileText(Session& s, const MeteredDatabase& db, const ShownCustomer& customer, bool everyInterval) {
  const int n = CaseDayIntervals(s);
  // Every interval as the meter's power, the hour skipped on the day summer time begins an empty
  // cell; a day's total as its energy.
  const CustomerPeriod p =
      ReadCustomerPeriod(s, db, customer, n, 0, everyInterval ? model::DayRead::Power : model::DayRead::Energy);
  session::ReportText text;
  text.AppendReportText(everyInterval ? QStringLiteral("Date\tInterval\tHourly Demand\r\n")
                                      : QStringLiteral("Date\tDay Demand\r\n"));
  const float hoursPerInterval = 24.0f / static_cast<float>(n);
  for (int d = 0; d < p.days; ++d) {
    const QString date = session::GeneralDate(p.first.addDays(d));
    const float* v = p.values.data() + static_cast<size_t>(d) * static_cast<size_t>(n);
    if (everyInterval) {
      for (int k = 0; k < n; ++k) {
        text.AppendReportText(date + QLatin1Char('\t') + QString::number(k + 1) + QLatin1Char('\t') +
                              (metered::IsNoValue(v[k]) ? QString() : session::GeneralNumber(v[k])) +
                              QStringLiteral("\r\n"));
      }
    } else {
      float energy = 0;
      for (int k = 0; k < n; ++k) energy += v[k] * hoursPerInterval;
      text.AppendReportText(date + QLatin1Char('\t') + session::GeneralNumber(energy) + QStringLiteral("\r\n"));
    }
  }
  return text.Text();
}

QString DurationText(Session& s, const MeteredDatabase& db, const ShownCustomer& customer) {
  const int n = CaseDayIntervals(s);
  // Days without a row, or holding the missing-value marker, stand for no day of the table.
  const CustomerPeriod p = ReadCustomerPeriod(s, db, customer, n, model::MissingMeteredValue, model::DayRead::Energy);
  std::vector<float> totals;
  const float hoursPerInterval = 24.0f / static_cast<float>(n);
  for (int d = 0; d < p.days; ++d) {
    // A day CheckDayValues flags for this period is left out of the totals.
    if (model::CheckDayValues(0, p.values, d + 1, n, 0)) continue;
    const float* v = p.values.data() + static_cast<size_t>(d) * static_cast<size_t>(n);
    float energy = 0;
    for (int k = 0; k < n; ++k) energy += v[k] * hoursPerInterval;
    totals.push_back(energy);
  }
  // Totals are sorted largest first, so each line's percent falls as its total does.
  std::sort(totals.begin(), totals.end(), std::greater<>());
  session::ReportText text;
  text.AppendReportText(QStringLiteral("Percent\tDay Demand\r\n"));
  const int count = static_cast<int>(totals.size());
  for (int i = 1; i <= count; ++i) {
    // With 4 totals the lines show 75, 50, 25 and 0 percent, the largest total against 75.
    const float percent = static_cast<float>(count - i) / static_cast<float>(count) * 100.0f;
    text.AppendReportText(session::GeneralNumber(percent) + QLatin1Char('\t') +
                          session::Format(totals[static_cast<size_t>(i - 1)], QStringLiteral("###0.00")) +
                          QStringLiteral("\r\n"));
  }
  return text.Text();
}

}  // namespace kw::metered
