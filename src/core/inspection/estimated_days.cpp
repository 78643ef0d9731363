#include "inspection/estimated_days.h"

#include <QElapsedTimer>
#include <QTime>
#include <array>
#include <optional>

#include "inspection/inspection_common.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/locale_text.h"
#include "session/row_reader.h"
#include "session/text.h"

namespace kw::inspection {

using session::DbError;
using session::Session;

namespace {

bool SameCurve(const StoredDay& a, const StoredDay& b) {
  return a.Intervals == b.Intervals && a.Hmax == b.Hmax && a.Hmin == b.Hmin && a.Codes == b.Codes;
}

// The days of the period and, beside them, their ESTIMATED as stored (Null as not set).
std::vector<StoredDay> ReadPeriod(const session::Connection& db, int alias, const QDate& start, const QDate& end,
                                  std::vector<char>& flagged, const std::function<void(const QDate&)>& onDay) {
  std::vector<StoredDay> days;
  // Both bounds are left out: the days strictly after the start and strictly before the end.
  session::RowReader q(db,
                       QStringLiteral("SELECT DATO, HMAX, HMIN, HVECTOR, INTERVALS, ESTIMATED FROM METEREDDATA WHERE "
                                      "ALIAS = ? AND DATO >= ? AND DATO < ? ORDER BY DATO"),
                       {alias, session::SqlDate(start.addDays(1)), session::SqlDate(end)});
  while (q.next()) {
    const std::span<const std::uint8_t> codes = q.bytes(3);
    days.push_back({q.date(0), static_cast<float>(q.number(1)), static_cast<float>(q.number(2)),
                    QByteArray(reinterpret_cast<const char*>(codes.data()), static_cast<qsizetype>(codes.size())),
                    static_cast<int>(q.integer(4))});
    flagged.push_back(q.isNull(5) ? char(-1) : char(q.integer(5) != 0));
    if (onDay) onDay(days.back().Day);
  }
  return days;
}

// One customer's writes inside the command's transaction: undone alone when they fail.
class CustomerSavepoint {
 public:
  explicit CustomerSavepoint(session::Connection& db) : db_(db) { db_.exec(QStringLiteral("SAVEPOINT customer")); }
  ~CustomerSavepoint() {
    if (!open_) return;
    try {
      // After an error that ended the whole transaction there is no savepoint to go back to.
      if (!db_.transactionEnded()) {
        db_.exec(QStringLiteral("ROLLBACK TO customer"));
        db_.exec(QStringLiteral("RELEASE customer"));
        return;
      }
    } catch (const DbError&) {
    }
    // The customer's writes cannot be undone alone: the whole transaction goes, and its holder
    // sees it gone.
    db_.rollback();
  }
  CustomerSavepoint(const CustomerSavepoint&) = delete;
  CustomerSavepoint& operator=(const CustomerSavepoint&) = delete;
  void Release() {
    db_.exec(QStringLiteral("RELEASE customer"));
    open_ = false;
  }

 private:
  session::Connection& db_;
  bool open_ = true;
};

}  // namespace

EstimatedDayFlags FindEstimatedDays(std::span<const StoredDay> days) {
  EstimatedDayFlags out;
  out.Estimated.assign(days.size(), false);
  bool runOpen = false;
  QDate dayBeforeRun;
  for (size_t i = 0; i < days.size(); ++i) {
    const StoredDay& d = days[i];
    // The previous day row and the one seven rows back.
    const bool repeats = d.Hmax > 0 && ((i >= 1 && SameCurve(d, days[i - 1])) || (i >= 7 && SameCurve(d, days[i - 7])));
    if (repeats) {
      if (!runOpen) {
        runOpen = true;
        dayBeforeRun = d.Day.addDays(-1);
      }
      out.Estimated[i] = true;
      ++out.Matched;
      continue;
    }
    if (runOpen) {
      runOpen = false;
      // The day the run repeats; none when a day is missing before the run.
      for (size_t k = i; k-- > 0;) {
        if (days[k].Day == dayBeforeRun) {
          out.Estimated[k] = true;
          break;
        }
        if (days[k].Day < dayBeforeRun) break;
      }
    }
  }
  return out;
}

int MarkEstimatedDays(session::Connection& db, int alias, const QDate& start, const QDate& end,
                      const std::function<void(const QDate&)>& onDay) {
  std::vector<char> stored;
  const std::vector<StoredDay> days = ReadPeriod(db, alias, start, end, stored, onDay);
  const EstimatedDayFlags flags = FindEstimatedDays(days);
  // Every day of the period gets its flag; a day that has it already needs no write, and a
  // customer whose days all have theirs no transaction.
  std::vector<size_t> changed;
  for (size_t i = 0; i < days.size(); ++i) {
    if (stored[i] != char(flags.Estimated[i])) changed.push_back(i);
  }
  if (changed.empty()) return flags.Matched;
  std::optional<session::TransactionScope> own;
  if (!db.inTransaction()) own.emplace(db);
  CustomerSavepoint savepoint(db);
  session::RowStatement set(
      db, QStringLiteral("UPDATE METEREDDATA SET ESTIMATED = ? WHERE ALIAS = ? AND DATO >= ? AND DATO < ?"));
  set.bindInteger(2, alias);
  for (const size_t i : changed) {
    const QByteArray day = session::SqlDate(days[i].Day).toUtf8();
    const QByteArray next = session::SqlDate(days[i].Day.addDays(1)).toUtf8();
    set.bindInteger(1, flags.Estimated[i] ? 1 : 0);
    set.bindText(3, std::string_view(day.constData(), static_cast<std::size_t>(day.size())));
    set.bindText(4, std::string_view(next.constData(), static_cast<std::size_t>(next.size())));
    set.run();
  }
  savepoint.Release();
  if (own) own->Commit();
  return flags.Matched;
}

void FindEstimatedDaysCommand(metered::MeteredWindow& w, int yieldEveryMs) {
  Session& s = w.MeteredSession();
  session::Prompter& p = s.prompter();
  const QDate today = QDate::currentDate();
  // Today rounded to the nearest whole day: after noon, the next day; the year up to it, within
  // the days the database holds.
  std::pair<QDate, QDate> proposed;
  try {
    proposed = ProposedPeriod(w.Database(), QTime::currentTime() > QTime(12, 0) ? today.addDays(1) : today);
  } catch (const DbError& e) {
    p.message(session::FailureText(e, e.description()));
    return;
  }
  // A period that is not two dates is told and asked again, until it reads or the user cancels.
  const auto period = session::AskUntilRead(
      p,
      QStringLiteral("Loop through selected customers to find and label estimated values.\n"
                     "Estimated values are identified when the load profile for a day equals last day or last week.\n"
                     "Specify starting and ending date.\n"),
      QStringLiteral("Find estimated days"),
      ShortDate(s, proposed.first) + QLatin1Char(',') + ShortDate(s, proposed.second),
      QStringLiteral("Type mismatch: the period must be two dates, as ") + ShortDate(s, QDate(today.year(), 1, 1)) +
          QLatin1Char(',') + ShortDate(s, today),
      [](const QString& answer) -> std::optional<std::pair<QDateTime, QDateTime>> {
        QStringView rest(answer);
        const QString first = session::NextField(rest, QString());
        const std::optional<QDateTime> start = session::LocaleDate(first);
        const std::optional<QDateTime> end = session::LocaleDate(rest.toString());
        if (!start || !end) return std::nullopt;
        return std::pair{*start, *end};
      });
  if (!period) return;
  const std::optional<QDateTime> start = period->first;
  const std::optional<QDateTime> end = period->second;
  const QString task = QStringLiteral("the marking of estimated days");
  const session::BusyGuard busy(s.Busy, task);
  session::Connection& db = w.Database();
  int total = 0;
  // The customers share one transaction, committed when the last is marked: a failure, a file
  // another program takes meanwhile or the program's end leaves every customer's flags as they
  // were. Pending events are let in between customers, the transaction held (a change a window
  // makes meanwhile is refused naming the work).
  QString current;  // the customer being marked; empty between customers
  int marked = 0;   // customers marked in the transaction, which a failure undoes
  QElapsedTimer sinceYield;
  sinceYield.start();
  try {
    session::TransactionScope transaction(db, task);
    for (const int row : w.SelectedRows()) {
      current = CustomerIdOf(w, row);
      const QVariant aliasCell = w.RowValue(row, QStringLiteral("ALIAS"));
      bool whole = false;
      const int alias = aliasCell.toInt(&whole);
      if (session::IsNull(aliasCell) || !whole)
        throw DbError(QStringLiteral("it has no ALIAS: estimated days are found only in databases keyed by ALIAS."));
      if (sinceYield.elapsed() >= yieldEveryMs) {
        p.yield();
        sinceYield.restart();
      }
      // The customer and the day row under way.
      const QString shown = current + QLatin1Char(' ');
      total += MarkEstimatedDays(db, alias, start->date(), end->date(),
                                 [&](const QDate& day) { w.SetText1(shown + ShortDate(s, day)); });
      ++marked;
      current.clear();
    }
    transaction.Commit();
  } catch (const DbError& e) {
    const QString reason = session::FailureText(e, e.description());
    // Customers marked before the failure lose their marks with it: the message says so.
    const QString text = (current.isEmpty() ? reason
                                            : QStringLiteral("Mark estimated Days stopped at the customer ") + current +
                                                  QStringLiteral(": ") + reason) +
                         (marked > 0 ? QStringLiteral("\nNothing is stored.") : QString());
    // A read that found the file held whole by another program: the window cannot read it again
    // either, and keeps what it shows; the message says where the marking stopped.
    const bool unreadable = session::InUseByAnotherProgram(e) && !dynamic_cast<const session::ChangeRefused*>(&e);
    if (!unreadable) w.Requery();
    w.HideText1();
    p.message(text);
    return;
  }
  w.Requery();
  w.HideText1();
  p.message(QStringLiteral("Number of identified estimated days: ") + QString::number(total));
}

void SwitchRemoveEstimatedDays(metered::MeteredWindow& w) {
  Session& s = w.MeteredSession();
  s.RemoveEstimatedDays = !s.RemoveEstimatedDays;
  // The grid's day counts follow the setting at once.
  w.Requery();
  s.prompter().message(s.RemoveEstimatedDays
                           ? QStringLiteral("Estimated values will now be removed when showing quality status.")
                           : QStringLiteral("Estimated values will not be removed when showing quality status."));
}

}  // namespace kw::inspection
