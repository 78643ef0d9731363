#include "reference/climate_statistics.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <memory>

#include "held_database.h"
#include "model_fixture.h"

using namespace kw::reference;
using kw::test::Button;
using kw::test::ModelFixture;

namespace {

constexpr float kNone = NAN;

ClimateDays Days(const QDate& first, const std::vector<float>& temperatures) {
  ClimateDays d;
  for (size_t k = 0; k < temperatures.size(); ++k) {
    if (std::isnan(temperatures[k])) continue;
    d.day.push_back(first.addDays(static_cast<qint64>(k)).toJulianDay());
    d.temperature.push_back(temperatures[k]);
  }
  return d;
}

// Appends the days of `more` to `into` (in date order).
void Append(ClimateDays& into, const ClimateDays& more) {
  into.day.insert(into.day.end(), more.day.begin(), more.day.end());
  into.temperature.insert(into.temperature.end(), more.temperature.begin(), more.temperature.end());
}

class LocaleScope {
 public:
  explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
  ~LocaleScope() { QLocale::setDefault(saved_); }

 private:
  QLocale saved_;
};

}  // namespace

TEST(DegreeDays, CountOnlyDaysAtOrBelowTheLimitOfTheirHalfYear) {
  // June: 9 counts 8, 9.5 does not; July: 11 counts 6, 11.5 does not. 2005 is no leap year.
  ClimateDays d = Days(QDate(2005, 6, 1), {9.0f, 9.5f});
  Append(d, Days(QDate(2005, 7, 1), {11.0f, 11.5f}));
  const std::vector<DegreeDayYear> years = DegreeDayYears(d);
  ASSERT_EQ(years.size(), 1u);
  EXPECT_DOUBLE_EQ(years[0].degreeDays, 14);
  EXPECT_EQ(years[0].missing, 361);
  EXPECT_FLOAT_EQ(years[0].average, 41.0f / 365);              // divided by 365, not by the stored days
  EXPECT_NEAR(years[0].lowest, (9.0 + 9.5 + 11.0) / 3, 1e-6);  // stored days however far apart
}

TEST(DegreeDays, TheLowestMeanTakesEachStoredDayWithTheNextTwoStoredDaysWrappingToTheYearsStart) {
  struct Case {
    const char* name;
    ClimateDays days;
    double lowest;
  };
  // The last day and the first two: the year's first days follow its last.
  ClimateDays wrapped = Days(QDate(2005, 1, 1), {-20, -20, 5, 5, 5, kNone, -30, -30, kNone, 30});
  Append(wrapped, Days(QDate(2005, 12, 31), {-20}));
  // The second-last day takes the last and the first.
  ClimateDays secondLast = Days(QDate(2005, 1, 1), {-30, 10, 10, 10});
  Append(secondLast, Days(QDate(2005, 12, 30), {-30, -30}));
  // Gaps between stored days do not matter: 3, 10 and 20 January are three stored days in a row.
  ClimateDays gaps = Days(QDate(2005, 1, 1), {0, kNone, -9});
  Append(gaps, Days(QDate(2005, 1, 10), {-9}));
  Append(gaps, Days(QDate(2005, 1, 20), {-9, 4}));
  // A year of the next and one before: each wraps within its own year.
  ClimateDays twoYears = Days(QDate(2004, 12, 29), {1, 2, 3, -6, 0, 9});
  const std::vector<Case> cases = {
      {"last and first two", wrapped, -20},
      {"second-last, last and first", secondLast, -30},
      {"stored days with gaps", gaps, -9},
      {"fewer than three stored days", Days(QDate(2005, 3, 1), {-5, -5}), 99},
  };
  for (const Case& c : cases) {
    const std::vector<DegreeDayYear> years = DegreeDayYears(c.days);
    ASSERT_EQ(years.size(), 1u) << c.name;
    EXPECT_NEAR(years[0].lowest, c.lowest, 1e-6) << c.name;
  }
  const std::vector<DegreeDayYear> years = DegreeDayYears(twoYears);
  ASSERT_EQ(years.size(), 2u);
  EXPECT_NEAR(years[0].lowest, 2, 1e-6);
  EXPECT_NEAR(years[1].lowest, 1, 1e-6);
}

TEST(DegreeDays, TheAverageOfAFullLeapYearIsItsSumDividedBy365) {
  const std::vector<DegreeDayYear> years = DegreeDayYears(Days(QDate(2004, 1, 1), std::vector<float>(366, 1.0f)));
  ASSERT_EQ(years.size(), 1u);
  EXPECT_EQ(years[0].missing, 0);
  EXPECT_FLOAT_EQ(years[0].average, 366.0f / 365);
}

TEST(DegreeDays, OneLinePerYearWithStoredDaysInTheLocalesNumbers) {
  // 2004 is a leap year with two stored days, 2005 has none, 2006 one.
  ClimateDays d = Days(QDate(2004, 1, 1), {2.0f, 3.0f, 4.0f});
  Append(d, Days(QDate(2006, 8, 1), {12.25f}));
  const std::vector<DegreeDayYear> years = DegreeDayYears(d);
  ASSERT_EQ(years.size(), 2u);
  EXPECT_EQ(years[0].missing, 363);
  {
    const LocaleScope pinned(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(DegreeDayTable(" 6910", years),
              "CLIMATEID\tYear\tDegree days\tLowest temperature\tMissing days\tAverage\r\n"
              " 6910\t2004\t42,\t3,\t363\t0,02465753\r\n"
              " 6910\t2006\t,\t99,\t364\t0,03356164\r\n");
  }
  EXPECT_EQ(DegreeDayTable("6910", {}), "CLIMATEID\tYear\tDegree days\tLowest temperature\tMissing days\tAverage\r\n");
}

TEST(ClimateStatistics, ADayHoldingTheMissingMarkCountsAsMissing) {
  // 2005: 1, 2 and 4 January 5, 5 and 8, 3 January and 1 March marked, 1 July 12; 2006: 1 and 3
  // January -3 and 4, 2 January marked.
  ClimateDays d = Days(QDate(2005, 1, 1), {5, 5, -100, 8});
  Append(d, Days(QDate(2005, 3, 1), {-100}));
  Append(d, Days(QDate(2005, 7, 1), {12}));
  Append(d, Days(QDate(2006, 1, 1), {-3, -100, 4}));

  // Degree days 2005: January (17 - 5) + (17 - 5) + (17 - 8) = 33, 12 in July is above 11 (the
  // mark would add 17 + 100 = 117); lowest of the cyclic means of 5, 5, 8, 12: (5 + 5 + 8) / 3 = 6
  // (the mark would give (5 + 5 - 100) / 3 = -30); missing 365 - 4 = 361; average 30 / 365.
  // 2006: (17 + 3) + (17 - 4) = 33; two measured days, so 99; missing 363; average 1 / 365.
  const std::vector<DegreeDayYear> years = DegreeDayYears(d);
  ASSERT_EQ(years.size(), 2u);
  EXPECT_DOUBLE_EQ(years[0].degreeDays, 33);
  EXPECT_NEAR(years[0].lowest, 6, 1e-6);
  EXPECT_EQ(years[0].missing, 361);
  EXPECT_FLOAT_EQ(years[0].average, 30.0f / 365);
  EXPECT_DOUBLE_EQ(years[1].degreeDays, 33);
  EXPECT_EQ(years[1].lowest, 99);
  EXPECT_EQ(years[1].missing, 363);
  EXPECT_FLOAT_EQ(years[1].average, 1.0f / 365);
  // A year of marks alone is a year without stored days.
  EXPECT_TRUE(DegreeDayYears(Days(QDate(2007, 1, 1), {-100, -100, -100})).empty());

  // Average year: 1 January (5 - 3) / 2 = 1, 2 January 5 (2006 marked), 3 January 4 (2005
  // marked), 4 January 8, 1 July 12; 1 March is marked in every year: no day.
  const std::vector<std::optional<float>> year = AverageYear(d);
  std::vector<std::pair<int, float>> averaged;
  for (size_t n = 0; n < year.size(); ++n)
    if (year[n]) averaged.emplace_back(static_cast<int>(n), *year[n]);
  EXPECT_EQ(averaged, (std::vector<std::pair<int, float>>{{0, 1}, {1, 5}, {2, 4}, {3, 8}, {181, 12}}));

  // Months: January 2005 (5 + 5 + 8) / 3 = 6 (the mark would give -20.5), March only marked: no
  // month; July 12; January 2006 (-3 + 4) / 2 = 0.5.
  const std::vector<MonthMean> months = MonthMeans(d);
  std::vector<std::pair<QDate, double>> means;
  for (const MonthMean& m : months) means.emplace_back(m.month, m.mean);
  EXPECT_EQ(means, (std::vector<std::pair<QDate, double>>{
                       {QDate(2005, 1, 1), 6}, {QDate(2005, 7, 1), 12}, {QDate(2006, 1, 1), 0.5}}));
}

TEST(DegreeDays, TheCommandAsksForTheStationAndNamesTheLastYear) {
  ModelFixture f;
  f.addTemperatures("C1", QDate(2004, 12, 30), {1, 2, 3});
  f.prompter().cancel().answerDefault();
  EXPECT_FALSE(EstimateDegreeDays(f.s, "C1"));
  const auto r = EstimateDegreeDays(f.s, "C1");
  ASSERT_TRUE(r);
  EXPECT_EQ(f.prompter().log.back().text, "Estimate degree days for climate id");
  EXPECT_EQ(f.prompter().log.back().title, "Estimation of Degree days");
  EXPECT_EQ(r->table.count("\r\n"), 3);
  EXPECT_EQ(*r->lastYear.first, QDate(2005, 1, 1));
  EXPECT_EQ(*r->lastYear.last, QDate(2005, 12, 31));
}

TEST(AverageYear, AlignsDaysByMonthAndDayLeaving29FebruaryOut) {
  ClimateDays d = Days(QDate(2003, 2, 28), {1, 2});  // 28 February, 1 March
  Append(d, Days(QDate(2004, 2, 28), {3, 100, 4}));  // 28 and 29 February, 1 March
  Append(d, Days(QDate(2004, 12, 31), {7}));         // 31 December of a leap year
  const std::vector<std::optional<float>> year = AverageYear(d);
  ASSERT_EQ(year.size(), 365u);
  EXPECT_FLOAT_EQ(*year[58], 2.0f);   // 28 February
  EXPECT_FLOAT_EQ(*year[59], 3.0f);   // 1 March
  EXPECT_FLOAT_EQ(*year[364], 7.0f);  // 31 December
  int stored = 0;
  for (const auto& v : year) stored += v ? 1 : 0;
  EXPECT_EQ(stored, 3);
}

TEST(AverageYear, TheCommandStoresTheSeriesUnderTheGivenNameAndYear) {
  ModelFixture f;
  f.addClimate("6910", "Oslo");
  f.addTemperatures("6910", QDate(1961, 1, 1), {1.0f, 2.0f});
  f.addTemperatures("6910", QDate(1962, 1, 1), {3.0f, kNone, 5.0f});
  // A leap year asks again with the same proposal; the proposal then stands.
  f.prompter().answerText("6910-average,1964").answerDefault().answerText("Oslo average");
  const AverageOutcome out = EstimateAverage(f.s, "6910");
  EXPECT_EQ(out.seriesId, "6910-ave");
  EXPECT_EQ(out.written, 3);
  EXPECT_EQ(*out.stored->first, QDate(1961, 1, 1));
  EXPECT_EQ(*out.stored->last, QDate(1962, 1, 3));
  EXPECT_EQ(f.s.Case.CurrentClimateId, "6910");
  std::vector<QString> asked;
  for (const auto& r : f.prompter().log) asked.push_back(r.text + "|" + r.title + "|" + r.defaultText);
  EXPECT_EQ(asked, (std::vector<QString>{
                       "Give new name of series, YEAR|Estimate temperature average for station:6910|6910-average,1961",
                       "Year must not be a leap year!||",
                       "Give new name of series, YEAR|Estimate temperature average for station:6910|6910-average,1961",
                       "Please give name for climateId 6910-ave||6910-ave", "3 records inserted.||"}));
  QStringList rows;
  QSqlQuery q = f.db().query("SELECT DATE, TEMPERATURE FROM CLIMATEDATA WHERE CLIMATEID = '6910-ave' ORDER BY DATE");
  while (q.next()) rows << q.value(0).toString() + "=" + QString::number(q.value(1).toDouble());
  EXPECT_EQ(rows, QStringList({"1961-01-01=2", "1961-01-02=2", "1961-01-03=5"}));
  EXPECT_EQ(f.db().scalar("SELECT NAME FROM CLIMATE WHERE CLIMATEID = '6910-ave'").toString(), "Oslo average");
}

// Another program takes the main file while the new series' station name is asked: the series is
// stored with its station row or not at all, and the command says the one thing.
TEST(AverageYear, AStationNameAskedWhileTheFileIsTakenStoresNeitherDaysNorRow) {
  ModelFixture f;
  f.addTemperatures("6910", QDate(1961, 1, 1), {1.0f, 2.0f, 3.0f});
  f.db().exec("PRAGMA busy_timeout = 20");
  std::unique_ptr<kw::test::FileTaken> taken;
  f.prompter().whileOpen = [&](const QString& text) {
    if (text.startsWith("Please give name for climateId"))
      taken = std::make_unique<kw::test::FileTaken>(f.db().path(), kw::test::OtherProgram::Hold::Exclusive);
  };
  f.prompter().onMessage = [&](const QString&) { taken.reset(); };
  f.prompter().answerText("NEWS,1961").answerText("New station");
  EstimateAverage(f.s, "6910");
  f.prompter().whileOpen = nullptr;
  f.prompter().onMessage = nullptr;
  taken.reset();
  EXPECT_EQ(f.prompter().messages(), QStringList{"The database is in use by another program; try again later."});
  EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM CLIMATEDATA WHERE CLIMATEID = 'NEWS'").toInt(), 0);
  EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM CLIMATE WHERE CLIMATEID = 'NEWS'").toInt(), 0);
}

// An answer without a year ("2O05", a letter O for a zero) is told and asked again, until it reads
// or the user cancels; nothing is written meanwhile.
TEST(AverageYear, AStationWithoutDaysOrAnAnswerWithoutAYearWritesNothing) {
  ModelFixture f;
  EXPECT_FALSE(EstimateAverage(f.s, "EMPTY").stored);
  f.addTemperatures("C2", QDate(2005, 1, 1), {1.0f});
  f.prompter().answerText("SERIES,next year").answerText("SERIES,2O05").answerText("SERIES").cancel();
  const AverageOutcome out = EstimateAverage(f.s, "C2");
  EXPECT_TRUE(out.seriesId.isEmpty());
  EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM CLIMATEDATA WHERE CLIMATEID = 'SERIES'").toInt(), 0);
  EXPECT_EQ(f.prompter().messages(),
            QStringList(3, "Give the series' name and its year, a whole number from 1 to 9999, as C2-average,2005."));
  const auto inputs = std::count_if(f.prompter().log.begin(), f.prompter().log.end(), [](const auto& r) {
    return r.text == "Give new name of series, YEAR" && r.defaultText == "C2-average,2005";
  });
  EXPECT_EQ(inputs, 4);
  EXPECT_TRUE(f.prompter().allAnswered());
}

// A year written with a mark the locale groups thousands with is refused as ambiguous, as every box
// refuses a grouped number; with another mark it is no whole year. Neither is cut into the year 2.
TEST(AverageYear, AGroupedYearIsRefusedAndNeverReadAsAnother) {
  const QString general = "Give the series' name and its year, a whole number from 1 to 9999, as C2-average,2005.";
  const struct {
    QLocale locale;
    const char* answer;
    QString refusal;
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), "AVG,2,000",
       "The number '2,000' is ambiguous here, where ',' separates thousands: write 2000 for the whole number or 2 for "
       "the decimal one."},
      {QLocale(QLocale::German, QLocale::Germany), "AVG,2.000",
       "The number '2.000' is ambiguous here, where '.' separates thousands: write 2000 for the whole number or 2 for "
       "the decimal one."},
      {QLocale(QLocale::Finnish, QLocale::Finland), "AVG,2.000", general},
      {QLocale(QLocale::English, QLocale::UnitedStates), "AVG,2.5", general},
  };
  for (const auto& c : cases) {
    const LocaleScope scoped(c.locale);
    SCOPED_TRACE(c.locale.name().toStdString() + " " + c.answer);
    ModelFixture f;
    f.addTemperatures("C2", QDate(2005, 1, 1), {1.0f});
    f.prompter().answerText(c.answer).cancel();
    EXPECT_TRUE(EstimateAverage(f.s, "C2").seriesId.isEmpty());
    EXPECT_EQ(f.prompter().messages(), QStringList{c.refusal});
    EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM CLIMATEDATA WHERE CLIMATEID = 'AVG'").toInt(), 0);
  }
}

TEST(MonthAverage, OnePointPerMonthWithStoredDaysTheMeanOfThoseDays) {
  std::vector<float> january(31), february(28);
  for (int k = 0; k < 31; ++k) january[static_cast<size_t>(k)] = static_cast<float>(k + 1);  // mean 16
  for (int k = 0; k < 28; ++k) february[static_cast<size_t>(k)] = k < 14 ? -2.0f : kNone;    // mean -2
  ClimateDays d = Days(QDate(2005, 1, 1), january);
  Append(d, Days(QDate(2005, 2, 1), february));
  // A gap of months, then May of two years with nothing between.
  Append(d, Days(QDate(2005, 5, 10), {4, 6}));
  Append(d, Days(QDate(2006, 5, 1), {8}));
  const kw::common::GraphRequest r = MonthAverageGraph("Oslo", MonthMeans(d));
  EXPECT_EQ(r.GraphTitle, "Temperature data for Oslo");
  EXPECT_EQ(r.GraphYTitle, "Mean monthly temperature");
  EXPECT_EQ(r.GraphSeriesNames, QStringList{"Average monthly temperature"});
  EXPECT_EQ(r.GraphXLabels, QStringList({"January 2005", "February 2005", "May 2005", "May 2006"}));
  ASSERT_EQ(r.GraphValues.points(), 4);
  const double expected[] = {16, -2, 5, 8};
  for (int j = 1; j <= 4; ++j) EXPECT_DOUBLE_EQ(r.GraphValues(j, 1), expected[j - 1]) << j;
}

TEST(MonthAverage, ThePeriodBoxesChooseTheDays) {
  ModelFixture f;
  f.addTemperatures("C1", QDate(2005, 1, 30), {1, 2, 3, 4});
  f.s.Selection.SelectedClimateId.clear();
  const auto shown = EstimateMonthAverage(f.s, "C1", "Oslo", "2/1/2005", "2/28/2005");
  ASSERT_TRUE(shown);
  EXPECT_EQ(f.s.Selection.SelectedClimateId, "C1");
  EXPECT_EQ(shown->request.GraphXLabels, QStringList{"February 2005"});
  EXPECT_DOUBLE_EQ(shown->request.GraphValues(1, 1), 3.5);
  EXPECT_EQ(*shown->read.first, QDate(2005, 2, 1));
  EXPECT_EQ(*shown->read.last, QDate(2005, 2, 2));

  EXPECT_FALSE(EstimateMonthAverage(f.s, "C1", "Oslo", "2/30/2005", "*x"));
  EXPECT_FALSE(EstimateMonthAverage(f.s, "C1", "Oslo", "3/1/2006", "3/31/2006"));
  // A period whose days are all marked missing has no temperature either.
  f.addTemperatures("C1", QDate(2006, 3, 1), {-100, -100});
  EXPECT_FALSE(EstimateMonthAverage(f.s, "C1", "Oslo", "3/1/2006", "3/31/2006"));
  EXPECT_EQ(f.prompter().messages(),
            QStringList({"THIS IS NOT A DATE.", "There are no temperature data for C1 in the period.",
                         "There are no temperature data for C1 in the period."}));
}
