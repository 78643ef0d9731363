// The profile analysis of meters on local time whose load types hold the day summer time begins,
// whose hour 02:00–03:00 has no value: a load type that has a result has one in every interval,
// so no interval of a profile, a normalisation or a before/after difference holds "no result"
// (-100); and the normalised energy of the report is in kWh at every interval length.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>

#include "analysis/model_diff.h"
#include "analysis/statistical_addition.h"
#include "gs2_series.h"
#include "import_fixture.h"
#include "metered/exchange_readers.h"
#include "session/hvector.h"
#include "session/text.h"

using namespace kw;
using test::ImportFixture;

namespace {

const QDate kSpring(2005, 3, 27);  // summer time begins; Easter Sunday too
constexpr double kKw = 6;          // every meter's flat load

// Meters M1 and M2 on local time drawing a flat 6 kW from `first` to `last`, delivered as a GS2
// series of normal time, at station C1 (0 °C, but 10 °C on the `warm` days). The calendar CAL has
// the day types WORKDAY (Monday to Saturday) and SUNDAY, with `easter` also EASTER on Easter
// Sunday alone, one season and the bands COLD (-50 … 5) and WARM (5 … 50).
struct LocalMeters : ImportFixture {
  LocalMeters(int minutes, const QDate& first, const QDate& last, const std::vector<QDate>& warm = {},
              bool easter = false)
      : ImportFixture(true, minutes) {
    test::ModelFixture& m = model;
    m.addDaytype("WORKDAY", true);
    m.addDaytype("SUNDAY");
    m.addWeekday(1, "SUNDAY");
    for (int d = 2; d <= 7; ++d) m.addWeekday(d, "WORKDAY");
    if (easter) {
      m.addDaytype("EASTER");
      m.addMoveableHoliday(0, "EASTER");
    }
    m.addSeason("ALL", true);
    m.addTempBand("COLD", "ALL", -50, 5, 0);
    m.addTempBand("WARM", "ALL", 5, 50, 10);
    for (int month = 1; month <= 12; ++month) m.addSeasonPeriod(month, "ALL", "m");
    m.addClimate("C1");
    std::vector<float> temperatures(static_cast<size_t>(first.daysTo(last) + 1), 0);
    for (const QDate& day : warm) temperatures[static_cast<size_t>(first.daysTo(day))] = 10;
    m.addTemperatures("C1", first, temperatures);
    s.Selection.SelectedClimateId = "C1";
    QStringList lines{"##START-MESSAGE"};
    for (const QString id : {"M1", "M2"}) {
      addCustomer(id, id == "M1" ? 1 : 2);
      lines << test::FlatGs2Series(id, first, last, minutes, kKw);
    }
    lines << "##END-MESSAGE";
    EXPECT_EQ(import(file("meters.gs2", ImportFixture::lines(lines)),
                     [](metered::TextSource& t, metered::DayWriter& w, metered::ImportProgress& p) {
                       metered::ReadGs2File(t, 1, w, p);
                     }),
              metered::FileOutcome::Stored)
        << messages().join('\n').toStdString();
  }

  analysis::AnalysisOutcome analyse(const QDate& first, const QDate& last, bool normalise) {
    analysis::AnalysisRequest r;
    r.CustomerId = "CT";
    r.TariffId = "H4";
    r.FirstDate = first;
    r.LastDate = last;
    r.Normalise = normalise;
    r.ShowResults = false;
    return analysis::AnalyseMeteredLoad(s, db(), r);
  }

  // A stored plane of a load type of CT/H4 (day type and band), decoded; empty when none is stored.
  std::vector<float> plane(const QString& daytype, const QString& band, const QString& type) {
    QSqlQuery q = model.db().query(
        "SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM TOTALLOADDATA WHERE CUSTOMERID = 'CT' AND DAYTYPEID = ? AND "
        "TEMPBANDID = ? AND TYPE = ?",
        {daytype, band, type});
    if (!q.next()) return {};
    return *session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(),
                                   q.value(3).toInt());
  }
};

// The text of values that are not `want` (to within the packing), "interval: value".
std::string Others(const std::vector<float>& values, double want) {
  QStringList out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (std::fabs(values[i] - want) > 1e-3 * std::max(1.0, std::fabs(want)))
      out << QString("%1: %2").arg(i + 1).arg(values[i]);
  }
  return out.join(", ").toStdString();
}

}  // namespace

// A load type whose only day is the day summer time begins (Easter Sunday on that date), and one of
// three days that holds it (a band of three warm Sundays), keep their profiles, plain or
// normalised, hourly and in quarter hours: the flat load in every interval of B, 0 in A and S; the
// hour skipped takes the results of the hours beside it.
TEST(SpringDayAnalysis, ALoadTypeHoldingTheSpringDayHasAResultInEveryInterval) {
  const QDate first(2005, 3, 6), last(2005, 4, 3);
  const struct {
    const char* what;
    bool easter;
    std::vector<QDate> warm;
    QString daytype, band;
  } cases[] = {
      {"Easter Sunday alone", true, {}, "EASTER", "*"},
      {"a band of three Sundays", false, {kSpring.addDays(-7), kSpring, kSpring.addDays(7)}, "SUNDAY", "WARM"}};
  for (const auto& c : cases) {
    for (const int minutes : {60, 15}) {
      for (const bool normalise : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.what << ", " << minutes << " minutes"
                                        << (normalise ? ", normalised" : ""));
        LocalMeters f(minutes, first, last, c.warm, c.easter);
        const analysis::AnalysisOutcome out = f.analyse(first, last, normalise);
        ASSERT_EQ(out.Status, analysis::kAnalysisDone) << out.ReportText.toStdString();
        EXPECT_FALSE(out.ReportText.contains("-100")) << out.ReportText.toStdString();
        const std::vector<float> b = f.plane(c.daytype, c.band, "B");
        ASSERT_EQ(b.size(), static_cast<size_t>(1440 / minutes)) << out.ReportText.toStdString();
        EXPECT_EQ(Others(b, kKw), "");
        EXPECT_EQ(Others(f.plane(c.daytype, c.band, "A"), 0), "");
        EXPECT_EQ(Others(f.plane(c.daytype, c.band, "S"), 0), "");
      }
    }
  }
}

// Before and after a dividing date, the Sunday load type of the period after holds three days, the
// day summer time begins among them: the flat meters' load did not change, in any interval.
TEST(SpringDayAnalysis, TheDifferencesOfALoadTypeHoldingTheSpringDayAreThoseOfTheLoad) {
  const QDate first(2005, 2, 6), last(2005, 4, 3);
  LocalMeters f(60, first, last);
  analysis::ModelDiffRequest r;
  r.CustomerId = "CT";
  r.TariffId = "H4";
  r.DividingDate = QDate(2005, 3, 14);
  r.Today = last;
  const analysis::ModelDiffOutcome out = analysis::MakeModelDiff(f.s, f.db(), r);
  ASSERT_TRUE(out.Ok) << f.messages().join('\n').toStdString();
  // Every row of every block: the interval, and three differences of 0.
  int rows = 0;
  QStringList others;
  for (const QString& line : out.ReportText.split("\r\n")) {
    const QStringList cells = line.split('\t');
    bool interval = false;
    cells.value(0).toInt(&interval);
    if (!interval || cells.size() != 4) continue;
    ++rows;
    for (int k = 1; k <= 3; ++k) {
      if (std::fabs(session::ToNumber(cells[k])) > 1e-3) others << line;
    }
  }
  EXPECT_EQ(rows, 2 * 6 * 24) << out.ReportText.toStdString();
  EXPECT_TRUE(others.isEmpty()) << others.mid(0, 5).join(" | ").toStdString();
}

// The analysis' listing of the days it reads shows the hour skipped on the day summer time begins
// as an empty cell, the meter's power in every other.
TEST(SpringDayAnalysis, TheListingOfDaysLeavesTheHourSkippedEmpty) {
  const QDate first(2005, 3, 26), last(2005, 3, 28);
  LocalMeters f(60, first, last);
  analysis::AnalysisRequest r;
  r.CustomerId = "CT";
  r.TariffId = "H4";
  r.FirstDate = first;
  r.LastDate = last;
  r.ShowData = true;
  r.ShowSeasonId = "*";
  r.ShowDaytypeId = "*";
  const QString report = analysis::AnalyseMeteredLoad(f.s, f.db(), r).ReportText;
  const QStringList lines = report.split("\r\n").filter(QRegularExpression("^M1\\t"));
  ASSERT_EQ(lines.size(), 3) << report.toStdString();
  QStringList hours(24, "6");
  EXPECT_EQ(lines[0].split('\t').mid(6), hours);
  hours[2] = "";
  EXPECT_EQ(lines[1].split('\t').mid(6), hours);
}

// The normalised energy of each customer ("N. energy") is its energy at the common climate in kWh,
// the same in quarter hours as hourly: over three years of a flat 6 kW, the 6 kW of every hour it
// was modelled, which leaves out the three hours skipped when summer time began (the measured
// energy holds them, as it holds the repeated hours twice).
TEST(SpringDayAnalysis, TheNormalisedEnergyIsInKilowattHoursAtEveryIntervalLength) {
  const QDate first(2003, 1, 1), last(2005, 12, 31);
  const double hours = 24.0 * static_cast<double>(first.daysTo(last) + 1);
  for (const int minutes : {60, 15}) {
    SCOPED_TRACE(testing::Message() << minutes << " minutes");
    LocalMeters f(minutes, first, last);
    f.model.db().exec("UPDATE CASEDATA SET CLIMATEID = 'C1'");
    const analysis::AnalysisOutcome out = f.analyse(first, last, true);
    ASSERT_EQ(out.Status, analysis::kAnalysisDone) << out.ReportText.toStdString();
    int lines = 0;
    for (const QString& line : out.ReportText.split("\r\n")) {
      const QStringList cells = line.split('\t');
      if (cells.size() != 7 || !cells[1].startsWith("M")) continue;
      ++lines;
      EXPECT_NEAR(cells[3].toDouble(), kKw * hours, 1) << "the energy measured";
      EXPECT_NEAR(session::ToNumber(cells[6]), kKw * (hours - 3), 0.1) << line.toStdString();
    }
    EXPECT_EQ(lines, 2) << out.ReportText.toStdString();
  }
}
