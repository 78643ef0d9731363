// The case's metered load (METEREDLOAD) on the days summer time begins and ends: a text of a meter
// on local time stores them marked, as its 24 hours, and every reader of the load as power reads
// the meter's power there; a day of 24 hours on the same date is normal time and reads as stored.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cmath>

#include "../estimation/hand_records.h"
#include "casesetup/metered_load_days.h"
#include "casesetup/metered_load_text.h"
#include "casesetup/test_profile.h"
#include "estimation/display_units.h"
#include "metered/clock_mark.h"
#include "model/metered_load.h"
#include "model_fixture.h"
#include "reports/segmentation_report.h"
#include "session/current_case.h"
#include "session/schema_upkeep.h"

using namespace kw;
using session::Button;

namespace {

const QDate kSpring(2025, 3, 30);
const QDate kAutumn(2025, 10, 26);
const QDate kOrdinary(2025, 10, 27);
constexpr double kMw = 3;  // the case's flat load

struct CaseLoad {
  CaseLoad() {
    s.MainConnection.open(env.newMainDatabase("main.db", {"TWO"}));
    s.Case.CurrentCaseId = "TWO";
  }
  void useMinutes(int minutes) {
    s.MainConnection.exec("UPDATE CASEDATA SET INTEGRATIONPERIOD = ? WHERE CASEID = 'TWO'", {minutes});
    session::ReadCase(s.MainConnection, s.prompter(), s.Case);
  }
  // Days of the flat load as a meter on local time gives them (the day summer time begins of 23
  // hours, the day it ends of 25), and as one of normal time gives them (24 hours each), at
  // `perHour` values an hour, imported as METEREDLOAD.TXT.
  void import(bool local, int perHour) {
    QStringList text{"COUNTRYID\tCASEID\tDATE\tINTERVALS"};
    for (int i = 1; i <= 25 * perHour; ++i) text[0] += "\t" + QString::number(i);
    for (const QDate& day : {kSpring, kAutumn, kOrdinary}) {
      const int hours = !local || day == kOrdinary ? 24 : day == kSpring ? 23 : 25;
      QStringList line{"NO", "TWO", QString("%1/%2/%3").arg(day.month()).arg(day.day()).arg(day.year()),
                       QString::number(hours * perHour)};
      for (int i = 0; i < hours * perHour; ++i) line << QString::number(kMw);
      text << line.join('\t');
    }
    env.prompter.answer(Button::Yes);
    ASSERT_TRUE(casesetup::ImportMeteredLoadText(s, text.join("\r\n") + "\r\n").Ok)
        << env.prompter.messages().join('\n').toStdString();
  }
  // The day's mark as it holds for its curve (0: none).
  int mark(const QDate& day) {
    if (!s.MainConnection.column("METEREDLOAD", "LOCALHOURS")) return 0;
    QSqlQuery q = s.MainConnection.query("SELECT HMAX, HMIN, HVECTOR, INTERVALS, LOCALHOURS FROM METEREDLOAD WHERE DATE = ?",
                                         {day.toString(Qt::ISODate)});
    if (!q.next()) return 0;
    const metered::ClockChange laid = metered::MarkOfRow(q, 0, 4);
    return laid == metered::ClockChange::RepeatsAnHour ? 25 : laid == metered::ClockChange::SkipsAnHour ? 23 : 0;
  }
  // The day as the readers of power read it, in MW (NaN where it has no value).
  std::vector<double> power(const QDate& day) {
    const int n = s.Case.IntervalsPerDay;
    const std::vector<float> wh = model::ReadMeteredLoad(s, "NO", "TWO", day, n).value();
    std::vector<double> mw;
    for (const float v : wh) mw.push_back(v / (s.Case.IntegrationMinutes / 60.0 * 1e6));
    return mw;
  }
  test::TestEnv env;
  session::Session& s = env.session;
};

// The intervals of the hour 02:00–03:00 of a day of n intervals.
bool InChangeHour(int j, int n) { return j * 24 / n == 2; }

}  // namespace

// Texts of hours and of quarter hours, read at 60, 30 and 15 minutes: the local days are marked 23
// and 25 and read flat, the hour skipped without a value; the same dates in normal time are
// unmarked and read flat as stored.
TEST(MeteredLoadClock, ATextOfLocalTimeIsMarkedAndReadAsTheMetersPowerAtEveryInterval) {
  for (const bool local : {true, false}) {
    for (const int perHour : {1, 4}) {
      for (const int minutes : {60, 30, 15}) {
        SCOPED_TRACE(testing::Message() << (local ? "local" : "normal") << " time, " << perHour << " values an hour, "
                                        << minutes << " minutes");
        CaseLoad c;
        c.useMinutes(minutes);
        c.import(local, perHour);
        EXPECT_EQ(c.mark(kSpring), local ? 23 : 0);
        EXPECT_EQ(c.mark(kAutumn), local ? 25 : 0);
        EXPECT_EQ(c.mark(kOrdinary), 0);
        const int n = c.s.Case.IntervalsPerDay;
        for (const QDate& day : {kSpring, kAutumn, kOrdinary}) {
          const std::vector<double> mw = c.power(day);
          for (int j = 0; j < n; ++j) {
            if (local && day == kSpring && InChangeHour(j, n)) {
              EXPECT_TRUE(std::isnan(mw[static_cast<size_t>(j)])) << day.toString().toStdString() << " " << j;
            } else {
              EXPECT_NEAR(mw[static_cast<size_t>(j)], kMw, 1e-4) << day.toString().toStdString() << " " << j;
            }
          }
        }
      }
    }
  }
}

// The segmentation calibrated to the case's metered load of a meter on local time is flat on the
// day summer time ends, and leaves the hour skipped uncalibrated on the day it begins.
TEST(MeteredLoadClock, TheSegmentationCalibratedToAFlatLoadIsFlat) {
  for (const int minutes : {60, 15}) {
    SCOPED_TRACE(testing::Message() << minutes << " minutes");
    CaseLoad c;
    c.useMinutes(minutes);
    c.import(true, 1);
    const int n = c.s.Case.IntervalsPerDay;
    for (const QDate& day : {kSpring, kAutumn}) {
      SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
      estimation::EstimationResult r = test::HandRecords(n, 1, 1);
      r.SetPeriod(day, 1);
      r.Case.CurrentCaseId = "TWO";
      r.Case.CurrentCountryId = "NO";
      model::CustomerTypeRow& row = r.CustomerAllocation[1];
      row.Description = "All";
      row.LevelId = 1;
      row.Number = 1;
      row.ClassNo = 1;
      test::SetCurve(r, model::PlaneB, 1, std::vector<float>(static_cast<size_t>(n), 500.0f));
      model::TotalLoadClassRow all;
      all.MemberRows = {1};
      all.Name = "All";
      all.TotalLoadClassId = "ALL";
      r.TotalLoadClasses = {{}, all};
      reports::ReportPeriod period;
      reports::SegmentationRequest request;
      request.Mode = reports::kCustomerSegmentation;
      request.Calibrated = true;
      const reports::SegmentationOutcome out = reports::ReportSegmentation(
          c.s, r, estimation::SelectDisplayUnits(0, n), period,
          [](reports::ReportPeriod& p) {
            p.Status = reports::kPeriodOk;
            p.Compression = 1;
          },
          request);
      ASSERT_TRUE(out.Ok) << c.env.prompter.messages().join('\n').toStdString();
      ASSERT_EQ(out.Graph.GraphValues.points(), n);
      std::vector<double> load;
      for (int p = 1; p <= n; ++p) load.push_back(out.Graph.GraphValues(p, 1));
      // An interval of the hour skipped shows the uncalibrated estimate, 500 Wh.
      const double flat = load.front();
      for (int j = 0; j < n; ++j) {
        const bool open = day == kSpring && InChangeHour(j, n);
        EXPECT_NEAR(load[static_cast<size_t>(j)], open ? 500 : flat, 1e-6 * flat) << j;
      }
      EXPECT_NE(flat, 500);
    }
  }
}

// The text export writes the marked days as the 25 and 23 hours measured and imports back with the
// marks; an edit in the calibration window keeps a day's mark, also when it moves the day; a test
// profile of the estimation, days of normal time, stores its days unmarked.
TEST(MeteredLoadClock, ExportEditsAndTestProfilesKeepOrSetTheMark) {
  CaseLoad c;
  c.useMinutes(15);
  c.import(true, 4);
  const QString text = casesetup::ExportMeteredLoad(c.s);
  EXPECT_TRUE(text.startsWith("COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\t") &&
              text.section("\r\n", 0, 0).endsWith("\t100"))
      << text.section("\r\n", 0, 0).toStdString();
  c.s.MainConnection.exec("DELETE FROM METEREDLOAD");
  c.env.prompter.answer(Button::Yes);
  ASSERT_TRUE(casesetup::ImportMeteredLoadText(c.s, text).Ok) << c.env.prompter.messages().join('\n').toStdString();
  EXPECT_EQ(c.mark(kSpring), 23);
  EXPECT_EQ(c.mark(kAutumn), 25);
  EXPECT_EQ(c.mark(kOrdinary), 0);
  EXPECT_NEAR(c.power(kAutumn).at(8), kMw, 1e-4);

  // An edit in place, then the day moved a year on.
  std::vector<casesetup::MeteredDayKey> keys;
  session::CellArray cells;
  casesetup::FillMeteredLoadCells(c.s, cells, keys);
  ASSERT_EQ(keys.size(), 3u);
  QStringList row = cells.Row(1);
  row[casesetup::kMeteredKeyColumns] = "2";
  std::optional<casesetup::MeteredDayKey> stored = casesetup::StoreMeteredDay(c.s, keys[1], row);
  ASSERT_TRUE(stored);
  EXPECT_EQ(c.mark(kAutumn), 25);
  row[2] = casesetup::MeteredDateText(kAutumn.addYears(1));
  ASSERT_TRUE(casesetup::StoreMeteredDay(c.s, *stored, row));
  EXPECT_EQ(c.mark(kAutumn.addYears(1)), 25);

  // A test profile over the day summer time begins stores it as the estimation gives it.
  estimation::EstimationResult r = test::HandRecords(96, 1, 1);
  r.SetPeriod(kSpring, 1);
  r.Case.CurrentCaseId = "TWO";
  r.Case.CurrentCountryId = "NO";
  r.InfeedLoadPerInterval.assign(96, 750000.0f);
  EXPECT_EQ(casesetup::WriteTestProfile(c.s, r), 1);
  EXPECT_EQ(c.mark(kSpring), 0);
  EXPECT_NEAR(c.power(kSpring).at(8), kMw, 1e-4);
}

// The schema upkeep leaves an older main database's METEREDLOAD as it is, without a word (a file
// that cannot be changed opens as before); its days read as stored, and the first import of a
// meter on local time adds the column in its own transaction and stores the change days marked.
TEST(MeteredLoadClock, TheMarkIsAddedByTheFirstWriteThatNeedsItNeverByTheUpkeep) {
  for (const bool table : {true, false}) {
    SCOPED_TRACE(table ? "with METEREDLOAD" : "without METEREDLOAD");
    CaseLoad c;
    c.s.MainConnection.exec("DROP TABLE METEREDLOAD");
    if (table) {
      c.s.MainConnection.exec(
          "CREATE TABLE METEREDLOAD (COUNTRYID VARCHAR(20), CASEID VARCHAR(20), DATE DATE, INTERVALS SMALLINT, "
          "HMAX FLOAT, HMIN FLOAT, HVECTOR BLOB(192))");
      std::vector<float> autumn(24, static_cast<float>(kMw));
      autumn[2] = 2 * kMw;
      test::AddMeteredLoadDay(c.s.MainConnection, "NO", "TWO", kAutumn, autumn);
      c.useMinutes(60);
      EXPECT_NEAR(c.power(kAutumn).at(2), 2 * kMw, 1e-4) << "as stored, before the upkeep";
    }
    session::UpdateDatabaseStructure(c.s.MainConnection, c.s.prompter());
    EXPECT_TRUE(c.env.prompter.messages().isEmpty()) << c.env.prompter.messages().join('\n').toStdString();
    EXPECT_FALSE(c.s.MainConnection.column("METEREDLOAD", "LOCALHOURS").has_value());
    if (!table) continue;
    EXPECT_NEAR(c.power(kAutumn).at(2), 2 * kMw, 1e-4) << "as stored, after it";
    c.import(true, 1);
    EXPECT_EQ(c.mark(kAutumn), 25);
    EXPECT_EQ(c.mark(kSpring), 23);
    for (const double v : c.power(kAutumn)) EXPECT_NEAR(v, kMw, 1e-4);
  }
}
