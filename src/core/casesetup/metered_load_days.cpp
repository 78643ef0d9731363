/*
 * Reads, shows, stores and deletes the METEREDLOAD days of one case for a grid. ReadDays selects
 * rows by a Where, decodes each packed curve and resamples it to the case's intervals.
 * FillMeteredLoadCells turns those days into grid rows, with a parallel list of keys.
 * StoreMeteredDay checks an edited row, including that the shown day still exists and that a new
 * key is free, writes it in one transaction and reads it back into the row. DayWhere supplies the
 * one-day selection that the existence checks, the delete and the read-back all share.
 */
#include "casesetup/metered_load_days.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

#include "metered/clock_mark.h"
#include "model/metered_load.h"
#include "model/resample.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/hvector.h"
#include "session/locale_text.h"
#include "session/table_rows.h"
#include "session/text.h"

namespace kw::casesetup {

using session::Session;
using session::Where;

namespace {

const QString kTable = QStringLiteral("METEREDLOAD");

// Selects a day as the half-open range [date, date + 1) rather than by equality, so a DATE stored
// with a time of day on that day still matches.
Where DayWhere(const QString& countryId, const QString& caseId, const QDate& date) {
  return Where()
      .eq(QStringLiteral("COUNTRYID"), session::TrimBlanks(countryId))
      .eq(QStringLiteral("CASEID"), session::TrimBlanks(caseId))
      .add(QStringLiteral("DATE"), session::Condition::Op::Ge, session::SqlDate(date))
      .add(QStringLiteral("DATE"), session::Condition::Op::Lt, session::SqlDate(date.addDays(1)));
}

// The days `where` selects, each brought to `intervals`.
std::vector<MeteredLoadDay> ReadDays(Session& s, const Where& where, int intervals) {
  // The local-hours column is appended only when the table keeps clock marks, so result index 7
  // exists, and MarkOfRow is called, only in that case.
  const bool marks = metered::KeepsClockMarks(s.MainConnection, kTable);
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT COUNTRYID, CASEID, \"DATE\", HMAX, HMIN, HVECTOR, INTERVALS") +
          (marks ? QStringLiteral(", ") + metered::kLocalHoursColumn : QString()) +
          QStringLiteral(" FROM METEREDLOAD") + where.sql() + QStringLiteral(" ORDER BY \"DATE\""),
      where.values());
  std::vector<MeteredLoadDay> days;
  while (q.next()) {
    MeteredLoadDay day;
    day.Key.CountryId = session::TrimBlanks(q.value(0).toString());
    day.Key.CaseId = session::TrimBlanks(q.value(1).toString());
    day.Key.Date = session::DateFromSql(q.value(2));
    if (marks) day.Key.Laid = metered::MarkOfRow(q, 3, 7);
    // A row lacking any of HMAX, HMIN, HVECTOR or INTERVALS is not decoded. It is still returned,
    // with empty Values and StoredIntervals left at 0.
    const bool complete = !session::IsNull(q.value(3)) && !session::IsNull(q.value(4)) &&
                          !session::IsNull(q.value(5)) && !session::IsNull(q.value(6));
    const std::optional<std::vector<float>> stored =
        complete ? session::DecodeHVector(q.value(3).toFloat(), q.value(4).toFloat(), q.value(5).toByteArray(),
                                          q.value(6).toInt())
                 : std::nullopt;
    // StoredIntervals is the decoded count before resampling: a day stored with 96 values and read
    // at 24 intervals gets StoredIntervals 96 and 24 Values. With intervals of 0 or less, Values
    // stays empty.
    if (stored && intervals > 0) {
      day.Key.StoredIntervals = static_cast<int>(stored->size());
      day.Values.resize(static_cast<size_t>(intervals));
      model::ResampleDay(*stored, day.Values);
    }
    days.push_back(std::move(day));
  }
  return days;
}

// Compares only country, case and date. StoredIntervals and Laid are ignored, so a day that
// differs only in resolution or mark counts as the same day.
bool SameDay(const MeteredDayKey& a, const MeteredDayKey& b) {
  return session::SameKeyValue(a.CountryId, b.CountryId) && session::SameKeyValue(a.CaseId, b.CaseId) &&
         a.Date == b.Date;
}

// Replaces the whole list: three key cells, then one cell per interval. It expects non-empty
// Values to hold at least `intervals` entries, which ReadDays ensures when it is given the same
// count.
void WriteCells(QStringList& cells, const MeteredLoadDay& day, int intervals) {
  cells = QStringList{day.Key.CountryId, day.Key.CaseId, MeteredDateText(day.Key.Date)};
  cells.reserve(kMeteredKeyColumns + intervals);
  for (int i = 0; i < intervals; ++i)
    cells << (day.Values.empty() ? QString() : session::NumberText(day.Values[static_cast<size_t>(i)]));
}

}  // namespace

// With 96 intervals there are 4 parts per hour, giving 96 captions H-01/1 … H-01/4, H-02/1 …
// H-24/4. With 30 intervals the captions are "1" … "30". With 0 or fewer the list is empty.
QStringList IntervalCaptions(int intervalsPerDay) {
  QStringList captions;
  if (intervalsPerDay > 0 && intervalsPerDay % 24 == 0) {
    const int parts = intervalsPerDay / 24;
    for (int h = 1; h <= 24; ++h) {
      for (int k = 1; k <= parts; ++k) captions << QStringLiteral("H-%1/%2").arg(h, 2, 10, QLatin1Char('0')).arg(k);
    }
    return captions;
  }
  for (int i = 1; i <= intervalsPerDay; ++i) captions << QString::number(i);
  return captions;
}

// No date bounds: every day of the case is returned, in the date order that ReadDays' ORDER BY
// gives.
std::vector<MeteredLoadDay> ReadCaseMeteredDays(Session& s, const QString& countryId, const QString& caseId,
                                                int intervals) {
  return ReadDays(s,
                  Where()
                      .eq(QStringLiteral("COUNTRYID"), session::TrimBlanks(countryId))
                      .eq(QStringLiteral("CASEID"), session::TrimBlanks(caseId)),
                  intervals);
}

QString MeteredDateText(const QDate& date) { return session::LocaleDateText(session::WallClock(date)); }

void FillMeteredLoadCells(Session& s, session::CellArray& cells, std::vector<MeteredDayKey>& keys) {
  FillMeteredLoadCells(s, s.Case, cells, keys);
}

// The grid is reset to zero rows with 3 + intervals columns before any row is appended, so a case
// with no days still gets its full column width. keys[i] is the day shown in row i.
void FillMeteredLoadCells(Session& s, const session::CurrentCase& c, session::CellArray& cells,
                          std::vector<MeteredDayKey>& keys) {
  const int intervals = c.IntervalsPerDay;
  const std::vector<MeteredLoadDay> days = ReadCaseMeteredDays(s, c.CurrentCountryId, c.CurrentCaseId, intervals);
  cells.Clear();
  cells.ReDim(0, kMeteredKeyColumns + intervals);
  keys.clear();
  keys.reserve(days.size());
  QStringList row;
  for (const MeteredLoadDay& day : days) {
    WriteCells(row, day, intervals);
    cells.AppendRow(row);
    keys.push_back(day.Key);
  }
}

QDate DefaultMeteredLoadDate(Session& s, const QDate& today) { return DefaultMeteredLoadDate(s, s.Case, today); }

// Takes MAX(DATE) over the case's rows. When the date read is ZeroDate, `today` stands in, and the
// day after is returned in either case.
QDate DefaultMeteredLoadDate(Session& s, const session::CurrentCase& c, const QDate& today) {
  const QVariant latest = s.MainConnection.scalar(
      QStringLiteral("SELECT MAX(\"DATE\") FROM METEREDLOAD WHERE COUNTRYID = ? AND CASEID = ?"),
      {session::TrimBlanks(c.CurrentCountryId), session::TrimBlanks(c.CurrentCaseId)});
  const QDate day = session::DateFromSql(latest);
  return (day == session::ZeroDate ? today : day).addDays(1);
}

std::optional<MeteredDayKey> StoreMeteredDay(Session& s, const std::optional<MeteredDayKey>& shown, QStringList& cells,
                                             const QDate& today) {
  return StoreMeteredDay(s, s.Case, shown, cells, today);
}

std::optional<MeteredDayKey> StoreMeteredDay(Session& s, const session::CurrentCase& c,
                                             const std::optional<MeteredDayKey>& shown, QStringList& cells,
                                             const QDate& today) {
  const int intervals = c.IntervalsPerDay;
  MeteredDayKey key;
  key.CountryId = session::TrimBlanks(cells.value(0));
  key.CaseId = session::TrimBlanks(cells.value(1));
  // A blank COUNTRYID or CASEID cell takes the case's own value.
  if (key.CountryId.isEmpty()) key.CountryId = session::TrimBlanks(c.CurrentCountryId);
  if (key.CaseId.isEmpty()) key.CaseId = session::TrimBlanks(c.CurrentCaseId);
  const std::optional<QDateTime> typed = session::LocaleDate(cells.value(2));
  // A date cell that does not read as a date in the user's locale falls back to the default date,
  // with no message.
  key.Date = typed ? typed->date() : DefaultMeteredLoadDate(s, c, today);
  // max guards against a negative interval count. Cells beyond the end of the list come back empty
  // from value() and read as numbers like any empty cell.
  std::vector<float> values(static_cast<size_t>(std::max(intervals, 0)));
  for (int i = 0; i < intervals; ++i)
    values[static_cast<size_t>(i)] = static_cast<float>(session::ToNumber(cells.value(kMeteredKeyColumns + i)));

  // The day the row showed must still be stored. If it was deleted elsewhere, only a message is
  // given and nothing is written.
  if (shown && !session::RowExists(s.MainConnection, kTable, DayWhere(shown->CountryId, shown->CaseId, shown->Date))) {
    s.prompter().message(session::RowGoneMessage(QStringLiteral("The day ") + MeteredDateText(shown->Date) +
                                                 QStringLiteral(" of the case ") + shown->CaseId));
    return std::nullopt;
  }
  // A new row, or a row whose key changed, is "moved". Only then must the target key be free, so
  // editing a day in place does not clash with its own row.
  const bool moved = !shown || !SameDay(*shown, key);
  if (moved && session::RowExists(s.MainConnection, kTable, DayWhere(key.CountryId, key.CaseId, key.Date))) {
    s.prompter().message(QStringLiteral("A row with this key already exists.\nMETEREDLOAD ") + key.CountryId +
                         QLatin1Char(' ') + key.CaseId + QLatin1Char(' ') + MeteredDateText(key.Date));
    return std::nullopt;
  }
  // A day whose values cannot be held beside each other is refused naming them as typed, with the
  // case and the day.
  // (A day the packing refuses otherwise, of no values or too many, is told by the store.)
  const bool packable = !values.empty() && values.size() <= static_cast<std::size_t>(session::MaxHVectorIntervals) &&
                        std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
  if (const std::optional<session::ValueNotHeld> e =
          packable ? session::DayNotHeld(values, session::ValuesKnown::AsWritten()) : std::nullopt) {
    session::NotHeldNames names;
    names.places = IntervalCaptions(intervals);
    // Interval numbers from the check are 1-based, so interval i is read from grid cell
    // kMeteredKeyColumns + i - 1.
    const auto typed = [&](int interval) {
      return session::TrimBlanks(cells.value(kMeteredKeyColumns + interval - 1));
    };
    for (const int i : e->intervals) names.named << typed(i);
    names.lost = typed(e->misreadInterval);
    s.prompter().message(
        session::NotHeldText(*e, QStringLiteral("case %1 on %2").arg(key.CaseId, session::GeneralDate(key.Date)),
                             names) +
        QStringLiteral(". The day is kept as stored."));
    return std::nullopt;
  }
  // Asked only when the shown day was stored finer than the case's resolution. The default answer
  // is No, and any answer other than Yes stores nothing.
  if (shown && shown->StoredIntervals > intervals &&
      s.prompter().ask(QStringLiteral("The day ") + MeteredDateText(shown->Date) + QStringLiteral(" is stored with ") +
                           QString::number(shown->StoredIntervals) +
                           QStringLiteral(" values; stored at the case's resolution it keeps ") +
                           QString::number(intervals) + QStringLiteral(" of them.\nStore it with ") +
                           QString::number(intervals) + QStringLiteral(" values?"),
                       session::Buttons::YesNo, QString(), session::Button::No) != session::Button::Yes)
    return std::nullopt;

  session::Connection& db = s.MainConnection;
  try {
    session::TransactionScope transaction(db);
    // A moved day's old row is deleted first, inside the same transaction as the save. A day
    // edited in place is left for SaveMeteredLoad to overwrite.
    if (shown && moved)
      db.exec(QStringLiteral("DELETE FROM METEREDLOAD") + DayWhere(shown->CountryId, shown->CaseId, shown->Date).sql(),
              DayWhere(shown->CountryId, shown->CaseId, shown->Date).values());
    // A day edited in place keeps its mark as stored; one moved takes it along.
    const std::optional<metered::ClockChange> laid = shown && moved ? std::optional(shown->Laid) : std::nullopt;
    // A non-zero result returns before Commit, so neither the delete nor the save is committed.
    if (model::SaveMeteredLoad(s, key.CountryId, key.CaseId, key.Date, values, true, laid) != 0) return std::nullopt;
    transaction.Commit();
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    return std::nullopt;
  }
  // Reads the day back at the case's intervals so the row shows the values as they will read
  // again, and the returned key carries StoredIntervals and Laid as stored.
  const std::vector<MeteredLoadDay> stored = ReadDays(s, DayWhere(key.CountryId, key.CaseId, key.Date), intervals);
  if (stored.empty()) return std::nullopt;
  WriteCells(cells, stored.front(), intervals);
  return stored.front().Key;
}

// Deletes without asking and without checking that the day exists; a day that is absent simply
// matches no row.
void DeleteMeteredDay(Session& s, const MeteredDayKey& day) {
  const Where where = DayWhere(day.CountryId, day.CaseId, day.Date);
  s.MainConnection.exec(QStringLiteral("DELETE FROM METEREDLOAD") + where.sql(), where.values());
}

}  // namespace kw::casesetup
