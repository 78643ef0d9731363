#include "metered/customer_days.h"

#include <QSqlQuery>

#include "session/dates.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::metered {

namespace {

// An id as the key column compares ids (letter case aside in A to Z only), so that a customer's
// count is that of the days the other commands read and delete under its register spelling, never
// of days stored under a spelling that differs in another letter.
QString IdKey(const QString& id) { return session::FoldCase(session::TrimBlanks(id)); }

}  // namespace

void CustomerDayTable::Clear() {
  byAliasDays_.clear();
  byIdDays_.clear();
}

void CustomerDayTable::Read(const session::Session& s, const session::MeteredDatabase& db) {
  Clear();
  byAlias_ = db.UsesAlias;
  // Estimated days leave the count in both key layouts, as they leave the count of the register
  // reader, so that one customer's days show one count.
  const bool unestimatedOnly = s.RemoveEstimatedDays;
  const QString key = byAlias_ ? QStringLiteral("ALIAS") : QStringLiteral("SINGLECUSTID");
  const QString count = unestimatedOnly
                            ? QStringLiteral("SUM(CASE WHEN ESTIMATED = 0 OR ESTIMATED IS NULL THEN 1 ELSE 0 END)")
                            : QStringLiteral("COUNT(*)");
  ++reads_;
  QSqlQuery q = db.query(QStringLiteral("SELECT ") + key + QStringLiteral(", MIN(DATO), MAX(DATO), ") + count +
                         QStringLiteral(" FROM METEREDDATA GROUP BY ") + key);
  while (q.next()) {
    if (session::IsNull(q.value(0))) continue;
    CustomerDays d;
    d.First = session::DateFromSql(q.value(1));
    d.Last = session::DateFromSql(q.value(2));
    d.Count = q.value(3).toInt();
    if (byAlias_) {
      byAliasDays_.insert(q.value(0).toLongLong(), d);
    } else {
      byIdDays_.insert(IdKey(q.value(0).toString()), d);
    }
  }
}

CustomerDays CustomerDayTable::Of(const QVariant& alias, const QString& singleCustId) const {
  CustomerDays none;
  none.First = none.Last = session::ZeroDate;
  if (byAlias_) {
    if (session::IsNull(alias)) return none;
    bool ok = false;
    const qint64 a = alias.toLongLong(&ok);
    return ok ? byAliasDays_.value(a, none) : none;
  }
  return byIdDays_.value(IdKey(singleCustId), none);
}

QString QualityText(const CustomerDays& days) {
  const qint64 span = days.First.daysTo(days.Last) + 1;
  const double quality = span > 0 ? 100.0 * days.Count / static_cast<double>(span) : 0.0;
  return session::Format(quality, QStringLiteral("##0.00"));
}

QString EndDateText(const CustomerDays& days) { return session::GeneralDate(days.Last); }

QString CustomerDaysText(const QString& singleCustId, const CustomerDays& days) {
  return QStringLiteral("Data for customer ") + singleCustId + QStringLiteral(" registered from : ") +
         session::GeneralDate(days.First) + QStringLiteral(" to ") + session::GeneralDate(days.Last);
}

}  // namespace kw::metered
