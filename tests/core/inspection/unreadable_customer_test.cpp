// A command over several customers that meets one whose days cannot be read stops there: its
// graphs and tables would stand for every customer selected. A command on one customer shows
// nothing of the days read before the failure. The read's own message is the one thing said, and
// nothing is shown.
#include <gtest/gtest.h>

#include <functional>

#include "fake_metered_window.h"
#include "inspection/average_profiles.h"
#include "inspection/day_series_graphs.h"
#include "inspection/distribution.h"
#include "inspection/peak_days.h"
#include "inspection/quality.h"
#include "inspection/sum_curve.h"
#include "inspection/temperature_graphs.h"
#include "inspection/temperature_sensitivity.h"
#include "metered/customer_commands.h"
#include "metered_fixture.h"

using namespace kw::inspection;
using kw::test::FakeMeteredWindow;
using kw::test::MeteredFixture;

namespace {

const QDate kFirst(2020, 1, 6);  // a Monday
const QDate kDamaged(2020, 1, 8);

struct Command {
  const char* name;
  std::function<bool(MeteredFixture&, FakeMeteredWindow&)> run;  // true when it showed something
};

// A command on the current row's customer, run on B.
std::function<bool(MeteredFixture&, FakeMeteredWindow&)> OnB(
    std::function<std::optional<InspectionOutput>(kw::metered::MeteredWindow&)> command) {
  return [command](MeteredFixture&, FakeMeteredWindow& w) {
    w.current = 1;
    return command(w).has_value();
  };
}

// The day-series graph of B in `mode`.
std::function<bool(MeteredFixture&, FakeMeteredWindow&)> GraphOfB(const QString& mode) {
  return [mode](MeteredFixture&, FakeMeteredWindow& w) {
    QString id = "B";
    kw::metered::ShowGraph(w, mode, false, id);
    return !w.graphs.empty();
  };
}

}  // namespace

TEST(UnreadableCustomer, StopsTheCommandThereWithTheReadsMessageAlone) {
  const Command commands[] = {
      {"Peak days", [](MeteredFixture&, FakeMeteredWindow& w) { return PeakDays(w).has_value(); }},
      {"Average profiles", [](MeteredFixture&, FakeMeteredWindow& w) { return AverageProfiles(w).has_value(); }},
      {"Weekly average profiles",
       [](MeteredFixture&, FakeMeteredWindow& w) { return WeeklyAverageProfiles(w).has_value(); }},
      {"Quality per week",
       [](MeteredFixture& f, FakeMeteredWindow& w) {
         f.prompter().answerText(ShortDate(f.s, kFirst.addDays(-1)) + "," + ShortDate(f.s, kFirst.addDays(13)) + ",N");
         return QualityPerWeek(w, QDateTime(QDate(2021, 1, 1), QTime(9, 0))).has_value();
       }},
      {"Check load control",
       [](MeteredFixture& f, FakeMeteredWindow& w) {
         f.prompter().answerText(ShortDate(f.s, kDamaged));
         return CheckLoadControl(w).has_value();
       }},
      {"Sum curve",
       [](MeteredFixture& f, FakeMeteredWindow& w) {
         f.prompter().answer(kw::session::Button::Yes);
         kw::analysis::AnalyseDialogValues v;
         return SumCurve(
                    w, v,
                    [](kw::analysis::AnalyseDialogValues& d) {
                      d.Status = kw::analysis::kDialogOk;
                      d.SelectedDate = kFirst;
                      d.NumberOfDays = 14;
                    },
                    QDate(2021, 1, 1))
             .has_value();
       }},
      {"Energy demand per day", GraphOfB("7")},
      {"Energy demand per interval", GraphOfB("6")},
      {"Energy duration", OnB(EnergyDuration)},
      {"Distribution", OnB(Distribution)},
      {"Energy/temperature", OnB(ETGraph)},
      {"Power/temperature",
       [](MeteredFixture& f, FakeMeteredWindow& w) {
         f.prompter().answerText("1,24");
         return OnB(PTGraph)(f, w);
       }},
      {"Temperature sensitivity", OnB(TemperatureSensitivity)},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    MeteredFixture f;
    f.model.addStandardCalendar();
    f.model.addClimate("C1");
    f.model.addTemperatures("C1", kFirst, std::vector<float>(14, 0));
    for (const auto& [id, alias] : {std::pair{"A", 1}, std::pair{"B", 2}, std::pair{"C", 3}}) {
      f.addCustomer(id, alias, {{"Styring", "SMS"}});
      f.addDays(id, alias, kFirst, 14, std::vector<float>(24, static_cast<float>(alias)));
    }
    // B's Wednesday holds a curve cut short.
    f.db().exec("UPDATE METEREDDATA SET HVECTOR = substr(HVECTOR, 1, 10) WHERE ALIAS = 2 AND DATO LIKE '2020-01-08%'");
    FakeMeteredWindow w(f.s, f.db());
    w.selected = {0, 1, 2};
    w.current = 0;
    EXPECT_FALSE(c.run(f, w));
    const QStringList told = f.prompter().messages();
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told[0].startsWith("Error when retrieving data for single customer:B ")) << told[0].toStdString();
  }
}
