/*
 * Fills the analysis fixture's main and metered data in its constructor: calendar CAL with one day
 * type, one season and two bands, climate C1's six days, and a new metered database opened with
 * aliases. With `customers`, A and B get their days through addDay, which widens one level into
 * TwoLevelDay's 24 hours. AnswerPeriodAfter returns a callback that fills the dialog values for a
 * fixed period.
 */
#include "analysis_fixture.h"

namespace kw::test {

std::vector<float> TwoLevelDay(float v) {
  std::vector<float> day(24, v);
  // Only index 1, the second hour, is raised: TwoLevelDay(2) gives 2, 3, then 2 for the other 22
  // hours.
  day[1] = v + 1;
  return day;
}

AnalysisFixture::AnalysisFixture(bool customers) {
  addDaytype("WD", true);
  for (int d = 1; d <= 7; ++d) addWeekday(d, "WD");
  addSeason("WINTER", true);
  for (int m = 1; m <= 12; ++m) addSeasonPeriod(m, "WINTER", QString::number(m));
  addTempBand("COLD", "WINTER", -50, 0, -5);
  addTempBand("MILD", "WINTER", 0, 50, 5);
  addClimate("C1");
  addTemperatures("C1", First, {2, 4, 6, -2, -4, -6});

  meteredPath = NewMeteredDatabase(env, QStringLiteral("single.db"), true);
  meteredDb.open(meteredPath);
  meteredDb.UsesAlias = true;
  meteredDb.Path = meteredPath;
  s.Selection.SelectedClimateId = s.Case.CurrentClimateId;
  if (!customers) return;
  addCustomer("A", 1);
  addCustomer("B", 2);
  const float aDays[] = {1, 2, 2.6f, 3, 4, 5.5f};
  // Day(0) to Day(5) are 3 to 8 January at 2, 4, 6, -2, -4 and -6 degrees, so A gets mild days of
  // 1, 2 and 2.6 and cold days of 3, 4 and 5.5.
  for (int d = 0; d < 6; ++d) addDay(1, Day(d), aDays[d]);
  addDay(2, Day(0), 1.5f);
  addDay(2, Day(3), 2);
  addDay(2, Day(4), 2);
}

void AnalysisFixture::addCustomer(const QString& id, int alias, const QString& climateId, const QString& tariffId,
                                  const QString& name) {
  QVariantMap row{{"SINGLECUSTID", id},
                  {"ALIAS", alias},
                  {"NAME", name.isEmpty() ? QStringLiteral("Name ") + id : name},
                  {"TARIFFID", tariffId}};
  // Only a null climateId leaves CLIMATEID out; an empty one is still written.
  if (!climateId.isNull()) row["CLIMATEID"] = climateId;
  AddRow(metered(), "SINGLECUSTINFO", row);
}

void AnalysisFixture::addDay(int alias, const QDate& day, float v) { addDay(alias, day, TwoLevelDay(v)); }

void AnalysisFixture::addDay(int alias, const QDate& day, const std::vector<float>& values) {
  AddMeteredDay(metered(), QString(), alias, day, values);
}

std::function<void(analysis::AnalyseDialogValues&)> AnswerPeriodAfter(const QDate& first, int days) {
  return [first, days](analysis::AnalyseDialogValues& v) {
    v.Status = analysis::kDialogOk;
    v.All = false;
    v.PeriodBefore = false;
    v.SelectedDate = first;
    v.NumberOfDays = days;
    v.Calendar = QStringLiteral("CAL");
  };
}

}  // namespace kw::test
