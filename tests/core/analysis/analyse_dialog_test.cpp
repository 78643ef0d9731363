// The analysis parameter dialog's answers and the periods they give.

#include "analysis/analyse_dialog.h"

#include <gtest/gtest.h>

#include "session/dates.h"

using namespace kw::analysis;

TEST(AnalyseDialog, OkStoresTheAnswersOrRefusesWhatCannotBeStored) {
  const struct {
    QString days;
    int option;
    QString peak;
    std::optional<QString> refusal;
    int numberOfDays;
    int quality;
  } cases[] = {
      {"7", 0, "0", std::nullopt, 7, 0},
      {"", 1, "", std::nullopt, 0, 1},
      {"12.5", 2, "x", std::nullopt, 12, 2},
      {"365", 3, "12.7", std::nullopt, 365, 13},
      {"365", 3, "-500", std::nullopt, 365, -500},
      {"365", 3, "abc", QStringLiteral("Peak value must be numeric."), 0, 0},
      {"365", 3, "", QStringLiteral("Peak value must be numeric."), 0, 0},
      {"365", 3, "40000", QStringLiteral("Peak value must lie between -32768 and 32767."), 0, 0},
      {"7x", 0, "0", QStringLiteral("Number of days must be a number from 0 to 32767."), 0, 0},
      {"-", 0, "0", QStringLiteral("Number of days must be a number from 0 to 32767."), 0, 0},
      {"99999", 0, "0", QStringLiteral("Number of days must be a number from 0 to 32767."), 0, 0},
      {"7", -1, "0", std::nullopt, 7, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days.toStdString() + " / " + c.peak.toStdString());
    AnalyseDialogValues v;
    v.Status = kDialogCancelled;
    const AnalyseDialogEntry e{QDate(2005, 3, 10), false, true, false, c.days, true, true, c.option, c.peak, " CAL "};
    EXPECT_EQ(AcceptAnalyseDialog(v, e), c.refusal);
    if (c.refusal) {
      // A refused OK stores nothing.
      EXPECT_EQ(v.Status, kDialogCancelled);
      EXPECT_FALSE(v.Normalise);
      continue;
    }
    EXPECT_EQ(v.Status, kDialogOk);
    EXPECT_EQ(v.NumberOfDays, c.numberOfDays);
    EXPECT_EQ(v.QualityCheck, c.quality);
    EXPECT_EQ(v.SelectedDate, QDate(2005, 3, 10));
    EXPECT_EQ(v.Calendar, "CAL");
  }
}

TEST(AnalyseDialog, AllDataReturnsNoDateUnlessADatedPeriodWasOffered) {
  AnalyseDialogValues v;
  const AnalyseDialogEntry all{QDate(2005, 3, 10), false, false, true, "1", false, false, 0, "0", "CAL"};
  ASSERT_FALSE(AcceptAnalyseDialog(v, all));
  EXPECT_TRUE(v.All);
  EXPECT_FALSE(v.PeriodBefore);
  EXPECT_EQ(v.SelectedDate, kw::session::ZeroDate);
  EXPECT_EQ(AbaOf(v), kPeriodAll);
  v.ShowBeforeAfter = true;
  ASSERT_FALSE(AcceptAnalyseDialog(v, all));
  EXPECT_EQ(v.SelectedDate, QDate(2005, 3, 10));

  CancelAnalyseDialog(v, QDate(2006, 1, 1));
  EXPECT_EQ(v.Status, kDialogCancelled);
  EXPECT_EQ(v.SelectedDate, QDate(2006, 1, 1));
}

TEST(AnalyseDialog, PeriodTables) {
  const QDate s(2005, 3, 10);
  const QDate today(2025, 6, 1);
  const struct {
    int aba;
    PeriodUse use;
    QDate first, last, date;
  } cases[] = {
      {kPeriodBefore, PeriodUse::Analysis, QDate(2005, 3, 3), s, s},
      {kPeriodAfter, PeriodUse::Analysis, s, QDate(2005, 3, 16), s},
      {7, PeriodUse::Analysis, s, QDate(2005, 3, 16), s},
      {kPeriodAll, PeriodUse::Analysis, today.addDays(-18250), today, today},
      {kPeriodBefore, PeriodUse::TotalDemand, QDate(2005, 3, 3), QDate(2005, 3, 9), s},
      {kPeriodAfter, PeriodUse::TotalDemand, s, QDate(2005, 3, 16), s},
      {kPeriodAll, PeriodUse::TotalDemand, today.addDays(-365), today.addDays(-1), s},
  };
  for (const auto& c : cases) {
    const AnalysisPeriod p = PeriodOf(c.aba, s, 7, today, c.use);
    EXPECT_EQ(p.First, c.first) << c.aba;
    EXPECT_EQ(p.Last, c.last) << c.aba;
    EXPECT_EQ(p.Date, c.date) << c.aba;
  }
  EXPECT_EQ(PeriodOf(7, s, 7, today, PeriodUse::Analysis).ABA, kPeriodAfter);
}
