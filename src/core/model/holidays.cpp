/*
 * Reads the calendar tables of a country: the day type of each weekday, the movable holidays, the
 * season periods, the fixed and special holidays of a year, and the summer holiday. Each id read
 * is turned into an index into the CalendarDefinition's id lists through FindIdIndex, and 0 is
 * treated as unknown. Weekdays and seasons use the plain day-type and season lists, while holidays
 * use the load-type day-type list. Every reader but ReadSummerHoliday catches DbError, reports it
 * through Tell and returns nothing, as it also does after its own validation messages.
 */
#include "model/holidays.h"

#include "model/reader_support.h"
#include "session/dates.h"

namespace kw::model {

using namespace detail;
using session::DbError;
using session::Session;

namespace {

QString MissingDaytype(const QString& id) {
  return QStringLiteral("Missing daytype") + id + QStringLiteral(" in DAYTYPEDEF table");
}

// The day-type code of a holiday's day type; 0 after the missing-day-type message.
int HolidayCode(Session& s, const QString& daytypeId, const CalendarDefinition& d) {
  // An empty id skips the lookup and counts as missing; the message is told here, so callers only
  // have to stop.
  const int code = daytypeId.isEmpty() ? 0 : FindIdIndex(daytypeId, d.LoadTypeDaytypeId);
  if (code == 0) Tell(s, MissingDaytype(daytypeId));
  return code;
}

bool TooManyHolidays(Session& s, size_t count) {
  // The check runs before each holiday is added, so up to MaxHolidays holidays are kept and the
  // next row fails.
  if (static_cast<int>(count) < MaxHolidays) return false;
  Tell(s, QStringLiteral("Too many holidays, max is: %1").arg(MaxHolidays));
  return true;
}

}  // namespace

std::optional<WeekDaytypes> ReadWeekDaytypes(Session& s, const QString& countryId, const CalendarDefinition& d) {
  WeekDaytypes w;
  try {
    QSqlQuery q = s.MainConnection.query(
        QStringLiteral("SELECT DAYNO, NAME, DAYTYPEID FROM DAYTYPE WHERE COUNTRYID = ? ORDER BY DAYNO"),
        {Key(countryId)});
    while (q.next()) {
      const int day = RoundHalfEven(Number(q, 0));
      // Day numbers outside 1 to 7 are skipped without a message, and a repeated day number
      // overwrites the earlier row.
      if (day < 1 || day > 7) continue;
      w.Names[static_cast<size_t>(day)] = Text(q, 1);
      w.Daytypes[static_cast<size_t>(day)] = FindIdIndex(Key(Text(q, 2)), d.DaytypeIds);
    }
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, QStringLiteral("Error in ReadWeekDaytypes: ") + e.description()));
    return std::nullopt;
  }
  // Every weekday must end with a known day type; a day without a row, or with an unknown id,
  // fails here with its number.
  for (int day = 1; day <= 7; ++day) {
    if (w.Daytypes[static_cast<size_t>(day)] == 0) {
      Tell(s,
           QStringLiteral("Undefined dayno in table DAYTYPE:\nDayno in week :%1\nPlease correct in Setup of Calendar "
                          "and try again.Error can be due to misspelling.")
               .arg(day));
      return std::nullopt;
    }
  }
  return w;
}

std::optional<std::vector<MoveableHoliday>> ReadMoveableHolidays(Session& s, const QString& countryId,
                                                                 const CalendarDefinition& d) {
  std::vector<MoveableHoliday> out;
  try {
    QSqlQuery q = s.MainConnection.query(
        QStringLiteral("SELECT DAYINTERVAL, NAME, DAYTYPEID FROM DHOLIDAY WHERE COUNTRYID = ? ORDER BY DAYINTERVAL"),
        {Key(countryId)});
    while (q.next()) {
      // The limit is checked before the row is read, and a row with an unknown day type ends the
      // read with nothing, its message already told.
      if (TooManyHolidays(s, out.size())) return std::nullopt;
      MoveableHoliday h{RoundHalfEven(Number(q, 0)), Text(q, 1), HolidayCode(s, Key(Text(q, 2)), d)};
      if (h.LoadType == 0) return std::nullopt;
      out.push_back(h);
    }
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, QStringLiteral("Error in ReadMoveableHolidays: ") + e.description()));
    return std::nullopt;
  }
  return out;
}

std::optional<SeasonPeriods> ReadSeasonPeriods(Session& s, const QString& countryId, const CalendarDefinition& d) {
  SeasonPeriods p;
  try {
    QSqlQuery q = s.MainConnection.query(
        QStringLiteral("SELECT MONTHNO, NAME, SEASONID FROM SEASON WHERE COUNTRYID = ? AND CALID = ? ORDER BY MONTHNO"),
        {Key(countryId), Key(s.Case.CurrentCalendarId)});
    while (q.next()) {
      const int period = RoundHalfEven(Number(q, 0));
      // An out-of-range month number stops the read at once, before anything is stored for that
      // row.
      if (period < 1 || period > MaxSeasonPeriods) {
        Tell(s, QStringLiteral("Undefined season definition in table SEASON:\nMonthno :%1\nPlease correct in Setup of "
                               "Calendar and try again.")
                    .arg(period));
        return std::nullopt;
      }
      // The arrays grow to the highest period seen, leaving any lower gaps with season 0.
      if (period > p.NoOfSeasonPeriods()) {
        p.Names.resize(static_cast<size_t>(period) + 1);
        p.Seasons.resize(static_cast<size_t>(period) + 1, 0);
      }
      const QString name = Text(q, 1);
      p.Names[static_cast<size_t>(period)] = name;
      p.Seasons[static_cast<size_t>(period)] = FindIdIndex(Key(Text(q, 2)), d.SeasonIds);
      const QString upper = name.toUpper();
      // The order of the tests matters because "WN" and "WD" names also start with "W": "WD1"
      // gives WD, "Winter" gives W and "March" gives M. Each row overwrites the type, so the row
      // with the highest MONTHNO decides it.
      p.CalendarType = upper.startsWith(QLatin1String("WN"))   ? QStringLiteral("WN")
                       : upper.startsWith(QLatin1String("WD")) ? QStringLiteral("WD")
                       : upper.startsWith(QLatin1String("W"))  ? QStringLiteral("W")
                                                               : QStringLiteral("M");
    }
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, QStringLiteral("Error in ReadSeasonPeriods: ") + e.description()));
    return std::nullopt;
  }
  // Gaps and unknown season ids fail here: reading periods 1, 2 and 4 leaves period 3 at 0 and
  // reports Monthno :3.
  for (int period = 1; period <= p.NoOfSeasonPeriods(); ++period) {
    if (p.Seasons[static_cast<size_t>(period)] == 0) {
      Tell(s, QStringLiteral("Undefined season definition in table SEASON:\nMonthno :%1\nPlease correct in Setup of "
                             "Calendar and try again.")
                  .arg(period));
      return std::nullopt;
    }
  }
  return p;
}

std::optional<std::vector<Holiday>> ReadFixedHolidays(Session& s, int year, const QString& countryId,
                                                      const CalendarDefinition& d) {
  std::vector<Holiday> out;
  // Both tables share this lambda, so fixed and special holidays count together toward
  // MaxHolidays; false means a message was already told.
  auto add = [&](const QDate& date, const QString& name, const QString& daytypeId) {
    if (TooManyHolidays(s, out.size())) return false;
    const int code = HolidayCode(s, daytypeId, d);
    if (code == 0) return false;
    out.push_back(Holiday{date, name, code});
    return true;
  };
  try {
    QSqlQuery fixed = s.MainConnection.query(
        QStringLiteral("SELECT MONTH, DAY, NAME, DAYTYPEID FROM FHOLIDAY WHERE COUNTRYID = ? ORDER BY MONTH, DAY"),
        {Key(countryId)});
    while (fixed.next()) {
      // FHOLIDAY holds only a month and a day, which are placed in the requested year.
      const QDate date = session::MakeDate(year, RoundHalfEven(Number(fixed, 0)), RoundHalfEven(Number(fixed, 1)));
      if (!add(date, Text(fixed, 2), Key(Text(fixed, 3)))) return std::nullopt;
    }
    QSqlQuery special = s.MainConnection.query(
        QStringLiteral("SELECT DATE, NAME, DAYTYPEID FROM XHOLIDAY WHERE COUNTRYID = ? AND DATE >= ? AND DATE < ? "
                       "ORDER BY DATE"),
        {Key(countryId), session::SqlDate(QDate(year, 1, 1)), session::SqlDate(QDate(year + 1, 1, 1))});
    while (special.next()) {
      if (!add(session::DateFromSql(special.value(0)), Text(special, 1), Key(Text(special, 2)))) return std::nullopt;
    }
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, QStringLiteral("Error in ReadFixedHolidays: ") + e.description()));
    return std::nullopt;
  }
  return out;
}

SummerHoliday ReadSummerHoliday(Session& s, const QString& countryId, const CalendarDefinition& d) {
  SummerHoliday h;
  // No DbError is caught here, so database failures reach the caller.
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT START, \"END\", DAYTYPEID FROM SHOLIDAY WHERE COUNTRYID = ? ORDER BY START"),
      {Key(countryId)});
  // Only the first row by START is used; without a row the default, undefined holiday is returned
  // with no message.
  if (!q.next()) return h;
  if (IsNull(q, 0) || IsNull(q, 1)) throw DbError(QStringLiteral("The summer holiday has no start or end week."));
  h.StartWeek = RoundHalfEven(Number(q, 0));
  h.EndWeek = RoundHalfEven(Number(q, 1));
  const QString id = UpperKey(Text(q, 2));
  h.DaytypeCode = id.isEmpty() ? 0 : FindIdIndex(id, d.LoadTypeDaytypeId);
  // With an unknown day type the start and end weeks stay set, but Defined stays false.
  if (h.DaytypeCode == 0) {
    Tell(s, MissingDaytype(id) + QStringLiteral(".Summer holiday is therefore considered not to be defined. "));
    return h;
  }
  h.Defined = true;
  return h;
}

}  // namespace kw::model
