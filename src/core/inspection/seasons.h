#pragma once
// The seasons and kinds of day of the metered statistics: fixed by the calendar month and the
// weekday, whatever the case's calendar says.

#include <QDate>
#include <QString>
#include <array>

namespace kw::inspection {

inline constexpr int kSeasons = 3;
// In their order: Winter (December to February), SPRAUT (March to May, September to November),
// Summer (June to August).
inline const std::array<QString, kSeasons> kSeasonNames = {QStringLiteral("Winter"), QStringLiteral("SPRAUT"),
                                                           QStringLiteral("Summer")};

// The season (0 … 2) of a date.
inline int SeasonOf(const QDate& date) {
  const int m = date.month();
  if (m == 12 || m <= 2) return 0;
  if (m >= 6 && m <= 8) return 2;
  return 1;
}

// Monday to Friday; holidays are workdays here.
inline bool IsWorkday(const QDate& date) { return date.dayOfWeek() <= 5; }

// The six groups, Winter workday, Winter weekend, SPRAUT workday, …: 2 × season + (weekend ? 1 : 0).
inline constexpr int kDayGroups = 2 * kSeasons;
inline int DayGroupOf(const QDate& date) { return 2 * SeasonOf(date) + (IsWorkday(date) ? 0 : 1); }
// " ,workday" or " ,weekend" after the season's name.
inline QString DayGroupName(int group) {
  return kSeasonNames[static_cast<size_t>(group / 2)] +
         (group % 2 == 0 ? QStringLiteral(" ,workday") : QStringLiteral(" ,weekend"));
}

}  // namespace kw::inspection
