// The periods the metered-data window proposes lie inside the days its database holds: a year
// metered in the past is proposed up to its last day, and accepting a proposal measures that year.
#include <gtest/gtest.h>

#include "fake_metered_window.h"
#include "inspection/estimated_days.h"
#include "inspection/quality.h"
#include "inspection/sum_curve.h"
#include "inspection/week_count.h"
#include "metered_fixture.h"

using namespace kw::inspection;
using kw::test::FakeMeteredWindow;
using kw::test::MeteredFixture;

namespace {

const QDateTime kNow(QDate(2026, 12, 16), QTime(14, 0));

// The default text of the input box titled `title` in the prompter's log.
QString Proposed(MeteredFixture& f, const QString& title) {
  for (const auto& entry : f.prompter().log) {
    if (entry.title == title) return entry.defaultText;
  }
  return QStringLiteral("(not asked)");
}

}  // namespace

TEST(ProposedPeriods, TheMeteredWindowProposesTheDaysItsDatabaseHolds) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  const QDate first(2025, 3, 3), last(2025, 10, 20);
  f.addDays("A", 1, first, static_cast<int>(first.daysTo(last)) + 1, std::vector<float>(24, 1.0f));
  FakeMeteredWindow w(f.s, f.db());
  const QString period = ShortDate(f.s, first) + "," + ShortDate(f.s, last);

  // Accepted, the proposal of Quality per week measures the customer's weeks.
  f.prompter().answerDefault();
  const std::optional<InspectionOutput> weeks = QualityPerWeek(w, kNow);
  EXPECT_EQ(Proposed(f, "Status of database imports"), period + ",Y");
  EXPECT_TRUE(f.prompter().messages().isEmpty()) << f.prompter().messages().join("\n").toStdString();
  ASSERT_TRUE(weeks && weeks->Table);
  EXPECT_EQ(weeks->Graphs[0].GraphValues.points(), 33) << "the whole weeks from 3 March to 19 October";

  f.prompter().clearLog();
  f.prompter().cancel();
  QualityOfMeteredEnergy(w, kNow);
  EXPECT_EQ(Proposed(f, "Status of database imports"), period + ",Y");

  f.prompter().clearLog();
  f.prompter().cancel();
  WeekCountCommand(w);
  EXPECT_EQ(Proposed(f, "Status of database imports"), ShortDate(f.s, first));

  f.prompter().clearLog();
  f.prompter().cancel();
  FindEstimatedDaysCommand(w);
  EXPECT_EQ(Proposed(f, "Find estimated days"), period);

  // The sum curve opens on the days before the day after the last one held, also where the
  // dialog would open on "All", the days before today.
  for (const int aba : {kw::analysis::kPeriodAll, kw::analysis::kPeriodBefore, kw::analysis::kPeriodAfter}) {
    SCOPED_TRACE(aba);
    kw::analysis::AnalyseDialogValues v;
    v.ABA = aba;
    kw::analysis::AnalyseDialogValues shown;
    f.prompter().clearLog();
    f.prompter().answer(kw::session::Button::Yes);
    const std::optional<InspectionOutput> sum = SumCurve(
        w, v,
        [&shown](kw::analysis::AnalyseDialogValues& d) {
          shown = d;
          d.Status = kw::analysis::kDialogOk;
          d.All = false;
          d.PeriodBefore = d.ABA == kw::analysis::kPeriodBefore;
        },
        kNow.date());
    const bool after = aba == kw::analysis::kPeriodAfter;
    EXPECT_EQ(shown.ABA, after ? kw::analysis::kPeriodAfter : kw::analysis::kPeriodBefore);
    EXPECT_EQ(shown.SelectedDate, after ? first : last.addDays(1));
    ASSERT_TRUE(sum.has_value());
    EXPECT_EQ(f.prompter().messages(), QStringList{"Sum curve for 1 customers produced."});
  }

  // A database metered up to today proposes the year up to today.
  f.addDays("A", 1, last.addDays(1), static_cast<int>(last.daysTo(kNow.date())), std::vector<float>(24, 1.0f));
  f.prompter().clearLog();
  f.prompter().cancel();
  QualityOfMeteredEnergy(w, kNow);
  EXPECT_EQ(Proposed(f, "Status of database imports"),
            ShortDate(f.s, QDate(2026, 1, 1)) + "," + ShortDate(f.s, kNow.date()) + ",Y");
}
