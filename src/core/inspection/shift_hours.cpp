#include "inspection/shift_hours.h"

#include <QSqlQuery>
#include <algorithm>
#include <optional>

#include "inspection/inspection_common.h"
#include "metered/clock_mark.h"
#include "model/metered_data.h"
#include "session/dates.h"
#include "session/hvector.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::inspection {

using session::DbError;
using session::Session;

namespace {

const QString kFailure = QStringLiteral("Error when shifting load: ");
// The work as a change refused while it runs names it.
const QString kTaskShift = QStringLiteral("a shift of hours");

// A failed store has shown its own message; the customer's transaction is rolled back.
struct StoreFailed {};

std::vector<DatedHours> ReadHourlyDays(const session::Connection& db, const QString& id, int alias,
                                       const QDate& start) {
  const bool byAlias = alias >= 0;
  const bool marks = metered::KeepsClockMarks(db, QStringLiteral("METEREDDATA"));
  QSqlQuery q = db.query(QStringLiteral("SELECT DATO, HMAX, HMIN, HVECTOR, INTERVALS") +
                             (marks ? QStringLiteral(", ") + metered::kLocalHoursColumn : QString()) +
                             QStringLiteral(" FROM METEREDDATA WHERE ") +
                             (byAlias ? QStringLiteral("ALIAS = ?") : QStringLiteral("SINGLECUSTID = ?")) +
                             QStringLiteral(" AND DATO >= ? ORDER BY DATO"),
                         {byAlias ? QVariant(alias) : QVariant(id), session::SqlDate(start)});
  std::vector<DatedHours> days;
  while (q.next()) {
    DatedHours d;
    d.Day = session::DateFromSql(q.value(0));
    const int intervals = q.value(4).toInt();
    const QByteArray codes = q.value(3).toByteArray();
    if (q.value(4).isNull() || intervals != 24 ||
        !session::DecodeHVectorInto(
            q.value(1).toFloat(), q.value(2).toFloat(),
            {reinterpret_cast<const std::uint8_t*>(codes.constData()), static_cast<size_t>(codes.size())}, 24,
            d.Values)) {
      throw DbError(QStringLiteral("the day ") + d.Day.toString(Qt::ISODate) + QStringLiteral(" of ") + id +
                    QStringLiteral(" holds no curve of 24 hourly values; nothing of this customer was shifted."));
    }
    if (marks) d.Laid = metered::MarkOfRow(q, 1, 5);
    d.Unit = session::StoredUnit(d.Values, q.value(1).toFloat(), q.value(2).toFloat());
    days.push_back(d);
  }
  return days;
}

}  // namespace

namespace {

// A day as the hours its meter measured: 25 on a day laid out for the hour its clock repeats, 23 on
// one laid out for the hour it skips, else its 24.
struct MeasuredHours {
  std::array<float, 25> values{};
  int count = 24;
  std::span<const float> Hours() const { return std::span<const float>(values).first(static_cast<size_t>(count)); }
};

MeasuredHours Measured(const DatedHours& d) {
  MeasuredHours m;
  std::copy(d.Values.begin(), d.Values.end(), m.values.begin());
  m.count = metered::AsLocalHours(m.values, 1, d.Laid);
  return m;
}

}  // namespace

std::vector<DatedHours> ShiftOneHour(std::span<const DatedHours> days) {
  std::vector<MeasuredHours> measured;
  measured.reserve(days.size());
  for (const DatedHours& d : days) measured.push_back(Measured(d));
  std::vector<DatedHours> out;
  out.reserve(days.size());
  for (size_t i = 0; i < days.size(); ++i) {
    const std::span<const float> hours = measured[i].Hours();
    MeasuredHours shifted;
    std::copy(hours.begin() + 1, hours.end(), shifted.values.begin());
    // A day whose next day is stored takes that day's first hour; otherwise (the last day, or the
    // day before a gap) it keeps its own last hour, so no day ever gets another date's values.
    const bool nextStored = i + 1 < days.size() && days[i + 1].Day == days[i].Day.addDays(1);
    shifted.values[hours.size() - 1] = nextStored ? measured[i + 1].Hours().front() : hours.back();
    // Laid out again as the day was stored: the hour repeated holds both passes, the hour skipped 0.
    if (days[i].Laid == metered::ClockChange::RepeatsAnHour) metered::FoldRepeatedHour(shifted.values, 1);
    if (days[i].Laid == metered::ClockChange::SkipsAnHour) metered::FillSkippedHour(shifted.values, 1);
    DatedHours d{days[i].Day, {}, days[i].Laid, nextStored ? std::min(days[i].Unit, days[i + 1].Unit) : days[i].Unit};
    std::copy_n(shifted.values.begin(), 24, d.Values.begin());
    out.push_back(d);
  }
  return out;
}

int ShiftCustomerHours(Session& s, session::Connection& db, const QString& singleCustId, int alias,
                       const QDate& start) {
  const QString id = session::TrimBlanks(singleCustId);
  const std::vector<DatedHours> days = ReadHourlyDays(db, id, alias, start);
  if (days.empty()) return 0;
  const std::vector<DatedHours> shifted = ShiftOneHour(days);
  try {
    std::optional<session::TransactionScope> own;
    if (!db.inTransaction()) own.emplace(db, kTaskShift);
    for (const DatedHours& d : shifted) {
      if (model::Update_metereddata(s, db, d.Day, id, d.Values, true, alias, false, d.Laid,
                                    session::ValuesKnown::ToUnit(d.Unit)) == model::kDayError)
        throw StoreFailed{};
      s.prompter().yield();
    }
    if (own) own->Commit();
  } catch (const StoreFailed&) {
    return -1;
  }
  return static_cast<int>(shifted.size());
}

void ShiftHoursCommand(metered::MeteredWindow& w) {
  Session& s = w.MeteredSession();
  session::Prompter& p = s.prompter();
  if (s.Case.IntervalsPerDay != 24) {
    p.message(QStringLiteral("ShiftHours moves hourly values: the case must have 24 intervals per day, it has ") +
              QString::number(s.Case.IntervalsPerDay) + QLatin1Char('.'));
    return;
  }
  // An answer that is no date is told and asked again, until it reads or the user cancels.
  const std::optional<QDateTime> start = session::AskUntilReadSaying(
      p, QStringLiteral("Specify startdate for shifting one hour: "), QStringLiteral("Shifting one hour"),
      QStringLiteral("2004.03.29"),
      [](const QString& answer) { return kFailure + QStringLiteral("\"") + answer + QStringLiteral("\" is no date."); },
      [](const QString& answer) { return session::LocaleDate(answer); });
  if (!start) return;
  const session::BusyGuard busy(s.Busy, kTaskShift);
  // The customers are shifted in one transaction, committed after the last: a store that fails, or
  // a file another program takes meanwhile, leaves every customer's days as they were. A customer
  // whose days cannot be shifted as hours (its message names it) is passed over.
  QString current;
  int shifted = 0;  // customers shifted in the transaction, which a failure undoes
  try {
    session::TransactionScope transaction(w.Database(), kTaskShift);
    for (const int row : w.SelectedRows()) {
      const QString id = CustomerIdOf(w, row);
      int alias = -1;
      if (w.Database().UsesAlias) {
        const QVariant cell = w.RowValue(row, QStringLiteral("ALIAS"));
        bool whole = false;
        alias = cell.toInt(&whole);
        // A register row without an ALIAS has no days.
        if (session::IsNull(cell) || !whole) continue;
      }
      current = id;
      try {
        // A store that failed has said why: nothing is stored, and the customers after it would
        // fail alike.
        if (ShiftCustomerHours(s, w.Database(), id, alias, start->date()) < 0) throw StoreFailed{};
        ++shifted;
      } catch (const DbError& e) {
        // A failure of the database itself (a file another program holds, a refused change, the
        // disk) stops the shift; days that are no hours stop only their customer.
        if (e.number() != 0 || session::InUseByAnotherProgram(e) || dynamic_cast<const session::ChangeRefused*>(&e))
          throw;
        p.message(session::FailureText(e, kFailure + e.description()));
      }
      current.clear();
    }
    transaction.Commit();
  } catch (const StoreFailed&) {
    // Its message is told.
  } catch (const DbError& e) {
    p.message(session::FailureText(e, kFailure + e.description()) +
              (current.isEmpty() || shifted == 0 ? QString()
                                                 : QStringLiteral("\nThe shift stopped at the customer ") + current +
                                                       QStringLiteral(": nothing is stored.")));
  }
  w.Requery();
}

}  // namespace kw::inspection
