#include "estimation/load_type_index.h"

#include <gtest/gtest.h>

#include "fixtures.h"
#include "model/calendar.h"
#include "model_fixture.h"
#include "session/dates.h"

using namespace kw::estimation;

TEST(GetSeasonIndex, PeriodOfTheDateByCalendarType) {
  kw::test::TestEnv env;
  kw::model::SeasonPeriods periods;
  for (int p = 1; p <= 53; ++p) {
    periods.Names.push_back(QString::number(p));
    periods.Seasons.push_back(100 + p);  // the season index tells the period
  }
  struct Case {
    const char* type;
    QDate date;
    int period;
  };
  const Case cases[] = {
      {"M", QDate(2005, 3, 31), 3},   {"W", QDate(2005, 1, 7), 1},   {"W", QDate(2005, 1, 8), 2},
      {"W", QDate(2004, 12, 31), 53}, {"WD", QDate(2005, 1, 14), 1}, {"WD", QDate(2005, 1, 15), 2},
  };
  for (const Case& c : cases) {
    periods.CalendarType = c.type;
    EXPECT_EQ(GetSeasonIndex(env.prompter, c.date, periods), 100 + c.period) << c.type << " " << c.period;
  }
  periods.CalendarType = "X";
  EXPECT_FALSE(GetSeasonIndex(env.prompter, QDate(2005, 1, 1), periods).has_value());
  EXPECT_EQ(env.prompter.messages(), QStringList{"undefined calendar type given: X"});
}

TEST(DefineLoadTypeIndexSeries, HolidaysOverrideWeekdaysAndTheSummerWeeksOverrideHolidays) {
  kw::test::ModelFixture f;
  f.addStandardCalendar();
  f.addFixedHoliday(7, 1, "HOLIDAY");
  f.addFixedHoliday(7, 14, "HOLIDAY");
  f.addSummerHoliday(28, 28, "SUNDAY");
  ASSERT_TRUE(kw::model::ReadCalendar(f.s));
  kw::model::CalendarDefinition d = f.s.Model.Dobject;
  const QDate start(2005, 7, 1);
  const int n = 20;
  std::vector<int> loadTypes(n, 0);
  const std::vector<float> temps(n, 10);
  ASSERT_TRUE(DefineLoadTypeIndexSeries(f.s, start, n, loadTypes, d, f.s.Model.TempBands, temps));
  // SUMMER load types: 1 SATURDAY, 2 SUNDAY, 3 WORKDAY; HOLIDAY is 13.
  for (int k = 0; k < n; ++k) {
    const QDate date = start.addDays(k);
    int expected = date.dayOfWeek() == 6 ? 1 : date.dayOfWeek() == 7 ? 2 : 3;
    if (date.day() == 1 || date.day() == 14) expected = 13;
    if (kw::session::WeekNumber(date) == 28) expected = 2;
    EXPECT_EQ(loadTypes[static_cast<size_t>(k)], expected) << date.toString().toStdString();
  }
  for (int t = 1; t <= d.MaxLoadType; ++t) EXPECT_EQ(d.LoadTypeUsed[static_cast<size_t>(t)], t <= 3 || t == 13) << t;
}
