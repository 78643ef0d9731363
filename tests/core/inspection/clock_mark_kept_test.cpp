// A day's mark of the clock it was measured by (stored with the days a meter on local time gives
// on the days summer time begins and ends) goes wherever the day goes: a copy to another
// customer, a shift of its hours, an edit in the day editor, and an export that the imports read
// back, which writes such a day as the 25 or 23 hours its meter measured.

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "import_fixture.h"
#include "inspection/export_days.h"
#include "inspection/shift_hours.h"
#include "metered/day_curves.h"
#include "metered/day_file_readers.h"
#include "model/metered_data.h"

using namespace kw;
using metered::DayWriter;
using metered::FileOutcome;
using metered::ImportProgress;
using metered::TextSource;
using test::ImportFixture;

namespace {

const QDate kSpring(2005, 3, 27);
const QDate kAutumn(2005, 10, 30);

// A day of `n` values around `level`, each hour's intervals alike and the hours half steps apart,
// so that the exports write them exactly and the day format's hourly means keep them.
std::vector<float> Day(int n, float level) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = level + 0.5f * static_cast<float>(i * 24 / n % 4);
  return v;
}

// A customer's day stored with a mark (23, 25, or 0 for none).
void AddDay(ImportFixture& f, const QString& id, int alias, const QDate& day, std::vector<float> values, int mark) {
  if (mark == 23) {
    const size_t perHour = values.size() / 24;
    std::fill_n(values.begin() + static_cast<std::ptrdiff_t>(2 * perHour), perHour, 0.0f);
  }
  f.addDays(id, alias, day, 1, values);
  if (mark != 0)
    f.db().exec("UPDATE METEREDDATA SET LOCALHOURS = ? WHERE ALIAS = ? AND DATO = ?",
                {mark, alias, day.toString(Qt::ISODate)});
}

// The day read as power at the case's intervals (NaN where it has no value), to one decimal.
std::vector<float> Power(ImportFixture& f, const QString& id, int alias, const QDate& day) {
  std::vector<float> values(static_cast<size_t>(f.s.Case.IntervalsPerDay));
  model::ReadMeteredData(f.s, f.db(), values, id, alias, day, day, 0, 0, false, model::DayRead::Power);
  for (float& v : values) v = std::round(v * 10) / 10;
  return values;
}

// NaN compares unequal to itself: the values as text.
std::string Text(const std::vector<float>& values) {
  QStringList out;
  for (const float v : values) out << QString::number(v);
  return out.join(' ').toStdString();
}

}  // namespace

// The day text and the week-day text, at 60 and 15 minutes: a meter's marked days of both changes
// and another meter's day of normal time on the date summer time ends import back with the same
// marks and read as the same power; an ordinary day as before.
TEST(ClockMarksKept, ExportedDaysImportBackWithTheirMarks) {
  const struct {
    inspection::DayExportFormat format;
    std::function<void(TextSource&, DayWriter&, ImportProgress&)> read;
  } formats[] = {
      {inspection::DayExportFormat::DayText,
       [](TextSource& s, DayWriter& w, ImportProgress& p) { metered::ReadDayFile(s, 1, w, p); }},
      {inspection::DayExportFormat::WeekDayText,
       [](TextSource& s, DayWriter& w, ImportProgress& p) { metered::ReadWeekDayFile(s, false, 1, w, p); }},
  };
  const struct {
    QString id;
    int alias;
    QDate day;
    int mark;
  } days[] = {{"LOCAL", 1, kSpring, 23},
              {"LOCAL", 1, kSpring.addDays(1), 0},
              {"LOCAL", 1, kAutumn, 25},
              {"NORMAL", 2, kAutumn, 0}};
  for (const int minutes : {60, 15}) {
    for (const auto& format : formats) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(format.format) << " at " << minutes << " minutes");
      ImportFixture f(true, minutes);
      const int n = f.s.Case.IntervalsPerDay;
      f.addCustomer("LOCAL", 1);
      f.addCustomer("NORMAL", 2);
      for (const auto& d : days) AddDay(f, d.id, d.alias, d.day, Day(n, 4), d.mark);
      std::vector<std::string> before;
      for (const auto& d : days) before.push_back(Text(Power(f, d.id, d.alias, d.day)));

      QFile file(f.model.env.path("days.txt"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      EXPECT_EQ(inspection::WriteCustomerDays(f.s, f.db(), {{"LOCAL", 1}, {"NORMAL", 2}}, format.format,
                                              inspection::ExportIdSource::DayRow, file)
                    .DaysWritten,
                4);
      file.close();
      f.db().exec("DELETE FROM METEREDDATA");
      f.db().exec("DELETE FROM SINGLECUSTINFO");
      ASSERT_EQ(f.import(file.fileName(), format.read), FileOutcome::Stored) << f.messages().join('\n').toStdString();
      for (size_t k = 0; k < std::size(days); ++k) {
        const auto& d = days[k];
        SCOPED_TRACE(d.day.toString(Qt::ISODate).toStdString() + " " + d.id.toStdString());
        EXPECT_EQ(f.day(d.id, d.day).localHours, d.mark);
        const int alias = f.db().scalar("SELECT ALIAS FROM SINGLECUSTINFO WHERE SINGLECUSTID = ?", {d.id}).toInt();
        EXPECT_EQ(Text(Power(f, d.id, alias, d.day)), before[k]);
      }
    }
  }
}

// A copy to another customer takes each day with its mark (over a stored day of the target, whose
// mark gives way); a shift of the hours and an edit of a value keep the mark of each day they
// store.
TEST(ClockMarksKept, ACopyAShiftAndAnEditKeepEachDaysMark) {
  ImportFixture f;
  f.addCustomer("A", 1);
  f.addCustomer("B", 2);
  AddDay(f, "A", 1, kSpring, Day(24, 4), 23);
  AddDay(f, "A", 1, kAutumn, Day(24, 4), 0);
  AddDay(f, "B", 2, kAutumn, Day(24, 6), 25);
  ASSERT_EQ(model::CopySingleCustData(f.s, f.db(), "A", "B"), 2) << f.messages().join('\n').toStdString();
  EXPECT_EQ(f.day("B", kSpring).localHours, 23);
  EXPECT_EQ(f.day("B", kAutumn).localHours, 0);

  AddDay(f, "A", 1, kAutumn.addDays(-1), Day(24, 4), 0);
  f.db().exec("UPDATE METEREDDATA SET LOCALHOURS = 25 WHERE ALIAS = 1 AND DATO = ?", {kAutumn.toString(Qt::ISODate)});
  ASSERT_EQ(inspection::ShiftCustomerHours(f.s, f.db(), "A", 1, kSpring), 3);
  EXPECT_EQ(f.day("A", kSpring).localHours, 23);
  EXPECT_EQ(f.day("A", kAutumn.addDays(-1)).localHours, 0);
  EXPECT_EQ(f.day("A", kAutumn).localHours, 25);

  std::vector<float> edited = f.day("A", kAutumn).values;
  edited[5] = 9;
  EXPECT_EQ(metered::SaveEditedDay(f.s, f.db(), {"A", 1}, kAutumn, 24, edited), metered::DaySave::Saved);
  EXPECT_EQ(f.day("A", kAutumn).localHours, 25);
  EXPECT_EQ(f.day("A", kAutumn).values[5], 9);
}

// Shift Hours moves the hours a meter measured: a flat 5 kW meter on local time, its change days
// stored marked (the hour repeated holding both passes, the hour skipped 0), stays flat on both
// change days read as power after a shift, the hour its clock skipped without a value, and each
// day keeps its mark.
TEST(ClockMarksKept, AShiftKeepsAFlatMeterOnLocalTimeFlat) {
  ImportFixture f;
  f.addCustomer("A", 1);
  std::vector<float> autumn(24, 5);
  autumn[2] = 10;
  for (const QDate& day : {kSpring.addDays(-1), kSpring, kSpring.addDays(1), kAutumn.addDays(-1), kAutumn,
                           kAutumn.addDays(1)}) {
    const int mark = day == kSpring ? 23 : day == kAutumn ? 25 : 0;
    AddDay(f, "A", 1, day, day == kAutumn ? autumn : std::vector<float>(24, 5), mark);
  }
  ASSERT_EQ(inspection::ShiftCustomerHours(f.s, f.db(), "A", 1, kSpring.addDays(-1)), 6)
      << f.messages().join('\n').toStdString();
  std::vector<float> flat(24, 5);
  for (const QDate& day : {kSpring, kAutumn}) {
    SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
    std::vector<float> expected = flat;
    if (day == kSpring) expected[2] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Text(Power(f, "A", 1, day)), Text(expected));
    EXPECT_EQ(f.day("A", day).localHours, day == kSpring ? 23 : 25);
  }
  EXPECT_EQ(Text(Power(f, "A", 1, kAutumn.addDays(-1))), Text(flat));
}
