#pragma once
// What places each day of a period in the calendar: the day type of every weekday, the season of
// every period of the year, and the holidays (fixed, special, moveable and the summer holiday).
// They run after ReadCalendar and look ids up in its calendar definition.
//
// A holiday's day-type code is the first load type that carries its day type: a code up to
// NoOfSeasonLoadTypes is the number of a week day type (its load type still depends on the date's
// season and temperature), a larger code is directly the load type of a holiday-only day type.

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "model/records.h"
#include "session/session.h"

namespace kw::model {

// The day type of each weekday, entries 1 (Sunday) … 7 (Saturday); entry 0 unused.
struct WeekDaytypes {
  std::array<QString, 8> Names{};  // NAME of the DAYTYPE row
  std::array<int, 8> Daytypes{};   // position of the day type in DaytypeIds
};
// Nothing after "Undefined dayno in table DAYTYPE:" (the first weekday without a known day type)
// or a database error ("Error in ReadWeekDaytypes: ").
std::optional<WeekDaytypes> ReadWeekDaytypes(session::Session& s, const QString& countryId,
                                             const CalendarDefinition& d);

struct MoveableHoliday {
  int DayOffset = 0;  // days from Easter Sunday
  QString Name;
  int LoadType = 0;  // day-type code (see above)
};
// The moveable holidays of the country, in offset order. Nothing after "Missing daytype…" (a
// holiday whose day type the calendar lacks), more than 378 holidays, or a database error.
std::optional<std::vector<MoveableHoliday>> ReadMoveableHolidays(session::Session& s, const QString& countryId,
                                                                 const CalendarDefinition& d);

// The periods of the year of the current calendar (table SEASON).
struct SeasonPeriods {
  std::vector<QString> Names{QString()};  // [period 1 … count]
  std::vector<int> Seasons{0};            // [period]: season number in SeasonIds (0: none)
  QString CalendarType;                   // "M" months, "W" weeks, "WD" two weeks, "WN" week numbers
  int NoOfSeasonPeriods() const { return static_cast<int>(Names.size()) - 1; }
};
// Nothing after "Undefined season definition in table SEASON:" (a period without a known
// season), a period number outside 1 … 53, or a database error.
std::optional<SeasonPeriods> ReadSeasonPeriods(session::Session& s, const QString& countryId,
                                               const CalendarDefinition& d);

struct Holiday {
  QDate Date;  // the zero date when the month and day make no date in the year
  QString Name;
  int DaytypeCode = 0;
};
// The fixed holidays of a year (in date order), then its special dates. Nothing after "Missing
// daytype…", more than 378 entries, or a database error.
std::optional<std::vector<Holiday>> ReadFixedHolidays(session::Session& s, int year, const QString& countryId,
                                                      const CalendarDefinition& d);

struct SummerHoliday {
  int StartWeek = 0;
  int EndWeek = 0;
  int DaytypeCode = 0;
  bool Defined = false;
};
// The country's first summer-holiday row. A day type the calendar lacks is reported and the
// summer holiday counts as not defined. Throws DbError when the table cannot be read.
SummerHoliday ReadSummerHoliday(session::Session& s, const QString& countryId, const CalendarDefinition& d);

}  // namespace kw::model
